// Environment links: index names with their values, value lists cut to a
// piece of an array, and stored variables to and from statement records.
#include "catalogues.h"
#include "env_links.h"
#include "expr_parse.h"
#include "index_trees.h"
#include "name_lists.h"
#include "ribbon.h"
#include "sysio.h"
#include "value_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One index range as plain data, in the order of the first four fields of index_range, so that a
// test can write a row such as {3, 5, 1, 0, nullptr}. A null text stays null in the range built
// from it.
struct range_spec {
    int32_t low, high, bounded, character;
    const char *text;
};

// Both the source and the piece of a test keep their texts in the single ribbon here, which is why
// reindex passes the same store twice.
struct EnvLinks : ::testing::Test {
    ribbon *store = nullptr;
    // Entries made by entry() and still owned by the fixture. A test that hands one to another
    // owner must take it off this list, or it is freed twice.
    std::vector<index_entry *> entries;

    void SetUp() override { init_messages_bibli(); }
    void TearDown() override
    {
        // Taken by reference because value_list_free is given the address of the pointer. The
        // lists go before the ribbon, since their names and texts point into it.
        for (index_entry *&e : entries)
            value_list_free(&e);
        if (store)
            ribbon_clear(store);
    }
    // The name carries its empty brackets, as in "T[]", and the ranges fill them from left to
    // right. The pointer returned is borrowed: TearDown frees the entry.
    index_entry *entry(const char *name, std::initializer_list<range_spec> ranges)
    {
        // Zeroed memory leaves ranges null, so an empty list gives a valid entry without ranges.
        auto *e = static_cast<index_entry *>(mem_calloc(1, sizeof(index_entry)));
        e->name = ribbon_store(name, store);
        // Points at the pointer to fill next: first the head, then the next field of the last
        // range. The order is kept and the first range needs no special case.
        index_range **link = &e->ranges;
        for (const range_spec &r : ranges) {
            auto *range = static_cast<index_range *>(mem_calloc(1, sizeof(index_range)));
            *range = index_range{r.low, r.high, r.bounded, r.character,
                                 r.text ? ribbon_store(r.text, store) : nullptr, nullptr};
            *link = range;
            link = &range->next;
        }
        entries.push_back(e);
        return e;
    }
    std::string reindex(const index_entry *source, const index_entry *piece, const std::string &value)
    {
        std::string out;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(env_values_reindex(source->ranges, store, piece->ranges, store, value, out), 1);
        return out;
    }
};

TEST_F(EnvLinks, IndexNamesWithTheirValues)
{
    struct row {
        const char *name;
        std::vector<range_spec> ranges;
        const char *expected;
    };
    // Each empty bracket pair, or each place between commas, takes the next range. Equal bounds
    // shrink to one value, so 4 to 4 gives T[4]; falling bounds stay as they are, T[10..1]. The
    // character flag prints quoted characters, and a text with brackets of its own wraps the
    // value: "U[]" with 1 gives T[U[1]].
    const row rows[] = {
        {"T[]", {{3, 5, 1, 0, nullptr}}, "T[3..5]"},
        {"T[]", {{4, 4, 1, 0, nullptr}}, "T[4]"},
        {"T[]", {{-2, 2, 1, 0, nullptr}}, "T[-2..2]"},
        {"T[]", {{10, 1, 1, 0, nullptr}}, "T[10..1]"},
        {"M[][]", {{1, 1, 1, 0, nullptr}, {2, 3, 1, 0, nullptr}}, "M[1][2..3]"},
        {"C[]", {{'a', 'c', 1, 1, nullptr}}, "C['a'..'c']"},
        {"C[]", {{'x', 'x', 1, 1, nullptr}}, "C['x']"},
        {"T(,)", {{1, 1, 1, 0, nullptr}, {2, 2, 1, 0, nullptr}}, "T(1,2)"},
        {"T[,]", {{1, 1, 1, 0, nullptr}, {2, 3, 1, 0, nullptr}}, "T[1,2..3]"},
        {"T[]", {{1, 1, 1, 0, "U[]"}}, "T[U[1]]"},
        {"S.a[].b[]", {{1, 2, 1, 0, nullptr}, {3, 3, 1, 0, nullptr}}, "S.a[1..2].b[3]"},
        {"X", {}, "X"},
    };
    for (const row &r : rows) {
        // Created without ranges, since entry() takes an initializer list and the row holds a
        // vector; the loop below appends them to the same entry, which TearDown then frees whole.
        index_entry *e = entry(r.name, {});
        index_range **link = &e->ranges;
        for (const range_spec &spec : r.ranges) {
            auto *range = static_cast<index_range *>(mem_calloc(1, sizeof(index_range)));
            *range = index_range{spec.low, spec.high, spec.bounded, spec.character,
                                 spec.text ? ribbon_store(spec.text, store) : nullptr, nullptr};
            *link = range;
            link = &range->next;
        }
        std::string out;
        env_index_name_text(e, store, out);
        EXPECT_EQ(out, r.expected) << r.name;
    }
}

