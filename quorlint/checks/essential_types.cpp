// The essential-type walk: the operand categories of the operators, the
// assignment categories, the va_ operations, the use of an assignment's
// value and the uncast result of '~' and '<<' on small unsigned types.
#include "essential_types.h"
#include "kept_vector.h"

#include "conversion_checks.h"
#include "fe_boolean_macros.h"

#include "name_checks.h"
#include "pointer_conversions.h"
#include "precedence_checks.h"
#include "registries.h"
#include "report.h"
#include "rule_ids.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The intermediate code shows no parentheses and none of Clang's wrappers.
// *op is the operator of the node stepped to (fe_op_none for none).
[[gnu::noinline]] fe_expr il_node_op_stepping(fe_expr e, fe_operator_kind *op)
{
    while (e) {
        fe_operator_kind k = fe_expr_operator(e);
        if (k == fe_op_paren) {
            fe_expr_list o = fe_expr_operand_list(e);
            e = o.empty() ? nullptr : o.front();
            continue;
        }
        if (k == fe_op_other) {
            // a full-expression or temporary wrapper of one operand
            fe_expr inner = fe_expr_skip_implicit(e);
            if (inner != e) {
                e = inner;
                continue;
            }
        }
        *op = k;
        return e;
    }
    *op = fe_op_none;
    return e;
}

// the commonest node, neither parentheses nor a wrapper, answered inline
inline fe_expr il_node_op(fe_expr e, fe_operator_kind *op)
{
    if (e) {
        const fe_operator_kind k = fe_expr_operator(e);
        if (k != fe_op_paren && k != fe_op_other) [[likely]] {
            *op = k;
            return e;
        }
    }
    return il_node_op_stepping(e, op);
}

fe_expr il_node(fe_expr e)
{
    fe_operator_kind k;
    return il_node_op(e, &k);
}

// A conversion Clang inserted, of a node whose operator is k (a cast not
// written is an implicit one)
bool implicit_cast_op(fe_expr e, fe_operator_kind k)
{
    return k == fe_op_cast && fe_expr_is_implicit_cast(e);
}

// A set of expression nodes in one block: open addressing over the
// pointers, grown at half full (the constant search adds a node for each
// constant it finds, and a node-based set paid a heap block for each).
class expr_set {
public:
    expr_set() = default;
    expr_set(expr_set &&) = default;
    expr_set &operator=(expr_set &&) = default;
    // a first-size block goes back, emptied, to be the next set's first
    // block: one set per expression tree, most of them small
    ~expr_set()
    {
        if (slots_.size() == first_size && spare().empty()) {
            std::fill(slots_.begin(), slots_.end(), nullptr);
            spare().swap(slots_);
        }
    }
    void insert(fe_expr e)
    {
        last_ = nullptr;
        if (!e) {
            has_null_ = true;
            return;
        }
        if (2 * (size_ + 1) > slots_.size())
            grow();
        if (place(slots_, e))
            ++size_;
    }
    // Room for n more nodes without growing on the way (a search that
    // knows how many it found fills one block, no copies of smaller ones).
    void reserve(size_t n)
    {
        // nothing to add (most trees hold no constant): no block at all
        if (n == 0)
            return;
        size_t want = slots_.empty() ? first_size : slots_.size();
        while (2 * (size_ + n) > want)
            want *= 2;
        if (want == slots_.size())
            return;
        // an empty set that fits the first size takes the kept block
        if (slots_.empty() && want == first_size && spare().size() == first_size) {
            slots_.swap(spare());
            return;
        }
        rehash(want);
    }
    // folded_constant of a node: false for a node not in the set, else
    // fe_expr_constant's answer. The checks of one node ask it several times
    // in turn: the node asked last keeps a negative answer, or a constant
    // with its value, for as long as the constant scope is as it was.
    bool constant_value(fe_expr e, int64_t *value, bool *is_unsigned) const
    {
        const bool scope = fe_constant_scope::active();
        if (e && e == last_ && scope == last_scope_) {
            if (!last_constant_)
                return false;
            if (value)
                *value = last_value_;
            if (is_unsigned)
                *is_unsigned = last_unsigned_;
            return true;
        }
        last_ = nullptr;
        if (!e || !count(e)) {
            last_ = e;
            last_scope_ = scope;
            last_constant_ = false;
            return false;
        }
        // the caller's own outputs: what fe_expr_constant writes (or not) is
        // theirs as before
        int64_t own_value;
        bool own_unsigned;
        int64_t *const v = value ? value : &own_value;
        bool *const u = is_unsigned ? is_unsigned : &own_unsigned;
        // a value that does not fit may have been written all the same: not
        // kept, so that each ask gets exactly what fe_expr_constant gives
        if (!fe_expr_constant(e, v, u))
            return false;
        last_ = e;
        last_scope_ = scope;
        last_constant_ = true;
        last_value_ = *v;
        last_unsigned_ = *u;
        return true;
    }
    size_t count(fe_expr e) const
    {
        if (!e)
            return has_null_ ? 1 : 0;
        if (slots_.empty())
            return 0;
        const size_t mask = slots_.size() - 1;
        for (size_t h = hash(e) & mask;; h = (h + 1) & mask) {
            if (slots_[h] == e)
                return 1;
            if (!slots_[h])
                return 0;
        }
    }

private:
    static size_t hash(fe_expr e)
    {
        uint64_t v = uint64_t(reinterpret_cast<uintptr_t>(e)) >> 3;
        return size_t((v * 0x9E3779B97F4A7C15ull) >> 17);
    }
    // true when the node was not in the table yet
    static bool place(std::vector<fe_expr> &slots, fe_expr e)
    {
        const size_t mask = slots.size() - 1;
        for (size_t h = hash(e) & mask;; h = (h + 1) & mask) {
            if (slots[h] == e)
                return false;
            if (!slots[h]) {
                slots[h] = e;
                return true;
            }
        }
    }
    static constexpr size_t first_size = 32;
    static std::vector<fe_expr> &spare()
    {
        thread_local std::vector<fe_expr> block;
        return block;
    }
    void grow()
    {
        if (slots_.empty() && spare().size() == first_size) {
            slots_.swap(spare());
            return;
        }
        rehash(slots_.empty() ? first_size : slots_.size() * 2);
    }
    // the nodes moved to a block of `size` slots (a power of two)
    void rehash(size_t size)
    {
        std::vector<fe_expr> bigger(size, nullptr);
        for (fe_expr e : slots_)
            if (e)
                place(bigger, e);
        slots_.swap(bigger);
    }

    std::vector<fe_expr> slots_;
    size_t size_ = 0;
    bool has_null_ = false;
    // the node constant_value answered last
    mutable fe_expr last_ = nullptr;
    mutable bool last_scope_ = false;
    mutable bool last_constant_ = false;
    mutable bool last_unsigned_ = false;
    mutable int64_t last_value_ = 0;
};

