// The verdict oracle over a unit-test program's trace, with the
// correspondence file (.tdc) the library wrote for it.
//
// Check lines, as both builds' run times write them:
//   EDV_<T>_CPP <number> <value> [<low>,<high>] PASS|FAIL
//   EDV_<T>_CPP <number> <value> RECORDED             (EV ==: no verdict)
// with T one of INTEGER, UNSIGNED, CHAR, FLOAT, DOUBLE, LONG_DOUBLE, STR,
// POINTER (value and bounds NIL, NONIL or address); the list checks
// EDV_LST_*; EXCEP_CPP <code> [<type>] [PASS|FAIL]; ERV_CPP <number> FAIL;
// the C build's stub summaries MUET_CHECK_CPP <record> PASS|FAIL (the
// stub's checks, numbered 0, follow it) and CHRONO_MUET_CPP.
// The number of a check is the number of its V record (N for a list, A
// for an array checked as a range in a loop).
#include "verdict_oracle_parts.h"
#include "verdict_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

// Heads judge_unit_trace accepts without a fault when no earlier branch has taken the line. A head
// found neither here nor in a branch is an unread-line fault, so a new trace line must be added in
// one of the two places.
const std::set<std::string> plain_heads = {
    "OPF_CPP", "CLF_CPP", "DCL_OP_CPP", "DCL_TST_CPP", "DCL_FAC_REP_CPP", "START_CHRONO_CPP", "STOP_CHRONO_CPP",
    "RUPT_CPP", "END_TEST_CPP", "EDV_CHRONO_MUET_CPP", "PTU_INTEGER_CPP", "PTU_UNSIGNED_CPP", "PTU_BOOLEAN_CPP",
    "PTU_CHAR_CPP", "PTU_FLOAT_CPP", "PTU_DOUBLE_CPP", "PTU_LONG_DOUBLE_CPP", "INI_STR_CPP", "OPEN_BRA_CPP",
    "CLOSE_BRA_CPP", "SET_MODE_CST_CPP", "UNSET_MODE_CST_CPP", "SET_MODE_TAB_CPP", "UNSET_MODE_TAB_CPP"};
// Lines that show a value with its bounds, so the verdict can be worked out again from what is
// printed.
const std::set<std::string> value_heads = {"EDV_INTEGER_CPP", "EDV_UNSIGNED_CPP", "EDV_CHAR_CPP",
                                           "EDV_FLOAT_CPP",   "EDV_DOUBLE_CPP",   "EDV_LONG_DOUBLE_CPP",
                                           "EDV_STR_CPP",     "EDV_POINTER_CPP"};
// Lines with a verdict but no bounds to test it against: their form, number and count of reports
// are checked, not whether PASS or FAIL is right.
const std::set<std::string> verdict_only_heads = {"EDV_FUNCPOINTER_CPP", "EDV_NILFUNCPOINTER_CPP",
                                                  "EDV_NONILFUNCPOINTER_CPP", "EDV_LST_TEST_ITEM_CPP"};

// ---- The correspondence file ----

struct checked_record {
    std::string code;         // V, N or A
    // Grows while continuation lines follow, so it is complete only once the next record starts.
    std::string text;         // the record after its number
    // Filled in by finish() from the completed text; an empty one reads as no literal, and the
    // comparison with the script's value is then skipped.
    std::string expected;     // V: the VA text ("" for none)
    unsigned element = 0;     // the B record of its element; 0: outside elements
};

struct element_block {
    // 0 when the B record stands outside a test.
    unsigned test = 0;        // the T record of its test
    // Numbers in file order, each of them a key of correspondence::checks, which is why account
    // can use at() on them.
    std::vector<unsigned> checks;
};

struct correspondence {
    // V, N and A records share this one map, so a number stands for a single check whatever its
    // code.
    std::map<unsigned, checked_record> checks;
    std::map<unsigned, element_block> elements;
    std::map<unsigned, std::string> stubs;      // M records: their text
    // False for an empty text. The judge then reports no unknown records, as there is nothing to
    // look a number up in.
    bool read = false;
};

