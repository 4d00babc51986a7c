// Operands: the kind names, the operation table of the evaluator, the
// absolute value and the rendering of an operand as a literal of the target
// language.
#include "operand.h"

#include "messages.h"
#include "name_lists.h"
#include "options.h"
#include "textutil.h"

#include <QString>

#include <cstring>

namespace {

// Combines two operands under an operator and renders an operand as text of the target language.
// apply_binary_operator looks the pair of kinds up in a table: numbers are folded for the four
// basic operators, two strings can be concatenated, and other accepted pairs are joined into the
// text of an IRREDUCTIBLE_EXPRESSION. Sides that need rendering for such a join go through
// image_text to operand_to_text, the same routine that callers use for a final value. Failures are
// reported as messages; the result then has the kind ERROR, or the function returns 0.
struct kind_names {
    const char *french;
    const char *english;
};

// Indexed by operand_kind, so the rows must stay in the order of that enumeration. A missing row
// would leave null pointers for operand_kind_name to return.
const kind_names kind_name_table[OPERAND_KIND_COUNT] = {
    {"OPERATEUR", "OPERATOR"},
    {"IDENTIFICATEUR", "IDENTIFIER"},
    {"CST_ENTIERE", "INTEGER_CST"},
    {"CST_REELLE", "REAL_CST"},
    {"CST_STRING", "STRING_CST"},
    {"EXPRESSION_IRREDUCTIBLE", "IRREDUCTIBLE_EXPRESSION"},
    {"PG", "LP"},
    {"PD", "RP"},
    {"CG", "LSB"},
    {"CD", "RSB"},
    {"POINT", "DOT"},
    {"POINT_POINT", "DOT_DOT"},
    {"POINTEUR", "POINTER"},
    {"QUOTE", "QUOTE"},
    {"CH_POINT", "STR_POINT"},
    {"AROBASQUE", "AROBASQUE"},
    {"VIRGULE", "COMMA"},
    {"END_LEX", "END_LEX"},
    {"ERREUR", "ERROR"},
    {"DIESE", "SHARP"},
    {"FLECHE_ETOILE", "ARROW_STAR"},
    {"POINT_ETOILE", "DOT_STAR"},
    {"OPER_RESOLUTION_PORTEE", "SCOPE_RESOLUTION_OERATOR"},
    {"INFERIEUR", "INFERIOR"},
    {"SUPERIEUR", "SUPERIOR"},
    {"ACCOLADE_G", "L_BRACKET"},
    {"ACCOLADE_D", "R_BRACKET"},
};

// Indexed by type_kind, in its order. The words go into messages as they are, whichever language
// operand_kind_name uses.
const char *const type_kind_words[TYPE_KIND_COUNT] = {
    "ENTIER", "BOOLEEN", "CARACTERE", "REEL", "CHAINE", "ENUM",
    "POINTEUR", "BIT", "INCONNU", "PTR_CHAINE", "PRIVATE", "FUNCPOINTEUR",
};

// Indexed by target language, like the two tables below; a new language needs an entry in all
// three.
const char *const concatenation_texts[TARGET_LANGUAGE_COUNT] = {"&", "+", ",", ",", "+", "+", ",", "+"};
// An opening text and its closing text belong together. Where both are empty, operand_absolute
// leaves the expression's text as it was but still changes its kind.
const char *const absolute_open_texts[TARGET_LANGUAGE_COUNT] = {"ABS(", "ABS(", "ABS(", "PRIV_ABS(",
                                                               "",     "",     "PRIV_ABS(", "ABS("};
const char *const absolute_close_texts[TARGET_LANGUAGE_COUNT] = {")", ")", ")", ")", "", "", ")", ")"};

bool valid_language(int32_t language) { return language >= 0 && language < TARGET_LANGUAGE_COUNT; }
bool is_c_like(int32_t language) { return language == LANG_C || language == LANG_CPP; }

// Format 1 with width 0 gives the plain decimal form, without the bit check of integer_text.
std::string decimal_text(const pint &value)
{
    char text[PINT_IMAGE_SIZE];
    pint_image(value, 1, 0, text);
    return text;
}

// Dialect 5 keeps a string a string even for the assembler, where operand_to_text packs it into an
// integer for dialects 2 and 4. With format 6 a negative width means a signed field.
std::string image_text(const operand &value, int32_t language, type_kind kind, int32_t width)
{
    std::string text;
    operand_to_text(value, language, 5, kind, 6, width, text, "");
    return text;
}

// The text is built in a local before it replaces result.text, so left or right may refer to that
// same string. The number fields of result are not touched and mean nothing for this kind.
void join(operand &result, const std::string &left, const char *op, const std::string &right)
{
    result.kind = IRREDUCTIBLE_EXPRESSION;
    std::string text;
    text.reserve(left.size() + std::strlen(op) + right.size());
    text += left;
    text += op;
    text += right;
    result.text = std::move(text);
}

// "&" and "+" between strings stand for the language's concatenation.
const char *string_operator(const char *op, int32_t language)
{
    // Other operators, and languages outside the table, keep the operator as written. The pointer
    // returned is either op itself or a constant, so it lives at least as long as the caller's op.
    if ((std::strcmp(op, "&") == 0 || std::strcmp(op, "+") == 0) && valid_language(language))
        return concatenation_texts[language];
    return op;
}

// The result's text is left alone here; apply_binary_operator has cleared it beforehand.
void type_mismatch(operand &result, const operand &left, const operand &right)
{
    const std::string argument =
        std::string(operand_kind_name(left.kind)) + "," + operand_kind_name(right.kind);
    emit_error_c("TYPESMISM", argument.c_str());
    result.kind = ERROR;
}

// Integer quotient truncated toward zero, as the target languages divide;
// the remainder is dropped.
void integer_quotient(pint &out, const pint &a, const pint &b)
{
    // The correction below relies on pint_divide rounding down when the signs differ: -7 / 2
    // arrives as -4 with a remainder and becomes -3. An exact -8 / 2 has no remainder and stays
    // -4. The signs are read from a and b after the division, so out is written last and may be
    // one of them.
    pint quotient, remainder;
    pint_divide(quotient, a, b, remainder);
    const bool a_negative = pint_compare(a, pint_zero) < 0;
    const bool b_negative = pint_compare(b, pint_zero) < 0;
    if (pint_compare(remainder, pint_zero) != 0 && a_negative != b_negative) {
        pint one;
        pint_from_int(one, 1);
        pint_add(quotient, quotient, one);
    }
    out = quotient;
}

// Arithmetic on two folded values; a fold that overflows or divides by zero
// (reported by the number module) leaves the result ERROR.
void arithmetic(operand &result, const operand &left, const operand &right, const char *op, int32_t language,
                type_kind kind, int32_t width)
{
    // An empty operator is fatal between two numbers, whereas two texts are simply joined without
    // one.
    if (op[0] == 0)
        emit_fatal_cleanup("SIGNEINCO", "");
    // Operators that cannot be folded give text: 3 and 4 with "," become "3,4". Integers take
    // decimal_text, so the expected kind and width neither convert nor check them; reals go
    // through operand_to_text and its type rules.
    if (op[0] != '*' && op[0] != '+' && op[0] != '-' && op[0] != '/') {
        const std::string l = left.kind == INTEGER_CST ? decimal_text(left.integer)
                                                       : image_text(left, language, kind, width);
        const std::string r = right.kind == INTEGER_CST ? decimal_text(right.integer)
                                                        : image_text(right, language, kind, width);
        join(result, l, op, r);
        return;
    }
    // The number functions used below give no status here, so a failure is recognised by this
    // count having moved once the fold is done.
    const int32_t errors = msg_error_count();
    if (left.kind == INTEGER_CST && right.kind == INTEGER_CST) {
        pint value;
        switch (op[0]) {
        case '*':
            pint_mul(value, left.integer, right.integer);
            break;
        case '+':
            pint_add(value, left.integer, right.integer);
            break;
        case '-':
            pint_sub(value, left.integer, right.integer);
            break;
        default:
            // '/' is the one operator left at this point. Two integers divide as integers: 7 / 2
            // gives 3, while 7 / 2.0 takes the real branch and gives 3.5.
            integer_quotient(value, left.integer, right.integer);
            break;
        }
        result.kind = INTEGER_CST;
        result.integer = value;
    } else {
        // One real side is enough to make the result real; the integer side is converted first.
        preal a, b, value;
        if (left.kind == INTEGER_CST)
            pint_to_preal(a, left.integer);
        else
            a = left.real;
        if (right.kind == INTEGER_CST)
            pint_to_preal(b, right.integer);
        else
            b = right.real;
        value = preal_zero;
        switch (op[0]) {
        case '*':
            preal_mul(value, a, b);
            break;
        case '+':
            preal_add(value, a, b);
            break;
        case '-':
            preal_sub(value, a, b);
            break;
        default:
            preal_divide(value, a, b);
            break;
        }
        result.kind = REAL_CST;
        result.real = value;
    }
    result.text.clear();
    // The kind set above is withdrawn after a failure, so the number field must not be read
    // without testing the kind.
    if (msg_error_count() != errors)
        result.kind = ERROR;
}

// The operation of each pair of value kinds.
enum operation : uint8_t {
    // Must stay the first value, zero: the table starts zero-filled, and a pair that its
    // constructor does not set is thereby a mismatch.
    MISMATCH,
    JOIN_TEXTS,
    JOIN_TEXT_INT,
    JOIN_INT_TEXT,
    INT_INT,
    TEXT_REAL,
    REAL_TEXT,
    REAL_INT,
    INT_REAL,
    REAL_REAL,
    TEXT_STRING,
    STRING_TEXT,
    STRING_STRING,
};

// The first index is the left operand's kind and the second the right one's; the order matters
// because the joined text keeps the sides in place.
struct operation_table {
    operation cells[OPERAND_KIND_COUNT][OPERAND_KIND_COUNT];
    operation_table() : cells{}
    {
        // The two text kinds behave alike, so the loops fill the same cells for both. This set
        // must agree with operand_is_text_kind.
        for (operand_kind t : {IDENTIFIER, IRREDUCTIBLE_EXPRESSION}) {
            for (operand_kind u : {IDENTIFIER, IRREDUCTIBLE_EXPRESSION})
                cells[t][u] = JOIN_TEXTS;
            cells[t][INTEGER_CST] = JOIN_TEXT_INT;
            cells[t][REAL_CST] = TEXT_REAL;
            cells[t][STRING_CST] = TEXT_STRING;
            cells[INTEGER_CST][t] = JOIN_INT_TEXT;
            cells[REAL_CST][t] = REAL_TEXT;
            cells[STRING_CST][t] = STRING_TEXT;
        }
        cells[INTEGER_CST][INTEGER_CST] = INT_INT;
        cells[INTEGER_CST][REAL_CST] = INT_REAL;
        cells[REAL_CST][INTEGER_CST] = REAL_INT;
        cells[REAL_CST][REAL_CST] = REAL_REAL;
        // A number beside a string has no cell, so 1 + "a" ends in TYPESMISM.
        cells[STRING_CST][STRING_CST] = STRING_STRING;
    }
};

// Filled by a constructor at start-up, so static initialisers of other source files cannot count
// on it.
const operation_table operand_operation_table;

// Cuts the name to 20 bytes, which bounds the length of the messages it goes into.
std::string name_for_messages(const std::string &text) { return text.substr(0, 20); }

std::string with_context(const std::string &head, const std::string &name, const char *context)
{
    return head + " (" + name + ") " + (context ? context : "");
}

// Three octal digits of a byte.
void octal_escape(std::string &out, unsigned char c)
{
    // Byte 200 gives \310. Three digits are written even for small values, because C reads up to
    // three: a digit that follows in the text then cannot become part of the escape.
    out += '\\';
    out += char('0' + ((c >> 6) & 3));
    out += char('0' + ((c >> 3) & 7));
    out += char('0' + (c & 7));
}

// A control character (below 32 as a signed byte, so also bytes from 128)
// in escaped form.
void control_escape(std::string &out, char c)
{
    switch (c) {
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    case '\f':
        out += "\\f";
        break;
    default:
        octal_escape(out, static_cast<unsigned char>(c));
        break;
    }
}

// The cast makes the answer the same whether plain char is signed or not. Byte 127 is not below 32
// and is written as it is.
bool is_control(char c) { return static_cast<signed char>(c) < 32; }

std::string c_character(const std::string &text)
{
    // An empty text stands for the zero byte and gives '\000'. Only the first character is used;
    // the callers pass at most one.
    std::string out = "'";
    if (text.empty()) {
        octal_escape(out, 0);
    } else {
        const char c = text[0];
        if (c == '\\' || c == '\'' || c == '"') {
            out += '\\';
            out += c;
        } else if (is_control(c)) {
            control_escape(out, c);
        } else {
            out += c;
        }
    }
    return out + "'";
}

// The delimiter is not doubled inside, which suits Ada, where the quote character is written '''.
// Callers pass at most one character; an empty text gives two delimiters with nothing between.
std::string quote_character(const std::string &text, char delimiter, int32_t language)
{
    std::string out(1, delimiter);
    for (char c : text)
        if (language == LANG_NONE && is_control(c))
            control_escape(out, c);
        else
            out += c;
    out += delimiter;
    return out;
}

std::string string_literal(const std::string &text, char delimiter, int32_t language)
{
    // The closing zero is the whole content here. The result does not start with a quote, so
    // convert_value_text does not wrap it a second time.
    if (language == LANG_PLM && text.empty())
        return "@(0)";
    const bool c_like = is_c_like(language);
    std::string out(1, delimiter);
    out.reserve(text.size() + 2);
    for (char c : text) {
        // C and C++ escape the delimiter with a backslash, the others double it: it's between
        // single quotes becomes 'it''s'.
        if (c == delimiter) {
            if (c_like)
                out += '\\';
            else
                out += delimiter;
            out += c;
        } else if (c == '\\' && c_like) {
            // Doubled for C and C++ alone, where a single backslash would start an escape
            // sequence.
            out += "\\\\";
        } else if ((c_like || language == LANG_NONE) && is_control(c)) {
            control_escape(out, c);
        } else {
            out += c;
        }
    }
    out += delimiter;
    return out;
}

// Integer text by value format and width, with the bit-count check of the
// decimal forms.
void integer_text(pint value, value_format format, int32_t width, const std::string &name, const char *context,
                  std::string &out)
{
    // value is a copy, so cutting it to the field below does not alter the caller's operand. The
    // formats that return from this switch skip the bit check.
    char text[PINT_IMAGE_SIZE];
    switch (format) {
    case 0:
    case 2:
    case 7:
    case 8:
        pint_image(value, format, width, text);
        out = text;
        return;
    case 4:
    case 5:
        // A real display format for an integer value: written in decimal
        // (the integer image has no real form).
        pint_image(value, 1, 0, text);
        out = text;
        return;
    case 9: {
        int32_t number = 0;
        pint_to_int(number, value);
        // For this format width is no bit count; it is handed to enum_value_text together with the
        // number.
        enum_value_text(width, number, out);
        return;
    }
    default:
        break;
    }
    // Formats not handled so far fall back to 6. Format 1 is signed, 3 is unsigned, and 6 takes
    // its signedness from the sign of width.
    if (format != 1 && format != 3 && format != 6)
        format = 6;
    if (width != 0) {
        const bool is_signed = format == 1 || (format == 6 && width < 0);
        const int32_t bits = width < 0 ? -width : width;
        // A signed field of n bits holds -2^(n-1) .. 2^(n-1)-1.
        const bool fits = is_signed ? pint_fits_bits(value, bits - 1, 0) != 0 : [&] {
            pint copy = value;
            pint_truncate_bits(copy, bits);
            return pint_compare(copy, value) == 0;
        }();
        if (!fits) {
            const std::string argument =
                std::to_string(bits) + " set to " + name + " " + (context ? context : "");
            // A warning, not an error: the text is still produced, from the value reduced to the
            // field.
            emit_warning_c("BITIGNORE", argument.c_str());
        }
        if (is_signed)
            pint_sign_extend(value, bits);
        else
            pint_truncate_bits(value, bits);
    }
    pint_image(value, format, width, text);
    out = text;
}

std::string trimmed(const char *text)
{
    int32_t lead = 0, length = 0;
    const char *start = str_skip_blanks(text, &lead, &length);
    // The length ends the copy rather than the terminator, so whatever str_skip_blanks leaves out
    // at the end is dropped.
    return std::string(start, size_t(length));
}

} // namespace

