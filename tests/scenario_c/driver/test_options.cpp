// The options that change the C driver's text, each compiled warning-free
// (gcc -std=c99 -Wall -Werror) with the configuration macros the driver
// tests; the multiplexed communication type and the probe variants.
#include "c_driver_support.h"

#include <gtest/gtest.h>

namespace {

// Declarations alone are enough here because compiles_everywhere never links. T has two int fields
// to match EV={1, 2} in rich_script, and sut_table has ten elements so that the range 2..5 lies
// inside it.
const std::string sut_header = "#include <stdint.h>\n#include <string.h>\n"
                               "typedef struct T { int a; int b; } T;\ntypedef struct U { int u; } U;\n"
                               "extern int sut_conn;\nextern int sut_value;\nextern int sut_table[10];\n"
                               "int sut_poll(int id, T *m);\nint sut_emit(int id, T *m);\n"
                               "int sut_emit_u(int id, U *m);\nint sut_add(int a, int b);\n";

// Most statements of the language, nested scenarios and the three blocks.
const std::string rich_script = "HEADER \"lib\",\"1\",\"calls\"\n#int z;\n"
                                "DECLARE_INSTANCE a, b\n"
                                "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\nMESSAGE U : mu\nTIMER tm\n"
                                "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\nEND IF\n"
                                "MESSAGE_DATE\nEND CALLBACK\n"
                                "CALLBACK U : muv ON c : id\nIF (id == 0) THEN\nNO_MESSAGE\nEND IF\nMESSAGE_DATE\nEND CALLBACK\n"
                                "PROCSEND T : pv ON c : id\n@sut_emit(id, &pv);\nEND PROCSEND\n"
                                "PROCSEND U : pu ON c : id\n@sut_emit_u(id, &pu);\nEND PROCSEND\n"
                                "PROC L(int x)\nCOMMENT in a procedure\nEND PROC\n"
                                "INITIALIZATION\nCALL sut_add(1, 2) @ 3\nEND INITIALIZATION\n"
                                "SCENARIO S1\n"
                                "SCENARIO S2\nCOMMENT a \"quoted\" word\nCALL L(1)\nVAR sut_value, EV=7\n"
                                "VAR sut_table, EV={2..5 => 0}\nEND SCENARIO\n"
                                "SCENARIO S3\n"
                                "CASE (z) IS\nWHEN 1 =>\nCOMMENT one\nWHEN OTHERS =>\nCOMMENT other\nEND CASE\n"
                                "INTERSEND (\"msg\", \"dest\")\nFLUSH_TRACE\nTRACE_ON\nTRACE_OFF\n"
                                "ADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, 2}\n"
                                "IF (z == 1) THEN\nWAITTIL (MATCHING (m, ch), WTIME > 5)\nELSE\nRENDEZVOUS r\nEND IF\n"
                                "WAITTIL (MATCHING (mu, ch), WTIME > 2)\n"
                                "SEND (m, ch)\nSEND (mu, ch)\nRESET tm\nPRINT z, z\nPAUSE 1\n"
                                "WHILE (z > 3)\n@z = z - 1;\nEND WHILE\n"
                                "INSTANCE a:\nRENDEZVOUS ra\nEND INSTANCE\n"
                                "SET (\"AB\")\nUNSET (\"A\")\n"
                                "END SCENARIO\n"
                                "TERMINATION\nCALL sut_add(1, 1) @ 2\nEND TERMINATION\n"
                                "EXCEPTION\nCALL sut_add(1, 1) @ 2\nEND EXCEPTION\n"
                                "END SCENARIO\n";

// The empty entry must stay first: compiles_everywhere starts its loop at index 1 and counts on
// build_and_run_c having covered index 0.
const std::vector<std::vector<std::string>> configurations = {
    {}, {"XVL_TARNEL_DEBUG"}, {"XVS_DYNFLW=1"}, {"XVL_TARNEL_DEBUG", "XVS_DYNFLW=1"}};

// Each word is followed by a blank, and no words give an empty string; the result is used only to
// label failure messages.
std::string joined(const std::vector<std::string> &words)
{
    std::string out;
    for (const std::string &w : words)
        out += w + " ";
    return out;
}

// Compiles the driver of the script under every configuration (the first,
// no define, is the compile of build_and_run_c).
c_driver_result compiles_everywhere(const temp_dir &dir, const std::string &script,
                                    const std::vector<std::string> &options, const std::string &what)
{
    c_driver_case c;
    c.script = script;
    c.header = sut_header;
    c.options = options;
    // Without a link there is no program to run, so the result's run status and report say nothing
    // and are not checked.
    c.link = false;
    const c_driver_result r = build_and_run_c(dir, c);
    // Status 3 means the script drew warnings but the driver was still written, which is enough
    // for a test of the driver's C text.
    EXPECT_TRUE(r.compile_status == 0 || r.compile_status == 3) << what << "\n" << r.listing;
    EXPECT_EQ(r.gcc_status, 0) << what << "\n" << r.gcc_errors << r.driver;
    // A driver that fails without defines would most likely fail again in each configuration, so
    // the first errors are left to stand alone.
    if (r.gcc_status != 0)
        return r;
    for (size_t k = 1; k < configurations.size(); ++k) {
        const std::vector<std::string> &defines = configurations[k];
        std::string errors;
        // This compiles the driver already written in dir again, so the caller's temp_dir has to
        // outlive the whole call.
        EXPECT_EQ(compile_c_again(dir, r, defines, errors), 0) << what << " with " << joined(defines) << "\n"
                                                               << errors;
    }
    return r;
}

} // namespace

