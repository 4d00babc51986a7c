// The pragma interpreter without a front end: the keyword table, the
// directive forms and their near misses, the marker table, and the
// registries the replay half fills.
#include "pragmas.h"
#include "registries.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

struct form_case {
    const char *text;
    int keyword;
    const char *name;
    const char *count;      // justifications: the count text; "pragma": the target word
    const char *comment;
    // Filled only by the incl_std rows, in the order written in the text.
    std::vector<std::string> directories;
};

// Renders only the fields that matter for the keyword, so a leftover value in an unused field does
// not fail a comparison. The first row of the form table becomes the keyword's number followed by
// " name[QVR_10_10] count[3] comment[reviewed]".
std::string describe(const checker_pragma &p)
{
    std::string s = std::to_string(p.keyword) + " name[" + p.name + "]";
    if (p.keyword == CPK_PRAGMA)
        s += " target[" + p.target + "]";
    if (p.keyword == CPK_QVR_JUSTIFY || p.keyword == CPK_QVR_JUSTIFY_ALL || p.keyword == CPK_QVR_JUSTIFY_EVERYWHERE)
        s += " count[" + p.count + "] comment[" + p.comment + "]";
    // Printed for every keyword, so a stray directory shows up even where none belongs, and so
    // does a wrong order.
    for (const std::string &d : p.directories)
        s += " dir[" + d + "]";
    return s;
}

// Turns the row into a checker_pragma and hands it to the overload above, so both sides of a
// comparison are rendered by the same rules.
std::string describe(const form_case &c)
{
    checker_pragma p;
    p.keyword = c.keyword;
    p.name = c.name;
    // The count column serves two fields: in the MYOFF row "stop_analyse" must land in target,
    // since count is not printed for this keyword.
    if (c.keyword == CPK_PRAGMA)
        p.target = c.count;
    else
        p.count = c.count;
    p.comment = c.comment;
    p.directories = c.directories;
    return describe(p);
}

