// List structures built on the ribbon and used across the unit-test library:
// name lists (plain, or sorted with a "used" mark per name), enumeration
// literal tables, the list of included file names, and the joining and
// freeing of qualified-name chains.
#pragma once

#include "ribbon.h"

#include <cstdint>
#include <string>

struct name_node {
    ribbon_desc *text;
    int32_t used;      // 0 when added, 1 once a marking lookup found it
    name_node *next;
};

// Plain lists keep the order of addition; sorted lists hold each name once,
// in increasing text order (only the sorted insertions build them).
void names_append(const char *text, name_node **head);
void names_append_ribbon(const char *text, name_node **head, ribbon *&reference);
ribbon_desc *names_prepend(const char *text, name_node **head);
void names_insert_sorted(const char *text, name_node **head);
void names_insert_sorted_ribbon(const char *text, name_node **head, ribbon *&reference);
// 1 (and the name marked used) when the name is in the sorted list, else 0.
int32_t names_mark_used_default(const char *text, name_node *list);
bool names_mark_used(const char *text, name_node *list, const ribbon *store);
void names_for_each(const name_node *list, void (*action)(const char *text));
void names_for_each_ribbon(const name_node *list, void (*action)(const char *text), const ribbon *store);
// Calls the action for every name not marked used, in list order; 0 when at
// least one was passed, else 1. The action's result is not looked at.
int32_t names_for_each_unused(const name_node *list, int32_t (*action)(void *context, const char *text),
                              void *context);
int32_t names_for_each_unused_ribbon(const name_node *list, int32_t (*action)(int32_t value, const char *text),
                                     int32_t value, const ribbon *store);
// Frees every node; the names stay in their ribbon.
void names_free(name_node **head);

// ---- Enumeration literal tables (names in the default ribbon) ----
struct enum_literal {
    enum_literal *next;
    int32_t value;
    ribbon_desc *name;
};

struct enum_table {
    enum_table *next;
    int32_t identifier;
    ribbon_desc *name;
    enum_literal *literals;
};

void enum_table_define(int32_t identifier, const char *name);
// Appends to the most recently defined table when its identifier matches;
// otherwise nothing happens.
void enum_literal_add(int32_t identifier, int32_t value, const char *name);
enum_table *enum_table_find(int32_t identifier);
enum_literal *enum_literal_find(const enum_table *table, int32_t value);
// The value in decimal, or the literal's name when the table has one.
void enum_value_text(int32_t identifier, int32_t value, std::string &out);

// ---- Included file names ----
struct include_list_entry {
    std::string name;
    int32_t status;   // 1 from the moment the entry is added
    include_list_entry *next;
};

include_list_entry *include_list_add(const char *name);
int32_t include_list_contains(const char *name);
void include_list_rewind();
// From a rewound cursor the first entry, then each next one; after a none
// the walk starts again.
include_list_entry *include_list_next();
void include_list_free();

// ---- Qualified names: the parts of a variable reference ----
struct qualified_name_part {
    std::string name;
    int32_t range = 0;   // set: low .. high follows the name
    std::string low;
    std::string high;
    qualified_name_part *next = nullptr;
    int32_t indexed = 0; // set: the part carries a range (read on the first part)
};

// Each part's name, with "low..high" after it when ranged; no separator.
void qualified_name_join(const qualified_name_part *chain, std::string &out);
// Frees the parts (allocated with new) and leaves the head none.
void qualified_name_free(qualified_name_part **head);
