// Entering declarations into a symbol table: ordinary identifiers, tags and
// enumeration constants, with the rules that decide which repeated
// declarations are one entity, which definition replaces which, and which
// repetitions are reported.
#include "analyser_callback.h"
#include "analysis_state.h"
#include "decl_services.h"
#include "model_internal.h"

#include <string>

// Only read here: symbol_rule passes it as an int to CPP_find_method when it looks for a
// declaration with a matching signature.
uint32_t definitions_mode = 0;

namespace {

// Definitions and declarations draw from this one counter, so defined_seq and declared_seq can be
// compared with each other. The increment comes first: a counter at 4 hands out 5.
uint64_t next_seq(symbol_table *table)
{
    return ++table->seq_counter;
}

// Two owner pairs name the same scope: both at file level, or both in the
// same scope type.
bool same_scope(const symbol_rec *a, const symbol_rec *b)
{
    if (a->owner.in_class == 0 && b->owner.in_class == 0)
        return true;
    // An in_class value other than 0 or 1 matches nothing, not even the same value on the other
    // side.
    return a->owner.in_class == 1 && b->owner.in_class == 1 && a->owner.scope_type == b->owner.scope_type;
}

// True when the symbol's type is a typedef carrying the symbol's own name, which is how "typedef
// int T;" is told from a variable declared as "T x;". A null symbol or type gives false.
bool is_own_typedef(const symbol_rec *symbol)
{
    const typedef_payload *payload = symbol && symbol->type ? CPP_typedef_of(symbol->type) : nullptr;
    return payload && payload->name && text_equal(payload->name, symbol->name);
}

bool same_file(const symbol_rec *a, const symbol_rec *b)
{
    // Equal pointers settle it without reading the text; different pointers may still hold the
    // same file name.
    return a->file == b->file || text_equal(a->file, b->file);
}

void release_type(type_node **slot, symbol_table *table)
{
    CPP_free_type(slot, table, 0, 0, 0);
    if (slot)
        *slot = nullptr;
}

// Releases a merged declarator's symbol (not its type) and entry.
void release_symbol_and_entry(decl_entry *entry)
{
    // The type is left alone, so the caller must already have freed it or handed it on. The
    // initial value is freed, so a caller that moves it elsewhere must null N->init first.
    if (symbol_rec *symbol = entry->symbol) {
        init_value_free(&symbol->init);
        model_mark_released(symbol);
    }
    model_mark_released(entry);
}

void replace_type(symbol_rec *old_symbol, symbol_rec *new_symbol, symbol_table *table)
{
    // The copy is complete before the old type is released, so it never reads nodes that the
    // release has given up. The new symbol keeps its own type, which the caller still has to
    // release.
    type_node *copy = CPP_copy_type(nullptr, new_symbol->type, table, 0, nullptr, nullptr);
    release_type(&old_symbol->type, table);
    old_symbol->type = copy;
}

// Holds what stays constant during one CPP_declare call, so that the rules share it. Each rule
// takes one unlinked entry and either links it through append or merges it into an existing entry
// and returns that one. In the code below, N is the incoming symbol and O the one already in the
// table.
struct enterer {
    symbol_table *table;
    const char *file;
    int32_t line;
    // When nonzero, a class, union or enumeration found in a different scope is not reused, even
    // if the new declaration has no body.
    int new_tag;

    void report(const char *code, const char *name) { C_CPP_report(3, code, name ? name : "", file, line); }

    // Links the entry under key, the name whose bucket it goes to.
    decl_entry *append(int32_t region, decl_entry *entry, atom key, bool defined)
    {
        // Just one of the two numbers is set: an entry appended as a declaration gets its
        // defined_seq later, when a definition is merged into it.
        if (defined)
            entry->defined_seq = next_seq(table);
        else
            entry->declared_seq = next_seq(table);
        CPP_table_link(table, region, key, entry);
        return entry;
    }

