// The one list of the rule groups: each group's register function adds its
// handlers to the registry. A new group is one file pair in this folder and
// one line here.
#include "check_groups.h"

#include "analysis.h"
#include "check_registry.h"
#include "declaration_records.h"
#include "definition_checks.h"
#include "expr_context.h"
#include "expr_sequences.h"
#include "initializer_expressions.h"
#include "macro_records.h"
#include "name_checks.h"
#include "pragma_state.h"

void install_rule_checks()
{
    check_registry &r = rule_check_registry();
    r.clear();
    register_pragma_state(r);
    register_expression_context(r);
    register_definition_checks(r);
    register_declaration_records(r);
    register_macro_records(r);
    // the expression parser's hook points: operator sequences, unary, sizeof, logical, ?:, calls
    register_expression_sequences(r);
    register_initializer_expressions(r);
    fe_set_event_sink(&r);
    end_of_unit_walk = walk_scope_checks;
}
