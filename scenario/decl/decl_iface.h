// The compiler's side of the C/C++ declaration analyser. This module owns the
// run's only symbol table, macro table and analyser context and is the only
// code that calls the analyser: the checker and the driver generator see C/C++
// types only through the operations below.
//
// Texts handed back are built in growing strings; none of them has a length
// limit of its own.
#pragma once

#include "analyser_callback.h"
#include "decl_model.h"
#include "options.h"
#include "pint.h" // value_format

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct expr_node;

// How the driver must store, compare, print and trace a value:
//   -1 unknown or not representable, 0 enumeration, 1 character, 2 integer,
//    3 long integer, 4 floating other than double, 5 double, 6 character
//    string pointer, 7 character array, 8 the null-pointer word NONIL,
//    9 other pointer, 10 class or struct, 11 other array, 12 union,
//   13 function, 14 void, 15 ellipsis, 17 unchecked parameter.
using scenario_type_class = int32_t;

enum : scenario_type_class {
    CLASS_UNKNOWN = -1,
    CLASS_ENUM = 0,
    CLASS_CHAR = 1,
    CLASS_INT = 2,
    CLASS_LONG = 3,
    CLASS_REAL = 4,
    CLASS_DOUBLE = 5,
    CLASS_STRING_PTR = 6,
    CLASS_CHAR_ARRAY = 7,
    CLASS_NONIL = 8,
    CLASS_POINTER = 9,
    CLASS_STRUCT = 10,
    CLASS_ARRAY = 11,
    CLASS_UNION = 12,
    CLASS_FUNCTION = 13,
    CLASS_VOID = 14,
    CLASS_ELLIPSIS = 15,
    CLASS_UNCHECKED = 17,
};

// ======================= Set-up, context and declarations =================

// restriction: 0 KR, 1 ANSI, 2 not given; definition_file: none when absent.
void decl_init_analyser(int32_t restriction, opt_name_list *include_dirs, opt_name_list *defines,
                        const char *definition_file);
void decl_read_interface_files(opt_name_list *interface_files);
// The preprocessor's part of decl_init_analyser: the dialect, the -DEFINE
// macros and the -INCL directories; its macro table serves every analyser.
void decl_init_preprocessor(int32_t restriction, opt_name_list *include_dirs, opt_name_list *defines);
// Analyses a declaration text into the global table at that file and line.
void decl_declare(const char *text, const char *scope, const char *file, uint32_t line);
// The analysis step of decl_declare, with the current file and line.
void decl_analyse_declaration(const char *text, const char *scope);
// Preprocess an in-memory text; *out receives a new text (mem_free) or none.
// The result is the number of error-level messages of the preprocessor.
int32_t decl_prepro(const char *text, const char *file, uint32_t line, char **out);
int32_t decl_prepro_text(const char *text, uint32_t mode, const char *file, uint32_t line, char **out);
// 1 when decl_prepro_text would give the text back as it stands after its
// line marker, having done the pass's other work; else 0 and nothing done.
int32_t decl_prepro_text_as_is(const char *text, uint32_t mode, const char *file, uint32_t line);
// As decl_prepro_text for a text whose output is not wanted (no text made).
int32_t decl_prepro_text_unused(const char *text, uint32_t mode, const char *file, uint32_t line);
// Drops "#line" directives, turns the other line ends into blanks and trims
// blanks and tabs at both ends. out may be the text's own string.
void strip_line_directives(const char *text, std::string &out);
void decl_strip_lines(const char *text, std::string &out); // nothing for none
// The number of parameters of the function-like macro of that name, when it
// takes no variable part; -1 for any other name.
int32_t decl_macro_parameter_count(const char *name);
// End the preprocessing of the run (conditionals left open are reported).
void decl_prepro_reset();
void decl_reset();
// Empties the global table and names the analysed unit.
void decl_analyser_restart(const char *unit_name);
// Frees the global table and the analyser's integer tree (a restart makes
// the table usable again).
void decl_analyser_free();
int_tree_node **decl_integer_tree();
// The entry of a name in one region of the global table (REGION_ORDINARY,
// REGION_TAGS, REGION_ENUMERATORS), the newest first; none when absent.
decl_entry *decl_named_entry(const char *name, int32_t region);

// The restriction given to decl_init_analyser (2 before it).
int32_t decl_restriction();
// The global symbol table every lookup uses.
symbol_table *decl_symbol_table();

