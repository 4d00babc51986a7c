// Text helpers of the variable statements over growing strings: the quoted
// cuts and word splits of the common text operations, and the round trips
// of a value text through the declaration analyser (preprocessing, analysis,
// image), the questions on the preprocessor's state that decide whether a
// value's analysis may be reused, and the names of unnamed structures.
#pragma once

#include "operand.h"

#include <cstdint>
#include <string>
#include <vector>

struct expr_node;

// The cut at the first separator outside quotes and brackets (common's
// str_next_word); 0 after an unbalanced bracket.
int32_t text_next_word(const std::string &text, const char *separators, std::string &word, std::string &rest,
                       int32_t language);
// The first word upper-cased and the rest (common's split_word).
void text_split_word(const std::string &text, std::string &word, std::string &rest);
// Upper-cased outside quotes (in place), compressed (blanks outside quotes
// dropped), and upper-cased whole (ASCII letters).
void text_upper_unquoted(std::string &text, int32_t language);
std::string text_compress_unquoted(const std::string &text, int32_t language);
std::string text_upper(std::string text);
// The n-th element (from 1) of a bracketed list, the text itself when it is
// no list; 0 when the list is too short.
int32_t text_list_element(const std::string &text, int32_t n, std::string &out, int32_t language);
// The elements of a list's inside cut at top-level commas, each trimmed.
void text_split_elements(const std::string &inside, std::vector<std::string> &out, int32_t language);

// Preprocessed at the current file and line, without line directives; 0
// when the preprocessor gave no text.
int32_t prepro_value(const std::string &text, std::string &out);
// A line handed to the preprocessor for its side effects (#define, #undef).
void prepro_line(const std::string &line);
// Analysed in the current scope; none when the text does not analyse.
expr_node *analyse_value(const std::string &text);
// The analyser's image of an expression, empty for none.
std::string expr_image(const expr_node *node);
// Preprocessed, analysed and replaced by its image; 0 when either failed.
int32_t analysed_image(std::string &text);

// Whether the names of the language are upper-cased in the dialect.
bool case_rule_upper(int32_t dialect, int32_t language);

// Whether preprocessing the text may change the definitions: it holds a '#'
// or the digraph or trigraph spelling of one.
bool text_may_define(const std::string &text);
// Whether one of the names the value checks define for their values (VA,
// va, INIT, init) is known to the preprocessor.
bool value_names_known();
// ---- The names of unnamed structures ----

// The prefix of unnamed structures: XVL_UNAMESTRUCT, else "_unamedStruct".
const std::string &unnamed_prefix();
// The name without the unnamed-structure prefixes (prefix, digits, '.').
std::string unnamed_removed(const std::string &name);
// Blanks over the unnamed-structure prefixes of a name (after '.' or '>'),
// their digits and the '.' after them.
void blank_unnamed(std::string &name);
