// A growing array in fixed blocks, for the front end's recorded tokens,
// events and diagnostics. Internal to quorlint/frontend.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// A growing array in fixed blocks: appending never moves what is stored
// (no copies as it grows, element addresses stay valid), and a block is
// left as it comes from the allocator: each record is constructed when it
// is appended, and none is read before (the memory of a block is touched
// only as far as it is filled).
template <typename T, unsigned BlockBits = 14> class fe_blocks {
    static constexpr bool plain = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;
    struct block_free {
        void operator()(T *p) const { ::operator delete(static_cast<void *>(p)); }
    };

public:
    fe_blocks() = default;
    fe_blocks(const fe_blocks &) = delete;
    fe_blocks &operator=(const fe_blocks &) = delete;
    ~fe_blocks() { clear(); }

    void push_back(const T &v) { ::new (static_cast<void *>(slot())) T(v); ++size_; }
    void push_back(T &&v) { ::new (static_cast<void *>(slot())) T(std::move(v)); ++size_; }
    T &front() { return (*this)[0]; }
    const T &front() const { return (*this)[0]; }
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
    // Every record destroyed, every block freed.
    void clear()
    {
        if constexpr (!plain)
            for (size_t i = 0; i < size_; ++i)
                (*this)[i].~T();
        blocks_.clear();
        size_ = 0;
    }

private:
    // The storage of the next record, a block added when the last is full.
    T *slot()
    {
        if ((size_ & mask) == 0 && (size_ >> BlockBits) == blocks_.size())
            blocks_.emplace_back(static_cast<T *>(::operator new(sizeof(T) << BlockBits)));
        return &blocks_[size_ >> BlockBits][size_ & mask];
    }

    static constexpr size_t mask = (size_t(1) << BlockBits) - 1;
    std::vector<std::unique_ptr<T[], block_free>> blocks_;
    size_t size_ = 0;
};
