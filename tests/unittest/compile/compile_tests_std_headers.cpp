// A system under test whose header includes the C++ standard headers of
// g++, read by the analyser as a user would give them: every declaration
// after them is known and every check on it runs and judges; a declaration
// of the user's own header that the analyser cannot read ends the run with
// an error naming it. The programs are built with the test run time and
// run.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

const char *const head = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE S\nTEST T\n"
                         "FAMILY nominal\nELEMENT\n";
const char *const tail = "END ELEMENT\nEND TEST\nEND SERVICE\n";

const char *const sut_header = "#include <list>\n#include <vector>\n#include <string>\n#include <cmath>\n"
                               "extern int counter;\n"
                               "enum class Mode : unsigned char { Off, On };\n"
                               "extern Mode m;\n"
                               "struct netif { int mtu; };\n"
                               "int netif_mtu(struct netif *netif);\n"
                               "extern struct netif nif;\n"
                               "extern std::list<std::string> names;\n"
                               "void set_all();\n";
const char *const sut_source = "#include \"sut.h\"\n"
                               "int counter; Mode m = Mode::Off; struct netif nif = {0}; std::list<std::string> names;\n"
                               "int netif_mtu(struct netif *netif) { return netif->mtu; }\n"
                               "void set_all() { counter = 5; m = Mode::On; nif.mtu = 1500; names.push_back(\"a\"); }\n";

ut_case with_sut(const std::string &element, const std::string &header = sut_header)
{
    ut_case c;
    c.script = std::string(head) + element + tail;
    c.files = {{"sut.h", header}, {"sut.cpp", sut_source}};
    c.sources = {"sut.cpp"};
    use_standard_headers(c);
    return c;
}

} // namespace

// The right values pass and the wrong ones fail: plain variables, a scoped
// enumeration by its qualified constants, a value computed through a
// function whose parameter is named like its structure tag, a standard
// list.
TEST(CompileStdHeaders, DeclarationsAfterTheStandardHeadersAreChecked)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, with_sut("VAR counter, INIT=0, EV=5\nVAR m, INIT=Mode::Off, EV=Mode::On\nVAR nif.mtu, INIT=0, EV=1500\n"
                      "LIST names, INIT ==, EV = {\"a\"}\n#set_all();\n#counter = netif_mtu(&nif) / 300;\n"
                      "END ELEMENT\nELEMENT\n"
                      "VAR counter, INIT=0, EV=6\nVAR m, INIT=Mode::Off, EV=Mode::Off\n#set_all();\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 6 5 [5,5] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 7 1 [1,1] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 8 1500 [1500,1500] PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_LST_TEST_ITEM_CPP 9 \" a \" PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 11 5 [6,6] FAIL")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 12 1 [0,0] FAIL")) << r.trace;
}

// A scoped enumeration's constant is named through its enumeration only: a
// plain name is none the analyser knows.
TEST(CompileStdHeaders, ScopedConstantsNeedTheirEnumeration)
{
    temp_dir dir;
    ut_case c = with_sut("VAR m, INIT=Mode::Off, EV=On\n#set_all();\n");
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_NE(r.status, 0) << r.messages;
    EXPECT_TRUE(has(r.messages, "IDENTIINC,  [t.ptu:8] Unknown ident On")) << r.messages;
}

// A declaration of the user's own header the analyser cannot read (a
// trailing return type, which g++ takes) is an error naming it (file, line
// and text), and the declarations after it are still read; one in a header
// of the system is not the user's to mend, and is skipped without a
// message.
TEST(CompileStdHeaders, UnreadOwnDeclarationsEndTheRunWithAnError)
{
    const char *const unread = "auto broken(int a) -> int;\nextern int after;\n";
    {
        temp_dir dir;
        ut_case c = with_sut("VAR counter, INIT=0, EV=5\nVAR after, INIT=0, EV=0\n#set_all();\n",
                             std::string(sut_header) + unread);
        c.build = false;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 5) << r.messages;
        EXPECT_TRUE(has(r.messages, "-E-DCLUNREAD,  [sut.h:13] Declaration of the system under test not read, "
                                    "skipped: auto broken(int a) ->"))
            << r.messages;
        EXPECT_EQ(count_of(r.messages, "-E-"), 1u) << r.messages;
        EXPECT_EQ(r.messages.find("-W-"), std::string::npos) << r.messages;
    }
    // The same declaration in a header the user's header includes with
    // angle brackets (a system header): no message, the declarations after
    // it known and checked.
    {
        temp_dir dir;
        ut_case c = with_sut("VAR counter, INIT=0, EV=5\nVAR after, INIT=0, EV=0\n#set_all();\n",
                             "#include <sys_part.h>\n" + std::string(sut_header));
        c.files["sys_part.h"] = unread;
        c.files["sut.cpp"] = std::string(sut_source) + "int after;\n";
        c.options.insert(c.options.end(), {"-I", "."});
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << r.messages;
        EXPECT_EQ(r.messages.find("-E-"), std::string::npos) << r.messages;
        EXPECT_EQ(r.messages.find("-W-"), std::string::npos) << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 6 5 [5,5] PASS")) << r.trace;
        EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP 7 0 [0,0] PASS")) << r.trace;
    }
}

// A declaration with a parenthesised initialiser whose argument is a
// qualified name or a named cast declares an object, as g++ reads it: the
// analyser reads on, and checks on those objects run and judge.
TEST(CompileStdHeaders, DirectInitialisationsWithQualifiedArguments)
{
    const std::string header = std::string(sut_header) +
                               "enum class QPolicy { Reject, Overwrite };\n"
                               "struct BoundedQueue { explicit BoundedQueue(QPolicy p) : "
                               "overwrite(p == QPolicy::Overwrite ? 1 : 0) {} int overwrite; };\n"
                               "static BoundedQueue q1(QPolicy::Overwrite);\n"
                               "static BoundedQueue q2(static_cast<QPolicy>(0));\n"
                               "static const QPolicy p1(QPolicy::Reject);\n";
    temp_dir dir;
    ut_case c = with_sut("VAR q1.overwrite, INIT ==, EV = 1\nVAR q2.overwrite, INIT ==, EV = 0\n"
                         "VAR counter, INIT = 0, EV = 1\n#counter = p1 == QPolicy::Reject ? 1 : 0;\n",
                         header);
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 0) << r.messages;
    EXPECT_FALSE(has(r.messages, "SYNTAXERR")) << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    EXPECT_EQ(count_of(r.trace, " PASS"), 3u) << r.trace;
}
