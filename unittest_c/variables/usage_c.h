// The C program's value macros and the usage counters of its run-time
// macros: the check, initialisation and value print of one scalar, the
// script constants' block, and the "#define ZARNUSE_..." block that ends the
// program.
#pragma once

#include "var_records.h"

#include <cstdint>
#include <string>

// Indexes of the usage table.
enum : int32_t {
    USE_EDV_BOOLEAN, USE_EDV_CHAR, USE_EDV_DOUBLE, USE_EDV_FLOAT, USE_EDV_INTEGER, USE_EDV_POINTER, USE_EDV_STR,
    USE_EDV_UNSIGNED, USE_PTU_BOOLEAN, USE_PTU_CHAR, USE_PTU_DOUBLE, USE_PTU_FLOAT, USE_PTU_INTEGER,
    USE_PTU_UNSIGNED, USE_INI_STR, USE_CHRONO_MUET, USE_COMP_STR, USE_DCL_FAC_REP, USE_MUET_CHECK, USE_OPEN_BRA,
    USE_RUPT, USE_CONCAT_STR, USE_COUNT
};

void usage_counters_reset();
// Counts one use; a check family (0 to 7) also counts its array or constant
// counter while that mark is set, and clears the mark. Returns the index.
int32_t usage_count(int32_t index);
void usage_mark_array();
void usage_mark_constant();
// The 38 "#define" lines, into the program file.
void usage_defines_write();
// The counter's value (for the tests of the block).
int32_t usage_value(int32_t index);

// The check line of one scalar, counted.
void gen_scalar_check_c(std::string &out, int32_t number, int32_t type_kind, int32_t ev_same, const char *variable,
                        std::string &low, std::string &high, const char *first_argument, const char *index_text,
                        const char *french_name, const char *type_text, value_format display_format);
// The check, the initialisation and the value print of one scalar.
void gen_scalar_value_calls_c(const char *variable, const char *init_value, std::string &low, int32_t low_runtime,
                              std::string &high, int32_t high_runtime, const value_options &options,
                              int32_t number, const char *index_text, int32_t init_print, int32_t runtime);
// The script constants' block of a service in a language whose declarations
// are not analysed.
void gen_constant_defines_c();
