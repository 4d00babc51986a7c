// The for-loop counter rules, the goto and loop-exit rules, the null
// statement's layout and the expression statements' effect.
#include "flow_checks.h"
#include "kept_vector.h"

#include "report.h"
#include "rule_catalogue.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// --- for loops -------------------------------------------------------------------

enum : int { part_init = 1, part_condition = 2, part_update = 4, part_all = 7 };

bool is_modification(fe_operator_kind k)
{
    return (k >= fe_op_assign && k <= fe_op_or_assign) || k == fe_op_pre_increment || k == fe_op_pre_decrement ||
           k == fe_op_post_increment || k == fe_op_post_decrement;
}

// The variable a name expression refers to (implicit conversions stepped
// over); null for anything else.
fe_decl named_variable(fe_expr e)
{
    e = fe_expr_skip_implicit(e);
    if (!e || fe_expr_operator(e) != fe_op_none)
        return nullptr;
    fe_decl d = fe_expr_referenced_decl(e);
    fe_decl_kind k = d ? fe_decl_kind_of(d) : fe_dk_other;
    return k == fe_dk_variable || k == fe_dk_parameter ? d : nullptr;
}

// The modified variable of an assignment, increment or decrement and its name
// expression.
fe_expr modified_name(fe_expr e)
{
    if (!is_modification(fe_expr_operator(e)))
        return nullptr;
    fe_expr_list o = fe_expr_operand_list(e);
    if (o.empty() || !named_variable(o.front()))
        return nullptr;
    return fe_expr_skip_implicit(o.front());
}

// The variable of a call argument written as "&v".
fe_expr address_argument(fe_expr arg)
{
    arg = fe_expr_skip_implicit(arg);
    if (fe_expr_operator(arg) != fe_op_address)
        return nullptr;
    fe_expr_list o = fe_expr_operand_list(arg);
    if (o.empty() || !named_variable(o.front()))
        return nullptr;
    return fe_expr_skip_implicit(o.front());
}

// Every node of an expression, in order (a work list: a long chain costs no
// stack).
template <typename F> void each_node(fe_expr root, F &&f)
{
    if (!root)
        return;
    std::vector<fe_expr> work{root};
    while (!work.empty()) {
        fe_expr e = work.back();
        work.pop_back();
        if (!e)
            continue;
        f(e);
        fe_expr_list o = fe_expr_operand_list(e);
        work.insert(work.end(), o.rbegin(), o.rend());
    }
}

bool refers_to_name(fe_expr root, const std::string &name)
{
    bool found = false;
    each_node(root, [&](fe_expr e) {
        if (!found && fe_expr_operator(e) == fe_op_none)
            if (fe_decl d = named_variable(e))
                found = fe_decl_name(d) == name;
    });
    return found;
}

struct name_list {
    std::vector<std::pair<std::string, int>> items;
    void add(const std::string &name, int bits)
    {
        for (auto &i : items)
            if (i.first == name) {
                i.second |= bits;
                return;
            }
        items.push_back({name, bits});
    }
    bool counter(const std::string &name) const
    {
        for (const auto &i : items)
            if (i.first == name)
                return i.second == part_all;
        return false;
    }
};

bool is_call(fe_operator_kind k) { return k == fe_op_call; }

// Assignments and "&v" arguments of an init clause's expression.
void mark_initialized(fe_expr root, name_list &names)
{
    each_node(root, [&](fe_expr e) {
        if (fe_expr n = modified_name(e)) {
            names.add(fe_decl_name(named_variable(n)), part_init);
        } else if (is_call(fe_expr_operator(e))) {
            fe_expr_list o = fe_expr_operand_list(e);
            for (size_t i = 1; i < o.size(); ++i)
                if (fe_expr v = address_argument(o[i]))
                    names.add(fe_decl_name(named_variable(v)), part_init);
        }
    });
}

bool floating_type(fe_type t)
{
    return t && fe_kind_of(fe_skip_typerefs(t)) == tk_float;
}

} // namespace

