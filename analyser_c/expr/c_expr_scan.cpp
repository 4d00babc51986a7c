// Scanner of the C expression analysis: words, numbers with their radix
// and suffix rules, character constants and strings with their escapes,
// operators, and the cast test after "(".
#include "c_expr_parse.h"

#include "c_analyser.h"
#include "c_expr_gram.tab.hpp"
#include "prepro.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The state of the analysis under way, set and restored by C_exp_analyse. The scanner functions
// below read and move it without a null test, so they may run only inside an analysis.
c_expr_state *C_exp = nullptr;

namespace {

// Nothing in the scanner clears it: after the first constant of several characters, later ones are
// packed without the message, in other texts too.
bool multibyte_reported = false; // once per run

bool word_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool word_char(char c) { return word_start(c) || (c >= '0' && c <= '9'); }

void warn(const char *code, const std::string &argument) { C_report(3, code, argument.c_str()); }

// next_token turns these words into CE_RESERVED instead of an identifier. sizeof and the alignof
// spellings are tested before and have their own tokens.
bool is_reserved(const std::string &w)
{
    static const std::unordered_set<std::string> words = {
        "typedef", "extern", "static", "auto", "register", "asm", "__asm", "__asm__", "__attribute__",
        "__attribute", "typeof", "__typeof", "__typeof__", "inline", "__inline", "__inline__", "char", "short",
        "int", "long", "float", "double", "void", "signed", "__signed", "__signed__", "unsigned", "const",
        "__const", "__const__", "volatile", "__volatile", "__volatile__", "struct", "union", "enum", "case",
        "default", "if", "else", "switch", "while", "do", "for", "goto", "continue", "break", "return",
        // the keywords of C99 and C11 that make no value either
        "restrict", "__restrict", "__restrict__", "_Bool", "_Complex", "_Imaginary", "_Atomic", "_Alignas",
        "_Noreturn", "_Thread_local", "_Static_assert"};
    return words.count(w) != 0;
}

// The C type of an integer constant: the first type of its list that holds
// the value; false when none does.
bool integer_type(const pint &value, bool decimal, int u_count, int l_count, int32_t &width)
{
    // The size functions give signed types as negative widths; these are the plain bit counts.
    const int32_t int_bits = -C_int_bits();
    const int32_t long_bits = -C_long_bits();
    const int32_t long_long_bits = -C_long_long_bits();
    struct candidate {
        int32_t bits;
        bool is_unsigned;
    };
    std::vector<candidate> list;
    auto add = [&](int32_t bits, bool uns) { list.push_back({bits, uns}); };
    // The candidates run from narrow to wide, and each L drops the types below its own. A u leaves
    // only unsigned types. Without it, a decimal constant gets signed types only, while the other
    // radixes try the unsigned type after each signed one.
    if (u_count) {
        if (l_count == 0)
            add(int_bits, true);
        if (l_count <= 1)
            add(long_bits, true);
        add(long_long_bits, true);
    } else {
        if (l_count == 0) {
            add(int_bits, false);
            if (!decimal)
                add(int_bits, true);
        }
        if (l_count <= 1) {
            add(long_bits, false);
            if (!decimal)
                add(long_bits, true);
        }
        add(long_long_bits, false);
        if (!decimal)
            add(long_long_bits, true);
    }
    for (const candidate &c : list) {
        // A signed type has one bit less for the value. With 32-bit int and 64-bit long,
        // 0xFFFFFFFF fails at 31 bits and becomes unsigned int, whereas decimal 4294967295 goes on
        // to long.
        const bool fits = c.is_unsigned ? pint_fits_bits(value, c.bits, 0) != 0
                                        : pint_fits_bits(value, c.bits - 1, 0) != 0;
        if (fits) {
            // The width's sign carries the signedness: positive for unsigned, negative for signed.
            width = c.is_unsigned ? c.bits : -c.bits;
            return true;
        }
    }
    return false;
}

// Where the mantissa and exponent of a decimal floating text end.
size_t floating_end(const std::string &text)
{
    // For "1.5e+3f" the digits and dot end at 3, the exponent part at 6, and 6 is returned, the
    // index of the suffix. An exponent without digits ends after its letter or sign.
    size_t i = 0;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
        ++i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
    }
    return i;
}

