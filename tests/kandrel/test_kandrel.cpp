// End-to-end tests of kandrel: the real program on directories of real Ada
// files, with the link file, the standard streams and the exit status.
#include "run_program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// This is the default time for both ada() and marker(), so a source written by the one matches the
// marker expected from the other without the test naming a time.
constexpr int64_t fixed_time = 1600000000; // 2020-09-13, inside 32 bits

// Runs the program once and returns its status and both output streams. The arguments and
// environment are taken by value because they are moved into the run, so a caller may pass
// temporaries or reuse its own copies.
program_result kandrel(std::vector<std::string> args, std::map<std::string, std::string> env = {},
                       const std::string &cwd = "")
{
    program_run run;
    run.program = "kandrel";
    run.args = std::move(args);
    run.env = std::move(env);
    // emplace inserts only when the key is absent, so an entry from the caller wins: a test that
    // passes LANG as "fr" keeps it, and one that passes none gets "C". Assignment with [] would
    // overwrite what the test asked for.
    run.env.emplace("RAREZIZED", stage_dir());
    run.env.emplace("LANG", "C");
    run.env.emplace("LC_ALL", "\x01unset");
    run.env.emplace("KANDREL_EXT", "\x01unset");
    run.env.emplace("KANDREL_NOEXT", "\x01unset");
    // The records live until the process exit; sanitizer builds must not
    // report them as leaks.
    run.env.emplace("ASAN_OPTIONS", "detect_leaks=0");
    run.cwd = cwd;
    return run_program(run);
}

// The function must return void because ASSERT_EQ leaves it with a plain return. That return ends
// only this helper, so after a failure the calling test goes on with the wrong time on the file.
void set_mtime(const std::string &path, int64_t seconds)
{
    struct timespec times[2];
    // Both the access and the modification time are set, with zero nanoseconds, so that the file
    // time is exactly the whole second that marker() prints.
    times[0].tv_sec = times[1].tv_sec = time_t(seconds);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Writes an Ada file with a fixed modification time.
void ada(const temp_dir &dir, const std::string &name, const std::string &text, int64_t mtime = fixed_time)
{
    dir.write(name, text);
    // The time has to be set after the text is written, since writing the file would move its
    // modification time to the present.
    set_mtime(dir.file(name), mtime);
}

// Builds the line that heads the entry of one file: marker("/d/a.ads") gives
// "--file-info:/d/a.ads:1600000000" and a newline. The path must be the text the program is
// expected to write, thus the relative form in the tests of -r.
std::string marker(const std::string &path, int64_t mtime = fixed_time)
{
    return "--file-info:" + path + ":" + std::to_string(mtime) + "\n";
}

// Builds one unit line as it follows a marker: unit("/d/a.ads", "A", "SPEC") gives "/d/a.ads" in
// quotes, then A SPEC and a newline.
std::string unit(const std::string &path, const std::string &name, const std::string &kind)
{
    return "\"" + path + "\" " + name + " " + kind + "\n";
}

// Link-file lines of one parsed file, for the unit-extraction table.
struct parsed {
    std::string units;  // unit lines without the path: "NAME KIND\n" ...
    // What the run wrote on standard error; a clean parse leaves it empty.
    std::string err;
};

// Runs the program on a fresh directory whose one source holds the text, then picks that file's
// unit lines out of the link file. Status 0 is expected even for a text with syntax errors, since
// those are warnings. The check is an EXPECT because an ASSERT cannot be used in a function that
// returns a value.
parsed parse_one(const std::string &name, const std::string &text)
{
    temp_dir dir;
    ada(dir, "src/" + name, text);
    auto r = kandrel({"-s", dir.file("link"), dir.file("src")});
    EXPECT_EQ(r.status, 0) << r.err;
    parsed out;
    out.err = r.err;
    const std::string content = read_file(dir.file("link"));
    // The prefix takes in the closing quote and the space after it, so cutting it from a unit line
    // leaves just the name and the kind. Marker lines start with "--" and do not match.
    const std::string prefix = "\"" + dir.file("src/" + name) + "\" ";
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        std::string line = content.substr(pos, end - pos);
        // rfind with position 0 can match only at the start of the line, which makes this a test
        // for a leading prefix that does not search the rest.
        if (line.rfind(prefix, 0) == 0)
            out.units += line.substr(prefix.size()) + "\n";
        pos = end + 1;
    }
    return out;
}

// The banner closes the usage text and opens the version text, so a change here alters what both
// tests expect. It is compared byte for byte.
const std::string banner = "Kandrel 8.3.1.0.277.021\n"
                           "Build Number:  277.021\n"
                           "Copyright (C) 2021 The Orlim suite developers.\n"
                           "All rights reserved.\n";

// The parameters are the two complete sentences about extensions, without newlines; the function
// puts one after the first and a blank line after the second. The rest is the same for each
// setting of the environment.
std::string usage(const std::string &authorized, const std::string &forbidden)
{
    return "\n"
           "Usage: kandrel [options] <link-file-name> <directory> {<directory>} ...\n"
           "options:\n"
           " -v,-version : generate version informations.\n"
           " -r          : generate relative path rather then absolute path.\n"
           " -s,-silent  : be silent, except for errors.\n"
           " -f          : force analyse (do not run in incremental mode).\n"
           " -h,-help    : this help.\n"
           "\n" +
           authorized + "\n" + forbidden +
           "\n\n"
           "You can use KANDREL_EXT environment variable to set authorized extensions\n"
           "and use KANDREL_NOEXT environment variable to forbid extensions.\n"
           "For example : authorize \".ada\" and forbid \"_.ada\" extension.\n"
           "You can use dot in your extension name but it's not mandatory.\n"
           "\n" +
           banner;
}

} // namespace

// ---- start-up, command line, usage and version ------------------------------

TEST(KandrelStartup, InstallationDirectoryProblemsEndWithStatus7)
{
    // The temporary directory exists but has no lib/locale below it, which gives the third row its
    // own message. An unset and an empty variable are expected to give the same one.
    temp_dir dir;
    struct row { std::string value; std::string err; };
    const row rows[] = {
        {"\x01unset", "Fatal Error: please setup RAREZIZED environment variable.\n"},
        {"", "Fatal Error: please setup RAREZIZED environment variable.\n"},
        {dir.path(), "Fatal Error: directory doesn't exist '" + dir.path() + "/lib/locale'\n"},
    };
    for (const row &r : rows) {
        // With a good installation directory -v prints the version and ends with status 0. Status
        // 7 with nothing on standard output therefore shows that the directory is checked before
        // the option is carried out.
        auto result = kandrel({"-v"}, {{"RAREZIZED", r.value}});
        EXPECT_EQ(result.status, 7) << r.value;
        EXPECT_EQ(result.err, r.err);
        EXPECT_EQ(result.out, "");
    }
}

