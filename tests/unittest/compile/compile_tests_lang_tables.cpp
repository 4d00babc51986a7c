// Whole scripts of a language whose declarations are not analysed (Pascal,
// -lang 1): list constants and the INIT IN and EV IN tables reach the C++
// program in C++ notation and under the names the tables are defined with;
// the programs are compiled and run.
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

ut_case pascal(const std::string &constants, const std::string &variable)
{
    ut_case c;
    c.script = "HEADER h, 1, , f\nBEGIN\n" + constants + "#extern int PX;\nSERVICE S\nTEST T1\nFAMILY f\nELEMENT\n" +
               variable + "\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"px.cpp", "int PX;\n"}};
    c.sources = {"px.cpp"};
    c.options = {"-lang", "1", "-constants", "consts.h"};
    return c;
}

} // namespace

// The elements of a list constant are written as a scalar constant is: in
// decimal, in the program and in the constants file, and the INIT IN table
// over the list takes them so.
TEST(CompileLangTables, ListConstantsInCppNotation)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, pascal("CONST L = [1, 2, 17]\nCONST K = 17\nCONST H = [10H, 0FFH]\n",
                                                    "VAR PX, integer, INIT IN L, EV=="));
    EXPECT_EQ(r.status, 0) << r.messages;
    const std::string constants = read_file(dir.file("consts.h"));
    for (const char *line : {"#define L [1,2,17]", "#define K 17", "#define H [16,255]"}) {
        EXPECT_TRUE(has_text_line(r.program, line)) << line << "\n" << r.program;
        EXPECT_TRUE(has_text_line(constants, line)) << line << "\n" << constants;
    }
    EXPECT_TRUE(has_text_line(r.tables, "#define tab_initin1(J1) (J1 == 1 ? 1 :(J1 == 2 ? 2 :17))")) << r.tables;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.run_errors;
    // EV== records the value of each run.
    for (const char *value : {"1", "2", "17"})
        EXPECT_TRUE(has(r.trace, std::string("EDV_INTEGER_CPP 7 ") + value + " RECORDED\n")) << value << r.trace;
}

// The use of an INIT IN or EV IN table names it as it is defined, not in
// the capitals of the script language's names.
TEST(CompileLangTables, TablesUsedAsDefined)
{
    const struct {
        const char *variable;
        std::vector<std::string> uses;   // in the program
        const char *verdict;   // of each run's check
        size_t runs;
    } cases[] = {
        {"VAR PX, integer, INIT IN [1, 2, 3], EV==", {"PX = tab_initin1(J1);"}, " RECORDED", 3},
        {"VAR PX, integer, INIT IN [4, 5], EV IN [4, 5]", {"PX = tab_initin1(J1);", "tab_vain1(J1)"}, " PASS", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variable);
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, pascal("", c.variable));
        EXPECT_EQ(r.status, 0) << r.messages;
        for (const std::string &use : c.uses)
            EXPECT_TRUE(has(r.program, use)) << use << "\n" << r.program;
        EXPECT_FALSE(has(r.program, "TAB_")) << r.program;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << r.run_errors;
        EXPECT_EQ(count_apart(r.trace, c.verdict), c.runs) << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    }
}
