// The parts of the VAR value check that need no analyser's types: the
// place of its messages, the shape of a value, constant evaluation.
#include "decl_value_walk.h"

#include "analyser_callback.h"
#include "pint.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace value_walk {

// The one shared place of the messages: report and preprocessed read their file and line from it,
// so it must be set before a check starts.
check_place &place()
{
    static check_place current;
    return current;
}

namespace {
// A counter and not a flag, so that decl_values_assigned objects can nest: with two alive it is 2,
// and when the inner one ends it is 1 and values_assigned still gives true.
int32_t values_assigned_depth = 0;
}

bool values_assigned() { return values_assigned_depth > 0; }

} // namespace value_walk

decl_values_assigned::decl_values_assigned() { ++value_walk::values_assigned_depth; }
decl_values_assigned::~decl_values_assigned() { --value_walk::values_assigned_depth; }

namespace value_walk {

void report(int32_t level, const char *code, const std::string &argument)
{
    const check_place &where = place();
    msg_emit(level, code, QString::fromLocal8Bit(argument.c_str()), where.file_set ? where.file.c_str() : nullptr,
             int32_t(where.line));
}

// A running total; comparing it before and after a step shows whether the step reported an error
// or a warning.
int32_t problem_count() { return msg_error_count() + msg_warning_count(); }

value_nesting &nesting()
{
    static value_nesting current;
    return current;
}

std::string image(const expr_node *node)
{
    std::string text;
    decl_expr_image(node, text);
    return text;
}

char *owned(const std::string &text) { return mem_strdup(text.c_str()); }

// Gives a name only for a designation made of a single name. With a second bound, or a first part
// that is not a name, the result is null and list_kind_at treats the element as an index range.
const char *designator_name(const expr_node *designation)
{
    const expr_node *first = designation->a;
    return first && first->kind == EXPR_NAME && !designation->b && first->name ? first->name : nullptr;
}

bool is_others(const expr_node *element)
{
    if (!is_designation(element))
        return false;
    const char *name = designator_name(element);
    return name && std::strcmp(name, "OTHERS") == 0;
}

bool is_empty_list(const expr_node *list)
{
    return list->count == 0 || (list->count == 1 && is_omitted(list->elements[0]));
}

namespace {

// The value is set to 0 first, so whatever cannot be evaluated counts as 0 and, for an unsuitable
// node, a CONSTINIT warning. The depth limit stops a damaged or very deep tree before the
// recursion exhausts the stack.
void eval_at(const expr_node *node, int32_t *value, bool true_false, int32_t depth)
{
    *value = 0;
    if (depth > MAX_VALUE_DEPTH)
        decl_internal_error("constant expression depth");
    if (!node) {
        emit_warning("CONSTINIT", QString());
        return;
    }
    switch (node->kind) {
    case EXPR_INT:
        pint_to_int(*value, node->value);
        return;
    case EXPR_FLOAT: {
        pint whole = pint_zero;
        preal_to_pint(whole, node->real);
        pint_to_int(*value, whole);
        return;
    }
    case EXPR_NAME: {
        const char *name = node->name ? node->name : "";
        // With true_false set, "true" gives 1 and "false" keeps the 0 without a warning. Any other
        // name is reported, and so are these two when true_false is off.
        if (true_false && std::strcmp(name, "true") == 0)
            *value = 1;
        else if (!true_false || std::strcmp(name, "false") != 0)
            emit_warning_c("CONSTINIT", name);
        return;
    }
    case EXPR_PAREN:
        eval_at(node->a, value, true_false, depth + 1);
        return;
    case EXPR_CAST:
        eval_at(node->b, value, true_false, depth + 1);
        return;
    case EXPR_UNARY: {
        if (node->op != UOP_MINUS && node->op != UOP_NOT && node->op != UOP_COMPLEMENT) {
            emit_warning("CONSTINIT", QString());
            return;
        }
        int32_t operand = 0;
        eval_at(node->a, &operand, true_false, depth + 1);
        decl_eval_unary(node->op, operand, value);
        return;
    }
    case EXPR_BINARY: {
        int32_t left = 0, right = 0;
        // Both operands are evaluated whatever the operator, so a bad right side is reported even
        // where the left one would decide the result.
        eval_at(node->a, &left, true_false, depth + 1);
        eval_at(node->b, &right, true_false, depth + 1);
        if (!decl_eval_binary(node->op, left, right, value))
            emit_warning("CONSTINIT", QString());
        return;
    }
    default:
        emit_warning("CONSTINIT", QString());
        return;
    }
}

// Both bounds belong to the range: 3 to 3 is a single index.
struct index_range {
    int32_t low;
    int32_t high;
    int32_t position;
};

// Gives 1 for a value the walk can take and 0 for one it refuses. A list is checked as a whole
// first, then each element by recursion; the first refusal ends the check.
int32_t list_kind_at(const expr_node *node, bool true_false, int32_t depth)
{
    if (depth > MAX_VALUE_DEPTH)
        decl_internal_error("value nesting depth");
    if (!node)
        return 1;
    // This test and the one on EXPR_CONSTRUCT to EXPR_TEMPLATE below rest on the order of the
    // expression kinds, so a new kind must be placed with care.
    if (node->kind > EXPR_RANGE)
        return 0;
    if (node->kind == EXPR_DESIGNATED) {
        if (is_omitted(node->c)) {
            report(MSG_ERROR, "FORBEMPTY", "");
            return 0;
        }
        return list_kind_at(node->c, true_false, depth + 1);
    }
    // A name reached through a scope (an enumerator of a scoped enumeration,
    // a static member, a name of a namespace) is a value like any other.
    if (node->kind == EXPR_QUALIFIED || node->kind == EXPR_GLOBAL)
        return 1;
    // The other C++ forms (a construction, new, this, a member pointer, a
    // template name) have no value the walk can check or assign: refused,
    // never left out of the driver.
    if (node->kind >= EXPR_CONSTRUCT && node->kind <= EXPR_TEMPLATE) {
        report(MSG_ERROR, "VARNOGOOD", image(node));
        return 0;
    }
    if (node->kind != EXPR_LIST)
        return 1;
    if (is_empty_list(node))
        return 1;
    bool named = false, positional = false;
    const int32_t n = node->count;
    for (int32_t i = 0; i < n; ++i) {
        const expr_node *element = node->elements[i];
        if (is_omitted(element))
            continue;
        // OTHERS counts as neither named nor positional, so it can close a list of either form,
        // but only as the last element.
        if (is_others(element)) {
            if (i != n - 1) {
                report(MSG_ERROR, "ENDOTHERS", image(node));
                return 0;
            }
        } else if (is_designation(element)) {
            named = true;
        } else {
            positional = true;
        }
    }
    if (named && positional) {
        report(MSG_ERROR, "VARPOSNAM", image(node));
        return 0;
    }
    if (named) {
        // No name twice, no two index ranges that overlap (OTHERS, the last
        // element, is compared with none).
        std::unordered_set<std::string> names;
        std::vector<index_range> ranges;
        for (int32_t j = 0; j < n; ++j) {
            const expr_node *element = node->elements[j];
            if (!is_designation(element) || is_others(element))
                continue;
            if (const char *name = designator_name(element)) {
                if (!names.insert(name).second) {
                    report(MSG_ERROR, "STRFLDALR", image(node));
                    return 0;
                }
            } else {
                index_range range{0, 0, j};
                designator_bounds(element, range.low, range.high, true_false);
                ranges.push_back(range);
            }
        }
        // Once sorted by low bound, an overlap shows between neighbours. 1 to 3 and 3 to 4 are
        // refused, since 3 <= 3; 1 to 3 and 4 to 6 pass.
        std::sort(ranges.begin(), ranges.end(),
                  [](const index_range &x, const index_range &y) { return x.low < y.low; });
        for (size_t k = 1; k < ranges.size(); ++k)
            if (ranges[k].low <= ranges[k - 1].high) {
                report(MSG_ERROR, "COMBNDSEC", image(node));
                return 0;
            }
            else if (ranges[k].high < ranges[k - 1].high)
                ranges[k].high = ranges[k - 1].high;
    }
    for (int32_t i = 0; i < n; ++i)
        if (node->elements[i] && list_kind_at(node->elements[i], true_false, depth + 1) == 0)
            return 0;
    return 1;
}

} // namespace

void eval(const expr_node *node, int32_t *value, bool true_false) { eval_at(node, value, true_false, 0); }

// A single index gives equal bounds. Bounds written backwards are swapped, so 5 to 2 becomes 2 to
// 5 and low <= high holds for the overlap check.
void designator_bounds(const expr_node *designation, int32_t &low, int32_t &high, bool true_false)
{
    eval(designation->a, &low, true_false);
    high = low;
    if (designation->b)
        eval(designation->b, &high, true_false);
    if (high < low)
        std::swap(low, high);
}

int32_t list_kind(const expr_node *node, bool true_false) { return list_kind_at(node, true_false, 0); }

bool dimension_value(const char *text, int32_t &value, expr_node *(*fold)(const char *text))
{
    if (!text || !*text)
        return false;
    const size_t length = std::strlen(text);
    if (std::strspn(text, "0123456789") == length) {
        const int32_t size = decl_suffix_size("[" + std::string(text) + "]");
        // decl_suffix_size gives 0 both for a real zero and for a number too large; only a text
        // made of zeros alone is accepted as 0.
        if (size == 0 && std::strspn(text, "0") != length)
            return false;
        value = size;
        return true;
    }
    // A constant expression (a macro was expanded into it when it was read).
    expr_node *folded = nullptr;
    {
        // The global callback is put back after fold, so a change made to it there does not reach
        // later analyses.
        const analyser_callback saved = C_CPP_current_callback;
        folded = fold(text);
        C_CPP_current_callback = saved;
    }
    bool ok = false;
    if (folded && folded->kind == EXPR_INT) {
        int32_t result = 0;
        if (pint_to_int_clamped(result, folded->value)) {
            value = result;
            ok = true;
        }
    }
    C_CPP_expr_free(&folded);
    return ok;
}

// Only a text with a letter or an underscore is folded: "3 + 4" gives false and is left as it is,
// while "0x10" qualifies through its x. out changes only on success.
bool folded_integer_text(const std::string &text, expr_node *(*fold)(const char *text), std::string &out)
{
    bool named = false;
    for (char c : text)
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
            named = true;
    if (!named)
        return false;
    expr_node *folded = nullptr;
    {
        const analyser_callback saved = C_CPP_current_callback;
        folded = fold(text.c_str());
        C_CPP_current_callback = saved;
    }
    const bool ok = folded && folded->kind == EXPR_INT;
    if (ok) {
        char image[PINT_IMAGE_SIZE];
        pint_image(folded->value, 1, 0, image);
        out = image;
    }
    C_CPP_expr_free(&folded);
    return ok;
}

// The name and text are copied, so the caller keeps its own strings. An empty text is stored as a
// null pointer.
value_item *new_item(uint32_t kind, const char *name, const std::string &value_text, uint32_t unchecked)
{
    value_item *item = decl_new_value_item();
    item->kind = kind;
    item->name = name ? mem_strdup(name) : nullptr;
    item->value_text = value_text.empty() ? nullptr : owned(value_text);
    item->unchecked = unchecked;
    item->high_index = 0;
    return item;
}

// An index of -1 marks a leaf known by name, with high_index set to -1; any other index drops the
// name and becomes both bounds. The old name is freed before the new one is copied, so name must
// not point to the item's own name.
void place_leaf(value_item *item, int32_t index, const char *name)
{
    if (index == -1) {
        item->high_index = -1;
        mem_free(item->name);
        item->name = name ? mem_strdup(name) : nullptr;
    } else {
        mem_free(item->name);
        item->name = nullptr;
        item->low_index = index;
        item->high_index = index;
    }
}

// False means that the preprocessor gave no result, and stripped then keeps its old content.
bool preprocessed(const char *text, std::string &stripped)
{
    const check_place &where = place();
    char *result = nullptr;
    decl_prepro(text, where.file_set ? where.file.c_str() : "", where.line, &result);
    if (!result)
        return false;
    strip_line_directives(result, stripped);
    mem_free(result);
    return true;
}

} // namespace value_walk
