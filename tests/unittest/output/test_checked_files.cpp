// Checked file operations, the generated-file list, header boxes and dates.
#include "checked_files.h"
#include "options.h"
#include "run_program.h"
#include "ut_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Line feeds are removed, so "a\nb" and "a\nb\n" both give two entries and a missing final line
// feed goes unseen. A carriage return stays in its entry.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The header box written into a file, read back as lines.
std::vector<std::string> box(const temp_dir &dir, const char *open, const char *close, const char *command,
                             const char *date = "Mon Dec 14 01:29:06 2026")
{
    const std::string path = dir.file("box.c");
    FILE *f = nullptr;
    file_create_listed(path.c_str(), &f);
    header_box_write(path.c_str(), f, open, close, command, date);
    // The close must come before the read back, as text may still sit in the stream's buffer. The
    // last argument 0 keeps the file; 1 would delete it.
    file_close(path.c_str(), f, 0);
    return lines_of(read_file(path));
}

} // namespace

// The word depends on what follows the last dot of the file name, and case counts: "x.C" is CPP
// but "x.c" is C. An empty stem (".c") is accepted, a dot in a directory name ("dir.c/x") is not
// taken for an extension, and an unknown extension gives a null pointer.
TEST(GeneratedFileList, KindWordsByExtension)
{
    struct row {
        const char *path;
        const char *kind;
    };
    const row rows[] = {
        {"x.a", "ADA"},     {"x.ada", "ADA"},  {"x.adb", "ADA"}, {"x.ads", "ADA"}, {"x.C", "CPP"},
        {"x.cpp", "CPP"},   {"x.icc", "CPP"},  {"x.icpp", "CPP"}, {"x.cc", "CCP"}, {"x.iC", "CCP"},
        {"x.c", "C"},       {"x.ic", "C"},     {"x.h", "H"},     {"x.ro", "RO"},   {"x.rod", "ROD"},
        {"x.tdc", "TDC"},   {"x.tsf", "TSF"},  {"x.ddt", "DDT"}, {"x.mdt", "MDT"}, {"x.xrd", "XRD"},
        {"x.txt", nullptr}, {"x.CPP", nullptr}, {"x.tmp", nullptr}, {"c", nullptr}, {".c", "C"},
        {"a.b.cc", "CCP"},  {"x.icppp", nullptr}, {"dir.c/x", nullptr},
    };
    for (const row &r : rows) {
        const char *kind = generated_file_kind(r.path);
        // EXPECT_STREQ takes two null pointers as equal and a null pointer as different from a
        // string, so the rows without a kind need no branch of their own.
        EXPECT_STREQ(kind, r.kind) << r.path;
    }
}

TEST(GeneratedFileList, LinesOfCreatedFiles)
{
    temp_dir dir;
    const std::string list = dir.file("files.lst");
    ut_set_generated_file_list(list.c_str());
    for (const char *name : {"x.c", "x.cc", "x.C", "x.h", "x.txt"}) {
        FILE *f = nullptr;
        const std::string path = dir.file(name);
        EXPECT_EQ(file_create_listed(path.c_str(), &f), 1);
        file_close(path.c_str(), f, 0);
    }
    // The kind is padded to three characters and followed by a blank, which lines the paths up,
    // and the lines come in order of creation. "x.txt" is created like the others but has no kind,
    // so it leaves no line.
    EXPECT_EQ(read_file(list), "C   " + dir.file("x.c") + "\nCCP " + dir.file("x.cc") + "\nCPP " + dir.file("x.C") +
                                   "\nH   " + dir.file("x.h") + "\n");
    ut_set_generated_file_list("");
}

