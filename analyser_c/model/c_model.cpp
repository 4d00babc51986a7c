// Records of the C model: the arena of each table, constructors, payload
// access, the table's regions, the deferred-release lists and the base-type
// sizes read from the preprocessor's size table.
#include "c_model.h"
#include "chain_check.h"
#include "c_parse.h"
#include "c_typeops.h"

#include "prepro.h"
#include "prepro_internal.h"
#include "sysio.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

c_analysis_state C_state;
c_enum_constant *C_enum_constants = nullptr;

namespace {

// Records are carved out of chunks of 64 KiB (a larger record gets a
// chunk of its own); the chunks go with the table.
constexpr size_t CHUNK_SIZE = 65536;

// Every record holds pointers and integers of at most 8 bytes: records are
// placed at multiples of 8, which keeps the pages a table touches fewer.
constexpr size_t RECORD_ALIGN = 8;
static_assert(alignof(c_type_node) <= RECORD_ALIGN && alignof(c_symbol_rec) <= RECORD_ALIGN &&
              alignof(c_decl_entry) <= RECORD_ALIGN && alignof(c_field_entry) <= RECORD_ALIGN &&
              alignof(c_param_entry) <= RECORD_ALIGN && alignof(c_enumerator) <= RECORD_ALIGN &&
              alignof(c_struct_payload) <= RECORD_ALIGN && alignof(c_union_payload) <= RECORD_ALIGN &&
              alignof(c_enum_payload) <= RECORD_ALIGN && alignof(c_array_payload) <= RECORD_ALIGN &&
              alignof(c_function_payload) <= RECORD_ALIGN && alignof(c_qualifier_payload) <= RECORD_ALIGN &&
              alignof(c_typedef_payload) <= RECORD_ALIGN && alignof(c_pointer_payload) <= RECORD_ALIGN &&
              alignof(c_extern_cell) <= RECORD_ALIGN && alignof(base_payload) <= RECORD_ALIGN &&
              alignof(float_payload) <= RECORD_ALIGN,
              "a record type needs a wider alignment than the arena gives");

struct c_arena {
    std::vector<void *> blocks;
    std::vector<init_value_tree *> trees;
    // Base and floating payloads are never written once made (the one
    // writer, the size and sign pragmas, gives its node a copy first): one
    // of each name and size serves every node of the arena.
    std::vector<base_payload *> base_payloads;
    std::vector<float_payload *> float_payloads;
    // The base payload last given for each of a few slots (picked by the
    // name's address and the size): most requests name the same few types.
    base_payload *recent_bases[16] = {};
    char *chunk = nullptr;
    size_t used = CHUNK_SIZE;
    uint64_t records = 0;

