// Probe code of the C driver (-PROBE): the trace macros and declarations
// appended to the probe header, the probe context, the selector functions,
// the probe's start, stop and decode functions and, for the CUSTOM variant,
// the replay of one instance's trace.
#include "genc_internal.h"
#include "srcwriter.h"
#include "sysio.h"

#include <cstring>

namespace {

void header(const char *text)
{
    checked_fprintf(gen.probe_header, "%s", text);
}

// Lines written through the line buffer; a text of several lines (given
// with its own line ends) is split so each goes through the writer.
void driver_text(const char *text)
{
    const char *start = text;
    for (const char *c = text;; ++c) {
        if (*c == '\n' || *c == '\0') {
            gen_append_text(std::string(start, size_t(c - start)));
            gen_flush_line();
            if (*c == '\0')
                break;
            start = c + 1;
        }
    }
}

void selector_declarations(model_scope *root)
{
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_MESSAGE_TYPE && gen_desc<desc_message_type>(e).selector_declaration)
            gen_text_line(*gen_desc<desc_message_type>(e).selector_declaration);
}

void decoder(model_scope *root, bool custom)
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
    gen_open();
    // A traced code without a case (an event outside the first scenario)
    // reports 0, not an indeterminate number.
    gen_line("XVL_T_INT eevt=0,defmsg=0;");
    gen_line("if (xvl_code > XVL_TDC_LAST_ID)");
    gen_line("xvl_set_selector(xvl_ctx,xvl_code,*((XVL_PT_UINT) xvl_msg));");
    gen_line("else");
    gen_open();
    if (custom)
        gen_line("xvl_set_time(xvl_ctx,xvl_time);");
    gen_line("if (xvl_code <= XVL_TDC_LAST_SEND)");
    gen_line("xvl_send(" GENC_RUN ",xvl_code,\"\");");
    gen_line("else");
    gen_open();
    gen_line("xvl_waittil(" GENC_RUN ",xvl_code);");
    std::vector<gen_traced_event> events = gen_collect_probe_events(root);
    gen_line("switch(xvl_code)");
    gen_open();
    for (const gen_traced_event &t : events) {
        if (t.entry->kind != ENTRY_WAITTIL)
            continue;
        const desc_waittil &w = gen_desc<desc_waittil>(t.entry);
        const desc_reception &r = gen_desc<desc_reception>(w.receptions->first);
        gen_line("case %s:", t.label.c_str());
        // A type without records: the reception is traced by its code alone.
        const bool type_records = gen_type_has_records(t.type);
        if (type_records)
            gen_line("eevt=XVL_TDC_EEVT_%s;", gen_name(t.type));
        // A variable without DEF_MESSAGE has no definition number: 0 stays.
        if (gen_has_definition_number(t.type, r.message_variable))
            gen_line("defmsg=XVL_TDC_DEFM_%s;", gen_name(r.message_variable));
        if (type_records)
            gen_line("xvl_evt(" GENC_RUN ",XVL_TDC_EVT_%s,XVL_TDC_CH_%s,0,\" \");", gen_name(t.type),
                     gen_name(r.channel));
        gen_line("break;");
    }
    gen_close();
    gen_close();
    gen_line("switch(xvl_code)");
    gen_open();
    for (size_t k = 0; k < events.size(); ++k) {
        if (events[k].written)
            continue;
        model_entry *type = events[k].type;
        for (size_t j = k; j < events.size(); ++j) {
            if (events[j].written || events[j].type != type)
                continue;
            gen_line("case %s:", events[j].label.c_str());
            events[j].written = true;
        }
        gen_line("xvl_%s_dump_msg(xvl_ctx,xvl_msg);", gen_name(type));
        gen_line("break;");
    }
    gen_close();
    gen_line("if (xvl_code <= XVL_TDC_LAST_SEND)");
    gen_line("xvl_end_send(" GENC_RUN ",0,xvl_code+XVL_TDC_END_SEND);");
    gen_line("else");
    gen_open();
    gen_line("xvl_endevt(" GENC_RUN ",eevt);");
    gen_line("xvl_def_msg(" GENC_RUN ",defmsg);");
    gen_line("xvl_endwaittil(" GENC_RUN ", 0, xvl_code+XVL_TDC_END_RECV,\"\");");
    gen_close();
    gen_close();
    gen_close();
}

} // namespace

