// The preprocessing and lexical checks' side of the recording: the
// diagnostics they take over, what the callbacks add to the events
// (redefinitions, empty macro arguments, unexpanded function-like macro
// names, #include operands), and the raw pass over every file read, which
// yields the directive lines (those of skipped groups too), the spellings of
// literals outside skipped groups and the trigraphs.
#include "fe_pp_raw.h"
#include "fe_state.h"

#include <clang/Basic/Diagnostic.h>
#include <clang/Basic/DiagnosticLex.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Lex/Lexer.h>
#include <clang/Lex/MacroArgs.h>
#include <clang/Lex/MacroInfo.h>
#include <clang/Lex/Preprocessor.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <cstring>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>

using namespace clang;

// What a directive line of the raw pass carries beyond its event.
struct fe_directive_info {
    std::string name;               // the token after '#'
    SourceLocation name_loc;
    SourceLocation line_end;        // the character just past the line
    bool skipped = false;
    bool in_macro_args = false;
    bool include_processed = false;
    int include_fault = 0;
    std::string header;             // in UTF-8
    SourceLocation header_loc;
};

struct fe_condition_info;   // fe_if_expand.cpp

struct fe_early_scan;       // the primary source's raw lexing on a worker thread
struct fe_early_scan_end {
    void operator()(fe_early_scan *e) const;
};

// A raw pass event as kept: 24 bytes, where a whole event takes 64 (a
// large source has a literal every few bytes). A literal's or a trigraph's
// event is made from it when delivered (its pp lives for the delivery: no
// check keeps a lexeme's pp); a directive's whole event lies in
// raw_directives, at a stable address.
struct fe_raw_rec {
    uint64_t key = 0;          // the ordering key of the event's position
    SourceLocation loc;
    uint32_t extent = 0;       // a lexeme's length; a directive's index in raw_directives
    fe_event_kind kind = fe_ev_count;
    uint8_t detail = 0;
};
static_assert(sizeof(fe_raw_rec) == 24, "a raw record is 24 bytes");

struct fe_pp_extra {
    bool pending_redefinition = false;
    bool pending_undefinition = false;
    std::unordered_set<const fe_pp_t *> redefinitions, undefinitions;
    std::unordered_map<const fe_pp_t *, std::vector<SourceLocation>> empty_args;
    std::unordered_set<const fe_pp_t *> unexpanded;
    // per FileID hash: offsets of the directive names inside macro
    // arguments, of faulty #include operands (with the fault), and the
    // processed #includes by the offset of their '#'
    std::unordered_map<unsigned, std::vector<unsigned>> embedded;
    std::unordered_map<unsigned, std::vector<std::pair<unsigned, int>>> include_faults;
    struct include_seen {
        std::string name;
        SourceLocation name_loc;
    };
    std::unordered_map<unsigned, std::unordered_map<unsigned, include_seen>> includes;
    // the raw pass
    fe_blocks<fe_raw_rec, 12> raw;
    fe_blocks<fe_pp_t, 12> raw_directives;
    std::deque<fe_directive_info> directives;
    std::vector<uint32_t> order;   // the raw events in delivery order (unless ordered)
    bool ordered = false;          // they lie in delivery order: no order list
    const fe_event_sink *asked_sink = nullptr;   // the sink whose wishes sink_wants holds
    bool sink_wants[fe_ev_count] = {};
    size_t next = 0;
    std::unordered_map<const fe_pp_t *, std::shared_ptr<fe_condition_info>> conditions;
    std::unique_ptr<fe_early_scan, fe_early_scan_end> early;
};

std::shared_ptr<fe_pp_extra> fe_pp_extra_create() { return std::make_shared<fe_pp_extra>(); }

namespace {

fe_pp_extra &X() { return *fe_st->pp_extra; }

std::pair<FileID, unsigned> decomposed(SourceLocation loc)
{
    return fe_st->sm->getDecomposedLoc(fe_st->sm->getExpansionLoc(loc));
}

} // namespace

source_position fe_pp_position_at(SourceLocation loc) { return fe_position_of(loc); }

std::shared_ptr<fe_condition_info> &fe_pp_condition_slot(const fe_pp_t *e) { return X().conditions[e]; }

const fe_condition_info *fe_pp_condition_find(const fe_pp_t *e)
{
    if (!e || !fe_st || !fe_st->pp_extra)
        return nullptr;
    auto it = X().conditions.find(e);
    return it == X().conditions.end() ? nullptr : it->second.get();
}