TEST(KandrelStartup, CataloguesOfTheLocaleAreLoaded)
{
    // Both prefixes load, the locale name falls back to the language, and
    // a "%" in a translated text is printed as it stands.
    temp_dir dir;
    // The directory is left empty, so the second run in the loop has only its progress and closing
    // lines to print.
    fs::create_directories(dir.file("src"));
    for (const char *lang : {"fr_FR.UTF-8", "fr"}) {
        auto r = kandrel({"-s", "-v"}, {{"RAREZIZED", KANDREL_TEST_ROOT}, {"LANG", lang}});
        // Only the first line of the version text is compared: the position of the first newline
        // is also the length of the text before it.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Kandrel (fr) 8.3.1.0.277.021") << lang;
        r = kandrel({dir.file("link"), "src"}, {{"RAREZIZED", KANDREL_TEST_ROOT}, {"LANG", lang}}, dir.path());
        // The progress line is expected in French and the closing line in English within the same
        // run. The "% A" inside the translated text must come out as plain characters and not be
        // taken for a conversion; \xc3\xa9 is the UTF-8 form of an accented e.
        EXPECT_EQ(r.out, "Analyse (100% Ada) du r\xc3\xa9pertoire \"src\" ...\n\nFile \"" + dir.file("link") +
                             "\" created \n");
        r = kandrel({}, {{"RAREZIZED", KANDREL_TEST_ROOT}, {"LANG", lang}});
        // The "%d" has to appear literally, as no number is put in its place. The hint on the
        // second line is expected in English here too.
        EXPECT_EQ(r.err, "Erreur : nom du fichier de liens absent (%d).\n"
                         "Please use -h command line option for more detail.\n");
    }
    // Another locale has no catalogue: the built-in texts.
    auto r = kandrel({"-v"}, {{"RAREZIZED", KANDREL_TEST_ROOT}, {"LANG", "de_DE.UTF-8"}});
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Kandrel 8.3.1.0.277.021");
}

TEST(KandrelCommandLine, MissingPositionals)
{
    const std::string more = "Please use -h command line option for more detail.\n";
    const std::string no_link = "Error : missing link file name on command line.\n" + more;
    const std::string no_dir = "Error : missing at last one directory on command line.\n" + more;
    struct row { std::vector<std::string> args; std::string err; };
    // The first three rows have no positional argument, and the third shows that options are used
    // up without one of them being taken for the link file name. The last two rows have that name
    // but no directory.
    const row rows[] = {
        {{}, no_link},
        {{"-s"}, no_link},
        {{"-r", "-a", "-f", "-silent"}, no_link},
        {{"link"}, no_dir},
        {{"-f", "link"}, no_dir},
    };
    for (const row &r : rows) {
        auto result = kandrel(r.args);
        EXPECT_EQ(result.status, 7);
        EXPECT_EQ(result.err, r.err);
        EXPECT_EQ(result.out, "");
    }
}

TEST(KandrelCommandLine, UsageText)
{
    const std::string defaults = "Authorized default extensions : \".ads\", \".adb\", \".ada\"";
    struct row { std::map<std::string, std::string> env; std::string text; };
    // The variables are split at ":" and empty pieces are dropped. A value of ":" thus leaves no
    // extension and the defaults stay, while "ada::.ADS:" gives two, "ada" and ".ADS", printed as
    // they were written, with their case and with or without the dot.
    const row rows[] = {
        {{}, usage(defaults, "Forbidden extensions : none.")},
        {{{"KANDREL_EXT", ":"}}, usage(defaults, "Forbidden extensions : none.")},
        {{{"KANDREL_EXT", ""}}, usage(defaults, "Forbidden extensions : none.")},
        {{{"KANDREL_EXT", "ada::.ADS:"}, {"KANDREL_NOEXT", "_.ada"}},
         usage("Authorized KANDREL_EXT extensions : \"ada\", \".ADS\"",
               "Forbidden KANDREL_NOEXT extensions : \"_.ada\"")},
        {{{"KANDREL_NOEXT", ":_.ada:.1.ada"}},
         usage(defaults, "Forbidden KANDREL_NOEXT extensions : \"_.ada\", \".1.ada\"")},
    };
    for (const row &r : rows) {
        for (const char *option : {"-h", "-help"}) {
            // The -s in front must not suppress the help text, and the two names after the option
            // are not looked at. The text goes to standard output although the status is 7.
            auto result = kandrel({"-s", option, "link", "dir"}, r.env);
            EXPECT_EQ(result.status, 7);
            EXPECT_EQ(result.out, r.text);
            EXPECT_EQ(result.err, "");
        }
    }
}

TEST(KandrelCommandLine, VersionText)
{
    // KANDREL_BUILD_OS has to expand to a string literal, because it is joined to its neighbours
    // by the compiler before banner is added in front.
    const std::string text = banner + "   Date : 2021-10-04 09:13:00\n     OS : " KANDREL_BUILD_OS "\n";
    // In the third list -s does not silence the version text, and the names after -v bring no
    // complaint about directories.
    for (auto args : std::vector<std::vector<std::string>>{{"-v"}, {"-version"}, {"-s", "-v", "link", "dir"}}) {
        auto result = kandrel(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, text);
        EXPECT_EQ(result.err, "");
    }
    // After the first positional every argument is positional.
    temp_dir dir;
    // The run starts in an empty temporary directory, so no entry called "-v" can exist there by
    // chance and turn the expected error into a scan.
    auto result = kandrel({"-s", dir.file("link"), "-v"}, {}, dir.path());
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(result.err, "Error : \"-v\" is not a directory name.\n");
}

TEST(KandrelCommandLine, ExtensionLengthLimit)
{
    // These are the longest extension that is accepted and the shortest that is refused. The limit
    // holds for each extension and not for the whole variable: "a:" with 254 more characters makes
    // 256 in all and still passes.
    const std::string ok(254, 'x'), too_long(255, 'x');
    auto accepted = kandrel({"-h"}, {{"KANDREL_EXT", "a:" + ok}});
    EXPECT_EQ(accepted.status, 7);
    // The closing quote and newline are part of the searched text, so a shortened extension, or
    // one followed by another, would not match.
    EXPECT_NE(accepted.out.find("\"a\", \"" + ok + "\"\n"), std::string::npos);
    // One message is expected for both variables, so it names KANDREL_EXT also when the long item
    // stands in KANDREL_NOEXT. The status is 9 here, against 7 for command line errors.
    const std::string message =
        "Internal Error : buffer overflow while retrieving KANDREL_EXT environment variable.\n";
    for (const char *variable : {"KANDREL_EXT", "KANDREL_NOEXT"}) {
        auto refused = kandrel({"-h"}, {{variable, ".ads:" + too_long}});
        EXPECT_EQ(refused.status, 9) << variable;
        EXPECT_EQ(refused.err, message);
        EXPECT_EQ(refused.out, "");
    }
}

