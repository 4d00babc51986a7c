// The C preprocessor of the declaration analyser: input levels, lexical
// handling and output, the macro table with definitions and expansion,
// directives, conditionals and include search.
//
// Text is copied from the innermost input level to an output buffer; a macro
// call pushes a level holding its expansion, which is rescanned in turn.
// Inside expansions and macro arguments a newline byte starts a two-byte
// marker: newline and '-' is the no-expand mark written after a name that
// must never be expanded again; newline and a space character stands for
// that character (a real newline when it is a newline).
#include "prepro.h"

#include "atoms.h"
#include "decl_model.h"
#include "expr_arrays.h"
#include "messages.h"
#include "named_items.h"
#include "prepro_internal.h"
#include "sysio.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// ---------------------------------------------------------------------------
// Records

enum : int32_t {
    KIND_LINE = 10,
    KIND_DATE = 11,
    KIND_FILE = 12,
    KIND_BASE_FILE = 13,
    KIND_INCLUDE_LEVEL = 14,
    KIND_TIME = 16,
    KIND_CONSTANT = 17,
    KIND_MACRO = 18,
    KIND_DISABLED = 19,
    KIND_DEFINED = 20,
};

enum : uint32_t {
    LEVEL_TEXT = 1,
    LEVEL_SCRATCH = 3,
    LEVEL_FILE = 6,
    LEVEL_MACRO = 7,
};

enum : uint32_t {
    OUT_MAIN = 2,
    OUT_ALIAS = 3,
    OUT_IF = 4,
    OUT_INCLUDE = 5,
    OUT_ARGUMENT = 8,
};

struct macro_ref {
    macro_ref *next;
    uint8_t quote;         // 0, '"' (stringize) or '\'' (charize)
    uint8_t paste_before;
    uint8_t paste_after;
    int32_t literal_length;  // expansion bytes between the previous reference and this one
    int32_t index;           // parameter index, -1 for __VA_ARGS__
};

struct macro_definition {
    int32_t nparams;  // -1: object-like
    int32_t length;
    char *text;
    int32_t variadic;  // 0 none, 1 named variable parameter, 2 anonymous
    int32_t bracket;
    macro_ref *refs;
    char *param_names;
};

struct macro_node {
    macro_node *next;
    macro_node *prev;
    macro_node **bucket;
    int32_t kind;
    int32_t length;
    int32_t value;               // constant kind
    macro_definition *def;       // macro kinds
    char *name;
    int32_t busy;                // expansion levels of this macro on the input stack
    bool removed;                // unlinked while busy: freed when the last level goes
};

struct conditional_frame {
    conditional_frame *next;
    const char *file;
    uint32_t line;
    uint32_t succeeded;
    uint32_t kind;
};

struct open_conditional {
    conditional_frame *frame;
    uint32_t skipping;
    uint32_t line;
    open_conditional *previous;
};

struct include_dir {
    include_dir *previous;
    include_dir *next;
    char *text;
};

// Where a skipped group that starts at a given place of a file's text ends:
// the directive that closes it (its offset) and the lines in between.
struct skip_end {
    int64_t end;
    uint32_t lines;
};

// The skips already made through a file's text, by start offset * 2 + bol.
struct file_skips {
    std::unordered_map<int64_t, skip_end> ends;
};

struct prepro_level {
    const char *name;
    uint32_t line;
    int64_t length;
    char *buffer;
    char *position;
    macro_node *macro;
    macro_definition *def;
    conditional_frame *frame_at_entry;
    char *free_buffer;
    uint32_t kind;
    include_dir *directory;
    file_skips *skips;  // for a file's text: the skips made through it
    bool bol;           // nothing significant yet on the current line
};

struct prepro_output {
    uint32_t line;
    int64_t alloc;
    char *buffer;
    int64_t used;
    uint32_t purpose;
};

struct directive_entry;
using directive_handler = void (*)(const char *text, const char *end, prepro_level *level, prepro_output *out,
                                   const directive_entry *entry);

struct directive_entry {
    int32_t length;
    directive_handler handler;
    const char *name;
    int32_t code;
    uint8_t angle;
    uint8_t keep_comments;
    uint8_t pass_through;
};

struct sizeof_entry {
    char *name;
    int32_t size;
    sizeof_entry *next;
};

struct pragma_alias {
    atom pattern;
    atom replacement;
    pragma_alias *previous;
    pragma_alias *next;
};

struct included_file {
    included_file *next;
    char *path;
};

// ---------------------------------------------------------------------------
// Run state

static unsigned char class_ident[256], class_start[256], class_hspace[256], class_space[256], class_plain[256];
// What ends the body of a lone "#define" line for the lone-definition test:
// the NUL, a line end, what may begin a comment, continuation or literal, or
// what the trigraph and digraph pass may read.
static unsigned char class_define_stop[256];
static bool classes_built = false;

static macro_table *macros = nullptr;
static prepro_level levels[PREPRO_MAX_LEVELS];
static int32_t level_top = -1;
static uint32_t main_output_line = 1;
static conditional_frame *frames = nullptr;
static open_conditional *open_conds = nullptr;
static include_dir *dir_head = nullptr, *dir_tail = nullptr;
static int32_t longest_dir = 19;
static included_file *included_files = nullptr;
static uint32_t pedantic = 0, traditional = 0, analysis_on = 1, ignore_stop = 1, defs_only = 0;
// Whether the rescan must look at each step for a stop of the analysis or a
// definitions-only reading: kept by set_scan_state on every change of the three.
static bool scan_watch = false;
static void set_scan_state(uint32_t analysis, uint32_t ignore, uint32_t only_defs)
{
    analysis_on = analysis;
    ignore_stop = ignore;
    defs_only = only_defs;
    scan_watch = (!analysis_on && !ignore_stop) || defs_only;
}
static uint32_t error_count = 0, language_index = 0;
static std::vector<macro_definition *> retired_definitions;

static pragma_alias *alias_head = nullptr, *alias_tail = nullptr;
static sizeof_entry *sizeof_list = nullptr;
static named_item *modifier_head = nullptr, *modifier_tail = nullptr;
static prepro_base_type_hook base_type_hook = nullptr;
static int32_t c_build = 0; // the C build's predefinitions and argument limit

static bool time_read = false;
static struct tm run_time;

static inline bool is_id(char c) { return class_ident[static_cast<unsigned char>(c)]; }
static inline bool is_start(char c) { return class_start[static_cast<unsigned char>(c)]; }
static inline bool is_hspace(char c) { return class_hspace[static_cast<unsigned char>(c)]; }

// The first position at or after p that is not a horizontal blank.
static inline const char *skip_hspace(const char *p, const char *end)
{
    while (p < end && is_hspace(*p))
        ++p;
    return p;
}

static inline bool is_space(char c) { return class_space[static_cast<unsigned char>(c)]; }
// Characters the rescan copies as they are, whatever comes before or after.
static inline bool is_plain(char c) { return class_plain[static_cast<unsigned char>(c)]; }

static void build_classes()
{
    if (classes_built)
        return;
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        class_start[c] = letter;
        class_ident[c] = letter || (c >= '0' && c <= '9');
        class_hspace[c] = c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
        class_space[c] = class_hspace[c] || c == '\n';
        class_plain[c] = c != 0 && !class_ident[c] && !class_space[c] && c != '\\' && c != '/' && c != '#' &&
                         c != '"' && c != '\'';
        class_define_stop[c] = c == 0 || (strchr("\n\\/\"'?<>%:", c) != nullptr);
    }
    classes_built = true;
}

// A newline followed by one of these is an expansion marker.
static inline bool is_marker_second(char c) { return c == '-' || is_space(c); }

// The first position at or after p that holds the NUL ending the text or
// one of the given characters. Texts are NUL-terminated; the search reads
// them in aligned 16-byte blocks, which never cross a page boundary, so the
// bytes it reads around the text (before p in the first block, after the NUL
// in the last) are in mapped memory, and only bytes from p up to the answer
// decide it. Those outlying bytes lie outside the allocation, which the
// address and thread sanitizers would take for an overflow or a read of a
// freed block: the search is left out of their checks.
#if defined(__SSE2__)
template <typename... Chars>
__attribute__((no_sanitize_address, no_sanitize_thread)) static inline unsigned block_hits(const char *at, Chars... set)
{
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i *>(at));
    __m128i any = _mm_cmpeq_epi8(v, _mm_setzero_si128());
    ((any = _mm_or_si128(any, _mm_cmpeq_epi8(v, _mm_set1_epi8(set)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(any));
}

template <typename... Chars>
static inline char *scan_to(char *p, Chars... set)
{
    const uintptr_t offset = reinterpret_cast<uintptr_t>(p) & 15u;
    const char *block = p - offset;
    unsigned mask = block_hits(block, set...) & (0xffffu << offset);
    while (!mask) {
        block += 16;
        mask = block_hits(block, set...);
    }
    return const_cast<char *>(block) + __builtin_ctz(mask);
}
#else
template <typename... Chars>
static inline char *scan_to(char *p, Chars... set)
{
    while (*p && ((*p != set) && ...))
        ++p;
    return p;
}
#endif

static inline bool is_continuation(const char *p)
{
    return p[0] == '\\' && (p[1] == '\n' || (p[1] == '\r' && p[2] == '\n'));
}
static inline int continuation_length(const char *p) { return p[1] == '\n' ? 2 : 3; }

// ---------------------------------------------------------------------------
// Reporting

static const prepro_level *innermost_named()
{
    for (int32_t i = level_top; i >= 0; --i)
        if (levels[i].name)
            return &levels[i];
    return nullptr;
}

static uint64_t report_count = 0;  // messages reported so far

void prepro_report(int32_t level, uint32_t line, const char *code, const char *argument)
{
    ++report_count;
    const prepro_level *named = innermost_named();
    const uint32_t at = line ? line : (named ? named->line : 0);
    C_CPP_report(level, code, argument ? argument : "", named ? named->name : "", static_cast<int32_t>(at));
    if (level == MSG_ERROR)
        ++error_count;
}

static std::string translated(const char *context, const char *source)
{
    return msg_translate(context, source, nullptr).toLocal8Bit().toStdString();
}

// ---------------------------------------------------------------------------
// Output buffers

static void out_enlarge(prepro_output *out, int64_t needed);

// Room for needed more bytes and the final NUL; the check is made in place,
// the enlargement (rare) out of line.
static inline void out_grow(prepro_output *out, int64_t needed)
{
    if (__builtin_expect(out->alloc - out->used <= needed, 0))
        out_enlarge(out, needed);
}

__attribute__((noinline)) static void out_enlarge(prepro_output *out, int64_t needed)
{
    int64_t size = out->alloc * 2;
    if (out->used + 2 * needed > size)
        size = out->used + 2 * needed;
    out->buffer = static_cast<char *>(mem_realloc(out->buffer, uint64_t(size) + 1));
    out->alloc = size;
}

__attribute__((always_inline)) static inline void out_char(prepro_output *out, char c)
{
    out_grow(out, 1);
    out->buffer[out->used++] = c;
}

__attribute__((always_inline)) static inline void out_text(prepro_output *out, const char *text, int64_t length)
{
    if (length <= 0)
        return;
    out_grow(out, length);
    char *to = out->buffer + out->used;
    if (length <= 16) {
        // most pieces are short: copied by two overlapping moves each
        // within the piece, without a call
        if (length >= 8) {
            uint64_t head, tail;
            memcpy(&head, text, 8);
            memcpy(&tail, text + length - 8, 8);
            memcpy(to, &head, 8);
            memcpy(to + length - 8, &tail, 8);
        } else if (length >= 4) {
            uint32_t head, tail;
            memcpy(&head, text, 4);
            memcpy(&tail, text + length - 4, 4);
            memcpy(to, &head, 4);
            memcpy(to + length - 4, &tail, 4);
        } else {
            to[0] = text[0];
            to[length / 2] = text[length / 2];
            to[length - 1] = text[length - 1];
        }
    } else {
        memcpy(to, text, size_t(length));
    }
    out->used += length;
}

static void out_str(prepro_output *out, const std::string &text)
{
    out_text(out, text.data(), int64_t(text.size()));
}

static void out_init(prepro_output *out, int64_t size, uint32_t purpose, uint32_t line)
{
    out->alloc = size;
    out->buffer = static_cast<char *>(mem_malloc(uint64_t(size) + 1));
    out->buffer[0] = '\0';
    out->used = 0;
    out->purpose = purpose;
    out->line = line;
}

// Whether a conditional line marker of the level is written at output line
// out_line: not when the output is on the level's line or a few lines before
// it (the line ends that follow carry it there), nor before a "#line" of the
// text itself.
static bool conditional_marker_wanted(const prepro_level *level, uint32_t out_line)
{
    if (out_line == level->line)
        return false;
    if (level->line > out_line && level->line - out_line <= 7)
        return false;
    const char *p = level->position;
    while (*p == '\n')
        ++p;
    return strncmp(p, "#line", 5) != 0;
}

// The output line a conditional line marker of the level leaves when the
// output stands at out_line: the level's line when one is written (or none
// is ever written), else out_line.
static uint32_t line_after_marker(const prepro_level *level, uint32_t out_line)
{
    return !level->name || defs_only || conditional_marker_wanted(level, out_line) ? level->line : out_line;
}

static void line_marker(const prepro_level *level, prepro_output *out, bool conditional)
{
    if (!level->name || defs_only) {
        out->line = level->line;
        return;
    }
    if (conditional && !conditional_marker_wanted(level, out->line))
        return;
    if (out->used && out->buffer[out->used - 1] != '\n')
        out_char(out, '\n');
    char number[16];
    const int64_t digits = std::to_chars(number, number + sizeof number, level->line).ptr - number;
    const int64_t name_length = int64_t(strlen(level->name));
    out_grow(out, 6 + digits + 2 + name_length + 2);
    char *p = out->buffer + out->used;
    memcpy(p, "#line ", 6);
    memcpy(p + 6, number, size_t(digits));
    p += 6 + digits;
    memcpy(p, " \"", 2);
    memcpy(p + 2, level->name, size_t(name_length));
    p += 2 + name_length;
    memcpy(p, "\"\n", 2);
    out->used = p + 2 - out->buffer;
    out->line = level->line;
}

// ---------------------------------------------------------------------------
// Trigraphs and digraphs, replaced in place line by line: the replaced
// sequence becomes its character and the freed bytes become blanks just
// before the line end, so every line keeps its length.

static char trigraph_char(char c)
{
    switch (c) {
    case '=': return '#';
    case '(': return '[';
    case '/': return '\\';
    case ')': return ']';
    case '\'': return '^';
    case '<': return '{';
    case '!': return '|';
    case '>': return '}';
    case '-': return '~';
    default: return 0;
    }
}

// Rewrites the trigraphs of a text known to hold a "??".
static void rewrite_trigraphs(char *text)
{
    char *line = text;
    while (*line) {
        char *eol = line;
        while (*eol && *eol != '\n' && *eol != '\r')
            ++eol;
        char *w = line;
        int freed = 0;
        bool backslash_last = false;
        for (char *r = line; r < eol;) {
            if (r[0] == '?' && r + 2 < eol + 0 + 1 && r + 1 < eol && r[1] == '?' && r + 2 < eol && trigraph_char(r[2])) {
                const char c = trigraph_char(r[2]);
                r += 3;
                freed += 2;
                if (c == '\\') {
                    const char *q = r;
                    while (q < eol && (*q == ' ' || *q == '\t'))
                        ++q;
                    if (q == eol) {
                        // a line continuation: blanks, then the backslash last
                        freed += int(eol - r);
                        r = eol;
                        backslash_last = true;
                        continue;
                    }
                }
                *w++ = c;
            } else {
                *w++ = *r++;
            }
        }
        if (freed) {
            int blanks = freed - (backslash_last ? 1 : 0);
            while (blanks-- > 0)
                *w++ = ' ';
            if (backslash_last)
                *w++ = '\\';
        }
        line = eol;
        while (*line == '\r' || *line == '\n')
            ++line;
    }
}

// Digraphs are tokens: string and character literals and comments are left
// as they are.
// Whether the text holds one of the five digraph pairs anywhere (in a literal
// or comment too): without one the rewrite below changes nothing.
// Every pair holds a ':' or a '%', so the search stops only at those (not
// at each '<' of an include or a comparison) and looks at both neighbours.
static inline bool digraph_pair_at(const char *text, const char *p)
{
    const char before = p > text ? p[-1] : '\0', after = p[1];
    return *p == ':' ? (before == '<' || before == '%' || after == '>')
                     : (before == '<' || after == '>' || after == ':');
}

static bool has_digraph_pair(char *text)
{
    for (char *p = scan_to(text, ':', '%'); *p; p = scan_to(p + 1, ':', '%'))
        if (digraph_pair_at(text, p))
            return true;
    return false;
}

// Rewrites the digraphs of a text known to hold a digraph pair.
static void rewrite_digraphs(char *text)
{
    char *line = text;
    bool in_comment = false;
    while (*line) {
        char *eol = line;
        while (*eol && *eol != '\n' && *eol != '\r')
            ++eol;
        char *w = line;
        int freed = 0;
        char quote = 0;
        for (char *r = line; r < eol;) {
            if (in_comment) {
                if (r[0] == '*' && r + 1 < eol && r[1] == '/') {
                    in_comment = false;
                    *w++ = *r++;
                }
                *w++ = *r++;
                continue;
            }
            if (quote) {
                if (*r == '\\' && r + 1 < eol) {
                    *w++ = *r++;
                } else if (*r == quote) {
                    quote = 0;
                }
                *w++ = *r++;
                continue;
            }
            if (*r == '"' || *r == '\'') {
                quote = *r;
                *w++ = *r++;
                continue;
            }
            if (r[0] == '/' && r + 1 < eol && r[1] == '*') {
                in_comment = true;
                *w++ = *r++;
                *w++ = *r++;
                continue;
            }
            if (r[0] == '/' && r + 1 < eol && r[1] == '/') {
                while (r < eol)
                    *w++ = *r++;
                break;
            }
            char c = 0;
            if (r + 1 < eol) {
                if (r[0] == '<' && r[1] == ':') c = '[';
                else if (r[0] == ':' && r[1] == '>') c = ']';
                else if (r[0] == '<' && r[1] == '%') c = '{';
                else if (r[0] == '%' && r[1] == '>') c = '}';
                else if (r[0] == '%' && r[1] == ':') c = '#';
            }
            if (c) {
                *w++ = c;
                r += 2;
                ++freed;
            } else {
                *w++ = *r++;
            }
        }
        while (freed-- > 0)
            *w++ = ' ';
        // a literal does not run over a line end without a continuation
        if (quote && !(eol > line && eol[-1] == '\\'))
            quote = 0;
        line = eol;
        while (*line == '\r' || *line == '\n')
            ++line;
    }
}

// The first position at or after p holding the NUL ending the text, a '?',
// a ':' or a '%'. Where the processor has 256-bit vectors the text is read
// 32 bytes at a time, in aligned blocks (never crossing a page, left out of
// the address sanitizer's checks for the reason given at scan_to).
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"), no_sanitize_address, no_sanitize_thread)) static inline unsigned graph_hits_wide(const char *at)
{
    const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i *>(at));
    __m256i any = _mm256_cmpeq_epi8(v, _mm256_setzero_si256());
    any = _mm256_or_si256(any, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('?')));
    any = _mm256_or_si256(any, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(':')));
    any = _mm256_or_si256(any, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('%')));
    return static_cast<unsigned>(_mm256_movemask_epi8(any));
}

