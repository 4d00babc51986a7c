// Freeing of the index entries that the reference scanner builds.
#include "var_records.h"

#include "sysio.h"

void value_list_free(index_entry **entry)
{
    if (entry == nullptr || *entry == nullptr)
        return;
    for (index_range *range = (*entry)->ranges; range;) {
        index_range *next = range->next;
        mem_free(range);
        range = next;
    }
    mem_free(*entry);
    *entry = nullptr;
}
