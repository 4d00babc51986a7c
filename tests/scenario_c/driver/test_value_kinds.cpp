// Values whose driver form depends on the variable's type (floating values
// for unsigned variables, unsigned values past the signed range, NIL),
// through velkan's C driver and velkan_cpp's C++ driver: each driver
// compiled with its run time and run, its verdicts read.
#include "c_driver_support.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

// The verdicts of a report: the check's word, then what follows its record
// number up to the base or index ("var_int_c PASS expected=7 got=7").
std::vector<std::string> verdicts(const std::string &report)
{
    std::vector<std::string> out;
    for (const std::string &l : lines_of(report)) {
        const size_t verdict = l.find(" PASS ") != std::string::npos ? l.find(" PASS ") : l.find(" FAIL ");
        if (verdict == std::string::npos)
            continue;
        size_t end = l.find(" base=", verdict);
        if (end == std::string::npos)
            end = l.find(" index=", verdict);
        out.push_back(l.substr(0, l.find(' ')) + l.substr(verdict, end == std::string::npos ? end : end - verdict));
    }
    return out;
}

struct value_case {
    std::string body;                  // the scenario's statements
    int run_status;                    // both drivers'
    std::vector<std::string> verdicts; // as verdicts() reads them, the same in both reports
};

// Each case through both compilers, both drivers built and run.
void expect_in_both(const std::string &header, const std::string &source, const std::vector<value_case> &cases)
{
    for (const value_case &k : cases) {
        const std::string script = head + "SCENARIO S\n" + k.body + "END SCENARIO\n";
        temp_dir c_dir;
        c_driver_case c;
        c.script = script;
        c.header = header;
        c.source = source;
        const c_driver_result rc = build_and_run_c(c_dir, c);
        ASSERT_EQ(rc.compile_status, 0) << k.body << rc.listing;
        ASSERT_EQ(rc.gcc_status, 0) << k.body << rc.gcc_errors << rc.driver;
        EXPECT_EQ(rc.run_status, k.run_status) << k.body << rc.report;
        EXPECT_EQ(verdicts(rc.report), k.verdicts) << "C: " << k.body << rc.report;

        temp_dir cpp_dir;
        driver_case cpp;
        cpp.script = script;
        cpp.header = header;
        cpp.source = source;
        const driver_result rcpp = build_and_run(cpp_dir, cpp);
        // (velkan_cpp warns of a constant past 32 bits in a CALL, ENTOUTRAN)
        ASSERT_TRUE(rcpp.compile_status == 0 || rcpp.compile_status == 3) << k.body << rcpp.listing;
        ASSERT_EQ(rcpp.gxx_status, 0) << k.body << rcpp.gxx_errors << rcpp.driver;
        EXPECT_EQ(rcpp.run_status, k.run_status) << k.body << rcpp.report;
        EXPECT_EQ(verdicts(rcpp.report), k.verdicts) << "C++: " << k.body << rcpp.report;
    }
}

const std::string unsigned_header = "extern unsigned char uc;\nextern unsigned short us;\nextern unsigned int ui;\n"
                                    "struct urec { unsigned char c; unsigned int i; };\nextern struct urec ur;\n";
const std::string unsigned_source = "#include \"sut.h\"\nunsigned char uc;\nunsigned short us;\nunsigned int ui;\n"
                                    "struct urec ur;\n";

} // namespace

// A floating INIT of an unsigned variable: the variable receives the value
// the checker took (between the signed and the unsigned limit of its width).
TEST(DriverValueKindsBoth, FloatingInitOfAnUnsignedVariableKeepsItsValue)
{
    expect_in_both(unsigned_header, unsigned_source,
                   {
                       {"VAR uc, INIT = 200.0\n@ z = (uc == 200);\nVAR z, EV = 1\n", 0, {"var_int_c PASS expected=1 got=1"}},
                       {"VAR uc, INIT = 255.0\n@ z = (uc == 0xff);\nVAR z, EV = 1\n", 0, {"var_int_c PASS expected=1 got=1"}},
                       {"VAR us, INIT = 65535.0\nVAR us, EV = 65535\n", 0, {"var_int_c PASS expected=65535 got=65535"}},
                       {"VAR ui, INIT = 3000000000.0\n@ z = (ui == 3000000000U);\nVAR z, EV = 1\n",
                        0,
                        {"var_int_c PASS expected=1 got=1"}},
                       {"VAR ur, INIT = {200.0, 3000000000.0}\n@ z = (ur.c == 200 && ur.i == 3000000000U);\n"
                        "VAR z, EV = 1\n",
                        0,
                        {"var_int_c PASS expected=1 got=1"}},
                   });
}

