// Whole scripts through ut_compile -C: the C program's blocks, its main
// function, its switches and the statements the C build refuses; the
// programs are built with gcc -std=c99 -Wall -Werror and the C run time and
// run.
#include "compile_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// The same two texts serve both builds: c_case stores the source as sut.c, and
// CommentsAndRequirementsStayWithTheirService stores it as sut.cpp. An edit here must therefore
// stay valid as C99 and as C++.
const char *const sut_header = "int add(int a, int b);\n";
const char *const sut_source = "#include \"sut.h\"\nint add(int a, int b) { return a + b; }\n";

// Every case gets sut.h and sut.c, but the script must still declare add itself. Scripts either
// write an extern inside the element or start with a ##include line, and that line moves every
// script line number in the expected messages down by one.
ut_case c_case(const std::string &script)
{
    ut_case c;
    c.c_build = true;
    c.script = script;
    c.files = {{"sut.h", sut_header}, {"sut.c", sut_source}};
    c.sources = {"sut.c"};
    return c;
}

const char *const alpha_script = "HEADER demo, 1.0, , nominal\n"
                                 "BEGIN\n"
                                 "SERVICE Alpha\n"
                                 "TEST T1\n"
                                 "FAMILY nominal\n"
                                 "ELEMENT\n"
                                 "#{ extern int add(int a, int b); add(1, 2); }\n"
                                 "END ELEMENT\n"
                                 "END TEST\n"
                                 "END SERVICE\n";

} // namespace

// Checks the default C program from its text through to its run. Without -proto the heads are old
// style: empty parentheses for the service and check functions, and main with its parameters
// declared on the two lines after its head.
TEST(CompileCProgram, ServiceFunctionsAndKandRMain)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, c_case(alpha_script));
    // The element holds a native line but no VAR or STUB, and 3 is expected; the tests at the end
    // of the file, whose elements have a VAR, expect 0 together with no -W- message.
    EXPECT_EQ(r.status, 3) << r.messages;
    for (const char *line :
         {"#ifndef USE_XVU", "#define XVL_CPLUSPLUS_LANGUAGE 0", "/* PROGRAM out*/", "#include \"out.h\"",
          "#define xvu_integer long", "#define xvu_unsigned unsigned long", "#define xvu_pointer char *",
          "#define xvu_charstring char *", "void SRV1_ALPHA () { ", "/* BEGIN  SERVICE Alpha */",
          "NUM_OPERATION = 1;", "DCL_OP_C(1, \"Alpha\");", "DCL_TST_C(2, \"T1\");", "NUM_TEST = 1;",
          "START_CHRONO_C();", "STOP_CHRONO_C();", "_xv_init_muets();", "_xv_check_muets();",
          "XVU_END_TEST_C();", "}/* END SERVICE Alpha*/", "int main(argc, argv)", "int argc;", "char ** argv;",
          "   XVU_INIT_DATA", "OPF_C(\"out.trc\");", "#pragma orlim testing_tool_call_place", "SRV1_ALPHA();",
          "CLF_C(\"out.trc\");", "}/* end out */", "XVU_TRACES_FILE(\"out.trc\")", "void _xv_check_muets()",
          "void _xv_init_muets()", "EDV_MUET_CHECK(0,0);"})
        EXPECT_TRUE(has_text_line(r.program, line)) << line << "\n" << r.program;
    // These are searched as plain substrings of the whole program, so even a longer word that
    // contains one of them, such as "entry" for "try", would fail the test.
    for (const char *part : {"try", "catch", "orlim_run", "ORLIM::", "class "})
        EXPECT_FALSE(has(r.program, part)) << part << "\n" << r.program;
    const std::vector<std::string> expected = {"E1 demo", "E2 1.0", "E10 nominal", "E0 demo , 1.0 , nominal",
                                               "E17 0 3", "E16 0 4", "O1 Alpha", "T2 T1", "F4 nominal", "E14 0 6",
                                               "B5 1"};
    EXPECT_EQ(record_lines(r.records), expected) << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0);
    // The whole trace is compared, in order, so an extra line fails as well as an absent one. The
    // program calls macros ending in _C, while the run time writes the names with _CPP.
    const std::vector<std::string> trace = {"OPF_CPP out.trc", "DCL_OP_CPP 1 Alpha", "DCL_TST_CPP 2 T1",
                                            "START_CHRONO_CPP", "STOP_CHRONO_CPP", "END_TEST_CPP",
                                            "CLF_CPP out.trc"};
    EXPECT_EQ(text_lines(r.trace), trace) << r.trace;
    std::string errors;
    // Each macro is tried on its own, in the directory the first compile has already filled, so
    // this loop has to follow ut_compile_case.
    for (const char *define : {"NEEDS_NUM_TEST_OPE", "STUB_CALL_IDX_MAX=16"})
        EXPECT_EQ(ut_compile_again(dir, c_case(alpha_script), {define}, errors), 0) << define << errors;
}

