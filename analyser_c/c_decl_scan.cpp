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

// Turns a C text into tokens for the declaration grammar and keeps the file and line that messages
// refer to. C_decl_lex reads on from C_parse->scan.pos and asks the symbol table whether a word is
// a typedef name, so declarations entered earlier change how later words are read. C_hash_line
// moves the file and line along with the line markers, and C_skip cuts raw text out from the same
// position. They need C_parse to point at a running analysis. Once a skip runs off the end,
// scan.ended makes the scanner return 0 and keeps C_syntax_error quiet.
c_parse_state *C_parse = nullptr;

namespace {

bool run_xv_ext = false;

struct reserved_word {
    const char *text;
    int token;
};

// The reserved words and their tokens, shortest first.
constexpr reserved_word reserved_words[] = {
    {"if", CD_IF},
    {"do", CD_DO},
    {"asm", CD_ASM},
    {"int", CD_INT},
    {"for", CD_FOR},
    {"auto", CD_AUTO},
    {"char", CD_CHAR},
    {"long", CD_LONG},
    {"void", CD_VOID},
    {"enum", CD_ENUM},
    {"case", CD_CASE},
    {"else", CD_ELSE},
    {"goto", CD_GOTO},
    {"__asm", CD_ASM},
    {"short", CD_SHORT},
    {"float", CD_FLOAT},
    {"const", CD_CONST},
    {"union", CD_UNION},
    {"while", CD_WHILE},
    {"break", CD_BREAK},
    {"extern", CD_EXTERN},
    {"static", CD_STATIC},
    {"typeof", CD_TYPEOF},
    {"inline", CD_INLINE},
    {"double", CD_DOUBLE},
    {"signed", CD_SIGNED},
    {"struct", CD_STRUCT},
    {"sizeof", CD_SIZEOF},
    {"switch", CD_SWITCH},
    {"return", CD_RETURN},
    {"typedef", CD_TYPEDEF},
    {"__asm__", CD_ASM},
    {"__const", CD_CONST},
    {"default", CD_DEFAULT},
    {"register", CD_REGISTER},
    {"__typeof", CD_TYPEOF},
    {"__inline", CD_INLINE},
    {"__signed", CD_SIGNED},
    {"unsigned", CD_UNSIGNED},
    {"volatile", CD_VOLATILE},
    {"continue", CD_CONTINUE},
    {"__alignof", CD_ALIGNOF},
    {"__const__", CD_CONST},
    {"__typeof__", CD_TYPEOF},
    {"__inline__", CD_INLINE},
    {"__signed__", CD_SIGNED},
    {"__volatile", CD_VOLATILE},
    {"__attribute", CD_ATTRIBUTE},
    {"__alignof__", CD_ALIGNOF},
    {"__volatile__", CD_VOLATILE},
    {"__attribute__", CD_ATTRIBUTE},
};
// The length of "__attribute__". Longer words are turned away before by_length is read, which
// keeps the index length + 1 inside its 15 entries.
constexpr size_t RESERVED_LONGEST = 13;
// reserved_words[by_length[n] .. by_length[n + 1] - 1] are the words of n characters.
constexpr uint8_t by_length[RESERVED_LONGEST + 2] = {0, 0, 0, 2, 5, 13, 20, 30, 34, 41, 43, 47, 49, 50, 51};
// This checks only the total: a new word must stand among those of its own length, and each later
// bound in by_length must grow by one.
static_assert(by_length[RESERVED_LONGEST + 1] == sizeof reserved_words / sizeof reserved_words[0]);

// The token of a reserved word, else 0: compared in place, without a copy.
int reserved_token(const char *word, size_t length)
{
    if (length > RESERVED_LONGEST)
        return 0;
    // For "int" the length 3 gives the bounds 2 and 5, so only asm, int and for are compared.
    for (size_t i = by_length[length]; i < by_length[length + 1]; ++i)
        if (reserved_words[i].text[0] == word[0] && std::memcmp(reserved_words[i].text, word, length) == 0)
            return reserved_words[i].token;
    return 0;
}

bool word_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool word_char(char c) { return word_start(c) || (c >= '0' && c <= '9'); }

// The words built in here begin with an underscore, so other names go straight to the list the
// preprocessor holds.
bool is_type_modifier(const char *word)
{
    static const char *const words[] = {"_in", "_IN", "_out", "_OUT", "_inout", "_INOUT",
                                        "_no", "_NO", "_nocheck", "_NOCHECK"};
    if (word[0] == '_')
        for (const char *w : words)
            if (std::strcmp(w, word) == 0)
                return true;
    named_item *head = prepro_type_modifiers();
    return head && named_list_find(word, head, nullptr) != nullptr;
}

// The environment is asked again while the flag is off; once XV_EXT has been seen, the extension
// stays on for the rest of the run.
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

// Handles the line at scan.pos if its first character after blanks is "#", and otherwise moves
// nothing. Unknown directives pass silently, but a marker without a number, or an unknown word
// beginning with p or l, draws DIESELINE.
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
                // Further digits are read but dropped, so the number stays at or below 999999999
                // and fits the int32_t line.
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
                // most markers name the file already current: no new copy then
                const size_t length = size_t(p - start);
                const atom current = C_state.file;
                if (!current || std::strncmp(current, start, length) != 0 || current[length] != 0)
                    C_state.file = atom_intern(std::string(start, length).c_str());
            }
            // The marker gives the number of the line after it, and its own newline is still to be
            // counted: "# 12" stores 11, and the newline makes it 12.
            C_state.line = int32_t(number) - 1;
        } else {
            C_report(3, "DIESELINE", "");
        }
    } else if (word[0] == 'p' || word[0] == 'l') {
        C_report(3, "DIESELINE", "");
    }
    // Stops at the newline and not behind it, so that C_decl_lex counts it and then looks for
    // another "#" line.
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
        case '\n': {
            ++C_state.line;
            // only a line that starts with '#' (after blanks) is looked at
            const char *p = s.pos;
            while (*p == ' ' || *p == '\t')
                ++p;
            if (*p == '#')
                C_hash_line();
            continue;
        }
        case '\\':
            // A joined line still counts as a line. Its newline is consumed here, so a "#" at the
            // start of the next line does not reach C_hash_line.
            if (*s.pos == '\n') {
                ++s.pos;
                ++C_state.line;
            } else {
                C_report(3, "CHAINUTIL", "'\\'");
            }
            continue;
        case '@':
            if (xv_ext_set()) {
                // The text up to the ";" is dropped, but the ";" itself stays and comes out as the
                // next token.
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
            // A string that is never closed counts as the end of the input.
            if (!*s.pos)
                return 0;
            ++s.pos;
            // Takes what stands between the quotes: for "ab" the position has moved by 4, which
            // leaves 2 characters. Escapes stay as written.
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
            // Reserved words are tested before the table, so no declared name can take their
            // place.
            if (const int token = reserved_token(s.token_start, length))
                return token;
            const std::string word(s.token_start, length);
            c_decl_entry *cell = C_find_symbol(word.c_str(), C_state.table, "");
            if (cell && cell->symbol) {
                const c_typedef_payload *t = C_typedef_of(cell->symbol->type);
                // The typedef must carry the word's own name. After "typedef int T; T x;" the
                // symbol x also has a typedef type, but its payload says T, so x stays an
                // identifier.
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
        // The cast keeps a byte above 127 from becoming a negative token.
        return static_cast<unsigned char>(c);
    }
}

// Returns the raw text from the scan position up to a stop character found by C_skip_to, and
// leaves the stop to be read as the next token. The skip begins behind the last token read, so a
// token the parser has already looked at is not part of the result.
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
        // From here on the scanner reports the end of the input, and the syntax error this
        // provokes in the parser is not reported on top of UNEXP_EOF.
        s.ended = true;
        return std::string();
    }
    std::string text(s.pos, size_t(stop - s.pos));
    C_state.line += lines;
    s.pos = stop;
    return text;
}

// The argument runs from the last token's start to the scan position, so after a C_skip it also
// holds the skipped text. Over 60 characters, only the last 59 are shown.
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
