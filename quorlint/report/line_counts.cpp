// The line counter of the size metrics. Each source file is read once: its
// text and the offsets of its line starts are kept, so that the counts of
// every function body and of the whole unit come from memory. A kept text is
// used again only while the file's size and modification time are those it
// was read with.
//
// The primary source is classed on a worker thread started with the run: it
// waits for the front end's buffer of the file (handed over when the parse
// enters it) and classes those bytes while the parse goes on; the first
// count joins the worker and takes the result when the front end's buffer of
// the file is still the one classed.
#include "report.h"

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

struct kept_file {
    off_t size = 0;
    struct timespec mtime = {};
    unsigned unit = 0;              // the unit whose front-end buffer `text` shows; 0: own copy
    std::string own;
    std::string_view text;
    std::vector<uint32_t> starts;   // offset of each line's first byte
    // Each line's class (bits 0-1) as the whole file classes it from its
    // first line, and (bit 2) whether the state at the line's start is the
    // fresh state: a range starting at such a line has the same classes.
    std::vector<uint8_t> classes;
};

std::unordered_map<std::string, std::unique_ptr<kept_file>> kept_files;

bool same_stamp(const kept_file &k, const struct stat &sb)
{
    return k.size == sb.st_size && k.mtime.tv_sec == sb.st_mtim.tv_sec && k.mtime.tv_nsec == sb.st_mtim.tv_nsec;
}

// The offsets of the line starts of a kept text.
void find_line_starts(kept_file &k)
{
    k.starts.push_back(0);
    const char *const first = k.text.data();
    const char *const last = first + k.text.size();
    for (const char *p = first; p < last;) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(last - p)));
        if (!nl)
            break;
        if (nl + 1 < last)
            k.starts.push_back(uint32_t(nl + 1 - first));
        p = nl + 1;
    }
    if (k.text.empty())
        k.starts.clear();
}

void classify_file(kept_file &k);
kept_file *take_early_file(const char *path, const struct stat &sb);

// The kept text of a regular file, read when first asked for; null when the
// file cannot be read.
kept_file *file_text(const char *path)
{
    struct stat sb;
    if (stat(path, &sb) != 0 || !S_ISREG(sb.st_mode))
        return nullptr;
    auto it = kept_files.find(path);
    if (it != kept_files.end() && same_stamp(*it->second, sb) &&
        (it->second->unit == 0 || it->second->unit == fe_unit_number()))
        return it->second.get();
    if (kept_file *early = take_early_file(path, sb))
        return early;
    auto k = std::make_unique<kept_file>();
    k->size = sb.st_size;
    k->mtime = sb.st_mtim;
    // the front end's own buffer of the file when it read it whole, else a
    // copy read here
    std::string_view buffer;
    unsigned unit = 0;
    if (fe_source_buffer(path, &buffer, &unit) && off_t(buffer.size()) == sb.st_size) {
        k->text = buffer;
        k->unit = unit;
    } else {
        FILE *f = std::fopen(path, "rb");
        if (!f)
            return nullptr;
        // one read of the size the file has; a file that grew meanwhile is
        // read to its end all the same
        k->own.resize(size_t(sb.st_size));
        size_t got = std::fread(k->own.data(), 1, k->own.size(), f);
        k->own.resize(got);
        char buf[65536];
        size_t n;
        while (got == size_t(sb.st_size) && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
            k->own.append(buf, n);
        bool failed = std::ferror(f) != 0;
        std::fclose(f);
        if (failed)
            return nullptr;
        k->text = k->own;
    }
    if (k->text.size() > UINT32_MAX)
        return nullptr;
    find_line_starts(*k);
    kept_file *out = k.get();
    kept_files[path] = std::move(k);
    return out;
}

// The classes of the characters the line classes look at, one table read
// per character.
enum char_flag : uint8_t {
    cf_blank = 1,    // ' ', '\t', '\r', '\n'
    cf_ident = 2,    // a letter, a digit or '_'
    cf_opens = 4,    // may open a comment, a literal or a number: '/', a quote, a digit, '.'
};

constexpr std::array<uint8_t, 256> char_flags = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned c = 0; c < 256; ++c) {
        uint8_t f = 0;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            f |= cf_blank;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            f |= cf_ident;
        if (c == '/' || c == '"' || c == '\'' || c == '.' || (c >= '0' && c <= '9'))
            f |= cf_opens;
        t[c] = f;
    }
    return t;
}();

