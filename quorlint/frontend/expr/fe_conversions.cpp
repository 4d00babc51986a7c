// The conversion checks' views of expressions and types.
#include "fe_internal.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Expr.h>
#include <clang/AST/ExprCXX.h>
#include <clang/AST/Type.h>

using namespace clang;

namespace {

// An fe_expr is the Expr pointer itself under another type: the conversion owns nothing and passes
// null through, so the functions below test for null or use the _or_null casts.
const Expr *ex(fe_expr e) { return reinterpret_cast<const Expr *>(e); }
// The handle is the opaque value of a QualType, not the address of an fe_type_t. Its low bits can
// carry qualifiers, so it must not be dereferenced, and the handles of int and const int differ
// though both name int.
QualType qt(const fe_type_t *t) { return QualType::getFromOpaquePtr(const_cast<fe_type_t *>(t)); }
const fe_type_t *type_handle(QualType q)
{
    return q.isNull() ? nullptr : reinterpret_cast<const fe_type_t *>(q.getAsOpaquePtr());
}

} // namespace

bool fe_expr_part_of_explicit_cast(fe_expr h)
{
    const auto *c = dyn_cast_or_null<ImplicitCastExpr>(ex(h));
    return c && c->isPartOfExplicitCast();
}

int fe_expr_constant_value_bits(fe_expr h)
{
    const fe_constant_answer &a = fe_constant_of(ex(h));
    return a.evaluated ? a.value_bits : -1;
}

namespace {

template <typename List> List call_parameter_types(fe_expr h)
{
    List out;
    const auto *c = dyn_cast_or_null<CallExpr>(ex(h));
    if (!c || !c->getCallee())
        return out;
    // A routine called by name has usually decayed to a pointer here: for int f(long), the callee
    // of f(1) has the type int (*)(long), one step down gives int (long), and the answer is the
    // single type long.
    QualType t = c->getCallee()->getType();
    if (t.isNull())
        return out;
    if (const auto *p = t->getAs<PointerType>())
        t = p->getPointeeType();
    else if (const auto *b = t->getAs<BlockPointerType>())
        t = b->getPointeeType();
    else if (const auto *m = t->getAs<MemberPointerType>())
        t = m->getPointeeType();
    if (t.isNull())
        return out;
    // A routine without a prototype gives the same empty list as one declared with (void), so a
    // caller that must tell them apart has to ask fe_function_type_has_prototype.
    const auto *f = t->getAs<FunctionProtoType>();
    if (!f)
        return out;
    // Only the declared parameters are listed: a call of a variadic routine can have more
    // arguments than the list has entries.
    for (QualType p : f->param_types())
        out.push_back(type_handle(p));
    return out;
}

} // namespace

std::vector<const fe_type_t *> fe_call_parameter_types(fe_expr h)
{
    return call_parameter_types<std::vector<const fe_type_t *>>(h);
}

fe_small_list<const fe_type_t *> fe_call_parameter_type_list(fe_expr h)
{
    return call_parameter_types<fe_small_list<const fe_type_t *>>(h);
}

bool fe_pointer_target_is_const(const fe_type_t *t)
{
    if (!t)
        return false;
    QualType q = qt(t);
    // getAs looks through typedef names to the pointer. The answer concerns the target and not the
    // pointer: const char * gives true, char *const gives false.
    const auto *p = q->getAs<PointerType>();
    if (!p)
        return false;
    return p->getPointeeType().isConstQualified();
}

int fe_type_qualifiers(const fe_type_t *t)
{
    if (!t)
        return 0;
    QualType q = qt(t);
    int out = 0;
    // The answers are added as flags, so const volatile int gives 1 | 2 = 3. A restrict qualifier
    // is not reported.
    if (q.isConstQualified())
        out |= 1;
    if (q.isVolatileQualified())
        out |= 2;
    return out;
}

long long fe_type_alignment(const fe_type_t *t)
{
    ASTContext *ctx = fe_ast_context();
    if (!t || !ctx)
        return 0;
    QualType q = qt(t).getCanonicalType();
    // These kinds are turned away before the layout query, which needs a complete object type.
    // void counts as incomplete and so gives 0 too.
    if (q->isIncompleteType() || q->isDependentType() || q->isFunctionType())
        return 0;
    return (long long)ctx->getTypeAlignInChars(q).getQuantity();
}

bool fe_types_same_unqualified(const fe_type_t *a, const fe_type_t *b)
{
    ASTContext *ctx = fe_ast_context();
    if (!a || !b || !ctx)
        return false;
    // Only the outermost qualifiers are ignored: const int matches int, but const int * does not
    // match int *, because the const there belongs to the pointed-to type.
    return ctx->hasSameUnqualifiedType(qt(a), qt(b));
}

