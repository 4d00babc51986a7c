// Whether the compilers of the driver convert a value to the type of the
// parameter or variable it is given to, judged on the declaration
// analyser's own types, written once for both analysers. The checker's type
// classes say a pointer is a pointer and an enumeration a number; the driver
// writes the value as it stands into a call or an assignment, where g++
// refuses, and gcc warns of, a pointer to another target type, a dropped
// const, and (g++ only) a number for an enumeration.
//
// The walk is a template over an analyser view `A` that gives:
//   type                      the analyser's type record
//   look(type)                the conversion_view of a type: typedef names,
//                             qualifiers and references looked through, a
//                             const among the qualifiers noted
//   derived(value_record, target_record)
//                             DIFFERENT when the first class (a view's node)
//                             is sure not to have the second among the
//                             bases it converts to outside both classes
//                             (reached through public links), else UNSURE
//   member_names(view, names)  the names of a record's members or of an
//                             enumeration's enumerators, in order; false
//                             when they are not known
//   distinct_records(view, view)
//                             true when two views of unnamed records whose
//                             nodes differ are sure to be two declared
//                             records (no copy of one stands for the other)
//   parameters(function, types, variadic)
//                             the parameter types of a function type (its
//                             view's node), and whether it ends in an
//                             ellipsis; false when they are not known
// Only what the view can tell for sure is refused; a type it does not know
// (a template, an unnamed aggregate of a template's instance) leaves the
// conversion to the class test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace conversion {

// What the judgement sees of one type.
struct conversion_view {
    enum kind_t { OTHER, VOID, INTEGRAL, FLOATING, ENUMERATION, RECORD, POINTER, ARRAY, FUNCTION } kind = OTHER;
    bool is_const = false;    // a const qualifier on the type looked through
    bool is_volatile = false; // a volatile one
    int32_t bits = 0;         // integral: the width, negative when signed; 0 unknown
    int32_t char_flag = 0;    // integral: a character type
    const char *name = nullptr; // the type's name or tag (integral, floating, enumeration, record)
    bool is_union = false;      // record
    bool has_base = false;      // record: a class derived from another
    // record: a class that declares a constructor or a conversion operator,
    // through which a value of another class may convert to or from it
    bool converting = false;
    const void *node = nullptr; // the record, enumeration or function type itself
    const void *inner = nullptr; // pointer: the pointed-to type; array: the element type;
                                 // function: the return type
    int64_t bound = -1;          // array: the number of elements, negative when not known
};

enum verdict { SAME, DIFFERENT, UNSURE };

inline bool same_name(const char *a, const char *b) { return a && b && *a && *b && std::strcmp(a, b) == 0; }
inline bool named(const char *a) { return a && *a; }

// A qualifier word that holds `qualifier` ("const", "volatile") as a word
// of its own.
inline bool holds_qualifier(const char *word, const char *qualifier)
{
    if (!word)
        return false;
    auto part_of_name = [](char c) { return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                                            (c >= 'A' && c <= 'Z'); };
    const size_t length = std::strlen(qualifier);
    for (const char *at = std::strstr(word, qualifier); at; at = std::strstr(at + 1, qualifier))
        if ((at == word || !part_of_name(at[-1])) && !part_of_name(at[length]))
            return true;
    return false;
}
inline bool holds_const(const char *word) { return holds_qualifier(word, "const"); }
inline bool holds_volatile(const char *word) { return holds_qualifier(word, "volatile"); }

// The rank of an integer type by the words of its name: 1 short, 2 int,
// 3 long, 4 long long, 5 a truth type; 0 for a name of other words (or
// none), whose rank is not known. Two integer types of one width and
// signedness are still two types when their ranks differ (int and long of
// 32 bits each: C and C++ convert no pointer to one into a pointer to the
// other).
inline int32_t integer_rank(const char *name)
{
    if (!named(name))
        return 0;
    int32_t longs = 0;
    bool is_short = false;
    bool other = false;
    const char *at = name;
    while (*at) {
        while (*at == ' ' || *at == '\t')
            ++at;
        const char *end = at;
        while (*end && *end != ' ' && *end != '\t')
            ++end;
        const std::string word(at, size_t(end - at));
        at = end;
        if (word.empty() || word == "signed" || word == "unsigned" || word == "int")
            continue;
        if (word == "long")
            ++longs;
        else if (word == "short")
            is_short = true;
        else if (word == "bool" || word == "_Bool")
            return 5;
        else
            other = true;
    }
    if (other || longs > 2 || (is_short && longs > 0))
        return 0;
    return is_short ? 1 : longs == 0 ? 2 : longs == 1 ? 3 : 4;
}

