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
    std::vector<const expr_node *> pending{root};
    while (!pending.empty()) {
        const expr_node *node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        if (node->symbol_entry && node->symbol_entry->symbol && node->symbol_entry->symbol->name) {
            const std::string name = node->symbol_entry->symbol->name;
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
        // Argument cells are a chain: the cell's own next comes last.
        if (node->kind == EXPR_ARGUMENT)
            pending.push_back(node->next);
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

void decl_run_expression(const char *text, const char *scope, symbol_table *table)
{
    current_symbol_table = table;
    printf("expr: %s\n", text);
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
    last_called_function = nullptr;
    type_node *type = CPP_exp_type(tree, "decl_run", 1, scope, run_diagnostics);
    printf("type: %s\n", type_text(type).c_str());
    printf("called: %s\n", type_text(last_called_function).c_str());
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
