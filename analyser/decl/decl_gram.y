/* The declaration grammar: C and C++ declarations of interface files into
   the declaration model. Every action is one call into the declaration
   actions; the captures of raw text (function bodies, asm texts) start at
   the parser's look-ahead when it holds one. Each capture rule is reduced
   in a state of its own without a look-ahead (bison's report says so, and
   a test reads it there); the tail of a using-declaration is read after
   one and takes it over. */
%define api.pure full
%define api.prefix {CPP_analyse_}
%define api.value.type {decl_value}
%param {void *scanner}
%expect 90

/* Initial-value trees come from the general heap: one the parser drops on
   an error or an abort goes back there. */
%destructor { act_init_drop($$.word); } initialiser_opt initialiser_value initialiser_list member_initialiser_opt


%code requires {
#include "analysis_state.h"
}

%code {
#include "decl_actions.h"
#include "analyser_text.h"
#include "decl_analysis.h"
#include "prepro.h"

#include <cstring>
#include <string>

int CPP_analyse_lex(decl_value *value, void *scanner);
// Set when the parser's stacks are full: the declaration is skipped and the
// parse goes on with the next one (see CPP_analyse_parse).
static bool stack_full = false;
static void CPP_analyse_error(void *, const char *message)
{
    if (message && std::strcmp(message, "memory exhausted") == 0) {
        stack_full = true;
        const int32_t level = CPP_unread_own_declarations_are_errors && prepro_header_kind(CPP_scan_file()) == 1 ? 2 : 3;
        C_CPP_report(level, "DCLTOODEP", std::to_string(CPP_PARSE_STACK_LIMIT).c_str(), CPP_scan_file(), CPP_scan_line());
        return;
    }
    CPP_analyse_error(message);
}

static void skip_unread_declaration(void *scanner, int *lookahead, decl_value *value);
/* A declaration the parse cannot read is skipped to its end (the parser's
   look-ahead is where the skip starts and ends), and the next error is
   reported again; at the end of the text the recovery stays on, so that an
   error there abandons the parse. */
#define SKIP_UNREAD()                                                          \
    do {                                                                       \
        act_recover();                                                         \
        skip_unread_declaration(scanner, &yychar, &yylval);                    \
        if (yychar != CPP_ANALYSE_EOF)                                         \
            yyerrok;                                                           \
    } while (0)

#define YYINITDEPTH CPP_PARSE_STACK_LIMIT
#define YYMAXDEPTH CPP_PARSE_STACK_LIMIT
/* Where a capture starts: at the look-ahead token when one was read (it is
   dropped and read again as part of the capture), else at the scanner. */
#define CAPTURE_FROM() (yychar != CPP_ANALYSE_EMPTY ? (yychar = CPP_ANALYSE_EMPTY, CPP_scan_unread_token()) \
                                                    : CPP_scan_position())
}

%token AUTO 281 DOUBLE 282 INT 283 STRUCT 284 BREAK 285 ELSE 286 LONG 287 SWITCH 288 CASE 289
%token ENUM 290 REGISTER 291 TYPEDEF 292 CHAR 293 EXTERN 294 RETURN 295 UNION 296 CONST 297
%token FLOAT 298 SHORT 299 UNSIGNED 300 CONTINUE 301 FOR 302 SIGNED 303 VOID 304 DEFAULT 305
%token GOTO 306 SIZEOF 307 VOLATILE 308 DO 309 IF 310 STATIC 311 WHILE 312 NEW 313 DELETE 314
%token THIS 315 OPERATOR 316 CLASS 317 PUBLIC 318 PROTECTED 319 PRIVATE 320 VIRTUAL 321
%token FRIEND 322 INLINE 323 OVERLOAD 324 EXPLICIT 325 EXPORT 326 MUTABLE 327 TYPEID 328
%token TYPENAME 329 NAMESPACE 330 USING 331 BOOL 332 TRUE 333 FALSE 334 WCHAR_T 335
%token IDENTIFIER 336 STRING_LITERAL 337 FLOAT_CONSTANT 338 INTEGER_CONSTANT 339
%token CHARACTER_CONSTANT 340 OCTAL_CONSTANT 341 HEX_CONSTANT 342 TYPE_NAME 343 ARROW 344
%token INCREMENT 345 DECREMENT 346 SHIFT_LEFT 347 SHIFT_RIGHT 348 LESS_EQUAL 349
%token GREATER_EQUAL 350 EQUAL 351 NOT_EQUAL 352 AND_AND 353 OR_OR 354 ELLIPSIS 355
%token SCOPE 358 DOT_STAR 359 ARROW_STAR 360 MUL_ASSIGN 361 DIV_ASSIGN 362 MOD_ASSIGN 363
%token ADD_ASSIGN 364 SUB_ASSIGN 365 LEFT_ASSIGN 366 RIGHT_ASSIGN 367 AND_ASSIGN 368
%token XOR_ASSIGN 369 OR_ASSIGN 370 FAT_ARROW 371 DOT_DOT 372 TYPE_MODIFIER 383 CLASS_NAME 384
%token ASM 385 CATCH 386 TEMPLATE 387 THROW 388 TRY 389 TEMPLATE_NAME 390
%token FUNCTION_TEMPLATE_NAME 391 TEMPLATE_OPEN 392 TEMPLATE_CLOSE 393 BODY_TEXT 394
%token INITIALISER_BODY_TEXT 395 INITIALISER_TEXT 396 DYNAMIC_CAST 397 STATIC_CAST 398
%token CONST_CAST 399 REINTERPRET_CAST 400

%right '?' ':'
%left OR_OR
%left AND_AND
%left '|'
%left '^'
%left '&'
%left EQUAL NOT_EQUAL
%left '<' '>' LESS_EQUAL GREATER_EQUAL
%left SHIFT_LEFT SHIFT_RIGHT
%left '+' '-'
%left '*' '/' '%'
%left DOT_STAR ARROW_STAR
%right UNARY

%start translation_unit

%%

translation_unit
    : %empty
    | translation_unit external_declaration          { act_end_external(); }
    ;

external_declaration
    : declaration
    | function_definition
    | linkage_prefix declaration                     { act_linkage_done(); }
    | linkage_prefix function_definition             { act_linkage_done(); }
    | linkage_prefix '{'                             { act_linkage_open(); }
    | '}'                                            { act_linkage_close(); }
    | ASM '(' asm_capture ')' semicolon_opt
    | namespace_definition
    | template_declaration
    | error                                          { SKIP_UNREAD(); }
    | ';'
    ;

linkage_prefix
    : EXTERN STRING_LITERAL                          { act_linkage_prefix($2.name); }
    ;

asm_capture
    : %empty                                         { CPP_scan_capture_paren(CAPTURE_FROM()); }
    ;

semicolon_opt
    : %empty
    | ';'
    ;

declaration
    : declaration_specifier ';'                      { act_specifier_only(); }
    | declaration_specifier init_declarator_list ';' { act_end_declaration(); }
    | untyped_declarator_list ';'                    { act_end_declaration(); }
    | using_declaration
    | namespace_alias
    | template_instantiation
    ;

