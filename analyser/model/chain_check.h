// A check on a walk down a chain of type links (typedef names, qualifiers,
// references, array elements) that sets no bound on the chain's length: a
// valid header may chain as many typedef names as it likes, and only a
// chain that comes back to a node it passed, which no header makes, is a
// damaged model.
#pragma once

#include <cstddef>

// Brent's test: a mark is left at the node reached after 1, 2, 4, 8 ...
// links; a chain that loops meets the mark again once the spacing has grown
// past the loop's length, after at most about three times the links of the
// chain before the loop and of the loop.
struct chain_check {
    const void *mark = nullptr;
    size_t steps = 0;
    size_t spacing = 1;

    // Called with each node the walk goes on to: true when it is one the
    // chain passed before.
    bool loops(const void *node)
    {
        if (node && node == mark)
            return true;
        if (++steps == spacing) {
            mark = node;
            spacing *= 2;
            steps = 0;
        }
        return false;
    }
};
