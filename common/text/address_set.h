// A set of record addresses: open addressing in a table kept at least twice
// the size of the set. The model releases visit every record once or twice;
// a node allocated per address (as a node-based set makes) would cost about
// as much as the release of the records themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class address_set {
public:
    // False when the address was in the set already. A null address is
    // never held.
    bool insert(const void *a)
    {
        if (!a)
            return false;
        if ((count_ + 1) * 2 > table_.size())
            grow();
        size_t i = slot_of(a);
        while (table_[i]) {
            if (table_[i] == a)
                return false;
            i = (i + 1) & (table_.size() - 1);
        }
        table_[i] = a;
        ++count_;
        return true;
    }

    bool contains(const void *a) const
    {
        if (!a || table_.empty())
            return false;
        for (size_t i = slot_of(a); table_[i]; i = (i + 1) & (table_.size() - 1))
            if (table_[i] == a)
                return true;
        return false;
    }

    // False when the address was not in the set. The entries after it in
    // its run move back, so that every lookup still finds them.
    bool erase(const void *a)
    {
        if (!a || table_.empty())
            return false;
        const size_t mask = table_.size() - 1;
        size_t i = slot_of(a);
        while (table_[i] != a) {
            if (!table_[i])
                return false;
            i = (i + 1) & mask;
        }
        for (size_t j = (i + 1) & mask; table_[j]; j = (j + 1) & mask) {
            // An entry whose home slot lies cyclically in (i, j] stays.
            const size_t home = slot_of(table_[j]);
            const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!stays) {
                table_[i] = table_[j];
                i = j;
            }
        }
        table_[i] = nullptr;
        --count_;
        return true;
    }

    size_t size() const { return count_; }

    void clear()
    {
        table_.clear();
        table_.shrink_to_fit();
        count_ = 0;
    }

private:
    // the address's bits mixed: records are aligned, their low bits say little
    size_t slot_of(const void *a) const
    {
        const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(a)) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> 20) & (table_.size() - 1);
    }

    void grow()
    {
        std::vector<const void *> old(table_.empty() ? 64 : table_.size() * 2, nullptr);
        old.swap(table_);
        count_ = 0;
        for (const void *a : old)
            if (a)
                insert(a);
    }

    std::vector<const void *> table_;
    size_t count_ = 0;
};