namespace {

// The canonical type with the noreturn attribute dropped from a function
// type, or from the function type it points to.
QualType without_noreturn(ASTContext &ctx, QualType q)
{
    q = q.getCanonicalType();
    // Clang keeps one canonical node for each type, so the rebuilt function type can be compared
    // with others directly. A type without the attribute is returned as it is and nothing is
    // built.
    if (const auto *f = q->getAs<FunctionType>())
        return f->getNoReturnAttr() ? QualType(ctx.adjustFunctionType(f, f->getExtInfo().withNoReturn(false)), 0) : q;
    // One pointer level is looked through: a pointer to a pointer to a noreturn function keeps the
    // attribute.
    if (const auto *p = q->getAs<PointerType>()) {
        QualType to = p->getPointeeType();
        const auto *f = to->getAs<FunctionType>();
        if (!f || !f->getNoReturnAttr())
            return q;
        QualType plain(ctx.adjustFunctionType(f, f->getExtInfo().withNoReturn(false)), 0);
        // getPointerType yields an unqualified pointer, so the qualifiers of the original are put
        // back. Without this a const pointer to a noreturn function would compare equal to a plain
        // pointer to the same function. As q is canonical, its local qualifiers are all it has.
        return ctx.getQualifiedType(ctx.getPointerType(plain), q.getLocalQualifiers());
    }
    return q;
}

} // namespace

bool fe_types_same_but_noreturn(const fe_type_t *a, const fe_type_t *b)
{
    ASTContext *ctx = fe_ast_context();
    // Without two types and a context the handles themselves are compared: two nulls are the same,
    // one null is not. fe_types_same_unqualified_but_noreturn answers false in this case instead.
    if (!a || !b || !ctx)
        return a == b;
    // Types that already agree are answered here, before any adjusted type is built.
    if (ctx->hasSameType(qt(a), qt(b)))
        return true;
    return ctx->hasSameType(without_noreturn(*ctx, qt(a)), without_noreturn(*ctx, qt(b)));
}

bool fe_types_same_unqualified_but_noreturn(const fe_type_t *a, const fe_type_t *b)
{
    ASTContext *ctx = fe_ast_context();
    if (!a || !b || !ctx)
        return false;
    return ctx->hasSameUnqualifiedType(without_noreturn(*ctx, qt(a)), without_noreturn(*ctx, qt(b)));
}

// Both outputs are optional, and neither is touched when the answer is false.
bool fe_function_type_signature(const fe_type_t *t, const fe_type_t **ret, std::vector<const fe_type_t *> *params)
{
    if (!t)
        return false;
    const auto *f = qt(t)->getAs<FunctionType>();
    if (!f)
        return false;
    if (ret)
        *ret = type_handle(f->getReturnType());
    if (params) {
        // Clearing first lets a caller reuse one vector. For a function type without a prototype
        // it stays empty, while the function still answers true.
        params->clear();
        if (const auto *p = dyn_cast<FunctionProtoType>(f))
            for (QualType x : p->param_types())
                params->push_back(type_handle(x));
    }
    return true;
}

bool fe_function_type_has_prototype(const fe_type_t *t)
{
    // True when the function type has a prototype, (void) included; false for a type without one,
    // for a type that is no function and for null.
    return t && qt(t)->getAs<FunctionProtoType>() != nullptr;
}

const fe_type_t *fe_boolean_type()
{
    ASTContext *ctx = fe_ast_context();
    return ctx ? type_handle(ctx->BoolTy) : nullptr;
}

// --- casts Clang rejects ----------------------------------------------------------

#include "fe_state.h"

#include <clang/Basic/DiagnosticSema.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Sema/Lookup.h>
#include <clang/Sema/Sema.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// The tokens of a type name: identifiers and single punctuation characters.
std::vector<std::string> type_name_tokens(llvm::StringRef text)
{
    // const struct s * gives "const", "struct", "s", "*". Punctuation is not joined, so "::" comes
    // out as two tokens of ":".
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        // The character functions take values in the range of unsigned char; a negative char from
        // a non-ASCII byte would be undefined behaviour for them.
        unsigned char c = (unsigned char)text[i];
        if (std::isspace(c)) {
            ++i;
        } else if (std::isalnum(c) || c == '_') {
            size_t b = i;
            while (i < text.size() && (std::isalnum((unsigned char)text[i]) || text[i] == '_'))
                ++i;
            out.emplace_back(text.substr(b, i - b));
        } else {
            out.emplace_back(1, char(c));
            ++i;
        }
    }
    return out;
}

