// The script expression scanner: the prepared line, the character dispatch,
// quoted literals, names, and the number automaton with its conversions.
#include "expr_lex.h"

#include "messages.h"
#include "ut_library.h"
#include "textutil.h"

#include <QString>

#include <cstdio>
#include <cstring>

// Splits one prepared script line into tokens. expr_lex_init stores the line with its language and
// dialect, then each expr_lex_next skips blanks, notes where the token starts and chooses by its
// first character between a name, a number, a quoted literal and a sign. All of them advance the
// one position in the shared lexer state, so only one expression is scanned at a time. Reaching
// the end closes the scanner until the next expr_lex_init or a restore. Messages show the line
// with a caret under the token's start.
const int32_t case_fold_table[6][8] = {
    {1, 1, 1, 0, 1, 0, 0, 0}, {1, 0, 1, 0, 1, 0, 0, 0}, {1, 1, 1, 0, 1, 0, 0, 0},
    {1, 1, 1, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0, 0, 0},
};

int32_t library_target_dialect() { return 5; }

// The dialect is fixed at 5, so the last table row decides: languages 0, 1 and 2 are upper-cased,
// 3 to 7 are not. Numbers outside the table give false instead of reading past it.
bool names_upper_cased(int32_t language)
{
    const int32_t dialect = library_target_dialect();
    return language >= 0 && language < 8 && dialect >= 0 && dialect < 6 && case_fold_table[dialect][language] == 1;
}

namespace {

expr_lex_words &lexer() { return ut_lib().lexer; }

// The four blanks after the text make the look-ahead of up to two
// characters past a token safe.
constexpr const char *LINE_PADDING = "    ";


// Largest exponent a real literal may carry; beyond it the literal is
// refused instead of building a number no operation can use.
constexpr int32_t EXPONENT_LIMIT = 100000;

// No check against the length: callers may read a little past the text only because of the blanks
// added by expr_lex_init.
char at(int32_t i) { return ut_lib().lexer.line[size_t(i)]; }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '$' || c == '_'; }
bool is_c_like(int32_t language) { return language == LANG_C || language == LANG_CPP; }
// In these two assembler dialects a dot may start a name or stand inside one, so it is not a token
// of its own.
bool assembler_dots() { return lexer().language == LANG_ASSEMBLER && (lexer().dialect == 4 || lexer().dialect == 2); }

void lexical_error()
{
    expr_lex_error("ERRLEXCAL", "");
}

// Both errors are sent, but the first clears caret_pending and so silences the second. The user
// sees CHARINVAL with the character, or nothing if this expression has already reported an error.
void invalid_character(operand &token, const char *shown)
{
    expr_lex_error("CHARINVAL", shown);
    lexical_error();
    token.kind = ERROR;
}

// value * base + digit stays within the 160 value bits while value is
// below top / base, or equal to it with a digit up to top % base.
struct accumulation_limit {
    pint quotient;
    uint32_t remainder;
};

// Computed once per base and kept, since it is needed for every digit. The arrays are indexed by
// the base itself, hence 17 entries for bases up to 16. For base 10 the remainder is 5, because
// 2^160 - 1 ends in 5: a value equal to the quotient still takes a digit 0 to 5, but not 6. Base 0
// must not be passed, as it would divide by zero.
const accumulation_limit &limit_for(uint32_t base)
{
    static accumulation_limit limits[17];
    static bool made[17];
    if (!made[base]) {
        pint top;
        pint_power_of_two(top, 160);
        pint one;
        pint_from_int(one, 1);
        pint_sub(top, top, one); // 2^160 - 1: the 160 value bits all set
        pint d, r;
        pint_from_int(d, int32_t(base));
        pint_divide(limits[base].quotient, top, d, r);
        int32_t rest = 0;
        pint_to_int(rest, r);
        limits[base].remainder = uint32_t(rest);
        made[base] = true;
    }
    return limits[base];
}

// value := value * base + digit; false (value unchanged) when it would not
// fit.
bool accumulate(pint &value, uint32_t base, uint32_t digit)
{
    const accumulation_limit &limit = limit_for(base);
    const int32_t order = pint_compare(value, limit.quotient);
    // Tested before multiplying, so an overflow is never computed and the caller keeps the last
    // value that fitted.
    if (order > 0 || (order == 0 && digit > limit.remainder))
        return false;
    pint_mul_small(value, value, base);
    pint_add_small(value, value, digit);
    return true;
}