TEST(CompileCProgram, PrototypeSwitchWritesAnsiHeads)
{
    temp_dir dir;
    ut_case c = c_case(alpha_script);
    // The script is the one of the previous test, so the switch alone accounts for the different
    // heads.
    c.options = {"-proto"};
    const ut_result r = ut_compile_case(dir, c);
    for (const char *line : {"void SRV1_ALPHA (void) { ", "int main(int argc, char ** argv)",
                             "void _xv_check_muets(void)", "void _xv_init_muets(void)"})
        EXPECT_TRUE(has_text_line(r.program, line)) << line << "\n" << r.program;
    // This line belongs to the old-style head of main. Finding it here would mean that the K&R
    // parameter lines were still written after the ANSI head.
    EXPECT_FALSE(has_text_line(r.program, "int argc;")) << r.program;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0);
}

// Two names that differ only in case would give the same upper-case function name, so the second
// service becomes ALPHA_1 in both its function and its DCL_OP_C text. The text otherwise keeps the
// script's case, as "alpha" shows, while the functions are SRV1_ALPHA and SRV2_ALPHA_1.
TEST(CompileCProgram, ServiceNamesKeepTheirCaseAndStayDistinct)
{
    temp_dir dir;
    const std::string script = "HEADER demo, 1.0, , nominal\nBEGIN\n"
                               "SERVICE alpha\nTEST T1\nFAMILY nominal\nELEMENT\n#add(1, 2);\nEND ELEMENT\n"
                               "END TEST\nEND SERVICE\n"
                               "SERVICE ALPHA\nTEST T1\nFAMILY nominal\nELEMENT\n#add(1, 2);\nEND ELEMENT\n"
                               "END TEST\nEND SERVICE\n"
                               "SERVICE Beta\nEND SERVICE\n";
    ut_case c = c_case("##include \"sut.h\"\n" + script);
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "-W-NOMOPEDBL,  [t.ptu:12] ALPHA service used more than once")) << r.messages;
    // A service without tests: its comment and records at its end, OPER_VIDE.
    EXPECT_TRUE(has(r.messages, "OPER_VIDE,  [t.ptu:21] No test in the service Beta")) << r.messages;
    // The 6 in DCL_OP_C continues the record numbering of the first service. A service with one
    // test and one element uses numbers up to 5, as the B5 record of alpha_script shows.
    for (const char *line : {"void SRV1_ALPHA () { ", "DCL_OP_C(1, \"alpha\");", "void SRV2_ALPHA_1 () { ",
                             "DCL_OP_C(6, \"ALPHA_1\");", "void SRV3_BETA () { ", "SRV1_ALPHA();", "SRV2_ALPHA_1();",
                             "SRV3_BETA();"})
        EXPECT_TRUE(has_text_line(r.program, line)) << line << "\n" << r.program;
    // Beta is checked by position, because the absence of code between its two comments is the
    // point. If its head is not found, beta ends at lines.size() and the assertion below stops the
    // test before the vector is indexed past its end.
    const std::vector<std::string> lines = text_lines(r.program);
    size_t beta = 0;
    while (beta < lines.size() && lines[beta] != "void SRV3_BETA () { ")
        ++beta;
    // Its records wait for a test header, which never comes.
    ASSERT_LT(beta + 2, lines.size());
    EXPECT_EQ(lines[beta + 1], "/* BEGIN  SERVICE Beta */");
    EXPECT_EQ(lines[beta + 2], "}/* END SERVICE Beta*/");
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0);
    EXPECT_TRUE(has(r.trace, "DCL_OP_CPP 6 ALPHA_1")) << r.trace;
}

