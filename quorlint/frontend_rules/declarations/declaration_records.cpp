// The result-file records of declarations.
//
// A declaration of file or namespace scope is recorded once it is complete,
// one of a block at the end of its declaration statement (so inside the
// function element of its function), each at the scope level of the front
// end's scope stack. A tag gets its record before its members and
// enumerators, so that their records carry its id; objects and typedef names
// are recorded only once the definition file has been read.
//
// An object is recorded earlier, when it is entered (at its declarator, so
// before the checks of its initializer), together with the declarations of
// its declaration statement written before it (a tag its specifiers define).
#include "declaration_records.h"

#include "check_registry.h"
#include "declaration_checks.h"
#include "kept_vector.h"
#include "member_checks.h"
#include "name_checks.h"
#include "xob.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The tag record of a class, struct, union or enumeration type that a
// declared type names (through pointers and arrays), when the tag has none
// yet (a first "struct S *p;").
void record_tag_of_use(fe_type t, int level)
{
    for (int steps = 0; t && steps < 10000; ++steps) {
        fe_type_kind k = fe_kind_of(t);
        if (k == tk_pointer)
            t = fe_pointed_to(t);
        else if (k == tk_array)
            t = fe_element_type(t);
        else
            break;
    }
    if (!t || !fe_is_tag_type(t))
        return;
    int *id = fe_type_result_id(t);
    if (!id || *id != 0)
        return;
    source_position pos = fe_type_position(t);
    xob_tag_typedef(fe_type_name(t).c_str(), level, &pos, t);
}

struct work_item {
    fe_decl decl;
    fe_type record;   // the enclosing class, struct or union of a member; null outside one
    bool member_objects = false;   // the objects an unnamed struct or union's members become
};

// Records a declaration and, for a class, struct or union definition, its
// members in order (a work list: nested definitions cost no stack).
struct record_work_tag;

void record_declaration(fe_decl first, int level)
{
    kept_vector<work_item, record_work_tag> kept;
    std::vector<work_item> &work = kept.list;
    work.push_back({first, nullptr});
    while (!work.empty()) {
        work_item w = work.back();
        work.pop_back();
        fe_decl d = w.decl;
        if (!d || fe_decl_is_implicit(d))
            continue;
        if (w.member_objects) {
            record_anonymous_union_objects(d, level);
            continue;
        }
        std::string name = fe_decl_name(d);
        source_position pos = fe_decl_position(d);
        switch (fe_decl_kind_of(d)) {
        case fe_dk_tag: {
            fe_type type = fe_decl_type(d);
            xob_tag_typedef(name.c_str(), level, &pos, type);
            if (!fe_decl_is_definition(d))
                break;
            if (fe_is_enum_type(type)) {
                for (fe_decl e : fe_enumerators(type))
                    xob_enum(e, type);
                check_enumerator_values(type);
                break;
            }
            // after the members' own records: the objects they become
            // when the struct or union is declared without declarator
            if (!w.record)
                work.push_back({d, nullptr, true});
            std::vector<fe_decl> members = fe_scope_declarations(fe_decl_scope(d));
            for (auto it = members.rbegin(); it != members.rend(); ++it)
                work.push_back({*it, type});
            break;
        }
        case fe_dk_field: {
            // an unnamed bit-field has no record
            if (!w.record || fe_field_is_unnamed_bit_field(d) || pos.sequence == 0)
                break;
            fe_type type = fe_decl_type(d);
            record_tag_of_use(type, level);
            xob_field(name.c_str(), &pos, w.record, type);
            check_flexible_array_member(d, pos);
            break;
        }
        case fe_dk_variable: {
            // members of a class (static data members) have no object record here
            if (w.record || !fe_definition_file_done() || name.empty())
                break;
            fe_type type = fe_decl_type(d);
            record_tag_of_use(type, level);
            object_checks_before_record(d);
            xob_define(name.c_str(), fe_object_is_definition(d) ? 1 : 0, level, fe_decl_effective_storage_class(d),
                       type, &pos, 0);
            object_checks_after_record(d);
            break;
        }
        case fe_dk_routine:
            // definitions have their function element from the definition checks
            if (w.record || fe_decl_is_definition(d) || name.empty())
                break;
            xob_function_declaration(name.c_str(), fe_decl_effective_storage_class(d), &pos);
            break;
        case fe_dk_typedef:
            if (w.record || !fe_definition_file_done() || name.empty())
                break;
            record_tag_of_use(fe_decl_type(d), level);
            xob_typedef(name.c_str(), level, &pos, fe_typedef_type(d));
            break;
        default:
            break;
        }
    }
}

