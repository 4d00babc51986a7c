// decl_run's expression mode (-expr=TEXT, -range).
#pragma once

#include "expr_analyse.h"

// Analyses the text in the scope (empty for the global one) against the
// table and prints its image, kind, constant fields, type, the function
// its last call resolved to, the symbols its names were linked to and its
// fold; messages go to the standard error stream.
void decl_run_expression(const char *text, const char *scope, symbol_table *table);
