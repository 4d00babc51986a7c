// Integer constant answers found bottom-up: inside a constant scope the
// answer of an operation, of parentheses or of an integer conversion is
// worked out from its operands' answers as Clang's evaluator works it out
// (the same values, the same failures: a signed overflow, a division by
// zero, a shift it finds undefined), so that each node of a tree is
// answered once. A node with an operand that is no integer of at most 64
// bits, or of another type than the operation's, is left to the evaluator.
#include "fe_internal.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Expr.h>
#include <llvm/ADT/APSInt.h>

#include <cstdint>
#include <utility>
#include <vector>

using namespace clang;

thread_local int fe_constant_scope::depth_ = 0;

namespace {

// The answers of one scope: open addressing over the node addresses,
// grown at two thirds full; a scope's end empties the table by a new stamp.
struct memo_slot {
    const Expr *key = nullptr;
    uint32_t stamp = 0;
    fe_constant_answer answer;
};

struct memo_table {
    std::vector<memo_slot> slots;
    uint32_t stamp = 1;
    size_t used = 0;

    static size_t hash(const Expr *e)
    {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(e)) * 0x9E3779B97F4A7C15ull) >> 20);
    }
    const fe_constant_answer *find(const Expr *e) const
    {
        if (slots.empty())
            return nullptr;
        const size_t mask = slots.size() - 1;
        for (size_t h = hash(e) & mask;; h = (h + 1) & mask) {
            const memo_slot &s = slots[h];
            if (s.stamp != stamp)
                return nullptr;
            if (s.key == e)
                return &s.answer;
        }
    }
    void put(const Expr *e, const fe_constant_answer &a)
    {
        if (3 * (used + 1) > 2 * slots.size())
            grow();
        const size_t mask = slots.size() - 1;
        for (size_t h = hash(e) & mask;; h = (h + 1) & mask) {
            memo_slot &s = slots[h];
            if (s.stamp != stamp) {
                s = {e, stamp, a};
                ++used;
                return;
            }
            if (s.key == e) {
                s.answer = a;
                return;
            }
        }
    }
    // room for n more answers without growing on the way
    void reserve(size_t n)
    {
        size_t want = slots.empty() ? 64 : slots.size();
        while (3 * (used + n) > 2 * want)
            want *= 2;
        if (want != slots.size())
            grow(want);
    }
    void grow() { grow(slots.empty() ? 64 : slots.size() * 2); }
    void grow(size_t size)
    {
        std::vector<memo_slot> old;
        old.swap(slots);
        slots.assign(size, memo_slot{});
        const uint32_t current = stamp;
        // a fresh block: stamp 0 marks its empty slots
        used = 0;
        for (const memo_slot &s : old)
            if (s.stamp == current)
                put(s.key, s.answer);
    }
    void clear()
    {
        used = 0;
        if (++stamp == 0) {
            // the stamps went round: every slot emptied once
            for (memo_slot &s : slots)
                s.stamp = 0;
            stamp = 1;
        }
    }
};

thread_local memo_table memo;

const ASTContext *context() { return fe_ast_context(); }

// The context's integer width of a type, kept for the two types asked last:
// the nodes of a tree are mostly of one or two types, and the context finds
// each answer through its table of type sizes. The types are the context's
// own: a scope's start forgets them (a scope lies within one unit).
struct width_slot {
    const void *type = nullptr;
    unsigned width = 0;
};
thread_local width_slot widths[2];

// Whether a type is an integer type the answers hold whole, and whether it
// is unsigned, kept the same way for the two types asked last.
struct type_slot {
    const void *type = nullptr;
    bool small = false;
    bool is_unsigned = false;
};
thread_local type_slot type_facts[2];

void forget_widths()
{
    widths[0] = widths[1] = width_slot{};
    type_facts[0] = type_facts[1] = type_slot{};
}

