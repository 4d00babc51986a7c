// The operand, conversion and Boolean-test checks at the expression parser's
// hook points. Each runs at the moment the analysis of its construct reaches
// it: the operand rules when an operator has both operands, the conversion
// rules over each conversion of a full expression (the casts written, the
// conversions Clang inserted, and the conversions of assigned values,
// initializers, arguments and returned values to their targets), the
// Boolean tests at the conditions and the operands of '!', '&&' and '||'.
#include "operand_checks.h"

#include "analysis.h"
#include "check_registry.h"
#include "conversion_checks.h"
#include "fe_boolean_macros.h"
#include "name_checks.h"
#include "precedence_checks.h"
#include "registries.h"
#include "report.h"
#include "rule_ids.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

source_position here() { return fe_current_position(); }

bool reanalysis() { return fe_delivering_instantiations(); }

// The operand without the conversions Clang inserted and its parentheses.
fe_expr strip(fe_expr e) { return fe_expr_strip_implicit(e); }

// What the checks ask of a type: its canonical type's kind, whether that is
// an enumeration, and whether the type is a signed integer type. A type's
// canonical type and kinds are fixed once the type is made, so the answers
// are kept per type handle for the unit's run (emptied when another unit
// starts).
struct type_facts {
    fe_type key = nullptr;
    fe_type_kind kind = tk_error;
    bool enumeration = false;
    bool signed_integer = false;
};

[[gnu::noinline]] type_facts facts_uncached(fe_type t)
{
    type_facts f;
    f.key = t;
    fe_type c = fe_canonical_type(t);
    f.kind = fe_kind_of(c);
    f.enumeration = fe_is_enum_type(c);
    f.signed_integer = f.kind == tk_integer && fe_type_is_signed_integer(t);
    return f;
}

constexpr size_t type_facts_slots = 512;

struct type_facts_table {
    type_facts slot[type_facts_slots];
    unsigned unit = 0;   // units count from 1: 0 is a table never filled
};

thread_local type_facts_table facts_table;

[[gnu::noinline]] void facts_reset(unsigned unit)
{
    for (type_facts &f : facts_table.slot)
        f = type_facts{};
    facts_table.unit = unit;
}

// the facts of a type that is not null: a few instructions at each caller
// when kept
inline type_facts facts_of(fe_type t)
{
    const unsigned unit = fe_unit_number();
    if (unit == 0)
        return facts_uncached(t);
    if (facts_table.unit != unit)
        facts_reset(unit);
    const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(t));
    static_assert(type_facts_slots == size_t(1) << 9, "the hash keeps 9 bits");
    type_facts &slot = facts_table.slot[(bits * 0x9E3779B97F4A7C15ull) >> 55];
    if (slot.key != t) [[unlikely]]
        slot = facts_uncached(t);
    return slot;
}

fe_type_kind kind_of(fe_type t) { return t ? facts_of(t).kind : tk_error; }

bool pointer(fe_type t) { return kind_of(t) == tk_pointer; }

bool integer(fe_type t) { return kind_of(t) == tk_integer; }

bool enumeration(fe_type t) { return t && facts_of(t).enumeration; }

bool signed_integer(fe_type t) { return t && facts_of(t).signed_integer; }

// An integer type other than an enumeration.
bool integral_source(fe_type t) { return integer(t) && !enumeration(t); }

bool error_kind(fe_type_kind k) { return k == tk_error || k == tk_unknown || k == tk_template_param; }

bool error_type(fe_type t) { return !t || error_kind(kind_of(t)); }

bool erroneous(fe_expr e) { return !e || fe_expr_holds_error(e) || error_type(fe_expr_type(e)); }

// A constant operand: a literal or a folded constant expression.
bool constant(fe_expr e) { return e && fe_expr_constant_value_bits(e) >= 0; }

// An enumerator's name: of its enumeration's type, though C gives it int.
bool enumerator_constant(fe_expr e)
{
    fe_decl d = e ? fe_expr_referenced_decl(e) : nullptr;
    return d && fe_decl_kind_of(d) == fe_dk_enumerator;
}

