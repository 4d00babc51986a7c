// Characters outside the printable range in the reports of both run times:
// a CALL of a function returning a char, a uint8_t or a typedef of it, whose
// value is a NUL or a control character, is written escaped ('\0', '\x02')
// by the C++ and the C run time alike, its verdict kept; both reports of
// the same script hold the same lines.
#include "c_driver_support.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";
const std::string header = "#include <stdint.h>\ntypedef uint8_t u8_t;\nchar sut_c(int v);\nuint8_t sut_b(int v);\n"
                           "u8_t sut_u(int v);\n";
const std::string source = "#include \"sut.h\"\nchar sut_c(int v) { return (char)v; }\n"
                           "uint8_t sut_b(int v) { return (uint8_t)v; }\nu8_t sut_u(int v) { return (u8_t)v; }\n";

struct row {
    const char *calls;
    int status;
    std::vector<std::string> lines;   // report lines from the "char_c " ones, in order
};

} // namespace

TEST(CharReports, ControlCharactersEscapedInBothRunTimes)
{
    const row rows[] = {
        {"CALL sut_c(0) @ 0\nCALL sut_c(2) @ 2\nCALL sut_c(65) @ 65\n", 0,
         {"char_c 12 input='\\0' PASS expected='\\0' got='\\0'", "char_c 16 input='\\0' PASS expected='\\x02' got='\\x02'",
          "char_c 20 input='\\0' PASS expected='A' got='A'"}},
        // A failing check keeps its FAIL line after a NUL; the scenario
        // stops there.
        {"CALL sut_c(0) @ 2\nCALL sut_b(2) @ 2\n", 1, {"char_c 12 input='\\0' FAIL expected='\\x02' got='\\0'"}},
        {"CALL sut_u(127) @ 127\nCALL sut_b(200) @ 200\nCALL sut_c(92) @ 39\n", 1,
         {"char_c 12 input='\\0' PASS expected='\\x7f' got='\\x7f'",
          "char_c 16 input='\\0' PASS expected='\\xc8' got='\\xc8'",
          "char_c 20 input='\\0' FAIL expected='\\'' got='\\\\'"}},
    };
    for (const row &x : rows) {
        const std::string script = head + "SCENARIO S\n" + x.calls + "END SCENARIO\n";
        temp_dir c_dir;
        c_driver_case c;
        c.script = script;
        c.header = header;
        c.source = source;
        const c_driver_result rc = build_and_run_c(c_dir, c);
        ASSERT_EQ(rc.gcc_status, 0) << x.calls << rc.compile_status << rc.listing << rc.gcc_errors;
        EXPECT_EQ(rc.run_status, x.status) << x.calls << rc.report;

        temp_dir cpp_dir;
        driver_case cpp;
        cpp.script = script;
        cpp.header = header;
        cpp.source = source;
        cpp.options = {"-INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include",
                       "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8,_WCHAR_T_"};
        const driver_result rcpp = build_and_run(cpp_dir, cpp);
        ASSERT_EQ(rcpp.gxx_status, 0) << x.calls << rcpp.listing << rcpp.gxx_errors;
        EXPECT_EQ(rcpp.run_status, x.status) << x.calls << rcpp.report;

        EXPECT_EQ(report_lines(rc.report, "char_c "), x.lines) << x.calls << rc.report;
        EXPECT_EQ(report_lines(rcpp.report, "char_c "), x.lines) << x.calls << rcpp.report;
        EXPECT_EQ(mask_report(rc.report), mask_report(rcpp.report)) << x.calls;
    }
}

// PRINT writes its value cast to an unsigned long, which a char, an unsigned
// char or a typedef of one converts to as an int does: no INCOMPTYP, both
// drivers built and run, the values printed. A value that draws the warning
// (a floating one) is named at the PRINT's own line.
TEST(CharReports, PrintOfCharactersWarnsOfNothing)
{
    const std::string print_header = header + "extern char last_c;\nextern unsigned char last_uc;\nextern u8_t last_u;\n";
    const std::string print_source = source + "char last_c = 'A';\nunsigned char last_uc = 200;\nu8_t last_u = 7;\n";
    const struct {
        const char *body;
        int compile_status;
        std::vector<std::string> prints; // the report's "print " lines
        const char *warning;             // the listing's warning, at the PRINT's line
    } rows[] = {
        {"PRINT c, last_c\nPRINT u, last_uc\nPRINT t, last_u\n", 0, {"print 10 65", "print 11 200", "print 12 7"},
         nullptr},
        {"PRINT c, last_c + 1\nPRINT k, 'b'\n", 0, {"print 10 66", "print 11 98"}, nullptr},
        {"PRINT c, last_c\nPRINT f, 2.5\nPRINT u, last_uc\n", 3, {"print 10 65", "print 11 2", "print 12 200"},
         "-W-INCOMPTYP,  [s.pts:5] Incompatible types (2.5)"},
    };
    for (const auto &x : rows) {
        const std::string script = head + "SCENARIO S\n" + x.body + "END SCENARIO\n";
        temp_dir c_dir;
        c_driver_case c;
        c.script = script;
        c.header = print_header;
        c.source = print_source;
        const c_driver_result rc = build_and_run_c(c_dir, c);
        EXPECT_EQ(rc.compile_status, x.compile_status) << x.body << rc.listing;
        ASSERT_EQ(rc.gcc_status, 0) << x.body << rc.listing << rc.gcc_errors;
        EXPECT_EQ(rc.run_status, 0) << x.body << rc.report;

        temp_dir cpp_dir;
        driver_case cpp;
        cpp.script = script;
        cpp.header = print_header;
        cpp.source = print_source;
        cpp.options = {"-INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include",
                       "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8,_WCHAR_T_"};
        const driver_result rcpp = build_and_run(cpp_dir, cpp);
        EXPECT_EQ(rcpp.compile_status, x.compile_status) << x.body << rcpp.listing;
        ASSERT_EQ(rcpp.gxx_status, 0) << x.body << rcpp.listing << rcpp.gxx_errors;
        EXPECT_EQ(rcpp.run_status, 0) << x.body << rcpp.report;

        for (const std::string *listing : {&rc.listing, &rcpp.listing}) {
            if (x.warning) {
                EXPECT_NE(listing->find(x.warning), std::string::npos) << x.body << *listing;
                const size_t first = listing->find("INCOMPTYP");
                EXPECT_EQ(listing->find("INCOMPTYP", first + 1), std::string::npos) << x.body << *listing;
            } else {
                EXPECT_EQ(listing->find("INCOMPTYP"), std::string::npos) << x.body << *listing;
            }
        }
        EXPECT_EQ(report_lines(rc.report, "print "), x.prints) << x.body << rc.report;
        EXPECT_EQ(report_lines(rcpp.report, "print "), x.prints) << x.body << rcpp.report;
    }
}
