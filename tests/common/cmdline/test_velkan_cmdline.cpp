// The command line of the real velkan_cpp and velkan: every error kind that
// their option table can produce, shown with the usage text and followed by
// the fatal "COMMFATAL"; good command lines open the listing and end the run.
#include "cmdline_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Runs the two compilers as separate processes in temporary directories and compares complete
// stderr text, exit status and listing. Refused command lines must show the engine's error
// followed by the line from commfatal, end with status 7 and leave no listing. Accepted ones need
// a script and interface files written beforehand; they end with status 0, and the listing must
// equal the text of good_run_lines. Further tests cover a listing that cannot be opened or
// written, a wrong buffer size and translated texts.
std::string commfatal() { return message_line('F', "COMMFATAL", "Invalid command line"); }
// Both counts are fixed at 0, so this line fits only a run that reports nothing.
std::string end_line() { return message_line('I', "ENDNOENWR", "End of execution with 0 error and 0 warning"); }

// The error holds just the message and the word at fault; engine_error supplies what surrounds
// them.
struct bad_line {
    std::vector<std::string> args;
    std::string error; // error text and word
};

// "-NO" begins several names and "-IN" fits both INCL and INSTANCE, so they are ambiguous, while
// "INCLX" runs past a whole name and is unknown. An empty first word counts as a missing script.
// "ANSIKR" fails on its length before it is compared with the allowed values. -NOTSHARED needs
// -ALLOCATION beside it. A refused pair is named in the table's order: -EXSCN before -SCN is still
// reported as "SCN and EXSCN".
const bad_line bad_lines[] = {
    {{"s.pts", "a.h", "out", "-FOO"}, "Unknown option, FOO"},
    {{"-FOO", "s.pts", "a.h", "out"}, "Unknown option, FOO"},
    {{"s.pts", "a.h", "out", "-INCLX=a"}, "Unknown option, INCLX=a"},
    {{"s.pts", "a.h", "out", "-"}, "Unknown option, "},
    {{"s.pts", "a.h", "out", "-INCL"}, "Mandatory argument for this option, INCL"},
    {{"s.pts", "a.h", "out", "-INCL="}, "Mandatory argument for this option, INCL="},
    {{"s.pts", "a.h", "out", "-PROBE"}, "Mandatory argument for this option, PROBE=DEFAULT|CUSTOM"},
    {{"s.pts", "a.h", "out", "-PROBE="}, "Mandatory argument for this option, PROBE=DEFAULT|CUSTOM"},
    {{"s.pts", "a.h", "out", "-tr"}, "Mandatory argument for this option, tr=CIRCULAR|SCN|TIME|ERROR"},
    {{"s.pts", "a.h", "out", "-NO"}, "Ambiguous option, NO"},
    {{"s.pts", "a.h", "out", "-IN=x"}, "Ambiguous option, IN=x"},
    {{"s.pts", "a.h", "out", "-NOTSHARED=1"}, "No argument for this option, NOTSHARED=1"},
    {{"s.pts", "a.h", "out", "-nolog="}, "No argument for this option, nolog="},
    {{"s.pts", "a.h", "out", "-SET=A,B"}, "List forbidden invalid option, SET=A,B"},
    {{"s.pts", "a.h", "out", "-TRACE=X"}, "Unknown value of option, X"},
    {{"s.pts", "a.h", "out", "-RESTRICTION=B"}, "Unknown value of option, B"},
    {{"s.pts", "a.h", "out", "-FAST", "-NOFAST"}, "An option can't be used twice, NOFAST"},
    {{"s.pts", "a.h", "out", "-SET=A", "-SE=B"}, "An option can't be used twice, SE=B"},
    {{"s.pts", "a.h", "out", "-NOPATH", "-nopath"}, "An option can't be used twice, nopath"},
    {{"s.pts", "a.h"}, "Argument missing, root"},
    {{}, "Argument missing, scn"},
    {{"-LOG"}, "Argument missing, scn"},
    {{"", "a.h", "out"}, "Argument missing, scn"},
    {{"s.pts", "a.h", "out", "extra"}, "Too many arguments invalid argument, extra"},
    {{"s,t.pts", "a.h", "out"}, "List forbidden invalid argument, s,t.pts"},
    {{"s.pts", "a.h", "o,ut"}, "List forbidden invalid argument, o,ut"},
    {{"s.pts", "a.h", "out", "-RESTRICTION=ANSIKR"}, "Arg length too large, ANSIKR"},
    {{"s.pts", "a.h", "out", "-INCL=" + std::string(256, 'd')}, "Arg length too large, " + std::string(256, 'd')},
    {{std::string(256, 's'), "a.h", "out"}, "Arg length too large, " + std::string(256, 's')},
    {{"s.pts", "a.h", "out", "-NOTSHARED"}, "Illegal combination of command elements, NOTSHARED and ALLOCATION"},
    {{"s.pts", "a.h", "out", "-FAMILY=F", "-EXFAMILY=G"},
     "Illegal combination of command elements, FAMILY and EXFAMILY"},
    {{"s.pts", "a.h", "out", "-EXSCN=A", "-SCN=B"}, "Illegal combination of command elements, SCN and EXSCN"},
};

} // namespace

