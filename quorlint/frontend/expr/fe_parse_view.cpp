// What the expression checks of the parse view ask of an expression beyond
// its plain view: the operator's token code, the form of a sizeof, an
// operator resolved to an operator function, implicit declarations of
// called names, the callee as written.
#include "fe_internal.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/AST/Expr.h>
#include <clang/AST/ExprCXX.h>
#include <clang/Basic/Builtins.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Lex/Lexer.h>
#include <llvm/ADT/DenseMap.h>

#include <cstring>
#include <vector>

using namespace clang;

namespace {

const Expr *ex(fe_expr e) { return reinterpret_cast<const Expr *>(e); }
fe_expr handle(const Expr *e) { return reinterpret_cast<fe_expr>(e); }
QualType qt(const fe_type_t *t) { return QualType::getFromOpaquePtr(const_cast<fe_type_t *>(t)); }

// The token code of each operator kind: the token an operator of that kind
// is written with ("()" of a parenthesis and of a call operator function
// both as "(", "[]" as "["); a kind written with no one token of its own
// (sizeof, a cast, a member access, ...) has none.
constexpr int operator_token_of(fe_operator_kind k)
{
    switch (k) {
    case fe_op_paren: case fe_op_call: return fe_tok_lparen;
    case fe_op_subscript: return fe_tok_lbracket;
    case fe_op_post_increment: case fe_op_pre_increment: return fe_tok_plus_plus;
    case fe_op_post_decrement: case fe_op_pre_decrement: return fe_tok_minus_minus;
    case fe_op_address: case fe_op_bit_and: return fe_tok_amp;
    case fe_op_indirection: case fe_op_multiply: return fe_tok_star;
    case fe_op_plus: case fe_op_add: return fe_tok_plus;
    case fe_op_minus: case fe_op_subtract: return fe_tok_minus;
    case fe_op_complement: return fe_tok_tilde;
    case fe_op_not: return fe_tok_exclaim;
    case fe_op_divide: return fe_tok_slash;
    case fe_op_remainder: return fe_tok_percent;
    case fe_op_shift_left: return fe_tok_less_less;
    case fe_op_shift_right: return fe_tok_greater_greater;
    case fe_op_less: return fe_tok_less;
    case fe_op_greater: return fe_tok_greater;
    case fe_op_less_equal: return fe_tok_less_equal;
    case fe_op_greater_equal: return fe_tok_greater_equal;
    case fe_op_equal: return fe_tok_equal_equal;
    case fe_op_not_equal: return fe_tok_exclaim_equal;
    case fe_op_spaceship: return fe_tok_spaceship;
    case fe_op_bit_xor: return fe_tok_caret;
    case fe_op_bit_or: return fe_tok_pipe;
    case fe_op_logical_and: return fe_tok_amp_amp;
    case fe_op_logical_or: return fe_tok_pipe_pipe;
    case fe_op_conditional: case fe_op_binary_conditional: return fe_tok_question;
    case fe_op_assign: return fe_tok_equal;
    case fe_op_multiply_assign: return fe_tok_star_equal;
    case fe_op_divide_assign: return fe_tok_slash_equal;
    case fe_op_remainder_assign: return fe_tok_percent_equal;
    case fe_op_add_assign: return fe_tok_plus_equal;
    case fe_op_subtract_assign: return fe_tok_minus_equal;
    case fe_op_shift_left_assign: return fe_tok_less_less_equal;
    case fe_op_shift_right_assign: return fe_tok_greater_greater_equal;
    case fe_op_and_assign: return fe_tok_amp_equal;
    case fe_op_xor_assign: return fe_tok_caret_equal;
    case fe_op_or_assign: return fe_tok_pipe_equal;
    case fe_op_comma: return fe_tok_comma;
    default: return fe_tok_other;
    }
}

} // namespace

int fe_expr_operator_token(fe_expr h)
{
    // the operator's kind decides: the spellings of one kind are one token
    return ex(h) ? operator_token_of(fe_expr_operator(h)) : fe_tok_other;
}

