// The run-time calls around and inside the checks of a C++ test program:
// brackets, CST and TAB modes and repetition factors of a statement, and
// for one scalar the expected-value call EDV_<T>_CPP, its initialisation and
// its value print PTU_<T>_CPP; the index loops of array checks and the
// "#define" block of the script constants.
#pragma once

#include "var_records.h"

#include <cstdint>
#include <string>

void gen_open_bracket(int32_t number, int32_t language);
void gen_close_bracket(int32_t number, int32_t language);
void gen_set_mode_cst(int32_t number, int32_t language);
void gen_unset_mode_cst(int32_t number, int32_t language);
void gen_set_mode_tab(int32_t number, int32_t language);
void gen_unset_mode_tab(int32_t number, int32_t language);
// The R record of the statement (and the run-time count of a STEP range);
// record_number is the running correspondence number.
void gen_dcl_fac_rep(const var_statement &statement, int32_t &record_number);

// One scalar's check, initialisation and value print.
void gen_scalar_value_calls(const std::string &variable, const std::string &init_value, std::string &low,
                            int32_t low_runtime, std::string &high, int32_t high_runtime, const value_options &options,
                            int32_t number, const std::string &index_text, int32_t init_print, int32_t runtime);
// "(" text ")" when the text holds an operator character, else the text.
std::string parenthesize_if_operator(const std::string &text);
// The expected value of a pointer check: NIL or NONIL (in any case) as the
// run time's word, any other value as written.
std::string pointer_check_value(const std::string &low);
void gen_index_loop_open(const std::string &from, const std::string &to, int32_t direction, const std::string &index,
                         int32_t flag);
void gen_index_loop_close(const std::string &from, const std::string &to, int32_t direction,
                          const std::string &index, int32_t flag);
