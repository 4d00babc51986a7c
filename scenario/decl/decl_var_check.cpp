// The check of a VAR value against the declared type of its variable and its
// flattening into value items, and the evaluator of constant index
// expressions, over the C/C++ analyser's types.
#include "decl_internal.h"
#include "chain_check.h"
#include "decl_value_walk.h"

#include "expr_analyse.h"
#include "expr_tree.h"
#include "named_items.h"

#include <vector>

namespace {

// The C/C++ analyser's view for the value walk.
struct cpp_view {
    using type = type_node;
    using field = member_cell;
    // Besides serving the walker, this is passed by decl_value_list_kind and decl_eval_const_expr
    // below, so those two entries work under the same setting.
    static constexpr bool true_false = true;

    static scenario_type_class class_of(const type_node *type)
    {
        // decl_type_text gives the class together with two texts; only the class is kept, and it
        // stays CLASS_UNKNOWN unless the call sets it.
        scenario_type_class cls = CLASS_UNKNOWN;
        std::string text, suffix;
        decl_type_text(type, cls, text, suffix);
        return cls;
    }

    // Unlike class_of, strips typedefs and qualifiers first, so the text describes the type
    // beneath a typedef rather than its name.
    static std::string integral_text(const type_node *type)
    {
        scenario_type_class cls = CLASS_UNKNOWN;
        std::string text, suffix;
        decl_type_text(decl_skip_typedefs_qualifiers(type), cls, text, suffix);
        return text;
    }

    static value_format format_of(const type_node *type)
    {
        value_format format = 6;
        int32_t size = 0, third = -1;
        decl_base_type_info(type, format, size, third);
        return format;
    }

    // A script word such as NONIL names no C symbol: the value is typed
    // silently.
    static const type_node *value_type(expr_node *value) { return decl_expr_type_silent(value); }
    // Called for its reports alone: decl_expr_type runs with the reporting callback, where
    // value_type above stays silent. The type itself is dropped.
    static void reported_type(expr_node *value) { decl_expr_type(value); }

    static std::vector<member_cell *> fields_of(const type_node *type) { return decl_fields_of(type); }
    static const char *field_name(const member_cell *cell)
    {
        // A cell without a symbol gives an empty string, never null, whereas field_type gives null
        // for the same cell.
        return cell->symbol ? decl_atom_text(cell->symbol->name) : "";
    }
    static const type_node *field_type(const member_cell *cell) { return cell->symbol ? cell->symbol->type : nullptr; }
    static bool has_field(const type_node *type, const char *name) { return CPP_field_index(type, name, 1) > 0; }
    static bool has_base(const type_node *type)
    {
        const class_payload *payload = CPP_class_of(decl_skip_typedefs_qualifiers(type));
        return payload && payload->first_base;
    }
    static bool is_char_string(const type_node *type) { return CPP_is_char_string(type); }

    static expr_node *fold(const char *text) { return decl_fold_constant(text); }

    // Takes the element count from the written dimension if it folds to a constant, or, for an
    // array declared without one, from its initialiser list: int a[] = {4, 5, 6} gives 3. A
    // written dimension that does not fold fails without trying the list. On false, element is not
    // set, so callers must test the result before using it.
    static bool array_shape(const type_node *type, int32_t &count, const type_node *&element)
    {
        const array_payload *array = CPP_array_of(type);
        // The branch is empty because the test itself fills count through dimension_value.
        if (array && array->dimension && value_walk::dimension_value(array->dimension, count, decl_fold_constant)) {
        } else if (array && !array->dimension && array->dimension_value
                   && array->dimension_value->kind == INIT_VALUE_LIST) {
            count = int32_t(init_value_count(array->dimension_value));
        } else {
            return false;
        }
        element = decl_skip_typedefs_qualifiers(array->element);
        return true;
    }

    static const type_node *strip(const type_node *type) { return decl_skip_typedefs_qualifiers(type); }

    // Typedefs, qualifiers and references.
    static const type_node *strip_value(const type_node *type)
    {
        // The layers can come in any order, so each turn peels one kind and looks again: a
        // reference to a const typedef name passes through the reference, the qualifier and then
        // the typedef. A missing payload yields null, which ends the loop and is returned.
        chain_check chain;
        for (; type; ) {
            // A damaged chain that leads back to a type already seen would never end; the run
            // stops with an internal error instead.
            if (chain.loops(type))
                decl_internal_error("typedef chain");
            if (type->kind == TYPE_TYPEDEF) {
                type = decl_skip_typedefs(type);
            } else if (type->kind == TYPE_QUALIFIED) {
                const qual_payload *qualifier = CPP_qual_of(type);
                type = qualifier ? qualifier->type : nullptr;
            } else if (type->kind == TYPE_REFERENCE) {
                const ref_payload *reference = CPP_ref_of(type);
                type = reference ? reference->referenced : nullptr;
            } else {
                break;
            }
        }
        return type;
    }

