// Message display, listing file and emission with the current location.
#include "messages.h"

#include "filenames.h"
#include "run_files.h"
#include "sysio.h"

#include <QCoreApplication>
#include <QHash>

#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

// Turns a message code, a location and an argument into one line for the error stream and the
// listing, and ends the run with a status that reflects what was reported. Registering a catalogue
// only records its rows and advances a counter; msg_show later finds the text in force and fills
// its placeholders. The emit functions add the current file and line and pass through msg_emit to
// the function of each level, which counts errors and warnings. Fatal and internal messages are
// shown first, then the files are removed, the listing is closed and the process exits. All this
// state is global to the process and is used without locking.
section_file_slot section_file_slots[SECTION_FILE_SLOTS] = {};
char section_file_directory[SECTION_FILE_NAME_SIZE] = {};

namespace {

// The texts in force, by code. Catalogue rows are registered as they stand
// and their texts made (translated) only when a code is first looked up, as
// most runs show a handful of the catalogues' codes: a code's text is the
// one of its last registration, a table row or a direct msg_register.
struct message_value {
    QString text;
    bool present = false;   // false: no registration knew the code
    uint64_t resolved = 0;  // the registrations up to this one are taken into account
};

// A registered block of rows, referred to and not copied. The order is the value of the
// registration counter when the block was added, so it can be compared with the point up to which
// a cached text is resolved.
struct row_table {
    const message_entry *rows;
    size_t count;
    uint64_t order;
};

// Being local to the function, the table is built on first use, so a registration made during
// static initialisation would still find it constructed.
QHash<QString, message_value> &message_table()
{
    static QHash<QString, message_value> table;
    return table;
}

std::vector<row_table> &row_tables()
{
    static std::vector<row_table> tables;
    return tables;
}

// Counts table and direct registrations alike. A cached entry is current when its resolved field
// equals this counter, so each new registration makes the other entries due for another check.
uint64_t registrations = 0;

QString row_text(const message_entry &row)
{
    // A row without a context is kept out of translation: its English text
    // is registered as it stands.
    return row.context ? msg_translate(row.context, row.source, row.comment) : QString::fromUtf8(row.source);
}

// The value in force for a code (present false when none).
const message_value &find_message(const QString &code)
{
    // The lookup inserts an entry for an unknown code, so a miss is remembered as well. The
    // reference returned points into the hash: use it before another code is looked up or
    // registered.
    message_value &value = message_table()[code];
    if (value.resolved == registrations)
        return value;
    const std::vector<row_table> &tables = row_tables();
    // Tables are stored in increasing order, so going backwards meets the newest first and can
    // stop at the first one already taken into account. With an entry resolved at 3 and tables of
    // orders 2 and 5, only the table of order 5 is searched.
    for (size_t t = tables.size(); t-- > 0 && tables[t].order > value.resolved;) {
        const row_table &table = tables[t];
        for (size_t r = table.count; r-- > 0;)
            if (code == QLatin1String(table.rows[r].code)) {
                // The translation is made here and kept; a translator installed later does not
                // change it unless a newer registration supplies the code again.
                value.text = row_text(table.rows[r]);
                value.present = true;
                value.resolved = registrations;
                return value;
            }
    }
    // No newer table has the code, so an earlier text, if there is one, stays in force and is
    // marked current.
    value.resolved = registrations;
    return value;
}

int32_t error_count = 0;
int32_t warning_count = 0;
uint64_t shown_count = 0;

// Kept after the listing is closed, because end_of_run needs the path to delete the file.
QString listing_file_path;
bool listing_open = false;
FILE *listing_stream = nullptr;
bool echo_flag = true;

char current_file[CURRENT_FILE_SIZE] = "";
int32_t current_line = 0;

// Reads a placeholder "%N" (N from 1 to 99, as Qt reads them) at position i.
// Returns its number, or 0 when there is none, and sets len to its length.
int placeholder_at(const QString &text, qsizetype i, qsizetype &len)
{
    if (text[i] != QLatin1Char('%') || i + 1 >= text.size() || !text[i + 1].isDigit())
        return 0;
    // At most two digits are read: "%12" gives 12, and "%123" gives 12 followed by a plain 3. "%0"
    // gives 0, which callers take as no placeholder, so it stays in the text.
    int number = text[i + 1].digitValue();
    len = 2;
    if (i + 2 < text.size() && text[i + 2].isDigit()) {
        number = number * 10 + text[i + 2].digitValue();
        len = 3;
    }
    return number;
}

QString text_from_c(const char *text)
{
    // A null text becomes one space and not an empty string, since msg_show leaves empty values
    // out. A null location therefore still takes the first placeholder and the argument keeps the
    // second.
    return text ? QString::fromLocal8Bit(text) : QString(QLatin1Char(' '));
}

} // namespace

