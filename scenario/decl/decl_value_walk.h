// The check of a VAR value against the declared type of its variable and
// its flattening into value items, written once for both declaration
// analysers. The walk is a template over an analyser view `A` that gives
// the analyser's own types and questions:
//   type, field                      the type and field record types
//   class_of, format_of              class and display format of a type
//   value_type(expr)                 the type of a value, typed silently
//   reported_type(expr)              the same, typed with its messages
//   fields_of, field_name, field_type
//   has_field(type, name)            a named field of a structure
//   has_base(type)                   a class with a base class
//   is_char_string(type)
//   array_shape(type, count, element) the element count (false: none) and
//                                    the element type, typedefs and
//                                    qualifiers skipped
//   strip(type)                      typedefs and qualifiers skipped
//   strip_value(type)                everything a value looks through
//   shape(type)                      what the walk does with a type
//   same_type(value, type)           a value of the variable's own type
//   analyse(text, scope), free_expr(node), target_type(target)
//   true_false                       the words true and false are 1 and 0
//   integral_text(type)              the C text of the type through its
//                                    typedef names
//   conversion_refused(value type, value, type)
//                                    the driver's compiler refuses the
//                                    value assigned to a variable of the type
#pragma once

#include "constant_fit.h"
#include "decl_internal.h"

#include "analyser_text.h"
#include "codetext.h"
#include "expr_tree.h"
#include "messages.h"
#include "sysio.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace value_walk {

// Where the messages of the current check belong, and whether its value is
// the received message.
struct check_place {
    std::string file;
    bool file_set = false;
    uint32_t line = 0;
    bool receive = false;
    // the value is assigned to the variable (an INIT, a message
    // definition), not compared with it
    bool assigned = false;
};
check_place &place();
// Whether a decl_values_assigned lives.
bool values_assigned();

// Nesting bound of the walks over a value; the expression analyser builds
// no deeper tree, so only a damaged one reaches it.
constexpr int32_t MAX_VALUE_DEPTH = 2000;
// The most structures, unions and arrays a value may nest (a header may
// nest its structures deeper): the checker's value tree and the driver's
// walks over it go one level down for each.
constexpr int32_t MAX_VALUE_NESTING = 200;
// The nesting of the value at hand: whether it went past the bound (reported
// once when the walk is over), the arrays open on the walk's path and those
// open where it went past.
struct value_nesting {
    bool too_deep = false;
    int32_t open_arrays = 0;
    int32_t arrays_at_cut = 0;
};
value_nesting &nesting();
// The array levels the driver walks with its loop variables.
constexpr int32_t MAX_VALUE_ARRAYS = 20;

// One array level open on the walk's path, for as long as it lives.
struct open_array {
    open_array() { ++nesting().open_arrays; }
    ~open_array() { --nesting().open_arrays; }
    open_array(const open_array &) = delete;
    open_array &operator=(const open_array &) = delete;
};

void report(int32_t level, const char *code, const std::string &argument);
int32_t problem_count();
std::string image(const expr_node *node);
char *owned(const std::string &text);

inline bool is_omitted(const expr_node *node)
{
    return !node || node->kind == EXPR_OMITTED || node->kind == EXPR_EMPTY;
}
inline bool is_list(const expr_node *node) { return node && node->kind == EXPR_LIST; }
inline bool is_designation(const expr_node *node) { return node && node->kind == EXPR_DESIGNATED; }
inline bool is_range(const expr_node *node) { return node && node->kind == EXPR_RANGE; }

// A designation by a single name (a field name, OTHERS), not by an index.
const char *designator_name(const expr_node *designation);
bool is_others(const expr_node *element);
// A brace list with no element, or only the element an empty "{}" holds.
bool is_empty_list(const expr_node *list);