untyped_declarator_list
    : plain_declarator initialiser_opt               { act_declarator(nullptr, $1.word, $2.word, 0); }
    ;

init_declarator_list
    : init_declarator
    | init_declarator_list ',' init_declarator
    ;

init_declarator
    : declarator initialiser_opt                     { act_declarator(CPP_registers.specifier, $1.word, $2.word, 1); }
    ;

initialiser_opt
    : %empty                                         { $$ = decl_value{}; }
    | '=' initialiser_value                          { $$ = $2; }
    /* a value made by a class's constructor (a default argument «= A()») */
    | '=' named_type '(' expression_list_opt ')'     { $$.word = act_init_leaf(act_join5(act_type_text($2.type), "(", $4.name, ")", nullptr)); }
    | ASM '(' asm_capture ')' initialiser_opt        { $$ = $5; }
    ;

initialiser_value
    : '{' initialiser_list '}'                       { $$.word = $2.word; }
    | '{' initialiser_list ',' '}'                   { $$.word = $2.word; }
    | '{' '}'                                        { $$.word = act_init_list(nullptr, nullptr); }
    | assignment_expression                          { $$.word = act_init_leaf($1.name); }
    ;

initialiser_list
    : initialiser_value                              { $$.word = act_init_list(nullptr, $1.word); }
    | initialiser_list ',' initialiser_value         { $$.word = act_init_list($1.word, $3.word); }
    ;

/* ---- Specifiers ---- */

declaration_specifier
    : specs_typed                                    { act_set_specifier($1.type); $$.type = $1.type; }
    | specs_untyped                                  { act_set_specifier(nullptr); $$.type = nullptr; }
    ;

specs_untyped
    : storage_or_qualifier                           { $$.type = $1.type; }
    | specs_untyped storage_or_qualifier             { $$.type = act_compose($1.type, $2.type); }
    ;

specs_typed
    : type_core                                      { $$.type = $1.type; }
    | specs_untyped type_core                        { $$.type = act_compose($1.type, $2.type); }
    | specs_typed storage_or_qualifier               { $$.type = act_compose($1.type, $2.type); }
    | specs_typed basic_type_word                    { $$.type = act_compose($1.type, $2.type); }
    ;

storage_or_qualifier
    : storage_word                                   { $$.type = nullptr; }
    | type_qualifier                                 { $$.type = $1.type; }
    ;

storage_word
    : TYPEDEF                                        { act_storage(STORAGE_TYPEDEF); }
    | EXTERN                                         { act_storage(STORAGE_EXTERN); }
    | STATIC                                         { act_storage(STORAGE_STATIC); }
    | AUTO                                           { act_storage(STORAGE_AUTO); }
    | REGISTER                                       { act_storage(STORAGE_REGISTER); }
    | FRIEND                                         { act_storage(STORAGE_FRIEND); }
    | OVERLOAD                                       { act_storage(STORAGE_OVERLOAD); }
    | INLINE                                         { act_storage(STORAGE_INLINE); }
    | VIRTUAL                                        { act_storage(STORAGE_VIRTUAL); }
    | EXPLICIT                                       { act_storage(STORAGE_EXPLICIT); }
    | EXPORT                                         { act_storage(STORAGE_EXPORT); }
    | MUTABLE                                        { act_storage(STORAGE_MUTABLE); }
    ;

type_qualifier
    : CONST                                          { $$.type = act_qualifier($1.name, 0); }
    | VOLATILE                                       { $$.type = act_qualifier($1.name, 0); }
    | TYPE_MODIFIER                                  { $$.type = act_qualifier($1.name, 0); }
    | '@' CONST                                      { $$.type = act_qualifier($2.name, 1); }
    | '@' VOLATILE                                   { $$.type = act_qualifier($2.name, 1); }
    | '@' TYPE_MODIFIER                              { $$.type = act_qualifier($2.name, 1); }
    ;

type_qualifier_list
    : type_qualifier                                 { $$.type = $1.type; }
    | type_qualifier_list type_qualifier             { $$.type = act_compose($1.type, $2.type); }
    ;

type_core
    : basic_type_word                                { $$.type = $1.type; }
    | named_type                                     { $$.type = $1.type; }
    | class_specifier                                { $$.type = $1.type; }
    | enum_specifier                                 { $$.type = $1.type; }
    ;

basic_type_word
    : VOID                                           { $$.type = act_basic(VOID); }
    | CHAR                                           { $$.type = act_basic(CHAR); }
    | SHORT                                          { $$.type = act_basic(SHORT); }
    | INT                                            { $$.type = act_basic(INT); }
    | LONG                                           { $$.type = act_basic(LONG); }
    | FLOAT                                          { $$.type = act_basic(FLOAT); }
    | DOUBLE                                         { $$.type = act_basic(DOUBLE); }
    | SIGNED                                         { $$.type = act_basic(SIGNED); }
    | UNSIGNED                                       { $$.type = act_basic(UNSIGNED); }
    | BOOL                                           { $$.type = act_basic(BOOL); }
    | WCHAR_T                                        { $$.type = act_basic(WCHAR_T); }
    ;

named_type
    : TYPE_NAME                                      { $$.type = $1.type; $$.name = $1.name; }
    | CLASS_NAME                                     { $$.type = $1.type; $$.name = $1.name; }
    | template_class_name                            { $$ = $1; }
    | scope_prefix TYPE_NAME                         { $$.type = $2.type; $$.name = $2.name; }
    | scope_prefix CLASS_NAME                        { $$.type = $2.type; $$.name = $2.name; }
    | scope_prefix template_class_name               { $$ = $2; }
    | TYPENAME named_type                            { $$ = $2; }
    ;

template_class_name
    : TEMPLATE_NAME                                  { $$.type = $1.type; $$.name = $1.name; }
    | TEMPLATE_NAME TEMPLATE_OPEN template_argument_list TEMPLATE_CLOSE
                                                     { $$.type = act_template_id($1.type, $1.name, $3.word); $$.name = $1.name; }
    ;

scope_prefix
    : SCOPE                                          { $$.type = nullptr; }
    | TYPE_NAME SCOPE                                { $$.type = $1.type; }
    | CLASS_NAME SCOPE                               { $$.type = $1.type; }
    | template_class_name SCOPE                      { $$.type = $1.type; }
    | scope_prefix TYPE_NAME SCOPE                   { $$.type = $2.type; }
    | scope_prefix CLASS_NAME SCOPE                  { $$.type = $2.type; }
    | scope_prefix template_class_name SCOPE         { $$.type = $2.type; }
    ;
/* A template id under a scope (ns::V<int>) is a type; followed by "::" it
   goes on as a scope, the shift bison takes there as after a class name. */

/* ---- Classes ---- */

class_key
    : CLASS                                          { $$.found = 0; }
    | STRUCT                                         { $$.found = 1; }
    | UNION                                          { $$.found = 2; }
    ;

any_name
    : IDENTIFIER | TYPE_NAME | CLASS_NAME | TEMPLATE_NAME | FUNCTION_TEMPLATE_NAME
    ;

