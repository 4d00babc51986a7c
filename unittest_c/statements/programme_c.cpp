// The end of the script in the C build: what is still open is closed and
// the main function is written, which opens the trace file, calls the
// services in their order and closes it.
#include "c_build.h"

#include "analyser_setup.h"
#include "blocks.h"
#include "codetext.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "dispatch.h"
#include "messages.h"
#include "output.h"
#include "sgbd_blocks.h"
#include "stubs_c.h"
#include "type_analysis_c.h"
#include "ut_library.h"

void main_header_write_c()
{
    if (ut_c().prototype)
        main_head_write({"int main(int argc, char ** argv)"});
    else
        main_head_write({"int main(argc, argv)", "int argc;", "char ** argv;"});
}

void service_call_write_c(const std::string &function_name) { out_write_line(function_name + "();"); }

void gene_programme_c(int32_t language, int32_t dialect, const char *context, const ut_selections &sel,
                      const char *listing_title)
{
    ut_statement_state &s = ut_statements();
    const bool suppressed = ut_c().check_suppression != 0;
    const bool database = s.database_language == 1;
    programme_blocks_close(language, dialect, context, sel);
    if (ut_c().stub_hooks_written)
        stub_hooks_define_c();
    main_header_write_c();
    out_write_line("   XVU_INIT_DATA");
    if (!suppressed)
        trace_call_write("OPF_C", s.run.trace_file_name);
    out_write_line("#pragma orlim testing_tool_call_place");
    if (database) {
        sgbd_program_start();
        sgbd_program_save();
    }
    out_merge_sections(3);
    if (programme_services_present())
        for (const std::string &name : s.called_services)
            service_call_write_c(name);
    out_merge_sections(4);
    if (!suppressed)
        trace_call_write("CLF_C", s.run.trace_file_name);
    if (database) {
        sgbd_program_restore();
        sgbd_declared_tables_free();
        sgbd_service_accesses_free(0);
        sgbd_accesses_free(0);
        sgbd_descriptions_free();
    }
    if (language_analysed(language))
        decl_ops().pop_block_declarations(0);
    main_return_write();
    out_write_line("}/* end " + gen_comment_text(s.run.program_name.c_str()) + " */");
    // BEGIN preprocesses its texts whatever the language: the preprocessor
    // is reset in every case, which frees what those texts left open.
    decl_prepro_reset();
    if (language_analysed(language) && !s.analyser.symbol_listing_file.empty())
        symbol_listing_write_c(listing_title, nullptr);
    trace_file_line_write(s.run.trace_file_name);
    programme_selections_check(sel);
}
