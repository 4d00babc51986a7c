// The statement handlers and writers that the C build replaces. Each row
// holds the C++ build's operation until the C build installs its own at
// start-up; the dispatcher calls the statement rows, and the block handlers
// of the C++ build hand a call over to the row in force, so that every
// implicit open or close of a block reaches the build's own handler.
#pragma once

#include "statements.h"

#include <cstdint>
#include <string>

struct ut_statement_handlers {
    void (*debut)(int32_t language, const char *context);
    void (*operation)(const char *operand, int32_t language, int32_t dialect, const char *context,
                      const ut_selection &services_included, const ut_selection &services_excluded,
                      int32_t tests_excluded_count, int32_t families_excluded_count);
    void (*fop)(int32_t language, int32_t dialect, const char *context);
    void (*test)(const char *operand, int32_t language, int32_t dialect, const char *context,
                 const ut_selection &tests_included, const ut_selection &tests_excluded,
                 const ut_selection &services_excluded);
    void (*ftest)(int32_t language, int32_t dialect, const char *context);
    void (*element)(int32_t language, int32_t dialect, const char *context);
    void (*fel)(int32_t language, int32_t dialect, const char *context);
    void (*test_loop_header)(int32_t language);
    void (*service_records)(int32_t language);
    void (*var)(const char *operand, int32_t language, int32_t dialect, const char *context, int32_t array,
                int32_t structure, int32_t silent);
    void (*muet)(int32_t language, const char *operand, int32_t dialect, const char *context);
    void (*exception)(const char *operand, int32_t language);
    void (*herite)(const char *operand, int32_t language);
    // None: the build has no LIST statement (the whole line is an unknown
    // keyword).
    void (*liste)(const char *operand, int32_t language, int32_t dialect, const char *context);
};

// Writers of generated text that differ between the builds.
struct ut_generators {
    // The quoting rules of the folded writer of the current target (6 C++,
    // 3 C).
    int32_t quoting_language;
    // A new loop variable J<n> and its loop header.
    void (*loop_open_new)(const char *count, std::string &loop_name);
    // The line of a repetition factor that is no constant.
    void (*fac_rep_line)(int32_t record, const char *count);
    // The break line after a range check below depth 1.
    void (*rupt_call)(int32_t depth);
    // Empties the analyser's symbol tables for a new compilation.
    void (*analyser_restart)();
    // A STUB statement stored in an environment in use, at the end of an
    // element; none where the build keeps no such statement.
    void (*env_stub_call)(const char *stub_name, const char *function_name, const char *calls);
    // The stub code of a DEFINE STUB block at its END DEFINE; none: the C++
    // form.
    void (*stub_definition)(const char *stub_name, const char *stub_tail, const char *pending_code,
                            int32_t counter) = nullptr;
};

ut_statement_handlers &ut_handlers();
ut_generators &ut_writers();
