/* Grammar of the C expressions of scenario scripts: values, expected
   values, bounds and conditions. Constant sub-expressions are folded as
   they are reduced. */
%define api.pure full
%define api.prefix {C_exp_}
%define api.token.prefix {CE_}
%define parse.error simple
%expect 0

%code requires {
#include "c_expr_parse.h"
}

%code {
#define YYMAXDEPTH 600
#define YYINITDEPTH 600
static void C_exp_error(const char *) { C_exp_error(); }
}

%union {
    expr_node *node;
    atom text;
    uint32_t op;
}

%token <text> IDENTIFIER TYPE_NAME
%token <node> CONSTANT STRING
%token SIZEOF ALIGNOF RESERVED
%token PTR_OP INC_OP DEC_OP LEFT_OP RIGHT_OP LE_OP GE_OP EQ_OP NE_OP AND_OP OR_OP
%token MUL_ASSIGN DIV_ASSIGN MOD_ASSIGN ADD_ASSIGN SUB_ASSIGN AND_ASSIGN XOR_ASSIGN OR_ASSIGN
%token ARROW_OP DOTDOT

%type <node> element elements list_item assignment conditional logical_or logical_and bit_or bit_xor
%type <node> bit_and equality relational shift additive multiplicative unary_cast unary postfix
%type <node> arguments expression primary strings

%destructor { C_CPP_expr_free(&$$); } <node>

%%

input
    : %empty { C_exp->result = nullptr; }
    | element { C_exp->result = $1; }
    ;

element
    : assignment { $$ = $1; }
    | '{' elements '}' { $$ = $2; }
    | '[' elements ']' { $$ = $2; }
    ;

elements
    : list_item { $$ = C_exp_list(nullptr, $1); }
    | elements ',' list_item { $$ = C_exp_list($1, $3); }
    ;

list_item
    : %empty { $$ = nullptr; }
    | element { $$ = $1; }
    | conditional ARROW_OP element { $$ = C_CPP_expr_make(EXPR_DESIGNATED, $1, nullptr, $3); }
    | conditional DOTDOT conditional ARROW_OP element { $$ = C_CPP_expr_make(EXPR_DESIGNATED, $1, $3, $5); }
    ;

assignment
    : conditional { $$ = $1; }
    | unary_cast assignment_operator assignment { $$ = C_exp_warn("AFFECTATI", $1, $3); }
    | '[' conditional DOTDOT conditional ']' { $$ = C_exp_range($2, $4); }
    | '[' conditional DOTDOT ']' { $$ = C_exp_range($2, nullptr); }
    | '[' DOTDOT conditional ']' { $$ = C_exp_range(nullptr, $3); }
    ;

assignment_operator
    : '=' | MUL_ASSIGN | DIV_ASSIGN | MOD_ASSIGN | ADD_ASSIGN | SUB_ASSIGN | AND_ASSIGN | XOR_ASSIGN | OR_ASSIGN
    ;

conditional
    : logical_or { $$ = $1; }
    | logical_or '?' logical_or ':' conditional { $$ = C_exp_conditional($1, $3, $5); }
    ;

logical_or
    : logical_and { $$ = $1; }
    | logical_or OR_OP logical_and { $$ = C_exp_binary(BOP_OR_OR, $1, $3); }
    ;

logical_and
    : bit_or { $$ = $1; }
    | logical_and AND_OP bit_or { $$ = C_exp_binary(BOP_AND_AND, $1, $3); }
    ;

bit_or
    : bit_xor { $$ = $1; }
    | bit_or '|' bit_xor { $$ = C_exp_binary(BOP_OR, $1, $3); }
    ;

bit_xor
    : bit_and { $$ = $1; }
    | bit_xor '^' bit_and { $$ = C_exp_binary(BOP_XOR, $1, $3); }
    ;

bit_and
    : equality { $$ = $1; }
    | bit_and '&' equality { $$ = C_exp_binary(BOP_AND, $1, $3); }
    ;

equality
    : relational { $$ = $1; }
    | equality EQ_OP relational { $$ = C_exp_binary(BOP_EQ, $1, $3); }
    | equality NE_OP relational { $$ = C_exp_binary(BOP_NE, $1, $3); }
    ;

relational
    : shift { $$ = $1; }
    | relational '<' shift { $$ = C_exp_binary(BOP_LT, $1, $3); }
    | relational '>' shift { $$ = C_exp_binary(BOP_GT, $1, $3); }
    | relational LE_OP shift { $$ = C_exp_binary(BOP_LE, $1, $3); }
    | relational GE_OP shift { $$ = C_exp_binary(BOP_GE, $1, $3); }
    ;

