// velkan (and velkan_cpp, whose checker it shares) on input made to break
// it: every run ends with a status of its own, never a crash.
#include "velkan_c_support.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

std::string nested_ifs(int n)
{
    std::string s = head + "SCENARIO S\n";
    for (int i = 0; i < n; ++i)
        s += "IF (z == 1) THEN\n";
    s += "EXIT\n";
    for (int i = 0; i < n; ++i)
        s += "END IF\n";
    return s + "END SCENARIO\n";
}

bool crashed(const compile_run &r)
{
    return r.status >= 128 || r.status == 1 || r.err.find("Sanitizer") != std::string::npos;
}

} // namespace

// Statement nesting is bounded: 1000 levels are checked, one more stops the
// run with a message instead of exhausting the call stack.
TEST(VelkanHostile, StatementNestingLimit)
{
    for (const char *program : {"velkan", "velkan_cpp"}) {
        temp_dir dir;
        dir.write("sut.h", "int v;\n");
        dir.write("s.pts", nested_ifs(999)); // 999 IFs and the EXIT: 1000 levels
        const compile_run at = compile_in(program, dir, {"sut.h"}, "out", {});
        EXPECT_EQ(at.status, 0) << program << "\n" << at.err;
        dir.write("s.pts", nested_ifs(1000));
        const compile_run past = compile_in(program, dir, {"sut.h"}, "out", {});
        EXPECT_EQ(past.status, 7) << program << "\n" << past.err;
        EXPECT_NE(past.listing.find("Veldra-F-NESTDEPTH,  [s.pts:"), std::string::npos) << past.listing;
        EXPECT_NE(past.listing.find("] Statements nested deeper than 1000 levels"), std::string::npos);
        // Deeper still, the same message at the same place: the scanner
        // stops at the 1001st open statement, before the parser's stacks
        // run out.
        for (int depth : {20000, 100000}) {
            dir.write("s.pts", nested_ifs(depth));
            const compile_run deep = compile_in(program, dir, {"sut.h"}, "out", {});
            EXPECT_EQ(deep.status, 7) << program << " " << depth << "\n" << deep.listing;
            EXPECT_NE(deep.listing.find("Veldra-F-NESTDEPTH,  [s.pts:1004] Statements nested deeper than 1000 levels"),
                      std::string::npos)
                << program << " " << depth << "\n" << deep.listing;
            EXPECT_EQ(deep.listing.find("-E-"), std::string::npos) << program << " " << depth << "\n" << deep.listing;
            EXPECT_FALSE(crashed(deep)) << program;
        }
    }
}

TEST(VelkanHostile, InterfaceFilesMadeToBreakTheAnalyser)
{
    std::string garbage;
    for (int i = 0; i < 20000; ++i)
        garbage += char((i * 7919 + 13) % 256);
    std::string deep = "struct s ";
    for (int i = 0; i < 3000; ++i)
        deep += "{ struct t ";
    deep += "int x;";
    for (int i = 0; i < 3000; ++i)
        deep += "} y;";
    std::string wide = "int f(int a";
    for (int i = 0; i < 20000; ++i)
        wide += ", int a";
    wide += ");\n";
    std::string brackets = "#define A(x) " + std::string(5000, '(') + "x" + std::string(5000, ')') + "\nint v[A(3)];\n";
    std::string members = "typedef union { ";
    for (int i = 0; i < 5000; ++i)
        members += "int m" + std::to_string(i) + "; ";
    members += "} UU;\n";
    const std::string headers[] = {garbage, deep, wide, brackets, members};
    for (const std::string &text : headers) {
        temp_dir dir;
        dir.write("sut.h", text);
        dir.write("s.pts", head + "TRIGGER UU m\nSCENARIO S\nCALL f(1) @ 1\nEXIT\nEND SCENARIO\n");
        const compile_run r = compile_in("velkan", dir, {"sut.h"}, "out", {});
        EXPECT_FALSE(crashed(r)) << r.status << " " << text.substr(0, 40) << "\n" << r.err.substr(0, 2000);
    }
}

