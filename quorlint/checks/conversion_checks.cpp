// The conversion rules, the character rules of the second expression walk
// and the string-literal initializer rule.
#include "conversion_checks.h"

#include "name_checks.h"
#include "precedence_checks.h"
#include "report.h"
#include "rule_ids.h"

#include <cstdint>
#include <vector>

namespace {

// Type walks stop after this many levels (a type is never nested so deeply
// in real code; the bound keeps a pathological one from running away).
constexpr int type_level_limit = 4096;

fe_expr skip_parens(fe_expr e)
{
    // each step goes one node down
    while (e && fe_expr_operator(e) == fe_op_paren) {
        fe_expr_list ops = fe_expr_operand_list(e);
        e = ops.empty() ? nullptr : ops.front();
    }
    return e;
}


fe_type_kind kind_of(fe_type t) { return t ? fe_kind_of(fe_canonical_type(t)) : tk_error; }

bool integer_type(fe_type t) { return kind_of(t) == tk_integer; }

bool floating_type(fe_type t)
{
    fe_type_kind k = kind_of(t);
    return k == tk_float || k == tk_imaginary || k == tk_complex;
}

bool pointer_type(fe_type t) { return kind_of(t) == tk_pointer; }

bool truth_valued(fe_expr e)
{
    switch (fe_expr_operator(e)) {
    case fe_op_less: case fe_op_greater: case fe_op_less_equal: case fe_op_greater_equal: case fe_op_equal:
    case fe_op_not_equal: case fe_op_not: case fe_op_logical_and: case fe_op_logical_or:
        return true;
    default:
        return false;
    }
}

void report_at(rule_id r, const source_position *pos) { report_rule_at(r, pos); }

} // namespace

fe_type plain_pointer_target(fe_type t)
{
    if (!t || kind_of(t) != tk_pointer)
        return nullptr;
    return fe_pointed_to(fe_skip_typerefs(t));
}

int is_string_literal_expr(fe_expr e)
{
    for (int guard = 0; e && guard < 100000; ++guard) {
        e = skip_parens(e);
        if (!e || fe_expr_operator(e) != fe_op_cast)
            return 0;
        fe_expr_list ops = fe_expr_operand_list(e);
        fe_expr inner = ops.empty() ? nullptr : skip_parens(ops.front());
        if (fe_expr_cast(e, nullptr) == fe_cast_array_to_pointer)
            return inner && fe_expr_is_string_literal(inner) ? 1 : 0;
        e = inner;
    }
    return 0;
}

void check_string_literal_init(fe_expr init, fe_type declared, const source_position *pos)
{
    if (!init || !declared || !is_string_literal_expr(init))
        return;
    if (pointer_type(declared) && fe_pointer_target_is_const(declared))
        return;
    if (kind_of(declared) == tk_array)
        return;
    report_at(QVR_70_40, pos);
}

int constant_fits_bits(fe_expr constant, long long n)
{
    if (!constant || n <= 0)
        return 0;
    fe_type t = fe_canonical_type(fe_expr_type(constant));
    if (!t || fe_kind_of(t) != tk_integer)
        return 0;
    // an enumeration is of its underlying kind; the kinds up to unsigned int
    if (!fe_is_enum_type(t) && !fe_is_bool_type(t) && fe_integer_kind(t) > 6)
        return 0;
    if (fe_type_size(t) > 4)
        return 0;
    int bits = fe_expr_constant_value_bits(constant);
    if (bits < 0)
        return 0;
    // compared without multiplying a huge n
    return n >= 64 || bits < n * 8 ? 1 : 0;
}

