// The checker's pragmas on Clang's side: the recording of every "#pragma"
// line for the replay, the handlers of the "orlim" pragma and of the
// identifiers that name no other pragma, the services the checker's pragma
// interpreter calls while a pragma is read, and the skip that passes over
// the source up to a start marker without preprocessing or parsing it.
#include "fe_state.h"

#include <clang/Basic/FileManager.h>
#include <clang/Basic/IdentifierTable.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Lex/DirectoryLookup.h>
#include <clang/Lex/HeaderSearch.h>
#include <clang/Lex/Lexer.h>
#include <clang/Lex/MacroInfo.h>
#include <clang/Lex/Pragma.h>
#include <clang/Lex/Preprocessor.h>

#include <string>
#include <vector>

using namespace clang;

namespace {

// The front end's message number and text of a pragma whose first token is
// not an identifier (the text holds no '#': it is a names text).
constexpr int unknown_pragma_number = 161;
const char unknown_pragma_text[] = "unrecognized pragma";

// The text from p to the end of its line: line splices removed, without the
// line end.
std::string text_to_line_end(const char *p, const char *end)
{
    std::string out;
    for (const char *q = p; q < end; ++q) {
        if (*q == '\\' && q + 1 < end && (q[1] == '\n' || (q[1] == '\r' && q + 2 < end && q[2] == '\n'))) {
            q += (q[1] == '\r') ? 2 : 1;
            continue;
        }
        if (*q == '\n')
            break;
        out += *q;
    }
    if (!out.empty() && out.back() == '\r')
        out.pop_back();
    return out;
}

// The characters of a file location and the end of its buffer.
bool buffer_at(SourceLocation loc, const char **p, const char **begin, const char **end, FileID *fid)
{
    SourceManager &sm = *fe_st->sm;
    SourceLocation e = sm.getExpansionLoc(loc);
    std::pair<FileID, unsigned> d = sm.getDecomposedLoc(e);
    bool invalid = false;
    llvm::StringRef buf = sm.getBufferData(d.first, &invalid);
    if (invalid || d.second > buf.size())
        return false;
    *begin = buf.data();
    *end = buf.data() + buf.size();
    *p = buf.data() + d.second;
    *fid = d.first;
    return true;
}

std::string spelling(const Token &t)
{
    if (t.is(tok::raw_identifier) && !t.needsCleaning())
        return t.getRawIdentifier().str();
    return Lexer::getSpelling(t, *fe_st->sm, fe_st->ci->getLangOpts());
}

uint32_t add_text(std::string text)
{
    if (text.empty())
        return 0;
    fe_st->texts.push_back(std::move(text));
    return uint32_t(fe_st->texts.size() - 1);
}

// --- skip mode --------------------------------------------------------------------

// Where the directive line of the token just lexed by the raw lexer ends:
// the offset of the next line's first character.
size_t end_of_directive_line(Lexer &raw, const char *begin, const char *end)
{
    const char *last = raw.getBufferLocation();
    // comments of the line are part of it (a block comment may go on over
    // several lines)
    raw.SetCommentRetentionState(true);
    for (;;) {
        Token t;
        raw.LexFromRawLexer(t);
        if (t.is(tok::eof) || t.isAtStartOfLine())
            break;
        last = raw.getBufferLocation();
    }
    const char *p = last;
    while (p < end) {
        if (*p == '\\' && p + 1 < end && (p[1] == '\n' || (p[1] == '\r' && p + 2 < end && p[2] == '\n'))) {
            p += (p[1] == '\r') ? 3 : 2;
            continue;
        }
        if (*p == '\n')
            return size_t(p + 1 - begin);
        if (*p == '\r')
            return size_t((p + 1 < end && p[1] == '\n' ? p + 2 : p + 1) - begin);
        ++p;
    }
    return size_t(end - begin);
}

// Passes over the rest of the current file from the lexer's position (the
// start of the line after the pragma) up to and including the line of a
// start marker, or to the end of the file. The text is lexed raw: no
// directive is carried out and no token reaches the parser; only the
// conditional directives are counted, so that the file's conditional levels
// stay balanced across the skipped text.
void skip_to_start_marker(Preprocessor &pp, bool (*is_start_marker)(const char *, size_t))
{
    PreprocessorLexer *current = pp.getCurrentFileLexer();
    if (!current)
        return;
    // the only lexer of a file is clang::Lexer
    Lexer *lexer = static_cast<Lexer *>(current);
    SourceManager &sm = pp.getSourceManager();
    FileID fid = lexer->getFileID();
    bool invalid = false;
    llvm::StringRef buf = sm.getBufferData(fid, &invalid);
    const char *from = lexer->getBufferLocation();
    if (invalid || from < buf.begin() || from > buf.end())
        return;
    Lexer raw(sm.getLocForStartOfFile(fid), pp.getLangOpts(), buf.begin(), from, buf.end());
    std::vector<PPConditionalInfo> levels(lexer->conditional_begin(), lexer->conditional_end());
    // the levels opened in the skipped text and still open
    size_t opened = 0;
    size_t resume = buf.size();
    Token t;
    bool have = false;
    for (;;) {
        if (!have)
            raw.LexFromRawLexer(t);
        have = false;
        if (t.is(tok::eof))
            break;
        if (!t.is(tok::hash) || !t.isAtStartOfLine())
            continue;
        SourceLocation hash = t.getLocation();
        // the directive's name: a token on the same line
        raw.LexFromRawLexer(t);
        if (t.is(tok::eof))
            break;
        if (t.isAtStartOfLine()) {
            have = true;
            continue;
        }
        if (!t.is(tok::raw_identifier))
            continue;
        std::string name = spelling(t);
        if (name == "if" || name == "ifdef" || name == "ifndef") {
            levels.push_back({hash, false, true, false});
            ++opened;
        } else if (name == "endif") {
            if (!levels.empty())
                levels.pop_back();
            if (opened)
                --opened;
        } else if (name == "else") {
            if (!levels.empty())
                levels.back().FoundElse = true;
        } else if (name == "pragma") {
            raw.LexFromRawLexer(t);
            if (t.is(tok::eof))
                break;
            if (t.isAtStartOfLine()) {
                have = true;
                continue;
            }
            if (t.is(tok::raw_identifier) && spelling(t) == "orlim") {
                raw.LexFromRawLexer(t);
                if (t.is(tok::eof))
                    break;
                if (t.isAtStartOfLine()) {
                    have = true;
                    continue;
                }
            }
            std::string word = spelling(t);
            if (is_start_marker(word.data(), word.size())) {
                resume = end_of_directive_line(raw, buf.begin(), buf.end());
                opened = 0;
                break;
            }
        }
    }
    // at the end of the file, what the skipped text left open is dropped
    // with it: nothing of that text is reported
    levels.resize(levels.size() - opened);
    lexer->setConditionalLevels(levels);
    lexer->seek(unsigned(resume), true);
}

// --- the pragma handlers ------------------------------------------------------------

// The pragma being read while a handler runs: what the services act on.
struct pragma_session {
    Preprocessor *pp = nullptr;
    SourceLocation loc;                              // the pragma's first word
    bool (*skip)(const char *, size_t) = nullptr;    // a skip asked for
};
pragma_session *active = nullptr;

// The rest of the directive is read and dropped; then the skip asked for,
// if any, is done.
void finish_pragma(Preprocessor &pp, const Token &first, const pragma_session &s)
{
    if (first.isNot(tok::eod))
        pp.DiscardUntilEndOfDirective();
    if (s.skip)
        skip_to_start_marker(pp, s.skip);
}

// The directive's text from its first word on.
std::string text_from(SourceLocation loc)
{
    const char *p, *begin, *end;
    FileID fid;
    if (!buffer_at(loc, &p, &begin, &end, &fid))
        return {};
    return text_to_line_end(p, end);
}

class orlim_handler : public PragmaHandler {
public:
    orlim_handler() : PragmaHandler("orlim") {}
    void HandlePragma(Preprocessor &pp, PragmaIntroducer intro, Token &first) override
    {
        // a _Pragma operator inside a macro cannot move the lexer
        if (intro.Kind != PIK_HashPragma || !fe_st)
            return;
        pragma_session s;
        s.pp = &pp;
        s.loc = first.getLocation();
        std::string text = text_from(first.getLocation());
        active = &s;
        if (fe_st->hooks)
            fe_st->hooks->orlim_pragma_read(fe_position_of(first.getLocation()), text);
        active = nullptr;
        finish_pragma(pp, first, s);
    }
};

// Every pragma whose first token names no other pragma handler.
class unknown_handler : public PragmaHandler {
public:
    unknown_handler() : PragmaHandler(StringRef()) {}
    void HandlePragma(Preprocessor &pp, PragmaIntroducer intro, Token &first) override
    {
        if (intro.Kind != PIK_HashPragma || !fe_st || first.is(tok::eod))
            return;
        pragma_session s;
        s.pp = &pp;
        s.loc = first.getLocation();
        source_position pos = fe_position_of(first.getLocation());
        if (first.getIdentifierInfo()) {
            active = &s;
            if (fe_st->hooks)
                fe_st->hooks->unknown_pragma_read(pos, first.getIdentifierInfo()->getName().str());
            active = nullptr;
        } else if (pos.sequence != 0) {
            // Clang's own warning on such a pragma is off by default: the
            // front end raises its own
            fe_recorded_diag r;
            r.diag.severity = fe_sev_warning;
            r.diag.main.number = unknown_pragma_number;
            r.diag.main.text = unknown_pragma_text;
            r.diag.main.pos = pos;
            r.diag.main.location = fe_location_text(first.getLocation());
            r.key = fe_key_of(pos);
            fe_store_diag(std::move(r));
        }
        finish_pragma(pp, first, s);
    }
};

} // namespace

