// The block layer's operations besides the statement handlers: the test
// header and records, the selections, the test loops and the end of the
// script with the program's main part.
#pragma once

#include "statements.h"

#include <cstdint>
#include <string>

void gene_test_loop_header(int32_t language);
void tdc_write_family_record(int32_t language);
void service_records_write(int32_t language);
int32_t test_var_number_next();
void test_var_number_reset();
// Takes a new loop variable J<n> (its name in loop_name) and writes the
// loop header; the closing brace goes to the closing section.
void gen_loop_open_new(const char *count, std::string &loop_name);
// The run-time loop of a loop variable from 1 to count: its head in the
// current text and its closing brace in the closing text.
void gen_loop_lines(const std::string &variable, const std::string &count);

// Steps shared by the block handlers of both builds.
void position_record(const char *code);
void close_environment_and_definition(int32_t language);
// The service name after the rules on its first word, characters, length
// and duplicates, with the selections applied; recorded in program_services.
std::string service_name_settle(std::string name, const char *operand, const ut_selection &services_included,
                                const ut_selection &services_excluded, int32_t tests_excluded_count,
                                int32_t families_excluded_count);
// The test name of a TEST operand (its repetition kept in loop_text).
std::string test_name_settle(const char *operand);
void test_selection_settle(const std::string &name, const ut_selection &tests_included,
                           const ut_selection &tests_excluded, const ut_selection &services_excluded);
// The repetition of a test header: checked, the loop, its record and line.
void test_repetition(int32_t language);
// The end of the script before and after the main part: open blocks closed,
// then the selections checked against the script.
void programme_blocks_close(int32_t language, int32_t dialect, const char *context, const ut_selections &sel);
void programme_selections_check(const ut_selections &sel);

// Operations of the value lists called at block ends.
void value_lists_release(int32_t level);

// ---- End of the script ----
void gene_programme(int32_t language, int32_t dialect, const char *context, const ut_selections &selections,
                    const char *listing_title);
void main_header_write();
void trace_open_call_write(const char *trace_file_name);
void trace_close_call_write(const char *trace_file_name);
void class_member_write(const std::string &line);
void service_call_write(const std::string &service_name);
void rupt_call_write(int32_t number);
