// A TRIGGER-style script end to end: the implicit callback polls through
// the run time and fills the message with the user's initialiser of the
// kept fctri_c file; DEF_TRIGGER, FD_ADD, a procsend, SEND, a WAITTIL that
// receives and one that times out.
#include "c_driver_support.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";
const std::string sut_header = "typedef struct { int a; int b; } MSG;\nextern int fd;\nextern int sut_sent;\n"
                               "int sut_emit(int id, MSG *m);\n";
const std::string sut_source = "#include \"sut.h\"\nint fd = 4;\nint sut_sent = 0;\n"
                               "int sut_emit(int id, MSG *m) { sut_sent += id + m->a; return 0; }\n";
// The user's initialiser: the event read on connection id carries {1, 2}.
const std::string initialiser = "#include \"ccst.h\"\n#include \"orlim_c.h\"\n\n"
                                "void MSG_Init DP ((current,id)) BP\n   MSG *current SP\n   T_ENTIER id EP\n"
                                " {\n  current->a = id == 4 ? 1 : 0;\n  current->b = 2;\n }\n";

c_driver_result run(const temp_dir &dir, const std::string &expected)
{
    dir.write("fctri_c.c", initialiser);
    c_driver_case c;
    c.script = head + "TRIGGER MSG e1\n"
                      "PROCSEND MSG : pv ON xvl_socket : id\n@sut_emit(id, &pv);\nEND PROCSEND\n"
                      "SCENARIO S\nFD_ADD (fd, MSG)\nDEF_TRIGGER (e1, " + expected + ")\n"
                      "WAITTIL (MATCHING (e1), WTIME > 5)\nSEND (e1, xvl_v1_3_ch_0)\nVAR sut_sent, EV=5\n"
                      "END SCENARIO\n";
    c.header = sut_header;
    c.source = sut_source;
    c.extra_sources = {"fctri_c.c"};
    return build_and_run_c(dir, c);
}

} // namespace

TEST(CDriverTrigger, ImplicitCallbackReceivesAndSendGoesOut)
{
    temp_dir dir;
    const c_driver_result r = run(dir, "1, 2");
    ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    EXPECT_EQ(r.run_status, 0) << r.report << r.run_errors;
    const std::vector<std::string> ends = report_lines(r.report, "endwaittil ");
    ASSERT_EQ(ends.size(), 1u) << r.report;
    EXPECT_EQ(ends[0].rfind("endwaittil 0 ", 0), 0u) << ends[0];
    EXPECT_EQ(report_lines(r.report, "endsend 0 ").size(), 1u) << r.report;
    EXPECT_EQ(r.report.find(" FAIL "), std::string::npos) << r.report;
    // The kept initialiser file is the user's own.
    EXPECT_EQ(read_file(dir.file("fctri_c.c")), initialiser);
}

TEST(CDriverTrigger, EventThatNeverMatchesEndsByTimeOut)
{
    temp_dir dir;
    const c_driver_result r = run(dir, "9, 9");
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    EXPECT_EQ(r.run_status, 1) << r.report;
    const std::vector<std::string> ends = report_lines(r.report, "endwaittil ");
    ASSERT_EQ(ends.size(), 1u) << r.report;
    EXPECT_EQ(ends[0].rfind("endwaittil 1 ", 0), 0u) << ends[0];
    EXPECT_FALSE(report_lines(r.report, "cmp_int_c ").empty());
}

// The smallest TRIGGER script: the implicit callback's channels exist in the
// driver whether or not a PROCSEND names the communication type; the wait
// finds no connection to poll (noaddid). velkan writes the initialiser file
// it does not find (NEWFFCTRI), which the driver is linked with.
TEST(CDriverTrigger, ImplicitCallbackAloneCompilesAndRuns)
{
    temp_dir dir;
    c_driver_case c;
    c.script = head + "TRIGGER MSG e1\nSCENARIO S\nDEF_TRIGGER (e1, 1, 2)\nWAITTIL (MATCHING (e1), WTIME > 5)\n"
                      "END SCENARIO\n";
    c.header = sut_header;
    c.source = sut_source;
    c.extra_sources = {"fctri_c.c"};
    const c_driver_result r = build_and_run_c(dir, c);
    EXPECT_EQ(r.compile_status, 3) << r.listing;
    EXPECT_NE(r.listing.find("-W-NEWFFCTRI"), std::string::npos) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    EXPECT_EQ(r.run_status, 1) << r.report << r.run_errors;
    EXPECT_EQ(report_lines(r.report, "noaddid ").size(), 1u) << r.report;
    EXPECT_EQ(report_lines(r.report, "end").size(), 1u) << r.report;
}

