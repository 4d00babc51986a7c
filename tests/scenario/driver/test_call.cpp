// CALL statements and the driver frame, compiled and run.
#include "driver_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

// The body must bring its own newline at the end, or END SCENARIO would join its last statement.
std::string scenario(const std::string &body)
{
    return head + "SCENARIO S\n" + body + "END SCENARIO\n";
}

const std::string add_header = "int sut_add(int a, int b);\n";
const std::string add_source = "#include \"sut.h\"\nint sut_add(int a, int b) { return a + b; }\n";

} // namespace

// The three CALLs expect 5, 6 and 2. The sum of 2 and 3 is 5, so the second one fails and the
// third must not be reached.
TEST(DriverCall, PassingAndFailingReturnChecks)
{
    temp_dir dir;
    driver_case c;
    c.script = scenario("CALL sut_add(2, 3) @ 5\nCALL sut_add(2, 3) @ 6\nCALL sut_add(1, 1) @ 2\n");
    c.header = add_header;
    c.source = add_source;
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    // The failing check ends the scenario and the driver exits with 1.
    EXPECT_EQ(r.run_status, 1) << r.report;
    const std::vector<std::string> checks = report_lines(r.report, "int_c ");
    // Two CALLs account for the six lines, three each, with the return check as the last of the
    // three: index 2 for the first CALL and 5 for the second. The assertion also guards those
    // indexes.
    ASSERT_EQ(checks.size(), 6u) << r.report;
    EXPECT_NE(checks[2].find("PASS expected=5 got=5"), std::string::npos) << checks[2];
    EXPECT_NE(checks[5].find("FAIL expected=6 got=5"), std::string::npos) << checks[5];
    // Nothing runs after the failing CALL; the failure count reaches cf.
    EXPECT_EQ(r.report.find("input=1"), std::string::npos) << r.report;
    const std::vector<std::string> cf = report_lines(r.report, "cf ");
    ASSERT_EQ(cf.size(), 2u);
    // The text from the last blank on is the line's final field, blank included, hence the
    // expected " 0" and " 1".
    EXPECT_EQ(cf[0].substr(cf[0].rfind(' ')), " 0");
    EXPECT_EQ(cf[1].substr(cf[1].rfind(' ')), " 1");
    EXPECT_EQ(report_lines(r.report, "end").size(), 1u);
}

TEST(DriverCall, AllPassingExitsZero)
{
    temp_dir dir;
    driver_case c;
    c.script = scenario("CALL sut_add(2, 3) @ 5\nCALL sut_add(-4, 1) @ -3\n");
    c.header = add_header;
    c.source = add_source;
    const driver_result r = build_and_run(dir, c);
    // This also covers a refused script: g++ is then not started and gxx_status keeps its initial
    // -1.
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.driver;
    EXPECT_EQ(r.run_status, 0) << r.report;
    // Three lines for each of the two CALLs, as in the test before. The second CALL adds -4 and 1
    // and expects -3, so a negative argument and a negative result pass through too.
    EXPECT_EQ(report_lines(r.report, "int_c ").size(), 6u);
    EXPECT_EQ(r.report.find("FAIL"), std::string::npos) << r.report;
}

// The function comes from the C library, so the case has no source and the driver is linked
// without sut.cpp.
TEST(DriverCall, LibraryFunctionOverSystemHeader)
{
    temp_dir dir;
    driver_case c;
    c.script = scenario("CALL strlen(\"abc\") @ 3\n");
    // The include paths below are those of one compiler version on one platform. Where these two
    // headers cannot be read, the test is skipped before anything is compiled.
    if (access("/usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h", R_OK) != 0 ||
        access("/usr/include/x86_64-linux-gnu/bits/types.h", R_OK) != 0)
        GTEST_SKIP() << "no system headers of this layout";
    // Given in place of sut.h, so strlen is known to the script compiler from this header alone.
    c.interfaces = {"/usr/include/string.h"};
    // What the preprocessor needs to stand in for the compiler of the header.
    c.options = {"-INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include",
                 "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8"};
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    const std::vector<std::string> checks = report_lines(r.report, "long_c ");
    // The result is reported as long_c, not int_c, and the string argument adds no line of that
    // kind, which leaves a single check.
    ASSERT_EQ(checks.size(), 1u) << r.report;
    EXPECT_NE(checks[0].find("PASS expected=3 got=3"), std::string::npos) << checks[0];
}

