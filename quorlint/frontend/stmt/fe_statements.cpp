// The parts of statements the control-flow checks read: branches, bodies,
// conditions and clauses, label targets, the positions of keywords and of a
// statement's last token, and the source line of a null statement.
#include "fe_state.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Expr.h>
#include <clang/AST/Stmt.h>
#include <clang/AST/StmtCXX.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Lex/Lexer.h>

#include <algorithm>

using namespace clang;

namespace {

const Stmt *stmt(fe_stmt s) { return reinterpret_cast<const Stmt *>(s); }
fe_stmt handle(const Stmt *s) { return reinterpret_cast<fe_stmt>(s); }
fe_expr expr_handle(const Expr *e) { return reinterpret_cast<fe_expr>(e); }

// The location of a last token as it appears in the file read (a macro's
// expansion: the last token of its invocation).
SourceLocation file_loc(SourceLocation loc)
{
    if (!fe_st || !fe_st->sm || loc.isInvalid())
        return SourceLocation();
    return fe_st->sm->getExpansionRange(loc).getEnd();
}

// The next token after the one at loc, as Clang lexes it raw; false when
// there is none (end of buffer, no context).
bool next_token(SourceLocation loc, Token *out)
{
    ASTContext *ctx = fe_ast_context();
    if (!ctx || !fe_st || !fe_st->sm || loc.isInvalid())
        return false;
    std::optional<Token> t = Lexer::findNextToken(file_loc(loc), *fe_st->sm, ctx->getLangOpts());
    if (!t)
        return false;
    *out = *t;
    return true;
}

// The ':' of a label whose statement Clang dropped for its error: it puts
// an empty statement in its place, without a position after a case or
// default label, at the ':' after a label name. Invalid for any other
// statement (x is the label, or that empty statement itself).
SourceLocation dropped_statement_colon(const Stmt *x)
{
    if (const auto *c = dyn_cast_or_null<SwitchCase>(x)) {
        const Stmt *sub = c->getSubStmt();
        return isa_and_nonnull<NullStmt>(sub) && sub->getBeginLoc().isInvalid() ? c->getColonLoc() : SourceLocation();
    }
    const auto *n = dyn_cast_or_null<NullStmt>(x);
    if (!n || n->getSemiLoc().isInvalid() || !n->getSemiLoc().isFileID())
        return SourceLocation();
    bool invalid = false;
    const char *c = fe_st->sm->getCharacterData(n->getSemiLoc(), &invalid);
    return !invalid && c && *c == ':' ? n->getSemiLoc() : SourceLocation();
}

// The ';' that ends the statement written after a label's ':' when Clang
// dropped it: the first one outside brackets, up to a bounded count of
// tokens; an invalid location when there is none.
SourceLocation dropped_statement_end(const Stmt *x)
{
    SourceLocation at = dropped_statement_colon(x);
    if (at.isInvalid())
        return SourceLocation();
    Token t;
    int depth = 0;
    for (int steps = 0; steps < 100000 && next_token(at, &t); ++steps) {
        if (t.isOneOf(tok::l_paren, tok::l_square, tok::l_brace)) {
            ++depth;
        } else if (t.isOneOf(tok::r_paren, tok::r_square, tok::r_brace)) {
            if (--depth < 0)
                break;
        } else if (t.is(tok::semi) && depth == 0) {
            return t.getLocation();
        } else if (t.is(tok::eof)) {
            break;
        }
        at = t.getLocation();
    }
    return SourceLocation();
}

} // namespace

fe_stmt fe_stmt_then(fe_stmt s)
{
    const auto *i = dyn_cast_or_null<IfStmt>(stmt(s));
    return i ? handle(i->getThen()) : nullptr;
}

fe_stmt fe_stmt_else(fe_stmt s)
{
    const auto *i = dyn_cast_or_null<IfStmt>(stmt(s));
    return i ? handle(i->getElse()) : nullptr;
}

source_position fe_stmt_else_position(fe_stmt s)
{
    const auto *i = dyn_cast_or_null<IfStmt>(stmt(s));
    return i && i->getElse() ? fe_position_of(i->getElseLoc()) : source_position{};
}

bool fe_stmt_written_in_system_macro(fe_stmt s)
{
    const Stmt *x = stmt(s);
    return x && fe_location_written_in_system_macro(x->getBeginLoc());
}

