// Texts of the C driver: function heads, filter conditions, the trace
// buffer, the three allocations of the context, the probe variants, the
// -BUFSIZE limit, and names from outside the script put in C strings and
// comments.
#include "c_driver_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";
const std::string add_header = "int sut_add(int a, int b);\n";
const std::string add_source = "#include \"sut.h\"\nint sut_add(int a, int b) { return a + b; }\n";

// Wraps the body in SCENARIO S and END SCENARIO, so the body must end with its own newline or the
// closing statement joins its last line. The link flag is off by default, which suits tests that
// look only at the driver text; a test that reads run_status needs it on.
c_driver_result generate(const temp_dir &dir, const std::string &body, const std::vector<std::string> &options = {},
                         bool link = false)
{
    c_driver_case c;
    c.script = head + "SCENARIO S\n" + body + "END SCENARIO\n";
    c.header = add_header;
    c.source = add_source;
    c.options = options;
    c.link = link;
    return build_and_run_c(dir, c);
}

} // namespace

TEST(CDriverTexts, WaitFunctionHeadAndBody)
{
    temp_dir dir;
    const c_driver_result r = generate(dir, "WAITTIL (WTIME > 2, WTIME > 5)\n");
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    // The head is in the old C style: names in the XVL_DP list, then one typed declaration per
    // name. XVL_SP ends each declaration and XVL_EP the last one. The slice compared below has the
    // same length as this list, so order and adjacency are checked, not just presence.
    const std::vector<std::string> expected = {
        "static XVL_T_INT xvl_WAIT_0 XVL_DP (( xvl_ctx, xvl_exprOK,xvl_exprKO,xvl_wtime_0)) XVL_BP",
        "XVL_PT_CTX xvl_ctx XVL_SP",
        "XVL_T_INT * xvl_exprOK XVL_SP",
        "XVL_T_INT * xvl_exprKO XVL_SP",
        "XVL_T_UTIME xvl_wtime_0 XVL_EP",
        "{",
        "XVL_T_INT xvl_ret=0;",
        "do",
        "{",
    };
    EXPECT_EQ(lines_from(r.driver, expected[0], expected.size()), expected) << r.driver;
    // The counter can step one past its limit before the loop stops. With xvl_wtime_0 at 5, a pass
    // that starts at 5 raises xvl_wtime to 6, the loop condition fails, and the assignment after
    // the loop brings it back to 5.
    const std::vector<std::string> tail = {
        "if (xvl_wtime <= xvl_wtime_0)", "{", "xvl_wtime++;", "}", "}",
        "while ((xvl_wtime<=xvl_wtime_0)&&(!xvl_ret));", "xvl_wtime = xvl_wtime_0;", "return xvl_ret;", "}"};
    EXPECT_EQ(lines_from(r.driver, tail[0], tail.size()), tail);
    // Without reception the guards are empty and only the wait variables remain.
    EXPECT_TRUE(has_line(r.driver, "if (0"));
    EXPECT_TRUE(has_line(r.driver, "else if (!(0"));
    EXPECT_TRUE(has_line(r.driver, "XVL_T_INT xvl_rcv;"));
    EXPECT_TRUE(has_line(r.driver, "xvl_initstates (xvl_ctx);"));
    EXPECT_NE(r.driver.find("\"<not defined>\");"), std::string::npos);
}

TEST(CDriverTexts, FilterConditions)
{
    // Letters index the filter array from A = 0, so C reads xvl_filter[2], and ~ becomes a
    // negation. A single % joins adjacent letters with && and a double %% joins them with ||. The
    // + sign takes the opposite operator and puts each side in parentheses: %A+~B gives ||, while
    // %%A+B gives &&.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"%A+~B", "if ( ( xvl_filter[0]) || (!xvl_filter[1]) )"},
        {"%%AB", "if ( xvl_filter[0] || xvl_filter[1])"},
        {"%AB", "if ( xvl_filter[0] && xvl_filter[1])"},
        {"%~C", "if ( !xvl_filter[2])"},
        {"%%A+B", "if ( ( xvl_filter[0]) && (xvl_filter[1]) )"},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        const c_driver_result r = generate(dir, row.first + " COMMENT filtered\n", {}, true);
        // ASSERT leaves the whole test, so the rows after one that fails to compile are not tried,
        // whereas the EXPECT below lets the loop go on.
        ASSERT_EQ(r.gcc_status, 0) << row.first << r.gcc_errors << r.listing;
        EXPECT_TRUE(has_line(r.driver, row.second)) << row.first << "\n" << r.driver;
    }
    // Without filter letters no condition surrounds the statement.
    temp_dir dir;
    const c_driver_result r = generate(dir, "COMMENT plain\n");
    EXPECT_EQ(r.driver.find("xvl_filter["), std::string::npos);
}

