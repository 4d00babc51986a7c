// The expression views: Clang's expression nodes seen through the front
// end's own kinds.
#include "fe_boolean_macros.h"
#include "fe_internal.h"
#include "fe_state.h"
#include "fe_unit_table.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Expr.h>
#include <clang/AST/ExprCXX.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Lex/Lexer.h>

using namespace clang;

namespace {

const Expr *ex(fe_expr e) { return reinterpret_cast<const Expr *>(e); }
fe_expr handle(const Expr *e) { return reinterpret_cast<fe_expr>(e); }
fe_type type_handle(QualType q) { return q.isNull() ? nullptr : reinterpret_cast<fe_type>(q.getAsOpaquePtr()); }

fe_operator_kind binary_kind(BinaryOperatorKind k)
{
    switch (k) {
    case BO_PtrMemD: return fe_op_pointer_to_member;
    case BO_PtrMemI: return fe_op_pointer_to_member_arrow;
    case BO_Mul: return fe_op_multiply;
    case BO_Div: return fe_op_divide;
    case BO_Rem: return fe_op_remainder;
    case BO_Add: return fe_op_add;
    case BO_Sub: return fe_op_subtract;
    case BO_Shl: return fe_op_shift_left;
    case BO_Shr: return fe_op_shift_right;
    case BO_Cmp: return fe_op_spaceship;
    case BO_LT: return fe_op_less;
    case BO_GT: return fe_op_greater;
    case BO_LE: return fe_op_less_equal;
    case BO_GE: return fe_op_greater_equal;
    case BO_EQ: return fe_op_equal;
    case BO_NE: return fe_op_not_equal;
    case BO_And: return fe_op_bit_and;
    case BO_Xor: return fe_op_bit_xor;
    case BO_Or: return fe_op_bit_or;
    case BO_LAnd: return fe_op_logical_and;
    case BO_LOr: return fe_op_logical_or;
    case BO_Assign: return fe_op_assign;
    case BO_MulAssign: return fe_op_multiply_assign;
    case BO_DivAssign: return fe_op_divide_assign;
    case BO_RemAssign: return fe_op_remainder_assign;
    case BO_AddAssign: return fe_op_add_assign;
    case BO_SubAssign: return fe_op_subtract_assign;
    case BO_ShlAssign: return fe_op_shift_left_assign;
    case BO_ShrAssign: return fe_op_shift_right_assign;
    case BO_AndAssign: return fe_op_and_assign;
    case BO_XorAssign: return fe_op_xor_assign;
    case BO_OrAssign: return fe_op_or_assign;
    case BO_Comma: return fe_op_comma;
    }
    return fe_op_other;
}

fe_operator_kind unary_kind(UnaryOperatorKind k)
{
    switch (k) {
    case UO_PostInc: return fe_op_post_increment;
    case UO_PostDec: return fe_op_post_decrement;
    case UO_PreInc: return fe_op_pre_increment;
    case UO_PreDec: return fe_op_pre_decrement;
    case UO_AddrOf: return fe_op_address;
    case UO_Deref: return fe_op_indirection;
    case UO_Plus: return fe_op_plus;
    case UO_Minus: return fe_op_minus;
    case UO_Not: return fe_op_complement;
    case UO_LNot: return fe_op_not;
    case UO_Real: return fe_op_real;
    case UO_Imag: return fe_op_imag;
    case UO_Extension: return fe_op_extension;
    default: return fe_op_other;
    }
}

} // namespace

namespace {

fe_operator_kind operator_of_other(const Expr *e);

} // namespace

// The commonest nodes by their class alone, in a function small enough to
// be inlined where the checks ask; the others go through the tests in turn.
// The checks ask it of every node several times over: the link-time
// optimizer is told to inline it at their calls (it would not by itself).
// The compiler warns that a function not declared inline may not be
// inlinable; only the link-time optimizer inlines it in other units, so
// that warning is silenced here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
__attribute__((always_inline)) fe_operator_kind fe_expr_operator(fe_expr h)
{
    const Expr *e = ex(h);
    if (!e)
        return fe_op_none;
    switch (e->getStmtClass()) {
    case Stmt::ImplicitCastExprClass:
    case Stmt::CStyleCastExprClass: return fe_op_cast;
    case Stmt::DeclRefExprClass:
    case Stmt::IntegerLiteralClass:
    case Stmt::CharacterLiteralClass:
    case Stmt::StringLiteralClass: return fe_op_none;
    case Stmt::ParenExprClass: return fe_op_paren;
    case Stmt::CallExprClass: return fe_op_call;
    case Stmt::ArraySubscriptExprClass: return fe_op_subscript;
    case Stmt::MemberExprClass: return static_cast<const MemberExpr *>(e)->isArrow() ? fe_op_member_arrow : fe_op_member;
    default: return operator_of_other(e);
    }
}
#pragma GCC diagnostic pop

