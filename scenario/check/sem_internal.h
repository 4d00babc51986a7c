// What the parts of the semantic checker share: the run's checker state and
// the operations one part calls in another. Nothing outside the checker
// includes this header (sem.h is its public face).
#pragma once

#include "decl_ops.h"
#include "model.h"
#include "node_kinds.h"
#include "sem.h"

#include <QString>

#include <cstdint>
#include <string>


// Trace levels of -TRACE.
constexpr int32_t TRACE_CIRCULAR = 50;

// The checker's state for one run; reset at the start of sem_check_script.
// The driver's loop variables: I0 to I20 for array levels, J0 to J20 for
// scenario depths (both declared to the analyser at the check's start).
constexpr int32_t SEM_MAX_LOOP_DEPTH = 20;

struct sem_state {
    model_scope *root = nullptr;
    script_file *files = nullptr;
    opt_name_list *family = nullptr;
    opt_name_list *exfamily = nullptr;
    opt_name_list *scn = nullptr;
    opt_name_list *exscn = nullptr;
    const char *instance = nullptr;  // -INSTANCE, none when absent
    int32_t fast = 1;
    int32_t trace = 0;
    int32_t style = 0;

    // Declarations
    std::string pending;             // native lines not yet analysed
    bool has_pending = false;
    uint32_t pending_line = 0;
    const char *pending_file = nullptr;
    std::string scope_name;          // analyser scope of the body being checked
    int32_t block_level = 0;
    bool statements_seen = false;
    bool nest_refused = false;   // a scenario nested too deep was refused with what it holds
    bool trigger_refused = false; // TRIGGER was refused by the C++ compiler (reported once)
    bool in_procedure = false;
    uint32_t message_types = 0;
    uint32_t channel_max = 0;
    const char *declaration_file = nullptr;

    // Statements
    uint32_t timer_number = 0;
    uint32_t def_message_number = 1;
    uint32_t ignored_flush = 0;
    uint32_t ignored_on = 0;
    uint32_t ignored_off = 0;
    uint32_t generated_names = 0;
    uint32_t waittil_number = 0;

    // Instances
    int32_t instance_mode = 0;
    int32_t fixed_instance = 1;
    uint32_t instance_number = 2;
    int32_t instance_depth = 0;
};

extern sem_state sem;

// ---- Messages, located at a node ----
void sem_error(const script_node *node, const char *code, const QString &argument);
void sem_warning(const script_node *node, const char *code, const QString &argument);
void sem_info(const script_node *node, const char *code, const QString &argument);
QString sem_qtext(const char *text);
QString sem_qtext(const std::string &text);
// STXNODNWT with the node's own kind (the dispatchers' unexpected node).
[[noreturn]] void sem_unexpected_node(const script_node *node);
// STXNODNIL located at a node near the missing one.
[[noreturn]] void sem_missing_node(const script_node *near);

// The node's text, "" for none.
const char *sem_node_text(const script_node *node);
// An entry made for a statement or declaration node: its file, number, line.
model_entry *sem_add_at(model_scope *scope, uint32_t kind, const char *name, const script_node *node,
                        const char *extra);

// ---- Declarations ----
void sem_check_declaration(script_node *node, model_scope *scope);
void sem_flush_native_decls(const char *file_name);
void sem_collect_native_lines(script_node *block, model_scope *scope);
// Through the preprocessor, then declared in the analyser scope.
void sem_declare_text(const std::string &text, const char *scope, const script_node *at);
void sem_declare_catch(script_node *node, model_scope *scope, const char *filter);

