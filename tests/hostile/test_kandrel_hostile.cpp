// kandrel on hostile input: very long dotted names, very long tokens, link
// files reached through broken symbolic links, list files that are not
// regular files.
#include "run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

program_result kandrel(const std::vector<std::string> &args, const std::string &cwd)
{
    program_run r;
    r.program = stage_program("kandrel");
    r.args = args;
    r.cwd = cwd;
    r.env["RAREZIZED"] = stage_dir();
    return run_program(r);
}

std::string dotted(const char *part, int count)
{
    std::string name = part;
    for (int i = 1; i < count; ++i)
        name.append(".").append(part);
    return name;
}

bool is_symlink(const std::string &path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

// A name of 200,000 parts (a 400 KB file) once took memory in the square of
// its length (past 23 GB); it is now built in place.
TEST(KandrelHostile, DottedNamesOfTwoHundredThousandParts)
{
    const std::string name = dotted("A", 200000);
    const std::string parent = dotted("B", 200000);
    const struct {
        const char *file;
        std::string source;
        std::string unit_line;
    } cases[] = {
        {"dots.ads", "package " + name + " is end " + name + ";\n", "\" " + name + " SPEC\n"},
        {"sep.adb", "separate (" + parent + ") procedure Q is begin null; end Q;\n", "\" " + parent + ".Q PROC\n"},
        {"call.adb", "procedure R is begin " + name + ".Run; end R;\n", "\" R PROC\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        temp_dir dir;
        dir.write(std::string("src/") + c.file, c.source);
        program_result r = kandrel({"-s", "out.lnk", "src"}, dir.path());
        ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
        const std::string link = read_file(dir.file("out.lnk"));
        EXPECT_NE(link.find(c.unit_line), std::string::npos);
    }
}

// Tokens of several megabytes: the scanner reads in doubling steps, so a
// token is rescanned a logarithmic number of times (its cost once grew with
// the square of its length: 10 s for 5 MB, minutes for these).
TEST(KandrelHostile, TokensOfSixteenMegabytes)
{
    const size_t length = size_t(16) << 20;
    const std::string long_name(length, 'I');
    const struct {
        const char *what;
        std::string source;
        std::string unit_line;
    } cases[] = {
        {"comment", "-- " + std::string(length, 'c') + "\npackage C is end C;\n", "\" C SPEC\n"},
        {"identifier", "package " + long_name + " is end;\n", "\" " + long_name + " SPEC\n"},
        {"string literal", "package S is X : String := \"" + std::string(length, 's') + "\"; end S;\n",
         "\" S SPEC\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir dir;
        dir.write("src/big.ads", c.source);
        program_result r = kandrel({"-s", "out.lnk", "src"}, dir.path());
        ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
        EXPECT_NE(read_file(dir.file("out.lnk")).find(c.unit_line), std::string::npos);
    }
}

// The link-file name is opened for writing like any path: through a symbolic
// link to the file it leads to; a link that leads nowhere that can be
// written is refused, and the link itself is never replaced by a file.
TEST(KandrelHostile, SymbolicLinksAsLinkFileNames)
{
    const struct {
        const char *what;
        std::vector<std::pair<std::string, std::string>> links; // name, target
        std::string created;                                    // file made through the link, or none
        int status;
    } cases[] = {
        {"link to an existing file", {{"name.lnk", "real.lnk"}}, "real.lnk", 0},
        {"dangling link into an existing directory", {{"name.lnk", "made.lnk"}}, "made.lnk", 0},
        {"dangling link into a missing directory", {{"name.lnk", "nowhere/x.lnk"}}, "", 7},
        {"link loop", {{"name.lnk", "other.lnk"}, {"other.lnk", "name.lnk"}}, "", 7},
        {"link to itself", {{"name.lnk", "name.lnk"}}, "", 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir dir;
        dir.write("src/p.ads", "package P is end P;\n");
        dir.write("real.lnk", "old\n");
        for (const auto &l : c.links)
            ASSERT_EQ(symlink(l.second.c_str(), dir.file(l.first).c_str()), 0);
        program_result r = kandrel({"-s", "name.lnk", "src"}, dir.path());
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(is_symlink(dir.file("name.lnk")));
        if (c.status == 0) {
            EXPECT_NE(read_file(dir.file(c.created)).find("\" P SPEC\n"), std::string::npos);
        } else {
            EXPECT_EQ(r.err, "Error : Can't open link file \"name.lnk\" for writting.\n");
        }
    }
}

// A list of directories must be a regular file.
TEST(KandrelHostile, ListFilesMustBeRegularFiles)
{
    for (const char *list : {"adir", "/dev/null", "missing"}) {
        SCOPED_TRACE(list);
        temp_dir dir;
        dir.write("adir/p.ads", "package P is end P;\n");
        program_result r = kandrel({"-s", "out.lnk", std::string("@") + list}, dir.path());
        EXPECT_EQ(r.status, 7);
        EXPECT_EQ(r.err, std::string("Problem when attempting to read the dir list file \"") + list + "\"\n");
        EXPECT_FALSE(file_exists(dir.file("out.lnk")));
    }
}
