// The C/C++ front end of quorlint, built on Clang's libraries.
//
// Everything that touches Clang lives behind this header. The rest of the
// checker sees the front end the way its rule checks expect it: source
// positions as a line sequence number and a column, source-file records,
// events (source files entered and left, the end of the definition file,
// macros, pragmas, tokens, diagnostics, declarations) delivered in source
// order, type kinds with typedef stripping and read-only views of scopes,
// routines and statements.
//
// Clang analyses with look-ahead, so nothing is delivered while it parses:
// the events are recorded as they happen and replayed afterwards, ordered by
// their source position, through an fe_hooks object and to the rule checks'
// event sink (fe_events.h describes the order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A token position: sequence number of the source line (0 means "no
// position") and column (1-based; 0 when unknown).
struct source_position {
    uint32_t sequence = 0;
    uint16_t column = 0;
};

// The front end's record of one source file. One record exists per distinct
// file, however often it is entered.
struct fe_source_file {
    std::string written_name;   // the name as written (#include text, option value)
    std::string path;           // the path under which the file was found
    bool system_header = false; // found through a system include directory
    bool preinclude = false;    // a forced preinclude file
    bool primary = false;       // the primary source file
    bool definition = false;    // the definition file (the first forced preinclude)
    int result_number = 0;      // number given by the result-file writer (0: none yet)
};

// What a sequence number stands for.
struct fe_line_info {
    fe_source_file *file = nullptr; // the physical file holding the line
    uint32_t line = 0;              // the line as presumed (honours #line)
    uint32_t physical_line = 0;     // the line of the file itself
    std::string presumed_name;      // the file name as presumed (honours #line)
};

// Maps a sequence number; false for 0 or an unknown number.
bool fe_map_sequence(uint32_t sequence, fe_line_info *out);
// The same without the file's presumed name (left as it is in out), for
// callers that need the file and the lines only.
bool fe_map_sequence_lines(uint32_t sequence, fe_line_info *out);

// Diagnostic severities of the front end.
enum fe_severity {
    fe_sev_note = 2,
    fe_sev_remark = 4,
    fe_sev_warning = 5,
    fe_sev_cmdline_warning = 6,
    fe_sev_error = 7,
    fe_sev_catastrophic = 9,
    fe_sev_cmdline_error = 10,
    fe_sev_internal = 11,
};

// One message of a diagnostic (the main one or an attached note).
struct fe_message {
    int number = 0;          // the message number
    bool clang_number = false; // the number is Clang's own diagnostic id (no
                               // equivalent in the checker's numbering)
    std::string text;        // the message text with its arguments filled in
    source_position pos;     // where it was raised
    std::string location;    // "file:line:column" of the message, empty without one
};

struct fe_diagnostic {
    int severity = fe_sev_error;
    fe_message main;
    std::vector<fe_message> attached;
};

// Literal kinds of tokens (the kind of literal a token spells).
enum fe_literal_kind : uint8_t {
    fe_lit_none = 0,      // not a literal
    fe_lit_integer,       // an integer constant
    fe_lit_floating,      // a floating constant
    fe_lit_character,     // 'c'
    fe_lit_wide_character, // L'c', u'c', U'c', u8'c'
    fe_lit_string,        // "s"
    fe_lit_wide_string,   // L"s", u"s", U"s", u8"s"
    fe_lit_boolean,       // false, true (C++, C23)
};

// A token as the parser received it (after macro expansion). The front end
// keeps a small fixed record per token; this view is made when the token is
// replayed. Its text points into the front end's source buffers and stays
// valid until fe_terminate.
struct fe_token {
    int code = 0;            // token code (fe_token_code)
    std::string_view text;   // its spelling
    source_position pos;     // expansion position
    bool from_macro = false; // produced by a macro expansion
    fe_literal_kind literal = fe_lit_none;
    uint32_t index = 0;      // its number in the unit's token sequence, from 0
};

