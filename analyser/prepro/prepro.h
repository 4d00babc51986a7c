// The C preprocessor of the declaration analyser: entry points, the macro
// table the caller owns, the orlim pragma state read by the declaration
// analyser and the helpers other analyser parts call.
#pragma once

#include "analyser_callback.h"

#include <cstdint>
#include <string>

constexpr int32_t PREPRO_MAX_LEVELS = 2000;

struct macro_node;
// The macro table: the caller owns it, zero-initialised ("macro_table t = {};"),
// and passes it to every entry. The macros hang on chains chosen by a hash
// of their name; the number of chains doubles whenever there are twice as
// many macros, so that a lookup stays short however many are defined.
struct macro_table {
    macro_node **heads; // size chains, none before the first macro
    uint32_t size;      // a power of two (or 0)
    uint64_t count;     // the nodes linked on the chains
};

// Initialises the run (directory list when dir_init is set, predefined names,
// -D texts) and, when path is given, reads that file for its definitions only.
void prepro_file(uint32_t pedantic, uint32_t traditional, uint32_t language, const char *const *definitions,
                 const char *const *directories, const char *path, macro_table *table, int32_t dir_init);
// Preprocesses a text; *result receives a new text (mem_free). Answers the
// number of level-2 messages reported during the call.
uint32_t prepro_text(const char *text, uint32_t ignore_stop, const char *file_name, uint32_t first_line,
                     char **result, macro_table *table, analyser_callback callback);
// As prepro_text for a text whose output the caller does not want (the
// definitions and undefinitions sent around checks): the same work and
// messages, the same output line carried to the next text, no text made.
// For a text that prepro_text would give back as it stands after its line
// marker (one line, no directive, comment or literal left open, no macro
// named): the pass's effects on the run without the text, and 1; otherwise
// 0, nothing done (the caller passes the text to prepro_text).
int32_t prepro_text_as_is(const char *text, uint32_t ignore_stop, const char *file_name, uint32_t first_line,
                          macro_table *table, analyser_callback callback);
uint32_t prepro_text_unused(const char *text, uint32_t ignore_stop, const char *file_name, uint32_t first_line,
                            macro_table *table, analyser_callback callback);
// Ends a run of texts: reports the conditionals left open, undefines the
// macros and, with free_directories, empties the include directory list.
void prepro_reset(macro_table *table, int32_t free_directories);
// Ends the last run of a process that exits right after: reports the
// conditionals left open as prepro_reset does, and leaves the macros, the
// directory list and the kept file texts to the process exit.
void prepro_end(macro_table *table);

// The replacement text of a defined macro, none when it is not one or empty.
const char *prepro_macro_text(const char *name);
// The number of parameters of a function-like macro that takes no variable
// part; -1 for any other name.
int32_t prepro_macro_parameter_count(const char *name);
// Whether the name is known to the preprocessor (a macro, a predefined name
// or a constant), so that a text naming it may expand.
int32_t prepro_name_known(const char *name);
// Defines name with body unless name is already a macro; answers 1 when defined.
int32_t prepro_define_new(const char *name, const char *body);
// Removes a macro given by name, as #undef does.
void prepro_undef_name(const char *name);

// Applied by the declaration scanner to the rest of a passed-through
// "#pragma orlim sizeof" / "signof" line.
void prepro_pragma_sizeof(const char *text, const char *end);
void prepro_pragma_signof(const char *text, const char *end);

// The sizeof pragmas set the sizes in bits of char, short, int, long and
// long long, and the signof pragma the sign of plain char, in the size table
// of the declaration model (CPP_type_sizes, decl_model.h).

// What the sizeof and signof pragmas need of the declaration model for a name
// that is neither char, short, int nor long: the model installs this hook.
// what 0: set the size of the base type the name leads to through typedefs
// to value bits (stored as given); what 1: make it signed (value 1) or
// unsigned (value 0). Answers 1 when the name led to a base type.
using prepro_base_type_hook = int32_t (*)(const char *name, int32_t what, int32_t value);
void prepro_set_base_type_hook(prepro_base_type_hook hook);

// Identifiers the declaration scanner treats as type qualifiers (type_modifier pragma).
struct named_item;
named_item *prepro_type_modifiers();
// Adds a word to that list with its flag; removes a word from it.
void prepro_type_modifier_append(const char *name, uint32_t flag);
void prepro_type_modifier_remove(const char *name);

// The analyser's word-language index given to prepro_file.
uint32_t prepro_language();
// The dialect flag given to prepro_file (1: ANSI).
uint32_t prepro_dialect();

// The C build of the preprocessor (velkan): predefines XVL_CPLUSPLUS_LANGUAGE
// as 0 in place of 1 and joins the variable arguments of a macro call into
// at most 999 characters in place of 9,999. Set before prepro_file.
void prepro_set_c_build(int32_t on);
// Where a quoted "#include" of the name in a text without a file name finds
// its file (the name as written, then the search list); empty when nowhere.
std::string prepro_find_include(const char *name);
// Whether a file the preprocessor read is a system header: one named in
// angle brackets by its #include, or included from a system header.
bool prepro_is_system_file(const char *path);
// 0 for a name that is no file an #include read, 1 for a header of the
// user's own, 2 for a system header.
int32_t prepro_header_kind(const char *path);
int32_t prepro_c_build();