// The characters text[from..to) of a number that is not hexadecimal, which
// are neither its digits nor its suffixes: letters there are "CARNONNUM"
// (digits after such a letter belong to the same fault); "_", "$" and
// digits right after the suffixes are an invalid end ("INVFINNUM"). Each is
// reported once.
void bad_tail(const std::string &text, size_t from, size_t to, const std::string &written)
{
    // In "12ab3" the 3 follows letters and adds no second message, so only "CARNONNUM" comes. In
    // "12u3" the u was already taken as a suffix, and the 3 alone gives "INVFINNUM".
    bool letter = false, other = false;
    for (size_t k = from; k < to && k < text.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if (std::isalpha(c))
            letter = true;
        else if (!std::isdigit(c) || !letter)
            other = true;
    }
    if (letter)
        warn("CARNONNUM", "");
    if (other)
        warn("INVFINNUM", written);
}

// The value of a floating constant's text. The conversion is exact and
// costs a division per fraction digit, and a compilation analyses the same
// few constants again and again: the values of the texts met last are kept
// (at most a few thousand; the table starts again when full).
preal real_of_text(const std::string &text)
{
    // The key is the whole text with its suffix, and a copy of the value is returned, so clearing
    // the table cannot harm nodes made earlier.
    static std::unordered_map<std::string, preal> known;
    const auto found = known.find(text);
    if (found != known.end())
        return found->second;
    preal real;
    preal_from_c_text(real, text.c_str());
    if (known.size() >= 4096)
        known.clear();
    known.emplace(text, real);
    return real;
}