std::string fe_header_name_utf8(llvm::StringRef name)
{
    // the local 8-bit encoding of the sources is Latin-1: a name with a byte
    // from 0x81 up is converted; 0x80 alone does not count
    bool convert = false;
    for (unsigned char c : name)
        convert = convert || c >= 0x81;
    if (!convert)
        return name.str();
    std::string out;
    for (unsigned char c : name) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool fe_pp_take_diagnostic(const Diagnostic &info)
{
    if (!fe_st || !fe_st->pp_extra || !info.hasSourceManager())
        return false;
    unsigned id = info.getID();
    if (id == diag::ext_pp_macro_redef || id == diag::ext_pp_redef_builtin_macro) {
        X().pending_redefinition = true;
        return true;
    }
    if (id == diag::ext_unknown_escape)   // reported on the literal's spelling
        return true;
    if (id == diag::ext_pp_undef_builtin_macro) {
        X().pending_undefinition = true;
        return true;
    }
    if (id == diag::ext_embedded_directive || id == diag::err_embedded_directive) {
        if (info.getLocation().isValid()) {
            auto d = decomposed(info.getLocation());
            X().embedded[d.first.getHashValue()].push_back(d.second);
        }
        return id == diag::ext_embedded_directive;
    }
    bool extra = id == diag::ext_pp_extra_tokens_at_eol && info.getNumArgs() > 0 &&
                 info.getArgKind(0) == DiagnosticsEngine::ak_c_string &&
                 (llvm::StringRef(info.getArgCStr(0)) == "include" ||
                  llvm::StringRef(info.getArgCStr(0)) == "include_next" ||
                  llvm::StringRef(info.getArgCStr(0)) == "import");
    if (extra || id == diag::err_pp_expects_filename || id == diag::err_pp_empty_filename) {
        if (info.getLocation().isValid()) {
            auto d = decomposed(info.getLocation());
            X().include_faults[d.first.getHashValue()].push_back({d.second, extra ? 2 : 1});
        }
        return true;
    }
    return false;
}

void fe_pp_definition_recorded(fe_pp_t *e)
{
    if (!fe_st->pp_extra)
        return;
    if (e && X().pending_redefinition)
        X().redefinitions.insert(e);
    X().pending_redefinition = false;
}

void fe_pp_undefinition_recorded(fe_pp_t *e)
{
    if (!fe_st->pp_extra)
        return;
    if (e && X().pending_undefinition)
        X().undefinitions.insert(e);
    X().pending_undefinition = false;
}

void fe_pp_expansion_recorded(fe_pp_t &e, const MacroArgs *args)
{
    const MacroInfo *mi = static_cast<const MacroInfo *>(e.ptr);
    if (!args || !mi || !mi->isFunctionLike() || mi->getNumParams() == 0)
        return;
    std::vector<SourceLocation> empty;
    unsigned n = args->getNumMacroArguments();
    for (unsigned i = 0; i < n; ++i) {
        const Token *a = args->getUnexpArgument(i);
        if (!a || MacroArgs::getArgLength(a) != 0)
            continue;
        // the end marker of an argument stands at the ',' or ')' ending it
        SourceLocation at = a->getLocation();
        if (at.isInvalid())
            continue;
        bool invalid = false;
        const char *c = fe_st->sm->getCharacterData(fe_st->sm->getSpellingLoc(at), &invalid);
        if (!invalid && c && (*c == ',' || *c == ')'))
            empty.push_back(at);
    }
    if (!empty.empty())
        X().empty_args[&e] = std::move(empty);
}

void fe_pp_include_recorded(SourceLocation hash, SourceLocation name_begin, llvm::StringRef name)
{
    if (!fe_st->pp_extra || hash.isInvalid())
        return;
    auto d = decomposed(hash);
    X().includes[d.first.getHashValue()][d.second] = {fe_header_name_utf8(name), name_begin};
}

namespace {

// A token that names a macro: a function-like macro's name is recorded as
// a possible expansion (out of line: most tokens name none).
__attribute__((noinline)) void macro_name_seen(Preprocessor &pp, const Token &t, IdentifierInfo *ii)
{
    const MacroInfo *mi = pp.getMacroInfo(ii);
    if (!mi || !mi->isFunctionLike())
        return;
    if (fe_position_of(t.getLocation()).sequence == 0)
        return;
    fe_st->pp.push_back(fe_pp_t());
    fe_pp_t &e = fe_st->pp.back();
    e.kind = fe_ev_macro_expanded;
    e.loc = t.getLocation();
    e.before_token = uint32_t(fe_st->tokens.size());
    e.name = ii;
    e.ptr = mi;
    e.detail = 1;
    X().unexpanded.insert(&e);
}

} // namespace

void fe_pp_token_seen(Preprocessor &pp, const Token &t)
{
    IdentifierInfo *ii = t.getIdentifierInfo();
    if (!ii || !ii->hasMacroDefinition() || t.isExpandDisabled())
        return;
    macro_name_seen(pp, t, ii);
}

// --- the raw pass -------------------------------------------------------------

namespace {

struct range {
    unsigned begin, end;
};

// Whether an offset lies inside one of the ranges (sorted by their
// beginnings), for offsets that mostly grow, as the raw lexer's do: the
// first range starting past the offset moves forward with them.
class range_cursor {
public:
    explicit range_cursor(const std::vector<range> &ranges) : ranges_(ranges) {}
    bool inside(unsigned offset)
    {
        if (offset < last_) {
            next_ = size_t(std::upper_bound(ranges_.begin(), ranges_.end(), offset,
                                            [](unsigned o, const range &r) { return o < r.begin; }) -
                           ranges_.begin());
        } else {
            while (next_ < ranges_.size() && ranges_[next_].begin <= offset)
                ++next_;
        }
        last_ = offset;
        return next_ > 0 && offset <= ranges_[next_ - 1].end;
    }

private:
    const std::vector<range> &ranges_;
    size_t next_ = 0;   // the first range whose begin is past the last offset
    unsigned last_ = 0;
};

// The offset just past the logical line that holds the offset (a backslash
// before the line's end joins the next line).
unsigned line_end(llvm::StringRef buf, unsigned from)
{
    size_t i = from;
    while (i < buf.size()) {
        if (buf[i] == '\n' || buf[i] == '\r') {
            size_t j = i;
            while (j > from && (buf[j - 1] == ' ' || buf[j - 1] == '\t'))
                --j;
            if (j > from && buf[j - 1] == '\\') {
                i += (buf[i] == '\r' && i + 1 < buf.size() && buf[i + 1] == '\n') ? 2 : 1;
                continue;
            }
            return unsigned(i);
        }
        ++i;
    }
    return unsigned(buf.size());
}

// An event of the raw pass at loc, whose position is pos (the raw pass runs
// once the parse is over: the position is final).
fe_raw_rec &add_raw(fe_event_kind kind, SourceLocation loc, source_position pos)
{
    fe_pp_extra &x = X();
    fe_raw_rec r;
    r.kind = kind;
    r.loc = loc;
    r.key = fe_key_of(pos);
    x.raw.push_back(r);
    return x.raw.back();
}

// A directive's event of the raw pass: its record, and its whole event.
fe_pp_t &add_raw_directive(SourceLocation loc, source_position pos)
{
    fe_pp_extra &x = X();
    fe_raw_rec &r = add_raw(fe_ev_directive, loc, pos);
    r.extent = uint32_t(x.raw_directives.size());
    x.raw_directives.push_back(fe_pp_t());
    fe_pp_t &e = x.raw_directives.back();
    e.kind = fe_ev_directive;
    e.loc = loc;
    e.key = r.key;
    return e;
}

// A directive whose operand is text or a header name: its literals are not
// the program's.
bool is_text_directive(std::string_view name)
{
    // compared with the size known: no call
    switch (name.size()) {
    case 5: return std::memcmp(name.data(), "error", 5) == 0;
    case 6: return std::memcmp(name.data(), "import", 6) == 0;
    case 7: return std::memcmp(name.data(), "warning", 7) == 0 || std::memcmp(name.data(), "include", 7) == 0;
    case 12: return std::memcmp(name.data(), "include_next", 12) == 0;
    default: return false;
    }
}

bool is_raw_string(llvm::StringRef s)
{
    size_t q = s.find('"');
    return q != llvm::StringRef::npos && q > 0 && s[q - 1] == 'R';
}

// What the raw lexing of one file buffer yields, in the order the pass
// handles it. Making it needs the buffer, a start location and the language
// options alone (no source manager, no run state), so that a worker thread
// can make it while the parse goes on.
enum scan_what : uint8_t {
    scan_trigraph,
    scan_lexeme,          // a literal outside directive lines
    scan_directive,       // a '#' at the start of a line (name: its index in names, or none)
    scan_line_lexeme,     // a literal on the directive line just begun
    scan_directive_end,   // that line's end (offset: just past its last token)
};

constexpr uint32_t no_name = UINT32_MAX;

struct scan_item {
    SourceLocation loc;
    uint32_t offset = 0;
    uint32_t length = 0;
    uint32_t name = no_name;
    scan_what what = scan_lexeme;
    uint8_t detail = 0;
};

// In blocks below the allocator's threshold for blocks of their own: a
// large list given back would raise that threshold and keep memory in the
// heap.
struct file_scan {
    fe_blocks<scan_item, 12> items;
    fe_blocks<Token, 12> names;   // the directive names' tokens, spelt on the pass's thread
};

bool is_literal(const Token &t)
{
    return t.is(tok::numeric_constant) || tok::isStringLiteral(t.getKind()) || t.is(tok::char_constant) ||
           t.is(tok::wide_char_constant) || t.is(tok::utf8_char_constant) || t.is(tok::utf16_char_constant) ||
           t.is(tok::utf32_char_constant);
}

uint8_t lexeme_detail(const Token &t)
{
    return uint8_t(t.is(tok::numeric_constant) ? fe_lx_number
                   : tok::isStringLiteral(t.getKind()) ? fe_lx_string
                                                       : fe_lx_character);
}

// The raw tokens of one buffer, as the raw lexer gives them. The commonest
// tokens, an identifier of plain characters and a punctuator that the
// character after it cannot lengthen, are read here, with the blanks and
// line breaks before them; any other token (a comment before it, a literal,
// a line splice, a character the raw lexer reads in its own way) is the raw
// lexer's, moved to where the token starts.
class raw_tokens {
public:
    raw_tokens(Lexer &lexer, llvm::StringRef buf, SourceLocation start)
        : raw(lexer), first(buf.data()), last(buf.data() + buf.size()), at(lexer.getBufferLocation()), start(start)
    {
        // (the lexer starts past a byte order mark)
    }

    void next(Token &t)
    {
        const table &k = classes();
        const char *p = at;
        for (; p < last; ++p) {
            const uint8_t c = k.of[uint8_t(*p)];
            if (c == c_break)
                line_start = true;
            else if (c != c_blank)
                break;
        }
        if (p < last) {
            const uint8_t c = k.of[uint8_t(*p)];
            const char *end = p + 1;
            tok::TokenKind kind = tok::unknown;
            if (c == c_ident) {
                while (end < last && k.of[uint8_t(*end)] <= c_digit)
                    ++end;
                // a character that the raw lexer may take into the name
                // or that may make it a literal's prefix
                if (end == last || !k.after_name[uint8_t(*end)])
                    kind = tok::raw_identifier;
            } else if (c == c_digit) {
                // a number of digits, letters and '_' alone: not when what
                // follows may go on with it (a period, a digit separator,
                // the sign of an exponent, a line splice, a trigraph, an
                // escaped or a non-ASCII character, a NUL)
                while (end < last && k.of[uint8_t(*end)] <= c_digit)
                    ++end;
                const uint8_t n = end < last ? uint8_t(*end) : uint8_t(' ');
                const char before = end[-1];
                const bool exponent_sign = (n == '+' || n == '-') &&
                                           (before == 'e' || before == 'E' || before == 'p' || before == 'P');
                if (n != '.' && n != '\'' && n != '\\' && n != '?' && n != 0 && n < 0x80 && !exponent_sign)
                    kind = tok::numeric_constant;
            } else if (c == c_punct) {
                // not when the next character may lengthen it (a line
                // splice or a trigraph among them)
                const char n = end < last ? *end : ' ';
                if (n != '\\' && n != '?' && !k.lengthens(uint8_t(*p), uint8_t(n)))
                    kind = k.kind[uint8_t(*p)];
            }
            if (kind != tok::unknown) {
                t.startToken();
                t.setKind(kind);
                t.setLocation(start.getLocWithOffset(int(p - first)));
                t.setLength(unsigned(end - p));
                if (kind == tok::raw_identifier)
                    t.setRawIdentifierData(p);
                else if (kind == tok::numeric_constant)
                    t.setLiteralData(p);
                if (line_start)
                    t.setFlag(Token::StartOfLine);
                line_start = false;
                at = end;
                return;
            }
        }
        lex_at(t, p);
    }

    // The next token by the raw lexer itself.
    void next_exact(Token &t) { lex_at(t, at); }

    // Steps over what the pass reads no token of outside directive lines:
    // names, blanks, line breaks and the punctuators that neither begin a
    // literal, a number, a comment or a directive nor take one into them
    // (in whatever tokens the raw lexer cuts a run of them, none of those
    // is among them). Stops at the first character that may begin anything
    // else (a literal, a number, a comment, a directive, a line splice, a
    // trigraph, a conflict marker at a line's start), moved back to the
    // start of the name that character may belong to (a literal's prefix,
    // a '$', an escaped or a non-ASCII character of the name): the next
    // token, read from there, is the one the raw lexer reads there, with
    // its start-of-line mark.
    void skip_plain()
    {
        const uint8_t *const skip = plain_classes().data();
        const char *p = at;
        bool breaks = line_start;   // a line break since the last token
        while (p < last) {
            switch (skip[uint8_t(*p)]) {
            case p_letter: {
                const char *const name = p++;
                while (p < last && uint8_t(skip[uint8_t(*p)] - p_letter) <= p_digit - p_letter)
                    ++p;
                if (p < last && skip[uint8_t(*p)] == p_stop) {
                    at = name;
                    line_start = breaks;
                    return;
                }
                breaks = false;
                continue;
            }
            case p_blank: ++p; continue;
            case p_break:
                breaks = true;
                ++p;
                continue;
            case p_alone:
                breaks = false;
                ++p;
                continue;
            case p_marker:   // a conflict marker may begin a line
                if (breaks)
                    break;
                ++p;
                continue;
            case p_less:     // a conflict marker, an editor's placeholder
                if (breaks || (p + 1 < last && p[1] == '#'))
                    break;
                ++p;
                continue;
            case p_percent:  // "%:" is '#'
                if (p + 1 < last && p[1] == ':')
                    break;
                breaks = false;
                ++p;
                continue;
            case p_slash:    // a comment
                if (p + 1 < last && (p[1] == '*' || p[1] == '/'))
                    break;
                breaks = false;
                ++p;
                continue;
            default: break;  // anything else, a number among them
            }
            break;
        }
        at = p;
        line_start = breaks;
    }

private:
    enum : uint8_t { c_ident, c_digit, c_blank, c_break, c_punct, c_other };
    // the classes of skip_plain: anything else stops it
    enum : uint8_t { p_stop, p_letter, p_digit, p_blank, p_break, p_alone, p_marker, p_less, p_percent, p_slash };
    static const std::array<uint8_t, 256> &plain_classes()
    {
        static const std::array<uint8_t, 256> k = [] {
            std::array<uint8_t, 256> k{};
            for (int c = 'a'; c <= 'z'; ++c)
                k[size_t(c)] = k[size_t(c - 'a' + 'A')] = p_letter;
            k[uint8_t('_')] = p_letter;
            for (int c = '0'; c <= '9'; ++c)
                k[size_t(c)] = p_digit;
            k[uint8_t(' ')] = k[uint8_t('\t')] = p_blank;
            k[uint8_t('\n')] = k[uint8_t('\r')] = p_break;
            for (char c : {'(', ')', '[', ']', '{', '}', ',', ';', '~', '*', '!', '^', '+', '-', '&', ':'})
                k[uint8_t(c)] = p_alone;
            for (char c : {'=', '>', '|'})
                k[uint8_t(c)] = p_marker;
            k[uint8_t('<')] = p_less;
            k[uint8_t('%')] = p_percent;
            k[uint8_t('/')] = p_slash;
            return k;
        }();
        return k;
    }
    struct table {
        uint8_t of[256];
        bool after_name[256];           // ends a plain name only for the raw lexer
        tok::TokenKind kind[256];       // a punctuator's kind
        // the characters that may follow it in a longer token, one bit
        // each (a NUL among them: the raw lexer's too)
        uint64_t longer[256][4];
        bool lengthens(uint8_t c, uint8_t next) const { return (longer[c][next >> 6] >> (next & 63)) & 1; }
    };
    static const table &classes()
    {
        static const table k = [] {
            table k{};
            for (int c = 0; c < 256; ++c) {
                k.of[c] = c_other;
                k.kind[c] = tok::unknown;
                k.longer[c][0] = 1;   // a NUL
                k.after_name[c] = c == '\\' || c == '?' || c == '$' || c == '"' || c == '\'' || c >= 0x80;
            }
            for (int c = 'a'; c <= 'z'; ++c)
                k.of[c] = k.of[c - 'a' + 'A'] = c_ident;
            k.of[uint8_t('_')] = c_ident;
            for (int c = '0'; c <= '9'; ++c)
                k.of[c] = c_digit;
            for (char c : {' ', '\t', '\f', '\v'})
                k.of[uint8_t(c)] = c_blank;
            k.of[uint8_t('\n')] = k.of[uint8_t('\r')] = c_break;
            struct punct {
                char c;
                tok::TokenKind kind;
                const char *longer;
            };
            // '<' and '>' also open the markers of a merge conflict, '<' an
            // editor's placeholder, ':', '<' and '%' digraphs, '-' and '.'
            // C++'s member pointers (a NUL after any of them is the raw
            // lexer's too)
            for (const punct &x : {punct{'(', tok::l_paren, ""}, punct{')', tok::r_paren, ""},
                                   punct{'[', tok::l_square, ""}, punct{']', tok::r_square, ""},
                                   punct{'{', tok::l_brace, ""}, punct{'}', tok::r_brace, ""},
                                   punct{',', tok::comma, ""}, punct{';', tok::semi, ""},
                                   punct{'~', tok::tilde, ""}, punct{'=', tok::equal, "="},
                                   punct{'*', tok::star, "="}, punct{'!', tok::exclaim, "="},
                                   punct{'^', tok::caret, "="}, punct{'+', tok::plus, "+="},
                                   punct{'-', tok::minus, "-=>"}, punct{'&', tok::amp, "&="},
                                   punct{'|', tok::pipe, "|="}, punct{'<', tok::less, "<=:%#"},
                                   punct{'>', tok::greater, ">="}, punct{':', tok::colon, ":>"},
                                   punct{'%', tok::percent, "=>:"}, punct{'.', tok::period, ".*0123456789"}}) {
                k.of[uint8_t(x.c)] = c_punct;
                k.kind[uint8_t(x.c)] = x.kind;
                for (const char *l = x.longer; *l; ++l)
                    k.longer[uint8_t(x.c)][uint8_t(*l) >> 6] |= uint64_t(1) << (uint8_t(*l) & 63);
            }
            return k;
        }();
        return k;
    }

    void lex_at(Token &t, const char *p)
    {
        raw.seek(unsigned(p - first), line_start);
        raw.LexFromRawLexer(t);
        line_start = false;
        at = raw.getBufferLocation();
    }

    Lexer &raw;
    const char *const first, *const last;
    const char *at;
    SourceLocation start;
    bool line_start = true;   // a line break since the last token (the buffer's start counts)
};

void scan_buffer(llvm::StringRef buf, SourceLocation start, const LangOptions &options, file_scan &out)
{
    // the question marks are found by memchr: most files hold few
    for (size_t i = 0; i + 2 < buf.size(); ++i) {
        const void *q = std::memchr(buf.data() + i, '?', buf.size() - 2 - i);
        if (!q)
            break;
        i = size_t(static_cast<const char *>(q) - buf.data());
        if (buf[i + 1] != '?')
            continue;
        if (!llvm::StringRef("=(/)'<!>-").contains(buf[i + 2]))
            continue;
        scan_item item;
        item.loc = start.getLocWithOffset(int(i));
        item.offset = uint32_t(i);
        item.what = scan_trigraph;
        out.items.push_back(item);
        i += 2;
    }
    Lexer raw(start, options, buf.begin(), buf.begin(), buf.end());
    // the raw lexer's locations are the file's start moved by the offset
    const uint32_t start_raw = start.getRawEncoding();
    raw_tokens tokens(raw, buf, start);
    auto file_offset = [start_raw](SourceLocation loc) { return unsigned(loc.getRawEncoding() - start_raw); };
    auto literal = [&](const Token &t, scan_what what) {
        llvm::StringRef text(buf.data() + file_offset(t.getLocation()), t.getLength());
        if (tok::isStringLiteral(t.getKind()) && is_raw_string(text))
            return;
        scan_item item;
        item.loc = t.getLocation();
        item.offset = file_offset(t.getLocation());
        item.length = t.getLength();
        item.what = what;
        item.detail = lexeme_detail(t);
        out.items.push_back(item);
    };
    Token t;
    bool have = false;   // t holds a token not yet handled
    for (;;) {
        if (!have) {
            // outside directive lines only literals and directives count
            tokens.skip_plain();
            tokens.next(t);
        }
        have = false;
        if (t.is(tok::eof))
            break;
        unsigned off = file_offset(t.getLocation());
        if (t.is(tok::hash) && t.isAtStartOfLine()) {
            scan_item directive;
            directive.offset = off;
            directive.what = scan_directive;
            Token n;
            tokens.next_exact(n);
            unsigned last_end = off + 1;
            if (n.isNot(tok::eof) && !n.isAtStartOfLine()) {
                directive.name = uint32_t(out.names.size());
                out.names.push_back(n);
                out.items.push_back(directive);
                last_end = file_offset(n.getLocation()) + n.getLength();
                for (;;) {
                    tokens.next(t);
                    if (t.is(tok::eof) || t.isAtStartOfLine()) {
                        have = true;
                        break;
                    }
                    last_end = file_offset(t.getLocation()) + t.getLength();
                    if (is_literal(t))
                        literal(t, scan_line_lexeme);
                }
            } else {
                out.items.push_back(directive);
                t = n;
                have = true;
            }
            scan_item end;
            end.offset = last_end;
            end.what = scan_directive_end;
            out.items.push_back(end);
            continue;
        }
        if (is_literal(t))
            literal(t, scan_lexeme);
    }
}

// The pass over one file from its scan: the skipped groups, the directive
// names and what the preprocessor saw of each line are applied here, on the
// pass's thread.
void apply_scan(FileID fid, llvm::StringRef buf, const file_scan &scan, const std::vector<range> &skipped)
{
    SourceManager &sm = *fe_st->sm;
    unsigned key = fid.getHashValue();
    fe_pp_extra &x = X();
    std::vector<unsigned> &embedded = x.embedded[key];
    std::sort(embedded.begin(), embedded.end());
    std::vector<std::pair<unsigned, int>> &faults = x.include_faults[key];
    std::sort(faults.begin(), faults.end());
    auto inc = x.includes.find(key);

    SourceLocation start = sm.getLocForStartOfFile(fid);
    fe_offset_positions where(fid);
    range_cursor skipped_at(skipped);
    fe_directive_info info;
    unsigned directive_offset = 0;
    bool text_line = false;
    for (size_t i = 0; i < scan.items.size(); ++i) {
        const scan_item &item = scan.items[i];
        switch (item.what) {
        case scan_trigraph: {
            fe_raw_rec &e = add_raw(fe_ev_lexeme, item.loc, where.at(item.offset, item.loc));
            e.detail = fe_lx_trigraph;
            e.extent = 3;
            break;
        }
        case scan_lexeme:
            if (skipped_at.inside(item.offset))
                break;
            [[fallthrough]];
        case scan_line_lexeme: {
            // a directive line's literals count, except on lines whose
            // operand is text or a header name, and in skipped groups
            if (item.what == scan_line_lexeme && (text_line || info.skipped))
                break;
            fe_raw_rec &e = add_raw(fe_ev_lexeme, item.loc, where.at(item.offset, item.loc));
            e.detail = item.detail;
            e.extent = item.length;
            break;
        }
        case scan_directive:
            info = fe_directive_info();
            directive_offset = item.offset;
            info.skipped = skipped_at.inside(item.offset);
            text_line = false;
            if (item.name != no_name) {
                const Token &n = scan.names[item.name];
                info.name_loc = n.getLocation();
                info.name = Lexer::getSpelling(n, sm, fe_st->ci->getLangOpts());
                text_line = is_text_directive(info.name);
            }
            break;
        case scan_directive_end: {
            const unsigned off = directive_offset;
            unsigned end = line_end(buf, item.offset);
            info.line_end = start.getLocWithOffset(int(end));
            auto em = std::lower_bound(embedded.begin(), embedded.end(), off);
            info.in_macro_args = em != embedded.end() && *em <= end;
            auto fa = std::lower_bound(faults.begin(), faults.end(), std::make_pair(off, 0));
            if (fa != faults.end() && fa->first <= end)
                info.include_fault = fa->second;
            if (inc != x.includes.end()) {
                auto f = inc->second.find(off);
                if (f != inc->second.end()) {
                    info.include_processed = true;
                    info.header = f->second.name;
                    info.header_loc = f->second.name_loc;
                }
            }
            x.directives.push_back(std::move(info));
            const SourceLocation hash = start.getLocWithOffset(int(off));
            fe_pp_t &e = add_raw_directive(hash, where.at(off, hash));
            e.ptr = &x.directives.back();
            break;
        }
        }
    }
}

} // namespace

// The scan of the primary source, made by a worker thread from the buffer
// alone with its own copy of the language options (the parse reads them
// through constant references only: the copy equals them). The worker
// touches nothing else; its record is read only after the join.
struct fe_early_scan {
    FileID fid;
    const char *data = nullptr;
    size_t size = 0;
    SourceLocation start;
    LangOptions options;
    file_scan scan;
    // the worker runs detached (a run that ends early leaves it behind
    // with the source manager's buffers, which are not freed then); its
    // end is told under the lock
    std::mutex lock;
    std::condition_variable ended;
    bool running = false;
    bool done = false;

    void wait()
    {
        std::unique_lock<std::mutex> hold(lock);
        ended.wait(hold, [this] { return done; });
    }
};

void fe_early_scan_end::operator()(fe_early_scan *e) const
{
    if (e->running)
        e->wait();
    delete e;
}

void fe_pp_raw_start(FileID fid)
{
    if (!fe_st || !fe_st->pp_extra || !fe_st->sm || !fe_st->ci || X().early || fid.isInvalid())
        return;
    // the buffer the preprocessor just entered; nothing is loaded here
    bool invalid = false;
    const SrcMgr::SLocEntry &entry = fe_st->sm->getSLocEntry(fid, &invalid);
    if (invalid || !entry.isFile())
        return;
    std::optional<llvm::MemoryBufferRef> buffer = entry.getFile().getContentCache().getBufferIfLoaded();
    if (!buffer)
        return;
    std::unique_ptr<fe_early_scan, fe_early_scan_end> e(new fe_early_scan);
    e->fid = fid;
    e->data = buffer->getBufferStart();
    e->size = buffer->getBufferSize();
    e->start = fe_st->sm->getLocForStartOfFile(fid);
    e->options = fe_st->ci->getLangOpts();
    fe_early_scan *raw = e.get();
    try {
        std::thread([raw] {
            scan_buffer(llvm::StringRef(raw->data, raw->size), raw->start, raw->options, raw->scan);
            std::lock_guard<std::mutex> hold(raw->lock);
            raw->done = true;
            raw->ended.notify_all();
        }).detach();
        e->running = true;
    } catch (const std::system_error &) {
        return;   // no thread: the file is lexed with the others
    }
    X().early = std::move(e);
}

namespace {

void lex_file(FileID fid, const std::vector<range> &skipped)
{
    SourceManager &sm = *fe_st->sm;
    bool invalid = false;
    llvm::StringRef buf = sm.getBufferData(fid, &invalid);
    if (invalid)
        return;
    // the worker's scan serves when it was made of this very buffer
    std::unique_ptr<fe_early_scan, fe_early_scan_end> &early = X().early;
    if (early && early->fid == fid) {
        early->wait();
        if (early->data == buf.data() && early->size == buf.size() &&
            early->start == sm.getLocForStartOfFile(fid)) {
            apply_scan(fid, buf, early->scan, skipped);
            early.reset();
            return;
        }
        early.reset();
    }
    file_scan scan;
    scan_buffer(buf, sm.getLocForStartOfFile(fid), fe_st->ci->getLangOpts(), scan);
    apply_scan(fid, buf, scan, skipped);
}

} // namespace

void fe_pp_raw_pass()
{
    if (!fe_st || !fe_st->pp_extra || !fe_st->sm)
        return;
    SourceManager &sm = *fe_st->sm;
    // the skipped groups of each reading of a file
    std::unordered_map<unsigned, std::vector<range>> skipped;
    for (size_t i = 0; i < fe_st->pp.size(); ++i) {
        const fe_pp_t &p = fe_st->pp[i];
        if (p.kind != fe_ev_skipped_range || p.loc.isInvalid() || p.end.isInvalid())
            continue;
        auto b = sm.getDecomposedLoc(sm.getExpansionLoc(p.loc));
        auto e = sm.getDecomposedLoc(sm.getExpansionLoc(p.end));
        if (b.first != e.first)
            continue;
        skipped[b.first.getHashValue()].push_back({b.second, e.second});
    }
    for (auto &s : skipped)
        std::sort(s.second.begin(), s.second.end(), [](const range &a, const range &b) { return a.begin < b.begin; });
    std::unordered_set<unsigned> done;
    static const std::vector<range> none;
    for (const fe_segment &s : fe_st->segments) {
        if (s.fid.isInvalid() || s.fid == fe_st->predefines || !sm.getFileEntryRefForID(s.fid))
            continue;
        if (!done.insert(s.fid.getHashValue()).second)
            continue;
        auto it = skipped.find(s.fid.getHashValue());
        lex_file(s.fid, it == skipped.end() ? none : it->second);
    }
    fe_pp_extra &x = X();
    // the events mostly come in key order already (one file, or headers
    // included before the first literal): then they are delivered as they
    // lie, with no order list
    uint64_t previous = 0;
    bool in_order = true;
    for (uint32_t i = 0; i < x.raw.size() && in_order;) {
        size_t count = 0;
        const fe_raw_rec *run = x.raw.run_from(i, count);
        for (size_t k = 0; k < count && in_order; ++k, ++i) {
            in_order = run[k].key >= previous;
            previous = run[k].key;
        }
    }
    x.ordered = in_order;
    if (in_order)
        return;
    // the keys side by side while the events are sorted by them (the
    // events themselves lie in blocks, a lookup each)
    std::vector<uint64_t> keys;
    keys.reserve(x.raw.size());
    for (uint32_t i = 0; i < x.raw.size();) {
        size_t count = 0;
        const fe_raw_rec *run = x.raw.run_from(i, count);
        for (size_t k = 0; k < count; ++k, ++i)
            keys.push_back(run[k].key);
    }
    x.order.resize(x.raw.size());
    for (uint32_t i = 0; i < x.order.size(); ++i)
        x.order[i] = i;
    std::stable_sort(x.order.begin(), x.order.end(), [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
}

uint64_t fe_pp_raw_before(uint64_t key, fe_event_sink *sink)
{
    if (!fe_st || !fe_st->pp_extra)
        return UINT64_MAX;
    fe_pp_extra &x = X();
    const size_t count = x.raw.size();
    auto at = [&x](size_t k) -> const fe_raw_rec & { return x.raw[x.ordered ? k : x.order[k]]; };
    // what the sink wants stays the same through the replay: asked once
    // per kind
    if (sink != x.asked_sink) {
        x.asked_sink = sink;
        for (int k = 0; k < fe_ev_count; ++k)
            x.sink_wants[k] = sink && sink->wants(fe_event_kind(k));
    }
    while (x.next < count && at(x.next).key < key) {
        const fe_raw_rec &p = at(x.next++);
        if (!x.sink_wants[p.kind])
            continue;
        fe_event e;
        e.kind = p.kind;
        e.detail = p.detail;
        // the key was made from the position of the event's location once
        // the parse was over: it gives that position back
        e.pos.sequence = uint32_t(p.key >> 17);
        e.pos.column = uint16_t(p.key & 0xFFFF);
        if (e.pos.sequence == 0)
            continue;
        // a lexeme's event, made for its delivery
        fe_pp_t lexeme;
        if (p.kind == fe_ev_directive) {
            e.pp = &x.raw_directives[p.extent];
        } else {
            lexeme.kind = p.kind;
            lexeme.detail = p.detail;
            lexeme.loc = p.loc;
            lexeme.key = p.key;
            lexeme.last_seq = p.extent;
            e.pp = &lexeme;
        }
        sink->event(e);
    }
    return x.next < count ? at(x.next).key : UINT64_MAX;
}

// --- accessors --------------------------------------------------------------------

namespace {

const fe_directive_info *directive(fe_pp p)
{
    return p && p->kind == fe_ev_directive ? static_cast<const fe_directive_info *>(p->ptr) : nullptr;
}

fe_line_token_kind kind_of(const Token &t)
{
    if (t.is(tok::raw_identifier) || t.is(tok::identifier))
        return fe_lt_identifier;
    if (t.is(tok::numeric_constant))
        return fe_lt_number;
    if (tok::isStringLiteral(t.getKind()))
        return fe_lt_string;
    if (t.is(tok::char_constant) || t.is(tok::wide_char_constant) || t.is(tok::utf8_char_constant) ||
        t.is(tok::utf16_char_constant) || t.is(tok::utf32_char_constant))
        return fe_lt_character;
    if (tok::getPunctuatorSpelling(t.getKind()))
        return fe_lt_punctuator;
    return fe_lt_other;
}

// The raw tokens from the one at loc to the end of its logical line.
std::vector<fe_line_token> line_tokens_from(SourceLocation loc)
{
    std::vector<fe_line_token> out;
    if (!fe_st || loc.isInvalid())
        return out;
    SourceManager &sm = *fe_st->sm;
    loc = sm.getSpellingLoc(loc);
    auto d = sm.getDecomposedLoc(loc);
    bool invalid = false;
    llvm::StringRef buf = sm.getBufferData(d.first, &invalid);
    if (invalid || d.second > buf.size())
        return out;
    const SourceLocation start = sm.getLocForStartOfFile(d.first);
    Lexer raw(start, fe_st->ci->getLangOpts(), buf.begin(), buf.begin() + d.second, buf.end());
    Token t;
    bool first = true;
    while (!raw.LexFromRawLexer(t) || t.isNot(tok::eof)) {
        if (t.is(tok::eof) || (!first && t.isAtStartOfLine()))
            break;
        first = false;
        fe_line_token r;
        // the raw lexer's locations are the file's start moved by the
        // offset: a token without line splices is its bytes
        const uint32_t at = t.getLocation().getRawEncoding() - start.getRawEncoding();
        if (!t.needsCleaning() && at <= buf.size() && t.getLength() <= buf.size() - at)
            r.text.assign(buf.data() + at, t.getLength());
        else
            r.text = Lexer::getSpelling(t, sm, fe_st->ci->getLangOpts());
        r.pos = fe_position_of(t.getLocation());
        r.kind = kind_of(t);
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace

std::string fe_pp_directive_name(fe_pp p)
{
    const fe_directive_info *d = directive(p);
    return d ? d->name : std::string();
}

source_position fe_pp_directive_name_position(fe_pp p)
{
    const fe_directive_info *d = directive(p);
    if (!d)
        return {};
    return d->name_loc.isValid() ? fe_position_of(d->name_loc) : fe_position_of(d->line_end);
}

source_position fe_pp_line_end_position(fe_pp p)
{
    const fe_directive_info *d = directive(p);
    return d ? fe_position_of(d->line_end) : source_position{};
}

std::vector<fe_line_token> fe_pp_directive_tokens(fe_pp p)
{
    const fe_directive_info *d = directive(p);
    if (!d || d->name_loc.isInvalid())
        return {};
    std::vector<fe_line_token> out = line_tokens_from(d->name_loc);
    if (!out.empty())
        out.erase(out.begin());
    return out;
}

bool fe_pp_directive_skipped(fe_pp p)
{
    const fe_directive_info *d = directive(p);
    return d && d->skipped;
}

bool fe_pp_directive_in_macro_arguments(fe_pp p)
{
    const fe_directive_info *d = directive(p);
    return d && d->in_macro_args;
}

bool fe_pp_include_processed(fe_pp p)
{
    const fe_directive_info *d = directive(p);
    return d && d->include_processed;
}

std::string fe_pp_header_name(fe_pp p)
{
    const fe_directive_info *d = directive(p);
    return d ? d->header : std::string();
}

source_position fe_pp_header_position(fe_pp p)
{
    const fe_directive_info *d = directive(p);
    return d && d->header_loc.isValid() ? fe_position_of(d->header_loc) : source_position{};
}

int fe_pp_include_fault(fe_pp p)
{
    const fe_directive_info *d = directive(p);
    return d ? d->include_fault : 0;
}

std::string fe_pp_lexeme_text(fe_pp p)
{
    if (!p || p->kind != fe_ev_lexeme || !fe_st)
        return {};
    bool invalid = false;
    const char *c = fe_st->sm->getCharacterData(p->loc, &invalid);
    if (invalid || !c)
        return {};
    return std::string(c, p->last_seq);
}

size_t fe_pp_lexeme_length(fe_pp p)
{
    if (!p || p->kind != fe_ev_lexeme || !fe_st)
        return 0;
    return p->last_seq;
}

std::vector<fe_line_token> fe_pp_definition_tokens(fe_pp p)
{
    if (!p || p->kind != fe_ev_macro_defined)
        return {};
    return line_tokens_from(p->loc);
}

bool fe_pp_redefinition_diagnosed(fe_pp p)
{
    return p && fe_st && fe_st->pp_extra && X().redefinitions.count(p);
}

bool fe_pp_undefinition_diagnosed(fe_pp p)
{
    return p && fe_st && fe_st->pp_extra && X().undefinitions.count(p);
}

source_position fe_pp_directive_word_position(fe_pp p)
{
    if (!p || !fe_st || p->loc.isInvalid())
        return {};
    SourceManager &sm = *fe_st->sm;
    SourceLocation loc = sm.getSpellingLoc(p->loc);
    auto d = sm.getDecomposedLoc(loc);
    bool invalid = false;
    llvm::StringRef buf = sm.getBufferData(d.first, &invalid);
    if (invalid || d.second > buf.size())
        return fe_position_of(p->loc);
    // back over the blanks before the name, then over the directive's word
    size_t i = d.second;
    while (i > 0 && (buf[i - 1] == ' ' || buf[i - 1] == '\t'))
        --i;
    size_t end = i;
    while (i > 0 && (std::isalpha((unsigned char)buf[i - 1]) || buf[i - 1] == '_'))
        --i;
    if (i == end)
        return fe_position_of(p->loc);
    return fe_position_of(sm.getLocForStartOfFile(d.first).getLocWithOffset(int(i)));
}

bool fe_pp_unexpanded(fe_pp p) { return p && p->kind == fe_ev_macro_expanded && p->detail == 1; }

int fe_pp_parameter_count(fe_pp p)
{
    if (!p || p->kind != fe_ev_macro_expanded || !p->ptr)
        return 0;
    const MacroInfo *mi = static_cast<const MacroInfo *>(p->ptr);
    return mi->isFunctionLike() ? int(mi->getNumParams()) : 0;
}

source_position fe_pp_definition_position(fe_pp p)
{
    if (!p || p->kind != fe_ev_macro_expanded || !p->ptr)
        return {};
    return fe_position_of(static_cast<const MacroInfo *>(p->ptr)->getDefinitionLoc());
}

bool fe_pp_defined_in_system_header(fe_pp p)
{
    if (!p || p->kind != fe_ev_macro_expanded || !p->ptr || !fe_st)
        return false;
    SourceLocation loc = static_cast<const MacroInfo *>(p->ptr)->getDefinitionLoc();
    return loc.isValid() && fe_st->sm->isInSystemHeader(loc);
}

std::vector<source_position> fe_pp_empty_arguments(fe_pp p)
{
    std::vector<source_position> out;
    if (!p || !fe_st || !fe_st->pp_extra)
        return out;
    auto it = X().empty_args.find(p);
    if (it != X().empty_args.end())
        for (SourceLocation l : it->second)
            out.push_back(fe_position_of(l));
    return out;
}

source_position fe_pp_hash_position(fe_pp p) { return p ? fe_position_of(p->loc) : source_position{}; }

source_position fe_pp_entered_file_position(fe_pp p)
{
    source_position pos;
    if (p && p->kind == fe_ev_source_push) {
        pos.sequence = uint32_t(p->key >> 17);   // the key of a push is its first line, column 0
        pos.column = pos.sequence ? 1 : 0;
    }
    return pos;
}
