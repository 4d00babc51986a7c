// The XML result file writer.
#include "xob.h"

#include "checker_messages.h"
#include "name_checks.h"
#include "output_queue.h"
#include "registries.h"
#include "report.h"
#include "std_library.h"

#include <charconv>
#include <string_view>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

FILE *result_stream = nullptr;
std::vector<char> element_stack;       // 'F' sourcefile, 'P' function
bool pending_source_close = false;
uint32_t default_sequence = 1;
int last_user_file = 0;
int last_system_file = 100000;
int last_user_type_id = 0;
int last_system_type_id = 1000000;
const program_options *xob_options = nullptr;
std::string result_name;               // the computed file name, for messages

// A failed write, flush or close of the result file ends the run with a
// fatal message: a result file cut short never passes for a complete one.
// The stream is set aside first, so that nothing writes to it any more.
[[noreturn]] void write_failed()
{
    FILE *f = result_stream;
    result_stream = nullptr;
    element_stack.clear();
    pending_source_close = false;
    if (f)
        std::fclose(f);
    display_fatal("Fatal Error", "Cannot write xob file %1", "", result_name.c_str());
}

// The result file's writes, each checked. One thread at a time writes the
// result file (the one that runs the analysis): the stream's lock is not
// taken for each of its many small writes.
#ifdef __GLIBC__
#define XOB_FPUTC fputc_unlocked
#define XOB_FWRITE fwrite_unlocked
#else
#define XOB_FPUTC std::fputc
#define XOB_FWRITE std::fwrite
#endif

// Room for size bytes at the write position of the stream's buffer, or
// null. A fully buffered stream with that much room takes the bytes there
// as putc does with each of them; a full buffer, a line-buffered or an
// unbuffered stream (no room) goes through the C library's write.
inline char *stream_room(FILE *f, size_t size)
{
#ifdef __GLIBC__
    // signed: a line-buffered stream's write end lies before its pointer
    const ptrdiff_t room = f->_IO_write_end - f->_IO_write_ptr;
    if (room > 0 && size_t(room) >= size)
        return f->_IO_write_ptr;
#else
    (void)f;
    (void)size;
#endif
    return nullptr;
}

// The bytes written in place, up to at (a pointer stream_room gave).
inline void stream_advance(FILE *f, char *at)
{
#ifdef __GLIBC__
    f->_IO_write_ptr = at;
#else
    (void)f;
    (void)at;
#endif
}

void xob_write(const char *bytes, size_t size, FILE *f)
{
    if (char *room = stream_room(f, size)) {
        std::memcpy(room, bytes, size);
        stream_advance(f, room + size);
        return;
    }
    if (XOB_FWRITE(bytes, 1, size, f) != size)
        write_failed();
}

// Inline, so that the length of a literal text is known when compiled.
__attribute__((always_inline)) inline void xob_puts(const char *text, FILE *f)
{
    xob_write(text, std::strlen(text), f);
}

void xob_putc(char c, FILE *f)
{
    if (char *room = stream_room(f, 1)) {
        *room = c;
        stream_advance(f, room + 1);
        return;
    }
    if (XOB_FPUTC(c, f) == EOF)
        write_failed();
}

// Appends the decimal form of a number to a line being built.
__attribute__((always_inline)) inline char *put_number(char *at, char *end, long long value)
{
    // the usual numbers (file numbers, lines, columns) are small and not
    // negative: one digit written as it is, the others in 32 bits
    if (value >= 0 && value < 10 && at < end) {
        *at = char('0' + value);
        return at + 1;
    }
    if (value >= 0 && value <= 0xffffffffll && end - at >= 10) {
        // two digits at a time from the right, in place: no call
        static const char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
        uint32_t v = uint32_t(value);
        // the digits end at the tenth byte; the copy below takes ten bytes
        // from the first digit on (at least two digits here: up to the
        // eighteenth byte; what lies past the last digit is written past the
        // number's end, where the next text goes), without a call for its
        // length
        char digits[20] = {};
        char *p = digits + 10;
        while (v >= 100) {
            p -= 2;
            std::memcpy(p, pairs + 2 * (v % 100), 2);
            v /= 100;
        }
        if (v >= 10) {
            p -= 2;
            std::memcpy(p, pairs + 2 * v, 2);
        } else {
            *--p = char('0' + v);
        }
        const size_t n = size_t(digits + 10 - p);
        std::memcpy(at, p, 10);   // room for 10 bytes at `at` was checked
        return at + n;
    }
    if (value >= 0 && value <= 0xffffffffll)
        return std::to_chars(at, end, uint32_t(value)).ptr;
    std::to_chars_result r = std::to_chars(at, end, value);
    return r.ptr;
}

