// The scalar check of a variable statement in the C++ program and its trace
// records: one scalar's check (INIT, EV, DELTA, MIN, MAX turned into a pair
// of bounds), the A record of the statement and the V record of one element.
// The walk over a reference's dimensions (array_checks) calls them for each
// scalar element it reaches.
#pragma once

#include "var_records.h"

#include <cstdint>
#include <string>

// `tables`: the INIT text (1) and the EV text (2) name the selection tables
// the library wrote for INIT IN and EV IN: C++ text, used as it is defined
// whatever the script language's case rule.
enum : int32_t { INIT_TABLE = 1, EV_TABLE = 2 };
int32_t gen_value_check(const std::string &checked, const var_statement &statement, int32_t number,
                        const std::string &index_text, int32_t language, int32_t dialect, int32_t no_init_check,
                        int32_t tables = 0);
void gene_var_trace_text(var_statement &statement, int32_t &record_number, int32_t language, int32_t dialect,
                         const std::string &name);
void gene_list_trace_text(const std::string &element, const value_options &options, int32_t &record_number,
                          int32_t language, int32_t dialect);

// The values a scalar's check traces (INIT, EV, DELTA, MIN, MAX and the
// checked item's image) are the V record's as well when the record of the
// same item follows at once: with kept_values_begin before the check, the
// record takes them instead of analysing the texts again, provided the
// check ran in a state the record would see as well (no preprocessor name
// the check defines and removes known beforehand, no message on the way,
// the same item, options and line). kept_values_end forgets them.
void kept_values_begin();
void kept_values_end();

// Writes a record in lines of at most 132 characters, "&" before each
// continuation.
void tdc_write_long_record(const std::string &record);
