// quorlint on hostile input: deeply nested expressions, a result file that
// cannot be written, very long command lines and argument files that are not
// regular files.
#include "run_program.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct checker_run {
    temp_dir dir;

    program_result run(const std::string &source_name, const std::string &source, const std::string &result = "out.res",
                       std::vector<std::string> extra = {})
    {
        dir.write("tgt/ana/def.h", "");
        dir.write("tgt/ana/opp.opp", "--gcc\n");
        dir.write("src/" + source_name, source);
        program_run r;
        r.program = stage_program("quorlint");
        r.cwd = dir.file("src");
        r.args = {source_name, result, "def.h", "opp.opp"};
        r.args.insert(r.args.end(), extra.begin(), extra.end());
        r.env["XVLTGT"] = dir.file("tgt");
        r.env["RAREZIZED"] = stage_dir();
        return run_program(r);
    }
};

std::string xml_error(const std::string &text)
{
    QXmlStreamReader reader(QByteArray::fromStdString(text));
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString().toStdString() : std::string();
}

std::string repeated(const std::string &piece, int count)
{
    std::string text;
    text.reserve(piece.size() * size_t(count));
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

struct nesting_case {
    const char *what;
    std::string source;
};

} // namespace

// The front end recurses once per nesting level; these inputs overflowed an
// ordinary stack (signal 11, nothing printed, an empty result file).
TEST(QuorlintHostile, DeepNestingGivesACompleteResultFile)
{
    const nesting_case cases[] = {
        {"a sum of 100,000 terms", "int x = 1" + repeated("+1", 99999) + ";\n"},
        {"15,000 nested parentheses in #if",
         "#if " + repeated("(", 15000) + "1" + repeated(")", 15000) + "\nint y;\n#endif\n"},
        {"50,000 conditionals in #if", "#if " + repeated("1?1:", 50000) + "1\nint z;\n#endif\n"},
        {"50,000 conditionals in an initialiser", "int w = " + repeated("1?1:", 50000) + "1;\n"},
        {"a sum of 100,000 terms after an unknown name, in a body read again for what Clang dropped",
         "int f(int k);\nint f(int k)\n{\n    k = (k, no_such_name)" + repeated("+1", 99999) + ";\n    return k;\n}\n"},
    };
    for (const nesting_case &c : cases) {
        SCOPED_TRACE(c.what);
        checker_run run;
        program_result r = run.run("deep.c", c.source);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("Internal error"), std::string::npos) << r.err;
        const std::string result = read_file(run.dir.file("src/out.xob"));
        EXPECT_NE(result.find("</XOBJ>"), std::string::npos);
        EXPECT_EQ(xml_error(result), "");
    }
}