__attribute__((format(printf, 2, 3))) void xob_printf(FILE *f, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vfprintf(f, format, arguments);
    va_end(arguments);
    if (written < 0)
        write_failed();
}

// The decimal form of a number, as "%d" writes it.
void xob_int(long long value, FILE *f)
{
    char text[24];
    char *at = put_number(text, text + sizeof text, value);
    xob_write(text, size_t(at - text), f);
}

void write_list(FILE *f, const char *switch_text, const option_name_node *list)
{
    if (!list)
        return;
    xob_puts(switch_text, f);
    for (const option_name_node *n = list; n; n = n->next) {
        xob_write_escaped(f, n->text());
        if (n->next)
            xob_putc(',', f);
    }
}

} // namespace

FILE *xob_stream() { return result_stream; }
void xob_set_stream(FILE *stream) { result_stream = stream; }

void xob_write_escaped(FILE *stream, const char *text)
{
    if (!stream || !text)
        return;
    // the usual text, ASCII bytes with nothing to escape, in one scan and
    // one write
    {
        const char *p = text;
        for (;; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == 0 || c >= 0x80 || c == '"' || c == '&' || c == '\'' || c == '<' || c == '>')
                break;
        }
        if (*p == '\0') {
            if (p > text)
                xob_write(text, size_t(p - text), stream);
            return;
        }
    }
    // a text of ASCII bytes only is its own UTF-8 form: no conversion
    bool ascii = true;
    for (const char *p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) {
            ascii = false;
            break;
        }
    const char *utf8 = ascii ? text : local8bit_to_utf8_ring(text);
    const char *run = utf8 ? utf8 : text;
    // runs of bytes that need no escape go out in one write
    const char *p = run;
    for (;; ++p) {
        const char *escape;
        switch (*p) {
        case '"': escape = "&quot;"; break;
        case '&': escape = "&amp;"; break;
        case '\'': escape = "&apos;"; break;
        case '<': escape = "&lt;"; break;
        case '>': escape = "&gt;"; break;
        case '\0': escape = nullptr; break;
        default: continue;
        }
        if (p > run)
            xob_write(run, size_t(p - run), stream);
        if (!escape)
            break;
        xob_puts(escape, stream);
        run = p + 1;
    }
}

std::string xob_file_name(const char *argument)
{
    std::string name = argument ? argument : "";
    for (size_t i = name.size(); i > 0; --i) {
        char c = name[i - 1];
        if (c == '/' || c == '\\')
            break;
        if (c == '.')
            return name.substr(0, i) + "xob";
    }
    return name + ".xob";
}

int xob_open(const char *argument, const program_options *options)
{
    std::string name = xob_file_name(argument);
    // a large buffer: the file is written in many small pieces; a writer
    // thread makes the write calls, in chunks of the buffer's size
    FILE *f = open_queued_output(name.c_str(), size_t(1) << 18);
    if (!f)
        display_fatal("Fatal Error", "Cannot open xob file %1", "", name.c_str());
    result_name = name;
    result_stream = f;
    element_stack.clear();
    pending_source_close = false;
    xob_options = options;
    xob_puts("<?xml version=\"1.0\" encoding=\"utf-8\"?> \n", f);
    xob_puts("<XOBJ  filename=\"", f);
    xob_write_escaped(f, argument);
    xob_printf(f, "\" date=\"%ld\" ", (long)std::time(nullptr));
    xob_puts(" command=\"quorlint ", f);
    const char *parts[4] = {options ? options->src : nullptr, argument, options ? options->def : nullptr,
                            options ? options->opp : nullptr};
    for (const char *part : parts) {
        if (part)
            xob_write_escaped(f, part);
        xob_putc(' ', f);
    }
    if (options) {
        if (options->rule) {
            xob_puts(" -rule=", f);
            xob_write_escaped(f, options->rule);
        }
        if (system_header_switch)
            xob_puts(" -checksysinclude", f);
        write_list(f, " -incl=", options->incl);
        write_list(f, " -define=", options->define);
        write_list(f, " -undef=", options->undef);
        write_list(f, " -std_incl=", options->std_incl);
    }
    xob_printf(f, "\"  liblevel=\"%s\">\n", std_library_level_name());
    return 1;
}

void xob_end_source_file_element()
{
    if (!element_stack.empty())
        element_stack.pop_back();
    if (result_stream)
        xob_puts("</sourcefile>\n", result_stream);
    pending_source_close = false;
}

void xob_close()
{
    if (!result_stream)
        return;
    if (pending_source_close)
        xob_end_source_file_element();
    xob_puts("</XOBJ>\n", result_stream);
    if (std::fflush(result_stream) != 0 || std::ferror(result_stream))
        write_failed();
    FILE *f = result_stream;
    result_stream = nullptr;
    if (std::fclose(f) != 0)
        write_failed();
}

