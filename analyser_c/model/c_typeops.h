// Operations on C type chains: composition, copy, comparison, queries on
// fields, constness and strings, constant-text preparation and enumerator
// evaluation.
#pragma once

#include "c_model.h"

#include <string>

// Walks deeper than this through members, typedef names, pointees or
// composed declarator steps stop there.
constexpr int C_TYPE_DEPTH_LIMIT = 1000;

c_type_node *C_compose_type(c_type_node *first, c_type_node *second, const char *file, int32_t line);
c_type_node *C_copy_type(c_type_node *destination, c_type_node *source, c_symbol_table *table, int deep,
                         const c_type_node *replaced, c_type_node *replacement);
int C_compare_types(const c_type_node *first, const c_type_node *second);

int32_t C_count_fields(const c_type_node *type);
c_field_entry *C_field_path(const c_type_node *type, int32_t n, int32_t *position, std::string &path, int flat);
int32_t C_field_index(const c_type_node *type, const char *name);
int C_is_const(const c_type_node *type);
int C_is_data_pointer(const c_type_node *type);
int C_is_char_string(const c_type_node *type);
// Whether two function types are compatible as C takes two declarations
// of one function: results and parameters of compatible types (the
// parameters' own qualifiers and mode words not counted, typedef names
// looked through, an array or function parameter taken as the pointer it
// is), lists of one length; a declaration without a list agrees with a
// list without ellipsis whose parameters the default promotions leave as
// they are.
int C_compatible_functions(const c_type_node *f, const c_type_node *g);
// Whether a structure or union was given a body in braces (an empty one
// counts), and the mark that says so.
int C_is_defined_in_braces(const c_type_node *type);
void C_mark_defined(c_type_node *type);
// Whether an object of the type has no size the compiler knows: a
// structure, union or enumeration only declared, reached through typedef
// names, qualifiers and array elements, or an array declared without its
// bound and without an initialiser.
int C_is_incomplete_object(const c_type_node *type);

// Prepares a constant text (an array dimension) in place for evaluation.
void C_expand_constants(std::string &text);
// The entry of the enumerator-constant list for a name, none when absent.
c_enum_constant *C_find_enum_constant(atom name);
// Takes back the entries registered after the given one (none: all).
void C_forget_enum_constants(c_enum_constant *keep);

// Computes the values of an enumeration's enumerators.
void C_eval_enumerators(c_type_node *enum_type, const char *scope, const char *file, int32_t line);
