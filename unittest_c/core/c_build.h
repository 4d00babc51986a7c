// The C build of the unit-test library: the start-up call that installs its
// handlers, writers and analyser rows, its run parameters (the switches no
// operation sets), the state its handlers share and the script language
// taken from the environment.
#pragma once

#include "statements.h"

#include <cstdint>
#include <string>
#include <vector>

struct expr_node;
struct stub_param;

// Installs the C build: the C statement handlers, the C writers and the C
// declaration analyser's operations; makes the C build's own state part of
// ut_library_reset. Called once, before the first compilation's reset, run
// parameters and analyser set-up.
void ut_c_build_install();

// The switches of the C build that no operation sets (0 at start): the
// prototype switch (ANSI heads instead of K&R ones) and the check
// suppression switch (no run-time check call). Set before the first
// statement.
void ut_set_c_switches(int32_t prototype, int32_t check_suppression);

struct ut_c_state {
    int32_t prototype = 0;
    int32_t check_suppression = 0;
    int32_t stub_call_seen = 0;       // a STUB statement of the open element
    // The open element's opening wrote its checks' start: the stub checks
    // are written at its end, after the checks of its variables, whose
    // expressions may call the stubs.
    int32_t stub_check_pending = 0;
    int32_t table_seen = 0;           // a TABLE statement of the open element
    int32_t element_connected = 0;
    int32_t stub_statement = 0;       // set around the VAR statements a stub composes
    int32_t nonil_permission = 0;     // NONIL let through for an expected stub input
    int32_t stub_hooks_written = 0;
    int32_t highest_j = 0;            // the highest loop variable J<n> taken
    // A repeated test ended without element: its repetition was dropped,
    // but its native lines may name its loop variable J1 (or J).
    int32_t dropped_test_loop = 0;
    int32_t highest_i = 0;            // the deepest index loop I<d> of an array check
    int32_t enum_record_counter = 0;
};
ut_c_state &ut_c();

// Sets script_language from ORLIMLAN: found 1 and an empty text for a known
// code (FR, FA, GB in any case); unset: English, found 0; unknown: English,
// found 0 and the upper-cased value in the text for the caller to report.
void read_language_variable(int32_t &found, std::string &text);

// ---- Program structure ----
void gene_debut_c(int32_t language, const char *context);
void gene_operation_c(const char *operand, int32_t language, int32_t dialect, const char *context,
                      const ut_selection &services_included, const ut_selection &services_excluded,
                      int32_t tests_excluded_count, int32_t families_excluded_count);
void gene_fop_c(int32_t language, int32_t dialect, const char *context);
void gene_test_c(const char *operand, int32_t language, int32_t dialect, const char *context,
                 const ut_selection &tests_included, const ut_selection &tests_excluded,
                 const ut_selection &services_excluded);
void gene_ftest_c(int32_t language, int32_t dialect, const char *context);
void gene_element_c(int32_t language, int32_t dialect, const char *context);
// The element's opening in the program (its records, chronometer and stub calls).
void element_opening_c(int32_t language);
void gene_fel_c(int32_t language, int32_t dialect, const char *context);
void gene_muet_c(int32_t language, const char *operand, int32_t dialect, const char *context);
void gene_exception_c(const char *operand, int32_t language);
void gene_herite_c(const char *operand, int32_t language);
void gene_test_loop_header_c(int32_t language);
void service_records_write_c(int32_t language);
void gene_programme_c(int32_t language, int32_t dialect, const char *context, const ut_selections &selections,
                      const char *listing_title);
void main_header_write_c();
void service_call_write_c(const std::string &function_name);
void rupt_call_write_c(int32_t depth);

// ---- Loops ----
void gen_loop_open_new_c(const char *count, std::string &loop_name);
// A loop variable's declaration text given to the C analyser only.
void loop_variable_declare_c(const std::string &text);