int is_complex_expression(fe_expr e)
{
    e = skip_parens(e);
    if (!e)
        return 0;
    switch (fe_expr_operator(e)) {
    case fe_op_minus: case fe_op_plus: case fe_op_complement: case fe_op_not:
    case fe_op_pre_increment: case fe_op_pre_decrement: case fe_op_post_increment: case fe_op_post_decrement:
    case fe_op_multiply: case fe_op_divide: case fe_op_remainder: case fe_op_add: case fe_op_subtract:
    case fe_op_shift_left: case fe_op_shift_right:
    case fe_op_less: case fe_op_greater: case fe_op_less_equal: case fe_op_greater_equal: case fe_op_equal:
    case fe_op_not_equal: case fe_op_bit_and: case fe_op_bit_xor: case fe_op_bit_or: case fe_op_logical_and:
    case fe_op_logical_or: case fe_op_assign: case fe_op_multiply_assign: case fe_op_divide_assign:
    case fe_op_remainder_assign: case fe_op_add_assign: case fe_op_subtract_assign: case fe_op_shift_left_assign:
    case fe_op_shift_right_assign: case fe_op_and_assign: case fe_op_xor_assign: case fe_op_or_assign:
    case fe_op_comma: case fe_op_conditional: case fe_op_binary_conditional:
        // a folded constant is a constant, not an operation
        return fe_expr_constant_value_bits(e) >= 0 ? 0 : 1;
    default:
        return 0;
    }
}

void check_conversion(fe_type target, fe_type source, int implicit, const source_position *pos, fe_expr expr,
                      fe_expr constant)
{
    if (!target || !source)
        return;
    switch (kind_of(source)) {
    case tk_integer: check_integer_conversion(target, source, implicit, pos, expr, constant); break;
    case tk_float: case tk_imaginary: case tk_complex:
        check_floating_conversion(target, source, implicit, pos, expr, constant);
        break;
    case tk_pointer: check_pointer_conversion(target, source, implicit, pos, expr, constant); break;
    default: break;
    }
}

void check_integer_conversion(fe_type target, fe_type source, int implicit, const source_position *pos,
                              fe_expr expr, fe_expr constant)
{
    const long long ts = fe_type_size(target), ss = fe_type_size(source);
    if (implicit) {
        if (integer_type(target)) {
            if (ts == 0 || ss == 0 || ts == ss)
                return;
            if (ts > ss && !is_complex_expression(expr))
                return;
            if (constant) {
                if (!constant_fits_bits(constant, ts))
                    report_at(QVR_100_10, pos);
                return;
            }
            if (fe_is_boolean_type(target) && expr && truth_valued(skip_parens(expr)))
                return;
            report_at(QVR_100_10, pos);
            return;
        }
        fe_type_kind tk = kind_of(target);
        if (constant && (tk == tk_pointer))
            return;
        report_at(QVR_100_10, pos);
        return;
    }
    if (!is_complex_expression(expr))
        return;
    if (integer_type(target)) {
        if (ts != 0 && ss != 0 && ts > ss)
            report_at(QVR_100_30, pos);
        return;
    }
    if (!constant)
        report_at(QVR_100_30, pos);
}

void check_floating_conversion(fe_type target, fe_type source, int implicit, const source_position *pos,
                               fe_expr expr, fe_expr constant)
{
    (void)constant;
    const long long ts = fe_type_size(target), ss = fe_type_size(source);
    if (implicit) {
        if (!floating_type(target)) {
            report_at(QVR_100_20, pos);
            return;
        }
        if (ts == 0 || ss == 0 || ts == ss)
            return;
        if (ts < ss || is_complex_expression(expr))
            report_at(QVR_100_20, pos);
        return;
    }
    if (!is_complex_expression(expr))
        return;
    if (floating_type(target)) {
        if (ts != 0 && ss != 0 && ts > ss)
            report_at(QVR_100_40, pos);
        return;
    }
    report_at(QVR_100_40, pos);
}