// An index of no known value: the warning, and its text stays in the name.
TEST_F(EnvLinks, UnboundedIndexKeepsItsText)
{
    // The third number, bounded, is 0, so the two zero bounds are not values and the name shows
    // "i" instead of 0.
    index_entry *e = entry("T[]", {{0, 0, 0, 0, "i"}});
    testing::internal::CaptureStderr();
    std::string out;
    env_index_name_text(e, store, out);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "T[i]");
    EXPECT_NE(messages.find("ARRINDENV"), std::string::npos) << messages;
}

TEST_F(EnvLinks, ValuesCutToAPiece)
{
    // The first index is 1, so element i stands at position i - 1 of the list: the piece 6..10
    // takes positions 5 to 9.
    const index_entry *whole = entry("T[]", {{1, 10, 1, 0, nullptr}});
    const std::string ten = "{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}";
    EXPECT_EQ(reindex(whole, entry("T[]", {{1, 2, 1, 0, nullptr}}), ten), "{1,2}");
    EXPECT_EQ(reindex(whole, entry("T[]", {{6, 10, 1, 0, nullptr}}), ten), "{6,7,8,9,10}");
    // A piece of one element loses the braces and becomes a plain value.
    EXPECT_EQ(reindex(whole, entry("T[]", {{3, 3, 1, 0, nullptr}}), ten), "3");
    EXPECT_EQ(reindex(whole, entry("T[]", {{1, 10, 1, 0, nullptr}}), ten), "{1,2,3,4,5,6,7,8,9,10}");
    // A scalar applies to every element; so does a text too short for a list.
    EXPECT_EQ(reindex(whole, entry("T[]", {{6, 10, 1, 0, nullptr}}), "0"), "0");
    EXPECT_EQ(reindex(whole, entry("T[]", {{6, 10, 1, 0, nullptr}}), "{}"), "{}");
    // Elements that hold commas of their own stay whole.
    EXPECT_EQ(reindex(whole, entry("T[]", {{2, 3, 1, 0, nullptr}}), "{\"a,b\", f(1, 2), {3, 4}, 'c'}"),
              "{f(1, 2),{3, 4}}");
    // A source running downwards counts from its first index.
    const index_entry *down = entry("T[]", {{10, 1, 1, 0, nullptr}});
    // The offset is the distance from 10: index 9 is at 1 and index 8 at 2, which hold 2 and 3.
    EXPECT_EQ(reindex(down, entry("T[]", {{9, 8, 1, 0, nullptr}}), ten), "{2,3}");
    // Two dimensions: the rows of the piece, each cut to its columns.
    const index_entry *grid = entry("M[][]", {{1, 3, 1, 0, nullptr}, {1, 3, 1, 0, nullptr}});
    // Rows 2 and 3 are {4, 5, 6} and {7, 8, 9}; columns 2 and 3 of each leave {5,6} and {8,9},
    // inside the outer braces.
    EXPECT_EQ(reindex(grid, entry("M[][]", {{2, 3, 1, 0, nullptr}, {2, 3, 1, 0, nullptr}}),
                      "{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}"),
              "{{5,6},{8,9}}");
    // One row and one column: both levels of braces go, leaving the third value of the first row.
    EXPECT_EQ(reindex(grid, entry("M[][]", {{1, 1, 1, 0, nullptr}, {3, 3, 1, 0, nullptr}}),
                      "{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}"),
              "3");
    // A single fixed index in the source keeps the value for the next dimension.
    const index_entry *fixed = entry("M[][]", {{2, 2, 1, 0, nullptr}, {1, 4, 1, 0, nullptr}});
    // The value has one level of braces although the name has two dimensions. Index 2 uses up no
    // level, so 3..4 is cut from 1..4.
    EXPECT_EQ(reindex(fixed, entry("M[][]", {{2, 2, 1, 0, nullptr}, {3, 4, 1, 0, nullptr}}), "{1, 2, 3, 4}"),
              "{3,4}");
}

