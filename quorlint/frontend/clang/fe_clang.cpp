// The Clang side of the front end: runs Clang over the translation unit,
// records what happens (source files, macros, pragmas, tokens, declarations,
// diagnostics) and replays it in source order.
#include "frontend.h"
#include "fe_boolean_macros.h"
#include "fe_internal.h"
#include "fe_state.h"
#include "fe_pp_raw.h"   // the preprocessing checks' recording
#include "fe_line_starts.h"

#include <clang/AST/ASTConsumer.h>
#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/Basic/Diagnostic.h>
#include <clang/Basic/DiagnosticSema.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Basic/TargetInfo.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Frontend/CompilerInvocation.h>
#include <clang/Frontend/FrontendAction.h>
#include <clang/Lex/DirectoryLookup.h>
#include <clang/Lex/HeaderSearch.h>
#include <clang/Lex/Lexer.h>
#include <clang/Lex/MacroInfo.h>
#include <clang/Lex/PPCallbacks.h>
#include <clang/Lex/Pragma.h>
#include <clang/Lex/Preprocessor.h>
#include <clang/Sema/SemaConsumer.h>
#include <llvm/Support/MemoryBuffer.h>
#include <llvm/Support/VirtualFileSystem.h>
#include <llvm/TargetParser/Host.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <unistd.h>
#include <unordered_map>

#ifndef QUORLINT_CLANG_RESOURCE_DIR
#error "QUORLINT_CLANG_RESOURCE_DIR must name Clang's resource directory"
#endif

using namespace clang;

fe_front_end_state *fe_st = nullptr;

namespace {

const fe_buffer_listener *buffer_listener = nullptr;
bool buffer_listened = false;   // the unit's primary buffer went to the listener

void make_line_starts(FileID fid);

bool is_hidden_fid(FileID fid)
{
    return fid.isInvalid() || fid == fe_st->predefines || !fe_st->sm->getFileEntryRefForID(fid);
}

fe_segment *segment_for(FileID fid, uint32_t line)
{
    // Positions come mostly from the run asked for last: its lines answer
    // without the search. While the parse goes on, a file still gets runs
    // (one after each header it includes), so the answer is kept with the
    // number of the file's runs it was found among: a run added since
    // makes the search run again.
    static unsigned cached_unit = 0;
    static unsigned cached_fid = 0;
    static const std::vector<size_t> *cached_runs = nullptr;
    static size_t cached_count = 0;
    static uint32_t cached_first = 0, cached_next = 0;   // the run's lines [first, next)
    static size_t cached_index = 0;
    if (cached_unit == fe_st->unit_number && cached_runs && cached_fid == fid.getHashValue() &&
        line >= cached_first && line < cached_next && cached_runs->size() == cached_count)
        return &fe_st->segments[cached_index];
    auto it = fe_st->fid_segments.find(fid.getHashValue());
    if (it == fe_st->fid_segments.end())
        return nullptr;
    // a file's runs are recorded in line order: the last one starting at or
    // before the line holds it
    const std::vector<size_t> &runs = it->second;
    auto after = std::upper_bound(runs.begin(), runs.end(), line,
                                  [](uint32_t l, size_t idx) { return l < fe_st->segments[idx].first_line; });
    if (after == runs.begin())
        return nullptr;
    cached_unit = fe_st->unit_number;
    cached_fid = fid.getHashValue();
    cached_runs = &runs;   // the map's values stay where they are
    cached_count = runs.size();
    cached_index = *(after - 1);
    cached_first = fe_st->segments[cached_index].first_line;
    cached_next = after == runs.end() ? UINT32_MAX : fe_st->segments[*after].first_line;
    return &fe_st->segments[*(after - 1)];
}

void start_segment(FileID fid, uint32_t first_line)
{
    fe_segment s;
    s.seq_start = fe_st->next_seq;
    s.fid = fid;
    s.first_line = first_line;
    fe_st->fid_segments[fid.getHashValue()].push_back(fe_st->segments.size());
    fe_st->segments.push_back(s);
}

// Ends the current segment at the given line of its file.
void end_segment_at(uint32_t line)
{
    if (fe_st->segments.empty())
        return;
    fe_segment &s = fe_st->segments.back();
    uint32_t last = s.seq_start + (line >= s.first_line ? line - s.first_line : 0);
    if (last + 1 > fe_st->next_seq)
        fe_st->next_seq = last + 1;
}

uint32_t last_line_of(FileID fid)
{
    bool invalid = false;
    llvm::StringRef data = fe_st->sm->getBufferData(fid, &invalid);
    if (invalid)
        return 1;
    make_line_starts(fid);
    return fe_st->sm->getLineNumber(fid, data.size());
}

} // namespace

namespace {

// The content record of a file (null for a macro expansion entry).
const SrcMgr::ContentCache *file_content(FileID fid)
{
    bool invalid = false;
    const SrcMgr::SLocEntry &se = fe_st->sm->getSLocEntry(fid, &invalid);
    return invalid || !se.isFile() ? nullptr : &se.getFile().getContentCache();
}

// The storage of the tables made here, kept for the unit: the source
// manager's own table of a file points into it. A new allocator per unit
// (not one reset: a reset marks the slab it keeps unusable for the
// address sanitizer, and the constructor filling it is not instrumented).
std::unique_ptr<llvm::BumpPtrAllocator> made_line_tables;

// Gives a file without the source manager's table of line starts that
// table, from fe_scan_line_starts (the source manager's own making of it
// reads the bytes one word at a time). The table is the source manager's: its
// other lookups (presumed locations, __LINE__) read it too.
void make_line_starts(FileID fid)
{
    SourceManager &sm = *fe_st->sm;
    const SrcMgr::ContentCache *file = file_content(fid);
    if (!file)
        return;
    const SrcMgr::ContentCache &cc = *file;
    if (cc.SourceLineCache)
        return;
    bool invalid = false;
    llvm::StringRef data = sm.getBufferData(fid, &invalid);
    if (invalid || data.size() >= UINT32_MAX)
        return;
    // The table is handed over through its public constructor, which
    // copies the starts into storage kept for the unit.
    fe_line_starts t;
    fe_scan_line_starts(data.data(), data.size(), t);
    if (!made_line_tables)
        made_line_tables = std::make_unique<llvm::BumpPtrAllocator>();
    cc.SourceLineCache = SrcMgr::LineOffsetMapping(llvm::ArrayRef<unsigned>(t.cells.get() + 1, t.used - 1),
                                                   *made_line_tables);
}

// The line starts of the file last asked about, as the source manager keeps
// them (one entry per line: 0, then the offset after each line feed,
// carriage return, or carriage return and line feed). A position that is
// not on a line break reads its line and column from them: the line is
// the number of starts at or before it, the column its distance from the
// last of them plus one, which is what the source manager's own lookups
// give for such a position.
struct line_table {
    FileID fid;
    unsigned unit = 0;
    const unsigned *starts = nullptr;
    unsigned count = 0;
    const char *data = nullptr;
    unsigned size = 0;
    unsigned last = 1;          // the line of the last answer
    unsigned line_end = 0;      // the last answer's line: its first break
    bool at_break = false;      // the last answer was a line break (no line kept)
} table;

bool line_of_table(FileID fid, unsigned offset, uint32_t &line, unsigned &col)
{
    SourceManager &sm = *fe_st->sm;
    if (fid != table.fid || table.unit != fe_st->unit_number) {
        table = line_table();
        table.fid = fid;
        table.unit = fe_st->unit_number;
        bool invalid = false;
        const SrcMgr::SLocEntry &se = sm.getSLocEntry(fid, &invalid);
        if (invalid || !se.isFile())
            return false;
        const SrcMgr::ContentCache &cc = se.getFile().getContentCache();
        if (!cc.SourceLineCache)
            make_line_starts(fid);
        if (!cc.SourceLineCache)
            (void)sm.getLineNumber(fid, 0, &invalid);   // the source manager makes the starts
        llvm::StringRef data = sm.getBufferData(fid, &invalid);
        if (invalid || !cc.SourceLineCache || cc.SourceLineCache.size() == 0)
            return false;
        table.starts = cc.SourceLineCache.begin();
        table.count = cc.SourceLineCache.size();
        table.data = data.data();
        table.size = unsigned(data.size());
    }
    if (!table.starts || offset >= table.size)
        return false;
    const bool at_break = table.data[offset] == '\n' || table.data[offset] == '\r';
    const unsigned *s = table.starts;
    const unsigned n = table.count;
    // positions mostly come in order: look a few lines on from the last
    // answer before searching the whole table
    unsigned l = table.last;
    if (l >= 1 && l <= n && s[l - 1] <= offset) {
        unsigned k = 0;
        while (k < 8 && l < n && s[l] <= offset)
            ++l, ++k;
        if (l < n && s[l] <= offset)
            l = unsigned(std::upper_bound(s + l, s + n, offset) - s);
    } else {
        l = unsigned(std::upper_bound(s, s + n, offset) - s);
    }
    if (l == 0)
        return false;
    table.last = l;
    line = l;
    col = offset - s[l - 1] + 1;
    table.at_break = at_break;
    if (at_break) {
        // A break belongs to the line it ends; the line feed of a carriage
        // return and line feed has the column of the carriage return, as the
        // source manager counts it.
        if (l < n && offset + 1 == s[l] && offset > s[l - 1] && table.data[offset] == '\n' &&
            table.data[offset - 1] == '\r')
            --col;
        return true;
    }
    // the line's own characters end before its break
    unsigned e = l < n ? s[l] : table.size;
    for (int k = 0; k < 2 && e > offset && (table.data[e - 1] == '\n' || table.data[e - 1] == '\r'); ++k)
        --e;
    table.line_end = e;
    return true;
}

} // namespace

