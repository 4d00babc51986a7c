// Scripts a new user writes, through ut_compile: whatever the compiler
// accepts with status 0 or 3 gives a program that g++ builds and that runs;
// a value the analyser cannot read, a loop that runs no time, an index out
// of its array or a stub slot beyond the stub's capacity is refused rather
// than written into the program.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

// One element of one test holding the statements, over a header and its
// source.
ut_case element_case(const std::string &statements, const std::string &header, const std::string &source)
{
    ut_case c;
    c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE S\nTEST T\nFAMILY nominal\n"
               "ELEMENT\n" +
               statements + "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"sut.h", header}, {"sut.cpp", "#include \"sut.h\"\n" + source}};
    c.sources = {"sut.cpp"};
    return c;
}

// A run that ends with status 0 or 3 gives a program that builds and runs.
void expect_sound_run(const ut_result &r, const std::string &what)
{
    if (r.status != 0 && r.status != 3)
        return;
    ASSERT_EQ(r.gxx_status, 0) << what << "\n" << r.messages << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << what << "\n" << r.run_errors << r.trace;
}

} // namespace

// Values the analyser cannot read: an operator without its operand, a
// separator left in the value, brace lists for the elements of an int
// array, an operation on a string. The statement is refused (the
// analyser's report is an error), its INIT is not written, and the program
// builds.
TEST(CompileVerdicts, UnreadableValuesWriteNoCheck)
{
    struct row {
        const char *statement;
        const char *header;
        const char *source;
    };
    const row rows[] = {
        {"VAR x, INIT=0, EV=3 +\n", "extern int x;\n", "int x;\n"},
        {"VAR x, INIT=0, EV=3;\n", "extern int x;\n", "int x;\n"},
        {"VAR x, INIT=1 +, EV=2\n", "extern int x;\n", "int x;\n"},
        {"VAR x, INIT=0, VA=4 +/- ,\n", "extern int x;\n", "int x;\n"},
        {"VAR tab[0..1], INIT IN [{1, 2}, {3, 4}], EV==\n", "extern int tab[2];\n", "int tab[2];\n"},
        {"VAR x, INIT=\"hel\" & lo, EV==\n", "extern char x[8];\n", "char x[8];\n"},
    };
    for (const row &w : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, element_case(w.statement, w.header, w.source));
        EXPECT_EQ(r.status, 5) << w.statement << r.messages;
        // The value's own diagnosis, not a kind check of an empty text.
        EXPECT_FALSE(has(r.messages, "TYPEINCOM")) << w.statement << r.messages;
        EXPECT_FALSE(has(r.program, "EDV_")) << w.statement << r.program;
        EXPECT_FALSE(has(r.program, "= ;")) << w.statement << r.program;
        expect_sound_run(r, w.statement);
    }
}

// The values next to those: complete expressions are checked and pass.
TEST(CompileVerdicts, ReadableValuesAreChecked)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, element_case("VAR x, INIT=1 + 2, EV=3 + 0\nVAR y, INIT=0, EV=4, DELTA=1\n#y = 5;\n",
                          "extern int x;\nextern int y;\n", "int x; int y;\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_EQ(count_of(r.trace, " PASS"), 2) << r.trace;
}

