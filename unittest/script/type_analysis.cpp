// The type analysis of VAR statements: the step per field, the field walk
// with the expansion of the value texts over arrays, structures and unions,
// the structure value check and the type kind of an analysed type.
#include "type_analysis.h"
#include "type_walk.h"

#include "build_variant.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "decl_services.h"
#include "environments.h"
#include "expr_analyse.h"
#include "expr_arrays.h"
#include "expr_parse.h"
#include "expr_tree.h"
#include "generation.h"
#include "messages.h"
#include "quoting.h"
#include "var_text.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The caller owns the tree and releases it, through a tree_holder or decl_free_expr. Empty text
// gives null without a call to the analyser, so an option that was not given costs nothing and
// reports nothing.
expr_node *analyse(const std::string &text)
{
    if (text.empty())
        return nullptr;
    return decl_ops().analyse_expr(text.c_str(), decl_current_scope());
}

std::string image(const expr_node *node)
{
    std::string out;
    decl_expr_image(node, out);
    return out;
}

// Follows typedefs, qualifiers and references down to the type beneath. The depth limit ends a
// chain that loops; at the limit the type reached so far is returned, where cpp_type_unaliased
// returns null. An alias without its payload is returned as it is.
const type_node *strip(const type_node *type)
{
    for (int32_t depth = 0; type && depth < TYPE_WALK_LIMIT; ++depth) {
        if (type->kind == TYPE_TYPEDEF && CPP_typedef_of(type))
            type = CPP_typedef_of(type)->aliased;
        else if (type->kind == TYPE_QUALIFIED && CPP_qual_of(type))
            type = CPP_qual_of(type)->type;
        else if (type->kind == TYPE_REFERENCE && CPP_ref_of(type))
            type = CPP_ref_of(type)->referenced;
        else
            return type;
    }
    return type;
}

bool is_word_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

const char *file_or_empty() { return decl_current_file() ? decl_current_file() : ""; }

bool array_dimension(const type_node *array, std::string &dimension)
{
    const array_payload *payload = CPP_array_of(array);
    return payload && array_dimension_of(payload->dimension, payload->dimension_value, dimension, analyse);
}

std::string last_index_text(const std::string &dimension) { return last_index_of(dimension, analyse, CPP_fold_expr); }

// Accepts "9" and "-1", but not "", "-" or "0x10". index_range_text uses it to tell a folded index
// from an expression that is still symbolic.
bool is_decimal_number(const std::string &text)
{
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// "[0.." and the last index, folded when it folds, and "]". A dimension
// written with a macro of the program (a #define of a header, the capacity
// of a stub) is read through the preprocessor when that gives a number, so
// that the elements are known by their indexes where statements of the same
// array meet.
std::string index_range_text(const std::string &dimension)
{
    // For the dimension "10" the index text is "9" and the result "[0..9]". If the dimension is a
    // macro that reads as 8, the first text is no number, the second is "7", and the result is
    // "[0..7]". When neither is a number, the first text stays in the range.
    std::string text = last_index_text(dimension);
    if (!is_decimal_number(text)) {
        std::string pre;
        if (prepro_value(dimension, pre) && !pre.empty() && pre != dimension) {
            const std::string expanded = last_index_text(pre);
            if (is_decimal_number(expanded))
                text = expanded;
        }
    }
    return "[0.." + text + "]";
}

// Uses the same fields-only filter and friend flag as walk_struct passes to first_visible_member
// and last_visible_member, so the members walked and the two ends agree.
bool is_visible(const member_cell *cell, const type_node *type)
{
    const class_payload *payload = CPP_class_of(type);
    return CPP_member_is_visible(cell, 1, payload ? int(payload->befriends_unit) : 0) != 0;
}

// The field walk of the C++ model: the visible members of a class, its
// own and then the inherited ones; references are followed.
struct field_walk : field_walk_base<field_walk, type_node> {
    // Sorts the type kinds into the shapes the shared walk works with. Enumerations, pointers and
    // base types fall under other.
    static walk_shape shape(const type_node *type)
    {
        switch (type->kind) {
        case TYPE_TYPEDEF:
        case TYPE_QUALIFIED:
        case TYPE_REFERENCE:
            return walk_shape::alias;
        case TYPE_ARRAY:
            return walk_shape::array;
        case TYPE_CLASS:
            return walk_shape::structure;
        case TYPE_UNION:
            return walk_shape::union_type;
        default:
            return walk_shape::other;
        }
    }
    // Takes off a single layer, while strip takes off the whole chain, so the walk can look at
    // each typedef on its way. A layer without payload gives null. Only the three alias kinds may
    // be passed: whatever is no typedef or qualifier is read as a reference.
    static const type_node *aliased(const type_node *type)
    {
        if (type->kind == TYPE_TYPEDEF)
            return CPP_typedef_of(type) ? CPP_typedef_of(type)->aliased : nullptr;
        if (type->kind == TYPE_QUALIFIED)
            return CPP_qual_of(type) ? CPP_qual_of(type)->type : nullptr;
        return CPP_ref_of(type) ? CPP_ref_of(type)->referenced : nullptr;
    }
    static bool is_typedef(const type_node *type) { return type->kind == TYPE_TYPEDEF; }
    static const type_node *silent_type(expr_node *node) { return decl_expr_type_silent(node); }
    static const type_node *strip(const type_node *type) { return ::strip(type); }
    static std::string printed(const type_node *type) { return cpp_type_text(type); }
    static bool char_string(const type_node *type) { return CPP_is_char_string(type) != 0; }
    static bool array_range(const type_node *type, std::string &range)
    {
        // range is left untouched when the array has no known dimension.
        std::string dimension;
        if (!array_dimension(type, dimension))
            return false;
        range = index_range_text(dimension);
        return true;
    }
    static const type_node *element(const type_node *type) { return CPP_array_of(type)->element; }
    static expr_node *analyse(const std::string &text) { return ::analyse(text); }
    static const type_node *type_of(expr_node *node) { return node ? decl_expr_type(node) : nullptr; }
    // The option index is passed on only to fit the shared interface; value_type_matches does not
    // look at it.
    static bool matches(const char *variable, const expr_node *value, const type_node *type, int32_t index)
    {
        return value_type_matches(variable, value, type, index) != 0;
    }

    static bool union_enter(const type_node *type) { return CPP_union_of(type) != nullptr; }
    static int32_t field_index(const type_node *type, const char *name) { return CPP_field_index(type, name, 1); }
    static int32_t selected_member(const type_node *type) { return int32_t(CPP_union_of(type)->selected_member); }
    static void select_member(const type_node *type, int32_t member)
    {
        // The choice is written into the union's own payload although the type is passed as const.
        // It therefore outlasts this walk, and whoever reads the same type node afterwards sees
        // it.
        CPP_union_of(type)->selected_member = uint32_t(member);
    }
    static member_cell *member_path(const type_node *type, int32_t member, int32_t &counter, std::string &path)
    {
        return CPP_field_path(type, member, &counter, path, 0);
    }

    void walk_struct(const type_node *type, walk_state &state, std::string *options, int32_t value_index);
};

void field_walk::walk_struct(const type_node *type, walk_state &state, std::string *options, int32_t value_index)
{
    // Set before the payload is looked at, so a class without one still counts as a structure,
    // though the walk then adds nothing to the variable.
    state.structure = 1;
    const class_payload *payload = CPP_class_of(type);
    if (!payload)
        return;
    const uint32_t befriends = payload->befriends_unit;
    // The ends are compared by address with the cells of the loop below. Both helpers must
    // therefore visit own and inherited members in the same order, under the same visibility rule.
    const member_cell *first = first_visible_member(type, befriends, 1);
    const member_cell *last = last_visible_member(type, befriends, 1);
    // Position among the visible members, from 1. Hidden members do not count, and number - 1 is
    // the index of the element taken from a list value.
    int32_t number = 0;
    for (int list = 0; list < 2; ++list)
        for (const member_cell *cell = list ? payload->first_inherited : payload->first_member; cell;
             cell = cell->next) {
            if (!is_visible(cell, type))
                continue;
            ++number;
            const int32_t n = CPP_count_fields(cell->symbol->type, 1, 1);
            // state.passed counts the elementary fields already left behind. With target 3 and
            // members of 1 and 2 fields, the first gives 0 + 1 < 3 and is passed; the second gives
            // 1 + 2 = 3, so the walk goes down into it with passed at 1.
            if (state.passed + n < target) {
                state.passed += n;
                continue;
            }
            // Counts how many structure levels in a row were entered by their first member, and by
            // their last one. Any other member sets the count back to 0: the first member of a
            // first member gives 2, its neighbour gives 0.
            state.brackets[0] = cell == first ? state.brackets[0] + 1 : 0;
            state.brackets[1] = cell == last ? state.brackets[1] + 1 : 0;
            const char *name = cell->symbol->name;
            // A member without a name adds nothing to the path, so its own fields follow directly
            // after the enclosing object.
            if (name)
                state.variable += std::string(".") + name;
            if (options)
                for (int32_t i = 0; i < OPTION_COUNT; ++i) {
                    // Each option text is narrowed along with the variable, so that at the end it
                    // holds the value of this one field. Except for the initial value itself, a
                    // text that contains the word INIT is left as written.
                    std::string &option = options[i];
                    if (option.empty() || (i != OPTION_INIT && contains_init_word(option.c_str())))
                        continue;
                    expr_node *value = analyse(option);
                    if (!value)
                        continue;
                    // A value of the structure's own type is narrowed by a member access: s2
                    // becomes s2.y for the member y. Otherwise a list is taken apart: {1, 2} gives
                    // 2 for the second visible member.
                    if (value_type_matches(state.variable.c_str(), value, type, i)) {
                        if (name)
                            option += std::string(".") + name;
                    } else {
                        // The tree is handed over by address and may be replaced, hence the new
                        // test of value and its kind afterwards. What is no list after the
                        // expansion keeps its text unchanged.
                        CPP_expand_struct_values(&value, type, file_or_empty(), int32_t(decl_current_line()));
                        std::string slot;
                        if (value && value->kind == EXPR_LIST)
                            C_CPP_value_element_image(number - 1, value, slot, file_or_empty(),
                                                      int32_t(decl_current_line()));
                        else
                            slot = option;
                        option = slot;
                    }
                    decl_free_expr(&value);
                }
            // Only the member that contains the target is entered; the return ends the loop over
            // both lists.
            walk(cell->symbol->type, state, 0, options, value_index);
            return;
        }
}

// Tells the users of the options where the statement stands. field_first and first_call are both
// set for field 1 alone, field_last and fields_done once the last field is reached.
void record_step(value_options &options, int32_t field_counter, int32_t done)
{
    options.field_first = field_counter == 1 ? 1 : 0;
    options.field_last = done;
    options.first_call = field_counter == 1 ? 1 : 0;
    options.fields_done = done;
}

} // namespace

