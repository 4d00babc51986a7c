#include "compiler_start.h"

#include "catalogues.h"
#include "messages.h"
#include "options.h"
#include "sysio.h"

#include <cstdio>
#include <cstring>

namespace {

// Cuts the path at the '.' of its extension (one after the last '/') and
// copies what followed into `extension`; no extension leaves both alone.
void cut_extension(char *path, char *extension, size_t size)
{
    extension[0] = '\0';
    for (size_t i = strlen(path); i-- > 0;) {
        if (path[i] == '/')
            return;
        if (path[i] == '.') {
            snprintf(extension, size, "%s", path + i + 1);
            path[i] = '\0';
            return;
        }
    }
}

// Appends "." and the variable's value when it is set and not empty, else
// "." and the default extension; the name is cut to fit its buffer.
void add_extension(char *name, size_t size, const char *default_extension, const char *variable)
{
    char value[RUN_NAME_SIZE];
    getenv_copy(variable, value, sizeof value);
    const char *added = value[0] ? value : default_extension;
    size_t used = strlen(name);
    if (used + 1 < size)
        name[used++] = '.';
    for (const char *p = added; *p && used + 1 < size; ++p)
        name[used++] = *p;
    name[used] = '\0';
}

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
    cut_extension(run.script, extension, sizeof extension);
    copy_name(run.script, opt_script());
    if (extension[0] == '\0')
        add_extension(run.script, sizeof run.script, "pts", "XVS_PTS");
    // The listing is named after the script as given, extension replaced.
    copy_name(run.listing, opt_script());
    cut_extension(run.listing, extension, sizeof extension);
    add_extension(run.listing, sizeof run.listing, "lis", "XVS_LIS");
    open_listing(run.listing, opt_log());
}
