// The scenario model: what the semantic checker builds from the syntax tree
// and what the description-file writers and the driver generator read.
//
// A tree of scopes. Each scope holds an ordered list of entries; an entry has
// a kind, a name and, for most kinds, a descriptor whose code selects its
// fields and which may own nested scopes. Ownership is strict and single:
// a scope owns its entries, an entry owns its descriptor (except a WAITTIL
// item, which shares the WAITTIL's), a descriptor owns the scopes listed as
// owned below. Every other reference between records is a plain reference.
// Texts are owned strings; a text that may be absent is a model_text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

struct script_node;
struct model_scope;
struct model_entry;
struct model_descriptor;
struct model_name_index;

// An owned text, or none (the writers tell an absent text from an empty one).
using model_text = std::optional<std::string>;

inline const char *model_c_str(const model_text &text) { return text ? text->c_str() : nullptr; }

// ---- Entry kinds ----
// Kinds 2, 7, 8, 9, 29 to 32, 48 and 62 are valid but never made.
constexpr uint32_t ENTRY_SCENARIO = 0;            // name: scenario ("" for the outermost)
constexpr uint32_t ENTRY_HEADER = 1;              // name: first header text
constexpr uint32_t ENTRY_PROCEDURE = 3;           // name: procedure
constexpr uint32_t ENTRY_CALL = 4;                // name: called name after macro expansion
constexpr uint32_t ENTRY_FAMILY = 5;              // name: family (no descriptor)
constexpr uint32_t ENTRY_COMMENT = 6;             // name: kept comment text
constexpr uint32_t ENTRY_ENABLE_CLEANUP = 10;     // C build only
constexpr uint32_t ENTRY_DISABLE_CLEANUP = 11;    // C build only
constexpr uint32_t ENTRY_WAITTIL = 12;
constexpr uint32_t ENTRY_NATIVE_DECLARATION = 13; // name: the native line
constexpr uint32_t ENTRY_NATIVE_STATEMENT = 14;   // name: the native line
constexpr uint32_t ENTRY_WHILE = 15;              // name: condition text
constexpr uint32_t ENTRY_IF = 16;                 // name: condition text
constexpr uint32_t ENTRY_CASE = 17;               // name: selector text
constexpr uint32_t ENTRY_WHEN_VALUE = 18;         // name: value text or "OTHERS"
constexpr uint32_t ENTRY_ERROR = 19;
constexpr uint32_t ENTRY_EXIT = 20;
constexpr uint32_t ENTRY_INITIALIZATION = 21;     // name: procedure, none for a body
constexpr uint32_t ENTRY_TERMINATION = 22;        // name: procedure, none for a body
constexpr uint32_t ENTRY_VAR = 23;                // name: variable text; root of a value tree
constexpr uint32_t ENTRY_VALUE_ARRAY = 24;        // value-tree nodes: 24, 38, 39, 40, 43, 59, 77
constexpr uint32_t ENTRY_SET = 25;                // name: filter letters
constexpr uint32_t ENTRY_UNSET = 26;              // name: filter letters
constexpr uint32_t ENTRY_CALL_ARGUMENT = 27;
constexpr uint32_t ENTRY_WHEN_BRANCH = 28;
constexpr uint32_t ENTRY_API_FUNCTION = 33;       // name: function
constexpr uint32_t ENTRY_API_PARAMETER = 34;      // name: parameter, none for the return
constexpr uint32_t ENTRY_ARGUMENT_VARIABLE = 35;  // name: "xvl_p_%d"
constexpr uint32_t ENTRY_EXCEPTION = 36;          // name: procedure, none for a body
constexpr uint32_t ENTRY_PROC_PARAMETER = 37;     // name: parameter, none without parameters
constexpr uint32_t ENTRY_VALUE_STRUCT = 38;
constexpr uint32_t ENTRY_VALUE_ELEMENT = 39;
constexpr uint32_t ENTRY_VALUE_LEAF = 40;
constexpr uint32_t ENTRY_SHARE = 41;              // name: variable
constexpr uint32_t ENTRY_RENDEZVOUS = 42;         // name: rendezvous
constexpr uint32_t ENTRY_VALUE_UNCHECKED = 43;
constexpr uint32_t ENTRY_DEF_MESSAGE = 44;        // name: variable text
constexpr uint32_t ENTRY_EXPECTATION = 45;
constexpr uint32_t ENTRY_MESSAGE_VARIABLE = 46;   // name: variable
constexpr uint32_t ENTRY_MESSAGE_TYPE = 47;       // name: type
constexpr uint32_t ENTRY_CHANNEL = 49;            // name: channel
constexpr uint32_t ENTRY_COMM_TYPE = 50;          // name: communication type
constexpr uint32_t ENTRY_CALLBACK = 51;           // name: "%s_ON_%s"
constexpr uint32_t ENTRY_NO_MESSAGE = 52;
constexpr uint32_t ENTRY_MESSAGE_DATE = 53;
constexpr uint32_t ENTRY_RECEPTION = 54;
constexpr uint32_t ENTRY_ADD_ID = 55;             // name: identifier text
constexpr uint32_t ENTRY_CLEAR_ID = 56;           // name: channel text
constexpr uint32_t ENTRY_MATCHING = 57;
constexpr uint32_t ENTRY_WAITTIL_ITEM = 58;       // shares the WAITTIL's descriptor
constexpr uint32_t ENTRY_VALUE_UNION = 59;
constexpr uint32_t ENTRY_TIMER = 60;              // name: timer
constexpr uint32_t ENTRY_TIMER_INDEX = 61;        // name: timer
constexpr uint32_t ENTRY_RESET = 63;              // name: timer
constexpr uint32_t ENTRY_PAUSE = 64;              // name: expression text
constexpr uint32_t ENTRY_PRINT = 65;              // name: identifier
constexpr uint32_t ENTRY_HANDLER = 66;            // name: C++ type, none for "..."
constexpr uint32_t ENTRY_SEND = 67;
constexpr uint32_t ENTRY_PROCSEND = 68;           // name: "%s_ON_%s_for_procsend"
constexpr uint32_t ENTRY_INSTANCE = 69;           // name: instance
constexpr uint32_t ENTRY_INSTANCE_DECL_BEGIN = 70;
constexpr uint32_t ENTRY_INSTANCE_DECL_END = 71;
constexpr uint32_t ENTRY_INSTANCE_NATIVE_BEGIN = 72;
constexpr uint32_t ENTRY_INSTANCE_NATIVE_END = 73;
constexpr uint32_t ENTRY_INSTANCE_STMT_BEGIN = 74;
constexpr uint32_t ENTRY_INSTANCE_STMT_END = 75;
constexpr uint32_t ENTRY_INSTANCE_REF = 76;       // name: instance
constexpr uint32_t ENTRY_VALUE_RANGE = 77;
constexpr uint32_t ENTRY_FLUSH_TRACE = 78;
constexpr uint32_t ENTRY_TRACE_ON = 79;
constexpr uint32_t ENTRY_TRACE_OFF = 80;
constexpr uint32_t ENTRY_VIRTUAL_CLASS = 81;      // name: class-pointer type
constexpr uint32_t ENTRY_INTERSEND = 82;
constexpr uint32_t ENTRY_INTERRECV = 83;
constexpr uint32_t ENTRY_KIND_LAST = 83;

