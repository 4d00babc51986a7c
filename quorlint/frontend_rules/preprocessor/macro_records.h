// The result-file records of the preprocessor: macro definitions with the
// reserved-name rules of their names, #undef, and the uses of macro names
// (expansions, #ifdef / #ifndef and defined operands).
#pragma once

class check_registry;

void register_macro_records(check_registry &r);
