// The analyser's preprocessor on hostile input: includes of files that are
// not regular files, and long lines in a file that includes itself.
#include "run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

program_result prepro(const std::vector<std::string> &args, const std::string &cwd)
{
    program_run r;
    r.program = PREPRO_RUN;
    r.args = args;
    r.cwd = cwd;
    r.env["RAREZIZED"] = stage_dir();
    return run_program(r);
}

} // namespace

// Only regular files are included: a device (an endless one such as
// /dev/zero grew the memory without end), a directory or a pipe is a file
// that cannot be opened, wherever the search finds it.
TEST(PreproHostile, IncludesOfFilesThatAreNotRegular)
{
    const struct {
        std::string directive;
        std::vector<std::string> options;
        std::string shown;
    } cases[] = {
        {"#include \"/dev/zero\"", {}, "/dev/zero"},
        {"#include \"/dev/null\"", {}, "/dev/null"},
        {"#include \"sub\"", {}, "sub"},
        {"#include <zero>", {"-I/dev"}, "zero"},
        {"#include <sub>", {"-I."}, "sub"},
        {"#include \"fifo\"", {}, "fifo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.directive);
        temp_dir dir;
        dir.write("sub/x.h", "int x;\n");
        dir.write("main.h", c.directive + "\nint after;\n");
        ASSERT_EQ(system(("mkfifo " + dir.file("fifo")).c_str()), 0);
        std::vector<std::string> args = c.options;
        args.push_back("main.h");
        program_result r = prepro(args, dir.path());
        EXPECT_EQ(r.status, 7);
        EXPECT_NE(r.err.find("IMPOUVFIC,  [main.h:1] Cannot open the file " + c.shown), std::string::npos) << r.err;
    }
}

// A regular file found after a directory of the same name along the search
// is still included.
TEST(PreproHostile, SearchGoesPastAFileThatIsNotRegular)
{
    temp_dir dir;
    dir.write("a/name.h/x", "");
    dir.write("b/name.h", "int found;\n");
    dir.write("main.h", "#include <name.h>\n");
    program_result r = prepro({"-Ia", "-Ib", "main.h"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("int found;"), std::string::npos);
}

// A file that includes itself, with a long line: the file's text is read and
// prepared once for all the levels that hold it open, and a line a level
// drops costs one pass over it. Each run ends with the recursion message at
// the 2000-level limit (once after minutes, in gigabytes of memory).
struct self_include_case {
    const char *what;
    std::string (*text)();
};

// How the case shows in test lists and failures.
void PrintTo(const self_include_case &c, std::ostream *out) { *out << c.what; }

std::string long_sum()
{
    std::string sum = "1";
    for (int i = 0; i < 10 * 1024; ++i)
        sum += "+1";
    return sum;
}

const self_include_case self_include_cases[] = {
    {"unterminated_character_constant_in_if_200KB",
     [] { return "#if 1 '" + std::string(200 * 1024, '(') + "\n#include \"self.h\"\n#endif\n"; }},
    {"unbalanced_if_200KB",
     [] { return "#if 1 + " + std::string(200 * 1024, '(') + "\n#include \"self.h\"\n#endif\n"; }},
    {"long_line_after_the_include_2MB",
     [] { return "#include \"self.h\"\n#if 1 + " + std::string(2 << 20, '(') + "\n"; }},
    {"long_if_expression_20KB", [] { return "#if " + long_sum() + "\n#include \"self.h\"\n#endif\n"; }},
};

class LongLinesInAFileThatIncludesItself : public ::testing::TestWithParam<self_include_case> {};

// Each case runs as a test of its own: together they are a long run.
TEST_P(LongLinesInAFileThatIncludesItself, EndsAtTheRecursionLimitOrAtTheBadExpression)
{
    const self_include_case &c = GetParam();
    temp_dir dir;
    dir.write("self.h", c.text());
    program_result r = prepro({"self.h"}, dir.path());
    if (std::string(c.what).rfind("unbalanced", 0) == 0) {
        // a bad expression is a false group: the include is not reached
        EXPECT_EQ(r.status, 3) << r.err.substr(0, 2000);
        EXPECT_NE(r.err.find("EXPERRONE"), std::string::npos);
        return;
    }
    EXPECT_EQ(r.status, 7);
    EXPECT_NE(r.err.find("NBRECURSI"), std::string::npos) << r.err.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(PreproHostile, LongLinesInAFileThatIncludesItself, ::testing::ValuesIn(self_include_cases),
                         [](const ::testing::TestParamInfo<self_include_case> &i) { return std::string(i.param.what); });
