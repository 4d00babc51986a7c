// Probe code of the C++ driver (-PROBE): the trace macros and declarations
// appended to the probe header, the probe class, the decoder that replays a
// trace into the report, and the probe entry points.
#include "gen_internal.h"
#include "srcwriter.h"
#include "sysio.h"

#include <cstring>
#include <unordered_set>

// The WAITTIL and SEND entries of the first scope inside the top-level
// scenario, in order, without descending into nested scopes. Events of one
// message variable on one channel share one trace code (the probe header
// defines it once): the first of them stands for all, so that no case label
// of the decoder repeats.
std::vector<gen_traced_event> gen_collect_probe_events(model_scope *root)
{
    std::vector<gen_traced_event> out;
    std::unordered_set<std::string> labels;
    model_entry *top = nullptr;
    // Stops at the first scenario of the root; events of later top-level scenarios are not
    // collected.
    for (model_entry *e = root->first; e && !top; e = e->next)
        if (e->kind == ENTRY_SCENARIO)
            top = e;
    model_scope *scope = gen_scope(top);
    // A top-level scenario that holds a named one: that one's statements.
    if (scope && scope->first && scope->first->kind == ENTRY_SCENARIO)
        scope = gen_scope(scope->first);
    for (model_entry *e = scope ? scope->first : nullptr; e; e = e->next) {
        if (e->kind == ENTRY_WAITTIL) {
            const desc_waittil &w = gen_desc<desc_waittil>(e);
            // A WAITTIL is represented by its first reception alone, and gen_probe_decoder reads
            // that same one again. Further receptions get no label.
            model_entry *first = w.receptions ? w.receptions->first : nullptr;
            if (first == nullptr)
                continue;
            const desc_reception &r = gen_desc<desc_reception>(first);
            // Both names are part of the label, so an event that lacks one of them cannot be
            // traced and is left out.
            if (!r.message_variable || !r.channel)
                continue;
            gen_traced_event t{e, gen_desc<desc_message_variable>(r.message_variable).message_type, {}};
            // A variable V on a channel C gives XVL_TDC_RECV_V_C. The set's insert reports whether
            // the label is new, so only the first event with it is kept.
            t.label = std::string("XVL_TDC_RECV_") + gen_name(r.message_variable) + "_" + gen_name(r.channel);
            if (labels.insert(t.label).second)
                out.push_back(t);
        } else if (e->kind == ENTRY_SEND) {
            const desc_send &s = gen_desc<desc_send>(e);
            if (!s.message_variable || !s.channel)
                continue;
            // A SEND that goes through a callback takes the message type from the callback, not
            // from its variable. The type decides which dump function the decoder calls.
            model_entry *type = s.procsend ? gen_desc<desc_callback>(s.procsend).message_type
                                           : gen_desc<desc_message_variable>(s.message_variable).message_type;
            gen_traced_event t{e, type, {}};
            t.label = std::string("XVL_TDC_SEND_") + gen_name(s.message_variable) + "_" + gen_name(s.channel);
            if (labels.insert(t.label).second)
                out.push_back(t);
        }
    }
    return out;
}

// The variant is tested before it is read as a message type, because the descriptor may be of
// another kind. A null type or a missing descriptor counts as having no records.
bool gen_type_has_records(const model_entry *type)
{
    return type && type->descriptor && std::holds_alternative<desc_message_type>(type->descriptor->fields) &&
           type->descriptor->as<desc_message_type>().used;
}

// Looks for a definition of exactly this variable with a non-empty tree. This is wider than
// gen_definition_usable, as neither the active flag of the definition nor the used flag of the
// variable is consulted.
bool gen_has_definition_number(model_entry *type, const model_entry *variable)
{
    model_scope *scope = gen_scope(type);
    for (model_entry *e = scope ? scope->first : nullptr; e; e = e->next) {
        if (e->kind != ENTRY_EXPECTATION || !e->descriptor)
            continue;
        const desc_expectation &x = gen_desc<desc_expectation>(e);
        if (x.message_variable == variable && x.tree && x.tree->first)
            return true;
    }
    return false;
}

