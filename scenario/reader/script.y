/* Grammar of scenario scripts. Every token carries its text; the actions
 * build the syntax tree through the reader's node constructors. A list node
 * holds one element and the rest of the list. Lists as long as a script may
 * be (declarations, scenarios, statements, native lines, WHEN branches,
 * arguments) are read left-recursively, so that the parser's stack does not
 * grow with them, and turned round once whole.
 * Syntax errors are reported from the lookahead's token number; recovery is
 * the yacc one, at the line end that ends a declaration or a statement. */
%code requires {
#include "reader.h"
}

%code provides {
void scr_yyerror(const char *message);
}

%{
#include "reader.h"

/* The value is a plain pointer, so the stacks may move when they grow. */
#define SCR_YYSTYPE_IS_TRIVIAL 1
#define YYINITDEPTH 1000
#define YYMAXDEPTH 102400

script_node *scr_root = nullptr;

#define N(kind, a, b, c) scr_new_node((kind), (a), (b), (c), nullptr)
%}

%define api.prefix {scr_yy}
%union {
    const char *text;
    script_node *node;
}
%define parse.error custom
/* A line of native text after another, and an INCLUDE after a declaration,
   are read as the longer construct (shift). */
%expect 2

%token <text> EOL 257 LPAREN 258 RPAREN 259 LBRACKET 260 RBRACKET 261 ARROW 262 COMMA 263
%token <text> AT 264 CALL 265 CASE 266 CHARCONST 267 DEF_TRIGGER 268 DISABLE_CLEANUP 269
%token <text> ELSE 270 ENABLE_CLEANUP 271 END 272 ENVVAR 273 ERROR 274 EXCEPTION 275
%token <text> NATIVE_EXPR 276 EXIT 277 FAMILY 278 FD_ADD 279 FD_DEL 280 FORMAT_HEAD 281
%token <text> HEADER 282 IF 283 INCLUDE 284 INITIALIZATION 285 IS 286 OTHERS 287 ELLIPSIS 288
%token <text> PROC 289 RENDEZVOUS 290 REF 291 SCENARIO 292 SEMICOLON 293 SET 294 SHARE 295
%token <text> TERMINATION 296 THEN 297 TRIGGER 298 UNSET 299 VAR 300 INIT_VALUE 301
%token <text> EV_VALUE 302 EV_EQUAL 303 WAITTIL 304 WHILE 305 NUMBER 306 STRING 307
%token <text> IDENT 308 SCOPED_IDENT 309 FILTER 310 DOUBLE_FILTER 311 COMMENT_LINE 312
%token <text> HASH_LINE 313 AT_LINE 314 WHEN 315 ADD_ID 316 CALLBACK 317 VIRTUAL_CALLBACK 318
%token <text> CHANNEL 319 CLEAR_ID 320 COLON 321 COMMTYPE 322 DEF_MESSAGE 323 MESSAGE 324
%token <text> MESSAGE_DATE 325 MULTIPLEXING 326 NO_MESSAGE 327 ON 328 TIMEOUT 329 WITH 330
%token <text> MATCHING 331 MATCHED 332 NOTMATCHING 333 NOTMATCHED 334 MATCH_COMMA 335
%token <text> MATCH_CLOSE 336 TIMER 337 RESET 338 PAUSE 339 PRINT 340 LEXSEQUNK 341 LOOP 342
%token <text> CATCH 343 SEND 344 PROCSEND 345 VIRTUAL_PROCSEND 346 DECLARE_INSTANCE 347
%token <text> INSTANCE 348 FLUSH_TRACE 349 TRACE_ON 350 TRACE_OFF 351 INTERSEND 352 INTERRECV 353

