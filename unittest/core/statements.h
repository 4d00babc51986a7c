// The statement handlers of the unit-test script language, called by the
// dispatcher with the operand of the line (blanks trimmed), the target
// language (0 to 7), the target dialect and the line's context word.
#pragma once

#include "name_lists.h"

#include <cstdint>
#include <string>

// A selection of names given to the compilation: a count of 0 means that
// the selection is not given.
struct ut_selection {
    int32_t count = 0;
    name_node *list = nullptr;
};

// The six selections passed with every line.
struct ut_selections {
    ut_selection services_included, tests_included, families_included;
    ut_selection services_excluded, tests_excluded, families_excluded;
};

// Whether the declarations of a target language are analysed (0, 3, 6).
int32_t language_analysed(int32_t language);
// The word of a group in the current script language.
enum ut_word_group : int32_t {
    W_HEADER, W_SOURCE, W_BEGIN, W_SERVICE, W_END_SERVICE, W_TEST, W_END_TEST, W_FAMILY, W_END_FAMILY,
    W_ELEMENT, W_END_ELEMENT, W_END_ENVIRONMENT, W_END_DEFINE, W_END_SIMUL, W_END_IF, W_SYSTEM, W_SEGMENT,
    W_END_SEGMENT, W_END_INITIALISATION, W_END_TERMINATION, W_END, W_INCLUDE, W_DEFINE, W_ACCESS,
    W_SERVICE_ACCESS, W_INIT_BASE, W_GROUP_COUNT
};
const char *language_word(ut_word_group group);

// The information that a statement is not compiled by this build.
void statement_not_built(const char *keyword);

// ---- Program, service, test and element blocks ----
void gene_debut(int32_t language, const char *context);
void gene_operation(const char *operand, int32_t language, int32_t dialect, const char *context,
                    const ut_selection &services_included, const ut_selection &services_excluded,
                    int32_t tests_excluded_count, int32_t families_excluded_count);
void gene_fop(int32_t language, int32_t dialect, const char *context);
void gene_test(const char *operand, int32_t language, int32_t dialect, const char *context,
               const ut_selection &tests_included, const ut_selection &tests_excluded,
               const ut_selection &services_excluded);
void gene_ftest(int32_t language, int32_t dialect, const char *context);
void gene_element(int32_t language, int32_t dialect, const char *context);
void gene_fel(int32_t language, int32_t dialect, const char *context);
// INITIALISATION and TERMINATION, for the statement being compiled.
void gene_initialisation();
void gene_terminaison();
void gene_muet(int32_t language, const char *operand, int32_t dialect, const char *context);

// ---- Families, requirements, comments, constants and header statements ----
void gene_const(const char *operand, int32_t language, int32_t dialect, const char *context);
void gene_entete(const char *operand);
void gene_famille(const char *operand, const ut_selection &families_included,
                  const ut_selection &families_excluded, const ut_selection &services_excluded);
void gene_ffam();
void gene_comment(const char *operand);
void gene_systeme(const char *operand, int32_t language, const char *context);
void gene_type_service(const char *operand, int32_t language, const char *context);
void gene_exception(const char *operand, int32_t language);
void gene_requirement(const char *operand);

// ---- Segments ----
void gene_segment(const char *operand, int32_t language, const char *context);
void gene_fsegment(int32_t language, const char *context);
void gene_far(int32_t language, const char *context);
void gene_ffar(int32_t language, const char *context);
void gene_near(int32_t language, const char *context);
void gene_fnear(int32_t language, const char *context);
void gene_inclure_segment(const char *operand, int32_t language);

// ---- Includes ----
// Writes the include of a code file into the program; 1 when it did.
int32_t gene_inclure_code(const char *name, int32_t language);
// Opens an included script as the current input; 1 when it did.
int32_t include_push_file(const char *name, int32_t language);
// The correspondence record I of an include, with the including file.
void include_record_write(const char *name, const char *including_file);

// ---- Statements of later parts of the library ----
void gene_var(const char *operand, int32_t language, int32_t dialect, const char *context, int32_t array,
              int32_t structure, int32_t reserved);
void gene_environnement(const char *operand);
void gene_fenvir();
void gene_utilise(const char *operand);
void gene_champ(const char *operand, int32_t language);
void gene_declare(const char *operand, int32_t language);
void gene_format(int32_t language, const char *operand);
void gene_herite(const char *operand, int32_t language);
void gene_liste(const char *operand, int32_t language, int32_t dialect, const char *context);
void gene_fdefinir(int32_t language);
void gene_definir_structure(const char *operand, int32_t language);
void gene_definir_muet(int32_t language, const char *operand);
// The expected calls of a stub in the open element: its unit ("" for none),
// its name and the text from its first '(' on.
void stub_calls_parse(const char *unit, const char *name, const char *calls);

// ---- Handlers of the dispatcher itself ----
// END, DEFINE, INCLUDE and REGISTER, for the statement being compiled.
void gene_fin(const char *operand);
void gene_definir(const char *operand);
void gene_inclure(const char *operand);
void gene_acces(int32_t language, const char *operand);
void gene_acces_service(int32_t language, const char *operand);
void gene_table(int32_t language, const char *operand);
void gene_init_base(int32_t language, const char *operand);
void gene_registre(const char *operand);
