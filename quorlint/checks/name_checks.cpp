// Identifier, enumerator and end-of-unit checks.
#include "name_checks.h"

#include "registries.h"
#include "report.h"
#include "std_library.h"
#include "xob.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

// Reports troublesome names in declarations and macros, and answers small yes/no questions about
// types and header names. The scope walk and the enumerator comparison query the front end and
// report directly. Macro names and identifiers instead share one path: each entry point supplies
// its own pair of rules, the underscore test runs first, and only names that pass it reach the
// standard-library lookup. The Boolean tests depend on the configured set of type names.
void walk_scope_checks(fe_scope scope)
{
    if (!scope)
        return;
    // a work list: nested namespaces and classes cost no stack
    std::vector<fe_scope> work{scope};
    // Shared by the whole walk rather than kept per scope, so a type met again in another scope is
    // neither reported nor entered twice.
    std::unordered_set<fe_type> seen;
    while (!work.empty()) {
        fe_scope s = work.back();
        work.pop_back();
        std::vector<fe_scope> nested;
        for (fe_decl d : fe_scope_declarations(s)) {
            fe_decl_kind kind = fe_decl_kind_of(d);
            if (kind == fe_dk_namespace) {
                if (fe_scope inner = fe_decl_scope(d))
                    nested.push_back(inner);
                continue;
            }
            if (kind != fe_dk_tag)
                continue;
            // each type once, at its first declaration, whatever the number
            // of its declarations in the scope
            fe_type t = fe_decl_type(d);
            if (!t || !seen.insert(t).second)
                continue;
            if (fe_type_is_incomplete(t)) {
                source_position pos = fe_type_position(t);
                std::string name = fe_type_name(t);
                report_rule_names(QVR_180_10, &pos, name.c_str());
            }
            if (fe_kind_of(t) == tk_class)
                if (fe_scope members = fe_type_member_scope(t))
                    nested.push_back(members);
        }
        // visited in their order in the scope
        work.insert(work.end(), nested.rbegin(), nested.rend());
    }
}

void check_std_library_name(const char *name, const source_position *pos, rule_id library_rule)
{
    char header[STD_HEADER_NAME_SIZE];
    switch (find_std_library_name(name, header)) {
    case STD_FUNCTION:
    case STD_MACRO:
    case STD_TYPE: {
        // the message's two %name% read the identifier and its header
        std::string text = std::string(name) + "#" + header;
        report_rule_names(library_rule, pos, text.c_str());
        break;
    }
    // A keyword has its own rule, so library_rule is ignored here, whether the name came from a
    // macro or an identifier.
    case STD_KEYWORD: report_rule_names(QVR_200_24, pos, name); break;
    default: break;
    }
}

void check_reserved_name(const char *name, const source_position *pos, rule_id underscore_rule,
                         rule_id library_rule)
{
    // A position whose sequence is 0 suppresses the check entirely, just as a null position or an
    // empty name does.
    if (!pos || pos->sequence == 0 || !name || !*name)
        return;
    // Returning here limits a name to one report: "_Bool" breaks the underscore rule and is never
    // looked up as a library name or keyword.
    if (name[0] == '_' || std::strcmp(name, "defined") == 0) {
        report_rule_names(underscore_rule, pos, name);
        return;
    }
    check_std_library_name(name, pos, library_rule);
}

void check_macro_name_reserved(const char *name, const source_position *pos)
{
    check_reserved_name(name, pos, QVR_200_21, QVR_200_20);
}

void check_identifier_reserved(const char *name, const source_position *pos)
{
    check_reserved_name(name, pos, QVR_200_23, QVR_200_22);
}

void check_enumerator_values(fe_type enumeration)
{
    if (!enumeration || !fe_is_enum_type(enumeration))
        return;
    std::vector<fe_decl> list = fe_enumerators(enumeration);
    if (list.empty())
        return;
    bool any_explicit = false;
    for (fe_decl e : list)
        any_explicit = any_explicit || !fe_enumerator_is_implicit(e);
    if (!any_explicit)
        return;
    // every pair with an implicit member: quadratic in the list, as the rule
    // reports an enumerator once per equal partner
    for (fe_decl e : list) {
        if (!fe_enumerator_is_implicit(e))
            continue;
        for (fe_decl other : list) {
            // Only the implicit side is reported. In { A = 1, B, C = 2 }, B is 2 and gets one
            // report because of C; with a further D = 2 it gets two.
            if (other == e || !fe_enumerator_values_equal(e, other))
                continue;
            source_position pos = fe_decl_position(e);
            std::string name = fe_decl_name(e);
            report_rule_names(QVR_90_31, &pos, name.c_str());
        }
    }
}

void note_macro_use(const char *name)
{
    if (name && *name)
        xob_macro_use(name);
}

int is_user_boolean_type(fe_type type)
{
    if (!type || !boolean_type_name_set)
        return 0;
    std::string name = fe_type_name(type);
    return !name.empty() && is_boolean_type_name(name.c_str()) ? 1 : 0;
}

int fe_is_boolean_type(fe_type type)
{
    if (!type)
        return 0;
    // Must come before typedefs are stripped, since a configured typedef name is lost once the
    // type is looked through.
    if (is_user_boolean_type(type))
        return 1;
    return fe_is_bool_type(fe_skip_typerefs(type)) ? 1 : 0;
}

int include_name_has_special_chars(const char *text)
{
    if (!text)
        return 0;
    for (const char *p = text; *p; ++p) {
        if (*p == '\'' || *p == '"' || *p == '\\')
            return 1;
        // Reading p[1] stays within the string, because at worst it is the terminator.
        // "sys/types.h" passes, while "sys//types.h" returns 1.
        if (*p == '/' && (p[1] == '*' || p[1] == '/'))
            return 1;
    }
    return 0;
}
