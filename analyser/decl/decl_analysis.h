// Entry points of the declaration analysis: a declaration text (preprocessed
// interface files, a declaration of a test script, a probe or a template
// instance) parsed into the declaration model of a symbol table.
#pragma once

#include "analyser_callback.h"
#include "decl_model.h"

#include <cstdint>

// The table of the running or last declaration analysis.
extern symbol_table *current_symbol_table;
// Keep the body text of every function definition, not only of those
// defined in a class, union or namespace scope.
extern uint32_t keep_bodies;

// While set (the unit-test library sets it), a declaration of a header of
// the user's own (a file an #include read that is no system header) that
// the parse cannot read is an error, "DCLUNREAD" (too deep a declaration
// keeps "DCLTOODEP", as an error), where it is otherwise the warning
// "SYNTAXERR": the declarations a script checks come from those headers.
// The analyser's warnings on a system header are not reported then: what it
// cannot read there is skipped, and a declaration of the user's that needs
// it is not read in turn.
extern uint32_t CPP_unread_own_declarations_are_errors;

// Fills a class template instance made while its template was only
// declared, now that the template has its body («typedef basic_string<char>
// string;» before the class is defined); nothing for any other type.
void CPP_complete_instance(type_node *type);

// Analyses text into table. scope_name (none or empty: file level) names the
// class or namespace the text is read in; file and first_line stamp the
// declarations. The callback stays installed afterwards. Result 0.
int32_t CPP_analyse_text(const char *text, symbol_table *table, const char *scope_name, const char *file,
                         int32_t first_line, analyser_callback callback, uint32_t keep_all_bodies,
                         uint32_t with_definitions);

// The type a type-name text («unsigned long», «struct S *») denotes, as a
// copy owned by the caller (released with CPP_free_type), or none when the
// text is not a type. The probe is analysed with a silent callback, so no
// message reaches the user; it may run inside a running analysis.
type_node *CPP_type_of_text(const char *text, symbol_table *table, const char *file, int32_t line);
