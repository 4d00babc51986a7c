// The checks of declarators and parameter lists, run once per declarator of
// a variable, member, function or typedef (a function's parameters are
// checked with the function's declarator, those of nested parameter lists
// with the parameter they belong to). For one declarator the reports come
// in the declarator parser's order: its pointer levels, then its nested
// declarator, then suffix by suffix the array levels or the parameter list
// (empty list, identifiers, each parameter with its own declarator and its
// missing type, the ellipsis, unnamed parameters); then the declaration's
// missing type.
#include "declarator_checks.h"

#include "check_registry.h"
#include "report.h"
#include "rule_ids.h"

#include <set>
#include <string>
#include <utility>

namespace {

// Positions (sequence, column) at which the front end's missing-type
// diagnostic is taken over by a report of the checks.
std::set<std::pair<uint32_t, uint16_t>> taken_over;
unsigned taken_over_unit = 0;

void take_over(source_position p)
{
    if (taken_over_unit != fe_unit_number()) {
        taken_over.clear();
        taken_over_unit = fe_unit_number();
    }
    if (p.sequence != 0)
        taken_over.insert({p.sequence, p.column});
}

// Object-pointer levels of a type, through typedef names and qualifiers, up
// to three (a reference or a pointer to member ends the count).
int object_pointer_levels(fe_type t)
{
    int n = 0;
    for (; t && n < 3; ++n) {
        fe_type plain = fe_skip_typerefs(t);
        if (fe_kind_of(plain) != tk_pointer || !fe_type_is_object_pointer(plain))
            break;
        t = fe_pointed_to(plain);
    }
    return n;
}

// Plain pointers among the last operators of a nested declarator.
int own_trailing_pointers(const fe_declarator_info &d)
{
    int n = 0;
    for (auto it = d.pointers.rbegin(); it != d.pointers.rend() && n < 3 && it->kind == fe_ptr_plain; ++it)
        ++n;
    return n;
}

void check_declarator(const fe_declarator_info &top, int depth);

void check_parameter_list(const fe_suffix_info &s, const fe_declarator_info &owner, int depth)
{
    // Hook P1
    if (s.list == fe_suffix_info::empty) {
        // C++'s "()" declares no parameters, as "(void)" does
        if (!fe_is_cplusplus())
            report_rule_at(QVR_160_50, &s.close);
        return;
    }
    // Hook P2
    if (s.list == fe_suffix_info::identifiers) {
        for (const auto &[name, pos] : s.identifiers_list)
            report_rule_names(QVR_80_21, &pos, name.c_str());
        return;
    }
    if (s.list != fe_suffix_info::prototype)
        return;
    bool unnamed = false;
    for (const fe_parameter_info &p : s.parameters) {
        if (p.declarator && depth < 64)
            check_declarator(*p.declarator, depth + 1);
        // Hook P3: the front end's own diagnostic for the parameter is not issued
        if (!p.has_type_specifier) {
            for (const source_position &at : p.diagnostic_positions)
                take_over(at);
            if (p.has_declarator)
                report_rule_names(QVR_80_20, &p.after, p.name.empty() ? "object" : p.name.c_str());
        }
        if (p.name.empty())
            unnamed = true;
    }
    // Hook P4
    if (s.ellipsis && !s.parameters.empty())
        report_rule_names(QVR_160_10, &s.after_ellipsis, owner.name.empty() ? nullptr : owner.name.c_str());
    // Hook P5
    if (unnamed)
        report_rule_at(QVR_160_30, &s.close);
}

// One declarator and the declarators nested in it (each level by itself).
void check_declarator(const fe_declarator_info &top, int depth)
{
    const fe_declarator_info *d = &top;
    for (int steps = 0; d && steps < 100000; ++steps) {
        // Hook D1: the pointer-operator type's levels (a nested declarator's
        // own operators alone)
        int levels = d->nested_level ? own_trailing_pointers(*d) : object_pointer_levels(d->pointer_type);
        if (d->has_tokens && levels >= 3) {
            source_position at = d->pointers.empty() ? d->first : d->pointers.back().pos;
            // a type name keeps no end position: the token after its
            // pointer operators
            if (d->type_name) {
                if (!d->pointers.empty() && d->pointers.back().after.sequence != 0)
                    at = d->pointers.back().after;
                else if (d->pointers.empty() && at.sequence == 0 && !d->suffixes.empty())
                    at = d->suffixes.front().open;
            }
            report_rule_at(QVR_170_50, &at);
        }
        d = d->nested.get();
    }
    // suffixes: innermost level first (its suffixes are read first), then
    // outward (the levels in a small array; a deeper nesting in a vector)
    constexpr size_t few = 8;
    const fe_declarator_info *near[few];
    std::vector<const fe_declarator_info *> deep;
    size_t n = 0;
    for (const fe_declarator_info *x = &top; x && n < 100000; x = x->nested.get(), ++n) {
        if (n < few) {
            near[n] = x;
            continue;
        }
        if (n == few)
            deep.assign(near, near + few);
        deep.push_back(x);
    }
    const fe_declarator_info *const *chain = n <= few ? near : deep.data();
    for (size_t i = n; i-- > 0;) {
        const fe_declarator_info &lv = *chain[i];
        // Hook D2: two object-pointer levels and a third type beneath
        bool two = false;
        if (lv.nested_level) {
            two = own_trailing_pointers(lv) >= 2 && lv.pointers.size() >= 3;
        } else {
            two = object_pointer_levels(lv.pointer_type) >= 2;
        }
        for (const fe_suffix_info &s : lv.suffixes) {
            if (!s.function) {
                if (two)
                    report_rule_at(QVR_170_50,
                                   lv.type_name && s.after_close.sequence != 0 ? &s.after_close : &s.close);
            } else {
                check_parameter_list(s, top, depth);
            }
        }
    }
}

bool is_special_member(fe_decl d)
{
    return fe_decl_is_special_member(d);
}

void declarator(const fe_event &e)
{
    fe_decl d = e.decl;
    if (!d || fe_delivering_instantiations() || fe_decl_is_implicit(d))
        return;
    fe_decl_kind k = fe_decl_kind_of(d);
    if (k == fe_dk_parameter || fe_variable_is_parameter(d))
        return;
    if (k != fe_dk_variable && k != fe_dk_field && k != fe_dk_routine && k != fe_dk_typedef)
        return;
    fe_declarator_info info;
    if (!fe_declarator_describe(d, info))
        return;
    check_declarator(info, 0);
    // Hook M: the declaration's missing type, with the declarator's name
    if (is_special_member(d) || fe_decl_specifiers_have_type(d))
        return;
    source_position name = fe_decl_position(d);
    source_position at = info.first.sequence ? info.first : name;
    take_over(name);
    take_over(at);
    take_over(fe_decl_start_position(d));
    bool definition = k == fe_dk_routine && fe_decl_is_definition(d);
    std::string text = definition || fe_decl_name(d).empty() ? std::string("object") : fe_decl_name(d);
    report_rule_names(QVR_80_20, &at, text.c_str());
}

// The type name of a cast, a compound literal or a sizeof: its abstract
// declarator, with the same checks (it has no declaration of its own).
void type_name(const fe_event &e)
{
    if (!e.expr || fe_delivering_instantiations())
        return;
    fe_declarator_info info;
    if (!fe_type_name_describe(e.expr, info) || !info.has_tokens)
        return;
    check_declarator(info, 0);
}

} // namespace

bool missing_type_already_reported(int number, const source_position &pos)
{
    if (number != 77 && number != 260)
        return false;
    if (taken_over_unit != fe_unit_number())
        return false;
    return taken_over.count({pos.sequence, pos.column}) > 0;
}

void register_declarator_checks(check_registry &r)
{
    taken_over.clear();
    r.on(fe_ev_declarator, declarator);
    r.on(fe_ev_type_name, type_name);
}
