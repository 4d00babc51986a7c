// The parts of the VAR statements' field walk and of the index rewrite of
// references that do not depend on the analyser's type model, so that the
// C++ and the C builds' walks share them. What a build's model answers (an
// analysis, a type match, a member's index, an enumerator) comes in as a
// callback, or for the templates as the static members of the build's walk.
#pragma once

#include "decl_iface.h"
#include "expr_tree.h"
#include "messages.h"
#include "pint.h"
#include "quoting.h"
#include "type_analysis.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

struct expr_node;
struct init_value_tree;

// An analysis of a text as the build's analyser makes it (none for an
// empty text).
using text_analysis = expr_node *(*)(const std::string &text);

// An analysed tree released at the end of its scope.
struct tree_holder {
    expr_node *node;
    explicit tree_holder(expr_node *n) : node(n) {}
    ~tree_holder() { decl_free_expr(&node); }
    tree_holder(const tree_holder &) = delete;
    tree_holder &operator=(const tree_holder &) = delete;
};

// A build's folding of a constant expression.
using expr_folding = expr_node *(*)(const expr_node *node, const char *scope, const char *file, int32_t line);

// The dimension of an array type from its text, else from its initial
// value (the element count of a brace list, "1" for another value).
bool array_dimension_of(const char *text, const init_value_tree *value, std::string &dimension,
                        text_analysis analyse);
// The last index of a dimension, folded when it folds.
std::string last_index_of(const std::string &dimension, text_analysis analyse, expr_folding fold);

// The walk's state, carried by value into option walks and by reference
// along the variable's own walk.
struct walk_state {
    std::string variable;
    int32_t passed = 0;
    int32_t structure = 0;
    int32_t brackets[2] = {0, 0};
};

// The statement's value texts in the walk's order, and back.
void options_take(const value_options &o, std::string *options);
void options_give(value_options &o, const std::string *options);

// The option expansion of one value text over an array level: a brace list
// is rebuilt from its elements walked one by one, another value walked as
// the value of the element under the loop index (given the index when it
// is the whole array, whole_value). walk_element walks a one-option set
// over the element type with the given value index.
void option_expand(std::string &option, int32_t index, int32_t ranges, int32_t value_index, text_analysis analyse,
                   const std::function<bool(const expr_node *value)> &whole_value,
                   const std::function<void(std::string *single, int32_t value_index)> &walk_element);

// The member (numbered from 1, 0 for none) that the designated first
// elements of the INIT, EV and MIN texts choose; each such text becomes the
// designated value and designated_any says whether there was one.
// field_index gives the number of a member named in a designator.
int32_t union_designated_member(std::string *options, const char *variable, text_analysis analyse,
                                const std::function<int32_t(const char *name)> &field_index, bool &designated_any);
// Whether the walk has no value text at all.
bool options_all_empty(const std::string *options);
// The value texts after a union's member is chosen: a value of the union's
// own type takes the member's name; with no member designated a plain list
// loses its braces.
void union_options_follow(std::string *options, const char *member_name, bool designated_any, text_analysis analyse,
                          const std::function<bool(const expr_node *value, int32_t index)> &matches);

// The decimal text of an enumerator's value.
std::string enumerator_text(const pint &value);

// The enumerators of a build's analyser, as the index rewrite asks them.
struct enumerator_lookup {
    virtual ~enumerator_lookup() = default;
    // The value text of the enumerator a name designates; false for none.
    // Its enumeration is kept for sibling_value.
    virtual bool value_of(const expr_node *node, std::string &value) = 0;
    // The value text of the literal so named of the enumeration last found.
    virtual bool sibling_value(const char *name, std::string &value) = 0;
};
// The lookup over a build's enumeration model: find gives the enumerator
// a name designates (with its enumeration), first_of the first literal of
// an enumeration (none for none).
template <class Enumeration, class Enumerator> struct model_enumerators : enumerator_lookup {
    using finder = Enumerator *(*)(const expr_node *node, Enumeration **enumeration);
    using first_literal = const Enumerator *(*)(const Enumeration *enumeration);
    finder find;
    first_literal first_of;
    Enumeration *enumeration = nullptr;

    model_enumerators(finder f, first_literal first) : find(f), first_of(first) {}
    bool value_of(const expr_node *node, std::string &value) override
    {
        const Enumerator *e = find(node, &enumeration);
        if (e)
            value = enumerator_text(e->value);
        return e != nullptr;
    }
    bool sibling_value(const char *name, std::string &value) override
    {
        for (const Enumerator *e = first_of(enumeration); e; e = e->next)
            if (e->name && std::strcmp(e->name, name) == 0) {
                value = enumerator_text(e->value);
                return true;
            }
        return false;
    }
};
// The reference with its enumeration indexes replaced (rewrite, a build's
// enum_index_rewrite) and its chain parsed again when something was; the
// flag out.
void reference_enum_indexes(std::string &reference, qualified_name_part *&head, int32_t &replaced,
                            text_analysis analyse, int32_t (*rewrite)(std::string &reference, const expr_node *node));
