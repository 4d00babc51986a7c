/* The expression grammar: a C++ expression, a brace or bracket list with
 * designated elements, or (inside casts, sizeof and new) a type, built into
 * an expression tree while it reduces. Constant subexpressions are folded at
 * once; type names are rebuilt as texts. The actions call expr_actions.cpp
 * and expr_fold.cpp. */
%define api.pure full
%define api.prefix {CPP_exp_}
%union {
    expr_node *node;
}
%param {exp_analysis *analysis}

%code requires {
#include "expr_internal.h"
}

%code {
#include "expr_actions.h"

int CPP_exp_lex(CPP_EXP_STYPE *value, exp_analysis *analysis);

// The parser's stacks hold at most 600 entries; going beyond is reported as
// a syntax error and abandons the parse.
#define YYINITDEPTH 200
#define YYMAXDEPTH 600

// A raw capture: when the parser already holds a lookahead token, that
// token's text begins the capture (unless it is the closing character,
// which then ends an empty capture).
#define CAPTURE(closing, squeeze) \
    exp_capture_rule(analysis, (closing), (squeeze), &yychar, &yylval.node, CPP_EXP_EMPTY)
}

%expect 26

/* Values left on the stack by an abandoned parse, and discarded tokens, are
 * released. */
%destructor { C_CPP_expr_free(&$$); } <node>

%token AUTO 257 DOUBLE 258 INT 259 STRUCT 260 BREAK 261 ELSE 262 LONG 263 SWITCH 264
%token CASE 265 ENUM 266 REGISTER 267 TYPEDEF 268 CHAR 269 EXTERN 270 RETURN 271
%token UNION 272 CONST 273 FLOAT 274 SHORT 275 UNSIGNED 276 CONTINUE 277 FOR 278
%token SIGNED 279 VOID 280 DEFAULT 281 GOTO 282 SIZEOF 283 VOLATILE 284 DO 285 IF 286
%token STATIC 287 WHILE 288 NEW 312 DELETE 313 THIS 314 OPERATOR 315 CLASS 316
%token PUBLIC 317 PROTECTED 318 PRIVATE 319 VIRTUAL 320 FRIEND 321 INLINE 322
%token OVERLOAD 323 EXPLICIT 324 EXPORT 325 MUTABLE 326 TYPEID 327 TYPENAME 328
%token NAMESPACE 329 USING 330 BOOL 331 TRUE 332 FALSE 333 WCHAR_T 334
%token DYNAMIC_CAST 335 STATIC_CAST 336 CONST_CAST 337 REINTERPRET_CAST 338
%token <node> IDENTIFIER 339 STRING 340 FLOATING 341 DECIMAL 342 CHARACTER 343 OCTAL 344
%token <node> HEXADECIMAL 345 BINARY 346 HEX_H 347
%token AMP 348 STAR 349 PLUS 350 MINUS 351 TILDE 352 NOT 353 SLASH 354 PERCENT 355
%token <node> TYPE_NAME 360 MODIFIER_TYPE 376 TEMPLATE_NAME 385
%token LT 356 GT 357 CARET 358 BAR 359 ARROW 361 INCR 362 DECR 363
%token SHL 364 SHR 365 LE 366 GE 367 EQ 368 NE 369 ANDAND 370 OROR 371 ELLIPSIS 372
%token DARROW 374 DOTDOT 375 ASM 380 CATCH 381 TEMPLATE 382
%token THROW 383 TRY 384 TMPL_GT 386 TMPL_LT 387 COLONCOLON 388
%token DOTSTAR 389 ARROWSTAR 390
%token MUL_ASSIGN 391 DIV_ASSIGN 392 MOD_ASSIGN 393 ADD_ASSIGN 394 SUB_ASSIGN 395
%token SHL_ASSIGN 396 SHR_ASSIGN 397 AND_ASSIGN 398 XOR_ASSIGN 399 OR_ASSIGN 400

