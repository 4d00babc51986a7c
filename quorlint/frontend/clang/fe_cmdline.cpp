// The front end's option table and its processing.
#include "fe_cmdline.h"
#include "fe_internal.h"

#include <cstdlib>
#include <cstring>

// Turns an argument list into the settings of one front-end run. Each long option is looked up by
// exact name in a constant table, whose row gives an id to switch on and tells whether a value is
// needed; the short forms -D, -U and -I are handled apart from it. Arguments are read left to
// right, so a later language option overrides an earlier one, while macros, include directories
// and severity changes pile up in order. Checks and defaults that depend on the final language
// wait until the loop is done. Two process-wide flags are set along with their counterparts in the
// settings.
int at_sign_flag = 0;
int anonymous_union_declaration_flag = 0;

namespace {

// Several spellings may share one id: the switch in process_command_line sees only the id, and
// tells the forms apart by the row's value or standard.
enum opt_id {
    o_c, o_c_std, o_cpp, o_cpp_std, o_gnu, o_gnu_version, o_exceptions, o_rtti,
    o_include_directory, o_sys_include, o_qvr_sys_include, o_define, o_undefine, o_preinclude,
    o_error_limit, o_diag_suppress, o_diag_remark, o_diag_warning, o_diag_error,
    o_max_std_library_check, o_ignored, o_at_sign, o_anonymous_union, o_display_error_number,
    o_remarks,
};

// One row of the option table. A row with id o_c_std or o_cpp_std must fill in standard, because
// the switch assigns it to a std::string without a null test.
struct long_option {
    // Stored without the leading dashes, which are stripped before the lookup.
    const char *name;
    opt_id id;
    int value;         // what the name stands for: 1, or 0 for a "no_" form
    bool takes_arg;
    // The standard to select, which can differ from the spelling: "c90" gives "c89" and "c18"
    // gives "c17". Stays null in rows that select none.
    const char *standard = nullptr;
};

const long_option options[] = {
    {"c", o_c, 1, false},
    {"c89", o_c_std, 1, false, "c89"},
    {"c90", o_c_std, 1, false, "c89"},
    {"c99", o_c_std, 1, false, "c99"},
    {"c11", o_c_std, 1, false, "c11"},
    {"c17", o_c_std, 1, false, "c17"},
    {"c18", o_c_std, 1, false, "c17"},
    {"c23", o_c_std, 1, false, "c23"},
    {"cpp", o_cpp, 1, false},
    {"c++", o_cpp, 1, false},
    {"c++98", o_cpp_std, 1, false, "c++98"},
    {"c++03", o_cpp_std, 1, false, "c++03"},
    {"c++11", o_cpp_std, 1, false, "c++11"},
    {"c++14", o_cpp_std, 1, false, "c++14"},
    {"c++17", o_cpp_std, 1, false, "c++17"},
    {"c++20", o_cpp_std, 1, false, "c++20"},
    {"gcc", o_gnu, 1, false},
    {"no_gcc", o_gnu, 0, false},
    {"g++", o_gnu, 1, false},
    {"no_g++", o_gnu, 0, false},
    {"gnu_mode", o_gnu, 1, false},
    {"gnu_version", o_gnu_version, 1, true},
    {"exceptions", o_exceptions, 1, false},
    {"no_exceptions", o_exceptions, 0, false},
    {"rtti", o_rtti, 1, false},
    {"no_rtti", o_rtti, 0, false},
    {"include_directory", o_include_directory, 1, true},
    {"sys_include", o_sys_include, 1, true},
    {"qvr_sys_include", o_qvr_sys_include, 1, true},
    {"define_macro", o_define, 1, true},
    {"undefine_macro", o_undefine, 1, true},
    {"preinclude", o_preinclude, 1, true},
    {"error_limit", o_error_limit, 1, true},
    {"diag_suppress", o_diag_suppress, 1, true},
    {"diag_remark", o_diag_remark, 1, true},
    {"diag_warning", o_diag_warning, 1, true},
    {"diag_error", o_diag_error, 1, true},
    {"display_error_number", o_display_error_number, 1, false},
    {"no_display_error_number", o_display_error_number, 0, false},
    {"remarks", o_remarks, 1, false},
    {"max_std_library_check", o_max_std_library_check, 1, true},
    // options of the tool suite, accepted without effect
    {"old_style_template_instantiation", o_ignored, 1, false},
    {"postcondition_before_return", o_ignored, 1, false},
    {"no_postcondition_before_return", o_ignored, 0, false},
    {"gen_new_specialization", o_ignored, 1, false},
    {"no_gen_new_specialization", o_ignored, 0, false},
    {"exceptions_generation_allowed", o_ignored, 1, false},
    {"no_exceptions_generation_allowed", o_ignored, 0, false},
    {"simulate_virtual_methods", o_ignored, 1, false},
    {"debug_headers", o_ignored, 1, false},
    {"treat_template_classes_as_static", o_ignored, 1, false},
    {"valid_mode", o_ignored, 1, false},
    {"multiple_default_argument", o_ignored, 1, false},
    {"simulate_called_routines", o_ignored, 1, false},
    {"ip_opts_bug", o_ignored, 1, false},
    {"at_sign", o_at_sign, 1, false},
    {"veldra_allow_anonymous_union_declaration", o_anonymous_union, 1, false},
};

// Exact, case-sensitive match over the whole table; abbreviations are not recognised. Returns null
// for an unknown name, which the caller turns into a command-line error.
const long_option *find_option(const std::string &name)
{
    for (const long_option &o : options)
        if (name == o.name)
            return &o;
    return nullptr;
}

// Accepts a decimal number only if it fills the text to its end: "12" succeeds, "12x" fails. On
// failure *out is left untouched.
bool parse_int(const std::string &text, long *out)
{
    // Without this test an empty text would pass as 0, since strtol would leave end on the
    // terminator.
    if (text.empty())
        return false;
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0')
        return false;
    *out = v;
    return true;
}

} // namespace

