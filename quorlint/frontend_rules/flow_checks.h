// Checks over the statements of one "for" statement or one function body:
// the for-loop counter rules, the goto and loop-exit rules of the complexity
// walk, the layout of null statements and the expression statements without
// effect or with a discarded result.
#pragma once

#include "frontend.h"

// The for-loop rules on a "for" statement (nothing for any other statement,
// a range-based "for" included).
void check_for_loop(fe_stmt s);

// The goto and loop-exit rules over a function body: a goto to a label
// outside its enclosing statements or in another switch clause; a loop left
// by more than one break or goto.
void check_goto_exits(fe_stmt body);

// The layout rule of a null statement: its ';' alone on its line, followed
// by blanks and a comment.
void check_null_statement_line(fe_stmt null_statement);

// The full expression of an expression statement, when its top node is an
// operation: an expression without effect, a call whose result is dropped.
void check_expression_statement(fe_expr e);
