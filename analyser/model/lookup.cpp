// Symbol lookup: ordinary identifiers, tags, type names, enumeration
// constants and fields, seen from a scope and searched outwards; the
// collection of declared functions; the re-owning of a type tree.
#include "decl_model.h"
#include "model_internal.h"

#include "sysio.h"

#include <string>
#include <vector>

// Resolves names to symbol table entries by walking the chain of entries for a name in one region
// and testing each against a class_qualifier, the pair of in_class and scope_type that says where
// the search stands. CPP_is_visible judges a single level, and the lookups add the outward steps,
// the base classes and the choice among several matches. Re-owning a type tree uses these lookups
// to move the table entries along with the types. Separately, a global list gathers declared
// functions while collect_declared is set, until CPP_free_collection empties it.
int lookup_first_match = 0;
// While this is 0, CPP_collect_function leaves both the list and the symbols untouched.
int collect_declared = 0;
// Stored as the file of each function newly added to the collection, so it has to be set before
// collecting starts.
atom collection_name = nullptr;
// Head and tail are both null for an empty list; otherwise the tail is the last cell, where the
// next one is appended.
collection_cell *CPP_collection_head = nullptr;
collection_cell *CPP_collection_tail = nullptr;

namespace {

constexpr int MAX_DEPTH = 1000;

// Whether a scope is one of the using targets of a list, or is chained from
// one through next_extension.
bool reached_by_using(const using_cell *list, const type_node *scope)
{
    // One step counter serves both loops, so the walk ends even if the cells or the extension
    // chains form a cycle.
    int steps = 0;
    for (const using_cell *cell = list; cell && steps < 100000; cell = cell->next, ++steps)
        for (const type_node *target = cell->target; target && steps < 100000;
             target = target->next_extension, ++steps)
            if (target == scope)
                return true;
    return false;
}

// Both halves must agree. This is stricter than CPP_is_visible, which ignores scope_type at the
// global level.
bool same_pair(const class_qualifier &a, const class_qualifier &b)
{
    return a.in_class == b.in_class && a.scope_type == b.scope_type;
}

// Typedef names are absent because they are entered in the ordinary region, not among the tags.
bool is_tag_kind(uint32_t kind)
{
    return kind == TYPE_ENUM || kind == TYPE_UNION || kind == TYPE_CLASS || kind == TYPE_TEMPLATE;
}

// The kind is compared as well as the name, so a class and an enumeration sharing a name stay
// apart. The name comes from the type's payload, not from the symbol.
bool tag_matches(const decl_entry *entry, const char *name, uint32_t kind)
{
    const symbol_rec *symbol = entry->symbol;
    return symbol && symbol->type && symbol->type->kind == kind && text_equal(CPP_payload_name(symbol->type), name);
}

bool is_typedef_name(const decl_entry *entry, const char *name)
{
    const symbol_rec *symbol = entry->symbol;
    if (!symbol || !text_equal(symbol->name, name))
        return false;
    // A variable x of typedef type T also has a typedef as its type, but its payload name T
    // differs from x, so it is rejected here.
    const typedef_payload *payload = CPP_typedef_of(symbol->type);
    return payload && text_equal(payload->name, symbol->name);
}

} // namespace

class_qualifier CPP_enclosing_qualifier(const class_qualifier *qualifier)
{
    const type_node *scope = qualifier ? qualifier->scope_type : nullptr;
    // A scope that owns itself counts as outermost. Without this test the outward loops would stay
    // on the same level until their depth limit.
    if (scope && scope->owner.scope_type != scope && scope->owner.in_class != 0)
        return {1, scope->owner.scope_type};
    return {0, nullptr};
}