TEST(PragmaForms, DirectiveFormsAndNearMisses)
{
    // Near misses differ from an accepted form in one detail, so each pins one rule. A count left
    // out of qvr_justify reads as 1, while an empty place between two commas stays empty;
    // qvr_justify_all needs its count and is refused without it. One-character directories are
    // dropped: "ab, c, de" leaves ab and de, and a lone "a" leaves nothing, so the whole directive
    // is refused.
    const form_case cases[] = {
        // justifications
        {"#pragma orlim qvr_justify(QVR_10_10, 3, \"reviewed\")", CPK_QVR_JUSTIFY, "QVR_10_10", "3", "reviewed", {}},
        {"#pragma orlim qvr_justify(QVR_10_10, \"reviewed\")", CPK_QVR_JUSTIFY, "QVR_10_10", "1", "reviewed", {}},
        {"orlim qvr_justify(Q, 3, \"one letter\")", CPK_NONE, "", "", "", {}},
        {"orlim qvr_justify(QV, 3, \"two letters\")", CPK_QVR_JUSTIFY, "QV", "3", "two letters", {}},
        {"orlim qvr_justify(\"QVR_10_10\", 2, \"quoted\")", CPK_QVR_JUSTIFY, "QVR_10_10", "2", "quoted", {}},
        {"orlim qvr_justify(\"QVR_10_10 \", 2, \"blank before the quote\")", CPK_NONE, "", "", "", {}},
        {"orlim qvr_justify( Rule 1 , , \"\" )", CPK_QVR_JUSTIFY, "Rule 1", "", "", {}},
        {"orlim\tqvr_justify\t(\tQVR_10_10\t,\t12\t,\t\"a, b\"\t)\t", CPK_QVR_JUSTIFY, "QVR_10_10", "12", "a, b", {}},
        {"orlim qvr_justify(QVR_10_10, 3, \"x\") more", CPK_NONE, "", "", "", {}},
        {"orlim qvr_justify(QVR_10_10, 3, x)", CPK_NONE, "", "", "", {}},
        {"orlim qvr_justify(QVR_10_10, 3a, \"x\")", CPK_NONE, "", "", "", {}},
        {"orlim qvr_justify(QVR_10_10, 3, \"x\"", CPK_NONE, "", "", "", {}},
        {"orlim qvr_justify QVR_10_10, 3, \"x\")", CPK_NONE, "", "", "", {}},
        {"orlim qvr_justify(QVR,10, 3, \"x\")", CPK_NONE, "", "", "", {}},
        {"orlim qvr_justifyx(QVR_10_10, 3, \"x\")", CPK_NONE, "", "", "", {}},
        {"orlim qvr_justify_all(QVR_10_10, 2, \"all\")", CPK_QVR_JUSTIFY_ALL, "QVR_10_10", "2", "all", {}},
        {"orlim qvr_justify_all(QVR_10_10, \"no count\")", CPK_NONE, "", "", "", {}},
        {"orlim qvr_justify_everywhere(QVR_10_10, 3, \"x\")", CPK_QVR_JUSTIFY_EVERYWHERE, "QVR_10_10", "3", "x", {}},
        {"orlim qvr_justify_everywhere(QVR_10_10, \"x\")", CPK_QVR_JUSTIFY_EVERYWHERE, "QVR_10_10", "1", "x", {}},
        // names
        {"orlim type_boolean=BOOL", CPK_TYPE_BOOLEAN, "BOOL", "", "", {}},
        {"orlim type_boolean = $b_1 \t", CPK_TYPE_BOOLEAN, "$b_1", "", "", {}},
        {"orlim type_boolean = BOOL extra", CPK_NONE, "", "", "", {}},
        {"orlim type_boolean = 1BOOL", CPK_NONE, "", "", "", {}},
        {"orlim type_boolean BOOL", CPK_NONE, "", "", "", {}},
        {"orlim entry_point = task_main", CPK_ENTRY_POINT, "task_main", "", "", {}},
        {"orlim entry_point = task_main\r", CPK_ENTRY_POINT, "task_main", "", "", {}},
        {"orlim entry_point =", CPK_NONE, "", "", "", {}},
        {"orlim type_modifier = far", CPK_TYPE_MODIFIER, "far", "", "", {}},
        {"orlim type_modifier far", CPK_NONE, "", "", "", {}},
        // include directories
        {"orlim incl_std = \"/opt/inc\", /usr/local/include", CPK_INCL_STD, "", "", "",
         {"/opt/inc", "/usr/local/include"}},
        {"orlim incl_std=/a b/c ,  /d", CPK_INCL_STD, "", "", "", {"/a b/c", "/d"}},
        {"orlim incl_std = ab, c, de", CPK_INCL_STD, "", "", "", {"ab", "de"}},
        {"orlim incl_std = ab", CPK_INCL_STD, "", "", "", {"ab"}},
        {"orlim incl_std = a", CPK_NONE, "", "", "", {}},
        {"orlim incl_std =   ", CPK_NONE, "", "", "", {}},
        {"orlim incl_std /opt/inc", CPK_NONE, "", "", "", {}},
        // function-like keywords
        {"orlim fctreduce \"my_asm$1\"", CPK_FCTREDUCE, "my_asm$1", "", "", {}},
        {"orlim fctreduce \"my-asm\"", CPK_NONE, "", "", "", {}},
        {"orlim fctreduce \"\"", CPK_NONE, "", "", "", {}},
        {"orlim fctreduce myasm", CPK_NONE, "", "", "", {}},
        {"orlim fctreduce\"myasm\"", CPK_NONE, "", "", "", {}},
        // marker declarations
        {"orlim pragma MYOFF = stop_analyse", CPK_PRAGMA, "MYOFF", "stop_analyse", "", {}},
        {"orlim pragma MYON=start_analyze", CPK_PRAGMA, "MYON", "start_analyze", "", {}},
        {"orlim pragma MYOFF = stop", CPK_NONE, "", "", "", {}},
        {"orlim pragma = stop_analyse", CPK_NONE, "", "", "", {}},
        {"orlim pragma MYOFF = stop_analyse now", CPK_NONE, "", "", "", {}},
        // keywords without a form of their own
        {"orlim stop_analyse", CPK_STOP_ANALYSE, "", "", "", {}},
        {"orlim stop_analyse because of generated code", CPK_STOP_ANALYSE, "", "", "", {}},
        {"orlim\tstop_analyze", CPK_STOP_ANALYZE, "", "", "", {}},
        {"orlim stop_analysed", CPK_NONE, "", "", "", {}},
        {"orlim start_analyse", CPK_START_ANALYSE, "", "", "", {}},
        {"orlim sizeof(int) = 16", CPK_SIZEOF, "", "", "", {}},
        {"orlim exit_instr", CPK_EXIT_INSTR, "", "", "", {}},
        {"orlim cov_justify(x)", CPK_COV_JUSTIFY, "", "", "", {}},
        // no keyword
        {"orlim no_such_keyword", CPK_NONE, "", "", "", {}},
        {"orlim", CPK_NONE, "", "", "", {}},
        {"pragma exit_instr", CPK_NONE, "", "", "", {}},
        {"", CPK_NONE, "", "", "", {}},
    };
    // Name and directories are rendered for CPK_NONE too, so a refused text has to come back with
    // both empty, not half filled.
    for (const form_case &c : cases)
        EXPECT_EQ(describe(c), describe(parse_checker_pragma(c.text))) << c.text;
    // A null text counts as no keyword.
    EXPECT_EQ(CPK_NONE, parse_checker_pragma(nullptr).keyword);
}

