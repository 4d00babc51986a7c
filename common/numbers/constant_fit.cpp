// Whether a numeric constant fits the integral type it is converted to.
#include "constant_fit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Judges C constants and type names from their text alone: whether a constant lies beyond a given
// width, what width and signedness a type name has, whether an expression contains a faulty
// integer constant, and whether it spells a null pointer. The width and signedness read by
// integral_type_width are in the form that constant_beyond_width takes. The expression scan cuts
// out number tokens and has number_fault judge them one by one. No state is kept between calls. A
// false from constant_beyond_width means either that the constant fits or that the text or width
// could not be judged.
bool constant_beyond_width(const std::string &value, int bits, bool is_unsigned)
{
    if (bits <= 0 || bits > 64)
        return false;
    std::string text;
    // Blanks and parentheses go first, so "(-(5))" is read as "-5".
    for (char c : value)
        if (c != ' ' && c != '\t' && c != '(' && c != ')')
            text += c;
    bool negative = false;
    size_t i = 0;
    // Each minus flips the sign: "--5" is positive and "-+5" negative.
    for (; i < text.size() && (text[i] == '-' || text[i] == '+'); ++i)
        negative ^= text[i] == '-';
    const std::string number = text.substr(i);
    if (number.empty() || !std::isdigit(static_cast<unsigned char>(number[0])))
        return false;
    for (size_t k = 0; k < number.size(); ++k) {
        const char c = number[k];
        // A sign right after an exponent letter belongs to the number, so "1e+5" passes while
        // "1+5" is refused as an operation.
        const bool exponent_sign = (c == '+' || c == '-') && k > 0 && std::strchr("eEpP", number[k - 1]);
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && !exponent_sign)
            return false; // an operation, not one constant
    }
    const bool hex = number.size() > 1 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X');
    // In hexadecimal e is a digit, so "0x1e5" is an integer although "1e5" is floating.
    const bool floating = hex ? number.find_first_of("pP.") != std::string::npos
                              : number.find_first_of(".eE") != std::string::npos;
    // For 8 bits the range is 0 to 255 unsigned and -128 to 127 signed.
    const long double high = is_unsigned ? std::ldexp(1.0L, bits) - 1 : std::ldexp(1.0L, bits - 1) - 1;
    const long double low = is_unsigned ? 0 : -std::ldexp(1.0L, bits - 1);
    if (floating) {
        char *end = nullptr;
        const long double v = std::strtold(number.c_str(), &end);
        // The fraction is dropped before the comparison, as a C conversion does: 255.9 fits 8
        // unsigned bits and 256.0 does not.
        const long double t = std::trunc(negative ? -v : v);
        return !(t >= low && t <= high);
    }
    // an integer: the compiler keeps its value within the width when it
    // fits either signedness
    const int radix = hex ? 16 : number[0] == '0' ? 8 : 10;
    long double v = 0;
    for (size_t k = hex ? 2 : 0; k < number.size(); ++k) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(number[k])));
        // Anything that is no digit gets 99, which is above every radix, so the loop stops at a
        // suffix such as the u of "10u".
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
        if (d >= radix)
            break;
        // The cap lies far above any 64-bit bound, so a very long constant stays finite and still
        // compares as too large.
        v = std::min(v * radix + d, std::ldexp(1.0L, 80));
    }
    // Signedness plays no part for integers: with 8 bits everything from -128 to 255 is accepted,
    // so 200 passes for a signed type, while 256 and -129 are beyond.
    const long double whole_high = std::ldexp(1.0L, bits) - 1;
    const long double whole_low = -std::ldexp(1.0L, bits - 1);
    return negative ? -v < whole_low : v > whole_high;
}

