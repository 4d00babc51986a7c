// Reduction actions of the expression grammar: texts of types and names,
// argument and brace lists, calls, casts, new expressions, ranges and the
// warnings of constructs a test expression must not contain.
#include "expr_actions.h"
#include "expr_gram.tab.hpp"

#include "messages.h"

#include <cstring>
#include <string>

// Composed texts are built in a buffer of 2000 bytes in the model this
// analyser follows; longer texts are refused rather than cut.
static constexpr size_t COMPOSE_LIMIT = 1999;

// The two placeholder values are not interchangeable: a strict exp_join gives up on an empty value
// but takes an omitted one as a part without text.
expr_node *exp_empty() { return C_CPP_expr_new(EXPR_EMPTY); }
expr_node *exp_omitted() { return C_CPP_expr_new(EXPR_OMITTED); }
expr_node *exp_text(const char *text) { return C_CPP_expr_name(text); }
// The pointer comes in by value, so the caller's own variable still holds the old address
// afterwards and must not be read again.
void exp_drop(expr_node *node) { C_CPP_expr_free(&node); }

void exp_set_result(exp_analysis *analysis, expr_node *node)
{
    // The earlier result is released first, so a second call replaces it. The flag is raised even
    // for a null node, so it tells that a result was given, not that one exists.
    C_CPP_expr_free(&analysis->result);
    analysis->result = node;
    analysis->result_set = true;
}

// A template name stands for the text that spells it.
static const expr_node *spelling(const expr_node *node)
{
    return node && node->kind == EXPR_TEMPLATE ? node->a : node;
}
// Tests only the kind: a name node passes even when its name is null, while has_text also asks for
// the name. For a node of exp_function_template the text is the bare name, without the arguments
// kept at b.
static bool is_text_kind(const expr_node *node)
{
    node = spelling(node);
    return node && node->kind == EXPR_NAME;
}
static bool has_text(const expr_node *node) { return is_text_kind(node) && spelling(node)->name; }
// The pointer belongs to the node, so each caller copies the text before it drops the node.
static const char *text_of(const expr_node *node) { return has_text(node) ? spelling(node)->name : ""; }

static expr_node *compose(const std::string &text)
{
    // 1999 characters still pass, since they fill 2000 bytes with the closing zero; 2000 are
    // refused. The refusal comes back as an empty value, not as a name, so a caller that builds on
    // the result has to look at its kind.
    if (text.size() > COMPOSE_LIMIT) {
        CPP_exp_error(exp_current, "text too long");
        return exp_empty();
    }
    return exp_text(text.c_str());
}

expr_node *exp_join(expr_node *a, const char *sep, expr_node *b, bool strict)
{
    // An omitted part (kind 12) is a part without text; any other value
    // that is no text makes a strict join empty.
    const auto acceptable = [](const expr_node *n) { return is_text_kind(n) || (n && n->kind == EXPR_OMITTED); };
    // A null part is not acceptable either, so a strict join with a null pointer gives the empty
    // value.
    if (strict && (!acceptable(a) || !acceptable(b))) {
        exp_drop(a);
        exp_drop(b);
        return exp_empty();
    }
    std::string text = text_of(a);
    if (has_text(b)) {
        // The separator is put only after text that is already there, so "int" joined to a first
        // part without text gives "int" and no leading blank.
        if (!text.empty())
            text += sep;
        text += text_of(b);
    }
    exp_drop(a);
    exp_drop(b);
    return compose(text);
}

expr_node *exp_join_or_first(expr_node *a, expr_node *b)
{
    // Unlike exp_join, this hands back the first node itself when there is nothing to join,
    // whatever its kind and even when it is null. A second text is lost when the first has none.
    if (has_text(a) && has_text(b))
        return exp_join(a, " ", b, false);
    exp_drop(b);
    return a;
}

expr_node *exp_wrap(const char *before, expr_node *text, const char *after)
{
    // A node without text adds nothing, which leaves the two fixed parts side by side.
    std::string out = before;
    out += text_of(text);
    out += after;
    exp_drop(text);
    return compose(out);
}

