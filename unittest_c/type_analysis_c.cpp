// Type analysis of the C build through the C declaration analyser.
#include "type_analysis_c.h"

#include "analyser_setup.h"
#include "analyser_text.h"
#include "c_decl_iface.h"
#include "c_decl_internal.h"
#include "c_expr.h"
#include "c_listing.h"
#include "c_model.h"
#include "checked_files.h"
#include "decl_iface.h"
#include "expr_tree.h"
#include "messages.h"
#include "options.h"
#include "prepro.h"
#include "sysio.h"
#include "c_build.h"
#include "c_print.h"
#include "c_typeops.h"
#include "expr_parse.h"
#include "generation.h"
#include "named_items.h"
#include "quoting.h"
#include "trace_records.h"
#include "type_analysis.h"
#include "ut_library.h"

#include <cstring>
#include <vector>

namespace {

// Carries the path and the open stream through the untyped context pointer of the listing writer
// to write_listing_line.
struct listing_target {
    std::string path;
    FILE *stream = nullptr;
};

bool write_listing_line(const char *line, void *context)
{
    listing_target &target = *static_cast<listing_target *>(context);
    file_write_line(target.path.c_str(), target.stream, line);
    return true;
}

} // namespace

// The one table object is freed, set up again and selected, in that order, so that later
// declarations go into an empty table. The block levels are cleared with it, as they belong to the
// declarations just dropped.
void decl_analyser_restart_c()
{
    c_symbol_table *table = decl_c_table();
    C_table_free(table);
    C_table_init(table);
    C_select_table(table);
    decl_c_clear_block_levels();
    prepro_set_c_build(1);
}

void analyser_free_c() { C_table_free(decl_c_table()); }

void expression_normalise_c(std::string &text)
{
    // A list of texts keeps its commas in the image.
    expr_comma_mode = 1;
    // expr_comma_mode is global, so it is raised for this one call and put back to 0 before
    // anything else is analysed.
    std::string image;
    C_normalise_expr(text.c_str(), image, int32_t(decl_current_line()));
    expr_comma_mode = 0;
    text = image;
}

void symbol_listing_write_c(const char *, const char *)
{
    listing_target target;
    target.path = symbol_listing_path();
    // An empty path means that no listing was asked for, and no file is created.
    if (target.path.empty())
        return;
    file_create_listed(target.path.c_str(), &target.stream);
    std::string date;
    date_string(date);
    C_write_symbol_listing(target.path.c_str(), decl_c_table(), nullptr, "C Test Script Compiler", "8.3.1.0.277.021",
                           "", date.c_str(), language_index, write_listing_line, &target);
    file_close(target.path.c_str(), target.stream, 0);
}

// ---- Variable references, fields and values ----

