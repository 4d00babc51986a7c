// Blocks whose opening and end stand on different sides of an IF or SIMUL
// part, and scripts that end inside one: no internal error, and a program
// that compiles and runs.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

size_t count_apart(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

ut_case with_sut(const std::string &body, const std::vector<std::string> &options = {})
{
    ut_case c;
    c.script = "HEADER h, 1, , f\n##include \"sut.h\"\nBEGIN\n" + body;
    c.files = {{"sut.h", "extern int x;\nint add(int a, int b);\n"},
               {"sut.cpp", "#include \"sut.h\"\nint x;\nint add(int a, int b) { x = a + b; return x; }\n"}};
    c.sources = {"sut.cpp"};
    c.options = options;
    return c;
}

// The parts of the element that hold the call of the system under test.
const char *const element_with_call = "ELEMENT\nVAR x, INIT=0, EV=3\n#add(1, 2);\n";

} // namespace

// Each script is valid: its run ends with 0 or 3, the program compiles and
// runs, and the check that stands in a generated part passes.
TEST(CompileConditionalBlocks, BlocksAcrossFalseParts)
{
    const struct {
        const char *name;
        std::string body;
        std::vector<std::string> options;
        size_t elements;    // START_CHRONO lines of the program
        bool checked;       // the check of x is in the trace
    } cases[] = {
        // An element opened in a false part and closed after it: its
        // opening is written where the part ends.
        {"element opened in false IF",
         "SERVICE S\nTEST T1\nIF B\nELEMENT\nENDIF\nEND ELEMENT\nEND TEST\nEND SERVICE\n", {}, 1, false},
        {"element opened in SIMUL",
         "SERVICE S\nTEST T1\nSIMUL\nELEMENT\nEND SIMUL\nEND ELEMENT\nEND TEST\nEND SERVICE\n", {"-simul"}, 1,
         false},
        // An element opened in a generated part and closed in a false one.
        {"element closed in false IF",
         std::string("SERVICE S\nTEST T1\n") + element_with_call + "IF B\nEND ELEMENT\nENDIF\nEND TEST\nEND SERVICE\n",
         {}, 1, true},
        {"element closed in SIMUL",
         std::string("SERVICE S\nTEST T1\n") + element_with_call + "SIMUL\nEND ELEMENT\nEND SIMUL\nEND TEST\n"
                                                                  "END SERVICE\n",
         {"-simul"}, 1, true},
        // A service and a test opened in a false part, closed after it; the
        // service before is closed by the SERVICE statement in that part.
        {"service and test opened in false IF",
         std::string("SERVICE A\nTEST T0\n") + element_with_call +
             "IF B\nSERVICE S\nTEST T1\nENDIF\nEND TEST\nEND SERVICE\n",
         {}, 1, true},
        {"test opened in false IF",
         std::string("SERVICE A\nIF B\nTEST T1\nENDIF\nEND TEST\nTEST T2\n") + element_with_call +
             "END ELEMENT\nEND TEST\nEND SERVICE\n",
         {}, 1, true},
        {"test and element closed in false IF",
         std::string("SERVICE A\nTEST T1\n") + element_with_call + "IF B\nEND TEST\nENDIF\nEND SERVICE\n", {}, 1,
         true},
        // The script ends inside a false part.
        {"script ends in false IF", std::string("SERVICE A\nTEST T1\n") + element_with_call + "IF NOPE\n", {}, 1,
         true},
        {"script ends in SIMUL", std::string("SERVICE A\nTEST T1\n") + element_with_call + "SIMUL\n", {"-simul"}, 1,
         true},
        {"script ends in ELSE_SIMUL",
         std::string("SERVICE A\nTEST T1\n") + element_with_call + "SIMUL\nELSE_SIMUL\n", {}, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_sut(c.body, c.options));
        EXPECT_TRUE(r.status == 0 || r.status == 3) << r.status << "\n" << r.messages;
        EXPECT_FALSE(has(r.messages, "ERRINTFCT")) << r.messages;
        EXPECT_EQ(count_apart(r.program, "orlim_run.START_CHRONO_CPP();"), c.elements) << r.program;
        EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.run_errors;
        EXPECT_EQ(has(r.trace, "EDV_INTEGER_CPP"), c.checked) << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    }
}