// The analyser context: scope in which names are looked up, the file name
// and line passed with every analysis (the line also becomes the message
// module's current line).
void decl_set_context(const char *file, const char *scope, uint32_t line);
void decl_set_scope(const char *scope);
void decl_set_file(const char *file);
void decl_set_line(uint32_t line);
const char *decl_current_scope();
// None while no file name was ever stored.
const char *decl_current_file();
uint32_t decl_current_line();
// {1, type of the scope name} for a non-empty scope, else {0, none}.
class_qualifier decl_scope_qualifier(const char *scope);

// ======================= Expressions ======================================

expr_node *decl_analyse_expr(const char *text, const char *scope);
type_node *decl_expr_type(expr_node *node);
type_node *decl_expr_type_silent(expr_node *node);
void decl_free_expr(expr_node **node);
void decl_expr_image(const expr_node *node, std::string &out);
// An ordinary identifier seen through the qualifier, else the symbol that the
// name denotes as an expression; none when nothing is found.
decl_entry *decl_find_variable(const char *name, const class_qualifier *qualifier);

// ======================= Lookups (empty or none scope: global) ============

decl_entry *decl_find_type(const char *name, const char *scope);
decl_entry *decl_find_symbol(const char *name, const char *scope);
decl_entry *decl_find_symbol_in(const char *name, const char *scope);
// A new type for a type-name text, none when the text names no type.
type_node *decl_type_of_type_text(const char *text);
void decl_free_type(type_node **type);
// 0 typedef or function (or a symbol with a type and no name), 2 static,
// 1 any other.
int32_t decl_symbol_class(const symbol_rec *symbol);

// ======================= Diagnostics ======================================

// The analyser callback of every analysis of this module: levels 0 to 4 to
// an internal error, a fatal error, an error, a warning, an information, at
// the message's own file and line.
void decl_diag_callback(int32_t level, const char *code, const QString &argument, const char *file,
                        int32_t line);
void decl_silent_callback(int32_t level, const char *code, const QString &argument, const char *file,
                          int32_t line);
// While one of these lives, the analyser's warnings that a name or a field
// is unknown (IDENTIINC, CHAMPINCO), that what is called is no function
// (NONFONCTI), that what is taken through is no pointer (NONPOINTE) and
// that a text does not parse (EXPERRONE; in the C++ build save where the
// parse stopped at a qualifier no declaration gives) reach the listing as
// errors: the text analysed is written into the driver as it stands, which
// no compiler accepts then.
class decl_unknown_names_refused {
public:
    decl_unknown_names_refused();
    ~decl_unknown_names_refused();
    decl_unknown_names_refused(const decl_unknown_names_refused &) = delete;
    decl_unknown_names_refused &operator=(const decl_unknown_names_refused &) = delete;
};
// While one of these lives, the analyser's warnings that a value is not the
// one the text states reach the listing as errors: a list of values that
// leaves elements of its array out (OMIVALTAB: they would be checked
// against the last value given) or names a field the structure lacks
// (NUMCHAINC), a member selected from what is no structure (INVCHASTR,
// NOPOSTRUC, POINSTRUC), an index of what is no array (NONTABLEA).
class decl_unjudged_values_refused {
public:
    decl_unjudged_values_refused();
    ~decl_unjudged_values_refused();
    decl_unjudged_values_refused(const decl_unjudged_values_refused &) = delete;
    decl_unjudged_values_refused &operator=(const decl_unjudged_values_refused &) = delete;
};
// While one of these lives, decl_check_var_argument takes the values it
// checks as assigned to the variable, as an INIT's are, whatever their
// keyword: a message definition's values (and the bounds of its ranges) are
// assigned to the fields of the message that the received one is compared
// with.
class decl_values_assigned {
public:
    decl_values_assigned();
    ~decl_values_assigned();
    decl_values_assigned(const decl_values_assigned &) = delete;
    decl_values_assigned &operator=(const decl_values_assigned &) = delete;
};
// A silent callback that counts the internal errors, errors and warnings
// it is handed (informations are not counted), and the count since the last
// reset.
void decl_counting_callback(int32_t level, const char *code, const QString &argument, const char *file,
                            int32_t line);
void decl_reset_message_count();
int32_t decl_message_count();
// How many reports decl_diag_callback has been given so far.
uint64_t decl_reports_made();

