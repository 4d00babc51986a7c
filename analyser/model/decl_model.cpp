// Type and symbol records: the arena of each symbol table with its pool of
// released records, the constructors, the table's initialisation and
// release, and the release of types.
#include "decl_model.h"
#include "model_internal.h"

#include "address_set.h"
#include "sysio.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MODEL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define MODEL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define MODEL_POISON(address, size) ((void)(address), (void)(size))
#define MODEL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

// Every record starts with this header; the arena walks records through it
// when it is released, and the pool reads the size of a released record in
// it.
struct record_header {
    uint32_t tag;
    uint32_t mark; // RECORD_MARK: the header of a record of an arena
    uint64_t size; // bytes of the record after the header
};
static_assert(sizeof(record_header) == 16);

constexpr uint32_t RECORD_MARK = 0x4D52'4543u;

struct arena_chunk {
    arena_chunk *next;
    uint64_t used;
    uint64_t capacity;
    uint64_t cleared; // bytes of the records' room zeroed so far
    // records follow
    char *data() { return reinterpret_cast<char *>(this + 1); }
};
static_assert(sizeof(arena_chunk) % 16 == 0);

constexpr uint64_t CHUNK_BYTES = 64 * 1024;
// Once an arena holds this much, it grows by large chunks aligned for
// transparent huge pages: a table of a few megabytes then costs a few page
// faults instead of one for every 4 KiB first touched.
constexpr uint64_t LARGE_AFTER = 128 * 1024;
constexpr uint64_t LARGE_CHUNK = 2 * 1024 * 1024;

// Released records of up to this many bytes (after the header) are handed
// out again, one free list per size in steps of 16 bytes; larger ones (none
// of the model's records is) stay where they are until the arena goes.
constexpr uint64_t POOLED_BYTES = 1024;
constexpr size_t POOL_CLASSES = POOLED_BYTES / 16 + 1;

struct model_arena {
    arena_chunk *chunks = nullptr; // newest first
    uint64_t records = 0;          // records carved out of the chunks
    uint64_t bytes = 0;            // chunk bytes held
    // Released records ready to be handed out again, by size / 16.
    std::vector<record_header *> free_records[POOL_CLASSES];
    uint64_t free_count = 0;
};

// A released record of an arena that is not yet in its free list.
struct held_record {
    record_header *header;
    model_arena *arena;
};

// The pool. A record marked released is still read by the walk that
// releases it and by the walks that meet it again through another owner
// (which then see the mark and stop): it joins the free lists only at the
// next allocation of a record, never during a release. In the sanitizer
// build its room is poisoned from then until it is handed out, and it waits
// first in a queue of `quarantine` records, so that a use after the release
// is reported rather than reading the record that took its place.
struct record_pool {
    std::vector<held_record> pending;
    std::deque<held_record> waiting;
#if defined(__SANITIZE_ADDRESS__)
    size_t quarantine = 8192;
#else
    size_t quarantine = 0;
#endif
    // The chunks of every arena by the address of their records' room: the
    // end of that room and the arena.
    std::map<uintptr_t, std::pair<uintptr_t, model_arena *>> chunks;
};

// Set while released records wait for the next allocation (a plain flag,
// constant-initialised: the allocation tests it first).
bool released_waiting = false;

record_pool &pool()
{
    // Never destroyed, as the released-record set below.
    static auto *the_pool = new record_pool;
    return *the_pool;
}

arena_chunk *new_chunk(model_arena *arena, uint64_t need)
{
    uint64_t capacity = need > CHUNK_BYTES ? need : CHUNK_BYTES;
    void *block = nullptr;
    if (arena->bytes >= LARGE_AFTER && need <= LARGE_CHUNK - sizeof(arena_chunk)) {
        capacity = LARGE_CHUNK - sizeof(arena_chunk);
        block = std::aligned_alloc(LARGE_CHUNK, LARGE_CHUNK);
        if (block)
            madvise(block, LARGE_CHUNK, MADV_HUGEPAGE); // a hint; refused, small pages serve
    }
    if (!block)
        block = mem_malloc(sizeof(arena_chunk) + capacity);
    auto *chunk = static_cast<arena_chunk *>(block);
    chunk->used = 0;
    chunk->capacity = capacity;
    chunk->cleared = 0;
    chunk->next = arena->chunks;
    arena->chunks = chunk;
    arena->bytes += capacity;
    const auto start = reinterpret_cast<uintptr_t>(chunk->data());
    pool().chunks[start] = {start + capacity, arena};
    return chunk;
}

// One arena per table address; map nodes never move, so the arenas keep
// their addresses for the run.
std::unordered_map<const symbol_table *, model_arena> &arena_registry()
{
    static std::unordered_map<const symbol_table *, model_arena> registry;
    return registry;
}

model_arena process_arena;
model_arena *current_arena = &process_arena;
symbol_table *current_table = nullptr;

std::string unit_name_text;

model_arena *arena_for(const symbol_table *table, bool create)
{
    auto &registry = arena_registry();
    auto found = registry.find(table);
    if (found != registry.end())
        return &found->second;
    if (!create)
        return nullptr;
    return &registry[table];
}

