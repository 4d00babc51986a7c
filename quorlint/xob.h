// The XML result file: its frame (header, source files, positions), the
// violations (trap) and the justifications (justify).
#pragma once

#include "frontend.h"
#include "program_options.h"

#include <cstdint>
#include <cstdio>

// The open result file, or none (writers then write nothing). The front end
// sets it aside while it declares an undeclared callee implicitly.
FILE *xob_stream();
void xob_set_stream(FILE *stream);

// The result-file name for an argument: its extension replaced by "xob"
// (appended when it has none).
std::string xob_file_name(const char *argument);

int xob_open(const char *argument, const program_options *options);
void xob_close();
void xob_abort_close();

int xob_enter_source_file(const char *name, const char *path, int file_system_flag, int system_flag,
                          int number, int no_version);
void xob_leave_source_file(uint32_t sequence);
void xob_end_source_file_element();

void xob_position(const source_position *pos);
void xob_function_close(const source_position *pos);
void xob_trap(const char *identifier, const source_position *pos, const char *names,
              const source_position *second);
void xob_justify(const char *name, const source_position *pos, const char *nbline, int all,
                 const char *comment);

void xob_write_escaped(FILE *stream, const char *text);
