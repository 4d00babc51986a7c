// The type search of expression trees: names through scopes, classes and
// using-directives, member access, subscripts, calls, operators; each name
// node is linked to the entry of the symbol it denotes.
#include "expr_internal.h"

#include "analyser_text.h"
#include "decl_services.h"
#include "decl_tree.h"

#include "messages.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Trees are bounded by the parser's stack; the search stops at this depth.
constexpr int32_t SEARCH_DEPTH_LIMIT = 1000;

// Using-declarations nest one analysis of their text inside the search of
// the name they declare; at most this many are resolved inside each other.
constexpr int32_t ALIAS_DEPTH_LIMIT = 64;

struct search_place {
    const char *file;
    int32_t line;
    atom scope; // the scope text the analysis is written in (none: global)
};

// The (name, alias list) pairs being resolved now, innermost last; those
// that resolved to nothing meanwhile; whether the depth limit stopped the
// resolution.
std::vector<std::pair<atom, const alias_cell *>> active_aliases;
std::vector<std::pair<atom, const alias_cell *>> failed_aliases;
bool aliases_stopped = false;
// The callback of the search that began the outermost resolution: the
// searches inside are silent, the depth limit is reported through it.
analyser_callback alias_callback = nullptr;

void warn(const search_place &at, const char *code, const char *argument)
{
    C_CPP_report(3, code, argument ? argument : "", at.file, at.line);
}

type_node *made(type_node *type)
{
    CPP_level_push(type, 1);
    return type;
}

// Made integer types carry the name of the C type they stand for when there
// is one, so that the comparison of call arguments with parameters tells
// an int argument from a long parameter.
atom integer_name(int32_t bits, int32_t char_flag, uint16_t long_count)
{
    const char *name = nullptr;
    const bool is_unsigned = bits > 0;
    const int32_t magnitude = is_unsigned ? bits : -bits;
    if (char_flag && magnitude == exp_char_bits())
        name = is_unsigned ? "unsigned char" : "char";
    else if (long_count == 2)
        name = is_unsigned ? "unsigned long long" : "long long";
    else if (long_count == 1)
        name = is_unsigned ? "unsigned long" : "long";
    else if (magnitude == exp_int_bits())
        name = is_unsigned ? "unsigned int" : "int";
    return name ? atom_intern(name) : nullptr;
}

// The type name of an integer constant: a literal that took a wider type of
// its list than its suffixes select (exp_literal_lists) is named by the
// width it took.
atom literal_name(const expr_node *node)
{
    const int32_t magnitude = node->width < 0 ? -node->width : node->width;
    const int32_t selected = node->long_count >= 2   ? CPP_type_sizes.long_long_bits
                             : node->long_count == 1 ? exp_long_bits()
                                                     : exp_int_bits();
    uint16_t rank = node->long_count;
    if (!node->is_char && magnitude != selected)
        rank = magnitude == exp_long_bits() ? 1 : magnitude == CPP_type_sizes.long_long_bits ? 2 : rank;
    return integer_name(node->width, int32_t(node->is_char), rank);
}

type_node *made_base(int32_t bits, int32_t char_flag, const class_qualifier &owner, atom name = nullptr)
{
    if (!name)
        name = integer_name(bits, char_flag, 0);
    return made(CPP_make_type(TYPE_BASE, CPP_make_base_payload(name, bits, char_flag), owner.in_class,
                              owner.scope_type));
}

// Made floating types carry the name of their C type, so that they print:
// that of a constant follows its suffix, that of an operation the wider of
// its floating operands ("double" when neither is floating).
type_node *made_float(const class_qualifier &owner, const char *name = "double")
{
    return made(CPP_make_type(TYPE_FLOAT, CPP_make_float_payload(atom_intern(name)), owner.in_class,
                              owner.scope_type));
}

int32_t float_rank(const type_node *type)
{
    if (!type || type->kind != TYPE_FLOAT)
        return -1;
    const char *name = str_or_empty(CPP_payload_name(type));
    return std::strcmp(name, "float") == 0 ? 0 : std::strstr(name, "long") ? 2 : 1;
}

const char *wider_float_name(const type_node *l, const type_node *r)
{
    static const char *const names[] = {"float", "double", "long double"};
    const int32_t rank = std::max(float_rank(l), float_rank(r));
    return rank < 0 ? "double" : names[rank];
}

type_node *made_pointer(type_node *pointee, const class_qualifier &owner)
{
    return made(CPP_make_type(TYPE_POINTER, CPP_make_ptr_payload(pointee, nullptr), owner.in_class,
                              owner.scope_type));
}

type_node *int_type(const class_qualifier &owner) { return made_base(-exp_int_bits(), 0, owner); }

// Typedef, qualifier and (with references) reference levels removed.
type_node *strip(type_node *type, bool typedefs, bool qualifiers, bool references)
{
    for (int depth = 0; type && depth < SEARCH_DEPTH_LIMIT; ++depth) {
        if (typedefs && type->kind == TYPE_TYPEDEF)
            type = CPP_typedef_of(type) ? CPP_typedef_of(type)->aliased : nullptr;
        else if (qualifiers && type->kind == TYPE_QUALIFIED)
            type = CPP_qual_of(type) ? CPP_qual_of(type)->type : nullptr;
        else if (references && type->kind == TYPE_REFERENCE)
            type = CPP_ref_of(type) ? CPP_ref_of(type)->referenced : nullptr;
        else
            return type;
    }
    return nullptr;
}

type_node *stripped(type_node *type) { return strip(type, true, true, true); }

// Integral in the sense of the operators: base types and enumerations.
bool integral(const type_node *type) { return type && (type->kind == TYPE_BASE || type->kind == TYPE_ENUM); }

// A scoped enumeration («enum class») converts to no number: an operator
// takes it only through an operator function declared for it, whose result
// is not known here.
bool scoped_enumeration(const type_node *type)
{
    const enum_payload *e = type && type->kind == TYPE_ENUM ? CPP_enum_of(type) : nullptr;
    return e && e->scoped;
}

int32_t bits_of(const type_node *type)
{
    if (const base_payload *b = CPP_base_of(type))
        return b->bits;
    return -exp_int_bits(); // an enumeration has the int type
}

// The usual arithmetic conversions of two integral types.
type_node *converted(const type_node *l, const type_node *r, const class_qualifier &owner)
{
    const int32_t lb = bits_of(l);
    const int32_t rb = bits_of(r);
    int32_t lm = lb < 0 ? -lb : lb;
    int32_t rm = rb < 0 ? -rb : rb;
    bool lu = lb > 0;
    bool ru = rb > 0;
    const int32_t w = exp_int_bits();
    if (lm < w) {
        lm = w;
        lu = false;
    }
    if (rm < w) {
        rm = w;
        ru = false;
    }
    int32_t bits;
    if (lm != rm)
        bits = lm > rm ? (lu ? lm : -lm) : (ru ? rm : -rm);
    else
        bits = (lu || ru) ? lm : -lm;
    const base_payload *lp = CPP_base_of(l);
    const base_payload *rp = CPP_base_of(r);
    const int32_t magnitude = bits < 0 ? -bits : bits;
    const bool chars = lp && rp && lp->char_flag && rp->char_flag && magnitude == (lb < 0 ? -lb : lb) &&
                       magnitude == (rb < 0 ? -rb : rb);
    return made_base(bits, chars ? 1 : 0, owner);
}

bool class_like(const type_node *type) { return type && (type->kind == TYPE_CLASS || type->kind == TYPE_UNION); }

bool pointer_like(const type_node *type) { return type && (type->kind == TYPE_POINTER || type->kind == TYPE_ARRAY); }

// Whether the operands of an arithmetic, bitwise or shift operator (unary
// when right is none) are ones no C++ compiler takes; defined below.
bool refused_operands(const char *spelling, bool unary, type_node *left, type_node *right);

// Whether an operand is a class or union that may take the operator of that
// spelling (an operator function or a conversion); defined below.
bool class_operator(type_node *operand, const char *spelling);

// Where texts go into drivers as they stand, operands no compiler takes are
// refused (OPERARITH for the arithmetic operators, OPERENTIE for the
// integer ones): whether they were.
bool report_refused(const search_place &at, const char *spelling, bool unary, type_node *left, type_node *right)
{
    if (C_CPP_strict_search <= 0 || !refused_operands(spelling, unary, left, right))
        return false;
    const bool arithmetic = std::strcmp(spelling, "+") == 0 || std::strcmp(spelling, "-") == 0 ||
                            std::strcmp(spelling, "*") == 0 || std::strcmp(spelling, "/") == 0;
    const std::string quoted = unary && arithmetic ? std::string(" \"") + spelling + "\" "
                                                   : std::string("\"") + spelling + "\"";
    C_CPP_report(2, arithmetic ? "OPERARITH" : "OPERENTIE", quoted.c_str(), at.file, at.line);
    return true;
}