// The constant value of an expression; with true_false the words true and
// false stand for 1 and 0, every other identifier gives CONSTINIT.
void eval(const expr_node *node, int32_t *value, bool true_false);
// The low and high index of a designator (high equal to low without a last
// index), in order.
void designator_bounds(const expr_node *designation, int32_t &low, int32_t &high, bool true_false);
// 1 when a value's shape is sound (no mix of named and positional
// elements, OTHERS last, no name or index range twice), else 0.
int32_t list_kind(const expr_node *node, bool true_false);

// The value of an array dimension text; false when it is no constant.
// fold analyses and folds a constant expression text silently.
bool dimension_value(const char *text, int32_t &value, expr_node *(*fold)(const char *text));

// The value, as a signed decimal text, of a text naming a constant (an
// enumerator, a const variable of a known value) that folds to an integer;
// false for a text without a name or one that does not fold.
bool folded_integer_text(const std::string &text, expr_node *(*fold)(const char *text), std::string &out);
value_item *new_item(uint32_t kind, const char *name, const std::string &value_text, uint32_t unchecked);
// The index and name of a leaf: by name (index -1) or at an index.
void place_leaf(value_item *item, int32_t index, const char *name);

// A script text preprocessed at the check's location and stripped of line
// directives; false when nothing is left.
bool preprocessed(const char *text, std::string &stripped);

// What the walk does with a type.
enum type_shape { SHAPE_LEAF, SHAPE_ARRAY, SHAPE_STRUCT, SHAPE_UNION, SHAPE_SKIPPED };

