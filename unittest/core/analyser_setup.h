// The library's services around the declaration analyser and its
// preprocessor: preparing them for a compilation (unit name, macro
// definitions, include directories, definition file), asking whether a
// macro is defined, the exception object of an expecting element, the
// analyser's image of an expression, the symbol-listing file and a few
// small predicates of the statement handlers.
#pragma once

#include <cstdint>
#include <set>
#include <string>

struct decl_entry;
struct expr_node;

// Restarts the analyser for the unit "ORLIM", initialises the preprocessor
// with the -D definitions and include directories of the settings and
// reads the definition file, when one is set, as global declarations.
void analyser_setup();
// The definition file name completed with the extension of its file kind
// when it has none ("" when no name is set).
std::string definition_file_path();
// 1 when the preprocessor knows a macro of that name; 0 for an empty name.
int32_t macro_is_defined(const char *name);
// Defines the macro with the value unless it is defined already.
void macro_define_default(const char *name, const char *value);
// Declares "exception" as a pointer to the type (cut at its first '(') in
// the scope of the current service; undeclare removes it again. 0 when the
// analyser reported the declaration (an unknown type, bad syntax): nothing
// stays declared then.
int32_t exception_declare(const char *type_text);
void exception_undeclare();
// 1 when the text after the exception type is nothing, or one bracket group
// that ends the text and holds arguments the analyser reads as expressions
// of known types that a constructor of the type takes; 2 for an empty
// group that no constructor takes (the class has no default constructor);
// 0 otherwise (unpaired brackets, text after the group, an empty or
// unknown argument, no constructor taking the arguments), the analyser's
// messages given.
int32_t exception_arguments_accepted(const char *type_text);
// The error of an exception text refused with that verdict: DEFCONABS with
// the type for a class without default constructor, else TYPEINCON with
// the text.
void exception_refused(const std::string &text, int32_t verdict);
// The text replaced by the analyser's image of it as an expression.
void expression_normalise(std::string &text);
// Writes the symbol-listing file named by the settings: the service names
// go to the analyser's listing writer as the brace list {A,B,...}.
void symbol_listing_write(const char *title_word, const std::set<std::string> &services);
// The image of element n (from 0) of a value tree (of the whole value when
// it is no brace list), at the current script file and line; 0 after
// ELEMENTLS for a list of n elements or fewer.
int32_t value_element_image(int32_t n, const expr_node *value, std::string &out);
// The entry of a name in a region of the analyser's table (REGION_ORDINARY,
// REGION_TAGS, REGION_ENUMERATORS); none when absent.
decl_entry *analyser_named_entry(const char *name, int32_t region);
// Frees the analyser's symbol table and integer tree.
void analyser_free();
// The symbol-listing file with its extension; empty when none is named.
std::string symbol_listing_path();
// The INITIALISATION or TERMINATION block ends: its flag is cleared and
// native code is analysed again.
void initialisation_end();
void termination_end();
// 1 for NUL, tab, line feed, blank, '(', ')', ',', '[' and ']'.
int32_t is_name_delimiter(char c);
// Letters, digits and '_'.
int32_t is_identifier_char(char c);
// A copy of the text with every backslash doubled.
std::string backslash_double(const char *text);
// The name of the current service, "" outside services (the scope of the
// analyser's declarations).
const char *current_service_scope();
// Analyses that follow take place at the message position (the statement's
// file and line) in the current service's scope.
void analyser_at_statement();
// The message position, put back when the keeper ends: a preprocessing of
// a text of no file moves it.
class message_position_kept {
public:
    message_position_kept();
    ~message_position_kept();
    message_position_kept(const message_position_kept &) = delete;
    message_position_kept &operator=(const message_position_kept &) = delete;

private:
    std::string file_;
    int32_t line_;
};
