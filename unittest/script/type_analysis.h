// Type analysis of the variables of VAR statements in the analysed languages
// (C and C++): what a reference designates, its type kind, French kind name,
// C text and size, and the walk that visits the leaf fields and elements of
// a structured variable one per call, distributing the statement's values
// (INIT, EV, MIN, MAX, DELTA) over them. Also the checks of the values'
// types and small questions on analysed expressions. Every analyser call
// goes through the compiler's declaration interface, with the current
// script file and line.
#pragma once

#include "operand.h"
#include "var_records.h"

#include <cstdint>
#include <string>

struct expr_node;
struct type_node;
struct member_cell;
struct symbol_table;
struct qualified_name_part;
struct dimension_range;

// Option indexes, in the order the field walk treats the value texts.
enum : int32_t { OPTION_INIT = 0, OPTION_EV = 1, OPTION_MIN = 2, OPTION_MAX = 3, OPTION_DELTA = 4 };
constexpr int32_t OPTION_COUNT = 5;

// Depth past which a type walk stops (EXPNESTED).
constexpr int32_t TYPE_WALK_LIMIT = 256;

// The declaration text of a C++ type without a declarator name, with no
// blank at its end ("unsigned int", "const char *").
std::string cpp_type_text(const type_node *type);
// The type without its typedefs, qualifiers and reference; none past
// TYPE_WALK_LIMIT links (a damaged chain).
const type_node *cpp_type_unaliased(const type_node *type);

// One step of a VAR statement: the next field of the variable. Returns the
// done flag; the caller calls it until it returns 1.
int32_t check_variable_type(const char *name, std::string &variable, int32_t &field_counter, var_statement &statement,
                            int32_t &structure, symbol_table *table, int32_t &generate, int32_t &is_const);
// 1 when the values may be generated; the generate flag out.
int32_t var_check_structure_values(value_options &options, int32_t &generate, const char *variable,
                                   int32_t structure, int32_t indexed, int32_t is_const);
// Kind, French name, C text and size in bits of an analysed type (both
// texts emptied first; the size is left alone where the type gives none).
void type_text_split(const type_node *type, type_kind &kind, std::string &french, std::string &c_text,
                     int32_t &size);
// The compressed reference with one index range 0..last per array level.
void array_size_text(const char *reference, std::string &out);
operand_kind type_operand_kind(const expr_node *node);
// The node kind of the designating part of a reference; -1 for no object.
// Parentheses and casts are passed through, and an address-of when
// through_address is set (the C build's references take no address).
int32_t expr_reference_kind(const expr_node *node, bool through_address);
// Number of range subscripts a[i..j] along a reference.
int32_t type_pointer_count(const expr_node *node);
int32_t value_type_matches(const char *variable, const expr_node *value, const type_node *type,
                           int32_t option_index);
member_cell *first_visible_member(const type_node *type, uint32_t befriends, int32_t fields_only);
member_cell *last_visible_member(const type_node *type, uint32_t befriends, int32_t fields_only);
// 1 when a value of the kind fits a variable of the other; otherwise 0 and
// TYPEINCOM: an error where no assignment or check of the two compiles
// (kind_pair_unwritable), a warning otherwise.
int32_t check_kind_compatible(type_kind value, type_kind variable, const char *text);
// Whether a value of kind v given to a variable of kind k, a pair the
// compatibility check refuses, leaves code no compiler accepts.
bool kind_pair_unwritable(type_kind v, type_kind k);
// 1 when every index of the subscripts and slices in the tree has a type
// (ut_writers' expr_type; silent: nothing reported). An index that names
// what the analyser does not know has none, and a check of the reference
// written with it would not compile.
int32_t indexes_typed(expr_node *tree, int32_t silent);
// The C++ build's reference_known: the reference and its indexes typed,
// unknown names reported.
int32_t reference_known_cpp(const std::string &reference);
// The C++ build's other rows of the type questions the variable statements
// ask through ut_writers (the C build's are in vars_c): the field walk's
// step without a symbol table, an expression's type (silent: through the
// analyser's silent form), the kind of a type, the characters of a char
// array type and the enumeration indexes of a reference evaluated.
int32_t check_variable_type_cpp(const char *name, std::string &variable, int32_t &field_counter,
                                var_statement &statement, int32_t &structure, int32_t &generate, int32_t &is_const);
const type_node *expr_type_cpp(expr_node *node, int32_t silent);
type_kind type_kind_cpp(const type_node *type);
// 1 for a class or union without member functions (no conversion serves).
int32_t record_value_cpp(const type_node *type);
int64_t char_array_size_cpp(const type_node *type);
void reference_index_eval_cpp(std::string &item, qualified_name_part *&head, int32_t &replaced);
// The program reads a variable through its declared type, FORMAT re-types
// it for the checks only: true when the variable text (the name, or the
// field or element path made of it) types through a re-typing of some
// block level but not through the declared types. Index ranges count as
// their low bound.
bool variable_lost_by_retyping(const std::string &text);
// Whether INIT (or init) stands in the text as a word of its own.
int32_t contains_init_word(const char *text);

struct bound_pair {
    expr_node *low = nullptr;
    expr_node *high = nullptr;
    bound_pair *next = nullptr;
};
void analyser_bornes(const qualified_name_part *first, bound_pair *&pairs, symbol_table *table);
void free_bound_pairs(bound_pair *&pairs);

// Rebuilds a reference with the enumeration literals of its indexes
// replaced by their values; 1 when something was replaced.
int32_t enum_index_rewrite(std::string &reference, const expr_node *node);
void enum_index_reference(const char *reference, qualified_name_part *&head, int32_t &replaced);
// The n-th (from 0) element of a brace list; see the result rules there.
int32_t value_element_text(int32_t n, const expr_node *value, std::string &out, int32_t others);
void index_select_list(expr_node **list, const dimension_range *ranges, int32_t *level);
void analyser_release_level();
int32_t init_table_size_ok(int32_t count);
