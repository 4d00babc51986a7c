// Include directives: INCLUDE CODE copies a code file into the program,
// INCLUDE PTU pushes a script; before either is used its include tree is
// walked once, with a correspondence record I per directive.
#pragma once

#include <cstdint>
#include <string>

// The name as given when it is a readable regular file, else the first
// directory of the include list that holds one; "" when none does.
std::string resolve_include_name(const char *name);
// 1 for a C include line ('#', blanks, "include").
int32_t is_c_include_line(const char *line);
// The name of a C include line between '"' or '<' and '"' or '>'; 0 and
// the warning INC_NVIDE when there is none.
int32_t c_include_name(const char *line, std::string &name);
// C include lines and the script lines INCLUDE CODE and INCLUDE PTU.
int32_t is_include_line(const char *line);
int32_t include_line_name(const char *line, std::string &name);
// Walks the include tree of a file of kind F_INC (0), F_SOURCE (1) or F_PTU
// (2); each file is walked once.
void TRAITE_INCVERS(const char *name, int32_t kind, const char *pattern, std::string &version, int32_t language);
