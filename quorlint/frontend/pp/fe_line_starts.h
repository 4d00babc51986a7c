// The line starts of a file buffer, made faster than the source manager
// makes them and in the form its table takes. Internal to quorlint/frontend.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// A table of line starts as the source manager keeps it: cell 0 holds the
// count of starts, the starts follow from cell 1 on.
struct fe_line_starts {
    std::unique_ptr<unsigned[]> cells;
    size_t capacity = 0;   // cells allocated
    size_t used = 0;       // cells written (the count and the starts)

    // Room for at least `need` cells; the cells written are kept.
    void grow(size_t need);
};

// How the bytes are compared: the widest registers the processor has, or
// (for tests) SSE2 registers, or one byte at a time.
enum fe_scan_width { fe_scan_widest, fe_scan_sse2, fe_scan_bytes };

// The line starts of the buffer [data, data + size): 0, then the offset
// after each line feed, after each carriage return that no line feed
// follows, and after each carriage return and line feed; the count in
// cell 0. Sizes are below 4 GB.
void fe_scan_line_starts(const char *data, size_t size, fe_line_starts &out, fe_scan_width width = fe_scan_widest);

// The same starts as the source manager itself makes them (for tests).
std::vector<unsigned> fe_source_manager_line_starts(const char *data, size_t size);
