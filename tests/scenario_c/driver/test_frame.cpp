// The C driver's frame: a minimal script compiled and run, the texts of the
// frame and the options that change it.
#include "c_driver_support.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

std::string scenario(const std::string &body)
{
    return head + "SCENARIO S\n" + body + "END SCENARIO\n";
}

const std::string add_header = "int sut_add(int a, int b);\n";
const std::string add_source = "#include \"sut.h\"\nint sut_add(int a, int b) { return a + b; }\n";

} // namespace

TEST(CDriverFrame, MinimalScriptCompilesAndRuns)
{
    temp_dir dir;
    c_driver_case c;
    c.script = scenario("CALL sut_add(2, 3) @ 5\n");
    c.header = add_header;
    c.source = add_source;
    const c_driver_result r = build_and_run_c(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors << r.driver;
    EXPECT_EQ(r.run_status, 0) << r.report << r.run_errors;
    EXPECT_EQ(report_lines(r.report, "int_c ").size(), 3u) << r.report;
    EXPECT_EQ(r.report.find("FAIL"), std::string::npos) << r.report;
}