// Tests one level without searching outwards. A null qualifier means the same as one with in_class
// 0, the global level.
int CPP_is_visible(const decl_entry *entry, const class_qualifier *qualifier)
{
    if (!entry || !entry->symbol)
        return 0;
    const symbol_rec *symbol = entry->symbol;
    if (qualifier && qualifier->in_class != 0) {
        // Values of in_class other than 0 and 1 see nothing, and a symbol without an owning scope
        // cannot belong to a class level.
        if (qualifier->in_class != 1 || !symbol->owner.scope_type)
            return 0;
        if (symbol->owner.scope_type == qualifier->scope_type)
            return 1;
        // Names brought in by the scope's using list count as if they were declared in the scope
        // itself.
        return qualifier->scope_type && reached_by_using(qualifier->scope_type->using_list, symbol->owner.scope_type)
                   ? 1
                   : 0;
    }
    if (symbol->owner.in_class == 0)
        return 1;
    // A symbol owned by a class or scope is visible globally when a global using target leads to
    // its owner.
    return symbol->owner.scope_type && reached_by_using(CPP_global_using, symbol->owner.scope_type) ? 1 : 0;
}

decl_entry *CPP_find_symbol(const char *name, symbol_table *table, const class_qualifier *qualifier)
{
    if (!table || !name)
        return nullptr;
    // The chain for the name is the same at every level, so it is fetched once and filtered again
    // with each qualifier.
    decl_entry *const first = CPP_first_named(table, REGION_ORDINARY, name);
    class_qualifier current = qualifier ? *qualifier : class_qualifier{0, nullptr};
    for (int depth = 0; depth < MAX_DEPTH; ++depth) {
        decl_entry *found = nullptr;
        for (decl_entry *entry = first; entry; entry = entry->name_next) {
            if (!entry->symbol || !text_equal(entry->symbol->name, name) || !CPP_is_visible(entry, &current))
                continue;
            // Without lookup_first_match the loop goes on, so the last visible entry of the chain
            // wins.
            found = entry;
            if (lookup_first_match)
                break;
        }
        if (found)
            return found;
        if (current.in_class != 1)
            return nullptr;
        // Nothing was found at this level, so the same chain is tried from the enclosing one. The
        // global level is tried too before the search gives up.
        current = CPP_enclosing_qualifier(&current);
    }
    return nullptr;
}

// A tag visible from the qualifier wins at once. The other matches are kept and compared with the
// enclosing levels, from the inside out.
decl_entry *CPP_find_tag(const char *name, symbol_table *table, uint32_t kind, const class_qualifier *qualifier)
{
    if (!table || !name || !is_tag_kind(kind))
        return nullptr;
    std::vector<decl_entry *> candidates;
    for (decl_entry *entry = CPP_first_named(table, REGION_TAGS, name); entry; entry = entry->name_next) {
        if (!tag_matches(entry, name, kind))
            continue;
        if (CPP_is_visible(entry, qualifier))
            return entry;
        candidates.push_back(entry);
    }
    // A search from the global level has nowhere further out to go.
    if (candidates.empty() || !qualifier || qualifier->in_class == 0)
        return nullptr;
    const type_node *scope = qualifier->scope_type;
    for (int depth = 0; depth < MAX_DEPTH; ++depth) {
        class_qualifier level{0, nullptr};
        // For a qualifier in B, with B owned by A and A global, the levels tried are A and then
        // the global pair. The qualifier's own level was covered by the visibility test.
        if (scope && scope->owner.scope_type != scope)
            level = {scope->owner.in_class != 0 ? 1u : 0u, scope->owner.scope_type};
        // Candidates are tried from the last to the first, so the later entry of the chain wins
        // here, while the visible pass above takes the first. The owner compared is that of the
        // type, not of the symbol, and using lists play no part.
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
            if (same_pair((*it)->symbol->type->owner, level))
                return *it;
        // The global pair has just been compared, so this test must stay after the candidate loop.
        if (level.in_class == 0)
            break;
        scope = level.scope_type;
    }
    return nullptr;
}