// Counts the words, so their order does not matter: "long unsigned int" gives 64 bits, unsigned.
// An unknown word such as "double" gives false and leaves both outputs untouched.
bool integral_type_width(const std::string &type_text, int &bits, bool &is_unsigned)
{
    int chars = 0, shorts = 0, longs = 0, unsigneds = 0;
    size_t i = 0;
    while (i < type_text.size()) {
        while (i < type_text.size() && type_text[i] == ' ')
            ++i;
        const size_t start = i;
        while (i < type_text.size() && type_text[i] != ' ')
            ++i;
        const std::string word = type_text.substr(start, i - start);
        if (word.empty() || word == "const" || word == "volatile" || word == "int" || word == "signed")
            continue;
        if (word == "char")
            ++chars;
        else if (word == "short")
            ++shorts;
        else if (word == "long")
            ++longs;
        else if (word == "unsigned")
            ++unsigneds;
        else
            return false;
    }
    // A blank text has no word to refuse and would otherwise pass as a 32-bit int.
    if (type_text.find_first_not_of(' ') == std::string::npos)
        return false;
    bits = chars ? 8 : shorts ? 16 : longs ? 64 : 32;
    is_unsigned = unsigneds > 0;
    return true;
}

namespace {

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The fault of one number token (a floating constant has none here).
integer_constant_fault number_fault(const std::string &token)
{
    const bool hex = token.size() > 1 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    if (token.find('.') != std::string::npos || token.find_first_of(hex ? "pP" : "eE") != std::string::npos)
        return INTEGER_SOUND;
    const unsigned radix = hex ? 16 : token[0] == '0' ? 8 : 10;
    unsigned long long v = 0;
    // After the loop k marks where the suffix begins, which the search for an unsigned suffix
    // relies on.
    size_t k = hex ? 2 : 0;
    for (; k < token.size(); ++k) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(token[k])));
        unsigned d = 0;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else
            break; // the suffixes
        // Reached by 8 or 9 in an octal constant, as in "089".
        if (d >= radix)
            return INTEGER_BAD_DIGIT;
        // Tests before multiplying, because the product would wrap. For a final decimal digit 5
        // the limit on v is 1844674407370955161, which admits the largest 64-bit value; for a 6 it
        // is one less, so the next number is refused.
        if (v > (~0ULL - d) / radix)
            return INTEGER_TOO_LARGE;
        v = v * radix + d;
    }
    // A decimal constant without an unsigned suffix has a signed type: past
    // the largest signed 64-bit value none holds it (the compilers warn that
    // it is taken as unsigned).
    if (radix == 10 && v > 0x7FFFFFFFFFFFFFFFULL && token.find_first_of("uU", k) == std::string::npos)
        return INTEGER_TOO_LARGE;
    return INTEGER_SOUND;
}

} // namespace

// Returns the first fault from the left and writes the token to constant only then; constant may
// be null.
integer_constant_fault integer_constants_fault(const std::string &text, std::string *constant)
{
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal. An unclosed literal runs to the end of the text.
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
            ++i;
            continue;
        }
        // Names are passed over whole, so the digits in "x089" are not taken for a constant.
        if (word_char(c) && !std::isdigit(static_cast<unsigned char>(c))) {
            while (i < text.size() && word_char(text[i]))
                ++i;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c)) && !(c == '.' && i + 1 < text.size() &&
                                                              std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            ++i;
            continue;
        }
        const size_t start = i;
        const bool hex = c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X');
        for (; i < text.size(); ++i) {
            const char t = text[i];
            // The exponent letters depend on the radix: "1e+5" is one token, but "0x1e+5" is split
            // into "0x1e" and "5".
            const bool exponent_sign =
                (t == '+' || t == '-') && i > start && std::strchr(hex ? "pP" : "eE", text[i - 1]);
            if (!word_char(t) && t != '.' && !exponent_sign)
                break;
        }
        const std::string token = text.substr(start, i - start);
        const integer_constant_fault fault = number_fault(token);
        if (fault != INTEGER_SOUND) {
            if (constant)
                *constant = token;
            return fault;
        }
    }
    return INTEGER_SOUND;
}

// Compares the whole text with a fixed list once spaces and parentheses are gone: "(0)" matches,
// while "(void*)0" becomes "void*0" and does not, nor does "0x0".
bool null_pointer_literal(const std::string &text)
{
    std::string t;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)) && c != '(' && c != ')')
            t += c;
    return t == "0" || t == "NULL" || t == "0L" || t == "0l" || t == "0U" || t == "0u" || t == "0UL" || t == "0ul";
}
