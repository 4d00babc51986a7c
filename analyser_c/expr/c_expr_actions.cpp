// Actions of the C expression grammar: folding of constant operands with
// C's arithmetic on multi-precision values, and the analysis entry.
#include "c_expr_parse.h"

#include "c_analyser.h"
#include "c_expr_gram.tab.hpp"

#include "analyser_text.h"

#include <cstring>
#include <string>

namespace {

// A width carries the signedness in its sign: -32 is a signed type of 32 bits, 32 an unsigned one.
// The folding functions below pass widths in this form, so take the magnitude before counting
// bits.
int32_t magnitude(int32_t w) { return w < 0 ? -w : w; }

// Integer promotion: narrower than int becomes int.
int32_t promoted(int32_t width)
{
    // C_int_bits() gives the signed, negative form, hence the minus to get a bit count. With a
    // 32-bit int, an unsigned char of width 8 becomes -32, a signed int, while an unsigned 32
    // stays 32.
    const int32_t int_bits = -C_int_bits();
    return magnitude(width) < int_bits ? -int_bits : width;
}

// The usual arithmetic conversions of two integer widths.
int32_t common_width(int32_t a, int32_t b)
{
    // Both sides are promoted first, so the result is at least as wide as int. The wider type then
    // wins with its own sign: -64 and 32 give -64.
    a = promoted(a);
    b = promoted(b);
    if (magnitude(a) != magnitude(b))
        return magnitude(a) > magnitude(b) ? a : b;
    // At equal size one unsigned side makes the result unsigned: -32 and 32 give 32.
    return a > 0 || b > 0 ? magnitude(a) : -magnitude(a);
}

// A value brought to a width: unsigned values reduced modulo 2^width. A
// signed value past its width is the result of an overflow, which C leaves
// undefined and the compilers warn of: it keeps its value, so that the
// checks of a value against its variable's type refuse it rather than
// take the wrapped value of another sign.
void reduce(pint &v, int32_t width)
{
    // For an unsigned width of 32, -1 becomes 4294967295. Negative widths pass through untouched.
    if (width > 0)
        pint_truncate_bits(v, width);
}

// A shift's result brought to its width: a bit shifted into the sign of a
// signed width makes the value negative, as the compilers' shifts do
// (1 << 31 is the lowest int).
void wrap(pint &v, int32_t width)
{
    // Only the sign bit's position matters here: at width -32 the value 1 << 31 does not fit in 31
    // bits, so it is sign-extended from bit 32 and becomes -2147483648.
    if (width < 0 && !pint_fits_bits(v, -width - 1, 0))
        pint_sign_extend(v, -width);
    reduce(v, width);
}

bool is_zero(const pint &v) { return pint_compare(v, pint_zero) == 0; }
bool negative(const pint &v) { return pint_compare(v, pint_zero) < 0; }

void negate(pint &out, const pint &v) { pint_sub(out, pint_zero, v); }

// Division truncating toward zero.
void divide(pint &q, pint &r, const pint &a, const pint &b)
{
    // The division itself runs on magnitudes and the signs are put back afterwards: the quotient
    // is negative when the signs differ, the remainder takes the dividend's sign. For -7 and 2, 7
    // / 2 gives 3 and 1, which become -3 and -1.
    pint ua = a, ub = b;
    if (negative(a))
        negate(ua, a);
    if (negative(b))
        negate(ub, b);
    pint_divide(q, ua, ub, r);
    if (negative(a) != negative(b))
        negate(q, q);
    if (negative(a))
        negate(r, r);
}

expr_node *int_result(const pint &v, int32_t width)
{
    // Works on a copy, as the caller's value is const; the new node stores the reduced value
    // together with its signed or unsigned width.
    pint value = v;
    reduce(value, width);
    return C_CPP_expr_int(value, width, 0, 0);
}

// Comparisons and logical operators have type int in C, whatever their operands were, so the node
// gets the width of int.
expr_node *truth(bool value) { return C_CPP_expr_int_value(value ? 1 : 0, C_int_bits()); }

void to_real(preal &out, const expr_node *n)
{
    if (n->kind == EXPR_FLOAT)
        out = n->real;
    else
        pint_to_preal(out, n->value);
}

// Looks at the mantissa alone, so a zero whose negative flag is set still counts as zero.
bool real_is_zero(const preal &r) { return pint_compare(r.mantissa, pint_zero) == 0; }

} // namespace

