// The C program's check brackets, modes and repetition factors: one macro
// line each, with the usage counting of the run-time macros.
#pragma once

#include <cstdint>

// The brackets of a check and its CST and TAB modes (the open bracket and
// the setting of a mode noted in the usage of the run-time macros).
void gen_open_bracket_c(int32_t number, int32_t language);
void gen_close_bracket_c(int32_t number, int32_t language);
void gen_set_mode_cst_c(int32_t number, int32_t language);
void gen_unset_mode_cst_c(int32_t number, int32_t language);
void gen_set_mode_tab_c(int32_t number, int32_t language);
void gen_unset_mode_tab_c(int32_t number, int32_t language);
// The DCL_FAC_REP_C line of a repetition factor that is no constant (R
// record numbered record); nothing while checks are suppressed.
void fac_rep_line_c(int32_t record, const char *count);
// The DCL_FAC_REP_C line of a STEP range whose number of values is not
// known: INIT text "first, last, step".
void fac_rep_step_line_c(int32_t record, const char *init_text);
