// The real quorlint up to the front end: version banner, RAREZIZED, command
// line refusals with their exact texts and statuses, XVLTGT and the target
// directory, argument files and environment references, input file checks
// and rule configuration files.
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

// Runs quorlint through run_program with chosen arguments and environment, and compares error
// stream, output stream and exit status with the expected texts. The fixture supplies the files a
// complete check needs, quorlint() adds a steady environment, and with_rule_file builds on both to
// try rule configuration files. A refused command line reports its reason, the usage, the banner
// and a closing line, while failures of the target and input file checks give a single FATAL ERROR
// line; both end with status 7. Where several things are wrong at once, the expected text shows
// which check runs first.
const std::string banner =
    "\nVeldra Rulewarden 8.3.1.0.277.021\nCopyright (C) Quenby Veldra. All rights reserved.\n";

// Compared character by character, so a change to the program's usage text has to be repeated
// here. The leading newline ends the line that holds the refusal reason.
const std::string usage =
    "\nUsage quorlint:\n\t<src>\n\t<xob>\n\t<def>\n\t<opp>\n\t[-RULE=<file>]\n\t[-INCL=<directory>[,directory]]\n"
    "\t[-DEFINE=<identifier>[,identifier]]\n\t[-UNDEF=<identifier>[,identifier]]\n\t[-CHECKSYSINCLUDE]\n"
    "\t[-STD_INCL=<directory>[,directory]]\n\t[-SILENT[=<0>]]\n\t[-CPP]\n\t[-VERSION]\n"
    "\t[-PREINCLUDE[=<file>][,file]]\n\t[-FILEVERSION=<string>]\n\t[-ENTRYPOINTS=<identifier>[,identifier]]\n";

// Last part of a refused command line's report, after the cab_line text and the banner.
const std::string refused = "Veldra quorlint - FATAL ERROR: Error(s) in command line\n";

// What a completed check of the fixture's source leaves on the standard
// error stream: nothing (it ends with status 0).
std::string completed(const std::string &src)
{
    (void)src;
    return "";
}

// A target directory with its "ana" folder, a definition file, an
// analysis-configuration file and a source file.
struct fixture {
    // Its path serves as XVLTGT in the tests, so "ana" below it is where bare definition and
    // configuration names are looked up.
    temp_dir dir;
    fixture()
    {
        dir.write("ana/defs.h", "/* definitions */\n");
        dir.write("ana/conf.opp", "# options\n");
        // Outside "ana" on purpose: the source is opened by the path given, so the tests pass the
        // full one from src().
        dir.write("src.c", "typedef int count;\n");
    }
    std::string src() const { return dir.file("src.c"); }
};

// Starts the program with defaults that a test can override: emplace leaves an existing key alone,
// so a value passed in env wins over the one set here.
program_result quorlint(std::vector<std::string> args, std::map<std::string, std::string> env = {})
{
    program_run run;
    run.program = "quorlint";
    run.args = std::move(args);
    run.env = std::move(env);
    run.env.emplace("RAREZIZED", stage_dir());
    // The messages are compared exactly, so the locale is fixed. LC_ALL would take precedence over
    // LANG, which is why it must be absent as well.
    run.env.emplace("LANG", "C");
    // The hex escape ends at the u, which is not a hex digit. A word starting with a letter from a
    // to f would be swallowed into the escape and give a different value.
    run.env.emplace("LC_ALL", "\x01unset");
    // An empty value would not do, since this variable counts as set even when empty and would
    // lift the ban on directories in the definition and configuration parameters.
    run.env.emplace("BYPASS_XVLTGT", "\x01unset");
    // A value inherited from the caller's shell could turn on the parser trace, which goes to
    // standard output and would break the tests that expect it empty.
    run.env.emplace("YYDEBUG", "\x01unset");
    return run_program(run);
}

// Builds the report that precedes the banner: reason, usage and one more newline. As the usage
// ends with a newline and the banner begins with one, blank lines separate the two.
std::string cab_line(const std::string &text)
{
    return "Quenby Veldra Command analysis : " + text + usage + "\n";
}

} // namespace

