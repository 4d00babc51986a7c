// The checks of macro names met for expansion: library names, function-like
// macros, empty arguments.
#pragma once

class check_registry;
void register_macro_use_checks(check_registry &r);
