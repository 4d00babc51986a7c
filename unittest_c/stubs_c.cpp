// The test hooks of the C program's stubs.
#include "stubs_c.h"

#include "c_build.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "quoting.h"
#include "stub_params.h"
#include "textutil.h"
#include "ut_library.h"
#include "usage_c.h"

#include <vector>

namespace {

// A record without a prefix gives an empty string. The prefix is pasted behind checkin, _ix, _os,
// _it and size, so the names written by the hooks, the end markers and the tables file agree.
std::string prefix_of(const stub_param *record)
{
    return record->declaration_prefix ? record->declaration_prefix : "";
}

void tables_line(const std::string &text) { out_write_folded(text.c_str(), 3); }

} // namespace

// Blanks go first, since make_identifier works on the compressed text. Both buffers hold the text
// plus its terminator, and the result is read back up to that terminator.
void stub_name_part(std::string &text)
{
    std::vector<char> compressed(text.size() + 1), identifier(text.size() + 1);
    str_compress_unquoted(text.c_str(), compressed.data(), 3);
    make_identifier(compressed.data(), identifier.data());
    text = identifier.data();
}

// Both bodies walk the same stub list: the check function calls each stub's checkin function
// before EDV_MUET_CHECK, and the init function puts the index and the first slot of each stub back
// to their start values.
void stub_hooks_write_c()
{
    const bool prototype = ut_c().prototype != 0;
    const stub_param *const head = ut_lib().stubs.head;
    out_write_line_folded(prototype ? "void _xv_check_muets(void)" : "void _xv_check_muets()");
    out_write_line_folded("{");
    for (const stub_param *r = head; r; r = r->next)
        out_write_line_folded(("checkin" + prefix_of(r) + "();").c_str());
    out_write_line_folded("EDV_MUET_CHECK(0,0);");
    usage_count(USE_MUET_CHECK);
    out_write_line_folded("}");
    out_write_line_folded(prototype ? "void _xv_init_muets(void)" : "void _xv_init_muets()");
    out_write_line_folded("{");
    // Each #ifndef lets the tested program supply its own macro first; otherwise the default is
    // defined here, before XVU_GLOBAL_STUB_INITIALISE and XVU_GLOBAL_STUB_INIT are used in the
    // function body.
    for (const char *text :
         {"#ifndef XVU_GLOBAL_STUB_INITIALISED", "#define XVU_GLOBAL_STUB_INITIALISED(X) (X)", "#endif",
          "#ifndef STUBINACTIVE", "#define STUBINACTIVE = -1", "#endif", "#ifndef XVU_GLOBAL_STUB_INIT",
          "#define XVU_GLOBAL_STUB_INIT", "#endif", "#ifndef XVU_GLOBAL_STUB_INITIALISE",
          "#define XVU_GLOBAL_STUB_INITIALISE", "#endif", "XVU_GLOBAL_STUB_INITIALISE"})
        tables_line(text);
    for (const char *text :
         {"XVU_GLOBAL_STUB_INIT", "#ifdef STUB_CALL_IDX_MAX",
          "/* when STUB_CALL_IDX_MAX is defined xvu.c declare _xv_call_order_Idx and _xv_call_order[] */",
          "   for(_xv_call_order_Idx=0; _xv_call_order_Idx<STUB_CALL_IDX_MAX; _xv_call_order_Idx++)",
          "      _xv_call_order[_xv_call_order_Idx]=0;", "#endif"})
        out_write_line(text);
    for (const stub_param *r = head; r; r = r->next) {
        const std::string p = prefix_of(r);
        out_write_line_folded(("_ix" + p + "=0;").c_str());
        // The size macro comes from stub_tables_write_c and holds the slot count, so a stub whose
        // count is 0 gets no access to _os[0].
        out_write_line("#if size" + p);
        out_write_line_folded(("_os" + p + "[0].min=-1;").c_str());
        out_write_line_folded(("_os" + p + "[0].max=0;").c_str());
        if (r->flag)
            out_write_line_folded(("_it" + p + "=0;").c_str());
        out_write_line("#endif");
    }
    out_write_line_folded("}");
}