// ---- Descriptor codes ----
constexpr uint32_t DESC_SCENARIO = 101;
constexpr uint32_t DESC_HEADER = 102;
constexpr uint32_t DESC_PROCEDURE = 104;
constexpr uint32_t DESC_CALL = 105;
constexpr uint32_t DESC_CALL_ARGUMENT = 107;
constexpr uint32_t DESC_WAITTIL = 108;
constexpr uint32_t DESC_IF = 109;
constexpr uint32_t DESC_CASE = 110;
constexpr uint32_t DESC_WHEN_BRANCH = 111;
constexpr uint32_t DESC_VALUE_INIT = 112;         // value tree of initial values
constexpr uint32_t DESC_VALUE_CHECK = 113;        // value tree of a VAR check
constexpr uint32_t DESC_WHILE = 114;
constexpr uint32_t DESC_INITIALIZATION = 115;
constexpr uint32_t DESC_TERMINATION = 116;
constexpr uint32_t DESC_ENABLE_CLEANUP = 117;     // C build only
constexpr uint32_t DESC_DISABLE_CLEANUP = 118;    // C build only
constexpr uint32_t DESC_API_FUNCTION = 125;
constexpr uint32_t DESC_API_PARAMETER = 126;
constexpr uint32_t DESC_ARGUMENT_VARIABLE = 127;
constexpr uint32_t DESC_EXCEPTION = 128;
constexpr uint32_t DESC_PROC_PARAMETER = 130;
constexpr uint32_t DESC_DEF_MESSAGE = 131;
constexpr uint32_t DESC_EXPECTATION = 132;
constexpr uint32_t DESC_MESSAGE_VARIABLE = 133;
constexpr uint32_t DESC_MESSAGE_TYPE = 134;
constexpr uint32_t DESC_VALUE_COMPARE = 135;      // value tree of a message comparison
constexpr uint32_t DESC_CHANNEL = 137;
constexpr uint32_t DESC_COMM_TYPE = 138;
constexpr uint32_t DESC_CALLBACK = 139;
constexpr uint32_t DESC_RECEPTION = 140;
constexpr uint32_t DESC_ADD_ID = 141;
constexpr uint32_t DESC_CLEAR_ID = 142;
constexpr uint32_t DESC_MATCHING = 143;
constexpr uint32_t DESC_TIMER = 146;              // TIMER and timer index
constexpr uint32_t DESC_PRINT = 149;
constexpr uint32_t DESC_HANDLER = 150;
constexpr uint32_t DESC_SEND = 151;
constexpr uint32_t DESC_PROCSEND = 152;
constexpr uint32_t DESC_INSTANCE = 153;
constexpr uint32_t DESC_INSTANCE_REF = 154;
constexpr uint32_t DESC_INTERSEND = 155;
constexpr uint32_t DESC_INTERRECV = 156;
constexpr uint32_t DESC_RENDEZVOUS = 157;
constexpr uint32_t DESC_CODE_FIRST = 101;
constexpr uint32_t DESC_CODE_LAST = 157;