    // Looks only at the outermost kind and reads it without a null test. The type must be non-null
    // and already stripped, since a typedef, qualified or reference node would count as a leaf.
    static value_walk::type_shape shape(const type_node *type)
    {
        switch (type->kind) {
        case TYPE_TEMPLATE:
            return value_walk::SHAPE_SKIPPED;
        case TYPE_ARRAY:
            return value_walk::SHAPE_ARRAY;
        case TYPE_CLASS:
            return value_walk::SHAPE_STRUCT;
        case TYPE_UNION:
            return value_walk::SHAPE_UNION;
        default:
            return value_walk::SHAPE_LEAF;
        }
    }

    static bool same_type(expr_node *value, const type_node *type)
    {
        return decl_types_equal_names(decl_expr_type_silent(value), type);
    }

    static expr_node *analyse(const char *text, const char *scope) { return decl_analyse_expr(text, scope); }
    static const type_node *silent_type(expr_node *node) { return decl_expr_type_silent(node); }
    static bool retyped() { return decl_any_retyped(); }
    static void with_declared_types(const std::function<void()> &f) { decl_with_declared_types(f); }
    static void free_expr(expr_node **node) { decl_free_expr(node); }
    static const type_node *target_type(expr_node *target) { return decl_expr_type(target); }
    static bool conversion_refused(const type_node *value_type, const expr_node *value, const type_node *target)
    {
        // The scope comes from the current context, which must therefore be set before the walk
        // starts.
        return decl_type_conversion_refused(value_type, value, target, decl_current_scope()) != 0;
    }
};

using walk = value_walk::walker<cpp_view>;

} // namespace

expr_node *decl_fold_constant(const char *text)
{
    expr_node *folded = nullptr;
    expr_node *node = CPP_exp_analyse(text, decl_current_scope(), "", 0, decl_silent_callback);
    if (node)
        folded = CPP_fold_expr(node, decl_current_scope(), "", 0);
    // The analysed tree is released whether or not folding succeeded; only the folded result goes
    // to the caller, null when the text did not parse.
    C_CPP_expr_free(&node);
    return folded;
}

int32_t decl_check_var_argument(const char *variable, const char *value_text, const char *scope, const char *file,
                                uint32_t line, value_item **out)
{
    // The driver is given the value as the analyser reads it back (its
    // image): each integer constant takes the type the driver's compiler
    // gives it (4294967296 a 64-bit one), not the one its suffixes alone
    // select, which would cut its value; the check then measures it against
    // the variable's type.
    struct literal_lists {
        // Initialised before the constructor body runs, so it holds the setting from before the
        // switch to 1. Restoring that value rather than 0 keeps a check nested in another from
        // turning the setting off for the outer one.
        const int32_t before = exp_literal_lists;
        literal_lists() { CPP_exp_set_literal_lists(1); }
        ~literal_lists() { CPP_exp_set_literal_lists(before); }
    } lists;
    // The result is computed before lists is destroyed, so the setting covers the whole check and
    // is put back on every way out.
    return value_walk::check_var_argument<cpp_view>(variable, value_text, scope, file, line, out);
}

int32_t decl_value_list_kind(const expr_node *value) { return value_walk::list_kind(value, cpp_view::true_false); }

void decl_check_value_list(int32_t index, const char *name, const type_node *type, const expr_node *value,
                           uint32_t unchecked)
{
    // The walker takes a mutable node, as the typing calls such as decl_expr_type do, hence the
    // cast.
    walk::check_list(index, name, type, const_cast<expr_node *>(value), unchecked, 0);
}

void decl_check_value_leaf(int32_t index, const char *name, const type_node *type, const expr_node *value,
                           uint32_t unchecked)
{
    walk::check_leaf(index, name, type, const_cast<expr_node *>(value), unchecked);
}

void decl_check_value_range(int32_t index, const char *name, const type_node *type, const expr_node *range,
                            uint32_t unchecked)
{
    // Without a range there is nothing to check, and null is accepted here so that callers need
    // not test for it.
    if (range)
        walk::check_range(index, name, type, const_cast<expr_node *>(range), unchecked);
}

void decl_eval_const_expr(const expr_node *node, int32_t *value)
{
    // No status comes back: the caller has only what is left in *value.
    value_walk::eval(node, value, cpp_view::true_false);
}