%nterm <node> script header header_text_1 header_text_2 header_text_3
%nterm <node> declarations declaration_list declare_instance instance_declarations
%nterm <node> declaration commtype_declaration properties property
%nterm <node> channel_declaration channel_names message_declaration message_variables
%nterm <node> procsend virtual_procsend procsend_message procsend_channel
%nterm <node> callback virtual_callback no_message message_date callback_message
%nterm <node> callback_channel instance_names hash_line at_line share_declaration
%nterm <node> trigger_declaration trigger_variables procedure parameters parameter
%nterm <node> scenario scenario_rest family_clause scenario_body scenario_items
%nterm <node> scenario_item include body statement_list instance_begin instance_end
%nterm <node> statements native_block statement filter instruction initialization
%nterm <node> termination exception_block block_start timer reset pause print
%nterm <node> rendezvous catch_handler call call_options flush_trace trace_on
%nterm <node> trace_off intersend intersend_arguments interrecv interrecv_arguments
%nterm <node> send send_arguments arguments argument_sequence argument argument_value case when_list
%nterm <node> when_branch when_labels when_label when_value comment_statement
%nterm <node> def_trigger trigger_events disable_cleanup enable_cleanup
%nterm <node> error_statement family family_names format_statement format_head
%nterm <node> exit_statement if_statement else_part native_statement native_line
%nterm <node> set_statement unset_statement def_message ev_value var_statement
%nterm <node> var_value waittil while_statement add_id clear_id fd_add fd_del
%nterm <node> number character others empty expression expression_part
%nterm <node> declaration_run declaration_item declaration_list_run scenario_item_run
%nterm <node> body_run body_item statement_list_run statement_list_item statement_run
%nterm <node> native_run when_run
%nterm <node> matching matched notmatching notmatched identifier
%nterm <node> scoped_identifier text environment_variable string

%start script

%%

script: header declarations scenario_items   { $$ = N(NODE_SCRIPT, $1, $2, $3); scr_root = $$; } ;

header: HEADER header_text_1 COMMA header_text_2 COMMA header_text_3 EOL
                                             { $$ = N(NODE_HEADER, $2, $4, $6); }
      | EOL header                           { $$ = $2; } ;
header_text_1: text                          { $$ = $1; } ;
header_text_2: text                          { $$ = $1; } ;
header_text_3: text                          { $$ = $1; } ;

/* A list that meets a syntax error ends at the error's line end. */
declarations: declaration_run                { $$ = scr_reverse_chain($1, 3); }
            | declaration_run error EOL      { $$ = scr_reverse_chain($1, 3); }
            | error EOL                      { $$ = nullptr; } ;
declaration_run: declaration_item            { $$ = $1; }
               | declaration_run declaration_item { $2->child3 = $1; $$ = $2; } ;
declaration_item: declaration                { $$ = N(NODE_DECLARATIONS, $1, nullptr, nullptr); }
                | declare_instance           { $$ = N(NODE_DECLARATIONS, nullptr, $1, nullptr); }
                | instance_declarations      { $$ = N(NODE_DECLARATIONS, nullptr, $1, nullptr); } ;

declaration_list: declaration_list_run       { $$ = scr_reverse_chain($1, 3); }
                | declaration_list_run error EOL { $$ = scr_reverse_chain($1, 3); }
                | error EOL                  { $$ = nullptr; } ;
declaration_list_run: declaration            { $$ = N(NODE_DECLARATION_LIST, $1, nullptr, nullptr); }
                    | declaration_list_run declaration { $$ = N(NODE_DECLARATION_LIST, $2, nullptr, $1); } ;

declare_instance: DECLARE_INSTANCE instance_names EOL { $$ = N(NODE_DECLARE_INSTANCE, $2, nullptr, nullptr); } ;
instance_declarations: INSTANCE instance_names COLON EOL declaration_list END INSTANCE EOL
                                             { $$ = N(NODE_INSTANCE_DECLARATIONS, $2, $5, nullptr); } ;

