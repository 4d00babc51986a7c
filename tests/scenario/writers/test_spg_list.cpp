// The test-plan description (-SPVGEN) and the generated-file list
// (-KESTRUN_LOG) through the real velkan_cpp.
#include "desc_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Compiles small scripts written into a temporary directory and checks two outputs: the
// description of scenarios, instances and rendezvous that -SPVGEN asks for, and the list of
// generated files that -KESTRUN_LOG asks for. Inputs are written first, compile() then runs with
// that directory as working directory, and the exit status and the files left behind are compared
// with expected text. write_demo() lays out the inputs of the description tests, while rdv() and
// scenario() rebuild the repeated blocks, tabs included. The remaining tests pin when the list is
// replaced, when it must not appear, and which failures are fatal.
const std::string demo = "HEADER \"a\",\"b\",\"c\"\n"
                         "INCLUDE \"a.inc\"\n"
                         "INCLUDE \"b.inc\"\n"
                         "DECLARE_INSTANCE i1, i2, i3\n"
                         "PROC P()\nRENDEZVOUS rp\nEND PROC\n"
                         "PROC U()\nRENDEZVOUS ru\nEND PROC\n"
                         "SCENARIO S1\nFAMILY F1, F2\n"
                         "SCENARIO S2\nFAMILY F1\n"
                         "INSTANCE i1, i2:\nRENDEZVOUS r1\nCALL P()\nEND INSTANCE\n"
                         "RENDEZVOUS r2\n"
                         "END SCENARIO\nEND SCENARIO\n"
                         "SCENARIO S3\nEXIT\nEND SCENARIO\n";

// The includes go beside the script and a.h into the working directory, so a script that includes
// them needs -INCL=dir. The directory must be a single new level, since mkdir() creates no parents
// and fails on an existing one. ASSERT_EQ needs a void function and on failure returns from this
// helper only, not from the calling test.
void write_demo(const temp_dir &dir, const std::string &directory, const std::string &name,
                const std::string &script = demo)
{
    ASSERT_EQ(mkdir(dir.file(directory).c_str(), 0700), 0);
    dir.write(directory + "/" + name, script);
    dir.write(directory + "/a.inc", "PROC PA()\nEXIT\nEND PROC\n");
    dir.write(directory + "/b.inc", "PROC PB()\nEXIT\nEND PROC\n");
    dir.write("a.h", "int x;\n");
}

// The holder is a complete line with its own tabs and newline, PROC or SCENARIO, and members is a
// list already quoted and joined with ", ". Empty members give "MEMBERS_LIST = ();".
std::string rdv(const std::string &holder, const std::string &name, const std::string &file, int line,
                const std::string &members)
{
    return "\n\t\tRDV {\n" + holder + "\t\t\tRDV_NAME     = \"" + name + "\";\n\t\t\tFROM_FILE    = {\n" +
           "\t\t\t\tNAME = \"" + file + "\";\n\t\t\t\tLINE = \"" + std::to_string(line) + "\";\n\t\t\t};\n" +
           "\t\t\tMEMBERS_LIST = (" + members + ");\n\t\t};\n";
}

// The name is the dotted path from the outermost scenario, such as S1.S2. Families arrive quoted
// and joined by a comma without a blank, unlike the members of rdv(). The uneven blanks are part
// of the compared text.
std::string scenario(const std::string &name, const std::string &file, int line, const std::string &families)
{
    return "\t\t SCENARIO  {\n\t\t\tNAME        = \"" + name + "\";\n\t\t\tFILE        = \"" + file +
           "\";\n\t\t\tLINE        = \"" + std::to_string(line) + "\";\n\t\t\tFAMILY_LIST = (" + families +
           ");\n\t\t    };\n\n";
}

} // namespace