// NIL and NONIL are read as the script wrote them, before the run time's
// header makes them addresses: NONIL is no value to assign (POINOINIT, no
// assignment), nor one of an INIT IN list (POINTINIT); NIL assigns the null
// pointer and the checks compare with the words.
TEST(CompileVerdicts, PointerWordsAsWritten)
{
    const char *const header = "extern int *p;\nextern int q;\n";
    const char *const source = "int *p; int q;\n";
    {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, element_case("VAR p, INIT=NONIL, EV=NIL\n", header, source));
        EXPECT_EQ(r.status, 3) << r.messages;
        EXPECT_TRUE(has(r.messages, "-W-POINOINIT,")) << r.messages;
        EXPECT_FALSE(has(r.program, "p = ")) << r.program;
        EXPECT_TRUE(has(r.program, "(void*)(p),0+6,(void*)(NIL));")) << r.program;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.trace;
    }
    {
        temp_dir dir;
        const ut_result r =
            ut_compile_case(dir, element_case("VAR p, INIT=NIL, EV=NONIL\n#p = &q;\n", header, source));
        EXPECT_EQ(r.status, 0) << r.messages;
        EXPECT_TRUE(has(r.program, "p = (int *)NIL;")) << r.program;
        EXPECT_TRUE(has(r.program, "(void*)(p),0+6,(void*)(NONIL));")) << r.program;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.trace;
        EXPECT_TRUE(has(r.trace, " PASS")) << r.trace;
    }
    for (const char *statement : {"VAR p, INIT IN [NIL, NONIL], EV=NIL\n", "VAR p, INIT IN [nonil], EV=NIL\n"}) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, element_case(statement, header, source));
        EXPECT_TRUE(has(r.messages, "-E-POINTINIT,")) << statement << r.messages;
        EXPECT_NE(r.status, 0) << statement;
    }
    {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, element_case("VAR p, INIT IN [NIL, NIL], EV=NIL\n", header, source));
        EXPECT_EQ(r.status, 0) << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.trace;
        EXPECT_EQ(count_of(r.trace, " PASS"), 2) << r.trace;
    }
}

// A string value for a character pointer is assigned to the pointer (a null
// pointer is never written through); a char array still gets the copy.
TEST(CompileVerdicts, StringValueOfACharacterPointer)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, element_case("VAR ccp, INIT = \"abc\", EV = \"abc\"\nVAR cp, INIT = \"de\", EV = \"de\"\n"
                          "VAR ca, INIT = \"fg\", EV = \"fg\"\n",
                          "extern const char *ccp;\nextern char *cp;\nextern char ca[4];\n",
                          "const char *ccp; char *cp; char ca[4];\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    EXPECT_TRUE(has(r.program, "ccp = (char *)(\"abc\");")) << r.program;
    EXPECT_TRUE(has(r.program, "cp = (char *)(\"de\");")) << r.program;
    EXPECT_TRUE(has(r.program, "orlim_run.INI_STR_CPP((char *)(ca)")) << r.program;
    EXPECT_FALSE(has(r.program, "INI_STR_CPP((char *)(ccp)")) << r.program;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.run_errors << r.trace;
    EXPECT_EQ(count_of(r.trace, " PASS"), 3) << r.trace;
}

// Constant bounds of an array statement against the declared int tab[10]:
// the bounds 0 and 9 on both sides are written, one past either side is
// refused and no access beyond the array is written.
TEST(CompileVerdicts, ArrayBoundsWithinTheDeclaredArray)
{
    struct row {
        const char *statement;
        bool refused;
    };
    const row rows[] = {
        {"ARRAY tab[0..9], INIT=0, EV=0\n", false}, {"VAR tab[9..0], INIT=0, EV=0\n", false},
        {"VAR tab[9], INIT=0, EV=0\n", false},      {"ARRAY tab[1..10], INIT=0, EV=0\n", true},
        {"VAR tab[-1..0], INIT=0, EV=0\n", true},   {"VAR tab[10..9], INIT=0, EV=0\n", true},
        {"VAR tab[10], INIT=0, EV=0\n", true},
    };
    for (const row &w : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, element_case(w.statement, "extern int tab[10];\n", "int tab[10];\n"));
        EXPECT_EQ(has(r.messages, "-E-INDICEINC,"), w.refused) << w.statement << r.messages;
        EXPECT_EQ(r.status == 0, !w.refused) << w.statement << r.messages;
        if (w.refused) {
            EXPECT_FALSE(has(r.program, "tab[I1]")) << w.statement << r.program;
            EXPECT_FALSE(has(r.program, "tab[10]")) << w.statement << r.program;
        }
        expect_sound_run(r, w.statement);
    }
}

