// The items of a LIST statement judged against the list's item type, as the
// generated lines use them: an INIT item goes to insert(begin(), item),
// which converts it to the item type (or, for a brace list, takes it as a
// list of items, each initialising one without narrowing), an EV item to
// xvu_lst_same(front, (item)), where no brace list can stand.
#include "list_items.h"

#include "analyser_setup.h"
#include "constant_fit.h"
#include "decl_analysis.h"
#include "decl_iface.h"
#include "decl_model.h"
#include "decl_services.h"
#include "expr_tree.h"
#include "messages.h"
#include "type_analysis.h"

#include <cstring>
#include <vector>

namespace {

// Past this many links a type chain is taken as damaged (no header writes one).
constexpr int TYPE_LINKS_LIMIT = 256;

// What a (stripped) type is to the conversions of the generated lines.
enum class shape { arithmetic, enumeration, address, record, other };

shape shape_of(const type_node *type)
{
    if (!type)
        return shape::other;
    switch (type->kind) {
    case TYPE_BASE:
        return CPP_base_of(type) ? shape::arithmetic : shape::other;
    case TYPE_FLOAT:
        return shape::arithmetic;
    case TYPE_ENUM:
        return shape::enumeration;
    case TYPE_POINTER:
    case TYPE_ARRAY:
    case TYPE_FUNCTION:
        return shape::address;
    case TYPE_CLASS:
    case TYPE_UNION:
        return type->payload ? shape::record : shape::other;
    default:
        return shape::other;
    }
}

bool is_bool(const type_node *type)
{
    const base_payload *base = type && type->kind == TYPE_BASE ? CPP_base_of(type) : nullptr;
    return base && base->name && (std::strcmp(base->name, "bool") == 0 || std::strcmp(base->name, "_Bool") == 0);
}

// Whether the text of a constant (signs and parentheses around its
// literal, or a negative literal the analyser folded) is below zero.
bool negative_text(const std::string &text)
{
    bool negative = false;
    for (char c : text) {
        if (c == '-')
            negative = !negative;
        else if (c != ' ' && c != '(' && c != ')' && c != '+')
            break;
    }
    return negative;
}

// Width and signedness of an integral type other than bool.
bool integral_width(const type_node *type, int &bits, bool &is_unsigned)
{
    if (!type || type->kind != TYPE_BASE || is_bool(type))
        return false;
    return integral_type_width(cpp_type_text(type), bits, is_unsigned);
}

// float 1, double 2, long double 3; 0 for no floating type.
int floating_rank(const type_node *type)
{
    const float_payload *payload = type && type->kind == TYPE_FLOAT ? CPP_float_of(type) : nullptr;
    const char first = payload && payload->name ? payload->name[0] : 'd';
    if (!type || type->kind != TYPE_FLOAT)
        return 0;
    return first == 'f' ? 1 : first == 'l' ? 3 : 2;
}

bool same_type(const type_node *a, const type_node *b)
{
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    if (a->kind != b->kind)
        return false;
    if ((a->kind == TYPE_CLASS || a->kind == TYPE_UNION || a->kind == TYPE_ENUM) && a->payload && a->payload == b->payload)
        return true;
    return cpp_type_text(a) == cpp_type_text(b);
}

const expr_node *without_parentheses(const expr_node *node)
{
    for (int depth = 0; node && node->kind == EXPR_PAREN && depth < TYPE_LINKS_LIMIT; ++depth)
        node = node->a;
    return node;
}

// The constant a node is (an integer or floating literal, a sign before it,
// parentheses around): its literal, and whether a minus stands before it.
const expr_node *constant_of(const expr_node *node, bool &negative)
{
    negative = false;
    for (int depth = 0; node && depth < TYPE_LINKS_LIMIT; ++depth) {
        node = without_parentheses(node);
        if (node && node->kind == EXPR_UNARY && node->op == UOP_MINUS) {
            negative = !negative;
            node = node->a;
            continue;
        }
        break;
    }
    return node && (node->kind == EXPR_INT || node->kind == EXPR_FLOAT) ? node : nullptr;
}

bool is_null_pointer_constant(const expr_node *node)
{
    node = without_parentheses(node);
    return node && node->kind == EXPR_INT && !node->is_char && pint_compare(node->value, pint_zero) == 0;
}

bool const_pointee(const type_node *pointer)
{
    const ptr_payload *payload = pointer && pointer->kind == TYPE_POINTER ? CPP_ptr_of(pointer) : nullptr;
    const type_node *pointee = payload ? payload->pointee : nullptr;
    for (int depth = 0; pointee && depth < TYPE_LINKS_LIMIT; ++depth) {
        if (pointee->kind == TYPE_QUALIFIED && CPP_qual_of(pointee)) {
            const qual_payload *q = CPP_qual_of(pointee);
            if (q->name && std::strstr(q->name, "const"))
                return true;
            pointee = q->type;
        } else if (pointee->kind == TYPE_TYPEDEF && CPP_typedef_of(pointee)) {
            pointee = CPP_typedef_of(pointee)->aliased;
        } else {
            return false;
        }
    }
    return false;
}

// What an address points to, unstripped: a pointer's pointee, an array's
// element; a function stands for itself.
const type_node *pointee_of(const type_node *address)
{
    if (address->kind == TYPE_POINTER)
        return CPP_ptr_of(address) ? CPP_ptr_of(address)->pointee : nullptr;
    if (address->kind == TYPE_ARRAY)
        return CPP_array_of(address) ? CPP_array_of(address)->element : nullptr;
    return address;
}

bool const_type(const type_node *type)
{
    for (int depth = 0; type && depth < TYPE_LINKS_LIMIT; ++depth) {
        if (type->kind == TYPE_QUALIFIED && CPP_qual_of(type)) {
            const qual_payload *q = CPP_qual_of(type);
            if (q->name && std::strstr(q->name, "const"))
                return true;
            type = q->type;
        } else if (type->kind == TYPE_TYPEDEF && CPP_typedef_of(type)) {
            type = CPP_typedef_of(type)->aliased;
        } else {
            return false;
        }
    }
    return false;
}

// Whether two addresses meet: the same pointee, or one of them void; a
// pointer to a class may be one to a base of another and is not judged.
// An inserted address may not lose the const of its pointee.
bool addresses_meet(const type_node *value, const type_node *item, bool inserted)
{
    const type_node *from_raw = pointee_of(value);
    const type_node *to_raw = pointee_of(item);
    const type_node *from = cpp_type_unaliased(from_raw);
    const type_node *to = cpp_type_unaliased(to_raw);
    if (!from || !to)
        return true;
    if (inserted && const_type(from_raw) && !const_type(to_raw) && from->kind != TYPE_FUNCTION)
        return false;
    // void * takes any object address; it compares with one too, but
    // converts to none.
    if (to->kind == TYPE_VOID)
        return from->kind != TYPE_FUNCTION;
    if (from->kind == TYPE_VOID)
        return !inserted && to->kind != TYPE_FUNCTION;
    if (same_type(from, to))
        return true;
    const shape a = shape_of(from), b = shape_of(to);
    return (a == shape::record && b == shape::record) || a == shape::other || b == shape::other;
}

enum class verdict { fits, incompatible, out_of_range, bad_list };

struct value_seen {
    const expr_node *node;     // the analysed value
    const type_node *type;     // its type, stripped; none when unknown
    std::string text;          // its image
};

verdict plain_value(const value_seen &v, const type_node *item, bool inserted, bool through_constructor);

// Whether a constructor takes one argument: its first parameter, the ones
// after it with default values.
bool takes_one_argument(const signature_rec *signature)
{
    if (!signature || signature->param_count < 1 || !signature->first_param || !signature->first_param->symbol)
        return false;
    for (const param_cell *p = signature->first_param->next; p; p = p->next)
        if (!p->symbol || !p->symbol->init)
            return false;
    return true;
}

// A class of the item type made from the value by a constructor that is not
// explicit and takes one argument, the value converting to it.
bool converting_constructor(const value_seen &v, const type_node *item)
{
    const class_payload *payload = item->kind == TYPE_CLASS ? CPP_class_of(item) : nullptr;
    if (!payload || !payload->name)
        return false;
    std::string own = payload->name;
    own = own.substr(0, own.find('<'));
    for (const member_cell *cell = payload->first_member; cell; cell = cell->next) {
        const symbol_rec *member = cell->symbol;
        if (!member || !member->name || !member->type || member->type->kind != TYPE_FUNCTION ||
            (member->storage & STORAGE_EXPLICIT))
            continue;
        std::string name = member->name;
        name = name.substr(0, name.find('<'));
        const func_payload *function = CPP_func_of(member->type);
        const signature_rec *signature = function ? function->signature : nullptr;
        if (name != own || !takes_one_argument(signature))
            continue;
        const type_node *parameter = cpp_type_unaliased(signature->first_param->symbol->type);
        if (parameter && plain_value(v, parameter, true, true) == verdict::fits)
            return true;
    }
    return false;
}

// Whether items of a record compare through ==: a structure or union of
// fields alone needs an operator== declared outside it whose first
// parameter is the record; a class with member functions is taken to have
// what it needs (its operators, or conversions).
bool record_compares(const type_node *record)
{
    if (record->kind == TYPE_CLASS)
        if (const class_payload *payload = CPP_class_of(record))
            for (int list = 0; list < 2; ++list)
                for (const member_cell *cell = list ? payload->first_inherited : payload->first_member; cell;
                     cell = cell->next)
                    if (cell->symbol && cell->symbol->type && cell->symbol->type->kind == TYPE_FUNCTION)
                        return true;
    static const char *const name = "operator ==";
    for (const decl_entry *entry = decl_find_symbol(name, ""); entry; entry = entry->name_next) {
        const symbol_rec *symbol = entry->symbol;
        if (!symbol || !symbol->name || std::strcmp(symbol->name, name) != 0 || !symbol->type ||
            symbol->type->kind != TYPE_FUNCTION)
            continue;
        const func_payload *function = CPP_func_of(symbol->type);
        const signature_rec *signature = function ? function->signature : nullptr;
        const param_cell *first = signature ? signature->first_param : nullptr;
        if (first && first->symbol && same_type(cpp_type_unaliased(first->symbol->type), record))
            return true;
    }
    return false;
}

// A value that is no brace list, converted to the item type (inserted) or
// compared with an item (xvu_lst_same: texts by their characters, mixed
// integers by their values, anything else through ==).
verdict plain_value(const value_seen &v, const type_node *item, bool inserted, bool through_constructor)
{
    const shape to = shape_of(item);
    const shape from = shape_of(v.type);
    if (to == shape::other || !v.type || from == shape::other)
        return verdict::fits;
    switch (to) {
    case shape::arithmetic: {
        if (from != shape::arithmetic && from != shape::enumeration)
            return verdict::incompatible;
        int bits = 0;
        bool is_unsigned = false;
        if (inserted && integral_width(item, bits, is_unsigned) && constant_beyond_width(v.text, bits, is_unsigned))
            return verdict::out_of_range;
        return verdict::fits;
    }
    case shape::enumeration:
        if (from == shape::enumeration)
            return same_type(v.type, item) ? verdict::fits : verdict::incompatible;
        // An enumeration takes no integer without a cast, but compares with one.
        return from == shape::arithmetic && !inserted ? verdict::fits : verdict::incompatible;
    case shape::address:
        if (from == shape::address) {
            // A string constant is an array of const char: no char * takes it.
            const expr_node *node = without_parentheses(v.node);
            if (inserted && node && node->kind == EXPR_STRING && item->kind == TYPE_POINTER && !const_pointee(item))
                return verdict::incompatible;
            return addresses_meet(v.type, item, inserted) ? verdict::fits : verdict::incompatible;
        }
        // 0 converts to a null pointer; no integer compares with a pointer.
        return from == shape::arithmetic && inserted && is_null_pointer_constant(v.node) ? verdict::fits
                                                                                          : verdict::incompatible;
    case shape::record:
        if (from == shape::record && same_type(v.type, item))
            return inserted || record_compares(item) ? verdict::fits : verdict::incompatible;
        return !through_constructor && converting_constructor(v, item) ? verdict::fits : verdict::incompatible;
    default:
        return verdict::fits;
    }
}

value_seen seen(const expr_node *node)
{
    value_seen v{node, nullptr, std::string()};
    if (!node)
        return v;
    // The type is asked of a copy: the analyser links names into the tree
    // it types.
    expr_node *copy = nullptr;
    C_CPP_expr_copy(&copy, node);
    v.type = cpp_type_unaliased(copy ? decl_expr_type_silent(copy) : nullptr);
    decl_free_expr(&copy);
    // The analyser types an enumerator as int; its enumeration is what an
    // item of an enumeration type must be.
    const expr_node *bare = without_parentheses(node);
    if (bare && bare->kind == EXPR_NAME && bare->name) {
        const class_qualifier qualifier = decl_scope_qualifier(decl_current_scope());
        type_node *enumeration = nullptr;
        decl_entry *entry = nullptr;
        if (CPP_find_enumerator(bare->name, decl_symbol_table(), &enumeration, &entry, &qualifier, 1) && enumeration)
            v.type = cpp_type_unaliased(enumeration);
    }
    decl_expr_image(node, v.text);
    return v;
}

// One element of a brace list an item of a scalar type is made of: it
// initialises an item without narrowing, so a constant must fit the type
// itself and any other value be of a type the item type holds whole.
verdict brace_element(const expr_node *element, const type_node *item)
{
    const value_seen v = seen(element);
    if (shape_of(item) != shape::arithmetic)
        return plain_value(v, item, true, false);
    const shape from = shape_of(v.type);
    if (!v.type || from == shape::other)
        return verdict::fits;
    if (from != shape::arithmetic && from != shape::enumeration)
        return verdict::incompatible;
    int bits = 0, from_bits = 0;
    bool is_unsigned = false, from_unsigned = false;
    const bool integral = integral_width(item, bits, is_unsigned);
    bool sign = false;
    if (const expr_node *constant = constant_of(element, sign)) {
        const bool negative = negative_text(v.text);
        // A floating constant narrows to any integer; bool holds 0 and 1.
        if (constant->kind == EXPR_FLOAT)
            return integral || is_bool(item) ? verdict::incompatible : verdict::fits;
        if (is_bool(item))
        {
            const pint &one = pint_small_values[0];
            return (!negative || pint_compare(constant->value, pint_zero) == 0) &&
                           pint_compare(constant->value, one) <= 0
                       ? verdict::fits
                       : verdict::out_of_range;
        }
        if (!integral || constant->is_char)
            return verdict::fits;
        // The constant must fit the type's own signedness: below zero only a
        // signed type, and no signed type up to its unsigned twin's limit.
        if (negative)
            return is_unsigned ? (pint_compare(constant->value, pint_zero) == 0 ? verdict::fits : verdict::out_of_range)
                               : (constant_beyond_width(v.text, bits, false) ? verdict::out_of_range : verdict::fits);
        return constant_beyond_width(v.text, is_unsigned ? bits : bits - 1, true) ? verdict::out_of_range
                                                                                  : verdict::fits;
    }
    if (same_type(v.type, item))
        return verdict::fits;
    // An enumerator is a constant of int's range; an object of an
    // enumeration narrows.
    if (from == shape::enumeration) {
        const expr_node *bare = without_parentheses(element);
        const bool enumerator = bare && bare->kind == EXPR_NAME;
        return enumerator && ((integral && !is_unsigned && bits >= 32) || floating_rank(item) != 0)
                   ? verdict::fits
                   : verdict::incompatible;
    }
    if (integral) {
        if (is_bool(v.type))
            return verdict::fits;
        if (!integral_width(v.type, from_bits, from_unsigned))
            return verdict::incompatible;
        if (from_unsigned == is_unsigned ? from_bits <= bits : from_unsigned && from_bits < bits)
            return verdict::fits;
        return verdict::incompatible;
    }
    const int rank = floating_rank(item);
    if (rank == 0)
        return verdict::incompatible; // bool from a value that is not a constant
    const int from_rank = floating_rank(v.type);
    return from_rank != 0 && from_rank <= rank ? verdict::fits : verdict::incompatible;
}

// An inserted brace list for a scalar item type: a list of items, each an
// element, a brace list of one element or empty braces.
verdict scalar_brace_list(const expr_node *list, const type_node *item)
{
    for (int32_t k = 0; k < list->count; ++k) {
        const expr_node *element = list->elements ? list->elements[k] : nullptr;
        if (!element || element->kind == EXPR_DESIGNATED || element->kind == EXPR_OMITTED)
            return verdict::bad_list;
        if (element->kind == EXPR_LIST) {
            if (element->count == 0)
                continue;
            const expr_node *inner = element->count == 1 && element->elements ? element->elements[0] : nullptr;
            if (!inner || inner->kind == EXPR_LIST || inner->kind == EXPR_DESIGNATED || inner->kind == EXPR_OMITTED)
                return verdict::bad_list;
            element = inner;
        }
        const verdict v = brace_element(element, item);
        if (v != verdict::fits)
            return v;
    }
    return verdict::fits;
}

} // namespace

