// Test program of the semantic checker: takes velkan_cpp's command line,
// reads and checks the script as velkan_cpp does, and prints on the standard
// output the checker's results and the scenario model instead of writing
// the generated files.
//
//   model_dump <velkan_cpp arguments>
//
// First line: "mode=<instance mode> fixed=<fixed instance index>
// timers=<timer count> comm=<highest communication type number>
// channels=<channel maximum> types=<message type count>", then the model in
// the printed form of model_print.h. The listing is written as velkan_cpp
// writes it and the exit status is velkan_cpp's.
#include "compiler_start.h"
#include "decl_ops.h"
#include "messages.h"
#include "model_print.h"
#include "options.h"
#include "reader.h"
#include "script.h"
#include "sem.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef MODEL_DUMP_C
// Built a second time as velkan's checker: the C declaration interface.
#include "c_decl_iface.h"
#endif

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
#ifdef MODEL_DUMP_C
    decl_use_operations(c_decl_operations);
#endif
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

    decl_ops().init_analyser(restriction, incl, defines, nullptr);
    decl_ops().read_interface_files(interface_files);
    const script_result script = scr_parse_script(run.script, incl, keep_comments);
    if (msg_error_count() == 0) {
        const sem_result checked = sem_check_script(script.root, script.files, family, exfamily, scn, exscn, fast,
                                                    trace, script.style, instance);
        printf("mode=%d fixed=%d timers=%d comm=%d channels=%d types=%d\n", checked.instance_mode,
               checked.fixed_instance, checked.timer_count, sem_max_comm_types(), sem_implicit_channel_count(),
               sem_message_type_count());
        fputs(model_print(checked.model).c_str(), stdout);
        fflush(stdout);
        sem_free_model(checked.model);
    }
    end_of_run(0);
}
