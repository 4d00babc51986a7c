// The Clang side of the front end: runs Clang over the translation unit,
// records what happens (source files, macros, pragmas, tokens, declarations,
// diagnostics) and replays it in source order.
#include "frontend.h"
#include "fe_internal.h"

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
#include <llvm/Support/MemoryBuffer.h>
#include <llvm/Support/VirtualFileSystem.h>
#include <llvm/TargetParser/Host.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <unistd.h>
#include <unordered_map>

#ifndef QUORLINT_CLANG_RESOURCE_DIR
#error "QUORLINT_CLANG_RESOURCE_DIR must name Clang's resource directory"
#endif

using namespace clang;

namespace {

// A run of consecutive lines of one file that was read without interruption;
// sequence numbers are handed out line by line across the runs, in reading
// order.
struct segment {
    // Line L of the run has the number seq_start + (L - first_line); fe_position_of and
    // fe_map_sequence both rest on this sum, in opposite directions.
    uint32_t seq_start = 0;
    FileID fid;
    uint32_t first_line = 1;
};

// The kinds from ev_push to ev_token go to the events list as Clang reads; ev_decl, ev_fbegin and
// ev_fend go to the decls list and are merged in by key at replay.
enum event_kind { ev_push, ev_pop, ev_defdone, ev_mdef, ev_mundef, ev_mexp, ev_pragma, ev_token, ev_decl,
                  ev_fbegin, ev_fend };

// One record serves all kinds, and the kind decides which fields count: file and included for a
// push, file and last_seq for a pop, tok for a token, decl for a declaration or a function's begin
// and end.
struct event {
    explicit event(event_kind k) : kind(k) {}
    event_kind kind;
    uint64_t key = 0;
    fe_source_file *file = nullptr;
    bool included = false;
    uint32_t last_seq = 0;
    std::string name;
    std::string text;
    // Tells F() with an empty parameter list from a macro without parentheses: both have empty
    // params, but deliver_event hands the hook a null list when this is false.
    bool has_params = false;
    std::vector<std::string> params;
    source_position pos;
    fe_token tok;
    const Decl *decl = nullptr;
};

struct recorded_diag {
    uint64_t key = 0;
    fe_diagnostic diag;
};

// Ordering key of a position: the sequence number, then the column; the
// lowest bit above the column marks "after every column of the line".
uint64_t key_of(source_position p) { return (uint64_t(p.sequence) << 17) | p.column; }
// The column fills the 16 bits below bit 16, so this key lies past every column of the line and
// before the next line. For sequence 3, column 5 gives 393221, the end key is 524287, and sequence
// 4 starts at 524288.
uint64_t end_key_of(uint32_t seq) { return (uint64_t(seq) << 17) | 0x1FFFF; }

// Something whose place in the replay is decided by its position only:
// diagnostics and declarations, which Clang hands over late.
struct late_item {
    // The position's key; the index below points into diags when is_diag is set, else into decls.
    uint64_t key = 0;
    bool is_diag = false;
    size_t index = 0;
};

// Everything known of one translation unit, made by fe_compile_translation_unit and deleted by
// fe_terminate. Members are destroyed in reverse order, so the action goes before the compiler
// instance it ran on.
struct front_end_state {
    std::unique_ptr<CompilerInstance> ci;
    std::unique_ptr<ASTFrontendAction> action;
    SourceManager *sm = nullptr;
    ASTContext *ast = nullptr;
    fe_settings settings;

    std::vector<segment> segments;                        // in sequence order
    std::unordered_map<unsigned, std::vector<size_t>> fid_segments;   // FileID hash -> segments
    // Numbering starts at 1 because sequence 0 stands for "no position" throughout.
    uint32_t next_seq = 1;
    // A deque, since the two maps below and the push and pop events hold pointers to its elements,
    // which must not move when a file is added.
    std::deque<fe_source_file> files;
    // The key is the text of the file's unique ID, and the path only where Clang has no file entry
    // (see record_for).
    std::map<std::string, fe_source_file *> file_by_path;
    // Each inclusion has a FileID of its own, so several entries may lead to one record.
    std::unordered_map<unsigned, fe_source_file *> file_of_fid;
    FileID predefines;
    FileID main_fid;
    bool main_pushed = false;
    bool first_preinclude_seen = false;
    FileID first_preinclude;
    // Set by InclusionDirective and taken by the next entry of a file, because FileChanged is not
    // told how the name was written.
    std::string pending_include_name;
    uint32_t last_direct_include_seq = 0;   // last sequence of the last file the primary included

    // Kept in the order of recording and not sorted; the replay walks it from front to back.
    std::vector<event> events;
    std::vector<event> decls;
    std::vector<recorded_diag> diags;
    // Keyed by the canonical declaration. Growth of an unordered_map leaves its elements in place,
    // so a pointer handed out by fe_tag_result_id holds until the state is deleted.
    std::unordered_map<const TagDecl *, int> type_ids;

