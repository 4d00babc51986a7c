// The driver's loop variables: J1 to J20 for nested scenarios, I1 to I20 for
// the array levels of a value. At the limit the driver compiles and runs; one
// level more is refused by the checker before anything is written.
#include "driver_support.h"

#include <gtest/gtest.h>

namespace {

// Common opening of the scripts in this test. Small builders turn a level count into the text of a
// script, header or source, and a table pairs 20 levels with 21 for scenarios, array values and
// messages. One loop then puts each row through build_and_run, and the row's null fields and empty
// source select which results are checked.
const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

// dims(3) gives "[1][1][1]": with one element per level, every depth still holds a single int.
std::string dims(int levels)
{
    std::string out;
    for (int i = 0; i < levels; ++i)
        out += "[1]";
    return out;
}

// All scenarios open before the one call and close after it, so the call sits at the innermost
// level.
std::string nested_scenarios(int levels)
{
    std::string script = head;
    for (int i = 0; i < levels; ++i)
        script += "SCENARIO S" + std::to_string(i) + "\n";
    script += "CALL sut_add(2, 3) @ 5\n";
    for (int i = 0; i < levels; ++i)
        script += "END SCENARIO\n";
    return script;
}

// Wraps from the inside out: two levels give "{OTHERS => {OTHERS => 0}}", one pair of braces for
// each array level.
std::string others_value(int levels)
{
    std::string value = "0";
    for (int i = 0; i < levels; ++i)
        value = "{OTHERS => " + value + "}";
    return value;
}

// A null code marks a row at the limit; deepest is read only for those rows, so refused rows leave
// it null.
struct limit_row {
    const char *what;
    std::string script;
    std::string header;
    std::string source;
    int status;        // of velkan_cpp
    const char *code;  // the error, none at the limit
    const char *deepest;  // a line of the driver at the limit
};

} // namespace

TEST(DriverLimits, TwentyLoopLevelsCompileAndRunTwentyOneAreRefused)
{
    const std::string add_header = "int sut_add(int a, int b);\n";
    const std::string add_source = "#include \"sut.h\"\nint sut_add(int a, int b) { return a + b; }\n";
    auto array_header = [](int levels) { return "extern int sut_a" + dims(levels) + ";\n"; };
    auto array_source = [](int levels) { return "#include \"sut.h\"\nint sut_a" + dims(levels) + ";\n"; };
    auto var_script = [](int levels) {
        return head + "SCENARIO S\nVAR sut_a, EV=" + others_value(levels) + "\nEND SCENARIO\n";
    };
    // A message type whose field has the array levels: its dump function
    // walks them.
    auto message_header = [](int levels) {
        return "struct M { int f" + dims(levels) + "; };\nextern int sut_conn;\nint sut_emit(int id, struct M *m);\n";
    };
    // The same script serves both depths; only the header's field f changes.
    const std::string message_script = head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE M : m\n"
                                              "PROCSEND M : pv ON c : id\n@sut_emit(id, &pv);\nEND PROCSEND\n"
                                              "SCENARIO S\nADD_ID (ch, sut_conn)\nSEND (m, ch)\nEND SCENARIO\n";
    const limit_row rows[] = {
        {"scenarios 20 deep", nested_scenarios(20), add_header, add_source, 0, nullptr, "J20 = 1;"},
        {"scenarios 21 deep", nested_scenarios(21), add_header, add_source, 5, "SCNTOODEP", nullptr},
        {"value of 20 array levels", var_script(20), array_header(20), array_source(20), 0, nullptr, "I20 = 0;"},
        {"value of 21 array levels", var_script(21), array_header(21), array_source(21), 5, "VALTOODEP", nullptr},
        {"message of 20 array levels", message_script, message_header(20), "", 0, nullptr, "I20 = 0;"},
        {"message of 21 array levels", message_script, message_header(21), "", 5, "VALTOODEP", nullptr},
    };
    for (const limit_row &row : rows) {
        // A new directory for each row keeps an earlier row's out.cc from upsetting the check that
        // a refused row wrote none.
        temp_dir dir;
        driver_case c;
        c.script = row.script;
        c.header = row.header;
        c.source = row.source;
        // The message rows have no source to define sut_conn and sut_emit, so their driver is only
        // compiled.
        c.link = !row.source.empty();
        const driver_result r = build_and_run(dir, c);
        ASSERT_EQ(r.compile_status, row.status) << row.what << "\n" << r.listing;
        if (row.code) {
            EXPECT_NE(r.listing.find(std::string("-E-") + row.code), std::string::npos) << row.what << "\n" << r.listing;
            EXPECT_FALSE(file_exists(dir.file("out.cc"))) << row.what;
            continue;
        }
        EXPECT_TRUE(has_line(r.driver, row.deepest)) << row.what;
        EXPECT_EQ(r.gxx_status, 0) << row.what << "\n" << r.gxx_errors;
        if (!c.link)
            continue;
        EXPECT_EQ(r.run_status, 0) << row.what << "\n" << r.report;
        EXPECT_EQ(r.report.find("FAIL"), std::string::npos) << row.what << "\n" << r.report;
        // A report with no "end" line, or with more than one, fails here even when the driver's
        // status is 0.
        int ends = 0;
        for (const std::string &l : lines_of(r.report))
            ends += l == "end";
        EXPECT_EQ(ends, 1) << row.what;
    }
}