expr_node *exp_image_text(expr_node *expression)
{
    std::string image;
    C_CPP_expr_image_cat(expression, image, exp_current ? exp_current->file : nullptr,
                         exp_current ? exp_current->line : 0);
    exp_drop(expression);
    return compose(image);
}

expr_node *exp_operator_name(expr_node *first, expr_node *pointers)
{
    // A missing type gives the omitted value, not the empty one, so a strict join further up still
    // goes through.
    if (!has_text(first)) {
        exp_drop(first);
        exp_drop(pointers);
        return exp_omitted();
    }
    // "unsigned int" with pointers "*" becomes "operator unsigned int *".
    std::string text = "operator ";
    text += text_of(first);
    if (has_text(pointers)) {
        text += ' ';
        text += text_of(pointers);
    }
    exp_drop(first);
    exp_drop(pointers);
    return compose(text);
}

expr_node *exp_template_name(exp_analysis *analysis, expr_node *name, expr_node *arguments)
{
    if (!has_text(name) || !has_text(arguments)) {
        exp_drop(name);
        exp_drop(arguments);
        CPP_exp_error(analysis, "template name");
        return exp_empty();
    }
    // "vector" and "int" become "vector<int> ". The blank at the end keeps the brackets apart when
    // this text is itself an argument: the outer name then ends in "> >" and not in ">>".
    std::string text = text_of(name);
    text += '<';
    text += text_of(arguments);
    text += "> ";
    exp_drop(name);
    exp_drop(arguments);
    expr_node *spelled = compose(text);
    // A text refused for its length comes back as an empty value, which must not be wrapped as if
    // it were a template name.
    if (spelled->kind != EXPR_NAME)
        return spelled;
    return C_CPP_expr_make(EXPR_TEMPLATE, spelled);
}

expr_node *exp_function_template(exp_analysis *analysis, expr_node *name, expr_node *arguments)
{
    if (!has_text(name) || !has_text(arguments)) {
        exp_drop(name);
        exp_drop(arguments);
        CPP_exp_error(analysis, "template name");
        return exp_empty();
    }
    // Name and arguments stay separate nodes and nothing is composed, so the length limit plays no
    // part here. The word 1 tells this node from one of exp_template_name, which has its whole
    // spelling at a.
    expr_node *node = C_CPP_expr_make(EXPR_TEMPLATE, name, arguments);
    node->word = 1;
    return node;
}

expr_node *exp_class_text(expr_node *key, expr_node *name, expr_node *bases, expr_node *body)
{
    std::string text = text_of(key);
    text += ' ';
    text += text_of(name);
    text += ' ';
    // The pointer decides, not the text: a body node without text still gives "{}", while a null
    // body leaves out the braces and the bases too. "struct", "S" and the body "int x;" give
    // "struct S {int x;}"; without a body the result is "struct S ".
    if (body) {
        text += text_of(bases);
        text += '{';
        text += text_of(body);
        text += '}';
    }
    exp_drop(key);
    exp_drop(name);
    exp_drop(bases);
    exp_drop(body);
    return compose(text);
}

expr_node *exp_enum_text(expr_node *name, expr_node *body)
{
    std::string text = "enum ";
    text += text_of(name);
    // With the name E and the body "A" this gives "enum E {A}", and without a body "enum E ". An
    // unnamed enum gets two blanks before the brace.
    if (body) {
        text += " {";
        text += text_of(body);
        text += '}';
    } else {
        text += ' ';
    }
    exp_drop(name);
    exp_drop(body);
    return compose(text);
}

expr_node *exp_dims(expr_node *dims, expr_node *expression)
{
    // Null dims start a new list of dimensions, but a node without text is an earlier failure and
    // is passed on as empty. Images 2 and 3 in two successive calls give "[2]" and then "[2][3]".
    if (dims && !has_text(dims)) {
        exp_drop(dims);
        exp_drop(expression);
        return exp_empty();
    }
    std::string text = text_of(dims);
    text += '[';
    C_CPP_expr_image_cat(expression, text, exp_current ? exp_current->file : nullptr,
                         exp_current ? exp_current->line : 0);
    text += ']';
    exp_drop(dims);
    exp_drop(expression);
    return compose(text);
}