namespace {

// Ends in "xvl_", so the format texts below continue a name directly after "%s": "%send ();" is
// the prefix followed by "end ();" and writes a call of xvl_end, and "%sset_occid" writes
// xvl_set_occid.
constexpr const char *P = "xvl_ctx->xvl_orlim.xvl_runtime.xvl_";

// The text is passed as an argument and not as the format, so a percent sign in it is written
// unchanged.
void header(const char *text)
{
    checked_fprintf(gen.probe_header, "%s", text);
}

// Declares I0 to I20, 21 variables in one line. The last is written apart from the loop because a
// semicolon follows it instead of a comma.
void loop_indexes()
{
    gen_append("XVL_T_INT ");
    for (int k = 0; k < 20; ++k)
        gen_append("I%d,", k);
    gen_append("I%d;", 20);
    gen_flush_line();
}

// The custom variant has the time as an extra second parameter. The forward declarations in
// gen_probe and the calls in xvl_write_probe and in the replay loop use the same two shapes, so a
// change here has to be made there too.
void cpp_decoder_head(bool custom)
{
    if (custom)
        gen_line("void xvl_decode (XVL_PT_CTX xvl_ctx,XVL_T_DATE xvl_time,XVL_T_UINT xvl_code,XVL_T_UINT "
                 "xvl_key,void * xvl_msg)");
    else
        gen_line("void xvl_decode (XVL_PT_CTX xvl_ctx,XVL_T_UINT xvl_code,XVL_T_UINT xvl_key,void * xvl_msg)");
}

// The probe object's dump member takes the message by reference.
void cpp_decoder_dump(const char *type)
{
    // The trace hands the message over as void *, so the written call casts it to the type's
    // pointer and dereferences it for the reference parameter.
    gen_line("xvl_ctx->xvl_orlim.xvl_%s_dump_msg(*((%s *)xvl_msg));", type, type);
}

} // namespace

