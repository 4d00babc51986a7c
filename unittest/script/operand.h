// The value of a script expression: the token kinds of the expression lexer
// are also the kinds of a value. A value is an integer (`pint`), a real
// (`preal`) or a text (a name, a quoted literal without its quotes, or an
// irreducible expression in the target language); operands are plain values,
// copied whole. Also the rendering of a value as a literal of the target
// language and the operations of the expression evaluator.
#pragma once

#include "pint.h"
#include "preal.h"
#include "var_records.h"

#include <cstdint>
#include <string>

using operand_kind = int32_t;
enum : operand_kind {
    OPERATOR = 0,
    IDENTIFIER = 1,
    INTEGER_CST = 2,
    REAL_CST = 3,
    STRING_CST = 4,
    IRREDUCTIBLE_EXPRESSION = 5,
    LP = 6,
    RP = 7,
    LSB = 8,
    RSB = 9,
    DOT = 10,
    DOT_DOT = 11,
    POINTER = 12,
    QUOTE = 13,
    STR_POINT = 14,
    AROBASQUE = 15,
    COMMA = 16,
    END_LEX = 17,
    ERROR = 18,
    SHARP = 19,
    ARROW_STAR = 20,
    DOT_STAR = 21,
    SCOPE_RESOLUTION_OERATOR = 22,
    INFERIOR = 23,
    SUPERIOR = 24,
    L_BRACKET = 25,
    R_BRACKET = 26,
};
constexpr int OPERAND_KIND_COUNT = 27;

// Operator codes of an OPERATOR token.
enum : int32_t { OP_PLUS = 0, OP_MINUS = 1, OP_TIMES = 2, OP_DIVIDE = 3, OP_AMPERSAND = 4 };

// Target languages.
enum : int32_t {
    LANG_ADA = 0,
    LANG_PASCAL = 1,
    LANG_PLM = 2,
    LANG_C = 3,
    LANG_ASSEMBLER = 4,
    LANG_NONE = 5,
    LANG_CPP = 6,
    LANG_MODULA2 = 7,
};
constexpr int TARGET_LANGUAGE_COUNT = 8;

struct operand {
    operand_kind kind = ERROR;
    int32_t op = 0;      // OPERATOR: the operator code
    pint integer{};      // INTEGER_CST
    preal real{};        // REAL_CST
    std::string text;    // IDENTIFIER, STRING_CST, IRREDUCTIBLE_EXPRESSION
};

// The name of a kind in the column of a message language (0 and 1 French, 2
// English); "?" outside the table.
const char *operand_kind_name(operand_kind kind, int32_t language);
// The same in the current message language.
const char *operand_kind_name(operand_kind kind);

// An operand of a text kind holding the text.
operand operand_text(operand_kind kind, const std::string &text);
operand operand_integer(const pint &value);
bool operand_is_text_kind(operand_kind kind);

// The operation of the table for the pair of kinds; the result may be either
// input. A fold that overflows or divides by zero leaves the result ERROR.
void apply_binary_operator(operand &result, const operand &left, const operand &right, const char *op_text,
                           int32_t language, type_kind kind, int32_t width);
// The absolute value; 0 after VALABSIMP.
int32_t operand_absolute(operand &value, int32_t language);

// The operand as a literal or expression of the target language for a
// variable of that class. On entry text holds the variable's name (its first
// 20 characters name it in messages); 1 on success, 0 after an error.
int32_t operand_to_text(const operand &value, int32_t language, int32_t dialect, type_kind kind,
                        value_format format, int32_t width, std::string &text, const char *context);
// operand_to_text, then PL/M's string form.
int32_t convert_value_text(const operand &value, int32_t language, int32_t dialect, type_kind kind,
                           value_format format, int32_t width, std::string &text, const char *context);
