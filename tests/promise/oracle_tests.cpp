// The verdict oracle's own tests: its judgement of report lines, row by
// row; a run time whose comparison answers wrongly on purpose
// (TP_WRONG_VERDICT), and a report that lost a check line, both caught, for
// each kind of generated program and for a recorded case played again.
#include "promise_replay.h"
#include "verdict_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string codes_of(const std::vector<verdict_fault> &faults)
{
    std::string out;
    for (const verdict_fault &f : faults)
        out += (out.empty() ? "" : " ") + f.code;
    return out;
}

std::string texts_of(const std::vector<verdict_fault> &faults)
{
    std::string out;
    for (const verdict_fault &f : faults)
        out += "  [" + f.code + "] " + f.text + "\n";
    return out;
}

struct line_row {
    report_kind kind;
    const char *lines;      // the report's lines
    const char *records;    // the correspondence file, "" none
    const char *fault;      // the fault codes found, "" none
    int status = -1;
};

// A correspondence file of one scenario: VAR n (I11, "5"), CALL add (R29
// argument "1" with no expected value, R31 its return, expected "3").
const char *scenario_records = "ORLIM Tarnel \"v2.6a\", \"XVS_C++\", \"TDC file\", \"d 1\"\n"
                               "S9 \"S\", \"S\", \"\", ?, \"1\", \"3\"\n"
                               "K10 \"n\", \"1\", \"4\"\nI11 \"n\", \"5\", \"1\", \"4\"\nK12 ?, \"1\", \"4\"\n"
                               "K13 \"r\", \"1\", \"5\"\nI14 \"r\", \"[1..5]\", \"1\", \"5\"\nK15 ?, \"1\", \"5\"\n"
                               "A28 \"add\", \"3\", \"1\", \"6\"\nR29 \"1\", ?, \"1\", \"a\", \"1\", \"6\"\n"
                               "R31 ?, \"int\", \"0\", ?, \"1\", \"6\"\nA32 ?, ?, \"1\", \"6\"\n"
                               "S42 \"S\", ?, ?, ?, \"1\", \"3\"\n";

// A unit-test correspondence file: V7 count (VA=5), V8 flag (VA=2), V9 a
// text, M1 a stub.
const char *unit_records = "E1 demo\nM1 S scale\nO2 ALPHA\nT3 T1\nE14 0 10\nB6 1\n"
                           "V7 count RA=FORM=CD32, INIT=0, VA=5,\nV8 flag RA=FORM=CD8, INIT=false, VA=2,\n"
                           "V9 name RA=FORM=C, INIT=\"\", VA=\"abc\",\n";

} // namespace

