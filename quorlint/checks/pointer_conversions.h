// The pointer-conversion rules of the essential-type walk: a conversion of a
// cast, of an assignment '=' or of a value to the type of the object it
// initializes, is checked from its target and source types.
#pragma once

#include "frontend.h"
#include "rule_catalogue.h"
#include "rule_ids.h"

#include <vector>

struct pointer_conversion {
    bool is_cast = false;          // an explicit cast (else an assignment)
    fe_type target = nullptr;      // the type converted to
    int target_category = 0;       // its essential category
    fe_type source = nullptr;      // the type of the converted value
    int source_category = 0;
    fe_expr source_expr = nullptr; // the converted value (implicit operations skipped)
};

// An integer constant equal to 0.
bool is_zero_constant(fe_expr e);
// A null pointer constant: the literal nullptr; of type pointer to void, a cast whose operand is a
// zero constant; of another object-pointer type, a zero constant.
bool is_null_pointer_constant(fe_expr e);
// A pointer type whose pointed-to type is a routine, or any other pointer.
bool is_function_pointer(fe_type t);
bool is_object_pointer(fe_type t);
// Appends the pointer rules the conversion breaks, in their order.
void pointer_conversion_rules(const pointer_conversion &c, std::vector<rule_id> &rules);
