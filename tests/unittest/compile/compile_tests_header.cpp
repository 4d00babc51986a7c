// Whole scripts through ut_compile: expected exceptions run with the test
// run time, texts of the script that reach the program's literals and
// comments, and the header statements' records.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

// Compiles small scripts through ut_compile_case and checks what comes out: messages, records, the
// text of the program and its tables and, where the case is built, the g++ status, exit status and
// trace. Each case works in its own temp_dir, so files left by one cannot satisfy the checks of
// another. Tests that need functions to call build their script with with_sut, which adds the
// header and source below; the others write the whole script themselves and often turn the build
// off. Expected messages carry script line numbers, so adding a line to a script shifts them.
const char *const sut_header = "struct SutError { int code; SutError(int c = 0) : code(c) {} };\n"
                               "struct OtherError {};\nvoid throws_sut();\nvoid throws_other();\nvoid quiet();\n";
const char *const sut_source = "#include \"sut.h\"\nvoid throws_sut() { throw SutError(1); }\n"
                               "void throws_other() { throw OtherError{}; }\nvoid quiet() {}\n";

ut_case with_sut(const std::string &body, const std::vector<std::string> &options = {})
{
    ut_case c;
    c.script = "HEADER h, 1, , f\n##include \"sut.h\"\nBEGIN\nSERVICE S\nTEST T1\nFAMILY f\n" + body;
    // sut.h is only listed among the files because it is included, while sut.cpp is also a source
    // of its own.
    c.files = {{"sut.h", sut_header}, {"sut.cpp", sut_source}};
    c.sources = {"sut.cpp"};
    c.options = options;
    return c;
}

} // namespace

// The run-time verdict of an expected exception: thrown (6, a pass), not
// thrown (5) or another type thrown (2), both failures.
TEST(CompileHeader, ExpectedExceptionsRun)
{
    // The call decides the verdict and the verdict the exit status: one failed check makes the
    // program return 1.
    const struct {
        const char *call;
        const char *trace;
        int status;
    } cases[] = {
        {"throws_sut();", "EXCEP_CPP 6 SutError PASS", 0},
        {"quiet();", "EXCEP_CPP 5 SutError FAIL", 1},
        {"throws_other();", "EXCEP_CPP 2 FAIL", 1},
    };
    for (const auto &c : cases) {
        temp_dir dir;
        // The script expects SutError(7) while throws_sut throws SutError(1), and the row still
        // passes: the type is compared, not the value held. The call goes in after a # as a line
        // of native code.
        const ut_result r = ut_compile_case(dir, with_sut(std::string("ELEMENT\nEXCEPTION SutError(7)\n#") + c.call + "\n"));
        // Stops the test here, since a program that did not build has no exit status or trace
        // worth comparing.
        ASSERT_EQ(r.gxx_status, 0) << c.call << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, c.status) << c.call << r.trace;
        EXPECT_TRUE(has(r.trace, c.trace)) << c.call << r.trace;
        EXPECT_TRUE(has_text_line(r.tables, "    SutError *exception_1_1_1;")) << r.tables;
        // The argument 7 must reach the constructor call as written in the script.
        EXPECT_TRUE(has_text_line(r.tables, "        exception_1_1_1 = new SutError(7);")) << r.tables;
    }
}

TEST(CompileHeader, TwoExpectingElementsInOrder)
{
    temp_dir dir;
    // The first element names two exceptions. SutError must win and OtherError be dropped with
    // DBL_EXCEP; were the later one kept, throws_sut would give a failed verdict and the run would
    // not return 0.
    const ut_result r = ut_compile_case(
        dir, with_sut("ELEMENT\nEXCEPTION SutError(1)\nEXCEPTION OtherError\n#throws_sut();\nEND ELEMENT\n"
                      "ELEMENT\nEXCEPTION OtherError\n#throws_other();\n"));
    EXPECT_TRUE(has(r.messages, "DBL_EXCEP")) << r.messages;
    std::vector<std::string> members;
    // Keeps the order of the matching lines, so the comparison below checks where each line stands
    // as well as its presence.
    for (const std::string &l : text_lines(r.tables))
        if (l.find("exception_1_1_") != std::string::npos)
            members.push_back(l);
    // Declarations come first, then initial values, then deletes, each group in element order; the
    // last number of the name counts the elements. The second object starts at 0 because
    // OtherError is named without arguments, and deleting a null pointer does nothing.
    const std::vector<std::string> expected = {
        "    SutError *exception_1_1_1;",        "    OtherError *exception_1_1_2;",
        "        exception_1_1_1 = new SutError(1);", "        exception_1_1_2 = 0;",
        "        delete exception_1_1_1;",           "        delete exception_1_1_2;"};
    EXPECT_EQ(members, expected) << r.tables;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.trace;
}