// INIT FROM with constant bounds and step whose loop runs no time is
// refused (INCREMENT), as for the languages that are not analysed; the
// loops at the edge run and pass.
TEST(CompileVerdicts, ValueLoopsThatRunNoTime)
{
    struct row {
        const char *statement;
        bool refused;
    };
    const row rows[] = {
        {"VAR x, INIT FROM 5 TO 1 STEP 1, EV = x\n", true},   {"VAR x, INIT FROM 1 TO 5 STEP -1, EV = x\n", true},
        {"VAR x, INIT FROM 1 TO 1 STEP 0, EV = x\n", true},   {"VAR x, INIT FROM 1.0 TO 0.5 STEP 0.1, EV = x\n", true},
        {"VAR x, INIT FROM 5 TO 1 STEP -1, EV = x\n", false}, {"VAR x, INIT FROM 1 TO 1 STEP 1, EV = x\n", false},
        {"VAR x, INIT FROM 1 TO 5 STEP 2, EV = x\n", false},
    };
    for (const row &w : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, element_case(w.statement, "extern int x;\n", "int x;\n"));
        EXPECT_EQ(has(r.messages, "-E-INCREMENT,"), w.refused) << w.statement << r.messages;
        EXPECT_EQ(r.status == 0, !w.refused) << w.statement << r.messages;
        if (!w.refused) {
            ASSERT_EQ(r.gxx_status, 0) << w.statement << r.gxx_errors;
            EXPECT_EQ(r.run_status, 0) << w.statement << r.trace;
            EXPECT_TRUE(has(r.trace, " PASS")) << w.statement << r.trace;
        }
    }
}

// The no-check words are taken out of the stub's signature with the mode
// words, in both cases and next to a mode word; the program builds and the
// stub's call is checked and passes.
TEST(CompileVerdicts, NoCheckWordsLeaveTheStubSignature)
{
    for (const char *declaration : {"#int g(int _nocheck c);\n", "#int g(int _NOCHECK c);\n",
                                    "#int g(int _in _nocheck c);\n", "#int g(int _nocheck _in c);\n"}) {
        temp_dir dir;
        ut_case c = element_case("STUB S.g (1) 5\n#if (g(1) != 5) return;\n", "int g(int c);\n", "");
        c.script.insert(c.script.find("SERVICE S"), std::string("DEFINE STUB S\n") + declaration + "END DEFINE\n");
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << declaration << r.messages;
        EXPECT_TRUE(has(r.program, "int g(int c)")) << declaration << r.program;
        EXPECT_FALSE(has(r.program, "nocheck")) << declaration;
        EXPECT_FALSE(has(r.program, "NOCHECK")) << declaration;
        ASSERT_EQ(r.gxx_status, 0) << declaration << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << declaration << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << declaration << r.trace;
    }
}

// A stub defined inside a service is refused by the C++ build, whose
// program would define its functions inside the service's own function;
// the same block before the service builds, and its call is checked.
TEST(CompileVerdicts, StubDefinedInsideAServiceIsRefused)
{
    const std::string block = "DEFINE STUB S\n#int g(int _in c);\nEND DEFINE\n";
    for (const bool inside : {false, true}) {
        temp_dir dir;
        ut_case c = element_case("STUB S.g (1) 5\n#if (g(1) != 5) return;\n", "int g(int c);\n", "");
        const size_t service = c.script.find("SERVICE S");
        c.script.insert(inside ? c.script.find('\n', service) + 1 : service, block);
        const ut_result r = ut_compile_case(dir, c);
        if (inside) {
            EXPECT_EQ(r.status, 5) << r.messages;
            EXPECT_TRUE(has(r.messages, "-E-MUETSERVI,")) << r.messages;
            EXPECT_FALSE(has(r.program, "int g(int c)")) << r.program;
        } else {
            EXPECT_EQ(r.status, 0) << r.messages;
            ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
            EXPECT_EQ(r.run_status, 0) << r.trace;
        }
    }
}