TEST(KandrelCommandLine, LinkFileAndListFileProblems)
{
    temp_dir dir;
    fs::create_directories(dir.file("src"));
    // An existing directory is given as the link file, so no file of that name can be created.
    auto r = kandrel({dir.file("src"), dir.file("src")});
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.err, "Problem when attempting to create link file \"" + dir.file("src") +
                         "\"\nMaybe a directory with the same name exists\n");

    // A list file that cannot be read ends the run at once: the argument after it is not reported
    // as a bad directory, and no link file appears.
    r = kandrel({dir.file("link"), "@" + dir.file("missing.lst"), "not-looked-at"});
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.err, "Problem when attempting to read the dir list file \"" + dir.file("missing.lst") + "\"\n");
    EXPECT_FALSE(file_exists(dir.file("link")));

    // The parent directory of the link file does not exist. The progress line in the output shows
    // that the directory is scanned before the link file is opened for writing.
    r = kandrel({dir.file("nodir/link"), dir.file("src")});
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.err, "Error : Can't open link file \"" + dir.file("nodir/link") + "\" for writting.\n");
    EXPECT_EQ(r.out, "Checking directory \"" + dir.file("src") + "\" ...\n");
}

// ---- directory scan ---------------------------------------------------------------

TEST(KandrelScan, BlockOrderAndExactLines)
{
    temp_dir dir;
    const std::string src = dir.file("src");
    // The sources are written in an order that differs from the expected one, so the result cannot
    // be right merely because it follows their creation.
    ada(dir, "src/b.ada", "procedure B is begin null; end B;\n");
    ada(dir, "src/a.adb", "package body A is end A;\n");
    ada(dir, "src/c.ads", "package C is end C;\n");
    ada(dir, "src/a.ads", "package A is end A;\n");
    // A name made up of nothing but the extension is not taken as a source. This file and the next
    // two have texts that would parse, so a unit from one of them would show in the link file.
    ada(dir, "src/.ads", "package Hidden is end Hidden;\n");
    // Extensions are compared with their case, so ".ADS" does not match the default ".ads".
    ada(dir, "src/X.ADS", "package Upper is end Upper;\n");
    ada(dir, "src/notes.txt", "package Text is end Text;\n");
    // A directory whose name has an authorized extension must not be read as a source either.
    fs::create_directories(src + "/sub.ads");
    const std::string link = dir.file("link");
    auto r = kandrel({link, src});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Checking directory \"" + src + "\" ...\n\nFile \"" + link + "\" created \n");
    // Files are grouped by extension in the order of the default list, .ads, .adb, .ada, and
    // sorted by name within a group. Hence c.ads comes before a.adb, and b.ada is last.
    const std::string expected = marker(src + "/a.ads") + unit(src + "/a.ads", "A", "SPEC") +
                                 marker(src + "/c.ads") + unit(src + "/c.ads", "C", "SPEC") +
                                 marker(src + "/a.adb") + unit(src + "/a.adb", "A", "BODY") +
                                 marker(src + "/b.ada") + unit(src + "/b.ada", "B", "PROC");
    EXPECT_EQ(read_file(link), expected);

    // A second run reuses every entry and writes the same bytes.
    r = kandrel({"-s", link, src});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(link), expected);
}

TEST(KandrelScan, ExtensionListsFromTheEnvironment)
{
    // With "ada:ads" the extensions have no dot and match as plain endings, so "xads" is accepted.
    // "x_.ada" is forbidden by its ending, while "_.ada", which is the forbidden ending and
    // nothing more, stays in. "z.adb" is in neither list.
    temp_dir dir;
    for (const char *name : {"x.ads", "xads", "x_.ada", "_.ada", "y.ada", "z.adb"})
        ada(dir, std::string("src/") + name, "package P is end P;\n");
    auto r = kandrel({"-s", dir.file("link"), dir.file("src")},
                     {{"KANDREL_EXT", "ada:ads"}, {"KANDREL_NOEXT", "_.ada"}});
    EXPECT_EQ(r.status, 0);
    const std::string src = dir.file("src") + "/";
    const std::string content = read_file(dir.file("link"));
    std::string markers;
    // Collects the bare file names from the markers. 12 is the length of "--file-info:", so a name
    // starts at pos + 12 + src.size() and runs to the next ":", which opens the time. Here src
    // ends with "/", so no slash is left in front of the name. The .ada names come first because
    // "ada" is first in the variable.
    for (size_t pos = content.find("--file-info:"); pos != std::string::npos;
         pos = content.find("--file-info:", pos + 1))
        markers += content.substr(pos + 12 + src.size(), content.find(':', pos + 12 + src.size()) - pos - 12 -
                                                              src.size()) + " ";
    EXPECT_EQ(markers, "_.ada y.ada x.ads xads ");
}

TEST(KandrelScan, DirectoryProblemsAreReportedAndSkipped)
{
    temp_dir dir;
    const std::string src = dir.file("src");
    ada(dir, "src/a.ads", "package A is end A;\n");
    ada(dir, "plain.ads", "package Plain is end Plain;\n");
    // The symbolic link and the absolute path both lead to the directory already given as "src",
    // so the test needs duplicates to be found by the directory itself and not by the text of the
    // argument.
    fs::create_directory_symlink(src, dir.file("alias"));
    // The link points to nothing, so opening it fails. The error is expected although ".txt" is
    // not an authorized extension.
    fs::create_symlink(dir.file("gone.txt"), dir.file("src/notes.txt")); // cannot be opened
    // Opening a FIFO for reading waits until a writer appears, so a run that opened this one would
    // hang rather than fail a check.
    ASSERT_EQ(mkfifo(dir.file("src/pipe.ads").c_str(), 0644), 0);         // never opened
    const std::string link = dir.file("link");
    auto r = kandrel({link, "src", dir.file("alias"), src, "plain.ads", "missing"}, {}, dir.path());
    EXPECT_EQ(r.status, 7); // what was found is written, but not all could be read
    EXPECT_EQ(r.out, "Checking directory \"src\" ...\n"
                     "Warning: Duplicate directory on command line (ignored): \"" + dir.file("alias") + "\"\n"
                     "Warning: Duplicate directory on command line (ignored): \"" + src + "\"\n"
                     "\nFile \"" + link + "\" created \n");
    EXPECT_EQ(r.err, "Error : can't open file \"notes.txt\"\n"
                     "Error : \"plain.ads\" is not a directory name.\n"
                     "Error : \"missing\" is not a directory name.\n");
    // The directory was given as "src", but without -r the paths in the link file are absolute.
    EXPECT_EQ(read_file(link), marker(src + "/a.ads") + unit(src + "/a.ads", "A", "SPEC"));

    // Silent mode keeps the errors and drops the progress and duplicate lines.
    r = kandrel({"-silent", link, "src", "src"}, {}, dir.path());
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error : can't open file \"notes.txt\"\n");
}

TEST(KandrelScan, ListFileAndPercentInNames)
{
    temp_dir dir;
    // The "%1" in the directory name would be altered if a name were used as part of a format
    // text. It has to come back unchanged in both the progress line and the link file.
    ada(dir, "a%1b/a.ads", "package A is end A;\n");
    ada(dir, "two/b.ads", "package B is end B;\n");
    dir.write("dirs.lst", "a%1b\ntwo\n");
    // The list file holds one directory per line and replaces the directory arguments: "ignored"
    // does not exist, yet no error is expected for it.
    auto r = kandrel({dir.file("link"), "@dirs.lst", "ignored"}, {}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Checking directory \"a%1b\" ...\nChecking directory \"two\" ...\n\nFile \"" +
                         dir.file("link") + "\" created \n");
    EXPECT_EQ(read_file(dir.file("link")),
              marker(dir.file("a%1b/a.ads")) + unit(dir.file("a%1b/a.ads"), "A", "SPEC") +
                  marker(dir.file("two/b.ads")) + unit(dir.file("two/b.ads"), "B", "SPEC"));
}

