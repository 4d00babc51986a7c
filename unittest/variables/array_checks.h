// The walk of a variable reference's chain: the checks of a statement round
// (gen_var_checks) and the V records of its elements (gen_list_checks).
// Array dimensions with constant bounds become run-time loops or, over
// element lists, unrolled elements; each scalar element reached is handed to
// the scalar check and record of value_checks.
#pragma once

#include "var_records.h"

#include <cstdint>
#include <string>

// Number of elements one statement may denote (TAITABINC beyond): the count
// of every dimension and their product stay within 32 bits.
constexpr int64_t ELEMENT_COUNT_LIMIT = INT32_MAX;

// V records of one statement's elements (NBVRECORD beyond): the records
// describe elements one by one, so a huge array is refused instead of
// writing without bound.
constexpr int64_t ELEMENT_RECORD_LIMIT = 1 << 20;

int32_t gen_var_checks(const var_statement &statement, const std::string &prefix, const std::string &closing,
                       int32_t number, const std::string &index_text, int32_t &count, int32_t language,
                       int32_t dialect, int32_t depth, int32_t range_flag);
// The elements of unrolled element lists whose check the last top-level
// gen_var_checks could not generate while others of the same dimension got
// theirs: gen_list_checks leaves their record numbers unused without
// evaluating their values again.
int32_t unrolled_check_failures();
void gen_list_checks(const var_statement &statement, const std::string &prefix, const std::string &closing,
                     int32_t &record_number, int32_t language, int32_t dialect, int32_t depth);

// The checks and trace records of one round of a variable statement (an
// item, or one field of a structure): a range of an array statement is
// checked in run-time loops between the TAB mode lines and traced by one A
// record; anything else is checked element by element, each element traced
// by its V record, which takes the values its check traced. counter is the
// record number (advanced by the records written), count the number of
// checks the walk reached.
void gen_round_checks(var_statement &record, int32_t &counter, int32_t array, int32_t &count, int32_t language,
                      int32_t dialect, const std::string &name);
