// Type analysis of the C build: the questions of the C++ build's type
// analysis asked of the C declaration analyser and its main symbol table.
#pragma once

#include "operand.h"
#include "var_records.h"

#include <cstdint>
#include <string>

struct c_type_node;
struct expr_node;
struct qualified_name_part;

// The main C table emptied for a new compilation (with the C
// predefinitions of the preprocessor); analyser_free_c frees it.
void decl_analyser_restart_c();
void analyser_free_c();
// The text replaced by the image of its analysis, at the current file and
// line.
void expression_normalise_c(std::string &text);
// The symbol listing of the C declarations, when a listing file is named.
void symbol_listing_write_c(const char *title_word, const char *service_names);