// velkan_cpp refuses TRIGGER: the implicit callback polls through the C run
// time, and this compiler refuses the statements that add and define the
// connections; no driver is written. The message names the TRIGGER line.
TEST(CDriverTrigger, CppCompilerRefusesTrigger)
{
    temp_dir dir;
    driver_case c;
    c.script = head + "TRIGGER MSG e1\nSCENARIO S\nWAITTIL (MATCHING (e1), WTIME > 5)\nEND SCENARIO\n";
    c.header = sut_header;
    const driver_result r = build_and_run(dir, c);
    EXPECT_EQ(r.compile_status, 5) << r.listing;
    EXPECT_NE(r.listing.find("-E-STMNOTSUP,  [s.pts:3] Statement TRIGGER is not supported by this compiler"),
              std::string::npos)
        << r.listing;
    EXPECT_FALSE(file_exists(dir.file("out.cc")));
}

// TRIGGER scripts whose driver never polls the implicit channels: the
// communication type of those channels is kept only when something uses
// it, and its channel table is reset only then. Each driver compiles with
// -Wall -Werror and runs to its end; an FD_ADD alone keeps the table.
TEST(CDriverTrigger, ChannelsNothingPollsCompileAndRun)
{
    struct row {
        const char *what;
        std::string body;       // the script after the head
        int run_status;
        const char *report_line; // a line head the report has
    };
    const std::vector<row> rows = {
        {"two types declared, nothing used", "TRIGGER MSG e1, e2\nTRIGGER EVT v1\nSCENARIO S\nEXIT\nEND SCENARIO\n", 1,
         "end"},
        {"a definition without a wait", "TRIGGER MSG e1\nSCENARIO S\nDEF_TRIGGER (e1, 1, 2)\nEND SCENARIO\n", 0, "end"},
        {"a descriptor added, never polled", "TRIGGER MSG e1\nSCENARIO S\nFD_ADD (fd, MSG)\nVAR fd, EV=4\nEND SCENARIO\n",
         0, "var_int_c "},
        {"a communication type without channels", "COMMTYPE c IS int\nSCENARIO S\nVAR fd, EV=4\nEND SCENARIO\n", 0,
         "var_int_c "},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        temp_dir dir;
        c_driver_case c;
        c.script = head + r.body;
        c.header = sut_header + "typedef struct { int q; } EVT;\n";
        c.source = sut_source;
        if (r.body.rfind("TRIGGER", 0) == 0) {
            dir.write("fctri_c.c", initialiser);
            c.extra_sources = {"fctri_c.c"};
        }
        const c_driver_result got = build_and_run_c(dir, c);
        EXPECT_EQ(got.compile_status, 0) << got.listing;
        EXPECT_EQ(got.gcc_status, 0) << got.gcc_errors << got.driver;
        if (got.gcc_status != 0)
            continue;
        EXPECT_EQ(got.run_status, r.run_status) << got.report << got.run_errors;
        EXPECT_FALSE(report_lines(got.report, r.report_line).empty()) << got.report;
        EXPECT_EQ(got.report.find(" FAIL "), std::string::npos) << got.report;
    }
}

