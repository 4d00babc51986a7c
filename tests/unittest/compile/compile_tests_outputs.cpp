// The library never writes an output over a file the run reads: the
// script, a script it includes, a header its code includes, the definition
// file, the same file through a symbolic link. The run ends with a fatal
// message naming both files, and every file of the directory is as it was.
#include "compile_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>

namespace {

std::set<std::string> entries(const std::string &path)
{
    std::set<std::string> names;
    if (DIR *d = opendir(path.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != ".." && name != "lib")
                names.insert(name);
        }
        closedir(d);
    }
    return names;
}

program_result ut_compile_in(const temp_dir &dir, std::vector<std::string> args)
{
    mkdir(dir.file("lib").c_str(), 0700);
    symlink((std::string(TEST_RUNTIME_DIR) + "/TP.h").c_str(), dir.file("lib/TP.h").c_str());
    symlink((std::string(TEST_RUNTIME_DIR) + "/tp_c.h").c_str(), dir.file("lib/tp_c.h").c_str());
    program_run run;
    run.program = UT_COMPILE;
    run.cwd = dir.path();
    run.args = std::move(args);
    run.env["ORLIMLAN"] = "\x01unset";
    run.env["XVLTGT"] = dir.path();
    return run_program(run);
}

const std::string body = "BEGIN\nSERVICE S\nTEST T1\nFAMILY f\nELEMENT\nVAR rb_size, INIT = 4, EV = 4\n"
                         "END ELEMENT\nEND TEST\nEND SERVICE\n";
const std::string ringbuf_h = "int rb_size;\n";

} // namespace

TEST(CompileOutputs, OutputOverAnInputIsRefused)
{
    struct row {
        std::string what;
        std::vector<std::string> args;   // before -C
        std::string output;
        std::string input;
    };
    const row rows[] = {
        {"tables file over the header the code includes", {"rb.ptu", "ringbuf"}, "ringbuf.h", "ringbuf.h"},
        {"tables file over the header through a link", {"link.ptu", "ringbuf"}, "ringbuf.h", "link.h"},
        {"tables file over an included script", {"top.ptu", "part"}, "part.h", "part.h"},
        {"correspondence file over the script", {"rb.tdc", "rb"}, "rb.tdc", "rb.tdc"},
        {"listing over the script", {"lst.lis", "lst"}, "lst.lis", "lst.lis"},
        {"tables file over the definition file", {"rb.ptu", "defs", "-def", "defs.h"}, "defs.h", "defs.h"},
    };
    for (const bool c_build : {false, true}) {
        for (const row &r : rows) {
            temp_dir dir;
            dir.write("rb.ptu", "HEADER h, 1, , f\n##include \"ringbuf.h\"\n" + body);
            dir.write("rb.tdc", "HEADER h, 1, , f\n##include \"ringbuf.h\"\n" + body);
            dir.write("lst.lis", "HEADER h, 1, , f\n##include \"ringbuf.h\"\n" + body);
            dir.write("link.ptu", "HEADER h, 1, , f\n##include \"link.h\"\n" + body);
            dir.write("top.ptu", "HEADER h, 1, , f\n##include \"ringbuf.h\"\nINCLUDE PTU part.h\n");
            dir.write("part.h", body);
            dir.write("ringbuf.h", ringbuf_h);
            dir.write("defs.h", "#define RB_DEFS 1\n");
            ASSERT_EQ(symlink("ringbuf.h", dir.file("link.h").c_str()), 0);
            std::map<std::string, std::string> before;
            for (const std::string &name : entries(dir.path()))
                before[name] = read_file(dir.file(name));
            std::vector<std::string> args = r.args;
            if (c_build)
                args.push_back("-C");
            const program_result run = ut_compile_in(dir, args);
            const std::string context = std::string(c_build ? "C build: " : "C++ build: ") + r.what;
            EXPECT_EQ(run.status, 7) << context << "\n" << run.err;
            EXPECT_TRUE(has(run.err, "-F-SAMEINOUT,  Output file " + r.output + " is the file " + r.input +
                                         " that this run reads: nothing is written\n"))
                << context << "\n" << run.err;
            // Nothing but the listing is new, and every file is as it was.
            std::set<std::string> expected;
            for (const auto &[name, content] : before)
                expected.insert(name);
            expected.insert(r.args[1] + ".lis");
            EXPECT_EQ(entries(dir.path()), expected) << context;
            for (const auto &[name, content] : before)
                EXPECT_EQ(read_file(dir.file(name)), content) << context << ": " << name;
        }
    }
}

