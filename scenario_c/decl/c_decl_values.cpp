// The check of a VAR value against the C type of its variable and its
// flattening into value items, and the evaluator of constant index
// expressions, over the C symbol table.
#include "c_decl_iface.h"
#include "c_decl_internal.h"
#include "decl_value_walk.h"

#include "c_expr.h"
#include "c_typeops.h"

#include "analyser_text.h"
#include "expr_analyse.h"
#include "expr_tree.h"
#include "named_items.h"

#include <cstring>
#include <vector>

namespace {

// The C analyser's view for the value walk.
struct c_view {
    using type = c_type_node;
    using field = c_field_entry;
    // No word is special in constant expressions: true and false are
    // identifiers in C.
    static constexpr bool true_false = false;

    // Both text outputs are thrown away here: decl_type_text_c works out class, text and suffix in
    // one call, and the walk wants the class alone. CLASS_UNKNOWN is the starting value handed to
    // that call.
    static scenario_type_class class_of(const c_type_node *type)
    {
        scenario_type_class cls = CLASS_UNKNOWN;
        std::string text, suffix;
        decl_type_text_c(type, cls, text, suffix);
        return cls;
    }

    // Differs from class_of in stripping the type first, so the text is asked for the type that
    // C_strip reaches and not for the outer node the variable was declared with.
    static std::string integral_text(const c_type_node *type)
    {
        scenario_type_class cls = CLASS_UNKNOWN;
        std::string text, suffix;
        decl_type_text_c(C_strip(type), cls, text, suffix);
        return text;
    }

    // The starting value 6 is also what decl_base_type_info_c gives for a type without a
    // displayable base, such as a structure, so both cases look the same to the walk.
    static value_format format_of(const c_type_node *type)
    {
        value_format format = 6;
        int32_t size = 0, kind = -1;
        decl_base_type_info_c(type, format, size, kind);
        return format;
    }

    // A script word such as NONIL names no C symbol: the value is typed
    // silently, but for a type name where the value belongs, which is
    // reported as the bad expression it is.
    static const c_type_node *value_type(expr_node *value) { return decl_c_expr_type(value, bad_expression_only); }
    static void reported_type(expr_node *value) { decl_c_expr_type(value, decl_diag_callback); }
    // Has the signature of a diagnostic callback, so it can stand where decl_diag_callback does. A
    // null code is dropped like the codes that do not match.
    static void bad_expression_only(int32_t level, const char *code, const QString &argument, const char *file,
                                    int32_t line)
    {
        if (code && std::strcmp(code, "EXPERRONE") == 0)
            decl_diag_callback(level, code, argument, file, line);
    }

    static std::vector<c_field_entry *> fields_of(const c_type_node *type) { return decl_c_fields_of(type); }
    // An unnamed member, or a cell without a symbol, gives an empty string and not null, so the
    // result can be compared or printed directly. field_type, in contrast, does return null for a
    // cell without a symbol.
    static const char *field_name(const c_field_entry *cell)
    {
        return cell->symbol && cell->symbol->name ? cell->symbol->name : "";
    }
    static const c_type_node *field_type(const c_field_entry *cell)
    {
        return cell->symbol ? cell->symbol->type : nullptr;
    }
    // A field index counts from 1 here: zero or less means that the type has no such member.
    static bool has_field(const c_type_node *type, const char *name) { return C_field_index(type, name) > 0; }
    // C has no base classes.
    static bool has_base(const c_type_node *) { return false; }
    static bool is_char_string(const c_type_node *type) { return C_is_char_string(type); }

    // Parses the text and folds it to a constant expression, without reporting anything. The
    // result is null when the text does not parse. The parsed tree is freed here, while the folded
    // one goes to the caller.
    static expr_node *fold(const char *text)
    {
        expr_node *folded = nullptr;
        // Selected before the parse and the fold, because neither call is told which table to work
        // in.
        C_select_table(decl_c_table());
        expr_node *node = C_exp_analyse(text, "", 0, C_CPP_silent_callback);
        if (node)
            folded = C_fold_expr(node, decl_current_scope(), "", 0);
        C_CPP_expr_free(&node);
        return folded;
    }

    // Gives the element count and the stripped element type. On false, element has not been set,
    // so the caller must test the result before using it.
    static bool array_shape(const c_type_node *type, int32_t &count, const c_type_node *&element)
    {
        const c_array_payload *array = C_array_of(type);
        // The branch is empty because dimension_value has already stored the count. A written
        // dimension that cannot be evaluated ends in the last branch and gives false: the
        // initialiser is looked at only when there is no dimension at all.
        if (array && array->dimension && value_walk::dimension_value(array->dimension, count, fold)) {
        } else if (array && !array->dimension && array->value && array->value->kind == INIT_VALUE_LIST) {
            // For an array declared with empty brackets, the length comes from the values of its
            // initialiser list.
            count = int32_t(init_value_count(array->value));
        } else {
            return false;
        }
        element = C_strip(array->element);
        return true;
    }