uint64_t round16(uint64_t size)
{
    return (size + 15) & ~uint64_t(15);
}

// Records released while their arena lives. Kept beside the records, so
// that a type made outside the constructors is never read out of bounds.
address_set &released_records()
{
    // Never destroyed: the process exit takes its room back at once, and
    // the set stays usable by anything that runs at exit.
    static auto *records = new address_set;
    return *records;
}

// Gives back what a record holds outside the arena (value trees and name
// lists come from the general heap).
void release_held(record_header *header)
{
    void *record = header + 1;
    switch (header->tag) {
    case REC_ARRAY_PAYLOAD:
        init_value_free(&static_cast<array_payload *>(record)->dimension_value);
        break;
    case REC_ENUMERATOR:
        init_value_free(&static_cast<enumerator_rec *>(record)->value_text);
        break;
    case REC_SYMBOL:
        init_value_free(&static_cast<symbol_rec *>(record)->init);
        break;
    case REC_TEMPLATE_PAYLOAD: {
        auto *payload = static_cast<template_payload *>(record);
        named_list_free(&payload->text_list1, nullptr);
        named_list_free(&payload->text_list2, nullptr);
        break;
    }
    default:
        break;
    }
}

// The header of a record of an arena whose address this is, and the arena;
// none for a record made outside the constructors.
held_record record_of(const void *record)
{
    const auto address = reinterpret_cast<uintptr_t>(record);
    auto &chunks = pool().chunks;
    auto after = chunks.upper_bound(address);
    if (after == chunks.begin())
        return {nullptr, nullptr};
    const auto &[start, room] = *std::prev(after);
    if (address < start + sizeof(record_header) || address >= room.first || (address - start) % 16 != 0)
        return {nullptr, nullptr};
    auto *header = reinterpret_cast<record_header *>(address) - 1;
    if (header->mark != RECORD_MARK || header->size > room.first - address)
        return {nullptr, nullptr};
    return {header, room.second};
}

void to_free_list(const held_record &held)
{
    held.arena->free_records[held.header->size / 16].push_back(held.header);
    ++held.arena->free_count;
}

// The records released since the last allocation join the free lists
// (through the quarantine when there is one).
__attribute__((noinline)) void settle_released()
{
    record_pool &p = pool();
    for (const held_record &held : p.pending) {
        MODEL_POISON(held.header + 1, held.header->size);
        if (p.quarantine)
            p.waiting.push_back(held);
        else
            to_free_list(held);
    }
    p.pending.clear();
    released_waiting = false;
    while (p.waiting.size() > p.quarantine) {
        to_free_list(p.waiting.front());
        p.waiting.pop_front();
    }
}

// A record of the arena's free list of that size, as a new one: zeroed,
// tagged and no longer marked released.
__attribute__((noinline)) void *reuse_record(model_arena *arena, size_t size_class, uint32_t tag)
{
    record_header *header = arena->free_records[size_class].back();
    arena->free_records[size_class].pop_back();
    --arena->free_count;
    void *record = header + 1;
    MODEL_UNPOISON(record, header->size);
    release_held(header);
    std::memset(record, 0, header->size);
    header->tag = tag;
    released_records().erase(record);
    return record;
}

// Forgets the released records of an arena that is going, wherever they
// wait, and the arena's chunks.
void forget_pool_of(model_arena *arena)
{
    record_pool &p = pool();
    auto of_arena = [arena](const held_record &held) { return held.arena == arena; };
    p.pending.erase(std::remove_if(p.pending.begin(), p.pending.end(), of_arena), p.pending.end());
    released_waiting = !p.pending.empty();
    p.waiting.erase(std::remove_if(p.waiting.begin(), p.waiting.end(), of_arena), p.waiting.end());
    for (auto &list : arena->free_records) {
        list.clear();
        list.shrink_to_fit();
    }
    arena->free_count = 0;
    for (arena_chunk *chunk = arena->chunks; chunk; chunk = chunk->next)
        p.chunks.erase(reinterpret_cast<uintptr_t>(chunk->data()));
}

// Releases what records of the arena hold outside it, then the chunks.
void release_arena(model_arena *arena)
{
    forget_pool_of(arena);
    for (arena_chunk *chunk = arena->chunks; chunk;) {
        MODEL_UNPOISON(chunk->data(), chunk->used);
        uint64_t offset = 0;
        while (offset < chunk->used) {
            auto *header = reinterpret_cast<record_header *>(chunk->data() + offset);
            release_held(header);
            offset += sizeof(record_header) + header->size;
        }
        arena_chunk *next = chunk->next;
        mem_free(chunk);
        chunk = next;
    }
    arena->chunks = nullptr;
    arena->records = 0;
    arena->bytes = 0;
    // Addresses of released records may be handed out again by the heap.
    // Marks of records made outside the constructors go too (releasing them
    // again is harmless); those of the released records that other arenas
    // keep for their free lists stay, so that none enters a list twice.
    address_set &marks = released_records();
    marks.clear();
    record_pool &p = pool();
    for (const held_record &held : p.pending)
        marks.insert(held.header + 1);
    for (const held_record &held : p.waiting)
        marks.insert(held.header + 1);
    for (const auto &[table, other] : arena_registry())
        if (other.free_count)
            for (const auto &list : other.free_records)
                for (record_header *header : list)
                    marks.insert(header + 1);
    if (process_arena.free_count)
        for (const auto &list : process_arena.free_records)
            for (record_header *header : list)
                marks.insert(header + 1);
}

} // namespace