declaration: hash_line EOL                   { $$ = $1; }
           | at_line EOL                     { $$ = $1; }
           | trigger_declaration EOL         { $$ = $1; }
           | share_declaration EOL           { $$ = $1; }
           | procedure EOL                   { $$ = $1; }
           | include                         { $$ = $1; }
           | format_statement EOL            { $$ = $1; }
           | catch_handler EOL               { $$ = $1; }
           | commtype_declaration EOL        { $$ = $1; }
           | channel_declaration EOL         { $$ = $1; }
           | message_declaration EOL         { $$ = $1; }
           | callback EOL                    { $$ = $1; }
           | virtual_callback EOL            { $$ = $1; }
           | procsend EOL                    { $$ = $1; }
           | virtual_procsend EOL            { $$ = $1; }
           | timer EOL                       { $$ = $1; }
           | empty EOL                       { $$ = $1; } ;

commtype_declaration: COMMTYPE identifier IS identifier { $$ = N(NODE_COMMTYPE, $2, $4, nullptr); }
                    | COMMTYPE identifier IS identifier WITH properties { $$ = N(NODE_COMMTYPE, $2, $4, $6); } ;
properties: property                         { $$ = N(NODE_PROPERTIES, $1, nullptr, nullptr); }
          | property COMMA properties        { $$ = N(NODE_PROPERTIES, $1, $3, nullptr); } ;
property: MULTIPLEXING                       { $$ = N(NODE_MULTIPLEXING, nullptr, nullptr, nullptr); } ;

channel_declaration: CHANNEL identifier COLON channel_names { $$ = N(NODE_CHANNEL, $2, $4, nullptr); } ;
channel_names: identifier                    { $$ = N(NODE_CHANNEL_NAMES, $1, nullptr, nullptr); }
             | identifier COMMA channel_names { $$ = N(NODE_CHANNEL_NAMES, $1, $3, nullptr); } ;

message_declaration: MESSAGE identifier COLON message_variables { $$ = N(NODE_MESSAGE, $2, $4, nullptr); } ;
message_variables: identifier                { $$ = N(NODE_MESSAGE_VARIABLES, $1, nullptr, nullptr); }
                 | identifier COMMA message_variables { $$ = N(NODE_MESSAGE_VARIABLES, $1, $3, nullptr); } ;

procsend: PROCSEND procsend_message ON procsend_channel EOL body END PROCSEND
                                             { $$ = N(NODE_PROCSEND, $2, $4, $6); } ;
virtual_procsend: VIRTUAL_PROCSEND procsend_message ON procsend_channel EOL body END PROCSEND
                                             { $$ = N(NODE_VIRTUAL_PROCSEND, $2, $4, $6); } ;
procsend_message: identifier COLON identifier { $$ = N(NODE_PROCSEND_MESSAGE, $1, $3, nullptr); } ;
procsend_channel: identifier COLON identifier { $$ = N(NODE_PROCSEND_CHANNEL, $1, $3, nullptr); } ;

callback: CALLBACK callback_message ON callback_channel EOL body END CALLBACK
                                             { $$ = N(NODE_CALLBACK, $2, $4, $6); } ;
virtual_callback: VIRTUAL_CALLBACK callback_message ON callback_channel EOL body END CALLBACK
                                             { $$ = N(NODE_VIRTUAL_CALLBACK, $2, $4, $6); } ;
no_message: NO_MESSAGE                       { $$ = N(NODE_NO_MESSAGE, nullptr, nullptr, nullptr); } ;
message_date: MESSAGE_DATE                   { $$ = N(NODE_MESSAGE_DATE, nullptr, nullptr, nullptr); } ;
callback_message: identifier COLON identifier { $$ = N(NODE_CALLBACK_MESSAGE, $1, $3, nullptr); } ;
callback_channel: identifier COLON identifier { $$ = N(NODE_CALLBACK_CHANNEL, $1, $3, nullptr); }
                | identifier COLON identifier LBRACKET identifier RBRACKET { $$ = N(NODE_CALLBACK_CHANNEL, $1, $3, $5); } ;

