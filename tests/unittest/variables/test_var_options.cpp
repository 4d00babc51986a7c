// The VAR statement's option parser (Pascal, a language whose values are
// script expressions, so that no declaration analyser is needed), the
// option checks, and the index trees with their long sorted runs.
#include "catalogues.h"
#include "env_links.h"
#include "generation.h"
#include "index_trees.h"
#include "messages.h"
#include "options.h"
#include "ribbon.h"
#include "ut_library.h"
#include "value_scan.h"
#include "var_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds option texts to the VAR parser and compares the filled value_options record, the result
// and the messages, which are read back from captured stderr. The combination tests then put a
// type kind into the parsed record and pass it to var_check_options, so parsing comes first there.
// The index tree tests scan references into entries whose names live in a shared ribbon, add them
// to a tree, search it by name or by range, and free it at the end. The message table and
// language_index are global state that has to be set before messages are compared.
constexpr int32_t PASCAL = 1;

// Fixture for the parser and check tests. SetUp runs before each test, so a test may change
// language_index, as NamesThatAreOptions does, without affecting the next one.
class VarOptions : public testing::Test {
protected:
    void SetUp() override
    {
        init_messages_bibli();
        language_index = 2;
    }
    void TearDown() override { diag_remove_temp_files(); }
    // Parses the options; the messages out.
    std::string parse(const std::string &text, value_options &o, int32_t &result, int32_t language = PASCAL)
    {
        // Only one stderr capture can be open at a time, so parse must not be called between a
        // caller's own CaptureStderr and GetCapturedStderr. Tests that capture the messages of
        // var_check_options open their capture after parse has returned.
        testing::internal::CaptureStderr();
        result = var_parse_option_list(text.c_str(), o, language);
        return testing::internal::GetCapturedStderr();
    }
    static bool has(const std::string &messages, const std::string &part)
    {
        return messages.find(part) != std::string::npos;
    }
    // Counts the places where part occurs. The search resumes one character after the last hit, so
    // overlapping occurrences count separately: "aa" is found twice in "aaa".
    static int count_of(const std::string &messages, const std::string &part)
    {
        int n = 0;
        for (size_t at = messages.find(part); at != std::string::npos; at = messages.find(part, at + 1))
            ++n;
        return n;
    }
};

} // namespace

TEST_F(VarOptions, InitAndEvWithAndWithoutBlanksInAnyCase)
{
    // The last text uses VA for the expected value: with language_index 2 the parser takes both EV
    // and VA and stores either in ev_text.
    for (const char *text : {"INIT = 0, EV = 10", "INIT=0,EV=10", "init=0, ev=10", "INIT=0, VA=10"}) {
        value_options o;
        int32_t result = 0;
        const std::string m = parse(text, o, result);
        EXPECT_EQ(result, 1) << text << m;
        EXPECT_EQ(o.init_text, "0") << text;
        EXPECT_EQ(o.ev_text, "10") << text;
        EXPECT_EQ(o.init_given, 1);
        EXPECT_EQ(o.ev_given, 1);
        EXPECT_EQ(o.init_keep, 0);
    }
}

TEST_F(VarOptions, NamesThatAreOptions)
{
    // The name must be followed by something that can open a value: '=', a blank, '[' or '('.
    // "INIT" alone is therefore no option, and "INITIAL" and "EVEN" are longer words that merely
    // begin like one.
    const struct {
        const char *text;
        int32_t option;
    } rows[] = {{"INIT=1", 1}, {"INIT 1", 1}, {"INIT[1]", 1}, {"INIT(1)", 1}, {"init=1", 1}, {"INITIAL", 0},
                {"INIT", 0},   {"EV=2", 1},   {"ev 2", 1},     {"EVEN", 0},    {"VA=2", 0},   {"x", 0}};
    for (const auto &r : rows)
        EXPECT_EQ(var_name_is_option(r.text), r.option) << r.text;
    // The language decides which name of the expected value is recognised here: EV under 2, VA
    // under 0. This is stricter than the parser, which accepts VA under 2 as well.
    language_index = 0;
    EXPECT_EQ(var_name_is_option("VA=2"), 1);
    EXPECT_EQ(var_name_is_option("EV=2"), 0);
}