namespace {

// The room of a record of need bytes (header included) in a chunk with
// that much free: the records' room is zeroed a kibibyte at a time ahead of
// them rather than record by record (pieces below the size at which the C
// library's memset turns to string instructions). Out of line, so that the
// common path below makes no call.
__attribute__((noinline)) arena_chunk *make_room(model_arena *arena, arena_chunk *chunk, uint64_t need)
{
    if (!chunk || chunk->capacity - chunk->used < need)
        chunk = new_chunk(arena, need);
    if (chunk->used + need > chunk->cleared) {
        uint64_t upto = (chunk->used + need + 1023) & ~uint64_t(1023);
        if (upto > chunk->capacity)
            upto = chunk->capacity;
        std::memset(chunk->data() + chunk->cleared, 0, upto - chunk->cleared);
        chunk->cleared = upto;
    }
    return chunk;
}

} // namespace

namespace {

// The allocation itself, inlined in the constructors below (their sizes are
// constants there): only a new chunk, a record handed out again and the
// settling of released records are calls.
__attribute__((always_inline)) inline void *alloc_in_arena(uint64_t size, uint32_t tag)
{
    if (__builtin_expect(released_waiting, 0))
        settle_released();
    model_arena *arena = current_arena;
    const uint64_t body = round16(size);
    if (__builtin_expect(arena->free_count != 0, 0) && body <= POOLED_BYTES &&
        !arena->free_records[body / 16].empty())
        return reuse_record(arena, body / 16, tag);
    uint64_t need = sizeof(record_header) + body;
    arena_chunk *chunk = arena->chunks;
    // Fresh room is zeroed ahead of the records (a chunk's used bytes never
    // pass its cleared ones).
    if (__builtin_expect(!chunk || chunk->cleared - chunk->used < need, 0))
        chunk = make_room(arena, chunk, need);
    auto *header = reinterpret_cast<record_header *>(chunk->data() + chunk->used);
    header->tag = tag;
    header->mark = RECORD_MARK;
    header->size = body;
    chunk->used += need;
    ++arena->records;
    return header + 1;
}

} // namespace

void *model_alloc_tagged(uint64_t size, uint32_t tag)
{
    return alloc_in_arena(size, tag);
}

bool model_released(const void *record)
{
    return released_records().contains(record);
}

void model_mark_released(const void *record)
{
    if (!record || !released_records().insert(record))
        return;
    const held_record held = record_of(record);
    if (held.header && held.header->size <= POOLED_BYTES) {
        pool().pending.push_back(held);
        released_waiting = true;
    }
}

size_t model_pool_quarantine(size_t records)
{
    record_pool &p = pool();
    settle_released();
    const size_t before = p.quarantine;
    p.quarantine = records;
    settle_released();
    return before;
}

uint64_t model_pool_free_count(const symbol_table *table)
{
    settle_released();
    const model_arena *arena = table ? arena_for(table, false) : &process_arena;
    return arena ? arena->free_count : 0;
}

void *CPP_model_alloc(size_t size)
{
    return model_alloc_tagged(size, REC_PLAIN);
}

symbol_table *model_current_table()
{
    return current_table;
}

void CPP_select_table(symbol_table *table)
{
    current_table = table;
    current_arena = table ? arena_for(table, true) : &process_arena;
}

uint64_t CPP_table_record_count(const symbol_table *table)
{
    model_arena *arena = arena_for(table, false);
    return arena ? arena->records : 0;
}

// ---- Payload access ----

#define PAYLOAD_OF(function, type_name, kind_value)                                                \
    type_name *function(const type_node *type)                                                     \
    {                                                                                              \
        return type && type->kind == (kind_value) ? static_cast<type_name *>(type->payload) : nullptr; \
    }

PAYLOAD_OF(CPP_base_of, base_payload, TYPE_BASE)
PAYLOAD_OF(CPP_float_of, float_payload, TYPE_FLOAT)
PAYLOAD_OF(CPP_ptr_of, ptr_payload, TYPE_POINTER)
PAYLOAD_OF(CPP_array_of, array_payload, TYPE_ARRAY)
PAYLOAD_OF(CPP_enum_of, enum_payload, TYPE_ENUM)
PAYLOAD_OF(CPP_union_of, union_payload, TYPE_UNION)
PAYLOAD_OF(CPP_typedef_of, typedef_payload, TYPE_TYPEDEF)
PAYLOAD_OF(CPP_func_of, func_payload, TYPE_FUNCTION)
PAYLOAD_OF(CPP_class_of, class_payload, TYPE_CLASS)
PAYLOAD_OF(CPP_qual_of, qual_payload, TYPE_QUALIFIED)
PAYLOAD_OF(CPP_ref_of, ref_payload, TYPE_REFERENCE)
PAYLOAD_OF(CPP_template_of, template_payload, TYPE_TEMPLATE)
PAYLOAD_OF(CPP_instance_of, instance_payload, TYPE_INSTANCE)