expr_node *exp_typeid_text(expr_node *captured)
{
    if (!has_text(captured)) {
        exp_drop(captured);
        return exp_empty();
    }
    std::string text = "typeid(";
    text += text_of(captured);
    text += ')';
    exp_drop(captured);
    return compose(text);
}

expr_node *exp_capture_rule(exp_analysis *analysis, char closing, bool squeeze, int *lookahead,
                            expr_node **lookahead_value, int empty_token)
{
    // The parser may have read one token ahead before this runs. Three cases follow: an ordinary
    // token becomes the start of the captured text, the closing character means there is nothing
    // to capture, and with no token waiting the scanner simply goes on from its place.
    std::string prefix;
    if (*lookahead != empty_token && *lookahead > 0 && *lookahead != closing) {
        // The parser read this token to choose the capture: it belongs to
        // the captured text.
        prefix = analysis->token_text;
        // The token now lives on as text, so its value is released and the lookahead is marked
        // empty. Otherwise the parser would take the same token a second time after the capture.
        C_CPP_expr_free(lookahead_value);
        *lookahead = empty_token;
    } else if (*lookahead == closing) {
        // The lookahead is left alone, because the parser still has to take the closing character
        // itself.
        return exp_text(nullptr);
    }
    return exp_capture(analysis->scanner, closing, squeeze, prefix);
}

// ---- Expressions ----

expr_node *exp_warn_empty(const char *code, expr_node *a, expr_node *b)
{
    exp_warn(code, "");
    exp_drop(a);
    exp_drop(b);
    return exp_empty();
}

expr_node *exp_paren(expr_node *inner)
{
    // The kinds listed are returned without a node of their own for the parentheses. As EXPR_PAREN
    // is among them, ((a + b)) keeps one pair and not two. Null counts as empty.
    switch (inner ? inner->kind : EXPR_EMPTY) {
    case EXPR_EMPTY:
    case EXPR_INT:
    case EXPR_FLOAT:
    case EXPR_PAREN:
    case EXPR_SUBSCRIPT:
    case EXPR_SLICE:
    case EXPR_CALL:
        return inner ? inner : exp_empty();
    default:
        return C_CPP_expr_make(EXPR_PAREN, inner);
    }
}

expr_node *exp_string_concat(expr_node *a, expr_node *b)
{
    if (!a || !b || a->kind != EXPR_STRING || b->kind != EXPR_STRING) {
        exp_drop(a);
        exp_drop(b);
        return exp_empty();
    }
    std::string text = str_or_empty(a->name);
    text += str_or_empty(b->name);
    // The width of the first string holds for the whole result, whatever the second one has. It is
    // read here because a is released next.
    const uint32_t wide = a->wide;
    exp_drop(a);
    exp_drop(b);
    return C_CPP_expr_string(text, wide);
}

// While a chain is built its first cell holds the last one in last_arg, so
// that each argument is appended in one step; the owner the chain is hung
// on takes that over (attach).
expr_node *exp_args_first(expr_node *argument)
{
    expr_node *first = nullptr;
    expr_node *last = C_CPP_expr_arg_append(&first, argument);
    first->last_arg = last;
    return first;
}

expr_node *exp_args_append(expr_node *list, expr_node *argument)
{
    // An omitted argument adds no cell, so the list comes back as it was, null included.
    // exp_args_first makes no such test and does give an omitted value a cell.
    if (argument && argument->kind == EXPR_OMITTED) {
        exp_drop(argument);
        return list;
    }
    // Anything that is not a chain, such as an omitted value standing for an empty list, is
    // dropped and the argument starts a new chain.
    if (!list || list->kind != EXPR_ARGUMENT) {
        exp_drop(list);
        return exp_args_first(argument);
    }
    // The append goes through a local pointer to the last cell, so the head stays the value of the
    // list and long lists are not walked again for each argument.
    expr_node *tail = list->last_arg ? list->last_arg : list;
    list->last_arg = C_CPP_expr_arg_append(&tail, argument);
    return list;
}

