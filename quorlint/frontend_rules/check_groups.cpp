// The one list of the rule groups: each group's register function adds its
// handlers to the registry. A new group is one file pair in this folder and
// one line here.
#include "check_groups.h"

#include "analysis.h"
#include "check_registry.h"
#include "declaration_records.h"
#include "definition_checks.h"
#include "entity_checks.h"
#include "expr_context.h"
#include "expr_sequences.h"
#include "initializer_expressions.h"
#include "macro_records.h"
#include "member_checks.h"
#include "name_checks.h"
#include "pragma_state.h"
// the preprocessing and lexical checks
#include "directive_checks.h"
#include "include_checks.h"
#include "lexical_checks.h"
#include "macro_definition_checks.h"
#include "macro_use_checks.h"
#include "specifier_checks.h"
// declarators, declarations and initializers
#include "declaration_checks.h"
#include "declarator_checks.h"
#include "initializer_checks.h"
// statements and control flow
#include "statement_checks.h"

void install_rule_checks()
{
    check_registry &r = rule_check_registry();
    r.clear();
    register_pragma_state(r);
    register_expression_context(r);
    register_definition_checks(r);
    register_declaration_records(r);
    register_macro_records(r);
    // the preprocessing and lexical checks
    register_macro_definition_checks(r);
    register_directive_checks(r);
    register_lexical_checks(r);
    register_include_checks(r);
    register_macro_use_checks(r);
    // entities, members and declaration specifiers
    register_entity_checks(r);
    register_member_checks(r);
    register_specifier_checks(r);
    // the expression parser's hook points: operator sequences, unary, sizeof, logical, ?:, calls
    register_expression_sequences(r);
    register_initializer_expressions(r);
    // declarators, declarations and initializers
    register_declarator_checks(r);
    register_declaration_checks(r);
    register_initializer_checks(r);
    // statements and control flow
    register_statement_checks(r);
    fe_set_event_sink(&r);
    end_of_unit_walk = walk_scope_checks;
    diagnostic_already_reported = uninitialized_use_already_reported;
    // the missing-type and linkage-conflict diagnostics the declaration checks take over
    chain_declaration_diagnostics();
}