int32_t hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Gives the column of number_transitions for a character: 0 for the digits 0 and 1, 1 for the
// other digits, 2 for A, C, D and F, and 9 for whatever cannot belong to a number. B and E have
// columns of their own because they may be hexadecimal digits, a binary mark or an exponent mark.
int32_t char_class(int32_t i)
{
    const char c = at(i);
    switch (c) {
    case '0':
    case '1':
        return 0;
    case 'B':
    case 'b':
        return 3;
    case 'E':
    case 'e':
        return 4;
    case '+':
    case '-':
        return 5;
    case '.':
        // Two dots are a range and end the number: "1..5" gives 1, DOT_DOT and 5, not a real "1."
        // and a rest.
        return at(i + 1) == '.' ? 9 : 6;
    case 'H':
    case 'h':
        return 7;
    case 'X':
    case 'x':
        return 8;
    case 'A':
    case 'C':
    case 'D':
    case 'F':
    case 'a':
    case 'c':
    case 'd':
    case 'f':
        return 2;
    default:
        return is_digit(c) ? 1 : 9;
    }
}

// Rows are the states 0 to 11, columns the classes from char_class. Entries from 12 up end the
// number: 12 binary, 13 decimal or octal, 14 hexadecimal, 15 real, 16 malformed. "1FH" goes 0, 3,
// 6 and ends in 14; "0x1F" goes 0, 11, 11, 11 and ends in 14; "1.5" goes 0, 10, 5 and ends in 15.
// A new state needs a row here and a change to the loop bound in expr_lex_number.
const int8_t number_transitions[12][10] = {
    {0, 2, 3, 1, 4, 13, 10, 6, 11, 13},      {1, 3, 3, 3, 3, 12, 12, 6, 16, 12},
    {2, 2, 3, 3, 4, 13, 10, 6, 16, 13},      {3, 3, 3, 3, 3, 16, 16, 6, 16, 16},
    {7, 7, 3, 3, 3, 9, 16, 6, 16, 16},       {5, 5, 15, 15, 8, 15, 15, 15, 15, 15},
    {14, 14, 14, 14, 14, 14, 14, 14, 16, 14}, {7, 7, 3, 3, 3, 15, 15, 14, 15, 15},
    {9, 9, 16, 16, 16, 9, 16, 16, 16, 16},   {9, 9, 15, 15, 15, 15, 15, 15, 15, 15},
    {5, 5, 16, 16, 16, 16, 16, 16, 16, 16},  {11, 11, 11, 11, 11, 14, 16, 16, 16, 14},
};

// Octal value of the literal; 0 after ANAEXPERR, 2 when it does not fit.
int32_t octal_value(const char *text, size_t length, pint &out)
{
    out = pint_zero;
    for (size_t k = 0; k < length; ++k) {
        const char c = text[k];
        if (c >= '0' && c <= '7') {
            if (!accumulate(out, 8, uint32_t(c - '0')))
                return 2;
        } else if (c != 'L' && c != 'l' && c != 'U' && c != 'u') {
            emit_internal_cleanup("ANAEXPERR", "");
        }
    }
    return 1;
}

} // namespace

const std::string &expr_lex_prepared_text()
{
    // One static buffer serves all calls, so a reference kept by the caller changes with the next
    // call.
    static std::string text;
    text.assign(lexer().line, 0, size_t(lexer().length));
    return text;
}

int32_t expr_lex_language() { return lexer().language; }
int32_t expr_lex_dialect() { return lexer().dialect; }

void expr_lex_init(const char *text, int32_t language, int32_t dialect, int32_t percent, type_kind kind)
{
    int32_t lead = 0, length = 0;
    const char *start = str_skip_blanks(text ? text : "", &lead, &length);
    lexer().line.clear();
    lexer().position = 0;
    lexer().token_start = 0;
    lexer().line.reserve(size_t(length) + 8);
    for (int32_t k = 0; k < length; ++k) {
        // A percentage is rewritten as an expression on the constant VA: "10%" becomes
        // "10*(VA)/100", and for a real "10*(VA)/100.0" so that the divisor is a real literal too.
        if (percent == 1 && start[k] == '%') {
            lexer().line += "*(VA)/100";
            if (kind == REEL)
                lexer().line += ".0";
        } else {
            lexer().line += start[k];
        }
    }
    // Taken before the padding is added, so the blanks can be looked at but never become part of a
    // token.
    lexer().length = int32_t(lexer().line.size());
    lexer().language = language;
    lexer().dialect = dialect;
    lexer().initialised = 1;
    // Allows one error report for this expression; expr_lex_error clears it.
    lexer().caret_pending = 1;
    lexer().last_kind = END_LEX;
    lexer().line += LINE_PADDING;
}

