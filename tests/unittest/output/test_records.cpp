// Trace description and correspondence records; the listing banner and the
// rename list.
#include "checked_files.h"
#include "generation.h"
#include "messages.h"
#include "output.h"
#include "run_program.h"
#include "trace_records.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// std::getline gives no extra empty line after a final newline, so "a\nb\n" and "a\nb" both count
// as two lines; empty text gives none.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The trace description's lines after its header box.
std::vector<std::string> trace_lines(const std::string &path)
{
    std::vector<std::string> lines = lines_of(read_file(path));
    // An expectation, because gtest's ASSERT macros cannot stand in a function that returns a
    // value. The function goes on after a failure, so the size is checked again before nine lines
    // are erased.
    EXPECT_GE(lines.size(), 9u);
    if (lines.size() >= 9)
        lines.erase(lines.begin(), lines.begin() + 9);
    return lines;
}

// The path must be set first, since tsf_open takes none. A failing ASSERT leaves this helper only;
// the calling test runs on.
void open_trace(const temp_dir &dir, const char *script = "t.ptu")
{
    ut_set_trace_path(dir.file("t_dyn.tsf").c_str());
    unsetenv("ORLIM_SUPPRESS_LINE_IN_HEADER");
    ASSERT_EQ(tsf_open("cmd", "date", script), 1);
}

} // namespace

TEST(TraceDescription, OpenServiceTestAndClose)
{
    temp_dir dir;
    ut_set_source_file_text("src/t.c");
    ut_set_trace_report("t.rio", "t.xrd");
    open_trace(dir);
    tsf_item_service("S", 1, 3);
    tsf_item_test("T1", 2, 4);
    // The expected MS numbers fit 10 + 4 * the first argument: 14 for the service (1), 18 for the
    // test (2), 30 for this link (5). The IN numbers of service and test are one higher. The
    // second argument comes out as the LK line.
    tsf_item_link("L", 5, 6);
    tsf_write_text("free text");
    tsf_close(0);
    const std::vector<std::string> lines = lines_of(read_file(dir.file("t_dyn.tsf")));
    // 36 lines: 9 of header box, 5 of opening section, 4 each for the service and the test, 2 for
    // the link, 1 of free text and 11 from the close. The indexing below relies on them.
    ASSERT_EQ(lines.size(), 9u + 5 + 8 + 2 + 1 + 7 + 2 + 2);
    EXPECT_EQ(lines[0], "US " + std::string(72, '*'));
    EXPECT_EQ(lines[1].substr(0, 12), "US * TOOL : ");
    const std::vector<std::string> expected = {
        "DB \"Fennow-Tracer\"", "SO \"t.ptu\" 000 \"txt\"", "IN \"File\" 9 \"src/t.c\"", "TX 4 \"Parameters OK\"",
        "TX 5 \"Test Parameters Failed\"",
        "SI 9", "IN \"XVUS\" 15 \"S\"", "LK 3", "MS 14 \"S\"",
        "SI 15", "IN \"XVUT\" 19 \"Test T1\"", "LK 4", "MS 18 \"T1\"",
        "LK 6", "MS 30 \"L\"", "free text",
        "ID 1 0", "ED", "DB \"Fennow-Tracer\"", "SO \"t.rio\" 000 \"xrd\"", "IN \"File\" 9 \"t.xrd\"", "LK 1",
        "TX 6 \"Errors detected\"", "LK \"Test4\"", "TX 20 \"Test result\"", "ID 2 0", "ED"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.end()), expected);
    EXPECT_EQ(ut_lib().trace.tsf_open, 0);
    EXPECT_EQ(ut_lib().trace.item_counter, 30);
}

