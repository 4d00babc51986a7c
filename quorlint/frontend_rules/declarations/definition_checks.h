// The checks of function definitions (declaration before definition, entry
// points, definitions in headers, parameters, function metrics and the
// result file's function element) and of the compilation-unit metrics.
#pragma once

#include "frontend.h"

#include <cstdint>

// V(g) of a body: 1, plus one for each if, while, do and for statement, each
// case or default label not directly followed by another label, and each
// "&&", "||" and "?:" operation; a null body gives 1. A lambda's body does
// not count (it is a function of its own).
int32_t compute_complexity(fe_stmt body);

// The entry-point mark the definition check set on a routine.
bool is_entry_point_routine(fe_decl routine);

class check_registry;

// Registers the checks at the function begin and end and the unit end.
void register_definition_checks(check_registry &r);
