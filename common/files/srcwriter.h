// Writer of generated C and C++ source files with a running indentation
// level: one blank per level at the start of every line that does not begin
// with '#'. One file at a time.
#pragma once

#include <cstdint>

void src_open(const char *path);
// Creates the file only when it does not exist: 0 (nothing opened) when it
// does; any other failure to create it is fatal, as in src_open.
int32_t src_open_new(const char *path);
void src_close();
void src_line(const char *text);
void src_open_brace();
void src_close_brace();
void src_else();
void src_endif();
void src_ifdef(const char *name);
void src_define(const char *name, const char *value);
void src_undef(const char *name);
// The current indentation level.
int32_t src_level();