// Reads the records in one pass, remembering the T and B records last seen: a check belongs to the
// element open at that point, and an element to the open test.
correspondence read_correspondence(const std::string &text)
{
    correspondence c;
    if (text.empty())
        return c;
    c.read = true;
    unsigned test = 0, element = 0;
    std::string *last = nullptr;   // the text a continuation line ("&...") extends
    unsigned last_check = 0;
    // Closes the check being read. It runs when the next record begins, not when the check is
    // first seen, because continuation lines may still carry the VA text.
    auto finish = [&]() {
        if (!last_check)
            return;
        checked_record &r = c.checks[last_check];
        if (r.code == "V" || r.code == "A") {
            const size_t ra = r.text.find(" RA=");
            const size_t va = ra == std::string::npos ? std::string::npos : r.text.rfind("VA=");
            // The last VA= after RA= gives the expected value, less one trailing comma: "x
            // RA=1,VA=5," gives "5". Without an RA= part nothing is taken.
            if (va != std::string::npos && va > ra) {
                std::string e = r.text.substr(va + 3);
                if (!e.empty() && e.back() == ',')
                    e.pop_back();
                r.expected = e;
            }
        }
        last_check = 0;
    };
    for (const std::string &line : oracle_lines(text)) {
        // Skipped before finish(), so a blank or starred line does not close the record, and a
        // continuation after it still extends the text.
        if (line.empty() || line[0] == '*')
            continue;
        // Continuations of records other than V, N and A are dropped, since last is null for them.
        if (line[0] == '&') {
            if (last)
                *last += line.substr(1);
            continue;
        }
        // Must precede the parsing below: a line that turns out to have no readable head ends the
        // open check as well.
        finish();
        last = nullptr;
        size_t at = 0;
        std::string code;
        unsigned n = 0;
        if (!oracle_record_head(line, code, n, at))
            continue;
        if (code == "E")
            continue;   // an event record: not numbered
        // The one character after the head is skipped as a separator; a head that fills the line
        // leaves an empty text.
        const std::string rest = at < line.size() ? line.substr(at + 1) : std::string();
        if (code == "T") {
            test = n;
            // Checks between a T record and its first B record belong to no element.
            element = 0;
        } else if (code == "O") {
            // Leaves both the test and the element, so what follows is not charged to the test
            // before.
            test = 0;
            element = 0;
        } else if (code == "B") {
            element = n;
            // The block is created even if no check follows; account skips such empty elements.
            c.elements[n].test = test;
        } else if (code == "M") {
            c.stubs[n] = rest;
        } else if (code == "V" || code == "N" || code == "A") {
            checked_record &r = c.checks[n];
            r.code = code;
            r.text = rest;
            r.element = element;
            // The pointer stays good while other records are added, because a std::map does not
            // move its entries.
            last = &r.text;
            last_check = n;
            // A check outside elements is still a known number, but account does not require it to
            // be reported.
            if (element)
                c.elements[element].checks.push_back(n);
        }
    }
    // The last check has no following record to close it.
    finish();
    return c;
}

// ---- Trace lines ----

