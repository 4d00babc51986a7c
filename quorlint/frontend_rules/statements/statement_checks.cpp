// The statement checks: the branches and bodies of the control statements,
// constant conditions, the switch statement's labels and clauses, breaks,
// gotos, continues and returns, the label records, null statements and the
// expression statements. They keep their own stack of statement contexts,
// made from the statement events (a heap vector: an else-if chain of any
// length costs no call stack).
#include "statement_checks.h"

#include "check_registry.h"
#include "expr_context.h"
#include "flow_checks.h"
#include "name_checks.h"
#include "precedence_checks.h"
#include "report.h"
#include "rule_catalogue.h"
#include "xob.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace {

struct label_entry {
    fe_stmt label;
    bool is_default;
    bool character_literal;   // the case constant was written as a character literal
    bool known_constant;      // the case constant has a known integer value
    int32_t parent;           // the stack entry the label was begun in
    fe_stmt parent_stmt;
    uint32_t index;           // its place among that statement's sub-statements
};

struct context {
    fe_stmt stmt;
    fe_stmt_kind kind;
    bool is_context;          // a block, if, switch, loop or try statement
    bool else_part = false;   // an if statement parsing its else branch
    int32_t level = -1;       // a block's scope level
    uint32_t children = 0;    // the sub-statements begun so far
    uint32_t index = 0;       // its place among its parent's sub-statements
    uint32_t breaks = 0;      // the breaks of a loop
    int32_t contexts = 0;     // the number of contexts up to this entry, itself included
    int32_t innermost = -1;   // the nearest context at or below this entry
    int32_t breakable = -1;   // the nearest loop or switch at or below this entry
    int32_t switch_at = -1;   // the nearest switch at or below this entry
    bool counters_open = false; // a for statement whose body's counters are watched
    int char_class = 0;       // a switch: the character class of its expression
    size_t labels_begin = 0;  // a switch: its first entry of the label list
};

std::vector<context> stack;
std::vector<label_entry> labels;   // the labels of the open switch statements
std::unordered_set<fe_decl> labels_recorded;
int32_t conditional_statement_depth = 0;
int32_t function_return_count = 0;

bool is_loop(fe_stmt_kind k)
{
    return k == fe_sk_while || k == fe_sk_do || k == fe_sk_for || k == fe_sk_range_for;
}

bool is_switch_label(fe_stmt_kind k) { return k == fe_sk_case || k == fe_sk_default; }

bool is_label(fe_stmt_kind k) { return is_switch_label(k) || k == fe_sk_label; }

bool is_context_kind(fe_stmt_kind k)
{
    return k == fe_sk_compound || k == fe_sk_if || k == fe_sk_if_constexpr || k == fe_sk_switch || is_loop(k) ||
           k == fe_sk_try;
}

bool is_if(fe_stmt_kind k) { return k == fe_sk_if || k == fe_sk_if_constexpr; }

void report_at_statement(rule_id rule, fe_stmt s)
{
    source_position p = fe_stmt_position(s);
    report_rule_at(rule, &p);
}

// The nearest context strictly below the entry.
int32_t context_below(int32_t i)
{
    return i > 0 ? stack[size_t(i - 1)].innermost : -1;
}

void push(fe_stmt s, fe_stmt_kind k)
{
    context c;
    c.stmt = s;
    c.kind = k;
    c.is_context = is_context_kind(k);
    int32_t self = int32_t(stack.size());
    if (!stack.empty()) {
        context &parent = stack.back();
        c.index = parent.children++;
        c.contexts = parent.contexts;
        c.innermost = parent.innermost;
        c.breakable = parent.breakable;
        c.switch_at = parent.switch_at;
    }
    if (c.is_context) {
        ++c.contexts;
        c.innermost = self;
    }
    if (is_loop(k) || k == fe_sk_switch)
        c.breakable = self;
    if (k == fe_sk_switch) {
        c.switch_at = self;
        c.labels_begin = labels.size();
    }
    if (k == fe_sk_compound)
        c.level = fe_scope_level();
    stack.push_back(c);
}

// --- labels ------------------------------------------------------------------------

