// The parts of the LIST statement that a script cannot reach on its own: an
// operand of blanks only (the dispatcher passes no empty operand), the items
// of a value, and the D record of the environments.
#include "catalogues.h"
#include "checked_files.h"
#include "list_statement.h"
#include "messages.h"
#include "options.h"
#include "run_program.h"
#include "statements.h"
#include "trace_records.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The library state is global to the process, so it is reset before each test and again after it.
class ListStatement : public testing::Test {
protected:
    void SetUp() override
    {
        init_messages_bibli();
        // The tests compare message wording, such as "INIT expected", so the language has to be
        // fixed first.
        language_index = 2;
        ut_lib().statements = ut_statement_state{};
        ut_lib().block = ut_block_state{};
        // Puts the library inside an element of a program already begun, without running the
        // statements that lead there.
        ut_lib().block.program_begun = 1;
        ut_lib().block.in_element = 1;
    }
    void TearDown() override
    {
        ut_lib().statements = ut_statement_state{};
        ut_lib().block = ut_block_state{};
    }
    // Takes a plain function pointer, so a lambda passed here can capture nothing; callers share
    // data with it through static locals.
    static std::string messages_of(void (*action)())
    {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

} // namespace

TEST_F(ListStatement, BlankOperandExpectsINIT)
{
    for (const char *operand : {"", " ", "\t\r\n"}) {
        static const char *current;
        current = operand;
        // The error count runs on across cases, so each one is measured against its own start.
        const int32_t before = msg_error_count();
        const std::string m = messages_of([] { gene_liste(current, 6, 0, ""); });
        EXPECT_TRUE(has(m, "SYNTAXERO")) << m;
        EXPECT_TRUE(has(m, "INIT expected")) << m;
        EXPECT_EQ(msg_error_count(), before + 1);
        // The refused statement must not mark the element as having content.
        EXPECT_EQ(ut_lib().statements.element_not_empty, 0);
    }
}

TEST_F(ListStatement, ItemsAreCutAtTopLevelCommas)
{
    // Items lose their outer blanks but keep inner ones. In "f(1, 2" the comma is inside the open
    // bracket, so one item comes back with a message; in "1), 2" the stray bracket is reported and
    // the comma still cuts.
    struct row {
        const char *value;
        std::vector<std::string> items;
        const char *message;   // "" for none
    } rows[] = {
        {"", {}, ""},
        {" \t", {}, ""},
        {"1", {"1"}, ""},
        {" 1 ,\t2 ", {"1", "2"}, ""},
        {"1,,2", {"1", "", "2"}, ""},
        {"\"a,b\", 'c'", {"\"a,b\"", "'c'"}, ""},
        {"'\\'', \"\\\",\"", {"'\\''", "\"\\\",\""}, ""},
        {"'\"', 2", {"'\"'", "2"}, ""},
        {"f(1, 2), a[1, 2], {1, 2}", {"f(1, 2)", "a[1, 2]", "{1, 2}"}, ""},
        {"f(1, 2", {"f(1, 2"}, "},],) expected"},
        {"1), 2", {"1)", "2"}, "{,[,( expected"},
        {"\"open, 2", {"\"open, 2"}, "\" expected"},
        {"'open, 2", {"'open, 2"}, "' expected"},
    };
    for (const row &c : rows) {
        static const char *current;
        // Carries the result out of the lambda, which messages_of runs without a return value.
        static std::vector<std::string> items;
        current = c.value;
        const std::string m = messages_of([] { items = liste_items(current); });
        EXPECT_EQ(items, c.items) << c.value;
        if (*c.message)
            EXPECT_TRUE(has(m, c.message)) << c.value << m;
        else
            EXPECT_FALSE(has(m, "SYNTAXERO")) << c.value << m;
    }
}

TEST_F(ListStatement, FirstCharacterSkipsEveryBlank)
{
    EXPECT_EQ(liste_first_char(" \t\r\n=="), '=');
    EXPECT_EQ(liste_first_char("x"), 'x');
    // Blanks alone give 0 as well as the message; the inner check runs while stderr is captured.
    const std::string m = messages_of([] { EXPECT_EQ(liste_first_char(" \t\r\n"), 0); });
    EXPECT_TRUE(has(m, "expression expected")) << m;
}

TEST_F(ListStatement, DRecordNamesTheTestRecord)
{
    temp_dir dir;
    const std::string path = dir.file("t.tdc");
    ASSERT_EQ(tdc_open(path.c_str(), "cmd", "date"), 1);
    ut_trace_state &t = ut_lib().trace;
    // The record takes the current number, 12, and moves the counter to 13; the 7 set next follows
    // it, giving "D12 7 E.v".
    t.record_counter = 12;
    ut_lib().statements.test_record_number = 7;
    tdc_write_d_record("E.v");
    EXPECT_EQ(tdc_record_number(), 13);
    // Closed before reading so that buffered output reaches the file; the pointer is then cleared
    // so that no closed stream stays in the global state.
    file_close(path.c_str(), t.tdc_stream, 0);
    t.tdc_stream = nullptr;
    std::istringstream in(read_file(path));
    // Keeps the last line, since tdc_open has already written records of its own above it.
    std::string line, last;
    while (std::getline(in, line))
        last = line;
    EXPECT_EQ(last, "D12 7 E.v");
}