namespace {

// The entries a type-name lookup found, each with the place of its kind in
// the order of preference, in bucket order (the typedefs of the ordinary
// bucket, then the tags): a few at most as a rule, kept in place; a longer
// list moves to the heap. Walking the list once per kind gives each kind's
// entries in bucket order.
struct type_match {
    decl_entry *entry;
    // Place in the order of preference: 0 class, 1 template, 2 typedef, 3 enumeration, 4 union.
    int slot;
};

// Up to 16 matches stay in local. From then on spill holds the complete list, so that begin and
// end can treat either store as one contiguous array.
struct match_list {
    static constexpr size_t LOCAL = 16;
    type_match local[LOCAL];
    std::vector<type_match> spill;
    size_t count = 0;
    void push_back(decl_entry *entry, int slot)
    {
        if (count < LOCAL) {
            local[count++] = {entry, slot};
            return;
        }
        // Spill is empty only at the 17th match. The 16 local ones are copied first, then the new
        // one follows, and count becomes 17.
        if (spill.empty())
            spill.assign(local, local + LOCAL);
        spill.push_back({entry, slot});
        ++count;
    }
    // The choice of store depends on count alone, so count must change together with the store
    // that receives the match.
    const type_match *begin() const { return count <= LOCAL ? local : spill.data(); }
    const type_match *end() const { return begin() + count; }
};

} // namespace

decl_entry *CPP_find_type_name(const char *name, symbol_table *table, const class_qualifier *qualifier)
{
    return CPP_find_type_name(name, table, qualifier, nullptr);
}

decl_entry *CPP_find_type_name(const char *name, symbol_table *table, const class_qualifier *qualifier,
                               bool *templates_named)
{
    // Cleared before the early return, so the caller's flag is defined even when there is nothing
    // to search.
    if (templates_named)
        *templates_named = false;
    if (!table || !name)
        return nullptr;
    return CPP_find_type_name_in(name, table, qualifier, templates_named);
}

// Collects the matches once, then tries three stages: visible from the qualifier, owned by an
// enclosing scope, visible globally. Preference by kind applies within a stage, so a union visible
// from the qualifier wins over a class of an enclosing scope.
decl_entry *CPP_find_type_name_in(const char *name, symbol_table *table, const class_qualifier *qualifier,
                                  bool *templates_named)
{
    if (templates_named)
        *templates_named = false;
    if (!table || !name)
        return nullptr;
    // The five kinds of type names, in the order they are preferred: class,
    // template, typedef, enumeration, union.
    constexpr int KINDS = 5, TYPEDEF_SLOT = 2;
    match_list matches;
    bool template_seen = false;
    // One pass over the entries of the name in each region.
    for (decl_entry *entry = CPP_first_named(table, REGION_ORDINARY, name); entry; entry = entry->name_next)
        if (is_typedef_name(entry, name))
            matches.push_back(entry, TYPEDEF_SLOT);
    for (decl_entry *entry = CPP_first_named(table, REGION_TAGS, name); entry; entry = entry->name_next) {
        const symbol_rec *symbol = entry->symbol;
        if (!symbol || !symbol->type)
            continue;
        int slot;
        switch (symbol->type->kind) {
        case TYPE_CLASS: slot = 0; break;
        case TYPE_TEMPLATE: slot = 1; break;
        case TYPE_ENUM: slot = 3; break;
        case TYPE_UNION: slot = 4; break;
        // This continues the entry loop, so tags of other kinds are not recorded.
        default: continue;
        }
        if (text_equal(CPP_payload_name(symbol->type), name)) {
            matches.push_back(entry, slot);
            // Set for a template of that name wherever it is declared, so templates_named can be
            // true although the result is another kind of type or none.
            template_seen = template_seen || slot == 1;
        }
    }
    if (templates_named)
        *templates_named = template_seen;
    if (matches.count == 0)
        return nullptr;
    // Visible from the qualifier: tags prefer the first, typedefs the last
    // declaration.
    for (int slot = 0; slot < KINDS; ++slot) {
        decl_entry *found = nullptr;
        for (const type_match &match : matches)
            if (match.slot == slot && CPP_is_visible(match.entry, qualifier)) {
                found = match.entry;
                // Tags stop at the first visible entry; a typedef search runs on to the last
                // unless lookup_first_match is set.
                if (slot != TYPEDEF_SLOT || lookup_first_match)
                    break;
            }
        if (found)
            return found;
    }
    // Declared in one of the scopes enclosing the qualifier's scope.
    if (qualifier && qualifier->scope_type) {
        // The walk starts one level out, since the qualifier's own scope was covered by the
        // visible stage. Only scope_type is compared here, not in_class.
        const type_node *level = qualifier->scope_type->owner.scope_type;
        const type_node *previous = qualifier->scope_type;
        for (int depth = 0; depth < MAX_DEPTH; ++depth) {
            for (int slot = 0; slot < KINDS; ++slot)
                for (const type_match &match : matches)
                    if (match.slot == slot && match.entry->symbol->owner.scope_type == level)
                        return match.entry;
            // Tested after the comparison, so a null level, which stands for entries without an
            // owning scope, is still searched. The other two conditions stop at a scope that owns
            // itself.
            if (!level || level == previous || level->owner.scope_type == level)
                break;
            previous = level;
            level = level->owner.scope_type;
        }
    }
    // Declared at the global level.
    for (int slot = 0; slot < KINDS; ++slot)
        for (const type_match &match : matches)
            if (match.slot == slot && CPP_is_visible(match.entry, nullptr))
                return match.entry;
    return nullptr;
}