#undef PAYLOAD_OF

atom CPP_payload_name(const type_node *type)
{
    if (!type || !type->payload)
        return nullptr;
    switch (type->kind) {
    case TYPE_ENUM:
        return CPP_enum_of(type)->name;
    case TYPE_UNION:
        return CPP_union_of(type)->name;
    case TYPE_TYPEDEF:
        return CPP_typedef_of(type)->name;
    case TYPE_CLASS:
        return CPP_class_of(type)->name;
    case TYPE_TEMPLATE:
        return CPP_template_of(type)->name;
    default:
        return nullptr;
    }
}

// ---- Constructors ----

template <typename T> static T *alloc_record(uint32_t tag = REC_PLAIN)
{
    return static_cast<T *>(alloc_in_arena(sizeof(T), tag));
}

type_node *CPP_make_type(uint32_t kind, void *payload, uint32_t in_class, type_node *owner)
{
    auto *type = alloc_record<type_node>(REC_TYPE);
    type->kind = kind;
    type->word1 = 6;
    type->word2 = 0;
    type->word3 = -1;
    type->payload = payload;
    type->owner = {in_class, owner};
    return type;
}

symbol_rec *CPP_make_symbol(atom name, type_node *type, uint32_t member, type_node *owner, atom file)
{
    auto *symbol = alloc_record<symbol_rec>(REC_SYMBOL);
    symbol->name = name;
    symbol->type = type;
    symbol->owner = {member, owner};
    symbol->file = file;
    return symbol;
}

decl_entry *CPP_make_decl_entry(symbol_rec *symbol, decl_entry *next, decl_entry *prev)
{
    auto *entry = alloc_record<decl_entry>();
    entry->symbol = symbol;
    entry->next = next;
    entry->prev = prev;
    return entry;
}

base_payload *CPP_make_base_payload(atom name, int32_t bits, int32_t char_flag)
{
    auto *payload = alloc_record<base_payload>();
    payload->name = name;
    payload->bits = bits;
    payload->char_flag = char_flag;
    return payload;
}

float_payload *CPP_make_float_payload(atom name)
{
    auto *payload = alloc_record<float_payload>();
    payload->name = name;
    return payload;
}

ptr_payload *CPP_make_ptr_payload(type_node *pointee, type_node *member_class)
{
    auto *payload = alloc_record<ptr_payload>();
    payload->pointee = pointee;
    payload->member_class = member_class;
    return payload;
}

array_payload *CPP_make_array_payload(type_node *element, atom dimension, init_value_tree *dimension_value)
{
    auto *payload = alloc_record<array_payload>(REC_ARRAY_PAYLOAD);
    payload->element = element;
    payload->dimension = dimension;
    payload->dimension_value = dimension_value;
    return payload;
}

enum_payload *CPP_make_enum_payload(atom name, uint32_t count, enumerator_rec *first, enumerator_rec *last)
{
    auto *payload = alloc_record<enum_payload>();
    payload->name = name;
    payload->count = count;
    payload->first = first;
    payload->last = last;
    return payload;
}

enumerator_rec *CPP_make_enumerator(atom name, init_value_tree *value_text, enumerator_rec *next,
                                    enumerator_rec *prev)
{
    auto *enumerator = alloc_record<enumerator_rec>(REC_ENUMERATOR);
    enumerator->name = name;
    enumerator->value_text = value_text;
    std::memcpy(&enumerator->value, &pint_zero, sizeof(pint));
    enumerator->next = next;
    enumerator->prev = prev;
    return enumerator;
}

uint32_t CPP_befriends_unit(const member_cell *first)
{
    for (const member_cell *cell = first; cell; cell = cell->next) {
        const symbol_rec *symbol = cell->symbol;
        if (!symbol || !(symbol->storage & STORAGE_FRIEND) || !symbol->type)
            continue;
        uint32_t kind = symbol->type->kind;
        if (kind != TYPE_CLASS && kind != TYPE_TEMPLATE && kind != TYPE_TYPEDEF)
            continue;
        atom name = CPP_payload_name(symbol->type);
        if (name && unit_name_text == name)
            return 1;
    }
    return 0;
}

const char *CPP_unit_name()
{
    return unit_name_text.c_str();
}

union_payload *CPP_make_union_payload(union_payload *existing, atom name, member_cell *first)
{
    union_payload *payload = existing ? existing : alloc_record<union_payload>();
    payload->name = name;
    payload->member_count = 0;
    payload->first_member = first;
    payload->last_member = first;
    for (member_cell *cell = first; cell; cell = cell->next) {
        ++payload->member_count;
        payload->last_member = cell;
    }
    payload->befriends_unit = CPP_befriends_unit(first);
    return payload;
}

typedef_payload *CPP_make_typedef_payload(type_node *aliased, atom name)
{
    auto *payload = alloc_record<typedef_payload>();
    payload->aliased = aliased;
    payload->name = name;
    return payload;
}