// Each row: report lines, the faults the oracle finds in them. Every kind
// of check line of both run times, its verdict against its values; values
// not those the script wrote; summaries; lines that cannot be read.
TEST(VerdictOracle, LinesJudgedByTheirValues)
{
    const report_kind S = report_kind::scenario, U = report_kind::unit_test;
    const line_row rows[] = {
        // scenario checks: equal values PASS, others FAIL, whatever the kind
        {S, "var_int_c 11 PASS expected=5 got=5 base=10 index=0 element=-1\n", "", ""},
        {S, "var_int_c 11 FAIL expected=5 got=5 base=10 index=0 element=-1\n", "", "verdict-against-values"},
        {S, "var_int_c 11 PASS expected=5 got=6 base=10 index=0 element=-1\n", "", "verdict-against-values"},
        {S, "var_char_c 11 PASS expected='\\x02' got='\\x02' base=10 index=0 element=-1\n", "", ""},
        {S, "var_char_c 11 PASS expected='a' got='b' base=10 index=0 element=-1\n", "", "verdict-against-values"},
        {S, "var_float_c 11 FAIL expected=0.10000000000000001 got=0.10000000149011612 base=0 index=0 element=-1\n", "",
         ""},
        {S, "var_double_c 11 FAIL expected=1.5 got=1.5 base=0 index=0 element=-1\n", "", "verdict-against-values"},
        {S, "var_string_c 11 PASS expected=\"ab c\" got=\"ab c\" base=0 index=0 element=-1\n", "", ""},
        {S, "var_string_c 11 PASS expected=\"ab\" got=\"ab \" base=0 index=0 element=-1\n", "", "verdict-against-values"},
        {S, "var_string_c 11 FAIL expected=\"ab\" got=(null) base=0 index=0 element=-1\n", "", ""},
        {S, "var_pointer_c 11 PASS expected=<address> got=<address> base=0 index=0 element=-1\n", "", ""},
        {S, "var_pointer_c 11 FAIL expected=<address> got=<address> base=0 index=0 element=-1\n", "", ""},
        {S, "var_pointer_c 11 PASS expected=0 got=<address> base=0 index=0 element=-1\n", "", "verdict-against-values"},
        {S, "var_nonil_c 11 PASS expected=NONIL got=<address> base=0 index=0 element=-1\n", "", ""},
        {S, "var_nonil_c 11 PASS expected=NONIL got=0 base=0 index=0 element=-1\n", "", "verdict-against-values"},
        {S, "var_int_c 11 PASS expected=-1 got=4294967295 base=10 index=0 element=-1\n", "", ""},
        {S, "var_int_c 11 PASS expected=-1 got=4294967294 base=10 index=0 element=-1\n", "", "verdict-against-values"},
        // ranges: both bounds, a bound not given, at and one past each bound
        {S, "var_range_int_c 14 PASS expected=1..5 got=5 base=10 index=0 element=-1\n", "", ""},
        {S, "var_range_int_c 14 PASS expected=1..5 got=6 base=10 index=0 element=-1\n", "", "verdict-against-values"},
        {S, "var_range_int_c 14 PASS expected=1..5 got=1 base=10 index=0 element=-1\n", "", ""},
        {S, "var_range_int_c 14 FAIL expected=1..5 got=0 base=10 index=0 element=-1\n", "", ""},
        {S, "var_range_int_c 14 PASS expected=-..5 got=-100 base=10 index=0 element=-1\n", "", ""},
        {S, "var_range_double_c 14 FAIL expected=1.5..2.5 got=2 base=0 index=0 element=-1\n", "", "verdict-against-values"},
        {S, "cmp_range_int_c 14 PASS expected=1..- got=0 index=0 element=-1\n", "", "verdict-against-values"},
        // CALL checks, the summaries they make
        {S, "bcf 28\nint_c 29 input=1 value=1\nint_c 31 input=0 FAIL expected=3 got=4\ncf 32 1\n", "", ""},
        {S, "bcf 28\nint_c 31 input=0 PASS expected=3 got=4\ncf 32 0\n", "", "verdict-against-values"},
        {S, "bcf 28\nint_c 31 input=0 FAIL expected=3 got=4\ncf 32 0\n", "", "summary-disagrees"},
        {S, "var 10 0\nvar_int_c 11 FAIL expected=5 got=6 base=10 index=0 element=-1\nvar 12 0\n", "",
         "summary-disagrees"},
        {S, "cmp_int_c 20 FAIL expected=1 got=2 index=0 element=-1\nsetflagrt\ncmp 2\n", "", ""},
        {S, "string_c 31 input=0 PASS expected=\"one\" got=\"one\"\n", "", ""},
        {S, "nonil_c 31 input=0 FAIL expected=NONIL got=<address>\n", "", "verdict-against-values"},
        // lines that cannot be read
        {S, "var_int_c 11 PASS expected=5\n", "", "unread-line"},
        {S, "y.rio\"\n", "", "unread-line"},
        {S, "var_int_c 11 PASS expected=5 got=five base=10 index=0 element=-1\n", "", "unread-line"},
        // against the correspondence file: the values the script wrote, the
        // records the lines name
        {S, "var_int_c 11 PASS expected=5 got=5 base=10 index=0 element=-1\n", scenario_records, ""},
        {S, "var_int_c 11 PASS expected=-1294967296 got=-1294967296 base=10 index=0 element=-1\n",
         scenario_records, "value-not-written"},
        {S, "var_range_int_c 14 PASS expected=1..6 got=4 base=10 index=0 element=-1\n", scenario_records,
         "value-not-written"},
        {S, "int_c 29 input=2 value=2\n", scenario_records, "value-not-written"},
        {S, "int_c 31 input=0 PASS expected=3 got=3\n", scenario_records, ""},
        {S, "int_c 31 input=0 PASS expected=4 got=4\n", scenario_records, "value-not-written"},
        {S, "var_int_c 29 PASS expected=1 got=1 base=10 index=0 element=-1\n", scenario_records, "unknown-record"},
        {S, "int_c 77 input=0 PASS expected=3 got=3\n", scenario_records, "unknown-record"},
        // unit-test traces: the value within its bounds PASSes
        {U, "EDV_INTEGER_CPP 7 5 [5,5] PASS\n", "", ""},
        {U, "EDV_INTEGER_CPP 7 6 [5,5] PASS\n", "", "verdict-against-values"},
        {U, "EDV_INTEGER_CPP 7 5 [5,5] FAIL\n", "", "verdict-against-values"},
        {U, "EDV_INTEGER_CPP 7 4 [5,9] FAIL\nEDV_INTEGER_CPP 7 10 [5,9] FAIL\nEDV_INTEGER_CPP 7 9 [5,9] PASS\n", "", ""},
        {U, "EDV_UNSIGNED_CPP 7 3000000000 [3000000000,3000000000] PASS\n", "", ""},
        {U, "EDV_CHAR_CPP 7 'b' ['a','z'] PASS\n", "", ""},
        {U, "EDV_CHAR_CPP 7 ',' [',',','] PASS\n", "", ""},
        {U, "EDV_CHAR_CPP 7 'b' ['c','z'] PASS\n", "", "verdict-against-values"},
        {U, "EDV_DOUBLE_CPP 7 2.5 [2.4,2.6] PASS\n", "", ""},
        {U, "EDV_DOUBLE_CPP 7 2.7 [2.4,2.6] PASS\n", "", "verdict-against-values"},
        {U, "EDV_FLOAT_CPP 7 1 [1,1] FAIL\n", "", ""},   // shown to 9 digits: cannot tell
        {U, "EDV_LONG_DOUBLE_CPP 7 nan [1,1] PASS\n", "", "verdict-against-values"},
        {U, "EDV_STR_CPP 7 \"abc\" [\"abc\",\"abc\"] PASS\n", "", ""},
        {U, "EDV_STR_CPP 7 \"a,b\" [\"a,b\",\"a,b\"] PASS\n", "", ""},
        {U, "EDV_STR_CPP 7 \"abd\" [\"abc\",\"abc\"] PASS\n", "", "verdict-against-values"},
        {U, "EDV_STR_CPP 7 NIL [NIL,NIL] PASS\n", "", ""},
        {U, "EDV_STR_CPP 7 NIL [\"\",\"\"] PASS\n", "", "verdict-against-values"},
        {U, "EDV_POINTER_CPP 7 NONIL [NONIL,NONIL] PASS\n", "", ""},
        {U, "EDV_POINTER_CPP 7 NIL [NONIL,NONIL] PASS\n", "", "verdict-against-values"},
        {U, "EDV_POINTER_CPP 7 address [address,address] FAIL\n", "", "verdict-against-values"},
        {U, "EDV_INTEGER_CPP 7 3 RECORDED\n", "", ""},
        {U, "EDV_LST_ITEM_NOT_EXPECTED_CPP 7 PASS\n", "", "verdict-against-values"},
        {U, "EXCEP_CPP 6 PASS\nEXCEP_CPP 5 FAIL\nEXCEP_CPP 2 Oops FAIL\n", "", ""},
        {U, "EXCEP_CPP 5 PASS\n", "", "verdict-against-values"},
        {U, "EDV_INTEGER_CPP 7 [5,5] PASS\n", "", "unread-line"},
        {U, "SOMETHING_ELSE 3\n", "", "unread-line"},
        // the exit status sums up the verdicts
        {U, "OPF_CPP t\nEDV_INTEGER_CPP 7 5 [5,5] PASS\nCLF_CPP t\n", "", "", 0},
        {U, "OPF_CPP t\nEDV_INTEGER_CPP 7 5 [5,5] PASS\nCLF_CPP t\n", "", "summary-disagrees", 1},
        {U, "OPF_CPP t\nEDV_INTEGER_CPP 7 4 [5,5] FAIL\nCLF_CPP t\n", "", "summary-disagrees", 0},
        // against the correspondence file
        {U, "EDV_INTEGER_CPP 7 5 [5,5] PASS\n", unit_records, ""},
        {U, "EDV_INTEGER_CPP 8 1 [1,1] PASS\n", unit_records, "value-not-written"},   // a bool checked against 2
        {U, "EDV_STR_CPP 9 \"abc\" [\"abc\",\"abc\"] PASS\n", unit_records, ""},
        {U, "EDV_INTEGER_CPP 12 5 [5,5] PASS\n", unit_records, "unknown-record"},
        {U, "MUET_CHECK_CPP 1 0\nEDV_INTEGER_CPP 0 1 [1,1] PASS\nEDV_INTEGER_CPP 1 2 [2,2] PASS\n", unit_records, ""},
        {U, "MUET_CHECK_CPP 4 0\n", unit_records, "unknown-record"},
        {U, "MUET_CHECK_CPP 1 PASS\n", unit_records, "unread-line"},
    };
    for (const line_row &row : rows) {
        verdict_inputs in;
        in.kind = row.kind;
        in.report = row.lines;
        in.records = row.records;
        in.exit_status = row.status;
        const std::vector<verdict_fault> faults = judge_verdicts(in);
        EXPECT_EQ(codes_of(faults), row.fault) << row.lines << texts_of(faults);
    }
}

