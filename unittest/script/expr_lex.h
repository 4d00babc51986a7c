// The scanner of script expressions: one expression text at a time is
// prepared in a line and cut into tokens on demand, which characters make
// which token depending on the target language and dialect. Not re-entrant:
// a parser that looks ahead saves and restores the state.
#pragma once

#include "operand.h"

#include <cstdint>
#include <string>

// Saved lexer state: the words and the current token.
struct expr_lex_state {
    int32_t caret_pending = 0;
    int32_t initialised = 0;
    int32_t position = 0;
    int32_t token_start = 0;
    operand token;
};

// Rows: target dialect; columns: target language; 1 where names are
// upper-cased.
extern const int32_t case_fold_table[6][8];
// The library-wide target dialect (5; nothing changes it).
int32_t library_target_dialect();
// Whether names of the language are upper-cased in the library-wide dialect.
bool names_upper_cased(int32_t language);

// Prepares a new expression. With the percent switch 1 each '%' becomes
// "*(VA)/100" (and ".0" after it for a REEL value).
void expr_lex_init(const char *text, int32_t language, int32_t dialect, int32_t percent, type_kind kind);
void expr_lex_next(operand &token);
// Reports an error at the current token: the expression and caret lines
// before the first error of an expression only, nothing for the others.
void expr_lex_error(const char *code, const char *argument);
[[noreturn]] void expr_lex_fatal(const char *code, const char *argument);
void expr_lex_warning(const char *code, const char *argument);
void expr_lex_save(expr_lex_state &state, const operand &token);
void expr_lex_restore(const expr_lex_state &state, operand &token);

// The prepared line (without its four trailing blanks) and the language of
// the expression.
const std::string &expr_lex_prepared_text();
int32_t expr_lex_language();
int32_t expr_lex_dialect();

// Inside the scanner, open for the tests: each works at the current position.
int32_t expr_lex_string(std::string &out);
void expr_lex_name(std::string &out);
int32_t expr_lex_number(operand_kind &kind, pint &integer, preal &real);
// Literal texts: hexadecimal digits (H, X, U, L ignored) and binary digits
// (B, L, U ignored); 0 after ANAEXPERR for another character, 2 after
// OVERFLOW, else 1.
int32_t expr_lex_hex_value(const char *text, size_t length, pint &out);
int32_t expr_lex_binary_value(const char *text, size_t length, pint &out);
