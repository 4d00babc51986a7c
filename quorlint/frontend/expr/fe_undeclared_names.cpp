// Undeclared names in the expressions of C function bodies. Clang drops a
// whole statement (or keeps a condition as an empty recovery node) when a
// name in it is undeclared, unless a spelling correction happened to be
// tried for the name and failed, in which case it keeps the statement with
// an empty recovery node for the name; which of the two happens depends on
// the names of the unit and on how many corrections were tried before.
// Here every undeclared name in operand position gets the second form,
// always: the lookup that found nothing finds an invalid variable of that
// name, which Clang turns into an empty recovery node, and the error Clang
// would have given for the name is given here. Spelling corrections are
// switched off for C units (fe_clang.cpp), so that no answer depends on them.
#include "fe_internal.h"
#include "fe_state.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/Basic/DiagnosticSema.h>
#include <clang/Sema/ExternalSemaSource.h>
#include <clang/Sema/Lookup.h>
#include <clang/Sema/Scope.h>
#include <clang/Sema/Sema.h>

#include <unordered_map>
#include <unordered_set>

using namespace clang;

namespace {

// A token after which an operand must follow: an identifier there is an
// operand of the expression being parsed, never the first token of a
// statement.
bool operand_follows(tok::TokenKind k)
{
    switch (k) {
    case tok::l_paren: case tok::l_square: case tok::comma: case tok::question:
    case tok::equal: case tok::plusequal: case tok::minusequal: case tok::starequal: case tok::slashequal:
    case tok::percentequal: case tok::lesslessequal: case tok::greatergreaterequal: case tok::ampequal:
    case tok::caretequal: case tok::pipeequal:
    case tok::plus: case tok::minus: case tok::star: case tok::slash: case tok::percent: case tok::amp:
    case tok::pipe: case tok::caret: case tok::tilde: case tok::exclaim: case tok::lessless:
    case tok::greatergreater: case tok::less: case tok::greater: case tok::lessequal: case tok::greaterequal:
    case tok::equalequal: case tok::exclaimequal: case tok::ampamp: case tok::pipepipe:
    case tok::plusplus: case tok::minusminus: case tok::kw_return: case tok::kw_sizeof: case tok::kw_case:
        return true;
    default:
        return false;
    }
}

class undeclared_names : public ExternalSemaSource {
public:
    void InitializeSema(Sema &s) override { sema_ = &s; }
    void ForgetSema() override { sema_ = nullptr; }

    bool LookupUnqualified(LookupResult &r, Scope *scope) override
    {
        if (!sema_ || !fe_st || r.getLookupKind() != Sema::LookupOrdinaryName || r.isForRedeclaration())
            return false;
        IdentifierInfo *id = r.getLookupName().getAsIdentifierInfo();
        // only in a function body, outside prototypes and member lists
        if (!id || !scope || !scope->getFnParent() || scope->isFunctionPrototypeScope() || scope->isClassScope())
            return false;
        const SourceLocation at = r.getNameLoc();
        if (at.isInvalid())
            return false;
        // the name's token and its neighbours: the name was read, and the
        // token after it, when the parser looks it up (a few tokens back)
        const auto &tokens = fe_st->tokens;
        size_t i = tokens.size();
        for (size_t looked = 0; i > 0 && looked < 8; ++looked)
            if (tokens[--i].loc == at)
                break;
        if (i + 1 >= tokens.size() || tokens[i].loc != at || i == 0)
            return false;
        const auto next = tok::TokenKind(tokens[i + 1].kind), before = tok::TokenKind(tokens[i - 1].kind);
        // a call of an undeclared function declares it implicitly; an
        // identifier or a keyword after the name, or a declaration's
        // keyword before it, makes it a type's name; after goto, a label's
        if (next == tok::l_paren || next == tok::identifier || tok::getKeywordSpelling(next) ||
            fe_declaration_keyword(before) || before == tok::kw_goto)
            return false;
        // an attribute's argument: its handler reads the argument's form
        // (a recovery node would draw a further error of its own)
        if (in_attribute(i))
            return false;
        // a tag of that name: Clang's own recovery for a missing "struct"
        LookupResult tags(*sema_, r.getLookupNameInfo(), Sema::LookupTagName);
        sema_->LookupName(tags, scope);
        if (!tags.empty()) {
            tags.suppressDiagnostics();
            return false;
        }
        // where a statement can start, the statement parser asks first
        // (and would take what it finds as a name without error): the first
        // lookup there is left unanswered, the expression's own is answered.
        // The parentheses of a control statement (their own scope) start no
        // statement: there a ';' is followed by an expression.
        const unsigned key = at.getRawEncoding();
        const bool control = (scope->getFlags() & Scope::ControlScope) != 0;
        if (!control && !operand_follows(before) && !after_cast(i) && !after_conditional_colon(i) &&
            !opens_initializer(i) && declined_.insert(key).second)
            return false;
        VarDecl *&d = fakes_[id];
        if (!d) {
            ASTContext &ctx = sema_->getASTContext();
            d = VarDecl::Create(ctx, ctx.getTranslationUnitDecl(), at, at, id, ctx.IntTy,
                                ctx.getTrivialTypeSourceInfo(ctx.IntTy, at), SC_None);
            d->setInvalidDecl();
        }
        if (diagnosed_.insert(key).second)
            sema_->Diag(at, diag::err_undeclared_var_use) << r.getLookupName();
        r.addDecl(d);
        return true;
    }

private:
    // The token at index i follows a cast's ")": the "(" that it closes
    // stands where an operand must (a control statement's parentheses are
    // followed by a statement). Looked for a bounded way back.
    static bool after_cast(size_t i)
    {
        const auto &tokens = fe_st->tokens;
        if (i == 0 || tok::TokenKind(tokens[i - 1].kind) != tok::r_paren)
            return false;
        int depth = 0;
        for (size_t j = i - 1, looked = 0; j > 0 && looked < 256; --j, ++looked) {
            const auto k = tok::TokenKind(tokens[j].kind);
            if (k == tok::r_paren)
                ++depth;
            else if (k == tok::l_paren && --depth == 0)
                return operand_follows(tok::TokenKind(tokens[j - 1].kind));
        }
        return false;
    }