// Every check the correspondence file announces for a scenario that runs
// straight, or an element whose test ran, is reported once per run.
TEST(VerdictOracle, AnnouncedChecksAccountedFor)
{
    const std::string script = "HEADER \"t\",\"1\",\"x\"\n#int z;\nSCENARIO S\nVAR n, EV = 5\nVAR r, EV = [1..5]\n"
                               "CALL add (1, 2) @ 3\nEND SCENARIO\n";
    const std::string begin = "startchronomarkloop 42 9 1 1 \"S\" 3 1\n";
    const std::string n = "var_int_c 11 PASS expected=5 got=5 base=10 index=0 element=-1\n";
    const std::string r = "var_range_int_c 14 PASS expected=1..5 got=4 base=10 index=0 element=-1\n";
    const std::string call = "int_c 29 input=1 value=1\nint_c 31 input=0 PASS expected=3 got=3\n";
    struct row {
        std::string report, script, fault;
    };
    const row rows[] = {
        {begin + n + r + call + "stopchronomarkloop 0 42 1 1 \"S\" 4 1\n", script, ""},
        // a lost line
        {begin + n + call + "stopchronomarkloop 0 42 1 1 \"S\" 4 1\n", script, "check-not-reported"},
        // a failed scenario stops at its failure: the checks after it are due no more
        {begin + n + "var_range_int_c 14 FAIL expected=1..5 got=7 base=10 index=0 element=-1\n" +
             "stopchronomarkloop 1 42 1 1 \"S\" 4 1\n",
         script, ""},
        // but the checks before the last one reported are
        {begin + r + "stopchronomarkloop 1 42 1 1 \"S\" 4 1\n", script, "check-not-reported"},
        {begin + n + n + r + call + "stopchronomarkloop 0 42 1 1 \"S\" 4 1\n", script, "check-repeated"},
        // a scenario whose statements may skip checks is not accounted
        {begin + n + "stopchronomarkloop 0 42 1 1 \"S\" 4 1\n",
         "HEADER \"t\",\"1\",\"x\"\n#int z;\nSCENARIO S\nIF (z) THEN\nVAR n, EV = 5\nEND IF\nEND SCENARIO\n", ""},
        // nor one that did not end
        {begin + n, script, ""},
    };
    for (const row &w : rows) {
        verdict_inputs in;
        in.kind = report_kind::scenario;
        in.report = w.report;
        in.records = scenario_records;
        in.script = w.script;
        const std::vector<verdict_fault> faults = judge_verdicts(in);
        EXPECT_EQ(codes_of(faults), w.fault) << w.report << texts_of(faults);
    }
    struct unit_row {
        std::string trace, fault;
    };
    const std::string dcl = "OPF_CPP t\nDCL_OP_CPP 2 ALPHA\nDCL_TST_CPP 3 T1\n";
    const std::string v7 = "EDV_INTEGER_CPP 7 5 [5,5] PASS\n", v8 = "EDV_INTEGER_CPP 8 2 [2,2] PASS\n",
                      v9 = "EDV_STR_CPP 9 \"abc\" [\"abc\",\"abc\"] PASS\n";
    const std::string records = std::string(unit_records);
    const unit_row unit_rows[] = {
        {dcl + v7 + v9 + "CLF_CPP t\n", ""},
        {dcl + v7 + "CLF_CPP t\n", "check-not-reported"},
        {dcl + v7 + v9 + v7 + v9 + "CLF_CPP t\n", ""},   // the element ran twice
        {dcl + v7 + v9 + v7 + "CLF_CPP t\n", "check-not-reported"},
        {dcl + "CLF_CPP t\n", "check-not-reported check-not-reported"},   // the element's checks all lost
        {"OPF_CPP t\nDCL_OP_CPP 2 ALPHA\nCLF_CPP t\n", ""},               // its test left out
        {dcl + v7 + "ERV_CPP 7 FAIL\nCLF_CPP t\n", ""},                     // an exception ended the element
    };
    // V8 (the bool checked against 2) is left out of this correspondence
    // file, whose element holds V7 and V9
    std::string two = records;
    two.erase(two.find("V8 "), two.find("V9 ") - two.find("V8 "));
    for (const unit_row &w : unit_rows) {
        verdict_inputs in;
        in.kind = report_kind::unit_test;
        in.report = w.trace;
        in.records = two;
        const std::vector<verdict_fault> faults = judge_verdicts(in);
        EXPECT_EQ(codes_of(faults), w.fault) << w.trace << texts_of(faults);
    }
}