TEST(CmdlineVelkan, ErrorsShowOneLineTheUsageAndCommfatal)
{
    // One directory serves the whole loop, so the check after it covers the listings of the rows
    // that name s.pts.
    temp_dir dir;
    for (const bad_line &b : bad_lines) {
        std::string shown;
        for (const auto &a : b.args)
            shown += a + " ";
        auto r = run_in("velkan_cpp", dir.path(), b.args);
        // Full equality also proves that one error is shown, not a second one for a later word.
        EXPECT_EQ(r.err, engine_error(b.error) + commfatal()) << shown;
        EXPECT_EQ(r.status, 7) << shown;
        EXPECT_EQ(r.out, "") << shown;
    }
    // Refusal has to come before the listing is opened; otherwise a failed command line could
    // overwrite the listing of an earlier run.
    EXPECT_FALSE(file_exists(dir.file("s.lis")));
}

TEST(CmdlineVelkan, CCompilerSharesTheCommandLine)
{
    temp_dir dir;
    auto r = run_in("velkan", dir.path(), {"s.pts", "a.h", "out", "-FOO"});
    // The expected text is the same as for velkan_cpp, usage included.
    EXPECT_EQ(r.err, engine_error("Unknown option, FOO") + commfatal());
    EXPECT_EQ(r.status, 7);
    // A good command line runs the whole compilation: here it stops at the
    // missing interface file, after the C compiler's own banner.
    r = run_in("velkan", dir.path(), {"s.pts", "a.h", "out", "-NOLOG"});
    EXPECT_EQ(r.status, 7);
    // The listing is complete although -NOLOG was given, and it ends with the fatal line: no
    // end-of-execution line follows.
    EXPECT_EQ(read_file(dir.file("s.lis")),
              message_line('I', "STARTEXEC", "Quenby Veldra System Testing Script Compiler 8.3.1.0.277.021")
                  + message_line('I', "COPYRIGHT", "Copyright (C) Quenby. All rights reserved.")
                  + message_line('F', "IMPOUVFIC", " Cannot open the file a.h"));
}

// What velkan_cpp shows for a script without errors: the start banner and
// the end.
std::string good_run_lines()
{
    // Used for stderr and for the listing alike, so a change in the banner or version text is made
    // here for both.
    return message_line('I', "STARTEXEC", "Quenby Veldra System C++ Test Compiler(Deprecated) 8.3.1.0.277.021")
           + message_line('I', "COPYRIGHT", "Copyright (C) Quenby. All rights reserved.") + end_line();
}

TEST(CmdlineVelkan, GoodLineOpensTheListingNamedAfterTheScript)
{
    // The echo field tells whether stderr repeats the listing; -NOLOG and its short form -nol turn
    // that off.
    struct row {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string script;   // the file the compiler reads
        std::string listing;
        bool echo;
    };
    // With -NOPATH, "sub/demo.pts" is read as demo.pts in the working directory, so the script is
    // written there and the listing appears beside it. XVS_LIS changes the extension to "lst", and
    // an empty value leaves "lis".
    const row rows[] = {
        {{"s.pts", "a.h,b.h", "out", "-TRACE=ti", "-NOLOG"}, {}, "s.pts", "s.lis", false},
        {{"s.pts", "a.h", "out"}, {}, "s.pts", "s.lis", true},
        {{"demo", "a.h", "out", "-LOG"}, {}, "demo.pts", "demo.lis", true},
        {{"sub/demo.scn", "a.h", "out", "-nol"}, {}, "sub/demo.scn", "sub/demo.lis", false},
        {{"demo.pts", "a.h", "out"}, {{"XVS_LIS", "lst"}}, "demo.pts", "demo.lst", true},
        {{"demo.pts", "a.h", "out"}, {{"XVS_LIS", ""}}, "demo.pts", "demo.lis", true},
        {{"sub/demo.pts", "a.h", "out", "-NOPATH"}, {}, "demo.pts", "demo.lis", true},
    };
    for (const row &r : rows) {
        // A new directory for each row, because several rows share a listing name and an old file
        // could hide a listing that was not written.
        temp_dir dir;
        // Must exist before the script is written, since one row places it inside.
        std::filesystem::create_directory(dir.file("sub"));
        // A short script that compiles without a message, as the 0 error and 0 warning of the end
        // line demand.
        dir.write(r.script, "HEADER \"t\",\"v\",\"d\"\n#int x;\nINITIALIZATION\nEXIT\nEND INITIALIZATION\n"
                            "SCENARIO S\nEXIT\nEND SCENARIO\n");
        // The interface files the compiler reads before the script.
        dir.write("a.h", "int a_value;\n");
        dir.write("b.h", "int b_value;\n");
        auto result = run_in("velkan_cpp", dir.path(), r.args, r.env);
        EXPECT_EQ(result.status, 0) << r.listing;
        // With logging off stderr must be empty, while the listing below has the same content
        // either way.
        EXPECT_EQ(result.err, r.echo ? good_run_lines() : "") << r.listing;
        EXPECT_EQ(read_file(dir.file(r.listing)), good_run_lines()) << r.listing;
    }
}

