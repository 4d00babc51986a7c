// The entry routine of the C++ driver: main, or the thread routine of
// -THREAD. It creates the driver object, configures the run-time object from
// the command line (or the thread argument), opens the report, runs the
// top-level scenario member and closes everything.
#include "gen_internal.h"
#include "srcwriter.h"
#include "sysio.h"

#include <cstring>

// Writes the driver's entry routine as source text, line by line, with gen_driver_entry in the
// lead. It reads the options from gen and the model from gen_root, so gen_begin must have run
// before it. The names that depend on how the entry code reaches the run-time object travel in a
// gen_entry_texts, which lets the writers of the instance index and of the dynamic following work
// without knowing them. The sum and lookup helpers at the top feed the file notifications of the
// dynamic following.
int64_t gen_date_sum(const char *date)
{
    int64_t sum = 0;
    // The cast makes a byte above 127 count alike whether plain char is signed or not: 0xE9 adds
    // -23 - 32 = -55. A blank adds 0, "10" gives 17 + 16 = 33, and a null date gives 0.
    for (const char *c = date; c && *c; ++c)
        sum += int32_t(static_cast<signed char>(*c)) - 32;
    return sum;
}

// Returns null when no file has number k, which gen_dynamic_flow_start takes as the end of its
// loop. The scan does not stop at a match: with the numbers 2, 1, 1 in the list, k = 1 returns the
// third entry.
const script_file *gen_file_of_index(script_file *files, uint32_t k)
{
    const script_file *found = nullptr;
    for (const script_file *f = files; f; f = f->next)
        if (f->number == k)
            found = f;  // the table lists the newest first: keep the oldest
    return found;
}

namespace {

std::vector<model_entry *> declared_instances(model_scope *root)
{
    std::vector<model_entry *> out;
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_INSTANCE)
            out.push_back(e);
    return out;
}

} // namespace

// Writes the instance names as an array and its length beside it: instances a and b with routine R
// give R_Table[] = {"a","b"} and R_TableLen = 2.
void gen_instance_table(model_scope *root, const char *routine, const char *element_type)
{
    const std::vector<model_entry *> instances = declared_instances(root);
    // C++ takes no empty initializer for an array of unknown size, so a model without instances
    // gets neither the table nor its length.
    if (instances.empty())
        return;
    gen_empty_line();
    gen_append("%s %s_Table[] = {", element_type, routine);
    for (size_t k = 0; k < instances.size(); ++k)
        gen_append("%s\"%s\"", k ? "," : "", gen_c_string(gen_name(instances[k])).c_str());
    gen_append("};");
    gen_flush_line();
    gen_line("int %s_TableLen = %zu;", routine, instances.size());
    gen_empty_line();
}

// Writes one comparison per declared instance, in the order of the root scope. The comparisons are
// separate ifs, not an else chain, so if two instances share a name the later number stays.
void gen_instance_index_of(model_scope *root, const gen_entry_texts &t)
{
    gen_line("if (%s)", t.instance_name);
    gen_open();
    gen_line("/* Computing index of executed instance */");
    // Number 1 is what gen_driver_entry stores before the options are read, and it stays when no
    // name matches. The first declared instance is therefore 2, the second 3.
    int number = 2;
    for (model_entry *instance : declared_instances(root)) {
        gen_line("if (xvl_strcmp (\"%s\",%s%s) == 0)", gen_c_string(gen_name(instance)).c_str(), t.name_gap,
                 t.instance_name);
        gen_open();
        gen_line("%s = %d;", t.instance_number, number++);
        gen_close();
    }
    gen_close();
}