std::string cpp_type_text(const type_node *type)
{
    std::string prefix, middle, suffix;
    // The declaration is printed with an empty name, which leaves the bare type. The const_cast
    // only fits the printer's signature.
    CPP_print_decl(const_cast<type_node *>(type), prefix, middle, suffix, 0, "", 1, 0, PRINT_PLAIN, nullptr);
    std::string text = prefix;
    // A blank is put between the parts only where none stands yet: "char" and "*" give "char *".
    // Trailing blanks are dropped, so that equal types compare equal as text.
    if (!middle.empty()) {
        if (!text.empty() && text.back() != ' ')
            text += ' ';
        text += middle;
    }
    text += suffix;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Like strip, except that a chain longer than the limit gives null instead of a type that is still
// an alias.
const type_node *cpp_type_unaliased(const type_node *type)
{
    for (int32_t depth = 0; type && depth < TYPE_WALK_LIMIT; ++depth) {
        if (type->kind == TYPE_TYPEDEF && CPP_typedef_of(type))
            type = CPP_typedef_of(type)->aliased;
        else if (type->kind == TYPE_QUALIFIED && CPP_qual_of(type))
            type = CPP_qual_of(type)->type;
        else if (type->kind == TYPE_REFERENCE && CPP_ref_of(type))
            type = CPP_ref_of(type)->referenced;
        else
            return type;
    }
    return nullptr;
}

// 1 when each index and each bound in the tree has a type, 0 at the first that has none. A null
// tree gives 1, so callers test for a parsed tree separately.
int32_t indexes_typed(expr_node *tree, int32_t silent)
{
    // Iterative: the tree is as deep as the script wrote it.
    std::vector<expr_node *> pending{tree};
    while (!pending.empty()) {
        expr_node *node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        // A subscript's index is in b; a slice has its bounds in b and c, and one that is absent
        // is not checked.
        if (node->kind == EXPR_SUBSCRIPT || node->kind == EXPR_SLICE)
            for (expr_node *index : {node->b, node->c})
                if (index && !ut_writers().expr_type(index, silent))
                    return 0;
        // Null children are pushed as well, since the test after the pop discards them. Call
        // arguments hang on a list of their own and are added one by one.
        pending.insert(pending.end(), {node->a, node->b, node->c});
        for (expr_node *argument = node->first_arg; argument; argument = argument->next)
            pending.push_back(argument);
    }
    return 1;
}

int32_t reference_known_cpp(const std::string &reference)
{
    // The order matters: a reference that does not parse stops before its type is asked for, and
    // one without a type before its indexes are looked at. The non-silent forms are used
    // throughout.
    tree_holder tree(analyse(reference));
    return tree.node && decl_expr_type(tree.node) && indexes_typed(tree.node, 0) ? 1 : 0;
}

bool variable_lost_by_retyping(const std::string &text)
{
    // The question is optional among the declaration operations; where it is not provided, no
    // variable counts as lost.
    if (!decl_ops().expr_lost_by_retyping)
        return false;
    // "[low..high]" reads "[low]" ("[..high]" reads "[0]"): the analyser of
    // the question reads no range.
    std::string plain;
    // For "t[2..5].x" the copy holds "t[2" when the dots are met, nothing is added up to the
    // matching bracket, and the result is "t[2].x".
    plain.reserve(text.size());
    size_t depth = 0;
    bool skipping = false;
    size_t skip_depth = 0;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // Inside a literal, brackets and dots are plain text. An escaped character is consumed
        // together with its backslash, so \" does not end the string. Literals are followed even
        // while skipping, otherwise a bracket inside one would upset the depth.
        if (quote) {
            if (!skipping)
                plain += ch;
            if (ch == '\\' && i + 1 < text.size()) {
                if (!skipping)
                    plain += text[i + 1];
                ++i;
            } else if (ch == quote) {
                quote = 0;
            }
            continue;
        }
        if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == '[' || ch == '(') {
            ++depth;
        } else if ((ch == ']' || ch == ')') && depth > 0) {
            // Only the bracket at the depth where the range began ends the skipping, and it is
            // copied itself. In "t[1..f(2)]" the ")" closes depth 2 and is skipped; the "]" at
            // depth 1 is kept, giving "t[1]".
            if (skipping && depth == skip_depth)
                skipping = false;
            --depth;
        } else if (ch == '.' && i + 1 < text.size() && text[i + 1] == '.' && !skipping && depth > 0) {
            // With only blanks since the last "[", the range has no low bound, and 0 is written in
            // its place.
            const size_t open = plain.find_last_of('[');
            if (open != std::string::npos && plain.find_first_not_of(" \t", open + 1) == std::string::npos)
                plain += '0';
            skipping = true;
            skip_depth = depth;
            continue;
        }
        if (!skipping)
            plain += ch;
    }
    return decl_ops().expr_lost_by_retyping(plain.c_str(), decl_current_scope(), DECL_BLOCK_LEVELS) != 0;
}