// ---- Plain constants of call arguments ----
// True when the whole text is one plain numeric constant (an optional
// minus, then 0 or a decimal integer of at most 18 digits without a leading
// zero, optionally a dot and digits): it names no macro and nothing else,
// so the analyser's class for it depends on the type sizes alone.
bool decl_is_plain_constant(const char *text);
// Which analyser typed a plain constant: each keeps its own classes.
enum decl_constant_analyser { CONSTANTS_CPP = 0, CONSTANTS_C = 1 };
// The class and size the analyser gave the plain constant under the type
// sizes in force; false when it has not typed it under them without a
// report.
bool decl_known_constant_class(decl_constant_analyser analyser, const char *text, scenario_type_class &cls,
                               int32_t &size);
void decl_remember_constant_class(decl_constant_analyser analyser, const char *text, scenario_type_class cls,
                                  int32_t size);
// Forgets the classes of the plain constants the analyser has typed (a new
// analyser state may type them otherwise).
void decl_forget_constant_classes(decl_constant_analyser analyser);
// A script text preprocessed like decl_prepro, silently, and stripped of its
// line directives; false when the preprocessor gave nothing. The messages it
// would have raised are added to the count.
bool decl_expanded_text_counted(const char *text, std::string &out);
uint32_t diag_current_line();
void diag_set_current_line(uint32_t line);
void diag_error_text(const char *code, const char *argument);
void diag_warning_text(const char *code, const char *argument);

// ======================= Texts for the driver generator ===================

// Mode 0: the declaration with its storage-class word; other modes without.
void decl_declaration_text(const char *name, int32_t mode, std::string &out);

struct decl_item {
    std::string name;
    uint32_t storage; // 1 ordinary, 2 static, 0 typedef or function
    uint32_t word;
};
// Appends one item per named symbol of the file.
void decl_collect_declarations(const char *file, std::vector<decl_item> &list);
// Appends every non-member symbol defined in the file, by bucket, then
// ordinary identifiers, tags and enumerators.
void decl_symbols_of_file(const char *file, std::vector<decl_entry *> &list);
// The structure with one "select" field for every union the type holds;
// 1 and the text, or 0 and an empty text.
int32_t decl_message_struct_text(const type_node *type, const char *name, std::string &out, int32_t depth);
int32_t decl_analyse_message_decl(const char *type_name, const char *file, uint32_t line, std::string &out);

// ======================= Type texts and classes ===========================

// Writes the C++ type text, appends the array dimensions to suffix (the
// caller empties it first) and sets the class.
void decl_type_text(const type_node *type, scenario_type_class &cls, std::string &text, std::string &suffix);
int32_t decl_type_classes_compatible(scenario_type_class a, scenario_type_class b);
int32_t decl_types_compatible(const type_node *a, const type_node *b);
int32_t decl_types_equal_names(const type_node *a, const type_node *b);
void decl_base_type_info(const type_node *type, value_format &format, int32_t &size, int32_t &third);

// The predefined type words of the variable-format statement.
// The return (index 0) or one parameter of a function: its name (empty for
// the return and an unnamed parameter), class, type text and size.
struct decl_slot {
    std::string name;
    scenario_type_class cls = CLASS_UNKNOWN;
    std::string text;
    int32_t size = 0;
    // the type as a declaration of the driver spells it, where that is not
    // the text (the C build's "struct P" for the text "P"); empty otherwise
    std::string declared;
    // false when "text name" declares no variable of the type (a pointer
    // to a function or an array written out)
    bool declares = true;
};

// The answer for parameter `index` (from 1) of a function with `count`
// parameters where the index stands for no parameter of a list: in a
// "(void)" list (`void_list`), without a list (the restriction's rule),
// past the last parameter (the ellipsis, when the last is one, takes any
// further argument). False where the index is a listed parameter's.
bool decl_slot_outside_list(bool void_list, int64_t count, int32_t index, bool last_is_ellipsis,
                            scenario_type_class &cls, std::string &text);

// Takes the slots of a function one at a time, the return first, as they
// are found (the caller may move their texts away); false stops the walk
// there. A long parameter list is then never held twice, once as slots and
// once as what the caller makes of them.
using decl_slot_sink = bool (*)(void *context, decl_slot &slot);

// The slots of a function, each given to the sink: the return
// (`indexed_slot` of 0), then the parameters, a list of `count` walked along
// by `listed_slot` (false: no parameter there) and the others by
// `indexed_slot`; up to the first of unknown class, or after the first
// unchecked, ellipsis or void one.
template <class Listed, class Indexed>
void decl_collect_slots(bool listed, int64_t count, Listed listed_slot, Indexed indexed_slot, decl_slot_sink sink,
                        void *context)
{
    decl_slot result;
    indexed_slot(0, result);
    if (result.cls == CLASS_UNKNOWN || !sink(context, result))
        return;
    for (int64_t k = 1;; ++k) {
        decl_slot slot;
        if (listed && k <= count) {
            if (!listed_slot(slot))
                break;
        } else {
            indexed_slot(int32_t(k), slot);
        }
        const scenario_type_class last = slot.cls;
        if (last == CLASS_UNKNOWN || !sink(context, slot))
            break;
        if (last == CLASS_UNCHECKED || last == CLASS_ELLIPSIS || last == CLASS_VOID)
            break;
    }
}

