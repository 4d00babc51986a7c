// The variable reference scanner: the text of a variable reference, a plain
// name or an array name with its index ranges (T[1..3], T['a'..'c'], T[i],
// T[1,2], T[U[1]]), becomes an index entry whose name keeps the brackets
// without the index texts (T[] for T[1..3]) and which has one range per
// index position: numeric or character bounds where the index is a
// constant or a constant range, the index text where it is not. A table
// driven automaton of 44 states reads the text once; it reports nothing: a
// text that does not fit stops the scan, and the entry keeps what was built
// before.
#pragma once

#include "var_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ribbon;

// Scans the reference. The text is changed in place first: an 'L' or 'l'
// suffix of a number becomes a blank, the text is trimmed and its blanks
// outside quotes are dropped (C++ quoting). *out receives a new entry
// (value_list_free) whose name and range texts are stored in the ribbon,
// which is created when the reference is none.
void value_list_scan(std::string &text, index_entry **out, ribbon *&store);

// Simplifies the parentheses of an access expression: groups are rebuilt
// from their own simplified texts, a ')' without its '(' and a group left
// open at the end are dropped, and then (*p).x becomes p->x, ((a)).b a.b,
// (a) a and *(q) *q. Any length and any depth; linear in the text.
void simplify_parentheses(std::string_view text, std::string &out);

// ---- The automaton as data ----

constexpr int32_t SCAN_STATES = 44;
constexpr int32_t SCAN_CLASSES = 9;
constexpr int32_t SCAN_ERROR_STATE = 43;

// Character classes: 0 a digit, or '-' not followed by '>'; 1 a name
// character ('-' followed by '>' included); 2 '"'; 3 '\''; 4 '['; 5 ']';
// 6 '.'; 7 ','; 8 any other character.
enum : int32_t {
    SCAN_DIGIT = 0,
    SCAN_NAME = 1,
    SCAN_DQUOTE = 2,
    SCAN_QUOTE = 3,
    SCAN_OPEN = 4,
    SCAN_CLOSE = 5,
    SCAN_DOT = 6,
    SCAN_COMMA = 7,
    SCAN_OTHER = 8,
};

struct scan_step {
    uint8_t next;
    uint8_t action;
};

extern const std::array<uint8_t, 256> scan_char_class;
extern const scan_step scan_transitions[SCAN_STATES][SCAN_CLASSES];

// The class of the character at position i of the text (the character after
// it decides for '-'), before the rule for commas inside parentheses.
int32_t scan_class_at(std::string_view text, size_t i);

// The states the automaton passes through for a text as value_list_scan
// prepares it (one entry per character, the state after it); for tests.
std::vector<int32_t> value_scan_states(std::string text);
