// Printed form of a scenario model, for tests: one line per entry in list
// order, two blanks of indentation per level; below an entry, each scope its
// descriptor owns as a label line one level deeper ("scope:", "family:",
// "parameters:", "receptions:", "else:", "statements:", "tree:",
// "check_tree:") and the scope's entries two levels deeper.
//
// Entry line: kind, name ("-" for none, else quoted), "extra=" the same way,
// "#" file number, "@" line, "rec=" record number when set, "chain" when the
// entry is in the block chain; with a descriptor "[code field=value ...]"
// (texts quoted or "-", entries as kind:name, every field of the code), or
// "[shares code]" for a WAITTIL item. The walk keeps its own stack.
#pragma once

#include "model.h"

#include <string>

std::string model_print(const model_scope *root);
