// LIST statements through ut_compile: the initialisation lines, the item
// checks inside the TAB mode bracket, the E12 and N records, the refused
// operands; the programs built with the test run time over the standard
// containers of a system under test, and run.
#include "compile_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <regex>
#include <set>

namespace {

// The analyser of the script reads the header too, and the standard
// headers of g++ with it (use_standard_headers).
const char *const sut_header = "#include <deque>\n"
                               "#include <list>\n"
                               "#include <string>\n"
                               "extern std::list<int> L;\n"
                               "extern std::list<std::string> S;\n"
                               "extern std::list<const char *> P;\n"
                               "extern std::deque<unsigned> U;\n"
                               "void run(int extra);\n"
                               "void fill();\n";
// run: a positive value appended to L, a negative one drops L's last item.
// fill: S and P get "a,b", "c" and a long text, P from texts of its own.
const std::string sut_source =
    std::string("#include \"sut.h\"\n"
    "std::list<int> L; std::list<std::string> S; std::list<const char *> P; std::deque<unsigned> U;\n"
    "void run(int extra) { if (extra > 0) L.push_back(extra); else if (extra < 0) L.pop_back(); }\n"
    "static char first[] = \"a,b\", second[] = \"c\";\n"
    "static char third[] = \"") + std::string(90, 'x') + "\";\n"
    "void fill() { S = {first, second, third}; P = {first, second, third}; }\n";

const char *const head = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\n"
                         "FAMILY nominal\n";

ut_case with_sut(const std::string &element, bool build = true)
{
    ut_case c;
    c.script = std::string(head) + "ELEMENT\n" + element + "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"sut.h", sut_header}, {"sut.cpp", sut_source}};
    c.sources = {"sut.cpp"};
    c.build = build;
    use_standard_headers(c);
    return c;
}

// The index of the first program line equal to the text, or -1.
long line_index(const std::string &program, const std::string &line, long from = 0)
{
    const std::vector<std::string> lines = text_lines(program);
    for (size_t k = size_t(from); k < lines.size(); ++k)
        if (lines[k] == line)
            return long(k);
    return -1;
}

std::vector<std::string> records_starting(const std::string &records, char letter)
{
    std::vector<std::string> out;
    for (const std::string &r : record_lines(records))
        if (!r.empty() && r[0] == letter)
            out.push_back(r);
    return out;
}

} // namespace

TEST(CompileList, FillsTheListAndChecksItsItemsInOrder)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, with_sut("LIST L, INIT = {1, 2}, EV = {1, 2}\n#run(0);\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    // An element holding only a LIST is not empty.
    EXPECT_FALSE(has(r.messages, "ELMT_VIDE")) << r.messages;
    const std::string &p = r.program;
    const long clear = line_index(p, "   XVW_LST_CLEAR(L);");
    const long two = line_index(p, "   XVW_LST_INSERT_BEGIN(L, 2);");
    const long one = line_index(p, "   XVW_LST_INSERT_BEGIN(L, 1);");
    const long call = line_index(p, "run(0);");
    ASSERT_GE(clear, 0) << p;
    EXPECT_LT(clear, two) << p;
    EXPECT_LT(two, one) << p;
    EXPECT_LT(one, call) << p;
    // The checks after the call, all inside one TAB mode bracket.
    const long set = line_index(p, "orlim_run.SET_MODE_TAB_CPP(6);");
    const long first = line_index(p, "     XVW_LST_COMPARE(XVW_LST_FRONT(L), (1)),6) ;");
    const long second = line_index(p, "     XVW_LST_COMPARE(XVW_LST_FRONT(L), (2)),6) ;");
    const long extra = line_index(p, "  orlim_run.EDV_LST_ITEM_NOT_EXPECTED_CPP(6);");
    const long unset = line_index(p, "orlim_run.UNSET_MODE_TAB_CPP(6);");
    EXPECT_LT(call, set) << p;
    EXPECT_LT(set, first) << p;
    EXPECT_LT(first, second) << p;
    EXPECT_LT(second, extra) << p;
    EXPECT_LT(extra, unset) << p;
    // One item check, line by line.
    const std::vector<std::string> check = {" if (XVW_LST_EMPTY(L)) {",
                                            "  orlim_run.EDV_LST_ITEM_NOT_FOUND_CPP(\"1\" ,6);",
                                            " }",
                                            " else {",
                                            "   orlim_run.EDV_LST_TEST_ITEM_CPP(\"1\",",
                                            "     XVW_LST_COMPARE(XVW_LST_FRONT(L), (1)),6) ;",
                                            "   XVW_LST_ERASE_BEGIN(L);",
                                            " }"};
    const std::vector<std::string> lines = text_lines(p);
    ASSERT_GE(set, 0);
    ASSERT_LT(size_t(set) + 1 + check.size(), lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + set + 1, lines.begin() + set + 1 + long(check.size())), check);
    const std::vector<std::string> tail = {" if (!XVW_LST_EMPTY(L)) {", "  orlim_run.EDV_LST_ITEM_NOT_EXPECTED_CPP(6);",
                                           " }", "   XVW_LST_CLEAR(L);", "orlim_run.UNSET_MODE_TAB_CPP(6);"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + extra - 1, lines.begin() + extra + 4), tail);
    // The records: the statement's line, then its N record.
    const std::vector<std::string> all = record_lines(r.records);
    const auto n = std::find(all.begin(), all.end(), "N6 L[1..2] RA=FORM=CD32, INIT={1, 2}, VA={1, 2}");
    ASSERT_NE(n, all.end()) << r.records;
    EXPECT_EQ(*(n - 1), "E12 0 8");
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << p;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, "SET_MODE_TAB_CPP 6\nEDV_LST_TEST_ITEM_CPP 6 \"1\" PASS\n"
                             "EDV_LST_TEST_ITEM_CPP 6 \"2\" PASS\nUNSET_MODE_TAB_CPP 6\n"))
        << r.trace;
}

