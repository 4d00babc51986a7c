// The declaration interface's calls into the analyser: declaration texts,
// expression texts and their types, type-name texts, printing, and the
// questions on expression texts that the checker asks.
#include "decl_internal.h"
#include "chain_check.h"
#include "decl_conversion.h"
#include "decl_read_only.h"
#include "decl_value_walk.h"

#include "decl_analysis.h"
#include "decl_services.h"
#include "expr_analyse.h"
#include "expr_tree.h"
#include "messages.h"
#include "sysio.h"

#include <cctype>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

const char *file_or_empty() { return decl_current_file() ? decl_current_file() : ""; }

// The interned scope name of the context, none for the global scope.
const char *scope_atom()
{
    const char *scope = decl_current_scope();
    return scope && *scope ? atom_intern(scope) : nullptr;
}

// Every analysis of the interface looks its names up in the global table.
void select_table() { current_symbol_table = decl_symbol_table(); }

// Puts the interface's callback back as the analyser's current one once a
// silent analysis is done, so that later reports reach the user.
struct callback_restorer {
    ~callback_restorer() { C_CPP_current_callback = decl_diag_callback; }
};

type_node *expr_type_with(expr_node *node, analyser_callback callback)
{
    if (!node)
        return nullptr;
    select_table();
    const bool has_file = decl_current_file() != nullptr;
    return CPP_exp_type(node, decl_current_file(), has_file ? int32_t(diag_current_line()) : 0, scope_atom(),
                        callback);
}

// A script text preprocessed (mode 1, no file name, line 0) and stripped
// of its line directives; false when the preprocessor gave nothing.
bool expanded_text(const char *text, std::string &out)
{
    out.clear();
    char *result = nullptr;
    decl_prepro(text ? text : "", "", 0, &result);
    if (!result)
        return false;
    strip_line_directives(result, out);
    mem_free(result);
    return true;
}

// The size of a type's first array dimension, as the parameter questions
// give it.
int32_t size_of_suffix(const std::string &suffix) { return decl_suffix_size(suffix); }

} // namespace

// ---- Declarations ----

void decl_analyse_declaration(const char *text, const char *scope)
{
    select_table();
    CPP_analyse_text(text, decl_symbol_table(), scope ? scope : "", decl_current_file(),
                     int32_t(decl_current_line()), decl_diag_callback, 0, 0);
}

// ---- Expressions ----

expr_node *decl_analyse_expr(const char *text, const char *scope)
{
    if (!text || !*text)
        return nullptr;
    select_table();
    return CPP_exp_analyse(text, scope ? scope : "", file_or_empty(), int32_t(decl_current_line()),
                           decl_diag_callback);
}

type_node *decl_expr_type(expr_node *node) { return expr_type_with(node, decl_diag_callback); }

type_node *decl_expr_type_silent(expr_node *node)
{
    callback_restorer restore;
    return expr_type_with(node, decl_silent_callback);
}

void decl_free_expr(expr_node **node)
{
    if (node)
        C_CPP_expr_free(node);
}

void decl_expr_image(const expr_node *node, std::string &out)
{
    out.clear();
    if (!node)
        return;
    C_CPP_expr_image(node, out, file_or_empty(), int32_t(decl_current_line()), decl_diag_callback);
}

decl_entry *decl_symbol_of_expression(const char *name)
{
    callback_restorer restore;
    select_table();
    expr_node *node = CPP_exp_analyse(name, decl_current_scope(), file_or_empty(), int32_t(decl_current_line()),
                                      decl_silent_callback);
    decl_entry *entry = nullptr;
    if (node && expr_type_with(node, decl_silent_callback))
        entry = node->symbol_entry;
    C_CPP_expr_free(&node);
    return entry;
}

// The declared function a call names when its arguments match none of the
// name's declarations (too many arguments, or of other types): the call's
// parameters are still those of that function, so that the caller can say
// which argument is wrong.
static const type_node *declared_callee(expr_node *node)
{
    if (!node || node->kind != EXPR_CALL || !node->a)
        return nullptr;
    callback_restorer restore;
    const type_node *callee = decl_skip_typedefs_qualifiers(expr_type_with(node->a, decl_silent_callback));
    return callee && callee->kind == TYPE_FUNCTION && CPP_func_of(callee) ? callee : nullptr;
}

// ---- Type-name texts ----

type_node *decl_type_of_text_here(const char *text)
{
    callback_restorer restore;
    return CPP_type_of_text(text, decl_symbol_table(), file_or_empty(), int32_t(decl_current_line()));
}

type_node *decl_type_of_type_text(const char *text)
{
    callback_restorer restore;
    return CPP_type_of_text(text, decl_symbol_table(), "", 0);
}

// ---- Printing ----

void decl_print_symbol(const symbol_rec *symbol, int32_t storage_words, std::string &out)
{
    out.clear();
    CPP_print_var_decl(const_cast<symbol_rec *>(symbol), out, nullptr, PRINT_PROTOTYPE, 0, storage_words, "",
                       nullptr);
}

void decl_print_type(const type_node *type, std::string &out)
{
    std::string prefix, middle, suffix;
    CPP_print_decl(const_cast<type_node *>(type), prefix, middle, suffix, 0, "", 1, 0, PRINT_PLAIN, nullptr);
    out = prefix + middle + suffix;
}

