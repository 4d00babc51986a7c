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
};

// One VAR statement being compiled; the caller owns and clears it.
struct var_statement {
    qualified_name_part *reference = nullptr;
    value_options options;
};