// Each verdict alone decides the run's status: the list after the call
// against the expected items.
TEST(CompileList, MissingExtraAndWrongItemsFailTheRun)
{
    struct row {
        const char *statement;
        const char *call;
        const char *trace;   // the verdict line(s) expected
        bool pass;
    } rows[] = {
        {"LIST L, INIT = {1, 2}, EV = {1, 2, 3}", "#run(3);\n", "EDV_LST_TEST_ITEM_CPP 6 \"3\" PASS", true},
        {"LIST L, INIT = {1, 2}, EV = {1, 2, 3}", "#run(0);\n", "EDV_LST_ITEM_NOT_FOUND_CPP 6 \"3\" FAIL", false},
        {"LIST L, INIT = {1, 2}, EV = {1}", "#run(0);\n", "EDV_LST_ITEM_NOT_EXPECTED_CPP 6 FAIL", false},
        {"LIST L, INIT = {1, 2}, EV = {1}", "#run(-1);\n", "EDV_LST_TEST_ITEM_CPP 6 \"1\" PASS\nUNSET", true},
        {"LIST L, INIT = {1, 2}, EV = {1, 5}", "#run(0);\n", "EDV_LST_TEST_ITEM_CPP 6 \"5\" FAIL", false},
        {"LIST L, INIT = {}, EV = {}", "#run(0);\n", "SET_MODE_TAB_CPP 6\nUNSET_MODE_TAB_CPP 6", true},
        {"LIST L, INIT = {}, EV = {}", "#run(4);\n", "EDV_LST_ITEM_NOT_EXPECTED_CPP 6 FAIL", false},
    };
    for (const row &c : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_sut(std::string(c.statement) + "\n" + c.call));
        EXPECT_EQ(r.status, 0) << c.statement << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << c.statement << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status == 0, c.pass) << c.statement << c.call << r.trace;
        EXPECT_TRUE(has(r.trace, c.trace)) << c.statement << c.call << r.trace;
        EXPECT_EQ(has(r.trace, "FAIL"), !c.pass) << c.statement << c.call << r.trace;
    }
}

TEST(CompileList, QuotedItemsKeepTheirCommasAndLoseTheirQuotesInDescriptions)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, with_sut("LIST S, INIT ==, EV = {\"a,b\", \"c\"}\n#fill();\n", false));
    EXPECT_EQ(r.status, 0) << r.messages;
    // No initialisation: the list is cleared only after its checks.
    EXPECT_FALSE(has(r.program, "XVW_LST_INSERT_BEGIN")) << r.program;
    EXPECT_EQ(count_of(r.program, "XVW_LST_CLEAR(S)"), 1) << r.program;
    EXPECT_GT(line_index(r.program, "   XVW_LST_CLEAR(S);"), line_index(r.program, "orlim_run.SET_MODE_TAB_CPP(6);"));
    EXPECT_TRUE(has_text_line(r.program, "  orlim_run.EDV_LST_ITEM_NOT_FOUND_CPP(\" a,b \" ,6);")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "     XVW_LST_COMPARE(XVW_LST_FRONT(S), (\"a,b\")),6) ;")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "   orlim_run.EDV_LST_TEST_ITEM_CPP(\" c \",")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "     XVW_LST_COMPARE(XVW_LST_FRONT(S), (\"c\")),6) ;")) << r.program;
    EXPECT_EQ(count_of(r.program, "XVW_LST_ERASE_BEGIN(S);"), 2) << r.program;
    EXPECT_EQ(records_starting(r.records, 'N'),
              std::vector<std::string>{"N6 S[1..2] RA=FORM=CD32, INIT= , VA={\"a,b\", \"c\"}"})
        << r.records;
}