TEST(TestPlanDescription, WholeFile)
{
    temp_dir dir;
    write_demo(dir, "dir", "demo.pts");
    const program_result r =
        compile(dir.path(), {"dir/demo.pts", "a.h", "out", "-NOLOG", "-SPVGEN", "-INCL=dir", "-KESTRUN_LOG=k.log"});
    ASSERT_EQ(r.status, 0) << read_file(dir.file("dir/demo.lis"));
    // Only the listing and the test plan, in the working directory.
    EXPECT_FALSE(file_exists(dir.file("out.tdc")));
    EXPECT_FALSE(file_exists(dir.file("dir/demo.spg")));
    // The list gives the plan the script's directory, although the file itself is read from the
    // working directory below.
    EXPECT_EQ(read_file(dir.file("k.log")), "SPG dir/demo.spg\n");
    // Locations are lines of demo counted from HEADER as 1: rp is on 6, ru on 9, S1 on 11, S2 on
    // 13, r1 on 16, r2 on 19 and S3 on 22. Adding a line to demo shifts the numbers after it.
    const std::string f = "dir/demo.pts";
    // Includes come out in reverse order of their INCLUDE lines, and F1 is listed once though S1
    // and S2 both name it. Members follow the context: r1 stands inside the INSTANCE block for i1
    // and i2, rp gets the same two because P is called from there, r2 is outside the block and
    // gets all three, and ru gets none because U is never called.
    const std::string expected =
        "SPG_FILE = {\n\n"
        "\tSPG_FILE_NAME = \"dir/demo.spg\";\n\n"
        "\tPTS_FILE_NAME = \"dir/demo.pts\";\n\n"
        "\tHTS_FILE_LIST = (\"dir/b.inc\", \"dir/a.inc\");\n\n"
        "\tINSTANCE_LIST = (\"i1\", \"i2\", \"i3\");\n\n"
        "\tFAMILY_LIST   = (\"F1\",\"F2\");\n\n"
        "\tSCENARIO_TREE = (\n"
        "\t   \"S1\"\n"
        "\t\t,(\n"
        "\t\t   \"S2\"\n"
        "\t\t)\n"
        "\t  ,\"S3\"\n"
        "\t);\n\n"
        "\tSCENARII_LIST = {\n" +
        scenario("S1", f, 11, "\"F1\",\"F2\"") + scenario("S1.S2", f, 13, "\"F1\"") + scenario("S3", f, 22, "") +
        "\t};\n\n"
        "\tRDV_LIST = {\n" +
        rdv("\t\t\tPROC         = \"P\";\n", "rp", f, 6, "\"i1\", \"i2\"") +
        rdv("\t\t\tPROC         = \"U\";\n", "ru", f, 9, "") +
        rdv("\t\t\tSCENARIO     = \"S1.S2\";\n", "r1", f, 16, "\"i1\", \"i2\"") +
        rdv("\t\t\tSCENARIO     = \"S1.S2\";\n", "r2", f, 19, "\"i1\", \"i2\", \"i3\"") + "\t};\n};\n";
    EXPECT_EQ(read_file(dir.file("demo.spg")), expected);
}

TEST(TestPlanDescription, ScriptNamesAndEmptyLists)
{
    const std::string plain = "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nEXIT\nEND SCENARIO\n";
    temp_dir dir;
    // The .scn extension shows that only the plan's name swaps its extension for .spg, while
    // PTS_FILE_NAME keeps the script's own.
    write_demo(dir, "dir", "demo.scn", plain);
    ASSERT_EQ(compile(dir.path(), {"dir/demo.scn", "a.h", "out", "-NOLOG", "-SPVGEN"}).status, 0);
    const std::string spg = read_file(dir.file("demo.spg"));
    EXPECT_NE(spg.find("\tSPG_FILE_NAME = \"dir/demo.spg\";\n\n\tPTS_FILE_NAME = \"dir/demo.scn\";\n"), std::string::npos)
        << spg;
    // A list without entries is still written, as an empty pair of parentheses.
    EXPECT_NE(spg.find("\tHTS_FILE_LIST = ();\n\n\tINSTANCE_LIST = ();\n\n\tFAMILY_LIST   = ();\n"), std::string::npos);
    EXPECT_NE(spg.find("\tRDV_LIST = {\n\t};\n};\n"), std::string::npos);

    // The script's extension from XVS_PTS.
    temp_dir other;
    write_demo(other, "dir", "demo.x", plain);
    // The command line names the script without an extension, and the value x, given without a
    // dot, leads to dir/demo.x.
    ASSERT_EQ(compile(other.path(), {"dir/demo", "a.h", "out", "-NOLOG", "-SPVGEN"}, {{"XVS_PTS", "x"}}).status, 0);
    EXPECT_NE(read_file(other.file("demo.spg")).find("\tPTS_FILE_NAME = \"dir/demo.x\";\n"), std::string::npos);
}