    // replay state
    source_position current;
    bool defdone = false;
    int errors = 0;
    std::map<int, int> once_seen;
};

// Null before the first unit and after fe_terminate. The helpers of this namespace mostly use it
// unchecked, so the entry points that may be called without a unit test it first.
front_end_state *st = nullptr;

// Text that comes from no file, such as the predefined macros. Positions in it come out as
// sequence 0, which is how the recorder leaves out its macros and tokens.
bool is_hidden_fid(FileID fid)
{
    return fid.isInvalid() || fid == st->predefines || !st->sm->getFileEntryRefForID(fid);
}

// Finds the run of a file that holds a physical line, or null when nothing of that file was
// recorded at or before the line. The pointer goes into the segments vector and is good only until
// the next start_segment.
segment *segment_for(FileID fid, uint32_t line)
{
    auto it = st->fid_segments.find(fid.getHashValue());
    if (it == st->fid_segments.end())
        return nullptr;
    // a file's runs are recorded in line order: the last one starting at or
    // before the line holds it
    const std::vector<size_t> &runs = it->second;
    auto after = std::upper_bound(runs.begin(), runs.end(), line,
                                  [](uint32_t l, size_t idx) { return l < st->segments[idx].first_line; });
    if (after == runs.begin())
        return nullptr;
    return &st->segments[*(after - 1)];
}

// Takes next_seq as it stands without moving it on; end_segment_at does that. The run before must
// therefore be ended first, or two runs would share numbers.
void start_segment(FileID fid, uint32_t first_line)
{
    segment s;
    s.seq_start = st->next_seq;
    s.fid = fid;
    s.first_line = first_line;
    st->fid_segments[fid.getHashValue()].push_back(st->segments.size());
    st->segments.push_back(s);
}

// Ends the current segment at the given line of its file.
void end_segment_at(uint32_t line)
{
    if (st->segments.empty())
        return;
    segment &s = st->segments.back();
    uint32_t last = s.seq_start + (line >= s.first_line ? line - s.first_line : 0);
    // The counter only moves forward, so ending the same run twice does no harm.
    if (last + 1 > st->next_seq)
        st->next_seq = last + 1;
}

// The line of the offset just past the text. The empty line after a final newline counts: "a\nb\n"
// has 3 lines here.
uint32_t last_line_of(FileID fid)
{
    bool invalid = false;
    llvm::StringRef data = st->sm->getBufferData(fid, &invalid);
    if (invalid)
        return 1;
    return st->sm->getLineNumber(fid, data.size());
}

} // namespace

// Turns a Clang location into sequence and column. A location inside a macro expansion is taken to
// the place of the outermost expansion, so all tokens of one expansion share a position. Sequence
// 0 means invalid, hidden or not recorded, and callers must test for it.
source_position fe_position_of(SourceLocation loc)
{
    source_position p;
    if (!st || loc.isInvalid())
        return p;
    SourceLocation e = st->sm->getExpansionLoc(loc);
    FileID fid = st->sm->getFileID(e);
    if (is_hidden_fid(fid))
        return p;
    unsigned offset = st->sm->getFileOffset(e);
    uint32_t line = st->sm->getLineNumber(fid, offset);
    segment *s = segment_for(fid, line);
    if (!s)
        return p;
    p.sequence = s->seq_start + (line - s->first_line);
    unsigned col = st->sm->getColumnNumber(fid, offset);
    // The cap keeps the column within 16 bits; a larger value would wrap around and spoil the
    // order of the keys.
    p.column = uint16_t(col > 65535 ? 65535 : col);
    return p;
}

// Follows #line directives through the presumed location, whereas fe_position_of counts physical
// lines.
std::string fe_location_text(SourceLocation loc)
{
    if (!st || loc.isInvalid())
        return {};
    PresumedLoc pl = st->sm->getPresumedLoc(st->sm->getExpansionLoc(loc));
    if (pl.isInvalid())
        return {};
    return std::string(pl.getFilename()) + ":" + std::to_string(pl.getLine()) + ":" + std::to_string(pl.getColumn());
}

// Null while Clang is still parsing: the context is stored only after Execute has returned, so
// callers during the parse get nothing.
ASTContext *fe_ast_context() { return st ? st->ast : nullptr; }

// Needs a unit and a declaration that is not null. All redeclarations of a tag share one slot, and
// a slot asked for the first time holds 0.
int *fe_tag_result_id(const TagDecl *d)
{
    d = d->getCanonicalDecl();
    return &st->type_ids[d];
}

// The way back from a sequence number to file and line. On false, *out is left untouched.
bool fe_map_sequence(uint32_t sequence, fe_line_info *out)
{
    if (!st || sequence == 0 || st->segments.empty())
        return false;
    // Runs are stored in rising seq_start, so the run before the first one that starts later holds
    // the number: with starts 1, 4 and 8, number 6 belongs to the run that starts at 4.
    auto it = std::upper_bound(st->segments.begin(), st->segments.end(), sequence,
                               [](uint32_t v, const segment &s) { return v < s.seq_start; });
    if (it == st->segments.begin())
        return false;
    const segment &s = *(it - 1);
    uint32_t phys = s.first_line + (sequence - s.seq_start);
    auto f = st->file_of_fid.find(s.fid.getHashValue());
    if (f == st->file_of_fid.end())
        return false;
    out->file = f->second;
    out->line = phys;
    out->physical_line = phys;
    out->presumed_name = f->second->path;
    SourceLocation loc = st->sm->translateLineCol(s.fid, phys, 1);
    if (loc.isValid()) {
        PresumedLoc pl = st->sm->getPresumedLoc(loc);
        if (pl.isValid()) {
            out->line = pl.getLine();
            // a name given by #line, else the record's own
            OptionalFileEntryRef fe = st->sm->getFileEntryRefForID(s.fid);
            // Compared with the entry's own name and not with the record's path: record_for strips
            // a leading "./" from the path, and that difference must not pass for a name given by
            // #line.
            if (!fe || llvm::StringRef(pl.getFilename()) != fe->getName())
                out->presumed_name = pl.getFilename();
        }
    }
    return true;
}

