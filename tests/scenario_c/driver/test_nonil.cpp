// NONIL, the script's word for a pointer that is not null, as an argument,
// an assignment, an expected value and an operand of a condition: both
// drivers compile with the run time, run, and judge each check, passing
// where the pointer is set and failing where it is null.
#include "c_driver_support.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

const std::string header = "int is_set(int *p);\nint *give(int set);\nextern int *ip;\nextern char *cp;\n";
// C and C++ take the same source; the driver's language links it as its own.
const std::string source = "#include \"sut.h\"\nstatic int target;\n"
                           "int is_set(int *p) { return p != 0; }\n"
                           "int *give(int set) { return set ? &target : 0; }\n"
                           "int *ip = 0;\nchar *cp = 0;\n";

struct nonil_row {
    const char *what;
    std::string body;
    int run_status;          // the driver's: 0 every check passed, 1 one failed
    const char *failing;     // the report line of the failing check, from its start
};

struct both_runs {
    driver_result cpp;
    c_driver_result c;
};

// One program's run and the compilation of the driver it wrote.
struct driver_verdict {
    const char *name;
    const driver_run_result *run;
    int build;
    const std::string *errors;
};

both_runs run_both(const std::string &body)
{
    const std::string script = head + "SCENARIO S\n" + body + "END SCENARIO\n";
    both_runs out;
    {
        temp_dir dir;
        driver_case c;
        c.script = script;
        c.header = header;
        c.source = source;
        out.cpp = build_and_run(dir, c);
    }
    {
        temp_dir dir;
        c_driver_case c;
        c.script = script;
        c.header = header;
        c.source = source;
        out.c = build_and_run_c(dir, c);
    }
    return out;
}

} // namespace

TEST(NonilValues, ArgumentsAssignmentsAndExpectedValuesInBothDrivers)
{
    const std::vector<nonil_row> rows = {
        {"an argument for an int pointer", "CALL is_set(NONIL) @ 1\n", 0, nullptr},
        {"a returned pointer that is set", "CALL give(1) @ NONIL\n", 0, nullptr},
        {"a returned null pointer", "CALL give(0) @ NONIL\n", 1, "nonil_c "},
        {"an assignment, then an expected value",
         "VAR ip, INIT = NONIL\nVAR ip, EV = NONIL\nCALL is_set(ip) @ 1\n", 0, nullptr},
        {"the expected value of a null pointer", "VAR cp, EV = NONIL\n", 1, "var_nonil_c "},
        {"an argument's expected value", "VAR ip, INIT = NONIL\nCALL is_set(ip @ NONIL) @ 1\n", 0, nullptr},
        {"a condition", "VAR ip, INIT = NONIL\nIF (ip == NONIL) THEN\nCOMMENT set\nELSE\nERROR\nEND IF\n", 0,
         nullptr},
    };
    for (const nonil_row &row : rows) {
        const both_runs r = run_both(row.body);
        for (const auto &[name, run, build, errors] :
             {driver_verdict{"velkan_cpp", &r.cpp, r.cpp.gxx_status, &r.cpp.gxx_errors},
              driver_verdict{"velkan", &r.c, r.c.gcc_status, &r.c.gcc_errors}}) {
            ASSERT_EQ(run->compile_status, 0) << name << ": " << row.what << "\n" << run->listing;
            ASSERT_EQ(build, 0) << name << ": " << row.what << "\n" << *errors;
            EXPECT_EQ(run->run_status, row.run_status) << name << ": " << row.what << "\n" << run->report;
            const std::vector<std::string> fails = failing(run->report);
            if (row.failing) {
                ASSERT_EQ(fails.size(), 1u) << name << ": " << row.what << "\n" << run->report;
                EXPECT_EQ(fails[0].rfind(row.failing, 0), 0u) << name << ": " << fails[0];
            } else {
                EXPECT_TRUE(fails.empty()) << name << ": " << row.what << "\n" << run->report;
            }
            EXPECT_EQ(report_lines(run->report, "error ").size(), 0u) << name << ": " << row.what;
        }
    }
}
