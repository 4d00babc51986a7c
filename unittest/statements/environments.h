// Test environments: named sets of variable statements declared once by
// ENVIRONMENT and applied by USE to every element up to the end of the block
// in which the USE stands. The registry of declared environments (sorted by
// name), the USE stack with one mark per block level, the statements
// ENVIRONMENT, END ENVIRONMENT and USE, the copies made for a USE with
// arguments and the walk that instantiates the environments in use at the
// end of an element.
#pragma once

#include "name_lists.h"
#include "ribbon.h"
#include "var_records.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A STUB statement stored in an environment (C build).
struct stub_call_entry {
    stub_call_entry *next;
    ribbon_desc *stub_name;       // none for an empty text, as the two others
    ribbon_desc *function_name;
    ribbon_desc *call_text;
};

// A TABLE statement stored in an environment (C build, database statements).
struct env_table_entry;

// One declared environment, or the temporary copy of one made for a USE
// with arguments. Allocated zeroed; every text lies in the ribbon of its
// level.
struct environment {
    ribbon_desc *name;
    ribbon_desc *exception;        // the EXCEPTION text of the block, or none
    int32_t parameter_count;
    name_node *parameters;         // formal parameters, in the order written
    int32_t level;                 // 0 program part, 1 service, 2 test, 3 element
    ribbon **store;                // the ribbon reference of that level
    env_variable *variables_first, *variables_last;
    env_table_entry *tables_first, *tables_last;
    stub_call_entry *stub_calls_first, *stub_calls_last;
    int32_t instantiated;          // set during one instantiation walk
    environment *next;             // the next environment of the registry
    int32_t file_number;           // where it was declared (a copy: where it was made)
    int32_t line;
};

// One active USE.
struct use_entry {
    environment *env = nullptr;
    name_node *arguments = nullptr;  // actual arguments in the order written, or none
    ribbon **argument_store = nullptr;  // the ribbon of the USE's block level
};

// Text order of the registry: bytes compared as signed values, a prefix
// first (the order of ribbon_compare).
struct env_name_less {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// The library-wide state of the environments.
struct environment_state {
    environment *registry = nullptr;
    // Every environment of the registry by name, so that a declaration or
    // a USE finds its place without walking the list.
    std::map<std::string, environment *, env_name_less> by_name;
    environment *current = nullptr;   // the environment being declared, or none
    std::string open_name;            // the name of the open ENVIRONMENT block
    // Entry 0 is never used; entries 1 to use_stack_top are active. The
    // stack grows as USE statements come.
    std::vector<use_entry> use_stack = std::vector<use_entry>(1);
    int32_t use_stack_top = 0;
    // Per block level 0 to 3: the last entry pushed at that level or an
    // outer one.
    int32_t use_level_marks[4] = {0, 0, 0, 0};
    // 1 from an environment variable's E12 record until its checks are
    // done; the check writers then write no E12 record of their own.
    int32_t instantiation_mark = 0;
};

environment_state &env_state();
// Whether the statements are stored in an environment with parameters: its
// statements may name the parameters, which the analyser does not know
// until the arguments of a USE stand in their place.
bool env_block_with_parameters();

// ---- Operations for the other statements ----
// EXCEPTION inside an environment block: the first text is kept (stored in
// the environment's ribbon), a further one is the warning DBL_EXCEP. No
// environment (a duplicate name): nothing.
void env_exception_set(const char *text, environment *env);
// Appends a stored STUB statement to the environment (C build).
void env_exception_add(const char *stub_name, const char *function_name, const char *call_text,
                       environment *env);
// Pops the USE entries of the block that ends: 1 service, 2 test, 3 element.
void DEPILE_UTILISE(int32_t code);
// Removes the environments declared at the level; clears the level's ribbon
// when one was removed.
void env_release_level(int32_t level);
// Instantiates every environment in use, from the most recent USE down: the
// E15 and U records of each, its variables, and an empty expected exception
// filled from the most recent environment that has one. record_counter is
// the numbered-record counter, advanced here.
void env_instantiate(std::string &expected_exception, int32_t &record_counter, int32_t language,
                     int32_t dialect);

// ---- Internal operations, open for the tests ----
environment *env_declare(const char *name, int32_t level);
environment *env_find(const char *name);
// Pushes a USE entry; the list is taken over (freed when nothing is pushed).
void env_use(const char *name, int32_t level, int32_t count, name_node *arguments, ribbon **argument_store);
// A temporary copy of the entry's environment with the entry's arguments in
// place of the formal parameters; freed with env_free.
environment *env_copy_with_arguments(const use_entry &entry);
void env_stub_call_copy(const stub_call_entry *call, const use_entry &entry, environment *copy);
// Frees an environment that is not (or no longer) in the registry.
void env_free(environment *env);
// A stored text, empty for none.
std::string env_text(const ribbon_desc *desc, const environment *env);

// ---- The variable part of environments ----
// Instantiates the environment's variables (their checks and records) for
// the entry, after its E15 and U records.
void env_instantiate_variables(environment *env, const use_entry &entry, int32_t &record_counter,
                               int32_t language, int32_t dialect);
// Copies the source's variables into the copy, the entry's arguments in
// place of the formal parameters.
void env_copy_variables(const environment *source, const use_entry &entry, environment *copy);
// Frees the environment's variable list.
void env_free_variables(environment *env);
// Stores one variable statement (or one field round of a structure
// statement) in the environment: its reference cells, the entry scanned
// from the item text, every text of its options in the ribbon, and with an
// aggregate field the aggregate's name (current_value_text). range: the
// first part carries a range in an array statement; structure: one field of
// a structure expanded field by field (P records at instantiation).
void env_var_values_parse(var_statement &statement, const char *item, environment *env, ribbon *&store,
                          int32_t range, int32_t silent, int32_t structure);
// Appends a copy of the record to the environment's variables; the copy
// takes over the record's cells and entry. No environment: ERRINTFCT.
void AJOUTE_VAR_REG(const env_variable &variable, environment *env);
// Stores a copy of the variable in the copy of its environment, the USE's
// arguments in place of the formal parameters as whole words.
void env_var_values_apply(env_variable *variable, const use_entry &entry, environment *copy);
// The text with each formal parameter of the entry's environment replaced,
// as a whole word, by the entry's actual argument, pair by pair in order.
std::string env_replace_arguments(const std::string &text, const use_entry &entry);