namespace {

const std::string wide_header = "typedef unsigned int u32_t;\nextern unsigned int ui;\nextern u32_t u32;\n"
                                "extern unsigned long long ull;\nextern unsigned long ul;\n"
                                "typedef struct { unsigned int a; int b; } um_t;\nextern um_t umv;\n"
                                "unsigned int get_ui(void);\nu32_t get_u32(void);\nunsigned long long get_ull(void);\n"
                                "int put_ui(unsigned int v);\nint sum_u(u32_t *v);\n";
const std::string wide_source = "#include \"sut.h\"\nunsigned int ui = 3000000000u;\nu32_t u32 = 4000000000u;\n"
                                "unsigned long long ull = 18000000000000000000ull;\nunsigned long ul = 5;\n"
                                "um_t umv = {3000000001u, -5};\n"
                                "unsigned int get_ui(void) { return 3000000000u; }\n"
                                "u32_t get_u32(void) { return 4294967295u; }\n"
                                "unsigned long long get_ull(void) { return 18000000000000000000ull; }\n"
                                "int put_ui(unsigned int v) { return v == 3000000000u; }\n"
                                "int sum_u(u32_t *v) { *v += 1; return 0; }\n";

} // namespace

// Unsigned values past the signed limit of their width are checked and
// shown as the script writes them, the same in both reports (as the signed
// type of their class they would show negative).
TEST(DriverValueKindsBoth, UnsignedValuesPastTheSignedLimitShowAsWritten)
{
    expect_in_both(wide_header, wide_source,
                   {
                       {"VAR ui, EV = 3000000000\nVAR u32, EV = 4000000000\n",
                        0,
                        {"var_int_c PASS expected=3000000000 got=3000000000",
                         "var_int_c PASS expected=4000000000 got=4000000000"}},
                       {"VAR ui, EV = 3000000001\n", 1, {"var_int_c FAIL expected=3000000001 got=3000000000"}},
                       {"VAR ull, EV = 18000000000000000000U\n",
                        0,
                        {"var_long_c PASS expected=18000000000000000000 got=18000000000000000000"}},
                       {"VAR ui, EV = [2500000000 .. 3500000000]\n",
                        0,
                        {"var_range_int_c PASS expected=2500000000..3500000000 got=3000000000"}},
                       {"VAR umv, EV = {3000000001, -5}\n",
                        0,
                        {"var_int_c PASS expected=3000000001 got=3000000001", "var_int_c PASS expected=-5 got=-5"}},
                       {"CALL get_ui () @ 3000000000\nCALL get_u32 () @ 4294967295\n",
                        0,
                        {"int_c PASS expected=3000000000 got=3000000000",
                         "int_c PASS expected=4294967295 got=4294967295"}},
                       {"CALL get_ull () @ 18000000000000000000U\n",
                        0,
                        {"long_c PASS expected=18000000000000000000 got=18000000000000000000"}},
                       {"CALL get_ui () @ 3000000001 @ ui\n", 1, {"int_c FAIL expected=3000000001 got=3000000000"}},
                       {"CALL put_ui (3000000000) @ 1\n", 0, {"int_c PASS expected=1 got=1"}},
                   });
}