// FD_ADD's descriptor is checked as an ADD_ID's identifier: a name the
// analyser does not know, or a value that is not an int, refuses the
// statement (status 5, no driver); a value that is no variable is stored by
// assignment, and the wait polls it.
TEST(CDriverTrigger, DescriptorOfFdAddIsChecked)
{
    struct row {
        const char *descriptor;
        const char *messages; // the listing's messages, in order
    };
    const std::vector<row> refused = {
        {"nosuch", "-W-IDENTIINC,  [s.pts:5] Unknown ident nosuch\n"
                   "-E-TYPIDCOKO,  [s.pts:5] The connexion identifier nosuch does not match with expected type\n"},
        {"e1", "-E-TYPIDCOKO,  [s.pts:5] The connexion identifier e1 does not match with expected type\n"},
        {"sut_emit", "-E-TYPIDCOKO,  [s.pts:5] The connexion identifier sut_emit does not match with expected type\n"},
    };
    for (const row &r : refused) {
        SCOPED_TRACE(r.descriptor);
        temp_dir dir;
        dir.write("fctri_c.c", initialiser);
        c_driver_case c;
        c.script = head + "TRIGGER MSG e1\nSCENARIO S\nFD_ADD (" + r.descriptor + ", MSG)\nEND SCENARIO\n";
        c.header = sut_header;
        c.source = sut_source;
        const c_driver_result got = build_and_run_c(dir, c);
        EXPECT_EQ(got.compile_status, 5) << got.listing;
        std::string messages;
        for (const std::string &l : lines_of(got.listing))
            if (l.find("-W-") != std::string::npos || l.find("-E-") != std::string::npos)
                messages += l.substr(l.find('-')) + "\n";
        EXPECT_EQ(messages, r.messages);
        EXPECT_FALSE(file_exists(dir.file("out.c")));
    }
    for (const char *constant : {"4", "fd * 1"}) {
        SCOPED_TRACE(constant);
        temp_dir dir;
        dir.write("fctri_c.c", initialiser);
        c_driver_case c;
        c.script = head + "TRIGGER MSG e1\nSCENARIO S\nFD_ADD (" + constant +
                   ", MSG)\nDEF_TRIGGER (e1, 1, 2)\nWAITTIL (MATCHING (e1), WTIME > 5)\nEND SCENARIO\n";
        c.header = sut_header;
        c.source = sut_source;
        c.extra_sources = {"fctri_c.c"};
        const c_driver_result got = build_and_run_c(dir, c);
        EXPECT_EQ(got.compile_status, 0) << got.listing;
        EXPECT_EQ(got.gcc_status, 0) << got.gcc_errors << got.driver;
        if (got.gcc_status != 0)
            continue;
        EXPECT_EQ(got.run_status, 0) << got.report << got.run_errors;
        const std::vector<std::string> ends = report_lines(got.report, "endwaittil ");
        ASSERT_EQ(ends.size(), 1u) << got.report;
        EXPECT_EQ(ends[0].rfind("endwaittil 0 ", 0), 0u) << ends[0];
    }
}