fe_macro_entry fe_last_macro_entry;

const fe_macro_entry *fe_macro_entry_of(SourceLocation loc)
{
    static_assert(sizeof(SourceLocation::UIntTy) == 4, "32-bit source locations");
    if (fe_in_last_macro_entry(loc))
        return &fe_last_macro_entry;
    // The tokens of one expansion go back and forth between a few entries
    // (the macro's body, each argument's): the entries left last are kept
    // too, and the one that holds the location becomes the kept entry.
    constexpr unsigned recent_count = 4;
    static fe_macro_entry recent[recent_count];
    static unsigned recent_next = 0;
    const uint32_t off = loc.getRawEncoding() & 0x7fffffffu;
    for (fe_macro_entry &r : recent)
        if (r.unit == fe_st->unit_number && off >= r.begin && off < r.end) {
            std::swap(r, fe_last_macro_entry);
            return &fe_last_macro_entry;
        }
    SourceManager &sm = *fe_st->sm;
    const FileID entry = sm.getFileID(loc);
    bool invalid = false;
    const SrcMgr::SLocEntry &se = sm.getSLocEntry(entry, &invalid);
    if (invalid || !se.isExpansion())
        return nullptr;
    recent[recent_next] = fe_last_macro_entry;
    recent_next = (recent_next + 1) % recent_count;
    fe_macro_entry &x = fe_last_macro_entry;
    x.unit = fe_st->unit_number;
    x.begin = se.getOffset();
    x.end = x.begin + sm.getFileIDSize(entry);
    x.expansion = sm.getExpansionLoc(loc);
    x.spelling = se.getExpansion().getSpellingLoc();
    return &x;
}

namespace {

// Once the parse is over the runs are final, and a position on the line of
// the last answer has that answer's number: the line's range of locations,
// from its first byte to its first break, answers it without the file's,
// the line's and the run's lookups.
struct quick_line {
    unsigned unit = 0;
    uint32_t begin = 0, end = 0;   // the line's locations [begin, end)
    uint32_t sequence = 0;
} quick;

// The answer of the last answer's line for a location of a file (not of a
// macro expansion), the commonest case: false when it is not on that line.
inline bool quick_file_position(SourceLocation loc, source_position &p)
{
    const uint32_t off = loc.getRawEncoding();
    if (!loc.isFileID() || quick.unit != fe_st->unit_number || off < quick.begin || off >= quick.end)
        return false;
    const uint32_t col = off - quick.begin + 1;
    p.sequence = quick.sequence;
    p.column = uint16_t(col > 65535 ? 65535 : col);
    return true;
}

__attribute__((noinline)) source_position position_uncached(SourceLocation loc)
{
    source_position p;
    SourceManager &sm = *fe_st->sm;
    static unsigned range_unit = 0;
    static uint32_t file_begin = 0, file_end = 0;
    static FileID file_fid;
    if (range_unit != fe_st->unit_number) {
        range_unit = fe_st->unit_number;
        file_begin = file_end = 0;
    }
    // Every location of one macro expansion entry has the same expansion
    // location, and consecutive tokens mostly share an entry: the kept
    // entry answers without the source manager's search.
    SourceLocation e = loc;
    if (loc.isMacroID()) {
        const fe_macro_entry *x = fe_macro_entry_of(loc);
        e = x ? x->expansion : sm.getExpansionLoc(loc);
    }
    const uint32_t eoff = e.getRawEncoding();
    // the last answer's line (kept only once the parse is over)
    const bool final_runs = fe_st->ast != nullptr;
    if (final_runs && quick_file_position(e, p))
        return p;
    std::pair<FileID, unsigned> d;
    if (e.isFileID() && eoff >= file_begin && eoff < file_end) {
        d = {file_fid, eoff - file_begin};
    } else {
        d = sm.getDecomposedLoc(e);
        bool invalid = false;
        const SrcMgr::SLocEntry &se = sm.getSLocEntry(d.first, &invalid);
        if (!invalid && e.isFileID() && se.isFile()) {
            file_fid = d.first;
            file_begin = se.getOffset();
            file_end = file_begin + sm.getFileIDSize(d.first);
        }
    }
    FileID fid = d.first;
    // the file of the position before is mostly the file of this one
    static FileID last_fid;
    static bool last_hidden = true;
    static unsigned last_unit = 0;
    if (fid != last_fid || last_unit != fe_st->unit_number || fid == fe_st->predefines) {
        last_fid = fid;
        last_unit = fe_st->unit_number;
        last_hidden = is_hidden_fid(fid);
    }
    if (last_hidden)
        return p;
    unsigned offset = d.second;
    // Positions come mostly in order, several on one line: the line last
    // looked up, from its first byte to its first line break, answers
    // them without the source manager.
    static FileID line_fid;
    static unsigned line_unit = 0;
    static unsigned line_start = 0, line_end = 0;
    static uint32_t line_number = 0;
    uint32_t line;
    unsigned col;
    if (fid == line_fid && line_unit == fe_st->unit_number && offset >= line_start && offset < line_end) {
        line = line_number;
        col = offset - line_start + 1;
    } else if (line_of_table(fid, offset, line, col)) {
        if (table.at_break) {
            line_fid = FileID();
        } else {
            line_fid = fid;
            line_unit = fe_st->unit_number;
            line_start = offset - (col - 1);
            line_end = table.line_end;
            line_number = line;
        }
    } else {
        line = sm.getLineNumber(fid, offset);
        col = sm.getColumnNumber(fid, offset);
        bool invalid = false;
        llvm::StringRef data = sm.getBufferData(fid, &invalid);
        line_fid = FileID();
        if (!invalid && col >= 1 && offset < data.size() && data[offset] != '\n' && data[offset] != '\r') {
            // the line's end: its first line feed or carriage return
            const char *from = data.data() + offset;
            const size_t rest = data.size() - offset;
            const char *nl = static_cast<const char *>(std::memchr(from, '\n', rest));
            const size_t upto = nl ? size_t(nl - from) : rest;
            const char *cr = static_cast<const char *>(std::memchr(from, '\r', upto));
            unsigned end = offset + unsigned(cr ? size_t(cr - from) : upto);
            line_fid = fid;
            line_unit = fe_st->unit_number;
            line_start = offset - (col - 1);
            line_end = end;
            line_number = line;
        }
    }
    fe_segment *s = segment_for(fid, line);
    if (!s)
        return p;
    p.sequence = s->seq_start + (line - s->first_line);
    p.column = uint16_t(col > 65535 ? 65535 : col);
    if (final_runs && e.isFileID() && fid == line_fid && line_unit == fe_st->unit_number && offset >= line_start &&
        offset < line_end) {
        quick.unit = fe_st->unit_number;
        quick.begin = eoff - (offset - line_start);
        quick.end = quick.begin + (line_end - line_start);
        quick.sequence = p.sequence;
    }
    return p;
}

} // namespace

