// The verdict oracle's judges of one report kind each (verdict_oracle.h).
#pragma once

#include "verdict_oracle.h"

#include <string>
#include <vector>

struct oracle_tally {
    size_t checks = 0;      // check lines judged
    size_t accounted = 0;   // announced checks found reported
};

void judge_scenario_report(const verdict_inputs &in, std::vector<verdict_fault> &faults, oracle_tally &tally);
void judge_unit_trace(const verdict_inputs &in, std::vector<verdict_fault> &faults, oracle_tally &tally);

std::vector<std::string> oracle_lines(const std::string &text);
void oracle_fault(std::vector<verdict_fault> &faults, const std::string &code, const std::string &text);

// The head of a correspondence record, capitals then at most nine digits
// ("V12 ..."): its code, its number and the place after the digits. False
// for a line that starts otherwise.
bool oracle_record_head(const std::string &line, std::string &code, unsigned &number, size_t &after);