__attribute__((target("avx2"), no_sanitize_address, no_sanitize_thread)) static char *scan_graph_chars_wide(char *p)
{
    const uintptr_t offset = reinterpret_cast<uintptr_t>(p) & 31u;
    const char *block = p - offset;
    unsigned mask = graph_hits_wide(block) & (0xffffffffu << offset);
    while (!mask) {
        block += 32;
        mask = graph_hits_wide(block);
    }
    return const_cast<char *>(block) + __builtin_ctz(mask);
}

static char *scan_graph_chars(char *p)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide ? scan_graph_chars_wide(p) : scan_to(p, '?', ':', '%');
}
#else
static char *scan_graph_chars(char *p) { return scan_to(p, '?', ':', '%'); }
#endif

// Trigraphs first, then digraphs. Most texts hold neither: one search for
// a "??" and a digraph pair at once spares both rewrites. Without a "??" the
// trigraph pass would leave the text as it is, so what the search found
// about digraphs holds; after a trigraph rewrite they are looked for again.
static void replace_graphs(char *text)
{
    bool digraph = false;
    for (char *p = scan_graph_chars(text); *p; p = scan_graph_chars(p + 1)) {
        if (*p == '?') {
            if (p[1] == '?') {
                rewrite_trigraphs(text);
                if (has_digraph_pair(text))
                    rewrite_digraphs(text);
                return;
            }
        } else if (!digraph && digraph_pair_at(text, p)) {
            digraph = true;
        }
    }
    if (digraph)
        rewrite_digraphs(text);
}

// ---------------------------------------------------------------------------
// Macro table

// The hash of a name, one step per character (the rescan makes it as it
// reads the name): every character changes all the bits that follow, so
// that names differing only in their first characters part too.
static constexpr uint32_t HASH_SEED = 2166136261u;
static inline uint32_t hash_step(uint32_t h, unsigned char c) { return (h ^ c) * 16777619u; }

static uint32_t name_hash(const char *name, int32_t length)
{
    const auto *u = reinterpret_cast<const unsigned char *>(name);
    uint32_t h = HASH_SEED;
    for (int32_t i = 0; i < length; ++i)
        h = hash_step(h, u[i]);
    return h;
}

// The chains of a table when its first macro comes; then twice as many
// whenever the macros are twice as many as the chains.
static constexpr uint32_t FIRST_CHAINS = 2048;

static inline uint32_t chain_of(uint32_t h, uint32_t size)
{
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return h & (size - 1);
}

// The heads of twice as many chains: every node moves to its new chain
// with the nodes of its name in the same order (the newest first).
static void grow_chains()
{
    const uint32_t size = macros->size ? macros->size * 2 : FIRST_CHAINS;
    auto **heads = static_cast<macro_node **>(mem_calloc(size, sizeof(macro_node *)));
    std::vector<macro_node *> chain;
    for (uint32_t b = 0; b < macros->size; ++b) {
        chain.clear();
        for (macro_node *n = macros->heads[b]; n; n = n->next)
            chain.push_back(n);
        // from the oldest, each put at the head of its new chain
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            macro_node *n = *it;
            macro_node **head = &heads[chain_of(name_hash(n->name, n->length), size)];
            n->prev = nullptr;
            n->next = *head;
            if (n->next)
                n->next->prev = n;
            *head = n;
            n->bucket = head;
        }
    }
    mem_free(macros->heads);
    macros->heads = heads;
    macros->size = size;
}

// Links a node at the head of the chain of its name.
static void link_node(macro_node *node, uint32_t h)
{
    if (macros->count >= uint64_t(macros->size) * 2)
        grow_chains();
    node->bucket = &macros->heads[chain_of(h, macros->size)];
    node->prev = nullptr;
    node->next = *node->bucket;
    if (node->next)
        node->next->prev = node;
    *node->bucket = node;
    ++macros->count;
}

// Takes a node off its chain.
static void unlink_node(macro_node *node)
{
    if (node->prev)
        node->prev->next = node->next;
    else
        *node->bucket = node->next;
    if (node->next)
        node->next->prev = node->prev;
    node->next = node->prev = nullptr;
    if (macros->count)
        --macros->count;
}

static int32_t ident_length(const char *text)
{
    int32_t n = 0;
    while (is_id(text[n]))
        ++n;
    return n;
}

static macro_node *macro_lookup(const char *name, int32_t length, int64_t hash)
{
    if (!macros || !macros->size)
        return nullptr;
    if (length < 0)
        length = ident_length(name);
    const uint32_t h = hash < 0 ? name_hash(name, length) : uint32_t(hash);
    for (macro_node *n = macros->heads[chain_of(h, macros->size)]; n; n = n->next)
        if (n->length == length && (length == 0 || n->name[0] == name[0]) &&
            memcmp(n->name, name, size_t(length)) == 0)
            return n;
    return nullptr;
}

static macro_node *macro_install(const char *name, int32_t length, int32_t kind, macro_definition *def,
                                 int32_t value, int64_t hash)
{
    if (length < 0)
        length = int32_t(strlen(name));
    const uint32_t h = hash < 0 ? name_hash(name, length) : uint32_t(hash);
    // the name is stored right after the node, in the same block
    auto *node = static_cast<macro_node *>(mem_malloc(sizeof(macro_node) + uint64_t(length) + 1));
    *node = macro_node{};
    node->name = reinterpret_cast<char *>(node + 1);
    memcpy(node->name, name, size_t(length));
    node->name[length] = '\0';
    node->length = length;
    node->kind = kind;
    node->def = def;
    node->value = value;
    link_node(node, h);
    return node;
}

static void free_definition(macro_definition *def)
{
    if (!def)
        return;
    for (macro_ref *r = def->refs; r;) {
        macro_ref *next = r->next;
        mem_free(r);
        r = next;
    }
    mem_free(def);  // with its text and parameter names
}

// Replaces a node's definition; one still read by an expansion level is
// kept until the end of the run.
static void set_definition(macro_node *node, macro_definition *def)
{
    if (node->def && node->def != def) {
        if (node->busy)
            retired_definitions.push_back(node->def);
        else
            free_definition(node->def);
    }
    node->def = def;
}

static void macro_unlink(macro_node *node)
{
    unlink_node(node);
    if (node->busy) {
        node->removed = true;
        return;
    }
    set_definition(node, nullptr);
    mem_free(node);  // with its name
}

// ---------------------------------------------------------------------------
// Input levels

// Nested argument expansions and includes recurse once per level: besides
// the level limit, the scan stops with the same message before the call
// stack runs short (half the stack limit, at most 128 MiB, measured from the
// outermost entry call).
static uintptr_t stack_base = 0;
static uintptr_t stack_budget = 0;

// The budget from the stack limit, read once per process: every
// preprocessed text enters here, and callers that preprocess many short
// texts would otherwise pay a system call each.
static uintptr_t stack_budget_of_limit()
{
    static const uintptr_t budget = [] {
        struct rlimit limit;
        uint64_t size = 8u << 20;
        if (getrlimit(RLIMIT_STACK, &limit) == 0)
            size = limit.rlim_cur != RLIM_INFINITY ? uint64_t(limit.rlim_cur) : uint64_t(256u << 20);
        if (size > (256u << 20))
            size = 256u << 20;
        return uintptr_t(size / 2);
    }();
    return budget;
}

static void note_stack_base()
{
    if (level_top >= 0)
        return;
    stack_base = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    stack_budget = stack_budget_of_limit();
}

static bool stack_short()
{
    if (!stack_base)
        return false;
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return here < stack_base && stack_base - here > stack_budget;
}

static prepro_level *push_level(const char *name, uint32_t line, char *buffer, int64_t length, uint32_t kind)
{
    if (level_top >= PREPRO_MAX_LEVELS - 1 || stack_short()) {
        prepro_report(MSG_FATAL, 0, "NBRECURSI", "");
        return nullptr;
    }
    prepro_level *level = &levels[++level_top];
    *level = prepro_level{};
    level->name = name;
    level->line = line;
    level->buffer = buffer;
    level->position = buffer;
    level->length = length;
    level->kind = kind;
    level->frame_at_entry = frames;
    level->bol = true;
    return level;
}

static void pop_level()
{
    prepro_level *level = &levels[level_top];
    if (level->macro) {
        macro_node *node = level->macro;
        if (--node->busy == 0) {
            if (node->kind == KIND_DISABLED)
                node->kind = KIND_MACRO;
            if (node->removed) {
                node->busy = 0;
                node->removed = false;
                node->prev = node->next = nullptr;
                set_definition(node, nullptr);
                mem_free(node);  // with its name
            }
        }
    }
    mem_free(level->free_buffer);
    --level_top;
}

static void rescan(prepro_output *out);

// A copy of [start, end) followed by two NULs, from mem_malloc.
static char *scratch_copy(const char *start, int64_t length)
{
    char *copy = static_cast<char *>(mem_malloc(uint64_t(length) + 2));
    memcpy(copy, start, size_t(length));
    copy[length] = '\0';
    copy[length + 1] = '\0';
    return copy;
}

// Rescans copy (length bytes and two NULs, from mem_malloc; released here) in
// a scratch level into a new buffer of out.
static void expand_copy_to_buffer(prepro_output *out, char *copy, int64_t length, uint32_t purpose)
{
    // a small first buffer (it grows as the expansion needs): the allocator
    // serves it from its caches, where a large request would first sort its
    // freed small blocks
    out_init(out, 2 * length + 240, purpose, 1);
    const int32_t depth = level_top;
    prepro_level *level = push_level(nullptr, 1, copy, length, LEVEL_SCRATCH);
    if (level) {
        level->free_buffer = copy;
        rescan(out);
        while (level_top > depth)
            pop_level();
    } else {
        mem_free(copy);
    }
    out->buffer[out->used] = '\0';
}

// Rescans a copy of [start, end) in a scratch level into a new buffer of out.
static void expand_to_buffer(prepro_output *out, const char *start, const char *end, uint32_t purpose)
{
    const int64_t length = end - start;
    expand_copy_to_buffer(out, scratch_copy(start, length), length, purpose);
}

// ---------------------------------------------------------------------------
// Lexical helpers

// Skips a block comment starting at p ("/*"); newlines are counted in *lines
// and, when out is given, written to it. Answers the position after it.
static char *skip_block_comment(char *p, uint32_t *lines, prepro_output *out, bool *unterminated)
{
    // The comment ends at the first '*' of its body followed by '/', with
    // continuations allowed between them. The search stops at '/' and at
    // newlines only: a comment's stars ("** ..." lines) are looked at only
    // where a '/' or a continuation follows one.
    char *const body = p + 2;
    p = body;
    for (;;) {
        p = scan_to(p, '/', '\n');
        if (!*p) {
            if (unterminated)
                *unterminated = true;
            return p;
        }
        if (*p == '/') {
            if (p > body && p[-1] == '*')
                return p + 1;
            ++p;
            continue;
        }
        // a newline; the one of a continuation right after a star opens a
        // chain of continuations that can end the comment
        char *chain = p[-1] == '\\' ? p - 1 : (p[-1] == '\r' && p[-2] == '\\') ? p - 2 : nullptr;
        if (chain && chain > body && chain[-1] == '*') {
            uint32_t count = 0;
            char *q = chain;
            while (is_continuation(q)) {
                ++count;
                q += continuation_length(q);
            }
            if (lines)
                *lines += count;
            if (*q == '/')
                return q + 1;
            // no end: the chain's newlines are the comment's own (written;
            // each counted once, as any continuation's)
            if (out) {
                for (uint32_t i = 0; i < count; ++i)
                    out_char(out, '\n');
                out->line += count;
            }
            p = q;
            continue;
        }
        if (lines)
            ++*lines;
        if (out) {
            out_char(out, '\n');
            ++out->line;
        }
        ++p;
    }
}

// Skips a line comment starting at p; stops before its newline.
static char *skip_line_comment(char *p, uint32_t *lines)
{
    for (;;) {
        p = scan_to(p, '\n', '\\');
        if (!*p || *p == '\n')
            break;
        if (is_continuation(p)) {
            if (lines)
                ++*lines;
            p += continuation_length(p);
            continue;
        }
        ++p;
    }
    return p;
}

// The character after p's continuations: a comment starts when it is '*' or '/'.
static const char *after_continuations(const char *p, uint32_t *count)
{
    while (is_continuation(p)) {
        ++*count;
        p += continuation_length(p);
    }
    return p;
}

// Skips a string or character constant in a skipped group or a directive
// scan: answers the position after it, or the newline / end that left it
// open (UNTERSTRI reported).
static char *skip_literal(char *p, uint32_t *lines, bool *open)
{
    const char quote = *p++;
    for (;;) {
        if (!*p || (*p == '\n' && (quote == '\'' || pedantic || traditional))) {
            if (open)
                *open = true;
            if (!traditional || !*p)
                prepro_report(MSG_WARNING, 0, "UNTERSTRI", "");
            return p;
        }
        if (*p == '\\') {
            if (is_continuation(p)) {
                ++*lines;
                p += continuation_length(p);
                continue;
            }
            if (p[1])
                ++p;
            ++p;
            continue;
        }
        if (*p == '\n')
            ++*lines;
        if (*p == quote)
            return p + 1;
        ++p;
    }
}

// ---------------------------------------------------------------------------
// Directive table