void switch_label(fe_stmt s, fe_stmt_kind k)
{
    int32_t self = int32_t(stack.size()) - 1;
    int32_t sw = stack[size_t(self)].switch_at;
    if (sw < 0)
        return;   // outside any switch: the front end's error
    const context &owner = stack[size_t(sw)];
    if (k == fe_sk_case) {
        // directly in the switch's body, or in the compound statement that is its body
        int32_t between = stack[size_t(self)].contexts - owner.contexts;
        bool direct = between == 0 ||
                      (between == 1 && stack[size_t(stack[size_t(self)].innermost)].stmt == fe_stmt_body(owner.stmt));
        if (!direct)
            report_at_statement(QVR_150_10, s);
    }
    label_entry l;
    l.label = s;
    l.is_default = k == fe_sk_default;
    fe_expr value = fe_case_value(s);
    l.character_literal = value && fe_expr_literal_token_kind(value) == fe_lit_character;
    l.known_constant = value && fe_expr_constant(value, nullptr, nullptr);
    // consecutive labels nest: the clause lies where the first of them lies
    int32_t top = self;
    while (top > 0 && is_label(stack[size_t(top - 1)].kind))
        --top;
    l.parent = top - 1;
    l.parent_stmt = top > 0 ? stack[size_t(top - 1)].stmt : nullptr;
    l.index = stack[size_t(top)].index;
    labels.push_back(l);
}

void goto_label(fe_stmt s)
{
    fe_decl label = fe_stmt_label(s);
    if (!label || !labels_recorded.insert(label).second)
        return;
    std::string name = fe_decl_name(label);
    source_position p = fe_decl_position(label);
    int32_t ctx = context_below(int32_t(stack.size()) - 1);
    int32_t level = ctx >= 0 && stack[size_t(ctx)].kind == fe_sk_compound ? stack[size_t(ctx)].level : -1;
    xob_label(name.c_str(), &p, level);
}

// --- the switch statement once its body was parsed ------------------------------------

// The statement a clause ends with: compound statements and labels looked into.
fe_stmt clause_end(fe_stmt last)
{
    for (int guard = 0; last && guard < 1000000; ++guard) {
        fe_stmt_kind k = fe_stmt_kind_of(last);
        fe_stmt next = nullptr;
        if (k == fe_sk_compound) {
            std::vector<fe_stmt> items = fe_stmt_children(last);
            next = items.empty() ? nullptr : items.back();
        } else if (k == fe_sk_label || is_switch_label(k)) {
            next = fe_label_substatement(last);
            // a statement Clang dropped for its error after a case or default
            // label: the label stands for it (its last token is the dropped
            // statement's)
            if (next && fe_stmt_kind_of(next) == fe_sk_null && fe_stmt_position(next).sequence == 0)
                break;
        }
        if (!next)
            break;
        last = next;
    }
    return last;
}

void fall_through(const label_entry &l, fe_stmt parent_stmt, const std::vector<fe_stmt> &items)
{
    fe_stmt sub = fe_label_substatement(l.label);
    if (!sub || is_switch_label(fe_stmt_kind_of(sub)))
        return;   // an empty clause: the next label follows at once
    fe_stmt last = l.label;
    if (parent_stmt && fe_stmt_kind_of(parent_stmt) == fe_sk_compound)
        for (size_t i = size_t(l.index) + 1; i < items.size() && !is_switch_label(fe_stmt_kind_of(items[i])); ++i)
            last = items[i];
    last = clause_end(last);
    if (!last || fe_stmt_kind_of(last) == fe_sk_break)
        return;
    source_position p = fe_stmt_last_token_position(last);
    report_rule_at(QVR_150_20, &p);
}

