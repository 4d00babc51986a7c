// The checks of function definitions and of the compilation-unit metrics.
#include "definition_checks.h"

#include "check_registry.h"
#include "essential_types.h"
#include "fe_decision_count.h"
#include "flow_checks.h"
#include "registries.h"
#include "report.h"
#include "rule_catalogue.h"
#include "xob.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Marks written at each function begin and read through is_entry_point_routine. Nothing at the
// unit end empties the set, so function_begin writes the mark either way, inserting or erasing.
std::unordered_set<fe_decl> entry_point_routines;

// The metric rules report once the count reaches the rule's parameter.
void report_metric(rule_id rule, const source_position *pos, int32_t count)
{
    // The comparison is inclusive and signed: with a parameter of 10, a count of 9 stays silent
    // and 10 reports. A parameter of 0 reports a count of 0 as well.
    if (count >= int32_t(get_rule_param_value(rule)))
        report_rule_value(rule, pos, count);
}

int storage_class_of(fe_decl routine)
{
    // a completed definition records "extern" as "unspecified"
    int sc = fe_decl_storage_class(routine);
    return sc == 1 ? 0 : sc;
}

source_position definition_position(fe_decl routine)
{
    source_position p = fe_decl_start_position(routine);
    // Sequence 0 stands for no position; the position of the name then serves instead.
    if (p.sequence == 0)
        p = fe_decl_position(routine);
    return p;
}

bool in_included_file(const source_position &pos)
{
    fe_line_info li;
    // A position that cannot be mapped to a line counts as not included, so QVR_80_50 stays silent
    // for it.
    if (!fe_map_sequence(pos.sequence, &li))
        return false;
    return !li.file->primary;
}

void function_begin(const fe_event &e)
{
    fe_decl routine = e.decl;
    std::string name = fe_decl_name(routine);
    source_position name_pos = fe_decl_position(routine);

    // no declaration before the definition
    if (!fe_routine_defined_apart(routine) && !fe_routine_has_earlier_declaration(routine))
        report_rule_names(fe_decl_storage_class(routine) == 2 ? QVR_80_10 : QVR_80_12, &name_pos, name.c_str());

    bool entry = is_entry_point(name.c_str()) != 0;
    if (entry)
        entry_point_routines.insert(routine);
    else
        entry_point_routines.erase(routine);
    source_position def_pos = definition_position(routine);
    // The function is opened in the result file before its parameters are defined below;
    // function_end closes it.
    xob_function_begin(name.c_str(), "", storage_class_of(routine), &def_pos, entry ? 1 : 0,
                       fe_routine_return_type(routine));
    if (in_included_file(def_pos))
        report_rule_names(QVR_80_50, &def_pos, name.c_str());

    for (fe_decl p : fe_routine_parameters(routine)) {
        std::string pname = fe_decl_name(p);
        fe_type declared = fe_parameter_declared_type(p);
        // A parameter without a name or a declared type gets neither the array checks nor a
        // record.
        if (pname.empty() || !declared)
            continue;
        source_position ppos = fe_decl_position(p);
        check_static_array_parameter(declared, &ppos);
        fe_type adjusted = fe_decl_type(p);
        // An array parameter is adjusted to a pointer: 'int a[n][m]' becomes a pointer to
        // 'int[m]'. Checking the adjusted type for variable length therefore passes over the
        // outermost bound 'n' and still meets 'm'. The record below keeps the declared type.
        if (adjusted && adjusted != declared) {
            check_variable_length_array(adjusted, &ppos);
            check_static_array_parameter(adjusted, &ppos);
        }
        xob_define(pname.c_str(), 1, 1, 3, declared, &ppos, 4);
    }
}

// Without a body the metrics and expression checks are skipped, but the function is still closed
// in the result file, at the current position.
void function_end(const fe_event &e)
{
    fe_decl routine = e.decl;
    fe_stmt body = fe_routine_body(routine);
    source_position start = body ? fe_stmt_position(body) : source_position{};
    source_position end = body ? fe_stmt_end_position(body) : fe_current_position();
    if (body) {
        // Computed first but reported last, as QVR_20_510; the call also runs the goto checks,
        // which thus come before the body's expression rules.
        int32_t v = compute_complexity(body);
        report_metric(QVR_20_511, &start, int32_t(fe_routine_parameters(routine).size()));
        // the expression rules over the whole body
        check_body_expressions(body, routine);

        int32_t counts[4] = {0, 0, 0, 0};
        fe_line_info first, last;
        // The && chain keeps first and last from being read unless both were mapped. If a test
        // fails, the four counts stay 0 and still go through report_metric.
        if (fe_definition_file_done() && fe_map_sequence(start.sequence, &first) &&
            fe_map_sequence(end.sequence, &last))
            count_source_lines(last.file->path.c_str(), int32_t(first.physical_line), start.column,
                               int32_t(last.physical_line), &counts[0], &counts[1], &counts[2], &counts[3]);
        const rule_id line_rules[4] = {QVR_20_500, QVR_20_501, QVR_20_502, QVR_20_503};
        for (int i = 0; i < 4; ++i)
            report_metric(line_rules[i], &start, counts[i]);
        report_metric(QVR_20_510, &start, v);
    }
    xob_function_end(fe_decl_name(routine).c_str(), &end);
}

bool counted_position(fe_decl d, bool leave_out_definition_and_system)
{
    source_position p = fe_decl_position(d);
    if (p.sequence == 0)
        return false;
    // With the flag false, having a position is enough; with it true, the position must also map
    // to a file that is neither a definition file nor a system header.
    if (!leave_out_definition_and_system)
        return true;
    fe_line_info li;
    if (!fe_map_sequence(p.sequence, &li))
        return false;
    return !li.file->definition && !li.file->system_header;
}

void unit_end(const fe_event &)
{
    const fe_source_file *primary = fe_primary_file();
    if (!primary)
        return;
    source_position pos = fe_unit_position();
    int32_t counts[4] = {0, 0, 0, 0};
    count_source_lines(primary->path.c_str(), 1, 1, -1, &counts[0], &counts[1], &counts[2], &counts[3]);
    const rule_id line_rules[4] = {QVR_20_506, QVR_20_507, QVR_20_508, QVR_20_509};
    for (int i = 0; i < 4; ++i)
        report_metric(line_rules[i], &pos, counts[i]);
    // Without an outermost scope the entity counts are left out; the line metrics above are
    // already reported.
    if (!fe_outermost_scope())
        return;
    int32_t variables = 0, functions = 0;
    for (fe_decl d : fe_file_scope_entities(fe_dk_variable))
        if (counted_position(d, true))
            ++variables;
    // Unlike the variables, defined functions count even when they stand in system headers or
    // definition files.
    for (fe_decl d : fe_file_scope_entities(fe_dk_routine))
        if (fe_routine_is_defined(d) && counted_position(d, false))
            ++functions;
    report_metric(QVR_20_505, &pos, variables);
    report_metric(QVR_20_504, &pos, functions);
}

} // namespace

int32_t compute_complexity(fe_stmt body)
{
    if (!body)
        return 1;
    // Runs once for each call, so computing the complexity of one body twice would repeat the goto
    // checks.
    check_goto_exits(body);
    return 1 + fe_stmt_decision_points(body);
}

bool is_entry_point_routine(fe_decl routine) { return entry_point_routines.count(routine) != 0; }

void register_definition_checks(check_registry &r)
{
    r.on(fe_ev_function_begin, function_begin);
    r.on(fe_ev_function_end, function_end);
    r.on(fe_ev_unit_end, unit_end);
}
