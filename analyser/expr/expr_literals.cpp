// Literal evaluators and identifier classification of the expression
// scanner: every literal becomes a constant node as soon as it is read.
#include "expr_internal.h"
#include "expr_gram.tab.hpp"

#include "named_items.h"
#include "prepro.h"

#include <cstring>
#include <string>

int32_t exp_int_bits() { return CPP_type_sizes.int_bits; }
int32_t exp_long_bits() { return CPP_type_sizes.long_bits; }
int32_t exp_char_bits() { return CPP_type_sizes.char_bits; }

// Scanner warnings carry no argument and no location.
static void scanner_warning(const char *code) { C_CPP_report(3, code, "", nullptr, 0); }

static int32_t digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Accumulates the digits of the radix from p; stops at the first character
// that is no digit of it.
static const char *accumulate(pint &value, const char *p, int32_t radix)
{
    // the usual literal fits 64 bits: its digits are gathered there, and
    // only a longer one goes on in the multi-precision form
    uint64_t small = 0;
    const uint64_t limit = (UINT64_MAX - 15) / uint64_t(radix);
    for (; *p && small <= limit; ++p) {
        const int32_t d = digit_value(*p);
        if (d < 0 || d >= radix)
            break;
        small = small * uint64_t(radix) + uint64_t(d);
    }
    value = pint_zero;
    for (int i = 0; i < 8; ++i)
        value.bytes[1 + i] = uint8_t(small >> (8 * i));
    pint digit;
    pint base;
    pint_from_int(base, radix);
    for (; *p; ++p) {
        const int32_t d = digit_value(*p);
        if (d < 0 || d >= radix)
            break;
        pint_mul(value, value, base);
        pint_from_int(digit, d);
        pint_add(value, value, digit);
    }
    return p;
}

static void check_range(const pint &value, int32_t bits)
{
    if (!pint_fits_bits(value, bits, 0))
        scanner_warning("ENTOUTRAN");
}

// The first type of a literal's list that holds its value (exp_literal_lists):
// its width, negative when signed; false when none does.
static bool listed_width(const pint &value, int32_t radix, bool is_unsigned, int longs, int32_t &width)
{
    const int32_t sizes[3] = {exp_int_bits(), exp_long_bits(), CPP_type_sizes.long_long_bits};
    for (int rank = longs >= 2 ? 2 : longs; rank < 3; ++rank) {
        const int32_t bits = sizes[rank];
        if (!is_unsigned && pint_fits_bits(value, bits - 1, 0)) {
            width = -bits;
            return true;
        }
        // an octal or hexadecimal literal, or an unsigned one, may take the
        // unsigned type of the rank
        if ((is_unsigned || radix != 10) && pint_fits_bits(value, bits, 0)) {
            width = bits;
            return true;
        }
    }
    return false;
}

