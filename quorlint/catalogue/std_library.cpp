/*
 * Looks up a name among the C library names and keywords by binary search in a table that the
 * first lookup of a non-null name sorts in place. The selected level, C90 until set, is shared
 * state read at each lookup, so changing it needs no new sort.
 */
#include "std_library.h"

#include <algorithm>
#include <cstring>

const char *const std_level_names[4] = {"C90", "C90 and Normative Addentum 1", "C99", "C11"};

namespace {

int selected_level = STD_LEVEL_C90;
bool sorted = false;

int row_level(const std_name_row &row) { return std_library_headers[row.header].level; }

// Sorts the table by name, rows of one name by the level of their header,
// lowest first; every row of a run of equal names then takes the class and
// header of the run's first row.
void sort_table()
{
    std::stable_sort(std_library_names, std_library_names + STD_NAME_COUNT,
                     [](const std_name_row &a, const std_name_row &b) {
                         const int c = strcmp(a.name, b.name);
                         if (c != 0)
                             return c < 0;
                         return row_level(a) < row_level(b);
                     });
    // Going upward, each row copies from a neighbour already settled, so header levels 0, 2, 3 in
    // a run all become the level 0 header. The binary search may land on any row of a run and
    // still give the same answer.
    for (int i = 1; i < STD_NAME_COUNT; ++i) {
        if (strcmp(std_library_names[i].name, std_library_names[i - 1].name) == 0) {
            std_library_names[i].name_class = std_library_names[i - 1].name_class;
            std_library_names[i].header = std_library_names[i - 1].header;
        }
    }
    sorted = true;
}

} // namespace

int find_std_library_name(const char *name, char *header_out)
{
    if (header_out)
        header_out[0] = '\0';
    if (!name)
        return 0;
    if (!sorted)
        sort_table();
    int low = 0;
    int high = STD_NAME_COUNT - 1;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        const int c = strcmp(name, std_library_names[mid].name);
        if (c < 0) {
            high = mid - 1;
        } else if (c > 0) {
            low = mid + 1;
        } else {
            const std_name_row &row = std_library_names[mid];
            const std_header &header = std_library_headers[row.header];
            if (header.level > selected_level || row.name_class == STD_PRAGMA)
                return 0;
            if (header_out) {
                strncpy(header_out, header.name, STD_HEADER_NAME_SIZE - 1);
                header_out[STD_HEADER_NAME_SIZE - 1] = '\0';
            }
            return row.header == STD_KEYWORD_HEADER ? STD_KEYWORD : row.name_class;
        }
    }
    return 0;
}

void set_std_library_level(const char *text)
{
    // Null or empty text keeps the current level, while unrecognised text, such as lower case
    // "c99", selects C90.
    if (!text || !*text)
        return;
    if (strcmp(text, "C99") == 0)
        selected_level = STD_LEVEL_C99;
    else if (strcmp(text, "NA1") == 0)
        selected_level = STD_LEVEL_NA1;
    else if (strcmp(text, "C11") == 0)
        selected_level = STD_LEVEL_C11;
    else
        selected_level = STD_LEVEL_C90;
}

const char *std_library_level_name() { return std_level_names[selected_level]; }

int std_library_level() { return selected_level; }