// Moves a statement on to its next field. field_counter is kept by the caller between calls;
// variable, the option texts and is_const come back describing the field reached. The result is 1
// once no further field follows. The symbol table is not used.
int32_t check_variable_type(const char *name, std::string &variable, int32_t &field_counter, var_statement &statement,
                            int32_t &structure, symbol_table *, int32_t &generate, int32_t &is_const)
{
    value_options &o = statement.options;
    const std::string name_text = name ? name : "";
    int32_t done = 0;
    type_kind kind = INCONNU;
    do {
        // The parentheses keep the star with the name when the walk appends to it: "*p" with ".x"
        // added would mean *(p.x), while "(*p).x" is the member of the object pointed to.
        variable = !name_text.empty() && name_text[0] == '*' ? "(" + name_text + ")" : name_text;
        // Counted before the analysis, so fields are numbered from 1 when the caller starts at 0.
        // Each turn rebuilds variable from the name and walks again from the top to the new
        // target.
        ++field_counter;
        tree_holder tree(analyse(variable));
        if (!tree.node) {
            done = 1;
            break;
        }
        if (variable_lost_by_retyping(variable)) {
            emit_error_c("NOMVARINC", name_text.c_str());
            kind = INCONNU;
            done = 1;
            break;
        }
        if (expr_reference_kind(tree.node, true) == -1)
            o.not_assignable = 1;
        const type_node *type = decl_expr_type(tree.node);
        // The C++ typing of a subscript does not look at its index: an
        // unknown name there is reported here, and nothing is checked. The
        // indexes of a statement an environment with parameters stores are
        // checked in its copies.
        if (type && !env_block_with_parameters() && !indexes_typed(tree.node, 0))
            type = nullptr;
        // A null type, also one rejected just above because of an index, counts 0 fields and ends
        // the statement below with neither of the two messages, both of which require a type.
        const int32_t count = type ? CPP_count_fields(type, 1, 1) : 0;
        if (count == 0) {
            // A value stated for what has no field the analyser can check
            // (an empty class; a template instance it leaves empty, such as
            // std::string) would be dropped: the statement is refused. An
            // environment's statements are judged at their USE.
            const bool stated = !o.init_text.empty() || !o.ev_text.empty() || o.min_given || o.max_given;
            if (type && stated && tdc_enabled() && !ut_lib().block.in_environment)
                emit_error_c("VARNOTEST", name_text.c_str());
            else if (type)
                emit_warning_c("VARNOTEST", name_text.c_str());
            kind = INCONNU;
            done = 1;
            break;
        }
        field_walk walker;
        // The walk takes field_counter as its target and extends variable, and the options in o,
        // down to that field.
        walker.target = field_counter;
        walker.statement_step(type, tree.node, o, variable, structure);
        done = field_counter >= count ? 1 : 0;
        // Asked again because the text now contains the members and indexes the walk added, and
        // not just the name as written.
        if (variable_lost_by_retyping(variable)) {
            emit_error_c("NOMVARINC", variable.c_str());
            kind = INCONNU;
            done = 1;
            break;
        }
        // The type is read again from the extended text, so constness and kind belong to the field
        // and not to the variable as a whole.
        tree_holder extended(analyse(variable));
        const type_node *field_type = extended.node ? decl_expr_type(extended.node) : nullptr;
        is_const = field_type && CPP_is_const(field_type) ? 1 : 0;
        if (extended.node)
            CPP_check_indexes(extended.node, decl_current_scope(), file_or_empty(), int32_t(decl_current_line()),
                              decl_diag_callback);
        std::string french, c_text;
        int32_t size = 0;
        // A field whose kind is INCONNU is stepped over and the next one tried in the same call,
        // until a usable kind turns up or the fields run out.
        type_text_split(field_type, kind, french, c_text, size);
    } while (kind == INCONNU && !done);
    record_step(o, field_counter, done);
    // When done is 0 the loop can only have ended because the kind is known, so there is something
    // to generate. For the last field the kind itself decides.
    generate = !done ? 1 : (kind != INCONNU ? 1 : 0);
    return done;
}

