// Checked file operations, the generated-file list, header boxes and dates.
#include "checked_files.h"

#include "codetext.h"
#include "messages.h"
#include "options.h"
#include "quoting.h"
#include "run_files.h"
#include "sysio.h"
#include "ut_library.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char *const TOOL_VERSION = "8.3.1.0.277.021";

[[noreturn]] void fatal_on(const char *code, const char *name)
{
    emit_fatal_cleanup(code, name ? name : "");
}

int32_t header_language()
{
    return language_index >= 0 && language_index <= 2 ? language_index : 2;
}

// An output whose path named a file when it was created: it is written to a
// new file beside that one, which replaces it only when the output is closed,
// so that until then the file stays whole; should the run read it after all,
// the run is refused and nothing of it has been written over.
struct pending_output {
    FILE *stream;
    std::string temporary;
    std::string target;   // the file the path names (symbolic links followed)
    struct stat replaced; // that file's status
};
std::vector<pending_output> pending_outputs;

// An output still open when the process ends (its stream would have been
// flushed into the file by the exit) replaces its file then. After a fatal
// end the new file is gone already and the old one stays.
void finish_pending_outputs()
{
    for (const pending_output &pending : pending_outputs)
        if (fclose(pending.stream) == 0)
            (void)rename(pending.temporary.c_str(), pending.target.c_str());
    pending_outputs.clear();
}

// Creates the new file beside the one the path names; none when that is no
// regular file (a device, say), which is then opened as it is.
FILE *create_beside(const char *path, const struct stat &existing, std::string &temporary, std::string &target)
{
    char *resolved = realpath(path, nullptr);
    if (!resolved)
        return nullptr;
    target = resolved;
    free(resolved);
    const size_t slash = target.rfind('/');
    std::string pattern = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return nullptr;
    temporary = name.data();
    // The replacement keeps the permissions of the file it replaces.
    (void)fchmod(fd, existing.st_mode & 07777);
    FILE *stream = fdopen(fd, "w+");
    if (!stream) {
        close(fd);
        unlink(temporary.c_str());
    }
    return stream;
}

} // namespace

int32_t ut_cut_line(const std::string &text, const char *before_set, const char *after_set, int32_t width,
                    int32_t language, std::string &head, std::string &rest)
{
    // A cut adds at most a few characters (a closed and reopened string).
    std::vector<char> h(text.size() + 8), r(text.size() + 8);
    const int32_t result = str_cut_line(text.c_str(), before_set, after_set, width, language, h.data(), r.data());
    head.assign(h.data());
    rest.assign(r.data());
    return result;
}

int32_t file_open_read_silent(const char *path, FILE **out)
{
    *out = path ? sys_fopen_regular(path) : nullptr;
    struct stat status;
    if (*out && fstat(fileno(*out), &status) == 0)
        run_input_opened(path, status);
    return *out ? 1 : 0;
}

int32_t file_open_read(const char *path, FILE **out)
{
    if (!file_open_read_silent(path, out))
        fatal_on("IMPOUVFIC", path);
    return 1;
}

int32_t file_open_append(const char *path, FILE **out)
{
    *out = path ? fopen(path, "a+") : nullptr;
    if (!*out)
        fatal_on("IMPOUVFIC", path);
    return 1;
}

const char *generated_file_kind(const char *path)
{
    struct row {
        const char *extension;
        const char *kind;
    };
    static const row rows[] = {
        {"a", "ADA"},   {"ada", "ADA"}, {"adb", "ADA"},  {"ads", "ADA"}, {"C", "CPP"},   {"cpp", "CPP"},
        {"icc", "CPP"}, {"icpp", "CPP"}, {"cc", "CCP"},  {"iC", "CCP"},  {"c", "C"},     {"ic", "C"},
        {"h", "H"},     {"ro", "RO"},   {"rod", "ROD"},  {"tdc", "TDC"}, {"tsf", "TSF"}, {"ddt", "DDT"},
        {"mdt", "MDT"}, {"xrd", "XRD"},
    };
    const size_t length = path ? strlen(path) : 0;
    for (size_t back = 2; back <= 5; ++back) {
        if (back > length || path[length - back] != '.')
            continue;
        const char *extension = path + length - back + 1;
        for (const row &r : rows)
            if (strcmp(r.extension, extension) == 0)
                return r.kind;
        return nullptr;
    }
    return nullptr;
}

