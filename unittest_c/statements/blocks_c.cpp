// Program, service, test and element blocks of the C program. The block
// rules are those of the C++ build (implicit blocks, messages, selections,
// records); what differs is the text: a service is a C function named from
// its number and name, the run-time services are C macros, there is no
// class, try or catch, and the database operations run at the block
// boundaries while the database language is on.
#include "c_build.h"

#include "analyser_setup.h"
#include "blocks.h"
#include "codetext.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "dispatch.h"
#include "environments.h"
#include "expr_tree.h"
#include "generation.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "sgbd_blocks.h"
#include "stub_params.h"
#include "stubs_c.h"
#include "sysio.h"
#include "textutil.h"
#include "trace_records.h"
#include "type_analysis.h"
#include "ut_library.h"
#include "usage_c.h"
#include "var_text.h"

namespace {

ut_statement_state &st() { return ut_statements(); }
ut_block_state &blk() { return ut_lib().block; }
bool suppressed() { return ut_c().check_suppression != 0; }
bool database() { return st().database_language == 1; }

// A text run through the preprocessor and kept for the analyser only.
void pending_preprocessed(const std::string &text)
{
    ut_library &lib = ut_lib();
    const int32_t line = get_current_line();
    char *out = nullptr;
    decl_prepro_text(text.c_str(), 1, lib.input.path.c_str(), uint32_t(line), &out);
    set_current_line(line);
    if (out) {
        pending_code_append(out);
        mem_free(out);
    }
}

} // namespace

void gene_debut_c(int32_t language, const char *)
{
    ut_statement_state &s = st();
    // The program's head is written wherever the program begins (see
    // gene_debut).
    const conditional_generation_lift lift(true);
    if (!program_begin_open(language, "0"))
        return;
    out_write_line("/* PROGRAM " + gen_comment_text(s.run.program_name.c_str()) + "*/");
    const ut_generation_state &g = ut_lib().generation;
    const std::string include = "#include " + g.c_include;
    out_write_line(include);
    out_write_line("#include \"" + s.run.unit_include_name + "\"");
    out_write_line("");
    static const char *const default_types[4][2] = {
        {"xvu_integer", "long"}, {"xvu_unsigned", "unsigned long"}, {"xvu_pointer", "char *"},
        {"xvu_charstring", "char *"}};
    for (const auto &row : default_types) {
        out_write_line(std::string("#ifndef ") + row[0]);
        out_write_line(std::string("#define ") + row[0] + " " + row[1]);
        out_write_line("#endif");
        out_write_line("");
    }
    std::string analysed = include;
    if (database()) {
        const std::string database_include = "#include " + g.runtime_names[RT_C_DATABASE];
        out_write_line(database_include);
        analysed += "\n" + database_include;
    }
    // Both texts reach only the analyser. The loop variables J<n> and I<d>
    // are not among them: the tables file declares only those a loop or an
    // array check takes, and each is declared to the analyser when it is
    // taken, so a value naming one the program never declares is an unknown
    // name.
    pending_preprocessed(analysed);
    pending_preprocessed("unsigned int _xv_call_order[STUB_CALL_IDX_MAX];\nunsigned int _xv_call_order_Idx;");
}

void gene_operation_c(const char *operand, int32_t language, int32_t dialect, const char *,
                      const ut_selection &services_included, const ut_selection &services_excluded,
                      int32_t tests_excluded_count, int32_t families_excluded_count)
{
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    service_open_repairs(language, dialect, services_excluded);
    if (!ut_c().stub_hooks_written && generation_enabled()) {
        ut_c().stub_hooks_written = 1;
        stub_hooks_write_c();
    }
    if (!s.service_seen && generation_enabled()) {
        s.service_seen = 1;
        if (!language_analysed(language))
            gen_constant_defines_c();
    }
    ++b.service_count;
    b.test_count = 0;
    b.block_level = 1;
    // The name keeps the case of the script.
    const std::string name = service_name_settle(operand ? operand : "", operand, services_included,
                                                 services_excluded, tests_excluded_count, families_excluded_count);
    s.service_name = name;
    b.in_service = 1;
    s.service_seen = 1;
    if (database()) {
        for (int32_t level = 3; level >= 1; --level)
            sgbd_service_accesses_free(level);
        sgbd_accesses_free(1);
    }
    if (language_analysed(language))
        decl_ops().pop_block_declarations(1);
    // The service's function is held until its end, so that a stub block
    // inside the service is written at file scope ahead of it, where its
    // definitions are C and the later services reach them.
    out_hold_begin();
    if (generation_enabled()) {
        const std::string function = text_upper("SRV" + std::to_string(b.service_count) + "_" + name);
        s.called_services.push_back(function);
        out_write_line("void " + function + (ut_c().prototype ? " (void) { " : " () { "));
        s.service_body_pending = 1;
        s.service_record_pending = 1;
    }
}

