#include "pointer_conversions.h"

#include <cstdint>

namespace {

fe_type pointee(fe_type t)
{
    fe_type s = fe_skip_typerefs(t);
    if (!s || fe_kind_of(s) != tk_pointer)
        return nullptr;
    return fe_skip_typerefs(fe_pointed_to(s));
}

bool is_void_pointer(fe_type t)
{
    fe_type p = pointee(t);
    return p && fe_kind_of(p) == tk_void;
}

// The parentheses and the front end's own conversions around a value.
fe_expr strip(fe_expr e)
{
    while (e) {
        fe_operator_kind k = fe_expr_operator(e);
        bool written = false;
        if (k == fe_op_paren || (k == fe_op_cast && (fe_expr_cast(e, &written), !written))) {
            fe_expr_list o = fe_expr_operand_list(e);
            e = o.empty() ? nullptr : o.front();
            continue;
        }
        if (k == fe_op_other) {
            fe_expr inner = fe_expr_skip_implicit(e);
            if (inner != e) {
                e = inner;
                continue;
            }
        }
        break;
    }
    return e;
}

// Two types are the same conversion-wise: typedefs and the qualifiers of the
// converted value looked through; a routine stands for a pointer to it; a
// function's noreturn attribute is no part of its type.
bool same_type(fe_type target, fe_type source)
{
    fe_type t = fe_skip_typerefs(target);
    fe_type s = fe_skip_typerefs(source);
    if (!t || !s)
        return t == s;
    if (fe_kind_of(s) == tk_routine && fe_kind_of(t) == tk_pointer)
        return fe_types_same_but_noreturn(fe_skip_typerefs(fe_pointed_to(t)), s);
    return fe_types_same_but_noreturn(t, s);
}

} // namespace

bool is_zero_constant(fe_expr e)
{
    e = strip(e);
    if (!e)
        return false;
    fe_type t = fe_skip_typerefs(fe_expr_type(e));
    if (!t || fe_kind_of(t) != tk_integer)
        return false;
    int64_t v = 1;
    bool u = false;
    return fe_expr_constant(e, &v, &u) && v == 0;
}

bool is_null_pointer_constant(fe_expr e)
{
    e = strip(e);
    if (!e)
        return false;
    if (fe_expr_is_nullptr_literal(e))
        return true;
    fe_type t = fe_expr_type(e);
    if (is_void_pointer(t)) {
        bool written = false;
        if (fe_expr_operator(e) != fe_op_cast)
            return false;
        fe_expr_cast(e, &written);
        fe_expr_list o = fe_expr_operand_list(e);
        return !o.empty() && is_zero_constant(o.front());
    }
    return is_zero_constant(e);
}

bool is_function_pointer(fe_type t)
{
    fe_type p = pointee(t);
    return p && fe_kind_of(p) == tk_routine;
}

bool is_object_pointer(fe_type t)
{
    fe_type s = fe_skip_typerefs(t);
    return s && fe_kind_of(s) == tk_pointer && !is_function_pointer(s);
}

namespace {

// What the rules ask of one side's type, asked of the front end once.
struct pointer_view {
    fe_type skipped = nullptr;   // typedefs and qualifiers looked through
    fe_type_kind kind = tk_error;
    fe_type target = nullptr;    // the pointed-to type so looked through
    fe_type_kind target_kind = tk_error;

    explicit pointer_view(fe_type t)
    {
        skipped = fe_skip_typerefs(t);
        if (!skipped)
            return;
        kind = fe_kind_of(skipped);
        if (kind == tk_pointer) {
            target = fe_skip_typerefs(fe_pointed_to(skipped));
            if (target)
                target_kind = fe_kind_of(target);
        }
    }
    bool void_pointer() const { return target && target_kind == tk_void; }
    bool function_pointer() const { return target && target_kind == tk_routine; }
    bool object_pointer() const { return skipped && kind == tk_pointer && !function_pointer(); }
    bool is_void() const { return skipped && kind == tk_void; }
    // an object pointer whose pointed-to type is a structure, union or
    // enumeration that is not complete (pointer to void excluded)
    bool incomplete_pointer() const
    {
        return target && target_kind != tk_void && target_kind != tk_routine && fe_type_is_incomplete(target);
    }
};

} // namespace

void pointer_conversion_rules(const pointer_conversion &c, std::vector<rule_id> &rules)
{
    const pointer_view source(c.source), target(c.target);
    const bool differ = !same_type(c.target, c.source);
    // whether the source is a null pointer constant is asked only where it
    // decides (most conversions are between pointers of one kind)
    int null_known = -1;
    const auto source_null = [&]() {
        if (null_known < 0)
            null_known = is_null_pointer_constant(c.source_expr) ? 1 : 0;
        return null_known == 1;
    };
    // a pointer to void made into a pointer to an object
    if (source.void_pointer() && target.object_pointer() && !target.void_pointer() && !source_null())
        rules.push_back(QVR_110_70);
    if (c.is_cast) {
        if ((source.void_pointer() && c.target_category != 0) ||
            (target.void_pointer() && c.source_category != 0 && !is_zero_constant(c.source_expr)))
            rules.push_back(QVR_110_80);
        const auto integer_or_none = [](int cat) { return cat == 0 || cat == 3 || cat == 4; };
        if ((target.object_pointer() && !integer_or_none(c.source_category)) ||
            (source.object_pointer() && !integer_or_none(c.target_category)))
            rules.push_back(QVR_110_90);
    }
    // a routine named as the value is converted to a pointer to it first
    fe_type source_skipped = source.skipped;
    const bool source_routine = source_skipped && source.kind == tk_routine;
    const bool source_function = source_routine || source.function_pointer();
    if ((source_function || target.function_pointer()) && differ) {
        fe_type called = source_routine ? source_skipped : source.target;
        const bool allowed = (target.function_pointer() && source_null()) ||
                             (source_function && target.is_void()) ||
                             (source_function && same_type(c.target, called));
        if (!allowed)
            rules.push_back(QVR_110_10);
    }
    if (differ && ((target.incomplete_pointer() && !source_null() && !source.is_void()) ||
                   (source.incomplete_pointer() && !target.is_void())))
        rules.push_back(QVR_110_60);
}
