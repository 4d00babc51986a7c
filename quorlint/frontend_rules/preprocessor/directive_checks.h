// The checks of preprocessing directives: directives among macro
// arguments, pragmas, the values of #if and #elif conditions and the names
// they evaluate as 0, the defined operator's forms, unknown directives in
// skipped groups.
#pragma once

class check_registry;
void register_directive_checks(check_registry &r);
