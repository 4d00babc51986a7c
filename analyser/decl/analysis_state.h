// Shared state of the declaration scanner, grammar and actions: the value
// that goes with each token and each grammar symbol, the context of one
// analysis and the operations the three parts call on each other.
#pragma once

#include "analyser_text.h"
#include "decl_analysis.h"
#include "decl_model.h"

#include <cstdint>
#include <string>
#include <vector>

// The semantic value of a token or a grammar symbol.
struct decl_value {
    atom name;        // identifier, literal, normalised or captured text
    type_node *type;  // what a classified name or a specifier denotes
    uint32_t found;   // 1 when a classified name came from the symbol table
    void *word;       // rule-specific: a symbol, a list head, a key, a tree
};

// Start conditions of the scanner (also the values kept in a saved state).
enum : int32_t { SCAN_INITIAL = 0, SCAN_HEADER = 1, SCAN_ARGUMENTS = 2, SCAN_TAIL = 3 };

// The scanner half of one analysis.
struct scan_context {
    void *scanner;              // the generated scanner of this analysis
    void *buffer;               // its current buffer over text
    char *text;                 // the scanner's buffer over the text, two NULs after it
    const char *original;       // the caller's text, untouched, that captures and messages read
    size_t length;
    size_t pos;                 // offset of the next character the scanner reads
    size_t token_start;         // offset where the last token began
    size_t line_start;          // offset just after the last newline read
    int has_line_start;
    uint32_t previous_token;
    uint32_t after_scope;
    type_node *pending_type;
    type_node *binding_type;
    atom binding_name;
    uint32_t template_declaration;
    uint32_t angle_depth;
    lex_level *level;           // the lexer input level: line and file name
    int32_t condition;          // kept while the scanner is suspended
    // Brackets ( [ { opened and not closed by the tokens returned so far
    // (captured texts are balanced and not counted), and that count before
    // the last token: a declaration that cannot be read is skipped to the
    // end it has at the depth where it began.
    int32_t bracket_depth;
    int32_t depth_before_token;
    uint64_t serial;            // numbers the contexts of a run from 1
};

// The scanner of the running analysis (none between analyses).
extern scan_context *CPP_scan;

// The current file name of the running analysis (none for none).
extern atom CPP_analysis_file;
extern atom CPP_analysis_scope_name;

// ---- Scanner ----
// A context over text, which must outlive it (the scanner works on a copy;
// captures read the text itself); the condition is the initial one.
scan_context *CPP_scan_open(const char *text);
void CPP_scan_close(scan_context *ctx);
// The next token for the parser.
int CPP_analyse_lex(decl_value *value, void *scanner);
void CPP_analyse_set_pending(type_node *type);
// The parser's error routine: "SYNTAXERR" with the text of the line read so far.
void CPP_analyse_error(const char *message);
// Current line and file of the lexer input level.
int32_t CPP_scan_line();
const char *CPP_scan_file();
// Captures of the grammar's actions. from is the offset where the capture
// starts (the start of the parser's look-ahead token when it holds one, else
// the scanner's position). Each moves the scanner past what it took.
// The text between a body's braces, the "}" left for the grammar; none at
// the end of the text (reported as "UNEXP_EOF").
atom CPP_scan_capture_body(size_t from);
// The text up to (without) the ")" closing the current parentheses; the ")"
// stays in the input.
atom CPP_scan_capture_paren(size_t from);
// Same for a "]".
atom CPP_scan_capture_bracket(size_t from);
// Offset of the next unread character.
size_t CPP_scan_position();
// Moves the scanner to offset (the parser drops its look-ahead when it does).
void CPP_scan_seek(size_t offset);
// The offset where the last token the scanner returned began.
size_t CPP_scan_token_start();
// The same, for a capture that reads the parser's look-ahead token again:
// the bracket count goes back to what it was before that token.
size_t CPP_scan_unread_token();
// The bracket count of the tokens returned so far (see scan_context).
int32_t CPP_scan_bracket_depth();
// The serial number of the running scanner's context, 0 for none.
uint64_t CPP_scan_serial();
// Back to the initial condition outside any template header or argument
// list, after a declaration that could not be read was skipped.
void CPP_scan_reset_condition();

// ---- Parser ----
int CPP_analyse_parse();
// The parser's registers, shared with the actions.
struct parse_registers {
    type_node *specifier;       // the declaration specifier of the list being read
    atom captured;              // text a capturing action took
    atom linkage;               // the linkage string of the enclosing extern "C" block
};
extern parse_registers CPP_registers;
// Parser state save and restore for nested analyses.
void *CPP_analyse_save_parser();
void CPP_analyse_restore_parser(void *state);
void *CPP_analyse_save_scanner();
void CPP_analyse_restore_scanner(void *state);

// ---- Analysis ----
void CPP_analyse_begin(symbol_table *table, const char *file, int32_t line, uint32_t keep_all,
                       uint32_t with_definitions);
void CPP_analyse_end();
// Instantiates the still-empty template instances a class instance needs:
// the results of its friend functions, its members' class types, and so on
// through the classes nested in it.
void CPP_analyse_instantiate_nested(type_node *type, const char *file, int32_t line);
// The nesting depth of template instantiations (limited).
extern int32_t CPP_instantiation_depth;
constexpr int32_t CPP_MAX_INSTANTIATION_DEPTH = 64;
// Depth limit of the parser stacks.
constexpr int32_t CPP_PARSE_STACK_LIMIT = 150;

// ---- Declaration recording ----
// An option of the analysis entry: while recording is on, every declaration
// that an analysis at the depth where recording began enters into its table
// is appended, once, to the record list, and carries the recording name as
// its defining file (a function declared again keeps its first entry, which
// takes the name too, and so do the members of a class defined again).
// Nested analyses (template instances) record nothing.
void CPP_record_declarations_on(const char *file_name);
// Switches recording off; the list stays until the next switch on.
void CPP_record_declarations_off();
// The symbols recorded, in the order they were entered.
const std::vector<symbol_rec *> &CPP_recorded_declarations();
// Called by the entering of declarations for each symbol it entered; for a
// class or union defined with its members (with_members), its members and
// those of its nested classes take the recording name too.
void CPP_record_declaration(symbol_rec *symbol, bool with_members);
// Called before a function declared again takes the type of its new
// declaration: while recording is on, the type it had when declared before
// the recorded text is kept (the first such type of each function).
void CPP_record_earlier_type(const symbol_rec *symbol, type_node *type);
// That earlier type of a recorded function, none when it had no declaration
// before the recorded text. Kept until the next switch on.
type_node *CPP_recorded_earlier_type(const symbol_rec *symbol);
