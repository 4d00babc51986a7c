// Input levels of the analyser's generated scanners and the two helpers that
// cut a balanced piece of source text (an initialiser, a dimension, a
// default argument) out of a larger text.
#pragma once

#include <cstdint>

// One text read by a generated scanner; the levels of one scanner form a chain.
struct lex_level {
    char *token_buffer;       // limit1 + 2 bytes, first byte 0
    uint32_t *state_buffer;   // limit2 + 1 words
    uint32_t line;            // line number of the text's first line
    lex_level *outer;         // the level current when this one was pushed
    lex_level *inner;         // the level pushed on top of this one
    char *text;               // the text, followed by room for LEX_TEXT_ROOM bytes
};

constexpr int32_t LEX_DEFAULT_LIMIT = 50;
constexpr int32_t LEX_TEXT_ROOM = 2000;

lex_level *C_CPP_init_lex(lex_level *outer, const char *text, uint32_t line, int32_t limit1, int32_t limit2);
lex_level *C_CPP_pop_lex(lex_level *level);

// Where a scan of text stops at a character of stop_set at nesting depth 0
// (after it when include is set), or none. Newlines passed over are added to
// *line_counter (when given). spare is kept for the callers' use.
const char *C_CPP_skip_to(const char *text, const char *stop_set, int32_t include, int32_t spare,
                          int32_t *line_counter);
// Scans from *cursor as C_CPP_skip_to, moves *cursor to where the scan
// stopped (none when it did not) and returns a new text (mem_free) made of
// prefix and the scanned characters; none when the scan did not stop or
// stopped at its start. squeeze normalises the blanks.
char *C_CPP_extract_text(const char **cursor, const char *stop_set, int32_t include, int32_t spare,
                         int32_t *line_counter, const char *prefix, int32_t squeeze);

// A callback that only records that a message was raised (probes of
// CPP_type_of_text clear the flag, run with it and read it afterwards).
extern uint32_t C_CPP_message_raised;

// While above 0, the type searches of both analysers report what they pass
// over otherwise, for callers that write the text analysed into a program
// as it stands (the scenario compilers): the operand of a sizeof of an
// expression is searched as any other expression is, and the C++ search
// searches again, with the messages, the callee of a call it cannot type
// (an undeclared function is int to it otherwise), so that an unknown name
// there is reported.
extern int32_t C_CPP_strict_search;
#include <QString>
void C_CPP_silent_callback(int32_t level, const char *code, const QString &argument, const char *file, int32_t line);