TEST(Version, AloneInAnySpellingPrintsBannerAndStops)
{
    for (const char *arg : {"-VERSION", "-version", "/VERSION", "/Version"}) {
        auto r = quorlint({arg});
        EXPECT_EQ(r.err, banner) << arg;
        EXPECT_EQ(r.out, "") << arg;
        // Stopping after the banner gives 1, which differs from both the 7 of a refusal and the 0
        // of a completed check.
        EXPECT_EQ(r.status, 1) << arg;
    }
}

TEST(Version, WithParametersPrintsBannerAndRunsOn)
{
    fixture f;
    auto r = quorlint({"-VERSION", f.src(), "out", "defs.h", "conf.opp"}, {{"XVLTGT", f.dir.path()}});
    // With the four parameters present the banner is only a prefix: the check still runs and
    // decides the status.
    EXPECT_EQ(r.err, banner + completed(f.src()));
    EXPECT_EQ(r.status, 0);
}

TEST(Rarezized, UnsetOrEmptyStopsWithStatusOne)
{
    // Empty is treated like unset here, unlike BYPASS_XVLTGT, where an empty value counts as set.
    for (const char *value : {"\x01unset", ""}) {
        program_run run;
        run.program = "quorlint";
        run.args = {"-VERSION"};
        run.env = {{"RAREZIZED", value}};
        auto r = run_program(run);
        // No banner appears although -VERSION is given, so this variable is checked before the
        // option is acted on.
        EXPECT_EQ(r.err, "Fatal Error: please setup RAREZIZED environment variable.\n");
        EXPECT_EQ(r.status, 1);
    }
}

TEST(Rarezized, MissingLocaleDirectoryIsOnlyAWarning)
{
    temp_dir empty;
    program_run run;
    run.program = "quorlint";
    run.args = {"-VERSION"};
    run.env = {{"RAREZIZED", empty.path()}};
    auto r = run_program(run);
    EXPECT_EQ(r.err, "Warning: directory doesn't exist '" + empty.path() + "/lib/locale'\n" + banner);
    // This 1 comes from -VERSION standing alone, not from the warning; the banner after the
    // warning shows that the run went on.
    EXPECT_EQ(r.status, 1);
}

TEST(CommandLine, RefusalsShowTextUsageBannerAndStatusSeven)
{
    struct row {
        std::vector<std::string> args;
        std::string text;
    };
    // The reason repeats the offending word without its dash but otherwise as written, including
    // "=" and the value; for a bad value it repeats only that value. "-C" is ambiguous because
    // both CPP and CHECKSYSINCLUDE begin with it. With no words at all the first parameter, src,
    // is named; with three of the four it is opp.
    const row rows[] = {
        {{"-C", "a", "b", "c", "d"}, "Ambiguous option, C"},
        {{"-INCLX", "a", "b", "c", "d"}, "Unknown option, INCLX"},
        {{"-RULE", "a", "b", "c", "d"}, "Mandatory argument for this option, RULE"},
        {{"-RULE=", "a", "b", "c", "d"}, "Mandatory argument for this option, RULE="},
        {{"-RULE=x", "-RULE=y", "a", "b", "c", "d"}, "An option can't be used twice, RULE=y"},
        {{"-CPP=1", "a", "b", "c", "d"}, "No argument for this option, CPP=1"},
        {{"-RULE=x,y", "a", "b", "c", "d"}, "List forbidden invalid option, RULE=x,y"},
        {{"-SILENT=10001", "a", "b", "c", "d"}, "Arg value too large, 10001"},
        {{"-SILENT=-1", "a", "b", "c", "d"}, "Arg value too small, -1"},
        {{"-SILENT=99999999999999999999999", "a", "b", "c", "d"}, "Arg value too large, 99999999999999999999999"},
        {{"-INCL=a,,b", "a", "b", "c", "d"}, "Arg length too small, "},
        {{"-INCL=" + std::string(1025, 'x'), "a", "b", "c", "d"}, "Arg length too large, " + std::string(1025, 'x')},
        {{"a", "b", "c", "d", "e"}, "Too many arguments invalid argument, e"},
        {{"a,x", "b", "c", "d"}, "List forbidden invalid argument, a,x"},
        {{"a", "b", "c"}, "Argument missing, opp"},
        {{}, "Argument missing, src"},
        {{"-", "a", "b", "c", "d"}, "Unknown option, "},
    };
    for (const row &r : rows) {
        // The target directory does not exist, yet the command line error is the one reported, so
        // the arguments are judged before the target is used.
        auto res = quorlint(r.args, {{"XVLTGT", "/nonexistent"}});
        EXPECT_EQ(res.err, cab_line(r.text) + banner + refused) << r.text;
        EXPECT_EQ(res.status, 7) << r.text;
    }
}