fe_offset_positions::fe_offset_positions(FileID file) : fid(file)
{
    if (!fe_st || !fe_st->ast || is_hidden_fid(fid))
        return;
    SourceManager &sm = *fe_st->sm;
    const SrcMgr::ContentCache *content = file_content(fid);
    if (!content)
        return;
    const SrcMgr::ContentCache &cc = *content;
    make_line_starts(fid);
    bool invalid = false;
    llvm::StringRef buffer = sm.getBufferData(fid, &invalid);
    if (invalid || !cc.SourceLineCache || cc.SourceLineCache.size() == 0 || buffer.size() >= UINT32_MAX)
        return;
    starts = cc.SourceLineCache.begin();
    count = cc.SourceLineCache.size();
    data = buffer.data();
    size = unsigned(buffer.size());
}

source_position fe_offset_positions::at(unsigned offset, SourceLocation loc)
{
    if (!starts || offset >= size || data[offset] == '\n' || data[offset] == '\r')
        return fe_position_of(loc);
    // the line: the number of starts at or before the offset
    const unsigned *s = starts;
    unsigned l = line;
    if (l < 1 || l > count || s[l - 1] > offset) {
        l = unsigned(std::upper_bound(s, s + count, offset) - s);
    } else {
        for (unsigned k = 0; k < 16 && l < count && s[l] <= offset; ++k)
            ++l;
        if (l < count && s[l] <= offset)
            l = unsigned(std::upper_bound(s + l, s + count, offset) - s);
    }
    line = l;
    const unsigned col = offset - s[l - 1] + 1;
    const fe_segment *seg = segment_for(fid, l);
    if (!seg)
        return source_position{};
    source_position p;
    p.sequence = seg->seq_start + (l - seg->first_line);
    p.column = uint16_t(col > 65535 ? 65535 : col);
    return p;
}

source_position fe_position_of(SourceLocation loc)
{
    if (!fe_st || loc.isInvalid())
        return source_position{};
    if (!fe_st->ast)
        return position_uncached(loc);
    // Once the parse is over every position is final: the checks ask for
    // the same locations again and again (a token's, then as an operator's
    // or a declaration's), and a direct-mapped cache answers them.
    struct cached_position {
        uint32_t raw;
        source_position pos;
    };
    constexpr unsigned cache_bits = 12;
    static std::vector<cached_position> cache;
    static unsigned cache_unit = 0;
    if (cache_unit != fe_st->unit_number) {
        cache.assign(size_t(1) << cache_bits, cached_position{0, {}});
        cache_unit = fe_st->unit_number;
    }
    const uint32_t raw = loc.getRawEncoding();
    cached_position &slot = cache[(raw * 2654435761u) >> (32 - cache_bits)];
    if (slot.raw == raw)
        return slot.pos;
    slot.raw = raw;
    if (!quick_file_position(loc, slot.pos))
        slot.pos = position_uncached(loc);
    return slot.pos;
}

bool fe_location_written_in_system_macro(SourceLocation loc)
{
    if (!fe_st || !fe_st->sm || !loc.isMacroID())
        return false;
    const SourceManager &sm = *fe_st->sm;
    // a token a macro made (__LINE__'s number, a pasted or stringized one)
    // is spelled in no file: the token it came from is asked in its place,
    // up the expansions (each step goes one expansion out, so the walk ends)
    // the last file found, as the range of its locations' raw encodings
    // (those of a file's locations are their offsets), and its answer: most
    // asks in a row are of tokens spelled in one file
    static struct {
        uint32_t unit = UINT32_MAX;
        uint32_t first = 1, last = 0;
        bool system = false;
    } last_file;
    if (last_file.unit != fe_st->unit_number)
        last_file = {fe_st->unit_number, 1, 0, false};
    for (unsigned steps = 0; loc.isMacroID() && steps < 256; ++steps) {
        const SourceLocation spelling = sm.getSpellingLoc(loc);
        const uint32_t raw = spelling.getRawEncoding();
        if (spelling.isFileID() && raw >= last_file.first && raw <= last_file.last)
            return last_file.system;
        const FileID fid = sm.getFileID(spelling);
        if (sm.getFileEntryRefForID(fid)) {
            auto it = fe_st->file_of_fid.find(fid.getHashValue());
            if (it == fe_st->file_of_fid.end() || !it->second)
                return false;
            const uint32_t first = sm.getLocForStartOfFile(fid).getRawEncoding();
            last_file = {fe_st->unit_number, first, first + sm.getFileIDSize(fid), it->second->system_header};
            return last_file.system;
        }
        loc = sm.getImmediateExpansionRange(loc).getBegin();
    }
    return false;
}

std::string fe_location_text(SourceLocation loc)
{
    if (!fe_st || loc.isInvalid())
        return {};
    PresumedLoc pl = fe_st->sm->getPresumedLoc(fe_st->sm->getExpansionLoc(loc));
    if (pl.isInvalid())
        return {};
    return std::string(pl.getFilename()) + ":" + std::to_string(pl.getLine()) + ":" + std::to_string(pl.getColumn());
}

ASTContext *fe_ast_context() { return fe_st ? fe_st->ast : nullptr; }

int *fe_tag_result_id(const TagDecl *d)
{
    d = d->getCanonicalDecl();
    return &fe_st->type_ids[d];
}

int *fe_typedef_result_id(const TypedefNameDecl *d)
{
    return &fe_st->typedef_ids[d->getCanonicalDecl()];
}

namespace {

bool map_sequence(uint32_t sequence, fe_line_info *out, bool with_name)
{
    if (!fe_st || sequence == 0 || fe_st->segments.empty())
        return false;
    // Once the parse is over the runs are final, and the numbers asked for
    // come mostly from the run of the number before: that run, its file
    // and whether the file presents its own lines are kept.
    static unsigned cached_unit = 0;
    static uint32_t cached_begin = 0, cached_end = 0;   // the run's numbers [begin, end)
    static const fe_segment *cached_segment = nullptr;
    static fe_source_file *cached_file = nullptr;
    static bool cached_plain = false;
    const bool final_runs = fe_st->ast != nullptr;
    if (final_runs && cached_unit == fe_st->unit_number && cached_segment && sequence >= cached_begin &&
        sequence < cached_end && cached_plain) {
        uint32_t phys = cached_segment->first_line + (sequence - cached_segment->seq_start);
        out->file = cached_file;
        out->line = phys;
        out->physical_line = phys;
        if (with_name)
            out->presumed_name = cached_file->path;
        return true;
    }
    auto it = std::upper_bound(fe_st->segments.begin(), fe_st->segments.end(), sequence,
                               [](uint32_t v, const fe_segment &s) { return v < s.seq_start; });
    if (it == fe_st->segments.begin())
        return false;
    const fe_segment &s = *(it - 1);
    uint32_t phys = s.first_line + (sequence - s.seq_start);
    auto f = fe_st->file_of_fid.find(s.fid.getHashValue());
    if (f == fe_st->file_of_fid.end())
        return false;
    out->file = f->second;
    out->line = phys;
    out->physical_line = phys;
    if (with_name)
        out->presumed_name = f->second->path;
    // a file without #line directives presents its own lines and name
    bool invalid = false;
    const SrcMgr::SLocEntry &entry = fe_st->sm->getSLocEntry(s.fid, &invalid);
    bool plain_lines = !invalid && entry.isFile() && !entry.getFile().hasLineDirectives() &&
                       fe_st->sm->getFileEntryRefForID(s.fid);
    if (final_runs) {
        cached_unit = fe_st->unit_number;
        cached_segment = &s;
        cached_begin = s.seq_start;
        cached_end = it == fe_st->segments.end() ? UINT32_MAX : it->seq_start;
        cached_file = f->second;
        cached_plain = plain_lines;
    }
    if (plain_lines)
        return true;
    SourceLocation loc = fe_st->sm->translateLineCol(s.fid, phys, 1);
    if (loc.isValid()) {
        PresumedLoc pl = fe_st->sm->getPresumedLoc(loc);
        if (pl.isValid()) {
            out->line = pl.getLine();
            // a name given by #line, else the record's own
            OptionalFileEntryRef fe = with_name ? fe_st->sm->getFileEntryRefForID(s.fid) : OptionalFileEntryRef();
            if (with_name && (!fe || llvm::StringRef(pl.getFilename()) != fe->getName()))
                out->presumed_name = pl.getFilename();
        }
    }
    return true;
}

} // namespace