bool from_character_constant(fe_expr e)
{
    fe_literal_kind k = fe_expr_literal_token_kind(e);
    return k == fe_lit_character || k == fe_lit_wide_character;
}

// The same constant reported twice at one place (the common-type and the
// conversion hooks meet the same constant) is reported once.
std::set<std::pair<uint32_t, uint16_t>> unsuffixed_reported;

void report_unsuffixed(const source_position &p, fe_expr constant)
{
    // (the place is looked up first: the macro test walks the expansions)
    const std::pair<uint32_t, uint16_t> at{p.sequence, p.column};
    const auto place = unsuffixed_reported.lower_bound(at);
    if ((place != unsuffixed_reported.end() && *place == at) || system_macro_expression(strip(constant)))
        return;
    unsuffixed_reported.insert(place, at);
    report_rule_at(QVR_100_60, &p);
}

std::set<std::pair<uint32_t, uint16_t>> literal_reported;

void report_string_literal(const source_position &p)
{
    if (literal_reported.insert({p.sequence, p.column}).second)
        report_rule_at(QVR_70_40, &p);
}

fe_expr_list operands(fe_expr e) { return fe_expr_operand_list(e); }

// --- the operand rules of the binary operators ---------------------------

// Mixed signedness of two operands brought to their common type.
void common_type_signedness(fe_expr left, fe_expr right)
{
    if (!left || !right)
        return;
    fe_expr l = strip(left), r = strip(right);
    fe_type lt = fe_expr_type(l), rt = fe_expr_type(r);
    if (!lt || !rt)
        return;
    // each side's facts asked once
    const type_facts lf = facts_of(lt), rf = facts_of(rt);
    if (lf.kind != tk_integer || rf.kind != tk_integer)
        return;
    const bool ls = lf.signed_integer, rs = rf.signed_integer;
    // operands in error report nothing: asked only where a report may follow
    if (ls == rs || erroneous(left) || erroneous(right))
        return;
    if (rs && constant(r)) {
        if (!rf.enumeration && !enumerator_constant(r) && !from_character_constant(r))
            report_unsuffixed(fe_expr_position(r), r);
        return;
    }
    if (ls && constant(l)) {
        if (!lf.enumeration && !enumerator_constant(l) && !from_character_constant(l))
            report_unsuffixed(fe_expr_position(l), l);
        return;
    }
    source_position p = fe_expr_position(r);
    report_rule_at(QVR_100_11, &p);
}

bool usual_conversions(fe_operator_kind k)
{
    switch (k) {
    case fe_op_multiply: case fe_op_divide: case fe_op_remainder: case fe_op_add: case fe_op_subtract:
    case fe_op_less: case fe_op_greater: case fe_op_less_equal: case fe_op_greater_equal: case fe_op_equal:
    case fe_op_not_equal: case fe_op_bit_and: case fe_op_bit_xor: case fe_op_bit_or:
    case fe_op_multiply_assign: case fe_op_divide_assign: case fe_op_remainder_assign: case fe_op_add_assign:
    case fe_op_subtract_assign: case fe_op_and_assign: case fe_op_xor_assign: case fe_op_or_assign:
        return true;
    case fe_op_shift_left: case fe_op_shift_right: case fe_op_shift_left_assign: case fe_op_shift_right_assign:
        return !fe_is_cplusplus();
    default:
        return false;
    }
}

// A signed or enumeration operand of a shift or bitwise operator.
void signed_bitwise_operand(fe_expr operand, fe_type t)
{
    if (signed_integer(t) || enumeration(t)) {
        source_position p = fe_expr_position(operand);
        report_rule_at(QVR_120_70, &p);
    }
}

bool floating_real_or_imaginary(fe_type t)
{
    fe_type_kind k = kind_of(t);
    return k == tk_float || k == tk_imaginary;
}