// A trace name with a backslash and a quote, a test name with quotes and a
// backslash, and a program name ending with a backslash compile; the trace
// file opens under that name.
TEST(CompileHeader, TextsInLiteralsAndComments)
{
    temp_dir dir;
    ut_case c;
    c.script = "HEADER h, 1, , f\nBEGIN\nSERVICE S\nTEST A \"B\" \\\nELEMENT\nEXCEPTION int\n#throw 1;\n";
    // The two question marks sit in separate literals so that this source does not itself spell a
    // trigraph; the option's value has them side by side, followed by an equals sign.
    c.options = {"-trace", "t\\r\"q?" "?=.trc", "-program", "prog\\"};
    const ut_result r = ut_compile_case(dir, c);
    // Each quote and backslash of the name is escaped once in the generated literal.
    EXPECT_TRUE(has(r.program, "orlim_run.DCL_TST_CPP(2, \"A \\\"B\\\" \\\\\");")) << r.program;
    // The full stop matters: a backslash ending a // comment would splice the next line of the
    // program into it.
    EXPECT_TRUE(has(r.program, "// PROGRAM prog\\.\n")) << r.program;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0);
    // The name holds a backslash and the letter r, not a carriage return, so a missing escape
    // would create a different file.
    EXPECT_TRUE(file_exists(dir.file("t\\r\"q?" "?=.trc")));
    EXPECT_TRUE(has(r.trace, "DCL_TST_CPP 2 A \"B\" \\")) << r.trace;
}

TEST(CompileHeader, HeaderRecords)
{
    // The options column is the value given to -version, empty for none. When given, it replaces
    // the version in E2, while E0 keeps the script's: 2.0 against 1.0 in the fifth row. An empty
    // third field is left out of E0.
    const struct {
        const char *header;
        const char *options;
        std::vector<std::string> records;
        const char *message;
    } cases[] = {
        {"demo, 1.0, third, last", "", {"E1 demo", "E2 1.0", "E10 last", "E0 demo , 1.0 , third , last"}, ""},
        {"demo, 1.0", "", {"E1 demo", "E2 1.0", "E10 ", "E0 demo , 1.0 , "}, "FORMENTET"},
        {"demo", "", {"E1 demo", "E2 ", "E10 ", "E0 demo ,  , "}, "FORMENTET"},
        {" demo ,\t1.0 , , l a ", "", {"E1 demo", "E2 1.0", "E10 l a", "E0 demo , 1.0 , l a"}, ""},
        {"demo, 1.0, , f", "2.0", {"E1 demo", "E2 2.0", "E10 f", "E0 demo , 1.0 , f"},
         "Version mismatch between HEADER and STRVER: Origin : 2.0 / PTU : 1.0"},
        {"demo, 2.0, , f", "2.0", {"E1 demo", "E2 2.0", "E10 f", "E0 demo , 2.0 , f"}, ""},
    };
    for (const auto &c : cases) {
        temp_dir dir;
        ut_case uc;
        // The second HEADER is there in each row for the repeated keyword message, and the records
        // must still come from the first.
        uc.script = std::string("HEADER ") + c.header + "\nHEADER again\n";
        uc.build = false;
        if (*c.options)
            uc.options = {"-version", c.options};
        const ut_result r = ut_compile_case(dir, uc);
        std::vector<std::string> records = record_lines(r.records);
        // Only the header's four records are compared. The minimum keeps resize from padding a
        // shorter list with empty strings, which would blur the failure output.
        records.resize(std::min<size_t>(records.size(), 4));
        EXPECT_EQ(records, c.records) << c.header;
        if (*c.message) {
            EXPECT_TRUE(has(r.messages, c.message)) << c.header << r.messages;
        }
        EXPECT_TRUE(has(r.messages, "HEADER keyword used more than once")) << r.messages;
    }
}

// Where comments, requirements and service types wait for their record.
TEST(CompileHeader, CommentsRequirementsAndServiceTypes)
{
    temp_dir dir;
    ut_case c;
    c.script = "HEADER h, 1, , f\nCOMMENT before\nSERVICE_TYPE kind\nSERVICE_TYPE again\nBEGIN\nSERVICE S\n"
               "COMMENT of service\nREQUIREMENT R1\nSERVICE_TYPE st\nTEST T\nCOMMENT of test\n"
               "REQUIREMENT R2\nFAMILY fam\nCOMMENT of family\nFAMILY second\nELEMENT\nCOMMENT inside\n"
               "EXCEPTION int\n#throw 2;\n";
    const ut_result r = ut_compile_case(dir, c);
    const std::vector<std::string> expected = {
        "E1 h", "E2 1", "E10 f", "E0 h , 1 , f", "X1 before", "E3 kind", "E17 0 6", "E16 0 10", "O2 S", "S3 st",
        "C4 of service", "Q5 R1", "T6 T", "C8 of test", "Q9 R2", "F10 fam", "C11 of family", "E14 0 16",
        "B12 1", "C13 inside"};
    EXPECT_EQ(record_lines(r.records), expected) << r.records;
    EXPECT_TRUE(has(r.messages, "[t.ptu:4] Wrong place for the SERVICE_TYPE keyword")) << r.messages;
    EXPECT_TRUE(has(r.messages, "[t.ptu:15] Wrong place for the FAMILY keyword")) << r.messages;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
}

