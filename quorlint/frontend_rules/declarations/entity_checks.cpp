// The checks of entities (see entity_checks.h).
#include "entity_checks.h"

#include "check_registry.h"
#include "report.h"
#include "rule_ids.h"
#include "xob.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The marks the checks keep on a variable (by its first declaration).
struct variable_marks {
    bool used = false;                // a value use was recorded
    bool set = false;                 // a modifying reference was recorded
    bool pointee_never_modified = false;
};

// (never destroyed: the process exit takes their room back at once)
std::unordered_map<fe_decl, variable_marks> &marks = *new std::unordered_map<fe_decl, variable_marks>;
std::unordered_set<uint64_t> &uninitialized_reported = *new std::unordered_set<uint64_t>;   // positions of QVR_90_10
uint32_t last_token_length = 0;                        // of the token just replayed

// The names and positions of the variables referred to last: a variable is
// mostly referred to again soon, and its name is then not built anew nor its
// position looked up again. A slot holds a declaration of one unit only.
struct name_slot {
    fe_decl decl = nullptr;
    unsigned unit = 0;
    std::string name;
    bool has_position = false;
    source_position position;
};
name_slot recent_names[512];

name_slot &slot_of(fe_decl d)
{
    name_slot &slot = recent_names[(reinterpret_cast<uintptr_t>(d) >> 4) % (sizeof recent_names / sizeof *recent_names)];
    const unsigned unit = fe_unit_number();
    if (slot.decl != d || slot.unit != unit) {
        slot.decl = d;
        slot.unit = unit;
        slot.name = fe_decl_name(d);
        slot.has_position = false;
    }
    return slot;
}

uint64_t key_of(const source_position &p) { return (uint64_t(p.sequence) << 16) | p.column; }

variable_marks &marks_of(fe_decl d) { return marks[fe_decl_canonical(d)]; }

void token(const fe_event &e) { last_token_length = e.token ? uint32_t(e.token->text.size()) : 0; }

// Hooks 1 and 2: the flag, and the declaration the new variable hides.
void variable_made(const fe_event &e)
{
    variable_marks &m = marks_of(e.decl);
    m.pointee_never_modified = fe_type_points_to_non_const(fe_decl_type(e.decl));
    if (e.other) {
        std::string name = fe_decl_name(e.decl);
        source_position pos = fe_decl_position(e.decl);
        source_position hidden = fe_decl_position(e.other);
        report_rule(QVR_50_20, &pos, name.c_str(), &hidden);
    }
}

// Hook 4: a reference to a variable.
void reference(const fe_event &e)
{
    variable_marks &m = marks_of(e.decl);
    bool modifies = (e.detail & fe_ref_modifies) != 0;
    source_position pos = e.pos;
    if ((e.detail & fe_ref_uses_value) && !m.used) {
        // parameters and variables of static storage always hold a value
        if ((e.detail & fe_ref_reads) && !(e.detail & fe_ref_in_for_increment) && !m.set &&
            fe_variable_is_function_local(e.decl) && fe_variable_is_automatic(e.decl) &&
            !fe_variable_has_initializer(e.decl)) {
            report_rule_at(QVR_90_10, &pos);
            uninitialized_reported.insert(key_of(pos));
        }
        m.used = true;
    }
    if (e.decl && fe_definition_file_done()) {
        name_slot &slot = slot_of(e.decl);
        if (!slot.name.empty()) {
            if (!slot.has_position) {
                slot.position = fe_decl_position(e.decl);
                slot.has_position = true;
            }
            source_position object = slot.position;
            xob_reference(slot.name.c_str(), modifies ? 1 : 0, &object, &pos);
        }
    }
    if (modifies)
        m.set = true;
}

