// The analysis run of quorlint.
#include "analysis.h"

#include "checker_messages.h"
#include "pragmas.h"
#include "registries.h"
#include "report.h"
#include "rule_catalogue.h"
#include "cab.h"
#include "large_stack.h"
#include "output_queue.h"
#include "std_library.h"
#include "xob.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

void (*end_of_unit_walk)(fe_scope outermost) = nullptr;
bool (*diagnostic_already_reported)(int number, const source_position &pos) = nullptr;

void segv_handler(int)
{
    static const char text[] = "Internal error in module SFC, please contact support\n";
    const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
    (void)written;
    // what the writer threads were handed still reaches its files
    drain_queued_outputs_for_crash();
    _exit(CHECKER_STATUS_STOP);
}

void kept_warning_note(int number)
{
    const char *text = translate_to_ring(
        "User Info",
        "The message #%1 is not completely suppressed as it generally\n"
        " indicates a C++ parser customization problem that should be solved another way.\n"
        " -> Please refer to the Veldra Portwright documentation.\n"
        " This message is kept with the warning severity.\n",
        "");
    std::string n = std::to_string(number);
    std::fputs(fill_message_arguments(text, {n.c_str()}), stderr);
    std::fflush(stderr);
}

void checker_hooks::source_file_push(fe_source_file &file, bool included)
{
    // Preincluded files count as system files of the result; included ones
    // and preincluded ones carry no version text (only the primary does).
    int number = xob_enter_source_file(file.written_name.c_str(), file.path.c_str(), file.system_header,
                                       file.preinclude, file.result_number, included || file.preinclude);
    file.result_number = number;
}

void checker_hooks::source_file_pop(fe_source_file &, uint32_t last_sequence)
{
    xob_leave_source_file(last_sequence);
}

namespace {

void route_message(int severity, const fe_message &m)
{
    std::string names = m.text + " [" + std::to_string(m.number) + "]";
    if (severity == fe_sev_remark || severity == fe_sev_warning)
        report_rule_names(QVR_10_11, &m.pos, names.c_str());
    else if (severity == fe_sev_error || severity == 8)
        report_rule_names(QVR_10_10, &m.pos, names.c_str());
}

} // namespace

bool checker_hooks::diagnostic(const fe_diagnostic &d)
{
    // nothing but fatal diagnostics before the definition file is read
    if (d.severity <= 8 && !fe_definition_file_done())
        return false;
    // a check that reported the same violation took the diagnostic's place
    if (!d.main.clang_number && diagnostic_already_reported &&
        diagnostic_already_reported(d.main.number, d.main.pos))
        return false;
    if (!d.main.clang_number && d.severity <= 8 && report_front_end_diagnostic(d.main.number, &d.main.pos))
        return false;
    route_message(d.severity, d.main);
    for (const fe_message &m : d.attached)
        route_message(d.severity, m);
    return true;
}

void checker_hooks::before_front_end_exit()
{
    xob_abort_close();
    // the front end ends the process without exit's handlers: the console
    // lines handed to the writer are written first
    settle_queued_outputs();
}

void checker_hooks::front_end_ready() { install_segv_handler(segv_handler); }

void checker_hooks::orlim_pragma_read(source_position, const std::string &text) { checker_pragma_read(text.c_str()); }

void checker_hooks::unknown_pragma_read(source_position pos, const std::string &word)
{
    test_stop_pragma(&pos, word.c_str(), word.size());
}

void checker_hooks::orlim_pragma(source_position pos, const std::string &text)
{
    handle_checker_pragma(&pos, text.c_str());
}

void build_front_end_command_line(const program_options *options, fe_command_line *out)
{
    std::vector<char *> list;
    auto add = [&list](const char *text) { list.push_back(const_cast<char *>(text)); };
    add("quorlint");
    if (!cpp_switch)
        add("--c");
    add("-DNEED_QVR_DEFS");
    add("-DNEED_PREPRO_DEFS");
    add("-D_XVL_PREPRO_ONLY");
    add("--preinclude");
    add(options->def);
    for (const option_name_node *n = options->preinclude; n; n = n->next) {
        add("--preinclude");
        add(n->text());
    }
    for (const option_name_node *n = options->incl; n; n = n->next) {
        add("--include_directory");
        add(n->text());
    }
    for (const option_name_node *n = options->define; n; n = n->next) {
        add("--define_macro");
        add(n->text());
    }
    for (const option_name_node *n = options->undef; n; n = n->next) {
        add("--undefine_macro");
        add(n->text());
    }
    for (const option_name_node *n = options->std_incl; n; n = n->next) {
        add("--qvr_sys_include");
        add(n->text());
    }
    for (const option_name_node *n = options->entrypoints; n; n = n->next)
        add_entry_point(n->text());
    std::string at = std::string("@") + options->opp;
    add(at.c_str());
    add(options->src);

    // the list grows as needed: no bound on the number of options
    int argc = int(list.size());
    char **argv = list.data();
    if (expand_arguments(&argc, &argv) != 0)
        display_fatal("", "Check your command-line", "");
    checker_hooks hooks;
    process_command_line(argc, argv, cpp_switch != 0, out, hooks, kept_warning_note);
    for (const std::string &level : out->std_library_levels)
        set_std_library_level(level.c_str());
}

int run_analysis(const program_options *options)
{
    if (!file_exists(options->def))
        display_fatal("Fatal Error", "Cannot open definition file %1", "", options->def);
    if (!file_exists(options->opp))
        display_fatal("Fatal Error", "Cannot open analysis configuration file %1", "", options->opp);
    if (!file_exists(options->src))
        display_fatal("Fatar Error", "Cannot open input file %1", "", options->src);

    start_source_line_counts(options->src);
    // the console lines go out on a writer thread when that keeps their
    // bytes and their order with the standard error's
    queue_standard_output();

    fe_command_line command;
    build_front_end_command_line(options, &command);

    if (options->rule)
        load_rule_configuration(options->rule);
    init_rule_params();

    xob_open(options->xob, options);
    // The front end recurses once per level of nesting of the source (a sum
    // of many terms, deeply nested parentheses or conditionals), deeper than
    // an ordinary stack allows: the compilation and everything that walks
    // its results run on a thread with a large stack.
    struct compilation {
        fe_command_line *command;
        int errors;
    } run{&command, 0};
    run_on_large_stack(
        [](void *data) {
            auto *run = static_cast<compilation *>(data);
            checker_hooks hooks;
            run->errors = fe_compile_translation_unit(run->command->settings, hooks);
            if (end_of_unit_walk)
                end_of_unit_walk(fe_outermost_scope());
            xob_close();
            if (run->errors <= 0)
                fe_terminate();
        },
        &run);
    finish_source_line_counts();
    // the console lines are the run's report as much as the result file:
    // a failed write of them fails the run
    settle_queued_outputs();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || queued_output_failed(stdout))
        display_fatal("Fatal Error", "Cannot write the standard output", "");
    return run.errors > 0 ? 1 : 0;
}
