// The test hooks of the C program's stubs: the initialisation and check
// functions every element calls, the call groups of STUB statements, the end
// markers of an element's slots and the tables-file definitions.
#pragma once

#include <cstdint>
#include <string>

struct c_decl_entry;
struct c_type_node;
struct stub_param;

// The declarations of _xv_check_muets and _xv_init_muets, once per run at
// the first service; their definitions, over every stub of the program,
// before the main function.
void stub_hooks_write_c();
void stub_hooks_define_c();
void stub_write_init_call_c();
void stub_write_check_call_c();
// The end markers after the last slot an element gave, and the slot counts.
void stub_element_end_c();
// What stub_params_restore does, for the records whose call words a STUB
// statement set since the last element end (no other record has any).
void stub_calls_restore_c();
// The slot counts, the call-order array and the loop variables, into the
// tables file; the caller runs it after the last element.
void stub_tables_write_c();
// The call groups of a STUB statement (environment flag 1 for the calls of
// an environment in use).
void stub_calls_parse_c(const char *stub_name, const char *function_name, const char *calls, int32_t environment);
// The bounds of a call range ("a", "a..b", "others", "a..others", before
// its "=>"); open is 1 for a range that ends with "others".
void stub_call_range_c(const std::string &range, std::string &min, std::string &max, int32_t &open);
// The VAR statements of one call group on its slot (k from 1).
void stub_call_to_var_c(const c_decl_entry *function, const stub_param *record, int32_t k, const std::string &min,
                        const std::string &max, const std::string &values, const std::string &ret);
// The lines choosing the union members of an expected input.
void stub_selector_lines_c(const std::string &slot, const c_type_node *type, const std::string &value,
                           int32_t first, int32_t pointer_flag);
