// The functions the expression grammar's reductions call. Every function
// takes over the values it is given: it builds them into its result or
// releases them.
#pragma once

#include "expr_internal.h"

// Values.
expr_node *exp_empty();   // kind -1
expr_node *exp_omitted(); // kind 12
expr_node *exp_text(const char *text);
void exp_drop(expr_node *node);
void exp_set_result(exp_analysis *analysis, expr_node *node);

// Texts. A text is a name node with a name. exp_join puts sep between the
// two texts, or gives either one alone when the other has no text; strict
// gives the empty value unless both are name nodes. A composed text longer
// than the composition limit is refused with the syntax-error report.
expr_node *exp_join(expr_node *a, const char *sep, expr_node *b, bool strict);
// The two texts joined with a blank when both are texts, else the first.
expr_node *exp_join_or_first(expr_node *a, expr_node *b);
expr_node *exp_wrap(const char *before, expr_node *text, const char *after);
expr_node *exp_image_text(expr_node *expression);
expr_node *exp_operator_name(expr_node *first, expr_node *pointers);
expr_node *exp_template_name(exp_analysis *analysis, expr_node *name, expr_node *arguments);
// A function template named with explicit template arguments: a template
// node with word 1, the name at a and the arguments' text at b.
expr_node *exp_function_template(exp_analysis *analysis, expr_node *name, expr_node *arguments);
expr_node *exp_class_text(expr_node *key, expr_node *name, expr_node *bases, expr_node *body);
expr_node *exp_enum_text(expr_node *name, expr_node *body);
expr_node *exp_dims(expr_node *dims, expr_node *expression);
expr_node *exp_typeid_text(expr_node *captured);
expr_node *exp_capture_rule(exp_analysis *analysis, char closing, bool squeeze, int *lookahead,
                            expr_node **lookahead_value, int empty_token);

// Expressions.
expr_node *exp_warn_empty(const char *code, expr_node *a, expr_node *b);
expr_node *exp_paren(expr_node *inner);
expr_node *exp_string_concat(expr_node *a, expr_node *b);
expr_node *exp_args_first(expr_node *argument);
expr_node *exp_args_append(expr_node *list, expr_node *argument);
expr_node *exp_omitted_cell();
expr_node *exp_call(int32_t kind, expr_node *callee, expr_node *arguments);
expr_node *exp_functional(exp_analysis *analysis, expr_node *type_name, expr_node *arguments);
expr_node *exp_member(int32_t kind, expr_node *object, expr_node *member, uint32_t arrow);
expr_node *exp_cast(exp_analysis *analysis, expr_node *type_text, expr_node *operand);
expr_node *exp_sizeof_type(exp_analysis *analysis, expr_node *type_text);
expr_node *exp_new(exp_analysis *analysis, expr_node *keyword, expr_node *placement, expr_node *type_text,
                   expr_node *initialisers);
expr_node *exp_new_type(exp_analysis *analysis, expr_node *specifiers, expr_node *declarator,
                        expr_node *initialisers);
expr_node *exp_new_add(expr_node *keyword, expr_node *placement, expr_node *new_type);
expr_node *exp_conditional(expr_node *condition, expr_node *a, expr_node *b);
expr_node *exp_range(expr_node *first, expr_node *last);
expr_node *exp_list_first(expr_node *element);
expr_node *exp_list_append(expr_node *list, expr_node *element);
expr_node *exp_designated_range(expr_node *first, expr_node *last, expr_node *value);