// Searches depth first in the order of the base list: a base, then that base's own bases, then the
// next base.
static decl_entry *type_in_bases(const char *name, base_cell *bases, symbol_table *table, int depth)
{
    if (depth > MAX_DEPTH)
        return nullptr;
    for (base_cell *base = bases; base; base = base->next) {
        if (!base->type)
            continue;
        class_qualifier qualifier{1, base->type};
        // This lookup also searches outwards from the base, so enclosing scopes and the global
        // level are tried before the base's own bases.
        if (decl_entry *found = CPP_find_type_name(name, table, &qualifier))
            return found;
        if (class_payload *payload = CPP_class_of(base->type))
            if (decl_entry *found = type_in_bases(name, payload->first_base, table, depth + 1))
                return found;
    }
    return nullptr;
}

decl_entry *CPP_find_type_in_bases(const char *name, base_cell *bases, symbol_table *table)
{
    return type_in_bases(name, bases, table, 0);
}

// Tries the entries visible from the qualifier, then the base classes if asked, then the enclosing
// level with its bases in turn. The depth counts both kinds of recursion.
static enumerator_rec *find_enumerator(const char *name, symbol_table *table, type_node **enum_type,
                                       decl_entry **entry_out, const class_qualifier *qualifier,
                                       int search_bases, int depth)
{
    if (depth > MAX_DEPTH)
        return nullptr;
    for (decl_entry *entry = CPP_first_named(table, REGION_ENUMERATORS, name); entry; entry = entry->name_next) {
        if (!entry->symbol || !text_equal(entry->symbol->name, name) || !CPP_is_visible(entry, qualifier))
            continue;
        type_node *type = entry->symbol->type;
        if (enum_type)
            *enum_type = type;
        if (entry_out)
            *entry_out = entry;
        if (enum_payload *payload = CPP_enum_of(type))
            for (enumerator_rec *e = payload->first; e; e = e->next)
                if (text_equal(e->name, name))
                    return e;
        // The entry is visible but its type lists no such enumerator. The search ends with a null
        // result, while the entry and type already stored tell the caller what was met.
        return nullptr;
    }
    if (!qualifier)
        return nullptr;
    if (search_bases)
        if (class_payload *payload = CPP_class_of(qualifier->scope_type))
            for (base_cell *base = payload->first_base; base; base = base->next) {
                if (!base->type)
                    continue;
                class_qualifier inner{1, base->type};
                // A local entry is needed because the caller may pass no entry_out, and an entry
                // without an enumerator must also end the search.
                decl_entry *found_entry = nullptr;
                enumerator_rec *found = find_enumerator(name, table, enum_type, &found_entry, &inner,
                                                        search_bases, depth + 1);
                if (found || found_entry) {
                    if (entry_out)
                        *entry_out = found_entry;
                    return found;
                }
            }
    // Only a class level has an enclosing level to try; at the global level the search ends.
    if (qualifier->in_class == 1) {
        class_qualifier outer = CPP_enclosing_qualifier(qualifier);
        return find_enumerator(name, table, enum_type, entry_out, &outer, search_bases, depth + 1);
    }
    return nullptr;
}