namespace {

[[gnu::noinline]] fe_operator_kind operator_of_other(const Expr *e)
{
    if (const auto *b = dyn_cast<BinaryOperator>(e))
        return binary_kind(b->getOpcode());
    if (const auto *u = dyn_cast<UnaryOperator>(e))
        return unary_kind(u->getOpcode());
    if (const auto *u = dyn_cast<UnaryExprOrTypeTraitExpr>(e)) {
        if (u->getKind() == UETT_SizeOf)
            return fe_op_sizeof;
        if (u->getKind() == UETT_AlignOf || u->getKind() == UETT_PreferredAlignOf)
            return fe_op_alignof;
        return fe_op_other;
    }
    if (const auto *o = dyn_cast<CXXOperatorCallExpr>(e)) {
        // an operator resolved to an operator function keeps its operator
        switch (o->getOperator()) {
        case OO_Plus: return o->getNumArgs() == 1 ? fe_op_plus : fe_op_add;
        case OO_Minus: return o->getNumArgs() == 1 ? fe_op_minus : fe_op_subtract;
        case OO_Star: return o->getNumArgs() == 1 ? fe_op_indirection : fe_op_multiply;
        case OO_Amp: return o->getNumArgs() == 1 ? fe_op_address : fe_op_bit_and;
        case OO_Slash: return fe_op_divide;
        case OO_Percent: return fe_op_remainder;
        case OO_Caret: return fe_op_bit_xor;
        case OO_Pipe: return fe_op_bit_or;
        case OO_Tilde: return fe_op_complement;
        case OO_Exclaim: return fe_op_not;
        case OO_Equal: return fe_op_assign;
        case OO_Less: return fe_op_less;
        case OO_Greater: return fe_op_greater;
        case OO_LessEqual: return fe_op_less_equal;
        case OO_GreaterEqual: return fe_op_greater_equal;
        case OO_EqualEqual: return fe_op_equal;
        case OO_ExclaimEqual: return fe_op_not_equal;
        case OO_Spaceship: return fe_op_spaceship;
        case OO_AmpAmp: return fe_op_logical_and;
        case OO_PipePipe: return fe_op_logical_or;
        case OO_LessLess: return fe_op_shift_left;
        case OO_GreaterGreater: return fe_op_shift_right;
        case OO_PlusEqual: return fe_op_add_assign;
        case OO_MinusEqual: return fe_op_subtract_assign;
        case OO_StarEqual: return fe_op_multiply_assign;
        case OO_SlashEqual: return fe_op_divide_assign;
        case OO_PercentEqual: return fe_op_remainder_assign;
        case OO_CaretEqual: return fe_op_xor_assign;
        case OO_AmpEqual: return fe_op_and_assign;
        case OO_PipeEqual: return fe_op_or_assign;
        case OO_LessLessEqual: return fe_op_shift_left_assign;
        case OO_GreaterGreaterEqual: return fe_op_shift_right_assign;
        case OO_PlusPlus:
            return o->getNumArgs() == 2 ? fe_op_post_increment : fe_op_pre_increment;
        case OO_MinusMinus:
            return o->getNumArgs() == 2 ? fe_op_post_decrement : fe_op_pre_decrement;
        case OO_Comma: return fe_op_comma;
        case OO_ArrowStar: return fe_op_pointer_to_member_arrow;
        case OO_Arrow: return fe_op_member_arrow;
        case OO_Call: return fe_op_call;
        case OO_Subscript: return fe_op_subscript;
        default: return fe_op_other;
        }
    }
    if (isa<ConditionalOperator>(e))
        return fe_op_conditional;
    if (isa<BinaryConditionalOperator>(e))
        return fe_op_binary_conditional;
    if (isa<CallExpr>(e))
        return fe_op_call;
    if (isa<ArraySubscriptExpr>(e))
        return fe_op_subscript;
    if (const auto *m = dyn_cast<MemberExpr>(e))
        return m->isArrow() ? fe_op_member_arrow : fe_op_member;
    if (isa<CastExpr>(e))
        return fe_op_cast;
    if (isa<ParenExpr>(e))
        return fe_op_paren;
    if (isa<InitListExpr>(e))
        return fe_op_initializer_list;
    if (isa<CompoundLiteralExpr>(e))
        return fe_op_compound_literal;
    if (isa<StmtExpr>(e))
        return fe_op_statement_expression;
    if (isa<LambdaExpr>(e))
        return fe_op_lambda;
    if (isa<VAArgExpr>(e))
        return fe_op_va_arg;
    if (isa<DeclRefExpr>(e) || isa<IntegerLiteral>(e) || isa<FloatingLiteral>(e) || isa<CharacterLiteral>(e) ||
        isa<StringLiteral>(e) || isa<CXXBoolLiteralExpr>(e) || isa<CXXNullPtrLiteralExpr>(e) ||
        isa<ImaginaryLiteral>(e) || isa<PredefinedExpr>(e) || isa<CXXThisExpr>(e) || isa<FixedPointLiteral>(e))
        return fe_op_none;
    return fe_op_other;
}

} // namespace

