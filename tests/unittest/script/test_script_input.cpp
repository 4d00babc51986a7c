// Script input: frames of open scripts, line numbers, marked lines, the
// include and source inputs and their misuse.
#include "catalogues.h"
#include "checked_files.h"
#include "messages.h"
#include "output.h"
#include "run_program.h"
#include "script_input.h"
#include "trace_records.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs each test in its own temporary directory, so scripts can be opened by bare names such as
// "a.ptu". gtest calls TearDown before the members are destroyed, so the process has left the
// directory by the time dir_ goes.
class ScriptInput : public testing::Test {
protected:
    void SetUp() override
    {
        init_messages_bibli();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override
    {
        // Done while the test's directory is still current, so that a relative temporary name
        // leads to the right place.
        diag_remove_temp_files();
        EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
    std::string current_file()
    {
        // The buffer must hold CURRENT_FILE_SIZE characters. The result is copied into a
        // std::string before the buffer goes out of scope.
        char name[CURRENT_FILE_SIZE];
        return get_current_file(name);
    }
    temp_dir dir_;
    std::string previous_;
};

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace

TEST_F(ScriptInput, LinesCountFromOne)
{
    dir_.write("a.ptu", "first\nsecond\n");
    ASSERT_EQ(input_push_file("a.ptu"), 1);
    EXPECT_EQ(current_file(), "a.ptu");
    EXPECT_EQ(get_current_line(), 0);
    std::string line;
    ASSERT_EQ(script_read_line(line), 1);
    EXPECT_EQ(line, "first");
    EXPECT_EQ(get_current_line(), 1);
    ASSERT_EQ(script_read_line(line), 1);
    EXPECT_EQ(get_current_line(), 2);
    EXPECT_EQ(script_read_line(line), 0);
    EXPECT_EQ(get_current_line(), 2);
    // The outermost file made the temporary names.
    EXPECT_EQ(std::string(out_temp_name(TMP_K)).substr(0, 2), "xv");
}

TEST_F(ScriptInput, SameFileRefusedUnderAnyPath)
{
    dir_.write("a.ptu", "x\n");
    ASSERT_EQ(input_push_file("a.ptu"), 1);
    // The second spelling differs as text but leads to the same file, so comparing the names as
    // given would not be enough.
    for (const char *again : {"a.ptu", "./a.ptu"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(input_push_file(again), 0) << again;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("LIGNTRAIT"), std::string::npos) << err;
        EXPECT_NE(err.find(again), std::string::npos) << err;
    }
    // A refused push must leave the open script as the current one.
    EXPECT_EQ(ut_lib().input.path, "a.ptu");
    EXPECT_EQ(current_file(), "a.ptu");
    // A hard link is the same file too.
    ASSERT_EQ(link("a.ptu", "b.ptu"), 0);
    testing::internal::CaptureStderr();
    // Here even resolved paths would differ; the two names share nothing but the file itself.
    EXPECT_EQ(input_push_file("b.ptu"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("LIGNTRAIT"), std::string::npos);
    // Closed, it may be opened again.
    input_close_current();
    EXPECT_EQ(input_push_file("./a.ptu"), 1);
}

TEST_F(ScriptInput, IncludedScriptAndBack)
{
    tdc_open("run.tdc", "cmd", "date");
    dir_.write("outer.ptu", "one\ntwo\nthree\n");
    dir_.write("inner.ptu", "in1\nin2\n");
    ASSERT_EQ(input_push_file("outer.ptu"), 1);
    std::string line;
    script_read_line(line);
    script_read_line(line);
    EXPECT_EQ(get_current_line(), 2);
    ASSERT_EQ(input_push_file("inner.ptu"), 1);
    // The included script gets number 1, which is also the 1 in the E11 record checked below;
    // after both files the counter stands at 2.
    EXPECT_EQ(ut_lib().input.frame->file_number, 1);
    EXPECT_EQ(current_file(), "inner.ptu");
    ASSERT_EQ(script_read_line(line), 1);
    EXPECT_EQ(line, "in1");
    EXPECT_EQ(get_current_line(), 1);
    script_read_line(line);
    EXPECT_EQ(script_read_line(line), 0);
    // At its end the message position is the include's line again.
    EXPECT_EQ(current_file(), "outer.ptu");
    EXPECT_EQ(get_current_line(), 2);
    // Two steps lead back: the ended script is closed, then its frame is removed. Reading resumes
    // in the outer script where it stopped, at its third line.
    input_close_current();
    input_pop_file();
    ASSERT_EQ(script_read_line(line), 1);
    EXPECT_EQ(line, "three");
    EXPECT_EQ(get_current_line(), 3);
    EXPECT_EQ(current_file(), "outer.ptu");
    ut_trace_state &t = ut_lib().trace;
    // Closing writes out the buffered record before the file is read. The pointer is cleared so
    // that later code does not use a closed stream.
    fclose(t.tdc_stream);
    t.tdc_stream = nullptr;
    const std::vector<std::string> records = lines_of(read_file(dir_.file("run.tdc")));
    ASSERT_EQ(records.size(), 10u);   // the header box and one record
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // The record holds the absolute path although the script was opened by its bare name.
    EXPECT_EQ(records[9], std::string("E11 1 ") + here + "/inner.ptu");
    EXPECT_EQ(t.file_counter, 2);
}

TEST_F(ScriptInput, MarkedLines)
{
    dir_.write("m.ptu", "skip\n\n#first\nno # here\n@second\n#\n");
    input_push_file("m.ptu");
    std::string text;
    ASSERT_EQ(script_read_marked_line(text), 1);
    EXPECT_EQ(text, "first");
    EXPECT_EQ(get_current_line(), 3);
    ASSERT_EQ(input_read_line(F_PTU, text), 1);
    EXPECT_EQ(text, "second");
    ASSERT_EQ(script_read_marked_line(text), 1);
    // A mark alone gives an empty text with result 1, so the end of the script must be told by the
    // result and not by the text.
    EXPECT_EQ(text, "");
    EXPECT_EQ(script_read_marked_line(text), 0);
}

TEST_F(ScriptInput, IncludeAndSourceInputs)
{
    dir_.write("code.h", "#include <x.h>\nint a;\n");
    EXPECT_EQ(MAJ_FIC(A_OUVRIR, F_INC, "missing.h"), 0);
    ASSERT_EQ(MAJ_FIC(A_OUVRIR, F_INC, "code.h"), 1);
    EXPECT_EQ(current_file(), "code.h");
    std::string line;
    ASSERT_EQ(input_read_line(F_INC, line), 1);
    EXPECT_EQ(line, "#include <x.h>");
    EXPECT_EQ(get_current_line(), 1);
    input_read_line(F_INC, line);
    EXPECT_EQ(input_read_line(F_INC, line), 0);
    // A reset goes back to the beginning after the end was reached, and the line count returns to
    // 0.
    EXPECT_EQ(MAJ_FIC(A_RESETER, F_INC, "code.h"), 1);
    EXPECT_EQ(get_current_line(), 0);
    ASSERT_EQ(input_read_line(F_INC, line), 1);
    EXPECT_EQ(line, "#include <x.h>");
    // Opened again while open: the first stream is closed, reading starts over.
    ASSERT_EQ(MAJ_FIC(A_OUVRIR, F_INC, "code.h"), 1);
    ASSERT_EQ(input_read_line(F_INC, line), 1);
    EXPECT_EQ(line, "#include <x.h>");
    EXPECT_EQ(MAJ_FIC(A_FERMER_SAUV, F_INC, "code.h"), 1);
    // Closing an input that is already closed succeeds too, and the file stays on disk.
    EXPECT_EQ(MAJ_FIC(A_FERMER_SAUV, F_INC, "code.h"), 1);
    EXPECT_TRUE(file_exists(dir_.file("code.h")));

    dir_.write("src.c", "s\n");
    ASSERT_EQ(MAJ_FIC(A_OUVRIR, F_SOURCE, "src.c"), 1);
    ASSERT_EQ(input_read_line(F_SOURCE, line), 1);
    EXPECT_EQ(line, "s");
    EXPECT_EQ(MAJ_FIC(A_FERMER_SAUV, F_SOURCE, "src.c"), 1);
}

namespace {

// Uses a separate process because the cases below end the program, and its exit status and error
// output can be seen only from outside.
program_result drive(const temp_dir &dir, const std::vector<std::string> &args)
{
    program_run run;
    run.program = UT_DRIVER;
    run.args = args;
    run.cwd = dir.path();
    return run_program(run);
}

} // namespace

TEST(ScriptInputEnds, OnlyRegularFilesAreScripts)
{
    temp_dir dir;
    dir.write("good.ptu", "a\nb\n");
    program_result r = drive(dir, {"script", "good.ptu"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2 lines\n");
    mkdir(dir.file("adir").c_str(), 0700);
    // A normal open of a pipe for reading waits until someone writes. Nobody does here, so the
    // refusal has to come without such a wait.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    for (const char *bad : {"adir", "pipe", "missing.ptu"}) {
        r = drive(dir, {"script", bad});
        EXPECT_EQ(r.status, 7) << bad;
        EXPECT_NE(r.err.find("IMPOUVFIC"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
    }
}

TEST(ScriptInputEnds, MisuseIsAnInternalError)
{
    struct row {
        std::vector<std::string> args;
        const char *text;
    };
    const row rows[] = {
        {{"maj_fic", "1", "0"}, "MAJ_FIC / ouvert. en ecr. interdite sur inc"},
        {{"maj_fic", "1", "1"}, "MAJ_FIC / ouvert. en ecr. interdite sur source"},
        {{"maj_fic", "3", "0"}, "MAJ_FIC / fermeture + delete interdite sur inc"},
        {{"maj_fic", "3", "1"}, "MAJ_FIC / fermeture + delete interdite sur source"},
        {{"maj_fic", "0", "2"}, "MAJ_FIC / F_PTU : type enum fic inconnu, ou operation interdite"},
        {{"maj_fic", "1", "2"}, "MAJ_FIC / F_PTU : type enum fic inconnu, ou operation interdite"},
        {{"maj_fic", "2", "2"}, "MAJ_FIC / F_PTU : type enum fic inconnu, ou operation interdite"},
        {{"maj_fic", "3", "2"}, "MAJ_FIC / F_PTU : type enum fic inconnu, ou operation interdite"},
        {{"maj_fic", "4", "3"}, "MAJ_FIC / 3 : type enum fic inconnu, ou operation interdite"},
        {{"maj_fic", "5", "0"}, "MAJ_FIC / 5 : action demandee inconnue"},
        {{"read_kind", "3"}, "MAJ_FIC / 3 : type enum fic inconnu"},
    };
    temp_dir dir;
    // A new process for each row, since the error ends the program with status 9. The first number
    // is the action, the second the kind: {"4", "3"} is refused for kind 3, {"5", "0"} for action
    // 5.
    for (const row &r : rows) {
        const program_result result = drive(dir, r.args);
        EXPECT_EQ(result.status, 9) << r.text;
        EXPECT_NE(result.err.find("ERRINTFCT"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(r.text), std::string::npos) << result.err;
    }
}
