// Type analysis of the C build: the questions of the C++ build's type
// analysis asked of the C declaration analyser and its main symbol table.
#pragma once

#include "operand.h"
#include "var_records.h"

#include <cstdint>
#include <string>

struct c_type_node;
struct expr_node;
struct qualified_name_part;

// The main C table emptied for a new compilation (with the C
// predefinitions of the preprocessor); analyser_free_c frees it.
void decl_analyser_restart_c();
void analyser_free_c();
// The text replaced by the image of its analysis, at the current file and
// line.
void expression_normalise_c(std::string &text);
// The symbol listing of the C declarations, when a listing file is named.
void symbol_listing_write_c(const char *title_word, const char *service_names);

// One step of a VAR statement: the next field of the variable; the done
// flag. The caller calls it until it returns 1. A reference whose type has
// no leaf field gives one call, whose kind decides. generate: 1 when the
// field has a kind to check.
// The C build's reference_known: the reference typed with its indexes,
// unknown names reported.
int32_t reference_known_c(const std::string &reference);
int32_t check_variable_type_c(const char *name, std::string &variable, int32_t &field_counter,
                              var_statement &statement, int32_t &structure, int32_t &generate, int32_t &is_const);
// Kind, French name, C text and size in bits of a C type (both texts
// emptied first; the size is left alone where the type gives none).
void type_text_split_c(const c_type_node *type, type_kind &kind, std::string &french, std::string &c_text,
                       int32_t &size);
// Forgets the structure values the field walk keeps over the rounds of a
// statement: what a declaration reaching the analyser calls.
void value_expansions_forget_c();
// The kind alone, as type_text_split_c gives it.
type_kind type_kind_c(const c_type_node *type);
// Whether a value has the variable's type (arrays compared by their text).
int32_t value_type_matches_c(const char *variable, const expr_node *value, const c_type_node *type,
                             int32_t option_index);
// The compressed reference with one index range 0..last per array level.
void array_size_text_c(const char *reference, std::string &out);
// The reference rebuilt with the enumeration literals of its indexes
// replaced by their values; 1 when something was replaced.
int32_t enum_index_rewrite_c(std::string &reference, const expr_node *node);
// The reference's enumeration indexes evaluated; the reference chain parsed
// again when something changed (flag 1).
void reference_index_eval_c(std::string &reference, qualified_name_part *&head, int32_t &replaced);
// The correspondence records of an enumeration, once; its record number.
int32_t enum_records_write_c(c_type_node *enumeration);
