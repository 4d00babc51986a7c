// The single reporting path of the rule checks: filtering, justifications,
// console lines with the -SILENT cap, and the result-file trap; the map of
// front-end message numbers to rules; listed-name reports; the line counter
// of the size metrics.
#pragma once

#include "frontend.h"
#include "rule_catalogue.h"

#include <cstdint>

void report_rule(rule_id rule, const source_position *pos, const char *names, const source_position *second);
void report_rule_names(rule_id rule, const source_position *pos, const char *names);
// QVR_110_10 is reported once at a position: a function pointer's conversion
// is found by the essential-type walk and by the conversion hook.
void report_rule_at(rule_id rule, const source_position *pos);
// A construct written in a macro of a system header (the comma, the
// conditional operator, the sizeof and the if statement of assert): the
// user's text holds none of it, so its own rules are not reported, unless
// -CHECKSYSINCLUDE asks for the system headers' violations. What the user's
// text passed to the macro is reported as written.
bool system_macro_expression(fe_expr e);
bool system_macro_statement(fe_stmt s);
bool system_macro_else(fe_stmt s);
void report_rule_value(rule_id rule, const source_position *pos, int32_t value);
void print_rule_message(rule_id rule, const char *names, const source_position *second);

void add_justification(const char *name, const source_position *pos, const char *nbline, int all,
                       const char *comment);
int is_justified(rule_id rule, const fe_source_file *file, uint32_t line);

// 1 when the message number is in the map (its rule was reported and the
// front end must not issue the diagnostic), else 0.
int report_front_end_diagnostic(int number, const source_position *pos);

void report_if_listed(const char *name, const source_position *pos, const rule_id *list);
void report_if_listed_basename(const char *path, const source_position *pos, const rule_id *list);

void count_source_lines(const char *path, int32_t first, int32_t unused, int32_t last, int32_t *total,
                        int32_t *non_empty, int32_t *non_comment, int32_t *code);

// Starts classing the lines of the primary source on a worker thread, from
// the front end's buffer once the parse enters the file (the first count of
// that file joins it); the end of the run joins it when no count did.
void start_source_line_counts(const char *path);
void finish_source_line_counts();

// Forgets the justifications and the printed-line counter (tests).
void reset_reporting();
