// A small list with its first items in place (included by fe_expr.h and
// frontend.h).
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

// A list that holds its first few items in place, for the sub-expressions
// and sub-statements of one node: most nodes have few, and a heap block for
// each would cost more than the walk over them. It has the reading members
// of a vector.
template <typename T> class fe_small_list {
public:
    using value_type = T;
    using const_iterator = const T *;
    using iterator = const T *;

    void push_back(T e)
    {
        if (size_ < inline_count) {
            inline_[size_++] = e;
            return;
        }
        push_back_heap(e);
    }
    // the items in place still hold the first ones once the list is back to
    // their number
    void pop_back()
    {
        --size_;
        if (size_ >= inline_count)
            heap_.pop_back();
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T *begin() const { return size_ <= inline_count ? inline_ : heap_.data(); }
    const T *end() const { return begin() + size_; }
    std::reverse_iterator<const T *> rbegin() const { return std::reverse_iterator<const T *>(end()); }
    std::reverse_iterator<const T *> rend() const { return std::reverse_iterator<const T *>(begin()); }
    T operator[](size_t i) const { return begin()[i]; }
    T front() const { return begin()[0]; }
    T back() const { return begin()[size_ - 1]; }

private:
    // past the items in place: kept out of line, so that the common case
    // above is small enough to be inlined at each caller
    __attribute__((noinline)) void push_back_heap(T e)
    {
        if (size_ == inline_count)
            heap_.assign(inline_, inline_ + inline_count);
        heap_.push_back(e);
        ++size_;
    }

    static constexpr size_t inline_count = 6;
    T inline_[inline_count];
    size_t size_ = 0;
    std::vector<T> heap_;
};