std::vector<std::string> words_of(const std::string &line)
{
    // Splits at white space, so a string value with blanks falls apart here; value lines are
    // therefore read again from the raw line.
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

bool read_number(const std::string &text, long &out)
{
    // At most ten characters, sign included, which is enough for 4294967295. The whole text must
    // be a number: "12a" is refused, though out has been written by then.
    if (text.empty() || text.size() > 10)
        return false;
    char *end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0';
}

struct value_line {
    std::string head;
    long number = 0;
    // With recorded set there was no verdict, so pass, low and high carry no meaning.
    bool recorded = false, pass = false;
    std::string value;
    shown_value v, low, high;
};

// "<value> [<low>,<high>]": the split whose three parts are all values of
// one kind; false when there is none.
bool split_bounds(const std::string &text, value_line &l)
{
    // A string value may itself contain " [", so each one is tried from the left. In "a [b"
    // ["a","z"], quotes included, the first split leaves an unclosed quote, which is unreadable,
    // and the second one succeeds.
    for (size_t open = text.find(" ["); open != std::string::npos; open = text.find(" [", open + 1)) {
        if (text.back() != ']')
            return false;
        const std::string value = text.substr(0, open);
        // Drops the two characters " [" and the closing bracket: in 5 [1,9] the length is 7 - 1 -
        // 3 = 3, giving 1,9.
        const std::string inside = text.substr(open + 2, text.size() - open - 3);
        const shown_value v = read_shown(value);
        if (v.kind == shown_value::unreadable)
            continue;
        // Commas inside quoted bounds are passed over in the same way: "a,b","c" is cut at the
        // second comma, because the first leaves two halves with unmatched quotes.
        for (size_t comma = inside.find(','); comma != std::string::npos; comma = inside.find(',', comma + 1)) {
            const shown_value low = read_shown(inside.substr(0, comma));
            const shown_value high = read_shown(inside.substr(comma + 1));
            if (low.kind == shown_value::unreadable || high.kind == shown_value::unreadable)
                continue;
            l.value = value;
            l.v = v;
            l.low = low;
            l.high = high;
            return true;
        }
    }
    return false;
}

bool read_value_line(const std::string &line, value_line &l)
{
    // Works on the raw line so that blanks inside a string value survive. EDV_INTEGER_CPP 12 5
    // [1,9] PASS gives the number 12, then 5 [1,9] once the verdict is cut off.
    const size_t first = line.find(' ');
    if (first == std::string::npos)
        return false;
    l.head = line.substr(0, first);
    const size_t second = line.find(' ', first + 1);
    if (second == std::string::npos || !read_number(line.substr(first + 1, second - first - 1), l.number))
        return false;
    std::string rest = line.substr(second + 1);
    for (const char *word : {" RECORDED", " PASS", " FAIL"}) {
        const std::string w = word;
        // The verdict is looked for at the end, where a PASS inside a string value cannot be
        // mistaken for it; a value must remain before it.
        if (rest.size() > w.size() && rest.compare(rest.size() - w.size(), w.size(), w) == 0) {
            rest.erase(rest.size() - w.size());
            if (w == " RECORDED") {
                l.recorded = true;
                l.value = rest;
                l.v = read_shown(rest);
                return l.v.kind != shown_value::unreadable;
            }
            l.pass = w == " PASS";
            return split_bounds(rest, l);
        }
    }
    return false;
}

// Whether a literal the script wrote lies within the bounds shown (reals
// to a float's precision).
judgement written_within(const shown_value &w, const value_line &l)
{
    // One real among the three is enough to compare as reals, since a bound such as 2.0 may be
    // shown as 2 and read as an integer.
    if (w.kind == shown_value::real || l.low.kind == shown_value::real || l.high.kind == shown_value::real) {
        if (w.kind != shown_value::real && w.kind != shown_value::integer)
            return judgement::cannot_tell;
        // The bounds shown are rounded, so a millionth of the larger one is allowed: 0.1 written
        // against bounds of 0.100000001 is within a slack of about 1e-7. The last term keeps the
        // slack above zero when both bounds are 0.
        const long double slack = 1e-6L * std::max(std::fabs(l.low.number), std::fabs(l.high.number)) + 1e-30L;
        return w.number >= l.low.number - slack && w.number <= l.high.number + slack ? judgement::yes
                                                                                     : judgement::no;
    }
    if (w.kind == shown_value::character && l.v.kind == shown_value::integer) {
        // a character written for an integer variable: its code
        shown_value as_int = w;
        as_int.kind = shown_value::integer;
        return within(as_int, l.low, l.high, true);
    }
    return within(w, l.low, l.high, true);
}

// One execution of a test, from its DCL_TST_CPP line until account is called on it.
struct test_run {
    unsigned test = 0;
    // Lines seen per check number. Numbers of a stub's own checks are counted too, but account
    // looks up just those of the test's elements.
    std::map<long, int> reported;
    // The test was cut short or disturbed, so missing reports prove nothing and account leaves the
    // run alone.
    bool abnormal = false;
};

// Compares what a finished run reported with what its elements contain. If V10, V11 and N12 of one
// element are reported 3, 2 and 1 times, the element ran 3 times: V10 and N12 are accounted for,
// V11 is a fault.
void account(const correspondence &c, const test_run &run, std::vector<verdict_fault> &faults, oracle_tally &tally)
{
    if (run.abnormal)
        return;
    for (const auto &[number, e] : c.elements) {
        if (e.test != run.test || e.checks.empty())
            continue;
        // the runs of the element: the most reports of one V record (a
        // list's or array's lines counted apart), or 1 when it has none
        int most = 0;
        bool any = false;
        for (unsigned n : e.checks) {
            const auto r = run.reported.find(n);
            const int count = r == run.reported.end() ? 0 : r->second;
            any = any || count > 0;
            if (c.checks.at(n).code == "V")
                most = std::max(most, count);
        }
        // Only lists or arrays were reported, so the element ran at least once, and a V record
        // without a line is then a fault.
        if (most == 0 && any)
            most = 1;
        for (unsigned n : e.checks) {
            const auto r = run.reported.find(n);
            const int count = r == run.reported.end() ? 0 : r->second;
            const checked_record &rec = c.checks.at(n);
            // a LIST check reports a line per item, an ARRAY checked as a
            // range a line per element: once at least
            const bool once_enough = rec.code == "N" || rec.code == "A";
            // The test for a count above zero matters when nothing of the element was reported:
            // most is then 0 as well, and equality alone would accept every V check.
            if (count > 0 && (once_enough || count == most)) {
                ++tally.accounted;
                continue;
            }
            oracle_fault(faults, "check-not-reported",
                         "the check of " + rec.code + std::to_string(n) + " (" + rec.text.substr(0, 80) +
                             ") in element B" + std::to_string(number) +
                             (most == 0 ? std::string(" is never reported: no check of its element is")
                                        : " is reported " + std::to_string(count) + " times where the element ran " +
                                              std::to_string(most) + " times"));
        }
    }
}

} // namespace

