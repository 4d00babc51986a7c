// The checks of entities: hidden identifiers when a variable is made, reads
// before a value was set, the Read and Write reference records, the checks
// of variables and labels when their scope ends (va_list, pointers that
// could point to const, unused labels), backward gotos; and the variables'
// pointee-never-modified flag, set when a variable is made and cleared by
// the modifications and pointer initializations that may change the object
// a pointer points to.
#pragma once

#include "frontend.h"

class check_registry;

// Follows the first operand of operator expressions; when the chain ends at
// a variable, clears that variable's pointee-never-modified flag.
void clear_pointee_never_modified(fe_expr e);

// True when the read-before-set check reported at this position (the front
// end's own warning there is then not issued again).
bool uninitialized_use_reported(const source_position &pos);
// The same for the front end's diagnostic 549 (used before its value is set).
bool uninitialized_use_already_reported(int number, const source_position &pos);

void register_entity_checks(check_registry &r);
