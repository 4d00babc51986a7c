// The VAR, TAB (ARRAY) and STRUCTURE (STR) statements: the option parser
// driven round by round, the index tree of the element with the loops of
// INIT IN and EV IN lists, the P records of a structure, and each round
// handed to the checks and records of the reference walk; and the DECLARE
// and FORMAT statements, with the release of the index trees at block ends.
#include "array_checks.h"
#include "blocks.h"
#include "build_variant.h"
#include "check_calls.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "environments.h"
#include "expr_lex.h"
#include "expr_parse.h"
#include "generation.h"
#include "index_trees.h"
#include "messages.h"
#include "name_lists.h"
#include "options.h"
#include "ribbon.h"
#include "statements.h"
#include "textutil.h"
#include "trace_records.h"
#include "type_analysis.h"
#include "ut_library.h"
#include "value_checks.h"
#include "value_scan.h"
#include "var_links.h"
#include "var_options.h"
#include "var_text.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The variable statements' and the statements' state of the compilation.
ut_var_state &vs() { return ut_lib().variables; }
ut_statement_state &st() { return ut_statements(); }

// Scans a reference into an entry of the test's ribbon; its name text out.
index_entry *scan_entry(const std::string &text, std::string &name)
{
    ut_var_state &v = vs();
    std::string scan = text;
    index_entry *entry = nullptr;
    value_list_scan(scan, &entry, v.test_ribbon);
    name = entry && entry->name ? ribbon_text(entry->name, v.test_ribbon) : std::string();
    return entry;
}

// Whether a variable statement's name starts with the element's exception
// object ("exception", then no further character of a name).
bool names_exception_object(const std::string &text)
{
    const size_t start = text.find_first_not_of(" \t(*&");
    if (start == std::string::npos || text.compare(start, 9, "exception") != 0)
        return false;
    const char next = start + 9 < text.size() ? text[start + 9] : '\0';
    return !(std::isalnum(static_cast<unsigned char>(next)) || next == '_');
}

// The indexes of an item evaluated where the analyser reads them: the
// reference takes the rewritten chain when something was replaced, and
// aux_flag_2 tells the checks so.
void evaluate_item_indexes(std::string &item, var_statement &record)
{
    value_options &o = record.options;
    qualified_name_part *head = nullptr;
    int32_t replaced = 0;
    ut_writers().reference_index_eval(item, head, replaced);
    if (replaced && head) {
        qualified_name_free(&record.reference);
        record.reference = head;
        o.aux_flag_2 = 1;
    } else {
        qualified_name_free(&head);
        o.aux_flag_2 = 0;
    }
}

// Registers the item's entry in the test's index tree (NOMVARDBL for a
// second statement of the same variable) with its loop: the loop of the
// variable an INIT IN list is linked to, or a new one; an unlinked EV IN
// list takes the same loop. The entry is kept by the tree or freed.
void register_item(index_entry *entry, const std::string &entry_name, value_options &o, const std::string &item,
                   int32_t generate)
{
    ut_var_state &v = vs();
    index_entry *overlap = nullptr;
    if (generate &&
        env_var_lookup(entry, entry_name.c_str(), v.test_ribbon, v.test_tree, v.test_ribbon, &overlap, nullptr, 1))
        emit_warning_c("NOMVARDBL", item.c_str());
    entry->in_flag = o.init_in;
    entry->value_count = o.init_count;
    bool linked = false;
    if (o.init_in && !o.init_link_text.empty()) {
        index_entry *found = nullptr;
        if (!test_link_lookup(o.init_link_text, &found)) {
            emit_error_c("VARLIEINC", o.init_link_text.c_str());
        } else if (found && o.init_count == found->value_count) {
            o.init_link_loop[0] = entry->loop_a = found->loop_a;
            o.init_link_loop[1] = entry->loop_b = found->loop_b;
            linked = true;
        } else {
            emit_error_c("VARLIENNB", o.init_link_text.c_str());
        }
    }
    if (!linked && !(o.init_in && !o.init_link_text.empty())) {
        entry->loop_b = st().loop_count + 1;
        entry->loop_a = test_var_number_next();
    }
    if (o.ev_in && o.ev_link_text.empty()) {
        o.ev_link_loop[0] = entry->loop_a;
        o.ev_link_loop[1] = entry->loop_b;
    }
    if (generate)
        env_array_index_add(v.test_tree, v.test_ribbon, entry, entry_name.c_str(), "", v.test_ribbon, 0, 0);
    else
        value_list_free(&entry);
}

// The check of a structure aggregate as a whole after its last field's
// round, when the statement gives it an INIT: the name is the statement's
// current value text, a script text (NOMVARINC when it is no reference).
void check_whole_aggregate(int32_t array, int32_t counter, int32_t &count, int32_t language, int32_t dialect)
{
    var_statement whole;
    var_statement_clear(whole);
    whole.options.init_keep = var_statement_mode();
    if (parse_variable_reference(current_value_text().c_str(), whole.reference)) {
        const int32_t range = array && whole.reference && whole.reference->range ? 1 : 0;
        gen_var_checks(whole, "", "", counter, "0", count, language, dialect, 1, range);
    } else {
        // The aggregate's name is script text: a bad name is the script's fault.
        emit_error_c("NOMVARINC", current_value_text().c_str());
    }
    qualified_name_free(&whole.reference);
}

} // namespace

