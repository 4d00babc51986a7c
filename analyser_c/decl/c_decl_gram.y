/* Grammar of C declarations as velkan reads interface files. Function
   bodies, initialisers, dimensions, widths, enumerator values and the
   operands of asm, __attribute__ and typeof are skipped as balanced text by
   mid-rule actions; each one stands in a state that reduces without a
   lookahead token, so the skip starts right after the token before it. */
%define api.pure full
%define api.prefix {C_decl_}
%define parse.error simple
%define api.token.prefix {CD_}
%expect 3

%code requires {
#include "c_parse.h"
#include "c_typeops.h"
}

%code provides {
// Parses the whole text; a declaration too deep for the parser's stacks is
// reported, skipped up to its ';', and the parse goes on with the next one
// where it stood outside structure bodies.
void C_parse_declarations();
}

%code {
#include <cstring>
#include <string>

#define YYMAXDEPTH 150
#define YYINITDEPTH 150
// Set when the parser's stacks are full: the declaration is skipped and the
// parse goes on with the next one (see C_parse_declarations).
static bool stack_full = false;
// Braces of structure, union and enumeration bodies open at the token read
// last (bodies of functions and initialisers are skipped as text).
static int32_t open_braces = 0;
static void C_decl_error(const char *message)
{
    if (message && std::strcmp(message, "memory exhausted") == 0) {
        stack_full = true;
        C_report(3, "DCLTOODEP", std::to_string(YYMAXDEPTH).c_str());
        return;
    }
    C_syntax_error();
}
static int C_decl_lex_wrapper(C_DECL_STYPE *value)
{
    const int token = C_decl_lex(value);
    if (token == '{')
        ++open_braces;
    else if (token == '}' && open_braces > 0)
        --open_braces;
    return token;
}
#define C_decl_lex C_decl_lex_wrapper
}

%union {
    atom text;
    c_decl_entry *cell;
    c_type_node *type;
    c_declarator *decl;
    c_abstract *abs;
    c_list *list;
    c_specs *specs;
    c_symbol_rec *sym;
    c_enumerator *item;
    uint32_t flags;
}

%token <text> IDENTIFIER TYPE_MODIFIER NUMBER STRING
%token <cell> TYPEDEF_NAME
%token ELLIPSIS
%token TYPEDEF EXTERN STATIC AUTO REGISTER ASM ATTRIBUTE TYPEOF ALIGNOF INLINE
%token CHAR SHORT INT LONG FLOAT DOUBLE VOID SIGNED UNSIGNED CONST VOLATILE BOOL
%token STRUCT UNION ENUM SIZEOF
%token CASE DEFAULT IF ELSE SWITCH WHILE DO FOR GOTO CONTINUE BREAK RETURN

%type <flags> storage_class struct_or_union
%type <specs> declaration_specifiers specifier_list
%type <type> specifier type_specifier modifier struct_specifier enum_specifier pointer type_name
%type <decl> declarator direct_declarator typedef_name_declarator typedef_name_direct
%type <abs> abstract_declarator direct_abstract_declarator
%type <list> init_declarators members enumerators enumerators_opt member_declarators
%type <list> parameters parameter_type_list identifier_list identifiers kr_declarations kr_declarators
%type <list> function_body
%type <sym> init_declarator parameter
%type <decl> member_declarator
%type <list> kr_declaration member_declaration
%type <item> enumerator

%%

translation_unit
    : %empty
    | external_declarations
    ;

external_declarations
    : external_declaration
    | external_declarations external_declaration
    ;

external_declaration
    : function_definition { C_end_external(); }
    | declaration { C_end_external(); }
    | ASM '(' { C_skip(")"); } ')' { C_end_external(); }
    | error ';' { C_end_external(); }
    | error '}' { C_end_external(); }
    | ';' { C_end_external(); }
    ;

function_definition
    : declarator function_body { C_function_definition(nullptr, $1, $2); }
    | declaration_specifiers declarator function_body { C_function_definition($1, $2, $3); }
    ;

function_body
    : compound_body { $$ = nullptr; }
    | kr_declarations compound_body { $$ = $1; }
    ;

compound_body
    : '{' { C_parse->last_body = C_body_text(C_skip("}")); } '}'
    ;

kr_declarations
    : kr_declaration { $$ = $1; }
    | kr_declarations kr_declaration { $$ = C_list_join($1, $2); }
    ;