// ---- Descriptor fields, one record per code (or group of codes) ----
// Every field starts at 0 or none. "owned" scopes are released with the
// descriptor; entries named here are references. The correspondence-file
// writer stores end record numbers (end_record) and the trace-description
// writer event numbers (event); the checker leaves them as it made them.

struct desc_scenario {            // 101; scope: the scenario scope
    model_text source_file;       // the scenario node's file name
    model_text full_name;         // dotted name, "" for the outermost
    int32_t selected = 0;
    int32_t leaf = 0;             // 1 until a nested scenario is added
    model_scope *family = nullptr;  // owned: entries 5
    uint32_t loop_count = 0;      // 0 without LOOP
    uint32_t end_line = 0;        // line of END SCENARIO
    uint32_t end_record = 0;
    int32_t event = 0;            // begin event of the trace description
};

struct desc_header {              // 102 (the first text is the entry's name)
    model_text second;
    model_text third;
    // For each of the three texts: written as a string in the script (its
    // quotes kept), rather than an environment variable's value.
    bool as_written[3] = {false, false, false};
};

struct desc_procedure {           // 104; scope: the body scope
    int32_t called = 0;
    model_scope *parameters = nullptr;  // owned: entries 37
    uint32_t end_record = 0;
};

struct desc_call {                // 105; scope: the argument scope (entries 27)
    model_text return_variable;   // after the second '@', or "xvl_return_%d"
    model_text expected_return;   // after the first '@'
    model_entry *procedure = nullptr;     // local procedure (3)
    model_entry *api_function = nullptr;  // API function (33)
    int32_t return_class = 0;     // type classes of the declaration interface
    int32_t variable_class = 0;
    int32_t generated_return = 0;
    uint32_t end_record = 0;
    int32_t unsigned_return = 0;  // 1: the return checked is an unsigned integer of 32 bits or more
};

struct desc_call_argument {       // 107
    char ref_mark = 0;            // '&' for REF, else 0
    model_text value;             // input value
    model_text expected;          // after the first '@'
    model_text variable;          // after the second '@', or "xvl_p_%d"
    int32_t value_class = 0;
    int32_t expected_class = 0;
    int32_t variable_class = 0;
    int32_t size = 0;
    model_entry *parameter = nullptr;     // 34 or 37
    int32_t generated = 0;
    int32_t unsigned_value = 0;   // 1: the value checked is an unsigned integer of 32 bits or more
};

