// Whether an expression designates an object the driver cannot assign: one
// whose type is const at its own level (through typedefs, references and
// array elements), a member or element of such an object, or a member
// reached through a pointer to a const object. Shared by the C/C++ and the
// C analysers' interfaces; the view V gives, for its own type nodes:
//   type_of(node)        the type of an expression node (none when unknown)
//   const_level(type)    1: const here; 0: not const, nothing below counts;
//                        -1: look at below(type)
//   below(type)          the type a typedef, qualifier, reference or array
//                        stands for
//   pointee(type)        the target of a pointer type (typedefs passed),
//                        none for other types
//   is_array(type)       whether the type is an array (typedefs passed)
#pragma once

#include "expr_tree.h"

#include <cstdint>

// Whether an expression node (parentheses passed over by the caller)
// designates no object at all, whatever its types: a constant, a string
// literal, an address, `this`, or an operation of the language's own
// operators. Names, elements, members, indirections, calls and casts may
// designate one.
inline bool expr_designates_no_object(const expr_node *node)
{
    if (!node)
        return false;
    switch (node->kind) {
    case EXPR_INT:
    case EXPR_FLOAT:
    case EXPR_STRING:
    case EXPR_ADDRESS:
    case EXPR_UNARY:
    case EXPR_BINARY:
    case EXPR_THIS:
    case EXPR_RANGE: return true;
    default: return false;
    }
}

namespace read_only {

// Type chains and designators deeper than this are taken as assignable
// (the analysers refuse such depths before).
constexpr int32_t DEPTH_LIMIT = 10000;

template <class V> bool type_read_only(const typename V::type *type)
{
    for (int32_t depth = 0; type && depth < DEPTH_LIMIT; ++depth) {
        const int level = V::const_level(type);
        if (level >= 0)
            return level == 1;
        type = V::below(type);
    }
    return false;
}

template <class V> bool designates_read_only(const expr_node *node)
{
    for (int32_t depth = 0; node && depth < DEPTH_LIMIT; ++depth) {
        if (type_read_only<V>(V::type_of(node)))
            return true;
        switch (node->kind) {
        case EXPR_PAREN:
            node = node->a;
            break;
        case EXPR_MEMBER:
            if (node->arrow) {
                const typename V::type *object = node->a ? V::type_of(node->a) : nullptr;
                return object && type_read_only<V>(V::pointee(object));
            }
            node = node->a;
            break;
        case EXPR_SUBSCRIPT:
            // an element of an array object (the array's own qualifier);
            // through a pointer, the element's type said all
            node = node->a;
            if (!node || !V::is_array(V::type_of(node)))
                return false;
            break;
        default:
            return false;
        }
    }
    return false;
}

} // namespace read_only