TEST_F(EnvLinks, StoredValuesCutAndStored)
{
    const index_entry *whole = entry("T[]", {{1, 4, 1, 0, nullptr}});
    const index_entry *piece = entry("T[]", {{3, 4, 1, 0, nullptr}});
    // Separate from the fixture's ribbon, so the result must be read against the target, and the
    // test clears it itself.
    ribbon *target = nullptr;
    // A marker that is never dereferenced: the null check after the call then proves that out was
    // written, not merely left alone.
    ribbon_desc *out = reinterpret_cast<ribbon_desc *>(1);
    // A null value succeeds and stays null, so an absent value does not turn into a text.
    EXPECT_EQ(env_value_reindex_store(whole, store, piece, store, nullptr, out, target), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(env_value_reindex_store(whole, store, piece, store, ribbon_store("{1, 2, 3, 4}", store), out, target), 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ribbon_text(out, target), "{3,4}");
    EXPECT_EQ(env_value_reindex_store(whole, store, piece, store, ribbon_store("", store), out, target), 1);
    EXPECT_EQ(ribbon_text(out, target), "");
    ribbon_clear(target);
}

// A statement's reference and options through the stored form and back.
TEST_F(EnvLinks, StatementsThroughTheStoredForm)
{
    qualified_name_part *chain = nullptr;
    const char *const names[] = {"S", "a", "b"};
    qualified_name_part **link = &chain;
    for (const char *n : names) {
        auto *part = new qualified_name_part;
        part->name = n;
        *link = part;
        link = &part->next;
    }
    // The middle part, "a", gets the range. Its bounds are texts, which lets the upper one be the
    // name N.
    chain->next->range = 1;
    chain->next->indexed = 1;
    chain->next->low = "1";
    chain->next->high = "N";
    env_variable *stored_variable = new env_variable;
    // With the flag at 1 the chain is consumed and its pointer comes back null, so the cells hold
    // the reference from here on.
    ref_chain_to_cells(chain, stored_variable->reference_cells, 1, store);
    EXPECT_EQ(chain, nullptr);
    stored_variable->init_text = ribbon_store("{1, 2}", store);
    stored_variable->ev_given = 1;
    stored_variable->ev_link_loop[1] = 7;
    stored_variable->type_kind = 3;
    stored_variable->field_aggregate = 1;
    stored_variable->aggregate.aggregate_name = ribbon_store("S.a", store);
    stored_variable->entry = entry("S.a[]", {{1, 2, 1, 0, nullptr}});
    entries.pop_back();   // the stored variable owns it now
    var_statement statement;
    // With the flag at 0 the variable keeps its cells and value list, which the second conversion
    // below still needs.
    env_var_to_statement(stored_variable, store, 0, statement);
    std::string joined;
    qualified_name_join(statement.reference, joined);
    // The join adds neither dots nor brackets: S, then a with 1..N, then b.
    EXPECT_EQ(joined, "Sa1..Nb");
    EXPECT_EQ(statement.options.init_text, "{1, 2}");
    EXPECT_EQ(statement.options.ev_text, "");
    EXPECT_EQ(statement.options.ev_given, 1);
    EXPECT_EQ(statement.options.ev_link_loop[1], 7);
    EXPECT_EQ(statement.options.type_kind, 3);
    EXPECT_EQ(statement.options.aux_word_1, 0u);
    EXPECT_EQ(env_var_aggregate_name(stored_variable, store), "S.a");
    EXPECT_NE(stored_variable->reference_cells, nullptr);
    EXPECT_NE(stored_variable->entry, nullptr);
    // The statement has its own chain, apart from the stored cells, and the test must free it.
    qualified_name_free(&statement.reference);
    // With the free flag the cells and the value list go.
    var_statement again;
    env_var_to_statement(stored_variable, store, 1, again);
    EXPECT_EQ(stored_variable->reference_cells, nullptr);
    EXPECT_EQ(stored_variable->entry, nullptr);
    qualified_name_join(again.reference, joined);
    EXPECT_EQ(joined, "Sa1..Nb");
    qualified_name_free(&again.reference);
    // The entry is already null after the freeing conversion, so it is not released again. The
    // call also resets the caller's pointer.
    env_vars_free(stored_variable);
    EXPECT_EQ(stored_variable, nullptr);
}

// The split of a stored array against the test's statements: the pieces in
// their order with their names, references and value texts, or no split.
struct EnvSplit : ::testing::Test {
    // The variable's texts live here and those of the statements and pieces in test_store, so each
    // description must be read against its own ribbon.
    ribbon *env_store = nullptr;
    ribbon *test_store = nullptr;
    index_tree_node *tree = nullptr;
    env_variable *pieces = nullptr;

    void SetUp() override { init_messages_bibli(); }
    void TearDown() override
    {
        env_vars_free(pieces);
        free_value_lists(tree);
        if (env_store)
            ribbon_clear(env_store);
        if (test_store)
            ribbon_clear(test_store);
    }
    // A stored variable of the environment for the reference.
    env_variable *stored(const std::string &reference)
    {
        // The caller owns the variable and frees it with env_vars_free; TearDown releases just the
        // pieces and the tree.
        auto *v = new env_variable;
        std::string text = reference;
        value_list_scan(text, &v->entry, env_store);
        return v;
    }
    // A statement of the test on the reference.
    void stated(const std::string &reference)
    {
        std::string text = reference;
        index_entry *e = nullptr;
        value_list_scan(text, &e, test_store);
        const std::string name = ribbon_text(e->name, test_store);
        // The entry is handed to the tree and not freed here; releasing the tree is left to
        // TearDown or to the test.
        env_array_index_add(tree, test_store, e, name.c_str(), "", test_store, 0, 0);
    }
    std::vector<std::string> piece_names() const
    {
        std::vector<std::string> out;
        for (const env_variable *p = pieces; p; p = p->next) {
            std::string name;
            env_index_name_text(p->entry, test_store, name);
            out.push_back(name);
        }
        return out;
    }
    // A null description reads "(none)", which keeps it distinct from a stored empty text.
    static std::string text(const ribbon_desc *d, const ribbon *r) { return d ? ribbon_text(d, r) : "(none)"; }
};

TEST_F(EnvSplit, TwoDimensionsAroundOneRowPart)
{
    env_variable *v = stored("M[1..3][1..4]");
    v->ev_text = ribbon_store("{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}", env_store);
    v->min_text = ribbon_store("0", env_store);
    v->type_text = ribbon_store("int", env_store);
    v->init_in = 1;
    v->init_text = ribbon_store("[{0}, {1}]", env_store);
    // Two of the twelve elements are stated. Rows 1 and 3 stay whole and row 2 leaves columns 1
    // and 4, whose values are 5 and 8: 4 + 1 + 1 + 4 = 10 elements.
    stated("M[2][2..3]");
    ASSERT_EQ(env_var_split_by_tests(v, env_store, tree, test_store, pieces, test_store), 1);
    const std::vector<std::string> names = {"M[1][1..4]", "M[2][1]", "M[2][4]", "M[3][1..4]"};
    EXPECT_EQ(piece_names(), names);
    const std::vector<std::string> ev = {"{1,2,3,4}", "5", "8", "{9,10,11,12}"};
    size_t k = 0;
    // Stops at the shorter of the two lists; the count checked after the loop catches a missing
    // piece.
    for (const env_variable *p = pieces; p && k < ev.size(); p = p->next, ++k) {
        EXPECT_EQ(text(p->ev_text, test_store), ev[k]) << names[k];
        // A value for every element stays; a list form is only stored again.
        EXPECT_EQ(text(p->min_text, test_store), "0");
        EXPECT_EQ(text(p->init_text, test_store), "[{0}, {1}]");
        EXPECT_EQ(text(p->type_text, test_store), "int");
        // The reference is the piece's name.
        qualified_name_part *chain = nullptr;
        // The flag 0 leaves the piece its cells, which env_vars_free releases in TearDown.
        ref_cells_to_chain(const_cast<env_variable *>(p)->reference_cells, test_store, chain, 0);
        std::string joined;
        qualified_name_join(chain, joined);
        qualified_name_free(&chain);
        qualified_name_part *parsed = nullptr;
        // The expected text comes from parsing the piece's name, so the comparison does not depend
        // on how a join writes indexes.
        ASSERT_EQ(parse_variable_reference(names[k].c_str(), parsed), 1);
        std::string expected;
        qualified_name_join(parsed, expected);
        qualified_name_free(&parsed);
        EXPECT_EQ(joined, expected) << names[k];
    }
    EXPECT_EQ(k, ev.size());
    // The split variable's own entry joined the test's statements.
    index_entry *found = nullptr;
    EXPECT_EQ(env_var_lookup(v->entry, "M[][]", env_store, tree, test_store, &found, nullptr, 1), 1);
    env_vars_free(v);
}

TEST_F(EnvSplit, CoveredMissedOrAbsent)
{
    // Stated whole: split, no piece.
    env_variable *v = stored("T[1..10]");
    stated("T[0..20]");
    // A result of 1 with no pieces means that nothing of the variable is left over: 1..10 lies
    // inside 0..20.
    EXPECT_EQ(env_var_split_by_tests(v, env_store, tree, test_store, pieces, test_store), 1);
    EXPECT_EQ(pieces, nullptr);
    env_vars_free(v);
    // Without this, T[0..20] would still cover the next variable, and the case of no common
    // element could not be seen.
    free_value_lists(tree);
    // Elements the variable does not have: no split.
    v = stored("T[1..10]");
    stated("T[20..30]");
    EXPECT_EQ(env_var_split_by_tests(v, env_store, tree, test_store, pieces, test_store), 0);
    EXPECT_EQ(pieces, nullptr);
    // Not stated at all: no split, and the variable joins the statements,
    // so that the next one of the same elements is covered.
    env_variable *u = stored("U[1..2]");
    EXPECT_EQ(env_var_split_by_tests(u, env_store, tree, test_store, pieces, test_store), 0);
    env_variable *again = stored("U[2]");
    // U[2] lies within U[1..2], which the call before added to the tree even though it returned 0.
    EXPECT_EQ(env_var_split_by_tests(again, env_store, tree, test_store, pieces, test_store), 1);
    EXPECT_EQ(pieces, nullptr);
    env_vars_free(v);
    env_vars_free(u);
    env_vars_free(again);
}

} // namespace