// Takes over the operand: it is freed when folded into a new constant, changed in place for a real
// minus, and otherwise becomes the child of the new node.
expr_node *C_exp_unary(uint32_t op, expr_node *operand)
{
    if (operand && operand->kind == EXPR_INT && op != 305) {
        pint v;
        // The operand is promoted before the operator applies, so the result of - or ~ on a char
        // has type int. On an unsigned 32-bit 1, minus gives -1, which int_result reduces to
        // 4294967295.
        int32_t width = promoted(operand->width);
        if (op == UOP_MINUS) {
            negate(v, operand->value);
        } else if (op == UOP_COMPLEMENT) {
            pint_not(v, operand->value);
        } else {
            const bool zero = is_zero(operand->value);
            C_CPP_expr_free(&operand);
            return truth(zero);
        }
        C_CPP_expr_free(&operand);
        return int_result(v, width);
    }
    if (operand && operand->kind == EXPR_FLOAT && (op == UOP_MINUS || op == UOP_NOT)) {
        if (op == UOP_MINUS) {
            // Flipping the flag in the same node keeps the constant's suffix, and with it the type
            // it was written with.
            operand->real.negative = operand->real.negative ? 0 : 1;
            return operand;
        }
        const bool zero = real_is_zero(operand->real);
        C_CPP_expr_free(&operand);
        return truth(zero);
    }
    expr_node *node = C_CPP_expr_make(EXPR_UNARY, operand);
    node->op = op;
    return node;
}

// Takes over both operands. Two constants are folded and freed; with any other operand, or an
// operator that has no case for the constants' kinds, both become children of a binary node.
expr_node *C_exp_binary(uint32_t op, expr_node *left, expr_node *right)
{
    const bool constants = left && right && (left->kind == EXPR_INT || left->kind == EXPR_FLOAT) &&
                           (right->kind == EXPR_INT || right->kind == EXPR_FLOAT);
    if (!constants) {
        expr_node *node = C_CPP_expr_make(EXPR_BINARY, left, right);
        node->op = op;
        return node;
    }
    expr_node *result = nullptr;
    if (left->kind == EXPR_INT && right->kind == EXPR_INT) {
        const int32_t width = common_width(left->width, right->width);
        // Both values are converted to the common type before the operator applies, as comparisons
        // depend on it: for -1 < 1u the width is 32, the left side becomes 4294967295 and the
        // result is 0.
        pint a = left->value, b = right->value, v;
        reduce(a, width);
        reduce(b, width);
        switch (op) {
        case BOP_ADD: pint_add(v, a, b); result = int_result(v, width); break;
        case BOP_SUB: pint_sub(v, a, b); result = int_result(v, width); break;
        case BOP_MUL: pint_mul(v, a, b); result = int_result(v, width); break;
        case BOP_DIV:
        case BOP_MOD: {
            pint q, r;
            divide(q, r, a, b);
            result = int_result(op == BOP_DIV ? q : r, width);
            break;
        }
        case BOP_LT: result = truth(pint_compare(a, b) < 0); break;
        case BOP_GT: result = truth(pint_compare(a, b) > 0); break;
        case BOP_LE: result = truth(pint_compare(a, b) <= 0); break;
        case BOP_GE: result = truth(pint_compare(a, b) >= 0); break;
        case BOP_EQ: result = truth(pint_compare(a, b) == 0); break;
        case BOP_NE: result = truth(pint_compare(a, b) != 0); break;
        // Each operand is tested against zero by itself, so its value before the conversion to the
        // common width is used.
        case BOP_AND_AND: result = truth(!is_zero(left->value) && !is_zero(right->value)); break;
        case BOP_OR_OR: result = truth(!is_zero(left->value) || !is_zero(right->value)); break;
        case BOP_AND: pint_and(v, a, b); result = int_result(v, width); break;
        case BOP_OR: pint_or(v, a, b); result = int_result(v, width); break;
        case BOP_XOR: pint_xor(v, a, b); result = int_result(v, width); break;
        case BOP_SHL:
        case BOP_SHR: {
            // A shift has the type of its promoted left operand; the right one gives only the
            // count and has no say in the width.
            const int32_t w = promoted(left->width);
            pint l = left->value;
            reduce(l, w);
            if (op == BOP_SHL)
                pint_shift_left(v, l, right->value);
            else
                pint_shift_right(v, l, right->value);
            // wrap must come before int_result, which leaves a signed value past its width as it
            // is: 1 << 31 would otherwise stay 2147483648 in an int.
            wrap(v, w);
            result = int_result(v, w);
            break;
        }
        default: break;
        }
    } else {
        preal a, b, v;
        to_real(a, left);
        to_real(b, right);
        // When only one operand is real its suffix is taken, so 1 + 2.5f keeps the f.
        const uint32_t suffix = left->kind == EXPR_FLOAT ? left->suffix : right->suffix;
        switch (op) {
        case BOP_ADD: preal_add(v, a, b); result = C_CPP_expr_float(v, suffix); break;
        case BOP_SUB: preal_sub(v, a, b); result = C_CPP_expr_float(v, suffix); break;
        case BOP_MUL: preal_mul(v, a, b); result = C_CPP_expr_float(v, suffix); break;
        case BOP_DIV: preal_divide(v, a, b); result = C_CPP_expr_float(v, suffix); break;
        case BOP_LT: result = truth(preal_compare(a, b) < 0); break;
        case BOP_GT: result = truth(preal_compare(a, b) > 0); break;
        case BOP_LE: result = truth(preal_compare(a, b) <= 0); break;
        case BOP_GE: result = truth(preal_compare(a, b) >= 0); break;
        case BOP_EQ: result = truth(preal_compare(a, b) == 0); break;
        case BOP_NE: result = truth(preal_compare(a, b) != 0); break;
        default: break;
        }
    }
    // Reached for operators without a case above, such as % or a bitwise operator on reals. The
    // operands are still whole here and go into the node.
    if (!result) {
        expr_node *node = C_CPP_expr_make(EXPR_BINARY, left, right);
        node->op = op;
        return node;
    }
    // The operands can go only now, since the folding read their values and the result holds its
    // own.
    C_CPP_expr_free(&left);
    C_CPP_expr_free(&right);
    return result;
}