void switch_end(const context &sw)
{
    fe_stmt s = sw.stmt;
    size_t first = sw.labels_begin, end = labels.size();
    if (first >= end) {
        report_at_statement(QVR_150_50, s);
    } else {
        bool known = false;
        for (size_t i = first; i < end; ++i)
            known = known || (!labels[i].is_default && labels[i].known_constant);
        if (!known)
            report_at_statement(QVR_150_50, s);
        fe_stmt items_of = nullptr;
        std::vector<fe_stmt> items;
        size_t default_at = end;
        for (size_t i = first; i < end; ++i) {
            const label_entry &l = labels[i];
            if (!l.is_default) {
                bool k = l.character_literal;
                if (sw.char_class == 1 && !k)
                    report_at_statement(QVR_60_10, l.label);
                else if (sw.char_class == 0 && k)
                    report_at_statement(QVR_60_11, l.label);
                else if ((sw.char_class == 2 || sw.char_class == 3) && k)
                    report_at_statement(QVR_60_20, l.label);
            } else if (default_at == end) {
                default_at = i;
            }
            if (l.parent_stmt != items_of) {
                items_of = l.parent_stmt;
                items = items_of && fe_stmt_kind_of(items_of) == fe_sk_compound ? fe_stmt_children(items_of)
                                                                                 : std::vector<fe_stmt>();
            }
            fall_through(l, l.parent_stmt, items);
        }
        if (default_at == end) {
            report_at_statement(QVR_150_30, s);
        } else if (default_at != end - 1) {
            report_at_statement(QVR_150_31, s);
            if (default_at != first)
                report_at_statement(QVR_150_32, s);
        }
    }
    labels.resize(first);
    fe_stmt body = fe_stmt_body(s);
    if (!body || fe_stmt_kind_of(body) != fe_sk_compound)
        return;
    std::vector<fe_stmt> items = fe_stmt_children(body);
    // the labels Clang dropped for their errors still open their clauses
    std::vector<size_t> dropped = fe_dropped_switch_labels(body);
    if (items.empty() && dropped.empty()) {
        report_at_statement(QVR_150_51, s);
        return;
    }
    if (!items.empty() && !is_switch_label(fe_stmt_kind_of(items.front())) && (dropped.empty() || dropped.front() != 0))
        report_at_statement(QVR_150_00, items.front());
    // consecutive labels nest: each label of the list opens one clause
    // (a dropped label before a label Clang kept, or before another dropped
    // one, opens no clause of its own)
    int clauses = 0;
    for (size_t i = 0; i < dropped.size(); ++i)
        if ((i + 1 == dropped.size() || dropped[i + 1] != dropped[i]) &&
            (dropped[i] >= items.size() || !is_switch_label(fe_stmt_kind_of(items[dropped[i]]))))
            ++clauses;
    for (fe_stmt i : items)
        if (is_switch_label(fe_stmt_kind_of(i)))
            ++clauses;
    if (clauses < 2)
        report_at_statement(QVR_150_51, s);
}

// --- the events ------------------------------------------------------------------------

void statement_begin(const fe_event &e)
{
    fe_stmt s = e.stmt;
    if (!s)
        return;
    fe_stmt_kind k = fe_stmt_kind(e.detail);
    push(s, k);
    switch (k) {
    case fe_sk_if:
    case fe_sk_if_constexpr: {
        // the last "if" of an else-if chain without a final else
        int32_t below = context_below(int32_t(stack.size()) - 1);
        if (!fe_stmt_else(s) && below >= 0 && stack[size_t(below)].kind == fe_sk_if && stack[size_t(below)].else_part)
            report_at_statement(QVR_140_100, s);
        break;
    }
    case fe_sk_case:
    case fe_sk_default: switch_label(s, k); break;
    case fe_sk_label: goto_label(s); break;
    case fe_sk_break: {
        int32_t b = stack.back().breakable;
        if (b >= 0 && b != int32_t(stack.size()) - 1 && is_loop(stack[size_t(b)].kind)) {
            if (stack[size_t(b)].breaks != 0)
                report_at_statement(QVR_140_60, s);
            ++stack[size_t(b)].breaks;
        }
        break;
    }
    case fe_sk_goto: {
        source_position p = fe_keyword_end_position(s);
        report_rule_at(QVR_140_40, &p);
        break;
    }
    case fe_sk_continue: {
        source_position p = fe_keyword_end_position(s);
        report_rule_at(QVR_140_50, &p);
        break;
    }
    case fe_sk_return:
    case fe_sk_co_return:
        if (conditional_statement_depth != 0)
            report_at_statement(QVR_140_71, s);
        else if (function_return_count != 0)
            report_at_statement(QVR_140_70, s);
        ++function_return_count;
        break;
    case fe_sk_null: check_null_statement_line(s); break;
    default: break;
    }
}

// The statement expression's value is its last expression statement.
bool statement_expression_value(const context &c)
{
    if (stack.size() < 2)
        return false;
    const context &parent = stack[stack.size() - 2];
    return parent.kind == fe_sk_compound && fe_stmt_is_statement_expression_body(parent.stmt) &&
           c.index + 1 == fe_stmt_children(parent.stmt).size();
}

void statement_end(const fe_event &e)
{
    fe_stmt s = e.stmt;
    // the entry of the statement, and whatever was left open above it
    size_t at = stack.size();
    while (at > 0 && stack[at - 1].stmt != s)
        --at;
    if (at == 0)
        return;
    context c = stack[at - 1];
    if (c.kind == fe_sk_expression && !statement_expression_value(c))
        check_expression_statement(fe_stmt_as_expr(s));
    for (size_t k = stack.size(); k > at; --k)
        if (stack[k - 1].counters_open)
            for_body_end();
    stack.resize(at - 1);
    if (c.kind == fe_sk_switch) {
        switch_end(c);
    } else if (c.kind == fe_sk_for) {
        if (c.counters_open)
            for_body_end();
        if (fe_expr update = fe_for_increment(s))
            check_expression_statement(update);
        check_for_loop(s);
    }
}