TEST(CompileCProgram, StatementsTheCBuildRefuses)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, c_case("HEADER demo, 1.0, , nominal\nBEGIN\nSERVICE S\nTEST T\n"
                                                    "FAMILY nominal\nELEMENT\nEXCEPTION SutError\n"
                                                    "INHERITE Base\nLIST l, INIT = {1}\nEND ELEMENT\n"));
    EXPECT_TRUE(has(r.messages, "-W-STXMETAIN,  [t.ptu:7] Unknown keyword: EXCEPTION")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-W-STXMETAIN,  [t.ptu:8] Unknown keyword: INHERITE")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-W-STXMETAIN,  [t.ptu:9] Unknown keyword: LIST l, INIT = {1}")) << r.messages;
    // The element expects no exception: it is empty.
    EXPECT_TRUE(has(r.messages, "-W-ELMT_VIDE,  [t.ptu:10]")) << r.messages;
    // The argument of a refused statement must not reach the C text, where SutError would be an
    // undeclared name.
    EXPECT_FALSE(has(r.program, "SutError")) << r.program;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
}

TEST(CompileCProgram, ElementWithOnlyAStubIsNotEmpty)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, c_case("HEADER demo, 1.0, , nominal\nBEGIN\nSERVICE S\nTEST T\nFAMILY nominal\nELEMENT\n"
                    "STUB S.f (1) 2\nEND ELEMENT\nELEMENT\nEND ELEMENT\n"));
    EXPECT_TRUE(has(r.messages, "-E-MUETUNDEF,  [t.ptu:7] Undefined stub f")) << r.messages;
    EXPECT_FALSE(has(r.messages, "[t.ptu:8] ELEMENT block  without any variables")) << r.messages;
    // The flag lives for one element only.
    EXPECT_TRUE(has(r.messages, "-W-ELMT_VIDE,  [t.ptu:10]")) << r.messages;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
}

TEST(CompileCProgram, ScriptLanguageFromOrlimlan)
{
    // The rows below keep pointers into this string, so it has to outlive them.
    const std::string french = "ENTETE demo, 1.0, , nominal\nDEBUT\nSERVICE S\nTEST T\nFAMILLE nominal\nELEMENT\n"
                               "#add(1, 2);\nFIN ELEMENT\nFIN TEST\nFIN SERVICE\n";
    struct row {
        const char *value;     // nullptr: unset
        const char *script;
        bool switched;         // the first keyword made the language switch
        const char *refused;   // the LANSWITCH argument, or none
    };
    // The values are accepted in either case ("fa", "FR"). A refused value is reported in upper
    // case and the English script is still read. With the variable unset, a French script is
    // recognised by its first keyword, ENTETE.
    const row rows[] = {
        {nullptr, alpha_script, false, nullptr},
        {"fa", french.c_str(), false, nullptr},
        {"FR", french.c_str(), false, nullptr},
        {"gb", alpha_script, false, nullptr},
        {"de", alpha_script, false, "DE"},
        {nullptr, french.c_str(), true, nullptr},
    };
    for (const row &x : rows) {
        temp_dir dir;
        ut_case c = c_case(std::string("##include \"sut.h\"\n") + x.script);
        if (x.value)
            c.env["ORLIMLAN"] = x.value;
        const ut_result r = ut_compile_case(dir, c);
        const std::string which = std::string(x.value ? x.value : "(unset)") + " " + x.script;
        EXPECT_EQ(has(r.messages, "-I-LANSWITCH,  [t.ptu:2] "), x.switched) << which << r.messages;
        // For a row without a refused value the searched text ends after the colon, so a refusal
        // of whatever value would be found and fail the row.
        EXPECT_EQ(has(r.messages, "-I-LANSWITCH,   Incorrect value for ORLIMLAN environment variable: " +
                                      std::string(x.refused ? x.refused : "")),
                  x.refused != nullptr)
            << which << r.messages;
        // A script read in the wrong language would show up here, as its keywords would be
        // unknown.
        EXPECT_FALSE(has(r.messages, "STXMETAIN")) << which << r.messages;
        EXPECT_EQ(r.gxx_status, 0) << which << r.gxx_errors;
    }
}