bool fe_map_sequence(uint32_t sequence, fe_line_info *out) { return map_sequence(sequence, out, true); }

bool fe_map_sequence_lines(uint32_t sequence, fe_line_info *out) { return map_sequence(sequence, out, false); }

namespace {

fe_source_file *record_for(FileID fid, const std::string &written, bool system)
{
    OptionalFileEntryRef fe = fe_st->sm->getFileEntryRefForID(fid);
    std::string path = fe ? std::string(fe->getName()) : std::string();
    // a header found beside an includer of the working directory
    while (path.size() > 2 && path[0] == '.' && path[1] == '/')
        path.erase(0, 2);
    std::string identity = fe ? std::to_string(fe->getUID()) : path;
    fe_source_file *rec;
    auto it = fe_st->file_by_path.find(identity);
    if (it != fe_st->file_by_path.end()) {
        rec = it->second;
    } else {
        fe_st->files.emplace_back();
        rec = &fe_st->files.back();
        rec->written_name = written.empty() ? path : written;
        rec->path = path;
        rec->system_header = system;
        fe_st->file_by_path[identity] = rec;
        fe_st->fid_of_path.emplace(path, fid);
    }
    fe_st->file_of_fid[fid.getHashValue()] = rec;
    return rec;
}

fe_pp_t &add_pp(fe_event_kind kind, SourceLocation loc)
{
    fe_st->pp.push_back(fe_pp_t());
    fe_pp_t &e = fe_st->pp.back();
    e.kind = kind;
    e.loc = loc;
    e.before_token = uint32_t(fe_st->tokens.size());
    return e;
}

uint32_t add_text(std::string text)
{
    if (text.empty())
        return 0;
    fe_st->texts.push_back(std::move(text));
    return uint32_t(fe_st->texts.size() - 1);
}

void push_file(FileID fid, const std::string &written, bool system, bool preinclude, bool included)
{
    fe_source_file *rec = record_for(fid, written, system);
    if (preinclude)
        rec->preinclude = true;
    if (fid == fe_st->main_fid)
        rec->primary = true;
    if (fid == fe_st->first_preinclude)
        rec->definition = true;
    start_segment(fid, 1);
    fe_pp_t &e = add_pp(fe_ev_source_push, SourceLocation());
    e.ptr = rec;
    e.included = included;
    e.key = fe_key_of({fe_st->segments.back().seq_start, 0});
}

void pop_file(FileID fid)
{
    uint32_t last = last_line_of(fid);
    fe_segment *s = segment_for(fid, last);
    uint32_t last_seq = s ? s->seq_start + (last - s->first_line) : fe_st->next_seq;
    end_segment_at(last);
    uint64_t k = fe_end_key_of(last_seq);
    // a file included by the primary file itself or forced before it
    if (fid != fe_st->main_fid) {
        FileID includer = fe_st->sm->getFileID(fe_st->sm->getIncludeLoc(fid));
        if (includer == fe_st->main_fid || includer == fe_st->predefines)
            fe_st->last_direct_include_seq = last_seq;
    }
    fe_pp_t &e = add_pp(fe_ev_source_pop, SourceLocation());
    e.ptr = fe_st->file_of_fid[fid.getHashValue()];
    e.last_seq = last_seq;
    e.key = k;
    if (fid == fe_st->first_preinclude) {
        fe_pp_t &d = add_pp(fe_ev_definition_file_done, SourceLocation());
        d.key = k;
    }
}

class recorder : public PPCallbacks {
public:
    explicit recorder(Preprocessor &pp) : pp_(pp) {}

    void FileChanged(SourceLocation loc, FileChangeReason reason, SrcMgr::CharacteristicKind kind,
                     FileID prev) override
    {
        SourceManager &sm = *fe_st->sm;
        FileID fid = sm.getFileID(loc);
        if (reason == EnterFile) {
            if (fid == sm.getMainFileID()) {
                fe_st->main_fid = fid;   // pushed once the predefined text is done
                fe_pp_raw_start(fid);
                if (buffer_listener && !buffer_listened) {
                    bool invalid = false;
                    llvm::StringRef data = sm.getBufferData(fid, &invalid);
                    if (!invalid) {
                        buffer_listened = true;
                        buffer_listener->entered(data.data(), data.size(), fe_st->unit_number);
                    }
                }
                return;
            }
            if (!sm.getFileEntryRefForID(fid)) {
                if (fe_st->predefines.isInvalid())
                    fe_st->predefines = fid;
                return;
            }
            FileID includer = sm.getFileID(sm.getIncludeLoc(fid));
            bool preinclude = includer == fe_st->predefines;
            if (!preinclude) {
                SourceLocation inc = sm.getExpansionLoc(sm.getIncludeLoc(fid));
                const FileID at = sm.getFileID(inc);
                make_line_starts(at);
                end_segment_at(sm.getLineNumber(at, sm.getFileOffset(inc)));
            }
            if (preinclude && !fe_st->first_preinclude_seen) {
                fe_st->first_preinclude_seen = true;
                fe_st->first_preinclude = fid;
            }
            std::string written = fe_st->pending_include_name;
            fe_st->pending_include_name.clear();
            push_file(fid, written, SrcMgr::isSystem(kind), preinclude, !preinclude);
        } else if (reason == ExitFile) {
            if (prev.isValid() && prev == fe_st->predefines) {
                if (!fe_st->main_pushed && fe_st->main_fid.isValid()) {
                    fe_st->main_pushed = true;
                    push_file(fe_st->main_fid, fe_st->settings.primary_source, false, false, false);
                }
                return;
            }
            if (prev.isValid() && fe_st->sm->getFileEntryRefForID(prev)) {
                pop_file(prev);
                if (!is_hidden_fid(fid)) {
                    SourceLocation inc = sm.getExpansionLoc(sm.getIncludeLoc(prev));
                    make_line_starts(fid);
                    uint32_t line = sm.getLineNumber(fid, sm.getFileOffset(inc));
                    start_segment(fid, line + 1);
                }
            }
        }
    }

    void MacroDefined(const Token &name, const MacroDirective *md) override
    {
        if (fe_position_of(name.getLocation()).sequence == 0) {
            fe_pp_definition_recorded(nullptr);
            return;
        }
        fe_pp_t &e = add_pp(fe_ev_macro_defined, name.getLocation());
        e.name = name.getIdentifierInfo();
        e.ptr = md ? md->getMacroInfo() : nullptr;
        fe_pp_definition_recorded(&e);
    }

    void MacroUndefined(const Token &name, const MacroDefinition &md, const MacroDirective *) override
    {
        if (fe_position_of(name.getLocation()).sequence == 0) {
            fe_pp_undefinition_recorded(nullptr);
            return;
        }
        fe_pp_t &e = add_pp(fe_ev_macro_undefined, name.getLocation());
        e.name = name.getIdentifierInfo();
        e.value = md ? 1 : 0;   // the name was a macro
        fe_pp_undefinition_recorded(&e);
    }

    void MacroExpands(const Token &name, const MacroDefinition &md, SourceRange range, const MacroArgs *args) override
    {
        // (an expansion in an #if condition hands the parser nothing)
        if (name.getLocation().isFileID() && !pp_.isParsingIfOrElifDirective()) {
            std::vector<uint32_t> &starts = fe_st->file_expansion_starts;
            const uint32_t received = uint32_t(fe_st->tokens.size());
            if (starts.empty() || starts.back() != received)
                starts.push_back(received);
        }
        // true and false written as one number ("#define true 1")
        // (the name first: it is read at hand, the definition through pointers)
        if (const IdentifierInfo *id = name.getIdentifierInfo(); id && (id->isStr("true") || id->isStr("false")))
            if (const MacroInfo *mi = md.getMacroInfo())
                if (mi->getNumTokens() == 1 && mi->getReplacementToken(0).is(tok::numeric_constant)) {
                    fe_st->boolean_macro_expansions[name.getLocation().getRawEncoding()] = id->isStr("true");
                    fe_boolean_macros_expanded = true;
                }
        if (fe_position_of(name.getLocation()).sequence == 0)
            return;
        fe_pp_t &e = add_pp(fe_ev_macro_expanded, name.getLocation());
        e.name = name.getIdentifierInfo();
        e.ptr = md.getMacroInfo();
        e.start = range.getBegin();
        e.end = range.getEnd();
        fe_pp_expansion_recorded(e, args);
    }

