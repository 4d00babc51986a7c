// The checks on names and declarations rather than expressions: incomplete
// structure and union types at the end of the unit, the reserved-name rules
// of macro names and declared identifiers, implicit enumerator values equal
// to others, and the small services the front-end hooks call (macro uses,
// the Boolean-type test, the header-name character test).
#pragma once

#include "frontend.h"
#include "rule_catalogue.h"

// QVR_180_10 for every incomplete type of the scope and of the namespace
// and class member scopes inside it (structure and union member scopes are
// not entered).
void walk_scope_checks(fe_scope scope);

// The reserved-name rules of the name of a #define or #undef (QVR_200_21,
// QVR_200_20, QVR_200_24) and of a declared identifier (QVR_200_23,
// QVR_200_22, QVR_200_24).
void check_macro_name_reserved(const char *name, const source_position *pos);
void check_identifier_reserved(const char *name, const source_position *pos);
void check_reserved_name(const char *name, const source_position *pos, rule_id underscore_rule,
                         rule_id library_rule);
void check_std_library_name(const char *name, const source_position *pos, rule_id library_rule);

// QVR_90_31 for each implicit enumerator value equal to another enumerator's
// of the same enumeration, when at least one value is explicit.
void check_enumerator_values(fe_type enumeration);

// A macrouse record for the name (nothing for no name or an empty one).
void note_macro_use(const char *name);

// 1 when the type's own name (its typedef name or tag, not looked through)
// is in the Boolean type-name set.
int is_user_boolean_type(fe_type type);
// The Boolean-type test of the checks: a type named in the Boolean
// type-name set, or, typedefs stripped, bool / _Bool.
int fe_is_boolean_type(fe_type type);

// 1 when a header name holds a quote, an apostrophe, a backslash or a
// comment start ("/*", "//"); 0 otherwise and for no text.
int include_name_has_special_chars(const char *text);
