// The operator-sequence checks and the side-effect and string-literal checks
// on parsed operands.
#include "precedence_checks.h"

#include "report.h"
#include "rule_ids.h"

#include <vector>

bool precedence_relational(int c) { return c >= fe_tok_less && c <= fe_tok_exclaim_equal; }

bool precedence_logical(int c) { return c == fe_tok_exclaim || c == fe_tok_amp_amp || c == fe_tok_pipe_pipe; }

bool precedence_arithmetic(int c)
{
    switch (c) {
    case fe_tok_plus_plus: case fe_tok_minus_minus: case fe_tok_amp: case fe_tok_star: case fe_tok_plus:
    case fe_tok_minus: case fe_tok_tilde: case fe_tok_slash: case fe_tok_percent: case fe_tok_less_less:
    case fe_tok_greater_greater: case fe_tok_caret: case fe_tok_pipe: case fe_tok_question:
    case fe_tok_minimum: case fe_tok_maximum:
        return true;
    default:
        return false;
    }
}

namespace {

void report_here(rule_id r)
{
    source_position p = fe_current_position();
    report_rule_at(r, &p);
}

bool is_bitwise(int c) { return c == fe_tok_amp || c == fe_tok_caret || c == fe_tok_pipe; }

} // namespace

void check_operator_precedence(int n, int *context)
{
    if (!context)
        return;
    const int p = *context;
    *context = n;
    const bool n_a = precedence_arithmetic(n), n_r = precedence_relational(n), n_l = precedence_logical(n);
    if (!n_a && !n_r && !n_l)
        return;
    if (precedence_relational(p)) {
        if (n_a) {
            report_here(QVR_120_10);
            *context = p;
        } else if (n_l) {
            report_here(QVR_120_50);
        } else {
            report_here(QVR_120_61);
        }
        return;
    }
    if (precedence_logical(p) || p == fe_tok_mark_boolean) {
        const bool mark = p == fe_tok_mark_boolean;
        if (n == fe_tok_question) {
            *context = 0;
        } else if (n_a) {
            report_here(QVR_120_61);
            *context = p;
        } else if (n == fe_tok_exclaim || n_r) {
            if (!mark)
                report_here(QVR_120_50);
        } else if (!mark && p != n) {   // && or ||
            report_here(QVR_120_50);
        }
        return;
    }
    if (precedence_arithmetic(p) || p == fe_tok_mark_non_boolean) {
        const bool mark = p == fe_tok_mark_non_boolean;
        if (n_l) {
            report_here(QVR_120_60);
        } else if (n == fe_tok_star || n == fe_tok_plus) {
            if (!mark && p != n)
                report_here(QVR_120_10);
        } else if (is_bitwise(n)) {
            if (!mark)
                report_here(p == n ? QVR_120_11 : QVR_120_10);
        } else if (!mark) {
            report_here(QVR_120_10);
        }
    }
}

void check_parenthesized_operator(int enclosing, int inner, int *context)
{
    if (!context)
        return;
    *context = enclosing;
    if (precedence_arithmetic(enclosing) || precedence_relational(enclosing)) {
        if (inner == fe_tok_mark_boolean)
            report_here(QVR_120_61);
        return;
    }
    if (precedence_logical(enclosing)) {
        if (inner == fe_tok_mark_non_boolean)
            report_here(QVR_120_60);
        return;
    }
    if (inner == fe_tok_mark_non_boolean || inner == fe_tok_mark_boolean)
        *context = inner;
}

fe_expr skip_implicit_casts(fe_expr e)
{
    // each step goes one node down: bounded by the tree's depth
    while (e) {
        // a conversion Clang inserted: its one operand
        if (fe_expr_is_implicit_cast(e)) {
            fe_expr sub = fe_cast_operand(e);
            if (!sub)
                break;
            e = sub;
            continue;
        }
        fe_expr inner = fe_expr_skip_implicit(e);
        if (inner == e)
            break;
        e = inner;
    }
    return e;
}