bool fe_expr_sizeof_parenthesized(fe_expr h)
{
    const auto *u = dyn_cast_or_null<UnaryExprOrTypeTraitExpr>(ex(h));
    if (!u || u->isArgumentType())
        return true;
    const Expr *arg = u->getArgumentExpr();
    ASTContext *ctx = fe_ast_context();
    if (!arg || !ctx)
        return true;
    // the operand's first character as written (a macro's replacement
    // included): "(" when the token after sizeof is one
    SourceManager &sm = ctx->getSourceManager();
    SourceLocation loc = arg->getBeginLoc();
    if (loc.isInvalid())
        return true;
    bool invalid = false;
    const char *p = sm.getCharacterData(sm.getSpellingLoc(loc), &invalid);
    if (invalid || !p)
        return true;
    return *p == '(';
}

bool fe_expr_is_overloaded_operator(fe_expr h) { return isa_and_nonnull<CXXOperatorCallExpr>(ex(h)); }

bool fe_expr_declares_implicitly(fe_expr h)
{
    const auto *r = dyn_cast_or_null<DeclRefExpr>(ex(h));
    if (!r)
        return false;
    const auto *f = dyn_cast<FunctionDecl>(r->getDecl());
    if (!f || !f->isImplicit() || f->getLocation() != r->getLocation())
        return false;
    // a builtin of the compiler's own (__builtin_...) is declared, a library
    // function used without its header is not
    unsigned id = f->getBuiltinID();
    ASTContext *ctx = fe_ast_context();
    return id == 0 || (ctx && (ctx->BuiltinInfo.isPredefinedLibFunction(id) ||
                                ctx->BuiltinInfo.isHeaderDependentFunction(id)));
}

fe_expr fe_call_callee(fe_expr h)
{
    const auto *c = dyn_cast_or_null<CallExpr>(ex(h));
    if (!c || isa<CXXOperatorCallExpr>(c))
        return nullptr;
    const Expr *e = c->getCallee();
    while (const auto *i = dyn_cast_or_null<ImplicitCastExpr>(e))
        e = i->getSubExpr();
    return handle(e);
}

const fe_decl_t *fe_decl_first(const fe_decl_t *h)
{
    const Decl *d = reinterpret_cast<const Decl *>(h);
    if (!d)
        return nullptr;
    return reinterpret_cast<const fe_decl_t *>(d->getCanonicalDecl());
}

bool fe_types_same(const fe_type_t *a, const fe_type_t *b)
{
    ASTContext *ctx = fe_ast_context();
    if (!a || !b || !ctx)
        return a == b;
    return ctx->hasSameType(qt(a), qt(b));
}

bool fe_expr_is_string_literal(fe_expr h) { return isa_and_nonnull<StringLiteral>(ex(h)); }

bool fe_type_is_signed_integer(const fe_type_t *t)
{
    if (!t)
        return false;
    QualType q = qt(t).getCanonicalType();
    return q->isSignedIntegerOrEnumerationType();
}

bool fe_type_is_vector(const fe_type_t *t) { return t && qt(t).getCanonicalType()->isVectorType(); }

bool fe_is_cplusplus()
{
    ASTContext *ctx = fe_ast_context();
    return ctx && ctx->getLangOpts().CPlusPlus;
}

std::string fe_call_builtin_name(fe_expr h)
{
    fe_expr callee = fe_call_callee(h);
    const auto *r = dyn_cast_or_null<DeclRefExpr>(ex(callee));
    const auto *f = r ? dyn_cast<FunctionDecl>(r->getDecl()) : nullptr;
    if (!f || !f->getBuiltinID() || !f->getIdentifier())
        return {};
    return f->getName().str();
}

bool fe_expr_has_errors(fe_expr h) { return ex(h) && ex(h)->containsErrors(); }

namespace {

// A node whose error mark is its own: a recovery node, a reference to a
// declaration in error, or a node none of whose operands carries the mark.
// A reference to a sound variable whose initializer holds an error carries
// Clang's mark as well, though the variable and its type are sound.
bool own_error(const Expr *e)
{
    if (isa<RecoveryExpr>(e) || isa<TypoExpr>(e))
        return true;
    if (const auto *r = dyn_cast<DeclRefExpr>(e)) {
        const auto *v = dyn_cast<VarDecl>(r->getDecl());
        return !v || v->isInvalidDecl() || v->getType()->containsErrors();
    }
    for (const Stmt *c : e->children())
        if (c && (!isa<Expr>(c) || cast<Expr>(c)->containsErrors()))
            return false;   // the mark comes from below (looked at there)
    return true;
}

} // namespace

