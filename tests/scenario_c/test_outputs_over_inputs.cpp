// velkan_cpp and velkan never write an output over a file the run reads:
// the script, a script it includes, an interface file, a header that one
// includes, the definition file; the same file reached through a symbolic
// link counts. Such a run ends with a fatal message naming both files,
// before any output is created.
#include "velkan_c_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <map>
#include <set>
#include <utility>

namespace {

const std::string script_text = "HEADER \"a\",\"b\",\"c\"\n#int status;\nSCENARIO first\n"
                                "CALL rb_init (4) @ 0 @ status\nEND SCENARIO\n";
const std::string ringbuf_h = "int rb_init(int size);\n";

std::set<std::string> entries(const temp_dir &dir)
{
    std::set<std::string> names;
    if (DIR *d = opendir(dir.path().c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        closedir(d);
    }
    return names;
}

} // namespace

TEST(OutputsOverInputs, RefusedBeforeAnyOutput)
{
    struct row {
        std::string what;
        std::vector<std::string> interfaces;
        std::string root;
        std::vector<std::string> options;
        std::string output;   // the output named by the message
        std::string input;    // the input named by the message
        std::string script = script_text;
    };
    const row rows[] = {
        {"probe header over the interface file", {"ringbuf.h"}, "ringbuf", {"-PROBE=DEFAULT"}, "ringbuf.h",
         "ringbuf.h"},
        {"probe header over a header the interface includes", {"api.h"}, "ringbuf", {"-PROBE=DEFAULT"},
         "ringbuf.h", "ringbuf.h"},
        {"probe header over the interface through a link", {"link.h"}, "ringbuf", {"-PROBE=DEFAULT"}, "ringbuf.h",
         "link.h"},
        {"driver over the script", {"ringbuf.h"}, "s.pts", {}, "s.pts", "s.pts"},
        {"correspondence file over an included script", {"ringbuf.h"}, "part", {}, "part.tdc", "part.tdc",
         "HEADER \"a\",\"b\",\"c\"\n#int status;\nINCLUDE \"part.tdc\"\n"},
        {"trace description over an included script", {"ringbuf.h"}, "part", {}, "part_dyn.tsf", "part_dyn.tsf",
         "HEADER \"a\",\"b\",\"c\"\n#int status;\nINCLUDE \"part_dyn.tsf\"\n"},
        {"generated-files list over the interface file", {"ringbuf.h"}, "out", {"-KESTRUN_LOG=ringbuf.h"},
         "ringbuf.h", "ringbuf.h"},
        {"generated-files list over the script", {"ringbuf.h"}, "out", {"-KESTRUN_LOG=s.pts"}, "s.pts", "s.pts"},
        {"probe header over the definition file", {"ringbuf.h"}, "defs", {"-PROBE=DEFAULT", "-STD_DEFINE=defs.h"},
         "defs.h", "defs.h"},
    };
    for (const char *program : {"velkan_cpp", "velkan"}) {
        for (const row &r : rows) {
            temp_dir dir;
            dir.write("s.pts", r.script);
            dir.write("part.tdc", "SCENARIO first\nCALL rb_init (4) @ 0 @ status\nEND SCENARIO\n");
            dir.write("part_dyn.tsf", "SCENARIO first\nCALL rb_init (4) @ 0 @ status\nEND SCENARIO\n");
            dir.write("ringbuf.h", ringbuf_h);
            dir.write("api.h", "#include \"ringbuf.h\"\n");
            dir.write("defs.h", "#define RB_DEFS 1\n");
            ASSERT_EQ(symlink("ringbuf.h", dir.file("link.h").c_str()), 0);
            std::map<std::string, std::string> before;
            for (const std::string &name : entries(dir))
                before[name] = read_file(dir.file(name));
            const compile_run run = compile_in(program, dir, r.interfaces, r.root, r.options);
            const std::string context = std::string(program) + ": " + r.what;
            EXPECT_EQ(run.status, 7) << context << "\n" << run.listing;
            EXPECT_NE(run.listing.find("Veldra-F-SAMEINOUT,  Output file " + r.output + " is the file " + r.input +
                                       " that this run reads: nothing is written\n"),
                      std::string::npos)
                << context << "\n" << run.listing;
            // Nothing but the listing is new, and every file is as it was.
            std::set<std::string> expected;
            for (const auto &[name, content] : before)
                expected.insert(name);
            expected.insert("s.lis");
            EXPECT_EQ(entries(dir), expected) << context;
            for (const auto &[name, content] : before)
                EXPECT_EQ(read_file(dir.file(name)), content) << context << ": " << name;
        }
    }
}

TEST(OutputsOverInputs, ListingOverAFileOfTheCommandLineIsRefused)
{
    // The listing is created before anything is read; its extension comes
    // from XVS_LIS. Refused with the message on the error stream, even
    // without the echo.
    struct row {
        std::string extension;
        std::string listing;
    };
    for (const char *program : {"velkan_cpp", "velkan"}) {
        for (const row &r : {row{"pts", "s.pts"}, row{"h", "s.h"}}) {
            temp_dir dir;
            dir.write("s.pts", script_text);
            dir.write("s.h", ringbuf_h);
            program_run run;
            run.program = program;
            run.cwd = dir.path();
            run.args = {"s.pts", "s.h", "out", "-NOLOG"};
            run.env["XVS_LIS"] = r.extension;
            const program_result result = run_program(run);
            EXPECT_EQ(result.status, 7) << program << " " << r.listing;
            EXPECT_NE(result.err.find("Veldra-F-SAMEINOUT,  Output file " + r.listing + " is the file " + r.listing +
                                      " that this run reads: nothing is written\n"),
                      std::string::npos)
                << result.err;
            EXPECT_EQ(read_file(dir.file("s.pts")), script_text);
            EXPECT_EQ(read_file(dir.file("s.h")), ringbuf_h);
            EXPECT_EQ(entries(dir), (std::set<std::string>{"s.pts", "s.h"})) << program;
        }
    }
}

TEST(OutputsOverInputs, DriverOverASourceTheRunDoesNotReadIsWritten)
{
    // As a compiler writes what -o names: the module's source is no input.
    for (const auto &[program, driver] : {std::pair{"velkan_cpp", "ringbuf.cc"}, std::pair{"velkan", "ringbuf.c"}}) {
        temp_dir dir;
        dir.write("s.pts", script_text);
        dir.write("ringbuf.h", ringbuf_h);
        const std::string source = "int rb_init(int size) { return size - 4; }\n";
        dir.write(driver, source);
        const compile_run run = compile_in(program, dir, {"ringbuf.h"}, "ringbuf", {});
        EXPECT_EQ(run.status, 0) << program << "\n" << run.listing;
        EXPECT_NE(read_file(dir.file(driver)), source) << program;
        EXPECT_EQ(read_file(dir.file("ringbuf.h")), ringbuf_h) << program;
    }
}

// A run refused with an error writes no output, and leaves none of an
// earlier run's outputs under its names (the driver, the correspondence
// file, the trace description; velkan's stub files in the TRIGGER style):
// a build after the error cannot build the old test. The listing is the
// run's own; a file the run reads is never removed.
TEST(OutputsOverInputs, ARefusedRunLeavesNoEarlierOutputs)
{
    const std::string refused = "HEADER \"a\",\"b\",\"c\"\n#int status;\nSCENARIO first\n"
                                "CALL nosuch (4) @ 0\nEND SCENARIO\n";
    for (const auto &[program, driver] : {std::pair{"velkan_cpp", "ringbuf.cc"}, std::pair{"velkan", "ringbuf.c"}}) {
        temp_dir dir;
        dir.write("s.pts", script_text);
        dir.write("ringbuf.h", ringbuf_h);
        compile_run run = compile_in(program, dir, {"ringbuf.h"}, "ringbuf", {});
        ASSERT_EQ(run.status, 0) << program << "\n" << run.listing;
        for (const char *output : {"ringbuf.tdc", "ringbuf_dyn.tsf"})
            ASSERT_TRUE(file_exists(dir.file(output))) << output;
        ASSERT_TRUE(file_exists(dir.file(driver)));
        dir.write("s.pts", refused);
        run = compile_in(program, dir, {"ringbuf.h"}, "ringbuf", {});
        EXPECT_EQ(run.status, 5) << program << "\n" << run.listing;
        EXPECT_EQ(entries(dir), (std::set<std::string>{"s.pts", "s.lis", "ringbuf.h"})) << program;
        EXPECT_EQ(read_file(dir.file("ringbuf.h")), ringbuf_h);
    }
    // an output name that is an input of a run refused before its outputs
    // are looked at (a syntax error: an empty scenario) stays
    temp_dir dir;
    dir.write("s.pts", "HEADER \"a\",\"b\",\"c\"\n#int status;\nINCLUDE \"part.tdc\"\n");
    dir.write("part.tdc", "SCENARIO first\nEND SCENARIO\n");
    dir.write("ringbuf.h", ringbuf_h);
    const compile_run run = compile_in("velkan", dir, {"ringbuf.h"}, "part", {});
    EXPECT_EQ(run.status, 5) << run.listing;
    EXPECT_TRUE(file_exists(dir.file("part.tdc")));
    // the stub files of the TRIGGER style
    temp_dir trig;
    trig.write("s.pts", "HEADER \"a\",\"b\",\"c\"\n#int z;\nTRIGGER MSG e1\nSCENARIO S\nEXIT\nEND SCENARIO\n");
    trig.write("sut.h", "typedef struct { int a; } MSG;\n");
    compile_run first = compile_in("velkan", trig, {"sut.h"}, "out", {});
    ASSERT_EQ(first.status, 3) << first.listing;
    ASSERT_TRUE(file_exists(trig.file("orlim_c.h")));
    trig.write("s.pts", "HEADER \"a\",\"b\",\"c\"\n#int z;\nTRIGGER MSG e1\nSCENARIO S\nCALL nosuch (1) @ 0\n"
                        "END SCENARIO\n");
    first = compile_in("velkan", trig, {"sut.h"}, "out", {});
    EXPECT_EQ(first.status, 5) << first.listing;
    EXPECT_FALSE(file_exists(trig.file("orlim_c.h")));
    EXPECT_FALSE(file_exists(trig.file("fctfc_c.c")));
    EXPECT_FALSE(file_exists(trig.file("out.c")));
    EXPECT_TRUE(file_exists(trig.file("sut.h")));
}