TEST(CompileCProgram, NamesFromOutsideInLiteralsAndComments)
{
    temp_dir dir;
    // '\', '"' and a trigraph (written in two pieces), and a directory.
    const std::string trace = "t\\r\"a?" "?/c.trc";
    // The test name holds quotes and a comment end. Inside the string literal of DCL_TST_C only
    // the quotes need a backslash, and the comment end stays as it is.
    ut_case c = c_case("##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE S\n"
                       "TEST A \"B\" */\nFAMILY nominal\nELEMENT\n#add(1, 2);\nEND ELEMENT\nEND TEST\nEND SERVICE\n");
    c.options = {"-trace", trace, "-program", "p*/q"};
    // The trace path has a directory part, everything before its slash, and it must exist before
    // ut_compile_case builds and runs the program that writes the trace there.
    mkdir(dir.file("t\\r\"a?" "?").c_str(), 0700);
    const ut_result r = ut_compile_case(dir, c);
    for (const char *line : {"OPF_C(\"t\\\\r\\\"a?\\?/c.trc\");", "DCL_TST_C(2, \"A \\\"B\\\" */\");",
                             "/* PROGRAM p* /q*/", "}/* end p* /q */"})
        EXPECT_TRUE(has_text_line(r.program, line)) << line << "\n" << r.program;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0);
    const std::vector<std::string> lines = text_lines(r.trace);
    ASSERT_GE(lines.size(), 3u) << r.trace;
    // The trace must show the names exactly as they were given, which proves that the escapes
    // vanish again once the compiler has read the literals.
    EXPECT_EQ(lines.front(), "OPF_CPP " + trace);
    EXPECT_EQ(lines[2], "DCL_TST_CPP 2 A \"B\" */");
    EXPECT_EQ(lines.back(), "CLF_CPP " + trace);
}

TEST(CompileCProgram, TestLoopsDeclareTheirVariablesToTheAnalyser)
{
    temp_dir dir;
    // The count n is a variable of the program: its loop counts at run time.
    const std::string script = "##include \"sut.h\"\n#int n = 2;\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE S\n"
                               "TEST T1 LOOP 3\nFAMILY nominal\nELEMENT\n#add(J1, J);\nEND ELEMENT\nEND TEST\n"
                               "TEST T2 LOOP n\nFAMILY nominal\nELEMENT\n#add(J1, 1);\nEND ELEMENT\nEND TEST\n"
                               "END SERVICE\n";
    const ut_result r = ut_compile_case(dir, c_case(script));
    EXPECT_EQ(r.status, 3) << r.messages;
    EXPECT_FALSE(has(r.messages, "J1")) << r.messages;
    // Both loops count with J1, as they follow each other and are not nested; hence
    // NB_MAX_J_PSEUDO is 1 in the tables. The first limit is the constant 3, the second the
    // variable n.
    EXPECT_TRUE(has_text_line(r.program, "for (J1 = 1 ; J1<=3;J1++ ){")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "for (J1 = 1 ; J1<=n;J1++ ){")) << r.program;
    // The second loop's R record and its line carry the same number.
    std::string number;
    // A count known only at run time is recorded as a question mark. For a record "R12 ?", of size
    // 5, substr(1, 2) gives "12". The size test ensures at least one character for the number and
    // keeps the subtraction from wrapping around.
    for (const std::string &record : record_lines(r.records))
        if (record.size() > 3 && record[0] == 'R' && record.compare(record.size() - 2, 2, " ?") == 0)
            number = record.substr(1, record.size() - 3);
    ASSERT_FALSE(number.empty()) << r.records;
    EXPECT_TRUE(has_text_line(r.program, "DCL_FAC_REP_C(" + number + ",n);")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "#define ZARNUSE_DCL_FAC_REP_C 1")) << r.program;
    for (const char *line : {"#define NB_MAX_J_PSEUDO 1", "static ZARN_LOOPVAR_T J1;", "#define J  J1",
                             "#define NB_MAX_I_PSEUDO 0"})
        EXPECT_TRUE(has_text_line(r.tables, line)) << line << "\n" << r.tables;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0);
    // The program's n is 2, so the run reports 2 where the record had a question mark. The newline
    // in the searched text keeps a longer number, such as 20, from matching.
    EXPECT_TRUE(has(r.trace, "DCL_FAC_REP_CPP " + number + " 2\n")) << r.trace;
}

