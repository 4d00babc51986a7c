// The result-file records of declarations at every scope: variables
// (define / declare), function declarations, typedef names, tags with their
// fields and enumerators, and the enumerator-value check of an enumeration.
#pragma once

#include "frontend.h"

class check_registry;

// Registers the records at each completed declaration of file or namespace
// scope and at the end of each declaration statement of a block.
void register_declaration_records(check_registry &r);

// Records an object as it is entered (called at its declarator), with the
// declarations of its declaration statement before it; false when it is
// recorded with its complete declaration instead (a static data member, an
// object of an instantiation, a declaration outside a declaration statement).
bool record_object_at_declarator(fe_decl d);
