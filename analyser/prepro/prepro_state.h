// The records, run state and small inline helpers shared by the
// preprocessor's files:
//   prepro.cpp            run state, entry points and services to the analyser
//   prepro_input.cpp      character classes, reporting, output buffers and line
//                         markers, trigraphs and digraphs, input levels,
//                         comments
//   prepro_macros.cpp     the macro table, #define and #undef
//   prepro_expand.cpp     the scanning engine (rescan) and macro expansion
//   prepro_directives.cpp directive lines, conditionals, #line, #warning,
//                         #error and #if evaluation
//   prepro_include.cpp    include search and the texts of files read
//   prepro_pragmas.cpp    the orlim pragmas
// Inside expansions and macro arguments a newline byte starts a two-byte
// marker (see prepro.cpp).
#pragma once

#include "atoms.h"
#include "named_items.h"
#include "prepro.h"
#include "sysio.h"

#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <unordered_map>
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

// A file's identity: what its status says of it.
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

// ---------------------------------------------------------------------------
// Run state (defined in prepro.cpp unless told)

// Character classes, built once by build_classes (prepro_input.cpp).
extern unsigned char class_ident[256], class_start[256], class_hspace[256], class_space[256], class_plain[256];
// What ends the body of a lone "#define" line for the lone-definition test:
// the NUL, a line end, what may begin a comment, continuation or literal, or
// what the trigraph and digraph pass may read.
extern unsigned char class_define_stop[256];

extern macro_table *macros;
extern prepro_level levels[PREPRO_MAX_LEVELS];
extern int32_t level_top;
extern conditional_frame *frames;
extern open_conditional *open_conds;
extern include_dir *dir_head, *dir_tail;
extern int32_t longest_dir;
extern uint32_t pedantic, traditional, analysis_on, ignore_stop, defs_only;
// Whether the rescan must look at each step for a stop of the analysis or a
// definitions-only reading: kept by set_scan_state on every change of the three.
extern bool scan_watch;
inline void set_scan_state(uint32_t analysis, uint32_t ignore, uint32_t only_defs)
{
    analysis_on = analysis;
    ignore_stop = ignore;
    defs_only = only_defs;
    scan_watch = (!analysis_on && !ignore_stop) || defs_only;
}
extern uint32_t error_count;
// Definitions replaced while an expansion level still read them, freed at
// the reset.
extern std::vector<macro_definition *> retired_definitions;
extern sizeof_entry *sizeof_list;   // the sizes given by the sizeof pragma
extern named_item *modifier_head, *modifier_tail;
extern int32_t c_build; // the C build's predefinitions and argument limit

extern uint64_t report_count;  // messages reported so far (prepro_input.cpp)
// The records of the conditional stacks (prepro_directives.cpp).
extern record_pool<conditional_frame> frame_pool;
extern record_pool<open_conditional> open_pool;
// The dialect the kept skips were made in (prepro_include.cpp).
extern uint32_t kept_pedantic, kept_traditional;

// ---------------------------------------------------------------------------
// Characters

inline bool is_id(char c) { return class_ident[static_cast<unsigned char>(c)]; }
inline bool is_start(char c) { return class_start[static_cast<unsigned char>(c)]; }
inline bool is_hspace(char c) { return class_hspace[static_cast<unsigned char>(c)]; }

// The first position at or after p that is not a horizontal blank.
inline const char *skip_hspace(const char *p, const char *end)
{
    while (p < end && is_hspace(*p))
        ++p;
    return p;
}

inline bool is_space(char c) { return class_space[static_cast<unsigned char>(c)]; }
// Characters the rescan copies as they are, whatever comes before or after.
inline bool is_plain(char c) { return class_plain[static_cast<unsigned char>(c)]; }

