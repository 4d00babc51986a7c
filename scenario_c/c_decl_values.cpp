// The check of a VAR value against the C type of its variable and its
// flattening into value items, and the evaluator of constant index
// expressions, over the C symbol table.
#include "c_decl_internal.h"

#include "c_expr.h"
#include "c_typeops.h"

#include "analyser_text.h"
#include "expr_analyse.h"
#include "expr_tree.h"
#include "messages.h"
#include "named_items.h"
#include "sysio.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Where the messages of the current check belong, and whether its value is
// the received message.
std::string check_file;
// Tells a missing file from an empty name, which check_file alone cannot; report passes a null
// file name on when it is false.
bool check_file_set = false;
// Set with the file at the start of decl_check_var_argument_c, and read by report and analysed.
uint32_t check_line = 0;
// When true, check_union flattens every member for a value that is no list, instead of the first
// alone.
bool receive_flag = false;

// Nesting bound of the walks over a value; the expression analyser builds
// no deeper tree, so only a damaged one reaches it.
constexpr int32_t MAX_VALUE_DEPTH = 2000;

void report(int32_t level, const char *code, const std::string &argument)
{
    msg_emit(level, code, QString::fromLocal8Bit(argument.c_str()), check_file_set ? check_file.c_str() : nullptr,
             int32_t(check_line));
}

// Callers compare this before and after a step. Warnings count as much as errors, so a mere
// INCOMPTYP warning makes the whole value refused.
int32_t problem_count() { return msg_error_count() + msg_warning_count(); }

std::string image(const expr_node *node)
{
    std::string text;
    decl_expr_image(node, text);
    return text;
}

// A heap copy for the text fields of a value item, so that items do not depend on the expression
// tree or on local strings.
char *owned(const std::string &text) { return mem_strdup(text.c_str()); }

// A null node, an omitted one and an empty one all mean that no value was given at this position.
bool is_omitted(const expr_node *node) { return !node || node->kind == EXPR_OMITTED || node->kind == EXPR_EMPTY; }
bool is_list(const expr_node *node) { return node && node->kind == EXPR_LIST; }
bool is_designation(const expr_node *node) { return node && node->kind == EXPR_DESIGNATED; }
bool is_range(const expr_node *node) { return node && node->kind == EXPR_RANGE; }

