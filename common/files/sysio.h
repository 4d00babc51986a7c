// Memory wrappers and checked C-library calls. Memory exhaustion is the
// internal error "ERRINTFCT" (status 9); a failed checked call writes the
// "cstsyst" text to the standard error stream and ends with status 7.
#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

void *mem_malloc(uint64_t size);
void *mem_calloc(uint64_t count, uint64_t size);
void *mem_realloc(void *block, uint64_t size);
char *mem_strdup(const char *text);
void mem_free(void *block);
void mem_zero(void *block, uint64_t size);
void *checked_malloc(int32_t size);
void *checked_realloc(void *block, int32_t size);
char *checked_strdup(const char *text);

// Writes the "FATAL ERROR on '<name>'" text; does not end the program.
void cstsyst_fatal(const QString &name);
[[noreturn]] void exit_flush(int32_t status);

int checked_fprintf(FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));
// The caller sizes the buffer; prefer checked_snprintf where the size is known.
int checked_sprintf(char *buffer, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Bounded form: output longer than the buffer is cut (always terminated).
int checked_snprintf(char *buffer, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
int checked_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Writes size bytes; a failed write ends the run as a failed fprintf does.
void checked_fwrite(FILE *stream, const char *bytes, size_t size);
int checked_fclose(FILE *stream);
constexpr int CHECKED_FGETS_SIZE = 20000;
// Reads one line into a buffer of at least CHECKED_FGETS_SIZE bytes: 0 when a
// line was read, 1 at the end of the file.
int checked_fgets(FILE *stream, char *buffer);
int32_t checked_strtol(const char *text);
// 0 when a file is missing, 2 when the first is newer than the second, else 1.
int file_newer(const char *first, const char *second);

int32_t sys_strlen(const char *text);
int32_t sys_atoi(const char *text);
char *sys_strcpy(char *destination, const char *text);
char *sys_strcpy_dst(char *destination, const char *text);
char *sys_strcat(char *destination, const char *text);
const char *sys_strchr(const char *text, int character);
const char *sys_strstr(const char *text, const char *pattern);
int sys_strcmp(const char *first, const char *second);
int sys_strncmp(const char *first, const char *second, int32_t count);
void *sys_memset(void *block, int byte, int32_t count);
int sys_fopen(const char *path, const char *mode, FILE **out);
// Opens a path for reading when it is a regular file; none otherwise (a
// directory, a device or a pipe is never read as a text).
FILE *sys_fopen_regular(const char *path);
int sys_feof(FILE *stream);
int sys_unlink(const char *path);
void sys_free(void *block);
int sys_getpid();
// out (at least size bytes) receives the variable's value, cut to fit, or "".
char *getenv_copy(const char *variable, char *out, size_t size);
const char *current_date_text();
int random_number();
