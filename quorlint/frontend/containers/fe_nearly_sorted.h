// A stable sort for lists that come nearly in order: each item out of place
// is moved back past the later ones before it; past a bounded number of
// moves the rest is left to std::stable_sort, so the cost stays
// O(n + bound) or O(n log n). Internal to quorlint/frontend.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Sorts v by key(item) (smaller first), items of equal keys in the order
// they had. most: the moves allowed before the rest is sorted the usual way.
template <typename T, typename Key>
void fe_sort_nearly_sorted(std::vector<T> &v, Key key, size_t most)
{
    size_t moves = 0;
    for (size_t i = 1; i < v.size() && moves < most; ++i) {
        if (!(key(v[i]) < key(v[i - 1])))
            continue;
        T e = v[i];
        size_t j = i;
        for (; j > 0 && key(e) < key(v[j - 1]) && moves < most; --j, ++moves)
            v[j] = v[j - 1];
        v[j] = e;
    }
    // an item never moved past one of an equal key: what is left to sort
    // keeps the first order among those
    if (moves >= most)
        std::stable_sort(v.begin(), v.end(), [&key](const T &a, const T &b) { return key(a) < key(b); });
}

// The bound the replay uses: a few moves per item.
inline size_t fe_nearly_sorted_bound(size_t n) { return 4 * n + 64; }
