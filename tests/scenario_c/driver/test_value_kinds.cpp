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
        ASSERT_EQ(rcpp.compile_status, 0) << k.body << rcpp.listing;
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
