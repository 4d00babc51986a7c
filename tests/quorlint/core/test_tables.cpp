// The standard-library name table by level, the registries and their pooled
// items, and the message module's helpers.
#include "checker_messages.h"
#include "registries.h"
#include "rule_ids.h"
#include "std_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(StdLibrary, LookupsByLevel)
{
    // The four numbers are the expected class at the four levels: 0 for not found, 1 for a
    // function, 2 for a macro, 3 for a type and 4 for a keyword. A null header means the name is
    // found but its header is not compared.
    struct row { const char *name; int c90, na1, c99, c11; const char *header; };
    const row rows[] = {
        {"printf", 1, 1, 1, 1, "stdio.h"},
        {"uint8_t", 0, 0, 3, 3, "stdint.h"},
        {"thrd_create", 0, 0, 0, 1, "threads.h"},
        {"wint_t", 0, 3, 3, 3, "wchar.h"},
        {"int", 4, 4, 4, 4, "standard C keywords"},
        {"_Bool", 4, 4, 4, 4, "standard C keywords"},
        {"FENV_ACCESS", 0, 0, 0, 0, ""},
        {"NULL", 2, 2, 2, 2, nullptr},
        {"size_t", 3, 3, 3, 3, nullptr},
        {"tm", 3, 3, 3, 3, "time.h"},
        {"atan2l", 1, 1, 1, 1, "math.h"},
        {"WCHAR_MAX", 0, 2, 2, 2, "wchar.h"},
        {"INT8_C", 0, 0, 1, 1, "stdint.h"},
        {"offsetof", 2, 2, 2, 2, "stddef.h"},
        {"noreturn", 0, 0, 0, 2, "stdnoreturn.h"},
        {"no_such_name", 0, 0, 0, 0, ""},
        {"", 0, 0, 0, 0, ""},
    };
    const char *levels[] = {"C90", "NA1", "C99", "C11"};
    const char *names[] = {"C90", "C90 and Normative Addentum 1", "C99", "C11"};
    for (int level = 0; level < 4; ++level) {
        set_std_library_level(levels[level]);
        EXPECT_STREQ(std_library_level_name(), names[level]);
        for (const row &r : rows) {
            const int expected[] = {r.c90, r.na1, r.c99, r.c11};
            // The buffer starts with junk so that a failed lookup has to clear it; leaving it
            // untouched would not pass the empty-header check below.
            char header[STD_HEADER_NAME_SIZE] = "junk";
            EXPECT_EQ(find_std_library_name(r.name, header), expected[level]) << r.name << " " << levels[level];
            if (!expected[level]) {
                EXPECT_STREQ(header, "") << r.name;
            } else if (r.header) {
                EXPECT_STREQ(header, r.header) << r.name << " " << levels[level];
            }
        }
    }
    // NULL and size_t are answered with a header of level C90.
    set_std_library_level("C11");
    char header[STD_HEADER_NAME_SIZE];
    find_std_library_name("NULL", header);
    const std::string null_header = header;
    // Several C90 headers define NULL, so the test accepts any of the six instead of tying itself
    // to the row that happens to come first.
    EXPECT_TRUE(null_header == "locale.h" || null_header == "stddef.h" || null_header == "stdio.h" ||
                null_header == "stdlib.h" || null_header == "string.h" || null_header == "time.h")
        << null_header;
}

TEST(StdLibrary, LevelTexts)
{
    struct row { const char *text; int level; };
    const row rows[] = {{"C99", 2}, {"NA1", 1}, {"C11", 3}, {"c99", 0}, {"C90", 0}, {"x", 0}};
    for (const row &r : rows) {
        // Starting from C11 makes the fallback visible: an unknown text, or "c99" in lower case,
        // must actively bring the level down to 0 and not merely leave it alone.
        set_std_library_level("C11");
        set_std_library_level(r.text);
        EXPECT_EQ(std_library_level(), r.level) << r.text;
    }
    set_std_library_level("C99");
    set_std_library_level("");
    set_std_library_level(nullptr);
    // Unlike an unknown text, an empty or null one changes nothing, so the level is still the 2
    // set by "C99".
    EXPECT_EQ(std_library_level(), 2);
    // The level is shared by the process, so it is put back to C90 for the tests that follow.
    set_std_library_level("C90");
}

TEST(StdLibrary, TableCountsAfterSorting)
{
    // The first lookup sorts the table and gives every row of a name the
    // class and header of its lowest-level row: the stdbool.h row of _Bool
    // becomes a keyword row.
    char header[STD_HEADER_NAME_SIZE];
    find_std_library_name("printf", header);
    // The class is used directly as an index, so the table may hold classes 0 to 4 and no others.
    int classes[5] = {};
    int keywords = 0;
    for (const std_name_row &r : std_library_names) {
        classes[r.name_class]++;
        // Keyword rows are recognised by their header, not by their class.
        keywords += r.header == STD_KEYWORD_HEADER;
    }
    // The second term in these sums is what the first lookup changed. The function count gains one
    // row (594), the macro count loses one (379), and the keyword rows go from 37 to 38.
    EXPECT_EQ(classes[STD_FUNCTION], 593 + 1);
    EXPECT_EQ(classes[STD_MACRO], 380 - 1);
    EXPECT_EQ(classes[STD_TYPE], 99);
    EXPECT_EQ(classes[STD_PRAGMA], 3);
    EXPECT_EQ(keywords, 37 + 1);
    // Equal neighbours are allowed because a name may have several rows. The order is that of
    // strcmp, so capitals come before small letters.
    for (int i = 1; i < STD_NAME_COUNT; ++i)
        EXPECT_LE(strcmp(std_library_names[i - 1].name, std_library_names[i].name), 0);
}

