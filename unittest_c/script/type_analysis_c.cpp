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
#include "environments.h"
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
#include "type_walk.h"
#include "ut_library.h"

#include <cstring>
#include <vector>

namespace {

// Answers the C build's questions about types: steps through a variable field by field, names the
// kind, French name and C text of a type, rewrites enumerators used as indexes and writes
// enumeration records. Reference texts are analysed into expression trees, typed against the
// analyser's C symbol table, then handed to templates shared through field_walk_c, which supplies
// the C model's side of the walk. Calls share the analyser's current table, file, line and scope,
// and a memo of expanded brace lists that the first round of each variable clears. Trees obtained
// here belong to the caller unless the memo takes them.
struct listing_target {
    std::string path;
    FILE *stream = nullptr;
};

// The context must be the listing_target given by symbol_listing_write_c, since the cast checks
// nothing.
bool write_listing_line(const char *line, void *context)
{
    listing_target &target = *static_cast<listing_target *>(context);
    file_write_line(target.path.c_str(), target.stream, line);
    return true;
}

} // namespace

// The one table object is emptied, set up and selected again in that order, then the block levels
// left from the earlier analysis go.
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

// The image is built in its own string because the source text is still being read during the
// call. expr_comma_mode is global state and is 0 on return, whatever it was before.
void expression_normalise_c(std::string &text)
{
    // A list of texts keeps its commas in the image.
    expr_comma_mode = 1;
    std::string image;
    C_normalise_expr(text.c_str(), image, int32_t(decl_current_line()));
    expr_comma_mode = 0;
    text = image;
}

