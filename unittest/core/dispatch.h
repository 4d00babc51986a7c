// The statement dispatcher: one script line at a time, by keyword, with the
// script-language rules, the test phases and the sequence mode; the keyword
// tests of the include handling.
#pragma once

#include "statements.h"

#include <cstdint>
#include <string>

void dispatch_statement(const char *line, int32_t language, int32_t dialect, const char *context,
                        const ut_selections &selections, int32_t simulation);
// The pending native code preprocessed and, for an analysed language while
// no stub definition is open, analysed as declarations and freed (the step
// before each statement's handler).
void native_code_step(int32_t language);
// 1 when a keyword of that column (0 French, 1 English, 2 both) is accepted
// in the current script language; switches the language while allowed.
int32_t check_keyword_language(int32_t column);
// A line split like a statement: its first word upper-cased (letters,
// digits, '$' and '_') and the rest from the first non-blank after it.
void statement_split(const std::string &line, std::string &word, std::string &rest);
// Include lines: INCLUDE or INCLURE followed by CODE or PTU.
int32_t include_line_code_name(const char *line, std::string &name);
int32_t is_include_ptu_line(const char *line);
int32_t is_include_code_line(const char *line);
