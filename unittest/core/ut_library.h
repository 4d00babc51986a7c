// The whole state of the unit-test script compiler library, in one object
// reached through ut_lib(). Each group of members belongs to the operations
// named beside it; ut_library_reset starts a compilation afresh, so that one
// process can serve several.
#pragma once

#include "constants_table.h"
#include "expr_lex_words.h"
#include "expr_parse_words.h"
#include "name_lists.h"
#include "ribbon.h"
#include "stub_params.h"
#include "statement_state.h"
#include "var_state.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

// What the library reads but none of its operations sets: the caller fills
// it through the setters below before the first operation that needs it.
struct ut_settings {
    std::string program_path;          // the generated program file
    std::string trace_path;            // the trace description
    std::string generated_file_list;   // empty: created files are not listed
    std::string rename_path;           // empty: no rename list is written
    name_node *include_directories = nullptr;  // searched in order (default ribbon)
    std::string report_name;           // named by the trace description's close
    std::string report_file_text;
    std::string source_file_text;      // named by the trace description's open
    int32_t naming_variant = 0;        // 0 to 4: columns of the run-time names
    int32_t short_names = 0;           // run-time names without their directory
};

// Block state shared by the statement handlers (all clear at start).
struct ut_block_state {
    int32_t program_begun = 0;
    int32_t header_seen = 0;
    int32_t system_seen = 0;
    int32_t segment_declared = 0, in_segment = 0, in_far = 0, in_near = 0;
    int32_t in_environment = 0;
    int32_t in_define_structure = 0, in_define_stub = 0;
    int32_t in_initialisation = 0, in_termination = 0;
    int32_t had_initialisation = 0, had_termination = 0;
    int32_t in_service = 0, in_test = 0, in_element = 0, in_family = 0, in_simul = 0;
    int32_t block_level = 0;
    int32_t service_count = 0, test_count = 0, element_count = 0;
    int32_t native_analysis_enabled = 1;
};

// The statement being compiled: its target language, dialect and context
// word, as the caller handed them to dispatch_statement, which sets them
// before the statement's handler runs. The handlers of the statement read
// them here instead of passing them along.
struct ut_current_statement {
    int32_t language = 0;
    int32_t dialect = 0;
    std::string context;
};

// Ribbon-based lists of the library.
struct ut_name_state {
    ribbon *default_ribbon = nullptr;
    enum_table *enum_tables = nullptr;
    enum_table *enum_tail = nullptr;
    enum_literal *enum_tail_literal = nullptr;
    include_list_entry *include_head = nullptr;
    include_list_entry *include_tail = nullptr;
    include_list_entry *include_cursor = nullptr;
};

// The temporary section files, by letter: a.tmp is 0 ... k.tmp is 10. Their
// names and streams are common's section_file_slots (messages.h), which the
// fatal path closes and deletes.
enum ut_temp_file : int32_t {
    TMP_A, TMP_B, TMP_C, TMP_D, TMP_E, TMP_F, TMP_G, TMP_H, TMP_I, TMP_J, TMP_K, TMP_COUNT
};

// A side file of the program (tables, annex, constants).
struct ut_side_file {
    std::string path;
    FILE *stream = nullptr;
    int32_t open = 0;
};

// Output-file manager: section streams, redirection, side files, rename list.
struct ut_output_state {
    std::string section_path[2];
    FILE *section_stream[2] = {nullptr, nullptr};
    int32_t current_section = 0;
    int32_t section1_open = 0;
    int32_t kind0 = 0, kind1 = 0;      // temporary kinds opened and not merged
    int32_t alternate = 0;             // lines go to h.tmp
    int32_t holding = 0;               // h.tmp holds a block's text until its end (out_hold_begin)
    int32_t file_scope = 0;            // lines go to the section stream, past every temporary file
    int32_t separate_mode = 0;
    FILE *with_saved = nullptr;        // section-1 stream saved by the with mode
    std::string with_saved_path;
    ut_side_file tables, annex, constants;
    int32_t constants_enabled = 0;
    FILE *reread = nullptr;
    std::string reread_path;
    FILE *rename_stream = nullptr;
    int32_t rename_started = 0;
    int32_t rename_count = 0;
};

// One open script file.
struct input_file_frame {
    std::string path;
    FILE *stream = nullptr;
    int32_t line = 0;          // the line of messages remembered while another file is read
    int32_t file_number = 0;   // 0 for the outermost file, else its E11 number
    int32_t reserved = 0;
    input_file_frame *previous = nullptr;
};

// An open script: its path and the file it is (device and inode).
struct open_script_name {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    bool open = false;
};

// Script input: the current script, the stack of included scripts and the
// two other input files.
struct ut_input_state {
    std::string path;
    FILE *stream = nullptr;
    int32_t open = 0;
    std::vector<open_script_name> open_names;   // most recent last
    input_file_frame *frame = nullptr;
    FILE *inc_stream = nullptr;
    int32_t inc_open = 0;
    std::string inc_path;
    FILE *source_stream = nullptr;
    int32_t source_open = 0;
    std::string source_path;
};

