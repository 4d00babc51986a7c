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
    {"_Bool", CD_BOOL},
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
constexpr size_t RESERVED_LONGEST = 13;
// reserved_words[by_length[n] .. by_length[n + 1] - 1] are the words of n characters.
constexpr uint8_t by_length[RESERVED_LONGEST + 2] = {0, 0, 0, 2, 5, 13, 21, 31, 35, 42, 44, 48, 50, 51, 52};
static_assert(by_length[RESERVED_LONGEST + 1] == sizeof reserved_words / sizeof reserved_words[0]);

// The reserved word of the text, else none: compared in place, without a copy.
const reserved_word *reserved_entry(const char *word, size_t length)
{
    if (length > RESERVED_LONGEST)
        return nullptr;
    for (size_t i = by_length[length]; i < by_length[length + 1]; ++i)
        if (reserved_words[i].text[0] == word[0] && std::memcmp(reserved_words[i].text, word, length) == 0)
            return &reserved_words[i];
    return nullptr;
}

// Character classes of the scanner.
enum : uint8_t { CLASS_OTHER = 0, CLASS_BLANK, CLASS_WORD_START, CLASS_DIGIT };
struct char_classes {
    uint8_t of[256];
    constexpr char_classes() : of()
    {
        for (int c = 0; c < 256; ++c)
            of[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' ? CLASS_WORD_START
                    : c >= '0' && c <= '9'                                                     ? CLASS_DIGIT
                    : c == ' ' || c == '\t' || c == '\b' || c == '\v' || c == '\f' || c == '\r' ? CLASS_BLANK
                                                                                               : CLASS_OTHER;
    }
};
constexpr char_classes classes;

uint8_t class_of(char c) { return classes.of[static_cast<unsigned char>(c)]; }
bool word_char(char c) { return class_of(c) >= CLASS_WORD_START; }

// One of the type-modifier words every run knows.
bool is_builtin_modifier(const char *word)
{
    static const char *const words[] = {"_in", "_IN", "_out", "_OUT", "_inout", "_INOUT",
                                        "_no", "_NO", "_nocheck", "_NOCHECK"};
    // each word starts with '_' and one of "iInNoO"
    const char second = word[0] == '_' ? word[1] : 0;
    if (second == 'i' || second == 'I' || second == 'n' || second == 'N' || second == 'o' || second == 'O')
        for (const char *w : words)
            if (std::strcmp(w, word) == 0)
                return true;
    return false;
}

// A type-modifier word: built in (answered by the caller) or declared
// through the preprocessor.
bool is_declared_modifier(const char *word)
{
    named_item *head = prepro_type_modifiers();
    return head && named_list_find(word, head, nullptr) != nullptr;
}

// Words and numbers read lately: each with its token when reserved, else
// with its atom and whether it is a built-in type-modifier word. The same
// names come back again and again in a header: a word found in its slot
// (picked by a hash of its text) with the same text spares the reserved-word
// search, the copy, the interning and the modifier comparisons. Atoms are never released, so a
// slot stays valid from one analysis to the next.
struct recent_word {
    const char *text = nullptr;  // the atom, or the reserved word's own text
    uint16_t length = 0;         // longer words are not kept
    int16_t token = 0;           // of a reserved word, else 0
    bool builtin_modifier = false;
};
static_assert(sizeof(recent_word) == 16, "a slot of the recent words takes 16 bytes");
constexpr bool tokens_fit()
{
    for (const reserved_word &w : reserved_words)
        if (w.token <= 0 || w.token > 32767)
            return false;
    return true;
}
static_assert(tokens_fit(), "a token does not fit its slot field");
constexpr uint32_t RECENT_WORDS = 1024;
constexpr size_t RECENT_WORD_LONGEST = 65535;
recent_word recent_words[RECENT_WORDS];
recent_word long_word;  // the last word longer than RECENT_WORD_LONGEST

// The slot of the text [start, start + length) whose FNV-1a hash is given,
// filled first when it holds another text.
const recent_word &recent_word_of(const char *start, size_t length, uint32_t hash)
{
    recent_word &slot =
        length <= RECENT_WORD_LONGEST ? recent_words[(hash ^ (hash >> 16)) & (RECENT_WORDS - 1)] : long_word;
    if (slot.text && slot.length == length && std::memcmp(slot.text, start, length) == 0)
        return slot;
    slot.length = uint16_t(length);
    if (const reserved_word *reserved = reserved_entry(start, length)) {
        slot.text = reserved->text;
        slot.token = int16_t(reserved->token);
        slot.builtin_modifier = false;
        return slot;
    }
    // the text needs a terminator for the interning: on the stack when short
    char buffer[128];
    if (length < sizeof buffer) {
        std::memcpy(buffer, start, length);
        buffer[length] = 0;
        slot.text = atom_intern(buffer);
    } else {
        slot.text = atom_intern(std::string(start, length).c_str());
    }
    slot.token = 0;
    slot.builtin_modifier = is_builtin_modifier(slot.text);
    return slot;
}

constexpr uint32_t FNV_OFFSET = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;

bool xv_ext_set()
{
    if (!run_xv_ext && std::getenv("XV_EXT"))
        run_xv_ext = true;
    return run_xv_ext;
}

// End of the current line (its newline or the end of the text).
const char *line_end(const char *p)
{
    const char *newline = std::strchr(p, '\n');
    return newline ? newline : p + std::strlen(p);
}

// File names of line markers read lately, each with its atom, in slots
// picked by a hash of the name.
struct recent_file {
    atom text = nullptr;
    size_t length = 0;
};
constexpr uint32_t RECENT_FILES = 64;
recent_file recent_files[RECENT_FILES];

atom recent_file_of(const char *start, size_t length)
{
    // names differ most at their ends: the last characters and the length
    uint32_t hash = (FNV_OFFSET ^ uint32_t(length)) * FNV_PRIME;
    for (const char *p = start + (length > 24 ? length - 24 : 0); p < start + length; ++p)
        hash = (hash ^ static_cast<unsigned char>(*p)) * FNV_PRIME;
    recent_file &slot = recent_files[(hash ^ (hash >> 16)) & (RECENT_FILES - 1)];
    if (!slot.text || slot.length != length || std::memcmp(slot.text, start, length) != 0) {
        slot.text = atom_intern(std::string(start, length).c_str());
        slot.length = length;
    }
    return slot.text;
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
    const size_t word_length = size_t(p - w);
    auto word_is = [w, word_length](const char *keyword, size_t length) {
        return word_length == length && std::memcmp(w, keyword, length) == 0;
    };
    const bool blank_after = *p == ' ' || *p == '\t';
    if (word_is("pragma", 6) && blank_after) {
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
    } else if (word_is("line", 4) || word_length == 0) {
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
                // the name ends at the first quote unless a backslash comes before it
                const auto *quote = static_cast<const char *>(std::memchr(p, '"', size_t(eol - p)));
                const char *end = quote ? quote : eol;
                if (!std::memchr(p, '\\', size_t(end - p)))
                    p = end;
                else
                    while (p < eol && *p != '"') {
                        if (*p == '\\' && p + 1 < eol)
                            ++p;
                        ++p;
                    }
                // most markers name the file already current, or one named
                // lately (the includer, once an included file ends)
                const size_t length = size_t(p - start);
                const atom current = C_state.file;
                if (!current || std::strncmp(current, start, length) != 0 || current[length] != 0)
                    C_state.file = recent_file_of(start, length);
            }
            C_state.line = int32_t(number) - 1;
        } else {
            C_report(3, "DIESELINE", "");
        }
    } else if (w[0] == 'p' || w[0] == 'l') {
        C_report(3, "DIESELINE", "");
    }
    s.pos = eol;
}

