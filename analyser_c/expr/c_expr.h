// The C expression analyser of velkan: expression texts of scenario
// scripts into expression trees (constant parts folded), the C type of a
// tree against the current C table, and the operations of the unit-test
// library (fold, subscript checks, structure value lists).
//
// A tree's symbol_entry, set by C_exp_type, holds the c_decl_entry of the
// symbol the node denotes; read it with C_expr_symbol.
#pragma once

#include "c_model.h"
#include "expr_tree.h"

#include <string>

// Parses a text; a new tree the caller frees with C_CPP_expr_free (kind 12
// when the text held nothing), none for an empty text.
expr_node *C_exp_analyse(const char *text, const char *file, int32_t line, analyser_callback callback);
// C_exp_analyse, for texts met again and again: a text whose tree cannot
// depend on the symbol table (no sizeof or alignof, no word right after a
// "(", where the scanner would test for a type name) and whose analysis
// reported nothing is analysed once (per range mode and target sizes) and
// given again as a copy. At most 1,024 texts of at most 256 characters are
// kept; the table starts again when full.
expr_node *C_exp_analyse_kept(const char *text, const char *file, int32_t line, analyser_callback callback);
// Forgets the kept trees.
void C_exp_forget_kept();
// How many texts are kept.
size_t C_exp_kept_count();
// The atom of a file name for C_state.file, none for a missing or empty one.
// The names come again and again (the current file's): the last one and its
// atom are kept.
atom C_file_atom(const char *file);
// The type of a tree in the current table, or none; links the nodes to
// their symbols. Types made here go to level list 1.
c_type_node *C_exp_type(expr_node *node, const char *file, int32_t line, const char *owner,
                        analyser_callback callback);
// The c_decl_entry linked to a node by C_exp_type, or none.
c_decl_entry *C_expr_symbol(const expr_node *node);

// The compact C image of an analysed text.
void C_normalise_expr(const char *text, std::string &out, int32_t line);
// Checks the constant subscripts of a tree against the arrays' dimensions.
void C_check_indexes(expr_node *node, const char *file, int32_t line, const char *owner,
                     analyser_callback callback);
// Folds a tree to a constant by re-analysis; a new tree or none.
expr_node *C_fold_expr(const expr_node *node, const char *scope, const char *file, int32_t line);
// Turns a brace list given for a structure into one slot per member.
void C_expand_struct_values(expr_node **tree, const c_type_node *structure, const char *file, int32_t line);

// Test support: analyses a text against a table and prints the tree's
// image, kind, constant fields and type on the standard output.
void C_expr_report(const char *text, c_symbol_table *table, const char *owner, analyser_callback callback);