// At the end of the script the open condition and SIMUL part are closed
// before the blocks, each with its missing keyword.
TEST(CompileConditionalBlocks, ScriptEndClosesConditionsFirst)
{
    const struct {
        const char *last_lines;
        std::vector<std::string> options;
        const char *first_missing;
    } cases[] = {
        {"IF NOPE\n", {}, "Missing keyword END IF"},
        {"SIMUL\n", {"-simul"}, "Missing keyword END SIMUL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.last_lines);
        temp_dir dir;
        const ut_result r =
            ut_compile_case(dir, with_sut(std::string("SERVICE A\nTEST T1\n") + element_with_call + c.last_lines,
                                          c.options));
        const size_t condition = r.messages.find(c.first_missing);
        const size_t service = r.messages.find("END SERVICE");
        ASSERT_NE(condition, std::string::npos) << r.messages;
        ASSERT_NE(service, std::string::npos) << r.messages;
        EXPECT_LT(condition, service) << r.messages;
        EXPECT_TRUE(has_text_line(r.program, "}// PROCEDURE TEST_A")) << r.program;
        EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
    }
}

// Under two open levels two ELSE statements in a row are accepted and both
// apply to the inner level; the outer level's ELSE is accepted after the
// inner ENDIF. One level takes one ELSE only.
TEST(CompileConditionalBlocks, SecondElseUnderTwoLevels)
{
    const struct {
        const char *lines;
        const char *kept;       // native lines in the program, '|' between
        const char *dropped;    // native lines not in it
        bool refused;           // TROPSINON
    } cases[] = {
        {"IF A\nIF B\n#x = 1;\nELSE\n#x = 2;\nELSE\n#x = 4;\nENDIF\nELSE\n#x = 8;\nENDIF\n", "x = 1;|x = 4;",
         "x = 2;|x = 8;", false},
        {"IF A\nIF NOPE\n#x = 1;\nELSE\n#x = 2;\nELSE\n#x = 4;\nENDIF\nENDIF\n", "x = 2;", "x = 1;|x = 4;", false},
        {"IF A\n#x = 1;\nELSE\n#x = 2;\nELSE\n#x = 4;\nENDIF\n", "x = 1;", "x = 2;|x = 4;", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, with_sut(std::string("SERVICE S\nTEST T1\nELEMENT\n") + c.lines + "#add(1, 2);\n",
                          {"-D", "A", "-D", "B"}));
        EXPECT_EQ(has(r.messages, "-E-TROPSINON"), c.refused) << r.messages;
        EXPECT_FALSE(has(r.messages, "TROPFINSI")) << r.messages;
        const auto each = [](const std::string &list, const auto &check) {
            for (size_t start = 0; start <= list.size();) {
                const size_t end = std::min(list.find('|', start), list.size());
                check(list.substr(start, end - start));
                start = end + 1;
            }
        };
        each(c.kept, [&](const std::string &line) { EXPECT_TRUE(has_text_line(r.program, line)) << line << r.program; });
        each(c.dropped,
             [&](const std::string &line) { EXPECT_FALSE(has_text_line(r.program, line)) << line << r.program; });
        if (!c.refused) {
            EXPECT_TRUE(r.status == 0 || r.status == 3) << r.messages;
            ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
            EXPECT_EQ(r.run_status, 0);
        }
    }
}

// An element opened inside a false IF branch or a SIMUL part, with a VAR
// after the part ends (alone, after an ELSE_SIMUL part, after an earlier
// element of the same test): its opening is written where generation
// resumes, the check after the part runs and judges, in both builds.
TEST(CompileConditionalBlocks, ElementOpenedInAFalsePartChecksAfterIt)
{
    const struct {
        const char *name;
        std::string body;
        std::vector<std::string> passes;   // the trace's verdicts
        const char *fails;                 // "": none
    } cases[] = {
        {"false IF", "SERVICE S\nTEST T1\nIF B\nELEMENT\nENDIF\nVAR x, INIT=0, EV=3\n#add(1, 2);\nEND ELEMENT\n"
                     "END TEST\nEND SERVICE\n", {" 5 3 [3,3] PASS"}, ""},
        {"ELSE_SIMUL", "SERVICE S\nTEST T1\nSIMUL\nVAR x, INIT=0, EV=3\nELSE_SIMUL\nELEMENT\nEND SIMUL\n"
                       "VAR x, INIT=0, EV=3\n#add(1, 2);\nEND ELEMENT\nEND TEST\nEND SERVICE\n",
         {" 7 3 [3,3] PASS"}, " 5 0 [3,3] FAIL"},
        {"after an element", std::string("SERVICE S\nTEST T1\n") + element_with_call +
                                 "END ELEMENT\nIF B\nELEMENT\nENDIF\nVAR x, INIT=0, EV=4\n#add(2, 2);\nEND ELEMENT\n"
                                 "END TEST\nEND SERVICE\n",
         {" 5 3 [3,3] PASS", " 7 4 [4,4] PASS"}, ""},
    };
    for (const bool c_build : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (c_build ? " (C)" : " (C++)"));
            temp_dir dir;
            ut_case u = with_sut(c.body);
            if (c_build) {
                u.c_build = true;
                u.files["sut.c"] = u.files["sut.cpp"];
                u.sources = {"sut.c"};
            }
            const ut_result r = ut_compile_case(dir, u);
            EXPECT_TRUE(r.status == 0 || r.status == 3) << r.status << "\n" << r.messages;
            EXPECT_FALSE(has(r.messages, "ERRINTFCT")) << r.messages;
            ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
            for (const std::string &pass : c.passes)
                EXPECT_TRUE(has(r.trace, "EDV_INTEGER_CPP" + pass)) << pass << r.trace;
            if (*c.fails) {
                EXPECT_TRUE(has(r.trace, std::string("EDV_INTEGER_CPP") + c.fails)) << r.trace;
            }
            EXPECT_EQ(count_apart(r.trace, "FAIL"), *c.fails ? 1u : 0u) << r.trace;
        }
}