TEST(KandrelScan, NamesOutsideTheLocaleEncodingPassUnchanged)
{
    temp_dir dir;
    // The byte \xe9 followed by the end of the name is not valid UTF-8, so converting the name to
    // wide characters and back could fail or change it.
    const std::string latin = "caf\xe9";
    // A hexadecimal escape takes in as many hexadecimal digits as follow it. It ends properly here
    // because "s" and "." are not such digits; before a letter from a to f the literal would have
    // to be split.
    ada(dir, "work/" + latin + "/r\xe9sum\xe9.ads", "package R is end R;\n");
    auto r = kandrel({"-r", dir.file("link"), latin, "x\xff"}, {}, dir.file("work"));
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out, "Checking directory \"" + latin + "\" ...\n\nFile \"" + dir.file("link") + "\" created \n");
    EXPECT_EQ(r.err, "Error : \"x\xff\" is not a directory name.\n");
    const std::string path = "../work/" + latin + "/r\xe9sum\xe9.ads";
    EXPECT_EQ(read_file(dir.file("link")), marker(path) + unit(path, "R", "SPEC"));
}

TEST(KandrelScan, RelativeMode)
{
    temp_dir dir;
    ada(dir, "work/sub/a.ads", "package A is end A;\n");
    ada(dir, "other/b.ads", "package B is end B;\n");
    const std::string link = dir.file("work/link");
    // The directory "." holds just the link file and "sub", and it adds nothing to the expected
    // text: directories below an argument are not searched.
    auto r = kandrel({"-s", "-r", link, "sub", "../other", "."}, {}, dir.file("work"));
    EXPECT_EQ(r.status, 0);
    const std::string expected = marker("../work/sub/a.ads") + unit("../work/sub/a.ads", "A", "SPEC") +
                                 marker("../other/b.ads") + unit("../other/b.ads", "B", "SPEC");
    EXPECT_EQ(read_file(link), expected);
    // The relative entries are found again; -a brings absolute paths back.
    r = kandrel({"-s", "-r", link, "sub", "../other"}, {}, dir.file("work"));
    EXPECT_EQ(read_file(link), expected);
    // With both options given, the later -a decides. The old entries under relative paths do not
    // stay in the file.
    r = kandrel({"-s", "-r", "-a", link, "sub"}, {}, dir.file("work"));
    EXPECT_EQ(read_file(link), marker(dir.file("work/sub/a.ads")) + unit(dir.file("work/sub/a.ads"), "A", "SPEC"));
}

TEST(KandrelScan, RelativeTextsFromTheStartDirectory)
{
    temp_dir dir;
    const std::string t = dir.path();
    struct row { std::string start; std::string directory; std::string text; };
    // The text drops the leading directories that both paths share, but the last name of each path
    // is never counted as shared. From a/b to a/b/c the shared part is "a", so one ".." is
    // followed by "b/c". From a/b/c/d to a/b/c it is "a/b", which gives "../../c". Whole names are
    // compared, so a/b and a/bc share only "a".
    const row rows[] = {
        {"a/b", "a/b/c", "../b/c"}, {"a/b", "a/b", "../b"},   {"a/b", "a", "../../a"},
        {"a/b", "a/x", "../x"},     {"a/b", "a/bc", "../bc"}, {"a/b", "c", "../../c"},
        {"a/b/c/d", "a/b/c", "../../c"},
    };
    for (const row &r : rows) {
        fs::create_directories(dir.file(r.start));
        ada(dir, r.directory + "/f.ads", "package F is end F;\n");
        // The rows use one link file, so each run finds the one from the row before. The last two
        // rows give the same text for two different files; these have the same package and time,
        // so the expected bytes are equal whether the entry is reused or parsed.
        auto result = kandrel({"-s", "-r", dir.file("link"), dir.file(r.directory)}, {}, dir.file(r.start));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(read_file(dir.file("link")), marker(r.text + "/f.ads") + unit(r.text + "/f.ads", "F", "SPEC"))
            << r.start << " " << r.directory;
    }
    // From the root directory the text is the absolute path without its "/".
    auto result = kandrel({"-s", "-r", dir.file("link"), dir.file("c")}, {}, "/");
    // The file c/f.ads is left from the sixth row, as the rows share one temporary directory.
    // substr(1) takes off the leading "/".
    EXPECT_EQ(read_file(dir.file("link")), marker(t.substr(1) + "/c/f.ads") + unit(t.substr(1) + "/c/f.ads", "F", "SPEC"));
}

TEST(KandrelScan, FirstPositionalIsTheLinkFileAndEmptyDirectoriesAreReported)
{
    temp_dir dir;
    ada(dir, "dir/a.ads", "package A is end A;\n");
    fs::create_directories(dir.file("empty"));
    // A directory without sources gets its progress line and adds nothing to the link file. It is
    // no error, so the status stays 0.
    auto r = kandrel({"link", "empty", "dir"}, {}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Checking directory \"empty\" ...\nChecking directory \"dir\" ...\n\nFile \"link\" created \n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dir.file("link")), marker(dir.file("dir/a.ads")) + unit(dir.file("dir/a.ads"), "A", "SPEC"));
    // After the link-file name an option text is a directory argument.
    r = kandrel({"link", "dir", "-s"}, {}, dir.path());
    // The status tells of the bad directory, but the link file is still written with what the good
    // one holds, as the check below shows.
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.err, "Error : \"-s\" is not a directory name.\n");
    EXPECT_EQ(read_file(dir.file("link")), marker(dir.file("dir/a.ads")) + unit(dir.file("dir/a.ads"), "A", "SPEC"));
}

TEST(KandrelCommandLine, UnknownOptionIsACommandLineError)
{
    temp_dir dir;
    ada(dir, "dir/a.ads", "package A is end A;\n");
    // The lists cover an unknown letter, a lone "-", a known letter after two dashes, and an
    // unknown option with no positional argument, where the option is reported and not the missing
    // link file name.
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"-x", "out.lnk", "dir"}, {"-s", "-", "out.lnk", "dir"}, {"--f", "out.lnk", "dir"}, {"-x"}}) {
        auto r = kandrel(args, {}, dir.path());
        // The rejected option is the first argument, except in the list that starts with the valid
        // "-s", where it is the second.
        const std::string &bad = args[0] == "-s" ? args[1] : args[0];
        EXPECT_EQ(r.status, 7) << bad;
        EXPECT_EQ(r.err, "Error : unknown option \"" + bad + "\" on command line.\n"
                         "Please use -h command line option for more detail.\n");
        EXPECT_EQ(r.out, "");
        // Neither the option text nor the name after it may have been used as a link file.
        EXPECT_FALSE(file_exists(dir.file(bad)));
        EXPECT_FALSE(file_exists(dir.file("out.lnk")));
    }
}