    void InclusionDirective(SourceLocation hash, const Token &, StringRef name, bool angled,
                            CharSourceRange name_range, OptionalFileEntryRef file, StringRef, StringRef,
                            const Module *, bool, SrcMgr::CharacteristicKind) override
    {
        // the file is looked up with the bytes as written, recorded in UTF-8
        fe_st->pending_include_name = fe_header_name_utf8(name);
        fe_pp_include_recorded(hash, name_range.getBegin(), name);
        if (fe_position_of(hash).sequence == 0)
            return;
        fe_pp_t &e = add_pp(fe_ev_include, hash);
        e.text = add_text(fe_header_name_utf8(name));
        e.angled = angled;
        if (file)
            e.text2 = add_text(file->getName().str());
    }

    fe_pp_t *conditional(fe_directive_kind kind, SourceLocation loc, SourceRange cond, int value)
    {
        if (fe_position_of(loc).sequence == 0)
            return nullptr;
        fe_pp_t &e = add_pp(fe_ev_conditional, loc);
        e.detail = kind;
        e.value = int8_t(value);
        e.start = cond.getBegin();
        e.end = cond.getEnd();
        return &e;
    }
    static int value_of(ConditionValueKind v) { return v == CVK_True ? 1 : v == CVK_False ? 0 : -1; }
    void If(SourceLocation loc, SourceRange cond, ConditionValueKind v) override
    {
        if (fe_pp_t *e = conditional(fe_dir_if, loc, cond, value_of(v)); e && e->value >= 0)
            fe_pp_condition_recorded(pp_, *e, cond);
    }
    void Elif(SourceLocation loc, SourceRange cond, ConditionValueKind v, SourceLocation) override
    {
        if (fe_pp_t *e = conditional(fe_dir_elif, loc, cond, value_of(v)); e && e->value >= 0)
            fe_pp_condition_recorded(pp_, *e, cond);
    }
    void Ifdef(SourceLocation loc, const Token &name, const MacroDefinition &md) override
    {
        conditional(fe_dir_ifdef, loc, SourceRange(name.getLocation(), name.getLocation()), md ? 1 : 0);
    }
    void Ifndef(SourceLocation loc, const Token &name, const MacroDefinition &md) override
    {
        conditional(fe_dir_ifndef, loc, SourceRange(name.getLocation(), name.getLocation()), md ? 0 : 1);
    }
    void Elifdef(SourceLocation loc, const Token &name, const MacroDefinition &md) override
    {
        conditional(fe_dir_elifdef, loc, SourceRange(name.getLocation(), name.getLocation()), md ? 1 : 0);
    }
    void Elifndef(SourceLocation loc, const Token &name, const MacroDefinition &md) override
    {
        conditional(fe_dir_elifndef, loc, SourceRange(name.getLocation(), name.getLocation()), md ? 0 : 1);
    }
    void Else(SourceLocation loc, SourceLocation) override { conditional(fe_dir_else, loc, SourceRange(), -1); }
    void Endif(SourceLocation loc, SourceLocation) override { conditional(fe_dir_endif, loc, SourceRange(), -1); }

    void Defined(const Token &name, const MacroDefinition &md, SourceRange) override
    {
        if (fe_position_of(name.getLocation()).sequence == 0)
            return;
        fe_pp_t &e = add_pp(fe_ev_defined_use, name.getLocation());
        e.name = name.getIdentifierInfo();
        e.value = md ? 1 : 0;
    }

    void SourceRangeSkipped(SourceRange range, SourceLocation) override
    {
        if (fe_position_of(range.getBegin()).sequence == 0)
            return;
        fe_pp_t &e = add_pp(fe_ev_skipped_range, range.getBegin());
        e.end = range.getEnd();
    }

    void PragmaDirective(SourceLocation loc, PragmaIntroducerKind intro) override
    {
        if (intro != PIK_HashPragma)
            return;
        fe_record_pragma(loc);
    }

private:
    Preprocessor &pp_;
};

// Comments, as the preprocessor skips them (kept as ranges: their text is
// read from the source buffer when asked for).
class comment_recorder : public CommentHandler {
public:
    bool HandleComment(Preprocessor &, SourceRange range) override
    {
        if (fe_position_of(range.getBegin()).sequence == 0)
            return false;
        fe_pp_t &e = add_pp(fe_ev_comment, range.getBegin());
        e.end = range.getEnd();
        return false;
    }
};

// With the anonymous-union option a declaration of an unnamed struct or
// union type without a declarator is accepted, whatever specifiers come
// before the struct or union (a C++ class declared with "class" never is):
// Clang's "declaration does not declare anything" at such a declaration is
// not raised.
bool names_record_without_declarator(const Diagnostic &info)
{
    if (info.getID() != diag::ext_no_declarators && info.getID() != diag::err_no_declarators)
        return false;
    if (!info.hasSourceManager() || info.getLocation().isInvalid())
        return false;
    SourceManager &sm = *fe_st->sm;
    const LangOptions &lo = fe_st->ci->getLangOpts();
    SourceLocation loc = sm.getExpansionLoc(info.getLocation());
    Token tok;
    bool keyword_seen = false;
    SourceLocation keyword;
    int storage = 0;
    for (int steps = 0; steps < 256; ++steps) {
        if (Lexer::getRawToken(loc, tok, sm, lo, true))
            return false;
        llvm::StringRef word = tok.is(tok::raw_identifier) ? tok.getRawIdentifier() : llvm::StringRef();
        if (keyword_seen) {
            // an unnamed record: its braces follow at once
            if (!tok.is(tok::l_brace))
                return false;
            fe_note_anonymous_declaration(keyword, storage);
            return true;
        }
        if (word == "extern")
            storage = 1;
        else if (word == "static")
            storage = 2;
        else if (word == "auto")
            storage = 3;
        else if (word == "typedef")
            storage = 4;
        else if (word == "register")
            storage = 5;
        if (word == "struct" || word == "union") {
            keyword_seen = true;
            keyword = tok.getLocation();
        } else if (word == "class" || !tok.is(tok::raw_identifier)) {
            return false;
        } else if (word != "static" && word != "extern" && word != "const" && word != "volatile" &&
                   word != "register" && word != "auto" && word != "typedef" && word != "_Thread_local" &&
                   word != "thread_local" && word != "__extension__" && word != "inline" && word != "mutable") {
            return false;
        }
        std::optional<Token> next = Lexer::findNextToken(tok.getLocation(), sm, lo);
        if (!next)
            return false;
        loc = next->getLocation();
    }
    return false;
}

class collector : public DiagnosticConsumer {
public:
    void HandleDiagnostic(DiagnosticsEngine::Level level, const Diagnostic &info) override
    {
        DiagnosticConsumer::HandleDiagnostic(level, info);
        if (level == DiagnosticsEngine::Ignored)
            return;
        if (fe_pp_take_diagnostic(info))   // reported by the preprocessing checks
            return;
        if (fe_st && fe_st->settings.anonymous_unions && names_record_without_declarator(info))
            return;
        llvm::SmallString<256> text;
        info.FormatDiagnostic(text);
        fe_message m;
        m.text = std::string(text);
        bool has_sm = info.hasSourceManager() && fe_st && fe_st->sm;
        if (has_sm)
            m.pos = fe_position_of(info.getLocation());
        m.number = fe_message_number(info.getID());
        // a rejected cast the checker takes over, at the cast's "("
        if (has_sm)
            if (int cast_message = fe_rejected_cast_message_of(info, &m.pos))
                m.number = cast_message;
        if (has_sm && m.number < 0)
            if (int integral = fe_integral_operand_message_of(info, *fe_st->sm))
                m.number = integral;
        if (m.number < 0) {
            m.number = int(info.getID());
            m.clang_number = true;
        }
        if (level == DiagnosticsEngine::Note) {
            // a note belongs to the diagnostic before it
            fe_attach_note(std::move(m));
            return;
        }
        fe_recorded_diag r;
        r.diag.main = std::move(m);
        if (has_sm)
            r.raw_location = info.getLocation().getRawEncoding();
        switch (level) {
        case DiagnosticsEngine::Remark: r.diag.severity = fe_sev_remark; break;
        case DiagnosticsEngine::Warning: r.diag.severity = fe_sev_warning; break;
        case DiagnosticsEngine::Error: r.diag.severity = fe_sev_error; break;
        case DiagnosticsEngine::Fatal: r.diag.severity = fe_sev_catastrophic; break;
        default: r.diag.severity = fe_sev_note; break;
        }
        r.key = fe_key_of(r.diag.main.pos);
        fe_store_diag(std::move(r));
    }
};

// A definition instantiated from a template (its parse-time events come
// after the last token).
bool is_instantiation(const Decl *d)
{
    if (const auto *f = dyn_cast<FunctionDecl>(d))
        return f->isTemplateInstantiation();
    if (const auto *v = dyn_cast<VarDecl>(d))
        return isTemplateInstantiation(v->getTemplateSpecializationKind());
    if (const auto *r = dyn_cast<CXXRecordDecl>(d))
        return isTemplateInstantiation(r->getTemplateSpecializationKind());
    return false;
}

bool is_container(const Decl *d) { return isa<NamespaceDecl>(d) || isa<LinkageSpecDecl>(d) || isa<ExportDecl>(d); }

void add_unit(std::vector<const Decl *> decls, int mode, SourceLocation begin, SourceLocation end, bool late)
{
    if (decls.empty())
        return;
    fe_unit u;
    u.decls = std::move(decls);
    u.mode = mode;
    u.begin = begin;
    u.end = end.isValid() ? end : begin;
    u.begin_key = fe_key_of(fe_position_of(u.begin));
    u.end_key = fe_key_of(fe_position_of(u.end));
    if (u.end_key < u.begin_key)
        u.end_key = u.begin_key;
    (late ? fe_st->instantiations : fe_st->units).push_back(std::move(u));
}

// A completed declaration, delivered once everything up to its end was.
void add_declaration_item(const Decl *d)
{
    source_position p = fe_position_of(d->getEndLoc());
    if (p.sequence == 0)
        p = fe_position_of(d->getLocation());
    if (p.sequence == 0)
        return;
    fe_st->decl_items.push_back({fe_key_of(p), false, fe_st->decls.size()});
    fe_st->decls.push_back(d);
}

// Splits a declaration group into units: the declarations of namespaces and
// linkage specifications are units of their own, like those of file scope,
// and a namespace's opening and closing are units of their own too.
void record_group(DeclGroupRef group)
{
    struct item {
        const Decl *decl;
        bool closing;
    };
    std::vector<item> work;
    for (auto it = group.end(); it != group.begin();)
        work.push_back({*--it, false});
    std::vector<const Decl *> run;
    auto flush = [&run]() {
        if (run.empty())
            return;
        SourceLocation begin = run.front()->getBeginLoc(), end = run.front()->getEndLoc();
        for (const Decl *d : run)
            if (d->getEndLoc().isValid())
                end = d->getEndLoc();
        add_unit(std::move(run), 0, begin, end, false);
        run.clear();
    };
    while (!work.empty()) {
        item w = work.back();
        work.pop_back();
        const Decl *d = w.decl;
        if (w.closing) {
            flush();
            const auto *ns = cast<NamespaceDecl>(d);
            add_unit({d}, 2, ns->getRBraceLoc(), ns->getRBraceLoc(), false);
            continue;
        }
        if (d->isImplicit() && !is_container(d))
            continue;
        if (is_instantiation(d)) {
            flush();
            add_unit({d}, 0, d->getBeginLoc(), d->getEndLoc(), true);
            continue;
        }
        if (!is_container(d)) {
            // a group's declarations share their first token: one unit
            if (!run.empty() && d->getBeginLoc() != run.front()->getBeginLoc())
                flush();
            run.push_back(d);
            add_declaration_item(d);
            continue;
        }
        flush();
        const auto *dc = cast<DeclContext>(d);
        if (const auto *ns = dyn_cast<NamespaceDecl>(d)) {
            add_unit({d}, 1, ns->getBeginLoc(), ns->getLocation(), false);
            work.push_back({d, true});
        }
        std::vector<const Decl *> members(dc->decls_begin(), dc->decls_end());
        for (auto it = members.rbegin(); it != members.rend(); ++it)
            work.push_back({*it, false});
    }
    flush();
}

class decl_consumer : public SemaConsumer {
public:
    void InitializeSema(Sema &s) override { fe_watch_undeclared_names(s); }

