// Shared helpers of the declaration model's modules.
#pragma once

#include "decl_model.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Record tags: the arena release gives back what these records hold outside
// the arena.
enum : uint32_t {
    REC_PLAIN = 0,
    REC_TYPE = 1,
    REC_SYMBOL = 2,
    REC_ARRAY_PAYLOAD = 3,
    REC_ENUMERATOR = 4,
    REC_TEMPLATE_PAYLOAD = 5,
};

void *model_alloc_tagged(uint64_t size, uint32_t tag);
bool model_released(const void *record);
// Marks a record released. A record of an arena marked so is handed out
// again by a later constructor of a record of its size in the same arena
// (after the next allocation at the earliest, and after `quarantine`
// records released later).
void model_mark_released(const void *record);

// Releases a temporary type of the expression type search (level list 1)
// as CPP_free_type with all flags clear, and with each released node the
// payload of its own that a base, floating, pointer, array, qualified,
// reference or ellipsis node holds.
void model_free_temporary_type(type_node **slot, symbol_table *table);

// The number of released records kept from reuse, poisoned (sanitizer
// build: 8192; otherwise 0); gives the previous number.
size_t model_pool_quarantine(size_t records);
// Released records of the table's arena ready to be handed out again (the
// process arena's for none).
uint64_t model_pool_free_count(const symbol_table *table);

// Forgets the scope stack, the global using-directive and alias lists, the
// temporary-type lists and the template bindings (their records die with a
// table's arena).
void scope_forget_all();

// The table most recently initialised or selected (none before).
symbol_table *model_current_table();

// Name equality of the model: a missing name differs from every name.
inline bool text_equal(const char *a, const char *b)
{
    return a && b && (a == b || (a[0] == b[0] && std::strcmp(a, b) == 0));
}

// Removes typedef levels (kind 7 with a payload).
inline const type_node *strip_typedefs(const type_node *type)
{
    for (int depth = 0; type && type->kind == TYPE_TYPEDEF && type->payload && depth < 1000; ++depth)
        type = static_cast<const typedef_payload *>(type->payload)->aliased;
    return type;
}