// A designation by a single name (a field name, OTHERS), not by an index.
const char *designator_name(const expr_node *designation)
{
    // Null is also the sign of an index designator: callers then go to designator_bounds.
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

// A brace list with no element, or only the element an empty "{}" holds.
bool is_empty_list(const expr_node *list)
{
    return list->count == 0 || (list->count == 1 && is_omitted(list->elements[0]));
}

// Only the class is wanted; the type's text and suffix are produced by the same call and dropped.
scenario_type_class class_of(const c_type_node *type)
{
    scenario_type_class cls = CLASS_UNKNOWN;
    std::string text, suffix;
    decl_type_text_c(type, cls, text, suffix);
    return cls;
}

value_format format_of(const c_type_node *type)
{
    value_format format = 6;
    int32_t size = 0;
    decl_base_type_info_c(type, format, size);
    return format;
}

// The class of a value as its type gives it; the value is typed silently
// (a script word such as NONIL names no C symbol).
scenario_type_class value_class(expr_node *value) { return class_of(decl_c_expr_type(value, C_CPP_silent_callback)); }

// The low and high index of a designator (high equal to low without a last
// index), in order.
void designator_bounds(const expr_node *designation, int32_t &low, int32_t &high)
{
    // Indices 5 to 2 come out as low 2, high 5, and the single index 4 as 4 and 4. An index that
    // cannot be evaluated gives 0 with a warning.
    decl_eval_const_expr_c(designation->a, &low);
    high = low;
    if (designation->b)
        decl_eval_const_expr_c(designation->b, &high);
    if (high < low)
        std::swap(low, high);
}

std::vector<c_field_entry *> fields_of(const c_type_node *type) { return decl_c_fields_of(type); }

// An unnamed field gives an empty string, never null, so the result can be compared and used as a
// map key directly.
const char *field_name(const c_field_entry *cell)
{
    return cell->symbol && cell->symbol->name ? cell->symbol->name : "";
}
const c_type_node *field_type(const c_field_entry *cell) { return cell->symbol ? cell->symbol->type : nullptr; }

// The value of an array dimension text; false when it is no constant.
bool dimension_value(const char *text, int32_t &value)
{
    if (!text || !*text)
        return false;
    const size_t length = std::strlen(text);
    if (std::strspn(text, "0123456789") == length) {
        const int32_t size = decl_suffix_size("[" + std::string(text) + "]");
        // A size of 0 is believed only for a text made of zeros; for other digits it means that
        // the text could not be converted.
        if (size == 0 && std::strspn(text, "0") != length)
            return false;
        value = size;
        return true;
    }
    // A constant expression (a macro was expanded into it when it was read).
    expr_node *folded = nullptr;
    {
        // The analysis below runs with the silent callback, so the current one is remembered here
        // and put back afterwards.
        const analyser_callback saved = C_CPP_current_callback;
        C_select_table(decl_c_table());
        expr_node *node = C_exp_analyse(text, "", 0, C_CPP_silent_callback);
        if (node)
            folded = C_fold_expr(node, decl_current_scope(), "", 0);
        // The analysed tree and the folded one are freed separately; folded is still needed for
        // its value below.
        C_CPP_expr_free(&node);
        C_CPP_current_callback = saved;
    }
    bool ok = false;
    if (folded && folded->kind == EXPR_INT) {
        int32_t result = 0;
        // A constant that does not convert leaves value untouched, and the dimension counts as
        // unknown.
        if (pint_to_int_clamped(result, folded->value)) {
            value = result;
            ok = true;
        }
    }
    C_CPP_expr_free(&folded);
    return ok;
}

// Declared ahead because the walk is mutually recursive: arrays, structures and unions hand their
// parts back to check_list, which picks the routine for each part.
void check_list(int32_t index, const char *name, const c_type_node *type, expr_node *value, uint32_t unchecked,
                int32_t depth);

// Items are chained in the order they are created, so a begin item must be made before its content
// and the end item after it. An empty value text is stored as null.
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

// The index and name of a leaf: by name (index -1) or at an index.
void place_leaf(value_item *item, int32_t index, const char *name)
{
    // A high index of -1 marks an item known by name. Otherwise the name is removed and both
    // bounds are set to the index, so an item has a name or an index, not both.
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

// The class of a checked leaf value: NONIL stands for the null pointer,
// every other value takes the declared type's class; an incompatible value
// is reported.
scenario_type_class checked_class(const c_type_node *type, expr_node *value, const std::string &text)
{
    // The warning does not stop the walk, but it raises the problem count, so the caller drops the
    // list in the end.
    const scenario_type_class declared = class_of(type);
    if (decl_type_classes_compatible(value_class(value), declared) == 0)
        report(MSG_WARNING, "INCOMPTYP", text);
    return text == "NONIL" ? CLASS_NONIL : declared;
}

void check_range(int32_t index, const char *name, const c_type_node *type, expr_node *range, uint32_t unchecked)
{
    value_item *item = new_item(VALUE_RANGE_LEAF, nullptr, "", unchecked);
    item->cls = class_of(type);
    item->format = format_of(type);
    // Each bound is checked on its own against the type. A bound that is missing, a list or a
    // designation is passed over and leaves its text unset.
    for (int bound = 0; bound < 2; ++bound) {
        expr_node *value = bound == 0 ? range->a : range->b;
        if (!value || is_list(value) || is_designation(value))
            continue;
        const std::string text = image(value);
        (bound == 0 ? item->range_low_text : item->range_high_text) = owned(text);
        item->cls = checked_class(type, value, text);
    }
    place_leaf(item, index, name);
}

// Turns a value for a type without parts into one item. A plain value, a range and a designated
// value are accepted; a brace list is an error and gives no item.
void check_leaf(int32_t index, const char *name, const c_type_node *type, expr_node *value, uint32_t unchecked)
{
    if (is_list(value)) {
        report(MSG_ERROR, "INCOMPTYP", image(value));
        return;
    }
    if (is_range(value)) {
        check_range(index, name, type, value, unchecked);
        return;
    }
    if (is_designation(value)) {
        expr_node *designated = value->c;
        const char *by_name = designator_name(value);
        if (is_range(designated)) {
            if (by_name)
                check_range(-1, by_name, type, designated, unchecked);
            else
                check_range(index, name, type, designated, unchecked);
            return;
        }
        const std::string text = image(designated);
        value_item *item = new_item(VALUE_LEAF, nullptr, text, unchecked);
        if (is_list(designated)) {
            report(MSG_ERROR, "INCOMPTYP", text);
            item->cls = text == "NONIL" ? CLASS_NONIL : class_of(type);
        } else {
            item->cls = checked_class(type, designated, text);
        }
        item->format = format_of(type);
        if (by_name) {
            // Known by name, with high index -1 as in place_leaf; the item was made without a
            // name, so there is none to free.
            item->name = mem_strdup(by_name);
            item->high_index = -1;
        } else {
            // One item covers the whole span: a value given for indices 2 to 4 yields low 2 and
            // high 4, not three items.
            designator_bounds(value, item->low_index, item->high_index);
        }
        return;
    }
    const std::string text = image(value);
    // With unchecked set, check_list has already found the enclosing value to be of the variable's
    // type, so no class is compared here.
    value_item *item = new_item(unchecked == 1 ? VALUE_UNCHECKED_LEAF : VALUE_LEAF, nullptr, text, unchecked);
    item->cls = unchecked == 1 ? class_of(type) : checked_class(type, value, text);
    item->format = format_of(type);
    place_leaf(item, index, name);
}

// An element type that takes items of its own: a class, a union or an array
// that holds no character string.
bool is_structured(const c_type_node *element)
{
    if (!element)
        return false;
    // An array that holds a character string counts as a leaf, since a string literal can fill it
    // as a single value.
    return element->kind == C_STRUCT || element->kind == C_UNION
           || (element->kind == C_ARRAY && !C_is_char_string(element));
}

void check_array(int32_t index, const char *name, const c_type_node *type, expr_node *value, uint32_t unchecked,
                 int32_t depth)
{
    const std::string text = image(value);
    // A string is one leaf without begin and end items, and returns before the dimension is
    // needed. A character array given as a list goes on below, element by element.
    if (C_is_char_string(type) && ((value && value->kind == EXPR_STRING) || unchecked == 1)) {
        value_item *item = new_item(VALUE_LEAF, name, text, unchecked);
        item->cls = CLASS_CHAR_ARRAY;
        return;
    }
    const c_array_payload *array = C_array_of(type);
    // Filled by dimension_value within the test itself, which is why that branch has no body.
    // Without a dimension the number of initialiser values is used.
    int32_t count = 0;
    if (array && array->dimension && dimension_value(array->dimension, count)) {
    } else if (array && !array->dimension && array->value && array->value->kind == INIT_VALUE_LIST) {
        count = int32_t(init_value_count(array->value));
    } else {
        report(MSG_WARNING, "CHAMPINCO", name ? name : "");
        return;
    }
    value_item *begin = new_item(VALUE_ARRAY_BEGIN, name, text, unchecked);
    begin->low_index = 0;
    // Bounds are inclusive and start at 0: ten elements give 0 to 9.
    begin->high_index = count - 1;
    const int32_t high = begin->high_index;
    const c_type_node *element = C_strip(array ? array->element : nullptr);
    const bool structured = is_structured(element);

    if (is_list(value)) {
        // An empty list is legal and gives a begin item directly followed by its end item.
        if (is_empty_list(value)) {
            new_item(VALUE_ARRAY_END, nullptr, "", unchecked);
            return;
        }
        for (int32_t i = 0; i < value->count; ++i) {
            expr_node *member = value->elements[i];
            // Skipping keeps the numbering: a list with its second element left out yields items
            // for indices 0 and 2.
            if (is_omitted(member))
                continue;
            if (!structured) {
                check_leaf(i, nullptr, element, member, unchecked);
                continue;
            }
            expr_node *member_value = member;
            if (is_designation(member)) {
                // A structured element is wrapped in its own begin and end items. They carry the
                // index, because the items inside are known by field names.
                value_item *item = new_item(VALUE_ELEMENT_BEGIN, nullptr, image(member), unchecked);
                if (const char *by_name = designator_name(member)) {
                    // OTHERS has no indices of its own, so the item carries the word as its name.
                    if (std::strcmp(by_name, "OTHERS") == 0)
                        item->name = mem_strdup("OTHERS");
                    else
                        report(MSG_WARNING, "CHAMPINCO", by_name);
                } else {
                    designator_bounds(member, item->low_index, item->high_index);
                }
                member_value = member->c;
            } else {
                value_item *item = new_item(VALUE_ELEMENT_BEGIN, nullptr, "", unchecked);
                item->low_index = i;
                item->high_index = i;
            }
            check_list(i, nullptr, element, member_value, unchecked, depth + 1);
            new_item(VALUE_ELEMENT_END, nullptr, "", unchecked);
        }
        new_item(VALUE_ARRAY_END, nullptr, "", unchecked);
        return;
    }
    if (!structured) {
        value_item *before = begin;
        // Unwrapped element types take the single value as one leaf at index 0, whose bounds are
        // widened below: 0 given for ten elements becomes one item from 0 to 9.
        check_leaf(0, "", element, value, unchecked);
        // The single value stands for every element.
        for (value_item *item = before->next; item; item = item->next)
            if (!item->next) {
                item->low_index = 0;
                item->high_index = high;
            }
    } else {
        // The same for elements with parts: one element item spans the whole array and the value
        // is walked once inside it.
        value_item *item = new_item(VALUE_ELEMENT_BEGIN, nullptr, text, unchecked);
        item->low_index = 0;
        item->high_index = high;
        check_list(index, nullptr, element, value, unchecked, depth + 1);
        new_item(VALUE_ELEMENT_END, nullptr, "", unchecked);
    }
    new_item(VALUE_ARRAY_END, nullptr, "", unchecked);
}

// Flattens a structure between a begin and an end item. The value may be a single expression, a
// list by name or a list by position; fields are handed to check_list with index -1, so their
// items are known by name.
void check_struct(const char *name, const c_type_node *type, expr_node *value, uint32_t unchecked, int32_t depth)
{
    const std::string text = image(value);
    new_item(VALUE_STRUCT_BEGIN, name, text, unchecked);
    const std::vector<c_field_entry *> fields = fields_of(type);
    // A value that is no list goes to each field in turn. When it is a whole structure of the same
    // type, unchecked is already 1 and the fields' types are not compared with it.
    if (!is_list(value)) {
        for (c_field_entry *field : fields)
            check_list(-1, field_name(field), field_type(field), value, unchecked, depth + 1);
        new_item(VALUE_STRUCT_END, nullptr, "", unchecked);
        return;
    }
    if (is_empty_list(value)) {
        new_item(VALUE_STRUCT_END, nullptr, "", unchecked);
        return;
    }
    const int32_t n = value->count;
    // Looking at the first element is enough, since list_kind has refused lists that mix names and
    // positions. A list holding OTHERS alone also comes here.
    if (is_designation(value->elements[0])) {
        // By name: each field takes the element that names it, else OTHERS.
        const expr_node *others = nullptr;
        std::unordered_map<std::string, expr_node *> by_name;
        bool checking_names = true;
        for (int32_t i = 0; i < n; ++i) {
            expr_node *element = value->elements[i];
            if (!is_designation(element))
                continue;
            const char *designator = designator_name(element);
            if (designator && std::strcmp(designator, "OTHERS") == 0) {
                others = element;
                continue;
            }
            // C_field_index answers above 0 for a known field. After the first bad name the test
            // is switched off, so one list gives one such warning.
            if (checking_names && (!designator || C_field_index(type, designator) <= 0)) {
                report(MSG_WARNING, "CHAMPINCO", designator ? designator : image(element));
                checking_names = false;
            }
            if (designator)
                by_name.emplace(designator, element);
        }
        // The walk follows the declaration, not the list: a value naming b before a still yields
        // the item of a first if a is declared first.
        for (c_field_entry *field : fields) {
            const auto found = by_name.find(field_name(field));
            const expr_node *chosen = found != by_name.end() ? found->second : nullptr;
            // The last element is OTHERS here, because list_kind accepts OTHERS at the end only. A
            // field neither named nor covered by it gets no item.
            if (!chosen && others)
                chosen = value->elements[n - 1];
            if (!chosen)
                continue;
            check_list(-1, field_name(field), field_type(field), chosen->c, unchecked, depth + 1);
        }
        new_item(VALUE_STRUCT_END, nullptr, "", unchecked);
        return;
    }
    // By position.
    const size_t field_count = fields.size();
    // Stops before the last element, which is treated separately below because it may be OTHERS.
    for (int32_t i = 0; i + 1 < n; ++i) {
        if (size_t(i) >= field_count) {
            // Leaving without the end item does no harm: the error makes decl_check_var_argument_c
            // free the whole list.
            report(MSG_ERROR, "NBVALINCO", text);
            return;
        }
        expr_node *element = value->elements[i];
        if (is_omitted(element))
            continue;
        check_list(-1, field_name(fields[size_t(i)]), field_type(fields[size_t(i)]), element, unchecked, depth + 1);
    }
    expr_node *last = value->elements[n - 1];
    const size_t position = size_t(n - 1);
    // OTHERS covers the fields from its own position on. With four fields and one value before it,
    // position is 1 and fields 1, 2 and 3 take its value.
    if (is_others(last)) {
        for (size_t k = position; k < field_count; ++k)
            check_list(-1, field_name(fields[k]), field_type(fields[k]), last->c, unchecked, depth + 1);
    } else if (!is_omitted(last)) {
        if (position >= field_count) {
            report(MSG_ERROR, "NBVALINCO", text);
            return;
        }
        check_list(-1, field_name(fields[position]), field_type(fields[position]), last, unchecked, depth + 1);
    }
    new_item(VALUE_STRUCT_END, nullptr, "", unchecked);
}

// A list may give one member only, chosen by name or else the first. Begin and end items enclose
// what is produced, also when the value is refused.
void check_union(const char *name, const c_type_node *type, expr_node *value, uint32_t unchecked, int32_t depth)
{
    const std::string text = image(value);
    value_item *begin = new_item(VALUE_UNION_BEGIN, name, text, unchecked);
    const std::vector<c_field_entry *> members = fields_of(type);
    auto check_member = [&](const c_field_entry *member, expr_node *member_value) {
        check_list(-1, field_name(member), field_type(member), member_value, unchecked, depth + 1);
    };
    if (is_list(value)) {
        if (is_empty_list(value)) {
            new_item(VALUE_UNION_END, nullptr, "", unchecked);
            return;
        }
        if (value->count > 1) {
            report(MSG_ERROR, "ONEFLDUNN", text);
            new_item(VALUE_UNION_END, nullptr, "", unchecked);
            return;
        }
        expr_node *element = value->elements[0];
        if (members.empty()) {
            report(MSG_WARNING, "CHAMPINCO", "");
        } else if (is_designation(element)) {
            const char *designator = designator_name(element);
            // Stays -1 when no member has the name, or when the designator is an index; the begin
            // item then keeps -1 as its member.
            int32_t position = -1;
            if (designator)
                for (size_t k = 0; k < members.size(); ++k)
                    if (std::strcmp(field_name(members[k]), designator) == 0) {
                        position = int32_t(k);
                        break;
                    }
            // Records which member the value names, counted from 0 in the order of the members.
            begin->member_index = position;
            if (position < 0)
                report(MSG_WARNING, "CHAMPINCO", designator ? designator : text);
            else
                check_member(members[size_t(position)], element->c);
        } else {
            check_member(members[0], element);
        }
    } else if (members.empty()) {
        report(MSG_WARNING, "CHAMPINCO", "");
    } else if (receive_flag) {
        // Nothing in the received message tells here which member applies, so all of them are
        // flattened with the same value.
        for (const c_field_entry *member : members)
            check_member(member, value);
    } else {
        check_member(members[0], value);
    }
    new_item(VALUE_UNION_END, nullptr, "", unchecked);
}

void check_list(int32_t index, const char *name, const c_type_node *type, expr_node *value, uint32_t unchecked,
                int32_t depth)
{
    if (depth > MAX_VALUE_DEPTH)
        decl_c_internal_error("value nesting depth");
    const c_type_node *plain = C_strip(type);
    // Only arrays, structures and unions are tested. For a structure set from another variable of
    // that structure, the mark is passed down to all parts, and the leaves become
    // VALUE_UNCHECKED_LEAF items.
    if (unchecked == 0 && !is_list(value) && !is_range(value) && !is_designation(value) && plain
        && (plain->kind == C_ARRAY || plain->kind == C_STRUCT || plain->kind == C_UNION)
        && decl_compare_types_c(decl_c_expr_type(value, C_CPP_silent_callback), type))
        // A value of the variable's own type is taken whole.
        unchecked = 1;
    type = C_strip(type);
    // A null type is mapped to a number that matches no case, so it is handled as a leaf. The
    // index goes to arrays and leaves only; structures and unions are placed by name.
    switch (type ? type->kind : UINT32_MAX) {
    case C_ARRAY:
        check_array(index, name, type, value, unchecked, depth);
        return;
    case C_STRUCT:
        check_struct(name, type, value, unchecked, depth);
        return;
    case C_UNION:
        check_union(name, type, value, unchecked, depth);
        return;
    default:
        check_leaf(index, name, type, value, unchecked);
        return;
    }
}

// ---- Shape of a value ----

struct index_range {
    int32_t low;
    int32_t high;
    int32_t position;
};

// Checks the form of a value without looking at its type: 1 when it is acceptable, 0 when not. It
// must run before check_list, whose structure and union branches rely on what is refused here.
int32_t list_kind(const expr_node *node, int32_t depth)
{
    if (depth > MAX_VALUE_DEPTH)
        decl_c_internal_error("value nesting depth");
    if (!node)
        return 1;
    // This test and the one on EXPR_CONSTRUCT to EXPR_TEMPLATE depend on the order of the
    // expression kinds; a new kind has to be placed with them in mind. Both refuse without a
    // message.
    if (node->kind > EXPR_RANGE)
        return 0;
    if (node->kind == EXPR_DESIGNATED) {
        // A designator must be followed by a value; an omitted one is allowed only for an
        // undesignated element.
        if (is_omitted(node->c)) {
            report(MSG_ERROR, "FORBEMPTY", "");
            return 0;
        }
        return list_kind(node->c, depth + 1);
    }
    if (node->kind >= EXPR_CONSTRUCT && node->kind <= EXPR_TEMPLATE)
        return 0;
    if (node->kind != EXPR_LIST)
        return 1;
    if (is_empty_list(node))
        return 1;
    // Omitted elements and OTHERS set neither flag, so both may appear in lists by name and in
    // lists by position.
    bool named = false, positional = false;
    const int32_t n = node->count;
    for (int32_t i = 0; i < n; ++i) {
        const expr_node *element = node->elements[i];
        if (is_omitted(element))
            continue;
        if (is_others(element)) {
            // The users of the list take the last element for OTHERS, so any other position is
            // refused.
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
            // Names and index ranges are checked separately: a repeated name fails at the
            // insertion, while indices are collected first and compared after sorting.
            if (const char *name = designator_name(element)) {
                if (!names.insert(name).second) {
                    report(MSG_ERROR, "STRFLDALR", image(node));
                    return 0;
                }
            } else {
                index_range range{0, 0, j};
                designator_bounds(element, range.low, range.high);
                ranges.push_back(range);
            }
        }
        // Sorted by low index, a range needs comparing only with the one before it. For 5 to 7, 0
        // to 2 and 6 the order becomes 0 to 2, 5 to 7, 6, and 6 is not above 7, so the overlap is
        // reported.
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
    // The elements' own values are checked too, through their designators, so one badly formed
    // inner list refuses the whole value.
    for (int32_t i = 0; i < n; ++i)
        if (node->elements[i] && list_kind(node->elements[i], depth + 1) == 0)
            return 0;
    return 1;
}

// ---- Constant evaluation ----

void eval(const expr_node *node, int32_t *value, int32_t depth)
{
    *value = 0;
    // The result is already 0 here, so a node that cannot be evaluated leaves a defined value
    // beside its CONSTINIT warning.
    if (depth > MAX_VALUE_DEPTH)
        decl_c_internal_error("constant expression depth");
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
        // No word is special here: true and false are identifiers in C.
        emit_warning_c("CONSTINIT", node->name ? node->name : "");
        return;
    }
    case EXPR_PAREN:
        eval(node->a, value, depth + 1);
        return;
    case EXPR_CAST:
        // Only the operand counts and the type of the cast is not applied: (char)300 evaluates to
        // 300.
        eval(node->b, value, depth + 1);
        return;
    case EXPR_UNARY: {
        // Tested before the operand is evaluated, so an unsupported operator gives one warning and
        // none from inside its operand.
        if (node->op != UOP_MINUS && node->op != UOP_NOT && node->op != UOP_COMPLEMENT) {
            emit_warning("CONSTINIT", QString());
            return;
        }
        int32_t operand = 0;
        eval(node->a, &operand, depth + 1);
        decl_eval_unary(node->op, operand, value);
        return;
    }
    case EXPR_BINARY: {
        // Both sides are evaluated whatever the operator, so a right side that is not constant
        // warns even where C would not evaluate it.
        int32_t left = 0, right = 0;
        eval(node->a, &left, depth + 1);
        eval(node->b, &right, depth + 1);
        if (!decl_eval_binary(node->op, left, right, value))
            emit_warning("CONSTINIT", QString());
        return;
    }
    default:
        emit_warning("CONSTINIT", QString());
        return;
    }
}

// A script text preprocessed at the check's location, stripped and
// analysed in the scope; none when nothing is left.
expr_node *analysed(const char *text, const char *scope)
{
    char *result = nullptr;
    // Uses the position of the check, so check_file and check_line must be set before. The result
    // is a separate buffer, freed once its text is copied.
    decl_prepro(text, check_file_set ? check_file.c_str() : "", check_line, &result);
    if (!result)
        return nullptr;
    std::string stripped;
    strip_line_directives(result, stripped);
    mem_free(result);
    // The scope has to be in place before the analysis. The tree returned belongs to the caller,
    // who frees it with C_CPP_expr_free.
    decl_set_scope(scope);
    return decl_analyse_expr_c(stripped.c_str());
}

// Leaves value mode whatever way the check ends.
struct value_mode {
    value_mode() { CPP_exp_set_mode(1); }
    ~value_mode() { CPP_exp_set_mode(0); }
};

} // namespace