struct ut_predefined_type_row {
    const char *name;
    const char *c_type;
    const char *library_name;
    int32_t kind; // 0 integer, 1 Boolean, 2 character, 3 floating, 4 string, 6 pointer, 9 string pointer
    int32_t argument_required;
    int32_t default_size; // negative: signed of that many bits
};
constexpr int UT_PREDEFINED_TYPE_COUNT = 12;
extern const ut_predefined_type_row ut_predefined_types[UT_PREDEFINED_TYPE_COUNT];
// 0 when the word is not in the table; see the word's row otherwise.
int32_t ut_predefined_type(std::string &type_text, std::string &library_name, int32_t &kind, value_format &format,
                           int32_t check, int32_t &size);

// The first array dimension of a suffix ("[10]" 10, "[3][4]" 3); 0 when the
// suffix holds no decimal number within 32 bits there.
int32_t decl_suffix_size(const std::string &suffix);
// Return type (index 0) or parameter k of a function type: its name, class,
// text and size; class -1 and empty texts when there is none.
void decl_function_slot(const type_node *function, int32_t index, std::string &param_name, scenario_type_class &cls,
                        std::string &text, int32_t &size);
// The slots decl_function_slot gives for the indexes 0, 1, 2, ... of a
// function type, the parameter list walked once: none when the return has
// no class; the parameters up to the first without a class, or up to and
// with the first of the classes 14 (void), 15 (ellipsis) or 17 (unchecked).
void decl_function_slots(const type_node *function, decl_slot_sink sink, void *context);

// ---- Questions on names ----
int32_t decl_is_type_name(const char *name);
int32_t decl_is_class_type(const char *name);
type_node *decl_class_pointer_type(const char *name);
atom decl_class_name_of(const char *name);
int32_t decl_is_virtual_class(const char *name);
int32_t decl_inheritance_distance(const char *class_name, const char *base_name);
int32_t decl_is_static_variable(const char *name, const char *scope);
int32_t decl_symbol_storage(const char *name, const char *scope);
int32_t decl_symbol_in_scope(const char *name, const char *scope);

// ---- Questions on expression texts ----
void decl_type_of_name(const char *function_name, const char *scope, int32_t index, std::string &param_name,
                       scenario_type_class &cls, std::string &text, int32_t &size);
// What decl_type_of_name gives for the indexes 0, 1, 2, ... of one call
// text, the text analysed once (decl_function_slots of the function called).
void decl_call_slots(const char *function_name, const char *scope, const char *file, uint32_t line,
                     decl_slot_sink sink, void *context);
void decl_expr_type_class(const char *text, const char *scope, const char *file, uint32_t line,
                          scenario_type_class &cls, int32_t &size);
void decl_type_class_of_text(const char *text, const char *scope, const char *file, uint32_t line,
                             scenario_type_class &cls);
int32_t decl_compare_decl_types(const char *expression, const char *type_text, const char *scope, uint32_t line);
int32_t decl_expr_is_not_variable(const char *text, const char *scope);
void decl_expr_silent_check(const char *text, const char *scope, scenario_type_class &cls, int32_t &parse_messages);
void decl_expr_silent_type_text(const char *text, const char *scope, std::string &type_text);
// 1 when the text designates an object the driver cannot assign (a const
// one, a member or element of one), with nothing reported.
int32_t decl_expr_read_only(const char *text, const char *scope);
int32_t decl_expr_lost_by_retyping(const char *text, const char *scope, int32_t levels);
int32_t decl_integer_constant_text(const char *text, const char *scope, std::string &value);

// One side of a conversion question: the type of an expression text, of
// slot `slot` (0 the return, k the k-th parameter) of the function a call
// text calls, or the type a type-name text names.
struct decl_typed_text {
    enum form_t : int32_t { EXPRESSION, CALL_SLOT, TYPE_NAME } form = EXPRESSION;
    const char *text = nullptr;
    int32_t slot = 0;
};
// 1 when g++ refuses, or warns of, the value given to (passed for, assigned
// to) the target as the driver writes it: a pointer to another target type,
// a dropped const, a string for a pointer to no characters, a number or
// another enumeration for an enumeration; 0 when it converts, or when
// either type is not known. Analysed silently.
int32_t decl_conversion_refused(const decl_typed_text &value, const decl_typed_text &target, const char *scope);
// The same on the types themselves, the value's expression at hand.
int32_t decl_type_conversion_refused(const type_node *value_type, const expr_node *value, const type_node *target,
                                     const char *scope);