// Writes the block that starts the dynamic following and announces each script file to the
// run-time. The whole block stands under XVS_DYNFLW, so a driver compiled without it carries none
// of these calls.
void gen_dynamic_flow_start(model_entry *top, const char *date, script_file *files, const gen_entry_texts &t,
                            const gen_dialect &d)
{
    src_line("#if XVS_DYNFLW");
    gen_open();
    // The doubled percent sign survives this format as a single one, so the generated xvl_sprintf
    // receives "\"%s\"" and puts the name between quotes.
    gen_line("xvl_sprintf (tstnaming, \"\\\"%%s\\\"\", %s);", t.tester_naming);
    // The boot text must be a bare if condition: the block written next becomes its body, and the
    // driver exits with 1 when the boot call returns nonzero.
    t.boot();
    gen_open();
    gen_line("XVS_EXIT (1);");
    gen_close();
    gen_line("else");
    gen_open();
    // The third value of each notification is this sum plus the file's checksum: date "10" (33),
    // process 100 and checksum 7 give 140. The process is the generator's own, so two generations
    // can differ here.
    const int64_t s = gen_date_sum(date) + sys_getpid();
    // Files are numbered from 1 and the loop ends at the first number missing from the table: with
    // files 1, 2 and 4, only 1 and 2 are announced.
    for (uint32_t k = 1;; ++k) {
        const script_file *f = gen_file_of_index(files, k);
        if (f == nullptr)
            break;
        const std::string args = std::to_string(k) + ", " + std::to_string(f->identity) + ", " +
                                 std::to_string(static_cast<long long>(s + f->checksum16));
        gen_line("%s%s;", t.object, d.run_call("notify_tsf (", args).c_str());
        gen_line("/* To_spv: %u -> (%llu,%u) - %s -*/", k, static_cast<unsigned long long>(f->size), f->checksum16,
                 gen_comment_text(f->name).c_str());
    }
    gen_close();
    gen_close();
    gen_empty_line();
    gen_line("%s%s;", t.object, d.run_call("declare_ni_tsf (", std::to_string(top->file_number)).c_str());
    src_line("#endif /* XVS_DYNFLW */");
    gen_empty_line();
}

namespace {

// Run-time calls through the driver object.
constexpr const char *P = "xvl_orlim->xvl_runtime.xvl_";

// Writes only the condition; gen_dynamic_flow_start adds both branches. The call uses the local
// tstnaming, so that variable must have been declared and filled earlier in the same routine.
void cpp_boot()
{
    gen_line("if ( priv_boot_tagtlk( &(%sctxtagtsocket), %sinstancename, tstnaming, &(%sctxtagttimeout), "
             "&(%sctxtagtcommactivated)) )",
             P, P, P, P);
}

// The C++ entry routine reaches the run-time object through the driver
// object; the table of instance names points at string literals, which C++
// holds constant.
const gen_entry_texts cpp_entry = {.object = "xvl_orlim->",
                                   .tester_naming = "xvl_orlim->xvl_runtime.xvl_ctxtesternaming",
                                   .boot = cpp_boot,
                                   .instance_name = "xvl_orlim->xvl_runtime.xvl_instancename",
                                   .name_gap = "",
                                   .instance_number = "xvl_orlim->xvl_runtime.xvl_ctxnuminstance",
                                   .table_type = "const char *"};

} // namespace

void gen_instance_index(model_scope *root)
{
    gen_instance_index_of(root, cpp_entry);
}

