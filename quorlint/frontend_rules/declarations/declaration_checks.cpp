// The checks of object, function and typedef declarations. Objects are
// checked around their result-file record (the declaration records call the
// two object hooks); functions, typedef names, arrays of unknown size and
// function declarations in blocks at their declarator.
#include "declaration_checks.h"

#include "analysis.h"
#include "check_registry.h"
#include "declaration_records.h"
#include "declarator_checks.h"
#include "report.h"
#include "rule_ids.h"
#include "xob.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

constexpr int sc_unspecified = 0, sc_extern = 1, sc_static = 2;

// The declarators with an earlier declaration, by their name position: the
// linkage-conflict diagnostic at that position is reported with the name
// (an empty name: suppressed).
// (these tables are never destroyed: the process exit takes their room
// back at once)
std::map<std::pair<uint32_t, uint16_t>, std::string> &conflict_names =
    *new std::map<std::pair<uint32_t, uint16_t>, std::string>;
unsigned conflict_unit = 0;
// The objects' declarators among them: an object's conflict is reported
// after its record and the checks of its definition, as the merge with the
// earlier declaration comes last; until then it waits here.
std::set<std::pair<uint32_t, uint16_t>> &object_conflicts = *new std::set<std::pair<uint32_t, uint16_t>>;
std::map<std::pair<uint32_t, uint16_t>, std::string> &waiting_conflicts =
    *new std::map<std::pair<uint32_t, uint16_t>, std::string>;

void note_redeclaration(fe_decl d)
{
    if (conflict_unit != fe_unit_number()) {
        conflict_names.clear();
        object_conflicts.clear();
        waiting_conflicts.clear();
        conflict_unit = fe_unit_number();
    }
    source_position pos = fe_decl_position(d);
    if (pos.sequence == 0)
        return;
    std::string name = fe_decl_name(d);
    // in C++ a conflict is not reported for a declaration without a written
    // storage class (the front end settles it by itself)
    if (fe_is_cplusplus() && fe_decl_written_storage_class(d) == 0)
        name.clear();
    fe_decl earlier = fe_decl_earlier(d);
    if (earlier && fe_decl_is_implicit_declaration(earlier))
        name.clear();
    conflict_names[{pos.sequence, pos.column}] = name;
    if (fe_decl_kind_of(d) == fe_dk_variable)
        object_conflicts.insert({pos.sequence, pos.column});
    else
        object_conflicts.erase({pos.sequence, pos.column});
}

// An object's conflict that waited for its record.
void report_waiting_conflict(const source_position &pos)
{
    if (waiting_conflicts.empty() || conflict_unit != fe_unit_number())
        return;
    auto it = waiting_conflicts.find({pos.sequence, pos.column});
    if (it == waiting_conflicts.end())
        return;
    report_rule_names(QVR_80_110, &pos, it->second.c_str());
    waiting_conflicts.erase(it);
}

// After an object's record: a linkage conflict diagnosed later is reported
// at once.
void object_entered(const source_position &pos)
{
    if (conflict_unit == fe_unit_number())
        object_conflicts.erase({pos.sequence, pos.column});
}

// At the end of the unit: a conflict whose object got no record.
void unit_end(const fe_event &)
{
    if (conflict_unit != fe_unit_number())
        return;
    for (const auto &[key, name] : waiting_conflicts) {
        source_position pos;
        pos.sequence = key.first;
        pos.column = key.second;
        report_rule_names(QVR_80_110, &pos, name.c_str());
    }
    waiting_conflicts.clear();
}

// Saved parameter names: those of the nearest earlier declaration that
// declared the function with a list of its own.
std::vector<std::string> saved_parameter_names(fe_decl earlier)
{
    for (int steps = 0; earlier && steps < 100000; ++steps) {
        if (fe_routine_has_own_list(earlier))
            return fe_routine_parameter_names(earlier);
        earlier = fe_decl_earlier(earlier);
    }
    return {};
}

