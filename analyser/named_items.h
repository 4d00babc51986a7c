// Small shared records of the declaration analyser: lists of interned names
// with a flag, initial-value trees (a value as written: a text or a brace
// list of values), name joining, an integer-keyed tree and two text helpers.
#pragma once

#include "atoms.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct named_item {
    atom name;
    uint32_t flag;
    named_item *next;
    named_item *prev;
};

void named_list_append(const char *name, uint32_t flag, named_item **head, named_item **tail);
named_item *named_list_find(const char *name, named_item *head, named_item *tail);
void named_list_remove(const char *name, named_item **head, named_item **tail);
// Releases every item; the head (and the tail, when given) become none.
void named_list_free(named_item **head, named_item **spare);

struct init_value_cell;

struct init_value_tree {
    uint32_t kind;                  // 0 leaf, 1 brace list
    atom text;                      // leaf: the value as written
    init_value_tree *first_child;   // list: the first element
    uint32_t count;                 // list: number of elements
    init_value_cell *next_cell;     // list: the second and later elements
    init_value_cell *last_cell;     // list: the last of them, where appends go
};

struct init_value_cell {
    init_value_tree *child;
    uint32_t flag;
    init_value_cell *next;
};

constexpr uint32_t INIT_VALUE_LEAF = 0;
constexpr uint32_t INIT_VALUE_LIST = 1;

init_value_tree *init_value_make(int32_t list, const char *text);
init_value_tree *init_value_append(init_value_tree *tree, init_value_tree *item);
init_value_tree *init_value_copy(const init_value_tree *tree);
// Writes the tree's text into buffer (of size bytes; a longer image is cut,
// always terminated) and answers 1.
int32_t init_value_image(const init_value_tree *tree, char *buffer, size_t size = 61440);
// Appends the whole image of the tree to out.
void init_value_text(const init_value_tree *tree, std::string &out);
int32_t init_value_free(init_value_tree **slot);
uint32_t init_value_count(const init_value_tree *tree);

atom CPP_join_names(atom a, atom b);
int32_t str_position(const char *text, const char *pattern);
void str_strip_blanks(const char *text, char *out);

struct int_tree_node {
    char *name;
    int64_t key;
    uint32_t value;
    int_tree_node *left;
    int_tree_node *right;
};

int_tree_node *int_tree_insert(int_tree_node *tree, const char *name, int64_t key, uint32_t value);
int_tree_node *int_tree_find(int_tree_node *tree, int64_t key);
void int_tree_free(int_tree_node **slot);