enumerator_rec *CPP_find_enumerator(const char *name, symbol_table *table, type_node **enum_type,
                                    decl_entry **entry, const class_qualifier *qualifier, int search_bases)
{
    // Both outputs are cleared first, so they are null after a search that meets no entry.
    if (enum_type)
        *enum_type = nullptr;
    if (entry)
        *entry = nullptr;
    if (!table || !name)
        return nullptr;
    return find_enumerator(name, table, enum_type, entry, qualifier, search_bases, 0);
}

void CPP_remove_symbol(const char *name, symbol_table *table, const class_qualifier *qualifier)
{
    // The search goes outwards, so when the qualifier's own level lacks the name, an entry of an
    // enclosing level is the one removed.
    decl_entry *entry = CPP_find_symbol(name, table, qualifier);
    if (!entry)
        return;
    int32_t s = 0;
    int32_t l = 0;
    // Unlinking needs the hash values of the name, which the lookup does not hand back, so they
    // are computed again.
    CPP_name_hash(name, &s, &l);
    CPP_unlink_entry(&entry, table, REGION_ORDINARY, s, l);
}

// Returns the position counted from 1, or 0 when the name is not among the fields. Types without a
// field list, and a null type, give 1.
static int32_t field_index(const type_node *type, const char *name, int fields_only, int depth)
{
    // Typedefs and qualifiers are peeled off until the underlying type appears. The depth carries
    // on from the caller, so peeling and nested unions share one limit.
    for (; type && depth < MAX_DEPTH; ++depth) {
        if (type->kind == TYPE_TYPEDEF) {
            if (!type->payload)
                return 1;
            type = CPP_typedef_of(type)->aliased;
        } else if (type->kind == TYPE_QUALIFIED) {
            if (!type->payload)
                return 1;
            type = CPP_qual_of(type)->type;
        } else
            break;
    }
    if (!type)
        return 1;
    switch (type->kind) {
    case TYPE_ENUM: {
        int32_t position = 0;
        if (enum_payload *payload = CPP_enum_of(type))
            for (enumerator_rec *e = payload->first; e; e = e->next) {
                ++position;
                if (text_equal(e->name, name))
                    return position;
            }
        return 0;
    }
    case TYPE_UNION: {
        int32_t position = 0;
        if (union_payload *payload = CPP_union_of(type))
            for (member_cell *cell = payload->first_member; cell; cell = cell->next) {
                // Cells without a symbol are counted too, so the result is the cell's place in the
                // list.
                ++position;
                if (cell->symbol && text_equal(cell->symbol->name, name))
                    return position;
            }
        return 0;
    }
    case TYPE_CLASS: {
        class_payload *payload = CPP_class_of(type);
        if (!payload)
            return 0;
        int32_t position = 0;
        std::string stripped;
        // The first round covers the class's own members and the second the inherited ones;
        // position runs on, so inherited members are numbered after the own ones.
        for (int list = 0; list < 2; ++list)
            for (member_cell *cell = list ? payload->first_inherited : payload->first_member; cell;
                 cell = cell->next) {
                // Members filtered out do not count: with a hidden and b and c visible, c has
                // position 2.
                if (!CPP_member_is_visible(cell, fields_only, int(payload->befriends_unit)))
                    continue;
                ++position;
                const symbol_rec *symbol = cell->symbol;
                if (symbol->name) {
                    stripped.assign(symbol->name);
                    // The name is stripped in a copy because the symbol's own text must stay
                    // unchanged. The string keeps its old length after stripping, hence the
                    // comparison as C text.
                    stripped.push_back('\0');
                    str_strip_blanks(stripped.data(), stripped.data());
                    if (name && std::strcmp(stripped.c_str(), name) == 0)
                        return position;
                } else if (symbol->type && symbol->type->kind == TYPE_UNION &&
                           field_index(symbol->type, name, fields_only, depth + 1) > 0) {
                    // A member of an unnamed union yields the position of the union: with a, a
                    // union of b and c, then d, both b and c give 2 and d gives 3.
                    return position;
                }
            }
        return 0;
    }
    case TYPE_TEMPLATE:
        return 0;
    default:
        return 1;
    }
}

