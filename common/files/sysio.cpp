/*
 * Wraps allocation, stdio, string, file and process calls so that callers need not test for the
 * common failures. A failed allocation goes through memory_overflow to an internal error, while a
 * failed checked call goes through checked_failure, which writes the message and ends the process
 * with status 7. The sys_ functions mostly pass straight through to the C library and leave errors
 * to the caller. State kept between calls is limited to the date buffer and the flag that says
 * whether the random generator still needs its seed.
 */
#include "sysio.h"

#include "messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void memory_overflow()
{
    emit_internal("ERRINTFCT",
                  msg_translate("Error Parameter", "memory overflow",
                                "Used as a parameter for 'ERRINTFCT' error message"));
}

// cstsyst_fatal only writes the text and returns; exit_flush is what keeps the noreturn promise.
// Since that uses exit, atexit handlers still run, and the source writer's handler removes a
// half-written source.
[[noreturn]] void checked_failure(const QString &name)
{
    cstsyst_fatal(name);
    exit_flush(7);
}

} // namespace

void *mem_malloc(uint64_t size)
{
    // malloc(0) may return null, which would be taken for exhausted memory, so an empty request
    // asks for one byte.
    void *block = malloc(size ? size : 1);
    if (!block)
        memory_overflow();
    return block;
}

void *mem_calloc(uint64_t count, uint64_t size)
{
    if (!count)
        count = 1;
    if (!size)
        size = 1;
    // Small records (most of them) come from the allocator's per-size caches,
    // which its own zeroing allocation passes by, and are cleared here.
    if (size <= 1024 && count <= 1024 / size) {
        // The division in the test bounds the product without computing it, so count * size cannot
        // overflow here. With size 24, 1024 / 24 is 42: 42 records take 1008 bytes and come this
        // way, while 43 go to calloc.
        void *block = malloc(count * size);
        if (!block)
            memory_overflow();
        // the compiler would merge malloc and memset into calloc again: the
        // empty statement keeps them apart
        __asm__ volatile("" : : "r"(block) : "memory");
        memset(block, 0, count * size);
        return block;
    }
    // calloc checks the multiplication itself and returns null when it overflows, which then ends
    // as memory overflow.
    void *block = calloc(count, size);
    if (!block)
        memory_overflow();
    return block;
}

void *mem_realloc(void *block, uint64_t size)
{
    // A size of 0 could make realloc free the block and return null, so it becomes 1. A null block
    // is allowed and acts as a new allocation; after the call only the returned pointer may be
    // used.
    void *result = realloc(block, size ? size : 1);
    if (!result)
        memory_overflow();
    return result;
}

char *mem_strdup(const char *text)
{
    size_t n = strlen(text) + 1;
    char *copy = static_cast<char *>(mem_malloc(n));
    memcpy(copy, text, n);
    return copy;
}

void mem_free(void *block) { free(block); }
void mem_zero(void *block, uint64_t size) { memset(block, 0, size); }

void *checked_malloc(int32_t size)
{
    // A negative size is taken as 0 before the conversion; -1 would otherwise become the largest
    // 64-bit value.
    return mem_malloc(size < 0 ? 0 : uint64_t(size));
}

void *checked_realloc(void *block, int32_t size)
{
    return mem_realloc(block, size < 0 ? 0 : uint64_t(size));
}

// Null passes through as null, whereas mem_strdup needs a real string.
char *checked_strdup(const char *text) { return text ? mem_strdup(text) : nullptr; }

void cstsyst_fatal(const QString &name)
{
    QString text = msg_translate("Fatal Error (cstsyst)",
                                 "FATAL ERROR on '%1',\n Please contact your administrative.",
                                 "'%1' is a function name");
    put_text(fill_placeholders(text, {name}), stderr);
}

void exit_flush(int32_t status)
{
    fflush(stderr);
    fflush(stdout);
    exit(status);
}

int checked_fprintf(FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vfprintf(stream, format, args);
    va_end(args);
    if (n == -1)
        checked_failure(QStringLiteral("fprintf"));
    return n;
}

int checked_sprintf(char *buffer, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vsprintf(buffer, format, args);
    va_end(args);
    if (n == -1)
        checked_failure(QStringLiteral("sprintf(") + QString::fromLocal8Bit(format));
    return n;
}

int checked_snprintf(char *buffer, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // The result is the length the whole text needs, not what was stored: "hello" into 4 bytes
    // leaves "hel" and returns 5. A caller detects a cut by a result not below size.
    int n = vsnprintf(buffer, size, format, args);
    va_end(args);
    if (n == -1)
        checked_failure(QStringLiteral("sprintf(") + QString::fromLocal8Bit(format));
    return n;
}

int checked_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vprintf(format, args);
    va_end(args);
    if (n == -1)
        checked_failure(QStringLiteral("printf(") + QString::fromLocal8Bit(format) + QLatin1Char(')'));
    // Returns the flush result, 0 on success, and not a character count as checked_fprintf does.
    return fflush(stdout);
}

void checked_fwrite(FILE *stream, const char *bytes, size_t size)
{
    if (size && fwrite(bytes, 1, size, stream) != size)
        checked_failure(QStringLiteral("fwrite"));
}