void function_declaration(fe_decl d)
{
    source_position pos = fe_decl_position(d);
    std::string name = fe_decl_name(d);
    int effective = fe_decl_effective_storage_class(d);
    fe_decl earlier = fe_decl_earlier(d);
    // a library function the front end declared by itself has no written
    // types or names to compare with
    if (earlier && !fe_routine_is_predeclared_builtin(earlier)) {
        // the redeclaration's types
        fe_type er = fe_routine_written_return_type(earlier), nr = fe_routine_written_return_type(d);
        if (er && nr && !fe_types_same_as_written(er, nr)) {
            report_rule_at(fe_types_alike(er, nr) ? QVR_80_30 : QVR_80_31, &pos);
        } else if (er && nr && fe_routine_has_parameters(earlier)) {
            std::vector<fe_type> ep = fe_routine_parameter_types(earlier), np = fe_routine_parameter_types(d);
            bool names_differ = false, incompatible = false;
            for (size_t i = 0; i < ep.size() && i < np.size(); ++i) {
                if (fe_types_same_as_written(ep[i], np[i]))
                    continue;
                if (!fe_types_alike(ep[i], np[i])) {
                    incompatible = true;
                    break;
                }
                names_differ = true;
            }
            if (incompatible)
                report_rule_at(QVR_80_31, &pos);
            else if (names_differ)
                report_rule_at(QVR_80_30, &pos);
        }
        // the parameter names
        std::vector<std::string> before = saved_parameter_names(earlier);
        std::vector<std::string> now = fe_routine_has_own_list(d) ? fe_routine_parameter_names(d)
                                                                  : std::vector<std::string>();
        for (size_t i = 0; i < before.size() && i < now.size(); ++i) {
            if (before[i].empty() || now[i].empty())
                continue;
            if (before[i] != now[i]) {
                report_rule_at(QVR_160_40, &pos);
                break;
            }
        }
    }
    if (earlier) {
        if (effective == sc_static && fe_decl_written_storage_class(d) != sc_static)
            report_rule_names(QVR_80_110, &pos, name.c_str());
    }
    note_redeclaration(d);
    if (fe_decl_is_inline(d) && effective != sc_static)
        report_rule_names(QVR_80_83, &pos, name.c_str());
}

void declarator(const fe_event &e)
{
    fe_decl d = e.decl;
    if (!d || fe_decl_is_implicit(d))
        return;
    if (fe_delivering_instantiations()) {
        record_object_at_declarator(d);
        return;
    }
    switch (fe_decl_kind_of(d)) {
    case fe_dk_routine:
        function_declaration(d);
        // a function declared in a block
        if (fe_decl_is_block_function_declaration(d)) {
            source_position pos = fe_decl_position(d);
            report_rule_at(QVR_80_60, &pos);
        }
        break;
    case fe_dk_typedef:
        if (fe_decl earlier = fe_typedef_earlier(d)) {
            source_position pos = fe_decl_position(d), first = fe_decl_position(earlier);
            std::string name = fe_decl_name(d);
            report_rule(QVR_50_30, &pos, name.c_str(), &first);
        }
        break;
    case fe_dk_variable:
        // the front end may not merge a declaration whose linkage conflicts
        // with the earlier one: every object declarator of file scope, or
        // with extern, is noted
        if (!fe_decl_in_block(d) || fe_decl_written_storage_class(d) == sc_extern)
            note_redeclaration(d);
        // the object is entered: its record and the checks around it, before
        // its initializer's checks
        record_object_at_declarator(d);
        // an array of unknown size without an initializer that gives it one
        // (a declaration whose initializer was dropped for its error counts
        // as erroneous, however the front end recovered)
        if (!fe_decl_invalid(d) && fe_object_written_unknown_size_array(d) && !fe_object_has_own_initializer(d) &&
            !fe_object_initializer_dropped(d)) {
            source_position pos = fe_decl_position(d);
            report_rule_at(QVR_80_120, &pos);
        }
        break;
    default:
        break;
    }
}

} // namespace

void object_checks_before_record(fe_decl d)
{
    source_position pos = fe_decl_position(d);
    std::string name = fe_decl_name(d);
    int effective = fe_decl_effective_storage_class(d);
    // internal linkage without the static specifier
    if (fe_decl_written_storage_class(d) != sc_static && effective == sc_static)
        report_rule_names(QVR_80_110, &pos, name.c_str());
    // an external definition no earlier declaration announced
    if (!fe_decl_earlier(d) && fe_object_is_definition(d) && (effective == sc_unspecified || effective == sc_extern))
        report_rule_names(QVR_80_13, &pos, name.c_str());
}

