// kandrel: scans directories of Ada sources and writes a link file that
// lists, for each source file, its modification time and the library units
// it declares. Start-up, command line, usage and version texts, messages.
#include "kandrel.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifndef KANDREL_BUILD_DATE
// The build can define these three macros itself; the values here are used only when it does not.
#define KANDREL_BUILD_DATE "2021-10-04"
#endif
#ifndef KANDREL_BUILD_TIME
#define KANDREL_BUILD_TIME "09:13:00"
#endif
#ifndef KANDREL_BUILD_OS
#define KANDREL_BUILD_OS "Linux"
#endif

// -r sets it and -a clears it, so the later of the two on the command line wins.
bool relative_mode = false;
bool silent_mode = false;
// Set by -f: main then leaves the previous link file unread, and previous_entries stays null.
bool force_mode = false;
// True when KANDREL_EXT gives no extension and main fills in its own three; print_usage picks its
// heading by it.
bool defaults_used = false;
bool read_failed = false;

extension_item *authorized_list = nullptr;
extension_item *forbidden_list = nullptr;

namespace {

constexpr const char *product_version = "8.3.1.0.277.021";
constexpr const char *build_number = "277.021";
// An extension item is at most 254 characters long.
constexpr size_t extension_buffer_size = 256;

} // namespace

// ---- memory -------------------------------------------------------------------

void *xmalloc(size_t size)
{
    // A request for 0 bytes becomes 1, so a null result can only mean exhaustion. The zero fill
    // matters to callers: read_previous_link_file, for one, never sets the next and lines pointers
    // of a new entry and relies on them being null.
    void *block = calloc(1, size ? size : 1);
    if (!block) {
        print_message(stderr, "Fatal Error", "\nFatal Error: cannot allocate %1 bytes\n",
                      "%1 is the unallocatable size (a number)", {std::to_string(size)});
        exit_program(9);
    }
    return block;
}

// Unlike xmalloc, bytes gained by growing the block are not zeroed. A size of 0 is raised to 1
// because realloc with 0 may free the block and return null, which would look like exhaustion
// here.
void *xrealloc(void *pointer, size_t size)
{
    void *block = realloc(pointer, size ? size : 1);
    if (!block) {
        print_message(stderr, "Fatal Error", "\nFatal Error: cannot allocate %1 bytes\n",
                      "%1 is the unallocatable size (a number)", {std::to_string(size)});
        exit_program(9);
    }
    return block;
}

void xfree(void *pointer)
{
    if (pointer)
        free(pointer);
}

// Copies exactly length bytes and adds the terminator itself, so the text needs none at that
// point: read_extension_env uses this to cut pieces out of the middle of a value. The caller
// guarantees that length bytes can be read, and frees the copy.
char *xstrndup(const char *text, size_t length)
{
    auto *copy = static_cast<char *>(xmalloc(length + 1));
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char *xstrdup(const char *text)
{
    return xstrndup(text, strlen(text));
}

// ---- messages -------------------------------------------------------------------

QString tr_text(const char *context, const char *text, const char *comment)
{
    return QCoreApplication::translate(context, text, comment);
}

// One pass over the pattern, appending to a separate result, is what keeps values from being
// scanned again: "%1 %2" with the values "a%2" and "b" gives "a%2 b". A "%" not followed by 1 to 9
// is copied as it stands.
QString fill(const QString &pattern, const QStringList &values)
{
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
            const int index = pattern[i + 1].unicode() - u'1';
            if (index < values.size())
                out += values[index];
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

void print_qstring(FILE *stream, const QString &text, const char *format)
{
    const QByteArray local = text.toLocal8Bit();
    if (format && *format) {
        std::string out;
        const std::string pattern = format;
        // The format never reaches printf. Only the first "%s" is replaced, and a format without
        // one is printed alone, dropping the text.
        const size_t at = pattern.find("%s");
        if (at == std::string::npos) {
            out = pattern;
        } else {
            out = pattern.substr(0, at);
            out.append(local.constData(), size_t(local.size()));
            out += pattern.substr(at + 2);
        }
        fwrite(out.data(), 1, out.size(), stream);
    } else {
        fwrite(local.constData(), 1, size_t(local.size()), stream);
    }
}

void print_message(FILE *stream, const char *context, const char *text, const char *comment,
                   const std::vector<std::string> &values)
{
    // The translated text is converted to local bytes before the values go in. Doing it the other
    // way round would pass file names through QString and change those that are not valid in the
    // local encoding.
    const QByteArray pattern = tr_text(context, text, comment).toLocal8Bit();
    std::string out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const size_t index = size_t(pattern[i + 1] - '1');
            if (index < values.size())
                out += values[index];
            ++i;
            continue;
        }
        out += c;
    }
    fwrite(out.data(), 1, out.size(), stream);
}

