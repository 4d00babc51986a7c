// The literal kind a constant carries: the kind of the literal token the
// constant was made from. A constant folded from several operands ('a' + 1)
// carries the kind of the literal its value starts from, the first operand's.
#include "frontend.h"

#include <cstdint>

fe_literal_kind fe_expr_literal_token_kind(fe_expr e)
{
    if (!e)
        return fe_lit_none;
    int64_t value = 0;
    bool is_unsigned = false;
    if (!fe_expr_constant(e, &value, &is_unsigned))
        return fe_lit_none;
    // down the first operands: parentheses, conversions, unary and binary
    // operators; each step goes one node deeper, so the walk ends
    for (fe_expr x = e; x;) {
        fe_literal_kind k = fe_expr_literal(x, nullptr);   // the kind alone, no suffix
        if (k != fe_lit_none)
            return k == fe_lit_integer || k == fe_lit_character || k == fe_lit_wide_character ||
                           k == fe_lit_boolean
                       ? k
                       : fe_lit_none;
        fe_operator_kind op = fe_expr_operator(x);
        if (op == fe_op_none || op == fe_op_sizeof || op == fe_op_alignof || op == fe_op_call)
            return fe_lit_none;
        fe_expr_list operands = fe_expr_operand_list(x);
        x = operands.empty() ? nullptr : operands.front();
    }
    return fe_lit_none;
}
