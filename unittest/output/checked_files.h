// Checked file operations of the unit-test library on C standard streams:
// every failure of an open, read, write, rewind or close is a fatal message
// naming the file (after the temporary section files are removed). Also the
// generated-file list, the boxed header comment of generated files and the
// date texts of those headers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Opens a regular file for reading; anything else (missing, a directory, a
// pipe, a device) is the fatal IMPOUVFIC with the path. Returns 1.
int32_t file_open_read(const char *path, FILE **out);
// The same without a message: 0 when the file could not be opened.
int32_t file_open_read_silent(const char *path, FILE **out);
// Opens for appending and reading ("a+"); failure is IMPOUVFIC. Returns 1.
int32_t file_open_append(const char *path, FILE **out);
// Creates or truncates ("w+"); failure is IMPOUVFIC. The path is then listed
// in the generated-file list when one is set, and a fatal message or an
// internal error later in the run deletes the file. Returns 1.
int32_t file_create_listed(const char *path, FILE **out);
// Appends the list line of a created path to the generated-file list, when
// one is set and the path's extension has a kind word.
void generated_file_list_add(const char *path);
// The kind word of a path ("CPP", "C", "H" ...), or none.
const char *generated_file_kind(const char *path);

// Writes the text and a line feed; a stream error is IMPECRFIC with the
// file name. A stream of none is the internal error ERRINTFCT.
void file_write_line(const char *name, FILE *stream, const char *text);
void file_write_line(const char *name, FILE *stream, const std::string &text);
// Goes back to the start; failure is IMPRESFIC with the file name. Returns 1.
int32_t file_rewind(const char *name, FILE *stream);
// Closes (IMPFERFIC on failure) and, with the flag, deletes the file
// (IMPFERFIC on failure); nothing for a stream of none.
void file_close(const char *name, FILE *stream, int32_t delete_flag);

// Reads one whole line, however long. Line feeds and carriage returns at its
// end are removed. 0 at the end of the file (nothing read, or only line ends
// before the end), else 1. A stream of none gives "" and 0. A read error is
// the fatal IMPLECFIC with the file name.
int32_t file_read_line(const char *name, FILE *stream, std::string &line);
// The lines of a text as file_read_line reads them, each ended as
// file_write_line ends it: the line feeds and carriage returns that end a
// line become one line feed; a last piece without a line feed gets one,
// unless only line ends are left of it. The text goes in by pieces (feed),
// then finish; the copy collects in out, which the caller may empty at any
// time.
class line_copier {
public:
    void feed(const char *data, size_t size);
    void finish();
    std::string out;

private:
    void put(bool with_feed);
    std::string line_;
};
// Where a copy of lines goes, in pieces.
using line_sink = std::function<void(const char *data, size_t size)>;
// Gives every line file_read_line reads from the stream's position on to the
// sink as file_write_line writes each, in large blocks; a read error is the
// fatal IMPLECFIC with the file name.
void file_copy_lines(const char *name, FILE *stream, const line_sink &sink);
// The same for the lines of a text held in memory.
void text_copy_lines(const std::string &text, const line_sink &sink);
// The same without a result: "" at the end of the file.
void file_read_line_fixed(const char *name, FILE *stream, std::string &line);
// Reads characters up to a line feed (not stored) or size - 1 characters
// into the buffer; the number stored, or 0 when the end of the file was met
// (what was read stays, terminated). Carriage returns are kept.
int32_t file_read_chars_line(FILE *stream, char *buffer, int32_t size);

// The boxed header comment of a generated file between the marks (either
// may be empty).
void header_box_write(const char *name, FILE *stream, const char *open_mark, const char *close_mark,
                      const char *command, const char *date);
// One folded line of the box: 72 characters between the marks.
void header_box_line(const char *name, FILE *stream, const char *open_mark, const char *close_mark,
                     const std::string &text);

// The local date and time as "Mon Dec 14 01:29:06 2026" (English names).
void date_string(std::string &out);
// Its first 11 characters ("Mon Dec 14 ").
void date_short(std::string &out);

// The line cutter of the support library on growing texts.
int32_t ut_cut_line(const std::string &text, const char *before_set, const char *after_set, int32_t width,
                    int32_t language, std::string &head, std::string &rest);
