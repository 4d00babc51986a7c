// velkan's main flow: the compilation of velkan_cpp with the C target's
// banner, driver name and correspondence-file header, and the C declaration
// interface answering the checker's questions as the C/C++ one does.
#include "velkan_c_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

std::string scenario(const std::string &body) { return head + "SCENARIO S\n" + body + "END SCENARIO\n"; }

const std::string sut_header = "#include <stdint.h>\n#include <string.h>\n"
                               "typedef struct { int32_t x; int32_t y[3]; } pair_t;\n"
                               "typedef union { int32_t i; char c; } cell_t;\n"
                               "struct holder { pair_t p; cell_t u; char name[8]; };\n"
                               "int32_t sut_add(int32_t a, int32_t b);\n"
                               "int sut_len(const char *text);\n"
                               "void sut_fill(struct holder *h);\n"
                               "extern struct holder sut_holder;\n"
                               "extern int32_t sut_value;\n";
// Small stand-ins for the two system headers, so that the test does not
// depend on the machine's own.
const std::string stdint_h = "typedef int int32_t;\ntypedef unsigned int uint32_t;\n";
const std::string string_h = "typedef unsigned long size_t;\nsize_t strlen(const char *s);\n"
                             "char *strcpy(char *d, const char *s);\n";

void write_sut(const temp_dir &dir, const std::string &script)
{
    dir.write("s.pts", script);
    dir.write("sut.h", sut_header);
    dir.write("stdint.h", stdint_h);
    dir.write("string.h", string_h);
}

std::string tsf_masked(const std::string &text)
{
    std::string out;
    for (std::string line : text_lines(text)) {
        // The identity line holds a sum over the script's directory and a
        // process id.
        if (line.rfind("ID ", 0) == 0)
            line = "ID <sum> <id>";
        out += line + "\n";
    }
    return out;
}

} // namespace

TEST(VelkanFlow, BannerFilesAndGeneratedList)
{
    temp_dir dir;
    write_sut(dir, scenario("CALL sut_add(2, 3) @ 5\n"));
    const compile_run r = compile_in("velkan", dir, {"sut.h"}, "out", {"-INCL=.", "-KESTRUN_LOG=k.log"});
    ASSERT_EQ(r.status, 0) << r.listing;
    EXPECT_EQ(text_lines(r.listing).at(0),
              "Veldra-I-STARTEXEC,  Quenby Veldra System Testing Script Compiler 8.3.1.0.277.021");
    EXPECT_EQ(text_lines(r.listing).at(1), "Veldra-I-COPYRIGHT,  Copyright (C) Quenby. All rights reserved.");
    const std::string tdc = read_file(dir.file("out.tdc"));
    EXPECT_EQ(tdc.rfind("ORLIM Tarnel \"v2.6a\", \"XVS_C\", \"TDC file\", \"", 0), 0u) << tdc;
    EXPECT_TRUE(file_exists(dir.file("out_dyn.tsf")));
    EXPECT_EQ(read_file(dir.file("k.log")), "TDC out.tdc\nTSF out_dyn.tsf\nSRC out.c\n");
}

TEST(VelkanFlow, DriverNameTakesTheCExtension)
{
    struct name_case {
        const char *root;
        const char *xvs_src; // "\x01unset": not set
        const char *driver;
    };
    const name_case cases[] = {
        {"out", "\x01unset", "out.c"},
        {"out", "", "out.c"},
        {"out", "cpp", "out.cpp"},
        {"out.cc", "\x01unset", "out.cc"},
        {"sub/out", "\x01unset", "sub/out.c"},
    };
    for (const name_case &c : cases) {
        temp_dir dir;
        write_sut(dir, scenario("CALL sut_add(2, 3) @ 5\n"));
        std::filesystem::create_directory(dir.file("sub"));
        program_run run;
        run.program = "velkan";
        run.cwd = dir.path();
        run.args = {"s.pts", "sut.h", c.root, "-NOLOG", "-INCL=.", "-KESTRUN_LOG=k.log"};
        run.env = {{"XVS_SRC", c.xvs_src}};
        const program_result r = run_program(run);
        ASSERT_EQ(r.status, 0) << c.root << " " << read_file(dir.file("s.lis"));
        const std::vector<std::string> lines = text_lines(read_file(dir.file("k.log")));
        ASSERT_EQ(lines.size(), 3u) << c.root;
        EXPECT_EQ(lines[2], std::string("SRC ") + c.driver) << c.root << " XVS_SRC=" << c.xvs_src;
    }
}

