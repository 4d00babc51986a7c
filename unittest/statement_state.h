// The state of the statement layer: the run parameters the caller sets
// once, the analyser settings, the script-language switch, the test phases
// and the names of the open blocks.
#pragma once

#include "name_lists.h"

#include <cstdint>
#include <string>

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
    // The names of the open service, test and element (block handlers).
    std::string service_name;
    std::string test_name;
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