TEST(CmdlineVelkan, ListingThatCannotBeOpenedIsFatal)
{
    temp_dir dir;
    // The directory does not exist, so neither script nor listing can be opened. The message names
    // missing/s.lis, which shows that the listing is opened first.
    auto r = run_in("velkan_cpp", dir.path(), {"missing/s.pts", "a.h", "out"});
    EXPECT_EQ(r.err, message_line('F', "FICERROPN", "File missing/s.lis opening problem"));
    EXPECT_EQ(r.status, 7);
}

TEST(CmdlineVelkan, ListingThatCannotBeWrittenIsFatal)
{
    // The listing lands on a full device: the run must not end as a clean one.
    temp_dir dir;
    // The script has to be valid, so that the listing's device is the cause of the failure.
    dir.write("s.pts", "HEADER \"t\",\"v\",\"d\"\n#int x;\nINITIALIZATION\nEXIT\nEND INITIALIZATION\n");
    // Opening /dev/full succeeds and writing to it fails for lack of space, so the fault shows up
    // only when output is written out. The link must be in place before the run, under the name
    // the listing will get.
    std::filesystem::create_symlink("/dev/full", dir.file("s.lis"));
    dir.write("a.h", "int a_value;\n");
    for (const char *program : {"velkan_cpp", "velkan"}) {
        auto r = run_in(program, dir.path(), {"s.pts", "a.h", "out", "-NOLOG"});
        EXPECT_EQ(r.status, 7) << program;
        // Only the beginning of the message is compared, as the text after the quote is not fixed
        // here.
        EXPECT_NE(r.err.find("FATAL ERROR on '"), std::string::npos) << program;
    }
}

// The message is the compiler's own and not the engine's "Arg value not a number", and neither
// usage text nor COMMFATAL goes with it.
TEST(CmdlineVelkan, BufsizeThatIsNotANumberIsFatal)
{
    temp_dir dir;
    const std::string fatal =
        message_line('F', "BADBSZVAL", "Incorrect -BUFSIZE option : buffer size must be a number");
    // Signs and a leading blank are refused, not just letters. 2147483648 is one above the largest
    // 32-bit signed integer, 4294967297 would turn into 1 if cut to 32 bits, and the last value
    // does not fit in 64 bits either.
    for (const char *value : {"12a", "-1", "+5", " 5", "x", "4294967297", "2147483648", "99999999999999999999"}) {
        auto r = run_in("velkan_cpp", dir.path(), {"s.pts", "a.h", "out", std::string("-BUFSIZE=") + value});
        EXPECT_EQ(r.err, fatal) << value;
        EXPECT_EQ(r.status, 7) << value;
    }
    // The buffer size is checked before the listing is opened, so none of the runs leaves one.
    EXPECT_FALSE(file_exists(dir.file("s.lis")));
}

TEST(CmdlineVelkan, EngineTextsAreTranslated)
{
    temp_dir dir;
    // Filled in field by field and passed to run_program, with the translation tree and the locale
    // set for this process alone.
    program_run run;
    run.program = "velkan_cpp";
    run.args = {"s.pts", "a.h", "out", "-FOO"};
    // LC_ALL outranks LANG and the separate LC variables, so the language does not depend on the
    // settings of the machine running the test.
    run.env = {{"RAREZIZED", CMDLINE_TEST_TREE}, {"LANG", "it_IT.UTF-8"}, {"LC_ALL", "it_IT.UTF-8"},
               {"LC_MESSAGES", "\x01unset"}};
    run.cwd = dir.path();
    // Even the word at fault is looked up: FOO comes back as PIPPO. The final line from commfatal
    // is expected in English, so a translation added for it would change this result.
    auto r = run_program(run);
    // The title and the error text (context "CAB"), the word and the usage
    // text (context "Command-line"); "-XT" lines of the usage are left out.
    EXPECT_EQ(r.err, "Quenby Veldra Analisi del comando : Opzione sconosciuta, PIPPO\nUso VELKAN:\n\t<scn>\n"
                     "\t<radice>\n\n" + commfatal());
    EXPECT_EQ(r.status, 7);
}
