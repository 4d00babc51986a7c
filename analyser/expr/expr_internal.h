// What the expression scanner, grammar, folding and analysis entry share:
// the state of one analysis. Every analysis has its own, so an analysis
// started inside another (an enumerator value, a fold, an alias text) leaves
// the outer one's scanner and parser untouched.
#pragma once

#include "expr_analyse.h"

#include <string>

struct exp_analysis {
    // The analysis: its whole text, file, line, scope.
    const char *text = nullptr;
    atom file = nullptr;
    int32_t line = 0;
    atom scope_name = nullptr;
    class_qualifier qualifier{0, nullptr};
    // Scanner: the flex state, whether a raw capture ran off the end of the
    // text, and what identifier classification needs.
    void *scanner = nullptr;
    bool input_ended = false;
    uint32_t template_depth = 0;
    int32_t last_token = 0;
    type_node *last_type = nullptr;
    std::string token_text; // the text of the token read last
    std::string token_text_before; // and of the one before it
    // The codes of the last two tokens the parser received, and whether
    // each was an identifier the symbol table does not know; the syntax
    // error report tells an unknown qualifier from other faults by them.
    bool identifier_unknown = false; // set by the classification
    // Set by the classification when the identifier names a function
    // template: a "<" after it opens its template argument list.
    bool identifier_function_template = false;
    int32_t token_code = 0;
    int32_t token_code_before = 0;
    bool token_unknown = false;
    bool token_unknown_before = false;
    // Parser: the raw-capture slot and the result slot.
    expr_node *capture = nullptr;
    expr_node *result = nullptr;
    bool result_set = false;
};

// The analysis running now (none outside an analysis).
extern exp_analysis *exp_current;

// The scope the type search running now was asked for (none outside a
// search): the arguments of a call it resolves are typed in that scope, which
// outlives the analysis that built the expression.
extern const atom *exp_search_scope;

// Current sizes in bits.
int32_t exp_int_bits();
int32_t exp_long_bits();
int32_t exp_char_bits();

// Scanner (expr_scan.l).
void *exp_scanner_create(exp_analysis *analysis, const char *text);
void exp_scanner_destroy(void *scanner);
// Raw capture: reads through the scanner up to the first closing character
// not nested in brackets, quotes or character constants and leaves that
// character as the next token. Answers a text node (with no text when
// nothing was captured); sets input_ended when the text ran out first.
// The prefix (a token the parser already read) begins the captured text.
expr_node *exp_capture(void *scanner, char closing, bool squeeze, const std::string &prefix);
// The next token and its value (a node or none) of the analysis's scanner.
union CPP_EXP_STYPE;
int CPP_exp_lex(CPP_EXP_STYPE *value, exp_analysis *analysis);
// Parser (expr_gram.y): 0 when the text was accepted, 1 when abandoned.
int CPP_exp_parse(exp_analysis *analysis);
// The syntax-error report.
void CPP_exp_error(exp_analysis *analysis, const char *message);

// Literal evaluators and identifier classification (expr_literals.cpp);
// each fills a new node from the token text.
expr_node *CPP_exp_int_literal(const char *text, int32_t radix);
expr_node *CPP_exp_binary_literal(const char *text);
expr_node *CPP_exp_hex_h_literal(const char *text);
expr_node *CPP_exp_float_literal(const char *text);
expr_node *CPP_exp_char_literal(const char *text);
expr_node *CPP_exp_string_literal(const char *text, char quote);
// The value of the escape at *position (a backslash); *position is left on
// the escape's last character.
int32_t CPP_exp_escape(const char **position);
// The token code of an identifier (IDENTIFIER, TYPE_NAME, TEMPLATE_NAME or
// MODIFIER_TYPE) under the analysis's qualifier and last token.
int CPP_exp_classify_identifier(exp_analysis *analysis, const char *text);

// Warning of the analysis at its file and line.
void exp_warn(const char *code, const char *argument);

// Folding of the grammar (expr_fold.cpp). Each takes over its operands and
// answers the folded constant or the operator node.
expr_node *exp_fold_unary(uint32_t op, expr_node *operand);
expr_node *exp_fold_binary(uint32_t op, expr_node *left, expr_node *right);
// sizeof of an expression: the size constant or a sizeof node.
expr_node *exp_sizeof_expr(expr_node *operand);
// Whether the type of an operand of "+" is a character string.
bool exp_is_char_string_operand(const expr_node *operand);