bool qualifier(const std::string &w) { return w == "const" || w == "volatile" || w == "restrict" || w == "__restrict"; }

} // namespace

// Classes the cast from its source text: from the operand's location it reads back to the
// parentheses, splits the type name into tokens and matches their shape. The answer is 0 for
// whatever it does not recognise, and lparen is written only along with a message.
int fe_rejected_cast_message_of(const clang::Diagnostic &info, source_position *lparen)
{
    if (info.getID() != diag::err_cast_pointer_from_non_pointer_int || !fe_st || !fe_st->sm || !fe_st->ci ||
        !info.hasSourceManager())
        return 0;
    SourceManager &sm = *fe_st->sm;
    SourceLocation operand = info.getLocation();
    // a cast written through a macro: its type name is not read here
    if (operand.isInvalid() || operand.isMacroID())
        return 0;
    // at.second is the operand's byte offset in its file's buffer; the offsets below, open and
    // close included, count in that same buffer.
    std::pair<FileID, unsigned> at = sm.getDecomposedLoc(operand);
    bool invalid = false;
    llvm::StringRef buffer = sm.getBufferData(at.first, &invalid);
    if (invalid || at.second > buffer.size())
        return 0;
    // back over blanks to the ')' of the cast, then to its matching '('
    size_t i = at.second;
    while (i > 0 && std::isspace((unsigned char)buffer[i - 1]))
        --i;
    // A comment between the ')' and the operand ends the search here, since the blanks alone are
    // skipped.
    if (i == 0 || buffer[i - 1] != ')')
        return 0;
    size_t close = i - 1;
    int depth = 0;
    size_t open = llvm::StringRef::npos;
    // bounded: a type name is short; a longer stretch is not classed
    for (size_t j = close + 1, steps = 0; j > 0 && steps < 4096; --j, ++steps) {
        char c = buffer[j - 1];
        if (c == ')')
            ++depth;
        else if (c == '(' && --depth == 0) {
            open = j - 1;
            break;
        } else if (c == ';' || c == '{' || c == '}' || c == '#' || c == '"' || c == '\'' || c == '/') {
            return 0;
        }
    }
    if (open == llvm::StringRef::npos)
        return 0;
    std::vector<std::string> t = type_name_tokens(buffer.substr(open + 1, close - open - 1));
    if (t.empty())
        return 0;
    int message = 0;
    // a pointer to a function: "( *" then, after its ")", a parameter list
    for (size_t k = 0; k + 1 < t.size() && !message; ++k) {
        if (t[k] != "(" || t[k + 1] != "*")
            continue;
        size_t m = k + 2;
        while (m < t.size() && (t[m] == "*" || qualifier(t[m])))
            ++m;
        if (m + 1 < t.size() && t[m] == ")" && t[m + 1] == "(")
            message = fe_msg_to_function_pointer;
        else
            return 0;
    }
    // qualifiers, the pointed-to type, qualifiers, one '*', qualifiers
    auto one_pointer = [&t](size_t from) {
        size_t k = from, stars = 0;
        for (; k < t.size(); ++k) {
            if (t[k] == "*")
                ++stars;
            else if (!qualifier(t[k]))
                return false;
        }
        return stars == 1;
    };
    size_t first = 0;
    while (first < t.size() && qualifier(t[first]))
        ++first;
    if (!message && first < t.size() && t[first] == "void" && one_pointer(first + 1)) {
        QualType operand_type;
        // The raw argument is only a number, and it may be read as a QualType only once its kind
        // says so.
        if (info.getNumArgs() > 0 && info.getArgKind(0) == DiagnosticsEngine::ak_qualtype)
            operand_type = QualType::getFromOpaquePtr(reinterpret_cast<void *>(info.getRawArg(0)));
        // A complex floating type is not a real one, so such an operand is not classed.
        if (operand_type.isNull() || !operand_type->isRealFloatingType())
            return 0;
        message = fe_msg_floating_to_void_pointer;
    }
    if (!message && first + 1 < t.size() && (t[first] == "struct" || t[first] == "union" || t[first] == "enum") &&
        one_pointer(first + 2)) {
        const std::string &name = t[first + 1];
        // The word after the keyword may be punctuation, as in "struct *"; it must look like an
        // identifier before it is looked up as a tag.
        if (name.empty() || !(std::isalpha((unsigned char)name[0]) || name[0] == '_'))
            return 0;
        if (!fe_st->ci->hasSema())
            return 0;
        Sema &s = fe_st->ci->getSema();
        LookupResult r(s, &s.getASTContext().Idents.get(name), operand, Sema::LookupTagName);
        // The lookup starts from Sema's current scope, so this has to run while the diagnostic is
        // being reported, with the parser still where the cast stands; later, a tag local to a
        // block could be missed.
        s.LookupName(r, s.getCurScope());
        const TagDecl *tag = r.getAsSingle<TagDecl>();
        // A tag with a definition is a complete type. One only declared, or not found at all,
        // counts as incomplete.
        if (tag && tag->getDefinition())
            return 0;
        message = fe_msg_to_incomplete_pointer;
    }
    if (!message)
        return 0;
    // The offset is negative: for (void *)d with its '(' at 10, the operand is at 18 and the
    // location moves by 10 - 18 = -8.
    if (lparen)
        *lparen = fe_position_of(operand.getLocWithOffset(int(open) - int(at.second)));
    return message;
}