// The written function sorts a code by range: above XVL_TDC_LAST_ID it is a selector, up to
// XVL_TDC_LAST_SEND a send, and in between a reception. An event is opened in the runtime, its
// message dumped, then the event closed. What differs between dialects comes from x: the function
// head, the runtime prefix, the run state, the name of the end-of-send call and the dump call.
void gen_probe_decoder(model_scope *root, bool custom, const gen_decoder_texts &x)
{
    const char *rt = x.runtime;
    // The run state leads the run-time calls' arguments where the dialect has one.
    const std::string first = *x.run_state ? std::string(x.run_state) + "," : std::string();
    // Same prefix with a blank after the comma, used by the endwaittil line alone. With an empty
    // run state both strings are empty and the calls start with their own first argument.
    const std::string first_spaced = *x.run_state ? std::string(x.run_state) + ", " : std::string();
    x.head(custom);
    gen_open();
    // A traced code without a case (an event outside the first scenario)
    // reports 0, not an indeterminate number.
    gen_line("XVL_T_INT eevt=0,defmsg=0;");
    // Tested first, since a selector is no event: its value is read through xvl_msg as an unsigned
    // number, and nothing is reported or dumped for it.
    gen_line("if (xvl_code > XVL_TDC_LAST_ID)");
    gen_line("xvl_set_selector(xvl_ctx,xvl_code,*((XVL_PT_UINT) xvl_msg));");
    gen_line("else");
    gen_open();
    if (custom)
        gen_line("xvl_set_time(xvl_ctx,xvl_time);");
    // Relies on the header numbering sends below receptions, and both at or below XVL_TDC_LAST_ID.
    gen_line("if (xvl_code <= XVL_TDC_LAST_SEND)");
    gen_line("%ssend(%sxvl_code,\"\");", rt, first.c_str());
    gen_line("else");
    gen_open();
    gen_line("%swaittil(%sxvl_code);", rt, first.c_str());
    // Collected once and used for both switches; the second one marks the entries of this list as
    // written.
    std::vector<gen_traced_event> events = gen_collect_probe_events(root);
    gen_line("switch(xvl_code)");
    gen_open();
    for (const gen_traced_event &t : events) {
        // This switch stands in the branch for codes above XVL_TDC_LAST_SEND, so a send needs no
        // case in it.
        if (t.entry->kind != ENTRY_WAITTIL)
            continue;
        const desc_waittil &w = gen_desc<desc_waittil>(t.entry);
        // No null test is needed here: gen_collect_probe_events keeps a WAITTIL only when it has a
        // first reception with a variable and a channel.
        const desc_reception &r = gen_desc<desc_reception>(w.receptions->first);
        gen_line("case %s:", t.label.c_str());
        // A message type that no definition or send put in the trace
        // description has no record numbers: the reception is traced by
        // its code alone and both numbers stay 0.
        const bool type_records = gen_type_has_records(t.type);
        if (type_records)
            gen_line("eevt=XVL_TDC_EEVT_%s;", gen_name(t.type));
        // A variable without DEF_MESSAGE has no definition number: 0 stays.
        if (gen_has_definition_number(t.type, r.message_variable))
            gen_line("defmsg=XVL_TDC_DEFM_%s;", gen_name(r.message_variable));
        if (type_records)
            gen_line("%sevt(%sXVL_TDC_EVT_%s,XVL_TDC_CH_%s,0,\" \");", rt, first.c_str(), gen_name(t.type),
                     gen_name(r.channel));
        gen_line("break;");
    }
    gen_close();
    gen_close();
    gen_line("switch(xvl_code)");
    gen_open();
    // Groups the labels by message type, so that each type is dumped by one shared case body. With
    // events of types A, B, A, the first pass writes labels 1 and 3 and the dump of A, the second
    // writes label 2 and the dump of B, and the third finds its event already written and skips
    // it.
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
        x.dump(gen_name(type));
        gen_line("break;");
    }
    gen_close();
    gen_line("if (xvl_code <= XVL_TDC_LAST_SEND)");
    // The closing record's code is the event's own code shifted by XVL_TDC_END_SEND; receptions
    // use XVL_TDC_END_RECV in the same way.
    gen_line("%s%s(%s0,xvl_code+XVL_TDC_END_SEND);", rt, x.end_send, first.c_str());
    gen_line("else");
    gen_open();
    // Read the formats with care: "%sendevt(%seevt)" is the prefix, "endevt(", the run state and
    // "eevt". These three calls follow the dump, so the message appears inside the event it
    // belongs to.
    gen_line("%sendevt(%seevt);", rt, first.c_str());
    gen_line("%sdef_msg(%sdefmsg);", rt, first.c_str());
    gen_line("%sendwaittil(%s0, xvl_code+XVL_TDC_END_RECV,\"\");", rt, first_spaced.c_str());
    gen_close();
    gen_close();
    gen_close();
}