void xob_function_close(const source_position *pos)
{
    if (!element_stack.empty())
        element_stack.pop_back();
    if (!result_stream)
        return;
    xob_position(pos);
    xob_puts("</function>\n", result_stream);
}

void xob_abort_close()
{
    if (!result_stream)
        return;
    while (!element_stack.empty()) {
        char kind = element_stack.back();
        if (kind == 'F') {
            xob_end_source_file_element();
        } else {
            source_position here = fe_current_position();
            xob_function_close(&here);
        }
    }
    pending_source_close = false;
    xob_close();
}

int xob_enter_source_file(const char *name, const char *path, int file_system_flag, int system_flag,
                          int number, int no_version)
{
    if (number == 0)
        number = (file_system_flag || system_flag) ? ++last_system_file : ++last_user_file;
    if (pending_source_close)
        xob_end_source_file_element();
    element_stack.push_back('F');
    if (!result_stream)
        return number;
    char resolved[PATH_MAX];
    const char *full = (path && realpath(path, resolved)) ? resolved : (path ? path : "");
    long date = 0;
    long long size = 0;
    struct stat sb;
    if (path && stat(full, &sb) == 0) {
        date = (long)(sb.st_mtime > sb.st_ctime ? sb.st_mtime : sb.st_ctime);
        size = (long long)sb.st_size;
    }
    FILE *f = result_stream;
    xob_puts("<sourcefile filename = \"", f);
    xob_write_escaped(f, name ? name : "");
    xob_puts("\" fullname = \"", f);
    xob_write_escaped(f, full);
    xob_printf(f, "\" date=\"%ld\" cle=\"%llx\"  ", date, size);
    if (system_flag || (file_system_flag && !system_header_switch))
        xob_puts(" sysinclude=\"1\" ", f);
    xob_puts(" filenum=\"", f);
    xob_int(number, f);
    xob_puts("\" ", f);
    if (!no_version && xob_options && xob_options->file_version) {
        xob_puts(" version=\"", f);
        xob_write_escaped(f, xob_options->file_version);
        xob_puts("\" ", f);
    }
    xob_puts(" >\n", f);
    return number;
}

void xob_leave_source_file(uint32_t sequence)
{
    default_sequence = sequence;
    if (element_stack.size() > 1) {
        element_stack.pop_back();
        if (result_stream)
            xob_puts("</sourcefile>\n", result_stream);
    } else {
        pending_source_close = true;
    }
}

namespace {

// Appends a position element to a buffer of at least 96 free bytes; the
// end of what was written.
char *format_position(char *text, char *end, const source_position *pos, const fe_line_info *known = nullptr);

} // namespace

void xob_position(const source_position *pos)
{
    if (!result_stream)
        return;
    char text[96];
    char *at = format_position(text, text + sizeof text, pos);
    xob_write(text, size_t(at - text), result_stream);
}

namespace {

// known: the mapping of pos's own sequence number when the caller has it.
char *format_position(char *text, char *end, const source_position *pos, const fe_line_info *known)
{
    uint32_t seq = (pos && pos->sequence) ? pos->sequence : default_sequence;
    fe_line_info li;
    int filenum = 0;
    uint32_t line = 0;
    if (known) {
        filenum = known->file->result_number;
        line = known->line;
    } else if (fe_map_sequence_lines(seq, &li)) {
        filenum = li.file->result_number;
        line = li.line;
    }
    // the most frequent line of the file, built without a format
    static const char head[] = "<position filenum=\"";
    std::memcpy(text, head, sizeof head - 1);
    char *at = put_number(text + sizeof head - 1, end, filenum);
    std::memcpy(at, "\"  line=\"", 9);
    at = put_number(at + 9, end, line);
    std::memcpy(at, "\"  row=\"", 8);
    at = put_number(at + 8, end, pos ? int(pos->column) : 0);
    std::memcpy(at, "\" />\n", 5);
    return at + 5;
}

} // namespace

namespace {

// plain_length: the identifier's length when it is known to be shorter than
// 64 bytes with nothing to escape, else -1 (looked at here)
void write_trap(const char *identifier, int plain_length, const source_position *pos, const fe_line_info *known,
                const char *names, const source_position *second);

// The length of a text of fewer than limit bytes that needs no escape,
// else -1.
int plain_length_of(const char *text, size_t limit)
{
    for (size_t n = 0;; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        if (c == 0)
            return int(n);
        if (n == limit || c >= 0x80 || c == '"' || c == '&' || c == '\'' || c == '<' || c == '>')
            return -1;
    }
}

} // namespace

