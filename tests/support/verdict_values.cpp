/*
 * Turns the text of a value into a tagged shown_value and compares such values with a three-way
 * answer: yes, no or cannot tell. Values come in by two paths, read_shown for what a run time
 * printed and read_literal for what a script wrote in C notation, and text that cannot be read
 * gives back an untouched shown_value. The comparisons prefer exact whole numbers, fall back on
 * long double when a real is involved, and answer cannot_tell where rounding or an unknown form
 * hides the truth. No state is kept between calls.
 */
#include "verdict_values.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool all_digits(const std::string &t, size_t from, int base)
{
    // Nothing after the sign or prefix is not a number, so "-" with from at 1 is refused.
    if (from >= t.size())
        return false;
    for (size_t i = from; i < t.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        const bool ok = base == 16 ? std::isxdigit(c) != 0 : base == 8 ? (c >= '0' && c <= '7')
                                                         : base == 2 ? (c == '0' || c == '1')
                                                                     : std::isdigit(c) != 0;
        if (!ok)
            return false;
    }
    return true;
}

// Digits of one base into a whole number; false past 39 digits.
bool whole_of(const std::string &digits, int base, __int128 &out)
{
    // Expects digits already checked by all_digits for the same base, as a stray character would
    // be turned into a wrong digit here. Sets out only on success.
    if (digits.empty() || digits.size() > 39)
        return false;
    __int128 v = 0;
    for (char c : digits) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                  : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        // "1f" in base 16 gives 1, then 1 * 16 + 15 = 31.
        v = v * base + d;
    }
    out = v;
    return true;
}

shown_value integer_value(__int128 v)
{
    shown_value s;
    s.kind = shown_value::integer;
    s.whole = v;
    // The value is kept in both forms: whole for exact comparison, number for comparison with a
    // real.
    s.number = static_cast<long double>(v);
    return s;
}

shown_value character_value(unsigned char code)
{
    shown_value s;
    s.kind = shown_value::character;
    // Codes from 128 up become negative, as in a signed char: 233 is stored as -23. Comparisons
    // with an unsigned reading have to add 256 again.
    s.whole = code >= 128 ? static_cast<int>(code) - 256 : code;
    s.number = static_cast<long double>(s.whole);
    return s;
}

shown_value real_value(long double v)
{
    shown_value s;
    s.kind = shown_value::real;
    // Only number is set; whole means nothing for a real.
    s.number = v;
    return s;
}

bool is_number(const shown_value &v)
{
    return v.kind == shown_value::integer || v.kind == shown_value::character || v.kind == shown_value::real;
}

// The kinds that may be compared through whole, without rounding.
bool is_whole(const shown_value &v) { return v.kind == shown_value::integer || v.kind == shown_value::character; }

// A real as strtold reads the whole text, or false.
bool real_of(const std::string &t, long double &out)
{
    // strtold would skip leading blanks by itself, so they are refused beforehand; the test of end
    // then refuses anything left over.
    if (t.empty() || std::isspace(static_cast<unsigned char>(t[0])))
        return false;
    char *end = nullptr;
    out = std::strtold(t.c_str(), &end);
    return end && *end == '\0' && end != t.c_str();
}

// One escape of a C character or string literal from `at` (after the
// backslash); false when it is none.
bool read_escape(const std::string &t, size_t &at, unsigned char &out)
{
    if (at >= t.size())
        return false;
    // Moves at past the letter even when the escape turns out to be unknown, so callers give up on
    // failure and do not go on from at.
    const char c = t[at++];
    switch (c) {
    case 'n': out = '\n'; return true;
    case 't': out = '\t'; return true;
    case 'r': out = '\r'; return true;
    case 'a': out = '\a'; return true;
    case 'b': out = '\b'; return true;
    case 'f': out = '\f'; return true;
    case 'v': out = '\v'; return true;
    case '\\': case '\'': case '"': case '?': out = static_cast<unsigned char>(c); return true;
    case 'x': {
        unsigned v = 0;
        size_t n = 0;
        // Takes two hex digits at most: \x41B is the code 0x41 followed by a separate B. With no
        // digit at all the escape is refused.
        while (at < t.size() && std::isxdigit(static_cast<unsigned char>(t[at])) && n < 2) {
            const char d = t[at++];
            v = v * 16 + (std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : std::tolower(d) - 'a' + 10);
            ++n;
        }
        out = static_cast<unsigned char>(v);
        return n > 0;
    }
    default:
        if (c >= '0' && c <= '7') {
            // Up to three octal digits: \101 gives 1, 8, then 65, which is A. A larger value such
            // as \777 keeps its low eight bits, 255.
            unsigned v = static_cast<unsigned>(c - '0');
            for (int n = 1; n < 3 && at < t.size() && t[at] >= '0' && t[at] <= '7'; ++n)
                v = v * 8 + static_cast<unsigned>(t[at++] - '0');
            out = static_cast<unsigned char>(v);
            return true;
        }
        return false;
    }
}

