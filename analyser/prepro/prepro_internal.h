// Shared between the preprocessor's engine and its #if expression parser.
#pragma once

#include <cstddef>
#include <cstdint>

// Reports through the installed callback at the given line (0: the line of
// the innermost named input level); a level-2 message is counted.
void prepro_report(int32_t level, uint32_t line, const char *code, const char *argument);
// Whether a name is in the macro table with any kind.
bool prepro_is_defined(const char *name);
// The size in bytes that sizeof answers in #if for a text as written.
int64_t prepro_sizeof_text(const char *text, size_t length);
// Evaluates an expanded #if text: nonzero when the group is taken.
int32_t prepro_if_eval(const char *text);
