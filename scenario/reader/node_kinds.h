// The kinds of the syntax-tree nodes of a scenario script: one number per
// node shape, fixed by the grammar (script.y) that builds them and read by
// the checker. The numbers are part of what the compiler reports (an
// unexpected node names its kind in STXNODNWT), so an enumerator keeps its
// value; a gap is a number no node has. Beside each kind, the grammar rules
// that build it; "the outer scenario" is the unnamed outermost scenario
// that files.cpp (scr_end_reading) wraps round a script's scenario items.
#pragma once

#include <cstdint>

enum script_node_kind : uint32_t {
    NODE_TRIGGER_EVENTS = 0,          // trigger_events
    NODE_ARGUMENTS = 1,               // argument_sequence
    NODE_CALL = 2,                    // call
    NODE_WHEN_BRANCH = 3,             // when_branch
    NODE_CASE = 4,                    // case
    NODE_WHEN_LIST = 5,               // when_run
    NODE_COMMENT = 6,                 // comment_statement (scr_comment_node)
    NODE_CONSTANT = 7,                // number, character
    NODE_DEF_TRIGGER = 8,             // def_trigger
    NODE_DISABLE_CLEANUP = 9,         // disable_cleanup
    NODE_ELSE = 10,                   // else_part
    NODE_EMPTY = 11,                  // empty; expression_part; the outer scenario
    NODE_ENABLE_CLEANUP = 12,         // enable_cleanup
    NODE_ERROR = 14,                  // error_statement
    NODE_EXIT = 17,                   // exit_statement
    NODE_ARGUMENT_VALUE = 18,         // argument_value
    NODE_FAMILY_NAMES = 20,           // family_names
    NODE_FAMILY = 21,                 // family
    NODE_IDENT = 22,                  // identifier, scoped_identifier; the outer scenario
    NODE_IF = 23,                     // if_statement
    NODE_INCLUDE = 24,                // include
    NODE_INITIALIZATION = 27,         // initialization
    NODE_DECLARATION_LIST = 33,       // declaration_list_run
    NODE_FILTER = 35,                 // filter
    NODE_HEADER = 36,                 // header
    NODE_STATEMENT = 37,              // statement
    NODE_STATEMENTS = 38,             // statement_run
    NODE_HASH_LINE = 39,              // hash_line
    NODE_AT_LINE = 40,                // at_line
    NODE_DOUBLE_FILTER = 41,          // filter
    NODE_PROC = 42,                   // procedure
    NODE_SCRIPT = 43,                 // script
    NODE_SCENARIO = 44,               // scenario; the outer scenario
    NODE_SCENARIO_ITEMS = 45,         // scenario_item_run; the outer scenario
    NODE_TRIGGER = 46,                // trigger_declaration
    NODE_TRIGGER_VARIABLES = 47,      // trigger_variables
    NODE_OTHERS = 48,                 // others
    NODE_REF_ARGUMENT = 55,           // argument
    NODE_SET = 56,                    // set_statement
    NODE_STRING = 59,                 // string
    NODE_TERMINATION = 62,            // termination
    NODE_PLAIN_ARGUMENT = 63,         // argument
    NODE_UNSET = 68,                  // unset_statement
    NODE_VAR = 77,                    // var_statement
    NODE_WAITTIL = 78,                // waittil
    NODE_WHEN_LABELS = 79,            // when_labels
    NODE_WHILE = 80,                  // while_statement
    NODE_FD_ADD = 81,                 // fd_add
    NODE_FD_DEL = 82,                 // fd_del
    NODE_EXCEPTION = 93,              // exception_block
    NODE_CALL_OPTIONS = 94,           // call_options
    NODE_NATIVE_EXPR = 95,            // expression_part (scr_expression_node)
    NODE_ENVVAR = 96,                 // environment_variable
    NODE_PARAMETERS = 97,             // parameters
    NODE_PARAMETER = 98,              // parameter
    NODE_BODY_STATEMENT = 99,         // body_item
    NODE_BODY_NATIVE = 100,           // body_item
    NODE_NATIVE_BLOCK = 101,          // native_run
    NODE_INIT_VALUE = 102,            // var_value
    NODE_EV_VALUE = 103,              // ev_value, var_value
    NODE_SHARE = 104,                 // share_declaration
    NODE_RENDEZVOUS = 105,            // rendezvous
    NODE_EV_EQUAL = 106,              // var_value
    NODE_FORMAT = 107,                // format_statement
    NODE_FORMAT_HEAD = 108,           // format_head
    NODE_DEF_MESSAGE = 109,           // def_message
    NODE_CALLBACK = 110,              // callback
    NODE_CALLBACK_CHANNEL = 111,      // callback_channel
    NODE_CALLBACK_MESSAGE = 112,      // callback_message
    NODE_CHANNEL = 113,               // channel_declaration
    NODE_CHANNEL_NAMES = 114,         // channel_names
    NODE_COMMTYPE = 115,              // commtype_declaration
    NODE_MESSAGE = 116,               // message_declaration
    NODE_MESSAGE_VARIABLES = 117,     // message_variables
    NODE_PROPERTIES = 118,            // properties
    NODE_NO_MESSAGE = 119,            // no_message
    NODE_MESSAGE_DATE = 120,          // message_date
    NODE_ADD_ID = 121,                // add_id
    NODE_CLEAR_ID = 122,              // clear_id
    NODE_MULTIPLEXING = 124,          // property
    NODE_EXPRESSION = 125,            // expression
    NODE_MATCHING = 126,              // matching
    NODE_MATCHED = 127,               // matched
    NODE_NOTMATCHING = 128,           // notmatching
    NODE_NOTMATCHED = 129,            // notmatched
    NODE_TIMER = 130,                 // timer
    NODE_RESET = 131,                 // reset
    NODE_PAUSE = 132,                 // pause
    NODE_PRINT = 133,                 // print
    NODE_SCENARIO_REST = 134,         // scenario_rest; the outer scenario
    NODE_CATCH = 135,                 // catch_handler
    NODE_SEND = 136,                  // send
    NODE_PROCSEND = 137,              // procsend
    NODE_PROCSEND_CHANNEL = 138,      // procsend_channel
    NODE_PROCSEND_MESSAGE = 139,      // procsend_message
    NODE_SEND_ARGUMENTS = 140,        // send_arguments
    NODE_INSTANCE_DECLARATIONS = 141, // instance_declarations
    NODE_DECLARE_INSTANCE = 142,      // declare_instance
    NODE_INSTANCE_NAMES = 143,        // instance_names
    NODE_STATEMENT_LIST = 146,        // statement_list_item
    NODE_DECLARATIONS = 148,          // declaration_item
    NODE_INSTANCE_BEGIN = 150,        // instance_begin
    NODE_INSTANCE_END = 151,          // instance_end
    NODE_FLUSH_TRACE = 153,           // flush_trace
    NODE_TRACE_ON = 154,              // trace_on
    NODE_TRACE_OFF = 155,             // trace_off
    NODE_INTERSEND = 156,             // intersend
    NODE_INTERSEND_ARGUMENTS = 157,   // intersend_arguments
    NODE_INTERRECV = 158,             // interrecv
    NODE_INTERRECV_ARGUMENTS = 159,   // interrecv_arguments
    NODE_BLOCK_START = 163,           // block_start
    NODE_VIRTUAL_CALLBACK = 164,      // virtual_callback
    NODE_VIRTUAL_PROCSEND = 165,      // virtual_procsend
};
