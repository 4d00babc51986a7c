// What links a stored environment variable to the statements of a test:
// the conversions between the stored form (texts as ribbon descriptors,
// reference cells) and the var_statement record, the name of an index
// entry with its index values, and the cutting of an array's value lists
// down to a piece of its elements.
#pragma once

#include "var_records.h"

#include <cstdint>
#include <string>

struct index_tree_node;
struct qualified_name_part;
struct ribbon;

// Fills the statement from the stored variable: the reference chain from
// its cells, every text of the options (empty for none) and every number.
// With free_stored the cells and the stored value list are freed on the way.
void env_var_to_statement(env_variable *stored, const ribbon *store, int32_t free_stored, var_statement &statement);
// The aggregate name a stored structure field carries (empty without one).
std::string env_var_aggregate_name(const env_variable *stored, const ribbon *store);
// One qualified_name_part per stored cell, in order; with free_cells the
// cells are freed and the stored head cleared.
void ref_cells_to_chain(stored_reference_cell *&first, const ribbon *store, qualified_name_part *&chain,
                        int32_t free_cells);
// The reverse: one stored cell per part, its texts stored in the ribbon;
// with free_chain the parts are freed and the head cleared.
void ref_chain_to_cells(qualified_name_part *&chain, stored_reference_cell *&first, int32_t free_chain,
                        ribbon *&store);
void ref_cells_free(stored_reference_cell *&first);
// Frees a list of stored variables with their cells and value lists.
void env_vars_free(env_variable *&head);
// The entry's name with its index values in its brackets (T[3..5],
// M[1][2], C['a'..'c']); an unbounded range gives ARRINDENV and no value.
void env_index_name_text(const index_entry *entry, const ribbon *store, std::string &out);
// 1 when every index value of the entry finds its place in the name, so
// that env_index_name_text can name it.
int32_t env_index_name_fits(const index_entry *entry, const ribbon *store);
// The value text cut down to the piece's elements, one dimension per
// level: 1 with the result in out, else an internal error.
int32_t env_values_reindex(const index_range *source, const ribbon *source_store, const index_range *piece,
                           const ribbon *piece_store, const std::string &value, std::string &out);
// The same for a stored value: none stays none, the result is stored in the
// target ribbon; 0 when the cut failed.
int32_t env_value_reindex_store(const index_entry *source, const ribbon *source_store, const index_entry *piece,
                                const ribbon *piece_store, const ribbon_desc *value, ribbon_desc *&out,
                                ribbon *&target);
// Splits a stored array variable against the test's own statements of the
// same name: each piece a new stored variable (texts in the target ribbon)
// appended to pieces, covering the variable's elements that no statement
// of the test touches, with its name, its reference and its values cut to
// its elements. 1 when the variable was split (pieces may then stay empty:
// every element was stated); 0 when no statement of the test meets it. In
// both cases the variable's own entry joins the test tree.
int32_t env_var_split_by_tests(env_variable *stored, ribbon *store, index_tree_node *&test_root,
                               ribbon *&test_ribbon, env_variable *&pieces, ribbon *&target);
