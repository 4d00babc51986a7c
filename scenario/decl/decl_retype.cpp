// Re-typing of variables by block level: a FORMAT statement (or the checker,
// for the received message) stores another type at a place of the
// declaration model for the rest of a block; each level remembers what it
// replaced and popping the level puts it back.
#include "decl_internal.h"
#include "decl_retype_shared.h"

#include "messages.h"
#include "numtext.h"
#include "sysio.h"
#include "textutil.h"

#include <cstring>

namespace {

// Carries out re-typing requests by writing through the address of a type pointer inside the
// declaration model. The shared templates do the walking and the bookkeeping, retype_view tells
// them how to reach the parts of this model's nodes, and `levels` keeps each address written with
// its old content. As the records hold addresses, a symbol or payload must stay in place until its
// level is popped or cleared. Popping writes the old types back; clearing just forgets the
// records.
retype::block_levels<type_node> levels;

using retype::expanded;
using retype::trimmed;
using retype::warn;

constexpr int32_t MAX_TYPE_DEPTH = 1000;

// The member cell of a named field of a class or union, anonymous unions
// searched too.
member_cell *find_member(const type_node *type, const char *name, int32_t depth)
{
    type = decl_skip_typedefs_qualifiers(type);
    // The depth grows by one for each nested anonymous union; past the limit the name counts as
    // not found, with no error.
    if (!type || depth > MAX_TYPE_DEPTH)
        return nullptr;
    member_cell *lists[2] = {nullptr, nullptr};
    if (const class_payload *payload = CPP_class_of(type)) {
        lists[0] = payload->first_member;
        lists[1] = payload->first_inherited;
    } else if (const union_payload *payload = CPP_union_of(type)) {
        lists[0] = payload->first_member;
    } else {
        return nullptr;
    }
    // A class's own members come before the inherited ones, so a name present in both lists gives
    // the own member.
    for (member_cell *list : lists)
        for (member_cell *cell = list; cell; cell = cell->next) {
            const symbol_rec *symbol = cell->symbol;
            if (!symbol)
                continue;
            if (symbol->name && std::strcmp(symbol->name, name) == 0)
                return cell;
            if (!symbol->name && symbol->type && symbol->type->kind == TYPE_UNION)
                if (member_cell *inner = find_member(symbol->type, name, depth + 1))
                    return inner;
        }
    return nullptr;
}

const type_node *pointee_of(const type_node *type)
{
    const ptr_payload *pointer = CPP_ptr_of(type);
    return type && type->kind == TYPE_POINTER && pointer ? pointer->pointee : nullptr;
}

// A new node of the target's kind and payload with the display words given.
type_node *copy_of(const type_node *target)
{
    CPP_select_table(decl_symbol_table());
    auto *copy = static_cast<type_node *>(CPP_model_alloc(sizeof(type_node)));
    *copy = *target;
    return copy;
}

// Declared ahead because retype_view calls it, while its definition passes retype_view to the
// shared path walk.
type_node **member_place(const std::string &work, const std::string &head, int32_t op, const std::string &rest,
                         const class_qualifier &qualifier);

// The C/C++ model's parts of a node that re-typing goes through.
struct retype_view {
    static bool is_typedef(const type_node *type) { return type->kind == TYPE_TYPEDEF; }
    // A write through this address changes the typedef itself, so whatever else shares the node
    // sees the new type until the level ends.
    static type_node **aliased_place(type_node *type)
    {
        typedef_payload *alias = CPP_typedef_of(type);
        return alias ? &alias->aliased : nullptr;
    }
    static type_node **pointee_place(type_node *type)
    {
        return type->kind == TYPE_POINTER && CPP_ptr_of(type) ? &CPP_ptr_of(type)->pointee : nullptr;
    }
    static type_node **element_place(type_node *type)
    {
        return type->kind == TYPE_ARRAY && CPP_array_of(type) ? &CPP_array_of(type)->element : nullptr;
    }
    static type_node **result_place(type_node *type)
    {
        return type->kind == TYPE_FUNCTION && CPP_func_of(type) ? &CPP_func_of(type)->result : nullptr;
    }
    static type_node **member_type_place(const type_node *type, const char *name)
    {
        member_cell *member = CPP_field_index(type, name, 1) > 0 ? find_member(type, name, 0) : nullptr;
        // The symbol is not null here: find_member passes over cells without one.
        return member ? &member->symbol->type : nullptr;
    }
    static const type_node *through_pointer(const type_node *type)
    {
        const type_node *plain = decl_skip_typedefs(type);
        return plain && plain->kind == TYPE_POINTER ? pointee_of(plain) : type;
    }
    static type_node *type_of_text(const char *text) { return decl_type_of_text_here(text); }
    static type_node *copy_of(const type_node *target) { return ::copy_of(target); }
    // A named type is put in place as it is.
    static type_node *from_named(type_node *named) { return named; }
    static type_node **variable_place(const char *name, const char *scope)
    {
        const class_qualifier qualifier = decl_scope_qualifier(scope);
        decl_entry *entry = decl_find_variable(name, &qualifier);
        // No place makes check_variable give IDENTINCO and leave the model as it was.
        return entry && entry->symbol ? &entry->symbol->type : nullptr;
    }
    static type_node **member_place(const std::string &work, const std::string &head, int32_t op,
                                    const std::string &rest, const char *scope)
    {
        // The leading :: picks the free function; the plain name would find this static member,
        // which takes the scope as text.
        return ::member_place(work, head, op, rest, decl_scope_qualifier(scope));
    }
    // The last argument, the predefined kind, is not used by this model.
    static void set_display_words(type_node *type, value_format format, int32_t size, int32_t)
    {
        type->word1 = format;
        type->word2 = size;
        type->word3 = -1;
    }
};

// The place of a member path "head.a.b" or "head->a"; none after a message.
type_node **member_place(const std::string &work, const std::string &head, int32_t op, const std::string &rest,
                         const class_qualifier &qualifier)
{
    const type_node *current = nullptr;
    if (const decl_entry *entry = decl_find_variable(head.c_str(), &qualifier); entry && entry->symbol) {
        current = decl_skip_typedefs(entry->symbol->type);
        // A head that is no pointer keeps its own type, so "s->a" on a structure reads like "s.a".
        if (op == 2 && current && current->kind == TYPE_POINTER)
            current = decl_skip_typedefs(pointee_of(current));
    } else {
        // Only when no variable has the head's name is it read as a type, so "T.a" can re-type the
        // field a of the type T itself.
        std::string type_name;
        if (expanded(head.c_str(), type_name))
            current = decl_type_of_text_here(type_name.c_str());
    }
    const type_node *reached = decl_skip_typedefs_qualifiers(current);
    if (!reached || (reached->kind != TYPE_CLASS && reached->kind != TYPE_UNION)) {
        warn("NOMVARINC", work);
        return nullptr;
    }
    return retype::member_path_place<retype_view>(current, rest);
}

} // namespace