%type <node> type_name template_args template_arg literal typeid_text string_literal id_expr
%type <node> qualified_id primary_expr plain_name operator_function_id overloadable_operator
%type <node> conversion_type ptr_operators postfix_expr member_name argument_list unary_expr
%type <node> new_expr new_keyword new_type new_declarator new_array_dims new_initializer cast_expr
%type <node> delete_expr pm_expr multiplicative_expr additive_expr shift_expr
%type <node> relational_expr equality_expr and_expr xor_expr or_expr logical_and_expr
%type <node> logical_or_expr conditional_expr assignment_expr assignment_operator expression
%type <node> initializer init_list init_element type_id specifier_combination basic_type
%type <node> cv_qualifiers abstract_declarator basic_combination elaborated_combination
%type <node> named_combination cv_qualifier ptr_abstract paren_abstract direct_abstract
%type <node> elaborated_specifier ptr_op ptr_to_member_op array_text array_abstract param_text
%type <node> function_abstract cv_qualifiers_opt base_clause_opt class_body_text class_specifier
%type <node> base_list base_spec virtual_opt access_opt access_specifier class_key enum_body_text
%type <node> enum_specifier

%start start

%%

start
    : %empty              { exp_set_result(analysis, exp_omitted()); }
    | initializer         { exp_set_result(analysis, $1); }
    ;

type_name
    : TYPE_NAME
    | TYPE_NAME TMPL_LT template_args TMPL_GT   { $$ = exp_template_name(analysis, $1, $3); }
    ;

template_args
    : template_arg
    | template_args ',' template_arg           { $$ = exp_join($1, ", ", $3, true); }
    ;

template_arg
    : assignment_expr     { $$ = exp_image_text($1); }
    | type_id
    ;

literal
    : FLOATING
    | DECIMAL
    | OCTAL
    | HEXADECIMAL
    | CHARACTER
    | HEX_H
    | BINARY
    | TRUE                { $$ = exp_text("true"); }
    | FALSE               { $$ = exp_text("false"); }
    | TYPEID '(' typeid_text ')'               { $$ = $3; }
    ;

typeid_text
    : %empty              { $$ = exp_typeid_text(CAPTURE(')', true)); }
    ;

string_literal
    : STRING
    | string_literal STRING                    { $$ = exp_string_concat($1, $2); }
    ;

id_expr
    : IDENTIFIER
    | IDENTIFIER TMPL_LT template_args TMPL_GT { $$ = exp_function_template(analysis, $1, $3); }
    | operator_function_id
    | qualified_id
    ;

qualified_id
    : type_name COLONCOLON plain_name          { $$ = C_CPP_expr_make(EXPR_QUALIFIED, $1, $3); }
    | type_name COLONCOLON operator_function_id { $$ = C_CPP_expr_make(EXPR_QUALIFIED, $1, $3); }
    | type_name COLONCOLON TILDE TYPE_NAME     { $$ = exp_warn_empty("CONSTRUCT", $1, $4); }
    | type_name COLONCOLON qualified_id        { $$ = C_CPP_expr_make(EXPR_QUALIFIED, $1, $3); }
    | TYPENAME COLONCOLON qualified_id         { $$ = $3; }
    | TYPENAME qualified_id                    { $$ = $2; }
    ;

primary_expr
    : COLONCOLON plain_name                    { $$ = C_CPP_expr_make(EXPR_GLOBAL, $2); }
    | COLONCOLON operator_function_id          { $$ = C_CPP_expr_make(EXPR_GLOBAL, $2); }
    | THIS                                     { $$ = C_CPP_expr_new(EXPR_THIS); }
    | id_expr
    | literal
    | string_literal
    | '(' expression ')'                       { $$ = exp_paren($2); }
    | '(' error ')'                            { $$ = exp_empty(); }
    ;

plain_name
    : IDENTIFIER
    | type_name
    ;

operator_function_id
    : OPERATOR overloadable_operator           { $$ = exp_operator_name($2, nullptr); }
    | OPERATOR conversion_type ptr_operators   { $$ = exp_operator_name($2, $3); }
    | OPERATOR cv_qualifiers ptr_operators     { $$ = exp_operator_name($2, $3); }
    ;