// Decides whether the combination of initial and expected value can be used. It may switch the
// options to init_keep; a 0 comes with a message, and generate is not set on each path, so its
// value on entry matters.
int32_t var_check_structure_values(value_options &o, int32_t &generate, const char *variable, int32_t structure,
                                   int32_t indexed, int32_t is_const)
{
    const bool has_init = !o.init_text.empty();
    const bool has_ev = !o.ev_text.empty();
    // A structure as a whole takes only a plain initial value and a plain expected value. Bounds,
    // a delta, a set of values or an initialisation from a start value are refused before the
    // remaining cases are told apart.
    if (structure) {
        if (!o.min_text.empty() || !o.max_text.empty() || !o.delta_text.empty() || (o.init_in && has_init)
            || o.init_from || o.ev_in) {
            emit_error_c("AUTOSTRUC", "");
            return 0;
        }
        // Expected value same as the initial one: a constant that was given a value is switched to
        // init_keep with a warning, so it is not assigned. This path leaves generate as the caller
        // set it.
        if (o.ev_same) {
            if (o.init_keep || !has_init) {
                generate = 1;
            } else if (is_const) {
                o.init_keep = 1;
                emit_warning_c("CONSTINIT", variable);
                return 1;
            } else {
                generate = has_init ? 1 : 0;
            }
            return 1;
        }
        if (o.init_keep) {
            generate = has_ev ? 1 : 0;
            return 1;
        }
        // Exactly one of the two texts is present. An expected value that is just INIT is accepted
        // with nothing to generate. For a variable the missing half is reported; for a constant
        // the initial value is dropped and the present content kept.
        if (has_init != has_ev) {
            if (o.ev_text == "INIT" || o.ev_text == "init") {
                generate = 0;
                return 1;
            }
            if (!is_const) {
                emit_warning_c("INVAOMISE", variable);
                return 0;
            }
            o.init_text.clear();
            o.init_keep = 1;
            generate = has_ev ? 1 : 0;
            return 1;
        }
        // Here both texts are given or both are missing. Only a constant with an initial value is
        // turned down, since it cannot be assigned.
        if (!is_const || !has_init) {
            generate = has_ev ? 1 : 0;
            return 1;
        }
        emit_warning_c("CONSTINIT", variable);
        return 0;
    }
    // A constant that is no structure passes only when its present content is kept; otherwise it
    // gets the warning, even without an initial value.
    if (!is_const || o.init_keep) {
        // An indexed variable and one initialised from a start value skip the list check below.
        if (indexed || o.init_from) {
            generate = 1;
            return 1;
        }
        // A text is a list when its first character other than a blank is "{" or "[", as in "  {1,
        // 2}". For a single variable that is an error, unless the option was given as a set of
        // values through init_in or ev_in.
        const auto list_like = [](const std::string &text) {
            const size_t k = text.find_first_not_of(" \t");
            return k != std::string::npos && (text[k] == '{' || text[k] == '[');
        };
        if (!o.init_in && list_like(o.init_text)) {
            emit_error_c("LISTEINIT", o.init_text.c_str());
            generate = 0;
            return 0;
        }
        if (!o.ev_in && list_like(o.ev_text)) {
            emit_error_c("LISTEINIT", o.ev_text.c_str());
            generate = 0;
            return 0;
        }
        generate = 1;
        return 1;
    }
    emit_warning_c("CONSTINIT", variable);
    generate = 0;
    return 0;
}

// kind, french and c_text are reset on entry, but size is written only for a base type. Callers
// therefore give it a starting value. A null type leaves INCONNU and empty texts.
void type_text_split(const type_node *type, type_kind &kind, std::string &french, std::string &c_text, int32_t &size)
{
    french.clear();
    c_text.clear();
    kind = INCONNU;
    for (int32_t depth = 0; type && depth < TYPE_WALK_LIMIT; ++depth) {
        switch (type->kind) {
        case TYPE_BASE: {
            const base_payload *base = CPP_base_of(type);
            kind = ENTIER;
            if (!base) {
                french = "entier";
                c_text = "void";
                size = -CPP_type_sizes.int_bits;
                return;
            }
            // The sign of bits carries the signedness: -32 is a signed type of 32 bits, 32 an
            // unsigned one.
            const bool is_signed = base->bits < 0;
            // Only a signed char type is a character. With char_flag, -8 gives CARACTERE and
            // "caractere", while 8 gives ENTIER and "unsigned".
            if (base->char_flag && is_signed) {
                kind = CARACTERE;
                french = "caractere";
            } else {
                french = is_signed && !base->char_flag ? "entier" : "unsigned";
            }
            c_text = cpp_type_text(type);
            size = base->bits;
            return;
        }
        case TYPE_FLOAT: {
            const float_payload *payload = CPP_float_of(type);
            // The first letter of the name decides between the three real types. A type with no
            // payload or name is treated as float.
            const char first = payload && payload->name ? payload->name[0] : 0;
            kind = REEL;
            french = first == 'd' ? "double" : first == 'l' ? "longdouble" : "float";
            c_text = cpp_type_text(type);
            return;
        }
        case TYPE_POINTER: {
            const ptr_payload *payload = CPP_ptr_of(type);
            if (!payload || !payload->pointee) {
                kind = POINTEUR;
                french = "pointeur";
                c_text = "void *";
            } else if (CPP_is_char_string(type)) {
                kind = CHAINE;
                french = "chaine";
                c_text = "char *";
            } else {
                kind = POINTEUR;
                french = "pointeur";
                c_text = cpp_type_text(type);
            }
            return;
        }
        case TYPE_ARRAY:
            // An array of characters counts as a string. Any other array is treated as a pointer.
            if (CPP_is_char_string(type)) {
                kind = CHAINE;
                french = "chaine";
            } else {
                kind = POINTEUR;
                french = "pointeur";
            }
            c_text = cpp_type_text(type);
            return;
        case TYPE_ENUM:
            kind = ENTIER;
            french = "entier";
            c_text = cpp_type_text(type);
            return;
        case TYPE_UNION:
        case TYPE_CLASS:
        case TYPE_TEMPLATE:
            // The printed text is filled in although the kind is unknown. For check_variable_type
            // this kind means that the field is no end point and the next one is tried.
            kind = INCONNU;
            c_text = cpp_type_text(type);
            return;
        case TYPE_TYPEDEF: {
            // Kind, French word and size come from the aliased type, while the C text is printed
            // from the typedef, so it keeps the name the program uses.
            const typedef_payload *payload = CPP_typedef_of(type);
            std::string ignored;
            type_text_split(payload ? payload->aliased : nullptr, kind, french, ignored, size);
            c_text = cpp_type_text(type);
            return;
        }
        case TYPE_FUNCTION:
            kind = POINTEUR;
            french = "pointeur";
            c_text = CPP_func_of(type) && CPP_func_of(type)->signature ? cpp_type_text(type) : "void";
            return;
        case TYPE_VOID:
            kind = ENTIER;
            french = "entier";
            c_text = "void";
            return;
        case TYPE_QUALIFIED:
            // The qualifier is dropped before anything is printed: const int gives the text of
            // int. A reference is likewise described by the type it refers to.
            type = CPP_qual_of(type) ? CPP_qual_of(type)->type : nullptr;
            continue;
        case TYPE_REFERENCE:
            type = CPP_ref_of(type) ? CPP_ref_of(type)->referenced : nullptr;
            continue;
        default:
            kind = INCONNU;
            return;
        }
    }
}

void array_size_text(const char *reference, std::string &out)
{
    array_levels_text<field_walk>(reference, out, 6);
}