unsigned int_width(QualType t, const ASTContext &ctx)
{
    const void *key = t.getAsOpaquePtr();
    if (widths[0].type == key)
        return widths[0].width;
    if (widths[1].type == key) {
        std::swap(widths[0], widths[1]);
        return widths[0].width;
    }
    widths[1] = widths[0];
    widths[0] = {key, ctx.getIntWidth(t)};
    return widths[0].width;
}

// The facts of a type that is not null.
const type_slot &facts_of(QualType t, const ASTContext &ctx)
{
    const void *key = t.getAsOpaquePtr();
    if (type_facts[0].type == key)
        return type_facts[0];
    if (type_facts[1].type == key) {
        std::swap(type_facts[0], type_facts[1]);
        return type_facts[0];
    }
    type_slot made;
    made.type = key;
    made.small = t->isIntegralOrEnumerationType() && !t->isDependentType() && t->isConstantSizeType() &&
                 int_width(t, ctx) <= 64;
    made.is_unsigned = t->isUnsignedIntegerOrEnumerationType();
    type_facts[1] = type_facts[0];
    type_facts[0] = made;
    return type_facts[0];
}

// An integer type the answers hold whole.
bool small_integer(QualType t, const ASTContext &ctx) { return !t.isNull() && facts_of(t, ctx).small; }

// t->isUnsignedIntegerOrEnumerationType() of a type that is not null.
bool unsigned_type(QualType t, const ASTContext &ctx) { return facts_of(t, ctx).is_unsigned; }

bool integral_cast(CastKind k) { return k == CK_IntegralCast || k == CK_NoOp || k == CK_IntegralToBoolean; }

// The operand answers hold the answer of a node of these kinds.
bool folding_kind(const Expr *e, const ASTContext &ctx)
{
    if (isa<ParenExpr>(e) || isa<ConditionalOperator>(e))
        return true;
    if (const auto *c = dyn_cast<CastExpr>(e)) {
        if (!isa<ImplicitCastExpr>(c) && !isa<CStyleCastExpr>(c))
            return false;
        if (!integral_cast(c->getCastKind()))
            return false;
        // C++ asks that a value converted to an enumeration fit its range
        return !(ctx.getLangOpts().CPlusPlus && e->getType()->isEnumeralType());
    }
    if (const auto *u = dyn_cast<UnaryOperator>(e)) {
        switch (u->getOpcode()) {
        case UO_Plus: case UO_Minus: case UO_Not: case UO_LNot:
            return true;
        default:
            return false;
        }
    }
    if (const auto *b = dyn_cast<BinaryOperator>(e)) {
        switch (b->getOpcode()) {
        case BO_Mul: case BO_Div: case BO_Rem: case BO_Add: case BO_Sub: case BO_Shl: case BO_Shr:
        case BO_LT: case BO_GT: case BO_LE: case BO_GE: case BO_EQ: case BO_NE:
        case BO_And: case BO_Xor: case BO_Or: case BO_LAnd: case BO_LOr:
            return true;
        default:
            return false;
        }
    }
    return false;
}

// The operands of a folding node, in order.
void operands_of(const Expr *e, const Expr *out[3], unsigned *count)
{
    *count = 0;
    if (const auto *p = dyn_cast<ParenExpr>(e)) {
        out[(*count)++] = p->getSubExpr();
    } else if (const auto *c = dyn_cast<CastExpr>(e)) {
        out[(*count)++] = c->getSubExpr();
    } else if (const auto *u = dyn_cast<UnaryOperator>(e)) {
        out[(*count)++] = u->getSubExpr();
    } else if (const auto *b = dyn_cast<BinaryOperator>(e)) {
        out[(*count)++] = b->getLHS();
        out[(*count)++] = b->getRHS();
    } else if (const auto *q = dyn_cast<ConditionalOperator>(e)) {
        out[(*count)++] = q->getCond();
        out[(*count)++] = q->getTrueExpr();
        out[(*count)++] = q->getFalseExpr();
    }
}