namespace {

// A small program of each kind, as its test would build it: the script,
// the system under test and the case of its run.
struct program_kind {
    std::string family;
    std::vector<std::string> args;   // of the script compiler
    std::string script_name, script, header, source_name, source, driver, report;
};

std::vector<program_kind> program_kinds()
{
    const std::string scenario = "HEADER \"t\",\"1\",\"oracle\"\n#int z;\nSCENARIO S\nVAR n, INIT = 4\n"
                                 "VAR n, EV = 4\nCALL add (1, 2) @ 3\nEND SCENARIO\n";
    const std::string unit = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE Alpha\nTEST T1\n"
                             "FAMILY nominal\nELEMENT\nVAR n, INIT = 4, EV = 4\nVAR add(1, 2), INIT ==, EV = 3\n"
                             "#n = n;\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    const std::string header = "extern int n;\nint add(int a, int b);\n";
    const std::string source = "#include \"sut.h\"\nint n;\nint add(int a, int b) { return a + b; }\n";
    return {
        {"velkan_cpp", {"s.pts", "sut.h", "out", "-NOLOG"}, "s.pts", scenario, header, "sut.cpp", source, "out.cc",
         "out.rio"},
        {"velkan", {"s.pts", "sut.h", "out", "-NOLOG"}, "s.pts", scenario, header, "sut.c", source, "out.c", "out.rio"},
        {"ut_compile", {"t.ptu", "out"}, "t.ptu", unit, header, "sut.cpp", source, "out.cc", "out.trc"},
        {"ut_compile_c", {"t.ptu", "out", "-C"}, "t.ptu", unit, header, "sut.c", source, "out.c", "out.trc"},
    };
}

// The case of the kind's run, with the build its test would record.
recorded_run compiled_case(const program_kind &k)
{
    recorded_run run;
    run.family = k.family;
    run.args = k.args;
    run.files = {{k.script_name, k.script}, {"sut.h", k.header}, {k.source_name, k.source}};
    if (k.family.rfind("ut_", 0) == 0) {
        run.links = {{"lib/TP.h", source_dir() + "/tests/runtime/TP.h"},
                     {"lib/tp_c.h", source_dir() + "/tests/runtime/tp_c.h"}};
        run.env = {{"XVLTGT", record_dir_marker}};
        if (k.family == "ut_compile_c")
            run.env["ORLIMLAN"] = "\x01unset";
    }
    run.built = true;
    run.build.sources = {k.driver, k.source_name};
    run.build.report = k.report;
    run.build.records = "out.tdc";
    return run;
}

size_t count_code(const std::vector<verdict_fault> &faults, const std::string &code)
{
    return std::count_if(faults.begin(), faults.end(), [&](const verdict_fault &f) { return f.code == code; });
}

} // namespace