std::string trimmed(const std::string &t)
{
    const size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos)
        return "";
    const size_t e = t.find_last_not_of(" \t");
    return t.substr(b, e - b + 1);
}

} // namespace

// Tries the fixed words first, then quoted forms, then whole digits, and a real last, so that 12
// stays an exact integer and does not become a real.
shown_value read_shown(const std::string &t)
{
    shown_value s;
    if (t == "-") {
        s.kind = shown_value::unbounded;
    } else if (t == "(null)" || t == "NIL") {
        s.kind = shown_value::null;
    } else if (t == "<address>" || t == "address") {
        s.kind = shown_value::address;
    } else if (t == "NONIL") {
        s.kind = shown_value::nonil;
    } else if (t == "<value>") {
        // Something was printed but its content is not known, so a comparison with it cannot be
        // decided.
        s.kind = shown_value::opaque;
    } else if (t.size() >= 2 && t.front() == '"' && t.back() == '"') {
        s.kind = shown_value::text;
        // The characters between the outer quotes are kept as printed, escapes included;
        // written_as_shown relies on that.
        s.chars = t.substr(1, t.size() - 2);
    } else if (t.size() >= 3 && t.front() == '\'' && t.back() == '\'') {
        const std::string in = t.substr(1, t.size() - 2);
        if (in.size() == 1)
            return character_value(static_cast<unsigned char>(in[0]));
        if (in == "\\0")
            return character_value(0);
        if (in == "\\'" || in == "\\\\")
            return character_value(static_cast<unsigned char>(in[1]));
        // Exactly two hex digits: '\xe9' is 233 and so becomes -23.
        if (in.size() == 4 && in[0] == '\\' && in[1] == 'x' && all_digits(in, 2, 16)) {
            __int128 v = 0;
            whole_of(in.substr(2), 16, v);
            return character_value(static_cast<unsigned char>(v));
        }
    } else if (!t.empty() && all_digits(t, t[0] == '-' ? 1 : 0, 10)) {
        // The sign is taken off first and applied afterwards. Over 39 digits the result stays
        // unreadable, without a second try as a real.
        __int128 v = 0;
        if (whole_of(t.substr(t[0] == '-' ? 1 : 0), 10, v))
            return integer_value(t[0] == '-' ? -v : v);
    } else {
        long double r = 0;
        if (real_of(t, r))
            return real_value(r);
    }
    return s;
}

// Accepts a single literal and nothing else: a constant's name or an expression comes back
// unreadable, which makes callers skip the comparison. Unlike read_shown, it decodes escapes and
// understands C prefixes and suffixes.
shown_value read_literal(const std::string &raw)
{
    const std::string t = trimmed(raw);
    shown_value s;
    if (t.empty())
        return s;
    if (t == "NIL") {
        s.kind = shown_value::null;
        return s;
    }
    if (t.front() == '"') {
        std::string chars;
        size_t at = 1;
        // Stops at the first quote that is not escaped. If there is none, at ends at t.size() and
        // the test after the loop fails.
        while (at < t.size() && t[at] != '"') {
            if (t[at] == '\\') {
                ++at;
                unsigned char c = 0;
                if (!read_escape(t, at, c))
                    return s;
                chars += static_cast<char>(c);
            } else {
                chars += t[at++];
            }
        }
        if (at != t.size() - 1)
            return s;   // no closing quote, or more after it ("a" "b")
        s.kind = shown_value::text;
        s.chars = chars;
        return s;
    }
    if (t.front() == '\'') {
        size_t at = 1;
        unsigned char c = 0;
        if (at < t.size() && t[at] == '\\') {
            ++at;
            if (!read_escape(t, at, c))
                return s;
        } else if (at < t.size()) {
            c = static_cast<unsigned char>(t[at++]);
        }
        // Exactly one character must stand between the quotes: 'ab' fails, and so does '', whose
        // second quote is taken as the character.
        if (at + 1 != t.size() || t[at] != '\'')
            return s;
        return character_value(c);
    }
    // a sign, then a number
    bool negative = false;
    size_t at = 0;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        // Blanks may stand between the sign and the number, so "- 5" is -5.
        at = t.find_first_not_of(" \t", 1);
        if (at == std::string::npos)
            return s;
    }
    std::string body = t.substr(at);
    // integer suffixes
    std::string digits = body;
    while (!digits.empty() && std::strchr("uUlL", digits.back()))
        digits.pop_back();
    int base = 10;
    size_t from = 0;
    // A prefix needs at least one digit after it. The rest follows C: 0x1F is 31, 0b101 is 5, 017
    // is 15, while a lone 0 stays decimal.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        from = 2;
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B')) {
        base = 2;
        from = 2;
    } else if (digits.size() > 1 && digits[0] == '0') {
        base = 8;
        from = 1;
    }
    // 089 fails here for its octal digits and has no point or exponent either, so it ends as
    // unreadable.
    if (!digits.empty() && all_digits(digits, from, base)) {
        __int128 v = 0;
        if (!whole_of(digits.substr(from), base, v))
            return s;
        return integer_value(negative ? -v : v);
    }
    // Keeps out words that strtold would take, such as inf or nan, and names that merely contain
    // an e.
    const bool starts_as_number = std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.';
    if (body.find_first_of(".eE") == std::string::npos || !starts_as_number)
        return s;
    // strtold would stop at the suffix and the whole text would be refused; 2.5f becomes 2.5.
    if (!body.empty() && std::strchr("fFlL", body.back()))
        body.pop_back();
    long double r = 0;
    if (!real_of(body, r))
        return s;
    return real_value(negative ? -r : r);
}