TEST(TraceDescription, StubGroups)
{
    temp_dir dir;
    open_trace(dir);
    tsf_item_stub("st", 0, 7);
    tsf_item_stub("s2", 0, 0);
    tsf_item_stub("s3", 0, 8);
    tsf_close(1);
    EXPECT_FALSE(file_exists(dir.file("t_dyn.tsf")));

    temp_dir again;
    // A fresh state drops the numbers and the stub mark left by the first half, so the stubs count
    // from 11 again.
    ut_lib().trace = ut_trace_state{};
    open_trace(again);
    tsf_item_stub("st", 0, 7);
    tsf_item_stub("s2", 0, 0);
    tsf_item_stub("s3", 0, 8);
    tsf_close(0);
    std::vector<std::string> lines = trace_lines(again.file("t_dyn.tsf"));
    lines.erase(lines.begin(), lines.begin() + 5);
    // Past the five opening lines, "st" takes 6 lines with its group, "s2" joins the same group
    // with 4, and "s3" takes 6. resize cuts off the closing lines; a shorter file would be filled
    // with empty strings and fail the comparison.
    lines.resize(6 + 4 + 6);
    EXPECT_EQ(lines, (std::vector<std::string>{"SI 9", "IN \"XVUB\" 3 \"Stubs\"", "LK 7", "SI 3",
                                               "IN \"XVUB\" 11 \"st\"", "SI 11",
                                               "LK 0", "SI 3", "IN \"XVUB\" 12 \"s2\"", "SI 12",
                                               // link 0: the next stub writes the group again
                                               "SI 9", "IN \"XVUB\" 3 \"Stubs\"", "LK 8", "SI 3",
                                               "IN \"XVUB\" 13 \"s3\"", "SI 13"}));
}

// Backslashes and double quotes get a backslash in front: a"b.c is written a\"b.c. Of the lines
// after the header box, 0 to 4 are the opening section, 5 to 8 the service, 9 to 12 the test, 13
// to 17 the stub group and its stub.
TEST(TraceDescription, QuotedNames)
{
    temp_dir dir;
    ut_set_source_file_text("a\"b.c");
    open_trace(dir, "dir\\x \"y\".ptu");
    tsf_item_service("A \"B\"", 0, 1);
    tsf_item_test("A \"B\"", 1, 2);
    tsf_item_stub("s\\t", 0, 3);
    tsf_close(0);
    const std::vector<std::string> lines = trace_lines(dir.file("t_dyn.tsf"));
    EXPECT_EQ(lines[1], "SO \"dir\\\\x \\\"y\\\".ptu\" 000 \"txt\"");
    EXPECT_EQ(lines[2], "IN \"File\" 9 \"a\\\"b.c\"");
    EXPECT_EQ(lines[6], "IN \"XVUS\" 11 \"A \\\"B\\\"\"");
    EXPECT_EQ(lines[8], "MS 10 \"A \\\"B\\\"\"");
    EXPECT_EQ(lines[10], "IN \"XVUT\" 15 \"Test A \\\"B\\\"\"");
    EXPECT_EQ(lines[12], "MS 14 \"A \\\"B\\\"\"");
    EXPECT_EQ(lines[17], "IN \"XVUB\" 11 \"s\\\\t\"");
}

TEST(TraceDescription, NothingWhileClosed)
{
    tsf_item_service("S", 1, 3);
    tsf_item_test("T", 1, 3);
    tsf_item_stub("st", 0, 5);
    tsf_close(0);
    // The stub's link is remembered even with no trace open, while the test call adds nothing to
    // the list.
    EXPECT_EQ(ut_lib().trace.stub_mark, 5);
    EXPECT_TRUE(ut_lib().trace.tests.empty());
}

TEST(Correspondence, NumberedRecordsAndTheSixthFlag)
{
    temp_dir dir;
    const std::string path = dir.file("t.tdc");
    ASSERT_EQ(tdc_open(path.c_str(), "cmd", "date"), 1);
    tdc_write_numbered('I', "first");
    // Suppression stops the writing but not the counting: "hidden" uses up number 2, so the next
    // numbered record is V3 and the number then stands at 4. tdc_write_record uses no number.
    generation_suppress(5);
    tdc_write_numbered('V', "hidden");
    tdc_write_record("E3 hidden");
    generation_resume(5);
    tdc_write_numbered('V', "third");
    tdc_write_record("E12 4 5");
    EXPECT_EQ(tdc_record_number(), 4);
    ut_trace_state &t = ut_lib().trace;
    file_close(path.c_str(), t.tdc_stream, 0);
    t.tdc_stream = nullptr;
    const std::vector<std::string> lines = lines_of(read_file(path));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], std::string(72, '*'));
    EXPECT_EQ(lines[1].substr(0, 9), "* TOOL : ");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.end()),
              (std::vector<std::string>{"I1 first", "V3 third", "E12 4 5"}));
}

TEST(ProgramFile, OneLineWriter)
{
    temp_dir dir;
    const std::string path = dir.file("p.cc");
    ut_set_program_path(path.c_str());
    ut_trace_state &t = ut_lib().trace;
    file_create_listed(path.c_str(), &t.program_stream);
    program_write_line("int main() {}");
    file_close(path.c_str(), t.program_stream, 0);
    t.program_stream = nullptr;
    EXPECT_EQ(read_file(path), "int main() {}\n");
}

