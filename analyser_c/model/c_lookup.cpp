// Lookups of the C table and the insertion rules of C_declare: merging of
// tags and of redeclared identifiers.
#include "c_model.h"
#include "c_typeops.h"

#include <cstring>

namespace {

// Null on either side gives false, even when both are null, so callers that accept two missing
// texts test for that themselves. Equal pointers and differing first letters settle the answer
// without strcmp.
bool same_text(const char *a, const char *b) { return a && b && (a == b || (a[0] == b[0] && std::strcmp(a, b) == 0)); }

// Owners match when both are missing or both are the same text.
bool same_owner(const char *a, const char *b)
{
    // An empty owner counts as missing, so "" and null match each other.
    if (!a || !*a)
        return !b || !*b;
    return same_text(a, b);
}

c_bucket &bucket_of(c_symbol_table *table, int32_t region, const char *name)
{
    return table->regions[region][C_name_bucket(name)];
}

// The bucket must belong to the identifier region, since the cell is also taken out of that
// region's name chain. Clearing the links means a walk must fetch its next cell before calling
// this.
void unlink_cell(c_symbol_table *table, c_bucket &bucket, c_decl_entry *cell)
{
    table->by_name[C_REGION_IDENT].unlink(cell);
    if (cell->prev)
        cell->prev->next = cell->next;
    else
        bucket.head = cell->next;
    if (cell->next)
        cell->next->prev = cell->prev;
    else
        bucket.tail = cell->prev;
    cell->next = cell->prev = nullptr;
    ++bucket.edits;
}

// A function type, through typedef names.
c_type_node *function_type(c_type_node *type)
{
    // The bound ends the walk when typedef names form a loop. Qualifier nodes are not followed, so
    // a qualified type answers null.
    for (int depth = 0; type && depth < 1000; ++depth) {
        if (type->kind == C_FUNCTION)
            return type;
        c_typedef_payload *t = C_typedef_of(type);
        if (!t)
            return nullptr;
        type = t->aliased;
    }
    return nullptr;
}

// A body means at least one member: struct s {} has none here, just like struct s;.
bool has_body(const c_type_node *type)
{
    if (const c_struct_payload *s = C_struct_of(type))
        return s->first != nullptr;
    if (const c_union_payload *u = C_union_of(type))
        return u->first != nullptr;
    if (const c_enum_payload *e = C_enum_of(type))
        return e->first != nullptr;
    return false;
}

// The typedef of a symbol naming itself.
bool is_own_typedef(const c_symbol_rec *symbol)
{
    const c_typedef_payload *t = symbol ? C_typedef_of(symbol->type) : nullptr;
    return t && same_text(t->name, symbol->name);
}

// Works in one direction: the survivor gathers the defined flags and takes the other's body if it
// lacks one, while the other node stays unchanged. Pass the node that stays in the table first.
void merge_functions(c_type_node *surviving, c_type_node *other)
{
    c_function_payload *s = C_function_of(surviving);
    c_function_payload *o = C_function_of(other);
    if (!s || !o)
        return;
    s->defined |= o->defined;
    if (!s->body)
        s->body = o->body;
}

void merge_and_check(c_symbol_rec *existing, c_symbol_rec *incoming, const char *file, int32_t line)
{
    c_type_node *f = function_type(existing->type);
    c_type_node *g = function_type(incoming->type);
    if (!f || !g)
        return;
    merge_functions(f, g);
    C_check_redeclaration(f, g, existing->name, file, line);
}

// The symbols carry the enum's type node, through which C_find_enumerator gets back to the values,
// so pass the node that stays in the table. The guard ends the walk after count + 1 items should
// the list loop.
void append_enumerators(c_symbol_table *table, c_type_node *enum_type, atom owner)
{
    c_enum_payload *e = C_enum_of(enum_type);
    if (!e)
        return;
    int32_t guard = 0;
    for (c_enumerator *item = e->first; item && guard <= e->count; item = item->next, ++guard)
        if (item->name)
            C_table_append(table, C_REGION_ENUM, C_make_symbol(item->name, enum_type, owner));
}

c_decl_entry *declare_tag(c_decl_entry *cell, c_symbol_table *table, const char *file, int32_t line)
{
    c_symbol_rec *symbol = cell->symbol;
    c_type_node *type = symbol->type;
    const atom tag = C_tag_of(type);
    // The kind takes part in the search, so struct s does not meet union s. A type without a tag
    // finds nothing and is entered as new.
    c_decl_entry *existing = tag ? C_find_tag(tag, table, type->kind) : nullptr;
    if (!existing) {
        c_decl_entry *entered = C_table_append(table, C_REGION_TAG, symbol);
        if (type->kind == C_ENUM)
            append_enumerators(table, type, symbol->owner);
        return entered;
    }
    c_symbol_rec *old = existing->symbol;
    if (!has_body(type)) {
        // An empty body after a declaration still completes the type.
        if (C_is_defined_in_braces(type))
            C_mark_defined(old->type);
        return existing;
    }
    // The report does not stop the merge: a second body still replaces the first.
    if (has_body(old->type))
        C_CPP_report(3, "REDEFSTRU", tag, file, line);
    // the existing node takes the new body, so that earlier references see it
    C_copy_type(old->type, type, table, 1, type, old->type);
    // A body changed in place adds no cell, so the append count alone would not show it; the edit
    // count does.
    C_table_edited(table, C_REGION_TAG, tag);
    old->file = symbol->file;
    // The enumerators are tied to the surviving node, not to the incoming one whose body was
    // copied.
    if (type->kind == C_ENUM)
        append_enumerators(table, old->type, old->owner);
    return existing;
}

// Two prototypes of one function that C does not take together: results or
// parameters of incompatible types, or lists of other lengths (the ellipsis
// counts); a declaration without a list takes any.
bool prototypes_disagree(const c_type_node *f, const c_type_node *g)
{
    return C_function_of(f) && C_function_of(g) && !C_compatible_functions(f, g);
}

// A plain redeclaration replaces the earlier one: one whose prototype
// disagrees with it is refused where the caller asked for it.
void check_replaced_list(const c_symbol_rec *existing, const c_type_node *f, const c_type_node *g, const char *file,
                         int32_t line)
{
    // Without a list set by the caller nothing is checked. Otherwise the name is gathered and
    // reported, and declare_ident still goes on to replace the type.
    if (!C_changed_parameter_lists || !prototypes_disagree(f, g))
        return;
    C_changed_parameter_lists->push_back(existing->name);
    C_CPP_report(2, "REDEFSYMB", existing->name, file, line);
}

// The stored storage class picks the branch first, then the incoming one. Extern gives way to a
// static function or a plain declaration, static stays within its file, and a plain symbol keeps
// its type against a later extern or static.
void declare_ident(c_decl_entry *cell, c_symbol_table *table, const char *file, int32_t line)
{
    c_symbol_rec *incoming = cell->symbol;
    c_decl_entry *found = C_find_symbol(incoming->name, table, incoming->owner ? incoming->owner : "");
    c_symbol_rec *existing = found ? found->symbol : nullptr;
    // The search falls back to an ownerless symbol, so the owners are compared again. With a
    // global x stored, an x owned by f finds the global, differs in owner and gets its own entry.
    if (!existing || !same_owner(existing->owner, incoming->owner)) {
        C_table_append(table, C_REGION_IDENT, incoming);
        return;
    }
    const uint32_t old_storage = existing->storage;
    const uint32_t new_storage = incoming->storage;
    const bool new_extern = new_storage & C_STORAGE_EXTERN;
    const bool new_static = new_storage & C_STORAGE_STATIC;
    c_type_node *f = function_type(existing->type);
    c_type_node *g = function_type(incoming->type);
    const bool both_functions = f && g;
    // same_text refuses two nulls, so two missing files need their own test to count as the same
    // file.
    const bool same_file = same_text(existing->file, incoming->file) || (!existing->file && !incoming->file);

    if (old_storage & C_STORAGE_EXTERN) {
        if (new_extern) {
            if (both_functions)
                merge_and_check(existing, incoming, file, line);
            // The first extern type stays in place and later ones are chained in front of the
            // list: after extern int a[]; and extern int a[10]; the symbol keeps a[] and externs
            // holds a[10].
            auto *cell_of = static_cast<c_extern_cell *>(C_alloc(sizeof(c_extern_cell)));
            cell_of->type = incoming->type;
            cell_of->next = existing->externs;
            existing->externs = cell_of;
            existing->file = incoming->file;
        } else if (new_static) {
            if (both_functions) {
                existing->storage = C_STORAGE_STATIC;
                existing->file = incoming->file;
                merge_and_check(existing, incoming, file, line);
            } else {
                // A static variable does not take over an extern one; both stand in the table as
                // separate symbols.
                C_table_append(table, C_REGION_IDENT, incoming);
            }
        } else {
            if (is_own_typedef(existing))
                return;
            if (both_functions) {
                check_replaced_list(existing, f, g, file, line);
                // The arguments are swapped here because the incoming type replaces the stored
                // one. The merge comes before the copy, so that a body or defined flag already
                // known goes along with it.
                merge_functions(g, f);
            }
            existing->type = C_copy_type(nullptr, incoming->type, table, 0, nullptr, nullptr);
            C_table_edited(table, C_REGION_IDENT, existing->name);
            // After extern int n; int n; the symbol is a plain one, and further declarations of n
            // take the plain branches below.
            existing->storage = 0;
            existing->file = incoming->file;
        }
        return;
    }
    if (old_storage & C_STORAGE_STATIC) {
        // static int n in a.c and int n in b.c are two symbols. Within one file the stored type
        // stays, and functions merge into it.
        if (!same_file) {
            C_table_append(table, C_REGION_IDENT, incoming);
            return;
        }
        if (both_functions)
            merge_and_check(existing, incoming, file, line);
        return;
    }
    if (new_extern) {
        if (both_functions)
            merge_and_check(existing, incoming, file, line);
        return;
    }
    if (new_static) {
        if (!same_file) {
            C_table_append(table, C_REGION_IDENT, incoming);
            return;
        }
        // A static declaration that is not a function is reported and leaves the stored symbol as
        // it was.
        if (!g)
            C_CPP_report(3, "REDEFSYMB", incoming->name, file, line);
        if (both_functions) {
            existing->storage = C_STORAGE_STATIC;
            existing->file = incoming->file;
            merge_and_check(existing, incoming, file, line);
        }
        return;
    }
    if (!g)
        C_CPP_report(3, "REDEFSYMB", incoming->name, file, line);
    if (both_functions) {
        check_replaced_list(existing, f, g, file, line);
        merge_functions(g, f);
    }
    // Must be read before the next statement overwrites existing->type, which the test looks at.
    const bool deep = is_own_typedef(existing);
    existing->type = C_copy_type(nullptr, incoming->type, table, deep ? 1 : 0, nullptr, nullptr);
    C_table_edited(table, C_REGION_IDENT, existing->name);
    existing->file = incoming->file;
}

} // namespace