// Walks the trace once. Each line is judged on its own, while the open test collects its counts,
// to be handed to account when the next test, DCL_OP_CPP or CLF_CPP arrives; the exit status is
// compared last.
void judge_unit_trace(const verdict_inputs &in, std::vector<verdict_fault> &faults, oracle_tally &tally)
{
    const correspondence c = read_correspondence(in.records);
    bool any_failure = false, closed = false;
    std::vector<test_run> runs;
    // after the C build's MUET_CHECK_CPP line, the checks of that stub's
    // call, numbered by their place among its checks (not V records)
    bool stub_checks = false;
    // Lines outside an open test are judged but counted nowhere.
    auto count = [&](long number) {
        if (!runs.empty())
            ++runs.back().reported[number];
    };
    auto known_number = [&](long number, const std::string &line, bool stub_check) {
        if (!c.read || c.checks.count(static_cast<unsigned>(number)))
            return;
        // Such a number is a place among the stub's checks, so having no record is expected.
        if (stub_check)
            return;
        oracle_fault(faults, "unknown-record", "the line names no V or N record of the correspondence file: " + line);
    };
    for (const std::string &line : oracle_lines(in.report)) {
        const std::vector<std::string> w = words_of(line);
        if (w.empty()) {
            oracle_fault(faults, "unread-line", "an empty trace line");
            continue;
        }
        const std::string &head = w[0];
        // Taken from any kind of line, readable or not, for the comparison with the exit status at
        // the end.
        if (line.size() >= 5 && line.compare(line.size() - 5, 5, " FAIL") == 0)
            any_failure = true;
        long n = 0;
        if (value_heads.count(head)) {
            ++tally.checks;
            value_line l;
            if (!read_value_line(line, l)) {
                oracle_fault(faults, "unread-line", "a check line cannot be read: " + line);
                continue;
            }
            // The first number that does name a record ends the stub's checks. After
            // MUET_CHECK_CPP, an unrecorded 0 passes as a stub check; once a recorded 12 follows,
            // an unrecorded 99 is a fault again.
            const bool stub_check = stub_checks && !c.checks.count(static_cast<unsigned>(l.number));
            stub_checks = stub_check;
            known_number(l.number, line, stub_check);
            count(l.number);
            // Counted as a report above, but without bounds there is nothing more to judge.
            if (l.recorded)
                continue;
            // Without this, 1.9999999999 shown as 2 would count as exactly on a bound of 2, and a
            // right FAIL would be reported as a fault. As reals, within answers that it cannot
            // tell.
            if (head == "EDV_FLOAT_CPP" || head == "EDV_DOUBLE_CPP" || head == "EDV_LONG_DOUBLE_CPP") {
                // shown to nine digits: a real that looks whole is a real all the same
                for (shown_value *x : {&l.v, &l.low, &l.high})
                    if (x->kind == shown_value::integer)
                        x->kind = shown_value::real;
            }
            judgement j;
            if (head == "EDV_POINTER_CPP") {
                // Pointers are compared by kind alone, and only when both bounds are of one kind:
                // NIL in [NIL,NIL] is within, NIL in [NONIL,NONIL] is not.
                const bool forms = l.v.kind != shown_value::unreadable && l.low.kind == l.high.kind;
                j = !forms ? judgement::cannot_tell : l.v.kind == l.low.kind ? judgement::yes : judgement::no;
            } else {
                j = within(l.v, l.low, l.high, false);
            }
            // A judgement of cannot_tell matches neither branch, so rounding or an unknown form
            // does not raise a fault.
            if (j == judgement::yes && !l.pass)
                oracle_fault(faults, "verdict-against-values", "FAIL with the value within its bounds: " + line);
            else if (j == judgement::no && l.pass)
                oracle_fault(faults, "verdict-against-values", "PASS with the value outside its bounds: " + line);
            // A second, separate test: the verdict may agree with the bounds shown while those
            // bounds are not the ones the script asked for.
            const auto r = c.checks.find(static_cast<unsigned>(l.number));
            if (r != c.checks.end() && !stub_check && head != "EDV_POINTER_CPP") {
                const shown_value written = read_literal(r->second.expected);
                if (written.kind != shown_value::unreadable && written_within(written, l) == judgement::no)
                    oracle_fault(faults, "value-not-written",
                                 "the bounds shown do not hold the value the script wrote (VA=" + r->second.expected +
                                     "): " + line);
            }
            continue;
        }
        if (verdict_only_heads.count(head) || head == "EDV_LST_ITEM_NOT_FOUND_CPP" ||
            head == "EDV_LST_ITEM_NOT_EXPECTED_CPP" || head == "ERV_CPP") {
            ++tally.checks;
            // RECORDED is accepted as an ending too, for checks that give no verdict.
            const bool verdict = w.back() == "PASS" || w.back() == "FAIL" || w.back() == "RECORDED";
            if (w.size() < 3 || !read_number(w[1], n) || !verdict) {
                oracle_fault(faults, "unread-line", "a check line cannot be read: " + line);
                continue;
            }
            // ERV_CPP does not take part in a stub's checks and so ends them.
            const bool stub_check = stub_checks && head != "ERV_CPP" && !c.checks.count(static_cast<unsigned>(n));
            stub_checks = stub_check;
            if ((head == "EDV_LST_ITEM_NOT_FOUND_CPP" || head == "EDV_LST_ITEM_NOT_EXPECTED_CPP" ||
                 head == "ERV_CPP") &&
                w.back() != "FAIL")
                oracle_fault(faults, "verdict-against-values", "a check that can only fail says " + w.back() + ": " + line);
            if (head == "ERV_CPP") {
                // The number is not looked up among the records; the line just exempts the run
                // from accounting.
                if (!runs.empty())
                    runs.back().abnormal = true;
                continue;
            }
            known_number(n, line, stub_check);
            count(n);
            continue;
        }
        if (head == "EXCEP_CPP") {
            ++tally.checks;
            stub_checks = false;
            if (w.size() < 2 || !read_number(w[1], n)) {
                oracle_fault(faults, "unread-line", "a check line cannot be read: " + line);
                continue;
            }
            const std::string verdict = w.size() > 2 && (w.back() == "PASS" || w.back() == "FAIL") ? w.back() : "";
            // Code 6 must come with PASS, 2 and 5 with FAIL, and other codes with no verdict.
            const std::string due = n == 6 ? "PASS" : n == 2 || n == 5 ? "FAIL" : "";
            if (verdict != due)
                oracle_fault(faults, "verdict-against-values",
                             "an exception's verdict does not follow from its code " + std::to_string(n) + ": " + line);
            // Code 6 alone leaves the run to be accounted for as usual.
            if (n != 6 && !runs.empty())
                runs.back().abnormal = true;
            continue;
        }
        if (head == "MUET_CHECK_CPP" || head == "CHRONO_MUET_CPP") {
            const bool chrono = head == "CHRONO_MUET_CPP";
            long call = 0;
            const bool verdict = w.back() == "PASS" || w.back() == "FAIL";
            // Both forms need two numbers after the head, and CHRONO_MUET_CPP a verdict as its
            // fourth word.
            if (w.size() != (chrono ? 4u : 3u) || !read_number(w[1], n) || !read_number(w[2], call) ||
                (chrono && !verdict)) {
                oracle_fault(faults, "unread-line", "a stub line cannot be read: " + line);
                continue;
            }
            const auto stub = c.stubs.find(static_cast<unsigned>(n));
            // An M record whose text is blank counts as no stub.
            if (c.read && (stub == c.stubs.end() || stub->second.find_first_not_of(' ') == std::string::npos))
                oracle_fault(faults, "unknown-record", "a stub line names no stub of the correspondence file: " + line);
            // Only MUET_CHECK_CPP opens a series of stub checks; CHRONO_MUET_CPP closes one.
            stub_checks = !chrono;
            continue;
        }
        // the brackets of an array's checks stand among a stub's checks
        if (head.find("_MODE_") != std::string::npos || head == "OPEN_BRA_CPP" || head == "CLOSE_BRA_CPP") {
            // a list checked against no items shows only its brackets
            const auto list = w.size() == 2 && read_number(w[1], n) ? c.checks.find(static_cast<unsigned>(n))
                                                                    : c.checks.end();
            // The opening bracket counts as a report, or account would call an empty list
            // unreported. For a list with items the extra count is harmless, as an N record needs
            // just one.
            if (head == "SET_MODE_TAB_CPP" && list != c.checks.end() && list->second.code == "N")
                count(n);
            // Leaves stub_checks as it was, so checks after the bracket still belong to the stub.
            continue;
        }
        // Any line that gets this far ends the series of stub checks.
        stub_checks = false;
        if (head == "DCL_TST_CPP" && w.size() >= 2 && read_number(w[1], n)) {
            // The previous test is settled here and not at END_TEST_CPP, which has no effect on
            // the counts.
            if (!runs.empty())
                account(c, runs.back(), faults, tally);
            test_run r;
            r.test = static_cast<unsigned>(n);
            runs.push_back(r);
        } else if (head == "DCL_OP_CPP") {
            if (!runs.empty())
                account(c, runs.back(), faults, tally);
            // Emptied so that the next DCL_TST_CPP does not account for the same run twice.
            runs.clear();
        } else if (head == "RUPT_CPP") {
            if (!runs.empty())
                runs.back().abnormal = true;
        } else if (head == "CLF_CPP") {
            // Shows that the trace reached its end; without it the exit status is not compared.
            closed = true;
            if (!runs.empty())
                account(c, runs.back(), faults, tally);
            runs.clear();
        } else if (!plain_heads.count(head)) {
            oracle_fault(faults, "unread-line", "a trace line the oracle cannot read: " + line);
        }
    }
    // Status 1 must go with at least one FAIL line and 0 with none. Other statuses are left
    // unjudged.
    if (closed && (in.exit_status == 0 || in.exit_status == 1) && in.exit_status != (any_failure ? 1 : 0))
        oracle_fault(faults, "summary-disagrees",
                     "the program ended with status " + std::to_string(in.exit_status) +
                         (any_failure ? " although a check failed" : " although no check failed"));
}
