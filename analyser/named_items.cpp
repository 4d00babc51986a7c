// Named-item lists, initial-value trees and small helpers of the analyser.
#include "named_items.h"

#include "sysio.h"

#include <cstring>
#include <string>
#include <vector>

// ---- named-item lists ----

void named_list_append(const char *name, uint32_t flag, named_item **head, named_item **tail)
{
    if (head == nullptr)
        return;
    named_item *item = static_cast<named_item *>(mem_malloc(sizeof(named_item)));
    item->name = atom_intern(name);
    item->flag = flag;
    item->next = nullptr;
    // The tail is found from the head when the caller keeps none.
    named_item *last = tail ? *tail : nullptr;
    // The same walk covers a caller whose tail is still null over a non-empty list; the store at
    // the end then brings that tail up to date.
    if (last == nullptr && *head != nullptr)
        for (last = *head; last->next; last = last->next) {
        }
    item->prev = last;
    if (last)
        last->next = item;
    else
        *head = item;
    if (tail)
        *tail = item;
}

named_item *named_list_find(const char *name, named_item *head, named_item * /*tail*/)
{
    if (name == nullptr)
        return nullptr;
    for (named_item *item = head; item; item = item->next)
        if (item->name && std::strcmp(item->name, name) == 0)
            return item;
    return nullptr;
}

// Takes out the first item of that name only. Appending does not look for duplicates, so a second
// item of the same name stays in the list.
void named_list_remove(const char *name, named_item **head, named_item **tail)
{
    if (head == nullptr)
        return;
    named_item *item = named_list_find(name, *head, tail ? *tail : nullptr);
    if (item == nullptr)
        return;
    if (item->prev)
        item->prev->next = item->next;
    else
        *head = item->next;
    // When the last item goes, the tail moves back to its predecessor, which is null if it was the
    // only item.
    if (item->next)
        item->next->prev = item->prev;
    else if (tail)
        *tail = item->prev;
    // The name is an interned atom shared with other users, so just the item is released.
    mem_free(item);
}

void named_list_free(named_item **head, named_item **spare)
{
    if (head == nullptr)
        return;
    for (named_item *item = *head; item;) {
        named_item *next = item->next;
        mem_free(item);
        item = next;
    }
    *head = nullptr;
    if (spare)
        *spare = nullptr;
}

// ---- initial-value trees ----

namespace {

// The zeroed block matters: copying, appending and freeing all take null links to mean no children
// and no further cells.
init_value_tree *new_node(uint32_t kind)
{
    init_value_tree *node = static_cast<init_value_tree *>(mem_calloc(1, sizeof(init_value_tree)));
    node->kind = kind;
    return node;
}

// The limit is tested before a piece is added, not within it, so out can end up longer than limit
// and a caller needing an exact bound must cut it. Nested lists recurse: 1 followed by the list 2,
// 3 gives {1, {2, 3}}.
void image_into(const init_value_tree *tree, std::string &out, size_t limit)
{
    if (tree == nullptr || out.size() >= limit)
        return;
    if (tree->kind != INIT_VALUE_LIST) {
        out += str_or_empty(tree->text);
        return;
    }
    out += '{';
    image_into(tree->first_child, out, limit);
    for (const init_value_cell *cell = tree->next_cell; cell && out.size() < limit; cell = cell->next) {
        out += ", ";
        image_into(cell->child, out, limit);
    }
    out += '}';
}

} // namespace

init_value_tree *init_value_make(int32_t list, const char *text)
{
    init_value_tree *leaf = new_node(INIT_VALUE_LEAF);
    leaf->text = atom_intern(text);
    if (!list)
        return leaf;
    init_value_tree *node = new_node(INIT_VALUE_LIST);
    node->first_child = leaf;
    node->count = 1;
    return node;
}

// Takes over both trees, so the caller must go on with the returned pointer: a leaf is replaced by
// a new list and freed. Appending leaf 2 to leaf 1 gives a list with 1 in first_child, 2 in a cell
// and a count of 2.
init_value_tree *init_value_append(init_value_tree *tree, init_value_tree *item)
{
    if (tree == nullptr)
        return item;
    if (item == nullptr)
        return tree;
    if (tree->kind != INIT_VALUE_LIST) {
        // The list is built before the leaf is freed because it reads the leaf's text. The text
        // itself is an atom and survives the free.
        init_value_tree *list = init_value_make(1, tree->text);
        init_value_free(&tree);
        tree = list;
    }
    init_value_cell *cell = static_cast<init_value_cell *>(mem_malloc(sizeof(init_value_cell)));
    cell->child = item;
    cell->flag = 0;
    cell->next = nullptr;
    // The first element hangs directly on the list node, without a cell, so the cell just made is
    // given back.
    if (tree->first_child == nullptr) {
        tree->first_child = item;
        mem_free(cell);
    } else {
        // Appends start at the last cell, so a list is built in linear time.
        init_value_cell **end = tree->last_cell ? &tree->last_cell->next : &tree->next_cell;
        while (*end)
            end = &(*end)->next;
        *end = cell;
        tree->last_cell = cell;
    }
    ++tree->count;
    return tree;
}