// Looks at the text of the driver for a script that uses none of these features: the limits take
// their smallest form, and no type definitions or timing parts are written.
TEST(DriverFrame, ScriptWithoutMessagesChannelsOrTimers)
{
    temp_dir dir;
    driver_case c;
    c.script = scenario("CALL sut_add(2, 3) @ 5\n");
    c.header = add_header;
    c.source = add_source;
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_TRUE(has_line(r.driver, "#define XVL_K_MAX_COMT 1"));
    EXPECT_TRUE(has_line(r.driver, "#define XVL_K_MAX_CHAN 1"));
    EXPECT_TRUE(has_line(r.driver, "#define XVL_K_MAX_MSGT 0"));
    EXPECT_EQ(r.driver.find("typedef"), std::string::npos);
    EXPECT_EQ(r.driver.find("TIME ("), std::string::npos);
    EXPECT_EQ(r.driver.find("ORLIM :: TIME"), std::string::npos);
    // The head comment and the includes, in order.
    const std::vector<std::string> lines = lines_of(r.driver);
    // Guards the fixed indexes below, the highest of which is 14.
    ASSERT_GT(lines.size(), 16u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[2], "// ORLIM Tarnel v2.6a, preprocessor C++");
    // The root name is left at its default, out, to which the C++ compilation adds .cc.
    EXPECT_EQ(lines[3], "// file name: out.cc");
    EXPECT_EQ(lines[9], "#ifdef USE_XVS");
    EXPECT_EQ(lines[13], "#include \"TP.h\"");
    EXPECT_EQ(lines[14], "#include \"sut.h\"");
}

// Each filter prefix must become an if condition in the driver. Letters are turned into indexes of
// xvl_ctxfilter: A is 0, B is 1 and C is 2.
TEST(DriverFrame, FilterConditions)
{
    temp_dir dir;
    driver_case c;
    // Letters side by side after one percent sign are joined by and, after two by or. A plus sign
    // separates alternatives and a tilde negates the letter behind it, so %AB+~C reads as A and B,
    // or not C.
    c.script = scenario("%AB+~C CALL sut_add(1, 1) @ 2\n%%AB CALL sut_add(1, 2) @ 3\n%A~B CALL sut_add(2, 2) @ 4\n");
    c.header = add_header;
    c.source = add_source;
    // The driver is still compiled and linked, which shows that the conditions are valid C++, but
    // only its text matters here.
    c.run = false;
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_TRUE(has_line(r.driver, "if ( ( xvl_runtime.xvl_ctxfilter[0] && xvl_runtime.xvl_ctxfilter[1]) || "
                                   "(!xvl_runtime.xvl_ctxfilter[2]) )"))
        << r.driver;
    EXPECT_TRUE(has_line(r.driver, "if ( xvl_runtime.xvl_ctxfilter[0] || xvl_runtime.xvl_ctxfilter[1])"));
    EXPECT_TRUE(has_line(r.driver, "if ( xvl_runtime.xvl_ctxfilter[0] && !xvl_runtime.xvl_ctxfilter[1])"));
}

// One handler names a class and the other takes whatever is left. The test checks the order of the
// clauses in the driver's text and then, through the report, which of them ran.
TEST(DriverCall, ExceptionHandlersBecomeCatchClauses)
{
    temp_dir dir;
    driver_case c;
    // Built from head directly, because the procedures stand before the SCENARIO line and
    // scenario() has no place for them.
    c.script = head + "PROC H(Boom e)\nCOMMENT typed handler\nEND PROC\nPROC K()\nCOMMENT any other\nEND PROC\n" +
               "SCENARIO S\nCATCH Boom WITH H\nCATCH ... WITH K\nCALL sut_add(1, 2) @ 3\nEND SCENARIO\n";
    c.header = "class Boom { public: int code; };\nint sut_add(int a, int b);\n";
    // The CALL passes 1 as its first argument, so the function throws a Boom and never returns the
    // 3 that the script expects.
    c.source = "#include \"sut.h\"\nint sut_add(int a, int b) { if (a == 1) throw Boom{b}; return a + b; }\n";
    // Passed to g++ when the driver is compiled; the script compiler does not see it.
    c.defines = {"XVL_HANDLE_EXCEPTION"};
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_TRUE(has_line(r.driver, "catch(Boom &xvl_exception)")) << r.driver;
    EXPECT_TRUE(has_line(r.driver, "if (xvl_flagrt) throw;"));
    // The typed clause comes first, the catch-all last, each calling its procedure.
    const size_t typed = r.driver.find("catch(Boom &xvl_exception)");
    // Searched from the typed clause on, so a catch-all found here is known to follow it.
    const size_t any = r.driver.find("catch(...)", typed);
    ASSERT_NE(typed, std::string::npos);
    ASSERT_NE(any, std::string::npos);
    EXPECT_NE(r.driver.find("(xvl_exception);", typed), std::string::npos);
    // The first call that passes the exception on must lie before the catch-all, hence inside the
    // typed clause.
    EXPECT_LT(r.driver.find("(xvl_exception);", typed), any);
    // The thrown exception reaches the typed handler: its procedure runs.
    EXPECT_EQ(report_lines(r.report, "bproc ").size(), 1u) << r.report;
    // One line of each kind means that a single procedure ran. Had the catch-all run as well,
    // there would be two.
    EXPECT_EQ(report_lines(r.report, "aproc ").size(), 1u) << r.report;
    // The call ended by the exception, so none of its int_c lines may appear, neither passed nor
    // failed.
    EXPECT_EQ(r.report.find("int_c "), std::string::npos) << r.report;
}

