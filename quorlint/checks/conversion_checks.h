// The conversion rules the front end's conversion hooks call, the character
// rules of the second walk over bodies and initializers, the string-literal
// initializer rule and the small type and expression helpers they share.
#pragma once

#include "frontend.h"

// The pointed-to type (as written) of a pointer, typedefs looked through;
// null for any other type (references and member pointers included).
fe_type plain_pointer_target(fe_type t);
// A chain of casts ending in the conversion of a string literal (narrow or
// wide) to a pointer.
int is_string_literal_expr(fe_expr e);
// An object's initializer that is a string literal used as a pointer value:
// QVR_70_40 at the position unless the declared type points to const.
void check_string_literal_init(fe_expr init, fe_type declared, const source_position *pos);
// The integer constant's type is of the int kind or narrower and its value
// needs fewer than 8 n bits.
int constant_fits_bits(fe_expr constant, long long n);
// An operation of the arithmetic, shift, bitwise, relational, equality,
// logical, assignment, comma or conditional operators (not a constant, name,
// cast, call, subscript or member selection).
int is_complex_expression(fe_expr e);
// The rules of one conversion, by the source type: integer, floating or
// pointer. implicit is 1 for a conversion the language makes by itself, 0
// for a cast; expr is the converted expression, constant the converted
// constant (each or none).
void check_conversion(fe_type target, fe_type source, int implicit, const source_position *pos, fe_expr expr,
                      fe_expr constant);
void check_integer_conversion(fe_type target, fe_type source, int implicit, const source_position *pos,
                              fe_expr expr, fe_expr constant);
void check_floating_conversion(fe_type target, fe_type source, int implicit, const source_position *pos,
                               fe_expr expr, fe_expr constant);
void check_pointer_conversion(fe_type target, fe_type source, int implicit, const source_position *pos,
                              fe_expr expr, fe_expr constant);

// The character-type rules (QVR_60_10, QVR_60_12, QVR_60_20) over every
// operation of an expression tree.
void check_char_uses(fe_expr root);

// The preorder of a full expression's nodes (fe_expr_preorder), kept by the
// conversion walk for the character walk of the same tree at the function's
// end; forgotten at each function's end and with each new unit. The tree
// does not change once parsed, so a kept preorder is the tree's own.
// True when it is kept. The first tree kept after a forget takes the
// caller's blocks as they are (no copy: a large tree's nodes stand once in
// memory) and leaves the caller the kept ones, emptied; the caller then
// reads the tree through kept_expression_preorder.
bool keep_expression_preorder(fe_expr root, std::vector<fe_expr> &nodes, std::vector<uint32_t> &counts,
                              std::vector<fe_operator_kind> &kinds);
// A kept preorder seen in place: its nodes, their operand counts (as
// fe_expr_preorder_counted gives them) and their operators (fe_expr_operator);
// it holds until the next keep or forget.
struct expression_preorder {
    const fe_expr *nodes = nullptr;
    const uint32_t *counts = nullptr;
    const fe_operator_kind *kinds = nullptr;
    size_t size = 0;
};
bool kept_expression_preorder(fe_expr root, expression_preorder *view);
// The character rules over a preorder (its counts are not needed).
void check_char_uses_of(const expression_preorder &tree);
void forget_expression_preorders();
