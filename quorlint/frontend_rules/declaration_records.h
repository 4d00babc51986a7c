// The result-file records of declarations at every scope: variables
// (define / declare), function declarations, typedef names, tags with their
// fields and enumerators, and the enumerator-value check of an enumeration.
#pragma once

class check_registry;

// Registers the records at each completed declaration of file or namespace
// scope and at the end of each declaration statement of a block.
void register_declaration_records(check_registry &r);