namespace {

// The expression children of a node whose class is known, read from that
// class's own list and pushed last first.
template <typename Range, typename Work> void push_operands_last_first(Range children, Work &work)
{
    // Only the entries pushed from mark on are reversed; those below belong to nodes still
    // waiting. The stack is popped from its end, so the first operand then comes out first.
    const size_t mark = work.size();
    for (const Stmt *c : children)
        if (isa_and_nonnull<Expr>(c))
            work.push_back(c);
    std::reverse(work.begin() + mark, work.end());
}

} // namespace

namespace {

// The preorder, with each node's number of operands in counts.
void preorder_of(fe_expr root, std::vector<fe_expr> *out, std::vector<uint32_t> *counts)
{
    // Both lists are cleared before the root is tested, so a null root leaves them empty rather
    // than holding the last walk's nodes.
    out->clear();
    counts->clear();
    if (!root)
        return;
    llvm::SmallVector<const Stmt *, 64> work;
    work.push_back(ex(root));
    while (!work.empty()) {
        const Stmt *s = work.pop_back_val();
        const auto *e = dyn_cast_or_null<Expr>(s);
        if (!e)
            continue;
        out->push_back(reinterpret_cast<fe_expr>(e));
        // Taken after the node itself is popped, so the growth of the stack from here is exactly
        // the number of its operands.
        const size_t pushed_from = work.size();
        // the commonest nodes: their operands pushed directly, last first
        switch (e->getStmtClass()) {
        // Each case names the exact class, so static_cast suffices. The jump skips the general
        // path but must still reach the count below, or counts would fall out of step with out.
        case Stmt::ImplicitCastExprClass:
        case Stmt::CStyleCastExprClass:
            work.push_back(static_cast<const CastExpr *>(e)->getSubExpr());
            goto operands_pushed;
        case Stmt::ParenExprClass:
            work.push_back(static_cast<const ParenExpr *>(e)->getSubExpr());
            goto operands_pushed;
        case Stmt::UnaryOperatorClass:
            work.push_back(static_cast<const UnaryOperator *>(e)->getSubExpr());
            goto operands_pushed;
        case Stmt::MemberExprClass:
            work.push_back(static_cast<const MemberExpr *>(e)->getBase());
            goto operands_pushed;
        case Stmt::BinaryOperatorClass:
        case Stmt::CompoundAssignOperatorClass:
            // The right operand goes in first so that the left one is popped, and listed, before
            // it.
            work.push_back(static_cast<const BinaryOperator *>(e)->getRHS());
            work.push_back(static_cast<const BinaryOperator *>(e)->getLHS());
            goto operands_pushed;
        case Stmt::ArraySubscriptExprClass:
            work.push_back(static_cast<const ArraySubscriptExpr *>(e)->getRHS());
            work.push_back(static_cast<const ArraySubscriptExpr *>(e)->getLHS());
            goto operands_pushed;
        // Leaves push nothing and get a count of 0.
        case Stmt::DeclRefExprClass:
        case Stmt::IntegerLiteralClass:
        case Stmt::CharacterLiteralClass:
        case Stmt::StringLiteralClass:
        case Stmt::FloatingLiteralClass:
            goto operands_pushed;
        case Stmt::CallExprClass:
            push_operands_last_first(static_cast<const CallExpr *>(e)->children(), work);
            goto operands_pushed;
        case Stmt::ConditionalOperatorClass:
            push_operands_last_first(static_cast<const ConditionalOperator *>(e)->children(), work);
            goto operands_pushed;
        default:
            break;
        }
        // A statement expression or a lambda is listed itself but pushes no operands, so it counts
        // as a leaf.
        if (!isa<StmtExpr>(e) && !isa<LambdaExpr>(e)) {
            // the same operands the expression view gives, pushed last first
            size_t mark = work.size();
            if (const auto *l = dyn_cast<InitListExpr>(e)) {
                // The syntactic form is the list as written; the semantic form can also hold
                // initializers that Clang filled in.
                if (l->getSyntacticForm())
                    l = l->getSyntacticForm();
                // a missing initializer is no node: the walk would skip it
                for (const Expr *i : l->inits())
                    if (i)
                        work.push_back(i);
            } else if (const auto *u = dyn_cast<UnaryExprOrTypeTraitExpr>(e)) {
                // sizeof(int) names a type and has no operand expression; sizeof x has x.
                if (!u->isArgumentType())
                    work.push_back(u->getArgumentExpr());
            } else if (const auto *p = dyn_cast<PseudoObjectExpr>(e)) {
                // The semantic expressions of this node refer to the same operands again, so
                // following the written form alone keeps them from being listed twice.
                work.push_back(p->getSyntacticForm());
            } else if (const auto *c = dyn_cast<BinaryConditionalOperator>(e)) {
                // For a ?: b these are a and b; the node's other children stand for the value of a
                // once more.
                work.push_back(c->getCommon());
                work.push_back(c->getFalseExpr());
            } else {
                for (const Stmt *c : e->children())
                    if (isa_and_nonnull<Expr>(c))
                        work.push_back(c);
            }
            // The branches above push in source order, unlike the direct cases, and are turned
            // round here together.
            std::reverse(work.begin() + mark, work.end());
        }
    operands_pushed:
        // the operands pushed: each is an expression the walk enters
        counts->push_back(uint32_t(work.size() - pushed_from));
    }
}

} // namespace