// ---- Bodies and statements ----
void sem_check_instance_blocks(script_node *body, model_scope *scope);
void sem_check_statement(script_node *node, model_scope *scope);
void sem_check_statement_list(script_node *list, model_scope *scope);
void sem_declare_timer(script_node *node, model_scope *scope, const char *filter);
int32_t sem_name_scope(const char *name);
bool sem_scope_contains_kind(model_scope *scope, uint32_t kind);
void sem_mark_called_procedures(model_scope *scope);
// The type class of an expression text in the current analyser scope.
scenario_type_class sem_expr_class(const std::string &text, const script_node *at, int32_t *size = nullptr);
// The same for a text the driver writes as it stands (a condition, a
// selector, a PAUSE or PRINT value): an unknown name or field in it is an
// error, not a warning, and so is an integer constant no compiler accepts.
scenario_type_class sem_condition_class(const std::string &text, const script_node *at);
// The same for a text the driver tests as a truth value (an IF or WHILE
// condition, a WAITTIL condition or end condition): a structure, a union or
// a void value is no scalar the driver's test takes, and is refused
// (INCOMPTYP, naming the statement's line).
scenario_type_class sem_truth_condition_class(const std::string &text, const script_node *at);
// The error TYPEVALUE, and false, when a type name or a type word of the
// language stands in the expression text where a value belongs: alone, or
// before a member selection or an operator no type can precede (a cast, a
// functional cast, a template, a declarator and sizeof are left alone).
bool sem_check_value_words(const std::string &text, const script_node *at);
// A type name that is not also the name of a value (C's tags and C++'s
// classes may share their name with a variable or a function): asked
// silently, the name alone has no class.
bool sem_names_only_a_type(const std::string &word);
// Refuses an integer constant of the text that no compiler of the driver
// accepts: an octal one with a digit beyond 7 (ARGBADDIG) or one no integer
// type holds (ARGOUTRAN); true when one was refused.
bool sem_refuse_faulty_constants(const std::string &text, const script_node *at);
// Where the string or character literal that begins at `at` (its quote)
// ends: past its closing quote, or at the text's end.
size_t sem_literal_end(const std::string &text, size_t at);
// Refuses a text holding a range ("[0 .. 10]") where the driver writes it
// as it stands (SYNTAXERR, an error); true when it was refused.
bool sem_refuse_range(const std::string &text, const script_node *at);
// Refuses a text taking the address of what is no object (`&1`, `&E1` of
// an enumerator, `&(a + 1)`), or stepping one with a prefix `++` or `--`:
// VARNOGOOD, an error; true when refused.
bool sem_refuse_address_of_no_object(const std::string &text, const script_node *at);

// ---- Entry, scenarios, instances ----
// Result: mode 1, whether the fixed instance is listed; otherwise 0.
int32_t sem_open_instance_block(script_node *header, model_scope *scope, uint32_t begin_kind);
void sem_close_instance_block(script_node *header, model_scope *scope, uint32_t end_kind);
bool sem_instance_in_list(script_node *names, const char *name);

// ---- CALL and VAR ----
void sem_check_call(script_node *node, model_scope *scope, const char *filter);
void sem_check_call_arguments(script_node *list, model_scope *scope, const char *name, model_entry *procedure);
void sem_check_var_statement(script_node *node, model_scope *scope, const char *filter);
// Builds the value tree of the item list into the scope and releases the list.
model_entry *sem_build_value_tree(const std::string &variable, const script_node *at, model_scope *scope,
                                  value_item *items, uint32_t code, const char *extra);
// The reception check tree of a message type, built once.
void sem_build_reception_check(model_entry *message_type, const script_node *at);

// ---- WAITTIL, SEND and expression texts ----
enum sem_text_form { SEM_GENERATED = 0, SEM_SCRIPT = 1 };
std::string sem_matching_expr_text(script_node *expression, sem_text_form form);
// Checks the matching conditions of the expression, then its generated text.
std::string sem_event_expr_text(script_node *expression);
void sem_check_waittil(script_node *node, model_scope *scope, const char *filter);
void sem_check_send(script_node *node, model_scope *scope, const char *filter);
std::string sem_wtime_value(const std::string &options);

// FORMAT as a statement: re-typing in the body's analyser scope.
void sem_check_format_statement(script_node *node);

// The text of an analyser name, "" for none.
inline const char *sem_atom_text(atom a) { return a ? a : ""; }

// The connection identifier of an ADD_ID or FD_ADD on a channel: its type
// must be the id type of the channel's communication type (else TYPIDCOKO);
// one that is no variable is refused by the C++ build (NOIDCONST) and
// assigned, not copied, by the C driver (constant_id set). False when the
// statement is refused.
bool sem_check_connection_id(const script_node *node, const std::string &id, const model_entry *channel,
                             int32_t &constant_id);

// ---- The C build's rules ----
// Whether the table in force is the C analyser's: the checker then applies
// the C driver's rules.
inline bool sem_c_build() { return decl_ops().c_build != 0; }
void sem_check_def_message(script_node *node, model_scope *scope, const char *filter);
// The statements only the C build accepts (DEF_TRIGGER, ENABLE_CLEANUP,
// DISABLE_CLEANUP, FD_ADD, FD_DEL); false for any other kind.
bool sem_check_c_statement(script_node *node, model_scope *scope, const char *filter);