// True when two records or two enumerations are sure to be different
// types by their member or enumerator names: a copy of one keeps them all,
// so lists that differ are two types (unnamed ones are told apart so).
template <class A> bool members_differ(const conversion_view &p, const conversion_view &q)
{
    std::vector<const char *> p_names;
    std::vector<const char *> q_names;
    if (!p.node || !q.node || !A::member_names(p, p_names) || !A::member_names(q, q_names))
        return false;
    if (p_names.size() != q_names.size())
        return true;
    for (size_t k = 0; k < p_names.size(); ++k)
        if (std::strcmp(p_names[k] ? p_names[k] : "", q_names[k] ? q_names[k] : "") != 0)
            return true;
    return false;
}

// True when the enumeration is known to hold no enumerator named `name`.
template <class A> bool lacks_enumerator(const conversion_view &enumeration, const std::string &name)
{
    std::vector<const char *> names;
    if (!enumeration.node || !A::member_names(enumeration, names))
        return false;
    for (const char *held : names)
        if (held && name == held)
            return false;
    return true;
}

// The verdict on two types that must be the same type (the targets of two
// pointers). Pointers to pointers and arrays are followed link by link (a
// header may nest them as deep as it likes); arrays whose bounds are both
// known must have the same one, and past an array of an unknown bound only a
// different element type is told for sure. Two function types must have the
// same return type and parameter list: C and C++ both require it (C
// compatible, C++ the same types), the qualifiers of each parameter and an
// array or function parameter's adjustment to a pointer aside; a C function
// declared without a prototype leaves its parameters unjudged.
//
// The qualifiers of the first targets are the caller's; below them a const
// must stand on both or on neither, but that C++ lets the target add one
// where every target level above it is const too ("char **" converts to
// "const char *const *" there, never to "const char **"), and never inside a
// function type. The parts of function types are compared from a work list
// of pairs, bounded by `max_steps` (a verdict past it is unsure).
constexpr int32_t max_steps = 4096;