// Null switches the prototype check off. A caller that wants it points this at its own vector,
// which receives the names.
std::vector<std::string> *C_changed_parameter_lists = nullptr;

c_decl_entry *C_find_symbol(const char *name, c_symbol_table *table, const char *owner)
{
    if (!name || !*name || !table)
        return nullptr;
    return C_find_symbol_in(name, table, owner);
}

// The table must not be null here. An exact owner wins at once, otherwise the last ownerless cell
// of the chain is given. With x owned by g, x without owner and x owned by f, asking for f gives
// the third and asking for h the second.
c_decl_entry *C_find_symbol_in(const char *name, c_symbol_table *table, const char *owner)
{
    c_decl_entry *ownerless = nullptr;
    int32_t guard = 0;
    for (c_decl_entry *cell = table->by_name[C_REGION_IDENT].first(name); cell && guard < 100000000;
         cell = cell->name_next, ++guard) {
        c_symbol_rec *s = cell->symbol;
        if (!s || !same_text(s->name, name))
            continue;
        if (s->owner && owner && same_text(s->owner, owner))
            return cell;
        if (!s->owner)
            ownerless = cell;
    }
    return ownerless;
}

c_decl_entry *C_find_tag(const char *name, c_symbol_table *table, uint32_t kind)
{
    if (!name || !*name || !table)
        return nullptr;
    for (c_decl_entry *cell = table->by_name[C_REGION_TAG].first(name); cell; cell = cell->name_next) {
        c_symbol_rec *s = cell->symbol;
        // Tag cells are chained under the tag of their type, not the symbol's name, so the tag is
        // what gets compared.
        if (s && s->type && s->type->kind == kind && same_text(C_tag_of(s->type), name))
            return cell;
    }
    return nullptr;
}