// Writes the macros that the system under test uses to trace, straight into gen.probe_header.
// USE_XVS is undefined and then defined as 1 before TP.h is included. The custom variant takes its
// declarations from probecst.h, while the plain one declares the context type and the functions
// gen_probe writes. Both offer the same macro names, so traced code need not know which is in use.
void gen_probe_header(bool custom, const char *instance_text, const char *extern_word)
{
    header("#ifdef USE_XVS\n");
    header("#undef USE_XVS\n");
    header("#endif\n");
    header("#define USE_XVS 1\n");
    header("#include \"TP.h\"\n");
    if (custom) {
        header("#include \"probecst.h\"\n");
    } else {
        header("\ntypedef struct XVL_T_CTX *XVL_PT_CTX;\n");
        header("\n#define XVL_CTX_PRB XVL_PT_CTX\n");
        header("\n#include \"xvldeclar.h\"\n");
    }
    header("#define orlim_concat(a,b) a##b\n");
    header("#define orlim_concat_3(a,b,c) a##b##c\n");
    header("#define orlim_concat_4(a,b,c,d) a##b##c##d\n");
    header("#define orlim_concat_6(a,b,c,d,e,f) a##b##c##d##e##f\n");
    header("\n/************* Definition of macros for dumping messages *********/ \n");
    checked_fprintf(gen.probe_header,
                    "#define xvl_start_trace(ctx,path,instance,p1) ctx=xvl_create_probe(path,%s,p1)\n", instance_text);
    header(custom ? "#define xvl_end_trace(ctx) xvl_end_probe(ctx)\n" : "#define xvl_end_trace(ctx) xvl_stop_probe(ctx)\n");
    // With dist C, type T and reportmsgname N the code is the pasted name XVL_TDC_SEND_T_N_C and
    // the key is 0. T is both pasted and given to sizeof, so it has to be a type name that is a
    // single identifier.
    header("#define xvl_send_trace(ctx,dist,msg,type,reportmsgname) "
           "xvl_write_probe(ctx,orlim_concat_6(XVL_TDC_SEND_,type,_,reportmsgname,_,dist),0,msg,sizeof(type))\n");
    header("#define xvl_recv_trace(ctx,dist,msg,type,reportmsgname) "
           "xvl_write_probe(ctx,orlim_concat_6(XVL_TDC_RECV_,type,_,reportmsgname,_,dist),0,msg,sizeof(type))\n");
    header("#define xvl_format_trace(file_format) \n");
    // The custom variant writes the selection through xvl_write_key, while the plain one sets the
    // selector in the context at once.
    header(custom ? "#define xvl_select_trace(ctx,code,value) xvl_write_key(ctx,code,value)\n"
                  : "#define xvl_select_trace(ctx,code,value) xvl_set_selector(ctx,code,value)\n");
    header(custom ? "#define xvl_dump_trace() xvl_dump_all_inst()\n" : "#define xvl_dump_trace() \n");
    header("\n/************* Enf of macros definition *********/ \n");
    const char *e = extern_word;
    if (custom) {
        checked_fprintf(gen.probe_header, "\n%s void xvl_dump_all_inst ();\n", e);
        checked_fprintf(gen.probe_header,
                        "\n%s void xvl_dump_inst (XVL_CTX_PRB prb_ctx,XVL_PT_CAR path,XVL_PT_CAR riofile,XVL_PT_CAR "
                        "instName,XVL_T_UINT other); \n",
                        e);
    } else {
        checked_fprintf(gen.probe_header,
                        "\n%s XVL_PT_CTX xvl_create_probe (XVL_PT_CAR path,XVL_PT_CAR instance,XVL_T_INT p1);\n", e);
        checked_fprintf(gen.probe_header,
                        "\n%s void xvl_write_probe(XVL_PT_CTX ctx,unsigned int code, unsigned int key, void *msg, "
                        "unsigned int lenmsg);\n",
                        e);
        checked_fprintf(gen.probe_header, "\n%s void xvl_stop_probe (XVL_PT_CTX xvl_ctx);\n", e);
        checked_fprintf(gen.probe_header,
                        "\n%s void xvl_set_selector (XVL_PT_CTX xvl_ctx,XVL_T_UINT xvl_code,XVL_T_UINT xvl_value);\n",
                        e);
    }
}

// The written function accepts a null context, which is what xvl_create_probe returns once its
// table is used up.
void gen_probe_stop()
{
    gen_line("void xvl_stop_probe (XVL_PT_CTX  xvl_ctx)");
    gen_open();
    gen_line("if (!xvl_ctx)");
    gen_line("return;");
    // The two marks are closed in the reverse of the order in which xvl_strt_probe opens them: the
    // inner XVL_TDC_Escn first, then XVL_TDC_Epts.
    gen_line("%sstopchronomarkloop (0,XVL_TDC_Escn,1,1,\"\",0,0);", P);
    gen_line("%sstopchronomarkloop (0, XVL_TDC_Epts, 0, 1,\"\",0,0);", P);
    gen_line("%send ();", P);
    gen_close();
}

