// The variable part of test environments: the variable statements stored in
// an environment, their copies with the arguments of a USE, and their
// instantiation at the end of an element, with the E12, P, R, A and V
// records the element's own statements would write. An array variable of
// an environment of which the test states some elements itself is split
// first, and only the other elements are instantiated.
#include "environments.h"

#include "array_checks.h"
#include "blocks.h"
#include "build_variant.h"
#include "check_calls.h"
#include "decl_iface.h"
#include "env_links.h"
#include "expr_parse.h"
#include "generation.h"
#include "index_trees.h"
#include "messages.h"
#include "name_lists.h"
#include "statements.h"
#include "sysio.h"
#include "textutil.h"
#include "trace_records.h"
#include "ut_library.h"
#include "value_checks.h"
#include "value_scan.h"
#include "var_links.h"
#include "var_options.h"
#include "var_text.h"

#include <cstring>
#include <vector>

namespace {

ribbon_desc *stored_text(const std::string &text, ribbon *&store)
{
    return text.empty() ? nullptr : ribbon_store(text, store);
}

int32_t current_file_number()
{
    const input_file_frame *frame = ut_lib().input.frame;
    return frame ? frame->file_number : 0;
}

void write_numbered(const std::string &head, int32_t &counter, const std::string &tail = "")
{
    tdc_write_record(head + std::to_string(counter) + tail);
    ++counter;
}

// The work of one env_instantiate call over the variables of one
// environment: its structure state and the element count of the checks.
struct instantiation {
    int32_t &counter;
    int32_t language;
    int32_t dialect;
    int32_t structure_state = 0;   // 0 none, 1 a structure begins, 2 its P record is open
    int32_t element_count = 0;
};

// Instantiates one variable whose texts lie in the store: an unsplit
// environment variable (whole) or one piece of a split one. A silent
// variable (the call slots of a stub) is initialised only: it writes no
// check and no record, so that an element pays nothing for the slots it
// leaves to its environment.
void instantiate_one(instantiation &w, env_variable *variable, ribbon *&store, bool whole, bool silent)
{
    environment_state &es = env_state();
    ut_var_state &v = ut_lib().variables;
    ut_statement_state &s = ut_statements();
    var_statement work;
    env_var_to_statement(variable, store, 0, work);
    value_options &o = work.options;
    std::string name;
    env_index_name_text(variable->entry, store, name);
    ev_in_link(o, name);
    index_entry *entry = variable->entry;
    if (entry) {
        entry->in_flag = o.init_in;
        entry->value_count = o.init_count;
        if (!o.init_in || o.init_link_text.empty()) {
            entry->loop_b = s.loop_count + 1;
            entry->loop_a = test_var_number_next();
            // The test's own record of the variable takes the same numbers,
            // so that a later link to it walks with these values.
            const std::string entry_name = entry->name ? ribbon_text(entry->name, store) : std::string();
            index_entry *found = nullptr;
            if (env_var_lookup(entry, entry_name.c_str(), store, v.test_tree, v.test_ribbon, &found, nullptr, 0) &&
                found) {
                found->loop_a = entry->loop_a;
                found->loop_b = entry->loop_b;
            }
        } else {
            // INIT IN with a link: the link is looked up whether the
            // variable was split or not.
            index_entry *found = nullptr;
            if (!test_link_lookup(o.init_link_text, &found))
                emit_error_c("VARLIEINC", o.init_link_text.c_str());
            else if (found && found->value_count == o.init_count) {
                o.init_link_loop[0] = entry->loop_a = found->loop_a;
                o.init_link_loop[1] = entry->loop_b = found->loop_b;
            } else {
                emit_error_c("VARLIENNB", o.init_link_text.c_str());
            }
        }
        if (o.ev_in && o.ev_link_text.empty()) {
            o.ev_link_loop[0] = entry->loop_a;
            o.ev_link_loop[1] = entry->loop_b;
        }
    }
    if (!o.ev_arrow_text.empty())
        emit_error_c("CMDERRDTA", "");
    gen_dcl_fac_rep(work, w.counter);
    const bool first_ranged = work.reference && work.reference->range;
    if (whole && w.structure_state == 1) {
        if (!first_ranged && work.reference) {
            std::string text = str_trimmed(work.reference->name);
            const size_t open = text.find_first_not_of('(');
            text = open == std::string::npos ? std::string() : text.substr(open);
            std::string before, after;
            if (text_next_word(text, ".", before, after, w.language) && before.size() < text.size()) {
                write_numbered("P", w.counter, " " + before);
                w.structure_state = 2;
            }
        } else if (first_ranged) {
            w.structure_state = 0;
        }
    }
    const int32_t stored_keep = o.init_keep;
    if (o.field_aggregate)
        o.init_keep = 1;
    if (variable->range == 1 && first_ranged) {
        const int32_t number = w.counter;
        ut_writers().set_mode_tab(number, w.language);
        gen_var_checks(work, "", "", number, "0", w.element_count, w.language, w.dialect, 1, 1);
        ut_writers().unset_mode_tab(number, w.language);
        if (!silent)
            gene_var_trace_text(work, w.counter, w.language, w.dialect, name);
    } else {
        gen_var_checks(work, "", "", w.counter, "0", w.element_count, w.language, w.dialect, 1, 0);
        v.record_budget = ELEMENT_RECORD_LIMIT;
        if (!silent)
            gen_list_checks(work, "", "", w.counter, w.language, w.dialect, 1);
        if (whole)
            es.instantiation_mark = 0;
    }
    if (whole && o.field_last && o.field_aggregate && !o.init_text.empty()) {
        // The whole aggregate, named by the last field as it was stored, in
        // the mode of the statement that stored it.
        var_statement aggregate;
        var_statement_clear(aggregate);
        aggregate.options.init_keep = stored_keep;
        const std::string aggregate_name = env_var_aggregate_name(variable, store);
        if (parse_variable_reference(aggregate_name.c_str(), aggregate.reference)) {
            const int32_t range = variable->range == 1 && aggregate.reference && aggregate.reference->range ? 1 : 0;
            gen_var_checks(aggregate, "", "", w.counter, "0", w.element_count, w.language, w.dialect, 1, range);
        } else {
            // The aggregate's name is script text: a bad name is the script's fault.
            emit_error_c("NOMVARINC", aggregate_name.c_str());
        }
        qualified_name_free(&aggregate.reference);
    }
    qualified_name_free(&work.reference);
}

} // namespace