// Reads from the opening quote at the current position, whichever quote it is, and returns 0 when
// the line ends before the same quote closes it. A doubled quote stands for one: 'it''s' gives
// it's.
int32_t expr_lex_string(std::string &out)
{
    if (!lexer().initialised)
        emit_fatal_cleanup("LEXNOTINI", "");
    const char delimiter = at(lexer().position);
    ++lexer().position;
    out.clear();
    const bool escapes = is_c_like(lexer().language);
    while (lexer().position < lexer().length) {
        const char c = at(lexer().position);
        if (c == delimiter) {
            if (lexer().position + 1 < lexer().length && at(lexer().position + 1) == delimiter) {
                out += delimiter;
                lexer().position += 2;
                continue;
            }
            ++lexer().position;
            return 1;
        }
        // Only C and C++ have escapes; elsewhere a backslash is an ordinary character. An escaped
        // quote is taken here, so it does not end the literal.
        if (escapes && c == '\\' && lexer().position + 1 < lexer().length) {
            const char e = at(lexer().position + 1);
            int32_t produced = -1;
            switch (e) {
            case '"':
            case '\'':
            case '?':
            case '\\':
                produced = e;
                break;
            case 'a':
                produced = 7;
                break;
            case 'b':
                produced = 8;
                break;
            case 'f':
                produced = 12;
                break;
            case 'n':
                produced = 10;
                break;
            case 'r':
                produced = 13;
                break;
            case 't':
                produced = 9;
                break;
            case 'v':
                produced = 11;
                break;
            default:
                break;
            }
            if (produced >= 0) {
                out += char(produced);
                lexer().position += 2;
                continue;
            }
            if (e >= '0' && e <= '7') {
                int32_t value = 0, digits = 0;
                int32_t p = lexer().position + 1;
                // Takes at most three octal digits, so "\1012" is the byte 65 followed by the
                // character 2. Values above one byte are cut: "\777" is 511 and becomes 255.
                while (digits < 3 && p < lexer().length && at(p) >= '0' && at(p) <= '7') {
                    value = value * 8 + (at(p) - '0');
                    ++p;
                    ++digits;
                }
                out += char(value & 0xFF);
                lexer().position = p;
                continue;
            }
            // Any other escape stays as written, backslash included.
            out += c;
            // Only the backslash is consumed; the character after it goes through the loop
            // normally, so "\x41" stays as those four characters.
            ++lexer().position;
            continue;
        }
        out += c;
        ++lexer().position;
    }
    return 0;
}

void expr_lex_name(std::string &out)
{
    if (!lexer().initialised)
        emit_fatal_cleanup("LEXNOTINI", "");
    out.clear();
    // The first character is taken unchecked: expr_lex_next has already found it to be a letter,
    // '$', '_' or an assembler dot.
    out += at(lexer().position++);
    const bool dots = assembler_dots();
    while (lexer().position < lexer().length) {
        const char c = at(lexer().position);
        if (!is_name_char(c) && !(dots && c == '.'))
            break;
        out += c;
        ++lexer().position;
    }
    if (names_upper_cased(lexer().language))
        for (char &c : out)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
}

// Base marks and suffixes are skipped wherever they stand: in "0x1F" the 0 adds nothing, the x is
// passed over and 1F gives 31. Returns 2 as soon as a digit no longer fits; out then holds only
// the digits before it.
int32_t expr_lex_hex_value(const char *text, size_t length, pint &out)
{
    out = pint_zero;
    for (size_t k = 0; k < length; ++k) {
        const char c = text[k];
        const int32_t d = hex_digit(c);
        if (d >= 0) {
            if (!accumulate(out, 16, uint32_t(d)))
                return 2;
        } else if (c != 'H' && c != 'h' && c != 'X' && c != 'x' && c != 'U' && c != 'u' && c != 'L' && c != 'l') {
            emit_internal_cleanup("ANAEXPERR", "");
        }
    }
    return 1;
}