// First finds the extent of the number, then its radix, then reads it as real or integer. Faults
// are reported, but a constant node is made in each case, so the parser can go on.
int scan_number(C_EXP_STYPE *value)
{
    c_expr_state &s = *C_exp;
    const char *start = s.token_start;
    const char *p = start;
    // the extent: letters, digits, dots (not "..") and signs after exponents
    bool hex_prefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    // In range mode, right after "[", digits followed by a single "." and a
    // blank or "]" were meant as the start of a range: the "." stands for "..".
    if (exp_range_mode && s.previous == '[' && start[0] != '.') {
        // For "[3. ]" q stops at the dot: the number is 3, and pending_range makes next_token give
        // ".." next.
        const char *q = start;
        while (*q >= '0' && *q <= '9')
            ++q;
        if (q[0] == '.' && (q[1] == ' ' || q[1] == '\t' || q[1] == ']')) {
            warn("SYNTAXERR", "\"..\"");
            s.pending_range = true;
            p = q;
        }
    }
    while (*p && !s.pending_range) {
        if (word_char(*p)) {
            const char c = *p++;
            // The sign belongs to the number only after an exponent letter: "1e+5" is one number,
            // but in "0x1e+5" the e is a digit and the + an operator.
            if ((c == 'e' || c == 'E') && !hex_prefix && (*p == '+' || *p == '-'))
                ++p;
            else if ((c == 'p' || c == 'P') && hex_prefix && (*p == '+' || *p == '-'))
                ++p;
            continue;
        }
        // Two dots end the number, so "1..5" is read as 1, ".." and 5.
        if (*p == '.' && p[1] != '.') {
            ++p;
            continue;
        }
        break;
    }
    // For a pending range the position moves past the single dot, since its token no longer comes
    // from the text.
    s.pos = s.pending_range ? p + 1 : p;
    std::string text(start, size_t(p - start));
    // The text is rewritten below for a trailing H or B; messages show the number as it was typed.
    const std::string written = text;
    int radix = 10;
    std::string digits;
    size_t at = 0;
    // a trailing H or B (after the digits and letters) selects hexadecimal or binary
    size_t last = text.size();
    // Steps back over characters such as "_" or "$", so that the radix letter is found before
    // them.
    while (last > 0 && !std::isalnum(static_cast<unsigned char>(text[last - 1])))
        --last;
    const char tail = last ? text[last - 1] : 0;
    // The prefix is tested first, because the last b of 0x1b is a digit and no binary mark.
    if (hex_prefix) {
        radix = 16;
        at = 2;
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B') &&
               std::isdigit(static_cast<unsigned char>(text[2])) && tail != 'h' && tail != 'H') {
        // A trailing H overrides the binary prefix: "0b101" is 5, but "0b1h" is the hexadecimal
        // 0b1, 177.
        radix = 2;
        at = 2;
    } else {
        if ((tail == 'h' || tail == 'H') && text.find('.') == std::string::npos) {
            // Brought to the C form, so that the rest need not know this spelling: "1Fh" becomes
            // "0x1F", 31.
            text = "0x" + text.substr(0, last - 1);
            radix = 16;
            at = 2;
        } else if ((tail == 'b' || tail == 'B') && text.find('.') == std::string::npos) {
            // Only the mark is cut and the digits start at 0: "101b" is read as 101 in radix 2,
            // which is 5.
            text = text.substr(0, last - 1);
            radix = 2;
        } else if (text.size() > 1 && text[0] == '0' && std::isdigit(static_cast<unsigned char>(text[1]))) {
            // A lone 0 stays decimal, as does "0u"; a digit must follow the zero, as in "017", 15.
            radix = 8;
        }
    }
    // An e marks an exponent only in decimal, since it is a digit in hexadecimal, where p takes
    // that part.
    const bool floating = text.find('.') != std::string::npos ||
                          (radix == 10 && text.find_first_of("eE") != std::string::npos) ||
                          (radix == 16 && text.find_first_of("pP") != std::string::npos);
    if (floating) {
        if (radix == 16)
            warn("CSTBASE16", "");
        if (std::count(text.begin(), text.end(), '.') > 1)
            warn("CSTINCORR", "");
        const size_t e = text.find_first_of("eE");
        if (e != std::string::npos) {
            size_t d = e + 1;
            if (d < text.size() && (text[d] == '+' || text[d] == '-'))
                ++d;
            if (d >= text.size() || !std::isdigit(static_cast<unsigned char>(text[d])))
                warn("ERREXPOSA", "");
        }
        uint32_t suffix = 0;
        int f_count = 0, l_count = 0;
        // Suffix letters are counted from the end backwards, and the leftmost one is the suffix
        // stored.
        for (size_t i = text.size(); i > 0; --i) {
            const char c = text[i - 1];
            if (c == 'f' || c == 'F')
                ++f_count, suffix = uint32_t(c);
            else if (c == 'l' || c == 'L')
                ++l_count, suffix = uint32_t(c);
            else
                break;
        }
        if (f_count > 1 || l_count > 1)
            warn("CARDOUFLO", "");
        if (radix == 10)
            bad_tail(text, floating_end(text), text.size() - size_t(f_count + l_count), written);
        value->node = C_CPP_expr_float(real_of_text(text), suffix);
        return CE_CONSTANT;
    }
    // integer: digits, then the suffixes
    size_t i = at;
    // The value is multi-precision, so a long run of digits does not overflow while it is built
    // up; whether a C type can hold it is decided afterwards by integer_type.
    pint v = pint_zero;
    bool any_digit = false;
    bool beyond = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (radix == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            d = std::tolower(c) - 'a' + 10;
        else
            break;
        // A digit too large for the radix is still counted in: "089" gives 8 * 8 + 9 = 73 along
        // with the message.
        if (d >= radix)
            beyond = true;
        any_digit = true;
        pint_mul_small(v, v, uint32_t(radix));
        pint_add_small(v, v, uint32_t(d));
    }
    int u_count = 0, l_count = 0;
    size_t suffix_end = i;
    // The u and l letters may come in either order and are only counted; bad_tail or the
    // hexadecimal test judges what follows them.
    for (; suffix_end < text.size(); ++suffix_end) {
        const char c = text[suffix_end];
        if (c == 'u' || c == 'U')
            ++u_count;
        else if (c == 'l' || c == 'L')
            ++l_count;
        else
            break;
    }
    // Happens for a bare "0x"; the constant is then 0.
    if (!any_digit)
        warn("CSTNUMERI", "");
    if (beyond)
        warn("CARNUMERI", written);
    if (l_count > 2)
        warn("CARTRIINT", "");
    if (u_count > 1)
        warn("CARDOUINT", "");
    if (radix == 16) {
        // in a hexadecimal number every letter may be a digit: anything else ends it wrongly
        if (suffix_end < text.size())
            warn("INVFINNUM", written);
    } else {
        bad_tail(text, suffix_end, text.size(), written);
    }
    int32_t width = 0;
    // More than two L's were reported above and count as two here. When no type of the list holds
    // the value, it gets the widest type, unsigned if a u was written.
    if (!integer_type(v, radix == 10, u_count, l_count > 2 ? 2 : l_count, width)) {
        warn("ENTOUTRAN", written);
        width = u_count ? -C_long_long_bits() : C_long_long_bits();
    }
    value->node = C_CPP_expr_int(v, width, 0, uint16_t(l_count > 2 ? 2 : l_count));
    return CE_CONSTANT;
}

