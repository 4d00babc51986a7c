// The front end's message numbers of Clang's diagnostics. The numbers are
// those of the diagnostic catalogue the checker's rules are written against;
// a Clang diagnostic without an equivalent keeps Clang's own id.
#include "fe_internal.h"

#include <clang/Basic/DiagnosticAST.h>
#include <clang/Basic/DiagnosticLex.h>
#include <clang/Basic/DiagnosticParse.h>
#include <clang/Basic/DiagnosticSema.h>
#include <clang/AST/Decl.h>
#include <clang/AST/Type.h>
#include <clang/Basic/SourceManager.h>

#include <unordered_map>

namespace {

struct diag_row {
    unsigned clang_id;
    int number;
};

namespace d = clang::diag;

const diag_row rows[] = {
    {d::warn_nested_block_comment, 9},                    // nested comment is not allowed
    {d::err_pp_invalid_directive, 11},                    // unrecognized preprocessing directive
    {d::err_undeclared_var_use, 20},                      // identifier is undefined
    {d::err_undeclared_var_use_suggest, 20},
    {d::err_typecheck_statement_requires_integer, 31},    // expression must have integral type
    {d::err_typecheck_subscript_not_integer, 31},
    {d::err_pp_endif_without_if, 36},                     // the #if for this directive is missing
    {d::pp_err_else_without_if, 36},
    {d::pp_err_elif_without_if, 36},
    {d::err_pp_unterminated_conditional, 37},             // the #endif for this directive is missing
    {d::err_too_few_args_in_macro_invoc, 54},             // too few arguments in macro invocation
    {d::warn_shift_negative, 62},                         // shift count is negative
    {d::warn_shift_gt_typewidth, 63},                     // shift count is too large
    {d::warn_impcast_integer_sign, 68},                   // change of sign
    {d::warn_impcast_integer_precision_constant, 69},     // truncation
    {d::err_missing_type_specifier, 77},                  // no storage class or type specifier
    {d::warn_unreachable, 111},                           // statement is unreachable
    {d::ext_return_missing_expr, 117},                    // non-void function should return a value
    {d::err_typecheck_call_too_many_args, 140},           // too many arguments in function call
    {d::err_typecheck_call_too_many_args_one, 140},
    {d::err_typecheck_call_too_many_args_at_most, 140},
    {d::err_typecheck_call_too_many_args_at_most_one, 140},
    {d::err_typecheck_convert_incompatible, 144},         // value cannot be used to initialize
    {d::err_conflicting_types, 147},                      // incompatible with an earlier declaration
    {d::err_redefinition_different_type, 147},
    {d::err_redeclaration_different_type, 147},         // an extern or block-scope extern one
    {d::err_typecheck_call_too_few_args, 165},            // too few arguments in function call
    {d::err_typecheck_call_too_few_args_one, 165},
    {d::err_typecheck_call_too_few_args_at_least, 165},
    {d::err_typecheck_call_too_few_args_at_least_one, 165},
    {d::err_static_non_static, 172},                      // linkage conflict
    {d::warn_unused_expr, 174},                           // expression has no effect
    {d::warn_unused_comparison, 174},
    {d::warn_unused_variable, 177},                       // declared but never referenced
    {d::warn_unsigned_always_true_comparison, 186},       // pointless comparison of unsigned with zero
    {d::warn_condition_is_assignment, 187},               // "=" where "==" may have been intended
    {d::ext_unknown_escape, 192},                         // unrecognized character escape sequence
    {d::warn_pp_undef_identifier, 193},                   // zero used for undefined identifier
    {d::ext_implicit_function_decl_c99, 223},             // function declared implicitly
    {d::warn_implicit_function_decl, 223},
    {d::ext_missing_type_specifier, 260},                 // explicit type is missing
    {d::err_use_with_wrong_tag, 469},                     // tag kind is incompatible
    {d::err_array_init_not_init_list, 520},               // initialization with "{...}" expected
    {d::warn_uninit_var, 549},                            // used before its value is set
    {d::warn_sometimes_uninit_var, 549},
    {d::warn_unused_parameter, 826},                      // entity was never referenced
    {d::warn_falloff_nonvoid_function, 940},              // missing return statement
    {d::warn_maybe_falloff_nonvoid_function, 940},
    {d::warn_comparison_mixed_enum_types, 2550},          // comparison between different enum types
};

} // namespace

int fe_message_number(unsigned clang_id)
{
    static const std::unordered_map<unsigned, int> table = [] {
        std::unordered_map<unsigned, int> t;
        for (const diag_row &r : rows)
            t.emplace(r.clang_id, r.number);
        return t;
    }();
    auto it = table.find(clang_id);
    return it == table.end() ? -1 : it->second;
}

namespace {

// The type argument i of a diagnostic; null when the argument is no type.
const clang::Type *type_argument(const clang::Diagnostic &info, unsigned i)
{
    if (i >= info.getNumArgs() || info.getArgKind(i) != clang::DiagnosticsEngine::ak_qualtype)
        return nullptr;
    const clang::QualType t = clang::QualType::getFromOpaquePtr(reinterpret_cast<void *>(info.getRawArg(i)));
    return t.isNull() ? nullptr : t.getCanonicalType().getTypePtr();
}

bool real_floating(const clang::Type *t) { return t && t->isRealFloatingType(); }

bool arithmetic(const clang::Type *t) { return t && (t->isIntegerType() || t->isRealFloatingType()); }

} // namespace

int fe_integral_operand_message_of(const clang::Diagnostic &info, const clang::SourceManager &sm)
{
    const unsigned id = info.getID();
    const bool binary = id == d::err_typecheck_invalid_operands;
    if ((!binary && id != d::err_typecheck_unary_expr) || !info.getLocation().isValid())
        return 0;
    // the operator's first characters, where Clang places the error
    bool invalid = false;
    const char *p = sm.getCharacterData(sm.getSpellingLoc(info.getLocation()), &invalid);
    if (invalid || !p)
        return 0;
    if (!binary)
        return *p == '~' && real_floating(type_argument(info, 0)) ? 31 : 0;
    // '%', '<<', '>>', '&', '|', '^' and their assignments ('&&' and '||'
    // take floating operands)
    const bool integral_operator = *p == '%' || *p == '^' || (*p == '<' && p[1] == '<') ||
                                   (*p == '>' && p[1] == '>') || (*p == '&' && p[1] != '&') ||
                                   (*p == '|' && p[1] != '|');
    if (!integral_operator)
        return 0;
    const clang::Type *a = type_argument(info, 0), *b = type_argument(info, 1);
    return arithmetic(a) && arithmetic(b) && (real_floating(a) || real_floating(b)) ? 31 : 0;
}