// Token codes for the kinds the checks name; everything else is
// fe_tok_other with its spelling in fe_token::text.
enum fe_token_code {
    fe_tok_other = 0,
    fe_tok_identifier = 1,
    fe_tok_end_of_source = 8,
    fe_tok_newline = 9,
    fe_tok_hash = 63,
    fe_tok_semicolon = 69,
    // operators and punctuators
    fe_tok_lparen = 22, fe_tok_rparen = 23, fe_tok_lbracket = 24, fe_tok_rbracket = 25,
    fe_tok_plus_plus = 26, fe_tok_minus_minus = 27, fe_tok_amp = 28, fe_tok_star = 29, fe_tok_plus = 30,
    fe_tok_minus = 31, fe_tok_tilde = 32, fe_tok_exclaim = 33, fe_tok_slash = 34, fe_tok_percent = 35,
    fe_tok_less_less = 36, fe_tok_greater_greater = 37, fe_tok_less = 38, fe_tok_greater = 39,
    fe_tok_less_equal = 40, fe_tok_greater_equal = 41, fe_tok_equal_equal = 42, fe_tok_exclaim_equal = 43,
    fe_tok_spaceship = 44, fe_tok_caret = 45, fe_tok_pipe = 46, fe_tok_amp_amp = 47, fe_tok_pipe_pipe = 48,
    fe_tok_question = 49, fe_tok_colon = 50, fe_tok_equal = 51, fe_tok_star_equal = 52,
    fe_tok_slash_equal = 53, fe_tok_percent_equal = 54, fe_tok_plus_equal = 55, fe_tok_minus_equal = 56,
    fe_tok_less_less_equal = 57, fe_tok_greater_greater_equal = 58, fe_tok_amp_equal = 59,
    fe_tok_caret_equal = 60, fe_tok_pipe_equal = 61, fe_tok_comma = 62, fe_tok_hash_hash = 64,
    fe_tok_minimum = 65, fe_tok_maximum = 66,   // <? and >? (no longer in Clang's language)
    // the marks of the expression checks: the codes of the keywords int and bool
    fe_tok_mark_non_boolean = 87, fe_tok_mark_boolean = 234,
};

// Opaque handles on the front end's objects. They stay valid until
// fe_terminate.
struct fe_type_t;
struct fe_decl_t;
struct fe_stmt_t;
struct fe_scope_t;
typedef const fe_type_t *fe_type;
typedef const fe_decl_t *fe_decl;
typedef const fe_stmt_t *fe_stmt;
typedef const fe_scope_t *fe_scope;

// The receiver of the replayed events. Every member has an empty default.
class fe_hooks {
public:
    virtual ~fe_hooks() = default;
    // Clang is set up and about to read the source (signal handlers that
    // must take precedence over the libraries' own are installed here).
    virtual void front_end_ready() {}
    // A source file is entered (push) or left (pop, with the sequence number
    // of its last line).
    virtual void source_file_push(fe_source_file &file, bool included) { (void)file; (void)included; }
    virtual void source_file_pop(fe_source_file &file, uint32_t last_sequence) { (void)file; (void)last_sequence; }
    // The first file entered from the primary source (the definition file)
    // has been read to its end.
    virtual void definition_file_done() {}
    virtual void macro_defined(const std::string &name, const std::vector<std::string> *params,
                               source_position pos) { (void)name; (void)params; (void)pos; }
    virtual void macro_undefined(const std::string &name, source_position pos) { (void)name; (void)pos; }
    virtual void macro_expanded(const std::string &name, source_position pos) { (void)name; (void)pos; }
    // A #pragma line: the position of its first word, the word, and the
    // text of the directive line from its '#'.
    virtual void pragma(source_position pos, const std::string &word, const std::string &line)
    { (void)pos; (void)word; (void)line; }
    // A "#pragma orlim" line, at its place (after pragma): the position of
    // the word "orlim" and the directive's text from that word on.
    virtual void orlim_pragma(source_position pos, const std::string &text) { (void)pos; (void)text; }
    // While the front end reads a "#pragma orlim" line, before anything
    // after it is read: the position of "orlim" and the directive's text
    // from that word on. The pragma services below are available.
    virtual void orlim_pragma_read(source_position pos, const std::string &text) { (void)pos; (void)text; }
    // While the front end reads a pragma whose first token is an identifier
    // that names none of its own pragmas: that identifier. The pragma
    // services below are available.
    virtual void unknown_pragma_read(source_position pos, const std::string &word) { (void)pos; (void)word; }
    virtual void token(const fe_token &tok) { (void)tok; }
    // A declaration of file or namespace scope (also inside extern "C"
    // blocks), once it is complete; namespaces and linkage specifications
    // themselves are not delivered, their declarations are.
    virtual void declaration(fe_decl decl) { (void)decl; }
    // A diagnostic. Returns true when the front end issued it (it then
    // counts towards the error limit), false when the checker took it over
    // or held it back. After a fatal diagnostic the front end prints it and
    // ends the process with status 4, calling before_front_end_exit first.
    virtual bool diagnostic(const fe_diagnostic &diag) { (void)diag; return true; }
    // The front end is about to end the process (fatal diagnostic, error
    // limit, command-line error).
    virtual void before_front_end_exit() {}
};

