// The one list of the rule groups: each group's register function adds its
// handlers to the registry. A new group is one file pair in this folder and
// one line here.
#include "check_groups.h"

#include "check_registry.h"
#include "definition_checks.h"
#include "expr_context.h"
#include "pragma_state.h"

void install_rule_checks()
{
    check_registry &r = rule_check_registry();
    r.clear();
    register_pragma_state(r);
    register_expression_context(r);
    register_definition_checks(r);
    fe_set_event_sink(&r);
}
