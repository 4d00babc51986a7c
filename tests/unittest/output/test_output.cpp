// The output-file manager: targets, folding, temporary section files and
// their merges, separate and with modes, side files; the paths that end the
// run, through ut_driver.
#include "checked_files.h"
#include "generation.h"
#include "messages.h"
#include "output.h"
#include "run_program.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Entries of a directory whose names start with "xv".
std::vector<std::string> xv_entries(const std::string &directory)
{
    std::vector<std::string> out;
    if (DIR *d = opendir(directory.c_str())) {
        while (dirent *e = readdir(d))
            if (strncmp(e->d_name, "xv", 2) == 0)
                out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

// Each test works in a directory of its own, with section 0 a file there
// and section 1 opened with its header box.
class Output : public testing::Test {
protected:
    void SetUp() override
    {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        file_create_listed("near.cc", &near_);
        out_section0_attach("near.cc", near_);
    }
    void TearDown() override
    {
        diag_remove_temp_files();
        if (near_)
            fclose(near_);
        EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
    // The lines of section 0 so far (the stream stays open).
    std::vector<std::string> near_lines()
    {
        fflush(near_);
        return lines_of(read_file(dir_.file("near.cc")));
    }
    std::string near_text()
    {
        fflush(near_);
        return read_file(dir_.file("near.cc"));
    }
    temp_dir dir_;
    std::string previous_;
    FILE *near_ = nullptr;
};

} // namespace

TEST_F(Output, TestAndElementFilesMergeInOrder)
{
    out_write_line("before");
    out_open_sections(0);
    EXPECT_EQ(lines_of(read_file(out_temp_name(TMP_A))).size(), 0u);   // still buffered
    out_write_line("test line");
    out_write_kind0_second("second file");
    out_open_sections(1);
    out_write_line("element line");
    out_write_block_folded("block line", 6);
    out_merge_sections(1);
    out_write_line("test again");
    EXPECT_EQ(near_lines(), (std::vector<std::string>{"before"}));
    out_merge_sections(0);
    EXPECT_EQ(near_lines(), (std::vector<std::string>{"before", "", "test line", "", "element line", "block line",
                                                      "test again", "second file"}));
    for (int32_t f : {TMP_A, TMP_B, TMP_C, TMP_D}) {
        EXPECT_EQ(out_temp_stream(f), nullptr);
        EXPECT_FALSE(file_exists(out_temp_name(f))) << out_temp_name(f);
    }
    // A kind not opened merges nothing.
    out_merge_sections(0);
    out_merge_sections(1);
    out_merge_sections(2);
    EXPECT_EQ(near_lines().size(), 8u);
}

TEST_F(Output, EmptyFirstLineOfATest)
{
    out_open_sections(0);
    out_merge_sections(0);
    EXPECT_EQ(near_text(), "\n");
    EXPECT_EQ(out_open_sections(2), 0);
    EXPECT_EQ(out_open_sections(5), 0);
    EXPECT_EQ(out_open_sections(7), 0);
    EXPECT_EQ(out_open_sections(3), 1);
}

TEST_F(Output, PrivateDirectoryAndFiles)
{
    out_open_sections(0);
    const std::string a = out_temp_name(TMP_A);
    ASSERT_EQ(a.size(), std::string("xvXXXXXX/a.tmp").size());
    EXPECT_EQ(a.substr(0, 2), "xv");
    const std::string directory = a.substr(0, 8);
    struct stat status;
    ASSERT_EQ(stat(directory.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    for (int32_t f = 0; f < TMP_COUNT; ++f)
        EXPECT_EQ(std::string(out_temp_name(f)), directory + "/" + char('a' + f) + ".tmp");
    // Past its bound the file is on disk, for its owner only.
    out_write_line(std::string(OUT_TEMP_HELD_LIMIT, 'x'));
    ASSERT_EQ(stat(a.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Opened again before its merge, a kind starts empty, with no file left
    // on disk from before.
    out_write_line("discarded");
    out_open_sections(0);
    EXPECT_FALSE(file_exists(a));
    out_write_line("kept");
    out_merge_sections(0);
    EXPECT_EQ(near_lines(), (std::vector<std::string>{"", "kept"}));
    diag_remove_temp_files();
    EXPECT_TRUE(xv_entries(".").empty());
}

TEST_F(Output, NothingWrittenWhileSuppressed)
{
    generation_suppress(3);
    out_write_line("no");
    out_write_line_folded("no");
    out_write_text_folded("no", 6);
    out_write_section0("no");
    generation_resume(3);
    generation_suppress(5);
    out_write_line("yes");
    out_write_block_folded("no", 6);
    out_write_section1_folded("no", 6);
    generation_resume(5);
    EXPECT_EQ(near_lines(), (std::vector<std::string>{"yes"}));
}

TEST_F(Output, FoldingAtEightyColumns)
{
    const std::string t80 = std::string(70, 'a') + " " + std::string(9, 'b');
    const std::string t81 = std::string(70, 'a') + " " + std::string(10, 'b');
    out_write_line_folded(t80.c_str());
    out_write_line_folded(t81.c_str());
    // The cut comes before the last separator within 80 columns, which
    // starts the next line; none inside a quoted string.
    const std::string quoted = "f(\"" + std::string(90, 'q') + " x\")";
    out_write_line_folded(quoted.c_str());
    const std::string calls = std::string(75, 'c') + "(1,2);" + std::string(20, 'd');
    out_write_line_folded(calls.c_str());
    EXPECT_EQ(near_lines(), (std::vector<std::string>{t80, std::string(70, 'a'), " " + std::string(10, 'b'), "f",
                                                      "(\"" + std::string(90, 'q') + " x\"", ")",
                                                      std::string(75, 'c') + "(1,2", ");" + std::string(20, 'd')}));
}

TEST_F(Output, AdaCommentContinues)
{
    const std::string text = "X := 1; -- " + std::string(60, 'w') + " " + std::string(30, 'v') + " " +
                             std::string(70, 'u') + " " + std::string(20, 't');
    out_write_text_folded(text.c_str(), 0);
    const std::vector<std::string> lines = near_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "X := 1; -- " + std::string(60, 'w'));
    EXPECT_EQ(lines[1], "-- " + std::string(30, 'v'));
    EXPECT_EQ(lines[2], "-- " + std::string(70, 'u'));
    EXPECT_EQ(lines[3], "-- " + std::string(20, 't'));
    // In C no "--" is added.
    out_write_text_folded(text.c_str(), 3);
    const std::vector<std::string> c = near_lines();
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[5], " " + std::string(30, 'v'));
}

TEST_F(Output, FoldingByWriterAndLanguage)
{
    tables_file_open("tables.c", 3, 0, "cmd", "date");
    const std::string t = std::string(50, 'x') + " " + std::string(50, 'y');
    out_write_folded(t.c_str(), 3);   // C: not folded
    out_write_folded(t.c_str(), 1);   // Pascal: folded
    tables_file_close(0, 0);
    const std::vector<std::string> lines = lines_of(read_file(dir_.file("tables.c")));
    ASSERT_EQ(lines.size(), 9u + 3u);
    EXPECT_EQ(lines[0].substr(0, 4), "/***");
    EXPECT_EQ(lines[9], t);
    EXPECT_EQ(lines[10], std::string(50, 'x'));
    EXPECT_EQ(lines[11], " " + std::string(50, 'y'));
    // The current-section writer writes only while a test collects lines,
    // and not folded for assembler.
    out_write_folded_current(t.c_str(), 6);
    out_open_sections(0);
    out_write_folded_current(t.c_str(), 4);
    out_write_folded_current(t.c_str(), 6);
    EXPECT_EQ(near_lines(), (std::vector<std::string>{t, std::string(50, 'x'), " " + std::string(50, 'y')}));
}

TEST_F(Output, AlternateRedirection)
{
    out_open_sections(6);
    out_alternate_on();
    EXPECT_EQ(out_alternate_active(), 1);
    out_write_line("alternate");
    out_write_text_folded("alternate text", 6);
    // The merge of kind 6 turns the redirection off first.
    out_merge_sections(6);
    EXPECT_EQ(out_alternate_active(), 0);
    EXPECT_EQ(near_lines(), (std::vector<std::string>{"alternate", "alternate text"}));
    EXPECT_FALSE(file_exists(out_temp_name(TMP_H)));
}

TEST_F(Output, EndOfProgramKinds)
{
    out_open_sections(3);
    out_open_sections(4);
    out_write_kind4("four");
    out_write_kind3("three");
    out_merge_sections(3);
    out_merge_sections(4);
    EXPECT_EQ(near_lines(), (std::vector<std::string>{"three", "four"}));
}

TEST_F(Output, SeparateAndWithModes)
{
    out_section1_open("far.cc", 6, 0, "cmd", "date");
    out_write_section1("far before");
    EXPECT_EQ(out_separate_open(), 1);
    EXPECT_EQ(out_separate_open(), 1);
    out_write_line("separate section 0");
    out_write_separate_folded("separate file", 6);
    EXPECT_EQ(out_with_open(), 1);
    EXPECT_EQ(out_with_open(), 1);
    out_write_section1("far in with");
    out_write_with_folded("with text");
    out_separate_close();
    out_section1_close(0);
    std::vector<std::string> far = lines_of(read_file(dir_.file("far.cc")));
    ASSERT_GE(far.size(), 9u);
    far.erase(far.begin(), far.begin() + 9);   // the header box
    EXPECT_EQ(far, (std::vector<std::string>{"far before", "-- debut separate3", "", "-- debut with0", "",
                                             "with text", "-- debut with1", "", "far in with",
                                             "-- debut separate1", "", "separate file", "-- debut separate2", "",
                                             "separate section 0"}));
    for (int32_t f : {TMP_I, TMP_J, TMP_K})
        EXPECT_FALSE(file_exists(out_temp_name(f)));
    EXPECT_EQ(ut_lib().output.separate_mode, 0);
    EXPECT_EQ(out_separate_cancel(), 0);
}

TEST_F(Output, SideFiles)
{
    annex_file_write("not open");
    annex_file_open("annex.ads", 0, 0, "cmd", "date");
    annex_file_write("annex line");
    annex_file_close(0);
    const std::vector<std::string> annex = lines_of(read_file(dir_.file("annex.ads")));
    ASSERT_EQ(annex.size(), 10u);
    EXPECT_EQ(annex[0], "--" + std::string(72, '*'));
    EXPECT_EQ(annex[9], "annex line");

    EXPECT_EQ(constants_file_open("const.h", 6, 0, "cmd", "date"), 1);
    constants_file_write("disabled");
    constants_file_write_both("disabled");
    EXPECT_FALSE(file_exists(dir_.file("const.h")));
    constants_file_open("const.h", 6, 1, "cmd", "date");
    generation_suppress(1);
    constants_file_write("constant");
    constants_file_write_both("both");
    generation_resume(1);
    constants_file_close(0, 0);
    const std::vector<std::string> constants = lines_of(read_file(dir_.file("const.h")));
    ASSERT_EQ(constants.size(), 11u);
    EXPECT_EQ(constants[0], "//" + std::string(72, '*'));
    EXPECT_EQ(constants[9], "constant");
    EXPECT_EQ(constants[10], "both");
    EXPECT_EQ(near_lines(), (std::vector<std::string>{"both"}));

    tables_file_open("gone.c", 3, 0, "cmd", "date");
    tables_file_close(0, 1);
    EXPECT_FALSE(file_exists(dir_.file("gone.c")));

    dir_.write("again.txt", "one\r\ntwo\n");
    reread_file_open("again.txt");
    std::string line;
    std::vector<std::string> read;
    while (reread_file_line(line))
        read.push_back(line);
    reread_file_close();
    EXPECT_EQ(read, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(file_exists(dir_.file("again.txt")));
}

TEST_F(Output, CommentMarksByLanguage)
{
    const char *const expected[8][2] = {{"--", ""}, {"(*", "*)"}, {"/*", "*/"}, {"/*", "*/"},
                                        {";", ""},  {"", ""},     {"//", ""},   {"(*", "*)"}};
    for (int32_t language = 0; language < 8; ++language) {
        const char *open, *close;
        comment_marks(language, &open, &close);
        EXPECT_STREQ(open, expected[language][0]) << language;
        EXPECT_STREQ(close, expected[language][1]) << language;
    }
    const char *open, *close;
    comment_marks(8, &open, &close);
    EXPECT_STREQ(open, "");
    EXPECT_STREQ(close, "");
}

// Line ends in a temporary file as the copy back reads them: line feeds and
// carriage returns that end a line become one line feed, a carriage return
// inside a line and a NUL byte stay, a last piece without a line feed gets
// one unless only line ends are left of it. The same whether the file is
// still held in memory or on disk past its bound.
TEST_F(Output, LineEndsOfTheMergedFiles)
{
    // Bytes put into the file on disk by another hand.
    const struct {
        std::string raw, expected;
    } cases[] = {
        {"a\r\n\r\nb\rc\n", "a\n\nb\rc\n"},
        {std::string("d\0e\n", 4), std::string("d\0e\n", 4)},
        {"f\r", "f\n"},
        {"g", "g\n"},
        {"h\n\r", "h\n"},
        {"i\n\n\r\n", "i\n\n\n"},
        {"", ""},
    };
    const std::string filler(OUT_TEMP_HELD_LIMIT, 'p');
    for (const auto &c : cases) {
        const std::string before = near_text();
        out_open_sections(0);
        out_open_sections(1);
        out_write_line(filler);
        FILE *stream = out_temp_stream(TMP_C);
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(fwrite(c.raw.data(), 1, c.raw.size(), stream), c.raw.size());
        out_merge_sections(1);
        out_merge_sections(0);
        EXPECT_TRUE(near_text().substr(before.size()) == "\n\n" + filler + "\n" + c.expected) << c.raw;
    }
    // Texts written as lines, each ended by a line feed, in memory and past
    // the bound.
    const struct {
        std::string written, expected;
    } lines[] = {
        {"a\r\n\r\nb\rc", "a\n\nb\rc\n"},
        {std::string("d\0e", 3), std::string("d\0e\n", 4)},
        {"f\r", "f\n"},
        {"i\n\n\r", "i\n\n\n"},
        {"\r", "\n"},
        {"", "\n"},
        {"plain", "plain\n"},
    };
    for (const auto &l : lines) {
        for (const bool on_disk : {false, true}) {
            const std::string before = near_text();
            out_open_sections(0);
            out_open_sections(1);
            if (on_disk)
                out_write_line(filler);
            out_write_line(l.written);
            EXPECT_EQ(out_temp_stream(TMP_C) != nullptr, on_disk);
            out_merge_sections(1);
            out_merge_sections(0);
            const std::string head = on_disk ? "\n\n" + filler + "\n" : "\n\n";
            EXPECT_TRUE(near_text().substr(before.size()) == head + l.expected) << l.written << " " << on_disk;
        }
    }
}

// A temporary file is held in memory up to its bound and created on disk by
// the write that passes it, which takes the later lines; the copy back is
// the same, and no file is left after it. Also when the copy back is what
// takes the file it goes into past its bound.
TEST_F(Output, TemporaryFileOnDiskPastItsBound)
{
    out_open_sections(0);
    out_open_sections(1);
    const std::string a = out_temp_name(TMP_A), c = out_temp_name(TMP_C);
    // c.tmp holds its empty first line: one byte.
    const std::string to_bound(OUT_TEMP_HELD_LIMIT - 2, 'x');
    out_write_line(to_bound);
    EXPECT_FALSE(file_exists(c));
    EXPECT_EQ(out_temp_stream(TMP_C), nullptr);
    out_write_line("");
    ASSERT_NE(out_temp_stream(TMP_C), nullptr);
    fflush(out_temp_stream(TMP_C));
    EXPECT_TRUE(read_file(c) == "\n" + to_bound + "\n\n");
    out_write_line("after");
    out_write_kind0_second("second");
    EXPECT_FALSE(file_exists(a));
    out_merge_sections(1);
    EXPECT_FALSE(file_exists(c));
    EXPECT_TRUE(file_exists(a));
    EXPECT_FALSE(file_exists(out_temp_name(TMP_B)));
    out_merge_sections(0);
    EXPECT_TRUE(near_text() == "\n\n" + to_bound + "\n\nafter\nsecond\n");
    EXPECT_FALSE(file_exists(a));
    // The ends of the program and the alternate redirection, in memory and on
    // disk alike.
    out_open_sections(3);
    out_open_sections(4);
    out_open_sections(6);
    out_write_kind3(to_bound.c_str());
    out_write_kind3("three");
    out_write_kind4("four");
    out_alternate_on();
    out_write_line(to_bound + "yy");
    out_write_text_folded("alternate", 6);
    EXPECT_NE(out_temp_stream(TMP_E), nullptr);
    EXPECT_EQ(out_temp_stream(TMP_F), nullptr);
    EXPECT_NE(out_temp_stream(TMP_H), nullptr);
    const std::string before = near_text();
    out_merge_sections(6);
    out_merge_sections(3);
    out_merge_sections(4);
    EXPECT_TRUE(near_text().substr(before.size()) ==
                to_bound + "yy\nalternate\n" + to_bound + "\nthree\nfour\n");
    for (int32_t f = 0; f < TMP_COUNT; ++f)
        EXPECT_FALSE(file_exists(out_temp_name(f))) << out_temp_name(f);
}

TEST_F(Output, ForeignTextMergedByteForByte)
{
    // Text nobody here wrote, and one very long line, through a.tmp and
    // c.tmp and back.
    std::string sent;
    for (const char *header : {"/usr/include/stdio.h", "/usr/include/stdlib.h", "/usr/include/string.h"})
        sent += read_file(header);
    std::string long_line;
    for (int i = 0; i < 100'000; ++i)
        long_line += char('!' + i % 90);
    sent += long_line + "\n";
    const std::vector<std::string> lines = lines_of(sent);
    ASSERT_GT(lines.size(), 1000u);
    const size_t half = lines.size() / 2;
    out_open_sections(0);
    for (size_t i = 0; i < half; ++i)
        out_write_line(lines[i]);
    out_open_sections(1);
    for (size_t i = half; i < lines.size(); ++i)
        out_write_line(lines[i]);
    out_merge_sections(1);
    out_merge_sections(0);
    std::string expected = "\n";
    for (size_t i = 0; i < half; ++i)
        expected += lines[i] + "\n";
    expected += "\n";
    for (size_t i = half; i < lines.size(); ++i)
        expected += lines[i] + "\n";
    EXPECT_TRUE(near_text() == expected);
    EXPECT_NE(near_text().find(long_line + "\n"), std::string::npos);
}

namespace {

program_result drive(const temp_dir &dir, const std::vector<std::string> &args)
{
    program_run run;
    run.program = UT_DRIVER;
    run.args = args;
    run.cwd = dir.path();
    return run_program(run);
}

} // namespace

TEST(OutputEnds, NoTemporaryEntryLeft)
{
    struct row {
        const char *what;
        int status;
        const char *code;
    };
    for (const row &r : {row{"normal", 0, nullptr}, row{"fatal", 7, "IMPOUVFIC"}, row{"internal", 9, "ERRINTFCT"}}) {
        temp_dir dir;
        const program_result result = drive(dir, {r.what});
        EXPECT_EQ(result.status, r.status) << r.what << result.err;
        if (r.code) {
            EXPECT_NE(result.err.find(r.code), std::string::npos) << result.err;
        }
        EXPECT_TRUE(xv_entries(dir.path()).empty()) << r.what;
        // The program a fatal end cut short is deleted; a normal end keeps it.
        EXPECT_EQ(file_exists(dir.file("prog.cc")), r.status == 0) << r.what;
    }
}

TEST(OutputEnds, FullDiskIsFatal)
{
    temp_dir dir;
    const program_result result = drive(dir, {"devfull"});
    EXPECT_EQ(result.status, 7) << result.err;
    EXPECT_TRUE(result.err.find("IMPECRFIC") != std::string::npos || result.err.find("IMPFERFIC") != std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("/dev/full"), std::string::npos);
    EXPECT_TRUE(xv_entries(dir.path()).empty());
    // The fatal end deletes the files the run created, never a device.
    struct stat device;
    EXPECT_TRUE(stat("/dev/full", &device) == 0 && S_ISCHR(device.st_mode));
}

TEST(OutputEnds, ReadErrorIsNotAnEnd)
{
    temp_dir dir;
    const program_result result = drive(dir, {"read_error"});
    EXPECT_EQ(result.status, 7);
    EXPECT_NE(result.err.find("IMPLECFIC"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Cannot read the file written.txt"), std::string::npos) << result.err;
}

TEST(OutputEnds, RibbonLimit)
{
    temp_dir dir;
    program_result result = drive(dir, {"ribbon_limit"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "2147483647 ab\n");
    result = drive(dir, {"ribbon_overflow"});
    EXPECT_EQ(result.status, 9);
    EXPECT_NE(result.err.find("DEBORUBAN"), std::string::npos) << result.err;
}
