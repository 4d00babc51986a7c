// Paths of the C driver that few scripts take, compiled, run and read: the
// message type that a WAITTIL of two receptions names at its end, the
// dynamic-following trace of a WAITTIL beside the C++ driver's, the channel
// bound of the state tables, and -NOTSHARED over a file included twice.
#include "c_driver_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

// Two message types, each polled on a channel of its own; nothing ever
// arrives.
const std::string two_types_header = "typedef struct T { int a; } T;\ntypedef struct U { int b; } U;\n"
                                     "extern int sut_conn;\nint sut_poll_t(int id, T *m);\n"
                                     "int sut_poll_u(int id, U *m);\n";
// Both polls return 0, which the callbacks turn into NO_MESSAGE, so a WAITTIL on these messages
// can end only by its time limit.
const std::string two_types_source = "#include \"sut.h\"\nint sut_conn = 4;\n"
                                     "int sut_poll_t(int id, T *m) { (void)id; (void)m; return 0; }\n"
                                     "int sut_poll_u(int id, U *m) { (void)id; (void)m; return 0; }\n";

// The statement is followed directly by END SCENARIO, so waittil must end with a newline. T is
// expected on ch and U on cu, each channel given the same connection id.
std::string two_types_script(const std::string &waittil)
{
    return head + "COMMTYPE c IS int\nCHANNEL c : ch, cu\nMESSAGE T : mt\nMESSAGE U : mu\n"
                  "CALLBACK T : tv ON c : id\nIF (sut_poll_t(id, &tv) == 0) THEN\nNO_MESSAGE\nEND IF\n"
                  "MESSAGE_DATE\nEND CALLBACK\n"
                  "CALLBACK U : uv ON c : id\nIF (sut_poll_u(id, &uv) == 0) THEN\nNO_MESSAGE\nEND IF\n"
                  "MESSAGE_DATE\nEND CALLBACK\n"
                  "SCENARIO S\nADD_ID (ch, sut_conn)\nADD_ID (cu, sut_conn)\nDEF_MESSAGE mt, EV={1}\nDEF_MESSAGE mu, EV={2}\n" +
           waittil + "END SCENARIO\n";
}

// The report lines of the dynamic following of WAITTILs.
std::vector<std::string> waittil_trace(const std::string &report)
{
    std::vector<std::string> out;
    for (const std::string &l : lines_of(report))
        if (l.rfind("begin_waittil_tsf ", 0) == 0 || l.rfind("end_waittil_tsf ", 0) == 0)
            out.push_back(l);
    return out;
}

// The number after the word at `index` (0 the first word) of a line.
int word_number(const std::string &line, size_t index)
{
    // Reads index + 1 words and converts the last one, so index 1 on "end_waittil_tsf 7" gives 7.
    // std::stoi throws if that word does not start with a number.
    std::istringstream in(line);
    std::string word;
    for (size_t i = 0; i <= index; ++i)
        in >> word;
    return std::stoi(word);
}

} // namespace

TEST(CDriverPaths, WaittilOfTwoTypesEndsNamingTheFirst)
{
    // The same two receptions in both orders: the name at the end must follow the order in the
    // condition, not the order in which the types are declared.
    const struct {
        const char *waittil;
        const char *first;
    } rows[] = {
        {"WAITTIL (MATCHING (mt, ch) && MATCHING (mu, cu), WTIME > 5)\n", "\"T\""},
        {"WAITTIL (MATCHING (mu, cu) && MATCHING (mt, ch), WTIME > 5)\n", "\"U\""},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        c_driver_case c;
        c.script = two_types_script(row.waittil);
        c.header = two_types_header;
        c.source = two_types_source;
        const c_driver_result r = build_and_run_c(dir, c);
        ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
        // No message arrives, so the wait runs out and the run is expected to end with status 1,
        // unlike the passing runs elsewhere.
        EXPECT_EQ(r.run_status, 1) << r.report << r.run_errors;
        const std::vector<std::string> ends = report_lines(r.report, "endwaittil ");
        ASSERT_EQ(ends.size(), 1u) << r.report;
        EXPECT_EQ(ends[0].rfind("endwaittil 1 ", 0), 0u) << ends[0];
        EXPECT_NE(ends[0].find(row.first), std::string::npos) << row.waittil << ends[0];
    }
}