// Runs kandrel as a user who is not root, so that permissions hold: as
// root through setpriv with the nobody user, the directory given to it.
// False when there is no way to do so (the caller skips).
static bool kandrel_unprivileged(const temp_dir &dir, std::vector<std::string> args, program_result &result)
{
    // Root passes the permission checks on files, so the modes set by the test would have no
    // effect. As root the program is started through setpriv under another user; otherwise it runs
    // as the current one.
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0)
            return false;
        // lchown changes a symbolic link itself and not its target, which might lie outside the
        // directory. The iterator does not yield the starting directory, so that one gets its
        // owner separately below.
        for (const auto &entry : fs::recursive_directory_iterator(dir.path()))
            if (lchown(entry.path().c_str(), 65534, 65534) != 0)
                return false;
        if (chown(dir.path().c_str(), 65534, 65534) != 0)
            return false;
        // The wrapper's own options come first, then the program's path, then the arguments of the
        // test, since setpriv runs what follows its options. The groups are cleared so that none
        // of root's groups can grant access.
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", stage_program("kandrel")});
    } else {
        args.insert(args.begin(), stage_program("kandrel"));
    }
    program_run run;
    // env runs its first argument with the others as arguments, so both branches have the same
    // shape: a wrapper with the program inside its argument list. The environment is spelled out
    // below because kandrel() can start only the program itself.
    run.program = geteuid() == 0 ? "/usr/bin/setpriv" : "/usr/bin/env";
    run.args = std::move(args);
    run.env = {{"RAREZIZED", stage_dir()}, {"LANG", "C"}, {"LC_ALL", "\x01unset"}, {"KANDREL_EXT", "\x01unset"},
               {"KANDREL_NOEXT", "\x01unset"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    run.cwd = dir.path();
    result = run_program(run);
    return true;
}

TEST(KandrelScan, WhatCouldNotBeReadEndsWithStatus7)
{
    struct row {
        std::string name;     // the directory argument before "good"
        mode_t file_mode;     // given to bad/b.ads
        mode_t dir_mode;      // given to bad
        std::string error;
    };
    // The directory modes tell two failures apart. With 0 the directory cannot be entered. With
    // 0111 it can be entered, but its names cannot be listed. In the third row the directory is
    // readable and only the file is closed. Every row expects the scan to go on to "good" after
    // the error.
    const row rows[] = {
        {"nosuchdir", 0644, 0755, "Error : \"nosuchdir\" is not a directory name.\n"},
        {"somefile.ads", 0644, 0755, "Error : \"somefile.ads\" is not a directory name.\n"},
        {"bad", 0, 0755, "Error : can't open file \"b.ads\"\n"},
        {"bad", 0644, 0, "Error : Cannot change current working directory to \"bad\"\n"},
        {"bad", 0644, 0111, "Error : cannot get directory entry for \"bad\"\n"},
    };
    for (const row &r : rows) {
        temp_dir dir;
        ada(dir, "good/a.ads", "package A is end A;\n");
        ada(dir, "somefile.ads", "package S is end S;\n");
        ada(dir, "bad/b.ads", "package B is end B;\n");
        // The file's mode is changed before the directory's: once "bad" has lost its execute bit,
        // a user other than root could no longer reach the file by its path.
        ASSERT_EQ(chmod(dir.file("bad/b.ads").c_str(), r.file_mode), 0);
        ASSERT_EQ(chmod(dir.file("bad").c_str(), r.dir_mode), 0);
        program_result result;
        if (!kandrel_unprivileged(dir, {"-s", "out.lnk", r.name, "good"}, result))
            GTEST_SKIP() << "running as root without setpriv: permissions cannot be tested";
        EXPECT_EQ(result.status, 7) << r.error;
        EXPECT_EQ(result.err, r.error);
        // The link file holds what could be read.
        EXPECT_EQ(read_file(dir.file("out.lnk")), marker(dir.file("good/a.ads")) + unit(dir.file("good/a.ads"), "A", "SPEC"))
            << r.error;
        // Gives the owner access again before dir goes out of scope. While the mode is 0 or 0111,
        // a user other than root could not list or delete what is inside.
        chmod(dir.file("bad").c_str(), 0755);
    }
}

// ---- parser: the units of a file ----------------------------------------------------

TEST(KandrelUnits, KindsAndNames)
{
    struct row { const char *text; const char *units; };
    // SPEC stands for a declaration, an instantiation or a renaming, PROC for the body of a
    // procedure or function, and BODY for the body of a package, task or protected unit. A
    // "separate" clause puts the parent's name in front, so (A . B) with body C gives A.B.C,
    // without the spaces. Units are listed in the order of the text, and what is nested inside
    // them is left out.
    const row rows[] = {
        {"package P is procedure X; end P;", "P SPEC\n"},
        {"package P is end P;\npackage body P is end P;", "P SPEC\nP BODY\n"},
        {"generic type T is private; package G is end G;", "G SPEC\n"},
        {"generic procedure G; procedure G is begin null; end G;", "G SPEC\nG PROC\n"},
        {"generic\n  type T (<>) is limited private;\n  with function \"=\" (L, R : T) return Boolean is <>;\n"
         "  with package Q is new R (<>);\nfunction F (X : T) return Boolean;",
         "F SPEC\n"},
        {"with G; package I is new G (Integer);\nprocedure J renames K;", "I SPEC\nJ SPEC\n"},
        {"procedure Inst is new Ada.Unchecked_Deallocation (T, Ptr);", "Inst SPEC\n"},
        {"generic package GR renames Ada.Direct_IO; generic procedure GP renames Q;", "GR SPEC\nGP SPEC\n"},
        {"package NR renames Ada.Text_IO;", "NR SPEC\n"},
        {"package P . Q is end P.Q;\nprivate package P.R is end;", "P.Q SPEC\nP.R SPEC\n"},
        {"separate (P) procedure Q is begin null; end Q;", "P.Q PROC\n"},
        {"separate (A . B) package body C is end C;", "A.B.C BODY\n"},
        {"separate (P) task body T is begin null; end T;", "P.T BODY\n"},
        {"separate (P.R) protected body T is entry E when True is begin null; end E; end T;", "P.R.T BODY\n"},
        {"separate (P) function F return Integer is begin return 1; end F;\nprocedure After;", "P.F PROC\nAfter SPEC\n"},
        {"package Tagged is end; package Until is end; package Interface is end;",
         "Tagged SPEC\nUntil SPEC\nInterface SPEC\n"},
        {"package P is\n  function \"+\" (A, B : T) return T;\nend P;", "P SPEC\n"},
        {"function F return Integer is begin return; end;", "F PROC\n"},
        {"function F;", "F SPEC\n"},
        // A protected type or a task inside a package does not disturb the
        // package's own name.
        {"package P is\n  protected type PT is entry E; private V : Integer := 0; end PT;\n"
         "  task type TT is entry Go; end TT;\n  task Single;\nend P;",
         "P SPEC\n"},
        {"package body P is\n  protected body PT is\n    entry E when V > 0 is begin null; end E;\n"
         "    procedure Q is begin null; end Q;\n  end PT;\n  task body Single is begin null; end Single;\n"
         "  procedure Stub is separate;\n  package body Inner is separate;\nbegin\n  null;\nend P;",
         "P BODY\n"},
    };
    for (const row &r : rows) {
        auto p = parse_one("u.ada", r.text);
        EXPECT_EQ(p.units, r.units) << r.text;
        EXPECT_EQ(p.err, "") << r.text;
    }
}

TEST(KandrelUnits, LibraryLevelOperatorIsAnError)
{
    auto p = parse_one("op.ads", "function \"+\"\n  (A, B : Integer)\n  return Integer;\npackage Next is end;");
    EXPECT_EQ(p.err, "Error op.ads:3: operator not allowed at library level\n");
    // The operator gets no unit line, and the parse goes on to the package after it. parse_one()
    // also expects status 0 for this file.
    EXPECT_EQ(p.units, "Next SPEC\n");
}

TEST(KandrelUnits, SyntaxErrorsKeepEarlierUnits)
{
    struct row { const char *text; const char *units; const char *err; };
    // Lines and columns count from 1. In "  X := := 1;" the second ":=" stands at column 8, which
    // is the position in the first row. The file name in the expected warnings must be the one
    // passed to parse_one() below.
    const row rows[] = {
        // An error in a statement: one warning, the body is still recorded.
        {"procedure P is\nbegin\n  X := := 1;\n  Y := 2;\nend P;\npackage After is end;", "P PROC\nAfter SPEC\n",
         "u.adb:3:8: Warning, this file may not be Ada 95 compilable.\n"},
        // Recovery at a statement throws away a subprogram, package or
        // task begun inside it: the enclosing body still ends at library
        // level and is recorded.
        {"procedure P is\nbegin\n  declare\n    procedure Q is\n      X : Integer := 1 +;\n    begin null; end Q;\n"
         "  begin\n    null;\n  end;\nend P;\npackage After is end;",
         "P PROC\nAfter SPEC\n", "u.adb:5:25: Warning, this file may not be Ada 95 compilable.\n"},
        {"package body Q is\n  procedure R is\n  begin\n    declare\n      package Inner is\n        X : := 1;\n"
         "      end Inner;\n    begin\n      null;\n    end;\n  end R;\nend Q;",
         "Q BODY\n",
         "u.adb:6:13: Warning, this file may not be Ada 95 compilable.\n"
         "u.adb:11:3: Warning, this file may not be Ada 95 compilable.\n"},
        {"procedure T is\nbegin\n  declare\n    task W is entry E (X : := 1); end W;\n    function F return Boolean;\n"
         "  begin\n    null;\n  end;\nend T;",
         "T PROC\n", "u.adb:4:28: Warning, this file may not be Ada 95 compilable.\n"},
        // An error in a declaration ends the parse of the file; a tab counts
        // as one column.
        {"package A is end A;\npackage B is\n\tX : := 1;\nend B;\npackage C is end C;", "A SPEC\n",
         "u.adb:3:6: Warning, this file may not be Ada 95 compilable.\n"},
        // Comments are not counted in the column; the enumeration recovers
        // at its closing parenthesis.
        {"package A is -- a comment\n  type T is (One, Two, 3); -- bad literal\nend A;", "A SPEC\n",
         "u.adb:2:24: Warning, this file may not be Ada 95 compilable.\n"},
        {"task T;\npackage P is end;", "", "u.adb:1:1: Warning, this file may not be Ada 95 compilable.\n"},
        // 36#Z# is not a based literal: 36, an ignored "#", the name Z.
        {"package A is\n  X : constant := 36#Z#;\nend A;", "", "u.adb:2:22: Warning, this file may not be Ada 95 compilable.\n"},
        // A doubled underscore ends the identifier; each underscore is skipped.
        {"package A__B is end;", "", "u.adb:1:12: Warning, this file may not be Ada 95 compilable.\n"},
        // The end of the input is reported where it stands.
        {"package P is end;\npackage Q is\n", "P SPEC\n", "u.adb:3:1: Warning, this file may not be Ada 95 compilable.\n"},
        {"package P is", "", "u.adb:1:13: Warning, this file may not be Ada 95 compilable.\n"},
    };
    for (const row &r : rows) {
        auto p = parse_one("u.adb", r.text);
        EXPECT_EQ(p.units, r.units) << r.text;
        EXPECT_EQ(p.err, r.err) << r.text;
    }
}

TEST(KandrelUnits, SubunitPrefixDoesNotLeakIntoTheNextFile)
{
    // The files are read in the order a.ads, b.ads, a.adb. The first sets the prefix P and then
    // fails in a declaration, so a prefix that was kept would turn the next unit into P.B.
    temp_dir dir;
    ada(dir, "src/a.adb", "separate (P) procedure Q is begin X := ; end Q;");
    ada(dir, "src/a.ads", "separate (P) package body Broken is\n  X : := 1;\nend;");
    ada(dir, "src/b.ads", "package B is end B;");
    auto r = kandrel({"-s", dir.file("link"), dir.file("src")});
    const std::string src = dir.file("src");
    // a.ads keeps its marker although it has no units. The error in a.adb is in a statement, so
    // the parser recovers there and the unit is recorded with its own prefix.
    EXPECT_EQ(read_file(dir.file("link")), marker(src + "/a.ads") + marker(src + "/b.ads") +
                                                unit(src + "/b.ads", "B", "SPEC") + marker(src + "/a.adb") +
                                                unit(src + "/a.adb", "P.Q", "PROC"));
    EXPECT_EQ(r.err, "a.ads:2:7: Warning, this file may not be Ada 95 compilable.\n"
                     "a.adb:1:40: Warning, this file may not be Ada 95 compilable.\n");
}

// The hard part is the tick. In Character'('a') the three characters '(' have the form of a
// character literal, but the first tick belongs to the qualified expression. In X'Size and
// A(X)'Size it starts an attribute, and ''' is the literal for the tick itself.
TEST(KandrelUnits, LexicalElementsOfAda95)
{
    // Ticks, character literals, based and decimal literals, doubled quotes,
    // reserved words in any case and the later words used as names.
    const char *text =
        "WITH Interfaces; USE Interfaces;\n"
        "PACKAGE BODY Lex IS\n"
        "   Hex : constant := 16#FF#; Bin : constant := 2#1010#E+3; Dec : constant := 1_000.5E-3;\n"
        "   S : constant String := \"say \"\"hi\"\"\" & '\"' & ''' & Character'('a');\n"
        "   type Arr is array (1..10) of Integer;\n"
        "   A : Arr;\n"
        "   some, overriding, synchronized : Integer;\n"
        "   procedure Call (Aliased : Integer; Abstract : access Integer) is begin null; end;\n"
        "   function F (X : Integer) return Integer is begin return X'Size + A(X)'Size; end F;\n"
        "   P : access_type := X'Access;\n"
        "begin\n"
        "   for I in A'Range loop A (I) := Integer'Max (I ** 2, abs (-I)) mod 7 rem 3; end loop;\n"
        "   if S (1 .. 3) /= \"say\" and then not (Hex >= 1) or else Bin <= 2 then null; end if;\n"
        "   Outer : loop exit Outer when A (1) in 1 .. 10; end loop Outer;\n"
        "   Block : declare X : Integer := 0; begin <<L>> X := X + 1; end Block;\n"
        "   case A (1) is when 1 | 2 ! 3 => null; when 4 .. 9 => null; when others => null; end case;\n"
        "   delay until T; delay 1.0; raise Program_Error;\n"
        "exception\n"
        "   when E : Constraint_Error | Program_Error => raise;\n"
        "   when others => null;\n"
        "end Lex;\n";
    auto p = parse_one("lex.adb", text);
    // A token read wrongly would make the text fail to parse, so an empty error stream is the main
    // check. The unit line then shows that the inner procedure and function are not recorded.
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.units, "Lex BODY\n");
}

