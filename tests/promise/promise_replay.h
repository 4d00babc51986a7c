// The pieces of the verdict-promise tests that play a recorded case again:
// the script compiler's run, and for a case whose test built and ran what
// the run wrote, that build and run too, the report judged by the verdict
// oracle.
#pragma once

#include "run_record.h"
#include "verdict_oracle.h"

#include <string>
#include <vector>

bool is_c_family(const std::string &family);
// The script compiler of a family (ut_compile for both unit-test builds).
std::string program_of(const std::string &family);

// Lays the case's files and links out in `dir` (made if need be) and runs
// its script compiler there; the compiler's exit status.
int play_case(const recorded_run &run, const std::string &dir);

// The run time compiled once per family and set of defines (-O0); the
// object file, or "failed: " and the compiler's messages.
std::string replay_runtime_object(const std::string &family, const std::vector<std::string> &defines);

// What the build and run of one case gave.
struct replayed_program {
    int compile_status = -1;
    std::string compile_messages;   // the compiler's, for the promise
    int run_status = -1;            // the program's; -1 not run
    bool judged = false;            // a report was found and judged
    std::vector<verdict_fault> faults;
};

// Builds the case's recorded sources in `dir` (where the case was played)
// with the run time, g++ -std=c++17 -Wall (gcc -std=c99 -Wall for the C
// families) and `defines` as well as the recorded options, runs the program
// (stopped after a minute) and judges its report or trace with the case's
// correspondence file and script.
replayed_program build_and_judge(const recorded_run &run, const std::string &dir,
                                 const std::vector<std::string> &defines);
