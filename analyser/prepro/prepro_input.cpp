// The preprocessor's input and output: character classes, reporting, output
// buffers and line markers, trigraphs and digraphs, input levels and comments.
#include "prepro_internal.h"
#include "prepro_state.h"

#include "messages.h"

#include <sys/resource.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <charconv>
#include <cstring>
#include <string>

// ---------------------------------------------------------------------------
// Character classes

unsigned char class_ident[256], class_start[256], class_hspace[256], class_space[256], class_plain[256];
unsigned char class_define_stop[256];
static bool classes_built = false;

void build_classes()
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

// ---------------------------------------------------------------------------
// Reporting

const prepro_level *innermost_named()
{
    for (int32_t i = level_top; i >= 0; --i)
        if (levels[i].name)
            return &levels[i];
    return nullptr;
}

uint64_t report_count = 0;  // messages reported so far

void prepro_report(int32_t level, uint32_t line, const char *code, const char *argument)
{
    ++report_count;
    const prepro_level *named = innermost_named();
    const uint32_t at = line ? line : (named ? named->line : 0);
    C_CPP_report(level, code, argument ? argument : "", named ? named->name : "", static_cast<int32_t>(at));
    if (level == MSG_ERROR)
        ++error_count;
}

std::string translated(const char *context, const char *source)
{
    return msg_translate(context, source, nullptr).toLocal8Bit().toStdString();
}

// ---------------------------------------------------------------------------
// Output buffers

__attribute__((noinline)) void out_enlarge(prepro_output *out, int64_t needed)
{
    int64_t size = out->alloc * 2;
    if (out->used + 2 * needed > size)
        size = out->used + 2 * needed;
    out->buffer = static_cast<char *>(mem_realloc(out->buffer, uint64_t(size) + 1));
    out->alloc = size;
}

void out_str(prepro_output *out, const std::string &text)
{
    out_text(out, text.data(), int64_t(text.size()));
}

void out_init(prepro_output *out, int64_t size, uint32_t purpose, uint32_t line)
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
    if (level->line > out_line && level->line - out_line <= MARKER_LINE_GAP)
        return false;
    const char *p = level->position;
    while (*p == '\n')
        ++p;
    return strncmp(p, "#line", 5) != 0;
}

// The output line a conditional line marker of the level leaves when the
// output stands at out_line: the level's line when one is written (or none
// is ever written), else out_line.
uint32_t line_after_marker(const prepro_level *level, uint32_t out_line)
{
    return !level->name || defs_only || conditional_marker_wanted(level, out_line) ? level->line : out_line;
}

void line_marker(const prepro_level *level, prepro_output *out, bool conditional)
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
void replace_graphs(char *text)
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

void note_stack_base()
{
    if (level_top >= 0)
        return;
    stack_base = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    stack_budget = stack_budget_of_limit();
}

bool stack_short()
{
    if (!stack_base)
        return false;
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return here < stack_base && stack_base - here > stack_budget;
}

prepro_level *push_level(const char *name, uint32_t line, char *buffer, int64_t length, uint32_t kind)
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

void pop_level()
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

// A copy of [start, end) followed by two NULs, from mem_malloc.
char *scratch_copy(const char *start, int64_t length)
{
    char *copy = static_cast<char *>(mem_malloc(uint64_t(length) + 2));
    memcpy(copy, start, size_t(length));
    copy[length] = '\0';
    copy[length + 1] = '\0';
    return copy;
}

// Rescans copy (length bytes and two NULs, from mem_malloc; released here) in
// a scratch level into a new buffer of out.
void expand_copy_to_buffer(prepro_output *out, char *copy, int64_t length, uint32_t purpose)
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
void expand_to_buffer(prepro_output *out, const char *start, const char *end, uint32_t purpose)
{
    const int64_t length = end - start;
    expand_copy_to_buffer(out, scratch_copy(start, length), length, purpose);
}

// ---------------------------------------------------------------------------
// Lexical helpers

// Skips a block comment starting at p ("/*"); newlines are counted in *lines
// and, when out is given, written to it. Answers the position after it.
char *skip_block_comment(char *p, uint32_t *lines, prepro_output *out, bool *unterminated)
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
char *skip_line_comment(char *p, uint32_t *lines)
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