TEST_F(VarOptions, UnknownWordAndTheOtherOptionsStillParsed)
{
    value_options o;
    // Starts at the opposite of the expected value, so the check for 0 can pass only if the parser
    // writes the result.
    int32_t result = 1;
    const std::string m = parse("INITIAL=1, EV=2, MAX", o, result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(has(m, "INVMOTCLE")) << m;
    EXPECT_TRUE(has(m, "Unknown keyword INITIAL")) << m;
    // The unknown word makes the result 0 but does not stop the parse: EV, which follows it, is
    // stored, and MAX after that still gets its own message.
    EXPECT_EQ(o.ev_text, "2");
    EXPECT_TRUE(has(m, "EGALABSEN")) << m;   // MAX without '='
}

TEST_F(VarOptions, InitForms)
{
    // One record serves several calls. The expectations need each parse to start afresh: an INIT
    // left over from the "INIT==" call would turn the next INIT=1 into a duplicate and keep "1"
    // out of init_text.
    value_options o;
    int32_t result = 1;
    std::string m = parse("INIT=", o, result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(has(m, "-E-INITABSEN")) << m;
    // A second '=' in place of a value means that the variable keeps its content: init_keep is set
    // and no text is stored.
    m = parse("INIT==, EV=1", o, result);
    EXPECT_EQ(result, 1) << m;
    EXPECT_EQ(o.init_keep, 1);
    EXPECT_TRUE(o.init_text.empty());
    // On a duplicate the first value stays: init_text is "1", not "2", and the result is 0.
    m = parse("INIT=1, INIT=2, EV=1", o, result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(has(m, "DEFMULTIP")) << m;
    EXPECT_TRUE(has(m, "Value INIT already defined")) << m;
    EXPECT_EQ(o.init_text, "1");
    // The blank is enough for var_name_is_option to recognise INIT, but the parser still wants '='
    // before a plain value.
    m = parse("INIT 5", o, result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(has(m, "EGALABSEN")) << m;
}

TEST_F(VarOptions, ListForms)
{
    value_options o;
    int32_t result = 0;
    std::string m = parse("INIT IN [1, 2, 3], EV IN [4, 5, 6]", o, result);
    EXPECT_EQ(result, 1) << m;
    EXPECT_EQ(o.init_in, 1);
    EXPECT_EQ(o.init_count, 3);
    EXPECT_EQ(o.ev_in, 1);
    EXPECT_EQ(o.ev_in_count, 3);
    // Pascal takes any enclosing characters.
    m = parse("INIT IN (1, 2), EV=1", o, result);
    EXPECT_EQ(result, 1) << m;
    EXPECT_EQ(o.init_count, 2);
    // An element that is itself a list.
    m = parse("INIT IN [[1, 2], 3], EV=1", o, result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(has(m, "LISTEINIT")) << m;
    EXPECT_TRUE(has(m, "array are forbidden in list: [1, 2]")) << m;
    // A value that begins with IN is a list.
    m = parse("INIT INDEX, EV=1", o, result);
    EXPECT_EQ(o.init_in, 1);
    EXPECT_EQ(o.init_text, "DEX");
    // The link form.
    m = parse("INIT (v) IN [1, 2], EV (w) WITH [3, 4]", o, result);
    EXPECT_EQ(result, 1) << m;
    EXPECT_EQ(o.init_link_text, "v");
    EXPECT_EQ(o.ev_link_text, "w");
    EXPECT_EQ(o.init_count, 2);
    EXPECT_EQ(o.ev_in_count, 2);
    m = parse("INIT (v [1, 2]", o, result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(has(m, "ERRPARENT")) << m;   // the cut of the option text finds it first
    m = parse("INIT (v) ON [1, 2]", o, result);
    EXPECT_TRUE(has(m, "Expected result not found ON [1, 2]")) << m;
}

TEST_F(VarOptions, RangeForms)
{
    // init_text joins the low bound, the high bound and the last number with commas. from_kind is
    // 0 for STEP, 1 for NB_VALUE and NB_TIMES, 2 for NB_RANDOM and 3 for NB_RANDOM with BOUNDS.
    // BOUNDS adds two values to the count: 5 gives 7, and 254 gives 256, the highest count
    // accepted. 255 would give 257, so the message comes and the count falls back to 10, while the
    // result stays 1 and the text keeps 255.
    const struct {
        const char *text;
        int32_t result, from_kind, count;
        // A null init marks a row that fails to parse; for it the result and the message are
        // compared, not the record.
        const char *init, *message;
    } rows[] = {
        {"INIT FROM 1 TO 10 STEP 1", 1, 0, 0, "1,10,1", nullptr},
        {"INIT FROM 1 TO 10 NB_VALUE 1", 1, 1, 0, "1,10,1", nullptr},
        {"INIT FROM 1 TO 10 NB_VALUE 2", 1, 1, 2, "1,10,2", nullptr},
        {"INIT FROM 1 TO 10 NB_VALUE 5", 1, 1, 5, "1,10,5", nullptr},
        {"INIT FROM 1 TO 10 NB_TIMES 5", 1, 1, 5, "1,10,5", nullptr},
        {"INIT FROM 0 TO 100 NB_RANDOM 5 + BOUNDS", 1, 3, 7, "0,100,5", nullptr},
        {"INIT FROM 0 TO 100 NB_RANDOM 256", 1, 2, 256, "0,100,256", nullptr},
        {"INIT FROM 0 TO 100 NB_RANDOM 257", 1, 2, 10, "0,100,257", "(1<nb_random<256)"},
        {"INIT FROM 0 TO 100 NB_RANDOM 300", 1, 2, 10, "0,100,300", "(1<nb_random<256)"},
        {"INIT FROM 0 TO 100 NB_RANDOM 254+BOUNDS", 1, 3, 256, "0,100,254", nullptr},
        {"INIT FROM 0 TO 100 NB_RANDOM 255+BOUNDS", 1, 3, 10, "0,100,255", "(1<nb_random<256)"},
        {"INIT FROM 1 10 STEP 1", 0, 0, 0, nullptr, "TOATTENDU"},
        {"INIT FROM 1 TO 10 BY 1", 0, 0, 0, nullptr, "STIMDOMAT"},
        {"INIT FROM 1 TO 10 NB_RANDOM 5 BOUNDS", 0, 2, 0, nullptr, "PLUSBOUND"},
        {"INIT FROM 1 TO 10 NB_RANDOM + BOUNDS", 0, 3, 0, nullptr, "VALHASARD"},
    };
    // Each row as written, then with a tab for every blank after FROM: the
    // words of the range (TO, the kind word, + BOUNDS) read as after a blank.
    for (const bool tabs : {false, true}) {
        for (const auto &r : rows) {
            // The search starts just after "INIT FROM ", so the blanks around FROM stay. Each
            // blank found is overwritten before the next search, which may therefore start at the
            // same position without looping for ever. The appended ", EV=1" keeps its blank.
            std::string text = r.text;
            if (tabs)
                for (size_t at = text.find(' ', strlen("INIT FROM ")); at != std::string::npos; at = text.find(' ', at))
                    text[at] = '\t';
            value_options o;
            int32_t result = -1;
            const std::string m = parse(text + ", EV=1", o, result);
            EXPECT_EQ(result, r.result) << text << m;
            if (r.message) {
                EXPECT_TRUE(has(m, r.message)) << text << m;
            }
            if (r.init) {
                EXPECT_EQ(o.init_from, 1) << text;
                EXPECT_EQ(o.from_kind, r.from_kind) << text;
                EXPECT_EQ(o.init_count, r.count) << text;
                EXPECT_EQ(o.init_text, r.init) << text;
            }
        }
    }
}

TEST_F(VarOptions, DeltaAndEvForms)
{
    value_options o;
    int32_t result = 0;
    // A trailing '%' selects delta_kind 1 and is cut from the text; a plain number such as 0.5
    // gives kind 2.
    std::string m = parse("EV=1, DELTA=5%", o, result);
    EXPECT_EQ(result, 1) << m;
    EXPECT_EQ(o.delta_kind, 1);
    EXPECT_EQ(o.delta_text, "5");
    m = parse("EV=1, DELTA=0.5", o, result);
    EXPECT_EQ(o.delta_kind, 2);
    // The kind is already set to 1 when the missing number is noticed, so a failed parse can leave
    // a partly filled record.
    m = parse("EV=1, DELTA=%", o, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(o.delta_kind, 1);
    EXPECT_TRUE(has(m, "STX_ERRRA")) << m;
    // The doubled '=' is reported but tolerated: the result stays 1, ev_same records it and the
    // value after it is still stored.
    m = parse("EV==5", o, result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(has(m, "IGNEXPRES")) << m;
    EXPECT_EQ(o.ev_same, 1);
    EXPECT_EQ(o.ev_text, "5");
    m = parse("EV=>f(x)", o, result);
    EXPECT_EQ(o.ev_arrow_text, "f(x)");
    m = parse("EV=", o, result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(has(m, "STX_ERRRA")) << m;
    // A missing '=' after EV is reported as STX_ERRRA, whereas INIT and MAX without it give
    // EGALABSEN.
    m = parse("EV 5", o, result);
    EXPECT_TRUE(has(m, "STX_ERRRA")) << m;
}

TEST_F(VarOptions, OptionCombinations)
{
    // Each row names a code and how many times it must appear. EV with both MIN and MAX gives
    // VA_MINMAX twice, but MIN and MAX together on a pointer give MINMAXDEL once.
    const struct {
        const char *text;
        int32_t kind;
        const char *code;
        int count;
    } rows[] = {
        {"EV=5, MIN=1, MAX=9", ENTIER, "VA_MINMAX", 2},
        {"MIN=1, MAX=9, DELTA=1", ENTIER, "DELMINMAX", 1},
        {"MIN=1", ENTIER, "VAMAXABSE", 1},
        {"MAX=1", ENTIER, "VAMINABSE", 1},
        {"INIT=1", ENTIER, "VAMIMAABS", 1},
        // no MIN, MAX or DELTA on a pointer or a function pointer
        {"EV=p, MIN=p", POINTEUR, "MINMAXDEL", 1},
        {"EV=p, MAX=p", POINTEUR, "MINMAXDEL", 1},
        {"EV=p, DELTA=1", POINTEUR, "MINMAXDEL", 1},
        {"EV=p, DELTA=5%", POINTEUR, "MINMAXDEL", 1},
        {"MIN=p, MAX=p", POINTEUR, "MINMAXDEL", 1},
        {"EV=f, MIN=f", FUNCPOINTEUR, "MINMAXDEL", 1},
        {"EV=f, MAX=f", FUNCPOINTEUR, "MINMAXDEL", 1},
        {"EV=f, DELTA=1", FUNCPOINTEUR, "MINMAXDEL", 1},
        {"EV=f, DELTA=5%", FUNCPOINTEUR, "MINMAXDEL", 1},
        // no DELTA on a character, a string, an enumeration or a string pointer
        {"EV='a', DELTA=1", CARACTERE, "MINMAXDEL", 1},
        {"EV='a', DELTA=1", CHAINE, "MINMAXDEL", 1},
        {"EV=e, DELTA=1", ENUM, "MINMAXDEL", 1},
        {"EV=s, DELTA=1", PTR_CHAINE, "MINMAXDEL", 1},
        {"INIT FROM 1 TO 3 STEP 1, EV='a'", CHAINE, "TYPEIFROM", 1},
    };
    for (const auto &r : rows) {
        value_options o;
        int32_t result = 0;
        parse(r.text, o, result);
        // The parser sees only the text and the language, so the kind of the variable's type has
        // to be filled in before the check, whose rules depend on it.
        o.type_kind = r.kind;
        testing::internal::CaptureStderr();
        const int32_t ok = var_check_options(o, "v");
        const std::string m = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, 0) << r.text;
        EXPECT_EQ(count_of(m, r.code), r.count) << r.text << m;
    }
    // The other side of MINMAXDEL: a DELTA on a number, MIN and MAX on a
    // character are accepted.
    const struct {
        const char *text;
        int32_t kind;
    } accepted[] = {
        {"EV=1, DELTA=1", ENTIER}, {"EV=1, DELTA=5%", REEL}, {"MIN='a', MAX='z'", CARACTERE}, {"EV=p", POINTEUR},
        {"EV=f", FUNCPOINTEUR},
    };
    for (const auto &r : accepted) {
        value_options o;
        int32_t result = 0;
        parse(r.text, o, result);
        o.type_kind = r.kind;
        testing::internal::CaptureStderr();
        const int32_t ok = var_check_options(o, "v");
        const std::string m = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, 1) << r.text << m;
        // Only MINMAXDEL is ruled out, not all messages: these rows have no INIT, and a missing
        // INIT brings a warning even when the check succeeds.
        EXPECT_EQ(count_of(m, "MINMAXDEL"), 0) << r.text << m;
    }
    // Without INIT: the warning and init_keep, and the record is used.
    value_options o;
    int32_t result = 0;
    parse("EV=1", o, result);
    testing::internal::CaptureStderr();
    EXPECT_EQ(var_check_options(o, "v"), 1);
    const std::string m = testing::internal::GetCapturedStderr();
    // The same code is an error, -E-, when INIT= stands without a value, and a warning here, where
    // INIT is left out altogether.
    EXPECT_TRUE(has(m, "-W-INITABSEN")) << m;
    EXPECT_EQ(o.init_keep, 1);
}

// ---- Index trees ----

namespace {

// Scans one reference into a new entry. The name is held in store, which the first scan may create
// from null, so the entry must be read with that same store. The caller frees the entry with
// value_list_free unless it hands it to a tree.
index_entry *scanned(const std::string &reference, ribbon *&store)
{
    std::string text = reference;
    index_entry *entry = nullptr;
    value_list_scan(text, &entry, store);
    return entry;
}

std::string name_of(const index_entry *entry, const ribbon *store) { return ribbon_text(entry->name, store); }

} // namespace

// Names added in sorted order would turn an unbalanced tree into a chain 100,000 nodes deep, and a
// recursive insert, search or free would then need a stack frame for each level.
TEST(IndexTrees, HundredThousandSortedNamesCostNoStack)
{
    ribbon *store = nullptr;
    index_tree_node *root = nullptr;
    char name[32];
    for (int i = 0; i < 100000; ++i) {
        // The zero padding makes text order agree with number order; without it v10 would sort
        // before v9 and the run would not be sorted.
        snprintf(name, sizeof name, "v%06d", i);
        index_entry *e = scanned(name, store);
        env_array_index_add(root, store, e, name, "int", store, 0, 0);
    }
    for (int i : {0, 1, 50000, 99999}) {
        snprintf(name, sizeof name, "v%06d", i);
        index_entry *searched = scanned(name, store);
        index_entry *found = nullptr;
        ribbon_desc *type = nullptr;
        EXPECT_EQ(env_var_lookup(searched, name, store, root, store, &found, &type, 0), 1) << name;
        ASSERT_TRUE(type);
        EXPECT_EQ(ribbon_text(type, store), "int");
        value_list_free(&searched);
    }
    // "w" sorts after all the stored names, so this miss lies beyond the end of the long run.
    index_entry *missing = scanned("w", store);
    EXPECT_EQ(env_var_lookup(missing, "w", store, root, store, nullptr, nullptr, 0), 0);
    value_list_free(&missing);
    free_value_lists(root);
    EXPECT_EQ(root, nullptr);
}

TEST(IndexTrees, RangesOverlapAndRemainders)
{
    init_messages_bibli();
    ribbon *store = nullptr;
    index_tree_node *root = nullptr;
    index_entry *stated = scanned("T[3..5]", store);
    const std::string name = name_of(stated, store);
    env_array_index_add(root, store, stated, name.c_str(), "", store, 0, 0);
    // Both ends of a range belong to it: T[1..3] meets 3..5 at element 3 and T[5..9] at element 5.
    // T[10..1], with its bounds the wrong way round, is expected to meet it too.
    const struct {
        const char *reference;
        int32_t overlap;
    } rows[] = {{"T[1..2]", 0}, {"T[1..3]", 1}, {"T[4]", 1}, {"T[5..9]", 1}, {"T[6..9]", 0}, {"T[10..1]", 1}};
    for (const auto &r : rows) {
        index_entry *e = scanned(r.reference, store);
        EXPECT_EQ(env_var_lookup(e, name.c_str(), store, root, store, nullptr, nullptr, 1), r.overlap) << r.reference;
        value_list_free(&e);
    }
    // The parts of 1..10 outside 3..5: 1..2 and 6..10.
    index_entry *whole = scanned("T[1..10]", store);
    index_tree_node *remainder = nullptr;
    ribbon *remainder_ribbon = nullptr;
    EXPECT_EQ(env_index_intersect(whole, name.c_str(), store, root->entry, store, &remainder, &remainder_ribbon, 1), 1);
    ASSERT_TRUE(remainder);
    std::vector<std::string> pieces;
    // The pieces are chained through same, and their names live in remainder_ribbon rather than in
    // store.
    for (index_tree_node *n = remainder; n; n = n->same) {
        std::string text;
        env_index_name_text(n->entry, remainder_ribbon, text);
        pieces.push_back(text);
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"T[1..2]", "T[6..10]"}));
    // The entry itself is given back unchanged.
    EXPECT_EQ(whole->ranges->low, 1);
    EXPECT_EQ(whole->ranges->high, 10);
    // Freeing also resets remainder to null, so the null expected after the disjoint call shows
    // that the call added no piece.
    free_value_lists(remainder);
    // Disjoint: no overlap, no remainder.
    index_entry *far = scanned("T[20..30]", store);
    EXPECT_EQ(env_index_intersect(far, name.c_str(), store, root->entry, store, &remainder, &remainder_ribbon, 1), 0);
    EXPECT_EQ(remainder, nullptr);
    value_list_free(&far);
    value_list_free(&whole);
    free_value_lists(root);
}

TEST(IndexTrees, OrderedChainsAndTheTableTree)
{
    init_messages_bibli();
    ribbon *store = nullptr;
    index_tree_node *root = nullptr;
    for (const char *reference : {"T[7..9]", "T[1..2]", "T[4..5]"}) {
        index_entry *e = scanned(reference, store);
        const std::string name = name_of(e, store);
        // With 1, 1 as the last arguments the chain comes out sorted by low bound, and the tree
        // does not depend on the caller's entry, which is freed straight afterwards. With 0, 0, as
        // in the other tests, the entry is left to the tree and must not be freed here.
        env_array_index_add(root, store, e, name.c_str(), "", store, 1, 1);
        value_list_free(&e);
    }
    std::vector<int32_t> lows;
    for (index_tree_node *n = root; n; n = n->same)
        lows.push_back(n->entry->ranges->low);
    EXPECT_EQ(lows, (std::vector<int32_t>{1, 4, 7}));
    free_value_lists(root);

    table_tree_node *tables = nullptr;
    ribbon *table_ribbon = nullptr;
    table_variable source{};
    source.value_count = 3;
    // Starting at 100000 gives each number six digits, so the names arrive in text order, the long
    // sorted run for the table tree.
    for (int i = 0; i < 20000; ++i)
        interval_insert(tables, table_ribbon, source, ("t" + std::to_string(100000 + i)).c_str());
    interval_insert(tables, table_ribbon, source, "a[1]");
    table_variable *found = nullptr;
    // The table was stored as a[1] and is found as a(1): the two kinds of brackets count as equal
    // in the name.
    EXPECT_EQ(interval_list_find("a(1)", tables, table_ribbon, &found), 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value_count, 3);
    EXPECT_EQ(interval_list_find("t119999", tables, table_ribbon, &found), 1);
    // A miss clears found, which still points to the previous hit. This differs from
    // env_var_lookup, which gives the last node of the chain on a miss.
    EXPECT_EQ(interval_list_find("b", tables, table_ribbon, &found), 0);
    EXPECT_EQ(found, nullptr);
    free_value_tree(tables);
    EXPECT_EQ(tables, nullptr);
}

// Searches by ranges in a chain of many statements of one array: the node
// found is the first of the chain's order (the head, then the latest
// statements first) that meets the searched elements, for single elements,
// elements stated twice, ranges among them and two dimensions; a miss
// gives the chain's last node.
TEST(IndexTrees, SearchesByRangeFindTheFirstMeetingNode)
{
    init_messages_bibli();
    ribbon *store = nullptr;
    index_tree_node *root = nullptr;
    int32_t number = 0;
    // Adds a statement and stores its running number in loop_a, from 1 upwards, so that a search
    // can tell which node it met. The number must be set before the entry goes to the tree.
    const auto state = [&](const std::string &reference) {
        index_entry *e = scanned(reference, store);
        e->loop_a = ++number;
        const std::string name = name_of(e, store);
        env_array_index_add(root, store, e, name.c_str(), "", store, 0, 0);
    };
    // Returns one number for both outcomes: on a hit the statement number of the node, on a miss
    // -100 minus the number of the last node. A miss ending at statement 2 gives -102. The
    // searched entry may be freed before found is read, because found points into the tree.
    const auto found_by = [&](const std::string &reference) {
        index_entry *e = scanned(reference, store);
        const std::string name = name_of(e, store);
        index_entry *found = nullptr;
        const int32_t hit = env_var_lookup(e, name.c_str(), store, root, store, &found, nullptr, 1);
        value_list_free(&e);
        return hit ? (found ? found->loop_a : -1) : -(found ? found->loop_a : 0) - 100;
    };
    // 1: T[0], 2..200: T[1] .. T[199], 201: T[0] again, 202: T[5] again.
    for (int i = 0; i < 200; ++i)
        state("T[" + std::to_string(i) + "]");
    EXPECT_EQ(found_by("T[0]"), 1);
    EXPECT_EQ(found_by("T[7]"), 8);
    EXPECT_EQ(found_by("T[199]"), 200);
    EXPECT_EQ(found_by("T[200]"), -102);   // missed: the last node is the second stated
    state("T[0]");
    state("T[5]");
    // The head keeps its place, so T[0] still gives 1 and not 201. T[5] gives 202 and not 6,
    // because behind the head later statements come first.
    EXPECT_EQ(found_by("T[0]"), 1);
    EXPECT_EQ(found_by("T[5]"), 202);
    EXPECT_EQ(found_by("T[6]"), 7);
    // A range among them: what it covers is found through it or a later node.
    state("T[300..310]");
    EXPECT_EQ(found_by("T[305]"), 203);
    EXPECT_EQ(found_by("T[311]"), -102);
    EXPECT_EQ(found_by("T[6]"), 7);
    // The range meets T[190] to T[199], statements 191 to 200, and also 300..310, statement 203.
    // The latest of them comes first in the chain.
    EXPECT_EQ(found_by("T[190..400]"), 203);
    EXPECT_EQ(found_by("T[400..410]"), -102);
    state("T[305]");
    EXPECT_EQ(found_by("T[305]"), 204);
    // Two dimensions.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            state("G[" + std::to_string(i) + "][" + std::to_string(j) + "]");
    EXPECT_EQ(found_by("G[0][0]"), 205);
    EXPECT_EQ(found_by("G[3][4]"), 205 + 3 * 20 + 4);
    EXPECT_EQ(found_by("G[4][3]"), 205 + 4 * 20 + 3);
    // G has a chain of its own, whose head is 205 and whose last node is 206, hence -100 - 206.
    EXPECT_EQ(found_by("G[20][0]"), -306);   // the last node: G[0][1]
    // Meets G[1][19], number 244, and G[2][19], number 264; the later one is found.
    EXPECT_EQ(found_by("G[1..2][19]"), 205 + 2 * 20 + 19);
    free_value_lists(root);
}

// An index that is no number, written otherwise than the indexes of a long
// chain of single elements: the search warns ARRINDENV and counts the first
// node as met.
TEST(IndexTrees, SearchesAmongOtherWritingsWarn)
{
    init_messages_bibli();
    ribbon *store = nullptr;
    index_tree_node *root = nullptr;
    for (int i = 0; i < 50; ++i) {
        index_entry *e = scanned("T[" + std::to_string(i) + "]", store);
        const std::string name = name_of(e, store);
        env_array_index_add(root, store, e, name.c_str(), "", store, 0, 0);
    }
    index_entry *other = scanned("T[2*I]", store);
    const std::string name = name_of(other, store);
    // The capture opens after the chain is built, so the warning looked for can come only from the
    // search.
    testing::internal::CaptureStderr();
    EXPECT_EQ(env_var_lookup(other, name.c_str(), store, root, store, nullptr, nullptr, 1), 1);
    const std::string m = testing::internal::GetCapturedStderr();
    EXPECT_NE(m.find("ARRINDENV"), std::string::npos) << m;
    value_list_free(&other);
    free_value_lists(root);
}
