// VAR checks and WAITTIL, compiled and run.
#include "driver_support.h"

#include <gtest/gtest.h>

namespace {

// The unnamed namespace gives this constant internal linkage, so the same name in another test
// source does not clash with it.
const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

// The declarations go into the header given to the script compiler, from which it learns the types
// that decide how VAR walks an array or a structure.
const std::string var_header = "extern int sut_value;\nextern int sut_table[10];\n"
                               "struct point { int x; int y; };\nextern struct point sut_point;\n";
// Elements 2 to 5 hold 2 so that one range can cover them, and element 0 holds 0 so that it passes
// an OTHERS => 0. Both the passing and the counting test depend on this layout.
const std::string var_source = "#include \"sut.h\"\nint sut_value = 7;\n"
                               "int sut_table[10] = {0, 1, 2, 2, 2, 2, 6, 7, 8, 9};\n"
                               "struct point sut_point = {1, 2};\n";

// The directory belongs to the caller and must be a fresh one per run. The body is placed between
// SCENARIO and END SCENARIO as it stands, so its last statement needs its newline.
driver_result var_run(const temp_dir &dir, const std::string &body)
{
    driver_case c;
    c.script = head + "SCENARIO S\n" + body + "END SCENARIO\n";
    c.header = var_header;
    c.source = var_source;
    return build_and_run(dir, c);
}

// The failure count that the closing `var` of each statement returned.
std::vector<std::string> var_counts(const std::string &report)
{
    // The space in the prefix "var " keeps the var_int_c records out. The count is the last field
    // of the line; an opening record shows 0 there, so a statement that ran to its end gives two
    // entries, such as "0", "5".
    std::vector<std::string> out;
    for (const std::string &l : report_lines(report, "var "))
        out.push_back(l.substr(l.rfind(' ') + 1));
    return out;
}

} // namespace

// Checks the run and also the text of the driver, because a range, a single element and a scalar
// are each written in a different form.
TEST(DriverVar, PassingChecksOfScalarsArraysAndStructures)
{
    temp_dir dir;
    const driver_result r = var_run(dir, "VAR sut_value, EV=7\nVAR sut_table, EV={2..5 => 2}\n"
                                         "VAR sut_point, EV={1, 2}\nVAR sut_table, EV={3 => 2}\n");
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    EXPECT_EQ(r.report.find("FAIL"), std::string::npos) << r.report;
    // Opening and closing `var` of each of the four statements.
    EXPECT_EQ(var_counts(r.report), std::vector<std::string>(8, "0"));
    // One check for the scalar, four for elements 2 to 5, two for the fields of the point and one
    // for element 3.
    EXPECT_EQ(report_lines(r.report, "var_int_c ").size(), 1u + 4u + 2u + 1u);
    // Elements 2..5: a reset, a loop over I1 and a check ending with the last element.
    EXPECT_TRUE(has_line(r.driver, "xvl_runtime.xvl_varreset ();"));
    EXPECT_TRUE(has_line(r.driver, "for(I1 = 2; I1 <= 5; ++I1)"));
    // The element check is recognised by its operands and its ending, so the record number in it
    // may change. The ending ", I1, 5 );" is 10 characters long, and the size test keeps size() -
    // 10 from wrapping round on shorter lines.
    bool found = false;
    for (const std::string &l : lines_of(r.driver))
        if (l.find("sut_table[I1],2") != std::string::npos && l.size() > 10 &&
            l.substr(l.size() - 10) == ", I1, 5 );")
            found = true;
    EXPECT_TRUE(found) << r.driver;
    // A single element is one assignment of the index.
    EXPECT_TRUE(has_line(r.driver, "I1 = 3;"));
    // A scalar: index I0 and element -1.
    EXPECT_TRUE(has_line(r.driver, "xvl_runtime.xvl_var_int_c (11, sut_value,7,XVL_P_BASE10, I0, -1 );")) << r.driver;
}

// The second statement would pass, so its absence from the report is the proof that the scenario
// stopped: one check, and the counts "0" and "1" of the first statement alone.
TEST(DriverVar, FailingCheckStopsTheScenario)
{
    temp_dir dir;
    const driver_result r = var_run(dir, "VAR sut_value, EV=8\nVAR sut_value, EV=7\n");
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 1) << r.report;
    const std::vector<std::string> checks = report_lines(r.report, "var_int_c ");
    ASSERT_EQ(checks.size(), 1u) << r.report;
    EXPECT_NE(checks[0].find("FAIL expected=8 got=7"), std::string::npos);
    EXPECT_EQ(var_counts(r.report), (std::vector<std::string>{"0", "1"}));
}

// A failing element does not end the walk. All the elements are compared first, and the closing
// record carries the sum.
TEST(DriverVar, ElementFailuresAreCountedPerStatement)
{
    temp_dir dir;
    const driver_result r = var_run(dir, "VAR sut_table, EV={2..5 => 2, OTHERS => 0}\n");
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 1);
    // Elements 1, 6, 7, 8 and 9 differ from 0.
    EXPECT_EQ(var_counts(r.report), (std::vector<std::string>{"0", "5"})) << r.report;
}