namespace {

// Returns the one record of a file, making it on the first inclusion. The written name and the
// system mark of that first inclusion stay, whatever later ones say.
fe_source_file *record_for(FileID fid, const std::string &written, bool system)
{
    OptionalFileEntryRef fe = st->sm->getFileEntryRefForID(fid);
    std::string path = fe ? std::string(fe->getName()) : std::string();
    // a header found beside an includer of the working directory
    while (path.size() > 2 && path[0] == '.' && path[1] == '/')
        path.erase(0, 2);
    // The unique ID brings together one file reached by different paths, which a comparison of
    // paths would take for two.
    std::string identity = fe ? std::to_string(fe->getUID()) : path;
    fe_source_file *rec;
    auto it = st->file_by_path.find(identity);
    if (it != st->file_by_path.end()) {
        rec = it->second;
    } else {
        st->files.emplace_back();
        rec = &st->files.back();
        rec->written_name = written.empty() ? path : written;
        rec->path = path;
        rec->system_header = system;
        st->file_by_path[identity] = rec;
    }
    st->file_of_fid[fid.getHashValue()] = rec;
    return rec;
}

void add_event(event &&e) { st->events.push_back(std::move(e)); }

// Enters a file: record first, then its run, then the event, whose key needs the run's first
// number.
void push_file(FileID fid, const std::string &written, bool system, bool preinclude, bool included)
{
    fe_source_file *rec = record_for(fid, written, system);
    // The marks are set and not cleared again, so a file that was forced in once keeps its mark
    // when it is later included in the ordinary way.
    if (preinclude)
        rec->preinclude = true;
    if (fid == st->main_fid)
        rec->primary = true;
    if (fid == st->first_preinclude)
        rec->definition = true;
    start_segment(fid, 1);
    event e(ev_push);
    e.file = rec;
    e.included = included;
    // Column 0 puts the push before everything on the file's first line.
    e.key = key_of({st->segments.back().seq_start, 0});
    add_event(std::move(e));
}

// Leaves a file: works out its last number, ends its run and records the pop. The includer's next
// run must be started after this, so that its numbers follow those of the file left.
void pop_file(FileID fid)
{
    uint32_t last = last_line_of(fid);
    segment *s = segment_for(fid, last);
    uint32_t last_seq = s ? s->seq_start + (last - s->first_line) : st->next_seq;
    end_segment_at(last);
    event e(ev_pop);
    e.file = st->file_of_fid[fid.getHashValue()];
    e.last_seq = last_seq;
    // Past every column of the last line, so diagnostics and declarations on that line are
    // replayed before the pop.
    e.key = end_key_of(last_seq);
    uint64_t k = e.key;
    // a file included by the primary file itself or forced before it
    if (fid != st->main_fid) {
        FileID includer = st->sm->getFileID(st->sm->getIncludeLoc(fid));
        if (includer == st->main_fid || includer == st->predefines)
            st->last_direct_include_seq = last_seq;
    }
    add_event(std::move(e));
    // Recorded right after the pop with the same key, so no diagnostic or declaration can come
    // between the two.
    if (fid == st->first_preinclude) {
        event d(ev_defdone);
        d.key = k;
        add_event(std::move(d));
    }
}

// The whole logical line around loc, with continuation lines joined: each backslash with its line
// end, LF or CR LF, is dropped and reading goes on. Empty when the text cannot be had.
std::string line_text_from(SourceLocation loc)
{
    bool invalid = false;
    SourceLocation e = st->sm->getExpansionLoc(loc);
    const char *p = st->sm->getCharacterData(e, &invalid);
    if (invalid || !p)
        return {};
    FileID fid = st->sm->getFileID(e);
    llvm::StringRef buf = st->sm->getBufferData(fid, &invalid);
    const char *end = buf.data() + buf.size();
    // back to the start of the line, so that the text begins with the '#'
    const char *b = p;
    while (b > buf.data() && b[-1] != '\n')
        --b;
    std::string out;
    for (const char *q = b; q < end; ++q) {
        if (*q == '\\' && q + 1 < end && (q[1] == '\n' || (q[1] == '\r' && q + 2 < end && q[2] == '\n'))) {
            // Steps onto the line feed; the loop's own increment then passes it.
            q += (q[1] == '\r') ? 2 : 1;
            continue;
        }
        if (*q == '\n')
            break;
        out += *q;
    }
    return out;
}

// Clang calls these methods while it reads, so events land in the list in reading order. Anything
// without a position is left out.
class recorder : public PPCallbacks {
public:
    explicit recorder(Preprocessor &pp) : pp_(pp) {}

    void InclusionDirective(SourceLocation, const Token &, StringRef name, bool, CharSourceRange,
                            OptionalFileEntryRef, StringRef, StringRef, const Module *, bool,
                            SrcMgr::CharacteristicKind) override
    {
        st->pending_include_name = name.str();
    }