TEST(CompileOutputs, OutputsOfAnEarlierRunAreReplaced)
{
    // Outputs that exist already are written beside and put in place at
    // their close: the new texts, the files' permissions kept, nothing else
    // left in the directory.
    for (const bool c_build : {false, true}) {
        temp_dir dir;
        dir.write("ringbuf.h", ringbuf_h);
        dir.write("rb.ptu", "HEADER h, 1, , f\n##include \"ringbuf.h\"\n" + body);
        std::vector<std::string> args = {"rb.ptu", "out"};
        if (c_build)
            args.push_back("-C");
        program_result run = ut_compile_in(dir, args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string program = c_build ? "out.c" : "out.cc";
        const std::set<std::string> first = entries(dir.path());
        ASSERT_EQ(chmod(dir.file(program).c_str(), 0640), 0);
        std::string second = body;
        second.replace(second.find("INIT = 4"), 8, "INIT = 5");
        dir.write("rb.ptu", "HEADER h, 1, , f\n##include \"ringbuf.h\"\n" + second);
        run = ut_compile_in(dir, args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(entries(dir.path()), first);
        EXPECT_TRUE(has(read_file(dir.file(program)), "rb_size = 5;")) << read_file(dir.file(program));
        struct stat status;
        ASSERT_EQ(stat(dir.file(program).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0640u);
    }
}

// A run refused with an error (status 5) writes its outputs as any run
// does: none of an earlier run's stays under their names (each is a new
// file, the program holds the second script's values), so a build after the
// error cannot build the old program. The listing is the run's own; a file
// the run reads is never written over nor removed.
TEST(CompileOutputs, ARefusedRunLeavesNoEarlierOutputs)
{
    for (const bool c_build : {false, true}) {
        temp_dir dir;
        dir.write("ringbuf.h", ringbuf_h);
        dir.write("rb.ptu", "HEADER h, 1, , f\n##include \"ringbuf.h\"\n" + body);
        std::vector<std::string> args = {"rb.ptu", "out"};
        if (c_build)
            args.push_back("-C");
        program_result run = ut_compile_in(dir, args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string program = c_build ? "out.c" : "out.cc";
        const std::vector<std::string> outputs = {program, "out.h", "out.tsf", "out.tdc"};
        std::map<std::string, ino_t> earlier;
        for (const std::string &output : outputs) {
            struct stat status;
            ASSERT_EQ(stat(dir.file(output).c_str(), &status), 0) << output;
            earlier[output] = status.st_ino;
        }
        ASSERT_TRUE(has(read_file(dir.file(program)), "rb_size = 4;"));
        std::string refused = body;
        refused.replace(refused.find("INIT = 4"), 8, "INIT = 5");
        refused.replace(refused.find("END ELEMENT"), 0, "VAR rb_nosuch, INIT = 1, EV = 1\n");
        dir.write("rb.ptu", "HEADER h, 1, , f\n##include \"ringbuf.h\"\n" + refused);
        run = ut_compile_in(dir, args);
        EXPECT_EQ(run.status, 5) << run.err;
        EXPECT_TRUE(has(run.err, "rb_nosuch")) << run.err;
        EXPECT_EQ(entries(dir.path()),
                  (std::set<std::string>{"rb.ptu", "ringbuf.h", "out.lis", program, "out.h", "out.tsf", "out.tdc"}));
        for (const std::string &output : outputs) {
            struct stat status;
            ASSERT_EQ(stat(dir.file(output).c_str(), &status), 0) << output;
            EXPECT_NE(status.st_ino, earlier[output]) << output << " is the earlier run's";
        }
        const std::string text = read_file(dir.file(program));
        EXPECT_TRUE(has(text, "rb_size = 5;")) << text;
        EXPECT_FALSE(has(text, "rb_size = 4;")) << text;
        EXPECT_EQ(read_file(dir.file("ringbuf.h")), ringbuf_h);
    }
    // a script named as an output of its run is refused before it is
    // written over (SAMEINOUT), and stays
    for (const bool c_build : {false, true}) {
        temp_dir dir;
        dir.write("ringbuf.h", ringbuf_h);
        const std::string script = "HEADER h, 1, , f\n##include \"ringbuf.h\"\n" + body;
        dir.write("out.tdc", script);
        std::vector<std::string> args = {"out.tdc", "out"};
        if (c_build)
            args.push_back("-C");
        const program_result run = ut_compile_in(dir, args);
        EXPECT_NE(run.status, 0) << run.err;
        EXPECT_TRUE(has(run.err, "SAMEINOUT")) << run.err;
        EXPECT_EQ(read_file(dir.file("out.tdc")), script) << c_build;
    }
}