void check_pointer_conversion(fe_type target, fe_type source, int implicit, const source_position *pos,
                              fe_expr expr, fe_expr constant)
{
    (void)expr;
    (void)constant;
    fe_type s = plain_pointer_target(source);
    if (!s)
        return;
    fe_type t = plain_pointer_target(target);
    const bool target_pointer = pointer_type(target);
    const bool integer_target = integer_type(target) && !fe_is_enum_type(fe_canonical_type(target));
    // a pointer to a function
    if (kind_of(s) == tk_routine) {
        if (!target_pointer) {
            if (!integer_target)
                report_at(QVR_110_10, pos);
            return;
        }
        if (!t || kind_of(t) != tk_routine) {
            report_at(QVR_110_10, pos);
            return;
        }
        if (fe_types_same_unqualified(fe_skip_typerefs(s), fe_skip_typerefs(t)))
            return;
        const fe_type_t *sr = nullptr, *tr = nullptr;
        std::vector<const fe_type_t *> sp, tp;
        fe_function_type_signature(fe_skip_typerefs(s), &sr, &sp);
        fe_function_type_signature(fe_skip_typerefs(t), &tr, &tp);
        bool same = sp.size() == tp.size() && fe_types_same_unqualified(sr, tr) &&
                    fe_function_type_has_prototype(fe_skip_typerefs(s)) ==
                        fe_function_type_has_prototype(fe_skip_typerefs(t));
        for (size_t i = 0; same && i < sp.size(); ++i)
            same = fe_types_same_unqualified(sp[i], tp[i]);
        if (!same)
            report_at(QVR_110_10, pos);
        return;
    }
    // the same pointed-to type: qualifiers dropped at some level (a function
    // pointer's noreturn attribute is no part of the type it points to)
    if (t && (fe_types_same_unqualified(s, t) || fe_types_same_unqualified_but_noreturn(s, t))) {
        fe_type a = s, b = t;
        for (int level = 0; a && b && level < type_level_limit; ++level) {
            if ((fe_type_qualifiers(a) & ~fe_type_qualifiers(b)) != 0) {
                report_at(QVR_110_50, pos);
                return;
            }
            fe_type na = plain_pointer_target(a), nb = plain_pointer_target(b);
            if (!na || !nb)
                break;
            a = na;
            b = nb;
        }
        return;
    }
    if (integer_target) {
        report_at(QVR_110_30, pos);
        return;
    }
    if (t && kind_of(t) == tk_void && fe_type_qualifiers(t) == 0 && fe_type_qualifiers(fe_skip_typerefs(t)) == 0)
        return;
    if (!target_pointer) {
        report_at(QVR_110_20, pos);
        return;
    }
    if (implicit || (kind_of(s) == tk_void && fe_type_qualifiers(s) == 0))
        return;
    fe_type ss = fe_skip_typerefs(s), st = fe_skip_typerefs(t);
    long long a = fe_type_size(ss), b = fe_type_size(st);
    // a pointed-to type without a size (void, an incomplete type) has no
    // size or alignment to compare
    if (a == 0 || b == 0)
        return;
    if (a == b && fe_type_alignment(ss) == fe_type_alignment(st))
        report_at(QVR_110_40, pos);
    else
        report_at(QVR_110_41, pos);
}

namespace {

bool char_assignment(fe_operator_kind k)
{
    return (k >= fe_op_assign && k <= fe_op_or_assign) || (k >= fe_op_post_increment && k <= fe_op_pre_decrement);
}

bool char_comparison(fe_operator_kind k) { return k >= fe_op_less && k <= fe_op_not_equal; }

bool char_relational(fe_operator_kind k) { return k >= fe_op_less && k <= fe_op_greater_equal; }

bool character_literal(fe_expr e) { return fe_expr_is_character_literal(e); }

// The character class of a type (char_type_class), asked of its canonical
// type.
int char_class_uncached(fe_type t)
{
    fe_type c = t ? fe_canonical_type(t) : nullptr;
    if (!c || fe_kind_of(c) != tk_integer || fe_is_enum_type(c) || fe_is_bool_type(c))
        return 0;
    switch (fe_integer_kind(c)) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 0;
    }
}

// char_class per type handle: a type's canonical type and its kinds are
// fixed once the type is made, so an answer holds for the unit's whole
// run; the table is emptied when another unit starts.
struct char_class_slot {
    fe_type key = nullptr;
    int answer = 0;
};

constexpr size_t char_class_slots = 256;

struct char_class_table {
    char_class_slot slot[char_class_slots];
    unsigned unit = 0;   // units count from 1: 0 is a table never filled
};

thread_local char_class_table char_classes;

int char_class(fe_type t)
{
    const unsigned unit = fe_unit_number();
    if (!t || unit == 0)
        return char_class_uncached(t);
    if (char_classes.unit != unit) {
        for (char_class_slot &s : char_classes.slot)
            s = char_class_slot{};
        char_classes.unit = unit;
    }
    const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(t));
    static_assert(char_class_slots == size_t(1) << 8, "the hash keeps 8 bits");
    char_class_slot &slot = char_classes.slot[(bits * 0x9E3779B97F4A7C15ull) >> 56];
    if (slot.key != t) {
        slot.answer = char_class_uncached(t);
        slot.key = t;
    }
    return slot.answer;
}