void generated_file_list_add(const char *path)
{
    const std::string &list = ut_lib().settings.generated_file_list;
    if (list.empty())
        return;
    const char *kind = generated_file_kind(path);
    if (!kind)
        return;
    run_output_check_and_note(list.c_str());
    FILE *stream = fopen(list.c_str(), "a");
    if (!stream)
        fatal_on("IMPOUVFIC", list.c_str());
    fprintf(stream, "%-3s %s\n", kind, path);
    if (ferror(stream)) {
        fclose(stream);
        fatal_on("IMPECRFIC", list.c_str());
    }
    if (fclose(stream) != 0)
        fatal_on("IMPFERFIC", list.c_str());
}

int32_t file_create_listed(const char *path, FILE **out)
{
    *out = nullptr;
    if (!path)
        fatal_on("IMPOUVFIC", path);
    run_output_check(path);
    struct stat existing;
    if (stat(path, &existing) == 0 && S_ISREG(existing.st_mode)) {
        pending_output pending{nullptr, {}, {}, existing};
        *out = create_beside(path, existing, pending.temporary, pending.target);
        if (*out) {
            run_output_noted(path, existing);
            pending.stream = *out;
            static const bool at_exit = atexit(finish_pending_outputs) == 0;
            (void)at_exit;
            // A fatal end of the run deletes the new file, not the old one.
            emit_output_file_add(pending.temporary.c_str());
            pending_outputs.push_back(std::move(pending));
            generated_file_list_add(path);
            return 1;
        }
    }
    *out = fopen(path, "w+");
    if (!*out)
        fatal_on("IMPOUVFIC", path);
    struct stat created;
    if (fstat(fileno(*out), &created) == 0)
        run_output_noted(path, created);
    // A fatal end of the run deletes what it created.
    emit_output_file_add(path);
    generated_file_list_add(path);
    return 1;
}

void file_write_line(const char *name, FILE *stream, const char *text)
{
    if (!stream) {
        const std::string argument = std::string("file_write_line ") + (name ? name : "");
        emit_internal_cleanup("ERRINTFCT", argument.c_str());
    }
    fputs(text ? text : "", stream);
    fputc('\n', stream);
    if (ferror(stream))
        fatal_on("IMPECRFIC", name);
}

void file_write_line(const char *name, FILE *stream, const std::string &text)
{
    if (!stream) {
        const std::string argument = std::string("file_write_line ") + (name ? name : "");
        emit_internal_cleanup("ERRINTFCT", argument.c_str());
    }
    fwrite(text.data(), 1, text.size(), stream);
    fputc('\n', stream);
    if (ferror(stream))
        fatal_on("IMPECRFIC", name);
}

int32_t file_rewind(const char *name, FILE *stream)
{
    // fseek, not rewind: rewind clears the error indicator and so would hide
    // a failed flush of what was written before.
    if (!stream || ferror(stream) || fseek(stream, 0L, SEEK_SET) != 0)
        fatal_on("IMPRESFIC", name);
    clearerr(stream);
    return 1;
}

