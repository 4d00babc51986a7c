// Shared state and helpers of the C++ driver generator (gen_*.cpp). One
// driver is written per run; the state lives from gen_write_driver's entry
// to its end.
#pragma once

#include "codetext.h"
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

// The instance mode the checker found: which instances the driver serves.
enum : int32_t {
    GEN_INSTANCES_NONE = 0,       // the script declares none
    GEN_INSTANCE_FIXED = 1,       // -INSTANCE names a declared instance
    GEN_INSTANCES_ALL = 2,        // all declared instances, chosen at run time
    GEN_INSTANCE_UNDECLARED = 3,  // -INSTANCE names no declared instance
};
// The values of -ALLOCATION (where the driver's object lives) and -PROBE,
// and the -TRACE value of the circular trace.
enum : int32_t { GEN_ALLOCATION_ABSENT = 0, GEN_ALLOCATION_STACK = 1, GEN_ALLOCATION_DYNAMIC = 2 };
enum : int32_t { GEN_PROBE_ABSENT = 0, GEN_PROBE_DEFAULT = 1, GEN_PROBE_CUSTOM = 2 };
constexpr int32_t GEN_TRACE_CIRCULAR = 50;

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

// The start of one driver: the state reset, the option values copied (a
// -BUFSIZE beyond 32 bits of bytes is the fatal BADBSZVAL) and the model's
// root, which it returns (none is the internal error SCPBADPTR).
model_scope *gen_begin(const driver_request &request);

// ---- The generated-line buffer ----
// Appends printf-formatted text; the buffer grows as needed.
void gen_append(const char *format, ...) __attribute__((format(printf, 1, 2)));
void gen_append_text(const std::string &text);
void gen_append_text(const char *text);
// Appends a number as %u writes it.
void gen_append_number(uint32_t value);
// Writes the buffer as one line through the source writer and empties it.
void gen_flush_line();
// Appends and flushes: one whole line.
void gen_line(const char *format, ...) __attribute__((format(printf, 1, 2)));
void gen_text_line(const std::string &text);
void gen_empty_line();
void gen_open();   // open brace
void gen_close();  // close brace
void gen_append_cast(int32_t type_class);
// The cast of a checked value: the class's, or for an unsigned integer of
// 32 bits or more (`wide_unsigned`) the run time's unsigned type of the
// class, which keeps a value past the signed limit as it is.
void gen_append_check_cast(int32_t type_class, bool wide_unsigned);
struct gen_dialect;
// A check word of the run time for a value of an unsigned integer type of
// 32 bits or more where the dialect's run time has words of its own for
// them ("int_c" becomes "uint_c", "var_range_long_c" "var_range_ulong_c");
// the word as it stands otherwise.
std::string gen_unsigned_check_word(const std::string &word, bool wide_unsigned, const gen_dialect &d);
// The text as an operand of a prefix: inside parentheses when it holds an
// operator that binds looser than the prefix.
std::string gen_operand(const std::string &text);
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

// ---- Pieces of the frame both drivers write alike ----
// Whether a message variable, channel or communication type is used.
bool gen_entry_used(const model_entry *entry);
// The structure types of a message type and of a communication type (whose
// connection id field is declared as the id type followed by `id_declarator`
// and the field name).
void gen_message_type_struct(const model_entry *message_type);
void gen_comm_type_struct(const model_entry *comm_type, const char *id_declarator);
// The loops that clear a message type's definitions and a communication
// type's channel ids.
void gen_message_type_reset(const model_entry *message_type);
void gen_comm_type_reset(const model_entry *comm_type);
// The storage of a file variable as the analyser gives it.
enum : uint32_t { GEN_STORAGE_TYPEDEF_OR_FUNCTION = 0, GEN_STORAGE_ORDINARY = 1, GEN_STORAGE_STATIC = 2 };
// The script files' own variables (walked in reading order), each marked
// when a SHARE names it.
struct gen_file_variable {
    std::string name;
    uint32_t storage = 0;
    bool shared = false;
};
std::vector<gen_file_variable> gen_file_variables(model_scope *root, script_file *files);
// The include lines of the interface files (their names through `name_text`);
// then, in the probe run, the probe header's include line and the probe
// written by `probe`, the driver closed: true when so.
bool gen_interface_includes_and_probe(const driver_request &request, model_scope *root,
                                      std::string (*name_text)(const char *name), void (*probe)(model_scope *root));