// ---- Questions on expression texts ----

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool starts_name(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool in_name(char c) { return starts_name(c) || is_digit(c); }

// Past a numeric constant the expression parser reads as one literal
// token: an optional minus, then 0 or a decimal integer of at most 18
// digits without a leading zero, optionally followed by a dot and digits
// (so no octal, suffix or exponent forms); the position it started at when
// there is none.
size_t past_plain_constant(const std::string &text, size_t i)
{
    const size_t start = i;
    if (i < text.size() && text[i] == '-')
        ++i;
    const size_t digits = i;
    while (i < text.size() && is_digit(text[i]))
        ++i;
    const size_t count = i - digits;
    if (count == 0 || count > 18 || (count > 1 && text[digits] == '0'))
        return start;
    if (i < text.size() && text[i] == '.') {
        const size_t fraction = ++i;
        while (i < text.size() && is_digit(text[i]))
            ++i;
        if (i == fraction || i - fraction > 18)
            return start;
    }
    if (i < text.size() && (in_name(text[i]) || text[i] == '.'))
        return start;
    return i;
}

// The class and size of each plain constant analysed without a report,
// with the type sizes they were typed under, one table an analyser: such a
// text names nothing, so its class depends on those sizes alone, and a long
// call of constants types each distinct one once.
struct constant_class {
    scenario_type_class cls;
    int32_t size;
    int32_t char_bits, int_bits, long_bits;
};
std::unordered_map<std::string, constant_class> &constant_classes(decl_constant_analyser analyser)
{
    static auto *classes = new std::unordered_map<std::string, constant_class>[2];
    return classes[analyser == CONSTANTS_C ? 1 : 0];
}

// The name of a call text of the form NAME ( C, C, ... ) whose arguments
// are all plain numeric constants (blanks around any token); empty for any
// other text. Such a call always parses as a call of NAME, whatever NAME
// declares, and its arguments name nothing.
std::string name_of_constant_call(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    const size_t name_start = i;
    if (i >= text.size() || !starts_name(text[i]))
        return std::string();
    while (i < text.size() && in_name(text[i]))
        ++i;
    const std::string name = text.substr(name_start, i - name_start);
    while (i < text.size() && is_blank(text[i]))
        ++i;
    if (i >= text.size() || text[i] != '(')
        return std::string();
    ++i;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    if (i < text.size() && text[i] == ')') {
        ++i;
    } else {
        for (;;) {
            const size_t end = past_plain_constant(text, i);
            if (end == i)
                return std::string();
            i = end;
            while (i < text.size() && is_blank(text[i]))
                ++i;
            if (i >= text.size())
                return std::string();
            const char c = text[i++];
            if (c == ')')
                break;
            if (c != ',')
                return std::string();
            while (i < text.size() && is_blank(text[i]))
                ++i;
        }
    }
    while (i < text.size() && is_blank(text[i]))
        ++i;
    return i == text.size() ? name : std::string();
}

// The function type of a call of constants when the name has a single
// ordinary declaration, a function outside any class or namespace, and the
// name alone is typed in the scope as that very function: the call's
// resolution then has that one candidate, and both its outcomes (the
// candidate matches the arguments, or the call falls back on the declared
// callee) give that type, so the arguments need not be typed. None when
// that is not known, and the whole call must be analysed.
const type_node *sole_function_called(const std::string &name, const char *scope)
{
    if (name.empty())
        return nullptr;
    symbol_table *table = decl_symbol_table();
    const symbol_rec *sole = nullptr;
    for (decl_entry *entry = CPP_first_named(table, REGION_ORDINARY, name.c_str()); entry;
         entry = entry->name_next) {
        const symbol_rec *symbol = entry->symbol;
        if (!symbol || !symbol->name || name != symbol->name)
            continue;
        if (sole)
            return nullptr;
        sole = symbol;
    }
    const type_node *type = sole ? sole->type : nullptr;
    if (!type || type->kind != TYPE_FUNCTION || !CPP_func_of(type) || sole->owner.in_class != 0 ||
        sole->owner.scope_type || type->owner.in_class != 0 || type->owner.scope_type)
        return nullptr;
    expr_node *node = decl_analyse_expr(name.c_str(), scope);
    if (!node)
        return nullptr;
    const type_node *named = decl_skip_typedefs_qualifiers(decl_expr_type_silent(node));
    decl_free_expr(&node);
    return named == type ? type : nullptr;
}

} // namespace

bool decl_is_plain_constant(const char *text)
{
    if (!text || !*text)
        return false;
    const std::string whole(text);
    return past_plain_constant(whole, 0) == whole.size();
}

bool decl_known_constant_class(decl_constant_analyser analyser, const char *text, scenario_type_class &cls,
                               int32_t &size)
{
    const auto &classes = constant_classes(analyser);
    const auto found = classes.find(text);
    if (found == classes.end())
        return false;
    const constant_class &known = found->second;
    if (known.char_bits != CPP_type_sizes.char_bits || known.int_bits != CPP_type_sizes.int_bits ||
        known.long_bits != CPP_type_sizes.long_bits)
        return false;
    cls = known.cls;
    size = known.size;
    return true;
}