// ---- Storing ----

void AJOUTE_VAR_REG(const env_variable &variable, environment *env)
{
    if (!env) {
        emit_internal_cleanup("ERRINTFCT", "AJOUTE_VAR_REG");
        return;
    }
    auto *copy = new env_variable(variable);
    copy->next = nullptr;
    if (env->variables_last)
        env->variables_last->next = copy;
    else
        env->variables_first = copy;
    env->variables_last = copy;
}

namespace {

// Stores the statement in the environment; a structure field of an
// aggregate keeps the aggregate's name.
void store_statement(var_statement &statement, const char *item, environment *env, ribbon *&store, int32_t range,
                     int32_t silent, int32_t structure, const std::string &aggregate_name)
{
    if (!env) {
        emit_internal_cleanup("ERRINTFCT", "AJOUTE_VAR_REG");
        return;
    }
    // A reference the scanner cannot name again with its index values (a
    // text after an index it does not read) is refused here, before
    // anything is stored or generated for it.
    std::string scan = item ? item : "";
    index_entry *entry = nullptr;
    value_list_scan(scan, &entry, store);
    if (!entry || !env_index_name_fits(entry, store)) {
        value_list_free(&entry);
        emit_error_c("NOMVARINC", item ? item : "");
        return;
    }
    env_variable v;
    v.entry = entry;
    v.silent = silent;
    v.structure = structure;
    v.range = range ? 1 : 0;
    v.line = int32_t(diag_current_line());
    v.file_number = current_file_number();
    ref_chain_to_cells(statement.reference, v.reference_cells, 0, store);
    const value_options &o = statement.options;
    v.init_text = stored_text(o.init_text, store);
    v.ev_text = stored_text(o.ev_text, store);
    v.max_text = stored_text(o.max_text, store);
    v.min_text = stored_text(o.min_text, store);
    v.delta_text = stored_text(o.delta_text, store);
    v.init_given = o.init_given;
    v.ev_given = o.ev_given;
    v.max_given = o.max_given;
    v.min_given = o.min_given;
    v.init_keep = o.init_keep;
    v.ev_same = o.ev_same;
    v.init_in = o.init_in;
    v.delta_kind = o.delta_kind;
    v.init_from = o.init_from;
    v.from_kind = o.from_kind;
    v.ev_in = o.ev_in;
    v.ev_in_count = o.ev_in_count;
    v.ev_link_text = stored_text(o.ev_link_text, store);
    v.ev_link_loop[0] = o.ev_link_loop[0];
    v.ev_link_loop[1] = o.ev_link_loop[1];
    v.size = o.size;
    v.type_french_name = stored_text(o.type_french_name, store);
    v.type_text = stored_text(o.type_text, store);
    v.type_kind = o.type_kind;
    v.display_format = o.display_format;
    v.field_aggregate = o.field_aggregate;
    v.field_first = o.field_first;
    v.field_last = o.field_last;
    v.aux_flag_1 = o.aux_flag_1;
    v.field_prefix_text = stored_text(o.field_prefix_text, store);
    v.field_suffix_text = stored_text(o.field_suffix_text, store);
    if (o.field_aggregate)
        v.aggregate.aggregate_name = ribbon_store(aggregate_name, store);
    else
        v.aggregate.aux_word_1 = o.aux_word_1;
    v.ev_arrow_text = stored_text(o.ev_arrow_text, store);
    v.ev_arrow_constant = o.ev_arrow_constant;
    v.ev_arrow_loop = o.ev_arrow_loop;
    v.first_call = o.first_call;
    v.fields_done = o.fields_done;
    v.init_link_text = stored_text(o.init_link_text, store);
    v.init_count = o.init_count;
    v.init_link_loop[0] = o.init_link_loop[0];
    v.init_link_loop[1] = o.init_link_loop[1];
    v.aux_word_2 = o.aux_word_2;
    v.bracket_counts[0] = o.bracket_counts[0];
    v.bracket_counts[1] = o.bracket_counts[1];
    v.aux_flag_2 = o.aux_flag_2;
    if (v.entry) {
        v.entry->in_flag = o.init_in;
        v.entry->value_count = o.init_count;
    }
    // The environment keeps the record; the cells and the entry now belong
    // to its copy.
    AJOUTE_VAR_REG(v, env);
}

} // namespace