expr_node *C_exp_conditional(expr_node *c, expr_node *a, expr_node *b)
{
    // An integer condition selects a branch at once, and the condition and the other branch are
    // freed. Any other condition, a real constant included, keeps all three parts in a node.
    if (c && c->kind == EXPR_INT) {
        const bool take = !is_zero(c->value);
        C_CPP_expr_free(&c);
        if (take) {
            C_CPP_expr_free(&b);
            return a;
        }
        C_CPP_expr_free(&a);
        return b;
    }
    return C_CPP_expr_make(EXPR_CONDITIONAL, c, a, b);
}

expr_node *C_exp_paren(expr_node *inner)
{
    // The test relies on the order of the kinds in the enumeration: whatever lies from EXPR_INT to
    // EXPR_CALL needs no brackets and is given back bare. A kind added between the two would lose
    // its brackets as well.
    if (inner && inner->kind >= EXPR_INT && inner->kind <= EXPR_CALL)
        return inner;
    return C_CPP_expr_make(EXPR_PAREN, inner);
}

expr_node *C_exp_strings(expr_node *a, expr_node *b)
{
    // The joined text is built before the two nodes are freed, as it reads their names. The result
    // is wide as soon as one part is.
    const std::string text = std::string(str_or_empty(a->name)) + str_or_empty(b->name);
    const uint32_t wide = a->wide | b->wide;
    C_CPP_expr_free(&a);
    C_CPP_expr_free(&b);
    return C_CPP_expr_string(text, wide);
}

static expr_node *size_constant(const c_type_node *type)
{
    const base_payload *b = C_base_of(C_strip(type));
    if (!b)
        return nullptr;
    // Rounds the bits up to whole bytes: 32 gives 4, and 12 would give 2. The magnitude is needed
    // because signed types have negative bits.
    return C_CPP_expr_int_value((magnitude(b->bits) + 7) / 8, C_int_bits());
}