TEST(CDriverTexts, TraceBufferFromTraceAndBufsize)
{
    // One run of the compiler: its options, the lines the driver must hold and the lines it must
    // not. The absent list matters as much as the present one, since it catches code of one mode
    // leaking into another.
    struct row {
        std::vector<std::string> options;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::string priority0 = "xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxtracepriority = 0;";
    // The priority line and the trace buffer exclude each other: without -TRACE the driver only
    // sets the priority to 0, and with it the buffer is declared and set up instead. -BUFSIZE
    // counts units of 1024 bytes, so 2 gives 2048 and the default of 10 gives 10240.
    const std::vector<row> rows = {
        {{}, {priority0}, {"static XVL_T_CAR xvl_ctxbuffertracest[10240];"}},
        {{"-TRACE=SCN"},
         {"static XVL_T_CAR xvl_ctxbuffertracest[10240];",
          "xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffertrace = xvl_ctxbuffertracest;",
          "xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffersize = 10240;",
          "xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffersizeleft = 10240;",
          "xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxcurrentline= "
          "xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffertrace;",
          "xvl_flush_circular_buffer (&(xvl_ctx->xvl_ctxrun), K_TRACECTX_MAX_PRIORITY);"},
         {priority0}},
        // The option reads a size of 0 as its default of 10.
        {{"-TRACE=SCN", "-BUFSIZE=0"}, {"static XVL_T_CAR xvl_ctxbuffertracest[10240];"}, {priority0}},
        {{"-TRACE=SCN", "-BUFSIZE=2"}, {"static XVL_T_CAR xvl_ctxbuffertracest[2048];"}, {priority0}},
    };
    for (const row &w : rows) {
        temp_dir dir;
        const c_driver_result r = generate(dir, "CALL sut_add(1, 2) @ 3\n", w.options);
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.listing;
        for (const std::string &l : w.present)
            EXPECT_TRUE(has_line(r.driver, l)) << l << "\n" << r.driver;
        for (const std::string &l : w.absent)
            EXPECT_FALSE(has_line(r.driver, l)) << l;
    }
}

// The size in bytes must stay within a signed 32-bit integer, whose maximum is 2147483647. 2097151
// * 1024 is 2147482624 and fits; 2097152 * 1024 is 2147483648, one too many. Both sides of the
// limit are tried, so a change of the bound by one unit in either direction fails here.
TEST(CDriverTexts, BufsizeLimitAtThirtyTwoBitsOfBytes)
{
    {
        temp_dir dir;
        // With DYNAMIC allocation the buffer is requested through xvl_malloc when the driver runs,
        // so the generated C holds no array of nearly 2 GiB. The checks concern velkan's own
        // status and the text, not gcc's result.
        const c_driver_result r =
            generate(dir, "COMMENT c\n", {"-TRACE=SCN", "-BUFSIZE=2097151", "-ALLOCATION=DYNAMIC"});
        EXPECT_EQ(r.compile_status, 0) << r.listing;
        EXPECT_TRUE(has_line(r.driver, "xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffersize = 2147482624;"))
            << r.driver;
    }
    {
        temp_dir dir;
        const c_driver_result r = generate(dir, "COMMENT c\n", {"-TRACE=SCN", "-BUFSIZE=2097152", "-ALLOCATION=DYNAMIC"});
        // The refusal comes from velkan itself: it ends with status 7 and names the bad value in
        // its listing, so the driver text is not looked at.
        EXPECT_EQ(r.compile_status, 7) << r.listing;
        EXPECT_NE(r.listing.find("BADBSZVAL"), std::string::npos) << r.listing;
    }
}

TEST(CDriverTexts, ThreeAllocationsOfTheContext)
{
    struct row {
        std::vector<std::string> options;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The static row demands the static declaration of xvl_ctxst and forbids the same text without
    // the keyword, and the STACK row does the reverse. This works only as long as has_line does
    // not match in the middle of a line. Only the DYNAMIC row expects xvl_free, because the other
    // two own no heap memory.
    const std::vector<row> rows = {
        {{"-TRACE=SCN"},
         {"static XVL_T_CTX xvl_ctxst;", "static XVL_T_CAR xvl_ctxbuffertracest[10240];", "xvl_ctx = &xvl_ctxst;"},
         {"XVL_T_CTX xvl_ctxst;", "xvl_free((XVL_PT_VOID) xvl_ctx);"}},
        {{"-TRACE=SCN", "-ALLOCATION=STACK"},
         {"XVL_T_CTX xvl_ctxst;", "XVL_T_CAR xvl_ctxbuffertracest[10240];", "xvl_ctx = &xvl_ctxst;"},
         {"static XVL_T_CTX xvl_ctxst;", "xvl_free((XVL_PT_VOID) xvl_ctx);"}},
        {{"-TRACE=SCN", "-ALLOCATION=DYNAMIC"},
         {"xvl_ctx = (XVL_PT_CTX) xvl_malloc(sizeof(XVL_T_CTX));",
          "xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffertrace = (XVL_PT_CAR) "
          "xvl_malloc(sizeof(XVL_T_CAR)*(10240)) ;",
          "xvl_free( (XVL_PT_VOID) xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffertrace );",
          "xvl_free((XVL_PT_VOID) xvl_ctx);"},
         {"static XVL_T_CTX xvl_ctxst;", "XVL_T_CTX xvl_ctxst;", "xvl_ctx = &xvl_ctxst;"}},
    };
    for (const row &w : rows) {
        temp_dir dir;
        // Linking is on here because the run status is read: each allocation must give a driver
        // that also works, not just one that compiles. The call passes as sut_add(1, 2) returns
        // the 3 given after the @ sign.
        const c_driver_result r = generate(dir, "CALL sut_add(1, 2) @ 3\n", w.options, true);
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.listing;
        EXPECT_EQ(r.run_status, 0) << r.report;
        for (const std::string &l : w.present)
            EXPECT_TRUE(has_line(r.driver, l)) << l << "\n" << r.driver;
        for (const std::string &l : w.absent)
            EXPECT_FALSE(has_line(r.driver, l)) << l;
    }
}

// A reception whose message type no definition or send traces: the type
// has no records, the decoder traces the reception by its code alone, and
// both probe variants compile.
TEST(CDriverTexts, ProbeOfAWaitOnATypeWithoutRecords)
{
    // There is no DEF_MESSAGE and no SEND, so nothing in this script asks for the fields of T to
    // be traced. The message variable is called T_m, which makes the reception's case label end in
    // T_m_ch.
    const std::string script = head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : T_m\n"
                                      "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\n"
                                      "END IF\nMESSAGE_DATE\nEND CALLBACK\n"
                                      "SCENARIO S\nADD_ID (ch, sut_conn)\n"
                                      "WAITTIL (MATCHING (T_m, ch), WTIME > 5)\nEND SCENARIO\n";
    const std::string header = "typedef struct T { int a; int b; } T;\nextern int sut_conn;\n"
                               "int sut_poll(int id, T *m);\n";
    // The loop variable is a std::string and not a const char pointer, because the option is built
    // by adding it to a literal, and two character pointers cannot be added.
    for (const std::string probe : {"DEFAULT", "CUSTOM"}) {
        temp_dir dir;
        c_driver_case c;
        c.script = script;
        c.header = header;
        c.options = {"-PROBE=" + probe};
        // The header only declares sut_conn and sut_poll and no source defines them, so the result
        // can be compiled but not linked.
        c.link = false;
        const c_driver_result r = build_and_run_c(dir, c);
        // Status 3 is accepted beside 0 because velkan still writes a driver when it ends with it.
        ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << probe << r.listing;
        EXPECT_EQ(r.gcc_status, 0) << probe << "\n" << r.gcc_errors;
        EXPECT_TRUE(has_line(r.driver, "case XVL_TDC_RECV_T_m_ch:")) << probe << r.driver;
        // The code for the reception must be there while no event code for the type T exists,
        // which shows that the decoder refers to no record that was never generated.
        EXPECT_EQ(r.driver.find("XVL_TDC_EVT_T"), std::string::npos) << probe;
    }
}

TEST(CDriverTexts, BothProbeVariantsCompile)
{
    // Unlike the script of the test before, this one defines m with DEF_MESSAGE and also sends it,
    // so both directions of the channel reach the probe's decoder.
    const std::string script = head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\n"
                                      "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\n"
                                      "END IF\nMESSAGE_DATE\nEND CALLBACK\n"
                                      "PROCSEND T : pv ON c : id\n@sut_emit(id, &pv);\nEND PROCSEND\n"
                                      "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, 2}\n"
                                      "WAITTIL (MATCHING (m, ch), WTIME > 5)\nSEND (m, ch)\nEND SCENARIO\n";
    const std::string header = "typedef struct T { int a; int b; } T;\nextern int sut_conn;\n"
                               "int sut_poll(int id, T *m);\nint sut_emit(int id, T *m);\n";
    for (const std::string probe : {"DEFAULT", "CUSTOM"}) {
        temp_dir dir;
        c_driver_case c;
        c.script = script;
        c.header = header;
        c.options = {"-PROBE=" + probe};
        c.link = false;
        const c_driver_result r = build_and_run_c(dir, c);
        ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << probe << r.listing;
        EXPECT_EQ(r.gcc_status, 0) << probe << "\n" << r.gcc_errors << r.driver << read_file(dir.file("out.h"));
        // No context map, scenario functions or entry routine.
        EXPECT_EQ(r.driver.find("XVL_T_CTX, *XVL_PT_CTX ;"), std::string::npos);
        // The probe is a set of functions and not a program, so no entry routine may appear. The
        // spaces around the word keep longer names that contain it from matching.
        EXPECT_EQ(r.driver.find(" main "), std::string::npos);
        EXPECT_TRUE(has_line(r.driver, "#include \"out.h\""));
        EXPECT_TRUE(has_line(r.driver, "case XVL_TDC_RECV_m_ch:")) << r.driver;
        const std::string header_text = read_file(dir.file("out.h"));
        // The last eight characters are a newline, the six of #endif and a final newline, so
        // nothing may follow the end of the include guard. A file shorter than that makes substr
        // throw, which also fails the test.
        EXPECT_EQ(header_text.substr(header_text.size() - 8), "\n#endif\n");
        // The DEFAULT probe keeps a table of NB_INSTANCES contexts and hands them out in turn.
        // With NB_INSTANCES at 2 the index goes 0, 1 and then stays at 1, so later requests share
        // the last entry.
        if (probe == "DEFAULT") {
            // The name is formatted within its array.
            EXPECT_TRUE(has_line(r.driver, "snprintf(name,sizeof name,\"%s%s.rio\",path,instance);"));
            // No context past the table's end.
            EXPECT_TRUE(has_line(r.driver,
                                 "XVL_PT_CTX xvl_ctx=tab_global_ctx+(i_ctx<NB_INSTANCES?i_ctx++:NB_INSTANCES-1);"));
            EXPECT_TRUE(has_line(r.driver, "struct XVL_T_CTX tab_global_ctx[NB_INSTANCES];"));
            EXPECT_TRUE(has_line(r.driver, "void xvl_decode XVL_DP ((xvl_ctx,xvl_code,xvl_key,xvl_msg)) XVL_BP"));
        } else {
            // The CUSTOM probe has a single context instead of a table, and its decoder takes the
            // time as an extra argument, which it stores with xvl_set_time.
            EXPECT_TRUE(has_line(r.driver,
                                 "void xvl_decode XVL_DP ((xvl_ctx,xvl_time,xvl_code,xvl_key,xvl_msg)) XVL_BP"));
            EXPECT_TRUE(has_line(r.driver, "xvl_set_time(xvl_ctx,xvl_time);"));
            EXPECT_TRUE(has_line(r.driver, "struct XVL_T_CTX xvl_ctx;"));
        }
    }
}

// The directory name ends in a star, so followed by a slash it spells the end of a C comment, and
// the output name holds a double quote, which would end a C string. Both reach the generated
// driver, which must still compile, link and run.
TEST(CDriverTexts, NamesFromOutsideAreEscaped)
{
    temp_dir dir;
    // The directory must exist before x.inc is written into it.
    mkdir(dir.file("d*").c_str(), 0700);
    dir.write("d*/x.inc", "PROC L()\nCOMMENT in the include\nEND PROC\n");
    c_driver_case c;
    c.script = head + "INCLUDE \"d*/x.inc\"\nSCENARIO S\nCALL sut_add(2, 3) @ 5\nCALL L()\nEND SCENARIO\n";
    c.header = add_header;
    c.source = add_source;
    c.root = "d*/o\"ut";
    const c_driver_result r = build_and_run_c(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    EXPECT_EQ(r.run_status, 0) << r.report;
    EXPECT_TRUE(has_line(r.driver, "XVL_PT_CAR rio_file_name = \"d*/o\\\"ut.rio\";")) << r.driver;
    // A comment needs a different treatment from a string: the star and slash are separated by a
    // space, while the quote stays as it is. In the string checked above, the quote gets a
    // backslash and the star and slash stay together.
    EXPECT_TRUE(has_line(r.driver, "* file name: d* /o\"ut.c")) << r.driver;
    // Every comment closes once, at its end.
    for (const std::string &l : lines_of(r.driver)) {
        const size_t open = l.find("/*");
        if (open == std::string::npos)
            continue;
        const size_t close = l.find("*/", open + 2);
        EXPECT_TRUE(close == std::string::npos || close + 2 == l.size()) << l;
    }
    EXPECT_FALSE(r.report.empty());
}

TEST(CDriverTexts, NotSharedMovesStaticVariablesIntoTheContext)
{
    // Three kinds of static declaration are covered: a plain variable, a constant and a pointer.
    // At run time s_count takes the value 3 of s_max, so the call returns 3 + 1, the 4 it expects.
    const std::string script = head + "#static int s_count;\n#static const int s_max = 3;\n#static char *s_name;\n"
                                      "SCENARIO S\n@s_count = s_max;\n@s_name = 0;\n"
                                      "CALL sut_add(s_count, 1) @ 4\nEND SCENARIO\n";
    // Both allocations are built and run, since the macros reach the fields through xvl_ctx
    // wherever the context itself is stored.
    for (const std::string allocation : {"STACK", "DYNAMIC"}) {
        temp_dir dir;
        c_driver_case c;
        c.script = script;
        c.header = add_header;
        c.source = add_source;
        c.options = {"-NOTSHARED", "-ALLOCATION=" + allocation};
        const c_driver_result r = build_and_run_c(dir, c);
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
        EXPECT_EQ(r.run_status, 0) << r.report;
        // A static variable: defined to its field of the context.
        EXPECT_TRUE(has_line(r.driver, "#define s_count (xvl_ctx->xvl_ctxs_count)")) << r.driver;
        EXPECT_TRUE(has_line(r.driver, "int xvl_ctxs_count;"));
        EXPECT_TRUE(has_line(r.driver, "#define s_name (xvl_ctx->xvl_ctxs_name)"));
        // A constant one stays where it is, shared by every instance.
        EXPECT_EQ(r.driver.find("xvl_ctxs_max"), std::string::npos);
    }
}

TEST(CDriverTexts, InstanceModesOfTheEntryRoutine)
{
    // The blocks of a and b are guarded by instance numbers that start at 2: a is 2 and b is 3, as
    // the rows below show.
    const std::string script = head + "DECLARE_INSTANCE a, b\nSCENARIO S\nINSTANCE a:\nCOMMENT in a\nEND INSTANCE\n"
                                      "INSTANCE b:\nCOMMENT in b\nEND INSTANCE\nEND SCENARIO\n";
    struct row {
        std::vector<std::string> options;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::vector<row> rows = {
        // Mode 1: the instance is fixed; the other instance's block ends the scope.
        {{"-INSTANCE=a"},
         {"char fixed_instance[255] = \"a\";", "instance_name = fixed_instance;"},
         {"if ((xvl_numinstance==3))", "instance_name = &(argv[1][10]);"}},
        // Mode 2: chosen at run time among the declared instances.
        {{},
         {"instance_name = &(argv[1][10]);", "if (xvl_strcmp (\"a\", instance_name) == 0)", "xvl_numinstance = 3;",
          "if ((xvl_numinstance==2))", "if ((xvl_numinstance==3))"},
         {"instance_name = fixed_instance;"}},
    };
    // Each row is compiled without linking, so the choice of instance is checked in the text alone
    // and no instance argument has to be passed to a running driver.
    for (const row &w : rows) {
        temp_dir dir;
        c_driver_case c;
        c.script = script;
        c.header = add_header;
        c.options = w.options;
        c.link = false;
        const c_driver_result r = build_and_run_c(dir, c);
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.listing;
        for (const std::string &l : w.present)
            EXPECT_TRUE(has_line(r.driver, l)) << l << "\n" << r.driver;
        for (const std::string &l : w.absent)
            EXPECT_FALSE(has_line(r.driver, l)) << l;
    }
}