class_specifier
    : class_key '{'                                  { act_class_open($1.found, nullptr, nullptr); }
      member_list '}'                                { $$.type = act_class_close(); }
    | class_key any_name '{'                         { act_class_open($1.found, $2.name, nullptr); }
      member_list '}'                                { $$.type = act_class_close(); }
    | class_key any_name ':' base_list '{'           { act_class_open($1.found, $2.name, $4.word); }
      member_list '}'                                { $$.type = act_class_close(); }
    | class_key any_name                             { $$.type = act_class_reference($1.found, $2.name, $2.type); }
    | class_key class_head_path '{'                  { act_class_open_qualified($1.found, (type_node *)$2.word, $2.name, $2.type, nullptr); }
      member_list '}'                                { $$.type = act_class_close(); }
    | class_key class_head_path ':' base_list '{'
                                                     { act_class_open_qualified($1.found, (type_node *)$2.word, $2.name, $2.type, $4.word); }
      member_list '}'                                { $$.type = act_class_close(); }
    | class_key class_head_path                      { $$.type = act_class_reference_qualified($1.found, (type_node *)$2.word, $2.name, $2.type); }
    | class_key TEMPLATE_NAME TEMPLATE_OPEN template_argument_list TEMPLATE_CLOSE
                                                     { $$.type = act_template_id($2.type, $2.name, $4.word); }
    ;

/* «A::B» after a class key: word is the scope, type what B names in it. */
class_head_path
    : any_name SCOPE any_name                        { $$.word = $1.type; $$.name = $3.name; $$.type = $3.type; }
    | class_head_path SCOPE any_name                 { $$.word = $1.type; $$.name = $3.name; $$.type = $3.type; }
    ;

base_list
    : base_specifier                                 { $$.word = act_base_list(nullptr, $1.word); }
    | base_list ',' base_specifier                   { $$.word = act_base_list($1.word, $3.word); }
    ;

base_specifier
    : named_type                                     { $$.word = act_base($1.type, 0, 0); }
    | VIRTUAL access_opt named_type                  { $$.word = act_base($3.type, 1, $2.found); }
    | access_word VIRTUAL named_type                 { $$.word = act_base($3.type, 1, $1.found); }
    | access_word named_type                         { $$.word = act_base($2.type, 0, $1.found); }
    ;

access_opt
    : %empty                                         { $$.found = 0; }
    | access_word                                    { $$ = $1; }
    ;

access_word
    : PUBLIC                                         { $$.found = ACCESS_PUBLIC; }
    | PRIVATE                                        { $$.found = ACCESS_PRIVATE; }
    | PROTECTED                                      { $$.found = ACCESS_PROTECTED; }
    ;

member_list
    : %empty
    | member_list member_declaration                 { act_end_member(); }
    ;

member_declaration
    : declaration_specifier member_declarator_list ';'
    | declaration_specifier ';'                      { act_member_specifier_only(); }
    | declaration_specifier declarator function_body semicolon_opt
                                                     { act_function_def(CPP_registers.specifier, $2.word, $3.name); }
    | declaration_specifier ctor_postfix ';'         { act_constructor($1.type, $2.type, nullptr, nullptr, 0); }
    | declaration_specifier ctor_postfix function_body semicolon_opt
                                                     { act_constructor($1.type, $2.type, nullptr, $3.name, 1); }
    | declaration_specifier ctor_postfix ':' ctor_initialiser function_body semicolon_opt
                                                     { act_constructor($1.type, $2.type, $4.word, $5.name, 1); }
    | plain_declarator ';'                           { act_member(nullptr, $1.word, nullptr); }
    | plain_declarator function_body semicolon_opt   { act_function_def(nullptr, $1.word, $2.name); }
    | plain_declarator ':' ctor_initialiser function_body semicolon_opt
                                                     { act_initialised_def(nullptr, $1.word, $3.word, $4.name); }
    | access_word ':'                                { act_access($1.found); }
    | linkage_prefix member_declaration              { act_linkage_done(); }
    | namespace_definition
    | using_declaration
    | template_declaration
    | error                                          { SKIP_UNREAD(); }
    | ';'
    ;

member_declarator_list
    : member_declarator
    | member_declarator_list ',' member_declarator
    ;

member_declarator
    : declarator member_initialiser_opt              { act_member(CPP_registers.specifier, $1.word, $2.word); }
    | declarator ':' constant_expression             { act_bit_field(CPP_registers.specifier, $1.word, $3.name); }
    | ':' constant_expression                        { act_bit_field(CPP_registers.specifier, nullptr, $2.name); }
    ;

member_initialiser_opt
    : %empty                                         { $$.word = nullptr; }
    | '=' constant_expression                        { $$.word = act_init_leaf($2.name); }
    ;

/* A constructor's parameter list right after the class name. Its first
   parameter is never a lone identifier, and a declarator in parentheses
   never names a type, so that «A (x);» stays a declarator. */
ctor_postfix
    : ctor_parameter_clause                          { $$.type = $1.type; }
    | ctor_parameter_clause exception_specification  { $$.type = $1.type; }
    | ctor_parameter_clause type_qualifier_list      { $$.type = act_trailing($1.type, $2.type); }
    ;

ctor_parameter_clause
    : '(' ')'                                        { $$.type = act_function(nullptr, 0); }
    | '(' ctor_parameter_list ')'                    { $$.type = act_function($2.word, 0); }
    | '(' ctor_parameter_list ',' ELLIPSIS ')'       { $$.type = act_function($2.word, 1); }
    | '(' ctor_parameter_list ELLIPSIS ')'           { $$.type = act_function($2.word, 1); }
    | '(' ELLIPSIS ')'                               { $$.type = act_function(nullptr, 1); }
    ;

ctor_parameter_list
    : ctor_first_parameter                           { $$.word = act_param_list(nullptr, $1.word); }
    | ctor_parameter_list ',' parameter              { $$.word = act_param_list($1.word, $3.word); }
    ;

ctor_first_parameter
    : parameter_specifier                            { $$.word = act_param($1.type, nullptr, nullptr); }
    | parameter_specifier param_declarator initialiser_opt { $$.word = act_param($1.type, $2.word, $3.word); }
    | parameter_specifier abstract_declarator initialiser_opt
                                                     { $$.word = act_param($1.type, $3.word ? nullptr : $2.word, $3.word); }
    | parameter_specifier '=' initialiser_value      { $$.word = act_param($1.type, nullptr, $3.word); }
    ;

ctor_initialiser
    : member_initialiser                             { $$.word = act_init_cells(nullptr, $1.word); }
    | ctor_initialiser ',' member_initialiser        { $$.word = act_init_cells($1.word, $3.word); }
    ;

member_initialiser
    : any_name '(' expression_list_opt ')'           { $$.word = act_init_cell($1.name, nullptr, $3.name); }
    | scope_prefix any_name '(' expression_list_opt ')'
                                                     { $$.word = act_init_cell($2.name, $1.type, $4.name); }
    | TEMPLATE_NAME TEMPLATE_OPEN template_argument_list TEMPLATE_CLOSE '(' expression_list_opt ')'
                                                     { $$.word = act_init_cell($1.name, nullptr, $6.name); }
    ;

