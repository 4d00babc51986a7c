// The decision points of a routine's body, counted by the front end over
// its statement and expression tree (the complexity metric's count).
#pragma once

#include "frontend.h"

#include <cstdint>

// Over the body and every statement and expression below it: one for each
// if (not "if constexpr"), while, do and for statement, each case or
// default label whose own statement is not another case or default label,
// and each "&&", "||" (an operator function of either too), "?:" and GNU
// "?:" operation. A lambda's body is left out (its captures' initializers
// are counted). A null body has none.
int32_t fe_stmt_decision_points(fe_stmt body);
