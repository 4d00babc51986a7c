// The expression context: the state through which the expression checks see
// their surroundings (the precedence words and the depth counters). This
// module owns it; the expression, statement and directive checks read and
// change it through the names below.
#pragma once

#include <cstdint>

class check_registry;

struct expression_context {
    int32_t result_kind = 0;            // kind of the operation completed last
    int32_t operator_context = 0;       // the operator met last at this parenthesis level
    int32_t sizeof_depth = 0;
    int32_t logical_operand_depth = 0;
    int32_t condition_depth = 0;
    int32_t switch_expression_depth = 0;
    int32_t boolean_operand_depth = 0;  // never reset nor saved
};

extern expression_context expr_context;

// The six members the statement start resets and a directive expression
// saves and restores (all but boolean_operand_depth).
struct expression_context_copy {
    int32_t result_kind, operator_context, sizeof_depth, logical_operand_depth, condition_depth,
        switch_expression_depth;
};
expression_context_copy save_expression_context();
void restore_expression_context(const expression_context_copy &c);

// Sets the six members to 0 (at every statement start and around a for
// statement's clauses).
void reset_expression_context();

// Registers the statement start's reset.
void register_expression_context(check_registry &r);
