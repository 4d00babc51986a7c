// The preprocessor's include search and the texts of the files it reads:
// regular files only, kept with the skips made through them until the reset.
#include "prepro_internal.h"
#include "prepro_state.h"

#include "atoms.h"
#include "messages.h"
#include "run_files.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

static included_file *included_files = nullptr;

// ---------------------------------------------------------------------------
// Include search

include_dir *append_directory(const char *text)
{
    auto *node = static_cast<include_dir *>(mem_calloc(1, sizeof(include_dir)));
    node->text = text ? mem_strdup(text) : nullptr;
    node->previous = dir_tail;
    if (dir_tail)
        dir_tail->next = node;
    else
        dir_head = node;
    dir_tail = node;
    if (text && int32_t(strlen(text)) > longest_dir)
        longest_dir = int32_t(strlen(text));
    return node;
}

// Reads a file whole when it is a regular file. Anything else (a directory,
// a device such as /dev/zero, a pipe) is never read: for the search it is a
// file that is not there. The file is opened without blocking, so that a
// pipe cannot hang the open, and its type is checked on the opened file.
// Answers the open file's status in *info; -1 when it is not readable (errno
// tells why), 0 when read into *text (mem_malloc'd, two bytes more than
// *length for the terminators added by prepare_text).
static int read_regular(const char *path, struct stat *info, char **text, int64_t *length)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        close(fd);
        errno = ENOENT;
        return -1;
    }
    run_input_opened(path, *info);
    // The buffer is the size of the file; it grows by doubling only when the
    // file is longer than its status said.
    int64_t size = info->st_size > 0 ? int64_t(info->st_size) + 1 : 1;
    char *buffer = static_cast<char *>(mem_malloc(uint64_t(size) + 2));
    int64_t used = 0;
    for (;;) {
        if (used == size) {
            size *= 2;
            buffer = static_cast<char *>(mem_realloc(buffer, uint64_t(size) + 2));
        }
        const ssize_t n = read(fd, buffer + used, size_t(size - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += int64_t(n);
    }
    close(fd);
    *text = buffer;
    *length = used;
    return 0;
}

// Makes a read text ready for scanning: a null byte ends it, a last line
// without its newline gets one, two null bytes follow, and trigraphs and
// digraphs are replaced. Answers the text's length.
static int64_t prepare_text(char *buffer, int64_t used)
{
    buffer[used] = '\0';
    used = int64_t(strlen(buffer));
    if (used > 0 && buffer[used - 1] != '\n')
        buffer[used++] = '\n';
    buffer[used] = '\0';
    buffer[used + 1] = '\0';
    replace_graphs(buffer);
    return used;
}

// What is known of the files met by the preprocessor, by the path they were
// looked for at: during one preprocessing call, the paths that were no
// readable regular file, so that the include search does not try them
// again; until the next reset, for each file read, the skips made through
// its text (skip_group), kept by the file's identity, with its prepared
// text (below). The text and the skips hold while the file's status is
// unchanged; the skips also depend on the dialect (literals end at a line
// end in some), so a change of dialect drops them. A file whose length
// differs from what its status said (a /proc file) keeps neither: it is
// read again at each inclusion.

static file_identity identity_of(const struct stat &info)
{
    return {info.st_dev, info.st_ino, info.st_size, int64_t(info.st_mtim.tv_sec), int64_t(info.st_mtim.tv_nsec),
            int64_t(info.st_ctim.tv_sec), int64_t(info.st_ctim.tv_nsec)};
}

static int32_t file_memory_depth = 0;
// These tables (and the two below) are never destroyed: the process exit
// takes their room back at once, without walking their nodes.
static std::unordered_map<std::string, bool> &missing_paths = *new std::unordered_map<std::string, bool>;
static std::map<file_identity, file_skips *> &skips_by_identity = *new std::map<file_identity, file_skips *>;

// The prepared texts of the files read since the last reset, by identity,
// and the identity each path had when it was read: a file included again
// (a header behind an include guard, or one reached by each of several
// preprocessing calls of a run) is looked at with one status call and
// neither read nor prepared again while its status is unchanged. Preparing
// a text depends on the text alone, and the scan never writes to it.
struct kept_text {
    char *buffer;
    int64_t length;
};
static std::map<file_identity, kept_text> &kept_texts = *new std::map<file_identity, kept_text>;
static std::unordered_map<std::string, file_identity> &kept_paths = *new std::unordered_map<std::string, file_identity>;
// The dialect the kept skips were made in.
uint32_t kept_pedantic = 0, kept_traditional = 0;

void file_memory_begin() { ++file_memory_depth; }

void file_memory_end()
{
    if (--file_memory_depth > 0)
        return;
    missing_paths.clear();
}

void release_kept_skips()
{
    for (auto &entry : skips_by_identity)
        delete entry.second;
    skips_by_identity.clear();
}

void release_kept_files()
{
    release_kept_skips();
    for (auto &entry : kept_texts)
        mem_free(entry.second.buffer);
    kept_texts.clear();
    kept_paths.clear();
}

// The prepared texts of the files open on the input stack, innermost last.
// The scan never writes to a text, so a file included again while it is
// open (a file that includes itself, directly or not) reads the text of its
// open level: its lines are read and prepared once, however deep the
// recursion goes.
struct open_file_text {
    file_identity identity;
    char *buffer;
    int64_t length;
};
static std::vector<open_file_text> open_file_texts;

// Finds and reads the file at path for an inclusion. Answers false when it
// is no readable regular file.
bool find_text(const std::string &path, file_text *text)
{
    *text = file_text{};
    const bool keep = file_memory_depth > 0;
    if (keep && missing_paths.count(path))
        return false;
    struct stat info;
    if (keep) {
        auto known = kept_paths.find(path);
        if (known != kept_paths.end() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            identity_of(info) == known->second) {
            auto kept = kept_texts.find(known->second);
            if (kept != kept_texts.end()) {
                text->known = true;
                text->identity = kept->first;
                text->buffer = kept->second.buffer;
                text->length = kept->second.length;
                text->owned = false;
                file_skips *&skips = skips_by_identity[text->identity];
                if (!skips)
                    skips = new file_skips;
                text->skips = skips;
                return true;
            }
        }
    }
    char *buffer = nullptr;
    int64_t used = 0;
    if (read_regular(path.c_str(), &info, &buffer, &used) != 0) {
        // only an answer of the file system itself is kept, not a shortage
        if (keep && errno != EMFILE && errno != ENFILE && errno != ENOMEM && errno != EINTR)
            missing_paths.emplace(path, true);
        return false;
    }
    text->known = true;
    text->identity = identity_of(info);
    for (const open_file_text &open : open_file_texts)
        if (open.identity == text->identity) {
            mem_free(buffer);
            text->buffer = open.buffer;
            text->length = open.length;
            text->owned = false;
            break;
        }
    const bool whole = used == int64_t(info.st_size);
    if (!text->buffer && keep && whole) {
        auto kept = kept_texts.find(text->identity);
        if (kept != kept_texts.end()) {
            // the same file reached through another path
            mem_free(buffer);
            text->buffer = kept->second.buffer;
            text->length = kept->second.length;
        } else {
            text->buffer = buffer;
            text->length = prepare_text(buffer, used);
            kept_texts.emplace(text->identity, kept_text{text->buffer, text->length});
        }
        text->owned = false;
        kept_paths[path] = text->identity;
    }
    if (!text->buffer) {
        text->buffer = buffer;
        text->length = prepare_text(buffer, used);
        text->owned = true;
    }
    if (keep && whole) {
        file_skips *&skips = skips_by_identity[text->identity];
        if (!skips)
            skips = new file_skips;
        text->skips = skips;
    }
    return true;
}

void include_file(const file_text &text, const char *path, prepro_output *out, include_dir *directory)
{
    if (level_top >= PREPRO_MAX_LEVELS - 1 || stack_short()) {
        prepro_report(MSG_FATAL, 0, "NBRECURSI", "");
        if (text.owned)
            mem_free(text.buffer);
        return;
    }
    prepro_level *level = push_level(atom_intern(path), 1, text.buffer, text.length, LEVEL_FILE);
    if (!level) {
        if (text.owned)
            mem_free(text.buffer);
        return;
    }
    if (text.owned)
        level->free_buffer = text.buffer;
    level->directory = directory;
    level->skips = text.skips;
    if (text.known)
        open_file_texts.push_back({text.identity, text.buffer, text.length});
    line_marker(level, out, false);
    rescan(out);
    if (text.known)
        open_file_texts.pop_back();
    pop_level();
    if (level_top >= 0)
        line_marker(&levels[level_top], out, false);
}

// The paths on the list of included files, for the test of membership (a
// header includes the same few files again and again). (Never destroyed,
// like the list.)
static std::unordered_set<std::string> &recorded_includes()
{
    static auto *recorded = new std::unordered_set<std::string>;
    return *recorded;
}

int32_t prepro_header_kind(const char *path)
{
    if (!path || !*path || recorded_includes().count(path) == 0)
        return 0;
    return prepro_is_system_file(path) ? 2 : 1;
}

static void remember_included(const std::string &path)
{
    if (!recorded_includes().insert(path).second)
        return;
    auto *f = static_cast<included_file *>(mem_calloc(1, sizeof(included_file)));
    f->path = mem_strdup(path.c_str());
    f->next = included_files;
    included_files = f;
}

// The paths of the system headers read (see prepro_is_system_file); never
// destroyed, like the list of included files.
static std::unordered_set<std::string> &system_files()
{
    static auto *files = new std::unordered_set<std::string>;
    return *files;
}

bool prepro_is_system_file(const char *path)
{
    return path && *path && system_files().count(path) != 0;
}

static bool parse_include_name(const char *text, const char *end, std::string &name, bool &angled)
{
    while (text < end && is_space(*text))
        ++text;
    while (end > text && is_space(end[-1]))
        --end;
    if (end - text < 2)
        return false;
    if ((*text == '"' && end[-1] == '"') || (*text == '<' && end[-1] == '>')) {
        const char close = *text == '"' ? '"' : '>';
        const char *c = static_cast<const char *>(memchr(text + 1, close, size_t(end - text - 1)));
        if (c != end - 1)
            return false;
        angled = *text == '<';
        name.assign(text + 1, size_t(end - text - 2));
        return !name.empty();
    }
    return false;
}

// Include search as C does it: a quoted name is looked for first in the
// directory of the including file, then along the search list; an angled
// name only along the search list (for #include_next, from the directory
// after the one the current file was found in); an absolute name as written.
void do_include(const char *text, const char *end, prepro_level *level, prepro_output *out,
                const directive_entry *entry)
{
    std::string name;
    bool angled = false;
    if (!parse_include_name(text, end, name, angled)) {
        prepro_output expanded;
        expand_to_buffer(&expanded, text, end, OUT_INCLUDE);
        const bool ok = parse_include_name(expanded.buffer, expanded.buffer + expanded.used, name, angled);
        mem_free(expanded.buffer);
        if (!ok) {
            prepro_report(MSG_WARNING, 0, "ERINCLUDE", "");
            return;
        }
    }
    const bool is_next = entry->length == 12;
    include_dir *start = dir_head;
    if (is_next && angled)
        start = level->directory ? level->directory->next : dir_head;
    file_text file;
    bool opened = false;
    std::string found;
    include_dir *where = nullptr;
    if (name[0] == '/') {
        opened = find_text(name, &file);
        found = name;
        where = start;
    } else {
        if (!angled) {
            const prepro_level *named = innermost_named();
            std::string dir;
            if (named && named->name) {
                const char *slash = strrchr(named->name, '/');
                if (slash)
                    dir.assign(named->name, size_t(slash - named->name));
                if (slash == named->name)
                    dir = "/";
            }
            found = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
            opened = find_text(found, &file);
            where = nullptr;
        }
        for (include_dir *d = start; !opened && d; d = d->next) {
            found = d->text ? std::string(d->text) + "/" + name : name;
            opened = find_text(found, &file);
            where = d;
        }
    }
    if (!opened) {
        prepro_report(MSG_FATAL, 0, "IMPOUVFIC", name.c_str());
        return;
    }
    const prepro_level *including = innermost_named();
    if (angled || (including && prepro_is_system_file(including->name)))
        system_files().insert(found);
    remember_included(found);
    include_file(file, found.c_str(), out, where);
}

std::string prepro_find_include(const char *name)
{
    const std::string wanted = name ? name : "";
    if (wanted.empty())
        return std::string();
    auto regular = [](const std::string &path) {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    };
    if (wanted[0] == '/')
        return regular(wanted) ? wanted : std::string();
    // A quoted name of a text without a file name: as written, then along
    // the search list.
    if (regular(wanted))
        return wanted;
    for (include_dir *d = dir_head; d; d = d->next) {
        const std::string path = d->text ? std::string(d->text) + "/" + wanted : wanted;
        if (regular(path))
            return path;
    }
    return std::string();
}
