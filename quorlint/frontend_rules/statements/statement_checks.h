// The statement checks: control statements' branches and bodies, constant
// conditions, switch labels and clauses, breaks, gotos, continues, returns,
// label records, null statements and expression statements.
#pragma once

class check_registry;

void register_statement_checks(check_registry &r);
