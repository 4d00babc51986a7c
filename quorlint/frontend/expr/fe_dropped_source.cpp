// What Clang dropped for its errors, found again in the unit's tokens: the
// commas that stand as comma operators there and, in a C function body,
// the calls through a name.
#include "fe_state.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/AST/Expr.h>
#include <clang/AST/Stmt.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

using namespace clang;

namespace {

const Stmt *stmt(fe_stmt s) { return reinterpret_cast<const Stmt *>(s); }
const Decl *decl_of(fe_decl d) { return reinterpret_cast<const Decl *>(d); }
fe_decl decl_handle(const Decl *d) { return reinterpret_cast<fe_decl>(d); }

// The expansion location of a token's location, the last macro entry
// kept answering the tokens of one expansion.
SourceLocation expansion_of(SourceLocation loc)
{
    if (!loc.isMacroID())
        return loc;
    const fe_macro_entry *x = fe_macro_entry_of(loc);
    return x ? x->expansion : fe_st->sm->getExpansionLoc(loc);
}

// Whether the file location e is before the file location loc in the
// translation unit. Two locations of one file are in the order of their
// offsets: the range of the file of the last location asked answers most
// without the source manager's walk up the include stack.
class before_in_unit {
public:
    bool operator()(SourceLocation e, SourceLocation loc)
    {
        const uint32_t raw = loc.getRawEncoding();
        if (loc.isFileID() && !(raw >= file_begin_ && raw < file_end_)) {
            SourceManager &sm = *fe_st->sm;
            const FileID fid = sm.getFileID(loc);
            bool invalid = false;
            const SrcMgr::SLocEntry &se = sm.getSLocEntry(fid, &invalid);
            if (invalid || !se.isFile()) {
                file_begin_ = file_end_ = 0;
            } else {
                file_begin_ = se.getOffset();
                file_end_ = file_begin_ + sm.getFileIDSize(fid);
            }
        }
        if (loc.isFileID() && raw >= file_begin_ && raw < file_end_ && e.isFileID() &&
            e.getRawEncoding() >= file_begin_ && e.getRawEncoding() < file_end_)
            return e.getRawEncoding() < raw;
        return fe_st->sm->isBeforeInTranslationUnit(e, loc);
    }

private:
    uint32_t file_begin_ = 0, file_end_ = 0;
};

// The first token of the unit's token list, from index lo on, that is not
// before loc in the translation unit (the list is in translation order).
uint32_t first_token_from(uint32_t lo, SourceLocation loc)
{
    before_in_unit before;
    uint32_t hi = uint32_t(fe_st->tokens.size());
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (before(expansion_of(fe_st->tokens[mid].loc), loc))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The index of the token at a location, and of the one after the token
// that ends at a location. A function-like macro's invocation ends in no
// token of the list of its own (its ")" is not expanded). The tokens of an
// object-like macro's expansion all have the macro's name as their
// expansion location: the one that ends there is found among them by its
// own location (looked for over a bounded stretch; past it, or when no
// token has that location, the answer is the token after the expansion).
constexpr uint32_t expansion_search_limit = 4096;

uint32_t token_at(uint32_t lo, SourceLocation loc) { return first_token_from(lo, fe_st->sm->getExpansionLoc(loc)); }

// The index after the token at loc among the tokens from i on whose
// expansion location is last, else after all of them: the first token not
// before the byte after last (the expansion's tokens are all at last, the
// token after them further on), which past(i, that location) finds.
template <class Expansion, class Past>
uint32_t after_in_expansion(uint32_t i, SourceLocation loc, SourceLocation last, Expansion expansion, Past past)
{
    const uint32_t count = uint32_t(fe_st->tokens.size());
    if (i >= count || expansion(i) != last)
        return i;
    for (uint32_t j = i, looked = 0; j < count && looked < expansion_search_limit && expansion(j) == last; ++j, ++looked)
        if (fe_st->tokens[j].loc == loc)
            return j + 1;
    return last.isFileID() ? past(i, last.getLocWithOffset(1)) : i + 1;
}

uint32_t token_after(uint32_t lo, SourceLocation loc)
{
    SourceManager &sm = *fe_st->sm;
    SourceLocation last = sm.getExpansionRange(loc).getEnd();
    uint32_t i = first_token_from(lo, last);
    return after_in_expansion(
        i, loc, last, [&sm](uint32_t j) { return sm.getExpansionLoc(fe_st->tokens[j].loc); },
        [](uint32_t from, SourceLocation at) { return first_token_from(from, at); });
}

// The tokens [from, to) of one body with their expansion locations, found
// once: the searches for the first and last tokens of each of the body's
// expressions compare those, mostly locations of one file whose order is
// their offsets', without asking the source manager at each step. A
// search that is answered past the body goes on over the unit's list.
class body_tokens {
public:
    body_tokens(uint32_t from, uint32_t to) : from_(from), to_(std::max(from, to))
    {
        expansion_.reserve(to_ - from_);
        for (uint32_t i = from_; i < to_; ++i)
            expansion_.push_back(expansion_of(fe_st->tokens[i].loc));
    }

    // as first_token_from, for lo within the body
    uint32_t first_from(uint32_t lo, SourceLocation loc)
    {
        if (lo < from_ || lo > to_)
            return first_token_from(lo, loc);
        if (lo == to_ || before(to_ - 1, loc))
            return first_token_from(to_, loc);
        uint32_t hi = to_ - 1;   // not before loc
        while (lo < hi) {
            uint32_t mid = lo + (hi - lo) / 2;
            if (before(mid, loc))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    uint32_t at(uint32_t lo, SourceLocation loc) { return first_from(lo, expansion_of(loc)); }
    uint32_t after(uint32_t lo, SourceLocation loc)
    {
        SourceLocation last = fe_st->sm->getExpansionRange(loc).getEnd();
        uint32_t i = first_from(lo, last);
        return after_in_expansion(
            i, loc, last, [this](uint32_t j) { return expansion(j); },
            [this](uint32_t from, SourceLocation at) { return first_from(from, at); });
    }

private:
    SourceLocation expansion(uint32_t i) const
    {
        return i >= from_ && i < to_ ? expansion_[i - from_] : fe_st->sm->getExpansionLoc(fe_st->tokens[i].loc);
    }
    // whether token i (of the body) is before the file location loc
    bool before(uint32_t i, SourceLocation loc) { return before_(expansion_[i - from_], loc); }

    uint32_t from_, to_;
    std::vector<SourceLocation> expansion_;
    before_in_unit before_;
};

// The commas of the tokens [from, to) that stand where a comma operator
// can: outside braces and brackets and outside the parentheses of a call
// (a name, ')' or ']' before its '('). The reading of C++ source, whose
// templates and lambdas this does not tell apart.
void operator_commas(uint32_t from, uint32_t to, std::vector<source_position> &out)
{
    // the open brackets: 0 a grouping parenthesis, 1 a call's, 2 a brace or a bracket
    std::vector<char> open;
    tok::TokenKind before = tok::unknown;
    for (uint32_t i = from; i < to; ++i) {
        const fe_tok_rec &t = fe_st->tokens[i];
        const auto k = tok::TokenKind(t.kind);
        switch (k) {
        case tok::l_paren: {
            bool call = before == tok::identifier || before == tok::r_paren || before == tok::r_square;
            open.push_back(call ? 1 : 0);
            break;
        }
        case tok::l_brace: case tok::l_square:
            open.push_back(2);
            break;
        case tok::r_paren: case tok::r_brace: case tok::r_square:
            if (!open.empty())
                open.pop_back();
            break;
        case tok::comma:
            if (open.empty() || open.back() == 0)
                out.push_back(fe_position_of(t.loc));
            break;
        default:
            break;
        }
        before = k;
    }
}

bool unit_has_errors()
{
    return fe_st && fe_st->sm && fe_st->ci && fe_st->ci->getDiagnostics().hasErrorOccurred();
}

// --- C function bodies ---------------------------------------------------------

// A token range [from, to).
struct token_range {
    uint32_t from, to;
};

// A keyword whose '(' opens no call: the operand, value or condition
// that follows is an expression.
bool expression_keyword(tok::TokenKind k)
{
    switch (k) {
    case tok::kw_return: case tok::kw_sizeof: case tok::kw_case: case tok::kw_else: case tok::kw_do:
    case tok::kw___extension__: case tok::kw_goto: case tok::kw__Alignof: case tok::kw_alignof:
        return true;
    default:
        return false;
    }
}

// A token after which '[' opens a subscript (an operand ends there).
bool operand_end(tok::TokenKind k)
{
    return k == tok::identifier || k == tok::r_paren || k == tok::r_square || k == tok::numeric_constant ||
           tok::isStringLiteral(k) || k == tok::char_constant || k == tok::wide_char_constant ||
           k == tok::utf8_char_constant || k == tok::utf16_char_constant || k == tok::utf32_char_constant;
}

// The contexts of the token walk over a body.
enum context_kind : uint8_t {
    in_block,       // a compound statement's statements: a comma is an operator
    in_declaration, // a declaration's declarators: a comma separates them
    in_group,       // grouping parentheses: an operator
    in_call,        // a call's (or a declarator's) parentheses: a separator
    in_control,     // the parentheses after if, while, for, switch: an operator
    in_subscript,   // a subscript: an operator
    in_bracket,     // another '[' (a designator, an attribute): a separator
    in_initializer, // the braces of an initializer or of a member list: a separator
    in_opaque,      // __attribute__ and asm, with all they hold: a separator
};

struct context {
    context_kind kind;
    char opener;            // '(', '[', '{', or 0 for a declaration
    bool initializing = false;   // a declaration after its '='
    uint32_t end = UINT32_MAX;   // a declaration Clang kept: the token after its end
};

struct body_facts {
    std::vector<token_range> kept;          // expressions without error: nothing to find in them
    std::vector<token_range> declarations;  // the declarations Clang kept
    std::unordered_set<uint64_t> commas;    // the comma operators it built (their own events report them)
    struct local {
        const IdentifierInfo *name;
        const ValueDecl *decl;
        SourceLocation at;
    };
    std::vector<local> locals;              // parameters and variables of the body
};

// The facts of the body's tree: one walk.
void gather(const CompoundStmt *body, const FunctionDecl *f, body_tokens &tokens, uint32_t lo, body_facts &out)
{
    for (const ParmVarDecl *p : f->parameters())
        if (p && p->getIdentifier())
            out.locals.push_back({p->getIdentifier(), p, p->getLocation()});
    std::vector<const Stmt *> work(body->body_rbegin(), body->body_rend());
    while (!work.empty()) {
        const Stmt *s = work.back();
        work.pop_back();
        if (!s)
            continue;
        if (const auto *e = dyn_cast<Expr>(s)) {
            // the ends of an expression as kept along a chain of operators
            // (Clang's own walk down the chain at each node)
            if (!e->containsErrors()) {
                const SourceLocation begin = fe_begin_of(e), end = fe_end_loc(e);
                if (begin.isInvalid() || end.isInvalid())
                    continue;
                const uint32_t from = tokens.at(lo, begin);
                out.kept.push_back({from, std::max(from, tokens.after(from, end))});
                continue;
            }
            if (const auto *b = dyn_cast<BinaryOperator>(e); b && b->getOpcode() == BO_Comma)
                out.commas.insert(b->getOperatorLoc().getRawEncoding());
        } else if (const auto *d = dyn_cast<DeclStmt>(s)) {
            if (d->getBeginLoc().isInvalid() || d->getEndLoc().isInvalid())
                continue;
            const uint32_t from = tokens.at(lo, d->getBeginLoc());
            out.declarations.push_back({from, std::max(from, tokens.after(from, d->getEndLoc()))});
            for (const Decl *x : d->decls())
                if (const auto *v = dyn_cast<ValueDecl>(x); v && v->getIdentifier())
                    out.locals.push_back({v->getIdentifier(), v, v->getLocation()});
        }
        for (const Stmt *c : s->children())
            if (c)
                work.push_back(c);
    }
    auto by_start = [](const token_range &a, const token_range &b) { return a.from < b.from; };
    std::sort(out.kept.begin(), out.kept.end(), by_start);
    std::sort(out.declarations.begin(), out.declarations.end(), by_start);
}

// The spelling of the token at index i.
std::string_view spelling(uint32_t i)
{
    const fe_tok_rec &t = fe_st->tokens[i];
    if (t.flags & fe_tf_cleaned) {
        auto found = fe_st->cleaned.find(i);
        return found == fe_st->cleaned.end() ? std::string_view() : std::string_view(found->second);
    }
    bool invalid = false;
    const char *p = fe_st->sm->getCharacterData(fe_st->sm->getSpellingLoc(t.loc), &invalid);
    return invalid || !p ? std::string_view() : std::string_view(p, t.length);
}

// The function or variable a name calls at a location: a parameter or
// variable of the body declared before it, else the unit's own.
const ValueDecl *callee_named(std::string_view name, SourceLocation at, const body_facts &facts)
{
    ASTContext *ctx = fe_ast_context();
    if (!ctx || name.empty())
        return nullptr;
    auto found = ctx->Idents.find(llvm::StringRef(name.data(), name.size()));
    if (found == ctx->Idents.end())
        return nullptr;
    const IdentifierInfo *id = found->getValue();
    SourceManager &sm = *fe_st->sm;
    for (auto l = facts.locals.rbegin(); l != facts.locals.rend(); ++l)
        if (l->name == id && sm.isBeforeInTranslationUnit(l->at, at))
            return isa<VarDecl>(l->decl) || isa<FunctionDecl>(l->decl) ? l->decl : nullptr;
    for (const NamedDecl *d : ctx->getTranslationUnitDecl()->lookup(DeclarationName(id)))
        if (isa<FunctionDecl>(d) || isa<VarDecl>(d))
            return cast<ValueDecl>(d);
    return nullptr;
}

// The walk over the body's tokens [from, to), the kept expressions
// stepped over: each context as the tokens open and close it.
void walk_body(uint32_t from, uint32_t to, const body_facts &facts, fe_dropped_parts &out)
{
    std::vector<context> open{{in_block, '{'}};
    size_t kept_at = 0, declaration_at = 0;
    bool statement_start = true;
    context_kind last_closed = in_group;
    auto top = [&]() -> context & { return open.back(); };
    // closes the innermost context the closer matches, a few levels down at
    // most and never past a block or a kept declaration; an unmatched closer
    // is ignored
    auto close = [&](char opener) {
        for (size_t j = open.size(), looked = 0; j-- > 1 && looked < 8; ++looked) {
            if (open[j].opener == opener) {
                last_closed = open[j].kind;
                open.resize(j);
                return true;
            }
            if (open[j].kind == in_block || (open[j].kind == in_declaration && open[j].end != UINT32_MAX))
                return false;
        }
        return false;
    };
    // the indices in open of the kept declarations' contexts, innermost last
    std::vector<size_t> kept_declarations;
    for (uint32_t i = from; i < to; ++i) {
        // a kept declaration ends after its last token, with what it left open
        if (!kept_declarations.empty() && open[kept_declarations.back()].end <= i) {
            open.resize(kept_declarations.back());
            kept_declarations.pop_back();
            statement_start = top().kind == in_block;
        }
        while (kept_at < facts.kept.size() && facts.kept[kept_at].to <= i)
            ++kept_at;
        if (kept_at < facts.kept.size() && facts.kept[kept_at].from <= i) {
            i = facts.kept[kept_at].to - 1;
            statement_start = false;
            continue;
        }
        while (declaration_at < facts.declarations.size() && facts.declarations[declaration_at].from <= i) {
            if (facts.declarations[declaration_at].to > i) {
                kept_declarations.push_back(open.size());
                open.push_back({in_declaration, 0, false, facts.declarations[declaration_at].to});
            }
            ++declaration_at;
        }
        const fe_tok_rec &t = fe_st->tokens[i];
        const auto k = tok::TokenKind(t.kind);
        const auto before = i > from ? tok::TokenKind(fe_st->tokens[i - 1].kind) : tok::l_brace;
        const bool opaque = top().kind == in_opaque;
        // a declaration Clang dropped: its specifiers first, or a type's
        // name before a declarator's
        if (statement_start && !opaque && (top().kind == in_block || top().kind == in_control) &&
            (fe_declaration_keyword(k) ||
             (k == tok::identifier && i + 1 < to && tok::TokenKind(fe_st->tokens[i + 1].kind) == tok::identifier)))
            open.push_back({in_declaration, 0});
        statement_start = false;
        switch (k) {
        case tok::l_paren: {
            context_kind c;
            if (opaque || before == tok::kw___attribute || before == tok::kw_asm || before == tok::kw___declspec)
                c = in_opaque;
            else if (before == tok::kw_if || before == tok::kw_while || before == tok::kw_switch ||
                     before == tok::kw_for)
                c = in_control;
            else if (before == tok::identifier || before == tok::r_paren || before == tok::r_square ||
                     (tok::getKeywordSpelling(before) && !expression_keyword(before)))
                c = in_call;
            else
                c = in_group;
            open.push_back({c, '('});
            if (c == in_control && before == tok::kw_for)
                statement_start = true;   // a declaration may open the clauses
            break;
        }
        case tok::l_square:
            open.push_back({opaque ? in_opaque : operand_end(before) ? in_subscript : in_bracket, '['});
            break;
        case tok::l_brace: {
            context_kind c = in_initializer;
            if (opaque)
                c = in_opaque;
            else if (before == tok::r_paren)
                c = last_closed == in_control ? in_block : in_initializer;
            else if (before == tok::l_paren || before == tok::semi || before == tok::r_brace ||
                     before == tok::kw_else || before == tok::kw_do || before == tok::colon ||
                     (before == tok::l_brace && top().kind == in_block))
                c = in_block;
            open.push_back({c, '{'});
            statement_start = c == in_block;
            break;
        }
        case tok::r_paren:
            if (close('(') && last_closed == in_control)
                statement_start = true;
            break;
        case tok::r_square:
            close('[');
            break;
        case tok::r_brace:
            if (close('{') && last_closed == in_block)
                statement_start = true;
            break;
        case tok::semi: {
            if (top().kind == in_control)
                break;   // between a for statement's clauses
            // a statement ends: what it left open with it, and a dropped
            // declaration (a kept one ends with its last token)
            while (open.size() > 1 && top().kind != in_block && top().kind != in_control &&
                   !(top().kind == in_declaration && top().end != UINT32_MAX) && top().opener != '{')
                open.pop_back();
            statement_start = top().kind == in_block;
            break;
        }
        case tok::kw_else: case tok::kw_do:
            statement_start = top().kind == in_block;
            break;
        case tok::equal:
            if (top().kind == in_declaration)
                top().initializing = true;
            break;
        case tok::comma: {
            const context_kind c = top().kind;
            if (c == in_declaration) {
                top().initializing = false;
            } else if ((c == in_block || c == in_group || c == in_control || c == in_subscript) &&
                       !facts.commas.count(t.loc.getRawEncoding())) {
                out.commas.push_back(fe_position_of(t.loc));
            }
            break;
        }
        case tok::identifier: {
            // a call through a name; not a member's, nor a declarator's
            if (opaque || i + 1 >= to || tok::TokenKind(fe_st->tokens[i + 1].kind) != tok::l_paren)
                break;
            if (before == tok::period || before == tok::arrow)
                break;
            if (top().kind == in_declaration && !top().initializing)
                break;
            if (kept_at < facts.kept.size() && facts.kept[kept_at].from == i + 1)
                break;
            if (const ValueDecl *d = callee_named(spelling(i), t.loc, facts))
                out.calls.push_back({decl_handle(d), fe_position_of(t.loc)});
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

bool fe_declaration_keyword(unsigned kind)
{
    switch (tok::TokenKind(kind)) {
    case tok::kw_int: case tok::kw_char: case tok::kw_short: case tok::kw_long: case tok::kw_signed:
    case tok::kw_unsigned: case tok::kw_float: case tok::kw_double: case tok::kw_void: case tok::kw__Bool:
    case tok::kw_bool: case tok::kw__Complex: case tok::kw_struct: case tok::kw_union: case tok::kw_enum:
    case tok::kw_const: case tok::kw_volatile: case tok::kw_restrict: case tok::kw_static: case tok::kw_extern:
    case tok::kw_auto: case tok::kw_register: case tok::kw_typedef: case tok::kw_inline: case tok::kw__Atomic:
    case tok::kw__Alignas: case tok::kw__Thread_local: case tok::kw_thread_local: case tok::kw_typeof:
    case tok::kw_typeof_unqual: case tok::kw___int128: case tok::kw__Static_assert: case tok::kw_static_assert:
        return true;
    default:
        return false;
    }
}

std::vector<source_position> fe_dropped_commas(fe_stmt h)
{
    std::vector<source_position> out;
    const Stmt *s = stmt(h);
    // C bodies are read whole, at their start (fe_body_dropped_parts)
    if (!s || !unit_has_errors() || !fe_ast_context() || !fe_ast_context()->getLangOpts().CPlusPlus)
        return out;
    const uint32_t count = uint32_t(fe_st->tokens.size());
    if (const auto *c = dyn_cast<CompoundStmt>(s)) {
        if (c->getLBracLoc().isInvalid() || c->getRBracLoc().isInvalid())
            return out;
        // the tokens between the statements Clang kept: statements it
        // dropped for their errors
        uint32_t from = token_after(0, c->getLBracLoc());
        for (const Stmt *child : c->body()) {
            if (!child || child->getBeginLoc().isInvalid() || child->getEndLoc().isInvalid())
                continue;
            uint32_t begin = token_at(from, child->getBeginLoc());
            operator_commas(from, begin, out);
            from = std::max(begin, token_after(begin, child->getEndLoc()));
        }
        operator_commas(from, std::max(from, token_at(from, c->getRBracLoc())), out);
    } else if (const auto *f = dyn_cast<ForStmt>(s); f && !f->getInc()) {
        if (f->getLParenLoc().isInvalid() || f->getRParenLoc().isInvalid())
            return out;
        // the increment clause Clang dropped: after the second ';' at the
        // parentheses' own level
        uint32_t i = token_after(0, f->getLParenLoc()), end = token_at(i, f->getRParenLoc());
        int depth = 0, semicolons = 0;
        for (; i < end && i < count && semicolons < 2; ++i) {
            const auto k = tok::TokenKind(fe_st->tokens[i].kind);
            if (k == tok::l_paren || k == tok::l_brace || k == tok::l_square)
                ++depth;
            else if (k == tok::r_paren || k == tok::r_brace || k == tok::r_square)
                --depth;
            else if (k == tok::semi && depth == 0)
                ++semicolons;
        }
        if (semicolons == 2)
            operator_commas(i, end, out);
    }
    return out;
}

const fe_dropped_parts &fe_body_dropped_parts(fe_decl routine)
{
    // asked by more than one check at the body's start: kept for the last body
    thread_local fe_dropped_parts parts;
    thread_local const Decl *last = nullptr;
    thread_local unsigned last_unit = 0;
    const Decl *d = decl_of(routine);
    if (d && d == last && last_unit == fe_unit_number())
        return parts;
    parts = fe_dropped_parts{};
    last = d;
    last_unit = fe_unit_number();
    const auto *f = dyn_cast_or_null<FunctionDecl>(d);
    const FunctionDecl *definition = nullptr;
    const auto *body = f ? dyn_cast_or_null<CompoundStmt>(f->getBody(definition)) : nullptr;
    ASTContext *ctx = fe_ast_context();
    if (!body || !ctx || ctx->getLangOpts().CPlusPlus || !unit_has_errors() || body->getLBracLoc().isInvalid() ||
        body->getRBracLoc().isInvalid())
        return parts;
    // a body Clang kept whole has nothing dropped to find
    if (fe_st->whole_bodies.count(definition))
        return parts;
    const uint32_t from = token_after(0, body->getLBracLoc());
    const uint32_t to = std::max(from, token_at(from, body->getRBracLoc()));
    body_facts facts;
    {
        body_tokens tokens(from, to);
        gather(body, f, tokens, from, facts);
    }
    walk_body(from, to, facts, parts);
    return parts;
}

std::vector<size_t> fe_dropped_switch_labels(fe_stmt h)
{
    std::vector<size_t> out;
    const auto *c = dyn_cast_or_null<CompoundStmt>(stmt(h));
    if (!c || !unit_has_errors() || c->getLBracLoc().isInvalid() || c->getRBracLoc().isInvalid())
        return out;
    // the "case" and "default" keywords of the compound's own level in the
    // tokens between the statements Clang kept (inside a nested compound
    // statement or brackets they are another level's)
    const uint32_t count = uint32_t(fe_st->tokens.size());
    auto labels_in = [&](uint32_t from, uint32_t to, size_t index) {
        int depth = 0;
        for (uint32_t i = from; i < to && i < count; ++i) {
            const auto k = tok::TokenKind(fe_st->tokens[i].kind);
            if (k == tok::l_paren || k == tok::l_brace || k == tok::l_square)
                ++depth;
            else if (k == tok::r_paren || k == tok::r_brace || k == tok::r_square)
                depth = std::max(0, depth - 1);
            else if ((k == tok::kw_case || k == tok::kw_default) && depth == 0)
                out.push_back(index);
        }
    };
    uint32_t from = token_after(0, c->getLBracLoc());
    size_t index = 0;
    for (const Stmt *child : c->body()) {
        if (!child || child->getBeginLoc().isInvalid() || child->getEndLoc().isInvalid()) {
            ++index;
            continue;
        }
        uint32_t begin = token_at(from, child->getBeginLoc());
        labels_in(from, begin, index);
        from = std::max(begin, token_after(begin, child->getEndLoc()));
        ++index;
    }
    labels_in(from, std::max(from, token_at(from, c->getRBracLoc())), index);
    return out;
}