bool fe_stmt_else_written_in_system_macro(fe_stmt s)
{
    const auto *i = dyn_cast_or_null<IfStmt>(stmt(s));
    return i && i->getElse() && fe_location_written_in_system_macro(i->getElseLoc());
}

fe_stmt fe_stmt_body(fe_stmt s)
{
    const Stmt *x = stmt(s);
    if (const auto *w = dyn_cast_or_null<WhileStmt>(x))
        return handle(w->getBody());
    if (const auto *d = dyn_cast_or_null<DoStmt>(x))
        return handle(d->getBody());
    if (const auto *f = dyn_cast_or_null<ForStmt>(x))
        return handle(f->getBody());
    if (const auto *r = dyn_cast_or_null<CXXForRangeStmt>(x))
        return handle(r->getBody());
    if (const auto *w = dyn_cast_or_null<SwitchStmt>(x))
        return handle(w->getBody());
    return nullptr;
}

fe_expr fe_stmt_condition(fe_stmt s)
{
    const Stmt *x = stmt(s);
    const Expr *c = nullptr;
    if (const auto *i = dyn_cast_or_null<IfStmt>(x))
        c = i->getCond();
    else if (const auto *w = dyn_cast_or_null<WhileStmt>(x))
        c = w->getCond();
    else if (const auto *d = dyn_cast_or_null<DoStmt>(x))
        c = d->getCond();
    else if (const auto *f = dyn_cast_or_null<ForStmt>(x))
        c = f->getCond();
    else if (const auto *w = dyn_cast_or_null<SwitchStmt>(x))
        c = w->getCond();
    return expr_handle(c);
}

fe_stmt fe_for_init(fe_stmt s)
{
    const auto *f = dyn_cast_or_null<ForStmt>(stmt(s));
    return f ? handle(f->getInit()) : nullptr;
}

fe_expr fe_for_increment(fe_stmt s)
{
    const auto *f = dyn_cast_or_null<ForStmt>(stmt(s));
    return f ? expr_handle(f->getInc()) : nullptr;
}

fe_stmt fe_label_substatement(fe_stmt s)
{
    const Stmt *x = stmt(s);
    if (const auto *c = dyn_cast_or_null<SwitchCase>(x))
        return handle(c->getSubStmt());
    if (const auto *l = dyn_cast_or_null<LabelStmt>(x))
        return handle(l->getSubStmt());
    if (const auto *a = dyn_cast_or_null<AttributedStmt>(x))
        return handle(a->getSubStmt());
    return nullptr;
}

fe_expr fe_case_value(fe_stmt s)
{
    const auto *c = dyn_cast_or_null<CaseStmt>(stmt(s));
    return c ? expr_handle(c->getLHS()) : nullptr;
}

fe_decl fe_stmt_label(fe_stmt s)
{
    const Stmt *x = stmt(s);
    if (const auto *l = dyn_cast_or_null<LabelStmt>(x))
        return reinterpret_cast<fe_decl>(static_cast<const Decl *>(l->getDecl()));
    if (const auto *g = dyn_cast_or_null<GotoStmt>(x))
        return reinterpret_cast<fe_decl>(static_cast<const Decl *>(g->getLabel()));
    return nullptr;
}

fe_stmt fe_goto_target(fe_stmt s)
{
    const auto *g = dyn_cast_or_null<GotoStmt>(stmt(s));
    return g && g->getLabel() ? handle(g->getLabel()->getStmt()) : nullptr;
}