/* ---- Enumerations ---- */

enum_specifier
    : ENUM '{' enumerator_list_opt '}'               { $$.type = act_enum(nullptr, nullptr, $3.word); }
    | ENUM '{' enumerator_list ',' '}'               { $$.type = act_enum(nullptr, nullptr, $3.word); }
    | ENUM any_name '{' enumerator_list_opt '}'      { $$.type = act_enum($2.name, $2.type, $4.word); }
    | ENUM any_name '{' enumerator_list ',' '}'      { $$.type = act_enum($2.name, $2.type, $4.word); }
    | ENUM any_name                                  { $$.type = act_enum_reference($2.name, $2.type); }
    | ENUM any_name ':' enum_base '{' enumerator_list_opt '}'
                                                     { $$.type = act_enum($2.name, $2.type, $6.word); }
    | ENUM any_name ':' enum_base '{' enumerator_list ',' '}'
                                                     { $$.type = act_enum($2.name, $2.type, $6.word); }
    | ENUM enum_scope any_name enum_base_opt '{' enumerator_list_opt '}'
                                                     { $$.type = act_scoped_enum($3.name, $3.type, $6.word); }
    | ENUM enum_scope any_name enum_base_opt '{' enumerator_list ',' '}'
                                                     { $$.type = act_scoped_enum($3.name, $3.type, $6.word); }
    | ENUM enum_scope any_name enum_base_opt         { $$.type = act_enum_reference($3.name, $3.type); }
    ;

/* «enum class E» and «enum struct E»: a scoped enumeration. */
enum_scope
    : CLASS
    | STRUCT
    ;

/* The underlying type of an enumeration (not kept: the values are read as
   ever). */
enum_base_opt
    : %empty
    | ':' enum_base
    ;

enum_base
    : basic_type_word
    | enum_base basic_type_word
    | named_type
    ;

enumerator_list_opt
    : %empty                                         { $$.word = nullptr; }
    | enumerator_list                                { $$ = $1; }
    ;

enumerator_list
    : enumerator                                     { $$.word = act_enumerator_list(nullptr, $1.word); }
    | enumerator_list ',' enumerator                 { $$.word = act_enumerator_list($1.word, $3.word); }
    ;

enumerator
    : any_name                                       { $$.word = act_enumerator($1.name, nullptr); }
    | any_name '=' constant_expression               { $$.word = act_enumerator($1.name, $3.name); }
    ;

/* ---- Namespaces and using ---- */

namespace_definition
    : NAMESPACE '{'                                  { act_namespace_open(nullptr); }
      member_list '}'                                { act_namespace_close(); }
    | NAMESPACE any_name '{'                         { act_namespace_open($2.name); }
      member_list '}'                                { act_namespace_close(); }
    | INLINE NAMESPACE any_name '{'                  { act_namespace_open($3.name); act_namespace_inline(); }
      member_list '}'                                { act_namespace_close(); }
    ;

namespace_alias
    : NAMESPACE any_name '=' named_type ';'          { act_namespace_alias($2.name, $4.type); }
    ;

using_declaration
    : USING NAMESPACE named_type ';'                 { act_using_namespace($3.type); }
    | USING NAMESPACE ';'
    | USING using_tail ';'
    ;

using_tail
    : %empty                                         { if (!act_using_tail(yychar != CPP_ANALYSE_EMPTY ? &yylval : nullptr, &yychar)) YYABORT; }
    ;

/* ---- Function definitions ---- */

function_definition
    : declaration_specifier declarator function_body { act_function_def(CPP_registers.specifier, $2.word, $3.name); }
    | declaration_specifier ctor_postfix function_body
                                                     { act_constructor($1.type, $2.type, nullptr, $3.name, 1); }
    | declaration_specifier ctor_postfix ':' ctor_initialiser function_body
                                                     { act_constructor($1.type, $2.type, $4.word, $5.name, 1); }
    | plain_declarator function_body                 { act_function_def(nullptr, $1.word, $2.name); }
    | plain_declarator ':' ctor_initialiser function_body
                                                     { act_initialised_def(nullptr, $1.word, $3.word, $4.name); }
    | declaration_specifier declarator old_parameters function_body
                                                     { act_function_def($1.type, $2.word, $4.name); }
    | plain_declarator old_parameters function_body  { act_function_def(nullptr, $1.word, $3.name); }
    ;

old_parameters
    : old_parameter_declaration
    | old_parameters old_parameter_declaration
    ;

old_parameter_declaration
    : declaration_specifier old_declarator_list ';'  { act_clear_parameter_storage(); }
    ;

old_declarator_list
    : declarator                                     { act_old_parameter(CPP_registers.specifier, $1.word); }
    | old_declarator_list ',' declarator             { act_old_parameter(CPP_registers.specifier, $3.word); }
    ;

function_body
    : '{' body_capture '}'                           { $$.name = $2.name; }
    ;

body_capture
    : %empty                                         { $$.name = CPP_scan_capture_body(CAPTURE_FROM()); }
    ;

/* ---- Declarators ---- */

/* A declarator whose name may be a type name (after a type specifier). */
declarator
    : direct_declarator                              { $$ = $1; }
    | pointer declarator                             { $$.word = act_pointer_declarator($1.type, $2.word); }
    ;

/* The declarator of a parameter: its name is an identifier. */
param_declarator
    : param_direct_declarator                        { $$ = $1; }
    | pointer param_declarator                       { $$.word = act_pointer_declarator($1.type, $2.word); }
    ;

param_direct_declarator
    : IDENTIFIER                                     { $$.word = act_name($1.name, nullptr); }
    | CLASS_NAME                                     { $$.word = act_name($1.name, nullptr); }
    | TYPE_NAME                                      { $$.word = act_name($1.name, nullptr); }
    | '(' pointer param_declarator ')'               { $$.word = act_pointer_declarator($2.type, $3.word); }
    | param_direct_declarator postfix                { $$.word = act_postfix($1.word, $2.type); }
    ;

/* A declarator without type specifier before it: an identifier, a
   qualified or operator name; constructors and destructors. */
plain_declarator
    : plain_direct_declarator                        { $$ = $1; }
    | pointer plain_declarator                       { $$.word = act_pointer_declarator($1.type, $2.word); }
    ;

plain_direct_declarator
    : id_expression                                  { $$.word = act_name($1.name, $1.type); }
    | IDENTIFIER SCOPE IDENTIFIER                    { $$.word = act_unknown_scope_name($1.name, $3.name); }
    | '(' plain_declarator ')'                       { $$ = $2; }
    | plain_direct_declarator postfix                { $$.word = act_postfix($1.word, $2.type); }
    | CLASS_NAME parameter_clause                    { $$.word = act_postfix(act_name($1.name, nullptr), $2.type); }
    ;

