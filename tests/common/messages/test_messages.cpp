// Message lines, placeholder filling, counters, listing and end-of-run
// statuses, checked through the message driver and the real programs.
#include "messages.h"
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

// Runs MSG_DRIVER as a separate process, so a command that ends the program with a status ends the
// child and not the test. Each argument is one command, and they run in order within one process,
// sharing counters and listing.
program_result driver(std::vector<std::string> args, std::map<std::string, std::string> env = {})
{
    program_run run;
    run.program = MSG_DRIVER;
    run.args = std::move(args);
    run.env = std::move(env);
    // emplace leaves an existing key alone, so these three lines only fill gaps. A test that
    // passes its own LANG and LC_ALL keeps them.
    run.env.emplace("RAREZIZED", stage_dir());
    run.env.emplace("LANG", "C");
    // The escape stops before the u, which is no hex digit, so the value is byte 1 followed by
    // "unset".
    run.env.emplace("LC_ALL", "\x01unset");
    return run_program(run);
}

// The driver splits arguments at '=', so a registered text must not contain one. Here %1 receives
// the location prefix and %2 the argument of the emit command.
const std::string unkclproc = "register=UNKCLPROC=%1Unknown procedure '%2'";

} // namespace

// Values go in turn to the lowest number present, whatever its position: "%2 then %1" with a, b
// gives "b then a". One value fills all uses of its number, numbers left without a value vanish,
// and a % without a digit stays.
TEST(FillPlaceholders, LowestNumberFirstAndLeftoversRemoved)
{
    struct row { const char *tmpl; QStringList values; const char *expected; };
    const row rows[] = {
        {"%1Unknown procedure '%2'", {"[a.pts:12] ", "P"}, "[a.pts:12] Unknown procedure 'P'"},
        {"End of execution with %1%2 warning(s)", {"2"}, "End of execution with 2 warning(s)"},
        {"End of execution with 0 error and 0 warning%1%2", {}, "End of execution with 0 error and 0 warning"},
        {"%2 then %1", {"a", "b"}, "b then a"},
        {"%1x%2", {"v%2"}, "v%2x"},            // a value is never scanned again
        {"File %1 opening problem", {"a%1.pts"}, "File a%1.pts opening problem"},
        {"%1 and %1", {"z"}, "z and z"},
        {"100% sure %1", {"y"}, "100% sure y"},
        {"%3 only", {}, " only"},
    };
    for (const row &r : rows)
        EXPECT_EQ(fill_placeholders(QString::fromUtf8(r.tmpl), r.values).toStdString(), r.expected) << r.tmpl;
}

TEST(LocationPrefix, Forms)
{
    EXPECT_EQ(location_prefix("a.pts", 12).toStdString(), "[a.pts:12] ");
    EXPECT_EQ(location_prefix("a.pts", 0).toStdString(), "[a.pts:0] ");
    EXPECT_EQ(location_prefix("", 7).toStdString(), "[7] ");
    EXPECT_EQ(location_prefix(nullptr, 0).toStdString(), " ");
    EXPECT_EQ(location_prefix("", -3).toStdString(), "[-3] ");
}

// The stored name keeps CURRENT_FILE_SIZE - 1 characters, leaving one byte for the terminator.
TEST(CurrentFile, LongNamesAreCutNotOverflowed)
{
    std::string longname(5000, 'x');
    const char *stored = set_current_file(longname.c_str());
    EXPECT_EQ(strlen(stored), CURRENT_FILE_SIZE - 1);
    // get_current_file is given no length, so the caller's buffer must have the full
    // CURRENT_FILE_SIZE.
    char out[CURRENT_FILE_SIZE];
    get_current_file(out);
    EXPECT_EQ(std::string(out), std::string(CURRENT_FILE_SIZE - 1, 'x'));
    // A short name after the long one shows that no x of the earlier name remains behind it.
    set_current_file("a.pts");
    EXPECT_STREQ(get_current_file(out), "a.pts");
}

// With echo 1 both the message and the end summary reach stderr and the listing, byte for byte the
// same. One error makes the status 5.
TEST(MessageLine, ErrorGoesToStderrAndListing)
{
    temp_dir dir;
    const std::string lis = dir.file("a.lis");
    auto r = driver({unkclproc, "listing=" + lis + "=1", "emit=2=UNKCLPROC=a.pts=12=P", "end=0"});
    const std::string line = "Veldra-E-UNKCLPROC,  [a.pts:12] Unknown procedure 'P'\n";
    const std::string summary = "Veldra-I-ENDERRNWR,  End of execution with 1 error(s)\n";
    EXPECT_EQ(r.err, line + summary);
    EXPECT_EQ(read_file(lis), line + summary);
    EXPECT_EQ(r.status, 5);
}

// Without a registered text neither location nor argument appears, yet the error counter still
// rises and the run ends with status 5.
TEST(MessageLine, UnregisteredCodeIsPrefixAloneAndCounted)
{
    auto r = driver({"emit=2=NOSUCHCOD=a.pts=1=x", "end=0"});
    EXPECT_EQ(r.err, "Veldra-E-NOSUCHCOD,  \nVeldra-I-ENDERRNWR,  End of execution with 1 error(s)\n");
    EXPECT_EQ(r.status, 5);
}

// Levels 5 and -1 lie just outside 0 to 4. They are neither printed nor counted, so the summary
// reports nothing and the status stays 0.
TEST(MessageLine, LevelsOutsideRangeShowNothing)
{
    auto r = driver({unkclproc, "emit=5=UNKCLPROC==0=P", "emit=-1=UNKCLPROC==0=P", "end=0"});
    EXPECT_EQ(r.err, "Veldra-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n");
    EXPECT_EQ(r.status, 0);
}