// enum_index_rewrite through a build's enumerators.
int32_t enum_index_rewrite_through(std::string &reference, const expr_node *node, enumerator_lookup &lookup);

// What a type is to the field walk.
enum class walk_shape { other, alias, array, structure, union_type };

// The field walk over a build's type model: Derived gives the model's
// answers (shape, aliased, char_string, array_range, element, analyse,
// type_of, matches; for unions union_enter, field_index, selected_member,
// select_member and member_path, members numbered from 1) and its own
// structure walk, which comes back to walk for its member.
template <class Derived, class Type> struct field_walk_base {
    int32_t target = 0;
    int32_t depth = 0;

    void expand(const Type *variable_type, const Type *element_type, walk_state &state, int32_t ranges,
                std::string &option, int32_t index, int32_t value_index)
    {
        option_expand(
            option, index, ranges, value_index, Derived::analyse,
            [&](const expr_node *value) {
                return Derived::matches(state.variable.c_str(), value, variable_type, index);
            },
            [&](std::string *single, int32_t element_index) {
                walk_state copy = state;
                walk(element_type, copy, ranges - 1, single, element_index);
            });
    }

    void walk(const Type *type, walk_state &state, int32_t ranges, std::string *options, int32_t value_index)
    {
        struct depth_count {
            int32_t &depth;
            explicit depth_count(int32_t &d) : depth(++d) {}
            ~depth_count() { --depth; }
        } count(depth);
        if (depth > TYPE_WALK_LIMIT) {
            emit_error_c("EXPNESTED", state.variable.c_str());
            return;
        }
        if (!type)
            return;
        if (ranges > 0) {
            // The reference's own ranges: the values are spread over them,
            // then the walk goes on into the elements.
            if (options)
                for (int32_t i = 0; i < OPTION_COUNT; ++i)
                    expand(type, type, state, ranges, options[i], i, value_index);
            walk(type, state, 0, nullptr, value_index);
            return;
        }
        switch (Derived::shape(type)) {
        case walk_shape::alias:
            walk(Derived::aliased(type), state, ranges, options, value_index);
            return;
        case walk_shape::array: {
            if (Derived::char_string(type))
                return;
            std::string range;
            if (Derived::array_range(type, range)) {
                state.variable += range;
            } else {
                emit_warning_c("ERTAILTAB", state.variable.c_str());
                state.variable += "[0..0]";
            }
            const Type *element = Derived::element(type);
            if (options)
                for (int32_t i = 0; i < OPTION_COUNT; ++i)
                    expand(type, element, state, 0, options[i], i, value_index);
            tree_holder extended(Derived::analyse(state.variable));
            const Type *next = Derived::type_of(extended.node);
            walk(next ? next : element, state, 0, nullptr, value_index + 1);
            return;
        }
        case walk_shape::structure:
            static_cast<Derived *>(this)->walk_struct(type, state, options, value_index);
            return;
        case walk_shape::union_type:
            walk_union(type, state, options, value_index);
            return;
        default:
            return;
        }
    }

    // One step of a VAR statement: the walk from the type of the reference
    // tree to the field the target counts, the statement's value texts
    // spread over it; variable becomes the field's reference.
    void statement_step(const Type *type, const expr_node *reference, value_options &o, std::string &variable,
                        int32_t &structure)
    {
        walk_state state;
        state.variable = variable;
        std::string options[OPTION_COUNT];
        options_take(o, options);
        walk(type, state, type_pointer_count(reference), options, 1);
        options_give(o, options);
        o.bracket_counts[0] = state.brackets[0];
        o.bracket_counts[1] = state.brackets[1];
        if (state.structure)
            structure = 1;
        variable = state.variable;
    }

    void walk_union(const Type *type, walk_state &state, std::string *options, int32_t value_index)
    {
        if (!Derived::union_enter(type))
            return;
        bool designated_any = false;
        int32_t member = 0;
        if (options)
            member = union_designated_member(
                options, state.variable.c_str(), Derived::analyse,
                [&](const char *name) { return Derived::field_index(type, name); }, designated_any);
        else
            // A walk of the variable alone follows the member its values
            // chose.
            member = Derived::selected_member(type);
        const bool all_empty = options_all_empty(options);
        std::string path;
        int32_t counter = 0;
        auto cell = member > 0 ? Derived::member_path(type, member, counter, path) : nullptr;
        if (!cell) {
            if (!all_empty)
                emit_warning_c("CHAMUNION", state.variable.c_str());
            member = 1;
            path.clear();
            counter = 0;
            cell = Derived::member_path(type, 1, counter, path);
        }
        Derived::select_member(type, member);
        state.variable += path;
        if (options && cell && cell->symbol)
            union_options_follow(options, cell->symbol->name, designated_any, Derived::analyse,
                                 [&](const expr_node *value, int32_t index) {
                                     return Derived::matches(state.variable.c_str(), value, type, index);
                                 });
        tree_holder extended(Derived::analyse(state.variable));
        const Type *next = Derived::type_of(extended.node);
        if (!next && cell && cell->symbol)
            next = cell->symbol->type;
        walk(next, state, 0, options, value_index);
    }
};

