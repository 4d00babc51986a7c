// The verdict oracle: judges the report of a scenario driver (.rio) or the
// trace of a unit-test program (.trc) that a test's generated program wrote,
// line by line, against the values the lines show and against the checks
// the correspondence file (.tdc) announces.
//
// For every check line it reads the verdict, the value got and the value or
// bounds expected, and finds a fault when
//  - the verdict does not follow from the values (PASS with the value
//    outside, FAIL with the value inside);
//  - the values shown are not the values the script wrote (the record of
//    the check holds a literal, and the line shows another value);
//  - a line cannot be read;
//  - a summary line (cf, var, cmp; a stub's summary; the program's exit
//    status) does not agree with the check lines it sums up;
//  - a check announced in the correspondence file for a scenario, test or
//    element that ran is not reported once per run of its element, or a
//    check line names no announced record.
// Where a line's values cannot decide (two addresses, an object without a
// text form), the line is taken as it is.
#pragma once

#include <string>
#include <vector>

enum class report_kind { scenario, unit_test };

struct verdict_inputs {
    report_kind kind = report_kind::scenario;
    std::string report;        // the report or trace, as the program wrote it
    std::string records;       // the correspondence file; empty: none to account against
    std::string script;        // the script; empty: none (scenario accounting then reads no lines)
    int exit_status = -1;      // the program's exit status; -1: not known
};

struct verdict_fault {
    std::string code;          // kind of fault (see verdict_oracle.cpp), for known_faults.txt
    std::string text;          // what is wrong, with the line
};

std::vector<verdict_fault> judge_verdicts(const verdict_inputs &in);

// Judges the run and fails the running test once for every fault that
// tests/promise/known_faults.txt does not list for it ("oracle" lines).
// `what` names the run in the failure's text.
void expect_sound_verdicts(const verdict_inputs &in, const std::string &what);

// The faults that known_faults.txt lists for the running test, removed from
// `faults`; those left are unknown.
std::vector<verdict_fault> unknown_faults(const std::vector<verdict_fault> &faults, const std::string &test);

// The counts the oracle saw over the whole process (for the promise tests'
// summary lines).
struct verdict_counts {
    size_t reports = 0;        // reports judged
    size_t checks = 0;         // check lines judged
    size_t accounted = 0;      // announced checks found in the reports
};
verdict_counts verdict_totals();