// Headers deeper than the model's walks went, in both compilers: chains of
// typedef names are followed by loops, a value nesting its structures past
// its limit is refused once as the script's error, never an internal error.
TEST(VelkanHostile, DeepHeadersAreNoInternalErrors)
{
    auto chain = [](int links) {
        std::string h = "typedef int T0;\n";
        for (int i = 0; i < links; ++i)
            h += "typedef T" + std::to_string(i) + " T" + std::to_string(i + 1) + ";\n";
        return h + "int probe(T" + std::to_string(links) + " x);\n";
    };
    auto structures = [](int levels) {
        std::string h = "struct S1 { int a; };\n";
        for (int i = 2; i <= levels; ++i)
            h += "struct S" + std::to_string(i) + " { struct S" + std::to_string(i - 1) + " m; int a; };\n";
        return h + "extern struct S" + std::to_string(levels) + " sv;\n";
    };
    std::string dims;
    for (int i = 0; i < 1002; ++i)
        dims += "[2]";
    const struct {
        const char *what;
        std::string header;
        std::string script;
        int status;
        const char *code;
    } rows[] = {
        {"1001 typedef names", chain(1001), head + "# T1001 v;\nSCENARIO S\nCALL probe (v) @ 0\nEND SCENARIO\n", 0,
         nullptr},
        {"200 nested structures", structures(200), head + "SCENARIO S\nVAR sv, EV= { OTHERS => 0 }\nEND SCENARIO\n",
         0, nullptr},
        {"201 nested structures", structures(201), head + "SCENARIO S\nVAR sv, EV= { OTHERS => 0 }\nEND SCENARIO\n",
         5, "Veldra-E-VALNESTED,  [s.pts:4] Value of sv nests structures, unions and arrays more than 200 levels deep"},
        {"1002 array dimensions", "extern int md" + dims + ";\n",
         head + "SCENARIO S\nVAR md, EV= { OTHERS => 0 }\nEND SCENARIO\n", 5,
         "Veldra-E-VALTOODEP,  [s.pts:4] Value of md has more than 20 array levels"},
    };
    for (const char *program : {"velkan", "velkan_cpp"}) {
        for (const auto &row : rows) {
            temp_dir dir;
            dir.write("sut.h", row.header);
            dir.write("s.pts", row.script);
            const compile_run r = compile_in(program, dir, {"sut.h"}, "out", {});
            EXPECT_EQ(r.status, row.status) << program << " " << row.what << "\n" << r.listing;
            EXPECT_EQ(r.listing.find("-S-"), std::string::npos) << program << " " << row.what << "\n" << r.listing;
            if (row.code) {
                const size_t at = r.listing.find(row.code);
                EXPECT_NE(at, std::string::npos) << program << " " << row.what << "\n" << r.listing;
                EXPECT_EQ(r.listing.find(row.code, at + 1), std::string::npos) << "reported once";
            }
        }
    }
}

// Scenarios nested past the driver's 20 loop levels: the first one past the
// limit is refused with all it holds, once, however deep the nest goes.
TEST(VelkanHostile, ScenariosNestedPastTheLimitAreRefusedOnce)
{
    std::string script = head;
    const int levels = 23;
    for (int i = 0; i < levels; ++i)
        script += "SCENARIO S" + std::to_string(i) + "\n";
    script += "EXIT\n";
    for (int i = 0; i < levels; ++i)
        script += "END SCENARIO\n";
    for (const char *program : {"velkan", "velkan_cpp"}) {
        temp_dir dir;
        dir.write("sut.h", "int v;\n");
        dir.write("s.pts", script);
        const compile_run r = compile_in(program, dir, {"sut.h"}, "out", {});
        EXPECT_EQ(r.status, 5) << program << "\n" << r.listing;
        const std::string message = "Veldra-E-SCNTOODEP,  [s.pts:23] Scenario S20 is nested more than 20 levels deep";
        const size_t at = r.listing.find(message);
        EXPECT_NE(at, std::string::npos) << program << "\n" << r.listing;
        EXPECT_EQ(r.listing.find("SCNTOODEP", at + message.size()), std::string::npos) << program << "\n" << r.listing;
        EXPECT_EQ(r.listing.find("NOSCENGEN"), std::string::npos) << program << "\n" << r.listing;
    }
}