TEST(PragmaForms, EveryKeywordOfTheTableAtItsPosition)
{
    // Keywords that need operands. One that gains a form in the parser has to be added here, or
    // the loop below still expects it to match when it stands alone.
    const int with_form[] = {CPK_PRAGMA, CPK_TYPE_MODIFIER, CPK_TYPE_BOOLEAN, CPK_INCL_STD, CPK_QVR_JUSTIFY,
                             CPK_QVR_JUSTIFY_ALL, CPK_QVR_JUSTIFY_EVERYWHERE, CPK_FCTREDUCE, CPK_ENTRY_POINT};
    // CPK_COUNT is one past the last keyword; both ends of the range answer null instead of
    // reading outside the table.
    EXPECT_EQ(nullptr, checker_pragma_keyword_text(CPK_COUNT));
    EXPECT_EQ(nullptr, checker_pragma_keyword_text(-1));
    EXPECT_STREQ("stop_analyse", checker_pragma_keyword_text(0));
    EXPECT_STREQ("mnt_insert", checker_pragma_keyword_text(35));
    // With 36 keywords the last position is 35, so adding one means changing this line and the one
    // above it.
    EXPECT_EQ(36, int(CPK_COUNT));
    for (int k = 0; k < CPK_COUNT; ++k) {
        const char *word = checker_pragma_keyword_text(k);
        // Fatal for the test, because the word is appended to a std::string two lines further on
        // and a null pointer there is undefined behaviour.
        ASSERT_NE(nullptr, word);
        bool has_form = std::find(std::begin(with_form), std::end(with_form), k) != std::end(with_form);
        std::string text = std::string("orlim ") + word;
        // alone, a keyword with a form of its own does not match it
        EXPECT_EQ(has_form ? CPK_NONE : k, parse_checker_pragma(text.c_str()).keyword) << text;
        // every delimiter ends the keyword; another character does not
        if (!has_form) {
            for (const char *tail : {"", " x", "\tx", "(x)", "=x", "\n", "\r"})
                EXPECT_EQ(k, parse_checker_pragma((text + tail).c_str()).keyword) << text << tail;
        }
        // Only whole words may match. Some keywords begin with another one, as qvr_justify_all
        // does with qvr_justify, so comparing just the leading characters would pick the wrong
        // entry.
        EXPECT_EQ(CPK_NONE, parse_checker_pragma((text + "x").c_str()).keyword) << text;
    }
}