// STUB groups beyond the stub's capacity of 2: the third call is counted
// (NBAPPMUET), its values are not written beyond the arrays of two slots;
// the capacity's own groups are.
TEST(CompileVerdicts, StubGroupsBeyondTheCapacity)
{
    for (const bool beyond : {false, true}) {
        temp_dir dir;
        ut_case c = element_case(beyond ? "STUB S.f (1) 5, (2) 6, (3) 7\n#f(1); f(2); f(3);\n"
                                        : "STUB S.f (1) 5, (2) 6\n#if (f(1) != 5 || f(2) != 6) return;\n",
                                 "int f(int a);\n", "");
        c.script.insert(c.script.find("SERVICE S"), "DEFINE STUB S 2\n#int f(int _in a);\nEND DEFINE\n");
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, beyond ? 3 : 0) << r.messages;
        EXPECT_EQ(has(r.messages, "-W-NBAPPMUET,"), beyond) << r.messages;
        EXPECT_TRUE(has(r.program, "_S_f_ret[1] = 6;")) << r.program;
        // Only the declarations name the dimension 2.
        EXPECT_EQ(count_of(r.program, "_S_f_ret[2]"), 1) << r.program;
        EXPECT_EQ(count_of(r.program, "_S_f_a_in[2]"), 1) << r.program;
        EXPECT_TRUE(has(r.program, "int _S_f_ret[2];")) << r.program;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_TRUE(has(r.trace, beyond ? "[3,3] PASS" : "[2,2] PASS")) << r.trace;
        if (!beyond) {
            EXPECT_EQ(r.run_status, 0) << r.trace;
            EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
        }
    }
}

// A brace list of a whole array follows the range's direction from its
// first index, in the check of the array and where an environment's list
// is cut to the elements a test leaves it: both elements see dn[3] = 30 and
// dn[1] = 10, and every check of the environment's values passes.
TEST(CompileVerdicts, DownwardRangesTakeTheirListFromTheFirstIndex)
{
    temp_dir dir;
    ut_case c = element_case("VAR x, INIT=1, EV=0\n#x = (dn[3] == 30 && dn[2] == 20 && dn[1] == 10) ? 0 : 2;\n"
                             "END ELEMENT\nELEMENT\nVAR dn[2], INIT=0, EV=0\nVAR y, INIT=1, EV=0\n"
                             "#y = (dn[3] == 30 && dn[1] == 10) ? 0 : 2;\n"
                             "VAR t[2..0], INIT==, EV = {9, 8, 7}\nVAR u[4..0], INIT==, EV = {9, 8, others => 1}\n",
                             "extern int dn[4];\nextern int x;\nextern int y;\nextern int t[3];\nextern int u[5];\n",
                             "int dn[4]; int x; int y; int t[3] = {7, 8, 9}; int u[5] = {1, 1, 1, 8, 9};\n");
    c.script.insert(c.script.find("SERVICE S"),
                    "ENVIRONMENT E\nVAR dn[3..1], INIT = {30, 20, 10}, EV = INIT\nEND ENVIRONMENT\nUSE E\n");
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 0) << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    // x, three elements of dn; dn[2], y, dn[1] and dn[3], t and u.
    EXPECT_EQ(count_of(r.trace, " PASS"), 4 + 4 + 3 + 5) << r.trace;
}

