// The index trees of the variable statements: per element of a test and per
// block level, the variables stated or declared, ordered by name, each name
// with a chain of nodes ordered by the index ranges of the elements they
// touch; and the table-variable tree of the C build. Every walk (insert,
// search, free) is a loop, so that long runs of sorted names, which make the
// unbalanced tree a list, cost no stack.
#pragma once

#include "var_records.h"

#include <cstdint>
#include <string>

struct ribbon;

// Adds a node for the entry under the name text. Without copy the node takes
// the entry itself (its name is stored again in the tree ribbon); with copy
// it takes a copy of the entry and of every range. With ordered, a node of an
// existing name goes before the first chain node whose range starts after its
// own (ARRINDENV for an unbounded range, which places it there).
void env_array_index_add(index_tree_node *&root, ribbon *&tree_ribbon, index_entry *entry, const char *name,
                         const char *type_text, ribbon *source_ribbon, int32_t copy, int32_t ordered);

// 1 when the name is in the tree; with the range flag only when a node of
// its chain overlaps the searched entry. found and type are those of the
// node found (with the range flag, of the last node tried).
int32_t env_var_lookup(const index_entry *searched, const char *name, const ribbon *searched_ribbon,
                       index_tree_node *root, const ribbon *tree_ribbon, index_entry **found,
                       ribbon_desc **type, int32_t range_flag);

// 1 when the entries a and b overlap. With the remainder flag the parts of a
// outside b are added to the remainder tree (copies, ordered).
int32_t env_index_intersect(index_entry *a, const char *name, ribbon *a_ribbon, const index_entry *b,
                            const ribbon *b_ribbon, index_tree_node **remainder, ribbon **remainder_ribbon,
                            int32_t remainder_flag);


// The node heading the chain of the name, or none.
index_tree_node *index_tree_find(index_tree_node *root, const char *name, const ribbon *tree_ribbon);

// Frees every node of an index tree with its entries, and empties the root.
void free_value_lists(index_tree_node *&root);
// Frees a table-variable tree and empties the root.
void free_value_tree(table_tree_node *&root);

// The table-variable tree (names compared with brackets alike).
table_variable *interval_insert(table_tree_node *&root, ribbon *&tree_ribbon, const table_variable &source,
                                const char *name);
int32_t interval_list_find(const char *name, table_tree_node *root, const ribbon *tree_ribbon,
                           table_variable **out);

// A copy of the entry and its ranges (mem_calloc), its texts stored in the
// target ribbon when it is another one.
index_entry *index_entry_copy(const index_entry *entry, const ribbon *from, ribbon *&to);