bool fe_expr_holds_error(fe_expr h)
{
    const Expr *root = ex(h);
    if (!root || !root->containsErrors())
        return false;
    // each marked node answered once a unit: a node asked again, or met
    // under a later root, costs one look-up
    static unsigned unit = 0;
    // never destroyed: the process exit takes its room back at once
    static llvm::DenseMap<const Expr *, bool> &answers = *new llvm::DenseMap<const Expr *, bool>;
    if (unit != fe_unit_number()) {
        answers.clear();
        unit = fe_unit_number();
    }
    if (auto it = answers.find(root); it != answers.end())
        return it->second;
    // post-order over the marked nodes; a part that is no expression (the
    // statements of a statement expression) counts as an error of its own
    struct item {
        const Expr *e;
        bool expanded;
    };
    std::vector<item> work{{root, false}};
    while (!work.empty()) {
        item it = work.back();
        work.pop_back();
        if (answers.count(it.e))
            continue;
        if (!it.expanded) {
            if (own_error(it.e)) {
                answers[it.e] = true;
                continue;
            }
            if (isa<DeclRefExpr>(it.e)) {
                answers[it.e] = false;
                continue;
            }
            work.push_back({it.e, true});
            for (const Stmt *c : it.e->children())
                if (const auto *ce = dyn_cast_or_null<Expr>(c); ce && ce->containsErrors() && !answers.count(ce))
                    work.push_back({ce, false});
            continue;
        }
        bool held = false;
        for (const Stmt *c : it.e->children())
            if (c && !isa<Expr>(c))
                held = true;
            else if (const auto *ce = cast_or_null<Expr>(c); ce && ce->containsErrors()) {
                auto found = answers.find(ce);
                held = held || found == answers.end() || found->second;
            }
        answers[it.e] = held;
    }
    return answers.lookup(root);
}

bool fe_expr_is_nullptr_literal(fe_expr h)
{
    const Expr *e = ex(h);
    return e && isa<CXXNullPtrLiteralExpr>(e->IgnoreParenImpCasts());
}

namespace {

// The first token after loc (a macro's expansion stands for its tokens).
std::optional<Token> token_after(SourceLocation loc)
{
    ASTContext *ctx = fe_ast_context();
    if (!ctx || loc.isInvalid())
        return std::nullopt;
    SourceManager &sm = ctx->getSourceManager();
    return Lexer::findNextToken(sm.getExpansionRange(loc).getEnd(), sm, ctx->getLangOpts());
}

} // namespace

std::vector<fe_recovered_operation> fe_recovered_operations(fe_expr root)
{
    std::vector<fe_recovered_operation> out;
    const Expr *r = ex(root);
    if (!r || !r->containsErrors())
        return out;
    // only the parts that hold an error are looked into (the mark goes up
    // to every node above an error); the parts taken in source order
    std::vector<const Stmt *> work{r};
    while (!work.empty()) {
        const Stmt *s = work.back();
        work.pop_back();
        const auto *e = dyn_cast_or_null<Expr>(s);
        if (!e || !e->containsErrors())
            continue;
        if (const auto *rec = dyn_cast<RecoveryExpr>(e)) {
            auto subs = rec->subExpressions();
            const Expr *first = subs.empty() ? nullptr : subs.front();
            if (first && first->getBeginLoc() == rec->getBeginLoc() && !first->containsErrors()) {
                std::optional<Token> t = token_after(first->getEndLoc());
                const Expr *name = first->IgnoreParenImpCasts();
                const auto *ref = dyn_cast<DeclRefExpr>(name);
                if (t && t->is(tok::l_paren) && ref && first == name) {
                    // a call Clang could not build: its callee's name first
                    out.push_back({fe_recovered_call, handle(first), fe_position_of(t->getLocation())});
                } else if (t && subs.size() == 2 && (t->is(tok::plus) || t->is(tok::minus)) && subs[1] &&
                           fe_ast_context()->getSourceManager().isBeforeInTranslationUnit(
                               t->getLocation(),
                               fe_ast_context()->getSourceManager().getExpansionLoc(subs[1]->getBeginLoc()))) {
                    // an addition or a subtraction it could not build
                    out.push_back({fe_recovered_additive, handle(first), fe_position_of(t->getLocation())});
                }
            }
        }
        // the statements of a statement expression or a lambda are full
        // expressions of their own
        if (isa<StmtExpr>(e) || isa<LambdaExpr>(e))
            continue;
        std::vector<const Stmt *> children(e->child_begin(), e->child_end());
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            if (*c)
                work.push_back(*c);
    }
    return out;
}