TEST(CompileHeader, Constants)
{
    // The last row shares its text with the second but not its language: with 1 the constant is
    // accepted without a #define.
    const struct {
        const char *lines;
        int32_t language;
        const char *program_line;   // "" for none
        const char *message;
    } cases[] = {
        {"CONST N = 4\n#int table[N];\n", 6, "#define N 4", ""},
        {"CONST N = 4\n", 3, "#define N 4", ""},
        {"CONST N 4\n", 6, "", "EGALABSEN"},
        {"CONST = 4\n", 6, "", "Constant NAME expected"},
        {"CONST N =\n", 6, "", "Constant VALUE expected"},
        {"SERVICE S\nEND SERVICE\nCONST N = 4\n", 6, "", "FORWCONST"},
        {"CONST N = 4\nCONST N = 5\n", 1, "", "DUPLCONST"},
        {"CONST N = 4\n", 1, "", ""},
    };
    for (const auto &c : cases) {
        temp_dir dir;
        ut_case uc;
        uc.script = std::string("HEADER h, 1, , f\nBEGIN\n") + c.lines;
        uc.options = {"-lang", std::to_string(c.language)};
        uc.build = false;
        const ut_result r = ut_compile_case(dir, uc);
        if (*c.program_line)
            EXPECT_TRUE(has_text_line(r.program, c.program_line)) << c.lines << r.program;
        else
            EXPECT_FALSE(has(r.program, "#define N")) << c.lines << r.program;
        if (*c.message) {
            EXPECT_TRUE(has(r.messages, c.message)) << c.lines << r.messages;
        }
        // Without a service the program is empty, and nothing else is wrong.
        EXPECT_EQ(has(r.messages, "-E-PROG_VIDE"), !has(c.lines, "SERVICE")) << r.messages;
        // Rows without a message accept no error beyond those about the empty program, so an
        // unforeseen error fails them.
        if (!*c.message) {
            for (const std::string &line : text_lines(r.messages))
                EXPECT_TRUE(!has(line, "-E-") || has(line, "PROG_VIDE") || has(line, "PROGXVIDE")) << line;
        }
    }
}

