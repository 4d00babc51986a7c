// The expression evaluator's globals, a member of the library's state
// object: the current token and what the running analysis was given.
#pragma once

#include "operand.h"

#include <cstdint>

struct expr_parse_words {
    operand token;
    int32_t language = LANG_NONE;
    type_kind kind = INCONNU;
    int32_t width = 0;
    int32_t depth = 0;   // nesting depth of the running analysis
};
