// Probe code of the C driver (-PROBE): the trace macros and declarations
// appended to the probe header, the probe context, the selector functions,
// the probe's start, stop and decode functions and, for the CUSTOM variant,
// the replay of one instance's trace.
#include "genc_internal.h"
#include "srcwriter.h"

#include <cstring>

namespace {

// Lines written through the line buffer; a text of several lines (given
// with its own line ends) is split so each goes through the writer.
void driver_text(const char *text)
{
    // A line end closes one piece and the terminator closes the last, so "\nA;\n" is written as
    // three pieces: an empty one, "A;" and another empty one.
    const char *start = text;
    for (const char *c = text;; ++c) {
        if (*c == '\n' || *c == '\0') {
            gen_append_text(std::string(start, size_t(c - start)));
            gen_flush_line();
            // The terminator is tested only after the flush, so a text without a final line end
            // still gets its last piece written.
            if (*c == '\0')
                break;
            start = c + 1;
        }
    }
}

void selector_declarations(model_scope *root)
{
    // Only the entries directly under the root are visited. A message type without a selector
    // declaration adds no member.
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_MESSAGE_TYPE && gen_desc<desc_message_type>(e).selector_declaration)
            gen_text_line(*gen_desc<desc_message_type>(e).selector_declaration);
}

// Each parameter stands twice, in the name list and in the typed declarations after it. A change
// must be made in both, and in the prototype that genc_probe writes before any call. The CUSTOM
// form carries the extra xvl_time parameter in second place.
void c_decoder_head(bool custom)
{
    if (custom) {
        gen_line("void xvl_decode XVL_DP ((xvl_ctx,xvl_time,xvl_code,xvl_key,xvl_msg)) XVL_BP");
        gen_line("XVL_PT_CTX xvl_ctx XVL_SP");
        gen_line("XVL_T_DATE xvl_time XVL_SP ");
    } else {
        gen_line("void xvl_decode XVL_DP ((xvl_ctx,xvl_code,xvl_key,xvl_msg)) XVL_BP");
        gen_line("XVL_PT_CTX xvl_ctx XVL_SP");
    }
    gen_line("XVL_T_UINT xvl_code XVL_SP ");
    gen_line("XVL_T_UINT xvl_key XVL_SP");
    gen_line("void *xvl_msg XVL_EP");
}

// A dump function takes the context and the message's address.
void c_decoder_dump(const char *type)
{
    // The names xvl_ctx and xvl_msg are the parameters declared by c_decoder_head, so renaming
    // them there breaks this call.
    gen_line("xvl_%s_dump_msg(xvl_ctx,xvl_msg);", type);
}

} // namespace

void genc_selector_functions(model_scope *root)
{
    // The dump function of every message type the decoder replays (empty
    // without a dump definition): one it does not call would stand unused,
    // one it calls must exist.
    std::set<const model_entry *> replayed;
    // One type can be traced by several events; the set keeps it once, so its function is defined
    // once.
    for (const gen_traced_event &t : gen_collect_probe_events(root))
        replayed.insert(t.type);
    // Walking the root list rather than the set gives the functions in model order, not in the
    // order of pointer values, which could change from run to run.
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_MESSAGE_TYPE && replayed.count(e))
            genc_dump_msg_function(e);
    std::vector<std::string> selectors;
    // The same list feeds the switch cases and the resets below, so both functions cover the same
    // selectors.
    gen_collect_select_names(root, selectors);
    gen_line("void xvl_set_selector XVL_DP ((xvl_ctx,xvl_code,xvl_value)) XVL_BP ");
    gen_line("XVL_PT_CTX xvl_ctx XVL_SP");
    gen_line("XVL_T_UINT xvl_code XVL_SP ");
    gen_line(" XVL_T_UINT xvl_value XVL_EP");
    gen_open();
    gen_line("switch(xvl_code)");
    gen_open();
    gen_selector_cases(selectors, "");
    gen_close();
    gen_close();
    gen_line("void xvl_init_selector XVL_DP ((xvl_ctx)) XVL_BP ");
    gen_line("XVL_PT_CTX xvl_ctx XVL_EP");
    gen_open();
    for (const std::string &s : selectors)
        gen_line("%s=0;", s.c_str());
    gen_close();
}

