// The declaration interface's calls into the analyser: declaration texts,
// expression texts and their types, type-name texts, printing, and the
// questions on expression texts that the checker asks.
#include "decl_internal.h"

#include "decl_analysis.h"
#include "decl_services.h"
#include "expr_analyse.h"
#include "expr_tree.h"
#include "messages.h"
#include "sysio.h"

#include <cstring>
#include <unordered_map>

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
static const type_node *called_function(const char *function_name, const char *scope)
{
    decl_set_scope(scope);
    std::string stripped;
    if (!expanded_text(function_name, stripped))
        return nullptr;
    if (const type_node *sole = sole_function_called(name_of_constant_call(stripped), scope))
        return sole;
    expr_node *node = decl_analyse_expr(stripped.c_str(), scope);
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

void decl_call_slots(const char *function_name, const char *scope, decl_slot_sink sink, void *context)
{
    if (const type_node *function = called_function(function_name, scope))
        decl_function_slots(function, sink, context);
}

void decl_expr_type_class(const char *text, const char *scope, const char *file, uint32_t line,
                          scenario_type_class &cls, int32_t &size)
{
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

int32_t decl_expr_is_not_variable(const char *text, const char *scope)
{
    decl_set_scope(scope);
    char *result = nullptr;
    const int32_t errors = decl_prepro(text ? text : "", "", 0, &result);
    if (!result)
        return errors;
    std::string stripped;
    strip_line_directives(result, stripped);
    mem_free(result);
    expr_node *node = decl_analyse_expr(stripped.c_str(), scope);
    const expr_node *inner = node;
    // Through parentheses and indirections (bounded: the tree is finite, but
    // a damaged one must not hold the run).
    for (int32_t n = 0; inner && (inner->kind == EXPR_PAREN || inner->kind == EXPR_INDIRECT) && n < 100000; ++n)
        inner = inner->a;
    const int32_t result_value = inner && (inner->kind == EXPR_NAME || inner->kind == EXPR_SUBSCRIPT) ? 0 : 1;
    decl_free_expr(&node);
    return result_value;
}