// --- settings (filled by the command-line processing) ---------------------

struct fe_include_dir {
    std::string path;
    bool system = false;
};

struct fe_macro_op {
    bool define = true;   // define (text "name" or "name=value") or undefine (name)
    std::string text;
};

struct fe_severity_change {
    int number = 0;
    int severity = 0;     // 0 default, 1 once only, otherwise the new severity
};

struct fe_settings {
    bool cplusplus = false;
    bool gnu_mode = false;
    std::string standard;              // "c99", "c11", "c++17", ...; empty: the front end's default
    bool exceptions = false;
    bool rtti = false;
    std::vector<fe_include_dir> include_dirs;  // in search order
    std::vector<fe_macro_op> macros;           // in command-line order
    std::vector<std::string> preincludes;      // in order; the first is the definition file
    std::string primary_source;
    int error_limit = 100;
    bool at_sign = false;              // an at-sign between tokens reads as a blank
    bool anonymous_unions = false;     // a record declaration without declarator is accepted
    std::vector<fe_severity_change> severity_changes;
};

// --- running --------------------------------------------------------------

// Preprocesses and parses the primary source of the settings and replays its
// events through the hooks. A fatal diagnostic ends the process inside the
// diagnostic hook. Returns the number of errors counted. The analysed unit
// stays available until fe_terminate.
int fe_compile_translation_unit(const fe_settings &settings, fe_hooks &hooks);

// The position of the token last replayed (the "current token").
source_position fe_current_position();
// The token that follows the current one (end of source after the last).
fe_token fe_next_token();
// True while the events of definitions instantiated from templates are
// delivered (after the last token).
bool fe_delivering_instantiations();
// The unit is analysed as C++.
bool fe_is_cplusplus();

// True once the definition file has been read to its end (during replay).
bool fe_definition_file_done();

// The primary source file's record, null before it was entered.
const fe_source_file *fe_primary_file();

// The position that follows the end of the last file that the primary
// source file included directly (forced preincludes count among them), at
// column 1; without one, the primary file's first line.
source_position fe_unit_position();

// The text of a source file of the unit as the front end read it (its own
// buffer, valid until fe_terminate) and the number of the unit; false for a
// file the unit did not read, or when the front end changed what it read
// (the at-sign option).
bool fe_source_buffer(const char *path, std::string_view *text, unsigned *unit);
// The number of the translation unit being analysed (each unit of the
// process has its own, from 1); 0 when none is.
unsigned fe_unit_number();

