// Where messages stand: the analyser's reports without a position at the
// script line, and the directives of an include walk at their own file and
// line; the statements after them keep their positions.
#include "compile_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<std::string> records_starting(const ut_result &r, const std::string &start)
{
    std::vector<std::string> out;
    for (const std::string &l : record_lines(r.records))
        if (l.rfind(start, 0) == 0)
            out.push_back(l);
    return out;
}

} // namespace

// ENTOUTRAN comes from the analyser's scanner without a position: it stands
// at the VAR statement, and the statements after it keep their lines.
TEST(CompilePositions, AnalyserReportWithoutPosition)
{
    temp_dir dir;
    ut_case c;
    c.script = "HEADER h, 1, , f\n##include \"sut.h\"\nBEGIN\nSERVICE S\nTEST T1\nELEMENT\n"
               "VAR tab[99999999999], INIT=0, EV=0\n"
               "VAR x, INIT=0, EV=0\n"
               "VAR nosuch, INIT=0, EV=0\n";
    c.files = {{"sut.h", "extern int tab[10];\nextern int x;\nint add(int a, int b);\n"}};
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "-W-ENTOUTRAN,  [t.ptu:7] ")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-IDENTIINC,  [t.ptu:9] Unknown ident nosuch")) << r.messages;
    for (const std::string &m : text_lines(r.messages))
        if (has(m, "MOTCLEABS")) {
            EXPECT_TRUE(has(m, "[t.ptu:9]")) << m;
        }
    // The refused variable has no record.
    const std::vector<std::string> expected = {"E12 0 7", "E12 0 8"};
    EXPECT_EQ(records_starting(r, "E12 "), expected) << r.records;
}

// A header named twice and a directive without a name in an included code
// file and in an included script: the warnings name the directive's file
// and line, and the statement after the INCLUDE keeps its line.
TEST(CompilePositions, IncludeWalkDirectives)
{
    const struct {
        const char *include;
        std::map<std::string, std::string> files;
        const char *twice;      // where FICDEJAPR stands
        const char *no_name;    // where INC_NVIDE stands
    } cases[] = {
        {"INCLUDE CODE code.h\n",
         {{"code.h", "int code;\n#include \"h.h\"\n#include \"h.h\"\n#include \"\"\n"}, {"h.h", "int h;\n"}},
         "code.h:3]", "code.h:4]"},
        {"INCLUDE PTU a.ptu\n",
         {{"a.ptu", "SERVICE A\n##include \"h.h\"\nEND SERVICE\n##include \"h.h\"\n##include \"\"\n"},
          {"h.h", "int h;\n"}},
         "a.ptu:4]", "a.ptu:5]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.include);
        temp_dir dir;
        ut_case uc;
        uc.script = std::string("HEADER h, 1, , f\nBEGIN\n") + c.include + "SERVICE AFTER\nTEST T1\nVAR nosuch, INIT=0, EV=0\n";
        uc.files = c.files;
        uc.options = {"-lang", "1"};
        uc.build = false;
        const ut_result r = ut_compile_case(dir, uc);
        bool twice = false, no_name = false;
        for (const std::string &m : text_lines(r.messages)) {
            twice = twice || (has(m, "-W-FICDEJAPR") && has(m, c.twice));
            no_name = no_name || (has(m, "-W-INC_NVIDE") && has(m, c.no_name));
        }
        EXPECT_TRUE(twice) << r.messages;
        EXPECT_TRUE(no_name) << r.messages;
        const std::vector<std::string> services = records_starting(r, "E17 ");
        ASSERT_FALSE(services.empty()) << r.records;
        EXPECT_EQ(services.back(), "E17 0 4") << r.records;
    }
}

// A fault of the user's header after a skipped group stands at its own line
// in both builds: every line of the group counts (whichever directive skips
// it, nested groups, continuations and comments over lines inside, and a
// group longer than a line marker is written for).
TEST(CompilePositions, HeaderLinesCountedThroughSkippedGroups)
{
    const char *const befores[] = {
        "#if 0\nint a;\nint b;\n#endif\n",
        "#if 0\nint a;\n#elif 1\nint ok2;\n#else\nint b;\nint c;\n#endif\n",
        "#ifdef NOT_DEFINED\n#if 1\nint a \\\n  = 1;\n#else\n/* one\n two */\n#endif\n#endif\n",
        "#ifndef NOT_DEFINED\nint ok1;\n#else\nint a;\nint b;\nint c;\nint d;\nint e;\nint f;\nint g;\n#endif\n",
    };
    for (const char *before : befores) {
        SCOPED_TRACE(before);
        const std::string text = before;
        const std::string line = std::to_string(std::count(text.begin(), text.end(), '\n') + 1);
        for (const bool c_build : {false, true}) {
            SCOPED_TRACE(c_build ? "C" : "C++");
            temp_dir dir;
            ut_case c;
            c.script = "HEADER h, 1, , f\n##include \"w.h\"\nBEGIN\nSERVICE S\nTEST T1\nELEMENT\n"
                       "VAR after, INIT=0, EV=0\n";
            c.files = {{"w.h", text + "int broken broken;\nextern int after;\n"}};
            c.c_build = c_build;
            c.build = false;
            const ut_result r = ut_compile_case(dir, c);
            const std::string expected =
                c_build ? "Veldra-W-SYNTAXERR,  [w.h:" + line + "] Syntax error: broken"
                        : "Veldra-E-DCLUNREAD,  [w.h:" + line +
                              "] Declaration of the system under test not read, skipped: int broken broken";
            std::vector<std::string> found;
            for (const std::string &m : text_lines(r.messages))
                if (has(m, "[w.h:"))
                    found.push_back(m.substr(0, m.find_last_not_of(' ') + 1));
            EXPECT_EQ(found, std::vector<std::string>{expected}) << r.messages;
        }
    }
}