    // A record of a size known here: while the chunk has room, taken and
    // zeroed in place (the zeroing is a few stores).
    template <size_t Size> void *allocate_sized()
    {
        constexpr size_t size = (Size + RECORD_ALIGN - 1) & ~(RECORD_ALIGN - 1);
        static_assert(size <= CHUNK_SIZE / 4);
        if (__builtin_expect(used + size > CHUNK_SIZE, 0))
            return allocate(size);
        ++records;
        void *record = chunk + used;
        used += size;
        return memset(record, 0, size);
    }
    void *allocate(size_t size)
    {
        size = (size + RECORD_ALIGN - 1) & ~(RECORD_ALIGN - 1);
        ++records;
        if (size > CHUNK_SIZE / 4) {
            void *block = mem_calloc(1, size);
            blocks.push_back(block);
            return block;
        }
        // A chunk is zeroed record by record as it is handed out, so that
        // its pages are touched only when used.
        if (used + size > CHUNK_SIZE) {
            chunk = static_cast<char *>(mem_malloc(CHUNK_SIZE));
            blocks.push_back(chunk);
            used = 0;
        }
        void *record = chunk + used;
        used += size;
        return memset(record, 0, size);
    }
    void release()
    {
        for (void *b : blocks)
            mem_free(b);
        for (init_value_tree *&t : trees)
            init_value_free(&t);
        blocks.clear();
        trees.clear();
        base_payloads.clear();
        float_payloads.clear();
        std::fill(std::begin(recent_bases), std::end(recent_bases), nullptr);
        chunk = nullptr;
        used = CHUNK_SIZE;
        records = 0;
    }
    ~c_arena() { release(); }
};

// The arenas live until the end of the run at the latest; the registry's
// destructor releases what tables still hold then.
struct arena_registry {
    std::unordered_map<const c_symbol_table *, c_arena> tables;
    c_arena process;
    ~arena_registry()
    {
        while (C_enum_constants) {
            c_enum_constant *next = C_enum_constants->next;
            init_value_free(&C_enum_constants->value);
            mem_free(C_enum_constants);
            C_enum_constants = next;
        }
    }
};

arena_registry &registry()
{
    static arena_registry r;
    return r;
}

// The arena of the table last asked for, kept so that a run of records for
// one table does not look the table up each time; forgotten when a table's
// arena goes.
const c_symbol_table *cached_table = nullptr;
c_arena *cached_arena = nullptr;

c_arena *arena_of_table()
{
    if (!C_state.table)
        return &registry().process;
    cached_arena = &registry().tables[C_state.table];
    cached_table = C_state.table;
    return cached_arena;
}

inline c_arena *current_arena()
{
    if (__builtin_expect(C_state.table == cached_table && cached_table, 1))
        return cached_arena;
    return arena_of_table();
}

std::vector<c_type_node *> level_lists[4];

} // namespace

void C_report(int32_t level, const char *code, const char *argument)
{
    C_CPP_report(level, code, argument ? argument : "", str_or_empty(C_state.file), C_state.line);
}

void C_report_at(int32_t level, const char *code, const char *argument, int32_t line)
{
    C_CPP_report(level, code, argument ? argument : "", str_or_empty(C_state.file), line);
}

void *C_alloc(size_t size) { return current_arena()->allocate(size ? size : 1); }

namespace {

// The parser's own records (specifier lists, declarators, list heads), dead
// once the external declaration that made them is over: carved out of
// chunks that the next declarations use again, so that a long header does
// not touch fresh memory for them.
struct temp_arena {
    std::vector<char *> chunks;
    size_t in_use = 0;  // chunks[in_use - 1] is the current one; C_temporary_room its free part
    ~temp_arena()
    {
        for (char *c : chunks)
            mem_free(c);
    }
    size_t used() const { return in_use ? size_t(C_temporary_room.next - chunks[in_use - 1]) : 0; }
    void enter(size_t chunk, size_t used_part)
    {
        in_use = chunk;
        C_temporary_room.next = in_use ? chunks[in_use - 1] + used_part : nullptr;
        C_temporary_room.end = in_use ? chunks[in_use - 1] + CHUNK_SIZE : nullptr;
    }
    void *allocate(size_t size)
    {
        size = (size + RECORD_ALIGN - 1) & ~(RECORD_ALIGN - 1);
        if (in_use == 0 || used() + size > CHUNK_SIZE) {
            if (in_use == chunks.size())
                chunks.push_back(static_cast<char *>(mem_malloc(CHUNK_SIZE)));
            enter(in_use + 1, 0);
        }
        void *record = C_temporary_room.next;
        C_temporary_room.next += size;
        return memset(record, 0, size);
    }
};

temp_arena &temporaries()
{
    static temp_arena arena;
    return arena;
}

} // namespace

c_temporary_room C_temporary_room = {nullptr, nullptr};

void *C_alloc_temporary(size_t size)
{
    if (!C_parse || size > CHUNK_SIZE / 4)
        return C_alloc(size);
    return temporaries().allocate(size ? size : 1);
}

c_temporary_mark C_temporary_mark()
{
    const temp_arena &arena = temporaries();
    return {arena.in_use, arena.used()};
}

