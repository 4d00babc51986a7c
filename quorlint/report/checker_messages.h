// Message module of quorlint: product and program names, translation loading,
// translation into a ring of result texts, the five message forms, the version
// banner, and small memory, path and environment helpers whose failures end
// the run with a fatal message.
#pragma once

#include <cstddef>
#include <initializer_list>

// Exit statuses of the checker's own stops.
enum checker_status {
    CHECKER_STATUS_OK = 0,
    CHECKER_STATUS_STOP = 1,        // -VERSION alone, RAREZIZED unset, segmentation fault
    CHECKER_STATUS_SCANNER = 2,     // failure of the rule configuration file's scanner
    CHECKER_STATUS_FATAL = 7,       // every fatal message
    CHECKER_STATUS_INTERNAL = 9,    // internal errors, failed table integrity checks
};

// Number of ring entries; a returned text stays valid until this many further
// conversions. Each entry holds its text whole, whatever its length.
constexpr int TRANSLATION_RING_SIZE = 20;

extern const char *const CHECKER_VERSION_TEXT;   // "8.3.1.0.277.021"

void set_display_names(const char *product, const char *program);
const char *display_product_name();
const char *display_program_name();

// Creates the application object (once) and installs, for each prefix in
// order, the catalogue <prefix><locale> from $RAREZIZED/lib/locale.
// RAREZIZED unset or empty ends the process with status 1.
void load_translations(int &argc, char **argv, std::initializer_list<const char *> prefixes);

const char *translate_to_ring(const char *context, const char *text, const char *comment);
const char *latin1_to_ring(const char *text);
const char *utf8_to_ring(const char *text);
const char *local8bit_to_utf8_ring(const char *text);

// Fills "%1" to "%9" of a template with the given values (values are never
// scanned again); a placeholder without a value is left as written.
// Returned in the ring.
const char *fill_message_arguments(const char *tmpl, std::initializer_list<const char *> values);

// Highest placeholder number ("%" followed by digits, "%%" excluded) of a
// text, at most 4.
int highest_placeholder(const char *text);

// The message forms. Each translates (context, text, comment), fills its
// placeholders with the arguments and writes the "Display Message" line on
// the standard error stream.
[[noreturn]] void display_fatal_list(const char *context, const char *text, const char *comment,
                                     std::initializer_list<const char *> args);
[[noreturn]] void display_internal_error_list(const char *file, int line, const char *context,
                                              const char *text, const char *comment,
                                              std::initializer_list<const char *> args);
void display_error_list(const char *context, const char *text, const char *comment,
                        std::initializer_list<const char *> args);
void display_warning_list(const char *context, const char *text, const char *comment,
                          std::initializer_list<const char *> args);
void display_info_list(const char *context, const char *text, const char *comment,
                       std::initializer_list<const char *> args);

template <typename... A>
[[noreturn]] void display_fatal(const char *context, const char *text, const char *comment, A... args)
{
    display_fatal_list(context, text, comment, {static_cast<const char *>(args)...});
}
template <typename... A>
[[noreturn]] void display_internal_error(const char *file, int line, const char *context, const char *text,
                                         const char *comment, A... args)
{
    display_internal_error_list(file, line, context, text, comment, {static_cast<const char *>(args)...});
}
template <typename... A>
void display_error(const char *context, const char *text, const char *comment, A... args)
{
    display_error_list(context, text, comment, {static_cast<const char *>(args)...});
}
template <typename... A>
void display_warning(const char *context, const char *text, const char *comment, A... args)
{
    display_warning_list(context, text, comment, {static_cast<const char *>(args)...});
}
template <typename... A>
void display_info(const char *context, const char *text, const char *comment, A... args)
{
    display_info_list(context, text, comment, {static_cast<const char *>(args)...});
}

void get_message_counts(unsigned *errors, unsigned *warnings);

void print_version_banner();

void *xmalloc_zero(std::size_t size);
void *xrealloc(void *block, std::size_t size);
void xfree(void *block);
char *xstrdup(const char *text);     // a copy in a block of xmalloc_zero

int file_exists(const char *path);
// A new zero-filled block (free with xfree) holding directory, '/' unless the
// directory ends with one, and name.
void join_path(const char *directory, const char *name, char **out);
const char *file_basename(const char *path);
const char *getenv_checked(const char *name, int required);
