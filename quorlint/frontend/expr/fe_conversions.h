// What the conversion, cast and Boolean-test checks ask of expressions and
// types beyond the general views (included by frontend.h).
#pragma once

#include <vector>

// An implicit conversion Clang inserted as a step of a written cast (C++
// builds an explicit cast over the conversions it is made of).
bool fe_expr_part_of_explicit_cast(fe_expr e);
// The number of bits the value of an integer constant expression needs, its
// full value taken (no narrowing to 64 bits): for a value of a signed type
// the bits besides the sign bit, for one of an unsigned type its active bits.
// -1 when the expression is no integer constant.
int fe_expr_constant_value_bits(fe_expr e);
// The parameter types of the routine a call calls (through a name, a pointer
// or a member), in order; empty when it has no prototype.
std::vector<const fe_type_t *> fe_call_parameter_types(fe_expr call);
// The same in a small list (no heap block for a call of up to six).
fe_small_list<const fe_type_t *> fe_call_parameter_type_list(fe_expr call);
// The pointed-to type is const-qualified (through its qualifiers or typedef
// names); false for a type that is no pointer.
bool fe_pointer_target_is_const(const fe_type_t *t);
// The type's qualifiers, typedefs looked through at this level only as far
// as they add qualifiers: bit 1 const, bit 2 volatile.
int fe_type_qualifiers(const fe_type_t *t);
// The alignment of a type in bytes; 0 when unknown.
long long fe_type_alignment(const fe_type_t *t);
// The two types are the same once typedefs and qualifiers are stripped.
bool fe_types_same_unqualified(const fe_type_t *a, const fe_type_t *b);
// The two types are the same once typedefs are stripped and the noreturn
// attribute is dropped from a function type, or from the function type a
// pointer points to (a promise about the calls, no part of the type).
bool fe_types_same_but_noreturn(const fe_type_t *a, const fe_type_t *b);
// fe_types_same_but_noreturn with the qualifiers of the two types (not those
// below them) left out.
bool fe_types_same_unqualified_but_noreturn(const fe_type_t *a, const fe_type_t *b);
// A function type's return type and parameter types; false for any other type.
bool fe_function_type_signature(const fe_type_t *t, const fe_type_t **ret, std::vector<const fe_type_t *> *params);
// A routine type without a prototype (C's "()" declarator).
bool fe_function_type_has_prototype(const fe_type_t *t);
// The front end's Boolean type (_Bool, bool).
const fe_type_t *fe_boolean_type();

// The front end's message numbers of the casts it rejects that the checker
// takes over (the operand cannot be converted to the cast's pointer type):
// a floating operand cast to a pointer to void, a cast to a pointer to a
// function, a cast to a pointer to an incomplete struct, union or enum. The
// message stands at the cast's "(".
enum fe_rejected_cast_message {
    fe_msg_floating_to_void_pointer = 90001,
    fe_msg_to_function_pointer = 90002,
    fe_msg_to_incomplete_pointer = 90003,
};

// The nodes of an expression tree in preorder (a node before its operands,
// the operands in source order), into out (cleared first). A statement
// expression's or a lambda's insides are not entered. Iterative.
void fe_expr_preorder(fe_expr root, std::vector<fe_expr> *out);
// The conversions Clang inserted around an expression and its parentheses
// stepped over.
fe_expr fe_expr_strip_implicit(fe_expr e);
// The operand of a conversion (written or implicit); null for other nodes.
fe_expr fe_cast_operand(fe_expr e);
// An implicit conversion Clang inserted (no cast written).
bool fe_expr_is_implicit_cast(fe_expr e);
// The type with every typedef name and qualifier stripped at once (Clang's
// canonical type): a cheap way to ask a type's kind, size or signedness.
const fe_type_t *fe_canonical_type(const fe_type_t *t);
// A character literal node ('a', not L'a').
bool fe_expr_is_character_literal(fe_expr e);
// fe_expr_preorder, with the number of operands the walk entered below each
// node in counts (one for each node of out, in the same order): the node's
// subtree is the node and the subtrees of the counts[i] nodes that follow.
void fe_expr_preorder_counted(fe_expr root, std::vector<fe_expr> *out, std::vector<uint32_t> *counts);