void C_temporary_release(const c_temporary_mark &mark)
{
    temporaries().enter(mark.chunks, mark.used);
}

char *C_alloc_text(const char *text, size_t length)
{
    char *copy = static_cast<char *>(C_alloc(length + 1));
    if (text && length)
        memcpy(copy, text, length);
    return copy;
}

init_value_tree *C_own_tree(init_value_tree *tree)
{
    if (tree)
        current_arena()->trees.push_back(tree);
    return tree;
}

uint64_t C_table_record_count(const c_symbol_table *table)
{
    auto &tables = registry().tables;
    auto found = tables.find(table);
    return found == tables.end() ? 0 : found->second.records;
}

template <typename T> static T *alloc_record() { return static_cast<T *>(current_arena()->allocate_sized<sizeof(T)>()); }

// ---- Constructors ----

c_type_node *C_make_type(uint32_t kind, void *payload)
{
    auto *node = alloc_record<c_type_node>();
    node->kind = kind;
    node->word1 = -1;
    node->word2 = 6;
    node->word3 = 0;
    node->payload = payload;
    return node;
}

c_symbol_rec *C_make_symbol(atom name, c_type_node *type, atom owner)
{
    auto *symbol = alloc_record<c_symbol_rec>();
    symbol->name = name;
    symbol->type = type;
    symbol->owner = owner;
    symbol->file = C_state.file;
    return symbol;
}

// A cell of a symbol list (the table's declarations, a structure's fields,
// a function's parameters): the three records begin alike.
template <typename T> static T *symbol_cell(c_symbol_rec *symbol, T *next, T *prev)
{
    auto *cell = alloc_record<T>();
    cell->symbol = symbol;
    cell->next = next;
    cell->prev = prev;
    return cell;
}

c_decl_entry *C_make_decl_cell(c_symbol_rec *symbol, c_decl_entry *next, c_decl_entry *prev)
{
    return symbol_cell(symbol, next, prev);
}

c_field_entry *C_make_field_entry(c_symbol_rec *symbol, c_field_entry *next, c_field_entry *prev)
{
    return symbol_cell(symbol, next, prev);
}

c_param_entry *C_make_member_entry(c_symbol_rec *symbol, c_param_entry *next, c_param_entry *prev)
{
    return symbol_cell(symbol, next, prev);
}

c_qualifier_payload *C_make_qualifier_payload(atom word)
{
    auto *payload = alloc_record<c_qualifier_payload>();
    payload->word = word;
    return payload;
}

base_payload *C_make_base_payload(atom name, int32_t bits, int32_t char_flag)
{
    c_arena *arena = current_arena();
    base_payload *&recent = arena->recent_bases[((reinterpret_cast<uintptr_t>(name) >> 3) ^ uint32_t(bits) ^
                                                 uint32_t(char_flag)) & 15u];
    if (recent && recent->name == name && recent->bits == bits && recent->char_flag == char_flag)
        return recent;
    for (base_payload *shared : arena->base_payloads)
        if (shared->name == name && shared->bits == bits && shared->char_flag == char_flag)
            return recent = shared;
    auto *payload = alloc_record<base_payload>();
    payload->name = name;
    payload->bits = bits;
    payload->char_flag = char_flag;
    arena->base_payloads.push_back(payload);
    return recent = payload;
}

float_payload *C_make_float_payload(atom name)
{
    c_arena *arena = current_arena();
    for (float_payload *shared : arena->float_payloads)
        if (shared->name == name)
            return shared;
    auto *payload = alloc_record<float_payload>();
    payload->name = name;
    arena->float_payloads.push_back(payload);
    return payload;
}

c_pointer_payload *C_make_pointer_payload(c_type_node *pointee)
{
    auto *payload = alloc_record<c_pointer_payload>();
    payload->pointee = pointee;
    return payload;
}

c_typedef_payload *C_make_typedef_payload(atom name, c_type_node *aliased)
{
    auto *payload = alloc_record<c_typedef_payload>();
    payload->name = name;
    payload->aliased = aliased;
    return payload;
}

