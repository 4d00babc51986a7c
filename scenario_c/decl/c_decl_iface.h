// velkan's declaration interface: the operations of the checker's and the
// generators' table answered by the C declaration analyser and its one C
// symbol table.
#pragma once

#include "c_model.h"
#include "decl_ops.h"

#include <string>
#include <vector>

// The C analyser's row of the declaration-interface table.
extern const decl_operations c_decl_operations;

// The run's C symbol table.
c_symbol_table *decl_c_table();
// Where the preprocessor found each interface file, in command-line order
// (empty for one it did not find).
const std::vector<std::string> &decl_c_interface_paths();

// The type text and class of a C type; the array dimensions go to suffix
// (the caller empties it first).
void decl_type_text_c(const c_type_node *type, scenario_type_class &cls, std::string &text, std::string &suffix);
// Arrays by their printed declarations, structures and unions by identity,
// other types by class.
int32_t decl_compare_types_c(const c_type_node *a, const c_type_node *b);
// 1 when gcc warns of the value of that type, its expression at hand,
// assigned to a target of the other type (a pointer to another target
// type, a dropped const); 0 when it converts or a type is not known.
int32_t decl_type_conversion_refused_c(const c_type_node *value_type, const expr_node *value,
                                       const c_type_node *target);
// 0 typedef entry or function, 2 static and not const, else 1.
int32_t decl_symbol_class_c(const c_symbol_rec *symbol);
// The structure of "select" fields for the unions a C type holds; 1 and the
// text, or 0 and an empty text. top_prefix names the outermost typedef
// ("XVL_" for the analyser, "xvl_ctxsel_" for the driver's context).
int32_t decl_message_struct_text_c(const c_type_node *type, const char *name, const char *top_prefix,
                                   std::string &out, int32_t depth);
// Both selector texts of a message type: for the analyser and for the
// driver's context structure; 0 when the type holds no union.
int32_t decl_expr_check_c(const char *type_name, const char *file, uint32_t line, std::string &declared,
                          std::string &context_field);
// The -NOTSHARED context variable of a script-file variable.
std::string decl_context_variable(const char *name);
