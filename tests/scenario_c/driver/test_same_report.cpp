// The same scripts through velkan_cpp and through the C driver writer: both
// drivers, each compiled with its run time, write the same report (the date
// and process id of its opening line masked).
#include "c_driver_support.h"

#include <gtest/gtest.h>

namespace {

// The strings below are joined from one another when the program starts, in the order they are
// defined in this file. A string must therefore stay above those that use it: head comes first and
// cases last. The unnamed namespace keeps this head apart from one of the same name elsewhere.
const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

// One script with its system under test. status is the exit status expected of both drivers, 0 or
// 1. The rows give the fields by position, so their order matters.
struct same_case {
    std::string name;
    std::string script;
    std::string header;
    std::string source;
    int status;
};

const std::string calls_header = "int sut_add(int a, int b);\nextern int sut_value;\n"
                                 "typedef struct { int id; int tab[3]; } rec_t;\nextern rec_t sut_rec;\n";
// Starts with the include of sut.h, so strings_source, which is built on it, needs none of its
// own.
const std::string calls_source = "#include \"sut.h\"\nint sut_add(int a, int b) { return a + b; }\n"
                                 "int sut_value = 7;\nrec_t sut_rec = {5, {1, 2, 3}};\n";

const std::string comm_header = "typedef struct T { int a; int b; } T;\nextern int sut_conn;\n"
                                "int sut_poll(int id, T *m);\n";
// Only connection 4 has a message, and sut_conn holds that 4. Each poll of it delivers {1, 2}, the
// value DEF_MESSAGE expects, and returns 1; any other id returns 0, which the callback turns into
// NO_MESSAGE.
const std::string comm_source = "#include \"sut.h\"\nint sut_conn = 4;\n"
                                "int sut_poll(int id, T *m)\n{\n    if (id != 4)\n        return 0;\n"
                                "    m->a = 1;\n    m->b = 2;\n    return 1;\n}\n";
// The scenario is left open after DEF_MESSAGE. A case has to add its own WAITTIL and the END
// SCENARIO, which lets a reception and a time-out share this text and differ only in the source.
const std::string comm_script = head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\n"
                                       "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\n"
                                       "END IF\nMESSAGE_DATE\nEND CALLBACK\n"
                                       "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, 2}\n";

// A procsend that hands the message to the system under test, which adds
// the connection id and the message's first field to sut_sent.
const std::string send_header = comm_header + "extern int sut_sent;\nint sut_emit(int id, T *m);\n";
// Each send adds 4 for the connection and 1 for the message's first field. sut_sent is thus 5
// after one SEND and 10 after two, so a procsend that is skipped or run twice changes the sum.
const std::string send_source =
    comm_source + "int sut_sent = 0;\nint sut_emit(int id, T *m) { sut_sent += id + m->a; return 0; }\n";
// Already contains the wait and one SEND, so sut_sent is 5 where a case goes on. The scenario is
// left open here too, and the case must close it.
const std::string send_script = head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\n"
                                       "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\n"
                                       "END IF\nMESSAGE_DATE\nEND CALLBACK\n"
                                       "PROCSEND T : pv ON c : id\n@sut_emit(id, &pv);\nEND PROCSEND\n"
                                       "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, 2}\n"
                                       "WAITTIL (MATCHING (m, ch), WTIME > 5)\nSEND (m, ch)\n";

// Strings, a library call through string.h, a union in a VAR, timers.
const std::string strings_header = "#include <stdint.h>\n#include <string.h>\n" + calls_header +
                                   "void sut_fill(char *out, const char *in);\nextern char sut_name[16];\n"
                                   "typedef union { int i; char c; } num_u;\n"
                                   "typedef struct { int id; num_u n; } tagged_t;\nextern tagged_t sut_tagged;\n";
// The initializer {9} sets the union's first member, i, which is the member the VAR names with {i
// => 9}.
const std::string strings_source = calls_source +
                                   "void sut_fill(char *out, const char *in) { strcpy(out, in); strcat(out, \"!\"); }\n"
                                   "char sut_name[16] = \"abc\";\ntagged_t sut_tagged = {3, {9}};\n";

// The failing rows matter as much as the passing ones, since a failure has to read the same in
// both reports. In "a wrong expectation" the CALL fails and ends the scenario before its VAR, so
// "a failing VAR" checks that statement alone. In the enumerator case MODE_ON is 5 and MODE_AUTO
// 6; sut_mode takes the second branch, and sut_value, 7, matches no label and falls to OTHERS. In
// "a time-out" the poll returns 0 for any id, so the wait can end only through WTIME.
const std::vector<same_case> cases = {
    {"calls and blocks",
     head + "PROC P(int v)\nCALL sut_add(v, 1) @ 5\nEND PROC\n"
            "INITIALIZATION\nCALL sut_add(1, 2) @ 3\nEND INITIALIZATION\n"
            "TERMINATION\nCALL sut_add(1, 1) @ 2\nEND TERMINATION\n"
            "SCENARIO S LOOP 2\nCALL sut_add(2, 3) @ 5\nCALL sut_add(-4, 1) @ -3 @ z\nVAR sut_value, EV=7\n"
            "VAR sut_rec, EV={5, {1, 2, 3}}\nIF (z == -3) THEN\nCOMMENT then\nEND IF\n"
            "CASE (z) IS\nWHEN 3 =>\nERROR\nWHEN OTHERS =>\nCOMMENT other\nEND CASE\n"
            "CALL P(4)\nPRINT z, z\nSET (\"A\")\n%A COMMENT filtered\nEND SCENARIO\n",
     calls_header, calls_source, 0},
    {"strings, a union and timers",
     head + "TIMER t0\nEXCEPTION\nCALL sut_add(2, 2) @ 4\nEND EXCEPTION\n"
            "SCENARIO S LOOP 3\nCALL sut_fill(sut_name, \"xy\")\nVAR sut_name, EV=\"xy!\"\n"
            "CALL strlen(\"abc\") @ 3\nVAR sut_tagged, EV={3, {i => 9}}\nRESET t0\nPAUSE 2\n"
            "WHILE (z < 3)\n@z = z + 1;\nEND WHILE\nPRINT z, z\nEND SCENARIO\n",
     strings_header, strings_source, 0},
    // Enumerators as WHEN labels, of an enumeration's selector and of an
    // int's: the branch of the value taken in both drivers.
    {"enumerators as CASE labels",
     head + "SCENARIO S\nCASE (sut_mode) IS\nWHEN MODE_OFF =>\nERROR\nWHEN MODE_ON =>\nPRINT on, 5\n"
            "WHEN OTHERS =>\nERROR\nEND CASE\nCASE (sut_value) IS\nWHEN MODE_OFF => WHEN MODE_ON =>\nERROR\n"
            "WHEN MODE_AUTO =>\nERROR\nWHEN OTHERS =>\nCOMMENT other\nEND CASE\nEND SCENARIO\n",
     calls_header + "typedef enum { MODE_OFF, MODE_ON = 5, MODE_AUTO } sut_mode_t;\nextern sut_mode_t sut_mode;\n",
     calls_source + "sut_mode_t sut_mode = MODE_ON;\n", 0},
    {"a wrong string", head + "SCENARIO S\nCALL sut_fill(sut_name, \"xy\")\nVAR sut_name, EV=\"xy\"\nEND SCENARIO\n",
     strings_header, strings_source, 1},
    {"a wrong expectation", head + "SCENARIO S\nCALL sut_add(2, 3) @ 6\nVAR sut_rec, EV={5, {1, 2, 4}}\nEND SCENARIO\n",
     calls_header, calls_source, 1},
    {"a failing VAR", head + "SCENARIO S\nVAR sut_rec, EV={5, {1, 2, 4}}\nEND SCENARIO\n", calls_header,
     calls_source, 1},
    {"a reception", comm_script + "WAITTIL (MATCHING (m, ch), WTIME > 5)\nEND SCENARIO\n", comm_header, comm_source,
     0},
    {"a time-out", comm_script + "WAITTIL (MATCHING (m, ch), WTIME > 5)\nEND SCENARIO\n", comm_header,
     "#include \"sut.h\"\nint sut_conn = 3;\nint sut_poll(int id, T *m) { (void)id; (void)m; return 0; }\n", 1},
    // The received message is sent back: the procsend runs once, on id 4.
    {"a reception and a send", send_script + "VAR sut_sent, EV=5\nSEND (m, ch)\nVAR sut_sent, EV=10\nEND SCENARIO\n",
     send_header, send_source, 0},
    // A multiplexed type: one callback call per channel with every id.
    {"a multiplexed reception",
     head + "COMMTYPE c IS int WITH MULTIPLEXING\nCHANNEL c : ch\nMESSAGE T : m\n"
            "CALLBACK T : mv ON c : id [n]\nIF (n < 1 || sut_poll(id[0], &mv) == 0) THEN\nNO_MESSAGE\nEND IF\n"
            "MESSAGE_DATE\nEND CALLBACK\n"
            "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, 2}\nWAITTIL (MATCHING (m, ch), WTIME > 5)\n"
            "END SCENARIO\n",
     comm_header, comm_source, 0},
    // A union member in the message: both drivers dump it through their selectors.
    {"a union in the message",
     head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE U : m\n"
            "CALLBACK U : mv ON c : id\nIF (sut_poll_u(id, &mv) == 0) THEN\nNO_MESSAGE\nEND IF\n"
            "MESSAGE_DATE\nEND CALLBACK\n"
            "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, {i => 2}}\n"
            "WAITTIL (MATCHING (m, ch), WTIME > 5)\nEND SCENARIO\n",
     comm_header + "union V { int i; float f; };\ntypedef struct U { int a; union V v; } U;\n"
                   "int sut_poll_u(int id, U *m);\n",
     comm_source + "int sut_poll_u(int id, U *m)\n{\n    if (id != 4)\n        return 0;\n"
                   "    m->a = 1;\n    m->v.i = 2;\n    return 1;\n}\n",
     0},
    {"a send, then a wrong expectation", send_script + "VAR sut_sent, EV=6\nEND SCENARIO\n", send_header,
     send_source, 1},
    // A floating range in a message definition: compared and dumped without a base.
    {"a floating range in the message",
     head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE R : m\n"
            "CALLBACK R : mv ON c : id\nIF (sut_poll_r(id, &mv) == 0) THEN\nNO_MESSAGE\nEND IF\n"
            "MESSAGE_DATE\nEND CALLBACK\n"
            "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={temp => [21.0 .. 22.0], id => 9}\n"
            "WAITTIL (MATCHING (m, ch), WTIME > 5)\nEND SCENARIO\n",
     comm_header + "typedef struct R { double temp; int id; } R;\nint sut_poll_r(int id, R *m);\n",
     comm_source + "int sut_poll_r(int id, R *m)\n{\n    if (id != 4)\n        return 0;\n"
                   "    m->temp = 21.5;\n    m->id = 9;\n    return 1;\n}\n",
     0},
};

} // namespace