// One character of a constant or string, after its backslash when escaped.
int32_t escape(const char *&p, bool &bad, int32_t max_bits)
{
    // Called with p on the character after the backslash, which the callers have checked is not
    // the end of the text; p is left after the whole escape. max_bits limits only the octal and
    // hexadecimal forms.
    const char c = *p++;
    switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    case 'E': return 27;
    case '"': case '\'': case '(': case '?': case '[': case '\\': case '{':
        return static_cast<unsigned char>(c);
    case 'x': {
        if (!std::isxdigit(static_cast<unsigned char>(*p))) {
            warn("NOHEXDIGI", "");
            return 'x';
        }
        int64_t v = 0;
        // Takes as many hexadecimal digits as follow, as C does. The value is held just above 32
        // bits once it passes them, so a long run cannot overflow the 64-bit sum.
        while (std::isxdigit(static_cast<unsigned char>(*p))) {
            const char h = *p++;
            v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : std::tolower(h) - 'a' + 10);
            if (v > 0xffffffffLL)
                v = 0xffffffffLL + 1;
        }
        if (v >= (int64_t(1) << max_bits)) {
            warn("SEQOUTRAN", "");
            bad = true;
        }
        // Only the low bits are kept after the message: "\x123" at 8 bits gives 0x23.
        return int32_t(v & ((int64_t(1) << max_bits) - 1));
    }
    default:
        if (c >= '0' && c <= '7') {
            int32_t v = c - '0';
            // At most three octal digits belong to the escape: "\1234" is the character 83
            // followed by a 4.
            for (int k = 0; k < 2 && *p >= '0' && *p <= '7'; ++k)
                v = v * 8 + (*p++ - '0');
            if (v >= (1 << max_bits)) {
                warn("SEQOUTRAN", "");
                bad = true;
            }
            return v & ((1 << max_bits) - 1);
        }
        // An unknown escape gives the character itself, so "\q" is reported and read as q.
        warn("SEQUEINCO", std::string(1, c));
        return static_cast<unsigned char>(c);
    }
}

