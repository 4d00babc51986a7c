/* The #if expression evaluator of the preprocessor: C constant expressions
   over 64-bit values, with character constants and sizeof answered from the
   sizes set by the orlim sizeof pragmas. */
%define api.prefix {prepro_if_}
%define parse.error simple

%code requires {
#include <cstdint>
struct if_value {
    int64_t value;
    uint32_t is_unsigned;
};
#define PREPRO_IF_STYPE if_value
}

%code {
#include "atoms.h"
#include "prepro_internal.h"

#include <cstring>
#include <string>

#define YYMAXDEPTH 150
#define YYINITDEPTH 150

static const char *if_text = nullptr;   // the expanded expression
static const char *if_pos = nullptr;    // the lexer position
static uint32_t if_error_flag = 0;
static int64_t if_result = 0;

static int prepro_if_lex();
static void prepro_if_error(const char *message);
static void if_error(const char *message);

static if_value make(int64_t v, uint32_t u) { return if_value{v, u}; }
static if_value truth(bool b) { return if_value{b ? 1 : 0, 0}; }
static uint64_t u(int64_t v) { return static_cast<uint64_t>(v); }

static if_value divide(const if_value &a, if_value b, bool remainder)
{
    const uint32_t uns = a.is_unsigned | b.is_unsigned;
    if (b.value == 0) {
        prepro_report(3, 0, "DIVISZERO", "#if");
        b.value = 1;
    }
    if (uns)
        return make(int64_t(remainder ? u(a.value) % u(b.value) : u(a.value) / u(b.value)), 1);
    if (a.value == INT64_MIN && b.value == -1)
        return make(remainder ? 0 : INT64_MIN, 0);
    return make(remainder ? a.value % b.value : a.value / b.value, 0);
}

static if_value shift(const if_value &a, const if_value &b, bool left)
{
    const uint32_t uns = a.is_unsigned | b.is_unsigned;
    const unsigned count = unsigned(u(b.value) & 63u);
    if (left)
        return make(int64_t(u(a.value) << count), uns);
    if (uns)
        return make(int64_t(u(a.value) >> count), 1);
    return make(a.value >> count, 0);
}

static bool less(const if_value &a, const if_value &b)
{
    if (a.is_unsigned | b.is_unsigned)
        return u(a.value) < u(b.value);
    return a.value < b.value;
}
}

%token INT 257 CHAR 258 NAME 259 SIZEOF 260 ERROR 261
%token OR 262 AND 263 EQUAL 264 NOTEQUAL 265 LEQ 266 GEQ 267 LSH 268 RSH 269

%right '?' ':'
%left OR
%left AND
%left '|'
%left '^'
%left '&'
%left EQUAL NOTEQUAL
%left '<' '>' LEQ GEQ
%left LSH RSH
%left '+' '-'
%left '*' '/' '%'
%right UNARY

%%

start: exp1 { if_result = $1.value; }
     ;

exp1: exp { $$ = $1; }
    | exp1 ',' exp { $$ = $3; }
    ;

exp: '-' exp %prec UNARY { $$ = make(int64_t(0 - u($2.value)), $2.is_unsigned); }
   | '!' exp %prec UNARY { $$ = truth($2.value == 0); }
   | '+' exp %prec UNARY { $$ = $2; }
   | '~' exp %prec UNARY { $$ = make(int64_t(~u($2.value)), $2.is_unsigned); }
   | '(' exp1 ')' { $$ = $2; }
   | exp '*' exp { $$ = make(int64_t(u($1.value) * u($3.value)), $1.is_unsigned | $3.is_unsigned); }
   | exp '/' exp { $$ = divide($1, $3, false); }
   | exp '%' exp { $$ = divide($1, $3, true); }
   | exp '+' exp { $$ = make(int64_t(u($1.value) + u($3.value)), $1.is_unsigned | $3.is_unsigned); }
   | exp '-' exp { $$ = make(int64_t(u($1.value) - u($3.value)), $1.is_unsigned | $3.is_unsigned); }
   | exp LSH exp { $$ = shift($1, $3, true); }
   | exp RSH exp { $$ = shift($1, $3, false); }
   | exp EQUAL exp { $$ = truth($1.value == $3.value); }
   | exp NOTEQUAL exp { $$ = truth($1.value != $3.value); }
   | exp LEQ exp { $$ = truth(!less($3, $1)); }
   | exp GEQ exp { $$ = truth(!less($1, $3)); }
   | exp '<' exp { $$ = truth(less($1, $3)); }
   | exp '>' exp { $$ = truth(less($3, $1)); }
   | exp '&' exp { $$ = make($1.value & $3.value, $1.is_unsigned | $3.is_unsigned); }
   | exp '^' exp { $$ = make($1.value ^ $3.value, $1.is_unsigned | $3.is_unsigned); }
   | exp '|' exp { $$ = make($1.value | $3.value, $1.is_unsigned | $3.is_unsigned); }
   | exp AND exp { $$ = truth($1.value && $3.value); }
   | exp OR exp { $$ = truth($1.value || $3.value); }
   | exp '?' exp ':' exp { $$ = $1.value ? $3 : $5; $$.is_unsigned = $3.is_unsigned | $5.is_unsigned; }
   | INT { $$ = $1; }
   | CHAR { $$ = $1; }
   | NAME { $$ = make(0, 0); }
   | SIZEOF '(' {
         // the text up to the matching bracket, exactly as written
         const char *start = if_pos;
         int depth = 0;
         while (*if_pos) {
             if (*if_pos == '(' || *if_pos == '[') {
                 ++depth;
             } else if (*if_pos == ')' || *if_pos == ']') {
                 if (depth == 0)
                     break;
                 --depth;
             }
             ++if_pos;
         }
         const size_t length = size_t(if_pos - start);
         if (*if_pos)
             ++if_pos;
         $$ = make(prepro_sizeof_text(start, length), 0);
     }
   ;