std::string fe_expr_operator_spelling(fe_expr h)
{
    const Expr *e = ex(h);
    if (!e)
        return {};
    if (const auto *b = dyn_cast<BinaryOperator>(e))
        return BinaryOperator::getOpcodeStr(b->getOpcode()).str();
    if (const auto *u = dyn_cast<UnaryOperator>(e))
        return UnaryOperator::getOpcodeStr(u->getOpcode()).str();
    if (const auto *o = dyn_cast<CXXOperatorCallExpr>(e))
        return getOperatorSpelling(o->getOperator());
    switch (fe_expr_operator(h)) {
    case fe_op_sizeof: return "sizeof";
    case fe_op_alignof: return "_Alignof";
    case fe_op_conditional: return "?";
    case fe_op_binary_conditional: return "?:";
    case fe_op_call: return "(";
    case fe_op_subscript: return "[";
    case fe_op_member: return ".";
    case fe_op_member_arrow: return "->";
    case fe_op_cast: return "cast";
    case fe_op_paren: return "()";
    case fe_op_initializer_list: return "{}";
    case fe_op_compound_literal: return "(){}";
    case fe_op_statement_expression: return "({})";
    case fe_op_lambda: return "lambda";
    case fe_op_va_arg: return "va_arg";
    case fe_op_none: return {};
    default: return "?op";
    }
}

fe_cast_kind fe_expr_cast(fe_expr h, bool *written)
{
    const auto *c = dyn_cast_or_null<CastExpr>(ex(h));
    if (written)
        *written = c && isa<ExplicitCastExpr>(c);
    if (!c)
        return fe_cast_none;
    switch (c->getCastKind()) {
    case CK_LValueToRValue: return fe_cast_lvalue_to_rvalue;
    case CK_NoOp:
    case CK_AtomicToNonAtomic:
    case CK_NonAtomicToAtomic: return fe_cast_no_op;
    case CK_ArrayToPointerDecay: return fe_cast_array_to_pointer;
    case CK_FunctionToPointerDecay: return fe_cast_function_to_pointer;
    case CK_NullToPointer:
    case CK_NullToMemberPointer: return fe_cast_null_to_pointer;
    case CK_IntegralCast: return fe_cast_integral;
    case CK_IntegralToBoolean: return fe_cast_integral_to_boolean;
    case CK_IntegralToFloating: return fe_cast_integral_to_floating;
    case CK_IntegralToPointer: return fe_cast_integral_to_pointer;
    case CK_FloatingCast: return fe_cast_floating;
    case CK_FloatingToIntegral: return fe_cast_floating_to_integral;
    case CK_FloatingToBoolean: return fe_cast_floating_to_boolean;
    case CK_PointerToIntegral: return fe_cast_pointer_to_integral;
    case CK_PointerToBoolean:
    case CK_MemberPointerToBoolean: return fe_cast_pointer_to_boolean;
    case CK_BitCast:
    case CK_LValueBitCast:
    case CK_LValueToRValueBitCast:
    case CK_AddressSpaceConversion: return fe_cast_bit_cast;
    case CK_ToVoid: return fe_cast_to_void;
    case CK_BaseToDerived:
    case CK_DerivedToBase:
    case CK_UncheckedDerivedToBase:
    case CK_Dynamic:
    case CK_BaseToDerivedMemberPointer:
    case CK_DerivedToBaseMemberPointer: return fe_cast_base_or_derived;
    case CK_ConstructorConversion:
    case CK_UserDefinedConversion: return fe_cast_user_defined;
    case CK_FloatingRealToComplex:
    case CK_FloatingComplexToReal:
    case CK_FloatingComplexToBoolean:
    case CK_FloatingComplexCast:
    case CK_FloatingComplexToIntegralComplex:
    case CK_IntegralRealToComplex:
    case CK_IntegralComplexToReal:
    case CK_IntegralComplexToBoolean:
    case CK_IntegralComplexCast:
    case CK_IntegralComplexToFloatingComplex: return fe_cast_complex;
    default: return fe_cast_other;
    }
}

// asked of most operands: inlined at the checks' calls (see fe_expr_operator)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
__attribute__((always_inline)) fe_type fe_expr_type(fe_expr h)
{
    const Expr *e = ex(h);
    return e ? type_handle(e->getType()) : nullptr;
}
#pragma GCC diagnostic pop

fe_expr fe_expr_skip_implicit(fe_expr h)
{
    const Expr *e = ex(h);
    // a bounded number of steps: each step goes one node down
    while (e) {
        if (const auto *c = dyn_cast<ImplicitCastExpr>(e))
            e = c->getSubExpr();
        else if (const auto *f = dyn_cast<FullExpr>(e))
            e = f->getSubExpr();
        else if (const auto *m = dyn_cast<MaterializeTemporaryExpr>(e))
            e = m->getSubExpr();
        else
            break;
    }
    return handle(e);
}