// Gives the token kind that stands for a whole expression. Parentheses, unary operators and casts
// are looked through; a node kind not listed, a null tree or too deep a tree gives ERROR.
operand_kind type_operand_kind(const expr_node *node)
{
    for (int32_t depth = 0; node && depth < TYPE_WALK_LIMIT; ++depth) {
        switch (node->kind) {
        case EXPR_INT:
            return INTEGER_CST;
        case EXPR_FLOAT:
            return REAL_CST;
        case EXPR_NAME:
        case EXPR_GLOBAL:
        case EXPR_TEMPLATE:
            return IDENTIFIER;
        case EXPR_STRING:
            return STRING_CST;
        case EXPR_ADDRESS:
        case EXPR_NEW:
            return POINTER;
        case EXPR_MEMBER:
        case EXPR_QUALIFIED:
        case EXPR_MEMBER_PTR:
            return DOT;
        case EXPR_SUBSCRIPT:
        case EXPR_SLICE:
        case EXPR_CALL:
        case EXPR_DESIGNATED:
        case EXPR_LIST:
        case EXPR_CONDITIONAL:
        case EXPR_INDIRECT:
        case EXPR_CONSTRUCT:
            return IRREDUCTIBLE_EXPRESSION;
        case EXPR_PAREN:
            node = node->a;
            continue;
        case EXPR_UNARY:
            node = node->a;
            continue;
        case EXPR_CAST:
            // A cast keeps its operand in b, where parentheses and unary operators keep theirs in
            // a.
            node = node->b;
            continue;
        case EXPR_BINARY: {
            // A number on the left does not settle the kind, so the right side is asked: 3 + x is
            // an IDENTIFIER and 3 + 2.5 a REAL_CST. Anything else on the left decides at once.
            const operand_kind left = type_operand_kind(node->a);
            if (left != INTEGER_CST && left != REAL_CST)
                return left;
            node = node->b;
            continue;
        }
        default:
            return ERROR;
        }
    }
    return ERROR;
}

// The node kind of the object an expression designates, or -1 when it designates none. (int)x
// gives EXPR_NAME, x + 1 gives -1, and &t[1] gives EXPR_SUBSCRIPT only with through_address,
// otherwise -1.
int32_t expr_reference_kind(const expr_node *node, bool through_address)
{
    for (int32_t depth = 0; node && depth < TYPE_WALK_LIMIT; ++depth) {
        switch (node->kind) {
        case EXPR_ADDRESS:
            if (!through_address)
                return -1;
            node = node->a;
            continue;
        case EXPR_PAREN:
            node = node->a;
            continue;
        case EXPR_CAST:
            node = node->b;
            continue;
        case EXPR_NAME:
        case EXPR_SUBSCRIPT:
        case EXPR_SLICE:
        case EXPR_MEMBER:
        case EXPR_INDIRECT:
        case EXPR_QUALIFIED:
        case EXPR_GLOBAL:
        case EXPR_MEMBER_PTR:
        case EXPR_TEMPLATE:
            return node->kind;
        default:
            return -1;
        }
    }
    return -1;
}

// What is counted are the slices along the reference. For t[0..2].u[0..1] the outer slice counts
// 1, and the member then adds the 1 found in its object, which makes 2. Single subscripts count
// nothing.
int32_t type_pointer_count(const expr_node *node)
{
    int32_t count = 0;
    for (int32_t depth = 0; node && depth < TYPE_WALK_LIMIT; ++depth) {
        switch (node->kind) {
        case EXPR_PAREN:
        case EXPR_SUBSCRIPT:
        case EXPR_ADDRESS:
        case EXPR_INDIRECT:
            node = node->a;
            continue;
        case EXPR_SLICE:
            ++count;
            node = node->a;
            continue;
        case EXPR_MEMBER:
        case EXPR_QUALIFIED:
        case EXPR_MEMBER_PTR:
            // Both sides of a member access can hold slices: the object is counted by the
            // recursive call, and the loop goes on with the member.
            count += type_pointer_count(node->a);
            node = node->b;
            continue;
        case EXPR_CAST:
            node = node->b;
            continue;
        default:
            return count;
        }
    }
    return count;
}

int32_t value_type_matches(const char *variable, const expr_node *value, const type_node *type, int32_t)
{
    return value_of_type<field_walk>(variable, value, type);
}

// Own members come before inherited ones. walk_struct compares the cell returned here by address,
// so this order has to stay the same as in its own loops.
member_cell *first_visible_member(const type_node *type, uint32_t befriends, int32_t fields_only)
{
    const class_payload *payload = CPP_class_of(type);
    if (!payload)
        return nullptr;
    for (int list = 0; list < 2; ++list)
        for (member_cell *cell = list ? payload->first_inherited : payload->first_member; cell; cell = cell->next)
            if (CPP_member_is_visible(cell, fields_only, int(befriends)))
                return cell;
    return nullptr;
}

// Goes through both lists to the end, so the last visible inherited member wins over any own one.
// Null when nothing is visible.
member_cell *last_visible_member(const type_node *type, uint32_t befriends, int32_t fields_only)
{
    const class_payload *payload = CPP_class_of(type);
    if (!payload)
        return nullptr;
    member_cell *last = nullptr;
    for (int list = 0; list < 2; ++list)
        for (member_cell *cell = list ? payload->first_inherited : payload->first_member; cell; cell = cell->next)
            if (CPP_member_is_visible(cell, fields_only, int(befriends)))
                last = cell;
    return last;
}

// v is the kind required and k the kind offered. The table is not symmetric: ENTIER accepts a
// POINTEUR, while REEL does not. A refused pair returns 0, and a kind not listed accepts nothing.
int32_t check_kind_compatible(type_kind v, type_kind k, const char *text)
{
    bool accepted = false;
    switch (v) {
    case ENTIER:
        accepted = k == ENTIER || k == BOOLEEN || k == CARACTERE || k == REEL || k == POINTEUR || k == FUNCPOINTEUR;
        break;
    case BOOLEEN:
        accepted = k == ENTIER || k == BOOLEEN;
        break;
    case CARACTERE:
    case REEL:
        accepted = k == ENTIER || k == CARACTERE || k == REEL;
        break;
    case CHAINE:
    case PTR_CHAINE:
        accepted = k == CHAINE || k == POINTEUR || k == PTR_CHAINE || k == FUNCPOINTEUR;
        break;
    case ENUM:
        accepted = k == ENUM;
        break;
    case POINTEUR:
    case FUNCPOINTEUR:
        accepted = k == ENTIER || k == CHAINE || k == POINTEUR || k == PTR_CHAINE || k == FUNCPOINTEUR;
        break;
    case INCONNU:
        accepted = k == INCONNU;
        break;
    default:
        accepted = false;
        break;
    }
    if (accepted)
        return 1;
    // The refusal is an error only when an address meets a number, as for REEL with POINTEUR. ENUM
    // with ENTIER is refused too, but both are numbers, so it stays a warning.
    if (kind_pair_unwritable(v, k))
        emit_error_c("TYPEINCOM", text ? text : "");
    else
        emit_warning_c("TYPEINCOM", text ? text : "");
    return 0;
}

bool kind_pair_unwritable(type_kind v, type_kind k)
{
    // An address (a text, a pointer) and a number do not convert into each
    // other in an assignment or in the checks' integral and real casts; the
    // pairs the compatibility check accepts (an integer for a pointer, a
    // pointer for an integer) are not asked about.
    const auto address = [](type_kind t) { return t == CHAINE || t == PTR_CHAINE || t == POINTEUR || t == FUNCPOINTEUR; };
    const auto number = [](type_kind t) {
        return t == ENTIER || t == BOOLEEN || t == CARACTERE || t == REEL || t == ENUM;
    };
    // The answer does not depend on the order of the two kinds. INCONNU is in neither group, so a
    // pair that contains it is never unwritable.
    return (address(v) && number(k)) || (number(v) && address(k));
}