// A truth value: a comparison, a logical operation or negation (through
// parentheses) of operands that are no classes (whose operator functions
// may give anything; `class_tests` holds those searched), or an operand
// of the boolean type. The compilers warn at its complement
// (-Wbool-operation, with -Wall), an error under -Werror.
bool boolean_operand(const expr_node *node, const type_node *type,
                     const std::unordered_set<const expr_node *> &class_tests)
{
    for (int32_t n = 0; node && node->kind == EXPR_PAREN && n < SEARCH_DEPTH_LIMIT; ++n)
        node = node->a;
    if (node && class_tests.count(node))
        return false;
    if (expr_truth_test(node))
        return true;
    const base_payload *base = CPP_base_of(type);
    return base && base->name && std::strcmp(base->name, "bool") == 0;
}

struct searcher {
    search_place at;
    // the tests and negations searched whose operands are classes or unions
    std::unordered_set<const expr_node *> class_tests;

    type_node *search(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth);
    type_node *name_type(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth);
    type_node *alias_type(expr_node *node, const alias_cell *cells, const class_qualifier &q, int32_t depth);
    type_node *member_type(atom name, type_node *context, const class_qualifier &q, int32_t depth,
                           expr_node *link = nullptr);
    type_node *declared_in(expr_node *node, type_node *scope, int32_t depth);
    type_node *call_type(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth);
    bool refuse_call(expr_node *node, type_node *callee, const class_qualifier &q, int32_t depth);
    type_node *explicit_instance(const expr_node *callee_node, type_node *callee, const expr_node *arguments,
                                 const class_qualifier &q);
    type_node *access_type(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth);
    type_node *unary_type(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth);
    type_node *binary_type(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth);
    type_node *qualified_type(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth);
    type_node *member_pointer_type(expr_node *node, type_node *context, const class_qualifier &q,
                                   int32_t depth);
    bool integer_subscript(expr_node *index, type_node *context, const class_qualifier &q, int32_t depth);
};

// Whether a subscript of an array or a pointer has a type the compilers
// take there: not a floating one, an address or a function (a class may
// convert to an integer; a type not known here is taken). Its names are
// reported where unknown names are asked for, as the text goes into a
// driver then; elsewhere the question is silent.
bool searcher::integer_subscript(expr_node *index, type_node *context, const class_qualifier &q, int32_t depth)
{
    if (!index)
        return true;
    const analyser_callback callback = C_CPP_current_callback;
    if (C_CPP_strict_search <= 0)
        C_CPP_current_callback = nullptr;
    const type_node *type = stripped(search(index, context, q, depth + 1));
    C_CPP_current_callback = callback;
    return !type || (type->kind != TYPE_FLOAT && type->kind != TYPE_POINTER && type->kind != TYPE_ARRAY &&
                     type->kind != TYPE_FUNCTION);
}

// The members a class (its own, then the inherited ones) or a union offers.
template <class F>
bool for_each_member(type_node *type, F &&f)
{
    if (class_payload *c = CPP_class_of(type)) {
        for (member_cell *cell = c->first_member; cell; cell = cell->next) {
            if (f(cell))
                return true;
            if (cell == c->last_member)
                break;
        }
        for (member_cell *cell = c->first_inherited; cell; cell = cell->next) {
            if (f(cell))
                return true;
            if (cell == c->last_inherited)
                break;
        }
        return false;
    }
    if (union_payload *u = CPP_union_of(type)) {
        for (member_cell *cell = u->first_member; cell; cell = cell->next)
            if (f(cell))
                return true;
    }
    return false;
}

// A member of a namespace is a symbol of the table: the name node given as
// `link` is linked to its entry.
type_node *searcher::member_type(atom name, type_node *context, const class_qualifier &q, int32_t depth,
                                 expr_node *link)
{
    type_node *ctx = stripped(context);
    if (!ctx || (ctx->kind != TYPE_CLASS && ctx->kind != TYPE_UNION) || depth > SEARCH_DEPTH_LIMIT)
        return nullptr;
    type_node *result = nullptr;
    for_each_member(ctx, [&](member_cell *cell) {
        const symbol_rec *symbol = cell->symbol;
        if (!symbol)
            return false;
        type_node *type = symbol->type;
        if (!symbol->name && type && type->kind == TYPE_UNION) {
            result = member_type(name, type, q, depth + 1);
            return result != nullptr;
        }
        if (symbol->name && std::strcmp(symbol->name, name) == 0) {
            result = type ? type : int_type(q);
            return true;
        }
        if (type && type->kind == TYPE_CLASS && CPP_payload_name(type) &&
            std::strcmp(CPP_payload_name(type), name) == 0) {
            result = type;
            return true;
        }
        return false;
    });
    if (result)
        return result;
    const class_qualifier inside{1, ctx};
    type_node *enum_type = nullptr;
    decl_entry *entry = nullptr;
    if (current_symbol_table &&
        CPP_find_enumerator(name, current_symbol_table, &enum_type, &entry, &inside, 0))
        return int_type(q);
    // A namespace holds its members in the table, owned by its scope type.
    const class_payload *c = CPP_class_of(ctx);
    if (c && c->key == 3 && current_symbol_table) {
        if (decl_entry *found = CPP_find_symbol(name, current_symbol_table, &inside))
            if (found->symbol && found->symbol->owner.scope_type == ctx) {
                if (link)
                    link->symbol_entry = found;
                return found->symbol->type ? found->symbol->type : int_type(q);
            }
    }
    return nullptr;
}

type_node *searcher::name_type(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth)
{
    const atom name = node->name;
    if (!name)
        return nullptr;
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0)
        return made_base(-exp_char_bits(), 0, q, atom_intern("bool"));
    // C++'s null pointer literal: a pointer any pointer compares with
    if (std::strcmp(name, "nullptr") == 0)
        return made_pointer(made(CPP_make_type(TYPE_VOID, nullptr, q.in_class, q.scope_type)), q);
    if (context)
        return member_type(name, context, q, depth);
    symbol_table *table = current_symbol_table;
    if (q.scope_type) {
        if (type_node *type = alias_type(node, q.scope_type->alias_list, q, depth))
            return type;
        for (using_cell *cell = q.scope_type->using_list; cell; cell = cell->next)
            if (cell->target)
                if (type_node *type = member_type(name, cell->target, q, depth + 1))
                    return type;
    }
    if (type_node *type = alias_type(node, CPP_global_aliases, q, depth))
        return type;
    for (using_cell *cell = CPP_global_using; cell; cell = cell->next)
        if (cell->target)
            if (type_node *type = member_type(name, cell->target, q, depth + 1))
                return type;
    if (table) {
        if (decl_entry *entry = CPP_find_symbol(name, table, &q)) {
            node->symbol_entry = entry;
            return entry->symbol && entry->symbol->type ? entry->symbol->type : int_type(q);
        }
        type_node *enum_type = nullptr;
        decl_entry *entry = nullptr;
        if (CPP_find_enumerator(name, table, &enum_type, &entry, &q, 0))
            return int_type(q);
        if (decl_entry *tag = CPP_find_tag(name, table, TYPE_CLASS, &q))
            return tag->symbol ? tag->symbol->type : nullptr;
        if (decl_entry *tag = CPP_find_tag(name, table, TYPE_TEMPLATE, &q))
            return tag->symbol ? tag->symbol->type : nullptr;
    }
    warn(at, "IDENTIINC", name);
    return nullptr;
}