fe_type fe_expr_type_before_promotion(fe_expr h) { return fe_expr_type(fe_expr_skip_implicit(h)); }

namespace {

// A variable whose value no constant evaluation reads: in C only a const
// (or constexpr) object's value is ever folded; a parameter's never.
bool unreadable_variable(const Expr *e)
{
    while (const auto *p = dyn_cast<ParenExpr>(e))
        e = p->getSubExpr();
    const auto *d = dyn_cast<DeclRefExpr>(e);
    const auto *v = d ? dyn_cast<VarDecl>(d->getDecl()) : nullptr;
    return v && !v->getType().isConstQualified() && !v->isConstexpr() && !v->getType()->isReferenceType();
}

// An array variable, as its first element's address, whose elements no
// constant evaluation reads: neither it nor its element type is const.
bool unreadable_array(const Expr *e, const ASTContext &ctx)
{
    while (const auto *p = dyn_cast<ParenExpr>(e))
        e = p->getSubExpr();
    const auto *c = dyn_cast<ImplicitCastExpr>(e);
    if (!c || c->getCastKind() != CK_ArrayToPointerDecay)
        return false;
    const Expr *s = c->getSubExpr();
    while (const auto *p = dyn_cast<ParenExpr>(s))
        s = p->getSubExpr();
    const auto *d = dyn_cast<DeclRefExpr>(s);
    const auto *v = d ? dyn_cast<VarDecl>(d->getDecl()) : nullptr;
    return v && v->getType()->isArrayType() && !v->getType().isConstQualified() && !v->isConstexpr() &&
           !ctx.getBaseElementType(v->getType()).isConstQualified();
}

bool surely_not_constant(const Expr *e, const ASTContext &ctx, int depth);

struct constant_slot {
    const Expr *key = nullptr;
    fe_constant_answer answer;
};

thread_local fe_unit_table<constant_slot, 12> constants_kept;

// Whether the expression's constant value was asked for before and none was
// found: an integer expression that the evaluator could not fold (or that
// surely_not_constant gave up before it).
bool kept_as_not_constant(const Expr *e)
{
    for (int pass = 0; pass < 2 && e; ++pass, e = e->IgnoreParenImpCasts()) {
        const constant_slot &s = constants_kept.at(e, fe_unit_number());
        if (s.key == e && !s.answer.evaluated && !e->isValueDependent() && !e->isTypeDependent() &&
            !e->containsErrors() && e->getType()->isIntegralOrEnumerationType())
            return true;
    }
    return false;
}

// The object an lvalue-to-rvalue conversion reads is one no constant
// evaluation reads, or finding it needs such a value: a variable, a member
// of one (or of what a pointer value points to), an element of an array
// variable, what a pointer value points to, an element at an index.
bool unreadable_object(const Expr *s, const ASTContext &ctx, int depth)
{
    while (const auto *p = dyn_cast<ParenExpr>(s))
        s = p->getSubExpr();
    if (const auto *m = dyn_cast<MemberExpr>(s))
        return m->isArrow() ? surely_not_constant(m->getBase(), ctx, depth + 1)
                            : unreadable_variable(m->getBase()) || unreadable_object(m->getBase(), ctx, depth + 1);
    if (const auto *a = dyn_cast<ArraySubscriptExpr>(s))
        return unreadable_array(a->getBase(), ctx) || surely_not_constant(a->getBase(), ctx, depth + 1) ||
               surely_not_constant(a->getIdx(), ctx, depth + 1);
    if (const auto *u = dyn_cast<UnaryOperator>(s))
        return u->getOpcode() == UO_Deref && surely_not_constant(u->getSubExpr(), ctx, depth + 1);
    return unreadable_variable(s);
}

// An expression whose evaluation surely fails in C: it needs a value no
// evaluation reads, through operators that evaluate their operands (the
// first operand of '&&', '||' and '?:'), or it calls a routine that is no
// builtin. Only a false answer sends the expression to the evaluator.
bool surely_not_constant(const Expr *e, const ASTContext &ctx, int depth)
{
    if (!e || depth > 16)
        return false;
    for (int steps = 0; steps < 64; ++steps) {
        if (const auto *p = dyn_cast<ParenExpr>(e)) {
            e = p->getSubExpr();
            continue;
        }
        if (const auto *c = dyn_cast<ImplicitCastExpr>(e)) {
            const CastKind k = c->getCastKind();
            if (k == CK_LValueToRValue)
                return unreadable_object(c->getSubExpr(), ctx, depth);
            if (k != CK_IntegralCast && k != CK_IntegralToBoolean && k != CK_NoOp)
                return false;
            e = c->getSubExpr();
            continue;
        }
        break;
    }
    if (const auto *b = dyn_cast<BinaryOperator>(e)) {
        switch (b->getOpcode()) {
        case BO_Mul: case BO_Div: case BO_Rem: case BO_Add: case BO_Sub: case BO_Shl: case BO_Shr:
        case BO_LT: case BO_GT: case BO_LE: case BO_GE: case BO_EQ: case BO_NE:
        case BO_And: case BO_Xor: case BO_Or:
            return surely_not_constant(b->getLHS(), ctx, depth + 1) || surely_not_constant(b->getRHS(), ctx, depth + 1);
        case BO_LAnd: case BO_LOr:
            // a first operand with no value leaves the answer to the second
            // one, and that answer counts as got with a side effect; in a
            // long chain of these operators the first operand's answer was
            // asked for just before, and the evaluator need not go down the
            // chain again for each operator
            return kept_as_not_constant(b->getLHS()) || surely_not_constant(b->getLHS(), ctx, depth + 1);
        default:
            return false;
        }
    }
    if (const auto *c = dyn_cast<ConditionalOperator>(e))
        return surely_not_constant(c->getCond(), ctx, depth + 1);
    if (const auto *c = dyn_cast<CallExpr>(e)) {
        // a routine of the program's own: C evaluates no call but the
        // compiler's builtins
        const FunctionDecl *f = c->getDirectCallee();
        return f && c->getBuiltinCallee() == 0 && f->getBuiltinID() == 0 && !f->isConstexpr();
    }
    if (const auto *u = dyn_cast<UnaryOperator>(e)) {
        switch (u->getOpcode()) {
        case UO_Plus: case UO_Minus: case UO_Not: case UO_LNot:
            return surely_not_constant(u->getSubExpr(), ctx, depth + 1);
        case UO_Deref:
            break;
        default:
            return false;
        }
    }
    // an lvalue is read as it is evaluated
    return e->isGLValue() && unreadable_object(e, ctx, depth);
}

// The answer for an integer value.
fe_constant_answer answer_of(const llvm::APSInt &v)
{
    fe_constant_answer a;
    a.evaluated = true;
    a.is_unsigned = v.isUnsigned();
    // a signed value wider than 64 bits keeps its low word, as the
    // extension to 64 bits gives it
    a.value = v.isUnsigned()                ? int64_t(v.getLimitedValue())
              : v.getSignificantBits() <= 64 ? v.getExtValue()
                                             : int64_t(v.getRawData()[0]);
    a.fits = v.getSignificantBits() <= 64 || v.isUnsigned();
    // the full value, however wide its type: no narrowing to 64 bits
    a.value_bits = v.isUnsigned() ? int(v.getActiveBits()) : int(v.getSignificantBits()) - 1;
    return a;
}

fe_constant_answer evaluate_constant(const Expr *e, ASTContext *ctx)
{
    fe_constant_answer a;
    if (e->isValueDependent() || e->isTypeDependent() || e->containsErrors() ||
        !e->getType()->isIntegralOrEnumerationType())
        return a;
    // a literal's value as the evaluator gives it at once, without setting
    // up an evaluation
    if (const auto *l = dyn_cast<IntegerLiteral>(e))
        return answer_of(llvm::APSInt(l->getValue(), l->getType()->isUnsignedIntegerType()));
    if (!ctx->getLangOpts().CPlusPlus && surely_not_constant(e, *ctx, 0))
        return a;
    Expr::EvalResult r;
    if (!e->EvaluateAsInt(r, *ctx, Expr::SE_NoSideEffects) || !r.Val.isInt())
        return a;
    return answer_of(r.Val.getInt());
}

// A conversion of an integer to another integer type whose value the
// operand's answer gives (the evaluator does the same: the operand's value
// widened or cut to the new type's width): the integer types of at most 64
// bits, where the kept answer is the whole value.
bool integer_conversion(const Expr *e, const ASTContext &ctx)
{
    const auto *c = dyn_cast<CastExpr>(e);
    if (!c || (c->getCastKind() != CK_IntegralCast && c->getCastKind() != CK_NoOp) || !c->getSubExpr())
        return false;
    if (!isa<ImplicitCastExpr>(c) && !isa<CStyleCastExpr>(c))
        return false;
    const Expr *sub = c->getSubExpr();
    if (e->isValueDependent() || e->isTypeDependent() || e->containsErrors() || sub->isValueDependent() ||
        sub->isTypeDependent() || sub->containsErrors())
        return false;
    QualType to = e->getType(), from = sub->getType();
    if (!to->isIntegralOrEnumerationType() || !from->isIntegralOrEnumerationType() || to->isBooleanType())
        return false;
    if (to->isDependentType() || from->isDependentType() || !to->isConstantSizeType() || !from->isConstantSizeType())
        return false;
    return ctx.getIntWidth(to) <= 64 && ctx.getIntWidth(from) <= 64;
}

fe_constant_answer converted(const fe_constant_answer &inner, const Expr *e, const ASTContext &ctx)
{
    if (!inner.evaluated)
        return fe_constant_answer{};
    llvm::APSInt v(llvm::APInt(64, uint64_t(inner.value), !inner.is_unsigned), inner.is_unsigned);
    llvm::APSInt to = v.extOrTrunc(ctx.getIntWidth(e->getType()));
    to.setIsUnsigned(e->getType()->isUnsignedIntegerOrEnumerationType());
    return answer_of(to);
}

} // namespace

