// Table-driven command-line engine: expands environment references and
// argument files, matches words against an option descriptor, stores the
// converted values in the descriptor, and reports refusals as one translated
// line followed by the usage text. Every block it allocates is tracked so that
// cab_free_all releases them all at once.
#pragma once

#include <cstddef>
#include <cstdint>

enum cab_error_kind {
    CAB_ARG_VALUE_TOO_SMALL = 0,
    CAB_ARG_VALUE_TOO_LARGE = 1,
    CAB_ARG_LENGTH_TOO_SMALL = 2,
    CAB_ARG_LENGTH_TOO_LARGE = 3,
    CAB_TOO_MANY_ARGUMENTS = 4,
    CAB_LIST_FORBIDDEN_ARGUMENT = 5,
    CAB_UNKNOWN_OPTION = 6,
    CAB_INVALID_CHARACTER = 7,
    CAB_OPTION_TWICE = 8,
    CAB_MANDATORY_ARGUMENT = 9,
    CAB_NO_ARGUMENT = 10,
    CAB_LIST_FORBIDDEN_OPTION = 11,
    CAB_ARGUMENT_MISSING = 12,
    CAB_AMBIGUOUS_OPTION = 13,
    CAB_UNKNOWN_VALUE = 14,
    CAB_AMBIGUOUS_VALUE = 15,
    CAB_ILLEGAL_COMBINATION = 16,
    CAB_FILE_NOT_FOUND = 17,
    CAB_NO_MEMORY = 18,
    CAB_COMMAND_ANALYSIS = 19,
    CAB_BAD_OPTION_NAME = 20,
    CAB_ERROR_KIND_COUNT = 21,
};

extern const char *const cab_error_texts[CAB_ERROR_KIND_COUNT];

// A value found at run time: the text address for kind 'C', the number for
// 'I' and 'L'.
struct cab_value {
    const char *text;
    long number;
    cab_value *next;
};

struct cab_enum_value {
    char name[21];
    int32_t selected;
    cab_enum_value *next;
};

// A positional parameter, also the value descriptor of an option.
struct cab_param {
    char name[21];
    char kind;          // 'C' text, 'I' int, 'L' long
    char list;          // 'Y' several values allowed, 'N' one
    int32_t minimum;    // length bounds for 'C', value bounds for 'I'/'L'
    int32_t maximum;
    int32_t optional;   // 0: a positional parameter that must be given
    cab_param *next;
    cab_value *first_value;
};

struct cab_option {
    char name[21];
    int32_t value_required;
    cab_param *value;             // none for a flag
    int32_t found;                // 0 not given, 1 given, -1 given as "no"+name or negatable left off
    int32_t negatable;
    int32_t on_by_default;
    int32_t default_value;        // number (from 1) into the enumerated values, 0 none
    cab_enum_value *first_enum;
    cab_option *next;
};

struct cab_forbidden;

struct cab_descriptor {
    char program[42];
    char option_prefix;
    char value_separator;
    char list_separator;
    int32_t name_languages;
    cab_param *first_param;
    cab_option *first_option;
    cab_forbidden *first_forbidden;
};

// Chooses the descriptor (and its usage text) that the engine works on.
void cab_set_descriptor(cab_descriptor *descriptor, const char *usage);
cab_descriptor *cab_current_descriptor();

int expand_arguments(int *argc, char ***argv);
int analyse_command(int argc, char **argv);

int cab_option_number(const char *name);
cab_value *cab_option_value(int option_number, int value_number);
cab_value *cab_param_value(int param_number, int value_number);

void *cab_malloc(std::size_t size);
void *cab_realloc(void *block, std::size_t size);
void cab_free_all();

// Internals, exposed for the tests and for reuse.
int cab_match_name(const char *word, const char *name);
char *cab_expand_env(const char *text);
int cab_read_option_file(const char *path);
void cab_show_error(const char *error_text, const char *word, const char *usage);
void cab_error(int kind, const char *word);
void cab_no_memory();