namespace {

// Empty text gives null without reaching the analyser. The caller owns the tree returned, in most
// places through a tree_holder.
expr_node *analyse(const std::string &text)
{
    return text.empty() ? nullptr : decl_analyse_expr_c(text.c_str());
}

std::string image(const expr_node *node)
{
    std::string out;
    decl_expr_image(node, out);
    return out;
}

// Frees the tree when the scope ends, so the early returns of the walks need no cleanup. Copying
// is deleted because two holders would free the same tree.
struct tree_holder {
    expr_node *node;
    explicit tree_holder(expr_node *n) : node(n) {}
    ~tree_holder() { decl_free_expr(&node); }
    tree_holder(const tree_holder &) = delete;
    tree_holder &operator=(const tree_holder &) = delete;
};

// A null node gives a null type, so a failed analysis can be passed straight on and tested once at
// the end.
const c_type_node *type_of(expr_node *node) { return node ? decl_c_expr_type(node, decl_diag_callback) : nullptr; }

const char *file_or_empty() { return decl_current_file() ? decl_current_file() : ""; }
int32_t line_now() { return int32_t(decl_current_line()); }

// The declaration is printed with an empty name and its trailing blanks are cut, so that two
// printed types can be compared as strings in value_type_matches_c.
std::string printed(const c_type_node *type)
{
    std::string specifiers, prefix, suffix;
    C_print_decl(type, specifiers, prefix, suffix, 0, "", 0, 0);
    std::string text = specifiers + prefix + suffix;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The dimension of an array type: its text, else what its initial value
// gives (the element count of a brace list, "1" for another value).
bool array_dimension(const c_type_node *array, std::string &dimension)
{
    const c_array_payload *payload = C_array_of(array);
    if (!payload)
        return false;
    // A written dimension is returned as text and not evaluated; index_range_text folds it later.
    if (payload->dimension && payload->dimension[0]) {
        dimension = payload->dimension;
        return true;
    }
    if (!payload->value)
        return false;
    std::string text;
    init_value_text(payload->value, text);
    tree_holder value(analyse(text));
    if (!value.node || value.node->kind == EXPR_OMITTED)
        return false;
    // An initial value of {1,2,3} gives "3". On false the callers warn with ERTAILTAB and take the
    // range [0..0].
    dimension = value.node->kind == EXPR_LIST ? std::to_string(value.node->count) : "1";
    return true;
}

// A dimension of "10" is analysed as (10)-1, folded to 9 and returned as [0..9]. The parentheses
// keep a dimension with operators of its own, such as N<<1, whole before 1 is taken off.
std::string index_range_text(const std::string &dimension)
{
    tree_holder last(analyse("(" + dimension + ")-1"));
    std::string text;
    if (last.node) {
        expr_node *folded = C_fold_expr(last.node, decl_current_scope(), file_or_empty(), line_now());
        // When folding gives no tree, the unfolded expression is printed instead. The folded tree
        // is separate from the one the holder frees, so it needs its own release.
        text = image(folded ? folded : last.node);
        C_CPP_expr_free(&folded);
    }
    return "[0.." + text + "]";
}

// The brace lists given for a structure, as expanded for its members, kept
// over the rounds of one statement: each round takes its member's element
// from the same expansion instead of analysing and expanding the list
// again. A list whose analysis or expansion said something is not kept (the
// message comes each round), and the lists go when the statement starts,
// when a union's member is chosen (an expansion may read it) and when a
// declaration reaches the analyser (one may name what it declares).
struct expanded_list {
    // Text and type together are the key, because the same brace list expands differently for
    // another structure. The text is the option as it stood before a member's element was taken
    // from it.
    std::string text;
    const c_type_node *type = nullptr;
    expr_node *tree = nullptr;   // owned
};

struct expansion_memo {
    // Once 16 lists are held, further ones are expanded again each round; nothing is pushed out to
    // make room.
    static constexpr size_t LIMIT = 16;
    std::vector<expanded_list> lists;
    void clear()
    {
        for (expanded_list &l : lists)
            decl_free_expr(&l.tree);
        lists.clear();
    }
    ~expansion_memo() { clear(); }
    // The tree returned still belongs to the memo and is valid until the next clear. Types are
    // compared by address, not by content.
    const expr_node *find(const std::string &text, const c_type_node *type) const
    {
        for (const expanded_list &l : lists)
            if (l.type == type && l.text == text)
                return l.tree;
        return nullptr;
    }
};

// One memo serves all walks, so the rounds of a statement, which are separate calls of
// check_variable_type_c, can share it.
expansion_memo &expansions()
{
    static expansion_memo memo;
    return memo;
}

// variable is the reference text that grows with each index range and member name. passed counts
// the fields skipped before the current member. brackets holds how many levels in a row, ending at
// the innermost, were entered by their first and by their last member.
struct walk_state {
    std::string variable;
    int32_t passed = 0;
    int32_t structure = 0;
    int32_t brackets[2] = {0, 0};
};

// The field walk of the C model: every member of a structure counts.
struct field_walk_c {
    // target is the number, from 1, of the field this walk must reach. depth counts the walk calls
    // now active, including those made for single options.
    int32_t target;
    int32_t depth = 0;

    void walk(const c_type_node *type, walk_state &state, int32_t ranges, std::string *options, int32_t value_index);
    void option_expansion(const c_type_node *variable_type, const c_type_node *element_type, walk_state &state,
                          int32_t ranges, std::string &option, int32_t index, int32_t value_index);
    void walk_struct(const c_type_node *type, walk_state &state, std::string *options, int32_t value_index);
    void union_member_choice(const c_type_node *type, walk_state &state, std::string *options, int32_t value_index);
};

void field_walk_c::option_expansion(const c_type_node *variable_type, const c_type_node *element_type,
                                    walk_state &state, int32_t ranges, std::string &option, int32_t index,
                                    int32_t value_index)
{
    // An option other than the initial value that contains an init word is kept as written, since
    // it refers to the initial value instead of giving a value to split.
    if (index != OPTION_INIT && contains_init_word(option.c_str()))
        return;
    // An absent option has no tree and is left empty here. With ranges still to go the walk
    // continues, even without a tree.
    tree_holder value(analyse(option));
    if (!value.node && ranges == 0)
        return;
    if (value.node && value.node->kind == EXPR_LIST) {
        expr_node *rebuilt = C_CPP_expr_new(EXPR_LIST);
        bool any = false;
        for (int32_t k = 0; k < value.node->count; ++k) {
            const expr_node *element = value.node->elements ? value.node->elements[k] : nullptr;
            if (!element) {
                C_CPP_expr_list_append(rebuilt, nullptr);
                continue;
            }
            const bool designated = element->kind == EXPR_DESIGNATED;
            std::string single[OPTION_COUNT];
            single[index] = image(designated ? element->c : element);
            // Each element is walked on a copy of the state with only its own option filled in, so
            // the caller's reference text and counters stay as they were.
            walk_state copy = state;
            walk(element_type, copy, ranges - 1, single, value_index);
            if (!single[index].empty())
                any = true;
            // The rewritten text goes back as a name node, so that printing the rebuilt list
            // repeats it. For a designated element the designators are copied and only the value
            // is replaced, an empty value becoming an omitted one.
            expr_node *text = C_CPP_expr_name(single[index].c_str());
            if (designated) {
                expr_node *a = nullptr, *b = nullptr;
                C_CPP_expr_copy(&a, element->a);
                C_CPP_expr_copy(&b, element->b);
                text = C_CPP_expr_make(EXPR_DESIGNATED, a, b, text ? text : C_CPP_expr_new(EXPR_OMITTED));
            }
            C_CPP_expr_list_append(rebuilt, text);
        }
        // When no element has any text left, the whole option becomes empty instead of a list of
        // empty places.
        option = any ? image(rebuilt) : std::string();
        C_CPP_expr_free(&rebuilt);
        return;
    }
    // A value with the array's own type is indexed with the loop variable of this level. For an
    // int[3][4] variable, the option ref becomes ref[I1], and the walk of the element type then
    // makes it ref[I1][I2].
    if (ranges == 0 && value.node && value_type_matches_c(state.variable.c_str(), value.node, variable_type, index))
        option += "[I" + std::to_string(value_index) + "]";
    std::string single[OPTION_COUNT];
    single[index] = option;
    walk_state copy = state;
    walk(element_type, copy, ranges - 1, single, value_index + 1);
    option = single[index];
}

void field_walk_c::walk(const c_type_node *type, walk_state &state, int32_t ranges, std::string *options,
                        int32_t value_index)
{
    // The counter goes down in the destructor, so every return of this method keeps it right,
    // including the error return for types nested beyond the limit.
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
        // Each option makes its own walk on a copy of the state. The variable itself then goes on
        // without options, otherwise they would be rewritten twice.
        if (options)
            for (int32_t i = 0; i < OPTION_COUNT; ++i)
                option_expansion(type, type, state, ranges, options[i], i, value_index);
        walk(type, state, 0, nullptr, value_index);
        return;
    }
    switch (type->kind) {
    case C_TYPEDEF:
        walk(C_typedef_of(type) ? C_typedef_of(type)->aliased : nullptr, state, ranges, options, value_index);
        return;
    case C_QUALIFIER:
        walk(C_qualifier_of(type) ? C_qualifier_of(type)->type : nullptr, state, ranges, options, value_index);
        return;
    case C_ARRAY: {
        // An array taken as a character string is one field, so no index range is added and the
        // walk ends here.
        if (C_is_char_string(type))
            return;
        std::string dimension;
        if (array_dimension(type, dimension)) {
            state.variable += index_range_text(dimension);
        } else {
            emit_warning_c("ERTAILTAB", state.variable.c_str());
            state.variable += "[0..0]";
        }
        const c_type_node *element = C_array_of(type)->element;
        // The options are rewritten after the variable got its range but before the walk goes
        // deeper. A union below then finds the member that the options selected, because the last
        // walk passes no options.
        if (options)
            for (int32_t i = 0; i < OPTION_COUNT; ++i)
                option_expansion(type, element, state, 0, options[i], i, value_index);
        // The extended reference is analysed again to get the element's type as the analyser sees
        // it; the declared element type is used when that gives none.
        tree_holder extended(analyse(state.variable));
        const c_type_node *next = type_of(extended.node);
        walk(next ? next : element, state, 0, nullptr, value_index + 1);
        return;
    }
    case C_STRUCT:
        walk_struct(type, state, options, value_index);
        return;
    case C_UNION:
        union_member_choice(type, state, options, value_index);
        return;
    default:
        return;
    }
}

// Enters just one member, the one that holds the target field, and returns after it. Members
// before it only add their field counts to passed.
void field_walk_c::walk_struct(const c_type_node *type, walk_state &state, std::string *options, int32_t value_index)
{
    state.structure = 1;
    const c_struct_payload *payload = C_struct_of(type);
    if (!payload)
        return;
    int32_t number = 0;
    for (const c_field_entry *cell = payload->first; cell; cell = cell->next) {
        if (!cell->symbol)
            continue;
        ++number;
        const int32_t n = C_count_fields(cell->symbol->type);
        // With target 4 and members of 1, 2 and 3 fields, the first two are skipped and passed
        // becomes 3. The third is entered, and its nested walk goes on counting from 3.
        if (state.passed + n < target) {
            state.passed += n;
            continue;
        }
        // Entering the first member of a structure that is itself a first member gives 2 in
        // brackets[0]; any other member sets it back to 0. brackets[1] does the same for last
        // members.
        state.brackets[0] = cell == payload->first ? state.brackets[0] + 1 : 0;
        state.brackets[1] = cell == payload->last ? state.brackets[1] + 1 : 0;
        const char *name = cell->symbol->name;
        if (name)
            state.variable += std::string(".") + name;
        if (options)
            for (int32_t i = 0; i < OPTION_COUNT; ++i) {
                std::string &option = options[i];
                if (option.empty() || (i != OPTION_INIT && contains_init_word(option.c_str())))
                    continue;
                // the option becomes the member's element of a list value
                // (a value that is no list stays as it is)
                const auto take_element = [&](const expr_node *tree) {
                    if (!tree || tree->kind != EXPR_LIST)
                        return;
                    std::string slot;
                    // number counts members from 1, while list elements are taken from 0.
                    C_CPP_value_element_image(number - 1, tree, slot, file_or_empty(), line_now());
                    option = slot;
                };
                if (const expr_node *known = expansions().find(option, type)) {
                    take_element(known);
                    continue;
                }
                // The message count is noted before the analysis, so that a list which caused a
                // message can be told apart below and is not kept.
                const uint64_t shown = msg_shown_count();
                expr_node *value = analyse(option);
                if (!value)
                    continue;
                // This is noted before the expansion, which receives the address of value and may
                // replace the tree.
                const bool list = value->kind == EXPR_LIST;
                // A value of the same structure type is narrowed by name: for member x, ref
                // becomes ref.x. Any other value is expanded, and if it is a list its element for
                // this member is taken.
                if (value_type_matches_c(state.variable.c_str(), value, type, i)) {
                    if (name)
                        option += std::string(".") + name;
                } else {
                    C_expand_struct_values(&value, type, file_or_empty(), line_now());
                    expansion_memo &memo = expansions();
                    if (list && value && msg_shown_count() == shown && memo.lists.size() < expansion_memo::LIMIT) {
                        memo.lists.push_back({option, type, value});
                        // The memo now owns the tree, so the local pointer is dropped. The key was
                        // copied by push_back before take_element overwrites option.
                        value = nullptr;
                        take_element(memo.lists.back().tree);
                        continue;
                    }
                    take_element(value);
                }
                decl_free_expr(&value);
            }
        walk(cell->symbol->type, state, 0, options, value_index);
        return;
    }
}

// Settles which member the options ask for, stores it in the union's payload and continues the
// walk in that member. Later walks without options read the stored choice.
void field_walk_c::union_member_choice(const c_type_node *type, walk_state &state, std::string *options,
                                       int32_t value_index)
{
    c_union_payload *payload = C_union_of(type);
    if (!payload)
        return;
    // The kept expansions may depend on the member selected before, and that selection is about to
    // change.
    expansions().clear();
    int32_t chosen[3] = {0, 0, 0};
    bool designated_any = false;
    if (options)
        for (int32_t i = OPTION_INIT; i <= OPTION_MIN; ++i) {
            // Only a list whose first element is designated names a member. The maximum and delta
            // options are not looked at for this.
            tree_holder value(analyse(options[i]));
            if (!value.node || value.node->kind != EXPR_LIST || value.node->count < 1 || !value.node->elements ||
                !value.node->elements[0] || value.node->elements[0]->kind != EXPR_DESIGNATED)
                continue;
            const expr_node *element = value.node->elements[0];
            const expr_node *designator = element->a;
            if (designator && designator->kind == EXPR_INT) {
                if (element->b)
                    emit_warning_c("LISTEINVA", image(designator).c_str());
                int32_t x = 0;
                pint_to_int_clamped(x, designator->value);
                chosen[i] = x;
            } else if (designator && designator->kind == EXPR_NAME && designator->name) {
                // Members count from 1 here, so 0 means that no member was named.
                chosen[i] = C_field_index(type, designator->name);
            }
            designated_any = true;
            // Only the value behind the designator is kept, as the member is now recorded in
            // chosen.
            options[i] = image(element->c);
        }
    int32_t member = 0;
    if (options) {
        // Options that name no member follow those that do. If only the expected value names
        // member 2, k, e and m all become 2 and no message comes. If the initial value names 1 and
        // the expected value 2, then e+m is 3 against 2*k = 2, so VALINITVA is given and member 1
        // is used.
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
            emit_warning_c("VALINITVA", state.variable.c_str());
        member = k;
    } else {
        member = payload->selected;
    }
    // Without a usable member the first one is taken. The warning comes only when an initial,
    // expected, minimum or maximum text exists, because only then could the choice matter.
    const bool all_empty = !options || (options[OPTION_INIT].empty() && options[OPTION_EV].empty() &&
                                        options[OPTION_MIN].empty() && options[OPTION_MAX].empty());
    std::string path;
    int32_t counter = 0;
    // Members are numbered from 1 here, from 0 by the path operation.
    c_field_entry *cell = member > 0 ? C_field_path(type, member - 1, &counter, path, 0) : nullptr;
    if (!cell) {
        if (!all_empty)
            emit_warning_c("CHAMUNION", state.variable.c_str());
        member = 1;
        path.clear();
        counter = 0;
        cell = C_field_path(type, 0, &counter, path, 0);
    }
    payload->selected = member;
    state.variable += path;
    if (options && cell && cell->symbol)
        for (int32_t i = 0; i < OPTION_COUNT; ++i) {
            std::string &option = options[i];
            if (option.empty())
                continue;
            tree_holder value(analyse(option));
            // A value of the same union type gets the member's name appended, so ref becomes
            // ref.x. An undesignated list loses its outer braces: {5} becomes a blank and 5, which
            // then reads as the member's own value.
            if (value.node && value_type_matches_c(state.variable.c_str(), value.node, type, i)) {
                if (cell->symbol->name)
                    option += std::string(".") + cell->symbol->name;
            } else if (!designated_any && value.node && value.node->kind == EXPR_LIST) {
                const size_t open = option.find('{');
                const size_t close = option.rfind('}');
                if (open != std::string::npos && close != std::string::npos && close > open) {
                    option.erase(close, 1);
                    option[open] = ' ';
                }
            }
        }
    // The type comes from the extended reference, with the member's declared type as fallback, so
    // the walk can go on when the analysis gives nothing.
    tree_holder extended(analyse(state.variable));
    const c_type_node *next = type_of(extended.node);
    if (!next && cell && cell->symbol)
        next = cell->symbol->type;
    walk(next, state, 0, options, value_index);
}

} // namespace