    bool HandleTopLevelDecl(DeclGroupRef group) override
    {
        note_whole_body(group);
        record_group(group);
        return true;
    }

private:
    // A C function definition is marked whole when no error was raised
    // since the group before it ended (so none during its parse) and no
    // file-scope type was left invalid before it: Clang drops a use of an
    // invalid declaration without a diagnostic of its own, and a type is
    // used under other names (a typedef, a member's type). An invalid
    // variable, function or enumerator is named where it is used: its
    // name's tokens are noted from then on, and a definition holding one is
    // not whole either. An error inside a body leaves only that body's own
    // declarations invalid.
    static void note_whole_body(DeclGroupRef group)
    {
        if (fe_st->ci->getLangOpts().CPlusPlus)
            return;
        DiagnosticsEngine &diags = fe_st->ci->getDiagnostics();
        const unsigned errors = diags.getNumErrors();
        const bool fresh = errors != fe_st->errors_at_last_group || diags.hasFatalErrorOccurred();
        fe_st->errors_at_last_group = errors;
        if (diags.hasFatalErrorOccurred())
            fe_st->invalid_file_scope_type = true;   // nothing is reported past it anyway
        note_invalid_declarations();
        // the group's tokens, from a few before the group began (the
        // parser looks ahead of a group's end) to the last one recorded
        const uint32_t end = uint32_t(fe_st->tokens.size());
        const uint32_t begin = fe_st->tokens_at_last_group > fe_recent_name_count
                                   ? fe_st->tokens_at_last_group - fe_recent_name_count
                                   : 0;
        fe_st->tokens_at_last_group = end;
        const auto *f = group.isSingleDecl() ? dyn_cast_or_null<FunctionDecl>(group.getSingleDecl()) : nullptr;
        if (f && f->doesThisDeclarationHaveABody() && !fresh && !fe_st->invalid_file_scope_type &&
            !names_invalid_declaration(begin, end))
            fe_st->whole_bodies.insert(f);
    }

    // Whether a token in [from, to) names a declaration found invalid.
    static bool names_invalid_declaration(uint32_t from, uint32_t to)
    {
        const std::vector<uint32_t> &at = fe_st->invalid_name_tokens;
        auto it = std::lower_bound(at.begin(), at.end(), from);
        return it != at.end() && *it < to;
    }

    // The file-scope declarations added since the last group, with the
    // members and enumerators of their types: an invalid type marks every
    // later body as maybe not whole, an invalid variable, function (or one
    // with an invalid parameter) or enumerator has its name noted.
    static void note_invalid_declarations()
    {
        const TranslationUnitDecl *tu = fe_st->ci->getASTContext().getTranslationUnitDecl();
        const Decl *d = fe_st->last_file_scope_decl ? fe_st->last_file_scope_decl->getNextDeclInContext()
                        : tu->decls_empty()          ? nullptr
                                                     : *tu->decls_begin();
        std::vector<const Decl *> inner;
        for (; d; d = d->getNextDeclInContext()) {
            fe_st->last_file_scope_decl = d;
            inner.push_back(d);
            while (!inner.empty()) {
                const Decl *x = inner.back();
                inner.pop_back();
                bool invalid = x->isInvalidDecl();
                if (const auto *fn = dyn_cast<FunctionDecl>(x))
                    for (const ParmVarDecl *p : fn->parameters())
                        invalid = invalid || (p && p->isInvalidDecl());
                if (invalid) {
                    const auto *named = dyn_cast<NamedDecl>(x);
                    const IdentifierInfo *id = named ? named->getIdentifier() : nullptr;
                    if (id && (isa<VarDecl>(x) || isa<FunctionDecl>(x) || isa<EnumConstantDecl>(x)))
                        note_invalid_name(id);
                    else
                        fe_st->invalid_file_scope_type = true;
                }
                if (const auto *tag = dyn_cast<TagDecl>(x))
                    for (const Decl *m : tag->decls())
                        inner.push_back(m);
            }
        }
    }