// Values go by rank and not by number: a placeholder takes the value at the index of its number in
// the sorted list. For "%2 of %7" with the values a and b the list is 2, 7 and the result is "a of
// b". A number that occurs twice brings in the same value twice.
QString fill_placeholders(const QString &tmpl, const QStringList &values)
{
    // Placeholder numbers present in the template, lowest first.
    QList<int> numbers;
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        qsizetype len = 0;
        int n = placeholder_at(tmpl, i, len);
        if (n > 0 && !numbers.contains(n))
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());

    QString out;
    out.reserve(tmpl.size() + 64);
    for (qsizetype i = 0; i < tmpl.size();) {
        qsizetype len = 0;
        int n = placeholder_at(tmpl, i, len);
        if (n > 0) {
            qsizetype slot = numbers.indexOf(n);
            if (slot >= 0 && slot < values.size())
                out += values[slot];
            i += len;
        } else {
            out += tmpl[i++];
        }
    }
    return out;
}

QString msg_translate(const char *context, const char *source, const char *comment)
{
    return QCoreApplication::translate(context, source, comment);
}

void msg_register_entries(const message_entry *rows, size_t count)
{
    // An empty table leaves the counter alone, so cached texts stay current.
    if (count)
        row_tables().push_back({rows, count, ++registrations});
}

void msg_register(const QString &code, const QString &message)
{
    // The entry is replaced whole and resolved at its own order, so tables registered before it
    // are not searched for this code again, while a later table can still override it.
    message_table()[code] = {message, true, ++registrations};
}

QString msg_text(const QString &code)
{
    const message_value &value = find_message(code);
    return value.present ? value.text : QString();
}

