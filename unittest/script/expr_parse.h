// The evaluator of script expressions: a recursive-descent parser over the
// expression lexer that folds integer and real arithmetic exactly, replaces
// script constants and keeps whatever cannot be folded as a text of the
// target language. Also the splitting of variable references at their index
// ranges and of bracketed value lists into elements.
#pragma once

#include "name_lists.h"
#include "operand.h"

#include <cstdint>
#include <string>
#include <vector>

// Nesting depth (parentheses, brackets, prefixes, sub-expressions) past
// which an expression is refused with EXPNESTED.
constexpr int32_t EXPR_NESTING_LIMIT = 256;

// 1 when the text was parsed whole; 0 when it is empty (out untouched, no
// message) or wrong (an error was shown, out is ERROR). kind and width are
// those of the receiving variable (INCONNU and 0 when there is none).
int32_t analyse_expression(const char *text, operand &out, int32_t language, int32_t dialect, int32_t percent,
                           type_kind kind, int32_t width);

// Inside the parser, at the current token of the running analysis.
int32_t expr_parse_expression(operand &out);
int32_t expr_parse_term(operand &out);
int32_t expr_parse_factor(operand &out);
int32_t expr_parse_suffix(operand &out);

// Splits the reference at its index ranges into the chain that starts at
// the new head (the caller's, freed with qualified_name_free); 0 after
// NOMVARINC, the parts built so far staying linked.
int32_t parse_variable_reference(const char *reference, qualified_name_part *&head);
// One split of a reference (see parse_variable_reference): 1 on success,
// with empty bounds when there is no range; more tells that the text goes
// on with further indexes of the same bracket.
int32_t split_range_reference(const char *text, std::string &name, std::string &low, std::string &high,
                              std::string &rest, int32_t &more);
// The same cut at the first range, by a character automaton.
int32_t split_index_range(const char *text, std::string &prefix, std::string &low, std::string &high,
                          std::string &rest, int32_t &more);

// The elements of a bracketed value list, each followed by ",", with a 'Z'
// in marks under each separator and under the terminator; count -1 when the
// value is no list (text then holds it whole).
struct value_list_elements {
    std::string text;
    std::string marks;
    int32_t count = -1;
    std::vector<size_t> ends; // position of each element's separator
};

value_list_elements *list_elements_split(const char *value, int32_t quoting_language);
// 1 and the n-th element (from 1); after the last one ELEMLISTE and the last
// element, result 0.
int32_t NEW_ELEMENT(const value_list_elements *list, int32_t n, std::string &out);
void free_and_clear(value_list_elements *&list);
