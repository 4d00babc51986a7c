// Which entries of the program's table a stub block's type copies need to
// visit. Every block copies the types its entries name, walking the tag
// region and then the identifiers bucket by bucket; most entries name no
// struct, union, enum or typedef at all (functions of scalars, counters),
// and most of the others name the same few types, which the first of them
// has copied already. The index keeps, across blocks, each bucket's entries
// that name such types, grouped by the set of names they reach, and is
// extended with the entries appended since the last block (a bucket changed
// otherwise is read again). A block then copies through the first entry of
// each group, in the table's order: any later entry of the group finds all
// its names copied, and its copy would do nothing.
#include "stub_gen_internal_c.h"

#include "c_model.h"
#include "c_typeops.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// A name a copy looks up: a tag (struct, union, enum) or a typedef name.
using point = std::pair<uint32_t, atom>;

constexpr uint32_t ALWAYS = ~0u; // the group of an entry visited in every block

struct item {
    c_decl_entry *entry;
    uint32_t group;
};

struct bucket_index {
    uint64_t appends = 0;
    uint64_t edits = 0;
    bool read = false;
    c_decl_entry *last = nullptr; // the bucket's tail when it was read
    std::vector<item> items;
    // The items that come first in the bucket for their group, in order.
    std::vector<size_t> firsts;
    std::unordered_set<uint32_t> groups;

    void clear()
    {
        *this = bucket_index();
    }
};

struct type_index {
    const c_symbol_table *table = nullptr;
    uint64_t serial = 0;
    uint64_t edits = 0;
    bucket_index buckets[2][C_BUCKETS]; // the tag region, then the identifiers
    std::map<std::vector<point>, uint32_t> by_points;
    std::vector<std::vector<point>> groups;
    std::vector<uint64_t> seen; // the block a group was last copied in
    uint64_t block = 0;
};

type_index index_state;

constexpr int32_t walked_regions[2] = {C_REGION_TAG, C_REGION_IDENT};

// The names the copier's walk of a type looks up, in its order, and whether
// the walk goes deeper than the copier allows (it then reports, so the entry
// is visited in every block). It follows the copier step by step: through
// pointers, arrays, qualifiers, parameters and results, into the members of
// untagged structs and unions, stopping at a tag or a typedef name. A
// struct or union whose program entry is an earlier stub's slot structure is
// left out: the copier never copies one, and the mark stays.
void points_of(const c_type_node *type, int32_t depth, c_symbol_table *program, std::vector<point> &out,
               bool &deep)
{
    for (; type; ++depth) {
        if (depth > C_TYPE_DEPTH_LIMIT) {
            deep = true;
            return;
        }
        switch (type->kind) {
        case C_STRUCT:
        case C_UNION: {
            const atom tag = C_tag_of(type);
            if (!tag || !*tag) {
                for (const c_field_entry *f = C_fields_of(type); f && !deep; f = f->next)
                    if (f->symbol)
                        points_of(f->symbol->type, depth + 1, program, out, deep);
                return;
            }
            const c_decl_entry *main = C_find_tag(tag, program, type->kind);
            if (!(main && main->symbol && stub_slot_type_c(main->symbol->type)))
                out.emplace_back(type->kind, tag);
            return;
        }
        case C_ENUM: {
            const atom tag = C_tag_of(type);
            if (tag && *tag)
                out.emplace_back(C_ENUM, tag);
            return;
        }
        case C_TYPEDEF: {
            const c_typedef_payload *t = C_typedef_of(type);
            if (t && t->name)
                out.emplace_back(C_TYPEDEF, t->name);
            return;
        }
        case C_POINTER:
            type = C_pointer_of(type)->pointee;
            continue;
        case C_ARRAY:
            type = C_array_of(type)->element;
            continue;
        case C_QUALIFIER:
            type = C_qualifier_of(type)->type;
            continue;
        case C_FUNCTION: {
            const c_function_payload *f = C_function_of(type);
            for (const c_param_entry *e = f->first; e && !deep; e = e->next)
                if (e->symbol)
                    points_of(e->symbol->type, depth + 1, program, out, deep);
            if (deep)
                return;
            type = f->result;
            continue;
        }
        default:
            return;
        }
    }
}