void put_text(const QString &text, FILE *stream)
{
    const QByteArray bytes = text.toLocal8Bit();
    if (stream && !bytes.isEmpty())
        fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// The messages that quote a whole value list or a selection built from
// one quote its beginning only: such a text may run to hundreds of
// kilobytes.
constexpr int QUOTED_LIST_PREFIX = 160;

// Cuts the argument for the listed codes only. An argument of 160 characters is returned whole;
// one of 161 becomes its first 160 followed by three dots.
QString quoted_argument(const char *code, const QString &argument)
{
    static const char *const list_codes[] = {"NBVALINCO", "NBVALLIST", "EXPERRONE"};
    if (!code || argument.size() <= QUOTED_LIST_PREFIX)
        return argument;
    for (const char *c : list_codes)
        if (std::strcmp(code, c) == 0)
            return argument.left(QUOTED_LIST_PREFIX) + QStringLiteral("...");
    return argument;
}

// Shows one message of any level without touching the error and warning counts, which belong to
// the callers. A null code is treated as an empty one, and a code without a registered text yields
// the prefix alone.
void msg_show(const char *code, char letter, const QString &location, const QString &whole_argument)
{
    ++shown_count;
    const QString argument = quoted_argument(code, whole_argument);
    const QString code_text = QString::fromLatin1(code ? code : "");
    QString line = QStringLiteral("Veldra-") + QLatin1Char(letter) + QLatin1Char('-') + code_text
                   + QStringLiteral(",  ");
    const message_value &value = find_message(code_text);
    if (value.present) {
        // Empty values are left out and do not hold a place, so without a location the argument
        // moves to the lowest placeholder.
        QStringList values;
        if (!location.isEmpty())
            values << location;
        if (!argument.isEmpty())
            values << argument;
        line += fill_placeholders(value.text, values);
    }
    line += QLatin1Char('\n');
    // Messages are echoed to the error stream, whereas echo_text writes to standard output under
    // the same flag.
    if (echo_flag)
        put_text(line, stderr);
    if (listing_open && listing_stream)
        put_text(line, listing_stream);
}

void msg_warning(const char *code, const QString &location, const QString &argument)
{
    // The count is what later makes end_of_run choose its closing message and exit status.
    ++warning_count;
    msg_show(code, 'W', location, argument);
}

void msg_error(const char *code, const QString &location, const QString &argument)
{
    ++error_count;
    msg_show(code, 'E', location, argument);
}

void msg_info(const char *code, const QString &location, const QString &argument)
{
    msg_show(code, 'I', location, argument);
}

namespace {
std::vector<std::string> output_files;

// Only regular files go: an output may have been a device (/dev/full) or
// anything else the caller named.
void remove_output_files()
{
    for (const std::string &path : output_files) {
        // lstat does not follow a symbolic link, so a link is seen as one and left in place along
        // with its target.
        struct stat status;
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            (void)unlink(path.c_str());
    }
    output_files.clear();
}
} // namespace

void emit_output_file_add(const char *path)
{
    if (path && *path)
        output_files.emplace_back(path);
}

// The message comes first, while the listing is still open to receive it. The files go next, and
// the listing is closed last, so it is kept as the record of the failure.
void msg_internal(const char *code, const QString &location, const QString &argument)
{
    msg_show(code, 'S', location, argument);
    emit_remove_temp_files();
    remove_output_files();
    close_listing();
    exit_flush(9);
}

void msg_fatal(const char *code, const QString &location, const QString &argument)
{
    msg_show(code, 'F', location, argument);
    emit_remove_temp_files();
    remove_output_files();
    close_listing();
    exit_flush(7);
}

// The C forms turn null texts into a space through text_from_c, so both values keep their places
// in the template.
void msg_warning_c(const char *code, const char *location, const char *argument)
{
    msg_warning(code, text_from_c(location), text_from_c(argument));
}

void msg_error_c(const char *code, const char *location, const char *argument)
{
    msg_error(code, text_from_c(location), text_from_c(argument));
}

void msg_info_c(const char *code, const char *location, const char *argument)
{
    msg_info(code, text_from_c(location), text_from_c(argument));
}

void msg_internal_c(const char *code, const char *location, const char *argument)
{
    msg_internal(code, text_from_c(location), text_from_c(argument));
}

void msg_fatal_c(const char *code, const char *location, const char *argument)
{
    msg_fatal(code, text_from_c(location), text_from_c(argument));
}

int32_t msg_error_count() { return error_count; }
int32_t msg_warning_count() { return warning_count; }
uint64_t msg_shown_count() { return shown_count; }
QString listing_path() { return listing_file_path; }
bool echo_enabled() { return echo_flag; }

void open_listing(const char *path, int32_t echo)
{
    // The echo setting takes effect even when the path is empty and no listing is opened.
    echo_flag = echo != 0;
    if (!path || !*path)
        return;
    listing_file_path = QString::fromLocal8Bit(path);
    if (run_output_is_input(path)) {
        // Refused before the file is touched; the message has no listing
        // to go to, so it goes to the error stream.
        echo_flag = true;
        run_output_check(path);
    }
    // The flag is raised before the file is opened, so it does not prove that a stream exists;
    // writers test both. The message for a failed open therefore skips the listing.
    listing_open = true;
    listing_stream = fopen(path, "w");
    if (!listing_stream)
        msg_fatal("FICERROPN", listing_file_path, QString());
}

void close_listing()
{
    if (listing_open && listing_stream) {
        // Both variables are reset before the stream is closed, so code reached during the close
        // finds no listing to write to and cannot close it a second time.
        listing_open = false;
        FILE *stream = listing_stream;
        listing_stream = nullptr;
        checked_fclose(stream);
    }
}

// Ends the run with status 5 when there were errors, 3 when there were only warnings and 0
// otherwise. The listing is deleted only when the caller asks for it and neither count is above
// zero.
void end_of_run(int32_t delete_listing)
{
    const char *code;
    QString location, argument;
    int status;
    bool may_delete = false;
    if (error_count > 0 && warning_count > 0) {
        code = "ENDERRWAR";
        location = QString::number(error_count);
        argument = QString::number(warning_count);
        status = 5;
    } else if (error_count > 0) {
        code = "ENDERRNWR";
        location = QString::number(error_count);
        status = 5;
    } else if (warning_count > 0) {
        code = "ENDNOEWAR";
        // The location stays empty, so the count is the only value and takes %1 while %2 is
        // removed: four warnings give "End of execution with 4 warning(s)".
        argument = QString::number(warning_count);
        status = 3;
    } else {
        code = "ENDNOENWR";
        status = 0;
        may_delete = true;
    }
    // The closing message must precede close_listing, or the listing would lack it.
    msg_info(code, location, argument);
    close_listing();
    if (delete_listing && may_delete && !listing_file_path.isEmpty())
        (void)unlink(listing_file_path.toLocal8Bit().constData());
    exit_flush(status);
}

void init_messages_modbas()
{
    // Registering these rows twice would give them a newer order and let them override catalogues
    // registered in between that share a code.
    static bool done = false;
    if (done)
        return;
    done = true;
    // The rows must be static, because msg_register_entries keeps the pointer and reads the rows
    // at a later lookup.
    static const message_entry rows[] = {
        {"NOMESSDEF", "Error-modbas", "Undefined message for code number %1", nullptr},
        {"ENDERRWAR", "Error-modbas", "End of execution with %1 error(s) and %2 warning(s)", nullptr},
        {"ENDNOEWAR", "Error-modbas", "End of execution with %1%2 warning(s)", nullptr},
        {"ENDNOENWR", "Error-modbas", "End of execution with 0 error and 0 warning%1%2",
         "%1 and %2 are empty string, but must take place in the translation"},
        {"FICERROPN", "Error-modbas", "File %1 opening problem", nullptr},
        {"ENDERRNWR", "Error-modbas", "End of execution with %1 error(s)", nullptr},
        {"EROPFICMD", "Error-modbas", "Incorrect option in option file: %1", nullptr},
        {"MORERWALI", "Error-modbas", "more detailed Errors/Warnings can be found in file %1", nullptr},
        {"COPYRIGHT", nullptr, "%1%2", nullptr},
    };
    msg_register_entries(rows, std::size(rows));
}

// ---- Emission with the current location ----

QString location_prefix(const char *file, int32_t line)
{
    if (file && *file)
        return QStringLiteral("[") + QString::fromLocal8Bit(file) + QLatin1Char(':')
               + QString::number(line) + QStringLiteral("] ");
    if (line != 0)
        return QStringLiteral("[") + QString::number(line) + QStringLiteral("] ");
    return QStringLiteral(" ");
}

void msg_emit(int32_t level, const char *code, const QString &argument, const char *file, int32_t line)
{
    const QString location = location_prefix(file, line);
    switch (level) {
    // This case and the next need no break, since both functions are declared as not returning.
    case MSG_INTERNAL: msg_internal(code, location, argument);
    case MSG_FATAL: msg_fatal(code, location, argument);
    case MSG_ERROR: msg_error(code, location, argument); break;
    case MSG_WARNING: msg_warning(code, location, argument); break;
    case MSG_INFO: msg_info(code, location, argument); break;
    // An unknown level is dropped: nothing is shown or counted.
    default: break;
    }
}

void msg_emit_c(int32_t level, const char *code, const char *argument, const char *file, int32_t line)
{
    msg_emit(level, code, text_from_c(argument), file, line);
}

// A null name clears the current file. The pointer returned is the shared buffer itself, so its
// content changes with the next call.
const char *set_current_file(const char *name)
{
    // Names longer than the buffer are cut, always leaving the terminator.
    size_t n = name ? strnlen(name, CURRENT_FILE_SIZE - 1) : 0;
    if (n)
        memcpy(current_file, name, n);
    current_file[n] = '\0';
    return current_file;
}

// The caller's buffer must have room for CURRENT_FILE_SIZE bytes, as the name may fill the whole
// source buffer with its terminator.
char *get_current_file(char *out)
{
    memcpy(out, current_file, strlen(current_file) + 1);
    return out;
}

void set_current_line(int32_t line) { current_line = line; }
int32_t get_current_line() { return current_line; }

void emit_internal(const char *code, const QString &argument)
{
    msg_emit(MSG_INTERNAL, code, argument, current_file, current_line);
    // msg_emit also serves levels that return and so is not declared noreturn; this call upholds
    // the promise made by the declaration of emit_internal.
    exit_flush(9); // not reached
}

void emit_fatal(const char *code, const QString &argument)
{
    msg_emit(MSG_FATAL, code, argument, current_file, current_line);
    exit_flush(7); // not reached
}

void emit_error(const char *code, const QString &argument)
{
    msg_emit(MSG_ERROR, code, argument, current_file, current_line);
}

void emit_warning(const char *code, const QString &argument)
{
    msg_emit(MSG_WARNING, code, argument, current_file, current_line);
}

void emit_info(const char *code, const QString &argument)
{
    msg_emit(MSG_INFO, code, argument, current_file, current_line);
}

// Null gives an empty string here, not the space of text_from_c, so msg_show adds no value and the
// placeholder meant for the argument is removed.
static QString optional_text(const char *argument)
{
    return argument ? QString::fromLocal8Bit(argument) : QString();
}

void emit_info_c(const char *code, const char *argument) { emit_info(code, optional_text(argument)); }
void emit_error_c(const char *code, const char *argument) { emit_error(code, optional_text(argument)); }
void emit_warning_c(const char *code, const char *argument) { emit_warning(code, optional_text(argument)); }

// The argument is converted after the clean-up, so it must not point into the name or held text of
// a section file slot. The clean-up is reached again through msg_internal, where the run's hook is
// already cleared.
void emit_internal_cleanup(const char *code, const char *argument)
{
    emit_remove_temp_files();
    emit_internal(code, optional_text(argument));
}

void emit_fatal_cleanup(const char *code, const char *argument)
{
    emit_remove_temp_files();
    emit_fatal(code, optional_text(argument));
}

void close_and_unlink(const char *name, FILE *stream)
{
    // Without a stream nothing is done at all: the named file is not deleted either.
    if (!stream)
        return;
    (void)fclose(stream);
    if (name && *name)
        (void)unlink(name);
}

namespace {
void (*run_cleanup)() = nullptr;
}

void emit_set_run_cleanup(void (*cleanup)()) { run_cleanup = cleanup; }

void emit_remove_temp_files()
{
    if (void (*cleanup)() = run_cleanup) {
        // The hook is cleared before it is called, so a clean-up that itself ends in a fatal
        // message does not start again.
        run_cleanup = nullptr;
        cleanup();
    }
    temp_remove_now();
    // Every named file goes, open or not: they live in a directory of their
    // own, which goes last.
    static const int order[] = {1, 2, 7, 3, 4, 5, 6, 8, 9, 10, 11};
    for (int slot : order) {
        // The list holds slot numbers from 1 to 11, each once, while the array starts at 0.
        section_file_slot &s = section_file_slots[slot - 1];
        if (s.stream)
            (void)fclose(s.stream);
        s.stream = nullptr;
        s.open = false;
        // Swapping with a temporary string gives the memory back, which clear() need not do.
        std::string().swap(s.held);
        if (s.name[0])
            (void)unlink(s.name);
    }
    // rmdir removes only an empty directory, so it has to follow the deletions. Clearing the
    // directory and the names afterwards keeps a second call from deleting by stale paths.
    if (section_file_directory[0]) {
        (void)rmdir(section_file_directory);
        section_file_directory[0] = '\0';
        for (section_file_slot &s : section_file_slots)
            s.name[0] = '\0';
    }
}

void diag_remove_temp_files() { emit_remove_temp_files(); }

// Writes the bytes as they are, with no prefix, conversion or added newline, and without counting
// a message.
void echo_text(const char *text)
{
    if (!text)
        return;
    if (listing_open && listing_stream)
        fputs(text, listing_stream);
    if (echo_flag)
        fputs(text, stdout);
}

void open_listing_echo(const char *path) { open_listing(path, 1); }
// Asks for the listing to be deleted, which end_of_run does only after a run without errors or
// warnings.
void emit_stop() { end_of_run(1); }
int32_t emit_error_count() { return msg_error_count(); }