void genc_selector_functions(model_scope *root)
{
    // The dump function of every message type the decoder replays (empty
    // without a dump definition): one it does not call would stand unused,
    // one it calls must exist.
    std::set<const model_entry *> replayed;
    for (const gen_traced_event &t : gen_collect_probe_events(root))
        replayed.insert(t.type);
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_MESSAGE_TYPE && replayed.count(e))
            genc_dump_msg_function(e);
    std::vector<std::string> selectors;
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
    const bool custom = gen.probe == 2;
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_MESSAGE_TYPE && gen_desc<desc_message_type>(e).selector_declaration) {
            const std::string m = gen_name(e);
            src_define(("XVL_" + m).c_str(), ("(xvl_ctx->xvl_ctxsel_" + m + ")").c_str());
        }
    header("#ifdef USE_XVS\n");
    header("#undef USE_XVS\n");
    header("#endif\n");
    header("#define USE_XVS 1\n");
    header("#include \"TP.h\"\n");
    if (!custom) {
        header("\ntypedef struct XVL_T_CTX *XVL_PT_CTX;\n");
        header("\n#define XVL_CTX_PRB XVL_PT_CTX\n");
        header("\n#include \"xvldeclar.h\"\n");
    } else {
        header("#include \"probecst.h\"\n");
        driver_text("\ntypedef struct XVL_T_CTX *XVL_PT_CTX;\n");
        gen_line("#define xvl_set_time(xvl_ctx,time) "
                 "xvl_memcpy(&(xvl_ctx->xvl_ctxrun.xvl_ctxusrdate),&time,sizeof(XVL_T_DATE))");
    }
    gen_line("struct XVL_T_CTX");
    gen_open();
    gen_line("XVL_T_RUNCTX xvl_ctxrun;");
    selector_declarations(root);
    gen_close();
    gen_line(";");
    if (!custom) {
        gen_line("struct XVL_T_CTX tab_global_ctx[NB_INSTANCES];");
        gen_line("xvl_declar;");
        driver_text("\nvoid xvl_decode (XVL_PT_CTX xvl_ctx,XVL_T_UINT code,XVL_T_UINT xvl_key,void *msg);\n");
    } else {
        driver_text("\nvoid xvl_decode (XVL_PT_CTX xvl_ctx,XVL_T_DATE time,XVL_T_UINT code,XVL_T_UINT xvl_key,void "
                    "*msg);\n");
    }
    gen_line("void xvl_strt_probe (XVL_PT_CTX xvl_ctx,XVL_PT_CAR rioFilename,XVL_PT_CAR codeName);");

    header("#define orlim_concat(a,b) a##b\n");
    header("#define orlim_concat_3(a,b,c) a##b##c\n");
    header("#define orlim_concat_4(a,b,c,d) a##b##c##d\n");
    header("#define orlim_concat_6(a,b,c,d,e,f) a##b##c##d##e##f\n");
    header("\n/************* Definition of macros for dumping messages *********/ \n");
    header("#define xvl_start_trace(ctx,path,instance,p1) ctx=xvl_create_probe(path,#instance,p1)\n");
    header(custom ? "#define xvl_end_trace(ctx) xvl_end_probe(ctx)\n" : "#define xvl_end_trace(ctx) xvl_stop_probe(ctx)\n");
    header("#define xvl_send_trace(ctx,dist,msg,type,reportmsgname) "
           "xvl_write_probe(ctx,orlim_concat_6(XVL_TDC_SEND_,type,_,reportmsgname,_,dist),0,msg,sizeof(type))\n");
    header("#define xvl_recv_trace(ctx,dist,msg,type,reportmsgname) "
           "xvl_write_probe(ctx,orlim_concat_6(XVL_TDC_RECV_,type,_,reportmsgname,_,dist),0,msg,sizeof(type))\n");
    header("#define xvl_format_trace(file_format) \n");
    header(custom ? "#define xvl_select_trace(ctx,code,value) xvl_write_key(ctx,code,value)\n"
                  : "#define xvl_select_trace(ctx,code,value) xvl_set_selector(ctx,code,value)\n");
    header(custom ? "#define xvl_dump_trace() xvl_dump_all_inst()\n" : "#define xvl_dump_trace() \n");
    header("\n/************* Enf of macros definition *********/ \n");
    if (custom) {
        header("\nextern void xvl_dump_all_inst ();\n");
        header("\nextern void xvl_dump_inst (XVL_CTX_PRB prb_ctx,XVL_PT_CAR path,XVL_PT_CAR riofile,XVL_PT_CAR "
               "instName,XVL_T_UINT other); \n");
    } else {
        header("\nextern XVL_PT_CTX xvl_create_probe (XVL_PT_CAR path,XVL_PT_CAR instance,XVL_T_INT p1);\n");
        header("\nextern void xvl_write_probe(XVL_PT_CTX ctx,unsigned int code, unsigned int key, void *msg, "
               "unsigned int lenmsg);\n");
        header("\nextern void xvl_stop_probe (XVL_PT_CTX xvl_ctx);\n");
        header("\nextern void xvl_set_selector (XVL_PT_CTX xvl_ctx,XVL_T_UINT xvl_code,XVL_T_UINT xvl_value);\n");
    }

    genc_selector_functions(root);

    if (!custom) {
        gen_line("XVL_PT_CTX xvl_create_probe (XVL_PT_CAR path,XVL_PT_CAR instance,XVL_T_INT p1)");
        gen_open();
        gen_line("char name[100];");
        gen_line("static int i_ctx=0;");
        // No context past the table's end: the last one is used again.
        gen_line("XVL_PT_CTX xvl_ctx=tab_global_ctx+(i_ctx<NB_INSTANCES?i_ctx++:NB_INSTANCES-1);");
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
    gen_line("xvl_initrio ( " GENC_RUN ",rioFilename ,0, 1, 0, codeName, 0,XVL_TDC_gen,\"\");");
    gen_line("xvl_startchronomarkloop ( " GENC_RUN ",XVL_TDC_Epts, XVL_TDC_Spts , 0, 1,\"\",0,0);");
    gen_line("xvl_startchronomarkloop ( " GENC_RUN ",XVL_TDC_Escn, XVL_TDC_Sscn ,1, 1,\"\",0,0);");
    gen_close();
    gen_line("void xvl_stop_probe XVL_DP ((xvl_ctx)) XVL_BP");
    gen_line("XVL_PT_CTX xvl_ctx XVL_EP");
    gen_open();
    gen_line("xvl_stopchronomarkloop (" GENC_RUN ",0,XVL_TDC_Escn,1,1,\"\",0,0);");
    gen_line("xvl_stopchronomarkloop (" GENC_RUN ",0, XVL_TDC_Epts, 0, 1,\"\",0,0);");
    gen_line("xvl_end (" GENC_RUN ");");
    gen_close();
    decoder(root, custom);
    if (custom) {
        gen_line("void xvl_dump_inst XVL_DP ((prb_ctx, path,riofile,instName,other)) XVL_BP");
        gen_line("XVL_CTX_PRB prb_ctx XVL_SP");
        gen_line("XVL_PT_CAR path XVL_SP");
        gen_line("XVL_PT_CAR riofile XVL_SP");
        gen_line("XVL_PT_CAR instName XVL_SP");
        gen_line("XVL_T_UINT other XVL_EP");
        gen_open();
        gen_line("struct XVL_T_CTX xvl_ctx;");
        gen_probe_replay(root);
    }
}
