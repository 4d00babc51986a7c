// File names of the script compilers: the 16-bit file checksum, joining and
// splitting paths, relative paths, extensions from environment variables,
// temporary names and tests on files. Output buffers are the callers' path
// buffers (FILE_NAME_SIZE bytes unless a size is given); results never run
// past them: longer results are cut, always terminated.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t FILE_NAME_SIZE = 20000;
constexpr size_t PATH_BUFFER_SIZE = 20480;

// Kind of file of the unit-test script library, 0 to 15.
using file_kind = int32_t;
constexpr file_kind FILE_KIND_COUNT = 16;

// 16-bit cyclic redundancy check, polynomial 0x1021. initial >= 0: the
// register starts with its low byte in both halves; initial < 0: it goes on
// from previous. reflect < 0: input bytes and the result bit-reversed.
// The value is in the low 16 bits of the result.
uint32_t checksum16_buffer(uint32_t previous, const void *data, uint64_t length,
                           int16_t initial, int32_t reflect);

void path_join(const char *directory, const char *name, char *out, size_t size = FILE_NAME_SIZE);
char *path_join_alloc(const char *first, const char *second);
void split_extension(char *path, char *out, size_t size = FILE_NAME_SIZE);
void split_base_extension(const char *name, char *extension, char *base, size_t size = FILE_NAME_SIZE);
// New block (free with mem_free) with the path from directory `from` to
// directory `to`, ending with '/' unless empty; none unless both are absolute.
char *relative_path(const char *from, const char *to);

void append_extension(char *name, const char *extension, size_t size = FILE_NAME_SIZE);
// Appends "." and the variable's value, or the default extension when the
// variable is unset or empty. A value holding '/' or ".." is refused with the
// warning "BADEXTENV" and the default is used.
void append_extension_env(char *name, const char *default_extension, const char *variable,
                          size_t size = FILE_NAME_SIZE);
const char *file_kind_extension(file_kind kind);
const char *install_directory();

// A new, private (created, mode 0600) file in the working directory named
// "file" + six unique characters + suffix; out receives its name.
char *temp_name(char *out, const char *suffix, size_t size = PATH_BUFFER_SIZE);
// Same with the name "xv" + six unique characters; out holds at least 9 bytes.
void temp_mktemp(char *out);
// A file the run made for itself alone (a reservation of temp_name): it is
// removed with the run's temporary files (emit_remove_temp_files), at the
// end of the run as on a fatal message or an internal error.
void temp_remove_at_end(const char *path);
// Removes the files so named, and forgets them.
void temp_remove_now();

int32_t file_unreadable(const char *path);
int32_t file_executable(const char *path);
int32_t check_directory(const char *path);

void path_split(const char *path, char *directory, char *name, size_t size = FILE_NAME_SIZE);
void file_name_part(const char *path, char *out, size_t size = FILE_NAME_SIZE);
void dir_name_part(const char *path, char *out, size_t size = FILE_NAME_SIZE);
void path_absolute(char *out, const char *path, size_t size = FILE_NAME_SIZE);
void path_full_existing(const char *path, char *out, size_t size = FILE_NAME_SIZE);
void logical_name_value(const char *variable, const char *default_value, char *out,
                        size_t size = FILE_NAME_SIZE);
// New block (free with mem_free): backslashes of a relative path doubled.
char *path_escape_backslashes(const char *path);
