// A small two-language descriptor for the engine's own tests: every kind of
// value, a list parameter after a mandatory one, enumerated values whose
// names share prefixes across languages, a negatable flag and refused
// combinations of each element kind. Each test builds a fresh one.
#pragma once

#include "cab.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The parts point at one another and at fields of this same object, so a filled table must stay
// where it is: a copy would still point into the original. That is why it is built on the heap and
// handed over by unique_ptr.
struct engine_table {
    cab_param count{}, items{}, size_value{}, colour_value{}, level_value{};
    cab_enum_value red{}, green{}, grey{}, garnet{};
    cab_option size{}, colour{}, verbose{}, level{}, trace{};
    cab_combination grey_with_items{}, trace_without_items{};
    cab_descriptor descriptor{};
};

// Index 0 is French and index 1 English, the same order as the descriptor's usage texts.
// snprintf() cuts a name that is too long and still ends it with a null.
inline void set_names(char (*names)[CAB_NAME_SIZE], const char *french, const char *english)
{
    snprintf(names[0], CAB_NAME_SIZE, "%s", french);
    snprintf(names[1], CAB_NAME_SIZE, "%s", english);
}

inline void set_param(cab_param &p, const char *fr, const char *en, char kind, char list, int32_t min,
                      int32_t max, int32_t optional)
{
    set_names(p.names, fr, en);
    p.kind = kind;
    p.list = list;
    p.minimum = min;
    p.maximum = max;
    p.optional = optional;
}

// The combinations callback takes no arguments, so it finds its table through this pointer. It
// refers to the latest table built and does not own it.
inline engine_table *current_table = nullptr;

inline void fill_test_combinations()
{
    engine_table &t = *current_table;
    // Writes the chain back to front in a sense: the first entry already links to the second,
    // whose contents are filled in on the next line. The null there ends the chain.
    t.grey_with_items = {CAB_ELEMENT_ENUM, &t.grey, CAB_ELEMENT_PARAM, &t.items, &t.trace_without_items};
    t.trace_without_items = {-CAB_ELEMENT_PARAM, &t.items, CAB_ELEMENT_OPTION, &t.trace, nullptr};
    t.descriptor.combinations = &t.grey_with_items;
}

inline const char test_usage_english[] = "\nUsage TEST:\n\t<count>\n\t[-XTRA_HIDDEN=<x>]\n\t[items]\n";

// Builds and installs a fresh table.
inline std::unique_ptr<engine_table> make_engine_table()
{
    auto t = std::make_unique<engine_table>();
    set_param(t->count, "nombre", "count", CAB_INT, 'N', 1, 100, 0);
    set_param(t->items, "liste", "items", CAB_TEXT, 'Y', 2, 4, 1);
    t->count.next = &t->items;
    set_param(t->size_value, "taille", "size", CAB_LONG, 'N', -5, 1000, 0);
    set_param(t->colour_value, "couleur", "colour", CAB_TEXT, 'N', 1, 10, 0);
    set_param(t->level_value, "niveau", "level", CAB_INT, 'Y', 0, 9, 0);
    set_names(t->red.names, "ROUGE", "RED");
    set_names(t->green.names, "VERT", "GREEN");
    set_names(t->grey.names, "GRIS", "GREY");
    set_names(t->garnet.names, "GRENAT", "GARNET");
    t->red.next = &t->green;
    t->green.next = &t->grey;
    t->grey.next = &t->garnet;

    set_names(t->size.names, "TAILLE", "SIZE");
    t->size.value_required = 1;
    t->size.value = &t->size_value;
    set_names(t->colour.names, "COULEUR", "COLOUR");
    t->colour.value_required = 1;
    t->colour.value = &t->colour_value;
    t->colour.enum_values = &t->red;
    t->colour.default_value = 2;
    set_names(t->verbose.names, "VERBEUX", "VERBOSE");
    t->verbose.negatable = 1;
    // LEVEL has a value but leaves value_required at the 0 set by the initialisers of
    // engine_table, unlike SIZE and COLOUR. TRACE has no value at all, so the options differ in
    // each of these respects.
    set_names(t->level.names, "NIVEAU", "LEVEL");
    t->level.value = &t->level_value;
    set_names(t->trace.names, "TRACE", "TRACE");
    t->size.next = &t->colour;
    t->colour.next = &t->verbose;
    t->verbose.next = &t->level;
    t->level.next = &t->trace;

    cab_descriptor &d = t->descriptor;
    snprintf(d.program_name, sizeof d.program_name, "TEST");
    d.option_prefix = '-';
    d.value_separator = '=';
    d.list_separator = ',';
    d.languages = 2;
    d.params = &t->count;
    d.options = &t->size;
    d.usage[0] = "\nUsage TEST:\n\t<nombre>\n\t[liste]\n";
    d.usage[1] = test_usage_english;
    // Set before the callback is handed over, so that it finds the right table whenever it is
    // called. The caller must keep the returned pointer while the engine uses the descriptor,
    // since only raw pointers are installed.
    current_table = t.get();
    cab_set_descriptor(&t->descriptor, fill_test_combinations);
    return t;
}

// The usage text as the engine shows it: the "-XT" lines are left out.
inline const std::string test_usage_shown = "\nUsage TEST:\n\t<count>\n\t[items]\n";

inline std::string test_error(const std::string &text_and_word)
{
    return "Quenby Veldra Command analysis : " + text_and_word + test_usage_shown + "\n";
}

// Runs cab_parse over words (the program name is added).
inline int32_t parse_words(const std::vector<std::string> &words)
{
    // Owns writable copies of the words. The pointers are taken only once the vector is complete,
    // because growing it could move the strings and leave earlier pointers dangling.
    std::vector<std::string> copies{"test"};
    copies.insert(copies.end(), words.begin(), words.end());
    std::vector<char *> argv;
    for (auto &c : copies)
        argv.push_back(c.data());
    // The closing null follows the convention of main() and is not counted: two words give a count
    // of 3 and four pointers.
    argv.push_back(nullptr);
    return cab_parse(int32_t(copies.size()), argv.data());
}
