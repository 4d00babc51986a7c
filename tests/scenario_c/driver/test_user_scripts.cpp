// Scripts as a new user writes them, through velkan's C driver, compiled and
// run: expressions after the casts of check lines.
#include "c_driver_support.h"
#include "gen_internal.h"

#include <gtest/gtest.h>

#include <utility>

// A cast written before an expression applies to the whole of it: pointer
// arithmetic in an expected value and in an input value compares elements,
// not bytes.
TEST(CDriverCheckCasts, PointerArithmeticInChecksCountsElements)
{
    temp_dir dir;
    c_driver_case c;
    c.script = "HEADER \"t\", \"1\", \"pointer arithmetic in checks\"\n"
               "# int arr[4] = {1, 2, 3, 4};\n"
               "# int *p = arr;\n"
               "SCENARIO s\n"
               "  CALL find_first (p, 4, 3) @ p + 2\n"
               "  CALL find_first (p + 1, 3, 4 @ 2 + 2) @ p + 3\n"
               "END SCENARIO\n";
    c.header = "int *find_first(int *a, int n, int v);\n";
    c.source = "#include \"sut.h\"\nint *find_first(int *a, int n, int v)\n"
               "{\n    int i;\n    for (i = 0; i < n; ++i)\n        if (a[i] == v)\n            return a + i;\n"
               "    return 0;\n}\n";
    const c_driver_result r = build_and_run_c(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    EXPECT_NE(r.driver.find("(XVL_PT_VOID) 0, (XVL_PT_VOID) (p + 2), (XVL_PT_VOID) xvl_return_0,"),
              std::string::npos)
        << r.driver;
    EXPECT_NE(r.driver.find(",0, (XVL_PT_VOID) (p + 1), (XVL_PT_VOID) (p + 1), (XVL_PT_VOID) (p + 1),"),
              std::string::npos)
        << r.driver;
    EXPECT_NE(r.driver.find(",1, (XVL_T_INT) 4, (XVL_T_INT) (2 + 2), (XVL_T_INT) xvl_p_2,"), std::string::npos)
        << r.driver;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    EXPECT_EQ(r.report.find("FAIL"), std::string::npos) << r.report;
    EXPECT_EQ(report_lines(r.report, "pointer_c ").size(), 4u) << r.report;
}

// The texts a prefix takes as they stand and those it takes in parentheses.
TEST(CDriverCheckCasts, OperandsOfAPrefix)
{
    const std::pair<const char *, const char *> rows[] = {
        {"p", "p"},
        {"42", "42"},
        {"-1", "-1"},
        {".5", ".5"},
        {"*p", "*p"},
        {"&x", "&x"},
        {"!x", "!x"},
        {"~x", "~x"},
        {"x++", "x++"},
        {"--x", "--x"},
        {"a[i + 1]", "a[i + 1]"},
        {"f(a, b)", "f(a, b)"},
        {"s.f", "s.f"},
        {"p->f", "p->f"},
        {"ns::v", "ns::v"},
        {"(int) x", "(int) x"},
        {"(a + b)", "(a + b)"},
        {"\"a+b\"", "\"a+b\""},
        {"'+'", "'+'"},
        {"'\\''", "'\\''"},
        {"p + 2", "(p + 2)"},
        {"p - 1", "(p - 1)"},
        {"a * b", "(a * b)"},
        {"a / b", "(a / b)"},
        {"a % b", "(a % b)"},
        {"a << 1", "(a << 1)"},
        {"a < b", "(a < b)"},
        {"a == b", "(a == b)"},
        {"a != b", "(a != b)"},
        {"a & b", "(a & b)"},
        {"a | b", "(a | b)"},
        {"a ^ b", "(a ^ b)"},
        {"a && b", "(a && b)"},
        {"c ? a : b", "(c ? a : b)"},
        {"a = b", "(a = b)"},
        {"a, b", "(a, b)"},
        {"x++ + 1", "(x++ + 1)"},
        {"s.f - 1", "(s.f - 1)"},
        {"(a) - 1", "((a) - 1)"},
        {"f(x) * 2", "(f(x) * 2)"},
        {"\"ab\" + 1", "(\"ab\" + 1)"},
    };
    for (const auto &[text, expected] : rows)
        EXPECT_EQ(gen_operand(text), expected) << text;
}

// The variable generated for a REF argument has the type the formal points
// to: the function under test writes all of it, within its bounds.
TEST(CDriverRefVariable, GeneratedVariableHasThePointedToType)
{
    temp_dir dir;
    c_driver_case c;
    c.script = "HEADER \"t\", \"1\", \"REF of another type\"\n"
               "# int first;\n"
               "SCENARIO s\n"
               "  CALL read_counter (REF (0 @ 7)) @ 0\n"
               "  CALL read_pair (REF (1 @ 1), REF (0 @ 5)) @ 2\n"
               "END SCENARIO\n";
    c.header = "int read_counter(unsigned long *out);\nint read_pair(const unsigned short *in, long long *out);\n";
    c.source = "#include \"sut.h\"\nint read_counter(unsigned long *out) { *out = 7; return 0; }\n"
               "int read_pair(const unsigned short *in, long long *out) { *out = 5; return *in + 1; }\n";
    c.sanitize = true;
    const c_driver_result r = build_and_run_c(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    EXPECT_TRUE(has_line(r.driver, "unsigned long xvl_p_1;")) << r.driver;
    EXPECT_TRUE(has_line(r.driver, "unsigned short xvl_p_3;")) << r.driver;
    EXPECT_TRUE(has_line(r.driver, "long long xvl_p_4;")) << r.driver;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors;
    EXPECT_EQ(r.run_status, 0) << r.report << r.run_errors;
    EXPECT_EQ(r.report.find("FAIL"), std::string::npos) << r.report;
}