// VAR, TAB (ARRAY) and STRUCTURE (STR): the statement is parsed round by
// round (one round per item, or per field of a structure) and each round is
// stored in the environment being declared, or registered in the test's
// index tree and handed to the checks and records of the round; silent: the
// record numbers the rounds took are given back (stub inputs).
void gene_var(const char *operand_text, int32_t language, int32_t dialect, const char *context, int32_t array,
              int32_t structure, int32_t silent)
{
    ut_library &lib = ut_lib();
    ut_statement_state &s = st();
    int32_t &counter = lib.trace.record_counter;
    const std::string text = operand_text ? operand_text : "";
    const int32_t saved_counter = counter;
    if (silent)
        generation_suppress(GEN_VARIABLE_CODE);
    const auto effective = [&](int32_t flag) {
        if (flag)
            return s.run.no_array ? 0 : 1;
        return s.run.force_array ? 1 : 0;
    };
    array = effective(array);
    structure = effective(structure);
    if (!lib.block.in_element && !lib.block.in_environment && generation_enabled()) {
        gene_element(language, dialect, context);
        emit_warning_c("MOTCLEABS", language_word(W_ELEMENT));
    }
    if (lib.block.in_element && names_exception_object(text))
        s.exception_object_named = 1;
    // A name the analyser does not know would leave its check out, and a
    // value it cannot take as stated (a list leaving elements out, a field
    // or an index of what has none) would check another one: the statement
    // is refused (IDENTIINC, OMIVALTAB, ... as errors), not warned of. An
    // environment's statements name its parameters, known at its USE.
    std::optional<decl_unknown_names_refused> unknown_refused;
    std::optional<decl_unjudged_values_refused> unjudged_refused;
    if (!lib.block.in_environment) {
        unknown_refused.emplace();
        unjudged_refused.emplace();
    }
    int32_t done = 0, field_counter = 0;
    vs().statement_language = language;
    var_statement record;
    var_parse_memo memo;
    while (!done) {
        var_statement_clear(record);
        if (!generation_enabled() && s.run.skip_suppressed) {
            done = 1;
            break;
        }
        std::string first_item, rest;
        if (!text_next_word(text, ",", first_item, rest, language)) {
            done = 1;
            break;
        }
        std::string item;
        int32_t item_structure = 0, generate = 0;
        if (!var_parse_options(text.c_str(), language, dialect, record, item, field_counter, item_structure, generate,
                               done, lib.block.block_level, &memo)) {
            emit_info_c("LIGNERRON", ("VAR " + text).c_str());
            done = 1;
            break;
        }
        value_options &o = record.options;
        // A round that may define or declare more than the value checks'
        // VA and INIT ends what the later rounds may take from the first.
        if (lib.block.in_environment || item.find('[') != std::string::npos ||
            (record.reference && record.reference->range) || o.init_in || o.init_from || o.ev_in)
            memo.valid = false;
        if (record.reference)
            blank_unnamed(record.reference->name);
        if (!generation_enabled()) {
            s.test_has_variables = 1;
            continue;
        }
        if (item.find('[') != std::string::npos && language_analysed(language))
            evaluate_item_indexes(item, record);
        const std::string registration = o.type_kind == BIT ? item + "(" + o.type_text + ")" : item;
        if (lib.block.in_environment) {
            // Stored in the environment being declared; the elements that
            // use it generate its code.
            if (environment *env = env_state().current; env && generate) {
                const int32_t range = array && record.reference ? record.reference->range : 0;
                env_var_values_parse(record, registration.c_str(), env, *env->store, range, silent, item_structure);
            }
            s.test_has_variables = 1;
            continue;
        }
        std::string entry_name;
        index_entry *entry = scan_entry(registration, entry_name);
        ev_in_link(o, item);
        if (entry)
            register_item(entry, entry_name, o, item, generate);
        if (!o.ev_arrow_text.empty())
            emit_error_c("CMDERRDTA", "");
        gen_dcl_fac_rep(record, counter);
        const bool structure_records = structure && item_structure;
        if (structure_records) {
            const bool first = language_analysed(language) ? o.field_first != 0 : field_counter == 1;
            if (first) {
                std::string p = "P" + std::to_string(counter) + " " + str_trimmed(first_item);
                if (names_upper_cased(language))
                    p = text_upper(p);
                tdc_write_record(p);
                ++counter;
            }
        }
        if (generate) {
            int32_t count = 0;
            gen_round_checks(record, counter, array, count, language, dialect, item);
            if (o.field_last && o.field_aggregate && !o.init_text.empty()) {
                memo.valid = false;
                check_whole_aggregate(array, counter, count, language, dialect);
            }
            s.element_not_empty = 1;
        }
        if (structure_records && done) {
            tdc_write_record("P" + std::to_string(counter));
            ++counter;
        }
        s.test_has_variables = 1;
    }
    qualified_name_free(&record.reference);
    if (language_analysed(language))
        ut_writers().release_level();
    if (silent)
        counter = saved_counter;
    generation_resume(GEN_VARIABLE_CODE);
}