instance_names: identifier                   { $$ = N(NODE_INSTANCE_NAMES, $1, nullptr, nullptr); }
              | identifier COMMA instance_names { $$ = N(NODE_INSTANCE_NAMES, $1, $3, nullptr); } ;

hash_line: HASH_LINE                         { $$ = scr_text_node(NODE_HASH_LINE, $1, 1, 0); } ;
at_line: AT_LINE                             { $$ = scr_text_node(NODE_AT_LINE, $1, 1, 0); } ;
share_declaration: SHARE identifier          { $$ = N(NODE_SHARE, $2, nullptr, nullptr); } ;
trigger_declaration: TRIGGER identifier trigger_variables { $$ = N(NODE_TRIGGER, $2, $3, nullptr); } ;
trigger_variables: identifier                { $$ = N(NODE_TRIGGER_VARIABLES, $1, nullptr, nullptr); }
                 | identifier COMMA trigger_variables { $$ = N(NODE_TRIGGER_VARIABLES, $1, $3, nullptr); } ;

procedure: PROC identifier LPAREN RPAREN EOL body END PROC { $$ = N(NODE_PROC, $2, nullptr, $6); }
         | PROC identifier LPAREN parameters RPAREN EOL body END PROC { $$ = N(NODE_PROC, $2, $4, $7); } ;
parameters: parameter                        { $$ = N(NODE_PARAMETERS, $1, nullptr, nullptr); }
          | parameter COMMA parameters       { $$ = N(NODE_PARAMETERS, $1, $3, nullptr); } ;
parameter: identifier identifier             { $$ = N(NODE_PARAMETER, $1, $2, nullptr); } ;

scenario: SCENARIO identifier scenario_rest  { $$ = N(NODE_SCENARIO, $2, $3, nullptr); } ;
scenario_rest: LOOP number EOL family_clause scenario_body END SCENARIO EOL
                                             { $$ = N(NODE_SCENARIO_REST, $2, $4, $5); }
             | EOL family_clause scenario_body END SCENARIO EOL
                                             { $$ = N(NODE_SCENARIO_REST, nullptr, $2, $3); } ;
family_clause: empty                         { $$ = $1; }
             | family EOL                    { $$ = $1; } ;
scenario_body: scenario_items                { $$ = $1; }
             | body                          { $$ = $1; } ;
scenario_items: scenario_item_run            { $$ = scr_reverse_chain($1, 2); } ;
scenario_item_run: scenario_item             { $$ = N(NODE_SCENARIO_ITEMS, $1, nullptr, nullptr); }
                 | scenario_item_run scenario_item { $$ = N(NODE_SCENARIO_ITEMS, $2, $1, nullptr); } ;
scenario_item: scenario                      { $$ = $1; }
             | initialization EOL            { $$ = $1; }
             | termination EOL               { $$ = $1; }
             | exception_block EOL           { $$ = $1; }
             | include                       { $$ = $1; } ;
include: INCLUDE string EOL                  { scr_push_include($2); $$ = N(NODE_INCLUDE, nullptr, nullptr, nullptr); } ;

body: body_run                               { $$ = scr_reverse_chain($1, 3); } ;
body_run: body_item                          { $$ = $1; }
        | body_run body_item                 { $2->child3 = $1; $$ = $2; } ;
body_item: native_block                      { $$ = N(NODE_BODY_NATIVE, $1, nullptr, nullptr); }
         | instance_begin native_block instance_end { $$ = N(NODE_BODY_NATIVE, $1, $2, nullptr); }
         | statement                         { $$ = N(NODE_BODY_STATEMENT, $1, nullptr, nullptr); }
         | instance_begin statements instance_end { $$ = N(NODE_BODY_STATEMENT, $1, $2, nullptr); } ;
statement_list: statement_list_run           { $$ = scr_reverse_chain($1, 3); } ;
statement_list_run: statement_list_item      { $$ = $1; }
                  | statement_list_run statement_list_item { $2->child3 = $1; $$ = $2; } ;