void fe_expr_preorder(fe_expr root, std::vector<fe_expr> *out)
{
    thread_local std::vector<uint32_t> counts;
    preorder_of(root, out, &counts);
}

// Both vectors are required and are cleared first; the caller can keep them between calls to reuse
// their storage.
void fe_expr_preorder_counted(fe_expr root, std::vector<fe_expr> *out, std::vector<uint32_t> *counts)
{
    preorder_of(root, out, counts);
}

fe_expr fe_expr_strip_implicit(fe_expr h)
{
    const Expr *e = ex(h);
    if (!e)
        return nullptr;
    // the commonest chains, conversions and parentheses down to a node that
    // is never stripped, walked here; any other node as Clang strips it
    for (;;) {
        // A conversion or parenthesis without an operand ends the chain with null.
        if (!e)
            return nullptr;
        switch (e->getStmtClass()) {
        case Stmt::ImplicitCastExprClass: e = static_cast<const ImplicitCastExpr *>(e)->getSubExpr(); continue;
        case Stmt::ParenExprClass: e = static_cast<const ParenExpr *>(e)->getSubExpr(); continue;
        case Stmt::DeclRefExprClass:
        case Stmt::IntegerLiteralClass:
        case Stmt::CharacterLiteralClass:
        case Stmt::FloatingLiteralClass:
        case Stmt::StringLiteralClass:
        case Stmt::BinaryOperatorClass:
        case Stmt::CompoundAssignOperatorClass:
        case Stmt::CallExprClass:
        case Stmt::ArraySubscriptExprClass:
        case Stmt::MemberExprClass:
        // A written cast is a stopping point: for (int)x the cast itself is returned, not x.
        case Stmt::CStyleCastExprClass:
        case Stmt::ConditionalOperatorClass: return reinterpret_cast<fe_expr>(e);
        default: return reinterpret_cast<fe_expr>(e->IgnoreParenImpCasts());
        }
    }
}

fe_expr fe_cast_operand(fe_expr h)
{
    // Takes off one conversion only; a chain of them needs one call for each.
    const auto *c = dyn_cast_or_null<CastExpr>(ex(h));
    return c ? reinterpret_cast<fe_expr>(c->getSubExpr()) : nullptr;
}

bool fe_expr_is_implicit_cast(fe_expr h) { return isa_and_nonnull<ImplicitCastExpr>(ex(h)); }

const fe_type_t *fe_canonical_type(const fe_type_t *t)
{
    // Only the outermost qualifiers go: const int *const becomes const int *.
    return t ? type_handle(qt(t).getCanonicalType().getUnqualifiedType()) : nullptr;
}

bool fe_expr_is_character_literal(fe_expr h)
{
    const auto *c = dyn_cast_or_null<CharacterLiteral>(ex(h));
    // Literals with an encoding prefix (L, u8, u, U) have other kinds and give false.
    return c && c->getKind() == CharacterLiteralKind::Ascii;
}
