// Whole scripts through ut_compile: program, service, test and element
// blocks, their repairs and their records; the programs are compiled and
// run with the test run time.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

const char *const sut_header = "int add(int a, int b);\nstruct SutError { int code; };\nstruct OtherError {};\n"
                               "void throws_sut();\nvoid throws_other();\n";
const char *const sut_source = "#include \"sut.h\"\nint add(int a, int b) { return a + b; }\n"
                               "void throws_sut() { throw SutError{1}; }\nvoid throws_other() { throw OtherError{}; }\n";

ut_case with_sut(const std::string &script)
{
    ut_case c;
    c.script = script;
    c.files = {{"sut.h", sut_header}, {"sut.cpp", sut_source}};
    c.sources = {"sut.cpp"};
    return c;
}

// The native call declares what it calls itself, so that the lines of the
// statements are those of the script without native code before them.
const char *const first_script = "HEADER demo, 1.0, , nominal\n"
                                 "BEGIN\n"
                                 "SERVICE ADD\n"
                                 "TEST T1\n"
                                 "FAMILY nominal\n"
                                 "ELEMENT\n"
                                 "#{ extern int add(int a, int b); add(1, 2); }\n"
                                 "END ELEMENT\n"
                                 "END TEST\n"
                                 "END SERVICE\n";

} // namespace

TEST(CompileBlocks, FirstScriptCompilesAndRuns)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, with_sut(first_script));
    EXPECT_EQ(r.status, 3) << r.messages;
    EXPECT_TRUE(has(r.messages, "ELMT_VIDE")) << r.messages;
    EXPECT_TRUE(has(r.messages, "TEST_VIDE")) << r.messages;
    for (const char *line : {"void ORLIM::TEST_ADD (void) { ", "orlim_run.DCL_OP_CPP(1, \"ADD\");",
                             "orlim_run.DCL_TST_CPP(2, \"T1\");", "orlim.TEST_ADD();"})
        EXPECT_TRUE(has_text_line(r.program, line)) << line << "\n" << r.program;
    EXPECT_TRUE(has_text_line(r.tables, "class ORLIM {")) << r.tables;
    const std::vector<std::string> expected = {"E1 demo", "E2 1.0", "E10 nominal", "E0 demo , 1.0 , nominal",
                                               "E17 0 3", "E16 0 4", "O1 ADD", "T2 T1", "F4 nominal", "E14 0 6",
                                               "B5 1"};
    EXPECT_EQ(record_lines(r.records), expected) << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0);
    EXPECT_TRUE(has(r.trace, "DCL_OP_CPP 1 ADD")) << r.trace;
    EXPECT_TRUE(has(r.trace, "DCL_TST_CPP 2 T1")) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    std::string errors;
    EXPECT_EQ(ut_compile_again(dir, with_sut(first_script), {"NEEDS_NUM_TEST_OPE", "ZARN_MAIN_HEADER=int main() {"},
                                errors),
              0)
        << errors;
}

TEST(CompileBlocks, ScriptStartingWithTest)
{
    temp_dir dir;
    ut_case c = with_sut("##include \"sut.h\"\nTEST T1\nELEMENT\n#add(1, 2);\n");
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "-W-MOTCLEABS,  [t.ptu:2] Missing keyword BEGIN")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-MOTCLEABS,  [t.ptu:2] Missing keyword SERVICE")) << r.messages;
    const std::vector<std::string> records = record_lines(r.records);
    ASSERT_GE(records.size(), 2u) << r.records;
    EXPECT_EQ(records[0], "E16 0 2");
    EXPECT_EQ(records[1], "E17 0 2");
    EXPECT_TRUE(has_text_line(r.program, "void ORLIM::TEST_INCONNUE (void) { ")) << r.program;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0);
}