void add_entry(bucket_index &bucket, c_decl_entry *entry, c_symbol_table *program)
{
    if (!entry->symbol || !entry->symbol->type)
        return;
    std::vector<point> points;
    bool deep = false;
    points_of(entry->symbol->type, 0, program, points, deep);
    uint32_t group = ALWAYS;
    if (!deep) {
        if (points.empty())
            return;
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        auto found = index_state.by_points.find(points);
        if (found == index_state.by_points.end()) {
            found = index_state.by_points.emplace(points, uint32_t(index_state.groups.size())).first;
            index_state.groups.push_back(points);
            index_state.seen.push_back(0);
        }
        group = found->second;
    }
    if (group == ALWAYS || bucket.groups.insert(group).second)
        bucket.firsts.push_back(bucket.items.size());
    bucket.items.push_back({entry, group});
}

// The index brought up to the table: a bucket that only grew gets its new
// entries, one changed otherwise is read again, and a table initialised
// again or changed in place as a whole starts the index afresh.
void refresh(c_symbol_table *program)
{
    type_index &x = index_state;
    if (x.table != program || x.serial != program->serial || x.edits != program->edits) {
        for (auto &region : x.buckets)
            for (bucket_index &b : region)
                b.clear();
        x.table = program;
        x.serial = program->serial;
        x.edits = program->edits;
    }
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t b = 0; b < C_BUCKETS; ++b) {
            const c_bucket &bucket = program->regions[walked_regions[r]][b];
            bucket_index &own = x.buckets[r][b];
            if (own.read && own.edits != bucket.edits)
                own.clear();
            if (own.read && own.appends == bucket.appends)
                continue;
            for (c_decl_entry *e = own.last ? own.last->next : bucket.head; e; e = e->next) {
                add_entry(own, e, program);
                own.last = e;
            }
            own.read = true;
            own.appends = bucket.appends;
            own.edits = bucket.edits;
        }
}

// A name the copier would look up and leave as it is: the copy of any type
// that reaches only such names does nothing. These are the copier's own
// conditions.
bool settled(const point &p, c_symbol_table *program, c_symbol_table *block)
{
    const atom name = p.second;
    switch (p.first) {
    case C_STRUCT:
    case C_UNION: {
        const c_decl_entry *here = C_find_tag(name, block, p.first);
        if (here && here->symbol && C_fields_of(here->symbol->type))
            return true;
        const c_decl_entry *main = C_find_tag(name, program, p.first);
        if (!main || !main->symbol || stub_slot_type_c(main->symbol->type))
            return true;
        return here && !C_fields_of(main->symbol->type);
    }
    case C_ENUM:
        return C_find_tag(name, block, C_ENUM) || !C_find_tag(name, program, C_ENUM);
    default: {
        if (C_find_symbol(name, block, ""))
            return true;
        const c_decl_entry *main = C_find_symbol(name, program, "");
        return !main || !main->symbol;
    }
    }
}

void copy_entry(const item &i, const std::function<void(c_type_node *)> &copy)
{
    if (i.entry->symbol && i.entry->symbol->type)
        copy(i.entry->symbol->type);
}

} // namespace

void stub_copy_program_types_c(c_symbol_table *program, c_symbol_table *block,
                               const std::function<void(c_type_node *)> &copy)
{
    if (!program || !block)
        return;
    refresh(program);
    type_index &x = index_state;
    const uint64_t stamp = ++x.block;
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t b = 0; b < C_BUCKETS; ++b) {
            const bucket_index &own = x.buckets[r][b];
            for (size_t first : own.firsts) {
                const item &i = own.items[first];
                if (i.group != ALWAYS) {
                    if (x.seen[i.group] == stamp)
                        continue;
                    x.seen[i.group] = stamp;
                }
                copy_entry(i, copy);
                if (i.group == ALWAYS)
                    continue;
                bool all = true;
                for (const point &p : x.groups[i.group])
                    all = all && settled(p, program, block);
                if (all)
                    continue;
                // A name stayed uncopied (its declaration did not analyse in
                // the block): every later entry is visited, as the copier
                // would visit it.
                for (size_t k = first + 1; k < own.items.size(); ++k)
                    copy_entry(own.items[k], copy);
                for (int32_t rr = r, bb = b + 1; rr < 2; ++rr, bb = 0)
                    for (; bb < C_BUCKETS; ++bb)
                        for (const item &later : x.buckets[rr][bb].items)
                            copy_entry(later, copy);
                return;
            }
        }
}

void stub_type_index_reset_c() { index_state = type_index(); }