TEST(CommandLine, AcceptedSpellings)
{
    // INCL may be repeated, in contrast to RULE, whose second use is refused. "-CP" is long enough
    // to mean CPP alone, and a SILENT value that is not a number is accepted.
    fixture f;
    // Unique prefixes, any case, flags and list values: all accepted, the run
    // reaches the end of what this build can do.
    const std::vector<std::vector<std::string>> lines = {
        {"-INC=dir", "-CP", "-incl=a\\,b", "-INCL=c,d"},
        {"-SILENT", "-SILENT_X"},
        {"-SILENT="},
        {"-SILENT=abc"},
        {"-PREINCLUDE", "-CHECKSYSINCLUDE", "-FILEVERSION=1.2", "-ENTRYPOINTS=a,b", "-DEFINE=A=1", "-UNDEF=B"},
        {"-STD_INCL=/usr/include", "-RULE=" + f.dir.file("none.xml")},
    };
    // Each row is copied because the loop changes it by adding the positional words.
    for (std::vector<std::string> args : lines) {
        if (args[0] == "-SILENT" && args.size() == 2)
            args.pop_back();   // "-SILENT_X" would be an unknown option
        // Collected before the positional words are added, so it holds the options only. It
        // selects the branch below and labels a failure.
        std::string joined;
        for (const auto &a : args)
            joined += a + " ";
        args.insert(args.end(), {f.src(), "out", "defs.h", "conf.opp"});
        auto r = quorlint(args, {{"XVLTGT", f.dir.path()}});
        // The command line itself is accepted here. The rule file is opened later, so its absence
        // gives a plain fatal line without usage or banner.
        if (joined.find("-RULE=") != std::string::npos) {
            EXPECT_EQ(r.err, "Veldra quorlint - FATAL ERROR: Cannot open config file " + f.dir.file("none.xml") + "\n");
            EXPECT_EQ(r.status, 7) << joined;
        } else {
            EXPECT_EQ(r.err, completed(f.src())) << joined;
            EXPECT_EQ(r.status, 0) << joined;
        }
    }
}

TEST(Target, XvltgtUnsetIsFatalEvenWithBypass)
{
    for (const char *bypass : {"\x01unset", "1"}) {
        // The absolute paths would need no target directory under the bypass, yet the variable is
        // still required.
        auto r = quorlint({"a", "b", "/x/c", "/x/d"}, {{"XVLTGT", "\x01unset"}, {"BYPASS_XVLTGT", bypass}});
        EXPECT_EQ(r.err, "Veldra quorlint - FATAL ERROR: Environment variable not defined: XVLTGT\n");
        EXPECT_EQ(r.status, 7);
    }
}

TEST(Target, DirectoryInDefinitionOrConfigurationNeedsBypass)
{
    fixture f;
    const std::string def = f.dir.file("ana/defs.h");
    const std::string opp = f.dir.file("ana/conf.opp");
    // Only one of the two parameters carries a directory in each run, so each message can be tied
    // to its own parameter.
    auto d = quorlint({f.src(), "out", def, "conf.opp"}, {{"XVLTGT", f.dir.path()}});
    EXPECT_EQ(d.err, "Veldra quorlint - FATAL ERROR: path is forbidden for parameter <Def> " + def + "\n");
    EXPECT_EQ(d.status, 7);
    auto o = quorlint({f.src(), "out", "defs.h", opp}, {{"XVLTGT", f.dir.path()}});
    EXPECT_EQ(o.err, "Veldra quorlint - FATAL ERROR: path is forbidden for parameter <opp> " + opp + "\n");
    EXPECT_EQ(o.status, 7);
    // With BYPASS_XVLTGT set, even to the empty text, the paths are used as given.
    for (const char *bypass : {"", "yes"}) {
        // XVLTGT points to a place without these files, so the run can complete only if both paths
        // are taken as given.
        auto b = quorlint({f.src(), "out", def, opp}, {{"XVLTGT", "/nowhere"}, {"BYPASS_XVLTGT", bypass}});
        EXPECT_EQ(b.err, completed(f.src()));
        EXPECT_EQ(b.status, 0);
    }
}

