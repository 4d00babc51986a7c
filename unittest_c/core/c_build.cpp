// The C build's start-up: its rows of the handler and writer tables and of
// the declaration analyser's table, its switches and its script language.
#include "c_build.h"

#include "statements.h"

#include "build_variant.h"
#include "c_decl_iface.h"
#include "c_decl_internal.h"
#include "checks_c.h"
#include "decl_ops.h"
#include "options.h"
#include "sgbd.h"
#include "sgbd_helper.h"
#include "stub_gen_c.h"
#include "stub_gen_internal_c.h"
#include "stub_helpers_c.h"
#include "stubs_c.h"
#include "type_analysis_c.h"
#include "usage_c.h"
#include "ut_library.h"
#include "vars_c.h"

#include <cstdlib>

namespace {

// The language table of ORLIMLAN, searched in order.
struct language_row {
    const char *code;
    int32_t language;
};
const language_row language_table[] = {{"FR", 0}, {"FA", 1}, {"GB", 2}};

void base_type_info_c(const type_node *type, value_format &format, int32_t &size, int32_t &kind)
{
    // In the C build every type the library holds is a node of the C model.
    decl_base_type_info_c(reinterpret_cast<const c_type_node *>(type), format, size, kind);
}

decl_operations c_operations()
{
    decl_operations operations = c_decl_operations;
    operations.base_type_info = base_type_info_c;
    return operations;
}

void env_stub_call_c(const char *stub_name, const char *function_name, const char *calls)
{
    stub_calls_parse_c(stub_name, function_name, calls, 1);
}

// The C build's own state as before its first compilation (the part of
// ut_library_reset that the C++ library cannot see).
void c_build_reset()
{
    ut_c() = ut_c_state();
    usage_counters_reset();
    stub_helpers() = stub_helper_state();
    stub_gen_reset_c();
    stub_type_index_reset_c();
    sgbd() = sgbd_state();
    sgbd_helper() = sgbd_helper_state();
}

} // namespace

ut_c_state &ut_c()
{
    static ut_c_state state;
    return state;
}

void ut_set_c_switches(int32_t prototype, int32_t check_suppression)
{
    ut_c().prototype = prototype ? 1 : 0;
    ut_c().check_suppression = check_suppression ? 1 : 0;
}

void ut_c_build_install()
{
    static const decl_operations operations = c_operations();
    decl_use_operations(operations);
    ut_statement_handlers &h = ut_handlers();
    h.debut = gene_debut_c;
    h.operation = gene_operation_c;
    h.fop = gene_fop_c;
    h.test = gene_test_c;
    h.ftest = gene_ftest_c;
    h.element = gene_element_c;
    h.element_opening = element_opening_c;
    h.fel = gene_fel_c;
    h.test_loop_header = gene_test_loop_header_c;
    h.service_records = service_records_write_c;
    h.muet = gene_muet_c;
    h.exception = gene_exception_c;
    h.herite = gene_herite_c;
    h.liste = nullptr;
    h.var = gene_var_c;
    h.acces = gene_acces_c;
    h.acces_service = gene_acces_service_c;
    h.table = gene_table_c;
    h.init_base = gene_init_base_c;
    ut_generators &w = ut_writers();
    w.quoting_language = 3;
    w.loop_open_new = gen_loop_open_new_c;
    w.fac_rep_line = fac_rep_line_c;
    w.rupt_call = rupt_call_write_c;
    w.analyser_restart = decl_analyser_restart_c;
    w.env_stub_call = env_stub_call_c;
    w.env_tables = sgbd_env_tables;
    w.stub_definition = write_definition_comment_c;
    vars_c_install();
    ut_set_build_reset(c_build_reset);
}

void read_language_variable(int32_t &found, std::string &text)
{
    found = 1;
    text.clear();
    const char *value = getenv("ORLIMLAN");
    if (!value) {
        language_index = 2;
        found = 0;
        return;
    }
    std::string upper = value;
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (const language_row &row : language_table)
        if (upper == row.code) {
            language_index = row.language;
            return;
        }
    language_index = 2;
    found = 0;
    text = upper;
}
