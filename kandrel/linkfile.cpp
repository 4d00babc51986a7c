// The link file: one block per source file, a marker line with the path and
// the modification time, then one line per library unit. Reading the
// previous file, looking entries up, and writing the new one in full.
#include "kandrel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

link_file_entry *previous_entries = nullptr;

namespace {

constexpr char marker[] = "--file-info:";
constexpr size_t marker_length = sizeof marker - 1;

bool read_line(FILE *file, std::string &line)
{
    line.clear();
    int c;
    while ((c = getc(file)) != EOF) {
        line.push_back(char(c));
        if (c == '\n')
            return true;
    }
    return !line.empty();
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string entry_path(const char *directory, const char *file_name)
{
    std::string path;
    if (directory && *directory && strcmp(directory, ".") != 0) {
        path = directory;
        if (path.back() != '/')
            path += '/';
    }
    path += file_name;
    return path;
}

link_file_entry *read_previous_link_file(const char *path)
{
    FILE *file = open_regular_file(path);
    if (!file)
        return nullptr;
    link_file_entry *head = nullptr, *tail = nullptr;
    link_file_line *line_tail = nullptr;
    std::string line;
    int32_t count = 0;
    while (read_line(file, line)) {
        ++count;
        if (line.compare(0, marker_length, marker) == 0) {
            // The time is read from the end of the line, so a path may hold ":".
            size_t content = line.size();
            if (content && line[content - 1] == '\n')
                --content;
            size_t p = content;
            while (p > marker_length && is_digit(line[p - 1]))
                --p;
            // line[p - 1] is the separator before the time; a line of digits
            // only after the marker has an empty path.
            const size_t path_end = p > marker_length ? p - 1 : marker_length;
            auto *entry = static_cast<link_file_entry *>(xmalloc(sizeof(link_file_entry)));
            entry->path = xstrndup(line.data() + marker_length, path_end - marker_length);
            entry->path_length = int32_t(path_end - marker_length);
            entry->mtime = strtoll(line.substr(p, content - p).c_str(), nullptr, 10);
            entry->line_number = count;
            if (tail)
                tail->next = entry;
            else
                head = entry;
            tail = entry;
            line_tail = nullptr;
        } else if (tail) {
            auto *kept = static_cast<link_file_line *>(xmalloc(sizeof(link_file_line)));
            kept->text = xstrndup(line.data(), line.size());
            kept->length = int32_t(line.size());
            if (line_tail)
                line_tail->next = kept;
            else
                tail->lines = kept;
            line_tail = kept;
        }
    }
    fclose(file);
    return head;
}

link_file_entry *find_previous_entry(link_file_entry *entries, const char *directory, const char *file_name,
                                     bool known, int64_t mtime)
{
    const std::string key = entry_path(directory, file_name);
    for (link_file_entry *entry = entries; entry; entry = entry->next) {
        if (size_t(entry->path_length) == key.size() && memcmp(entry->path, key.data(), key.size()) == 0)
            return known && entry->mtime == mtime ? entry : nullptr;
    }
    return nullptr;
}

const char *unit_kind_name(const ada_unit *unit)
{
    switch (unit->kind) {
    case 0: return "SPEC";
    case 1: return "BODY";
    case 2: return "PROC";
    default: return "";
    }
}

namespace {

std::string link_file_text(source_file_entry *files)
{
    std::string text;
    for (source_file_entry *file = files; file; file = file->next) {
        text += marker;
        text += entry_path(file->directory, file->file_name);
        text += ':';
        text += std::to_string(file->mtime_known ? file->mtime : 0);
        text += '\n';
        if (file->state == 1) {
            for (ada_unit *unit = file->units; unit; unit = unit->next) {
                text += '"';
                if (unit->directory && *unit->directory) {
                    text += unit->directory;
                    text += '/';
                }
                text += unit->file_name;
                text += "\" ";
                text += unit->full_name;
                text += ' ';
                text += unit_kind_name(unit);
                text += '\n';
            }
        } else if (file->state == 2 && file->previous) {
            for (link_file_line *line = file->previous->lines; line; line = line->next)
                text.append(line->text, size_t(line->length));
        }
    }
    return text;
}

void write_failed(const char *link_name)
{
    print_message(stderr, "Error", "Error : Cannot write link file \"%1\".\n", "%1 is a file name",
                  {std::string(link_name)});
}

} // namespace

// The new file is written beside the old one under a temporary name and
// renamed over it only when every write and the close succeeded, so the
// link file is never left truncated or half written.
bool write_link_file(source_file_entry *files, const char *link_name)
{
    auto open_failed = [&]() {
        print_message(stderr, "Error", "Error : Can't open link file \"%1\" for writting.\n", "%1 is a file name",
                      {std::string(link_name)});
        return false;
    };
    // A link file reached through a symbolic link is replaced at its target.
    // A link that leads nowhere (dangling, or part of a loop) is opened for
    // writing the way any named path is: the file it leads to is created
    // when that can be done, and otherwise the open fails; the link itself
    // is never replaced by a file.
    std::string target = link_name;
    struct stat status;
    const bool exists = lstat(link_name, &status) == 0;
    bool created = false;
    if (exists && S_ISLNK(status.st_mode)) {
        char *resolved = realpath(link_name, nullptr);
        if (!resolved) {
            const mode_t mask = umask(0);
            umask(mask);
            const int fd = open(link_name, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666 & ~mask);
            if (fd < 0)
                return open_failed();
            close(fd);
            created = true;
            resolved = realpath(link_name, nullptr);
        }
        if (!resolved)
            return open_failed();
        target = resolved;
        free(resolved);
    }
    const bool target_exists = stat(target.c_str(), &status) == 0;
    mode_t mode;
    if (target_exists) {
        mode = status.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // A failed run leaves no file behind that it made itself.
    auto give_up = [&](bool opening) {
        if (created)
            unlink(target.c_str());
        if (opening)
            return open_failed();
        write_failed(link_name);
        return false;
    };
    // An existing file that may not be written stays as it is.
    if (target_exists && access(target.c_str(), W_OK) != 0)
        return give_up(true);

    const std::string text = link_file_text(files);
    std::string temp = target + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        // A directory where no new file may be made, holding a link file
        // that may be written: the file is rewritten in place, each write
        // still checked.
        if (!target_exists)
            return give_up(true);
        FILE *out = fopen(target.c_str(), "w");
        if (!out)
            return give_up(true);
        bool ok = fwrite(text.data(), 1, text.size(), out) == text.size();
        ok = fclose(out) == 0 && ok;
        return ok || give_up(false);
    }
    FILE *out = fdopen(fd, "w");
    if (!out) {
        close(fd);
        unlink(temp.c_str());
        return give_up(true);
    }
    bool ok = fchmod(fd, mode) == 0;
    ok = fwrite(text.data(), 1, text.size(), out) == text.size() && ok;
    ok = fflush(out) == 0 && ok;
    // A file system that cannot sync (EINVAL) is not a write failure.
    ok = (fsync(fd) == 0 || errno == EINVAL) && ok;
    ok = fclose(out) == 0 && ok;
    if (ok)
        ok = rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return give_up(false);
    }
    return true;
}
