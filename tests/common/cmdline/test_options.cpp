// The option table of the scenario compilers: the echo of the effective
// command line and the value of every getter, read through a test program
// that prints them; the fatal getters and -BUFSIZE values.
#include "cmdline_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// Runs a separate driver program and judges it by its output, stderr and exit status. The driver
// prints name=value lines, values_of turns them into a map, and each test compares the entries it
// cares about. Most expectations sit in the good_lines table, where one row is one run. Further
// tests switch the driver to other paths through environment variables: reading a getter too
// early, or starting a run that opens a listing.
std::map<std::string, std::string> values_of(const std::string &out)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // Splits at the first equals sign only, so an echo that contains "-TRACE=TIME" stays
        // whole. Lines without one are dropped, and a repeated name keeps its last value.
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

program_result driver(std::vector<std::string> args, std::map<std::string, std::string> env = {})
{
    // Created at the first call and shared by the later ones, so a test that depends on files
    // needs a directory of its own.
    static temp_dir dir;
    return run_in(OPT_DRIVER, dir.path(), std::move(args), std::move(env));
}

// The echo as the driver shows it: it begins with the program's own path.
std::string echo(const std::string &rest) { return std::string(OPT_DRIVER) + " " + rest; }

// A row lists just the getters it is about; whatever else the driver prints is not compared.
struct good_line {
    std::vector<std::string> args;
    std::map<std::string, std::string> expected; // the getters checked
};