// Unknown kinds are settled first, then pointers, texts, whole numbers and reals. Whole numbers
// must come before reals, or large ones would be compared with rounding. With exact_reals false,
// two reals that look equal give cannot_tell.
judgement same_values(const shown_value &a, const shown_value &b, bool exact_reals)
{
    using k = shown_value;
    auto pointerish = [](const shown_value &v) {
        return v.kind == k::null || v.kind == k::address || v.kind == k::nonil;
    };
    // A plain integer 0 stands for a null pointer when the other side is a pointer.
    auto null_like = [](const shown_value &v) { return v.kind == k::null || (v.kind == k::integer && v.whole == 0); };
    if (a.kind == k::opaque || b.kind == k::opaque || a.kind == k::unreadable || b.kind == k::unreadable)
        return judgement::cannot_tell;
    if (pointerish(a) || pointerish(b)) {
        const bool a_ptr = pointerish(a) || null_like(a);
        const bool b_ptr = pointerish(b) || null_like(b);
        if (!a_ptr || !b_ptr)
            return judgement::cannot_tell;
        if (null_like(a) || null_like(b))
            return null_like(a) && null_like(b) ? judgement::yes : judgement::no;
        // NONIL matches an address, as null has been ruled out by now.
        if (a.kind == k::nonil || b.kind == k::nonil)
            return judgement::yes;
        return judgement::cannot_tell;   // two addresses
    }
    if (a.kind == k::text && b.kind == k::text)
        return a.chars == b.chars ? judgement::yes : judgement::no;
    if (is_whole(a) && is_whole(b)) {
        if (a.whole == b.whole)
            return judgement::yes;
        // The same bits read as signed and as unsigned differ by a power of two: -1 and 4294967295
        // are 2^32 apart, so they may be one value and no answer is given.
        const __int128 d = a.whole > b.whole ? a.whole - b.whole : b.whole - a.whole;
        const __int128 w32 = static_cast<__int128>(1) << 32, w64 = static_cast<__int128>(1) << 64;
        return d == w32 || d == w64 ? judgement::cannot_tell : judgement::no;
    }
    if (is_number(a) && is_number(b)) {
        // A NaN equals nothing, not even another NaN.
        if (std::isnan(a.number) || std::isnan(b.number))
            return judgement::no;
        if (a.number == b.number)
            return exact_reals ? judgement::yes : judgement::cannot_tell;
        return judgement::no;
    }
    return judgement::cannot_tell;
}