void env_var_values_parse(var_statement &statement, const char *item, environment *env, ribbon *&store,
                          int32_t range, int32_t silent, int32_t structure)
{
    store_statement(statement, item, env, store, range, silent, structure, current_value_text());
}

// ---- Copies with arguments ----

void env_var_values_apply(env_variable *variable, const use_entry &entry, environment *copy)
{
    const environment *source = entry.env;
    var_statement work;
    env_var_to_statement(variable, *source->store, 0, work);
    if (source->parameter_count > 0 && entry.arguments) {
        for (qualified_name_part *part = work.reference; part; part = part->next) {
            part->name = env_replace_arguments(part->name, entry);
            part->low = env_replace_arguments(part->low, entry);
            part->high = env_replace_arguments(part->high, entry);
        }
        value_options &o = work.options;
        for (std::string *text : {&o.init_text, &o.ev_text, &o.max_text, &o.min_text, &o.delta_text,
                                  &o.ev_link_text, &o.init_link_text, &o.ev_arrow_text})
            *text = env_replace_arguments(*text, entry);
    }
    std::string joined;
    qualified_name_join(work.reference, joined);
    if (source->parameter_count > 0 && entry.arguments) {
        // The arguments are not analysed by USE: a reference they made
        // wrong is the parser's NOMVARINC, and the variable is not copied.
        qualified_name_part *check = nullptr;
        const int32_t parsed = parse_variable_reference(joined.c_str(), check);
        qualified_name_free(&check);
        if (!parsed) {
            qualified_name_free(&work.reference);
            return;
        }
    }
    // The copy keeps the aggregate name it was stored with (the arguments in
    // place of the parameters, as in the reference), not the name of the
    // statement parsed last. No structure flag: a copy gets no P records.
    const std::string aggregate_name =
        variable->field_aggregate ? env_replace_arguments(env_var_aggregate_name(variable, *source->store), entry)
                                  : std::string();
    store_statement(work, joined.c_str(), copy, *copy->store, variable->range == 1 ? 1 : 0, variable->silent, 0,
                    aggregate_name);
    qualified_name_free(&work.reference);
}

