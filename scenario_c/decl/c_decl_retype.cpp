// Re-typing of variables by block level in the C symbol table: a FORMAT
// statement (or the checker, for the received message) stores another type
// at a place of the C model for the rest of a block; each level remembers
// what it replaced and popping the level puts it back.
#include "c_decl_internal.h"
#include "decl_retype_shared.h"

#include "c_analyser.h"
#include "c_typeops.h"

#include "messages.h"
#include "numtext.h"
#include "sysio.h"

#include <cstring>

namespace {

retype::block_levels<c_type_node> levels;

using retype::expanded;
using retype::trimmed;
using retype::warn;

constexpr int32_t MAX_TYPE_DEPTH = 1000;

// The field entry of a named member of a structure or union; unnamed
// unions and structures are searched too.
c_field_entry *find_member(const c_type_node *type, const char *name, int32_t depth)
{
    type = C_strip(type);
    if (!type || depth > MAX_TYPE_DEPTH || (type->kind != C_STRUCT && type->kind != C_UNION))
        return nullptr;
    for (c_field_entry *cell = C_fields_of(type); cell; cell = cell->next) {
        const c_symbol_rec *symbol = cell->symbol;
        if (!symbol)
            continue;
        if (symbol->name && std::strcmp(symbol->name, name) == 0)
            return cell;
        if (!symbol->name && symbol->type)
            if (c_field_entry *inner = find_member(symbol->type, name, depth + 1))
                return inner;
    }
    return nullptr;
}

const c_type_node *pointee_of(const c_type_node *type)
{
    const c_pointer_payload *pointer = C_pointer_of(type);
    return type && type->kind == C_POINTER && pointer ? pointer->pointee : nullptr;
}

const c_type_node *plain(const c_type_node *type) { return C_strip(type); }

// A new node of the target's kind and payload; its display words are set
// by the caller.
c_type_node *copy_of(const c_type_node *target)
{
    C_select_table(decl_c_table());
    auto *copy = static_cast<c_type_node *>(C_alloc(sizeof(c_type_node)));
    *copy = *target;
    return copy;
}

c_type_node **member_place(const std::string &work, const std::string &head, int32_t op, const std::string &rest);

// The C model's parts of a node that re-typing goes through.
struct retype_view {
    static bool is_typedef(const c_type_node *type) { return type->kind == C_TYPEDEF; }
    static c_type_node **aliased_place(c_type_node *type)
    {
        c_typedef_payload *alias = C_typedef_of(type);
        return alias ? &alias->aliased : nullptr;
    }
    static c_type_node **pointee_place(c_type_node *type)
    {
        return type->kind == C_POINTER && C_pointer_of(type) ? &C_pointer_of(type)->pointee : nullptr;
    }
    static c_type_node **element_place(c_type_node *type)
    {
        return type->kind == C_ARRAY && C_array_of(type) ? &C_array_of(type)->element : nullptr;
    }
    static c_type_node **result_place(c_type_node *type)
    {
        return type->kind == C_FUNCTION && C_function_of(type) ? &C_function_of(type)->result : nullptr;
    }
    static c_type_node **member_type_place(const c_type_node *type, const char *name)
    {
        c_field_entry *member = find_member(type, name, 0);
        return member && member->symbol ? &member->symbol->type : nullptr;
    }
    static const c_type_node *through_pointer(const c_type_node *type)
    {
        const c_type_node *stripped = plain(type);
        return stripped && stripped->kind == C_POINTER ? pointee_of(stripped) : type;
    }
    static c_type_node *type_of_text(const char *text) { return decl_c_type_of_text_here(text); }
    static c_type_node *copy_of(const c_type_node *target) { return ::copy_of(target); }
    // A named type is copied: its node stays the type of its own name.
    static c_type_node *from_named(c_type_node *named) { return ::copy_of(named); }
    static c_type_node **variable_place(const char *name, const char *)
    {
        c_symbol_rec *symbol = decl_check_field_c(name);
        return symbol ? &symbol->type : nullptr;
    }
    static c_type_node **member_place(const std::string &work, const std::string &head, int32_t op,
                                      const std::string &rest, const char *)
    {
        return ::member_place(work, head, op, rest);
    }
    // The display words of the C model: size in the first, format in the
    // second; the third marks a re-typed node, 2 above the kind of the
    // predefined type it was given (1: none).
    static void set_display_words(c_type_node *type, value_format format, int32_t size, int32_t predefined_kind)
    {
        type->word1 = size;
        type->word2 = format;
        type->word3 = predefined_kind >= 0 ? predefined_kind + 2 : 1;
    }
};

// The place of a member path "head.a.b" or "head->a"; none after a message.
c_type_node **member_place(const std::string &work, const std::string &head, int32_t op, const std::string &rest)
{
    const c_type_node *current = nullptr;
    if (const c_symbol_rec *symbol = decl_check_field_c(head.c_str())) {
        current = plain(symbol->type);
        if (op == 2 && current && current->kind == C_POINTER)
            current = plain(pointee_of(current));
    } else if (const c_decl_entry *tag = C_find_tag(head.c_str(), decl_c_table(), C_STRUCT); tag && tag->symbol) {
        current = tag->symbol->type;
    } else if (const c_decl_entry *tag_u = C_find_tag(head.c_str(), decl_c_table(), C_UNION);
               tag_u && tag_u->symbol) {
        current = tag_u->symbol->type;
    } else {
        std::string type_name;
        if (expanded(head.c_str(), type_name))
            current = decl_c_type_of_text_here(type_name.c_str());
    }
    const c_type_node *reached = plain(current);
    if (!reached || (reached->kind != C_STRUCT && reached->kind != C_UNION)) {
        warn("NOMVARINC", work);
        return nullptr;
    }
    return retype::member_path_place<retype_view>(current, rest);
}

} // namespace

void decl_check_variable_c(int32_t level, const char *scope, const char *variable, const char *type_text,
                           const char *file, uint32_t line)
{
    decl_set_context(file, scope, line);
    decl_check_variable_ref_c(level, scope, variable, type_text);
}

void decl_check_variable_ref_c(int32_t level, const char *scope, const char *variable, const char *type_text)
{
    levels.check_level(level);
    decl_set_scope(scope);
    // The place may lie anywhere in a type of the table.
    if (retype::check_variable<retype_view>(levels, level, scope, variable, type_text))
        C_table_edited(decl_c_table(), C_REGION_IDENT, nullptr);
}

void decl_pop_block_declarations_c(int32_t level)
{
    if (levels.count(level) > 0)
        C_table_edited(decl_c_table(), C_REGION_IDENT, nullptr);
    levels.pop(level);
}

void decl_c_clear_block_levels()
{
    C_table_edited(decl_c_table(), C_REGION_IDENT, nullptr);
    levels.clear();
}

int32_t decl_c_block_record_count(int32_t level) { return levels.count(level); }

bool decl_c_any_retyped(int32_t below) { return levels.any(below); }

void decl_c_with_declared_types(const std::function<void()> &f, int32_t below)
{
    levels.with_types_before(below, f);
}