void file_close(const char *name, FILE *stream, int32_t delete_flag)
{
    if (!stream)
        return;
    const bool failed = ferror(stream) != 0;
    // The file written: once removed or put in place of another, what the
    // run knew of the files it writes changes with it.
    struct stat written;
    const bool known = fstat(fileno(stream), &written) == 0;
    for (size_t i = 0; i < pending_outputs.size(); ++i) {
        if (pending_outputs[i].stream != stream)
            continue;
        const pending_output pending = pending_outputs[i];
        pending_outputs.erase(pending_outputs.begin() + std::ptrdiff_t(i));
        if (fclose(stream) != 0 || failed)
            fatal_on("IMPFERFIC", name);
        run_output_forget(pending.replaced);
        if (delete_flag) {
            if (unlink(pending.temporary.c_str()) != 0)
                fatal_on("IMPFERFIC", name);
            return;
        }
        if (rename(pending.temporary.c_str(), pending.target.c_str()) != 0)
            fatal_on("IMPFERFIC", name);
        if (known)
            run_output_noted(name, written);
        // Complete now; a later fatal end of the run deletes it as any other
        // output.
        emit_output_file_add(name);
        return;
    }
    if (fclose(stream) != 0 || failed)
        fatal_on("IMPFERFIC", name);
    if (delete_flag && name) {
        if (unlink(name) != 0)
            fatal_on("IMPFERFIC", name);
        if (known)
            run_output_forget(written);
    }
}

int32_t file_read_line(const char *name, FILE *stream, std::string &line)
{
    line.clear();
    if (!stream)
        return 0;
    // The line with its end, NUL bytes included, read through the stream's
    // buffer at once; the room it is read into is kept for the next line.
    static char *room = nullptr;
    static size_t room_size = 0;
    const ssize_t length = getdelim(&room, &room_size, '\n', stream);
    if (length > 0)
        line.assign(room, size_t(length));
    if (ferror(stream))
        fatal_on("IMPLECFIC", name);
    if (line.empty())
        return 0;
    const char last = line.back();
    if (last != '\n' && last != '\r')
        return 1;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (!line.empty())
        return 1;
    return feof(stream) ? 0 : 1;
}

void line_copier::put(bool with_feed)
{
    const char last = line_.back();
    if (last != '\n' && last != '\r') {
        out.append(line_);
        out += '\n';
        return;
    }
    size_t end = line_.size();
    while (end > 0 && (line_[end - 1] == '\n' || line_[end - 1] == '\r'))
        --end;
    if (end == 0 && !with_feed)
        return;
    out.append(line_, 0, end);
    out += '\n';
}

void line_copier::feed(const char *data, size_t size)
{
    size_t start = 0;
    while (start < size) {
        const char *end = static_cast<const char *>(memchr(data + start, '\n', size - start));
        if (!end) {
            line_.append(data + start, size - start);
            return;
        }
        const size_t stop = size_t(end - data) + 1;
        line_.append(data + start, stop - start);
        put(true);
        line_.clear();
        start = stop;
    }
}

void line_copier::finish()
{
    if (!line_.empty())
        put(false);
    line_.clear();
}

void file_copy_lines(const char *name, FILE *stream, const line_sink &sink)
{
    if (!stream)
        return;
    line_copier copier;
    static char block[1 << 16];
    for (;;) {
        const size_t n = fread(block, 1, sizeof block, stream);
        if (ferror(stream))
            fatal_on("IMPLECFIC", name);
        copier.feed(block, n);
        if (copier.out.size() >= sizeof block) {
            sink(copier.out.data(), copier.out.size());
            copier.out.clear();
        }
        if (n < sizeof block)
            break;
    }
    copier.finish();
    if (!copier.out.empty())
        sink(copier.out.data(), copier.out.size());
}

void text_copy_lines(const std::string &text, const line_sink &sink)
{
    if (text.empty())
        return;
    // Lines that file_write_line ended, none with a carriage return, are
    // copied as they stand.
    if (text.back() == '\n' && !memchr(text.data(), '\r', text.size())) {
        sink(text.data(), text.size());
        return;
    }
    line_copier copier;
    copier.feed(text.data(), text.size());
    copier.finish();
    if (!copier.out.empty())
        sink(copier.out.data(), copier.out.size());
}

void file_read_line_fixed(const char *name, FILE *stream, std::string &line)
{
    (void)file_read_line(name, stream, line);
}

