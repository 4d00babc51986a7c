// Builders of classes, enumerations, templates and declaration lists for the
// tests of the declaration services (printing, copying, declaring, lines).
#pragma once

#include "decl_services.h"
#include "model_builders.h"

#include <initializer_list>
#include <string>

// Builds classes, unions, enumerations and single declaration entries from short tables of rows,
// and gathers printed declarations into strings. Unlike aggregate, these builders add nothing to a
// symbol table. A class is made in two steps: class_head creates the node, then finish_class
// attaches members and bases to that same node, and make_class joins both steps. member_list needs
// the node first because member symbols point back to their owner.
struct member_row {
    const char *name;
    type_node *type;
    uint32_t access = ACCESS_PUBLIC;
    uint32_t storage = 0;
    const char *init = nullptr;
    bool label = false;       // an access label (no symbol)
    bool access_decl = false; // an access declaration
    bool forward = false;
    type_node *owner = nullptr; // the symbol's owner when not the class itself
};

// Name and type stay null because member_list makes no symbol for a label; the access value is
// what the row carries.
inline member_row label(uint32_t access)
{
    member_row row{nullptr, nullptr};
    row.access = access;
    row.label = true;
    return row;
}

// Member cells owned by the class type.
inline member_cell *member_list(type_node *cls, std::initializer_list<member_row> rows)
{
    member_cell *first = nullptr;
    member_cell *last = nullptr;
    for (const member_row &row : rows) {
        symbol_rec *symbol = nullptr;
        if (!row.label) {
            // An explicit owner changes the symbol alone; the cell still joins the list of cls.
            type_node *owner = row.owner ? row.owner : cls;
            symbol = CPP_make_symbol(row.name ? A(row.name) : nullptr, row.type, 1, owner, A("x.h"));
            symbol->storage = row.storage;
            if (row.init)
                symbol->init = init_value_make(0, row.init);
        }
        // For a label the symbol passed here is null, so code walking the list must expect cells
        // without one.
        member_cell *cell = CPP_make_member_cell(symbol, row.access, row.access_decl ? 1 : 0, nullptr, last);
        cell->forward = row.forward ? 1 : 0;
        if (last)
            last->next = cell;
        else
            first = cell;
        last = cell;
    }
    return first;
}

struct base_row {
    type_node *type;
    uint32_t access = ACCESS_PUBLIC;
    bool is_virtual = false;
};

// Carries access and virtual bases through, where aggregate makes each base public and
// non-virtual. An empty list gives null.
inline base_cell *base_list(std::initializer_list<base_row> rows)
{
    base_cell *first = nullptr;
    base_cell *last = nullptr;
    for (const base_row &row : rows) {
        base_cell *cell = CPP_make_base_cell(row.type, row.is_virtual ? 1 : 0, row.access, 0, nullptr);
        if (last)
            last->next = cell;
        else
            first = cell;
        last = cell;
    }
    return first;
}

// A class type without payload yet, so that members can be owned by it.
inline type_node *class_head(class_qualifier owner = {0, nullptr})
{
    return CPP_make_type(TYPE_CLASS, nullptr, owner.in_class, owner.scope_type);
}

// Fills the node in place and returns it, so pointers to cls taken earlier stay good. That lets a
// member row mention its own class, for example through ptr(cls).
inline type_node *finish_class(type_node *cls, const char *name, std::initializer_list<member_row> rows,
                               std::initializer_list<base_row> bases = {}, uint32_t key = 0)
{
    cls->payload = CPP_make_class_payload(nullptr, name ? A(name) : nullptr, member_list(cls, rows),
                                          base_list(bases), key);
    return cls;
}

// The rows are evaluated before the class node exists, so they cannot refer to it. Use class_head
// and finish_class for a class that mentions itself.
inline type_node *make_class(const char *name, std::initializer_list<member_row> rows,
                             std::initializer_list<base_row> bases = {}, uint32_t key = 0,
                             class_qualifier owner = {0, nullptr})
{
    return finish_class(class_head(owner), name, rows, bases, key);
}

inline type_node *make_union(const char *name, std::initializer_list<member_row> rows,
                             class_qualifier owner = {0, nullptr})
{
    // Created without a payload first, so that member_list can name it as the owner.
    type_node *type = CPP_make_type(TYPE_UNION, nullptr, owner.in_class, owner.scope_type);
    type->payload = CPP_make_union_payload(nullptr, name ? A(name) : nullptr, member_list(type, rows));
    return type;
}

// A null value means the enumerator has no explicit initializer. The name is required, as
// make_enum interns it without a null test.
struct enumerator_row {
    const char *name;
    const char *value = nullptr;
};

inline type_node *make_enum(const char *name, std::initializer_list<enumerator_row> rows,
                            class_qualifier owner = {0, nullptr})
{
    enumerator_rec *first = nullptr;
    enumerator_rec *last = nullptr;
    uint32_t count = 0;
    for (const enumerator_row &row : rows) {
        enumerator_rec *e =
            CPP_make_enumerator(A(row.name), row.value ? init_value_make(0, row.value) : nullptr, nullptr, last);
        if (last)
            last->next = e;
        else
            first = e;
        last = e;
        ++count;
    }
    return CPP_make_type(TYPE_ENUM, CPP_make_enum_payload(name ? A(name) : nullptr, count, first, last),
                         owner.in_class, owner.scope_type);
}

// A brace list of leaf values.
inline init_value_tree *brace_list(std::initializer_list<const char *> items)
{
    // Stays null for an empty list, so the caller gets no tree at all.
    init_value_tree *tree = nullptr;
    // The first item creates the tree with 1 as first argument; later items are made with 0 and
    // appended. For "1", "2" that is init_value_make(1, "1"), then an append of init_value_make(0,
    // "2").
    for (const char *item : items)
        tree = tree ? init_value_append(tree, init_value_make(0, item)) : init_value_make(1, item);
    return tree;
}

struct printed_parts {
    std::string prefix;
    std::string middle;
    std::string suffix;
};

// Keeps the three output strings apart, so a test can check which part a piece of text landed in.
inline printed_parts print_parts(type_node *type, uint32_t mode = PRINT_PLAIN, const type_node *context = nullptr,
                                 int expand = 0)
{
    printed_parts out;
    CPP_print_decl(type, out.prefix, out.middle, out.suffix, expand, "", 1, 0, mode, context);
    return out;
}

// A declaration assembled as the generators do: prefix, blank, middle, name, suffix.
inline std::string declaration(type_node *type, const char *name, int expand = 0, uint32_t mode = PRINT_PLAIN,
                               const type_node *context = nullptr, int with_body = 0)
{
    std::string p, m, s;
    CPP_print_decl(type, p, m, s, expand, "", 1, with_body, mode, context);
    // The blank is added even when middle and name are empty. Parts "int", "*" and "" with the
    // name p give "int *p".
    return p + " " + m + (name ? name : "") + s;
}

// One declaration entry holding a new symbol.
inline decl_entry *entry_of(const char *name, type_node *type, uint32_t storage = 0, const char *file = "a.h",
                            class_qualifier owner = {0, nullptr})
{
    symbol_rec *symbol = CPP_make_symbol(name ? A(name) : nullptr, type, owner.in_class, owner.scope_type, A(file));
    symbol->storage = storage;
    // The entry is created with two null pointers and put into no table, so a test can chain
    // entries itself.
    return CPP_make_decl_entry(symbol, nullptr, nullptr);
}