void decl_remember_constant_class(decl_constant_analyser analyser, const char *text, scenario_type_class cls,
                                  int32_t size)
{
    constant_classes(analyser)[text] =
        constant_class{cls, size, CPP_type_sizes.char_bits, CPP_type_sizes.int_bits, CPP_type_sizes.long_bits};
}

void decl_forget_constant_classes(decl_constant_analyser analyser) { constant_classes(analyser).clear(); }

// The function type a call text calls in the scope; none when the text is
// no call of a declared function.
// With `silent`, the preprocessing and the parse report nothing either.
static const type_node *called_function(const char *function_name, const char *scope, bool silent = false)
{
    decl_set_scope(scope);
    std::string stripped;
    if (!(silent ? decl_expanded_text_counted(function_name, stripped) : expanded_text(function_name, stripped)))
        return nullptr;
    if (const type_node *sole = sole_function_called(name_of_constant_call(stripped), scope))
        return sole;
    expr_node *node = nullptr;
    if (silent) {
        callback_restorer restore;
        select_table();
        node = CPP_exp_analyse(stripped.c_str(), scope ? scope : "", file_or_empty(), int32_t(decl_current_line()),
                               decl_silent_callback);
    } else {
        node = decl_analyse_expr(stripped.c_str(), scope);
    }
    if (!node)
        return nullptr;
    // Silent: the caller checks each argument at its own place.
    last_called_function = nullptr;
    decl_expr_type_silent(node);
    const type_node *function = last_called_function;
    last_called_function = nullptr;
    if (!function)
        function = declared_callee(node);
    decl_free_expr(&node);
    return function;
}

void decl_type_of_name(const char *function_name, const char *scope, int32_t index, std::string &param_name,
                       scenario_type_class &cls, std::string &text, int32_t &size)
{
    param_name.clear();
    text.clear();
    cls = CLASS_UNKNOWN;
    size = 0;
    const type_node *function = called_function(function_name, scope);
    if (!function || index < 0)
        return;
    decl_function_slot(function, index, param_name, cls, text, size);
}

namespace {
// The texts of a CALL, a condition or an expected value go into the driver
// as they stand: each integer constant takes the type g++ gives it (the
// first of its list that holds it, 9000000000 a long), not the one its
// suffixes alone select, which would warn of a constant its type holds.
struct driver_literal_lists {
    const int32_t before = exp_literal_lists;
    driver_literal_lists() { CPP_exp_set_literal_lists(before ? before : 1); }
    ~driver_literal_lists() { CPP_exp_set_literal_lists(before); }
    driver_literal_lists(const driver_literal_lists &) = delete;
    driver_literal_lists &operator=(const driver_literal_lists &) = delete;
};
} // namespace

void decl_call_slots(const char *function_name, const char *scope, const char *file, uint32_t line,
                     decl_slot_sink sink, void *context)
{
    const driver_literal_lists lists;
    if (file)
        decl_set_context(file, scope, line);
    if (const type_node *function = called_function(function_name, scope))
        decl_function_slots(function, sink, context);
}

void decl_expr_type_class(const char *text, const char *scope, const char *file, uint32_t line,
                          scenario_type_class &cls, int32_t &size)
{
    const driver_literal_lists lists;
    decl_set_context(file, scope, line);
    cls = CLASS_UNKNOWN;
    std::string stripped;
    const bool plain = decl_is_plain_constant(text);
    if (plain) {
        if (decl_known_constant_class(CONSTANTS_CPP, text, cls, size))
            return;
        // Names no macro: the preprocessor would give it back unchanged.
        stripped = text;
    } else if (!expanded_text(text, stripped)) {
        return;
    }
    const uint64_t reports_before = decl_reports_made();
    expr_node *node = decl_analyse_expr(stripped.c_str(), scope);
    if (!node)
        return;
    if (node->kind == EXPR_NAME && node->name && std::strcmp(node->name, "NONIL") == 0) {
        cls = CLASS_NONIL;
    } else {
        std::string type_text, suffix;
        decl_type_text(decl_expr_type(node), cls, type_text, suffix);
        size = size_of_suffix(suffix);
    }
    decl_free_expr(&node);
    if (plain && decl_reports_made() == reports_before)
        decl_remember_constant_class(CONSTANTS_CPP, text, cls, size);
}

namespace {
void silent_check(const char *text, const char *scope, scenario_type_class &cls, int32_t &parse_messages,
                  std::string *type_text_out)
{
    decl_set_scope(scope);
    cls = CLASS_UNKNOWN;
    decl_reset_message_count();
    std::string stripped;
    const bool expanded = decl_expanded_text_counted(text, stripped);
    parse_messages = decl_message_count();
    if (!expanded || stripped.find_first_not_of(" \t") == std::string::npos) {
        ++parse_messages;
        return;
    }
    callback_restorer restore;
    select_table();
    expr_node *node = CPP_exp_analyse(stripped.c_str(), scope ? scope : "", file_or_empty(),
                                      int32_t(decl_current_line()), decl_counting_callback);
    parse_messages = decl_message_count();
    if (!node)
        return;
    if (node->kind == EXPR_NAME && node->name && std::strcmp(node->name, "NONIL") == 0) {
        cls = CLASS_NONIL;
    } else if (const type_node *type = expr_type_with(node, decl_silent_callback)) {
        std::string type_text, suffix;
        decl_type_text(type, cls, type_text, suffix);
        if (type_text_out) {
            // the type itself, through its typedef names
            scenario_type_class same = cls;
            std::string own_suffix;
            decl_type_text(decl_skip_typedefs_qualifiers(type), same, *type_text_out, own_suffix);
        }
    }
    decl_free_expr(&node);
}
} // namespace

