// Communication in the C driver, compiled and run: callbacks, procsends,
// DEF_MESSAGE, SEND, ADD_ID, a WAITTIL that receives and one that times
// out, and a multiplexed communication type.
#include "c_driver_support.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

const std::string sut_header = "#include <stdint.h>\n#include <string.h>\n"
                               "typedef struct T { int a; int b; } T;\nextern int sut_conn;\nextern int sut_sent;\n"
                               "extern int sut_ready;\nint sut_poll(int id, T *m);\nint sut_emit(int id, T *m);\n";
const std::string sut_source = "#include \"sut.h\"\nint sut_conn = 4;\nint sut_sent = 0;\nint sut_ready = 1;\n"
                               "int sut_poll(int id, T *m)\n{\n    if (!sut_ready || id != 4)\n        return 0;\n"
                               "    m->a = 1;\n    m->b = 2;\n    return 1;\n}\n"
                               "int sut_emit(int id, T *m) { sut_sent += id + m->a; return 0; }\n";

std::string comm_script(const std::string &comm, const std::string &callback_ids, const std::string &body)
{
    return head + "COMMTYPE c IS int" + comm + "\nCHANNEL c : ch\nMESSAGE T : m\n"
                  "CALLBACK T : mv ON c : id" + callback_ids + "\n"
                  "IF (sut_poll(" + (callback_ids.empty() ? "id" : "id[0]") +
           ", &mv) == 0) THEN\nNO_MESSAGE\nEND IF\nMESSAGE_DATE\nEND CALLBACK\n" +
           (comm.empty() ? "PROCSEND T : pv ON c : id\n@sut_emit(id, &pv);\nEND PROCSEND\n" : "") +
           "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, 2}\n" + body + "END SCENARIO\n";
}

c_driver_result run(const temp_dir &dir, const std::string &script, const std::string &source = sut_source)
{
    c_driver_case c;
    c.script = script;
    c.header = sut_header;
    c.source = source;
    return build_and_run_c(dir, c);
}

} // namespace

TEST(CDriverComm, WaittilReceivesThenSendReachesTheProcsend)
{
    temp_dir dir;
    const c_driver_result r =
        run(dir, comm_script("", "", "WAITTIL (MATCHING (m, ch), WTIME > 5)\nSEND (m, ch)\nVAR sut_sent, EV=5\n"));
    ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    EXPECT_EQ(r.run_status, 0) << r.report << r.run_errors;
    const std::vector<std::string> ends = report_lines(r.report, "endwaittil ");
    ASSERT_EQ(ends.size(), 1u) << r.report;
    EXPECT_EQ(ends[0].rfind("endwaittil 0 ", 0), 0u) << ends[0];
    // The received message was compared with the definition and dumped.
    EXPECT_EQ(report_lines(r.report, "cmp_int_c ").size(), 2u) << r.report;
    EXPECT_FALSE(report_lines(r.report, "dmp_int_c ").empty());
    EXPECT_TRUE(report_lines(r.report, "cmp 1").empty()) << r.report;
    // The procsend got the connection id 4 and the message's a = 1.
    EXPECT_EQ(report_lines(r.report, "endsend 0 ").size(), 1u) << r.report;
    EXPECT_EQ(r.report.find(" FAIL "), std::string::npos) << r.report;
    // ADD_ID copies the id whole: destination, source, size.
    EXPECT_TRUE(has_line(r.driver,
                         "xvl_memcpy(&(xvl_channel_c[0].xvl_connexionId[xvl_channel_c[0].xvl_numberofId]),"))
        << r.driver;
    EXPECT_TRUE(has_line(r.driver, "&sut_conn, sizeof (sut_conn));"));
}

