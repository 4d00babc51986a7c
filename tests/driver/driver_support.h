// Shared pieces of the driver tests: a compilation by velkan_cpp in a
// directory of its own, the compilation of the driver it wrote with the test
// run time, a run of the driver and its report.
#pragma once

#include "run_program.h"

#include <map>
#include <string>
#include <vector>

struct driver_case {
    std::string script;                    // s.pts
    std::string header;                    // sut.h, the interface file
    std::string source;                    // sut.cpp, compiled with the driver; none when empty
    std::vector<std::string> options;      // velkan_cpp options after "s.pts sut.h out -NOLOG"
    std::vector<std::string> interfaces;   // interface files in place of sut.h (when not empty)
    std::string root = "out";              // the root name
    std::vector<std::string> defines;      // -D options of the driver's compilation
    std::vector<std::string> flags;        // further options of the driver's compilation
    bool link = true;                      // false: compile only (-c)
    bool run = true;                       // run the linked driver
    bool precompiled = false;              // TP.h from a header precompiled once per process
};

struct driver_result {
    int compile_status = -1;   // velkan_cpp
    std::string listing;
    std::string driver;        // the driver's text
    std::string driver_path;
    int gxx_status = -1;
    std::string gxx_errors;
    int run_status = -1;
    std::string run_errors;    // the driver's standard error
    std::string report;        // the report, as written
    std::string report_path;
};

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
// The report with the date and process id of its opening line masked.
std::string mask_report(const std::string &report);