    static void note_invalid_name(const IdentifierInfo *id)
    {
        if (!fe_st->invalid_names.insert(id).second)
            return;
        // the tokens the parser has looked ahead at already
        std::vector<uint32_t> &at = fe_st->invalid_name_tokens;
        const size_t kept = at.size();
        for (const fe_recent_name &r : fe_st->recent_names)
            if (r.id == id && std::find(at.begin(), at.end(), r.token) == at.end())
                at.push_back(r.token);
        std::sort(at.begin() + std::ptrdiff_t(kept), at.end());
        std::inplace_merge(at.begin(), at.begin() + std::ptrdiff_t(kept), at.end());
    }
};

// With the "at_sign" option, an at-sign between tokens is stepped over with
// what it introduces: every file is read through this file system, which
// blanks each '@' outside comments and literals together with the identifier
// after it, or when none follows, with everything up to the next ';' (the
// length and so every position stay).
class at_sign_file : public llvm::vfs::File {
public:
    at_sign_file(llvm::vfs::Status status, std::unique_ptr<llvm::MemoryBuffer> buffer)
        : status_(std::move(status)), buffer_(std::move(buffer)) {}
    llvm::ErrorOr<llvm::vfs::Status> status() override { return status_; }
    llvm::ErrorOr<std::unique_ptr<llvm::MemoryBuffer>> getBuffer(const llvm::Twine &name, int64_t, bool,
                                                                 bool) override
    {
        return llvm::MemoryBuffer::getMemBufferCopy(buffer_->getBuffer(), name);
    }
    std::error_code close() override { return {}; }

private:
    llvm::vfs::Status status_;
    std::unique_ptr<llvm::MemoryBuffer> buffer_;
};

bool identifier_char(char c) { return std::isalnum((unsigned char)c) || c == '_' || c == '$'; }

// The at-sign at i and what it stands for: a following identifier with it,
// else everything up to the next ';' (line ends stay, so positions do).
// Returns the index of the last character handled.
size_t drop_at_sign(std::string &out, size_t i)
{
    out[i] = ' ';
    size_t j = i + 1;
    // blanks and comments between
    for (;;) {
        while (j < out.size() && std::isspace((unsigned char)out[j]))
            ++j;
        if (j + 1 < out.size() && out[j] == '/' && out[j + 1] == '*') {
            size_t e = out.find("*/", j + 2);
            j = e == std::string::npos ? out.size() : e + 2;
        } else if (j + 1 < out.size() && out[j] == '/' && out[j + 1] == '/') {
            size_t e = out.find('\n', j);
            j = e == std::string::npos ? out.size() : e;
        } else {
            break;
        }
    }
    if (j < out.size() && (std::isalpha((unsigned char)out[j]) || out[j] == '_')) {
        while (j < out.size() && identifier_char(out[j]))
            out[j++] = ' ';
        return j - 1;
    }
    size_t k = i + 1;
    for (; k < out.size() && out[k] != ';'; ++k)
        if (out[k] != '\n' && out[k] != '\r')
            out[k] = ' ';
    return k - 1;
}

std::string blank_at_signs(llvm::StringRef text)
{
    std::string out = text.str();
    enum { code, block, line, string, character } state = code;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case code:
            if (c == '/' && next == '*') { state = block; ++i; }
            else if (c == '/' && next == '/') { state = line; ++i; }
            else if (c == '"') state = string;
            else if (c == '\'') state = character;
            else if (c == '@') i = drop_at_sign(out, i);
            break;
        case block:
            if (c == '*' && next == '/') { state = code; ++i; }
            break;
        case line:
            if (c == '\\') ++i;
            else if (c == '\n') state = code;
            break;
        case string:
        case character:
            if (c == '\\') ++i;
            else if ((state == string && c == '"') || (state == character && c == '\'') || c == '\n') state = code;
            break;
        }
    }
    return out;
}

class at_sign_fs : public llvm::vfs::ProxyFileSystem {
public:
    explicit at_sign_fs(IntrusiveRefCntPtr<llvm::vfs::FileSystem> fs) : ProxyFileSystem(std::move(fs)) {}
    llvm::ErrorOr<std::unique_ptr<llvm::vfs::File>> openFileForRead(const llvm::Twine &path) override
    {
        auto file = ProxyFileSystem::openFileForRead(path);
        if (!file)
            return file;
        auto status = (*file)->status();
        auto buffer = (*file)->getBuffer(path);
        if (!status || !buffer)
            return file;
        std::string text = blank_at_signs((*buffer)->getBuffer());
        return std::unique_ptr<llvm::vfs::File>(
            new at_sign_file(*status, llvm::MemoryBuffer::getMemBufferCopy(text, path)));
    }
};

// The spelling of a token that needs cleaning (a line splice in it), kept
// by its number (out of line: few tokens need it).
__attribute__((noinline)) void keep_cleaned_spelling(const Token &t)
{
    fe_st->cleaned[uint32_t(fe_st->tokens.size())] = fe_st->ci->getPreprocessor().getSpelling(t);
}

class action : public ASTFrontendAction {
protected:
    std::unique_ptr<ASTConsumer> CreateASTConsumer(CompilerInstance &, StringRef) override
    {
        return std::make_unique<decl_consumer>();
    }

    bool BeginSourceFileAction(CompilerInstance &ci) override
    {
        Preprocessor &pp = ci.getPreprocessor();
        fe_st->sm = &ci.getSourceManager();
        pp.addPPCallbacks(std::make_unique<recorder>(pp));
        fe_install_pragma_handlers(pp);
        pp.addCommentHandler(&comments_);
        // Tokens are recorded as small fixed records; annotation tokens
        // (made by pragma handlers and the parser) are not tokens of the
        // source.
        // whether a kind is an annotation's, read from a table made once
        // (the library's own test is a call per token)
        static const std::array<bool, tok::NUM_TOKENS> annotation = [] {
            std::array<bool, tok::NUM_TOKENS> a{};
            for (unsigned k = 0; k < tok::NUM_TOKENS; ++k)
                a[k] = tok::isAnnotation(tok::TokenKind(k));
            return a;
        }();
        pp.setTokenWatcher([](const Token &t) {
            if (annotation[t.getKind()] || fe_st->parse_done)
                return;
            fe_pp_token_seen(fe_st->ci->getPreprocessor(), t);
            if (const IdentifierInfo *id = t.getIdentifierInfo()) {
                // the last names, for a declaration found invalid after the
                // parser looked at them (fe_body_dropped_parts)
                const uint32_t index = uint32_t(fe_st->tokens.size());
                fe_st->recent_names[index % fe_recent_name_count] = {id, index};
                if (!fe_st->invalid_names.empty() && fe_st->invalid_names.count(id))
                    fe_st->invalid_name_tokens.push_back(index);
            }
            fe_tok_rec r;
            r.loc = t.getLocation();
            r.length = t.getLength();
            r.kind = uint16_t(t.getKind());
            if (t.getIdentifierInfo() || t.is(tok::identifier))
                r.flags |= fe_tf_identifier;
            if ((t.needsCleaning() || t.getLength() > fe_tok_max_length) && !t.is(tok::eof)) {
                r.flags |= fe_tf_cleaned;
                keep_cleaned_spelling(t);
            }
            fe_st->tokens.push_back(r);
            if (t.is(tok::eof))
                fe_st->parse_done = true;
        });
        // One search list in the order of the options, each directory with
        // its own system mark, then Clang's built-in headers.
        FileManager &fm = ci.getFileManager();
        std::vector<DirectoryLookup> dirs;
        for (const fe_include_dir &d : fe_st->settings.include_dirs) {
            if (d.path.empty() || d.path == "-")
                continue;
            if (auto de = fm.getOptionalDirectoryRef(d.path))
                dirs.emplace_back(*de, d.system ? SrcMgr::C_System : SrcMgr::C_User, false);
        }
        unsigned system_idx = dirs.size();
        std::string builtin = std::string(fe_resource_dir()) + "/include";
        if (auto de = fm.getOptionalDirectoryRef(builtin))
            dirs.emplace_back(*de, SrcMgr::C_System, false);
        pp.getHeaderSearchInfo().SetSearchPaths(std::move(dirs), 0, system_idx, llvm::DenseMap<unsigned, unsigned>());
        return true;
    }

private:
    comment_recorder comments_;
};