overloadable_operator
    : PLUS                { $$ = exp_text("+"); }
    | MINUS               { $$ = exp_text("-"); }
    | STAR                { $$ = exp_text("*"); }
    | SLASH               { $$ = exp_text("/"); }
    | PERCENT             { $$ = exp_text("%"); }
    | CARET               { $$ = exp_text("^"); }
    | AMP                 { $$ = exp_text("&"); }
    | BAR                 { $$ = exp_text("|"); }
    | TILDE               { $$ = exp_text("~"); }
    | NOT                 { $$ = exp_text("!"); }
    | LT                  { $$ = exp_text("<"); }
    | GT                  { $$ = exp_text(">"); }
    | SHL                 { $$ = exp_text("<<"); }
    | SHR                 { $$ = exp_text(">>"); }
    | ANDAND              { $$ = exp_text("&&"); }
    | OROR                { $$ = exp_text("||"); }
    | ARROW               { $$ = exp_text("->"); }
    | ARROWSTAR           { $$ = exp_text("->*"); }
    | '.'                 { $$ = exp_text("."); }
    | DOTSTAR             { $$ = exp_text(".*"); }
    | INCR                { $$ = exp_text("++"); }
    | DECR                { $$ = exp_text("--"); }
    | LE                  { $$ = exp_text("<="); }
    | GE                  { $$ = exp_text(">="); }
    | EQ                  { $$ = exp_text("=="); }
    | NE                  { $$ = exp_text("!="); }
    | assignment_operator
    | '(' ')'             { $$ = exp_text("()"); }
    | '[' ']'             { $$ = exp_text("[]"); }
    | NEW                 { $$ = exp_text("new"); }
    | DELETE              { $$ = exp_text("delete"); }
    | ','                 { $$ = exp_text(","); }
    ;

conversion_type
    : specifier_combination
    | basic_type
    | type_name
    ;

ptr_operators
    : %empty                                   { $$ = exp_omitted(); }
    | ptr_to_member_op ptr_operators           { $$ = exp_join_or_first($1, $2); }
    | ptr_op ptr_operators                     { $$ = exp_join_or_first($1, $2); }
    ;

postfix_expr
    : primary_expr
    | postfix_expr '[' expression ']'          { $$ = C_CPP_expr_make(EXPR_SUBSCRIPT, $1, $3); }
    | postfix_expr '[' expression DOTDOT expression ']' { $$ = C_CPP_expr_make(EXPR_SLICE, $1, $3, $5); }
    | postfix_expr '(' ')'                     { $$ = exp_call(EXPR_CALL, $1, nullptr); }
    | postfix_expr '(' argument_list ')'       { $$ = exp_call(EXPR_CALL, $1, $3); }
    | postfix_expr '.' member_name             { $$ = exp_member(EXPR_MEMBER, $1, $3, 0); }
    | postfix_expr ARROW member_name           { $$ = exp_member(EXPR_MEMBER, $1, $3, 1); }
    | postfix_expr INCR                        { $$ = exp_warn_empty("POSTINCRE", $1, nullptr); }
    | postfix_expr DECR                        { $$ = exp_warn_empty("POSTDECRE", $1, nullptr); }
    | type_name '(' ')'                        { $$ = exp_functional(analysis, $1, nullptr); }
    | type_name '(' argument_list ')'          { $$ = exp_functional(analysis, $1, $3); }
    | basic_type '(' assignment_expr ')'       { $$ = C_CPP_expr_make(EXPR_CAST, $1, $3); }
    | named_cast LT type_id GT '(' expression ')' { $$ = exp_cast(analysis, $3, exp_paren($6)); }
    ;

/* static_cast<T>(e) and its kin convert as (T)e does: the type must resolve. */
named_cast
    : STATIC_CAST         { }
    | CONST_CAST          { }
    | REINTERPRET_CAST    { }
    | DYNAMIC_CAST        { }
    ;