c_struct_payload *C_make_struct_payload(atom tag, int32_t count, c_field_entry *first, c_field_entry *last)
{
    auto *payload = alloc_record<c_struct_payload>();
    payload->tag = tag;
    payload->count = count;
    payload->first = first;
    payload->last = last;
    return payload;
}

c_union_payload *C_make_union_payload(atom tag, int32_t count, c_field_entry *first, c_field_entry *last)
{
    auto *payload = alloc_record<c_union_payload>();
    payload->tag = tag;
    payload->count = count;
    payload->first = first;
    payload->last = last;
    return payload;
}

c_function_payload *C_make_function_payload(c_type_node *result, int32_t count, c_param_entry *first,
                                            c_param_entry *last)
{
    auto *payload = alloc_record<c_function_payload>();
    payload->result = result;
    payload->count = count;
    payload->first = first;
    payload->last = last;
    return payload;
}

c_array_payload *C_make_array_payload(c_type_node *element, const char *dimension, init_value_tree *value)
{
    auto *payload = alloc_record<c_array_payload>();
    payload->element = element;
    payload->value = value;
    if (dimension && *dimension) {
        std::string text = dimension;
        C_expand_constants(text);
        if (text.size() > 59989) {
            // too long to keep as written: its value stands for it
            const int32_t value_of = prepro_if_eval(text.c_str());
            if (value_of > 0)
                text = std::to_string(value_of);
        }
        payload->dimension = atom_intern(text.c_str());
    }
    return payload;
}

c_enumerator *C_make_enumerator(atom name, init_value_tree *value)
{
    auto *enumerator = alloc_record<c_enumerator>();
    enumerator->name = name;
    enumerator->value_tree = C_own_tree(value);
    return enumerator;
}