expr_node *exp_omitted_cell() { return exp_omitted(); }

// Hangs an argument chain on its owner: the first cell, the last cell and
// the count.
static void attach(expr_node *chain, expr_node **first, expr_node **last, int32_t *count)
{
    *first = nullptr;
    *last = nullptr;
    *count = 0;
    // Null, omitted and failed lists all end up as an owner with no arguments and a count of 0.
    if (!chain || chain->kind != EXPR_ARGUMENT) {
        exp_drop(chain);
        return;
    }
    *first = chain;
    // The shortcut to the last cell serves only while the chain grows. From here on the owner
    // keeps that pointer, and the walk below finds it again together with the count.
    chain->last_arg = nullptr;
    for (expr_node *cell = chain; cell; cell = cell->next) {
        *last = cell;
        ++*count;
    }
}

expr_node *exp_call(int32_t kind, expr_node *callee, expr_node *arguments)
{
    expr_node *node = C_CPP_expr_make(kind, callee);
    attach(arguments, &node->first_arg, &node->last_arg, &node->arg_count);
    return node;
}

expr_node *exp_functional(exp_analysis *analysis, expr_node *type_name, expr_node *arguments)
{
    // A call is the default and stays when there is no symbol table, the name is not found or it
    // names a type that is no class. Only a name that leads to a class turns the node into a
    // construction.
    int32_t kind = EXPR_CALL;
    const expr_node *spelled = type_name && type_name->kind == EXPR_TEMPLATE ? type_name->a : type_name;
    if (current_symbol_table && has_text(spelled)) {
        class_qualifier qualifier = analysis->qualifier;
        // A scope name takes the place of the qualifier held by the analysis. The change is made
        // on a local copy, so the analysis keeps its own.
        if (analysis->scope_name)
            qualifier = class_qualifier{1, CPP_find_scope_type(analysis->scope_name, current_symbol_table)};
        if (decl_entry *entry = CPP_find_type_name(spelled->name, current_symbol_table, &qualifier)) {
            const type_node *type = entry->symbol ? entry->symbol->type : nullptr;
            // A typedef may name another typedef, so the chain is followed to its end. The bound
            // of 1000 steps stops a chain that leads back to itself; the type is then still a
            // typedef and the node stays a call.
            for (int depth = 0; type && type->kind == TYPE_TYPEDEF && depth < 1000; ++depth)
                type = CPP_typedef_of(type) ? CPP_typedef_of(type)->aliased : nullptr;
            if (type && type->kind == TYPE_CLASS)
                kind = EXPR_CONSTRUCT;
        }
    }
    return exp_call(kind, type_name, arguments);
}

expr_node *exp_member(int32_t kind, expr_node *object, expr_node *member, uint32_t arrow)
{
    expr_node *node = C_CPP_expr_make(kind, object, member);
    node->arrow = arrow;
    return node;
}

// Resolves a type text for a cast, sizeof or new; none (after the
// syntax-error report) when it does not resolve, or when a size is asked
// (bits given) of a type the compilers know no size of (a class only
// declared). The type is only looked at.
static bool type_text_resolves(exp_analysis *analysis, const expr_node *text, int32_t *bits)
{
    if (!has_text(text)) {
        CPP_exp_error(analysis, "type");
        return false;
    }
    type_node *type = CPP_exp_type_of_text(text_of(text), analysis->file, analysis->line);
    if (!type) {
        CPP_exp_error(analysis, "type");
        return false;
    }
    // This is asked only when the caller wants a size. A cast or a new expression passes no bits,
    // so a class that is only declared gets through for them.
    if (bits && CPP_is_incomplete_object(type)) {
        C_CPP_report(3, "EXPERRONE", analysis->text, analysis->file, analysis->line);
        CPP_free_type(&type, current_symbol_table, 0, 0, 0);
        return false;
    }
    // Only a base type, also one behind typedefs, gives a number. For all others bits becomes 0,
    // which tells exp_sizeof_type that it cannot work out the size.
    if (bits) {
        const type_node *stripped = type;
        for (int depth = 0; stripped && stripped->kind == TYPE_TYPEDEF && depth < 1000; ++depth)
            stripped = CPP_typedef_of(stripped) ? CPP_typedef_of(stripped)->aliased : nullptr;
        *bits = stripped && stripped->kind == TYPE_BASE && CPP_base_of(stripped) ? CPP_base_of(stripped)->bits : 0;
    }
    // The nodes keep the type's text and not the type, so it is released on each way out once it
    // has been resolved. The bits must be read before this.
    CPP_free_type(&type, current_symbol_table, 0, 0, 0);
    return true;
}