    void FileChanged(SourceLocation loc, FileChangeReason reason, SrcMgr::CharacteristicKind kind,
                     FileID prev) override
    {
        SourceManager &sm = *st->sm;
        FileID fid = sm.getFileID(loc);
        if (reason == EnterFile) {
            // Clang enters the primary file before the predefined text, yet forced includes are
            // read from that text. The push therefore waits until the predefined text is left, so
            // that the forced files are numbered first.
            if (fid == sm.getMainFileID()) {
                st->main_fid = fid;   // pushed once the predefined text is done
                return;
            }
            if (!sm.getFileEntryRefForID(fid)) {
                if (st->predefines.isInvalid())
                    st->predefines = fid;
                return;
            }
            // A file forced in on the command line is included from the predefined text, and this
            // tells it from one that an #include of a source file brought in.
            FileID includer = sm.getFileID(sm.getIncludeLoc(fid));
            bool preinclude = includer == st->predefines;
            if (!preinclude) {
                SourceLocation inc = sm.getExpansionLoc(sm.getIncludeLoc(fid));
                end_segment_at(sm.getLineNumber(sm.getFileID(inc), sm.getFileOffset(inc)));
            }
            if (preinclude && !st->first_preinclude_seen) {
                st->first_preinclude_seen = true;
                st->first_preinclude = fid;
            }
            std::string written = st->pending_include_name;
            st->pending_include_name.clear();
            push_file(fid, written, SrcMgr::isSystem(kind), preinclude, !preinclude);
        } else if (reason == ExitFile) {
            if (prev.isValid() && prev == st->predefines) {
                if (!st->main_pushed && st->main_fid.isValid()) {
                    st->main_pushed = true;
                    push_file(st->main_fid, st->settings.primary_source, false, false, false);
                }
                return;
            }
            if (prev.isValid() && st->sm->getFileEntryRefForID(prev)) {
                pop_file(prev);
                if (!is_hidden_fid(fid)) {
                    SourceLocation inc = sm.getExpansionLoc(sm.getIncludeLoc(prev));
                    uint32_t line = sm.getLineNumber(fid, sm.getFileOffset(inc));
                    // The includer goes on at the line after the directive in a new run, numbered
                    // after the file just left.
                    start_segment(fid, line + 1);
                }
            }
        }
    }

    void MacroDefined(const Token &name, const MacroDirective *md) override
    {
        source_position p = fe_position_of(name.getLocation());
        if (p.sequence == 0)
            return;
        event e(ev_mdef);
        e.name = pp_.getSpelling(name);
        e.pos = p;
        e.key = key_of(p);
        const MacroInfo *mi = md ? md->getMacroInfo() : nullptr;
        // An empty list is recorded for a macro such as F(), and has_params keeps it apart from an
        // object-like one.
        if (mi && mi->isFunctionLike()) {
            e.has_params = true;
            for (const IdentifierInfo *ii : mi->params())
                e.params.push_back(ii->getName().str());
        }
        add_event(std::move(e));
    }

    void MacroUndefined(const Token &name, const MacroDefinition &, const MacroDirective *) override
    {
        source_position p = fe_position_of(name.getLocation());
        if (p.sequence == 0)
            return;
        event e(ev_mundef);
        e.name = pp_.getSpelling(name);
        e.pos = p;
        e.key = key_of(p);
        add_event(std::move(e));
    }

    void MacroExpands(const Token &name, const MacroDefinition &, SourceRange, const MacroArgs *) override
    {
        // A macro expanded within another's replacement gets the position of the outermost name,
        // so both events carry the same key and keep their order in the list.
        source_position p = fe_position_of(name.getLocation());
        if (p.sequence == 0)
            return;
        event e(ev_mexp);
        e.name = pp_.getSpelling(name);
        e.pos = p;
        e.key = key_of(p);
        add_event(std::move(e));
    }

