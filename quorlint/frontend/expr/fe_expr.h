// Read-only views of expressions (included by frontend.h). The kinds are the
// front end's own; nothing of Clang shows through.
#pragma once

#include "fe_small_list.h"

#include <cstdint>
#include <string>
#include <vector>

// What an expression node does.
enum fe_operator_kind : uint8_t {
    fe_op_none = 0,          // not an operation (a name, a literal, ...)
    // unary
    fe_op_post_increment, fe_op_post_decrement, fe_op_pre_increment, fe_op_pre_decrement,
    fe_op_address, fe_op_indirection, fe_op_plus, fe_op_minus, fe_op_complement, fe_op_not,
    fe_op_real, fe_op_imag, fe_op_extension,
    fe_op_sizeof, fe_op_alignof,
    // binary
    fe_op_multiply, fe_op_divide, fe_op_remainder, fe_op_add, fe_op_subtract,
    fe_op_shift_left, fe_op_shift_right, fe_op_spaceship,
    fe_op_less, fe_op_greater, fe_op_less_equal, fe_op_greater_equal, fe_op_equal, fe_op_not_equal,
    fe_op_bit_and, fe_op_bit_xor, fe_op_bit_or, fe_op_logical_and, fe_op_logical_or,
    fe_op_assign, fe_op_multiply_assign, fe_op_divide_assign, fe_op_remainder_assign, fe_op_add_assign,
    fe_op_subtract_assign, fe_op_shift_left_assign, fe_op_shift_right_assign, fe_op_and_assign,
    fe_op_xor_assign, fe_op_or_assign, fe_op_comma, fe_op_pointer_to_member, fe_op_pointer_to_member_arrow,
    // others
    fe_op_conditional,       // a ? b : c
    fe_op_binary_conditional, // a ?: c (GNU)
    fe_op_call,
    fe_op_subscript,
    fe_op_member,            // a.b
    fe_op_member_arrow,      // a->b
    fe_op_cast,              // a conversion, written or implicit (fe_expr_cast)
    fe_op_paren,             // (a)
    fe_op_initializer_list,  // { ... }
    fe_op_compound_literal,
    fe_op_statement_expression, // ({ ... }) (GNU)
    fe_op_lambda,
    fe_op_va_arg,
    fe_op_other,             // any other operation
};

// Kinds of conversions.
enum fe_cast_kind : uint8_t {
    fe_cast_none = 0,
    fe_cast_lvalue_to_rvalue,
    fe_cast_no_op,              // qualification and the like
    fe_cast_array_to_pointer,
    fe_cast_function_to_pointer,
    fe_cast_null_to_pointer,
    fe_cast_integral,
    fe_cast_integral_to_boolean,
    fe_cast_integral_to_floating,
    fe_cast_integral_to_pointer,
    fe_cast_floating,
    fe_cast_floating_to_integral,
    fe_cast_floating_to_boolean,
    fe_cast_pointer_to_integral,
    fe_cast_pointer_to_boolean,
    fe_cast_bit_cast,           // pointer to pointer and other reinterpretations
    fe_cast_to_void,
    fe_cast_base_or_derived,    // C++ class hierarchy
    fe_cast_user_defined,       // constructor or conversion function
    fe_cast_complex,            // to, from or between complex types
    fe_cast_other,
};

struct fe_type_t;
struct fe_decl_t;
struct fe_stmt_t;