int scan_char(C_EXP_STYPE *value, bool wide)
{
    c_expr_state &s = *C_exp;
    // The sign of C_char_bits() tells whether plain char is signed; here only the size is wanted.
    const int32_t char_bits = C_char_bits() < 0 ? -C_char_bits() : C_char_bits();
    const int32_t bits = wide ? -C_int_bits() : char_bits;
    std::vector<int32_t> chars;
    bool bad = false;
    const char *p = s.pos;
    while (*p && *p != '\'') {
        // A backslash that ends the text is taken as a plain character, so escape never starts on
        // the terminating zero. An escaped quote is consumed by escape and does not close the
        // constant.
        if (*p == '\\' && p[1]) {
            ++p;
            chars.push_back(escape(p, bad, bits > 31 ? 31 : bits));
        } else {
            chars.push_back(static_cast<unsigned char>(*p++));
        }
    }
    // No closing quote before the end of the text: the scan stops there and an int 0 takes the
    // constant's place.
    if (!*p) {
        s.pos = p;
        warn("INVCSTCAR", "");
        value->node = C_CPP_expr_int_value(0, C_int_bits());
        return CE_CONSTANT;
    }
    s.pos = p + 1;
    // A wide constant has the type int and the value of its first character, or 0 when empty. With
    // a 32-bit int, two to four characters give "MULCARCST" and more give "TOLOCSTCA".
    if (wide) {
        if (chars.empty())
            warn("CSTCARVID", "");
        else if (chars.size() > 1)
            warn(chars.size() * 8 > size_t(-C_int_bits()) ? "TOLOCSTCA" : "MULCARCST", "");
        pint v;
        pint_from_int(v, chars.empty() ? 0 : chars[0]);
        value->node = C_CPP_expr_int(v, C_int_bits(), 1, 0);
        return CE_CONSTANT;
    }
    if (chars.size() == 1) {
        int32_t c = chars[0];
        const bool signed_char = C_char_bits() < 0;
        // With a signed char of 8 bits, the codes from 128 up are negative: '\xff' is 255 - 256 =
        // -1.
        if (signed_char && c >= (1 << (char_bits - 1)))
            c -= 1 << char_bits;
        pint v;
        pint_from_int(v, c);
        // The node has the width of char rather than int; the folding actions promote it when it
        // meets an operator.
        value->node = C_CPP_expr_int(v, signed_char ? -char_bits : char_bits, 1, 0);
        return CE_CONSTANT;
    }
    // With this environment variable set, constants of two to four characters are not packed but
    // go the string way below.
    const bool nowchar = std::getenv("XV_NOWCHAR") != nullptr;
    if (chars.size() >= 2 && chars.size() <= 4 && !nowchar) {
        if (!multibyte_reported) {
            multibyte_reported = true;
            C_report(4, "MULTIBYTE", "");
        }
        // The first character ends up highest: 'ab' is 0x61 * 256 + 0x62 = 24930. The result has
        // the type long.
        int64_t packed = 0;
        for (int32_t c : chars)
            packed = (packed << 8) | (c & 0xff);
        pint v;
        pint_from_int(v, 0);
        pint_add_small(v, v, uint32_t(packed & 0xffffffffLL));
        value->node = C_CPP_expr_int(v, C_long_bits(), 0, 0);
        return CE_CONSTANT;
    }
    // Left for this are the empty constant, more than four characters, and shorter ones when
    // packing is off. They become a string token, so the parser sees CE_STRING from a
    // single-quoted text.
    C_report(3, "SYNTAXERR", "deprecated use of single quote strings");
    std::string text;
    for (int32_t c : chars)
        text += char(c);
    value->node = C_CPP_expr_string(text, 0);
    return CE_STRING;
}

int scan_string(C_EXP_STYPE *value, bool wide)
{
    c_expr_state &s = *C_exp;
    std::string text;
    bool bad = false;
    const char *p = s.pos;
    while (*p && *p != '"') {
        if (*p == '\\' && p[1]) {
            ++p;
            // Escapes are limited to 8 bits, as the text holds one byte per character, also for a
            // wide string.
            text += char(escape(p, bad, 8));
        } else {
            text += *p++;
        }
    }
    // Without a closing quote the string runs to the end of the text, and the position stays on
    // the terminating zero so that the next token is the end.
    s.pos = *p ? p + 1 : p;
    value->node = C_CPP_expr_string(text, wide ? 1 : 0);
    return CE_STRING;
}

// After "(", a word may begin a type name: the text up to the matching
// ")" is one TYPE_NAME token when it names a type.
bool cast_test(C_EXP_STYPE *value)
{
    c_expr_state &s = *C_exp;
    const char *stop = C_skip_to(s.token_start, ")", 0, nullptr);
    if (!stop) {
        C_report(3, "SYNTAXERR", "')' ?");
        // The rest of the text is used up, so that no further tokens, and no further messages
        // about them, come after this one.
        s.pos = s.token_start + std::strlen(s.token_start);
        return false;
    }
    const std::string text(s.token_start, size_t(stop - s.token_start));
    // Without a table no word can be known as a type; next_token then reads it as an ordinary
    // word. The position has not moved, so the word is scanned from its start.
    if (!C_state.table)
        return false;
    c_type_node *type = C_type_of_text(text.c_str(), C_state.table, s.owner, C_state.file, C_state.line);
    if (!type)
        return false;
    value->text = atom_intern(text.c_str());
    // The position is left on the ")" itself, which the parser still gets as its own token.
    s.pos = stop;
    return true;
}