// ---- DECLARE and FORMAT ----

namespace {

// Declares the variable with its type in the tree of the current block
// level, then the fields of a structure type, one by one; the walk keeps
// the structures it entered so that a structure holding itself is refused.
void declare_one(const std::string &statement, int32_t language, std::vector<std::string> &entered)
{
    ut_var_state &v = vs();
    std::string text = statement;
    std::vector<std::pair<std::string, size_t>> pending;   // statement, depth of its structure path
    pending.emplace_back(text, 0);
    while (!pending.empty()) {
        auto [current, depth] = pending.back();
        pending.pop_back();
        entered.resize(depth);
        if (case_rule_upper(library_target_dialect(), language))
            text_upper_unquoted(current, language);
        std::string variable, type;
        if (!text_next_word(current, "=", variable, type, language) || current.find('=') == std::string::npos) {
            emit_error_c("STXERRTYP", current.c_str());
            continue;
        }
        variable = text_compress_unquoted(variable, language);
        type = str_trimmed(type);
        qualified_name_part *reference = nullptr;
        if (!parse_variable_reference(variable.c_str(), reference)) {
            qualified_name_free(&reference);
            continue;
        }
        std::string type_copy = type, french;
        int32_t kind = 0, size = 0;
        value_format format = 6;
        const int32_t predefined = predefined_type(type_copy, french, kind, format, 0, size);
        struct_name_entry *structure = predefined ? nullptr : struct_name_find(type.c_str());
        if (!predefined && !structure) {
            emit_error_c("TYPEINCON", type.c_str());
            qualified_name_free(&reference);
            continue;
        }
        std::string joined;
        qualified_name_join(reference, joined);
        qualified_name_free(&reference);
        const int32_t level = ut_lib().block.block_level;
        std::string scan = joined;
        index_entry *entry = nullptr;
        value_list_scan(scan, &entry, v.level_ribbons[level]);
        if (entry) {
            const std::string name = entry->name ? ribbon_text(entry->name, v.level_ribbons[level]) : scan;
            env_array_index_add(v.level_trees[level], v.level_ribbons[level], entry, name.c_str(), type.c_str(),
                                v.level_ribbons[level], 0, 0);
        }
        if (!structure)
            continue;
        for (const std::string &e : entered)
            if (e == type) {
                emit_error_c("STRRECURS", type.c_str());
                structure = nullptr;
                break;
            }
        if (!structure)
            continue;
        entered.push_back(type);
        structure_view view;
        structure_view_of(structure, view);
        if (view.recursive) {
            emit_error_c("STRRECURS", type.c_str());
            continue;
        }
        const std::string base = (language == LANG_C || language == LANG_CPP) && !variable.empty() && variable[0] == '*'
                                     ? "(" + variable + ")"
                                     : variable;
        for (auto it = view.fields.rbegin(); it != view.fields.rend(); ++it)
            pending.emplace_back(base + "." + it->name + " = " + it->type_name, entered.size());
    }
}

} // namespace

// DECLARE: a variable declared with its type at the current block level.
void gene_declare(const char *operand_text, int32_t language)
{
    std::vector<std::string> entered;
    declare_one(operand_text ? operand_text : "", language, entered);
}

// FORMAT variable = type: the variable re-typed for the checks through the
// analyser's rows (MAL_PLACE outside a test's body).
void gene_format(int32_t language, const char *operand_text)
{
    const ut_block_state &b = ut_lib().block;
    if (b.in_initialisation || b.in_termination || !b.program_begun || b.in_environment || b.in_define_structure ||
        b.in_define_stub)
        emit_warning_c("MAL_PLACE", "FORMAT");
    if (!generation_enabled())
        return;
    const std::string text = operand_text ? operand_text : "";
    std::string variable, format;
    if (!text_next_word(text, "=", variable, format, language)) {
        emit_error_c("STXERRTYP", text.c_str());
        return;
    }
    variable = str_trimmed(variable);
    format = str_trimmed(format);
    if (format.empty()) {
        emit_warning_c("STXERRTYP", text.c_str());
        return;
    }
    if (variable.empty()) {
        emit_warning_c("NOMVARINC", text.c_str());
        return;
    }
    // Through the analyser rows in force: the C build re-types in its own table.
    const char *file = decl_current_file();
    decl_ops().check_variable(b.block_level, decl_current_scope(), variable.c_str(), format.c_str(), file ? file : "",
                              decl_current_line());
}

// The index trees of a block level released at its end (level 3, the test,
// also the test's and the tables' trees).
void value_lists_release(int32_t level)
{
    ut_var_state &v = vs();
    if (level == 3) {
        free_value_lists(v.test_tree);
        free_value_tree(v.table_tree);
    }
    if (level >= 1 && level <= 3) {
        free_value_lists(v.level_trees[level]);
        if (v.level_ribbons[level])
            ribbon_clear(v.level_ribbons[level]);
    }
}