int32_t split_member_access(const char *text, std::string *head, std::string *rest)
{
    if (!text || !head || !rest)
        return 0;
    // Both outputs are emptied before the text is read, so `text` must not point into either
    // string.
    head->clear();
    rest->clear();
    const char *dot = std::strchr(text, '.');
    const char *arrow = std::strstr(text, "->");
    if (!dot && !arrow) {
        *head = text;
        return 0;
    }
    // The separator that comes first decides: "a.b->c" gives 1 with "a" and "b->c", "a->b.c" gives
    // 2 with "a" and "b.c". The rest is split again by member_path_place.
    if (dot && (!arrow || dot < arrow)) {
        head->assign(text, size_t(dot - text));
        *rest = dot + 1;
        return 1;
    }
    head->assign(text, size_t(arrow - text));
    *rest = arrow + 2;
    return 2;
}

void decl_check_variable(int32_t level, const char *scope, const char *variable, const char *type_text,
                         const char *file, uint32_t line)
{
    decl_set_context(file, scope, line);
    decl_check_variable_ref(level, scope, variable, type_text);
}

void decl_check_variable_ref(int32_t level, const char *scope, const char *variable, const char *type_text)
{
    // retype() indexes the fixed array of levels without a test of its own, so the range is
    // checked before it.
    levels.check_level(level);
    retype::check_variable<retype_view>(levels, level, scope, variable, type_text);
}

// Levels must be popped from the highest down, as pop looks only at lower ones. With an int made
// long at level 0 and char at level 2, popping 2 gives long back, then popping 0 gives int.
void decl_pop_block_declarations(int32_t level) { levels.pop(level); }

void decl_clear_block_levels() { levels.clear(); }

void decl_end_block(int32_t level) { decl_pop_block_declarations(level); }

// Counts places, not requests: a place re-typed twice in a level is one record. A level out of
// range gives 0.
int32_t decl_block_record_count(int32_t level) { return levels.count(level); }

bool decl_any_retyped(int32_t below) { return levels.any(below); }

void decl_with_declared_types(const std::function<void()> &f, int32_t below)
{
    // Old types are written from the highest level down, so the lowest level's is the one f sees.
    // A destructor puts the re-typings back, even when f throws; a type f itself stores at such a
    // place is overwritten then.
    levels.with_types_before(below, f);
}