expr_node *exp_cast(exp_analysis *analysis, expr_node *type_text, expr_node *operand)
{
    if (!type_text_resolves(analysis, type_text, nullptr)) {
        exp_drop(type_text);
        exp_drop(operand);
        return exp_empty();
    }
    return C_CPP_expr_make(EXPR_CAST, type_text, operand);
}

expr_node *exp_sizeof_type(exp_analysis *analysis, expr_node *type_text)
{
    int32_t bits = 0;
    if (!type_text_resolves(analysis, type_text, &bits)) {
        exp_drop(type_text);
        return exp_empty();
    }
    if (bits) {
        exp_drop(type_text);
        // The bit count can be negative, so its magnitude is used, rounded up to whole bytes: -32
        // gives (32 + 7) / 8 = 4 and 12 gives 19 / 8 = 2.
        const int32_t magnitude = bits < 0 ? -bits : bits;
        return C_CPP_expr_int_value((magnitude + 7) / 8, -exp_int_bits());
    }
    // Without a known size, as for a class, sizeof is kept as an operation on the type text
    // instead of a number.
    expr_node *node = C_CPP_expr_make(EXPR_UNARY, type_text);
    node->op = UOP_SIZEOF;
    node->word = 1; // the operand is a type text, not an expression
    return node;
}

static void attach_placement(expr_node *node, expr_node *placement)
{
    if (!placement)
        return;
    // attach would drop an omitted value and count 0. Put into a cell of its own it gives a count
    // of 1, which keeps it apart from a null placement.
    if (placement->kind == EXPR_OMITTED)
        placement = exp_args_first(placement);
    attach(placement, &node->first_arg, &node->last_arg, &node->arg_count);
}

expr_node *exp_new(exp_analysis *analysis, expr_node *keyword, expr_node *placement, expr_node *type_text,
                   expr_node *initialisers)
{
    // The type is checked before any node is built, so on failure the four parts are still
    // separate and each has to be dropped here.
    if (!type_text_resolves(analysis, type_text, nullptr)) {
        exp_drop(keyword);
        exp_drop(placement);
        exp_drop(type_text);
        exp_drop(initialisers);
        return exp_empty();
    }
    expr_node *node = C_CPP_expr_make(EXPR_NEW, keyword, type_text);
    attach_placement(node, placement);
    attach(initialisers, &node->first_init, &node->last_init, &node->init_count);
    return node;
}

expr_node *exp_new_type(exp_analysis *analysis, expr_node *specifiers, expr_node *declarator,
                        expr_node *initialisers)
{
    // The join takes over specifiers and declarator, so only the joined text and the initialisers
    // are left to release on failure.
    expr_node *text = exp_join(specifiers, " ", declarator, false);
    if (!type_text_resolves(analysis, text, nullptr)) {
        exp_drop(text);
        exp_drop(initialisers);
        return exp_empty();
    }
    // The keyword place stays null and no placement is attached; exp_new_add fills in both once
    // the parser has them.
    expr_node *node = C_CPP_expr_make(EXPR_NEW, nullptr, text);
    attach(initialisers, &node->first_init, &node->last_init, &node->init_count);
    return node;
}

expr_node *exp_new_add(expr_node *keyword, expr_node *placement, expr_node *new_type)
{
    // A type that did not resolve arrives as some other kind than EXPR_NEW, and there is then
    // nothing to add the keyword and placement to.
    if (!new_type || new_type->kind != EXPR_NEW) {
        exp_drop(keyword);
        exp_drop(placement);
        exp_drop(new_type);
        return exp_omitted();
    }
    // The node held at a is released before the keyword takes its place, or it would be lost.
    exp_drop(new_type->a);
    new_type->a = keyword;
    attach_placement(new_type, placement);
    return new_type;
}

