// The entry routine of the C driver: main, or the thread routine of
// -THREAD. It sets up the context and its trace buffer, reads the command
// line (or the thread argument), opens the report, runs the top-level
// scenario and closes everything.
#include "genc_internal.h"
#include "srcwriter.h"
#include "sysio.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::vector<model_entry *> declared_instances(model_scope *root)
{
    std::vector<model_entry *> out;
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_INSTANCE)
            out.push_back(e);
    return out;
}

void check_rank(int rank)
{
    if (rank < 1 || rank > 3)
        gen_internal_text("ENTCODUNK", "rank");
}

void argument_test(int rank, const char *upper, const char *lower, size_t length)
{
    check_rank(rank);
    gen_line("if ( argc > %d )", rank);
    gen_open();
    gen_line("if ((xvl_strncmp(argv[%d], \"%s\", %zu) == 0) || (xvl_strncmp(argv[%d], \"%s\", %zu) == 0))", rank,
             upper, length, rank, lower, length);
    gen_open();
}

void tester_naming()
{
    gen_line("if (instance_name)");
    gen_open();
    gen_line("xvl_sprintf (xvl_testernaming, \"%%s_%%d\", instance_name, XVL_OCCID);");
    gen_close();
    gen_line("else");
    gen_open();
    gen_line("xvl_sprintf (xvl_testernaming, \"%%s_%%d\", rio_file_name, XVL_OCCID);");
    gen_close();
}

void tester_link(model_entry *top, const char *date, script_file *files)
{
    src_line("#if XVS_DYNFLW");
    gen_open();
    gen_line("xvl_sprintf (tstnaming, \"\\\"%%s\\\"\", xvl_testernaming);");
    gen_line("if (priv_boot_tagtlk( &(xvl_tagtsocket), instance_name, tstnaming, &(xvl_tagttimeout), "
             "&(xvl_tagtcommactivated)) )");
    gen_open();
    gen_line("XVS_EXIT (1);");
    gen_close();
    gen_line("else");
    gen_open();
    const int64_t s = gen_date_sum(date) + sys_getpid();
    for (uint32_t k = 1;; ++k) {
        const script_file *f = gen_file_of_index(files, k);
        if (f == nullptr)
            break;
        gen_line("xvl_notify_tsf (" GENC_RUN ", %u, %u, %lld);", k, f->identity,
                 static_cast<long long>(s + f->checksum16));
        gen_line("/* To_spv: %u -> (%llu,%u) - %s -*/", k, static_cast<unsigned long long>(f->size), f->checksum16,
                 gen_comment_text(f->name).c_str());
    }
    gen_close();
    gen_close();
    gen_empty_line();
    gen_line("xvl_declare_ni_tsf (" GENC_RUN ", %u);", top->file_number);
    src_line("#endif /* XVS_DYNFLW */");
    gen_empty_line();
}

} // namespace

void genc_arg_instance(int rank)
{
    argument_test(rank, "-INSTANCE=", "-instance=", 10);
    gen_line("instance_name = &(argv[%d][10]);", rank);
    gen_close();
    gen_close();
    gen_empty_line();
}

void genc_arg_occid(int rank)
{
    argument_test(rank, "-OCCID=", "-occid=", 7);
    gen_line("XVL_OCCID = atoi(&argv[%d][7]);", rank);
    gen_close();
    gen_close();
    gen_empty_line();
}

void genc_arg_rio(int rank)
{
    argument_test(rank, "-RIO=", "-rio=", 5);
    gen_line("rio_file_name = &(argv[%d][5]);", rank);
    gen_close();
    gen_line("else");
    gen_open();
    gen_line("if (!(argv[%d][0]=='-'))", rank);
    gen_open();
    gen_line("XVS_STRCPY ( lstflt, argv[%d] );", rank);
    gen_close();
    gen_close();
    gen_close();
    gen_empty_line();
}

void genc_instance_index(model_scope *root)
{
    gen_line("if (instance_name)");
    gen_open();
    gen_line("/* Computing index of executed instance */");
    int number = 2;
    for (model_entry *instance : declared_instances(root)) {
        gen_line("if (xvl_strcmp (\"%s\", instance_name) == 0)", gen_c_string(gen_name(instance)).c_str());
        gen_open();
        gen_line("xvl_numinstance = %d;", number++);
        gen_close();
    }
    gen_close();
}

