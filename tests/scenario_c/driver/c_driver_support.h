// Shared pieces of the C driver tests: a compilation by velkan in a
// directory of its own, the compilation of the driver with gcc and the
// C run time, a run of the driver and its report.
#pragma once

#include "driver_support.h"
#include "run_program.h"

#include <string>
#include <vector>

struct c_driver_case : script_case {
    bool sanitize = false;                 // -fsanitize=address,undefined for the driver and run time
    std::vector<std::string> run_args;     // the driver's own arguments
    std::vector<std::string> extra_sources; // further files of the directory linked in (stub files)
};

struct c_driver_result : driver_run_result {
    int gcc_status = -1;
    std::string gcc_errors;
};

c_driver_result build_and_run_c(const temp_dir &dir, const c_driver_case &c);
// Compiles the driver again (-c) with other defines; the status of gcc.
int compile_c_again(const temp_dir &dir, const c_driver_result &r, const std::vector<std::string> &defines,
                    std::string &errors);
// The driver's lines from the first that is exactly `first` (blanks at the
// start cut) on, `count` of them, each with its leading blanks cut.
std::vector<std::string> lines_from(const std::string &text, const std::string &first, size_t count);