statement_list_item: statement               { $$ = N(NODE_STATEMENT_LIST, $1, nullptr, nullptr); }
                   | instance_begin statements instance_end { $$ = N(NODE_STATEMENT_LIST, $1, $2, nullptr); } ;
instance_begin: INSTANCE instance_names COLON EOL { $$ = N(NODE_INSTANCE_BEGIN, $2, nullptr, nullptr); } ;
instance_end: END INSTANCE EOL               { $$ = N(NODE_INSTANCE_END, nullptr, nullptr, nullptr); } ;
statements: statement_run                    { $$ = scr_reverse_chain($1, 2); } ;
statement_run: statement                     { $$ = N(NODE_STATEMENTS, $1, nullptr, nullptr); }
             | statement_run statement       { $$ = N(NODE_STATEMENTS, $2, $1, nullptr); } ;
native_block: native_run                     { $$ = scr_reverse_chain($1, 2); } ;
native_run: native_line EOL                  { $$ = N(NODE_NATIVE_BLOCK, $1, nullptr, nullptr); }
          | native_run native_line EOL       { $$ = N(NODE_NATIVE_BLOCK, $2, $1, nullptr); } ;
statement: filter instruction EOL            { $$ = N(NODE_STATEMENT, $1, $2, nullptr); }
         | instruction EOL                   { $$ = N(NODE_STATEMENT, nullptr, $1, nullptr); }
         | error EOL                         { $$ = nullptr; } ;
filter: FILTER                               { $$ = scr_text_node(NODE_FILTER, $1, 1, 0); }
      | DOUBLE_FILTER                        { $$ = scr_text_node(NODE_DOUBLE_FILTER, $1, 1, 0); } ;

instruction: call | send | catch_handler | case | comment_statement | def_trigger
           | disable_cleanup | enable_cleanup | error_statement | exit_statement
           | if_statement | native_statement | set_statement | unset_statement
           | var_statement | waittil | while_statement | fd_add | fd_del | rendezvous
           | format_statement | def_message | add_id | clear_id | no_message
           | message_date | timer | reset | pause | print | flush_trace | trace_on
           | trace_off | intersend | interrecv ;

initialization: INITIALIZATION identifier LPAREN arguments RPAREN { $$ = N(NODE_INITIALIZATION, $2, nullptr, $4); }
              | INITIALIZATION block_start body END INITIALIZATION { $$ = N(NODE_INITIALIZATION, nullptr, $3, $2); } ;
termination: TERMINATION identifier LPAREN arguments RPAREN { $$ = N(NODE_TERMINATION, $2, nullptr, $4); }
           | TERMINATION block_start body END TERMINATION { $$ = N(NODE_TERMINATION, nullptr, $3, $2); } ;
exception_block: EXCEPTION identifier LPAREN arguments RPAREN { $$ = N(NODE_EXCEPTION, $2, nullptr, $4); }
               | EXCEPTION block_start body END EXCEPTION { $$ = N(NODE_EXCEPTION, nullptr, $3, $2); } ;
block_start: EOL                             { $$ = N(NODE_BLOCK_START, nullptr, nullptr, nullptr); } ;

timer: TIMER identifier                      { $$ = N(NODE_TIMER, $2, nullptr, nullptr); } ;
reset: RESET identifier                      { $$ = N(NODE_RESET, $2, nullptr, nullptr); } ;
pause: PAUSE expression                      { $$ = N(NODE_PAUSE, $2, nullptr, nullptr); } ;
print: PRINT identifier COMMA expression     { $$ = N(NODE_PRINT, $2, $4, nullptr); } ;
rendezvous: RENDEZVOUS identifier            { $$ = N(NODE_RENDEZVOUS, $2, nullptr, nullptr); } ;
catch_handler: CATCH identifier WITH identifier { $$ = N(NODE_CATCH, $2, $4, nullptr); }
             | CATCH ELLIPSIS WITH identifier { $$ = N(NODE_CATCH, nullptr, $4, nullptr); } ;