inline bool is_blank(char c) { return char_flags[uint8_t(c)] & cf_blank; }
inline bool is_ident_char(char c) { return char_flags[uint8_t(c)] & cf_ident; }

// Whether a character may open a comment, a literal or a number ('/', a
// quote, a digit, '.'): the others leave the lexical state as it is.
inline bool opens_something(char c) { return char_flags[uint8_t(c)] & cf_opens; }

// The first character of [p, e) that may open something, else e: sixteen
// characters at a time where the processor compares them so ('.', '/' and
// the digits are one range, 0x2E to 0x39, beside the two quotes).
inline const char *first_opening(const char *p, const char *e)
{
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi8(0x2E - 1), above = _mm_set1_epi8(0x39 + 1);
    const __m128i quote = _mm_set1_epi8('"'), apostrophe = _mm_set1_epi8('\'');
    for (; e - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // a byte of 0x80 and above compares as negative: never in the range
        const __m128i in_range = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
        const __m128i quotes = _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, apostrophe));
        if (const int found = _mm_movemask_epi8(_mm_or_si128(in_range, quotes)))
            return p + __builtin_ctz(unsigned(found));
    }
#endif
    while (p < e && !opens_something(*p))
        ++p;
    return p;
}

// The lexical state carried from one line to the next.
struct lex_state {
    bool in_block = false;
    bool in_line = false;
    char in_literal = 0;     // '"' or '\'' while a literal is open
};

enum line_class { lc_empty, lc_comment, lc_bracket, lc_code };

// Classes the line text [b, e) (without its line feed) and moves the state
// past it.
line_class classify_line(const char *b, const char *e, lex_state &s)
{
    bool starts_in_comment = s.in_block || s.in_line;
    bool any = false, has_code = false, has_brace = false, has_comment = false, first_is_comment = false;
    bool in_number = false;
    bool continued = e > b && e[-1] == '\\';   // a backslash right before the line feed
    if (!continued && e - b >= 2 && e[-1] == '\r' && e[-2] == '\\')
        continued = true;
    char prev = 0;
    for (const char *p = b; p < e; ++p) {
        // Once the line holds code its class is settled: outside comments,
        // literals and numbers only a character that may open one of them
        // changes the state carried on, and the run before it is stepped
        // over with its last character as the one before.
        if (has_code && !in_number && !s.in_block && !s.in_line && !s.in_literal) {
            const char *q = first_opening(p, e);
            if (q != p) {
                prev = q[-1];
                p = q;
                if (p >= e)
                    break;
            }
        }
        char c = *p;
        char next = p + 1 < e ? p[1] : '\0';
        if (is_blank(c)) {
            in_number = false;
            prev = c;
            continue;
        }
        bool was_any = any;
        any = true;
        if (s.in_block) {
            has_comment = true;
            // the comment's end: what lies before it changes nothing but
            // the character before the next one (a blank, if any)
            const char *q = p;
            while ((q = static_cast<const char *>(std::memchr(q, '*', size_t(e - q)))) && !(q + 1 < e && q[1] == '/'))
                ++q;
            const char *stop = q ? q : e;
            for (const char *b2 = stop; b2 > p;) {
                --b2;
                if (is_blank(*b2)) {
                    prev = *b2;
                    break;
                }
            }
            if (!q)
                break;   // the comment goes on past the line
            s.in_block = false;
            p = q + 1;
            continue;
        }
        if (s.in_line) {
            has_comment = true;   // the rest of the line changes nothing more
            break;
        }
        if (s.in_literal) {
            has_code = true;
            // to the closing quote; an escaped character (a line splice at
            // the end) is stepped over
            for (; p < e; ++p) {
                if (*p == '\\') {
                    ++p;
                } else if (*p == s.in_literal) {
                    s.in_literal = 0;
                    prev = *p;
                    break;
                }
            }
            if (p >= e)
                break;
            continue;
        }
        if (c == '/' && next == '*') {
            s.in_block = true;
            has_comment = true;
            first_is_comment = first_is_comment || !was_any;
            ++p;
            in_number = false;
            continue;
        }
        if (c == '/' && next == '/') {
            s.in_line = true;
            has_comment = true;
            first_is_comment = first_is_comment || !was_any;
            ++p;
            continue;
        }
        // a pp-number starts with a digit (or '.' and a digit) that follows
        // no identifier character; a quote between its characters is a
        // digit separator, not a character literal
        if (!in_number && !is_ident_char(prev) &&
            ((c >= '0' && c <= '9') || (c == '.' && next >= '0' && next <= '9')))
            in_number = true;
        else if (in_number && !(is_ident_char(c) || c == '.' || (c == '\'' && is_ident_char(next)) ||
                                ((c == '+' || c == '-') && (prev == 'e' || prev == 'E' || prev == 'p' || prev == 'P'))))
            in_number = false;
        if ((c == '"' || c == '\'') && !in_number) {
            s.in_literal = c;
            has_code = true;
            prev = c;
            continue;
        }
        if ((c == '{' || c == '}') && !has_code) {
            has_brace = true;
            prev = c;
            continue;
        }
        has_code = true;
        prev = c;
        // the rest of a run of identifier characters changes nothing but
        // the character before the next one (a number neither starts nor
        // ends inside the run)
        if (is_ident_char(c)) {
            while (p + 1 < e && is_ident_char(p[1]))
                ++p;
            prev = *p;
        }
    }
    // a line comment, a string or a character literal ends with its line
    // unless a backslash continues it
    if (!continued) {
        s.in_line = false;
        s.in_literal = 0;
    }
    if (!any)
        return lc_empty;
    if (!has_code && !has_brace && has_comment && (starts_in_comment || first_is_comment))
        return lc_comment;
    if (has_brace && !has_code)
        return lc_bracket;
    return lc_code;
}