void object_checks_after_record(fe_decl d)
{
    source_position pos = fe_decl_position(d);
    if (!fe_object_is_definition(d)) {
        report_waiting_conflict(pos);
        object_entered(pos);
        return;
    }
    std::string name = fe_decl_name(d);
    int linkage = fe_decl_linkage(d);
    // an initializer follows the declarator also when the front end dropped it for its error
    if (!fe_object_has_own_initializer(d) && (linkage != 0 || fe_decl_effective_storage_class(d) == sc_static) &&
        !fe_object_initializer_dropped(d))
        report_rule_names(QVR_90_100, &pos, name.c_str());
    if (linkage != 0 && fe_decl_in_included_file(d))
        report_rule_names(QVR_80_51, &pos, name.c_str());
    report_waiting_conflict(pos);
    object_entered(pos);
}

void record_anonymous_union_objects(fe_decl tag, int level)
{
    std::vector<fe_decl> members;
    int written = 0;
    // a typedef without a name declares no object
    if (!fe_anonymous_union_members(tag, members, written) || written == 4 || !fe_definition_file_done())
        return;
    constexpr int sc_auto = 3;
    bool in_block = level > 0;
    // the storage class, the linkage (0 none, 1 internal, 2 external) and
    // the definition flag, as for an object declarator with these specifiers
    int storage = written != 0 ? written : (in_block ? sc_auto : sc_unspecified);
    int linkage = 0;
    if (!in_block)
        linkage = written == sc_static ? 1 : 2;
    else if (written == sc_extern)
        linkage = 2;
    bool definition = written != sc_extern;
    int effective = linkage == 1 ? sc_static : linkage == 2 ? (definition ? sc_unspecified : sc_extern) : storage;
    int record_level = written == sc_extern ? 0 : level;
    for (fe_decl m : members) {
        source_position pos = fe_decl_position(m);
        std::string name = fe_decl_name(m);
        if (name.empty())
            continue;
        if (storage != sc_static && effective == sc_static)
            report_rule_names(QVR_80_110, &pos, name.c_str());
        if (definition && (effective == sc_unspecified || effective == sc_extern))
            report_rule_names(QVR_80_13, &pos, name.c_str());
        xob_define(name.c_str(), definition ? 1 : 0, record_level, effective, fe_decl_type(m), &pos, 0);
        if (definition) {
            // a member has no initializer of its own
            if (linkage != 0 || effective == sc_static)
                report_rule_names(QVR_90_100, &pos, name.c_str());
            if (linkage != 0 && fe_decl_in_included_file(m))
                report_rule_names(QVR_80_51, &pos, name.c_str());
        }
        // an array of unknown size declared outside a block, or with extern
        if ((!in_block || written == sc_extern) && fe_member_unknown_size_array(m))
            report_rule_at(QVR_80_120, &pos);
    }
}

bool linkage_conflict_taken_over(int number, const source_position &pos)
{
    if (number != 172 || conflict_unit != fe_unit_number())
        return false;
    auto it = conflict_names.find({pos.sequence, pos.column});
    if (it == conflict_names.end())
        return false;
    if (!it->second.empty()) {
        if (object_conflicts.count(it->first))
            waiting_conflicts[it->first] = it->second;
        else
            report_rule_names(QVR_80_110, &pos, it->second.c_str());
    }
    return true;
}

namespace {

bool (*earlier_test)(int number, const source_position &pos) = nullptr;

bool declaration_diagnostic_taken_over(int number, const source_position &pos)
{
    if (missing_type_already_reported(number, pos) || linkage_conflict_taken_over(number, pos))
        return true;
    return earlier_test && earlier_test(number, pos);
}

} // namespace

void chain_declaration_diagnostics()
{
    if (diagnostic_already_reported == declaration_diagnostic_taken_over)
        return;
    earlier_test = diagnostic_already_reported;
    diagnostic_already_reported = declaration_diagnostic_taken_over;
}

void register_declaration_checks(check_registry &r)
{
    conflict_names.clear();
    object_conflicts.clear();
    waiting_conflicts.clear();
    r.on(fe_ev_declarator, declarator);
    r.on(fe_ev_unit_end, unit_end);
}