// array_size_text over a build's model (Walk's answers as the field walk
// has them, and is_typedef): the reference compressed as the language
// given writes it, with one index range per array level.
template <class Walk> void array_levels_text(const char *reference, std::string &out, int32_t quoting)
{
    const std::string text = reference ? reference : "";
    std::vector<char> compressed(text.size() + 2);
    str_compress_unquoted(text.c_str(), compressed.data(), quoting);
    out = compressed.data();
    for (int32_t level = 0; level < TYPE_WALK_LIMIT; ++level) {
        tree_holder tree(Walk::analyse(out));
        auto type = Walk::type_of(tree.node);
        for (int32_t depth = 0; type && Walk::is_typedef(type) && depth < TYPE_WALK_LIMIT; ++depth)
            type = Walk::aliased(type);
        if (!type || Walk::shape(type) != walk_shape::array || Walk::char_string(type))
            return;
        std::string range;
        if (Walk::array_range(type, range)) {
            out += range;
        } else {
            emit_warning_c("ERTAILTAB", text.c_str());
            out += "[0..0]";
        }
    }
}

// value_type_matches over a build's model (Walk's answers, with
// silent_type, strip and printed): 1 when the value is of the type itself,
// an array of the same printed type, or the same structure or union.
template <class Walk, class Type> int32_t value_of_type(const char *variable, const expr_node *value, const Type *type)
{
    if (!value || value->kind == EXPR_LIST || value->kind == EXPR_OMITTED || !type)
        return 0;
    // The value's type is asked of a copy: the analyser links names into
    // the tree it types.
    expr_node *copy = nullptr;
    C_CPP_expr_copy(&copy, value);
    const Type *value_type = Walk::silent_type(copy);
    decl_free_expr(&copy);
    const Type *a = Walk::strip(value_type);
    const Type *b = Walk::strip(type);
    if (!a || !b)
        return 0;
    const walk_shape shape = Walk::shape(a);
    if (shape == walk_shape::array && Walk::shape(b) == walk_shape::array) {
        if (Walk::printed(a) == Walk::printed(b))
            return 1;
        emit_warning_c("TYPEINCOM", variable);
        return 0;
    }
    if (a == b)
        return 1;
    if ((shape == walk_shape::structure || shape == walk_shape::union_type) && a->kind == b->kind)
        return a->payload && a->payload == b->payload ? 1 : 0;
    return 0;
}
