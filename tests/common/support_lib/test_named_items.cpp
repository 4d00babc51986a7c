// Named-item lists, initial-value trees and the analyser's small helpers.
#include "named_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> names_forward(named_item *head)
{
    std::vector<std::string> out;
    for (named_item *i = head; i; i = i->next)
        out.push_back(i->name);
    return out;
}

// Follows the prev links from the tail and puts each name in front, so the result reads in list
// order and can be compared with the same expected list as names_forward. A prev link left wrong
// by a removal shows here.
std::vector<std::string> names_backward(named_item *tail)
{
    std::vector<std::string> out;
    for (named_item *i = tail; i; i = i->prev)
        out.insert(out.begin(), i->name);
    return out;
}

// The expected return of 1 holds for a null tree as well, whose image is empty.
std::string image(const init_value_tree *tree)
{
    char buffer[256];
    EXPECT_EQ(init_value_image(tree, buffer, sizeof buffer), 1);
    return buffer;
}

} // namespace

TEST(NamedList, AppendFindRemove)
{
    named_item *head = nullptr, *tail = nullptr;
    for (const char *n : {"a", "b", "c", "d"})
        named_list_append(n, 7, &head, &tail);
    EXPECT_EQ(names_forward(head), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(head->name, atom_find("a"));   // names are interned
    EXPECT_EQ(head->flag, 7u);

    // A copy at another address, so the search cannot succeed by comparing the caller's pointer
    // with the stored name.
    std::string b = "b";
    EXPECT_STREQ(named_list_find(b.c_str(), head, tail)->name, "b");
    EXPECT_EQ(named_list_find("zz", head, tail), nullptr);
    EXPECT_EQ(named_list_find(nullptr, head, tail), nullptr);

    struct step { const char *removed; std::vector<std::string> left; };
    // The steps build on each other: each removal works on the list the previous one left, so
    // their order matters.
    const step steps[] = {
        {"b", {"a", "c", "d"}},   // middle
        {"a", {"c", "d"}},        // head
        {"d", {"c"}},             // tail
        {"zz", {"c"}},            // absent
        {"c", {}},                // only item
    };
    for (const step &s : steps) {
        named_list_remove(s.removed, &head, &tail);
        EXPECT_EQ(names_forward(head), s.left) << s.removed;
        EXPECT_EQ(names_backward(tail), s.left) << s.removed;
    }
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(tail, nullptr);

    // The list is empty at this point, so a tail that is still null proves that nothing was
    // linked.
    named_list_append("x", 0, nullptr, &tail);   // no head reference: nothing
    EXPECT_EQ(tail, nullptr);
    named_list_append("x", 0, &head, &tail);
    named_list_append("y", 0, &head, &tail);
    named_list_free(&head, &tail);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(tail, nullptr);
}

TEST(InitValue, AppendImageCopyFree)
{
    init_value_tree *tree = init_value_make(0, "a");
    EXPECT_EQ(init_value_count(tree), 1u);
    EXPECT_EQ(image(tree), "a");
    // Appending to a single value gives a list, so the root may change; callers must go on with
    // the returned pointer.
    tree = init_value_append(tree, init_value_make(0, "b"));
    EXPECT_EQ(tree->kind, INIT_VALUE_LIST);
    EXPECT_EQ(init_value_count(tree), 2u);
    EXPECT_EQ(image(tree), "{a, b}");

    init_value_tree *cd = init_value_append(init_value_make(0, "c"), init_value_make(0, "d"));
    // A list appended to a list stays one nested element and is not merged in: the count becomes
    // 3, not 4.
    tree = init_value_append(tree, cd);
    EXPECT_EQ(init_value_count(tree), 3u);
    EXPECT_EQ(image(tree), "{a, b, {c, d}}");

    tree->next_cell->flag = 5;
    init_value_tree *copy = init_value_copy(tree);
    EXPECT_NE(copy, tree);
    EXPECT_EQ(image(copy), "{a, b, {c, d}}");
    EXPECT_EQ(copy->first_child->text, tree->first_child->text);   // leaves share their text
    EXPECT_EQ(copy->next_cell->flag, 5u);
    // Freeing through the reference also clears the caller's pointer; that is why the second free
    // of copy below finds nothing and returns 0.
    EXPECT_EQ(init_value_free(&tree), 1);
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(image(copy), "{a, b, {c, d}}");   // the copy is independent
    EXPECT_EQ(init_value_free(&copy), 1);
    EXPECT_EQ(init_value_free(&copy), 0);

    init_value_tree *item = init_value_make(0, "q");
    // With one side null the other comes back as it is, with no list around it. This lets a loop
    // start from a null tree.
    EXPECT_EQ(init_value_append(nullptr, item), item);
    EXPECT_EQ(init_value_append(item, nullptr), item);
    init_value_free(&item);

    // A first argument of 1 makes a list of one element, hence the braces; with 0 the image is the
    // bare text.
    init_value_tree *one = init_value_make(1, "x");
    EXPECT_EQ(image(one), "{x}");
    EXPECT_EQ(init_value_count(one), 1u);
    init_value_free(&one);
    EXPECT_EQ(image(nullptr), "");
    EXPECT_EQ(init_value_count(nullptr), 0u);
    EXPECT_EQ(init_value_copy(nullptr), nullptr);
}

TEST(InitValue, ImageIsCutAtTheBuffer)
{
    init_value_tree *tree = nullptr;
    for (int i = 0; i < 100; ++i)
        tree = init_value_append(tree, init_value_make(0, "element"));
    char buffer[32];
    memset(buffer, '#', sizeof buffer);
    // The limit passed is 20 although the buffer has 32 bytes: 19 characters and the end mark fill
    // places 0 to 19, and place 20 must keep its '#'.
    init_value_image(tree, buffer, 20);
    EXPECT_EQ(strlen(buffer), 19u);
    EXPECT_EQ(std::string(buffer), std::string("{element, element, "));
    EXPECT_EQ(buffer[20], '#');
    init_value_free(&tree);
}

TEST(AnalyserText, JoinPositionStrip)
{
    atom u = atom_intern("unsigned"), i = atom_intern("int");
    atom joined = CPP_join_names(u, i);
    EXPECT_STREQ(joined, "unsigned int");
    EXPECT_EQ(joined, atom_find("unsigned int"));
    EXPECT_EQ(CPP_join_names(u, i), joined);
    EXPECT_EQ(CPP_join_names(nullptr, i), i);
    EXPECT_EQ(CPP_join_names(u, nullptr), u);

    struct pos_row { const char *text, *pattern; int expected; };
    // Positions count from 1 and 0 means not found: "volatile" and the blank take places 1 to 9,
    // so "const" is at 10. An empty pattern is found at 1.
    const pos_row positions[] = {
        {"volatile const", "const", 10}, {"abc", "", 1}, {"abc", "x", 0}, {"abc", "a", 1}, {"", "a", 0}};
    for (const pos_row &r : positions)
        EXPECT_EQ(str_position(r.text, r.pattern), r.expected) << r.text << "/" << r.pattern;

    struct strip_row { const char *text, *expected; };
    const strip_row strips[] = {
        {"a b \"c d\"", "ab\"c d\""},
        {" x = ' ' ;", "x=' ';"},
        {"\"a\\\" b\" c", "\"a\\\" b\"c"},   // an escaped quote does not close the string
        {"a\\ b", "a\\ b"},                 // a backslash keeps the character after it
        {"", ""},
    };
    for (const strip_row &r : strips) {
        char out[64];
        str_strip_blanks(r.text, out);
        EXPECT_STREQ(out, r.expected) << r.text;
        // The text only shrinks or keeps its length, so writing can never overtake reading when
        // both use the same buffer.
        strcpy(out, r.text);
        str_strip_blanks(out, out);   // in place
        EXPECT_STREQ(out, r.expected) << r.text;
    }
}

TEST(IntTree, InsertFindFree)
{
    int_tree_node *tree = nullptr;
    const int64_t keys[] = {50, 20, 70, 10, 30, 60, 80, -5};
    // The root may change with an insertion, so the result is taken each time. The name comes from
    // a temporary string that is gone after this statement, yet it is compared further down, so
    // the node must not depend on the caller's text. Key -5 gets the value 95.
    for (int64_t k : keys)
        tree = int_tree_insert(tree, ("n" + std::to_string(k)).c_str(), k, uint32_t(k + 100));
    // The loop below still expects the value 120 and the name "n20" for this key, not 999 and
    // "dup".
    tree = int_tree_insert(tree, "dup", 20, 999);       // an existing key keeps its first node
    tree = int_tree_insert(tree, nullptr, 99, 1);       // no name: unchanged
    for (int64_t k : keys) {
        int_tree_node *n = int_tree_find(tree, k);
        ASSERT_NE(n, nullptr) << k;
        EXPECT_EQ(n->value, uint32_t(k + 100));
        EXPECT_EQ(std::string(n->name), "n" + std::to_string(k));
    }
    EXPECT_EQ(int_tree_find(tree, 99), nullptr);
    EXPECT_EQ(int_tree_find(nullptr, 1), nullptr);
    int_tree_free(&tree);
    EXPECT_EQ(tree, nullptr);
    // The pointer was cleared by the first call, so this one frees an empty tree, which must be
    // accepted.
    int_tree_free(&tree);
}