fe_constant_answer fe_constant_answer_of(const llvm::APSInt &v) { return answer_of(v); }

const fe_constant_answer &fe_constant_of(const Expr *e)
{
    if (fe_constant_scope::active() && fe_constant_folds(e))
        return fe_constant_folded(e);
    return fe_constant_evaluated(e);
}

const fe_constant_answer &fe_constant_evaluated(const Expr *e)
{
    static const fe_constant_answer none;
    ASTContext *ctx = fe_ast_context();
    if (!e || !ctx)
        return none;
    const unsigned unit = fe_unit_number();
    constant_slot &s = constants_kept.at(e, unit);
    if (s.key == e)
        return s.answer;
    if (!integer_conversion(e, *ctx)) {
        s.answer = evaluate_constant(e, ctx);
        s.key = e;
        return s.answer;
    }
    // a run of integer conversions: down to the first operand with an
    // answer kept or no such conversion, then up again, each conversion
    // answered from its operand's answer, so that a run of casts is walked
    // once however many of its links are asked
    std::vector<const Expr *> run;
    const Expr *x = e;
    for (;;) {
        constant_slot &k = constants_kept.at(x, unit);
        if (k.key == x || !integer_conversion(x, *ctx))
            break;
        run.push_back(x);
        x = cast<CastExpr>(x)->getSubExpr();
    }
    fe_constant_answer answer;
    constant_slot &bottom = constants_kept.at(x, unit);
    if (bottom.key == x) {
        answer = bottom.answer;
    } else {
        answer = evaluate_constant(x, ctx);
        bottom.answer = answer;
        bottom.key = x;
    }
    for (auto it = run.rbegin(); it != run.rend(); ++it) {
        answer = converted(answer, *it, *ctx);
        constant_slot &k = constants_kept.at(*it, unit);
        k.answer = answer;
        k.key = *it;
    }
    constant_slot &top = constants_kept.at(e, unit);
    return top.answer;
}