// The alias cells whose target carries the name are tried in order: the
// cell's text (the name as the using-declaration spelled it) is analysed in
// the scope of the analysis and its type searched; the first type found is
// the result. While the aliases of a name in one list are resolved, the
// searches inside pass over that name's aliases in that list, so «using
// ::x;» makes x the declaration it names rather than itself; a list that
// gave nothing is not tried again
// until the outermost resolution ends, so the cost stays linear in the
// cells. Past ALIAS_DEPTH_LIMIT names resolved inside each other the
// search reports once and goes on without aliases.
type_node *searcher::alias_type(expr_node *node, const alias_cell *cells, const class_qualifier &q,
                                 int32_t depth)
{
    const atom name = node->name;
    const auto matches = [name](const alias_cell *cell) {
        const char *target = cell->target ? CPP_payload_name(cell->target) : nullptr;
        return cell->alias_name && target && std::strcmp(target, name) == 0;
    };
    const alias_cell *first = cells;
    while (first && !matches(first))
        first = first->next;
    if (!first || aliases_stopped)
        return nullptr;
    for (const auto &active : active_aliases)
        if (active.second == cells && std::strcmp(active.first, name) == 0)
            return nullptr;
    for (const auto &failed : failed_aliases)
        if (failed.second == cells && std::strcmp(failed.first, name) == 0)
            return nullptr;
    if (active_aliases.size() >= size_t(ALIAS_DEPTH_LIMIT)) {
        const analyser_callback callback = C_CPP_current_callback;
        C_CPP_current_callback = alias_callback;
        C_CPP_report(0, "ERRINTERN", "namespace alias chain too long", at.file, at.line);
        C_CPP_current_callback = callback;
        aliases_stopped = true;
        return nullptr;
    }
    if (active_aliases.empty())
        alias_callback = C_CPP_current_callback;
    active_aliases.emplace_back(name, cells);
    type_node *type = nullptr;
    for (const alias_cell *cell = first; cell && !type; cell = cell->next) {
        if (!matches(cell))
            continue;
        // The text is analysed and searched silently: a text that does not
        // resolve leaves the name to the ordinary lookup, which reports it.
        const analyser_callback callback = C_CPP_current_callback;
        expr_node *tree = CPP_exp_analyse(cell->alias_name, at.scope, at.file, at.line, nullptr);
        type = tree ? search(tree, nullptr, q, depth + 1) : nullptr;
        C_CPP_current_callback = callback;
        // The name is linked to the entry its text designates: that of the
        // text's last name («:: x», «N :: x», «(x)»).
        const expr_node *named = tree;
        for (int32_t step = 0; named && !named->symbol_entry && step < SEARCH_DEPTH_LIMIT; ++step)
            named = named->kind == EXPR_QUALIFIED ? named->b
                  : named->kind == EXPR_GLOBAL || named->kind == EXPR_PAREN ? named->a
                                                                             : nullptr;
        if (type && named)
            node->symbol_entry = named->symbol_entry;
        C_CPP_expr_free(&tree);
    }
    active_aliases.pop_back();
    if (!type)
        failed_aliases.emplace_back(name, cells);
    if (active_aliases.empty()) {
        failed_aliases.clear();
        aliases_stopped = false;
    }
    return type;
}

// A name qualified by a scope that is not one of its members: what the
// scope's using-declarations (its alias cells) declare under that name,
// then the name as a member of each scope its using-directives name; the
// texts are searched from inside the scope, as they were written there.
type_node *searcher::declared_in(expr_node *node, type_node *scope, int32_t depth)
{
    const class_qualifier inside{1, scope};
    if (type_node *type = alias_type(node, scope->alias_list, inside, depth))
        return type;
    for (using_cell *cell = scope->using_list; cell; cell = cell->next)
        if (cell->target && cell->target != scope)
            if (type_node *type = member_type(node->name, cell->target, inside, depth + 1, node))
                return type;
    return nullptr;
}

// A type name called is a conversion to that type: a typedef or an
// enumeration (a class called is a construction, parsed as such). The
// type, or none when the callee names no type.
type_node *functional_cast_type(const expr_node *callee_node, type_node *callee, const class_qualifier &q)
{
    const expr_node *spelled = callee_node && callee_node->kind == EXPR_TEMPLATE ? callee_node->a : callee_node;
    if (!spelled || spelled->kind != EXPR_NAME || !spelled->name || !current_symbol_table)
        return nullptr;
    if (callee) {
        // a name found as an object or a function is one, unless it is
        // the typedef of its own name
        const typedef_payload *alias = callee->kind == TYPE_TYPEDEF ? CPP_typedef_of(callee) : nullptr;
        return alias && alias->name && std::strcmp(alias->name, spelled->name) == 0 ? callee : nullptr;
    }
    const decl_entry *entry = CPP_find_type_name(spelled->name, current_symbol_table, &q);
    return entry && entry->symbol ? entry->symbol->type : nullptr;
}

