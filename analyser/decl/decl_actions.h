// The actions of the declaration grammar: each rule's reduction calls one
// of these to build the declaration model.
#pragma once

#include "analysis_state.h"

// Declarations and linkage.
void act_end_external();
void act_recover();
// The classes whose bodies are open inside the scope `outer` are left
// undeclared, as a declaration the parse gave up on; the number of bodies
// left.
int32_t act_abandon_classes(const void *outer);
void act_linkage_prefix(atom text);
void act_linkage_done();
void act_linkage_open();
void act_linkage_close();
// The bracket count of the scanner inside the innermost class, namespace or
// linkage block open in the running text (0 outside them): where a
// declaration that cannot be read ends.
int32_t act_block_depth();
// Closes what a declaration that cannot be read left open inside the block
// of that depth: its templates and the class bodies it began.
void act_abandon_unread(int32_t depth);
void act_specifier_only();
void act_end_declaration();
void act_set_specifier(type_node *type);
void act_declarator(type_node *specifier, void *declarator, void *init, int typed);
// The arguments of a constructed declarator «T x(1, 2)»: the initial value
// of the declarator they follow.
void act_constructed(atom arguments);
void act_function_def(type_node *specifier, void *declarator, atom body);
// A definition with a constructor initialiser list.
void act_initialised_def(type_node *specifier, void *declarator, void *inits, atom body);
void *act_init_cells(void *list, void *cell);
void *act_init_cell(atom name, type_node *qualifier, atom arguments);
// A constructor: the specifier names the class, the function type follows.
void act_constructor(type_node *specifier, type_node *function, void *inits, atom body, int has_body);
atom act_operator_conversion(type_node *type, atom pointers);
atom act_cast(atom word, type_node *type, atom operand);
void *act_init_list(void *list, void *item);
void *act_init_leaf(atom text);
// Releases an initial-value tree no declaration took.
void act_init_drop(void *tree);

// Specifiers.
type_node *act_compose(type_node *left, type_node *right);
void act_storage(uint32_t bit);
type_node *act_qualifier(atom word, int after_at);
type_node *act_basic(int token);
type_node *act_template_id(type_node *template_type, atom name, void *arguments);

// Classes.
void act_class_open(uint32_t key, atom name, void *bases);
type_node *act_class_close();
type_node *act_class_reference(uint32_t key, atom name, type_node *found);
// «class A::B»: the class B of the scope A, reopened for its body.
void act_class_open_qualified(uint32_t key, type_node *scope, atom name, type_node *found, void *bases);
type_node *act_class_reference_qualified(uint32_t key, type_node *scope, atom name, type_node *found);
void *act_base_list(void *list, void *cell);
void *act_base(type_node *type, uint32_t is_virtual, uint32_t access);
void act_end_member();
void act_member_specifier_only();
void act_member(type_node *specifier, void *declarator, void *init);
void act_bit_field(type_node *specifier, void *declarator, atom width);
void act_access(uint32_t access);

// Enumerations.
type_node *act_enum(atom name, type_node *found, void *list);
type_node *act_enum_reference(atom name, type_node *found);
// «enum class E { ... }»: its constants are named E::A only.
type_node *act_scoped_enum(atom name, type_node *found, void *list);
void *act_enumerator_list(void *list, void *enumerator);
void *act_enumerator(atom name, atom value);

// Namespaces and using.
void act_namespace_open(atom name);
void act_namespace_close();
// The namespace just opened is inline: once closed, its names are seen from
// the enclosing one, as through a using-directive.
void act_namespace_inline();
void act_namespace_alias(atom name, type_node *target);
void act_using_namespace(type_node *target);
// Reads the tokens of a using-declaration up to its ";" (the parser's
// look-ahead first, when it holds one). 0 when the text ends first.
int act_using_tail(decl_value *lookahead, int *parser_token);

// Declarators.
void *act_name(atom name, type_node *qualifier);
// A name qualified by a word that names no class («B::g» with B unknown).
void *act_unknown_scope_name(atom scope, atom name);
void act_old_parameter(type_node *specifier, void *declarator);
void *act_pointer_declarator(type_node *pointer, void *declarator);
void *act_postfix(void *declarator, type_node *node);
atom act_tilde(atom name);
atom act_operator_name(const char *symbol);
atom act_operator_type(type_node *type);
type_node *act_array(atom dimension);
type_node *act_trailing(type_node *function, type_node *qualifiers);
type_node *act_pure(type_node *function);
type_node *act_function(void *parameters, int ellipsis);
void *act_param_list(void *list, void *cell);
void *act_param(type_node *specifier, void *declarator, void *init);
void act_clear_parameter_storage();
type_node *act_type_id(type_node *specifier, void *declarator);
type_node *act_pointer(int kind, type_node *qualifiers, type_node *member_class);

// Templates.
void act_template_open();
void act_template_parameters(void *list);
void *act_template_param(atom name, type_node *default_type, void *unused);
void *act_template_value_param(type_node *type, atom name, atom default_text);
void act_template_word();
void act_template_text(atom text, int kind);
void act_template_key(uint32_t key);
void act_template_tail(atom text, int kind);
void act_template_end();
void act_template_abort();
void act_explicit_instance(type_node *template_type, atom name, void *arguments);
// «template int max<int>(int, int);»: the function of a function template.
void act_instantiate_function(type_node *specifier, void *declarator);
void *act_template_argument(type_node *type, atom text);

// Texts.
atom act_type_text(type_node *type);
atom act_last_storage();
// The texts of expressions are joined operand by operand. A joined text
// longer than a few hundred bytes is kept growing outside the atom table
// (the left operand's text is extended in place), so that a long chain
// «a + b + c ...» costs time and memory linear in its length; act_text
// gives the interned atom of such a text where an action keeps it, and
// returns every other text unchanged.
atom act_join3(atom a, const char *b, atom c);
atom act_join5(atom a, const char *b, atom c, const char *d, atom e);
atom act_text(atom text);
// The growing texts not yet consumed: none once a parse has ended.
size_t act_growing_text_count();
atom act_scope_text(type_node *type);

// The whole action state of one analysis, saved for nested analyses.
void *act_save_state();
void act_restore_state(void *state);
// A top-level analysis starts from a clean action state: nothing an
// abandoned parse left (pending declarations, open classes) points into a
// table that may be gone.
void act_reset_state();