// The V records of a brace list for a whole array carry each element's own
// value, in both directions, through designators and "others", and over
// two dimensions: the records grow with the elements, not with elements
// times the list.
TEST(CompileVerdicts, ElementRecordsOfAWholeArrayList)
{
    temp_dir dir;
    std::string grid = "{";
    for (int i = 0; i < 12; ++i) {
        grid += i ? ",{" : "{";
        for (int j = 0; j < 12; ++j)
            grid += (j ? "," : "") + std::to_string(i * 12 + j);
        grid += "}";
    }
    grid += "}";
    const ut_result r = ut_compile_case(
        dir, element_case("VAR g[0..1][0..2], INIT==, EV = {{1,2,3},{4,5,6}}\nVAR t[2..0], INIT==, EV = {9,8,7}\n"
                          "VAR u[0..4], INIT==, EV = {1 => 7, others => 0}\nVAR w[0..3], INIT==, EV = {5, 6, others => 6}\n"
                          "VAR big[0..11][0..11], INIT==, EV = " + grid + "\n",
                          "extern int g[2][3];\nextern int t[3];\nextern int u[5];\nextern int w[4];\n"
                          "extern int big[12][12];\n",
                          "int g[2][3] = {{1, 2, 3}, {4, 5, 6}}; int t[3] = {7, 8, 9}; int u[5] = {0, 7};\n"
                          "int w[4] = {5, 6, 6, 6};\n"
                          "int big[12][12] = {" + grid.substr(1, grid.size() - 2) + "};\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    std::vector<std::string> values;
    size_t big_size = 0;
    for (const std::string &l : record_lines(r.records)) {
        if (l.rfind("V", 0) != 0)
            continue;
        const std::string what = l.substr(l.find(' ') + 1);
        if (what.rfind("big[", 0) == 0)
            big_size += l.size();
        else
            values.push_back(what.substr(0, what.find(' ')) + what.substr(what.find(" VA=") + 3));
    }
    const std::vector<std::string> expected = {
        "g[0][0]=1,", "g[0][1]=2,", "g[0][2]=3,", "g[1][0]=4,", "g[1][1]=5,", "g[1][2]=6,",
        "t[2]=9,",    "t[1]=8,",    "t[0]=7,",    "u[0]=0,",    "u[1]=7,",    "u[2]=0,",
        "u[3]=0,",    "u[4]=0,",    "w[0]=5,",    "w[1]=6,",    "w[2]=6,",    "w[3]=6,"};
    EXPECT_EQ(values, expected) << r.records;
    EXPECT_TRUE(has_text_line(r.records, "V" + std::to_string(6 + 18 + 12 * 5 + 7) + " big[5][7] RA=FORM=CD32,INIT=? , VA=67,"))
        << r.records;
    // 144 records of one value each.
    EXPECT_LT(big_size, size_t(144 * 60)) << r.records;
}

// A list the selection cannot read (too many values for the analyser):
// the statement writes no check with an empty value and no record of the
// list per element; the list is quoted once.
TEST(CompileVerdicts, UnreadableWholeArrayListWritesNoCheck)
{
    temp_dir dir;
    std::string list = "{";
    for (int i = 0; i < 400; ++i)
        list += (i ? "," : "") + std::to_string(i);
    list += "}";
    ut_case c = element_case("VAR t[0..399], INIT==, EV = " + list + "\n", "extern int t[400];\n", "int t[400];\n");
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_NE(r.status, 0) << r.messages.substr(0, 2000);
    EXPECT_EQ(count_of(r.messages, "-E-NBVALINCO,"), 1) << r.messages.substr(0, 2000);
    EXPECT_FALSE(has(r.program, "(int)\n)")) << r.program;
    EXPECT_FALSE(has(r.program, "EDV_")) << r.program;
    for (const std::string &l : record_lines(r.records))
        EXPECT_NE(l.rfind("V", 0), 0u) << l.substr(0, 200);
    EXPECT_LT(r.records.size(), list.size()) << r.records.substr(0, 2000);
}

// Pascal element lists with one value that cannot be read: the other
// elements keep their checks and get their V records, the failed element
// leaves its number unused, and the next statement's checks and records
// take the numbers after them: no number is given twice.
TEST(CompileVerdicts, FailedElementLeavesOneNumberUnused)
{
    temp_dir dir;
    ut_case c;
    c.script = "HEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\nELEMENT\n"
               "VAR TAB[0..2], integer, INIT==, EV = [1, 1 +, 3]\n"
               "VAR TAB[0..2], integer, INIT==, EV = [1, 2, 3]\n"
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.options = {"-lang", "1"};
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 5) << r.messages;
    // The value's syntax error is said once, by its check.
    EXPECT_EQ(count_of(r.messages, "-E-SYNTAXERO,"), 1) << r.messages;
    std::vector<std::string> numbers;
    for (const std::string &l : record_lines(r.records))
        if (l.rfind("V", 0) == 0)
            numbers.push_back(l.substr(0, l.find(' ')) + " " + l.substr(l.find(' ') + 1, 6));
    EXPECT_EQ(numbers, (std::vector<std::string>{"V6 TAB[0]", "V8 TAB[2]", "V9 TAB[0]", "V10 TAB[1]", "V11 TAB[2]"}))
        << r.records;
    for (const char *check : {"(TAB[0]),0+6,", "(TAB[2]),0+8,", "(TAB[0]),0+9,", "(TAB[1]),0+10,", "(TAB[2]),0+11,"})
        EXPECT_EQ(count_of(r.program, check), 1) << check << "\n" << r.program;
    EXPECT_FALSE(has(r.program, "0+7,")) << r.program;
}

// An element list shorter than its dimension (ELEMLISTE): the elements
// before it keep their checks and records, the element it misses and
// those after keep their numbers unused, said once; the next statement's
// checks follow (one short by one, one by two elements).
TEST(CompileVerdicts, ShortElementListLeavesItsNumbersUnused)
{
    const struct {
        const char *ev;
        std::vector<std::string> records;
    } rows[] = {
        {"[1, 2]", {"V6 TAB[1]", "V7 TAB[2]", "V9 TAB[1]", "V10 TAB[2]", "V11 TAB[3]"}},
        {"[1]", {"V6 TAB[1]", "V9 TAB[1]", "V10 TAB[2]", "V11 TAB[3]"}},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        ut_case c;
        c.script = std::string("HEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\nTEST T1\nFAMILY nominal\nELEMENT\n"
                               "VAR TAB[1..3], integer, INIT==, EV = ") +
                   row.ev + "\nVAR TAB[1..3], integer, INIT==, EV = [1, 2, 3]\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
        c.options = {"-lang", "1"};
        c.build = false;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 5) << r.messages;
        EXPECT_EQ(count_of(r.messages, "-E-ELEMLISTE,  [t.ptu:7]"), 1) << r.messages;
        std::vector<std::string> numbers;
        for (const std::string &l : record_lines(r.records))
            if (l.rfind("V", 0) == 0)
                numbers.push_back(l.substr(0, l.find(' ')) + " " + l.substr(l.find(' ') + 1, 6));
        EXPECT_EQ(numbers, row.records) << r.records;
        for (const char *check : {"(TAB[1]),0+9,", "(TAB[2]),0+10,", "(TAB[3]),0+11,"})
            EXPECT_EQ(count_of(r.program, check), 1) << check << "\n" << r.program;
        EXPECT_FALSE(has(r.program, "0+8,")) << r.program;
    }
}