%%

static void if_error(const char *message)
{
    (void)message;  // the cases are named for the reader; the message shows the text
    if (if_error_flag)
        return;
    if_error_flag = 1;
    std::string seen(if_text, size_t(if_pos - if_text));
    if (seen.size() > 40)
        seen = seen.substr(seen.size() - 39);
    prepro_report(3, 0, "EXPERRONE", seen.c_str());
}

static void prepro_if_error(const char *message) { if_error(message); }

static int parse_escape(const char **cursor)
{
    const char *p = *cursor;
    int c = static_cast<unsigned char>(*p++);
    int value;
    switch (c) {
    case 'a': value = 7; break;
    case 'b': value = 8; break;
    case 'e': value = 27; break;
    case 'f': value = 12; break;
    case 'n': value = 10; break;
    case 'r': value = 13; break;
    case 't': value = 9; break;
    case 'v': value = 11; break;
    case 'x': {
        unsigned long long v = 0;
        bool big = false;
        while (isxdigit(static_cast<unsigned char>(*p))) {
            const int d = isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (tolower(*p) - 'a' + 10);
            v = v * 16 + unsigned(d);
            if (v > 255)
                big = true;
            v &= 0xfffffu;
            ++p;
        }
        if (big)
            prepro_report(3, 0, "NOFITBYTE", "");
        value = int(v & 0xff);
        break;
    }
    case '^':
        if (*p == '\\') {
            ++p;
            value = parse_escape(&p) & 0x9f;
        } else if (*p == '?') {
            ++p;
            value = 127;
        } else if (*p) {
            value = static_cast<unsigned char>(*p++) & 0x9f;
        } else {
            value = '^';
        }
        break;
    default:
        if (c >= '0' && c <= '7') {
            int v = c - '0';
            for (int i = 0; i < 2 && *p >= '0' && *p <= '7'; ++i)
                v = v * 8 + (*p++ - '0');
            if (v > 255)
                prepro_report(3, 0, "NOFITBYTE", "");
            value = v & 0xff;
        } else {
            value = c;
        }
        break;
    }
    *cursor = p;
    return value;
}

// The classes of the expression's characters (ASCII only, whatever the
// locale): blanks, one-character operators, name starts and name parts.
enum : unsigned char { IF_BLANK = 1, IF_OPERATOR = 2, IF_NAME_START = 4, IF_NAME_PART = 8, IF_DIGIT = 16 };

struct if_char_classes {
    unsigned char of[256] = {};
    constexpr if_char_classes()
    {
        for (const char *c = " \t\n\r"; *c; ++c)
            of[static_cast<unsigned char>(*c)] = IF_BLANK;
        for (const char *c = "!%&()*+,-./:<=>?[]^{|}~@"; *c; ++c)
            of[static_cast<unsigned char>(*c)] = IF_OPERATOR;
        for (int c = 'a'; c <= 'z'; ++c)
            of[c] = of[c - 'a' + 'A'] = IF_NAME_START | IF_NAME_PART;
        of[static_cast<unsigned char>('_')] = of[static_cast<unsigned char>('$')] = IF_NAME_START | IF_NAME_PART;
        for (int c = '0'; c <= '9'; ++c)
            of[c] = IF_NAME_PART | IF_DIGIT;
    }
};
static constexpr if_char_classes if_classes;

static inline bool if_is(char c, unsigned char classes)
{
    return (if_classes.of[static_cast<unsigned char>(c)] & classes) != 0;
}

