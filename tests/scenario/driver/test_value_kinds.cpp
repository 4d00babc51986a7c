// Values of the C++ kinds a C driver does not have (scoped enumerations,
// references) and of the kinds whose checks take a form of their own
// (floating ranges, NIL), assigned and checked by the C++ driver: each
// driver compiled with the test run time and run, its verdicts read.
#include "driver_support.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

// The verdicts of a report: the check's word, then what follows its record
// number up to the base or index ("var_int_c PASS expected=7 got=7").
std::vector<std::string> verdicts(const std::string &report)
{
    // Only lines holding " PASS " or " FAIL " give an entry, kept in report order, so a comparison
    // with the result also checks the number and the sequence of the checks.
    std::vector<std::string> out;
    for (const std::string &l : lines_of(report)) {
        const size_t verdict = l.find(" PASS ") != std::string::npos ? l.find(" PASS ") : l.find(" FAIL ");
        if (verdict == std::string::npos)
            continue;
        // The record's tail starts at " base=" or, failing that, at " index=". With neither, end
        // stays npos and the substr below runs to the end of the line.
        size_t end = l.find(" base=", verdict);
        if (end == std::string::npos)
            end = l.find(" index=", verdict);
        // Joins the word before the first space to the text from the verdict on, which drops the
        // record number between them: "int_c 5 PASS expected=7 got=7 base=..." becomes "int_c PASS
        // expected=7 got=7".
        out.push_back(l.substr(0, l.find(' ')) + l.substr(verdict, end == std::string::npos ? end : end - verdict));
    }
    return out;
}

// One scenario body with what its run must yield. The body needs a newline after each statement,
// since END SCENARIO is appended directly to it.
struct value_case {
    std::string body;                  // the scenario's statements
    int run_status;                    // the driver's
    std::vector<std::string> verdicts; // as verdicts() reads them
};

// Builds and runs one driver per case in a fresh directory, so the variables of the source start
// from their initial values each time and no case sees another's assignments. A failed ASSERT
// returns from this helper only, skipping the remaining cases; a failed EXPECT lets them go on.
void expect_cases(const std::string &header, const std::string &source, const std::vector<value_case> &cases)
{
    for (const value_case &k : cases) {
        temp_dir dir;
        driver_case c;
        c.script = head + "SCENARIO S\n" + k.body + "END SCENARIO\n";
        c.header = header;
        c.source = source;
        const driver_result r = build_and_run(dir, c);
        // Later results mean something only if both compilations succeeded, hence ASSERT here and
        // EXPECT for the run's status and verdicts.
        ASSERT_EQ(r.compile_status, 0) << k.body << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << k.body << r.gxx_errors << r.driver;
        EXPECT_EQ(r.run_status, k.run_status) << k.body << r.report;
        EXPECT_EQ(verdicts(r.report), k.verdicts) << k.body << r.report;
    }
}

// The explicit 7 leaves a gap after On = 1, so a check that used the position of an enumerator
// instead of its value would show 2 for Auto.
const std::string mode_header = "enum class Mode { Off, On, Auto = 7 };\nextern Mode md;\nint mode_code(Mode m);\n"
                                "struct dev { Mode m; int id; };\nextern dev dv;\nextern Mode modes[3];\n";
// The expected "got" values rest on these initial values: md is 0, dv is {7, 3} and modes is {1,
// 1, 7}. Changing one means changing the verdicts of the cases that read it.
const std::string mode_source = "#include \"sut.h\"\nMode md = Mode::Off;\ndev dv = {Mode::Auto, 3};\n"
                                "Mode modes[3] = {Mode::On, Mode::On, Mode::Auto};\n"
                                "int mode_code(Mode m) { return static_cast<int>(m); }\n";

} // namespace