kr_declaration
    : specifier_list kr_declarators ';' { $$ = C_kr_declaration($1, $2, 0); }
    | REGISTER kr_declarators ';' { $$ = C_kr_declaration(nullptr, $2, C_STORAGE_REGISTER); }
    | REGISTER specifier_list kr_declarators ';' { $$ = C_kr_declaration($2, $3, C_STORAGE_REGISTER); }
    | specifier_list REGISTER kr_declarators ';' { $$ = C_kr_declaration($1, $3, C_STORAGE_REGISTER); }
    | AUTO kr_declarators ';' { $$ = C_kr_declaration(nullptr, $2, C_STORAGE_AUTO); }
    | AUTO specifier_list kr_declarators ';' { $$ = C_kr_declaration($2, $3, C_STORAGE_AUTO); }
    | specifier_list AUTO kr_declarators ';' { $$ = C_kr_declaration($1, $3, C_STORAGE_AUTO); }
    ;

kr_declarators
    : declarator { $$ = C_list_new(); C_list_add_decl($$, $1->symbol); }
    | kr_declarators ',' declarator { $$ = $1; C_list_add_decl($$, $3->symbol); }
    ;

declaration
    : declaration_specifiers ';' { C_declaration($1, nullptr); }
    | init_declarators ';' { C_declaration(nullptr, $1); }
    | declaration_specifiers init_declarators ';' { C_declaration($1, $2); }
    | declaration_specifiers pointer ';' { C_declaration($1, nullptr); }
    | declaration_specifiers ',' pointer ';' { C_declaration($1, nullptr); }
    ;

declaration_specifiers
    : storage_class { $$ = C_specs_new(nullptr); C_parse->storage = $1; }
    | storage_class declaration_specifiers { $$ = $2; C_parse->storage = $1; }
    | specifier declaration_specifiers { $$ = C_specs_prepend($1, $2); }
    | specifier { $$ = C_specs_new($1); }
    | attribute_spec { $$ = C_specs_new(nullptr); }
    | attribute_spec declaration_specifiers { $$ = $2; }
    ;

storage_class
    : TYPEDEF { $$ = C_STORAGE_TYPEDEF; }
    | EXTERN { $$ = C_STORAGE_EXTERN; }
    | STATIC { $$ = C_STORAGE_STATIC; }
    | AUTO { $$ = C_STORAGE_AUTO; }
    | REGISTER { $$ = C_STORAGE_REGISTER; }
    ;

specifier
    : type_specifier { $$ = $1; }
    | TYPEDEF_NAME { $$ = C_typedef_specifier($1); }
    ;

type_specifier
    : modifier { $$ = $1; }
    | '@' modifier { $$ = $2; if (C_qualifier_of($2)) C_qualifier_of($2)->prefixed = 1; }
    | '%' modifier { $$ = $2; if (C_qualifier_of($2)) C_qualifier_of($2)->prefixed = 1; }
    | CHAR { $$ = C_base_specifier(CD_CHAR); }
    | SHORT { $$ = C_base_specifier(CD_SHORT); }
    | INT { $$ = C_base_specifier(CD_INT); }
    | LONG { $$ = C_base_specifier(CD_LONG); }
    | SIGNED { $$ = C_base_specifier(CD_SIGNED); }
    | UNSIGNED { $$ = C_base_specifier(CD_UNSIGNED); }
    | FLOAT { $$ = C_base_specifier(CD_FLOAT); }
    | DOUBLE { $$ = C_base_specifier(CD_DOUBLE); }
    | BOOL { $$ = C_base_specifier(CD_BOOL); }
    | VOID { $$ = C_base_specifier(CD_VOID); }
    | struct_specifier { $$ = $1; }
    | enum_specifier { $$ = $1; }
    | TYPEOF '(' { C_skip(")"); } ')' { $$ = nullptr; }
    ;

modifier
    : TYPE_MODIFIER { $$ = C_modifier($1, 0); }
    | INLINE { $$ = C_modifier(C_qualifier_word(CD_INLINE), 0); }
    | VOLATILE { $$ = C_modifier(C_qualifier_word(CD_VOLATILE), 0); }
    | CONST { $$ = C_modifier(C_qualifier_word(CD_CONST), 0); }
    ;

init_declarators
    : init_declarator { $$ = C_list_new(); C_list_add_decl($$, $1); }
    | init_declarators ',' init_declarator { $$ = $1; C_list_add_decl($$, $3); }
    ;

init_declarator
    : declarator asm_label attributes { $$ = C_init_declarator($1, 0); }
    | declarator asm_label attributes '=' { $<sym>$ = C_init_declarator($1, 1); } { $$ = $<sym>5; }
    ;

asm_label
    : %empty
    | ASM '(' { C_skip(")"); } ')'
    ;

attributes
    : %empty
    | attributes attribute_spec
    ;

attribute_spec
    : ATTRIBUTE '(' { C_skip(")"); } ')'
    ;