void xob_trap(const char *identifier, const source_position *pos, const char *names,
              const source_position *second)
{
    write_trap(identifier, -1, pos, nullptr, names, second);
}

void xob_trap_mapped(const char *identifier, const source_position *pos, const fe_line_info &where,
                     const char *names, const source_position *second)
{
    write_trap(identifier, -1, pos, pos && pos->sequence != 0 && where.file ? &where : nullptr, names, second);
}

void xob_rule_trap_mapped(int rule, const source_position *pos, const fe_line_info &where, const char *names,
                          const source_position *second)
{
    if (rule < 0 || rule >= RULE_COUNT)
        return;
    const char *identifier = rule_identifier_table[rule];
    // the identifiers are the catalogue's constant texts: each one's length
    // and whether it needs an escape are found at its first trap
    thread_local int16_t lengths[RULE_COUNT];   // 0: not looked at; else the length + 1, or -1
    int16_t &kept = lengths[rule];
    if (kept == 0) {
        const int n = identifier ? plain_length_of(identifier, 64) : -1;
        kept = int16_t(n < 0 ? -1 : n + 1);
    }
    FILE *const f = result_stream;
    if (f && kept > 0 && !names && !second && pos && pos->sequence != 0 && where.file) {
        // the usual trap, the record write_trap makes, from two kept parts:
        // its start up to the file number for the rule, and the file and
        // line numbers up to the row for the pair asked last (reports come
        // mostly several to a line)
        thread_local std::string starts[RULE_COUNT];
        std::string &start = starts[rule];
        if (start.empty()) {
            start = "<trap name = \"";
            start.append(identifier, size_t(kept - 1));
            start += "\"  >\n<position filenum=\"";
        }
        struct kept_middle {
            bool made = false;
            int filenum = 0;
            uint32_t line = 0;
            size_t size = 0;
            char text[48];
        };
        thread_local kept_middle middle;
        const int filenum = where.file->result_number;
        if (!middle.made || middle.filenum != filenum || middle.line != where.line) {
            char *const end = middle.text + sizeof middle.text;
            char *at = put_number(middle.text, end, filenum);
            std::memcpy(at, "\"  line=\"", 9);
            at = put_number(at + 9, end, where.line);
            std::memcpy(at, "\"  row=\"", 8);
            middle.size = size_t(at + 8 - middle.text);
            middle.made = true;
            middle.filenum = filenum;
            middle.line = where.line;
        }
        // at most 14 + 63 + 22 bytes of start, 38 of middle, 11 of row and
        // 13 of end
        char line[256];
        char *const room = stream_room(f, sizeof line);
        char *const begin = room ? room : line;
        std::memcpy(begin, start.data(), start.size());
        char *at = begin + start.size();
        std::memcpy(at, middle.text, middle.size);
        at = put_number(at + middle.size, begin + sizeof line, int(pos->column));
        std::memcpy(at, "\" />\n</trap>\n", 13);
        at += 13;
        if (room)
            stream_advance(f, at);
        else
            xob_write(line, size_t(at - line), f);
        return;
    }
    write_trap(identifier, kept > 0 ? kept - 1 : -1, pos, pos && pos->sequence != 0 && where.file ? &where : nullptr,
               names, second);
}

namespace {

void write_trap(const char *identifier, int plain_length, const source_position *pos, const fe_line_info *known,
                const char *names, const source_position *second)
{
    FILE *f = result_stream;
    if (!f)
        return;
    if (!identifier)
        identifier = "";
    // the usual record, whose texts are short ASCII with nothing to
    // escape, in one write: formatted straight into the stream's buffer
    // when it has room for the longest one (what an unusual record leaves
    // there lies past the buffer's write position, not written), else in a
    // local buffer
    {
        char line[512];
        char *const room = stream_room(f, sizeof line);
        char *const start = room ? room : line;
        char *at = start;
        // appends a text of at most limit bytes that needs no escape
        auto plain = [&at](const char *text, size_t limit) {
            size_t n = 0;
            for (; text[n]; ++n) {
                const unsigned char c = static_cast<unsigned char>(text[n]);
                if (n == limit || c >= 0x80 || c == '"' || c == '&' || c == '\'' || c == '<' || c == '>')
                    return false;
            }
            std::memcpy(at, text, n);
            at += n;
            return true;
        };
        auto put = [&at](std::string_view text) {
            std::memcpy(at, text.data(), text.size());
            at += text.size();
        };
        put("<trap name = \"");
        bool usual;
        if (plain_length >= 0) {
            std::memcpy(at, identifier, size_t(plain_length));
            at += plain_length;
            usual = true;
        } else {
            usual = plain(identifier, 64);
        }
        if (usual && names) {
            put("\" param = \"");
            usual = plain(names, 128);
        }
        if (usual) {
            // 14 + 64 + 11 + 128 bytes so far at most, two positions of at
            // most 96 and the fixed ends: within the line
            put("\"  >\n");
            at = format_position(at, start + sizeof line, pos, known);
            if (second)
                at = format_position(at, start + sizeof line, second);
            put("</trap>\n");
            if (room)
                stream_advance(f, at);
            else
                xob_write(line, size_t(at - line), f);
            return;
        }
    }
    xob_puts("<trap name = \"", f);
    xob_write_escaped(f, identifier);
    if (names) {
        xob_puts("\" param = \"", f);
        xob_write_escaped(f, names);
    }
    // the rest with its positions in one write
    char tail[256];
    static const char close[] = "\"  >\n";
    std::memcpy(tail, close, sizeof close - 1);
    char *at = format_position(tail + sizeof close - 1, tail + sizeof tail, pos, known);
    if (second)
        at = format_position(at, tail + sizeof tail, second);
    static const char end[] = "</trap>\n";
    std::memcpy(at, end, sizeof end - 1);
    at += sizeof end - 1;
    xob_write(tail, size_t(at - tail), f);
}

} // namespace