int32_t expr_lex_binary_value(const char *text, size_t length, pint &out)
{
    out = pint_zero;
    for (size_t k = 0; k < length; ++k) {
        const char c = text[k];
        if (c == '0' || c == '1') {
            if (!accumulate(out, 2, uint32_t(c - '0')))
                return 2;
        } else if (c != 'B' && c != 'b' && c != 'L' && c != 'l' && c != 'U' && c != 'u') {
            emit_internal_cleanup("ANAEXPERR", "");
        }
    }
    return 1;
}

// Runs the automaton once over the literal, gathering a decimal mantissa, fraction count and
// exponent as it goes, because the base is known only at the end. Binary, octal and hexadecimal
// values are then computed again from the literal's text. That text begins at token_start, which
// must therefore equal the position on entry. Returns 0 for a malformed or oversized literal.
int32_t expr_lex_number(operand_kind &kind, pint &integer, preal &real)
{
    if (!lexer().initialised)
        emit_fatal_cleanup("LEXNOTINI", "");
    pint mantissa = pint_zero;
    bool mantissa_full = false;
    int32_t dropped = 0;    // integer digits beyond the mantissa's room
    int32_t fraction = 0;   // fraction digits kept
    int32_t exponent = 0;
    bool exponent_too_large = false;
    int32_t exponent_sign = 1;
    int32_t state = 0;
    while (state < 12) {
        const char c = lexer().position < lexer().length ? at(lexer().position) : ' ';
        // Length and sign suffixes leave the state unchanged but are consumed, so they belong to
        // the literal's text; the conversions skip them again.
        if (lexer().position < lexer().length && (c == 'L' || c == 'U' || c == 'l' || c == 'u')) {
            ++lexer().position;
            continue;
        }
        const int32_t cls = lexer().position < lexer().length ? char_class(lexer().position) : 9;
        const int32_t next = number_transitions[state][cls];
        // The character that ends the number is not consumed; it begins the next token.
        if (next >= 12) {
            state = next;
            break;
        }
        // These three states are entered only on a digit, so c - '0' is always 0 to 9.
        if (next == 0 || next == 2 || next == 5) {
            if (!mantissa_full && !accumulate(mantissa, 10, uint32_t(c - '0')))
                mantissa_full = true;
            // Once the mantissa is full, later digits are lost, but the magnitude is kept: each
            // lost integer digit counts as a factor of ten in dropped, while a lost fraction digit
            // changes nothing.
            if (mantissa_full) {
                if (next != 5) {
                    if (dropped > EXPONENT_LIMIT)
                        exponent_too_large = true;
                    else
                        ++dropped;
                }
            } else if (next == 5) {
                ++fraction;
            }
        } else if (next == 7 || next == 9) {
            if (c == '-')
                exponent_sign = -1;
            else if (is_digit(c)) {
                // Stops the growth before it can overflow: the largest value reached is 100000 *
                // 10 + 9, well within 32 bits.
                if (exponent > EXPONENT_LIMIT)
                    exponent_too_large = true;
                else
                    exponent = exponent * 10 + (c - '0');
            }
        }
        state = next;
        ++lexer().position;
    }
    const char *text = lexer().line.c_str() + lexer().token_start;
    const size_t length = size_t(lexer().position - lexer().token_start);
    int32_t status = 1;
    switch (state) {
    case 12:
        kind = INTEGER_CST;
        status = expr_lex_binary_value(text, length, integer);
        break;
    case 13: {
        kind = INTEGER_CST;
        // A leading 0 means octal unless an 8 or 9 occurs: "017" is 15, but "089" is read as
        // decimal 89. This holds for every language.
        bool octal = text[0] == '0';
        for (size_t k = 0; k < length && octal; ++k)
            if (text[k] == '8' || text[k] == '9')
                octal = false;
        // Octal comes first because octal_value makes its own range check; mantissa_full concerns
        // only the decimal reading.
        if (octal)
            status = octal_value(text, length, integer);
        else if (mantissa_full)
            status = 2;
        else
            integer = mantissa;
        break;
    }
    case 14:
        kind = INTEGER_CST;
        status = expr_lex_hex_value(text, length, integer);
        break;
    case 15: {
        kind = REAL_CST;
        // The mantissa was read without its point, so the point is put back here: "2.5E-3" has
        // mantissa 25, fraction 1 and exponent 3 with a negative sign, giving a shift of -4 and
        // the value 0.0025.
        const int64_t shift = int64_t(exponent) * exponent_sign - fraction + dropped;
        if (exponent_too_large || shift > EXPONENT_LIMIT || shift < -EXPONENT_LIMIT)
            return 0;
        pint_to_preal(real, mantissa);
        preal_shift_exponent(real, int32_t(shift));
        break;
    }
    default:
        return 0;
    }
    if (status == 2) {
        // A literal beyond the 160-bit range: reported once, not per digit.
        emit_error("OVERFLOW", QString());
        return 0;
    }
    return status;
}