// The same script through both compilers: the same messages, and the same
// correspondence and trace descriptions apart from the target, the dates
// and process ids.
TEST(VelkanFlow, SameChecksAndDescriptionsAsTheCppCompiler)
{
    const char *const bodies[] = {
        // Calls: return, arguments, strings.
        "CALL sut_add(2, 3) @ 5\nCALL sut_len(\"abc\") @ 3\nCALL strlen(\"abcd\") @ 4\n",
        // VAR over a structure with an array and a union, and over a scalar.
        "VAR sut_holder, EV={{1, {2, 3, 4}}, {5}, \"ab\"}\nVAR sut_value, EV=7\n"
        "VAR sut_holder.p.y, EV={2..3 => 1, OTHERS => 0}\n",
        // Control statements and a procedure call.
        "IF sut_value == 1 THEN\nCALL sut_add(1, 1) @ 2\nELSE\nCALL sut_add(1, 2) @ 3\nEND IF\n"
        "WHILE sut_value < 3 DO\nCALL sut_add(0, 0) @ 0\nEND WHILE\n",
        // Errors: an unknown function, a value of the wrong shape, a bad field.
        "CALL sut_nothing(1) @ 1\n",
        "VAR sut_value, EV={1, 2}\n",
        "VAR sut_holder, EV={zz => 1}\n",
        "CALL sut_add(\"x\", 3) @ 5\n",
    };
    for (const char *body : bodies) {
        temp_dir c_dir, cpp_dir;
        write_sut(c_dir, scenario(body));
        write_sut(cpp_dir, scenario(body));
        const compile_run c = compile_in("velkan", c_dir, {"sut.h"}, "out", {"-INCL=."});
        const compile_run cpp = compile_in("velkan_cpp", cpp_dir, {"sut.h"}, "out", {"-INCL=."});
        EXPECT_EQ(c.status, cpp.status) << body << c.listing << cpp.listing;
        EXPECT_EQ(messages_after_banner(c.listing), messages_after_banner(cpp.listing)) << body;
        if (cpp.status != 0 || c.status != 0)
            continue;
        std::string c_tdc = mask_correspondence(read_file(c_dir.file("out.tdc")));
        const std::string cpp_tdc = mask_correspondence(read_file(cpp_dir.file("out.tdc")));
        const size_t target = c_tdc.find("\"XVS_C\"");
        ASSERT_NE(target, std::string::npos) << c_tdc;
        c_tdc.replace(target, 7, "\"XVS_C++\"");
        // The file table names the script's absolute directory.
        EXPECT_EQ(std::regex_replace(c_tdc, std::regex(c_dir.path()), "<dir>"),
                  std::regex_replace(cpp_tdc, std::regex(cpp_dir.path()), "<dir>"))
            << body;
        EXPECT_EQ(std::regex_replace(tsf_masked(read_file(c_dir.file("out_dyn.tsf"))), std::regex(c_dir.path()),
                                     "<dir>"),
                  std::regex_replace(tsf_masked(read_file(cpp_dir.file("out_dyn.tsf"))), std::regex(cpp_dir.path()),
                                     "<dir>"))
            << body;
    }
}

// A void function has no return: an expected value or a return variable
// on its call is an error in both compilers; without them the call stands.
TEST(VelkanFlow, ReturnOptionsOfAVoidFunctionAreErrors)
{
    struct row {
        std::string call;
        int status;
    };
    const row rows[] = {
        {"CALL sut_fill(&sut_holder) @ 0 @ z", 5},
        {"CALL sut_fill(&sut_holder) @ 0", 5},
        {"CALL sut_fill(&sut_holder) @ @ z", 5},
        {"CALL sut_fill(&sut_holder)", 0},
        {"CALL sut_fill(&sut_holder) @ @", 0},
    };
    for (const char *program : {"velkan_cpp", "velkan"}) {
        for (const row &r : rows) {
            temp_dir dir;
            write_sut(dir, scenario(r.call + "\n"));
            const compile_run run = compile_in(program, dir, {"sut.h"}, "out", {"-INCL=."});
            EXPECT_EQ(run.status, r.status) << program << ": " << r.call << "\n" << run.listing;
            const bool refused = messages_after_banner(run.listing).find(
                                     "Veldra-E-VOIDRETRN,  [s.pts:4] Function 'sut_fill' returns void and must be "
                                     "used without return codes\n") != std::string::npos;
            EXPECT_EQ(refused, r.status == 5) << program << ": " << r.call << "\n" << run.listing;
            EXPECT_EQ(file_exists(dir.file(std::string("out.") + (program[6] == '_' ? "cc" : "c"))), r.status == 0)
                << program << ": " << r.call;
        }
    }
}

// The analyser's own definition file over the machine's headers: the C
// analyser reads /usr/include/string.h and types a call of strlen.
TEST(VelkanFlow, SystemStringHeader)
{
    if (access("/usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h", R_OK) != 0 ||
        access("/usr/include/x86_64-linux-gnu/bits/types.h", R_OK) != 0)
        GTEST_SKIP() << "no system headers of this layout";
    temp_dir dir;
    dir.write("s.pts", scenario("CALL strlen(\"abc\") @ 3\n"));
    const compile_run r = compile_in(
        "velkan", dir, {"/usr/include/string.h"}, "out",
        {"-INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include",
         "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8"});
    EXPECT_EQ(r.status, 0) << r.listing;
    EXPECT_EQ(messages_after_banner(r.listing), "Veldra-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n");
    EXPECT_NE(read_file(dir.file("out.tdc")).find("strlen"), std::string::npos);
}

