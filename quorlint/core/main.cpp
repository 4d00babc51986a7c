// quorlint: checks one C or C++ source file against the rule catalogue.
#include "analysis.h"
#include "checker_messages.h"
#include "large_stack.h"
#include "program_options.h"
#include "rule_catalogue.h"
#ifdef QUORLINT_RULE_CHECKS
#include "check_groups.h"
#endif

#include <cstdlib>

int main(int argc, char **argv)
{
    set_display_names("Veldra", "quorlint");
    load_translations(argc, argv, {"ccp_", "edgcppfe_", "common_", "cc1_", "cab_", "zarnident_"});
    check_rule_table("Default mnemonic", 0);
    // Besides covering the main thread, this records the handler, which run_on_large_stack's
    // threads then install for themselves with a signal stack of their own.
    install_segv_handler(segv_handler);
#ifdef QUORLINT_RULE_CHECKS
    install_rule_checks();
#endif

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
    // This comes last because it also frees the command-line engine's blocks, and src, xob and the
    // rule name in options are uncopied pointers obtained from that engine.
    release_program_options(&options);
    return 0;
}