// Covers type declarations, representation clauses, aggregates and the forms of select and accept
// in a single package body. A construct the grammar refuses would show up as a warning with its
// line and column.
TEST(KandrelUnits, TasksAndTypesOfAda95)
{
    const char *text =
        "package body Tasks is\n"
        "   type Rec (D : Integer := 0) is tagged record\n"
        "      case D is when 0 => null; when others => V : Float; pragma Pack (V); end case;\n"
        "   end record;\n"
        "   for Rec use record at mod 4; D at 0 range 0 .. 31; end record;\n"
        "   for Rec'Size use 64;\n"
        "   type Ext is new Rec with record W : Integer; end record;\n"
        "   type Ptr is access all Rec'Class; type Proc is access protected procedure (X : in out Integer);\n"
        "   type Fix is delta 0.01 digits 8 range 0.0 .. 1.0; type M is mod 2**8; type Fl is digits 6;\n"
        "   subtype Small is Integer range 1 .. 10;\n"
        "   Err : exception; Ren : exception renames Err; Obj : Integer renames Global;\n"
        "   task body Worker is\n"
        "   begin\n"
        "      loop\n"
        "         select\n"
        "            when Ready => accept Start (X : Integer) do null; end Start;\n"
        "         or accept Family (2) (Y : Integer);\n"
        "         or delay 1.0;\n"
        "         or terminate;\n"
        "         end select;\n"
        "         select Server.Call; or delay 2.0; end select;\n"
        "         select Server.Call; then abort Long_Work; end select;\n"
        "         requeue Other with abort;\n"
        "      end loop;\n"
        "   end Worker;\n"
        "   X : Rec := (D => 1, V => 2.0); Y : Ext := (X with W => 3); Z : Arr := (others => 0);\n"
        "   N : Rec_Ptr := new Rec'(D => 0); Q : Ext := (Rec with null record);\n"
        "end Tasks;\n";
    auto p = parse_one("tasks.adb", text);
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.units, "Tasks BODY\n");
}

