// Internals of the C expression analysis: scanner state and the actions of
// the expression grammar.
#pragma once

#include "c_expr.h"

#include <string>

struct c_expr_state {
    const char *text = nullptr;
    const char *pos = nullptr;
    const char *token_start = nullptr;
    int previous = 0;       // the token before the current one
    bool pending_range = false; // a single "." after digits stands for ".." (range mode)
    atom owner = nullptr;   // owner text of the cast probes
    expr_node *result = nullptr;
};
extern c_expr_state *C_exp;

union C_EXP_STYPE;
int C_exp_lex(C_EXP_STYPE *value);

expr_node *C_exp_unary(uint32_t op, expr_node *operand);
expr_node *C_exp_binary(uint32_t op, expr_node *left, expr_node *right);
expr_node *C_exp_conditional(expr_node *c, expr_node *a, expr_node *b);
expr_node *C_exp_paren(expr_node *inner);
expr_node *C_exp_strings(expr_node *a, expr_node *b);
expr_node *C_exp_sizeof_expr(expr_node *operand);
expr_node *C_exp_sizeof_type(atom text);
expr_node *C_exp_range(expr_node *low, expr_node *high);
expr_node *C_exp_warn(const char *code, expr_node *keep, expr_node *drop = nullptr);
expr_node *C_exp_call(expr_node *callee, expr_node *arguments);
expr_node *C_exp_list(expr_node *list, expr_node *element);
void C_exp_error();