bool is_fresh(const lex_state &s) { return !s.in_block && !s.in_line && !s.in_literal; }

const char *line_end(const kept_file &k, size_t index, size_t lines)
{
    const char *e = index + 1 < lines ? k.text.data() + k.starts[index + 1] : k.text.data() + k.text.size();
    if (e > k.text.data() + k.starts[index] && e[-1] == '\n')
        --e;
    return e;
}

void classify_file(kept_file &k)
{
    size_t lines = k.starts.size();
    k.classes.resize(lines);
    lex_state s;
    for (size_t l = 0; l < lines; ++l) {
        bool fresh = is_fresh(s);
        line_class c = classify_line(k.text.data() + k.starts[l], line_end(k, l, lines), s);
        k.classes[l] = uint8_t(c | (fresh ? 4 : 0));
    }
}

// The worker's classing of the primary source: its identity when the run
// started, the front end's buffer of it once the parse entered it, and what
// the worker made of that buffer (read only after the join). The worker
// reads the front end's own bytes: no copy of the file is read, and the
// classes are those of the text the front end analyses.
struct early_file {
    dev_t device = 0;
    ino_t inode = 0;
    const char *data = nullptr;   // the front end's buffer, handed over
    size_t size = 0;
    unsigned unit = 0;
    bool handed = false;          // the buffer is there
    bool closed = false;          // no buffer will be handed over any more
    std::unique_ptr<kept_file> result;   // null when the worker had no buffer
    // the worker runs detached (a run that ends early leaves it behind,
    // waiting or with the front end's buffers, which are not freed then);
    // what changes is told under the lock
    std::mutex lock;
    std::condition_variable changed;
    bool running = false;
    bool done = false;
    bool taken = false;

    void wait()
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this] { return done; });
    }
    // No buffer is to come any more: a worker still waiting for one ends.
    void close()
    {
        std::lock_guard<std::mutex> hold(lock);
        closed = true;
        changed.notify_all();
    }
};

// Never destroyed: a run that ends before the worker does (a fatal error)
// leaves it to the process's end; it touches nothing but its own record and
// the buffer handed over.
early_file *early = nullptr;

void run_early(early_file *e)
{
    {
        std::unique_lock<std::mutex> hold(e->lock);
        e->changed.wait(hold, [e] { return e->handed || e->closed; });
    }
    if (e->handed && e->size <= UINT32_MAX) {
        auto k = std::make_unique<kept_file>();
        k->text = std::string_view(e->data, e->size);
        k->unit = e->unit;
        find_line_starts(*k);
        classify_file(*k);
        e->result = std::move(k);
    }
    std::lock_guard<std::mutex> hold(e->lock);
    e->done = true;
    e->changed.notify_all();
}