direct_declarator
    : declarator_name                                { $$.word = act_name($1.name, $1.type); }
    | IDENTIFIER SCOPE IDENTIFIER                    { $$.word = act_unknown_scope_name($1.name, $3.name); }
    | '(' inner_declarator ')'                       { $$ = $2; }
    | direct_declarator postfix                      { $$.word = act_postfix($1.word, $2.type); }
    ;

/* A declarator in parentheses: its name is no type name. */
inner_declarator
    : inner_direct_declarator                        { $$ = $1; }
    | pointer declarator                             { $$.word = act_pointer_declarator($1.type, $2.word); }
    ;

inner_direct_declarator
    : id_expression                                  { $$.word = act_name($1.name, $1.type); }
    | IDENTIFIER SCOPE IDENTIFIER                    { $$.word = act_unknown_scope_name($1.name, $3.name); }
    | '(' inner_declarator ')'                       { $$ = $2; }
    | inner_direct_declarator postfix                { $$.word = act_postfix($1.word, $2.type); }
    ;

declarator_name
    : id_expression                                  { $$ = $1; }
    | TYPE_NAME                                      { $$.name = $1.name; $$.type = nullptr; }
    | CLASS_NAME                                     { $$.name = $1.name; $$.type = nullptr; }
    | FUNCTION_TEMPLATE_NAME                         { $$.name = $1.name; $$.type = nullptr; }
    ;

id_expression
    : IDENTIFIER                                     { $$.name = $1.name; $$.type = nullptr; }
    | operator_function_name                         { $$.name = $1.name; $$.type = nullptr; }
    | scope_prefix IDENTIFIER                        { $$.name = $2.name; $$.type = $1.type; }
    | scope_prefix operator_function_name            { $$.name = $2.name; $$.type = $1.type; }
    | '~' CLASS_NAME                                 { $$.name = act_tilde($2.name); $$.type = nullptr; }
    | '~' TYPE_NAME                                  { $$.name = act_tilde($2.name); $$.type = nullptr; }
    | '~' TEMPLATE_NAME                              { $$.name = act_tilde($2.name); $$.type = nullptr; }
    | scope_prefix '~' CLASS_NAME                    { $$.name = act_tilde($3.name); $$.type = $1.type; }
    | scope_prefix '~' TYPE_NAME                     { $$.name = act_tilde($3.name); $$.type = $1.type; }
    | scope_prefix '~' TEMPLATE_NAME                 { $$.name = act_tilde($3.name); $$.type = $1.type; }
    | scope_prefix FUNCTION_TEMPLATE_NAME            { $$.name = $2.name; $$.type = $1.type; }
    ;

operator_function_name
    : OPERATOR operator_symbol                       { $$.name = act_operator_name($2.name); }
    | OPERATOR conversion_type                       { $$.name = act_operator_type($2.type); }
    | OPERATOR conversion_type conversion_pointers   { $$.name = act_operator_conversion($2.type, $3.name); }
    | OPERATOR TEMPLATE_OPEN                         { $$.name = act_operator_name("<"); }
    | OPERATOR TEMPLATE_CLOSE                        { $$.name = act_operator_name(">"); }
    ;

conversion_type
    : basic_type_word                                { $$.type = $1.type; }
    | named_type                                     { $$.type = $1.type; }
    | type_qualifier_list basic_type_word            { $$.type = act_compose($1.type, $2.type); }
    | type_qualifier_list named_type                 { $$.type = act_compose($1.type, $2.type); }
    | conversion_type basic_type_word                { $$.type = act_compose($1.type, $2.type); }
    | conversion_type type_qualifier                 { $$.type = act_compose($1.type, $2.type); }
    ;

conversion_pointers
    : '*'                                            { $$.name = atom_intern("*"); }
    | '&'                                            { $$.name = atom_intern("&"); }
    | conversion_pointers '*'                        { $$.name = act_join3($1.name, "", atom_intern("*")); }
    | conversion_pointers '&'                        { $$.name = act_join3($1.name, "", atom_intern("&")); }
    | conversion_pointers CONST                      { $$.name = act_join3($1.name, " ", atom_intern("const")); }
    ;

operator_symbol
    : '+' { $$.name = "+"; } | '-' { $$.name = "-"; } | '*' { $$.name = "*"; } | '/' { $$.name = "/"; }
    | '%' { $$.name = "%"; } | '^' { $$.name = "^"; } | '&' { $$.name = "&"; } | '|' { $$.name = "|"; }
    | '~' { $$.name = "~"; } | '!' { $$.name = "!"; } | '<' { $$.name = "<"; } | '>' { $$.name = ">"; }
    | '=' { $$.name = "="; } | ',' { $$.name = ","; }
    | SHIFT_LEFT { $$.name = "<<"; } | SHIFT_RIGHT { $$.name = ">>"; } | AND_AND { $$.name = "&&"; }
    | OR_OR { $$.name = "||"; } | ARROW { $$.name = "->"; } | ARROW_STAR { $$.name = "->*"; }
    | DOT_STAR { $$.name = ".*"; } | INCREMENT { $$.name = "++"; } | DECREMENT { $$.name = "--"; }
    | LESS_EQUAL { $$.name = "<="; } | GREATER_EQUAL { $$.name = ">="; } | EQUAL { $$.name = "=="; }
    | NOT_EQUAL { $$.name = "!="; } | MUL_ASSIGN { $$.name = "*="; } | DIV_ASSIGN { $$.name = "/="; }
    | MOD_ASSIGN { $$.name = "%="; } | ADD_ASSIGN { $$.name = "+="; } | SUB_ASSIGN { $$.name = "-="; }
    | LEFT_ASSIGN { $$.name = "<<="; } | RIGHT_ASSIGN { $$.name = ">>="; } | AND_ASSIGN { $$.name = "&="; }
    | XOR_ASSIGN { $$.name = "^="; } | OR_ASSIGN { $$.name = "|="; }
    | '(' ')' { $$.name = "()"; } | '[' ']' { $$.name = "[]"; }
    | NEW { $$.name = "new"; } | NEW '[' ']' { $$.name = "new[]"; }
    | DELETE { $$.name = "delete"; } | DELETE '[' ']' { $$.name = "delete[]"; }
    ;

/* «T x(1, 2)»: arguments of a constructed declarator. The first one starts
   with a literal, an operator, a qualified name that names no type
   («T q(Policy::Overwrite)») or a named cast, so that «int f(a)» stays a
   parameter list (a C cast there reads as a parameter list too). */
constructed_arguments
    : constructed_first                              { $$ = $1; }
    | constructed_arguments ',' conditional_expression
                                                     { $$.name = act_join3($1.name, ", ", $3.name); }
    ;

constructed_first
    : constructed_operand                            { $$ = $1; }
    | constructed_first '+' shift_expression         { $$.name = act_join3($1.name, "+", $3.name); }
    | constructed_first '-' shift_expression         { $$.name = act_join3($1.name, "-", $3.name); }
    | constructed_first '*' shift_expression         { $$.name = act_join3($1.name, "*", $3.name); }
    | constructed_first '/' shift_expression         { $$.name = act_join3($1.name, "/", $3.name); }
    | constructed_first '|' shift_expression         { $$.name = act_join3($1.name, "|", $3.name); }
    | constructed_first SHIFT_LEFT shift_expression  { $$.name = act_join3($1.name, "<<", $3.name); }
    ;

