// What the parts of the declaration interface share among themselves and
// nobody else calls: the calls into the analyser they share, and small
// helpers over the model.
#pragma once

#include "decl_iface.h"

#include <string>
#include <vector>

// A constant expression text (an array bound) analysed and folded in the
// current scope, silently; none when it is no constant. The caller frees it.
expr_node *decl_fold_constant(const char *text);

// The symbol the analyser links to the name analysed as an expression in the
// current scope (silently), none when there is none.
decl_entry *decl_symbol_of_expression(const char *name);
// The symbol's declaration as C++ text, with its storage-class words when
// storage_words is set.
void decl_print_symbol(const symbol_rec *symbol, int32_t storage_words, std::string &out);
// A declaration without a name of the type, prefix and suffix joined.
void decl_print_type(const type_node *type, std::string &out);
// A new type for a type-name text at the current file and line.
type_node *decl_type_of_text_here(const char *text);


// Forgets the re-typings of every block level (the model they point into
// is gone).
void decl_clear_block_levels();

// Preprocesses the include line of a file and declares what results, with
// analysis_file as the file name of the analysis.
void decl_read_through_include(const char *name, const char *analysis_file);

// Reports the internal error ERRINTERN with the text and ends the run.
[[noreturn]] void decl_internal_error(const char *where);

// The fields of a class in the analyser's field order (its visible data
// members, then the inherited ones) or every member of a union; a member
// that only stands for the type defined in another member's declaration is
// left out.
std::vector<member_cell *> decl_fields_of(const type_node *type);
// Typedef-name and qualifier nodes skipped.
const type_node *decl_skip_typedefs_qualifiers(const type_node *type);
// Typedef-name nodes skipped.
const type_node *decl_skip_typedefs(const type_node *type);
// The text of an atom, "" for none.
inline const char *decl_atom_text(atom a) { return a ? a : ""; }