expr_node *CPP_exp_int_literal(const char *text, int32_t radix)
{
    const char *p = text;
    if (radix == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    pint value;
    p = accumulate(value, p, radix);
    bool is_unsigned = false;
    int longs = 0;
    for (; *p; ++p) {
        if (*p == 'u' || *p == 'U')
            is_unsigned = true;
        else if (*p == 'l' || *p == 'L')
            ++longs;
    }
    const int32_t bits = longs >= 2 ? CPP_type_sizes.long_long_bits : longs == 1 ? exp_long_bits() : exp_int_bits();
    int32_t listed = 0;
    if (exp_literal_lists && listed_width(value, radix, is_unsigned, longs, listed))
        return C_CPP_expr_int(value, listed, 0, uint16_t(longs >= 2 ? 2 : longs));
    // Past every signed type of its list, a literal that fits 64 bits is
    // kept whole in a wider signed type when asked, as g++ takes it (so
    // that -9223372036854775808 is the lowest long long, and the image of
    // 18446744073709551615 carries the U suffix of an unsigned long long).
    if (exp_literal_lists == 2 && pint_fits_bits(value, 64, 0))
        return C_CPP_expr_int(value, -128, 0, uint16_t(longs >= 2 ? 2 : longs));
    check_range(value, bits);
    int32_t width;
    if (is_unsigned) {
        pint_truncate_bits(value, bits);
        width = bits;
    } else {
        if (radix != 10)
            pint_sign_extend(value, bits);
        width = -bits;
    }
    return C_CPP_expr_int(value, width, 0, uint16_t(longs >= 2 ? 2 : longs));
}

static expr_node *suffixed_literal(const char *text, int32_t radix)
{
    const char *p = text;
    if (radix == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    pint value;
    accumulate(value, p, radix);
    const int32_t bits = exp_int_bits();
    check_range(value, bits);
    pint_sign_extend(value, bits);
    return C_CPP_expr_int(value, bits, 0, 0);
}

expr_node *CPP_exp_binary_literal(const char *text) { return suffixed_literal(text, 2); }
expr_node *CPP_exp_hex_h_literal(const char *text) { return suffixed_literal(text, 16); }

expr_node *CPP_exp_float_literal(const char *text)
{
    preal value;
    preal_from_c_text(value, text);
    const size_t n = strlen(text);
    const char last = n ? text[n - 1] : 0;
    uint32_t suffix = 0;
    if (last == 'f' || last == 'F')
        suffix = 'f';
    else if (last == 'l' || last == 'L')
        suffix = 'L';
    return C_CPP_expr_float(value, suffix);
}

int32_t CPP_exp_escape(const char **position)
{
    const char *p = *position + 1;
    int32_t value = 0;
    const char c = *p;
    switch (c) {
    case '"': case '\'': case '(': case '?': case '[': case '\\': case '{':
        value = static_cast<unsigned char>(c);
        break;
    case 'E': value = 27; break;
    case 'a': value = 7; break;
    case 'b': value = 8; break;
    case 'f': value = 12; break;
    case 'n': value = 10; break;
    case 'r': value = 13; break;
    case 't': value = 9; break;
    case 'v': value = 11; break;
    case 'x': {
        if (digit_value(p[1]) < 0) {
            scanner_warning("NOHEXDIGI");
            value = 0;
            break;
        }
        uint32_t v = 0;
        while (digit_value(p[1]) >= 0) {
            v = (v << 4) | uint32_t(digit_value(p[1]));
            ++p;
        }
        value = int32_t(v & 0xFF);
        break;
    }
    case 0:
        // A backslash at the end of the text stands for itself.
        *position = p - 1;
        return '\\';
    default:
        if (c >= '0' && c <= '7') {
            value = c - '0';
            for (int i = 0; i < 2 && p[1] >= '0' && p[1] <= '7'; ++i) {
                value = value * 8 + (p[1] - '0');
                ++p;
            }
            value &= 0xFF;
        } else {
            scanner_warning("SEQUEINCO");
            value = static_cast<unsigned char>(c);
        }
        break;
    }
    *position = p;
    return value;
}

// Decodes the characters from p up to the quote (or the end of the text);
// *closed tells whether the quote was met.
static std::string decode(const char *p, char quote, bool *closed)
{
    std::string out;
    *closed = false;
    for (; *p; ++p) {
        if (*p == quote) {
            *closed = true;
            break;
        }
        if (*p == '\\')
            out += char(CPP_exp_escape(&p));
        else
            out += *p;
    }
    return out;
}

expr_node *CPP_exp_string_literal(const char *text, char quote)
{
    const bool wide = text[0] == 'L';
    const char *p = text + (wide ? 2 : 1);
    bool closed = false;
    return C_CPP_expr_string(decode(p, quote, &closed), wide ? 1 : 0);
}

expr_node *CPP_exp_char_literal(const char *text)
{
    const bool wide = text[0] == 'L';
    const char *p = text + (wide ? 2 : 1);
    bool closed = false;
    const std::string chars = decode(p, '\'', &closed);
    if (!closed)
        scanner_warning("INVCSTCAR");
    if (!wide) {
        if (chars.size() != 1)
            return C_CPP_expr_string(chars, 0);
        pint value;
        pint_from_int(value, static_cast<unsigned char>(chars[0]));
        return C_CPP_expr_int(value, exp_char_bits(), 1, 0);
    }
    pint value = pint_zero;
    if (chars.empty())
        scanner_warning("CSTCARVID");
    else {
        if (chars.size() > 1)
            scanner_warning("TOLOCSTCA");
        pint_from_int(value, static_cast<unsigned char>(chars[0]));
    }
    return C_CPP_expr_int(value, -exp_int_bits(), 0, 0);
}

int CPP_exp_classify_identifier(exp_analysis *analysis, const char *text)
{
    class_qualifier qualifier = analysis->qualifier;
    if (analysis->last_token == COLONCOLON && analysis->last_type)
        qualifier = class_qualifier{1, analysis->last_type};
    // A name after "::" that follows a type name is sought in a scope the
    // analyser has read.
    const bool member_of_known_scope =
        analysis->token_code == COLONCOLON &&
        (analysis->token_code_before == TYPE_NAME || analysis->token_code_before == TMPL_GT);
    symbol_table *table = current_symbol_table;
    analysis->identifier_unknown = false;
    analysis->identifier_function_template = false;
    if (table) {
        if (decl_entry *entry = CPP_find_symbol(text, table, &qualifier)) {
            analysis->last_type = nullptr;
            const symbol_rec *symbol = entry->symbol;
            const type_node *type = symbol ? symbol->type : nullptr;
            // An ordinary function may share its name with function templates.
            if (const decl_entry *other = CPP_find_type_name(text, table, &qualifier)) {
                const type_node *other_type = other->symbol ? other->symbol->type : nullptr;
                const template_payload *tp = CPP_template_of(other_type);
                analysis->identifier_function_template =
                    other_type && other_type->kind == TYPE_TEMPLATE && tp && tp->declarator;
            }
            if (type && type->kind == TYPE_TYPEDEF && CPP_typedef_of(type) &&
                CPP_typedef_of(type)->name && symbol->name && strcmp(CPP_typedef_of(type)->name, symbol->name) == 0)
                return TYPE_NAME;
            return IDENTIFIER;
        }
        if (decl_entry *entry = CPP_find_type_name(text, table, &qualifier)) {
            type_node *type = entry->symbol ? entry->symbol->type : nullptr;
            analysis->last_type = type;
            const template_payload *tp = CPP_template_of(type);
            if (type && type->kind == TYPE_TEMPLATE && tp && tp->body_text)
                return TEMPLATE_NAME;
            // A function template names a function: a "<" after it opens
            // its explicit template arguments.
            if (type && type->kind == TYPE_TEMPLATE && tp && tp->declarator) {
                analysis->identifier_function_template = true;
                return IDENTIFIER;
            }
            return TYPE_NAME;
        }
    }
    analysis->last_type = nullptr;
    if (named_list_find(text, prepro_type_modifiers(), nullptr))
        return MODIFIER_TYPE;
    if (CPP_find_template_param(text, nullptr))
        return TYPE_NAME;
    // A name sought in a scope the analyser has read is known not to be
    // there; any other may come from declarations it was not given.
    analysis->identifier_unknown = !member_of_known_scope;
    return IDENTIFIER;
}

void exp_warn(const char *code, const char *argument)
{
    const exp_analysis *a = exp_current;
    C_CPP_report(3, code, argument ? argument : "", a ? a->file : nullptr, a ? a->line : 0);
}
