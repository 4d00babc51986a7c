// The essential-type checks over the expressions of a function body or an
// initializer, as the front end's intermediate code shows them: conversions
// the front end inserted are operations marked implicit, and an integer
// constant expression without side effects is one constant.
#pragma once

#include "frontend.h"

// The expression rules over a whole function body.
void check_body_expressions(fe_stmt body, fe_decl routine);
// The expression rules over the initializer of an object of the given type.
void check_initializer_expr(fe_expr init, fe_type target);

// Essential category of an operand: 0 none, 1 Boolean, 2 character,
// 3 signed, 4 unsigned, 5 floating, 6 + id an enumeration; its size goes to
// *size.
int essential_category(fe_expr e, int *size);
int type_essential_category(fe_type t, bool character, fe_type node_type);