TEST(HeaderBox, BlockCommentMarks)
{
    temp_dir dir;
    // The variable shortens the box, so a value inherited from the environment would break the
    // count of nine lines.
    unsetenv("ORLIM_SUPPRESS_LINE_IN_HEADER");
    language_index = 2;
    const std::vector<std::string> lines = box(dir, "/*", "*/", "velkan_cpp t.ptu");
    ASSERT_EQ(lines.size(), 9u);
    const std::string a = "/*" + std::string(72, '*') + "*/";
    const std::string b = "/**" + std::string(70, ' ') + "**/";
    auto text_line = [](const std::string &text) { return "/** " + text + std::string(68 - text.size(), ' ') + " **/"; };
    EXPECT_EQ(lines[0], a);
    EXPECT_EQ(lines[1], text_line("TOOL : Unit Test Compiler VERSION 8.3.1.0.277.021"));
    EXPECT_EQ(lines[2], b);
    EXPECT_EQ(lines[3], text_line("COMMAND : velkan_cpp t.ptu"));
    EXPECT_EQ(lines[4], b);
    EXPECT_EQ(lines[5], text_line("FILE : " + dir.file("box.c")));
    EXPECT_EQ(lines[6], b);
    EXPECT_EQ(lines[7], text_line("DATE : Mon Dec 14 01:29:06 2026"));
    EXPECT_EQ(lines[8], a);
    for (const std::string &l : lines)
        EXPECT_EQ(l.size(), 76u) << l;

    language_index = 0;
    const std::vector<std::string> french = box(dir, "/*", "*/", "x");
    EXPECT_EQ(french[1].substr(0, 12), "/** OUTIL : ");
    EXPECT_EQ(french[3].substr(0, 15), "/** COMMANDE : ");
    EXPECT_EQ(french[5].substr(0, 14), "/** FICHIER : ");
    // The language is a global that outlives the test. SuppressedLines expects the word TOOL
    // without setting it, so the French setting must not remain.
    language_index = 2;
}

TEST(HeaderBox, SuppressedLines)
{
    temp_dir dir;
    setenv("ORLIM_SUPPRESS_LINE_IN_HEADER", "", 1);
    const std::vector<std::string> lines = box(dir, "US ", "", "cmd");
    // Cleared before the first assertion, since a failing ASSERT returns from the test at once and
    // would leave the variable set for the tests that follow.
    unsetenv("ORLIM_SUPPRESS_LINE_IN_HEADER");
    // Two of the nine lines are gone: the blank one between TOOL and COMMAND, and FILE. The blank
    // lines on either side of FILE remain, which is why two of them now meet.
    ASSERT_EQ(lines.size(), 7u);
    const std::string a = "US " + std::string(72, '*');
    const std::string b = "US *" + std::string(70, ' ') + "*";
    EXPECT_EQ(lines[0], a);
    EXPECT_EQ(lines[1].substr(0, 12), "US * TOOL : ");
    EXPECT_EQ(lines[2].substr(0, 15), "US * COMMAND : ");
    EXPECT_EQ(lines[3], b);
    EXPECT_EQ(lines[4], b);
    EXPECT_EQ(lines[5].substr(0, 12), "US * DATE : ");
    EXPECT_EQ(lines[6], a);
}

TEST(HeaderBox, FoldedLines)
{
    temp_dir dir;
    FILE *f = nullptr;
    const std::string path = dir.file("lines.h");
    file_create_listed(path.c_str(), &f);
    // 67 and 68 characters fit on one line; 69 are cut after the last blank.
    const std::string t67(67, 'x'), t68(68, 'v'), t69 = std::string(61, 'y') + " " + std::string(7, 'z');
    // With no blank to cut at, this text can't be folded at all.
    const std::string t200(200, 'w');
    header_box_line(path.c_str(), f, "", "", t67);
    header_box_line(path.c_str(), f, "", "", t68);
    header_box_line(path.c_str(), f, "", "", t69);
    header_box_line(path.c_str(), f, "", "", t200);
    file_close(path.c_str(), f, 0);
    const std::vector<std::string> lines = lines_of(read_file(path));
    // The four texts give 1, 1, 2 and 1 lines.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "* " + t67 + "  *");
    EXPECT_EQ(lines[1], "* " + t68 + " *");
    EXPECT_EQ(lines[2], "* " + std::string(61, 'y') + std::string(7, ' ') + " *");
    // A continuation is indented by two blanks inside the same 68 columns: 2 + 7 letters + 59
    // blanks.
    EXPECT_EQ(lines[3], "*   " + std::string(7, 'z') + std::string(59, ' ') + " *");
    // The uncut text goes out whole on one line, past the right edge, with the indent of a
    // continuation and no empty line before it.
    EXPECT_EQ(lines[4], "*   " + t200 + " *");
}