// exit does not unwind the stack, so the QCoreApplication that is a local of main is not destroyed
// on this path.
void exit_program(int status)
{
    fflush(stdout);
    fflush(stderr);
    exit(status);
}

namespace {

// ---- start-up -------------------------------------------------------------------

void load_translations(QCoreApplication *application)
{
    // main calls this before it looks at the options, so even -h and -version end with status 7
    // when RAREZIZED is unset or empty.
    const char *root = getenv("RAREZIZED");
    if (!root || !*root) {
        print_qstring(stderr, QStringLiteral("Fatal Error: please setup RAREZIZED environment variable.\n"));
        exit_program(7);
    }
    const std::string dir = std::string(root) + "/lib/locale";
    if (!is_directory(dir.c_str())) {
        // Built from raw bytes rather than with fill, so that a directory name the locale cannot
        // decode is still printed exactly.
        const std::string text = "Fatal Error: directory doesn't exist '" + dir + "'\n";
        fwrite(text.data(), 1, text.size(), stderr);
        exit_program(7);
    }
    const QString locale = QLocale::system().name();
    // Qt searches the translator installed last first, so a text found in both catalogues comes
    // from zarnident_.
    for (const char *prefix : {"vekcatalog_", "zarnident_"}) {
        // The application is the parent and deletes the translators that stay; one that fails to
        // load is deleted at once.
        auto *translator = new QTranslator(application);
        if (translator->load(QString::fromLatin1(prefix) + locale, QString::fromLocal8Bit(dir.c_str())))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

extension_item *new_extension(const char *text, size_t length)
{
    auto *item = static_cast<extension_item *>(xmalloc(sizeof(extension_item)));
    item->text = xstrndup(text, length);
    item->length = int32_t(length);
    // A placeholder until append_extension gives the item its place in a list.
    item->priority = -1;
    return item;
}

// Walks the links themselves rather than the items, so an empty list needs no special case. Each
// new item gets the last priority plus one: the defaults .ads, .adb and .ada receive 0, 1 and 2.
void append_extension(extension_item **list, extension_item *item)
{
    extension_item **link = list;
    int32_t priority = 0;
    while (*link) {
        priority = (*link)->priority + 1;
        link = &(*link)->next;
    }
    item->priority = priority;
    item->next = nullptr;
    *link = item;
}

// An empty piece counts as success and adds nothing; false means only that the piece is too long.
bool add_extension_text(extension_item **list, const char *text, size_t length)
{
    if (length == 0 || !text || !*text)
        return true;
    // With a buffer size of 256, a length of 254 passes and 255 is refused.
    if (length >= extension_buffer_size - 1)
        return false;
    append_extension(list, new_extension(text, length));
    return true;
}

// Splits the value at each ":", so ".ads::.adb" gives two items and the empty piece between them
// is dropped. The result is null both for an unset variable and for one holding nothing but
// colons.
extension_item *read_extension_env(const char *variable)
{
    const char *value = getenv(variable);
    if (!value)
        return nullptr;
    extension_item *list = nullptr;
    const char *piece = value;
    for (;;) {
        const char *end = strchr(piece, ':');
        // The piece is not terminated at the colon, so its length has to travel with the pointer.
        const size_t length = end ? size_t(end - piece) : strlen(piece);
        if (!add_extension_text(&list, piece, length)) {
            print_message(stderr, "Internal Error",
                          "Internal Error : buffer overflow while retrieving KANDREL_EXT environment variable.\n",
                          nullptr);
            exit_program(9);
        }
        if (!end)
            break;
        piece = end + 1;
    }
    return list;
}

// ---- usage and version ------------------------------------------------------------

void print_version_banner()
{
    print_qstring(stdout, fill(QStringLiteral("%1 %2\n"),
                               {tr_text("ZarnIdent", "Kandrel"), QString::fromLatin1(product_version)}));
    print_qstring(stdout, fill(QStringLiteral("%1 %2\n"),
                               {tr_text("Version", "Build Number: "), QString::fromLatin1(build_number)}));
    print_qstring(stdout, fill(QStringLiteral("%1\n"),
                               {tr_text("ZarnIdent", "Copyright (C) 2021 The Orlim suite developers.")}));
    print_qstring(stdout, fill(QStringLiteral("%1\n"), {tr_text("ZarnIdent", "All rights reserved.")}));
}

[[noreturn]] void print_version_and_exit()
{
    print_version_banner();
    print_message(stdout, "Version", "   Date : %1 %2\n", "%1 is an ISO date string, %2 an ISO hour",
                  {KANDREL_BUILD_DATE, KANDREL_BUILD_TIME});
    print_message(stdout, "Version", "     OS : %1\n", "%1 is an operating system name",
                  {KANDREL_BUILD_OS});
    exit_program(0);
}

void print_extension_list(const extension_item *list)
{
    const char *separator = "";
    for (const extension_item *item = list; item; item = item->next) {
        const std::string line = std::string(separator) + "\"" + item->text + "\"";
        fwrite(line.data(), 1, line.size(), stdout);
        separator = ", ";
    }
}

// Ends with status 7 even when the help was asked for with -h. Both extension lists must be
// complete before the call, since they are printed here.
[[noreturn]] void print_usage()
{
    const char *context = "Vek Usage";
    print_qstring(stdout, tr_text(context, "\n"));
    print_qstring(stdout, tr_text(context, "Usage: kandrel [options] <link-file-name> <directory> {<directory>} ...\n"));
    print_qstring(stdout, tr_text(context, "options:\n"));
    print_qstring(stdout, tr_text(context, " -v,-version : generate version informations.\n"));
    print_qstring(stdout, tr_text(context, " -r          : generate relative path rather then absolute path.\n"));
    print_qstring(stdout, tr_text(context, " -s,-silent  : be silent, except for errors.\n"));
    print_qstring(stdout, tr_text(context, " -f          : force analyse (do not run in incremental mode).\n"));
    print_qstring(stdout, tr_text(context, " -h,-help    : this help.\n"));
    print_qstring(stdout, tr_text(context, "\n"));
    if (defaults_used)
        print_qstring(stdout, tr_text(context, "Authorized default extensions : "));
    else
        print_qstring(stdout, tr_text(context, "Authorized KANDREL_EXT extensions : ",
                                      "KANDREL_EXT is an environment variable name"));
    print_extension_list(authorized_list);
    print_qstring(stdout, tr_text(context, "\n"));
    // Only this list is tested for being empty: main has put the defaults into the authorized list
    // by the time usage can be printed.
    if (forbidden_list) {
        print_qstring(stdout, tr_text(context, "Forbidden KANDREL_NOEXT extensions : "));
        print_extension_list(forbidden_list);
    } else {
        print_qstring(stdout, tr_text(context, "Forbidden extensions : none."));
    }
    print_qstring(stdout, tr_text(context, "\n\n"));
    print_qstring(stdout, tr_text(context, "You can use KANDREL_EXT environment variable to set authorized extensions\n"));
    print_qstring(stdout, tr_text(context, "and use KANDREL_NOEXT environment variable to forbid extensions.\n"));
    print_qstring(stdout, tr_text(context, "For example : authorize \".ada\" and forbid \"_.ada\" extension.\n"));
    print_qstring(stdout, tr_text(context, "You can use dot in your extension name but it's not mandatory.\n"));
    print_qstring(stdout, tr_text(context, "\n"));
    print_version_banner();
    exit_program(7);
}

// A command-line error: its message, the hint, status 7.
[[noreturn]] void command_line_error(const char *text, const std::vector<std::string> &values = {})
{
    print_message(stderr, "Error", text, values.empty() ? nullptr : "%1 is an argument", values);
    print_message(stderr, "Error", "Please use -h command line option for more detail.\n", nullptr);
    exit_program(7);
}

// Reads one line of any length; false at the end of the file.
bool read_line(FILE *file, std::string &line)
{
    line.clear();
    int c;
    while ((c = getc(file)) != EOF) {
        line.push_back(char(c));
        if (c == '\n')
            return true;
    }
    // A last line without a newline is still returned; the next call then finds nothing and gives
    // false.
    return !line.empty();
}

} // namespace

char *start_directory = nullptr;

namespace {
// The link file as it stands before the run (when it exists): the run
// reads it as the previous link file, and no other input may be it.
bool link_known = false;
// Meaningful only while link_known is true. It is filled by stat, which follows symbolic links, so
// it identifies the target file and not the link.
struct stat link_identity;
const char *link_path = "";
} // namespace

void refuse_link_over_input(const struct stat &input, const char *path)
{
    // Device and inode are compared instead of names, so the link file is recognised under another
    // spelling of its path, through a symbolic link or as a hard link. If no link file existed at
    // the start, there is nothing to compare and the call returns.
    if (!link_known || input.st_dev != link_identity.st_dev || input.st_ino != link_identity.st_ino)
        return;
    print_message(stderr, "Error",
                  "Error : link file \"%1\" is the file \"%2\" that this run reads: nothing is written\n",
                  "%1 and %2 are file names", {std::string(link_path), std::string(path ? path : "")});
    exit_program(7);
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    load_translations(&application);

    // Both lists are read before the options because -h prints them.
    authorized_list = read_extension_env("KANDREL_EXT");
    if (!authorized_list) {
        for (const char *text : {".ads", ".adb", ".ada"})
            add_extension_text(&authorized_list, text, strlen(text));
        defaults_used = true;
    }
    forbidden_list = read_extension_env("KANDREL_NOEXT");

    int first = 1;
    // Options end at the first argument without a leading "-". In "kandrel -r out src -s" the loop
    // stops at out, and -s is then scanned as a directory. -h and -v act as soon as they are met,
    // so later arguments are not checked.
    for (; first < argc; ++first) {
        const char *arg = argv[first];
        if (!strcmp(arg, "-v") || !strcmp(arg, "-version"))
            print_version_and_exit();
        else if (!strcmp(arg, "-r"))
            relative_mode = true;
        else if (!strcmp(arg, "-a"))
            relative_mode = false;
        else if (!strcmp(arg, "-s") || !strcmp(arg, "-silent"))
            silent_mode = true;
        else if (!strcmp(arg, "-h") || !strcmp(arg, "-help"))
            print_usage();
        else if (!strcmp(arg, "-f"))
            force_mode = true;
        else if (arg[0] == '-') {
            // No option: taking it as the link-file name would create a file
            // named after a mistyped option.
            command_line_error("Error : unknown option \"%1\" on command line.\n", {std::string(arg)});
        } else
            break;
    }
    if (first >= argc)
        command_line_error("Error : missing link file name on command line.\n");
    if (first + 1 >= argc)
        command_line_error("Error : missing at last one directory on command line.\n");
    const char *link_name = argv[first];

    struct stat link_status;
    // stat fails for a name that does not exist yet, or for a dangling symbolic link, and both
    // pass; write_link_file deals with them later. An existing directory, device or pipe is
    // refused before any scanning is done.
    if (stat(link_name, &link_status) == 0 && !S_ISREG(link_status.st_mode)) {
        print_message(stderr, "Error",
                      "Problem when attempting to create link file \"%1\"\nMaybe a directory with the same name exists\n",
                      "%1 is a file name", {std::string(link_name)});
        exit_program(7);
    }
    // Recorded before the list or a source is opened, because refuse_link_over_input compares
    // every input with it.
    if (stat(link_name, &link_identity) == 0) {
        link_known = true;
        link_path = link_name;
    }

    // The old entries are copied into memory now, since write_link_file later replaces the file
    // and takes the lines of reused sources from these copies.
    if (!force_mode)
        previous_entries = read_previous_link_file(link_name);

    // With a null buffer, getcwd allocates one of the needed size; it stays allocated until the
    // run ends.
    start_directory = getcwd(nullptr, 0);
    if (!start_directory) {
        print_message(stderr, "Error", "Error : Cannot get current working directory.\n", nullptr);
        exit_program(7);
    }

    const char *first_directory = argv[first + 1];
    // "@dirs.txt" as first directory argument reads the directories from dirs.txt, one per line,
    // and any arguments after it are ignored. On a later argument "@" has no special meaning here.
    if (first_directory[0] == '@') {
        // Only a regular file is read as a list: a directory, a device or a
        // pipe is refused like a file that cannot be opened.
        FILE *list = open_regular_file(first_directory + 1);
        if (!list) {
            print_message(stderr, "Error", "Problem when attempting to read the dir list file \"%1\"\n",
                          "%1 is a file name", {std::string(first_directory + 1)});
            exit_program(7);
        }
        struct stat list_status;
        // The status comes from the open stream, not the path, so the file that is checked is the
        // one that will be read.
        if (fstat(fileno(list), &list_status) == 0)
            refuse_link_over_input(list_status, first_directory + 1);
        std::string line;
        for (long counter = first; counter <= 1000000 && read_line(list, line); ++counter) {
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            // The text is valid only until the next read_line, which reuses the string, so
            // scan_directory must not keep this pointer.
            scan_directory(line.c_str());
        }
        fclose(list);
    } else {
        for (int i = first + 1; i < argc; ++i)
            scan_directory(argv[i]);
    }

    // link_name may be a relative path, so the run has to be back in its starting directory before
    // the file is written; otherwise it could land somewhere else.
    if (chdir(start_directory) != 0) {
        print_message(stderr, "Error", "Error : Cannot come back to directory \"%1\"\n", "%1 is a directory name",
                      {std::string(start_directory)});
        exit_program(7);
    }

    // Each failure path in write_link_file prints its own message, so only the status is left to
    // set.
    if (!write_link_file(source_files, link_name))
        exit_program(7);
    if (!silent_mode)
        print_message(stdout, "Message", "\nFile \"%1\" created \n", "%1 is a file name",
                      {std::string(link_name)});
    // Status 7 alone does not tell whether the link file was written, as the refusals before the
    // write use it too.
    exit_program(read_failed ? 7 : 0);
}