member_name
    : type_name
    | id_expr
    ;

argument_list
    : assignment_expr                          { $$ = exp_args_first($1); }
    | argument_list ',' assignment_expr        { $$ = exp_args_append($1, $3); }
    ;

unary_expr
    : postfix_expr
    | INCR unary_expr                          { $$ = exp_warn_empty("POSTINCRE", $2, nullptr); }
    | DECR unary_expr                          { $$ = exp_warn_empty("POSTDECRE", $2, nullptr); }
    | AMP cast_expr                            { $$ = C_CPP_expr_make(EXPR_ADDRESS, $2); }
    | STAR cast_expr                           { $$ = C_CPP_expr_make(EXPR_INDIRECT, $2); }
    | MINUS cast_expr                          { $$ = exp_fold_unary(UOP_MINUS, $2); }
    | PLUS cast_expr                           { $$ = $2; }
    | TILDE cast_expr                          { $$ = exp_fold_unary(UOP_COMPLEMENT, $2); }
    | NOT cast_expr                            { $$ = exp_fold_unary(UOP_NOT, $2); }
    | SIZEOF unary_expr                        { $$ = exp_sizeof_expr($2); }
    | SIZEOF '(' type_id ')'                   { $$ = exp_sizeof_type(analysis, $3); }
    | new_expr
    ;

new_expr
    : new_keyword '(' type_id ')' new_initializer
                          { $$ = exp_new(analysis, $1, nullptr, $3, $5); }
    | new_keyword '(' argument_list ')' '(' type_id ')' new_initializer
                          { $$ = exp_new(analysis, $1, $3, $6, $8); }
    | new_keyword new_type                     { $$ = exp_new_add($1, nullptr, $2); }
    | new_keyword '(' argument_list ')' new_type
                          { $$ = exp_new_add($1, $3, $5); }
    ;

new_keyword
    : NEW                 { $$ = exp_text("new"); }
    | COLONCOLON NEW      { $$ = exp_text("::new"); }
    ;

new_type
    : cv_qualifiers new_declarator new_initializer    { $$ = exp_new_type(analysis, $1, $2, $3); }
    | conversion_type new_declarator new_initializer  { $$ = exp_new_type(analysis, $1, $2, $3); }
    ;

new_declarator
    : %empty                                   { $$ = exp_omitted(); }
    | new_array_dims
    | ptr_op new_declarator                    { $$ = exp_join($1, " ", $2, true); }
    | ptr_to_member_op new_declarator          { $$ = exp_join($1, " ", $2, true); }
    ;

new_array_dims
    : '[' ']'                                  { $$ = exp_text("[]"); }
    | '[' expression ']'                       { $$ = exp_dims(nullptr, $2); }
    | new_array_dims '[' expression ']'        { $$ = exp_dims($1, $3); }
    ;

new_initializer
    : %empty                                   { $$ = exp_omitted(); }
    | '(' ')'                                  { $$ = exp_args_first(exp_omitted_cell()); }
    | '(' argument_list ')'                    { $$ = $2; }
    ;

cast_expr
    : unary_expr
    | '(' type_id ')' cast_expr                { $$ = exp_cast(analysis, $2, $4); }
    ;

delete_expr
    : cast_expr
    | delete_keyword delete_expr               { exp_drop($2); $$ = exp_omitted(); }
    | delete_keyword '[' expression ']' delete_expr  { exp_drop($3); exp_drop($5); $$ = exp_omitted(); }
    | delete_keyword '[' ']' delete_expr       { exp_drop($4); $$ = exp_omitted(); }
    ;

delete_keyword
    : DELETE              { }
    | COLONCOLON DELETE   { }
    ;

pm_expr
    : delete_expr
    | pm_expr DOTSTAR delete_expr              { $$ = exp_member(EXPR_MEMBER_PTR, $1, $3, 0); }
    | pm_expr ARROWSTAR delete_expr            { $$ = exp_member(EXPR_MEMBER_PTR, $1, $3, 1); }
    ;