bool fe_expr_constant(fe_expr h, int64_t *value, bool *is_unsigned)
{
    const fe_constant_answer &a = fe_constant_of(ex(h));
    if (!a.evaluated)
        return false;
    if (is_unsigned)
        *is_unsigned = a.is_unsigned;
    if (value)
        *value = a.value;
    return a.fits;
}

fe_literal_kind fe_expr_literal(fe_expr h, std::string *suffix)
{
    const Expr *e = ex(h);
    if (suffix)
        suffix->clear();
    if (!e)
        return fe_lit_none;
    auto read_suffix = [&](SourceLocation loc, bool floating) {
        if (!suffix || !fe_ast_context())
            return;
        SourceManager &sm = fe_ast_context()->getSourceManager();
        SourceLocation sp = sm.getSpellingLoc(loc);
        unsigned len = Lexer::MeasureTokenLength(sp, sm, fe_ast_context()->getLangOpts());
        bool invalid = false;
        const char *p = sm.getCharacterData(sp, &invalid);
        if (invalid || !p)
            return;
        std::string text(p, len);
        // the suffix: the letters after the digits (hexadecimal digits of
        // an integer excepted)
        size_t i = text.size();
        bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        while (i > 0) {
            char c = text[i - 1];
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            bool digit_letter = hex && !floating && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
            if (!letter || digit_letter)
                break;
            --i;
        }
        *suffix = text.substr(i);
    };
    if (const auto *i = dyn_cast<IntegerLiteral>(e)) {
        read_suffix(i->getLocation(), false);
        return fe_lit_integer;
    }
    if (const auto *f = dyn_cast<FloatingLiteral>(e)) {
        read_suffix(f->getLocation(), true);
        return fe_lit_floating;
    }
    if (const auto *c = dyn_cast<CharacterLiteral>(e))
        return c->getKind() == CharacterLiteralKind::Ascii ? fe_lit_character : fe_lit_wide_character;
    if (const auto *s = dyn_cast<StringLiteral>(e))
        return s->isOrdinary() ? fe_lit_string : fe_lit_wide_string;
    if (isa<CXXBoolLiteralExpr>(e))
        return fe_lit_boolean;
    return fe_lit_none;
}

std::string fe_expr_macro(fe_expr h)
{
    const Expr *e = ex(h);
    ASTContext *ctx = fe_ast_context();
    if (!e || !ctx)
        return {};
    SourceLocation loc = e->getBeginLoc();
    if (!loc.isMacroID())
        return {};
    SourceManager &sm = ctx->getSourceManager();
    // the macro whose expansion wrote the token (an argument's token belongs
    // to the macro it was passed to only when it is not the argument's own)
    while (loc.isMacroID() && sm.isMacroArgExpansion(loc))
        loc = sm.getImmediateSpellingLoc(loc);
    if (!loc.isMacroID())
        return {};
    return Lexer::getImmediateMacroName(loc, sm, ctx->getLangOpts()).str();
}