// lwIP's parameters named like their structure tags («struct netif
// *netif»): the prototype keeps its parameter list, so a CALL with it runs
// and judges, and one with another number of arguments is refused.
TEST(DriverCall, ParameterNamedLikeItsStructureTag)
{
    const std::string header = "struct netif { int mtu; };\nextern struct netif nif;\n"
                               "int netif_mtu(struct netif *netif);\n";
    const std::string source = "#include \"sut.h\"\nstruct netif nif = {1500};\n"
                               "int netif_mtu(struct netif *netif) { return netif->mtu; }\n";
    {
        // The valid CALLs come first, in a folder of their own. Both return the 1500 that the
        // source stores in nif, so the first passes and the second, which expects 576, fails.
        temp_dir dir;
        driver_case c;
        c.script = scenario("CALL netif_mtu(&nif) @ 1500\nCALL netif_mtu(&nif) @ 576\n");
        c.header = header;
        c.source = source;
        const driver_result r = build_and_run(dir, c);
        ASSERT_EQ(r.compile_status, 0) << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        const std::vector<std::string> checks = report_lines(r.report, "int_c ");
        // One line for each CALL, since the pointer argument adds none of this kind; the return
        // checks are therefore at 0 and 1.
        ASSERT_EQ(checks.size(), 2u) << r.report;
        EXPECT_NE(checks[0].find("PASS expected=1500 got=1500"), std::string::npos) << checks[0];
        EXPECT_NE(checks[1].find("FAIL expected=576 got=1500"), std::string::npos) << checks[1];
    }
    // One argument too many and one too few. Either would slip through if the parameter list had
    // been lost while reading the prototype.
    for (const char *call : {"CALL netif_mtu(&nif, 2) @ 1500\n", "CALL netif_mtu() @ 1500\n"}) {
        SCOPED_TRACE(call);
        temp_dir dir;
        driver_case c;
        c.script = scenario(call);
        c.header = header;
        c.source = source;
        const driver_result r = build_and_run(dir, c);
        // Status 5 ends the chain before g++ starts, so the refusal comes from the script compiler
        // itself.
        EXPECT_EQ(r.compile_status, 5) << r.listing;
    }
}