TEST(Registries, EntryPoints)
{
    clear_entry_points();
    // "main" counts as an entry point even with an empty registry, and the match respects case.
    EXPECT_EQ(is_entry_point("main"), 1);
    EXPECT_EQ(is_entry_point("Main"), 0);
    EXPECT_EQ(is_entry_point(nullptr), 0);
    add_entry_point("Main");
    add_entry_point("Main");
    add_entry_point("");
    add_entry_point(nullptr);
    EXPECT_EQ(is_entry_point("Main"), 1);
    int n = 0;
    for (item *i = entry_point_set; i; i = i->next)
        ++n;
    // Four additions leave one item: the duplicate, the empty name and the null are dropped.
    EXPECT_EQ(n, 1);
    clear_entry_points();
    EXPECT_EQ(is_entry_point("Main"), 0);
}

TEST(Registries, BooleanTypeNamesSaveAndRestoreTheBoolOption)
{
    int option = 0;
    set_front_end_bool_option_location(&option);
    clear_boolean_type_names();
    add_boolean_type_name("BOOL");
    // The first name added saves the option's old value, 0, and switches the option to 1.
    EXPECT_EQ(option, 1);
    option = 5;   // a later change is not saved again
    add_boolean_type_name("BOOL");
    add_boolean_type_name("flag_t");
    EXPECT_EQ(is_boolean_type_name("BOOL"), 1);
    EXPECT_EQ(is_boolean_type_name("flag_t"), 1);
    EXPECT_EQ(is_boolean_type_name("bool"), 0);
    clear_boolean_type_names();
    // Clearing writes back the value saved at the first addition, so the result is 0 and not the 5
    // stored in between.
    EXPECT_EQ(option, 0);
    EXPECT_EQ(is_boolean_type_name("BOOL"), 0);
    // The registry holds the address of a local variable, so it has to be dropped before this test
    // returns.
    set_front_end_bool_option_location(nullptr);
}

TEST(Registries, DisabledRules)
{
    clear_disabled_rules();
    disable_rule(QVR_120_60);
    disable_rule(QVR_120_60);
    disable_rule(QVR_100_60);
    EXPECT_EQ(is_rule_disabled(QVR_120_60), 1);
    EXPECT_EQ(is_rule_disabled(QVR_100_60), 1);
    EXPECT_EQ(is_rule_disabled(QVR_10_10), 0);
    int n = 0;
    for (item *i = disabled_rule_set; i; i = i->next)
        ++n;
    // Disabling a rule twice adds one item, so three calls leave two.
    EXPECT_EQ(n, 2);
    clear_disabled_rules();
    EXPECT_EQ(is_rule_disabled(QVR_120_60), 0);
}

TEST(Registries, ReleasedItemsAreReusedFirstItemFirst)
{
    item_list list = nullptr;
    item_push(&list, item_new_name("c"));
    item_push(&list, item_new_name("b"));
    item_push(&list, item_new_name("a"));
    item_push(&list, nullptr);
    // Pushing puts an item at the front, so the list reads a, b, c, and the null push has added
    // nothing. The addresses are kept to recognise the items after their release.
    item *first = list, *second = list->next, *third = list->next->next;
    EXPECT_EQ(item_find_name(list, "b"), second);
    EXPECT_EQ(item_find_name(list, nullptr), nullptr);
    EXPECT_EQ(item_find_name(nullptr, "b"), nullptr);
    item_release_list(&list);
    EXPECT_EQ(list, nullptr);
    item *x = item_new();
    item *y = item_new_rule(QVR_10_11);
    item *z = item_new();
    // A released list goes back to the pool in its own order, so the next three requests return
    // a's, b's and c's items. A reused item must come back with its kind, flags and link reset, or
    // it would still point into the old list.
    EXPECT_EQ(x, first);
    EXPECT_EQ(y, second);
    EXPECT_EQ(z, third);
    EXPECT_EQ(x->kind, ITEM_UNKNOWN);
    EXPECT_EQ(x->flags, 0);
    EXPECT_EQ(x->next, nullptr);
    EXPECT_EQ(y->kind, ITEM_IDENT);
    EXPECT_EQ(item_has_rule(y, QVR_10_11), 1);
    item_list back = nullptr;
    item_push(&back, x);
    item_push(&back, y);
    item_push(&back, z);
    // The items return to the pool as a list, so they are linked together first.
    item_release_list(&back);
}

