// Small sets that options, pragma directives and front-end hooks fill and that
// the rule checks consult: disabled rules, Boolean type names and entry
// points. They share one list type whose items come from a pool with a free
// list, so lists that are cleared and refilled do not allocate again.
#pragma once

#include <cstdint>

enum item_kind {
    ITEM_STRING = 0,       // value.text: an owned copy of a name
    ITEM_EXPRESSION = 1,
    ITEM_STATEMENT = 2,
    ITEM_TYPE = 3,
    ITEM_POINTER = 4,      // "void*"
    ITEM_IDENT = 5,        // value.rule: a rule id
    ITEM_UNKNOWN = 6,      // a new item before its kind is set
};

struct item {
    item *next;
    int32_t flags;         // free for the user of the list
    int32_t kind;          // item_kind
    union {
        char *text;
        int64_t rule;
        void *pointer;
    } value;
};

// A list is a pointer to its first item; none is the empty list.
using item_list = item *;

item *item_new();
item *item_new_name(const char *text);
item *item_new_rule(int rule);
void item_push(item_list *list, item *entry);
void item_release_list(item_list *list);
item *item_find_name(item_list list, const char *text);
int item_has_name(item_list list, const char *text);
int item_has_rule(item_list list, int rule);

extern item_list disabled_rule_set;
extern item_list boolean_type_name_set;
extern item_list entry_point_set;

void clear_disabled_rules();
int is_rule_disabled(int rule);
void disable_rule(int rule);

void clear_boolean_type_names();
int is_boolean_type_name(const char *name);
void add_boolean_type_name(const char *name);
// Counts the changes of the Boolean type names (answers that depend on
// them are kept only while it stays the same).
unsigned boolean_type_names_generation();

void clear_entry_points();
int is_entry_point(const char *name);
void add_entry_point(const char *name);

// The front end's `bool` option (bool is a keyword type when set). The front
// end binds it with set_front_end_bool_option_location; until then the
// registry keeps a value of its own.
void set_front_end_bool_option_location(int *option);
int *front_end_bool_option();