void decl_expr_silent_check(const char *text, const char *scope, scenario_type_class &cls, int32_t &parse_messages)
{
    silent_check(text, scope, cls, parse_messages, nullptr);
}

void decl_expr_silent_type_text(const char *text, const char *scope, std::string &type_text)
{
    scenario_type_class cls = CLASS_UNKNOWN;
    int32_t parse_messages = 0;
    type_text.clear();
    silent_check(text, scope, cls, parse_messages, &type_text);
    if (parse_messages > 0)
        type_text.clear();
}

namespace {
// The C/C++ analyser's view for the read-only judgement.
struct cpp_read_only_view {
    using type = type_node;
    static const type_node *type_of(const expr_node *node)
    {
        return expr_type_with(const_cast<expr_node *>(node), decl_silent_callback);
    }
    static int const_level(const type_node *t)
    {
        switch (t->kind) {
        case TYPE_QUALIFIED: {
            const qual_payload *q = CPP_qual_of(t);
            return q && conversion::holds_const(q->name) ? 1 : -1;
        }
        case TYPE_TYPEDEF:
        case TYPE_ARRAY:
        case TYPE_REFERENCE: return -1;
        default: return 0;
        }
    }
    static const type_node *below(const type_node *t)
    {
        if (!t->payload)
            return nullptr;
        switch (t->kind) {
        case TYPE_QUALIFIED: return CPP_qual_of(t)->type;
        case TYPE_TYPEDEF: return CPP_typedef_of(t)->aliased;
        case TYPE_ARRAY: return CPP_array_of(t)->element;
        case TYPE_REFERENCE: return CPP_ref_of(t)->referenced;
        default: return nullptr;
        }
    }
    static const type_node *pointee(const type_node *t)
    {
        t = decl_skip_typedefs_qualifiers(t);
        return t && t->kind == TYPE_POINTER && t->payload ? CPP_ptr_of(t)->pointee : nullptr;
    }
    static bool is_array(const type_node *t)
    {
        t = t ? decl_skip_typedefs_qualifiers(t) : nullptr;
        return t && t->kind == TYPE_ARRAY;
    }
};
} // namespace

int32_t decl_expr_read_only(const char *text, const char *scope)
{
    decl_set_scope(scope);
    std::string stripped;
    if (!decl_expanded_text_counted(text, stripped) || stripped.find_first_not_of(" \t") == std::string::npos)
        return 0;
    callback_restorer restore;
    select_table();
    expr_node *node = CPP_exp_analyse(stripped.c_str(), scope ? scope : "", file_or_empty(),
                                      int32_t(decl_current_line()), decl_silent_callback);
    const int32_t answer = read_only::designates_read_only<cpp_read_only_view>(node) ? 1 : 0;
    decl_free_expr(&node);
    return answer;
}

int32_t decl_expr_lost_by_retyping(const char *text, const char *scope, int32_t levels)
{
    if (!decl_any_retyped(levels))
        return 0;
    decl_set_scope(scope);
    std::string stripped;
    if (!decl_expanded_text_counted(text, stripped) || stripped.find_first_not_of(" \t") == std::string::npos)
        return 0;
    callback_restorer restore;
    select_table();
    // typed without a message, every operand included
    auto typed = [&]() {
        decl_reset_message_count();
        expr_node *node = CPP_exp_analyse(stripped.c_str(), scope ? scope : "", file_or_empty(),
                                          int32_t(decl_current_line()), decl_counting_callback);
        const bool answer = node && expr_type_with(node, decl_counting_callback) && decl_message_count() == 0;
        decl_free_expr(&node);
        return answer;
    };
    if (!typed())
        return 0;
    bool declared = false;
    decl_with_declared_types([&]() { declared = typed(); }, levels);
    return declared ? 0 : 1;
}

int32_t decl_expr_is_not_variable(const char *text, const char *scope)
{
    decl_set_scope(scope);
    char *result = nullptr;
    const int32_t errors = decl_prepro(text ? text : "", "", 0, &result);
    if (!result)
        return errors ? 1 : 0;
    std::string stripped;
    strip_line_directives(result, stripped);
    mem_free(result);
    expr_node *node = decl_analyse_expr(stripped.c_str(), scope);
    const expr_node *inner = node;
    // Through parentheses and indirections (bounded: the tree is finite, but
    // a damaged one must not hold the run).
    for (int32_t n = 0; inner && (inner->kind == EXPR_PAREN || inner->kind == EXPR_INDIRECT) && n < 100000; ++n)
        inner = inner->a;
    int32_t result_value = inner && (inner->kind == EXPR_NAME || inner->kind == EXPR_SUBSCRIPT) ? 0 : 1;
    if (inner && inner->kind == EXPR_NAME && inner->name) {
        const class_qualifier qualifier = decl_scope_qualifier(scope);
        type_node *enum_type = nullptr;
        decl_entry *entry = nullptr;
        if (CPP_find_enumerator(inner->name, decl_symbol_table(), &enum_type, &entry, &qualifier, 1))
            result_value = 2;
    } else if (expr_designates_no_object(inner)) {
        result_value = 2;
    }
    decl_free_expr(&node);
    return result_value;
}