// The nodes of the tree at hand that are integer constant expressions
// without side effects, found bottom-up in one pass (the front end's
// evaluation is then asked only of them).
const expr_set *constant_nodes = nullptr;

bool constant_operation(fe_operator_kind k)
{
    switch (k) {
    case fe_op_plus: case fe_op_minus: case fe_op_complement: case fe_op_not: case fe_op_sizeof:
    case fe_op_alignof: case fe_op_cast: case fe_op_paren: case fe_op_conditional:
        return true;
    default:
        return k >= fe_op_multiply && k <= fe_op_logical_or;
    }
}

// A leaf (an operator of fe_op_none) that is an integer constant.
bool constant_leaf(fe_expr e)
{
    // the kind alone: no suffix, so the token is not measured
    fe_literal_kind l = fe_expr_literal(e, nullptr);
    if (l == fe_lit_integer || l == fe_lit_character || l == fe_lit_wide_character || l == fe_lit_boolean)
        return true;
    // a name only when no literal: an enumerator
    fe_decl d = l == fe_lit_none ? fe_expr_referenced_decl(e) : nullptr;
    return d && fe_decl_kind_of(d) == fe_dk_enumerator;
}

expr_set find_constants(fe_expr root)
{
    expr_set out;
    // a node is visited twice: before its operands (expanded false) and
    // after them; each finished node leaves its answer on the result stack,
    // where its parent takes its operands' answers from; a leaf operand is
    // answered at once, in its parent's item
    struct item {
        fe_expr e;
        fe_operator_kind k;
        bool expanded;
        bool null_operand;    // an operand is missing: never a constant
        bool leaves;          // every leaf operand is a constant
        uint32_t operands;    // the operands present, leaves included
        uint32_t pushed;      // the answers of the other operands on the stack
    };
    thread_local std::vector<item> work;
    thread_local std::vector<char> results;
    work.clear();
    results.clear();
    if (root) {
        const fe_operator_kind k = fe_expr_operator(root);
        if (k == fe_op_none) {
            if (constant_leaf(root))
                out.insert(root);
            return out;
        }
        work.push_back({root, k, false, false, true, 0, 0});
    }
    while (!work.empty()) {
        item it = work.back();
        work.pop_back();
        fe_expr e = it.e;
        const fe_operator_kind k = it.k;
        if (it.expanded) {
            bool all = constant_operation(k) || (k == fe_op_other && it.operands + it.null_operand == 1);
            all = all && !it.null_operand && it.leaves;
            for (uint32_t i = 0; i < it.pushed; ++i) {
                all = all && results.back();
                results.pop_back();
            }
            if (all)
                out.insert(e);
            results.push_back(all);
            continue;
        }
        fe_expr_list ops = fe_expr_operand_list(e);
        if (k == fe_op_sizeof || k == fe_op_alignof) {
            // its operand is not evaluated; a variable-length array's is
            fe_type t = ops.empty() ? nullptr : fe_expr_type(ops.front());
            const bool constant = !(t && fe_is_variable_length_array(fe_skip_typerefs(t)));
            if (constant)
                out.insert(e);
            results.push_back(constant);
            continue;
        }
        const size_t at = work.size();
        work.push_back({e, k, true, false, true, 0, 0});
        for (fe_expr o : ops) {
            if (!o) {
                work[at].null_operand = true;
                continue;
            }
            ++work[at].operands;
            const fe_operator_kind ok = fe_expr_operator(o);
            if (ok == fe_op_none) {
                const bool constant = constant_leaf(o);
                if (constant)
                    out.insert(o);
                work[at].leaves = work[at].leaves && constant;
                continue;
            }
            work.push_back({o, ok, false, false, true, 0, 0});
            ++work[at].pushed;
        }
    }
    return out;
}

// find_constants over the kept preorder of the tree: the nodes taken last
// first, so that a node's operands are answered before it (their answers on
// a stack, the first operand's on top, each with its subtree's size). The
// nodes under a leaf or under sizeof and _Alignof are not looked at by the
// search above: a constant found there is dropped when their root is
// reached. False (nothing found) when the counts do not make whole subtrees.
bool find_constants_in(const expression_preorder &tree, expr_set &out)
{
    struct answer {
        uint32_t size;
        bool constant;
    };
    // both stacks hold at most one item a node: blocks of that size, kept
    // from one tree to the next, and their tops in locals. The blocks are
    // left as they come from the allocator: an item is written when it is
    // pushed, none is read before, and a stack mostly stays far below its
    // bound (a chain of n operations keeps a few answers, not n), so the
    // pages it never reaches are never touched.
    thread_local std::unique_ptr<answer[]> answer_block;
    thread_local std::unique_ptr<uint32_t[]> found_block;
    thread_local size_t block_size = 0;
    const size_t n = tree.size;
    if (block_size < n) {
        // the old blocks go first: the two sizes are never held at once
        answer_block.reset();
        found_block.reset();
        block_size = 0;
        answer_block = std::make_unique_for_overwrite<answer[]>(n);
        found_block = std::make_unique_for_overwrite<uint32_t[]>(n);
        block_size = n;
    }
    answer *const answers = answer_block.get();
    uint32_t *const found = found_block.get();
    size_t answers_top = 0, found_top = 0;   // by falling index
    for (size_t i = n; i-- > 0;) {
        const fe_operator_kind k = tree.kinds[i];
        const uint32_t operands = tree.counts[i];
        if (operands > answers_top)
            return false;
        uint32_t size = 1;
        bool all = true;
        for (uint32_t j = 0; j < operands; ++j) {
            const answer &a = answers[--answers_top];
            size += a.size;
            all = all && a.constant;
        }
        bool constant;
        if (k == fe_op_none || k == fe_op_sizeof || k == fe_op_alignof) {
            while (found_top && found[found_top - 1] < i + size)
                --found_top;
            if (k == fe_op_none) {
                constant = constant_leaf(tree.nodes[i]);
            } else {
                // its operand is not evaluated; a variable-length array's is
                fe_type t = operands ? fe_expr_type(tree.nodes[i + 1]) : nullptr;
                constant = !(t && fe_is_variable_length_array(fe_skip_typerefs(t)));
            }
        } else {
            constant = all && (constant_operation(k) || (k == fe_op_other && operands == 1));
        }
        if (constant)
            found[found_top++] = uint32_t(i);
        answers[answers_top++] = {size, constant};
    }
    if (answers_top != 1)
        return false;
    out.reserve(found_top);
    for (size_t j = 0; j < found_top; ++j)
        out.insert(tree.nodes[found[j]]);
    return true;
}