// Analyses value and variable, checks the form of the value, then walks it against the type. On
// success it returns 1 and hands the item list to the caller. A value refused by list_kind also
// returns 1, but with a null list; other failures report VARNOGOOD and return 0.
int32_t decl_check_var_argument_c(const char *variable, const char *value_text, const char *scope, const char *file,
                                uint32_t line, value_item **out)
{
    *out = nullptr;
    check_file = file ? file : "";
    check_file_set = file != nullptr;
    check_line = line;
    value_mode mode;
    decl_set_context(file, scope, line);
    // The first equals sign separates the value, so in "= a == b" the value is " a == b". Without
    // any sign the value is empty.
    const char *equal = value_text ? std::strchr(value_text, '=') : nullptr;
    const char *value_part = equal ? equal + 1 : "";
    // An exact comparison, blanks included, made on the text before preprocessing.
    receive_flag = std::strcmp(value_part, "xvl_msgrcv") == 0;
    const std::string variable_text = variable ? variable : "";

    int32_t before = problem_count();
    expr_node *value = analysed(value_part, scope);
    // Any error or warning raised while the value is preprocessed and analysed ends the check
    // before the variable is looked at.
    if (problem_count() != before) {
        report(MSG_ERROR, "VARNOGOOD", variable_text);
        C_CPP_expr_free(&value);
        return 0;
    }
    expr_node *target = analysed(variable_text.c_str(), scope);
    // The top item shows a plain name as it is, and anything else in parentheses: p->x becomes
    // (p->x).
    const std::string display = target && target->kind == EXPR_NAME ? variable_text : "(" + variable_text + ")";
    const c_type_node *type = target ? decl_c_expr_type(target, decl_diag_callback) : nullptr;
    auto release = [&]() {
        C_CPP_expr_free(&value);
        C_CPP_expr_free(&target);
    };
    if (!type || !value) {
        report(MSG_ERROR, "VARNOGOOD", variable_text);
        release();
        return 0;
    }
    // Opens the list that new_item extends, so it must come before check_list. From here on each
    // failing exit has to free it.
    value_item *head = decl_value_list_start();
    if (list_kind(value, 0) == 0) {
        decl_free_value_items(head);
        release();
        return 1;
    }
    // Counted afresh, so that only problems found by the walk decide, not warnings from typing the
    // variable.
    before = problem_count();
    // Index -1 makes a leaf at the top level known by the display name.
    check_list(-1, display.c_str(), type, value, 0, 0);
    if (problem_count() != before) {
        report(MSG_ERROR, "VARNOGOOD", variable_text);
        decl_free_value_items(head);
        release();
        return 0;
    }
    *out = head;
    // The trees can go while the list stays, because the items hold copies of their texts.
    release();
    return 1;
}

