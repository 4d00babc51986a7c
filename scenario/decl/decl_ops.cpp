// The C/C++ analyser's row of the declaration-interface table, and the
// table in force.
#include "decl_ops.h"

namespace {

int32_t cpp_is_class_pointer_type(const char *name) { return decl_class_pointer_type(name) ? 1 : 0; }
const char *cpp_class_name_of(const char *name) { return decl_class_name_of(name); }

const decl_operations *current_operations = &decl_cpp_operations;

} // namespace

const decl_operations decl_cpp_operations = {
    decl_init_analyser,
    decl_read_interface_files,
    decl_declare,
    decl_prepro,
    decl_prepro_reset,
    decl_is_type_name,
    decl_symbol_in_scope,
    decl_is_static_variable,
    decl_type_of_name,
    decl_call_slots,
    decl_expr_type_class,
    decl_type_class_of_text,
    decl_compare_decl_types,
    decl_expr_is_not_variable,
    decl_check_var_argument,
    decl_check_variable,
    decl_pop_block_declarations,
    decl_analyse_message_decl,
    nullptr,
    decl_declaration_text,
    decl_collect_declarations,
    nullptr,
    decl_is_class_type,
    cpp_is_class_pointer_type,
    cpp_class_name_of,
    decl_is_virtual_class,
    decl_inheritance_distance,
    0,
    decl_analyse_expr,
    decl_eval_const_expr,
    decl_base_type_info,
    decl_expr_silent_check,
    decl_expr_silent_type_text,
    decl_conversion_refused,
    decl_integer_constant_text,
    decl_expr_read_only,
    decl_expr_lost_by_retyping,
    decl_names_overloaded_function,
};

const decl_operations &decl_ops() { return *current_operations; }

void decl_use_operations(const decl_operations &operations) { current_operations = &operations; }