// Tests each bound in turn through order, after the cases of null texts. A value of 5 in [1,9] is
// below neither and above neither, so yes; 12 is above 9, so no. Both bounds belong to the range.
judgement within(const shown_value &v, const shown_value &low, const shown_value &high, bool exact_reals)
{
    using k = shown_value;
    // -1 below, 0 equal, 1 above, 2 cannot tell, 3 unordered (NaN)
    auto order = [&](const shown_value &a, const shown_value &b) -> int {
        // Texts are ordered character by character, so "ab" comes before "b" despite its length.
        if (a.kind == k::text && b.kind == k::text) {
            const int c = a.chars.compare(b.chars);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        if (is_whole(a) && is_whole(b))
            return a.whole < b.whole ? -1 : a.whole > b.whole ? 1 : 0;
        if (is_number(a) && is_number(b)) {
            if (std::isnan(a.number) || std::isnan(b.number))
                return 3;
            // Equal as printed need not mean equal: digits lost in printing could put the value on
            // either side of the bound, so inexact reals leave it open.
            if (a.number == b.number)
                return exact_reals ? 0 : 2;
            return a.number < b.number ? -1 : 1;
        }
        return 2;
    };
    // a null text pointer: within bounds that are null too; a null bound
    // stands for the empty text against a text
    if (v.kind == k::null) {
        if (low.kind == k::null && high.kind == k::null)
            return judgement::yes;
        // Against at least one text bound, or just one null bound, a null value lies outside.
        return low.kind == k::text || high.kind == k::text || low.kind == k::null || high.kind == k::null
                   ? judgement::no
                   : judgement::cannot_tell;
    }
    if (v.kind == k::text && (low.kind == k::null || high.kind == k::null)) {
        shown_value empty;
        empty.kind = k::text;
        // Calls itself once at most, since the replaced bounds are texts. With a null low and "b"
        // as high, "abc" is tested against ["","b"] and lies within.
        return within(v, low.kind == k::null ? empty : low, high.kind == k::null ? empty : high, exact_reals);
    }
    // An undecided bound lowers the answer to cannot_tell, but the other bound can still turn it
    // into no.
    judgement out = judgement::yes;
    // An unbounded side is skipped, so a range open on both sides holds any value but a null one.
    if (low.kind != k::unbounded) {
        const int o = order(low, v);
        if (o == 1 || o == 3)
            return judgement::no;
        if (o == 2)
            out = judgement::cannot_tell;
    }
    if (high.kind != k::unbounded) {
        const int o = order(v, high);
        if (o == 1 || o == 3)
            return judgement::no;
        if (o == 2)
            out = judgement::cannot_tell;
    }
    return out;
}

// Takes the script's literal first and the printed value second. The order matters, because only
// the literal is encoded below and only a null literal matches a printed 0.
judgement written_as_shown(const shown_value &w, const shown_value &s)
{
    using k = shown_value;
    if (w.kind == k::unreadable || s.kind == k::unreadable || s.kind == k::opaque)
        return judgement::cannot_tell;
    if (is_whole(w) && is_whole(s)) {
        if (w.whole == s.whole)
            return judgement::yes;
        // a character's code read as unsigned
        if (s.kind == k::character && s.whole < 0 && w.whole == s.whole + 256)
            return judgement::yes;
        // The reverse case: '\xe9' written is -23, and a printed 233 is the same code.
        if (w.kind == k::character && w.whole < 0 && s.whole == w.whole + 256)
            return judgement::yes;
        return judgement::no;
    }
    if (is_number(w) && is_number(s)) {
        if (std::isnan(w.number) || std::isnan(s.number))
            return judgement::cannot_tell;
        // Printing rounds, so a relative difference of one millionth passes: 0.1 and 0.100000001
        // differ by 1e-9, where 1e-7 is allowed. The added 1e-30 leaves some room when both are
        // near zero.
        const long double scale = std::fmax(std::fabs(w.number), std::fabs(s.number));
        return std::fabs(w.number - s.number) <= scale * 1e-6L + 1e-30L ? judgement::yes : judgement::no;
    }
    if (w.kind == k::text && s.kind == k::text) {
        // the run times write a control byte as \xHH
        std::string as_shown;
        for (char c : w.chars) {
            const unsigned char u = static_cast<unsigned char>(c);
            // The literal was decoded by read_literal while the printed text was kept raw, so the
            // literal is encoded the same way first: a newline becomes \x0a. Bytes from 128 up
            // stay as they are.
            if (u < 32 || u == 127) {
                char code[8];
                snprintf(code, sizeof code, "\\x%02x", u);
                as_shown += code;
            } else {
                as_shown += c;
            }
        }
        return as_shown == s.chars ? judgement::yes : judgement::no;
    }
    if (w.kind == k::null)
        return s.kind == k::null || (s.kind == k::integer && s.whole == 0) ? judgement::yes : judgement::no;
    return judgement::cannot_tell;
}

std::string describe(const shown_value &v)
{
    switch (v.kind) {
    case shown_value::integer:
    case shown_value::character: {
        // The digits are made by hand because printf and std::to_string have no form for __int128.
        // The loop runs at least once, so that 0 gives "0".
        __int128 x = v.whole;
        const bool neg = x < 0;
        if (neg)
            x = -x;
        std::string digits;
        do {
            digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(x % 10)));
            x /= 10;
        } while (x > 0);
        return (neg ? "-" : "") + digits;
    }
    case shown_value::real: {
        char text[64];
        // Seventeen significant digits, more than the trace shows, so that close values can be
        // told apart in a message.
        snprintf(text, sizeof text, "%.17Lg", v.number);
        return text;
    }
    case shown_value::text:
        return "\"" + v.chars + "\"";
    case shown_value::null:
        return "null";
    case shown_value::address:
        return "an address";
    case shown_value::nonil:
        return "NONIL";
    case shown_value::opaque:
        return "an object";
    case shown_value::unbounded:
        return "-";
    default:
        return "unreadable";
    }
}