int32_t contains_init_word(const char *text)
{
    // Every occurrence counts: MYINIT+INIT holds the word.
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    for (const char *word : {"INIT", "init"})
        for (const char *p = std::strstr(text, word); p; p = std::strstr(p + 1, word)) {
            // The 4 is the length of either word. The characters on both sides must not belong to
            // a name: "x+INIT*2" holds the word, "INITIAL" and "MYINIT" do not. Only the two
            // spellings INIT and init are recognised.
            const size_t at = size_t(p - text);
            const bool before_ok = at == 0 || !is_word_char(text[at - 1]);
            const bool after_ok = at + 4 >= length || !is_word_char(text[at + 4]);
            if (before_ok && after_ok)
                return 1;
        }
    return 0;
}

void analyser_bornes(const qualified_name_part *first, bound_pair *&pairs, symbol_table *)
{
    // New pairs go behind those already in the list, so the parts of several calls stay in order.
    // pairs has to be null or a complete list on entry.
    bound_pair **tail = &pairs;
    while (*tail)
        tail = &(*tail)->next;
    for (const qualified_name_part *part = first; part; part = part->next) {
        // A part with no bounds at all adds no pair, and one with a single bound gets null for the
        // other. Positions in the pair list thus need not match positions in the part list.
        if (part->low.empty() && part->high.empty())
            continue;
        auto *pair = new bound_pair();
        pair->low = part->low.empty() ? nullptr : analyse(part->low);
        pair->high = part->high.empty() ? nullptr : analyse(part->high);
        *tail = pair;
        tail = &pair->next;
    }
}

// Releases the pairs together with the trees analyser_bornes made for them. The link is read
// before its pair is deleted, and pairs ends up null, so a second call does nothing.
void free_bound_pairs(bound_pair *&pairs)
{
    while (pairs) {
        bound_pair *next = pairs->next;
        decl_free_expr(&pairs->low);
        decl_free_expr(&pairs->high);
        delete pairs;
        pairs = next;
    }
}

namespace {

// The enumerator a name designates, with its enumeration; values computed.
enumerator_rec *find_enumerator(const expr_node *node, type_node **enumeration)
{
    // Only a plain name can be an enumerator. For any other node the function returns before
    // touching enumeration, so the caller may rely on that pointer only when a record comes back.
    if (!node || node->kind != EXPR_NAME || !node->name)
        return nullptr;
    const class_qualifier qualifier = decl_scope_qualifier(decl_current_scope());
    decl_entry *entry = nullptr;
    *enumeration = nullptr;
    enumerator_rec *found =
        CPP_find_enumerator(node->name, decl_symbol_table(), enumeration, &entry, &qualifier, 1);
    if (found && *enumeration) {
        const enum_payload *payload = CPP_enum_of(*enumeration);
        // The values are computed on first use, so whoever receives the record can read its value.
        // values_done keeps an enumeration from being evaluated again.
        if (payload && !payload->values_done)
            CPP_eval_enumerators(*enumeration, decl_current_scope(), file_or_empty(), int32_t(decl_current_line()));
    }
    return found;
}

} // namespace

int32_t enum_index_rewrite(std::string &reference, const expr_node *node)
{
    // Joins the shared rewriting to the C++ model: one function finds the enumerator for a name,
    // the other gives the first enumerator of an enumeration, where a search through its literals
    // can start.
    model_enumerators<type_node, enumerator_rec> lookup(find_enumerator, [](const type_node *enumeration) {
        const enum_payload *payload = CPP_enum_of(enumeration);
        return payload ? static_cast<const enumerator_rec *>(payload->first) : nullptr;
    });
    return enum_index_rewrite_through(reference, node, lookup);
}

void enum_index_reference(const char *reference, qualified_name_part *&head, int32_t &replaced)
{
    // Works on a copy, so the caller gets the result through head and replaced only, and the text
    // passed in stays as it was.
    std::string text = reference ? reference : "";
    reference_enum_indexes(text, head, replaced, analyse, enum_index_rewrite);
}

void reference_enum_indexes(std::string &reference, qualified_name_part *&head, int32_t &replaced,
                            text_analysis analyse, int32_t (*rewrite)(std::string &reference, const expr_node *node))
{
    replaced = 0;
    tree_holder tree(analyse(reference));
    if (!tree.node)
        return;
    // The reference is parsed again into head only when an enumerator was replaced. Otherwise, and
    // when the text does not parse, head and reference are untouched and replaced is 0.
    if (rewrite(reference, tree.node)) {
        replaced = 1;
        parse_variable_reference(reference.c_str(), head);
    }
}

// Finds the value of element n, counted from 0. The result is 1 when the text is the whole value
// or comes from the part for the other elements, and 0 when it belongs to element n itself or
// nothing was found, out then being empty.
int32_t value_element_text(int32_t n, const expr_node *value, std::string &out, int32_t others)
{
    out.clear();
    if (!value || value->kind != EXPR_LIST) {
        out = image(value);
        return 1;
    }
    // An element written by position is taken directly. A designated one at that place says
    // nothing about n, so the search below decides.
    if (n < value->count && value->elements && value->elements[n] && value->elements[n]->kind != EXPR_DESIGNATED) {
        out = image(value->elements[n]);
        return 0;
    }
    for (int32_t k = 0; k < value->count; ++k) {
        const expr_node *element = value->elements ? value->elements[k] : nullptr;
        if (!element || element->kind != EXPR_DESIGNATED)
            continue;
        // A designated element covers the indexes from low to high, or just low when no high is
        // written: with 2..4 designated as 7, n = 3 gives "7" and n = 5 goes on searching.
        const expr_node *low = element->a;
        if (low && low->kind == EXPR_INT) {
            int32_t first = 0, last = 0;
            pint_to_int_clamped(first, low->value);
            last = first;
            if (element->b && element->b->kind == EXPR_INT)
                pint_to_int_clamped(last, element->b->value);
            if (n >= first && n <= last) {
                out = image(element->c);
                return 0;
            }
        } else if (low && low->kind == EXPR_NAME && low->name && std::strcmp(low->name, CPP_others_word()) == 0) {
            // The part for the other elements ends the search at once, so designated elements
            // written after it are not considered. With others set, the word and its arrow stay in
            // front of the value.
            out = others ? std::string(CPP_others_word()) + "=>" + image(element->c) : image(element->c);
            return 1;
        }
    }
    return 0;
}

void index_select_list(expr_node **list, const dimension_range *ranges, int32_t *level)
{
    C_CPP_index_select_list(list, ranges, level, decl_current_scope(), file_or_empty(), int32_t(decl_current_line()),
                            0);
}

void analyser_release_level() { CPP_level_free_all(1, decl_symbol_table(), 1); }