TEST(CDriverComm, MessageThatNeverComesEndsByTimeOutTheSameWayTwice)
{
    std::vector<std::string> reports;
    const std::string silent = "#include \"sut.h\"\nint sut_conn = 4;\nint sut_sent = 0;\nint sut_ready = 0;\n"
                               "int sut_poll(int id, T *m) { (void)id; (void)m; return 0; }\n"
                               "int sut_emit(int id, T *m) { (void)id; (void)m; return 0; }\n";
    for (int k = 0; k < 2; ++k) {
        temp_dir dir;
        const c_driver_result r = run(dir, comm_script("", "", "WAITTIL (MATCHING (m, ch), WTIME > 5)\n"), silent);
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
        EXPECT_EQ(r.run_status, 1) << r.report;
        const std::vector<std::string> ends = report_lines(r.report, "endwaittil ");
        ASSERT_EQ(ends.size(), 1u) << r.report;
        EXPECT_EQ(ends[0].rfind("endwaittil 1 ", 0), 0u) << ends[0];
        EXPECT_NE(ends[0].find("\"T\""), std::string::npos);
        EXPECT_GT(report_lines(r.report, "nomsg ").size(), 10u);
        reports.push_back(mask_report(r.report));
    }
    EXPECT_EQ(reports[0], reports[1]);
}

// A message definition's range bound that is an operation is converted to
// the field's type whole: with d = 1.5, [d * 2..10] is [3..10], which the
// received b = 2 does not match (the wait ends by its time), where the
// cast of d alone would give [2..10]; [d..10] is [1..10], which it matches.
TEST(CDriverComm, DefinitionRangeBoundOfAnOperationIsConvertedWhole)
{
    const std::string header = sut_header + "extern double d;\n";
    // the message is sent once: the wait that does not take it ends by its
    // time
    std::string source = sut_source + "double d = 1.5;\n";
    const std::string ready = "    if (!sut_ready || id != 4)\n";
    source.replace(source.find(ready), ready.size(),
                   "    static int sent = 0;\n    if (!sut_ready || id != 4 || sent++)\n");
    for (const bool operation : {true, false}) {
        std::string script = comm_script("", "", "WAITTIL (MATCHING (m, ch), WTIME > 5)\n");
        const std::string plain = "DEF_MESSAGE m, EV={1, 2}";
        script.replace(script.find(plain), plain.size(),
                       operation ? "DEF_MESSAGE m, EV={a => 1, b => [d * 2..10]}"
                                 : "DEF_MESSAGE m, EV={a => 1, b => [d..10]}");
        temp_dir dir;
        c_driver_case c;
        c.script = script;
        c.header = header;
        c.source = source;
        const c_driver_result r = build_and_run_c(dir, c);
        ASSERT_EQ(r.compile_status, 0) << r.listing;
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
        // the bound's field takes the whole operation's value, which the
        // assignment converts to the field's own type
        if (operation) {
            EXPECT_TRUE(has_line(r.driver, "xvl_Min_m.b = (d*2);")) << r.driver;
        }
        const std::vector<std::string> ends = report_lines(r.report, "endwaittil ");
        ASSERT_EQ(ends.size(), 1u) << r.report;
        EXPECT_EQ(ends[0].rfind(operation ? "endwaittil 1 " : "endwaittil 0 ", 0), 0u) << ends[0];
        EXPECT_EQ(r.run_status, operation ? 1 : 0) << r.report;
    }
}

TEST(CDriverComm, MultiplexedTypeIsPolledOncePerChannel)
{
    temp_dir dir;
    const c_driver_result r =
        run(dir, comm_script(" WITH MULTIPLEXING", " [n]", "WAITTIL (MATCHING (m, ch), WTIME > 5)\n"));
    ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    EXPECT_EQ(r.run_status, 0) << r.report << r.run_errors;
    EXPECT_TRUE(has_line(r.driver, "xvl_cbret=xvl_T_ON_c(xvl_ctx,0);")) << r.driver;
    EXPECT_FALSE(has_line(r.driver, "for (xvl_i=0;"));
    // The callback receives every id and their count.
    EXPECT_TRUE(has_line(r.driver, "XVL_T_INT n;"));
    EXPECT_TRUE(has_line(r.driver, "int id[XVL_K_ID_SIZE];"));
    EXPECT_TRUE(has_line(r.driver, "n = (xvl_channel_c[xvl_RegId].xvl_numberofId);"));
    EXPECT_EQ(report_lines(r.report, "endwaittil 0 ").size(), 1u) << r.report;
}

