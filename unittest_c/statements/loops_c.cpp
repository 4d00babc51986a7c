// Loops of the C program: every loop variable J<n> is declared to the C
// declaration analyser before an expression can use it (the program
// declares them in its tables file).
#include "c_build.h"

#include "blocks.h"
#include "codetext.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "messages.h"
#include "output.h"
#include "sysio.h"
#include "type_analysis_c.h"
#include "ut_library.h"

void loop_variable_declare_c(const std::string &text)
{
    ut_library &lib = ut_lib();
    const int32_t line = get_current_line();
    value_expansions_forget_c();
    char *out = nullptr;
    decl_prepro_text(text.c_str(), 0, "", 0, &out);
    if (out) {
        decl_ops().declare(out, "", lib.input.path.c_str(), uint32_t(line));
        mem_free(out);
    }
    set_current_line(line);
}

void gen_loop_open_new_c(const char *count, std::string &loop_name)
{
    gen_loop_open_new(count, loop_name);
    const int32_t number = ut_statements().loop_variable;
    if (number > ut_c().highest_j)
        ut_c().highest_j = number;
    std::string text = "static ZARN_LOOPVAR_T " + loop_name + ";";
    if (number == 1)
        text += "static ZARN_LOOPVAR_T J;";
    loop_variable_declare_c(text);
}
