// The type texts and type classes of a declaration model, written once for
// both analysers' models. A view V tells a node's shape and reads its
// parts:
//   node                          the model's node type
//   shape(node)                   the node's type_shape
//   base_of, float_of             the integral and floating payloads
//   is_char_string(node)          a pointer to char
//   pointee, element, aliased, qualified_inner, referenced
//                                 the node a pointer, an array, a typedef
//                                 name, a qualifier or a reference leads to
//   skip_aliases(node)            the node under its typedef names and qualifiers
//   dimension(node)               an array's dimension text (none: "0")
//   tag_name, typedef_name        the names of tagged types and typedef names
//   keyword_tags                  a tagged type reads with its keyword
//                                 ("struct P"), as a C declaration names it
//   qualified_text(...)           the text and class of a qualified type
//   internal_error(where)         the fatal internal error
#pragma once

#include "chain_check.h"
#include "decl_iface.h"

#include <cstring>
#include <string>

enum class type_shape {
    integral, floating, pointer, array, enumeration, union_type, structure, typedef_name, function, void_type,
    ellipsis, qualified, reference, other
};

namespace type_walk {

constexpr int32_t MAX_TYPE_DEPTH = 1000;

inline const char *text_of(const char *a) { return a ? a : ""; }

// The text of a structure, union or enumeration: its tag, after the keyword
// where the view's language needs one (a tag without a keyword names no type
// in C); an unnamed one has no text.
template <class V> std::string tag_text(const typename V::node *type, const char *keyword)
{
    const char *tag = V::tag_name(type);
    if (!tag || !*tag)
        return std::string();
    return V::keyword_tags ? std::string(keyword) + " " + tag : std::string(tag);
}

// The class of a type, found by a loop down its typedef names, qualifiers
// and references (a chain of typedef names has no bound of its own): the
// class type_text gives.
template <class V> scenario_type_class class_by_links(const typename V::node *type)
{
    chain_check chain;
    for (;;) {
        if (!type)
            return CLASS_INT;
        switch (V::shape(type)) {
        case type_shape::integral: {
            const base_payload *base = V::base_of(type);
            if (base && base->char_flag)
                return CLASS_CHAR;
            return base && base->name && std::strstr(base->name, "long") ? CLASS_LONG : CLASS_INT;
        }
        case type_shape::floating: {
            const float_payload *real = V::float_of(type);
            return real && real->name && std::strcmp(real->name, "double") == 0 ? CLASS_DOUBLE : CLASS_REAL;
        }
        case type_shape::pointer: return V::is_char_string(type) ? CLASS_STRING_PTR : CLASS_POINTER;
        case type_shape::array: {
            const base_payload *base = V::base_of(V::skip_aliases(V::element(type)));
            return base && base->char_flag ? CLASS_CHAR_ARRAY : CLASS_ARRAY;
        }
        case type_shape::enumeration: return CLASS_ENUM;
        case type_shape::union_type: return CLASS_UNION;
        case type_shape::structure: return CLASS_STRUCT;
        case type_shape::function: return CLASS_FUNCTION;
        case type_shape::void_type: return CLASS_VOID;
        case type_shape::ellipsis: return CLASS_ELLIPSIS;
        case type_shape::typedef_name: type = V::aliased(type); break;
        case type_shape::qualified: type = V::qualified_inner(type); break;
        case type_shape::reference: type = V::referenced(type); break;
        default: return CLASS_UNKNOWN;
        }
        if (chain.loops(type))
            V::internal_error("typedef chain");
    }
}

// Whether "text name" (the type's text, then a name) declares a variable
// of the type: not for a pointer or reference to a function or an array
// written out in the declaration, whose text leaves the declarator out
// ("void (*)(int)" reads " *", "int (*)[3]" reads "int *"). A typedef name
// on the way spells all below it.
template <class V> bool text_declares(const typename V::node *type)
{
    bool indirect = false;
    for (int32_t depth = 0; type; ++depth) {
        if (depth > MAX_TYPE_DEPTH)
            V::internal_error("type text depth");
        switch (V::shape(type)) {
        case type_shape::pointer:
            indirect = true;
            type = V::pointee(type);
            break;
        case type_shape::reference:
            indirect = true;
            type = V::referenced(type);
            break;
        case type_shape::qualified: type = V::qualified_inner(type); break;
        case type_shape::function:
        case type_shape::array: return !indirect;
        default: return true;
        }
    }
    return true;
}

// The text of a type without its array dimensions, which go to `suffix`,
// and its class.
template <class V>
void type_text(const typename V::node *type, scenario_type_class &cls, std::string &text, std::string &suffix,
               int32_t depth)
{
    using node = typename V::node;
    if (depth > MAX_TYPE_DEPTH)
        V::internal_error("type text depth");
    if (!type) {
        text = "int";
        cls = CLASS_INT;
        return;
    }
    switch (V::shape(type)) {
    case type_shape::integral: {
        const base_payload *base = V::base_of(type);
        text = base && base->name ? base->name : "int";
        if (base && base->char_flag)
            cls = CLASS_CHAR;
        else
            cls = text.find("long") != std::string::npos ? CLASS_LONG : CLASS_INT;
        return;
    }
    case type_shape::floating: {
        const float_payload *real = V::float_of(type);
        text = real ? text_of(real->name) : "";
        cls = text == "double" ? CLASS_DOUBLE : CLASS_REAL;
        return;
    }
    case type_shape::pointer:
    case type_shape::reference: {
        // the levels of directly nested pointers (references) in one loop
        const type_shape shape = V::shape(type);
        int32_t levels = 0;
        const node *inner = type;
        while (inner && V::shape(inner) == shape) {
            if (++levels > MAX_TYPE_DEPTH)
                V::internal_error("type text depth");
            inner = shape == type_shape::pointer ? V::pointee(inner) : V::referenced(inner);
        }
        std::string scratch_suffix;
        if (shape == type_shape::pointer) {
            scenario_type_class unused = CLASS_UNKNOWN;
            type_text<V>(inner, unused, text, scratch_suffix, depth + 1);
            cls = V::is_char_string(type) ? CLASS_STRING_PTR : CLASS_POINTER;
        } else {
            type_text<V>(inner, cls, text, scratch_suffix, depth + 1);
        }
        text += ' ';
        text.append(size_t(levels), shape == type_shape::pointer ? '*' : '&');
        return;
    }
    case type_shape::array: {
        // the dimensions of directly nested arrays in one loop
        const node *element = type;
        while (element && V::shape(element) == type_shape::array) {
            suffix += '[';
            suffix += V::dimension(element);
            suffix += ']';
            element = V::element(element);
        }
        scenario_type_class unused = CLASS_UNKNOWN;
        type_text<V>(element, unused, text, suffix, depth + 1);
        cls = class_by_links<V>(type);
        return;
    }
    case type_shape::enumeration:
        text = tag_text<V>(type, "enum");
        cls = CLASS_ENUM;
        return;
    case type_shape::union_type:
        text = tag_text<V>(type, "union");
        cls = CLASS_UNION;
        return;
    case type_shape::structure:
        text = tag_text<V>(type, "struct");
        cls = CLASS_STRUCT;
        return;
    case type_shape::typedef_name:
        text = text_of(V::typedef_name(type));
        cls = class_by_links<V>(type);
        return;
    case type_shape::function:
        text.clear();
        cls = CLASS_FUNCTION;
        return;
    case type_shape::void_type:
        text = "void";
        cls = CLASS_VOID;
        return;
    case type_shape::ellipsis:
        text.clear();
        cls = CLASS_ELLIPSIS;
        return;
    case type_shape::qualified:
        V::qualified_text(type, cls, text, suffix, depth);
        return;
    default: // kinds the type texts do not tell (templates and their instances)
        text.clear();
        cls = CLASS_UNKNOWN;
        return;
    }
}

} // namespace type_walk