// The front end's buffer of the primary source, entered by the parse.
void primary_entered(const char *data, size_t size, unsigned unit)
{
    early_file *e = early;
    if (!e || !e->running)
        return;
    std::lock_guard<std::mutex> hold(e->lock);
    if (e->handed || e->closed)
        return;
    e->data = data;
    e->size = size;
    e->unit = unit;
    e->handed = true;
    e->changed.notify_all();
}

// The front end gives its buffers back: the worker is done with them first.
void primary_leaving()
{
    early_file *e = early;
    if (!e || !e->running)
        return;
    e->close();
    e->wait();
}

const fe_buffer_listener primary_listener = {primary_entered, primary_leaving};

// The worker's record of the file at `path` (stat `sb`), joined and taken
// into the kept files, when it is the file the worker classed, in the very
// buffer the front end has of it now; else null (the caller reads the file
// as before).
kept_file *take_early_file(const char *path, const struct stat &sb)
{
    if (!early || !early->running || early->taken || sb.st_dev != early->device || sb.st_ino != early->inode)
        return nullptr;
    early->close();
    early->wait();
    early->taken = true;
    std::unique_ptr<kept_file> k = std::move(early->result);
    if (!k)
        return nullptr;
    // the classes are those of the buffer's bytes: they serve while the
    // front end's buffer of the file is that buffer, of the file's size
    std::string_view buffer;
    unsigned unit = 0;
    if (!fe_source_buffer(path, &buffer, &unit) || unit != k->unit || buffer.data() != k->text.data() ||
        buffer.size() != k->text.size() || off_t(buffer.size()) != sb.st_size)
        return nullptr;
    k->size = sb.st_size;
    k->mtime = sb.st_mtim;
    kept_file *out = k.get();
    kept_files[path] = std::move(k);
    return out;
}

} // namespace

void start_source_line_counts(const char *path)
{
    if (early || !path || !*path)
        return;
    struct stat sb;
    if (stat(path, &sb) != 0 || !S_ISREG(sb.st_mode))
        return;
    early = new early_file;
    early->device = sb.st_dev;
    early->inode = sb.st_ino;
    try {
        std::thread(run_early, early).detach();
        early->running = true;
    } catch (const std::system_error &) {
        // no thread to be had: the file is read at its first count
        return;
    }
    fe_listen_to_primary_buffer(&primary_listener);
}

void finish_source_line_counts()
{
    if (!early || !early->running)
        return;
    early->close();
    early->wait();
    early->taken = true;
    early->result.reset();
}

void count_source_lines(const char *path, int32_t first, int32_t unused, int32_t last, int32_t *total,
                        int32_t *non_empty, int32_t *non_comment, int32_t *code)
{
    (void)unused;
    *total = *non_empty = *non_comment = *code = 0;
    if (!fe_definition_file_done() || !path || !*path)
        return;
    kept_file *k = file_text(path);
    if (!k)
        return;
    if (k->classes.size() != k->starts.size())
        classify_file(*k);
    int64_t lines = int64_t(k->starts.size());
    if (first < 1)
        first = 1;
    // lines past the end of the file are not counted
    int64_t end = (last == -1 || last > lines) ? lines : last;
    if (end < first)
        return;
    // each range is classed from a fresh state at its first line: when the
    // whole file's classing has that state there, its classes serve
    int32_t empty = 0, comment = 0, brace = 0;
    auto add = [&](line_class c) {
        switch (c) {
        case lc_empty: ++empty; break;
        case lc_comment: ++comment; break;
        case lc_bracket: ++brace; break;
        case lc_code: break;
        }
    };
    if (k->classes[size_t(first - 1)] & 4) {
        for (int64_t l = first; l <= end; ++l)
            add(line_class(k->classes[size_t(l - 1)] & 3));
    } else {
        lex_state s;
        for (int64_t l = first; l <= end; ++l)
            add(classify_line(k->text.data() + k->starts[size_t(l - 1)], line_end(*k, size_t(l - 1), size_t(lines)), s));
    }
    int32_t t = int32_t(end - first + 1);
    *total = t;
    *non_empty = t - empty;
    *non_comment = t - empty - comment;
    *code = t - empty - comment - brace;
}
