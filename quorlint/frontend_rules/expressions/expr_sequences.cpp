// The expression parser's hook points, as the walk delivers them in parser
// order, turned into the expression context's updates and the rules that
// depend on where an operator stands.
#include "expr_sequences.h"

#include "check_registry.h"
#include "expr_context.h"
#include "precedence_checks.h"
#include "report.h"
#include "rule_ids.h"
#include "xob.h"

#include <string>
#include <vector>

namespace {

expression_context &ctx = expr_context;

// The operator context saved at each open parenthesis (the walk's own stack).
std::vector<int32_t> paren_saves;
// The open function bodies.
int function_depth = 0;

source_position here() { return fe_current_position(); }

void report_here(rule_id r)
{
    source_position p = here();
    report_rule_at(r, &p);
}

// Definitions instantiated from templates are analysed again: only the
// checks of the operators themselves run there, not those of the parse.
bool reanalysis() { return fe_delivering_instantiations(); }

bool compound_assignment(fe_operator_kind k) { return k >= fe_op_multiply_assign && k <= fe_op_or_assign; }

bool relational(fe_operator_kind k) { return k >= fe_op_less && k <= fe_op_not_equal; }

bool non_boolean_binary(fe_operator_kind k) { return k >= fe_op_multiply && k <= fe_op_shift_right; }

bool bitwise(fe_operator_kind k) { return k == fe_op_bit_and || k == fe_op_bit_xor || k == fe_op_bit_or; }

bool logical(fe_operator_kind k) { return k == fe_op_logical_and || k == fe_op_logical_or; }

bool conditional(fe_operator_kind k) { return k == fe_op_conditional || k == fe_op_binary_conditional; }

fe_expr_list operands(fe_expr e) { return fe_expr_operand_list(e); }

// The side-effect rules by context, at the operator (the current token).
void side_effect_rules(bool simple_assignment)
{
    if (ctx.sizeof_depth != 0)
        report_here(QVR_120_30);
    if (ctx.switch_expression_depth != 0)
        report_here(QVR_150_100);
    if (ctx.logical_operand_depth != 0)
        report_here(QVR_120_40);
    else if (ctx.condition_depth != 0)
        report_here(simple_assignment ? QVR_130_10 : QVR_130_11);
}

// The start of a call's analysis, at its "(".
void call_begin()
{
    if (ctx.sizeof_depth != 0)
        report_here(QVR_120_30);
    else if (ctx.logical_operand_depth != 0)
        report_here(QVR_120_41);
}

// The Call reference of a call through the name of d (a function or a
// variable), the name at ref.
void named_call_reference(fe_decl d, source_position ref)
{
    if (function_depth <= 0 || !d)
        return;
    fe_decl_kind k = fe_decl_kind_of(d);
    if (k != fe_dk_routine && k != fe_dk_variable && k != fe_dk_parameter)
        return;
    std::string name = fe_decl_name(d);
    if (name.empty())
        return;
    fe_decl first = fe_decl_first(d);
    source_position object = k == fe_dk_routine ? fe_decl_start_position(first) : source_position{};
    if (object.sequence == 0)
        object = fe_decl_position(first);
    xob_reference(name.c_str(), XOB_CALL, &object, &ref);
}

// The Call reference of a call through a function's or a variable's name:
// the callee as written.
void callee_reference(fe_expr callee)
{
    if (function_depth <= 0 || !callee || fe_expr_operator(callee) != fe_op_none)
        return;
    if (fe_decl d = fe_expr_referenced_decl(callee))
        named_call_reference(d, fe_expr_position(callee));
}

void call_reference(fe_expr call) { callee_reference(fe_call_callee(call)); }

// The calls Clang could not build (too few arguments, an argument in
// error) keep their callee's name: its Call reference and with it the
// library-function rules, as for a call that was built.
void full_expression(const fe_event &ev)
{
    if (!ev.expr || reanalysis() || !fe_expr_has_errors(ev.expr))
        return;
    for (const fe_recovered_operation &r : fe_recovered_operations(ev.expr))
        if (r.kind == fe_recovered_call)
            callee_reference(r.part);
}

// The operand of a unary operator as written (before its promotion); none
// for an operand in error, which makes no report.
fe_type operand_type(fe_expr unary)
{
    fe_expr_list o = operands(unary);
    if (o.empty() || fe_expr_holds_error(o.front()))
        return nullptr;
    return fe_expr_type(skip_implicit_casts(o.front()));
}

source_position operand_start(fe_expr unary)
{
    fe_expr_list o = operands(unary);
    return o.empty() ? here() : fe_expr_position(o.back());
}

bool floating(fe_type t)
{
    fe_type_kind k = fe_kind_of(fe_skip_typerefs(t));
    return k == tk_float || k == tk_imaginary || k == tk_complex;
}

// Unary minus: an operand that is neither floating nor of a signed
// non-enumeration integer type.
void unary_minus(fe_expr e)
{
    fe_type t = operand_type(e);
    if (!t || fe_type_is_vector(t) || floating(t))
        return;
    if (fe_kind_of(fe_skip_typerefs(t)) == tk_integer && !fe_is_enum_type(fe_skip_typerefs(t)) &&
        fe_type_is_signed_integer(t))
        return;
    source_position p = operand_start(e);
    report_rule_at(QVR_120_90, &p);
}

// '~': an operand of a signed integer or an enumeration type.
void complement(fe_expr e)
{
    fe_type t = operand_type(e);
    if (!t)
        return;
    fe_type s = fe_skip_typerefs(t);
    if (fe_kind_of(s) != tk_integer)
        return;
    if (fe_is_enum_type(s) || fe_type_is_signed_integer(t)) {
        source_position p = operand_start(e);
        report_rule_at(QVR_120_70, &p);
    }
}

void operator_taken(fe_expr e)
{
    const fe_operator_kind k = fe_expr_operator(e);
    const bool overloaded = fe_expr_is_overloaded_operator(e);
    if (!reanalysis()) {
        check_operator_precedence(fe_expr_operator_token(e), &ctx.operator_context);
        if (k == fe_op_assign)
            side_effect_rules(true);
        else if (compound_assignment(k) || k == fe_op_post_increment || k == fe_op_post_decrement)
            side_effect_rules(false);
        else if (conditional(k) && !system_macro_expression(e))
            report_here(QVR_120_510);
    }
    if (logical(k) && !overloaded)
        ++ctx.logical_operand_depth;
    if (k == fe_op_call)
        call_begin();
}

void operator_done(fe_expr e)
{
    const fe_operator_kind k = fe_expr_operator(e);
    const bool overloaded = fe_expr_is_overloaded_operator(e);
    if (logical(k) && !overloaded)
        --ctx.logical_operand_depth;   // both operands' Boolean tests come before
    if (conditional(k) && fe_is_cplusplus()) {
        fe_expr_list o = operands(e);
        if (o.size() == 3 || o.size() == 2) {
            fe_expr second = o.size() == 3 ? o[1] : o[0], third = o.back();
            if (!fe_types_same(fe_expr_type(skip_implicit_casts(second)), fe_expr_type(skip_implicit_casts(third))))
                report_here(QVR_120_530);
        }
    }
    if (k == fe_op_assign && !overloaded) {
        fe_expr_list o = operands(e);
        if (!o.empty())
            check_string_literal_uses(o.front());
    }
    if (k == fe_op_call && !reanalysis())
        call_reference(e);
    if (reanalysis())
        return;
    if (compound_assignment(k) || k == fe_op_post_increment || k == fe_op_post_decrement || conditional(k) ||
        non_boolean_binary(k) || bitwise(k))
        ctx.result_kind = fe_tok_mark_non_boolean;
    else if (logical(k) || relational(k))
        ctx.result_kind = fe_tok_mark_boolean;
}

void prefix_taken(fe_expr e)
{
    if (reanalysis())
        return;
    const fe_operator_kind k = fe_expr_operator(e);
    if (k == fe_op_complement || k == fe_op_not) {
        check_operator_precedence(fe_expr_operator_token(e), &ctx.operator_context);
    } else if (k == fe_op_pre_increment || k == fe_op_pre_decrement) {
        side_effect_rules(false);
        ctx.result_kind = fe_tok_mark_non_boolean;
        check_operator_precedence(fe_expr_operator_token(e), &ctx.operator_context);
    }
}

void prefix_done(fe_expr e)
{
    const fe_operator_kind k = fe_expr_operator(e);
    const bool overloaded = fe_expr_is_overloaded_operator(e);
    if (!overloaded) {
        if (k == fe_op_minus)
            unary_minus(e);
        else if (k == fe_op_complement)
            complement(e);
        // '!': its operand's Boolean test belongs here
    }
    if (reanalysis())
        return;
    if (k == fe_op_complement || k == fe_op_plus || k == fe_op_minus)
        ctx.result_kind = fe_tok_mark_non_boolean;
    else if (k == fe_op_not)
        ctx.result_kind = fe_tok_mark_boolean;
}

// A name of a function: a call of an undeclared function, a function
// designator without call or "&".
void function_name(fe_expr e, bool address_operand)
{
    if (reanalysis())
        return;
    // the name is spelt only for a report
    const bool implicit = fe_expr_declares_implicitly(e);
    const bool uncalled = !address_operand && fe_next_token().code != fe_tok_lparen;
    if (!implicit && !uncalled)
        return;
    fe_decl d = fe_expr_referenced_decl(e);
    std::string name = d ? fe_decl_name(d) : std::string();
    source_position at = fe_expr_position(e);
    if (implicit)
        report_rule_names(QVR_80_11, &at, name.empty() ? nullptr : name.c_str());
    if (uncalled)
        report_rule_names(QVR_160_90, &at, name.empty() ? nullptr : name.c_str());
}

void expr_hook(const fe_event &ev)
{
    fe_expr e = ev.expr;
    switch (fe_expr_hook_kind(ev.detail)) {
    case fe_hook_operator: operator_taken(e); break;
    case fe_hook_operator_end: operator_done(e); break;
    case fe_hook_prefix: prefix_taken(e); break;
    case fe_hook_prefix_end: prefix_done(e); break;
    case fe_hook_parse_result:
        if (!reanalysis())
            check_embedded_side_effects(e);
        break;
    case fe_hook_colon: report_here(QVR_120_520); break;
    case fe_hook_function_name: function_name(e, false); break;
    case fe_hook_function_address: function_name(e, true); break;
    case fe_hook_context_reset: reset_expression_context(); break;
    }
}

void paren_begin(const fe_event &)
{
    if (reanalysis())
        return;
    paren_saves.push_back(ctx.operator_context);
    ctx.operator_context = fe_tok_lparen;
    ctx.result_kind = fe_tok_lparen;
}

void paren_end(const fe_event &)
{
    if (reanalysis())
        return;
    int32_t saved = 0;
    if (!paren_saves.empty()) {
        saved = paren_saves.back();
        paren_saves.pop_back();
    }
    check_parenthesized_operator(saved, ctx.result_kind, &ctx.operator_context);
}

// A sizeof of the user's text (not one a system header's macro wrote, as
// assert's, whose operand's side effects are the macro's doing).
bool user_sizeof(fe_expr e) { return fe_expr_operator(e) == fe_op_sizeof && !system_macro_expression(e); }

void sizeof_begin(const fe_event &ev)
{
    if (user_sizeof(ev.expr))
        ++ctx.sizeof_depth;
}

void sizeof_end(const fe_event &ev)
{
    if (user_sizeof(ev.expr)) {
        if (!fe_expr_sizeof_parenthesized(ev.expr)) {
            fe_expr_list o = operands(ev.expr);
            source_position p = o.empty() ? here() : fe_expr_position(o.front());
            report_rule_at(QVR_120_12, &p);
        }
        --ctx.sizeof_depth;
    }
    if (!reanalysis())
        ctx.result_kind = fe_tok_mark_non_boolean;
}

void condition_begin(const fe_event &ev)
{
    switch (fe_condition_kind(ev.detail)) {
    case fe_cond_if: case fe_cond_while: case fe_cond_do: case fe_cond_for:
        ctx.operator_context = 0;
        ++ctx.condition_depth;
        break;
    case fe_cond_switch: ++ctx.switch_expression_depth; break;
    default: break;
    }
}

void condition_end(const fe_event &ev)
{
    switch (fe_condition_kind(ev.detail)) {
    case fe_cond_if: case fe_cond_while: case fe_cond_do: case fe_cond_for: --ctx.condition_depth; break;
    case fe_cond_switch: --ctx.switch_expression_depth; break;
    default: break;
    }
}

void initializer_begin(const fe_event &)
{
    ctx.operator_context = 0;
    ctx.result_kind = 0;
}

// A body starts: the calls in what Clang dropped of it for its errors keep
// their Call references, and with them the library-function rules.
void function_begin(const fe_event &ev)
{
    ++function_depth;
    if (ev.decl && !reanalysis())
        for (const fe_dropped_call &c : fe_body_dropped_parts(ev.decl).calls)
            named_call_reference(c.callee, c.at);
}

void function_end(const fe_event &)
{
    if (function_depth > 0)
        --function_depth;
}

void unit_end(const fe_event &)
{
    paren_saves.clear();
    function_depth = 0;
    reset_expression_context();
    ctx.boolean_operand_depth = 0;
}

} // namespace

void register_expression_sequences(check_registry &r)
{
    r.on(fe_ev_expr_hook, expr_hook);
    r.on(fe_ev_paren_begin, paren_begin);
    r.on(fe_ev_paren_end, paren_end);
    r.on(fe_ev_sizeof_begin, sizeof_begin);
    r.on(fe_ev_sizeof_end, sizeof_end);
    r.on(fe_ev_condition_begin, condition_begin);
    r.on(fe_ev_condition_end, condition_end);
    r.on(fe_ev_initializer_begin, initializer_begin);
    r.on(fe_ev_full_expression, full_expression);
    r.on(fe_ev_function_begin, function_begin);
    r.on(fe_ev_function_end, function_end);
    r.on(fe_ev_unit_end, unit_end);
}
