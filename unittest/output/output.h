// The output-file manager of the unit-test library. Generated lines go to
// the current target: the current section stream (0 near, 1 far), or one of
// the temporary section files that collect the code of the test (a.tmp,
// b.tmp), of the element (c.tmp, d.tmp), of the program's end (e.tmp,
// f.tmp) or of the alternate redirection (h.tmp), which are copied back line
// by line when their part ends. The temporary files live in a private
// directory of the working directory; those of a test, an element, the
// program's end and the alternate redirection hold their lines in memory
// and go to disk only when they outgrow OUT_TEMP_HELD_LIMIT bytes. The side
// files are the tables, annex and constants files. Long texts are folded at
// 80 columns.
#pragma once

#include "ut_library.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The most bytes a temporary file of a test, an element, the program's end
// or the alternate redirection holds in memory; one line more and it is
// written to its file on disk, which takes its later lines.
constexpr size_t OUT_TEMP_HELD_LIMIT = 64 * 1024;

// Makes the private directory and the eleven names, once per run.
void out_temp_names_make();
// The name of a temporary file ("" before the names are made).
const char *out_temp_name(int32_t file);
// Its stream on disk (none while it is held in memory).
FILE *out_temp_stream(int32_t file);

// ---- Plain writers (nothing while generation is suppressed) ----
void out_write_line(const char *text);
void out_write_line(const std::string &text);
void out_write_kind0_second(const char *text);
void out_write_kind3(const char *text);
void out_write_kind4(const char *text);
void out_write_section0(const char *text);
void out_write_section1(const char *text);
void out_select_section(int32_t index);
void out_alternate_on();
void out_alternate_off();
int32_t out_alternate_active();
// A block's text held apart: from out_hold_begin on, the lines that would
// reach the section stream go to h.tmp (through the alternate redirection),
// and out_hold_release copies them to the section stream, all of them
// whatever the generation state then (they were written while it was on).
// While a text is held, out_file_scope_on sends the lines to the section
// stream itself, ahead of the held text and of the open temporary files,
// until out_file_scope_off.
void out_hold_begin();
void out_hold_release();
int32_t out_holding();
void out_file_scope_on();
void out_file_scope_off();
// Side files, whatever the generation state.
void annex_file_write(const char *text);
void constants_file_write(const char *text);
void constants_file_write_both(const char *text);

// ---- Folded writers ----
void out_write_folded(const char *text, int32_t language);
void out_write_folded_current(const char *text, int32_t language);
void out_write_line_folded(const char *text);
void out_write_text_folded(const char *text, int32_t language);
void out_write_block_folded(const char *text, int32_t language);
void out_write_with_folded(const char *text);
void out_write_section1_folded(const char *text, int32_t language);
void out_write_separate_folded(const char *text, int32_t language);

// ---- Temporary section files by kind (0, 1, 3, 4, 6) ----
int32_t out_open_sections(int32_t kind);
void out_merge_sections(int32_t kind);

// ---- Section and side files ----
// Makes a stream opened by the caller (the program file) section 0; the
// caller keeps closing it.
void out_section0_attach(const char *path, FILE *stream);
int32_t out_section1_open(const char *path, int32_t language, int32_t ignored, const char *command, const char *date);
int32_t tables_file_open(const char *path, int32_t language, int32_t ignored, const char *command, const char *date);
int32_t annex_file_open(const char *path, int32_t language, int32_t ignored, const char *command, const char *date);
int32_t constants_file_open(const char *path, int32_t language, int32_t enable, const char *command,
                            const char *date);
int32_t out_separate_open();
int32_t out_with_open();
void out_separate_close();
int32_t out_separate_cancel();
void out_section0_close(int32_t delete_flag);
void out_section1_close(int32_t delete_flag);
void tables_file_close(int32_t ignored, int32_t delete_flag);
void annex_file_close(int32_t delete_flag);
void constants_file_close(int32_t ignored, int32_t delete_flag);
int32_t reread_file_open(const char *path);
int32_t reread_file_line(std::string &line);
void reread_file_close();

// Comment marks of a program language (0 to 7); none outside.
void comment_marks(int32_t language, const char **open_mark, const char **close_mark);

// ---- Listing banner and rename list ----
void write_command_banner(const char *file_name, const char *command, const char *date);
void rename_list_append(const char *name);
void rename_list_close();
// The listing echo in lines of at most 80 characters, also cut at line
// feeds of the text; nothing for an empty text.
void diag_echo_folded(const char *text);
