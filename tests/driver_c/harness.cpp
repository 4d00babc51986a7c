// Test-only compiler for the C driver writer: the run of velkan_cpp (option
// values, declaration analyser, script reader, checker, correspondence and
// trace descriptions) with the C driver writer in place of the C++ one and
// the driver's extension "c". It lets the writer's tests run real scripts
// before velkan's own flow exists.
#include "cab.h"
#include "compiler_start.h"
#include "decl_iface.h"
#include "flow.h"
#include "genc.h"
#include "messages.h"
#include "options.h"
#include "reader.h"
#include "script.h"
#include "sem.h"
#include "sysio.h"
#include "textutil.h"
#include "writers.h"

#include <QCoreApplication>

#include <cstring>

// Takes one script from the command line to a C driver. The analyser reads the interface files
// first, then the script is parsed and checked into a model, and the correspondence, trace and
// driver writers all work from that model. The message error count is tested after parsing and
// again after checking, so a script with errors reaches none of the writers. The script's file
// table and the model are freed only after the last writer has used them.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    static velkan_run run;
    velkan_begin_run(&application, argc, argv, run);
    scr_register_messages();

    opt_name_list *interface_files = opt_interface_files();
    const char *std_define = opt_std_define();
    const int32_t trace = opt_trace();
    const int32_t probe = opt_probe();

    run_names names = compute_run_names(run.script, opt_root(), std_define, opt_thread());
    const char *root = opt_root();
    const char *slash = root ? strrchr(root, '/') : nullptr;
    // Only the part after the last slash is searched for a dot: "out" and "dir.v1/out" get ".c"
    // added to root_cut, while "out.x" or a null root keeps the name from compute_run_names.
    if (root && !strchr(slash ? slash : root, '.'))
        names.driver = names.root_cut + ".c";

    // The definition name is passed only when a standard define was given; otherwise the analyser
    // receives null.
    decl_init_analyser(opt_restriction(), opt_incl(), opt_define(),
                       std_define ? names.definition.c_str() : nullptr);
    decl_read_interface_files(interface_files);
    const script_result script = scr_parse_script(run.script, opt_incl(), opt_keep_comments());
    if (msg_error_count() == 0) {
        const char *instance = opt_instance();
        const sem_result checked = sem_check_script(script.root, script.files, opt_family(), opt_exfamily(),
                                                    opt_scn(), opt_exscn(), opt_fast(), trace, script.style,
                                                    instance);
        // In instance mode 3 the three writers get a null instance, though the mode itself is
        // still passed to them.
        const char *writer_instance = checked.instance_mode == 3 ? nullptr : instance;
        decl_prepro_reset();
        if (msg_error_count() == 0) {
            // The date is taken once, so the three writers receive the same text.
            const std::string date = current_date_text();
            tdc_write(run.script, names.correspondence.c_str(), names.probe_header.c_str(), script.files,
                      run.echo, date.c_str(), writer_instance, checked.instance_mode, trace, probe,
                      checked.model);
            tsf_write(names.trace.c_str(), script.files, writer_instance, checked.instance_mode, checked.model,
                      date.c_str());
            // The braces zero any plain field not set below. The c_str() pointers belong to names
            // and date, which must stay unchanged until genc_write_driver returns.
            driver_request request{};
            request.driver_name = names.driver.c_str();
            request.report_name = names.report.c_str();
            request.probe_header_name = names.probe_header.c_str();
            request.set_letters = opt_set();
            request.model = checked.model;
            request.date = date.c_str();
            request.instance = writer_instance;
            request.instance_mode = checked.instance_mode;
            request.fixed_instance = checked.fixed_instance;
            request.timer_count = checked.timer_count;
            request.allocation = opt_allocation();
            request.thread_routine = names.thread_routine.c_str();
            request.notshared = opt_notshared();
            request.trace = trace;
            request.bufsize = opt_bufsize();
            request.probe = probe;
            request.files = script.files;
            request.interface_files = interface_files;
            genc_write_driver(request);
            scr_free_file_table(script.files);
        }
        sem_free_model(checked.model);
    }
    cab_free_all();
    // Reached with or without errors, after the clean-up.
    end_of_run(0);
}