int32_t CPP_field_index(const type_node *type, const char *name, int fields_only)
{
    return field_index(type, name, fields_only, 0);
}

// Moves an entry found from the old owner only when the old owner holds it:
// the lookups also find names of enclosing scopes, which stay where they are.
static void reown_entry(decl_entry *entry, const class_qualifier &old_pair, uint32_t new_in_class,
                        type_node *new_scope)
{
    // The whole pair is compared, so an entry the lookup found further out keeps its owner.
    if (entry && entry->symbol && same_pair(entry->symbol->owner, old_pair))
        entry->symbol->owner = {new_in_class, new_scope};
}

// Replaces the old owner pair throughout a type tree. Component types are visited even if the node
// itself belongs elsewhere, but members of classes and unions and the target of a typedef are not.
static void reown(type_node *type, const class_qualifier &old_pair, const class_qualifier &new_pair,
                  symbol_table *table, int depth)
{
    if (!type || depth > MAX_DEPTH)
        return;
    bool owned_by_old = same_pair(type->owner, old_pair);
    // The type moves before its table entry. The lookups below still find the entry at the old
    // level because visibility goes by the symbol's owner, which changes last.
    if (owned_by_old)
        type->owner = new_pair;
    switch (type->kind) {
    case TYPE_POINTER:
        if (ptr_payload *payload = CPP_ptr_of(type))
            reown(payload->pointee, old_pair, new_pair, table, depth + 1);
        break;
    case TYPE_QUALIFIED:
        if (qual_payload *payload = CPP_qual_of(type))
            reown(payload->type, old_pair, new_pair, table, depth + 1);
        break;
    case TYPE_ARRAY:
        if (array_payload *payload = CPP_array_of(type))
            reown(payload->element, old_pair, new_pair, table, depth + 1);
        break;
    case TYPE_REFERENCE:
        if (ref_payload *payload = CPP_ref_of(type))
            reown(payload->referenced, old_pair, new_pair, table, depth + 1);
        break;
    case TYPE_FUNCTION:
        if (func_payload *payload = CPP_func_of(type)) {
            reown(payload->result, old_pair, new_pair, table, depth + 1);
            if (payload->signature)
                for (param_cell *cell = payload->signature->first_param; cell; cell = cell->next)
                    if (cell->symbol)
                        reown(cell->symbol->type, old_pair, new_pair, table, depth + 1);
        }
        break;
    case TYPE_ENUM:
        if (enum_payload *payload = CPP_enum_of(type)) {
            if (payload->name)
                reown_entry(CPP_find_tag(payload->name, table, TYPE_ENUM, &old_pair), old_pair, new_pair.in_class,
                            new_pair.scope_type);
            // Enumerators have table entries of their own, which must move with the enumeration or
            // they would be found only at the old level.
            for (enumerator_rec *e = payload->first; e; e = e->next) {
                decl_entry *entry = nullptr;
                type_node *found_type = nullptr;
                CPP_find_enumerator(e->name, table, &found_type, &entry, &old_pair, 0);
                // The lookup may return an enumerator of the same name from another enumeration,
                // and that one must not move.
                if (found_type == type)
                    reown_entry(entry, old_pair, new_pair.in_class, new_pair.scope_type);
            }
        }
        break;
    case TYPE_UNION:
    case TYPE_CLASS:
        if (atom name = CPP_payload_name(type))
            reown_entry(CPP_find_tag(name, table, type->kind, &old_pair), old_pair, new_pair.in_class,
                        new_pair.scope_type);
        break;
    case TYPE_TYPEDEF:
        // A typedef name is an ordinary symbol, so it is looked up with CPP_find_symbol instead of
        // the tag search.
        if (atom name = CPP_payload_name(type))
            reown_entry(CPP_find_symbol(name, table, &old_pair), old_pair, new_pair.in_class,
                        new_pair.scope_type);
        break;
    default:
        break;
    }
}