// Gives one token and stores its node or text in value. At the end it returns 0 without moving, so
// further calls give 0 again.
int next_token(C_EXP_STYPE *value)
{
    c_expr_state &s = *C_exp;
    // The dot was already passed by scan_number, so this token takes nothing from the text.
    if (s.pending_range) {
        s.pending_range = false;
        return CE_DOTDOT;
    }
    for (;;) {
        s.token_start = s.pos;
        const char c = *s.pos;
        if (!c)
            return 0;
        ++s.pos;
        if (c == ' ' || c == '\t' || (c >= 8 && c <= 13))
            continue;
        if (c == '\\') {
            warn("CHAINUTIL", "\\");
            continue;
        }
        // Must come before the word test, which would otherwise take the L as an identifier and
        // leave the quote to start a narrow constant.
        if ((c == 'L') && (*s.pos == '\'' || *s.pos == '"')) {
            const char q = *s.pos++;
            return q == '\'' ? scan_char(value, true) : scan_string(value, true);
        }
        if (word_start(c)) {
            // previous still holds the token before this one, since C_exp_lex updates it only
            // after next_token returns. A type name is thus looked for only right after a "(".
            if (s.previous == '(' && cast_test(value))
                return CE_TYPE_NAME;
            while (word_char(*s.pos))
                ++s.pos;
            const std::string word(s.token_start, size_t(s.pos - s.token_start));
            if (word == "sizeof")
                return CE_SIZEOF;
            if (word == "__alignof__" || word == "__alignof")
                return CE_ALIGNOF;
            if (is_reserved(word))
                return CE_RESERVED;
            value->text = atom_intern(word.c_str());
            return CE_IDENTIFIER;
        }
        if (c >= '0' && c <= '9')
            return scan_number(value);
        // A dot with a digit after it starts a number such as ".5"; other dots fall through to the
        // operators.
        if (c == '.' && *s.pos >= '0' && *s.pos <= '9')
            return scan_number(value);
        if (c == '\'')
            return scan_char(value, false);
        if (c == '"')
            return scan_string(value, false);
        struct two {
            const char *text;
            int token;
        };
        static const two pairs[] = {{"->", CE_PTR_OP},     {"++", CE_INC_OP},     {"--", CE_DEC_OP},
                                    {"<<", CE_LEFT_OP},    {">>", CE_RIGHT_OP},   {"<=", CE_LE_OP},
                                    {">=", CE_GE_OP},      {"==", CE_EQ_OP},      {"!=", CE_NE_OP},
                                    {"&&", CE_AND_OP},     {"||", CE_OR_OP},      {"*=", CE_MUL_ASSIGN},
                                    {"/=", CE_DIV_ASSIGN}, {"%=", CE_MOD_ASSIGN}, {"+=", CE_ADD_ASSIGN},
                                    {"-=", CE_SUB_ASSIGN}, {"&=", CE_AND_ASSIGN}, {"^=", CE_XOR_ASSIGN},
                                    {"|=", CE_OR_ASSIGN},  {"=>", CE_ARROW_OP},   {"..", CE_DOTDOT}};
        // Pairs are tried before single characters, and there are no operators of three: "<<="
        // comes as "<<" and then "=".
        for (const two &t : pairs)
            if (c == t.text[0] && *s.pos == t.text[1]) {
                ++s.pos;
                return t.token;
            }
        // Single characters are their own token codes. The cast keeps bytes above 127 positive,
        // where a negative code could pass for the end of the text.
        return static_cast<unsigned char>(c);
    }
}

} // namespace

int C_exp_lex(C_EXP_STYPE *value)
{
    const int token = next_token(value);
    // Recorded after each token, because cast_test depends on a "(" before the word and the range
    // repair in scan_number on a "[" before the digits.
    C_exp->previous = token;
    return token;
}

void C_exp_error()
{
    // Reports the whole analysed text as the argument; the null tests allow a call when no
    // analysis is running.
    C_report(3, "EXPERRONE", C_exp && C_exp->text ? C_exp->text : "");
}