    void PragmaDirective(SourceLocation loc, PragmaIntroducerKind intro) override
    {
        if (intro != PIK_HashPragma)
            return;
        source_position p = fe_position_of(loc);
        if (p.sequence == 0)
            return;
        std::string line = line_text_from(loc);
        // the first word after "pragma"
        size_t at = line.find("pragma");
        std::string word;
        uint16_t col = p.column;
        if (at != std::string::npos) {
            size_t i = at + 6;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t')
                ++j;
            word = line.substr(i, j - i);
            col = uint16_t(std::min<size_t>(i + 1, 65535));
        }
        event e(ev_pragma);
        e.pos = {p.sequence, col};
        e.name = word;
        e.text = line;
        e.key = key_of(p);
        add_event(std::move(e));
    }

private:
    Preprocessor &pp_;
};

int token_code(const Token &t)
{
    switch (t.getKind()) {
    case tok::identifier: return fe_tok_identifier;
    case tok::eof: return fe_tok_end_of_source;
    case tok::semi: return fe_tok_semicolon;
    case tok::hash: return fe_tok_hash;
    default:
        // Keywords carry identifier information in Clang and so count as identifiers: "int" gives
        // fe_tok_identifier, "+" gives fe_tok_other.
        if (t.getIdentifierInfo())
            return fe_tok_identifier;
        return fe_tok_other;
    }
}

// With the anonymous-union option a declaration of a class, struct or union
// type without a declarator is accepted: Clang's "declaration does not
// declare anything" at such a declaration is not raised.
bool names_record_without_declarator(const Diagnostic &info)
{
    if (info.getID() != diag::ext_no_declarators && info.getID() != diag::err_no_declarators)
        return false;
    if (!info.hasSourceManager() || info.getLocation().isInvalid())
        return false;
    Token tok;
    SourceLocation loc = st->sm->getExpansionLoc(info.getLocation());
    // getRawToken returns true on failure. Raw lexing does not look up keywords, so "struct"
    // arrives as a raw identifier and its spelling has to be compared.
    if (Lexer::getRawToken(loc, tok, *st->sm, st->ci->getLangOpts(), true))
        return false;
    if (!tok.is(tok::raw_identifier))
        return false;
    llvm::StringRef word = tok.getRawIdentifier();
    return word == "struct" || word == "union" || word == "class";
}

// Turns Clang's diagnostics into records for the replay. It serves twice: while the settings are
// read, when there is no source manager and so no position, and during the compilation.
class collector : public DiagnosticConsumer {
public:
    void HandleDiagnostic(DiagnosticsEngine::Level level, const Diagnostic &info) override
    {
        // The base class keeps Clang's own counts of warnings and errors, which still include a
        // diagnostic dropped below.
        DiagnosticConsumer::HandleDiagnostic(level, info);
        if (level == DiagnosticsEngine::Ignored)
            return;
        if (st && st->settings.anonymous_unions && names_record_without_declarator(info))
            return;
        llvm::SmallString<256> text;
        info.FormatDiagnostic(text);
        fe_message m;
        m.text = std::string(text);
        bool has_sm = info.hasSourceManager() && st && st->sm;
        if (has_sm) {
            m.pos = fe_position_of(info.getLocation());
            m.location = fe_location_text(info.getLocation());
        }
        // A diagnostic without a number of its own keeps Clang's ID and is marked, which also
        // exempts it from the severity options in apply_severity_change.
        m.number = fe_message_number(info.getID());
        if (m.number < 0) {
            m.number = int(info.getID());
            m.clang_number = true;
        }
        if (level == DiagnosticsEngine::Note) {
            // a note belongs to the diagnostic before it
            if (!st->diags.empty()) {
                // The note takes the position of its diagnostic but keeps its own location text.
                // It gets no key, since it travels with the diagnostic; a note with none before it
                // is dropped.
                fe_message &main = st->diags.back().diag.main;
                m.pos = main.pos;
                st->diags.back().diag.attached.push_back(std::move(m));
            }
            return;
        }
        recorded_diag r;
        r.diag.main = std::move(m);
        switch (level) {
        case DiagnosticsEngine::Remark: r.diag.severity = fe_sev_remark; break;
        case DiagnosticsEngine::Warning: r.diag.severity = fe_sev_warning; break;
        case DiagnosticsEngine::Error: r.diag.severity = fe_sev_error; break;
        case DiagnosticsEngine::Fatal: r.diag.severity = fe_sev_catastrophic; break;
        default: r.diag.severity = fe_sev_note; break;
        }
        // Without a position the key is 0, so the diagnostic is delivered before the first event.
        r.key = key_of(r.diag.main.pos);
        st->diags.push_back(std::move(r));
    }
};

// The begin and end events of a function definition, placed after the
// body's opening and closing tokens. The end never precedes the begin, so a
// body cut short still closes what its begin opened.
void record_function_definition(const FunctionDecl *f)
{
    if (!f || !f->doesThisDeclarationHaveABody() || !f->getBody())
        return;
    const Stmt *body = f->getBody();
    // The opening token of the body, or the function's name where that has no position; with
    // neither, both events are left out, so begin and end come in pairs.
    source_position b = fe_position_of(body->getBeginLoc());
    if (b.sequence == 0)
        b = fe_position_of(f->getLocation());
    if (b.sequence == 0)
        return;
    source_position e = fe_position_of(body->getEndLoc());
    event begin(ev_fbegin);
    begin.decl = f;
    begin.pos = b;
    begin.key = key_of(b);
    event end(ev_fend);
    end.decl = f;
    end.pos = e;
    // An end without a position has key 0 and would sort before its begin; the larger key prevents
    // that, and with equal keys the stable sort keeps the order of the two pushes below.
    end.key = std::max(key_of(e), begin.key);
    st->decls.push_back(std::move(begin));
    st->decls.push_back(std::move(end));
}

class decl_consumer : public ASTConsumer {
public:
    // Functions defined inside a class do not arrive as top-level declarations; Clang reports
    // their bodies here.
    void HandleInlineFunctionDefinition(FunctionDecl *d) override { record_function_definition(d); }
    bool HandleTopLevelDecl(DeclGroupRef group) override
    {
        for (Decl *d : group) {
            // The definition's events are pushed before the declaration's own. Where the closing
            // brace gives both the same key, the stable sort then delivers function_end before the
            // declaration.
            if (const auto *f = dyn_cast<FunctionDecl>(d))
                record_function_definition(f);
            // Placed at its end, so that a declaration is delivered after the tokens it is made
            // of.
            source_position p = fe_position_of(d->getEndLoc());
            if (p.sequence == 0)
                p = fe_position_of(d->getLocation());
            if (p.sequence == 0)
                continue;
            event e(ev_decl);
            e.decl = d;
            e.pos = p;
            e.key = key_of(p);
            st->decls.push_back(std::move(e));
        }
        return true;
    }
};

// With the "at_sign" option, an at-sign between tokens is read as a blank:
// every file is read through this file system, which turns each '@' outside
// comments and literals into a blank (the length and so every position stay).
class at_sign_file : public llvm::vfs::File {
public:
    at_sign_file(llvm::vfs::Status status, std::unique_ptr<llvm::MemoryBuffer> buffer)
        : status_(std::move(status)), buffer_(std::move(buffer)) {}
    llvm::ErrorOr<llvm::vfs::Status> status() override { return status_; }
    // Hands out a fresh copy at each call, so the changed text stays with this object and can be
    // asked for again.
    llvm::ErrorOr<std::unique_ptr<llvm::MemoryBuffer>> getBuffer(const llvm::Twine &name, int64_t, bool,
                                                                 bool) override
    {
        return llvm::MemoryBuffer::getMemBufferCopy(buffer_->getBuffer(), name);
    }
    std::error_code close() override { return {}; }

private:
    // The status of the real file; its size still fits, because blanking keeps the length.
    llvm::vfs::Status status_;
    std::unique_ptr<llvm::MemoryBuffer> buffer_;
};

// One pass with a small state machine: a@b "c@d" becomes a b "c@d", since only the first at-sign
// stands in code.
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
            else if (c == '@') out[i] = ' ';
            break;
        case block:
            if (c == '*' && next == '/') { state = code; ++i; }
            break;
        case line:
            // Skips the character after a backslash, so a continued line comment runs on over the
            // newline.
            if (c == '\\') ++i;
            else if (c == '\n') state = code;
            break;
        case string:
        case character:
            // Skips an escaped character, such as a quote that does not close the literal. An
            // unclosed literal ends with its line, so the damage stays within that line.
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
        // When the content cannot be read, the real file is passed on and Clang reports the
        // failure itself.
        if (!status || !buffer)
            return file;
        std::string text = blank_at_signs((*buffer)->getBuffer());
        return std::unique_ptr<llvm::vfs::File>(
            new at_sign_file(*status, llvm::MemoryBuffer::getMemBufferCopy(text, path)));
    }
};

