// Command-line engine: analyses a program's arguments against a static
// description of its positional parameters and options (the descriptor),
// stores the converted values inside that description, reports the first
// error with the usage text, and answers queries about the command line.
#pragma once

#include <cstdint>

constexpr int CAB_MAX_LANGUAGES = 3;    // name languages a descriptor may carry
constexpr int CAB_NAME_SIZE = 21;       // one name: at most 20 characters
constexpr int CAB_PROGRAM_NAME_SIZE = 42;

// Kinds of value (cab_value_kind).
enum cab_value_kind : char {
    CAB_TEXT = 'C',   // text, bounds apply to its length
    CAB_INT = 'I',    // 32-bit signed integer
    CAB_LONG = 'L',   // 64-bit signed integer
};

// One stored value: a text reference for 'C', a 32-bit integer for 'I', a
// 64-bit integer for 'L'.
struct cab_value {
    union {
        char *text;
        int32_t int_value;
        int64_t long_value;
    };
    cab_value *next;
};

// A positional parameter, or the value description of an option.
struct cab_param {
    char names[CAB_MAX_LANGUAGES][CAB_NAME_SIZE];
    char kind;          // cab_value_kind
    char list;          // 'Y' several values, 'N' one
    int32_t minimum;    // inclusive bound of the length ('C') or the number
    int32_t maximum;
    int32_t optional;   // 0: a mandatory positional parameter
    cab_param *next;
    cab_value *values;  // run time
};

struct cab_enum_value {
    char names[CAB_MAX_LANGUAGES][CAB_NAME_SIZE];
    int32_t selected;   // run time
    cab_enum_value *next;
};

struct cab_option {
    char names[CAB_MAX_LANGUAGES][CAB_NAME_SIZE];
    int32_t value_required;
    cab_param *value;        // none for a flag
    int32_t found;           // run time: 0 absent, 1 given or on, -1 negated
    int32_t negatable;
    int32_t on_by_default;
    int32_t default_value;   // 1-based position among the enumerated values, 0 none
    cab_enum_value *enum_values;
    cab_option *next;
};

// Kinds of the elements of a refused combination; a negative kind asks for
// the element to be absent or negated.
enum : int32_t {
    CAB_ELEMENT_ENUM = 1,
    CAB_ELEMENT_PARAM = 2,
    CAB_ELEMENT_OPTION = 3,
};

struct cab_combination {
    int32_t first_kind;
    void *first;
    int32_t second_kind;
    void *second;
    cab_combination *next;
};

struct cab_descriptor {
    char program_name[CAB_PROGRAM_NAME_SIZE];
    char option_prefix;
    char value_separator;
    char list_separator;
    int32_t languages;             // L; the reference language is L-1
    cab_param *params;
    cab_option *options;
    cab_combination *combinations; // filled at run time
    const char *usage[CAB_MAX_LANGUAGES];
};

// Error kinds: indexes into the engine's table of texts (context "CAB").
enum cab_error_kind : int32_t {
    CAB_VALUE_TOO_SMALL = 0,
    CAB_VALUE_TOO_LARGE = 1,
    CAB_LENGTH_TOO_SMALL = 2,
    CAB_LENGTH_TOO_LARGE = 3,
    CAB_TOO_MANY_ARGUMENTS = 4,
    CAB_LIST_FORBIDDEN_ARGUMENT = 5,
    CAB_UNKNOWN_OPTION = 6,
    CAB_INVALID_CHARACTER = 7,
    CAB_OPTION_TWICE = 8,
    CAB_MANDATORY_VALUE = 9,
    CAB_NO_VALUE_ALLOWED = 10,
    CAB_LIST_FORBIDDEN_OPTION = 11,
    CAB_ARGUMENT_MISSING = 12,
    CAB_AMBIGUOUS_OPTION = 13,
    CAB_UNKNOWN_VALUE = 14,
    CAB_AMBIGUOUS_VALUE = 15,
    CAB_ILLEGAL_COMBINATION = 16,
    CAB_FILE_NOT_FOUND = 17,
    CAB_NO_MEMORY = 18,
    CAB_TITLE = 19,
    CAB_BAD_OPTION_NAME = 20,
    CAB_NOT_A_NUMBER = 21,        // a number with no digits or trailing characters
    CAB_FILE_NOT_READABLE = 22,   // an argument file that opens but cannot be read
};

// The text of an error kind (English, untranslated), or none.
const char *cab_error_text(int32_t kind);

// Installs the program's descriptor and its combination-filling operation
// (which may be none) for the analysis and the queries below.
void cab_set_descriptor(cab_descriptor *descriptor, void (*fill_combinations)());
cab_descriptor *cab_get_descriptor();

// Analyses argv[1] .. argv[argc-1]: 0 on success, -1 after the first error,
// which has been shown with the usage text.
int32_t cab_parse(int32_t argc, char **argv);

// +n / -n / 0 for the option whose reference-language name is `name`.
int32_t cab_option_number(const char *name);
cab_value *cab_option_value(int32_t option, int32_t value);
cab_value *cab_param_value(int32_t param, int32_t value);
void cab_set_language(int32_t index);

// First unescaped occurrence of `character` (never the first character of
// the text; a character after a backslash is ordinary), or none.
char *cab_find_unescaped(char *text, char character);

// Name comparison: the count of equal leading characters (ASCII letters
// compared case-insensitively) when the comparison stopped at the end of
// the name, at the end of the word, or at a value separator in the word;
// otherwise 0. Either text empty gives 0.
int32_t cab_match_name(const char *word, const char *name);

// Tracked allocation: every block is recorded and released by cab_free_all.
void *cab_malloc(int32_t size);
void *cab_realloc(void *block, int32_t size);
void cab_free_all();
// Shows the engine's no-memory text (without a line end).
void cab_no_memory();

// Error display.
class QString;
QString cab_message(int32_t kind);
void cab_error(int32_t kind, const char *word);
void cab_show_error(const char *error_text, const char *word, const char *usage);