int32_t check_variable_type_cpp(const char *name, std::string &variable, int32_t &field_counter,
                                var_statement &statement, int32_t &structure, int32_t &generate, int32_t &is_const)
{
    // The null stands for the symbol table, which check_variable_type does not use.
    return check_variable_type(name, variable, field_counter, statement, structure, nullptr, generate, is_const);
}

const type_node *expr_type_cpp(expr_node *node, int32_t silent)
{
    if (!node)
        return nullptr;
    return silent ? decl_expr_type_silent(node) : decl_expr_type(node);
}

type_kind type_kind_cpp(const type_node *type)
{
    type_kind kind = INCONNU;
    std::string french, c_text;
    int32_t size = 0;
    type_text_split(type, kind, french, c_text, size);
    return kind;
}

// 1 for a class or union none of whose own or inherited members is a function or a template. The
// member types are stripped first, so a function type behind a typedef counts as well.
int32_t record_value_cpp(const type_node *type)
{
    const type_node *plain = strip(type);
    if (!plain || (plain->kind != TYPE_CLASS && plain->kind != TYPE_UNION))
        return 0;
    const class_payload *cls = CPP_class_of(plain);
    const union_payload *uni = CPP_union_of(plain);
    const member_cell *lists[] = {cls ? cls->first_member : uni ? uni->first_member : nullptr,
                                  cls ? cls->first_inherited : nullptr};
    for (const member_cell *first : lists)
        for (const member_cell *cell = first; cell; cell = cell->next) {
            const type_node *member = cell->symbol ? strip(cell->symbol->type) : nullptr;
            if (member && (member->kind == TYPE_FUNCTION || member->kind == TYPE_TEMPLATE))
                return 0;
        }
    return 1;
}

// -1 stands for all failures alike: no type, a type that is no character array, and an array whose
// suffix gives no positive size.
int64_t char_array_size_cpp(const type_node *type)
{
    if (!type)
        return -1;
    scenario_type_class cls = CLASS_UNKNOWN;
    std::string text, suffix;
    decl_type_text(type, cls, text, suffix);
    if (cls != CLASS_CHAR_ARRAY)
        return -1;
    const int32_t first = decl_suffix_size(suffix);
    return first > 0 ? first : -1;
}

void reference_index_eval_cpp(std::string &item, qualified_name_part *&head, int32_t &replaced)
{
    // item keeps its text even when an enumerator is replaced, because the callee works on a copy.
    // The new form is found in head.
    enum_index_reference(item.c_str(), head, replaced);
}

int32_t init_table_size_ok(int32_t count) { return count <= 100 ? 1 : 0; }

// ---- The pieces both builds' walks share ----

void options_take(const value_options &o, std::string *options)
{
    // options_give is the reverse of this. The walk changes the texts in the array, so a new
    // option must be added to both functions or its narrowed text would be lost.
    options[OPTION_INIT] = o.init_text;
    options[OPTION_EV] = o.ev_text;
    options[OPTION_MIN] = o.min_text;
    options[OPTION_MAX] = o.max_text;
    options[OPTION_DELTA] = o.delta_text;
}

void options_give(value_options &o, const std::string *options)
{
    o.init_text = options[OPTION_INIT];
    o.ev_text = options[OPTION_EV];
    o.min_text = options[OPTION_MIN];
    o.max_text = options[OPTION_MAX];
    o.delta_text = options[OPTION_DELTA];
}

void option_expand(std::string &option, int32_t index, int32_t ranges, int32_t value_index, text_analysis analyse,
                   const std::function<bool(const expr_node *value)> &whole_value,
                   const std::function<void(std::string *single, int32_t value_index)> &walk_element)
{
    // A text built on INIT is kept whole, since taking it apart per element would lose the word.
    // The initial value itself is not exempt.
    if (index != OPTION_INIT && contains_init_word(option.c_str()))
        return;
    tree_holder value(analyse(option));
    // A text that does not parse is left alone when no range applies. With ranges it goes on to
    // the element walk at the end as it stands.
    if (!value.node && ranges == 0)
        return;
    if (value.node && value.node->kind == EXPR_LIST) {
        // Each element is the value of one element of the array.
        expr_node *rebuilt = C_CPP_expr_new(EXPR_LIST);
        // Stays false when the walk empties each element. The option then becomes empty as a whole
        // instead of a list of nothing.
        bool any = false;
        for (int32_t k = 0; k < value.node->count; ++k) {
            const expr_node *element = value.node->elements ? value.node->elements[k] : nullptr;
            // An omitted element keeps its place, otherwise the values after it would move to the
            // wrong array elements.
            if (!element) {
                C_CPP_expr_list_append(rebuilt, nullptr);
                continue;
            }
            const bool designated = element->kind == EXPR_DESIGNATED;
            // Only the slot of the option in hand is filled, so walking the element narrows this
            // one text and leaves the others out of it. value_index is passed on unchanged,
            // because a list element uses up no loop index.
            std::string single[OPTION_COUNT];
            single[index] = image(designated ? element->c : element);
            walk_element(single, value_index);
            if (!single[index].empty())
                any = true;
            // The narrowed text is wrapped in a name node so that it can be put back into a list
            // and printed with it. A designated element gets copies of its bounds, because both
            // trees are freed separately.
            expr_node *text = C_CPP_expr_name(single[index].c_str());
            if (designated) {
                expr_node *a = nullptr, *b = nullptr;
                C_CPP_expr_copy(&a, element->a);
                C_CPP_expr_copy(&b, element->b);
                text = C_CPP_expr_make(EXPR_DESIGNATED, a, b, text ? text : C_CPP_expr_new(EXPR_OMITTED));
            }
            C_CPP_expr_list_append(rebuilt, text);
        }
        option = any ? image(rebuilt) : std::string();
        C_CPP_expr_free(&rebuilt);
        return;
    }
    // With value_index 1, "tab" becomes "tab[I1]". The walk below is given 2, so a second
    // dimension handled the same way yields "tab[I1][I2]".
    if (ranges == 0 && value.node && whole_value(value.node)) {
        // A whole array given as the value: its element under the loop index.
        option += "[I" + std::to_string(value_index) + "]";
    }
    std::string single[OPTION_COUNT];
    single[index] = option;
    walk_element(single, value_index + 1);
    option = single[index];
}

