// Shared pieces of the C driver writer (genc_*.cpp). The line buffer, the
// brace levels, the generator state and the model helpers are the C++
// driver's (gen_internal.h); what is here is the C form of the frame, the
// statements, the value checks and the probe code.
#pragma once

#include "gen_internal.h"
#include "genc.h"

#include <set>
#include <string>

// The run-state argument of every run-time call.
#define GENC_RUN "&(xvl_ctx->xvl_ctxrun)"

// What the driver calls, found before anything is written: a static
// function that nothing calls would draw a warning from the compiler.
struct genc_uses {
    std::set<const model_entry *> ref_types;   // message types whose reference function is called
    std::set<const model_entry *> cmp_types;   // ... comparison function
    std::set<const model_entry *> dump_types;  // ... dump function
    bool waittil = false;                      // a WAITTIL calls xvl_initstates
};
extern genc_uses genc_used;

// What the C driver writes differently from the C++ one.
extern const gen_dialect genc_dialect;

// ---- Function heads ----
void genc_queue_parameter(const std::string &type, const std::string &name);
// Completes the head begun in the line buffer with the queued parameters.
void genc_prototype();

// ---- Frame ----
void genc_context_map(int32_t notshared, script_file *files);
void genc_driver_main(const char *report_name, const char *set_letters, model_scope *root, const char *date,
                      int32_t allocation, const char *thread_routine, script_file *files);
void genc_arg_instance(int rank);
void genc_arg_occid(int rank);
void genc_arg_rio(int rank);
void genc_instance_index(model_scope *root);
void genc_wait_function(model_entry *item);

// ---- Statements and blocks ----
void genc_statements(model_scope *scope);
void genc_block(model_entry *scenario);
void genc_procedure(model_entry *procedure);
void genc_init_block(model_entry *block);
void genc_term_block(model_entry *block);
void genc_excep_block(model_entry *block);
void genc_callback(model_entry *callback);
void genc_procsend(model_entry *procsend);
void genc_call(model_entry *call);
void genc_send(model_entry *send);
void genc_waittil(model_entry *waittil);
void genc_add_id(model_entry *entry);
void genc_clear_ids(model_entry *entry);
void genc_debug_stop();

// ---- VAR checks, message functions, probe ----
void genc_var_statement(model_entry *var, gen_value_context mode);
void genc_ref_msg_function(model_entry *message_type);
void genc_cmp_msg_function(model_entry *message_type);
void genc_dump_msg_function(model_entry *message_type);
void genc_selector_functions(model_scope *root);
void genc_probe(model_scope *root);
