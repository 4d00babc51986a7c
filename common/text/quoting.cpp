// Quoted-text scanning shared by the script compilers.
#include "quoting.h"

#include "messages.h"
#include "sysio.h"
#include "textutil.h"

#include <cstring>
#include <string>
#include <vector>

text_buffer *cut_line_buffer = nullptr;

namespace {

bool is_c(quoting_language language)
{
    return language == 3 || language == 6;
}

bool is_tick(quoting_language language)
{
    return language == 0;
}

// The unit taken whole: the literal of a single quote.
size_t unit_length(const char *text, size_t i, quoting_language language)
{
    if (is_c(language))
        return std::strncmp(text + i, "'\\''", 4) == 0 ? 4 : 0;
    return std::strncmp(text + i, "'''", 3) == 0 ? 3 : 0;
}

bool escaped(const char *text, size_t i)
{
    size_t backslashes = 0;
    while (i > backslashes && text[i - 1 - backslashes] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

// One step of the common quote state. Returns how many characters the step
// takes; quoted tells whether they are quote characters, quoted text or a
// unit (left as they are by the operations).
struct quote_state {
    quoting_language language;
    char open = 0;   // 0 outside, else the quote character that opened

    size_t step(const char *text, size_t i, bool &quoted)
    {
        char c = text[i];
        if (c == '"') {
            if (open != 0 && i > 0 && text[i - 1] == '\'' && text[i + 1] == '\'') {
                quoted = true;   // the character literal of a double quote
                return 1;
            }
            if (is_c(language) && escaped(text, i)) {
                quoted = open != 0;
                return 1;
            }
            open = open ? 0 : '"';
            quoted = true;
            return 1;
        }
        if (c == '\'') {
            if (open == '"') {
                quoted = true;
                return 1;
            }
            if (size_t n = unit_length(text, i, language)) {
                quoted = true;
                return n;
            }
            if (is_tick(language)) {
                if (open == '\'') {
                    open = 0;
                } else if (text[i + 1] != 0 && text[i + 2] == '\'') {
                    open = '\'';
                } else {
                    quoted = open != 0;
                    return 1;
                }
            } else {
                open = open ? 0 : '\'';
            }
            quoted = true;
            return 1;
        }
        quoted = open != 0;
        return 1;
    }
};

bool is_word_char(char c)
{
    return is_ident_char(c) || c == '$';
}

bool in_set(const char *set, char c)
{
    return c != 0 && set != nullptr && std::strchr(set, c) != nullptr;
}

// Skips a string or literal opened at text[i]; returns the index of its
// closing quote or npos when it runs to the end.
size_t skip_quoted(const char *text, size_t i, char quote)
{
    size_t j = i + 1;
    if (text[j] == quote)
        return j;
    for (; text[j]; ++j) {
        if (text[j] == '\\') {
            if (text[j + 1] == 0)
                return std::string::npos;
            ++j;
        } else if (text[j] == quote) {
            return j;
        }
    }
    return std::string::npos;
}

const char *find_stop_from(const char *text, size_t i, const char *stops, int32_t c_flag, size_t *end)
{
    for (; text[i]; ++i) {
        char c = text[i];
        switch (c) {
        case '"': {
            size_t j = skip_quoted(text, i, '"');
            if (j == std::string::npos)
                return nullptr;
            i = j;
            break;
        }
        case '%':
            if (c_flag == 0) {
                const char *close = text[i + 1] ? std::strchr(text + i + 2, '%') : nullptr;
                if (close == nullptr)
                    return nullptr;
                i = size_t(close - text);
            }
            break;
        case '\'':
            if (c_flag != 0 || (text[i + 1] != 0 && text[i + 2] == '\'')) {
                size_t j = skip_quoted(text, i, '\'');
                if (j == std::string::npos)
                    return nullptr;
                i = j;
            }
            break;
        case '(':
        case '[':
        case '{': {
            const char closing[2] = {c == '(' ? ')' : c == '[' ? ']' : '}', 0};
            size_t j = 0;
            if (find_stop_from(text, i + 1, closing, c_flag, &j) == nullptr)
                return nullptr;
            i = j;
            break;
        }
        case ')':
        case ',':
        case ';':
        case ']':
        case '}':
            if (in_set(stops, c)) {
                if (end)
                    *end = i;
                return text + i;
            }
            break;
        default:
            break;
        }
    }
    return nullptr;
}

void report_parent(const std::string &trimmed)
{
    emit_error("ERRPARENT", QString::fromLocal8Bit(trimmed.c_str()));
}

std::string trimmed_copy(const char *text)
{
    int32_t length = 0;
    const char *start = str_skip_blanks(text, nullptr, &length);
    return std::string(start, size_t(length));
}

} // namespace

const char *str_strip_unquoted(const char *text, char *out, quoting_language language)
{
    std::string work(text);
    const char *t = work.c_str();
    quote_state state{language};
    size_t n = 0;
    for (size_t i = 0; t[i];) {
        bool quoted = false;
        size_t take = state.step(t, i, quoted);
        if (!quoted && take == 1) {
            char c = t[i];
            bool white = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
            bool lone_backslash = c == '\\' && !(i > 0 && t[i - 1] == '\\');
            if (white || lone_backslash) {
                ++i;
                continue;
            }
        }
        for (size_t k = 0; k < take && t[i]; ++k)
            out[n++] = t[i++];
    }
    out[n] = 0;
    return text;
}

void str_upper_unquoted(char *text, quoting_language language)
{
    quote_state state{language};
    for (size_t i = 0; text[i];) {
        bool quoted = false;
        size_t take = state.step(text, i, quoted);
        if (!quoted && take == 1 && text[i] >= 'a' && text[i] <= 'z')
            text[i] = char(text[i] - 'a' + 'A');
        for (size_t k = 0; k < take && text[i]; ++k)
            ++i;
    }
}

void str_compress_unquoted(const char *text, char *out, quoting_language language)
{
    std::string work(text);
    const char *t = work.c_str();
    quote_state state{language};
    size_t n = 0;
    for (size_t i = 0; t[i];) {
        bool quoted = false;
        size_t take = state.step(t, i, quoted);
        if (!quoted && take == 1 && (t[i] == ' ' || t[i] == '\t')) {
            if (n > 0 && is_word_char(out[n - 1]) && is_word_char(t[i + 1]))
                out[n++] = t[i];
            ++i;
            continue;
        }
        for (size_t k = 0; k < take && t[i]; ++k)
            out[n++] = t[i++];
    }
    out[n] = 0;
}

int32_t str_find_unquoted(const char *text, const char *pattern, quoting_language language)
{
    quote_state state{language};
    size_t plen = std::strlen(pattern);
    for (size_t i = 0; text[i];) {
        bool quoted = false;
        size_t take = state.step(text, i, quoted);
        if (state.open == 0 && std::strncmp(text + i, pattern, plen) == 0)
            return int32_t(i);
        for (size_t k = 0; k < take && text[i]; ++k)
            ++i;
    }
    return -1;
}

const char *str_find_stop(const char *text, const char *stops, int32_t c_flag)
{
    if (text == nullptr)
        return nullptr;
    return find_stop_from(text, 0, stops, c_flag, nullptr);
}

int32_t str_cut_line(const char *text, const char *before_set, const char *after_set, int32_t width,
                     quoting_language language, char *head, char *rest)
{
    std::string work(text);   // head or rest may be the text itself
    const char *t = work.c_str();
    int64_t length = int64_t(work.size());
    // Both sets in one table of the characters (none holds NUL).
    bool separator[256] = {};
    for (const char *set : {before_set, after_set})
        for (const char *c = set; c && *c; ++c)
            separator[static_cast<unsigned char>(*c)] = true;
    auto set_result = [&](const std::string &h, const std::string &r, int32_t result) {
        std::memcpy(head, h.c_str(), h.size() + 1);
        std::memcpy(rest, r.c_str(), r.size() + 1);
        return result;
    };
    if (width >= length)
        return set_result(work, "", 1);
    if (length == 0)
        return set_result("", "", 0);

    int64_t cut = -1;
    bool recorded_above_zero = false;
    bool string_at_width = false;
    char open = 0;
    for (int64_t i = 0; i < length; ++i) {
        char c = t[i];
        if (open) {
            if (is_c(language) && c == '\\' && i + 1 < length) {
                ++i;
            } else if (c == open) {
                open = 0;
            }
        } else if (c == '"') {
            open = '"';
        } else if (c == '\'') {
            if (!is_tick(language) || (i + 2 < length && t[i + 2] == '\''))
                open = '\'';
        } else if (separator[static_cast<unsigned char>(c)]) {
            if (i <= width - 1 || !recorded_above_zero) {
                cut = i;
                if (i > 0)
                    recorded_above_zero = true;
                if (i > width - 1)
                    break;
            }
        }
        if (i == width - 1)
            string_at_width = open == '"';
    }
    if (is_tick(language) && string_at_width && cut <= width - 1 && width > 0) {
        std::string h = work.substr(0, size_t(width)) + "\"";
        std::string r = "&\"" + work.substr(size_t(width));
        return set_result(h, r, 1);
    }
    if (cut < 0)
        return set_result("", work, 0);
    if (in_set(before_set, t[cut]))
        --cut;
    if (cut < 0 || cut >= length - 1)
        return set_result("", work, 0);
    return set_result(work.substr(0, size_t(cut + 1)), work.substr(size_t(cut + 1)), 1);
}

int32_t str_cut_line_hard(const char *text, const char *before_set, const char *after_set, int32_t width,
                          quoting_language language, char *head, char *rest)
{
    int32_t length = int32_t(std::strlen(text));
    cut_line_buffer = text_buffer_reserve(cut_line_buffer, length + 10);
    std::memcpy(cut_line_buffer->data, text, size_t(length) + 1);
    const char *copy = cut_line_buffer->data;
    head[0] = 0;
    rest[0] = 0;
    if (length < width) {
        std::memcpy(head, copy, size_t(length) + 1);
        return 0;
    }
    str_cut_line(copy, before_set, after_set, width, language, head, rest);
    if (head[0] == 0 || int32_t(std::strlen(head)) > width) {
        size_t w = width > 0 ? size_t(width) : 0;
        std::memcpy(head, copy, w);
        head[w] = 0;
        std::memcpy(rest, copy + w, size_t(length) - w + 1);
        return 1;
    }
    return 0;
}

namespace {

// The scan of str_next_word over the trimmed text t from position from
// (blanks there skipped): the word up to the first separator outside quotes,
// brackets and parentheses goes to w. The result is the position after
// that separator, or npos when there is none. A closer without its opener,
// or an opener left open, is ERRPARENT with the text scanned (from its first
// non-blank) and clears ok; quiet clears ok without the message.
size_t next_word_scan(const std::string &t, size_t from, const char *separators, std::string &w,
                      quoting_language language, int32_t &ok, bool quiet = false)
{
    while (from < t.size() && is_blank(t[from]))
        ++from;
    // The base entry; a string so that shallow nesting needs no heap.
    std::string stack(1, '\0');
    auto is_quote = [](char c) { return c == '"' || c == '\'' || c == '%'; };
    auto report = [&] {
        if (!quiet)
            report_parent(t.substr(from));
        ok = 0;
    };
    const size_t n = t.size();
    for (size_t i = from; i < n; ++i) {
        char c = t[i];
        char top = stack.back();
        if (is_quote(top)) {
            if (c == top) {
                w += c;
                stack.pop_back();
            } else if (is_c(language) && c == '\\' && i + 1 < n && (t[i + 1] == top || t[i + 1] == '\\')) {
                w += c;
                w += t[++i];
            } else {
                w += c;
            }
        } else if (stack.size() == 1 && in_set(separators, c)) {
            return i + 1;
        } else if (c == '"') {
            stack.push_back(c);
            w += c;
        } else if (c == '%' && is_tick(language) && !w.empty() && !(w.back() >= '0' && w.back() <= '9') &&
                   (i + 1 < n || stack.size() > 1)) {
            stack.push_back('%');
            w += c;
        } else if (c == '\'') {
            bool ordinary = false;
            if (is_tick(language)) {
                bool two_follow = i + 2 < n;
                ordinary = (two_follow && t[i + 2] != '\'') ||
                           (i + 4 < n && t[i + 1] == '(' && t[i + 2] == '\'' && t[i + 4] == '\'');
            }
            if (!ordinary)
                stack.push_back('\'');
            w += c;
        } else if (c == '(' || c == '[' || c == '{') {
            stack.push_back(c);
            w += c;
        } else if (c == ')' || c == ']' || c == '}') {
            char opener = c == ')' ? '(' : c == ']' ? '[' : '{';
            if (top == opener) {
                stack.pop_back();
                w += c;
            } else {
                report();
            }
        } else {
            w += c;
        }
    }
    if (stack.size() > 1)
        report();
    return std::string::npos;
}

} // namespace

int32_t str_next_word(const char *text, const char *separators, char *word, char *rest,
                      quoting_language language)
{
    const std::string t = trimmed_copy(text);
    std::string w;
    int32_t result = 1;
    const size_t after = next_word_scan(t, 0, separators, w, language, result);
    std::memcpy(word, w.c_str(), w.size() + 1);
    if (after == std::string::npos)
        rest[0] = 0;
    else
        std::memcpy(rest, t.c_str() + after, t.size() - after + 1);
    return result;
}

int32_t str_next_word(const std::string &text, const char *separators, std::string &word, std::string &rest,
                      quoting_language language)
{
    const std::string t = trimmed_copy(text.c_str());
    std::string w;
    int32_t result = 1;
    const size_t after = next_word_scan(t, 0, separators, w, language, result);
    word = std::move(w);
    if (after == std::string::npos)
        rest.clear();
    else
        rest.assign(t, after, std::string::npos);
    return result;
}

int32_t str_split_words(const char *text, const char *separators, std::vector<std::string> &words,
                        quoting_language language, bool stop_at_fault)
{
    const std::string t = trimmed_copy(text);
    int32_t result = 1;
    size_t from = 0;
    while (from < t.size()) {
        std::string w;
        from = next_word_scan(t, from, separators, w, language, result);
        if (!result && stop_at_fault)
            break;
        words.push_back(std::move(w));
        // What follows the separator, without its blanks, is cut again
        // while it is not empty.
        while (from != std::string::npos && from < t.size() && is_blank(t[from]))
            ++from;
    }
    return result;
}

void str_split_words_sound(const std::string &text, const char *separators, std::vector<std::string> &words,
                           std::string &rest, quoting_language language)
{
    const std::string t = trimmed_copy(text.c_str());
    rest.clear();
    size_t from = 0;
    while (from < t.size()) {
        std::string w;
        int32_t ok = 1;
        const size_t after = next_word_scan(t, from, separators, w, language, ok, true);
        if (!ok) {
            rest.assign(t, from, std::string::npos);
            return;
        }
        words.push_back(std::move(w));
        from = after;
        while (from != std::string::npos && from < t.size() && is_blank(t[from]))
            ++from;
    }
}

int32_t list_element(const char *text, int32_t n, char *out, quoting_language language)
{
    std::string t = trimmed_copy(text);
    if (t.empty()) {
        out[0] = 0;
        return 1;
    }
    auto opener = [](char c) { return c == '(' || c == '[' || c == '{'; };
    auto closer = [](char c) { return c == ')' || c == ']' || c == '}'; };
    if (t.size() < 2 || !opener(t.front()) || !closer(t.back())) {
        std::memcpy(out, t.c_str(), t.size() + 1);
        return 1;
    }
    std::string inside = trimmed_copy(t.substr(1, t.size() - 2).c_str());
    bool final_comma = !inside.empty() && inside.back() == ',';
    std::string element;
    std::vector<char> word(inside.size() + 1), rest(inside.size() + 1);
    int32_t taken = 0;
    int32_t result = 1;
    for (int32_t k = 1; k <= n && !inside.empty(); ++k) {
        if (inside[0] == ',') {
            element.clear();
            inside.erase(0, 1);
        } else {
            if (str_next_word(inside.c_str(), ",", word.data(), rest.data(), language) == 0)
                result = 0;
            element = word.data();
            inside = rest.data();
        }
        ++taken;
    }
    if (taken < n) {
        if (taken == n - 1 && final_comma) {
            element.clear();
        } else {
            emit_error("ELEMLISTE", QString::fromLocal8Bit(t.c_str()));
            result = 0;
        }
    }
    std::string e = trimmed_copy(element.c_str());
    std::memcpy(out, e.c_str(), e.size() + 1);
    return result;
}

int32_t split_comment(const char *text, const char *marker, char *code, char *comment, int32_t c_flag)
{
    if (marker == nullptr || marker[0] == 0)
        emit_internal("ERRINTFCT", QStringLiteral("split_comment"));
    std::string t(text), c, m;
    size_t mlen = std::strlen(marker);
    int32_t result = 0;
    enum { normal, string, literal, in_comment } state = normal;
    for (size_t i = 0; i < t.size(); ++i) {
        char ch = t[i];
        switch (state) {
        case normal:
            if (ch == '"') {
                c += ch;
                state = string;
            } else if (ch == '\'' && c_flag) {
                c += ch;
                state = literal;
            } else if (ch == '\'') {
                size_t take = 1;
                if (i + 2 < t.size() && t[i + 2] == '\'')
                    take = (t[i + 1] == '\'' && i + 3 < t.size()) ? 4 : 3;
                c.append(t, i, take);
                i += take - 1;
            } else if (t.compare(i, mlen, marker) == 0) {
                state = in_comment;
                result = 1;
                i += mlen - 1;
            } else {
                c += ch;
            }
            break;
        case string:
        case literal:
            c += ch;
            if (ch == '\\' && i + 1 < t.size())
                c += t[++i];
            else if (ch == (state == string ? '"' : '\''))
                state = normal;
            break;
        case in_comment:
            m += ch;
            break;
        }
    }
    std::memcpy(code, c.c_str(), c.size() + 1);
    std::memcpy(comment, m.c_str(), m.size() + 1);
    return result;
}

text_buffer *text_buffer_reserve(text_buffer *buffer, int32_t needed)
{
    if (needed < 0)
        needed = 0;
    if (buffer == nullptr) {
        buffer = static_cast<text_buffer *>(mem_malloc(sizeof(text_buffer)));
        buffer->size = std::max(needed + 100, 20480);
        buffer->data = static_cast<char *>(mem_malloc(uint64_t(buffer->size)));
        buffer->data[0] = 0;
        return buffer;
    }
    if (buffer->size > needed)
        return buffer;
    mem_free(buffer->data);
    buffer->size = needed + 100;
    buffer->data = static_cast<char *>(mem_malloc(uint64_t(buffer->size)));
    buffer->data[0] = 0;
    return buffer;
}

void text_buffer_free(text_buffer **buffer)
{
    if (buffer == nullptr || *buffer == nullptr)
        return;
    mem_free((*buffer)->data);
    mem_free(*buffer);
    *buffer = nullptr;
}