void binary_done(fe_expr e)
{
    const fe_operator_kind k = fe_expr_operator(e);
    fe_expr_list o = operands(e);
    const bool overloaded = fe_expr_is_overloaded_operator(e);
    if (overloaded) {
        // the operands as they stand after the operator function's analysis
        if ((k == fe_op_bit_and || k == fe_op_bit_xor || k == fe_op_bit_or) && o.size() >= 2) {
            fe_expr l = o[o.size() - 2], r = o.back();
            if (!erroneous(l) && !erroneous(r)) {
                signed_bitwise_operand(l, fe_expr_type(l));
                signed_bitwise_operand(r, fe_expr_type(r));
            }
        }
        return;
    }
    if (o.size() != 2)
        return;
    fe_expr left = o[0], right = o[1];
    if (erroneous(left) || erroneous(right))
        return;
    // the operator's position is looked up for a report only
    auto report_at_operator = [e](rule_id r) {
        const source_position at = fe_expr_operator_position(e);
        report_rule_at(r, &at);
    };
    switch (k) {
    case fe_op_equal: case fe_op_not_equal:
        if (!fe_type_is_vector(fe_expr_type(left)) && floating_real_or_imaginary(fe_expr_type(left)))
            report_at_operator(QVR_130_30);
        break;
    case fe_op_add: case fe_op_subtract:
        if (pointer(fe_expr_type(left)))
            report_at_operator(QVR_170_40);
        break;
    case fe_op_shift_left: case fe_op_shift_right:
        // the left operand's own type, before its promotion
        signed_bitwise_operand(left, fe_expr_type(strip(left)));
        break;
    case fe_op_bit_and: case fe_op_bit_xor: case fe_op_bit_or:
        // the operands as converted to their common type
        signed_bitwise_operand(left, fe_expr_type(left));
        signed_bitwise_operand(right, fe_expr_type(right));
        break;
    case fe_op_add_assign: case fe_op_subtract_assign: {
        fe_type lt = fe_expr_type(left), rt = fe_expr_type(strip(right));
        bool arithmetic = false;
        if (pointer(lt) && integral_source(rt)) {
            fe_type target = plain_pointer_target(lt);
            arithmetic = target && (fe_type_size(target) > 0 || kind_of(target) == tk_void ||
                                    kind_of(target) == tk_routine);
        }
        if (arithmetic)
            report_at_operator(QVR_170_40);
        break;
    }
    default:
        break;
    }
    if (usual_conversions(k))
        common_type_signedness(left, right);
}

void increment(fe_expr e)
{
    if (fe_expr_is_overloaded_operator(e))
        return;
    fe_expr_list o = operands(e);
    if (o.empty() || erroneous(o.front()))
        return;
    if (pointer(fe_expr_type(o.front()))) {
        source_position at = fe_expr_operator_position(e);
        report_rule_at(QVR_170_40, &at);
    }
}

// --- the Boolean tests -------------------------------------------------------

bool scalar(fe_type t)
{
    switch (kind_of(t)) {
    case tk_integer: case tk_float: case tk_imaginary: case tk_complex: case tk_pointer: case tk_ptr_to_member:
        return true;
    default:
        return false;
    }
}

bool truth_valued(fe_expr e)
{
    switch (fe_expr_operator(e)) {
    case fe_op_less: case fe_op_greater: case fe_op_less_equal: case fe_op_greater_equal: case fe_op_equal:
    case fe_op_not_equal: case fe_op_not: case fe_op_logical_and: case fe_op_logical_or:
        return true;
    default:
        return false;
    }
}

// The constant true or false of <stdbool.h> (the int constants 1 and 0 to
// C), conversions and parentheses around it skipped.
bool boolean_macro_constant(fe_expr e)
{
    return fe_boolean_macros_possible() && fe_expr_is_boolean_macro_constant(strip(e));
}