std::string std_flag(const fe_settings &s)
{
    std::string std = s.standard;
    if (std.empty())
        std = s.cplusplus ? "c++17" : "c17";
    if (s.gnu_mode) {
        if (std.rfind("c++", 0) == 0)
            std = "gnu++" + std.substr(3);
        else if (std.rfind("c", 0) == 0)
            std = "gnu" + std.substr(1);
    }
    return "-std=" + std;
}

[[noreturn]] void summary_and_exit(int severity)
{
    std::string parts;
    if (fe_st && fe_st->errors > 0)
        parts = std::to_string(fe_st->errors) + (fe_st->errors == 1 ? " error" : " errors");
    if (severity >= fe_sev_catastrophic) {
        if (!parts.empty())
            parts += " and ";
        parts += "1 catastrophic error";
    }
    if (!parts.empty()) {
        std::string where = fe_st ? fe_st->settings.primary_source : std::string();
        std::fprintf(stderr, "%s detected in the compilation of \"%s\".\n", parts.c_str(), where.c_str());
    }
    std::fputs(severity == fe_sev_internal ? "Compilation aborted.\n" : "Compilation terminated.\n", stderr);
    std::fflush(nullptr);
    _exit(4);
}

} // namespace

const char *fe_resource_dir() { return QUORLINT_CLANG_RESOURCE_DIR; }

source_position fe_current_position() { return fe_st ? fe_st->current : source_position{}; }

bool fe_definition_file_done() { return fe_st && fe_st->defdone; }

bool fe_source_buffer(const char *path, std::string_view *text, unsigned *unit)
{
    if (!fe_st || !path || fe_st->settings.at_sign)
        return false;
    auto it = fe_st->fid_of_path.find(path);
    if (it == fe_st->fid_of_path.end())
        return false;
    bool invalid = false;
    llvm::StringRef data = fe_st->sm->getBufferData(it->second, &invalid);
    if (invalid)
        return false;
    *text = std::string_view(data.data(), data.size());
    *unit = fe_st->unit_number;
    return true;
}

unsigned fe_unit_number() { return fe_st ? fe_st->unit_number : 0; }

const fe_source_file *fe_primary_file()
{
    if (!fe_st || !fe_st->main_fid.isValid())
        return nullptr;
    auto it = fe_st->file_of_fid.find(fe_st->main_fid.getHashValue());
    return it == fe_st->file_of_fid.end() ? nullptr : it->second;
}

source_position fe_unit_position()
{
    source_position p;
    if (!fe_st)
        return p;
    if (fe_st->last_direct_include_seq != 0) {
        p.sequence = fe_st->last_direct_include_seq + 1;
    } else if (const fe_segment *s = segment_for(fe_st->main_fid, 1)) {
        p.sequence = s->seq_start;
    }
    if (p.sequence != 0)
        p.column = 1;
    return p;
}

[[noreturn]] void fe_stop(fe_hooks &hooks, int severity)
{
    hooks.before_front_end_exit();
    summary_and_exit(severity);
}

[[noreturn]] void fe_command_line_error(fe_hooks &hooks, const std::string &text)
{
    std::fprintf(stderr, "Command-line error: %s\n\n", text.c_str());
    std::fflush(stderr);
    fe_stop(hooks, fe_sev_cmdline_error);
}

int fe_compile_translation_unit(const fe_settings &settings, fe_hooks &hooks)
{
    fe_terminate();
    made_line_tables.reset();   // the source manager that read them is gone
    static unsigned units = 0;
    fe_st = new fe_front_end_state;
    fe_st->unit_number = ++units;
    fe_st->settings = settings;
    fe_st->hooks = &hooks;
    fe_st->pp_extra = fe_pp_extra_create();

    std::string triple = llvm::sys::getDefaultTargetTriple();
    std::vector<std::string> args = {
        "-triple", triple, "-fsyntax-only", "-x", settings.cplusplus ? "c++" : "c",
        std_flag(settings), "-ferror-limit", "0", "-fmessage-length=0",
        "-resource-dir", fe_resource_dir(),
        // the warnings the checker's rules rest on beyond Clang's defaults
        "-Wuninitialized", "-Wunreachable-code", "-Wcomment", "-Wtautological-unsigned-zero-compare",
        // trigraphs in every mode (the checks report them); directives among
        // macro arguments raised for the checks
        "-ftrigraphs", "-Wno-trigraphs", "-Wembedded-directive",
    };
    if (settings.gnu_mode)
        args.push_back("-fgnuc-version=4.2.1");
    // no spelling corrections in C: an undeclared name is an empty recovery
    // node wherever it stands (fe_undeclared_names.cpp), never another
    // declaration guessed from the names around it
    if (!settings.cplusplus)
        args.push_back("-fno-spell-checking");
    if (settings.cplusplus) {
        if (settings.exceptions) {
            args.push_back("-fcxx-exceptions");
            args.push_back("-fexceptions");
        }
        if (!settings.rtti)
            args.push_back("-fno-rtti");
    }
    for (const fe_macro_op &m : settings.macros) {
        args.push_back(m.define ? "-D" : "-U");
        args.push_back(m.text);
    }
    for (const std::string &p : settings.preincludes) {
        args.push_back("-include");
        args.push_back(p);
    }
    args.push_back(settings.primary_source);
    std::vector<const char *> argv;
    for (const std::string &a : args)
        argv.push_back(a.c_str());

    auto *diag_client = new collector;
    fe_st->ci = std::make_unique<CompilerInstance>();
    auto inv = std::make_shared<CompilerInvocation>();
    {
        IntrusiveRefCntPtr<DiagnosticIDs> ids(new DiagnosticIDs);
        IntrusiveRefCntPtr<DiagnosticOptions> opts(new DiagnosticOptions);
        DiagnosticsEngine tmp(ids, opts, diag_client, false);
        if (!CompilerInvocation::CreateFromArgs(*inv, argv, tmp, "quorlint")) {
            std::string text = fe_st->diags.empty() ? std::string("invalid front-end settings")
                                                 : *fe_st->diag_texts[fe_st->diags.front().text];
            fe_command_line_error(hooks, text);
        }
        fe_st->diags.clear();
    }
    inv->getFrontendOpts().DisableFree = true;
    fe_st->ci->setInvocation(inv);
    fe_st->ci->createDiagnostics(diag_client, true);
    if (settings.at_sign)
        fe_st->ci->createFileManager(llvm::makeIntrusiveRefCnt<at_sign_fs>(llvm::vfs::getRealFileSystem()));
    fe_st->ci->getDiagnostics().setErrorLimit(0);
    // diagnostics inside system headers are raised like any other; the
    // checker decides whether a system header's violations are reported
    fe_st->ci->getDiagnostics().setSuppressSystemWarnings(false);
    if (!fe_st->ci->createTarget())
        fe_command_line_error(hooks, "the target of the analysis cannot be set up");

    fe_st->action = std::make_unique<action>();
    const FrontendInputFile &input = fe_st->ci->getFrontendOpts().Inputs[0];
    if (!fe_st->action->BeginSourceFile(*fe_st->ci, input)) {
        // the primary source cannot be read: a fatal diagnostic was recorded
        for (size_t i = 0; i < fe_st->diags.size(); ++i) {
            fe_recorded_diag r;
            fe_stored_diag_expand(i, r);
            r.diag.severity = fe_sev_catastrophic;
            fe_deliver_diag(hooks, r);
        }
        fe_command_line_error(hooks, "cannot open source file \"" + settings.primary_source + "\"");
    }
    hooks.front_end_ready();
    if (llvm::Error err = fe_st->action->Execute())
        llvm::consumeError(std::move(err));
    // the primary source is left once everything in it was read
    if (fe_st->main_pushed)
        pop_file(fe_st->main_fid);
    fe_st->ast = &fe_st->ci->getASTContext();
    fe_pp_raw_pass();

    fe_replay(hooks);
    return fe_st->errors;
}

void fe_listen_to_primary_buffer(const fe_buffer_listener *listener) { buffer_listener = listener; }

void fe_terminate()
{
    if (!fe_st)
        return;
    if (buffer_listened) {
        buffer_listened = false;
        if (buffer_listener)
            buffer_listener->leaving();
    }
    if (fe_st->action && fe_st->ci && fe_st->ci->hasSourceManager()) {
        fe_st->ci->getFrontendOpts().DisableFree = false;
        fe_st->action->EndSourceFile();
    }
    delete fe_st;
    fe_st = nullptr;
}