struct desc_waittil {             // 108; scope: the matching conditions (57)
    model_text condition_code;    // generated form
    model_text options_code;
    model_text wtime;             // WTIME value text
    model_text condition_trace;   // script form
    model_text options_trace;
    model_scope *receptions = nullptr;  // owned: entries 54 (a free scope)
    uint32_t number = 0;          // from 0 in checking order
    uint32_t end_record = 0;
    int32_t event = 0;            // reception event of the trace description
};

struct desc_if {                  // 109; scope: the THEN scope
    model_scope *else_scope = nullptr;  // owned; none without ELSE
};

struct desc_plain {};             // 110 CASE (scope: branches), 114 WHILE (scope: body)

struct desc_when_branch {         // 111; scope: the labels scope (18)
    model_scope *statements = nullptr;  // owned
};

// 112, 113, 135: one node of a value tree, made from one value item; the
// scope holds its children.
struct desc_value_node {
    model_text name;              // field or variable name; none for an element range
    int32_t type_class = 0;
    model_text value;             // value text
    model_text range_low;         // range leaf: first value
    model_text range_high;        // range leaf: last value
    int32_t low_index = 0;
    int32_t high_index = 0;
    model_descriptor *others_first = nullptr;  // further OTHERS ranges: the first range
    uint32_t unchecked = 0;       // value taken as a whole
    int32_t member_index = 0;     // union: member the value selects
    int32_t display_format = 0;   // 6 (default) on structural nodes
    uint32_t end_record = 0;
    int32_t unsigned_integer = 0; // leaf: an unsigned integer of 32 bits or more
};

struct desc_block {               // 115, 116, 128; scope: the block scope
    model_entry *procedure = nullptr;  // procedure form; none for a body
    uint32_t line = 0;
    int32_t event = 0;            // the checker stores -1
    uint32_t end_record = 0;
};

struct desc_cleanup {             // 117, 118 (C build)
    model_entry *procedure = nullptr;
};

struct desc_api_function {        // 125; scope: the return and parameters (34)
    int32_t return_class = 0;
};

struct desc_api_parameter {       // 126
    int32_t type_class = 0;
    int32_t size = 0;
    model_text name;
    model_text type_text;
    // the type as the driver declares a variable of it, where that differs
    // from type_text (velkan's "struct P" for "P"); absent otherwise
    model_text declared_text;
    // 0 when the type's text declares no variable of it (a pointer to a
    // function or an array written out): the driver cannot declare one
    int32_t declarable = 1;
};

struct desc_argument_variable {   // 127
    model_entry *parameter = nullptr;
    model_entry *argument = nullptr;
};

struct desc_proc_parameter {      // 130
    int32_t type_class = 0;       // 14 without parameters, 17 unknown
    model_text type_text;
};

struct desc_def_message {         // 131; scope: the expected-value tree
    model_entry *message_variable = nullptr;
    uint32_t number = 0;
    model_entry *expectation = nullptr;  // the entry 45
};

struct desc_expectation {         // 132
    model_scope *tree = nullptr;  // owned free scope; its first entry is the tree's root
    uint32_t number = 0;
    model_entry *message_variable = nullptr;
    int32_t active = 0;
};

struct desc_message_variable {    // 133
    int32_t used = 0;
    model_entry *message_type = nullptr;
    model_entry *last_expectation = nullptr;  // entry 45 of its last DEF_MESSAGE
    uint32_t index = 0;           // within its message type, from 0
};

struct desc_message_type {        // 134; scope: the expectations (45)
    int32_t used = 0;
    uint32_t number = 0;          // from 0 in declaration order
    uint32_t variable_count = 0;
    model_scope *check_tree = nullptr;  // owned free scope of the reception check tree
    model_text declaration;       // declared text from the analyser
    model_text selector_declaration;  // C build
    uint32_t end_record = 0;
};

struct desc_channel {             // 137
    int32_t used = 0;
    model_entry *comm_type = nullptr;
    uint32_t number = 0;          // within its communication type, from 0
};

struct desc_comm_type {           // 138
    int32_t used = 0;
    model_text id_type;
    uint32_t number = 0;          // always 0
    uint32_t channel_count = 0;
    int32_t multiplexing = 0;
};