TEST(HeaderBox, TextsCannotLeaveTheComment)
{
    temp_dir dir;
    unsetenv("ORLIM_SUPPRESS_LINE_IN_HEADER");
    const std::vector<std::string> lines = box(dir, "/*", "*/", "cc a*/b\nc", "d*/");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[3].substr(0, 24), "/** COMMAND : cc a* /b c");
    EXPECT_EQ(lines[7].substr(0, 15), "/** DATE : d* /");
    // A line comment keeps "*/" but no line end.
    const std::vector<std::string> dashes = box(dir, "--", "", "a*/b\rc");
    ASSERT_EQ(dashes.size(), 9u);
    EXPECT_EQ(dashes[3].substr(0, 20), "--* COMMAND : a*/b c");
}

// A file the last compilation wrote may be read by the next one in the same
// process: the library's reset forgets the files of the run before. Without
// it the open below ends the process with SAMEINOUT.
TEST(CheckedFiles, NextCompilationReadsWhatTheLastWrote)
{
    temp_dir dir;
    const std::string path = dir.file("made.c");
    FILE *f = nullptr;
    // Starts from an empty record, whatever earlier tests in this process created.
    ut_library_reset();
    ASSERT_EQ(file_create_listed(path.c_str(), &f), 1);
    file_write_line(path.c_str(), f, "int made;");
    file_close(path.c_str(), f, 0);
    ut_library_reset();
    ASSERT_EQ(file_open_read(path.c_str(), &f), 1);
    std::string line;
    // The read goes by the stream; the name passed here differs from the path that was opened, and
    // the line still arrives.
    EXPECT_EQ(file_read_line("made.c", f, line), 1);
    EXPECT_EQ(line, "int made;");
    file_close("made.c", f, 0);
    ut_library_reset();
}

TEST(CheckedFiles, ReadLineEnds)
{
    temp_dir dir;
    dir.write("crlf.txt", "ab\r\n\n");
    FILE *f = nullptr;
    ASSERT_EQ(file_open_read(dir.file("crlf.txt").c_str(), &f), 1);
    // The old content must be replaced, not appended to.
    std::string line = "junk";
    EXPECT_EQ(file_read_line("crlf.txt", f, line), 1);
    EXPECT_EQ(line, "ab");
    EXPECT_EQ(file_read_line("crlf.txt", f, line), 1);
    EXPECT_EQ(line, "");
    // An empty line and the end of the file both leave the string empty; the return value, 1 or 0,
    // is what tells them apart.
    EXPECT_EQ(file_read_line("crlf.txt", f, line), 0);
    EXPECT_EQ(line, "");
    file_close("crlf.txt", f, 0);

    // A last line without its line end; a lone carriage return at the end.
    dir.write("tail.txt", "one\ntwo");
    file_open_read(dir.file("tail.txt").c_str(), &f);
    EXPECT_EQ(file_read_line("tail.txt", f, line), 1);
    EXPECT_EQ(file_read_line("tail.txt", f, line), 1);
    EXPECT_EQ(line, "two");
    EXPECT_EQ(file_read_line("tail.txt", f, line), 0);
    file_close("tail.txt", f, 0);
    // Unlike the unended "two" above, a carriage return alone after the last line feed doesn't
    // count as a line.
    dir.write("cr.txt", "x\n\r");
    file_open_read(dir.file("cr.txt").c_str(), &f);
    EXPECT_EQ(file_read_line("cr.txt", f, line), 1);
    EXPECT_EQ(file_read_line("cr.txt", f, line), 0);
    file_close("cr.txt", f, 0);
    // NUL bytes belong to the line.
    dir.write("nul.txt", std::string("a\0b\n\0\n", 6));
    file_open_read(dir.file("nul.txt").c_str(), &f);
    EXPECT_EQ(file_read_line("nul.txt", f, line), 1);
    // The length is given because a string built from a plain literal would stop at the first NUL
    // byte.
    EXPECT_EQ(line, std::string("a\0b", 3));
    EXPECT_EQ(file_read_line("nul.txt", f, line), 1);
    EXPECT_EQ(line, std::string(1, '\0'));
    EXPECT_EQ(file_read_line("nul.txt", f, line), 0);
    file_close("nul.txt", f, 0);
    // A null stream reads as an end of file and doesn't end the process.
    EXPECT_EQ(file_read_line("none", nullptr, line), 0);
}

