// Argument files and environment references.
#include "cab_argfile.h"

#include "cab.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace {

// Rewrites a program's argument array, putting the words of argument files in place of the
// arguments that name them and environment values in place of $NAME references.
// cab_prepare_arguments sends each non-null argument to cab_read_option_file or straight to
// cab_expand_env. The file reader collects words in word_buffer, whose finish also goes through
// cab_expand_env, and that function adds the result with append_entry. An error stops the walk
// before the caller's argc and argv are touched.
constexpr int32_t WORD_CHUNK = 1025;

bool name_character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Appends one entry to the array under construction.
int32_t append_entry(char *text, int32_t *count, char ***array)
{
    // Keeps (count + 1) * sizeof(char *) within int32_t, the size type handed to the allocator.
    if (*count >= INT32_MAX / int32_t(sizeof(char *)) - 1) {
        cab_no_memory();
        return -1;
    }
    char **grown = *array == nullptr
                       ? static_cast<char **>(cab_malloc(int32_t(sizeof(char *))))
                       : static_cast<char **>(cab_realloc(*array, int32_t((*count + 1) * sizeof(char *))));
    if (!grown)
        return -1;
    grown[*count] = text;
    *array = grown;
    ++*count;
    return 0;
}

// The word being read from an argument file.
struct word_buffer {
    char *text = nullptr;
    int32_t length = 0;
    int32_t capacity = 0;

    bool start()
    {
        text = static_cast<char *>(cab_malloc(WORD_CHUNK));
        length = 0;
        capacity = text ? WORD_CHUNK : 0;
        return text != nullptr;
    }

    // The test keeps one byte free for the terminator that finish writes: 1024 characters fit in
    // the first 1025 bytes, and the next one grows the buffer to 2050. If growing fails, text and
    // capacity keep their old values.
    bool store(char c)
    {
        if (length + 1 >= capacity) {
            if (capacity > INT32_MAX - WORD_CHUNK) {
                cab_no_memory();
                return false;
            }
            char *grown = static_cast<char *>(cab_realloc(text, capacity + WORD_CHUNK));
            if (!grown)
                return false;
            text = grown;
            capacity += WORD_CHUNK;
        }
        text[length++] = c;
        return true;
    }

    // An empty word is dropped; a finished one is handed on and a fresh
    // buffer started (the array refers to the finished one).
    bool finish(int32_t *count, char ***array)
    {
        if (length == 0)
            return true;
        text[length] = '\0';
        if (cab_expand_env(text, count, array) < 0)
            return false;
        return start();
    }
};

} // namespace

// Each replacement builds a new block, so the caller's text is not written to. A reference to an
// unset variable stays in the text as it is, a closing '%' included.
int32_t cab_expand_env(char *text, int32_t *count, char ***array)
{
    char *current = text;
    size_t position = 0;
    while (current[position]) {
        if (current[position] != '$') {
            ++position;
            continue;
        }
        size_t name_end = position + 1;
        while (name_character(current[name_end]))
            ++name_end;
        size_t reference_end = name_end;
        if (current[reference_end] == '%')
            ++reference_end;
        const std::string name(current + position + 1, name_end - position - 1);
        const char *value = name.empty() ? nullptr : getenv(name.c_str());
        if (!value) {
            // Even with an empty name this moves past the '$', so the loop advances; in "$$A" the
            // second '$' is then examined in its turn.
            position = reference_end;
            continue;
        }
        const size_t value_length = strlen(value);
        const size_t rest_length = strlen(current + reference_end);
        const size_t total = position + value_length + rest_length + 1;
        if (total >= size_t(INT32_MAX)) {
            cab_no_memory();
            return -1;
        }
        char *replaced = static_cast<char *>(cab_malloc(int32_t(total)));
        if (!replaced)
            return -1;
        memcpy(replaced, current, position);
        memcpy(replaced + position, value, value_length);
        memcpy(replaced + position + value_length, current + reference_end, rest_length + 1);
        current = replaced;
        // The inserted value is not scanned, nor is the character after it.
        if (rest_length == 0)
            break;
        // With A set to "xy", "$A/b" becomes "xy/b" and the scan resumes at index 3, the 'b'.
        // Without the break above, an empty rest would put position one past the terminator.
        position += value_length + 1;
    }
    return append_entry(current, count, array);
}

