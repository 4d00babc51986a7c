// Test program of the description writers: takes velkan_cpp's command line,
// checks the script as velkan_cpp does, writes out.tdc and out_dyn.tsf in the
// working directory, then prints the scenario model with the record, end and
// event numbers the writers stored in it.
//
//   desc_dump <velkan_cpp arguments>
#include "compiler_start.h"
#include "decl_iface.h"
#include "messages.h"
#include "model_print.h"
#include "options.h"
#include "reader.h"
#include "script.h"
#include "sem.h"
#include "sysio.h"
#include "writers.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    static velkan_run run;
    velkan_begin_run(&application, argc, argv, run);
    scr_register_messages();

    opt_name_list *interface_files = opt_interface_files();
    const int32_t fast = opt_fast();
    const int32_t restriction = opt_restriction();
    opt_name_list *incl = opt_incl();
    opt_name_list *defines = opt_define();
    opt_name_list *family = opt_family();
    opt_name_list *exfamily = opt_exfamily();
    opt_name_list *scn = opt_scn();
    const char *instance = opt_instance();
    opt_name_list *exscn = opt_exscn();
    const int32_t keep_comments = opt_keep_comments();
    const int32_t trace = opt_trace();

    decl_init_analyser(restriction, incl, defines, nullptr);
    decl_read_interface_files(interface_files);
    const script_result script = scr_parse_script(run.script, incl, keep_comments);
    if (msg_error_count() == 0) {
        const sem_result checked = sem_check_script(script.root, script.files, family, exfamily, scn, exscn, fast,
                                                    trace, script.style, instance);
        if (msg_error_count() == 0) {
            const char *writer_instance = checked.instance_mode == 3 ? nullptr : instance;
            const std::string date = current_date_text();
            tdc_write(run.script, "out.tdc", "out.h", script.files, run.echo, date.c_str(), writer_instance,
                      checked.instance_mode, trace, 0, checked.model);
            tsf_write("out_dyn.tsf", script.files, writer_instance, checked.instance_mode, checked.model,
                      date.c_str());
            fputs(model_print(checked.model).c_str(), stdout);
            fflush(stdout);
        }
        sem_free_model(checked.model);
    }
    end_of_run(0);
}
