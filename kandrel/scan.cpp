// Directory scan: takes each named directory once, collects its Ada sources
// in a fixed order, and re-uses or parses each of them.
#include "kandrel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Set while scan_directory works through the files of one directory and null again once it is
// done.
const char *current_directory_text = nullptr;
source_file_entry *source_files = nullptr;

namespace {

// Last entry of source_files, kept so that a new entry is appended without walking the list and
// the files of successive directories stay in scan order.
source_file_entry *source_files_tail = nullptr;
// Canonical paths of the directories already accepted by scan_directory.
std::vector<std::string> seen_directories;

} // namespace

// Follows symbolic links, so a link to a directory counts as one; a path that cannot be examined
// gives false.
bool is_directory(const char *path)
{
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool is_regular_file(const char *path)
{
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// Returns null when the path cannot be opened or is not a regular file. On success the stream owns
// the descriptor, so the caller's fclose releases both.
FILE *open_regular_file(const char *path)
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
    // O_NONBLOCK was wanted for the open alone; it is removed before the stream does its reading.
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // A failed fdopen leaves the descriptor with its caller, so it has to be closed here.
    FILE *file = fdopen(fd, "r");
    if (!file)
        close(fd);
    return file;
}

// Returns the first item of the list whose text ends the name, so list order decides between
// overlapping extensions. The name must be longer than the extension: with the text ".ads",
// "main.ads" is compared from offset 4 and matches, while a file called just ".ads" does not.
extension_item *find_matching_extension(extension_item *list, const char *name)
{
    const size_t length = strlen(name);
    for (extension_item *item = list; item; item = item->next) {
        const size_t item_length = size_t(item->length);
        if (length > item_length && memcmp(name + length - item_length, item->text, item_length) == 0)
            return item;
    }
    return nullptr;
}

// Compared byte by byte: "/" never occurs inside a multi-byte character, so
// the result is the same as a comparison of characters, and names that are
// not valid in the locale's encoding pass unchanged.
std::string relative_text(const std::string &start, const std::string &current)
{
    const size_t common = std::min(start.size(), current.size());
    // Index of the last slash inside the common prefix. For start "/a/b/c" and current "/a/d" the
    // prefix is "/a/" and c is 2, so "b/c" has to be left and "d" entered.
    size_t c = 0;
    for (size_t k = 0; k < common && start[k] == current[k]; ++k)
        if (start[k] == '/')
            c = k;
    // Number of levels to climb: one for the first component after c and one for each further
    // slash. In the example "b/c" gives 2, and the result is "../../d".
    size_t n = 0;
    if (c + 1 < start.size()) {
        n = 1;
        for (size_t k = c + 1; k < start.size(); ++k)
            if (start[k] == '/')
                ++n;
        // A trailing slash closes the last component and starts no new one, so "/a/b/" counts as
        // deep as "/a/b".
        if (start.back() == '/')
            --n;
    }
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text.append("../");
    // When current has nothing after the common slash, only the climb remains and loses its final
    // slash: from "/a" to "/" the text is "..".
    if (c + 1 < current.size())
        text.append(current, c + 1, std::string::npos);
    else if (!text.empty() && text.back() == '/')
        text.pop_back();
    if (text.empty())
        text.push_back('.');
    return text;
}

// Changes the working directory of the whole process to the named directory, so that the files can
// be opened by bare name, and goes back to start_directory at the end. A directory that cannot be
// used sets read_failed and lets the run go on; losing track of the working directory ends the
// program.
void scan_directory(const char *typed)
{
    const std::string typed_text = typed;
    if (!is_directory(typed)) {
        print_message(stderr, "Error", "Error : \"%1\" is not a directory name.\n", "%1 is a string", {typed_text});
        read_failed = true;
        return;
    }
    // Resolving links and dots makes "src" and "./src" the same directory. If realpath fails, the
    // typed text serves as the key.
    char *canonical = realpath(typed, nullptr);
    const std::string canonical_text = canonical ? canonical : typed;
    free(canonical);
    if (std::find(seen_directories.begin(), seen_directories.end(), canonical_text) != seen_directories.end()) {
        if (!silent_mode)
            print_message(stdout, "Message", "Warning: Duplicate directory on command line (ignored): \"%1\"\n",
                          "%1 is a directory name", {typed_text});
        return;
    }
    seen_directories.push_back(canonical_text);

    reset_scope_stack();

    if (chdir(typed) != 0) {
        print_message(stderr, "Error", "Error : Cannot change current working directory to \"%1\"\n",
                      "%1 is a directory name", {typed_text});
        read_failed = true;
        return;
    }
    char *working = getcwd(nullptr, 0);
    if (!working) {
        print_message(stderr, "Error", "Error : Cannot get current working directory.\n", nullptr);
        exit_program(7);
    }
    char *directory_text;
    if (relative_mode) {
        const std::string relative = relative_text(start_directory, working);
        directory_text = xstrndup(relative.data(), relative.size());
        free(working);
    } else {
        directory_text = xstrdup(working);
        free(working);
    }
    current_directory_text = directory_text;

    std::vector<source_file_entry *> files;
    // The working directory is already the scanned one, so "." is opened and the names from
    // readdir can go straight to stat and open.
    DIR *dir = opendir(".");
    if (!dir) {
        print_message(stderr, "Error", "Error : cannot get directory entry for \"%1\"\n", "%1 is a directory name",
                      {typed_text});
        // No return here: the file list stays empty and the code below still frees the text and
        // changes back to start_directory.
        read_failed = true;
    } else {
        while (struct dirent *entry = readdir(dir)) {
            const char *name = entry->d_name;
            if (!strcmp(name, ".") || !strcmp(name, ".."))
                continue;
            struct stat status;
            // An entry that stat cannot examine, such as a dangling link, goes on to open, whose
            // failure is then reported.
            const bool exists = stat(name, &status) == 0;
            if (exists && !S_ISREG(status.st_mode))
                continue; // directories, pipes, sockets, devices: never opened
            // Opened without blocking, so that an entry replaced meanwhile by
            // a pipe cannot hang the scan.
            const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                print_message(stderr, "Error", "Error : can't open file \"%1\"\n", "%1 is a file name",
                              {std::string(name)});
                read_failed = true;
                continue;
            }
            struct stat opened;
            const bool regular = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
            close(fd);
            if (!regular)
                continue;
            // The forbidden list wins over the authorized one: a name that matches both is left
            // out.
            extension_item *extension = find_matching_extension(authorized_list, name);
            if (!extension || find_matching_extension(forbidden_list, name))
                continue;
            // a source the run reads must not be the link file it writes
            refuse_link_over_input(opened, name);
            auto *file = static_cast<source_file_entry *>(xmalloc(sizeof(source_file_entry)));
            file->file_name = xstrdup(name);
            file->extension = extension;
            files.push_back(file);
        }
        closedir(dir);
    }
    // readdir gives no fixed order, so files are sorted by the priority of their extension, lowest
    // first, and then by the bytes of their name. A "b" file of priority 1 thus comes before an
    // "a" file of priority 2.
    std::stable_sort(files.begin(), files.end(), [](const source_file_entry *a, const source_file_entry *b) {
        if (a->extension->priority != b->extension->priority)
            return a->extension->priority < b->extension->priority;
        return strcmp(a->file_name, b->file_name) < 0;
    });

    if (!silent_mode)
        print_message(stdout, "Message", "Checking directory \"%1\" ...\n", "%1 is a directory name", {typed_text});

    for (source_file_entry *file : files) {
        // Each entry gets its own copy, because directory_text is freed below in relative mode
        // while the entries stay in source_files.
        file->directory = xstrdup(directory_text);
        // The time recorded for the file is the one seen now, before it is
        // parsed: a file changed during the run is parsed again next time.
        struct stat status;
        if (stat(file->file_name, &status) == 0) {
            file->mtime = int64_t(status.st_mtime);
            file->mtime_known = true;
        }
        // An earlier entry found for the same directory, name and time spares the parse, and the
        // file gets state 2. Without one, or in force mode, the file is parsed now and gets state
        // 1.
        link_file_entry *previous = nullptr;
        if (!force_mode)
            previous = find_previous_entry(previous_entries, directory_text, file->file_name, file->mtime_known,
                                           file->mtime);
        if (previous) {
            file->state = 2;
            file->previous = previous;
        } else {
            file->state = 1;
            fflush(stdout);
            file->units = parse_ada_file(file->file_name);
        }
        if (source_files_tail)
            source_files_tail->next = file;
        else
            source_files = file;
        source_files_tail = file;
    }

    if (relative_mode)
        xfree(directory_text);
    current_directory_text = nullptr;

    // The next typed directory may be a relative path, which is resolved against the working
    // directory; carrying on from the wrong place would scan the wrong files, so a failure is
    // fatal.
    if (chdir(start_directory) != 0) {
        print_message(stderr, "Error", "Error : Cannot come back to directory \"%1\"\n", "%1 is a directory name",
                      {std::string(start_directory)});
        exit_program(7);
    }
}
