// The library's services around the declaration analyser: the definition
// file's name, the predicates of the statement handlers, the exception
// object of an element, elements of value trees, entries of the analyser's
// table and its release.
#include "analyser_setup.h"
#include "catalogues.h"
#include "decl_iface.h"
#include "messages.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixture for tests that share one process-wide analyser and statement state. SetUp loads the
// messages, restarts the analyser, initialises its preprocessor, then puts the statement state
// back to its defaults, so declarations and a definition file name left by an earlier test do not
// count. TearDown resets the statement state only; the analyser's table waits for the next
// restart.
class AnalyserServices : public testing::Test {
protected:
    void SetUp() override
    {
        init_messages_bibli();
        decl_analyser_restart("ORLIM");
        decl_init_preprocessor(2, nullptr, nullptr);
        ut_lib().statements = ut_statement_state{};
    }
    void TearDown() override { ut_lib().statements = ut_statement_state{}; }
};

} // namespace

TEST_F(AnalyserServices, DefinitionFileExtension)
{
    // The extension is added only when the last path component has no dot: the dot in "dir.d/defs"
    // belongs to the directory, so ".def" is still appended, while "a.h" stays as it is. An empty
    // name stays empty.
    const struct {
        const char *name;
        const char *path;
    } cases[] = {{"defs", "defs.def"}, {"dir.d/defs", "dir.d/defs.def"}, {"a.h", "a.h"}, {"", ""}};
    for (const auto &c : cases) {
        ut_set_definition_file(c.name);
        EXPECT_EQ(definition_file_path(), c.path) << c.name;
    }
}

TEST_F(AnalyserServices, Predicates)
{
    for (char c : std::string("\t\n ()),[]"))
        EXPECT_EQ(is_name_delimiter(c), 1) << int(c);
    // Tested apart from the loop above, because a std::string built from a literal stops at the
    // first NUL and could not hold this character.
    EXPECT_EQ(is_name_delimiter('\0'), 1);
    for (char c : std::string(".-aZ_9"))
        EXPECT_EQ(is_name_delimiter(c), 0) << c;
    EXPECT_EQ(is_identifier_char('_'), 1);
    EXPECT_EQ(is_identifier_char('-'), 0);
    // Behind the C++ escapes, the three backslashes of the input become six.
    EXPECT_EQ(backslash_double("a\\b\\\\"), "a\\\\b\\\\\\\\");
}

// EXCEPTION MyError(42) declares MyError *exception; its end removes it.
TEST_F(AnalyserServices, ExceptionObjectOfAnElement)
{
    decl_analyse_declaration("struct MyError { MyError(int); };", "");
    exception_declare("MyError(42)");
    decl_entry *entry = decl_find_symbol("exception", "");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->symbol, nullptr);
    ASSERT_NE(entry->symbol->type, nullptr);
    EXPECT_EQ(entry->symbol->type->kind, TYPE_POINTER);
    exception_undeclare();
    entry = decl_find_symbol("exception", "");
    // Both outcomes count as removed: no entry, or an entry that no longer holds a symbol.
    EXPECT_TRUE(!entry || !entry->symbol);
}

TEST_F(AnalyserServices, ElementsOfAValue)
{
    // Elements are numbered from 0, so index 1 is "a + b", whose image comes back without the
    // blanks.
    expr_node *list = decl_analyse_expr("{1, a + b}", "");
    ASSERT_NE(list, nullptr);
    std::string image = "old";
    EXPECT_EQ(value_element_image(1, list, image), 1);
    EXPECT_EQ(image, "a+b");
    testing::internal::CaptureStderr();
    // Index 2 is one past the end of a two-element list: the call returns 0 and reports ELEMENTLS.
    EXPECT_EQ(value_element_image(2, list, image), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ELEMENTLS"), std::string::npos);
    decl_free_expr(&list);
    expr_node *value = decl_analyse_expr("7", "");
    // A value that is not a list answers for any element: index 3 of plain 7 still gives "7".
    EXPECT_EQ(value_element_image(3, value, image), 1);
    EXPECT_EQ(image, "7");
    decl_free_expr(&value);
}

TEST_F(AnalyserServices, NamedEntriesAndRelease)
{
    decl_analyse_declaration("int counter; struct tag { int f; }; enum colour { RED, GREEN };", "");
    const struct {
        const char *name;
        int32_t region;
        bool found;
    } cases[] = {
        {"counter", REGION_ORDINARY, true}, {"tag", REGION_TAGS, true},     {"GREEN", REGION_ENUMERATORS, true},
        {"counter", REGION_TAGS, false},    {"absent", REGION_ORDINARY, false}, {"counter", 7, false},
    };
    // A name is found only in its own region: "counter" is missing among the tags, and the region
    // 7 gives null.
    for (const auto &c : cases) {
        decl_entry *entry = analyser_named_entry(c.name, c.region);
        EXPECT_EQ(entry != nullptr, c.found) << c.name << " " << c.region;
    }
    // After the release a lookup is still allowed and finds nothing; declarations wait for the
    // restart below.
    analyser_free();
    EXPECT_EQ(analyser_named_entry("counter", REGION_ORDINARY), nullptr);
    // A restart makes the table usable again.
    decl_analyser_restart("ORLIM");
    decl_analyse_declaration("int again;", "");
    EXPECT_NE(analyser_named_entry("again", REGION_ORDINARY), nullptr);
}
