// A fixture that analyses expression texts against a hand-built symbol table
// and records the analyser's messages.
#pragma once

#include "expr_analyse.h"
#include "model_builders.h"

#include <string>

struct expr_fixture : model_fixture {
    // Type sizes are global, so a test may change them; TearDown puts this copy back.
    type_size_table saved_sizes{};

    void SetUp() override
    {
        model_fixture::SetUp();
        current_symbol_table = &table;
        saved_sizes = CPP_type_sizes;
        exp_range_mode = 0;
        exp_literal_lists = 0;
        expr_comma_mode = 0;
        last_called_function = nullptr;
    }

    void TearDown() override
    {
        CPP_type_sizes = saved_sizes;
        exp_range_mode = 0;
        exp_literal_lists = 0;
        // Cleared before the levels are released, so the global never points at a table that is
        // being emptied.
        current_symbol_table = nullptr;
        CPP_level_free_all(1, &table, 0);
        model_fixture::TearDown();
    }
};

// Releases the tree when it goes out of scope.
struct tree_owner {
    expr_node *node;
    explicit tree_owner(expr_node *n) : node(n) {}
    ~tree_owner() { C_CPP_expr_free(&node); }
    // Copying is ruled out because two owners would free the same tree twice.
    tree_owner(const tree_owner &) = delete;
    tree_owner &operator=(const tree_owner &) = delete;
    expr_node *operator->() const { return node; }
};

inline expr_node *analyse(const char *text, const char *scope = nullptr)
{
    // Messages go to record_message, so a test reads them back through reported() or codes().
    return CPP_exp_analyse(text, scope, "t.pts", 7, record_message);
}

inline std::string image_of(const expr_node *node)
{
    std::string out;
    C_CPP_expr_image_cat(node, out, nullptr, 0);
    return out;
}

inline std::string value_of(const expr_node *node)
{
    if (!node || node->kind != EXPR_INT)
        return "<not an integer>";
    char text[PINT_IMAGE_SIZE];
    pint_image(node->value, 1, 0, text);
    return text;
}

// Joins the codes in the order they were reported with one blank between them, as in "OMIVALTAB
// INDICEINC"; without messages the result is empty.
inline std::string codes()
{
    std::string out;
    for (const reported_message &m : reported()) {
        if (!out.empty())
            out += ' ';
        out += m.code;
    }
    return out;
}
