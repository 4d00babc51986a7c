// The test hooks of the C program's stubs: the initialisation and check
// functions every element calls, the call groups of STUB statements, the end
// markers of an element's slots and the tables-file definitions.
#pragma once

#include <string>

// _xv_check_muets and _xv_init_muets, once per run at the first service.
void stub_hooks_write_c();
void stub_write_init_call_c();
void stub_write_check_call_c();
// The end markers after the last slot an element gave, and the slot counts.
void stub_element_end_c();
// The slot counts, the call-order array and the loop variables, into the
// tables file; the caller runs it after the last element.
void stub_tables_write_c();
// The call groups of a STUB statement (environment flag 1 for the calls of
// an environment in use).
void stub_calls_parse_c(const char *stub_name, const char *function_name, const char *calls, int32_t environment);
// A part of a stub reference: blanks outside quoted strings removed, made
// an identifier.
void stub_name_part(std::string &text);