multiplicative_expr
    : pm_expr
    | multiplicative_expr STAR pm_expr         { $$ = exp_fold_binary(BOP_MUL, $1, $3); }
    | multiplicative_expr SLASH pm_expr        { $$ = exp_fold_binary(BOP_DIV, $1, $3); }
    | multiplicative_expr PERCENT pm_expr      { $$ = exp_fold_binary(BOP_MOD, $1, $3); }
    ;

additive_expr
    : multiplicative_expr
    | additive_expr PLUS multiplicative_expr   { $$ = exp_fold_binary(BOP_ADD, $1, $3); }
    | additive_expr MINUS multiplicative_expr  { $$ = exp_fold_binary(BOP_SUB, $1, $3); }
    ;

shift_expr
    : additive_expr
    | shift_expr SHL additive_expr             { $$ = exp_fold_binary(BOP_SHL, $1, $3); }
    | shift_expr SHR additive_expr             { $$ = exp_fold_binary(BOP_SHR, $1, $3); }
    ;

relational_expr
    : shift_expr
    | relational_expr LT shift_expr            { $$ = exp_fold_binary(BOP_LT, $1, $3); }
    | relational_expr GT shift_expr            { $$ = exp_fold_binary(BOP_GT, $1, $3); }
    | relational_expr LE shift_expr            { $$ = exp_fold_binary(BOP_LE, $1, $3); }
    | relational_expr GE shift_expr            { $$ = exp_fold_binary(BOP_GE, $1, $3); }
    ;

equality_expr
    : relational_expr
    | equality_expr EQ relational_expr         { $$ = exp_fold_binary(BOP_EQ, $1, $3); }
    | equality_expr NE relational_expr         { $$ = exp_fold_binary(BOP_NE, $1, $3); }
    ;

and_expr
    : equality_expr
    | and_expr AMP equality_expr               { $$ = exp_fold_binary(BOP_AND, $1, $3); }
    ;

xor_expr
    : and_expr
    | xor_expr CARET and_expr                  { $$ = exp_fold_binary(BOP_XOR, $1, $3); }
    ;

or_expr
    : xor_expr
    | or_expr BAR xor_expr                     { $$ = exp_fold_binary(BOP_OR, $1, $3); }
    ;

logical_and_expr
    : or_expr
    | logical_and_expr ANDAND or_expr          { $$ = exp_fold_binary(BOP_AND_AND, $1, $3); }
    ;

logical_or_expr
    : logical_and_expr
    | logical_or_expr OROR logical_and_expr    { $$ = exp_fold_binary(BOP_OR_OR, $1, $3); }
    ;

conditional_expr
    : logical_or_expr
    | logical_or_expr '?' logical_or_expr ':' conditional_expr { $$ = exp_conditional($1, $3, $5); }
    ;

assignment_expr
    : conditional_expr
    | unary_expr assignment_operator assignment_expr
                          { exp_drop($2); $$ = exp_warn_empty("AFFECTATI", $1, $3); }
    | '[' conditional_expr DOTDOT conditional_expr ']'  { $$ = exp_range($2, $4); }
    | '[' conditional_expr DOTDOT ']'          { $$ = exp_range($2, nullptr); }
    | '[' DOTDOT conditional_expr ']'          { $$ = exp_range(nullptr, $3); }
    ;

assignment_operator
    : '='                 { $$ = exp_text("="); }
    | MUL_ASSIGN          { $$ = exp_text("*="); }
    | DIV_ASSIGN          { $$ = exp_text("/="); }
    | MOD_ASSIGN          { $$ = exp_text("%="); }
    | ADD_ASSIGN          { $$ = exp_text("+="); }
    | SUB_ASSIGN          { $$ = exp_text("-="); }
    | SHL_ASSIGN          { $$ = exp_text("<<="); }
    | SHR_ASSIGN          { $$ = exp_text(">>="); }
    | AND_ASSIGN          { $$ = exp_text("&="); }
    | XOR_ASSIGN          { $$ = exp_text("^="); }
    | OR_ASSIGN           { $$ = exp_text("|="); }
    ;