// Writes the routine from its heading to its closing brace. The driver class must already stand in
// the output, because the text written here declares or creates an ORLIM and calls its members.
void gen_driver_entry()
{
    model_scope *root = gen_root();
    const driver_request &request = gen.request;
    // The text "<main>" marks a plain program; any other value is used as the name of the thread
    // routine. The pointer must not be null.
    const bool thread = strcmp(request.thread_routine, "<main>") != 0;
    const char *routine = request.thread_routine;

    // The top-level scenario is checked first: nothing is written for a model
    // that cannot be run.
    model_entry *top = root->last;
    if (top == nullptr || top->kind != ENTRY_SCENARIO)
        gen_internal("ENTCODUNK", top ? long(top->kind) : -1L);

    if (thread) {
        gen_instance_table(root, routine, cpp_entry.table_type);
        gen_line("XVL_T_THREAD_RETURN  %s(XVL_PT_ARG arg)", routine);
    } else {
        gen_line("XVL_T_INT main(XVL_T_INT argc,XVL_PT_CAR *argv)");
    }
    gen_open();
    gen_line("XVL_T_INT xvl_local_state = 0;");
    // The report name is the driver's own text: escaped and constant.
    gen_line("const char rio_file_name[] = \"%s\";", gen_c_string(request.report_name).c_str());
    if (gen.instance_mode == GEN_INSTANCE_FIXED)
        gen_line("const char fixed_instance[] = \"%s\";", gen_c_string(gen.instance ? gen.instance : "").c_str());
    src_line("#if XVS_DYNFLW");
    gen_line("char tstnaming[255];");
    src_line("#endif /* XVS_DYNFLW */");

    const bool buffer = gen_trace_buffer();
    const long long size = static_cast<long long>(gen.buffer_size);
    // The local object takes the same name as the file-level static that gen_write_driver writes
    // for GEN_ALLOCATION_ABSENT. One pointer line can then serve both cases, and the rest of the
    // routine goes through xvl_orlim whatever the allocation.
    if (request.allocation == GEN_ALLOCATION_STACK) {
        gen_line("ORLIM xvl_orlim_static;");
        if (buffer)
            gen_line("XVL_T_CAR xvl_ctxbuffertrace_static[%lld];", size);
    }
    if (request.allocation == GEN_ALLOCATION_ABSENT || request.allocation == GEN_ALLOCATION_STACK) {
        gen_line("ORLIM *xvl_orlim = &xvl_orlim_static;");
        if (buffer)
            gen_line("%sctxbuffertrace =xvl_ctxbuffertrace_static;", P);
    } else {
        gen_line("ORLIM *xvl_orlim = new ORLIM;");
        if (buffer)
            gen_line("%sctxbuffertrace = new XVL_T_CAR [%lld] ;", P, size);
    }

    // The buffer starts empty: the space left equals the size, and the three line pointers stand
    // at its first byte. These lines must follow the assignment of ctxbuffertrace, which the
    // pointers copy.
    if (buffer) {
        gen_line("%sctxbuffersize=%lld;", P, size);
        gen_line("%sctxbuffersizeleft=%lld;", P, size);
        gen_line("%sctxtracepriority=%d;", P, gen.trace);
        gen_line("%sctxcurrentline=%sctxbuffertrace;", P, P);
        gen_line("%sctxlinetoerase=%sctxbuffertrace;", P, P);
        gen_line("%sctxlastline=%sctxbuffertrace;", P, P);
    } else {
        gen_line("%sctxtracepriority = 0;", P);
    }
    gen_line("%sset_trace_functions();", P);
    // The number and the two names get their starting values before the option calls, so an option
    // that is absent leaves a defined value behind.
    gen_line("%sctxnuminstance = 1;", P);
    gen_line("%sinstancename[0] = '\\0';", P);
    gen_line("%sctxtesternaming[0] = '\\0';", P);

    const bool instances_at_run_time =
        gen.instance_mode == GEN_INSTANCES_ALL || gen.instance_mode == GEN_INSTANCE_UNDECLARED;
    if (thread) {
        // A null and an empty set of letters are treated alike: the argument's filters then go to
        // the run-time as they are, without a copy.
        const char *letters = request.set_letters && *request.set_letters ? request.set_letters : nullptr;
        gen_line("if ( arg->xvl_filters )");
        gen_open();
        // The added size counts the letters themselves and the final zero, not their escaped
        // spelling: letters "ab" add 3 to the length of the filters.
        if (letters) {
            // Sized from both texts: the argument's filters and the letters.
            gen_line("XVL_T_CAR *xvl_l_lstflt = new XVL_T_CAR [xvl_strlen (arg->xvl_filters) + %zu];",
                     strlen(letters) + 1);
            gen_line("XVS_STRCPY (xvl_l_lstflt,arg->xvl_filters);");
            gen_line("XVS_STRCAT (xvl_l_lstflt, \"%s\" );", gen_c_string(letters).c_str());
            gen_line("%sset_lstflt(0,(char **)0,xvl_l_lstflt);", P);
            gen_line("delete[] xvl_l_lstflt;");
        } else {
            gen_line("%sset_lstflt(0,(char **)0,arg->xvl_filters);", P);
        }
        gen_close();
        gen_line("if ( arg->xvl_riofilename )");
        gen_line("%sset_riofilename(0,(char **)0,arg->xvl_riofilename);", P);
        gen_line("else");
        gen_line("%sset_riofilename(0,(char **)0,rio_file_name);", P);
        gen_line("if ( arg->xvl_instance )");
        gen_line("%sset_instancename(0,(char **)0,arg->xvl_instance);", P);
        gen_line("else");
        // Without an instance in the argument, the object's own name is passed, which was emptied
        // at the start of the routine.
        gen_line("%sset_instancename(0,(char **)0,%sinstancename);", P, P);
        gen_line("%sctxoccid = ( arg->xvl_occid );", P);
        if (instances_at_run_time)
            gen_instance_index(root);
    } else {
        gen_line("%sset_lstflt(argc,argv,\"\");", P);
        gen_line("%sset_riofilename(argc,argv,rio_file_name);", P);
        switch (gen.instance_mode) {
        case GEN_INSTANCES_NONE:
            break;
        // The array fixed_instance exists only in this mode: its declaration near the top of the
        // routine tests the same value.
        case GEN_INSTANCE_FIXED:
            gen_line("XVS_STRCPY(%sinstancename,fixed_instance);", P);
            break;
        case GEN_INSTANCES_ALL:
        case GEN_INSTANCE_UNDECLARED:
            gen_line("%sset_instancename(argc,argv,0);", P);
            // The index is computed from the name that set_instancename has just been asked to
            // store, so this text must follow that call.
            gen_instance_index(root);
            break;
        default:
            gen_internal("BADPARAMS", gen.instance_mode);
        }
        gen_line("%sset_occid(argc,argv,0);", P);
        if (instances_at_run_time)
            gen_instance_index(root);
    }

    src_line("#if XVS_DYNFLW");
    gen_line("%sset_testernaming ();", P);
    src_line("#endif /* XVS_DYNFLW */");

    if (instances_at_run_time) {
        // The comparisons written by this generator store 1 or a number from 2 up, so a value of
        // -1 at this point comes from a run-time call.
        const std::string t = std::string("(") + P + "ctxnuminstance == -1)";
        gen_line("%sset_instancevalid(!%s);", P, t.c_str());
        gen_line("%sset_instancerequired(%s);", P, t.c_str());
        if (thread)
            gen_line("%sset_instancerequired(0);", P);
        else
            gen_line("%sset_instancerequired(%s);", P, t.c_str());
    } else {
        gen_line("%sset_instancevalid(1);", P);
        gen_line("%sset_instancerequired(0);", P);
    }
    gen_line("%sctxflagprobe = 0;", P);

    // The date is escaped here because it goes inside a string literal. gen_dynamic_flow_start
    // receives the raw text instead, since its sum counts the characters of the date itself.
    const std::string date = gen_c_string(request.date ? request.date : "");
    const int pid = sys_getpid();
    src_line("#if XVS_DYNFLW");
    gen_line("%sinitrio_with_dynamicfollowing (\"%s %d\",", P, date.c_str(), pid);
    src_line("#else");
    gen_line("%sinitrio_no_dynamicfollowing (\"%s %d\",", P, date.c_str(), pid);
    src_line("#endif /* XVS_DYNFLW */");
    // The initrio call is still open: both forms above end in a comma, and the lines here supply
    // the last argument and the closing parenthesis. Nothing else may be written in between.
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("\"D\");");
    src_else();
    gen_line("\"\");");
    src_endif();

    // J0 is set before the chronometer calls, which both pass it as an argument.
    gen_line("xvl_orlim->J%d = 1;", 0);
    gen_dynamic_flow_start(top, request.date, request.files, cpp_entry, gen_cpp_dialect);

    const desc_scenario &scenario = gen_desc<desc_scenario>(top);
    gen_line("%sstartchronomarkloop ( %u, %u , %d, xvl_orlim->J%d, \"\", 0, 0);", P, scenario.end_record,
             top->record_number, 0, 0);
    // The member name is built from the record number, as in chain_declarations: record 12 gives
    // xvl_S12. Its result is kept so that the exit at the end can turn any nonzero state into 1.
    gen_line("xvl_local_state = xvl_orlim->xvl_S%u ();", top->record_number);
    gen_line("%sstopchronomarkloop (xvl_local_state, %u, %d, xvl_orlim->J%d, \"\", 0, 0);", P, scenario.end_record,
             0, 0);
    // The buffered trace is flushed before the run-time is ended and before the buffer is released
    // further down.
    if (buffer)
        gen_line("%sflush_circular_buffer (K_TRACECTX_MAX_PRIORITY);", P);

    gen_line("%send ();", P);
    src_line("#if XVS_DYNFLW");
    gen_line("%sendoftester_tagtlk ();", P);
    gen_line("priv_close_tagtlk ( &(%sctxtagtsocket) );", P);
    src_line("#endif /* XVS_DYNFLW */");
    gen_empty_line();
    // Only a dynamic driver owns memory to give back. The buffer goes first, because the pointer
    // to it is a member reached through the driver object.
    if (request.allocation == GEN_ALLOCATION_DYNAMIC) {
        // The buffer came from new[]: it goes back through delete[].
        if (buffer)
            gen_line("delete[] %sctxbuffertrace;", P);
        gen_line("delete xvl_orlim;");
    }
    if (thread) {
        gen_line("xvl_thr_exit ((xvl_local_state != 0));");
        gen_close();
    } else {
        gen_line("XVS_EXIT ((xvl_local_state != 0));");
        gen_return("0");
        gen_close();
    }
}