void xob_justify(const char *name, const source_position *pos, const char *nbline, int all,
                 const char *comment)
{
    FILE *f = result_stream;
    if (!f)
        return;
    xob_puts("<justify name = \"", f);
    xob_write_escaped(f, name ? name : "");
    xob_puts("\" nbline=\"", f);
    xob_write_escaped(f, nbline ? nbline : "");
    xob_puts("\" comment = \"", f);
    xob_write_escaped(f, comment ? comment : "");
    xob_puts("\" ", f);
    if (all)
        xob_puts("ALL = \"1\" ", f);
    xob_puts(" >\n", f);
    xob_position(pos);
    xob_puts("</justify>\n", f);
}

namespace {

// Through typedef and qualifier layers and from pointers to what they point
// to, up to the first array type; null when another kind comes first.
fe_type first_array_reached(fe_type type)
{
    for (int steps = 0; type && steps < 10000; ++steps) {
        type = fe_skip_typerefs(type);
        fe_type_kind kind = fe_kind_of(type);
        if (kind == tk_array)
            return type;
        if (kind != tk_pointer)
            return nullptr;
        type = fe_pointed_to(type);
    }
    return nullptr;
}

} // namespace

void check_variable_length_array(fe_type type, const source_position *pos)
{
    if (!type || !pos)
        return;
    fe_type a = first_array_reached(type);
    if (a && fe_is_variable_length_array(a))
        report_rule_at(QVR_180_80, pos);
}

void check_static_array_parameter(fe_type type, const source_position *pos)
{
    if (!type || !pos)
        return;
    fe_type a = first_array_reached(type);
    if (a && fe_is_static_array_parameter(a))
        report_rule_at(QVR_180_90, pos);
}

const char *xob_storage_class_name(int storage_class)
{
    static const char *const names[] = {"unspecified", "extern", "static", "auto", "typedef", "register", "asm"};
    return storage_class >= 0 && storage_class <= 6 ? names[storage_class] : "unspecified";
}

int xob_type_code(fe_type type, std::string *indirection)
{
    indirection->clear();
    // a typedef chain or pointer cycle cannot be endless, but a bound keeps
    // a malformed type from holding the writer
    for (int steps = 0; type && steps < 10000; ++steps) {
        // tags and typedef names carry their result-file id once given
        if (int *id = fe_type_result_id(type); id && *id != 0)
            return *id;
        if (fe_is_boolean_type(type))
            return -21;
        fe_type_kind kind = fe_kind_of(type);
        switch (kind) {
        case tk_void: return -22;
        case tk_integer: {
            if (fe_is_enum_type(type))
                return -4;
            // char, signed char, unsigned char, short, unsigned short, int,
            // unsigned int, long, unsigned long, long long, unsigned long
            // long give -5 to -15; the wider kinds (__int128) have no code
            // of their own (-16 would read as float)
            int k = fe_integer_kind(type);
            return k >= 0 && k <= 10 ? -(k + 5) : 0;
        }
        case tk_float: {
            // float, double, long double give -16 to -18; __float80 and
            // __float128 would take -19 and -20, the imaginary and complex
            // codes, and have no code of their own
            int k = fe_float_kind(type);
            return k >= 0 && k <= 2 ? -(k + 16) : 0;
        }
        case tk_imaginary: return -19;
        case tk_complex: return -20;
        case tk_pointer:
            indirection->push_back('*');
            type = fe_pointed_to(type);
            continue;
        case tk_array:
        case tk_unknown:
            indirection->push_back('[');
            type = fe_element_type(type);
            continue;
        case tk_typeref: type = fe_typeref_target(type); continue;
        case tk_class: return -3;
        case tk_struct: return -1;
        case tk_union: return -2;
        default: return 0;
        }
    }
    return 0;
}

