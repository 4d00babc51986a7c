// The checks of enumerator lists and members (see member_checks.h).
#include "member_checks.h"

#include "check_registry.h"
#include "name_checks.h"
#include "report.h"
#include "rule_ids.h"

namespace {

// Per enumerator list: whether the enumerator before had a value (true
// before the first) and how many had one so far.
bool previous_had_value = true;
int values_so_far = 0;

void enumerator(const fe_event &e)
{
    if (e.detail & 1) {
        previous_had_value = true;
        values_so_far = 0;
    }
    source_position pos = e.pos;   // the value's first token, or the token after the name
    if (fe_enumerator_has_value(e.decl)) {
        if (!previous_had_value)
            report_rule_at(QVR_90_30, &pos);
        previous_had_value = true;
        ++values_so_far;
    } else {
        if (values_so_far >= 2)
            report_rule_at(QVR_90_30, &pos);
        previous_had_value = false;
    }
}

// The rule a bit-field's type draws, or QVR_NONE.
rule_id bit_field_rule(fe_decl member)
{
    fe_type declared = fe_decl_type(member);
    fe_type t = fe_skip_typerefs(declared);
    if (!t || fe_kind_of(t) != tk_integer)
        return QVR_NONE;
    bool boolean = fe_is_boolean_type(declared) != 0;
    if (boolean && fe_language_is_cplusplus())
        return QVR_60_44;
    if (boolean && fe_c_standard_version() > 199900)
        return QVR_60_43;
    if (boolean)
        return QVR_60_44;
    if (fe_is_enum_type(t))
        return QVR_60_41;
    int kind = fe_integer_kind(t);
    // plain char, short, int, long, long long and the wider signed kinds
    bool signed_kind = kind == 0 || kind == 3 || kind == 5 || kind == 7 || kind == 9 || kind == 11;
    if (signed_kind && !fe_field_written_signed(member))
        return QVR_60_42;
    if (kind != 5 && kind != 6)
        return QVR_60_40;
    return QVR_NONE;
}

void member(const fe_event &e)
{
    if (!fe_field_is_bit_field(e.decl))
        return;
    // a named signed bit-field of one bit: the front end's "signed bit
    // field of length 1", which Clang does not issue, reported with the
    // member's name at its name
    if (fe_field_bit_width(e.decl) == 1 && !fe_field_is_unnamed_bit_field(e.decl)) {
        fe_type t = fe_decl_type(e.decl);
        if (t && fe_kind_of(fe_skip_typerefs(t)) == tk_integer && fe_type_is_signed_integer(t)) {
            std::string name = fe_decl_name(e.decl);
            if (!name.empty())
                report_rule_names(QVR_60_50, &e.pos, name.c_str());
        }
    }
    rule_id rule = bit_field_rule(e.decl);
    if (rule == QVR_NONE)
        return;
    source_position start = fe_decl_start_position(e.decl);
    report_rule_at(rule, &start);
}

} // namespace

void check_flexible_array_member(fe_decl member, const source_position &name_pos)
{
    if (fe_field_is_flexible_array(member))
        report_rule_at(QVR_180_70, &name_pos);
}

void register_member_checks(check_registry &r)
{
    previous_had_value = true;
    values_so_far = 0;
    r.on(fe_ev_enumerator, enumerator);
    r.on(fe_ev_member, member);
}