// An operand tested as a truth value: a condition (boolean_operand false) or
// an operand of '!', '&&' or '||'. A Boolean operand is tested as it
// stands: a value of a Boolean type (bool, _Bool or a type of the Boolean
// type-name set), a comparison or logical operation, true and false.
void boolean_test(fe_expr e, bool boolean_operand)
{
    if (!e || erroneous(e))
        return;
    fe_type et = fe_expr_type(e);
    if (!scalar(et))
        return;
    if (boolean_macro_constant(e))
        return;
    const source_position at = fe_expr_position(e);
    const bool mode = *front_end_bool_option() != 0;
    bool converted = false;
    // in Boolean-condition mode a C operand that is not Boolean is converted
    // to the Boolean type first (C++ has that conversion in the tree)
    if (mode && !fe_is_cplusplus() && !fe_is_boolean_type(et) && !fe_is_boolean_type(fe_expr_type(strip(e)))) {
        converted = true;
        fe_type b = fe_boolean_type();
        if (constant(e))
            check_conversion(b, et, 1, &at, nullptr, e);
        else if (!pointer(et))
            check_conversion(b, et, 1, &at, e, nullptr);
    }
    if (constant(e)) {
        fe_type ct = converted ? fe_boolean_type() : et;
        if (boolean_operand) {
            if (!fe_is_boolean_type(ct))
                report_rule_at(QVR_120_60, &at);
        } else if (!(mode && fe_is_boolean_type(ct))) {
            report_rule_at(QVR_130_20, &at);
        }
        return;
    }
    fe_expr inner = strip(e);
    // the type before the conversions: C++ converts every condition to bool
    if (truth_valued(inner) || is_user_boolean_type(et) || fe_is_boolean_type(fe_expr_type(inner)))
        return;
    int c = converted ? 0 : char_type_class(et);
    if (c == 1)
        report_rule_at(QVR_60_10, &at);
    else if (c == 2 || c == 3)
        report_rule_at(QVR_60_20, &at);
    if (boolean_operand) {
        report_rule_at(QVR_120_60, &at);
        return;
    }
    if (char_type_class(fe_expr_type(inner)) == 1)
        report_rule_at(QVR_60_12, &at);
    report_rule_at(QVR_130_20, &at);
}

// --- the conversions -----------------------------------------------------------

bool value_changing(fe_cast_kind k)
{
    switch (k) {
    case fe_cast_integral: case fe_cast_integral_to_boolean: case fe_cast_integral_to_floating:
    case fe_cast_integral_to_pointer: case fe_cast_floating: case fe_cast_floating_to_integral:
    case fe_cast_floating_to_boolean: case fe_cast_complex:
        return true;
    default:
        return false;
    }
}

// The operand of a cast after its value conversions: the steps Clang made
// part of a written cast stepped over.
fe_expr cast_operand(fe_expr cast)
{
    fe_expr x = fe_cast_operand(cast);
    // each step goes one node down
    while (x && fe_expr_part_of_explicit_cast(x))
        x = fe_cast_operand(x);
    return x;
}

// A conversion of an operand to a type, implicit or written, at a position.
void convert(fe_type target, fe_expr operand, int implicit, const source_position &at)
{
    // the operand's type is no error type when the operand is not erroneous
    if (!target || !operand || erroneous(operand))
        return;
    fe_type source = fe_expr_type(operand);
    const fe_type_kind target_kind = kind_of(target), source_kind = kind_of(source);
    if (error_kind(target_kind))
        return;
    if (source_kind == tk_pointer) {
        if (!implicit)
            check_conversion(target, source, 0, &at, nullptr, nullptr);
        return;
    }
    if (implicit && target_kind == tk_integer && source_kind == tk_integer) {
        // most of these are promotions: nothing can be reported unless the
        // constant rule may apply, the target is narrower or the operand
        // complex; the constant is looked for only then
        const long long ts = fe_type_size(target), ss = fe_type_size(source);
        const bool may_be_unsuffixed = !signed_integer(target) && signed_integer(source) &&
                                       !fe_is_boolean_type(target) && !enumeration(target);
        const bool may_change = ts != 0 && ss != 0 && ts != ss && (ts < ss || is_complex_expression(operand));
        if (!may_be_unsuffixed && !may_change)
            return;
    }
    if (constant(operand)) {
        fe_expr c = operand;
        fe_type ct = fe_expr_type(strip(c));
        // the literal's token is looked at last: it is the dear test
        if (implicit && integer(target) && integral_source(ct) && !fe_is_boolean_type(target) &&
            !signed_integer(target) && signed_integer(ct) && !enumeration(target) &&
            !enumerator_constant(strip(c)) && !from_character_constant(c))
            report_unsuffixed(at, c);
        check_conversion(fe_canonical_type(target), fe_canonical_type(source), implicit, &at, nullptr, c);
        return;
    }
    check_conversion(target, source, implicit, &at, operand, nullptr);
}