TEST(Target, BareNamesAreLookedUpInAnaWithoutDoubledSeparator)
{
    fixture f;
    // The target ends in a slash of its own, and the expected path still has just one before
    // "ana".
    auto r = quorlint({f.src(), "out", "nodefs.h", "conf.opp"}, {{"XVLTGT", f.dir.path() + "/"}});
    EXPECT_EQ(r.err, "Veldra quorlint - FATAL ERROR: Cannot open definition file " + f.dir.path() + "/ana/nodefs.h\n");
    EXPECT_EQ(r.status, 7);
}

TEST(InputFiles, CheckedInOrderFirstMissingNamed)
{
    fixture f;
    const std::string ana = f.dir.path() + "/ana/";
    struct row {
        std::vector<std::string> args;
        std::string err;
    };
    // Each row repairs the fault reported by the row before it, which exposes the order:
    // definition, configuration, then source, although the source comes first on the command line.
    const row rows[] = {
        {{"nosrc.c", "out", "no.h", "no.opp"}, "Cannot open definition file " + ana + "no.h"},
        {{"nosrc.c", "out", "defs.h", "no.opp"}, "Cannot open analysis configuration file " + ana + "no.opp"},
        {{f.dir.file("nosrc.c"), "out", "defs.h", "conf.opp"}, "Cannot open input file " + f.dir.file("nosrc.c")},
    };
    for (const row &r : rows) {
        auto res = quorlint(r.args, {{"XVLTGT", f.dir.path()}});
        EXPECT_EQ(res.err, "Veldra quorlint - FATAL ERROR: " + r.err + "\n");
        EXPECT_EQ(res.status, 7);
    }
}

TEST(ArgumentFiles, WordsQuotesCommentsAndEnvironment)
{
    fixture f;
    // The four positional words come from an argument file; "$T" expands to
    // the target directory inside it, and a quoted word keeps its blank.
    f.dir.write("ana/with blank.h", "");
    // Yields exactly four words: the comment line is skipped despite its leading blanks, newlines
    // separate words like blanks do, and the backslash at the end of a line joins it to the next.
    // The run completes only if "with blank.h" arrives as one word.
    f.dir.write("args", "  # a comment line\n$T/src.c out\n\"with blank.h\" \\\nconf.opp\n");
    auto r = quorlint({"@" + f.dir.file("args")}, {{"XVLTGT", f.dir.path()}, {"T", f.dir.path()}});
    EXPECT_EQ(r.err, completed(f.src()));
    EXPECT_EQ(r.status, 0);
    // The -OPTION=file form, in any case, and environment references on the
    // command line itself, with a '%' closing the name.
    f.dir.write("args2", "out defs.h conf.opp\n");
    // The source stands on the command line and the file supplies the remaining three words, so
    // the two origins are combined into one list of parameters.
    auto o = quorlint({"$T%/src.c", "-option=" + f.dir.file("args2")}, {{"XVLTGT", f.dir.path()}, {"T", f.dir.path()}});
    EXPECT_EQ(o.err, completed(f.src()));
    // An unknown variable stays as written.
    auto u = quorlint({"$NOPE_QCORE/src.c", "out", "defs.h", "conf.opp"}, {{"XVLTGT", f.dir.path()}});
    // The definition and configuration files exist here, so the run gets as far as opening the
    // source and shows the name it tried.
    EXPECT_EQ(u.err, "Veldra quorlint - FATAL ERROR: Cannot open input file $NOPE_QCORE/src.c\n");
}