namespace {

// The banner as the listing receives it.
std::vector<std::string> banner(const temp_dir &dir, const std::string &command)
{
    const std::string listing = dir.file("banner.lis");
    open_listing(listing.c_str(), 0);
    write_command_banner("t.ptu", command.c_str(), "Mon Dec 14 01:29:06 2026");
    close_listing();
    return lines_of(read_file(listing));
}

// Pads to 77 columns and adds the star, 78 in all. Text over 77 characters must not come here: the
// unsigned subtraction would wrap and std::string would throw.
std::string closed(const std::string &text)
{
    return text + std::string(77 - text.size(), ' ') + "*";
}

} // namespace

TEST(Banner, Lines)
{
    temp_dir dir;
    // 7 + 56 = 63 characters, which still fit on one line: after the 13 of "* COMMANDE : " they
    // end at column 76, one blank before the star.
    const std::string c63 = "velkan " + std::string(56, 'o');
    const std::vector<std::string> lines = banner(dir, c63);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], std::string(78, '*'));
    EXPECT_EQ(lines[1], closed("Deprecated C++ Test Script Compiler 8.3.1.0.277.021"));
    EXPECT_EQ(lines[2], "*" + std::string(76, ' ') + "*");
    EXPECT_EQ(lines[3], closed("* COMMANDE : " + c63));
    EXPECT_EQ(lines[4], closed("* FICHIER : t.ptu"));
    EXPECT_EQ(lines[5], closed("* DATE : Mon Dec 14 01:29:06 2026"));
    EXPECT_EQ(lines[6], lines[2]);
    EXPECT_EQ(lines[7], lines[0]);
}

TEST(Banner, LongCommandsCut)
{
    temp_dir dir;
    // 64 characters: cut before the last '-' within 63.
    const std::string c64 = "velkan " + std::string(50, 'o') + " -LOG=x";
    ASSERT_EQ(c64.size(), 64u);
    std::vector<std::string> lines = banner(dir, c64);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[3], closed("* COMMANDE : velkan " + std::string(50, 'o')));
    EXPECT_EQ(lines[4], closed("*            -LOG=x"));
    // Several continuation lines.
    const std::string many = "velkan " + std::string(60, 'a') + " " + std::string(60, 'b') + " " + std::string(20, 'c');
    // With no '-' in the command the cuts fall on blanks. "velkan" and the 60 letters would need
    // 67 characters, over 63, so the name stands alone. Four command lines instead of one make 11.
    lines = banner(dir, many);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[3], closed("* COMMANDE : velkan"));
    EXPECT_EQ(lines[4], closed("*            " + std::string(60, 'a')));
    EXPECT_EQ(lines[5], closed("*            " + std::string(60, 'b')));
    EXPECT_EQ(lines[6], closed("*            " + std::string(20, 'c')));
    // A command that cannot be cut goes whole on the first line, closed
    // with " *" and split by the listing echo at 80 characters.
    const std::string solid(90, 'z');
    lines = banner(dir, solid);
    ASSERT_EQ(lines.size(), 9u);
    // 13 characters of label, 90 of command and 2 of " *" make 105. The first 80 take 67 letters,
    // leaving 23 and the star.
    EXPECT_EQ(lines[3], "* COMMANDE : " + std::string(67, 'z'));
    EXPECT_EQ(lines[4], std::string(23, 'z') + " *");
}

TEST(RenameList, OneOptionOverLines)
{
    temp_dir dir;
    const std::string path = dir.file("rename.opt");
    ut_set_rename_path(path.c_str());
    rename_list_append("a");
    rename_list_append("b");
    rename_list_close();
    EXPECT_EQ(read_file(path), "-RENAME=a,\\\nb\n");
}

TEST(RenameList, NoPathNoFile)
{
    temp_dir dir;
    ut_set_rename_path("");
    rename_list_append("a");
    rename_list_close();
    ut_lib().output = ut_output_state{};
    // The directory does not exist, so the file cannot be created. The second append and the close
    // must then get through without a stream.
    ut_set_rename_path(dir.file("no/such/dir/r.opt").c_str());
    testing::internal::CaptureStderr();
    rename_list_append("a");
    rename_list_append("b");
    rename_list_close();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("IMPOUVFIC"), std::string::npos) << err;
    EXPECT_FALSE(file_exists(dir.file("no/such/dir/r.opt")));
}
