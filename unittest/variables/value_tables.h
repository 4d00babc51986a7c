// The value lists of the variable statements: the selection tables of INIT,
// INIT IN and EV IN lists (macros over the loop variables J<n> in the tables
// file), the value loops of the FROM ... TO forms with their random tables,
// the preparation of those lists and ranges for the array checks, and the
// trace fragments of the INIT and EV forms.
#pragma once

#include "operand.h"
#include "var_records.h"

#include <cstdint>
#include <string>

// Largest number of values of one table (NBVALLIST beyond).
constexpr int32_t TABLE_VALUE_LIMIT = 100;

// ---- Tables and loops ----
void gen_tab_init_avec(int32_t count, const std::string &cast, const std::string &values, std::string &out_name,
                       int32_t loop, int32_t kind);
void gen_tab_vain(int32_t count, const std::string &cast, const std::string &values, std::string &out_name,
                  int32_t loop, int32_t kind);
void gen_tab_initin(int32_t count, const std::string &cast, const std::string &values, std::string &out_name,
                    int32_t kind, std::string &loop_name);
void gen_loop_open(int32_t count);
// form 0 STEP, 1 NB_VALUE (count in step), 2 NB_RANDOM, 3 NB_RANDOM with BOUNDS.
void gene_loop_values(const std::string &cast, int32_t form, int32_t count, const std::string &first,
                      const std::string &second, const std::string &step, std::string &value, std::string &loop_name);

// ---- Preparation for the array checks (1: done or refused with a list
// error; 0: a value did not convert or a limit was passed) ----
int32_t init_list_table_prepare(std::string &init, int32_t language, int32_t case_mode, int32_t kind, int32_t size,
                                const std::string &cast, int32_t loop, int32_t string_flag);
// An integer item of an INIT IN list that the variable's integral type
// cannot hold is refused (INIOUTRAN with `variable`; 0), as a single INIT
// constant is: the assignment would change its value.
int32_t init_in_table_prepare(std::string &init, int32_t language, int32_t case_mode, int32_t kind, int32_t size,
                              const std::string &cast, const std::string &variable);
int32_t ev_in_table_prepare(std::string &ev, int32_t language, int32_t case_mode, int32_t kind, int32_t size,
                            const std::string &cast, int32_t loop);
int32_t init_from_loop_prepare(std::string &init, int32_t from_kind, int32_t language, int32_t case_mode, int32_t kind,
                               int32_t size, const std::string &cast, int32_t count);

// The file lists of a database table (C build): each element between double
// quotes in the table of the VA IN list (over the loop of the given number;
// the value-loop depth grows by 1, NBINITDYN past its limit) or of the INIT
// IN list (a new loop, opened; NBVAINOVE past the test's loop count). The
// list text becomes the table's name applied to the loop variable.
int32_t ev_in_string_table_prepare(std::string &list, int32_t language, const std::string &cast, int32_t loop);
int32_t init_in_string_table_prepare(std::string &list, int32_t language, int32_t kind, const std::string &cast);

// ---- Trace fragments ----
int32_t value_trace_text(int32_t given, std::string &value, int32_t language, int32_t case_mode, int32_t kind,
                         value_format format, int32_t size, int32_t define, const char *label, std::string &trace,
                         int32_t analyse, int32_t delta_relative = 0);
int32_t in_list_trace_text(int32_t given, std::string &list, int32_t language, int32_t case_mode, int32_t kind,
                           value_format format, int32_t size, int32_t define, const char *label, std::string &trace);
int32_t gene_init_values(int32_t given, std::string &init, int32_t from_kind, int32_t language, int32_t case_mode,
                         int32_t kind, value_format format, int32_t size, int32_t define, const char *label,
                         std::string &trace);

// The current value-loop depth passed the limit: NBINITDYN, 1.
int32_t value_loop_depth_exceeded();