    static const c_type_node *strip(const c_type_node *type) { return C_strip(type); }
    static const c_type_node *strip_value(const c_type_node *type) { return C_strip(type); }

    // Reads the kind directly, so the type must not be null and should already be stripped: a
    // typedef of a structure passed as it stands would be taken for a leaf.
    static value_walk::type_shape shape(const c_type_node *type)
    {
        switch (type->kind) {
        case C_ARRAY:
            return value_walk::SHAPE_ARRAY;
        case C_STRUCT:
            return value_walk::SHAPE_STRUCT;
        case C_UNION:
            return value_walk::SHAPE_UNION;
        default:
            return value_walk::SHAPE_LEAF;
        }
    }

    // Typing is silent here because a mismatch is an answer for the walk and not an error to show.
    static bool same_type(expr_node *value, const c_type_node *type)
    {
        return decl_compare_types_c(decl_c_expr_type(value, C_CPP_silent_callback), type);
    }

    // The scope is set first because decl_analyse_expr_c takes only the text. It stays set after
    // the return, and fold later reads the current scope too.
    static expr_node *analyse(const char *text, const char *scope)
    {
        decl_set_scope(scope);
        return decl_analyse_expr_c(text);
    }
    static void free_expr(expr_node **node) { C_CPP_expr_free(node); }
    static const c_type_node *silent_type(expr_node *node) { return decl_c_expr_type(node, C_CPP_silent_callback); }
    static bool retyped() { return decl_c_any_retyped(); }
    static void with_declared_types(const std::function<void()> &f) { decl_c_with_declared_types(f); }
    static const c_type_node *target_type(expr_node *target) { return decl_c_expr_type(target, decl_diag_callback); }
    static bool conversion_refused(const c_type_node *value_type, const expr_node *value, const c_type_node *target)
    {
        return decl_type_conversion_refused_c(value_type, value, target) != 0;
    }
};

} // namespace

// The checking and flattening are done by the shared value walk; c_view supplies the C answers to
// its questions about types, fields and expressions.
int32_t decl_check_var_argument_c(const char *variable, const char *value_text, const char *scope, const char *file,
                                  uint32_t line, value_item **out)
{
    return value_walk::check_var_argument<c_view>(variable, value_text, scope, file, line, out);
}

// Passes on that true and false have no special meaning, so the shared evaluator treats them like
// other identifiers.
void decl_eval_const_expr_c(const expr_node *node, int32_t *value)
{
    value_walk::eval(node, value, c_view::true_false);
}

// Follows typedefs, qualifiers and array elements down to the node that carries display words. For
// an array this gives the format and size of one element, not of the whole array: an array of ten
// 4-byte integers gives size 4.
void decl_base_type_info_c(const c_type_node *type, value_format &format, int32_t &size, int32_t &kind)
{
    // Stays -1 unless a re-typed node is met, so a caller can tell a predefined type given by
    // re-typing from a declared one.
    kind = -1;
    // The bound stops a chain of types that leads back to itself; running past it reaches the
    // internal error below.
    for (int32_t n = 0; n <= 1000; ++n) {
        // Tested at each step before the kind is looked at, so a re-typed typedef or array answers
        // for itself and what lies beneath it is not visited.
        if (type && type->word3 > 0) {
            // A re-typed node carries its own display words, and the kind of
            // the predefined type it was given, 2 below the third word.
            format = type->word2;
            size = type->word1 < 0 ? 0 : type->word1;
            // A third word of 5 gives kind 3, and a third word of 1 gives -1, which is the mark
            // for re-typed without a predefined type.
            kind = type->word3 - 2;
            return;
        }
        // A null type, from a missing payload or from the caller, is mapped to a value meant to
        // match no case, so it takes the default branch with format 6 and size 0.
        switch (type ? type->kind : UINT32_MAX) {
        case C_INTEGRAL:
        case C_FLOATING:
            format = type->word2;
            size = type->word1 < 0 ? 0 : type->word1;
            return;
        case C_POINTER:
            // A pointer whose own format word is 6 is given format 0, so it does not look like a
            // type without a base, which also reports 6.
            format = type->word2 == 6 ? 0 : type->word2;
            size = type->word1 < 0 ? 0 : type->word1;
            return;
        case C_TYPEDEF: {
            const c_typedef_payload *alias = C_typedef_of(type);
            type = alias ? alias->aliased : nullptr;
            break;
        }
        case C_QUALIFIER: {
            const c_qualifier_payload *qualifier = C_qualifier_of(type);
            type = qualifier ? qualifier->type : nullptr;
            break;
        }
        case C_ARRAY: {
            const c_array_payload *array = C_array_of(type);
            type = array ? array->element : nullptr;
            break;
        }
        default:
            format = 6;
            size = 0;
            return;
        }
    }
    decl_c_internal_error("type display information depth");
}
