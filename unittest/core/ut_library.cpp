// The library's state object and the setters of its settings.
#include "ut_library.h"

#include "environments.h"
#include "includes.h"
#include "run_files.h"
#include "value_checks.h"

// Holds the library's whole state in one object, built on the first ut_lib() call and shared by
// the setters here and by code that goes through ut_lib() or ut_statements(). The setters only
// store values, turning null text into empty text. ut_library_reset replaces that state with
// defaults, settings included, so a setter called before the reset loses its effect and has to be
// called again after it.
ut_library &ut_lib()
{
    static ut_library library;
    return library;
}

namespace {

// Kept outside ut_library, so the assignment in ut_library_reset leaves the installed hook in
// place for the next compilation.
void (*build_reset)() = nullptr;

// Building a std::string from a null pointer is undefined, so null is caught here. The result is a
// copy, and the caller may release its buffer afterwards.
std::string text_or_empty(const char *text)
{
    return text ? std::string(text) : std::string();
}

} // namespace

void ut_set_build_reset(void (*reset)()) { build_reset = reset; }

void ut_library_reset()
{
    // Assigns into the same object, so references from ut_lib() stay valid while its list and
    // ribbon pointers return to null.
    ut_lib() = ut_library();
    env_state() = environment_state();
    includes_reset();
    kept_values_end();
    run_files_reset();
    // Null means that no hook is installed; ut_set_build_reset(nullptr) removes one.
    if (build_reset)
        build_reset();
}

void ut_set_program_path(const char *path) { ut_lib().settings.program_path = text_or_empty(path); }
void ut_set_trace_path(const char *path) { ut_lib().settings.trace_path = text_or_empty(path); }
void ut_set_generated_file_list(const char *path) { ut_lib().settings.generated_file_list = text_or_empty(path); }
void ut_set_rename_path(const char *path) { ut_lib().settings.rename_path = text_or_empty(path); }

void ut_add_include_directory(const char *directory)
{
    // Null is appended as an empty name rather than skipped, so each call passes one entry to the
    // list.
    names_append(directory ? directory : "", &ut_lib().settings.include_directories);
}

void ut_set_trace_report(const char *report_name, const char *report_file_text)
{
    ut_lib().settings.report_name = text_or_empty(report_name);
    ut_lib().settings.report_file_text = text_or_empty(report_file_text);
}

void ut_set_source_file_text(const char *text) { ut_lib().settings.source_file_text = text_or_empty(text); }
void ut_set_naming_variant(int32_t variant) { ut_lib().settings.naming_variant = variant; }
void ut_set_short_names(int32_t flag) { ut_lib().settings.short_names = flag; }

ut_statement_state &ut_statements() { return ut_lib().statements; }

void ut_set_run_parameters(const char *trace_file_name, const char *unit_include_name, const char *program_name,
                           const char *segment_include_name, const char *expected_version, int32_t segment_mode,
                           int32_t skip_suppressed, int32_t force_array, int32_t no_array)
{
    ut_run_parameters &run = ut_statements().run;
    run.trace_file_name = text_or_empty(trace_file_name);
    run.unit_include_name = text_or_empty(unit_include_name);
    run.program_name = text_or_empty(program_name);
    run.segment_include_name = text_or_empty(segment_include_name);
    run.expected_version = text_or_empty(expected_version);
    run.segment_mode = segment_mode;
    run.skip_suppressed = skip_suppressed;
    run.force_array = force_array;
    run.no_array = no_array;
}

void ut_set_definition_file(const char *name) { ut_statements().analyser.definition_file = text_or_empty(name); }
void ut_set_symbol_listing_file(const char *name)
{
    ut_statements().analyser.symbol_listing_file = text_or_empty(name);
}
void ut_add_macro_definition(const char *definition)
{
    // The definition is passed on whole: "NAME=value" is not split here.
    names_append(definition ? definition : "", &ut_statements().analyser.macro_definitions);
}
void ut_set_preprocessor_switches(int32_t dialect_switch, int32_t standard_macro_switch)
{
    ut_statements().analyser.dialect_switch = dialect_switch;
    ut_statements().analyser.standard_macro_switch = standard_macro_switch;
}