namespace {

// The names of a for statement's three clauses with their marks; true when
// some node of the condition has a floating type.
bool clause_names(fe_stmt s, name_list &names)
{
    fe_stmt init = fe_for_init(s);
    fe_expr cond = fe_stmt_condition(s);
    fe_expr update = fe_for_increment(s);
    // the update clause: a simple assignment counts only when it reads the
    // variable it sets ("i = i + 2", not "i = 0")
    each_node(update, [&](fe_expr e) {
        fe_expr n = modified_name(e);
        if (!n)
            return;
        std::string name = fe_decl_name(named_variable(n));
        if (fe_expr_operator(e) == fe_op_assign) {
            fe_expr_list o = fe_expr_operand_list(e);
            if (o.size() < 2 || !refers_to_name(o[1], name))
                return;
        }
        names.add(name, part_update);
    });
    // the init clause: an expression, or a declaration whose variables with
    // an initializer are set by it
    if (init) {
        if (fe_stmt_kind_of(init) == fe_sk_expression) {
            mark_initialized(fe_stmt_as_expr(init), names);
        } else if (fe_stmt_kind_of(init) == fe_sk_declaration) {
            for (fe_decl d : fe_stmt_declarations(init))
                if (fe_decl_kind_of(d) == fe_dk_variable && fe_object_has_own_initializer(d))
                    names.add(fe_decl_name(d), part_init);
        }
    }
    // the condition
    bool floating = false;
    each_node(cond, [&](fe_expr e) {
        if (fe_expr_operator(e) == fe_op_none)
            if (fe_decl d = named_variable(e))
                names.add(fe_decl_name(d), part_condition);
        floating = floating || floating_type(fe_expr_type(e));
    });
    return floating;
}

// The loop counters of the for statements whose body is being read, each
// name with the number of those loops it counts.
std::vector<std::vector<std::string>> open_loops;
std::unordered_map<std::string, int> open_counters;

void counter_modified(fe_expr name)
{
    fe_decl v = named_variable(name);
    if (!v)
        return;
    auto it = open_counters.find(fe_decl_name(v));
    if (it == open_counters.end())
        return;
    source_position p = fe_expr_position(fe_expr_skip_implicit(name));
    for (int i = 0; i < it->second; ++i)
        report_rule_at(QVR_130_60, &p);
}

} // namespace

void check_for_loop(fe_stmt s)
{
    if (!s || fe_stmt_kind_of(s) != fe_sk_for)
        return;
    name_list names;
    if (clause_names(s, names)) {
        source_position p = fe_expr_position(fe_stmt_condition(s));
        report_rule_at(QVR_130_40, &p);
    }
    int counters = 0;
    bool other_initialized = false, other_updated = false;
    for (const auto &i : names.items) {
        if (i.second == part_all)
            ++counters;
        else if (i.second & part_init)
            other_initialized = true;
        else if (i.second & part_update)
            other_updated = true;
    }
    if (other_initialized) {
        source_position p = fe_stmt_position(fe_for_init(s));
        report_rule_at(QVR_130_50, &p);
    }
    if (other_updated) {
        source_position p = fe_expr_position(fe_for_increment(s));
        report_rule_at(QVR_130_51, &p);
    }
    if (counters != 1) {
        source_position p = fe_stmt_position(s);
        report_rule_at(QVR_130_52, &p);
    }
}

bool for_body_begin(fe_stmt s)
{
    if (!s || fe_stmt_kind_of(s) != fe_sk_for)
        return false;
    name_list names;
    clause_names(s, names);
    std::vector<std::string> counters;
    for (const auto &i : names.items)
        if (i.second == part_all)
            counters.push_back(i.first);
    if (counters.empty())
        return false;
    for (const std::string &c : counters)
        ++open_counters[c];
    open_loops.push_back(std::move(counters));
    return true;
}

void for_body_end()
{
    if (open_loops.empty())
        return;
    for (const std::string &c : open_loops.back()) {
        auto it = open_counters.find(c);
        if (it != open_counters.end() && --it->second <= 0)
            open_counters.erase(it);
    }
    open_loops.pop_back();
}

void check_counter_modification(fe_expr operand)
{
    if (!open_counters.empty())
        counter_modified(operand);
}

void check_counter_address_arguments(fe_expr call)
{
    if (open_counters.empty() || fe_expr_operator(call) != fe_op_call)
        return;
    fe_expr_list o = fe_expr_operand_list(call);
    for (size_t i = 1; i < o.size(); ++i)
        if (fe_expr v = address_argument(o[i]))
            counter_modified(v);
}

void reset_for_loops()
{
    open_loops.clear();
    open_counters.clear();
}

// --- gotos and loop exits ----------------------------------------------------------