// The answer of an operand already answered: a folding one's from the
// table, another's from the evaluator.
fe_constant_answer answer_of_operand(const Expr *o)
{
    // an integer literal's answer is its value, as the evaluator gives it,
    // read without the evaluator's table
    if (const auto *l = dyn_cast<IntegerLiteral>(o))
        if (!l->isValueDependent() && !l->isTypeDependent() && !l->containsErrors() &&
            l->getType()->isIntegralOrEnumerationType())
            return fe_constant_answer_of(llvm::APSInt(l->getValue(), l->getType()->isUnsignedIntegerType()));
    if (fe_constant_folds(o))
        if (const fe_constant_answer *a = memo.find(o))
            return *a;
    return fe_constant_evaluated(o);
}

// An operand's value in its own type.
struct operand {
    bool integer = false;     // of an integer type the answers hold
    bool known = false;       // it has a value
    llvm::APSInt value;
};

operand operand_value(const Expr *o, const ASTContext &ctx)
{
    operand r;
    if (!o || !small_integer(o->getType(), ctx))
        return r;
    r.integer = true;
    // an integer literal holds its value at its type's width and signedness:
    // what the answer below would give back, without the round trip
    if (const auto *l = dyn_cast<IntegerLiteral>(o))
        if (!l->isValueDependent() && !l->isTypeDependent() && !l->containsErrors() &&
            l->getValue().getBitWidth() == int_width(o->getType(), ctx)) {
            r.known = true;
            r.value = llvm::APSInt(l->getValue(), unsigned_type(o->getType(), ctx));
            return r;
        }
    fe_constant_answer a = answer_of_operand(o);
    if (!a.evaluated || !a.fits)
        return r;
    r.known = true;
    llvm::APSInt v(llvm::APInt(64, uint64_t(a.value), !a.is_unsigned), a.is_unsigned);
    r.value = v.extOrTrunc(int_width(o->getType(), ctx));
    r.value.setIsUnsigned(unsigned_type(o->getType(), ctx));
    return r;
}

// The value v (of the node's width and signedness) as the node's answer.
fe_constant_answer value_answer(llvm::APSInt v) { return fe_constant_answer_of(v); }

fe_constant_answer truth_answer(bool b, const Expr *e, const ASTContext &ctx)
{
    QualType t = e->getType();
    return value_answer(
        llvm::APSInt(llvm::APInt(int_width(t, ctx), b ? 1 : 0), unsigned_type(t, ctx)));
}

// Whether an operand's value has the node's own width and signedness.
bool of_type(const operand &o, const Expr *e, const ASTContext &ctx)
{
    return o.value.getBitWidth() == int_width(e->getType(), ctx) &&
           o.value.isUnsigned() == unsigned_type(e->getType(), ctx);
}

