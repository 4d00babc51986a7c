// The lexical checks (see lexical_checks.h), on the spellings of the raw
// pass and the comments the preprocessor skips.
#include "lexical_checks.h"

#include "check_registry.h"
#include "report.h"
#include "rule_ids.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The sequence number of the last line on which a token or a directive
// was met (a "//" comment after one is not the first thing on its line).
uint32_t last_code_sequence = 0;

source_position at_column(source_position p, size_t offset)
{
    p.column = uint16_t(p.column + offset);
    return p;
}

void number(const std::string &s, source_position pos)
{
    if (s.size() < 2)
        return;
    bool hex = s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    bool bin = s[0] == '0' && (s[1] == 'b' || s[1] == 'B');
    bool floating = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.' || (hex ? (c == 'p' || c == 'P') : (!bin && (c == 'e' || c == 'E'))))
            floating = true;
    }
    if (floating) {
        size_t end = s.size();
        if (end > 0 && (s[end - 1] == 'i' || s[end - 1] == 'j'))
            --end;
        if (end > 0 && s[end - 1] == 'l')
            report_rule_at(QVR_70_30, &pos);
        return;
    }
    // the suffix: the trailing u, U, l, L
    size_t b = s.size();
    while (b > 0 && std::strchr("uUlL", s[b - 1]))
        --b;
    int ls = 0;
    for (size_t i = b; i < s.size() && ls < 2; ++i) {
        if (s[i] == 'l' || s[i] == 'L') {
            ++ls;
            if (s[i] == 'l')
                report_rule_at(QVR_70_30, &pos);
        }
    }
    if (s[0] == '0' && !hex && !bin) {
        bool nonzero = false;
        for (size_t i = 1; i < b; ++i)
            nonzero = nonzero || (s[i] >= '1' && s[i] <= '9');
        // at the constant's first character, as an octal escape is
        if (nonzero)
            report_rule_at(QVR_70_10, &pos);
    }
}

bool terminates(char c) { return c == '\'' || c == '"' || c == '\\'; }

void escapes(const std::string &s, source_position pos)
{
    size_t q = s.find_first_of("'\"");
    if (q == std::string::npos)
        return;
    for (size_t i = q + 1; i + 1 < s.size(); ++i) {
        if (s[i] != '\\')
            continue;
        source_position at = at_column(pos, i);
        char c = s[i + 1];
        if (c == '\n' || c == '\r') {   // a line splice
            ++i;
            continue;
        }
        if (std::strchr("'\"?\\bfnrta", c)) {
            ++i;
        } else if (c == 'v') {
            report_rule_at(QVR_40_11, &at);
            ++i;
        } else if (c == 'u' || c == 'U') {
            ++i;
        } else if (c == 'x') {
            size_t j = i + 2;
            while (j < s.size() && std::isxdigit((unsigned char)s[j]))
                ++j;
            if (j > i + 2 && j < s.size() && !terminates(s[j]))
                report_rule_at(QVR_70_11, &at);
            i = j - 1;
        } else if (c >= '0' && c <= '7') {
            size_t j = i + 1;
            int value = 0;
            while (j < s.size() && j < i + 4 && s[j] >= '0' && s[j] <= '7')
                value = value * 8 + (s[j++] - '0');
            if (value != 0) {
                if (j < s.size() && !terminates(s[j]))
                    report_rule_at(QVR_70_11, &at);
                report_rule_at(QVR_70_10, &at);
            }
            i = j - 1;
        } else {
            // \e, \E and every other character: no escape of ISO C
            report_rule_at(QVR_40_10, &at);
            ++i;
        }
    }
}

void lexeme(const fe_event &e)
{
    if (e.detail == fe_lx_trigraph) {
        report_rule_at(QVR_40_20, &e.pos);
        return;
    }
    // a number of one character (a digit) has no prefix, no suffix and no
    // octal form: its text is not read
    if (e.detail == fe_lx_number && fe_pp_lexeme_length(e.pp) < 2)
        return;
    std::string s = fe_pp_lexeme_text(e.pp);
    if (e.detail == fe_lx_number)
        number(s, e.pos);
    else
        escapes(s, e.pos);
}

// The first of the characters [from, from + n) that is c: null when none is
// (a comment is long and has few of the characters looked for, which the
// library's search steps over many at a time).
const char *first_of(const char *from, size_t n, char c)
{
    return static_cast<const char *>(std::memchr(from, c, n));
}

// A line end right after position i (white space between them allowed).
bool line_end_after(std::string_view text, size_t i)
{
    size_t j = i;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t' || text[j] == '\v' || text[j] == '\f'))
        ++j;
    return j < text.size() && (text[j] == '\n' || text[j] == '\r');
}

// A comment whose text goes on past a line end: a backslash, or the
// trigraph "??/" that stands for one, before the line end (the comment's
// text holds the next line only when the front end joined it).
bool continued(std::string_view text)
{
    const char *const s = text.data();
    for (const char *b = s; (b = first_of(b, text.size() - size_t(b - s), '\\')) != nullptr; ++b)
        if (line_end_after(text, size_t(b - s) + 1))
            return true;
    for (const char *b = s; (b = first_of(b, text.size() - size_t(b - s), '/')) != nullptr; ++b) {
        const size_t i = size_t(b - s);
        if (i >= 2 && s[i - 1] == '?' && s[i - 2] == '?' && line_end_after(text, i + 1))
            return true;
    }
    return false;
}

void comment(const fe_event &e)
{
    const std::string_view text = fe_pp_comment_text(e.pp);
    if (text.size() < 2)
        return;
    const char *const s = text.data();
    const size_t n = text.size();
    if (s[1] == '/') {
        // each "/*" after the opening "//"
        for (const char *p = s + 1; (p = first_of(p, n - 1 - size_t(p - s), '/')) != nullptr; ++p)
            if (p[1] == '*')
                report_rule_at(QVR_20_30, &e.pos);
        if (continued(text) && last_code_sequence != e.pos.sequence)
            report_rule_at(QVR_20_32, &e.pos);
        report_rule_at(QVR_20_20, &e.pos);
        return;
    }
    // each "//" between the opening "/*" and the closing "*/" (one that
    // overlaps another counts too)
    if (n < 4)
        return;
    const size_t end = n - 2;
    for (const char *p = s + 2; (p = first_of(p, end - size_t(p - s), '/')) != nullptr; ++p)
        if (p[1] == '/')
            report_rule_at(QVR_20_31, &e.pos);
}

void token(const fe_event &e) { last_code_sequence = e.pos.sequence; }

void directive(const fe_event &e) { last_code_sequence = e.pos.sequence; }

} // namespace

void register_lexical_checks(check_registry &r)
{
    last_code_sequence = 0;
    r.on(fe_ev_lexeme, lexeme);
    r.on(fe_ev_comment, comment);
    r.on(fe_ev_token, token);
    r.on(fe_ev_directive, directive);
}
