// The front end's state during one translation unit: what Clang's run
// recorded and what the replay needs. Shared by the recording side
// (fe_clang.cpp) and the replay (fe_replay.cpp) only.
#pragma once

#include "fe_blocks.h"
#include "fe_internal.h"

#include <clang/Basic/SourceLocation.h>
#include <clang/Basic/TokenKinds.h>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace clang {
class CompilerInstance;
class Decl;
class IdentifierInfo;
class ASTFrontendAction;
class SourceManager;
}

// An identifier token among the last ones recorded.
struct fe_recent_name {
    const clang::IdentifierInfo *id = nullptr;
    uint32_t token = 0;
};
constexpr uint32_t fe_recent_name_count = 8;

// A run of consecutive lines of one file that was read without interruption;
// sequence numbers are handed out line by line across the runs, in reading
// order.
struct fe_segment {
    uint32_t seq_start = 0;
    clang::FileID fid;
    uint32_t first_line = 1;
};

// A token as recorded: 8 bytes (the records of a large source take fresh
// memory, page by page). Its spelling, position and sequence number are
// computed when asked.
struct fe_tok_rec {
    clang::SourceLocation loc;
    uint16_t kind = 0;           // Clang's token kind
    uint16_t flags : 2 = 0;      // fe_tok_flag
    uint16_t length : 14 = 0;    // up to fe_tok_max_length; a longer token's spelling is in the side table
};
static_assert(sizeof(fe_tok_rec) == 8, "a token record is 8 bytes");
static_assert(clang::tok::NUM_TOKENS <= 0xFFFF, "every token kind fits its field");
// The longest token whose length the record holds; a longer one is kept
// with its spelling as a cleaned one is (fe_tf_cleaned).
constexpr uint32_t fe_tok_max_length = (1u << 14) - 1;
enum fe_tok_flag : uint8_t {
    fe_tf_cleaned = 1,           // its spelling differs from its text (line splices), or it is longer
                                 // than fe_tok_max_length: in the side table
    fe_tf_identifier = 2,        // an identifier or keyword
};

// The ends kept along long chains: open addressing over the nodes'
// addresses, grown at two thirds full. A chain asks one node after the
// other, so a probe touches one slot, not a list node of its own.
class fe_chain_end_table {
public:
    bool empty() const { return used_ == 0; }
    // the end kept for the node, or null
    const clang::SourceLocation *find(const clang::Stmt *s) const
    {
        if (slots_.empty())
            return nullptr;
        for (size_t h = hash(s) & mask_;; h = (h + 1) & mask_) {
            const slot &k = slots_[h];
            if (k.key == s)
                return &k.end;
            if (!k.key)
                return nullptr;
        }
    }
    // keeps the node's end; a node kept already keeps its first one
    void emplace(const clang::Stmt *s, clang::SourceLocation end)
    {
        if (3 * (used_ + 1) > 2 * slots_.size())
            grow();
        for (size_t h = hash(s) & mask_;; h = (h + 1) & mask_) {
            slot &k = slots_[h];
            if (k.key == s)
                return;
            if (!k.key) {
                k = slot{s, end};
                ++used_;
                return;
            }
        }
    }

    // room for n more nodes without growing on the way (a chain whose
    // length is known fills one block: no block of each size up to it)
    void reserve(size_t n)
    {
        size_t want = slots_.empty() ? 64 : slots_.size();
        while (3 * (used_ + n) > 2 * want)
            want *= 2;
        if (want != slots_.size())
            rehash(want);
    }

private:
    struct slot {
        const clang::Stmt *key = nullptr;
        clang::SourceLocation end;
    };
    static size_t hash(const clang::Stmt *s)
    {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(s)) * 0x9E3779B97F4A7C15ull) >> 20);
    }
    void grow() { rehash(slots_.empty() ? 64 : slots_.size() * 2); }
    // the kept ends moved to a block of `size` slots (a power of two)
    void rehash(size_t size)
    {
        std::vector<slot> old;
        old.swap(slots_);
        slots_.assign(size, slot{});
        mask_ = slots_.size() - 1;
        used_ = 0;
        for (const slot &k : old)
            if (k.key)
                emplace(k.key, k.end);
    }
    std::vector<slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
};