// One node of the walk, whose operator is k; kept is the type an explicit
// cast left for the next node (null: none).
void char_use(fe_expr node, fe_operator_kind k, fe_type *kept)
{
    // parentheses, the conversions Clang inserted and its wrappers of
    // constants and full expressions are no operations: a kept type goes on
    // to their operand
    if (k == fe_op_paren || k == fe_op_other || fe_expr_is_implicit_cast(node))
        return;
    if (k == fe_op_none) {
        // only the kept type counts: it is never judged alone
        *kept = nullptr;
        return;
    }
    int counted = 0, plain = 0;
    bool mark = false;
    if (*kept) {
        int c = char_class(*kept);
        *kept = nullptr;
        ++counted;
        if (c == 1)
            ++plain;
        else if (c == 2 || c == 3)
            mark = true;
    }
    fe_expr_list ops = fe_expr_operand_list(node);
    if (ops.empty())
        return;
    bool first_signed_char = true;
    for (fe_expr o : ops) {
        if (!o)
            continue;
        // no parentheses are left around what the strip gives
        fe_expr x = fe_expr_strip_implicit(o);
        ++counted;
        if (character_literal(x)) {
            ++plain;
            continue;
        }
        int c = char_class(fe_expr_type(x));
        if (c == 1) {
            ++plain;
        } else if ((c == 2 || c == 3) && first_signed_char) {
            first_signed_char = false;
            if (char_assignment(k) || char_comparison(k))
                mark = true;
        }
    }
    if (plain == 0)
        return;
    source_position at = fe_expr_operator_position(node);
    if (plain < counted) {
        report_at(mark ? QVR_60_20 : QVR_60_10, &at);
        return;
    }
    if (k == fe_op_assign || k == fe_op_equal || k == fe_op_not_equal)
        return;
    if (char_relational(k)) {
        report_at(mark ? QVR_60_20 : QVR_60_12, &at);
        return;
    }
    if (k == fe_op_cast) {
        bool written = false;
        fe_expr_cast(node, &written);
        if (written)
            *kept = fe_expr_type(node);
        return;
    }
    report_at(mark ? QVR_60_20 : QVR_60_10, &at);
}

} // namespace

namespace {

// The kept preorders: the nodes of each tree in one block, found by their
// root through an open-addressing table over the root pointers.
struct kept_preorders {
    struct entry {
        fe_expr root = nullptr;
        uint32_t first = 0;
        uint32_t count = 0;
    };
    std::vector<entry> table;          // a power of two, at most half full
    std::vector<uint32_t> used;        // the slots taken, to empty them
    std::vector<fe_expr> nodes;
    std::vector<uint32_t> counts;      // each node's operand count
    std::vector<fe_operator_kind> kinds;   // each node's operator
    unsigned unit = 0;

    // nodes kept at most once a tree is kept: past them no more trees are
    // copied in (the first tree after a forget is kept whatever its size:
    // its blocks are the caller's, taken without a copy)
    static constexpr size_t node_limit = size_t(1) << 18;