void CPP_reown_type(type_node *type, uint32_t old_in_class, type_node *old_scope, uint32_t new_in_class,
                    type_node *new_scope, symbol_table *table)
{
    reown(type, {old_in_class, old_scope}, {new_in_class, new_scope}, table, 0);
}

// Adds a function once. The same symbol, or one with equal name, owner pair and signature, counts
// as already present, and a repeated declaration keeps its file unchanged.
void CPP_collect_function(symbol_rec *symbol)
{
    if (!collect_declared || !symbol || !symbol->name)
        return;
    for (collection_cell *cell = CPP_collection_head; cell; cell = cell->next) {
        const symbol_rec *other = cell->symbol;
        if (other == symbol)
            return;
        if (other && text_equal(other->name, symbol->name) && same_pair(other->owner, symbol->owner) &&
            CPP_compare_signatures(other->type, symbol->type, 0) == 0)
            return;
    }
    // The zeroed cell has a null next, which ends the list once the cell becomes the tail.
    auto *cell = static_cast<collection_cell *>(mem_calloc(1, sizeof(collection_cell)));
    cell->symbol = symbol;
    if (CPP_collection_tail)
        CPP_collection_tail->next = cell;
    else
        CPP_collection_head = cell;
    CPP_collection_tail = cell;
    symbol->file = collection_name;
}

void CPP_mark_declared(symbol_rec *symbol)
{
    CPP_collect_function(symbol);
    // The mark is set even when collecting is off or the function was already in the list.
    if (symbol)
        symbol->marked = 1;
}

// Releases the cells but not the symbols they point to, and leaves collect_declared as it was.
void CPP_free_collection()
{
    for (collection_cell *cell = CPP_collection_head; cell;) {
        // The link is read before the cell that holds it is released.
        collection_cell *next = cell->next;
        mem_free(cell);
        cell = next;
    }
    CPP_collection_head = CPP_collection_tail = nullptr;
    collection_name = nullptr;
}

// Returns the first cell whose type compares equal, a result of 0 meaning equal. Cells without a
// symbol are passed over.
param_cell *CPP_find_in_list_by_type(const type_node *type, param_cell *head)
{
    for (param_cell *cell = head; cell; cell = cell->next)
        if (cell->symbol && CPP_compare_types(cell->symbol->type, type) == 0)
            return cell;
    return nullptr;
}

// The same search over member cells, which have a list type of their own; names and owners are not
// considered.
member_cell *CPP_find_member_by_type(const type_node *type, member_cell *head)
{
    for (member_cell *cell = head; cell; cell = cell->next)
        if (cell->symbol && CPP_compare_types(cell->symbol->type, type) == 0)
            return cell;
    return nullptr;
}