// The lists of the standard headers themselves (std::list<std::string>
// read from the real <list> and <string>): an item the list's item type
// cannot take is refused, and so is a list the analyser does not know (its
// root declared nowhere); nothing of the statement is written, the run
// ends with an error, and the program still builds and runs. The valid
// statements beside them run and judge.
TEST(CompileList, StandardListsJudgedAndUnknownListsRefused)
{
    struct row {
        const char *statement;
        const char *message;
    } rows[] = {
        {"LIST S, INIT ==, EV = {\"a,b\", 'c'}", "-E-TYPEINCOM,  [t.ptu:8] "},
        {"LIST S, INIT = {'c'}, EV ==", "-E-TYPEINCOM,  [t.ptu:8] "},
        {"LIST obj.items, INIT = {1}, EV = {1}", "-E-IDENTIINC,  [t.ptu:8] Unknown ident obj\n"},
        {"LIST nosuch, INIT = {1}, EV = {1}", "-E-IDENTIINC,  [t.ptu:8] Unknown ident nosuch\n"},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(c.statement);
        temp_dir dir;
        const ut_result r =
            ut_compile_case(dir, with_sut(std::string(c.statement) + "\nLIST L, INIT = {1}, EV = {2}\n#run(0);\n"));
        EXPECT_EQ(r.status, 5) << r.messages;
        EXPECT_TRUE(has(r.messages, c.message)) << r.messages;
        EXPECT_FALSE(has(r.program, "XVW_LST_FRONT(S)")) << r.program;
        EXPECT_FALSE(has(r.program, "obj.items")) << r.program;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        // The statement kept runs and judges.
        EXPECT_TRUE(has(r.trace, "EDV_LST_TEST_ITEM_CPP 6 \"2\" FAIL")) << r.trace;
    }
    // Items the item type takes (a text, a brace list of characters): the
    // run judges them, the right one passes, the wrong one fails.
    temp_dir dir;
    const ut_result r =
        ut_compile_case(dir, with_sut("LIST S, INIT = {\"a,b\", {'c'}, \"x\"}, EV = {\"a,b\", \"c\", \"y\"}\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_TRUE(has(r.trace, "EDV_LST_TEST_ITEM_CPP 6 \" a,b \" PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_LST_TEST_ITEM_CPP 6 \" c \" PASS")) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_LST_TEST_ITEM_CPP 6 \" y \" FAIL")) << r.trace;
}

// Texts are compared by their characters, also as pointers into the system
// under test; any container of the five operations serves, unsigned items
// against the script's integers; a long item is folded and still compiles.
TEST(CompileList, TextsPointersAndOtherContainersRun)
{
    const std::string long_text = "\"" + std::string(90, 'x') + "\"";
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, with_sut("LIST S, INIT ==, EV = {\"a,b\", \"c\", " + long_text + "}\n"
                                                      "LIST P, INIT = {\"z\"}, EV = {\"a,b\", \"c\", " + long_text +
                                                      "}\nLIST U, INIT = {7, 8}, EV = {7, 8}\n#fill();\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_EQ(count_of(r.trace, "EDV_LST_TEST_ITEM_CPP 6 "), 3) << r.trace;
    EXPECT_EQ(count_of(r.trace, "EDV_LST_TEST_ITEM_CPP 7 "), 3) << r.trace;
    EXPECT_TRUE(has(r.trace, "EDV_LST_TEST_ITEM_CPP 8 \"8\" PASS")) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    // The three statements' records, numbered in turn.
    const std::vector<std::string> n = records_starting(r.records, 'N');
    ASSERT_EQ(n.size(), 3u) << r.records;
    EXPECT_EQ(n[2], "N8 U[1..2] RA=FORM=CD32, INIT={7, 8}, VA={7, 8}");
}

TEST(CompileList, UncheckedListAndKeywordForms)
{
    struct row {
        const char *operand;
        const char *record;
    } rows[] = {
        {"L, INIT = {1}, EV ==", "N6 L[1..0] RA=FORM=CD32, INIT={1}, VA= "},
        {"L, init = {1}, ev = {1}", "N6 L[1..1] RA=FORM=CD32, INIT={1}, VA={1}"},
        {"L, Init={1},Ev={1}", "N6 L[1..1] RA=FORM=CD32, INIT={1}, VA={1}"},
        {"L, INIT = {1}, vA = {1}", "N6 L[1..1] RA=FORM=CD32, INIT={1}, VA={1}"},
        {"L, INIT = {1}, VA = {1}", "N6 L[1..1] RA=FORM=CD32, INIT={1}, VA={1}"},
        {"L,\tINIT\t=\t{1}, EV = {1}", "N6 L[1..1] RA=FORM=CD32, INIT={1}, VA={1}"},
        // Only the first keyword of each kind counts; braces within the
        // values stay; a value need not be braced.
        {"L, INIT = {{1, 2}, {3, 4}}, EV = {1, 2, 3, 4}",
         "N6 L[1..4] RA=FORM=CD32, INIT={{1, 2}, {3, 4}}, VA={1, 2, 3, 4}"},
        {"L, INIT = (1) , 2, EV = 1", "N6 L[1..1] RA=FORM=CD32, INIT={(1) , 2}, VA={1}"},
        {"L, EV = {1, 2}, INIT = {3}", "N6 L[1..2] RA=FORM=CD32, INIT={3}, VA={1, 2}"},
    };
    for (const row &c : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_sut(std::string("LIST ") + c.operand + "\n", false));
        EXPECT_EQ(r.status, 0) << c.operand << r.messages;
        EXPECT_EQ(records_starting(r.records, 'N'), std::vector<std::string>{c.record}) << c.operand;
    }
    // EV ==: the bracket holds nothing.
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, with_sut("LIST L, INIT = {1}, EV ==\n", false));
    const long set = line_index(r.program, "orlim_run.SET_MODE_TAB_CPP(6);");
    ASSERT_GE(set, 0) << r.program;
    EXPECT_EQ(line_index(r.program, "orlim_run.UNSET_MODE_TAB_CPP(6);"), set + 1) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "   XVW_LST_INSERT_BEGIN(L, 1);")) << r.program;
}

