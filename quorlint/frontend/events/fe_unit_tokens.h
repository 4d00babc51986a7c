// The tokens of one replay unit: where the unit's tokens end and, for each
// raw location, the first token of the unit at it. The replay and the
// entity walk ask the same unit the same questions; the answer is built
// once per unit. Internal to quorlint/frontend.
#pragma once

#include <cstdint>
#include <vector>

struct fe_unit;

class fe_unit_tokens {
public:
    // The index of the unit whose first token is the one at first: the
    // tokens from first up to the unit's end token (included), or up to the
    // first token past the unit's end position.
    static const fe_unit_tokens &of(const fe_unit &u, uint32_t first);

    uint32_t first() const { return first_; }
    // one past the unit's last token (first when the unit has none)
    uint32_t end() const { return end_; }
    // the first token of the unit at the raw location, else UINT32_MAX
    uint32_t find(uint32_t raw) const
    {
        if (sorted_)
            return find_sorted(raw);
        if (slots_.empty())
            return UINT32_MAX;
        for (uint32_t h = hash(raw) & mask_;; h = (h + 1) & mask_) {
            const slot &s = slots_[h];
            if (s.token == UINT32_MAX)
                return UINT32_MAX;
            if (s.raw == raw)
                return s.token;
        }
    }

private:
    struct slot {
        uint32_t raw;
        uint32_t token;   // UINT32_MAX: empty
    };
    static uint32_t hash(uint32_t raw) { return (raw * 2654435761u) ^ (raw >> 15); }
    void build(const fe_unit &u, uint32_t first);
    // find over tokens whose raw locations grow: a search from the token
    // found last, which the replay's questions mostly follow
    uint32_t find_sorted(uint32_t raw) const;

    const fe_unit *unit_ = nullptr;
    unsigned unit_number_ = 0;
    uint32_t first_ = 0, end_ = 0;
    uint32_t mask_ = 0;
    std::vector<slot> slots_;
    // the unit's tokens have growing raw locations (one file read without
    // an inclusion or a macro expansion between them): no table is made
    bool sorted_ = false;
    mutable uint32_t finger_ = 0;   // the token found last (sorted_ only)
};