struct fe_recorded_diag {
    uint64_t key = 0;
    fe_diagnostic diag;
    // where a diagnostic of Clang's was raised (the location's raw
    // encoding, zero without one): its "file:line:column" text is made only
    // for a fatal diagnostic, the one place that prints it
    uint32_t raw_location = 0;
};

// A recorded diagnostic as kept until the replay delivers it: its text
// stands once in the table of texts however often it is raised (a run of
// many alike, one for each unreachable statement of a long body, keeps
// one text), and its rarer parts (a location text, notes) stand apart.
struct fe_stored_diag {
    uint64_t key = 0;
    source_position pos;
    uint32_t raw_location = 0;
    int32_t number = 0;
    int32_t severity = 0;
    uint32_t text = 0;     // in fe_front_end_state::diag_texts
    uint32_t extra = 0;    // one past its entry in diag_extras, 0 for none
    bool clang_number = false;
};

struct fe_diag_extra {
    std::string location;
    std::vector<fe_message> attached;
};

// What is placed in the replay by its position only: diagnostics and
// completed declarations.
struct fe_late_item {
    uint64_t key = 0;
    bool is_diag = false;
    size_t index = 0;
};

// One unit of the parse-time events: a declaration group of file or
// namespace scope, or a namespace's opening or closing.
struct fe_unit {
    std::vector<const clang::Decl *> decls;
    int mode = 0;                // fe_walk_declarations's mode
    clang::SourceLocation begin, end;
    uint64_t begin_key = 0, end_key = 0;
};

struct fe_pp_extra;   // the preprocessing checks' recording (fe_pp_raw.cpp)

struct fe_front_end_state {
    std::unique_ptr<clang::CompilerInstance> ci;
    std::unique_ptr<clang::ASTFrontendAction> action;
    clang::SourceManager *sm = nullptr;
    clang::ASTContext *ast = nullptr;
    fe_settings settings;
    fe_hooks *hooks = nullptr;                // the receiver of the run (also while Clang reads)
    unsigned unit_number = 0;                 // counts the units of the process

    std::vector<fe_segment> segments;                              // in sequence order
    std::unordered_map<unsigned, std::vector<size_t>> fid_segments;  // FileID hash -> segments
    uint32_t next_seq = 1;
    std::deque<fe_source_file> files;
    std::map<std::string, fe_source_file *> file_by_path;
    std::unordered_map<unsigned, fe_source_file *> file_of_fid;
    std::unordered_map<std::string, clang::FileID> fid_of_path;   // the first reading of each file
    clang::FileID predefines;
    clang::FileID main_fid;
    bool main_pushed = false;
    bool first_preinclude_seen = false;
    clang::FileID first_preinclude;
    std::string pending_include_name;
    uint32_t last_direct_include_seq = 0;   // last sequence of the last file the primary included
    bool parse_done = false;                // the parser's last token was recorded
    // The number of tokens the parser had received when each macro
    // invocation written in a file began to expand (in order, once each): a
    // ';' that is the token received next ends an invocation whose expansion
    // was empty, through however many macros (Clang marks only a macro whose
    // own replacement is empty). Kept per invocation, not asked per token:
    // the raw locations of those ';' are found from the token records when a
    // null statement first asks (fe_stmt_ends_empty_macro), those of the
    // numbers already received.
    std::vector<uint32_t> file_expansion_starts;
    size_t file_expansion_starts_seen = 0;   // the numbers looked at so far
    std::unordered_set<unsigned> empty_expansion_semis;
    // The raw locations of the names true and false expanded as macros whose
    // replacement is one number (those of <stdbool.h>), with true for true.
    std::unordered_map<unsigned, bool> boolean_macro_expansions;

