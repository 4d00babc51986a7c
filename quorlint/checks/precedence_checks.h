// The operator-sequence checks of the expression parser and the checks on
// operands that one parser call returns: implicit precedence, mixed Boolean
// and non-Boolean operands, side effects inside other operators, string
// literals written to, and the helpers they share.
#pragma once

#include "frontend.h"

// Called with the operator about to be applied (a token code, or one of the
// marks fe_tok_mark_non_boolean, fe_tok_mark_boolean, fe_tok_lparen); the
// context word takes the new code and the rules on the operator sequence are
// reported at the current token.
void check_operator_precedence(int new_code, int *context);
// Called after a parenthesized expression with the context word's value
// before it and the result kind its contents left.
void check_parenthesized_operator(int enclosing, int inner, int *context);

// The operand one call of the expression parser returned: its direct
// operands that are increments, decrements or assignments are reported.
void check_embedded_side_effects(fe_expr operand);
void check_side_effect_operand(fe_expr node);
// Every string literal of the expression tree is reported (QVR_70_40).
void check_string_literal_uses(fe_expr e);
// The expression with the conversions the front end inserted stepped over.
fe_expr skip_implicit_casts(fe_expr e);
// 1 plain char, 2 signed char, 3 unsigned char, 0 any other type or null.
int char_type_class(fe_type t);

// Operator-code classes of the sequence check.
bool precedence_relational(int code);
bool precedence_logical(int code);
bool precedence_arithmetic(int code);
