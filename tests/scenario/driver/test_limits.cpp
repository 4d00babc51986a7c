// The driver's loop variables: J1 to J20 for nested scenarios, I1 to I20 for
// the array levels of a value. At the limit the driver compiles and runs; one
// level more is refused by the checker before anything is written.
#include "driver_support.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

std::string dims(int levels)
{
    std::string out;
    for (int i = 0; i < levels; ++i)
        out += "[1]";
    return out;
}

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

std::string others_value(int levels)
{
    std::string value = "0";
    for (int i = 0; i < levels; ++i)
        value = "{OTHERS => " + value + "}";
    return value;
}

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
        temp_dir dir;
        driver_case c;
        c.script = row.script;
        c.header = row.header;
        c.source = row.source;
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
        int ends = 0;
        for (const std::string &l : lines_of(r.report))
            ends += l == "end";
        EXPECT_EQ(ends, 1) << row.what;
    }
}

namespace {

std::string typedef_chain(int links, bool pointers)
{
    std::string header = pointers ? "typedef int *T0;\n" : "typedef int T0;\n";
    for (int i = 0; i < links; ++i)
        header += "typedef T" + std::to_string(i) + (pointers ? " *T" : " T") + std::to_string(i + 1) + ";\n";
    return header + "int probe(T" + std::to_string(links) + " x);\n";
}

// levels nested structures, the outermost one's variable sv
std::string nested_structures(int levels)
{
    std::string header = "struct S1 { int a; };\n";
    for (int i = 2; i <= levels; ++i)
        header += "struct S" + std::to_string(i) + " { struct S" + std::to_string(i - 1) + " m; int a; };\n";
    return header + "extern struct S" + std::to_string(levels) + " sv;\n";
}

struct deep_header_row {
    const char *what;
    std::string header;
    std::string body;      // the scenario's statements
    std::string declare;   // script declarations before the scenario
    int status;
    const char *code;      // the error past a limit, none when it compiles
};

} // namespace

// A valid header nests deeper than the model's walks went: the chains of
// typedef names and the array dimensions are walked by loops (the driver
// compiles), a value nesting its structures past its limit is an error of
// the script's, and nothing is an internal error.
TEST(DriverLimits, DeepHeadersAreWalkedOrRefusedAsTheScriptsError)
{
    const deep_header_row rows[] = {
        {"a chain of 1001 typedef names", typedef_chain(1001, false), "CALL probe (v) @ 0\n", "# T1001 v;\n", 0,
         nullptr},
        {"a chain of 1000 pointer typedef names", typedef_chain(1000, true), "CALL probe (v) @ 0\n",
         "# T1000 v;\n", 0, nullptr},
        {"a value of 200 nested structures", nested_structures(200), "VAR sv, EV= { OTHERS => 0 }\n", "", 0,
         nullptr},
        {"a value of 201 nested structures", nested_structures(201), "VAR sv, EV= { OTHERS => 0 }\n", "", 5,
         "VALNESTED"},
        {"a value of 1001 nested structures", nested_structures(1001), "VAR sv, EV= { OTHERS => 0 }\n", "", 5,
         "VALNESTED"},
        {"1002 array dimensions", "extern int md" + dims(1002) + ";\n", "VAR md, EV= { OTHERS => 0 }\n", "", 5,
         "VALTOODEP"},
    };
    for (const deep_header_row &row : rows) {
        temp_dir dir;
        driver_case c;
        c.script = head + row.declare + "SCENARIO S\n" + row.body + "END SCENARIO\n";
        c.header = row.header;
        c.link = false;
        // g++'s sequence-point check walks a member access chain again for
        // each of its links: the checks of 200 nested members cost it
        // minutes, while the driver compiles the same without it
        c.flags = {"-Wno-sequence-point"};
        const driver_result r = build_and_run(dir, c);
        ASSERT_EQ(r.compile_status, row.status) << row.what << "\n" << r.listing;
        EXPECT_EQ(r.listing.find("-S-"), std::string::npos) << row.what << "\n" << r.listing;
        if (row.code) {
            EXPECT_NE(r.listing.find(std::string("-E-") + row.code), std::string::npos) << row.what << "\n" << r.listing;
            EXPECT_FALSE(file_exists(dir.file("out.cc"))) << row.what;
            continue;
        }
        EXPECT_EQ(r.gxx_status, 0) << row.what << "\n" << r.gxx_errors;
    }
}