// The answer of a folding node whose folding operands are answered;
// *unsure is set where only the evaluator can tell.
fe_constant_answer fold(const Expr *e, const ASTContext &ctx, bool *unsure)
{
    const fe_constant_answer none;
    *unsure = false;
    if (const auto *p = dyn_cast<ParenExpr>(e)) {
        operand o = operand_value(p->getSubExpr(), ctx);
        if (!o.integer) {
            *unsure = true;
            return none;
        }
        return o.known ? value_answer(o.value) : none;
    }
    if (const auto *c = dyn_cast<CastExpr>(e)) {
        operand o = operand_value(c->getSubExpr(), ctx);
        if (!o.integer) {
            *unsure = true;
            return none;
        }
        if (!o.known)
            return none;
        QualType to = e->getType();
        if (c->getCastKind() == CK_IntegralToBoolean || to->isBooleanType())
            return truth_answer(o.value.getBoolValue(), e, ctx);
        llvm::APSInt v = o.value.extOrTrunc(int_width(to, ctx));
        v.setIsUnsigned(unsigned_type(to, ctx));
        return value_answer(v);
    }
    if (const auto *u = dyn_cast<UnaryOperator>(e)) {
        operand o = operand_value(u->getSubExpr(), ctx);
        if (!o.integer || (u->getOpcode() != UO_LNot && !of_type(o, e, ctx))) {
            *unsure = true;
            return none;
        }
        if (!o.known)
            return none;
        switch (u->getOpcode()) {
        case UO_Plus:
            return value_answer(o.value);
        case UO_Minus:
            // the negation of the smallest signed value overflows
            if (o.value.isSigned() && o.value.isMinSignedValue())
                return none;
            return value_answer(-o.value);
        case UO_Not:
            return value_answer(~o.value);
        default:
            return truth_answer(o.value == 0, e, ctx);
        }
    }
    if (const auto *q = dyn_cast<ConditionalOperator>(e)) {
        operand cond = operand_value(q->getCond(), ctx);
        if (!cond.integer) {
            *unsure = true;
            return none;
        }
        if (!cond.known)
            return none;
        // only the chosen operand is evaluated
        operand chosen = operand_value(cond.value.getBoolValue() ? q->getTrueExpr() : q->getFalseExpr(), ctx);
        if (!chosen.integer || (chosen.known && !of_type(chosen, e, ctx))) {
            *unsure = true;
            return none;
        }
        return chosen.known ? value_answer(chosen.value) : none;
    }
    const auto *b = cast<BinaryOperator>(e);
    const BinaryOperatorKind k = b->getOpcode();
    operand l = operand_value(b->getLHS(), ctx);
    if (!l.integer) {
        *unsure = true;
        return none;
    }
    if (k == BO_LAnd || k == BO_LOr) {
        // the first operand decides alone when it can; one without a value
        // fails the whole, the second operand unseen
        if (!l.known)
            return none;
        const bool first = l.value.getBoolValue();
        if (first == (k == BO_LOr))
            return truth_answer(first, e, ctx);
        operand r = operand_value(b->getRHS(), ctx);
        if (!r.integer) {
            *unsure = true;
            return none;
        }
        return r.known ? truth_answer(r.value.getBoolValue(), e, ctx) : none;
    }
    operand r = operand_value(b->getRHS(), ctx);
    if (!r.integer) {
        *unsure = true;
        return none;
    }
    if (!l.known || !r.known)
        return none;
    if (k == BO_Shl || k == BO_Shr) {
        if (!of_type(l, e, ctx)) {
            *unsure = true;
            return none;
        }
        const unsigned width = l.value.getBitWidth();
        // undefined, so no constant: a negative shift or one by the width
        // or more, and in C and C++ before 20 a signed left shift of a
        // negative value or one that loses set bits
        if ((r.value.isSigned() && r.value.isNegative()) || r.value.uge(width))
            return none;
        const unsigned amount = unsigned(r.value.getZExtValue());
        if (k == BO_Shr)
            return value_answer(l.value >> amount);
        if (l.value.isSigned() && !ctx.getLangOpts().CPlusPlus20 &&
            (l.value.isNegative() || l.value.countl_zero() < amount))
            return none;
        return value_answer(l.value << amount);
    }
    // the other operators see both operands in their common type
    if (l.value.getBitWidth() != r.value.getBitWidth() || l.value.isUnsigned() != r.value.isUnsigned()) {
        *unsure = true;
        return none;
    }
    switch (k) {
    case BO_LT: return truth_answer(l.value < r.value, e, ctx);
    case BO_GT: return truth_answer(l.value > r.value, e, ctx);
    case BO_LE: return truth_answer(l.value <= r.value, e, ctx);
    case BO_GE: return truth_answer(l.value >= r.value, e, ctx);
    case BO_EQ: return truth_answer(l.value == r.value, e, ctx);
    case BO_NE: return truth_answer(l.value != r.value, e, ctx);
    default: break;
    }
    if (!of_type(l, e, ctx)) {
        *unsure = true;
        return none;
    }
    const bool is_signed = l.value.isSigned();
    bool overflow = false;
    llvm::APInt v;
    switch (k) {
    case BO_Add: v = is_signed ? l.value.sadd_ov(r.value, overflow) : l.value + r.value; break;
    case BO_Sub: v = is_signed ? l.value.ssub_ov(r.value, overflow) : l.value - r.value; break;
    case BO_Mul: v = is_signed ? l.value.smul_ov(r.value, overflow) : l.value * r.value; break;
    case BO_And: v = l.value & r.value; break;
    case BO_Or: v = l.value | r.value; break;
    case BO_Xor: v = l.value ^ r.value; break;
    case BO_Div: case BO_Rem:
        // a division by zero fails, the smallest signed value by -1 overflows
        if (r.value == 0 || (is_signed && r.value.isAllOnes() && l.value.isMinSignedValue()))
            return none;
        v = k == BO_Div ? llvm::APInt(l.value / r.value) : llvm::APInt(l.value % r.value);
        break;
    default:
        *unsure = true;
        return none;
    }
    // a signed overflow is undefined: no constant
    if (overflow)
        return none;
    return value_answer(llvm::APSInt(v, !is_signed));
}

} // namespace

