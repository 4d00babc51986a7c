// The C declaration analyser of velkan: analysis of interface-file texts
// into a C symbol table, type texts, declaration printing and the symbol
// listing. The model itself is in c_model.h, the type operations in
// c_typeops.h.
#pragma once

#include "c_model.h"
#include "c_typeops.h"

#include <string>

// Analyses a preprocessed C text into the table. keep_bodies keeps the text
// of function bodies in the function types.
void C_analyse_text(const char *text, c_symbol_table *table, const char *owner, const char *file,
                    int32_t first_line, analyser_callback callback, int32_t keep_bodies);
// The type a type-name text stands for, or none (nothing is left in the
// table when the text raised a message).
c_type_node *C_type_of_text(const char *text, c_symbol_table *table, const char *owner, const char *file,
                            int32_t line);
// Balanced-text scanner of the declaration parser's skips.
const char *C_skip_to(const char *text, const char *stops, int32_t after, int32_t *line_counter);