func_payload *CPP_make_func_payload(type_node *result, signature_rec *signature)
{
    auto *payload = alloc_record<func_payload>();
    payload->result = result;
    payload->signature = signature;
    return payload;
}

signature_rec *CPP_make_signature(uint32_t param_count, param_cell *first_param, param_cell *last_param,
                                  type_node *trailing, throw_cell *first_throw, throw_cell *last_throw,
                                  init_cell *first_init, init_cell *last_init, uint32_t has_body, atom body)
{
    auto *signature = alloc_record<signature_rec>();
    signature->param_count = param_count;
    signature->first_param = first_param;
    signature->last_param = last_param;
    signature->trailing = trailing;
    signature->first_throw = first_throw;
    signature->last_throw = last_throw;
    signature->first_init = first_init;
    signature->last_init = last_init;
    signature->has_body = has_body;
    signature->body = body;
    return signature;
}

init_cell *CPP_make_init_cell(atom name, param_cell *first_arg, param_cell *last_arg, init_cell *next,
                              void *word)
{
    auto *cell = alloc_record<init_cell>();
    cell->name = name;
    cell->first_arg = first_arg;
    cell->last_arg = last_arg;
    cell->next = next;
    cell->word = word;
    return cell;
}

throw_cell *CPP_make_throw_cell(type_node *type, throw_cell *next, void *word)
{
    auto *cell = alloc_record<throw_cell>();
    cell->type = type;
    cell->next = next;
    cell->word = word;
    return cell;
}

param_cell *CPP_make_member_entry(symbol_rec *symbol, param_cell *next, param_cell *prev)
{
    auto *cell = alloc_record<param_cell>();
    cell->symbol = symbol;
    cell->next = next;
    cell->prev = prev;
    return cell;
}

member_cell *CPP_make_member_cell(symbol_rec *symbol, uint32_t access, uint32_t access_decl,
                                  member_cell *next, member_cell *prev)
{
    auto *cell = alloc_record<member_cell>();
    cell->symbol = symbol;
    cell->access = access;
    cell->access_decl = access_decl;
    cell->next = next;
    cell->prev = prev;
    return cell;
}

base_cell *CPP_make_base_cell(type_node *type, uint32_t is_virtual, uint32_t access, uint32_t word,
                              base_cell *next)
{
    auto *cell = alloc_record<base_cell>();
    cell->type = type;
    cell->is_virtual = is_virtual;
    cell->access = access;
    cell->word = word;
    cell->next = next;
    return cell;
}

qual_payload *CPP_make_qual_payload(atom word)
{
    auto *payload = alloc_record<qual_payload>();
    payload->name = word;
    return payload;
}

ref_payload *CPP_make_ref_payload(type_node *referenced)
{
    auto *payload = alloc_record<ref_payload>();
    payload->referenced = referenced;
    return payload;
}

ellipsis_payload *CPP_make_ellipsis_payload(uint32_t word)
{
    auto *payload = alloc_record<ellipsis_payload>();
    payload->word = word;
    return payload;
}

template_payload *CPP_make_template_payload(atom name, param_cell *first_param, param_cell *last_param,
                                            uint32_t key, atom body_text, void *word, uint32_t word32,
                                            decl_node *declarator)
{
    auto *payload = alloc_record<template_payload>(REC_TEMPLATE_PAYLOAD);
    payload->name = name;
    payload->first_param = first_param;
    payload->last_param = last_param;
    payload->key = key;
    payload->body_text = body_text;
    payload->word1 = word;
    payload->word4 = word32;
    payload->declarator = declarator;
    return payload;
}

// ---- Name hashing ----

// Bytes are summed as unsigned values so that names with bytes of 128 and
// above still give bucket indexes between 0 and 99.
void CPP_name_hash(const char *name, int32_t *s, int32_t *l)
{
    // The byte sum and the length modulo 10, reduced once at the end (the
    // same digits as reducing at every byte).
    uint64_t sum = 0;
    uint64_t length = 0;
    if (name)
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p, ++length)
            sum += *p;
    if (s)
        *s = int32_t(sum % 10);
    if (l)
        *l = int32_t(length % 10);
}

int32_t CPP_name_bucket(const char *name)
{
    int32_t s = 0;
    int32_t l = 0;
    CPP_name_hash(name, &s, &l);
    return s * 10 + l;
}

static uint32_t scope_name_bucket(const char *name)
{
    uint64_t sum = 0;
    if (name)
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p)
            sum += *p;
    return uint32_t(sum % CPP_BUCKETS);
}

void CPP_add_scope_name(atom name, symbol_table *table)
{
    if (!table || CPP_find_scope_type(name, table))
        return;
    scope_name_cell *&bucket = table->scope_names[scope_name_bucket(name)];
    auto *cell = alloc_record<scope_name_cell>();
    cell->name = name;
    cell->scope_type = CPP_make_type(TYPE_FUNCTION, nullptr, 0, nullptr);
    cell->next = bucket;
    bucket = cell;
    table->scope_by_name.link(cell, name ? name : "");
}

