// Texts velkan's declaration interface builds from C types: the selector
// structures of message types holding unions, and the context-structure
// declaration of a script-file variable under -NOTSHARED.
#include "c_decl_internal.h"

#include "c_analyser.h"
#include "c_expr.h"
#include "c_print.h"

#include "analyser_text.h"
#include "expr_tree.h"
#include "sysio.h"

#include <cstring>

namespace {

// Bounds the recursion of decl_message_struct_text_c: every step into a member, element, typedef
// or qualified type adds one, and a depth of 1001 ends in decl_c_internal_error, which does not
// return.
constexpr int32_t MAX_TYPE_DEPTH = 1000;

const char *text_of(atom a) { return a ? a : ""; }

// The joined texts of the members that yield one; sets holds_union when a
// member holds a union.
std::string member_texts(const c_type_node *type, const char *top_prefix, int32_t depth, bool &holds_union)
{
    std::string joined;
    holds_union = false;
    // Members that yield no text are left out, so for a structure with an int a and a union u only
    // u appears in the result.
    for (const c_field_entry *cell : decl_c_fields_of(type)) {
        std::string text;
        if (decl_message_struct_text_c(cell->symbol->type, text_of(cell->symbol->name), top_prefix, text,
                                       depth + 1)) {
            joined += text;
            holds_union = true;
        }
    }
    return joined;
}

} // namespace

// Walks the type recursively and hands the declarator name down until a structure or union prints
// it. The first name found wins: a field name or outer typedef name is kept, and a typedef name or
// tag with the prefix serves only while the name is still empty.
int32_t decl_message_struct_text_c(const c_type_node *type, const char *name, const char *top_prefix,
                                   std::string &out, int32_t depth)
{
    // Cleared before name is copied, so name must not point into out; the recursive calls pass
    // strings of their own.
    out.clear();
    if (!type)
        return 0;
    if (depth > MAX_TYPE_DEPTH)
        decl_c_internal_error("message structure depth");
    const std::string given = name ? name : "";
    const char *prefix = top_prefix ? top_prefix : "";
    switch (type->kind) {
    case C_STRUCT: {
        bool holds_union = false;
        const std::string fields = member_texts(type, prefix, depth, holds_union);
        // A structure counts only through a union somewhere below it, while a union always yields
        // text, even when none of its members does.
        if (!holds_union)
            return 0;
        const std::string own = given.empty() ? prefix + std::string(text_of(C_tag_of(type))) : given;
        out = "struct {\n" + fields + "\n}" + own + ";\n";
        return 1;
    }
    case C_UNION: {
        bool holds_union = false;
        const std::string fields = member_texts(type, prefix, depth, holds_union);
        const std::string own = given.empty() ? prefix + std::string(text_of(C_tag_of(type))) : given;
        out = "struct {\nint select;\n\n" + fields + "\n}" + own + ";\n";
        return 1;
    }
    case C_ARRAY: {
        const c_array_payload *array = C_array_of(type);
        if (!array)
            return 0;
        // Dimensions are appended from the outside in: for a union array m[2][3] the name grows to
        // m[2], then m[2][3], and ends up after the closing brace. A missing dimension is written
        // as 0.
        const std::string element_name = given + "[" + (array->dimension ? array->dimension : "0") + "]";
        return decl_message_struct_text_c(array->element, element_name.c_str(), prefix, out, depth + 1);
    }
    case C_TYPEDEF: {
        const c_typedef_payload *alias = C_typedef_of(type);
        if (!alias)
            return 0;
        const std::string own = given.empty() ? prefix + std::string(text_of(alias->name)) : given;
        return decl_message_struct_text_c(alias->aliased, own.c_str(), prefix, out, depth + 1);
    }
    case C_QUALIFIER: {
        const c_qualifier_payload *qualifier = C_qualifier_of(type);
        return qualifier ? decl_message_struct_text_c(qualifier->type, given.c_str(), prefix, out, depth + 1) : 0;
    }
    default:
        // Any other kind ends the descent, with out still empty from the clearing on entry.
        return 0;
    }
}

int32_t decl_expr_check_c(const char *type_name, const char *file, uint32_t line, std::string &declared,
                          std::string &context_field)
{
    declared.clear();
    context_field.clear();
    decl_set_file(file);
    decl_set_line(line);
    decl_set_scope("");
    char *expanded = nullptr;
    decl_prepro(type_name ? type_name : "", "", 0, &expanded);
    if (!expanded)
        return 0;
    std::string name;
    strip_line_directives(expanded, name);
    // The expanded text is released here, after its stripped copy is in name and before the
    // empty-text return.
    mem_free(expanded);
    if (name.empty())
        return 0;
    // A typedef name stands for its own entry, which gives the selector
    // structure its name; another text is analysed as an expression.
    const c_type_node *type = nullptr;
    if (c_decl_entry *cell = C_find_symbol(name.c_str(), decl_c_table(), ""); cell && cell->symbol) {
        const c_typedef_payload *alias = C_typedef_of(cell->symbol->type);
        // Comparing the names tells a typedef's own entry from a variable of that type: for a
        // variable v of type U, the alias name U differs from v, so v goes on to the expression
        // analysis.
        if (alias && alias->name && cell->symbol->name && std::strcmp(alias->name, cell->symbol->name) == 0)
            type = cell->symbol->type;
    }
    if (!type) {
        C_select_table(decl_c_table());
        expr_node *node = C_exp_analyse(name.c_str(), "", 0, C_CPP_silent_callback);
        type = decl_c_expr_type(node, C_CPP_silent_callback);
        C_CPP_expr_free(&node);
    }
    if (!type)
        return 0;
    if (!decl_message_struct_text_c(type, "", "XVL_", declared, 0))
        return 0;
    // The result needs no test: the prefix affects only names, so this second walk succeeds just
    // as the first did.
    decl_message_struct_text_c(type, "", "xvl_ctxsel_", context_field, 0);
    return 1;
}

std::string decl_context_variable(const char *name)
{
    const std::string own = std::string("xvl_ctx") + (name ? name : "");
    c_decl_entry *cell = C_find_symbol(name ? name : "", decl_c_table(), "");
    c_symbol_rec *symbol = cell ? cell->symbol : nullptr;
    // An unknown name falls back to int: an undeclared n gives "int xvl_ctxn;".
    if (!symbol || !symbol->type)
        return "int " + own + ";";
    // Printed without its storage word and without its initial value.
    c_symbol_rec copy = *symbol;
    copy.init = nullptr;
    copy.storage = 0;
    std::string out;
    C_print_declaration(&copy, out, own.c_str(), 3, 0, 0, nullptr);
    return out;
}