// ---- Writers of the other parts ----
void gen_member_functions(model_scope *root);
void gen_initstates(model_scope *root);
// The resets of every message variable's states (the body of
// xvl_initstates, shared by both drivers).
void gen_message_state_resets(model_scope *root);
void gen_driver_entry();
void gen_instance_index(model_scope *root);
struct gen_dialect;
// What the two drivers' entry routines write differently in the pieces
// they share.
struct gen_entry_texts {
    const char *object;          // what stands before a run-time call ("" for none)
    const char *tester_naming;   // the tester's name
    void (*boot)();              // the test of the link to the tester (priv_boot_tagtlk)
    const char *instance_name;   // the executed instance's name
    const char *name_gap;        // what stands between the comma and that name in its comparison
    const char *instance_number; // the executed instance's index
    const char *table_type;      // the element type of the thread routine's table of instance names
};
// The table of the declared instances' names for thread routine `routine`
// (nothing without an instance).
void gen_instance_table(model_scope *root, const char *routine, const char *element_type);
// The index of the executed instance from its name.
void gen_instance_index_of(model_scope *root, const gen_entry_texts &texts);
// The start of the dynamic following: the link to the tester, the
// notification of every script file (of the date's sum) and the
// declaration of the top-level scenario's file.
void gen_dynamic_flow_start(model_entry *top, const char *date, script_file *files, const gen_entry_texts &texts,
                            const gen_dialect &d);
// The sum of (character code - 32) over the date text.
int64_t gen_date_sum(const char *date);
// The file-table record of file index k (the oldest), none when absent.
const script_file *gen_file_of_index(script_file *files, uint32_t k);

