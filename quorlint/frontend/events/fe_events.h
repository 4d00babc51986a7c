// The replay's events as the rule checks receive them (included by
// frontend.h).
//
// Order of the replay. Everything is delivered in source order:
// - the tokens in the order the parser received them; the preprocessor's
//   events (files, macros, directives, comments, pragmas) where they
//   happened between two tokens;
// - the parse-time events of one top-level declaration (declarators,
//   initializers, scopes, statements, conditions, parentheses, operators,
//   full expressions, function begin and end) are made when the replay
//   reaches the declaration's first token and dropped at its end. Each is
//   keyed by one token (its keyword, operator or bracket) and delivered just
//   after that token, so that fe_current_position() is that token's
//   position; they keep the order in which the parser meets them, and their
//   keys never go backwards;
// - diagnostics and completed declarations follow every token at or before
//   their position.
// Within one token, the events come in the parser's order: a construct's
// begin before what it holds, its end after; an operator after its left
// operand's events and before its right operand's tokens; at a function
// body's "{" the function begin, then the body's statement begin; at its "}"
// the body's statement end, the function end, then the function scope's
// leave. A statement's end is keyed by its last token (for an expression
// statement the expression's last token: the ';' has no place of its own in
// the tree). Definitions instantiated from templates are delivered after the
// last token, each event with its own position as the current position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct fe_source_file;
struct fe_token;
struct fe_expr_t;
struct fe_pp_t;
typedef const fe_expr_t *fe_expr;
typedef const fe_pp_t *fe_pp;

enum fe_event_kind : uint8_t {
    // source files and the preprocessor
    fe_ev_source_push,        // file, included
    fe_ev_source_pop,         // file, last_sequence
    fe_ev_definition_file_done,
    fe_ev_macro_defined,      // pp: name, parameters, replacement
    fe_ev_macro_undefined,    // pp: name
    fe_ev_macro_expanded,     // pp: name, arguments
    fe_ev_pragma,             // pp: word (name), line text
    fe_ev_include,            // pp: name as written, angled, path found
    fe_ev_conditional,        // detail: fe_directive_kind; pp: condition text and value
    fe_ev_defined_use,        // pp: name of a `defined` operand, its value
    fe_ev_skipped_range,      // pp: first and last positions of lines left out
    fe_ev_comment,            // pp: text, end position
    fe_ev_token,              // token
    // declarations
    fe_ev_declaration,        // decl: a complete declaration of file or namespace scope
    fe_ev_declarator,         // decl: the entity a declarator declares, at its name
    fe_ev_initializer_begin,  // decl, expr: at the initializer's first token
    fe_ev_initializer_end,    // decl, expr: at its last token
    fe_ev_function_begin,     // decl: a function body is about to be parsed (at its "{")
    fe_ev_function_end,       // decl: the body was parsed (at its "}")
    fe_ev_scope_enter,        // detail: fe_scope_kind
    fe_ev_scope_leave,        // detail: fe_scope_kind
    // statements and expressions
    fe_ev_statement_begin,    // stmt, detail: fe_stmt_kind; at its first token
    fe_ev_statement_end,      // stmt, detail: fe_stmt_kind; at its last token
    fe_ev_condition_begin,    // detail: fe_condition_kind; expr: the condition
    fe_ev_condition_end,      // detail: fe_condition_kind; expr
    fe_ev_paren_begin,        // expr: the parenthesized expression, at "("
    fe_ev_paren_end,          // expr, at ")"
    fe_ev_sizeof_begin,       // expr: the sizeof or _Alignof, at its keyword
    fe_ev_sizeof_end,         // expr, at its last token
    fe_ev_operator,           // expr: the operation, at its operator token
    // the expression parser's hook points (fe_expr_hook_kind), in parser order
    fe_ev_expr_hook,          // detail: fe_expr_hook_kind; expr; at the token the kind names
    fe_ev_full_expression,    // expr: a complete expression, at its last token
    fe_ev_unit_end,           // the whole unit was replayed
    // the raw pass over each file read: directive lines and literal spellings
    fe_ev_directive,          // pp: a directive line, at its '#' (skipped groups too)
    fe_ev_lexeme,             // detail: fe_lexeme_kind; pp: a literal's spelling or a trigraph
    // entities, members and declaration specifiers (records in fe_entities.h)
    fe_ev_specifiers,         // spec: a specifier sequence, just after its last token
    fe_ev_variable_made,      // decl: a variable as it is made, other: the declaration it hides; at its name
    fe_ev_reference,          // decl: the variable, expr: the name, detail: fe_reference_fact bits; at the name
    fe_ev_entity_scope_end,   // decl: a variable or label of a scope that ends, at its '}' (file scope: unit end)
    fe_ev_label_defined,      // decl: the label, at its name in the labelled statement
    fe_ev_label_lookup,       // decl: the label, detail 1 when defined before; at its name after goto or &&
    fe_ev_enumerator,         // decl: the enumerator, detail 1 for a list's first; at its value, else after its name
    fe_ev_member,             // decl: a field, at its name (an unnamed bit-field: at its first token)
    fe_ev_modified_operand,   // expr: the operand of '=', a compound assignment, '++' or '--'
    fe_ev_initializing_conversion, // expr: an operand converted as for initialization (its type is the target;
                                   // detail fe_init_writable_reference: bound to a reference to a non-const type)
    // the dependent statements: a branch of "if" or "else", the body of a loop or a switch
    fe_ev_dependent_begin,    // stmt: the dependent statement, at its first token, before its statement-begin
    fe_ev_dependent_end,      // stmt: the same, at its last token, after its statement-end
    fe_ev_type_name,          // expr: a cast, compound literal or sizeof/_Alignof of a type name (C++: also a named or functional cast, a new-expression), at the type's first token
    fe_ev_count,
};

