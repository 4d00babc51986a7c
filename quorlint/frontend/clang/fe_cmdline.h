// The front end's command-line processing: the long options of the front
// end and those the checker adds, turned into the settings of a run.
#pragma once

#include "frontend.h"

#include <functional>
#include <string>
#include <vector>

// Set by the options "at_sign" and "veldra_allow_anonymous_union_declaration";
// 0 at start, nothing clears them.
extern int at_sign_flag;
extern int anonymous_union_declaration_flag;

struct fe_command_line {
    fe_settings settings;
    // each "max_std_library_check" value, in order (the caller hands them to
    // the standard-library table)
    std::vector<std::string> std_library_levels;
};

// Processes the argument list (entry 0 is the program name). cpp_option is
// the checker's C++ program option. The note hook is called with the
// message number when a request lowers message 20 (see
// set_message_severity). A command-line error is printed and ends the
// process with status 4 (hooks.before_front_end_exit runs first).
void process_command_line(int argc, const char *const *argv, bool cpp_option, fe_command_line *out,
                          fe_hooks &hooks, const std::function<void(int)> &kept_warning_note);

// Changes the severity of a message number: 0 restores the default, 1 shows
// it once only, another value is the new severity. Returns 1 for a number
// outside 1 to 3170 (nothing changed), else 0. A request of 6 or less for
// message 20 calls the note hook and sets 5 instead.
int set_message_severity(fe_settings *settings, int number, int severity, int also_default,
                         const std::function<void(int)> &kept_warning_note);