// Deep copy: nodes and cells are new, so either tree can be changed or freed alone, while the
// texts are shared atoms.
init_value_tree *init_value_copy(const init_value_tree *tree)
{
    if (tree == nullptr)
        return nullptr;
    init_value_tree *copy = new_node(tree->kind);
    copy->text = tree->text;
    copy->count = tree->count;
    copy->first_child = init_value_copy(tree->first_child);
    init_value_cell **end = &copy->next_cell;
    for (const init_value_cell *cell = tree->next_cell; cell; cell = cell->next) {
        init_value_cell *c = static_cast<init_value_cell *>(mem_malloc(sizeof(init_value_cell)));
        c->child = init_value_copy(cell->child);
        c->flag = cell->flag;
        c->next = nullptr;
        *end = c;
        end = &c->next;
        // Keeping the last cell lets later appends to the copy start at its end.
        copy->last_cell = c;
    }
    return copy;
}

int32_t init_value_image(const init_value_tree *tree, char *buffer, size_t size)
{
    // With no room even for the terminator, the buffer is left untouched.
    if (size == 0)
        return 1;
    std::string out;
    image_into(tree, out, size - 1);
    // The image can overshoot its limit. With size 4, the list 10, 20 stops after its first
    // element as {10}, four characters, and three of them are copied: {10.
    size_t n = std::min(out.size(), size - 1);
    std::memcpy(buffer, out.data(), n);
    buffer[n] = 0;
    return 1;
}

void init_value_text(const init_value_tree *tree, std::string &out)
{
    image_into(tree, out, std::string::npos);
}

// Recursion follows the nesting and the loop follows the siblings. An empty slot answers 0, which
// makes the calls on absent children harmless.
int32_t init_value_free(init_value_tree **slot)
{
    if (slot == nullptr || *slot == nullptr)
        return 0;
    init_value_tree *tree = *slot;
    init_value_free(&tree->first_child);
    for (init_value_cell *cell = tree->next_cell; cell;) {
        init_value_cell *next = cell->next;
        init_value_free(&cell->child);
        mem_free(cell);
        cell = next;
    }
    mem_free(tree);
    *slot = nullptr;
    return 1;
}

// Counts top-level elements only: {1, {2, 3}} has 2, a leaf counts as 1 and no tree as 0.
uint32_t init_value_count(const init_value_tree *tree)
{
    if (tree == nullptr)
        return 0;
    return tree->kind == INIT_VALUE_LIST ? tree->count : 1;
}

// ---- names and texts ----

atom CPP_join_names(atom a, atom b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    std::string joined = std::string(a) + " " + b;
    return atom_intern(joined.c_str());
}

// Positions count from 1, so 0 can mean not found: cd in abcd is at 3. An empty or null pattern
// answers 1 even when the text is null, as it is tested first.
int32_t str_position(const char *text, const char *pattern)
{
    if (pattern == nullptr || *pattern == 0)
        return 1;
    if (text == nullptr)
        return 0;
    const char *hit = std::strstr(text, pattern);
    return hit ? int32_t(hit - text) + 1 : 0;
}

// Removes spaces and tabs outside quoted literals; out needs room for the whole text and its NUL.
void str_strip_blanks(const char *text, char *out)
{
    size_t n = 0;
    char open = 0;
    // Reading runs ahead of writing, so out may be the text itself.
    for (size_t i = 0; text[i]; ++i) {
        char c = text[i];
        // A backslash and its follower are copied as a pair, so an escaped quote neither opens nor
        // closes a literal and an escaped blank is kept.
        if (c == '\\' && text[i + 1]) {
            out[n++] = c;
            out[n++] = text[++i];
            continue;
        }
        if (open) {
            if (c == open)
                open = 0;
        } else if (c == '"' || c == '\'') {
            open = c;
        } else if (c == ' ' || c == '\t') {
            continue;
        }
        out[n++] = c;
    }
    out[n] = 0;
}

// ---- integer-keyed tree ----

int_tree_node *int_tree_insert(int_tree_node *tree, const char *name, int64_t key, uint32_t value)
{
    if (name == nullptr)
        return tree;
    // slot is the link to fill. For an empty tree it is the parameter itself, so the new node
    // becomes the returned root and callers must store the result.
    int_tree_node **slot = &tree;
    while (*slot) {
        // A key already present keeps its first name and value.
        if (key == (*slot)->key)
            return tree;
        slot = key < (*slot)->key ? &(*slot)->left : &(*slot)->right;
    }
    int_tree_node *node = static_cast<int_tree_node *>(mem_malloc(sizeof(int_tree_node)));
    // The node owns this copy of the name, unlike the atoms above; int_tree_free releases it.
    node->name = mem_strdup(name);
    node->key = key;
    node->value = value;
    node->left = node->right = nullptr;
    *slot = node;
    return tree;
}

int_tree_node *int_tree_find(int_tree_node *tree, int64_t key)
{
    while (tree && tree->key != key)
        tree = key < tree->key ? tree->left : tree->right;
    return tree;
}

void int_tree_free(int_tree_node **slot)
{
    if (slot == nullptr)
        return;
    // Iterative: keys inserted in order make a tree as deep as it is long.
    std::vector<int_tree_node *> pending;
    if (*slot)
        pending.push_back(*slot);
    while (!pending.empty()) {
        int_tree_node *node = pending.back();
        pending.pop_back();
        // Children are queued before their parent is freed, since its links cannot be read
        // afterwards.
        if (node->left)
            pending.push_back(node->left);
        if (node->right)
            pending.push_back(node->right);
        mem_free(node->name);
        mem_free(node);
    }
    *slot = nullptr;
}