fe_constant_scope::fe_constant_scope()
{
    if (depth_++ == 0) {
        memo.clear();
        forget_widths();
    }
}

fe_constant_scope::~fe_constant_scope()
{
    if (--depth_ == 0)
        memo.clear();
}

bool fe_constant_folds(const Expr *e)
{
    const ASTContext *ctx = context();
    if (!e || !ctx || e->isValueDependent() || e->isTypeDependent() || e->containsErrors())
        return false;
    return folding_kind(e, *ctx) && small_integer(e->getType(), *ctx);
}

const fe_constant_answer &fe_constant_folded(const Expr *root)
{
    thread_local fe_constant_answer answer;
    if (const fe_constant_answer *a = memo.find(root)) {
        answer = *a;
        return answer;
    }
    const ASTContext &ctx = *context();
    // after its operands: a node is taken twice, first to put its folding
    // operands above it, then (expanded) to be answered from theirs. An item
    // is the node's address with the expanded mark in its lowest bit (a
    // node is aligned to more than a byte): one word an item, a long
    // chain's stack is half the size.
    static_assert(alignof(Expr) > 1, "the lowest bit of a node's address is free");
    thread_local std::vector<uintptr_t> work;
    const size_t base = work.size();
    work.push_back(reinterpret_cast<uintptr_t>(root));
    // when the first node is answered, the stack holds the nodes of the
    // path down to it and the operands beside it: all of a chain's (a
    // chain's table is made once at its size, no block of each size on
    // the way)
    bool reserved = false;
    while (work.size() > base) {
        const uintptr_t it = work.back();
        const Expr *const e = reinterpret_cast<const Expr *>(it & ~uintptr_t(1));
        if (!(it & 1)) {
            work.back() = it | 1;
            const Expr *ops[3];
            unsigned n = 0;
            operands_of(e, ops, &n);
            for (unsigned i = n; i-- > 0;)
                if (ops[i] && !isa<IntegerLiteral>(ops[i]) && fe_constant_folds(ops[i]) && !memo.find(ops[i]))
                    work.push_back(reinterpret_cast<uintptr_t>(ops[i]));
            continue;
        }
        if (!reserved) {
            reserved = true;
            memo.reserve(work.size() - base);
        }
        work.pop_back();
        if (memo.find(e))
            continue;
        bool unsure = false;
        fe_constant_answer a = fold(e, ctx, &unsure);
        if (unsure)
            a = fe_constant_evaluated(e);
        memo.put(e, a);
    }
    const fe_constant_answer *a = memo.find(root);
    answer = a ? *a : fe_constant_answer{};
    return answer;
}
