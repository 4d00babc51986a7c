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

// The generated main looks at argv[1] to argv[3] and no further, which the loops over r in
// genc_driver_main match. Raising the limit means changing both places.
void check_rank(int rank)
{
    if (rank < 1 || rank > 3)
        gen_internal_text("ENTCODUNK", "rank");
}

// Writes the test of one command-line argument in its upper-case and lower-case spelling. It
// leaves two blocks open, the argc guard and the match, and the caller has to close both. The
// length must be that of either spelling, since it limits the comparison to the option's prefix.
void argument_test(int rank, const char *upper, const char *lower, size_t length)
{
    check_rank(rank);
    // With rank 2 this writes "argc > 2", so argv[2] is read only when it was really passed.
    gen_line("if ( argc > %d )", rank);
    gen_open();
    gen_line("if ((xvl_strncmp(argv[%d], \"%s\", %zu) == 0) || (xvl_strncmp(argv[%d], \"%s\", %zu) == 0))", rank,
             upper, length, rank, lower, length);
    gen_open();
}

// The doubled percent signs pass through gen_line's formatting and come out single in the driver.
// An instance A with occurrence 3 is named "A_3"; without an instance the report name takes its
// place. The generated code therefore has to come after the options and the report name are
// settled.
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

// Writes just the head of an if statement; the statement it governs has to be written by the code
// that calls this through c_entry.
void c_boot()
{
    gen_line("if (priv_boot_tagtlk( &(xvl_tagtsocket), instance_name, tstnaming, &(xvl_tagttimeout), "
             "&(xvl_tagtcommactivated)) )");
}

// The C entry routine's context holds the run state and the instance's
// names as plain variables.
const gen_entry_texts c_entry = {.object = "",
                                 .tester_naming = "xvl_testernaming",
                                 .boot = c_boot,
                                 .instance_name = "instance_name",
                                 .name_gap = " ",
                                 .instance_number = "xvl_numinstance",
                                 .table_type = "char *"};

} // namespace

// The number 10 is the length of "-INSTANCE=" and also the index where the value starts. The
// driver keeps a pointer into argv and copies nothing. The two closes match the blocks that
// argument_test left open.
void genc_arg_instance(int rank)
{
    argument_test(rank, "-INSTANCE=", "-instance=", 10);
    gen_line("instance_name = &(argv[%d][10]);", rank);
    gen_close();
    gen_close();
    gen_empty_line();
}

// For "-OCCID=42" the text from index 7 is "42", which atoi turns into the number. Text that does
// not start with a number gives 0, the same as the default written before these tests.
void genc_arg_occid(int rank)
{
    argument_test(rank, "-OCCID=", "-occid=", 7);
    gen_line("XVL_OCCID = atoi(&argv[%d][7]);", rank);
    gen_close();
    gen_close();
    gen_empty_line();
}

// Besides the report name, this handles arguments without a leading dash: such a one is copied
// into lstflt as the filter text. Because it is a copy and not an append, the last plain argument
// among the three wins.
void genc_arg_rio(int rank)
{
    argument_test(rank, "-RIO=", "-rio=", 5);
    gen_line("rio_file_name = &(argv[%d][5]);", rank);
    gen_close();
    // The match block was closed just above, so this else belongs to the prefix test, while the
    // argc guard is still open and protects the argv access below. That is why three closes follow
    // here.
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
    gen_instance_index_of(root, c_entry);
}