// An integer constant expression without side effects: one constant.
bool folded_constant(fe_expr e, int64_t *value, bool *is_unsigned)
{
    if (!e || !constant_nodes)
        return false;
    return constant_nodes->constant_value(e, value, is_unsigned);
}

bool is_operation(fe_expr e)
{
    // the operator first: a leaf is never an operation, and a folded
    // constant is looked for only where it decides
    fe_operator_kind k;
    e = il_node_op(e, &k);
    if (!e)
        return false;
    if (k == fe_op_none || k == fe_op_paren || k == fe_op_other)
        return false;
    int64_t v;
    bool u;
    return implicit_cast_op(e, k) || !folded_constant(e, &v, &u);
}

// The operand with implicit operations skipped (their first operand), with
// its operator in *op.
fe_expr skip_implicit_ops_op(fe_expr e, fe_operator_kind *op)
{
    e = il_node_op(e, op);
    // a conversion's one operand
    while (e && implicit_cast_op(e, *op))
        e = il_node_op(fe_cast_operand(e), op);
    return e;
}

fe_expr skip_implicit_ops(fe_expr e)
{
    fe_operator_kind k;
    return skip_implicit_ops_op(e, &k);
}

bool comparison_or_logical(fe_operator_kind k)
{
    return k == fe_op_not || (k >= fe_op_less && k <= fe_op_not_equal) || k == fe_op_logical_and ||
           k == fe_op_logical_or;
}

bool object_or_function_pointer(fe_type t)
{
    fe_type s = fe_skip_typerefs(t);
    return s && fe_kind_of(s) == tk_pointer;
}

int constant_size(int64_t v, bool is_unsigned)
{
    if (is_unsigned) {
        uint64_t u = uint64_t(v);
        return u <= 0xFF ? 1 : u <= 0xFFFF ? 2 : u <= 0xFFFFFFFFu ? 4 : 8;
    }
    if (v >= -128 && v <= 255)
        return 1;
    if (v >= -32768 && v <= 65535)
        return 2;
    if (v >= INT32_MIN && v <= int64_t(UINT32_MAX))
        return 4;
    return 8;
}

} // namespace

int type_essential_category(fe_type t, bool character, fe_type node_type)
{
    if (character)
        return 2;
    if (!t)
        return 0;
    fe_type s = fe_skip_typerefs(t);
    if (fe_is_boolean_type(t) || fe_is_boolean_type(s))
        return 1;
    fe_type_kind k = fe_kind_of(s);
    if (k == tk_integer && fe_integer_kind(s) == 0 && !fe_is_enum_type(s))
        return 2;
    if (k == tk_float || k == tk_imaginary || k == tk_complex)
        return 5;
    fe_type n = node_type ? fe_skip_typerefs(node_type) : s;
    if (fe_is_enum_type(n) || fe_is_enum_type(s)) {
        int *id = fe_type_result_id(fe_is_enum_type(n) ? n : s);
        return 6 + (id && *id > 0 ? *id : 0);
    }
    if (k != tk_integer)
        return 0;
    return fe_type_is_signed_integer(s) ? 3 : 4;
}

namespace {

// The category of an operand of type t and its size before a constant's
// own size replaces it.
void type_terms_uncached(fe_type t, bool character, int *category, int *size)
{
    int cat = type_essential_category(t, character, t);
    fe_type s = fe_skip_typerefs(t);
    *size = cat == 1 ? 0 : int(fe_type_size(s));
    if (s && (fe_kind_of(s) == tk_pointer || fe_kind_of(s) == tk_array))
        *size = 8;
    *category = cat;
}

// type_terms_uncached per type handle, for the few types a unit's operands
// have. An answer holds while the unit and the Boolean type names stay the
// same; an enumeration's category is read from its result-file id at each
// use (the id is given when the result file first names the type), and a
// size is kept only where the type cannot be completed later.
struct type_terms_slot {
    fe_type key = nullptr;
    int category = 0;
    int size = 0;
    int *enum_id = nullptr;   // the enumeration's id slot, or null
    bool size_kept = false;
};

constexpr size_t type_terms_slots = 512;

struct type_terms_table {
    type_terms_slot slot[type_terms_slots];
    unsigned unit = 0;          // units count from 1: 0 is a table never filled
    unsigned names = 0;
};

thread_local type_terms_table terms_table;

[[gnu::noinline]] void type_terms_reset(unsigned unit, unsigned names)
{
    for (type_terms_slot &s : terms_table.slot)
        s = type_terms_slot{};
    terms_table.unit = unit;
    terms_table.names = names;
}

[[gnu::noinline]] void type_terms_fill(type_terms_slot &slot, fe_type t, int *category, int *size)
{
    type_terms_uncached(t, false, category, size);
    fe_type s = fe_skip_typerefs(t);
    const fe_type_kind k = s ? fe_kind_of(s) : tk_error;
    const bool enumeration = s && fe_is_enum_type(s);
    slot.key = t;
    slot.category = *category;
    slot.size = *size;
    slot.enum_id = *category >= 6 ? fe_type_result_id(s) : nullptr;
    slot.size_kept = *category == 1 || k == tk_pointer || k == tk_array || k == tk_float || k == tk_complex ||
                     (k == tk_integer && (!enumeration || !fe_type_is_incomplete(s)));
}

void type_terms(fe_type t, bool character, int *category, int *size)
{
    const unsigned unit = fe_unit_number();
    if (!t || character || unit == 0) {
        type_terms_uncached(t, character, category, size);
        return;
    }
    const unsigned names = boolean_type_names_generation();
    if (terms_table.unit != unit || terms_table.names != names)
        type_terms_reset(unit, names);
    const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(t));
    static_assert(type_terms_slots == size_t(1) << 9, "the hash keeps 9 bits");
    type_terms_slot &slot = terms_table.slot[(bits * 0x9E3779B97F4A7C15ull) >> 55];
    if (slot.key != t || !slot.size_kept) {
        type_terms_fill(slot, t, category, size);
        return;
    }
    *category = slot.enum_id ? 6 + (*slot.enum_id > 0 ? *slot.enum_id : 0) : slot.category;
    *size = slot.size;
}

// The category and size of a node of type t: a signed or unsigned constant
// takes the size of its value (a negated unsigned one counts as signed), a
// character constant size 1.
int category_with_constant(fe_type t, bool constant, bool character, int64_t value, bool is_unsigned, bool negated,
                           int *size)
{
    int cat = 0;
    type_terms(t, character, &cat, size);
    if (constant && (cat == 3 || cat == 4)) {
        *size = constant_size(value, is_unsigned && !negated);
        if (negated && cat == 4)
            cat = 3;
    }
    if (constant && cat == 2)
        *size = 1;
    return cat;
}