expression
    : assignment_expr
    | expression ',' assignment_expr           { $$ = exp_warn_empty("SOUSEXPRE", $1, $3); }
    ;

initializer
    : assignment_expr
    | '{' init_list '}'                        { $$ = $2; }
    | '[' init_list ']'                        { $$ = $2; }
    ;

init_list
    : init_element                             { $$ = exp_list_first($1); }
    | init_list ',' init_element               { $$ = exp_list_append($1, $3); }
    ;

init_element
    : %empty                                   { $$ = exp_omitted(); }
    | initializer
    | conditional_expr DARROW initializer      { $$ = C_CPP_expr_make(EXPR_DESIGNATED, $1, nullptr, $3); }
    | conditional_expr DOTDOT conditional_expr DARROW initializer { $$ = exp_designated_range($1, $3, $5); }
    ;

type_id
    : specifier_combination
    | basic_type
    | type_name
    | cv_qualifiers
    | specifier_combination abstract_declarator { $$ = exp_join($1, " ", $2, true); }
    | basic_type abstract_declarator           { $$ = exp_join($1, " ", $2, true); }
    | type_name abstract_declarator            { $$ = exp_join($1, " ", $2, true); }
    | cv_qualifiers abstract_declarator        { $$ = exp_join($1, " ", $2, true); }
    ;

specifier_combination
    : basic_combination
    | elaborated_combination
    | named_combination
    ;

basic_type
    : VOID                { $$ = exp_text("void"); }
    | CHAR                { $$ = exp_text("char"); }
    | WCHAR_T             { $$ = exp_text("wchar_t"); }
    | SHORT               { $$ = exp_text("short"); }
    | BOOL                { $$ = exp_text("bool"); }
    | INT                 { $$ = exp_text("int"); }
    | LONG                { $$ = exp_text("long"); }
    | FLOAT               { $$ = exp_text("float"); }
    | DOUBLE              { $$ = exp_text("double"); }
    | SIGNED              { $$ = exp_text("signed"); }
    | UNSIGNED            { $$ = exp_text("unsigned"); }
    | MODIFIER_TYPE
    ;

cv_qualifiers
    : cv_qualifier
    | cv_qualifiers cv_qualifier               { $$ = exp_join($1, " ", $2, true); }
    ;

abstract_declarator
    : ptr_abstract
    | paren_abstract
    | direct_abstract
    ;

basic_combination
    : basic_type basic_type                    { $$ = exp_join($1, " ", $2, false); }
    | basic_type cv_qualifier                  { $$ = exp_join($1, " ", $2, false); }
    | cv_qualifiers basic_type                 { $$ = exp_join($1, " ", $2, false); }
    | basic_combination cv_qualifier           { $$ = exp_join($1, " ", $2, false); }
    | basic_combination basic_type             { $$ = exp_join($1, " ", $2, false); }
    ;

elaborated_combination
    : elaborated_specifier
    | cv_qualifiers elaborated_specifier       { $$ = exp_join($1, " ", $2, false); }
    | elaborated_combination cv_qualifier      { $$ = exp_join($1, " ", $2, false); }
    ;

named_combination
    : type_name cv_qualifier                   { $$ = exp_join($1, " ", $2, false); }
    | cv_qualifiers type_name                  { $$ = exp_join($1, " ", $2, false); }
    | named_combination cv_qualifier           { $$ = exp_join($1, " ", $2, false); }
    ;

cv_qualifier
    : CONST               { $$ = exp_text("const"); }
    | VOLATILE            { $$ = exp_text("volatile"); }
    ;

ptr_abstract
    : ptr_op
    | ptr_to_member_op
    | ptr_op abstract_declarator               { $$ = exp_join($1, " ", $2, false); }
    | ptr_to_member_op abstract_declarator     { $$ = exp_join($1, " ", $2, false); }
    ;