// A listener to the primary source's buffer: `entered` is called on the
// parsing thread when the preprocessor enters the primary source (the
// bytes stay as they are until `leaving`), `leaving` before the unit's
// buffers are given back; each once per unit at most.
struct fe_buffer_listener {
    void (*entered)(const char *data, size_t size, unsigned unit);
    void (*leaving)();
};
// Sets the listener (null: none); the listener lasts as long as it is set.
void fe_listen_to_primary_buffer(const fe_buffer_listener *listener);

// --- services of the checker's pragmas ---------------------------------------
// They act only while the front end reads a pragma (inside the hooks
// orlim_pragma_read and unknown_pragma_read); elsewhere they do nothing.

// Defines the name as a macro with an empty replacement.
void fe_define_empty_macro(const std::string &name);
// Makes the name a keyword that reads like "asm".
void fe_make_asm_keyword(const std::string &name);
// Appends a system include directory to the search list.
void fe_add_system_include_directory(const std::string &path);
// Once the pragma's line is read, the rest of the current file is passed
// over without being preprocessed or parsed, up to and including a line
// "#pragma WORD" or "#pragma orlim WORD" whose WORD the test calls a start
// marker; without such a line, up to the end of the file.
void fe_skip_to_start_marker(bool (*is_start_marker)(const char *word, size_t length));

// Releases the analysed unit (positions, records and views are gone
// afterwards).
void fe_terminate();

// The Clang resource directory compiled into the front end.
const char *fe_resource_dir();

// --- types ------------------------------------------------------------------

enum fe_type_kind {
    tk_error = 0, tk_void, tk_integer, tk_float, tk_imaginary, tk_complex,
    tk_pointer, tk_routine, tk_array, tk_class, tk_struct, tk_union,
    tk_typeref, tk_ptr_to_member, tk_template_param, tk_unknown,
};

fe_type_kind fe_kind_of(fe_type t);
fe_type fe_skip_typerefs(fe_type t);       // strips typedefs (and qualifiers)
fe_type fe_typeref_target(fe_type t);      // one tk_typeref step
fe_type fe_pointed_to(fe_type t);          // pointee of tk_pointer
fe_type fe_element_type(fe_type t);        // element of tk_array
bool fe_is_enum_type(fe_type t);           // tk_integer with the enumeration flag
bool fe_is_bool_type(fe_type t);           // the integer carrying the Boolean mark
int fe_integer_kind(fe_type t);            // 0 char, 1 signed char, 2 unsigned char, 3 short, ...
int fe_float_kind(fe_type t);              // 0 float, 1 double, 2 long double, 3 __float80, 4 __float128
std::string fe_type_name(fe_type t);       // typedef name or tag; empty when unnamed
int *fe_type_result_id(fe_type t);         // the result-file id slot of a class/struct/union/enum
bool fe_is_variable_length_array(fe_type t);
bool fe_is_static_array_parameter(fe_type t);
long long fe_type_size(fe_type t);         // size in bytes, 0 when unknown or invalid

// --- scopes, declarations, statements ----------------------------------------

#include "fe_events.h"
#include "fe_expr.h"
#include "fe_entities.h"
// declarators, declarations and initializers
#include "fe_declarators.h"
// the conversion, cast and Boolean-test checks
#include "fe_conversions.h"


enum fe_decl_kind { fe_dk_other, fe_dk_variable, fe_dk_routine, fe_dk_typedef, fe_dk_tag,
                    fe_dk_field, fe_dk_enumerator, fe_dk_label, fe_dk_parameter, fe_dk_namespace };