struct_specifier
    : struct_or_union IDENTIFIER '{' members '}' { $$ = C_struct_specifier($1, $2, $4, 1); }
    | struct_or_union TYPEDEF_NAME '{' members '}' { $$ = C_struct_specifier($1, C_typedef_tag($2), $4, 1); }
    | struct_or_union '{' members '}' { $$ = C_struct_specifier($1, nullptr, $3, 1); }
    | struct_or_union IDENTIFIER { $$ = C_struct_specifier($1, $2, nullptr, 0); }
    | struct_or_union TYPEDEF_NAME { $$ = C_struct_specifier($1, C_typedef_tag($2), nullptr, 0); }
    ;

struct_or_union
    : STRUCT { $$ = C_STRUCT; }
    | UNION { $$ = C_UNION; }
    ;

members
    : member_declaration { $$ = $1; }
    | members member_declaration { $$ = C_list_join($1, $2); }
    ;

member_declaration
    : specifier_list member_declarators ';' { $$ = C_members_with_specs($1, $2); }
    | type_specifier ';' { $$ = C_member_alone($1); }
    | member_declarators ';' { $$ = C_members_with_specs(nullptr, $1); }
    | error ';' { $$ = C_list_new(); }
    ;

member_declarators
    : member_declarator { $$ = C_list_new(); if ($1) C_list_add_field($$, $1->symbol, $1->width); }
    | member_declarators ',' member_declarator { $$ = $1; if ($3) C_list_add_field($$, $3->symbol, $3->width); }
    ;

member_declarator
    : declarator attributes { $$ = $1; }
    | typedef_name_declarator attributes { $$ = $1; }
    | ':' { C_skip_width(); } { $$ = nullptr; }
    | declarator ':' { $1->width = C_width_text(C_skip_width()); } { $$ = $1; }
    ;

typedef_name_declarator
    : typedef_name_direct { $$ = $1; }
    | '*' typedef_name_declarator { $$ = C_declarator_pointer(C_pointer_node(nullptr), $2); }
    ;

typedef_name_direct
    : TYPEDEF_NAME { $$ = C_declarator_name(C_typedef_tag($1)); }
    | typedef_name_direct '[' { $<text>$ = atom_intern(C_skip("]").c_str()); } ']'
        { $$ = C_declarator_suffix($1, C_array_suffix($<text>3 ? $<text>3 : "")); }
    ;

enum_specifier
    : ENUM '{' enumerators ',' '}' { $$ = C_enum_specifier(nullptr, $3, 1); }
    | ENUM '{' enumerators_opt '}' { $$ = C_enum_specifier(nullptr, $3, 1); }
    | ENUM IDENTIFIER '{' enumerators ',' '}' { $$ = C_enum_specifier($2, $4, 1); }
    | ENUM IDENTIFIER '{' enumerators_opt '}' { $$ = C_enum_specifier($2, $4, 1); }
    | ENUM TYPEDEF_NAME '{' enumerators ',' '}' { $$ = C_enum_specifier(C_typedef_tag($2), $4, 1); }
    | ENUM TYPEDEF_NAME '{' enumerators_opt '}' { $$ = C_enum_specifier(C_typedef_tag($2), $4, 1); }
    | ENUM IDENTIFIER { $$ = C_enum_specifier($2, nullptr, 0); }
    | ENUM TYPEDEF_NAME { $$ = C_enum_specifier(C_typedef_tag($2), nullptr, 0); }
    ;

enumerators_opt
    : %empty { $$ = C_list_new(); }
    | enumerators { $$ = $1; }
    ;

enumerators
    : enumerator { $$ = C_list_new(); C_list_add_enumerator($$, $1); }
    | enumerators ',' enumerator { $$ = $1; C_list_add_enumerator($$, $3); }
    ;

enumerator
    : IDENTIFIER { $$ = C_make_enumerator($1, nullptr); }
    | IDENTIFIER '=' { $<item>$ = C_enumerator_value($1, C_skip(",}")); } { $$ = $<item>3; }
    ;

declarator
    : direct_declarator { $$ = $1; }
    | pointer direct_declarator { $$ = C_declarator_pointer($1, $2); }
    ;

direct_declarator
    : IDENTIFIER { $$ = C_declarator_name($1); }
    | '(' declarator ')' { $$ = C_declarator_paren($2); }
    | '(' specifier declarator ')' { $$ = C_declarator_paren($3); }
    | direct_declarator '[' { $<text>$ = atom_intern(C_skip("]").c_str()); } ']'
        { $$ = C_declarator_suffix($1, C_array_suffix($<text>3 ? $<text>3 : "")); }
    | direct_declarator '(' ')' { $$ = C_declarator_suffix($1, C_function_suffix(nullptr)); }
    | direct_declarator '(' parameter_type_list ')' { $$ = C_declarator_suffix($1, C_function_suffix($3)); }
    | direct_declarator '(' identifier_list ')' { $$ = C_declarator_suffix($1, C_function_suffix($3)); }
    ;

