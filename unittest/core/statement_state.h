// The state of the statement layer: the run parameters the caller sets
// once, the analyser settings, the script-language switch, the test phases
// and the names of the open blocks.
#pragma once

#include "name_lists.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct ut_run_parameters {
    std::string trace_file_name;       // named by the program as its trace output
    std::string unit_include_name;     // included before the first service
    std::string program_name;
    std::string segment_include_name;
    std::string expected_version;      // HEADER's version must match it
    int32_t segment_mode = 0;
    int32_t skip_suppressed = 0;
    int32_t force_array = 0;
    int32_t no_array = 0;
};

// What analyser_setup hands the analyser and its preprocessor.
struct ut_analyser_settings {
    std::string definition_file;
    std::string symbol_listing_file;
    name_node *macro_definitions = nullptr;   // "NAME" or "NAME=value" (default ribbon)
    int32_t dialect_switch = 0;               // 1: the ANSI dialect
    int32_t standard_macro_switch = 0;        // 1: no predefined standard macro
};

// Test phases of TEST, NEXT_TEST and FAMILY.
struct ut_phase_state {
    bool has_test_name = false;
    std::string test_name;
    bool has_family_text = false;
    std::string family_text;
    int32_t number = 0;
};

struct ut_statement_state {
    ut_run_parameters run;
    ut_analyser_settings analyser;
    ut_phase_state phase;
    int32_t language_switch_allowed = 1;
    int32_t sequence_mode = 0;
    int32_t database_language = 0;
    // Blocks: the names of the open service and test and what the block
    // handlers keep between statements.
    std::string service_name;          // after the length and uniqueness rules
    std::string service_full_name;     // before the cut, for the selections
    std::string test_name;
    std::string family_text = "INCONNUE";
    int32_t service_line = 0, test_line = 0;
    std::string loop_text;
    int32_t loop_depth = 0, loop_depth_max = 0;
    std::set<std::string> program_services, service_tests, executed_services, service_executed_tests,
        executed_tests, program_families;
    std::vector<std::string> called_services;
    std::vector<std::string> service_comments, service_requirements, test_comments, test_requirements,
        family_comments;
    std::string service_type_text;
    int32_t service_type_given = 0, program_type_given = 0;
    std::vector<std::string> exception_members, exception_constructors, exception_destructors;
    name_node *excluded_services = nullptr;   // the caller's list, not owned
    int32_t service_body_pending = 0, service_record_pending = 0, test_header_pending = 0;
    int32_t family_record_pending = 0, unit_include_written = 0, service_seen = 0;
    int32_t family_given = 0, element_seen = 0, test_has_variables = 0;
    int32_t element_not_empty = 0;            // set by the statements an element holds
    std::set<const void *> element_stated_stubs; // the stub functions the element's STUB statements name
    // What the opening of the open blocks wrote: the service's function
    // head, the test's header, the element's sections. A block's end writes
    // its closing lines exactly when its opening was written.
    int32_t service_head_written = 0, test_header_written = 0, element_written = 0;
    std::string expected_exception, exception_type, exception_arguments;
    // A variable statement of the element names the exception object, which
    // must then exist before the throw.
    int32_t exception_object_named = 0;
    int32_t test_record_number = 0;
    // Init tables and loops: the last loop variable J of the test, the
    // loops opened in it and the library-wide table counter B.
    int32_t loop_variable = 0, loop_count = 0, table_counter_b = 0;
};

ut_statement_state &ut_statements();

// The run parameters, copied as they are.
void ut_set_run_parameters(const char *trace_file_name, const char *unit_include_name, const char *program_name,
                           const char *segment_include_name, const char *expected_version, int32_t segment_mode,
                           int32_t skip_suppressed, int32_t force_array, int32_t no_array);
// Analyser settings.
void ut_set_definition_file(const char *name);
void ut_set_symbol_listing_file(const char *name);
void ut_add_macro_definition(const char *definition);
void ut_set_preprocessor_switches(int32_t dialect_switch, int32_t standard_macro_switch);
