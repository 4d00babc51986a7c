// The checks of object, function and typedef declarations: internal linkage
// without static, definitions without an earlier declaration, objects of
// static storage without initializer, definitions in headers, function
// redeclarations (return and parameter types, parameter names, inline
// without static), linkage conflicts, repeated typedefs, arrays of unknown
// size, function declarations in blocks.
#pragma once

#include "frontend.h"

class check_registry;

// Around the object record of a declaration (the declaration records call
// them): what comes before the record and what comes after it.
void object_checks_before_record(fe_decl d);
void object_checks_after_record(fe_decl d);

// The objects that the members of an unnamed struct or union declared
// without a declarator become (with the anonymous-union option): the
// records and checks of each named member, in member order, as for an object
// of the declaration's scope (level) and written storage class.
void record_anonymous_union_objects(fe_decl tag, int level);

// True when the declaration checks took the front end's linkage-conflict
// diagnostic (172) at this position over (they report it with the name, or
// suppress it); it is then not issued.
bool linkage_conflict_taken_over(int number, const source_position &pos);

// Puts the declaration checks' test in front of the diagnostic test
// installed so far (diagnostic_already_reported).
void chain_declaration_diagnostics();

void register_declaration_checks(check_registry &r);