struct desc_callback {            // 139, 152; scope: the body
    int32_t used = 0;
    model_entry *comm_type = nullptr;
    model_entry *message_type = nullptr;  // 47, or a virtual class (81)
    model_text id_variable;
    model_text bracket_variable;
    model_text message_variable;
    int32_t bracket = 0;          // callback only
    int32_t is_virtual = 0;
};

struct desc_reception {           // 140
    model_entry *channel = nullptr;
    model_entry *message_variable = nullptr;
    model_entry *callback = nullptr;
};

struct desc_channel_ref {         // 141 ADD_ID, 142 CLEAR_ID
    model_entry *channel = nullptr;  // none for an unknown channel in CLEAR_ID
    int32_t constant_id = 0;      // C build, ADD_ID
};

struct desc_matching {            // 143
    model_text code_text;
    model_text trace_text;
    model_entry *message_variable = nullptr;
};

struct desc_timer {               // 146
    uint32_t number = 0;
};

struct desc_print {               // 149
    model_text expression;
};

struct desc_handler {             // 150
    model_entry *procedure = nullptr;
};

struct desc_send {                // 151
    model_entry *channel = nullptr;
    model_entry *message_variable = nullptr;
    model_entry *procsend = nullptr;
    int32_t event = 0;            // the checker stores -1
    uint32_t end_record = 0;
};

struct desc_instance {            // 153
    int32_t used = 0;
    uint32_t number = 0;
};

struct desc_instance_ref {        // 154
    model_entry *instance = nullptr;
};

struct desc_intersend {           // 155
    model_text first;
    int32_t integer = 0;
    model_text second;
    int32_t event = 0;
};

struct desc_interrecv {           // 156
    int32_t single = 0;
    model_text first;
    model_text second;            // none with one argument
    int32_t event = 0;
};

struct desc_rendezvous {          // 157
    int32_t event = 0;            // the checker stores -1
};

// std::monostate: a code of 101 to 157 that has no fields (none is made).
using desc_fields = std::variant<std::monostate, desc_scenario, desc_header, desc_procedure, desc_call,
                                 desc_call_argument, desc_waittil, desc_if, desc_plain, desc_when_branch,
                                 desc_value_node, desc_block, desc_cleanup, desc_api_function,
                                 desc_api_parameter, desc_argument_variable, desc_proc_parameter,
                                 desc_def_message, desc_expectation, desc_message_variable,
                                 desc_message_type, desc_channel, desc_comm_type, desc_callback,
                                 desc_reception, desc_channel_ref, desc_matching, desc_timer, desc_print,
                                 desc_handler, desc_send, desc_instance, desc_instance_ref, desc_intersend,
                                 desc_interrecv, desc_rendezvous>;

// ---- The three records ----

struct model_scope {
    model_scope *parent = nullptr;      // none for the root and free scopes
    model_descriptor *owner = nullptr;  // none for the root and free scopes
    model_entry *first = nullptr;
    model_entry *last = nullptr;
    model_entry *chain_head = nullptr;  // root: most recent entry of the block chain
    model_name_index *index = nullptr;  // built by the first lookup in this scope
    bool releasing = false;             // taken by the release under way
};

// The fields are ordered by size, so that the record has no padding between
// them: a long call makes two entries an argument.
struct model_entry {
    model_scope *scope = nullptr;
    model_text name;                    // fixed once made (lookups index it)
    model_descriptor *descriptor = nullptr;
    model_entry *next = nullptr;
    model_entry *previous = nullptr;
    model_text extra;                   // execution filter letters, or a kind-specific text
    const char *file_name = nullptr;    // the file table's text, not owned
    model_entry *chain_link = nullptr;  // previous entry of the block chain
    uint32_t kind = 0;
    uint32_t record_number = 0;         // set by the correspondence-file writer
    uint32_t line = 0;
    uint32_t file_number = 0;
    bool shares_descriptor = false;     // WAITTIL item: the descriptor is the WAITTIL's
    bool in_chain = false;
    bool releasing = false;             // taken by the release under way
};

[[noreturn]] void sem_descriptor_mismatch(const model_descriptor *descriptor);

struct model_descriptor {
    model_scope *scope = nullptr;       // the scope it owns (the one created last)
    model_entry *entry = nullptr;       // the entry that owns it
    uint32_t code = 0;
    bool releasing = false;             // taken by the release under way
    desc_fields fields;