fe_operator_kind fe_expr_operator(fe_expr e);
// The operator's spelling ("+", "&&", "?", "sizeof", "(" of a call, ...);
// empty for fe_op_none.
std::string fe_expr_operator_spelling(fe_expr e);
// The conversion of a cast node; written is true for a cast in the source.
fe_cast_kind fe_expr_cast(fe_expr e, bool *written);
// The type of the expression's value (after the conversions it holds).
const fe_type_t *fe_expr_type(fe_expr e);
// The type of the expression before the implicit conversions around it,
// integer promotion among them: the type as written.
const fe_type_t *fe_expr_type_before_promotion(fe_expr e);
// The expression with the implicit conversions around it stepped over.
fe_expr fe_expr_skip_implicit(fe_expr e);
// True when the expression is an integer constant expression; its value
// (its bits for an unsigned type) goes to *value.
bool fe_expr_constant(fe_expr e, int64_t *value, bool *is_unsigned);
// While a scope is open, the constant answers of operations, parentheses and
// integer conversions are found from their operands' answers, each node's
// once for the scope (the outermost one when scopes nest): the answers for
// every node of a long constant expression then cost time linear in its
// size, where the evaluator would walk each node's operands again. The
// answers are the evaluator's.
class fe_constant_scope {
public:
    fe_constant_scope();
    ~fe_constant_scope();
    fe_constant_scope(const fe_constant_scope &) = delete;
    fe_constant_scope &operator=(const fe_constant_scope &) = delete;
    static bool active() { return depth_ > 0; }

private:
    static thread_local int depth_;
};
// The literal kind of a literal node; its suffix ("u", "UL", "f", ...).
fe_literal_kind fe_expr_literal(fe_expr e, std::string *suffix);
// The macro the expression's first token comes from; empty when none.
std::string fe_expr_macro(fe_expr e);
// An integer literal 1 or 0 that is the whole replacement of the macro true
// or false (those of <stdbool.h> in C before C23): a Boolean constant, as
// the keywords are.
bool fe_expr_is_boolean_macro_constant(fe_expr e);
// Whether the expression's operator token (a leaf's token) was written in a
// macro of a system header, not in the user's text (assert's own comma).
bool fe_expr_written_in_system_macro(fe_expr e);
// The direct sub-expressions in source order (for a call the callee then the
// arguments; for ?: the three operands).
std::vector<fe_expr> fe_expr_operands(fe_expr e);
// The first token's position and the operator token's position.
source_position fe_expr_position(fe_expr e);
source_position fe_expr_operator_position(fe_expr e);
// The declaration a name refers to (variable, function, enumerator), else null.
const fe_decl_t *fe_expr_referenced_decl(fe_expr e);
// The statement view of an expression and the expression view of a
// statement (null when the statement is not an expression).
const fe_stmt_t *fe_expr_as_stmt(fe_expr e);
fe_expr fe_stmt_as_expr(const fe_stmt_t *s);

// The operator token's code (fe_token_code) of an operation; fe_tok_other for
// operations without one ("." and "->" among them) and for non-operations.
int fe_expr_operator_token(fe_expr e);
// A sizeof or _Alignof whose operand is a type name or starts with "(".
bool fe_expr_sizeof_parenthesized(fe_expr e);
// An operator resolved to a C++ operator function.
bool fe_expr_is_overloaded_operator(fe_expr e);
// A name whose declaration the front end made itself at this very name: the
// call of an undeclared function (C's implicit declaration).
bool fe_expr_declares_implicitly(fe_expr e);
// The callee of a call as written (implicit conversions stepped over, parentheses kept).
fe_expr fe_call_callee(fe_expr e);
// The first declaration of a routine or variable (itself when it is the first).
const fe_decl_t *fe_decl_first(const fe_decl_t *d);
// The two types are the same for the operands of a conditional operator
// (C++: identical, typedefs looked through).
bool fe_types_same(const fe_type_t *a, const fe_type_t *b);
// A string literal node.
bool fe_expr_is_string_literal(fe_expr e);
// An integer type the front end treats as signed (plain char when it is
// signed, an enumeration by its underlying type), typedefs looked through.
bool fe_type_is_signed_integer(const fe_type_t *t);
// A GNU vector type.
bool fe_type_is_vector(const fe_type_t *t);
// The name of the compiler builtin a call calls ("__builtin_va_start", ...);
// empty for any other call.
std::string fe_call_builtin_name(fe_expr e);
// The expression holds a part the front end could not analyse (an error).
bool fe_expr_has_errors(fe_expr e);
// The expression holds an error of its own: has_errors, less the mark that
// a reference to a sound variable whose initializer holds an error carries
// (the variable's uses are sound operands of its type).
bool fe_expr_holds_error(fe_expr e);
// The literal kind of the literal a constant was made from (an integer or
// character literal, false or true; a folded constant: its first operand's),
// fe_lit_none for anything else. The switch checks read it of case labels.
fe_literal_kind fe_expr_literal_token_kind(fe_expr e);
// An operation Clang could not build (an operand or an argument in error)
// and kept as a recovery node: a call whose callee is a name, or a binary
// '+' or '-'. part: the callee, or the left operand; at: the call's "(", or
// the operator token.
enum fe_recovered_kind { fe_recovered_call, fe_recovered_additive };
struct fe_recovered_operation {
    fe_recovered_kind kind;
    fe_expr part;
    source_position at;
};
// The recovered operations of an expression, in source order (none when the
// expression holds no error).
std::vector<fe_recovered_operation> fe_recovered_operations(fe_expr e);
// The literal nullptr (C++, C23), parentheses and implicit conversions looked through.
bool fe_expr_is_nullptr_literal(fe_expr e);

// The direct sub-expressions of fe_expr_operands without a heap block for
// the few operands most nodes have.
using fe_expr_list = fe_small_list<fe_expr>;
fe_expr_list fe_expr_operand_list(fe_expr e);
// The compound statement of a GNU statement expression ("({ ... })"), which
// is none of its operands; null for any other node.
const fe_stmt_t *fe_statement_expression_body(fe_expr e);