// Service names: repeated, cut at 18 characters, with '_' at the cut, with
// a bad character; the implicit service twice.
TEST(CompileBlocks, ServiceNames)
{
    const struct {
        const char *services;        // one SERVICE line each, ';' between
        const char *functions;       // the functions expected, ';' between
        const char *message;         // a message part expected, or ""
        const char *absent;          // a message part that must not appear, or ""
    } cases[] = {
        {"NAME;NAME;NAME", "NAME;NAME_1;NAME_2", "NOMOPEDBL", ""},
        {"ABCDEFGHIJKLMNOPQR;ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQR;ABCDEFGHIJKLMNOPQR_1", "", "NOMOPEDBL"},
        {"ABCDEFGHIJKLMNOPQ_ST", "ABCDEFGHIJKLMNOPQ", "", ""},
        {"ABCDEFGHIJKLMNOP__ST", "ABCDEFGHIJKLMNOP_0", "", ""},
        {"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQR", "", ""},
        {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQR", "", ""},
        {"A-B", "A-B", "-E-CHARINVAL", ""},
        {"two words", "TWO", "LIGNERRON", ""},
        {"INCONNUE;INCONNUE", "INCONNUE;INCONNUE_1", "", "NOMOPEDBL"},
    };
    for (const auto &c : cases) {
        std::string script = "HEADER h, 1, , f\nBEGIN\n";
        std::string services = c.services;
        for (size_t start = 0; start <= services.size();) {
            const size_t end = std::min(services.find(';', start), services.size());
            script += "SERVICE " + services.substr(start, end - start) + "\nEND SERVICE\n";
            start = end + 1;
        }
        temp_dir dir;
        ut_case uc;
        uc.script = script;
        uc.build = std::string(c.services).find('-') == std::string::npos;
        const ut_result r = ut_compile_case(dir, uc);
        std::string functions = c.functions;
        for (size_t start = 0; start <= functions.size();) {
            const size_t end = std::min(functions.find(';', start), functions.size());
            const std::string f = functions.substr(start, end - start);
            EXPECT_TRUE(has_text_line(r.program, "void ORLIM::TEST_" + f + " (void) { ")) << c.services << " " << f;
            start = end + 1;
        }
        if (*c.message) {
            EXPECT_TRUE(has(r.messages, c.message)) << c.services << r.messages;
        }
        if (*c.absent) {
            EXPECT_FALSE(has(r.messages, c.absent)) << c.services << r.messages;
        }
        if (uc.build) {
            EXPECT_EQ(r.gxx_status, 0) << c.services << r.gxx_errors;
        }
    }
}

// Test repetitions: the loop word in each script language, missing and bad
// counts.
TEST(CompileBlocks, TestLoops)
{
    const struct {
        const char *test;
        const char *options;    // "-french" or ""
        const char *test_name;  // in DCL_TST_CPP
        const char *record;     // the R record, or "" for none
        const char *message;    // a message part, or ""
    } cases[] = {
        {"T1 LOOP 3", "", "T1", "R 3", ""},
        {"T1 loop 1", "", "T1", "R 1", ""},
        {"T1 LOOP", "", "T1 LOOP", "", "INDBOUINC"},
        {"T1 LOOP 0", "", "T1", "", "-E-VALBOUCER,  [t.ptu:6]"},
        {"T1 LOOP 2.5", "", "T1", "", "-E-TYPBOUCLE,  [t.ptu:6]"},
        {"T1 LOOP 3", "-french", "T1 LOOP 3", "", ""},
        {"T1 BOUCLE 2", "-french", "T1", "R 2", ""},
        {"T1LOOP 3", "", "T1LOOP 3", "", ""},
    };
    for (const auto &c : cases) {
        temp_dir dir;
        const bool french = *c.options != 0;
        ut_case uc = with_sut(std::string(french ? "ENTETE" : "HEADER") + " h, 1, , f\n##include \"sut.h\"\n" +
                              (french ? "DEBUT" : "BEGIN") + "\nSERVICE S\nTEST " + c.test +
                              "\nELEMENT\n#add(1, 2);\n");
        if (french)
            uc.options = {"-french"};
        const ut_result r = ut_compile_case(dir, uc);
        EXPECT_TRUE(has(r.program, std::string("DCL_TST_CPP(2, \"") + c.test_name + "\")")) << c.test << r.program;
        bool found = false;
        for (const std::string &rec : record_lines(r.records))
            if (rec.size() > 1 && rec[0] == 'R') {
                const size_t blank = rec.find(' ');
                found = found || (std::string(*c.record ? c.record : "x").substr(2) == rec.substr(blank + 1));
            }
        EXPECT_EQ(found, *c.record != 0) << c.test << r.records;
        if (*c.message) {
            EXPECT_TRUE(has(r.messages, c.message)) << c.test << r.messages;
        }
        ASSERT_EQ(r.gxx_status, 0) << c.test << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << c.test;
        if (std::string(c.record) == "R 3") {
            size_t runs = 0;
            for (size_t at = r.trace.find("START_CHRONO_CPP"); at != std::string::npos;
                 at = r.trace.find("START_CHRONO_CPP", at + 1))
                ++runs;
            EXPECT_EQ(runs, 3u) << r.trace;
        }
    }
}

// NEXT_TEST closes the open test and opens its next phase, in the same
// family; without a test before it the phases are named TEST.
TEST(CompileBlocks, TestPhases)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, with_sut("HEADER h, 1, , f\n##include \"sut.h\"\nBEGIN\nSERVICE S\nNEXT_TEST first\nELEMENT\n"
                      "#add(1, 2);\nTEST T1 the first\nFAMILY nominal\nELEMENT\n#add(1, 2);\nNEXT_TEST again\n"
                      "ELEMENT\n#add(1, 2);\nNEXT_TEST once more\nELEMENT\n#add(1, 2);\n"));
    EXPECT_TRUE(has(r.messages, "[t.ptu:5] Missing keyword TEST")) << r.messages;
    for (const char *name : {"TEST_PHASE_1 FIRST", "T1 THE FIRST", "T1_PHASE_2 AGAIN", "T1_PHASE_3 ONCE MORE"})
        EXPECT_TRUE(has(r.program, std::string(", \"") + name + "\");")) << name << r.program;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0);
}