// The declaration statements being read (innermost last: a statement
// expression in an initializer holds its own), each with its declarations
// and the first of them not recorded yet.
struct open_statement {
    fe_stmt stmt;
    std::vector<fe_decl> decls;
    size_t next = 0;
};
std::vector<open_statement> open_statements;
// The objects of file or namespace scope recorded at their declarator, and
// those whose completed declaration came first (all of a declaration inside
// a macro's expansion shares one position), recorded then.
std::unordered_set<fe_decl> recorded_early, recorded_complete;
unsigned state_unit = 0;

void reset_for_unit()
{
    if (state_unit == fe_unit_number())
        return;
    open_statements.clear();
    recorded_early.clear();
    recorded_complete.clear();
    state_unit = fe_unit_number();
}

void declaration(const fe_event &e)
{
    reset_for_unit();
    if (!recorded_early.empty() && recorded_early.erase(e.decl))
        return;
    record_declaration(e.decl, 0);
    if (e.decl && fe_decl_kind_of(e.decl) == fe_dk_variable)
        recorded_complete.insert(e.decl);
}

void statement_begin(const fe_event &e)
{
    if (e.detail != fe_sk_declaration || !e.stmt)
        return;
    reset_for_unit();
    open_statements.push_back({e.stmt, fe_stmt_declarations(e.stmt), 0});
}

void statement_end(const fe_event &e)
{
    if (e.detail != fe_sk_declaration)
        return;
    reset_for_unit();
    int level = fe_scope_level();
    if (!open_statements.empty() && open_statements.back().stmt == e.stmt) {
        open_statement s = std::move(open_statements.back());
        open_statements.pop_back();
        for (size_t i = s.next; i < s.decls.size(); ++i)
            record_declaration(s.decls[i], level);
        return;
    }
    for (fe_decl d : fe_stmt_declarations(e.stmt))
        record_declaration(d, level);
}

} // namespace

bool record_object_at_declarator(fe_decl d)
{
    if (!d || fe_decl_kind_of(d) != fe_dk_variable || fe_decl_is_implicit(d))
        return false;
    reset_for_unit();
    if (fe_decl_in_block(d)) {
        if (open_statements.empty())
            return false;
        open_statement &s = open_statements.back();
        size_t k = s.next;
        while (k < s.decls.size() && s.decls[k] != d)
            ++k;
        if (k == s.decls.size())
            return false;
        int level = fe_scope_level();
        for (; s.next <= k; ++s.next)
            record_declaration(s.decls[s.next], level);
        return true;
    }
    // static data members are recorded with their class (not as objects);
    // instantiated ones when their declaration is delivered
    if (fe_decl_declared_in_class(d) || fe_delivering_instantiations())
        return false;
    if (!recorded_complete.empty() && recorded_complete.erase(d))
        return true;
    record_declaration(d, 0);
    recorded_early.insert(d);
    return true;
}

void register_declaration_records(check_registry &r)
{
    open_statements.clear();
    recorded_early.clear();
    recorded_complete.clear();
    r.on(fe_ev_declaration, declaration);
    r.on(fe_ev_statement_begin, statement_begin);
    r.on(fe_ev_statement_end, statement_end);
}