TEST(CompileCProgram, CheckSuppressionLeavesTheRecords)
{
    temp_dir dir;
    ut_case c = c_case(alpha_script);
    c.options = {"-nocheck"};
    const ut_result r = ut_compile_case(dir, c);
    // "CHRONO_C" covers both START_CHRONO_C and STOP_CHRONO_C, as these are substring searches.
    for (const char *part : {"DCL_OP_C", "DCL_TST_C", "CHRONO_C", "OPF_C", "CLF_C"})
        EXPECT_FALSE(has(r.program, part)) << part << "\n" << r.program;
    // The check function is declared and defined, never called.
    EXPECT_FALSE(has_text_line(r.program, "_xv_check_muets();")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "_xv_init_muets();")) << r.program;
    const std::vector<std::string> records = record_lines(r.records);
    // The records O1 and T2 keep the numbers they have without -nocheck; only the calls that would
    // report them at run time are left out.
    EXPECT_TRUE(std::find(records.begin(), records.end(), "O1 Alpha") != records.end()) << r.records;
    EXPECT_TRUE(std::find(records.begin(), records.end(), "T2 T1") != records.end()) << r.records;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0);
}

TEST(CompileCProgram, UsageBlockEndsTheProgram)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, c_case(alpha_script));
    const std::vector<std::string> lines = text_lines(r.program);
    // Without at least 38 lines, the iterator lines.end() - 38 below would point before the start
    // of the vector.
    ASSERT_GE(lines.size(), 38u);
    // The block is counted back from the last line of the program, so a line added to it or after
    // it shifts the indices checked here.
    const std::vector<std::string> block(lines.end() - 38, lines.end());
    EXPECT_EQ(block.front(), "#define ZARNUSE_EDV_BOOLEAN_C 0");
    EXPECT_EQ(block[1], "#define ZARNUSE_ARRAY_BOOLEAN_C 0");
    EXPECT_EQ(block[2], "#define ZARNUSE_CONSTANT_BOOLEAN_C 0");
    EXPECT_EQ(block[23], "#define ZARNUSE_CONSTANT_UNSIGNED_C 0");
    EXPECT_EQ(block[24], "#define ZARNUSE_PTU_BOOLEAN_C 0");
    // This one is 1 because the program does use the macro: its check function contains
    // EDV_MUET_CHECK(0,0), as the first test verifies.
    EXPECT_EQ(block[34], "#define ZARNUSE_MUET_CHECK 1");
    EXPECT_EQ(block[36], "#define ZARNUSE_RUPT  0");
    EXPECT_EQ(block.back(), "#define ZARNUSE_CONCAT_STR_C  0");
}

TEST(CompileCProgram, StubStatementsOfEnvironmentsReachTheStubCalls)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, c_case("HEADER demo, 1.0, , nominal\nBEGIN\nENVIRONMENT E\nSTUB S.g (1) 2\nEND ENVIRONMENT\n"
                    "SERVICE S\nTEST T\nFAMILY nominal\nELEMENT\nUSE E\nEND ELEMENT\n"));
    // Stored at its line, handed over at the end of the element that uses it.
    EXPECT_FALSE(has(r.messages, "[t.ptu:4]")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-MUETUNDEF,  [t.ptu:11] Undefined stub g")) << r.messages;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
}

// A service's comments and requirements are written in its own records,
// after its O record, and never again in the next service's (the same in
// both builds).
TEST(CompileCProgram, CommentsAndRequirementsStayWithTheirService)
{
    // Beta has neither a comment nor a requirement and stands between two services that do, so
    // text carried over from Alpha would appear in its group.
    const std::string script = "HEADER demo, 1.0, , nominal\nBEGIN\n"
                               "SERVICE Alpha\nCOMMENT of alpha\nREQUIREMENT RA\nTEST T1\nFAMILY nominal\nELEMENT\n"
                               "#add(1, 2);\nEND ELEMENT\nEND TEST\nEND SERVICE\n"
                               "SERVICE Beta\nTEST T2\nFAMILY nominal\nELEMENT\n"
                               "#add(1, 2);\nEND ELEMENT\nEND TEST\nEND SERVICE\n"
                               "SERVICE Gamma\nCOMMENT of gamma\nTEST T3\nFAMILY nominal\nELEMENT\n"
                               "#add(1, 2);\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    for (const bool c_build : {true, false}) {
        temp_dir dir;
        ut_case c = c_case("##include \"sut.h\"\n" + script);
        if (!c_build) {
            c.c_build = false;
            c.files = {{"sut.h", sut_header}, {"sut.cpp", sut_source}};
            c.sources = {"sut.cpp"};
        }
        const ut_result r = ut_compile_case(dir, c);
        // the records from each O record up to the next
        std::vector<std::string> per_service;
        // Each O record opens a group, and the text after the first blank of a C or Q record is
        // added to the latest one. Alpha gives "ALPHA:", then " of alpha", then " RA". Records
        // before the first O record belong to no service and are skipped.
        for (const std::string &record : record_lines(r.records)) {
            if (record[0] == 'O') {
                // the C++ build writes the service names in upper case
                std::string name = record.substr(record.find(' ') + 1);
                // Upper case makes one expected list serve both builds.
                std::transform(name.begin(), name.end(), name.begin(), ::toupper);
                per_service.push_back(name + ":");
            }
            else if (!per_service.empty() && (record[0] == 'C' || record[0] == 'Q'))
                per_service.back() += " " + record.substr(record.find(' ') + 1);
        }
        const std::vector<std::string> expected = {"ALPHA: of alpha RA", "BETA:", "GAMMA: of gamma"};
        EXPECT_EQ(per_service, expected) << (c_build ? "C" : "C++") << "\n" << r.records;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << r.trace;
    }
}

