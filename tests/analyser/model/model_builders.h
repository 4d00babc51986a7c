// Small builders of declaration-model records for the tests, and a fixture
// that owns one symbol table and records the analyser's messages.
#pragma once

#include "analyser_callback.h"
#include "atoms.h"
#include "decl_model.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// Builds analyser type nodes, parameter lists, symbols and table entries by hand, so tests can
// feed the model without parsing source text. The type builders nest: func takes nodes made by ptr
// or base, and aggregate or declare puts the result into a symbol table. Names go through
// atom_intern, so builders belong after the fixture's SetUp, which calls atom_init. The fixture
// also routes analyser messages through record_message into one shared list, which reported()
// returns.
struct reported_message {
    int32_t level;
    std::string code;
    std::string argument;
};

// The list is a local static of an inline function, so all sources including this header share it.
// It outlives a single test, which is why SetUp empties it.
inline std::vector<reported_message> &reported()
{
    static std::vector<reported_message> messages;
    return messages;
}

// A null code is stored as an empty string, because building a std::string from a null pointer is
// undefined. The last two callback arguments are dropped.
inline void record_message(int32_t level, const char *code, const QString &argument, const char *, int32_t)
{
    reported().push_back({level, code ? code : "", argument.toStdString()});
}

inline atom A(const char *text)
{
    return atom_intern(text);
}

// The name matters as much as the bits: int_type() and base("long", -32) differ in name alone, and
// the comparison tests expect them to differ.
inline type_node *base(const char *name, int32_t bits, int32_t char_flag = 0)
{
    return CPP_make_type(TYPE_BASE, CPP_make_base_payload(A(name), bits, char_flag), 0, nullptr);
}
inline type_node *int_type() { return base("int", -32); }
inline type_node *char_type() { return base("char", -8, 1); }
inline type_node *floating(const char *name)
{
    return CPP_make_type(TYPE_FLOAT, CPP_make_float_payload(A(name)), 0, nullptr);
}
inline type_node *void_type() { return CPP_make_type(TYPE_VOID, nullptr, 0, nullptr); }
inline type_node *ellipsis() { return CPP_make_type(TYPE_ELLIPSIS, CPP_make_ellipsis_payload(1), 0, nullptr); }
inline type_node *ptr(type_node *pointee)
{
    return CPP_make_type(TYPE_POINTER, CPP_make_ptr_payload(pointee, nullptr), 0, nullptr);
}
// The dimension is text, not a number: arr(t, "3") stands for t[3], and a null dimension for t[].
inline type_node *arr(type_node *element, const char *dimension = nullptr)
{
    return CPP_make_type(TYPE_ARRAY, CPP_make_array_payload(element, dimension ? A(dimension) : nullptr, nullptr), 0,
                         nullptr);
}
inline type_node *ref(type_node *referenced)
{
    return CPP_make_type(TYPE_REFERENCE, CPP_make_ref_payload(referenced), 0, nullptr);
}
// The payload is made from the word alone and the inner type is filled in afterwards. A null type
// is accepted: the signature tests pass qual("const", nullptr) as the trailing qualifier of a
// function.
inline type_node *qual(const char *word, type_node *type)
{
    type_node *node = CPP_make_type(TYPE_QUALIFIED, CPP_make_qual_payload(A(word)), 0, nullptr);
    CPP_qual_of(node)->type = type;
    return node;
}
inline type_node *tdef(const char *name, type_node *aliased)
{
    return CPP_make_type(TYPE_TYPEDEF, CPP_make_typedef_payload(aliased, A(name)), 0, nullptr);
}

struct param_spec {
    const char *name;
    type_node *type;
    bool has_default = false;
};

// An empty list returns null and stores null through last_out as well.
inline param_cell *param_list(std::initializer_list<param_spec> params, param_cell **last_out = nullptr)
{
    param_cell *first = nullptr;
    param_cell *last = nullptr;
    for (const param_spec &p : params) {
        symbol_rec *symbol = CPP_make_symbol(p.name ? A(p.name) : nullptr, p.type, 0, nullptr, nullptr);
        if (p.has_default)
            symbol->init = init_value_make(0, "0");
        // A cell receives its predecessor here and is linked forward just below. For parameters a
        // and b, a becomes first; then b receives a, and a->next becomes b.
        param_cell *cell = CPP_make_member_entry(symbol, nullptr, last);
        if (last)
            last->next = cell;
        else
            first = cell;
        last = cell;
    }
    if (last_out)
        *last_out = last;
    return first;
}

