// The C++ build's rows of the handler and writer tables.
#include "build_variant.h"

#include "blocks.h"
#include "check_calls.h"
#include "decl_iface.h"
#include "output.h"
#include "type_analysis.h"
#include "value_tables.h"

namespace {

// The C++ program's line of a repetition factor that is no constant.
void fac_rep_line_cpp(int32_t record, const char *count)
{
    // The count is pasted in as source text, so record 12 with count "n" gives the line
    // orlim_run.DCL_FAC_REP_CPP(12,n);
    out_write_block_folded(("orlim_run.DCL_FAC_REP_CPP(" + std::to_string(record) + "," + count + ");").c_str(), 6);
}

// The C++ analyser's symbol tables emptied for a new compilation.
void analyser_restart_cpp() { decl_analyser_restart("ORLIM"); }

// A declaration of the tables file given to the C++ analyser only.
void declaration_analyse_cpp(const std::string &text) { decl_analyse_declaration(text.c_str(), decl_current_scope()); }

} // namespace

// Hands out a reference to the one table, so a row assigned through it by the C build holds for
// later callers. Read the row at the time of the call instead of keeping a copy of it.
ut_statement_handlers &ut_handlers()
{
    // Designated initialisers have to follow the order of the fields in ut_statement_handlers. The
    // element_opening row is not named here and keeps its default, null, which stands for the C++
    // form.
    static ut_statement_handlers handlers = {
        .debut = gene_debut,
        .operation = gene_operation,
        .fop = gene_fop,
        .test = gene_test,
        .ftest = gene_ftest,
        .element = gene_element,
        .fel = gene_fel,
        .test_loop_header = gene_test_loop_header,
        .service_records = service_records_write,
        .var = gene_var,
        .muet = gene_muet,
        .exception = gene_exception,
        .herite = gene_herite,
        .liste = gene_liste,
        .acces = gene_acces,
        .acces_service = gene_acces_service,
        .table = gene_table,
        .init_base = gene_init_base,
    };
    return handlers;
}

ut_generators &ut_writers()
{
    static ut_generators writers = [] {
        // The empty braces zero the rows, so one without an assignment below, such as
        // stub_definition, is null and not indeterminate.
        ut_generators w{};
        w.quoting_language = 6;
        w.loop_open_new = gen_loop_open_new;
        w.fac_rep_line = fac_rep_line_cpp;
        w.rupt_call = rupt_call_write;
        w.analyser_restart = analyser_restart_cpp;
        // A null row means that this build has nothing to do at that point, so a caller has to
        // test it before the call.
        w.env_stub_call = nullptr;
        w.env_tables = nullptr;
        w.set_mode_tab = gen_set_mode_tab;
        w.unset_mode_tab = gen_unset_mode_tab;
        w.scalar_value_calls = gen_scalar_value_calls;
        w.loop_values = gene_loop_values;
        w.loop_variable_taken = nullptr;
        w.index_variable_declare = nullptr;
        w.declaration_analyse = declaration_analyse_cpp;
        w.check_variable_type = check_variable_type_cpp;
        w.expr_type = expr_type_cpp;
        w.type_split = type_text_split;
        w.type_kind_of = type_kind_cpp;
        w.record_value = record_value_cpp;
        w.char_array_size = char_array_size_cpp;
        w.array_size_text = array_size_text;
        w.reference_index_eval = reference_index_eval_cpp;
        w.release_level = analyser_release_level;
        w.reference_known = reference_known_cpp;
        return w;
    }();
    return writers;
}