// The list's name and items are written as they stand: a name that is no
// expression designating an object, an item that is no expression or names
// what is declared nowhere, leaves the statement out (the analyser's
// warning, or SYNTAXERO for a name that designates nothing). The program
// builds and runs. The analyser need not know the list itself, nor the
// type of a brace-list item.
TEST(CompileList, NamesAndItemsTheAnalyserRefuses)
{
    struct row {
        const char *operand;
        const char *message;
        int status;
    } rows[] = {
        {"L, INIT = init , 2, EV = 1", "-W-IDENTIINC,  [t.ptu:8] Unknown ident init\n", 3},
        {"L, INIT = {1}, EV = {1, nosuch + 1}", "-W-IDENTIINC,  [t.ptu:8] Unknown ident nosuch\n", 3},
        {"L, INIT = {if (1) return;}, EV ==", "-W-EXPERRONE,  [t.ptu:8] Bad expression: if (1) return;\n", 3},
        {"L, INIT = {1 +}, EV = {1}", "-W-EXPERRONE,  [t.ptu:8] Bad expression: 1 +\n", 3},
        {"L, INIT = {{1, nosuch}}, EV = {1}", "-W-IDENTIINC,  [t.ptu:8] Unknown ident nosuch\n", 3},
        {"L, INIT = {{1, {2, nosuch}}}, EV ==", "-W-IDENTIINC,  [t.ptu:8] Unknown ident nosuch\n", 3},
        // No compared item is a brace list, whatever the list's type.
        {"L, INIT = {1}, EV = {{1}}", "-E-LISTEINIT,  [t.ptu:8] Bad init value list {1}\n", 5},
        {"L;L, INIT = {1}, EV = {1}", "-W-EXPERRONE,  [t.ptu:8] Bad expression: L;L\n", 3},
        {"L L, INIT = {1}, EV = {1}", "-W-EXPERRONE,  [t.ptu:8] Bad expression: L L\n", 3},
        {"1, INIT = {1}, EV = {1}", "-E-SYNTAXERO,  [t.ptu:8] identifier expected\n", 5},
        {"L + 1, INIT = {1}, EV = {1}", "-E-SYNTAXERO,  [t.ptu:8] identifier expected\n", 5},
        {"\"L\", INIT = {1}, EV = {1}", "-E-SYNTAXERO,  [t.ptu:8] identifier expected\n", 5},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(c.operand);
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_sut(std::string("LIST ") + c.operand + "\n#run(0);\n"));
        EXPECT_EQ(r.status, c.status) << r.messages;
        EXPECT_TRUE(has(r.messages, c.message)) << r.messages;
        EXPECT_FALSE(has(r.program, "XVW_LST")) << r.program;
        EXPECT_FALSE(has(r.program, "SET_MODE_TAB")) << r.program;
        EXPECT_TRUE(records_starting(r.records, 'N').empty()) << r.records;
        EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.run_errors;
    }
    // Names and items of the forms an object and a value take.
    for (const char *operand : {"(L), INIT = {1}, EV = {1}", "::L, INIT = {1}, EV = {1}",
                                "L, INIT = {-1, (int)2, sizeof(char), 0x3, 'a' - 'a'}, "
                                "EV = {-1, 2, 1, 3, 0}",
                                "S, INIT = {\"a,b\", {'c'}}, EV = {\"a,b\", \"c\"}"}) {
        SCOPED_TRACE(operand);
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_sut(std::string("LIST ") + operand + "\n#run(0);\n"));
        EXPECT_EQ(r.status, 0) << r.messages;
        EXPECT_EQ(records_starting(r.records, 'N').size(), 1u) << r.records;
        EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.run_errors << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    }
}