void fe_install_pragma_handlers(Preprocessor &pp)
{
    pp.AddPragmaHandler(new orlim_handler);
    pp.AddPragmaHandler(new unknown_handler);
}

void fe_record_pragma(SourceLocation hash)
{
    if (!fe_st)
        return;
    source_position p = fe_position_of(hash);
    if (p.sequence == 0)
        return;
    const char *at, *begin, *end;
    FileID fid;
    if (!buffer_at(hash, &at, &begin, &end, &fid))
        return;
    // the line's text from its first character
    const char *line = at;
    while (line > begin && line[-1] != '\n')
        --line;
    // the word: the token that follows "pragma"
    Lexer raw(fe_st->sm->getLocForStartOfFile(fid), fe_st->ci->getLangOpts(), begin, at, end);
    Token t;
    raw.LexFromRawLexer(t);   // '#'
    std::string word, rest;
    SourceLocation word_loc;
    raw.LexFromRawLexer(t);   // "pragma"
    if (t.isNot(tok::eof) && !t.isAtStartOfLine()) {
        raw.LexFromRawLexer(t);
        if (t.isNot(tok::eof) && !t.isAtStartOfLine()) {
            word = spelling(t);
            word_loc = t.getLocation();
            rest = text_from(word_loc);
        }
    }
    uint16_t column = p.column;
    source_position wp = fe_position_of(word_loc);
    if (wp.sequence != 0)
        column = wp.column;
    fe_st->pp.push_back(fe_pp_t());
    fe_pp_t &e = fe_st->pp.back();
    e.kind = fe_ev_pragma;
    e.loc = hash;
    e.before_token = uint32_t(fe_st->tokens.size());
    e.text = add_text(text_to_line_end(line, end));
    e.text2 = add_text(word);
    e.text3 = add_text(rest);
    e.start = word_loc;
    e.last_seq = column;
}