// A value converted to a target as for assignment or initialization: the
// accepted implicit conversion's signedness rule and the string-literal rule.
void converted_to(fe_type target, fe_expr value)
{
    if (!target || !value || erroneous(value))
        return;
    // each side's facts asked once
    const type_facts tf = facts_of(target);
    if (error_kind(tf.kind))
        return;
    if (tf.kind == tk_pointer && !fe_pointer_target_is_const(target) && is_string_literal_expr(value))
        report_string_literal(fe_expr_position(value));
    fe_expr o = strip(value);
    fe_type st = fe_expr_type(o);
    if (!st)
        return;
    const type_facts sf = facts_of(st);
    // an integer source other than an enumeration
    if (sf.kind != tk_integer || sf.enumeration)
        return;
    const fe_type_kind tk = tf.kind;
    if (tk == tk_pointer || fe_is_boolean_type(target) || sf.signed_integer == tf.signed_integer)
        return;
    if (tk != tk_integer && tk != tk_float && tk != tk_imaginary && tk != tk_complex)
        return;
    source_position at = fe_expr_position(value);
    if (sf.signed_integer && constant(o)) {
        if (tk == tk_integer) {
            if (!sf.enumeration && !enumerator_constant(o) && !from_character_constant(o))
                report_unsuffixed(fe_expr_position(o), o);
        } else {
            report_rule_at(QVR_100_11, &at);
        }
        return;
    }
    report_rule_at(QVR_100_11, &at);
}

// Every conversion of a full expression.
void conversions(fe_expr root)
{
    // a statement or a lambda inside the expression is walked as its own;
    // the node vector is kept from one full expression to the next
    static std::vector<fe_expr> kept;
    static std::vector<uint32_t> kept_counts;
    static std::vector<fe_operator_kind> kept_kinds;
    std::vector<fe_expr> nodes;
    std::vector<fe_operator_kind> kinds;
    nodes.swap(kept);
    kinds.swap(kept_kinds);
    fe_expr_preorder_counted(root, &nodes, &kept_counts);
    kinds.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        kinds[i] = fe_expr_operator(nodes[i]);
    // the function's end walks the same tree over this preorder; once kept
    // it is read where it is kept (the walk below keeps nothing)
    expression_preorder tree;
    if (!keep_expression_preorder(root, nodes, kept_counts, kinds) || !kept_expression_preorder(root, &tree)) {
        tree.nodes = nodes.data();
        tree.kinds = kinds.data();
        tree.size = nodes.size();
    }
    for (size_t node = 0; node < tree.size; ++node) {
        fe_expr e = tree.nodes[node];
        const fe_operator_kind k = tree.kinds[node];
        if (k == fe_op_cast) {
            bool written = false;
            fe_cast_kind ck = fe_expr_cast(e, &written);
            if (written) {
                fe_expr x = cast_operand(e);
                source_position at = fe_expr_position(e);
                if (x && ck != fe_cast_to_void) {
                    fe_type t = fe_expr_type(e);
                    if (pointer(t) && !fe_pointer_target_is_const(t) && is_string_literal_expr(x))
                        report_string_literal(at);
                    convert(t, x, 0, at);
                }
            } else if (value_changing(ck) && !fe_expr_part_of_explicit_cast(e)) {
                if (fe_expr x = fe_cast_operand(e))
                    convert(fe_expr_type(e), x, 1, fe_expr_position(x));
            }
        } else if (k == fe_op_assign && !fe_expr_is_overloaded_operator(e)) {
            fe_expr_list ops = operands(e);
            if (ops.size() == 2)
                converted_to(fe_expr_type(ops[0]), ops[1]);
        } else if (k == fe_op_call) {
            fe_small_list<const fe_type_t *> params = fe_call_parameter_type_list(e);
            if (params.empty())
                continue;
            fe_expr_list ops = operands(e);
            for (size_t i = 0; i < params.size() && i + 1 < ops.size(); ++i)
                converted_to(params[i], ops[i + 1]);
        }
    }
    kinds.swap(kept_kinds);
    nodes.swap(kept);
}