template <class A> verdict same_type(const void *p_type, const void *q_type, bool cpp)
{
    struct type_pair {
        const void *p;
        const void *q;
        bool in_function;     // a part of a function type: no const added
        bool parameter;       // a parameter: its own qualifiers not compared, adjusted
        bool own_qualifiers;  // a return type: its own qualifiers compared
    };
    std::vector<type_pair> pending{{p_type, q_type, false, false, false}};
    bool unsure = false;
    int32_t steps = 0;
    // an array or function parameter is a pointer to the element or function
    auto adjust = [](conversion_view &v, const void *type) {
        if (v.kind == conversion_view::ARRAY) {
            v.kind = conversion_view::POINTER;
        } else if (v.kind == conversion_view::FUNCTION) {
            v = conversion_view{};
            v.kind = conversion_view::POINTER;
            v.inner = type;
        }
    };
    while (!pending.empty()) {
        const type_pair pair = pending.back();
        pending.pop_back();
        conversion_view p = A::look(pair.p);
        conversion_view q = A::look(pair.q);
        if (pair.parameter) {
            adjust(p, pair.p);
            adjust(q, pair.q);
        }
        bool first_level = true;
        bool targets_const = p.is_const; // every target level passed is const
        bool done = false;
        // the first targets of the value and the type it is given to
        bool outer = !pair.in_function;
        for (bool passed = false; !done; passed = true) {
            if (++steps > max_steps)
                return UNSURE;
            if (passed)
                outer = false;
            if ((!first_level || pair.own_qualifiers) && p.is_const != q.is_const) {
                if (first_level || q.is_const || !cpp || !targets_const || pair.in_function)
                    return DIFFERENT;
                unsure = true; // the target added a const C++ allows
            }
            if (!first_level)
                targets_const = targets_const && p.is_const;
            first_level = false;
            if (p.kind == conversion_view::OTHER || q.kind == conversion_view::OTHER) {
                unsure = true;
                break;
            }
            if (p.kind != q.kind) {
                const bool enum_and_integer =
                    (p.kind == conversion_view::ENUMERATION && q.kind == conversion_view::INTEGRAL) ||
                    (q.kind == conversion_view::ENUMERATION && p.kind == conversion_view::INTEGRAL);
                // C makes an enumeration compatible with an integer type
                if (enum_and_integer && !cpp) {
                    unsure = true;
                    break;
                }
                return DIFFERENT;
            }
            done = true;
            switch (p.kind) {
            case conversion_view::VOID:
                break;
            case conversion_view::INTEGRAL:
                if (p.bits == 0 || q.bits == 0) {
                    unsure = true;
                    break;
                }
                if (p.bits != q.bits || p.char_flag != q.char_flag)
                    return DIFFERENT;
                // the other integer types are one type under each spelling
                // of their rank ("long" and "long int"), two of two ranks
                if (!p.char_flag && integer_rank(p.name) != 0 && integer_rank(q.name) != 0 &&
                    integer_rank(p.name) != integer_rank(q.name))
                    return DIFFERENT;
                // char, signed char and unsigned char are three types
                if (p.char_flag && named(p.name) && named(q.name) &&
                    (std::strstr(p.name, "signed") == nullptr) != (std::strstr(q.name, "signed") == nullptr))
                    return DIFFERENT;
                break;
            case conversion_view::FLOATING:
                if (!named(p.name) || !named(q.name))
                    unsure = true;
                else if (std::strcmp(p.name, q.name) != 0)
                    return DIFFERENT;
                break;
            case conversion_view::ENUMERATION:
                // two enumerations are two types in C too (each compatible
                // with an integer type, not with each other)
                if (p.node == q.node || same_name(p.name, q.name))
                    break;
                if ((named(p.name) && named(q.name)) || members_differ<A>(p, q))
                    return DIFFERENT;
                unsure = true;
                break;
            case conversion_view::RECORD:
                if (p.node == q.node || same_name(p.name, q.name))
                    break;
                if (p.is_union != q.is_union)
                    return DIFFERENT;
                // unnamed records are told apart by their members, and two
                // of them by their nodes where the view keeps one node per
                // declared record
                if (!named(p.name) || !named(q.name)) {
                    if (members_differ<A>(p, q) || (!named(p.name) && !named(q.name) && A::distinct_records(p, q)))
                        return DIFFERENT;
                    unsure = true;
                    break;
                }
                // a pointer to a class converts to one to its base (C++),
                // at the first target level alone: the value's class must
                // have the target's among its bases, reached through public
                // links
                if (outer && (p.has_base || q.has_base)) {
                    const verdict derived = A::derived(q.node, p.node);
                    if (derived == DIFFERENT)
                        return DIFFERENT;
                    unsure = true;
                    break;
                }
                return DIFFERENT;
            case conversion_view::FUNCTION: {
                pending.push_back({p.inner, q.inner, true, false, true});
                std::vector<const void *> p_parameters;
                std::vector<const void *> q_parameters;
                bool p_variadic = false;
                bool q_variadic = false;
                if (!A::parameters(p.node, p_parameters, p_variadic) ||
                    !A::parameters(q.node, q_parameters, q_variadic)) {
                    unsure = true;
                    break;
                }
                if (p_parameters.size() != q_parameters.size() || p_variadic != q_variadic)
                    return DIFFERENT;
                for (size_t k = 0; k < p_parameters.size(); ++k)
                    pending.push_back({p_parameters[k], q_parameters[k], true, true, false});
                break;
            }
            case conversion_view::POINTER:
            case conversion_view::ARRAY:
                if (!p.inner || !q.inner) {
                    unsure = true;
                    break;
                }
                if (p.kind == conversion_view::ARRAY) {
                    if (p.bound >= 0 && q.bound >= 0 && p.bound != q.bound)
                        return DIFFERENT;
                    if (p.bound < 0 || q.bound < 0)
                        unsure = true;
                }
                p = A::look(p.inner);
                q = A::look(q.inner);
                done = false;
                break;
            default:
                unsure = true;
                break;
            }
        }
    }
    return unsure ? UNSURE : SAME;
}