// The first row also pins the defaults, such as a bufsize of 10 and "<main>" for the thread. The
// echo shows effective values in a fixed order: "ti" appears as TIME, and -FAST appears though it
// was not typed. Lists come out of the driver joined by a bar, so a\,b,c followed by d reads
// "a,b|c|d", whereas the echo drops the escape and shows a,b,c,d. A bufsize of 0 falls back to 10,
// and that value is what the echo shows. -NOPATH itself is never echoed.
const good_line good_lines[] = {
    {{"s.pts", "a.h,b.h", "out", "-TRACE=ti", "-NOLOG"},
     {{"echo", echo("s.pts a.h,b.h out -FAST -TRACE=TIME -NOLOG")}, {"script", "s.pts"},
      {"interface_files", "a.h|b.h"}, {"root", "out"}, {"incl", "<none>"}, {"define", "<none>"},
      {"family", "<none>"}, {"exfamily", "<none>"}, {"scn", "<none>"}, {"exscn", "<none>"},
      {"std_define", "<none>"}, {"kestrun_log", "<none>"}, {"instance", "<none>"}, {"thread", "<main>"},
      {"probe", "0"}, {"trace", "20"}, {"restriction", "2"}, {"allocation", "0"}, {"bufsize", "10"},
      {"fast", "1"}, {"log", "0"}, {"keep_comments", "1"}, {"notshared", "0"}, {"spvgen", "0"},
      {"set", "<none>"}, {"language", "2"}}},
    // Every option, given in reverse order: the echo has its own fixed order.
    {{"s", "a", "r", "-NOCOMMENT", "-THREAD=t", "-ALLOCATION=DYNAMIC", "-NOTSHARED", "-LOG", "-BUFSIZE=3",
      "-TRACE=ERROR", "-PROBE=CUSTOM", "-FAST", "-RESTRICTION=KR", "-SPVGEN", "-EXSCN=e", "-INSTANCE=i",
      "-FAMILY=f", "-KESTRUN_LOG=k", "-STD_DEFINE=sd", "-DEFINE=D", "-SET=AB", "-INCL=i1", "-NOPATH"},
     {{"echo", echo("s a r -INCL=i1 -SET=AB -DEFINE=D -STD_DEFINE=sd -KESTRUN_LOG=k -FAMILY=f -INSTANCE=i "
                    "-EXSCN=e -SPVGEN -RESTRICTION=KR -FAST -PROBE=CUSTOM -TRACE=ERROR -BUFSIZE=3 -LOG "
                    "-ALLOCATION=DYNAMIC -THREAD=t -NOTSHARED -NOCOMMENT")},
      {"incl", "i1"}, {"set", "AB"}, {"define", "D"}, {"std_define", "sd"}, {"kestrun_log", "k"},
      {"family", "f"}, {"instance", "i"}, {"exscn", "e"}, {"spvgen", "1"}, {"restriction", "0"},
      {"probe", "2"}, {"trace", "5"}, {"bufsize", "3"}, {"allocation", "2"}, {"thread", "t"},
      {"notshared", "1"}, {"keep_comments", "0"}}},
    {{"-NOLOG", "s.pts", "-SCN=x", "a.h", "out", "-EXFAMILY=y"},
     {{"echo", echo("s.pts a.h out -EXFAMILY=y -SCN=x -FAST -NOLOG")}, {"scn", "x"}, {"exfamily", "y"}}},
    // Lists: escaped separators, a leading separator, a trailing one, repeats.
    {{"s.pts", "a.h", "out", "-INCL=a\\,b,c", "-INCL=d", "-DEFINE=,x", "-FAMILY=f,", "-SCN=p\\q,r"},
     {{"incl", "a,b|c|d"}, {"define", ",x"}, {"family", "f"}, {"scn", "p\\q|r"},
      {"echo", echo("s.pts a.h out -INCL=a,b,c,d -DEFINE=,x -FAMILY=f -SCN=p\\q,r -FAST -LOG")}}},
    {{"s.pts", "a\\,b.h,c.h", "out", "-INSTANCE=A\\,B"}, {{"interface_files", "a,b.h|c.h"}, {"instance", "A,B"}}},
    {{"s.pts", "a.h", "out", "-INC=dir", "-inc=x", "-nof", "-NOL"},
     {{"incl", "dir|x"}, {"fast", "0"}, {"log", "0"}, {"echo", echo("s.pts a.h out -INCL=dir,x -NOFAST -NOLOG")}}},
    // -BUFSIZE
    {{"s.pts", "a.h", "out", "-BUFSIZE=0"}, {{"bufsize", "10"}, {"echo", echo("s.pts a.h out -FAST -BUFSIZE=10 -LOG")}}},
    {{"s.pts", "a.h", "out", "-BUFSIZE=007"}, {{"bufsize", "7"}}},
    {{"s.pts", "a.h", "out", "-BUF=2147483647"}, {{"bufsize", "2147483647"}}},
    // -THREAD, -ALLOCATION, -RESTRICTION, -PROBE, -TRACE
    {{"s.pts", "a.h", "out", "-THREAD"}, {{"thread", "<start>"}, {"echo", echo("s.pts a.h out -FAST -LOG -THREAD=<start>")}}},
    {{"s.pts", "a.h", "out", "-THREAD="}, {{"thread", "<start>"}}},
    {{"s.pts", "a.h", "out", "-ALLOCATION"}, {{"allocation", "1"}, {"echo", echo("s.pts a.h out -FAST -LOG -ALLOCATION=STACK")}}},
    {{"s.pts", "a.h", "out", "-ALLOC=dyn", "-NOTSHARED"}, {{"allocation", "2"}, {"notshared", "1"}}},
    {{"s.pts", "a.h", "out", "-RESTRICTION=a"}, {{"restriction", "1"}, {"echo", echo("s.pts a.h out -RESTRICTION=ANSI -FAST -LOG")}}},
    {{"s.pts", "a.h", "out", "-RES=k"}, {{"restriction", "0"}}},
    {{"s.pts", "a.h", "out", "-RESTRICTION=KRX"}, {{"restriction", "0"}}},
    {{"s.pts", "a.h", "out", "-PROBE=def"}, {{"probe", "1"}, {"echo", echo("s.pts a.h out -FAST -PROBE=DEFAULT -LOG")}}},
    {{"s.pts", "a.h", "out", "-TRACE=C"}, {{"trace", "50"}}},
    {{"s.pts", "a.h", "out", "-TRACE=TIMEOUT"}, {{"trace", "20"}}},
    {{"s.pts", "a.h", "out", "-TRACE=s"}, {{"trace", "10"}}},
    // -NOPATH: the first interface file keeps its directory.
    {{"dir/s.pts", "dir/a.h,dir/b.h", "o/r", "-NOPATH"},
     {{"script", "s.pts"}, {"interface_files", "dir/a.h|b.h"}, {"root", "r"},
      {"echo", echo("s.pts dir/a.h,b.h r -FAST -LOG")}}},
    {{"dir/s.pts", "dir/a.h,dir/b.h", "o/r"}, {{"script", "dir/s.pts"}, {"interface_files", "dir/a.h|dir/b.h"}}},
};

} // namespace

TEST(CmdlineOptions, EchoAndGettersOfGoodCommandLines)
{
    for (const good_line &g : good_lines) {
        std::string shown;
        for (const auto &a : g.args)
            shown += a + " ";
        auto r = driver(g.args);
        // Stops here on failure, because after an early exit the missing getters would only bury
        // the message in r.err.
        ASSERT_EQ(r.status, 0) << shown << r.err;
        EXPECT_EQ(r.err, "") << shown;
        const auto values = values_of(r.out);
        for (const auto &[name, value] : g.expected) {
            auto it = values.find(name);
            // Has to be an assertion that ends the test, as the next line reads through the
            // iterator.
            ASSERT_NE(it, values.end()) << shown << name;
            EXPECT_EQ(it->second, value) << shown << name;
        }
    }
}