// Covers assignment, equality and ranges on a plain variable, a structure field and an array. The
// failing cases also show that a mismatch does not cut its own statement short: for dv against
// {Mode::On, 3} the field m fails with 1 against 7, and id is still compared and passes.
TEST(DriverValueKinds, ScopedEnumerationsAreAssignedAndCheckedByValue)
{
    expect_cases(mode_header, mode_source,
                 {
                     {"VAR md, INIT = Mode::Auto\nCALL mode_code (md) @ 7\n", 0, {"int_c PASS expected=7 got=7"}},
                     {"VAR md, EV = Mode::Off\n", 0, {"var_int_c PASS expected=0 got=0"}},
                     {"VAR md, EV = Mode::On\n", 1, {"var_int_c FAIL expected=1 got=0"}},
                     {"VAR md, EV==\n", 0, {"var_int_c PASS expected=0 got=0"}},
                     {"VAR dv, EV = {m => Mode::Auto, id => 3}\n",
                      0,
                      {"var_int_c PASS expected=7 got=7", "var_int_c PASS expected=3 got=3"}},
                     {"VAR dv, EV = {Mode::On, 3}\n",
                      1,
                      {"var_int_c FAIL expected=1 got=7", "var_int_c PASS expected=3 got=3"}},
                     {"VAR dv.m, EV = Mode::Auto\n", 0, {"var_int_c PASS expected=7 got=7"}},
                     {"VAR dv, INIT = {m => Mode::On, id => 4}\nVAR dv.m, EV = Mode::On\n",
                      0,
                      {"var_int_c PASS expected=1 got=1"}},
                     {"VAR modes, EV = {0..1 => Mode::On, 2 => Mode::Off}\n",
                      1,
                      {"var_int_c PASS expected=1 got=1", "var_int_c PASS expected=1 got=1",
                       "var_int_c FAIL expected=0 got=7"}},
                     {"VAR md, EV = [Mode::Off .. Mode::On]\n", 0, {"var_range_int_c PASS expected=0..1 got=0"}},
                     {"VAR md, EV = [Mode::On .. Mode::Auto]\n", 1, {"var_range_int_c FAIL expected=1..7 got=0"}},
                 });
}

// Both bodies are refused by the script compiler, so what is tested is its status and its listing,
// not the outcome of a run.
TEST(DriverValueKinds, ValueFormsWithoutACheckAreRefused)
{
    // A construction or a new expression: nothing the walk can assign or
    // compare, refused where it was once left out of the driver at status 0.
    for (const char *body : {"VAR pi, INIT = new int\n", "VAR pp, EV = P(3)\n"}) {
        temp_dir dir;
        driver_case c;
        c.script = head + "SCENARIO S\n" + body + "END SCENARIO\n";
        // Declarations suffice and no source is given, because nothing here depends on a driver
        // being linked or run.
        c.header = "extern int *pi;\nstruct P { int x; P(int a); };\nextern P pp;\n";
        const driver_result r = build_and_run(dir, c);
        EXPECT_EQ(r.compile_status, 5) << body << r.listing;
        EXPECT_NE(r.listing.find("-E-VARNOGOOD,  [s.pts:4] "), std::string::npos) << body << r.listing;
    }
}

namespace {

// Without explicit values Kind counts from 0, so None is 0, Data is 1 and Ack is 2; the cmp_int_c
// verdicts below show these numbers.
const std::string kind_header = "enum class Kind { None, Data, Ack };\nstruct Msg { Kind kind; int value; };\n"
                                "extern int sut_conn;\nint sut_poll(int id, Msg *m);\n";

// Writes a sut_poll that delivers one message with the given fields and then returns 0, which the
// script's callback turns into NO_MESSAGE. The static flag keeps it to a single delivery, so each
// field is compared once. The kind is pasted after "Kind::" and must be the name of an enumerator.
std::string kind_source(const std::string &kind, int value)
{
    return "#include \"sut.h\"\nint sut_conn = 4;\nstatic int sent = 0;\n"
           "int sut_poll(int, Msg *m)\n{\n    if (sent)\n        return 0;\n    sent = 1;\n"
           "    m->kind = Kind::" + kind + ";\n    m->value = " + std::to_string(value) + ";\n    return 1;\n}\n";
}

} // namespace