// Trace description, program file and correspondence file.
struct ut_trace_state {
    FILE *tsf_stream = nullptr;
    int32_t tsf_open = 0;
    int32_t service_number = 0;
    int32_t item_counter = 10;
    int32_t stub_mark = 0;
    struct test_item {
        int32_t number;
        int32_t link;
    };
    std::vector<test_item> tests;
    FILE *program_stream = nullptr;
    int32_t program_open = 0;
    std::string tdc_path;
    FILE *tdc_stream = nullptr;
    int32_t tdc_open = 0;
    int32_t record_counter = 1;
    int32_t file_counter = 1;
};

// One open IF level.
struct if_level {
    int32_t state = 0;       // 1 while this level's branch is not generated
    int32_t else_seen = 0;   // the ELSE statements of this level
};

struct struct_name_entry;

// A field of a script structure (FIELD or INHERIT); its texts live in the
// ribbon of the owner's block level.
struct struct_field {
    ribbon_desc *name;              // none for a field added by INHERIT
    ribbon_desc *type_name;         // the type as written, or the inherited structure
    int32_t predefined;             // 1: a predefined type, 0: a structure
    int32_t dimensions;             // index ranges written after the field name
    struct_name_entry *structure;   // the field's structure, none for a predefined type
    struct_field *next;
};

struct struct_name_entry {
    ribbon_desc *name;
    int32_t block_level;
    struct_field *fields;
    struct_field *fields_tail;
    int32_t total_size;             // scalar leaves, nested structures with theirs
    int32_t aggregate;              // Ada's AGGREGATE word was given
    struct_name_entry *next;
};

// The open DEFINE STRUCTURE or DEFINE STUB (block flags in ut_block_state).
struct ut_definition_state {
    struct_name_entry *current_structure = nullptr;
    int32_t structure_fields = 0;   // fields accepted since the structure was opened
    std::string definition_name;    // the structure last opened
    std::string stub_name;
    std::string stub_tail;          // what follows the stub name
    bool stub_refused = false;      // the open stub is not written (defined where it cannot stand)
    // The declaration analysis flag of the block around the open stub: the
    // stub block collects its own lines wherever it stands (a test turns
    // the flag off for the lines of the service), and gives it back at its end.
    int32_t stub_outer_native_analysis = 1;
};

// The generation flags, by index: each is set while its reason to generate
// nothing holds.
enum ut_generation_flag : int32_t {
    GEN_SIMUL_PART = 0,        // a SIMUL part that the simulation switch leaves out
    GEN_SERVICE_UNSELECTED,    // the service is not selected
    GEN_TEST_UNSELECTED,       // the test is not selected
    GEN_FAMILY_UNSELECTED,     // the family is not selected
    GEN_FALSE_IF,              // a false IF branch
    GEN_VARIABLE_CODE,         // variable code in progress: no correspondence records
    GEN_FLAG_COUNT
};

// Generation flags, conditional levels, target run time, structure names
// and pending code.
struct ut_generation_state {
    int32_t flags[GEN_FLAG_COUNT] = {0, 0, 0, 0, 0, 0};
    int32_t else_count = 0;
    std::vector<if_level> levels;     // innermost last
    int32_t else_simul_seen = 0;
    std::string runtime_include;      // quoted, for "#include " lines
    std::string stamp;                // seconds at the selection
    std::string runtime_names[11];    // by ut_runtime_target
    std::string c_include;
    std::string segment_config_path;
    struct_name_entry *struct_names = nullptr;
    ribbon *level_ribbons[4] = {nullptr, nullptr, nullptr, nullptr};
    std::string pending_code;
    bool pending = false;
    int32_t pending_first_line = 0;
    int32_t pending_last_line = 0;
};

struct ut_library {
    ut_settings settings;
    ut_block_state block;
    ut_current_statement statement;   // set once per dispatch_statement
    ut_name_state names;
    ut_output_state output;
    ut_input_state input;
    ut_trace_state trace;
    ut_generation_state generation;
    expr_lex_words lexer;         // script expression lexer
    expr_parse_words evaluator;   // script expression evaluator
    constants_table constants;    // script constants
    stub_param_registry stubs;    // stubbed functions, for the whole run
    ut_statement_state statements;   // run parameters, phases, open blocks
    ut_definition_state definitions; // the open structure or stub definition
    ut_var_state variables;          // index trees, value tables and loops
};

ut_library &ut_lib();

// Puts the library back as it was before its first compilation: the state
// object (settings included), the state the stages keep in their own files,
// the files the last compilation read and wrote (so the next may read what
// the last wrote), and through the hook the build installed, the build's own state. The
// build's installation (its handler, writer and analyser rows) stays. The
// caller calls it at the start of each compilation, once the build is
// installed and before the settings. What the previous compilation left in
// its ribbons and trees is dropped, as it is at the end of a process.
void ut_library_reset();
// The reset of the build's own state, run last by ut_library_reset; none
// (the default) for the C++ build, which keeps no state of its own.
void ut_set_build_reset(void (*reset)());

// ---- Setters of the settings ----
void ut_set_program_path(const char *path);
void ut_set_trace_path(const char *path);
void ut_set_generated_file_list(const char *path);
void ut_set_rename_path(const char *path);
void ut_add_include_directory(const char *directory);
void ut_set_trace_report(const char *report_name, const char *report_file_text);
void ut_set_source_file_text(const char *text);
void ut_set_naming_variant(int32_t variant);
void ut_set_short_names(int32_t flag);