// What is known of the value besides its type.
struct value_facts {
    bool string_literal = false;   // a string literal: const characters in C++
    bool names_enumerator = false; // it names an enumerator (typed int by the analysers)
    bool null_constant = false;    // 0, NULL or NONIL: a null pointer of any type
    // the enumerators it may stand for (alone, in parentheses, as the
    // branches of a conditional) when each is named unqualified, else empty
    std::vector<std::string> enumerators;
};

// True when a value of type `value_type` given to (assigned to, passed for)
// a parameter or variable of type `target_type` is one the compiler of the
// driver (g++ when `cpp`, else gcc) refuses or warns of: a pointer to
// another target type (but to and, in C, from `void`), a const or a
// volatile of the target dropped, a string for a pointer to anything but characters, and in
// C++ a number or another enumeration for an enumeration. Arrays and
// functions stand for pointers to their first element and to themselves.
template <class A> bool refused(const void *value_type, const void *target_type, const value_facts &facts, bool cpp)
{
    if (!value_type || !target_type)
        return false;
    const conversion_view target = A::look(target_type);
    const conversion_view value = A::look(value_type);
    if (target.kind == conversion_view::ENUMERATION) {
        if (!cpp)
            return false;
        if (value.kind == conversion_view::ENUMERATION)
            return !(value.node == target.node || same_name(value.name, target.name)) &&
                   ((named(value.name) && named(target.name)) || members_differ<A>(value, target));
        if (value.kind == conversion_view::INTEGRAL || value.kind == conversion_view::FLOATING) {
            if (!facts.names_enumerator)
                return true;
            // an enumerator of another enumeration
            for (const std::string &name : facts.enumerators)
                if (lacks_enumerator<A>(target, name))
                    return true;
        }
        return false;
    }
    // a structure or union given to one: of the same type, or in C++ of a
    // class that has the target's among its public bases, as for pointers
    // to them
    if (target.kind == conversion_view::RECORD)
        return value.kind == conversion_view::RECORD && !(cpp && (target.converting || value.converting)) &&
               same_type<A>(target_type, value_type, cpp) == DIFFERENT;
    if (target.kind != conversion_view::POINTER || !target.inner || facts.null_constant)
        return false;
    const void *value_target = nullptr;
    bool function_value = false;
    if (value.kind == conversion_view::POINTER || value.kind == conversion_view::ARRAY)
        value_target = value.inner;
    else if (value.kind == conversion_view::FUNCTION)
        function_value = true;
    else
        return false;
    const conversion_view to = A::look(target.inner);
    conversion_view from;
    if (function_value)
        from.kind = conversion_view::FUNCTION;
    else if (value_target)
        from = A::look(value_target);
    else
        return false;
    if (facts.string_literal && cpp)
        from.is_const = true;
    const bool volatile_dropped = from.is_volatile && !to.is_volatile;
    if (((from.is_const && !to.is_const) || volatile_dropped) && to.kind != conversion_view::OTHER)
        return true;
    if (to.kind == conversion_view::VOID)
        return cpp && from.kind == conversion_view::FUNCTION;
    if (from.kind == conversion_view::VOID)
        return cpp && to.kind != conversion_view::OTHER;
    if (function_value)
        return to.kind == conversion_view::FUNCTION ? same_type<A>(target.inner, value_type, cpp) == DIFFERENT
                                                    : to.kind != conversion_view::OTHER;
    return same_type<A>(target.inner, value_target, cpp) == DIFFERENT;
}

} // namespace conversion