TEST(TestPlanDescription, QuoteAndBackslashInNames)
{
    temp_dir dir;
    write_demo(dir, "q\"d\\e", "demo.pts", "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nEXIT\nEND SCENARIO\n");
    ASSERT_EQ(compile(dir.path(), {"q\"d\\e/demo.pts", "a.h", "out", "-NOLOG", "-SPVGEN"}).status, 0);
    const std::string spg = read_file(dir.file("demo.spg"));
    // This format puts a backslash before a quote or a backslash: the directory q"d\e is written
    // as q\"d\\e. The correspondence file doubles quotes instead.
    EXPECT_NE(spg.find("\tSPG_FILE_NAME = \"q\\\"d\\\\e/demo.spg\";\n"), std::string::npos) << spg;
    EXPECT_NE(spg.find("\t\t\tFILE        = \"q\\\"d\\\\e/demo.pts\";\n"), std::string::npos) << spg;
}

TEST(TestPlanDescription, WrittenAfterCheckerErrors)
{
    temp_dir dir;
    // The rendezvous stands between two statements that use undeclared names, so finding it in the
    // plan shows that the description carries on past a faulty statement.
    write_demo(dir, "dir", "demo.pts",
               "HEADER \"a\",\"b\",\"c\"\n#int z;\nDECLARE_INSTANCE i1\nSCENARIO S\nCALL nothing(1)\nRENDEZVOUS r\n"
               "SEND (m, ch)\nEND SCENARIO\n");
    const program_result r = compile(dir.path(), {"dir/demo.pts", "a.h", "out", "-NOLOG", "-SPVGEN", "-KESTRUN_LOG=k.log"});
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(read_file(dir.file("dir/demo.lis")).find("-E-"), std::string::npos);
    const std::string spg = read_file(dir.file("demo.spg"));
    EXPECT_NE(spg.find("\t\t\tRDV_NAME     = \"r\";\n"), std::string::npos) << spg;
    // The rendezvous is outside any INSTANCE block, so its members are all declared instances,
    // here just i1.
    EXPECT_NE(spg.find("\t\t\tMEMBERS_LIST = (\"i1\");\n"), std::string::npos) << spg;
    // With -SPVGEN the list is written despite status 5; without it, the same kind of error leaves
    // no list, as NotCreatedAfterErrors checks.
    EXPECT_EQ(read_file(dir.file("k.log")), "SPG dir/demo.spg\n");
}

TEST(TestPlanDescription, CannotBeCreated)
{
    temp_dir dir;
    write_demo(dir, "dir", "demo.pts", "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nEXIT\nEND SCENARIO\n");
    // A directory that already has the plan's name makes opening it for writing fail, even for a
    // user whom permission bits would not stop.
    ASSERT_EQ(mkdir(dir.file("demo.spg").c_str(), 0700), 0);
    const program_result r = compile(dir.path(), {"dir/demo.pts", "a.h", "out", "-NOLOG", "-SPVGEN"});
    // Fatal -F- messages end in status 7, whereas errors found in the script end in 5.
    EXPECT_EQ(r.status, 7);
    EXPECT_NE(read_file(dir.file("dir/demo.lis")).find("Veldra-F-FICERROPN,  File demo.spg opening problem"),
              std::string::npos)
        << read_file(dir.file("dir/demo.lis"));
}