inline type_node *func(type_node *result, std::initializer_list<param_spec> params, type_node *trailing = nullptr)
{
    param_cell *last = nullptr;
    param_cell *first = param_list(params, &last);
    // The count is the number of rows, so a lone void parameter counts as 1, while an empty list
    // counts as 0 with both ends null.
    signature_rec *signature = CPP_make_signature(uint32_t(params.size()), first, last, trailing, nullptr, nullptr,
                                                  nullptr, nullptr, 0, nullptr);
    return CPP_make_type(TYPE_FUNCTION, CPP_make_func_payload(result, signature), 0, nullptr);
}

// A null name leaves the symbol unnamed. aggregate uses this for tag entries, whose name sits in
// the type's payload instead.
inline decl_entry *declare(symbol_table *table, int32_t region, const char *name, type_node *type,
                           class_qualifier owner = {0, nullptr}, uint32_t storage = 0)
{
    symbol_rec *symbol = CPP_make_symbol(name ? A(name) : nullptr, type, owner.in_class, owner.scope_type, A("x.h"));
    symbol->storage = storage;
    return CPP_table_append(table, region, symbol);
}

struct member_spec {
    const char *name;
    type_node *type;
    uint32_t access = ACCESS_PUBLIC;
    uint32_t storage = 0;
};

// A class, struct (key 1) or union type whose members are also declared in
// the ordinary region, owned by the aggregate; its tag entry is added when
// it has a name.
inline type_node *aggregate(symbol_table *table, uint32_t kind, const char *name,
                            std::initializer_list<member_spec> members, class_qualifier owner = {0, nullptr},
                            std::initializer_list<type_node *> bases = {})
{
    // The type has to exist before its payload, since the member symbols name it as their owner.
    type_node *type = CPP_make_type(kind, nullptr, owner.in_class, owner.scope_type);
    member_cell *first = nullptr;
    member_cell *last = nullptr;
    for (const member_spec &m : members) {
        symbol_rec *symbol = CPP_make_symbol(m.name ? A(m.name) : nullptr, m.type, 1, type, A("x.h"));
        symbol->storage = m.storage;
        member_cell *cell = CPP_make_member_cell(symbol, m.access, 0, nullptr, last);
        if (last)
            last->next = cell;
        else
            first = cell;
        last = cell;
        // Unnamed members stay in the member chain but get no table entry.
        if (m.name)
            CPP_table_append(table, REGION_ORDINARY, symbol);
    }
    // A union payload takes no bases, so any passed with TYPE_UNION are ignored.
    if (kind == TYPE_UNION) {
        type->payload = CPP_make_union_payload(nullptr, name ? A(name) : nullptr, first);
    } else {
        // member_count is incremented without being set first, and first_base stays unassigned
        // when there are no bases, so this relies on CPP_model_alloc returning zeroed memory.
        auto *payload = static_cast<class_payload *>(CPP_model_alloc(sizeof(class_payload)));
        payload->name = name ? A(name) : nullptr;
        payload->first_member = first;
        payload->last_member = last;
        payload->key = 1;
        for (const member_cell *cell = first; cell; cell = cell->next)
            ++payload->member_count;
        payload->befriends_unit = CPP_befriends_unit(first);
        base_cell *last_base = nullptr;
        for (type_node *b : bases) {
            base_cell *cell = CPP_make_base_cell(b, 0, ACCESS_PUBLIC, 0, nullptr);
            if (last_base)
                last_base->next = cell;
            else
                payload->first_base = cell;
            last_base = cell;
        }
        payload->last_base = last_base;
        type->payload = payload;
    }
    if (name)
        declare(table, REGION_TAGS, nullptr, type, owner);
    return type;
}

struct model_fixture : ::testing::Test {
    symbol_table table{};

    // An overriding fixture must call this before it uses any builder. conversion_grade is a
    // global that comparisons raise but do not lower, so it is cleared here along with the
    // messages.
    void SetUp() override
    {
        atom_init();
        CPP_table_init(&table, "Driver");
        C_CPP_current_callback = record_message;
        reported().clear();
        conversion_grade = 0;
    }

    void TearDown() override
    {
        CPP_table_free(&table);
        C_CPP_current_callback = nullptr;
    }
};
