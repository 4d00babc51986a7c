// Check brackets, modes and repetition factors of the C program. None of
// them is written, or counted, while the check suppression switch is set.
#include "checks_c.h"

#include "c_build.h"
#include "output.h"
#include "quoting.h"
#include "textutil.h"
#include "usage_c.h"

#include <string>
#include <vector>

namespace {

// Whether the check suppression switch is set.
bool suppressed() { return ut_c().check_suppression != 0; }

// One macro line NAME(number); of the C program.
void macro_line(const char *name, int32_t number, int32_t language)
{
    out_write_block_folded((std::string(name) + "(" + std::to_string(number) + ");").c_str(), language);
}

} // namespace

void gen_open_bracket_c(int32_t number, int32_t language)
{
    if (suppressed())
        return;
    usage_count(USE_OPEN_BRA);
    macro_line("ORLIM_OPEN_BRA_C", number, language);
}

void gen_close_bracket_c(int32_t number, int32_t language)
{
    if (!suppressed())
        macro_line("ORLIM_CLOSE_BRA_C", number, language);
}

void gen_set_mode_cst_c(int32_t number, int32_t language)
{
    if (suppressed())
        return;
    macro_line("SET_MODE_CST_C", number, language);
    usage_mark_constant();
}

void gen_unset_mode_cst_c(int32_t number, int32_t language)
{
    if (!suppressed())
        macro_line("UNSET_MODE_CST_C", number, language);
}

void gen_set_mode_tab_c(int32_t number, int32_t language)
{
    if (suppressed())
        return;
    macro_line("SET_MODE_TAB_C", number, language);
    usage_mark_array();
}

void gen_unset_mode_tab_c(int32_t number, int32_t language)
{
    if (!suppressed())
        macro_line("UNSET_MODE_TAB_C", number, language);
}

void fac_rep_line_c(int32_t record, const char *count)
{
    if (suppressed())
        return;
    out_write_block_folded(("DCL_FAC_REP_C(" + std::to_string(record) + "," + (count ? count : "") + ");").c_str(), 3);
    usage_count(USE_DCL_FAC_REP);
}

void fac_rep_step_line_c(int32_t record, const char *init_text)
{
    if (suppressed())
        return;
    // first, last, step: cut at the top-level commas, C quoting.
    std::string rest = init_text ? init_text : "";
    std::string parts[3];
    for (std::string &part : parts) {
        std::vector<char> word(rest.size() + 1), after(rest.size() + 1);
        str_next_word(rest.c_str(), ",", word.data(), after.data(), 3);
        part = str_trimmed(word.data());
        rest = after.data();
    }
    fac_rep_line_c(record, ("(int)((" + parts[1] + " - (" + parts[0] + "))/" + parts[2] + " + 1)").c_str());
}