namespace {

// Whether a type is const at its top, through its typedef names.
bool const_at_top(const type_node *type)
{
    chain_check chain;
    while (type && !chain.loops(type)) {
        if (type->kind == TYPE_TYPEDEF) {
            const typedef_payload *alias = CPP_typedef_of(type);
            type = alias ? alias->aliased : nullptr;
        } else if (type->kind == TYPE_QUALIFIED) {
            const qual_payload *qualifier = CPP_qual_of(type);
            if (qualifier && conversion::holds_const(qualifier->name))
                return true;
            type = qualifier ? qualifier->type : nullptr;
        } else {
            return false;
        }
    }
    return false;
}

// The integer constant an expression text folds to, or none: literals,
// operators of constants and enumerators fold by themselves; the name of a
// const variable whose initializer is one expression folds to what that
// expression folds to (a chain of such names is followed a few steps only).
expr_node *fold_integer_constant(const char *text, const char *scope, int32_t depth)
{
    if (depth > 16)
        return nullptr;
    expr_node *node = CPP_exp_analyse(text, scope, "", 0, decl_silent_callback);
    if (!node)
        return nullptr;
    C_CPP_current_callback = decl_silent_callback;
    expr_node *folded = CPP_fold_expr(node, scope, "", 0);
    if (folded && folded->kind == EXPR_NAME && node->kind == EXPR_NAME) {
        C_CPP_expr_free(&folded);
        const symbol_rec *symbol = nullptr;
        if (expr_type_with(node, decl_silent_callback) && node->symbol_entry)
            symbol = node->symbol_entry->symbol;
        if (symbol && symbol->init && symbol->init->kind == 0 && const_at_top(symbol->type)) {
            std::string init;
            init_value_text(symbol->init, init);
            folded = fold_integer_constant(init.c_str(), scope, depth + 1);
        }
    }
    C_CPP_expr_free(&node);
    return folded;
}

} // namespace

int32_t decl_integer_constant_text(const char *text, const char *scope, std::string &value)
{
    value.clear();
    const callback_restorer restore;
    decl_set_scope(scope);
    std::string stripped;
    if (!decl_expanded_text_counted(text, stripped) || stripped.empty())
        return 0;
    select_table();
    expr_node *folded = fold_integer_constant(stripped.c_str(), scope ? scope : "", 0);
    int32_t answer = 0;
    if (folded && folded->kind == EXPR_INT) {
        char image[PINT_IMAGE_SIZE];
        pint_image(folded->value, 1, 0, image);
        value = image;
        answer = 1;
    }
    C_CPP_expr_free(&folded);
    return answer;
}

// ---- Conversions of values to the types they are given to ----