TEST(CDriverComm, ReceivedTypeWithoutDefinitionsGetsItsMessageFunctions)
{
    // A WAITTIL that receives a type with neither DEF_MESSAGE nor SEND still
    // calls its three message functions: they are written, empty.
    temp_dir dir;
    c_driver_case c;
    c.script = head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\n"
                      "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\nEND IF\n"
                      "MESSAGE_DATE\nEND CALLBACK\n"
                      "SCENARIO S\nADD_ID (ch, sut_conn)\nWAITTIL (MATCHING (m, ch), WTIME > 5)\nEND SCENARIO\n";
    c.header = sut_header;
    c.source = sut_source;
    const c_driver_result r = build_and_run_c(dir, c);
    ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    EXPECT_TRUE(has_line(r.driver, "static void xvl_T_ref_msg XVL_DP (( xvl_ctx, xvl_msg_ref)) XVL_BP"));
    EXPECT_TRUE(has_line(r.driver, "static XVL_T_INT xvl_T_cmp_msg XVL_DP (( xvl_ctx, xvl_msg_ref,msg_rcv)) XVL_BP"));
    EXPECT_TRUE(has_line(r.driver, "static void xvl_T_dump_msg XVL_DP (( xvl_ctx, xvl_msg_to_dump)) XVL_BP"));
    // Without a definition the reception is refused before any polling.
    EXPECT_EQ(r.run_status, 1) << r.report;
    EXPECT_EQ(report_lines(r.report, "nodefmsg ").size(), 1u) << r.report;
}

TEST(CDriverComm, MessageFunctionsNothingCallsAreLeftOut)
{
    // Declared but neither received nor sent: no message function, which
    // would stand unused.
    temp_dir dir;
    c_driver_case c;
    c.script = head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\n"
                      "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, 2}\nEND SCENARIO\n";
    c.header = sut_header;
    c.source = sut_source;
    const c_driver_result r = build_and_run_c(dir, c);
    ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    EXPECT_EQ(r.driver.find("_ref_msg"), std::string::npos) << r.driver;
    EXPECT_EQ(r.driver.find("_cmp_msg"), std::string::npos);
    EXPECT_EQ(r.driver.find("_dump_msg"), std::string::npos);
    EXPECT_EQ(r.driver.find("xvl_initstates"), std::string::npos);
    EXPECT_EQ(r.run_status, 0) << r.report;
}

TEST(CDriverComm, MessageTypeWithAUnionSelectsThroughTheContext)
{
    // The message's union member is chosen through the context's selector
    // fields; the definition names the member, the received message and
    // the one sent back are compared and dumped through it.
    const std::string header = "union V { int i; float f; };\ntypedef struct T { int a; union V v; } T;\n"
                               "extern int sut_conn;\nextern int sut_sent;\n"
                               "int sut_poll(int id, T *m);\nint sut_emit(int id, T *m);\n";
    const std::string source = "#include \"sut.h\"\nint sut_conn = 4;\nint sut_sent = 0;\n"
                               "int sut_poll(int id, T *m)\n{\n    if (id != 4)\n        return 0;\n"
                               "    m->a = 1;\n    m->v.i = 2;\n    return 1;\n}\n"
                               "int sut_emit(int id, T *m) { sut_sent += id + m->v.i; return 0; }\n";
    const std::string script = head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\n"
                                      "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\n"
                                      "END IF\nMESSAGE_DATE\nEND CALLBACK\n"
                                      "PROCSEND T : pv ON c : id\n@sut_emit(id, &pv);\nEND PROCSEND\n"
                                      "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, {i => 2}}\n"
                                      "WAITTIL (MATCHING (m, ch), WTIME > 5)\nSEND (m, ch)\nVAR sut_sent, EV=6\n"
                                      "END SCENARIO\n";
    temp_dir dir;
    c_driver_case c;
    c.script = script;
    c.header = header;
    c.source = source;
    const c_driver_result r = build_and_run_c(dir, c);
    ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    EXPECT_EQ(r.run_status, 0) << r.report << r.run_errors;
    EXPECT_TRUE(has_line(r.driver, "#define XVL_T (xvl_ctx->xvl_ctxsel_T)")) << r.driver;
    EXPECT_NE(r.driver.find("xvl_ctxsel_T;"), std::string::npos);
    EXPECT_EQ(report_lines(r.report, "endwaittil 0 ").size(), 1u) << r.report;
    EXPECT_EQ(report_lines(r.report, "endsend 0 ").size(), 1u) << r.report;
    EXPECT_EQ(r.report.find(" FAIL "), std::string::npos) << r.report;
}

