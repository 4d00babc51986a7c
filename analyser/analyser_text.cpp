// Scanner input levels and balanced-text scanning of the analyser.
#include "analyser_text.h"

#include "analyser_callback.h"
#include "sysio.h"

#include <cstring>
#include <string>

// Keeps the chain of input levels for the generated scanners and cuts balanced pieces out of
// source text. C_CPP_init_lex pushes a level with its own copy of the text; C_CPP_pop_lex releases
// it and hands back the outer one, which the caller must take as current. C_CPP_skip_to finds a
// stop character outside brackets and quotes through scan_to, and C_CPP_extract_text builds on it
// to return the scanned text as a new allocation.
lex_level *C_CPP_init_lex(lex_level *outer, const char *text, uint32_t line, int32_t limit1, int32_t limit2)
{
    if (limit1 <= 0)
        limit1 = LEX_DEFAULT_LIMIT;
    if (limit2 <= 0)
        limit2 = LEX_DEFAULT_LIMIT;
    const char *source = text ? text : "";
    const size_t length = strlen(source);
    auto *level = static_cast<lex_level *>(mem_calloc(1, sizeof(lex_level)));
    level->token_buffer = static_cast<char *>(mem_calloc(size_t(limit1) + 2, 1));
    level->state_buffer = static_cast<uint32_t *>(mem_calloc(size_t(limit2) + 1, sizeof(uint32_t)));
    level->text = static_cast<char *>(mem_calloc(length + LEX_TEXT_ROOM + 1, 1));
    memcpy(level->text, source, length);
    level->line = line;
    level->outer = outer;
    level->inner = nullptr;
    if (outer)
        outer->inner = level;
    return level;
}

lex_level *C_CPP_pop_lex(lex_level *level)
{
    if (!level)
        return nullptr;
    lex_level *outer = level->outer;
    // Unlinks only while the outer level still points here, so popping this level cannot cut off
    // another one pushed since.
    if (outer && outer->inner == level)
        outer->inner = nullptr;
    mem_free(level->token_buffer);
    mem_free(level->state_buffer);
    mem_free(level->text);
    mem_free(level);
    return outer;
}

static bool in_set(const char *set, char c) { return c && set && strchr(set, c); }

// Scans text for a stop character at nesting depth 0; *ok becomes false when
// the scan gives none. Brackets opened on the way are kept on an explicit
// stack (never by recursion), so deeply nested text cannot exhaust the stack:
// inside a bracket only its own closer ends it, and a closer that is the
// text's last character counts as no stop.
static const char *scan_to(const char *p, const char *stop_set, bool include, int32_t *line_counter,
                           bool *ok)
{
    std::string open;   // the closers still awaited, innermost last
    char inner_set[2] = {0, 0};
    for (;;) {
        const char *set = stop_set;
        if (!open.empty()) {
            inner_set[0] = open.back();
            set = inner_set;
        }
        const char c = *p;
        if (!c) {
            *ok = false;
            return nullptr;
        }
        // Quoted text is passed over whole, and a backslash hides the character after it, so
        // brackets and commas inside quotes count for nothing. A quote left open gives no stop.
        if (c == '"' || c == '\'') {
            const char quote = c;
            ++p;
            while (*p && *p != quote) {
                if (*p == '\\' && p[1])
                    ++p;
                ++p;
            }
            if (!*p) {
                *ok = false;
                return nullptr;
            }
            ++p;
            continue;
        }
        // A "<" opens a bracket only where ">" is awaited; elsewhere it is an operator. With ">"
        // as the stop, "(a<b)>" therefore stops at the last character: inside the parentheses only
        // ")" is awaited.
        char closer = 0;
        if (c == '(')
            closer = ')';
        else if (c == '[')
            closer = ']';
        else if (c == '{')
            closer = '}';
        else if (c == '<' && in_set(set, '>'))
            closer = '>';
        if (closer) {
            open.push_back(closer);
            ++p;
            continue;
        }
        // Only these characters and the newline can stop a scan. A closer that is not the awaited
        // one, such as "]" inside "(", is passed over as plain text.
        if (strchr("),;>]}", c) && in_set(set, c)) {
            if (open.empty())
                return include ? p + 1 : p;
            if (!p[1]) {
                *ok = false;
                return nullptr;
            }
            open.pop_back();
            ++p;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            const char *run = p;
            while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
                if (*p == '\n') {
                    // For a newline stop the blanks before it are left out: in "a  \nb" the result
                    // is offset 1, or with include offset 3, the newline itself.
                    if (open.empty() && in_set(set, '\n'))
                        return include ? p : run;
                    if (line_counter)
                        ++*line_counter;
                }
                ++p;
            }
            continue;
        }
        ++p;
    }
}

const char *C_CPP_skip_to(const char *text, const char *stop_set, int32_t include, int32_t spare,
                          int32_t *line_counter)
{
    (void)spare;
    if (!text || !*text)
        return nullptr;
    bool ok = true;
    const char *r = scan_to(text, stop_set, include != 0, line_counter, &ok);
    return ok ? r : nullptr;
}

static bool squeeze_mark(char c) { return c && strchr("&()*,[]", c); }

char *C_CPP_extract_text(const char **cursor, const char *stop_set, int32_t include, int32_t spare,
                         int32_t *line_counter, const char *prefix, int32_t squeeze)
{
    if (!cursor)
        return nullptr;
    const char *start = *cursor;
    const char *stop = C_CPP_skip_to(start, stop_set, include, spare, line_counter);
    *cursor = stop;
    // A failed scan has set the cursor to null, while a stop at the very start leaves it in place;
    // both return null, and the cursor tells them apart.
    if (!stop || stop == start)
        return nullptr;
    std::string out = prefix ? prefix : "";
    const size_t base = out.size();
    for (const char *p = start; p < stop; ++p) {
        const char c = *p;
        if (!squeeze) {
            out += c;
            continue;
        }
        // "a , b" becomes "a,b": the comma overwrites the blank before it and the blank after it
        // is dropped. base keeps the prefix out of this.
        if (c == ' ' || c == '\t') {
            if (out.size() == base)
                continue;
            const char last = out.back();
            if (last == ' ' || squeeze_mark(last))
                continue;
            out += ' ';
            continue;
        }
        if (squeeze_mark(c) && out.size() > base && out.back() == ' ')
            out.back() = c;
        else
            out += c;
    }
    if (squeeze && out.size() > base && out.back() == ' ')
        out.pop_back();
    char *result = static_cast<char *>(mem_malloc(out.size() + 1));
    memcpy(result, out.c_str(), out.size() + 1);
    return result;
}

uint32_t C_CPP_message_raised = 0;
int32_t C_CPP_strict_search = 0;

void C_CPP_silent_callback(int32_t, const char *, const QString &, const char *, int32_t)
{
    C_CPP_message_raised = 1;
}