expr_node *exp_conditional(expr_node *condition, expr_node *a, expr_node *b)
{
    // A constant condition picks its branch at once and the other one is released: 1 ? x : y gives
    // x, 0 ? x : y gives y. The comparison has to come before the drop, as the value lives in the
    // condition node.
    if (C_CPP_expr_is_int(condition)) {
        const bool zero = pint_compare(condition->value, pint_zero) == 0;
        exp_drop(condition);
        if (zero) {
            exp_drop(a);
            return b;
        }
        exp_drop(b);
        return a;
    }
    return C_CPP_expr_make(EXPR_CONDITIONAL, condition, a, b);
}

expr_node *exp_range(expr_node *first, expr_node *last)
{
    // Ranges are taken only while exp_range_mode is set. Elsewhere the warning shows the expected
    // form as its parameter, and the expression becomes empty.
    if (!exp_range_mode) {
        const QString example = msg_translate("Warning Parameter", "[min..max]",
                                              "Range example, used as 'SYNTAXERR' warning message parameter");
        C_CPP_callback(3, "SYNTAXERR", example, exp_current ? exp_current->file : nullptr,
                       exp_current ? exp_current->line : 0);
        exp_drop(first);
        exp_drop(last);
        return exp_empty();
    }
    return C_CPP_expr_make(EXPR_RANGE, first, last);
}

expr_node *exp_list_first(expr_node *element)
{
    expr_node *list = C_CPP_expr_new(EXPR_LIST);
    C_CPP_expr_list_append(list, element);
    return list;
}

expr_node *exp_list_append(expr_node *list, expr_node *element)
{
    C_CPP_expr_list_append(list, element);
    return list;
}

expr_node *exp_designated_range(expr_node *first, expr_node *last, expr_node *value)
{
    // Both bounds must be integer constants for a range node, so 2 and 4 with a value give one
    // node of three parts. Otherwise the first bound alone is the result.
    if (C_CPP_expr_is_int(first) && C_CPP_expr_is_int(last))
        return C_CPP_expr_make(EXPR_DESIGNATED, first, last, value);
    exp_drop(last);
    exp_drop(value);
    return first;
}

// ---- Syntax errors ----

namespace {
// These two hold something only while CPP_exp_error is making its report. Code that runs inside
// the report can ask for them through the two functions below; at other times the answers are
// false and "".
bool error_at_unknown_qualifier = false;
std::string unknown_qualifier;
}

bool CPP_exp_error_at_unknown_qualifier() { return error_at_unknown_qualifier; }
const char *CPP_exp_unknown_qualifier_name() { return error_at_unknown_qualifier ? unknown_qualifier.c_str() : ""; }

// The second parameter has no name and is not used, so the words the callers pass, such as "type",
// do not reach the report.
void CPP_exp_error(exp_analysis *analysis, const char *)
{
    if (!analysis)
        return;
    // Input that ended too early gets its own message and returns before the tokens are looked at,
    // so no unknown qualifier is noted for it.
    if (analysis->input_ended) {
        C_CPP_report(2, "UNEXP_EOF", analysis->text, analysis->file, analysis->line);
        return;
    }
    // The parser stops at the token it cannot take: a "::" right after an
    // unknown name is a qualifier no declaration gives.
    error_at_unknown_qualifier = analysis->token_code == COLONCOLON && analysis->token_code_before == IDENTIFIER &&
                                 analysis->token_unknown_before;
    // For Foo::bar with Foo unknown, the current token is "::" and the one before it is the
    // identifier, so Foo is the name kept.
    if (error_at_unknown_qualifier)
        unknown_qualifier = analysis->token_text_before;
    C_CPP_report(3, "EXPERRONE", analysis->text, analysis->file, analysis->line);
    // Cleared straight after the report, so that a later question does not get the answer of this
    // error. A name pointer obtained during the report must not be kept beyond it.
    error_at_unknown_qualifier = false;
    unknown_qualifier.clear();
}