TEST(PragmaForms, MarkerTable)
{
    clear_marker_table();
    EXPECT_EQ(MARKER_NONE, marker_kind("MYOFF", 5));
    // The argument is the text after the keyword: leading blanks are skipped and the name ends at
    // the next blank, so "rest" is not part of it. Carriage return and newline end a name as well.
    register_stop_start_pragma(" MYOFF rest", MARKER_STOP);
    register_stop_start_pragma("\t \tMYON\r\n", MARKER_START);
    EXPECT_EQ(MARKER_STOP, marker_kind("MYOFF", 5));
    EXPECT_EQ(MARKER_START, marker_kind("MYON", 4));
    // The length is part of the lookup: the first three characters of a declared name are a
    // different name.
    EXPECT_EQ(MARKER_NONE, marker_kind("MYO", 3));
    // a later declaration replaces the kind
    register_stop_start_pragma(" MYOFF", MARKER_START);
    EXPECT_EQ(MARKER_START, marker_kind("MYOFF", 5));
    // nothing after the keyword: the empty name, and no read past the text
    register_stop_start_pragma("", MARKER_STOP);
    EXPECT_EQ(MARKER_STOP, marker_kind("", 0));
    // names of any length are held whole
    std::string long_name(600, 'n');
    register_stop_start_pragma((" " + long_name).c_str(), MARKER_STOP);
    EXPECT_EQ(MARKER_STOP, marker_kind(long_name.c_str(), long_name.size()));
    // The same letters cut to 519 are another name. A table that shortened long names to that
    // length would answer MARKER_STOP here.
    EXPECT_EQ(MARKER_NONE, marker_kind(long_name.c_str(), 519));

    // the parse-time half declares markers
    clear_marker_table();
    checker_pragma_read("orlim pragma OFF1 = stop_analyze");
    checker_pragma_read("orlim pragma ON1 = start_analyse");
    checker_pragma_read("orlim stop_analyse_pragma OFF2");
    checker_pragma_read("orlim start_analyze_pragma  ON2");
    EXPECT_EQ(MARKER_STOP, marker_kind("OFF1", 4));
    EXPECT_EQ(MARKER_START, marker_kind("ON1", 3));
    EXPECT_EQ(MARKER_STOP, marker_kind("OFF2", 4));
    EXPECT_EQ(MARKER_START, marker_kind("ON2", 3));
    // a stop enters both spellings of the start keyword as start markers
    EXPECT_EQ(MARKER_NONE, marker_kind("start_analyse", 13));
    checker_pragma_read("orlim stop_analyse");
    EXPECT_EQ(MARKER_START, marker_kind("start_analyse", 13));
    EXPECT_EQ(MARKER_START, marker_kind("start_analyze", 13));
    // Leaves no markers behind for tests that run later in the same process.
    clear_marker_table();
}

TEST(PragmaForms, ReplayHalfFillsTheRegistries)
{
    clear_boolean_type_names();
    clear_entry_points();
    source_position pos{};
    handle_checker_pragma(&pos, "orlim type_boolean=BOOL");
    handle_checker_pragma(&pos, "orlim entry_point = task");
    // The trailing word makes the form invalid, so nothing is entered. Only "extra" can show this,
    // as "task" is already registered by the line before.
    handle_checker_pragma(&pos, "orlim entry_point = task extra");
    // the parse-time keywords do nothing at the replay
    handle_checker_pragma(&pos, "orlim pragma LATE = stop_analyse");
    // The lookups answer exactly 1 or 0 here; another nonzero value would fail the comparison.
    EXPECT_EQ(1, is_boolean_type_name("BOOL"));
    EXPECT_EQ(1, is_entry_point("task"));
    EXPECT_EQ(0, is_entry_point("extra"));
    // LATE is declared nowhere else in these tests, so the lookup can find it only if the replay
    // half entered it.
    EXPECT_EQ(MARKER_NONE, marker_kind("LATE", 4));
    // the parse-time half leaves the registries alone
    checker_pragma_read("orlim type_boolean=B2");
    checker_pragma_read("orlim entry_point = t2");
    EXPECT_EQ(0, is_boolean_type_name("B2"));
    EXPECT_EQ(0, is_entry_point("t2"));
    clear_boolean_type_names();
    clear_entry_points();
}

} // namespace