TEST(MessageHelpers, JoinPathAndBasename)
{
    struct row { const char *dir, *name, *out; };
    // A slash is added unless the directory already ends in one, so an empty directory gives
    // "/ana" and an empty name leaves "a/b/". The result is allocated for the caller, who frees
    // it.
    const row rows[] = {{"/t", "ana", "/t/ana"}, {"/t/", "ana", "/t/ana"}, {"", "ana", "/ana"}, {"a/b", "", "a/b/"}};
    for (const row &r : rows) {
        char *joined = nullptr;
        join_path(r.dir, r.name, &joined);
        EXPECT_STREQ(joined, r.out);
        xfree(joined);
    }
    EXPECT_STREQ(file_basename("/a/b/c.h"), "c.h");
    EXPECT_STREQ(file_basename("c.h"), "c.h");
    EXPECT_STREQ(file_basename("/a/"), "");
    EXPECT_EQ(file_exists("/"), 1);
    EXPECT_EQ(file_exists("/nonexistent/x"), 0);
    // Testing for a missing file must not leave its error code behind for later code to misread.
    EXPECT_EQ(errno, 0);
}

TEST(MessageHelpers, RingHoldsTwentyTextsWhole)
{
    // The conversion functions share one ring, so a returned pointer holds its text until the ring
    // has gone round once.
    const char *first = translate_to_ring("ctx", "text 0", "");
    std::string keep[TRANSLATION_RING_SIZE];
    const char *ptrs[TRANSLATION_RING_SIZE];
    ptrs[0] = first;
    keep[0] = first;
    for (int i = 1; i < TRANSLATION_RING_SIZE; ++i) {
        keep[i] = "text " + std::to_string(i);
        ptrs[i] = latin1_to_ring(keep[i].c_str());
    }
    // The texts are compared after the whole ring is filled, so an entry overwritten too early
    // would show up.
    for (int i = 0; i < TRANSLATION_RING_SIZE; ++i)
        EXPECT_STREQ(ptrs[i], keep[i].c_str());
    // The 21st conversion reuses the first entry.
    const char *again = utf8_to_ring("text 20");
    EXPECT_EQ(again, first);
    EXPECT_STREQ(first, "text 20");
    // A text far beyond 20,000 bytes is held whole.
    const std::string big(70000, 'q');
    EXPECT_EQ(std::string(local8bit_to_utf8_ring(big.c_str())), big);
}

TEST(MessageHelpers, PlaceholderCounting)
{
    struct row { const char *text; int highest; };
    // Numbers above the supported range are reported as 4. "%12" is read as twelve and not as %1
    // followed by a 2, and "%%1" is an escaped percent sign with a plain digit after it.
    const row rows[] = {{"none", 0}, {"%1 and %2", 2}, {"%3 only", 3}, {"100%% sure %1", 1},
                        {"%9", 4},   {"%12", 4},       {"%", 0},       {"%%1", 0}};
    for (const row &r : rows)
        EXPECT_EQ(highest_placeholder(r.text), r.highest) << r.text;
    // Inserted text is not scanned again, so the %1 inside "b%1" survives, and %3 stays as written
    // because it has no argument.
    EXPECT_STREQ(fill_message_arguments("%2 then %1 %3", {"a", "b%1"}), "b%1 then a %3");
}

TEST(MessageForms, LinesCountersAndStatuses)
{
    set_display_names("Veldra", "quorlint");
    testing::internal::CaptureStderr();
    display_error("Ctx", "bad %1 at %2", "", "x", "y", "ignored");
    display_warning("Ctx", "careful", "");
    display_info("Ctx", "note %1", "", "n");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Veldra quorlint - ERROR: bad x at y\nVeldra quorlint - WARNING: careful\n"
                   "Veldra quorlint - INFO: note n\n");
    // The information line raises neither counter.
    unsigned errors = 0, warnings = 0;
    get_message_counts(&errors, &warnings);
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(warnings, 1u);
    // Fatal errors end with status 7 and internal errors with 9. The context text given first does
    // not appear in the output.
    EXPECT_EXIT(display_fatal("Fatar Error", "Cannot open input file %1", "", "a.c"), testing::ExitedWithCode(7),
                "^Veldra quorlint - FATAL ERROR: Cannot open input file a.c\n$");
    // Without a file name the bracketed position is left out but its line end remains, hence the
    // two newlines.
    EXPECT_EXIT(display_internal_error(nullptr, 0, "C", "broken", ""), testing::ExitedWithCode(9),
                "^Veldra quorlint - INTERNAL ERROR: broken\n\n$");
    EXPECT_EXIT(display_internal_error("f.c", 12, "C", "broken %1", "", "here"), testing::ExitedWithCode(9),
                "^Veldra quorlint - INTERNAL ERROR: broken here\n\\[f.c:12\\]\n$");
    // The second argument decides what an unset variable means: 1 makes it fatal, 0 returns null.
    EXPECT_EXIT(getenv_checked("QCORE_SURELY_UNSET", 1), testing::ExitedWithCode(7),
                "^Veldra quorlint - FATAL ERROR: Environment variable not defined: QCORE_SURELY_UNSET\n$");
    EXPECT_EQ(getenv_checked("QCORE_SURELY_UNSET", 0), nullptr);
}
