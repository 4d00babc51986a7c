// The conversion checks' views of expressions and types.
#include "fe_internal.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Expr.h>
#include <clang/AST/ExprCXX.h>
#include <clang/AST/Type.h>

using namespace clang;

namespace {

// A null handle passes through as a null pointer, so callers must test it or use the _or_null
// casts.
const Expr *ex(fe_expr e) { return reinterpret_cast<const Expr *>(e); }
// The handle is QualType's opaque value, not the address of an fe_type_t. It carries the
// qualifiers too, so it must never be dereferenced, and int and const int have different handles.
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

// Returns the bits the constant's value needs, leaving out any sign bit, or -1 when there is no
// integer constant. Zero is a real answer, given for the value 0.
int fe_expr_constant_value_bits(fe_expr h)
{
    const Expr *e = ex(h);
    ASTContext *ctx = fe_ast_context();
    // Clang's evaluator must not be run on dependent expressions, so these are turned away first.
    if (!e || !ctx || e->isValueDependent() || e->isTypeDependent() || e->containsErrors() ||
        !e->getType()->isIntegralOrEnumerationType())
        return -1;
    Expr::EvalResult r;
    if (!e->EvaluateAsInt(r, *ctx, Expr::SE_NoSideEffects) || !r.Val.isInt())
        return -1;
    const llvm::APSInt &v = r.Val.getInt();
    // the full value, however wide its type: no narrowing to 64 bits
    if (v.isUnsigned())
        return int(v.getActiveBits());
    // The signed count includes the sign bit, which is taken off here: 127 and -128 both need 8
    // and give 7, while -1 gives 0.
    return int(v.getSignificantBits()) - 1;
}

std::vector<const fe_type_t *> fe_call_parameter_types(fe_expr h)
{
    std::vector<const fe_type_t *> out;
    const auto *c = dyn_cast_or_null<CallExpr>(ex(h));
    if (!c || !c->getCallee())
        return out;
    QualType t = c->getCallee()->getType();
    if (t.isNull())
        return out;
    // A callee is usually a decayed function pointer, so one level of indirection is peeled to
    // reach the function type.
    if (const auto *p = t->getAs<PointerType>())
        t = p->getPointeeType();
    else if (const auto *b = t->getAs<BlockPointerType>())
        t = b->getPointeeType();
    else if (const auto *m = t->getAs<MemberPointerType>())
        t = m->getPointeeType();
    if (t.isNull())
        return out;
    const auto *f = t->getAs<FunctionProtoType>();
    if (!f)
        return out;
    // Only declared parameters are listed, so a variadic call can have more arguments than
    // entries.
    for (QualType p : f->param_types())
        out.push_back(type_handle(p));
    return out;
}

bool fe_pointer_target_is_const(const fe_type_t *t)
{
    if (!t)
        return false;
    QualType q = qt(t);
    const auto *p = q->getAs<PointerType>();
    if (!p)
        return false;
    // Tests the pointee, not the pointer: const int * gives true, int *const gives false.
    return p->getPointeeType().isConstQualified();
}

int fe_type_qualifiers(const fe_type_t *t)
{
    if (!t)
        return 0;
    QualType q = qt(t);
    int out = 0;
    // Bit 1 is const and bit 2 is volatile, so const volatile gives 3.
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
    // These get 0, which no real alignment equals.
    if (q->isIncompleteType() || q->isDependentType() || q->isFunctionType())
        return 0;
    return (long long)ctx->getTypeAlignInChars(q).getQuantity();
}

bool fe_types_same_unqualified(const fe_type_t *a, const fe_type_t *b)
{
    ASTContext *ctx = fe_ast_context();
    if (!a || !b || !ctx)
        return false;
    // Only top-level qualifiers are ignored: const int matches int, but const int * does not match
    // int *.
    return ctx->hasSameUnqualifiedType(qt(a), qt(b));
}

bool fe_function_type_signature(const fe_type_t *t, const fe_type_t **ret, std::vector<const fe_type_t *> *params)
{
    if (!t)
        return false;
    // Pointers are not peeled here, so a pointer to function fails, leaving both outputs
    // untouched.
    const auto *f = qt(t)->getAs<FunctionType>();
    if (!f)
        return false;
    if (ret)
        *ret = type_handle(f->getReturnType());
    if (params) {
        // Stays empty for a function without a prototype as well as for one taking no parameters;
        // fe_function_type_has_prototype tells them apart.
        params->clear();
        if (const auto *p = dyn_cast<FunctionProtoType>(f))
            for (QualType x : p->param_types())
                params->push_back(type_handle(x));
    }
    return true;
}

bool fe_function_type_has_prototype(const fe_type_t *t)
{
    return t && qt(t)->getAs<FunctionProtoType>() != nullptr;
}

const fe_type_t *fe_boolean_type()
{
    ASTContext *ctx = fe_ast_context();
    return ctx ? type_handle(ctx->BoolTy) : nullptr;
}