type_node *CPP_find_scope_type(atom name, const symbol_table *table)
{
    if (!table || !name)
        return nullptr;
    for (const scope_name_cell *cell = table->scope_by_name.first(name); cell; cell = cell->name_next)
        if (text_equal(cell->name, name))
            return cell->scope_type;
    return nullptr;
}

// ---- Table ----

decl_bucket *CPP_region(symbol_table *table, int32_t region)
{
    if (!table)
        return nullptr;
    switch (region) {
    case REGION_ORDINARY:
        return table->ordinary;
    case REGION_TAGS:
        return table->tags;
    case REGION_ENUMERATORS:
        return table->enumerators;
    default:
        return nullptr;
    }
}

decl_entry *CPP_table_append(symbol_table *table, int32_t region, symbol_rec *symbol)
{
    if (!CPP_region(table, region) || !symbol)
        return nullptr;
    decl_entry *entry = CPP_make_decl_entry(symbol, nullptr, nullptr);
    CPP_table_link(table, region, symbol->name ? symbol->name : CPP_payload_name(symbol->type), entry);
    return entry;
}

void CPP_table_link(symbol_table *table, int32_t region, atom key, decl_entry *entry)
{
    decl_bucket *buckets = CPP_region(table, region);
    if (!buckets || !entry)
        return;
    decl_bucket &bucket = buckets[CPP_name_bucket(key)];
    entry->next = nullptr;
    entry->prev = bucket.tail;
    if (bucket.tail)
        bucket.tail->next = entry;
    else
        bucket.head = entry;
    bucket.tail = entry;
    table->by_name[region].link(entry, key);
}

decl_entry *CPP_first_named(const symbol_table *table, int32_t region, const char *name)
{
    if (!table || region < REGION_ORDINARY || region > REGION_ENUMERATORS)
        return nullptr;
    return table->by_name[region].first(name);
}

static void clear_table(symbol_table *table)
{
    table->seq_counter = 0;
    for (auto &chains : table->by_name)
        chains.clear();
    table->scope_by_name.clear();
    for (int i = 0; i < CPP_BUCKETS; ++i) {
        table->scope_names[i] = nullptr;
        table->ordinary[i] = {nullptr, nullptr};
        table->tags[i] = {nullptr, nullptr};
        table->enumerators[i] = {nullptr, nullptr};
    }
}

void CPP_table_init(symbol_table *table, const char *unit_name)
{
    unit_name_text = unit_name ? unit_name : "";
    if (!table)
        return;
    clear_table(table);
    CPP_select_table(table);
}

void CPP_table_free(symbol_table *table)
{
    if (!table)
        return;
    // The scope stack, the global lists and the temporary lists refer to
    // records of the arena: they are forgotten before it goes.
    scope_forget_all();
    if (model_arena *arena = arena_for(table, false))
        release_arena(arena);
    clear_table(table);
}

// ---- Release ----

static void release_init(init_value_tree **slot)
{
    if (slot && *slot)
        init_value_free(slot);
}

static void release_symbol(symbol_rec *symbol, bool with_type)
{
    if (!symbol || model_released(symbol))
        return;
    if (with_type)
        CPP_free_type(&symbol->type, nullptr, 0, 0, 0);
    release_init(&symbol->init);
    model_mark_released(symbol);
}

static void release_params(param_cell *first)
{
    for (param_cell *cell = first; cell; cell = cell->next) {
        if (model_released(cell))
            break;
        release_symbol(cell->symbol, true);
        CPP_free_type(&cell->default_type, nullptr, 0, 0, 0);
        model_mark_released(cell);
    }
}

// Set while a temporary type of an expression's type search is released:
// those types and every type written inside them were made for it, each
// with a payload of its own, which goes with the node.
static bool releasing_temporary = false;

static void release_node(type_node **slot)
{
    type_node *type = *slot;
    if (releasing_temporary && type->payload) {
        switch (type->kind) {
        case TYPE_BASE:
        case TYPE_FLOAT:
        case TYPE_POINTER:
        case TYPE_ARRAY:
        case TYPE_QUALIFIED:
        case TYPE_REFERENCE:
        case TYPE_ELLIPSIS:
            model_mark_released(type->payload);
            break;
        default:
            break;
        }
    }
    model_mark_released(type);
    *slot = nullptr;
}

void model_free_temporary_type(type_node **slot, symbol_table *table)
{
    releasing_temporary = true;
    CPP_free_type(slot, table, 0, 0, 0);
    releasing_temporary = false;
}

