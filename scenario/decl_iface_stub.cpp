// Stand-ins for the parts of the declaration interface that call analyser
// entries not built yet: the declaration parser, the expression analyser and
// type-name texts, and the declaration printer. The main flow reaches none of
// them: it sets the analyser up but reads no definition or interface file.
// Every stand-in that would have to produce a result ends the run with an
// internal error, except the lookups below, which find nothing.
#include "decl_internal.h"

// Declarations are not analysed; the compiler does not read its definition
// and interface files, whose declarations would be lost.
void decl_analyse_declaration(const char *, const char *) {}
bool decl_reads_interface_files() { return false; }

// No name is known as an expression and no text names a type.
decl_entry *decl_symbol_of_expression(const char *) { return nullptr; }
type_node *decl_type_of_text_here(const char *) { return nullptr; }
type_node *decl_type_of_type_text(const char *) { return nullptr; }

expr_node *decl_analyse_expr(const char *text, const char *)
{
    if (!text || !*text)
        return nullptr;
    decl_internal_error("expression analysis");
}

type_node *decl_expr_type(expr_node *node)
{
    if (!node)
        return nullptr;
    decl_internal_error("expression type");
}

type_node *decl_expr_type_silent(expr_node *node)
{
    if (!node)
        return nullptr;
    decl_internal_error("expression type");
}

void decl_free_expr(expr_node **node)
{
    if (node && *node)
        decl_internal_error("expression release");
}

void decl_expr_image(const expr_node *node, std::string &out)
{
    out.clear();
    if (node)
        decl_internal_error("expression image");
}

void decl_print_symbol(const symbol_rec *, int32_t, std::string &) { decl_internal_error("declaration printing"); }
void decl_print_type(const type_node *, std::string &) { decl_internal_error("declaration printing"); }

void decl_type_of_name(const char *, const char *, int32_t, std::string &, scenario_type_class &, std::string &,
                       int32_t &)
{
    decl_internal_error("parameter type of a function");
}

void decl_expr_type_class(const char *, const char *, const char *, uint32_t, scenario_type_class &, int32_t &)
{
    decl_internal_error("expression type class");
}

int32_t decl_expr_is_not_variable(const char *, const char *) { decl_internal_error("variable designator"); }

int32_t decl_check_var_argument(const char *, const char *, const char *, const char *, uint32_t, value_item **)
{
    decl_internal_error("VAR value check");
}

int32_t decl_value_list_kind(const expr_node *) { decl_internal_error("VAR value check"); }

void decl_check_value_list(int32_t, const char *, const type_node *, const expr_node *, uint32_t)
{
    decl_internal_error("VAR value check");
}

void decl_check_value_leaf(int32_t, const char *, const type_node *, const expr_node *, uint32_t)
{
    decl_internal_error("VAR value check");
}

void decl_check_value_range(int32_t, const char *, const type_node *, const expr_node *, uint32_t)
{
    decl_internal_error("VAR value check");
}

void decl_eval_const_expr(const expr_node *, int32_t *) { decl_internal_error("constant evaluation"); }
