// Shared records and services of kandrel, the Ada link-file builder.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// ---- run settings -------------------------------------------------------
extern bool relative_mode;
extern bool silent_mode;
extern bool force_mode;
extern bool defaults_used;
// Set when a directory or a file the run was asked to read could not be
// read; the link file is still written, and the run ends with status 7.
extern bool read_failed;

// ---- memory ---------------------------------------------------------------
// Zero-filled allocation; exhaustion ends the program with status 9.
void *xmalloc(size_t size);
void xfree(void *pointer);
char *xstrdup(const char *text);
char *xstrndup(const char *text, size_t length);
// Resizes a block; exhaustion ends the program with status 9.
void *xrealloc(void *pointer, size_t size);

// ---- messages ---------------------------------------------------------------
// Translates a text in a context (with its translator comment).
QString tr_text(const char *context, const char *text, const char *comment = nullptr);
// Replaces %1..%9 by the values; a value is never scanned again and a
// placeholder without a value is left out.
QString fill(const QString &pattern, const QStringList &values);
// Writes a text in the local 8-bit encoding, unchanged ("%" is an ordinary
// character), or through a pattern whose single "%s" receives the text.
void print_qstring(FILE *stream, const QString &text, const char *format = nullptr);
// Translates, fills and prints a message. The values are raw bytes (names
// as the system gives them), put into the translated text unchanged.
void print_message(FILE *stream, const char *context, const char *text, const char *comment,
                   const std::vector<std::string> &values = {});
[[noreturn]] void exit_program(int status);
// Ends the run with status 7, nothing written, when the file `input` the
// run has opened to read (a source, the list of directories) is the link
// file it is to write.
struct stat;
void refuse_link_over_input(const struct stat &input, const char *path);

// ---- extension lists ----------------------------------------------------
struct extension_item {
    char *text;
    int32_t length;
    int32_t priority;
    extension_item *next;
};
extern extension_item *authorized_list;
extern extension_item *forbidden_list;

// ---- parser products -------------------------------------------------------
struct ada_unit {
    uint32_t kind; // 0 SPEC, 1 BODY, 2 PROC
    char *full_name;
    char *file_name;
    char *directory;
    ada_unit *next;
};

struct name_item {
    char *name;
    name_item *next;
};

// Value of a token, copied onto the parser's value stack (trivially copyable
// so that the parser's stacks can grow).
struct token_value {
    int64_t line;
    int64_t column;
    char *text;
    name_item *names;
    // Length of a dotted name that the parser joined in place (its buffer
    // holds joined_capacity(length) bytes); 0 for every other text.
    int64_t joined_length;
};

// ---- previous link file -------------------------------------------------------
struct link_file_line {
    char *text;
    int32_t length;
    link_file_line *next;
};

struct link_file_entry {
    char *path;
    int64_t mtime;
    int32_t line_number;
    int32_t path_length;
    link_file_line *lines;
    link_file_entry *next;
};

// ---- source files -------------------------------------------------------------
struct source_file_entry {
    char *file_name;
    char *directory;
    extension_item *extension;
    source_file_entry *next;
    int32_t state; // 0 listed, 1 parsed, 2 reused
    ada_unit *units;
    link_file_entry *previous;
    int64_t mtime;     // modification time taken when the entry was made
    bool mtime_known;  // false: the status could not be read (written as 0)
};

// ---- directory scan -------------------------------------------------------------
extern const char *current_directory_text; // directory text copied into units
extern char *start_directory;
void scan_directory(const char *typed);
extern source_file_entry *source_files;
extension_item *find_matching_extension(extension_item *list, const char *name);
bool is_directory(const char *path);
bool is_regular_file(const char *path);
// Opens a path for reading when it is a regular file; none otherwise (also
// for a directory, a device or a pipe, which are never read).
FILE *open_regular_file(const char *path);
std::string relative_text(const std::string &start, const std::string &current);

// ---- scanner and parser --------------------------------------------------------
void scanner_start(FILE *input);
int ac_yylex();
extern token_value ac_yylval;
extern int64_t scan_line;
int ac_yyparse();
void reset_scope_stack();
ada_unit *parse_ada_file(const char *file_name);

// ---- link file ------------------------------------------------------------------
link_file_entry *read_previous_link_file(const char *path);
extern link_file_entry *previous_entries;
// The entry of the file when its path and modification time are unchanged;
// the time is the one the caller took for the file (known: its status read).
link_file_entry *find_previous_entry(link_file_entry *entries, const char *directory, const char *file_name,
                                     bool known, int64_t mtime);
bool write_link_file(source_file_entry *files, const char *link_name);
const char *unit_kind_name(const ada_unit *unit);
// Path written for a file: directory text, "/" unless it already ends with
// one, then the file name; the file name alone for an empty or "." text.
std::string entry_path(const char *directory, const char *file_name);