// A CONST name that is no identifier, or a value that is no expression,
// would define another macro than the one named, or a value nothing can
// use: refused, and nothing is written. The values a macro may hold stay
// accepted, an expression in parentheses so that it is one value wherever
// the name stands.
TEST(CompileHeader, ConstantNamesAndValuesThatCannotBe)
{
    struct row {
        std::string line;
        std::string message;   // "" for none
        std::string define;    // the program's line, "" for none
    };
    // In N == 4 the name ends at the first equals sign, so the value is blamed. A lone 4 stays
    // bare, but sizeof(int) * 2 is wrapped: with a four-byte int, 16 / N gives 2, where the bare
    // text would give 8. The bracket inside "a)" belongs to the string and closes nothing.
    const row rows[] = {
        {"CONST 1N = 4", "Constant NAME expected", ""},
        {"CONST 'N = 4", "Constant NAME expected", ""},
        {"CONST N-1 = 4", "Constant NAME expected", ""},
        {"CONST A B = 4", "Constant NAME expected", ""},
        {"CONST N == 4", "Constant VALUE expected", ""},
        {"CONST N = 4 +", "Constant VALUE expected", ""},
        {"CONST N = (4", "Constant VALUE expected", ""},
        {"CONST N = 4)", "Constant VALUE expected", ""},
        {"CONST N = \"abc", "Constant VALUE expected", ""},
        {"CONST N = 4 /* four", "Constant VALUE expected", ""},
        {"CONST N_1$ = 4", "", "#define N_1$ 4"},
        {"CONST N = (unsigned char)3", "", "#define N ((unsigned char)3)"},
        {"CONST N = sizeof(int) * 2", "", "#define N (sizeof(int) * 2)"},
        {"CONST N = 4 > 2 ? 1 << 3 : 0x10u", "", "#define N (4 > 2 ? 1 << 3 : 0x10u)"},
        {"CONST N = (1.5f + 1e+5 + .5) / 2", "", "#define N ((1.5f + 1e+5 + .5) / 2)"},
        {"CONST N = ~4 & 0xF | 2 ^ 1 || !4 && 7 % 3 != 1", "", "#define N (~4 & 0xF | 2 ^ 1 || !4 && 7 % 3 != 1)"},
        {"CONST N = \"a)\" \"b\"", "", "#define N (\"a)\" \"b\")"},
        {"CONST N = -4 /* four */", "", "#define N (-4 /* four */)"},
    };
    for (const bool c_build : {false, true}) {
        for (const row &r : rows) {
            temp_dir dir;
            ut_case uc;
            uc.script = "HEADER h, 1, , f\nBEGIN\n" + r.line + "\n";
            uc.c_build = c_build;
            // Also asks for the constants file, so that a refused constant can be shown missing
            // there as well as in the program.
            uc.options = {"-constants", "consts.txt"};
            uc.build = false;
            const ut_result res = ut_compile_case(dir, uc);
            const std::string context = (c_build ? "C build: " : "C++ build: ") + r.line;
            if (r.message.empty()) {
                EXPECT_TRUE(has_text_line(res.program, r.define)) << context << "\n" << res.program;
                EXPECT_FALSE(has(res.messages, "SYNTAXERO")) << context << "\n" << res.messages;
            } else {
                EXPECT_TRUE(has(res.messages, "-E-SYNTAXERO,  [t.ptu:3] " + r.message)) << context << "\n" << res.messages;
                // These prefixes cover the names the refused rows begin with; a new refused row
                // with another first letter needs its own prefix here.
                EXPECT_FALSE(has(res.program, "#define N") || has(res.program, "#define A") ||
                             has(res.program, "#define 1") || has(res.program, "#define '"))
                    << context << "\n" << res.program;
                EXPECT_FALSE(has(read_file(dir.file("consts.txt")), "= 4")) << context;
            }
        }
    }
    // Where CONST only enters the script constants table (Pascal), a name
    // that is no identifier is refused the same way.
    temp_dir dir;
    ut_case uc;
    uc.script = "HEADER h, 1, , f\nBEGIN\nCONST 1N = 4\n";
    uc.options = {"-lang", "1"};
    uc.build = false;
    const ut_result res = ut_compile_case(dir, uc);
    EXPECT_TRUE(has(res.messages, "-E-SYNTAXERO,  [t.ptu:3] Constant NAME expected")) << res.messages;
}

// Segment mode: SYSTEM and SEGMENT before BEGIN, NEAR and FAR outside
// services; without segment mode the statements are unknown.
TEST(CompileHeader, SegmentStatements)
{
    temp_dir dir;
    ut_case c;
    c.script = "HEADER h, 1, , f\nSYSTEM s\nSEGMENT x\nBEGIN\nFAR\nEND FAR\nNEAR\nEND NEAR\nEND FAR\n"
               "SERVICE S\nNEAR\nEND SERVICE\nINCLUDE SEGMENT y\n";
    c.options = {"-segment", "-seginc", "seg.inc"};
    c.build = false;
    ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "[t.ptu:4] Missing keyword END SEGMENT")) << r.messages;
    EXPECT_TRUE(has(r.messages, "[t.ptu:9] Missing keyword FAR")) << r.messages;
    EXPECT_TRUE(has(r.messages, "[t.ptu:11] Wrong place for the NEAR keyword")) << r.messages;
    EXPECT_TRUE(has(r.messages, "[t.ptu:13] Unknown keyword: INCLUDE SEGMENT")) << r.messages;
    EXPECT_TRUE(has_text_line(r.program, "$include ('seg.inc')")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "/* %NEAR */")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "/*% FIN FAR */")) << r.program;
    // FAR opens in an output file of its own, whereas its closing mark is looked for in the main
    // program above.
    const std::string far = read_file(dir.file("out_far.cc"));
    EXPECT_TRUE(has_text_line(far, "$include ('seg.inc')")) << far;
    EXPECT_TRUE(has_text_line(far, "/* %FAR */")) << far;

    // A fresh directory and cleared options give the same case without segment mode; build stays
    // false from above.
    temp_dir plain;
    c.script = "HEADER h, 1, , f\nSEGMENT x\nBEGIN\nFAR\nSYSTEM s\n";
    c.options.clear();
    r = ut_compile_case(plain, c);
    for (const char *line : {"[t.ptu:2] Unknown keyword: SEGMENT", "[t.ptu:4] Unknown keyword: FAR",
                             "[t.ptu:5] Unknown keyword: SYSTEM"})
        EXPECT_TRUE(has(r.messages, line)) << line << r.messages;
}