void expr_lex_next(operand &token)
{
    if (!lexer().initialised)
        emit_fatal_cleanup("LEXNOTINI", "");
    while (lexer().position < lexer().length && is_blank(at(lexer().position)))
        ++lexer().position;
    token.text.clear();
    if (lexer().position >= lexer().length) {
        token.kind = END_LEX;
        // A further call after the end is fatal, so callers must stop at END_LEX.
        lexer().initialised = 0;
        lexer().last_kind = END_LEX;
        return;
    }
    lexer().token_start = lexer().position;
    const char c = at(lexer().position);
    const int32_t language = lexer().language;
    const bool cpp = language == LANG_CPP;
    auto single = [&](operand_kind kind, int32_t width) {
        token.kind = kind;
        lexer().position += width;
    };
    if (is_letter(c) || c == '$' || c == '_') {
        token.kind = IDENTIFIER;
        expr_lex_name(token.text);
    } else if (is_digit(c)) {
        operand_kind kind = ERROR;
        if (expr_lex_number(kind, token.integer, token.real))
            token.kind = kind;
        else {
            lexical_error();
            token.kind = ERROR;
        }
    } else if (c == '"' || c == '\'') {
        // In Ada a tick after a name or a closing bracket, unless it opens a
        // one-character literal, is the attribute tick.
        if (c == '\'' && language == LANG_ADA && at(lexer().position + 2) != '\''
            && (lexer().last_kind == IDENTIFIER || lexer().last_kind == RP || lexer().last_kind == RSB)) {
            single(QUOTE, 1);
        } else if (expr_lex_string(token.text)) {
            token.kind = STRING_CST;
        } else {
            lexical_error();
            token.kind = ERROR;
        }
    } else {
        switch (c) {
        case '+':
        case '*':
        case '/':
        case '&':
            token.kind = OPERATOR;
            token.op = c == '+' ? OP_PLUS : c == '*' ? OP_TIMES : c == '/' ? OP_DIVIDE : OP_AMPERSAND;
            ++lexer().position;
            break;
        case '-':
            if (is_c_like(language) && at(lexer().position + 1) == '>') {
                if (at(lexer().position + 2) == '*') {
                    if (cpp)
                        single(ARROW_STAR, 3);
                    else {
                        // All three characters are passed over before the error, so the next call
                        // does not take the '*' as a multiplication.
                        lexer().position += 3;
                        invalid_character(token, "*");
                    }
                } else {
                    single(STR_POINT, 2);
                }
            } else {
                token.kind = OPERATOR;
                token.op = OP_MINUS;
                ++lexer().position;
            }
            break;
        case '(':
            single(LP, 1);
            break;
        case ')':
            single(RP, 1);
            break;
        case '[':
            single(LSB, 1);
            break;
        case ']':
            single(RSB, 1);
            break;
        case ',':
            single(COMMA, 1);
            break;
        case '#':
            single(SHARP, 1);
            break;
        case '{':
            single(L_BRACKET, 1);
            break;
        case '}':
            single(R_BRACKET, 1);
            break;
        case '.':
            // Tested before the other dot forms, so in these dialects even ".." is read as a name.
            if (assembler_dots()) {
                token.kind = IDENTIFIER;
                expr_lex_name(token.text);
            } else if (cpp && at(lexer().position + 1) == '*') {
                single(DOT_STAR, 2);
            } else if (at(lexer().position + 1) == '.') {
                single(DOT_DOT, 2);
            } else {
                single(DOT, 1);
            }
            break;
        case ':':
            if (cpp && at(lexer().position + 1) == ':')
                single(SCOPE_RESOLUTION_OERATOR, 2);
            else {
                // Moves on first, so a caller that continues after the error does not meet the
                // same character forever. The caret is not affected, as it uses token_start.
                ++lexer().position;
                invalid_character(token, ":");
            }
            break;
        case '<':
        case '>':
            if (cpp)
                single(c == '<' ? INFERIOR : SUPERIOR, 1);
            else {
                ++lexer().position;
                invalid_character(token, c == '<' ? "<" : ">");
            }
            break;
        case '@':
            if (language == LANG_PLM)
                single(AROBASQUE, 1);
            else {
                ++lexer().position;
                invalid_character(token, "@");
            }
            break;
        case '^':
            if (language == LANG_PASCAL || language == LANG_MODULA2)
                single(POINTER, 1);
            else {
                ++lexer().position;
                invalid_character(token, "^");
            }
            break;
        default: {
            char shown[16];
            // The byte is shown in hexadecimal, sign-extended to 32 bits: '!' gives "21" and the
            // byte E9 gives "ffffffe9". That is at most eight digits, so the buffer suffices.
            std::snprintf(shown, sizeof shown, "%x", unsigned(int32_t(int8_t(c))));
            ++lexer().position;
            invalid_character(token, shown);
            break;
        }
        }
    }
    // The next call needs this to tell an Ada attribute tick from an opening quote.
    lexer().last_kind = token.kind;
}