constructed_operand
    : INTEGER_CONSTANT | OCTAL_CONSTANT | HEX_CONSTANT | FLOAT_CONSTANT | CHARACTER_CONSTANT
    | TRUE | FALSE | THIS
    | string_literals                                { $$ = $1; }
    | '-' unary_expression %prec UNARY               { $$.name = act_join3(nullptr, "-", $2.name); }
    | '+' unary_expression %prec UNARY               { $$.name = act_join3(nullptr, "+", $2.name); }
    | '!' unary_expression %prec UNARY               { $$.name = act_join3(nullptr, "!", $2.name); }
    | '~' unary_expression %prec UNARY               { $$.name = act_join3(nullptr, "~", $2.name); }
    | '&' unary_expression %prec UNARY               { $$.name = act_join3(nullptr, "&", $2.name); }
    | SIZEOF unary_expression %prec UNARY            { $$.name = act_join3(nullptr, "sizeof ", $2.name); }
    | scope_prefix IDENTIFIER                        { $$.name = act_join3(act_scope_text($1.type), "::", $2.name); }
    | cast_word '<' type_id '>' '(' expression ')'  { $$.name = act_cast($1.name, $3.type, $6.name); }
    ;

postfix
    : '[' ']'                                        { $$.type = act_array(nullptr); }
    | '(' constructed_arguments ')'                  { $$.type = nullptr; act_constructed(act_text($2.name)); }
    | '[' constant_expression ']'                    { $$.type = act_array($2.name); }
    | parameter_clause                               { $$.type = $1.type; }
    | parameter_clause type_qualifier_list           { $$.type = act_trailing($1.type, $2.type); }
    | parameter_clause exception_specification       { $$.type = $1.type; }
    | parameter_clause type_qualifier_list exception_specification
                                                     { $$.type = act_trailing($1.type, $2.type); }
    ;

exception_specification
    : THROW '(' ')'
    | THROW '(' type_id_list ')'
    ;

type_id_list
    : type_id
    | type_id_list ',' type_id
    ;

parameter_clause
    : '(' ')'                                        { $$.type = act_function(nullptr, 0); }
    | '(' parameter_list ')'                         { $$.type = act_function($2.word, 0); }
    | '(' parameter_list ',' ELLIPSIS ')'            { $$.type = act_function($2.word, 1); }
    | '(' parameter_list ELLIPSIS ')'                { $$.type = act_function($2.word, 1); }
    | '(' ELLIPSIS ')'                               { $$.type = act_function(nullptr, 1); }
    ;

parameter_list
    : parameter                                      { $$.word = act_param_list(nullptr, $1.word); }
    | parameter_list ',' parameter                   { $$.word = act_param_list($1.word, $3.word); }
    ;

parameter
    : parameter_specifier                            { $$.word = act_param($1.type, nullptr, nullptr); }
    | parameter_specifier param_declarator initialiser_opt { $$.word = act_param($1.type, $2.word, $3.word); }
    | parameter_specifier abstract_declarator initialiser_opt
                                                     { $$.word = act_param($1.type, $3.word ? nullptr : $2.word, $3.word); }
    | parameter_specifier '=' initialiser_value      { $$.word = act_param($1.type, nullptr, $3.word); }
    | IDENTIFIER                                     { $$.word = act_param(nullptr, act_name($1.name, nullptr), nullptr); }
    ;

parameter_specifier
    : specs_typed                                    { $$.type = $1.type; act_clear_parameter_storage(); }
    | specs_untyped                                  { $$.type = $1.type; act_clear_parameter_storage(); }
    ;

type_id
    : parameter_specifier                            { $$.type = $1.type; }
    | parameter_specifier abstract_declarator        { $$.type = act_type_id($1.type, $2.word); }
    ;

abstract_declarator
    : pointer                                        { $$.word = act_pointer_declarator($1.type, act_name(nullptr, nullptr)); }
    | direct_abstract_declarator                     { $$ = $1; }
    | pointer abstract_declarator                    { $$.word = act_pointer_declarator($1.type, $2.word); }
    ;

direct_abstract_declarator
    : '(' abstract_declarator ')'                    { $$ = $2; }
    | postfix                                        { $$.word = act_postfix(act_name(nullptr, nullptr), $1.type); }
    | direct_abstract_declarator postfix             { $$.word = act_postfix($1.word, $2.type); }
    ;

pointer
    : '*'                                            { $$.type = act_pointer('*', nullptr, nullptr); }
    | '&'                                            { $$.type = act_pointer('&', nullptr, nullptr); }
    | '*' type_qualifier_list                        { $$.type = act_pointer('*', $2.type, nullptr); }
    | scope_prefix '*'                               { $$.type = act_pointer('*', nullptr, $1.type); }
    | scope_prefix '*' type_qualifier_list           { $$.type = act_pointer('*', $3.type, $1.type); }
    ;

/* ---- Templates ---- */

template_declaration
    : template_header template_tail                  { act_template_end(); }
    | TEMPLATE error                                 { act_template_abort(); SKIP_UNREAD(); }
    ;

template_header
    : TEMPLATE TEMPLATE_OPEN                         { act_template_open(); }
      template_parameter_list TEMPLATE_CLOSE         { act_template_parameters($4.word); }
    ;

template_parameter_list
    : %empty                                         { $$.word = nullptr; }
    | template_parameter                             { $$.word = act_param_list(nullptr, $1.word); }
    | template_parameter_list ',' template_parameter { $$.word = act_param_list($1.word, $3.word); }
    ;

template_parameter
    : CLASS any_name                                 { $$.word = act_template_param($2.name, nullptr, nullptr); }
    | TYPENAME any_name                              { $$.word = act_template_param($2.name, nullptr, nullptr); }
    | CLASS any_name '=' type_id                     { $$.word = act_template_param($2.name, $4.type, nullptr); }
    | TYPENAME any_name '=' type_id                  { $$.word = act_template_param($2.name, $4.type, nullptr); }
    | CLASS                                          { $$.word = act_template_param(nullptr, nullptr, nullptr); }
    | TYPENAME                                       { $$.word = act_template_param(nullptr, nullptr, nullptr); }
    | value_parameter_type IDENTIFIER                { $$.word = act_template_value_param($1.type, $2.name, nullptr); }
    | value_parameter_type IDENTIFIER '=' shift_expression
                                                     { $$.word = act_template_value_param($1.type, $2.name, act_text($4.name)); }
    ;

value_parameter_type
    : basic_type_word                                { $$.type = $1.type; }
    | TYPE_NAME                                      { $$.type = $1.type; }
    | CLASS_NAME                                     { $$.type = $1.type; }
    | value_parameter_type basic_type_word           { $$.type = act_compose($1.type, $2.type); }
    | CONST value_parameter_type                     { $$.type = act_compose(act_qualifier($1.name, 0), $2.type); }
    | value_parameter_type '*'                       { $$.type = act_type_id($1.type, act_pointer_declarator(act_pointer('*', nullptr, nullptr), act_name(nullptr, nullptr))); }
    ;