TEST(CompileList, RefusedOperandsWriteNothing)
{
    struct row {
        const char *operand;
        const char *expected;
    } rows[] = {
        {"L INIT = {1}, EV = {1}", ","},
        {"L, INIT = {\"a}, EV = {1}", "\""},
        {"L, INIT = {'a}, EV = {1}", "'"},
        {"L, INIT = {1, EV = {1}", "}"},
        {"L, INIT = 1}, EV = {1}", "{"},
        {"L, EV = {1}", "INIT"},
        {"L, INITIAL = {1}, EV = {1}", "INIT"},
        {"L, INIT = {1}", "EV"},
        {"L, INIT = {1}, EVA = {1}", "EV"},
        {"L, INIT {1}, EV = {1}", "="},
        {"L, INIT = {1}, EV {1}", "="},
        {", INIT = {1}, EV = {1}", "identifier"},
        {"INIT = {1}, EV = {1}", "identifier"},
        {"L, INIT = , EV = {1}", "expression"},
        {"L, INIT = {1}, EV =", "expression"},
    };
    for (const row &c : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_sut(std::string("LIST ") + c.operand + "\n", false));
        EXPECT_NE(r.status, 0) << c.operand;
        EXPECT_TRUE(has(r.messages, std::string("-E-SYNTAXERO,  [t.ptu:8] ") + c.expected + " expected"))
            << c.operand << r.messages;
        EXPECT_EQ(count_of(r.messages, "-E-"), 1) << c.operand << r.messages;
        EXPECT_FALSE(has(r.program, "XVW_LST")) << c.operand << r.program;
        EXPECT_FALSE(has(r.program, "SET_MODE_TAB")) << c.operand << r.program;
        EXPECT_TRUE(records_starting(r.records, 'N').empty()) << c.operand << r.records;
        // Nothing of the statement: the element is reported empty.
        EXPECT_TRUE(has(r.messages, "ELMT_VIDE")) << c.operand << r.messages;
    }
}

TEST(CompileList, FrenchScriptsExpectVA)
{
    temp_dir dir;
    ut_case c = with_sut("", false);
    c.script = "##include \"sut.h\"\nENTETE demo, 1.0, , nominal\nDEBUT\nSERVICE RUN\nTEST T1\nFAMILLE nominal\n"
               "ELEMENT\nLISTE L, INIT = {1}\nLISTE L, INIT = {1}, Ev = {1}\nFEL\nFTEST\nFSERV\n";
    c.options.push_back("-french");
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "-E-SYNTAXERO,  [t.ptu:8] VA expected")) << r.messages;
    EXPECT_EQ(records_starting(r.records, 'N'), std::vector<std::string>{"N6 L[1..1] RA=FORM=CD32, INIT={1}, VA={1}"})
        << r.records;
}

// Unbalanced brackets and empty items inside a value are reported and the
// statement still generated.
TEST(CompileList, FaultsInsideValuesAreReportedAndGenerationGoesOn)
{
    struct row {
        const char *operand;
        const char *message;       // "" for none
        const char *line;          // a line the statement still writes
        const char *record;
    } rows[] = {
        {"L, INIT = {(1, 2}, EV = {1}", "},],) expected", "   XVW_LST_INSERT_BEGIN(L, (1, 2);",
         "N6 L[1..1] RA=FORM=CD32, INIT={(1, 2}, VA={1}"},
        {"L, INIT = {1}, EV = {1]}", "{,[,( expected", "     XVW_LST_COMPARE(XVW_LST_FRONT(L), (1])),6) ;",
         "N6 L[1..1] RA=FORM=CD32, INIT={1}, VA={1]}"},
        {"L, INIT = {1,,2}, EV = {1}", "", "   XVW_LST_INSERT_BEGIN(L, 2);",
         "N6 L[1..1] RA=FORM=CD32, INIT={1,,2}, VA={1}"},
        {"L, INIT = {1}, EV = {1,,2}", "expression expected", "     XVW_LST_COMPARE(XVW_LST_FRONT(L), (2)),6) ;",
         "N6 L[1..2] RA=FORM=CD32, INIT={1}, VA={1,,2}"},
    };
    for (const row &c : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_sut(std::string("LIST ") + c.operand + "\n", false));
        if (*c.message) {
            EXPECT_TRUE(has(r.messages, std::string("-E-SYNTAXERO,  [t.ptu:8] ") + c.message)) << c.operand
                                                                                                << r.messages;
            EXPECT_EQ(count_of(r.messages, "-E-"), 1) << c.operand << r.messages;
        } else {
            EXPECT_EQ(r.status, 0) << c.operand << r.messages;
        }
        EXPECT_TRUE(has_text_line(r.program, c.line)) << c.operand << r.program;
        EXPECT_EQ(records_starting(r.records, 'N'), std::vector<std::string>{c.record}) << c.operand;
    }
}