    // The token at index i follows the ':' of a conditional operator (a
    // '?' before it at its own level, no statement boundary between);
    // after a label's or a case's ':' a statement starts.
    static bool after_conditional_colon(size_t i)
    {
        const auto &tokens = fe_st->tokens;
        if (i < 2 || tok::TokenKind(tokens[i - 1].kind) != tok::colon)
            return false;
        int depth = 0;
        for (size_t j = i - 1, looked = 0; j-- > 0 && looked < 256; ++looked) {
            const auto k = tok::TokenKind(tokens[j].kind);
            if (k == tok::r_paren || k == tok::r_square) {
                ++depth;
            } else if (k == tok::l_paren || k == tok::l_square) {
                if (--depth < 0)
                    return false;
            } else if (depth == 0 && k == tok::question) {
                return true;
            } else if (k == tok::semi || k == tok::l_brace || k == tok::r_brace || k == tok::kw_case ||
                       k == tok::kw_default) {
                return false;
            }
        }
        return false;
    }

    // The token at index i is the first of a braced initializer's list
    // ('{' after '=' or after a ',' of an enclosing list).
    static bool opens_initializer(size_t i)
    {
        const auto &tokens = fe_st->tokens;
        if (i < 2 || tok::TokenKind(tokens[i - 1].kind) != tok::l_brace)
            return false;
        const auto k = tok::TokenKind(tokens[i - 2].kind);
        return k == tok::equal || k == tok::comma;
    }

    // The token at index i stands inside the parentheses of an attribute
    // ("__attribute__((...))", "[[...]]"), as far as a bounded look back
    // through the brackets still open before it can tell.
    static bool in_attribute(size_t i)
    {
        const auto &tokens = fe_st->tokens;
        int depth = 0;
        for (size_t j = i, looked = 0; j-- > 1 && looked < 256; ++looked) {
            const auto k = tok::TokenKind(tokens[j].kind), before = tok::TokenKind(tokens[j - 1].kind);
            if (k == tok::r_paren || k == tok::r_square) {
                ++depth;
            } else if (k == tok::l_paren || k == tok::l_square) {
                if (depth > 0) {
                    --depth;
                    continue;
                }
                if (before == tok::kw___attribute || (k == tok::l_square && before == tok::l_square))
                    return true;
            } else if (depth == 0 && (k == tok::semi || k == tok::l_brace || k == tok::r_brace)) {
                return false;
            }
        }
        return false;
    }

    Sema *sema_ = nullptr;
    std::unordered_map<const IdentifierInfo *, VarDecl *> fakes_;
    std::unordered_set<unsigned> declined_, diagnosed_;
};

} // namespace

void fe_watch_undeclared_names(Sema &s)
{
    if (s.getLangOpts().CPlusPlus)
        return;
    auto *source = new undeclared_names;
    source->InitializeSema(s);
    s.addExternalSource(source);
}