void genc_driver_main(const char *report_name, const char *set_letters, model_scope *root, const char *date,
                      int32_t allocation, const char *thread_routine, script_file *files)
{
    const bool thread = strcmp(thread_routine, "<main>") != 0;
    model_entry *top = root->last;
    if (top == nullptr || top->kind != ENTRY_SCENARIO)
        gen_internal("ENTCODUNK", top ? long(top->kind) : -1L);
    const bool buffer = gen_trace_buffer();
    const long long size = static_cast<long long>(gen.buffer_size);
    const char *letters = set_letters && *set_letters ? set_letters : nullptr;
    const int32_t mode = gen.instance_mode;
    if (!thread && (mode < 0 || mode > 3))
        gen_internal("BADPARAMS", mode);

    if (thread) {
        const std::vector<model_entry *> instances = declared_instances(root);
        if (!instances.empty()) {
            gen_empty_line();
            gen_append("char * %s_Table[] = {", thread_routine);
            for (size_t k = 0; k < instances.size(); ++k)
                gen_append("%s\"%s\"", k ? "," : "", gen_c_string(gen_name(instances[k])).c_str());
            gen_append("};");
            gen_flush_line();
            gen_line("int %s_TableLen = %zu;", thread_routine, instances.size());
            gen_empty_line();
        }
        gen_line("XVL_T_THREAD_RETURN  %s XVL_DP ((arg)) XVL_BP", thread_routine);
        gen_line("XVL_CONST XVL_PT_ARG arg XVL_EP");
    } else {
        gen_line("XVL_T_INT main XVL_DP (( argc, argv )) XVL_BP");
        gen_line("XVL_CONST XVL_T_INT argc XVL_SP");
        gen_line("XVL_CONST XVL_PT_CAR * argv XVL_EP");
    }
    gen_open();
    if (allocation == 1) {
        gen_line("XVL_T_CTX xvl_ctxst;");
        if (buffer)
            gen_line("XVL_T_CAR xvl_ctxbuffertracest[%lld];", size);
    }
    gen_line("XVL_PT_CTX xvl_ctx;");
    // The thread routine takes the report name from its argument: the
    // main routine's names would stand unused.
    if (!thread) {
        gen_line("XVL_PT_CAR rio_file_name = \"%s\";", gen_c_string(report_name).c_str());
        gen_line("char argRioFileName[255];");
    }
    gen_line("char lstflt[255];");
    src_line("#if XVS_DYNFLW");
    gen_line("char tstnaming[255];");
    src_line("#endif /* XVS_DYNFLW */");
    gen_empty_line();
    gen_line("XVL_T_INT xvl_local_state = 0;");
    gen_line("XVL_PT_CAR instance_name = (XVL_PT_CAR) 0;");
    if (mode == 1 && !thread) {
        // Sized to hold the name when it is longer than the usual 255.
        const char *name = gen.instance ? gen.instance : "";
        gen_line("char fixed_instance[%zu] = \"%s\";", std::max<size_t>(255, strlen(name) + 1),
                 gen_c_string(name).c_str());
    }

    if (allocation == 2) {
        gen_line("xvl_ctx = (XVL_PT_CTX) xvl_malloc(sizeof(XVL_T_CTX));");
        if (buffer)
            gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffertrace = (XVL_PT_CAR) "
                     "xvl_malloc(sizeof(XVL_T_CAR)*(%lld)) ;",
                     size);
    } else {
        gen_line("xvl_ctx = &xvl_ctxst;");
        if (buffer)
            gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffertrace = xvl_ctxbuffertracest;");
    }

    if (buffer) {
        gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffersize = %lld;", size);
        gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffersizeleft = %lld;", size);
        gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxtracepriority = %d;", gen.trace);
        for (const char *field : {"xvl_ctxcurrentline", "xvl_ctxlinetoerase", "xvl_ctxlastline"})
            gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.%s= xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffertrace;",
                     field);
    } else {
        gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxtracepriority = 0;");
    }
    gen_line("xvl_set_trace_functions ( " GENC_RUN " );");
    gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxflagprobe = 0;");
    gen_line("xvl_numinstance = %d;", gen.request.fixed_instance);
    gen_line("xvl_testernaming[0] = '\\0';");

    if (!thread) {
        switch (mode) {
        case 0:
            break;
        case 1:
            gen_line("instance_name = fixed_instance;");
            break;
        default:
            for (int r = 1; r <= 3; ++r)
                genc_arg_instance(r);
            genc_instance_index(root);
            break;
        }
        gen_line("XVL_OCCID = 0;");
        for (int r = 1; r <= 3; ++r)
            genc_arg_occid(r);
        gen_line("lstflt[0] = '\\0';");
        for (int r = 1; r <= 3; ++r)
            genc_arg_rio(r);
        gen_line("if ((rio_file_name[0] != '\\0') && (xvl_strstr (rio_file_name, \".rio\") == NULL))");
        gen_open();
        gen_line("XVS_STRCPY (argRioFileName, rio_file_name);");
        gen_line("XVS_STRCAT (argRioFileName, \".rio\");");
        gen_line("rio_file_name = argRioFileName;");
        gen_close();
        tester_naming();
        if (letters)
            gen_line("XVS_STRCAT ( lstflt, \"%s\" );", gen_c_string(letters).c_str());
        gen_empty_line();
    } else {
        gen_line("lstflt[0] = '\\0';");
        gen_line("if ( arg->xvl_filters )");
        gen_open();
        gen_line("XVS_STRCPY ( lstflt, arg->xvl_filters );");
        gen_close();
        if (letters)
            gen_line("XVS_STRCAT ( lstflt, \"%s\" );", gen_c_string(letters).c_str());
        gen_empty_line();
        gen_line("if ( arg->xvl_instance )");
        gen_open();
        gen_line("instance_name =  arg->xvl_instance;");
        gen_close();
        genc_instance_index(root);
        gen_line("XVL_OCCID = arg->xvl_occid;");
        gen_line("if (instance_name)");
        gen_open();
        gen_line("xvl_sprintf (xvl_testernaming, \"%%s_%%d\", instance_name, XVL_OCCID);");
        gen_close();
        gen_line("else");
        gen_open();
        gen_line("xvl_sprintf (xvl_testernaming, \"%%s_%%d\", arg->xvl_riofilename, XVL_OCCID);");
        gen_close();
    }

    const std::string stamp = gen_c_string(date ? date : "") + " " + std::to_string(sys_getpid());
    src_line("#if XVS_DYNFLW");
    if (thread) {
        gen_line("xvl_initrio_with_dynamicfollowing ( " GENC_RUN ", arg->xvl_riofilename, lstflt, !(xvl_numinstance "
                 "== 1), 0, instance_name, XVL_OCCID, \"%s\",",
                 stamp.c_str());
        src_line("#else /* XVS_DYNFLW */");
        gen_line("xvl_initrio_no_dynamicfollowing ( " GENC_RUN ", arg->xvl_riofilename, lstflt, !(xvl_numinstance "
                 "== 1), 0, instance_name, XVL_OCCID, \"%s\",",
                 stamp.c_str());
    } else if (mode == 2 || mode == 3) {
        gen_line("xvl_initrio_with_dynamicfollowing( " GENC_RUN ",rio_file_name, lstflt, !(xvl_numinstance == 1), "
                 "(xvl_numinstance == 1), instance_name, XVL_OCCID, \"%s\",",
                 stamp.c_str());
        src_line("#else");
        gen_line("xvl_initrio_no_dynamicfollowing ( " GENC_RUN ",rio_file_name, lstflt, !(xvl_numinstance == 1), "
                 "(xvl_numinstance == 1), instance_name, XVL_OCCID, \"%s\",",
                 stamp.c_str());
    } else {
        gen_line("xvl_initrio_with_dynamicfollowing ( " GENC_RUN ",rio_file_name, lstflt, 1, 0, instance_name, "
                 "XVL_OCCID, \"%s\",",
                 stamp.c_str());
        src_line("#else");
        gen_line("xvl_initrio_no_dynamicfollowing ( " GENC_RUN ",rio_file_name, lstflt, 1, 0, instance_name, "
                 "XVL_OCCID, \"%s\",",
                 stamp.c_str());
    }
    src_line("#endif /* XVS_DYNFLW */");
    if (!thread)
        gen_empty_line();
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("\"D\");");
    src_else();
    gen_line("\"\");");
    src_endif();

    gen_line("xvl_initctx ( xvl_ctx );");
    gen_line("J%d = 1;", 0);
    tester_link(top, date, files);

    const desc_scenario &scenario = gen_desc<desc_scenario>(top);
    gen_line("xvl_startchronomarkloop ( " GENC_RUN ",%u, %u , %d, J%d, \"\", 0, 0);", scenario.end_record,
             top->record_number, 0, 0);
    gen_line("xvl_local_state = xvl_S%u (xvl_ctx);", top->record_number);
    gen_line("xvl_stopchronomarkloop ( " GENC_RUN ",xvl_local_state, %u, %d, J%d, \"\", 0, 0);",
             scenario.end_record, 0, 0);
    if (buffer)
        gen_line("xvl_flush_circular_buffer (" GENC_RUN ", K_TRACECTX_MAX_PRIORITY);");
    gen_line("xvl_end (" GENC_RUN ");");
    src_line("#if XVS_DYNFLW");
    gen_line("xvl_endoftester_tagtlk ( " GENC_RUN " );");
    gen_line("priv_close_tagtlk ( &(xvl_tagtsocket) );");
    src_line("#endif /* XVS_DYNFLW */");
    gen_empty_line();
    if (allocation == 2) {
        if (buffer)
            gen_line("xvl_free( (XVL_PT_VOID) xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffertrace );");
        gen_line("xvl_free((XVL_PT_VOID) xvl_ctx);");
    }
    if (thread) {
        gen_line("xvl_thr_exit ((xvl_local_state != 0));");
    } else {
        gen_line("XVS_EXIT ((xvl_local_state != 0));");
        gen_return("0");
    }
    gen_close();
}