TEST(CDriverPaths, DynamicFollowingOfAWaittilAsInTheCppDriver)
{
    const std::string script = two_types_script("WAITTIL (MATCHING (mt, ch), WTIME > 5)\n");
    temp_dir c_dir;
    c_driver_case c;
    c.script = script;
    c.header = two_types_header;
    c.source = two_types_source;
    // The dynamic-following lines are compiled in only with this macro, so both builds set it
    // before their traces are compared.
    c.defines = {"XVS_DYNFLW=1"};
    const c_driver_result rc = build_and_run_c(c_dir, c);
    ASSERT_EQ(rc.gcc_status, 0) << rc.listing << rc.gcc_errors;
    const std::vector<std::string> c_trace = waittil_trace(rc.report);
    ASSERT_EQ(c_trace.size(), 2u) << rc.report;
    // The WAITTIL's own event number is the one between the begin (t - 1)
    // and the end (t + 1) of its trace.
    ASSERT_EQ(c_trace[0].rfind("begin_waittil_tsf ", 0), 0u) << c_trace[0];
    ASSERT_EQ(c_trace[1].rfind("end_waittil_tsf ", 0), 0u) << c_trace[1];
    EXPECT_EQ(word_number(c_trace[1], 1) - word_number(c_trace[0], 1), 2) << rc.report;
    const std::string tsf = read_file(c_dir.file("out_dyn.tsf"));
    EXPECT_NE(tsf.find(std::to_string(word_number(c_trace[0], 1) + 1)), std::string::npos) << tsf;

    temp_dir cpp_dir;
    driver_case cpp;
    cpp.script = script;
    cpp.header = two_types_header;
    cpp.source = two_types_source;
    cpp.defines = {"XVS_DYNFLW=1"};
    const driver_result rcpp = build_and_run(cpp_dir, cpp);
    ASSERT_EQ(rcpp.gxx_status, 0) << rcpp.listing << rcpp.gxx_errors;
    // Whole lines are compared, event numbers included, so both drivers must number their events
    // alike and not just trace the same statements.
    EXPECT_EQ(c_trace, waittil_trace(rcpp.report)) << rc.report << "\n" << rcpp.report;
}

TEST(CDriverPaths, ChannelBoundIsTheHighestChannelNumberPlusOne)
{
    // Channels are numbered from 0 within their communication type.
    const struct {
        // The bound is the largest over all types, not a total: a, b, d are 0 to 2 and f is 0
        // again, giving 3, while a against f, g gives 2. With no channel at all it is still 1.
        const char *declarations;
        const char *bound;
    } rows[] = {
        {"", "#define XVL_K_MAX_CHAN 1"},
        {"COMMTYPE c IS int\nCHANNEL c : a\n", "#define XVL_K_MAX_CHAN 1"},
        {"COMMTYPE c IS int\nCHANNEL c : a, b, d\nCOMMTYPE e IS int\nCHANNEL e : f\n", "#define XVL_K_MAX_CHAN 3"},
        {"COMMTYPE c IS int\nCHANNEL c : a\nCOMMTYPE e IS int\nCHANNEL e : f, g\n", "#define XVL_K_MAX_CHAN 2"},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        c_driver_case c;
        c.script = head + row.declarations + "SCENARIO S\nCOMMENT c\nEND SCENARIO\n";
        c.header = "int sut_add(int a, int b);\n";
        // Only the text and a clean compile matter here, so sut_add needs no definition.
        c.link = false;
        const c_driver_result r = build_and_run_c(dir, c);
        ASSERT_EQ(r.compile_status, 0) << row.declarations << r.listing;
        EXPECT_EQ(r.gcc_status, 0) << r.gcc_errors;
        EXPECT_TRUE(has_line(r.driver, row.bound)) << row.declarations << "\n" << r.driver;
    }
}

TEST(CDriverPaths, NotSharedOverAFileIncludedTwice)
{
    // The second INCLUDE of one file adds no second copy of its variables.
    temp_dir dir;
    // The file must be in the directory before the build, since the script compiler reads it for
    // each INCLUDE.
    dir.write("vars.pts", "#static int s_count;\n");
    c_driver_case c;
    // s_count is set to 3, so sut_add(3, 1) returns the expected 4 only if the assignment and the
    // CALL reach the same variable.
    c.script = head + "INCLUDE \"vars.pts\"\nINCLUDE \"vars.pts\"\n"
                      "SCENARIO S\n@s_count = 3;\nCALL sut_add(s_count, 1) @ 4\nEND SCENARIO\n";
    c.header = "int sut_add(int a, int b);\n";
    c.source = "#include \"sut.h\"\nint sut_add(int a, int b) { return a + b; }\n";
    c.options = {"-NOTSHARED", "-ALLOCATION=STACK"};
    const c_driver_result r = build_and_run_c(dir, c);
    ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    EXPECT_EQ(r.run_status, 0) << r.report;
    // Counts definitions of any variable of the file, not just s_count. One variable included
    // twice must still give one, as a second would mean the repeated INCLUDE was written again.
    size_t definitions = 0;
    for (const std::string &l : lines_of(r.driver))
        if (l.find("XVL_PT_VOID xvl_file_") != std::string::npos)
            ++definitions;
    EXPECT_EQ(definitions, 1u) << r.driver;
    EXPECT_TRUE(has_line(r.driver, "XVL_PT_VOID xvl_file_s_count = (XVL_PT_VOID) &s_count;")) << r.driver;
    // After this macro, s_count in the script's statements stands for the member held in the
    // driver's context.
    EXPECT_TRUE(has_line(r.driver, "#define s_count (xvl_ctx->xvl_ctxs_count)")) << r.driver;
}