    fe_blocks<fe_tok_rec> tokens;
    std::unordered_map<uint32_t, std::string> cleaned;   // token index -> spelling
    fe_blocks<fe_pp_t, 12> pp;
    std::vector<std::string> texts{std::string()};
    std::vector<fe_unit> units;                          // in source order
    std::vector<fe_unit> instantiations;                 // in Clang's order
    std::vector<fe_late_item> decl_items;                // completed declarations
    std::vector<const clang::Decl *> decls;              // of decl_items
    // C function definitions whose parse raised no error, while no
    // file-scope type was invalid, that name no invalid declaration: Clang
    // dropped nothing of their bodies (fe_body_dropped_parts)
    std::unordered_set<const clang::Decl *> whole_bodies;
    unsigned errors_at_last_group = 0;      // Clang's error count when the last top-level group ended
    uint32_t tokens_at_last_group = 0;      // the number of tokens recorded then
    bool invalid_file_scope_type = false;   // an invalid file-scope declaration other than the named ones
    const clang::Decl *last_file_scope_decl = nullptr;   // the last one looked at
    std::unordered_set<const clang::IdentifierInfo *> invalid_names;   // of invalid variables, functions, enumerators
    std::vector<uint32_t> invalid_name_tokens;   // the indices of the tokens naming one, ascending
    std::array<fe_recent_name, fe_recent_name_count> recent_names{};
    // Clang's diagnostics and the front end's own, in the order raised (in
    // blocks: a run that raises one for every statement never moves them)
    fe_blocks<fe_stored_diag, 10> diags;
    std::vector<const std::string *> diag_texts;              // by number
    std::unordered_map<std::string, uint32_t> diag_text_ids;  // the texts, each once
    std::vector<fe_diag_extra> diag_extras;
    std::unordered_map<const clang::TagDecl *, int> type_ids;
    std::unordered_map<const void *, int> typedef_ids;   // typedef names' result-file ids
    // the ends of the statements and expressions of a long chain (an
    // else-if chain, a run of casts), kept once asked (fe_end_loc)
    fe_chain_end_table chain_ends;

    // replay state
    source_position current;
    uint32_t current_index = 0;   // the index of the current token
    bool instantiations_delivered = false;  // the instantiated definitions are delivered
    bool defdone = false;
    int errors = 0;
    std::map<int, int> once_seen;
    unsigned order_faults = 0;
    fe_event_sink *sink = nullptr;
    std::vector<int> scope_numbers{0};      // the open scopes' numbers, file scope first
    int scopes_opened = 0;
    std::shared_ptr<fe_pp_extra> pp_extra;   // the preprocessing checks' recording
};

extern fe_front_end_state *fe_st;

// Ordering key of a position: the sequence number, then the column; the
// lowest bit above the column marks "after every column of the line".
inline uint64_t fe_key_of(source_position p) { return (uint64_t(p.sequence) << 17) | p.column; }
inline uint64_t fe_end_key_of(uint32_t seq) { return (uint64_t(seq) << 17) | 0x1FFFF; }

// The macro expansion entry of a location, as the position and spelling
// lookups ask it one after the other for each token of a macro's
// replacement: the last entry found is kept.
struct fe_macro_entry {
    unsigned unit = 0;
    uint32_t begin = 0, end = 0;          // the entry's offsets [begin, end)
    clang::SourceLocation expansion;      // the expansion location of each of them
    clang::SourceLocation spelling;       // the spelling of its first offset
};
extern fe_macro_entry fe_last_macro_entry;
// The entry of a macro location (the kept one when it holds it); null when
// the source manager has none.
const fe_macro_entry *fe_macro_entry_of(clang::SourceLocation loc);
// Whether the kept entry holds the macro location.
inline bool fe_in_last_macro_entry(clang::SourceLocation loc)
{
    const uint32_t off = loc.getRawEncoding() & 0x7fffffffu;   // the offset: the encoding without the macro bit
    const fe_macro_entry &x = fe_last_macro_entry;
    return x.unit == fe_st->unit_number && off >= x.begin && off < x.end;
}

// The replay of everything recorded, through the hooks and the sink.
void fe_replay(fe_hooks &hooks);
// Delivers a recorded diagnostic (the fatal ones end the process).
void fe_deliver_diag(fe_hooks &hooks, fe_recorded_diag &r);
// Keeps a diagnostic for the replay (after the ones kept before it).
void fe_store_diag(fe_recorded_diag &&r);
// A note raised after a kept diagnostic, attached to the last one kept.
void fe_attach_note(fe_message &&note);
// The kept diagnostic i whole, written over r.
void fe_stored_diag_expand(size_t i, fe_recorded_diag &r);
// The view of a recorded token.
fe_token fe_token_view(uint32_t index);
