// Test program: starts like the script compilers, analyses its command line
// with the compilers' option table and prints the echo and every getter on
// the standard output, one "name=value" line each (lists joined by '|',
// "<none>" for an absent value). With OPT_DRIVER_EARLY set it calls a getter
// before the analysis. The -SET getter comes last, since it may end the run.
// With OPT_DRIVER_RUN set it runs the compilers' start instead and prints the
// script name, the listing name and the echo it keeps.
#include "catalogues.h"
#include "cab.h"
#include "compiler_start.h"
#include "options.h"
#include "sysio.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

void show_text(const char *name, const char *value)
{
    printf("%s=%s\n", name, value ? value : "<none>");
}

void show_list(const char *name, const opt_name_list *list)
{
    printf("%s=", name);
    if (!list)
        printf("<none>");
    for (const opt_name_list *n = list; n; n = n->next)
        printf("%s%s", n == list ? "" : "|", n->name);
    printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (getenv("OPT_DRIVER_RUN")) {
        static velkan_run run;
        velkan_begin_run(&application, argc, argv, run);
        printf("script=%s\nlisting=%s\necho=%s\n", run.script, run.listing, run.echo);
        return 0;
    }
    velkan_startup(&application);
    if (getenv("OPT_DRIVER_EARLY"))
        show_text("script", opt_script());
    printf("language=%d\n", opt_set_english());
    char *echo = nullptr;
    if (!opt_analyse(argc, argv, &echo)) {
        printf("analysis failed\n");
        return 1;
    }
    show_text("echo", echo);
    show_text("script", opt_script());
    show_list("interface_files", opt_interface_files());
    show_text("root", opt_root());
    show_list("incl", opt_incl());
    show_list("define", opt_define());
    show_list("family", opt_family());
    show_list("exfamily", opt_exfamily());
    show_list("scn", opt_scn());
    show_list("exscn", opt_exscn());
    show_text("std_define", opt_std_define());
    show_text("kestrun_log", opt_kestrun_log());
    show_text("instance", opt_instance());
    show_text("thread", opt_thread());
    printf("probe=%d\ntrace=%d\nrestriction=%d\nallocation=%d\nbufsize=%d\n", opt_probe(), opt_trace(),
           opt_restriction(), opt_allocation(), opt_bufsize());
    printf("fast=%d\nlog=%d\nkeep_comments=%d\nnotshared=%d\nspvgen=%d\n", opt_fast(), opt_log(),
           opt_keep_comments(), opt_notshared(), opt_spvgen());
    fflush(stdout);
    show_text("set", opt_set());
    mem_free(echo);
    cab_free_all();
    return 0;
}