void xob_scope_path(int level, std::string *out)
{
    out->clear();
    for (int l = 0; l <= level; ++l) {
        if (l)
            out->push_back('|');
        const int n = fe_scope_number(l);
        char text[24];
        char *end = put_number(text, text + sizeof text, n < 0 ? 0 : n);
        out->append(text, size_t(end - text));
    }
}

void xob_function_begin(const char *name, const char *fulldef, int storage_class, const source_position *pos,
                        int entry_point, fe_type return_type)
{
    FILE *f = result_stream;
    if (!f)
        return;
    check_variable_length_array(return_type, pos);
    check_identifier_reserved(name, pos);
    element_stack.push_back('P');
    xob_puts("<function name=\"", f);
    xob_write_escaped(f, name ? name : "");
    xob_puts("\" fulldef=\"", f);
    xob_write_escaped(f, fulldef ? fulldef : "");
    xob_puts("\" storageclass =\"", f);
    xob_puts(xob_storage_class_name(storage_class), f);
    xob_puts("\" ", f);
    if (entry_point) {
        xob_puts("isentrypoint=\"", f);
        xob_int(entry_point, f);
        xob_puts("\" ", f);
    }
    if (return_type) {
        std::string ind;
        int code = xob_type_code(return_type, &ind);
        xob_puts("type =\"", f);
        xob_int(code, f);
        xob_puts("\" indirection=\"", f);
        xob_puts(ind.c_str(), f);
        xob_puts("\" ", f);
    }
    xob_puts(">\n", f);
    xob_position(pos);
}

void xob_function_end(const char *name, const source_position *pos)
{
    (void)name;
    xob_function_close(pos);
}

void xob_define(const char *name, int is_definition, int level, int storage_class, fe_type type,
                const source_position *pos, int scope)
{
    if (scope == 0) {
        switch (storage_class) {
        case 2: scope = level * 2 + 1; break;
        case 0: scope = level * 2; break;
        case 3:
        case 5: scope = 2; break;
        default: scope = 0; break;
        }
    }
    std::string path;
    xob_scope_path(level, &path);
    check_variable_length_array(type, pos);
    FILE *f = result_stream;
    if (!f)
        return;
    std::string ind;
    int code = xob_type_code(type, &ind);
    check_identifier_reserved(name, pos);
    // the usual record, whose name is short ASCII with nothing to escape
    // and whose other texts are short, in one write: formatted straight
    // into the stream's buffer when it has room for the longest one, else
    // in a local buffer (as a trap record is)
    const char *const storage = xob_storage_class_name(storage_class);
    const size_t storage_length = std::strlen(storage);
    size_t name_length = 0;
    if (name) {
        for (;; ++name_length) {
            const unsigned char c = static_cast<unsigned char>(name[name_length]);
            if (c == 0 || name_length > 128 || c >= 0x80 || c == '"' || c == '&' || c == '\'' || c == '<' ||
                c == '>')
                break;
        }
    }
    if (name_length <= 128 && (!name || name[name_length] == '\0') && storage_length <= 32 && ind.size() <= 64 &&
        path.size() <= 128) {
        // 18 + 128 + 11 + 10 + 17 + 32 + 9 + 11 + 15 + 64 + 10 + 11 + 15 + 128 + 4 bytes at most, a
        // position of at most 96 and the end: within the line
        char line[640];
        char *const room = stream_room(f, sizeof line);
        char *const start = room ? room : line;
        char *at = start;
        auto put = [&at](const char *text, size_t n) {
            std::memcpy(at, text, n);
            at += n;
        };
        auto put_literal = [&put](std::string_view text) { put(text.data(), text.size()); };
        char *const end = start + sizeof line;
        put_literal(is_definition ? std::string_view("<define name = \"") : std::string_view("<declare name = \""));
        put(name ? name : "", name_length);
        put_literal("\" level =\"");
        at = put_number(at, end, level);
        put_literal("\" storageclass =\"");
        put(storage, storage_length);
        put_literal("\" type =\"");
        at = put_number(at, end, code);
        put_literal("\" indirection=\"");
        put(ind.data(), ind.size());
        put_literal("\"");
        if (is_definition) {
            put_literal(" scope=\"");
            at = put_number(at, end, scope);
            put_literal("\" scopepath=\"");
            put(path.data(), path.size());
            put_literal("\" >\n");
        } else {
            put_literal(">\n");
        }
        at = format_position(at, end, pos);
        put_literal(is_definition ? std::string_view("</define>\n") : std::string_view("</declare>\n"));
        if (room)
            stream_advance(f, at);
        else
            xob_write(line, size_t(at - line), f);
        return;
    }
    xob_puts(is_definition ? "<define name = \"" : "<declare name = \"", f);
    xob_write_escaped(f, name ? name : "");
    xob_puts("\" level =\"", f);
    xob_int(level, f);
    xob_puts("\" storageclass =\"", f);
    xob_puts(xob_storage_class_name(storage_class), f);
    xob_puts("\" type =\"", f);
    xob_int(code, f);
    xob_puts("\" indirection=\"", f);
    xob_puts(ind.c_str(), f);
    xob_putc('"', f);
    if (is_definition) {
        xob_puts(" scope=\"", f);
        xob_int(scope, f);
        xob_puts("\" scopepath=\"", f);
        xob_puts(path.c_str(), f);
        xob_puts("\" >\n", f);
    } else
        xob_puts(">\n", f);
    xob_position(pos);
    xob_puts(is_definition ? "</define>\n" : "</declare>\n", f);
}