namespace {

const std::string wait_header = "struct T { int a; };\nextern int sut_conn;\nextern int sut_polls;\n"
                                "int sut_poll(int id, struct T *m);\n";
// The poll returns 0 each time and leaves the message untouched, so the callback reports
// NO_MESSAGE on every call and only the time condition can end the wait.
const std::string wait_source = "#include \"sut.h\"\nint sut_conn = 4;\nint sut_polls = 0;\n"
                                "int sut_poll(int, struct T *) { ++sut_polls; return 0; }\n";

// Everything a reception needs comes before the wait: the channel gets its id and m its expected
// value. The waittil text must end with a newline, as END SCENARIO follows directly.
std::string wait_script(const std::string &waittil)
{
    return head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\n"
                  "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\nEND IF\nMESSAGE_DATE\n"
                  "END CALLBACK\n"
                  "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1}\n" +
           waittil + "END SCENARIO\n";
}

} // namespace

// Runs the same script in two separate directories and compares the reports, which would differ if
// the number of polls depended on the speed of the machine.
TEST(DriverWaittil, MessageThatNeverComesEndsByTimeOutTheSameWayTwice)
{
    std::vector<std::string> reports;
    for (int run = 0; run < 2; ++run) {
        temp_dir dir;
        driver_case c;
        c.script = wait_script("WAITTIL (MATCHING (m, ch), WTIME > 5)\n");
        c.header = wait_header;
        c.source = wait_source;
        const driver_result r = build_and_run(dir, c);
        // The callback's IF names its own references: warnings of the checker only.
        ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 1) << r.report;
        const std::vector<std::string> ends = report_lines(r.report, "endwaittil ");
        ASSERT_EQ(ends.size(), 1u) << r.report;
        // The KO code, with the type of the first matching condition.
        EXPECT_EQ(ends[0].rfind("endwaittil 1 ", 0), 0u) << ends[0];
        EXPECT_NE(ends[0].find("\"T\""), std::string::npos);
        // The wait must really poll again and again; a driver that gave up after the first empty
        // poll would also end with code 1.
        EXPECT_GT(report_lines(r.report, "nomsg ").size(), 10u);
        // The masked form is kept, since the comparison after the loop is of whole reports. The
        // ASSERTs above leave the test on failure, so both entries exist when they are indexed.
        reports.push_back(mask_report(r.report));
    }
    // Same polls, same ending: the clock is the run time's own.
    EXPECT_EQ(reports[0], reports[1]);
    // Shows, when the texts differ, whether the number of polls is part of the difference.
    EXPECT_EQ(report_lines(reports[0], "nomsg ").size(), report_lines(reports[1], "nomsg ").size());
}

// Both conditions are times only, and the script declares no channel, message or callback. The
// reception guards must still be valid code, so each is written with the constant 0.
TEST(DriverWaittil, WithoutReceptionsTheGuardsAreEmpty)
{
    temp_dir dir;
    driver_case c;
    c.script = head + "SCENARIO S\nWAITTIL (WTIME > 2, WTIME > 5)\nEND SCENARIO\n";
    c.header = "int sut_add(int a, int b);\n";
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.driver;
    EXPECT_TRUE(has_line(r.driver, "if (0)"));
    EXPECT_TRUE(has_line(r.driver, "else if (!(0))"));
    // No COMMTYPE is declared, so the driver must not contain the comment that opens the code of
    // one.
    EXPECT_EQ(r.driver.find("/* CommType"), std::string::npos);
    // No matching condition: the type name of both endings.
    EXPECT_NE(r.driver.find("\"<not defined>\");"), std::string::npos);
}

// Repeats one script for each way of allocating the driver object and prints loop variables that
// no statement has assigned.
TEST(DriverVar, LoopVariablesStartAtZeroWhateverTheAllocation)
{
    // The compiler fills automatic objects with a pattern: a driver object
    // on the stack shows any loop variable its constructor leaves unset.
    const std::vector<std::vector<std::string>> allocations = {{}, {"-ALLOCATION=STACK"}, {"-ALLOCATION=DYNAMIC"}};
    for (const std::vector<std::string> &options : allocations) {
        temp_dir dir;
        driver_case c;
        // I0, I20 and J20 are read directly by PRINT; the VAR check before them uses I0 as its
        // index too, since a scalar has no element of its own.
        c.script = head + "SCENARIO S\nVAR sut_value, EV=7\nPRINT z, I0\nPRINT z, I20\nPRINT z, J20\nEND SCENARIO\n";
        c.header = var_header;
        c.source = var_source;
        c.options = options;
        // The option affects automatic variables only, so it is the stack allocation that it puts
        // to the test.
        c.flags = {"-ftrivial-auto-var-init=pattern"};
        const driver_result r = build_and_run(dir, c);
        const std::string what = options.empty() ? "static object" : options[0];
        ASSERT_EQ(r.compile_status, 0) << what << "\n" << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << what << "\n" << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << what << "\n" << r.report;
        const std::vector<std::string> checks = report_lines(r.report, "var_int_c ");
        ASSERT_EQ(checks.size(), 1u) << what << "\n" << r.report;
        // The index is the value of I0 at the time of the check, so a variable left unset would
        // show here as well as in the prints.
        EXPECT_NE(checks[0].find(" index=0 element=-1"), std::string::npos) << what << ": " << checks[0];
        const std::vector<std::string> prints = report_lines(r.report, "print ");
        ASSERT_EQ(prints.size(), 3u) << what << "\n" << r.report;
        for (const std::string &p : prints)
            EXPECT_EQ(p.substr(p.rfind(' ')), " 0") << what << ": " << p;
    }
}
