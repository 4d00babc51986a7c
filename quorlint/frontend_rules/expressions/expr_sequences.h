// The checks of the expression parser's hook points: operator sequences and
// precedence, side effects by context, the unary, sizeof, logical and
// conditional operators, and the calls and function names met on the way.
#pragma once

class check_registry;

void register_expression_sequences(check_registry &r);