// Each call delivers one field: it raises field_counter, rewrites the variable and the options for
// that field, and returns 1 after the last one. The counter must be 0 at the start of a statement
// and stay untouched between calls. For a structure of 3 fields the calls return 0, 0 and 1.
int32_t check_variable_type_c(const char *name, std::string &variable, int32_t &field_counter,
                              var_statement &statement, int32_t &structure, int32_t &generate, int32_t &is_const)
{
    generate = 0;
    value_options &o = statement.options;
    const std::string name_text = name ? name : "";
    // *p becomes (*p), so that a member name or index appended later applies to the object and not
    // to p.
    variable = !name_text.empty() && name_text[0] == '*' ? "(" + name_text + ")" : name_text;
    if (++field_counter == 1)
        expansions().clear();
    int32_t done = 0;
    tree_holder tree(analyse(variable));
    if (!tree.node) {
        done = 1;
    } else {
        if (expr_reference_kind(tree.node, false) == -1)
            o.not_assignable = 1;
        const c_type_node *type = type_of(tree.node);
        field_walk_c walker{field_counter};
        walk_state state;
        state.variable = variable;
        std::string options[OPTION_COUNT] = {o.init_text, o.ev_text, o.min_text, o.max_text, o.delta_text};
        // The number of ranges comes from the reference as written, and the loop variables for
        // values start at I1.
        walker.walk(type, state, type_pointer_count(tree.node), options, 1);
        o.init_text = options[OPTION_INIT];
        o.ev_text = options[OPTION_EV];
        o.min_text = options[OPTION_MIN];
        o.max_text = options[OPTION_MAX];
        o.delta_text = options[OPTION_DELTA];
        o.bracket_counts[0] = state.brackets[0];
        o.bracket_counts[1] = state.brackets[1];
        // structure is only ever raised here, so the caller must clear it before the first round.
        if (state.structure)
            structure = 1;
        variable = state.variable;
        // Fields are counted on the type of the original reference, while constness, kind and
        // index checks use the fully extended one.
        const int32_t count = type ? C_count_fields(type) : 0;
        tree_holder extended(analyse(variable));
        const c_type_node *field_type = type_of(extended.node);
        is_const = field_type && C_is_const(field_type) ? 1 : 0;
        if (extended.node)
            C_check_indexes(extended.node, file_or_empty(), line_now(), decl_current_scope(), decl_diag_callback);
        const type_kind kind = type_kind_c(field_type);
        // A field of kind INCONNU ends the statement at once and nothing is generated for it, even
        // if more fields follow.
        done = field_counter >= count || kind == INCONNU ? 1 : 0;
        generate = kind != INCONNU ? 1 : 0;
    }
    o.field_last = done;
    o.field_first = field_counter == 1 ? 1 : 0;
    o.fields_done = done;
    o.first_call = field_counter == 1 ? 1 : 0;
    return done;
}