// --- the events ------------------------------------------------------------------

// The conditions of ?: being parsed: their full expression is part of the
// enclosing one, whose walk takes them.
std::vector<fe_expr> conditional_conditions;
// The routines whose bodies are open (null for a lambda's).
std::vector<fe_decl> routines;

void expr_hook(const fe_event &ev)
{
    fe_expr e = ev.expr;
    if (!e)
        return;
    // the operator is asked only at the hooks that look at it
    const fe_expr_hook_kind hook = fe_expr_hook_kind(ev.detail);
    if (hook != fe_hook_operator && hook != fe_hook_operator_end && hook != fe_hook_prefix_end)
        return;
    const fe_operator_kind k = fe_expr_operator(e);
    switch (hook) {
    case fe_hook_operator:
        if (k == fe_op_comma) {
            source_position p = here();
            if (!system_macro_expression(e))
                report_rule_at(QVR_120_100, &p);
        } else if ((k == fe_op_post_increment || k == fe_op_post_decrement) && !reanalysis()) {
            increment(e);
        }
        break;
    case fe_hook_operator_end: {
        if (reanalysis())
            break;
        if (k == fe_op_logical_and || k == fe_op_logical_or) {
            if (!fe_expr_is_overloaded_operator(e))
                for (fe_expr o : operands(e))
                    boolean_test(o, true);
        } else if (k == fe_op_conditional) {
            fe_expr_list o = operands(e);
            if (o.size() == 3)
                common_type_signedness(o[1], o[2]);
        } else if (k == fe_op_binary_conditional) {
            fe_expr_list o = operands(e);
            if (o.size() == 2)
                common_type_signedness(o[0], o[1]);
        } else if (k != fe_op_post_increment && k != fe_op_post_decrement) {
            binary_done(e);
        }
        break;
    }
    case fe_hook_prefix_end:
        if (reanalysis())
            break;
        if (k == fe_op_pre_increment || k == fe_op_pre_decrement) {
            increment(e);
        } else if (k == fe_op_not && !fe_expr_is_overloaded_operator(e)) {
            fe_expr_list o = operands(e);
            if (!o.empty())
                boolean_test(o.front(), true);
        }
        break;
    default:
        break;
    }
}

void condition_begin(const fe_event &ev)
{
    if (fe_condition_kind(ev.detail) == fe_cond_conditional_operator)
        conditional_conditions.push_back(ev.expr);
}

void condition_end(const fe_event &ev)
{
    fe_condition_kind k = fe_condition_kind(ev.detail);
    if (k == fe_cond_conditional_operator && !conditional_conditions.empty())
        conditional_conditions.pop_back();
    if (k == fe_cond_switch || reanalysis())
        return;
    boolean_test(ev.expr, false);
}

// The additions and subtractions Clang could not build (a pointer added to
// a pointer, an operand in error): the left operand decides as for a built
// one, before the front end's error on the operation.
void recovered_additions(fe_expr full)
{
    if (!fe_expr_has_errors(full))
        return;
    for (const fe_recovered_operation &r : fe_recovered_operations(full)) {
        if (r.kind != fe_recovered_additive)
            continue;
        fe_type t = fe_expr_type(r.part);
        if (pointer(t) || kind_of(t) == tk_array)
            report_rule_at(QVR_170_40, &r.at);
    }
}

void full_expression(const fe_event &ev)
{
    if (!ev.expr || reanalysis())
        return;
    if (!conditional_conditions.empty() && conditional_conditions.back() == ev.expr)
        return;
    recovered_additions(ev.expr);
    conversions(ev.expr);
}

void initializer_end(const fe_event &ev)
{
    if (!ev.decl || !ev.expr || reanalysis())
        return;
    fe_decl_kind k = fe_decl_kind_of(ev.decl);
    if (k != fe_dk_variable && k != fe_dk_field && k != fe_dk_parameter)
        return;
    fe_type t = fe_decl_type(ev.decl);
    if (fe_expr_operator(ev.expr) == fe_op_initializer_list)
        return;
    source_position at = fe_decl_position(ev.decl);
    check_string_literal_init(ev.expr, t, &at);
    converted_to(t, ev.expr);
}