class action : public ASTFrontendAction {
protected:
    std::unique_ptr<ASTConsumer> CreateASTConsumer(CompilerInstance &, StringRef) override
    {
        return std::make_unique<decl_consumer>();
    }

    bool BeginSourceFileAction(CompilerInstance &ci) override
    {
        Preprocessor &pp = ci.getPreprocessor();
        // Must be set before anything is read, because each recorder callback and the token
        // watcher go through st->sm.
        st->sm = &ci.getSourceManager();
        pp.addPPCallbacks(std::make_unique<recorder>(pp));
        pp.AddPragmaHandler(new EmptyPragmaHandler("orlim"));
        // Sees the tokens after macro expansion, so a macro's replacement comes as several events
        // at one position, told apart from plain tokens by from_macro.
        pp.setTokenWatcher([](const Token &t) {
            source_position p = fe_position_of(t.getLocation());
            if (p.sequence == 0)
                return;
            event e(ev_token);
            e.tok.code = token_code(t);
            e.tok.pos = p;
            e.tok.from_macro = t.getLocation().isMacroID();
            if (t.is(tok::eof)) {
                e.tok.text.clear();
            } else {
                e.tok.text = st->ci->getPreprocessor().getSpelling(t);
            }
            e.key = key_of(p);
            add_event(std::move(e));
        });
        // One search list in the order of the options, each directory with
        // its own system mark, then Clang's built-in headers.
        FileManager &fm = ci.getFileManager();
        std::vector<DirectoryLookup> dirs;
        for (const fe_include_dir &d : st->settings.include_dirs) {
            if (d.path.empty() || d.path == "-")
                continue;
            // A directory that does not exist is passed over in silence.
            if (auto de = fm.getOptionalDirectoryRef(d.path))
                dirs.emplace_back(*de, d.system ? SrcMgr::C_System : SrcMgr::C_User, false);
        }
        // Taken before the built-in directory is added, so it is that directory's index: with 3
        // directories given, it is 3.
        unsigned system_idx = dirs.size();
        std::string builtin = std::string(fe_resource_dir()) + "/include";
        if (auto de = fm.getOptionalDirectoryRef(builtin))
            dirs.emplace_back(*de, SrcMgr::C_System, false);
        // The 0 starts the angled part at the front, which leaves no directories for quoted
        // includes alone: both forms search the whole list.
        pp.getHeaderSearchInfo().SetSearchPaths(std::move(dirs), 0, system_idx, llvm::DenseMap<unsigned, unsigned>());
        return true;
    }
};

// An empty standard gives c++17 or c17. In GNU mode c++17 becomes gnu++17 and c99 becomes gnu99;
// "c++" is tested first because it begins with "c" as well. A name beginning otherwise is passed
// on as it is.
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

// Prints a closing line such as "2 errors and 1 catastrophic error detected in the compilation of
// ..." and ends the process with status 4.
[[noreturn]] void summary_and_exit(int severity)
{
    std::string parts;
    if (st && st->errors > 0)
        parts = std::to_string(st->errors) + (st->errors == 1 ? " error" : " errors");
    if (severity >= fe_sev_catastrophic) {
        if (!parts.empty())
            parts += " and ";
        parts += "1 catastrophic error";
    }
    if (!parts.empty()) {
        std::string where = st ? st->settings.primary_source : std::string();
        std::fprintf(stderr, "%s detected in the compilation of \"%s\".\n", parts.c_str(), where.c_str());
    }
    std::fputs(severity == fe_sev_internal ? "Compilation aborted.\n" : "Compilation terminated.\n", stderr);
    // _exit flushes no streams and runs no destructors, so whatever output is still buffered must
    // be written out here.
    std::fflush(nullptr);
    _exit(4);
}

} // namespace

const char *fe_resource_dir() { return QUORLINT_CLANG_RESOURCE_DIR; }

// The position of the token delivered last in the replay, or no position before the first one.
source_position fe_current_position() { return st ? st->current : source_position{}; }

bool fe_definition_file_done() { return st && st->defdone; }

// Optional callbacks: each is tested before it is called, so a hook may be left unset.
fe_check_hooks fe_checks;