// Selections: a service not included produces no code but keeps its name;
// unknown selected names are reported and the lists echoed.
TEST(CompileBlocks, Selections)
{
    temp_dir dir;
    ut_case c = with_sut("HEADER h, 1, , f\n##include \"sut.h\"\nBEGIN\nSERVICE KEPT\nTEST T1\nFAMILY f\nELEMENT\n"
                         "#add(1, 2);\nEND TEST\nEND SERVICE\nSERVICE DROPPED\nTEST T2\nFAMILY f\nELEMENT\n"
                         "#add(1, 2);\nEND TEST\nEND SERVICE\nSERVICE DROPPED\nEND SERVICE\n");
    c.options = {"-svc+", "kept,absent"};
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has_text_line(r.program, "void ORLIM::TEST_KEPT (void) { ")) << r.program;
    EXPECT_FALSE(has(r.program, "TEST_DROPPED")) << r.program;
    EXPECT_TRUE(has(r.messages, "NOMOPEDBL")) << r.messages;
    EXPECT_TRUE(has(r.messages, "The selected service ABSENT does not exist")) << r.messages;
    EXPECT_FALSE(has(r.messages, "The selected service KEPT")) << r.messages;
    for (const char *line : {"liste totale des services ", "DROPPED", "DROPPED_1", "KEPT",
                             "liste des services en inclusion ", "ABSENT", "liste des services a executer "})
        EXPECT_TRUE(has_text_line(r.program.empty() ? "" : read_file(dir.file("out.lis")), line)) << line;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0);
}

// Names that cannot stand in an include line end the driver before it
// writes anything.
TEST(CompileBlocks, UnfitIncludeNames)
{
    temp_dir dir;
    ut_case c;
    c.script = "HEADER h, 1, , f\n";
    c.options = {"-def", "a\"b"};
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.messages, "cannot stand in an include line")) << r.messages;
    EXPECT_FALSE(file_exists(dir.file("out.cc")));
}

// The same test name twice in one service draws the warning NOMTSTDBL once
// per repetition; in another service, or named INCONNU, it does not. The
// programs with a repeated name compile and run.
TEST(CompileBlocks, SameTestNameTwiceInOneService)
{
    const struct {
        const char *services;   // services separated by '|', the tests of each by ';'
        int warnings;           // NOMTSTDBL messages expected
    } cases[] = {
        {"T1;T1", 1},
        {"T1;T2", 0},
        {"T1;T1;T1", 2},
        {"T1;T2;T1", 1},
        {"T1|T1", 0},
        {"T1;INCONNU;INCONNU", 0},
    };
    for (const auto &c : cases) {
        std::string script = "HEADER h, 1, , f\n##include \"sut.h\"\nBEGIN\n";
        const std::string services = c.services;
        int service = 0;
        for (size_t start = 0; start <= services.size(); ++service) {
            const size_t end = std::min(services.find('|', start), services.size());
            const std::string tests = services.substr(start, end - start);
            script += "SERVICE S" + std::to_string(service) + "\n";
            for (size_t t = 0; t <= tests.size();) {
                const size_t stop = std::min(tests.find(';', t), tests.size());
                script += "TEST " + tests.substr(t, stop - t) + "\nFAMILY f\nELEMENT\n#add(1, 2);\nEND ELEMENT\nEND TEST\n";
                t = stop + 1;
            }
            script += "END SERVICE\n";
            start = end + 1;
        }
        temp_dir dir;
        ut_case uc = with_sut(script);
        uc.build = c.warnings > 0;   // the programs of the repeated names built and run
        const ut_result r = ut_compile_case(dir, uc);
        size_t warnings = 0;
        for (size_t at = r.messages.find("NOMTSTDBL"); at != std::string::npos; at = r.messages.find("NOMTSTDBL", at + 1))
            ++warnings;
        EXPECT_EQ(warnings, size_t(c.warnings)) << c.services << "\n" << r.messages;
        // the elements edit no variable: status 3 with or without the warning
        EXPECT_EQ(r.status, 3) << c.services << r.messages;
        if (c.warnings) {
            EXPECT_TRUE(has(r.messages, "-W-NOMTSTDBL")) << r.messages;
            EXPECT_TRUE(has(r.messages, "T1")) << r.messages;
            EXPECT_EQ(r.gxx_status, 0) << c.services << r.gxx_errors << r.program;
            EXPECT_EQ(r.run_status, 0) << c.services << r.trace;
        }
    }
}
