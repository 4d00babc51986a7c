// The C program's stubs of a DEFINE STUB block: the types the block needs
// copied from the program's declarations, the block's data declarations,
// and for every function it declares a call counter, a table of call slots
// (a range of call numbers, the expected inputs, the outputs to hand back
// and the return value), the stub function that counts its call, finds its
// slot, compares its inputs and records those of a call that failed, and
// the check function that re-checks the recorded inputs at the element end.
#pragma once

#include <cstdint>
#include <string>

struct c_decl_entry;
struct c_param_entry;
struct c_symbol_table;
struct c_type_node;

// Parameter modes of a stubbed function's parameters (kept in word1 of the
// parameter entry; word2 holds the no-check flag, word3 the selector count
// and type the stored type).
enum : int32_t { STUB_C_IN = 0, STUB_C_OUT = 2, STUB_C_INOUT = 4, STUB_C_NO = 6 };

// The whole stub block, at its END DEFINE.
void write_definition_comment_c(const char *stub_name, const char *stub_tail, const char *pending_code,
                                int32_t counter);

// The table of the block being generated (valid during the generation).
c_symbol_table *stub_symbol_table_c();
// The marks of the slot structures' types forgotten, for a new compilation
// (the types they name go with the analyser's table).
void stub_gen_reset_c();

// 1 when the parameter is an ellipsis or the lone unnamed void of its list:
// it takes no mode and no value.
int32_t stub_param_takes_no_mode_c(const c_param_entry *parameter, const c_type_node *function);
// The parameter's name in the generated code: its own, else "Orlim_P_" and
// its position from 1.
std::string stub_param_name_c(const c_param_entry *parameter, int32_t position);
// The parameter's type in the stub's signature, for a declared type and mode
// (none for a kind that has none).
c_type_node *stub_parameter_type_c(c_type_node *declared, int32_t mode);
// A copy of a type in the block's table without its "const" words.
c_type_node *stub_type_copy_c(c_type_node *type);
// The mode word's index among "_in", "_IN", "_out", "_OUT", "_inout",
// "_INOUT", "_no", "_NO" (8 for none), and the no-check word; both removed
// from the parameter's type.
int32_t param_mode_take_c(c_param_entry *parameter);
int32_t param_nocheck_take_c(c_param_entry *parameter);
// Appends a type's default value (cast text or none).
void stub_default_value_c(const c_type_node *type, std::string &out, const char *cast);
// A text through the preprocessor, then analysed into the table.
void stub_prepro_analyse_c(const char *text, c_symbol_table *table, const char *scope, const char *file,
                           int32_t line, int32_t flag);
// The check function of a stubbed function (record number of its M record).
void stub_checkin_write_c(const c_decl_entry *function, const std::string &prefix, int32_t record);
