// The end of the script: what is still open is closed, the main function,
// the program's class and the trace file line are written and the caller's
// selections are checked against the script. Also the parenthesis
// simplifier of access expressions.
#include "blocks.h"

#include "analyser_setup.h"
#include "codetext.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "dispatch.h"
#include "generation.h"
#include "messages.h"
#include "output.h"
#include "ribbon.h"
#include "ut_library.h"

#include <vector>

namespace {

// Ends the generated program: blocks the script left open are closed first, then main, the ORLIM
// class and the trace calls are written piece by piece, and lastly the caller's selection lists
// are checked for names that nothing matched. gene_programme runs these steps in order and the
// smaller writers supply its pieces. They share the statement state behind st(), whose service,
// family and exception collections shape both the generated text and the final check.
ut_statement_state &st() { return ut_statements(); }

void echo_line(const std::string &text) { echo_text((text + "\n").c_str()); }

void echo_names(const name_node *list)
{
    for (const name_node *n = list; n; n = n->next)
        echo_line(ribbon_text_default(n->text));
}

void echo_set(const std::set<std::string> &names)
{
    for (const std::string &n : names)
        echo_line(n);
}

// Warns with the code for each name of the list no statement matched; 1
// when there was at least one.
bool report_unused(const name_node *list, const char *code)
{
    bool any = false;
    for (const name_node *n = list; n; n = n->next)
        if (!n->used) {
            emit_warning_c(code, ribbon_text_default(n->text).c_str());
            any = true;
        }
    return any;
}

} // namespace

// The ZARN_MAIN_HEADER branch replaces both the given head and the opening brace, because the
// brace is written before #endif. The macro therefore has to supply its own brace, since
// gene_programme writes the closing one in either case.
void main_head_write(std::initializer_list<const char *> head)
{
    for (const char *text : {"#ifdef ZARN_MAIN_HEADER", " ZARN_MAIN_HEADER", "#else"})
        out_write_line(text);
    for (const char *text : head)
        out_write_line(text);
    out_write_line("{");
    out_write_line("#endif");
}

void main_header_write()
{
    main_head_write({"int main(int argc, char ** argv)"});
    out_write_line("try {");
}

void main_return_write()
{
    for (const char *text : {"", "#ifdef ZARN_MAIN_RETURN", " ZARN_MAIN_RETURN", "#else", " return(0);", "#endif", ""})
        out_write_line(text);
}

// The trace file name is escaped as a whole C literal: a quote, a control
// character or a trigraph in it would break the program otherwise.
void trace_call_write(const char *call, const std::string &trace_file_name)
{
    // The inner parentheses build a std::string first, since two character pointers cannot be
    // added. For orlim_run.CLF_CPP and a file named t.trc the line reads
    // orlim_run.CLF_CPP("t.trc");
    out_write_line(call + ("(" + c_string_literal(trace_file_name) + ");"));
    out_write_line("");
}

bool programme_services_present()
{
    if (!st().program_services.empty())
        return true;
    emit_error_c("PROG_VIDE", " ");
    return false;
}

void trace_file_line_write(const std::string &trace_file_name)
{
    out_write_line("");
    out_write_line("XVU_TRACES_FILE(" + c_string_literal(trace_file_name) + ")");
    out_write_line("");
}

void class_member_write(const std::string &line) { out_write_folded(("    " + line).c_str(), 6); }

void service_call_write(const std::string &name)
{
    out_write_line("orlim.TEST_" + name + "();");
    out_write_folded(("    void TEST_" + name + "();").c_str(), 6);
}

void rupt_call_write(int32_t number)
{
    out_write_block_folded(("orlim_run.RUPT_CPP(" + std::to_string(number) + ");").c_str(), 6);
}

void programme_blocks_close(int32_t language, int32_t dialect, const char *context, const ut_selections &sel)
{
    ut_statement_state &s = st();
    ut_block_state &b = ut_lib().block;
    // Set before the closing calls below; programme_selections_check reads it back from the shared
    // state to decide whether the last service was excluded.
    s.excluded_services = sel.services_excluded.list;
    // The open conditions and SIMUL part first: the ends of the blocks and
    // the main part are generated code.
    while (!ut_lib().generation.levels.empty()) {
        emit_warning_c("MOTCLEABS", language_word(W_END_IF));
        // The loop tests the level list again after each call, so gene_finsi has to remove a level
        // or the loop would not end. Two open conditions give two warnings.
        gene_finsi();
    }
    if (b.in_simul) {
        gene_fsimul();
        emit_warning_c("MOTCLEABS", language_word(W_END_SIMUL));
    }
    if (b.in_service) {
        gene_fop(language, dialect, context);
        emit_warning_c("MOTCLEABS", language_word(W_END_SERVICE));
    }
    if (b.in_initialisation) {
        initialisation_end();
        emit_warning_c("MOTCLEABS", language_word(W_END_INITIALISATION));
    }
    if (b.in_termination) {
        termination_end();
        emit_warning_c("MOTCLEABS", language_word(W_END_TERMINATION));
    }
}