template <class A> struct walker {
    using type = typename A::type;
    using field = typename A::field;

    static scenario_type_class value_class(expr_node *value) { return A::class_of(A::value_type(value)); }

    // The class of a checked leaf value: NONIL stands for the null pointer,
    // every other value takes the declared type's class; an incompatible
    // value is reported. A value the driver assigns (`assigned_leaf` in an
    // INIT) whose type the driver's compiler does not convert to the
    // variable's (a pointer to another target type, a number for an
    // enumeration in C++) is an error: the assignment would not compile.
    // A numeric constant the variable's integral type cannot hold is an
    // error too, assigned or compared: the driver passes an expected value
    // to the check of the variable's type, which would cut it and compare
    // the variable with what is left.
    static scenario_type_class checked_class(const type *t, expr_node *value, const std::string &text,
                                             bool assigned_leaf = true)
    {
        const scenario_type_class declared = A::class_of(t);
        const type *value_type = A::value_type(value);
        const scenario_type_class given = A::class_of(value_type);
        if (decl_type_classes_compatible(given, declared) == 0)
            report(MSG_WARNING, "INCOMPTYP", text);
        else if (text != "NONIL" && number_meets_address(given, declared, text))
            report(MSG_ERROR, "INCOMPTYP", text);
        else if (assigned_leaf && place().assigned && text != "NONIL" && A::conversion_refused(value_type, value, t))
            report(MSG_ERROR, "INCOMPTYP", text);
        else if (assigned_leaf && constant_too_wide(t, text))
            report(MSG_ERROR, "ENTOUTRAN", text);
        return text == "NONIL" ? CLASS_NONIL : declared;
    }

    // An unsigned integer type of 32 bits or more, whose values past the
    // signed limit the driver checks and shows as unsigned ones.
    static uint32_t wide_unsigned(const type *t)
    {
        int bits = 0;
        bool is_unsigned = false;
        return integral_type_width(A::integral_text(t), bits, is_unsigned) && is_unsigned && bits >= 32 ? 1 : 0;
    }

    // A numeric constant below zero (signs and parentheses around it): as a
    // range bound of an unsigned integer of 32 bits or more, which the
    // driver checks as an unsigned one, it would be read as a large value.
    static bool negative_constant(const std::string &text)
    {
        std::string t;
        for (char c : text)
            if (c != ' ' && c != '\t' && c != '(' && c != ')')
                t += c;
        if (t.size() < 2 || t[0] != '-' || !std::isdigit(static_cast<unsigned char>(t[1])))
            return false;
        for (size_t k = 1; k < t.size(); ++k)
            if (!std::isalnum(static_cast<unsigned char>(t[k])) && t[k] != '.')
                return false; // an operation, not one constant
        return std::strtold(t.c_str() + 1, nullptr) != 0;
    }

    // An address (a pointer, an array, a function) for a number, or a
    // number other than the null pointer constant for a pointer: neither C
    // nor C++ converts one to the other where the driver assigns the value
    // or casts it for its check.
    static bool number_meets_address(scenario_type_class given, scenario_type_class declared,
                                     const std::string &text)
    {
        auto address = [](scenario_type_class c) {
            return c == CLASS_STRING_PTR || c == CLASS_CHAR_ARRAY || c == CLASS_POINTER || c == CLASS_ARRAY ||
                   c == CLASS_FUNCTION;
        };
        auto number = [](scenario_type_class c) { return c >= CLASS_ENUM && c <= CLASS_DOUBLE; };
        return (address(given) && number(declared)) ||
               (number(given) && address(declared) && !null_pointer_literal(text));
    }

    // A numeric constant the variable's integral type cannot hold: the
    // driver's assignment would change its value.
    static bool constant_too_wide(const type *t, const std::string &text)
    {
        int bits = 0;
        bool is_unsigned = false;
        if (!integral_type_width(A::integral_text(t), bits, is_unsigned))
            return false;
        if (constant_beyond_width(text, bits, is_unsigned))
            return true;
        // a name is judged by the value it stands for, as the literal is
        std::string folded;
        return folded_integer_text(text, A::fold, folded) && constant_beyond_width(folded, bits, is_unsigned);
    }

    static value_item *check_range(int32_t index, const char *name, const type *t, expr_node *range,
                                   uint32_t unchecked)
    {
        value_item *item = new_item(VALUE_RANGE_LEAF, nullptr, "", unchecked);
        item->cls = A::class_of(t);
        item->format = A::format_of(t);
        item->unsigned_integer = wide_unsigned(t);
        for (int bound = 0; bound < 2; ++bound) {
            expr_node *value = bound == 0 ? range->a : range->b;
            if (!value || is_list(value) || is_designation(value))
                continue;
            const std::string text = image(value);
            (bound == 0 ? item->range_low_text : item->range_high_text) = owned(text);
            item->cls = checked_class(t, value, text, false);
            // the bounds of an assigned range (a message's) are set in
            // fields of the variable's own type, which must take them (an
            // enumeration's bounds are set as they stand); every range's
            // bounds are cast to the variable's type, which must hold them
            if (place().assigned && A::conversion_refused(A::value_type(value), value, t))
                report(MSG_ERROR, "INCOMPTYP", text);
            else if (constant_too_wide(t, text) || (item->unsigned_integer && negative_constant(text)))
                report(MSG_ERROR, "ENTOUTRAN", text);
        }
        place_leaf(item, index, name);
        return item;
    }

    static void check_leaf(int32_t index, const char *name, const type *t, expr_node *value, uint32_t unchecked)
    {
        if (is_list(value)) {
            report(MSG_ERROR, "INCOMPTYP", image(value));
            return;
        }
        if (is_range(value)) {
            check_range(index, name, t, value, unchecked);
            return;
        }
        if (is_designation(value)) {
            expr_node *designated = value->c;
            const char *by_name = designator_name(value);
            if (is_range(designated)) {
                if (by_name) {
                    check_range(-1, by_name, t, designated, unchecked);
                } else {
                    // the range stands for every element the designator names
                    value_item *item = check_range(index, name, t, designated, unchecked);
                    designator_bounds(value, item->low_index, item->high_index, A::true_false);
                }
                return;
            }
            const std::string text = image(designated);
            value_item *item = new_item(VALUE_LEAF, nullptr, text, unchecked);
            if (is_list(designated)) {
                report(MSG_ERROR, "INCOMPTYP", text);
                item->cls = text == "NONIL" ? CLASS_NONIL : A::class_of(t);
            } else {
                item->cls = checked_class(t, designated, text);
            }
            item->format = A::format_of(t);
            item->unsigned_integer = wide_unsigned(t);
            if (by_name) {
                item->name = mem_strdup(by_name);
                item->high_index = -1;
            } else {
                designator_bounds(value, item->low_index, item->high_index, A::true_false);
            }
            return;
        }
        const std::string text = image(value);
        value_item *item = new_item(unchecked == 1 ? VALUE_UNCHECKED_LEAF : VALUE_LEAF, nullptr, text, unchecked);
        item->cls = unchecked == 1 ? A::class_of(t) : checked_class(t, value, text);
        item->format = A::format_of(t);
        item->unsigned_integer = wide_unsigned(t);
        place_leaf(item, index, name);
    }

    // An element type that takes items of its own: a structure, a union or
    // an array that holds no character string.
    static bool is_structured(const type *element)
    {
        if (!element)
            return false;
        const type_shape shape = A::shape(element);
        return shape == SHAPE_STRUCT || shape == SHAPE_UNION
               || (shape == SHAPE_ARRAY && !A::is_char_string(element));
    }

    static void check_array(int32_t index, const char *name, const type *t, expr_node *value, uint32_t unchecked,
                            int32_t depth)
    {
        const std::string text = image(value);
        int32_t count = 0;
        const type *element = nullptr;
        if (A::is_char_string(t) && ((value && value->kind == EXPR_STRING) || unchecked == 1)) {
            // A string the driver copies into the array (an INIT, a message
            // definition) must fit it with its terminating zero.
            if (place().assigned && value && value->kind == EXPR_STRING && A::array_shape(t, count, element) &&
                count > 0) {
                const int64_t length = c_string_literal_length(text);
                if (length >= 0 && length + 1 > count)
                    report(MSG_ERROR, "INISTRLNG", name ? name : "");
            }
            value_item *item = new_item(VALUE_LEAF, name, text, unchecked);
            item->cls = CLASS_CHAR_ARRAY;
            return;
        }
        if (!A::array_shape(t, count, element)) {
            report(MSG_WARNING, "CHAMPINCO", name ? name : "");
            return;
        }
        value_item *begin = new_item(VALUE_ARRAY_BEGIN, name, text, unchecked);
        const open_array level;
        begin->low_index = 0;
        begin->high_index = count - 1;
        const int32_t high = begin->high_index;
        const bool structured = is_structured(element);

        if (is_list(value)) {
            if (is_empty_list(value)) {
                new_item(VALUE_ARRAY_END, nullptr, "", unchecked);
                return;
            }
            for (int32_t i = 0; i < value->count; ++i) {
                expr_node *member = value->elements[i];
                if (is_omitted(member))
                    continue;
                if (!structured) {
                    check_leaf(i, nullptr, element, member, unchecked);
                    continue;
                }
                expr_node *member_value = member;
                if (is_designation(member)) {
                    value_item *item = new_item(VALUE_ELEMENT_BEGIN, nullptr, image(member), unchecked);
                    if (const char *by_name = designator_name(member)) {
                        if (std::strcmp(by_name, "OTHERS") == 0)
                            item->name = mem_strdup("OTHERS");
                        else
                            report(MSG_WARNING, "CHAMPINCO", by_name);
                    } else {
                        designator_bounds(member, item->low_index, item->high_index, A::true_false);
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
            check_leaf(0, "", element, value, unchecked);
            // The single value stands for every element.
            for (value_item *item = before->next; item; item = item->next)
                if (!item->next) {
                    item->low_index = 0;
                    item->high_index = high;
                }
        } else {
            value_item *item = new_item(VALUE_ELEMENT_BEGIN, nullptr, text, unchecked);
            item->low_index = 0;
            item->high_index = high;
            check_list(index, nullptr, element, value, unchecked, depth + 1);
            new_item(VALUE_ELEMENT_END, nullptr, "", unchecked);
        }
        new_item(VALUE_ARRAY_END, nullptr, "", unchecked);
    }

    static void check_struct(const char *name, const type *t, expr_node *value, uint32_t unchecked, int32_t depth)
    {
        const std::string text = image(value);
        new_item(VALUE_STRUCT_BEGIN, name, text, unchecked);
        const std::vector<field *> fields = A::fields_of(t);
        if (!is_list(value)) {
            for (field *f : fields)
                check_list(-1, A::field_name(f), A::field_type(f), value, unchecked, depth + 1);
            new_item(VALUE_STRUCT_END, nullptr, "", unchecked);
            return;
        }
        if (is_empty_list(value)) {
            new_item(VALUE_STRUCT_END, nullptr, "", unchecked);
            return;
        }
        const int32_t n = value->count;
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
                if (checking_names && (!designator || !A::has_field(t, designator))) {
                    report(MSG_WARNING, "CHAMPINCO", designator ? designator : image(element));
                    checking_names = false;
                }
                if (designator)
                    by_name.emplace(designator, element);
            }
            for (field *f : fields) {
                const auto found = by_name.find(A::field_name(f));
                const expr_node *chosen = found != by_name.end() ? found->second : nullptr;
                if (!chosen && others)
                    chosen = value->elements[n - 1];
                if (!chosen)
                    continue;
                check_list(-1, A::field_name(f), A::field_type(f), chosen->c, unchecked, depth + 1);
            }
            new_item(VALUE_STRUCT_END, nullptr, "", unchecked);
            return;
        }
        // By position.
        if (!is_omitted(value->elements[0]) && A::has_base(t))
            report(MSG_ERROR, "INHERITED", name ? name : "");
        const size_t field_count = fields.size();
        for (int32_t i = 0; i + 1 < n; ++i) {
            if (size_t(i) >= field_count) {
                report(MSG_ERROR, "NBVALINCO", text);
                return;
            }
            expr_node *element = value->elements[i];
            if (is_omitted(element))
                continue;
            check_list(-1, A::field_name(fields[size_t(i)]), A::field_type(fields[size_t(i)]), element, unchecked,
                       depth + 1);
        }
        expr_node *last = value->elements[n - 1];
        const size_t position = size_t(n - 1);
        if (is_others(last)) {
            for (size_t k = position; k < field_count; ++k)
                check_list(-1, A::field_name(fields[k]), A::field_type(fields[k]), last->c, unchecked, depth + 1);
        } else if (!is_omitted(last)) {
            if (position >= field_count) {
                report(MSG_ERROR, "NBVALINCO", text);
                return;
            }
            check_list(-1, A::field_name(fields[position]), A::field_type(fields[position]), last, unchecked,
                       depth + 1);
        }
        new_item(VALUE_STRUCT_END, nullptr, "", unchecked);
    }

    static void check_union(const char *name, const type *t, expr_node *value, uint32_t unchecked, int32_t depth)
    {
        const std::string text = image(value);
        value_item *begin = new_item(VALUE_UNION_BEGIN, name, text, unchecked);
        const std::vector<field *> members = A::fields_of(t);
        auto check_member = [&](const field *member, expr_node *member_value) {
            check_list(-1, A::field_name(member), A::field_type(member), member_value, unchecked, depth + 1);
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
                int32_t position = -1;
                if (designator)
                    for (size_t k = 0; k < members.size(); ++k)
                        if (std::strcmp(A::field_name(members[k]), designator) == 0) {
                            position = int32_t(k);
                            break;
                        }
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
        } else if (place().receive) {
            for (const field *member : members)
                check_member(member, value);
        } else {
            check_member(members[0], value);
        }
        new_item(VALUE_UNION_END, nullptr, "", unchecked);
    }

    static void check_list(int32_t index, const char *name, const type *t, expr_node *value, uint32_t unchecked,
                           int32_t depth)
    {
        if (depth > MAX_VALUE_NESTING) {
            // reported once, for the variable, when the walk is over
            value_nesting &n = nesting();
            if (!n.too_deep)
                n.arrays_at_cut = n.open_arrays;
            n.too_deep = true;
            return;
        }
        const type *plain = A::strip(t);
        if (unchecked == 0 && !is_list(value) && !is_range(value) && !is_designation(value) && plain) {
            const type_shape shape = A::shape(plain);
            if ((shape == SHAPE_ARRAY || shape == SHAPE_STRUCT || shape == SHAPE_UNION) && A::same_type(value, t))
                // A value of the variable's own type is taken whole.
                unchecked = 1;
        }
        t = A::strip_value(t);
        switch (t ? A::shape(t) : SHAPE_LEAF) {
        case SHAPE_SKIPPED:
            return;
        case SHAPE_ARRAY:
            check_array(index, name, t, value, unchecked, depth);
            return;
        case SHAPE_STRUCT:
            check_struct(name, t, value, unchecked, depth);
            return;
        case SHAPE_UNION:
            check_union(name, t, value, unchecked, depth);
            return;
        default:
            check_leaf(index, name, t, value, unchecked);
            return;
        }
    }
};

// Leaves value mode whatever way the check ends.
struct value_mode {
    value_mode() { CPP_exp_set_mode(1); }
    ~value_mode() { CPP_exp_set_mode(0); }
};

template <class A>
expr_node *analysed(const char *text, const char *scope)
{
    std::string stripped;
    if (!preprocessed(text, stripped))
        return nullptr;
    return A::analyse(stripped.c_str(), scope);
}

// Every leaf of a value (an element of its lists, a designated value, a
// bound of its ranges) is typed with its messages, as an expression is
// anywhere else in a script: an unknown name or an operand of the wrong type
// fails the value (and so does an undeclared function called, or an unknown
// name in the operand of a sizeof: the value is written into the driver as
// it stands). The designators are constant indexes or field names, checked
// by the walk; NONIL is the script's null pointer.
template <class A>
void type_leaves(expr_node *value)
{
    struct strict_search {
        strict_search() { ++C_CPP_strict_search; }
        ~strict_search() { --C_CPP_strict_search; }
    } strict;
    std::vector<expr_node *> pending{value};
    while (!pending.empty()) {
        expr_node *node = pending.back();
        pending.pop_back();
        if (is_omitted(node))
            continue;
        if (is_list(node)) {
            for (int32_t i = node->count; i-- > 0;)
                pending.push_back(node->elements[i]);
        } else if (is_designation(node)) {
            pending.push_back(node->c);
        } else if (is_range(node)) {
            pending.push_back(node->b);
            pending.push_back(node->a);
        } else if (!(node->kind == EXPR_NAME && node->name && std::strcmp(node->name, "NONIL") == 0)) {
            A::reported_type(node);
        }
    }
}

// Whether the driver, which reads the variable with its declared type, can
// write what the check reads through a FORMAT re-typing: the text types
// with the declared types, and where the re-typed view is a structure,
// union or array the declared one is of the same kind, with every field
// name of the re-typed view (the driver writes the paths of its parts).
template <class A>
bool reached_by_declared_types(const char *text, const char *scope, const typename A::type *retyped)
{
    const typename A::type *seen = retyped ? A::strip(retyped) : nullptr;
    const type_shape seen_shape = seen ? A::shape(seen) : SHAPE_LEAF;
    std::vector<std::string> names;
    if (seen && (seen_shape == SHAPE_STRUCT || seen_shape == SHAPE_UNION))
        for (const auto *field : A::fields_of(seen))
            if (const char *name = A::field_name(field); name && *name)
                names.emplace_back(name);
    bool reached = false;
    A::with_declared_types([&]() {
        expr_node *target = analysed<A>(text, scope);
        const typename A::type *declared = target ? A::silent_type(target) : nullptr;
        if (declared) {
            declared = A::strip(declared);
            reached = seen_shape == SHAPE_LEAF || seen_shape == SHAPE_SKIPPED ||
                      (declared && A::shape(declared) == seen_shape);
            for (const std::string &name : names)
                reached = reached && A::has_field(declared, name.c_str());
        }
        A::free_expr(&target);
    });
    return reached;
}

// The check of a VAR argument "variable=value": 1 with the value items in
// *out, or 0 with VARNOGOOD reported.
template <class A>
int32_t check_var_argument(const char *variable, const char *value_text, const char *scope, const char *file,
                           uint32_t line, value_item **out)
{
    *out = nullptr;
    check_place &where = place();
    where.file = file ? file : "";
    where.file_set = file != nullptr;
    where.line = line;
    value_mode mode;
    decl_set_context(file, scope, line);
    const char *equal = value_text ? std::strchr(value_text, '=') : nullptr;
    const char *value_part = equal ? equal + 1 : "";
    where.receive = std::strcmp(value_part, "xvl_msgrcv") == 0;
    // the flag holds for this check only, whichever way it ends
    struct assigned_reset {
        ~assigned_reset() { place().assigned = false; }
    } reset_assigned;
    where.assigned = false;
    if (equal) {
        // "INIT = value" assigns the value; "EV = value" compares with it
        std::string keyword;
        for (const char *c = value_text; c < equal; ++c)
            if (*c != ' ' && *c != '\t')
                keyword += char(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
        where.assigned = keyword == "INIT" || values_assigned();
    }
    const std::string variable_text = variable ? variable : "";

    int32_t before = problem_count();
    expr_node *value = analysed<A>(value_part, scope);
    if (value && problem_count() == before)
        type_leaves<A>(value);
    if (problem_count() != before) {
        report(MSG_ERROR, "VARNOGOOD", variable_text);
        A::free_expr(&value);
        return 0;
    }
    expr_node *target = analysed<A>(variable_text.c_str(), scope);
    const std::string display = target && target->kind == EXPR_NAME ? variable_text : "(" + variable_text + ")";
    // The variable goes into the driver as it stands too: typed as the
    // value's leaves are (a call with the wrong arguments, an operand of
    // the wrong type leave it without a type).
    const typename A::type *type = nullptr;
    if (target) {
        struct strict_search {
            strict_search() { ++C_CPP_strict_search; }
            ~strict_search() { --C_CPP_strict_search; }
        } strict;
        type = A::target_type(target);
    }
    auto release = [&]() {
        A::free_expr(&value);
        A::free_expr(&target);
    };
    if (!type || !value || (A::retyped() && !reached_by_declared_types<A>(variable_text.c_str(), scope, type))) {
        report(MSG_ERROR, "VARNOGOOD", variable_text);
        release();
        return 0;
    }
    value_item *head = decl_value_list_start();
    if (list_kind(value, A::true_false) == 0) {
        decl_free_value_items(head);
        release();
        return 1;
    }
    before = problem_count();
    nesting() = value_nesting{};
    walker<A>::check_list(-1, display.c_str(), type, value, 0, 0);
    // past the bound through arrays the driver could not walk either: the
    // checker's own error on too many array levels
    if (nesting().too_deep)
        report(MSG_ERROR, nesting().arrays_at_cut > MAX_VALUE_ARRAYS ? "VALTOODEP" : "VALNESTED", variable_text);
    if (problem_count() != before) {
        report(MSG_ERROR, "VARNOGOOD", variable_text);
        decl_free_value_items(head);
        release();
        return 0;
    }
    *out = head;
    release();
    return 1;
}

} // namespace value_walk
