// The command line of quorlint: four positional parameters and twelve options,
// read through the command-line engine into a program_options record and three
// global settings.
#pragma once

#include <cstdint>

// One name of a list option: the link to the next node, followed in the same
// block by the text.
struct option_name_node {
    option_name_node *next;
    const char *text() const { return reinterpret_cast<const char *>(this + 1); }
};

struct program_options {
    const char *src;            // the source file as given
    const char *xob;            // the result-file argument as given
    char *def;                  // the resolved definition-file path (owned)
    char *opp;                  // the resolved analysis-configuration path (owned)
    const char *rule;           // the -RULE file, or none
    const char *file_version;   // the -FILEVERSION text, or none
    option_name_node *incl;
    option_name_node *preinclude;
    option_name_node *define;
    option_name_node *undef;
    option_name_node *std_incl;
    option_name_node *entrypoints;
};

// Console cap of the reporting path: -1 no cap, else the -SILENT count.
extern int32_t console_cap;
// 1 when -CPP was given.
extern int32_t cpp_switch;
// 1 when -CHECKSYSINCLUDE was given.
extern int32_t system_header_switch;

extern const char *const quorlint_usage_text;

// 1 when the command line was accepted, 0 when the engine refused it (its
// message is already shown). Ends the process for -VERSION alone (status 1)
// and for the fatal path errors (status 7).
int read_program_options(int argc, char **argv, program_options *out);
// Frees the two resolved paths and every block of the command-line engine.
void release_program_options(program_options *options);

// Resets the descriptor's run-time state (found states and values), so that
// the command line can be read again in the same process (tests).
void reset_program_option_descriptor();
