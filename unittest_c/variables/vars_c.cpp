// The variable statements of the C build: VAR, TAB (ARRAY) and STRUCTURE
// run the C++ build's statement, rounds and checks, whose writers and type
// questions the C build's rows of the writer table answer: C run-time
// macros in place of the run-time object's calls, the C declaration
// analyser's types, and every loop or index variable the checks take
// declared to the C analyser before an expression can name it.
#include "vars_c.h"

#include "analyser_text.h"
#include "array_checks.h"
#include "build_variant.h"
#include "c_build.h"
#include "c_decl_internal.h"
#include "c_model.h"
#include "c_typeops.h"
#include "check_calls.h"
#include "checks_c.h"
#include "decl_iface.h"
#include "expr_parse.h"
#include "type_analysis.h"
#include "type_analysis_c.h"
#include "usage_c.h"
#include "ut_library.h"
#include "value_tables.h"
#include "var_text.h"

namespace {

// In the C build every type the library holds is a node of the C model.
const c_type_node *c_type(const type_node *type) { return reinterpret_cast<const c_type_node *>(type); }

// Notes the highest loop variable J<n> the program takes, which the C
// program declares.
void take_j(int32_t number)
{
    if (number > ut_c().highest_j)
        ut_c().highest_j = number;
}

// One scalar's check, initialisation and value print as C macro lines.
void scalar_value_calls_c(const std::string &variable, const std::string &init_value, std::string &low,
                          int32_t low_runtime, std::string &high, int32_t high_runtime, const value_options &options,
                          int32_t number, const std::string &index_text, int32_t init_print, int32_t runtime)
{
    gen_scalar_value_calls_c(variable.c_str(), init_value.c_str(), low, low_runtime, high, high_runtime, options,
                             number, index_text.c_str(), init_print, runtime);
}

// A selection table's loop variable (INIT IN) is named by the table's
// value: the analyser must know it as it knows the other loop variables.
void loop_variable_taken_c(int32_t number)
{
    take_j(number);
    const std::string j = "J" + std::to_string(number);
    std::string text = "static ZARN_LOOPVAR_T " + j + ";";
    if (number == 1)
        text += "static ZARN_LOOPVAR_T J;";
    loop_variable_declare_c(text);
}

// The index variable I<depth> of an array check declared to the C analyser
// (I1 also as I) and noted for the program's declarations.
void index_variable_declare_c(int32_t depth)
{
    if (depth > ut_c().highest_i)
        ut_c().highest_i = depth;
    if (depth == 1)
        loop_variable_declare_c("#ifndef ZARN_PTU_UNDEF_I\n#define I I1\n#endif\nstatic ZARN_LOOPVAR_T I1;");
    else
        loop_variable_declare_c("static ZARN_LOOPVAR_T I" + std::to_string(depth) + ";");
}

// The C build's rows of the type questions: the C analyser's field walk
// step, an expression's type (silent: through the silent callback), a
// type's kind and texts, and the characters of a char array type (its
// first dimension a constant; -1 otherwise).
int32_t check_variable_type_row_c(const char *name, std::string &variable, int32_t &field_counter,
                                  var_statement &statement, int32_t &structure, int32_t &generate, int32_t &is_const)
{
    return check_variable_type_c(name, variable, field_counter, statement, structure, generate, is_const);
}

const type_node *expr_type_c(expr_node *node, int32_t silent)
{
    if (!node)
        return nullptr;
    return reinterpret_cast<const type_node *>(
        decl_c_expr_type(node, silent ? C_CPP_silent_callback : decl_diag_callback));
}

void type_split_c(const type_node *type, type_kind &kind, std::string &french, std::string &c_text, int32_t &size)
{
    type_text_split_c(c_type(type), kind, french, c_text, size);
}

type_kind type_kind_row_c(const type_node *type) { return type_kind_c(c_type(type)); }

int32_t record_value_c(const type_node *type)
{
    const c_type_node *plain = C_strip(c_type(type));
    return plain && (plain->kind == C_STRUCT || plain->kind == C_UNION) ? 1 : 0;
}

int64_t char_array_size_c(const type_node *type)
{
    const c_type_node *t = c_type(type);
    for (int32_t depth = 0; t && depth < TYPE_WALK_LIMIT; ++depth) {
        if (t->kind == C_TYPEDEF && C_typedef_of(t))
            t = C_typedef_of(t)->aliased;
        else if (t->kind == C_QUALIFIER && C_qualifier_of(t))
            t = C_qualifier_of(t)->type;
        else
            break;
    }
    if (!t || t->kind != C_ARRAY || !C_is_char_string(t))
        return -1;
    const c_array_payload *payload = C_array_of(t);
    if (!payload || !payload->dimension || !payload->dimension[0])
        return -1;
    expr_node *node = decl_analyse_expr_c(payload->dimension);
    int64_t size = -1;
    if (node && type_operand_kind(node) == INTEGER_CST) {
        int32_t value = 0;
        decl_eval_const_expr_c(node, &value);
        if (value > 0)
            size = value;
    }
    decl_free_expr(&node);
    return size;
}

// The item prepared as the C analyser prepares constant texts (control
// characters, integer suffixes, casts to base types, constants replaced by
// their values), then its enumeration indexes evaluated.
void reference_index_eval_row_c(std::string &item, qualified_name_part *&head, int32_t &replaced)
{
    const std::string written = item;
    C_expand_constants(item);
    reference_index_eval_c(item, head, replaced);
    if (!replaced && item != written) {
        qualified_name_free(&head);
        if (parse_variable_reference(item.c_str(), head))
            replaced = 1;
    }
}

// The C analyser's declarations of the statement released.
void release_level_c() { C_level_free_all(1); }

// A declaration of the tables file given to the C analyser.
void declaration_analyse_c(const std::string &text) { loop_variable_declare_c(text); }

} // namespace

