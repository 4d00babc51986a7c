// Whole scripts through ut_compile: INCLUDE CODE and INCLUDE PTU, the walk
// of include trees with its records, and real system headers.
#include "compile_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::vector<std::string> records_starting(const ut_result &r, char letter)
{
    std::vector<std::string> out;
    for (const std::string &l : record_lines(r.records))
        if (!l.empty() && l[0] == letter)
            out.push_back(l);
    return out;
}

} // namespace

// A Pascal script: the code file's include tree is walked, each directive
// recorded, a header named twice reported once, a file that includes
// itself under another spelling walked once.
TEST(CompileIncludes, CodeFileWalk)
{
    temp_dir dir;
    ut_case c;
    c.script = "HEADER h, 1, , f\nBEGIN\nINCLUDE CODE code.h\n";
    c.files = {{"code.h", "#include \"h.h\"\n#include \"h.h\"\n#include <missing.h>\nint code;\n"},
               {"h.h", "# include \"./h.h\"\nint h;\n"}};
    c.options = {"-lang", "1"};
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    const std::vector<std::string> includes = records_starting(r, 'I');
    ASSERT_EQ(includes.size(), 5u) << r.records;
    EXPECT_TRUE(has(includes[0], "code.h ") && has(includes[0], "/ t.ptu")) << includes[0];
    EXPECT_TRUE(has(includes[1], "h.h ") && has(includes[1], "/ code.h")) << includes[1];
    EXPECT_TRUE(has(includes[3], std::string(34, '-'))) << includes[3];
    EXPECT_TRUE(has(includes[4], "./h.h") && has(includes[4], "/ h.h")) << includes[4];
    EXPECT_EQ(count_of(r.messages, "FICDEJAPR"), 1u) << r.messages;
    EXPECT_EQ(includes[0].size(), std::string("I1 ").size() + 85 + std::string(" / t.ptu").size()) << includes[0];
    // The lines are copied whole, no empty line after them.
    EXPECT_TRUE(has(r.program, "#include \"h.h\"\n#include \"h.h\"\n#include <missing.h>\nint code;\n")) << r.program;
}

TEST(CompileIncludes, CodeFilesThatAreNotFound)
{
    const char *const names[] = {"missing.h", "adir", "q\"uote.h", "/dev/null"};
    for (const char *name : names) {
        temp_dir dir;
        mkdir(dir.file("adir").c_str(), 0700);
        ut_case c;
        c.script = std::string("HEADER h, 1, , f\nBEGIN\nINCLUDE CODE ") + name + "\n";
        c.build = false;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_TRUE(has(r.messages, "-E-FICINCINC,  [t.ptu:3] The file " + std::string(name) + " cannot be found"))
            << name << r.messages;
        EXPECT_FALSE(has(r.messages, "-F-")) << r.messages;
    }
}

// Scripts three deep: messages name the included files' lines, each gets
// its E11 record, and the end of each returns to its includer.
TEST(CompileIncludes, ScriptsThreeDeep)
{
    temp_dir dir;
    ut_case c;
    c.script = "HEADER h, 1, , f\nBEGIN\nINCLUDE PTU a.ptu\nSERVICE AFTER\nEND SERVICE\n";
    c.files = {{"a.ptu", "SERVICE A\nINCLUDE PTU b.ptu\nEND SERVICE\n"},
               {"b.ptu", "\nINCLUDE PTU c.ptu\nUNKNOWN b\n"},
               {"c.ptu", "UNKNOWN c\n"}};
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "[c.ptu:1] Unknown keyword: UNKNOWN c")) << r.messages;
    EXPECT_TRUE(has(r.messages, "[b.ptu:3] Unknown keyword: UNKNOWN b")) << r.messages;
    EXPECT_TRUE(has(r.messages, "[a.ptu:3]") || !has(r.messages, "[a.ptu")) << r.messages;
    EXPECT_EQ(records_starting(r, 'E').size() >= 3, true);
    size_t e11 = 0;
    for (const std::string &l : record_lines(r.records))
        if (l.rfind("E11 ", 0) == 0)
            ++e11;
    EXPECT_EQ(e11, 3u) << r.records;
    EXPECT_TRUE(has_text_line(r.program, "void ORLIM::TEST_A (void) { ")) << r.program;
    EXPECT_TRUE(has_text_line(r.program, "void ORLIM::TEST_AFTER (void) { ")) << r.program;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
}

TEST(CompileIncludes, ScriptIncludingItself)
{
    temp_dir dir;
    ut_case c;
    c.script = "HEADER h, 1, , f\nBEGIN\nINCLUDE PTU ./t.ptu\n";
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "LIGNTRAIT")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-FICINCINC")) << r.messages;
}

// The C library's headers as code of a C++ script: no analyser message with
// the directories and macros the analyser needs, and the program runs.
TEST(CompileIncludes, SystemHeadersAsCode)
{
    temp_dir dir;
    ut_case c;
    c.script = "HEADER h, 1, , f\nBEGIN\nINCLUDE CODE /usr/include/stdio.h\nINCLUDE CODE /usr/include/stdlib.h\n"
               "INCLUDE CODE /usr/include/string.h\nINCLUDE CODE /usr/include/signal.h\nSERVICE S\nTEST T1\n"
               "FAMILY f\nELEMENT\n#char b[16]; snprintf(b, sizeof b, \"%d\", abs(-3)); if (strcmp(b, \"3\")) "
               "abort();\nEND ELEMENT\n";
    std::string gcc_include;
    for (const char *version : {"14", "13", "12", "11"})
        if (file_exists(std::string("/usr/lib/gcc/x86_64-linux-gnu/") + version + "/include/stddef.h")) {
            gcc_include = std::string("/usr/lib/gcc/x86_64-linux-gnu/") + version + "/include";
            break;
        }
    ASSERT_FALSE(gcc_include.empty());
    c.options = {"-I", "/usr/include/x86_64-linux-gnu", "-I", "/usr/include", "-I", gcc_include,
                 "-D", "__x86_64__", "-D", "__LP64__", "-D", "__builtin_va_list=char*", "-D", "__cplusplus"};
    const ut_result r = ut_compile_case(dir, c);
    for (const std::string &line : text_lines(r.messages))
        EXPECT_TRUE(has(line, "[t.ptu:") || has(line, "End of execution")) << line;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0);
}