int checked_fclose(FILE *stream)
{
    // A write that failed earlier (a full disk while the buffer was flushed)
    // leaves the stream's error mark set even when the final flush succeeds:
    // the file is then incomplete, which must not pass for a good close.
    const bool failed_before = ferror(stream) != 0;
    int r = fclose(stream);
    if (failed_before)
        checked_failure(QStringLiteral("fwrite"));
    // In src_close the path is still remembered at this point, so a failed close also removes the
    // incomplete source on exit.
    if (r == -1)
        checked_failure(QStringLiteral("fclose"));
    return r;
}

int checked_fgets(FILE *stream, char *buffer)
{
    // The newline stays in the buffer. A line longer than 19999 characters arrives in pieces over
    // several calls.
    if (fgets(buffer, CHECKED_FGETS_SIZE, stream))
        return 0;
    if (ferror(stream))
        checked_failure(QStringLiteral("fgets"));
    // Empties the buffer at the end of the file, so the previous line is not left in it.
    buffer[0] = '\0';
    return 1;
}

int32_t checked_strtol(const char *text)
{
    // The prefix picks the base: "0x1F" gives 31, "017" gives 15 and "42" gives 42. A lone "0" is
    // read as octal, with the same value.
    int base = 10;
    size_t n = strlen(text);
    if (n >= 2 && text[1] == 'x')
        base = 16;
    else if (n >= 1 && text[0] == '0')
        base = 8;
    char *end = nullptr;
    long value = strtol(text, &end, base);
    // Fails only when no number could be read at all; text after the digits is ignored, so "12ab"
    // gives 12.
    if (end == text)
        checked_failure(QStringLiteral("strtol"));
    return int32_t(value);
}

int file_newer(const char *first, const char *second)
{
    struct stat a{}, b{};
    if (stat(first, &a) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return 0;
        checked_failure(QStringLiteral("stat"));
    }
    if (stat(second, &b) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return 0;
        checked_failure(QStringLiteral("stat"));
    }
    // Times are compared in whole seconds, and equal times give 1. Files changed at seconds 100
    // and 100 give 1; 101 against 100 gives 2.
    return a.st_mtime > b.st_mtime ? 2 : 1;
}

int32_t sys_strlen(const char *text) { return int32_t(strlen(text)); }
int32_t sys_atoi(const char *text) { return int32_t(atoi(text)); }
char *sys_strcpy(char *destination, const char *text) { return strcpy(destination, text); }
char *sys_strcpy_dst(char *destination, const char *text) { return strcpy(destination, text); }
char *sys_strcat(char *destination, const char *text) { return strcat(destination, text); }
const char *sys_strchr(const char *text, int character) { return strchr(text, character); }
const char *sys_strstr(const char *text, const char *pattern) { return strstr(text, pattern); }
int sys_strcmp(const char *first, const char *second) { return strcmp(first, second); }
int sys_strncmp(const char *first, const char *second, int32_t count)
{
    // A negative count compares no characters, so the strings count as equal.
    return strncmp(first, second, count < 0 ? 0 : size_t(count));
}
void *sys_memset(void *block, int byte, int32_t count) { return memset(block, byte, count < 0 ? 0 : size_t(count)); }

int sys_fopen(const char *path, const char *mode, FILE **out)
{
    *out = fopen(path, mode);
    // On failure errno is still that of fopen, which src_open_new reads to tell an existing file
    // from other errors.
    return *out ? 1 : 0;
}

FILE *sys_fopen_regular(const char *path)
{
    // Opened without blocking, so that a pipe cannot hang the open; the
    // type is checked on the opened file itself.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    // Non-blocking mode served only the open, so it is taken off again and the other flags are
    // kept.
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE *file = fdopen(fd, "r");
    // After a successful fdopen the stream owns the descriptor and fclose closes both; only on
    // failure must it be closed here.
    if (!file)
        close(fd);
    return file;
}

int sys_feof(FILE *stream) { return feof(stream) ? 1 : 0; }
int sys_unlink(const char *path) { return unlink(path); }
void sys_free(void *block) { mem_free(block); }
int sys_getpid() { return int(getpid()); }

char *getenv_copy(const char *variable, char *out, size_t size)
{
    const char *value = getenv(variable);
    if (size == 0)
        return out;
    // One byte is held back for the terminator: "hello" with size 4 gives "hel". An unset variable
    // gives length 0 and so an empty string.
    size_t n = value ? strnlen(value, size - 1) : 0;
    if (n)
        memcpy(out, value, n);
    out[n] = '\0';
    return out;
}

const char *current_date_text()
{
    // The returned text lives in this one buffer, so the next call overwrites it; a caller that
    // needs it longer must copy it.
    static char text[64];
    time_t now = time(nullptr);
    char *t = ctime(&now);
    size_t n = t ? strnlen(t, sizeof text - 1) : 0;
    if (n)
        memcpy(text, t, n);
    text[n] = '\0';
    // ctime ends its text with a newline, which is cut so the date can stand inside a line.
    if (n && text[n - 1] == '\n')
        text[n - 1] = '\0';
    return text;
}

int random_number()
{
    static bool seed_pending = true;
    if (seed_pending) {
        // Seeding happens once, at the first call. Seeding each time would restart the sequence
        // and repeat the same number within one second.
        srand(unsigned(time(nullptr)));
        seed_pending = false;
    }
    return rand();
}