// The message variable, the identifier variable and the bracketed name of a
// callback or procsend head are locals of one driver function: a name given
// twice is refused by both compilers (status 5, no driver), on the implicit
// communication type of a TRIGGER script as on a declared one.
TEST(CDriverTrigger, HandlerHeadNamingOneLocalTwiceIsRefused)
{
    const std::string comm = "COMMTYPE c IS int WITH MULTIPLEXING\nCHANNEL c : ch\nMESSAGE MSG : m\n";
    const std::string callback_body = "MESSAGE_DATE\nNO_MESSAGE\nEND CALLBACK\n";
    const std::string procsend_body = "@sut_emit(1, &pv);\nEND PROCSEND\n";
    struct row {
        std::string script;
        const char *name;  // the name given twice
        bool both;         // velkan_cpp checks it too
    };
    const std::vector<row> rows = {
        {comm + "CALLBACK MSG : pv ON c : pv [n]\n" + callback_body + "SCENARIO S\n"
                "WAITTIL (MATCHING (m, ch), WTIME > 5)\nEND SCENARIO\n",
         "pv", true},
        {comm + "CALLBACK MSG : pv ON c : id [id]\n" + callback_body + "SCENARIO S\n"
                "WAITTIL (MATCHING (m, ch), WTIME > 5)\nEND SCENARIO\n",
         "id", true},
        {comm + "CALLBACK MSG : pv ON c : id [pv]\n" + callback_body + "SCENARIO S\n"
                "WAITTIL (MATCHING (m, ch), WTIME > 5)\nEND SCENARIO\n",
         "pv", true},
        {comm + "PROCSEND MSG : pv ON c : pv\n" + procsend_body + "SCENARIO S\nSEND (m, ch)\nEND SCENARIO\n", "pv",
         true},
        {"TRIGGER MSG e1\n\n\nPROCSEND MSG : pv ON xvl_socket : pv\n" + procsend_body +
             "SCENARIO S\nSEND (e1, xvl_v1_3_ch_0)\nEND SCENARIO\n",
         "pv", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.script);
        const std::string message =
            std::string("-E-HEADNMDUP,  [s.pts:6] Name ") + r.name + " is given twice in the head of a callback or procsend";
        {
            temp_dir dir;
            dir.write("fctri_c.c", initialiser);
            c_driver_case c;
            c.script = head + r.script;
            c.header = sut_header;
            c.source = sut_source;
            const c_driver_result got = build_and_run_c(dir, c);
            EXPECT_EQ(got.compile_status, 5) << got.listing;
            EXPECT_NE(got.listing.find(message), std::string::npos) << got.listing;
            EXPECT_EQ(got.listing.find("-W-"), std::string::npos) << got.listing;
            EXPECT_FALSE(file_exists(dir.file("out.c")));
        }
        if (!r.both)
            continue;
        temp_dir dir;
        driver_case c;
        c.script = head + r.script;
        c.header = sut_header;
        const driver_result got = build_and_run(dir, c);
        EXPECT_EQ(got.compile_status, 5) << got.listing;
        EXPECT_NE(got.listing.find(message), std::string::npos) << got.listing;
        EXPECT_FALSE(file_exists(dir.file("out.cc")));
    }
}

// VAR on a field of a message variable (a TRIGGER event or a MESSAGE
// variable) uses the message variable as VAR on the whole one does: the
// driver names it and the field's bounds (an INIT range), compiles and
// runs; the field's checks pass.
TEST(CDriverTrigger, VarOnAFieldOfAMessageVariable)
{
    const std::string body =
        "SCENARIO S\nVAR %.a, INIT=1\nVAR %.b, INIT=[0..3]\nVAR %.a, EV=1\nVAR %.b, EV=0\nEND SCENARIO\n";
    const auto script = [&](const std::string &declaration, const std::string &variable) {
        std::string text = declaration + body;
        for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at))
            text.replace(at, 1, variable);
        return head + text;
    };
    struct row {
        std::string script;
        bool both; // velkan_cpp compiles it too
    };
    const std::vector<row> rows = {
        {script("TRIGGER MSG e1\n", "e1"), false},
        {script("MESSAGE MSG : m1\n", "m1"), true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.script);
        {
            temp_dir dir;
            dir.write("fctri_c.c", initialiser);
            c_driver_case c;
            c.script = r.script;
            c.header = sut_header;
            c.source = sut_source;
            if (r.script.find("TRIGGER") != std::string::npos)
                c.extra_sources = {"fctri_c.c"};
            const c_driver_result got = build_and_run_c(dir, c);
            EXPECT_EQ(got.compile_status, 0) << got.listing;
            EXPECT_EQ(got.gcc_status, 0) << got.gcc_errors << got.driver;
            EXPECT_EQ(got.run_status, 0) << got.report << got.run_errors;
            EXPECT_EQ(report_lines(got.report, "var_int_c ").size(), 2u) << got.report;
            EXPECT_EQ(got.report.find(" FAIL "), std::string::npos) << got.report;
        }
        if (!r.both)
            continue;
        temp_dir dir;
        driver_case c;
        c.script = r.script;
        c.header = sut_header;
        c.source = sut_source;
        const driver_result got = build_and_run(dir, c);
        EXPECT_EQ(got.compile_status, 0) << got.listing;
        EXPECT_EQ(got.gxx_status, 0) << got.gxx_errors << got.driver;
        EXPECT_EQ(got.run_status, 0) << got.report << got.run_errors;
        EXPECT_EQ(got.report.find(" FAIL "), std::string::npos) << got.report;
    }
}