const char *type_kind_word(type_kind kind)
{
    return kind >= 0 && kind < TYPE_KIND_COUNT ? type_kind_words[kind] : "";
}

const char *operand_kind_name(operand_kind kind, int32_t language)
{
    if (kind < 0 || kind >= OPERAND_KIND_COUNT)
        return "?";
    // 2 selects English and other values give French. This is the language of the messages, not
    // the target language.
    return language == 2 ? kind_name_table[kind].english : kind_name_table[kind].french;
}

const char *operand_kind_name(operand_kind kind) { return operand_kind_name(kind, language_index); }

operand operand_text(operand_kind kind, const std::string &text)
{
    // The fields not set here keep the defaults of operand, as in operand_integer below.
    operand value;
    value.kind = kind;
    value.text = text;
    return value;
}

operand operand_integer(const pint &number)
{
    operand value;
    value.kind = INTEGER_CST;
    value.integer = number;
    return value;
}

bool operand_is_text_kind(operand_kind kind) { return kind == IDENTIFIER || kind == IRREDUCTIBLE_EXPRESSION; }

void apply_binary_operator(operand &result, const operand &left_in, const operand &right_in, const char *op_text,
                           int32_t language, type_kind kind, int32_t width)
{
    // Copies, because result may be the same object as either operand and is overwritten before
    // they are read.
    const operand left = left_in;
    const operand right = right_in;
    const std::string op = op_text ? op_text : "";
    result.kind = ERROR;
    result.text.clear();
    // After a comma operator's change to INCONNU, numbers and strings are rendered by their own
    // kind, without a type error against the kind expected for the whole expression.
    if (!op.empty() && op[0] == ',')
        kind = INCONNU;
    // The kinds are checked before they index the table; one out of range is treated as a
    // mismatch.
    const bool in_table = left.kind >= 0 && left.kind < OPERAND_KIND_COUNT && right.kind >= 0
                          && right.kind < OPERAND_KIND_COUNT;
    const operation which = in_table ? operand_operation_table.cells[left.kind][right.kind] : MISMATCH;
    switch (which) {
    case JOIN_TEXTS:
        // Nothing shows whether either text is a string, so the operator is kept as written;
        // string_operator serves the pairs with a string constant.
        join(result, left.text, op.c_str(), right.text);
        break;
    case JOIN_TEXT_INT:
        join(result, left.text, op.c_str(), decimal_text(right.integer));
        break;
    case JOIN_INT_TEXT:
        join(result, decimal_text(left.integer), op.c_str(), right.text);
        break;
    case TEXT_REAL:
        join(result, left.text, op.c_str(), image_text(right, language, kind, width));
        break;
    case REAL_TEXT:
        join(result, image_text(left, language, kind, width), op.c_str(), right.text);
        break;
    case TEXT_STRING:
        join(result, left.text, string_operator(op.c_str(), language), image_text(right, language, kind, width));
        break;
    case STRING_TEXT:
        join(result, image_text(left, language, kind, width), string_operator(op.c_str(), language), right.text);
        break;
    case INT_INT:
    case REAL_INT:
    case INT_REAL:
    case REAL_REAL:
        arithmetic(result, left, right, op.c_str(), language, kind, width);
        break;
    case STRING_STRING:
        // "ab" & "cd" folds to the raw text abcd, still a STRING_CST; quotes and escapes are added
        // when it is rendered. Other operators need both sides as finished literals, so these are
        // rendered now.
        if (op == "&" || op == "+") {
            result.kind = STRING_CST;
            result.text = left.text + right.text;
        } else {
            join(result, image_text(left, language, kind, width), op.c_str(), image_text(right, language, kind, width));
        }
        break;
    case MISMATCH:
    default:
        type_mismatch(result, left, right);
        break;
    }
}