// Kinds of fe_ev_conditional.
enum fe_directive_kind : uint8_t {
    fe_dir_if, fe_dir_elif, fe_dir_ifdef, fe_dir_ifndef, fe_dir_elifdef, fe_dir_elifndef, fe_dir_else,
    fe_dir_endif,
};

// Kinds of conditions.
enum fe_condition_kind : uint8_t {
    fe_cond_if, fe_cond_while, fe_cond_do, fe_cond_for, fe_cond_switch, fe_cond_conditional_operator,
};

// Hook points of the expression parser, as a precedence-climbing parser meets
// them: one parser call parses a prefix part, then loops over the binary and
// postfix operators it admits, each right operand by a nested call; nested
// calls also parse a prefix operator's or a cast's operand, a parenthesized
// expression's contents, each argument and subscript and the second and
// third operands of ?:. The operand of a call's result is never one of its
// left operands.
enum fe_expr_hook_kind : uint8_t {
    fe_hook_operator,         // a binary or postfix operator taken by the loop (a call's "(", "[",
                              // ".", "->", "=", ",", "?" included), at its token, before its right
                              // operand; expr: the operation
    fe_hook_operator_end,     // that operator's right operand was parsed, at its last token (for ?:
                              // at the token after the third operand); expr: the operation
    fe_hook_prefix,           // a prefix operator (unary operators, ++, --), at its token
    fe_hook_prefix_end,       // its operand was parsed, at the operand's last token
    fe_hook_parse_result,     // a parser call returns; expr: the operand it returns, as parsed
                              // (before the conversions applied to it afterwards)
    fe_hook_colon,            // the ":" of "a ?: b" (GNU), at the ":"; expr: the operation
    fe_hook_function_name,    // an identifier naming a function, at the identifier; expr: the name
    fe_hook_function_address, // the same, as the operand of a unary "&"
    fe_hook_context_reset,    // a "for" statement's clauses: before the first, around the
                              // condition and after the third
};

// Kinds of scopes.
enum fe_scope_kind : uint8_t { fe_scope_block, fe_scope_function, fe_scope_class, fe_scope_namespace };

