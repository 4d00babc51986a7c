// The C/C++ analyser's row of the declaration-interface table, and the
// table in force.
#include "decl_ops.h"

namespace {

// Turns the result of decl_class_pointer_type into exactly 1 or 0, to fit the int32_t handler type
// of the table.
int32_t cpp_is_class_pointer_type(const char *name) { return decl_class_pointer_type(name) ? 1 : 0; }
const char *cpp_class_name_of(const char *name) { return decl_class_name_of(name); }

// Initialised with a constant address, so decl_ops() already has a table to return when called
// from another file's static initialiser.
const decl_operations *current_operations = &decl_cpp_operations;

} // namespace

// The two nullptr rows mark fields this driver does not have, so a caller must test
// message_selector_field and context_variable before calling through them. The header's extern
// declaration gives this const object external linkage; without it the table would be local to
// this file.
const decl_operations decl_cpp_operations = {
    .init_analyser = decl_init_analyser,
    .read_interface_files = decl_read_interface_files,
    .declare = decl_declare,
    .prepro = decl_prepro,
    .prepro_reset = decl_prepro_reset,
    .is_type_name = decl_is_type_name,
    .symbol_in_scope = decl_symbol_in_scope,
    .is_static_variable = decl_is_static_variable,
    .type_of_name = decl_type_of_name,
    .call_slots = decl_call_slots,
    .expr_type_class = decl_expr_type_class,
    .type_class_of_text = decl_type_class_of_text,
    .compare_decl_types = decl_compare_decl_types,
    .expr_is_not_variable = decl_expr_is_not_variable,
    .check_var_argument = decl_check_var_argument,
    .check_variable = decl_check_variable,
    .pop_block_declarations = decl_pop_block_declarations,
    .analyse_message_decl = decl_analyse_message_decl,
    .message_selector_field = nullptr,
    .declaration_text = decl_declaration_text,
    .collect_declarations = decl_collect_declarations,
    .context_variable = nullptr,
    .is_class_type = decl_is_class_type,
    .is_class_pointer_type = cpp_is_class_pointer_type,
    .class_name_of = cpp_class_name_of,
    .is_virtual_class = decl_is_virtual_class,
    .inheritance_distance = decl_inheritance_distance,
    .c_build = 0,
    .analyse_expr = decl_analyse_expr,
    .eval_const_expr = decl_eval_const_expr,
    .base_type_info = decl_base_type_info,
    .expr_silent_check = decl_expr_silent_check,
    .expr_silent_type_text = decl_expr_silent_type_text,
    .conversion_refused = decl_conversion_refused,
    .integer_constant_text = decl_integer_constant_text,
    .expr_read_only = decl_expr_read_only,
    .expr_lost_by_retyping = decl_expr_lost_by_retyping,
    .names_overloaded_function = decl_names_overloaded_function,
};

// A reference kept across a call of decl_use_operations still names the earlier table.
const decl_operations &decl_ops() { return *current_operations; }

// Keeps only the address, with no copy made, so the table passed must outlive every later use of
// decl_ops(); a temporary would leave the pointer dangling.
void decl_use_operations(const decl_operations &operations) { current_operations = &operations; }