call: CALL identifier LPAREN arguments RPAREN { $$ = N(NODE_CALL, $2, $4, nullptr); }
    | CALL identifier LPAREN arguments RPAREN AT call_options { $$ = N(NODE_CALL, $2, $4, $7); } ;
call_options: expression                     { $$ = N(NODE_CALL_OPTIONS, $1, nullptr, nullptr); }
            | expression AT expression       { $$ = N(NODE_CALL_OPTIONS, $1, $3, nullptr); } ;
flush_trace: FLUSH_TRACE                     { $$ = N(NODE_FLUSH_TRACE, nullptr, nullptr, nullptr); } ;
trace_on: TRACE_ON                           { $$ = N(NODE_TRACE_ON, nullptr, nullptr, nullptr); } ;
trace_off: TRACE_OFF                         { $$ = N(NODE_TRACE_OFF, nullptr, nullptr, nullptr); } ;
intersend: INTERSEND LPAREN intersend_arguments RPAREN { $$ = N(NODE_INTERSEND, $3, nullptr, nullptr); } ;
intersend_arguments: expression COMMA expression { $$ = N(NODE_INTERSEND_ARGUMENTS, $1, $3, nullptr); } ;
interrecv: INTERRECV LPAREN interrecv_arguments RPAREN { $$ = N(NODE_INTERRECV, $3, nullptr, nullptr); } ;
interrecv_arguments: expression              { $$ = N(NODE_INTERRECV_ARGUMENTS, $1, nullptr, nullptr); }
                   | expression COMMA expression { $$ = N(NODE_INTERRECV_ARGUMENTS, $1, $3, nullptr); } ;
send: SEND LPAREN send_arguments RPAREN      { $$ = N(NODE_SEND, $3, nullptr, nullptr); } ;
send_arguments: identifier COMMA identifier  { $$ = N(NODE_SEND_ARGUMENTS, $1, $3, nullptr); } ;
/* Argument lists are as long as a function's parameter list may be: read
   left-recursively (the stack does not grow with them) and turned round. */
arguments: argument_sequence                 { $$ = scr_reverse_list($1); } ;
argument_sequence: argument                  { $$ = N(NODE_ARGUMENTS, $1, nullptr, nullptr); }
                 | argument_sequence COMMA argument { $$ = N(NODE_ARGUMENTS, $3, $1, nullptr); } ;
argument: REF LPAREN argument_value RPAREN   { $$ = N(NODE_REF_ARGUMENT, $3, nullptr, nullptr); }
        | argument_value                     { $$ = N(NODE_PLAIN_ARGUMENT, $1, nullptr, nullptr); } ;
argument_value: expression                   { $$ = N(NODE_ARGUMENT_VALUE, $1, nullptr, nullptr); }
              | expression AT expression     { $$ = N(NODE_ARGUMENT_VALUE, $1, $3, nullptr); }
              | expression AT expression AT expression { $$ = N(NODE_ARGUMENT_VALUE, $1, $3, $5); } ;
case: CASE LPAREN expression RPAREN IS EOL when_list END CASE { $$ = N(NODE_CASE, $3, $7, nullptr); } ;
when_list: when_run                          { $$ = scr_reverse_chain($1, 2); } ;
when_run: when_branch                        { $$ = N(NODE_WHEN_LIST, $1, nullptr, nullptr); }
        | when_run when_branch               { $$ = N(NODE_WHEN_LIST, $2, $1, nullptr); } ;
when_branch: when_labels statement_list      { $$ = N(NODE_WHEN_BRANCH, $1, $2, nullptr); } ;
when_labels: when_label                      { $$ = N(NODE_WHEN_LABELS, $1, nullptr, nullptr); }
           | when_label when_labels          { $$ = N(NODE_WHEN_LABELS, $1, $2, nullptr); } ;
