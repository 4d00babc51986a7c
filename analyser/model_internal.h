// Shared helpers of the declaration model's modules.
#pragma once

#include "decl_model.h"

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
void model_mark_released(const void *record);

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
