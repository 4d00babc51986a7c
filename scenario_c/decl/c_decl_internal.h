// What the parts of velkan's declaration interface share among themselves.
#pragma once

#include <functional>

#include "c_decl_iface.h"

#include <string>
#include <vector>

// ---- VAR value lists ----
int32_t decl_check_var_argument_c(const char *variable, const char *value_text, const char *scope,
                                  const char *file, uint32_t line, value_item **out);
// The constant value of an analysed expression; every identifier gives the
// warning CONSTINIT.
void decl_eval_const_expr_c(const expr_node *node, int32_t *value);
// Display format and size of a type's base, floating or pointer type, and
// the kind of the predefined type a FORMAT gave it (-1 for none).
void decl_base_type_info_c(const c_type_node *type, value_format &format, int32_t &size, int32_t &kind);

// ---- Re-typing by block level ----
void decl_check_variable_c(int32_t level, const char *scope, const char *variable, const char *type_text,
                           const char *file, uint32_t line);
void decl_check_variable_ref_c(int32_t level, const char *scope, const char *variable, const char *type_text);
void decl_pop_block_declarations_c(int32_t level);
void decl_c_clear_block_levels();
int32_t decl_c_block_record_count(int32_t level);
bool decl_c_any_retyped(int32_t levels = DECL_FORMAT_LEVELS);
void decl_c_with_declared_types(const std::function<void()> &f, int32_t levels = DECL_FORMAT_LEVELS);

// ---- Shared helpers ----
// The named fields of a structure or union (typedef names and qualifiers
// skipped), in declaration order.
std::vector<c_field_entry *> decl_c_fields_of(const c_type_node *type);
// The symbol of a name: in the table, else the one the name denotes as an
// expression (silently); none when there is none.
c_symbol_rec *decl_check_field_c(const char *name);
// Analyses a text in the current context; none for an empty text.
expr_node *decl_analyse_expr_c(const char *text);
// The type of a tree, reported through the callback.
c_type_node *decl_c_expr_type(expr_node *node, analyser_callback callback);
// The type of a type-name text at the current file and line (silently).
c_type_node *decl_c_type_of_text_here(const char *text);
[[noreturn]] void decl_c_internal_error(const char *where);
