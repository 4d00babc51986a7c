// Scanner of the C declaration analysis: reads the text in place, one
// character of lookahead, and hands "#" lines (line markers, orlim pragmas)
// to their handlers. Skipped parts are never tokenised.
#include "c_parse.h"

#include "analyser_text.h"
#include "c_analyser.h"
#include "c_decl_gram.tab.hpp"
#include "prepro.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

c_parse_state *C_parse = nullptr;

namespace {

bool run_xv_ext = false;

const std::unordered_map<std::string, int> &reserved_words()
{
    static const std::unordered_map<std::string, int> words = {
        {"typedef", CD_TYPEDEF},       {"extern", CD_EXTERN},         {"static", CD_STATIC},
        {"auto", CD_AUTO},             {"register", CD_REGISTER},     {"asm", CD_ASM},
        {"__asm", CD_ASM},             {"__asm__", CD_ASM},           {"__attribute__", CD_ATTRIBUTE},
        {"__attribute", CD_ATTRIBUTE}, {"typeof", CD_TYPEOF},         {"__typeof", CD_TYPEOF},
        {"__typeof__", CD_TYPEOF},     {"__alignof__", CD_ALIGNOF},   {"__alignof", CD_ALIGNOF},
        {"inline", CD_INLINE},         {"__inline", CD_INLINE},       {"__inline__", CD_INLINE},
        {"char", CD_CHAR},             {"short", CD_SHORT},           {"int", CD_INT},
        {"long", CD_LONG},             {"float", CD_FLOAT},           {"double", CD_DOUBLE},
        {"void", CD_VOID},             {"signed", CD_SIGNED},         {"__signed", CD_SIGNED},
        {"__signed__", CD_SIGNED},     {"unsigned", CD_UNSIGNED},     {"const", CD_CONST},
        {"__const", CD_CONST},         {"__const__", CD_CONST},       {"volatile", CD_VOLATILE},
        {"__volatile", CD_VOLATILE},   {"__volatile__", CD_VOLATILE}, {"struct", CD_STRUCT},
        {"union", CD_UNION},           {"enum", CD_ENUM},             {"sizeof", CD_SIZEOF},
        {"case", CD_CASE},             {"default", CD_DEFAULT},       {"if", CD_IF},
        {"else", CD_ELSE},             {"switch", CD_SWITCH},         {"while", CD_WHILE},
        {"do", CD_DO},                 {"for", CD_FOR},               {"goto", CD_GOTO},
        {"continue", CD_CONTINUE},     {"break", CD_BREAK},           {"return", CD_RETURN},
    };
    return words;
}

bool word_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool word_char(char c) { return word_start(c) || (c >= '0' && c <= '9'); }

bool is_type_modifier(const char *word)
{
    static const char *const words[] = {"_in", "_IN", "_out", "_OUT", "_inout", "_INOUT",
                                        "_no", "_NO", "_nocheck", "_NOCHECK"};
    for (const char *w : words)
        if (std::strcmp(w, word) == 0)
            return true;
    named_item *head = prepro_type_modifiers();
    return head && named_list_find(word, head, nullptr) != nullptr;
}

bool xv_ext_set()
{
    if (!run_xv_ext && std::getenv("XV_EXT"))
        run_xv_ext = true;
    return run_xv_ext;
}

// End of the current line (its newline or the end of the text).
const char *line_end(const char *p)
{
    while (*p && *p != '\n')
        ++p;
    return p;
}

} // namespace

void C_hash_line()
{
    c_scanner &s = C_parse->scan;
    const char *p = s.pos;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p != '#')
        return;
    ++p;
    const char *eol = line_end(p);
    while (*p == ' ' || *p == '\t')
        ++p;
    const char *w = p;
    while (p < eol && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_'))
        ++p;
    const std::string word(w, size_t(p - w));
    const bool blank_after = *p == ' ' || *p == '\t';
    if (word == "pragma" && blank_after) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (std::strncmp(p, "orlim", 5) == 0 && (p[5] == ' ' || p[5] == '\t' || p[5] == '\n' || !p[5])) {
            p += 5;
            while (p < eol && (*p == ' ' || *p == '\t'))
                ++p;
            if (std::strncmp(p, "sizeof", 6) == 0)
                prepro_pragma_sizeof(p + 6, eol);
            else if (std::strncmp(p, "signof", 6) == 0)
                prepro_pragma_signof(p + 6, eol);
        }
    } else if (word == "line" || word.empty()) {
        while (p < eol && (*p == ' ' || *p == '\t'))
            ++p;
        if (p < eol && *p >= '0' && *p <= '9') {
            int64_t number = 0;
            while (p < eol && *p >= '0' && *p <= '9') {
                if (number < 100000000)
                    number = number * 10 + (*p - '0');
                ++p;
            }
            while (p < eol && (*p == ' ' || *p == '\t'))
                ++p;
            if (p < eol && *p == '"') {
                const char *start = ++p;
                while (p < eol && *p != '"') {
                    if (*p == '\\' && p + 1 < eol)
                        ++p;
                    ++p;
                }
                C_state.file = atom_intern(std::string(start, size_t(p - start)).c_str());
            }
            C_state.line = int32_t(number) - 1;
        } else {
            C_report(3, "DIESELINE", "");
        }
    } else if (word[0] == 'p' || word[0] == 'l') {
        C_report(3, "DIESELINE", "");
    }
    s.pos = eol;
}