// The prefix fills %1 before the argument goes in, so the "%1" inside a%1.pts must survive. The
// cut at the first newline drops the end summary.
TEST(MessageLine, ArgumentWithPlaceholdersKeptWhole)
{
    auto r = driver({"register=OPENPROBL=%1File %2 opening problem", "emit=4=OPENPROBL==0=a%1.pts", "end=0"});
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "Veldra-I-OPENPROBL,   File a%1.pts opening problem\n");
}

TEST(EndOfRun, SummariesAndStatuses)
{
    // Errors outrank warnings: 2 errors and 1 warning give 5, warnings alone 3, neither 0.
    struct row { int errors, warnings; const char *summary; int status; };
    const row rows[] = {
        {2, 1, "Veldra-I-ENDERRWAR,  End of execution with 2 error(s) and 1 warning(s)\n", 5},
        {2, 0, "Veldra-I-ENDERRNWR,  End of execution with 2 error(s)\n", 5},
        {0, 1, "Veldra-I-ENDNOEWAR,  End of execution with 1 warning(s)\n", 3},
        {0, 0, "Veldra-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n", 0},
    };
    for (const row &r : rows) {
        std::vector<std::string> args = {"listing==0"};  // echo off for the messages
        for (int i = 0; i < r.errors; ++i)
            args.push_back("emit=2=X==0=");
        for (int i = 0; i < r.warnings; ++i)
            args.push_back("emit=3=X==0=");
        // Reopening with echo on lets the summary reach stderr. The counters must survive this
        // second open, or the totals would be lost.
        args.push_back("listing==1");
        args.push_back("end=0");
        auto res = driver(args);
        EXPECT_EQ(res.err, r.summary);
        EXPECT_EQ(res.status, r.status);
    }
}

// The three runs share one path: deleted on request, created again and kept, then kept despite
// end=1 because of a warning.
TEST(EndOfRun, CleanListingDeletedOnlyWhenAsked)
{
    temp_dir dir;
    const std::string lis = dir.file("a.lis");
    EXPECT_EQ(driver({"listing=" + lis + "=0", "end=1"}).status, 0);
    EXPECT_FALSE(file_exists(lis));
    EXPECT_EQ(driver({"listing=" + lis + "=0", "end=0"}).status, 0);
    EXPECT_TRUE(file_exists(lis));
    EXPECT_EQ(driver({"listing=" + lis + "=0", "emit=3=X==0=", "end=1"}).status, 3);
    EXPECT_TRUE(file_exists(lis));
}

// Levels 1 and 0 end the program at once with 7 and 9, so "end=0" is not reached and the listing
// has no summary. The second run reuses the path and must start it afresh.
TEST(FatalAndInternal, CloseListingAndExit)
{
    temp_dir dir;
    const std::string lis = dir.file("a.lis");
    auto fatal = driver({unkclproc, "listing=" + lis + "=1", "emit=1=UNKCLPROC=a.pts=3=Q", "end=0"});
    EXPECT_EQ(fatal.status, 7);
    EXPECT_EQ(read_file(lis), "Veldra-F-UNKCLPROC,  [a.pts:3] Unknown procedure 'Q'\n");
    auto internal = driver({unkclproc, "listing=" + lis + "=0", "emit=0=UNKCLPROC=b.pts=4=R", "end=0"});
    EXPECT_EQ(internal.status, 9);
    EXPECT_EQ(internal.err, "");
    EXPECT_EQ(read_file(lis), "Veldra-S-UNKCLPROC,  [b.pts:4] Unknown procedure 'R'\n");
}

// The echo flag of the listing that failed to open decides whether the message is shown. The
// status is 7 either way.
TEST(Listing, UnopenableListingIsFatal)
{
    auto r = driver({"listing=/nonexistent-dir/x.lis=1", "end=0"});
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.err, "Veldra-F-FICERROPN,  File /nonexistent-dir/x.lis opening problem\n");
    auto quiet = driver({"listing=/nonexistent-dir/x.lis=0", "end=0"});
    EXPECT_EQ(quiet.status, 7);
    EXPECT_EQ(quiet.err, "");
}

// An empty value counts as missing. Status 255 differs from the end-of-run statuses 0, 3, 5, 7 and
// 9.
TEST(Startup, RarezizedMissingOrEmpty)
{
    for (const char *program : {"velkan_cpp", "velkan"}) {
        for (const char *value : {"\x01unset", ""}) {
            program_run run;
            run.program = program;
            run.env = {{"RAREZIZED", value}};
            auto r = run_program(run);
            EXPECT_EQ(r.status, 255) << program;
            EXPECT_EQ(r.err, "Fatal Error: please setup RAREZIZED environment variable.\n");
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST(Startup, LocaleDirectoryMissing)
{
    // The directory itself exists but is empty, so the check must look for lib/locale below it.
    temp_dir dir;
    for (const char *program : {"velkan_cpp", "velkan"}) {
        program_run run;
        run.program = program;
        run.env = {{"RAREZIZED", dir.path()}};
        auto r = run_program(run);
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.err, "Fatal Error: directory doesn't exist '" + dir.path() + "/lib/locale'\n");
    }
}

// Only the text is translated; the code ENDNOENWR stays the same.
TEST(Startup, FrenchCatalogueChangesText)
{
    auto r = driver({"end=0"}, {{"LANG", "fr_FR.UTF-8"}, {"LC_ALL", "fr_FR.UTF-8"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Veldra-I-ENDNOENWR,  Fin d'exécution avec 0 erreur et 0 avertissement\n");
}

// A language without a catalogue falls back to English, unlike a missing locale directory, which
// stops the program.
TEST(Startup, MissingCatalogueLeavesEnglish)
{
    auto r = driver({"end=0"}, {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}});
    EXPECT_EQ(r.err, "Veldra-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n");
}
