// The pieces the declaration-interface test programs (decl_query over the
// C/C++ analyser, c_decl_query over the C analyser) share: their command
// line, their query loop and the queries both interfaces answer alike
// through the table in force.
#pragma once

#include "decl_ops.h"

#include <cstdint>
#include <string>

// The file name messages of a query are located at.
constexpr const char *QUERY_FILE = "queries";

std::string quoted(const std::string &text);
// The line after its first `words` words.
std::string rest_after(const std::string &line, size_t words);
std::string word_at(const std::string &line, size_t index);
// One line per value item; with `ranges`, the range texts too.
void print_items(const value_item *item, bool ranges);

// Answers `query` (the first word of `line`) when it is one of the queries
// both programs answer alike (class, typeclass, param, slots, same, notvar,
// decltext, pop, var); false for another.
bool answer_common(const std::string &query, const std::string &line, uint32_t number, bool item_ranges);

// What differs between the two programs' command lines and set-up.
struct query_program {
    const char *name;                  // for the message on an unknown option
    const decl_operations *operations; // the table put in force; none: the default
    bool defines_and_definitions;      // -DEFINE= and -DEFS= are read
    void (*answer)(const std::string &line, uint32_t number);
};

// Reads the command line, reads the interface files through the table in
// force, then prints "? " and each line of the standard input with the
// program's answers; ends the run as the compiler does.
int query_main(int argc, char **argv, const query_program &program);
