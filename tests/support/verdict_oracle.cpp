/*
 * Picks the judge for a report, the scenario or the unit-test one, and turns what it finds into a
 * failure of the running test. judge_verdicts gathers the faults and adds the judge's tally to
 * counters shared by the whole process, which verdict_totals reads back. expect_sound_verdicts
 * passes those faults through unknown_faults, so that the listed ones drop out, and hands the rest
 * to GoogleTest as one failure. The readers of lines and record heads serve the scenario judge as
 * well.
 */
#include "verdict_oracle.h"
#include "verdict_oracle_parts.h"

#include "run_program.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

std::atomic<size_t> total_reports{0}, total_checks{0}, total_accounted{0};

struct known_fault {
    std::string test;      // Suite.Test, Suite.* or *
    std::string code;      // a fault code or *
    std::string part;      // a text the fault's text holds; empty: any
};

const std::vector<known_fault> &known_faults()
{
    // Read once, at the first call, and kept for the process. When the file cannot be opened the
    // loop does not run and the list stays empty, so every fault counts as unknown.
    static const std::vector<known_fault> list = [] {
        std::vector<known_fault> out;
        std::ifstream in(source_dir() + "/tests/promise/known_faults.txt");
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string word, test, code;
            // The words are split at blanks, so a part can hold none: "oracle Run.*
            // unread-line:dmp" gives the test "Run.*", the code "unread-line" and the part "dmp".
            words >> word >> test >> code;
            if (word != "oracle" || test.empty() || code.empty())
                continue;
            known_fault k;
            k.test = test;
            const size_t colon = code.find(':');
            k.code = code.substr(0, colon);
            if (colon != std::string::npos)
                k.part = code.substr(colon + 1);
            out.push_back(k);
        }
        return out;
    }();
    return list;
}

bool matches(const known_fault &k, const verdict_fault &f, const std::string &test)
{
    // For "Run.*" the star is dropped and "Run." must begin the test's name; the dot kept there
    // stops "Runner.A" from matching.
    const bool test_matches = k.test == "*" || k.test == test ||
                              (k.test.size() > 2 && k.test.compare(k.test.size() - 2, 2, ".*") == 0 &&
                               test.rfind(k.test.substr(0, k.test.size() - 1), 0) == 0);
    return test_matches && (k.code == "*" || k.code == f.code) &&
           (k.part.empty() || f.text.find(k.part) != std::string::npos);
}

std::string current_test_name()
{
    // Outside a running test the name is empty, and then just the entries whose test is "*" can
    // match.
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

} // namespace

std::vector<std::string> oracle_lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

void oracle_fault(std::vector<verdict_fault> &faults, const std::string &code, const std::string &text)
{
    faults.push_back({code, text});
}

bool oracle_record_head(const std::string &line, std::string &code, unsigned &number, size_t &after)
{
    size_t at = 0;
    while (at < line.size() && std::isupper(static_cast<unsigned char>(line[at])))
        ++at;
    const size_t digits = at;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])))
        ++at;
    // At most nine digits, so the number (999999999 at the highest) fits a 32-bit unsigned and
    // stoul cannot throw.
    if (digits == 0 || at == digits || at - digits > 9)
        return false;
    code = line.substr(0, digits);
    number = static_cast<unsigned>(std::stoul(line.substr(digits, at - digits)));
    after = at;
    return true;
}

std::vector<verdict_fault> judge_verdicts(const verdict_inputs &in)
{
    std::vector<verdict_fault> faults;
    oracle_tally tally;
    if (in.kind == report_kind::scenario)
        judge_scenario_report(in, faults, tally);
    else
        judge_unit_trace(in, faults, tally);
    ++total_reports;
    total_checks += tally.checks;
    total_accounted += tally.accounted;
    return faults;
}

std::vector<verdict_fault> unknown_faults(const std::vector<verdict_fault> &faults, const std::string &test)
{
    std::vector<verdict_fault> out;
    for (const verdict_fault &f : faults) {
        bool known = false;
        for (const known_fault &k : known_faults())
            known = known || matches(k, f, test);
        if (!known)
            out.push_back(f);
    }
    return out;
}

void expect_sound_verdicts(const verdict_inputs &in, const std::string &what)
{
    const std::vector<verdict_fault> faults = unknown_faults(judge_verdicts(in), current_test_name());
    if (faults.empty())
        return;
    std::string text;
    size_t shown = 0;
    for (const verdict_fault &f : faults) {
        // With 25 faults, 20 are spelled out and the 21st pass writes "and 5 more" and stops.
        if (++shown > 20) {
            text += "  ... and " + std::to_string(faults.size() - 20) + " more\n";
            break;
        }
        text += "  [" + f.code + "] " + f.text + "\n";
    }
    ADD_FAILURE() << "the verdict oracle finds " << faults.size() << " fault(s) in " << what << ":\n" << text;
}

verdict_counts verdict_totals()
{
    return {total_reports.load(), total_checks.load(), total_accounted.load()};
}