// Returns the member number the options designate, 0 for none. Only the initial, expected and
// minimum values are examined, and each one designated in its first element is reduced to the
// value behind the designator.
int32_t union_designated_member(std::string *options, const char *variable, text_analysis analyse,
                                const std::function<int32_t(const char *name)> &field_index, bool &designated_any)
{
    int32_t chosen[3] = {0, 0, 0};
    designated_any = false;
    for (int32_t i = OPTION_INIT; i <= OPTION_MIN; ++i) {
        tree_holder value(analyse(options[i]));
        if (!value.node || value.node->kind != EXPR_LIST || value.node->count < 1 || !value.node->elements
            || !value.node->elements[0] || value.node->elements[0]->kind != EXPR_DESIGNATED)
            continue;
        const expr_node *element = value.node->elements[0];
        const expr_node *designator = element->a;
        if (designator && designator->kind == EXPR_INT) {
            // A range makes no sense for choosing one member: it is warned about and its low bound
            // is used.
            if (element->b)
                emit_warning_c("LISTEINVA", image(designator).c_str());
            int32_t x = 0;
            pint_to_int_clamped(x, designator->value);
            chosen[i] = x;
        } else if (designator && designator->kind == EXPR_NAME && designator->name) {
            // A name the union does not have is expected to leave 0 here, the same as no
            // designation, and the warning at the end covers it.
            chosen[i] = field_index(designator->name);
        }
        designated_any = true;
        options[i] = image(element->c);
    }
    // An option that designates nothing takes the member of the others. With only the expected
    // value designating 3, k, e and m all become 3 and 6 = 2 * 3 passes. With 1 for the initial
    // and 2 for the expected value, m is 1, 2 + 1 differs from 2, and the warning is given; 1 is
    // returned.
    int32_t k = chosen[0];
    int32_t e = chosen[1] ? chosen[1] : k;
    if (k == 0)
        k = e;
    int32_t m = chosen[2] ? chosen[2] : k;
    if (k == 0)
        k = m;
    if (e == 0)
        e = m;
    if (designated_any && (k == 0 || e + m != 2 * k))
        emit_warning_c("VALINITVA", variable);
    return k;
}

// A null array counts as empty. The delta is not consulted: without a value or a bound beside it,
// it states nothing.
bool options_all_empty(const std::string *options)
{
    return !options
           || (options[OPTION_INIT].empty() && options[OPTION_EV].empty() && options[OPTION_MIN].empty()
               && options[OPTION_MAX].empty());
}

void union_options_follow(std::string *options, const char *member_name, bool designated_any, text_analysis analyse,
                          const std::function<bool(const expr_node *value, int32_t index)> &matches)
{
    for (int32_t i = 0; i < OPTION_COUNT; ++i) {
        std::string &option = options[i];
        if (option.empty())
            continue;
        tree_holder value(analyse(option));
        // A value of the union's own type is narrowed to the chosen member, so u2 becomes u2.i.
        if (value.node && matches(value.node, i)) {
            if (member_name)
                option += std::string(".") + member_name;
        } else if (!designated_any && value.node && value.node->kind == EXPR_LIST) {
            // No member designated: a plain list loses its braces.
            const size_t open = option.find('{');
            const size_t close = option.rfind('}');
            // "{5}" becomes " 5". The last closing brace is matched with the first opening one, so
            // braces of nested lists between them stay.
            if (open != std::string::npos && close != std::string::npos && close > open) {
                option.erase(close, 1);
                option[open] = ' ';
            }
        }
    }
}

namespace {

// Appends the text of node to out with enumerator indexes replaced by their values, and tells
// whether any was. The object to the left is always written first, so out grows in reading order.
bool rewrite(std::string &out, const expr_node *node, int32_t depth, enumerator_lookup &lookup)
{
    if (!node)
        return false;
    // Below the limit the rest is printed unchanged, which keeps the reference complete even when
    // its deepest part is not examined.
    if (depth > TYPE_WALK_LIMIT) {
        out += image(node);
        return false;
    }
    std::string value;
    if (node->kind == EXPR_SUBSCRIPT) {
        bool replaced = rewrite(out, node->a, depth + 1, lookup);
        // With RED worth 2, t[RED] is written as t[2]. An index that is no enumerator is printed
        // as it was.
        if (lookup.value_of(node->b, value)) {
            out += "[" + value + "]";
            replaced = true;
        } else {
            out += "[" + image(node->b) + "]";
        }
        return replaced;
    }
    if (node->kind == EXPR_SLICE) {
        bool replaced = rewrite(out, node->a, depth + 1, lookup);
        // The high bound is looked up only once the low bound is a known enumerator, in the same
        // enumeration: t[RED..BLUE] with values 0 and 2 gives t[0..2]. A high bound not found
        // there is an error, and only the low bound is written.
        const bool low = lookup.value_of(node->b, value);
        out += "[" + (low ? value : image(node->b));
        if (low) {
            replaced = true;
            // The high bound among the literals of the same enumeration.
            std::string high;
            if (node->c && node->c->kind == EXPR_NAME && node->c->name && lookup.sibling_value(node->c->name, high))
                out += ".." + high;
            else
                emit_error_c("BORSUPINC", image(node->c).c_str());
        } else {
            out += ".." + image(node->c);
        }
        out += "]";
        return replaced;
    }
    if (node->kind == EXPR_MEMBER) {
        bool replaced = rewrite(out, node->a, depth + 1, lookup);
        // The object was already written in its new form, so only the rest is taken from the
        // printed member: for t[RED].x the object prints as "t[RED]", ".x" remains, and out
        // becomes "t[0].x".
        const std::string member = image(node);
        // The member part as the analyser writes it after the object.
        const std::string object = image(node->a);
        out += member.substr(member.compare(0, object.size(), object) == 0 ? object.size() : 0);
        return replaced;
    }
    out += image(node);
    return false;
}

} // namespace

int32_t enum_index_rewrite_through(std::string &reference, const expr_node *node, enumerator_lookup &lookup)
{
    std::string out;
    const bool replaced = rewrite(out, node, 0, lookup);
    // reference is replaced only when an enumerator was found. Otherwise it keeps the spelling of
    // the script instead of the analyser's.
    if (replaced)
        reference = out;
    return replaced ? 1 : 0;
}

std::string enumerator_text(const pint &value)
{
    char text[PINT_IMAGE_SIZE];
    pint_image(value, 1, 0, text);
    return text;
}

bool array_dimension_of(const char *text, const init_value_tree *value, std::string &dimension,
                        text_analysis analyse)
{
    // A dimension written in the declaration wins. Without one, the initialiser gives it: a list
    // of three elements makes "3", any other value "1", and an omitted value leaves the dimension
    // unknown.
    if (text && text[0]) {
        dimension = text;
        return true;
    }
    if (!value)
        return false;
    std::string value_text;
    init_value_text(value, value_text);
    tree_holder tree(analyse(value_text));
    if (!tree.node || tree.node->kind == EXPR_OMITTED)
        return false;
    dimension = tree.node->kind == EXPR_LIST ? std::to_string(tree.node->count) : "1";
    return true;
}

std::string last_index_of(const std::string &dimension, text_analysis analyse, expr_folding fold)
{
    // The parentheses keep an expression together under the subtraction: "N+1" becomes "(N+1)-1".
    // Text the analyser cannot read gives an empty result.
    tree_holder last(analyse("(" + dimension + ")-1"));
    std::string text;
    if (last.node) {
        // When folding gives nothing, the unfolded expression is printed. The folded tree is
        // separate from the one last holds, so it is freed here on its own.
        expr_node *folded = fold(last.node, decl_current_scope(), file_or_empty(), int32_t(decl_current_line()));
        text = image(folded ? folded : last.node);
        C_CPP_expr_free(&folded);
    }
    return text;
}