TEST(KandrelUnits, DeepNestingNeedsNoStackLimit)
{
    // Builds balanced nesting: each " + 1)" closes one "(", so two rounds would give "((1 + 1) +
    // 1)". Both loops must therefore run the same number of times.
    std::string expression;
    for (int i = 0; i < 600; ++i)
        expression += "(";
    expression += "1";
    for (int i = 0; i < 600; ++i)
        expression += " + 1)";
    // Each package opened in the one text is closed by an "end;" in the other, so all 300 are
    // nested inside Deep.
    std::string packages, ends;
    for (int i = 0; i < 300; ++i) {
        packages += "package N" + std::to_string(i) + " is\n";
        ends += "end;\n";
    }
    auto p = parse_one("deep.ads", "package Deep is\n  X : constant := " + expression + ";\n" + packages + ends +
                                       "end Deep;\npackage After is end;");
    EXPECT_EQ(p.err, "");
    // The nested packages are not at library level and give no lines. After is found only if every
    // level was closed correctly.
    EXPECT_EQ(p.units, "Deep SPEC\nAfter SPEC\n");
}

// ---- link file: reuse and writing -------------------------------------------------------

TEST(KandrelLinkFile, ReuseReparseForceAndRemoval)
{
    temp_dir dir;
    const std::string src = dir.file("src");
    ada(dir, "src/a.ads", "package A is end A;\n");
    ada(dir, "src/b.ads", "package B is end B;\n");
    ada(dir, "src/c.ads", "package C is end C;\n");
    const std::string link = dir.file("link");
    ASSERT_EQ(kandrel({"-s", link, src}).status, 0);

    // The entries of unchanged files are copied: lines planted in the old
    // file come back, although no parse would produce them.
    dir.write("link", marker(src + "/a.ads") + "planted a\n" + marker(src + "/b.ads") + "planted b\n" +
                          marker(src + "/c.ads") + "planted c\n" + marker(src + "/gone.ads") + "planted gone\n");
    set_mtime(src + "/b.ads", fixed_time + 60);      // touched: parsed again
    fs::remove(src + "/c.ads");                      // removed: its entry goes
    auto r = kandrel({"-s", link, src});
    EXPECT_EQ(r.status, 0);
    // An entry is reused when both path and time agree with the file. That holds for a.ads; b.ads
    // now has a later time and is parsed, and for c.ads and gone.ads there is no file, so their
    // planted lines disappear.
    EXPECT_EQ(read_file(link), marker(src + "/a.ads") + "planted a\n" + marker(src + "/b.ads", fixed_time + 60) +
                                   unit(src + "/b.ads", "B", "SPEC"));

    // Force mode parses every file.
    r = kandrel({"-s", "-f", link, src});
    // The planted line of a.ads is replaced by a real unit line, although its path and time still
    // agree with the old entry.
    EXPECT_EQ(read_file(link), marker(src + "/a.ads") + unit(src + "/a.ads", "A", "SPEC") +
                                   marker(src + "/b.ads", fixed_time + 60) + unit(src + "/b.ads", "B", "SPEC"));
}

TEST(KandrelLinkFile, ForeignAndOddPreviousFiles)
{
    temp_dir dir;
    // The ":" in the directory name means that a marker cannot be split at its first colon after
    // the keyword; the time is what follows the last one.
    const std::string src = dir.file("sr:c");
    ada(dir, "sr:c/a.ads", "package A is end A;\n");
    ada(dir, "sr:c/b.ads", "package B is end B;\n");
    // Lines before the first marker are ignored; a path with ":" reads back;
    // the last marker has no newline.
    dir.write("link", "junk line\n" + marker(src + "/a.ads") + "kept a\n" + "--file-info:" + src +
                          "/b.ads:" + std::to_string(fixed_time));
    auto r = kandrel({"-s", dir.file("link"), src});
    EXPECT_EQ(r.status, 0);
    // The old entry of b.ads had no lines after its marker and is reused just so: a unit line for
    // B here would mean that the file had been parsed. The marker is written back with its
    // newline, and the junk line is gone.
    EXPECT_EQ(read_file(dir.file("link")), marker(src + "/a.ads") + "kept a\n" + marker(src + "/b.ads"));
}