TEST(CDriverOptions, EveryOptionCompilesWarningFreeInEveryConfiguration)
{
    // Each row is one command line for the same script. The pairs matter where options meet in the
    // text, such as an allocation mode with a trace buffer.
    const std::vector<std::vector<std::string>> rows = {
        {},
        {"-THREAD"},
        {"-THREAD=run_it", "-SET=AB"},
        {"-ALLOCATION=STACK"},
        {"-ALLOCATION=DYNAMIC", "-TRACE=CIRCULAR", "-BUFSIZE=1"},
        {"-TRACE=CIRCULAR", "-BUFSIZE=1"},
        {"-TRACE=SCN", "-ALLOCATION=STACK"},
        {"-TRACE=SCN", "-BUFSIZE=0"},
        {"-INSTANCE=a"},   // mode 1, a declared instance
        {"-INSTANCE=zz"},  // mode 3
        {"-SET=AB"},
    };
    for (const std::vector<std::string> &options : rows) {
        temp_dir dir;
        // The returned result is dropped because the expectations inside the helper already judge
        // every compile, labelled with the row's options.
        compiles_everywhere(dir, rich_script, options, joined(options));
    }
}

TEST(CDriverOptions, ScriptWithoutMessagesChannelsTimersOrInstances)
{
    // One CALL and nothing else: no message, channel, timer or instance, so code the driver writes
    // for those would have no user here.
    const std::string plain = "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nCALL sut_add(1, 2) @ 3\nEND SCENARIO\n";
    for (const std::vector<std::string> &options :
         std::vector<std::vector<std::string>>{{}, {"-THREAD"}, {"-ALLOCATION=STACK"}, {"-ALLOCATION=DYNAMIC"}}) {
        temp_dir dir;
        const c_driver_result r = compiles_everywhere(dir, plain, options, joined(options));
        // The context still has its run state and flag; the initialisers
        // that would stand unused are left out or empty.
        EXPECT_TRUE(has_line(r.driver, "XVL_T_RUNCTX xvl_ctxrun;"));
        EXPECT_TRUE(has_line(r.driver, "XVL_T_INT xvl_ctxflagrt;"));
        // Under -Wall -Werror an unused static function or local variable stops the compile, so
        // the state initialiser and the loop index must be absent here, while xvl_initctx stays.
        EXPECT_FALSE(has_line(r.driver, "static void xvl_initstates  XVL_DP (( xvl_ctx)) XVL_BP"));
        EXPECT_FALSE(has_line(r.driver, "XVL_T_INT xvl_i;"));
        EXPECT_TRUE(has_line(r.driver, "static void xvl_initctx  XVL_DP (( xvl_ctx)) XVL_BP"));
    }
}

// A scenario left out by its family under -NOFAST is still checked, and
// the scenarios nested in it are left out with it: neither driver holds a
// member or a routine of any of them, both compile and run the scenario
// selected alone.
TEST(CDriverOptions, NestedScenariosOfAFamilyLeftOutUnderNoFast)
{
    // nop_k returns 0, so i1 (expects 1) and i2 (expects 2) would both fail if they ran, and only
    // s2 (expects 0) passes. A nested scenario that slipped into the driver would therefore show
    // up as a failed run.
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\n"
                               "SCENARIO s1\nFAMILY quick\n"
                               "SCENARIO i1\nCALL nop_k () @ 1\nEND SCENARIO\n"
                               "SCENARIO i2\nCALL nop_k () @ 2\nEND SCENARIO\n"
                               "END SCENARIO\n"
                               "SCENARIO s2\nCALL nop_k () @ 0\nEND SCENARIO\n";
    const std::string header = "int nop_k(void);\n";
    const std::string source = "#include \"sut.h\"\nint nop_k(void) { return 0; }\n";
    // Two routes to the same selection: the first excludes the family quick, the second asks for
    // another family. s2 names no family and must run under both.
    for (const std::vector<std::string> &options :
         std::vector<std::vector<std::string>>{{"-EXFAMILY=quick", "-NOFAST"}, {"-FAMILY=other", "-NOFAST"}}) {
        // Takes the part common to both results; the compiler's status and errors come separately
        // because their fields are named differently in the C++ and C results.
        auto expect_run = [&](const driver_run_result &r, int compiler_status, const std::string &errors) {
            EXPECT_EQ(r.compile_status, 0) << joined(options) << "\n" << r.listing;
            // A failed ASSERT leaves only this lambda, so the other driver and the remaining
            // options are still tried.
            ASSERT_EQ(compiler_status, 0) << joined(options) << "\n" << errors;
            EXPECT_EQ(r.driver.find("xvl_S0"), std::string::npos) << joined(options) << "\n" << r.driver;
            EXPECT_EQ(r.run_status, 0) << r.report << r.run_errors;
            EXPECT_TRUE(failing(r.report).empty()) << r.report;
            // A CALL without arguments yields a single int_c line, the check of its return, so one
            // line means that s2 ran and nothing else did.
            EXPECT_EQ(report_lines(r.report, "int_c ").size(), 1u) << joined(options) << "\n" << r.report;
        };
        {
            // Each driver is built in a directory of its own, so neither can pick up files left by
            // the other.
            temp_dir dir;
            driver_case c;
            c.script = script;
            c.header = header;
            c.source = source;
            c.options = options;
            const driver_result r = build_and_run(dir, c);
            expect_run(r, r.gxx_status, r.gxx_errors);
        }
        {
            temp_dir dir;
            c_driver_case c;
            c.script = script;
            c.header = header;
            c.source = source;
            c.options = options;
            const c_driver_result r = build_and_run_c(dir, c);
            expect_run(r, r.gcc_status, r.gcc_errors);
        }
    }
}
