// A direct-mapped table of answers kept for one unit, keyed by a node's or
// a type's address (internal to quorlint/frontend). Every answer is dropped
// when the unit changes; within a unit, a key's slot holds the last answer
// for the last key that hashed there.
#pragma once

#include <cstddef>
#include <cstdint>

template <typename Slot, unsigned Bits> struct fe_unit_table {
    static constexpr size_t size = size_t(1) << Bits;
    Slot slot[size];
    unsigned unit = 0;   // units count from 1: 0 is a table never filled

    // The slot of the key in the given unit (emptied first on a unit
    // change); the caller compares the slot's key with its own.
    Slot &at(const void *key, unsigned current)
    {
        if (unit != current)
            reset(current);
        const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(key));
        return slot[(bits * 0x9E3779B97F4A7C15ull) >> (64 - Bits)];
    }

private:
    [[gnu::noinline]] void reset(unsigned current)
    {
        for (Slot &s : slot)
            s = Slot{};
        unit = current;
    }
};