namespace {

// Operations whose direct operands the side-effect check looks at.
bool unary_operation(fe_operator_kind k)
{
    switch (k) {
    case fe_op_post_increment: case fe_op_post_decrement: case fe_op_pre_increment: case fe_op_pre_decrement:
    case fe_op_address: case fe_op_indirection: case fe_op_plus: case fe_op_minus: case fe_op_complement:
    case fe_op_not: case fe_op_real: case fe_op_imag: case fe_op_cast:
        return true;
    default:
        return false;
    }
}

bool binary_operation(fe_operator_kind k) { return k >= fe_op_multiply && k <= fe_op_or_assign; }

bool assignment(fe_operator_kind k) { return k >= fe_op_assign && k <= fe_op_or_assign; }

bool increment(fe_operator_kind k) { return k >= fe_op_post_increment && k <= fe_op_pre_decrement; }

// A parenthesized operand is the operand itself.
fe_expr skip_parens(fe_expr e)
{
    while (e && fe_expr_operator(e) == fe_op_paren) {
        fe_expr_list ops = fe_expr_operand_list(e);
        e = ops.empty() ? nullptr : ops.front();
    }
    return e;
}

// The operation under a run of conversions and parentheses, none when it is
// no operation. The parser hands each conversion of a run to the check in
// turn, innermost first: the conversion the walk began at last time is met
// one step down, and what lay under it is taken, so that a run of casts
// costs its length once, not once per cast.
fe_expr operation_under_conversions(fe_expr node)
{
    static fe_expr last_start = nullptr;
    static fe_expr last_found = nullptr;
    const fe_expr start = node;
    while (node && fe_expr_operator(node) == fe_op_cast) {
        if (node == last_start && node != start) {
            node = last_found;
            break;
        }
        // a conversion's one operand
        fe_expr next = skip_parens(fe_cast_operand(node));
        if (!next || fe_expr_operator(next) == fe_op_none) {
            node = nullptr;
            break;
        }
        node = next;
    }
    last_start = start;
    last_found = node;
    return node;
}

} // namespace

void check_side_effect_operand(fe_expr node)
{
    node = skip_parens(node);
    if (!node || fe_expr_operator(node) == fe_op_none)
        return;
    node = operation_under_conversions(node);
    if (!node)
        return;
    const fe_operator_kind k = fe_expr_operator(node);
    // the operator's position is looked up for a report only; an operation
    // on an operand in error is itself an operand in error, no operation
    if ((!increment(k) && !assignment(k)) || fe_expr_holds_error(node))
        return;
    source_position at = fe_expr_operator_position(node);
    if (increment(k))
        report_rule_at(QVR_120_130, &at);
    else
        report_rule_at(QVR_120_550, &at);
}

void check_embedded_side_effects(fe_expr operand)
{
    // the operand as the parser returned it: before the conversions applied
    // to it afterwards; a parenthesized operand is no operation (its
    // contents were the result of a call of their own)
    fe_expr e = skip_implicit_casts(operand);
    if (!e)
        return;
    const fe_operator_kind k = fe_expr_operator(e);
    if (k == fe_op_comma)
        return;
    const bool each = unary_operation(k) || binary_operation(k) || k == fe_op_conditional ||
                      k == fe_op_binary_conditional || k == fe_op_call || k == fe_op_subscript;
    // an operation on an operand in error is an operand in error itself (a
    // call keeps its type, the called function's return type)
    if (!each || (k != fe_op_call && fe_expr_holds_error(e)))
        return;
    for (fe_expr o : fe_expr_operand_list(e))
        check_side_effect_operand(o);
}

void check_string_literal_uses(fe_expr e)
{
    std::vector<fe_expr> work;
    if (e)
        work.push_back(e);
    while (!work.empty()) {
        fe_expr x = work.back();
        work.pop_back();
        if (fe_expr_is_string_literal(x)) {
            source_position p = fe_expr_position(x);
            report_rule_at(QVR_70_40, &p);
            continue;
        }
        fe_expr_list ops = fe_expr_operand_list(x);
        for (auto it = ops.rbegin(); it != ops.rend(); ++it)
            if (*it)
                work.push_back(*it);
    }
}

int char_type_class(fe_type t)
{
    if (!t)
        return 0;
    fe_type s = fe_skip_typerefs(t);
    if (fe_kind_of(s) != tk_integer || fe_is_enum_type(s) || fe_is_bool_type(s))
        return 0;
    switch (fe_integer_kind(s)) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 0;
    }
}
