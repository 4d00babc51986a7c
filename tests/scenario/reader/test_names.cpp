// Names of a run: the script and listing through velkan_cpp, every derived
// name through the one function that computes them.
#include "flow.h"
#include "reader_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace {

// Sets environment variables for one scope of a test.
class scoped_env {
public:
    // Each old value is copied before setenv replaces it, since the pointer from getenv need not
    // stay valid after that call. Names are map keys, so no variable is saved twice and the order
    // of restoring does not matter.
    explicit scoped_env(const std::map<std::string, std::string> &values)
    {
        for (const auto &[name, value] : values) {
            const char *old = getenv(name.c_str());
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~scoped_env()
    {
        for (const auto &[name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
private:
    // An empty optional marks a variable that did not exist: the destructor removes it again and
    // does not leave it set to an empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

TEST(RunNames, ScriptAndListingThroughTheCompiler)
{
    struct row {
        std::string given;
        std::map<std::string, std::string> env;
        std::string script;    // the file that must exist for a clean run
        std::string listing;
    };
    // An empty XVS_PTS gives the same script name as none, demo.pts. The variable supplies a
    // suffix only where the given name lacks one: x turns demo into demo.x but leaves demo.scn
    // alone. The listing drops the script's suffix and stays in the script's directory.
    const row rows[] = {
        {"demo", {}, "demo.pts", "demo.lis"},
        {"demo", {{"XVS_PTS", "x"}}, "demo.x", "demo.lis"},
        {"demo", {{"XVS_PTS", ""}}, "demo.pts", "demo.lis"},
        {"demo.scn", {{"XVS_PTS", "x"}}, "demo.scn", "demo.lis"},
        {"dir/demo.pts", {}, "dir/demo.pts", "dir/demo.lis"},
    };
    for (const row &r : rows) {
        temp_dir dir;
        // The script exists only under the expected name, so status 0 shows that the compiler
        // resolved r.given to it.
        dir.write(r.script, minimal_script);
        write_interface_file(dir.path());
        const program_result result = run_compiler(dir.path(), {r.given, "a.h", "out", "-NOLOG"}, r.env);
        EXPECT_EQ(result.status, 0) << r.given << " " << r.script;
        EXPECT_TRUE(file_exists(dir.file(r.listing))) << r.given;
    }
}

TEST(RunNames, DerivedNames)
{
    struct row {
        std::string script, root;
        const char *thread;
        std::map<std::string, std::string> env;
        run_names expected;
    };
    // Empties the kind variables, so that values inherited from the shell running the tests cannot
    // change the default suffixes the first four rows expect.
    const std::map<std::string, std::string> none = {{"XVS_TDC", ""}, {"XVS_H", ""}, {"XVS_TSF", ""},
                                                     {"XVS_RIO", ""}, {"XVS_SRC", ""}, {"XVS_DEF", ""}};
    // A suffix on the root is cut for root_cut but kept for the driver: out/drv.cpp gives out/drv,
    // out/drv.tdc and again out/drv.cpp. <start> becomes the cut root's last path part plus
    // _start, so out/drv gives drv_start, while <main> and my_thread pass through unchanged.
    const row rows[] = {
        {"dir/demo.pts", "out/drv", "<main>", none,
         {"", "dir/demo.spg", "out/drv", "out/drv.tdc", "out/drv.h", "out/drv_dyn.tsf", "out/drv.rio",
          "out/drv.cc", "<main>"}},
        {"demo.pts", "out/drv.cpp", "<start>", none,
         {"", "demo.spg", "out/drv", "out/drv.tdc", "out/drv.h", "out/drv_dyn.tsf", "out/drv.rio",
          "out/drv.cpp", "drv_start"}},
        {"demo.pts", "drv", "<start>", none,
         {"", "demo.spg", "drv", "drv.tdc", "drv.h", "drv_dyn.tsf", "drv.rio", "drv.cc", "drv_start"}},
        {"demo.pts", "out/drv", "my_thread", none,
         {"", "demo.spg", "out/drv", "out/drv.tdc", "out/drv.h", "out/drv_dyn.tsf", "out/drv.rio",
          "out/drv.cc", "my_thread"}},
        // The kind variables change every name but the test plan's.
        {"demo.x", "out/drv", "<main>",
         {{"XVS_TDC", "t"}, {"XVS_H", "hh"}, {"XVS_TSF", "s"}, {"XVS_RIO", "r"}, {"XVS_SRC", "cpp"},
          {"XVS_DEF", "d"}, {"XVS_PTS", "x"}},
         {"", "demo.spg", "out/drv", "out/drv.t", "out/drv.hh", "out/drv_dyn.s", "out/drv.r", "out/drv.cpp",
          "<main>"}},
    };
    for (const row &r : rows) {
        scoped_env env(r.env);
        // The null third argument means no definition file: definition stays empty even in the row
        // that sets XVS_DEF to d.
        const run_names n = compute_run_names(r.script.c_str(), r.root.c_str(), nullptr, r.thread);
        EXPECT_EQ(n.definition, r.expected.definition) << r.root;
        EXPECT_EQ(n.test_plan, r.expected.test_plan) << r.root;
        EXPECT_EQ(n.root_cut, r.expected.root_cut) << r.root;
        EXPECT_EQ(n.correspondence, r.expected.correspondence) << r.root;
        EXPECT_EQ(n.probe_header, r.expected.probe_header) << r.root;
        EXPECT_EQ(n.trace, r.expected.trace) << r.root;
        EXPECT_EQ(n.report, r.expected.report) << r.root;
        EXPECT_EQ(n.driver, r.expected.driver) << r.root;
        EXPECT_EQ(n.thread_routine, r.expected.thread_routine) << r.root;
    }
}

TEST(RunNames, DefinitionFile)
{
    struct row {
        const char *given;
        const char *variable;
        const char *expected;
    };
    const row rows[] = {
        {"std", "", "std.def"},
        {"std", "dd", "std.dd"},
        {"std.h", "dd", "std.h"},
        {"dir.d/std", "", "dir.d/std.def"},
    };
    for (const row &r : rows) {
        scoped_env env(std::map<std::string, std::string>{{"XVS_DEF", r.variable}});
        EXPECT_EQ(compute_run_names("s.pts", "out", r.given, "<main>").definition, r.expected) << r.given;
    }
}

TEST(RunNames, NamesForIncludeLinesRefuseQuotesAndLineEnds)
{
    struct row {
        std::vector<std::string> args;
        std::string name;
    };
    // One row for each source of an included name: interface file, definition file, probe header.
    // The last two are reported with their suffix, so the check works on the derived name and not
    // on the argument.
    const row rows[] = {
        {{"s.pts", "a\"b.h", "out"}, "a\"b.h"},
        {{"s.pts", "ok.h", "out", "-STD_DEFINE=d\"f"}, "d\"f.def"},
        {{"s.pts", "ok.h", "o\nut", "-PROBE=DEFAULT"}, "o\nut.h"},
    };
    for (const row &r : rows) {
        temp_dir dir;   // no script: the check comes before anything is read
        std::vector<std::string> args = r.args;
        args.push_back("-NOLOG");
        const program_result result = run_compiler(dir.path(), args);
        EXPECT_EQ(result.status, 7) << r.name;
        // A name holding a line end breaks the message over two listing lines, so the expected
        // text is split the same way: in the last row o and ut.h land on different lines.
        EXPECT_EQ(problem_lines(read_file(dir.file("s.lis"))),
                  split_lines("Veldra-F-BADINCNAM,  File name " + r.name + " cannot be written in an #include line"))
            << r.name;
    }
    // Without -PROBE the root name goes into no #include line.
    temp_dir dir;
    dir.write("s.pts", minimal_script);
    write_interface_file(dir.path(), "ok.h");
    EXPECT_EQ(run_compiler(dir.path(), {"s.pts", "ok.h", "o\"ut", "-NOLOG"}).status, 0);
}
