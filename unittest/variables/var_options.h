// The VAR statement's options and value forms: the variable name, its type
// and the options INIT, EV (VA), MIN, MAX and DELTA parsed into one
// var_statement record, with the checks of their combination and of the
// variable's type. A structure variable is parsed once per field: the caller
// calls var_parse_options until the done flag is 1.
#pragma once

#include "var_records.h"

#include <cstdint>
#include <string>
#include <vector>

// Words of the value forms by script language.
enum var_form_word : int32_t {
    VW_EV, VW_IN, VW_WITH, VW_FROM, VW_TO, VW_STEP, VW_NB_VALUE, VW_NB_TIMES, VW_NB_RANDOM, VW_BOUNDS,
    VW_COUNT
};
const char *var_form_word_text(var_form_word word);

// Largest NB_RANDOM count (VALUEINCO beyond) and the count taken then.
constexpr int32_t RANDOM_COUNT_LIMIT = 256;
constexpr int32_t RANDOM_COUNT_FALLBACK = 10;
// Type items of this length or more are no type.
constexpr size_t TYPE_ITEM_LIMIT = 80;

// What the first round of a statement's parse computed the same for every
// round of an analysed language: the preprocessed name and the options as
// the option list gives them. The caller keeps one over the rounds of a
// statement and forgets it (valid = false) after a round that may have
// changed the preprocessor's definitions or the analyser's symbols other
// than by the value checks' own definitions of VA and INIT, which they
// remove again: a round with a range, a list or link form, an index
// rewrite, an environment or the aggregate's whole check.
struct var_parse_memo {
    bool valid = false;
    std::string text, name, file;
    int32_t language = 0, case_mode = 0, line = 0;
    value_options options;   // after the option list
};

int32_t var_parse_options(const char *text, int32_t language, int32_t case_mode, var_statement &statement,
                          std::string &variable, int32_t &field_counter, int32_t &structure, int32_t &generate,
                          int32_t &done, int32_t environment_level, var_parse_memo *memo = nullptr);

int32_t var_parse_option_list(const char *text, value_options &options, int32_t language);

int32_t var_option_init(const char *rest, value_options &options, int32_t language, const char *value);
int32_t var_option_ev(const char *rest, value_options &options, int32_t language, const char *value);
int32_t var_option_min(const char *rest, value_options &options, int32_t language, const char *value);
int32_t var_option_max(const char *rest, value_options &options, int32_t language, const char *value);
int32_t var_option_delta(const char *rest, value_options &options, int32_t language, const char *value);
int32_t var_init_link_list(const char *rest, value_options &options, int32_t language);
int32_t var_ev_in_list(const char *rest, value_options &options, int32_t language);
int32_t var_from_value_count(value_options &options, int32_t from_kind, int32_t language);
int32_t var_check_value_lists(value_options &options, int32_t &generate, int32_t language, const char *option_text,
                              int32_t field_counter, int32_t aggregate, int32_t structure, int32_t indexed);
int32_t var_check_options(value_options &options, const char *variable);
int32_t var_resolve_type(var_statement &statement, const char *variable, int32_t language);
int32_t var_structure_field_next(const char *variable, std::string &type_text, std::string &field_name,
                                 int32_t &field_counter, int32_t &structure, int32_t &aggregate, int32_t &first,
                                 int32_t &last, std::string &prefix, std::string &suffix, int32_t language);
int32_t var_name_is_option(const char *text);

const std::string &current_value_text();
void current_value_text_set(const char *text);
int32_t var_statement_mode();
void var_statement_mode_set(int32_t mode);
int32_t registre_warning();

// ut_predefined_type, also for a type word written in capitals.
int32_t predefined_type(std::string &type_text, std::string &french, int32_t &kind, value_format &format,
                        int32_t list, int32_t &size);

// Clears a record as the caller must before a statement: texts empty, flags
// 0, display format 6, size 0, kind 0, no reference.
void var_statement_clear(var_statement &statement);

// ---- The structures of the structure-name registry as the field walk and
// DECLARE see them ----
struct struct_name_entry;
struct structure_field_view {
    std::string name;        // as written, with its dimensions ("t[1..3]")
    std::string type_name;   // a predefined type or a structure's name
    int32_t dimensions = 0;  // number of array dimensions
};
struct structure_view {
    int32_t aggregate = 0;   // the structure's aggregate mark
    int32_t recursive = 0;   // it inherits itself (that inheritance left out of the fields)
    std::vector<structure_field_view> fields;
};
// The reader of a registry entry's fields: by default the structure
// definitions' own (structure_view_read); tests may set another.
using structure_view_reader = void (*)(const struct_name_entry *entry, structure_view &out);
void structure_view_reader_set(structure_view_reader reader);
void structure_view_of(const struct_name_entry *entry, structure_view &out);
// The number of leaf fields (those of sub-structures included); -1 when the
// structure holds itself (STRRECURS reported).
int64_t structure_leaf_count(const struct_name_entry *entry);