static int parse_number()
{
    const char *p = if_pos;
    const char *end = p;
    bool dot = false;
    for (;; ++end) {
        if (*end == '.')
            dot = true;
        else if (!if_is(*end, IF_NAME_PART))
            break;
    }
    if (dot) {
        if_pos = end;
        if_error("floating point numbers not allowed in #if expressions");
        return ERROR;
    }
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && p + 2 < end) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    uint64_t value = 0;
    for (; p < end; ++p) {
        const int c = static_cast<unsigned char>(*p);
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        value = value * uint64_t(base) + uint64_t(d);
    }
    uint32_t uns = 0;
    while (p < end && (*p == 'l' || *p == 'L' || *p == 'u' || *p == 'U')) {
        if (*p == 'u' || *p == 'U')
            uns = 1;
        ++p;
    }
    if_pos = end;
    if (p != end) {
        if_error("Invalid number in #if expression");
        return ERROR;
    }
    prepro_if_lval = make(int64_t(value), uns);
    return INT;
}

static int prepro_if_lex()
{
    for (;;) {
        const char c = *if_pos;
        if (!c)
            return 0;
        const unsigned char classes = if_classes.of[static_cast<unsigned char>(c)];
        if (classes & IF_BLANK) {
            ++if_pos;
            continue;
        }
        if (classes & IF_OPERATOR) {
            // the two-character operators first
            const char next = if_pos[1];
            int token = 0;
            switch (c) {
            case '&': token = next == '&' ? AND : 0; break;
            case '|': token = next == '|' ? OR : 0; break;
            case '<': token = next == '<' ? LSH : next == '=' ? LEQ : 0; break;
            case '>': token = next == '>' ? RSH : next == '=' ? GEQ : 0; break;
            case '=': token = next == '=' ? EQUAL : 0; break;
            case '!': token = next == '=' ? NOTEQUAL : 0; break;
            default: break;
            }
            if (token) {
                if_pos += 2;
                return token;
            }
            ++if_pos;
            return c;
        }
        if (c == '"') {
            ++if_pos;
            if_error("double quoted strings not allowed in #if expressions");
            return ERROR;
        }
        // L'x': a wide character constant; its value is the character's code,
        // never folded to a negative byte.
        const bool wide = c == 'L' && if_pos[1] == '\'';
        if (wide)
            ++if_pos;
        if (c == '\'' || wide) {
            const char *p = if_pos + 1;
            int byte;
            if (*p == '\\') {
                ++p;
                byte = parse_escape(&p);
            } else {
                byte = static_cast<unsigned char>(*p);
                if (*p)
                    ++p;
            }
            if (*p == '\'') {
                if_pos = p + 1;
                int64_t v = byte & 0xff;
                if (!wide && !prepro_is_defined("__CHAR_UNSIGNED__") && v > 127)
                    v -= 256;
                prepro_if_lval = make(v, 0);
                return CHAR;
            }
            // a multi-character constant: equal texts give equal values
            const char *s = if_pos + 1;
            const char *e = s;
            while (*e && *e != '\'' && *e != '\n')
                ++e;
            if (e - s > 999) {
                if_pos = e;
                if_error("Invalid character constant in #if");
                return ERROR;
            }
            const std::string raw(s, size_t(e - s));
            if_pos = *e == '\'' ? e + 1 : e;
            const atom a = atom_intern(raw.c_str());
            prepro_if_lval = make(int64_t(reinterpret_cast<uintptr_t>(a)), 1);
            return INT;
        }
        if (classes & IF_NAME_START) {
            const char *s = if_pos;
            while (if_is(*if_pos, IF_NAME_PART))
                ++if_pos;
            if (if_pos - s == 6 && memcmp(s, "sizeof", 6) == 0)
                return SIZEOF;
            return NAME;
        }
        if (classes & IF_DIGIT)
            return parse_number();
        ++if_pos;
        if_error("Invalid token in expression");
        return ERROR;
    }
}

// The whole 64-bit value decides: #if 0x100000000 takes its group.
int32_t prepro_if_eval(const char *text)
{
    if (!text || !*text) {
        prepro_report(3, 0, "EMPTYEXPR", "#if");
        return 0;
    }
    const char *first = text;
    while (if_is(*first, IF_BLANK))
        ++first;
    if (!*first) {
        prepro_report(3, 0, "EMPTYEXPR", "#if");
        return 0;
    }
    // one digit alone (what a lone defined operator leaves) is its own value
    if (if_is(*first, IF_DIGIT)) {
        const char *rest = first + 1;
        while (if_is(*rest, IF_BLANK))
            ++rest;
        if (!*rest)
            return *first != '0' ? 1 : 0;
    }
    if_text = text;
    if_pos = text;
    if_error_flag = 0;
    if_result = 0;
    const int failed = prepro_if_parse();
    if (failed || if_error_flag)
        return 0;
    return if_result != 0 ? 1 : 0;
}
