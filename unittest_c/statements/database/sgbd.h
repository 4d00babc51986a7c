// The database statements of the C build (ACCESS, SERVICE_ACCESS, INIT_BASE,
// TABLE): the accesses and connection settings per block level, the tables
// the statements name, the table descriptions read from the base through the
// helper program, and the database run-time calls written into the program.
#pragma once

#include "env_tables.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct environment;

// The switches of the database part that no operation sets (0 at start):
// the database language (the statements are refused without it), the
// output capture (VA => names the file of the final content) and the table
// save switch (no program save and restore blocks). Set before the first
// statement.
void ut_set_sgbd_switches(int32_t database_language, int32_t capture, int32_t no_table_save);

// One account of a base for a block level.
struct sgbd_access_entry {
    std::string base, user, password, option;
    int32_t declared = 0;
};

// How the elements connect to a base and disconnect from it.
struct sgbd_service_setting {
    std::string base;
    int32_t connection = 4;      // 0..4
    int32_t disconnection = 6;   // 5 or 6
};

struct sgbd_declared {
    std::string table;
    std::string save_file;
};

// The description of one table of a base.
struct sgbd_table_description {
    std::string base, table;
    std::vector<std::string> fields;
};

struct sgbd_state {
    int32_t capture = 0;
    int32_t no_table_save = 0;
    int32_t description_usable = 1;
    std::vector<sgbd_access_entry> accesses[4];
    std::vector<sgbd_service_setting> settings[4];
    std::vector<sgbd_declared> declared;
    std::unordered_set<std::string> declared_names;
    std::vector<sgbd_table_description> descriptions;
    std::unordered_map<std::string, size_t> description_of_table;   // the first of that name
    std::unordered_set<std::string> described_bases;
    std::vector<std::string> bases;                                   // in the order of first appearance
    std::unordered_set<std::string> base_names;
    std::string init_base[2][2];                                      // levels 0 and 1: two files each
};
sgbd_state &sgbd();

// ---- Statement handlers ----
void gene_acces_c(int32_t language, const char *text);
void gene_acces_service_c(int32_t language, const char *text);
void gene_init_base_c(int32_t language, const char *text);
void gene_table_c(int32_t language, const char *text);

// ---- Statement services ----
// Stores an access for the level, reading the base's description first
// when none is known.
void sgbd_access_record(int32_t level, const sgbd_access_entry &access);
// Reads the helper's records into table descriptions of the base.
void sgbd_parse_description(const char *base, const std::vector<std::string> &records);
// 1 when the statement parsed; the messages are given.
int32_t sgbd_parse_table_statement(const char *text, sgbd_table_statement &statement);
// The file, link and name checks of a statement about to be generated.
int32_t sgbd_check_value_lists(sgbd_table_statement &statement);
void sgbd_table_declare(const std::string &table);
// The first TABLE of an element: the connection lines.
void sgbd_element_connect();
// The initial and final lines of a table, numbered n.
void sgbd_write_table_load_unload(sgbd_table_statement &statement, int32_t number);
// The environment's accesses and stored tables, at the end of an element.
void sgbd_env_tables(environment *env, int32_t &record_counter, int32_t language);

// ---- The checks of a table ----
int32_t sgbd_field_checks(sgbd_table_statement &statement, int32_t &record, int32_t language, int32_t define);
int32_t sgbd_field_load_unload(sgbd_table_statement &statement, int32_t record);
void sgbd_field_trace_text(const sgbd_table_statement &statement, int32_t &record);

// ---- Texts ----
// The text between the double quotes of a C string.
std::string sgbd_c_text(const std::string &text);
