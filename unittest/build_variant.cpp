// The C++ build's rows of the handler and writer tables.
#include "build_variant.h"

#include "blocks.h"
#include "decl_iface.h"
#include "output.h"

namespace {

void fac_rep_line_cpp(int32_t record, const char *count)
{
    // The count goes in as text, unevaluated: record 3 with count "n" gives
    // orlim_run.DCL_FAC_REP_CPP(3,n);
    out_write_block_folded(("orlim_run.DCL_FAC_REP_CPP(" + std::to_string(record) + "," + count + ");").c_str(), 6);
}

void analyser_restart_cpp() { decl_analyser_restart("ORLIM"); }

} // namespace

ut_statement_handlers &ut_handlers()
{
    // Built once, on the first call, and returned by reference, so a row assigned later stays in
    // force for later callers. The initialisers are positional and must keep the order of the
    // struct's fields.
    static ut_statement_handlers handlers = {
        gene_debut, gene_operation, gene_fop, gene_test, gene_ftest, gene_element, gene_fel,
        gene_test_loop_header, service_records_write, gene_var, gene_muet, gene_exception, gene_herite,
        gene_liste, gene_acces, gene_acces_service, gene_table, gene_init_base,
    };
    return handlers;
}

ut_generators &ut_writers()
{
    static ut_generators writers = {6, gen_loop_open_new, fac_rep_line_cpp, rupt_call_write, analyser_restart_cpp, nullptr, nullptr};
    return writers;
}
