// The LIST statement (LISTE in French scripts): fills a list container of
// the tested C++ code before the call (INIT) and checks after it that the
// list holds exactly the expected items, in order (EV), through the list
// macros of the test run time; with its E12 and N correspondence records.
// Also the D-record writer of the environments' instantiation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// gene_liste (the handler) is declared with the other handlers in
// statements.h.

// The INSERT lines of the items of a value, last item first, so that each
// inserted at the front leaves the list in the order of the script; empty
// items are skipped.
void gene_liste_insert(int32_t language, const std::string &name, const std::string &value);
// The check of one expected item against the list's front item, which it
// then erases; an item without a non-blank character is SYNTAXERO
// "expression" and writes nothing (result 0).
int32_t gene_liste_item_check(int32_t language, const std::string &name, const std::string &item,
                              const std::string &number);
// The first character of the text that is not a blank, tab, carriage return
// or line feed; when there is none, SYNTAXERO "expression" and 0.
char liste_first_char(const std::string &text);
// The top-level items of a value, cut at the commas outside quotes and
// brackets, each trimmed; a value without a non-blank character has none.
// Quotes and brackets left open or closed too often are reported at the end.
std::vector<std::string> liste_items(const std::string &value);
// The record "D<n> <test record number> <text>"; the record number grows by 1.
void tdc_write_d_record(const std::string &text);
