// A work list whose block is kept from one use to the next.
#pragma once

#include <vector>

// The walks over a routine's body or an expression tree run once per body
// or tree, most of them small: a fresh vector for each paid its growth
// (a heap block and a copy at each doubling) every time. A kept_vector takes
// the block the last one of the same Tag left, emptied, and leaves its own
// block behind when it goes. A nested one, made while another of the same
// Tag is open, starts with no block of its own; whichever goes last leaves
// its block, the other's is freed.
template <typename T, typename Tag> class kept_vector {
public:
    kept_vector()
    {
        list.swap(spare());
        list.clear();
    }
    ~kept_vector() { list.swap(spare()); }
    kept_vector(const kept_vector &) = delete;
    kept_vector &operator=(const kept_vector &) = delete;

    std::vector<T> list;

private:
    static std::vector<T> &spare()
    {
        thread_local std::vector<T> block;
        return block;
    }
};
