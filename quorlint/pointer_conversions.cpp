/*
 * Works out which pointer rules a single conversion breaks and appends their ids to the caller's
 * list; nothing is reported here. The small type tests look through typedefs first, and the value
 * tests first peel off parentheses and conversions the source does not spell out. The rule
 * function combines both with the cast flag and the categories in the conversion record. One
 * conversion can add several ids.
 */
#include "pointer_conversions.h"

#include <cstdint>

namespace {

// Gives null for anything but a pointer, so each caller tests the result before asking for its
// kind. Typedefs are skipped on both sides of the pointer.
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

bool is_void(fe_type t)
{
    fe_type s = fe_skip_typerefs(t);
    return s && fe_kind_of(s) == tk_void;
}

// An object pointer whose pointed-to type is a structure, union or
// enumeration that is not complete (pointer to void excluded).
bool is_incomplete_pointer(fe_type t)
{
    fe_type p = pointee(t);
    return p && fe_kind_of(p) != tk_void && fe_kind_of(p) != tk_routine && fe_type_is_incomplete(p);
}

// The parentheses and the front end's own conversions around a value.
fe_expr strip(fe_expr e)
{
    while (e) {
        fe_operator_kind k = fe_expr_operator(e);
        bool written = false;
        // The comma expression calls fe_expr_cast only to fill written, then tests it. A cast
        // written in the source ends the walk, which is_null_pointer_constant needs in order to
        // see the cast in "(void *)0".
        if (k == fe_op_paren || (k == fe_op_cast && (fe_expr_cast(e, &written), !written))) {
            fe_expr_list o = fe_expr_operand_list(e);
            e = o.empty() ? nullptr : o.front();
            continue;
        }
        if (k == fe_op_other) {
            // Continuing only when the node changed keeps the loop from spinning on the same
            // expression.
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
// converted value looked through; a routine stands for a pointer to it.
bool same_type(fe_type target, fe_type source)
{
    fe_type t = fe_skip_typerefs(target);
    fe_type s = fe_skip_typerefs(source);
    if (!t || !s)
        return t == s;
    // For a routine "void f(int)" converted to "void (*)(int)", the pointed-to type is compared
    // with the routine, so the two count as equal. The reverse, a routine as target, gets no such
    // treatment.
    if (fe_kind_of(s) == tk_routine && fe_kind_of(t) == tk_pointer)
        return fe_types_same(fe_skip_typerefs(fe_pointed_to(t)), s);
    return fe_types_same(t, s);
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
        // A value of type pointer to void is null only as a written cast directly over an integer
        // zero: "(void *)0" passes, a "void *" variable does not.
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

// Pointers to void and to incomplete types count as object pointers too, so callers that want void
// left out must test for it themselves.
bool is_object_pointer(fe_type t)
{
    fe_type s = fe_skip_typerefs(t);
    return s && fe_kind_of(s) == tk_pointer && !is_function_pointer(s);
}

void pointer_conversion_rules(const pointer_conversion &c, std::vector<rule_id> &rules)
{
    const bool differ = !same_type(c.target, c.source);
    const bool source_null = is_null_pointer_constant(c.source_expr);
    // a pointer to void made into a pointer to an object
    if (is_void_pointer(c.source) && is_object_pointer(c.target) && !is_void_pointer(c.target) && !source_null)
        rules.push_back(QVR_110_70);
    if (c.is_cast) {
        if ((is_void_pointer(c.source) && c.target_category != 0) ||
            (is_void_pointer(c.target) && c.source_category != 0 && !is_zero_constant(c.source_expr)))
            rules.push_back(QVR_110_80);
        const auto integer_or_none = [](int cat) { return cat == 0 || cat == 3 || cat == 4; };
        if ((is_object_pointer(c.target) && !integer_or_none(c.source_category)) ||
            (is_object_pointer(c.source) && !integer_or_none(c.target_category)))
            rules.push_back(QVR_110_90);
    }
    // a routine named as the value is converted to a pointer to it first
    fe_type source_skipped = fe_skip_typerefs(c.source);
    const bool source_routine = source_skipped && fe_kind_of(source_skipped) == tk_routine;
    const bool source_function = source_routine || is_function_pointer(c.source);
    // With equal types nothing is checked. Otherwise three conversions pass: a null constant to a
    // function pointer, a function to void, and a function to its own type.
    if ((source_function || is_function_pointer(c.target)) && differ) {
        fe_type called = source_routine ? source_skipped : pointee(c.source);
        const bool allowed = (is_function_pointer(c.target) && source_null) ||
                             (source_function && is_void(c.target)) ||
                             (source_function && same_type(c.target, called));
        if (!allowed)
            rules.push_back(QVR_110_10);
    }
    // The exemptions differ by side: a null constant or void source excuses an incomplete target,
    // while only a void target excuses an incomplete source.
    if (differ && ((is_incomplete_pointer(c.target) && !source_null && !is_void(c.source)) ||
                   (is_incomplete_pointer(c.source) && !is_void(c.target))))
        rules.push_back(QVR_110_60);
}