TEST(CDriverComm, CppOnlyStatementsStopVelkanWithTheirName)
{
    const std::string decls = head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\n";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {decls + "VIRTUAL CALLBACK T : mv ON c : id\nNO_MESSAGE\nEND CALLBACK\nSCENARIO S\nCOMMENT c\nEND SCENARIO\n",
         "VIRTUAL CALLBACK"},
        {decls + "VIRTUAL PROCSEND T : pv ON c : id\nEXIT\nEND PROCSEND\nSCENARIO S\nCOMMENT c\nEND SCENARIO\n",
         "VIRTUAL PROCSEND"},
        {head + "PROC p ()\nEXIT\nEND PROC\nSCENARIO S\nCATCH ... WITH p\nEND SCENARIO\n", "CATCH"},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        c_driver_case c;
        c.script = row.first;
        c.header = sut_header;
        c.run = false;
        const c_driver_result r = build_and_run_c(dir, c);
        EXPECT_EQ(r.compile_status, 5) << row.second << "\n" << r.listing;
        EXPECT_NE(r.listing.find("STMNOTSUP,  [s.pts:"), std::string::npos) << r.listing;
        EXPECT_NE(r.listing.find("Statement " + row.second + " is not supported by this compiler"), std::string::npos)
            << r.listing;
        EXPECT_EQ(r.listing.find("STXNODNWT"), std::string::npos) << r.listing;
        EXPECT_FALSE(file_exists(dir.file("out.c"))) << row.second;
    }
}

// An ADD_ID identifier that is no variable is assigned by the C driver as
// it stands: a call in it is checked as a condition's is, and one with
// arguments its function does not take refuses the statement (no driver);
// the sound forms beside them are built, run and receive on id 4.
TEST(CDriverComm, AddIdIdentifierThatIsNoVariableIsAnalysed)
{
    const std::string header = sut_header + "int sut_id(void);\nint sut_twice(int v);\n";
    const std::string source = sut_source + "int sut_id(void) { return 4; }\nint sut_twice(int v) { return 2 * v; }\n";
    const struct {
        const char *id;
        const char *code; // the error, none when the driver is written
    } rows[] = {
        {"sut_id (1)", "NOMOREARG"},
        {"sut_twice ()", "TOOFEWARG"},
        {"sut_twice (1, 2)", "NOMOREARG"},
        {"sut_id ()", nullptr},
        {"sut_twice (2)", nullptr},
        {"2 + 2", nullptr},
    };
    for (const auto &x : rows) {
        std::string script = comm_script("", "", "WAITTIL (MATCHING (m, ch), WTIME > 5)\n");
        const std::string plain = "ADD_ID (ch, sut_conn)";
        script.replace(script.find(plain), plain.size(), std::string("ADD_ID (ch, ") + x.id + ")");
        temp_dir dir;
        c_driver_case c;
        c.script = script;
        c.header = header;
        c.source = source;
        const c_driver_result r = build_and_run_c(dir, c);
        if (x.code) {
            EXPECT_EQ(r.compile_status, 5) << x.id << r.listing;
            EXPECT_NE(r.listing.find(std::string("-E-") + x.code + ",  [s.pts:16] "), std::string::npos)
                << x.id << r.listing;
            EXPECT_FALSE(file_exists(dir.file("out.c"))) << x.id;
            continue;
        }
        EXPECT_EQ(r.compile_status, 0) << x.id << r.listing;
        ASSERT_EQ(r.gcc_status, 0) << x.id << r.gcc_errors << r.driver;
        EXPECT_EQ(r.run_status, 0) << x.id << r.report;
        EXPECT_EQ(report_lines(r.report, "endwaittil 0 ").size(), 1u) << x.id << r.report;
    }
}