void gene_var_c(const char *operand_text, int32_t language, int32_t dialect, const char *context, int32_t array,
                int32_t structure, int32_t silent)
{
    gene_var(operand_text, language, dialect, context, array, structure, silent);
}

void gen_dcl_fac_rep_c(const var_statement &statement, int32_t &record_number)
{
    gen_dcl_fac_rep(statement, record_number);
}

int32_t gen_var_checks_c(const var_statement &statement, const std::string &prefix, const std::string &closing,
                         int32_t number, const std::string &index_text, int32_t &count, int32_t language,
                         int32_t dialect, int32_t depth, int32_t range_flag)
{
    return gen_var_checks(statement, prefix, closing, number, index_text, count, language, dialect, depth,
                          range_flag);
}

void gene_loop_values_c(const std::string &cast, int32_t form, int32_t count, const std::string &first,
                        const std::string &second, const std::string &step, std::string &value,
                        std::string &loop_name)
{
    gene_loop_values(cast, form, count, first, second, step, value, loop_name);
    take_j(ut_statements().loop_variable);
    loop_variable_declare_c("static ZARN_LOOPVAR_T " + loop_name + ";");
}

void vars_c_install()
{
    ut_generators &w = ut_writers();
    w.set_mode_tab = gen_set_mode_tab_c;
    w.unset_mode_tab = gen_unset_mode_tab_c;
    w.scalar_value_calls = scalar_value_calls_c;
    w.loop_values = gene_loop_values_c;
    w.loop_variable_taken = loop_variable_taken_c;
    w.index_variable_declare = index_variable_declare_c;
    w.declaration_analyse = declaration_analyse_c;
    w.check_variable_type = check_variable_type_row_c;
    w.expr_type = expr_type_c;
    w.type_split = type_split_c;
    w.type_kind_of = type_kind_row_c;
    w.record_value = record_value_c;
    w.char_array_size = char_array_size_c;
    w.array_size_text = array_size_text_c;
    w.reference_index_eval = reference_index_eval_row_c;
    w.release_level = release_level_c;
    w.reference_known = reference_known_c;
}