namespace {

// Whether a class declares a constructor (a member function of its own
// name) or a conversion operator: a value of another class may then convert
// to or from it. A template's instance is taken to.
bool converting_class(const class_payload *c)
{
    if (c->instance_state != 0)
        return true;
    const char *own = decl_atom_text(c->name);
    uint32_t seen = 0;
    for (const member_cell *cell = c->first_member; cell && seen <= c->member_count; cell = cell->next, ++seen) {
        const symbol_rec *symbol = cell->symbol;
        const type_node *type = symbol ? decl_skip_typedefs_qualifiers(symbol->type) : nullptr;
        if (!type || type->kind != TYPE_FUNCTION)
            continue;
        const char *name = decl_atom_text(symbol->name);
        if (std::strcmp(name, own) == 0 || std::strncmp(name, "operator", 8) == 0)
            return true;
    }
    return false;
}

// The C/C++ analyser's view for the conversion judgement.
struct cpp_conversion_view {
    static conversion::conversion_view look(const void *opaque)
    {
        using conversion::conversion_view;
        conversion_view v;
        const type_node *type = static_cast<const type_node *>(opaque);
        chain_check chain;
        while (type) {
            if (chain.loops(type))
                return conversion_view{};
            if (type->kind == TYPE_TYPEDEF) {
                const typedef_payload *alias = CPP_typedef_of(type);
                type = alias ? alias->aliased : nullptr;
            } else if (type->kind == TYPE_QUALIFIED) {
                const qual_payload *qualifier = CPP_qual_of(type);
                // the words written together ("const volatile") are chained
                // to the first one
                int32_t words = 0;
                for (const type_node *word = type; word && word->kind == TYPE_QUALIFIED && words < 64;
                     word = word->next_spec, ++words) {
                    const qual_payload *q = CPP_qual_of(word);
                    if (q && conversion::holds_const(q->name))
                        v.is_const = true;
                    if (q && conversion::holds_volatile(q->name))
                        v.is_volatile = true;
                }
                type = qualifier ? qualifier->type : nullptr;
            } else if (type->kind == TYPE_REFERENCE) {
                const ref_payload *reference = CPP_ref_of(type);
                type = reference ? reference->referenced : nullptr;
            } else {
                break;
            }
        }
        if (!type)
            return v;
        switch (type->kind) {
        case TYPE_BASE:
            if (const base_payload *base = CPP_base_of(type)) {
                v.kind = conversion_view::INTEGRAL;
                v.bits = base->bits;
                v.char_flag = base->char_flag ? 1 : 0;
                v.name = base->name;
            }
            break;
        case TYPE_FLOAT:
            if (const float_payload *real = CPP_float_of(type)) {
                v.kind = conversion_view::FLOATING;
                v.name = real->name;
            }
            break;
        case TYPE_ENUM:
            if (const enum_payload *e = CPP_enum_of(type)) {
                v.kind = conversion_view::ENUMERATION;
                v.name = e->name;
                v.node = type;
            }
            break;
        case TYPE_CLASS:
            // a namespace, or a template's type parameter, is no record
            if (const class_payload *c = CPP_class_of(type); c && c->key != 3 && c->instance_state != 3) {
                v.kind = conversion_view::RECORD;
                v.name = c->name;
                v.has_base = c->first_base != nullptr;
                v.node = type;
                v.converting = converting_class(c);
            }
            break;
        case TYPE_UNION:
            if (const union_payload *u = CPP_union_of(type)) {
                v.kind = conversion_view::RECORD;
                v.is_union = true;
                v.name = u->name;
                v.node = type;
            }
            break;
        case TYPE_POINTER:
            // a pointer to a member is left to the class test
            if (const ptr_payload *p = CPP_ptr_of(type); p && !p->member_class && p->pointee) {
                v.kind = conversion_view::POINTER;
                v.inner = p->pointee;
            }
            break;
        case TYPE_ARRAY:
            if (const array_payload *a = CPP_array_of(type); a && a->element) {
                v.kind = conversion_view::ARRAY;
                v.inner = a->element;
                int32_t bound = 0;
                if (a->dimension && value_walk::dimension_value(a->dimension, bound, decl_fold_constant) && bound >= 0)
                    v.bound = bound;
            }
            break;
        case TYPE_FUNCTION:
            v.kind = conversion_view::FUNCTION;
            v.node = type;
            if (const func_payload *f = CPP_func_of(type))
                v.inner = f->result;
            break;
        case TYPE_VOID: v.kind = conversion_view::VOID; break;
        default: break;
        }
        return v;
    }

    // The parameter types of a function type; a "(void)" list (one unnamed
    // void cell, or none) has none.
    static bool parameters(const void *opaque, std::vector<const void *> &types, bool &variadic)
    {
        types.clear();
        variadic = false;
        const func_payload *payload = CPP_func_of(static_cast<const type_node *>(opaque));
        if (!payload || !payload->signature)
            return false;
        const signature_rec *signature = payload->signature;
        uint32_t cells = 0;
        for (const param_cell *cell = signature->first_param; cell; cell = cell->next) {
            if (++cells > signature->param_count || !cell->symbol || !cell->symbol->type)
                return false;
            const type_node *type = cell->symbol->type;
            if (type->kind == TYPE_ELLIPSIS) {
                if (cell->next)
                    return false;
                variadic = true;
            } else {
                types.push_back(type);
            }
        }
        if (cells == 0)
            return signature->param_count <= 1;
        if (cells != signature->param_count)
            return false;
        if (cells == 1 && !variadic && !signature->first_param->symbol->name) {
            const type_node *only = decl_skip_typedefs_qualifiers(signature->first_param->symbol->type);
            if (only && only->kind == TYPE_VOID)
                types.clear();
        }
        return true;
    }

    // The names of a class's or union's members (access labels aside) or of
    // an enumeration's enumerators; a class declared but not defined here
    // has none known.
    static bool member_names(const conversion::conversion_view &view, std::vector<const char *> &names)
    {
        names.clear();
        const type_node *type = static_cast<const type_node *>(view.node);
        const member_cell *first = nullptr;
        if (const class_payload *c = CPP_class_of(type)) {
            if (!c->defined || c->instance_state != 0)
                return false;
            first = c->first_member;
        } else if (const union_payload *u = CPP_union_of(type)) {
            if (!u->defined)
                return false;
            first = u->first_member;
        } else if (const enum_payload *e = CPP_enum_of(type)) {
            uint32_t count = 0;
            for (const enumerator_rec *item = e->first; item; item = item->next) {
                if (++count > e->count)
                    return false;
                names.push_back(item->name);
            }
            return count == e->count && count > 0;
        } else {
            return false;
        }
        int32_t count = 0;
        for (const member_cell *cell = first; cell; cell = cell->next) {
            if (++count > conversion::max_steps)
                return false;
            if (cell->symbol)
                names.push_back(cell->symbol->name);
        }
        return true;
    }