void gen_scenario(model_entry *scenario);
// The function of a selected scenario one level deeper: `leaf` writes one
// of statements, `container` one that calls its sub-scenarios.
void gen_scenario_function(model_entry *scenario, void (*leaf)(model_entry *), void (*container)(model_entry *));
void gen_procedure(model_entry *procedure);
void gen_callback(model_entry *callback);
void gen_procsend(model_entry *procsend);
// What the two drivers write differently in a callback or procsend function.
struct gen_callback_lines {
    // The function's head, its opening brace and the locals of the message
    // and the connection ids (`all_ids`: every id of the channel at once).
    void (*head)(model_entry *entry, const desc_callback &desc, bool is_callback, bool all_ids);
    bool native_statements_lead;  // a leading native statement stands before the body, not in it
    // After the debug declaration: the copies of the message and the ids into the locals (none when null).
    void (*copy_in)(const desc_callback &desc, bool is_callback, bool all_ids);
    void (*body)(model_scope *statements);
    // After a callback's body: the copy of the message back (none when null).
    void (*copy_out)(const desc_callback &desc);
};
// The function of a callback (`is_callback`) or a procsend, when used.
void gen_callback_function(model_entry *entry, bool is_callback, const gen_callback_lines &lines);
void gen_block_member(model_entry *block);
// What the two drivers write differently in a container scenario's calls
// of its selected sub-scenarios.
struct gen_container_lines {
    // A block call's else branch (but an EXCEPTION block's) braced and
    // followed by the level flush.
    bool braced_block_else;
    // The run of sub-scenario `sub` (its name `name` as a string literal's text) between its chronometer marks.
    void (*run)(model_entry *sub, const desc_scenario &c, const std::string &name, int depth);
    bool local_state_always;  // the local state declared without a selected sub-scenario too
    bool counter_per_call;    // the loop counter set before a sub-scenario run once (else once at the head)
    bool flush_before_start;  // the level flush also before the run
};
// The body of a container scenario's function after its head: the calls of
// the selected sub-scenarios of its scope, each with the blocks before it,
// its loop and its outcome, then the function's state returned.
void gen_container_body(model_scope *scope, const gen_container_lines &lines, const gen_dialect &d);
// The call of an INITIALIZATION, EXCEPTION or TERMINATION block with its
// records and its outcome.
void gen_block_call(model_entry *block, bool braced_else, const gen_dialect &d);
// The trace buffer's flushes, at the trace level and at the highest
// priority, when nested scenarios flush.
void gen_trace_flush_level(const gen_dialect &d);
void gen_trace_flush_max(const gen_dialect &d);
// The words of an INITIALIZATION (1), TERMINATION (2) or EXCEPTION (3)
// block's run-time calls.
struct gen_block_words {
    int kind;            // the kind in the block's trace
    const char *before;  // binit, bterm, bexcep
    const char *after;   // ainit, aterm, aexcep
};
gen_block_words gen_block_words_of(const model_entry *block);
// The phase written in a block's trace.
enum : int { GEN_BLOCK_END = 0, GEN_BLOCK_START = 1 };
// The dynamic-following trace of a block's start or end.
void gen_block_trace(const desc_block &desc, const model_entry *block, int kind, int phase, const gen_dialect &d);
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
// The filter test of a statement over the run time's filter array.
// Whether a statement carries a filter condition.
bool gen_has_filter(const model_entry *e);
void gen_filter_condition(const char *filter, const char *array = "xvl_runtime.xvl_ctxfilter");
// A statement written by `write` (which tells whether the statements after
// it are written), under its filter condition on the filter `array` when it
// carries one.
template <class Write> bool gen_under_filter(model_entry *entry, const char *array, Write write)
{
    const bool filtered = gen_has_filter(entry);
    if (filtered) {
        gen_filter_condition(entry->extra->c_str(), array);
        gen_open();
    }
    const bool go_on = write();
    if (filtered)
        gen_close();
    return go_on;
}
// The instance test of a statement (opened block) over the driver's instance number.
void gen_instance_condition(model_entry *first_reference, const char *instance_number);
void gen_local_declaration(model_entry *entry);
void gen_call_arguments(model_scope *arguments);
// One argument of a list on the current line, after a comma unless it is
// the `first`; `operand` gives the text an address is taken of.
void gen_append_argument(const desc_call_argument &arg, bool &first, std::string (*operand)(const std::string &text));
// The entries of a scope: an argument list met as a scope is appended to
// the current line (the text an address is taken of through `operand`);
// `write` writes every other entry (false: the rest of the scope is not
// written).
template <class Write>
void gen_scope_entries(model_scope *scope, std::string (*operand)(const std::string &text), Write write)
{
    bool first_argument = true;
    for (model_entry *e = scope ? scope->first : nullptr; e; e = e->next) {
        if (e->kind == ENTRY_CALL_ARGUMENT) {
            gen_append_argument(gen_desc<desc_call_argument>(e), first_argument, operand);
            continue;
        }
        if (!write(e))
            break;
    }
}

// ---- CALL classes shared by both drivers ----
// The class of a formal parameter (API 34 or procedure 37), 17 without one.
int32_t gen_formal_class(const model_entry *parameter);
// The type text a variable of the parameter is declared with.
std::string gen_formal_type_text(const model_entry *parameter);
// The type a pointer type text points to, without the qualifiers of that
// type itself: the type of the variable a value given by address (REF)
// without an argument variable is put in; empty when the text is no plain
// pointer to a type a variable can be declared with.
std::string gen_pointee_type_text(const std::string &text);
// The type of the driver's own variable passed for a parameter of the type
// text: an lvalue reference's referred type (a reference would have nothing
// to refer to), without the qualifiers of the type itself ("int const &" and
// "const int" give "int": the variable is assigned before the call); empty
// where the text is kept as it stands.
std::string gen_passed_type_text(const std::string &text);
int32_t gen_formal_size(const model_entry *parameter);
// The class of the assignment of an argument's input value to its variable.
int32_t gen_assignment_class(const desc_call_argument &arg);
// The class of an argument's check; -1 when the argument gets none.
int32_t gen_argument_check_class(const desc_call_argument &arg);
// "int_c", "char_c", ... "pointer_c": the check word of a class.
const char *gen_check_word(int32_t type_class);
// "R = " for a CALL's return variable R; a generated one is declared there
// with the type of the function's return.
void gen_append_return_assignment(const desc_call &desc);
// The class default of an empty check slot, with its ", ".
const char *gen_class_default(int32_t type_class);

