// A growing array in fixed blocks, for the front end's recorded tokens and
// events. Internal to quorlint/frontend.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// A growing array in fixed blocks: appending never moves what is stored
// (no copies as it grows, element addresses stay valid).
// A block of plain records is left as it comes from the allocator: each
// record is written when it is appended, and none is read before.
template <typename T, unsigned BlockBits = 14> class fe_blocks {
    static constexpr bool plain = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;
    struct block_free {
        void operator()(T *p) const
        {
            if constexpr (plain)
                ::operator delete(static_cast<void *>(p));
            else
                delete[] p;
        }
    };

public:
    void push_back(const T &v)
    {
        if ((size_ & mask) == 0) {
            if constexpr (plain)
                blocks_.emplace_back(static_cast<T *>(::operator new(sizeof(T) << BlockBits)));
            else
                blocks_.emplace_back(new T[size_t(1) << BlockBits]);
        }
        if constexpr (plain)
            ::new (static_cast<void *>(&blocks_.back()[size_ & mask])) T(v);
        else
            blocks_.back()[size_ & mask] = v;
        ++size_;
    }
    T &back() { return (*this)[size_ - 1]; }
    T &operator[](size_t i) { return blocks_[i >> BlockBits][i & mask]; }
    const T &operator[](size_t i) const { return blocks_[i >> BlockBits][i & mask]; }
    // Item i and the items after it in its block: a pointer to item i, and
    // in count their number (i below the size).
    const T *run_from(size_t i, size_t &count) const
    {
        const size_t in_block = (mask + 1) - (i & mask);
        count = size_ - i < in_block ? size_ - i : in_block;
        return &blocks_[i >> BlockBits][i & mask];
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    static constexpr size_t mask = (size_t(1) << BlockBits) - 1;
    std::vector<std::unique_ptr<T[], block_free>> blocks_;
    size_t size_ = 0;
};