fe_scope fe_outermost_scope();
// The declarations of a scope in order; those of linkage specifications
// (extern "C" { }) inside it count as its own.
std::vector<fe_decl> fe_scope_declarations(fe_scope s);
// The scope a namespace, class, struct or union declaration opens; null for
// other declarations.
fe_scope fe_decl_scope(fe_decl d);
fe_decl_kind fe_decl_kind_of(fe_decl d);
std::string fe_decl_name(fe_decl d);
source_position fe_decl_position(fe_decl d);
fe_type fe_decl_type(fe_decl d);
int fe_decl_storage_class(fe_decl d);      // 0 unspecified, 1 extern, 2 static, 3 auto, 4 typedef, 5 register
bool fe_decl_is_definition(fe_decl d);
fe_stmt fe_routine_body(fe_decl d);        // null when not a definition
std::vector<fe_decl> fe_routine_parameters(fe_decl d);
// True when an earlier declaration of the routine precedes this one.
bool fe_routine_has_earlier_declaration(fe_decl d);
// True for a definition whose body the front end parses apart from the
// declaration parser: a member function defined in its class, an
// instantiated template.
bool fe_routine_defined_apart(fe_decl d);
// True when the translation unit holds a definition (body) of the routine.
bool fe_routine_is_defined(fe_decl d);
fe_type fe_routine_return_type(fe_decl d);
// The position of the first token of the declaration (its first specifier).
source_position fe_decl_start_position(fe_decl d);
// A parameter's type as written (an array stays an array); fe_decl_type
// gives the adjusted type.
fe_type fe_parameter_declared_type(fe_decl d);
// The variables (fe_dk_variable) or routines (fe_dk_routine) of the file
// scope, each entity once (its first declaration), whichever file declared it.
// Those of linkage specifications and unnamed namespaces belong to the file
// scope; those of named namespaces and classes do not.
std::vector<fe_decl> fe_file_scope_entities(fe_decl_kind kind);
source_position fe_stmt_position(fe_stmt s);
source_position fe_stmt_end_position(fe_stmt s);
fe_stmt_kind fe_stmt_kind_of(fe_stmt s);    // fe_sk_expression for every expression
// The direct sub-statements and sub-expressions in source order (a lambda's:
// its capture initializers, then its body).
std::vector<fe_stmt> fe_stmt_children(fe_stmt s);
// The same in a list with its first few items in place.
fe_small_list<fe_stmt> fe_stmt_child_list(fe_stmt s);

// --- what the result-file records and the name checks read --------------------

// The replay's scope stack: level 0 is file scope, 1 a function's outermost
// block (its parameters too), one more per nested block. Scopes are numbered
// in the order in which they are opened, file scope 0; the number of a level
// not on the stack is -1.
int fe_scope_level();
int fe_scope_number(int level);
// The type a typedef declaration declares (its name's own type, which
// carries the result-file id of the typedef name).
fe_type fe_typedef_type(fe_decl d);
// The declarations of a declaration statement, in order.
std::vector<fe_decl> fe_stmt_declarations(fe_stmt s);
// The storage class after the linkage determination: a block-scope object
// without a specifier is auto, an object or function of internal linkage
// static (indices as fe_decl_storage_class).
int fe_decl_effective_storage_class(fe_decl d);
// True for the parameters, members and other declarations that Clang made
// itself, without a declarator in the source.
bool fe_decl_is_implicit(fe_decl d);
// A field that is a bit-field without a name.
bool fe_field_is_unnamed_bit_field(fe_decl d);
// The enumerators of an enumeration type's definition, in order.
std::vector<fe_decl> fe_enumerators(fe_type t);
// An enumerator whose value was not written (it follows from the one before).
bool fe_enumerator_is_implicit(fe_decl e);
// The enumeration type an enumerator belongs to (in C the enumerator itself
// has type int).
fe_type fe_enumerator_enumeration(fe_decl e);
// The two enumerators have the same value (signedness taken into account).
bool fe_enumerator_values_equal(fe_decl a, fe_decl b);
// A class, struct, union or enumeration type that is not complete.
bool fe_type_is_incomplete(fe_type t);
// The position of the name of a tag type's first declaration (of its
// keyword when unnamed); none for other types.
source_position fe_type_position(fe_type t);
// The member scope of a class, struct or union type's definition; null when
// it has none.
fe_scope fe_type_member_scope(fe_type t);
// A class, struct, union or enumeration type, typedefs not stripped.
bool fe_is_tag_type(fe_type t);

