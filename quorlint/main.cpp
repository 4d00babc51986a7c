// quorlint: checks one C or C++ source file against the rule catalogue.
#include "checker_messages.h"
#include "program_options.h"
#include "rule_catalogue.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

void segv_handler(int)
{
    static const char text[] = "Internal error in module SFC, please contact support\n";
    const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
    (void)written;
    _exit(CHECKER_STATUS_STOP);
}

// The part of the run after the options: the input files must exist, the
// rule configuration is read and the parameters are converted. The analysis
// itself needs the front end, which this build does not carry.
void run_analysis(const program_options *options)
{
    if (!file_exists(options->def))
        display_fatal("Fatal Error", "Cannot open definition file %1", "", options->def);
    if (!file_exists(options->opp))
        display_fatal("Fatal Error", "Cannot open analysis configuration file %1", "", options->opp);
    if (!file_exists(options->src))
        display_fatal("Fatar Error", "Cannot open input file %1", "", options->src);
    if (options->rule)
        load_rule_configuration(options->rule);
    init_rule_params();
    display_fatal("Fatal Error", "The rule check of %1 is not available in this build: no front end", "",
                  options->src);
}

} // namespace

int main(int argc, char **argv)
{
    set_display_names("Veldra", "quorlint");
    load_translations(argc, argv, {"ccp_", "edgcppfe_", "common_", "cc1_", "cab_", "zarnident_"});
    check_rule_table("Default mnemonic", 0);
    signal(SIGSEGV, segv_handler);

    program_options options;
    if (!read_program_options(argc, argv, &options)) {
        print_version_banner();
        display_fatal("Fatal Error", "Error(s) in command line", "");
    }
    run_analysis(&options);

    unsigned errors = 0;
    get_message_counts(&errors, nullptr);
    if (errors)
        display_fatal("Fatal Error", "Semantic errors in source file", " ");
    release_program_options(&options);
    return 0;
}