// Sends one message per case against the same expected {Ack, 7}: a full match, then a mismatch in
// each field alone, so that neither field can be ignored unnoticed.
TEST(DriverValueKinds, MessageWithAScopedEnumerationFieldMatchesOnlyItsValue)
{
    // The callback polls with the id that ADD_ID gives to the channel, and the WTIME condition
    // bounds the wait when the message received does not match.
    const std::string script = head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE Msg : wanted\n"
                                      "CALLBACK Msg : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\n"
                                      "END IF\nMESSAGE_DATE\nEND CALLBACK\n"
                                      "SCENARIO S\nADD_ID (ch, sut_conn)\n"
                                      "DEF_MESSAGE wanted, EV={kind => Kind::Ack, value => 7}\n"
                                      "WAITTIL (MATCHING (wanted, ch), WTIME > 50)\nEND SCENARIO\n";
    struct sent_case {
        std::string kind;
        int value;
        int run_status;
        std::string ending;
        std::vector<std::string> compared;
    };
    // A match ends with code 0 and a run status of 0; a mismatch waits for the time limit and ends
    // with 1. The second case shows that value is still compared after kind has failed with 2
    // against 0.
    const std::vector<sent_case> cases = {
        {"Ack", 7, 0, "endwaittil 0 ", {"cmp_int_c PASS expected=2 got=2", "cmp_int_c PASS expected=7 got=7"}},
        {"None", 7, 1, "endwaittil 1 ", {"cmp_int_c FAIL expected=2 got=0", "cmp_int_c PASS expected=7 got=7"}},
        {"Ack", 99, 1, "endwaittil 1 ", {"cmp_int_c PASS expected=2 got=2", "cmp_int_c FAIL expected=7 got=99"}},
    };
    for (const sent_case &k : cases) {
        const std::string what = k.kind + ", " + std::to_string(k.value);
        temp_dir dir;
        driver_case c;
        c.script = script;
        c.header = kind_header;
        c.source = kind_source(k.kind, k.value);
        const driver_result r = build_and_run(dir, c);
        // Status 3 is accepted as well as 0: the script may draw warnings, and the driver is still
        // written and compiled.
        ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << what << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << what << r.gxx_errors;
        EXPECT_EQ(r.run_status, k.run_status) << what << r.report;
        const std::vector<std::string> ends = report_lines(r.report, "endwaittil ");
        ASSERT_EQ(ends.size(), 1u) << what << r.report;
        // rfind with position 0 tests for a prefix. The space that closes the expected ending
        // keeps code 1 from matching a longer number such as 10.
        EXPECT_EQ(ends[0].rfind(k.ending, 0), 0u) << what << ": " << ends[0];
        std::vector<std::string> compared;
        for (const std::string &v : verdicts(r.report))
            if (v.rfind("cmp_", 0) == 0)
                compared.push_back(v);
        // Only the cmp_ verdicts, those of the message's fields, are held against the case.
        EXPECT_EQ(compared, k.compared) << what << r.report;
    }
}

// `v @ e` for a reference parameter: the driver's own variable, of the
// referred type without its qualifiers, is passed and checked for what
// the function left there.
TEST(DriverValueKinds, ReferenceParameterThroughTheDriversOwnVariable)
{
    // The parameters range from plain references to references to const pointers. A variable
    // declared with the top-level const of setp_c or cval could not be assigned its start value
    // afterwards.
    const std::string header = "void inc(int &r);\nint twice_k(int &x);\nint cref(const int &x);\n"
                               "extern int gi;\nvoid setp(int *&p);\nvoid setp_c(const int *const &p);\n"
                               "int cval(const int v);\n";
    const std::string source = "#include \"sut.h\"\nint gi = 0;\nvoid inc(int &r) { ++r; }\n"
                               "int twice_k(int &x) { x *= 2; return x; }\nint cref(const int &x) { return x; }\n"
                               "void setp(int *&p) { p = &gi; }\nvoid setp_c(const int *const &) {}\n"
                               "int cval(const int v) { return v + 1; }\n";
    // A void function gives one verdict, for the parameter. Where a return value is checked too,
    // the parameter comes first: cval reports 4 against 4, then 5 against 5. The second inc case
    // expects 4 after the increment to 5, which shows that the variable is checked after the call
    // and not with its start value.
    expect_cases(header, source,
                 {
                     {"CALL inc (4 @ 5)\n", 0, {"int_c PASS expected=5 got=5"}},
                     {"CALL inc (4 @ 4)\n", 1, {"int_c FAIL expected=4 got=5"}},
                     {"CALL twice_k (3 @ 6) @ 6\n", 0, {"int_c PASS expected=6 got=6", "int_c PASS expected=6 got=6"}},
                     {"CALL cref (4 @ 4) @ 4\n", 0, {"int_c PASS expected=4 got=4", "int_c PASS expected=4 got=4"}},
                     {"CALL setp (NIL @ NONIL)\n", 0, {"nonil_c PASS expected=<address> got=<address>"}},
                     {"CALL setp_c (NIL @ NIL)\n", 0, {"pointer_c PASS expected=0 got=0"}},
                     // a const parameter by value: the variable is assigned before the call
                     {"CALL cval (4 @ 4) @ 5\n", 0, {"int_c PASS expected=4 got=4", "int_c PASS expected=5 got=5"}},
                 });
}