void gene_fop_c(int32_t language, int32_t dialect, const char *)
{
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    const bool misplaced = !b.in_service;
    if (misplaced)
        emit_warning_c("MAL_PLACE", language_word(W_END_SERVICE));
    service_end_close(language, dialect, misplaced);
    if (generation_enabled() && !misplaced) {
        service_executed_check();
        const std::string name = gen_comment_text(s.service_name.c_str());
        if (s.service_body_pending) {
            s.service_body_pending = 0;
            out_write_line("/* BEGIN  SERVICE " + name + " */");
        }
        service_records_write_c(language);
        if (database())
            sgbd_undeclare_level_accesses(0);
        out_write_line("}/* END SERVICE " + name + "*/");
    }
    out_hold_release();
    s.service_name.clear();
    generation_resume(GEN_SERVICE_UNSELECTED);
}

void service_records_write_c(int32_t language)
{
    ut_statement_state &s = st();
    int32_t number = 0;
    if (!service_records_open(number))
        return;
    if (!suppressed()) {
        out_write_text_folded(
            ("DCL_OP_C(" + std::to_string(number) + ", " + c_string_literal(s.service_name) + ");").c_str(), language);
        service_notes_write();
    }
    if (database())
        sgbd_declare_level_accesses(0);
}

void gene_test_c(const char *operand, int32_t language, int32_t dialect, const char *,
                 const ut_selection &tests_included, const ut_selection &tests_excluded,
                 const ut_selection &services_excluded)
{
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    test_open_repairs(language, dialect, services_excluded);
    const std::string name = test_name_settle(operand);
    test_counts_open();
    if (s.service_body_pending) {
        s.service_body_pending = 0;
        out_write_line("/* BEGIN  SERVICE " + gen_comment_text(s.service_name.c_str()) + " */");
        block_number_lines("NUM_OPERATION = " + std::to_string(b.service_count) + ";");
    }
    test_selection_settle(name, tests_included, tests_excluded, services_excluded);
    s.test_name = name;
    b.in_test = 1;
    if (database()) {
        for (int32_t level = 3; level >= 2; --level)
            sgbd_service_accesses_free(level);
        sgbd_accesses_free(2);
    }
    if (language_analysed(language))
        decl_ops().pop_block_declarations(2);
    if (generation_enabled())
        s.test_header_pending = 1;
}

void gene_test_loop_header_c(int32_t language)
{
    ut_statement_state &s = st();
    if (!test_header_open(language))
        return;
    if (!suppressed()) {
        out_write_text_folded(("DCL_TST_C(" + std::to_string(s.test_record_number) + ", " +
                               c_string_literal(s.test_name) + ");")
                                  .c_str(),
                              language);
        if (database()) {
            sgbd_write_init_base_call();
            sgbd_declare_level_accesses(1);
        }
        block_notes_write(s.test_comments, s.test_requirements);
    }
    // The number after the T record is kept for the test's own use.
    ++ut_lib().trace.record_counter;
    block_number_lines("NUM_TEST = " + std::to_string(blk().test_count) + ";");
    test_repetition(language);
}

void gene_element_c(int32_t language, int32_t dialect, const char *)
{
    element_open_repairs(language, dialect);
    // The database accesses of the element level, released between the
    // repairs and the element's state.
    if (database()) {
        sgbd_service_accesses_free(3);
        sgbd_accesses_free(3);
        ut_c().element_connected = 0;
    }
    element_state_open(language);
    if (!generation_enabled())
        return;
    element_opening_c(language);
}