TEST(CompileList, OnlyInsideAnElementWhileGenerating)
{
    // Before the element: MOTCLEABS naming ELEMENT, nothing written.
    {
        temp_dir dir;
        ut_case c;
        c.script = std::string(head) + "LIST L, INIT = {1}, EV = {1}\nELEMENT\n#run(0);\nEND ELEMENT\n"
                                       "END TEST\nEND SERVICE\n";
        c.files = {{"sut.h", sut_header}};
        c.build = false;
        use_standard_headers(c);
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_TRUE(has(r.messages, "-W-MOTCLEABS,  [t.ptu:7] Missing keyword ELEMENT")) << r.messages;
        EXPECT_FALSE(has(r.program, "XVW_LST")) << r.program;
        EXPECT_TRUE(records_starting(r.records, 'N').empty()) << r.records;
    }
    // A test left out of the compilation: no message, nothing written.
    {
        temp_dir dir;
        ut_case c = with_sut("LIST L, INIT = {1}, EV = {1}\n", false);
        c.options.insert(c.options.end(), {"-tst-", "T1"});
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_FALSE(has(r.messages, "SYNTAXERO")) << r.messages;
        EXPECT_FALSE(has(r.messages, "MOTCLEABS")) << r.messages;
        EXPECT_FALSE(has(r.program, "XVW_LST")) << r.program;
        EXPECT_TRUE(records_starting(r.records, 'N').empty()) << r.records;
    }
    // Inside an environment the list is not kept: the statement is reported
    // as not compiled.
    {
        temp_dir dir;
        ut_case c;
        c.script = std::string(head) + "ENVIRONMENT E\nLIST L, INIT = {1}, EV = {1}\nEND ENVIRONMENT\n"
                                       "ELEMENT\nUSE E\n#run(0);\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
        c.files = {{"sut.h", sut_header}};
        c.build = false;
        use_standard_headers(c);
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_TRUE(has(r.messages, "-I-INSTNCOMP,  [t.ptu:8]")) << r.messages;
        EXPECT_FALSE(has(r.program, "XVW_LST")) << r.program;
    }
}

// The brace initialisers of the system headers' macros (text nobody here
// wrote) as list values: no message, one N record each, its INIT and VA the
// same text.
TEST(CompileList, SystemHeaderInitialisersAreReadWithoutError)
{
    const std::regex define("^#\\s*define\\s+\\w+\\s+(\\{.*\\})\\s*$");
    std::set<std::string> values;
    std::vector<std::string> folders = {"/usr/include"};
    size_t files = 0;
    for (size_t f = 0; f < folders.size() && files < 5000; ++f) {
        DIR *d = opendir(folders[f].c_str());
        if (!d)
            continue;
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = folders[f] + "/" + name;
            if (e->d_type == DT_DIR) {
                folders.push_back(path);
                continue;
            }
            if (e->d_type != DT_REG || name.size() < 3 || name.compare(name.size() - 2, 2, ".h") != 0)
                continue;
            ++files;
            std::ifstream in(path);
            for (std::string line; std::getline(in, line);) {
                std::smatch m;
                if (line.size() < 400 && line.find("define") != std::string::npos &&
                    line.find('{') != std::string::npos && std::regex_match(line, m, define))
                    values.insert(m[1]);
            }
        }
        closedir(d);
    }
    ASSERT_GE(values.size(), 3u) << "brace initialisers found in /usr/include";
    std::string statements;
    for (const std::string &v : values)
        statements += "LIST L, INIT = " + v + ", EV = " + v + "\n";
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, with_sut(statements, false));
    // An initialiser that is no expression of declared names (a statement,
    // NULL, which no header read here declares) leaves its statement out,
    // with the analyser's warnings on its line; one whose items are brace
    // lists, which no compared item can be, is LISTEINIT on its line; every
    // other is written.
    std::set<std::string> refused;
    bool errors = false, warnings = false;
    for (const std::string &line : text_lines(r.messages))
        if ((has(line, "-W-") || has(line, "-E-")) && !has(line, "ELMT_VIDE") && !has(line, "TEST_VIDE")) {
            const size_t at = line.find("[t.ptu:");
            ASSERT_NE(at, std::string::npos) << line;
            refused.insert(line.substr(at, line.find(']', at) - at));
            if (has(line, "-E-")) {
                EXPECT_TRUE(has(line, "-E-LISTEINIT,")) << line;
                errors = true;
            } else {
                warnings = true;
            }
        }
    EXPECT_EQ(r.status, errors ? 5 : warnings ? 3 : 0) << r.messages;
    const std::vector<std::string> n = records_starting(r.records, 'N');
    ASSERT_EQ(n.size() + refused.size(), values.size()) << r.records << r.messages;
    for (const std::string &record : n) {
        const size_t init = record.find(", INIT=");
        const size_t va = record.find(", VA=");
        ASSERT_NE(init, std::string::npos) << record;
        ASSERT_NE(va, std::string::npos) << record;
        EXPECT_EQ(record.substr(init + 7, va - init - 7), record.substr(va + 5)) << record;
    }
}

