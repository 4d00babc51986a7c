// NEAR, FAR and SEGMENT: the section stream of the code that follows, for a
// script that targets a segmented memory model.
#include "blocks.h"
#include "dispatch.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "ut_library.h"

namespace {

// Switches generated code between output sections 0 and 1 for NEAR and FAR, and writes the segment
// include line to both. The four NEAR and FAR statements first pass through
// section_statement_allowed, which may begin the program or close open blocks; the SEGMENT
// statements make their own checks. The flags in the shared block state record which part is open.
ut_block_state &blk() { return ut_lib().block; }

const char *word(const char *french, const char *english) { return language_index == 2 ? english : french; }

// The rules NEAR, FAR and their ends share; false when the statement is
// refused.
bool section_statement_allowed(const char *name, int32_t language, const char *context, bool opening)
{
    ut_block_state &b = blk();
    if (b.in_service) {
        emit_warning_c("MAL_PLACE", name);
        return false;
    }
    if (!b.program_begun) {
        gene_debut(language, context);
        emit_warning_c("MOTCLEABS", language_word(W_BEGIN));
    }
    // Only an opening statement closes a pending environment or definition; END NEAR and END FAR
    // leave these open.
    if (opening) {
        if (b.in_environment) {
            emit_warning_c("MOTCLEABS", language_word(W_END_ENVIRONMENT));
            gene_fenvir();
            b.in_environment = 0;
        }
        if (b.in_define_structure || b.in_define_stub) {
            emit_warning_c("MOTCLEABS", language_word(W_END_DEFINE));
            gene_fdefinir(language);
            b.in_define_structure = 0;
            b.in_define_stub = 0;
        }
    }
    // Tested last, so a refused statement can still have had effects: NEAR before BEGIN without
    // segment mode starts the program, warns, and only then returns false.
    if (!ut_statements().run.segment_mode) {
        emit_warning_c("STXMETAIN", name);
        return false;
    }
    return true;
}

} // namespace

void gene_near(int32_t language, const char *context)
{
    if (!section_statement_allowed("NEAR", language, context, true))
        return;
    blk().in_near = 1;
    // NEAR and FAR exclude each other, so opening one clears the other without requiring its end
    // statement.
    blk().in_far = 0;
    out_select_section(0);
    out_write_line("/* %NEAR */");
}

void gene_far(int32_t language, const char *context)
{
    if (!section_statement_allowed("FAR", language, context, true))
        return;
    blk().in_far = 1;
    blk().in_near = 0;
    out_select_section(1);
    out_write_line("/* %FAR */");
}

void gene_fnear(int32_t language, const char *context)
{
    if (!section_statement_allowed(word("FIN NEAR", "END NEAR"), language, context, false))
        return;
    // A missing NEAR only warns; both flags are still cleared and output returns to section 0.
    if (!blk().in_near)
        emit_warning_c("MOTCLEABS", "NEAR");
    blk().in_near = 0;
    blk().in_far = 0;
    out_select_section(0);
}

void gene_ffar(int32_t language, const char *context)
{
    if (!section_statement_allowed(word("FIN FAR", "END FAR"), language, context, false))
        return;
    if (!blk().in_far)
        emit_warning_c("MOTCLEABS", "FAR");
    blk().in_near = 0;
    blk().in_far = 0;
    out_select_section(0);
    out_write_line("/*% FIN FAR */");
}

void gene_segment(const char *, int32_t, const char *)
{
    ut_block_state &b = blk();
    const ut_run_parameters &run = ut_statements().run;
    if (!run.segment_mode) {
        emit_warning_c("STXMETAIN", "SEGMENT");
        return;
    }
    if (b.system_seen) {
        const std::string line = "$include ('" + run.segment_include_name + "')";
        out_write_section0(line.c_str());
        out_write_section1(line.c_str());
    } else {
        emit_error_c("MOTCLEABS", language_word(W_SYSTEM));
    }
    // Set even after the missing SYSTEM error, so the matching END SEGMENT does not add a warning
    // of its own.
    b.in_segment = 1;
    b.segment_declared = 1;
}

void gene_fsegment(int32_t, const char *)
{
    if (!blk().in_segment)
        emit_warning_c("STXMETAIN", language_word(W_END_SEGMENT));
    blk().in_segment = 0;
}

void gene_inclure_segment(const char *, int32_t)
{
    emit_warning_c("STXMETAIN", word("INCLURE SEGMENT", "INCLUDE SEGMENT"));
}