// Hook 5: a variable or label whose scope ends.
void scope_end(const fe_event &e)
{
    fe_decl d = e.decl;
    source_position pos = fe_decl_position(d);
    if (fe_decl_kind_of(d) == fe_dk_label) {
        if (fe_label_is_defined(d) && !fe_decl_is_referenced(d) && !fe_decl_has_unused_attribute(d))
            report_rule_at(QVR_20_60, &pos);
        return;
    }
    if (fe_variable_declared_va_list(d))
        report_rule_names(QVR_160_11, &pos, "va_list");
    int storage = fe_decl_effective_storage_class(d);
    if (storage == 0 || storage == 1)
        return;
    if (fe_language_is_cplusplus() && fe_variable_in_unnamed_namespace(d))
        return;
    if (fe_variable_top_level_const(d) && fe_decl_is_referenced(d))
        return;
    // inside a template the operations on the pointer are not known yet
    if (fe_variable_in_template(d))
        return;
    auto it = marks.find(fe_decl_canonical(d));
    if (it == marks.end() || !it->second.pointee_never_modified)
        return;
    std::string name = fe_decl_name(d);
    if (fe_variable_is_parameter(d))
        report_rule_names(QVR_160_70, &pos, name.c_str());
    else if (!fe_decl_is_implicit(d))
        report_rule_names(QVR_80_500, &pos, name.c_str());
}

// Hook 6: a goto or '&&' naming a label defined before it.
void label_lookup(const fe_event &e)
{
    if (!(e.detail & 1))
        return;
    source_position pos = e.pos;
    if (last_token_length > 1)
        pos.column = uint16_t(pos.column + last_token_length - 1);
    report_rule_at(QVR_140_41, &pos);
}

// The modifications that may change what a pointer points to.
void modified_operand(const fe_event &e) { clear_pointee_never_modified(e.expr); }

void initializing_conversion(const fe_event &e)
{
    // a pointer to non-const made, or the object bound to a reference that
    // is not const ('*out' given to an 'int &' parameter)
    if (e.expr && ((e.detail & fe_init_writable_reference) || fe_type_points_to_non_const(fe_expr_type(e.expr))))
        clear_pointee_never_modified(e.expr);
}

void unit_end(const fe_event &)
{
    marks.clear();
    for (name_slot &slot : recent_names)
        slot.decl = nullptr;
}

} // namespace

void clear_pointee_never_modified(fe_expr e)
{
    // The operands of nested modifications (`-- -- x` in C++, or on a
    // constant after an error) lie on one chain of first operands, and the
    // outer modification comes first: the last walk's nodes are kept with
    // the variable they lead to, and a walk that starts at the next of them
    // is answered at once, so that the chain costs its length once, not
    // once for each of its modifications.
    struct last_walk {
        unsigned unit = 0;
        std::vector<fe_expr> nodes;
        size_t next = 0;               // the node the next walk would start at
        fe_decl variable = nullptr;    // at the chain's end (null: none)
    };
    static last_walk &walk = *new last_walk;
    fe_decl variable = nullptr;
    if (walk.unit == fe_unit_number() && walk.next < walk.nodes.size() && walk.nodes[walk.next] == e) {
        ++walk.next;
        variable = walk.variable;
    } else {
        walk.unit = fe_unit_number();
        walk.nodes.clear();
        walk.next = 1;
        bool ended = false;
        for (int steps = 0; e && steps < 100000; ++steps) {
            walk.nodes.push_back(e);
            if (fe_expr_operator(e) == fe_op_none) {
                fe_decl d = fe_expr_referenced_decl(e);
                if (d && (fe_decl_kind_of(d) == fe_dk_variable || fe_decl_kind_of(d) == fe_dk_parameter))
                    variable = d;
                ended = true;
                break;
            }
            fe_expr_list operands = fe_expr_operand_list(e);
            e = operands.empty() ? nullptr : operands.front();
            ended = !e;
        }
        // a walk cut short by its bound knows no end for its nodes
        if (!ended)
            walk.nodes.clear();
        walk.variable = variable;
    }
    if (variable) {
        auto it = marks.find(fe_decl_canonical(variable));
        if (it != marks.end())
            it->second.pointee_never_modified = false;
    }
}

bool uninitialized_use_reported(const source_position &pos)
{
    return uninitialized_reported.count(key_of(pos)) != 0;
}

bool uninitialized_use_already_reported(int number, const source_position &pos)
{
    return number == 549 && uninitialized_use_reported(pos);
}

void register_entity_checks(check_registry &r)
{
    marks.clear();
    uninitialized_reported.clear();
    r.on(fe_ev_token, token);
    r.on(fe_ev_variable_made, variable_made);
    r.on(fe_ev_reference, reference);
    r.on(fe_ev_entity_scope_end, scope_end);
    r.on(fe_ev_label_lookup, label_lookup);
    r.on(fe_ev_modified_operand, modified_operand);
    r.on(fe_ev_initializing_conversion, initializing_conversion);
    r.on(fe_ev_unit_end, unit_end);
}
