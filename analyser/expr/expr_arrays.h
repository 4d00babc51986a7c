// Array and struct values of test scripts: the selection of an array's
// initial or expected value as one conditional expression over the index
// variables I0, I1, ..., the range checks of subscripts, and the expansion
// of a struct value into one element per field.
#pragma once

#include "expr_analyse.h"

#include <string>

// One dimension of an array: its first and last index (constant trees).
struct dimension_range {
    expr_node *first;
    expr_node *last;
    dimension_range *next;
};

// The word that designates all remaining elements: "others" for the
// language index 2 (at start), "autres" for 0 and 1.
void CPP_set_others_language(uint32_t language);
const char *CPP_others_word();

// When both nodes are integer or floating constants (truncated), stores
// them and answers last - first + 1 (held at the 32-bit limits); otherwise
// stores 0 twice and answers 0.
int32_t C_CPP_range_count(const expr_node *first, const expr_node *last, int32_t *out_first, int32_t *out_last);
// The number of elements a brace list covers (0 for no list, -1 for an
// empty list, -2 for a range whose last index is below its first).
int32_t C_CPP_covered_count(const expr_node *list);
// The selection text of a value at the level counter's level.
void C_CPP_index_select_expr(const expr_node *value, const dimension_range *ranges, std::string &out, int32_t *level,
                             const char *file, int32_t line);
// Replaces the brace list in the slot by the analysed selection expression.
void C_CPP_index_select_list(expr_node **slot, const dimension_range *ranges, int32_t *level, const char *scope,
                             const char *file, int32_t line, int32_t spare);

// Warns for every subscript or slice of the tree whose index constant lies
// outside its array.
void CPP_check_indexes(expr_node *node, const char *scope, const char *file, int32_t line,
                       analyser_callback callback);
void CPP_check_subscript(const expr_node *index, const type_node *array_type, const char *scope, const char *file,
                         int32_t line, analyser_callback callback);
// Replaces a struct or class value in the slot by a brace list of one
// element per field, in field order.
void CPP_expand_struct_values(expr_node **slot, const type_node *type, const char *file, int32_t line);

// Installs the analyser's services in the declaration model: the dimension
// an array without dimension text takes from its initial value. Done at
// start-up; callers may install them again after replacing them.
void CPP_exp_install_services();
