// The block layer's operations besides the statement handlers: the test
// header and records, the selections, the test loops and the end of the
// script with the program's main part.
#pragma once

#include "statements.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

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

// Steps shared by the block handlers of both builds. The handlers they call
// (gene_debut, gene_fop, gene_test, gene_ftest, gene_fel, gene_element,
// service_records_write, gene_test_loop_header) go through the handler
// table, so each build's own handler runs; they hand those handlers the
// context word of the statement being compiled (ut_lib().statement), which
// the handlers only pass on.
// The context word of the statement being compiled.
const char *statement_context();
void position_record(const char *code);
void close_environment_and_definition(int32_t language);
// A C string literal, quotes included.
std::string c_string_literal(const std::string &text);
// The messages of an end keyword met outside its block: the missing keyword
// of the block it stands in (enclosing_open), else a misplaced end.
void block_end_misplaced(bool enclosing_open, ut_word_group enclosing, ut_word_group end);
// What a block of the given level leaves at its end: used blocks, environments,
// structure names and value lists.
void block_level_release(int32_t level);
// The C and Q records of a block's comments and requirements, which are cleared.
void block_notes_write(std::vector<std::string> &comments, std::vector<std::string> &requirements);
// The assignment of a service or test number, compiled where the run time asks.
void block_number_lines(const std::string &assignment);
// BEGIN up to the program's first lines (cplusplus_language: the value of
// XVL_CPLUSPLUS_LANGUAGE); false when the program had begun already.
bool program_begin_open(int32_t language, const char *cplusplus_language);
// SERVICE: its position, then what it needs opened and what it closes.
void service_open_repairs(int32_t language, int32_t dialect, const ut_selection &services_excluded);
// END SERVICE: the open test closed, the empty-service message, the level released.
void service_end_close(int32_t language, int32_t dialect, bool misplaced);
// The message of a service none of whose tests ran.
void service_executed_check();
// The service's trace item and O record (number: that record's); false
// when none is pending or nothing is generated.
bool service_records_open(int32_t &number);
// The service's S record and its comments and requirements.
void service_notes_write();
// TEST: its position, then what it needs opened and what it closes.
void test_open_repairs(int32_t language, int32_t dialect, const ut_selection &services_excluded);
// The counts of a test opened.
void test_counts_open();
// The test header's trace item and T record, after the service's records;
// false when none is pending or nothing is generated.
bool test_header_open(int32_t language);
// END TEST after its misplaced messages: the open element and family closed,
// the test's messages, the level released and the header written.
void test_end_close(int32_t language, int32_t dialect, bool was_open);
// ELEMENT: what it needs opened and what it closes, then its state.
void element_open_repairs(int32_t language, int32_t dialect);
void element_state_open(int32_t language);
// The element's section, the family record and the element's records.
void element_records_open(int32_t language);
// An element opened inside a false IF branch or a SIMUL part wrote nothing:
// where generation resumes inside it (the part ended, an ELSE), its opening
// is written then, so that the statements after the part have their element.
void element_opening_resume(int32_t language);
// END ELEMENT: the definitions closed and the misplaced messages; true when
// no element was open.
bool element_end_open(int32_t language);
void element_end_release(bool misplaced);
// STUB: the implicit element, then the operand (tabs as blanks, trimmed)
// cut where its reference "unit.name" ends (the first of the characters of
// reference_end) into the unit and name, each compressed with the build's
// quoting and made an identifier, and the calls. Without a dot the unit is
// empty, and goes through the identifier rule too (whose message names the
// empty part) where unit_required. False when nothing is generated or the
// reference has no end (with its message).
bool stub_statement_read(int32_t language, const char *operand, int32_t dialect, const char *reference_end,
                         bool unit_required, std::string &unit, std::string &name, std::string &calls);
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
// The head of the main function (its lines between "#else" and the brace),
// unless the run time gives its own.
void main_head_write(std::initializer_list<const char *> head);
// The main function's return, unless the run time gives its own.
void main_return_write();
// The call (OPF or CLF of the build) of the trace file, named as a C literal.
void trace_call_write(const char *call, const std::string &trace_file_name);
// Whether the script has a service, with its error when it has none.
bool programme_services_present();
// The trace file line after the program.
void trace_file_line_write(const std::string &trace_file_name);
void class_member_write(const std::string &line);
void service_call_write(const std::string &service_name);
void rupt_call_write(int32_t number);
