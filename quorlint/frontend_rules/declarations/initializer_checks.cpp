// The checks of initializers, at the first token of an object's
// initializer: a union initialized from an expression reports at the '=';
// then each array the initializer sets (outer arrays before their elements)
// reports when its values stop short of its fixed element count (at its
// list's '{') and when its braces were left out (at its first value).
#include "initializer_checks.h"

#include "check_registry.h"
#include "report.h"
#include "rule_ids.h"

#include <vector>

namespace {

void initializer_begin(const fe_event &e)
{
    fe_decl d = e.decl;
    if (!d || fe_decl_kind_of(d) != fe_dk_variable || fe_delivering_instantiations())
        return;
    if (!fe_initializer_is_braced(d)) {
        if (fe_decl_type_is_union(d)) {
            source_position at = fe_initializer_equal_position(d);
            report_rule_at(QVR_90_20, &at);
        }
        return;
    }
    std::vector<fe_array_init_info> arrays;
    fe_initializer_arrays(d, e.expr, arrays);
    for (const fe_array_init_info &a : arrays) {
        if (a.elements >= 0 && !a.error && a.reached < a.elements)
            report_rule_at(QVR_90_21, &a.at);
        if (a.braces_elided)
            report_rule_at(QVR_90_20, &a.at);
    }
}

} // namespace

void register_initializer_checks(check_registry &r) { r.on(fe_ev_initializer_begin, initializer_begin); }