template_tail
    : template_words ';'                             { act_template_tail(nullptr, 0); }
    | template_words INITIALISER_TEXT ';'            { act_template_tail(nullptr, 0); }
    | template_words BODY_TEXT semicolon_opt         { act_template_tail($2.name, 1); }
    | template_words INITIALISER_BODY_TEXT semicolon_opt
                                                     { act_template_tail($2.name, 2); }
    ;

template_words
    : template_word                                  { act_template_word(); }
    | template_words template_word                   { act_template_word(); }
    ;

template_word
    : any_name                                       { act_template_text($1.name, 0); }
    | class_key                                      { act_template_key($1.found); }
    | ENUM                                           { act_template_text("enum", 0); }
    | basic_type_word                                { act_template_text(act_type_text($1.type), 0); }
    | storage_word                                   { act_template_text(act_last_storage(), 0); }
    | CONST                                          { act_template_text("const", 0); }
    | VOLATILE                                       { act_template_text("volatile", 0); }
    | TYPENAME                                       { act_template_text("typename", 0); }
    | SCOPE                                          { act_template_text("::", 0); }
    | '*'                                            { act_template_text("*", 0); }
    | '&'                                            { act_template_text("&", 0); }
    | '~'                                            { act_template_text("~", 0); }
    | ','                                            { act_template_text(",", 0); }
    | OPERATOR operator_symbol                       { act_template_text(act_operator_name($2.name), 0); }
    | TEMPLATE_OPEN                                  { act_template_text("<", 0); }
    | TEMPLATE_CLOSE                                 { act_template_text(">", 0); }
    | INTEGER_CONSTANT                               { act_template_text($1.name, 0); }
    | '(' paren_capture ')'                          { act_template_text($2.name, 1); }
    | '[' bracket_capture ']'                        { act_template_text($2.name, 2); }
    | THROW '(' paren_capture ')'                    { act_template_text($3.name, 3); }
    ;

paren_capture
    : %empty                                         { $$.name = CPP_scan_capture_paren(CAPTURE_FROM()); }
    ;

bracket_capture
    : %empty                                         { $$.name = CPP_scan_capture_bracket(CAPTURE_FROM()); }
    ;

template_instantiation
    : TEMPLATE class_key TEMPLATE_NAME TEMPLATE_OPEN template_argument_list TEMPLATE_CLOSE ';'
                                                     { act_explicit_instance($3.type, $3.name, $5.word); }
    | TEMPLATE TEMPLATE_NAME TEMPLATE_OPEN template_argument_list TEMPLATE_CLOSE ';'
                                                     { act_explicit_instance($2.type, $2.name, $4.word); }
    | TEMPLATE specs_typed instantiation_declarator ';'
                                                     { act_instantiate_function($2.type, $3.word); }
    ;

instantiation_declarator
    : instantiation_name parameter_clause            { $$.word = act_postfix(act_name($1.name, nullptr), $2.type); }
    | instantiation_name parameter_clause type_qualifier_list
                                                     { $$.word = act_postfix(act_name($1.name, nullptr), act_trailing($2.type, $3.type)); }
    | pointer instantiation_declarator               { $$.word = act_pointer_declarator($1.type, $2.word); }
    ;

instantiation_name
    : FUNCTION_TEMPLATE_NAME                         { $$ = $1; }
    | IDENTIFIER                                     { $$ = $1; }
    | FUNCTION_TEMPLATE_NAME TEMPLATE_OPEN template_argument_list TEMPLATE_CLOSE
                                                     { $$ = $1; }
    ;

template_argument_list
    : template_argument                              { $$.word = act_param_list(nullptr, $1.word); }
    | template_argument_list ',' template_argument   { $$.word = act_param_list($1.word, $3.word); }
    ;

template_argument
    : type_id                                        { $$.word = act_template_argument($1.type, nullptr); }
    | shift_expression                               { $$.word = act_template_argument(nullptr, act_text($1.name)); }
    | %empty                                         { $$.word = act_template_argument(nullptr, " "); }
    ;

/* ---- Constant expressions, rebuilt as text ---- */

/* Where an action keeps the text, it becomes an atom. */
constant_expression
    : conditional_expression                         { $$ = $1; $$.name = act_text($1.name); }
    ;

assignment_expression
    : conditional_expression                         { $$ = $1; $$.name = act_text($1.name); }
    ;

conditional_expression
    : binary_expression                              { $$ = $1; }
    | binary_expression '?' expression ':' conditional_expression
                                                     { $$.name = act_join5($1.name, "?", $3.name, ":", $5.name); }
    ;

expression
    : conditional_expression                         { $$ = $1; }
    | expression ',' conditional_expression          { $$.name = act_join3($1.name, ",", $3.name); }
    ;

binary_expression
    : shift_expression                               { $$ = $1; }
    | binary_expression '<' binary_expression        { $$.name = act_join3($1.name, "<", $3.name); }
    | binary_expression '>' binary_expression        { $$.name = act_join3($1.name, ">", $3.name); }
    | binary_expression LESS_EQUAL binary_expression { $$.name = act_join3($1.name, "<=", $3.name); }
    | binary_expression GREATER_EQUAL binary_expression { $$.name = act_join3($1.name, ">=", $3.name); }
    | binary_expression EQUAL binary_expression      { $$.name = act_join3($1.name, "==", $3.name); }
    | binary_expression NOT_EQUAL binary_expression  { $$.name = act_join3($1.name, "!=", $3.name); }
    | binary_expression '&' binary_expression        { $$.name = act_join3($1.name, "&", $3.name); }
    | binary_expression '^' binary_expression        { $$.name = act_join3($1.name, "^", $3.name); }
    | binary_expression '|' binary_expression        { $$.name = act_join3($1.name, "|", $3.name); }
    | binary_expression AND_AND binary_expression    { $$.name = act_join3($1.name, "&&", $3.name); }
    | binary_expression OR_OR binary_expression      { $$.name = act_join3($1.name, "||", $3.name); }
    ;

/* Template arguments stop before a relational operator. */
shift_expression
    : unary_expression                               { $$ = $1; }
    | shift_expression SHIFT_LEFT shift_expression   { $$.name = act_join3($1.name, "<<", $3.name); }
    | shift_expression SHIFT_RIGHT shift_expression  { $$.name = act_join3($1.name, ">>", $3.name); }
    | shift_expression '+' shift_expression          { $$.name = act_join3($1.name, "+", $3.name); }
    | shift_expression '-' shift_expression          { $$.name = act_join3($1.name, "-", $3.name); }
    | shift_expression '*' shift_expression          { $$.name = act_join3($1.name, "*", $3.name); }
    | shift_expression '/' shift_expression          { $$.name = act_join3($1.name, "/", $3.name); }
    | shift_expression '%' shift_expression          { $$.name = act_join3($1.name, "%", $3.name); }
    ;