int32_t operand_absolute(operand &value, int32_t language)
{
    if (operand_is_text_kind(value.kind)) {
        // LANG_NONE serves as the index for an unknown language, so it must itself be a valid
        // entry of the tables.
        const int32_t l = valid_language(language) ? language : LANG_NONE;
        value.text = std::string(absolute_open_texts[l]) + value.text + absolute_close_texts[l];
        value.kind = IRREDUCTIBLE_EXPRESSION;
        return 1;
    }
    if (value.kind == INTEGER_CST) {
        if (pint_compare(value.integer, pint_zero) < 0)
            pint_sub(value.integer, pint_zero, value.integer);
        return 1;
    }
    if (value.kind == REAL_CST) {
        // The sign is a separate flag, so clearing it is enough and the magnitude stays exact.
        value.real.negative = 0;
        return 1;
    }
    emit_error_c("VALABSIMP", "");
    return 0;
}

int32_t operand_to_text(const operand &input, int32_t language, int32_t dialect, type_kind kind,
                        value_format format, int32_t width, std::string &text, const char *context)
{
    // On entry text holds the name used in messages, so it is saved before the clear. It must not
    // be the text of input, which is copied only afterwards.
    const std::string name = name_for_messages(text);
    text.clear();
    operand value = input;
    const bool assembler = language == LANG_ASSEMBLER;
    const bool string_class =
        kind == CHAINE || kind == PTR_CHAINE || kind == FUNCPOINTEUR || kind == POINTEUR || kind == INCONNU;
    char string_delimiter = '\'';
    if (language == LANG_NONE)
        string_delimiter = '"';
    else if (string_class && (language == LANG_ADA || is_c_like(language)))
        string_delimiter = '"';
    const char char_delimiter = language == LANG_NONE ? '"' : '\'';

    if (assembler && (dialect == 4 || dialect == 2) && value.kind == STRING_CST) {
        pint number = pint_zero;
        const int32_t errors = msg_error_count();
        for (char c : value.text) {
            // The characters are digits in base 256, the first the most significant: "AB" gives 65
            // * 256 + 66 = 16706. An empty string gives 0, and an error on the way stops the loop
            // with text empty.
            pint_mul_small(number, number, 256);
            pint signed_byte;
            pint_from_int(signed_byte, static_cast<signed char>(c));
            pint_add(number, number, signed_byte);
            if (msg_error_count() != errors)
                return 0;
        }
        // From here the string is an integer, which the assembler accepts for whatever kind is
        // expected.
        value.kind = INTEGER_CST;
        value.integer = number;
        value.text.clear();
    }
    // Tested before the range check, which would report this input mistake as an internal error.
    if (value.kind == END_LEX) {
        // An empty expression (a lone sign) where a value is needed.
        emit_error_c("SYNTAXERO", "<CONSTANTE> ou <IDENTIFICATEUR>");
        return 0;
    }
    // Depends on the order of operand_kind: the constants must lie between IDENTIFIER and
    // IRREDUCTIBLE_EXPRESSION.
    if (value.kind > IRREDUCTIBLE_EXPRESSION || value.kind < IDENTIFIER) {
        const std::string argument = with_context(operand_kind_name(value.kind), name, context);
        emit_internal_cleanup("ANAEXPERR", argument.c_str());
    }
    switch (value.kind) {
    case IDENTIFIER:
    case IRREDUCTIBLE_EXPRESSION:
        text = value.text;
        return 1;
    case INTEGER_CST:
        if (kind == ENTIER || kind == BOOLEEN || kind == POINTEUR || kind == BIT || kind == INCONNU
            || kind == FUNCPOINTEUR || assembler) {
            integer_text(value.integer, format, width, name, context, text);
            return 1;
        }
        // An integer is accepted for a real with a warning; the remaining kinds, such as CARACTERE
        // or CHAINE, are refused.
        if (kind == REEL) {
            preal real;
            pint_to_preal(real, value.integer);
            char image[PREAL_IMAGE_SIZE];
            preal_image(real, image, 19);
            text = trimmed(image);
            const std::string argument = with_context(
                std::string(operand_kind_name(INTEGER_CST)) + " -> " + operand_kind_name(REAL_CST), name, context);
            emit_warning_c("CONVERTYP", argument.c_str());
            return 1;
        } else {
            const std::string argument =
                with_context(std::string(operand_kind_name(INTEGER_CST)) + "," + type_kind_word(kind), name, context);
            emit_error_c("TYPESMISM", argument.c_str());
            return 0;
        }
    case REAL_CST: {
        if (!assembler && kind != ENTIER && kind != BOOLEEN && kind != REEL && kind != POINTEUR && kind != INCONNU
            && kind != FUNCPOINTEUR) {
            const std::string argument =
                with_context(std::string(operand_kind_name(REAL_CST)) + "," + type_kind_word(kind), name, context);
            emit_error_c("TYPESMISM", argument.c_str());
            return 0;
        }
        if (kind != INCONNU && kind != REEL) {
            pint integer;
            const int32_t converts = preal_to_pint(integer, value.real);
            // Outside the assembler BOOLEEN alone depends on converts: without a conversion it
            // falls through and is written as a real. The other kinds here take the integer
            // whatever preal_to_pint answered.
            if (converts || kind == ENTIER || kind == POINTEUR || kind == FUNCPOINTEUR || assembler) {
                char image[PINT_IMAGE_SIZE];
                // The integer image has no real forms: those write decimal.
                if (format == 4 || format == 5 || format == 9)
                    pint_image(integer, 1, 0, image);
                else
                    pint_image(integer, format, width, image);
                text = image;
                const std::string argument = with_context(
                    std::string(operand_kind_name(REAL_CST)) + " -> " + operand_kind_name(INTEGER_CST), name, context);
                emit_warning_c("CONVERTYP", argument.c_str());
                return 1;
            }
        }
        if (format == 4) {
            char image[PREAL_FIXED_SIZE];
            preal_format_fixed(value.real, image, width);
            text = trimmed(image);
        } else {
            char image[PREAL_IMAGE_SIZE];
            // width goes to the image for format 5 alone; the remaining formats use the fixed 19.
            preal_image(value.real, image, format == 5 ? width : 19);
            text = trimmed(image);
        }
        return 1;
    }
    case STRING_CST:
    default: {
        const std::string &s = value.text;
        if (kind == CARACTERE && s.size() > 1 && !assembler) {
            const std::string argument =
                with_context(std::string(operand_kind_name(STRING_CST)) + ",CARACTERE", name, context);
            emit_error_c("TYPESMISM", argument.c_str());
            return 0;
        }
        if (kind != CHAINE && kind != PTR_CHAINE && kind != INCONNU && kind != CARACTERE) {
            // A string may stand for a pointer in C and C++, where a string literal converts to
            // one.
            const bool accepted = assembler || ((kind == POINTEUR || kind == FUNCPOINTEUR) && is_c_like(language));
            if (!accepted) {
                const std::string argument = std::string(type_kind_word(kind)) + ",CHAINE " + (context ? context : "");
                emit_error_c("TYPESMISM", argument.c_str());
                text.clear();
                return 0;
            }
        }
        // The order of these cases decides the literal: in C, a with kind CARACTERE or INCONNU
        // gives 'a', with CHAINE "a". Two characters of kind INCONNU give a string.
        if (s.size() <= 1 && kind == CARACTERE) {
            text = is_c_like(language) ? c_character(s) : quote_character(s, char_delimiter, language);
        } else if (s.size() <= 1 && kind == INCONNU && is_c_like(language)) {
            text = c_character(s);
        } else if (s.size() <= 1 && kind == INCONNU && language == LANG_ADA) {
            text = quote_character(s, char_delimiter, language);
        } else {
            text = string_literal(s, string_delimiter, language);
        }
        return 1;
    }
    }
}

int32_t convert_value_text(const operand &value, int32_t language, int32_t dialect, type_kind kind,
                           value_format format, int32_t width, std::string &text, const char *context)
{
    const int32_t result = operand_to_text(value, language, dialect, kind, format, width, text, context);
    // Adds the closing zero to a PL/M string: 'ab' of kind CHAINE becomes @('ab',0). With INCONNU
    // the length counts the quotes, so 'ab' at 4 stays as it is and 'abc' at 5 is wrapped. A
    // failed conversion leaves text empty and is not wrapped.
    if (language == LANG_PLM && text.size() >= 2 && text.front() == '\'' && text.back() == '\''
        && ((kind == CHAINE && !text.empty()) || (kind == INCONNU && text.size() > 4)))
        text = "@(" + text + ",0)";
    return result;
}