namespace {

// type_text_split_c; with texts false the C text is not printed (the kind,
// French name and size are the same).
void split_type_c(const c_type_node *type, type_kind &kind, std::string &french, std::string &c_text, int32_t &size,
                  bool texts)
{
    // size is not reset: only an integral type sets it, and for other types the caller keeps the
    // value it passed in.
    french.clear();
    c_text.clear();
    kind = INCONNU;
    // A missing type counts as int, so type_kind_c gives ENTIER for null and not INCONNU.
    if (!type) {
        kind = ENTIER;
        french = "entier";
        c_text = "int";
        return;
    }
    // Only a qualifier comes round again; the other kinds return from the switch. Qualifiers
    // stepped over are not part of the printed text, as type has moved on by then.
    for (int32_t depth = 0; type && depth < TYPE_WALK_LIMIT; ++depth) {
        switch (type->kind) {
        case C_INTEGRAL: {
            const base_payload *base = C_base_of(type);
            kind = ENTIER;
            if (!base) {
                french = "entier";
                c_text = "int";
                return;
            }
            // A negative bit count marks a signed type, and size keeps that sign. A signed char
            // becomes CARACTERE, while an unsigned char stays ENTIER with the name unsigned.
            const bool is_signed = base->bits < 0;
            if (base->char_flag && is_signed) {
                kind = CARACTERE;
                french = "caractere";
            } else {
                french = is_signed && !base->char_flag ? "entier" : "unsigned";
            }
            if (texts)
                c_text = printed(type);
            size = base->bits;
            return;
        }
        case C_FLOATING: {
            const float_payload *payload = C_float_of(type);
            // The first letter of the type's name decides: d for double, l for long double, and
            // float for anything else, also when there is no name.
            const char first = payload && payload->name ? payload->name[0] : 0;
            kind = REEL;
            french = first == 'd' ? "double" : first == 'l' ? "longdouble" : "float";
            if (texts)
                c_text = printed(type);
            return;
        }
        case C_POINTER: {
            const c_pointer_payload *payload = C_pointer_of(type);
            const c_type_node *pointee = payload ? C_strip(payload->pointee) : nullptr;
            if (!payload || !payload->pointee) {
                kind = POINTEUR;
                french = "pointeur";
                c_text = "void *";
            } else if (C_is_char_string(type)) {
                // With trace records enabled a character pointer counts as a string, CHAINE;
                // without them it is PTR_CHAINE.
                const bool records = tdc_enabled();
                kind = records ? CHAINE : PTR_CHAINE;
                french = records ? "chaine" : "ptr_chaine";
                c_text = "char *";
            } else if (pointee && pointee->kind == C_FUNCTION) {
                kind = FUNCPOINTEUR;
                french = "pointeur";
                if (texts)
                c_text = printed(type);
            } else {
                kind = POINTEUR;
                french = "pointeur";
                if (texts)
                c_text = printed(type);
            }
            return;
        }
        case C_ARRAY:
            if (C_is_char_string(type)) {
                kind = CHAINE;
                french = "chaine";
            } else {
                kind = POINTEUR;
                french = "pointeur";
            }
            if (texts)
                c_text = printed(type);
            return;
        case C_ENUM:
            kind = ENTIER;
            french = "entier";
            if (texts)
                c_text = printed(type);
            return;
        case C_STRUCT:
        case C_UNION:
            // A structure or union has no single value, so its kind stays INCONNU; field_walk_c
            // has to reach a member first.
            kind = INCONNU;
            if (texts)
                c_text = printed(type);
            return;
        case C_TYPEDEF: {
            const c_typedef_payload *payload = C_typedef_of(type);
            std::string ignored;
            // Kind, French name and size come from the aliased type, but the C text is printed
            // from the typedef itself, so the text of the inner call is thrown away.
            split_type_c(payload ? payload->aliased : nullptr, kind, french, ignored, size, texts);
            if (texts)
                c_text = printed(type);
            return;
        }
        case C_FUNCTION:
            kind = POINTEUR;
            french = "pointeur";
            if (texts)
                c_text = printed(type);
            return;
        case C_VOID:
            kind = ENTIER;
            french = "entier";
            c_text = "void";
            return;
        case C_QUALIFIER:
            type = C_qualifier_of(type) ? C_qualifier_of(type)->type : nullptr;
            continue;
        default:
            kind = INCONNU;
            return;
        }
    }
}

} // namespace

