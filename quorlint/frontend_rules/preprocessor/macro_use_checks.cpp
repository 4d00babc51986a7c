// The checks of macro names met for expansion (see macro_use_checks.h);
// their macrouse records are the macro records' own.
#include "macro_use_checks.h"

#include "check_registry.h"
#include "report.h"
#include "rule_ids.h"

#include <string>

namespace {

const rule_id library_rules[] = {QVR_200_50, QVR_200_60, QVR_200_70, QVR_200_100, QVR_200_110,
                                 QVR_200_111, QVR_200_140, 287};

void expanded(const fe_event &e)
{
    std::string name = fe_pp_name(e.pp);
    if (name.empty() || name == "defined")
        return;
    report_if_listed(name.c_str(), &e.pos, library_rules);
    if (fe_pp_parameter_count(e.pp) > 0) {
        source_position def = fe_pp_definition_position(e.pp);
        if (def.sequence != 0 && !fe_pp_defined_in_system_header(e.pp))
            report_rule_at(QVR_190_70, &e.pos);
    }
    for (const source_position &p : fe_pp_empty_arguments(e.pp))
        report_rule_at(QVR_190_80, &p);
}

} // namespace

void register_macro_use_checks(check_registry &r) { r.on(fe_ev_macro_expanded, expanded); }