void genc_probe(model_scope *root)
{
    const bool custom = gen.probe == GEN_PROBE_CUSTOM;
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_MESSAGE_TYPE && gen_desc<desc_message_type>(e).selector_declaration) {
            // A message type Foo gives XVL_Foo, standing for (xvl_ctx->xvl_ctxsel_Foo). The text
            // names xvl_ctx literally, so generated code using the macro needs a context pointer
            // of exactly that name in scope.
            const std::string m = gen_name(e);
            src_define(("XVL_" + m).c_str(), ("(xvl_ctx->xvl_ctxsel_" + m + ")").c_str());
        }
    if (custom) {
        driver_text("\ntypedef struct XVL_T_CTX *XVL_PT_CTX;\n");
        // The macro takes the address of its second argument, so the caller must pass a variable
        // of type XVL_T_DATE, not an expression.
        gen_line("#define xvl_set_time(xvl_ctx,time) "
                 "xvl_memcpy(&(xvl_ctx->xvl_ctxrun.xvl_ctxusrdate),&time,sizeof(XVL_T_DATE))");
    }
    gen_probe_header(custom, "#instance", "extern");
    gen_line("struct XVL_T_CTX");
    gen_open();
    gen_line("XVL_T_RUNCTX xvl_ctxrun;");
    selector_declarations(root);
    gen_close();
    // A structure declaration needs this semicolon after its closing brace; function bodies
    // written with the same brace helpers do not.
    gen_line(";");
    // The prototypes come before the functions because xvl_write_probe calls xvl_decode, and
    // xvl_create_probe calls xvl_strt_probe, ahead of their definitions.
    if (!custom) {
        gen_line("struct XVL_T_CTX tab_global_ctx[NB_INSTANCES];");
        gen_line("xvl_declar;");
        driver_text("\nvoid xvl_decode (XVL_PT_CTX xvl_ctx,XVL_T_UINT code,XVL_T_UINT xvl_key,void *msg);\n");
    } else {
        driver_text("\nvoid xvl_decode (XVL_PT_CTX xvl_ctx,XVL_T_DATE time,XVL_T_UINT code,XVL_T_UINT xvl_key,void "
                    "*msg);\n");
    }
    gen_line("void xvl_strt_probe (XVL_PT_CTX xvl_ctx,XVL_PT_CAR rioFilename,XVL_PT_CAR codeName);");

    genc_selector_functions(root);

    if (!custom) {
        gen_line("XVL_PT_CTX xvl_create_probe (XVL_PT_CAR path,XVL_PT_CAR instance,XVL_T_INT p1)");
        gen_open();
        gen_line("char name[100];");
        // The counter is static, so it lasts between calls. With NB_INSTANCES at 2, successive
        // calls get entries 0, 1, 1 and so on.
        gen_line("static int i_ctx=0;");
        // No context past the table's end: the last one is used again.
        gen_line("XVL_PT_CTX xvl_ctx=tab_global_ctx+(i_ctx<NB_INSTANCES?i_ctx++:NB_INSTANCES-1);");
        // The doubled percent signs reach the generated code as single ones. Path and instance are
        // joined without a separator: "out/" and "A" give "out/A.rio". The size argument keeps the
        // result within the 100 characters of name.
        gen_line("snprintf(name,sizeof name,\"%%s%%s.rio\",path,instance);");
        gen_line("xvl_strt_probe(xvl_ctx,name,instance);");
        gen_line("return xvl_ctx;");
        gen_close();
        gen_line("void xvl_write_probe (XVL_PT_CTX ctx,XVL_T_UINT code,XVL_T_UINT key, void *msg,XVL_T_UINT lenmsg)");
        gen_open();
        gen_line("xvl_decode(ctx,code,key,msg);");
        gen_close();
    }
    gen_line("void xvl_strt_probe XVL_DP ((xvl_ctx,rioFilename,codeName)) XVL_BP");
    gen_line("XVL_PT_CTX xvl_ctx XVL_SP");
    gen_line("XVL_PT_CAR rioFilename XVL_SP");
    gen_line("XVL_PT_CAR codeName XVL_EP");
    gen_open();
    gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxtracepriority = 0;");
    gen_line(custom ? "xvl_ctx->xvl_ctxrun.xvl_ctxflagprobe=1;" : "xvl_ctx->xvl_ctxrun.xvl_ctxflagprobe=0;");
    gen_line("xvl_set_trace_functions ( " GENC_RUN " );");
    gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxoccid=0;");
    gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxlogdate=(XVL_T_UTIME)0;");
    // The context fields are set and the rio is initialised before the first mark. The two marks
    // then nest, level 0 outside level 1.
    gen_line("xvl_initrio ( " GENC_RUN ",rioFilename ,0, 1, 0, codeName, 0,XVL_TDC_gen,\"\");");
    gen_line("xvl_startchronomarkloop ( " GENC_RUN ",XVL_TDC_Epts, XVL_TDC_Spts , 0, 1,\"\",0,0);");
    gen_line("xvl_startchronomarkloop ( " GENC_RUN ",XVL_TDC_Escn, XVL_TDC_Sscn ,1, 1,\"\",0,0);");
    gen_close();
    gen_line("void xvl_stop_probe XVL_DP ((xvl_ctx)) XVL_BP");
    gen_line("XVL_PT_CTX xvl_ctx XVL_EP");
    gen_open();
    // The marks are closed in the reverse order of xvl_strt_probe, level 1 before level 0, and
    // xvl_end comes after both.
    gen_line("xvl_stopchronomarkloop (" GENC_RUN ",0,XVL_TDC_Escn,1,1,\"\",0,0);");
    gen_line("xvl_stopchronomarkloop (" GENC_RUN ",0, XVL_TDC_Epts, 0, 1,\"\",0,0);");
    gen_line("xvl_end (" GENC_RUN ");");
    gen_close();
    // The decoder comes after genc_selector_functions, so the dump functions it calls are already
    // defined at this point of the generated source.
    gen_probe_decoder(root, custom, {c_decoder_head, "xvl_", GENC_RUN, "end_send", c_decoder_dump});
    if (custom) {
        gen_line("void xvl_dump_inst XVL_DP ((prb_ctx, path,riofile,instName,other)) XVL_BP");
        gen_line("XVL_CTX_PRB prb_ctx XVL_SP");
        gen_line("XVL_PT_CAR path XVL_SP");
        gen_line("XVL_PT_CAR riofile XVL_SP");
        gen_line("XVL_PT_CAR instName XVL_SP");
        gen_line("XVL_T_UINT other XVL_EP");
        gen_open();
        // Here xvl_ctx is the structure itself, not a pointer as in the other functions, so the
        // arrow form in GENC_RUN cannot be used on it.
        gen_line("struct XVL_T_CTX xvl_ctx;");
        gen_probe_replay(root);
    }
}
