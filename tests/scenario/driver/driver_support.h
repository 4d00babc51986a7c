// Shared pieces of the driver tests: a compilation by velkan_cpp in a
// directory of its own, the compilation of the driver it wrote with the test
// run time, a run of the driver and its report.
#pragma once

#include "run_program.h"

#include <map>
#include <string>
#include <vector>

// What the C++ and the C driver tests give the script compiler: the files of
// the run's folder and its command line.
struct script_case {
    std::string script;                    // s.pts
    std::string header;                    // sut.h, the interface file
    std::string source;                    // the system under test compiled with the driver; none when empty
    std::vector<std::string> options;      // options after "s.pts sut.h out -NOLOG"
    std::vector<std::string> interfaces;   // interface files in place of sut.h (when not empty)
    std::string root = "out";              // the root name
    std::vector<std::string> defines;      // -D options of the driver's compilation
    bool link = true;                      // false: compile only (-c)
    bool run = true;                       // run the linked driver
};

struct driver_case : script_case {
    std::vector<std::string> flags;        // further options of the driver's compilation
    bool precompiled = false;              // TP.h from a header precompiled once per process
};

// What the script compiler and the driver's run left.
struct driver_run_result {
    int compile_status = -1;   // the script compiler
    std::string listing;
    std::string driver;        // the driver's text
    std::string driver_path;
    int run_status = -1;
    std::string run_errors;    // the driver's standard error
    std::string report;        // the report, as written
    std::string report_path;
};

struct driver_result : driver_run_result {
    int gxx_status = -1;
    std::string gxx_errors;
};

// Writes s.pts, sut.h and the source (as `source_name`) into `dir` and runs
// `program` on them with the root name, -NOLOG, `fixed_options` and the
// case's options; reads the listing, and the driver (the root name, or the
// root name with `extension` when it has none) when the status is 0 or 3.
// False when the compiler ended with another status.
bool compile_script(const temp_dir &dir, const script_case &c, const std::string &program,
                    const std::string &source_name, const std::vector<std::string> &fixed_options,
                    const std::string &extension, driver_run_result &out);
// Runs the linked driver in `dir` with its arguments and reads the report
// (the root name's stem with ".rio") when there is one.
void run_driver(const temp_dir &dir, const std::string &root, const std::vector<std::string> &args,
                driver_run_result &out);

// Puts a report the driver of the case in `dir` wrote (its correspondence
// file named after `root`, the script s.pts) through the verdict oracle;
// run_driver does it for the report it reads.
void expect_sound_report(const temp_dir &dir, const std::string &report_path, const std::string &root, int status);

// Tells the run recorder how the case's driver was built and is run (the
// verdict-promise tests build and run it again).
void record_driver_build(const temp_dir &dir, const std::string &root, const std::vector<std::string> &sources,
                         const std::vector<std::string> &options, const std::vector<std::string> &args);

// Runs velkan_cpp, g++ and the driver in `dir` (stops at the first step that
// fails).
driver_result build_and_run(const temp_dir &dir, const driver_case &c);
// Compiles the driver again with other defines; the status of g++. With
// `precompiled`, TP.h comes from a header precompiled once per test process
// for those defines: a test that compiles many drivers under the same
// defines spares each compile the run time's header and the library headers
// it includes (the object is the same; g++ reads TP.h itself wherever the
// precompiled header cannot serve).
int compile_again(const temp_dir &dir, const driver_result &r, const std::vector<std::string> &defines,
                  std::string &errors, bool precompiled = false);

// In the sanitizer build every driver that is linked and run is compiled,
// with its run time, under the address and undefined-behaviour sanitizers
// (those compiled only stay plain: nothing of them runs). The flags, none
// in the other builds.
const std::vector<std::string> &driver_sanitizer_flags();
// The environment of a sanitized driver's run.
std::map<std::string, std::string> driver_run_environment();
// Fails the running test when a driver's standard error holds a report of
// the sanitizers.
void expect_no_sanitizer_report(const std::string &errors);

std::vector<std::string> lines_of(const std::string &text);
// Whether some line of the text is exactly `line` once blanks at its start
// are cut.
bool has_line(const std::string &text, const std::string &line);
// The lines of the report that begin with `head`.
std::vector<std::string> report_lines(const std::string &report, const std::string &head);
// The lines of the report of checks that failed.
std::vector<std::string> failing(const std::string &report);
// The report with the date and process id of its opening line masked.
std::string mask_report(const std::string &report);