namespace {

// A system under test whose lists the analyser sees: under XVL_LINUX (the
// analyser's view) the standard containers are small class templates of
// namespace std, for the compiler the real ones.
const char *const typed_header =
    "#ifdef XVL_LINUX\n"
    "namespace std {\n"
    "template <class T> class list { public: bool empty() const; void clear(); T &front(); };\n"
    "template <class T> class deque { public: bool empty() const; void clear(); T &front(); };\n"
    "class string { public: string(const char *text); };\n"
    "}\n"
    "#else\n"
    "#include <deque>\n"
    "#include <list>\n"
    "#include <string>\n"
    "#endif\n"
    "struct point { int x; int y; };\n"
    "bool operator==(const point &a, const point &b);\n"
    "struct bare { int v; };\n"
    "enum colour { RED, GREEN };\n"
    "enum shade { DARK };\n"
    "typedef std::list<int> int_list;\n"
    "namespace app { extern std::list<int> counts; }\n"
    "extern std::list<int> L;\n"
    "extern int_list T;\n"
    "extern std::list<std::string> S;\n"
    "extern std::list<const char *> P;\n"
    "extern std::list<char *> W;\n"
    "extern std::list<unsigned char> UC;\n"
    "extern std::list<bool> B;\n"
    "extern std::list<double> D;\n"
    "extern std::list<colour> C;\n"
    "extern std::list<point> PT;\n"
    "extern std::list<bare> BR;\n"
    "extern std::deque<unsigned> U;\n"
    "extern std::list<int *> LI;\n"
    "extern std::list<void *> LV;\n"
    "extern int *ip;\n"
    "extern const int *cip;\n"
    "extern void *vp;\n"
    "extern long wide;\n"
    "extern point origin;\n"
    "extern bare plain;\n"
    "extern std::string text;\n";
const char *const typed_source =
    "#include \"sut.h\"\n"
    "namespace app { std::list<int> counts; }\n"
    "std::list<int> L; int_list T; std::list<std::string> S; std::list<const char *> P; std::list<char *> W;\n"
    "std::list<unsigned char> UC; std::list<bool> B; std::list<double> D; std::list<colour> C;\n"
    "std::list<point> PT; std::list<bare> BR; std::deque<unsigned> U; std::list<int *> LI; std::list<void *> LV;\n"
    "static int pointed = 1; int *ip = &pointed; const int *cip = &pointed; void *vp = &pointed;\n"
    "long wide = 3; point origin = {0, 0}; bare plain = {1}; std::string text = \"t\";\n"
    "bool operator==(const point &a, const point &b) { return a.x == b.x && a.y == b.y; }\n";

ut_case with_typed_lists(const std::string &statement, bool build)
{
    ut_case c = with_sut(statement + "\n", build);
    c.files["sut.h"] = typed_header;
    c.files["sut.cpp"] = typed_source;
    return c;
}

} // namespace

