// What the script scanner, the grammar's actions and the file reader share
// inside the script reader. Not for the checker or the writers (script.h).
#pragma once

#include "script.h"

#include <cstddef>
#include <cstdint>

// ---- Scanner (script.l) ----

// The scanner's current line in the current file.
extern int32_t scr_line;

// Longest token text, native expressions included; one more character is
// the fatal message "LEXTKTLNG".
constexpr size_t SCR_TOKEN_MAX = 14999;

int scr_yylex();
// Before the first token of a script: start condition LINE_START, script
// style and scanner flags cleared, no pending text.
void scr_scan_start();
int32_t scr_scan_style();
// A fresh scanner buffer for a file being entered (the current one is kept
// below it), and back to the buffer below at the end of an included file.
void scr_scan_push_buffer();
void scr_scan_pop_buffer();
// Releases every scanner buffer (after a parse).
void scr_scan_finish();

// ---- Token texts ----

// A lasting copy of n characters (a terminator added). Token texts live in
// one pool for the whole run; nodes copy what they keep.
const char *scr_pool_text(const char *text, size_t n);

// ---- Grammar (script.y) and its actions (reader.cpp) ----

// Runs the parser over the opened script: 0 accepted, otherwise abandoned.
int scr_yacc_parse();
// Root built by the script production, none before it reduces.
extern script_node *scr_root;

// The node constructor: line, file name and file number come from the
// reader's current position; the text is copied.
script_node *scr_new_node(uint32_t kind, script_node *child1, script_node *child2,
                          script_node *child3, const char *text);
// A list linked through child2, turned round (its last node first).
script_node *scr_reverse_list(script_node *list);
// A list linked through child2 or child3 (link 2 or 3), turned round; every
// node takes the reader's current position.
script_node *scr_reverse_chain(script_node *list, int link);
// Node kind with the text of a token from its character at `from` on, less
// `drop_last` characters at its end.
script_node *scr_text_node(uint32_t kind, const char *token, size_t from, size_t drop_last);
// A NODE_NATIVE_EXPR of a native expression, or NODE_EMPTY when nothing is
// left of it.
script_node *scr_expression_node(const char *token);
// A NODE_COMMENT of a COMMENT line when comments are kept, else none.
script_node *scr_comment_node(const char *token);
// Registers the syntax-error texts of the reader's own codes.
void scr_register_messages();
// Reports the syntax error of a token number (see syntax_errors.cpp).
void scr_syntax_error(int token);
// The error of the current lookahead, for the parser's own stops.
void scr_syntax_error_current();
// Number of the token the scanner returned last.
extern int scr_last_token;

// ---- Files (files.cpp) ----

// Next character of the current file, with '&' continuation lines joined;
// -1 at its end.
int scr_read_char();
// Up to `size` characters of the current file, joined the same way; the
// block ends before a line end that a '&' line follows. 0 at its end.
size_t scr_read_block(char *buffer, size_t size);
// No joining of the next line end (set by INCLUDE, cleared by EOL).
extern bool scr_no_continuation;

// scr_parse_script in two halves, so that a test can read the tokens of a
// script without parsing: the script opened and made current, then the end
// of reading (the outermost-scenario wrap of the root, when there is one).
void scr_begin_reading(const char *script_name, opt_name_list *include_dirs, int32_t keep_comments);
script_result scr_end_reading(script_node *root);

void scr_push_include(script_node *string_node);
// 1 when no including file remains, else 0 after resuming the includer.
int scr_pop_include();
const char *scr_current_name();
uint32_t scr_current_number();
int32_t scr_keep_comments_flag();

// Messages of the reader at the current file and line.
void scr_emit(int32_t level, const char *code, const char *argument);