TEST(ArgumentFiles, MissingFileIsRefused)
{
    auto r = quorlint({"@/nonexistent/args"}, {{"XVLTGT", "/x"}});
    // Argument files are read as part of the command line, so a failure gets the full refusal
    // report instead of a single fatal line.
    EXPECT_EQ(r.err, cab_line("File not found /nonexistent/args") + banner + refused);
    EXPECT_EQ(r.status, 7);
}

namespace {

// Runs a complete, otherwise valid check with the given text as rule file. Any message left in err
// therefore comes from reading that file.
program_result with_rule_file(const std::string &content, std::map<std::string, std::string> env = {})
{
    // Created on the first call and shared by later ones; each call overwrites rules.xml, so the
    // calls have to follow one another.
    static fixture f;
    f.dir.write("rules.xml", content);
    env.emplace("XVLTGT", f.dir.path());
    auto r = quorlint({f.src(), "out", "defs.h", "conf.opp", "-RULE=" + f.dir.file("rules.xml")}, env);
    // Gives a finished run a visible name: tests of accepted files compare with "<stop>", not with
    // the empty text.
    r.err = r.err == completed(f.src()) ? "<stop>" : r.err;
    return r;
}

const std::string xml_head = "<?xml version=\"1.0\"?>\n";

} // namespace

TEST(RuleFile, GoodFilesAreReadThrough)
{
    // Accepted variations: tags and attributes in any case, nested comments, comments around the
    // document, attributes that are not known, and closing tags whose name is empty or different.
    const std::string files[] = {
        xml_head + "<group LABEL=\"x\"></group>",
        xml_head + "<GROUP Label=\"M\" Origin=\"M2012\"><RULE name=\"qvr_20_500\" PARAM=\"50\"/></GROUP>\n",
        "<!-- a <!-- b --> c -->\n" + xml_head +
            "<group LABEL=\"outer\" version=\"2\" other=\"ignored\">\n"
            "  <group LABEL=\"inner\"><rule NAME=\"QVR_200_40\" PARAM=\"malloc\" SEVERITY=\"1\"/></group>\n"
            "  <rule NAME=\"QVR_10_10\" LABEL=\"E\" ERRMSG=\"m\" REPEAT=\"2\" paramTxt=\"t\" foo=\"bar\"/>\n"
            "</>\n<!-- trailing -->\n",
        xml_head + "<group LABEL=\"x\"><rule NAME=\"QVR_10_10\"/></unknown>",
    };
    for (const std::string &file : files) {
        auto r = with_rule_file(file);
        EXPECT_EQ(r.err, "<stop>") << file;
        EXPECT_EQ(r.out, "") << file;
        EXPECT_EQ(r.status, 0) << file;
    }
}

TEST(RuleFile, DefinitionReportsOnStandardOutput)
{
    auto r = with_rule_file(xml_head +
                            "<group LABEL=\"x\"><rule NAME=\"QVR_10_10\" SEVERITY=\"1\"/>"
                            "<rule NAME=\"qvr_10_10\" LABEL=\"L\"/><rule NAME=\"QVR_1_1\" SEVERITY=\"2\"/></group>");
    // Rule names match in any case but are reported as written, and attributes that were not given
    // show as empty or -1. The reports follow the order of the rules in the file and do not stop
    // the run.
    EXPECT_EQ(r.out,
              "rule already set name:  qvr_10_10\n     label: L\n     errmsg:\n     param: \n     severity:  -1\n"
              "     repeat:   -1\n"
              "rule not found name:  QVR_1_1\n     label: \n     errmsg:\n     param: \n     severity:  2\n"
              "     repeat:   -1\n");
    EXPECT_EQ(r.err, "<stop>");
}

TEST(RuleFile, RepeatedAttributeKeepsFirstAndSaysSo)
{
    auto r = with_rule_file(xml_head + "<group LABEL=\"x\"><rule NAME=\"QVR_10_10\" NAME=\"b\" SEVERITY=\"1\" "
                                       "severity=\"2\"/></group>");
    // Both notes name the attribute in capitals, even where it was written in small letters. The
    // empty standard output below shows that QVR_10_10 was kept, since an unknown rule name would
    // be reported there.
    EXPECT_EQ(r.err, "NAME option already set\nSEVERITY option already set\n");
    EXPECT_EQ(r.out, "");
}

