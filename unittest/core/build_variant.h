// The statement handlers and writers that the C build replaces. Each row
// holds the C++ build's operation until the C build installs its own at
// start-up; the dispatcher calls the statement rows, and the block handlers
// of the C++ build hand a call over to the row in force, so that every
// implicit open or close of a block reaches the build's own handler.
#pragma once

#include "statements.h"
#include "var_records.h"

#include <cstdint>
#include <string>

struct environment;
struct expr_node;
struct qualified_name_part;
struct type_node;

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
    // The database statements ACCESS, SERVICE_ACCESS, TABLE and INIT_BASE.
    void (*acces)(int32_t language, const char *operand);
    void (*acces_service)(int32_t language, const char *operand);
    void (*table)(int32_t language, const char *operand);
    void (*init_base)(int32_t language, const char *operand);
    // The element's opening in the program, once generation resumes inside
    // an element opened where it was suppressed; none: the C++ form.
    void (*element_opening)(int32_t language) = nullptr;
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
    // The database part of an environment in use at the end of an element
    // (its accesses and its stored TABLE statements), after its variables;
    // none where the build has no database statements.
    void (*env_tables)(environment *env, int32_t &record_counter, int32_t language);

    // ---- Checks of the variable statements ----
    void (*set_mode_tab)(int32_t number, int32_t language);
    void (*unset_mode_tab)(int32_t number, int32_t language);
    // One scalar's check, initialisation and value print.
    void (*scalar_value_calls)(const std::string &variable, const std::string &init_value, std::string &low,
                               int32_t low_runtime, std::string &high, int32_t high_runtime,
                               const value_options &options, int32_t number, const std::string &index_text,
                               int32_t init_print, int32_t runtime);
    // A value loop over a FROM ... TO range (form 0 STEP, 1 NB_VALUE, 2 and 3
    // NB_RANDOM), its loop variable J<n> and the value expression.
    void (*loop_values)(const std::string &cast, int32_t form, int32_t count, const std::string &first,
                        const std::string &second, const std::string &step, std::string &value,
                        std::string &loop_name);
    // A loop variable J<n> taken by a selection table (INIT IN); none where
    // the analyser knows the loop variables already.
    void (*loop_variable_taken)(int32_t number);
    // The index variable I<depth> of an array check made known to the
    // analyser before its bounds are analysed; none where the analyser knows
    // them already.
    void (*index_variable_declare)(int32_t depth);
    // A declaration the program holds in its tables file (a random table),
    // given to the analyser only.
    void (*declaration_analyse)(const std::string &text);

    // ---- The analyser's types, as the variable statements ask them ----
    // One step of the field walk of a VAR statement: the done flag.
    int32_t (*check_variable_type)(const char *name, std::string &variable, int32_t &field_counter,
                                   var_statement &statement, int32_t &structure, int32_t &generate,
                                   int32_t &is_const);
    // The type of an analysed expression (none when it has none); silent:
    // nothing is reported.
    const type_node *(*expr_type)(expr_node *node, int32_t silent);
    // Kind, French name, C text and size of such a type.
    void (*type_split)(const type_node *type, type_kind &kind, std::string &french, std::string &c_text,
                       int32_t &size);
    // The kind alone, as type_split gives it, without making the texts.
    type_kind (*type_kind_of)(const type_node *type);
    // 1 when a value of the type is a structure or union (in C++ a class or
    // union without member functions, so without a conversion) that no
    // variable of another kind takes.
    int32_t (*record_value)(const type_node *type) = nullptr;
    // The number of characters of a char array type, -1 for another type or
    // an unknown size.
    int64_t (*char_array_size)(const type_node *type);
    // The compressed reference with one index range 0..last per array level.
    void (*array_size_text)(const char *reference, std::string &out);
    // The indexes of a reference evaluated (enumeration literals, and in the
    // C build constants, replaced by their values; the item may be
    // rewritten); 1 in replaced and the chain parsed again when something
    // changed.
    void (*reference_index_eval)(std::string &item, qualified_name_part *&head, int32_t &replaced);
    // The analyser's declarations of the statement released.
    void (*release_level)();
    // 1 when the analyser knows every name of a reference text: the
    // reference and each index of its subscripts and slices have a type. An
    // unknown name is reported as the analyser reports it (IDENTIINC).
    int32_t (*reference_known)(const std::string &reference) = nullptr;
    // The stub code of a DEFINE STUB block at its END DEFINE; none: the C++
    // form.
    void (*stub_definition)(const char *stub_name, const char *stub_tail, const char *pending_code,
                            int32_t counter) = nullptr;
};

// The tables in force: the C++ build's rows until the C build installs its
// own at start-up.
ut_statement_handlers &ut_handlers();
ut_generators &ut_writers();