// --- the services of the checker's pragmas ---------------------------------------------

void fe_define_empty_macro(const std::string &name)
{
    if (!active || name.empty())
        return;
    Preprocessor &pp = *active->pp;
    IdentifierInfo *ii = pp.getIdentifierInfo(name);
    MacroInfo *mi = pp.AllocateMacroInfo(active->loc);
    mi->setDefinitionEndLoc(active->loc);
    mi->setIsUsed(true);
    pp.appendDefMacroDirective(ii, mi, active->loc);
}

void fe_make_asm_keyword(const std::string &name)
{
    if (!active || name.empty())
        return;
    active->pp->getIdentifierTable().get(name, tok::kw_asm);
}

void fe_add_system_include_directory(const std::string &path)
{
    if (!active || path.empty())
        return;
    Preprocessor &pp = *active->pp;
    HeaderSearch &hs = pp.getHeaderSearchInfo();
    OptionalDirectoryEntryRef dir = pp.getFileManager().getOptionalDirectoryRef(path);
    if (!dir)
        return;
    // appended behind every directory of the list, so that what the list's
    // lookups have kept of earlier searches stays right
    std::vector<DirectoryLookup> dirs;
    for (auto it = hs.search_dir_begin(); it != hs.search_dir_end(); ++it)
        dirs.push_back(*it);
    unsigned angled_count = 0, system_count = 0;
    for (auto it = hs.angled_dir_begin(); it != hs.angled_dir_end(); ++it)
        ++angled_count;
    for (auto it = hs.system_dir_begin(); it != hs.system_dir_end(); ++it)
        ++system_count;
    unsigned size = unsigned(dirs.size());
    dirs.emplace_back(*dir, SrcMgr::C_System, false);
    hs.SetSearchPaths(std::move(dirs), size - angled_count - system_count, size - system_count,
                      llvm::DenseMap<unsigned, unsigned>());
}

void fe_skip_to_start_marker(bool (*is_start_marker)(const char *word, size_t length))
{
    if (!active || !is_start_marker)
        return;
    active->skip = is_start_marker;
}