// 1 when the text names an overload set: an unqualified name (alone, in
// parentheses or after '&') of functions declared with different types in
// the scope where the name is found; 0 for any other text.
int32_t decl_names_overloaded_function(const char *text, const char *scope);

// ======================= VAR value lists ==================================

enum : uint32_t {
    VALUE_HEAD = 0,
    VALUE_ARRAY_BEGIN = 1,
    VALUE_ARRAY_END = 2,
    VALUE_ELEMENT_BEGIN = 3,
    VALUE_ELEMENT_END = 4,
    VALUE_STRUCT_BEGIN = 5,
    VALUE_STRUCT_END = 6,
    VALUE_LEAF = 7,
    VALUE_UNCHECKED_LEAF = 9,
    VALUE_UNION_BEGIN = 10,
    VALUE_UNION_END = 11,
    VALUE_RANGE_LEAF = 12,
};

struct value_item {
    uint32_t kind;
    char *name;            // owned copy or none
    scenario_type_class cls; // -1 when not set
    int32_t low_index;
    int32_t high_index;    // -1 for a value designated by name
    char *value_text;      // owned copies or none
    char *range_low_text;
    char *range_high_text;
    value_item *next;
    uint32_t unchecked;
    value_format format;   // 0 when not set
    int32_t member_index;
    uint32_t unsigned_integer; // 1 for a leaf of an unsigned integer type of 32 bits or more
};

int32_t decl_check_var_argument(const char *variable, const char *value_text, const char *scope, const char *file,
                                uint32_t line, value_item **out);
int32_t decl_value_list_kind(const expr_node *value);
void decl_check_value_list(int32_t index, const char *name, const type_node *type, const expr_node *value,
                           uint32_t unchecked);
void decl_check_value_leaf(int32_t index, const char *name, const type_node *type, const expr_node *value,
                           uint32_t unchecked);
void decl_check_value_range(int32_t index, const char *name, const type_node *type, const expr_node *range,
                            uint32_t unchecked);
// A new item linked behind the tail of the current check's list.
value_item *decl_new_value_item();
void decl_free_value_items(value_item *head);
// Starts a new list of the current check with its head item, which it returns.
value_item *decl_value_list_start();
void decl_eval_const_expr(const expr_node *node, int32_t *value);

// The arithmetic of the constant evaluator on 32-bit values, wrapping as
// unsigned 32-bit arithmetic does; the operator codes are those of the
// expression trees (unary 1 "-", 13 "!", 17 "~"; binary 0 "+" to 20 ">>").
// Answer 0 for an operator they do not know. A division or remainder by
// zero reports DIVBYZERO and gives 0.
int32_t decl_eval_unary(uint32_t op, int32_t operand, int32_t *value);
int32_t decl_eval_binary(uint32_t op, int32_t left, int32_t right, int32_t *value);

// ======================= Re-typing by block level =========================

constexpr int32_t DECL_BLOCK_LEVELS = 4;
// The levels of the FORMAT statements (the checker's block level, 0 or 1);
// level 2 holds the type of a received message, a variable the driver
// declares with that type itself.
constexpr int32_t DECL_FORMAT_LEVELS = 2;

void decl_check_variable(int32_t level, const char *scope, const char *variable, const char *type_text,
                         const char *file, uint32_t line);
void decl_check_variable_ref(int32_t level, const char *scope, const char *variable, const char *type_text);
void decl_pop_block_declarations(int32_t level);
void decl_end_block(int32_t level);
// 0 no member operator (head is the text), 1 '.', 2 "->"; 0 and nothing
// written when an argument is missing.
int32_t split_member_access(const char *text, std::string *head, std::string *rest);
// Number of records held by a level's list (0 for a level outside 0..3).
int32_t decl_block_record_count(int32_t level);
// Whether a FORMAT level (one below `levels`) holds a re-typing, and f run
// with the declared types back at the places those levels re-typed (the
// re-typings put back after it).
bool decl_any_retyped(int32_t levels = DECL_FORMAT_LEVELS);
void decl_with_declared_types(const std::function<void()> &f, int32_t levels = DECL_FORMAT_LEVELS);