unary_expression
    : postfix_expression                             { $$ = $1; }
    | '-' unary_expression %prec UNARY               { $$.name = act_join3(nullptr, "-", $2.name); }
    | '+' unary_expression %prec UNARY               { $$.name = act_join3(nullptr, "+", $2.name); }
    | '!' unary_expression %prec UNARY               { $$.name = act_join3(nullptr, "!", $2.name); }
    | '~' unary_expression %prec UNARY               { $$.name = act_join3(nullptr, "~", $2.name); }
    | '*' unary_expression %prec UNARY               { $$.name = act_join3(nullptr, "*", $2.name); }
    | '&' unary_expression %prec UNARY               { $$.name = act_join3(nullptr, "&", $2.name); }
    | INCREMENT unary_expression %prec UNARY         { $$.name = act_join3(nullptr, "++", $2.name); }
    | DECREMENT unary_expression %prec UNARY         { $$.name = act_join3(nullptr, "--", $2.name); }
    | SIZEOF unary_expression %prec UNARY            { $$.name = act_join3(nullptr, "sizeof ", $2.name); }
    | SIZEOF '(' type_id ')' %prec UNARY             { $$.name = act_join3("sizeof(", act_type_text($3.type), ")"); }
    | '(' type_id ')' unary_expression %prec UNARY   { $$.name = act_join5("(", act_type_text($2.type), ")", $4.name, nullptr); }
    ;

postfix_expression
    : primary_expression                             { $$ = $1; }
    | postfix_expression '[' expression ']'          { $$.name = act_join5($1.name, "[", $3.name, "]", nullptr); }
    | postfix_expression '(' expression_list_opt ')' { $$.name = act_join5($1.name, "(", $3.name, ")", nullptr); }
    | postfix_expression '.' IDENTIFIER              { $$.name = act_join3($1.name, ".", $3.name); }
    | postfix_expression ARROW IDENTIFIER            { $$.name = act_join3($1.name, "->", $3.name); }
    | postfix_expression INCREMENT                   { $$.name = act_join3($1.name, "++", nullptr); }
    | cast_word '<' type_id '>' '(' expression ')'  { $$.name = act_cast($1.name, $3.type, $6.name); }
    | basic_type_word '(' expression_list_opt ')'    { $$.name = act_join5(act_type_text($1.type), "(", $3.name, ")", nullptr); }
    | postfix_expression DECREMENT                   { $$.name = act_join3($1.name, "--", nullptr); }
    ;

cast_word
    : DYNAMIC_CAST                                   { $$.name = atom_intern("dynamic_cast"); }
    | STATIC_CAST                                    { $$.name = atom_intern("static_cast"); }
    | REINTERPRET_CAST                               { $$.name = atom_intern("reinterpret_cast"); }
    | CONST_CAST                                     { $$.name = atom_intern("const_cast"); }
    ;

primary_expression
    : IDENTIFIER                                     { $$.name = $1.name; }
    | scope_prefix IDENTIFIER                        { $$.name = act_join3(act_scope_text($1.type), "::", $2.name); }
    | INTEGER_CONSTANT | OCTAL_CONSTANT | HEX_CONSTANT | FLOAT_CONSTANT | CHARACTER_CONSTANT
    | TRUE | FALSE | THIS
    | string_literals                                { $$ = $1; }
    | '(' expression ')'                             { $$.name = act_join3("(", $2.name, ")"); }
    ;

string_literals
    : STRING_LITERAL                                 { $$ = $1; }
    | string_literals STRING_LITERAL                 { $$.name = act_join3($1.name, "", $2.name); }
    ;

expression_list_opt
    : %empty                                         { $$.name = atom_intern(""); }
    | expression_list                                { $$ = $1; $$.name = act_text($1.name); }
    ;

expression_list
    : conditional_expression                         { $$ = $1; }
    | expression_list ',' conditional_expression     { $$.name = act_join3($1.name, ", ", $3.name); }
    ;

%%

// After a declaration too deep for the stacks, the tokens up to the ';' that
// ends it are skipped: the first ';' outside the brackets opened after the
// point where the stacks ran out (those opened before close on the way) and
// outside the `bodies` class bodies open there; false when the text ends
// first.
static bool skip_declaration_rest(void *scanner, int32_t bodies)
{
    int32_t depth = 0;
    for (;;) {
        decl_value value{};
        const int token = CPP_analyse_lex(&value, scanner);
        switch (token) {
        case 0: return false;
        case '(': case '[': case '{': ++depth; break;
        case ')': case ']': case '}':
            if (depth > 0)
                --depth;
            else if (token == '}' && bodies > 0)
                --bodies;
            break;
        case ';':
            if (depth == 0 && bodies == 0)
                return true;
            break;
        default: break;
        }
    }
}

// The rest of a declaration the parse cannot read, from the look-ahead
// token that stopped it (or the next token): up to the first ";" at the
// bracket depth of the innermost block it stands in, or the "}" that brings
// a body of the declaration back to that depth (with a ";" right after
// it). A "}" that closes the block itself, and the end of the text, stay as
// the look-ahead. The scanner starts again outside any template header.
static void skip_unread_declaration(void *scanner, int *lookahead, decl_value *value)
{
    const int32_t target = act_block_depth();
    act_abandon_unread(target);
    int token = *lookahead;
    for (;;) {
        if (token == CPP_ANALYSE_EMPTY) {
            *value = decl_value{};
            token = CPP_analyse_lex(value, scanner);
        }
        const int32_t depth = CPP_scan_bracket_depth();
        if (token <= 0 || (token == '}' && depth < target)) {
            CPP_scan_reset_condition();
            *lookahead = token <= 0 ? CPP_ANALYSE_EOF : token;
            return;
        }
        if (token == ';' && depth <= target) {
            CPP_scan_reset_condition();
            *lookahead = CPP_ANALYSE_EMPTY;
            return;
        }
        // a body back at the block's depth (a template's captured body too)
        // ends the declaration
        if ((token == '}' || token == BODY_TEXT || token == INITIALISER_BODY_TEXT) && depth == target) {
            CPP_scan_reset_condition();
            *value = decl_value{};
            token = CPP_analyse_lex(value, scanner);
            *lookahead = token == ';' ? CPP_ANALYSE_EMPTY : token <= 0 ? CPP_ANALYSE_EOF : token;
            return;
        }
        token = CPP_ANALYSE_EMPTY;
    }
}

int CPP_analyse_parse()
{
    void *scanner = CPP_scan ? CPP_scan->scanner : nullptr;
    // The parse resumes after a declaration too deep for the stacks only
    // where it stood at the outermost level of the text, once the class
    // bodies open in the declaration are left: inside a namespace or a
    // function the rest would be read in the wrong scope.
    const void *outer = CPP_scope_marker();
    for (;;) {
        stack_full = false;
        const int result = CPP_analyse_parse(scanner);
        if (!stack_full)
            return result == 0 ? 0 : 1;
        stack_full = false;
        act_recover();
        const int32_t bodies = act_abandon_classes(outer);
        if (CPP_scope_marker() != outer || !skip_declaration_rest(scanner, bodies))
            return 1;
    }
}