// The first cell of that name decides. enum_type may be set even when the answer is null, so test
// the result and not the type.
c_enumerator *C_find_enumerator(const char *name, c_symbol_table *table, c_type_node **enum_type)
{
    if (enum_type)
        *enum_type = nullptr;
    if (!name || !*name || !table)
        return nullptr;
    for (c_decl_entry *cell = table->by_name[C_REGION_ENUM].first(name); cell; cell = cell->name_next) {
        c_symbol_rec *s = cell->symbol;
        if (!s || !same_text(s->name, name))
            continue;
        if (enum_type)
            *enum_type = s->type;
        c_enum_payload *e = C_enum_of(s->type);
        if (!e)
            return nullptr;
        int32_t guard = 0;
        for (c_enumerator *item = e->first; item && guard <= e->count; item = item->next, ++guard)
            if (same_text(item->name, name))
                return item;
        return nullptr;
    }
    return nullptr;
}

// Answers the type the table holds now for the same tag and kind, or for the typedef's name among
// ownerless symbols. A typedef is not unwrapped further, and untagged or other types give null.
c_type_node *C_resolve_named_type(const c_type_node *type, c_symbol_table *table)
{
    if (!type || !table)
        return nullptr;
    if (type->kind == C_STRUCT || type->kind == C_UNION || type->kind == C_ENUM) {
        const atom tag = C_tag_of(type);
        c_decl_entry *cell = tag ? C_find_tag(tag, table, type->kind) : nullptr;
        return cell && cell->symbol ? cell->symbol->type : nullptr;
    }
    if (const c_typedef_payload *t = C_typedef_of(type)) {
        c_decl_entry *cell = C_find_symbol(t->name, table, "");
        return cell && cell->symbol ? cell->symbol->type : nullptr;
    }
    return nullptr;
}