// Reports only the first error of an expression; later ones are dropped until expr_lex_init or a
// restore sets caret_pending again. With a token starting at offset 4 the caret stands after five
// blanks.
void expr_lex_error(const char *code, const char *argument)
{
    if (lexer().caret_pending != 1)
        return;
    const std::string line(lexer().line, 0, size_t(lexer().length));
    const std::string caret = std::string(size_t(lexer().token_start) + 1, ' ') + "^";
    emit_info_c("EXPERRONE", line.c_str());
    emit_info_c("POSIT_ERR", caret.c_str());
    emit_error_c(code, argument);
    lexer().caret_pending = 0;
}

void expr_lex_fatal(const char *code, const char *argument)
{
    // Only the two position lines depend on the flag. The fatal message itself is sent even when
    // an error was already reported or reports are muted by expr_lex_save.
    if (lexer().caret_pending == 1) {
        const std::string line(lexer().line, 0, size_t(lexer().length));
        const std::string caret = std::string(size_t(lexer().token_start) + 1, ' ') + "^";
        emit_info_c("EXPERRONE", line.c_str());
        emit_info_c("POSIT_ERR", caret.c_str());
        lexer().caret_pending = 0;
    }
    emit_fatal_cleanup(code, argument);
}

// Neither tests nor clears caret_pending, so a warning leaves the expression's one error report
// available.
void expr_lex_warning(const char *code, const char *argument)
{
    const std::string line(lexer().line, 0, size_t(lexer().length));
    const std::string caret = std::string(size_t(lexer().token_start) + 1, ' ') + "^";
    emit_info_c("EXPERRONE", line.c_str());
    emit_info_c("POSIT_ERR", caret.c_str());
    emit_warning_c(code, argument);
}

// Begins a trial reading: the position and the current token are kept, and clearing caret_pending
// mutes errors until expr_lex_restore. The line itself is not saved, so expr_lex_init must not be
// called in between.
void expr_lex_save(expr_lex_state &state, const operand &token)
{
    state.caret_pending = lexer().caret_pending;
    state.initialised = lexer().initialised;
    state.position = lexer().position;
    state.token_start = lexer().token_start;
    state.token = token;
    lexer().caret_pending = 0;
}

void expr_lex_restore(const expr_lex_state &state, operand &token)
{
    lexer().caret_pending = state.caret_pending;
    // Lets scanning go on even if the trial reading ran to the end of the line and closed the
    // scanner.
    lexer().initialised = state.initialised;
    lexer().position = state.position;
    lexer().token_start = state.token_start;
    token = state.token;
    // last_kind is not part of the saved state but is taken from the token, so the token given to
    // expr_lex_save must be the last one read.
    lexer().last_kind = token.kind;
}