// Writes the whole probe in the order the C++ text needs: the class before the context struct that
// holds it, the struct before the table and the functions that use its members, and prototypes of
// xvl_decode and xvl_strt_probe before their first callers. The custom variant replaces the
// context table, xvl_create_probe and xvl_write_probe by the replay function xvl_dump_inst.
void gen_probe(model_scope *root)
{
    const bool custom = gen.probe == GEN_PROBE_CUSTOM;
    if (custom) {
        gen_text_line("\ntypedef struct XVL_T_CTX *XVL_PT_CTX;\n");
        // Takes the address of its second argument, so callers must pass a variable and not an
        // expression.
        gen_line("#define xvl_set_time(xvl_ctx,time)\txvl_memcpy(&(xvl_ctx->xvl_orlim.xvl_runtime.xvl_ctxusrdate),&"
                 "time,sizeof(XVL_T_DATE))");
    }
    // The instance name reaches xvl_create_probe as a string literal: the
    // cast keeps a C++ system under test free of the conversion's warning.
    gen_probe_header(custom, "(XVL_PT_CAR)#instance", "extern \"C\"");

    gen_line("class ORLIM");
    gen_open();
    gen_line("public:");
    gen_line("XVL_C_RUNTIME %s;", "xvl_runtime");
    // Declares one dump member per message type. The later loop over the same entries defines
    // them, so both must select the same kinds.
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind != ENTRY_MESSAGE_TYPE)
            continue;
        gen_line("void xvl_%s_dump_msg (%s &xvl_msgrcv);", gen_name(e), gen_name(e));
        const desc_message_type &type = gen_desc<desc_message_type>(e);
        if (type.declaration)
            gen_text_line(*type.declaration);
    }
    loop_indexes();
    gen_close();
    // gen_close ends the block only; a class or struct definition needs this semicolon as well.
    gen_line(";");

    gen_line("struct XVL_T_CTX");
    gen_open();
    gen_line("ORLIM xvl_orlim;\n");
    gen_close();
    gen_line(";");
    if (!custom) {
        // In the plain variant contexts live in this fixed table; the custom one uses a local
        // context inside xvl_dump_inst.
        gen_line("XVL_T_CTX tab_global_ctx[NB_INSTANCES];");
        gen_line("xvl_declar;");
        gen_text_line("\nvoid xvl_decode (XVL_PT_CTX xvl_ctx,XVL_T_UINT code,XVL_T_UINT xvl_key,void *msg);\n");
    } else {
        gen_text_line("\nvoid xvl_decode (XVL_PT_CTX xvl_ctx,XVL_T_DATE time,XVL_T_UINT code,XVL_T_UINT xvl_key,void "
                      "*msg);\n");
    }
    gen_line("void xvl_strt_probe (XVL_PT_CTX xvl_ctx,XVL_PT_CAR rioFilename,XVL_PT_CAR codeName);");

    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_MESSAGE_TYPE)
            gen_dump_msg_function(e);
    gen_selector_functions(root);

    if (!custom) {
        gen_line("XVL_PT_CTX xvl_create_probe (XVL_PT_CAR path,XVL_PT_CAR instance,XVL_T_INT p1)");
        gen_open();
        gen_line("static int i_ctx=0;");
        // No context beyond the table; the name is sized from its two parts.
        gen_line("if (i_ctx >= NB_INSTANCES)");
        gen_line("return 0;");
        // The extra 5 are the four characters of ".rio" and the terminating zero: "out/" and "A"
        // give 4+1+5 = 10, just enough for "out/A.rio".
        gen_line("char *name = new char [xvl_strlen (path) + xvl_strlen (instance) + 5];");
        // The static counter only goes up. Stopping a probe does not give its entry back, so
        // NB_INSTANCES limits the traces started over the whole run, not those open at one time.
        gen_line("XVL_PT_CTX xvl_ctx=tab_global_ctx+i_ctx++;");
        // The percent signs are doubled because gen_line formats the text once itself; the written
        // code holds single ones.
        gen_line("xvl_sprintf(name,\"%%s%%s.rio\",path,instance);");
        gen_line("xvl_strt_probe(xvl_ctx,name,instance);");
        gen_line("delete[] name;");
        gen_line("return xvl_ctx;");
        gen_close();
        gen_line("void xvl_write_probe (XVL_PT_CTX ctx,XVL_T_UINT code,XVL_T_UINT key, void *msg,XVL_T_UINT lenmsg)");
        gen_open();
        // A trace started beyond the table has no context: nothing to record.
        gen_line("if (ctx)");
        gen_line("xvl_decode(ctx,code,key,msg);");
        gen_close();
    }

    gen_line("void xvl_strt_probe (XVL_PT_CTX xvl_ctx,XVL_PT_CAR rioFilename,XVL_PT_CAR codeName)");
    gen_open();
    gen_line("%sctxtracepriority = 0;", P);
    gen_line("%sctxflagprobe=%d;", P, custom ? 1 : 0);
    gen_line("%sset_occid(0,(char **)0,0);", P);
    gen_line("%slogdate=(XVL_T_UTIME)0;", P);
    gen_line("%sset_trace_functions ();", P);
    gen_line("%sset_riofilename(0,(char **)0,rioFilename);", P);
    gen_line("%sset_instancevalid(1);", P);
    gen_line("%sset_instancename(0,(char **)0,codeName);", P);
    gen_line("%sset_lstflt(0,(char **)0,\"\");", P);
    gen_line("%sinitrio (XVL_TDC_gen,\"\");", P);
    // Opens XVL_TDC_Epts as the outer mark and XVL_TDC_Escn inside it. gen_probe_stop must close
    // the same pair.
    gen_line("%sstartchronomarkloop (XVL_TDC_Epts, XVL_TDC_Spts , 0, 1,\"\",0,0);", P);
    gen_line("%sstartchronomarkloop (XVL_TDC_Escn, XVL_TDC_Sscn ,1, 1,\"\",0,0);", P);
    gen_close();
    gen_probe_stop();
    // The C++ probe reaches its runtime through the context, so the run state is the empty string
    // and no call gets a leading argument.
    gen_probe_decoder(root, custom, {cpp_decoder_head, P, "", "endsend", cpp_decoder_dump});

    if (custom) {
        gen_line("void xvl_dump_inst (XVL_CTX_PRB prb_ctx,XVL_PT_CAR path,XVL_PT_CAR riofile,XVL_PT_CAR "
                 "instName,XVL_T_UINT other)");
        // This block is not closed here: the last gen_close inside gen_probe_replay ends it.
        gen_open();
        // Value-initialised: the probe class's loop variables start at 0.
        gen_line("XVL_T_CTX xvl_ctx = XVL_T_CTX ();");
        gen_probe_replay(root);
    }
}