shift
    : additive { $$ = $1; }
    | shift LEFT_OP additive { $$ = C_exp_binary(BOP_SHL, $1, $3); }
    | shift RIGHT_OP additive { $$ = C_exp_binary(BOP_SHR, $1, $3); }
    ;

additive
    : multiplicative { $$ = $1; }
    | additive '+' multiplicative { $$ = C_exp_binary(BOP_ADD, $1, $3); }
    | additive '-' multiplicative { $$ = C_exp_binary(BOP_SUB, $1, $3); }
    ;

multiplicative
    : unary_cast { $$ = $1; }
    | multiplicative '*' unary_cast { $$ = C_exp_binary(BOP_MUL, $1, $3); }
    | multiplicative '/' unary_cast { $$ = C_exp_binary(BOP_DIV, $1, $3); }
    | multiplicative '%' unary_cast { $$ = C_exp_binary(BOP_MOD, $1, $3); }
    ;

unary_cast
    : unary { $$ = $1; }
    | '(' TYPE_NAME ')' unary_cast { $$ = C_CPP_expr_make(EXPR_CAST, C_CPP_expr_name($2), $4); }
    ;

unary
    : postfix { $$ = $1; }
    | INC_OP unary { $$ = C_exp_warn("POSTINCRE", $2); }
    | DEC_OP unary { $$ = C_exp_warn("POSTDECRE", $2); }
    | '&' unary_cast { $$ = C_CPP_expr_make(EXPR_ADDRESS, $2); }
    | '*' unary_cast { $$ = C_CPP_expr_make(EXPR_INDIRECT, $2); }
    | '+' unary_cast { $$ = $2; }
    | '-' unary_cast { $$ = C_exp_unary(UOP_MINUS, $2); }
    | '~' unary_cast { $$ = C_exp_unary(UOP_COMPLEMENT, $2); }
    | '!' unary_cast { $$ = C_exp_unary(UOP_NOT, $2); }
    | SIZEOF unary { $$ = C_exp_sizeof_expr($2); }
    | SIZEOF '(' TYPE_NAME ')' { $$ = C_exp_sizeof_type($3); }
    | ALIGNOF unary { $$ = C_exp_unary(305, $2); }
    ;

postfix
    : primary { $$ = $1; }
    | postfix '[' expression ']' { $$ = C_CPP_expr_make(EXPR_SUBSCRIPT, $1, $3); }
    | postfix '[' expression DOTDOT expression ']' { $$ = C_CPP_expr_make(EXPR_SLICE, $1, $3, $5); }
    | postfix '(' ')' { $$ = C_exp_call($1, nullptr); }
    | postfix '(' arguments ')' { $$ = C_exp_call($1, $3); }
    | postfix '.' IDENTIFIER { $$ = C_CPP_expr_make(EXPR_MEMBER, $1, C_CPP_expr_name($3)); }
    | postfix PTR_OP IDENTIFIER { $$ = C_CPP_expr_make(EXPR_MEMBER, $1, C_CPP_expr_name($3)); $$->arrow = 1; }
    | postfix INC_OP { $$ = C_exp_warn("POSTINCRE", $1); }
    | postfix DEC_OP { $$ = C_exp_warn("POSTDECRE", $1); }
    ;

arguments
    : assignment { $$ = C_CPP_expr_new(EXPR_CALL); $$->last_arg = C_CPP_expr_arg_append(&$$->first_arg, $1); $$->arg_count = 1; }
    | arguments ',' assignment { $$ = $1; $$->last_arg = C_CPP_expr_arg_append(&$$->last_arg, $3); ++$$->arg_count; }
    ;

expression
    : assignment { $$ = $1; }
    | expression ',' assignment { $$ = C_exp_warn("SOUSEXPRE", $1, $3); }
    ;

primary
    : IDENTIFIER { $$ = C_CPP_expr_name($1); }
    | CONSTANT { $$ = $1; }
    | strings { $$ = $1; }
    | '(' expression ')' { $$ = C_exp_paren($2); }
    | '(' error ')' { $$ = C_CPP_expr_new(EXPR_OMITTED); }
    ;

strings
    : STRING { $$ = $1; }
    | strings STRING { $$ = C_exp_strings($1, $2); }
    ;

%%