namespace {

struct flow_node {
    fe_stmt stmt;
    int32_t parent;      // index, -1 for the body
    int32_t clause;      // the number of case or default labels among the siblings up to this one
    fe_stmt_kind kind;
    bool exit_seen = false;
};

bool is_iteration(fe_stmt_kind k)
{
    return k == fe_sk_while || k == fe_sk_do || k == fe_sk_for || k == fe_sk_range_for;
}

bool is_label_kind(fe_stmt_kind k) { return k == fe_sk_label || k == fe_sk_case || k == fe_sk_default; }

bool is_switch_label(fe_stmt_kind k) { return k == fe_sk_case || k == fe_sk_default; }

// The statement a statement lies in, labels stepped over (a labelled
// statement lies where its label lies).
int32_t enclosing(const std::vector<flow_node> &n, int32_t i)
{
    int32_t p = n[size_t(i)].parent;
    while (p >= 0 && is_label_kind(n[size_t(p)].kind))
        p = n[size_t(p)].parent;
    return p;
}

// The child of `ancestor` on the way up from i (i itself when it is one).
int32_t child_below(const std::vector<flow_node> &n, int32_t i, int32_t ancestor)
{
    while (i >= 0 && n[size_t(i)].parent != ancestor)
        i = n[size_t(i)].parent;
    return i;
}

// Marks the loop left; a loop left a second time is reported.
void leave_loop(flow_node &loop)
{
    if (!loop.exit_seen) {
        loop.exit_seen = true;
        return;
    }
    source_position p = fe_stmt_position(loop.stmt);
    report_rule_at(QVR_140_43, &p);
}

} // namespace

void check_goto_exits(fe_stmt body)
{
    if (!body)
        return;
    // the statements of the body in source order with their parents;
    // expressions are not entered
    struct nodes_tag {};
    struct work_tag {};
    kept_vector<flow_node, nodes_tag> kept_nodes;
    kept_vector<std::pair<fe_stmt, int32_t>, work_tag> kept_work;
    std::vector<flow_node> &nodes = kept_nodes.list;
    // the labels' nodes, sorted by statement once the walk is done
    struct labels_tag {};
    kept_vector<std::pair<fe_stmt, int32_t>, labels_tag> kept_labels;
    std::vector<std::pair<fe_stmt, int32_t>> &labels = kept_labels.list;
    bool jumps = false;
    std::vector<std::pair<fe_stmt, int32_t>> &work = kept_work.list;
    work.push_back({body, -1});
    while (!work.empty()) {
        auto [s, parent] = work.back();
        work.pop_back();
        fe_stmt_kind k = fe_stmt_kind_of(s);
        int32_t self = int32_t(nodes.size());
        nodes.push_back({s, parent, 0, k});
        jumps = jumps || k == fe_sk_goto || k == fe_sk_break;
        if (is_label_kind(k))
            labels.push_back({s, self});
        fe_small_list<fe_stmt> children = fe_stmt_child_list(s);
        size_t first = work.size();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (fe_stmt_kind_of(*it) != fe_sk_expression)
                work.push_back({*it, self});
        (void)first;
    }
    if (!jumps)
        return;
    // in a stable order: of a statement met twice the last node is found
    auto by_statement = [](const std::pair<fe_stmt, int32_t> &a, const std::pair<fe_stmt, int32_t> &b) {
        return std::less<fe_stmt>()(a.first, b.first);
    };
    std::stable_sort(labels.begin(), labels.end(), by_statement);
    auto label_of = [&](fe_stmt target) -> int32_t {
        auto it = std::upper_bound(labels.begin(), labels.end(), std::pair<fe_stmt, int32_t>{target, 0}, by_statement);
        if (it == labels.begin() || std::prev(it)->first != target)
            return -1;
        return std::prev(it)->second;
    };
    // each node's clause among its siblings: the case and default labels
    // before it and itself (a running count per parent node)
    {
        struct running_tag {};
        kept_vector<int32_t, running_tag> kept_running;
        std::vector<int32_t> &running = kept_running.list;
        running.assign(nodes.size(), 0);
        for (flow_node &n : nodes) {
            if (n.parent < 0)
                continue;
            int32_t &c = running[size_t(n.parent)];
            if (is_switch_label(n.kind))
                ++c;
            n.clause = c;
        }
    }
    struct above_tag {};
    kept_vector<char, above_tag> kept_above;
    std::vector<char> &above_label = kept_above.list;
    above_label.assign(nodes.size(), 0);
    for (int32_t i = 0; i < int32_t(nodes.size()); ++i) {
        flow_node &g = nodes[size_t(i)];
        if (g.kind == fe_sk_break) {
            // the loop or switch the break leaves
            for (int32_t p = g.parent; p >= 0; p = nodes[size_t(p)].parent) {
                if (nodes[size_t(p)].kind == fe_sk_switch)
                    break;
                if (is_iteration(nodes[size_t(p)].kind)) {
                    leave_loop(nodes[size_t(p)]);
                    break;
                }
            }
            continue;
        }
        if (g.kind != fe_sk_goto)
            continue;
        fe_stmt target = fe_goto_target(g.stmt);
        int32_t label = target ? label_of(target) : -1;
        if (label < 0)
            continue;   // a computed goto, or a label outside this body
        int32_t label_in = enclosing(nodes, label);
        int32_t goto_in = enclosing(nodes, i);
        bool sound = false;
        for (int32_t p = goto_in; p >= 0 && !sound; p = nodes[size_t(p)].parent)
            sound = p == label_in;
        if (sound && label_in >= 0) {
            // in a switch body both must follow the same case or default label
            int32_t owner = nodes[size_t(label_in)].parent;
            if (owner >= 0 && nodes[size_t(owner)].kind == fe_sk_switch) {
                int32_t a = child_below(nodes, i, label_in), b = child_below(nodes, label, label_in);
                sound = a >= 0 && b >= 0 && nodes[size_t(a)].clause == nodes[size_t(b)].clause;
            }
        }
        if (!sound) {
            source_position p = fe_stmt_position(g.stmt);
            report_rule_at(QVR_140_42, &p);
        }
        // the loops the goto leaves: those around it that are not around the label
        for (int32_t p = label; p >= 0; p = nodes[size_t(p)].parent)
            above_label[size_t(p)] = 1;
        for (int32_t p = g.parent; p >= 0 && !above_label[size_t(p)]; p = nodes[size_t(p)].parent)
            if (is_iteration(nodes[size_t(p)].kind))
                leave_loop(nodes[size_t(p)]);
        for (int32_t p = label; p >= 0; p = nodes[size_t(p)].parent)
            above_label[size_t(p)] = 0;
    }
}