// The type an operand's category is read from: an enumeration constant's
// enumeration (a C enumerator has type int, its category is its
// enumeration's all the same). Inlined: the walk asks it of every node.
__attribute__((always_inline)) inline fe_type operand_type(fe_expr e, fe_operator_kind k)
{
    if (k == fe_op_none)
        if (fe_decl d = fe_expr_referenced_decl(e); d && fe_decl_kind_of(d) == fe_dk_enumerator)
            if (fe_type t = fe_enumerator_enumeration(d))
                return t;
    return fe_expr_type(e);
}

} // namespace

int essential_category(fe_expr e, int *size)
{
    e = il_node(e);
    int dummy;
    if (!size)
        size = &dummy;
    *size = 0;
    if (!e)
        return 0;
    // a constant: its type before the front end converted it, the cast's
    // type when it came from an explicit cast
    int64_t value = 0;
    bool is_unsigned = false;
    fe_expr looked = e;
    bool constant = folded_constant(e, &value, &is_unsigned);
    bool negated = false;
    if (constant) {
        looked = skip_implicit_ops(e);
        if (fe_expr_operator(looked) == fe_op_minus) {
            negated = true;
        }
    }
    const bool character = constant && (fe_expr_literal(looked, nullptr) == fe_lit_character);
    fe_operator_kind k = fe_expr_operator(looked);
    return category_with_constant(operand_type(looked, k), constant, character, value, is_unsigned, negated, size);
}