when_label: WHEN when_value ARROW            { $$ = $2; }
          | WHEN when_value ARROW EOL        { $$ = $2; } ;
when_value: number | others | character | identifier | scoped_identifier ;
comment_statement: COMMENT_LINE              { $$ = scr_comment_node($1); } ;
def_trigger: DEF_TRIGGER LPAREN expression COMMA trigger_events RPAREN { $$ = N(NODE_DEF_TRIGGER, $3, $5, nullptr); } ;
trigger_events: expression                   { $$ = N(NODE_TRIGGER_EVENTS, $1, nullptr, nullptr); }
              | expression COMMA trigger_events { $$ = N(NODE_TRIGGER_EVENTS, $1, $3, nullptr); } ;
disable_cleanup: DISABLE_CLEANUP identifier LPAREN RPAREN { $$ = N(NODE_DISABLE_CLEANUP, $2, nullptr, nullptr); } ;
enable_cleanup: ENABLE_CLEANUP identifier LPAREN RPAREN { $$ = N(NODE_ENABLE_CLEANUP, $2, nullptr, nullptr); } ;
error_statement: ERROR                       { $$ = N(NODE_ERROR, nullptr, nullptr, nullptr); } ;
family: FAMILY family_names                  { $$ = N(NODE_FAMILY, $2, nullptr, nullptr); } ;
family_names: identifier                     { $$ = N(NODE_FAMILY_NAMES, $1, nullptr, nullptr); }
            | identifier COMMA family_names  { $$ = N(NODE_FAMILY_NAMES, $1, $3, nullptr); } ;
format_statement: format_head expression     { $$ = N(NODE_FORMAT, $1, $2, nullptr); } ;
format_head: FORMAT_HEAD                     { $$ = scr_text_node(NODE_FORMAT_HEAD, $1, 7, 1); } ;
exit_statement: EXIT                         { $$ = N(NODE_EXIT, nullptr, nullptr, nullptr); } ;
if_statement: IF LPAREN expression RPAREN THEN EOL statement_list else_part END IF
                                             { $$ = N(NODE_IF, $3, $7, $8); } ;
else_part: empty                             { $$ = $1; }
         | ELSE EOL statement_list           { $$ = N(NODE_ELSE, $3, nullptr, nullptr); } ;
native_statement: at_line                    { $$ = $1; } ;
native_line: hash_line                       { $$ = $1; } ;
set_statement: SET LPAREN string RPAREN      { $$ = N(NODE_SET, $3, nullptr, nullptr); } ;
unset_statement: UNSET LPAREN string RPAREN  { $$ = N(NODE_UNSET, $3, nullptr, nullptr); } ;
def_message: DEF_MESSAGE expression COMMA ev_value { $$ = N(NODE_DEF_MESSAGE, $2, $4, nullptr); } ;
ev_value: EV_VALUE                           { $$ = scr_text_node(NODE_EV_VALUE, $1, 0, 0); } ;
var_statement: VAR expression COMMA var_value { $$ = N(NODE_VAR, $2, $4, nullptr); } ;
var_value: INIT_VALUE                        { $$ = scr_text_node(NODE_INIT_VALUE, $1, 0, 0); }
         | EV_VALUE                          { $$ = scr_text_node(NODE_EV_VALUE, $1, 0, 0); }
         | EV_EQUAL                          { $$ = N(NODE_EV_EQUAL, nullptr, nullptr, nullptr); } ;
waittil: WAITTIL LPAREN expression COMMA expression RPAREN { $$ = N(NODE_WAITTIL, $3, $5, nullptr); } ;
while_statement: WHILE LPAREN expression RPAREN EOL statement_list END WHILE
                                             { $$ = N(NODE_WHILE, $3, $6, nullptr); } ;