// Kept lists are found by text and type address alone, which would not show that a new declaration
// changed the meaning of a name in the text.
void value_expansions_forget_c() { expansions().clear(); }

void type_text_split_c(const c_type_node *type, type_kind &kind, std::string &french, std::string &c_text,
                       int32_t &size)
{
    split_type_c(type, kind, french, c_text, size, true);
}

// Passes false for the texts, so that asking for the kind does not print the type each time.
type_kind type_kind_c(const c_type_node *type)
{
    type_kind kind = INCONNU;
    std::string french, c_text;
    int32_t size = 0;
    split_type_c(type, kind, french, c_text, size, false);
    return kind;
}

// Returns 1 when the value as a whole has the given type. The callers then append an index or a
// member name to it instead of splitting it.
int32_t value_type_matches_c(const char *variable, const expr_node *value, const c_type_node *type, int32_t)
{
    if (!value || value->kind == EXPR_LIST || value->kind == EXPR_OMITTED || !type)
        return 0;
    // The type is worked out on a copy, because the value is const and the analyser takes a tree
    // it may change. The silent callback keeps a value that cannot be typed from giving messages
    // here.
    expr_node *copy = nullptr;
    C_CPP_expr_copy(&copy, value);
    const c_type_node *value_type = decl_c_expr_type(copy, C_CPP_silent_callback);
    decl_free_expr(&copy);
    const c_type_node *a = C_strip(value_type);
    const c_type_node *b = C_strip(type);
    if (!a || !b)
        return 0;
    // Arrays are compared by their printed declarations, since two nodes can describe the same
    // type. Different ones give a warning as well as 0.
    if (a->kind == C_ARRAY && b->kind == C_ARRAY) {
        if (printed(a) == printed(b))
            return 1;
        emit_warning_c("TYPEINCOM", variable);
        return 0;
    }
    if (a == b)
        return 1;
    // Two nodes can share one structure, so the payload decides; a missing payload never matches.
    if ((a->kind == C_STRUCT || a->kind == C_UNION) && a->kind == b->kind)
        return a->payload && a->payload == b->payload ? 1 : 0;
    return 0;
}

