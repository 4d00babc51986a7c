// Shared state and helpers of the C++ driver generator (gen_*.cpp). One
// driver is written per run; the state lives from gen_write_driver's entry
// to its end.
#pragma once

#include "model.h"
#include "writers.h"

#include <cstdio>
#include <string>
#include <vector>

// One exception-handler list with its catch-all slot.
struct gen_handler_list {
    std::vector<model_entry *> handlers;  // head first
    model_entry *catch_all = nullptr;
};

struct gen_state {
    driver_request request{};
    const char *instance = nullptr;
    int32_t instance_mode = 0;
    int32_t timer_count = 0;
    int32_t trace = 0;
    int64_t buffer_size = 0;       // bytes
    int32_t probe = 0;
    int32_t depth = 0;             // scenario depth, numbers J0 to J20
    gen_handler_list script_handlers;
    gen_handler_list block_handlers;
    bool in_dump = false;          // a dump function is being written
    bool in_compare = false;       // a comparison function is being written
    std::string message_type;      // the current message type's name
    FILE *probe_header = nullptr;  // open in probe mode only
};

extern gen_state gen;

// ---- The generated-line buffer ----
// Appends printf-formatted text; the buffer grows as needed.
void gen_append(const char *format, ...) __attribute__((format(printf, 1, 2)));
void gen_append_text(const std::string &text);
// Writes the buffer as one line through the source writer and empties it.
void gen_flush_line();
// Appends and flushes: one whole line.
void gen_line(const char *format, ...) __attribute__((format(printf, 1, 2)));
void gen_text_line(const std::string &text);
void gen_empty_line();
void gen_open();   // open brace
void gen_close();  // close brace
void gen_append_cast(int32_t type_class);
void gen_return(const char *text);
void gen_debug_stop();
void gen_debug_declaration();
void gen_debug_return();
void gen_native_line(const model_entry *entry);
void gen_timer_index(const model_entry *entry);
void gen_timer_reset(const model_entry *entry);
// Whether the trace buffer is in use (trace level and buffer size above 0).
bool gen_trace_buffer();
// The flush condition of nested scenarios and blocks.
bool gen_trace_flush();

// Internal errors of the generator (status 9).
[[noreturn]] void gen_internal(const char *code, long value);
[[noreturn]] void gen_internal_text(const char *code, const char *text);

// ---- Model access ----
const char *gen_name(const model_entry *entry);  // "" for none
template <class T> T &gen_desc(model_entry *entry)
{
    if (entry == nullptr || entry->descriptor == nullptr)
        gen_internal("DSCCODUNK", entry ? long(entry->kind) : -1L);
    return entry->descriptor->as<T>();
}
template <class T> const T &gen_desc(const model_entry *entry)
{
    if (entry == nullptr || entry->descriptor == nullptr)
        gen_internal("DSCCODUNK", entry ? long(entry->kind) : -1L);
    return entry->descriptor->as<T>();
}
model_scope *gen_scope(const model_entry *entry);  // the descriptor's scope, none without
model_scope *gen_root();
// The text as a C string literal's content: '\' and '"' escaped, a line end
// or another control character as an octal escape.
std::string gen_c_string(const char *text);
// A file name put inside a comment: "*/" broken, line ends made blanks.
std::string gen_comment_text(const char *text);
// A text put in a "//" comment: line ends made blanks.
std::string gen_line_comment_text(const char *text);

// ---- Writers of the other parts ----
void gen_member_functions(model_scope *root);
void gen_initstates(model_scope *root);
void gen_driver_entry();
void gen_instance_index(model_scope *root);

void gen_scenario(model_entry *scenario);
void gen_procedure(model_entry *procedure);
void gen_callback(model_entry *callback);
void gen_procsend(model_entry *procsend);
void gen_block_member(model_entry *block);
// The name of a block: "xvl_P%d" for the procedure form, else "xvl_i%d",
// "xvl_t%d" or "xvl_e%d" with the owner's record number.
std::string gen_block_name(const model_entry *block);
void gen_block_statements(model_scope *scope);
void gen_record_handler(model_entry *handler, gen_handler_list &list);
void gen_clear_handlers();
void gen_catch_clauses(uint32_t end_record);

void gen_statements(model_scope *scope);
// One entry under its execution filter; `body` for the body frame's rules.
void gen_statement(model_entry *entry, bool body);
void gen_filter_condition(const char *filter);
void gen_instance_condition(model_entry *first_reference);
void gen_local_declaration(model_entry *entry);
void gen_call_arguments(model_scope *arguments);

void gen_waittil(model_entry *waittil);
void gen_waittil_end(model_entry *waittil);
void gen_wait_member(model_entry *item);
void gen_send(model_entry *send);

void gen_var_statement(model_entry *var, uint32_t context);

void gen_ref_msg_function(model_entry *message_type);
void gen_cmp_msg_function(model_entry *message_type);
void gen_dump_msg_function(model_entry *message_type);
void gen_selector_functions(model_scope *root);

void gen_probe(model_scope *root);
void gen_probe_stop();
