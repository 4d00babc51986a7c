// Services on the declaration model: printing types and declarations back to
// C++ text, copying types, class payloads with their inherited members,
// template support, entering declarations into a symbol table and the
// declaration lines of generated code.
#pragma once

#include "decl_model.h"

#include <cstdint>
#include <string>

// ---- Printing ----

// Print modes of the print engine and of the declaration lines.
enum : uint32_t {
    PRINT_PLAIN = 0,
    PRINT_RESULT = 1,        // references as the referenced type, the first "const" dropped
    PRINT_CALL = 2,
    PRINT_PROTOTYPE = 3,
    PRINT_STUB = 4,          // inline member functions of printed classes without body
    PRINT_PTR_DECL = 5,
    PRINT_NEW = 6,
    PRINT_STORAGE = 7,       // the object a pointer designates, buffers for strings
    PRINT_DELETE = 8,
    PRINT_TEMPLATE_ARG = 9,  // template parameters and arguments
    PRINT_TAG_KEYWORD = 10,  // a class always carries its keyword
    PRINT_INSTANCE_NAME = 11 // a class never carries its keyword
};

// Appends a name qualified by the classes and scopes enclosing the owner
// pair: as C++ text with separator "::" and raw set («A::B::f»), or as an
// identifier made of the name with raw 0 («A_B_operator_plus»).
void CPP_qualified_name(std::string &out, atom name, const class_qualifier *qualifier, const char *separator,
                        int raw);

// The print engine: appends the type part (prefix), the declarator part
// before the name (middle) and the part after the name (suffix) of a type.
// A declaration reads prefix, a blank, middle, the name and suffix. Result 1.
int CPP_print_type(type_node *type, std::string &prefix, std::string &middle, std::string &suffix, int expand,
                   const char *indent, int32_t depth, int with_body, uint32_t mode, const type_node *context,
                   int with_chain);
// The engine with the specifier chains.
int CPP_print_decl(type_node *type, std::string &prefix, std::string &middle, std::string &suffix, int expand,
                   const char *indent, int32_t depth, int with_body, uint32_t mode, const type_node *context);
// The engine at depth 1, without bodies, with the specifier chains.
int CPP_print_type_mode(type_node *type, std::string &prefix, std::string &middle, std::string &suffix,
                        int expand, const char *indent, uint32_t mode, const type_node *context);

// The dimension an array without dimension text takes from its initial
// value: the element count of a brace list, "1" for any other non-empty
// value, nothing otherwise. The expression analyser installs its own
// function, which analyses the value's image; none puts the default back.
using CPP_dimension_function = void (*)(const init_value_tree *value, std::string &out);
void CPP_set_dimension_function(CPP_dimension_function function);

// The interned name of a template instance: the template name, "<", the
// arguments joined by ", " and "> " («V<int> »).
atom CPP_template_instance_name(atom template_name, const param_cell *arguments);

// ---- Copying, class payloads, templates ----

// A copy of a type tree, or the shared source for the tag kinds without
// deep; none for none or an invalid kind. target is refilled by a deep copy
// of an enumeration, union, typedef name or class.
type_node *CPP_copy_type(type_node *target, type_node *source, symbol_table *table, int deep,
                         type_node *new_owner, type_node *old_owner);

// Fills (or makes) a class payload with its members, bases and the list of
// members inherited from the bases.
class_payload *CPP_make_class_payload(class_payload *payload, atom name, member_cell *first_member,
                                      base_cell *first_base, uint32_t key);
// Builds the members inherited from the bases into head and tail.
void CPP_collect_inherited(atom class_name, member_cell *members, base_cell *first_base, int via_virtual,
                           member_cell **head, member_cell **tail, int32_t depth);

// Binds the argument cells to the template parameters (their types), then
// releases the argument cells.
void CPP_apply_template_args(param_cell *params, param_cell *args, atom name, int32_t max_count);
// Rewrites a member type for a template instance; the template parameters
// met join the bound-parameter list.
type_node *CPP_instantiate_type(type_node *type, param_cell **bound_first, param_cell **bound_last,
                                type_node *owner_class, const char *file, int32_t line);
// Builds the declarator tree of a function of a template instance. Result 1
// when the function uses template parameters (the list goes to
// bound_params, the tree to tree), else 0.
int CPP_template_declarator(atom name, type_node *function_type, param_cell **bound_params, decl_node **tree,
                            type_node *owner, const char *file, int32_t line);

// The default of a bound template parameter (text) or its argument's name
// (text) and a copy of its type (type). Result 0 when the name is not bound.
int CPP_find_binding(const char *name, atom *text, type_node **type);

// The scanner and parser halves of a saved analysis state, registered by
// the declaration parser. Each save returns a record its restore takes back.
struct analysis_state_hooks {
    void *(*save_lexer)();
    void (*restore_lexer)(void *state);
    void *(*save_parser)();
    void (*restore_parser)(void *state);
};
void CPP_set_analysis_state_hooks(const analysis_state_hooks *hooks);
void CPP_push_analysis_state();
void CPP_pop_analysis_state();
// Number of saved states on the stack.
int32_t CPP_analysis_state_depth();

// ---- Entering declarations ----

// The second flag of the running analysis, passed as the with-modes flag of
// the method lookup; set by the declaration parser, 0 otherwise.
extern uint32_t definitions_mode;

// Enters every declarator of the list into the table. Result: the entry
// that stands for the first declarator, or none.
decl_entry *CPP_declare(decl_entry *list, symbol_table *table, const char *file, int32_t line, int new_tag);

// ---- Declaration lines ----

// Writes into out the line of a symbol in a print mode (0 to 8), starting
// with the indent and, with with_storage, the storage word.
void CPP_print_var_decl(symbol_rec *symbol, std::string &out, const char *text, uint32_t mode, int expand,
                        int with_storage, const char *indent, const char *object);
// Appends the line without storage word. Result 1.
int CPP_print_decl_line(symbol_rec *symbol, std::string &out, const char *text, uint32_t mode, int expand,
                        const char *indent, const char *object);
