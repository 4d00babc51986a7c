// The library's state object and the setters of its settings.
#include "ut_library.h"

// The object is built on the first call, so code that runs during static initialisation can
// already use it; every later call returns the same instance.
ut_library &ut_lib()
{
    static ut_library library;
    return library;
}

namespace {

// Constructing a std::string from a null pointer is undefined, so null becomes the empty text
// here; passing null to a setter below therefore clears its setting.
std::string text_or_empty(const char *text)
{
    return text ? std::string(text) : std::string();
}

} // namespace

void ut_set_program_path(const char *path) { ut_lib().settings.program_path = text_or_empty(path); }
void ut_set_trace_path(const char *path) { ut_lib().settings.trace_path = text_or_empty(path); }
void ut_set_generated_file_list(const char *path) { ut_lib().settings.generated_file_list = text_or_empty(path); }
void ut_set_rename_path(const char *path) { ut_lib().settings.rename_path = text_or_empty(path); }

void ut_add_include_directory(const char *directory)
{
    // Appends where the path setters replace, so repeated calls accumulate directories.
    names_append(directory ? directory : "", &ut_lib().settings.include_directories);
}

void ut_set_trace_report(const char *report_name, const char *report_file_text)
{
    // Both texts are replaced on each call: a null argument empties its text instead of keeping
    // the previous one.
    ut_lib().settings.report_name = text_or_empty(report_name);
    ut_lib().settings.report_file_text = text_or_empty(report_file_text);
}

void ut_set_source_file_text(const char *text) { ut_lib().settings.source_file_text = text_or_empty(text); }
void ut_set_naming_variant(int32_t variant) { ut_lib().settings.naming_variant = variant; }
void ut_set_short_names(int32_t flag) { ut_lib().settings.short_names = flag; }