// Words go directly to cab_expand_env, so "@path" inside a file stays an ordinary word and files
// do not nest. Words added before a failure remain in the array.
int32_t cab_read_option_file(const char *path, int32_t *count, char ***array)
{
    FILE *file = fopen(path, "r");
    if (!file) {
        cab_error(CAB_FILE_NOT_FOUND, path);
        return -1;
    }
    // Only a regular file is read: a directory, a device (an endless one
    // such as /dev/zero) or a pipe is a file that cannot be read.
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        fclose(file);
        cab_error(CAB_FILE_NOT_READABLE, path);
        return -1;
    }
    word_buffer word;
    bool ok = word.start();
    bool line_start = true, comment = false, quoted = false;
    int c;
    while (ok && (c = getc(file)) != EOF) {
        if (comment) {
            if (c == '\n') {
                comment = false;
                line_start = true;
            }
            continue;
        }
        if (c == '\n') {
            line_start = true;
            ok = quoted ? word.store('\n') : word.finish(count, array);
            continue;
        }
        // Spaces and tabs leave line_start set, so an indented '#' opens a comment too, while the
        // one in a#b is an ordinary character.
        if (c == '#' && line_start) {
            comment = true;
            continue;
        }
        if (c == ' ' || c == '\t') {
            ok = quoted ? word.store(char(c)) : word.finish(count, array);
            continue;
        }
        line_start = false;
        if (c == '\r') {
            ok = quoted ? word.store('\r') : word.finish(count, array);
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\') {
            const int next = getc(file);
            if (next == EOF)
                break;
            // A backslash before a newline vanishes with it, so the word goes on in the next line.
            // Before an ordinary character or a quote both are stored, and the quote does not
            // toggle quoted.
            if (next != '\n' && next != '\r')
                ok = word.store('\\') && word.store(char(next));
        } else {
            ok = word.store(char(c));
        }
    }
    // A read failure (a directory, an I/O error) is reported, never taken
    // for the end of the file.
    const bool read_failed = ok && ferror(file);
    fclose(file);
    if (!ok)
        return -1;
    if (read_failed) {
        cab_error(CAB_FILE_NOT_READABLE, path);
        return -1;
    }
    // Hands on a last word that no newline closed.
    return word.finish(count, array) ? 0 : -1;
}

int32_t cab_prepare_arguments(int32_t *argc, char ***argv)
{
    const cab_descriptor *descriptor = cab_get_descriptor();
    const char prefix = descriptor ? descriptor->option_prefix : '-';
    const char separator = descriptor ? descriptor->value_separator : '=';
    int32_t count = 0;
    char **array = nullptr;
    for (int32_t i = 0; i < *argc; ++i) {
        char *argument = (*argv)[i];
        if (!argument)
            continue;
        // Entry 0, the program name, is expanded but not tried as an argument file. In "-OPTION=f"
        // the letters fill indexes 1 to 6, the separator is at 7 and the path starts at 8. Index 7
        // is read only once the letters match, so at worst it is the terminator.
        int32_t result;
        if (i == 0)
            result = cab_expand_env(argument, &count, &array);
        else if (argument[0] == '@')
            result = cab_read_option_file(argument + 1, &count, &array);
        else if (argument[0] == prefix && strncasecmp(argument + 1, "OPTION", 6) == 0
                 && argument[7] == separator)
            result = cab_read_option_file(argument + 8, &count, &array);
        else
            result = cab_expand_env(argument, &count, &array);
        if (result < 0)
            return -1;
    }
    *argc = count;
    *argv = array;
    return 0;
}