TEST(CheckedFiles, LongLineReadWhole)
{
    temp_dir dir;
    std::string text;
    // A running alphabet instead of one repeated letter makes a misplaced piece show, not just a
    // wrong length.
    for (int i = 0; i < 100'000; ++i)
        text += char('a' + i % 26);
    dir.write("long.txt", text + "\nnext\n");
    FILE *f = nullptr;
    file_open_read(dir.file("long.txt").c_str(), &f);
    std::string line;
    EXPECT_EQ(file_read_line("long.txt", f, line), 1);
    EXPECT_EQ(line, text);
    EXPECT_EQ(file_read_line("long.txt", f, line), 1);
    EXPECT_EQ(line, "next");
    // Both lines have been consumed, so the stream must go back to the start before the second
    // reader can meet the long line again.
    file_rewind("long.txt", f);
    file_read_line_fixed("long.txt", f, line);
    EXPECT_EQ(line.size(), 100'000u);
    file_close("long.txt", f, 0);
}

TEST(CheckedFiles, CharactersLineAndQuietOpen)
{
    temp_dir dir;
    dir.write("c.txt", "abc\r\ndefgh");
    FILE *f = nullptr;
    ASSERT_EQ(file_open_read_silent(dir.file("c.txt").c_str(), &f), 1);
    char buffer[4];
    // A buffer of 4 takes three characters and the closing NUL. The rest of the line waits for the
    // next call, which finds the carriage return, kept here though file_read_line drops it.
    EXPECT_EQ(file_read_chars_line(f, buffer, 4), 3);
    EXPECT_STREQ(buffer, "abc");
    char wide[16];
    EXPECT_EQ(file_read_chars_line(f, wide, 16), 1);
    EXPECT_STREQ(wide, "\r");
    // The end of the file comes before a line feed, so the result is 0 although the buffer holds
    // "defgh". A caller that stops on 0 without looking at the buffer loses the last line.
    EXPECT_EQ(file_read_chars_line(f, wide, 16), 0);
    EXPECT_STREQ(wide, "defgh");
    file_close("c.txt", f, 0);
    // A directory, a missing file and a FIFO are not opened.
    EXPECT_EQ(file_open_read_silent(dir.path().c_str(), &f), 0);
    EXPECT_EQ(file_open_read_silent(dir.file("missing").c_str(), &f), 0);
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // An ordinary blocking open for reading would wait here for a writer, and the test would hang.
    EXPECT_EQ(file_open_read_silent(fifo.c_str(), &f), 0);
    // Closing a null stream must return normally even when deletion is asked for.
    file_close("none", nullptr, 1);
}

TEST(CheckedFiles, DeleteOnClose)
{
    temp_dir dir;
    FILE *f = nullptr;
    const std::string path = dir.file("gone.txt");
    file_create_listed(path.c_str(), &f);
    file_write_line(path.c_str(), f, "text");
    file_close(path.c_str(), f, 1);
    EXPECT_FALSE(file_exists(path));
    FILE *a = nullptr;
    const std::string log = dir.file("log.txt");
    dir.write("log.txt", "one\n");
    // Opening for append keeps the line already there, so "two" lands after "one".
    file_open_append(log.c_str(), &a);
    file_write_line(log.c_str(), a, std::string("two"));
    file_close(log.c_str(), a, 0);
    EXPECT_EQ(read_file(log), "one\ntwo\n");
}

TEST(Dates, CLibraryForm)
{
    std::string date, day;
    date_string(date);
    date_short(day);
    // The form is "Mon Dec 14 01:29:06 2026": 24 characters, without the line feed that ctime
    // adds. The hour starts at index 11, which puts the first colon at 13.
    ASSERT_EQ(date.size(), 24u);
    EXPECT_EQ(date[3], ' ');
    EXPECT_EQ(date[13], ':');
    // The short form is the first 11 characters of the long one, "Mon Dec 14 ", with its trailing
    // blank.
    EXPECT_EQ(day.size(), 11u);
    EXPECT_EQ(date.substr(0, 11), day);
}
