// The symbol listing of an analysed C table: commented boxes and one line
// per global variable, per service variable and per declared type, in the
// scenario language of the run.
#pragma once

#include "c_model.h"

#include <string>
#include <vector>

// Writes one line (without its newline); answers false when it failed.
using c_line_writer = bool (*)(const char *line, void *context);

// Languages: 0 French, 1 French with accents, 2 English. services: the
// names of the services whose local variables are listed (none: no
// service). Answers 1 when every line was written, else 0.
int32_t C_write_symbol_listing(const char *output_name, c_symbol_table *table,
                               const std::vector<std::string> *services, const char *tool, const char *version,
                               const char *command, const char *date, int32_t language, c_line_writer writer,
                               void *context);