// Writes the whole entry routine in the order the driver runs it: local declarations, context and
// trace buffer, arguments, opening of the report, the top-level scenario, then the closing calls.
// The thread and main forms share this frame and differ in where names come from and how the
// routine ends.
void genc_driver_main(const char *report_name, const char *set_letters, model_scope *root, const char *date,
                      int32_t allocation, const char *thread_routine, script_file *files)
{
    // The text "<main>" asks for an ordinary main; other text is taken as the name of the thread
    // routine to write.
    const bool thread = strcmp(thread_routine, "<main>") != 0;
    // The top-level scenario has to be the last entry of the root scope. An empty root reports -1
    // in place of an entry kind.
    model_entry *top = root->last;
    if (top == nullptr || top->kind != ENTRY_SCENARIO)
        gen_internal("ENTCODUNK", top ? long(top->kind) : -1L);
    const bool buffer = gen_trace_buffer();
    const long long size = static_cast<long long>(gen.buffer_size);
    // Null and empty are made one case, so that no appending of an empty string is written further
    // down.
    const char *letters = set_letters && *set_letters ? set_letters : nullptr;
    const int32_t mode = gen.instance_mode;
    // The thread form is left out of this check because it does not choose its code by mode: its
    // instance name comes from the thread argument.
    if (!thread && (mode < GEN_INSTANCES_NONE || mode > GEN_INSTANCE_UNDECLARED))
        gen_internal("BADPARAMS", mode);

    if (thread) {
        // The table is written ahead of the routine's head, since the head's line opens the
        // function.
        gen_instance_table(root, thread_routine, c_entry.table_type);
        gen_line("XVL_T_THREAD_RETURN  %s XVL_DP ((arg)) XVL_BP", thread_routine);
        gen_line("XVL_CONST XVL_PT_ARG arg XVL_EP");
    } else {
        gen_line("XVL_T_INT main XVL_DP (( argc, argv )) XVL_BP");
        gen_line("XVL_CONST XVL_T_INT argc XVL_SP");
        gen_line("XVL_CONST XVL_PT_CAR * argv XVL_EP");
    }
    gen_open();
    // Stack allocation puts the context and its buffer in the routine itself. These stand first
    // because C89 wants the declarations of a block before its statements; the assignments start
    // after the last declaration.
    if (allocation == GEN_ALLOCATION_STACK) {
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
    // Preprocessor lines go through src_line and the C text through gen_line. The declaration
    // between them exists only in a driver built with XVS_DYNFLW.
    src_line("#if XVS_DYNFLW");
    gen_line("char tstnaming[255];");
    src_line("#endif /* XVS_DYNFLW */");
    gen_empty_line();
    gen_line("XVL_T_INT xvl_local_state = 0;");
    gen_line("XVL_PT_CAR instance_name = (XVL_PT_CAR) 0;");
    if (mode == GEN_INSTANCE_FIXED && !thread) {
        // Sized to hold the name when it is longer than the usual 255.
        const char *name = gen.instance ? gen.instance : "";
        // The size is counted on the raw name while the initialiser holds the escaped one: an
        // escape such as \" takes two characters in the source but one byte in the array. A name
        // of 300 characters gives 301, a short one gives 255.
        gen_line("char fixed_instance[%zu] = \"%s\";", std::max<size_t>(255, strlen(name) + 1),
                 gen_c_string(name).c_str());
    }

    if (allocation == GEN_ALLOCATION_DYNAMIC) {
        gen_line("xvl_ctx = (XVL_PT_CTX) xvl_malloc(sizeof(XVL_T_CTX));");
        if (buffer)
            gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffertrace = (XVL_PT_CAR) "
                     "xvl_malloc(sizeof(XVL_T_CAR)*(%lld)) ;",
                     size);
    } else {
        // Serves both stack allocation and the absent one. For the latter genc_write_driver has
        // already written file-level statics with these same two names, so the names must be kept
        // equal in both places.
        gen_line("xvl_ctx = &xvl_ctxst;");
        if (buffer)
            gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffertrace = xvl_ctxbuffertracest;");
    }

    if (buffer) {
        gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffersize = %lld;", size);
        gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffersizeleft = %lld;", size);
        gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxtracepriority = %d;", gen.trace);
        // The three cursors all start at the beginning of the buffer, so the buffer pointer must
        // have been assigned before.
        for (const char *field : {"xvl_ctxcurrentline", "xvl_ctxlinetoerase", "xvl_ctxlastline"})
            gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.%s= xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffertrace;",
                     field);
    } else {
        gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxtracepriority = 0;");
    }
    gen_line("xvl_set_trace_functions ( " GENC_RUN " );");
    gen_line("xvl_ctx->xvl_ctxrun.xvl_ctxflagprobe = 0;");
    // In the driver xvl_numinstance and xvl_testernaming are macros that reach through xvl_ctx, so
    // these lines work only after xvl_ctx has been assigned above.
    gen_line("xvl_numinstance = %d;", gen.request.fixed_instance);
    gen_line("xvl_testernaming[0] = '\\0';");

    if (!thread) {
        switch (mode) {
        case GEN_INSTANCES_NONE:
            break;
        case GEN_INSTANCE_FIXED:
            gen_line("instance_name = fixed_instance;");
            break;
        default:
            // The option may stand at any of the three positions, so each is tested. The index is
            // worked out afterwards, once instance_name has its final value.
            for (int r = 1; r <= 3; ++r)
                genc_arg_instance(r);
            genc_instance_index(root);
            break;
        }
        // The default is written before the option tests so that a given -OCCID replaces it.
        gen_line("XVL_OCCID = 0;");
        for (int r = 1; r <= 3; ++r)
            genc_arg_occid(r);
        // The filter text must be a valid empty string even when no argument fills it, since
        // letters may be appended to it below.
        gen_line("lstflt[0] = '\\0';");
        for (int r = 1; r <= 3; ++r)
            genc_arg_rio(r);
        // Adds the extension when ".rio" occurs nowhere in the name: "report" becomes
        // "report.rio", and an empty name stays empty. The extended name is built in
        // argRioFileName because rio_file_name may point at a string literal or into argv, neither
        // of which has room for more.
        gen_line("if ((rio_file_name[0] != '\\0') && (xvl_strstr (rio_file_name, \".rio\") == NULL))");
        gen_open();
        gen_line("XVS_STRCPY (argRioFileName, rio_file_name);");
        gen_line("XVS_STRCAT (argRioFileName, \".rio\");");
        gen_line("rio_file_name = argRioFileName;");
        gen_close();
        tester_naming();
        // Appended after the arguments are read, because a plain argument is copied over lstflt
        // and would wipe out letters put there earlier.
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
        // Comes after the argument's instance name is stored, in the same order as in the main
        // form.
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

    // The process number is that of the program writing the driver, taken now and stored as fixed
    // text; it is not the number of the running driver.
    const std::string stamp = gen_c_string(date ? date : "") + " " + std::to_string(sys_getpid());
    // Both variants of the call are left open after a comma. The last argument and the closing
    // parenthesis are written once for both, in the XVL_TARNEL_DEBUG choice below, so each variant
    // must end at the same point.
    src_line("#if XVS_DYNFLW");
    if (thread) {
        gen_line("xvl_initrio_with_dynamicfollowing ( " GENC_RUN ", arg->xvl_riofilename, lstflt, !(xvl_numinstance "
                 "== 1), 0, instance_name, XVL_OCCID, \"%s\",",
                 stamp.c_str());
        src_line("#else /* XVS_DYNFLW */");
        gen_line("xvl_initrio_no_dynamicfollowing ( " GENC_RUN ", arg->xvl_riofilename, lstflt, !(xvl_numinstance "
                 "== 1), 0, instance_name, XVL_OCCID, \"%s\",",
                 stamp.c_str());
    } else if (mode == GEN_INSTANCES_ALL || mode == GEN_INSTANCE_UNDECLARED) {
        // With one instance the two flags come out as 0 and 1, with several as 1 and 0. The other
        // modes write the constants 1 and 0 instead.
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
    gen_dynamic_flow_start(top, date, files, c_entry, genc_dialect);

    // The scenario's end record is passed to both time-mark calls, which enclose the call of the
    // scenario function.
    const desc_scenario &scenario = gen_desc<desc_scenario>(top);
    gen_line("xvl_startchronomarkloop ( " GENC_RUN ",%u, %u , %d, J%d, \"\", 0, 0);", scenario.end_record,
             top->record_number, 0, 0);
    // The scenario's function is named by its record number, so record 12 is called as xvl_S12.
    // Its result is kept for the exit status.
    gen_line("xvl_local_state = xvl_S%u (xvl_ctx);", top->record_number);
    gen_line("xvl_stopchronomarkloop ( " GENC_RUN ",xvl_local_state, %u, %d, J%d, \"\", 0, 0);",
             scenario.end_record, 0, 0);
    // Written ahead of xvl_end so that buffered traces are flushed before the run is ended.
    if (buffer)
        gen_line("xvl_flush_circular_buffer (" GENC_RUN ", K_TRACECTX_MAX_PRIORITY);");
    gen_line("xvl_end (" GENC_RUN ");");
    src_line("#if XVS_DYNFLW");
    gen_line("xvl_endoftester_tagtlk ( " GENC_RUN " );");
    gen_line("priv_close_tagtlk ( &(xvl_tagtsocket) );");
    src_line("#endif /* XVS_DYNFLW */");
    gen_empty_line();
    // The buffer is freed before the context, because its pointer is stored inside the context.
    // Stack and static storage need no release.
    if (allocation == GEN_ALLOCATION_DYNAMIC) {
        if (buffer)
            gen_line("xvl_free( (XVL_PT_VOID) xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffertrace );");
        gen_line("xvl_free((XVL_PT_VOID) xvl_ctx);");
    }
    // A state of 0 ends with status 0 and a different state with status 1.
    if (thread) {
        gen_line("xvl_thr_exit ((xvl_local_state != 0));");
    } else {
        gen_line("XVS_EXIT ((xvl_local_state != 0));");
        gen_return("0");
    }
    gen_close();
}
