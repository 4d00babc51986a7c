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

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace clang;

namespace {

const Expr *ex(fe_expr e) { return reinterpret_cast<const Expr *>(e); }
fe_expr handle(const Expr *e) { return reinterpret_cast<fe_expr>(e); }
QualType qt(const fe_type_t *t) { return QualType::getFromOpaquePtr(const_cast<fe_type_t *>(t)); }

struct spelling_code {
    const char *spelling;
    int code;
};

// Every operator spelling with a token code; "()" and "[]" are the
// spellings of the call and subscript operator functions.
const spelling_code spelling_codes[] = {
    {"(", fe_tok_lparen}, {"()", fe_tok_lparen}, {"[", fe_tok_lbracket}, {"[]", fe_tok_lbracket},
    {"++", fe_tok_plus_plus}, {"--", fe_tok_minus_minus}, {"&", fe_tok_amp}, {"*", fe_tok_star},
    {"+", fe_tok_plus}, {"-", fe_tok_minus}, {"~", fe_tok_tilde}, {"!", fe_tok_exclaim}, {"/", fe_tok_slash},
    {"%", fe_tok_percent}, {"<<", fe_tok_less_less}, {">>", fe_tok_greater_greater}, {"<", fe_tok_less},
    {">", fe_tok_greater}, {"<=", fe_tok_less_equal}, {">=", fe_tok_greater_equal},
    {"==", fe_tok_equal_equal}, {"!=", fe_tok_exclaim_equal}, {"<=>", fe_tok_spaceship},
    {"^", fe_tok_caret}, {"|", fe_tok_pipe}, {"&&", fe_tok_amp_amp}, {"||", fe_tok_pipe_pipe},
    {"?", fe_tok_question}, {"?:", fe_tok_question}, {"=", fe_tok_equal}, {"*=", fe_tok_star_equal},
    {"/=", fe_tok_slash_equal}, {"%=", fe_tok_percent_equal}, {"+=", fe_tok_plus_equal},
    {"-=", fe_tok_minus_equal}, {"<<=", fe_tok_less_less_equal}, {">>=", fe_tok_greater_greater_equal},
    {"&=", fe_tok_amp_equal}, {"^=", fe_tok_caret_equal}, {"|=", fe_tok_pipe_equal}, {",", fe_tok_comma},
};

} // namespace

int fe_expr_operator_token(fe_expr h)
{
    if (!ex(h) || fe_expr_operator(h) == fe_op_none)
        return fe_tok_other;
    std::string s = fe_expr_operator_spelling(h);
    // the table's spellings in a hash map, built once
    static const std::unordered_map<std::string_view, int> table = [] {
        std::unordered_map<std::string_view, int> t;
        for (const spelling_code &c : spelling_codes)
            t.emplace(c.spelling, c.code);   // the first of a spelling stays
        return t;
    }();
    auto it = table.find(std::string_view(s));
    return it == table.end() ? fe_tok_other : it->second;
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

bool fe_expr_is_nullptr_literal(fe_expr h)
{
    const Expr *e = ex(h);
    return e && isa<CXXNullPtrLiteralExpr>(e->IgnoreParenImpCasts());
}