namespace {

struct operand_info {
    int category = 0;
    int size = 0;
    fe_type type = nullptr;
    fe_expr expr = nullptr;
    bool present = false;
};

// essential_category of a node that is its own skip_implicit_ops, whose
// operator is k and type t
int essential_category_of(fe_expr e, fe_operator_kind k, fe_type t, int *size)
{
    int64_t value = 0;
    bool is_unsigned = false;
    const bool constant = folded_constant(e, &value, &is_unsigned);
    const bool negated = constant && k == fe_op_minus;
    const bool character = constant && (fe_expr_literal(e, nullptr) == fe_lit_character);
    return category_with_constant(t, constant, character, value, is_unsigned, negated, size);
}

// The essential type of a composite operation is not its C type: an
// arithmetic or bitwise operation ('+', '-', '*', '/', '%', '&', '|', '^')
// of two operands of one integer category (signed, or unsigned) is of that
// category and of the wider of their sizes, and so is a '?:' of two such
// second and third operands; a shift of an unsigned left operand is of
// that operand's type. Any other operation is of its node's type.
bool widening_operator(fe_operator_kind k)
{
    switch (k) {
    case fe_op_add: case fe_op_subtract: case fe_op_multiply: case fe_op_divide: case fe_op_remainder:
    case fe_op_bit_and: case fe_op_bit_or: case fe_op_bit_xor: case fe_op_conditional:
    case fe_op_shift_left: case fe_op_shift_right:
        return true;
    default:
        return false;
    }
}

bool shift_operator(fe_operator_kind k) { return k == fe_op_shift_left || k == fe_op_shift_right; }

struct essential_terms {
    int category = 0;
    int size = 0;
};

// The answers for the operations of the tree at hand: a chain of nested
// operations is looked at once, not again at each of its nodes.
std::unordered_map<fe_expr, essential_terms> *operation_terms_memo = nullptr;

// A node (its own skip_implicit_ops, operator k) whose terms come from its
// operands': a widening operation that is no folded constant.
bool widening_operation(fe_expr e, fe_operator_kind k)
{
    int64_t v;
    bool u;
    return e && widening_operator(k) && !folded_constant(e, &v, &u);
}

// A node (its own skip_implicit_ops, operator k) that is a Boolean value
// whatever its C type: a comparison, a logical operation, the constant true
// or false of <stdbool.h> (int constants to C).
bool boolean_valued(fe_expr e, fe_operator_kind k)
{
    return comparison_or_logical(k) ||
           (k == fe_op_none && fe_boolean_macros_possible() && fe_expr_is_boolean_macro_constant(e));
}

// The terms of a node (its own skip_implicit_ops) from its type alone; a
// Boolean value has the Boolean category and size 0, the size of every
// Boolean type.
essential_terms node_terms(fe_expr e, fe_operator_kind k)
{
    essential_terms t;
    t.category = essential_category_of(e, k, operand_type(e, k), &t.size);
    if (boolean_valued(e, k)) {
        t.category = 1;
        t.size = 0;
    }
    return t;
}

// The two operands whose terms decide a widening operation's (its second
// and third for '?:'), implicit operations skipped.
void widening_operands(fe_expr e, fe_operator_kind k, fe_expr out[2], fe_operator_kind kinds[2])
{
    fe_expr_list ops = fe_expr_operand_list(e);
    const size_t first = k == fe_op_conditional ? 1 : 0;
    for (size_t i = 0; i < 2; ++i) {
        kinds[i] = fe_op_none;
        out[i] = first + i < ops.size() ? skip_implicit_ops_op(ops[first + i], &kinds[i]) : nullptr;
    }
}

// A widening operation's terms from its deciding operands' (x, t).
essential_terms combined_terms(fe_expr e, fe_operator_kind k, const fe_expr *x, const essential_terms *t)
{
    if (shift_operator(k))
        return x[0] && t[0].category == 4 ? t[0] : node_terms(e, k);
    if (x[0] && x[1] && t[0].category == t[1].category && (t[0].category == 3 || t[0].category == 4))
        return {t[0].category, std::max(t[0].size, t[1].size)};
    // a choice between two Boolean values is one
    if (k == fe_op_conditional && x[0] && x[1] && t[0].category == 1 && t[1].category == 1)
        return {1, 0};
    return node_terms(e, k);
}

// The terms of a widening operation, found bottom-up over the widening
// operations under it.
essential_terms widening_terms(fe_expr root, fe_operator_kind root_kind)
{
    std::unordered_map<fe_expr, essential_terms> local;
    std::unordered_map<fe_expr, essential_terms> &memo = operation_terms_memo ? *operation_terms_memo : local;
    if (auto found = memo.find(root); found != memo.end())
        return found->second;
    struct item {
        fe_expr node;
        fe_operator_kind kind;
        bool expanded;
    };
    std::vector<item> work{{root, root_kind, false}};
    while (!work.empty()) {
        item it = work.back();
        work.pop_back();
        if (memo.count(it.node))
            continue;
        fe_expr x[2];
        fe_operator_kind xk[2];
        widening_operands(it.node, it.kind, x, xk);
        if (!it.expanded) {
            work.push_back({it.node, it.kind, true});
            for (int i = 0; i < 2; ++i)
                if (widening_operation(x[i], xk[i]) && !memo.count(x[i]))
                    work.push_back({x[i], xk[i], false});
            continue;
        }
        essential_terms t[2];
        for (int i = 0; i < 2; ++i)
            if (x[i])
                t[i] = widening_operation(x[i], xk[i]) ? memo[x[i]] : node_terms(x[i], xk[i]);
        memo[it.node] = combined_terms(it.node, it.kind, x, t);
    }
    return memo[root];
}

// The essential terms of a node (its own skip_implicit_ops, operator k).
essential_terms terms_of(fe_expr e, fe_operator_kind k)
{
    if (!widening_operation(e, k))
        return node_terms(e, k);
    fe_expr x[2];
    fe_operator_kind xk[2];
    widening_operands(e, k, x, xk);
    // operands that are no widening operations are answered at once: no
    // table for the commonest case
    if (widening_operation(x[0], xk[0]) || widening_operation(x[1], xk[1]))
        return widening_terms(e, k);
    essential_terms t[2];
    for (int i = 0; i < 2; ++i)
        if (x[i])
            t[i] = node_terms(x[i], xk[i]);
    return combined_terms(e, k, x, t);
}

operand_info describe(fe_expr e)
{
    operand_info o;
    fe_operator_kind k;
    e = skip_implicit_ops_op(e, &k);
    if (!e)
        return o;
    o.present = true;
    o.expr = e;
    o.type = operand_type(e, k);
    const essential_terms t = terms_of(e, k);
    o.category = t.category;
    o.size = t.size;
    return o;
}

bool is_variable_reference(fe_expr e)
{
    fe_decl d = fe_expr_referenced_decl(e);
    return d && fe_expr_operator(e) == fe_op_none &&
           (fe_decl_kind_of(d) == fe_dk_variable || fe_decl_kind_of(d) == fe_dk_parameter);
}

bool non_negative_constant(fe_expr e)
{
    int64_t v = 0;
    bool u = false;
    return e && fe_expr_constant(e, &v, &u) && (u || v >= 0);
}

void add(std::vector<rule_id> &rules, rule_id r)
{
    if (rules.size() < 4)
        rules.push_back(r);
}

// The operand-category rules of one operand.
void category_rules(fe_operator_kind k, int which, const operand_info &o, std::vector<rule_id> &rules)
{
    const int c = o.category;
    const bool boolean = c == 1, character = c == 2, sign = c == 3, floating = c == 5, enumeration = c >= 6;
    switch (k) {
    case fe_op_minus:
        if (boolean) add(rules, QVR_100_103);
        else if (character) add(rules, QVR_100_104);
        else if (enumeration) add(rules, QVR_100_105);
        else if (c == 4) add(rules, QVR_100_108);
        break;
    case fe_op_plus:
        if (boolean) add(rules, QVR_100_103);
        else if (character) add(rules, QVR_100_104);
        else if (enumeration) add(rules, QVR_100_105);
        break;
    case fe_op_not: case fe_op_logical_and: case fe_op_logical_or:
        if (c >= 2 || (c == 0 && is_variable_reference(o.expr)))
            add(rules, QVR_100_102);
        break;
    case fe_op_post_increment: case fe_op_post_decrement: case fe_op_pre_increment: case fe_op_pre_decrement:
    case fe_op_add: case fe_op_subtract: case fe_op_add_assign: case fe_op_subtract_assign:
        if (boolean) add(rules, QVR_100_103);
        else if (enumeration) add(rules, QVR_100_105);
        break;
    case fe_op_multiply: case fe_op_divide: case fe_op_multiply_assign: case fe_op_divide_assign:
    case fe_op_remainder: case fe_op_remainder_assign:
        if (boolean) add(rules, QVR_100_103);
        else if (character) add(rules, QVR_100_104);
        else if (enumeration) add(rules, QVR_100_105);
        else if (floating && (k == fe_op_remainder || k == fe_op_remainder_assign)) add(rules, QVR_100_101);
        break;
    case fe_op_complement: case fe_op_bit_and: case fe_op_bit_or: case fe_op_bit_xor: case fe_op_and_assign:
    case fe_op_or_assign: case fe_op_xor_assign:
        if (boolean) add(rules, QVR_100_103);
        else if (character) add(rules, QVR_100_104);
        else if (sign) add(rules, QVR_100_106);
        else if (floating) add(rules, QVR_100_101);
        else if (enumeration) { add(rules, QVR_100_105); add(rules, QVR_100_106); }
        break;
    case fe_op_shift_left: case fe_op_shift_right: case fe_op_shift_left_assign: case fe_op_shift_right_assign:
        if (boolean) add(rules, QVR_100_103);
        else if (character) add(rules, QVR_100_104);
        else if (floating) add(rules, QVR_100_101);
        else if (which == 0 && sign) add(rules, QVR_100_106);
        else if (which == 0 && enumeration) { add(rules, QVR_100_105); add(rules, QVR_100_106); }
        else if (which == 1 && enumeration) add(rules, QVR_100_107);
        else if (which == 1 && sign && !non_negative_constant(o.expr)) add(rules, QVR_100_107);
        break;
    case fe_op_less: case fe_op_greater: case fe_op_less_equal: case fe_op_greater_equal:
        if (boolean) add(rules, QVR_100_103);
        break;
    default:
        break;
    }
}

bool examined(fe_operator_kind k)
{
    switch (k) {
    case fe_op_cast: case fe_op_minus: case fe_op_plus: case fe_op_complement: case fe_op_not:
    case fe_op_post_increment: case fe_op_post_decrement: case fe_op_pre_increment: case fe_op_pre_decrement:
    case fe_op_add: case fe_op_subtract: case fe_op_multiply: case fe_op_divide: case fe_op_remainder:
    case fe_op_shift_left: case fe_op_shift_right: case fe_op_bit_and: case fe_op_bit_or: case fe_op_bit_xor:
    case fe_op_less: case fe_op_greater: case fe_op_less_equal: case fe_op_greater_equal:
    case fe_op_logical_and: case fe_op_logical_or: case fe_op_subscript: case fe_op_conditional: case fe_op_call:
        return true;
    default:
        return k >= fe_op_assign && k <= fe_op_or_assign;
    }
}

void check_essential_types(fe_expr node, fe_type target);

// A composite expression: after the implicit operations, an arithmetic,
// shift or bitwise operation, or a '?:' whose second or third operand is
// composite (a folded constant is none).
// The answers for the '?:' nodes of the tree at hand: a chain of nested
// conditional operators is looked at once, not again at each of its nodes.
std::unordered_map<fe_expr, bool> *composite_conditionals = nullptr;

bool composite_operator(fe_operator_kind k)
{
    switch (k) {
    case fe_op_add: case fe_op_subtract: case fe_op_multiply: case fe_op_divide: case fe_op_remainder:
    case fe_op_shift_left: case fe_op_shift_right: case fe_op_bit_and: case fe_op_bit_or: case fe_op_bit_xor:
        return true;
    default:
        return false;
    }
}

bool is_composite_expression(fe_expr e)
{
    e = skip_implicit_ops(e);
    if (!e || !is_operation(e))
        return false;
    fe_operator_kind k = fe_expr_operator(e);
    if (k != fe_op_conditional)
        return composite_operator(k);
    std::unordered_map<fe_expr, bool> local;
    std::unordered_map<fe_expr, bool> &memo = composite_conditionals ? *composite_conditionals : local;
    // post-order over the nested '?:' of the second and third operands
    struct item {
        fe_expr node;
        bool expanded;
    };
    std::vector<item> work{{e, false}};
    while (!work.empty()) {
        item it = work.back();
        work.pop_back();
        if (memo.count(it.node))
            continue;
        fe_expr_list o = fe_expr_operand_list(it.node);
        fe_expr branch[2] = {nullptr, nullptr};
        if (o.size() == 3) {
            branch[0] = skip_implicit_ops(o[1]);
            branch[1] = skip_implicit_ops(o[2]);
        }
        bool composite = false, waiting = false;
        for (fe_expr x : branch) {
            if (!x || !is_operation(x))
                continue;
            fe_operator_kind xk = fe_expr_operator(x);
            if (xk != fe_op_conditional) {
                composite = composite || composite_operator(xk);
                continue;
            }
            auto found = memo.find(x);
            if (found != memo.end()) {
                composite = composite || found->second;
            } else {
                if (!waiting && !it.expanded)
                    work.push_back({it.node, true});
                waiting = true;
                work.push_back({x, false});
            }
        }
        if (!waiting)
            memo[it.node] = composite;
    }
    auto found = memo.find(e);
    return found != memo.end() && found->second;
}

// Assignment categories and sizes: target 0, source 1.
void assignment_rules(const operand_info &target, const operand_info &source, std::vector<rule_id> &rules)
{
    if (!target.present || !source.present)
        return;
    if (target.category != source.category &&
        !(target.category == 4 && source.category == 3 && non_negative_constant(source.expr)))
        rules.push_back(QVR_100_131);
    if (target.size < source.size)
        rules.push_back(QVR_100_130);
}

bool integer_category(int c) { return c == 3 || c == 4; }

// Character arithmetic: '+' and '-' with a character operand.
void character_rules(fe_operator_kind k, const operand_info *o, std::vector<rule_id> &rules)
{
    const bool plus = k == fe_op_add || k == fe_op_add_assign;
    const bool minus = k == fe_op_subtract || k == fe_op_subtract_assign;
    if (!plus && !minus)
        return;
    const int a = o[0].category, b = o[1].category;
    if (a == 2) {
        const bool fine = b == 0 || integer_category(b) || (minus && b == 2);
        if (!fine)
            rules.push_back(QVR_100_120);
    } else if (b == 2) {
        if (minus || !(a == 0 || integer_category(a)))
            rules.push_back(QVR_100_120);
    }
}

// The usual arithmetic conversions of a binary operator, then the composite
// operands of one.
void conversion_rules(fe_operator_kind k, const operand_info *o, std::vector<rule_id> &rules)
{
    const operand_info *x = &o[0], *y = &o[1];
    bool differ = false;
    switch (k) {
    case fe_op_add: case fe_op_add_assign:
        differ = x->category != y->category && !(x->category == 2 && integer_category(y->category)) &&
                 !(y->category == 2 && integer_category(x->category));
        break;
    case fe_op_subtract: case fe_op_subtract_assign:
        differ = x->category != y->category && !(x->category == 2 && integer_category(y->category));
        break;
    case fe_op_multiply: case fe_op_divide: case fe_op_remainder: case fe_op_shift_left: case fe_op_shift_right:
    case fe_op_less: case fe_op_greater: case fe_op_less_equal: case fe_op_greater_equal:
    case fe_op_equal: case fe_op_not_equal: case fe_op_bit_and: case fe_op_bit_xor: case fe_op_bit_or:
    case fe_op_multiply_assign: case fe_op_divide_assign: case fe_op_remainder_assign:
    case fe_op_shift_left_assign: case fe_op_shift_right_assign: case fe_op_and_assign: case fe_op_xor_assign:
    case fe_op_or_assign: case fe_op_logical_and: case fe_op_logical_or: case fe_op_comma:
        differ = x->category != y->category;
        break;
    case fe_op_conditional:
        x = &o[1];
        y = &o[2];
        differ = x->category != y->category;
        break;
    default:
        return;
    }
    if (!x->present || !y->present)
        return;
    if (differ)
        rules.push_back(QVR_100_140);
    if ((is_composite_expression(x->expr) && y->size > x->size) ||
        (is_composite_expression(y->expr) && x->size > y->size))
        rules.push_back(QVR_100_170);
}

bool same_enumeration(const operand_info &a, const operand_info &b)
{
    if (a.category != b.category)
        return false;
    if (a.category > 6)
        return true;
    return fe_types_same(fe_skip_typerefs(a.type), fe_skip_typerefs(b.type));
}

// An explicit cast: operand 0 the converted value, operand 1 its operand.
void cast_rules(const operand_info *o, std::vector<rule_id> &rules)
{
    const operand_info &to = o[0], &from = o[1];
    if (!from.present)
        return;
    const int t = to.category, f = from.category;
    bool report = false;
    if (t == 1) {
        int64_t v = 0;
        bool u = false;
        const bool zero_or_one = integer_category(f) && fe_expr_constant(from.expr, &v, &u) && (v == 0 || v == 1);
        report = f != 1 && !zero_or_one;
    } else if (t == 2) {
        report = f == 1 || f == 5;
    } else if (t == 3 || t == 4) {
        report = f == 1;
    } else if (t == 5) {
        report = f == 1 || f == 2;
    } else if (t >= 6) {
        report = !same_enumeration(to, from);
    }
    if (report)
        rules.push_back(QVR_100_150);
    if (is_composite_expression(from.expr) && (t != f || to.size > from.size))
        rules.push_back(QVR_100_180);
}

// The pointer rules of a cast or an assignment: target operand 0, source 1.
void pointer_rules(bool is_cast, const operand_info &target, const operand_info &source, std::vector<rule_id> &rules)
{
    if (!target.present || !source.present)
        return;
    pointer_conversion c;
    c.is_cast = is_cast;
    c.target = target.type;
    c.target_category = target.category;
    c.source = source.type;
    c.source_category = source.category;
    c.source_expr = source.expr;
    pointer_conversion_rules(c, rules);
}

void check_operation_types(fe_expr node, fe_type target);
void check_operation_types_of(fe_expr node, fe_operator_kind k, fe_type target);

void check_essential_types(fe_expr node, fe_type target)
{
    node = il_node(node);
    if (!node || (!target && !is_operation(node)))
        return;
    check_operation_types(node, target);
}

// check_essential_types of a node il_node has stepped to, known to be an
// operation when there is no target (the tree walk knows both)
void check_operation_types(fe_expr node, fe_type target)
{
    fe_operator_kind k;
    node = skip_implicit_ops_op(node, &k);
    if (!node)
        return;
    check_operation_types_of(node, k, target);
}

// check_operation_types of a node with no implicit operation left to skip,
// whose operator the caller has asked already
// A list of rules whose block is kept from one use to the next (a nested
// use, while one is open, gets a block of its own).
struct kept_rules {
    std::vector<rule_id> list;
    kept_rules()
    {
        list.swap(spare());
        list.clear();
    }
    ~kept_rules() { list.swap(spare()); }
    kept_rules(const kept_rules &) = delete;
    kept_rules &operator=(const kept_rules &) = delete;
    static std::vector<rule_id> &spare()
    {
        thread_local std::vector<rule_id> block;
        return block;
    }
};

// Each argument of a call (ops: the callee, then the arguments) against its
// parameter, as the assignment of its value would be checked.
void check_call_arguments(fe_expr node, const fe_expr_list &ops)
{
    fe_expr callee = fe_call_callee(node);
    fe_decl routine = callee ? fe_expr_referenced_decl(callee) : nullptr;
    if (routine && fe_decl_kind_of(routine) == fe_dk_routine) {
        const size_t params = fe_routine_parameter_count(routine);
        for (size_t i = 0; i < params && i + 1 < ops.size(); ++i)
            check_essential_types(ops[i + 1], fe_decl_type(fe_routine_parameter(routine, i)));
    }
}

void check_operation_types_of(fe_expr node, fe_operator_kind k, fe_type target)
{
    kept_rules kept;
    std::vector<rule_id> &rules = kept.list;
    if (target) {
        // assignment mode: the target type against the node
        operand_info t;
        t.present = true;
        t.type = target;
        type_terms(target, false, &t.category, &t.size);
        operand_info src = describe(node);
        if (object_or_function_pointer(target) || object_or_function_pointer(src.type)) {
            pointer_rules(false, t, src, rules);
        } else {
            assignment_rules(t, src, rules);
            if (src.present && is_composite_expression(src.expr) && src.size < t.size)
                rules.push_back(QVR_100_160);
        }
    } else {
        if (!examined(k))
            return;
        fe_expr_list ops = fe_expr_operand_list(node);
        if (k == fe_op_call) {
            // a call's rules are its arguments' against its parameters: no
            // rule below reads the categories of its operands
            check_call_arguments(node, ops);
            return;
        }
        operand_info o[3];
        if (k == fe_op_cast) {
            o[0].present = true;
            o[0].expr = node;
            o[0].type = fe_expr_type(node);
            type_terms(o[0].type, false, &o[0].category, &o[0].size);
            if (!ops.empty())
                o[1] = describe(ops.front());
        } else {
            for (size_t i = 0; i < 3 && i < ops.size(); ++i)
                o[i] = describe(ops[i]);
        }
        // an array operand is converted to a pointer, whichever side it
        // stands on (a subscript's array decides which operand is the index)
        bool pointer = false;
        for (const operand_info &x : o)
            pointer = pointer || (x.present && (object_or_function_pointer(x.type) ||
                                                (k != fe_op_subscript && k != fe_op_cast &&
                                                 fe_kind_of(fe_skip_typerefs(x.type)) == tk_array)));
        if (!pointer) {
            if (k == fe_op_subscript) {
                // the index: operand 1 when operand 0 is an array, else operand 0
                const operand_info &index =
                    fe_kind_of(fe_skip_typerefs(o[0].type)) == tk_array || object_or_function_pointer(o[0].type)
                        ? o[1] : o[0];
                if (index.category == 2) add(rules, QVR_100_104);
                else if (index.category == 5) add(rules, QVR_100_101);
                else if (index.category == 1) add(rules, QVR_100_103);
            } else if (k == fe_op_conditional) {
                if (o[0].category >= 2)
                    add(rules, QVR_100_102);
            } else if (k != fe_op_cast) {
                for (int i = 0; i < 3; ++i)
                    if (o[i].present)
                        category_rules(k, i, o[i], rules);
            }
            character_rules(k, o, rules);
            if (k >= fe_op_assign && k <= fe_op_or_assign)
                assignment_rules(o[0], o[1], rules);
            conversion_rules(k, o, rules);
            if (k == fe_op_cast)
                cast_rules(o, rules);
            if (k == fe_op_assign && o[1].present && is_composite_expression(o[1].expr) && o[1].size < o[0].size)
                rules.push_back(QVR_100_160);
        } else if (k == fe_op_cast || k == fe_op_assign) {
            pointer_rules(k == fe_op_cast, o[0], o[1], rules);
        }
    }
    if (rules.empty())
        return;
    // the position is looked up only for a report
    source_position at = fe_expr_operator_position(node);
    for (rule_id r : rules)
        report_rule_at(r, &at);
}

// A node the walk below checks as an operation of its own (k its
// operator): an operation, integer constant expressions included (each
// one's constant operations are checked as written), but no sizeof or
// _Alignof whose value is a constant (its operand is not evaluated).
bool checked_operation(fe_expr e, fe_operator_kind k)
{
    if (k == fe_op_none || k == fe_op_paren || k == fe_op_other)
        return false;
    if (k != fe_op_sizeof && k != fe_op_alignof)
        return true;
    int64_t v;
    bool u;
    return !folded_constant(e, &v, &u);
}

// One walk over an expression tree: the node callback before its operands.
struct walk_item {
    fe_expr node;
    fe_expr parent;
};

void walk_tree(fe_expr root);

// While a body's statements are walked: the compound statements of the
// statement expressions met in its expressions, whose statements the body
// walk visits as its own.
thread_local std::vector<fe_stmt> *nested_statements = nullptr;

void check_expression_tree(fe_expr root, fe_type target)
{
    // an expression the front end could not analyse has no types to check
    if (fe_expr_holds_error(root))
        return;
    // the tree's kept preorder, when there is one, stands for the
    // constant search's walk and gives the character walk its operators
    expression_preorder tree;
    expr_set constants;
    const bool from_preorder = root && kept_expression_preorder(root, &tree) && tree.size && tree.nodes[0] == root &&
                               find_constants_in(tree, constants);
    if (!from_preorder)
        constants = find_constants(root);
    std::unordered_map<fe_expr, bool> conditionals;
    std::unordered_map<fe_expr, essential_terms> operation_terms;
    // the constant operations are walked and asked for their values: each
    // node's value found once, from its operands'
    fe_constant_scope values;
    const expr_set *outer = constant_nodes;
    std::unordered_map<fe_expr, bool> *outer_conditionals = composite_conditionals;
    std::unordered_map<fe_expr, essential_terms> *outer_terms = operation_terms_memo;
    constant_nodes = &constants;
    composite_conditionals = &conditionals;
    operation_terms_memo = &operation_terms;
    // an initializer is checked as the assignment of its value would be:
    // the value against the object's type, then every operation of it as
    // in a body
    if (target)
        check_essential_types(root, target);
    walk_tree(root);
    constant_nodes = outer;
    composite_conditionals = outer_conditionals;
    operation_terms_memo = outer_terms;
    // the second walk: the character-type rules
    if (from_preorder)
        check_char_uses_of(tree);
    else
        check_char_uses(root);
}

void walk_tree(fe_expr root)
{
    // the work list's block is kept from one tree to the next
    thread_local std::vector<walk_item> kept;
    std::vector<walk_item> work;
    work.swap(kept);
    work.clear();
    if (root)
        work.push_back({root, nullptr});
    bool after_explicit_cast = false;
    while (!work.empty()) {
        walk_item it = work.back();
        work.pop_back();
        // is_operation of the node il_node steps to, with its operator and
        // the cast's kind asked once for the tests below as well
        fe_operator_kind k;
        fe_expr e = il_node_op(it.node, &k);
        if (!e)
            continue;
        if (k == fe_op_none || k == fe_op_paren || k == fe_op_other)
            continue;
        const bool implicit = implicit_cast_op(e, k);
        const bool is_explicit = k == fe_op_cast && !implicit;
        // a constant sizeof or _Alignof is one constant: its operand is not
        // evaluated
        if (!implicit && !checked_operation(e, k))
            continue;
        // the operator's position, looked up for a report only
        source_position at_value{};
        bool at_known = false;
        auto at_of = [&]() -> const source_position * {
            if (!at_known) {
                at_value = fe_expr_operator_position(e);
                at_known = true;
            }
            return &at_value;
        };
        if (k == fe_op_statement_expression && nested_statements) {
            if (fe_stmt body = fe_statement_expression_body(e))
                nested_statements->push_back(body);
        }
        if (k == fe_op_va_arg) {
            report_rule_names(QVR_160_11, at_of(), "va_arg");
        } else if (k == fe_op_call) {
            // the va_ operations are calls of the compiler's builtins
            std::string b = fe_call_builtin_name(e);
            const char *name = b.empty()                                                  ? nullptr
                               : b == "__builtin_va_start" || b == "__builtin_c23_va_start" ? "va_start"
                               : b == "__builtin_va_end"                                  ? "va_end"
                               : b == "__builtin_va_copy"                                 ? "va_copy"
                                                                                          : nullptr;
            if (name)
                report_rule_names(QVR_160_11, at_of(), name);
        }
        // an implicit operation is checked as its operand: once, where the
        // walk visits that operand when it is an operation itself
        // (a node that is no implicit operation is its own skip_implicit_ops)
        if (!implicit)
            check_operation_types_of(e, k, nullptr);
        fe_expr parent = it.parent;
        if (k >= fe_op_assign && k <= fe_op_or_assign && parent && fe_expr_operator(parent) != fe_op_comma)
            report_rule_at(QVR_130_12, at_of());
        if (is_explicit) {
            after_explicit_cast = true;
        } else {
            if ((k == fe_op_complement || k == fe_op_shift_left) && !after_explicit_cast) {
                // the operand under its promotion: the type as written
                fe_expr_list o = fe_expr_operand_list(e);
                fe_type t = o.empty() ? nullptr : fe_skip_typerefs(fe_expr_type(skip_implicit_ops(o.front())));
                int kind = t && fe_kind_of(t) == tk_integer && !fe_is_enum_type(t) ? fe_integer_kind(t) : -1;
                if (kind == 2 || kind == 4)
                    report_rule_at(QVR_100_50, at_of());
            }
            after_explicit_cast = false;
        }
        if (implicit) {
            // the conversions the front end inserted are one step: the walk
            // goes on at the operand they convert
            if (fe_expr inner = skip_implicit_ops(e))
                work.push_back({inner, it.parent});
            continue;
        }
        fe_expr_list ops = fe_expr_operand_list(e);
        for (auto o = ops.rbegin(); o != ops.rend(); ++o)
            if (*o)
                work.push_back({*o, e});
    }
    work.swap(kept);
}

} // namespace