    // Two unnamed classes or unions of distinct nodes are two declared
    // records: a declaration's type refers to its record's node, and only a
    // template's instance copies one (a class of an instance, or one
    // declared inside it, is left unsure), as does a redefinition, which
    // the compilers refuse.
    static bool distinct_records(const conversion::conversion_view &p, const conversion::conversion_view &q)
    {
        return declared_record(static_cast<const type_node *>(p.node)) &&
               declared_record(static_cast<const type_node *>(q.node));
    }

    // Whether the class `value` converts to the class `target` outside
    // both (the driver's functions): the target must be among its bases,
    // reached through public links alone. A breadth-first walk of the base
    // lists that follows public links only, each class queued once. A link
    // written without an access word takes the default of the derived
    // class's key (struct public, class private). Sure only of a "no", when
    // every class met is defined, befriends no one here and every base is
    // a class of its own (no template's instance or parameter); a base
    // found may be reached twice, which is left to the class test.
    static conversion::verdict derived(const void *value, const void *target)
    {
        const type_node *wanted = static_cast<const type_node *>(target);
        const class_payload *wanted_payload = CPP_class_of(wanted);
        const type_node *start = static_cast<const type_node *>(value);
        if (!wanted_payload || !CPP_class_of(start))
            return conversion::UNSURE;
        std::deque<const type_node *> queue{start};
        std::unordered_set<const type_node *> queued{start};
        while (!queue.empty()) {
            if (queued.size() > size_t(conversion::max_steps))
                return conversion::UNSURE;
            const class_payload *payload = CPP_class_of(queue.front());
            queue.pop_front();
            // a class declared but not defined here may be defined elsewhere
            if (!payload->defined || payload->befriends_unit)
                return conversion::UNSURE;
            for (const base_cell *cell = payload->first_base; cell; cell = cell->next) {
                const type_node *base = decl_skip_typedefs_qualifiers(cell->type);
                const class_payload *base_payload = CPP_class_of(base);
                if (!base_payload || base_payload->key == 3 || base_payload->instance_state != 0)
                    return conversion::UNSURE;
                const uint32_t access = (cell->word & BASE_ACCESS_DEFAULTED) != 0
                                            ? (payload->key == 1 ? ACCESS_PUBLIC : ACCESS_PRIVATE)
                                            : cell->access;
                if (access != ACCESS_PUBLIC)
                    continue; // the base and those above it through this link are not reachable from outside
                if (base == wanted || conversion::same_name(base_payload->name, wanted_payload->name))
                    return conversion::UNSURE;
                if (queued.insert(base).second)
                    queue.push_back(base);
            }
        }
        return conversion::DIFFERENT;
    }

  private:
    // A defined class or union declared outside every template and
    // template instance.
    static bool declared_record(const type_node *type)
    {
        if (!type || type->template_of)
            return false;
        if (const class_payload *c = CPP_class_of(type)) {
            if (!c->defined || c->instance_state != 0)
                return false;
        } else if (const union_payload *u = CPP_union_of(type)) {
            if (!u->defined)
                return false;
        } else {
            return false;
        }
        const type_node *scope = type->owner.in_class ? type->owner.scope_type : nullptr;
        for (int32_t depth = 0; scope; ++depth) {
            if (depth > conversion::max_steps || scope->template_of || scope->kind == TYPE_TEMPLATE)
                return false;
            if (const class_payload *c = CPP_class_of(scope); c && c->instance_state != 0)
                return false;
            if (scope->owner.scope_type == scope || !scope->owner.in_class)
                break;
            scope = scope->owner.scope_type;
        }
        return true;
    }

};

// The type of slot `index` of a function type: 0 its return, k its k-th
// parameter; none past the list or at an ellipsis.
const type_node *function_slot_type(const type_node *function, int32_t index)
{
    const func_payload *payload = CPP_func_of(decl_skip_typedefs_qualifiers(function));
    if (!payload || index < 0)
        return nullptr;
    if (index == 0)
        return payload->result;
    const param_cell *cell = payload->signature ? payload->signature->first_param : nullptr;
    for (int32_t k = 1; cell && k < index; ++k)
        cell = cell->next;
    if (!cell || !cell->symbol || !cell->symbol->type || cell->symbol->type->kind == TYPE_ELLIPSIS)
        return nullptr;
    return cell->symbol->type;
}

// True when the value is an enumerator (the analyser types one as int),
// in parentheses or as a branch of a conditional: its type may be its
// enumeration's. Any other expression holding one (E1 + 1) is an int in C++
// too. A qualified name is counted, as it may name one.
// The enumerators named unqualified among those are kept in `names`.
bool names_enumerator(const expr_node *root, const char *scope, std::vector<std::string> &names)
{
    const class_qualifier qualifier = decl_scope_qualifier(scope);
    std::vector<const expr_node *> pending{root};
    bool found = false;
    while (!pending.empty()) {
        const expr_node *node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        if (node->kind == EXPR_QUALIFIED) {
            found = true;
        } else if (node->kind == EXPR_NAME && node->name) {
            type_node *enum_type = nullptr;
            decl_entry *entry = nullptr;
            if (CPP_find_enumerator(node->name, decl_symbol_table(), &enum_type, &entry, &qualifier, 1)) {
                found = true;
                names.emplace_back(node->name);
            }
        } else if (node->kind == EXPR_PAREN) {
            pending.push_back(node->a);
        } else if (node->kind == EXPR_CONDITIONAL) {
            pending.push_back(node->b);
            pending.push_back(node->c);
        }
    }
    return found;
}

const expr_node *without_parentheses(const expr_node *node)
{
    while (node && node->kind == EXPR_PAREN)
        node = node->a;
    return node;
}

// One side of a conversion question, analysed silently: the expression
// (kept while its type is used) or the type a call slot or a type name has.
struct typed_side {
    expr_node *expression = nullptr;
    type_node *owned_type = nullptr;
    const type_node *type = nullptr;
    typed_side() = default;
    typed_side(const typed_side &) = delete;
    typed_side &operator=(const typed_side &) = delete;
    ~typed_side()
    {
        if (expression)
            C_CPP_expr_free(&expression);
        if (owned_type)
            decl_free_type(&owned_type);
    }
};

void type_side(const decl_typed_text &side, const char *scope, typed_side &out)
{
    if (!side.text)
        return;
    switch (side.form) {
    case decl_typed_text::CALL_SLOT:
        out.type = function_slot_type(called_function(side.text, scope, true), side.slot);
        return;
    case decl_typed_text::TYPE_NAME:
        decl_set_scope(scope);
        out.owned_type = decl_type_of_type_text(side.text);
        out.type = out.owned_type;
        return;
    case decl_typed_text::EXPRESSION: {
        decl_set_scope(scope);
        std::string stripped;
        if (!decl_expanded_text_counted(side.text, stripped) ||
            stripped.find_first_not_of(" \t") == std::string::npos)
            return;
        callback_restorer restore;
        select_table();
        out.expression = CPP_exp_analyse(stripped.c_str(), scope ? scope : "", file_or_empty(),
                                         int32_t(decl_current_line()), decl_silent_callback);
        if (out.expression)
            out.type = expr_type_with(out.expression, decl_silent_callback);
        return;
    }
    }
}

// What the judgement needs to know of a value's expression besides its type.
conversion::value_facts facts_of(const expr_node *value, const char *scope)
{
    conversion::value_facts facts;
    const expr_node *node = without_parentheses(value);
    if (!node)
        return facts;
    facts.string_literal = node->kind == EXPR_STRING;
    facts.null_constant = (node->kind == EXPR_INT && pint_compare(node->value, pint_zero) == 0 && !node->is_char) ||
                          (node->kind == EXPR_NAME && node->name && std::strcmp(node->name, "NONIL") == 0);
    facts.names_enumerator = names_enumerator(node, scope, facts.enumerators);
    return facts;
}

} // namespace

