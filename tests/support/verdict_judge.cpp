// Runs the verdict oracle over one report or trace from the command line,
// for scripts tried by hand:
//   verdict_judge scenario|unit REPORT [CORRESPONDENCE [SCRIPT [STATUS]]]
// prints one line per fault and ends with status 1 when there is any, 0
// when there is none, 2 on a usage error.
#include "run_program.h"
#include "verdict_oracle.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 3 || (std::string(argv[1]) != "scenario" && std::string(argv[1]) != "unit")) {
        std::fprintf(stderr, "usage: %s scenario|unit REPORT [CORRESPONDENCE [SCRIPT [STATUS]]]\n", argv[0]);
        return 2;
    }
    verdict_inputs in;
    in.kind = std::string(argv[1]) == "scenario" ? report_kind::scenario : report_kind::unit_test;
    if (!file_exists(argv[2])) {
        std::fprintf(stderr, "%s: no report %s\n", argv[0], argv[2]);
        return 2;
    }
    in.report = read_file(argv[2]);
    if (argc > 3 && *argv[3])
        in.records = read_file(argv[3]);
    if (argc > 4 && *argv[4])
        in.script = read_file(argv[4]);
    if (argc > 5)
        in.exit_status = std::atoi(argv[5]);
    const std::vector<verdict_fault> faults = judge_verdicts(in);
    for (const verdict_fault &f : faults)
        std::printf("[%s] %s\n", f.code.c_str(), f.text.c_str());
    const verdict_counts counts = verdict_totals();
    std::printf("%zu fault(s); %zu check lines, %zu announced checks found\n", faults.size(), counts.checks,
                counts.accounted);
    return faults.empty() ? 0 : 1;
}