// Adds one range per round until the type is no longer an array: for int t[3][4], t becomes
// t[0..2] and then t[0..2][0..3]. An array taken as a character string ends the loop without a
// range of its own.
void array_size_text_c(const char *reference, std::string &out)
{
    const std::string text = reference ? reference : "";
    std::vector<char> compressed(text.size() + 2);
    str_compress_unquoted(text.c_str(), compressed.data(), 3);
    out = compressed.data();
    for (int32_t level = 0; level < TYPE_WALK_LIMIT; ++level) {
        tree_holder tree(analyse(out));
        const c_type_node *type = type_of(tree.node);
        for (int32_t depth = 0; type && type->kind == C_TYPEDEF && depth < TYPE_WALK_LIMIT; ++depth)
            type = C_typedef_of(type) ? C_typedef_of(type)->aliased : nullptr;
        if (!type || type->kind != C_ARRAY || C_is_char_string(type))
            return;
        std::string dimension;
        if (array_dimension(type, dimension)) {
            out += index_range_text(dimension);
        } else {
            // The warning names the reference as it was given, not the text extended so far.
            emit_warning_c("ERTAILTAB", text.c_str());
            out += "[0..0]";
        }
    }
}

namespace {

// The enumerator a name designates, with its enumeration; values computed.
c_enumerator *find_enumerator(const expr_node *node, c_type_node **enumeration)
{
    *enumeration = nullptr;
    // Only a plain name can be an enumerator here; an expression such as RED+1 is left to be
    // printed as it is.
    if (!node || node->kind != EXPR_NAME || !node->name)
        return nullptr;
    c_enumerator *found = C_find_enumerator(node->name, decl_c_table(), enumeration);
    if (found && *enumeration) {
        const c_enum_payload *payload = C_enum_of(*enumeration);
        // Enumerator values are computed on first need, so they must be settled before
        // enumerator_value reads one.
        if (payload && !payload->computed)
            C_eval_enumerators(*enumeration, decl_current_scope(), file_or_empty(), line_now());
    }
    return found;
}

std::string enumerator_value(const c_enumerator *e)
{
    char text[PINT_IMAGE_SIZE];
    pint_image(e->value, 1, 0, text);
    return text;
}

// Appends the image of the node to out, with enumerator names used as indexes replaced by their
// values, and tells whether any was replaced. With RED equal to 0, t[RED][2] becomes t[0][2].
bool rewrite(std::string &out, const expr_node *node, int32_t depth)
{
    if (!node)
        return false;
    if (depth > TYPE_WALK_LIMIT) {
        out += image(node);
        return false;
    }
    c_type_node *enumeration = nullptr;
    if (node->kind == EXPR_SUBSCRIPT) {
        // The part on the left is written first, so that out grows in the order of the source
        // text.
        bool replaced = rewrite(out, node->a, depth + 1);
        if (const c_enumerator *e = find_enumerator(node->b, &enumeration)) {
            out += "[" + enumerator_value(e) + "]";
            replaced = true;
        } else {
            out += "[" + image(node->b) + "]";
        }
        return replaced;
    }
    if (node->kind == EXPR_SLICE) {
        bool replaced = rewrite(out, node->a, depth + 1);
        // The lower bound decides: if it is an enumerator, the upper one is searched by name in
        // the same enumeration, and BORSUPINC is given when it is not there. If it is not, both
        // bounds are copied unchanged.
        const c_enumerator *low = find_enumerator(node->b, &enumeration);
        out += "[" + (low ? enumerator_value(low) : image(node->b));
        if (low) {
            replaced = true;
            const c_enum_payload *payload = C_enum_of(enumeration);
            const c_enumerator *high = nullptr;
            if (payload && node->c && node->c->kind == EXPR_NAME && node->c->name)
                for (const c_enumerator *e = payload->first; e; e = e->next)
                    if (e->name && std::strcmp(e->name, node->c->name) == 0) {
                        high = e;
                        break;
                    }
            if (high)
                out += ".." + enumerator_value(high);
            else
                emit_error_c("BORSUPINC", image(node->c).c_str());
        } else {
            out += ".." + image(node->c);
        }
        out += "]";
        return replaced;
    }
    if (node->kind == EXPR_MEMBER) {
        bool replaced = rewrite(out, node->a, depth + 1);
        // The object's image is cut off the front of the member's image, which leaves the operator
        // and the name. For t[RED].x the rest is .x, and it goes behind the rewritten t[0].
        const std::string member = image(node);
        const std::string object = image(node->a);
        out += member.substr(member.compare(0, object.size(), object) == 0 ? object.size() : 0);
        return replaced;
    }
    // Other kinds of node are copied whole, so enumerators inside them keep their names.
    out += image(node);
    return false;
}

} // namespace