int C_decl_lex(C_DECL_STYPE *value)
{
    c_scanner &s = C_parse->scan;
    if (s.ended)
        return 0;
    for (;;) {
        s.token_start = s.pos;
        const char c = *s.pos;
        if (!c)
            return 0;
        ++s.pos;
        switch (c) {
        case ' ':
        case '\t':
        case '\b':
        case '\v':
        case '\f':
        case '\r':
            continue;
        case '\n':
            ++C_state.line;
            C_hash_line();
            continue;
        case '\\':
            if (*s.pos == '\n') {
                ++s.pos;
                ++C_state.line;
            } else {
                C_report(3, "CHAINUTIL", "'\\'");
            }
            continue;
        case '@':
            if (xv_ext_set()) {
                while (*s.pos && *s.pos != ';') {
                    if (*s.pos == '\n')
                        ++C_state.line;
                    ++s.pos;
                }
                continue;
            }
            return '@';
        case '"': {
            while (*s.pos && *s.pos != '"') {
                if (*s.pos == '\\' && s.pos[1])
                    ++s.pos;
                if (*s.pos == '\n')
                    ++C_state.line;
                ++s.pos;
            }
            if (!*s.pos)
                return 0;
            ++s.pos;
            value->text = atom_intern(std::string(s.token_start + 1, size_t(s.pos - s.token_start - 2)).c_str());
            return CD_STRING;
        }
        case '.':
            if (s.pos[0] == '.' && s.pos[1] == '.') {
                s.pos += 2;
                return CD_ELLIPSIS;
            }
            return '.';
        default:
            break;
        }
        if (word_start(c)) {
            while (word_char(*s.pos))
                ++s.pos;
            const size_t length = size_t(s.pos - s.token_start);
            const std::string word(s.token_start, length);
            if (length >= 2 && length <= 13) {
                auto found = reserved_words().find(word);
                if (found != reserved_words().end())
                    return found->second;
            }
            c_decl_entry *cell = C_find_symbol(word.c_str(), C_state.table, "");
            if (cell && cell->symbol) {
                const c_typedef_payload *t = C_typedef_of(cell->symbol->type);
                if (t && t->name && std::strcmp(t->name, word.c_str()) == 0) {
                    value->cell = cell;
                    return CD_TYPEDEF_NAME;
                }
            }
            value->text = atom_intern(word.c_str());
            return is_type_modifier(word.c_str()) ? CD_TYPE_MODIFIER : CD_IDENTIFIER;
        }
        if (c >= '0' && c <= '9') {
            while (*s.pos >= '0' && *s.pos <= '9')
                ++s.pos;
            value->text = atom_intern(std::string(s.token_start, size_t(s.pos - s.token_start)).c_str());
            return CD_NUMBER;
        }
        return static_cast<unsigned char>(c);
    }
}

std::string C_skip(const char *stops, int32_t *start_line)
{
    c_scanner &s = C_parse->scan;
    if (start_line)
        *start_line = C_state.line;
    if (s.ended)
        return std::string();
    int32_t lines = 0;
    const char *stop = C_skip_to(s.pos, stops, 0, &lines);
    if (!stop) {
        C_report_at(2, "UNEXP_EOF", "", start_line ? *start_line : C_state.line);
        s.pos += std::strlen(s.pos);
        s.ended = true;
        return std::string();
    }
    std::string text(s.pos, size_t(stop - s.pos));
    C_state.line += lines;
    s.pos = stop;
    return text;
}

void C_syntax_error()
{
    c_scanner &s = C_parse->scan;
    if (s.ended)
        return;
    std::string argument;
    if (s.token_start && s.pos >= s.token_start) {
        argument.assign(s.token_start, size_t(s.pos - s.token_start));
        if (argument.size() > 60)
            argument = argument.substr(argument.size() - 59);
    }
    C_report(3, "SYNTAXERR", argument.c_str());
}
