#include "compiler_start.h"

#include "atoms.h"
#include "catalogues.h"
#include "filenames.h"
#include "messages.h"
#include "options.h"
#include "run_files.h"
#include "sysio.h"

#include <cstdio>
#include <cstring>

namespace {

void copy_name(char *out, const char *name)
{
    snprintf(out, RUN_NAME_SIZE, "%s", name ? name : "");
}

} // namespace

void velkan_begin_run(QCoreApplication *application, int argc, char **argv, velkan_run &run)
{
    velkan_startup(application);
    opt_set_english();
    run.echo = nullptr;
    if (!opt_analyse(argc, argv, &run.echo))
        msg_fatal("COMMFATAL", QString(), QString());
    if (strlen(run.echo) > size_t(RUN_ECHO_LIMIT)) {
        static const char more[] = " (...)";
        run.echo = static_cast<char *>(checked_realloc(run.echo, RUN_ECHO_LIMIT + int32_t(sizeof more)));
        memcpy(run.echo + RUN_ECHO_LIMIT, more, sizeof more);
    }

    // The script name keeps its extension, or gets the script kind's.
    char extension[RUN_NAME_SIZE];
    copy_name(run.script, opt_script());
    split_extension(run.script, extension, sizeof extension);
    copy_name(run.script, opt_script());
    if (extension[0] == '\0')
        append_extension_env(run.script, "pts", "XVS_PTS", sizeof run.script);
    // The listing is named after the script as given, extension replaced.
    copy_name(run.listing, opt_script());
    split_extension(run.listing, extension, sizeof extension);
    append_extension_env(run.listing, "lis", "XVS_LIS", sizeof run.listing);
    // The listing is created before anything is read: the files named on
    // the command line are known as inputs before it.
    run_input_named(run.script);
    for (opt_name_list *file = opt_interface_files(); file; file = file->next)
        run_input_named(file->name);
    run_input_named(opt_std_define());
    open_listing(run.listing, opt_log());
    atom_init();
}