int32_t decl_conversion_refused(const decl_typed_text &value, const decl_typed_text &target, const char *scope)
{
    typed_side from;
    type_side(value, scope, from);
    if (!from.type)
        return 0;
    typed_side to;
    type_side(target, scope, to);
    if (!to.type)
        return 0;
    return conversion::refused<cpp_conversion_view>(from.type, to.type, facts_of(from.expression, scope), true) ? 1
                                                                                                              : 0;
}

int32_t decl_type_conversion_refused(const type_node *value_type, const expr_node *value, const type_node *target,
                                     const char *scope)
{
    if (!value)
        return 0;
    return conversion::refused<cpp_conversion_view>(value_type, target, facts_of(value, scope), true) ? 1 : 0;
}

int32_t decl_names_overloaded_function(const char *text, const char *scope)
{
    if (!text)
        return 0;
    std::string name;
    for (const char *at = text; *at; ++at)
        if (*at != ' ' && *at != '\t')
            name += *at;
    // parentheses around the name and an address operator before it
    for (bool stripped = true; stripped && !name.empty();) {
        stripped = false;
        if (name.front() == '&') {
            name.erase(0, 1);
            stripped = true;
        } else if (name.size() >= 2 && name.front() == '(' && name.back() == ')') {
            name = name.substr(1, name.size() - 2);
            stripped = true;
        }
    }
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())))
        return 0;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return 0;
    decl_set_scope(scope);
    symbol_table *table = decl_symbol_table();
    decl_entry *const first = CPP_first_named(table, REGION_ORDINARY, name.c_str());
    // the functions of the name in the innermost scope that declares it
    class_qualifier current = decl_scope_qualifier(scope);
    std::vector<const type_node *> functions;
    for (int32_t depth = 0; depth < conversion::max_steps && functions.empty(); ++depth) {
        bool found = false;
        int32_t steps = 0;
        for (decl_entry *entry = first; entry && ++steps < conversion::max_steps; entry = entry->name_next) {
            if (!entry->symbol || !entry->symbol->name || name != entry->symbol->name ||
                !CPP_is_visible(entry, &current))
                continue;
            found = true;
            const type_node *type = decl_skip_typedefs_qualifiers(entry->symbol->type);
            if (!type || type->kind != TYPE_FUNCTION)
                return 0; // a variable or a type of that name
            functions.push_back(type);
        }
        if (found || current.in_class != 1)
            break;
        current = CPP_enclosing_qualifier(&current);
    }
    for (size_t k = 1; k < functions.size(); ++k)
        if (conversion::same_type<cpp_conversion_view>(functions[0], functions[k], true) == conversion::DIFFERENT)
            return 1;
    return 0;
}