bool fe_boolean_macros_expanded = false;

bool fe_expr_is_boolean_macro_constant(fe_expr h)
{
    // no such macro expanded in the unit (most units): no node is asked
    if (!fe_st || fe_st->boolean_macro_expansions.empty())
        return false;
    const auto *i = dyn_cast_or_null<IntegerLiteral>(ex(h));
    if (!i || !fe_st->sm)
        return false;
    SourceLocation loc = i->getLocation();
    if (!loc.isMacroID() || i->getValue().ugt(1))
        return false;
    const SourceManager &sm = *fe_st->sm;
    // the macro whose replacement holds the literal, through the arguments
    // it was passed on as (IS(true) with IS(x) writing x)
    while (loc.isMacroID() && sm.isMacroArgExpansion(loc))
        loc = sm.getImmediateSpellingLoc(loc);
    if (!loc.isMacroID())
        return false;
    // the literal is the whole replacement of true or false, expanded at
    // the name's place
    const auto found =
        fe_st->boolean_macro_expansions.find(sm.getImmediateExpansionRange(loc).getBegin().getRawEncoding());
    return found != fe_st->boolean_macro_expansions.end() && found->second == i->getValue().isOne();
}

bool fe_expr_written_in_system_macro(fe_expr h)
{
    const Expr *e = ex(h);
    return e && fe_location_written_in_system_macro(e->getExprLoc());
}

fe_expr_list fe_expr_operand_list(fe_expr h)
{
    fe_expr_list out;
    const Expr *e = ex(h);
    if (!e)
        return out;
    // the commonest nodes: their children read directly, in the order in
    // which the node lists them
    switch (e->getStmtClass()) {
    case Stmt::ImplicitCastExprClass:
    case Stmt::CStyleCastExprClass:
        if (const Expr *sub = static_cast<const CastExpr *>(e)->getSubExpr())
            out.push_back(handle(sub));
        return out;
    case Stmt::ParenExprClass:
        if (const Expr *sub = static_cast<const ParenExpr *>(e)->getSubExpr())
            out.push_back(handle(sub));
        return out;
    case Stmt::UnaryOperatorClass:
        if (const Expr *sub = static_cast<const UnaryOperator *>(e)->getSubExpr())
            out.push_back(handle(sub));
        return out;
    case Stmt::MemberExprClass:
        if (const Expr *sub = static_cast<const MemberExpr *>(e)->getBase())
            out.push_back(handle(sub));
        return out;
    case Stmt::BinaryOperatorClass:
    case Stmt::CompoundAssignOperatorClass: {
        const auto *b = static_cast<const BinaryOperator *>(e);
        if (const Expr *l = b->getLHS())
            out.push_back(handle(l));
        if (const Expr *r = b->getRHS())
            out.push_back(handle(r));
        return out;
    }
    case Stmt::ArraySubscriptExprClass: {
        const auto *a = static_cast<const ArraySubscriptExpr *>(e);
        if (const Expr *l = a->getLHS())
            out.push_back(handle(l));
        if (const Expr *r = a->getRHS())
            out.push_back(handle(r));
        return out;
    }
    case Stmt::DeclRefExprClass:
    case Stmt::IntegerLiteralClass:
    case Stmt::CharacterLiteralClass:
    case Stmt::StringLiteralClass:
    case Stmt::FloatingLiteralClass:
        return out;
    case Stmt::CallExprClass:
        // the callee, then the arguments: the call's own list, read in place
        for (const Stmt *c : static_cast<const CallExpr *>(e)->children())
            if (const auto *ce = dyn_cast_or_null<Expr>(c))
                out.push_back(handle(ce));
        return out;
    case Stmt::ConditionalOperatorClass: {
        // the node's children in their order: condition, true and false
        // operands
        const auto *q = static_cast<const ConditionalOperator *>(e);
        for (const Expr *ce : {q->getCond(), q->getTrueExpr(), q->getFalseExpr()})
            if (ce)
                out.push_back(handle(ce));
        return out;
    }
    default:
        break;
    }
    if (const auto *l = dyn_cast<InitListExpr>(e)) {
        if (l->getSyntacticForm())
            l = l->getSyntacticForm();
        for (const Expr *i : l->inits())
            out.push_back(handle(i));
        return out;
    }
    if (const auto *u = dyn_cast<UnaryExprOrTypeTraitExpr>(e)) {
        if (!u->isArgumentType())
            out.push_back(handle(u->getArgumentExpr()));
        return out;
    }
    if (const auto *p = dyn_cast<PseudoObjectExpr>(e)) {
        out.push_back(handle(p->getSyntacticForm()));
        return out;
    }
    if (isa<LambdaExpr>(e) || isa<StmtExpr>(e))
        return out;
    if (const auto *c = dyn_cast<BinaryConditionalOperator>(e)) {
        out.push_back(handle(c->getCommon()));
        out.push_back(handle(c->getFalseExpr()));
        return out;
    }
    for (const Stmt *c : e->children())
        if (const auto *ce = dyn_cast_or_null<Expr>(c))
            out.push_back(handle(ce));
    return out;
}

