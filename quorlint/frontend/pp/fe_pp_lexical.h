// What the preprocessing and lexical checks read of the preprocessor's
// events beyond the common accessors of fe_events.h (included by it):
// directive lines and literal spellings from the front end's raw pass over
// every file read, the values of #if conditions as the front end's own
// expansion of them finds, and the details of macro definitions and
// expansions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Kinds of fe_ev_lexeme.
enum fe_lexeme_kind : uint8_t {
    fe_lx_number,          // a pp-number
    fe_lx_character,       // a character literal, with its prefix
    fe_lx_string,          // a string literal, with its prefix (raw strings are left out)
    fe_lx_trigraph,        // a trigraph, at its first '?' (the text: its three characters)
};

// One token of a directive line as written (raw: no macro expansion).
enum fe_line_token_kind : uint8_t {
    fe_lt_punctuator, fe_lt_identifier, fe_lt_number, fe_lt_character, fe_lt_string, fe_lt_other,
};
struct fe_line_token {
    std::string text;
    source_position pos;
    fe_line_token_kind kind = fe_lt_other;
};

// --- directive lines (fe_ev_directive; the event's position is its '#') ------

// The token after '#' as written: empty for the null directive.
std::string fe_pp_directive_name(fe_pp p);
source_position fe_pp_directive_name_position(fe_pp p);
// The position just past the last character of the directive's line.
source_position fe_pp_line_end_position(fe_pp p);
// The line's tokens after its name.
std::vector<fe_line_token> fe_pp_directive_tokens(fe_pp p);
// The line lies in a group that a conditional directive left out (the
// conditional directives that open and end the group included).
bool fe_pp_directive_skipped(fe_pp p);
// The directive stands among the arguments of a function-like macro's
// invocation.
bool fe_pp_directive_in_macro_arguments(fe_pp p);
// An #include, #include_next or #import: the header name as processed (in
// UTF-8) and its position; whether the front end processed the directive.
bool fe_pp_include_processed(fe_pp p);
std::string fe_pp_header_name(fe_pp p);
source_position fe_pp_header_position(fe_pp p);
// What was wrong with an #include's operand: 0 nothing, 1 no header name
// (none, or an empty one), 2 tokens after the header name.
int fe_pp_include_fault(fe_pp p);

// --- literal spellings and trigraphs (fe_ev_lexeme) ---------------------------

// The spelling as written in the source.
std::string fe_pp_lexeme_text(fe_pp p);
// The length of that spelling, without reading it.
size_t fe_pp_lexeme_length(fe_pp p);

// --- #if and #elif (fe_ev_conditional) ------------------------------------------

// The front end's own expansion of an evaluated condition: -1 when it found
// no value it can stand by (a built-in it does not evaluate, a truth that
// differs from the preprocessor's, an error), 0 or 1 for those values, 2 for
// any other value.
int fe_pp_condition_value(fe_pp p);
// The identifiers that the condition evaluates as 0 because they name no
// macro (those in operands that are never evaluated too), in order; empty
// when the value is -1.
std::vector<source_position> fe_pp_condition_undefined_names(fe_pp p);
// The positions of the "defined" operators written in a form that is not
// allowed, one per fault, and the operand names that the preprocessor's
// own `defined` events do not name.
std::vector<source_position> fe_pp_condition_defined_faults(fe_pp p);
std::vector<std::string> fe_pp_condition_extra_operands(fe_pp p);
// The position just past the condition's line.
source_position fe_pp_condition_line_end(fe_pp p);

// --- macros ----------------------------------------------------------------------

// A definition (fe_ev_macro_defined): the tokens of its directive from the
// macro name to the line's end; whether the front end found it a
// redefinition that it would diagnose (taken over by the checks); the
// position of the directive's name ("define", "undef") for a definition or
// an #undef.
std::vector<fe_line_token> fe_pp_definition_tokens(fe_pp p);
bool fe_pp_redefinition_diagnosed(fe_pp p);
source_position fe_pp_directive_word_position(fe_pp p);
// An #undef (fe_ev_macro_undefined) of a built-in macro that the front end
// would diagnose (taken over by the checks).
bool fe_pp_undefinition_diagnosed(fe_pp p);
// An expansion (fe_ev_macro_expanded): whether it is a function-like macro's
// name that reached the parser without being expanded; the macro's number of
// parameters ("..." counting as one); its definition's position and whether
// that lies in a system header; the positions of the ',' or ')' ending each
// empty argument.
bool fe_pp_unexpanded(fe_pp p);
int fe_pp_parameter_count(fe_pp p);
source_position fe_pp_definition_position(fe_pp p);
bool fe_pp_defined_in_system_header(fe_pp p);
std::vector<source_position> fe_pp_empty_arguments(fe_pp p);
// A file entered (fe_ev_source_push): its first line, column 1.
source_position fe_pp_entered_file_position(fe_pp p);
// A #pragma (fe_ev_pragma): the position of its '#'.
source_position fe_pp_hash_position(fe_pp p);
