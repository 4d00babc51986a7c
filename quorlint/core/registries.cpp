/*
 * Implements the sets as singly linked lists over one shared item pool. The add functions skip
 * values already present and push new ones at the front; clearing a set hands its items to the
 * free list, from which item_new draws before it allocates. The Boolean type names also drive the
 * bound option: the first name saves its value and sets it to 1, and clearing writes the saved
 * value back.
 */
#include "registries.h"

#include "checker_messages.h"

#include <cstring>

item_list disabled_rule_set = nullptr;
item_list boolean_type_name_set = nullptr;
item_list entry_point_set = nullptr;

namespace {

item *free_items = nullptr;

int own_bool_option = 0;
int *bool_option = &own_bool_option;
int saved_bool_option = 0;

} // namespace

void set_front_end_bool_option_location(int *option)
{
    // Only the pointer moves: neither the current value nor saved_bool_option is carried over, so
    // bind before the first Boolean name is added.
    bool_option = option ? option : &own_bool_option;
}

int *front_end_bool_option() { return bool_option; }

item *item_new()
{
    item *entry;
    if (free_items) {
        entry = free_items;
        free_items = entry->next;
    } else {
        entry = static_cast<item *>(xmalloc_zero(sizeof(item)));
    }
    // A recycled item still holds its old link, kind and value, so the fields are reset here.
    entry->next = nullptr;
    entry->flags = 0;
    entry->kind = ITEM_UNKNOWN;
    entry->value.pointer = nullptr;
    return entry;
}

item *item_new_name(const char *text)
{
    item *entry = item_new();
    entry->kind = ITEM_STRING;
    entry->value.text = xstrdup(text);
    return entry;
}

item *item_new_rule(int rule)
{
    item *entry = item_new();
    entry->kind = ITEM_IDENT;
    entry->value.rule = rule;
    return entry;
}

void item_push(item_list *list, item *entry)
{
    if (!entry)
        return;
    entry->next = *list;
    *list = entry;
}

void item_release_list(item_list *list)
{
    // The items go onto the free list in list order, so the first item of
    // the released list is the first to be reused.
    item *entry = *list;
    if (!entry)
        return;
    item *last = entry;
    while (last->next)
        last = last->next;
    // Joins the whole list in front of the free items with one link: releasing A, B while X is
    // free gives A, B, X.
    last->next = free_items;
    free_items = entry;
    *list = nullptr;
}

item *item_find_name(item_list list, const char *text)
{
    if (!text)
        return nullptr;
    // The kind is tested before the union is read, since a rule id must not be taken for a text
    // pointer.
    for (item *entry = list; entry; entry = entry->next)
        if (entry->kind == ITEM_STRING && entry->value.text && strcmp(entry->value.text, text) == 0)
            return entry;
    return nullptr;
}

int item_has_name(item_list list, const char *text)
{
    return item_find_name(list, text) ? 1 : 0;
}

int item_has_rule(item_list list, int rule)
{
    for (item *entry = list; entry; entry = entry->next)
        if (entry->kind == ITEM_IDENT && entry->value.rule == rule)
            return 1;
    return 0;
}

void clear_disabled_rules() { item_release_list(&disabled_rule_set); }

int is_rule_disabled(int rule) { return item_has_rule(disabled_rule_set, rule); }

void disable_rule(int rule)
{
    if (!item_has_rule(disabled_rule_set, rule))
        item_push(&disabled_rule_set, item_new_rule(rule));
}

namespace {
unsigned boolean_names_changes = 0;
}

unsigned boolean_type_names_generation() { return boolean_names_changes; }

void clear_boolean_type_names()
{
    ++boolean_names_changes;
    item_release_list(&boolean_type_name_set);
    *bool_option = saved_bool_option;
}

int is_boolean_type_name(const char *name) { return item_has_name(boolean_type_name_set, name); }

void add_boolean_type_name(const char *name)
{
    if (!name || !*name || item_has_name(boolean_type_name_set, name))
        return;
    // Saving again at a second name would record the 1 written here and lose the original value.
    if (!boolean_type_name_set) {
        saved_bool_option = *bool_option;
        *bool_option = 1;
    }
    ++boolean_names_changes;
    item_push(&boolean_type_name_set, item_new_name(name));
}

void clear_entry_points() { item_release_list(&entry_point_set); }

int is_entry_point(const char *name)
{
    if (!name)
        return 0;
    // Holds without an entry in the set, so clearing the entry points does not affect it.
    if (strcmp(name, "main") == 0)
        return 1;
    return item_has_name(entry_point_set, name);
}

void add_entry_point(const char *name)
{
    if (!name || !*name || item_has_name(entry_point_set, name))
        return;
    item_push(&entry_point_set, item_new_name(name));
}