const fe_stmt_t *fe_statement_expression_body(fe_expr h)
{
    const auto *s = dyn_cast_or_null<StmtExpr>(ex(h));
    return s ? reinterpret_cast<const fe_stmt_t *>(s->getSubStmt()) : nullptr;
}

std::vector<fe_expr> fe_expr_operands(fe_expr h)
{
    fe_expr_list l = fe_expr_operand_list(h);
    return std::vector<fe_expr>(l.begin(), l.end());
}

namespace {

struct location_slot {
    const Expr *key = nullptr;
    SourceLocation at;
};

thread_local fe_unit_table<location_slot, 12> begins_kept;

// The location along the chain of operators from e: `next` gives a node's
// operand the location is looked for in, or none where the node answers it
// itself (`own`); implicit conversions are stepped over.
template <typename Next, typename Own>
SourceLocation chain_location(const Expr *e, fe_unit_table<location_slot, 12> &kept, Next next, Own own)
{
    thread_local std::vector<const Expr *> path;
    path.clear();
    SourceLocation at;
    for (const Expr *n = e;;) {
        if (const auto *c = dyn_cast<ImplicitCastExpr>(n)) {
            n = c->getSubExpr();
            continue;
        }
        const Expr *operand = next(n);
        if (!operand) {
            at = own(n);
            break;
        }
        const location_slot &s = kept.at(n, fe_unit_number());
        if (s.key == n) {
            at = s.at;
            break;
        }
        path.push_back(n);
        n = operand;
    }
    for (const Expr *n : path) {
        location_slot &s = kept.at(n, fe_unit_number());
        s.key = n;
        s.at = at;
    }
    return at;
}

} // namespace

SourceLocation fe_begin_of(const Expr *e)
{
    if (!e)
        return {};
    return chain_location(
        e, begins_kept,
        [](const Expr *n) -> const Expr * {
            if (const auto *b = dyn_cast<BinaryOperator>(n))
                return b->getLHS();
            if (const auto *c = dyn_cast<ConditionalOperator>(n))
                return c->getCond();
            return nullptr;
        },
        [](const Expr *n) { return n->getBeginLoc(); });
}

source_position fe_expr_position(fe_expr h)
{
    const Expr *e = ex(h);
    return e ? fe_position_of(fe_begin_of(e)) : source_position{};
}

source_position fe_expr_operator_position(fe_expr h)
{
    const Expr *e = ex(h);
    if (!e)
        return {};
    if (const auto *b = dyn_cast<BinaryOperator>(e))
        return fe_position_of(b->getOperatorLoc());
    if (const auto *u = dyn_cast<UnaryOperator>(e))
        return fe_position_of(u->getOperatorLoc());
    if (const auto *o = dyn_cast<CXXOperatorCallExpr>(e))
        return fe_position_of(o->getOperatorLoc());
    if (const auto *c = dyn_cast<ConditionalOperator>(e))
        return fe_position_of(c->getQuestionLoc());
    if (const auto *c = dyn_cast<BinaryConditionalOperator>(e))
        return fe_position_of(c->getQuestionLoc());
    if (const auto *m = dyn_cast<MemberExpr>(e))
        if (m->getOperatorLoc().isValid())
            return fe_position_of(m->getOperatorLoc());
    if (const auto *c = dyn_cast<CStyleCastExpr>(e))
        return fe_position_of(c->getLParenLoc());
    if (const auto *u = dyn_cast<UnaryExprOrTypeTraitExpr>(e))
        return fe_position_of(u->getOperatorLoc());
    return fe_position_of(e->getExprLoc());
}

const fe_decl_t *fe_expr_referenced_decl(fe_expr h)
{
    const Expr *e = ex(h);
    if (const auto *d = dyn_cast_or_null<DeclRefExpr>(e))
        return reinterpret_cast<fe_decl>(static_cast<const Decl *>(d->getDecl()));
    if (const auto *m = dyn_cast_or_null<MemberExpr>(e))
        return reinterpret_cast<fe_decl>(static_cast<const Decl *>(m->getMemberDecl()));
    return nullptr;
}

const fe_stmt_t *fe_expr_as_stmt(fe_expr h) { return reinterpret_cast<fe_stmt>(static_cast<const Stmt *>(ex(h))); }

fe_expr fe_stmt_as_expr(const fe_stmt_t *s)
{
    return handle(dyn_cast_or_null<Expr>(reinterpret_cast<const Stmt *>(s)));
}