int C_decl_lex(C_DECL_STYPE *value)
{
    c_scanner &s = C_parse->scan;
    if (s.ended)
        return 0;
    // the read position is kept here and stored back before anything that reads it
    const char *pos = s.pos;
    for (;;) {
        while (class_of(*pos) == CLASS_BLANK)
            ++pos;
        s.token_start = pos;
        const char c = *pos;
        if (!c) {
            s.pos = pos;
            return 0;
        }
        ++pos;
        switch (c) {
        case '\n': {
            ++C_state.line;
            // only a line that starts with '#' (after blanks) is looked at
            const char *p = pos;
            while (*p == ' ' || *p == '\t')
                ++p;
            if (*p == '#') {
                s.pos = pos;
                C_hash_line();
                pos = s.pos;
            } else {
                pos = p;  // the blanks are passed already
            }
            continue;
        }
        case '\\':
            if (*pos == '\n') {
                ++pos;
                ++C_state.line;
            } else {
                s.pos = pos;
                C_report(3, "CHAINUTIL", "'\\'");
            }
            continue;
        case '@':
            if (xv_ext_set()) {
                while (*pos && *pos != ';') {
                    if (*pos == '\n')
                        ++C_state.line;
                    ++pos;
                }
                continue;
            }
            s.pos = pos;
            return '@';
        case '"': {
            while (*pos && *pos != '"') {
                if (*pos == '\\' && pos[1])
                    ++pos;
                if (*pos == '\n')
                    ++C_state.line;
                ++pos;
            }
            s.pos = pos;
            if (!*pos)
                return 0;
            s.pos = ++pos;
            value->text = atom_intern(std::string(s.token_start + 1, size_t(pos - s.token_start - 2)).c_str());
            return CD_STRING;
        }
        case '.':
            if (pos[0] == '.' && pos[1] == '.') {
                s.pos = pos + 2;
                return CD_ELLIPSIS;
            }
            s.pos = pos;
            return '.';
        default:
            break;
        }
        const uint8_t kind = class_of(c);
        if (kind == CLASS_WORD_START) {
            uint32_t hash = (FNV_OFFSET ^ static_cast<unsigned char>(c)) * FNV_PRIME;
            while (word_char(*pos))
                hash = (hash ^ static_cast<unsigned char>(*pos++)) * FNV_PRIME;
            s.pos = pos;
            const recent_word &word = recent_word_of(s.token_start, size_t(pos - s.token_start), hash);
            if (word.token)
                return word.token;
            c_decl_entry *cell =
                C_state.table ? C_find_symbol_in(word.text, C_state.table, "") : nullptr;
            if (cell && cell->symbol) {
                const c_typedef_payload *t = C_typedef_of(cell->symbol->type);
                if (t && t->name && (t->name == word.text || std::strcmp(t->name, word.text) == 0)) {
                    value->cell = cell;
                    return CD_TYPEDEF_NAME;
                }
            }
            value->text = word.text;
            return word.builtin_modifier || is_declared_modifier(word.text) ? CD_TYPE_MODIFIER : CD_IDENTIFIER;
        }
        if (kind == CLASS_DIGIT) {
            uint32_t hash = (FNV_OFFSET ^ static_cast<unsigned char>(c)) * FNV_PRIME;
            while (class_of(*pos) == CLASS_DIGIT)
                hash = (hash ^ static_cast<unsigned char>(*pos++)) * FNV_PRIME;
            s.pos = pos;
            value->text = recent_word_of(s.token_start, size_t(pos - s.token_start), hash).text;
            return CD_NUMBER;
        }
        s.pos = pos;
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
