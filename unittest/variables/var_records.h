// The records that carry a variable statement through the library: the type
// kinds of a variable and the statement record with its value options. The
// texts are growing strings.
#pragma once

#include "pint.h"

#include <cstdint>
#include <string>

struct qualified_name_part;

// Kind of a variable's type, with the French words of the kind table.
using type_kind = int32_t;
enum : type_kind {
    ENTIER = 0,
    BOOLEEN = 1,
    CARACTERE = 2,
    REEL = 3,
    CHAINE = 4,
    ENUM = 5,
    POINTEUR = 6,
    BIT = 7,
    INCONNU = 8,
    PTR_CHAINE = 9,
    PRIVATE = 10,
    FUNCPOINTEUR = 11,
};
constexpr int TYPE_KIND_COUNT = 12;
// "ENTIER", "BOOLEEN", ... "FUNCPOINTEUR"; the empty text outside 0..11.
const char *type_kind_word(type_kind kind);

struct value_options {
    std::string init_text;
    std::string ev_text;
    std::string max_text;
    std::string min_text;
    std::string delta_text;
    int32_t init_given = 0;
    int32_t ev_given = 0;
    int32_t max_given = 0;
    int32_t min_given = 0;
    int32_t init_keep = 0;
    int32_t init_in = 0;
    int32_t delta_kind = 0;
    int32_t init_from = 0;
    int32_t from_kind = 0;
    int32_t ev_same = 0;
    int32_t ev_in = 0;
    int32_t ev_in_count = 0;
    std::string ev_link_text;
    int32_t ev_link_loop[2] = {0, 0};
    std::string type_french_name;
    std::string type_text;
    int32_t type_kind = ENTIER; // a type_kind
    value_format display_format = 6;
    int32_t size = 0;
    int32_t field_aggregate = 0;
    int32_t field_first = 0;
    int32_t field_last = 0;
    int32_t aux_flag_1 = 0;
    uint64_t aux_word_1 = 0;
    std::string field_prefix_text;
    std::string field_suffix_text;
    std::string ev_arrow_text;
    int32_t ev_arrow_constant = 0;
    int32_t ev_arrow_loop = 0;
    int32_t first_call = 0;
    int32_t fields_done = 0;
    std::string init_link_text;
    int32_t init_count = 0;
    int32_t init_link_loop[2] = {0, 0};
    int32_t aux_flag_2 = 0;
    uint64_t aux_word_2 = 0;
    int32_t bracket_counts[2] = {0, 0};
    int32_t not_assignable = 0;
    // The INIT and EV texts as the script wrote them, before the analysed
    // languages preprocess them: the pointer words NIL and NONIL are looked
    // for there, since the run time's header makes them macros.
    std::string init_written;
    std::string ev_written;
};

// One VAR statement being compiled; the caller owns and clears it.
struct var_statement {
    qualified_name_part *reference = nullptr;
    value_options options;
};

// ---- Index entries and trees ----
//
// A variable reference with its index ranges: the name keeps the brackets
// and loses the index texts (T[] for T[1..3]); each dimension has a range
// with numeric or character bounds, or with the index text when the index
// is no constant. Texts are descriptors of the ribbon the entry was built
// in. Entries and ranges are checked blocks (mem_calloc), freed with
// value_list_free.

struct ribbon;
struct ribbon_desc;

struct index_range {
    int32_t low;             // first index
    int32_t high;            // last index; the pair may run downwards
    int32_t bounded;         // 1 when low and high are known numbers
    int32_t character;       // 1 when the bounds were written as characters
    ribbon_desc *text;       // the index text as written (a template), or none
    index_range *next;       // the next dimension
};

struct index_entry {
    ribbon_desc *name;       // the base name with its empty brackets
    index_range *ranges;     // one per dimension, none for a scalar
    int32_t in_flag;         // the variable's INIT was a list form
    int32_t value_count;     // number of values of that list
    int32_t loop_a, loop_b;  // loops under which its values were generated
};