// A newline followed by one of these is an expansion marker.
inline bool is_marker_second(char c) { return c == '-' || is_space(c); }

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
__attribute__((no_sanitize_address, no_sanitize_thread)) inline unsigned block_hits(const char *at, Chars... set)
{
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i *>(at));
    __m128i any = _mm_cmpeq_epi8(v, _mm_setzero_si128());
    ((any = _mm_or_si128(any, _mm_cmpeq_epi8(v, _mm_set1_epi8(set)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(any));
}

template <typename... Chars>
inline char *scan_to(char *p, Chars... set)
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
inline char *scan_to(char *p, Chars... set)
{
    while (*p && ((*p != set) && ...))
        ++p;
    return p;
}
#endif

inline bool is_continuation(const char *p)
{
    return p[0] == '\\' && (p[1] == '\n' || (p[1] == '\r' && p[2] == '\n'));
}
inline int continuation_length(const char *p) { return p[1] == '\n' ? 2 : 3; }

// ---------------------------------------------------------------------------
// Output buffers

// Enlarges the buffer for needed more bytes (out of line: rare).
void out_enlarge(prepro_output *out, int64_t needed);

// Room for needed more bytes and the final NUL; the check is made in place,
// the enlargement (rare) out of line.
inline void out_grow(prepro_output *out, int64_t needed)
{
    if (__builtin_expect(out->alloc - out->used <= needed, 0))
        out_enlarge(out, needed);
}
__attribute__((always_inline)) inline void out_char(prepro_output *out, char c)
{
    out_grow(out, 1);
    out->buffer[out->used++] = c;
}
__attribute__((always_inline)) inline void out_text(prepro_output *out, const char *text, int64_t length)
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

// The hash of a name, one step per character (the rescan makes it as it
// reads the name): every character changes all the bits that follow, so
// that names differing only in their first characters part too.
constexpr uint32_t HASH_SEED = 2166136261u;
inline uint32_t hash_step(uint32_t h, unsigned char c) { return (h ^ c) * 16777619u; }

// ---------------------------------------------------------------------------
// Functions shared between the preprocessor's files

// prepro_input.cpp
// Fills the character classes (once per process).
void build_classes();
// The innermost input level that has a name (a file or a named text).
const prepro_level *innermost_named();
// A message text in the language of the messages.
std::string translated(const char *context, const char *source);
void out_str(prepro_output *out, const std::string &text);
// A new empty buffer of size bytes for the purpose, at output line line.
void out_init(prepro_output *out, int64_t size, uint32_t purpose, uint32_t line);
// The output line a conditional line marker of the level leaves when the
// output stands at out_line.
uint32_t line_after_marker(const prepro_level *level, uint32_t out_line);
// The most lines the output is carried over by line ends of its own rather
// than by a "#line" marker.
constexpr uint32_t MARKER_LINE_GAP = 7;
// Writes a "#line" marker for the level (with conditional, only where one is
// wanted).
void line_marker(const prepro_level *level, prepro_output *out, bool conditional);
// Replaces the trigraphs and digraphs of a NUL-terminated text in place.
void replace_graphs(char *text);
// Input levels: pushed (null and NBRECURSI reported at the level or stack
// limit) and popped.
prepro_level *push_level(const char *name, uint32_t line, char *buffer, int64_t length, uint32_t kind);
void pop_level();
// The stack depth check of nested scans: its base is noted at the outermost
// entry call.
void note_stack_base();
bool stack_short();
// A copy of [start, end) followed by two NULs, from mem_malloc.
char *scratch_copy(const char *start, int64_t length);
// Rescans copy (length bytes and two NULs, from mem_malloc; released here) in
// a scratch level into a new buffer of out.
void expand_copy_to_buffer(prepro_output *out, char *copy, int64_t length, uint32_t purpose);
// Rescans a copy of [start, end) in a scratch level into a new buffer of out.
void expand_to_buffer(prepro_output *out, const char *start, const char *end, uint32_t purpose);
// Skip a block comment (newlines counted, and written to out when given) or
// a line comment (up to its newline).
char *skip_block_comment(char *p, uint32_t *lines, prepro_output *out, bool *unterminated);
char *skip_line_comment(char *p, uint32_t *lines);

// prepro_macros.cpp
// The hash of a name, as hash_step makes it character by character.
uint32_t name_hash(const char *name, int32_t length);
// Links a node at the head of the chain of its name; takes it off.
void link_node(macro_node *node, uint32_t h);
void unlink_node(macro_node *node);
// The node of a name (length -1: up to the end of the name; hash -1: made
// here), or null.
macro_node *macro_lookup(const char *name, int32_t length, int64_t hash);
// A new node of the kind (its name copied), linked at the head of its chain.
macro_node *macro_install(const char *name, int32_t length, int32_t kind, macro_definition *def,
                          int32_t value, int64_t hash);
// Frees a definition with its references, text and parameter names.
void free_definition(macro_definition *def);
// Replaces a node's definition; one still read by an expansion level is
// kept until the end of the run.
void set_definition(macro_node *node, macro_definition *def);
// Removes a node (freed when no expansion level reads it).
void macro_unlink(macro_node *node);
// The work of "#define" and "#undef" on a directive's text.
void define_text(const char *text, const char *end);
void undef_text(const char *text, const char *end);
// A -D option: NAME or NAME=VALUE.
void define_option(const char *text);
// The handlers of the directive table for "#define" and "#undef".
void do_define(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
void do_undef(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);

// prepro_expand.cpp
// Copies the input levels from the current one to out, expanding macros
// and handling directives, until the current level ends.
void rescan(prepro_output *out);

// prepro_directives.cpp
// Handles the line whose '#' is at the level's position.
void handle_directive(prepro_level *level, prepro_output *out);
// Skips a conditional group without output (with any_directive: up to any
// directive line).
void skip_group(prepro_level *level, bool any_directive);
// Skips a conditional group of the text out is written from, and brings
// the output to the line where the skip stopped.
void skip_group_lines(prepro_level *level, prepro_output *out);
// Drop the innermost conditional frame, and the innermost open conditional.
void pop_frame();
void pop_open_conditional();

// prepro_include.cpp
// Appends a directory to the include search list.
include_dir *append_directory(const char *text);
// Between these calls (nested) the paths found missing are remembered and
// the texts read are kept.
void file_memory_begin();
void file_memory_end();
// Finds and reads the file at path for an inclusion. Answers false when it
// is no readable regular file.
bool find_text(const std::string &path, file_text *text);
// Reads a file's text on a level of its own into out.
void include_file(const file_text &text, const char *path, prepro_output *out, include_dir *directory);
// Drop the skips kept for file texts; those and the kept texts themselves.
void release_kept_skips();
void release_kept_files();
// The handler of "#include" and "#include_next".
void do_include(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);

// prepro_pragmas.cpp
// Skips text while the analysis is off, up to a start line (consumed).
void skip_to_start(prepro_level *level);
// The handler of "#pragma".
void do_pragma(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);

// Runs f inside a temporary named level (messages are located there).
template <typename F> void in_temporary_level(const char *name, F f)
{
    static char empty[2] = {0, 0};
    if (!push_level(name, 1, empty, 0, LEVEL_TEXT))
        return;
    f();
    pop_level();
}
