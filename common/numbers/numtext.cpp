// Numeric text forms of machine numbers (no `pint` or `preal` involved).
#include "numtext.h"

#include "messages.h"
#include "textutil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The text without leading and trailing blanks, in a copy of its own size.
std::string trimmed(const char *text)
{
    const char *t = text ? text : "";
    std::string out(strlen(t) + 1, '\0');
    str_trim(t, out.data());
    out.resize(strlen(out.c_str()));
    return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool hex_value(char c, unsigned &v)
{
    if (is_digit(c))
        v = unsigned(c - '0');
    else if (c >= 'a' && c <= 'f')
        v = unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        v = unsigned(c - 'A' + 10);
    else
        return false;
    return true;
}

const char DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace

void int_to_text(int32_t value, value_format format, char *out)
{
    const int64_t radix = format == 0 ? 16 : format == 2 ? 2 : 10;
    int64_t v = value;
    bool minus = false;
    if (radix == 10 && v < 0) {
        minus = true;
        v = -v; // in 64 bits: -2147483648 has a magnitude too
    }
    char digits[40];
    int n = 0;
    for (;;) {
        int64_t d = v % radix;
        if (d < 0)
            d += radix;
        const int64_t q = (v - d) / radix; // floor division
        digits[n++] = DIGITS[d];
        if (q == 0)
            break;
        // A negative value ends once the digits written hold its two's
        // complement in whole bytes: the rest is all ones and the top digit
        // written carries the sign bit.
        if (q == -1 && n % 8 == 0 && d >= radix / 2)
            break;
        v = q;
    }
    char *p = out;
    if (minus)
        *p++ = '-';
    if (digits[n - 1] >= 'A')
        *p++ = '0';
    while (n > 0)
        *p++ = digits[--n];
    if (format == 0)
        *p++ = 'H';
    else if (format == 2)
        *p++ = 'B';
    *p = '\0';
}

void uint_to_base36(uint32_t value, char *out)
{
    char digits[BASE36_TEXT_SIZE];
    int n = 0;
    while (value) {
        digits[n++] = DIGITS[value % 36];
        value /= 36;
    }
    char *p = out;
    while (n > 0)
        *p++ = digits[--n];
    *p = '\0';
}

void real_to_sci_text(char *out, double value)
{
    if (std::isnan(value)) {
        strcpy(out, "nan");
        return;
    }
    if (std::isinf(value)) {
        strcpy(out, value < 0 ? "-inf" : "inf");
        return;
    }
    if (value == 0.0) {
        strcpy(out, "0.0E0");
        return;
    }
    std::string text;
    if (value < 0) {
        text += '-';
        value = -value;
    }
    // The exact decimal expansion of the double (at most 767 significant
    // digits), so that no scaling by 10 adds rounding errors.
    char expansion[1024];
    snprintf(expansion, sizeof expansion, "%.800e", value);
    const char *p = expansion;
    const char lead = *p++;
    std::string fraction;
    for (; *p && *p != 'e' && *p != 'E'; ++p)
        if (is_digit(*p)) // the decimal point may be a locale's character
            fraction += *p;
    int exponent = *p ? atoi(p + 1) : 0;
    size_t significant = fraction.find_last_not_of('0');
    significant = significant == std::string::npos ? 0 : significant + 1;

    const size_t first = text.size();
    text += lead;
    text += '.';
    int last = 0;
    if (significant <= 20) {
        text.append(fraction, 0, significant);
    } else {
        // Twenty fraction digits, then the rest rounded to one digit.
        text.append(fraction, 0, 20);
        last = (fraction[20] - '0') + (fraction[21] >= '5' ? 1 : 0);
    }
    if (last >= 10) {
        // Carry the rounding into the digits before.
        last = 0;
        size_t i = text.size();
        bool carry = true;
        while (carry && i > first) {
            --i;
            if (text[i] == '.')
                continue;
            if (text[i] == '9') {
                text[i] = '0';
            } else {
                ++text[i];
                carry = false;
            }
        }
        if (carry) { // 9.99.. became 10.00..: one digit before the point again
            text[first] = '1';
            ++exponent;
        }
    }
    text += char('0' + last);
    text += 'E';
    if (exponent >= 0)
        text += '+';
    char exp_text[INT_TEXT_SIZE];
    int_to_text(exponent, 1, exp_text);
    text += exp_text;
    memcpy(out, text.c_str(), text.size() + 1);
}

int32_t parse_format_suffix(const char *text, value_format &format, int32_t &size)
{
    format = 6;
    size = 0;
    const char *hash = text ? strchr(text, '#') : nullptr;
    if (!hash)
        return 1;
    if (hash[1] == '\0')
        return 0;
    const std::string suffix = trimmed(hash + 1);
    const QString argument = QStringLiteral("#") + QString::fromLocal8Bit(suffix.c_str());
    auto fail = [&](const char *code) {
        size = 0;
        emit_error(code, argument);
        return 0;
    };
    const char *p = suffix.c_str();
    int64_t default_size = 0;
    switch (*p) {
    case '1':
        if (strcmp(p, "16") != 0)
            return fail("BASEINCON");
        format = 0;
        return 1;
    case '2':
        if (p[1] != '\0')
            return fail("BASEINCON");
        format = 2;
        return 1;
    case 'B': case 'b': format = 2; break;
    case 'D': case 'd': format = 1; break;
    case 'E': case 'e': format = 5; default_size = 48; break;
    case 'F': case 'f': format = 4; default_size = 6; break;
    case 'H': case 'h': format = 0; break;
    case 'U': case 'u': format = 3; break;
    default:
        return fail("BASEINCON");
    }
    ++p;
    int64_t n = default_size;
    if (is_digit(*p)) {
        n = 0;
        for (; is_digit(*p); ++p)
            if (n <= INT32_MAX)
                n = n * 10 + (*p - '0');
    }
    if (*p != '\0' || n > INT32_MAX)
        return fail("TAILLEERR");
    if (format <= 3 && n % 8 != 0)
        return fail("TAILLEDIV");
    size = int32_t(format == 3 ? n : -n);
    return 1;
}

namespace {

// The first word of the trimmed text; a word that does not begin with a
// digit ends the run.
std::string first_word(const char *text)
{
    const std::string t = trimmed(text);
    size_t end = 0;
    while (end < t.size() && !is_blank(t[end]))
        ++end;
    std::string word = t.substr(0, end);
    if (word.empty() || !is_digit(word[0]))
        emit_internal("TRFSTRINT", QString::fromLocal8Bit(text ? text : ""));
    return word;
}

bool hex_word(const std::string &word) { return word.back() == 'h' || word.back() == 'H'; }

uint32_t hex_of(const std::string &word)
{
    uint32_t value = 0;
    unsigned d = 0;
    for (size_t i = 0; i + 1 < word.size() && hex_value(word[i], d); ++i)
        value = value * 16u + d;
    return value;
}

} // namespace

uint32_t uint_from_word(const char *text)
{
    const std::string word = first_word(text);
    if (hex_word(word))
        return hex_of(word);
    uint32_t value = 0;
    for (size_t i = 0; i < word.size() && is_digit(word[i]); ++i)
        value = value * 10u + uint32_t(word[i] - '0');
    return value;
}

double real_from_word(const char *text, int32_t &count)
{
    count = 0;
    const std::string word = first_word(text);
    if (hex_word(word))
        return double(hex_of(word));
    // All digits as one number, scaled by the digits after the last
    // separator; strtod rounds the decimal form exactly once.
    std::string digits;
    int64_t after_last = 0, after_first = 0;
    bool separator = false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (is_digit(c)) {
            digits += c;
            ++after_last;
            if (separator)
                ++after_first;
        } else if (c == ',' || c == '.') {
            separator = true;
            after_last = 0;
        } else {
            break;
        }
    }
    if (!separator)
        after_last = 0;
    count = int32_t(after_first > INT32_MAX ? INT32_MAX : after_first);
    const std::string decimal = digits + "e-" + std::to_string(after_last);
    return strtod(decimal.c_str(), nullptr);
}
