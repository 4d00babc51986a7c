// The expression analyser's entry points: analysis of an expression text
// into a tree, its type, constant folding of a tree, and the globals other
// parts of the system set or read around an analysis.
#pragma once

#include "analyser_callback.h"
#include "decl_model.h"
#include "expr_tree.h"

#include <cstdint>

// The symbol table every lookup of the expression analyser uses; set by the
// declaration analyser when an analysis begins and by callers that analyse
// against a table of their own.
extern symbol_table *current_symbol_table;

// The function type the last call expression typed by CPP_exp_type resolved
// to; callers clear it before asking for a type.
extern type_node *last_called_function;

// How a type text (a cast, sizeof or new type, a template argument) is
// resolved into a type: the declaration analyser installs its analysis of a
// type text here. The type returned belongs to the caller. Without a hook a
// type text resolves only when it spells a base type of the size table.
using exp_type_of_text_hook = type_node *(*)(const char *text, symbol_table *table, const char *file,
                                            int32_t line);
void CPP_exp_set_type_of_text(exp_type_of_text_hook hook);
// Resolves a type text through the installed hook (or the fallback).
type_node *CPP_exp_type_of_text(const char *text, const char *file, int32_t line);

// Analyses one expression text written in the scope (a "::" qualified name,
// none or empty for the global scope). Answers a new tree that the caller
// releases with C_CPP_expr_free, kind 12 when nothing was parsed, none for a
// missing or empty text.
expr_node *CPP_exp_analyse(const char *text, const char *scope, const char *file, int32_t line,
                           analyser_callback callback);

// While a syntax error of an analysis is reported (EXPERRONE): whether the
// parse stopped at a "::" that follows a name no declaration gives, as in
// std::strlen (s) when no interface declares std. Such a text may be sound
// C++ that fails only for want of the name; any other syntax error is a
// text no compiler takes. False outside the report.
bool CPP_exp_error_at_unknown_qualifier();
// That name, while such an error is reported; empty otherwise.
const char *CPP_exp_unknown_qualifier_name();

// A new node holding the folded value of the tree, or none when it cannot be
// folded. The caller owns the result.
expr_node *CPP_fold_expr(const expr_node *node, const char *scope, const char *file, int32_t line);

// The type of a tree (none when it has none): names are resolved through the
// scopes, classes, namespaces and aliases of current_symbol_table, and each
// name node is linked to the entry of the symbol it denotes. Types made on
// the spot live on level list 1 of the scope stack.
type_node *CPP_exp_type(expr_node *node, const char *file, int32_t line, const char *scope,
                        analyser_callback callback);

// Computes the values of an enumeration's enumerators: each value text is
// analysed and folded; an enumerator without text counts on from the last
// value, or from the last text that did not fold (its text plus one).
void CPP_eval_enumerators(type_node *enum_type, const char *scope, const char *file, int32_t line);

// The type search of a tree in a context type (a type whose members the
// names are, none for an ordinary lookup) under the qualifier.
type_node *CPP_exp_type_search(expr_node *node, type_node *context, const char *file, int32_t line,
                               const class_qualifier &qualifier);

// Call resolution: the function type whose parameters are the types of the
// arguments (the chain of argument cells from arguments), and the function
// symbol a call designates among the visible functions of the callee's name:
// an exact match at once, else the compatible one of lowest conversion cost.
type_node *CPP_call_signature(expr_node *arguments, const char *file, int32_t line,
                              const class_qualifier *qualifier);
symbol_rec *CPP_resolve_call(const expr_node *callee, symbol_table *table, expr_node *arguments, const char *file,
                             int32_t line, const class_qualifier *qualifier);