// A stub's capacity written as a macro of the header is a constant
// expression of the program like a number: the environment sets up every
// slot the STUB statement leaves, and the program is the one of the
// capacity written as a number.
TEST(CompileVerdicts, StubCapacityOfAMacro)
{
    std::string traces[2];
    for (const bool macro : {true, false}) {
        temp_dir dir;
        ut_case c = element_case("STUB S.f (1) 5\n#if (f(1) != 5) return;\n", "#define CAP 3\nint f(int a);\n", "");
        c.script.insert(c.script.find("SERVICE S"),
                        std::string("DEFINE STUB S ") + (macro ? "CAP" : "3") + "\n#int f(int _in a);\nEND DEFINE\n");
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << macro << r.messages;
        EXPECT_FALSE(has(r.messages, "ARRINDENV")) << r.messages;
        EXPECT_TRUE(has_text_line(r.program, "_S_f_a_in[I1] = 0;")) << r.program;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
        traces[macro] = r.trace;
    }
    EXPECT_EQ(traces[0], traces[1]);
}

// A stub of a structure parameter and of a structure return value: the
// environment gives every slot the structure's default ({ others => { x =>
// 0, y => 0 } } for the array of slots), without a message, and the slots
// a STUB statement sets are checked and pass.
TEST(CompileVerdicts, StructureSlotsOfAStub)
{
    for (const bool called : {false, true}) {
        temp_dir dir;
        ut_case c = element_case(called ? "STUB S.sp ({1, 2}) 5\n#struct P q = {1, 2};\n#if (sp(&q) != 5) return;\n" : "",
                                 "struct P { int x; int y; };\nint sp(struct P *p);\nstruct P mk(int a);\n", "");
        c.script.insert(c.script.find("SERVICE S"),
                        "DEFINE STUB S\n#int sp(struct P _in p);\n#struct P mk(int _in a);\nEND DEFINE\n");
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << called << r.messages;
        EXPECT_FALSE(has(r.messages, "OMIVALTAB")) << r.messages;
        EXPECT_FALSE(has(r.messages, "TABEXPINC")) << r.messages;
        for (const char *line : {"_S_sp_p_in[I1].x = 0;", "_S_sp_p_in[I1].y = 0;", "_S_mk_ret[I1].x = 0;"})
            EXPECT_TRUE(has_text_line(r.program, line)) << line << "\n" << r.program;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
        if (called) {
            EXPECT_TRUE(has(r.trace, " 5 [5,5] PASS")) << r.trace;
        }
    }
}