TEST(GeneratedFileList, LinesInOrder)
{
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nEXIT\nEND SCENARIO\n";
    // The options are appended to a common command line, and an empty vector also means that no
    // probe header is expected, so a row with some unrelated option would need its own flag.
    struct row {
        const char *name;
        std::vector<std::string> options;
        std::string list;
    } rows[] = {
        {"without -PROBE", {}, "TDC out/drv.tdc\nTSF out/drv_dyn.tsf\nSRC out/drv.cc\n"},
        {"with -PROBE", {"-PROBE=DEFAULT"}, "TDC out/drv.tdc\n_H_ out/drv.h\nTSF out/drv_dyn.tsf\nSRC out/drv.cc\n"},
        {"with -PROBE=CUSTOM", {"-PROBE=CUSTOM"},
         "TDC out/drv.tdc\n_H_ out/drv.h\nTSF out/drv_dyn.tsf\nSRC out/drv.cc\n"},
    };
    for (const row &r : rows) {
        temp_dir dir;
        dir.write("s.pts", script);
        dir.write("a.h", "int x;\n");
        ASSERT_EQ(mkdir(dir.file("out").c_str(), 0700), 0);
        // An older list is replaced, not appended to.
        dir.write("k.log", "old\n");
        std::vector<std::string> args = {"s.pts", "a.h", "out/drv", "-NOLOG", "-KESTRUN_LOG=k.log"};
        args.insert(args.end(), r.options.begin(), r.options.end());
        ASSERT_EQ(compile(dir.path(), args).status, 0) << r.name << read_file(dir.file("s.lis"));
        // Comparing the whole text checks the order of the lines and also that "old" is gone.
        EXPECT_EQ(read_file(dir.file("k.log")), r.list) << r.name;
        EXPECT_TRUE(file_exists(dir.file("out/drv.tdc"))) << r.name;
        EXPECT_TRUE(file_exists(dir.file("out/drv_dyn.tsf"))) << r.name;
        EXPECT_EQ(file_exists(dir.file("out/drv.h")), !r.options.empty()) << r.name;
    }
}

TEST(GeneratedFileList, NotCreatedAfterErrors)
{
    const struct {
        const char *name;
        std::string script;
    } rows[] = {
        {"a syntax error", "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nEXIT (\nEND SCENARIO\n"},
        {"a checker error", "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nCALL nothing(1)\nEND SCENARIO\n"},
    };
    for (const auto &r : rows) {
        temp_dir dir;
        dir.write("s.pts", r.script);
        dir.write("a.h", "int x;\n");
        // Both kinds of error give the same status, and neither leaves a list or a correspondence
        // file.
        EXPECT_EQ(compile(dir.path(), {"s.pts", "a.h", "out", "-NOLOG", "-KESTRUN_LOG=k.log"}).status, 5) << r.name;
        EXPECT_FALSE(file_exists(dir.file("k.log"))) << r.name;
        EXPECT_FALSE(file_exists(dir.file("out.tdc"))) << r.name;
    }
    // -SPVGEN after a syntax error: no test plan and no list either.
    temp_dir dir;
    // Index 0 must remain the syntax error: after a checker error the plan and the list would be
    // written, as WrittenAfterCheckerErrors shows.
    dir.write("s.pts", rows[0].script);
    dir.write("a.h", "int x;\n");
    EXPECT_EQ(compile(dir.path(), {"s.pts", "a.h", "out", "-NOLOG", "-SPVGEN", "-KESTRUN_LOG=k.log"}).status, 5);
    EXPECT_FALSE(file_exists(dir.file("k.log")));
    EXPECT_FALSE(file_exists(dir.file("s.spg")));
}

TEST(GeneratedFileList, FullDiskIsFatal)
{
    temp_dir dir;
    dir.write("s.pts", "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nEXIT\nEND SCENARIO\n");
    dir.write("a.h", "int x;\n");
    // On Linux /dev/full can be opened but refuses writes with "no space left", so the failure
    // comes from writing or flushing the list, not from opening it.
    const program_result r = compile(dir.path(), {"s.pts", "a.h", "out", "-NOLOG", "-KESTRUN_LOG=/dev/full"});
    EXPECT_EQ(r.status, 7) << r.err;
}