void gen_waittil(model_entry *waittil);
void gen_waittil_end(model_entry *waittil);
void gen_wait_member(model_entry *item);
void gen_send(model_entry *send);

// One reception item of a WAITTIL with what it refers to.
struct gen_reception {
    model_entry *channel;
    model_entry *comm;
    model_entry *variable;
    model_entry *type;
    model_entry *callback;
};
std::vector<gen_reception> gen_receptions_of(const desc_waittil &w);

// The callback a polling step calls: that of message type `type_name`
// (virtual: it takes a type derived from the polled one).
struct gen_poll_callback_choice {
    const char *type_name;
    bool is_virtual;
};
// What the two drivers write differently in the polling of one message type
// on one channel.
struct gen_poll_lines {
    bool virtual_callbacks;  // the callback is the one the first reception of the type names, maybe virtual
    // After a callback read a message: its event, its trace and its dump.
    void (*read)(model_entry *waittil, const desc_waittil &w, model_entry *channel, model_entry *type,
                 const gen_poll_callback_choice &callback);
    // The test that message variable `i` of message type `m` matches the
    // received message (the reception's states on channel `cn`, `k` set
    // before it when needed).
    void (*compare)(const char *m, uint32_t i, uint32_t cn, uint32_t k, const gen_poll_callback_choice &callback);
    void (*definition)(uint32_t record);  // the record of the last definition of a matched variable
    const char *log_date;                 // the date of the received message
};
// What the C++ and the C driver write differently in the statements they
// share: the form of a run-time call and of the driver's own names, the
// trace blocks' layout and the polling of one message type on one channel.
struct gen_dialect {
    // A run-time call: `opening` is the function's name with what stands
    // before its arguments ("waittil ("), `args` its arguments.
    std::string (*run_call)(const char *opening, const std::string &args);
    // The same where no space follows the run state's comma ("brdv(").
    std::string (*glued_call)(const char *opening, const std::string &args);
    const char *context_argument;  // the first argument of the driver's own functions, with its comma
    const char *context_only;      // the same when it is the only one
    const char *wait_time;         // the wait clock variable
    const char *callback_context;  // the first argument of a callback, with its comma
    const char *state_opening;     // the run-time call that records a matching's state
    std::string (*string_text)(const char *text); // a name in a string literal
    bool blank_after_blocks;       // an empty line closes the trace and no-definition blocks
    bool one_line_conditions;      // the no-definition and no-id conditions on one line
    bool guarded_channels;         // a channel's polling only when it has ids
    std::string (*comment_text)(const char *name); // a communication type's name in its comment
    const gen_poll_lines *poll;  // the polling of one message type on one channel
    const char *tag_channel;       // the socket and time-out arguments of priv_interrecv
    void (*statements)(model_scope *scope); // the statements of a scope
    // The opening of the check function of a value, up to its first argument.
    std::string (*check_call)(const char *check_word);
    bool cast_results;             // a call's result cast to its return variable's class
    // the run time's checks of unsigned integers of 32 bits or more have
    // words of their own (the C run time's are typed; the C++ one's take
    // any type)
    bool unsigned_words;
};
// The C++ driver's.
extern const gen_dialect gen_cpp_dialect;