TEST(CDriverSameReport, BothDriversWriteTheSameReport)
{
    for (const same_case &k : cases) {
        temp_dir c_dir;
        c_driver_case c;
        c.script = k.script;
        c.header = k.header;
        c.source = k.source;
        const c_driver_result rc = build_and_run_c(c_dir, c);
        // A driver that does not build ends the whole test, so the cases after it are not run. The
        // checks on status and report use EXPECT and let the loop go on.
        ASSERT_EQ(rc.gcc_status, 0) << k.name << "\n" << rc.listing << rc.gcc_errors;
        EXPECT_EQ(rc.run_status, k.status) << k.name << "\n" << rc.report;

        temp_dir cpp_dir;
        driver_case cpp;
        cpp.script = k.script;
        cpp.header = k.header;
        cpp.source = k.source;
        // System headers as the C runs read them (in C++ wchar_t is a keyword).
        // One compile per case: TP.h precompiled once for all of them.
        cpp.precompiled = true;
        // The paths and macros describe x86_64 Linux with the headers of gcc 12, and have to
        // follow the machine the tests run on. The first three macros are ones gcc predefines
        // itself and the system headers test.
        cpp.options = {"-INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include",
                       "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8,_WCHAR_T_"};
        const driver_result rcpp = build_and_run(cpp_dir, cpp);
        ASSERT_EQ(rcpp.gxx_status, 0) << k.name << "\n" << rcpp.listing << rcpp.gxx_errors;
        EXPECT_EQ(rcpp.run_status, k.status) << k.name;

        // Two empty reports would compare equal below, so an empty one is ruled out first.
        EXPECT_FALSE(rc.report.empty()) << k.name;
        // Every SEND reached its procsend and went on.
        size_t sends = 0;
        // The leading line break keeps the search to statements that begin a line, so PROCSEND is
        // not counted. The count is 2 for "a reception and a send" and 0 for a script without
        // SEND. It is taken from the text, so a SEND inside a loop would be counted once however
        // often it ran.
        for (size_t at = k.script.find("\nSEND ("); at != std::string::npos; at = k.script.find("\nSEND (", at + 1))
            ++sends;
        // Each report is counted on its own, because two reports that both lack a send would still
        // be equal.
        EXPECT_EQ(report_lines(rc.report, "endsend 0 ").size(), sends) << k.name << "\n" << rc.report;
        EXPECT_EQ(report_lines(rcpp.report, "endsend 0 ").size(), sends) << k.name << "\n" << rcpp.report;
        // The whole text is compared, so a difference in the order of lines fails just as a
        // difference in a value does.
        EXPECT_EQ(mask_report(rc.report), mask_report(rcpp.report)) << k.name;
    }
}