const fe_source_file *fe_primary_file()
{
    if (!st || !st->main_fid.isValid())
        return nullptr;
    auto it = st->file_of_fid.find(st->main_fid.getHashValue());
    return it == st->file_of_fid.end() ? nullptr : it->second;
}

// The position that stands for the unit as a whole: column 1 of the line after the last file the
// primary included directly or had forced in, else its first line. If that file ended at number
// 40, the result is 41.
source_position fe_unit_position()
{
    source_position p;
    if (!st)
        return p;
    if (st->last_direct_include_seq != 0) {
        p.sequence = st->last_direct_include_seq + 1;
    } else if (const segment *s = segment_for(st->main_fid, 1)) {
        p.sequence = s->seq_start;
    }
    if (p.sequence != 0)
        p.column = 1;
    return p;
}

// Does not return. The hooks get their last call here, because the exit that follows runs no
// further code of theirs.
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

namespace {

// Applies the severity changes of the options; false when the diagnostic
// is not to be issued at all.
bool apply_severity_change(fe_diagnostic &d)
{
    // Fatal diagnostics, and those known only by Clang's ID, keep their severity.
    if (d.severity >= fe_sev_catastrophic || d.main.clang_number)
        return true;
    const auto &changes = st->settings.severity_changes;
    int sev = -1;
    // The loop runs to the end, so the last option given for a number wins.
    for (const fe_severity_change &c : changes)
        if (c.number == d.main.number)
            sev = c.severity;
    if (sev < 0 || sev == 0)
        return true;
    // A value of 1 means "once": the first diagnostic of that number goes out with its own
    // severity, and later ones are dropped.
    if (sev == 1) {
        if (st->once_seen[d.main.number]++ > 0)
            return false;
        return true;
    }
    d.severity = sev;
    return true;
}

void deliver_diag(fe_hooks &hooks, recorded_diag &r)
{
    fe_diagnostic &d = r.diag;
    if (!apply_severity_change(d))
        return;
    // The hook's answer decides whether an error counts towards the total and the limit. A fatal
    // diagnostic ends the run whatever the answer.
    bool issued = hooks.diagnostic(d);
    if (d.severity >= fe_sev_catastrophic) {
        // the front end's own text of a fatal diagnostic
        std::string where = d.main.location.empty() ? std::string("quorlint") : d.main.location;
        const char *label = d.severity == fe_sev_internal ? "internal error" : "fatal error";
        std::fprintf(stderr, "%s: %s: %s\n", where.c_str(), label, d.main.text.c_str());
        for (const fe_message &m : d.attached)
            std::fprintf(stderr, "%s: note: %s\n", where.c_str(), m.text.c_str());
        std::fflush(stderr);
        fe_stop(hooks, d.severity);
    }
    if (!issued)
        return;
    if (d.severity == fe_sev_error || d.severity == 8) {
        ++st->errors;
        // A limit of 0 means none. Clang's own limit is switched off, so this is where the run
        // stops.
        if (st->settings.error_limit > 0 && st->errors >= st->settings.error_limit) {
            std::fputs("Error limit reached.\n", stderr);
            std::fflush(stderr);
            fe_stop(hooks, fe_sev_catastrophic);
        }
    }
}

void deliver_event(fe_hooks &hooks, event &e)
{
    switch (e.kind) {
    case ev_push: hooks.source_file_push(*e.file, e.included); break;
    case ev_pop: hooks.source_file_pop(*e.file, e.last_seq); break;
    case ev_defdone:
        // Set before the hook runs, so that fe_definition_file_done already answers true inside
        // it; the token case below updates the current position first in the same way.
        st->defdone = true;
        hooks.definition_file_done();
        break;
    case ev_mdef: hooks.macro_defined(e.name, e.has_params ? &e.params : nullptr, e.pos); break;
    case ev_mundef: hooks.macro_undefined(e.name, e.pos); break;
    case ev_mexp: hooks.macro_expanded(e.name, e.pos); break;
    case ev_pragma: hooks.pragma(e.pos, e.name, e.text); break;
    case ev_token:
        st->current = e.tok.pos;
        hooks.token(e.tok);
        break;
    case ev_decl: hooks.declaration(reinterpret_cast<fe_decl>(e.decl)); break;
    case ev_fbegin:
        if (fe_checks.function_begin)
            fe_checks.function_begin(reinterpret_cast<fe_decl>(e.decl));
        break;
    case ev_fend:
        if (fe_checks.function_end)
            fe_checks.function_end(reinterpret_cast<fe_decl>(e.decl));
        break;
    }
}

} // namespace