int set_message_severity(fe_settings *settings, int number, int severity, int also_default,
                         const std::function<void(int)> &kept_warning_note)
{
    (void)also_default;   // the default and the current severity are one setting here
    if (number < 1 || number > 3170)
        return 1;
    // Message 20 cannot be lowered below a warning. Suppressing it asks for severity 3, which is
    // within the limit of 6, so the note hook runs, if there is one, and a warning is recorded
    // instead.
    if (number == 20 && severity <= 6) {
        if (kept_warning_note)
            kept_warning_note(20);
        severity = fe_sev_warning;
    }
    // Appended without looking for an earlier entry, so repeated requests for one number all stay
    // in the list, in the order given.
    settings->severity_changes.push_back({number, severity});
    return 0;
}

void process_command_line(int argc, const char *const *argv, bool cpp_option, fe_command_line *out,
                          fe_hooks &hooks, const std::function<void(int)> &kept_warning_note)
{
    fe_settings &s = out->settings;
    // the front end compiles C++ unless an option selects C
    s.cplusplus = true;
    // Set together with either "given" flag below. Those flags record that an option was present,
    // whichever form was used, so "--no_rtti" counts as given too.
    bool cxx_only_option = false;
    bool exceptions_given = false;
    bool rtti_given = false;
    std::string source;
    // The body also advances i when an option takes its value from the next argument, so that
    // value is not read as an option or source name.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        // Anything without a leading dash is the source name, and so is a lone "-", being shorter
        // than two characters.
        if (arg.size() < 2 || arg[0] != '-') {
            if (!source.empty())
                fe_command_line_error(hooks, "only one source file may be given: " + arg);
            source = arg;
            continue;
        }
        // short forms with the value joined or following
        if (arg[1] != '-') {
            char letter = arg[1];
            std::string value = arg.substr(2);
            if (letter != 'D' && letter != 'U' && letter != 'I')
                fe_command_line_error(hooks, "invalid option: " + arg);
            // "-DA=1" carries its value joined; a bare "-D" takes the next argument whole, even if
            // that begins with a dash.
            if (value.empty()) {
                if (i + 1 >= argc)
                    fe_command_line_error(hooks, "missing value for option: " + arg);
                value = argv[++i];
            }
            if (letter == 'D')
                s.macros.push_back({true, value});
            else if (letter == 'U')
                s.macros.push_back({false, value});
            else
                s.include_dirs.push_back({value, false});
            continue;
        }
        std::string name = arg.substr(2);
        std::string value;
        bool has_value = false;
        // Splits at the first '=' only, so "--define_macro=A=1" gives the name "define_macro" and
        // the value "A=1".
        size_t eq = name.find('=');
        if (eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        const long_option *o = find_option(name);
        // A value joined to an option that takes none, as in "--rtti=1", is refused like an
        // unknown name. The code below dereferences o, so it relies on the error call not
        // returning.
        if (!o || (has_value && !o->takes_arg))
            fe_command_line_error(hooks, "invalid option: " + arg);
        // Tests has_value rather than an empty value: "--define_macro=" passes an empty value on
        // and does not consume the next argument.
        if (o->takes_arg && !has_value) {
            if (i + 1 >= argc)
                fe_command_line_error(hooks, "missing value for option: " + arg);
            value = argv[++i];
        }
        switch (o->id) {
        case o_c:
            s.cplusplus = false;
            break;
        case o_c_std:
            s.cplusplus = false;
            s.standard = o->standard;
            break;
        case o_cpp:
            s.cplusplus = true;
            break;
        case o_cpp_std:
            s.cplusplus = true;
            s.standard = o->standard;
            break;
        case o_gnu:
            // the language follows the checker's C++ option, whatever the
            // name says, and never conflicts with "--c"
            s.cplusplus = cpp_option;
            // "no_gcc" and "no_g++" turn GNU mode off but have still set the language just above.
            s.gnu_mode = o->value != 0;
            // Drops a standard chosen earlier that belongs to the other language. With "--c99
            // --gcc" and cpp_option true, "c99" lacks the "c++" prefix and is cleared; with
            // cpp_option false it is kept.
            if (!s.standard.empty() && (s.standard.rfind("c++", 0) == 0) != cpp_option)
                s.standard.clear();
            break;
        // The value has already been consumed from the argument list and is not used.
        case o_gnu_version:
            break;
        case o_exceptions:
            s.exceptions = o->value != 0;
            exceptions_given = true;
            cxx_only_option = true;
            break;
        case o_rtti:
            s.rtti = o->value != 0;
            rtti_given = true;
            cxx_only_option = true;
            break;
        case o_include_directory:
            s.include_dirs.push_back({value, false});
            break;
        case o_sys_include:
            // Without the checker's C++ option the directory is dropped, though its value was
            // consumed; qvr_sys_include below adds its directory in either case.
            if (cpp_option)
                s.include_dirs.push_back({value, true});
            break;
        case o_qvr_sys_include:
            s.include_dirs.push_back({value, true});
            break;
        case o_define:
            s.macros.push_back({true, value});
            break;
        case o_undefine:
            s.macros.push_back({false, value});
            break;
        case o_preinclude:
            s.preincludes.push_back(value);
            break;
        case o_error_limit: {
            long v = 0;
            // Zero is accepted; negative or non-numeric text is an error.
            if (!parse_int(value, &v) || v < 0)
                fe_command_line_error(hooks, "invalid error limit: " + value);
            s.error_limit = int(v);
            break;
        }
        case o_diag_suppress:
        case o_diag_remark:
        case o_diag_warning:
        case o_diag_error: {
            // The four options share one list parser and differ only in the severity they request.
            int severity = o->id == o_diag_suppress ? 3
                         : o->id == o_diag_remark   ? fe_sev_remark
                         : o->id == o_diag_warning  ? fe_sev_warning
                                                    : fe_sev_error;
            size_t start = 0;
            // The comparison includes the end of the text so that an empty item is seen and
            // refused: for "68," start becomes 3, equal to the size, and the empty item ends in an
            // error. An empty value fails the same way on the first pass.
            while (start <= value.size()) {
                size_t comma = value.find(',', start);
                std::string item = value.substr(start, comma == std::string::npos ? std::string::npos
                                                                                  : comma - start);
                long n = 0;
                // Items are applied one at a time, so those before a bad one are already recorded
                // when the error is raised.
                if (!parse_int(item, &n) || set_message_severity(&s, int(n), severity, 1, kept_warning_note))
                    fe_command_line_error(hooks, "invalid error number: " + item);
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
            break;
        }
        case o_display_error_number:
        case o_remarks:
        case o_ignored:
            break;
        case o_max_std_library_check:
            // Kept as text, without being checked here.
            out->std_library_levels.push_back(value);
            break;
        case o_at_sign:
            at_sign_flag = 1;
            s.at_sign = true;
            break;
        case o_anonymous_union:
            anonymous_union_declaration_flag = 1;
            s.anonymous_unions = true;
            break;
        }
    }
    if (source.empty())
        fe_command_line_error(hooks, "no source file was given");
    s.primary_source = source;
    // In a C check the C completion (and its refusal of C++-only options)
    // runs only when the checker's C++ option is set.
    if (!s.cplusplus && cpp_option && cxx_only_option) {
        if (exceptions_given)
            fe_command_line_error(hooks, "exception handling option can be used only when compiling C++");
        if (rtti_given)
            fe_command_line_error(hooks, "RTTI option can be used only when compiling C++");
    }
    // Defaults come after the loop because only then is the language settled. They fill in only
    // what was not given, so "--no_exceptions" keeps exceptions off in C++, and in C neither
    // default is applied.
    if (s.cplusplus && !exceptions_given)
        s.exceptions = true;
    if (s.cplusplus && !rtti_given)
        s.rtti = true;
}