// --- null statements -----------------------------------------------------------------

void check_null_statement_line(fe_stmt s)
{
    std::string_view line;
    size_t after = 0;
    // the ';' of a macro invocation that expands to nothing is no null
    // statement of the source
    if (!s || fe_stmt_ends_empty_macro(s) || !fe_stmt_line_text(s, &line, &after) || after == 0)
        return;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    bool accepted = false;
    if (after < line.size() && blank(line[after])) {
        size_t k = after;
        while (k < line.size() && blank(line[k]))
            ++k;
        bool comment = k + 1 < line.size() && line[k] == '/' && (line[k + 1] == '*' || line[k + 1] == '/');
        bool first = true;
        for (size_t j = 0; j + 1 < after && first; ++j)
            first = blank(line[j]);
        accepted = comment && first;
    }
    if (accepted)
        return;
    source_position p = fe_stmt_position(s);
    report_rule_at(QVR_140_30, &p);
}

// --- expression statements ---------------------------------------------------------

void check_expression_statement(fe_expr e)
{
    e = fe_expr_skip_implicit(e);
    fe_operator_kind k = fe_expr_operator(e);
    if (k == fe_op_none)
        return;
    source_position p = fe_expr_position(e);
    bool overloaded = fe_expr_is_overloaded_operator(e);
    if ((k >= fe_op_assign && k <= fe_op_or_assign) || k == fe_op_comma || k == fe_op_pre_increment ||
        k == fe_op_pre_decrement || k == fe_op_post_increment || k == fe_op_post_decrement)
        return;
    // an operator function called through its operator is a call
    if (k == fe_op_call || overloaded) {
        fe_type t = fe_expr_type(e);
        // a call Clang could not analyse (an argument in error, a function
        // declared with an unknown parameter type) has no type of its own:
        // the called function's return type is its type, and without a
        // function known its type is not known
        if (fe_expr_has_errors(e) && !overloaded) {
            fe_expr callee = fe_call_callee(e);
            fe_decl f = callee ? fe_expr_referenced_decl(callee) : nullptr;
            t = f && fe_decl_kind_of(f) == fe_dk_routine ? fe_routine_return_type(f) : nullptr;
        }
        if (t && fe_kind_of(fe_skip_typerefs(t)) != tk_void)
            report_rule_at(QVR_160_100, &p);
        return;
    }
    // an operation on an operand in error is an operand in error, no
    // operation (a call keeps the called function's return type, above)
    if (fe_expr_holds_error(e))
        return;
    if (k == fe_op_cast) {
        bool written = false;
        if (fe_expr_cast(e, &written) == fe_cast_to_void)
            return;
        report_rule_at(QVR_140_20, &p);
        return;
    }
    // parentheses, and the operations with an effect of their own that
    // have no operator of the expression parser (throw, delete, new,
    // va_arg, statement expressions)
    if (k == fe_op_paren || k == fe_op_other || k == fe_op_va_arg || k == fe_op_statement_expression)
        return;
    report_rule_at(QVR_140_20, &p);
}
