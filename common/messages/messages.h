// Message display, the listing file and message emission with the current
// location: every diagnostic of the script compilers passes through here.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <string>

// Severity levels (msg_level).
enum msg_level : int32_t {
    MSG_INTERNAL = 0,  // "S", exit status 9
    MSG_FATAL = 1,     // "F", exit status 7
    MSG_ERROR = 2,     // "E", counted
    MSG_WARNING = 3,   // "W", counted
    MSG_INFO = 4,      // "I"
};

// One row of a message catalogue.
struct message_entry {
    const char *code;
    const char *context;  // null: registered untranslated
    const char *source;   // English text with %1 and %2
    const char *comment;  // translator comment, may be null
};

// Placeholder filling done in one pass over the template: the values take the
// template's placeholders in increasing number order ("%1" before "%2"), text
// brought in by a value is never scanned again, and placeholders of the
// template left without a value are removed.
QString fill_placeholders(const QString &tmpl, const QStringList &values);

// Translation through the installed catalogues; the English source text when
// no installed catalogue has one.
QString msg_translate(const char *context, const char *source, const char *comment);

// Registers every row of a catalogue, in order, each text translated; a row
// whose context is null is registered with its English text untranslated.
// The rows are kept, not copied (a catalogue is a static table), and a
// row's text is made when its code is first looked up, with the
// translations installed then (they are installed at start-up, before).
void msg_register_entries(const message_entry *rows, size_t count);

void msg_register(const QString &code, const QString &message);
// The text registered for a code, or a null QString.
QString msg_text(const QString &code);

void msg_show(const char *code, char letter, const QString &location, const QString &argument);
void msg_warning(const char *code, const QString &location, const QString &argument);
void msg_error(const char *code, const QString &location, const QString &argument);
void msg_info(const char *code, const QString &location, const QString &argument);
[[noreturn]] void msg_internal(const char *code, const QString &location, const QString &argument);
[[noreturn]] void msg_fatal(const char *code, const QString &location, const QString &argument);

void msg_warning_c(const char *code, const char *location, const char *argument);
void msg_error_c(const char *code, const char *location, const char *argument);
void msg_info_c(const char *code, const char *location, const char *argument);
[[noreturn]] void msg_internal_c(const char *code, const char *location, const char *argument);
[[noreturn]] void msg_fatal_c(const char *code, const char *location, const char *argument);

int32_t msg_error_count();
int32_t msg_warning_count();
// Every message shown so far, of any level.
uint64_t msg_shown_count();

void open_listing(const char *path, int32_t echo);
void close_listing();
[[noreturn]] void end_of_run(int32_t delete_listing);
void put_text(const QString &text, FILE *stream);
// The path of the listing opened last (empty before any).
QString listing_path();
bool echo_enabled();

void init_messages_modbas();

// ---- Emission with the current location ----
constexpr size_t CURRENT_FILE_SIZE = 1000;

void msg_emit(int32_t level, const char *code, const QString &argument, const char *file, int32_t line);
void msg_emit_c(int32_t level, const char *code, const char *argument, const char *file, int32_t line);
// Builds the location prefix "[file:line] ", "[line] " or " ".
QString location_prefix(const char *file, int32_t line);

const char *set_current_file(const char *name);
char *get_current_file(char *out);
void set_current_line(int32_t line);
int32_t get_current_line();

[[noreturn]] void emit_internal(const char *code, const QString &argument);
[[noreturn]] void emit_fatal(const char *code, const QString &argument);
void emit_error(const char *code, const QString &argument);
void emit_warning(const char *code, const QString &argument);
void emit_info(const char *code, const QString &argument);
void emit_info_c(const char *code, const char *argument);
void emit_error_c(const char *code, const char *argument);
void emit_warning_c(const char *code, const char *argument);
[[noreturn]] void emit_internal_cleanup(const char *code, const char *argument);
[[noreturn]] void emit_fatal_cleanup(const char *code, const char *argument);
void emit_remove_temp_files();
// A clean-up of the work in progress (a child process and its pipe) that
// emit_remove_temp_files runs once before the files go, so that a fatal
// message or an internal error leaves nothing behind; none clears it.
void emit_set_run_cleanup(void (*cleanup)());
void diag_remove_temp_files();
// The files a run writes for its caller (a program, its tables, trace and
// correspondence files): a fatal message or an internal error deletes every
// one named here, so that no file cut where the run stopped passes for a
// complete one; the normal end of the run keeps them. The listing is no
// such file.
void emit_output_file_add(const char *path);
void close_and_unlink(const char *name, FILE *stream);
void echo_text(const char *text);
void open_listing_echo(const char *path);
[[noreturn]] void emit_stop();
int32_t emit_error_count();

// ---- Temporary section files of the unit-test library ----
// Eleven files (a.tmp to k.tmp) in one private directory. A fatal message or
// an internal error closes and deletes every file named here and then the
// directory (emit_remove_temp_files), and so does the end of a run; what a
// file held in memory goes with it.
constexpr int SECTION_FILE_SLOTS = 11;
constexpr size_t SECTION_FILE_NAME_SIZE = 1024;
struct section_file_slot {
    char name[SECTION_FILE_NAME_SIZE];
    FILE *stream;        // the file on disk, once created
    bool open;           // created and not yet copied back
    std::string held;    // lines written while the file is not on disk
};
// Slots 1 to 11 are elements 0 to 10.
extern section_file_slot section_file_slots[SECTION_FILE_SLOTS];
// The directory that holds them ("" when none was made).
extern char section_file_directory[SECTION_FILE_NAME_SIZE];