// --- the parts of statements the control-flow checks read (fe_statements.cpp) ---

// An if statement's branches (null when it has no else) and the position of
// its "else" keyword.
fe_stmt fe_stmt_then(fe_stmt s);
fe_stmt fe_stmt_else(fe_stmt s);
source_position fe_stmt_else_position(fe_stmt s);
// Whether a statement's first token (for the else part, its else keyword)
// was written in a macro of a system header, not in the user's text (the
// if statement of assert).
bool fe_stmt_written_in_system_macro(fe_stmt s);
bool fe_stmt_else_written_in_system_macro(fe_stmt s);
// The body of a while, do, for, range-based for or switch statement.
fe_stmt fe_stmt_body(fe_stmt s);
// The converted condition of an if, while, do, for or switch statement;
// null without one (or with a condition variable).
fe_expr fe_stmt_condition(fe_stmt s);
// A for statement's init clause (a statement) and increment clause.
fe_stmt fe_for_init(fe_stmt s);
fe_expr fe_for_increment(fe_stmt s);
// The statement a label, case or default label (or an attribute) applies to.
fe_stmt fe_label_substatement(fe_stmt s);
// A case label's constant as written.
fe_expr fe_case_value(fe_stmt s);
// The label a label statement defines or a goto names.
fe_decl fe_stmt_label(fe_stmt s);
// The label statement a goto jumps to; null for a computed goto.
fe_stmt fe_goto_target(fe_stmt s);
// The position of a statement's last token: the ';' of an expression,
// return, jump or do statement, the '}' of a compound statement, the last
// token of the statement a control statement ends with.
source_position fe_stmt_last_token_position(fe_stmt s);
// The position of the last character of a statement's first token (its
// keyword).
source_position fe_keyword_end_position(fe_stmt s);
// A null statement's line from its start (or its last non-blank before the ';') to the end of the file, and
// the offset just behind its ';' in it; false when the ';' comes from a macro or the line is not known.
bool fe_stmt_line_text(fe_stmt s, std::string_view *line, size_t *after);
// A null statement whose ';' ends the invocation of a macro that expands to
// nothing ("TRACE();" with an empty TRACE): the source holds no null
// statement there.
bool fe_stmt_ends_empty_macro(fe_stmt s);
// The compound statement of a GNU statement expression ("({ ... })").
bool fe_stmt_is_statement_expression_body(fe_stmt s);
// The commas that stand as comma operators in C++ source Clang dropped for
// its errors: between the statements a compound statement kept, or in a for
// statement's increment clause that it dropped (none when the unit had no
// error, and none in C, whose bodies fe_body_dropped_parts reads whole).
std::vector<source_position> fe_dropped_commas(fe_stmt s);
// What Clang did not build of a C function's body for its errors, found in
// the body's tokens wherever no expression without error stands: the commas
// that stand as comma operators (a grouping parenthesis, a condition or a
// subscript, a statement's own level; not a call's, an initializer's or a
// declaration's separators) and are no comma operator it built, and the
// calls through a name with the function or variable the name declares
// there. Empty when the unit had no error and in C++.
struct fe_dropped_call {
    fe_decl callee;
    source_position at;   // the name's position
};
struct fe_dropped_parts {
    std::vector<source_position> commas;
    std::vector<fe_dropped_call> calls;
};
const fe_dropped_parts &fe_body_dropped_parts(fe_decl routine);
// The case and default labels Clang dropped for their errors (a value that
// names an undeclared identifier) from a compound statement: for each, the
// index of the statement it stood before among the statements the compound
// kept (their count for a label after the last). Empty when the unit had no
// error.
std::vector<size_t> fe_dropped_switch_labels(fe_stmt compound);

// A routine's number of parameters and its parameter at index i (null past
// the last), for a caller that reads them one by one without a list.
size_t fe_routine_parameter_count(fe_decl d);
fe_decl fe_routine_parameter(fe_decl d, size_t i);
