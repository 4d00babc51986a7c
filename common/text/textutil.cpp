// Plain text utilities of the script compilers.
#include "textutil.h"

#include "messages.h"
#include "sysio.h"

#include <cctype>
#include <cstdarg>
#include <algorithm>
#include <cstring>
#include <string>

// Plain text helpers on NUL-terminated texts, with results mostly written to buffers the caller
// provides. Blank and case tests at the top feed the trimming, searching, splitting and identifier
// functions below. Functions that cut or rebuild a text generally work from a private copy or
// write no faster than they read, so the output may overlay the input. The two splitters into
// buffers and the one into strings share a single scanning machine, and the two variadic copy
// functions share one bounded append loop. No state is kept between calls.
bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string str_trimmed(std::string_view text)
{
    size_t first = 0, last = text.size();
    while (first < last && is_blank(text[first]))
        ++first;
    while (last > first && is_blank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

bool is_ident_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

namespace {

// Changes ASCII letters only, whatever the locale; bytes of accented or multibyte characters pass
// through unchanged.
char to_upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

char to_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Appends text to destination (holding length characters) without going
// past TEXT_MAX_LENGTH; returns the new length.
size_t bounded_append(char *destination, size_t length, const char *text)
{
    while (*text && length < TEXT_MAX_LENGTH)
        destination[length++] = *text++;
    return length;
}

// Shared loop of xstrcpy and xstrcat: texts are appended from position length until a null pointer
// ends the list. Once the limit is reached, further texts are still read from the list but add
// nothing.
char *concatenate(const char *who, char *destination, size_t length, va_list args)
{
    for (;;) {
        const char *text = va_arg(args, const char *);
        if (text == nullptr)
            break;
        // Appending the destination to itself would read characters while they are being
        // overwritten. The destination is terminated before the error is raised, so it is a valid
        // text at that moment.
        if (text == destination) {
            destination[length] = 0;
            emit_internal("ERRINTFCT", QString::fromLatin1(who));
        }
        length = bounded_append(destination, length, text);
    }
    destination[length] = 0;
    return destination;
}

} // namespace

// Finds the trimmed span without writing anything: the result points into text, and lead and
// length may each be null. For a text of blanks only, the result is its terminator, length is 0
// and lead counts all the blanks.
const char *str_skip_blanks(const char *text, int32_t *lead, int32_t *length)
{
    const char *p = text;
    while (is_blank(*p))
        ++p;
    // Measured from the first non-blank, so the backward walk cannot pass p, even when nothing but
    // blanks was there.
    const char *end = p + std::strlen(p);
    while (end > p && is_blank(end[-1]))
        --end;
    if (lead)
        *lead = int32_t(p - text);
    if (length)
        *length = int32_t(end - p);
    return p;
}

// Returns the place in text where the trailing blanks begin, or the terminator if there are none:
// for "  ab " out gets "ab" and the result is text + 4.
const char *str_trim(const char *text, char *out)
{
    int32_t lead = 0, length = 0;
    const char *start = str_skip_blanks(text, &lead, &length);
    // The ranges may overlap, since out may be the text itself.
    std::memmove(out, start, size_t(length));
    out[length] = 0;
    return text + lead + length;
}

// Gives exactly width characters: a longer text is cut and a shorter one filled on the right. "ab"
// with '.' and width 5 gives "ab..."; a width of 0 or less gives an empty text.
void str_pad(const char *text, char fill, int32_t width, char *out)
{
    int32_t i = 0;
    for (; i < width && text[i]; ++i)
        out[i] = text[i];
    for (; i < width; ++i)
        out[i] = fill;
    out[width > 0 ? width : 0] = 0;
}

// first counts from 1: "hello" with first 2 and count 3 gives "ell". A start outside the text or a
// count below 1 gives an empty text, and a count past the end is cut to what is there.
void str_sub(const char *text, int32_t first, int32_t count, char *out)
{
    size_t length = std::strlen(text);
    if (length == 0 || count < 1 || first < 1 || size_t(first) > length) {
        out[0] = 0;
        return;
    }
    size_t start = size_t(first) - 1;
    size_t n = std::min(size_t(count), length - start);
    std::memmove(out, text + start, n);
    out[n] = 0;
}

// Returns an offset from 0, or -1 when not found. An empty pattern is found at 0 in a non-empty
// text but not in an empty one; str_find_nocase keeps the same rule.
int32_t str_find(const char *text, const char *pattern)
{
    if (*pattern == 0)
        return *text ? 0 : -1;
    const char *hit = std::strstr(text, pattern);
    return hit ? int32_t(hit - text) : -1;
}

int32_t str_find_nocase(const char *text, const char *pattern)
{
    if (*pattern == 0)
        return *text ? 0 : -1;
    for (const char *p = text; *p; ++p) {
        size_t k = 0;
        // The test of p[k] stops the comparison at the end of the text, so a pattern longer than
        // what remains cannot read past the terminator.
        while (pattern[k] && p[k] && to_lower(p[k]) == to_lower(pattern[k]))
            ++k;
        if (pattern[k] == 0)
            return int32_t(p - text);
    }
    return -1;
}

// Searches upper-cased copies, leaving both arguments untouched. Only the first TEXT_MAX_LENGTH
// characters of each take part, so a match lying beyond them gives -1.
int32_t str_find_upper(const char *text, const char *pattern)
{
    std::string t(text, std::min(std::strlen(text), TEXT_MAX_LENGTH));
    std::string p(pattern, std::min(std::strlen(pattern), TEXT_MAX_LENGTH));
    str_upper(t.data());
    str_upper(p.data());
    return str_find_nocase(t.c_str(), p.c_str());
}

const char *str_chr(const char *text, int character)
{
    return std::strchr(text, character);
}

void str_lower(char *text)
{
    for (; *text; ++text)
        *text = to_lower(*text);
}

void str_upper(char *text)
{
    for (; *text; ++text)
        *text = to_upper(*text);
}

int32_t str_compare_nocase(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        // The end tests come before the character comparison. When one text is the start of the
        // other, the result is the code of the first extra character, negated if it belongs to b:
        // "abc" against "AB" gives 99, the code of 'c'.
        if (*a == 0 && *b == 0)
            return 0;
        if (*b == 0)
            return static_cast<signed char>(*a);
        if (*a == 0)
            return -int32_t(static_cast<signed char>(*b));
        if (to_lower(*a) != to_lower(*b))
            return int32_t(static_cast<signed char>(*a)) - int32_t(static_cast<signed char>(*b));
    }
}

void str_squeeze_blanks(const char *text, char *out, int32_t upper)
{
    int32_t length = 0;
    const char *p = str_skip_blanks(text, nullptr, &length);
    const char *end = p + length;
    size_t n = 0;
    std::string work(p, end);   // out may be the text itself
    for (size_t i = 0; i < work.size(); ++i) {
        char c = work[i];
        if (is_blank(c)) {
            // Looks at what was already written, so a run of mixed spaces and tabs leaves one
            // space: "a \t b" becomes "a b".
            if (n == 0 || out[n - 1] != ' ')
                out[n++] = ' ';
            continue;
        }
        out[n++] = upper ? to_upper(c) : c;
    }
    out[n] = 0;
}

void str_detab(const char *text, char *out, int32_t upper)
{
    size_t i = 0;
    for (; text[i]; ++i) {
        char c = text[i] == '\t' ? ' ' : text[i];
        out[i] = upper ? to_upper(c) : c;
    }
    out[i] = 0;
}

// Removes blanks outside parentheses; inside them a run of blanks following an ordinary character
// shrinks to one space. "a ( b  c)" becomes "a(b c)": the blanks around '(' go, while the one
// separating b and c stays. A '$' is dropped unless keep_dollar is set.
void str_pack_declaration(const char *text, char *out, int32_t upper, int32_t keep_dollar)
{
    std::string work(text);
    size_t n = 0;
    int depth = 0;
    bool after_ordinary = false;
    for (char c : work) {
        if (is_blank(c)) {
            if (depth > 0 && after_ordinary)
                out[n++] = ' ';
            // Cleared after the first blank of a run, so the following blanks write nothing.
            after_ordinary = false;
        } else if (c == '$') {
            if (keep_dollar)
                out[n++] = c;
            after_ordinary = false;
        } else if (c == '(' || c == ')') {
            out[n++] = c;
            depth += c == '(' ? 1 : -1;
            after_ordinary = false;
        } else {
            out[n++] = upper ? to_upper(c) : c;
            after_ordinary = true;
        }
    }
    out[n] = 0;
}

// Cuts before the first character found in separators and leaves that character at the start of
// tail: "a=b" with "=" gives "a" and "=b". Without a separator, head gets the whole text, tail is
// empty and the result is 0.
int32_t str_split_at_set(const char *text, const char *separators, char *head, char *tail)
{
    std::string work(text);
    size_t at = work.find_first_of(separators);
    if (at == std::string::npos || *separators == 0) {
        std::memcpy(head, work.c_str(), work.size() + 1);
        tail[0] = 0;
        return 0;
    }
    std::memcpy(head, work.c_str(), at);
    head[at] = 0;
    std::memcpy(tail, work.c_str() + at, work.size() - at + 1);
    return 1;
}

// Unlike str_split_at_set, this looks for the delimiter as a whole and drops it: "k::v" with "::"
// gives "k" and "v". When it is missing or empty, the whole text goes to after, not to before.
int32_t str_split_at(const char *text, const char *delimiter, char *before, char *after)
{
    std::string work(text);
    size_t at = *delimiter ? work.find(delimiter) : std::string::npos;
    if (at == std::string::npos) {
        before[0] = 0;
        std::memcpy(after, work.c_str(), work.size() + 1);
        return 0;
    }
    std::memcpy(before, work.c_str(), at);
    before[at] = 0;
    size_t rest = at + std::strlen(delimiter);
    std::memcpy(after, work.c_str() + rest, work.size() - rest + 1);
    return 1;
}

char str_trim_replace_quotes(const char *text, char *out, char character)
{
    str_trim(text, out);
    size_t length = std::strlen(out);
    if (length == 0)
        return 0;
    // Read before the replacements, so the caller gets the original last character and can tell
    // which quote, if any, ended the text. An empty text returns 0.
    char last = out[length - 1];
    if (out[0] == '"' || out[0] == '\'')
        out[0] = character;
    if (out[length - 1] == '"' || out[length - 1] == '\'')
        out[length - 1] = character;
    return last;
}

namespace {

// The machine of split_word over the trimmed text p[0..length): the first
// word's characters go upper-cased to put_word; the result is where the
// rest begins (length when there is none).
template <typename Put>
size_t split_word_scan(const char *p, size_t length, bool quoted, Put put_word)
{
    enum { start, in_word, after_word } state = start;
    auto word_char = [quoted](char c) {
        return is_digit(c) || is_letter(c) || c == '$' || c == '_' || (quoted && c == '"');
    };
    for (size_t i = 0; i < length; ++i) {
        const char c = p[i];
        switch (state) {
        case start:
            // In quoted mode '.' and ';' are accepted only as the first character: ".foo.bar"
            // gives the word ".FOO" and the rest ".bar".
            if (word_char(c) || (quoted && (c == '.' || c == ';'))) {
                put_word(to_upper(c));
                state = in_word;
            } else if (!is_blank(c)) {
                // A text starting with some other character gives an empty word, and the rest is
                // the text from that character on.
                return i;
            }
            break;
        case in_word:
            if (word_char(c))
                put_word(to_upper(c));
            else if (is_blank(c))
                state = after_word;
            else
                return i;
            break;
        // Skips the blanks behind the word, so the rest starts at a non-blank: "begin  (x" gives
        // "BEGIN" and "(x".
        case after_word:
            if (!is_blank(c))
                return i;
            break;
        }
    }
    return length;
}

void split_word_machine(const char *text, char *word, char *rest, bool quoted)
{
    int32_t length = 0;
    const char *p = str_skip_blanks(text, nullptr, &length);
    // A copy: the word and rest buffers may be the text's own.
    const std::string work(p, size_t(length));
    size_t w = 0;
    const size_t at = split_word_scan(work.data(), work.size(), quoted, [&](char c) { word[w++] = c; });
    word[w] = 0;
    std::memcpy(rest, work.data() + at, work.size() - at);
    rest[work.size() - at] = 0;
}

// Keeps letters, and digits once something has been written. A run of dropped characters between
// kept ones becomes one '_': "my file-2" gives "my_file_2", and "2a" gives "a". With
// underscore_kept false, '_' counts as dropped too, so "a__b" becomes "a_b" and "_a" becomes "a".
void identifier_builder(const char *text, char *out, bool underscore_kept)
{
    std::string work(text);
    size_t n = 0;
    bool dropped = false;
    for (char c : work) {
        bool keep = is_letter(c) || (underscore_kept && c == '_') || (is_digit(c) && n > 0);
        if (!keep) {
            dropped = true;
            continue;
        }
        // The '_' stands for at least one dropped character, so the output never grows longer than
        // the input. Dropped characters at either end leave no '_'.
        if (dropped && n > 0)
            out[n++] = '_';
        dropped = false;
        out[n++] = c;
    }
    out[n] = 0;
    // Nothing usable was left: out is empty and the error quotes the text from the copy, as out
    // may have overwritten the original.
    if (n == 0) {
        QString format = msg_translate("Error Parameter", "name can't be %s",
                                       "Used as a parameter for 'ASYNTAXER' error message");
        QString argument = format;
        int at = argument.indexOf(QLatin1String("%s"));
        if (at >= 0)
            argument.replace(at, 2, QString::fromLocal8Bit(work.c_str()));
        emit_error("ASYNTAXER", argument);
    }
}

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

bool has_drive(const char *p)
{
    return is_letter(p[0]) && p[1] == ':';
}

} // namespace

void split_word(const char *text, char *word, char *rest)
{
    split_word_machine(text, word, rest, false);
}

void split_word_quoted(const char *text, char *word, char *rest)
{
    split_word_machine(text, word, rest, true);
}

// The same cut as split_word, but without a fixed size. Both results are built in locals and
// assigned last, because word or rest may be the same string as text, into which p still points.
void split_word_text(const std::string &text, std::string &word, std::string &rest)
{
    int32_t length = 0;
    const char *p = str_skip_blanks(text.c_str(), nullptr, &length);
    std::string w;
    const size_t at = split_word_scan(p, size_t(length), false, [&w](char c) { w.push_back(c); });
    std::string r(p + at, size_t(length) - at);
    word = std::move(w);
    rest = std::move(r);
}

// Upper-cases the first word, puts a single space after it and copies the remainder unchanged: "
// begin   x y" becomes "BEGIN x y".
void str_fmt_begin(const char *text, char *out)
{
    std::string work(text);
    size_t i = 0, n = 0;
    while (i < work.size() && is_blank(work[i]))
        ++i;
    while (i < work.size() && !is_blank(work[i]))
        out[n++] = to_upper(work[i++]);
    if (i < work.size()) {
        while (i < work.size() && is_blank(work[i]))
            ++i;
        out[n++] = ' ';
        while (i < work.size())
            out[n++] = work[i++];
    }
    out[n] = 0;
}

void make_identifier(const char *text, char *out)
{
    identifier_builder(text, out, true);
}

void make_identifier_alnum(const char *text, char *out)
{
    identifier_builder(text, out, false);
}

// Compares the first n characters of a with b, returning 0 for equal and 1 for different. Case
// matters, '/' and '\\' are the same, and a run of separators equals a single one: "a//b" with n 4
// equals "a\\b".
int32_t path_equal_n(const char *a, const char *b, int32_t n)
{
    // A drive is looked at only when the first characters differ. Two different drives make the
    // paths unequal; a drive on one side only is skipped. As n counts characters of a, it shrinks
    // by 2 only when a loses its drive.
    if (a[0] != b[0]) {
        bool drive_a = has_drive(a), drive_b = has_drive(b);
        if (drive_a && drive_b)
            return 1;
        if (drive_b)
            b += 2;
        else if (drive_a) {
            a += 2;
            n -= 2;
        }
    }
    if (n <= 0)
        return 0;
    int32_t used = 0;
    while (used < n) {
        // When a ends before n characters, the paths are equal only if b ends at the same point.
        if (*a == 0)
            return *b == 0 ? 0 : 1;
        if (is_separator(*a)) {
            if (!is_separator(*b))
                return 1;
            while (used < n && is_separator(*a)) {
                ++a;
                ++used;
            }
            // Separators of b are skipped without counting, since used measures progress in a
            // alone.
            while (is_separator(*b))
                ++b;
            continue;
        }
        if (*a != *b)
            return 1;
        ++a;
        ++b;
        ++used;
    }
    return 0;
}

// Goes through the list twice, first to add up the lengths and then to copy, restarting the
// argument list for each pass. A null first gives an empty block, which still has to be freed.
char *str_concat_alloc(const char *first, ...)
{
    size_t total = 0;
    va_list args;
    if (first) {
        total = std::strlen(first);
        va_start(args, first);
        while (const char *t = va_arg(args, const char *))
            total += std::strlen(t);
        va_end(args);
    }
    // Capped before the allocation, so the block and both copy loops share one limit, with one
    // byte more for the terminator.
    total = std::min(total, TEXT_MAX_LENGTH);
    char *block = static_cast<char *>(mem_malloc(total + 1));
    size_t length = 0;
    if (first) {
        // Copied without the bounded_append cap of the caller's buffer: the
        // block is sized for what is kept.
        for (const char *p = first; *p && length < total; ++p)
            block[length++] = *p;
        va_start(args, first);
        while (const char *t = va_arg(args, const char *))
            for (; *t && length < total; ++t)
                block[length++] = *t;
        va_end(args);
    }
    block[length] = 0;
    return block;
}

char *xstrcpy(char *destination, ...)
{
    if (destination == nullptr)
        emit_internal("ERRINTFCT", QStringLiteral("xstrcpy (2)"));
    va_list args;
    va_start(args, destination);
    concatenate("xstrcpy", destination, 0, args);
    va_end(args);
    return destination;
}

char *xstrcat(char *destination, ...)
{
    if (destination == nullptr)
        emit_internal("ERRINTFCT", QStringLiteral("xstrcat (2)"));
    // A destination already longer than the limit is cut back to it.
    size_t length = strnlen(destination, TEXT_MAX_LENGTH);
    va_list args;
    va_start(args, destination);
    concatenate("xstrcat", destination, length, args);
    va_end(args);
    return destination;
}

void str_replace_word(char *text, const char *word, const char *replacement, size_t size)
{
    size_t word_length = std::strlen(word);
    if (word_length == 0 || size == 0)
        return;
    const size_t replacement_length = std::strlen(replacement);
    const size_t limit = size - 1;
    // One pass over the text as it was: out holds the text up to copied
    // (in the original) as changed so far. The search goes on after each
    // inserted replacement, so that a replacement holding the word is never
    // searched again, and an occurrence right after one is judged by the
    // replacement's last character. When the text reaches the limit, what
    // lies past it is gone: end marks what is left of the original.
    const std::string original(text);
    std::string out;
    size_t copied = 0, search = 0, end = original.size();
    bool changed = false;
    for (;;) {
        const size_t at = original.find(word, search);
        if (at == std::string::npos || at + word_length > end)
            break;
        const char before = at > copied ? original[at - 1] : !out.empty() ? out.back() : '\0';
        const char after = at + word_length < end ? original[at + word_length] : '\0';
        // An identifier character on either side means the hit is only part of a longer word: "x"
        // is not replaced in "x1" or "_x".
        if ((before && is_ident_char(before)) || is_ident_char(after)) {
            // Advances by one character, not by the word's length, because a valid hit may overlap
            // the rejected one: for "a a" in "xa a a", the hit at 1 is rejected and the one at 3
            // accepted.
            search = at + 1;
            continue;
        }
        out.append(original, copied, at - copied);
        // A replacement that does not fit is cut at the limit; the conditional keeps the unsigned
        // subtraction from wrapping.
        out.append(replacement, std::min(replacement_length, limit > out.size() ? limit - out.size() : 0));
        changed = true;
        copied = search = at + word_length;
        // Keeps only as much of the remaining original as still fits. With size 8, "ab cdef" and
        // "ab" replaced by "wxyz", out holds 4 characters and 3 are left, so end becomes 5 and the
        // result is "wxyz cd".
        end = std::min(end, copied + (limit > out.size() ? limit - out.size() : 0));
    }
    // Without a whole-word occurrence the buffer is not written to at all.
    if (!changed)
        return;
    out.append(original, copied, end - copied);
    std::memcpy(text, out.data(), out.size());
    text[out.size()] = 0;
}