// A function template called with explicit template arguments: the call is
// typed through them (T bound to the argument, a pointer type too) and the
// arguments' types for the parameters left out, in a CALL, in a VAR's value
// and in a native-checked condition; the driver compiles and its checks judge.
TEST(DriverCall, ExplicitFunctionTemplateArguments)
{
    // Only declarations: the script compiler has to type the calls from these, without seeing a
    // body.
    const std::string header = "template <class T> T tid(T x);\n"
                               "template <class T> int tcount(T x);\n"
                               "template <class T, class U> T tcv(U x);\n"
                               "template <class T, class U> T tcr(const U &x);\n"
                               "extern int y;\n";
    // The bodies are in the source, out of the driver's sight, so the driver links only against
    // the instantiations listed here. A row that uses another type needs its own line: 2.5 is a
    // double and calls tcv<int, double>, and 7 is an int and calls tcr<long, int>.
    const std::string source = "#include \"sut.h\"\n"
                               "template <class T> T tid(T x) { return x; }\n"
                               "template <class T> int tcount(T x) { return int(sizeof x); }\n"
                               "template <class T, class U> T tcv(U x) { return T(x); }\n"
                               "template <class T, class U> T tcr(const U &x) { return T(x); }\n"
                               "template int tid<int>(int);\n"
                               "template char tid<char>(char);\n"
                               "template int *tid<int *>(int *);\n"
                               "template int tcount<short>(short);\n"
                               "template int tcv<int, double>(double);\n"
                               "template long tcr<long, int>(const int &);\n"
                               "int y = 0;\n";
    // The check is a piece of text that must occur somewhere in the report, next to the exit
    // status of the driver's run.
    struct row {
        std::string body;
        int run_status;
        const char *check;
    };
    // Most calls come as a pair, one expecting the right value and one a wrong one, to show that
    // the check really judges. With y at 3 the condition comparing it with 4 is false, so the ELSE
    // branch runs and its 2 fails against 9. With y at 6 the value read through the returned
    // pointer plus 1 is 7. T(2.5) drops the fraction and gives 2.
    const row rows[] = {
        {"CALL tid<int>(1) @ 1\n", 0, "PASS expected=1 got=1"},
        {"CALL tid<int>(1) @ 2\n", 1, "FAIL expected=2 got=1"},
        {"CALL tid<char>('a') @ 'a'\n", 0, "PASS"},
        // The declared result type holds no template parameter.
        {"CALL tcount<short>(3) @ 2\n", 0, "PASS expected=2 got=2"},
        {"VAR y, INIT = tid<int>(4) + 1\nVAR y, EV = 5\n", 0, "PASS"},
        {"VAR y, INIT = tid<int>(4) + 1\nVAR y, EV = 6\n", 1, "FAIL"},
        {"VAR y, INIT = 5\nCALL tid<int>(y) @ 5\n", 0, "PASS expected=5 got=5"},
        {"VAR y, INIT = 3\nIF (tid<int>(y) == 3) THEN\nCALL tid<int>(2) @ 2\nELSE\nCALL tid<int>(2) @ 9\nEND IF\n", 0,
         "PASS expected=2 got=2"},
        {"VAR y, INIT = 3\nIF (tid<int>(y) == 4) THEN\nCALL tid<int>(2) @ 2\nELSE\nCALL tid<int>(2) @ 9\nEND IF\n", 1,
         "FAIL expected=9 got=2"},
        // a pointer type given; the parameters left out taken from the
        // arguments' types (by value, by const reference)
        {"VAR y, INIT = 6\nVAR y, INIT = *tid<int *>(&y) + 1\nVAR y, EV = 7\n", 0, "PASS"},
        {"VAR y, INIT = 6\nVAR y, INIT = *tid<int *>(&y) + 1\nVAR y, EV = 6\n", 1, "FAIL"},
        {"CALL tcv<int>(2.5) @ 2\n", 0, "PASS expected=2 got=2"},
        {"CALL tcv<int>(2.5) @ 3\n", 1, "FAIL expected=3 got=2"},
        {"CALL tcr<long>(7) @ 7\n", 0, "PASS expected=7 got=7"},
        {"CALL tcr<long>(7) @ 8\n", 1, "FAIL expected=8 got=7"},
    };
    // Each row gets a folder of its own, so no driver or report of an earlier row can be read by
    // mistake.
    for (const row &w : rows) {
        temp_dir dir;
        driver_case c;
        c.script = scenario(w.body);
        c.header = header;
        c.source = source;
        const driver_result r = build_and_run(dir, c);
        ASSERT_EQ(r.compile_status, 0) << w.body << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << w.body << r.gxx_errors << r.driver;
        EXPECT_EQ(r.run_status, w.run_status) << w.body << r.report;
        EXPECT_NE(r.report.find(w.check), std::string::npos) << w.body << r.report;
    }
}

// A call of a name the analyser cannot read (a namespace no header
// declares) is refused with its messages at the CALL's own line, each once,
// the statements after it checked as usual.
TEST(DriverCall, UnreadableCalledNameReportedAtItsLine)
{
    temp_dir dir;
    driver_case c;
    // the CALL stands on line 4 of the script
    c.script = scenario("CALL std::strlen(s) @ 3\nCALL sut_add(1, 2) @ 3\nCALL sut_add(2, 2) @ 4\n");
    c.header = add_header + "extern const char *s;\n";
    // The script is to be refused, so nothing needs to be linked; the case has no source either.
    c.link = false;
    const driver_result r = build_and_run(dir, c);
    EXPECT_EQ(r.compile_status, 5) << r.listing;
    // The prefix carries the file and line as well, so finding it shows that the message belongs
    // to the CALL itself.
    const std::string expected = "-E-EXPERRONE,  [s.pts:4] ";
    const size_t at = r.listing.find(expected);
    ASSERT_NE(at, std::string::npos) << r.listing;
    // Nothing of that name may follow the first hit, which rules out a repetition.
    EXPECT_EQ(r.listing.find("EXPERRONE", at + expected.size()), std::string::npos) << r.listing;
    // Searching without the line number must lead to the same place; a smaller position would mean
    // an earlier message for some other line.
    EXPECT_EQ(r.listing.find("-E-EXPERRONE,"), at) << r.listing;
    EXPECT_NE(r.listing.find("-E-UKNFCTCLL,  [s.pts:4] "), std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.find("[s.pts:5]"), std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.find("[s.pts:6]"), std::string::npos) << r.listing;
}
