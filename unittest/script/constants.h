// The script constants: operand values kept under names for the whole run.
// Permanent definitions come from CONST statements; temporary ones (VA,
// INIT, ...) are pushed and popped around the work on one variable and hide
// an older definition of the same name until they are removed. Names are
// upper-cased in the languages whose names are (Ada, Pascal, PL/M) and kept
// whole, whatever their length.
#pragma once

#include "operand.h"

#include <cstdint>
#include <string>

// 1 when stored; 0 for an empty name, or a permanent definition of a name
// already defined.
int32_t constant_define(const char *name, int32_t temporary, const operand &value, int32_t language);
// 1 and a copy of the newest definition's value; 0 (out untouched) when the
// name is not defined.
int32_t constant_lookup(const char *name, operand &out, int32_t language);
// Removes the newest definition when it is temporary.
void constant_remove(const char *name, int32_t language);
// Every definition, by first byte, then in byte order, the newest first.
using constant_visitor = void (*)(const char *name, const operand &value, void *data);
void constants_for_each(constant_visitor callback, void *data = nullptr);
// Empties the table (between the runs a test makes in one process).
void constants_clear();