void xob_function_declaration(const char *name, int storage_class, const source_position *pos)
{
    FILE *f = result_stream;
    if (!f)
        return;
    check_identifier_reserved(name, pos);
    xob_puts("<function name=\"", f);
    xob_write_escaped(f, name ? name : "");
    xob_puts("\" storageclass =\"", f);
    xob_puts(xob_storage_class_name(storage_class), f);
    xob_puts("\" >\n", f);
    xob_position(pos);
    xob_puts("</function>\n", f);
}

void xob_typedef_record(const char *name, int level, const source_position *pos, fe_type type, int truetypedef)
{
    check_variable_length_array(type, pos);
    std::string path;
    xob_scope_path(level, &path);
    std::string ind;
    int base = xob_type_code(type, &ind);
    int *id = fe_type_result_id(type);
    if (!id || *id != 0)
        return;   // no slot for an id, or the type has its record already
    // the file of the position decides between the user and system series
    uint32_t seq = (pos && pos->sequence) ? pos->sequence : default_sequence;
    fe_line_info li;
    int filenum = fe_map_sequence_lines(seq, &li) ? li.file->result_number : 0;
    *id = filenum <= last_user_file ? ++last_user_type_id : ++last_system_type_id;
    FILE *f = result_stream;
    if (!f)
        return;
    xob_puts("<typedef name = \"", f);
    xob_write_escaped(f, name ? name : "");
    xob_puts("\" level =\"", f);
    xob_int(level, f);
    xob_puts("\"  type=\"", f);
    xob_int(*id, f);
    xob_puts("\" base=\"", f);
    xob_int(base, f);
    xob_puts("\" indirection=\"", f);
    xob_puts(ind.c_str(), f);
    xob_puts("\" scope=\"", f);
    xob_int(level, f);
    xob_puts("\" scopepath=\"", f);
    xob_puts(path.c_str(), f);
    xob_putc('"', f);
    if (truetypedef)
        xob_puts(" truetypedef=\"1\"", f);
    xob_puts(" >\n", f);
    xob_position(pos);
    xob_puts("</typedef>\n", f);
}

void xob_typedef(const char *name, int level, const source_position *pos, fe_type type)
{
    xob_typedef_record(name, level, pos, type, 1);
}

void xob_tag_typedef(const char *name, int level, const source_position *pos, fe_type type)
{
    xob_typedef_record(name, level, pos, type, 0);
}

void xob_field(const char *member_name, const source_position *pos, fe_type class_type, fe_type member_type)
{
    check_variable_length_array(member_type, pos);
    std::string ind;
    int code = xob_type_code(member_type, &ind);
    FILE *f = result_stream;
    if (!f)
        return;
    int *id = fe_type_result_id(class_type);
    xob_puts("<field name = \"", f);
    xob_write_escaped(f, member_name ? member_name : "");
    xob_puts("\"  struct=\"", f);
    xob_int(id ? *id : 0, f);
    xob_puts("\" type=\"", f);
    xob_int(code, f);
    xob_puts("\" indirection=\"", f);
    xob_puts(ind.c_str(), f);
    xob_puts("\" >\n", f);
    xob_position(pos);
    xob_puts("</field>\n", f);
}