void scope_enter(const fe_event &ev)
{
    if (fe_scope_kind(ev.detail) == fe_scope_function)
        routines.push_back(ev.decl);
}

void scope_leave(const fe_event &ev)
{
    if (fe_scope_kind(ev.detail) == fe_scope_function && !routines.empty())
        routines.pop_back();
}

void statement_end(const fe_event &ev)
{
    if (fe_stmt_kind(ev.detail) != fe_sk_return || !ev.stmt || reanalysis() || routines.empty() ||
        !routines.back())
        return;
    fe_type ret = fe_routine_return_type(routines.back());
    if (!ret || kind_of(ret) == tk_void)
        return;
    for (fe_stmt c : fe_stmt_child_list(ev.stmt))
        if (fe_expr v = fe_stmt_as_expr(c))
            converted_to(ret, v);
}

// A statement or an initializer starts: the reports of the one before are
// no longer the same construct's.
void construct_begin(const fe_event &ev)
{
    unsuffixed_reported.clear();
    literal_reported.clear();
    // the comma operator whatever its operands: also in source Clang
    // dropped for an error in it
    if (ev.kind == fe_ev_statement_begin && ev.stmt && !reanalysis()) {
        fe_stmt_kind k = fe_stmt_kind_of(ev.stmt);
        if (k == fe_sk_compound || k == fe_sk_for)
            for (const source_position &p : fe_dropped_commas(ev.stmt))
                report_rule_at(QVR_120_100, &p);
    }
}

// A C body starts: the comma operators in what Clang dropped of it for its
// errors, whatever their operands.
void function_begin(const fe_event &ev)
{
    if (ev.decl && !reanalysis())
        for (const source_position &p : fe_body_dropped_parts(ev.decl).commas)
            report_rule_at(QVR_120_100, &p);
}

void unit_end(const fe_event &)
{
    forget_expression_preorders();
    conditional_conditions.clear();
    routines.clear();
    unsuffixed_reported.clear();
    literal_reported.clear();
}

bool (*earlier_diagnostic_test)(int number, const source_position &pos) = nullptr;

// The casts the front end rejects that the checker reports in place of its
// error: a floating operand to a pointer to void, to a pointer to a
// function, to a pointer to an incomplete type.
bool rejected_cast_taken_over(int number, const source_position &pos)
{
    rule_id r = number == fe_msg_floating_to_void_pointer ? QVR_110_80
                : number == fe_msg_to_function_pointer     ? QVR_110_10
                : number == fe_msg_to_incomplete_pointer   ? QVR_110_60
                                                           : QVR_NONE;
    if (r != QVR_NONE) {
        report_rule_at(r, &pos);
        return true;
    }
    return earlier_diagnostic_test && earlier_diagnostic_test(number, pos);
}

} // namespace

void chain_operand_diagnostics()
{
    if (diagnostic_already_reported == rejected_cast_taken_over)
        return;
    earlier_diagnostic_test = diagnostic_already_reported;
    diagnostic_already_reported = rejected_cast_taken_over;
}

void register_operand_checks(check_registry &r)
{
    unit_end(fe_event{});
    r.on(fe_ev_expr_hook, expr_hook);
    r.on(fe_ev_condition_begin, condition_begin);
    r.on(fe_ev_condition_end, condition_end);
    r.on(fe_ev_full_expression, full_expression);
    r.on(fe_ev_initializer_end, initializer_end);
    r.on(fe_ev_scope_enter, scope_enter);
    r.on(fe_ev_scope_leave, scope_leave);
    r.on(fe_ev_statement_end, statement_end);
    r.on(fe_ev_statement_begin, construct_begin);
    r.on(fe_ev_function_begin, function_begin);
    r.on(fe_ev_initializer_begin, construct_begin);
    r.on(fe_ev_unit_end, unit_end);
}