// Because of the fallback in C_find_symbol, an owner without such a symbol removes the ownerless
// one. The record stays in the table's arena with its type cleared, so pointers still held to it
// see a null type.
void C_remove_symbol(const char *name, c_symbol_table *table, const char *owner)
{
    c_decl_entry *cell = C_find_symbol(name, table, owner);
    if (!cell)
        return;
    unlink_cell(table, bucket_of(table, C_REGION_IDENT, name), cell);
    if (cell->symbol)
        C_free_type(&cell->symbol->type, table, 0, 0, 1);
}

void C_check_redeclaration(c_type_node *surviving, c_type_node *other, const char *name, const char *file,
                           int32_t line)
{
    c_function_payload *s = C_function_of(surviving);
    c_function_payload *o = C_function_of(other);
    if (!s || !o)
        return;
    c_param_entry *a = s->first;
    c_param_entry *b = o->first;
    int32_t guard = 0;
    // Both lists are walked in step, and unnamed parameters of the survivor take the other's
    // names: int f(int); followed by int f(int n) leaves the first parameter named n. Types are
    // not compared here, just the lengths.
    while (a && b && guard < 1000000) {
        if (a->symbol && !a->symbol->name && b->symbol && b->symbol->name)
            a->symbol->name = b->symbol->name;
        a = a->next;
        b = b->next;
        ++guard;
    }
    if (!a && !b)
        return;
    auto lone_void = [](const c_function_payload *f) {
        const c_param_entry *p = f->first;
        return p && !p->next && p->symbol && !p->symbol->name && p->symbol->type &&
               p->symbol->type->kind == C_VOID;
    };
    // f() and f(void) agree although their lists differ in length, 0 against 1. f(int) against
    // f(int, int) goes on to the report.
    if ((!s->first && lone_void(o)) || (!o->first && lone_void(s)))
        return;
    C_CPP_report(3, "REDEFSYMB", name, file, line);
}

// Answers the cell of the last tag declared, or null when the list held none; identifiers do not
// show in the result. The given cells are not linked into the table, which makes its own cells
// around the same symbols.
c_decl_entry *C_declare(c_decl_entry *cells, c_symbol_table *table, const char *file, int32_t line)
{
    c_decl_entry *tag_result = nullptr;
    if (!table)
        return nullptr;
    for (c_decl_entry *cell = cells; cell;) {
        c_decl_entry *next = cell->next;
        c_symbol_rec *symbol = cell->symbol;
        // The name decides first: a named symbol of structure type is an identifier, and the tag
        // path is for symbols without a name. Anything else is passed over.
        if (symbol && symbol->name) {
            declare_ident(cell, table, file, line);
        } else if (symbol && symbol->type &&
                   (symbol->type->kind == C_STRUCT || symbol->type->kind == C_UNION ||
                    symbol->type->kind == C_ENUM)) {
            tag_result = declare_tag(cell, table, file, line);
        }
        cell = next;
    }
    return tag_result;
}