void element_opening_c(int32_t language)
{
    element_records_open(language);
    if (!suppressed()) {
        out_write_line("START_CHRONO_C();");
        out_write_block_folded("STOP_CHRONO_C();", language);
    }
    stub_write_init_call_c();
    ut_c().stub_check_pending = !suppressed() ? 1 : 0;
}

void gene_fel_c(int32_t language, int32_t dialect, const char *)
{
    ut_statement_state &s = st();
    ut_c_state &c = ut_c();
    const bool misplaced = element_end_open(language);
    stub_calls_restore_c();
    const bool suppressed_here = !generation_enabled();
    // An element whose opening was written is ended where its END ELEMENT
    // stands inside a false IF branch or a SIMUL part too (the ELEMENT
    // after it closes it there); one whose opening was not has nothing to end.
    const bool written = !misplaced && s.element_written;
    s.element_written = 0;
    const conditional_generation_lift lift(written);
    if (generation_enabled() && !misplaced) {
        env_instantiate(s.expected_exception, ut_lib().trace.record_counter, language, dialect);
        stub_element_end_c();
    }
    // The stubs are checked after every check of the element's variables:
    // a variable's expression that calls the code under test makes calls
    // the stub checks judge.
    if (written && c.stub_check_pending)
        stub_write_check_call_c();
    c.stub_check_pending = 0;
    const bool not_empty = s.element_not_empty || !s.expected_exception.empty() ||
                           (suppressed_here && s.run.skip_suppressed) || c.stub_call_seen || c.table_seen;
    if (!misplaced) {
        if (!not_empty && !s.sequence_mode)
            emit_warning_c("ELMT_VIDE", "");
        if (not_empty) {
            if (database()) {
                sgbd_element_disconnect();
                c.table_seen = 0;
            }
            s.test_has_variables = 1;
        }
    }
    c.stub_call_seen = 0;
    element_end_release(misplaced);
    if (!generation_enabled() || misplaced)
        return;
    if (database()) {
        sgbd_undeclare_level_accesses(3);
        sgbd_undeclare_level_accesses(2);
    }
    out_merge_sections(1);
}

void gene_ftest_c(int32_t language, int32_t dialect, const char *)
{
    ut_block_state &b = blk();
    const bool was_open = b.in_test;
    if (!was_open)
        block_end_misplaced(b.in_service, W_TEST, W_END_TEST);
    // A repetition still waiting at the end of the test had no element to
    // repeat: the header written now drops it.
    if (was_open && generation_enabled() && !st().loop_text.empty())
        ut_c().dropped_test_loop = 1;
    test_end_close(language, dialect, was_open);
    if (generation_enabled() && was_open) {
        if (database())
            sgbd_undeclare_level_accesses(1);
        out_write_kind0_second("XVU_END_TEST_C();");
        out_merge_sections(0);
    }
    generation_resume(GEN_FAMILY_UNSELECTED);
    generation_resume(GEN_TEST_UNSELECTED);
}

void gene_muet_c(int32_t language, const char *operand, int32_t dialect, const char *)
{
    // The reference ends at a blank too: the C build's calls may follow it
    // without parentheses (an index range, others =>). Every stub of the C
    // build is defined in a unit.
    std::string unit, name, calls;
    if (!stub_statement_read(language, operand, dialect, " (", true, unit, name, calls))
        return;
    if (blk().in_environment) {
        env_exception_add(unit.c_str(), name.c_str(), calls.c_str(), env_state().current);
        return;
    }
    stub_calls_parse_c(unit.c_str(), name.c_str(), calls.c_str(), 0);
    ut_c().stub_call_seen = 1;
}

void gene_exception_c(const char *, int32_t) { emit_warning_c("STXMETAIN", "EXCEPTION"); }

void gene_herite_c(const char *, int32_t) { emit_warning_c("STXMETAIN", language_index == 2 ? "INHERITE" : "HERITE"); }

void rupt_call_write_c(int32_t depth)
{
    if (suppressed())
        return;
    out_write_block_folded(("RUPT(" + std::to_string(depth) + ");").c_str(), 3);
    usage_count(USE_RUPT);
}
