// The values of an enumeration's enumerators, one rule for the C/C++
// analyser (CPP_eval_enumerators) and the C analyser (C_eval_enumerators),
// each walking its own model's records: the walk keeps the running value
// and the text an enumerator without initializer counts on from, the model
// keeps what the walk answers.
#pragma once

#include "expr_tree.h"
#include "pint.h"

#include <cstdint>
#include <string>

// How the text of an enumerator without initializer is made after an
// initializer that did not fold; the two analysers' texts differ.
enum enum_sequel_style : uint32_t {
    // the text of the enumerator before, in parentheses when its top
    // operator binds less tightly than "+", then "+1" (C/C++)
    SEQUEL_CHAINED = 0,
    // the text that did not fold, then "+n", n counting from 1 since it; an
    // empty text (which analyses to nothing) gives no sequel (C)
    SEQUEL_COUNTED = 1,
};

struct enum_value_walk {
    enum_sequel_style style;
    pint running;        // the last value
    bool pending;        // the last initializer did not fold
    std::string text;    // what a sequel counts on from
    std::string sequel;  // the text enum_walk_next made last
    int32_t count;       // sequels made since (SEQUEL_COUNTED)
};

// Starts a walk before the first enumerator (the running value -1).
void enum_walk_start(enum_value_walk &walk, enum_sequel_style style);
// An enumerator with an initializer of that image, folded to that tree:
// whether it has a value, which is then the tree's and the walk's running
// value.
bool enum_walk_initializer(enum_value_walk &walk, const std::string &image, const expr_node *folded);
// An enumerator without initializer: the text it stands for after an
// initializer that did not fold (kept in the walk until the next call),
// else none and its value is the walk's running value, counted on by one.
const char *enum_walk_next(enum_value_walk &walk);