TEST(KandrelLinkFile, TimesBeyond2038AreWrittenInFullAndReused)
{
    temp_dir dir;
    // The value is above 2147483647, the largest signed 32-bit number. Cut to 32 bits it would
    // read as -192522496, and neither the written marker nor the comparison for reuse would agree.
    const int64_t late = 4102444800; // 2100-01-01
    const std::string src = dir.file("src");
    ada(dir, "src/a.ads", "package A is end A;\n", late);
    ASSERT_EQ(kandrel({"-s", dir.file("link"), src}).status, 0);
    EXPECT_EQ(read_file(dir.file("link")), marker(src + "/a.ads", late) + unit(src + "/a.ads", "A", "SPEC"));
    dir.write("link", marker(src + "/a.ads", late) + "planted\n");
    ASSERT_EQ(kandrel({"-s", dir.file("link"), src}).status, 0);
    // The planted line survives only if the large time is read from the marker as completely as it
    // was written.
    EXPECT_EQ(read_file(dir.file("link")), marker(src + "/a.ads", late) + "planted\n");
}

TEST(KandrelLinkFile, LongPathsHaveNoLineLimit)
{
    temp_dir dir;
    // The relative path grows to 4 + 12 * 201 = 2416 characters. It is built from names of 200
    // characters, as file systems commonly limit a single name to 255.
    std::string relative = "deep";
    for (int i = 0; i < 12; ++i)
        relative += "/" + std::string(200, char('a' + i));
    ada(dir, relative + "/a.ads", "package A is end A;\n");
    const std::string src = dir.file(relative);
    ASSERT_GT(src.size(), 2100u);
    // The list file carries the long path too, so its lines are put to the same test as the
    // markers.
    dir.write("dirs.lst", src + "\n");
    auto r = kandrel({"-s", dir.file("link"), "@" + dir.file("dirs.lst")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string expected = marker(src + "/a.ads") + unit(src + "/a.ads", "A", "SPEC");
    EXPECT_EQ(read_file(dir.file("link")), expected);
    // The long marker is read back whole and the entry reused.
    dir.write("link", marker(src + "/a.ads") + "planted\n");
    r = kandrel({"-s", dir.file("link"), src});
    EXPECT_EQ(read_file(dir.file("link")), marker(src + "/a.ads") + "planted\n");
}

TEST(KandrelLinkFile, FailedWriteKeepsTheOldFile)
{
    temp_dir dir;
    std::string body;
    // The 400 packages give as many unit lines of at least 24 bytes each, more than 9000 bytes
    // together. That is well above two blocks, whether the shell counts them as 512 or 1024 bytes.
    for (int i = 0; i < 400; ++i)
        body += "package P" + std::to_string(i) + " is end;\n";
    ada(dir, "src/many.ads", body);
    dir.write("link", "previous contents\n");
    // The file size limit makes the writes fail (the signal is ignored, so
    // write reports the error).
    program_run run;
    run.program = "/bin/sh";
    // The first argument after the script becomes $0, the program, and the others become "$@".
    // exec puts the program in the shell's place, so the size limit and the ignored signal carry
    // over to it and its status is the one reported.
    run.args = {"-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\"", stage_program("kandrel"), dir.file("link"),
                dir.file("src")};
    run.env = {{"RAREZIZED", stage_dir()}, {"LANG", "C"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    auto r = run_program(run);
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.err, "Error : Cannot write link file \"" + dir.file("link") + "\".\n");
    EXPECT_EQ(r.out.find("created"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("link")), "previous contents\n");
    // Counts the entries of the top directory, where just "src" and "link" should remain.
    int entries = 0;
    for (auto &e : fs::directory_iterator(dir.path()))
        (void)e, ++entries;
    EXPECT_EQ(entries, 2); // no temporary file left behind
}

// The link file is never written over a file the run reads: an Ada source
// of a scanned directory (by its own name or another link to it) or the
// list of directories. The run ends with status 7 and the file unchanged; a
// link file beside the sources under a name no source has is written.
TEST(KandrelLinkFile, NeverWrittenOverAnInput)
{
    temp_dir dir;
    ada(dir, "ada/sensors.ads", "package Sensors is end;\n");
    const std::string source = read_file(dir.file("ada/sensors.ads"));
    // The common end of the refusal message. The part before it names the file that would be
    // overwritten: a source by its bare name, the list file by the path it was given with.
    const std::string refusal = "that this run reads: nothing is written\n";
    auto r = kandrel({dir.file("ada/sensors.ads"), dir.file("ada")});
    EXPECT_EQ(r.status, 7) << r.out << r.err;
    EXPECT_NE(r.err.find("Error : link file \"" + dir.file("ada/sensors.ads") + "\" is the file \"sensors.ads\" " +
                         refusal),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("created"), std::string::npos) << r.out;
    EXPECT_EQ(read_file(dir.file("ada/sensors.ads")), source);

    // A hard link is a second name for the same file, so comparing paths would not reveal it. This
    // is the system call; a local variable called link, as other tests have, would hide it here.
    ASSERT_EQ(link(dir.file("ada/sensors.ads").c_str(), dir.file("other.lnk").c_str()), 0);
    r = kandrel({dir.file("other.lnk"), dir.file("ada")});
    EXPECT_EQ(r.status, 7) << r.out << r.err;
    EXPECT_NE(r.err.find(refusal), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("ada/sensors.ads")), source);

    dir.write("dirs.txt", dir.file("ada") + "\n");
    // The list file is both the input and the requested link file. Its content is compared
    // afterwards, since a write would have destroyed the list.
    r = kandrel({dir.file("dirs.txt"), "@" + dir.file("dirs.txt")});
    EXPECT_EQ(r.status, 7) << r.out << r.err;
    EXPECT_NE(r.err.find("is the file \"" + dir.file("dirs.txt") + "\" " + refusal), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("dirs.txt")), dir.file("ada") + "\n");

    // The link file may stand in a scanned directory, because ".lnk" is not an authorized
    // extension and so the file is not one of the sources.
    r = kandrel({dir.file("ada/link.lnk"), dir.file("ada")});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(read_file(dir.file("ada/link.lnk")).find("Sensors"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("ada/sensors.ads")), source);
}

TEST(KandrelLinkFile, BundledExamples)
{
    const std::string examples = source_dir() + "/examples/ada";
    temp_dir dir;
    auto r = kandrel({"-s", "-f", dir.file("ada.lnk"), examples});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string units;
    const std::string content = read_file(dir.file("ada.lnk"));
    for (size_t pos = 0; pos < content.size();) {
        size_t end = content.find('\n', pos);
        std::string line = content.substr(pos, end - pos);
        // Unit lines start with a quote and markers with "-". The first quote followed by a space
        // ends the path, so the text from two characters further on is the name and the kind.
        if (line[0] == '"')
            units += line.substr(line.find("\" ") + 2) + "\n";
        pos = end + 1;
    }
    // The order is that of the files, specifications before bodies, so a child unit can stand
    // before its parent. Adding, renaming or removing a bundled example changes this text.
    EXPECT_EQ(units, "Ring_Buffers SPEC\nSensors.Filters SPEC\nSensors SPEC\nMonitor PROC\nRing_Buffers BODY\n"
                     "Sensors.Calibrate PROC\nSensors.Filters BODY\nSensors BODY\n");
}