// Lower case letters pass the analysis and are refused only when the getter runs, so the echo is
// already printed by then.
TEST(CmdlineOptions, SetLettersAreCheckedWhenRead)
{
    auto r = driver({"s.pts", "a.h", "out", "-SET=abc"});
    // The closing line end makes the search cover the echo to its last character, so nothing may
    // follow -LOG.
    EXPECT_NE(r.out.find("echo=" + echo("s.pts a.h out -SET=abc -FAST -LOG") + "\n"), std::string::npos);
    // The search respects case: "-SET=" in the echo does not count, only a printed getter line
    // would.
    EXPECT_EQ(r.out.find("set="), std::string::npos);
    EXPECT_EQ(r.err, message_line('F', "BADFLTVAL", "Incorrect -SET option : filters must be upper case letters"));
    EXPECT_EQ(r.status, 7);
    // A and Z are accepted letters, so the digit alone makes this value fatal.
    r = driver({"s.pts", "a.h", "out", "-SET=AZ1"});
    EXPECT_EQ(r.status, 7);
}

TEST(CmdlineOptions, GetterBeforeTheAnalysisIsAnInternalError)
{
    // The environment variable makes the driver read a getter before any analysis. This ends with
    // severity S and status 9, unlike the F and 7 of a wrong value, and before a single line is
    // printed.
    auto r = driver({"s.pts", "a.h", "out"}, {{"OPT_DRIVER_EARLY", "1"}});
    EXPECT_EQ(r.err, message_line('S', "INITPBRLM", "Initialization problem on command line"));
    EXPECT_EQ(r.status, 9);
    EXPECT_EQ(r.out, "");
}

TEST(CmdlineOptions, FailedAnalysisReturnsZero)
{
    auto r = driver({"s.pts", "a.h", "out", "-TRACE=X"});
    EXPECT_EQ(r.err, engine_error("Unknown value of option, X"));
    // The language can be read before the analysis, so its line precedes the failure. The driver
    // regains control afterwards and ends with its own status 1, where a fatal message would give
    // 7.
    EXPECT_EQ(r.out, "language=2\nanalysis failed\n");
    EXPECT_EQ(r.status, 1);
}

TEST(CmdlineOptions, StartOfARunNamesTheScriptAndKeepsTheEcho)
{
    struct row {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string script, listing;
    };
    // A script name without an extension gets the one in XVS_PTS or else "pts", and an extension
    // already present is kept. The listing takes the script's name with its extension exchanged
    // for XVS_LIS or "lis". An empty variable counts as unset. The dot in "d.x/demo" belongs to
    // the directory and must not be taken for an extension.
    const row rows[] = {
        {{"demo", "a.h", "out"}, {}, "demo.pts", "demo.lis"},
        {{"demo.scn", "a.h", "out"}, {}, "demo.scn", "demo.lis"},
        {{"demo", "a.h", "out"}, {{"XVS_PTS", "x"}}, "demo.x", "demo.lis"},
        {{"demo", "a.h", "out"}, {{"XVS_PTS", ""}, {"XVS_LIS", "l"}}, "demo.pts", "demo.l"},
        {{"d.x/demo", "a.h", "out"}, {}, "d.x/demo.pts", "d.x/demo.lis"},
    };
    temp_dir dir;
    // The last row puts its listing in this directory, so it has to exist before the run.
    std::filesystem::create_directory(dir.file("d.x"));
    for (const row &r : rows) {
        // The row is constant, so its environment is copied before the switch that starts a run is
        // added.
        auto env = r.env;
        env.emplace("OPT_DRIVER_RUN", "1");
        auto result = run_in(OPT_DRIVER, dir.path(), r.args, env);
        ASSERT_EQ(result.status, 0) << r.script << result.err;
        const auto values = values_of(result.out);
        // A missing name makes at() throw, which fails the test rather than comparing an empty
        // text.
        EXPECT_EQ(values.at("script"), r.script);
        EXPECT_EQ(values.at("listing"), r.listing);
        EXPECT_TRUE(file_exists(dir.file(r.listing))) << r.listing;
    }
    // An echo longer than 1900 characters is cut and marked.
    std::vector<std::string> args{"s.pts", "a.h", "out"};
    // Twenty values of 200 letters make about 4000 characters, well above the limit, and a
    // different letter for each keeps them distinguishable.
    for (int i = 0; i < 20; ++i)
        args.push_back("-INCL=" + std::string(200, char('a' + i)));
    auto result = run_in(OPT_DRIVER, dir.path(), args, {{"OPT_DRIVER_RUN", "1"}});
    ASSERT_EQ(result.status, 0) << result.err;
    // Holds the part of the echo up to the end of the first value. It must fit within 1900
    // characters, driver path included, or the comparison of the beginning below cannot succeed.
    const std::string full = echo("s.pts a.h out -INCL=" + std::string(200, 'a'));
    const std::string kept = values_of(result.out).at("echo");
    // 1900 characters are kept and the mark " (...)" adds six, the blank included.
    EXPECT_EQ(kept.size(), 1906u);
    EXPECT_EQ(kept.substr(0, full.size()), full);
    EXPECT_EQ(kept.substr(1900), " (...)");
}
