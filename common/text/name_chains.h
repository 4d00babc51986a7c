// An index of the entries of a symbol table by name: the entries of one
// name hash hang on one chain, in the order they were linked, and the
// number of chains doubles whenever there are twice as many entries, so that
// a lookup walks a few entries however large the table grows. The table's
// own lists keep their order; the index only shortens the search: a lookup
// walks the chain of the name and compares the names itself, so that it
// meets the entries of that name in the order the table's lists hold them.
//
// Entry provides the fields name_next, name_prev (Entry *) and name_hash
// (uint32_t), zero while the entry is on no chain.
#pragma once

#include "sysio.h"

#include <cstdint>

template <typename Entry> struct name_chains {
    struct chain {
        Entry *head;
        Entry *tail;
    };
    chain *heads = nullptr; // size chains, none before the first entry
    uint32_t size = 0;      // a power of two (or 0)
    uint64_t count = 0;

    static uint32_t hash(const char *name)
    {
        uint32_t h = 2166136261u;
        if (name)
            for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p)
                h = (h ^ *p) * 16777619u;
        h ^= h >> 16;
        h *= 0x7feb352du;
        h ^= h >> 15;
        return h;
    }

    // The first entry of the chain a name is on (the caller compares names).
    Entry *first(const char *name) const { return size ? heads[hash(name) & (size - 1)].head : nullptr; }

    // Links an entry at the tail of the chain of key, the name it is
    // entered under.
    void link(Entry *entry, const char *key)
    {
        if (count >= uint64_t(size) * 2)
            grow();
        entry->name_hash = hash(key);
        append(heads[entry->name_hash & (size - 1)], entry);
        ++count;
    }

    // Takes an entry off its chain; nothing for an entry on none.
    void unlink(Entry *entry)
    {
        if (!size || !entry)
            return;
        chain &c = heads[entry->name_hash & (size - 1)];
        if (!entry->name_prev && c.head != entry)
            return;
        if (entry->name_prev)
            entry->name_prev->name_next = entry->name_next;
        else
            c.head = entry->name_next;
        if (entry->name_next)
            entry->name_next->name_prev = entry->name_prev;
        else
            c.tail = entry->name_prev;
        entry->name_next = entry->name_prev = nullptr;
        if (count)
            --count;
    }

    // Forgets every chain (the entries themselves belong to the table).
    void clear()
    {
        mem_free(heads);
        heads = nullptr;
        size = 0;
        count = 0;
    }

private:
    static void append(chain &c, Entry *entry)
    {
        entry->name_next = nullptr;
        entry->name_prev = c.tail;
        if (c.tail)
            c.tail->name_next = entry;
        else
            c.head = entry;
        c.tail = entry;
    }

    // Twice as many chains; each chain is taken from its head, so that the
    // entries of one name keep their order on their new chain.
    void grow()
    {
        const uint32_t grown = size ? size * 2 : 256;
        auto *fresh = static_cast<chain *>(mem_calloc(grown, sizeof(chain)));
        for (uint32_t b = 0; b < size; ++b)
            for (Entry *entry = heads[b].head; entry;) {
                Entry *next = entry->name_next;
                append(fresh[entry->name_hash & (grown - 1)], entry);
                entry = next;
            }
        mem_free(heads);
        heads = fresh;
        size = grown;
    }
};