pointer
    : '*' { $$ = C_pointer_node(nullptr); }
    | '*' specifier_list { $$ = C_pointer_node($2); }
    | '*' pointer { $$ = C_pointer_over(C_pointer_node(nullptr), $2); }
    | '*' specifier_list pointer { $$ = C_pointer_over(C_pointer_node($2), $3); }
    ;

specifier_list
    : specifier { $$ = C_specs_new($1); }
    | specifier_list specifier { $$ = C_specs_append($1, $2); }
    ;

identifier_list
    : identifiers { $$ = $1; }
    | identifiers ',' ELLIPSIS { $$ = C_ellipsis_param($1); }
    ;

identifiers
    : IDENTIFIER { $$ = C_identifier_params(nullptr, $1); }
    | identifiers ',' IDENTIFIER { $$ = C_identifier_params($1, $3); }
    ;

parameter_type_list
    : parameters { $$ = $1; }
    | parameters ',' ELLIPSIS { $$ = C_ellipsis_param($1); }
    ;

parameters
    : parameter { $$ = C_list_new(); C_list_add_param($$, $1); }
    | parameters ',' parameter { $$ = $1; C_list_add_param($$, $3); }
    ;

parameter
    : specifier_list declarator { $$ = C_parameter($1, $2, 0); }
    | specifier_list declarator attribute_spec { $$ = C_parameter($1, $2, 0); }
    | REGISTER specifier_list declarator { $$ = C_parameter($2, $3, C_STORAGE_REGISTER); }
    | specifier_list REGISTER declarator { $$ = C_parameter($1, $3, C_STORAGE_REGISTER); }
    | AUTO specifier_list declarator { $$ = C_parameter($2, $3, C_STORAGE_AUTO); }
    | specifier_list AUTO declarator { $$ = C_parameter($1, $3, C_STORAGE_AUTO); }
    | type_name { $$ = C_parameter_type($1, 0); }
    | REGISTER type_name { $$ = C_parameter_type($2, C_STORAGE_REGISTER); }
    | AUTO type_name { $$ = C_parameter_type($2, C_STORAGE_AUTO); }
    ;

type_name
    : specifier_list { $$ = C_specs_type($1); }
    | specifier_list abstract_declarator { $$ = C_compose_type(C_specs_type($1), $2->type, C_state.file, C_state.line); }
    ;

abstract_declarator
    : pointer { $$ = C_abstract_new($1, 0); }
    | direct_abstract_declarator { $$ = $1; }
    | pointer direct_abstract_declarator
        { $$ = C_abstract_new(C_compose_type($1, $2->type, C_state.file, C_state.line), 0); }
    ;

direct_abstract_declarator
    : '(' abstract_declarator ')' { $$ = C_abstract_new($2->type, 1); }
    | '[' { $<text>$ = atom_intern(C_skip("]").c_str()); } ']'
        { $$ = C_abstract_new(C_array_suffix($<text>2 ? $<text>2 : ""), 0); }
    | direct_abstract_declarator '[' { $<text>$ = atom_intern(C_skip("]").c_str()); } ']'
        { $$ = C_abstract_suffix($1, C_array_suffix($<text>3 ? $<text>3 : "")); }
    | '(' ')' { $$ = C_abstract_new(C_function_suffix(nullptr), 0); }
    | '(' parameter_type_list ')' { $$ = C_abstract_new(C_function_suffix($2), 0); }
    | direct_abstract_declarator '(' ')' { $$ = C_abstract_suffix($1, C_function_suffix(nullptr)); }
    | direct_abstract_declarator '(' parameter_type_list ')' { $$ = C_abstract_suffix($1, C_function_suffix($3)); }
    ;

%%

void C_parse_declarations()
{
    // a nested analysis keeps the count of the one it runs inside
    struct brace_count_keeper {
        int32_t kept = open_braces;
        ~brace_count_keeper() { open_braces = kept; }
    } keeper;
    open_braces = 0;
    for (;;) {
        stack_full = false;
        C_decl_parse();
        if (!stack_full)
            return;
        stack_full = false;
        // up to the first ';' outside the brackets opened after the point
        // where the stacks ran out and outside the structure, union and
        // enumeration bodies open there (the ';' of their members ends no
        // declaration of the outer level)
        int32_t depth = 0;
        int32_t bodies = open_braces;
        for (;;) {
            C_DECL_STYPE value{};
            const int token = C_decl_lex(&value);
            if (token == 0)
                return;
            if (token == '(' || token == '[' || token == '{')
                ++depth;
            else if (token == ')' || token == ']' || token == '}') {
                if (depth > 0)
                    --depth;
                else if (token == '}' && bodies > 0)
                    --bodies;
            } else if (token == ';' && depth == 0 && bodies == 0)
                break;
        }
        open_braces = 0;
    }
}