// Nested prefix '--' on a constant: Clang's one error stands at the
// innermost '--'; every operator above it modifies an operand in error, so
// none draws the report of an increment mixed with other operators, while
// each keeps its precedence report, and the run ends as a clean one. Each modification's operand was
// followed down the whole chain below it, a cost that grew with the square
// of the operators (benchmarks/hostile-inputs.sh times it).
TEST(QuorlintHostile, NestedPrefixDecrementsKeepEveryReport)
{
    const int operators = 20000;
    checker_run run;
    program_result r = run.run("dec.c", "int un = - " + repeated("-- ", operators) + "1;\n");
    EXPECT_EQ(r.status, 0) << r.err;
    auto count = [&](const std::string &code) {
        size_t n = 0;
        for (size_t at = r.out.find(code); at != std::string::npos; at = r.out.find(code, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("QVR_120_130:"), 0u);
    EXPECT_EQ(count("QVR_120_10:"), size_t(operators - 2));
    EXPECT_EQ(count("QVR_10_10:ANSI C error: expression is not assignable"), 1u);
    const std::string result = read_file(run.dir.file("src/out.xob"));
    EXPECT_NE(result.find("</XOBJ>"), std::string::npos);
    EXPECT_EQ(xml_error(result), "");
}

// A result file on a device that is always full: the failure is found at a
// write (a large file) or at the final flush and close (a small one), and is
// a fatal error naming the file, never a clean run.
TEST(QuorlintHostile, ResultFileWriteFailuresAreFatal)
{
    std::string many_files;
    for (int i = 0; i < 60; ++i)
        many_files += "#include \"header_with_a_rather_long_name_" + std::to_string(i) + ".h\"\n";
    // about 3 MB of records: more than the writer's queue holds, so the
    // writer's failure comes back at a write long after the failed chunk
    std::string many_objects;
    for (int i = 0; i < 8000; ++i)
        many_objects += "int v" + std::to_string(i) + " = 1 + 2;\n";
    const struct {
        const char *what;
        std::string source;
        int headers;
    } cases[] = {
        {"small result, failure at the close", "int a;\n", 0},
        {"large result, failure at a write", many_files + "int a;\n", 60},
        {"result larger than the writer's queue", many_objects, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        checker_run run;
        for (int i = 0; i < c.headers; ++i)
            run.dir.write("src/header_with_a_rather_long_name_" + std::to_string(i) + ".h", "/* header */\n");
        run.dir.write("src/placeholder", "");
        ASSERT_EQ(symlink("/dev/full", run.dir.file("src/full.xob").c_str()), 0);
        program_result r = run.run("full.c", c.source, "full.res");
        EXPECT_EQ(r.status, 7) << r.err;
        EXPECT_NE(r.err.find("FATAL ERROR: Cannot write xob file full.xob"), std::string::npos) << r.err;
    }
}

// A result file with its date and the run's directory masked.
std::string masked(std::string text, const std::string &dir)
{
    for (size_t at = text.find(dir); at != std::string::npos; at = text.find(dir, at))
        text.replace(at, dir.size(), "DIR");
    return std::regex_replace(text, std::regex(" date=\"[0-9]+\""), " date=\"\"");
}

// The console lines are the same bytes in the same order whether standard
// output is a pipe of its own, a regular file or the pipe standard error
// writes to (the first two go through the writer thread, the third does
// not), for an output of many of the writer's chunks.
TEST(QuorlintHostile, ConsoleLinesAreTheSameOnEveryKindOfOutput)
{
    std::string source;
    for (int i = 0; i < 8000; ++i)
        source += "int v" + std::to_string(i) + " = 1 + 2;\n";
    checker_run plain;
    program_result own_pipe = plain.run("a.c", source);
    ASSERT_EQ(own_pipe.status, 0) << own_pipe.err;
    EXPECT_EQ(own_pipe.err, "");
    ASSERT_GT(own_pipe.out.size(), size_t(1800000));
    EXPECT_EQ(own_pipe.out.substr(0, 10), "a.c:1:Warn");
    EXPECT_NE(own_pipe.out.find("a.c:8000:"), std::string::npos);
    EXPECT_EQ(own_pipe.out.back(), '\n');
    const std::string result = read_file(plain.dir.file("src/out.xob"));

    const struct {
        const char *what;
        const char *shell;   // runs the program ("$0", "$@") with its output redirected
        bool to_file;
        bool terminal;       // a line-buffered standard output; the terminal ends lines with "\r\n"
    } cases[] = {
        {"standard output in a regular file", "exec \"$0\" \"$@\" >console.txt", true, false},
        {"standard output on the standard error's pipe", "exec \"$0\" \"$@\" 2>&1", false, false},
        {"standard output on a terminal", "exec script -qec \"$0 $*\" /dev/null </dev/null", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.terminal && access("/usr/bin/script", X_OK) != 0)
            continue;   // no program to give the run a terminal
        checker_run run;
        run.dir.write("tgt/ana/def.h", "");
        run.dir.write("tgt/ana/opp.opp", "--gcc\n");
        run.dir.write("src/a.c", source);
        program_run r;
        r.program = "/bin/sh";
        r.cwd = run.dir.file("src");
        r.args = {"-c", c.shell, stage_program("quorlint"), "a.c", "out.res", "def.h", "opp.opp"};
        r.env["XVLTGT"] = run.dir.file("tgt");
        r.env["RAREZIZED"] = stage_dir();
        program_result got = run_program(r);
        ASSERT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(got.err, "");
        std::string console = c.to_file ? read_file(run.dir.file("src/console.txt")) : got.out;
        if (c.terminal)
            console.erase(std::remove(console.begin(), console.end(), '\r'), console.end());
        EXPECT_TRUE(console == own_pipe.out) << console.size() << " bytes against " << own_pipe.out.size();
        // the result files differ only in their date and their directory
        EXPECT_TRUE(masked(read_file(run.dir.file("src/out.xob")), run.dir.path()) ==
                    masked(result, plain.dir.path()));
    }
}

// Console lines on a device that is always full: found at a write of the
// writer thread (many lines) or only at the end of the run (a few), the
// failure is a fatal error, never a clean run.
TEST(QuorlintHostile, ConsoleWriteFailuresAreFatal)
{
    std::string many;
    for (int i = 0; i < 8000; ++i)
        many += "int v" + std::to_string(i) + " = 1 + 2;\n";
    const struct {
        const char *what;
        std::string source;
    } cases[] = {
        {"a few console lines", "int v = 1 + 2;\n"},
        {"more console lines than the writer's queue holds", many},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        checker_run run;
        run.dir.write("tgt/ana/def.h", "");
        run.dir.write("tgt/ana/opp.opp", "--gcc\n");
        run.dir.write("src/a.c", c.source);
        program_run r;
        r.program = "/bin/sh";
        r.cwd = run.dir.file("src");
        r.args = {"-c", "exec \"$0\" \"$@\" >/dev/full", stage_program("quorlint"), "a.c", "out.res", "def.h",
                  "opp.opp"};
        r.env["XVLTGT"] = run.dir.file("tgt");
        r.env["RAREZIZED"] = stage_dir();
        program_result got = run_program(r);
        EXPECT_EQ(got.status, 7) << got.err;
        EXPECT_NE(got.err.find("FATAL ERROR: Cannot write the standard output"), std::string::npos) << got.err;
    }
}

// Command-line words and argument-file words cost the same each, however
// many there are (time once grew with the square of their number).
TEST(QuorlintHostile, TwoHundredThousandIncludeDirectoriesInAnArgumentFile)
{
    checker_run run;
    std::string words;
    for (int i = 0; i < 200000; ++i)
        words += "-INCL=/nonexistent/d" + std::to_string(i) + "\n";
    run.dir.write("src/many.args", words);
    program_result r = run.run("a.c", "int a;\n", "out.res", {"@many.args"});
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
    const std::string result = read_file(run.dir.file("src/out.xob"));
    EXPECT_NE(result.find("-incl=/nonexistent/d0,/nonexistent/d1,"), std::string::npos);
    EXPECT_NE(result.find(",/nonexistent/d199999\""), std::string::npos);
}

// An argument file that is not a regular file is refused like a missing one.
TEST(QuorlintHostile, ArgumentFilesMustBeRegularFiles)
{
    const struct {
        const char *word;
        const char *shown;
    } cases[] = {
        {"@adir", "File not found adir"},
        {"@/dev/null", "File not found /dev/null"},
        {"-OPTION=adir", "File not found adir"},
        {"@missing", "File not found missing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        checker_run run;
        run.dir.write("src/adir/x", "");
        program_result r = run.run("a.c", "int a;\n", "out.res", {c.word});
        EXPECT_EQ(r.status, 7);
        EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
        EXPECT_FALSE(file_exists(run.dir.file("src/out.xob")));
    }
}