static void do_define(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_undef(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_if(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_ifdef(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_else(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_elif(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_endif(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_include(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_pragma(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_warning(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static bool line_applied = false;
static void do_line(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);

static const directive_entry directive_table[] = {
    {6, do_define, "define", 1, 0, 1, 0},
    {2, do_if, "if", 5, 0, 0, 0},
    {5, do_ifdef, "ifdef", 3, 0, 0, 0},
    {6, do_ifdef, "ifndef", 4, 0, 0, 0},
    {5, do_endif, "endif", 9, 0, 0, 0},
    {4, do_else, "else", 6, 0, 0, 0},
    {4, do_elif, "elif", 7, 0, 0, 0},
    {7, do_include, "include", 2, 1, 0, 0},
    {12, do_include, "include_next", 2, 1, 0, 0},
    {5, do_undef, "undef", 8, 0, 0, 0},
    {6, do_pragma, "pragma", 22, 0, 0, 0},
    {7, do_warning, "warning", 23, 0, 0, 1},
    {5, do_warning, "error", 23, 0, 0, 1},
    {4, do_line, "line", 24, 0, 0, 0},
    {-1, nullptr, nullptr, 21, 0, 0, 0},
};

// The entries by the length of their names, each row ended by a null.
constexpr int32_t LONGEST_DIRECTIVE = 12;
struct directive_index {
    const directive_entry *by_length[LONGEST_DIRECTIVE + 1][5] = {};
    constexpr directive_index()
    {
        for (const directive_entry *e = directive_table; e->length >= 0; ++e) {
            const directive_entry **row = by_length[e->length];
            while (*row)
                ++row;
            *row = e;
        }
    }
};
static constexpr directive_index directives;

static const directive_entry *find_directive(const char *name, size_t length)
{
    if (length > size_t(LONGEST_DIRECTIVE))
        return nullptr;
    for (const directive_entry *const *e = directives.by_length[length]; *e; ++e)
        if ((*e)->name[0] == name[0] && memcmp((*e)->name, name, length) == 0)
            return *e;
    return nullptr;
}

// A directive's name: where it stands in the text, or, when continuations
// split it, its characters joined in spliced.
struct directive_name {
    const char *text = nullptr;
    size_t length = 0;
    std::string spliced;
    bool empty() const { return length == 0; }
};

// Reads a directive name after '#' (horizontal space, comments and
// continuations allowed before it, continuations inside it).
static char *read_directive_name(char *p, directive_name &name, uint32_t *lines)
{
    for (;;) {
        if (is_hspace(*p)) {
            ++p;
        } else if (is_continuation(p)) {
            ++*lines;
            p += continuation_length(p);
        } else if (p[0] == '/' && p[1] == '*') {
            p = skip_block_comment(p, lines, nullptr, nullptr);
        } else {
            break;
        }
    }
    char *run = p;
    while (is_id(*p))
        ++p;
    name.text = run;
    name.length = size_t(p - run);
    if (name.length == 0 || !is_continuation(p))
        return p;
    name.spliced.assign(run, name.length);
    while (is_continuation(p)) {
        ++*lines;
        p += continuation_length(p);
        // a run of name characters is appended at once
        run = p;
        while (is_id(*p))
            ++p;
        name.spliced.append(run, size_t(p - run));
    }
    name.text = name.spliced.data();
    name.length = name.spliced.size();
    return p;
}

// ---------------------------------------------------------------------------
// Conditionals

// The records of the two conditional stacks are reused rather than handed
// back to the allocator each time: a header opens and closes thousands.
template <typename T> struct record_pool {
    std::vector<T *> spare;
    T *take()
    {
        if (spare.empty())
            return static_cast<T *>(mem_calloc(1, sizeof(T)));
        T *record = spare.back();
        spare.pop_back();
        *record = T{};
        return record;
    }
    void give(T *record) { spare.push_back(record); }
    void release()
    {
        for (T *record : spare)
            mem_free(record);
        spare.clear();
        spare.shrink_to_fit();
    }
};
static record_pool<conditional_frame> frame_pool;
static record_pool<open_conditional> open_pool;

static void push_frame(const prepro_level *level, uint32_t kind, uint32_t succeeded)
{
    conditional_frame *frame = frame_pool.take();
    const prepro_level *named = innermost_named();
    frame->file = named ? named->name : (level->name ? level->name : "");
    frame->line = named ? named->line : level->line;
    frame->kind = kind;
    frame->succeeded = succeeded;
    frame->next = frames;
    frames = frame;
}

static void pop_frame()
{
    conditional_frame *frame = frames;
    if (!frame)
        return;
    frames = frame->next;
    frame_pool.give(frame);
}

static void pop_open_conditional()
{
    open_conditional *record = open_conds;
    if (!record)
        return;
    open_conds = record->previous;
    open_pool.give(record);
}

// Skips a conditional group without output: up to the directive that ends
// it (left unread), or with any_directive to any directive line.
static void skip_scan(prepro_level *level, bool any_directive)
{
    char *p = level->position;
    bool bol = level->bol;
    directive_name name;
    for (;;) {
        const char c = *p;
        if (!c)
            break;
        if (c == '\n') {
            ++level->line;
            bol = true;
            ++p;
            continue;
        }
        if (c == '\\') {
            if (is_continuation(p)) {
                ++level->line;
                p += continuation_length(p);
            } else {
                p += p[1] ? 2 : 1;
                bol = false;
            }
            continue;
        }
        if (c == '"' || c == '\'') {
            level->position = p;
            uint32_t lines = 0;
            p = skip_literal(p, &lines, nullptr);
            level->line += lines;
            bol = false;
            continue;
        }
        if (c == '/' && p[1] == '*') {
            uint32_t lines = 0;
            p = skip_block_comment(p, &lines, nullptr, nullptr);
            level->line += lines;
            continue;
        }
        if (c == '/' && p[1] == '/') {
            uint32_t lines = 0;
            p = skip_line_comment(p, &lines);
            level->line += lines;
            continue;
        }
        if (is_hspace(c)) {
            ++p;
            continue;
        }
        if (c == '#' && bol) {
            uint32_t lines = 0;
            char *after = read_directive_name(p + 1, name, &lines);
            const directive_entry *e = find_directive(name.text, name.length);
            if (e && any_directive) {
                level->position = p;
                level->bol = true;
                return;
            }
            level->line += lines;
            bol = false;
            if (e && (e->code == 3 || e->code == 4 || e->code == 5)) {
                push_frame(level, uint32_t(e->code), 0);
            } else if (e && (e->code == 6 || e->code == 7 || e->code == 9)) {
                if (frames == level->frame_at_entry) {
                    std::string shown(1, '#');
                    shown.append(name.text, name.length);
                    prepro_report(MSG_WARNING, 0, "NOCONDITI", shown.c_str());
                } else if (open_conds && frames == open_conds->frame) {
                    level->line -= lines;
                    level->position = p;
                    level->bol = true;
                    return;
                } else if (e->code == 9) {
                    pop_frame();
                } else {
                    if (frames->kind == 6)
                        prepro_report(MSG_WARNING, 0, "ELIFAELSE",
                                      translated("Warning Parameter", "else or elif").c_str());
                    frames->kind = uint32_t(e->code);
                }
            }
            p = after;
            continue;
        }
        // Up to the next character that can end the line, escape it or
        // start a literal or a comment, nothing matters: a '#' there is
        // no longer at the beginning of a line.
        bol = false;
        p = scan_to(p + 1, '\n', '\\', '"', '\'', '/');
    }
    level->position = p;
    level->bol = bol;
}

// skip_scan, remembered for kept file texts: a group skipped once in a text
// (a guarded header's body, a branch of a header included again) is passed
// at once the next time, when the scan ended at its closing directive and
// reported nothing. Such a scan depends on the text alone: the conditionals
// it meets inside are opened and closed within it.
static void skip_group(prepro_level *level, bool any_directive)
{
    file_skips *skips = level->skips;
    if (!skips || any_directive || !open_conds || frames != open_conds->frame || frames == level->frame_at_entry) {
        skip_scan(level, any_directive);
        return;
    }
    const int64_t key = (level->position - level->buffer) * 2 + (level->bol ? 1 : 0);
    const auto hit = skips->ends.find(key);
    if (hit != skips->ends.end()) {
        level->position = level->buffer + hit->second.end;
        level->line += hit->second.lines;
        level->bol = true;
        return;
    }
    const uint64_t reports = report_count;
    const conditional_frame *start = frames;
    const uint32_t line = level->line;
    skip_scan(level, false);
    if (report_count == reports && frames == start && *level->position == '#' && level->bol)
        skips->ends.emplace(key, skip_end{level->position - level->buffer, level->line - line});
}

static void conditional_skip(prepro_level *level, prepro_output *out, bool skip)
{
    push_frame(level, 5, skip ? 0 : 1);
    open_conditional *record = open_pool.take();
    record->frame = frames;
    record->skipping = skip ? 1 : 0;
    record->line = frames->line;
    record->previous = open_conds;
    open_conds = record;
    if (skip)
        skip_group(level, false);
    else
        line_marker(level, out, true);
}

// ---------------------------------------------------------------------------
// Definitions

static std::string normalized_space(const char *text, int64_t length, bool trim_front, bool trim_back)
{
    std::string out;
    bool in_space = false;
    for (int64_t i = 0; i < length; ++i) {
        if (is_space(text[i])) {
            in_space = true;
            continue;
        }
        if (in_space && (!out.empty() || !trim_front))
            out += ' ';
        in_space = false;
        out += text[i];
    }
    if (in_space && !trim_back && (!out.empty() || !trim_front))
        out += ' ';
    return out;
}

static bool same_definition(const macro_definition *a, const macro_definition *b)
{
    if (a->nparams != b->nparams || strcmp(a->param_names, b->param_names) != 0)
        return false;
    const macro_ref *ra = a->refs, *rb = b->refs;
    const char *ta = a->text, *tb = b->text;
    bool first = true;
    for (;;) {
        if (!ra || !rb) {
            if (ra || rb)
                return false;
            const int64_t la = a->length - (ta - a->text), lb = b->length - (tb - b->text);
            return normalized_space(ta, la, first, true) == normalized_space(tb, lb, first, true);
        }
        if (ra->index != rb->index || ra->quote != rb->quote || ra->paste_before != rb->paste_before ||
            ra->paste_after != rb->paste_after)
            return false;
        if (normalized_space(ta, ra->literal_length, first, false) !=
            normalized_space(tb, rb->literal_length, first, false))
            return false;
        ta += ra->literal_length;
        tb += rb->literal_length;
        first = false;
        ra = ra->next;
        rb = rb->next;
    }
}

struct parameter_list {
    std::vector<std::string> names;
    int32_t variadic = 0;
};

static int32_t parameter_index(const parameter_list &params, const char *name, size_t length)
{
    for (size_t i = 0; i < params.names.size(); ++i)
        if (params.names[i].size() == length && memcmp(params.names[i].data(), name, length) == 0)
            return int32_t(i);
    if (params.variadic == 2 && length == 11 && memcmp(name, "__VA_ARGS__", 11) == 0)
        return -1;
    return -2;
}

// Builds the stored expansion of a body.
static macro_definition *collect_expansion(const char *body, const char *end, const parameter_list *params,
                                           int32_t nparams)
{
    std::string exp;
    // room for the expansion at once when the body has no blanks at its
    // ends (those become marker pairs): the body and a final marker pair
    exp.reserve(size_t(end - body) + 3);
    macro_ref *first = nullptr, **tail = &first;
    macro_ref *last_ref = nullptr;
    size_t literal_start = 0, last_ref_end = size_t(-1);
    bool paste_next = false;

    const char *e = end;
    while (e > body && is_space(e[-1]))
        --e;
    const char *p = body;
    while (p < e && is_space(*p)) {
        exp += '\n';
        exp += ' ';
        ++p;
    }
    auto add_ref = [&](int32_t index, uint8_t quote) {
        auto *r = static_cast<macro_ref *>(mem_calloc(1, sizeof(macro_ref)));
        r->index = index;
        r->quote = quote;
        r->literal_length = int32_t(exp.size() - literal_start);
        r->paste_before = paste_next ? 1 : 0;
        paste_next = false;
        literal_start = exp.size();
        last_ref_end = exp.size();
        *tail = r;
        tail = &r->next;
        last_ref = r;
    };
    while (p < e) {
        const char c = *p;
        if (c == '"' || c == '\'') {
            const char quote = c;
            const char *q = p + 1;
            while (q < e && *q != quote) {
                if (*q == '\\' && q + 1 < e)
                    ++q;
                ++q;
            }
            if (q < e)
                ++q;
            if (traditional && params) {
                // parameters are replaced inside literals, without added quotes
                exp += c;
                const char *r = p + 1;
                const char *stop = (q <= e && q > p + 1 && q[-1] == quote) ? q - 1 : q;
                while (r < stop) {
                    if (is_start(*r)) {
                        const char *s = r;
                        while (r < stop && is_id(*r))
                            ++r;
                        const int32_t index = parameter_index(*params, s, size_t(r - s));
                        if (index >= -1)
                            add_ref(index, uint8_t(quote));
                        else
                            exp.append(s, size_t(r - s));
                        continue;
                    }
                    exp += *r++;
                }
                exp.append(stop, size_t(q - stop));
            } else {
                exp.append(p, size_t(q - p));
            }
            paste_next = false;
            p = q;
            continue;
        }
        if (!traditional && c == '#' && p + 1 < e && p[1] == '#') {
            while (exp.size() > literal_start && (exp.back() == ' ' || exp.back() == '\t'))
                exp.pop_back();
            if (last_ref && last_ref_end == exp.size())
                last_ref->paste_after = 1;
            p += 2;
            while (p < e && is_hspace(*p))
                ++p;
            paste_next = true;
            continue;
        }
        if (!traditional && c == '#') {
            ++p;
            uint8_t quote = '"';
            if (p < e && *p == '@') {
                quote = '\'';
                ++p;
            }
            while (p < e && is_hspace(*p))
                ++p;
            const char *s = p;
            while (p < e && is_id(*p))
                ++p;
            const int32_t index = (params && s < p && is_start(*s)) ? parameter_index(*params, s, size_t(p - s)) : -2;
            if (index < -1) {
                prepro_report(MSG_WARNING, 0, "OPERMACRO", "");
                exp.append(s, size_t(p - s));
                continue;
            }
            add_ref(index, quote);
            continue;
        }
        if (c == '\\' && p + 1 < e) {
            if (p[1] == '#') {
                exp += '#';
            } else {
                exp += c;
                exp += p[1];
            }
            p += 2;
            continue;
        }
        if (c == '/' && p + 1 < e && p[1] == '*' && traditional) {
            const char *q = p + 2;
            while (q + 1 < e && !(q[0] == '*' && q[1] == '/'))
                ++q;
            p = q + 1 < e ? q + 2 : e;
            continue;
        }
        if (is_start(c)) {
            const char *s = p;
            while (p < e && is_id(*p))
                ++p;
            const int32_t index = params ? parameter_index(*params, s, size_t(p - s)) : -2;
            if (index >= -1) {
                add_ref(index, 0);
            } else {
                exp.append(s, size_t(p - s));
                paste_next = false;
            }
            continue;
        }
        if (c >= '0' && c <= '9') {
            const char *s = p;
            while (p < e && (is_id(*p) || *p == '.'))
                ++p;
            exp.append(s, size_t(p - s));
            paste_next = false;
            continue;
        }
        exp += c;
        if (!is_space(c))
            paste_next = false;
        ++p;
    }
    if (e < end) {
        for (const char *t = e; t < end; ++t) {
            exp += '\n';
            exp += (*t == '\n') ? ' ' : *t;
        }
    } else if (!traditional) {
        if (exp.find("//") != std::string::npos)
            exp += ' ';
        else
            exp += "\n ";
    }
    std::string joined;
    if (params)
        for (size_t i = params->names.size(); i-- > 0;) {
            joined += params->names[i];
            if (i)
                joined += ", ";
        }
    // one block: the record, then its text, then the parameter names
    auto *def = static_cast<macro_definition *>(
        mem_malloc(sizeof(macro_definition) + exp.size() + 1 + joined.size() + 1));
    *def = macro_definition{};
    def->nparams = nparams;
    def->length = int32_t(exp.size());
    def->text = reinterpret_cast<char *>(def + 1);
    memcpy(def->text, exp.c_str(), exp.size() + 1);
    def->refs = first;
    def->param_names = def->text + exp.size() + 1;
    memcpy(def->param_names, joined.c_str(), joined.size() + 1);
    return def;
}

static void enter_definition(const char *name, int32_t length, macro_definition *def)
{
    const int64_t hash = int64_t(name_hash(name, length));
    macro_node *node = macro_lookup(name, length, hash);
    if (!node) {
        macro_install(name, length, KIND_MACRO, def, 0, hash);
        return;
    }
    const std::string shown(name, size_t(length));
    if (node->kind == KIND_MACRO || node->kind == KIND_DISABLED) {
        if (!same_definition(node->def, def))
            prepro_report(MSG_WARNING, 0, "IDENREDEF", shown.c_str());
        set_definition(node, def);
        return;
    }
    if (node->kind != KIND_CONSTANT)
        prepro_report(MSG_WARNING, 0, "IDENREDEF", shown.c_str());
    node->kind = KIND_MACRO;
    set_definition(node, def);
}

static void define_text(const char *text, const char *end)
{
    const char *p = text;
    p = skip_hspace(p, end);
    const char *name = p;
    while (p < end && is_id(*p))
        ++p;
    const int32_t length = int32_t(p - name);
    if (length == 0) {
        prepro_report(MSG_WARNING, 0, "INVAMACRO", "");
    } else if (!is_start(*name)) {
        prepro_report(MSG_WARNING, 0, "INVAMACRO", std::string(name, size_t(length)).c_str());
    } else if (length == 7 && memcmp(name, "defined", 7) == 0) {
        prepro_report(MSG_WARNING, 0, "INVDEFINE", "");
    }
    if (p < end && (*p == '(' || *p == '[')) {
        const char closer = *p == '(' ? ')' : ']';
        const int32_t bracket = *p == '[' ? 1 : 0;
        parameter_list params;
        ++p;
        for (;;) {
            p = skip_hspace(p, end);
            if (p >= end) {
                prepro_report(MSG_WARNING, 0, "UNTPARDEF", "");
                return;
            }
            if (*p == closer && params.names.empty())
                break;
            if (params.variadic) {
                prepro_report(MSG_WARNING, 0, "BADPARDEF",
                              translated("Warning Parameter", "another parameter follow \"...\"").c_str());
                return;
            }
            if (!is_start(*p) && *p != '.')
                prepro_report(MSG_WARNING, 0, "PARASTART", std::string(p, size_t(end - p)).c_str());
            const char *s = p;
            while (p < end && is_id(*p))
                ++p;
            const char *dots = p;
            while (p < end && *p == '.')
                ++p;
            const int64_t ndots = p - dots;
            if (ndots && ndots != 3)
                prepro_report(MSG_WARNING, 0, "BADPARDEF", translated("Warning Parameter", "\"...\" expected").c_str());
            if (ndots)
                params.variadic = dots > s ? 1 : 2;
            if (dots == s && !ndots) {
                prepro_report(MSG_WARNING, 0, "BADPARDEF", std::string(s, size_t(end - s)).c_str());
                return;
            }
            params.names.emplace_back(s, size_t(dots - s));
            p = skip_hspace(p, end);
            if (p >= end) {
                prepro_report(MSG_WARNING, 0, "UNTPARDEF", "");
                return;
            }
            if (*p == ',') {
                ++p;
                continue;
            }
            if (*p == closer)
                break;
            prepro_report(MSG_WARNING, 0, "BADPARDEF", std::string(p, size_t(end - p)).c_str());
            return;
        }
        ++p;
        if (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        macro_definition *def = collect_expansion(p, end, &params, int32_t(params.names.size()));
        def->variadic = params.variadic;
        def->bracket = bracket;
        enter_definition(name, length, def);
        return;
    }
    if (p < end && is_hspace(*p))
        ++p;
    macro_definition *def = collect_expansion(p, end, nullptr, -1);
    enter_definition(name, length, def);
}

static void do_define(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *)
{
    define_text(text, end);
}

static void undef_text(const char *text, const char *end)
{
    const char *p = text;
    p = skip_hspace(p, end);
    const char *name = p;
    while (p < end && is_id(*p))
        ++p;
    const int32_t length = int32_t(p - name);
    if (length == 0)
        return;
    if (length == 7 && memcmp(name, "defined", 7) == 0)
        prepro_report(MSG_WARNING, 0, "UNDEFININ", "defined");
    while (macro_node *node = macro_lookup(name, length, -1)) {
        if (node->kind != KIND_CONSTANT && node->kind != KIND_MACRO)
            prepro_report(MSG_WARNING, 0, "UNDEFININ", std::string(name, size_t(length)).c_str());
        macro_unlink(node);
    }
}

static void do_undef(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *)
{
    undef_text(text, end);
}

// Runs f inside a temporary named level (messages are located there).
template <typename F> static void in_temporary_level(const char *name, F f)
{
    static char empty[2] = {0, 0};
    if (!push_level(name, 1, empty, 0, LEVEL_TEXT))
        return;
    f();
    pop_level();
}

static void define_option(const char *text)
{
    in_temporary_level("*Initialization*", [&] {
        const char *p = text;
        while (is_id(*p))
            ++p;
        if (p == text || (*p && *p != '=')) {
            const std::string shown = std::string("-D") + text;
            prepro_report(MSG_WARNING, 0, "MALFOROPT", shown.c_str());
            return;
        }
        std::string def(text, size_t(p - text));
        def += ' ';
        if (!*p) {
            def += '1';
        } else {
            for (const char *q = p + 1; *q;) {
                if (is_continuation(q)) {
                    q += continuation_length(q);
                    continue;
                }
                def += *q++;
            }
        }
        define_text(def.data(), def.data() + def.size());
    });
}

// ---------------------------------------------------------------------------
// Expansion

static void month_day_time()
{
    if (time_read)
        return;
    const time_t now = time(nullptr);
    localtime_r(&now, &run_time);
    time_read = true;
}

static bool is_blank_text(const std::string &text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && i + 1 < text.size() && is_marker_second(text[i + 1])) {
            ++i;
            continue;
        }
        if (!is_space(text[i]))
            return false;
    }
    return true;
}

// Marker-aware trimming of white space (and no-expand marks where asked).
static void trim_front(std::string &text, bool drop_mark_after_name)
{
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n' && i + 1 < text.size() && is_space(text[i + 1]))
            i += 2;
        else if (is_space(text[i]))
            ++i;
        else
            break;
    }
    text.erase(0, i);
    if (drop_mark_after_name && !text.empty() && is_start(text[0])) {
        size_t n = 0;
        while (n < text.size() && is_id(text[n]))
            ++n;
        if (text.compare(n, 2, "\n-") == 0)
            text.erase(n, 2);
    }
}

static void trim_back(std::string &text, bool drop_marks)
{
    for (;;) {
        const size_t n = text.size();
        if (n >= 2 && text[n - 2] == '\n' && (is_space(text[n - 1]) || (drop_marks && text[n - 1] == '-')))
            text.resize(n - 2);
        else if (n && is_space(text[n - 1]) && !(n >= 2 && text[n - 2] == '\n'))
            text.resize(n - 1);
        else
            break;
    }
}

static std::string stringify(const std::string &raw_in, char quote)
{
    std::string raw = raw_in;
    trim_front(raw, false);
    trim_back(raw, false);
    std::string out;
    if (!traditional)
        out += quote;
    bool in_quotes = false, escaped = false, pending_space = false;
    char current = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\n' && i + 1 < raw.size() && raw[i + 1] == '-') {
            ++i;
            continue;
        }
        if (!in_quotes && is_space(c)) {
            if (c == '\n' && i + 1 < raw.size() && is_space(raw[i + 1]))
                ++i;
            pending_space = true;
            continue;
        }
        if (pending_space) {
            out += ' ';
            pending_space = false;
        }
        if (escaped) {
            escaped = false;
        } else if (c == '"' || c == '\'') {
            if (!in_quotes) {
                in_quotes = true;
                current = c;
            } else if (c == current) {
                in_quotes = false;
            }
        } else if (c == '\\' && in_quotes) {
            escaped = true;
        }
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\' && in_quotes) {
            out += "\\\\";
        } else if (!isprint(static_cast<unsigned char>(c)) && c != ' ') {
            char code[8];
            snprintf(code, sizeof code, "\\%03o", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    if (!traditional)
        out += quote;
    return out;
}

static std::string expanded_text(const std::string &raw)
{
    prepro_output scratch;
    expand_to_buffer(&scratch, raw.data(), raw.data() + raw.size(), OUT_ARGUMENT);
    std::string result(scratch.buffer, size_t(scratch.used));
    mem_free(scratch.buffer);
    return result;
}

static void write_special(macro_node *node, prepro_output *out)
{
    if (node->kind == KIND_DEFINED) {
        prepro_level *level = &levels[level_top];
        char *p = level->position;
        while (is_hspace(*p) || (*p == '\n' && is_marker_second(p[1]) && p[1] != '-'))
            p += *p == '\n' ? 2 : 1;
        bool paren = false;
        if (*p == '(') {
            paren = true;
            ++p;
            while (is_hspace(*p) || (*p == '\n' && is_marker_second(p[1]) && p[1] != '-'))
                p += *p == '\n' ? 2 : 1;
        }
        const char *name = p;
        while (is_id(*p))
            ++p;
        const int32_t length = int32_t(p - name);
        if (p[0] == '\n' && p[1] == '-')
            p += 2;
        bool ok = length > 0;
        if (ok && paren) {
            while (is_hspace(*p) || (*p == '\n' && is_marker_second(p[1])))
                p += *p == '\n' ? 2 : 1;
            if (*p == ')')
                ++p;
            else
                ok = false;
        }
        if (!ok) {
            prepro_report(MSG_WARNING, 0, "ERDEFINED", "");
            out_str(out, " 0 ");
            level->position = p;
            return;
        }
        level->position = p;
        out_text(out, macro_lookup(name, length, -1) ? " 1 " : " 0 ", 3);
        return;
    }
    const prepro_level *named = innermost_named();
    if (!named) {
        prepro_report(MSG_WARNING, 0, "FICINCONN", "");
        return;
    }
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    switch (node->kind) {
    case KIND_LINE:
        out_str(out, std::to_string(named->line));
        break;
    case KIND_DATE:
        month_day_time();
        snprintf(text, sizeof text, "\"%s %2d %4d\"", months[run_time.tm_mon % 12], run_time.tm_mday,
                 run_time.tm_year + 1900);
        out_str(out, text);
        break;
    case KIND_TIME:
        month_day_time();
        snprintf(text, sizeof text, "\"%02d:%02d:%02d\"", run_time.tm_hour, run_time.tm_min, run_time.tm_sec);
        out_str(out, text);
        break;
    case KIND_FILE:
        out_str(out, std::string("\"") + named->name + "\"");
        break;
    case KIND_BASE_FILE:
        out_str(out, std::string("\"") + (levels[0].name ? levels[0].name : "") + "\"");
        break;
    case KIND_INCLUDE_LEVEL: {
        int32_t count = 0;
        for (int32_t i = 0; i <= level_top; ++i)
            if (levels[i].name)
                ++count;
        out_str(out, std::to_string(count - 1));
        break;
    }
    case KIND_CONSTANT:
        out_str(out, std::to_string(node->value));
        break;
    default:
        break;
    }
}

static void push_expansion(macro_node *node, char *buffer, int64_t length, char *to_free)
{
    prepro_level *level = push_level(nullptr, 0, buffer, length, LEVEL_MACRO);
    if (!level) {
        mem_free(to_free);
        return;
    }
    level->macro = node;
    level->def = node->def;
    level->free_buffer = to_free;
    level->bol = false;
    ++node->busy;
    if (!traditional)
        node->kind = KIND_DISABLED;
}

// Collects the arguments of a call whose opening character has been read;
// base is the depth of the level whose scan is running.
static bool collect_arguments(const macro_definition *def, char opener, int32_t base, std::vector<std::string> &args)
{
    const char open_c = def->bracket ? '[' : '(';
    const char close_c = def->bracket ? ']' : ')';
    const char closer = opener == '(' ? ')' : ']';
    int32_t depth = 0;
    args.assign(1, std::string());
    for (;;) {
        prepro_level *level = &levels[level_top];
        char *p = level->position;
        const char c = *p;
        if (!c) {
            if (level->kind == LEVEL_MACRO && level_top > base) {
                pop_level();
                continue;
            }
            prepro_report(MSG_WARNING, 0, "ERRINLINE", "unterminated macro call");
            return false;
        }
        std::string &arg = args.back();
        const bool named = level->name != nullptr;
        if (c == '"' || c == '\'') {
            const char quote = c;
            arg += c;
            ++p;
            while (*p && *p != quote) {
                if (named && is_continuation(p)) {
                    ++level->line;
                    p += continuation_length(p);
                    continue;
                }
                if (*p == '\\' && p[1]) {
                    arg += *p++;
                } else if (*p == '\n') {
                    if (named)
                        ++level->line;
                    if (quote == '\'')
                        break;
                }
                arg += *p++;
            }
            if (*p == quote)
                arg += *p++;
            level->position = p;
            continue;
        }
        if (c == '\n') {
            if (named) {
                arg += "\n\n";
                ++level->line;
                level->position = p + 1;
            } else if (is_marker_second(p[1])) {
                arg += c;
                arg += p[1];
                level->position = p + 2;
            } else {
                arg += "\n\n";
                level->position = p + 1;
            }
            continue;
        }
        if (level->kind != LEVEL_MACRO) {
            if (is_continuation(p)) {
                if (named)
                    ++level->line;
                level->position = p + continuation_length(p);
                continue;
            }
            if (c == '/' && p[1] == '*') {
                uint32_t lines = 0;
                level->position = skip_block_comment(p, &lines, nullptr, nullptr);
                if (named)
                    level->line += lines;
                for (uint32_t i = 0; i < lines; ++i)
                    arg += "\n\n";
                arg += ' ';
                continue;
            }
            if (c == '/' && p[1] == '/') {
                uint32_t lines = 0;
                level->position = skip_line_comment(p, &lines);
                if (named)
                    level->line += lines;
                arg += ' ';
                continue;
            }
        }
        level->position = p + 1;
        if (depth == 0 && c == ',') {
            args.emplace_back();
            continue;
        }
        if (depth == 0 && c == closer)
            return true;
        if (c == open_c)
            ++depth;
        else if (c == close_c && depth > 0)
            --depth;
        arg += c;
    }
}

static void expand_macro(macro_node *node, prepro_output *out, char opener, int32_t base)
{
    if (level_top > PREPRO_MAX_LEVELS - 2 || stack_short()) {
        prepro_report(MSG_FATAL, 0, "NBRECURSI", "");
        return;
    }
    if (node->kind != KIND_MACRO) {
        write_special(node, out);
        return;
    }
    const macro_definition *def = node->def;
    if (def->nparams < 0) {
        push_expansion(node, def->text, def->length, nullptr);
        return;
    }
    std::vector<std::string> args;
    collect_arguments(def, opener, base, args);
    int32_t nargs = int32_t(args.size());
    if (nargs == 1 && is_blank_text(args[0]))
        nargs = 0;
    const char *const name = node->name;  // (ends with a NUL; reported before any nested expansion)
    const int32_t nparams = def->nparams;
    if (nparams == 0) {
        if (nargs > 0)
            prepro_report(MSG_WARNING, 0, "ARGTOMACR", name);
        push_expansion(node, def->text, def->length, nullptr);
        return;
    }
    if (!def->variadic && nargs > nparams)
        prepro_report(MSG_WARNING, 0, "TOMANYARG", name);
    const bool variable_part_only = def->variadic && nargs >= nparams - 1;
    if (nargs == 0 && !(nparams == 1 && traditional) && !variable_part_only)
        prepro_report(MSG_WARNING, 0, "NOARTOMAC", name);
    else if (nargs > 0 && nargs < nparams && !variable_part_only)
        prepro_report(MSG_WARNING, 0, "NBARGMACR", name);
    if (nargs == 0)
        args.clear();
    while (int32_t(args.size()) < nparams)
        args.emplace_back();

    std::string joined;
    if (def->variadic == 1) {
        for (size_t i = size_t(nparams); i < args.size(); ++i)
            joined += "," + args[i];
    } else if (def->variadic == 2) {
        for (size_t i = size_t(nparams - 1); i < args.size(); ++i) {
            if (i > size_t(nparams - 1))
                joined += ',';
            joined += args[i];
        }
    }
    if (joined.size() > (c_build ? 999u : 9999u))
        prepro_report(MSG_FATAL, 0, "TOMANYARG", name);

    std::vector<std::string> expanded(args.size());
    // whether each argument is expanded yet: in place for up to 16
    char done_in_place[16] = {};
    std::vector<char> done_more;
    char *expanded_done = done_in_place;
    if (args.size() > sizeof done_in_place) {
        done_more.assign(args.size(), 0);
        expanded_done = done_more.data();
    }
    std::string joined_expanded;
    bool joined_done = false;
    std::string exp;
    const char *t = def->text;
    for (const macro_ref *r = def->refs; r; r = r->next) {
        exp.append(t, size_t(r->literal_length));
        t += r->literal_length;
        const std::string &raw = r->index < 0 ? joined : args[size_t(r->index)];
        if (r->quote) {
            exp += stringify(raw, char(r->quote));
        } else if (r->paste_before || r->paste_after) {
            std::string piece = raw;
            if (r->paste_before)
                trim_front(piece, true);
            if (r->paste_after)
                trim_back(piece, true);
            exp += piece;
        } else if (r->index < 0) {
            if (!joined_done) {
                joined_expanded = expanded_text(joined);
                joined_done = true;
            }
            exp += joined_expanded;
        } else {
            const size_t i = size_t(r->index);
            if (!expanded_done[i]) {
                expanded[i] = expanded_text(args[i]);
                expanded_done[i] = true;
            }
            exp += expanded[i];
        }
    }
    if (def->variadic == 1 && !joined.empty())
        exp += expanded_text(joined);
    exp.append(t, size_t(def->length - (t - def->text)));
    char *buffer = static_cast<char *>(mem_malloc(exp.size() + 2));
    memcpy(buffer, exp.data(), exp.size());
    buffer[exp.size()] = '\0';
    buffer[exp.size() + 1] = '\0';
    push_expansion(node, buffer, int64_t(exp.size()), buffer);
}

// Looks past blanks, newlines, comments and markers for the opening
// character of a call; when found, the input is left after it (exhausted
// expansion levels popped) and the newlines passed are written to out.
static bool find_call_opener(const macro_definition *def, prepro_output *out, int32_t base, char *opener)
{
    int32_t k = level_top;
    char *p = levels[k].position;
    uint32_t newlines = 0;
    for (;;) {
        const char c = *p;
        const prepro_level &level = levels[k];
        if (!c) {
            if (level.kind == LEVEL_MACRO && k > base) {
                --k;
                p = levels[k].position;
                newlines = 0;
                continue;
            }
            return false;
        }
        if (c == '\n' && !level.name && is_marker_second(p[1])) {
            p += 2;
            continue;
        }
        if (is_hspace(c)) {
            ++p;
            continue;
        }
        if (c == '\n') {
            if (level.name)
                ++newlines;
            ++p;
            continue;
        }
        if (level.kind != LEVEL_MACRO) {
            if (is_continuation(p)) {
                if (level.name)
                    ++newlines;
                p += continuation_length(p);
                continue;
            }
            if (c == '/' && p[1] == '*') {
                bool open = false;
                uint32_t lines = 0;
                p = skip_block_comment(p, &lines, nullptr, &open);
                if (open)
                    return false;
                if (level.name)
                    newlines += lines;
                continue;
            }
            if (c == '/' && p[1] == '/') {
                p = skip_line_comment(p, level.name ? &newlines : nullptr);
                continue;
            }
        }
        if (c == '(' || (c == '[' && def->bracket)) {
            *opener = c;
            while (level_top > k)
                pop_level();
            levels[k].position = p + 1;
            if (levels[k].name) {
                levels[k].line += newlines;
                for (uint32_t i = 0; i < newlines; ++i)
                    out_char(out, '\n');
                out->line += newlines;
            }
            return true;
        }
        return false;
    }
}

// ---------------------------------------------------------------------------
// Directive lines

static bool starts_sizeof_pragma(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && is_hspace(text[i]))
        ++i;
    if (text.compare(i, 5, "orlim") != 0 || (i + 5 < text.size() && is_id(text[i + 5])))
        return false;
    i += 5;
    while (i < text.size() && is_hspace(text[i]))
        ++i;
    size_t j = i;
    while (j < text.size() && is_id(text[j]))
        ++j;
    const size_t n = j - i;
    if (n == 0 || n > 6)
        return false;
    return text.compare(i, n, "sizeof", 0, n) == 0 || text.compare(i, n, "signof", 0, n) == 0;
}

// Handles the line whose '#' is at the level's position: a directive, a
// line holding only '#' (removed) or ordinary text (the '#' is copied).
// The texts of the directives being handled, by depth (a handler reads the
// directives of the files it includes); never released, like the tables.
static std::vector<std::string *> *directive_texts = new std::vector<std::string *>;
static size_t directive_depth = 0;

struct directive_text_slot {
    std::string &text;
    directive_text_slot() : text(take()) {}
    ~directive_text_slot()
    {
        // the room of a very long directive is not kept
        if (text.capacity() > 65536)
            std::string().swap(text);
        --directive_depth;
    }
    directive_text_slot(const directive_text_slot &) = delete;
    directive_text_slot &operator=(const directive_text_slot &) = delete;
    static std::string &take()
    {
        if (directive_depth == directive_texts->size())
            directive_texts->push_back(new std::string);
        std::string &text = *(*directive_texts)[directive_depth++];
        text.clear();
        return text;
    }
};

static void handle_directive(prepro_level *level, prepro_output *out)
{
    char *hash = level->position;
    uint32_t lines = 0;
    directive_name name;
    char *p = read_directive_name(hash + 1, name, &lines);
    const directive_entry *entry = name.empty() ? nullptr : find_directive(name.text, name.length);
    if (!entry) {
        if (name.empty()) {
            // a line holding only '#' is removed
            char *q = p;
            uint32_t more = lines;
            for (;;) {
                if (is_hspace(*q)) {
                    ++q;
                } else if (q[0] == '/' && q[1] == '*') {
                    q = skip_block_comment(q, &more, nullptr, nullptr);
                } else if (q[0] == '/' && q[1] == '/') {
                    q = skip_line_comment(q, &more);
                } else if (is_continuation(q)) {
                    ++more;
                    q += continuation_length(q);
                } else {
                    break;
                }
            }
            if (!*q || *q == '\n') {
                level->position = q;
                level->line += more;
                return;
            }
        }
        if (out->purpose != OUT_IF)
            out_char(out, '#');
        level->position = hash + 1;
        level->bol = false;
        return;
    }
    // The directive's text, cleaned of continuations and comments, in the
    // text of its depth: a directive's handler can read further directives
    // (an included file), each in a text of its own, and the texts keep
    // their room from one directive to the next.
    const directive_text_slot slot;
    std::string &text = slot.text;
    bool dropped = false;
    bool angle_open = false;
    {
        const char *q = p;
        while (is_hspace(*q))
            ++q;
        angle_open = entry->angle && *q == '<';
    }
    const bool keep_comments = traditional && entry->keep_comments;
    // room for the rest of the physical line at once, so that a long line is
    // copied without growing the copy step by step
    text.reserve(size_t(scan_to(p, '\n') - p));
    while (*p && *p != '\n') {
        const char c = *p;
        if (is_continuation(p)) {
            ++lines;
            const char *after = p + continuation_length(p);
            const bool before_blank = !text.empty() && is_hspace(text.back());
            const bool after_blank = is_hspace(*after);
            if (before_blank || after_blank) {
                while (!text.empty() && is_hspace(text.back()))
                    text.pop_back();
                text += ' ';
                while (is_hspace(*after))
                    ++after;
            }
            p = const_cast<char *>(after);
            continue;
        }
        if (c == '/' && p[1] == '*') {
            char *start = p;
            bool open = false;
            p = skip_block_comment(p, &lines, nullptr, &open);
            if (keep_comments)
                text.append(start, size_t(p - start));
            else if (!traditional)
                text += ' ';
            if (open)
                prepro_report(MSG_WARNING, 0, "UNTERCOMM", "");
            continue;
        }
        if (c == '/' && p[1] == '/') {
            p = skip_line_comment(p, &lines);
            text += ' ';
            continue;
        }
        if (c == '"' || c == '\'') {
            char *start = p;
            bool open = false;
            const uint32_t before = level->line;
            level->line += lines;
            uint32_t in_lines = 0;
            p = skip_literal(p, &in_lines, &open);
            level->line = before;
            lines += in_lines;
            // copied in pieces between the continuations it holds
            for (char *r = start; r < p;) {
                const char *next = static_cast<const char *>(memchr(r, '\\', size_t(p - r)));
                const char *stop = next ? next : p;
                text.append(r, size_t(stop - r));
                r = const_cast<char *>(stop);
                if (r < p) {
                    if (is_continuation(r)) {
                        r += continuation_length(r);
                    } else {
                        text += *r;
                        ++r;
                    }
                }
            }
            if (open && !traditional) {
                dropped = true;
                break;
            }
            continue;
        }
        if (c == '<' && angle_open) {
            while (*p && *p != '\n' && *p != '>')
                text += *p++;
            if (*p == '>')
                text += *p++;
            angle_open = false;
            continue;
        }
        // a run of ordinary characters is copied in one piece
        const char *run = angle_open ? scan_to(p + 1, '\n', '\\', '/', '"', '\'', '<')
                                     : scan_to(p + 1, '\n', '\\', '/', '"', '\'');
        text.append(p, size_t(run - p));
        p = const_cast<char *>(run);
    }
    if (dropped) {
        while (*p && *p != '\n')
            ++p;
        level->position = p;
        level->line += lines;
        return;
    }
    level->position = p;
    level->line += lines;
    level->bol = false;
    if (entry->pass_through || (entry->code == 22 && starts_sizeof_pragma(text))) {
        out_char(out, '#');
        out_text(out, name.text, int64_t(name.length));
        out_str(out, text);
    }
    if (entry->code != 24) {
        entry->handler(text.data(), text.data() + text.size(), level, out, entry);
        return;
    }
    // A #line that takes effect consumes its newline and is followed by a
    // line marker at once, so that the output names the new line and file;
    // one that changes nothing leaves its newline, as other directives do.
    line_applied = false;
    entry->handler(text.data(), text.data() + text.size(), level, out, entry);
    if (line_applied && *level->position == '\n') {
        ++level->position;
        level->bol = true;
        line_marker(level, out, false);
    }
}

// ---------------------------------------------------------------------------
// The scanning engine

static void copy_literal(prepro_level *level, prepro_output *out)
{
    char *p = level->position;
    const char quote = *p;
    out_char(out, *p++);
    const bool named = level->name != nullptr;
    for (;;) {
        const char c = *p;
        if (!c) {
            prepro_report(MSG_WARNING, 0, "UNTERSTRI", "");
            break;
        }
        if (is_continuation(p)) {
            if (named)
                ++level->line;
            p += continuation_length(p);
            continue;
        }
        if (c == '\\') {
            out_char(out, c);
            ++p;
            if (*p && *p != '\n')
                out_char(out, *p++);
            continue;
        }
        if (c == '\n') {
            if (traditional)
                break;
            if (quote == '\'' || pedantic) {
                prepro_report(MSG_WARNING, 0, "UNTERSTRI", "");
                break;
            }
            out_char(out, c);
            ++p;
            if (named) {
                ++level->line;
                ++out->line;
            }
            continue;
        }
        out_char(out, c);
        ++p;
        if (c == quote)
            break;
    }
    level->position = p;
}

static void skip_to_start(prepro_level *level);

static void rescan(prepro_output *out)
{
    const int32_t base = level_top;
    if (base < 0)
        return;
    const bool keep = out->purpose == OUT_ARGUMENT;
    std::string name;
    for (;;) {
        prepro_level *level = &levels[level_top];
        if (__builtin_expect(scan_watch, false) && !analysis_on && !ignore_stop && level->kind != LEVEL_MACRO)
            skip_to_start(level);
        char *p = level->position;
        const char c = *p;
        if (!c) {
            if (level_top > base) {
                pop_level();
                continue;
            }
            return;
        }
        const bool in_macro = level->kind == LEVEL_MACRO;
        if (__builtin_expect(scan_watch, false) && defs_only && level->name && !(level->bol && c == '#')) {
            // only the directives of the file take effect
            skip_group(level, true);
            continue;
        }
        if (c == '\n') {
        newline_start:
            if (!level->name && is_marker_second(p[1])) {
                if (keep) {
                    out_char(out, '\n');
                    out_char(out, p[1]);
                } else if (p[1] != '-') {
                    out_char(out, p[1]);
                    if (p[1] == '\n')
                        ++out->line;
                }
                level->position = p + 2;
                // a name or blanks after the marker, at once
                if (scan_watch)
                    continue;
                p += 2;
                if (is_start(*p)) {
                    level->bol = false;
                    goto name_start;
                }
                if (is_hspace(*p))
                    goto blank_start;
                continue;
            }
            out_char(out, '\n');
            level->position = p + 1;
            level->bol = true;
            if (level->name) {
                ++level->line;
                ++out->line;
                if (out->line != level->line)
                    line_marker(level, out, true);
            }
            // blanks or a name that begin the next line, at once
            if (scan_watch)
                continue;
            p = level->position;
            if (is_hspace(*p))
                goto blank_start;
            if (is_start(*p)) {
                level->bol = false;
                goto name_start;
            }
            continue;
        }
        if (is_hspace(c)) {
        blank_start:
            char *q = p + 1;
            while (is_hspace(*q))
                ++q;
            out_text(out, p, q - p);
            level->position = q;
            // a name or a run of other characters right after them is read
            // at once: none of the checks before their reading applies to
            // them (unless the scan is watched)
            if (scan_watch)
                continue;
            p = q;
            if (is_start(*q)) {
                level->bol = false;
                goto name_start;
            }
            if (is_plain(*q)) {
                level->bol = false;
                goto plain_start;
            }
            if (*q == '\n')
                goto newline_start;
            continue;
        }
        if (!in_macro) {
            if (is_continuation(p)) {
                if (level->name)
                    ++level->line;
                level->position = p + continuation_length(p);
                continue;
            }
            if (c == '/') {
                uint32_t moved = 0;
                const char *q = after_continuations(p + 1, &moved);
                if (*q == '*' || *q == '/') {
                    level->line += level->name ? moved : 0;
                    // the comment runs from the '/' with its continuations
                    // moved behind it: it is read from just before its second
                    // character (the text itself is never written to, so that
                    // a file's text can serve every level that reads it)
                    char *body = const_cast<char *>(q) - 1;
                    if (*q == '*') {
                        bool open = false;
                        uint32_t lines = 0;
                        if (!traditional)
                            out_char(out, ' ');
                        char *after = skip_block_comment(body, &lines, level->name ? out : nullptr, &open);
                        if (level->name)
                            level->line += lines;
                        if (open)
                            prepro_report(MSG_WARNING, 0, "UNTERCOMM", "");
                        level->position = after;
                    } else {
                        uint32_t lines = 0;
                        out_char(out, ' ');
                        level->position = skip_line_comment(const_cast<char *>(q), &lines);
                        if (level->name)
                            level->line += lines;
                    }
                    continue;
                }
            }
            if (c == '#' && level->bol) {
                handle_directive(level, out);
                continue;
            }
        }
        level->bol = false;
        if (c == '"' || c == '\'') {
            copy_literal(level, out);
            continue;
        }
        if (c >= '0' && c <= '9') {
            char *q = p;
            while (is_id(*q) || *q == '.' ||
                   ((*q == '+' || *q == '-') && (q[-1] == 'e' || q[-1] == 'E'))) {
                if (*q == '.' && q[1] == '.')
                    break;
                const bool sign = *q == '+' || *q == '-';
                ++q;
                if (sign && traditional)
                    break;
            }
            out_text(out, p, q - p);
            level->position = q;
            continue;
        }
        if (is_start(c)) {
        name_start:
            char *q = p;
            name.clear();
            bool spliced = false;
            // the name's hash is made as its characters are read
            uint32_t hash = HASH_SEED;
            for (;;) {
                while (is_id(*q)) {
                    hash = hash_step(hash, static_cast<unsigned char>(*q));
                    ++q;
                }
                // a continuation inside the name (a file's text only)
                if (in_macro || !is_continuation(q) || !is_id(q[continuation_length(q)]))
                    break;
                spliced = true;
                if (level->name)
                    ++level->line;
                q += continuation_length(q);
            }
            const char *id = p;
            int32_t length = int32_t(q - p);
            if (spliced) {
                for (char *r = p; r < q;) {
                    if (*r == '\\') {
                        r += continuation_length(r);
                        continue;
                    }
                    name += *r++;
                }
                id = name.data();
                length = int32_t(name.size());
            }
            level->position = q;
            if (q[0] == '\n' && q[1] == '-' && !level->name) {
                out_text(out, id, length);
                continue;
            }
            macro_node *node = macro_lookup(id, length, int64_t(hash));
            if (!node) {
                out_text(out, id, length);
                // blanks or other characters after it, at once
                if (scan_watch)
                    continue;
                p = q;
                if (is_hspace(*q))
                    goto blank_start;
                if (is_plain(*q))
                    goto plain_start;
                if (*q == '\n')
                    goto newline_start;
                continue;
            }
            if (node->kind == KIND_DISABLED) {
                out_text(out, id, length);
                if (keep)
                    out_text(out, "\n-", 2);
                continue;
            }
            if (node->kind == KIND_MACRO && node->def->nparams >= 0) {
                char opener = 0;
                if (!find_call_opener(node->def, out, base, &opener)) {
                    out_text(out, id, length);
                    continue;
                }
                expand_macro(node, out, opener, base);
                continue;
            }
            expand_macro(node, out, 0, base);
            continue;
        }
        // the characters that follow and are neither blanks, nor newlines,
        // nor the start of a name, number, literal, comment, continuation or
        // directive go out with this one
    plain_start:
        char *q = p + 1;
        while (is_plain(*q))
            ++q;
        out_text(out, p, q - p);
        level->position = q;
        if (scan_watch)
            continue;
        p = q;
        if (is_start(*q))
            goto name_start;
        if (is_hspace(*q))
            goto blank_start;
        if (*q == '\n')
            goto newline_start;
    }
}

// ---------------------------------------------------------------------------
// Conditional directives

static void do_if(const char *text, const char *end, prepro_level *level, prepro_output *out, const directive_entry *);

int32_t prepro_eval_if(const char *text, int64_t length);

static void do_if(const char *text, const char *end, prepro_level *level, prepro_output *out, const directive_entry *)
{
    const int32_t value = prepro_eval_if(text, end - text);
    conditional_skip(level, out, value == 0);
}

static void do_ifdef(const char *text, const char *end, prepro_level *level, prepro_output *out,
                     const directive_entry *entry)
{
    const bool is_ifdef = entry->code == 3;
    // the directive as messages show it, made only for a message
    const auto directive = [entry] { return std::string("#") + entry->name; };
    const char *p = text;
    p = skip_hspace(p, end);
    const char *e = end;
    while (e > p && is_hspace(e[-1]))
        --e;
    bool skip;
    if (p < e && is_id(*p)) {
        const char *name = p;
        while (p < e && is_id(*p))
            ++p;
        if (pedantic && *name >= '0' && *name <= '9')
            prepro_report(MSG_WARNING, 0, "STARTDIGI", directive().c_str());
        else if (p < e && !traditional)
            prepro_report(MSG_WARNING, 0, "INVALIEND", directive().c_str());
        const bool defined = macro_lookup(name, int32_t(p - name), -1) != nullptr;
        skip = is_ifdef ? !defined : defined;
    } else {
        skip = is_ifdef;
        if (!traditional)
            prepro_report(MSG_WARNING, 0, p == e ? "NOARGUMEN" : "ARGPUNCTU", directive().c_str());
    }
    conditional_skip(level, out, skip);
}

static void report_match_line(const prepro_level *level)
{
    std::string where(1, ' ');
    where += std::to_string(frames->line);
    const prepro_level *named = innermost_named();
    const char *current = named ? named->name : (level->name ? level->name : "");
    if (strcmp(frames->file ? frames->file : "", current ? current : "") != 0)
        where += std::string(" file ") + (frames->file ? frames->file : "");
    prepro_report(MSG_INFO, 0, "MATCHLINE", where.c_str());
}

static open_conditional *record_of_innermost()
{
    return (open_conds && open_conds->frame == frames) ? open_conds : nullptr;
}

static void do_else(const char *, const char *, prepro_level *level, prepro_output *out, const directive_entry *)
{
    if (frames == level->frame_at_entry) {
        prepro_report(MSG_WARNING, 0, "NOCONDITI", "#else");
        return;
    }
    if (frames->kind != 5 && frames->kind != 7) {
        prepro_report(MSG_WARNING, 0, "ELIFAELSE", "#else");
        report_match_line(level);
    }
    frames->kind = 6;
    open_conditional *record = record_of_innermost();
    if (frames->succeeded) {
        if (record)
            record->skipping = 1;
        skip_group(level, false);
    } else {
        frames->succeeded = 1;
        if (record)
            record->skipping = 0;
        line_marker(level, out, true);
    }
}

static void do_elif(const char *text, const char *end, prepro_level *level, prepro_output *out, const directive_entry *)
{
    if (frames == level->frame_at_entry) {
        prepro_report(MSG_WARNING, 0, "NOCONDITI", "#elif");
        return;
    }
    if (frames->kind != 5 && frames->kind != 7) {
        prepro_report(MSG_WARNING, 0, "ELIFAELSE", "elif");
        report_match_line(level);
    }
    frames->kind = 7;
    open_conditional *record = record_of_innermost();
    if (!frames->succeeded && prepro_eval_if(text, end - text) != 0) {
        frames->succeeded = 1;
        if (record)
            record->skipping = 0;
        line_marker(level, out, true);
    } else {
        if (record)
            record->skipping = 1;
        skip_group(level, false);
    }
}

static void do_endif(const char *, const char *, prepro_level *level, prepro_output *out, const directive_entry *)
{
    // Only the record of the conditional this directive closes is removed: an
    // unbalanced #endif leaves the includer's conditionals alone.
    if (frames == level->frame_at_entry) {
        prepro_report(MSG_WARNING, 0, "UNBAENDIF", "");
        return;
    }
    if (record_of_innermost())
        pop_open_conditional();
    pop_frame();
    line_marker(level, out, true);
}

// ---------------------------------------------------------------------------
// Include search

static include_dir *append_directory(const char *text)
{
    auto *node = static_cast<include_dir *>(mem_calloc(1, sizeof(include_dir)));
    node->text = text ? mem_strdup(text) : nullptr;
    node->previous = dir_tail;
    if (dir_tail)
        dir_tail->next = node;
    else
        dir_head = node;
    dir_tail = node;
    if (text && int32_t(strlen(text)) > longest_dir)
        longest_dir = int32_t(strlen(text));
    return node;
}

// Reads a file whole when it is a regular file. Anything else (a directory,
// a device such as /dev/zero, a pipe) is never read: for the search it is a
// file that is not there. The file is opened without blocking, so that a
// pipe cannot hang the open, and its type is checked on the opened file.
// Answers the open file's status in *info; -1 when it is not readable (errno
// tells why), 0 when read into *text (mem_malloc'd, two bytes more than
// *length for the terminators added by prepare_text).
static int read_regular(const char *path, struct stat *info, char **text, int64_t *length)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        close(fd);
        errno = ENOENT;
        return -1;
    }
    // The buffer is the size of the file; it grows by doubling only when the
    // file is longer than its status said.
    int64_t size = info->st_size > 0 ? int64_t(info->st_size) + 1 : 1;
    char *buffer = static_cast<char *>(mem_malloc(uint64_t(size) + 2));
    int64_t used = 0;
    for (;;) {
        if (used == size) {
            size *= 2;
            buffer = static_cast<char *>(mem_realloc(buffer, uint64_t(size) + 2));
        }
        const ssize_t n = read(fd, buffer + used, size_t(size - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += int64_t(n);
    }
    close(fd);
    *text = buffer;
    *length = used;
    return 0;
}

// Makes a read text ready for scanning: a null byte ends it, a last line
// without its newline gets one, two null bytes follow, and trigraphs and
// digraphs are replaced. Answers the text's length.
static int64_t prepare_text(char *buffer, int64_t used)
{
    buffer[used] = '\0';
    used = int64_t(strlen(buffer));
    if (used > 0 && buffer[used - 1] != '\n')
        buffer[used++] = '\n';
    buffer[used] = '\0';
    buffer[used + 1] = '\0';
    replace_graphs(buffer);
    return used;
}

// What is known of the files met by the preprocessor, by the path they were
// looked for at: during one preprocessing call, the paths that were no
// readable regular file, so that the include search does not try them
// again; until the next reset, for each file read, the skips made through
// its text (skip_group), kept by the file's identity, with its prepared
// text (below). The text and the skips hold while the file's status is
// unchanged; the skips also depend on the dialect (literals end at a line
// end in some), so a change of dialect drops them. A file whose length
// differs from what its status said (a /proc file) keeps neither: it is
// read again at each inclusion.
struct file_identity {
    dev_t device;
    ino_t inode;
    off_t size;
    int64_t modified_sec, modified_nsec, changed_sec, changed_nsec;
    bool operator<(const file_identity &o) const
    {
        return std::tie(device, inode, size, modified_sec, modified_nsec, changed_sec, changed_nsec) <
               std::tie(o.device, o.inode, o.size, o.modified_sec, o.modified_nsec, o.changed_sec, o.changed_nsec);
    }
    bool operator==(const file_identity &o) const { return !(*this < o) && !(o < *this); }
};

static file_identity identity_of(const struct stat &info)
{
    return {info.st_dev, info.st_ino, info.st_size, int64_t(info.st_mtim.tv_sec), int64_t(info.st_mtim.tv_nsec),
            int64_t(info.st_ctim.tv_sec), int64_t(info.st_ctim.tv_nsec)};
}

static int32_t file_memory_depth = 0;
// These tables (and the two below) are never destroyed: the process exit
// takes their room back at once, without walking their nodes.
static std::unordered_map<std::string, bool> &missing_paths = *new std::unordered_map<std::string, bool>;
static std::map<file_identity, file_skips *> &skips_by_identity = *new std::map<file_identity, file_skips *>;

// The prepared texts of the files read since the last reset, by identity,
// and the identity each path had when it was read: a file included again
// (a header behind an include guard, or one reached by each of several
// preprocessing calls of a run) is looked at with one status call and
// neither read nor prepared again while its status is unchanged. Preparing
// a text depends on the text alone, and the scan never writes to it.
struct kept_text {
    char *buffer;
    int64_t length;
};
static std::map<file_identity, kept_text> &kept_texts = *new std::map<file_identity, kept_text>;
static std::unordered_map<std::string, file_identity> &kept_paths = *new std::unordered_map<std::string, file_identity>;
// The dialect the kept skips were made in.
static uint32_t kept_pedantic = 0, kept_traditional = 0;

static void file_memory_begin() { ++file_memory_depth; }

static void file_memory_end()
{
    if (--file_memory_depth > 0)
        return;
    missing_paths.clear();
}

static void release_kept_skips()
{
    for (auto &entry : skips_by_identity)
        delete entry.second;
    skips_by_identity.clear();
}

static void release_kept_files()
{
    release_kept_skips();
    for (auto &entry : kept_texts)
        mem_free(entry.second.buffer);
    kept_texts.clear();
    kept_paths.clear();
}

// The prepared texts of the files open on the input stack, innermost last.
// The scan never writes to a text, so a file included again while it is
// open (a file that includes itself, directly or not) reads the text of its
// open level: its lines are read and prepared once, however deep the
// recursion goes.
struct open_file_text {
    file_identity identity;
    char *buffer;
    int64_t length;
};
static std::vector<open_file_text> open_file_texts;

// A file's text ready for include_file: its buffer (owned unless shared with
// an open level) and the skips known for it (none when not kept).
struct file_text {
    char *buffer;
    int64_t length;
    bool owned;
    bool known;  // identity is valid
    file_identity identity;
    file_skips *skips;
};

// Finds and reads the file at path for an inclusion. Answers false when it
// is no readable regular file.
static bool find_text(const std::string &path, file_text *text)
{
    *text = file_text{};
    const bool keep = file_memory_depth > 0;
    if (keep && missing_paths.count(path))
        return false;
    struct stat info;
    if (keep) {
        auto known = kept_paths.find(path);
        if (known != kept_paths.end() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            identity_of(info) == known->second) {
            auto kept = kept_texts.find(known->second);
            if (kept != kept_texts.end()) {
                text->known = true;
                text->identity = kept->first;
                text->buffer = kept->second.buffer;
                text->length = kept->second.length;
                text->owned = false;
                file_skips *&skips = skips_by_identity[text->identity];
                if (!skips)
                    skips = new file_skips;
                text->skips = skips;
                return true;
            }
        }
    }
    char *buffer = nullptr;
    int64_t used = 0;
    if (read_regular(path.c_str(), &info, &buffer, &used) != 0) {
        // only an answer of the file system itself is kept, not a shortage
        if (keep && errno != EMFILE && errno != ENFILE && errno != ENOMEM && errno != EINTR)
            missing_paths.emplace(path, true);
        return false;
    }
    text->known = true;
    text->identity = identity_of(info);
    for (const open_file_text &open : open_file_texts)
        if (open.identity == text->identity) {
            mem_free(buffer);
            text->buffer = open.buffer;
            text->length = open.length;
            text->owned = false;
            break;
        }
    const bool whole = used == int64_t(info.st_size);
    if (!text->buffer && keep && whole) {
        auto kept = kept_texts.find(text->identity);
        if (kept != kept_texts.end()) {
            // the same file reached through another path
            mem_free(buffer);
            text->buffer = kept->second.buffer;
            text->length = kept->second.length;
        } else {
            text->buffer = buffer;
            text->length = prepare_text(buffer, used);
            kept_texts.emplace(text->identity, kept_text{text->buffer, text->length});
        }
        text->owned = false;
        kept_paths[path] = text->identity;
    }
    if (!text->buffer) {
        text->buffer = buffer;
        text->length = prepare_text(buffer, used);
        text->owned = true;
    }
    if (keep && whole) {
        file_skips *&skips = skips_by_identity[text->identity];
        if (!skips)
            skips = new file_skips;
        text->skips = skips;
    }
    return true;
}

static void include_file(const file_text &text, const char *path, prepro_output *out, include_dir *directory)
{
    if (level_top >= PREPRO_MAX_LEVELS - 1 || stack_short()) {
        prepro_report(MSG_FATAL, 0, "NBRECURSI", "");
        if (text.owned)
            mem_free(text.buffer);
        return;
    }
    prepro_level *level = push_level(atom_intern(path), 1, text.buffer, text.length, LEVEL_FILE);
    if (!level) {
        if (text.owned)
            mem_free(text.buffer);
        return;
    }
    if (text.owned)
        level->free_buffer = text.buffer;
    level->directory = directory;
    level->skips = text.skips;
    if (text.known)
        open_file_texts.push_back({text.identity, text.buffer, text.length});
    line_marker(level, out, false);
    rescan(out);
    if (text.known)
        open_file_texts.pop_back();
    pop_level();
    if (level_top >= 0)
        line_marker(&levels[level_top], out, false);
}

static void remember_included(const std::string &path)
{
    // The paths on the list, for the test of membership (a header includes
    // the same few files again and again).
    // (Never destroyed, like the list.)
    static auto *recorded = new std::unordered_set<std::string>;
    if (!recorded->insert(path).second)
        return;
    auto *f = static_cast<included_file *>(mem_calloc(1, sizeof(included_file)));
    f->path = mem_strdup(path.c_str());
    f->next = included_files;
    included_files = f;
}

static bool parse_include_name(const char *text, const char *end, std::string &name, bool &angled)
{
    while (text < end && is_space(*text))
        ++text;
    while (end > text && is_space(end[-1]))
        --end;
    if (end - text < 2)
        return false;
    if ((*text == '"' && end[-1] == '"') || (*text == '<' && end[-1] == '>')) {
        const char close = *text == '"' ? '"' : '>';
        const char *c = static_cast<const char *>(memchr(text + 1, close, size_t(end - text - 1)));
        if (c != end - 1)
            return false;
        angled = *text == '<';
        name.assign(text + 1, size_t(end - text - 2));
        return !name.empty();
    }
    return false;
}

// Include search as C does it: a quoted name is looked for first in the
// directory of the including file, then along the search list; an angled
// name only along the search list (for #include_next, from the directory
// after the one the current file was found in); an absolute name as written.
static void do_include(const char *text, const char *end, prepro_level *level, prepro_output *out,
                       const directive_entry *entry)
{
    std::string name;
    bool angled = false;
    if (!parse_include_name(text, end, name, angled)) {
        prepro_output expanded;
        expand_to_buffer(&expanded, text, end, OUT_INCLUDE);
        const bool ok = parse_include_name(expanded.buffer, expanded.buffer + expanded.used, name, angled);
        mem_free(expanded.buffer);
        if (!ok) {
            prepro_report(MSG_WARNING, 0, "ERINCLUDE", "");
            return;
        }
    }
    const bool is_next = entry->length == 12;
    include_dir *start = dir_head;
    if (is_next && angled)
        start = level->directory ? level->directory->next : dir_head;
    file_text file;
    bool opened = false;
    std::string found;
    include_dir *where = nullptr;
    if (name[0] == '/') {
        opened = find_text(name, &file);
        found = name;
        where = start;
    } else {
        if (!angled) {
            const prepro_level *named = innermost_named();
            std::string dir;
            if (named && named->name) {
                const char *slash = strrchr(named->name, '/');
                if (slash)
                    dir.assign(named->name, size_t(slash - named->name));
                if (slash == named->name)
                    dir = "/";
            }
            found = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
            opened = find_text(found, &file);
            where = nullptr;
        }
        for (include_dir *d = start; !opened && d; d = d->next) {
            found = d->text ? std::string(d->text) + "/" + name : name;
            opened = find_text(found, &file);
            where = d;
        }
    }
    if (!opened) {
        prepro_report(MSG_FATAL, 0, "IMPOUVFIC", name.c_str());
        return;
    }
    remember_included(found);
    include_file(file, found.c_str(), out, where);
}

std::string prepro_find_include(const char *name)
{
    const std::string wanted = name ? name : "";
    if (wanted.empty())
        return std::string();
    auto regular = [](const std::string &path) {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    };
    if (wanted[0] == '/')
        return regular(wanted) ? wanted : std::string();
    // A quoted name of a text without a file name: as written, then along
    // the search list.
    if (regular(wanted))
        return wanted;
    for (include_dir *d = dir_head; d; d = d->next) {
        const std::string path = d->text ? std::string(d->text) + "/" + wanted : wanted;
        if (regular(path))
            return path;
    }
    return std::string();
}

// ---------------------------------------------------------------------------
// #line, #warning, #error

static void do_line(const char *text, const char *end, prepro_level *level, prepro_output *out, const directive_entry *)
{
    const char *p = text;
    p = skip_hspace(p, end);
    uint64_t number = 0;
    bool digits = false;
    while (p < end && *p >= '0' && *p <= '9') {
        digits = true;
        if (number < 0xffffffffull)
            number = number * 10 + uint64_t(*p - '0');
        ++p;
    }
    if (number > 0xffffffffull)
        number = 0xffffffffull;
    p = skip_hspace(p, end);
    std::string word;
    while (p < end && !is_space(*p))
        word += *p++;
    if (!digits || number == 0 || word.empty())
        return;
    std::string unquoted;
    for (char c : word)
        if (c != '"')
            unquoted += c;
    level->name = atom_intern(unquoted.c_str());
    level->line = uint32_t(number);
    line_applied = true;
    (void)out;
}

// #warning is a warning; #error an error, so that the run ends with the
// error status. Both show the directive line.
static void do_warning(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *entry)
{
    std::string shown = std::string("#") + entry->name + " ";
    const char *p = text;
    p = skip_hspace(p, end);
    shown.append(p, size_t(end - p));
    if (shown.size() > 8191)
        shown.resize(8191);
    prepro_report(entry->code == 23 && entry->length == 5 ? MSG_ERROR : MSG_WARNING, 0, "WARNERR", shown.c_str());
}

// ---------------------------------------------------------------------------
// orlim pragmas

static const char *const orlim_keywords[] = {
    "incl_std",    "stop_analyse", "start_analyse", "sizeof",          "signof",
    "pragma",      "type_modifier", "qvr_justify",  "qvr_justify_all", "qvr_justify_everywhere",
    "stop_analyze", "start_analyze", "insert",      "prefix_call",     "type_boolean",
    "ex_call",     "exit_instr",   "accept",        "reduce",          "fctreduce",
    "nothingbefore", "nointerpret", "directive",    "stop_instr",      "start_instr",
    "xvo_stub",    "testing_tool_call_place",
};
constexpr int32_t ORLIM_KEYWORDS = int32_t(sizeof orlim_keywords / sizeof orlim_keywords[0]);

// The first keyword that begins with the word, or -1.
static int32_t orlim_keyword(const char *word, size_t length)
{
    if (length == 0)
        return -1;
    for (int32_t i = 0; i < ORLIM_KEYWORDS; ++i)
        if (strlen(orlim_keywords[i]) >= length && memcmp(orlim_keywords[i], word, length) == 0)
            return i;
    return -1;
}

static pragma_alias *alias_match(const char *text, const char *end)
{
    for (pragma_alias *a = alias_head; a; a = a->next) {
        const char *p = a->pattern, *q = text;
        for (;;) {
            while (*p == ' ' || *p == '\t')
                ++p;
            while (q < end && *q != '\n' && is_hspace(*q))
                ++q;
            const bool p_end = !*p, q_end = q >= end || *q == '\n';
            if (p_end || q_end) {
                if (p_end && q_end)
                    return a;
                break;
            }
            if (*p != *q)
                break;
            ++p;
            ++q;
        }
    }
    return nullptr;
}

// Rescans an alias replacement; only the directives in it take effect.
static void run_alias(const pragma_alias *alias)
{
    prepro_output scratch;
    const char *text = alias->replacement ? alias->replacement : "";
    expand_to_buffer(&scratch, text, text + strlen(text), OUT_ALIAS);
    mem_free(scratch.buffer);
}

// Reads "name value" arguments: quoted (aliases) or identifiers (sizeof, signof).
static void pragma_args(const char *text, const char *end, bool quoted, std::string *name, std::string *value,
                        bool *has_name, bool *has_value)
{
    *has_name = *has_value = false;
    const char *p = text;
    auto blanks = [&] {
        p = skip_hspace(p, end);
    };
    blanks();
    if (!quoted) {
        if (p < end && *p == '(') {
            ++p;
            blanks();
        }
        const char *s = p;
        while (p < end && is_id(*p))
            ++p;
        if (p > s) {
            name->assign(s, size_t(p - s));
            *has_name = true;
        }
        blanks();
        if (p < end && *p == ')')
            ++p;
        while (p < end && (is_hspace(*p) || *p == '='))
            ++p;
        s = p;
        while (p < end && is_id(*p))
            ++p;
        if (p > s) {
            value->assign(s, size_t(p - s));
            *has_value = true;
        }
        return;
    }
    auto read_item = [&](std::string *out, bool up_to_equal) {
        if (p < end && *p == '"') {
            ++p;
            while (p < end && *p != '"') {
                if (*p == '\\' && p + 1 < end && p[1] == '"')
                    ++p;
                *out += *p++;
            }
            if (p < end)
                ++p;
            return true;
        }
        const char *s = p;
        while (p < end && (!up_to_equal || *p != '=') && *p != '\n')
            ++p;
        const char *e = p;
        while (e > s && is_hspace(e[-1]))
            --e;
        out->assign(s, size_t(e - s));
        return e > s;
    };
    *has_name = read_item(name, true);
    blanks();
    if (p < end && *p == '=')
        ++p;
    blanks();
    if (p < end)
        *has_value = read_item(value, false);
}

static void pragma_incl_std(const char *p, const char *end)
{
    p = skip_hspace(p, end);
    if (p < end && *p == '=')
        ++p;
    p = skip_hspace(p, end);
    if (p >= end) {
        prepro_report(MSG_WARNING, 0, "SYNTAXERR", "empty pragma orlim incl_std");
        return;
    }
    while (p < end) {
        std::string item;
        bool in_quotes = false;
        while (p < end && (in_quotes || (*p != ',' && !is_hspace(*p)))) {
            if (*p == '"')
                in_quotes = !in_quotes;
            else
                item += *p;
            ++p;
        }
        if (!item.empty())
            append_directory(item.c_str());
        // separators: blanks and commas, however many
        while (p < end && (is_hspace(*p) || *p == ','))
            ++p;
    }
}

static void pragma_type_modifier(const char *p, const char *end)
{
    p = skip_hspace(p, end);
    if (p >= end || *p != '=') {
        prepro_report(MSG_WARNING, 0, "TYPMODINC", "");
        return;
    }
    ++p;
    p = skip_hspace(p, end);
    const char *s = p;
    while (p < end && is_id(*p))
        ++p;
    if (p == s || !is_start(*s)) {
        prepro_report(MSG_WARNING, 0, "TYPMODINC", "");
        return;
    }
    const std::string word(s, size_t(p - s));
    if (!named_list_find(word.c_str(), modifier_head, modifier_tail))
        named_list_append(word.c_str(), 0, &modifier_head, &modifier_tail);
}

static void pragma_alias_define(const char *p, const char *end)
{
    std::string pattern, replacement;
    bool has_pattern, has_replacement;
    pragma_args(p, end, true, &pattern, &replacement, &has_pattern, &has_replacement);
    if (pattern.empty())
        return;
    atom rep = atom_intern(replacement.c_str());
    pragma_alias *existing = alias_match(pattern.data(), pattern.data() + pattern.size());
    if (existing) {
        if (existing->replacement != rep)
            existing->replacement = rep;
        return;
    }
    auto *a = static_cast<pragma_alias *>(mem_calloc(1, sizeof(pragma_alias)));
    a->pattern = atom_intern(pattern.c_str());
    a->replacement = rep;
    a->previous = alias_tail;
    if (alias_tail)
        alias_tail->next = a;
    else
        alias_head = a;
    alias_tail = a;
}

static void do_pragma(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *)
{
    const char *p = text;
    p = skip_hspace(p, end);
    const char *word = p;
    while (p < end && is_id(*p))
        ++p;
    if (p - word != 5 || memcmp(word, "orlim", 5) != 0) {
        if (const pragma_alias *a = alias_match(text, end))
            run_alias(a);
        return;
    }
    const char after_orlim = p < end ? *p : '\0';
    p = skip_hspace(p, end);
    const char *kw = p;
    while (p < end && is_id(*p))
        ++p;
    const int32_t index = orlim_keyword(kw, size_t(p - kw));
    if (index < 0) {
        const std::string shown = p > kw ? std::string(kw, size_t(p - kw)) : std::string(after_orlim ? 1 : 0, after_orlim);
        prepro_report(MSG_WARNING, 0, "PRAGMAINC", shown.c_str());
        return;
    }
    switch (index) {
    case 0: pragma_incl_std(p, end); break;
    case 1:
    case 10: set_scan_state(0, ignore_stop, defs_only); break;
    case 2:
    case 11: set_scan_state(1, ignore_stop, defs_only); break;
    case 5: pragma_alias_define(p, end); break;
    case 6: pragma_type_modifier(p, end); break;
    default: break;
    }
}

// A "#pragma orlim" line with nothing after it or a leading part of a start
// keyword.
static bool is_start_pragma(const char *line, const char *end)
{
    const char *p = line;
    p = skip_hspace(p, end);
    if (p >= end || *p != '#')
        return false;
    ++p;
    p = skip_hspace(p, end);
    const char *w = p;
    while (p < end && is_id(*p))
        ++p;
    const size_t n = size_t(p - w);
    if (n == 0 || n > 6 || memcmp("pragma", w, n) != 0)
        return false;
    p = skip_hspace(p, end);
    w = p;
    while (p < end && is_id(*p))
        ++p;
    if (p - w != 5 || memcmp(w, "orlim", 5) != 0)
        return false;
    p = skip_hspace(p, end);
    w = p;
    while (p < end && is_id(*p))
        ++p;
    const size_t k = size_t(p - w);
    if (k == 0)
        return true;
    return (k <= 13 && memcmp("start_analyse", w, k) == 0) || (k <= 13 && memcmp("start_analyze", w, k) == 0);
}

// Skips text while the analysis is off, up to a start line (consumed).
static void skip_to_start(prepro_level *level)
{
    char *p = level->position;
    while (*p) {
        char *hash = strchr(p, '#');
        if (!hash) {
            p += strlen(p);
            break;
        }
        char *line = hash;
        while (line > level->buffer && line[-1] != '\n')
            --line;
        char *eol = strchr(hash, '\n');
        if (!eol)
            eol = hash + strlen(hash);
        bool start = is_start_pragma(line, eol);
        if (!start) {
            const char *q = hash + 1;
            while (q < eol && is_hspace(*q))
                ++q;
            const char *w = q;
            while (q < eol && is_id(*q))
                ++q;
            const size_t n = size_t(q - w);
            if (n <= 7 && (n == 0 || (n <= 6 && memcmp("pragma", w, n) == 0))) {
                const pragma_alias *a = alias_match(q, eol);
                if (a && a->replacement)
                    start = is_start_pragma(a->replacement, a->replacement + strlen(a->replacement));
            }
        }
        if (start) {
            set_scan_state(1, ignore_stop, defs_only);
            p = *eol ? eol + 1 : eol;
            level->bol = true;
            break;
        }
        p = hash + 1;
    }
    level->position = p;
}

static void apply_size(const std::string &name, int32_t bits)
{
    if (name == "char") CPP_type_sizes.char_bits = bits;
    else if (name == "short") CPP_type_sizes.short_bits = bits;
    else if (name == "int") CPP_type_sizes.int_bits = bits;
    else if (name == "long") CPP_type_sizes.long_bits = bits;
    else if (name == "longlong") CPP_type_sizes.long_long_bits = bits;
    else if (base_type_hook) base_type_hook(name.c_str(), 0, bits);
}

void prepro_pragma_sizeof(const char *text, const char *end)
{
    std::string name, value;
    bool has_name, has_value;
    if (!text)
        return;
    if (!end)
        end = text + strlen(text);
    pragma_args(text, end, false, &name, &value, &has_name, &has_value);
    if (!has_name || !has_value)
        return;
    int64_t bits = 0;
    for (char c : value) {
        if (c < '0' || c > '9') {
            bits = 0;
            break;
        }
        if (bits < 0x7fffffff)
            bits = bits * 10 + (c - '0');
    }
    if (bits > 0x7fffffff)
        bits = 0x7fffffff;
    auto *entry = static_cast<sizeof_entry *>(mem_calloc(1, sizeof(sizeof_entry)));
    entry->name = mem_strdup(name.c_str());
    entry->size = int32_t(bits / 8);
    entry->next = sizeof_list;
    sizeof_list = entry;
    apply_size(name, int32_t(bits));
}

void prepro_pragma_signof(const char *text, const char *end)
{
    std::string name, value;
    bool has_name, has_value;
    if (!text)
        return;
    if (!end)
        end = text + strlen(text);
    pragma_args(text, end, false, &name, &value, &has_name, &has_value);
    if (!has_name || !has_value || (value != "signed" && value != "unsigned"))
        return;
    if (name == "char") {
        CPP_type_sizes.char_unsigned = value == "unsigned" ? 1 : 0;
        return;
    }
    if (name == "int" || name == "short" || name == "long")
        return;
    if (base_type_hook)
        base_type_hook(name.c_str(), 1, value == "signed" ? 1 : 0);
}

void prepro_set_base_type_hook(prepro_base_type_hook hook) { base_type_hook = hook; }
named_item *prepro_type_modifiers() { return modifier_head; }
void prepro_type_modifier_append(const char *name, uint32_t flag)
{
    named_list_append(name, flag, &modifier_head, &modifier_tail);
}
void prepro_type_modifier_remove(const char *name) { named_list_remove(name, &modifier_head, &modifier_tail); }
uint32_t prepro_language() { return language_index; }
uint32_t prepro_dialect() { return pedantic; }
void prepro_set_c_build(int32_t on) { c_build = on ? 1 : 0; }
int32_t prepro_c_build() { return c_build; }

// ---------------------------------------------------------------------------
// #if support

bool prepro_is_defined(const char *name) { return macro_lookup(name, int32_t(strlen(name)), -1) != nullptr; }

int64_t prepro_sizeof_text(const char *text, size_t length)
{
    const std::string t(text, length);
    int64_t size = 0;
    if (t == "char") size = CPP_type_sizes.char_bits / 8;
    else if (t == "short") size = CPP_type_sizes.short_bits / 8;
    else if (t == "int") size = CPP_type_sizes.int_bits / 8;
    else if (t == "long") size = CPP_type_sizes.long_bits / 8;
    else if (t == "long long") size = CPP_type_sizes.long_long_bits / 8;
    for (const sizeof_entry *e = sizeof_list; e; e = e->next)
        if (t == e->name) {
            size = e->size;
            break;
        }
    return size;
}

// Replaces every from in the NUL-terminated text by to, of the same length.
static void replace_in_place(char *text, const char *from, const char *to)
{
    const size_t n = strlen(from);
    for (char *at = strstr(text, from); at; at = strstr(at + n, from))
        memcpy(at, to, n);
}

// The "defined" operator is a macro while a condition is expanded. Its node
// (never busy: it is written in place, not expanded on a level) is made once
// and linked for each condition; a condition evaluated while another is
// (a nested run) gets a node of its own.
static char defined_name[] = "defined";
static macro_node defined_node = {nullptr, nullptr, nullptr, KIND_DEFINED, 7, 0, nullptr, defined_name, 0, false};
static bool defined_node_linked = false;

static macro_node *link_defined()
{
    if (defined_node_linked)
        return macro_install("defined", 7, KIND_DEFINED, nullptr, 0, -1);
    defined_node_linked = true;
    macro_node *node = &defined_node;
    link_node(node, name_hash(defined_name, 7));
    return node;
}

static void unlink_defined(macro_node *node)
{
    if (node != &defined_node) {
        macro_unlink(node);
        return;
    }
    unlink_node(node);
    defined_node_linked = false;
}

int32_t prepro_eval_if(const char *text, int64_t length)
{
    char *copy = scratch_copy(text, length);
    // (the rescan ends at a NUL; so does the search for the two forms)
    if (memchr(copy, '#', size_t(length))) {
        replace_in_place(copy, "#machine(", " defined(");
        replace_in_place(copy, "#lint(on)", "  (0)    ");
    }
    macro_node *node = link_defined();
    prepro_output expanded;
    expand_copy_to_buffer(&expanded, copy, length, OUT_IF);
    unlink_defined(node);
    // the text is compared as written: markers left by the expansion are blanks
    char *const end = expanded.buffer + expanded.used;
    for (char *p = expanded.buffer; (p = static_cast<char *>(memchr(p, '\n', size_t(end - p)))) != nullptr; ++p)
        *p = ' ';
    const int32_t value = prepro_if_eval(expanded.buffer);
    mem_free(expanded.buffer);
    return value;
}

// ---------------------------------------------------------------------------
// Entry points

void prepro_file(uint32_t pedantic_flag, uint32_t traditional_flag, uint32_t language, const char *const *definitions,
                 const char *const *directories, const char *path, macro_table *table, int32_t dir_init)
{
    language_index = language;
    // The word of designated array values that stands for the remaining elements.
    CPP_set_others_language(language);
    macros = table;
    note_stack_base();
    build_classes();
    atom_init();
    set_scan_state(analysis_on, ignore_stop, 0);
    if (dir_init) {
        longest_dir = 19;
        for (const char *const *d = directories; d && *d; ++d)
            append_directory(*d);
        const char *target = getenv("XVSTGT");
        if (!target)
            target = getenv("XVLTGT");
        if (target)
            append_directory((std::string(target) + "/lib").c_str());
        if (getenv("XVW_ADD_USR_INCLUDE")) {
            append_directory("/usr/include");
            append_directory("/usr/local/include");
        }
    }
    in_temporary_level("*Initialization*", [] {
        static const char *const builtins[] = {"XVL_LINUX 1", "USE_XVS 1", "XVL_CPLUSPLUS_LANGUAGE 1"};
        static const char *const c_builtins[] = {"XVL_LINUX 1", "USE_XVS 1", "XVL_CPLUSPLUS_LANGUAGE 0"};
        const char *const *list = c_build ? c_builtins : builtins;
        for (int i = 0; i < 3; ++i)
            define_text(list[i], list[i] + strlen(list[i]));
    });
    pedantic = pedantic_flag;
    traditional = traditional_flag;
    if (pedantic != kept_pedantic || traditional != kept_traditional) {
        release_kept_skips();
        kept_pedantic = pedantic;
        kept_traditional = traditional;
    }
    struct special {
        const char *name;
        int32_t kind;
    };
    static const special specials[] = {{"__LINE__", KIND_LINE},       {"__DATE__", KIND_DATE},
                                       {"__FILE__", KIND_FILE},       {"__BASE_FILE__", KIND_BASE_FILE},
                                       {"__INCLUDE_LEVEL__", KIND_INCLUDE_LEVEL}, {"__TIME__", KIND_TIME}};
    for (const special &s : specials)
        if (!macro_lookup(s.name, -1, -1))
            macro_install(s.name, -1, s.kind, nullptr, 0, -1);
    if (!traditional && !macro_lookup("__STDC__", -1, -1))
        macro_install("__STDC__", -1, KIND_CONSTANT, nullptr, 0, -1);
    for (const char *const *d = definitions; d && *d; ++d)
        define_option(*d);
    if (path) {
        set_scan_state(analysis_on, ignore_stop, defs_only + 1);
        file_memory_begin();
        file_text file;
        if (!find_text(path, &file)) {
            prepro_report(MSG_FATAL, 0, "IMPOUVFIC", path);
        } else {
            prepro_output out;
            out_init(&out, 30, OUT_MAIN, 1);
            include_file(file, path, &out, nullptr);
            mem_free(out.buffer);
        }
        file_memory_end();
        set_scan_state(analysis_on, ignore_stop, defs_only - 1);
    }
}

// Whether text begins with the prefix (a literal): compared character by
// character, so that a text shorter than it ends at its first mismatch, its
// NUL one at the latest.
template <size_t N> static inline bool starts_with(const char *text, const char (&prefix)[N])
{
    for (size_t i = 0; i + 1 < N; ++i)
        if (text[i] != prefix[i])
            return false;
    return true;
}

// Whether the text is one "#define " or "#undef " line that the trigraph
// and digraph pass leaves as it is and whose directive text the scan would
// take as it stands (no continuation, comment or literal): an undefinition
// holds a name and nothing else. The directive's text (from the blank after
// its name) ends at end; define tells which directive it is.
static bool single_definition(const char *text, const char **directive, const char **end, bool *define)
{
    if (!text)
        return false;
    const char *p = nullptr;
    if (starts_with(text, "#define ")) {
        *define = true;
        p = text + 8;
        while (!class_define_stop[static_cast<unsigned char>(*p)])
            ++p;
        *directive = text + 7;
    } else if (starts_with(text, "#undef ") && is_start(text[7])) {
        *define = false;
        p = text + 8;
        while (is_id(*p))
            ++p;
        *directive = text + 6;
    } else {
        return false;
    }
    if (*p)
        return false;
    *end = p;
    return true;
}

// The name of a text's level: the atom of its file name ("" without one).
// Texts come from one file after another: the last name and its atom are
// kept (atoms live as long as the process).
static const char *text_level_name(const char *file_name)
{
    if (!file_name)
        return "";
    static std::string last_name;
    static const char *last_atom = nullptr;
    static bool kept = false;
    if (!kept || last_name != file_name) {
        last_atom = atom_intern(file_name);
        last_name = file_name;
        kept = true;
    }
    return last_atom;
}

// The end of a text's pass: the output closed and handed over (or freed),
// the output line carried to the next text; the errors so far.
static uint32_t finish_text(prepro_output &out, char **result)
{
    file_memory_end();
    out.buffer[out.used] = '\0';
    main_output_line = out.line;
    if (result)
        *result = out.buffer;
    else
        mem_free(out.buffer);
    return error_count;
}

// The start of a text's pass: the run state every text is read with.
static void begin_text(uint32_t ignore_stop_flag, macro_table *table, analyser_callback callback)
{
    macros = table;
    set_scan_state(analysis_on, ignore_stop_flag, defs_only);
    error_count = 0;
    C_CPP_current_callback = callback;
    note_stack_base();
    build_classes();
    atom_init();
}

// A lone definition or undefinition outside a skipped group, as callers
// send them around checks: its level and line marker as the scan makes
// them, and the directive's work at that level as the scan's directive
// does it, without the copy of the text and the scan. Without out (the
// caller wants no text) only the output line the marker leaves is kept.
// Answers false when the text is no such line.
static bool lone_definition(const char *text, const char *file_name, uint32_t first_line, prepro_output *out)
{
    const char *directive = nullptr, *directive_end = nullptr;
    bool define = false;
    if (scan_watch || (open_conds && open_conds->skipping) ||
        !single_definition(text, &directive, &directive_end, &define))
        return false;
    prepro_level *level = push_level(text_level_name(file_name), first_line, const_cast<char *>(text),
                                     int64_t(directive_end - text), LEVEL_TEXT);
    file_memory_begin();
    uint32_t output_line = main_output_line;
    if (level) {
        level->frame_at_entry = nullptr;
        if (out) {
            line_marker(level, out, true);
            output_line = out->line;
        } else {
            output_line = line_after_marker(level, output_line);
        }
        level->bol = false;
        level->position = const_cast<char *>(directive_end);
        if (define)
            define_text(directive, directive_end);
        else
            undef_text(directive, directive_end);
        pop_level();
    }
    file_memory_end();
    main_output_line = output_line;
    return true;
}

uint32_t prepro_text(const char *text, uint32_t ignore_stop_flag, const char *file_name, uint32_t first_line,
                     char **result, macro_table *table, analyser_callback callback)
{
    begin_text(ignore_stop_flag, table, callback);
    prepro_output out;
    out_init(&out, 30, OUT_MAIN, main_output_line);
    if (lone_definition(text, file_name, first_line, &out)) {
        out.buffer[out.used] = '\0';
        if (result)
            *result = out.buffer;
        else
            mem_free(out.buffer);
        return error_count;
    }
    const size_t length = text ? strlen(text) : 0;
    char *copy = static_cast<char *>(mem_malloc(length + 2));
    if (length)
        memcpy(copy, text, length);
    copy[length] = '\0';
    copy[length + 1] = '\0';
    replace_graphs(copy);
    prepro_level *level = push_level(text_level_name(file_name), first_line, copy, int64_t(length), LEVEL_TEXT);
    file_memory_begin();
    if (level) {
        level->frame_at_entry = nullptr;
        level->free_buffer = copy;
        line_marker(level, &out, true);
        if (open_conds && open_conds->skipping)
            skip_group(level, false);
        rescan(&out);
        pop_level();
    } else {
        mem_free(copy);
    }
    return finish_text(out, result);
}

// Whether the scan of text (a text of one line, its trigraph and digraph
// pass leaving it as it is) would copy it as it stands: no directive,
// comment, continuation or line end, every literal closed, and no name
// outside the literals that names a macro. The letters of a number are
// looked up here as a name, which the scan does not do: that can only make
// the answer false.
static bool scans_as_is(const char *text)
{
    // What the trigraph and digraph pass reads, what may begin a directive,
    // comment or continuation, and line ends: none anywhere.
    if (strpbrk(text, "\n\\/#?:%"))
        return false;
    const char *p = text;
    for (;;) {
        const char c = *p;
        if (!c)
            return true;
        if (c == '"' || c == '\'') {
            const char *q = strchr(p + 1, c);
            if (!q)
                return false;   // not closed: the scan reports it
            p = q + 1;
        } else if (is_start(c)) {
            const char *q = p + 1;
            uint32_t hash = hash_step(HASH_SEED, static_cast<unsigned char>(c));
            while (is_id(*q)) {
                hash = hash_step(hash, static_cast<unsigned char>(*q));
                ++q;
            }
            if (macro_lookup(p, int32_t(q - p), int64_t(hash)))
                return false;
            p = q;
        } else {
            ++p;
        }
    }
}

int32_t prepro_text_as_is(const char *text, uint32_t ignore_stop_flag, const char *file_name, uint32_t first_line,
                          macro_table *table, analyser_callback callback)
{
    if (!text)
        return 0;
    begin_text(ignore_stop_flag, table, callback);
    // (A level that cannot be had is reported by the pass itself.)
    if (scan_watch || (open_conds && open_conds->skipping) || level_top >= PREPRO_MAX_LEVELS - 1 || stack_short() ||
        !scans_as_is(text))
        return 0;
    // The pass's line marker, without the text: only the output line the
    // marker leaves is kept (the scan of the text, on one line, leaves it
    // there). The level the pass would push is only read here.
    prepro_level level{};
    level.name = text_level_name(file_name);
    level.line = first_line;
    level.position = const_cast<char *>(text);
    file_memory_begin();
    main_output_line = line_after_marker(&level, main_output_line);
    file_memory_end();
    return 1;
}

uint32_t prepro_text_unused(const char *text, uint32_t ignore_stop_flag, const char *file_name, uint32_t first_line,
                            macro_table *table, analyser_callback callback)
{
    begin_text(ignore_stop_flag, table, callback);
    if (lone_definition(text, file_name, first_line, nullptr))
        return error_count;
    return prepro_text(text, ignore_stop_flag, file_name, first_line, nullptr, table, callback);
}

static void report_open_conditionals()
{
    while (open_conds) {
        const conditional_frame *frame = open_conds->frame;
        const char *word = frame->kind == 6 ? "else" : frame->kind == 7 ? "elif" : "if";
        C_CPP_report(MSG_WARNING, "UNTERCOND", word, frame->file ? frame->file : "", int32_t(open_conds->line));
        pop_open_conditional();
    }
    while (frames)
        pop_frame();
}

void prepro_end(macro_table *table)
{
    macros = table;
    report_open_conditionals();
}

void prepro_reset(macro_table *table, int32_t free_directories)
{
    macros = table;
    report_open_conditionals();
    if (macros)
        in_temporary_level("*undef*", [] {
            for (uint32_t b = 0; b < macros->size; ++b) {
                for (;;) {
                    macro_node *n = macros->heads[b];
                    while (n && n->kind != KIND_MACRO)
                        n = n->next;
                    if (!n)
                        break;
                    // "#define" without a name enters a definition under the
                    // empty name, which no undefinition can name: it goes
                    // by itself (else this loop would find it again forever)
                    if (n->length == 0) {
                        macro_unlink(n);
                        continue;
                    }
                    // the name is copied: the node it belongs to goes
                    char small[128];
                    std::string large;
                    const char *name = small;
                    if (size_t(n->length) < sizeof small) {
                        memcpy(small, n->name, size_t(n->length));
                    } else {
                        large.assign(n->name, size_t(n->length));
                        name = large.data();
                    }
                    undef_text(name, name + n->length);
                }
            }
        });
    named_list_free(&modifier_head, &modifier_tail);
    if (free_directories) {
        for (include_dir *d = dir_head; d;) {
            include_dir *next = d->next;
            mem_free(d->text);
            mem_free(d);
            d = next;
        }
        dir_head = dir_tail = nullptr;
    }
    for (macro_definition *d : retired_definitions)
        free_definition(d);
    retired_definitions.clear();
    frame_pool.release();
    open_pool.release();
    release_kept_files();
}

// ---------------------------------------------------------------------------
// Services for other analyser parts

const char *prepro_macro_text(const char *name)
{
    if (!name || !macros)
        return nullptr;
    const macro_node *node = macro_lookup(name, int32_t(strlen(name)), -1);
    if (!node || (node->kind != KIND_MACRO && node->kind != KIND_DISABLED) || !node->def)
        return nullptr;
    // the stored text without its expansion markers (valid until the next call)
    static std::string plain;
    plain.clear();
    const char *t = node->def->text;
    for (int32_t i = 0; i < node->def->length; ++i) {
        if (t[i] == '\n' && i + 1 < node->def->length && is_marker_second(t[i + 1])) {
            if (t[i + 1] != '-')
                plain += t[i + 1];
            ++i;
            continue;
        }
        plain += t[i];
    }
    while (!plain.empty() && is_space(plain.back()))
        plain.pop_back();
    size_t lead = 0;
    while (lead < plain.size() && is_space(plain[lead]))
        ++lead;
    plain.erase(0, lead);
    return plain.empty() ? nullptr : plain.c_str();
}

int32_t prepro_name_known(const char *name)
{
    if (!name || !macros)
        return 0;
    return macro_lookup(name, int32_t(strlen(name)), -1) ? 1 : 0;
}

int32_t prepro_define_new(const char *name, const char *body)
{
    if (!name || !macros)
        return 0;
    const macro_node *node = macro_lookup(name, int32_t(strlen(name)), -1);
    if (node && (node->kind == KIND_MACRO || node->kind == KIND_DISABLED))
        return 0;
    const std::string text = std::string(name) + " " + (body ? body : "");
    define_text(text.data(), text.data() + text.size());
    return 1;
}

void prepro_undef_name(const char *name)
{
    if (!name || !macros)
        return;
    undef_text(name, name + strlen(name));
}