void stub_write_init_call_c() { out_write_text_folded("_xv_init_muets();", 3); }

void stub_write_check_call_c() { out_write_block_folded("_xv_check_muets();", 3); }

// The marker goes to the index equal to the number of groups: with 2 groups, _os[2] gets min 0 and
// max 0. The per-element words then return to 0, while words[0] carries the highest count on to
// the next element.
void stub_element_end_c()
{
    for (stub_param *r = ut_lib().stubs.head; r; r = r->next) {
        const int32_t groups = r->current_word;
        if (groups != 0 && r->words[2] == 0) {
            const std::string p = prefix_of(r);
            out_write_text_folded(("#if size" + p).c_str(), 3);
            out_write_text_folded(("_os" + p + "[" + std::to_string(groups) + "].min=0;").c_str(), 3);
            out_write_text_folded(("_os" + p + "[" + std::to_string(groups) + "].max=0;").c_str(), 3);
            out_write_text_folded("#endif", 3);
        }
        // The count only grows: with 3 stored, a saved_word of 2 and 5 groups it becomes 5. It is
        // updated even when words[2] suppressed the marker above.
        int32_t &slot_count = r->words[0];
        if (r->saved_word > slot_count)
            slot_count = r->saved_word;
        if (groups > slot_count)
            slot_count = groups;
        r->current_word = 0;
        r->saved_word = 0;
        r->words[1] = 0;
        r->words[2] = 0;
    }
}

void stub_tables_write_c()
{
    int32_t count = 0;
    for (const stub_param *r = ut_lib().stubs.head; r; r = r->next) {
        tables_line("#define size" + prefix_of(r) + " " + std::to_string(r->words[0]));
        ++count;
    }
    tables_line("#ifdef STUB_CALL_IDX_MAX");
    // The element type is chosen so that the number of stubs fits in it: 255 stubs take 8 bits,
    // 256 need 16, and 65536 need 32.
    const char *type = count < 256 ? "ZARN_U_INT8" : count <= 65535 ? "ZARN_U_INT16" : "ZARN_U_INT32";
    tables_line(std::string("static ") + type + " _xv_call_order[STUB_CALL_IDX_MAX];");
    tables_line("unsigned int _xv_call_order_Idx;");
    tables_line("#define STUB_CALL_ORDER(stubID) if(_xv_call_order_Idx<STUB_CALL_IDX_MAX) "
                "_xv_call_order[_xv_call_order_Idx++]=stubID;");
    tables_line("#endif");
    const ut_c_state &c = ut_c();
    tables_line("#define NB_MAX_J_PSEUDO " + std::to_string(c.highest_j));
    // A highest_j of 2 declares J1 and J2, with J as another name for J1; 0 declares none.
    for (int32_t j = 1; j <= c.highest_j; ++j) {
        tables_line("static ZARN_LOOPVAR_T J" + std::to_string(j) + ";");
        if (j == 1)
            tables_line("#define J  J1");
    }
    tables_line("#define NB_MAX_I_PSEUDO " + std::to_string(c.highest_i));
    for (int32_t i = 1; i <= c.highest_i; ++i) {
        tables_line("static ZARN_LOOPVAR_T I" + std::to_string(i) + ";");
        if (i == 1) {
            tables_line("#ifndef ZARN_PTU_UNDEF_I");
            tables_line("#define I  I1");
            tables_line("#endif");
        }
    }
}

void stub_calls_parse_c(const char *stub_name, const char *function_name, const char *, int32_t environment)
{
    stub_param *record = stub_param_find(stub_name, function_name, 0);
    if (!record) {
        emit_warning_c("MUETUNDEF", function_name);
        return;
    }
    // Environment calls are passed over when the stub already has groups in this element.
    // current_word returns to 0 in stub_element_end_c, so the test covers one element at a time.
    if (environment && record->current_word != 0)
        return;
    // The call groups fill the slot_count that the C stub generator declares for
    // the function; no DEFINE STUB of the C build declares them yet.
    statement_not_built(language_index == 2 ? "STUB" : "MUET");
}