// Statements both drivers write alike but for the dialect's texts.
void gen_interrecv_statement(model_entry *entry, const gen_dialect &d);
void gen_rendezvous_statement(model_entry *entry, const gen_dialect &d);
void gen_def_message_statement(model_entry *entry, const gen_dialect &d);
// "xvl_channel_C[k]" of a channel entry.
std::string gen_channel_slot(const model_entry *channel);
// The clearing of a channel's connection ids.
void gen_clear_ids(model_entry *entry);
// A statement of the kinds both drivers write alike; false for the others.
bool gen_common_statement(model_entry *e, const gen_dialect &d);
void gen_while_statement(model_entry *entry, const gen_dialect &d);
void gen_if_statement(model_entry *entry, const gen_dialect &d);
void gen_case_statement(model_entry *entry, const gen_dialect &d);
// The label of a WHEN branch.
void gen_when_values(model_entry *entry);
// The assignments of a call's input arguments to their variables.
void gen_call_input_assignments(model_scope *arguments);
// The call of an API function with its return assignment, then the checks
// of its arguments and of its return value.
void gen_api_call_and_checks(model_entry *call, const gen_dialect &d);
// The begin and end records of the procedure a call calls.
struct gen_procedure_records {
    uint32_t begin;
    uint32_t end;
};
gen_procedure_records gen_procedure_records_of(const model_entry *call);
// The block of a procedure call with its result variable.
void gen_procedure_call_open();
// The test of a procedure's result: the debug stop after a failure, else a
// return with a result that is not 1; then the end of the call's block.
void gen_procedure_result_check();

// The WAITTIL statement: its checks, its clock loop and its polling.
void gen_waittil_statement(model_entry *waittil, const gen_dialect &d);
// The end of a WAITTIL: its matchings' states and the verdict.
void gen_waittil_ending(model_entry *waittil, const gen_dialect &d);
// The call of callback `callback_type`_ON_`comm` for one polled channel (in
// the loop over its ids without multiplexing) and the end of the WAITTIL
// when the callback ends it.
void gen_poll_callback(model_entry *waittil, const desc_waittil &w, model_entry *comm, model_entry *channel,
                       const char *callback_type, const char *m, const gen_dialect &d);
// The polling of message type `type` on `channel` of `comm`: the callback's
// call, what a read message sets and the step's clock.
void gen_poll_message_type(model_entry *waittil, const desc_waittil &w, const std::vector<gen_reception> &all,
                           model_entry *comm, model_entry *channel, model_entry *type, const gen_dialect &d);
// The test of the WAIT function of WAITTIL `number` that ends the loop.
void gen_wait_test(uint32_t number, const gen_dialect &d);
// The comment of a polled message type and, on a channel without
// multiplexing, the loop over its connection ids.
void gen_poll_head(const char *message_type, const char *comm_name, uint32_t channel_number, bool mux);
// The names a SEND writes: its message type and variable, the
// communication type and the number of its channel.
struct gen_send_names {
    const char *message_type;
    const char *variable;
    const char *comm;
    uint32_t channel;
};
gen_send_names gen_send_names_of(const desc_send &s);
// The loop of a SEND over the channel's connection ids through the procsend.
void gen_send_loop(const char *comm_name, uint32_t channel_number, const char *procsend, const gen_dialect &d);
// The end of a SEND: outside the debug build a procsend that failed ends
// the scenario.
void gen_send_end();
// What a reception of a variable compared with the received message sets.
void gen_reception_states(const char *m, uint32_t i, uint32_t cn, uint32_t k);
// The wait clock after a polling step: the log date when a reception
// matched, else the run time's wait time.
void gen_poll_clock(const std::string &log_date, const gen_dialect &d);

// ---- The value-tree walk shared by both drivers ----
// What a walk over a value tree is for, which decides what its checks
// write. The first three are the descriptor codes of the value trees, so
// that a VAR statement's tree is walked in the context of its own code; the
// other two are the dumps of the message functions.
enum class gen_value_context : uint32_t {
    assign_reference = DESC_VALUE_INIT,     // 112: assignment of a message definition's expected values
    var_check = DESC_VALUE_CHECK,           // 113: a VAR statement
    compare_received = DESC_VALUE_COMPARE,  // 135: the message comparison function
    dump_reference = 144,                   // the message reference function (dump of reference values)
    dump_received = 145,                    // the message dump function (dump of a received message)
};
// The display format of a value node (`value_format`): the check function
// of a character and the numeric base of reports.
enum : int32_t {
    GEN_FORMAT_HEX = 0,
    GEN_FORMAT_DECIMAL = 1,
    GEN_FORMAT_BINARY = 2,
    GEN_FORMAT_UNSIGNED = 3,
    GEN_FORMAT_FIXED = 4,
    GEN_FORMAT_EXPONENT = 5,
    GEN_FORMAT_DEFAULT = 6,
};

