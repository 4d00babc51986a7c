// Argument files and environment references: an optional first pass over a
// program's raw arguments before the command-line engine analyses them.
// "@path" and "-OPTION=path" are replaced by the words of the file, and every
// $NAME (optionally closed by '%') by the variable's value. Every block comes
// from the engine's tracked allocation and is released by cab_free_all.
#pragma once

#include <cstdint>

// Builds the new argument array: 0 with argc/argv replaced, -1 (error shown)
// with both unchanged. The new array has exactly argc entries.
int32_t cab_prepare_arguments(int32_t *argc, char ***argv);

// Appends the words of an argument file to the array: 0 or -1 (shown).
int32_t cab_read_option_file(const char *path, int32_t *count, char ***array);

// Replaces the environment references of one text and appends the result
// (the text itself when nothing was replaced): 0 or -1.
int32_t cab_expand_env(char *text, int32_t *count, char ***array);
