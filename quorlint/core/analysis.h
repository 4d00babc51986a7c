// One analysis run: the front end's argument list, the front end over the
// translation unit, the routing of its events and diagnostics, the result
// file around it.
#pragma once

#include "fe_cmdline.h"
#include "program_options.h"

// 1 when the front end counted errors during the compilation, else 0.
int run_analysis(const program_options *options);

// The end-of-unit walk over the unit's outermost scope, run after the front
// end has finished and before the result file is closed; none until the
// scope checks install theirs.
extern void (*end_of_unit_walk)(fe_scope outermost);
// Set by the rule checks: true when a check already reported what the front
// end's diagnostic with this number says at this position.
extern bool (*diagnostic_already_reported)(int number, const source_position &pos);

// Builds the front end's argument list from the options, expands it (the
// analysis-configuration file's words, environment references) and hands it
// to the front end's command-line processing, whose result lands in out.
void build_front_end_command_line(const program_options *options, fe_command_line *out);

// The checker's receiver of the front end's replayed events.
class checker_hooks : public fe_hooks {
public:
    void source_file_push(fe_source_file &file, bool included) override;
    void source_file_pop(fe_source_file &file, uint32_t last_sequence) override;
    bool diagnostic(const fe_diagnostic &diag) override;
    void before_front_end_exit() override;
    void front_end_ready() override;
    // The checker's pragmas: the half carried out while the front end reads
    // them, and the half at their place in the replay.
    void orlim_pragma_read(source_position pos, const std::string &text) override;
    void unknown_pragma_read(source_position pos, const std::string &word) override;
    void orlim_pragma(source_position pos, const std::string &text) override;
};

// Prints the note given when a request would lower the given message.
void kept_warning_note(int number);

// The checker's handler of the segmentation-fault signal.
void segv_handler(int);
