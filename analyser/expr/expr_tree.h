// Expression trees of the C/C++ analyser: every expression it reads (an
// initial value or a dimension of an interface file, an expression of a test
// script) becomes a tree of expr_node records. This header holds the node and
// its kinds and the operations on whole trees: construction helpers, deep
// copy, release, the C text of a tree (its image), the root name of an
// expression and the text of one element of a brace list.
//
// Ownership: a node owns every node its operand fields name (argument cells
// and brace-list elements included) and the element array of a brace list.
// Names and string texts are interned and never owned; symbol_entry is a
// borrowed reference into the symbol table.
#pragma once

#include "analyser_callback.h"
#include "atoms.h"
#include "pint.h"
#include "preal.h"

#include <cstdint>
#include <string>

struct decl_entry;

// Node kinds.
enum : int32_t {
    EXPR_EMPTY = -1,       // empty value
    EXPR_INT = 0,          // integer or character constant
    EXPR_FLOAT = 1,        // floating constant
    EXPR_NAME = 2,         // name (also a text value of the parser)
    EXPR_PAREN = 3,        // ( a )
    EXPR_SUBSCRIPT = 4,    // a [ b ]
    EXPR_SLICE = 5,        // a [ b .. c ]
    EXPR_CALL = 6,         // a ( arguments )
    EXPR_MEMBER = 7,       // a . b, a -> b
    EXPR_UNARY = 8,        // op a
    EXPR_BINARY = 9,       // a op b
    EXPR_DESIGNATED = 10,  // a => c, a .. b => c
    EXPR_LIST = 11,        // { elements }
    EXPR_OMITTED = 12,     // no expression
    EXPR_CONDITIONAL = 13, // a ? b : c
    EXPR_ADDRESS = 14,     // & a
    EXPR_INDIRECT = 15,    // * a
    EXPR_STRING = 16,      // string literal
    EXPR_CAST = 17,        // ( a ) b, a being the type text
    EXPR_ARGUMENT = 18,    // argument cell
    EXPR_CONSTRUCT = 19,   // T ( arguments )
    EXPR_NEW = 20,         // new expression
    EXPR_QUALIFIED = 21,   // a :: b
    EXPR_GLOBAL = 22,      // :: a
    EXPR_MEMBER_PTR = 23,  // a .* b, a ->* b
    EXPR_THIS = 24,        // this
    EXPR_TEMPLATE = 25,    // template instance name
    EXPR_RANGE = 26,       // [ a .. b ]
};

// Operator codes of unary nodes.
enum : uint32_t { UOP_MINUS = 1, UOP_NOT = 13, UOP_COMPLEMENT = 17, UOP_SIZEOF = 44 };

// Operator codes of binary nodes.
enum : uint32_t {
    BOP_ADD = 0,
    BOP_SUB = 1,
    BOP_MUL = 2,
    BOP_DIV = 3,
    BOP_MOD = 4,
    BOP_LT = 5,
    BOP_GT = 6,
    BOP_LE = 7,
    BOP_GE = 8,
    BOP_NE = 9,
    BOP_EQ = 10,
    BOP_AND_AND = 11,
    BOP_OR_OR = 12,
    BOP_OR = 14,
    BOP_AND = 15,
    BOP_XOR = 16,
    BOP_CONCAT = 18, // string concatenation: "," in comma mode, else "+"
    BOP_SHL = 19,
    BOP_SHR = 20,
};

// One node. Which fields a kind uses:
//   0   value, width (bits, negative when signed), is_char, long_count
//   1   real, suffix ('f', 'L' or 0)
//   2   name
//   3, 14, 15, 22, 25   a
//   4   a array, b index
//   5   a array, b first index, c last index
//   6, 19  a callee or type name, first_arg .. last_arg, arg_count
//   7, 23  a object, b member, arrow
//   8   op, a operand; word 1 for a sizeof whose operand is a type text
//   9   op, a left, b right
//   10  a first index, b last index or none, c value
//   11  count, elements (count references; an element may be none)
//   13  a condition, b, c
//   16  wide, name (the decoded text)
//   17  a type (a text node), b operand
//   18  a argument, next, prev (prev is borrowed)
//   20  a operator part, first_arg .. last_arg and arg_count (placement),
//       b type, first_init .. last_init and init_count (initialisers)
//   21  a, b, word
//   26  a first, b last
// last_arg and last_init are borrowed: they name the last cell of the chain
// that first_arg or first_init owns.
struct expr_node {
    int32_t kind;
    pint value;
    int32_t width;
    uint32_t is_char;
    uint16_t long_count;
    preal real;
    uint32_t suffix;
    atom name;
    uint32_t wide;
    uint32_t op;
    uint32_t arrow;
    uint32_t word;
    expr_node *a;
    expr_node *b;
    expr_node *c;
    expr_node *first_arg;
    expr_node *last_arg;
    int32_t arg_count;
    expr_node *first_init;
    expr_node *last_init;
    int32_t init_count;
    expr_node *next;
    expr_node *prev;
    int32_t count;
    int32_t capacity;
    expr_node **elements;
    decl_entry *symbol_entry;
};

