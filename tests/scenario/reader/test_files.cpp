// Script files and includes: the file table, file identities, include
// search and loops, files that are not regular files.
#include "reader_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <sys/stat.h>

namespace {

const std::string header = "HEADER \"a\",\"b\",\"c\"\n";
// Completes a script after the INCLUDE lines under test. Coming last, it does not shift their line
// numbers.
const std::string block = "INITIALIZATION\nEXIT\nEND INITIALIZATION\nSCENARIO S\nEXIT\nEND SCENARIO\n";

// The leading fields of a file line: "file <number> <name>".
std::vector<std::string> numbers_and_names(const std::string &out)
{
    std::vector<std::string> rows;
    for (const std::string &line : file_lines(out)) {
        // A line without " size=" gives npos, and substr then keeps the whole line, so an odd line
        // shows up in the comparison.
        const size_t size = line.find(" size=");
        rows.push_back(line.substr(0, size));
    }
    return rows;
}

} // namespace

// The table gets a row for each INCLUDE in the order met, after the script's own. The second
// inc.pts does not become file 4: it takes the number its file already has.
TEST(ScriptFiles, IncludedTwiceGivesThreeRecordsTwoSharingANumber)
{
    temp_dir dir;
    dir.write("inc.pts", "#define A 1\n");
    dir.write("other.pts", "#define B 2\n");
    dir.write("s.pts", header + "INCLUDE \"inc.pts\"\nINCLUDE \"other.pts\"\nINCLUDE \"inc.pts\"\n" + block);
    const program_result r = run_dump(dir.path(), {"s.pts"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(numbers_and_names(r.out), (std::vector<std::string>{"file 1 s.pts", "file 2 inc.pts",
                                                                   "file 3 other.pts", "file 2 inc.pts"}));
    // The declarations of both copies are in the tree, each from file 2.
    size_t from_two = 0;
    for (size_t at = r.out.find("39 @1 #2 \"define A 1\""); at != std::string::npos;
         at = r.out.find("39 @1 #2 \"define A 1\"", at + 1))
        ++from_two;
    EXPECT_EQ(from_two, 2u);
}

// Both files hold the same 6 bytes in the same directory, so size, checksum and directory agree
// and only the names differ. The number is shared, yet each row keeps its own name.
TEST(ScriptFiles, IdenticalCopiesInOneDirectoryShareANumber)
{
    temp_dir dir;
    dir.write("a.pts", "#same\n");
    dir.write("b.pts", "#same\n");
    dir.write("s.pts", header + "INCLUDE \"a.pts\"\nINCLUDE \"b.pts\"\n" + block);
    const program_result r = run_dump(dir.path(), {"s.pts"});
    EXPECT_EQ(numbers_and_names(r.out),
              (std::vector<std::string>{"file 1 s.pts", "file 2 a.pts", "file 2 b.pts"}));
}

// The rows come back to a file that is still being read, some of them under another spelling such
// as ./s.pts or ../d/s.pts, so comparing names as written would miss those loops.
TEST(ScriptFiles, IncludeLoopsAreFoundByTheFileItself)
{
    struct row {
        const char *name;
        std::map<std::string, std::string> files;
    };
    const row rows[] = {
        {"self", {{"s.pts", header + "#x\nINCLUDE \"s.pts\"\n" + block}}},
        {"self through ./", {{"s.pts", header + "#x\nINCLUDE \"./s.pts\"\n" + block}}},
        {"self through its directory", {{"s.pts", header + "#x\nINCLUDE \"../d/s.pts\"\n" + block}}},
        {"A to B to A", {{"s.pts", header + "#x\nINCLUDE \"b.pts\"\n" + block}, {"b.pts", "INCLUDE \"s.pts\"\n"}}},
        {"B to C to B", {{"s.pts", header + "#x\nINCLUDE \"b.pts\"\n" + block},
                         {"b.pts", "INCLUDE \"c.pts\"\n"}, {"c.pts", "INCLUDE \"sub/../b.pts\"\n"}}},
    };
    for (const row &r : rows) {
        temp_dir dir;
        std::filesystem::create_directory(dir.file("d"));
        // No file is put in sub, but the path sub/../b.pts resolves only if that directory exists.
        std::filesystem::create_directory(dir.file("d/sub"));
        for (const auto &[name, text] : r.files)
            dir.write("d/" + name, text);
        write_interface_file(dir.file("d"));
        const program_result result = run_compiler(dir.file("d"), {"s.pts", "a.h", "out", "-NOLOG"});
        EXPECT_EQ(result.status, 7) << r.name;
        const std::vector<std::string> problems = problem_lines(read_file(dir.file("d/s.lis")));
        // Ends the test before problems[0] is read from an empty list; it also requires that the
        // loop is reported once.
        ASSERT_EQ(problems.size(), 1u) << r.name;
        EXPECT_NE(problems[0].find("Veldra-F-INCLOOPDT,  ["), std::string::npos) << r.name;
        EXPECT_NE(problems[0].find("] Include file loop detected"), std::string::npos) << r.name;
    }
}

// x.pts is not beside the script, so only the include directories can supply it. d1 is passed over
// because it holds none, and d2 wins over d3 by its place in the list.
TEST(ScriptFiles, IncludeSearchesTheIncludeDirectoriesInOrder)
{
    temp_dir dir;
    std::filesystem::create_directory(dir.file("d1"));
    dir.write("d2/x.pts", "#int from_d2;\n");
    dir.write("d3/x.pts", "#int from_d3;\n");
    dir.write("s.pts", header + "INCLUDE \"x.pts\"\n" + block);
    const program_result r = run_dump(dir.path(), {"-INCL=d1", "-INCL=d2", "-INCL=d3", "s.pts"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(numbers_and_names(r.out), (std::vector<std::string>{"file 1 s.pts", "file 2 d2/x.pts"}));
    EXPECT_NE(r.out.find("\"int from_d2;\""), std::string::npos);

    // The same through the compiler's -INCL list.
    write_interface_file(dir.path());
    const program_result compiled = run_compiler(dir.path(), {"s.pts", "a.h", "out", "-NOLOG", "-INCL=d1,d2,d3"});
    EXPECT_EQ(compiled.status, 0);

    // Found nowhere.
    dir.write("m.pts", header + "INCLUDE \"missing.pts\"\n" + block);
    const program_result missing = run_dump(dir.path(), {"-INCL=d1", "m.pts"});
    EXPECT_EQ(missing.status, 7);
    EXPECT_EQ(missing.err, "Veldra-F-CANNOTOPN,  [m.pts:3] Cannot open file missing.pts\n");
}

TEST(ScriptFiles, IdentityOfAFile)
{
    // "123456789" has the KERMIT check value 0x2189.
    temp_dir dir;
    dir.write("k.pts", "123456789");
    dir.write("sub/k.pts", "123456789");
    const std::string cwd = std::filesystem::canonical(dir.path()).string();
    int32_t sum = 0;
    // Whether plain char is signed depends on the platform. The cast settles it, so a byte above
    // 127 counts as negative everywhere.
    for (const char c : cwd)
        sum += static_cast<signed char>(c) - 32;
    // The expected identity is the sum of (character - 32) over the directory's path, plus the
    // file size of 9. Going down to sub adds 15 + 83 + 85 + 66 = 249.
    int32_t sub_sum = sum;
    for (const char c : std::string("/sub"))
        sub_sum += static_cast<signed char>(c) - 32;

    struct row {
        std::string script;
        std::string directory;
        int32_t identity;
    };
    // The last two rows name one file by a relative and an absolute path: directory and identity
    // agree, and only the name at the front stays as given.
    const row rows[] = {
        {"k.pts", cwd, sum + 9},
        {"sub/k.pts", cwd + "/sub", sub_sum + 9},
        {cwd + "/sub/k.pts", cwd + "/sub", sub_sum + 9},
    };
    for (const row &r : rows) {
        program_run run;
        run.program = SCR_DUMP;
        run.args = {"-tokens", r.script};
        run.cwd = cwd;
        const program_result result = run_program(run);
        EXPECT_EQ(file_lines(result.out),
                  std::vector<std::string>{"file 1 " + r.script + " size=9 checksum=2189 identity="
                                           + std::to_string(uint32_t(r.identity)) + " dir=" + r.directory
                                           + " base=k.pts"})
            << r.script;
    }
}

TEST(ScriptFiles, FilesThatAreNotRegularAreRefused)
{
    temp_dir dir;
    std::filesystem::create_directory(dir.file("adir"));
    // A plain open of a FIFO for reading blocks until a writer comes. None does here, so a reader
    // that opened it that way would hang the test.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);

    // As the script: never read, never waited on.
    std::filesystem::create_directory(dir.file("adir.pts"));
    ASSERT_EQ(mkfifo(dir.file("fifo.pts").c_str(), 0600), 0);
    for (const char *stem : {"adir", "fifo", "missing"}) {
        const std::string name = std::string(stem) + ".pts";
        write_interface_file(dir.path());
        const program_result r = run_compiler(dir.path(), {name, "a.h", "out", "-NOLOG"});
        EXPECT_EQ(r.status, 7) << name;
        EXPECT_EQ(problem_lines(read_file(dir.file(std::string(stem) + ".lis"))),
                  std::vector<std::string>{"Veldra-F-FICNOTOPN,  File " + name + " access problem"})
            << name;
    }
    // As an include, also when an include directory has a file of that name.
    dir.write("d/adir", "#regular\n");
    for (const char *name : {"adir", "fifo"}) {
        dir.write("s.pts", header + "INCLUDE \"" + std::string(name) + "\"\n" + block);
        const program_result r = run_dump(dir.path(), {"s.pts"});
        EXPECT_EQ(r.status, 7) << name;
        EXPECT_EQ(r.err, "Veldra-F-CANNOTOPN,  [s.pts:3] Cannot open file " + std::string(name) + "\n") << name;
    }
    // s.pts still holds the text of the loop's last round, the include of fifo.
    const program_result found = run_dump(dir.path(), {"-INCL=d", "s.pts"});
    EXPECT_EQ(found.status, 7);   // fifo: not in d either
    dir.write("s.pts", header + "INCLUDE \"adir\"\n" + block);
    const program_result regular = run_dump(dir.path(), {"-INCL=d", "s.pts"});
    // The directory adir beside the script does not end the search: the regular file d/adir is
    // taken.
    EXPECT_EQ(regular.status, 0) << regular.err;
    EXPECT_EQ(numbers_and_names(regular.out), (std::vector<std::string>{"file 1 s.pts", "file 2 d/adir"}));
}

TEST(ScriptFiles, FiveHundredDistinctFilesAtMost)
{
    // The script and 499 distinct includes fit; one more is INCLOVFLW.
    for (int includes : {499, 500}) {
        temp_dir dir;
        std::string script = header;
        for (int i = 0; i < includes; ++i) {
            const std::string name = "i" + std::to_string(i) + ".pts";
            // The number makes every text different; identical files would share a file number and
            // not fill the table.
            dir.write(name, "#" + std::to_string(i) + "\n");
            script += "INCLUDE \"" + name + "\"\n";
        }
        dir.write("s.pts", script + block);
        const program_result r = run_dump(dir.path(), {"-summary", "s.pts"});
        if (includes == 499) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(file_lines(r.out).size(), 500u);
        } else {
            EXPECT_EQ(r.status, 7);
            EXPECT_EQ(r.err, "Veldra-F-INCLOVFLW,  [s.pts:502] Too many included files in current test script\n");
        }
    }
}
