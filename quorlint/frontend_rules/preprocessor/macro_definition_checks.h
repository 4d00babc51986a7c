// The checks of #define and #undef: what a replacement list may hold, its
// parameters and operators, definitions inside blocks, keyword names,
// redefinitions; the depth of the open compound statements they read.
#pragma once

class check_registry;
void register_macro_definition_checks(check_registry &r);

// The number of compound statements open at the current event.
int compound_statement_depth();