    // The fields of this code; another record is the internal error DSCCODUNK.
    template <class T> T &as()
    {
        if (T *f = std::get_if<T>(&fields))
            return *f;
        sem_descriptor_mismatch(this);
    }
    template <class T> const T &as() const
    {
        if (const T *f = std::get_if<T>(&fields))
            return *f;
        sem_descriptor_mismatch(this);
    }
};

// ---- Building ----
// Names and extras are copied; none (nullptr) makes no text. The file name is
// kept as a reference. Internal errors (status 9) are located at the given
// file and line: a missing scope is SCPBADPTR, a kind above 83 ENTCODUNK.

// An empty scope; with an owner, the owner's scope becomes it.
model_scope *sem_new_scope(model_descriptor *owner, model_scope *parent);

model_entry *sem_add_entry(model_scope *scope, uint32_t kind, const char *name, const char *file_name,
                           uint32_t file_number, uint32_t line, const char *extra);
model_entry *sem_prepend_entry(model_scope *scope, uint32_t kind, const char *name, const char *file_name,
                               uint32_t file_number, uint32_t line, const char *extra);
// Before the scope's first scenario entry (kind 0), else at the end.
model_entry *sem_insert_before_scenarios(model_scope *scope, uint32_t kind, const char *name,
                                         const char *file_name, uint32_t file_number, uint32_t line);
// At the head of the enclosing block: the nearest scope, from this one up,
// owned by a scenario, procedure, callback, procsend, INITIALIZATION,
// TERMINATION or EXCEPTION (or the scope at the top, which has no parent).
model_entry *sem_add_entry_in_block(model_scope *scope, uint32_t kind, const char *name,
                                    const char *file_name, uint32_t line);
// Keeps the scope ordered by the low index of the value-tree descriptors: the
// entry goes after the last entry whose low index is at most `index` (an
// entry without a value-tree descriptor is never passed), else at the head.
model_entry *sem_add_entry_by_index(model_scope *scope, uint32_t kind, int32_t index, const char *file_name,
                                    uint32_t line);

// A zeroed descriptor of the code, owned by the entry. A code outside 101 to
// 157, or an entry that has a descriptor already, is DSCCODUNK.
model_descriptor *sem_attach_descriptor(model_entry *entry, uint32_t code);
// Gives a WAITTIL item the WAITTIL's descriptor without owning it.
void sem_share_descriptor(model_entry *item, model_descriptor *descriptor);

// Links an entry into the block chain of the root: its chain link becomes the
// root's chain head, and the head the entry. Kinds 0, 3, 21, 22, 36, 51, 58,
// 67, 68, 82 and 83 only (another is ENTCODUNK); an entry is linked once.
void sem_link_in_chain(model_scope *root, model_entry *entry);

// ---- Lookups (first entry of the scope in list order) ----
model_entry *sem_find_entry(model_scope *scope, uint32_t kind, const char *name);
model_entry *sem_find_comm_type(model_scope *root, const char *name);     // 50, marks it used
model_entry *sem_find_message_type(model_scope *root, const char *name);  // 47
model_entry *sem_find_event_variable(model_scope *root, const char *name);  // 46
model_entry *sem_find_event_variable_by_name(const char *name, model_scope *root);
model_entry *sem_find_channel(model_scope *root, const char *name);       // 49, marks it used
model_entry *sem_find_procedure(model_scope *root, const char *name);     // 3
// The callback (51) of the message type and communication type of these
// names; marks the communication type and the callback used.
model_entry *sem_find_callback(model_scope *root, const char *message_type, const char *comm_type);

// A required child node of the syntax tree: a missing node is STXNODNIL, a
// node of another kind STXNODNWT with the required kind. Returns the node.
script_node *sem_expect_node(script_node *node, uint32_t kind);

// ---- Release ----
// Each releases every record below it exactly once, without recursion, and
// takes it out of what still refers to it (its scope's list, the owner's
// scope field, the block chain). A descriptor code without fields is DSCCODUNK.
// The model's root is released by sem_free_scope (sem_free_model of sem.h).
void sem_free_scope(model_scope *scope);
void sem_free_entry(model_entry *entry);