// A run time whose integer comparison answers wrongly on purpose: every
// kind of program then reports verdicts the oracle finds against their
// values; the right run time gives none. A report that lost a check line
// leaves an announced check unreported.
TEST(VerdictOracle, WrongComparisonAndLostLineCaughtInEveryKindOfProgram)
{
    for (const program_kind &k : program_kinds()) {
        SCOPED_TRACE(k.family);
        temp_dir dir;
        const recorded_run run = compiled_case(k);
        ASSERT_EQ(play_case(run, dir.path()), 0) << k.family;
        const replayed_program right = build_and_judge(run, dir.path(), {});
        ASSERT_EQ(right.compile_status, 0) << right.compile_messages;
        ASSERT_TRUE(right.judged);
        EXPECT_EQ(right.run_status, 0);
        EXPECT_TRUE(right.faults.empty()) << texts_of(right.faults);
        const std::string report = read_file(dir.file(k.report));

        const replayed_program wrong = build_and_judge(run, dir.path(), {"TP_WRONG_VERDICT"});
        ASSERT_EQ(wrong.compile_status, 0) << wrong.compile_messages;
        ASSERT_TRUE(wrong.judged);
        EXPECT_GE(count_code(wrong.faults, "verdict-against-values"), 1u) << read_file(dir.file(k.report));

        // the right report without the line of n's check
        std::string lost;
        size_t dropped = 0;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            const bool check = line.rfind("var_int_c ", 0) == 0 || line.rfind("EDV_INTEGER_CPP ", 0) == 0;
            if (check && dropped++ == 0)
                continue;
            lost += line + "\n";
        }
        ASSERT_GE(dropped, 1u) << report;
        verdict_inputs in;
        in.kind = k.family.rfind("ut_", 0) == 0 ? report_kind::unit_test : report_kind::scenario;
        in.report = lost;
        in.records = read_file(dir.file("out.tdc"));
        in.script = read_file(dir.file(k.script_name));
        in.exit_status = 0;
        EXPECT_EQ(count_code(judge_verdicts(in), "check-not-reported"), 1u) << lost;
    }
}