void env_copy_variables(const environment *source, const use_entry &entry, environment *copy)
{
    for (env_variable *variable = source->variables_first; variable; variable = variable->next)
        env_var_values_apply(variable, entry, copy);
}

void env_free_variables(environment *env)
{
    env_vars_free(env->variables_first);
    env->variables_last = nullptr;
}

// ---- Instantiation ----

namespace {

// A copy's reference holds the USE's arguments, which nothing analysed when
// they were put in: 1 when the analyser knows its names (it reports an
// unknown one).
bool copied_reference_known(env_variable *variable, const ribbon *store)
{
    qualified_name_part *chain = nullptr;
    ref_cells_to_chain(variable->reference_cells, store, chain, 0);
    std::string joined;
    qualified_name_join(chain, joined);
    qualified_name_free(&chain);
    return ut_writers().reference_known(joined) != 0;
}

} // namespace

void env_instantiate_variables(environment *env, const use_entry &entry, int32_t &record_counter, int32_t language,
                               int32_t dialect)
{
    environment_state &es = env_state();
    ut_var_state &v = ut_lib().variables;
    const std::string env_name = env_text(env->name, env);
    const bool stub_environment = env_name.rfind("_CPPMUET_", 0) == 0;
    const bool analysed = language_analysed(language) != 0;
    const bool copied = entry.env && entry.env->parameter_count > 0 && entry.arguments;
    instantiation w{record_counter, language, dialect};
    int32_t previous_line = 0;
    for (env_variable *variable = env->variables_first; variable; variable = variable->next) {
        if (analysed && variable->line != previous_line && w.structure_state > 1)
            write_numbered("P", w.counter);
        // A silent variable writes no record, not even its position: the
        // numbers it would have taken go to the next variable, as after a
        // silent statement.
        if (variable->silent)
            generation_suppress(GEN_VARIABLE_CODE);
        const int32_t counter_before = w.counter;
        tdc_write_record("E12 " + std::to_string(variable->file_number) + " " + std::to_string(variable->line));
        es.instantiation_mark = 1;
        if (analysed && variable->line != previous_line) {
            w.structure_state = stub_environment ? 0 : variable->structure ? 1 : 0;
            previous_line = variable->line;
        }
        // A reference the arguments made unknown to the analyser is left
        // out, as a statement of the element's own naming it.
        if (!(analysed && copied && ut_writers().reference_known) ||
            copied_reference_known(variable, *env->store)) {
            // The variable joins the element's registry: the element is not
            // empty.
            ut_statements().element_not_empty = 1;
            env_variable *pieces = nullptr;
            if (env_var_split_by_tests(variable, *env->store, v.test_tree, v.test_ribbon, pieces, v.test_ribbon)) {
                for (env_variable *piece = pieces; piece; piece = piece->next)
                    instantiate_one(w, piece, v.test_ribbon, false, variable->silent != 0);
                env_vars_free(pieces);
            } else {
                instantiate_one(w, variable, *env->store, true, variable->silent != 0);
            }
        }
        if (variable->silent)
            w.counter = counter_before;
        generation_resume(GEN_VARIABLE_CODE);
        // The types the analyser made for the values go, as after a
        // statement of the element's own: an environment of many variables
        // keeps nothing per element.
        if (analysed)
            ut_writers().release_level();
        if (variable->field_last) {
            if (w.structure_state > 1)
                write_numbered("P", w.counter);
            w.structure_state = 0;
            previous_line = 0;
        }
    }
    if (w.structure_state > 1)
        write_numbered("P", w.counter);
}
