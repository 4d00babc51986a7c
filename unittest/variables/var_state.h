// The state of the variable statements, a member of the library's state
// object: the index trees of the current element and of the block levels,
// the table-variable tree, the counters of the value tables, the loop
// variables of the value loops and the texts that one statement leaves for
// the next.
#pragma once

#include "var_records.h"

#include <cstdint>
#include <string>

struct ribbon;

// Value loops a test may nest (NBINITDYN beyond) and loops it may open.
constexpr int32_t VALUE_LOOP_DEPTH_LIMIT = 8;
constexpr int32_t TEST_LOOP_COUNT_LIMIT = 64;

struct ut_var_state {
    // What the current element states (freed at its end).
    index_tree_node *test_tree = nullptr;
    ribbon *test_ribbon = nullptr;
    table_tree_node *table_tree = nullptr;
    ribbon *table_ribbon = nullptr;
    // What DECLARE records per block level (levels 1 to 3 freed with their block).
    index_tree_node *level_trees[4] = {nullptr, nullptr, nullptr, nullptr};
    ribbon *level_ribbons[4] = {nullptr, nullptr, nullptr, nullptr};
    // Table counter A (INIT and EV tables, one sequence), never reset.
    int32_t table_counter_a = 0;
    // The loop variable of each value-loop level: slot L names the loop
    // opened while the depth was L - 1 (slot 0 unused).
    std::string loop_slots[VALUE_LOOP_DEPTH_LIMIT + 2];
    // The full name of the last field of an aggregate, and the init_keep of
    // the last aggregate field parsed.
    std::string current_value_text;
    int32_t statement_mode = 0;
    // V records one statement may still write (see gen_list_checks).
    int64_t record_budget = 1 << 20;
    // The target language of the statement being generated.
    int32_t statement_language = 6;
    // The prefix of unnamed structures (XVL_UNAMESTRUCT), read once.
    std::string unnamed_prefix;
    int32_t unnamed_prefix_read = 0;
};