void dependent_begin(const fe_event &e)
{
    ++conditional_statement_depth;
    if (stack.empty() || !e.stmt)
        return;
    context &owner = stack.back();
    bool compound = fe_stmt_kind_of(e.stmt) == fe_sk_compound;
    switch (owner.kind) {
    case fe_sk_if:
    case fe_sk_if_constexpr:
        if (e.stmt == fe_stmt_else(owner.stmt)) {
            owner.else_part = true;
            if (!compound && !system_macro_else(owner.stmt)) {
                source_position p = fe_stmt_else_position(owner.stmt);
                report_rule_at(is_if(fe_stmt_kind_of(e.stmt)) ? QVR_140_92 : QVR_140_91, &p);
            }
        } else if (!compound && !system_macro_statement(owner.stmt)) {
            report_at_statement(QVR_140_90, owner.stmt);
        }
        break;
    case fe_sk_switch:
        if (!compound)
            report_at_statement(QVR_140_80, owner.stmt);
        break;
    case fe_sk_while:
        if (!compound)
            report_at_statement(QVR_140_81, owner.stmt);
        break;
    case fe_sk_do:
        if (!compound)
            report_at_statement(QVR_140_82, owner.stmt);
        break;
    case fe_sk_for:
    case fe_sk_range_for:
        if (!compound)
            report_at_statement(QVR_140_83, owner.stmt);
        if (owner.kind == fe_sk_for && !owner.counters_open)
            owner.counters_open = for_body_begin(owner.stmt);
        break;
    default: break;
    }
}

void dependent_end(const fe_event &) { --conditional_statement_depth; }

void condition_end(const fe_event &e)
{
    if (stack.empty() || !e.expr)
        return;
    context &owner = stack.back();
    switch (fe_condition_kind(e.detail)) {
    case fe_cond_if:
    case fe_cond_while:
    case fe_cond_for:
        if (fe_expr_constant(e.expr, nullptr, nullptr))
            report_at_statement(QVR_130_70, owner.stmt);
        break;
    case fe_cond_switch: {
        if (owner.kind != fe_sk_switch)
            break;
        // a constant selector was the front end's remark; no class
        if (fe_expr_constant(e.expr, nullptr, nullptr) || fe_expr_holds_error(e.expr))
            break;
        fe_type t = fe_expr_type_before_promotion(e.expr);
        owner.char_class = char_type_class(t);
        if (expr_context.result_kind == fe_tok_mark_boolean || fe_is_boolean_type(t))
            report_at_statement(QVR_150_40, owner.stmt);
        break;
    }
    default: break;
    }
}

void scope_enter(const fe_event &e)
{
    if (e.detail == fe_scope_block && !stack.empty() && stack.back().kind == fe_sk_compound)
        stack.back().level = fe_scope_level();
    if (e.detail == fe_scope_function)
        function_return_count = 0;
}

void function_begin(const fe_event &)
{
    function_return_count = 0;
    labels_recorded.clear();
}

void modified_operand(const fe_event &e) { check_counter_modification(e.expr); }

void expr_hook(const fe_event &e)
{
    if (e.detail == fe_hook_operator_end)
        check_counter_address_arguments(e.expr);
}

void unit_end(const fe_event &)
{
    reset_for_loops();
    stack.clear();
    labels.clear();
    labels_recorded.clear();
    conditional_statement_depth = 0;
    function_return_count = 0;
}

} // namespace

void register_statement_checks(check_registry &r)
{
    r.on(fe_ev_statement_begin, statement_begin);
    r.on(fe_ev_statement_end, statement_end);
    r.on(fe_ev_dependent_begin, dependent_begin);
    r.on(fe_ev_dependent_end, dependent_end);
    r.on(fe_ev_condition_end, condition_end);
    r.on(fe_ev_scope_enter, scope_enter);
    r.on(fe_ev_function_begin, function_begin);
    r.on(fe_ev_modified_operand, modified_operand);
    r.on(fe_ev_expr_hook, expr_hook);
    r.on(fe_ev_unit_end, unit_end);
}
