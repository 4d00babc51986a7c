// Runs of the script compilers kept as cases that can be played again.
//
// With SUITE_RECORD_RUNS set to a folder, every run of velkan_cpp, velkan
// or ut_compile that a test makes through run_program is written there as
// one case file: the program, its arguments and environment, and the files
// of its working directory as they stood before the run (paths inside that
// directory and inside the source tree written relative to them). The
// verdict-promise tests (tests/promise) play the cases again and compile
// what each run wrote.
#pragma once

#include "run_program.h"

#include <map>
#include <string>
#include <vector>

// How the test that made a recorded run built and ran what the run wrote:
// the sources compiled together (paths in the run's directory, the output
// among them), the options of that compilation (-D, -I), the program's
// arguments and environment, the report or trace it writes and the
// correspondence file (paths in the directory).
struct recorded_build {
    std::vector<std::string> sources, options, args;
    std::map<std::string, std::string> env;
    std::string report, records;
};

struct recorded_run {
    std::string family;    // velkan_cpp, velkan, ut_compile or ut_compile_c (ut_compile -C)
    std::string origin;    // the test that made the run
    std::vector<std::string> args;
    std::map<std::string, std::string> env;        // "\x01unset": removed
    std::map<std::string, std::string> files;      // path in the directory -> content
    std::map<std::string, std::string> links;      // path in the directory -> target
    bool built = false;                            // the test built and ran the output
    recorded_build build;
};

// Records the run when SUITE_RECORD_RUNS is set and the program is one of
// the script compilers (`path` is the program as run_program resolved it).
void record_run_if_asked(const program_run &run, const std::string &path);

// Adds to the case that this process last recorded, when it was a run in
// `dir`, how the test built and ran its output; once per case.
void record_build_if_asked(const std::string &dir, const recorded_build &build);

// The markers that stand for the run's directory and the source tree.
extern const char *const record_dir_marker;
extern const char *const record_source_marker;

// Reads a case file; false (with `error`) when it is not one.
bool read_recorded_run(const std::string &text, recorded_run &out, std::string &error);
// A recorded text with its markers replaced.
std::string expand_record_markers(const std::string &text, const std::string &dir);
