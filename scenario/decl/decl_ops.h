// The one table through which the main flow, the checker and the driver
// generators reach the declaration analyser. Each program sets it once at
// start-up: velkan_cpp with the C/C++ analyser's operations (the default),
// velkan with the C analyser's. The table's c_build flag selects the
// checker's C-build rules. The rows name every field (designated
// initializers), so a field moved or inserted here makes a row out of order
// a compile error instead of two handlers silently swapped.
#pragma once

#include "decl_iface.h"

#include <cstdint>
#include <string>
#include <vector>

struct decl_operations {
    // ---- Set-up, declarations and preprocessing ----
    void (*init_analyser)(int32_t restriction, opt_name_list *include_dirs, opt_name_list *defines,
                          const char *definition_file);
    void (*read_interface_files)(opt_name_list *interface_files);
    void (*declare)(const char *text, const char *scope, const char *file, uint32_t line);
    int32_t (*prepro)(const char *text, const char *file, uint32_t line, char **out);
    void (*prepro_reset)();

    // ---- Questions on names ----
    int32_t (*is_type_name)(const char *name);
    int32_t (*symbol_in_scope)(const char *name, const char *scope);
    int32_t (*is_static_variable)(const char *name, const char *scope);

    // ---- Questions on expression texts ----
    void (*type_of_name)(const char *function_name, const char *scope, int32_t index, std::string &param_name,
                         scenario_type_class &cls, std::string &text, int32_t &size);
    // The answers of type_of_name for the indexes 0, 1, 2, ... of one call
    // text, up to the first without a class or the first of the classes 14,
    // 15 or 17 among the parameters, each given to the sink in turn (false
    // from it ends the walk); the text is analysed once, its messages
    // placed at the file and line given (the statement's; none keeps the
    // analyser's own).
    void (*call_slots)(const char *function_name, const char *scope, const char *file, uint32_t line,
                       decl_slot_sink sink, void *context);
    void (*expr_type_class)(const char *text, const char *scope, const char *file, uint32_t line,
                            scenario_type_class &cls, int32_t &size);
    void (*type_class_of_text)(const char *text, const char *scope, const char *file, uint32_t line,
                               scenario_type_class &cls);
    int32_t (*compare_decl_types)(const char *expression, const char *type_text, const char *scope,
                                  uint32_t line);
    // 0 for a name or an element (a variable the driver can assign), 2 for
    // a text that designates no object at all (a constant, an enumerator,
    // an address, an operation), 1 for any other text.
    int32_t (*expr_is_not_variable)(const char *text, const char *scope);

    // ---- VAR value lists and re-typing by block level ----
    int32_t (*check_var_argument)(const char *variable, const char *value_text, const char *scope,
                                  const char *file, uint32_t line, value_item **out);
    void (*check_variable)(int32_t level, const char *scope, const char *variable, const char *type_text,
                           const char *file, uint32_t line);
    void (*pop_block_declarations)(int32_t level);

    // ---- Message types and the driver's texts ----
    int32_t (*analyse_message_decl)(const char *type_name, const char *file, uint32_t line, std::string &out);
    // The selector field of the driver's context structure for a message
    // type (1 and the text); none where the driver keeps no such field.
    int32_t (*message_selector_field)(const char *type_name, const char *file, uint32_t line, std::string &out);
    void (*declaration_text)(const char *name, int32_t mode, std::string &out);
    void (*collect_declarations)(const char *file, std::vector<decl_item> &list);
    // The declaration of a script-file variable as a field of the driver's
    // context structure (-NOTSHARED); none where the driver has no such
    // structure.
    void (*context_variable)(const char *name, std::string &out);

    // ---- Class questions (virtual callbacks and procsends) ----
    int32_t (*is_class_type)(const char *name);
    int32_t (*is_class_pointer_type)(const char *name);
    const char *(*class_name_of)(const char *name);
    int32_t (*is_virtual_class)(const char *name);
    int32_t (*inheritance_distance)(const char *class_name, const char *base_name);

    // 1: the checker applies the C build's rules.
    int32_t c_build;

    // ---- Expressions of the unit-test library ----
    // An expression text analysed in the scope (none for an empty text).
    expr_node *(*analyse_expr)(const char *text, const char *scope);
    // The integer value of a constant expression tree.
    void (*eval_const_expr)(const expr_node *node, int32_t *value);
    // Display format, size and French kind word index of a base type.
    void (*base_type_info)(const type_node *type, value_format &format, int32_t &size, int32_t &third);

    // ---- Silent questions on expression texts ----
    // The class of an expression text (unknown when it has no type), and
    // how many messages its preprocessing and parsing raised (its typing is
    // not counted), with nothing reported: the checker asks it of texts that
    // another question has already reported on, or whose own messages it
    // words itself.
    void (*expr_silent_check)(const char *text, const char *scope, scenario_type_class &cls,
                              int32_t &parse_messages);
    // The C text of an expression's type (empty when it has none or its
    // reading raised a message), with nothing reported.
    void (*expr_silent_type_text)(const char *text, const char *scope, std::string &type_text);

    // ---- Conversions ----
    // 1 when the compiler of the driver refuses, or warns of, a value given
    // to a target of another type as the driver writes it (a pointer to
    // another target type, a dropped const, and per language a string for
    // a pointer to no characters, a `void *` for another pointer, a number
    // for an enumeration); 0 when it converts or a type is not known.
    int32_t (*conversion_refused)(const decl_typed_text &value, const decl_typed_text &target, const char *scope);

    // ---- Constant values ----
    // 1 when an expression text (macros expanded) folds to an integer
    // constant, its value then in value as a signed decimal text; 0 for any
    // other text (a variable, a call), with nothing reported.
    int32_t (*integer_constant_text)(const char *text, const char *scope, std::string &value);

    // ---- Assignments ----
    // 1 when an expression text designates an object the driver cannot
    // assign (a const one, or a member or element of one), with nothing
    // reported; 0 for any other text.
    int32_t (*expr_read_only)(const char *text, const char *scope);

    // ---- FORMAT re-typings ----
    // 1 when an expression text types (silently) with the FORMAT re-typings
    // in force but not with the declared types, which the driver reads the
    // variables with; 0 for any other text, and without re-typings. The
    // re-typings are those of the block levels below `levels` (the
    // checker's DECL_FORMAT_LEVELS; the unit-test library re-types at every
    // level).
    int32_t (*expr_lost_by_retyping)(const char *text, const char *scope, int32_t levels);

    // ---- Overloads ----
    // 1 when an expression text names a set of overloaded functions
    // (alone, in parentheses or after '&'), which the driver's checks cast
    // without a type to choose one by; none for C, which has no overloads.
    int32_t (*names_overloaded_function)(const char *text, const char *scope);
};

// The C/C++ analyser's operations.
extern const decl_operations decl_cpp_operations;

// The table in force: the C/C++ one until decl_use_operations.
const decl_operations &decl_ops();
void decl_use_operations(const decl_operations &operations);