// The context of a VAR statement's walk: its descriptor's code (a VAR
// check when it has no descriptor).
inline gen_value_context gen_var_context(const model_entry *var)
{
    return gen_value_context(var->descriptor ? var->descriptor->code : DESC_VALUE_CHECK);
}
void gen_var_statement(model_entry *var, gen_value_context context);
// The cases of a compare function's switch, one per usable definition of
// the message type, each the definition's statements by `statement`.
void gen_definition_cases(model_entry *type, const char *m,
                          void (*statement)(model_entry *var, gen_value_context context));
// The cases of a reference function's switch, each the definition's record
// by `definition` and its statements by `statement`.
void gen_reference_cases(model_entry *type, const char *m,
                         void (*statement)(model_entry *var, gen_value_context context),
                         void (*definition)(uint32_t record));

struct gen_walk {
    std::string variable;  // access path of the checked variable
    std::string value;     // access path of a value taken as a whole
    int depth = 0;         // loop level I<depth>
};
// "var_" (a VAR statement), "cmp_" (the comparison function) or "dmp_" (others).
const char *gen_context_word(gen_value_context context);
// The paths of a node with a name part (leaves, structures, unions).
gen_walk gen_named_paths(const gen_walk &w, const model_entry *e);

// What the two drivers write differently in the walk over a VAR
// statement's value nodes: the runtime calls that bracket arrays, ranges,
// structures and unions, a union taken whole, and the checks of a leaf and
// of a range of values.
struct gen_value_lines {
    void (*vartab)(uint32_t record);
    void (*varplage)(uint32_t record, int32_t low, int32_t high);
    void (*varplage_end)(uint32_t record);
    void (*varstruct)(uint32_t record);
    void (*setflagrt)();
    void (*assign_union)(const std::string &variable, const std::string &value);
    void (*varreset)();
    void (*leaf_check)(const model_entry *e, const gen_walk &w, int element, gen_value_context context);
    void (*range_check)(const model_entry *e, const gen_walk &w, int element, gen_value_context context);
    // The run-time call `name` of a VAR statement's begin or end record.
    std::string (*var_call)(const char *name, uint32_t record);
    const char *statement_begin;  // the name that opens a VAR statement (context var_check)
    const char *statement_end;    // the name that ends it, whose result is the verdict
};
// A VAR statement's checks (and those of the reference, comparison and
// dump functions, by `context`) between its begin and end records.
void gen_var_checks(model_entry *var, gen_value_context context, const gen_value_lines &lines);
// The call of a range check (context var_check, compare_received or
// dump_reference): the value (but in a dump of reference values), the two bounds and the display base.
void gen_range_check_call(const model_entry *e, const gen_walk &w, int element, gen_value_context context,
                          const gen_dialect &d);
// The checks of the value nodes of a scope, its nested nodes walked in
// turn.
void gen_value_checks(const gen_value_lines &lines, const gen_walk &w, model_scope *scope, gen_value_context context);
// The replacement followed by the path after "xvl_msgrcv" when it holds it.
std::string gen_after_message_name(const std::string &path, const char *replacement);
// The path of a message variable's bound ("xvl_Min_" or "xvl_Max_" and the
// path): a path the analyser wrapped whole in parentheses ("(m1.a)") is
// written without them, so that the bound's name and the path stay one name.
std::string gen_message_bound(const char *prefix, const std::string &path);
// The display-base argument of a plain check and of a range check.
const char *gen_plain_base(int32_t type_class, int32_t format);
const char *gen_range_base(int32_t type_class, int32_t format);
// "var_int_c", "cmp_char_c", "dmp_bytetab_c", ...: the check word of a leaf.
std::string gen_value_check_word(int32_t type_class, int32_t format, gen_value_context context);
// "I<n> = <lo>;" for equal bounds, else the for loop over I<n>.
void gen_loop_header(int index, int32_t lo, int32_t hi);
// The selector text of a union at the variable path, for the current
// message type: "XVL_<m>.select" or "XVL_<m>.<rest>.select".
std::string gen_selector_text(const std::string &variable_path);