add_id: ADD_ID LPAREN expression COMMA expression RPAREN { $$ = N(NODE_ADD_ID, $3, $5, nullptr); } ;
clear_id: CLEAR_ID LPAREN expression RPAREN  { $$ = N(NODE_CLEAR_ID, $3, nullptr, nullptr); } ;
fd_add: FD_ADD LPAREN expression COMMA expression RPAREN { $$ = N(NODE_FD_ADD, $3, $5, nullptr); } ;
fd_del: FD_DEL LPAREN expression RPAREN      { $$ = N(NODE_FD_DEL, $3, nullptr, nullptr); } ;
number: NUMBER                               { $$ = scr_text_node(NODE_CONSTANT, $1, 0, 0); } ;
character: CHARCONST                         { $$ = scr_text_node(NODE_CONSTANT, $1, 0, 0); } ;
others: OTHERS                               { $$ = N(NODE_OTHERS, nullptr, nullptr, nullptr); } ;
empty: %empty                                { $$ = N(NODE_EMPTY, nullptr, nullptr, nullptr); } ;
expression: expression_part expression       { $$ = N(NODE_EXPRESSION, $1, $2, nullptr); }
          | expression_part                  { $$ = N(NODE_EXPRESSION, $1, nullptr, nullptr); } ;
expression_part: NATIVE_EXPR                 { $$ = scr_expression_node($1); }
               | matching | notmatching | matched | notmatched ;
matching: MATCHING identifier MATCH_CLOSE    { $$ = N(NODE_MATCHING, $2, nullptr, nullptr); }
        | MATCHING identifier MATCH_COMMA identifier MATCH_CLOSE { $$ = N(NODE_MATCHING, $2, $4, nullptr); } ;
matched: MATCHED identifier MATCH_CLOSE      { $$ = N(NODE_MATCHED, $2, nullptr, nullptr); }
       | MATCHED identifier MATCH_COMMA identifier MATCH_CLOSE { $$ = N(NODE_MATCHED, $2, $4, nullptr); } ;
notmatching: NOTMATCHING identifier MATCH_CLOSE { $$ = N(NODE_NOTMATCHING, $2, nullptr, nullptr); }
           | NOTMATCHING identifier MATCH_COMMA identifier MATCH_CLOSE { $$ = N(NODE_NOTMATCHING, $2, $4, nullptr); } ;
notmatched: NOTMATCHED identifier MATCH_CLOSE { $$ = N(NODE_NOTMATCHED, $2, nullptr, nullptr); }
          | NOTMATCHED identifier MATCH_COMMA identifier MATCH_CLOSE { $$ = N(NODE_NOTMATCHED, $2, $4, nullptr); } ;
identifier: IDENT                            { $$ = scr_text_node(NODE_IDENT, $1, 0, 0); } ;
scoped_identifier: SCOPED_IDENT              { $$ = scr_text_node(NODE_IDENT, $1, 0, 0); } ;
text: string | environment_variable ;
environment_variable: ENVVAR                 { $$ = scr_text_node(NODE_ENVVAR, $1, 0, 0); } ;
string: STRING                               { $$ = scr_text_node(NODE_STRING, $1, 0, 0); } ;

%%

int scr_yacc_parse()
{
    scr_root = nullptr;
    return scr_yyparse();
}

/* The token number of the lookahead's kind, 0 at the end of the input. */
static int token_number(yysymbol_kind_t kind)
{
    if (kind == YYSYMBOL_YYEOF)
        return 0;
    for (int number = 256; number <= 353; ++number)
        if (YYTRANSLATE(number) == kind)
            return number;
    return scr_last_token;
}

static int yyreport_syntax_error(const yypcontext_t *context)
{
    const yysymbol_kind_t kind = yypcontext_token(context);
    scr_syntax_error(kind == YYSYMBOL_YYEMPTY ? scr_last_token : token_number(kind));
    return 0;
}

/* Only the parser's own stops come here (a full stack): they are the
   syntax error of the current token. */
void scr_yyerror(const char *)
{
    scr_syntax_error_current();
}
