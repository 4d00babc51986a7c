/*
 * Formats the checker's messages, translates them through Qt and writes them to stderr, and
 * supplies the text, memory and path helpers that go with them. A message is filled with its
 * arguments first, then set into a translated line form together with the product and program
 * names. Fatal and internal errors end the process; errors and warnings are only counted, for the
 * caller to query later. Converted texts are handed out from a shared ring of strings, so they are
 * short-lived. Names and translations should be set up before the first message, since both shape
 * its wording.
 */
#include "checker_messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

const char *const CHECKER_VERSION_TEXT = "8.3.1.0.277.021";

namespace {

const char *product_name = "Veldra";
const char *program_name = "<unnamed binary>";

unsigned error_count = 0;
unsigned warning_count = 0;

// The ring of converted texts. Each entry keeps its text whole; the index of
// the next entry wraps after TRANSLATION_RING_SIZE conversions.
std::string ring[TRANSLATION_RING_SIZE];
int ring_next = 0;

QCoreApplication *application = nullptr;

// The returned pointer holds until TRANSLATION_RING_SIZE further conversions reuse the slot; a
// caller that needs the text longer must copy it. The bytes are already a separate copy, so the
// input may itself be a ring text.
const char *to_ring(const QByteArray &bytes)
{
    std::string &slot = ring[ring_next];
    ring_next = (ring_next + 1) % TRANSLATION_RING_SIZE;
    slot.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return slot.c_str();
}

QString translated(const char *context, const char *text, const char *comment)
{
    return QCoreApplication::translate(context ? context : "", text ? text : "",
                                       comment && *comment ? comment : nullptr);
}

// Fills "%1".."%9" in a template; values are inserted as they are.
QString fill_numbered(const QString &tmpl, const QStringList &values)
{
    // A single pass over the template: inserted values are not scanned again, so a path containing
    // "%1" comes out unchanged. A placeholder without a value stays as written: "%1 of %2" with
    // only "a" gives "a of %2". Just one digit is read, so "%12" is the first value followed by
    // "2".
    QString out;
    out.reserve(tmpl.size());
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        const QChar c = tmpl.at(i);
        if (c == u'%' && i + 1 < tmpl.size()) {
            const QChar d = tmpl.at(i + 1);
            if (d >= u'1' && d <= u'9') {
                const int n = d.unicode() - u'1';
                if (n < values.size()) {
                    out += values.at(n);
                    ++i;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

// This text is passed as the disambiguation of the lookup and so is part of the key; editing it
// can keep an existing translation from being found.
const char *const message_comment =
    "Used for fatal error message\n%1: product name\n%2: executable name\n%3: message to display";
const char *const internal_comment =
    "Used for internal error message\n%1: product name\n%2: executable name\n%3: message to display";

QString message_text(const char *context, const char *text, const char *comment,
                     std::initializer_list<const char *> args)
{
    // The count comes from the untranslated text, and arguments beyond it are dropped. "Cannot
    // open input file %1" gives 1, so a second argument would be ignored even if a translation
    // mentioned "%2".
    const int wanted = highest_placeholder(text);
    QStringList values;
    int taken = 0;
    for (const char *a : args) {
        if (taken >= wanted)
            break;
        values << QString::fromLocal8Bit(a ? a : "");
        ++taken;
    }
    return fill_numbered(translated(context, text, comment), values);
}

void write_line(const char *form, const char *comment, const QString &message)
{
    // The message arrives already filled and enters as the third value, so percent signs in it are
    // not expanded again.
    const QString line = fill_numbered(
        translated("Display Message", form, comment),
        {QString::fromLocal8Bit(product_name), QString::fromLocal8Bit(program_name), message});
    const QByteArray bytes = line.toLocal8Bit();
    fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

} // namespace

void set_display_names(const char *product, const char *program)
{
    // Only the pointers are kept, so the strings must outlive every later message; main passes
    // literals.
    product_name = product ? product : "";
    program_name = program ? program : "";
}

const char *display_product_name() { return product_name; }
const char *display_program_name() { return program_name; }

// QCoreApplication keeps referring to argc and argv, so both must live as long as it does. A
// second call reuses the existing object.
void load_translations(int &argc, char **argv, std::initializer_list<const char *> prefixes)
{
    if (!application)
        application = new QCoreApplication(argc, argv);
    const char *root = getenv("RAREZIZED");
    // An unset or empty root ends the run, whereas a missing locale directory below only draws a
    // warning and leaves the texts untranslated.
    if (!root || !*root) {
        fputs("Fatal Error: please setup RAREZIZED environment variable.\n", stderr);
        fflush(stderr);
        exit(CHECKER_STATUS_STOP);
    }
    const QString dir = QString::fromLocal8Bit(root) + QDir::separator() + QStringLiteral("lib") +
                        QDir::separator() + QStringLiteral("locale");
    if (!QFileInfo(dir).isDir())
        fprintf(stderr, "Warning: directory doesn't exist '%s'\n", dir.toLocal8Bit().constData());
    const QString locale = QLocale::system().name();
    for (const char *prefix : prefixes) {
        // The application owns the translators that loaded, which keeps them alive after this
        // function returns. With locale "de_DE" the prefix "ccp_" asks for "ccp_de_DE". Qt
        // searches the most recently installed translator first, so later prefixes win for a key
        // found in several.
        auto *translator = new QTranslator(application);
        if (translator->load(QString::fromLatin1(prefix) + locale, dir))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

const char *translate_to_ring(const char *context, const char *text, const char *comment)
{
    return to_ring(translated(context, text, comment).toLocal8Bit());
}

const char *latin1_to_ring(const char *text)
{
    return to_ring(QString::fromLatin1(text ? text : "").toLocal8Bit());
}

const char *utf8_to_ring(const char *text)
{
    return to_ring(QString::fromUtf8(text ? text : "").toLocal8Bit());
}

// Unlike the other ring conversions, this one yields UTF-8 rather than the local 8-bit encoding.
const char *local8bit_to_utf8_ring(const char *text)
{
    return to_ring(QString::fromLocal8Bit(text ? text : "").toUtf8());
}

// The template is used as given, without a translation lookup, and surplus values are simply not
// used.
const char *fill_message_arguments(const char *tmpl, std::initializer_list<const char *> values)
{
    QStringList list;
    for (const char *v : values)
        list << QString::fromLocal8Bit(v ? v : "");
    return to_ring(fill_numbered(QString::fromLocal8Bit(tmpl ? tmpl : ""), list).toLocal8Bit());
}

// Returns 0 to 4. "%2 of %1" gives 2, "%%" is passed over, and "%12" is read as 12 and then capped
// to 4.
int highest_placeholder(const char *text)
{
    int highest = 0;
    if (!text)
        return 0;
    for (const char *p = text; *p; ++p) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        if (p[1] >= '0' && p[1] <= '9') {
            long n = 0;
            const char *q = p + 1;
            // Stopping once n reaches 1000 bounds it at 9999, so a long run of digits cannot
            // overflow.
            while (*q >= '0' && *q <= '9' && n < 1000)
                n = n * 10 + (*q++ - '0');
            if (n > highest)
                highest = static_cast<int>(n);
            p = q - 1;
        }
    }
    return highest > 4 ? 4 : highest;
}

// Does not return. The allocation helpers depend on this: they go on to use the block without a
// further test.
void display_fatal_list(const char *context, const char *text, const char *comment,
                        std::initializer_list<const char *> args)
{
    write_line("%1 %2 - FATAL ERROR: %3\n", message_comment, message_text(context, text, comment, args));
    fflush(stderr);
    exit(CHECKER_STATUS_FATAL);
}

void display_internal_error_list(const char *file, int line, const char *context, const char *text,
                                 const char *comment, std::initializer_list<const char *> args)
{
    write_line("%1 %2 - INTERNAL ERROR: %3\n", internal_comment, message_text(context, text, comment, args));
    // The position goes on a line of its own, such as "[parse.c:120]"; without a file an empty
    // line takes its place.
    if (file) {
        const QString where = fill_numbered(QStringLiteral("[%1:%2]\n"),
                                            {QString::fromLocal8Bit(file), QString::number(line)});
        const QByteArray bytes = where.toLocal8Bit();
        fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    } else {
        fputs("\n", stderr);
    }
    fflush(stderr);
    exit(CHECKER_STATUS_INTERNAL);
}

// Returns to the caller, so checking can go on; main reads the count afterwards and turns any
// error into a fatal end.
void display_error_list(const char *context, const char *text, const char *comment,
                        std::initializer_list<const char *> args)
{
    write_line("%1 %2 - ERROR: %3\n", message_comment, message_text(context, text, comment, args));
    ++error_count;
}

void display_warning_list(const char *context, const char *text, const char *comment,
                          std::initializer_list<const char *> args)
{
    write_line("%1 %2 - WARNING: %3\n", message_comment, message_text(context, text, comment, args));
    ++warning_count;
}

void display_info_list(const char *context, const char *text, const char *comment,
                       std::initializer_list<const char *> args)
{
    write_line("%1 %2 - INFO: %3\n", message_comment, message_text(context, text, comment, args));
}

void get_message_counts(unsigned *errors, unsigned *warnings)
{
    if (errors)
        *errors = error_count;
    if (warnings)
        *warnings = warning_count;
}

void print_version_banner()
{
    // The form is looked up under the program name as its context, so set_display_names has to
    // come first. Five values are passed directly, past the limit of four that applies to message
    // arguments.
    const QString banner = fill_numbered(
        translated(program_name, "\n%1 %2 %3\n%4 %5\n", nullptr),
        {QString::fromLocal8Bit(product_name), translated("ZarnIdent", "Rulewarden", nullptr),
         QString::fromLatin1(CHECKER_VERSION_TEXT),
         translated("ZarnIdent", "Copyright (C) Quenby Veldra.", nullptr),
         translated("ZarnIdent", "All rights reserved.", nullptr)});
    const QByteArray bytes = banner.toLocal8Bit();
    fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    fflush(stderr);
}

void *xmalloc_zero(std::size_t size)
{
    // A size of zero becomes one byte, so a null result can only mean that memory ran out.
    void *block = calloc(1, size ? size : 1);
    if (!block)
        display_fatal("Fatal Error", "No memory left", "program failed on memory allocation");
    return block;
}

// The old pointer must not be used afterwards, as the block may have moved. Bytes gained by
// growing are not zeroed, unlike those from xmalloc_zero.
void *xrealloc(void *block, std::size_t size)
{
    void *resized = realloc(block, size ? size : 1);
    if (!resized)
        display_fatal("Fatal Error", "No memory left", "program failed on memory allocation");
    return resized;
}

void xfree(void *block)
{
    if (block)
        free(block);
}

char *xstrdup(const char *text)
{
    if (!text)
        text = "";
    const std::size_t n = strlen(text);
    char *copy = static_cast<char *>(xmalloc_zero(n + 1));
    // The terminator is not copied; it is the last byte of the zeroed block. The caller owns the
    // result, which is an empty string for null.
    memcpy(copy, text, n);
    return copy;
}

int file_exists(const char *path)
{
    struct stat st;
    if (path && stat(path, &st) == 0)
        return 1;
    // A failed stat would otherwise leave its error code behind for a later errno test.
    errno = 0;
    return 0;
}

void join_path(const char *directory, const char *name, char **out)
{
    if (!directory)
        directory = "";
    if (!name)
        name = "";
    const std::size_t dl = strlen(directory);
    const std::size_t nl = strlen(name);
    // "a" and "a/" joined with "b" both give "a/b"; an empty directory gives "/b". The two extra
    // bytes allocated below hold the slash and the terminator, and the caller owns the result.
    const bool slash = dl == 0 || directory[dl - 1] != '/';
    char *text = static_cast<char *>(xmalloc_zero(dl + nl + 2));
    memcpy(text, directory, dl);
    std::size_t at = dl;
    if (slash)
        text[at++] = '/';
    memcpy(text + at, name, nl);
    *out = text;
}

// The result points into path and lives only as long as it does; "a/b/" gives an empty name.
const char *file_basename(const char *path)
{
    if (!path)
        return "";
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

const char *getenv_checked(const char *name, int required)
{
    const char *value = getenv(name);
    // A variable that is set but empty counts as defined. Callers passing zero for required must
    // handle null.
    if (!value && required)
        display_fatal("Assertion", "Environment variable not defined: %1", "%1 is the variable name",
                      latin1_to_ring(name));
    return value;
}