expr_node *C_exp_sizeof_expr(expr_node *operand)
{
    // The type lookup runs with a silent callback, as its messages are not wanted here. The
    // callback and the raised flag are saved and put back, so the lookup leaves no trace in what
    // the rest of the analysis reports.
    const analyser_callback callback = C_CPP_current_callback;
    const uint32_t raised = C_CPP_message_raised;
    c_type_node *type = C_exp_type(operand, C_state.file, C_state.line, C_exp->owner, C_CPP_silent_callback);
    C_CPP_message_raised = raised;
    C_CPP_current_callback = callback;
    if (type && C_is_incomplete_object(type)) {
        // An object of a structure only declared has no size.
        C_report(3, "EXPERRONE", C_exp && C_exp->text ? C_exp->text : "");
        C_CPP_expr_free(&operand);
        return C_CPP_expr_new(EXPR_OMITTED);
    }
    if (expr_node *constant = size_constant(type)) {
        C_CPP_expr_free(&operand);
        return constant;
    }
    // With no size known the operand stays in the tree under a sizeof node, so nothing is lost for
    // later users.
    expr_node *node = C_CPP_expr_make(EXPR_UNARY, operand);
    node->op = UOP_SIZEOF;
    return node;
}

expr_node *C_exp_sizeof_type(atom text)
{
    c_type_node *type =
        C_state.table ? C_type_of_text(text, C_state.table, C_exp->owner, C_state.file, C_state.line) : nullptr;
    if (!type)
        C_report(0, "ERRINTERN", "sizeof");
    if (type && C_is_incomplete_object(type)) {
        // The size of a structure only declared (or of a tag no declaration
        // gives) is none the compiler knows.
        C_report(3, "EXPERRONE", C_exp && C_exp->text ? C_exp->text : "");
        return C_CPP_expr_new(EXPR_OMITTED);
    }
    if (expr_node *constant = size_constant(type))
        return constant;
    // The type's text is kept as a name node, and the word mark below tells it from a real
    // expression.
    expr_node *node = C_CPP_expr_make(EXPR_UNARY, C_CPP_expr_name(text));
    node->op = UOP_SIZEOF;
    node->word = 1; // the operand is a type text, not an expression
    return node;
}

expr_node *C_exp_range(expr_node *low, expr_node *high)
{
    // The range form exists only in range mode. Elsewhere it is reported, both bounds are freed,
    // and an omitted node stands in so that the parser still has a tree.
    if (exp_range_mode)
        return C_CPP_expr_make(EXPR_RANGE, low, high);
    C_report(3, "SYNTAXERR", "[min..max]");
    C_CPP_expr_free(&low);
    C_CPP_expr_free(&high);
    return C_CPP_expr_new(EXPR_OMITTED);
}

expr_node *C_exp_warn(const char *code, expr_node *keep, expr_node *drop)
{
    C_report(3, code, C_exp && C_exp->text ? C_exp->text : "");
    C_CPP_expr_free(&drop);
    return keep;
}

expr_node *C_exp_call(expr_node *callee, expr_node *arguments)
{
    if (!arguments)
        return C_CPP_expr_make(EXPR_CALL, callee);
    arguments->a = callee;
    // The argument node itself becomes the call's node, with the callee in its first slot; only a
    // call without arguments needs a new one.
    return arguments;
}

expr_node *C_exp_list(expr_node *list, expr_node *element)
{
    if (!list)
        list = C_CPP_expr_new(EXPR_LIST);
    C_CPP_expr_list_append(list, element);
    return list;
}

atom C_file_atom(const char *file)
{
    if (!file || !*file)
        return nullptr;
    static std::string last_name;
    static atom last_atom = nullptr;
    // The names are compared by their characters, not by pointer, because a caller may refill the
    // same buffer with another name.
    if (!last_atom || last_name != file) {
        last_atom = atom_intern(file);
        last_name = file;
    }
    return last_atom;
}

expr_node *C_exp_analyse(const char *text, const char *file, int32_t line, analyser_callback callback)
{
    // These globals are set even when the text is empty, and they stay set afterwards;
    // C_exp_analyse_kept sets the same four when it hands out a copy.
    C_CPP_current_callback = callback;
    C_state.callback = callback;
    C_state.file = C_file_atom(file);
    C_state.line = line;
    if (!text || !*text)
        return nullptr;
    // The scanner state lives on the stack and C_exp points to it during the parse. The outer
    // pointer is put back so that an analysis started inside another one leaves the outer position
    // intact, and C_exp never points to a dead state.
    c_expr_state *outer = C_exp;
    c_expr_state state;
    state.text = text;
    state.pos = text;
    state.owner = C_state.owner;
    C_exp = &state;
    C_exp_parse();
    C_exp = outer;
    // A parse without a result still gives a node, so a null result means only a missing or empty
    // text.
    expr_node *result = state.result ? state.result : C_CPP_expr_new(EXPR_OMITTED);
    return result;
}