// Items judged against the item type the list's type gives (its template's
// first argument, through typedefs and namespaces): an inserted item
// converts to it, a brace list of items initialises them without narrowing,
// a compared item compares with one and is never a brace list. What is
// accepted compiles and runs with the items it inserted; what is refused
// writes nothing of the statement and ends with status 5.
TEST(CompileList, ItemsMeetTheListsItemType)
{
    const char *const accepted[] = {
        "L, INIT = {1, 2}, EV = {1, 2}",
        "L, INIT = {-2147483648, 2147483647, 4294967295}, EV = {-2147483648, 2147483647, -1}",
        "L, INIT = {{1, 2}, {3, 4}}, EV = {1, 2, 3, 4}",
        "L, INIT = {{2147483647, -2147483648}, {{5}, 'a'}}, EV = {2147483647, -2147483648, 5, 97}",
        "L, INIT = {1.5, wide, 'a', GREEN, {RED}}, EV = {1, 3, 97, GREEN, 0}",
        "T, INIT = {1}, EV = {1}",
        "app::counts, INIT = {1}, EV = {1}",
        "S, INIT = {\"a,b\", text}, EV = {\"a,b\", text}",
        "P, INIT = {\"a\", 0}, EV = {\"a\", (const char *)0}",
        "LI, INIT = {ip, 0}, EV = {ip, (int *)0}",
        "LV, INIT = {ip, vp}, EV = {ip, vp}",
        "UC, INIT = {255, -128, {255}, {0}}, EV = {255, 128, 255, 0}",
        "B, INIT = {{0, 1}, true}, EV = {false, true, true}",
        "D, INIT = {{1, 2.5}, wide}, EV = {1, 2.5, 3}",
        "C, INIT = {GREEN, RED}, EV = {1, RED}",
        "PT, INIT = {{0, 0}, origin, {{0, 0}, {0, 0}}}, EV = {origin, origin, origin, origin}",
        "BR, INIT = {plain, {1}}, EV ==",
        "U, INIT = {7, {8}}, EV = {7, 8}",
    };
    for (const char *operand : accepted) {
        SCOPED_TRACE(operand);
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_typed_lists(std::string("LIST ") + operand, true));
        EXPECT_EQ(r.status, 0) << r.messages;
        EXPECT_EQ(records_starting(r.records, 'N').size(), 1u) << r.records;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << r.run_errors << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    }
    const struct {
        const char *operand;
        const char *code;
    } refused[] = {
        {"L, INIT = {1}, EV = {{1, 2}}", "LISTEINIT"},
        {"U, INIT = {1}, EV = {{1}}", "LISTEINIT"},
        {"L, INIT = {{{1, 2}}}, EV ==", "LISTEINIT"},
        {"L, INIT = {-2147483649}, EV ==", "INIOUTRAN"},
        {"L, INIT = {{2147483648}}, EV ==", "INIOUTRAN"},
        {"L, INIT = {{-2147483649}}, EV ==", "INIOUTRAN"},
        {"UC, INIT = {256}, EV ==", "INIOUTRAN"},
        {"UC, INIT = {-129}, EV ==", "INIOUTRAN"},
        {"UC, INIT = {{256}}, EV ==", "INIOUTRAN"},
        {"UC, INIT = {{-1}}, EV ==", "INIOUTRAN"},
        {"B, INIT = {{2}}, EV ==", "INIOUTRAN"},
        {"L, INIT = {{1.5}}, EV ==", "TYPEINCOM"},
        {"L, INIT = {{wide}}, EV ==", "TYPEINCOM"},
        {"L, INIT = {\"a\"}, EV ==", "TYPEINCOM"},
        {"L, INIT ==, EV = {\"a\"}", "TYPEINCOM"},
        {"L, INIT = {origin}, EV ==", "TYPEINCOM"},
        {"T, INIT ==, EV = {\"a\"}", "TYPEINCOM"},
        {"app::counts, INIT = {\"a\"}, EV ==", "TYPEINCOM"},
        {"S, INIT ==, EV = {\"a,b\", 'c'}", "TYPEINCOM"},
        {"S, INIT = {'c'}, EV ==", "TYPEINCOM"},
        {"S, INIT = {1}, EV ==", "TYPEINCOM"},
        {"P, INIT = {1}, EV ==", "TYPEINCOM"},
        {"P, INIT ==, EV = {0}", "TYPEINCOM"},
        {"W, INIT = {\"a\"}, EV ==", "TYPEINCOM"},
        {"P, INIT = {ip}, EV ==", "TYPEINCOM"},
        {"LI, INIT = {cip}, EV ==", "TYPEINCOM"},
        {"LI, INIT = {vp}, EV ==", "TYPEINCOM"},
        {"LI, INIT ==, EV = {\"a\"}", "TYPEINCOM"},
        {"C, INIT = {1}, EV ==", "TYPEINCOM"},
        {"C, INIT ==, EV = {DARK}", "TYPEINCOM"},
        {"PT, INIT = {plain}, EV ==", "TYPEINCOM"},
        {"BR, INIT ==, EV = {plain}", "TYPEINCOM"},
    };
    for (const auto &row : refused) {
        SCOPED_TRACE(row.operand);
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_typed_lists(std::string("LIST ") + row.operand, false));
        EXPECT_EQ(r.status, 5) << r.messages;
        EXPECT_TRUE(has(r.messages, std::string("-E-") + row.code + ",  [t.ptu:8] ")) << r.messages;
        EXPECT_EQ(count_of(r.messages, "-E-"), 1) << r.messages;
        EXPECT_FALSE(has(r.program, "XVW_LST")) << r.program;
        EXPECT_TRUE(records_starting(r.records, 'N').empty()) << r.records;
    }
    // What the analyser refuses on its own (a name declared nowhere inside
    // a brace item, a constant past 32 bits, a brace list in parentheses):
    // its warning, and the statement left out.
    const struct {
        const char *operand;
        const char *message;
    } warned[] = {
        {"L, INIT = {{1, nosuch}}, EV ==", "-W-IDENTIINC,  [t.ptu:8] Unknown ident nosuch\n"},
        {"L, INIT = {4294967296}, EV ==", "-W-ENTOUTRAN,  [t.ptu:8] "},
        {"L, INIT = {({1, 2}), 3}, EV ==", "-W-EXPERRONE,  [t.ptu:8] Bad expression: ({1, 2})\n"},
    };
    for (const auto &row : warned) {
        SCOPED_TRACE(row.operand);
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_typed_lists(std::string("LIST ") + row.operand, true));
        EXPECT_EQ(r.status, 3) << r.messages;
        EXPECT_TRUE(has(r.messages, row.message)) << r.messages;
        EXPECT_FALSE(has(r.program, "XVW_LST")) << r.program;
        EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
    }
}