// The machine's stdio.h, stdlib.h and string.h read without a message, and
// a call of each typed.
TEST(VelkanFlow, SystemHeadersWithoutFalseMessages)
{
    if (access("/usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h", R_OK) != 0 ||
        access("/usr/include/x86_64-linux-gnu/bits/types.h", R_OK) != 0)
        GTEST_SKIP() << "no system headers of this layout";
    temp_dir dir;
    dir.write("s.pts", scenario("CALL strlen(\"abc\") @ 3\nCALL abs(-2) @ 2\nCALL puts(\"x\")\n"
                                "CALL atoi(\"12\") @ 12\nCALL memcmp(\"a\", \"a\", 1) @ 0\n"));
    const compile_run r = compile_in(
        "velkan", dir, {"stdio.h", "stdlib.h", "string.h"}, "out",
        {"-INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include",
         "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8,__WCHAR_MAX__=0x7fffffff,__WCHAR_MIN__=(-0x7fffffff-1)",
         "-DEFINE=__builtin_va_list=void *"});
    EXPECT_EQ(r.status, 0) << r.listing;
    EXPECT_EQ(messages_after_banner(r.listing), "Veldra-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n");
}

// The -STD_DEFINE file is read before the interface files, through the C
// analyser: its macros and types serve the interface files and the script.
TEST(VelkanFlow, DefinitionFileBeforeTheInterfaceFiles)
{
    temp_dir dir;
    dir.write("base.def", "#define WIDTH 4\ntypedef unsigned short word_t;\n");
    dir.write("sut.h", "word_t sut_words[WIDTH];\nword_t sut_get(int k);\n");
    dir.write("s.pts", scenario("CALL sut_get(1) @ 2\nVAR sut_words, EV={OTHERS => 0}\n"));
    const compile_run r = compile_in("velkan", dir, {"sut.h"}, "out", {"-STD_DEFINE=base"});
    EXPECT_EQ(r.status, 0) << r.listing;
    const compile_run without = compile_in("velkan", dir, {"sut.h"}, "out", {});
    EXPECT_NE(without.status, 0) << without.listing;
}

// A fault of an interface file after a skipped group stands at its own line
// in both compilers: every line of the group counts, whichever directive
// skips it, and whatever the group holds (a nested conditional, a
// continuation, a comment over lines, an apostrophe of prose, more lines
// than a line marker is written for).
TEST(VelkanFlow, HeaderLinesCountedThroughSkippedGroups)
{
    const struct {
        const char *name;
        const char *before;       // the lines of w.h before the faulty one
        const char *also;         // a further message of w.h, "" when none
    } cases[] = {
        {"if 0", "#if 0\nint a;\nint b;\n#endif\n", ""},
        {"ifdef", "#ifdef NOT_DEFINED\nint a;\n#endif\n", ""},
        {"ifndef, else skipped", "#ifndef NOT_DEFINED\nint ok1;\n#else\nint a;\nint b;\n#endif\n", ""},
        {"elif taken", "#if 0\nint a;\n#elif 1\nint ok2;\n#else\nint b;\nint c;\n#endif\n", ""},
        {"elif skipped", "#if 1\nint ok3;\n#elif 1\nint a;\n#else\nint b;\n#endif\n", ""},
        {"nested", "#if 0\n#if 1\nint a;\n#else\nint b;\n#endif\nint c;\n#endif\n", ""},
        {"continuation", "#if 0\nint a \\\n  = 1;\n#define M \\\n  2\n#endif\n", ""},
        {"comment", "#if 0\n/* one\n two\n three */\n#endif\n", ""},
        {"apostrophes", "#if 0\nconst char *s = \"it's\";\ndon't\n#endif\n",
         "Veldra-W-UNTERSTRI,  [w.h:3] A string or character constant unterminated"},
        {"long group", "#ifdef NOT_DEFINED\nint a;\nint b;\nint c;\nint d;\nint e;\nint f;\nint g;\nint h;\n"
                       "#endif\n", ""},
    };
    const struct {
        const char *program;
        const char *text;    // the syntax error's text
    } programs[] = {{"velkan_cpp", "int broken broken"}, {"velkan", "broken"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        dir.write("s.pts", scenario("CALL sut_after(1)\n"));
        const std::string before = c.before;
        dir.write("w.h", before + "int broken broken;\nint sut_after(int k);\n");
        const std::string line = std::to_string(std::count(before.begin(), before.end(), '\n') + 1);
        for (const auto &p : programs) {
            SCOPED_TRACE(p.program);
            const compile_run r = compile_in(p.program, dir, {"w.h"}, "out", {});
            EXPECT_EQ(r.status, 3) << r.listing;
            std::vector<std::string> expected;
            if (*c.also)
                expected.push_back(c.also);
            expected.push_back("Veldra-W-SYNTAXERR,  [w.h:" + line + "] Syntax error: " + p.text);
            std::vector<std::string> found;
            for (const std::string &l : text_lines(r.listing))
                if (l.find("[w.h:") != std::string::npos)
                    found.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
            EXPECT_EQ(found, expected) << r.listing;
        }
    }
}
