// The rule catalogue: the static table of every rule the checker knows, in
// rule-id order, with its identifier, severity, label, message, parameters
// and edition; lookups by id and by name, the integrity check, the edition
// choice and the conversion of rule parameters.
#pragma once

#include "rule_ids.h"

#include <cstdint>

// A rule id is an index into the catalogue (0..RULE_COUNT-1); lists of rule
// ids end with QVR_last.
using rule_id = int;

constexpr int RULE_COUNT = 287;
constexpr int RULE_ID_TEXT_COUNT = 288;   // the identifier table, QVR_last included

enum rule_severity {
    RULE_SEVERITY_INFO = 0,
    RULE_SEVERITY_WARNING = 1,
    RULE_SEVERITY_ERROR = 2,
    RULE_SEVERITY_JUSTIFIED = 3,
    RULE_SEVERITY_UNPLUGGED = 4,
};

extern const char *const rule_severity_names[5];   // "Info" .. "Unplugged"

enum rule_edition {
    RULE_EDITION_NONE = 1,   // no edition chosen (the edition state only)
    RULE_EDITION_2004 = 2,
    RULE_EDITION_2012 = 3,
    RULE_EDITION_BOTH = 4,   // edition_filter only
};

// Converts a configured or default parameter text for a rule; returns the new
// current parameter text.
using rule_param_converter = const char *(*)(const char *text, rule_id rule);

struct rule_record {
    int32_t id;
    const char *identifier;
    uint32_t set_by_config;
    uint32_t hit_count;
    int32_t repeat;
    int32_t severity;
    const char *label;               // rule_empty_text: the console shows the identifier
    const char *current_param;       // rule_empty_text until set
    const char *default_param;       // or none
    const char *message;             // entity-encoded, with %name%, %param%, %location%
    const char *param_description;   // names of a report, separated by '#'
    const char *group;
    rule_param_converter converter;  // or none
    const char *reserved;
    const char *param_text;          // rule_empty_text until PARAMTXT sets it
    int32_t edition_filter;          // 2 (2004 only), 3 (2012 only), 4 (both)
};

// The one shared empty text of the built-in records; compared by identity.
extern const char rule_empty_text[];

extern rule_record rule_catalogue[RULE_COUNT];
extern const rule_record rule_catalogue_builtin[RULE_COUNT];   // the rows as built in
extern const char *const rule_identifier_table[RULE_ID_TEXT_COUNT];

// Numeric parameter slots: rules 17..59 map through a byte table, every other
// rule to the last slot.
constexpr int RULE_PARAM_SLOT_COUNT = 23;
extern int32_t rule_param_slots[RULE_PARAM_SLOT_COUNT];
extern const int32_t rule_param_slot_initial[RULE_PARAM_SLOT_COUNT];
extern const unsigned char rule_param_slot_of[60];
int rule_param_slot(rule_id rule);

// Map of characters that look alike: each byte to the representative of its
// group, every other byte to itself.
extern unsigned char ambiguous_char_map[256];

// Edition state: RULE_EDITION_NONE, _2004 or _2012, and the name of the
// configuration that chose it (or none).
int rule_edition_state();
const char *rule_edition_name();

int compare_natural_nocase(const char *a, const char *b);

rule_record *get_rule_record(rule_id rule);
int get_rule_severity(rule_id rule);
const char *get_rule_label(rule_id rule);
const char *get_rule_message(rule_id rule);
const char *get_rule_default_param(rule_id rule);
const char *get_rule_current_param(rule_id rule);
const char *get_rule_param_description(rule_id rule);
const char *get_rule_group(rule_id rule);
int get_rule_repeat(rule_id rule);

rule_record *find_rule_by_identifier(const char *text);
rule_record *find_rule_by_name(const char *text);
const char *rule_identifier_of(const rule_record *record);
rule_id rule_id_of(const rule_record *record);

int get_rule_param_value(rule_id rule);
void init_rule_params();
const char *convert_numeric_param(const char *text, rule_id rule);
const char *memolistecsv(const char *text, rule_id rule);
const char *define_ambigus_char_set(const char *text, rule_id rule);

// Checks the catalogue; with findings, prints them and ends the process with
// the internal-error status. The lenient mode (after a configuration file)
// skips the severity and entity tests and gives unlabelled plugged rules their
// identifier as label.
void check_rule_table(const char *source_label, int lenient);
void load_rule_configuration(const char *file);
void select_rule_edition(const char *source_name, const char *version);
void apply_rule_definition(const char *name, const char *label, const char *message, const char *param,
                           int severity, int repeat, const char *group, const char *param_text);

// Puts the catalogue back into its built-in state (tests).
void reset_rule_catalogue();
