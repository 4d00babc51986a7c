// decl_run's expression mode (-expr=TEXT, -range).
#pragma once

#include "expr_analyse.h"

// Analyses the text in the scope (empty for the global one) against the
// table and prints its image, kind, constant fields, type, the function
// its last call resolved to, the symbols its names were linked to and its
// fold; messages go to the standard error stream.
void decl_run_expression(const char *text, const char *scope, symbol_table *table);

// Treats the text as the value a test script gives the variable NAME (an
// initial or expected value) and prints what the analyser makes of it: for
// an array, the selection text and the selection over the index variables
// I0, I1, ... (each dimension 0..dimension-1); for a struct or class, the
// expansion into one element per field; messages go to the standard error
// stream.
void decl_run_value(const char *name, const char *text, const char *scope, symbol_table *table);