void xob_enum(fe_decl enumerator, fe_type enum_type)
{
    FILE *f = result_stream;
    if (!f || !enumerator)
        return;
    std::string name = fe_decl_name(enumerator);
    source_position pos = fe_decl_position(enumerator);
    check_identifier_reserved(name.c_str(), &pos);
    int *id = fe_type_result_id(enum_type);
    xob_puts("<enum name = \"", f);
    xob_write_escaped(f, name.c_str());
    xob_puts("\"  enum=\"", f);
    xob_int(id ? *id : 0, f);
    xob_puts("\" >\n", f);
    xob_position(&pos);
    xob_puts("</enum>\n", f);
}

void xob_label(const char *name, const source_position *pos, int level)
{
    FILE *f = result_stream;
    if (!f)
        return;
    xob_puts("<label name = \"", f);
    xob_write_escaped(f, name ? name : "");
    xob_puts("\"  level=\"", f);
    xob_int(level, f);
    xob_puts("\" >\n", f);
    xob_position(pos);
    xob_puts("</label>\n", f);
}

void xob_macro(const char *name, const std::vector<std::string> *params, const source_position *pos, int count,
               const char *fallback)
{
    FILE *f = result_stream;
    if (!f)
        return;
    xob_puts("<macro name = \"", f);
    xob_write_escaped(f, name && *name ? name : (fallback ? fallback : ""));
    xob_puts("\"  param=\"", f);
    if (count != -1) {
        xob_putc('(', f);
        if (params) {
            for (size_t i = 0; i < params->size(); ++i) {
                if (i)
                    xob_putc(',', f);
                xob_write_escaped(f, (*params)[i].c_str());
            }
        }
        xob_putc(')', f);
    }
    xob_puts("\" >\n", f);
    xob_position(pos);
    xob_puts("</macro>\n", f);
}

void xob_macro_use(const char *name)
{
    FILE *f = result_stream;
    if (!f)
        return;
    xob_puts("<macrouse name = \"", f);
    xob_write_escaped(f, name ? name : "");
    xob_puts("\"  />\n", f);
}

namespace {

// The rules that look for a referenced name in their parameter's list.
void report_listed_reference(const char *name, int mode, const source_position *ref_pos)
{
    static const rule_id read_write_rules[] = {QVR_200_50, QVR_last};
    static const rule_id call_rules[] = {QVR_160_11, QVR_200_40, QVR_200_60, QVR_200_70, QVR_200_100,
                                         QVR_200_110, QVR_200_111, QVR_200_140, QVR_last};
    if (mode == XOB_READ || mode == XOB_WRITE)
        report_if_listed(name, ref_pos, read_write_rules);
    else if (mode == XOB_CALL)
        report_if_listed(name, ref_pos, call_rules);
}

} // namespace

void xob_reference(const char *name, int mode, const source_position *object_pos, const source_position *ref_pos)
{
    static const char *const modes[] = {"Read", "Write", "Call"};
    FILE *f = result_stream;
    if (f && object_pos && object_pos->sequence != 0 && mode >= 0 && mode <= 2) {
        // the record in one write when the name is short ASCII with
        // nothing to escape (at most 45 + 128 bytes before the rest, whose
        // two positions take at most 96 each); else the head and the
        // escaped name go first
        static const char *const heads[] = {"<reference mode=\"Read\" >\n<object name =\"",
                                            "<reference mode=\"Write\" >\n<object name =\"",
                                            "<reference mode=\"Call\" >\n<object name =\""};
        if (!name)
            name = "";
        size_t n = 0;
        for (; name[n] && n <= 128; ++n) {
            const unsigned char c = static_cast<unsigned char>(name[n]);
            if (c >= 0x80 || c == '"' || c == '&' || c == '\'' || c == '<' || c == '>')
                break;
        }
        const bool plain = name[n] == '\0' && n <= 128;
        if (!plain) {
            xob_puts(heads[mode], f);
            xob_write_escaped(f, name);
        }
        // the record formatted straight into the stream's buffer when it
        // has room for the longest one, else in a local buffer written after
        char tail[640];
        char *const room = stream_room(f, sizeof tail);
        char *const start = room ? room : tail;
        char *at = start;
        auto put = [&at](const char *text) {
            size_t length = std::strlen(text);
            std::memcpy(at, text, length);
            at += length;
        };
        if (plain) {
            put(heads[mode]);
            std::memcpy(at, name, n);
            at += n;
        }
        put("\" mode=\"");
        put(modes[mode]);
        put("\">\n");
        at = format_position(at, start + sizeof tail, object_pos);
        put("</object>\n");
        at = format_position(at, start + sizeof tail, ref_pos);
        put("</reference>\n");
        if (room)
            stream_advance(f, at);
        else
            xob_write(tail, size_t(at - tail), f);
    }
    report_listed_reference(name, mode, ref_pos);
}
