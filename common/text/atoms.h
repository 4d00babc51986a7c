// Interned strings: every identifier and name of the analysers is stored once
// and compared by address. Also a few text operations that accept a missing
// (null) text.
#pragma once

#include <cstdint>

// The address of the one stored copy of a text; never modified, moved or freed.
using atom = const char *;

constexpr int32_t ATOM_BUCKETS = 19997;

// Creates the table; later calls do nothing.
void atom_init();
// The atom of the text, stored first when new; none for a missing or empty text.
atom atom_intern(const char *text);
// The atom of a text interned before, else none.
atom atom_find(const char *text);
// Bucket number 0 .. ATOM_BUCKETS - 1.
int32_t atom_hash(const char *text);

// A view of the table's sizes, for diagnostics and tests.
struct atom_table_info {
    uint32_t capacity;    // cells usable before the cell array grows
    uint32_t last_cell;   // index of the last used cell
    uint32_t block_fill;  // bytes used in the current text block
    uint32_t block_size;  // size of the next block to create
};
atom_table_info atom_table_state();

// The text, or the shared empty text for none.
const char *str_or_empty(const char *text);
// Copies source (or "" for none) into destination, terminator included.
void str_copy_safe(const char *source, char *destination);
// -1 when either text is missing, 0 when equal, else the difference of the
// first differing characters read as signed bytes.
int32_t str_compare_safe(const char *a, const char *b);
// 0 when b equals a once a's blanks outside quotes are left out.
int32_t str_equal_blanks(const char *a, const char *b);