source_position fe_stmt_last_token_position(fe_stmt s)
{
    const Stmt *x = stmt(s);
    if (!x || !fe_st || !fe_st->sm)
        return source_position{};
    // a statement Clang dropped for its error, after a label: the ';'
    // written after the label
    if (dropped_statement_colon(x).isValid()) {
        SourceLocation semi = dropped_statement_end(x);
        return semi.isValid() ? fe_position_of(semi) : source_position{};
    }
    SourceLocation end = fe_end_loc(x);
    if (end.isInvalid())
        return source_position{};
    // Clang's end of an expression, a jump, a return and a do statement is
    // the token before their ';'
    Token t;
    bool ends_at_semicolon = isa<Expr>(x) || isa<ReturnStmt>(x) || isa<BreakStmt>(x) || isa<ContinueStmt>(x) ||
                             isa<GotoStmt>(x) || isa<IndirectGotoStmt>(x) || isa<DoStmt>(x);
    if (!ends_at_semicolon && !isa<CompoundStmt>(x) && !isa<NullStmt>(x) && !isa<DeclStmt>(x)) {
        // a statement ending in a sub-statement ends where that one ends:
        // the loop bodies, the branches, the labelled statements
        const Stmt *last = x;
        for (int guard = 0; guard < 100000 && last; ++guard) {
            const Stmt *next = nullptr;
            if (const auto *i = dyn_cast<IfStmt>(last))
                next = i->getElse() ? i->getElse() : i->getThen();
            else if (isa<WhileStmt, ForStmt, CXXForRangeStmt, SwitchStmt>(last))
                next = reinterpret_cast<const Stmt *>(fe_stmt_body(handle(last)));
            else if (isa<SwitchCase, LabelStmt, AttributedStmt>(last))
                next = reinterpret_cast<const Stmt *>(fe_label_substatement(handle(last)));
            if (!next)
                break;
            last = next;
        }
        return last == x ? fe_position_of(end) : fe_stmt_last_token_position(handle(last));
    }
    if (ends_at_semicolon && next_token(end, &t) && t.is(tok::semi))
        return fe_position_of(t.getLocation());
    // no ';' of its own after it (it ends in a macro's expansion)
    return fe_position_of(end);
}

source_position fe_keyword_end_position(fe_stmt s)
{
    const Stmt *x = stmt(s);
    source_position p = x ? fe_position_of(x->getBeginLoc()) : source_position{};
    if (p.sequence == 0 || !fe_st || !fe_st->sm)
        return p;
    SourceLocation loc = x->getBeginLoc();
    // a keyword written in the file: its last character
    if (loc.isFileID()) {
        ASTContext *ctx = fe_ast_context();
        unsigned length = ctx ? Lexer::MeasureTokenLength(loc, *fe_st->sm, ctx->getLangOpts()) : 0;
        if (length > 1 && p.column + length - 1 <= 65535)
            p.column = uint16_t(p.column + length - 1);
    }
    return p;
}

bool fe_stmt_ends_empty_macro(fe_stmt s)
{
    const auto *n = dyn_cast_or_null<NullStmt>(stmt(s));
    if (!n)
        return false;
    if (n->hasLeadingEmptyMacro())
        return true;
    // an invocation whose macro expands only to macros that expand to nothing
    const SourceLocation semi = n->getSemiLoc();
    if (!fe_st || !semi.isFileID())
        return false;
    // the ';' among the first tokens received after such invocations, of
    // those received by now
    const std::vector<uint32_t> &starts = fe_st->file_expansion_starts;
    size_t &seen = fe_st->file_expansion_starts_seen;
    for (; seen < starts.size() && starts[seen] < fe_st->tokens.size(); ++seen) {
        const fe_tok_rec &t = fe_st->tokens[starts[seen]];
        if (t.kind == tok::semi && t.loc.isFileID())
            fe_st->empty_expansion_semis.insert(t.loc.getRawEncoding());
    }
    return !fe_st->empty_expansion_semis.empty() && fe_st->empty_expansion_semis.count(semi.getRawEncoding());
}

bool fe_stmt_line_text(fe_stmt s, std::string_view *line, size_t *after)
{
    const auto *n = dyn_cast_or_null<NullStmt>(stmt(s));
    if (!n || !fe_st || !fe_st->sm)
        return false;
    SourceLocation semi = n->getSemiLoc();
    // a ';' a macro made has no place of its own in a line
    if (semi.isInvalid() || !semi.isFileID())
        return false;
    const SourceManager &sm = *fe_st->sm;
    std::pair<FileID, unsigned> at = sm.getDecomposedLoc(semi);
    bool invalid = false;
    llvm::StringRef data = sm.getBufferData(at.first, &invalid);
    if (invalid || at.second >= data.size() || data[at.second] != ';')
        return false;
    // back over the blanks before the ';' only, to the line's start or to
    // the character of the line before them: many statements on one line
    // cost no more than the blanks between them
    size_t begin = at.second;
    while (begin > 0 && (data[begin - 1] == ' ' || data[begin - 1] == '\t'))
        --begin;
    if (begin > 0 && data[begin - 1] != '\n' && data[begin - 1] != '\r')
        --begin;
    *line = std::string_view(data.data() + begin, data.size() - begin);
    *after = at.second - begin + 1;
    return true;
}
