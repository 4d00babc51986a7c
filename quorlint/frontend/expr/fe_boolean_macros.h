// Whether the run has expanded the macro true or false as one number (the
// constants of <stdbool.h>): the walks ask fe_expr_is_boolean_macro_constant
// of their literals only then, so a unit without them pays a load a leaf.
#pragma once

extern bool fe_boolean_macros_expanded;

inline bool fe_boolean_macros_possible() { return fe_boolean_macros_expanded; }