paren_abstract
    : '(' ptr_abstract ')'                     { $$ = exp_wrap("(", $2, ")"); }
    | '(' paren_abstract ')'                   { $$ = exp_wrap("(", $2, ")"); }
    | '(' direct_abstract ')'                  { $$ = exp_wrap("(", $2, ")"); }
    | '(' ptr_abstract ')' direct_abstract     { $$ = exp_join(exp_wrap("(", $2, ")"), "", $4, false); }
    ;

direct_abstract
    : array_abstract
    | function_abstract
    ;

elaborated_specifier
    : class_specifier
    | enum_specifier
    ;

ptr_op
    : STAR                { $$ = exp_text("*"); }
    | AMP                 { $$ = exp_text("&"); }
    ;

ptr_to_member_op
    : type_name COLONCOLON STAR cv_qualifiers_opt { $$ = exp_join(exp_join($1, "", exp_text("::*"), false), "", $4, false); }
    | ptr_op cv_qualifiers                     { $$ = exp_join($1, " ", $2, false); }
    ;

array_text
    : %empty              { $$ = CAPTURE(']', false); }
    ;

array_abstract
    : '[' array_text ']'                       { $$ = exp_wrap("[", $2, "]"); }
    | array_abstract '[' array_text ']'        { $$ = exp_join($1, "", exp_wrap("[", $3, "]"), false); }
    ;

param_text
    : %empty              { $$ = CAPTURE(')', false); }
    ;

function_abstract
    : '(' param_text ')' cv_qualifiers_opt     { $$ = exp_join(exp_wrap("(", $2, ")"), "", $4, false); }
    ;

cv_qualifiers_opt
    : %empty                                   { $$ = exp_omitted(); }
    | cv_qualifiers
    ;

base_clause_opt
    : %empty                                   { $$ = exp_omitted(); }
    | ':' base_list                            { $$ = exp_wrap(":", $2, ""); }
    ;

class_body_text
    : %empty              { $$ = CAPTURE('}', false); }
    ;

class_specifier
    : class_key base_clause_opt '{' class_body_text '}'
                          { $$ = exp_join(exp_join($1, "", $2, false), "", exp_wrap("{", $4, "}"), false); }
    | class_key plain_name base_clause_opt '{' class_body_text '}'
                          { $$ = exp_class_text($1, $2, $3, $5); }
    | class_key plain_name                     { $$ = exp_class_text($1, $2, nullptr, nullptr); }
    ;

base_list
    : base_spec
    | base_list ',' base_spec                  { $$ = exp_join($1, ",", $3, false); }
    ;

base_spec
    : type_name
    | VIRTUAL access_opt type_name             { $$ = exp_join(exp_join(exp_text("virtual"), " ", $2, false), " ", $3, false); }
    | access_specifier virtual_opt type_name   { $$ = exp_join(exp_join($1, " ", $2, false), " ", $3, false); }
    ;

virtual_opt
    : %empty                                   { $$ = exp_omitted(); }
    | VIRTUAL                                  { $$ = exp_text("virtual"); }
    ;

access_opt
    : %empty                                   { $$ = exp_omitted(); }
    | access_specifier
    ;

access_specifier
    : PUBLIC              { $$ = exp_text("public"); }
    | PRIVATE             { $$ = exp_text("private"); }
    | PROTECTED           { $$ = exp_empty(); }
    ;

class_key
    : STRUCT              { $$ = exp_text("struct"); }
    | UNION               { $$ = exp_text("union"); }
    | CLASS               { $$ = exp_text("class"); }
    ;

enum_body_text
    : %empty              { $$ = CAPTURE('}', false); }
    ;

enum_specifier
    : ENUM '{' enum_body_text '}'              { $$ = exp_wrap("enum {", $3, "}"); }
    | ENUM plain_name '{' enum_body_text '}'   { $$ = exp_enum_text($2, $4); }
    | ENUM plain_name                          { $$ = exp_enum_text($2, nullptr); }
    ;

%%
