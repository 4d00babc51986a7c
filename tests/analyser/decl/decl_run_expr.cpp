// decl_run's expression mode: an expression analysed against the table the
// inputs built, then typed (names resolved and linked, calls resolved),
// its subscripts checked and the tree folded; one line for each result.
#include "decl_run_expr.h"

#include "analyser_run.h"
#include "decl_services.h"
#include "expr_arrays.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Joins the three pieces CPP_print_decl fills, with a space after the prefix only when something
// follows it: a prefix of "char" and a suffix of "[4]" give "char [4]". A null type gives "none",
// so callers pass lookup results without testing them.
std::string type_text(type_node *type)
{
    if (!type)
        return "none";
    std::string prefix, middle, suffix;
    CPP_print_decl(type, prefix, middle, suffix, 0, "", 1, 0, PRINT_PLAIN, nullptr);
    std::string text = prefix;
    if (!middle.empty() || !suffix.empty())
        text += (text.empty() ? "" : " ") + middle + suffix;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string image(const expr_node *node)
{
    std::string text;
    C_CPP_expr_image_cat(node, text, "decl_run", 1);
    return text;
}

// The names of the symbols the tree's nodes were linked to, in the order a
// walk from the root meets them (operands before the argument cells and
// the elements of a brace list).
std::string linked_names(const expr_node *root)
{
    std::vector<std::string> names;
    // An explicit stack takes the place of recursion. The last node pushed is the first one
    // visited, so everything below is pushed in reverse: a goes on last and is met first. Null
    // children are pushed freely and dropped when popped.
    std::vector<const expr_node *> pending{root};
    while (!pending.empty()) {
        const expr_node *node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        if (node->symbol_entry && node->symbol_entry->symbol && node->symbol_entry->symbol->name) {
            const std::string name = node->symbol_entry->symbol->name;
            // A name used twice is listed once, at its first meeting.
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
        // Argument cells are a chain: the cell's own next comes last.
        if (node->kind == EXPR_ARGUMENT)
            pending.push_back(node->next);
        // Pushed from the last element down, so that the first is popped first: a count of 3
        // pushes 2, 1, 0.
        if (node->kind == EXPR_LIST)
            for (int32_t i = node->count; i-- > 0;)
                pending.push_back(node->elements[i]);
        pending.push_back(node->first_init);
        pending.push_back(node->first_arg);
        pending.push_back(node->c);
        pending.push_back(node->b);
        pending.push_back(node->a);
    }
    std::string out;
    for (const std::string &name : names)
        out += (out.empty() ? "" : " ") + name;
    return out.empty() ? "none" : out;
}

// The constant fields of an integer, floating or string node.
void print_constant(const char *prefix, const expr_node *node)
{
    if (!node)
        return;
    if (node->kind == EXPR_INT) {
        char value[PINT_IMAGE_SIZE];
        pint_image(node->value, 1, 0, value);
        printf("%svalue: %s width %d is_char %u long_count %u\n", prefix, value, node->width, node->is_char,
               unsigned(node->long_count));
    } else if (node->kind == EXPR_FLOAT) {
        printf("%ssuffix: %u\n", prefix, node->suffix);
    } else if (node->kind == EXPR_STRING) {
        printf("%sstring: %s wide %u\n", prefix, node->name ? node->name : "", node->wide);
    }
}

} // namespace

// Prints each result as soon as its step is done, because typing, index checks and folding all
// work on the same tree. The image and kind lines therefore show it as analysed, before typing.
void decl_run_expression(const char *text, const char *scope, symbol_table *table)
{
    current_symbol_table = table;
    printf("expr: %s\n", text);
    // Flushed before each step that can report, so that redirected output keeps its lines in order
    // with the messages on standard error.
    fflush(stdout);
    expr_node *tree = CPP_exp_analyse(text, scope, "decl_run", 1, run_diagnostics);
    if (!tree) {
        printf("tree: none\n");
        return;
    }
    printf("image: %s\n", image(tree).c_str());
    printf("kind: %d\n", tree->kind);
    print_constant("", tree);
    fflush(stdout);
    // Cleared so that an expression without a call prints "none" instead of the function left by
    // the expression before it.
    last_called_function = nullptr;
    type_node *type = CPP_exp_type(tree, "decl_run", 1, scope, run_diagnostics);
    printf("type: %s\n", type_text(type).c_str());
    printf("called: %s\n", type_text(last_called_function).c_str());
    // Has to follow CPP_exp_type, which links the names this walk collects.
    printf("linked: %s\n", linked_names(tree).c_str());
    fflush(stdout);
    CPP_check_indexes(tree, scope, "decl_run", 1, run_diagnostics);
    expr_node *folded = CPP_fold_expr(tree, scope, "decl_run", 1);
    printf("fold: %s\n", folded ? image(folded).c_str() : "none");
    print_constant("fold ", folded);
    fflush(stdout);
    C_CPP_expr_free(&folded);
    C_CPP_expr_free(&tree);
    CPP_level_free_all(1, table, 0);
}

namespace {

// Peels typedef and qualifier layers in whatever order they are nested. A missing payload ends in
// null, and so does a chain of 1000 layers, which keeps a cyclic typedef from looping forever.
type_node *without_typedefs(type_node *type)
{
    for (int depth = 0; type && depth < 1000; ++depth) {
        if (type->kind == TYPE_TYPEDEF)
            type = CPP_typedef_of(type) ? CPP_typedef_of(type)->aliased : nullptr;
        else if (type->kind == TYPE_QUALIFIED)
            type = CPP_qual_of(type) ? CPP_qual_of(type)->type : nullptr;
        else
            return type;
    }
    return nullptr;
}

// One range 0..dimension-1 for each dimension of the array type, outermost
// first; a dimension that does not fold to a constant gives a range
// without count.
std::vector<dimension_range> ranges_of(type_node *array, const char *scope)
{
    std::vector<dimension_range> ranges;
    // Each element type is peeled too, so an array whose element is a typedef of another array
    // still yields both dimensions. At most 100 ranges are built.
    for (type_node *type = without_typedefs(array); type && type->kind == TYPE_ARRAY && ranges.size() < 100;
         type = without_typedefs(CPP_array_of(type)->element)) {
        dimension_range range{};
        const array_payload *payload = CPP_array_of(type);
        if (payload && payload->dimension) {
            // The brackets keep the dimension whole: "1<<3" becomes "(1<<3)-1", which is 7, where
            // "1<<3-1" would be 4.
            const std::string last = "(" + std::string(payload->dimension) + ")-1";
            expr_node *tree = CPP_exp_analyse(last.c_str(), scope, "decl_run", 1, run_diagnostics);
            // The folded result is held apart from the tree, which is freed on the next line; the
            // caller frees both ends of the range.
            range.last = tree ? CPP_fold_expr(tree, scope, "decl_run", 1) : nullptr;
            C_CPP_expr_free(&tree);
            range.first = C_CPP_expr_int_value(0, -32);
        }
        ranges.push_back(range);
    }
    // Linked only once the vector has stopped growing, since push_back may move the elements and
    // leave the pointers stale. The last range keeps its null next.
    for (size_t i = 0; i + 1 < ranges.size(); ++i)
        ranges[i].next = &ranges[i + 1];
    return ranges;
}

} // namespace

// Looks up the variable, analyses the text as its value, and lets the variable's type choose the
// treatment: arrays go through index selection, classes through struct expansion, anything else
// prints the value unchanged.
void decl_run_value(const char *name, const char *text, const char *scope, symbol_table *table)
{
    current_symbol_table = table;
    printf("value: %s = %s\n", name, text);
    fflush(stdout);
    // Starts as an unqualified lookup; it becomes a class lookup only when a scope is given and
    // found in the table.
    class_qualifier q{0, nullptr};
    if (scope && *scope)
        if (type_node *scope_type = CPP_find_scope_type(atom_intern(scope), table))
            q = class_qualifier{1, scope_type};
    decl_entry *entry = CPP_find_symbol(atom_intern(name), table, &q);
    type_node *type = entry && entry->symbol ? without_typedefs(entry->symbol->type) : nullptr;
    expr_node *tree = CPP_exp_analyse(text, scope, "decl_run", 1, run_diagnostics);
    printf("target: %s\n", type_text(type).c_str());
    if (!tree) {
        printf("tree: none\n");
        return;
    }
    if (type && type->kind == TYPE_ARRAY) {
        std::vector<dimension_range> ranges = ranges_of(type, scope);
        // Points into ranges, so the vector must stay alive and unchanged until both selections
        // are done.
        const dimension_range *first = ranges.empty() ? nullptr : &ranges.front();
        // The text alone, silently: the messages are those of the list's
        // selection below.
        std::string selection;
        int32_t level = 0;
        C_CPP_current_callback = nullptr;
        C_CPP_index_select_expr(tree, first, selection, &level, "decl_run", 1);
        // Restored before the list's selection, which is handed no callback of its own and relies
        // on this shared one.
        C_CPP_current_callback = run_diagnostics;
        printf("selection text: %s\n", selection.c_str());
        fflush(stdout);
        // The text pass advances the same counter, so the second pass needs it back at zero to
        // begin at the outermost dimension.
        level = 0;
        // Receives the address of tree and may replace it, so it comes after the text pass, which
        // needs the value as analysed.
        C_CPP_index_select_list(&tree, first, &level, scope, "decl_run", 1, 0);
        printf("selection: %s\n", image(tree).c_str());
        for (dimension_range &range : ranges) {
            C_CPP_expr_free(&range.first);
            C_CPP_expr_free(&range.last);
        }
    } else if (type && type->kind == TYPE_CLASS) {
        CPP_expand_struct_values(&tree, type, "decl_run", 1);
        printf("expanded: %s\n", image(tree).c_str());
        if (tree && tree->kind == EXPR_LIST)
            printf("fields: %d\n", tree->count);
    } else {
        printf("unchanged: %s\n", image(tree).c_str());
    }
    fflush(stdout);
    // Frees whatever tree the chosen branch left behind.
    C_CPP_expr_free(&tree);
    CPP_level_free_all(1, table, 0);
}
