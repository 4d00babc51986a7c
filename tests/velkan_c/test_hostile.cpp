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
        // Deeper still, the parser's own stack limit may answer first.
        dir.write("s.pts", nested_ifs(20000));
        const compile_run deep = compile_in(program, dir, {"sut.h"}, "out", {});
        EXPECT_TRUE(deep.status == 5 || deep.status == 7) << program << " " << deep.status << "\n" << deep.listing;
        EXPECT_FALSE(crashed(deep)) << program;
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