void gen_ref_msg_function(model_entry *message_type);
void gen_cmp_msg_function(model_entry *message_type);
void gen_dump_msg_function(model_entry *message_type);
void gen_selector_functions(model_scope *root);
// Whether a DEF_MESSAGE definition (entry 45) gets a case of the message
// functions: active, with a value tree, on a used message variable.
bool gen_definition_usable(const model_entry *definition);
// The selector paths of every message type with a dump definition, in order.
void gen_collect_select_names(model_scope *root, std::vector<std::string> &selectors);

void gen_probe(model_scope *root);

// A WAITTIL or SEND that the probe's decoder replays.
struct gen_traced_event {
    model_entry *entry;
    model_entry *type;  // message type of the event
    std::string label;  // XVL_TDC_RECV_<v>_<ch> or XVL_TDC_SEND_<v>_<ch>
    bool written = false;
};
// The WAITTIL and SEND entries of the first scope inside the top-level
// scenario, in order, without descending into nested scopes.
std::vector<gen_traced_event> gen_collect_probe_events(model_scope *root);
// Whether the probe header defines XVL_TDC_DEFM_<variable>: a definition
// of the variable with expected values in its message type's scope.
bool gen_has_definition_number(model_entry *type, const model_entry *variable);
// True when the trace description holds the records of the message type
// (a definition or a send put it there): only then does the probe header
// give it the numbers XVL_TDC_EVT_ and XVL_TDC_EEVT_.
bool gen_type_has_records(const model_entry *type);
void gen_probe_stop();
// What the two drivers' trace decoders (xvl_decode) write differently.
struct gen_decoder_texts {
    void (*head)(bool custom);  // the function's head
    const char *runtime;        // what stands before a run-time function's name
    const char *run_state;      // the run-time calls' first argument, "" for none
    const char *end_send;       // the name of the run-time function that ends a send
    void (*dump)(const char *type); // the call of a message type's dump function
};
// The decoder that replays a traced event into the report; `custom` for
// the CUSTOM probe, whose events carry their date.
void gen_probe_decoder(model_scope *root, bool custom, const gen_decoder_texts &texts);
// The probe header's macros and declarations: `instance_text` is the
// instance name's argument of xvl_create_probe, `extern_word` the words that
// declare the probe's functions.
void gen_probe_header(bool custom, const char *instance_text, const char *extern_word);

// The cases of xvl_set_selector, one per selector name (each named in the
// probe header by its flattened name), the selector reached through
// `target` ("" for a plain name).
void gen_selector_cases(const std::vector<std::string> &selectors, const char *target);
// The reading loop of xvl_dump_inst after its context's declaration, the
// function's end, and the native lines that follow it.
void gen_probe_replay(model_scope *root);
// The values of an argument's or the return value's check after the name of
// its check function, up to the end of the line.
void gen_argument_check_values(const desc_call_argument &arg, int32_t c, uint32_t record);
void gen_return_check_values(const desc_call &desc, int32_t c, uint32_t record);
// After a block that ended with a state: in the debug build the global
// state and the return of a stop, else the state made even and returned.
void gen_block_state_return();
// The number of a channel within its communication type.
uint32_t gen_channel_number(const model_entry *channel);
// A communication type that multiplexes its channels' ids.
bool gen_multiplexing(const model_entry *comm);
// The end of a WAITTIL that failed: the debug build goes on, else the
// driver returns 1.
void gen_waittil_debug_end();