    decl_entry *symbol_rule(decl_entry *entry);
    decl_entry *enum_rule(decl_entry *entry);
    decl_entry *tag_rule(decl_entry *entry);
    decl_entry *template_rule(decl_entry *entry);
};

// Enters a named symbol. Functions are matched by signature, so overloads get separate entries;
// other names are matched by scope, and then the extern and static flags of both sides choose
// between merging, replacing and a separate entry. A null result means the declaration was folded
// into an existing function.
decl_entry *enterer::symbol_rule(decl_entry *entry)
{
    symbol_rec *N = entry->symbol;
    int32_t bucket = CPP_name_bucket(N->name);
    decl_bucket &chain = table->ordinary[bucket];
    decl_entry *result = nullptr;
    // An empty bucket cannot hold an earlier declaration, so both lookups are skipped, for
    // functions too.
    if (!chain.head) {
        result = append(REGION_ORDINARY, entry, N->name, true);
    } else if ((N->type && N->type->kind == TYPE_FUNCTION) || collection_name) {
        // A function, or any declaration while a collection is made: the
        // declaration with a matching signature is the same entity.
        if (symbol_rec *existing = CPP_find_method(N->name, table, N->type, &N->owner, int(definitions_mode))) {
            // The earlier type has to be recorded before the next line overwrites it. The existing
            // symbol then takes over N's type pointer itself, so that type must not be freed here.
            CPP_record_earlier_type(existing, existing->type);
            existing->type = N->type;
            // CPP_declare falls back to entry->symbol when the result is null, so this makes it
            // record the surviving symbol instead of the merged one.
            entry->symbol = existing;
            if (collect_declared)
                CPP_mark_declared(existing);
            return nullptr;
        }
        result = append(REGION_ORDINARY, entry, N->name, true);
    } else {
        decl_entry *found = CPP_find_symbol(N->name, table, &N->owner);
        // The lookup may return a symbol from another scope; such a symbol is hidden by the new
        // one, not repeated, so N gets its own entry.
        if (!found || !found->symbol || !same_scope(found->symbol, N)) {
            result = append(REGION_ORDINARY, entry, N->name, true);
        } else {
            symbol_rec *O = found->symbol;
            bool o_extern = O->storage & STORAGE_EXTERN;
            bool o_static = O->storage & STORAGE_STATIC;
            bool n_extern = N->storage & STORAGE_EXTERN;
            bool n_static = N->storage & STORAGE_STATIC;
            result = found;
            // Two extern declarations describe one entity: O keeps its type and only its file
            // moves to the newer declaration.
            if (o_extern && n_extern) {
                release_type(&N->type, table);
                O->file = N->file;
                release_symbol_and_entry(entry);
            } else if (o_extern && !n_static) {
                if (is_own_typedef(O)) {
                    result = entry; // left unlinked
                } else {
                    replace_type(O, N, table);
                    release_type(&N->type, table);
                    O->file = N->file;
                    // Clearing the storage flags turns O into a plain definition. After "extern
                    // int n; int n = 3;", a further "extern int n;" reaches the n_extern branch
                    // and is dropped.
                    O->storage = 0;
                    // The definition completing an extern declaration
                    // brings its initial value.
                    if (N->init && !O->init) {
                        O->init = N->init;
                        // Ownership moves to O; without the null, release_symbol_and_entry would
                        // free the value O now holds.
                        N->init = nullptr;
                    }
                    release_symbol_and_entry(entry);
                }
            } else if (o_extern) {
                result = append(REGION_ORDINARY, entry, N->name, true);
            } else if (o_static) {
                // A static name belongs to its file. A repetition there is dropped in favour of O,
                // while the same name from another file becomes a separate entry.
                if (same_file(O, N)) {
                    release_type(&N->type, table);
                    release_symbol_and_entry(entry);
                } else {
                    result = append(REGION_ORDINARY, entry, N->name, true);
                }
            } else if (n_extern) {
                // An extern after a plain definition adds nothing, so O keeps its type and its
                // file.
                release_type(&N->type, table);
                release_symbol_and_entry(entry);
            } else if (n_static) {
                // A static after a plain definition in the same file is a conflict: it is reported
                // and the earlier symbol stays. From another file it is a separate entity.
                if (same_file(O, N)) {
                    report("REDEFSYMB", N->name);
                    release_type(&N->type, table);
                    release_symbol_and_entry(entry);
                } else {
                    result = append(REGION_ORDINARY, entry, N->name, true);
                }
            } else {
                if (is_own_typedef(O)) {
                    bool same = false;
                    if (is_own_typedef(N)) {
                        // Both aliases are stripped of typedefs before comparing, so after
                        // "typedef int A; typedef int T;" a repeated "typedef A T;" counts as the
                        // same. "typedef long T;" would be reported, and the later type would
                        // replace the earlier one.
                        const type_node *a = strip_typedefs(CPP_typedef_of(O->type)->aliased);
                        const type_node *b = strip_typedefs(CPP_typedef_of(N->type)->aliased);
                        same = CPP_compare_types(a, b) == 0;
                    }
                    if (!same) {
                        report("REDEFSYMB", N->name);
                        replace_type(O, N, table);
                    }
                } else {
                    replace_type(O, N, table);
                }
                release_type(&N->type, table);
                O->file = N->file;
                release_symbol_and_entry(entry);
            }
        }
    }
    if (result && result->symbol && collect_declared)
        CPP_collect_function(result->symbol);
    return result;
}

// Enters an enumeration as a tag, then links its constants as separate symbols. A second list of
// enumerators is reported, yet it still replaces the first; a repetition without enumerators
// leaves the existing entry as it is.
decl_entry *enterer::enum_rule(decl_entry *entry)
{
    symbol_rec *N = entry->symbol;
    type_node *type = N->type;
    enum_payload *payload = CPP_enum_of(type);
    atom name = payload ? payload->name : nullptr;
    bool has_enumerators = payload && payload->first;
    decl_entry *result = nullptr;
    // The constants of a scoped enumeration are named through it only.
    bool enter_enumerators = has_enumerators && !payload->scoped;
    // Unnamed enumerations have nothing to be looked up by, so each one gets a new entry under a
    // null key.
    if (!name) {
        result = append(REGION_TAGS, entry, nullptr, true);
    } else {
        int32_t bucket = CPP_name_bucket(name);
        decl_entry *found =
            table->tags[bucket].head ? CPP_find_tag(name, table, TYPE_ENUM, &N->owner) : nullptr;
        // A bare mention such as "enum E" inside a class may refer to an outer E, so a match from
        // another scope is accepted unless enumerators are given or new_tag is set.
        if (!found || !found->symbol ||
            (!same_scope(found->symbol, N) && (has_enumerators || new_tag))) {
            result = append(REGION_TAGS, entry, name, has_enumerators);
        } else {
            symbol_rec *O = found->symbol;
            result = found;
            if (O->type == type) {
                // The declaration names the entry's own type again.
                release_symbol_and_entry(entry);
                // The constants were linked when this type was first entered; going on would link
                // them a second time.
                enter_enumerators = false;
            } else if (!has_enumerators) {
                CPP_free_type(&N->type, table, 1, 0, 1);
                release_symbol_and_entry(entry);
            } else {
                const enum_payload *existing = CPP_enum_of(O->type);
                if (existing && existing->first)
                    report("REDEFSTRU", name);
                // O->type is passed on as the destination of the copy, so the definition is filled
                // into the existing node. Types that already point at this enumeration therefore
                // see the new contents, which a fresh node, as in replace_type, would not give
                // them.
                CPP_free_type(&O->type, table, 1, 0, 0);
                CPP_copy_type(O->type, type, table, 1, nullptr, nullptr);
                CPP_free_type(&N->type, table, 1, 0, 1);
                O->file = N->file;
                release_symbol_and_entry(entry);
                found->defined_seq = next_seq(table);
            }
        }
    }
    // The constants of an enumeration just defined join the enumerator
    // region (a bodiless repetition adds none).
    if (enter_enumerators && result && result->symbol) {
        // The type is read from the surviving symbol because N's own type may have been freed by
        // the merge above.
        type_node *enumeration = result->symbol->type;
        const enum_payload *values = CPP_enum_of(enumeration);
        for (const enumerator_rec *e = values ? values->first : nullptr; e; e = e->next) {
            // Each constant takes the enumeration's scope and file, and its type is the
            // enumeration itself.
            symbol_rec *constant = CPP_make_symbol(e->name, enumeration, enumeration->owner.in_class,
                                                   enumeration->owner.scope_type, result->symbol->file);
            decl_entry *constant_entry = CPP_make_decl_entry(constant, nullptr, nullptr);
            CPP_table_link(table, REGION_ENUMERATORS, e->name, constant_entry);
        }
    }
    return result;
}

// Looks for actual members, so "struct S {};" gives false. The defined flag read by
// defined_in_braces covers that case, and tag_rule checks base classes separately.
bool has_body(const type_node *type)
{
    if (const class_payload *payload = CPP_class_of(type))
        return payload->first_member || payload->first_inherited;
    if (const union_payload *payload = CPP_union_of(type))
        return payload->first_member;
    return false;
}

bool defined_in_braces(const type_node *type)
{
    if (const class_payload *payload = CPP_class_of(type))
        return payload->defined;
    if (const union_payload *payload = CPP_union_of(type))
        return payload->defined;
    return false;
}

void mark_defined(type_node *type)
{
    if (class_payload *payload = CPP_class_of(type))
        payload->defined = 1;
    else if (union_payload *payload = CPP_union_of(type))
        payload->defined = 1;
}

// Enters a class or union. A declaration with members or bases overwrites the contents of the
// matching entry, while one with neither can at most mark that entry as defined.
decl_entry *enterer::tag_rule(decl_entry *entry)
{
    symbol_rec *N = entry->symbol;
    type_node *type = N->type;
    atom name = CPP_payload_name(type);
    const class_payload *cls = CPP_class_of(type);
    bool body = has_body(type);
    bool bases = cls && cls->first_base;
    if (!name)
        return append(REGION_TAGS, entry, nullptr, true);
    int32_t bucket = CPP_name_bucket(name);
    decl_entry *found = table->tags[bucket].head ? CPP_find_tag(name, table, type->kind, &N->owner) : nullptr;
    if (!found || !found->symbol || (!same_scope(found->symbol, N) && (body || new_tag)))
        return append(REGION_TAGS, entry, name, body || bases);
    symbol_rec *O = found->symbol;
    if (O->type == type) {
        // The declaration names the entry's own type again.
        release_symbol_and_entry(entry);
        return found;
    }
    if (!body && !bases) {
        // An empty body after a declaration still completes the class.
        if (defined_in_braces(type))
            mark_defined(O->type);
        if (has_body(O->type))
            CPP_free_type(&N->type, table, 1, 0, 1);
        release_symbol_and_entry(entry);
        return found;
    }
    // The last definition of a class or union wins, silently.
    CPP_free_type(&O->type, table, 1, 0, 0);
    CPP_copy_type(O->type, type, table, 1, nullptr, nullptr);
    O->file = N->file;
    release_symbol_and_entry(entry);
    // The definition gets a new number, placing the entry after everything numbered before it,
    // even if it was first declared much earlier.
    found->defined_seq = next_seq(table);
    return found;
}

bool template_defined(const template_payload *payload)
{
    if (!payload)
        return false;
    // A template with a declarator is a function template and relies on its flag; other templates
    // count as defined once they have body text.
    return payload->declarator ? payload->defined != 0 : payload->body_text != nullptr;
}

// Enters a template. Two class templates of one name are one entity, function templates are told
// apart by declarator, and a mix of the two kinds is reported with the newer one winning.
decl_entry *enterer::template_rule(decl_entry *entry)
{
    symbol_rec *N = entry->symbol;
    type_node *type = N->type;
    template_payload *payload = CPP_template_of(type);
    atom name = payload ? payload->name : nullptr;
    bool defined = template_defined(payload);
    int32_t bucket = CPP_name_bucket(name);
    decl_entry *found =
        table->tags[bucket].head && name ? CPP_find_tag(name, table, TYPE_TEMPLATE, &N->owner) : nullptr;
    if (!found || !found->symbol || !payload)
        return append(REGION_TAGS, entry, name, defined);
    symbol_rec *O = found->symbol;
    if (O->type == type) {
        release_symbol_and_entry(entry);
        return found;
    }
    template_payload *existing = CPP_template_of(O->type);
    bool new_function = payload->declarator != nullptr;
    bool old_function = existing && existing->declarator != nullptr;
    if (existing && !new_function && !old_function) {
        if (defined) {
            // Only the first body is kept: a later definition is dropped without a report and just
            // renews defined_seq.
            if (!existing->body_text) {
                // A definition after a forward declaration brings the body
                // (and the parameter names it uses); the default arguments
                // the forward declaration gave stay (they are given once).
                param_cell *old_param = existing->first_param;
                // Parameters are paired by position until the shorter list ends. After
                // "template<class T, class U = int> struct P;", a definition written with plain
                // "class U" receives int for U; a default the definition gives itself is kept.
                for (param_cell *p = payload->first_param; p && old_param; p = p->next, old_param = old_param->next) {
                    if (!p->default_type && old_param->default_type) {
                        p->default_type = old_param->default_type;
                        // The default now belongs to the new parameter. Nulling the old pointer
                        // keeps it out of the release of O->type below, which is why this loop has
                        // to run before that release.
                        old_param->default_type = nullptr;
                    }
                    if (p->symbol && old_param->symbol && !p->symbol->init && old_param->symbol->init) {
                        p->symbol->init = old_param->symbol->init;
                        old_param->symbol->init = nullptr;
                    }
                }
                CPP_free_type(&O->type, table, 1, 1, 0);
                CPP_copy_type(O->type, type, table, 1, nullptr, nullptr);
                O->file = N->file;
            }
            found->defined_seq = next_seq(table);
        }
        CPP_free_type(&N->type, table, 1, 0, 1);
        release_symbol_and_entry(entry);
        return found;
    }
    if (existing && new_function && old_function) {
        // The name alone is not enough here, since function templates can be overloaded. With no
        // matching declarator the new one gets its own entry under the same name.
        decl_entry *same = CPP_find_template_instance(name, payload->declarator, table);
        if (!same || !same->symbol)
            return append(REGION_TAGS, entry, name, defined);
        if (defined) {
            // Only the flag and the sequence number are carried over; the matched template keeps
            // its own type, and N's is freed.
            if (template_payload *match = CPP_template_of(same->symbol->type))
                match->defined = 1;
            same->defined_seq = next_seq(table);
        }
        CPP_free_type(&N->type, table, 0, 0, 0);
        release_symbol_and_entry(entry);
        return same;
    }
    // Reached when one side is a function template and the other is not, or when the existing
    // symbol has no template payload.
    report("REDEFSYMB", name);
    CPP_free_type(&O->type, table, 1, 1, 0);
    CPP_copy_type(O->type, type, table, 1, nullptr, nullptr);
    CPP_free_type(&N->type, table, 1, 1, 0);
    O->file = N->file;
    if (defined)
        found->defined_seq = next_seq(table);
    else
        found->declared_seq = next_seq(table);
    release_symbol_and_entry(entry);
    return found;
}

} // namespace