void decl_eval_const_expr_c(const expr_node *node, int32_t *value) { eval(node, value, 0); }

// Follows typedefs, qualifiers and array elements until a type has display words of its own. For
// int t[2][3] two array steps lead to the int. A negative size is returned as 0.
void decl_base_type_info_c(const c_type_node *type, value_format &format, int32_t &size)
{
    for (int32_t n = 0; n <= 1000; ++n) {
        // Tested before the kind, so a re-typed typedef or array answers for itself instead of for
        // the type below it.
        if (type && type->word3 > 0) {
            // A re-typed node carries its own display words.
            format = type->word2;
            size = type->word1 < 0 ? 0 : type->word1;
            return;
        }
        switch (type ? type->kind : UINT32_MAX) {
        case C_INTEGRAL:
        case C_FLOATING:
            format = type->word2;
            size = type->word1 < 0 ? 0 : type->word1;
            return;
        case C_POINTER:
            // Format 6 on a pointer is turned into 0, whereas integral and floating types return
            // it unchanged.
            format = type->word2 == 6 ? 0 : type->word2;
            size = type->word1 < 0 ? 0 : type->word1;
            return;
        case C_TYPEDEF: {
            const c_typedef_payload *alias = C_typedef_of(type);
            type = alias ? alias->aliased : nullptr;
            break;
        }
        case C_QUALIFIER: {
            const c_qualifier_payload *qualifier = C_qualifier_of(type);
            type = qualifier ? qualifier->type : nullptr;
            break;
        }
        case C_ARRAY: {
            const c_array_payload *array = C_array_of(type);
            type = array ? array->element : nullptr;
            break;
        }
        // Structures, unions, functions and a chain that ends in a null type get format 6 and size
        // 0.
        default:
            format = 6;
            size = 0;
            return;
        }
    }
    decl_c_internal_error("type display information depth");
}