int32_t file_read_chars_line(FILE *stream, char *buffer, int32_t size)
{
    if (size <= 0)
        return 0;
    int32_t n = 0;
    buffer[0] = '\0';
    if (!stream)
        return 0;
    while (n < size - 1) {
        const int c = getc_unlocked(stream);
        if (c == EOF) {
            buffer[n] = '\0';
            return 0;
        }
        if (c == '\n')
            break;
        buffer[n++] = char(c);
    }
    buffer[n] = '\0';
    return n;
}

void header_box_line(const char *name, FILE *stream, const char *open_mark, const char *close_mark,
                     const std::string &text)
{
    const std::string open = open_mark ? open_mark : "";
    const std::string close = close_mark ? close_mark : "";
    auto padded = [](std::string t, size_t width) {
        if (t.size() < width)
            t.append(width - t.size(), ' ');
        return t;
    };
    if (text.size() <= 67) {
        file_write_line(name, stream, open + "* " + padded(text, 68) + " *" + close);
        return;
    }
    std::string head, rest;
    if (ut_cut_line(text, "/", " ,", 68, 5, head, rest))
        file_write_line(name, stream, open + "* " + padded(head, 68) + " *" + close);
    else
        rest = text;
    while (rest.size() > 65) {
        std::string next;
        if (!ut_cut_line(rest, "/", " ,", 65, 5, head, next))
            break;
        file_write_line(name, stream, open + "*   " + padded(head, 66) + " *" + close);
        rest = next;
    }
    if (!rest.empty())
        file_write_line(name, stream, open + "*   " + padded(rest, 66) + " *" + close);
}

void header_box_write(const char *name, FILE *stream, const char *open_mark, const char *close_mark,
                      const char *command, const char *date)
{
    static const char *const tool_word[] = {"OUTIL", "OUTIL", "TOOL"};
    static const char *const file_word[] = {"FICHIER", "FICHIER", "FILE"};
    static const char *const command_word[] = {"COMMANDE", "COMMANDE", "COMMAND"};
    const int32_t w = header_language();
    const std::string open = open_mark ? open_mark : "";
    const std::string close = close_mark ? close_mark : "";
    // A text inside a "/* */" box cannot end the comment early, and no text
    // of the box can break its line.
    const bool block_comment = close == "*/";
    auto inside = [&](const char *text) {
        return block_comment ? gen_comment_text(text ? text : "") : gen_line_comment_text(text ? text : "");
    };
    const std::string a = open + std::string(72, '*') + close;
    const std::string b = open + "*" + std::string(70, ' ') + "*" + close;
    file_write_line(name, stream, a);
    header_box_line(name, stream, open_mark, close_mark,
                    std::string(tool_word[w]) + " : Unit Test Compiler VERSION " + TOOL_VERSION);
    if (!getenv("ORLIM_SUPPRESS_LINE_IN_HEADER"))
        file_write_line(name, stream, b);
    header_box_line(name, stream, open_mark, close_mark, std::string(command_word[w]) + " : " + inside(command));
    file_write_line(name, stream, b);
    if (!getenv("ORLIM_SUPPRESS_LINE_IN_HEADER"))
        header_box_line(name, stream, open_mark, close_mark, std::string(file_word[w]) + " : " + inside(name));
    file_write_line(name, stream, b);
    header_box_line(name, stream, open_mark, close_mark, "DATE : " + inside(date));
    file_write_line(name, stream, a);
}

void date_string(std::string &out)
{
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t now = time(nullptr);
    struct tm local {};
    if (now == time_t(-1) || !localtime_r(&now, &local))
        emit_internal_cleanup("ERRINTFCT", "time");
    char text[64];
    snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", days[local.tm_wday % 7], months[local.tm_mon % 12],
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 1900 + local.tm_year);
    out = text;
}

void date_short(std::string &out)
{
    date_string(out);
    out.resize(11);
}