// A range whose low end lies below the signed limit and whose high end lies
// past it holds the unsigned values between them (compared as signed ints
// it would hold none), through a chain of typedef names too; each end pinned
// on both sides.
TEST(DriverValueKindsBoth, UnsignedRangesAcrossTheSignedLimit)
{
    const std::string header = wide_header + "typedef u32_t reg_t;\ntypedef reg_t reg2_t;\nextern reg2_t reg;\n";
    const std::string source = wide_source + "reg2_t reg = 2147483647u;\n";
    expect_in_both(header, source,
                   {
                       {"VAR reg, INIT = 3000000000\nVAR reg, EV = [0 .. 4000000000]\n",
                        0,
                        {"var_range_int_c PASS expected=0..4000000000 got=3000000000"}},
                       {"VAR ui, EV = [0 .. 4294967295]\nVAR u32, EV = [2147483647 .. 4000000000]\n",
                        0,
                        {"var_range_int_c PASS expected=0..4294967295 got=3000000000",
                         "var_range_int_c PASS expected=2147483647..4000000000 got=4000000000"}},
                       {"VAR reg, EV = [2147483647 .. 2147483648]\nVAR reg, INIT = 2147483648\n"
                        "VAR reg, EV = [2147483647 .. 2147483648]\n",
                        0,
                        {"var_range_int_c PASS expected=2147483647..2147483648 got=2147483647",
                         "var_range_int_c PASS expected=2147483647..2147483648 got=2147483648"}},
                       {"VAR reg, EV = [2147483648 .. 4000000000]\n",
                        1,
                        {"var_range_int_c FAIL expected=2147483648..4000000000 got=2147483647"}},
                       // (a failed check ends the scenario)
                       {"VAR ui, EV = [0 .. 2999999999]\n",
                        1,
                        {"var_range_int_c FAIL expected=0..2999999999 got=3000000000"}},
                       {"VAR u32, EV = [100 .. 3999999999]\n",
                        1,
                        {"var_range_int_c FAIL expected=100..3999999999 got=4000000000"}},
                   });
}

namespace {

const std::string nil_header = "int *ptr_of(int k);\nint deref(const int *p);\nextern int *ip;\n"
                               "void keep(int *p);\n";
const std::string nil_source = "#include \"sut.h\"\nstatic int s = 5;\nint *ip = 0;\n"
                               "int *ptr_of(int k) { return k ? &s : 0; }\n"
                               "int deref(const int *p) { return p ? *p : -1; }\n"
                               "void keep(int *p) { (void)p; }\n";

} // namespace

// NIL, the null pointer, where a script may write a value: a CALL's
// argument, its expected return, a condition.
TEST(DriverValueKindsBoth, NilIsTheNullPointerWhereverAValueStands)
{
    expect_in_both(nil_header, nil_source,
                   {
                       {"CALL ptr_of (0) @ NIL\n", 0, {"pointer_c PASS expected=0 got=0"}},
                       {"CALL ptr_of (1) @ NIL\n", 1, {"pointer_c FAIL expected=0 got=<address>"}},
                       {"CALL deref (NIL) @ -1\n", 0, {"int_c PASS expected=-1 got=-1"}},
                       // an argument's expected value: the check is of the pointer
                       {"CALL keep (NIL @ NIL)\n", 0, {"pointer_c PASS expected=0 got=0"}},
                       {"CALL keep (ip @ NIL)\n", 0, {"pointer_c PASS expected=0 got=0"}},
                       {"CALL keep (ip @ 0)\n", 0, {"pointer_c PASS expected=0 got=0"}},
                       {"IF (ip == NIL) THEN\n@ z = 4;\nEND IF\nVAR z, EV = 4\n", 0, {"var_int_c PASS expected=4 got=4"}},
                       {"CALL ptr_of (1) @ NONIL @ ip\nIF (ip != NIL) THEN\n@ z = 5;\nEND IF\nVAR z, EV = 5\n",
                        0,
                        {"nonil_c PASS expected=<address> got=<address>", "var_int_c PASS expected=5 got=5"}},
                   });
}

// A floating range, whose checks have no display base.
TEST(DriverValueKindsBoth, FloatingRangesOfVariables)
{
    expect_in_both("extern double dv;\nextern float fv;\nstruct rd { double t; float f; };\nextern struct rd rv;\n",
                   "#include \"sut.h\"\ndouble dv = 2.5;\nfloat fv = 0.5f;\nstruct rd rv = {21.5, 0.625f};\n",
                   {
                       {"VAR dv, EV = [2.0 .. 3.0]\n", 0, {"var_range_double_c PASS expected=2..3 got=2.5"}},
                       {"VAR dv, EV = [2.75 .. 3.0]\n", 1, {"var_range_double_c FAIL expected=2.75..3 got=2.5"}},
                       {"VAR fv, EV = [0.25 .. 0.75]\n", 0, {"var_range_float_c PASS expected=0.25..0.75 got=0.5"}},
                       {"VAR rv, EV = {[21.0 .. 22.0], [0.0 .. 0.5]}\n",
                        1,
                        {"var_range_double_c PASS expected=21..22 got=21.5",
                         "var_range_float_c FAIL expected=0..0.5 got=0.625"}},
                   });
}