void programme_selections_check(const ut_selections &sel)
{
    ut_statement_state &s = st();
    if (s.executed_tests.empty())
        emit_error_c("PROGXVIDE", " ");
    // The full and executed service lists are printed only after at least one unmatched name, so a
    // selection whose names were all used stays silent. A zero count skips the list without
    // looking at it.
    const auto service_lists = [&](const ut_selection &selection, const char *title) {
        if (!selection.count || !report_unused(selection.list, "OPER_INEX"))
            return;
        echo_line("");
        echo_line("liste totale des services ");
        echo_set(s.program_services);
        echo_line("");
        echo_line(title);
        echo_names(selection.list);
        echo_line("");
        echo_line("liste des services a executer ");
        echo_set(s.executed_services);
    };
    service_lists(sel.services_excluded, "liste des services en exclusion ");
    service_lists(sel.services_included, "liste des services en inclusion ");
    // Unmatched test names are reported only when no service was executed and the current service
    // name is not itself excluded; with one executed service no TEST_INEX is given.
    const bool last_excluded =
        s.excluded_services && selection_contains(s.service_full_name.c_str(), s.excluded_services);
    for (const ut_selection *tests : {&sel.tests_excluded, &sel.tests_included})
        if (tests->count && s.executed_services.empty() && !last_excluded)
            report_unused(tests->list, "TEST_INEX");
    const auto family_lists = [&](const ut_selection &selection, const char *title) {
        if (!selection.count || !report_unused(selection.list, "FAMI_INEX"))
            return;
        echo_line("");
        echo_line("liste totale des familles ");
        echo_set(s.program_families);
        echo_line("");
        echo_line(title);
        echo_names(selection.list);
    };
    family_lists(sel.families_excluded, "liste en exclusion, des familles ");
    family_lists(sel.families_included, "liste en inclusion, des familles ");
}

void gene_programme(int32_t language, int32_t dialect, const char *context, const ut_selections &sel,
                    const char *listing_title)
{
    ut_statement_state &s = st();
    programme_blocks_close(language, dialect, context, sel);
    main_header_write();
    out_write_line("   XVU_INIT_DATA");
    // Inner try, nested in the one main_header_write opened. Its handler calls EXCEP_CPP and
    // CLF_CPP; what is thrown outside it, or by the handler itself, reaches the empty outer
    // handler.
    out_write_line("try {");
    out_write_line("// BEGIN  PROCEDURE " + gen_line_comment_text(s.run.program_name.c_str()));
    trace_call_write("orlim_run.OPF_CPP", s.run.trace_file_name);
    out_write_folded("class ORLIM {", 6);
    out_write_folded("public:", 6);
    out_merge_sections(3);
    // With no services the error is emitted but the class shell is still written, only without the
    // constructor, destructor and service calls, so the braces stay balanced.
    if (programme_services_present()) {
        for (const std::string &line : s.exception_members)
            class_member_write(line);
        out_write_folded("    ORLIM() {", 6);
        for (const std::string &line : s.exception_constructors)
            class_member_write(line);
        out_write_folded("    };", 6);
        out_write_folded("    ~ORLIM() {", 6);
        for (const std::string &line : s.exception_destructors)
            class_member_write(line);
        out_write_folded("    };", 6);
        // Emptied once written, since lines left here would be repeated if another program were
        // generated from the same state.
        s.exception_members.clear();
        s.exception_constructors.clear();
        s.exception_destructors.clear();
        for (const std::string &name : s.called_services)
            service_call_write(name);
    }
    out_merge_sections(4);
    out_write_folded("};", 6);
    out_write_folded("ORLIM orlim;", 6);
    trace_call_write("orlim_run.CLF_CPP", s.run.trace_file_name);
    out_write_line("} catch (...) { orlim_run.EXCEP_CPP(0);");
    // CLF_CPP is written a second time because the call before the handler is skipped when an
    // exception leaves the inner try.
    trace_call_write("orlim_run.CLF_CPP", s.run.trace_file_name);
    out_write_line("}");
    // The line above closes the handler; this one closes the outer try, so that the next catch
    // attaches to it.
    out_write_line("}");
    out_write_line("catch (...) { }");
    if (language_analysed(language))
        decl_ops().pop_block_declarations(0);
    main_return_write();
    out_write_line("}// end " + gen_line_comment_text(s.run.program_name.c_str()));
    if (language_analysed(language)) {
        decl_prepro_reset();
        if (!s.analyser.symbol_listing_file.empty())
            symbol_listing_write(listing_title, s.program_services);
    }
    // Written after main's closing brace, so the macro stands at file scope.
    trace_file_line_write(s.run.trace_file_name);

    programme_selections_check(sel);
}