// Enters each entry of a declarator list in order, picking the rule by the symbol's name and type.
// Returns the result for the first entry only, which is null when that entry was folded into an
// existing function or had no symbol. Entries may be released on the way, so callers should go on
// with the returned entry, not with the list they passed.
decl_entry *CPP_declare(decl_entry *list, symbol_table *table, const char *file, int32_t line, int new_tag)
{
    if (!table)
        return nullptr;
    enterer rules{table, file ? file : "", line, new_tag};
    decl_entry *first_result = nullptr;
    bool first = true;
    int steps = 0;
    // The step limit ends the walk even if the list links back to itself.
    for (decl_entry *entry = list; entry && steps < 10000000; ++steps) {
        // Entering links the entry into a bucket: its list link goes first.
        decl_entry *next = entry->next;
        decl_entry *result = nullptr;
        symbol_rec *symbol = entry->symbol;
        // A class or union given with its members, as opposed to named again.
        const bool defines_body = symbol && !symbol->name && symbol->type && has_body(symbol->type);
        // A name on the symbol itself means an ordinary identifier. Tags and templates carry their
        // name in the type, so they arrive nameless and are sorted by type kind. defines_body is
        // worked out before this point because the rules may free the type it looks at.
        if (symbol && symbol->name) {
            result = rules.symbol_rule(entry);
        } else if (symbol && !symbol->type) {
            release_symbol_and_entry(entry);
        } else if (symbol) {
            switch (symbol->type->kind) {
            case TYPE_ENUM:
                result = rules.enum_rule(entry);
                break;
            case TYPE_UNION:
            case TYPE_CLASS:
                result = rules.tag_rule(entry);
                break;
            case TYPE_TEMPLATE:
                result = rules.template_rule(entry);
                break;
            // Other nameless types, such as that of a lone "int;", enter nothing in the table.
            default:
                break;
            }
        }
        // Prefers the surviving symbol, since after a merge the entry's own has been released.
        // defines_body still describes the declaration just read, not what the table held before.
        if (symbol_rec *entered = result && result->symbol ? result->symbol : entry->symbol; entered && entered->type)
            CPP_record_declaration(entered, defines_body);
        if (first)
            first_result = result;
        first = false;
        entry = next;
    }
    return first_result;
}