void CPP_free_type(type_node **slot, symbol_table *table, int members, int forwarded, int record)
{
    (void)table;
    if (!slot || !*slot)
        return;
    type_node *type = *slot;
    if (type->kind >= 16)
        return;
    if (model_released(type)) {
        *slot = nullptr;
        return;
    }
    // A scope name's type (a function type without a signature) belongs to
    // its scope-name cell for the table's whole life: a type text that names
    // the scope (a probe declaration of the scenario's own name) refers to it
    // and must not take it along when it goes.
    if (type->kind == TYPE_FUNCTION && !type->payload) {
        *slot = nullptr;
        return;
    }
    switch (type->kind) {
    case TYPE_ENUM:
    case TYPE_UNION:
    case TYPE_CLASS:
    case TYPE_TEMPLATE:
        if (!members)
            return;
        break;
    case TYPE_TYPEDEF:
        if (!forwarded)
            return;
        break;
    default:
        break;
    }
    // Kinds 5, 6, 10 and 14 may stay as records: they are marked only when
    // the node itself goes, so that a walk never enters them twice.
    bool node_goes = true;
    if (type->kind == TYPE_ENUM || type->kind == TYPE_UNION || type->kind == TYPE_CLASS ||
        type->kind == TYPE_TEMPLATE || type->kind == TYPE_TYPEDEF)
        node_goes = record != 0;
    if (node_goes)
        model_mark_released(type);

    if (type->kind != TYPE_ELLIPSIS && type->kind != TYPE_INSTANCE)
        CPP_free_type(&type->next_spec, nullptr, 0, 0, 0);

    switch (type->kind) {
    case TYPE_POINTER:
        if (auto *payload = CPP_ptr_of(type))
            CPP_free_type(&payload->pointee, nullptr, 0, 0, 0);
        break;
    case TYPE_QUALIFIED:
        if (auto *payload = CPP_qual_of(type))
            CPP_free_type(&payload->type, nullptr, 0, 0, 0);
        break;
    case TYPE_ARRAY:
        if (auto *payload = CPP_array_of(type)) {
            CPP_free_type(&payload->element, nullptr, 0, 0, 0);
            release_init(&payload->dimension_value);
        }
        break;
    case TYPE_REFERENCE:
        if (auto *payload = CPP_ref_of(type))
            CPP_free_type(&payload->referenced, nullptr, 0, 0, 0);
        break;
    case TYPE_FUNCTION:
        if (auto *payload = CPP_func_of(type)) {
            CPP_free_type(&payload->result, nullptr, 0, 0, 0);
            if (signature_rec *signature = payload->signature) {
                release_params(signature->first_param);
                CPP_free_type(&signature->trailing, nullptr, 0, 0, 0);
                for (throw_cell *cell = signature->first_throw; cell; cell = cell->next)
                    CPP_free_type(&cell->type, nullptr, 0, 0, 0);
                for (init_cell *cell = signature->first_init; cell; cell = cell->next)
                    release_params(cell->first_arg);
            }
        }
        break;
    case TYPE_INSTANCE:
        if (auto *payload = CPP_instance_of(type))
            release_params(payload->first_arg);
        break;
    case TYPE_ENUM:
        if (auto *payload = CPP_enum_of(type))
            for (enumerator_rec *e = payload->first; e; e = e->next)
                release_init(&e->value_text);
        break;
    case TYPE_UNION:
        if (auto *payload = CPP_union_of(type))
            for (member_cell *cell = payload->first_member; cell; cell = cell->next)
                release_symbol(cell->symbol, true);
        break;
    case TYPE_CLASS:
        if (auto *payload = CPP_class_of(type)) {
            // The member symbols belong to the table and stay; only their
            // types go with the class.
            for (int list = 0; list < 2; ++list)
                for (member_cell *cell = list ? payload->first_inherited : payload->first_member; cell;
                     cell = cell->next)
                    if (cell->symbol)
                        CPP_free_type(&cell->symbol->type, nullptr, 0, 0, 0);
            for (base_cell *cell = payload->first_base; cell; cell = cell->next)
                if (cell->type && cell->type->kind == TYPE_TEMPLATE)
                    CPP_free_type(&cell->type, nullptr, 0, 0, 0);
            CPP_free_nested_list(&payload->nested_list);
        }
        break;
    case TYPE_TYPEDEF:
        if (auto *payload = CPP_typedef_of(type))
            CPP_free_type(&payload->aliased, nullptr, 0, 0, 0);
        break;
    case TYPE_TEMPLATE:
        if (auto *payload = CPP_template_of(type)) {
            CPP_decl_tree_free(&payload->declarator);
            release_params(payload->first_param);
            named_list_free(&payload->text_list1, nullptr);
            named_list_free(&payload->text_list2, nullptr);
            payload->body_text = nullptr;
        }
        break;
    default:
        break;
    }
    if (node_goes)
        release_node(slot);
}

void CPP_free_nested_list(nested_cell **head)
{
    if (!head)
        return;
    for (nested_cell *cell = *head; cell; cell = cell->next) {
        if (cell->symbol)
            CPP_free_type(&cell->symbol->type, nullptr, 0, 0, 0);
        CPP_free_type(&cell->type, nullptr, 0, 0, 0);
        model_mark_released(cell);
    }
    *head = nullptr;
}