// An empty listing path means no listing is wanted, and then no file is created. The two
// parameters are unused: the path comes from symbol_listing_path. The target lives on this stack
// frame, so its stream serves just for the duration of the write.
void symbol_listing_write_c(const char *, const char *)
{
    listing_target target;
    target.path = symbol_listing_path();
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

// An empty text gives no tree without reaching the analyser. A tree that is returned must be freed
// by the caller, by decl_free_expr or a tree_holder.
expr_node *analyse(const std::string &text)
{
    return text.empty() ? nullptr : decl_analyse_expr_c(text.c_str());
}

// The messages of the typing. A statement an environment with parameters
// stores names them where values go (`table[IDX]`): its copies, the
// arguments in their place, are typed with their messages at each USE.
analyser_callback typing_messages() { return env_block_with_parameters() ? C_CPP_silent_callback : decl_diag_callback; }

// Typing may put out messages through the chosen callback; silent_type in the field walk is the
// variant to use for a mere probe.
const c_type_node *type_of(expr_node *node) { return node ? decl_c_expr_type(node, typing_messages()) : nullptr; }

const char *file_or_empty() { return decl_current_file() ? decl_current_file() : ""; }
int32_t line_now() { return int32_t(decl_current_line()); }

// Prints the type as a declaration with an empty name, then joins the three parts; blanks left at
// the end for the absent name are dropped.
std::string printed(const c_type_node *type)
{
    std::string specifiers, prefix, suffix;
    C_print_decl(type, specifiers, prefix, suffix, 0, "", 0, 0);
    std::string text = specifiers + prefix + suffix;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// False for a type without array payload, so callers can pass any type. The payload carries both a
// dimension expression and a value, and array_dimension_of makes the text from them.
bool array_dimension(const c_type_node *array, std::string &dimension)
{
    const c_array_payload *payload = C_array_of(array);
    return payload && array_dimension_of(payload->dimension, payload->value, dimension, analyse);
}

// The C build reads no macro of the program in a dimension.
std::string index_range_text(const std::string &dimension)
{
    return "[0.." + last_index_of(dimension, analyse, C_fold_expr) + "]";
}

// The brace lists given for a structure, as expanded for its members, kept
// over the rounds of one statement: each round takes its member's element
// from the same expansion instead of analysing and expanding the list
// again. A list whose analysis or expansion said something is not kept (the
// message comes each round), and the lists go when the statement starts,
// when a union's member is chosen (an expansion may read it) and when a
// declaration reaches the analyser (one may name what it declares).
struct expanded_list {
    // Text and type together are the key: the same braces given for two structures expand
    // differently. The type is compared by address.
    std::string text;
    const c_type_node *type = nullptr;
    expr_node *tree = nullptr;   // owned
};

struct expansion_memo {
    // Once this many lists are kept, further ones are expanded again each round and freed there,
    // which costs time but changes no result.
    static constexpr size_t LIMIT = 16;
    std::vector<expanded_list> lists;
    // The entries are plain structures that free nothing themselves, so the trees must be freed
    // here before the vector drops its pointers.
    void clear()
    {
        for (expanded_list &l : lists)
            decl_free_expr(&l.tree);
        lists.clear();
    }
    ~expansion_memo() { clear(); }
    // The tree is lent: it stays owned by the memo and is gone after the next clear, so use it at
    // once and do not free it.
    const expr_node *find(const std::string &text, const c_type_node *type) const
    {
        for (const expanded_list &l : lists)
            if (l.type == type && l.text == text)
                return l.tree;
        return nullptr;
    }
};

expansion_memo &expansions()
{
    static expansion_memo memo;
    return memo;
}

// The field walk of the C model: every member of a structure counts.
struct field_walk_c : field_walk_base<field_walk_c, c_type_node> {
    static walk_shape shape(const c_type_node *type)
    {
        switch (type->kind) {
        case C_TYPEDEF:
        case C_QUALIFIER:
            return walk_shape::alias;
        case C_ARRAY:
            return walk_shape::array;
        case C_STRUCT:
            return walk_shape::structure;
        case C_UNION:
            return walk_shape::union_type;
        default:
            return walk_shape::other;
        }
    }
    // Gives the type one step below a typedef or qualifier, or null when the payload is absent.
    // The type must be one of the two kinds that shape calls alias.
    static const c_type_node *aliased(const c_type_node *type)
    {
        if (type->kind == C_TYPEDEF)
            return C_typedef_of(type) ? C_typedef_of(type)->aliased : nullptr;
        return C_qualifier_of(type) ? C_qualifier_of(type)->type : nullptr;
    }
    static bool is_typedef(const c_type_node *type) { return type->kind == C_TYPEDEF; }
    static const c_type_node *silent_type(expr_node *node) { return decl_c_expr_type(node, C_CPP_silent_callback); }
    static const c_type_node *strip(const c_type_node *type) { return C_strip(type); }
    static std::string printed(const c_type_node *type) { return ::printed(type); }
    static bool char_string(const c_type_node *type) { return C_is_char_string(type) != 0; }
    // On false the range is left as it was.
    static bool array_range(const c_type_node *type, std::string &range)
    {
        std::string dimension;
        if (!array_dimension(type, dimension))
            return false;
        range = index_range_text(dimension);
        return true;
    }
    // Needs an array that has its payload, for the pointer is followed without a test.
    static const c_type_node *element(const c_type_node *type) { return C_array_of(type)->element; }
    static expr_node *analyse(const std::string &text) { return ::analyse(text); }
    static const c_type_node *type_of(expr_node *node) { return ::type_of(node); }
    static bool matches(const char *variable, const expr_node *value, const c_type_node *type, int32_t index)
    {
        return value_type_matches_c(variable, value, type, index) != 0;
    }

    // A union's choice of member may read what an expansion kept.
    static bool union_enter(const c_type_node *type)
    {
        if (!C_union_of(type))
            return false;
        expansions().clear();
        return true;
    }
    static int32_t field_index(const c_type_node *type, const char *name) { return C_field_index(type, name); }
    static int32_t selected_member(const c_type_node *type) { return C_union_of(type)->selected; }
    static void select_member(const c_type_node *type, int32_t member) { C_union_of(type)->selected = member; }
    // Members are numbered from 1 here, from 0 by the path operation.
    static c_field_entry *member_path(const c_type_node *type, int32_t member, int32_t &counter, std::string &path)
    {
        return C_field_path(type, member - 1, &counter, path, 0);
    }

    void walk_struct(const c_type_node *type, walk_state &state, std::string *options, int32_t value_index);
};

// Descends into the one member that holds the target field, adding its name to the variable and
// cutting each option down to that member's part. One call takes one path through the nested
// structures, because the loop returns after the first member entered.
void field_walk_c::walk_struct(const c_type_node *type, walk_state &state, std::string *options, int32_t value_index)
{
    state.structure = 1;
    const c_struct_payload *payload = C_struct_of(type);
    if (!payload)
        return;
    // Counts just the cells that have a symbol, so it is also the position of the member's element
    // in a brace list.
    int32_t number = 0;
    for (const c_field_entry *cell = payload->first; cell; cell = cell->next) {
        if (!cell->symbol)
            continue;
        ++number;
        const int32_t n = C_count_fields(cell->symbol->type);
        // Members wholly before the target are skipped by their field count. With members of 1, 3
        // and 1 fields and target 4, the first is skipped (0 + 1 < 4, passed becomes 1) and the
        // second is entered (1 + 3 is not below 4), where the search goes on from passed 1.
        if (state.passed + n < target) {
            state.passed += n;
            continue;
        }
        // Counts how many enclosing structures in a row have the path at their first member, and
        // the next line the same for the last. For a structure holding {a, b} and then c, the
        // field a adds 1 at both levels, while b sets the first count back to 0 and the last count
        // to 1. A middle member resets both.
        state.brackets[0] = cell == payload->first ? state.brackets[0] + 1 : 0;
        state.brackets[1] = cell == payload->last ? state.brackets[1] + 1 : 0;
        const char *name = cell->symbol->name;
        // A member without name adds nothing, so its own fields follow directly on the outer
        // reference.
        if (name)
            state.variable += std::string(".") + name;
        if (options)
            for (int32_t i = 0; i < OPTION_COUNT; ++i) {
                std::string &option = options[i];
                // An empty option has nothing to cut, and options other than OPTION_INIT that
                // contain the init word are passed on whole.
                if (option.empty() || (i != OPTION_INIT && contains_init_word(option.c_str())))
                    continue;
                // the option becomes the member's element of a list value
                // (a value that is no list stays as it is)
                const auto take_element = [&](const expr_node *tree) {
                    if (!tree || tree->kind != EXPR_LIST)
                        return;
                    // The image is written to a separate string and assigned afterwards, so the
                    // option is replaced in one step.
                    std::string slot;
                    C_CPP_value_element_image(number - 1, tree, slot, file_or_empty(), line_now());
                    option = slot;
                };
                // The lookup uses the option as it stands at this level, before it is cut; a
                // nested structure therefore has its own key, made of the inner braces and the
                // inner type.
                if (const expr_node *known = expansions().find(option, type)) {
                    take_element(known);
                    continue;
                }
                // Taken before the analysis so that a message from either the analysis or the
                // expansion shows as a changed count.
                const uint64_t shown = msg_shown_count();
                expr_node *value = analyse(option);
                if (!value)
                    continue;
                // Must be noted before the expansion, which receives the address of the pointer
                // and may change the tree.
                const bool list = value->kind == EXPR_LIST;
                // A value that already has the structure's type is followed by member access
                // instead of being expanded: for member x, the option s becomes s.x.
                if (value_type_matches_c(state.variable.c_str(), value, type, i)) {
                    if (name)
                        option += std::string(".") + name;
                } else {
                    C_expand_struct_values(&value, type, file_or_empty(), line_now());
                    expansion_memo &memo = expansions();
                    if (list && value && msg_shown_count() == shown && memo.lists.size() < expansion_memo::LIMIT) {
                        // The option is copied in as the key before take_element overwrites it;
                        // the other order would store the cut element and later rounds would miss.
                        // The memo now owns the tree, hence the null pointer and the jump past
                        // decl_free_expr.
                        memo.lists.push_back({option, type, value});
                        value = nullptr;
                        take_element(memo.lists.back().tree);
                        continue;
                    }
                    take_element(value);
                }
                decl_free_expr(&value);
            }
        // Done after the options, as entering a union below clears the memo and with it the trees
        // used above.
        walk(cell->symbol->type, state, 0, options, value_index);
        return;
    }
}

} // namespace

// One round of the walk over a variable's fields. The caller starts field_counter at 0 and calls
// again with the same counter until the result is 1; each call moves to the next field and
// rebuilds the variable from the name. is_const is written only when a field was reached and
// typed, so it keeps its old value on the other ways out.
int32_t check_variable_type_c(const char *name, std::string &variable, int32_t &field_counter,
                              var_statement &statement, int32_t &structure, int32_t &generate, int32_t &is_const)
{
    generate = 0;
    value_options &o = statement.options;
    const std::string name_text = name ? name : "";
    // The parentheses are needed because the walk appends member names: *p followed by .x would
    // read as *(p.x), whereas (*p).x takes the member of the object pointed to.
    variable = !name_text.empty() && name_text[0] == '*' ? "(" + name_text + ")" : name_text;
    // Counts up before use, so the first field is 1, which is also the target numbering of the
    // walk.
    if (++field_counter == 1)
        expansions().clear();
    int32_t done = 0;
    tree_holder tree(analyse(variable));
    if (!tree.node) {
        done = 1;
    } else if (variable_lost_by_retyping(variable)) {
        emit_error_c("NOMVARINC", name_text.c_str());
        done = 1;
    } else if (!env_block_with_parameters() && (!indexes_typed(tree.node, 1) ||
                                                  !decl_c_expr_type(tree.node, C_CPP_silent_callback))) {
        // A name the analyser does not know, in the reference or in one of
        // its indexes, leaves nothing to check (the check would not
        // compile); the typing of the reference says which. The names of a
        // statement an environment with parameters stores are checked in its
        // copies.
        type_of(tree.node);
        done = 1;
    } else {
        // This flag is only ever raised here, and it concerns the whole reference, before the walk
        // extends it.
        if (expr_reference_kind(tree.node, false) == -1)
            o.not_assignable = 1;
        const c_type_node *type = type_of(tree.node);
        // The walker starts from the whole variable's type each round and finds field number
        // field_counter again; it extends the variable and cuts the options as it goes.
        field_walk_c walker;
        walker.target = field_counter;
        walker.statement_step(type, tree.node, o, variable, structure);
        // An untyped reference counts 0 fields, so the round is also the last one.
        const int32_t count = type ? C_count_fields(type) : 0;
        // Asked a second time because the variable may now name a member; the message gives that
        // longer reference.
        if (variable_lost_by_retyping(variable)) {
            emit_error_c("NOMVARINC", variable.c_str());
            done = 1;
        } else {
            // The first tree describes the reference before the walk, so the extended text needs
            // an analysis of its own to get the field's type and indexes.
            tree_holder extended(analyse(variable));
            const c_type_node *field_type = type_of(extended.node);
            is_const = field_type && C_is_const(field_type) ? 1 : 0;
            if (extended.node)
                C_check_indexes(extended.node, file_or_empty(), line_now(), decl_current_scope(), typing_messages());
            const type_kind kind = type_kind_c(field_type);
            // With 3 fields, rounds 1 and 2 return 0 and round 3 returns 1. A field of kind
            // INCONNU ends the walk at once and generates nothing, even if fields remain.
            done = field_counter >= count || kind == INCONNU ? 1 : 0;
            generate = kind != INCONNU ? 1 : 0;
        }
    }
    // The four flags tell the later steps where this round stands. A variable of one field has
    // both first and last set in its single round.
    o.field_last = done;
    o.field_first = field_counter == 1 ? 1 : 0;
    o.fields_done = done;
    o.first_call = field_counter == 1 ? 1 : 0;
    return done;
}

int32_t reference_known_c(const std::string &reference)
{
    // The C typing of a subscript types its indexes too, with messages.
    tree_holder tree(analyse(reference));
    // The order matters: the reference is typed first, and its indexes are looked at only when it
    // has a type.
    return tree.node && type_of(tree.node) && indexes_typed(tree.node, 1) ? 1 : 0;
}

namespace {

// type_text_split_c; with texts false the C text is not printed (the kind,
// French name and size are the same).
void split_type_c(const c_type_node *type, type_kind &kind, std::string &french, std::string &c_text, int32_t &size,
                  bool texts)
{
    french.clear();
    c_text.clear();
    // This stands as the answer if the loop runs out, by the depth limit or by a qualifier with
    // nothing under it.
    kind = INCONNU;
    // A type missing at entry counts as int, so the kind is ENTIER and not INCONNU. A typedef
    // without a type under it gets the same answer through the recursion below.
    if (!type) {
        kind = ENTIER;
        french = "entier";
        c_text = "int";
        return;
    }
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
            // The sign of bits carries the signedness. With the character flag, -8 gives CARACTERE
            // and "caractere" while 8 gives ENTIER and "unsigned"; without it, -32 gives ENTIER
            // and "entier".
            const bool is_signed = base->bits < 0;
            if (base->char_flag && is_signed) {
                kind = CARACTERE;
                french = "caractere";
            } else {
                french = is_signed && !base->char_flag ? "entier" : "unsigned";
            }
            if (texts)
                c_text = printed(type);
            // The size keeps the sign of bits. It is set for integral types alone, also when
            // reached through a typedef or qualifier; for the rest the caller's value remains, so
            // set it beforehand.
            size = base->bits;
            return;
        }
        case C_FLOATING: {
            const float_payload *payload = C_float_of(type);
            // The first letter of the type's name decides: d for double, l for long double, and
            // anything else, a missing name included, counts as float.
            const char first = payload && payload->name ? payload->name[0] : 0;
            kind = REEL;
            french = first == 'd' ? "double" : first == 'l' ? "longdouble" : "float";
            if (texts)
                c_text = printed(type);
            return;
        }
        case C_POINTER: {
            const c_pointer_payload *payload = C_pointer_of(type);
            // Stripped so that a pointer to a function is recognised when the function type is
            // behind another name.
            const c_type_node *pointee = payload ? C_strip(payload->pointee) : nullptr;
            if (!payload || !payload->pointee) {
                kind = POINTEUR;
                french = "pointeur";
                c_text = "void *";
            } else if (C_is_char_string(type)) {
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
        // No French name is given: structures and unions have no kind of their own here and are
        // handled through their fields.
        case C_STRUCT:
        case C_UNION:
            kind = INCONNU;
            if (texts)
                c_text = printed(type);
            return;
        case C_TYPEDEF: {
            const c_typedef_payload *payload = C_typedef_of(type);
            std::string ignored;
            // The aliased type gives the kind, French name and size, but its C text is thrown away
            // so that the typedef's own name is printed.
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
        // Only this case goes round the loop again. The qualifier is left behind, so const int is
        // printed as int, and the depth limit counts qualifiers in a row; a typedef starts a new
        // count in its recursion.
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

// Trees lent by the memo are invalid after this call.
void value_expansions_forget_c() { expansions().clear(); }

void type_text_split_c(const c_type_node *type, type_kind &kind, std::string &french, std::string &c_text,
                       int32_t &size)
{
    split_type_c(type, kind, french, c_text, size, true);
}

// A null type gives ENTIER, so test for null first where a missing type must be told apart from an
// integer.
type_kind type_kind_c(const c_type_node *type)
{
    type_kind kind = INCONNU;
    std::string french, c_text;
    int32_t size = 0;
    split_type_c(type, kind, french, c_text, size, false);
    return kind;
}

// The option index in the last parameter has no part in the answer.
int32_t value_type_matches_c(const char *variable, const expr_node *value, const c_type_node *type, int32_t)
{
    return value_of_type<field_walk_c>(variable, value, type);
}

void array_size_text_c(const char *reference, std::string &out)
{
    array_levels_text<field_walk_c>(reference, out, 3);
}

namespace {

// The enumerator a name designates, with its enumeration; values computed.
c_enumerator *find_enumerator(const expr_node *node, c_type_node **enumeration)
{
    *enumeration = nullptr;
    // The enumeration was set to null before this test, so a caller sees null there for a node
    // that is no name.
    if (!node || node->kind != EXPR_NAME || !node->name)
        return nullptr;
    c_enumerator *found = C_find_enumerator(node->name, decl_c_table(), enumeration);
    if (found && *enumeration) {
        const c_enum_payload *payload = C_enum_of(*enumeration);
        // The values are worked out on the first lookup that needs them; the computed flag spares
        // later lookups the work.
        if (payload && !payload->computed)
            C_eval_enumerators(*enumeration, decl_current_scope(), file_or_empty(), line_now());
    }
    return found;
}

} // namespace

int32_t enum_index_rewrite_c(std::string &reference, const expr_node *node)
{
    // The first function finds an enumerator by name, the second gives the head of an
    // enumeration's list, null without payload, from which its members can be followed.
    model_enumerators<c_type_node, c_enumerator> lookup(find_enumerator, [](const c_type_node *enumeration) {
        const c_enum_payload *payload = C_enum_of(enumeration);
        return payload ? static_cast<const c_enumerator *>(payload->first) : nullptr;
    });
    return enum_index_rewrite_through(reference, node, lookup);
}

void reference_index_eval_c(std::string &reference, qualified_name_part *&head, int32_t &replaced)
{
    reference_enum_indexes(reference, head, replaced, analyse, enum_index_rewrite_c);
}

// Writes the records of an enumeration once and returns its number, 0 when it has no payload. The
// records are a heading with number and tag, one for each enumerator, and a closing one.
int32_t enum_records_write_c(c_type_node *enumeration)
{
    c_enum_payload *payload = C_enum_of(enumeration);
    if (!payload)
        return 0;
    // The word field keeps the number given earlier, so later calls return it and write nothing.
    if (payload->word > 0)
        return payload->word;
    // Must come before the loop below, which reads the values.
    C_eval_enumerators(enumeration, decl_current_scope(), file_or_empty(), line_now());
    // Numbers start at 1, as the counter goes up before use, which leaves 0 to mean not yet
    // written. The counter lives in the C build's state and starts again when that is reset.
    const int32_t number = ++ut_c().enum_record_counter;
    payload->word = number;
    tdc_write_record("Y" + std::to_string(number) + " " + (payload->tag ? payload->tag : ""));
    for (const c_enumerator *e = payload->first; e; e = e->next)
        tdc_write_record("Y" + enumerator_text(e->value) + " " + (e->name ? e->name : ""));
    tdc_write_record("Y0 0");
    return number;
}