// Frees the entry and its ranges and clears the pointer; nothing for none.
void value_list_free(index_entry **entry);

// A node of an index tree: names ordered by ribbon_compare_brackets, one
// chain per name ordered by ranges. The tree is reached through its root
// pointer, none when empty.
struct index_chain_summary;
struct index_tree_node {
    index_entry *entry;
    ribbon_desc *type;        // the variable's type text, or none
    index_tree_node *before;  // names that come first
    index_tree_node *same;    // the next node of the same name
    index_tree_node *after;   // names that come after
    // The chain's overlap index, kept by the head of the chain once its
    // chain has been searched by ranges (see index_trees.cpp), or none.
    index_chain_summary *summary;
};

// The stored form of one part of a variable reference (40 bytes).
struct stored_reference_cell {
    ribbon_desc *name;
    ribbon_desc *low_bound;
    ribbon_desc *high_bound;
    int32_t index_flags[2];
    stored_reference_cell *next;
};

// A table of the C build made into a variable of the current element.
struct table_variable {
    ribbon_desc *name;
    int32_t list_flag;      // the table's INIT was a list or link form
    int32_t value_count;    // number of INIT items
    int32_t number;         // variable number of its generated values
    int32_t second_number;  // the loop number that goes with it
};

struct table_tree_node {
    table_variable *entry;
    table_tree_node *before;
    table_tree_node *same;
    table_tree_node *after;
};

// One stored variable statement of an environment, or one field of a stored
// structure statement. The fields of value_options in their order, each
// text a descriptor of the environment's ribbon (none for an empty text),
// each number as it was; not_assignable is not kept.
struct env_variable {
    int32_t silent = 0;
    int32_t structure = 0;      // one field of a structure expanded field by field
    int32_t range = 0;          // an array statement whose first part carries a range
    int32_t line = 0;
    int32_t file_number = 0;
    stored_reference_cell *reference_cells = nullptr;
    ribbon_desc *init_text = nullptr;
    ribbon_desc *ev_text = nullptr;
    ribbon_desc *max_text = nullptr;
    ribbon_desc *min_text = nullptr;
    ribbon_desc *delta_text = nullptr;
    int32_t init_given = 0;
    int32_t ev_given = 0;
    int32_t max_given = 0;
    int32_t min_given = 0;
    int32_t init_keep = 0;
    int32_t ev_same = 0;
    int32_t init_in = 0;
    int32_t delta_kind = 0;
    int32_t init_from = 0;
    int32_t from_kind = 0;
    int32_t ev_in = 0;
    int32_t ev_in_count = 0;
    ribbon_desc *ev_link_text = nullptr;
    int32_t ev_link_loop[2] = {0, 0};
    int32_t size = 0;
    ribbon_desc *type_french_name = nullptr;
    ribbon_desc *type_text = nullptr;
    int32_t type_kind = 0;
    int32_t display_format = 0;
    int32_t field_aggregate = 0;
    int32_t field_first = 0;
    int32_t field_last = 0;
    int32_t aux_flag_1 = 0;
    ribbon_desc *field_prefix_text = nullptr;
    ribbon_desc *field_suffix_text = nullptr;
    // With field_aggregate: the aggregate's full name as it stood when the
    // statement was stored; otherwise aux_word_1.
    union {
        ribbon_desc *aggregate_name;
        uint64_t aux_word_1;
    } aggregate = {nullptr};
    ribbon_desc *ev_arrow_text = nullptr;
    int32_t ev_arrow_constant = 0;
    int32_t ev_arrow_loop = 0;
    int32_t first_call = 0;
    int32_t fields_done = 0;
    ribbon_desc *init_link_text = nullptr;
    int32_t init_count = 0;
    int32_t init_link_loop[2] = {0, 0};
    uint64_t aux_word_2 = 0;
    int32_t bracket_counts[2] = {0, 0};
    int32_t aux_flag_2 = 0;
    index_entry *entry = nullptr;   // the item text scanned, in_flag := init_in, value_count := init_count
    env_variable *next = nullptr;
};