TEST(RuleFile, SyntaxErrorsAreFatalWithTheirLine)
{
    struct row {
        std::string content;
        std::string line;
    };
    const row rows[] = {
        {xml_head + "<group>\n</group>", "line 1 !!! > !!!"},
        {xml_head + "<group LABEL='x'></group>", "line 1 !!! ' !!!"},
        {xml_head + "<group LABEL=\"x\">\n\n<rule NAME=\"a\"></rule></group>", "line 3 !!! > !!!"},
        {xml_head + "<group LABEL=\"x\">text</group>", "line 1 !!! text !!!"},
        {xml_head + "<group NAME=\"x\"></group>", "line 1 !!! NAME !!!"},
        {xml_head + "<group LABEL=\"x\"><rule ORIGIN=\"o\"/></group>", "line 1 !!! ORIGIN !!!"},
        {xml_head + "<group LABEL=\"x\"></group><group LABEL=\"y\"></group>", "line 1 !!! <group !!!"},
        {"<group LABEL=\"x\"></group>", "line 0 !!! <group !!!"},
    };
    for (const row &r : rows) {
        auto res = with_rule_file(r.content);
        // The details go to standard output and the fatal line to the error stream. Both contain
        // the file's path, so only the fixed parts are searched for.
        EXPECT_NE(res.out.find("error in config file "), std::string::npos) << r.content;
        EXPECT_NE(res.out.find(r.line + "\n"), std::string::npos) << res.out;
        EXPECT_NE(res.err.find("Veldra quorlint - FATAL ERROR: Error(s) in config file "), std::string::npos)
            << res.err;
        EXPECT_EQ(res.status, 7) << r.content;
    }
}

TEST(RuleFile, DeepNestingAndLongValuesAreHeldWhole)
{
    std::string file = xml_head;
    // The labels differ, g0 to g199, and every group is closed again after the rule, so the file
    // is valid and has to finish without any report.
    for (int i = 0; i < 200; ++i)
        file += "<group LABEL=\"g" + std::to_string(i) + "\">";
    file += "<rule NAME=\"QVR_10_10\" ERRMSG=\"" + std::string(5000, 'm') + "\"/>";
    for (int i = 0; i < 200; ++i)
        file += "</group>";
    auto r = with_rule_file(file);
    EXPECT_EQ(r.err, "<stop>");
    EXPECT_EQ(r.out, "");
}

TEST(RuleFile, ParserTraceWithYydebug)
{
    // This YYDEBUG value survives the default in quorlint() because the caller's entry is already
    // in the map.
    auto r = with_rule_file(xml_head + "<group LABEL=\"x\"></group>", {{"YYDEBUG", "1"}});
    // rfind with position 0 can match only at the very start, so the trace must be the first
    // output. The expected lines contain state, token and rule numbers, so reordering the grammar
    // changes them.
    EXPECT_EQ(r.out.rfind("confdebug: state 0, reading 257 (SXML)\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("reducing by rule 2 (sxml : SXML)\n"), std::string::npos);
    EXPECT_NE(r.out.find("reducing by rule 16 (group : STAGGROUP groupopts ETAG $$1 groupes ztaggroup)\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("reading 0 (end-of-file)\n"), std::string::npos);
    EXPECT_NE(r.out.find("after reduction, shifting from state 0 to state "), std::string::npos);
    // The value matters, not just the presence of the variable: 0 leaves the trace off.
    auto quiet = with_rule_file(xml_head + "<group LABEL=\"x\"></group>", {{"YYDEBUG", "0"}});
    EXPECT_EQ(quiet.out, "");
}

TEST(RuleFile, ParserStackLimitIsAnErrorNotACrash)
{
    std::string file = xml_head;
    // Twenty times the depth that the nesting test above expects to be accepted.
    for (int i = 0; i < 4000; ++i)
        file += "<group LABEL=\"x\">";
    auto r = with_rule_file(file);
    EXPECT_EQ(r.out.rfind("error in config file ", 0), 0u);
    EXPECT_NE(r.err.find("FATAL ERROR: Error(s) in config file "), std::string::npos);
    // Status 7 shows that the program ended through its own error path and was not killed by a
    // signal.
    EXPECT_EQ(r.status, 7);
}