// Expects the caller to have written the function head, its opening brace and a local xvl_ctx, and
// closes that brace itself. The names prb_ctx, path, riofile, instName and other in the text are
// the parameters of that head.
void gen_probe_replay(model_scope *root)
{
    gen_line("XVL_T_DATE time;");
    gen_line("XVL_T_UINT code,key;");
    gen_line("void *msg;");
    gen_line("prb_ctx=xvl_open_probe(prb_ctx,path,riofile,instName,other);");
    gen_line("xvl_init_selector(&xvl_ctx);");
    // The first record is read before the probe is started. An empty trace therefore starts and
    // stops nothing, and only the open and close calls run.
    gen_line("if(xvl_read_probe(prb_ctx,&time,&code,&key,&msg))");
    gen_open();
    // The time of the first record is in place before xvl_strt_probe runs, so the report starts
    // with the trace's date.
    gen_line("xvl_set_time((&xvl_ctx),time);");
    gen_line("xvl_strt_probe(&xvl_ctx,riofile,instName);");
    gen_line("do");
    gen_open();
    gen_line("xvl_decode(&xvl_ctx,time,code,key,msg);");
    // Closes the body of the do; the next line supplies its condition, which reads the following
    // record.
    gen_close();
    gen_line("while(xvl_read_probe(prb_ctx,&time,&code,&key,&msg));");
    gen_line("xvl_stop_probe(&xvl_ctx);");
    gen_close();
    gen_line("xvl_close_probe(prb_ctx);");
    gen_close();
    // Comes after the function's closing brace, so the root's native statements land at file
    // level.
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_NATIVE_STATEMENT)
            gen_native_line(e);
}