int32_t enum_index_rewrite_c(std::string &reference, const expr_node *node)
{
    std::string out;
    // The reference is overwritten only after a replacement, so otherwise its original spelling
    // stays, blanks included.
    const bool replaced = rewrite(out, node, 0);
    if (replaced)
        reference = out;
    return replaced ? 1 : 0;
}

void reference_index_eval_c(std::string &reference, qualified_name_part *&head, int32_t &replaced)
{
    replaced = 0;
    tree_holder tree(analyse(reference));
    if (!tree.node)
        return;
    if (enum_index_rewrite_c(reference, tree.node)) {
        replaced = 1;
        // The parts in head describe the old text, so they are parsed again after a change;
        // without one both stay as they were.
        parse_variable_reference(reference.c_str(), head);
    }
}

int32_t enum_records_write_c(c_type_node *enumeration)
{
    c_enum_payload *payload = C_enum_of(enumeration);
    if (!payload)
        return 0;
    // word holds the number given on the first call, so an enumeration is recorded once and later
    // calls only return its number. A missing payload gives 0.
    if (payload->word > 0)
        return payload->word;
    C_eval_enumerators(enumeration, decl_current_scope(), file_or_empty(), line_now());
    const int32_t number = ++ut_c().enum_record_counter;
    payload->word = number;
    tdc_write_record("Y" + std::to_string(number) + " " + (payload->tag ? payload->tag : ""));
    // An enumeration numbered 3 with tag color and the enumerators RED = 0 and GREEN = 1 gives the
    // records Y3 color, Y0 RED, Y1 GREEN and the closing Y0 0.
    for (const c_enumerator *e = payload->first; e; e = e->next)
        tdc_write_record("Y" + enumerator_value(e) + " " + (e->name ? e->name : ""));
    tdc_write_record("Y0 0");
    return number;
}
