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
// (2); each file is walked once. The lines of a source file are also
// searched for the version pattern: its first line gives the version (see
// version_extract), a later one NUVER_DBL. version receives the version
// found in the run. For an analysed language only a source file with a
// pattern is read, and only for its version and directives.
void TRAITE_INCVERS(const char *name, int32_t kind, const char *pattern, std::string &version, int32_t language);
// The file whose directives are being read ("" outside a walk).
const char *current_include_file_name();
// The include walk's current file and the version found so far forgotten,
// for a new compilation (ut_library_reset).
void includes_reset();
// 1 when the pattern occurs in the line, letters in either case.
int32_t line_has_pattern(const char *line, const char *pattern);
// After the pattern (both upper-cased), the text between the first two
// double quotes or single quotes, whichever comes first, becomes the
// version (upper case); nothing changes without two of them.
void version_extract(const char *line, const char *pattern);
// The version found so far in the run ("" for none).
const std::string &version_text();

// Include directives of other source syntaxes, for callers that read such
// files. The name extractors answer 0 after the warning INC_NVIDE (with the
// current include file) when they find no name.
// "%include" (any case) with nothing but blanks before it; text before it
// is the warning LIGNTRAIT and 0.
int32_t is_percent_include_line(const char *line);
// The text between the first '(' and the next ')', trimmed.
int32_t paren_include_name(const char *line, std::string &name);
// The first word (letters, digits, '$', '_') after INCLUDE (any case).
int32_t word_include_name(const char *line, std::string &name);
// An assembler INCLUDE: the line starts with a blank or a tab, is not a '*'
// comment, and its first word is INCLUDE (any case).
int32_t is_asm_include_line(const char *line);
// .INCLUDE or .COPY (any case) as the first word of a line that starts with
// a blank or a tab, or as the second word after a label; 0 for a ';'
// comment.
int32_t is_dot_include_line(const char *line);
// '$' and then INCLUDE or IC (any case) as the first word.
int32_t is_dollar_include_line(const char *line);
// The text between the first two single quotes, up to its first '/'.
int32_t quoted_include_name(const char *line, std::string &name);
// The trimmed rest after the later of .INCLUDE and .COPY (any case); double
// quotes around it are removed, a closing one alone gives no name.
int32_t dot_include_name(const char *line, std::string &name);