static void detach(type_node **slot, atom name, int nested, int depth)
{
    if (!slot || !*slot || depth > 1000)
        return;
    type_node *type = *slot;
    switch (type->kind) {
    case TYPE_POINTER:
        if (auto *payload = CPP_ptr_of(type)) {
            detach(&payload->pointee, name, 1, depth + 1);
            payload->member_class = nullptr;
        }
        break;
    case TYPE_ARRAY:
        if (auto *payload = CPP_array_of(type))
            detach(&payload->element, name, 1, depth + 1);
        break;
    case TYPE_REFERENCE:
        if (auto *payload = CPP_ref_of(type))
            detach(&payload->referenced, name, 1, depth + 1);
        break;
    case TYPE_QUALIFIED:
        if (auto *payload = CPP_qual_of(type))
            detach(&payload->type, name, 1, depth + 1);
        break;
    case TYPE_ENUM:
        if (nested || name)
            *slot = nullptr;
        break;
    case TYPE_UNION:
    case TYPE_CLASS:
        if (nested || name) {
            *slot = nullptr;
            break;
        }
        if (auto *payload = CPP_union_of(type)) {
            for (member_cell *cell = payload->first_member; cell; cell = cell->next)
                if (cell->symbol)
                    detach(&cell->symbol->type, cell->symbol->name, 1, depth + 1);
        } else if (auto *payload = CPP_class_of(type)) {
            for (int list = 0; list < 2; ++list)
                for (member_cell *cell = list ? payload->first_inherited : payload->first_member; cell;
                     cell = cell->next) {
                    if (!cell->symbol)
                        continue;
                    if (cell->symbol->type && cell->symbol->type->kind == TYPE_TYPEDEF)
                        cell->symbol->type = nullptr;
                    else
                        detach(&cell->symbol->type, cell->symbol->name, 1, depth + 1);
                }
            for (base_cell *cell = payload->first_base; cell; cell = cell->next) {
                if (cell->type && cell->type->kind == TYPE_CLASS)
                    cell->type = nullptr;
                else
                    detach(&cell->type, name, 1, depth + 1);
            }
            for (nested_cell *cell = payload->nested_list; cell; cell = cell->next)
                if (cell->symbol)
                    detach(&cell->symbol->type, cell->symbol->name, 1, depth + 1);
        }
        break;
    case TYPE_TYPEDEF:
        if (auto *payload = CPP_typedef_of(type)) {
            if (!text_equal(payload->name, name))
                *slot = nullptr;
            else
                detach(&payload->aliased, name, 1, depth + 1);
        }
        break;
    case TYPE_FUNCTION:
        if (auto *payload = CPP_func_of(type)) {
            detach(&payload->result, name, 1, depth + 1);
            if (signature_rec *signature = payload->signature) {
                for (param_cell *cell = signature->first_param; cell; cell = cell->next)
                    if (cell->symbol)
                        detach(&cell->symbol->type, cell->symbol->name, 1, depth + 1);
                for (throw_cell *cell = signature->first_throw; cell; cell = cell->next)
                    cell->type = nullptr;
            }
        }
        break;
    case TYPE_TEMPLATE:
        if (auto *payload = CPP_template_of(type))
            for (param_cell *cell = payload->first_param; cell; cell = cell->next)
                if (cell->symbol)
                    detach(&cell->symbol->type, cell->symbol->name, 1, depth + 1);
        if (nested)
            *slot = nullptr;
        break;
    default:
        break;
    }
}

void CPP_detach_shared(type_node **slot, atom name, int nested)
{
    detach(slot, name, nested, 0);
}

void CPP_unlink_entry(decl_entry **slot, symbol_table *table, int32_t region, int32_t s, int32_t l)
{
    if (!slot || !*slot)
        return;
    decl_entry *entry = *slot;
    decl_bucket *buckets = CPP_region(table, region);
    if (buckets && s >= 0 && s < 10 && l >= 0 && l < 10) {
        decl_bucket &bucket = buckets[s * 10 + l];
        if (entry->prev)
            entry->prev->next = entry->next;
        else if (bucket.head == entry)
            bucket.head = entry->next;
        if (entry->next)
            entry->next->prev = entry->prev;
        else if (bucket.tail == entry)
            bucket.tail = entry->prev;
        table->by_name[region].unlink(entry);
    }
    entry->next = entry->prev = nullptr;
    if (entry->symbol) {
        CPP_free_type(&entry->symbol->type, table, 0, 0, 0);
        release_symbol(entry->symbol, false);
    }
    model_mark_released(entry);
    *slot = nullptr;
}

void CPP_remove_scope_tags(symbol_table *table, uint32_t in_class, type_node *scope_type, int members,
                           int forwarded, int record, type_node *kept)
{
    if (!table)
        return;
    for (int b = 0; b < CPP_BUCKETS; ++b) {
        decl_entry *entry = table->tags[b].head;
        while (entry) {
            decl_entry *next = entry->next;
            symbol_rec *symbol = entry->symbol;
            type_node *type = symbol ? symbol->type : nullptr;
            if (type && type != kept && type->owner.in_class == in_class && type->owner.scope_type == scope_type) {
                CPP_detach_shared(&symbol->type, symbol->name, 0);
                CPP_free_type(&symbol->type, table, members, forwarded, record);
                decl_entry *doomed = entry;
                CPP_unlink_entry(&doomed, table, REGION_TAGS, b / 10, b % 10);
            }
            entry = next;
        }
    }
}
