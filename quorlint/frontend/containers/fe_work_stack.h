// The work stack of the tree walks. Internal to quorlint/frontend.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// A stack in fixed chunks: growing never copies what it holds, and a chunk
// is made once and kept while the stack lives (a deep tree's stack touches
// the memory of its depth, not that of every doubling on the way there).
// Chunks stay below the allocator's threshold for blocks of their own.
template <typename T, size_t ChunkItems = 2048> class fe_work_stack {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "the items are plain records");

public:
    bool empty() const { return top_ == base_; }
    T &back() { return top_[-1]; }
    void push_back(const T &v)
    {
        if (top_ == limit_)
            next_chunk();
        ::new (static_cast<void *>(top_)) T(v);
        ++top_;
    }
    void pop_back()
    {
        --top_;
        // the item below lies at the end of the chunk before
        if (top_ == base_ && chunk_ > 0) {
            --chunk_;
            base_ = chunks_[chunk_].get();
            limit_ = top_ = base_ + ChunkItems;
        }
    }
    // The items of [first, last) pushed from the last to the first (the
    // first ends on top).
    template <typename It> void push_reversed(It first, It last)
    {
        while (last != first)
            push_back(*--last);
    }
    // Empties the stack; its chunks stay for the next use.
    void clear()
    {
        chunk_ = 0;
        base_ = top_ = limit_ = nullptr;
    }
    // Empties the stack and gives back its chunks past the first kept ones.
    void clear_and_trim(size_t kept_chunks)
    {
        clear();
        if (chunks_.size() > kept_chunks)
            chunks_.resize(kept_chunks);
    }

private:
    struct chunk_free {
        void operator()(T *p) const { ::operator delete(static_cast<void *>(p)); }
    };
    void next_chunk()
    {
        const size_t next = base_ ? chunk_ + 1 : 0;
        if (next == chunks_.size())
            chunks_.emplace_back(static_cast<T *>(::operator new(sizeof(T) * ChunkItems)));
        chunk_ = next;
        base_ = top_ = chunks_[next].get();
        limit_ = base_ + ChunkItems;
    }
    std::vector<std::unique_ptr<T[], chunk_free>> chunks_;
    size_t chunk_ = 0;        // the chunk holding the top (while there is one)
    T *base_ = nullptr;       // its first item
    T *top_ = nullptr;        // one past the top item
    T *limit_ = nullptr;      // its end
};
