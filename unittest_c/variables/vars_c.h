// The variable statements of the C build and the C forms of their check
// generators: the C++ build's operations run with the C build's writers and
// type questions (installed by vars_c_install).
#pragma once

#include "var_records.h"

#include <cstdint>
#include <string>

// VAR (array 0), TAB or ARRAY (array 1), STRUCTURE or STR (array and
// structure 1); silent: no correspondence record stays (stub inputs).
void gene_var_c(const char *operand_text, int32_t language, int32_t dialect, const char *context, int32_t array,
                int32_t structure, int32_t silent);
// The R record of a statement and the DCL_FAC_REP_C line of a STEP range
// whose number of values is not known.
void gen_dcl_fac_rep_c(const var_statement &statement, int32_t &record_number);
// The checks of an array or structure reference, element by element or in
// run-time loops; 1 when every check could be generated.
int32_t gen_var_checks_c(const var_statement &statement, const std::string &prefix, const std::string &closing,
                         int32_t number, const std::string &index_text, int32_t &count, int32_t language,
                         int32_t dialect, int32_t depth, int32_t range_flag);
// The value loop of a FROM ... TO range, its loop variable declared to the C
// analyser.
void gene_loop_values_c(const std::string &cast, int32_t form, int32_t count, const std::string &first,
                        const std::string &second, const std::string &step, std::string &value,
                        std::string &loop_name);
// The C rows of the writer table that the variable statements use.
void vars_c_install();