    static size_t hash(fe_expr e)
    {
        uint64_t v = uint64_t(reinterpret_cast<uintptr_t>(e)) >> 3;
        return size_t((v * 0x9E3779B97F4A7C15ull) >> 17);
    }
    void forget()
    {
        for (uint32_t i : used)
            table[i] = entry{};
        used.clear();
        nodes.clear();
        counts.clear();
        kinds.clear();
        // a large function's blocks are given back
        if (nodes.capacity() > (size_t(1) << 16)) {
            std::vector<fe_expr>().swap(nodes);
            std::vector<uint32_t>().swap(counts);
            std::vector<fe_operator_kind>().swap(kinds);
        }
        if (table.size() > (size_t(1) << 12))
            std::vector<entry>().swap(table);
    }
    void check_unit()
    {
        const unsigned u = fe_unit_number();
        if (u != unit) {
            forget();
            unit = u;
        }
    }
    entry *find(fe_expr root)
    {
        if (table.empty())
            return nullptr;
        const size_t mask = table.size() - 1;
        for (size_t h = hash(root) & mask;; h = (h + 1) & mask) {
            if (table[h].root == root)
                return &table[h];
            if (!table[h].root)
                return nullptr;
        }
    }
    void grow()
    {
        std::vector<entry> bigger(table.empty() ? 64 : table.size() * 2);
        std::vector<uint32_t> taken;
        taken.reserve(used.size());
        const size_t mask = bigger.size() - 1;
        for (uint32_t i : used) {
            size_t h = hash(table[i].root) & mask;
            while (bigger[h].root)
                h = (h + 1) & mask;
            bigger[h] = table[i];
            taken.push_back(uint32_t(h));
        }
        table.swap(bigger);
        used.swap(taken);
    }
    bool keep(fe_expr root, std::vector<fe_expr> &tree, std::vector<uint32_t> &tree_counts,
              std::vector<fe_operator_kind> &tree_kinds)
    {
        check_unit();
        // the first tree takes the caller's blocks (no copy): kept whatever
        // its size; the trees after it are copied up to the limit
        if (!root || find(root) || (!nodes.empty() && nodes.size() + tree.size() > node_limit) ||
            tree_counts.size() != tree.size() || tree_kinds.size() != tree.size())
            return false;
        if (2 * (used.size() + 1) > table.size())
            grow();
        const size_t mask = table.size() - 1;
        size_t h = hash(root) & mask;
        while (table[h].root)
            h = (h + 1) & mask;
        table[h] = entry{root, uint32_t(nodes.size()), uint32_t(tree.size())};
        used.push_back(uint32_t(h));
        if (nodes.empty()) {
            // the three blocks are emptied together: the caller's taken
            nodes.swap(tree);
            counts.swap(tree_counts);
            kinds.swap(tree_kinds);
            tree.clear();
            tree_counts.clear();
            tree_kinds.clear();
            return true;
        }
        nodes.insert(nodes.end(), tree.begin(), tree.end());
        counts.insert(counts.end(), tree_counts.begin(), tree_counts.end());
        kinds.insert(kinds.end(), tree_kinds.begin(), tree_kinds.end());
        return true;
    }
    // the kept preorder of root into out; false when none is kept
    bool take(fe_expr root, std::vector<fe_expr> *out)
    {
        check_unit();
        const entry *e = find(root);
        if (!e)
            return false;
        out->assign(nodes.begin() + e->first, nodes.begin() + e->first + e->count);
        return true;
    }
};

thread_local kept_preorders preorders;

} // namespace

bool keep_expression_preorder(fe_expr root, std::vector<fe_expr> &nodes, std::vector<uint32_t> &counts,
                              std::vector<fe_operator_kind> &kinds)
{
    return preorders.keep(root, nodes, counts, kinds);
}

bool kept_expression_preorder(fe_expr root, expression_preorder *view)
{
    preorders.check_unit();
    const kept_preorders::entry *e = preorders.find(root);
    if (!e)
        return false;
    view->nodes = preorders.nodes.data() + e->first;
    view->counts = preorders.counts.data() + e->first;
    view->kinds = preorders.kinds.data() + e->first;
    view->size = e->count;
    return true;
}

void forget_expression_preorders() { preorders.forget(); }

void check_char_uses(fe_expr root)
{
    if (!root || fe_expr_holds_error(root))
        return;
    // a statement or a lambda inside the expression is walked as its own
    static std::vector<fe_expr> nodes;
    if (!preorders.take(root, &nodes))
        fe_expr_preorder(root, &nodes);
    std::vector<fe_expr> work;
    work.swap(nodes);   // a nested walk finds its own vector
    thread_local std::vector<fe_operator_kind> kinds;
    std::vector<fe_operator_kind> work_kinds;
    work_kinds.swap(kinds);
    work_kinds.clear();
    for (fe_expr e : work)
        work_kinds.push_back(fe_expr_operator(e));
    expression_preorder tree;
    tree.nodes = work.data();
    tree.kinds = work_kinds.data();
    tree.size = work.size();
    check_char_uses_of(tree);
    work_kinds.swap(kinds);
    work.swap(nodes);
}

void check_char_uses_of(const expression_preorder &tree)
{
    fe_type kept = nullptr;
    for (size_t i = 0; i < tree.size; ++i)
        char_use(tree.nodes[i], tree.kinds[i], &kept);
}