// Parses the whole unit first, recording, and then replays it to the hooks; returns the number of
// errors issued. Handles given to the hooks stay valid until the next call or fe_terminate.
int fe_compile_translation_unit(const fe_settings &settings, fe_hooks &hooks)
{
    fe_terminate();
    st = new front_end_state;
    st->settings = settings;

    std::string triple = llvm::sys::getDefaultTargetTriple();
    std::vector<std::string> args = {
        "-triple", triple, "-fsyntax-only", "-x", settings.cplusplus ? "c++" : "c",
        std_flag(settings), "-ferror-limit", "0", "-fmessage-length=0",
        "-resource-dir", fe_resource_dir(),
        // the warnings the checker's rules rest on beyond Clang's defaults
        "-Wuninitialized", "-Wunreachable-code", "-Wcomment", "-Wtautological-unsigned-zero-compare",
    };
    if (settings.gnu_mode)
        args.push_back("-fgnuc-version=4.2.1");
    if (settings.cplusplus) {
        if (settings.exceptions) {
            args.push_back("-fcxx-exceptions");
            args.push_back("-fexceptions");
        }
        if (!settings.rtti)
            args.push_back("-fno-rtti");
    }
    // Kept in the order given, since a -U undoes only a -D that stands before it.
    for (const fe_macro_op &m : settings.macros) {
        args.push_back(m.define ? "-D" : "-U");
        args.push_back(m.text);
    }
    for (const std::string &p : settings.preincludes) {
        args.push_back("-include");
        args.push_back(p);
    }
    args.push_back(settings.primary_source);
    // Filled once args is complete: the pointers lead into its strings, and a later push_back
    // could move them.
    std::vector<const char *> argv;
    for (const std::string &a : args)
        argv.push_back(a.c_str());

    auto *diag_client = new collector;
    st->ci = std::make_unique<CompilerInstance>();
    auto inv = std::make_shared<CompilerInvocation>();
    {
        IntrusiveRefCntPtr<DiagnosticIDs> ids(new DiagnosticIDs);
        IntrusiveRefCntPtr<DiagnosticOptions> opts(new DiagnosticOptions);
        // The false leaves the collector unowned, so it outlives this temporary engine;
        // createDiagnostics takes it over below.
        DiagnosticsEngine tmp(ids, opts, diag_client, false);
        if (!CompilerInvocation::CreateFromArgs(*inv, argv, tmp, "quorlint")) {
            std::string text = st->diags.empty() ? std::string("invalid front-end settings")
                                                 : st->diags.front().diag.main.text;
            fe_command_line_error(hooks, text);
        }
        // What was said about the settings has no place in the source and must not enter the
        // replay.
        st->diags.clear();
    }
    inv->getFrontendOpts().DisableFree = true;
    st->ci->setInvocation(inv);
    st->ci->createDiagnostics(diag_client, true);
    // Has to come before BeginSourceFile, which makes a plain file manager when there is none yet.
    if (settings.at_sign)
        st->ci->createFileManager(llvm::makeIntrusiveRefCnt<at_sign_fs>(llvm::vfs::getRealFileSystem()));
    st->ci->getDiagnostics().setErrorLimit(0);
    // diagnostics inside system headers are raised like any other; the
    // checker decides whether a system header's violations are reported
    st->ci->getDiagnostics().setSuppressSystemWarnings(false);
    if (!st->ci->createTarget())
        fe_command_line_error(hooks, "the target of the analysis cannot be set up");

    st->action = std::make_unique<action>();
    const FrontendInputFile &input = st->ci->getFrontendOpts().Inputs[0];
    if (!st->action->BeginSourceFile(*st->ci, input)) {
        // the primary source cannot be read: a fatal diagnostic was recorded
        for (recorded_diag &r : st->diags) {
            // Raised to fatal so that the first diagnostic delivered stops the run; the
            // command-line error below is reached only when none was recorded.
            r.diag.severity = fe_sev_catastrophic;
            deliver_diag(hooks, r);
        }
        fe_command_line_error(hooks, "cannot open source file \"" + settings.primary_source + "\"");
    }
    hooks.front_end_ready();
    if (llvm::Error err = st->action->Execute())
        llvm::consumeError(std::move(err));
    // the primary source is left once everything in it was read
    if (st->main_pushed)
        pop_file(st->main_fid);
    // Taken before EndSourceFile, which is left to fe_terminate, so the tree lives through the
    // replay and fe_ast_context starts to answer.
    st->ast = &st->ci->getASTContext();

    // Replay: the preprocessor's events in their order (which is the source
    // order), diagnostics and declarations merged in by position: each one
    // follows every event at or before its position.
    std::vector<late_item> late;
    late.reserve(st->diags.size() + st->decls.size());
    for (size_t i = 0; i < st->diags.size(); ++i)
        late.push_back({st->diags[i].key, true, i});
    for (size_t i = 0; i < st->decls.size(); ++i)
        late.push_back({st->decls[i].key, false, i});
    // Diagnostics were added before declarations, and the stable sort keeps them first where the
    // keys are equal.
    std::stable_sort(late.begin(), late.end(),
                     [](const late_item &a, const late_item &b) { return a.key < b.key; });
    auto deliver_late = [&](const late_item &l) {
        if (l.is_diag)
            deliver_diag(hooks, st->diags[l.index]);
        else
            deliver_event(hooks, st->decls[l.index]);
    };
    size_t j = 0;
    for (size_t i = 0; i < st->events.size(); ++i) {
        event &e = st->events[i];
        // Strictly less, so an event goes before a late item of the same key. A diagnostic at
        // sequence 3, column 5 (key 393221) waits for the token there and comes out before one at
        // column 9 (393225).
        while (j < late.size() && late[j].key < e.key)
            deliver_late(late[j++]);
        deliver_event(hooks, e);
    }
    while (j < late.size())
        deliver_late(late[j++]);
    // Called after the last event and the last late item, while the tree still exists.
    if (fe_checks.unit_end)
        fe_checks.unit_end();
    return st->errors;
}

// Frees the unit and all that was handed out from it; without a unit it does nothing, so it may be
// called twice.
void fe_terminate()
{
    if (!st)
        return;
    if (st->action && st->ci && st->ci->hasSourceManager()) {
        // With DisableFree left on, EndSourceFile would abandon the tree instead of freeing it,
        // and the memory would add up over several units.
        st->ci->getFrontendOpts().DisableFree = false;
        st->action->EndSourceFile();
    }
    delete st;
    st = nullptr;
}
