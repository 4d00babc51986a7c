// Checks over the statements of one "for" statement or one function body:
// the for-loop counter rules, the goto and loop-exit rules of the complexity
// walk, the layout of null statements and the expression statements without
// effect or with a discarded result.
#pragma once

#include "frontend.h"

// The for-loop rules on a "for" statement (nothing for any other statement,
// a range-based "for" included).
void check_for_loop(fe_stmt s);

// The counters of a for statement whose body begins (false when it has
// none): until the matching for_body_end every modification of a variable
// of a counter's name, and every "&v" call argument naming one, is reported
// once for each such loop around it.
bool for_body_begin(fe_stmt s);
void for_body_end();
// The operand an assignment, increment or decrement modifies.
void check_counter_modification(fe_expr operand);
// The arguments of a call whose parse has ended.
void check_counter_address_arguments(fe_expr call);
// Forgets the open loops (end of the unit).
void reset_for_loops();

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
