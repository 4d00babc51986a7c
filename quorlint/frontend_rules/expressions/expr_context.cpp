// The expression context and its reset at each statement start.
#include "expr_context.h"

#include "check_registry.h"

expression_context expr_context;

expression_context_copy save_expression_context()
{
    const expression_context &c = expr_context;
    // The values are matched by position. All members are int32_t, so an order that differs from
    // the struct's would compile and silently swap them.
    return {c.result_kind, c.operator_context, c.sizeof_depth, c.logical_operand_depth, c.condition_depth,
            c.switch_expression_depth};
}

void restore_expression_context(const expression_context_copy &s)
{
    expression_context &c = expr_context;
    c.result_kind = s.result_kind;
    c.operator_context = s.operator_context;
    c.sizeof_depth = s.sizeof_depth;
    c.logical_operand_depth = s.logical_operand_depth;
    c.condition_depth = s.condition_depth;
    c.switch_expression_depth = s.switch_expression_depth;
}

// Resetting is restoring zeros, so both touch the same members; a member added to the copy and to
// the restore is reset too.
void reset_expression_context() { restore_expression_context({0, 0, 0, 0, 0, 0}); }

namespace {

void statement_begin(const fe_event &) { reset_expression_context(); }

} // namespace

void register_expression_context(check_registry &r) { r.on(fe_ev_statement_begin, statement_begin); }