// Kinds of statements.
enum fe_stmt_kind : uint8_t {
    fe_sk_other = 0,
    fe_sk_compound, fe_sk_expression, fe_sk_declaration, fe_sk_null,
    fe_sk_if, fe_sk_switch, fe_sk_while, fe_sk_do, fe_sk_for, fe_sk_range_for,
    fe_sk_case, fe_sk_default, fe_sk_label, fe_sk_goto, fe_sk_break, fe_sk_continue, fe_sk_return,
    fe_sk_try, fe_sk_asm, fe_sk_if_constexpr,
    fe_sk_co_return,
};

// One replayed event. Only the members its kind names are set.
struct fe_event {
    fe_event_kind kind = fe_ev_count;
    uint8_t detail = 0;              // the kind's own sub-kind
    source_position pos;             // the position of the event's token
    const fe_token *token = nullptr;
    fe_source_file *file = nullptr;
    bool included = false;
    uint32_t last_sequence = 0;
    const struct fe_decl_t *decl = nullptr;
    const struct fe_stmt_t *stmt = nullptr;
    fe_expr expr = nullptr;
    fe_pp pp = nullptr;
    const struct fe_spec_record *spec = nullptr;   // fe_ev_specifiers
    const struct fe_decl_t *other = nullptr;       // fe_ev_variable_made: the hidden declaration
};

// The receiver of the rule checks' events (see fe_set_event_sink).
class fe_event_sink {
public:
    virtual ~fe_event_sink() = default;
    // Whether events of the kind are to be made at all (the front end skips
    // the work of kinds nobody receives).
    virtual bool wants(fe_event_kind kind) const = 0;
    virtual void event(const fe_event &e) = 0;
};

// Installs the receiver of every event besides the fe_hooks object; null
// removes it.
void fe_set_event_sink(fe_event_sink *sink);

// --- preprocessor events ------------------------------------------------------

// The macro or pragma word, the name as written of an #include, the name of
// a defined operand.
std::string fe_pp_name(fe_pp p);
// A pragma's line text from its '#', a conditional's condition text, a
// comment's text with its delimiters.
std::string fe_pp_text(fe_pp p);
// A comment's text with its delimiters, seen in the source buffer (valid
// while the unit's buffers are: during the run's events).
std::string_view fe_pp_comment_text(fe_pp p);
// A macro definition: function-like, its parameters, its replacement tokens.
bool fe_pp_function_like(fe_pp p);
std::vector<std::string> fe_pp_parameters(fe_pp p);
struct fe_pp_token {
    std::string text;
    source_position pos;
};
std::vector<fe_pp_token> fe_pp_replacement(fe_pp p);
// A function-like macro's expansion: the arguments as written, each without
// its surrounding blanks.
std::vector<std::string> fe_pp_arguments(fe_pp p);
// A conditional directive's value: 1 true, 0 false, -1 not evaluated (in a
// skipped group, or #else / #endif); for a defined operand, 1 when the macro
// was defined; for an #undef, 1 when the name was a macro.
int fe_pp_value(fe_pp p);
// An #include written with angle brackets.
bool fe_pp_angled(fe_pp p);
// The path of the file an #include found, empty when none.
std::string fe_pp_found_path(fe_pp p);
// The last position of a skipped range or a comment.
source_position fe_pp_end_position(fe_pp p);

// --- test support ---------------------------------------------------------------

// One line describing an event: its kind, its position as file:line:column
// and its details ("operator + t.c:3:11"). For tests and tracing.
std::string fe_event_text(const fe_event &e);
// The name of an event kind ("operator", "statement-begin", ...).
const char *fe_event_kind_name(fe_event_kind kind);
// The number of parse-time events whose key went back behind the one
// delivered before it, since the unit started (0 on a sound replay).
unsigned fe_replay_order_faults();

// The preprocessing and lexical checks' accessors.
#include "fe_pp_lexical.h"