// A recorded case played again, built and run as its test did: judged
// sound with the run time as it is, and found at fault when the run time's
// comparison answers wrongly.
TEST(VerdictOracle, RecordedCaseUnderAWrongComparisonFails)
{
    for (const std::string family : {"velkan_cpp", "ut_compile"}) {
        std::vector<fs::path> files;
        for (const auto &e : fs::directory_iterator(source_dir() + "/tests/promise/cases/" + family))
            files.push_back(e.path());
        std::sort(files.begin(), files.end());
        bool found = false;
        // the first built case whose report holds a passing integer check
        for (size_t i = 0; i < files.size() && !found; ++i) {
            recorded_run run;
            std::string error;
            if (!read_recorded_run(read_file(files[i].string()), run, error) || !run.built)
                continue;
            temp_dir dir;
            const int status = play_case(run, dir.path());
            if (status != 0 && status != 3)
                continue;
            const replayed_program right = build_and_judge(run, dir.path(), {});
            const std::string report = expand_record_markers(run.build.report, dir.path());
            if (!right.judged || !right.faults.empty() || right.compile_status != 0)
                continue;
            const std::string text = read_file(report);
            if (text.find("var_int_c ") == std::string::npos && text.find("EDV_INTEGER_CPP ") == std::string::npos)
                continue;
            if (text.find(" PASS") == std::string::npos)
                continue;
            found = true;
            const replayed_program wrong = build_and_judge(run, dir.path(), {"TP_WRONG_VERDICT"});
            EXPECT_TRUE(wrong.judged) << files[i];
            EXPECT_GE(count_code(wrong.faults, "verdict-against-values"), 1u) << files[i] << "\n" << read_file(report);
        }
        EXPECT_TRUE(found) << "no recorded " << family << " case is built with a passing integer check";
    }
}
