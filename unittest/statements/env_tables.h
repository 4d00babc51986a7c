// The TABLE statements of the C build's database part as environments keep
// them: the parsed statement, its stored form (texts in the environment's
// ribbon), and the storing, expanding, copying and freeing of stored ones.
#pragma once

#include "ribbon.h"

#include <cstdint>
#include <string>

struct environment;
struct use_entry;

// A parsed TABLE statement.
struct sgbd_table_statement {
    std::string table;            // lower case
    std::string init;             // the INIT list, later the resolved files (or a temporary file)
    std::string va;               // the VA list, later the resolved files
    std::string fields;           // limitation fields, lower case, without brackets
    int32_t limitation = 0;       // 0 none, 1 included, 2 excluded
    std::string output;           // the file that receives the final content
    // The form flags, in this order.
    int32_t init_list = 0, init_in = 0, init_link = 0, init_none = 0;
    int32_t va_list = 0, va_in = 0, va_none = 0, va_capture = 0;
    std::string init_link_name, va_link_name;
    int32_t init_count = 0, va_count = 0;
    int32_t init_link_number = 0, va_link_number = 0, init_link_second = 0, va_link_second = 0;
};

// A stored TABLE statement: the texts as descriptors (none for an empty
// text), the numbers as they are.
struct env_table_entry {
    ribbon_desc *table, *init, *va, *fields;
    int32_t limitation;
    ribbon_desc *output;
    int32_t init_list, init_in, init_link, init_none, va_list, va_in, va_none, va_capture;
    ribbon_desc *init_link_name, *va_link_name;
    int32_t init_count, va_count;
    int32_t init_link_number, va_link_number, init_link_second, va_link_second;
    env_table_entry *next;
};

// Stores the statement at the end of the environment's table entries
// (ERRINTFCT "AJOUTE_TABLE_BD" without an environment).
void env_table_add(const sgbd_table_statement &statement, environment *env);
// The reverse: the statement a stored entry holds.
void env_table_entry_get(const env_table_entry *entry, const ribbon *store, sgbd_table_statement &statement);
// Stores the entry in the copy with the USE's arguments in place of the
// formal parameters (whole words) in its seven texts.
void env_table_entry_copy(const env_table_entry *entry, const use_entry &use, environment *copy);
// Frees a list of stored entries.
void table_entries_free(env_table_entry *&head);