// The template arguments of a function template call, split at the commas
// outside brackets; false when one is empty.
bool split_template_arguments(const char *text, std::vector<std::string> &out)
{
    std::string current;
    int32_t depth = 0;
    for (const char *p = text; *p; ++p) {
        const char c = *p;
        if (c == '<' || c == '(' || c == '[')
            ++depth;
        else if ((c == '>' || c == ')' || c == ']') && depth > 0)
            --depth;
        if (c == ',' && depth == 0) {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    out.push_back(current);
    for (std::string &argument : out) {
        const size_t first = argument.find_first_not_of(' ');
        if (first == std::string::npos)
            return false;
        argument = argument.substr(first, argument.find_last_not_of(' ') - first + 1);
    }
    return true;
}

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// The words and marks of a declarator image: identifiers and numbers whole,
// any other character alone; blanks dropped.
std::vector<std::string> image_tokens(const std::string &image)
{
    std::vector<std::string> tokens;
    for (size_t i = 0; i < image.size();) {
        if (image[i] == ' ' || image[i] == '\t' || image[i] == '\n') {
            ++i;
            continue;
        }
        size_t end = i + 1;
        if (is_word_char(image[i]))
            while (end < image.size() && is_word_char(image[end]))
                ++end;
        tokens.push_back(image.substr(i, end - i));
        i = end;
    }
    return tokens;
}

bool is_cv_word(const std::string &word) { return word == "const" || word == "volatile"; }

// The template parameters the call's arguments give plainly: a parameter
// `index` of the template whose only use among the function's parameters
// is as a whole parameter type taken by value or by const reference (`U x`,
// `const U x`, `const U &x`) takes the type of that argument, its own
// qualifiers dropped. Deduced in `values` where empty; false when a
// parameter left to deduce is not given so.
bool deduce_template_arguments(const std::vector<std::string> &tokens, const std::vector<atom> &names,
                               const atom function_name, const std::vector<std::string> &argument_types,
                               std::vector<std::string> &values)
{
    // the function's parameter list: the parentheses after its name
    size_t open = 0;
    while (open < tokens.size() && tokens[open] != function_name)
        ++open;
    if (open + 1 >= tokens.size() || tokens[open + 1] != "(")
        return false;
    open += 2;
    std::vector<std::vector<std::string>> parameters(1);
    int32_t depth = 0;
    size_t at = open;
    for (; at < tokens.size(); ++at) {
        const std::string &t = tokens[at];
        if (t == "(" || t == "<" || t == "[")
            ++depth;
        else if ((t == ")" || t == ">" || t == "]") && depth > 0)
            --depth;
        else if (t == ")")
            break;
        if (t == "," && depth == 0)
            parameters.emplace_back();
        else
            parameters.back().push_back(t);
    }
    if (at >= tokens.size())
        return false;
    for (size_t k = 0; k < names.size(); ++k) {
        if (!values[k].empty())
            continue;
        std::string deduced;
        for (size_t i = 0; i < parameters.size(); ++i) {
            std::vector<std::string> words = parameters[i];
            const auto eq = std::find(words.begin(), words.end(), std::string("="));
            words.erase(eq, words.end());
            const bool uses = std::find(words.begin(), words.end(), std::string(names[k])) != words.end();
            if (!uses)
                continue;
            // the parameter's own name
            if (words.size() > 1 && is_word_char(words.back()[0]) && words.back() != names[k] &&
                !is_cv_word(words.back()))
                words.pop_back();
            bool by_reference = !words.empty() && words.back() == "&";
            if (by_reference)
                words.pop_back();
            size_t plain = 0;
            bool only_cv = true;
            for (const std::string &w : words) {
                if (w == names[k])
                    ++plain;
                else if (!is_cv_word(w))
                    only_cv = false;
            }
            const bool const_given =
                std::find(words.begin(), words.end(), std::string("const")) != words.end();
            if (plain != 1 || !only_cv || (by_reference && !const_given) || i >= argument_types.size())
                return false;
            // the argument's type, its own qualifiers dropped (those after
            // its last "*", or all of a type that is no pointer)
            const std::vector<std::string> argument = image_tokens(argument_types[i]);
            const auto last_star = std::find(argument.rbegin(), argument.rend(), std::string("*"));
            const size_t own_from = last_star == argument.rend() ? 0 : size_t(argument.rend() - last_star);
            std::string type;
            for (size_t w = 0; w < argument.size(); ++w)
                if (w < own_from || !is_cv_word(argument[w]))
                    type += (type.empty() ? "" : " ") + argument[w];
            if (type.empty() || type.find_first_of("&[(") != std::string::npos)
                return false;
            if (!deduced.empty() && deduced != type)
                return false;
            deduced = type;
        }
        if (deduced.empty())
            return false;
        values[k] = deduced;
    }
    return true;
}

// The function a function template stands for with its template parameters
// bound to the explicit arguments of a call, and the others to the types
// the call's arguments give plainly (deduce_template_arguments), as the text
// of a pointer to that function: the declarator of the template with each
// parameter's name replaced by its argument and the function's name by
// "(*)". Empty when the binding cannot be made by words: a parameter neither
// given nor deduced so, an argument spelling a reference, an array or a
// function, or a pointer put after a qualifier ("const T" with T a pointer
// is no "const int *"), whose words put in place of the parameter would
// make another type.
std::string bound_function_text(const template_payload *payload, const char *arguments,
                                const std::vector<std::string> &argument_types)
{
    std::vector<std::string> values;
    if (!payload || !payload->declarator || !payload->name || !arguments || !split_template_arguments(arguments, values))
        return std::string();
    std::vector<atom> names;
    for (param_cell *cell = payload->first_param; cell; cell = cell == payload->last_param ? nullptr : cell->next) {
        if (!cell->symbol || !cell->symbol->name || names.size() > values.size() + 64)
            return std::string();
        names.push_back(cell->symbol->name);
    }
    if (names.size() < values.size())
        return std::string();
    std::string image;
    CPP_decl_tree_image(payload->declarator, image);
    if (names.size() > values.size()) {
        values.resize(names.size());
        if (!deduce_template_arguments(image_tokens(image), names, payload->name, argument_types, values))
            return std::string();
    }
    for (const std::string &value : values)
        if (value.find_first_of("&[()") != std::string::npos)
            return std::string();
    std::string text;
    std::string previous_word;
    bool named = false;
    for (size_t i = 0; i < image.size();) {
        if (!is_word_char(image[i]) || (i > 0 && is_word_char(image[i - 1]))) {
            if (image[i] != ' ' && image[i] != '\t')
                previous_word.clear();
            text += image[i++];
            continue;
        }
        size_t end = i;
        while (end < image.size() && is_word_char(image[end]))
            ++end;
        const std::string word = image.substr(i, end - i);
        i = end;
        if (!named && word == payload->name) {
            named = true;
            text += " (*) ";
            previous_word.clear();
            continue;
        }
        const auto bound = std::find_if(names.begin(), names.end(), [&](atom n) { return word == n; });
        const std::string *value = bound == names.end() ? nullptr : &values[size_t(bound - names.begin())];
        if (value && value->find('*') != std::string::npos && is_cv_word(previous_word))
            return std::string();
        text += ' ';
        text += value ? *value : word;
        text += ' ';
        previous_word = word;
    }
    return named ? text : std::string();
}

// The function a call with explicit template arguments calls: the function
// template bound to them, when the call's arguments meet its parameters;
// none otherwise (the call is then refused as one of an unknown result).
type_node *searcher::explicit_instance(const expr_node *callee_node, type_node *callee, const expr_node *arguments,
                                      const class_qualifier &q)
{
    if (!callee_node || callee_node->kind != EXPR_TEMPLATE || callee_node->word != 1 || !callee_node->b ||
        callee_node->b->kind != EXPR_NAME)
        return nullptr;
    type_node *type = stripped(callee);
    if ((!type || type->kind != TYPE_TEMPLATE) && current_symbol_table && callee_node->a &&
        callee_node->a->kind == EXPR_NAME && callee_node->a->name) {
        // the name found first is an ordinary function of the same name
        class_qualifier owner = q;
        const decl_entry *entry = CPP_find_type_name(callee_node->a->name, current_symbol_table, &owner);
        type = entry && entry->symbol ? stripped(entry->symbol->type) : nullptr;
    }
    if (!type || type->kind != TYPE_TEMPLATE)
        return nullptr;
    // the types of the call's arguments, for the template parameters they give
    std::vector<std::string> argument_types;
    {
        // (typed silently: the call's own typing below reports)
        const analyser_callback callback = C_CPP_current_callback;
        C_CPP_current_callback = nullptr;
        type_node *given = CPP_call_signature(const_cast<expr_node *>(arguments), at.file, at.line, nullptr);
        C_CPP_current_callback = callback;
        const signature_rec *signature = given && CPP_func_of(given) ? CPP_func_of(given)->signature : nullptr;
        for (const param_cell *cell = signature ? signature->first_param : nullptr; cell; cell = cell->next) {
            std::string prefix, middle, suffix;
            type_node *argument = cell->symbol ? cell->symbol->type : nullptr;
            if (argument)
                CPP_print_type(argument, prefix, middle, suffix, 0, "", 1, 0, 0, nullptr, 1);
            argument_types.push_back(argument ? prefix + " " + middle + suffix : std::string());
        }
        CPP_free_type(&given, current_symbol_table, 0, 0, 0);
    }
    const std::string text = bound_function_text(CPP_template_of(type), callee_node->b->name, argument_types);
    if (text.empty())
        return nullptr;
    type_node *pointer = CPP_exp_type_of_text(text.c_str(), at.file, at.line);
    if (!pointer)
        return nullptr;
    made(pointer);
    type_node *function = pointer->kind == TYPE_POINTER && CPP_ptr_of(pointer) ? CPP_ptr_of(pointer)->pointee : nullptr;
    if (!function || function->kind != TYPE_FUNCTION || !CPP_func_of(function) || !CPP_func_of(function)->result)
        return nullptr;
    type_node *call = CPP_call_signature(const_cast<expr_node *>(arguments), at.file, at.line, nullptr);
    conversion_grade = 0;
    const int grade = CPP_compare_call(function, call);
    CPP_free_type(&call, current_symbol_table, 0, 0, 0);
    return grade <= 1 ? function : nullptr;
}

// ---- Calls no declared function takes ----
//
// Where texts go into drivers as they stand, a call whose arguments none of
// the declared functions of its name takes is refused as the compilers
// refuse it: too few or too many arguments (TOOFEWARG, NOMOREARG), or an
// argument of a type that converts to its parameter in no way (INCOMPTYP).
// Only what is sure is judged: a plain name called at file level whose
// functions are all ordinary ones, or a pointer to a function; a type not
// known here, a class or union with member functions (a constructor or a
// conversion may serve) and arguments of classes of a namespace (found
// functions of their own) are taken.

enum call_fault { CALL_TAKEN, CALL_TOO_FEW, CALL_TOO_MANY, CALL_MISTYPED };

bool has_member_functions(type_node *type)
{
    return for_each_member(type, [](member_cell *cell) {
        const type_node *t = cell->symbol ? stripped(cell->symbol->type) : nullptr;
        return t && (t->kind == TYPE_FUNCTION || t->kind == TYPE_TEMPLATE);
    });
}

bool is_record(const type_node *t) { return t && (t->kind == TYPE_CLASS || t->kind == TYPE_UNION); }

bool is_scalar(const type_node *t)
{
    return t && (t->kind == TYPE_BASE || t->kind == TYPE_FLOAT || t->kind == TYPE_POINTER ||
                 t->kind == TYPE_ENUM || t->kind == TYPE_ARRAY || t->kind == TYPE_FUNCTION);
}

bool address_like(const type_node *t)
{
    return t && (t->kind == TYPE_POINTER || t->kind == TYPE_ARRAY || t->kind == TYPE_FUNCTION);
}

bool is_bool(const type_node *t)
{
    const base_payload *base = t && t->kind == TYPE_BASE ? CPP_base_of(t) : nullptr;
    return base && base->name && std::strcmp(base->name, "bool") == 0;
}

bool null_constant(const expr_node *node);
bool operator_declared(const char *spelling);

// An argument of that type converts to the parameter in no way.
bool argument_refused(type_node *parameter, type_node *argument, const expr_node *argument_node)
{
    type_node *p = stripped(parameter);
    type_node *a = stripped(argument);
    if (!p || !a)
        return false;
    if (is_record(a) && is_scalar(p) && p->kind != TYPE_FUNCTION)
        return !has_member_functions(a);
    if (is_record(p) && is_scalar(a))
        return !has_member_functions(p);
    if (a->kind == TYPE_FLOAT && address_like(p))
        return true;
    if (address_like(a) && p->kind == TYPE_FLOAT)
        return true;
    // a number is no address but for the null constant, an address no
    // number but for a truth value
    if (integral(a) && address_like(p))
        return !null_constant(argument_node);
    return address_like(a) && integral(p) && !is_bool(p);
}

// The fault of a call of that function with those arguments (their types
// in order); the argument refused in `refused`.
call_fault judge_call(const type_node *function, const std::vector<type_node *> &types,
                      const std::vector<const expr_node *> &nodes, size_t &refused)
{
    const signature_rec *signature = CPP_func_of(function) ? CPP_func_of(function)->signature : nullptr;
    if (!signature)
        return CALL_TAKEN;
    size_t fixed = 0;
    size_t required = 0;
    bool ellipsis = false;
    std::vector<type_node *> parameters;
    const param_cell *first = signature->first_param;
    const bool void_list = signature->param_count == 1 && first && first->symbol && !first->symbol->name &&
                           stripped(first->symbol->type) && stripped(first->symbol->type)->kind == TYPE_VOID;
    for (const param_cell *p = void_list ? nullptr : first; p; p = p->next) {
        if (!p->symbol)
            return CALL_TAKEN;
        type_node *type = p->symbol->type;
        if (type && type->kind == TYPE_ELLIPSIS) {
            ellipsis = true;
            break;
        }
        ++fixed;
        if (!p->symbol->init)
            required = fixed;
        parameters.push_back(type);
    }
    if (types.size() < required)
        return CALL_TOO_FEW;
    if (types.size() > fixed && !ellipsis) {
        refused = fixed;
        return CALL_TOO_MANY;
    }
    for (size_t i = 0; i < types.size() && i < parameters.size(); ++i)
        if (argument_refused(parameters[i], types[i], nodes[i])) {
            refused = i;
            return CALL_MISTYPED;
        }
    return CALL_TAKEN;
}

type_node *searcher::call_type(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth)
{
    const analyser_callback callback = C_CPP_current_callback;
    C_CPP_current_callback = nullptr;
    // with explicit template arguments, the function template's name
    expr_node *callee_name = node->a && node->a->kind == EXPR_TEMPLATE && node->a->word == 1 ? node->a->a : node->a;
    type_node *callee = search(callee_name, context, q, depth + 1);
    C_CPP_current_callback = callback;
    node->symbol_entry = callee_name ? callee_name->symbol_entry : nullptr;
    if (callee_name != node->a) {
        // Explicit template arguments call only the function template
        // (an ordinary function of that name is no candidate).
        type_node *instance = explicit_instance(node->a, callee, node->first_arg, q);
        last_called_function = instance;
        return instance ? CPP_func_of(instance)->result : nullptr;
    }
    class_qualifier call_q{0, nullptr};
    if (callee && (callee->owner.in_class || callee->owner.scope_type))
        call_q = callee->owner;
    else if (context)
        call_q = class_qualifier{1, context};
    if (symbol_rec *symbol = CPP_resolve_call(node->a, current_symbol_table, node->first_arg, at.file, at.line,
                                              &call_q)) {
        type_node *type = symbol->type;
        if (type && type->kind == TYPE_FUNCTION && CPP_func_of(type) && CPP_func_of(type)->result) {
            // the analyser's match of arguments takes conversions that the
            // compilers refuse (a number for an address)
            if (C_CPP_strict_search > 0 && !context && refuse_call(node, callee, q, depth)) {
                last_called_function = nullptr;
                return nullptr;
            }
            last_called_function = type;
            return CPP_func_of(type)->result;
        }
        last_called_function = nullptr;
        return int_type(q);
    }
    // No declared function takes these arguments: this call calls none
    // known, whatever a call among its arguments called.
    last_called_function = nullptr;
    if (type_node *converted_to = functional_cast_type(node->a, callee, q))
        return converted_to;
    if (!callee) {
        // An undeclared function returns int. Where that is asked for, the
        // callee is searched again with the messages: a name or a member
        // that no declaration gives is reported as it is anywhere else in a
        // text.
        if (C_CPP_strict_search > 0)
            search(node->a, context, q, depth + 1);
        return int_type(q);
    }
    type_node *type = stripped(callee);
    // a function template: the result depends on the arguments
    if (type && type->kind == TYPE_TEMPLATE)
        return nullptr;
    if (type && type->kind == TYPE_POINTER)
        type = stripped(CPP_ptr_of(type) ? CPP_ptr_of(type)->pointee : nullptr);
    if (type && type->kind == TYPE_FUNCTION && CPP_func_of(type) && CPP_func_of(type)->result) {
        // a call refused has no type: the text fails as an operation on
        // operands of the wrong type does
        if (C_CPP_strict_search > 0 && !context && refuse_call(node, callee, q, depth))
            return nullptr;
        return CPP_func_of(type)->result;
    }
    if (type && type->kind == TYPE_CLASS) {
        type_node *op = stripped(member_type(atom_intern("operator ()"), type, q, depth + 1));
        if (op && op->kind == TYPE_FUNCTION && CPP_func_of(op) && CPP_func_of(op)->result)
            return CPP_func_of(op)->result;
        if (op)
            return op;
    }
    warn(at, "NONFONCTI", "");
    return nullptr;
}

// A call judged against every function of its name, or against the
// function its pointer points to: refused when none takes it; whether it
// was.
bool searcher::refuse_call(expr_node *node, type_node *callee, const class_qualifier &q, int32_t depth)
{
    const expr_node *name = node->a;
    if (!name || name->kind != EXPR_NAME || !name->name || !callee || callee->owner.in_class ||
        callee->owner.scope_type)
        return false;
    std::vector<const type_node *> functions;
    type_node *plain = stripped(callee);
    if (plain && plain->kind == TYPE_POINTER) {
        functions.push_back(stripped(CPP_ptr_of(plain) ? CPP_ptr_of(plain)->pointee : nullptr));
    } else {
        if (!current_symbol_table)
            return false;
        for (const decl_entry *entry = CPP_first_named(current_symbol_table, REGION_ORDINARY, name->name); entry;
             entry = entry->name_next) {
            const symbol_rec *symbol = entry->symbol;
            if (!symbol || !symbol->name || std::strcmp(symbol->name, name->name) != 0)
                continue;
            const type_node *type = stripped(symbol->type);
            if (symbol->owner.in_class || symbol->owner.scope_type || !type || type->kind != TYPE_FUNCTION)
                return false;
            functions.push_back(type);
        }
    }
    if (functions.empty())
        return false;
    // the arguments' types, searched without messages (the call's own
    // search reported on them)
    std::vector<type_node *> types;
    std::vector<const expr_node *> nodes;
    // (a call among them is not the one this call calls)
    const analyser_callback callback = C_CPP_current_callback;
    type_node *const called = last_called_function;
    C_CPP_current_callback = nullptr;
    bool namespace_argument = false;
    for (expr_node *cell = node->first_arg; cell && cell->kind == EXPR_ARGUMENT && !namespace_argument;
         cell = cell->next) {
        type_node *type = search(cell->a, nullptr, q, depth + 1);
        const type_node *plain_type = stripped(type);
        namespace_argument = plain_type && (is_record(plain_type) || plain_type->kind == TYPE_ENUM) &&
                             plain_type->owner.scope_type;
        types.push_back(type);
        nodes.push_back(cell->a);
    }
    C_CPP_current_callback = callback;
    last_called_function = called;
    if (namespace_argument)
        return false;
    call_fault first = CALL_TAKEN;
    size_t refused = 0;
    for (const type_node *function : functions) {
        if (!function || function->kind != TYPE_FUNCTION)
            return false;
        size_t at_argument = 0;
        const call_fault fault = judge_call(function, types, nodes, at_argument);
        if (fault == CALL_TAKEN)
            return false;
        if (first == CALL_TAKEN) {
            first = fault;
            refused = at_argument;
        }
    }
    std::string call;
    C_CPP_expr_image_cat(node, call, at.file, at.line);
    if (first == CALL_TOO_FEW) {
        C_CPP_report(2, "TOOFEWARG", call.c_str(), at.file, at.line);
    } else if (first == CALL_TOO_MANY) {
        const std::string argument = std::to_string(refused + 1) + " (" + call + ")";
        C_CPP_report(2, "NOMOREARG", argument.c_str(), at.file, at.line);
    } else {
        std::string argument;
        C_CPP_expr_image_cat(nodes[refused], argument, at.file, at.line);
        C_CPP_report(2, "INCOMPTYP", argument.c_str(), at.file, at.line);
    }
    return true;
}

type_node *searcher::access_type(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth)
{
    type_node *object = stripped(search(node->a, context, q, depth + 1));
    if (!object)
        return nullptr;
    type_node *scope = nullptr;
    if (object->kind == TYPE_CLASS || object->kind == TYPE_UNION) {
        if (node->arrow) {
            type_node *op = object->kind == TYPE_CLASS
                                ? stripped(member_type(atom_intern("operator ->"), object, q, depth + 1))
                                : nullptr;
            type_node *result = op && CPP_func_of(op) ? stripped(CPP_func_of(op)->result) : nullptr;
            if (!result || result->kind != TYPE_POINTER) {
                warn(at, "NOPOSTRUC", "");
                return nullptr;
            }
            scope = stripped(CPP_ptr_of(result)->pointee);
        } else {
            scope = object;
        }
    } else if (object->kind == TYPE_POINTER) {
        type_node *pointee = stripped(CPP_ptr_of(object) ? CPP_ptr_of(object)->pointee : nullptr);
        if (!pointee || (pointee->kind != TYPE_CLASS && pointee->kind != TYPE_UNION) || !node->arrow) {
            warn(at, "POINSTRUC", "");
            return nullptr;
        }
        scope = pointee;
    } else {
        warn(at, "INVCHASTR", "");
        return nullptr;
    }
    type_node *member = nullptr;
    if (node->b && node->b->kind == EXPR_NAME) {
        node->b->symbol_entry = nullptr;
        member = member_type(node->b->name, scope, q, depth + 1);
        if (!member)
            warn(at, "CHAMPINCO", node->b->name);
    } else {
        member = search(node->b, scope, q, depth + 1);
    }
    node->symbol_entry = node->b ? node->b->symbol_entry : nullptr;
    return member;
}

type_node *searcher::unary_type(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth)
{
    if (node->op == UOP_SIZEOF) {
        // The operand is not searched, but where that is asked for: an
        // expression is then searched as any other is, so that an unknown
        // name in it is reported (a type text was resolved when it was
        // parsed).
        if (C_CPP_strict_search > 0 && !node->word && node->a)
            search(node->a, context, q, depth + 1);
        return int_type(q);
    }
    type_node *operand = strip(search(node->a, context, q, depth + 1), true, false, false);
    if (!operand)
        return nullptr;
    switch (node->op) {
    case UOP_NOT:
        if (class_like(stripped(operand)))
            class_tests.insert(node);
        // Where texts go into drivers as they stand, a class or union that
        // neither declares the operator nor a member function (a
        // conversion) is refused, as a test of one is.
        if (C_CPP_strict_search > 0 && is_record(stripped(operand)) && !operator_declared("!") &&
            !has_member_functions(stripped(operand))) {
            C_CPP_report(2, "OPERSCALA", "\"!\"", at.file, at.line);
            return nullptr;
        }
        if (!integral(operand) && operand->kind != TYPE_FLOAT && operand->kind != TYPE_POINTER)
            warn(at, "OPERSCALA", "\"!\"");
        return int_type(q);
    case UOP_COMPLEMENT:
        if (C_CPP_strict_search > 0 && boolean_operand(node->a, stripped(operand), class_tests)) {
            C_CPP_report(2, "OPERENTIE", "\"~\"", at.file, at.line);
            return nullptr;
        }
        // a class's operator or conversion gives a result not known here
        if (class_operator(operand, "~"))
            return nullptr;
        if (scoped_enumeration(operand)) {
            report_refused(at, "~", true, operand, nullptr);
            return nullptr;
        }
        if (!integral(operand) && !report_refused(at, "~", true, operand, nullptr))
            warn(at, "OPERENTIE", "\"~\"");
        return operand;
    case UOP_MINUS:
        if (class_operator(operand, "-"))
            return nullptr;
        if (scoped_enumeration(operand)) {
            report_refused(at, "-", true, operand, nullptr);
            return nullptr;
        }
        if (!integral(operand) && operand->kind != TYPE_FLOAT && !report_refused(at, "-", true, operand, nullptr))
            warn(at, "OPERARITH", " \"-\" ");
        return operand;
    default: {
        const QString argument = msg_translate("Error Parameter", "expression syntax analysis",
                                               "Used as a paramter for 'ERRINTERN' error message");
        C_CPP_callback(0, "ERRINTERN", argument, at.file, at.line);
        return nullptr;
    }
    }
}

// Whether an operator function of that spelling is declared anywhere: a
// class or union operand may then be compared by it.
bool operator_declared(const char *spelling)
{
    const std::string name = std::string("operator ") + spelling;
    if (!current_symbol_table)
        return false;
    for (const decl_entry *entry = CPP_first_named(current_symbol_table, REGION_ORDINARY, name.c_str()); entry;
         entry = entry->name_next)
        if (entry->symbol && entry->symbol->name && name == entry->symbol->name)
            return true;
    return false;
}

bool operator_member(const type_node *type, const char *spelling)
{
    const class_payload *payload = CPP_class_of(type);
    const std::string name = std::string("operator ") + spelling;
    for (const member_cell *cell = payload ? payload->first_member : nullptr; cell; cell = cell->next)
        if (cell->symbol && cell->symbol->name && name == cell->symbol->name)
            return true;
    return false;
}

// Whether a class or union operand may take the operator of that spelling:
// a free operator function of that spelling is declared, or the class (or
// a base) declares one, or a conversion function (`operator int`), which
// may give an operand the built-in operator takes.
bool operator_reachable(type_node *type, const char *spelling)
{
    if (operator_declared(spelling))
        return true;
    const std::string name = std::string("operator ") + spelling;
    return for_each_member(type, [&](member_cell *cell) {
        const char *member = cell->symbol ? cell->symbol->name : nullptr;
        if (!member || std::strncmp(member, "operator ", 9) != 0)
            return false;
        const unsigned char next = static_cast<unsigned char>(member[9]);
        return name == member || std::isalpha(next) || next == '_' || next == ':';
    });
}

bool class_operator(type_node *operand, const char *spelling)
{
    type_node *type = stripped(operand);
    return class_like(type) && operator_reachable(type, spelling);
}

// The operands every C++ compiler refuses: a class or union that offers
// no operator function of the spelling and no conversion (when either
// operand is one, its operators decide); otherwise a floating operand of an
// integer operator (% & | ^ << >> ~), a pointer or an array operand of
// * / % & | ^ << >> ~ and unary -, two of them added, or one subtracted
// from an integer. An operand whose type is not known is taken.
bool refused_operands(const char *spelling, bool unary, type_node *left, type_node *right)
{
    type_node *l = stripped(left);
    type_node *r = unary ? nullptr : stripped(right);
    if (!l || (!unary && !r))
        return false;
    if (class_like(l) || class_like(r))
        return !(class_like(l) && operator_reachable(l, spelling)) &&
               !(class_like(r) && operator_reachable(r, spelling));
    if (scoped_enumeration(l) || scoped_enumeration(r))
        return !operator_declared(spelling);
    const std::string op = spelling;
    // a function operand stands for its address, as an array does
    auto address_like = [](const type_node *t) {
        return t && (t->kind == TYPE_POINTER || t->kind == TYPE_ARRAY || t->kind == TYPE_FUNCTION);
    };
    // an address moves by whole elements: a floating offset has no meaning
    auto floating = [](const type_node *t) { return t && t->kind == TYPE_FLOAT; };
    if (op == "+")
        return !unary && ((address_like(l) && (address_like(r) || floating(r))) || (floating(l) && address_like(r)));
    if (op == "-")
        return unary ? address_like(l)
                     : ((integral(l) || floating(l)) && address_like(r)) || (address_like(l) && floating(r));
    if (op == "*" || op == "/")
        return address_like(l) || address_like(r);
    auto bad = [&](const type_node *t) { return t && (t->kind == TYPE_FLOAT || address_like(t)); };
    return bad(l) || bad(r);
}

// The integer constant 0, through parentheses: the null pointer a pointer
// may be tested against.
bool null_constant(const expr_node *node)
{
    for (int32_t n = 0; node && node->kind == EXPR_PAREN && n < SEARCH_DEPTH_LIMIT; ++n)
        node = node->a;
    return node && node->kind == EXPR_INT && pint_compare(node->value, pint_zero) == 0;
}

// A relational, equality or logical test takes scalar operands: a class or
// union (with no operator function of the test's spelling) is refused, and
// so is a pointer or array tested against an integer other than a null
// constant (or ordered against any integer), as the C++ compiler of the
// driver refuses them.
void check_test_operands(const search_place &at, const expr_node *node, type_node *left, type_node *right)
{
    type_node *l = strip(left, true, true, true);
    type_node *r = strip(right, true, true, true);
    const char *spelling = expr_binary_text(node->op);
    const std::string quoted = std::string("\"") + spelling + "\"";
    for (type_node *side : {l, r})
        if (side && (side->kind == TYPE_CLASS || side->kind == TYPE_UNION) && !operator_member(side, spelling) &&
            !operator_declared(spelling)) {
            C_CPP_report(2, "OPERSCALA", quoted.c_str(), at.file, at.line);
            return;
        }
    if (node->op == BOP_AND_AND || node->op == BOP_OR_OR || !l || !r)
        return;
    const bool equality = node->op == BOP_EQ || node->op == BOP_NE;
    if ((pointer_like(l) && integral(r) && !(equality && null_constant(node->b))) ||
        (pointer_like(r) && integral(l) && !(equality && null_constant(node->a))))
        C_CPP_report(2, "OPERSCALA", quoted.c_str(), at.file, at.line);
}

type_node *searcher::binary_type(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth)
{
    type_node *left = search(node->a, context, q, depth + 1);
    type_node *right = search(node->b, context, q, depth + 1);
    switch (node->op) {
    case BOP_LT:
    case BOP_GT:
    case BOP_LE:
    case BOP_GE:
    case BOP_NE:
    case BOP_EQ:
    case BOP_AND_AND:
    case BOP_OR_OR:
        if (class_like(stripped(left)) || class_like(stripped(right)))
            class_tests.insert(node);
        check_test_operands(at, node, left, right);
        return int_type(q);
    case BOP_ADD:
    case BOP_SUB:
    case BOP_MUL:
    case BOP_DIV: {
        type_node *l = strip(left, true, true, true);
        type_node *r = strip(right, true, true, true);
        if (!l || !r || report_refused(at, expr_binary_text(node->op), false, l, r))
            return nullptr;
        // a class's operator or conversion gives a result not known here,
        // and so does the operator function of a scoped enumeration
        if (class_like(l) || class_like(r) || scoped_enumeration(l) || scoped_enumeration(r))
            return nullptr;
        if (integral(l) && integral(r))
            return converted(l, r, q);
        // Pointer arithmetic: pointer plus or minus an integer is the pointer.
        if (node->op == BOP_ADD || node->op == BOP_SUB) {
            const bool lp = l->kind == TYPE_POINTER || l->kind == TYPE_ARRAY;
            const bool rp = r->kind == TYPE_POINTER || r->kind == TYPE_ARRAY;
            if (lp && integral(r))
                return left;
            if (rp && integral(l) && node->op == BOP_ADD)
                return right;
            if (lp && rp && node->op == BOP_SUB)
                return int_type(q);
        }
        return made_float(q, wider_float_name(l, r));
    }
    case BOP_MOD:
    case BOP_SHL:
    case BOP_SHR:
        if (report_refused(at, expr_binary_text(node->op), false, left, right) ||
            scoped_enumeration(stripped(left)) || scoped_enumeration(stripped(right)))
            return nullptr;
        return int_type(q);
    case BOP_OR:
    case BOP_AND:
    case BOP_XOR: {
        const char *spelling = node->op == BOP_OR ? "\"|\"" : node->op == BOP_AND ? "\"&\"" : "\"^\"";
        type_node *l = strip(left, true, true, false);
        type_node *r = strip(right, true, true, false);
        if (report_refused(at, expr_binary_text(node->op), false, left, right))
            return nullptr;
        if (class_operator(l, expr_binary_text(node->op)) || class_operator(r, expr_binary_text(node->op)) ||
            scoped_enumeration(l) || scoped_enumeration(r))
            return nullptr;
        if (l && !integral(l)) {
            warn(at, "OPERENTIE", spelling);
            return nullptr;
        }
        if (r && !integral(r)) {
            warn(at, "OPERENTIE", spelling);
            return nullptr;
        }
        if (!r) {
            if (!l)
                return int_type(q);
            return made_base(bits_of(l), CPP_base_of(l) ? CPP_base_of(l)->char_flag : 0, q);
        }
        if (!l)
            return made_base(bits_of(r), CPP_base_of(r) ? CPP_base_of(r)->char_flag : 0, q);
        return converted(l, r, q);
    }
    case BOP_CONCAT: {
        const bool wide = node->a && node->b && node->a->kind == EXPR_STRING && node->b->kind == EXPR_STRING &&
                          node->a->wide && node->b->wide;
        return made_pointer(wide ? made_base(-exp_int_bits(), 0, q) : made_base(-exp_char_bits(), 1, q), q);
    }
    default:
        return nullptr;
    }
}

type_node *searcher::qualified_type(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth)
{
    type_node *outer = nullptr;
    type_node *ctx = stripped(context);
    const expr_node *a = node->a;
    const expr_node *spelled = a && a->kind == EXPR_TEMPLATE ? a->a : a;
    if (ctx && ctx->kind == TYPE_CLASS && spelled && spelled->kind == EXPR_NAME) {
        for (nested_cell *cell = CPP_class_of(ctx) ? CPP_class_of(ctx)->nested_list : nullptr; cell; cell = cell->next)
            if (cell->type && cell->type->kind == TYPE_CLASS && CPP_payload_name(cell->type) && spelled->name &&
                std::strcmp(CPP_payload_name(cell->type), spelled->name) == 0) {
                outer = cell->type;
                break;
            }
    }
    if (!outer) {
        // A namespace name qualifies through its scope type.
        if (!ctx && spelled && spelled->kind == EXPR_NAME && current_symbol_table)
            if (type_node *scope = CPP_find_scope_type(spelled->name, current_symbol_table))
                if (!CPP_find_type_name(spelled->name, current_symbol_table, &q))
                    outer = scope;
        // An enumeration names its constants (E::A).
        if (!outer && !ctx && spelled && spelled->kind == EXPR_NAME && current_symbol_table)
            if (decl_entry *tag = CPP_find_tag(spelled->name, current_symbol_table, TYPE_ENUM, &q))
                if (tag->symbol && tag->symbol->type && tag->symbol->type->kind == TYPE_ENUM)
                    outer = tag->symbol->type;
        if (!outer) {
            const analyser_callback callback = C_CPP_current_callback;
            outer = search(node->a, ctx, q, depth + 1);
            C_CPP_current_callback = callback;
        }
    }
    if (!outer)
        return nullptr;
    type_node *cls = stripped(outer);
    if (cls && cls->kind == TYPE_ENUM) {
        const enum_payload *values = CPP_enum_of(cls);
        if (node->b && node->b->kind == EXPR_NAME && values)
            for (const enumerator_rec *e = values->first; e; e = e->next)
                if (e->name && node->b->name && std::strcmp(e->name, node->b->name) == 0)
                    // a scoped constant has its enumeration's type (it
                    // converts to no integer), a plain one is an int
                    return values->scoped ? outer : int_type(q);
        warn(at, "CHAMPINCO", node->b && node->b->kind == EXPR_NAME ? node->b->name : "");
        return nullptr;
    }
    if (!cls || cls->kind != TYPE_CLASS) {
        warn(at, "INVCHASTR", "");
        return nullptr;
    }
    type_node *member = nullptr;
    if (node->b && node->b->kind == EXPR_NAME) {
        node->b->symbol_entry = nullptr;
        member = member_type(node->b->name, cls, q, depth + 1, node->b);
        if (!member)
            member = declared_in(node->b, cls, depth);
        if (!member)
            warn(at, "CHAMPINCO", node->b->name);
    } else {
        member = search(node->b, cls, q, depth + 1);
    }
    return member;
}

type_node *searcher::member_pointer_type(expr_node *node, type_node *context, const class_qualifier &q,
                                         int32_t depth)
{
    type_node *object = strip(search(node->a, context, q, depth + 1), true, true, false);
    type_node *member = stripped(search(node->b, context, q, depth + 1));
    type_node *pointee = member && member->kind == TYPE_POINTER && CPP_ptr_of(member)
                             ? stripped(CPP_ptr_of(member)->pointee)
                             : nullptr;
    type_node *target = object;
    if (node->arrow)
        target = object && object->kind == TYPE_POINTER && CPP_ptr_of(object) ? stripped(CPP_ptr_of(object)->pointee)
                                                                               : nullptr;
    else
        target = stripped(object);
    if (!pointee || !target || pointee != target) {
        warn(at, "INCPOIMEM", "");
        return nullptr;
    }
    return CPP_ptr_of(member)->pointee;
}

type_node *searcher::search(expr_node *node, type_node *context, const class_qualifier &q, int32_t depth)
{
    if (!node)
        return nullptr;
    node->symbol_entry = nullptr;
    if (depth > SEARCH_DEPTH_LIMIT)
        return nullptr;
    switch (node->kind) {
    case EXPR_EMPTY:
    case EXPR_OMITTED:
    case EXPR_THIS:
        return nullptr;
    case EXPR_RANGE: {
        // A range of values ([a..b], [a..], [..b]) has the type of its
        // bounds: the first one's, or the last one's when it has none.
        type_node *first = search(node->a, context, q, depth + 1);
        type_node *last = search(node->b, context, q, depth + 1);
        return first ? first : last;
    }
    case EXPR_INT:
        // A character constant is a char, whatever the sign its value has.
        return made_base(node->width, int32_t(node->is_char), q,
                         node->is_char && (node->width == exp_char_bits() || node->width == -exp_char_bits())
                             ? atom_intern("char")
                             : literal_name(node));
    case EXPR_FLOAT:
        return made_float(q, node->suffix == 'f' || node->suffix == 'F'   ? "float"
                             : node->suffix == 'L' || node->suffix == 'l' ? "long double"
                                                                          : "double");
    case EXPR_NAME:
        return name_type(node, context, q, depth);
    case EXPR_PAREN: {
        type_node *type = search(node->a, context, q, depth + 1);
        node->symbol_entry = node->a ? node->a->symbol_entry : nullptr;
        return type;
    }
    case EXPR_SUBSCRIPT:
    case EXPR_SLICE: {
        type_node *array = stripped(search(node->a, context, q, depth + 1));
        node->symbol_entry = node->a ? node->a->symbol_entry : nullptr;
        if (array && (array->kind == TYPE_ARRAY || array->kind == TYPE_POINTER) && node->kind == EXPR_SUBSCRIPT) {
            // The subscript of an array or a pointer is an integer: a
            // floating one, an address or a function is refused, as the
            // compilers refuse them (a class may convert to an integer).
            // The bounds of a range of elements (a[i..j]) are no subscript
            // of the compilers': the unit tests convert floating ones.
            if (!integer_subscript(node->b, context, q, depth))
                C_CPP_report(2, "OPERENTIE", "\"[]\"", at.file, at.line);
        }
        if (array && array->kind == TYPE_ARRAY) {
            type_node *element = CPP_array_of(array) ? CPP_array_of(array)->element : nullptr;
            return element ? element : int_type(q);
        }
        if (array && array->kind == TYPE_POINTER) {
            type_node *pointee = CPP_ptr_of(array) ? CPP_ptr_of(array)->pointee : nullptr;
            return pointee ? pointee : int_type(q);
        }
        if (array && array->kind == TYPE_CLASS && node->kind == EXPR_SUBSCRIPT) {
            type_node *op = stripped(member_type(atom_intern("operator []"), array, q, depth + 1));
            if (op && op->kind == TYPE_FUNCTION && CPP_func_of(op) && CPP_func_of(op)->result)
                return CPP_func_of(op)->result;
            if (op)
                return op;
        }
        if (array)
            warn(at, "NONTABLEA", "");
        return nullptr;
    }
    case EXPR_CALL:
        return call_type(node, context, q, depth);
    case EXPR_MEMBER:
        return access_type(node, context, q, depth);
    case EXPR_UNARY:
        return unary_type(node, context, q, depth);
    case EXPR_BINARY:
        return binary_type(node, context, q, depth);
    case EXPR_DESIGNATED: {
        type_node *type = search(node->c, context, q, depth + 1);
        node->symbol_entry = node->c ? node->c->symbol_entry : nullptr;
        return type;
    }
    case EXPR_LIST: {
        static class_payload empty_payload{};
        static type_node brace_list_type{TYPE_CLASS, 6, 0, -1, &empty_payload, {0, nullptr}, nullptr, nullptr,
                                         0, nullptr, nullptr, nullptr, 0};
        return &brace_list_type;
    }
    case EXPR_CONDITIONAL: {
        type_node *second = search(node->b, context, q, depth + 1);
        type_node *third = search(node->c, context, q, depth + 1);
        if (second && third && CPP_compare_types(second, third) == 2)
            warn(at, "TYPESDIFF", "");
        return second;
    }
    case EXPR_ADDRESS: {
        type_node *designated = search(node->a, context, q, depth + 1);
        type_node *operand = strip(designated, true, true, false);
        if (!operand)
            return nullptr;
        if (operand->kind == TYPE_REFERENCE)
            return CPP_ref_of(operand) ? CPP_ref_of(operand)->referenced : nullptr;
        // the address of a const or volatile object (through its typedef
        // names too) points at one
        type_node *target = designated;
        type_node *copy = CPP_copy_type(nullptr, target, current_symbol_table, 0, nullptr, nullptr);
        return made_pointer(copy ? copy : target, q);
    }
    case EXPR_INDIRECT: {
        type_node *operand = stripped(search(node->a, context, q, depth + 1));
        if (operand && operand->kind == TYPE_POINTER && CPP_ptr_of(operand))
            return CPP_ptr_of(operand)->pointee;
        if (operand && operand->kind == TYPE_ARRAY && CPP_array_of(operand))
            return CPP_array_of(operand)->element;
        // a function converts to its pointer, which designates it again
        if (operand && operand->kind == TYPE_FUNCTION)
            return operand;
        // a class with an operator * of its own, or of the interface
        if (operand && (operand->kind == TYPE_CLASS || operand->kind == TYPE_UNION)) {
            type_node *op = stripped(member_type(atom_intern("operator *"), operand, q, depth + 1));
            if (op && op->kind == TYPE_FUNCTION && CPP_func_of(op) && CPP_func_of(op)->result)
                return CPP_func_of(op)->result;
            if (op || operator_declared("*"))
                return nullptr;
        }
        warn(at, "NONPOINTE", "");
        return nullptr;
    }
    case EXPR_STRING:
        return made_pointer(node->wide ? made_base(-exp_int_bits(), 0, q) : made_base(-exp_char_bits(), 1, q), q);
    case EXPR_CAST: {
        std::string text;
        C_CPP_expr_image_cat(node->a, text, at.file, at.line);
        search(node->b, context, q, depth + 1);
        type_node *type = CPP_exp_type_of_text(text.c_str(), at.file, at.line);
        return type ? made(type) : nullptr;
    }
    case EXPR_ARGUMENT: {
        type_node *type = search(node->a, context, q, depth + 1);
        node->symbol_entry = node->a ? node->a->symbol_entry : nullptr;
        return type;
    }
    case EXPR_CONSTRUCT: {
        const expr_node *spelled = node->a && node->a->kind == EXPR_TEMPLATE ? node->a->a : node->a;
        const atom name = spelled && spelled->kind == EXPR_NAME ? spelled->name : nullptr;
        decl_entry *tag = current_symbol_table && name ? CPP_find_tag(name, current_symbol_table, TYPE_CLASS, &q)
                                                       : nullptr;
        if (!tag || !tag->symbol) {
            warn(at, "CONSTRINC", name);
            return nullptr;
        }
        return tag->symbol->type;
    }
    case EXPR_NEW: {
        const char *text = node->b && node->b->kind == EXPR_NAME ? node->b->name : nullptr;
        type_node *type = CPP_exp_type_of_text(text, at.file, at.line);
        return type ? made_pointer(made(type), q) : nullptr;
    }
    case EXPR_QUALIFIED:
        return qualified_type(node, context, q, depth);
    case EXPR_GLOBAL:
        return search(node->a, nullptr, class_qualifier{0, nullptr}, depth + 1);
    case EXPR_MEMBER_PTR:
        return member_pointer_type(node, context, q, depth);
    case EXPR_TEMPLATE: {
        // A function template named with its explicit arguments has a
        // type only as the callee of a call (call_type binds it there).
        if (node->word == 1)
            return nullptr;
        const char *text = node->a && node->a->kind == EXPR_NAME ? node->a->name : nullptr;
        type_node *type = CPP_exp_type_of_text(text, at.file, at.line);
        return type ? made(type) : nullptr;
    }
    default: {
        const QString argument = msg_translate("Internal Error Parameter", "expression type search",
                                               "Used as a parameter in 'ERRINTERN' error message");
        C_CPP_callback(0, "ERRINTERN", argument, at.file, at.line);
        return nullptr;
    }
    }
}

} // namespace

const atom *exp_search_scope = nullptr;

namespace {

// Makes the searcher's scope the search scope for the searcher's run.
type_node *run_search(searcher &s, expr_node *node, type_node *context, const class_qualifier &qualifier)
{
    const atom *outer = exp_search_scope;
    exp_search_scope = &s.at.scope;
    type_node *type = s.search(node, context, qualifier, 0);
    exp_search_scope = outer;
    return type;
}

} // namespace

type_node *CPP_exp_type_search(expr_node *node, type_node *context, const char *file, int32_t line,
                               const class_qualifier &qualifier)
{
    searcher s{{file, line, exp_current ? exp_current->scope_name : nullptr}, {}};
    return run_search(s, node, context, qualifier);
}

type_node *CPP_exp_type(expr_node *node, const char *file, int32_t line, const char *scope,
                        analyser_callback callback)
{
    C_CPP_current_callback = callback;
    class_qualifier qualifier{0, nullptr};
    if (scope && *scope)
        qualifier = class_qualifier{1, CPP_find_scope_type(atom_intern(scope), current_symbol_table)};
    searcher s{{file && *file ? atom_intern(file) : nullptr, line, scope && *scope ? atom_intern(scope) : nullptr}, {}};
    return run_search(s, node, nullptr, qualifier);
}