// A test repetition whose loop is the first of the program: J1 and J are
// defined in the tables and known to the analyser, so a value that reads
// them is analysed without a message and initialised and checked in each
// round; the native lines that use them draw no message either; the
// program compiles and runs the loop.
TEST(CompileCProgram, FirstLoopOfTheProgramDeclaresJAndJ1)
{
    // Round 1 sets x to 1 and adds 1, giving 2; round 2 sets it to 2 and adds 2, giving 4, so 2 *
    // J1 holds each time. The if line calls RUPT only if J and J1 differ, which would leave RUPT
    // in the trace.
    const std::string script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE S\n#int x;\n"
                               "TEST T1 LOOP 2\nFAMILY nominal\nELEMENT\nVAR x, INIT = J, EV = 2 * J1\n"
                               "#x = add(x, J1);\n#if (add(J, J1) != 2 * J1) RUPT(8);\n"
                               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, c_case(script));
    // an unknown J would be the warning IDENTIINC, and the value left unchecked
    EXPECT_EQ(r.status, 0) << r.messages;
    EXPECT_FALSE(has(r.messages, "-W-")) << r.messages;
    EXPECT_TRUE(has_text_line(r.program, "for (J1 = 1 ; J1<=2;J1++ ){")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "x = J;")) << r.program;
    for (const char *line : {"#define NB_MAX_J_PSEUDO 1", "static ZARN_LOOPVAR_T J1;", "#define J  J1"})
        EXPECT_TRUE(has_text_line(r.tables, line)) << line << "\n" << r.tables;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    // each round's value set from J and checked against 2 * J1
    for (const char *line : {"PTU_INTEGER_CPP 7 1", "EDV_INTEGER_CPP 7 2 [2,2] PASS", "PTU_INTEGER_CPP 7 2",
                             "EDV_INTEGER_CPP 7 4 [4,4] PASS"})
        EXPECT_TRUE(has_text_line(r.trace, line)) << line << "\n" << r.trace;
    EXPECT_FALSE(has(r.trace, "RUPT")) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}

// A selection list (INIT IN) whose loop is the first of the program makes
// J known to the analyser in the same way: its expected value reads J.
TEST(CompileCProgram, FirstSelectionLoopOfTheProgramDeclaresJ)
{
    // Adding 0 leaves x at the value the list gave it, 1 and then 2, and J must read the same
    // numbers in those rounds for the check to pass.
    const std::string script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE S\n#int x;\n"
                               "TEST T1\nFAMILY nominal\nELEMENT\nVAR x, INIT IN [1, 2], EV = J\n"
                               "#x = add(x, 0);\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, c_case(script));
    EXPECT_EQ(r.status, 0) << r.messages;
    EXPECT_FALSE(has(r.messages, "-W-")) << r.messages;
    for (const char *line : {"static ZARN_LOOPVAR_T J1;", "#define J  J1"})
        EXPECT_TRUE(has_text_line(r.tables, line)) << line << "\n" << r.tables;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    // Both lines are needed: the first alone would also appear if the loop stopped after one
    // round.
    for (const char *line : {"EDV_INTEGER_CPP 7 1 [1,1] PASS", "EDV_INTEGER_CPP 7 2 [2,2] PASS"})
        EXPECT_TRUE(has_text_line(r.trace, line)) << line << "\n" << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}