const type_node *list_item_type(const std::string &list_name)
{
    const message_position_kept position;
    expr_node *tree = decl_analyse_expr(list_name.c_str(), current_service_scope());
    const type_node *list = cpp_type_unaliased(tree ? decl_expr_type_silent(tree) : nullptr);
    decl_free_expr(&tree);
    if (!list || list->kind != TYPE_CLASS || !list->template_of)
        return nullptr;
    const class_payload *payload = CPP_class_of(list);
    const param_cell *first = payload ? payload->arguments : nullptr;
    if (!first || !first->symbol || first->symbol->name)
        return nullptr; // no argument, or a value argument (kept by its text)
    const type_node *item = cpp_type_unaliased(first->symbol->type);
    // An item class named before its template was defined gets its members.
    if (item && item->kind == TYPE_CLASS)
        CPP_complete_instance(const_cast<type_node *>(item));
    // A type parameter left standing is no type of its own.
    if (!item || (item->kind == TYPE_CLASS && CPP_class_of(item) && CPP_class_of(item)->instance_state == 3))
        return nullptr;
    return item;
}

bool list_item_accepted(const std::string &list_name, const std::string &item, const type_node *item_type,
                        bool inserted)
{
    const message_position_kept position;
    expr_node *tree = decl_analyse_expr(item.c_str(), current_service_scope());
    if (!tree)
        return true; // reported where the item was read
    verdict v = verdict::fits;
    const expr_node *node = without_parentheses(tree);
    if (node->kind == EXPR_LIST) {
        // The compared item is written in parentheses, where no brace list
        // stands (nor does one in parentheses of its own); an inserted one
        // is a list of items of a scalar type, or an item of a record type
        // (its elements are then not judged, only their names known).
        if (!inserted || node != tree)
            v = verdict::bad_list;
        else if (item_type && shape_of(item_type) != shape::record &&
                 shape_of(item_type) != shape::other)
            v = scalar_brace_list(node, item_type);
    } else if (item_type) {
        v = plain_value(seen(tree), item_type, inserted, false);
    }
    decl_free_expr(&tree);
    switch (v) {
    case verdict::fits:
        return true;
    case verdict::bad_list:
        emit_error_c("LISTEINIT", item.c_str());
        return false;
    case verdict::incompatible:
        emit_error_c("TYPEINCOM", item.c_str());
        return false;
    case verdict::out_of_range:
        emit_error_c("INIOUTRAN", list_name.c_str());
        return false;
    }
    return true;
}

bool integral_type_node_width(const type_node *type, int &bits, bool &is_unsigned)
{
    return integral_width(cpp_type_unaliased(type), bits, is_unsigned);
}