// Operator 18 prints as "," while set, as "+" otherwise (0 at start).
extern int32_t expr_comma_mode;
// Whether the range forms [a..b], [a..] and [..b] are accepted (0 at start).
extern int32_t exp_range_mode;
// Sets exp_range_mode.
void CPP_exp_set_mode(int32_t flag);
// Whether an integer literal takes the first type of its list that holds
// its value (decimal: int, long, long long; octal and hexadecimal: each of
// them followed by its unsigned twin; the suffixes start the list further
// on), as C99 and C++11 type it, instead of the one type its suffixes
// select (0 at start). At 2 a literal no type of its list holds is kept
// whole in a signed 128-bit type where it fits 64 bits.
extern int32_t exp_literal_lists;
// Sets exp_literal_lists.
void CPP_exp_set_literal_lists(int32_t flag);

// ---- Construction ----
// A new zeroed node of the kind.
expr_node *C_CPP_expr_new(int32_t kind);
// An integer constant.
expr_node *C_CPP_expr_int(const pint &value, int32_t width, uint32_t is_char, uint16_t long_count);
expr_node *C_CPP_expr_int_value(int32_t value, int32_t width);
// A floating constant.
expr_node *C_CPP_expr_float(const preal &value, uint32_t suffix);
// A name (or text) node; the text is interned, none for an empty one.
expr_node *C_CPP_expr_name(const char *text);
// A string literal of the decoded text.
expr_node *C_CPP_expr_string(const std::string &text, uint32_t wide);
// A node with up to three operands, which it takes over.
expr_node *C_CPP_expr_make(int32_t kind, expr_node *a, expr_node *b = nullptr, expr_node *c = nullptr);
// Appends an element to a brace list (growing its array by ten slots).
void C_CPP_expr_list_append(expr_node *list, expr_node *element);
// Appends an argument cell holding the expression at the end of the chain
// that starts with *first (which may be none); the new cell is returned.
expr_node *C_CPP_expr_arg_append(expr_node **first, expr_node *argument);

// ---- Whole trees ----
// Stores in the slot a deep copy of the tree (none for none); a copy's
// symbol_entry is none.
void C_CPP_expr_copy(expr_node **slot, const expr_node *node);
// Releases the tree in the slot and sets the slot to none. An argument cell
// releases the cells that follow it too.
void C_CPP_expr_free(expr_node **slot);
// Installs the callback as the current one, empties the buffer and appends
// the image of the tree. File and line locate the internal-error message of
// an unknown kind.
void C_CPP_expr_image(const expr_node *node, std::string &buffer, const char *file, int32_t line,
                      analyser_callback callback);
// Appends the image without emptying the buffer.
void C_CPP_expr_image_cat(const expr_node *node, std::string &buffer, const char *file, int32_t line);
// The text of a binary operator in images and folded texts, of both
// analysers ("," for a concatenation in comma mode); "" for an operator
// without one.
const char *expr_binary_text(uint32_t op);
// The identifier an expression finally names, or none.
atom C_CPP_expr_root_name(const expr_node *node);
// For a brace list, writes the image of element n (from 0) and answers 1;
// when the list has n elements or fewer, reports "ELEMENTLS" with the image
// of the whole list and answers 0. Another node writes its own image; none
// writes nothing; both answer 1.
int32_t C_CPP_value_element_image(int32_t n, const expr_node *node, std::string &buffer, const char *file,
                                  int32_t line);

// Whether the node is an integer constant.
inline bool C_CPP_expr_is_int(const expr_node *node) { return node && node->kind == EXPR_INT; }

// Whether the node is a truth test of either analyser: a comparison, a
// logical operation or a negation ("!"). The callers see through
// parentheses (and the C analyser through casts) themselves.
bool expr_truth_test(const expr_node *node);
