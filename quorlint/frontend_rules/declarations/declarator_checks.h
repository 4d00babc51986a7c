// The checks of declarators and parameter lists: empty lists, identifier
// lists, parameters and declarations without a type specifier, ellipses,
// unnamed parameters, and more than two levels of pointer.
#pragma once

#include "frontend.h"

class check_registry;

// True when a declarator check reported the missing type that the front
// end's diagnostic (number 77 or 260) at this position stands for; the
// diagnostic is then not issued.
bool missing_type_already_reported(int number, const source_position &pos);

void register_declarator_checks(check_registry &r);