namespace {

// The statements of a body, or of a statement expression, with the
// statements nested in them (those of the statement expressions met in
// their expressions too): their expressions' trees, and the returned values
// against the return type (none: not checked).
void walk_statements(fe_stmt body, fe_type return_type)
{
    struct body_work_tag {};
    kept_vector<fe_stmt, body_work_tag> kept;
    std::vector<fe_stmt> &work = kept.list;
    work.push_back(body);
    std::vector<fe_stmt> nested;
    while (!work.empty()) {
        fe_stmt s = work.back();
        work.pop_back();
        if (fe_expr e = fe_stmt_as_expr(s)) {
            std::vector<fe_stmt> *outer = nested_statements;
            nested_statements = &nested;
            check_expression_tree(e, nullptr);
            nested_statements = outer;
            // the statements of its statement expressions, in their order
            for (auto n = nested.rbegin(); n != nested.rend(); ++n)
                work.push_back(*n);
            nested.clear();
            continue;
        }
        fe_stmt_kind k = fe_stmt_kind_of(s);
        if (k == fe_sk_declaration)
            continue;   // the initializers are checked as initializers
        fe_small_list<fe_stmt> children = fe_stmt_child_list(s);
        if (k == fe_sk_return && return_type)
            for (fe_stmt c : children)
                if (fe_expr e = fe_stmt_as_expr(c); e && !fe_expr_holds_error(e)) {
                    fe_constant_scope values;
                    expr_set constants = find_constants(e);
                    constant_nodes = &constants;
                    check_essential_types(e, return_type);
                    constant_nodes = nullptr;
                }
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            if (*c)
                work.push_back(*c);
    }
}

} // namespace

void check_initializer_expr(fe_expr init, fe_type target)
{
    if (!init || !target)
        return;
    // the statement expressions of an initializer: their statements are
    // walked as a body's
    std::vector<fe_stmt> nested;
    std::vector<fe_stmt> *outer = nested_statements;
    nested_statements = &nested;
    check_expression_tree(init, target);
    nested_statements = outer;
    for (fe_stmt s : nested)
        walk_statements(s, nullptr);
}

void check_body_expressions(fe_stmt body, fe_decl routine)
{
    if (!body)
        return;
    fe_type return_type = routine ? fe_routine_return_type(routine) : nullptr;
    bool has_return_type = return_type && fe_kind_of(fe_skip_typerefs(return_type)) != tk_void;
    walk_statements(body, has_return_type ? return_type : nullptr);
    // the function's trees are checked: their kept preorders are done with
    forget_expression_preorders();
}
