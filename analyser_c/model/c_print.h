// Printing of C types and declarations: the print engine splits a type into
// specifiers, the part before the declared name and the part after it.
#pragma once

#include "c_model.h"

#include <string>

// Contexts of the engine: 0 plain; 1 to 4 the forms of C_print_declaration;
// 7 a pointer prints as the object it points to; 12 inside context 7.
// Texts are appended to the three buffers.
void C_print_decl(const c_type_node *type, std::string &specifiers, std::string &prefix, std::string &suffix,
                  int expand, const char *indent_text, int32_t indent_count, int32_t context);
// The short form: no next chains, no words marked by an at-sign or percent sign.
void C_print_type(const c_type_node *type, std::string &specifiers, std::string &prefix, std::string &suffix,
                  int expand, const char *indent_text, int32_t indent_count, int32_t context);
// Joins the three parts around a name as a declaration.
std::string C_join_declaration(const std::string &specifiers, const std::string &prefix, const char *name,
                               const std::string &suffix);

// Prints one symbol as a statement in form 1 (result variable), 2 (call),
// 3 (prototype) or 4 (stub prototype); answers nonzero.
// Whether prototypes get parameter lists: the preprocessor's ANSI dialect.
int32_t C_ansi_dialect();

int32_t C_print_declaration(c_symbol_rec *symbol, std::string &out, const char *name, int32_t form, int expand,
                            int storage, const char *prefix_text);