namespace {

std::unordered_map<atom, c_enum_constant *> &constant_index()
{
    static std::unordered_map<atom, c_enum_constant *> index;
    return index;
}

void register_constant(atom name, init_value_tree *value)
{
    if (!name)
        return;
    auto *entry = static_cast<c_enum_constant *>(mem_calloc(1, sizeof(c_enum_constant)));
    entry->name = name;
    entry->value = value;
    entry->next = C_enum_constants;
    C_enum_constants = entry;
    constant_index()[name] = entry;
}

std::string trimmed(const char *text)
{
    std::string s = text ? text : "";
    size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    size_t e = s.size();
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

} // namespace

c_enum_constant *C_find_enum_constant(atom name)
{
    auto &index = constant_index();
    auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

void C_forget_enum_constants(c_enum_constant *keep)
{
    auto &index = constant_index();
    std::vector<atom> names;
    while (C_enum_constants && C_enum_constants != keep) {
        c_enum_constant *next = C_enum_constants->next;
        names.push_back(C_enum_constants->name);
        init_value_free(&C_enum_constants->value);
        mem_free(C_enum_constants);
        C_enum_constants = next;
    }
    for (atom name : names) {
        index.erase(name);
        for (c_enum_constant *e = C_enum_constants; e; e = e->next)
            if (e->name == name) {
                index[name] = e;
                break;
            }
    }
}

c_enum_payload *C_make_enum_payload(atom tag, int32_t count, c_enumerator *first, c_enumerator *last)
{
    auto *payload = alloc_record<c_enum_payload>();
    payload->tag = tag;
    payload->count = count;
    payload->first = first;
    payload->last = last;
    std::string last_explicit;
    bool seen_explicit = false;
    int64_t counter = 0;
    int32_t guard = 0;
    for (c_enumerator *e = first; e && guard <= count + 1; e = e->next, ++guard) {
        if (e->value_tree) {
            register_constant(e->name, init_value_copy(e->value_tree));
            std::string image;
            init_value_text(e->value_tree, image);
            last_explicit = trimmed(image.c_str());
            seen_explicit = true;
            counter = 1;
            continue;
        }
        std::string text = seen_explicit ? last_explicit + "+" + std::to_string(counter) : std::to_string(counter);
        register_constant(e->name, init_value_make(0, text.c_str()));
        ++counter;
    }
    return payload;
}

// ---- Payload access ----

namespace {
template <typename T> T *payload_as(const c_type_node *type, uint32_t kind)
{
    return type && type->kind == kind ? static_cast<T *>(type->payload) : nullptr;
}
} // namespace

base_payload *C_base_of(const c_type_node *t) { return payload_as<base_payload>(t, C_INTEGRAL); }
float_payload *C_float_of(const c_type_node *t) { return payload_as<float_payload>(t, C_FLOATING); }
c_struct_payload *C_struct_of(const c_type_node *t) { return payload_as<c_struct_payload>(t, C_STRUCT); }
c_pointer_payload *C_pointer_of(const c_type_node *t) { return payload_as<c_pointer_payload>(t, C_POINTER); }
c_array_payload *C_array_of(const c_type_node *t) { return payload_as<c_array_payload>(t, C_ARRAY); }
c_enum_payload *C_enum_of(const c_type_node *t) { return payload_as<c_enum_payload>(t, C_ENUM); }
c_union_payload *C_union_of(const c_type_node *t) { return payload_as<c_union_payload>(t, C_UNION); }
c_typedef_payload *C_typedef_of(const c_type_node *t) { return payload_as<c_typedef_payload>(t, C_TYPEDEF); }
c_function_payload *C_function_of(const c_type_node *t) { return payload_as<c_function_payload>(t, C_FUNCTION); }
c_qualifier_payload *C_qualifier_of(const c_type_node *t)
{
    return payload_as<c_qualifier_payload>(t, C_QUALIFIER);
}

atom C_tag_of(const c_type_node *type)
{
    if (auto *s = C_struct_of(type))
        return s->tag;
    if (auto *u = C_union_of(type))
        return u->tag;
    if (auto *e = C_enum_of(type))
        return e->tag;
    return nullptr;
}

c_field_entry *C_fields_of(const c_type_node *type)
{
    if (auto *s = C_struct_of(type))
        return s->first;
    if (auto *u = C_union_of(type))
        return u->first;
    return nullptr;
}

const c_type_node *C_strip(const c_type_node *type)
{
    // no bound on a chain of typedef names; one that loops (a damaged
    // model) ends where the loop is found
    chain_check chain;
    while (type && !chain.loops(type)) {
        if (auto *t = C_typedef_of(type))
            type = t->aliased;
        else if (auto *q = C_qualifier_of(type))
            type = q->type;
        else
            break;
    }
    return type;
}

c_type_node *C_strip(c_type_node *type) { return const_cast<c_type_node *>(C_strip(static_cast<const c_type_node *>(type))); }

// ---- Table ----

// The bucket of CPP_name_bucket (byte sum and length, each taken modulo 10),
// with the remainders taken once at the end, which gives the same digits.
int32_t C_name_bucket(const char *name)
{
    uint64_t sum = 0;
    uint64_t length = 0;
    if (name)
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p, ++length)
            sum += *p;
    return int32_t(sum % 10) * 10 + int32_t(length % 10);
}

namespace {
uint64_t table_serials = 0;
}

void C_table_init(c_symbol_table *table)
{
    if (table) {
        memset(table->regions, 0, sizeof table->regions);
        for (auto &chains : table->by_name)
            chains.clear();
        table->serial = ++table_serials;
        table->edits = 0;
    }
}

void C_table_free(c_symbol_table *table)
{
    if (!table)
        return;
    auto &tables = registry().tables;
    auto found = tables.find(table);
    if (found != tables.end()) {
        found->second.release();
        tables.erase(found);
    }
    if (cached_table == table)
        cached_table = nullptr, cached_arena = nullptr;
    memset(table->regions, 0, sizeof table->regions);
    for (auto &chains : table->by_name)
        chains.clear();
    table->serial = ++table_serials;
    table->edits = 0;
    for (auto &list : level_lists)
        list.clear();
    // records made afterwards go to the process arena, not to a freed table's
    if (C_state.table == table)
        C_state.table = nullptr;
}

void C_select_table(c_symbol_table *table) { C_state.table = table; }

c_decl_entry *C_table_append(c_symbol_table *table, int32_t region, c_symbol_rec *symbol)
{
    const atom key = !symbol ? nullptr : region == C_REGION_TAG ? C_tag_of(symbol->type) : symbol->name;
    const int32_t b = key ? C_name_bucket(key) : 0;
    c_bucket &bucket = table->regions[region][b];
    c_decl_entry *cell = C_make_decl_cell(symbol, nullptr, bucket.tail);
    if (bucket.tail)
        bucket.tail->next = cell;
    else
        bucket.head = cell;
    bucket.tail = cell;
    ++bucket.appends;
    table->by_name[region].link(cell, key);
    return cell;
}

void C_table_edited(c_symbol_table *table, int32_t region, const char *key)
{
    if (!table)
        return;
    if (key && region >= 0 && region < 3)
        ++table->regions[region][C_name_bucket(key)].edits;
    else
        ++table->edits;
}

// ---- Release ----

void C_free_type(c_type_node **slot, c_symbol_table *, int, int, int)
{
    if (slot)
        *slot = nullptr;
}

// ---- Level lists ----

void C_level_push(c_type_node *type, uint32_t level)
{
    if (type && level < 4)
        level_lists[level].push_back(type);
}

void C_level_pop_free(uint32_t level, int, c_symbol_table *)
{
    if (level < 4 && !level_lists[level].empty())
        level_lists[level].pop_back();
}

void C_level_free_all(uint32_t level)
{
    if (level < 4)
        level_lists[level].clear();
}

bool C_level_contains(const c_type_node *type, uint32_t level)
{
    if (level >= 4)
        return false;
    for (const c_type_node *t : level_lists[level])
        if (t == type)
            return true;
    return false;
}

// ---- Sizes ----

int32_t C_char_bits()
{
    const int32_t bits = CPP_type_sizes.char_bits < 0 ? -CPP_type_sizes.char_bits : CPP_type_sizes.char_bits;
    return CPP_type_sizes.char_unsigned ? bits : -bits;
}

static int32_t negative(int32_t bits) { return bits > 0 ? -bits : bits; }

int32_t C_short_bits() { return negative(CPP_type_sizes.short_bits); }
int32_t C_int_bits() { return negative(CPP_type_sizes.int_bits); }
int32_t C_long_bits() { return negative(CPP_type_sizes.long_bits); }
int32_t C_long_long_bits() { return negative(CPP_type_sizes.long_long_bits); }

// The pragmas name a typedef: its aliased chain is followed to an integral
// base type, whose size or sign changes.
static int32_t pragma_hook(const char *name, int32_t what, int32_t value)
{
    if (!C_state.table)
        return 0;
    c_decl_entry *cell = C_find_symbol(name, C_state.table, "");
    if (!cell || !cell->symbol || !C_typedef_of(cell->symbol->type))
        return 0;
    c_type_node *type = cell->symbol->type;
    for (int depth = 0; type && depth < 1000; ++depth) {
        if (auto *t = C_typedef_of(type))
            type = t->aliased;
        else if (auto *q = C_qualifier_of(type))
            type = q->type;
        else
            break;
    }
    const base_payload *shared = C_base_of(type);
    if (!shared)
        return 0;
    // the payload may serve other nodes: this node gets its own to change
    auto *base = alloc_record<base_payload>();
    *base = *shared;
    type->payload = base;
    const int32_t magnitude = base->bits < 0 ? -base->bits : base->bits;
    if (what == 0)
        base->bits = value < 0 ? -value : value;
    else
        base->bits = value ? -magnitude : magnitude;
    return 1;
}

void C_install_pragma_hook() { prepro_set_base_type_hook(pragma_hook); }
