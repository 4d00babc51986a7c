/* Parser of Ada 95 compilation units. It builds no tree: its actions keep
 * the names of the enclosing named constructs on a stack, with a nesting
 * level, and record a library unit whenever a unit or subunit ends at
 * library level. */
%code requires {
#include "kandrel.h"
}

%code provides {
void ac_yyerror(const char *message);
}

%{
#include "kandrel.h"

#include <cstring>

/* The stacks grow as deep as the input needs; the value type is a plain
 * record, so the stacks may be moved when they grow. */
#define YYINITDEPTH 500
#define YYMAXDEPTH 50000000

namespace {

struct scope_entry {
    char *name;
    scope_entry *next;
};

scope_entry *scope_top = nullptr;
int32_t scope_depth = 0;
int32_t nesting_level = 0;
char *separate_prefix = nullptr;
ada_unit *unit_head = nullptr;
ada_unit *unit_tail = nullptr;
const char *current_file = "";

void push_scope(const char *name)
{
    if (!name)
        return;
    auto *entry = static_cast<scope_entry *>(xmalloc(sizeof(scope_entry)));
    entry->name = xstrdup(name);
    entry->next = scope_top;
    scope_top = entry;
    ++scope_depth;
}

void pop_scope()
{
    if (!scope_top)
        return;
    scope_entry *entry = scope_top;
    scope_top = entry->next;
    xfree(entry->name);
    xfree(entry);
    --scope_depth;
}

ada_unit *new_unit(uint32_t kind, const char *name)
{
    auto *unit = static_cast<ada_unit *>(xmalloc(sizeof(ada_unit)));
    unit->kind = kind;
    if (separate_prefix) {
        std::string full = std::string(separate_prefix) + "." + name;
        unit->full_name = xstrdup(full.c_str());
    } else {
        unit->full_name = xstrdup(name);
    }
    unit->file_name = xstrdup(current_file);
    unit->directory = current_directory_text ? xstrdup(current_directory_text) : nullptr;
    if (unit_tail)
        unit_tail->next = unit;
    else
        unit_head = unit;
    unit_tail = unit;
    return unit;
}

ada_unit *create_library_unit(uint32_t kind, int64_t line)
{
    if (nesting_level != 1 || !scope_top)
        return nullptr;
    const char *name = scope_top->name;
    if (name[0] == '"') {
        print_message(stderr, "Error", "Error %1:%2: operator not allowed at library level\n",
                      "%1 is a file name, %2 a line number",
                      {std::string(current_file), std::to_string(line)});
        return nullptr;
    }
    return new_unit(kind, name);
}

/* Entering a named construct: its name goes on the stack, one level down. */
void enter(const char *name)
{
    push_scope(name);
    ++nesting_level;
}

/* End of a named construct at its closing semicolon: a unit is recorded for
 * the kinds that are library units (kind < 0: none), then the name goes. */
void leave(int kind, int64_t line)
{
    if (kind >= 0)
        create_library_unit(uint32_t(kind), line);
    pop_scope();
    --nesting_level;
}

/* The buffer size of a dotted name joined in place: a power of two, so that
 * appending the parts one at a time copies each byte a bounded number of
 * times on average. */
size_t joined_capacity(size_t length)
{
    size_t capacity = 64;
    while (capacity < length + 1)
        capacity *= 2;
    return capacity;
}

/* A dotted name: the left part, ".", the right part. The left part's text is
 * taken over and extended in place (nothing else refers to it once the
 * reduction is done), and the right part's text, copied, is freed: a name of
 * n parts costs time and memory in proportion to its length, not to n times
 * its length. */
void join_names(token_value &result, const token_value &left, const token_value &right)
{
    const size_t right_length = right.text ? strlen(right.text) : 0;
    char *text;
    size_t length;
    if (left.text && left.joined_length > 0) {
        text = left.text;
        length = size_t(left.joined_length);
        const size_t needed = joined_capacity(length + 1 + right_length);
        if (needed != joined_capacity(length))
            text = static_cast<char *>(xrealloc(text, needed));
    } else {
        length = left.text ? strlen(left.text) : 0;
        text = static_cast<char *>(xmalloc(joined_capacity(length + 1 + right_length)));
        if (length)
            memcpy(text, left.text, length);
        xfree(left.text);
    }
    text[length++] = '.';
    if (right_length)
        memcpy(text + length, right.text, right_length);
    length += right_length;
    text[length] = '\0';
    xfree(right.text);
    result.text = text;
    result.joined_length = int64_t(length);
}

} // namespace

%}

%define api.prefix {ac_yy}
%define api.value.type {struct token_value}

%token T_DOTDOT 257 T_LTLT 258 T_BOX 259 T_LE 260 T_EXPON 261 T_NE 262 T_GTGT 263 T_GE 264
%token T_ASSIGN 265 T_ARROW 266
%token K_ABORT 267 K_ABS 268 K_ABSTRACT 269 K_ACCEPT 270 K_ACCESS 271 K_ALIASED 272 K_ALL 273
%token K_AND 274 K_ARRAY 275 K_AT 276 K_BEGIN 277 K_BODY 278 K_CASE 279 K_CONSTANT 280
%token K_DECLARE 281 K_DELAY 282 K_DELTA 283 K_DIGITS 284 K_DO 285 K_ELSE 286 K_ELSIF 287
%token K_END 288 K_ENTRY 289 K_EXCEPTION 290 K_EXIT 291 K_FOR 292 K_FUNCTION 293 K_GENERIC 294
%token K_GOTO 295 K_IF 296 K_IN 297 K_IS 298 K_LIMITED 299 K_LOOP 300 K_MOD 301 K_NEW 302
%token K_NOT 303 K_NULL 304 K_OF 305 K_OR 306 K_OTHERS 307 K_OUT 308 K_PACKAGE 309 K_PRAGMA 310
%token K_PRIVATE 311 K_PROCEDURE 312 K_PROTECTED 313 K_RAISE 314 K_RANGE 315 K_RECORD 316
%token K_REM 317 K_RENAMES 318 K_REQUEUE 319 K_RETURN 320 K_REVERSE 321 K_SELECT 322
%token K_SEPARATE 323 K_SUBTYPE 324 K_TAGGED 325 K_TASK 326 K_TERMINATE 327 K_THEN 328
%token K_TYPE 329 K_UNTIL 330 K_USE 331 K_WHEN 332 K_WHILE 333 K_WITH 334 K_XOR 335
%token K_INTERFACE 336 K_OVERRIDING 337 K_SYNCHRONIZED 338 K_SOME 339
%token T_CHARACTER 340 T_IDENTIFIER 341 T_STRING 342 T_NUMBER 343

/* All resolved by shifting, which takes the reserved-word use: "is abstract"
 * in a subprogram declaration, "delay until" before an expression, and the
 * whole association list of an extension aggregate. */
%expect 6

/* A construct whose start was read raised the level (and pushed its name);
 * when error recovery throws it away before its end, the level and the
 * stack are put back, so that the enclosing unit still ends at its level
 * and is recorded. */
%destructor { leave(-1, 0); } procedure_start function_start subprogram_specification
%destructor { leave(-1, 0); } package_start package_body_start
%destructor { leave(-1, 0); } task_start task_body_start protected_body_start
%destructor { --nesting_level; } protected_start

%%

compilation
    : %empty
    | compilation context_item
    | compilation library_item
    | compilation subunit
    ;

/* ---- context clauses ---- */

context_item
    : K_WITH name_list ';'
    | use_clause
    | pragma
    ;

name_list
    : name
        { $$ = $1; $$.names = static_cast<name_item *>(xmalloc(sizeof(name_item)));
          $$.names->name = $1.text ? xstrdup($1.text) : nullptr; }
    | name_list ',' name
        { $$ = $1; auto *item = static_cast<name_item *>(xmalloc(sizeof(name_item)));
          item->name = $3.text ? xstrdup($3.text) : nullptr; item->next = $1.names; $$.names = item; }
    ;

use_clause
    : K_USE name_list ';'
    | K_USE K_TYPE name_list ';'
    ;

pragma
    : K_PRAGMA identifier ';'
    | K_PRAGMA identifier '(' association_list ')' ';'
    ;

/* ---- library units ---- */

library_item
    : library_unit
    | K_PRIVATE library_unit
    ;

library_unit
    : subprogram_declaration
    | subprogram_renaming
    | subprogram_instantiation
    | subprogram_body
    | package_declaration
    | package_renaming
    | package_instantiation
    | package_body
    | generic_declaration
    | generic_renaming
    ;

subunit
    : K_SEPARATE '(' compound_name ')'
        { xfree(separate_prefix); separate_prefix = xstrdup($3.text); }
      proper_body
        { xfree(separate_prefix); separate_prefix = nullptr; }
    ;

proper_body
    : subprogram_body
    | package_body
    | task_body
    | protected_body
    ;

/* ---- names used as defining names ---- */

/* Words that the grammar also takes as identifiers, so that Ada 83 code
 * that uses them as names parses. */
identifier
    : T_IDENTIFIER
    | K_ABSTRACT
    | K_ALIASED
    | K_PROTECTED
    | K_REQUEUE
    | K_TAGGED
    | K_UNTIL
    | K_INTERFACE
    | K_OVERRIDING
    | K_SYNCHRONIZED
    | K_SOME
    ;

compound_name
    : identifier
    | compound_name '.' identifier { $$ = $1; join_names($$, $1, $3); }
    ;

designator
    : compound_name
    | T_STRING
    ;

end_name_opt
    : %empty
    | compound_name
    | T_STRING
    ;

identifier_list
    : identifier
    | identifier_list ',' identifier
    ;

/* ---- subprograms ---- */

procedure_start
    : K_PROCEDURE designator { $$ = $2; enter($2.text); }
    ;

function_start
    : K_FUNCTION designator { $$ = $2; enter($2.text); }
    ;

subprogram_specification
    : procedure_start formal_part_opt
    | function_start formal_part_opt K_RETURN name
    | function_start formal_part_opt
    ;

subprogram_declaration
    : subprogram_specification ';' { (void)$1; leave(0, $2.line); }
    ;

subprogram_renaming
    : subprogram_specification K_RENAMES name ';' { (void)$1; leave(0, $4.line); }
    ;

subprogram_instantiation
    : subprogram_specification K_IS K_NEW name ';' { (void)$1; leave(0, $5.line); }
    ;

subprogram_body
    : subprogram_specification K_IS declarative_part K_BEGIN handled_statements K_END end_name_opt ';'
        { (void)$1; leave(2, $8.line); }
    ;

/* Allowed only inside other units; they record nothing. */
inner_subprogram_item
    : subprogram_specification K_IS K_ABSTRACT ';' { (void)$1; leave(-1, $4.line); }
    | subprogram_specification K_IS K_SEPARATE ';' { (void)$1; leave(-1, $4.line); }
    ;

formal_part_opt
    : %empty
    | '(' parameter_specifications ')'
    | '(' error ')'
    ;

parameter_specifications
    : parameter_specification
    | parameter_specifications ';' parameter_specification
    ;

parameter_specification
    : identifier_list ':' mode name default_opt
    ;

mode
    : %empty
    | K_IN
    | K_OUT
    | K_IN K_OUT
    | K_ACCESS
    ;

default_opt
    : %empty
    | T_ASSIGN expression
    ;

/* ---- packages ---- */

package_start
    : K_PACKAGE compound_name { $$ = $2; enter($2.text); }
    ;

package_declaration
    : package_start K_IS declarative_items private_part_opt K_END end_name_opt ';' { (void)$1; leave(0, $7.line); }
    ;

private_part_opt
    : %empty
    | K_PRIVATE declarative_items
    ;

package_renaming
    : package_start K_RENAMES name ';' { (void)$1; leave(0, $4.line); }
    ;

package_instantiation
    : package_start K_IS K_NEW name ';' { (void)$1; leave(0, $5.line); }
    ;

package_body_start
    : K_PACKAGE K_BODY compound_name { $$ = $3; enter($3.text); }
    ;

package_body
    : package_body_start K_IS declarative_part body_statements_opt K_END end_name_opt ';'
        { (void)$1; leave(1, $7.line); }
    ;

body_statements_opt
    : %empty
    | K_BEGIN handled_statements
    ;

package_body_stub
    : package_body_start K_IS K_SEPARATE ';' { (void)$1; leave(-1, $4.line); }
    ;

/* ---- generics ---- */

generic_formal_part
    : K_GENERIC
    | generic_formal_part generic_formal_item
    ;

generic_declaration
    : generic_formal_part subprogram_declaration
    | generic_formal_part package_declaration
    ;

generic_renaming
    : generic_formal_part package_renaming
    | generic_formal_part subprogram_renaming
    ;

generic_formal_item
    : identifier_list ':' mode name default_opt ';'
    | type_declaration
    | K_WITH K_PROCEDURE designator formal_part_opt subprogram_default_opt ';'
    | K_WITH K_FUNCTION designator formal_part_opt K_RETURN name subprogram_default_opt ';'
    | K_WITH K_PACKAGE identifier K_IS K_NEW name ';'
    | use_clause
    | pragma
    ;

subprogram_default_opt
    : %empty
    | K_IS name
    | K_IS T_BOX
    ;

/* ---- tasks and protected units ---- */

task_start
    : K_TASK identifier { $$ = $2; enter($2.text); }
    | K_TASK K_TYPE identifier { $$ = $3; enter($3.text); }
    ;

task_declaration
    : task_start discriminant_part_opt ';' { (void)$1; leave(-1, $3.line); }
    | task_start discriminant_part_opt K_IS task_items task_private_opt K_END end_name_opt ';'
        { (void)$1; leave(-1, $8.line); }
    ;

task_private_opt
    : %empty
    | K_PRIVATE task_items
    ;

task_items
    : %empty
    | task_items entry_declaration
    | task_items representation_clause
    | task_items pragma
    ;

task_body_start
    : K_TASK K_BODY identifier { $$ = $3; enter($3.text); }
    ;

task_body
    : task_body_start K_IS declarative_part K_BEGIN handled_statements K_END end_name_opt ';'
        { (void)$1; leave(1, $8.line); }
    ;

task_body_stub
    : task_body_start K_IS K_SEPARATE ';' { (void)$1; leave(-1, $4.line); }
    ;

protected_start
    : K_PROTECTED identifier { $$ = $2; ++nesting_level; }
    | K_PROTECTED K_TYPE identifier { $$ = $3; ++nesting_level; }
    ;

protected_declaration
    : protected_start discriminant_part_opt K_IS protected_items protected_private_opt K_END end_name_opt ';'
        { (void)$1; --nesting_level; }
    ;

protected_private_opt
    : %empty
    | K_PRIVATE protected_items
    ;

protected_items
    : %empty
    | protected_items subprogram_declaration
    | protected_items entry_declaration
    | protected_items component_declaration
    | protected_items representation_clause
    | protected_items pragma
    ;

protected_body_start
    : K_PROTECTED K_BODY identifier { $$ = $3; enter($3.text); }
    ;

protected_body
    : protected_body_start K_IS protected_body_items K_END end_name_opt ';' { (void)$1; leave(1, $6.line); }
    ;

protected_body_stub
    : protected_body_start K_IS K_SEPARATE ';' { (void)$1; leave(-1, $4.line); }
    ;

protected_body_items
    : %empty
    | protected_body_items subprogram_declaration
    | protected_body_items subprogram_body
    | protected_body_items entry_body
    | protected_body_items representation_clause
    | protected_body_items pragma
    ;

entry_declaration
    : K_ENTRY identifier formal_part_opt ';'
    | K_ENTRY identifier '(' discrete_range ')' formal_part_opt ';'
    ;

entry_body
    : K_ENTRY identifier formal_part_opt entry_barrier
    | K_ENTRY identifier '(' K_FOR identifier K_IN discrete_range ')' formal_part_opt entry_barrier
    ;

entry_barrier
    : K_WHEN expression K_IS declarative_part K_BEGIN handled_statements K_END end_name_opt ';'
    ;

/* ---- declarations ---- */

declarative_part
    : declarative_items
    ;

declarative_items
    : %empty
    | declarative_items declarative_item
    ;

declarative_item
    : object_declaration
    | type_declaration
    | subtype_declaration
    | subprogram_declaration
    | subprogram_renaming
    | subprogram_instantiation
    | subprogram_body
    | inner_subprogram_item
    | package_declaration
    | package_renaming
    | package_instantiation
    | package_body
    | package_body_stub
    | generic_declaration
    | generic_renaming
    | task_declaration
    | task_body
    | task_body_stub
    | protected_declaration
    | protected_body
    | protected_body_stub
    | representation_clause
    | use_clause
    | pragma
    ;

object_declaration
    : identifier_list ':' object_definition default_opt ';'
    | identifier_list ':' K_EXCEPTION ';'
    | identifier_list ':' K_EXCEPTION K_RENAMES name ';'
    | identifier_list ':' object_definition K_RENAMES name ';'
    ;

object_definition
    : subtype_indication
    | K_ALIASED subtype_indication
    | K_CONSTANT
    | K_CONSTANT subtype_indication
    | K_ALIASED K_CONSTANT subtype_indication
    | array_type_definition
    | K_ALIASED array_type_definition
    | K_CONSTANT array_type_definition
    | K_ALIASED K_CONSTANT array_type_definition
    ;

subtype_indication
    : name
    | name K_RANGE range
    | name K_DIGITS simple_expression range_constraint_opt
    | name K_DELTA simple_expression range_constraint_opt
    ;

range_constraint_opt
    : %empty
    | K_RANGE range
    ;

range
    : simple_expression T_DOTDOT simple_expression
    | simple_expression
    ;

subtype_declaration
    : K_SUBTYPE identifier K_IS subtype_indication ';'
    ;

type_declaration
    : K_TYPE identifier discriminant_part_opt ';'
    | K_TYPE identifier discriminant_part_opt K_IS type_definition ';'
    ;

discriminant_part_opt
    : %empty
    | '(' T_BOX ')'
    | '(' discriminant_specifications ')'
    | '(' error ')'
    ;

discriminant_specifications
    : discriminant_specification
    | discriminant_specifications ';' discriminant_specification
    ;

discriminant_specification
    : identifier_list ':' name default_opt
    | identifier_list ':' K_ACCESS name default_opt
    ;

type_definition
    : '(' enumeration_literals ')'
    | '(' T_BOX ')'
    | '(' error ')'
    | K_RANGE range
    | K_RANGE T_BOX
    | K_MOD expression
    | K_MOD T_BOX
    | K_DIGITS expression range_constraint_opt
    | K_DIGITS T_BOX
    | K_DELTA expression range_constraint_opt
    | K_DELTA expression K_DIGITS expression range_constraint_opt
    | K_DELTA T_BOX
    | K_DELTA T_BOX K_DIGITS T_BOX
    | array_type_definition
    | record_type_definition
    | K_ABSTRACT record_type_definition
    | access_type_definition
    | derived_type_definition
    | K_ABSTRACT derived_type_definition
    | private_type_definition
    | K_ABSTRACT private_type_definition
    ;

private_type_definition
    : K_PRIVATE
    | K_LIMITED K_PRIVATE
    | K_TAGGED K_PRIVATE
    | K_TAGGED K_LIMITED K_PRIVATE
    ;

record_type_definition
    : record_definition
    | K_LIMITED record_definition
    | K_TAGGED record_definition
    | K_TAGGED K_LIMITED record_definition
    ;

derived_type_definition
    : K_NEW subtype_indication
    | K_NEW subtype_indication K_WITH record_definition
    | K_NEW subtype_indication K_WITH K_PRIVATE
    ;

enumeration_literals
    : enumeration_literal
    | enumeration_literals ',' enumeration_literal
    ;

enumeration_literal
    : identifier
    | T_CHARACTER
    ;

array_type_definition
    : K_ARRAY '(' association_list ')' K_OF component_definition
    ;

component_definition
    : subtype_indication
    | K_ALIASED subtype_indication
    ;

record_definition
    : K_RECORD component_list K_END K_RECORD
    | K_NULL K_RECORD
    ;

component_list
    : component_items
    | component_items variant_part
    | K_NULL ';'
    ;

component_items
    : %empty
    | component_items component_declaration
    | component_items pragma
    | component_items representation_clause
    | component_items error ';'
    ;

component_declaration
    : identifier_list ':' component_definition default_opt ';'
    ;

variant_part
    : K_CASE identifier K_IS variants K_END K_CASE ';'
    ;

variants
    : variant
    | variants variant
    ;

variant
    : K_WHEN choice_list T_ARROW component_list
    ;

access_type_definition
    : K_ACCESS subtype_indication
    | K_ACCESS K_ALL subtype_indication
    | K_ACCESS K_CONSTANT subtype_indication
    | K_ACCESS K_PROCEDURE formal_part_opt
    | K_ACCESS K_PROTECTED K_PROCEDURE formal_part_opt
    | K_ACCESS K_FUNCTION formal_part_opt K_RETURN name
    | K_ACCESS K_PROTECTED K_FUNCTION formal_part_opt K_RETURN name
    ;

representation_clause
    : K_FOR name K_USE expression ';'
    | K_FOR name K_USE K_AT expression ';'
    | K_FOR name K_USE K_RECORD alignment_clause_opt component_clauses K_END K_RECORD ';'
    ;

alignment_clause_opt
    : %empty
    | K_AT K_MOD expression ';'
    ;

component_clauses
    : %empty
    | component_clauses name K_AT simple_expression K_RANGE range ';'
    | component_clauses pragma
    ;

/* ---- names and expressions ---- */

name
    : identifier
    | T_STRING
    | name '.' identifier { $$ = $1; join_names($$, $1, $3); }
    | name '.' T_STRING { $$ = $1; join_names($$, $1, $3); }
    | name '.' T_CHARACTER { $$ = $1; $$.text = nullptr; }
    | name '.' K_ALL { $$ = $1; $$.text = nullptr; }
    | name '(' association_list ')' { $$ = $1; $$.text = nullptr; }
    | name '\'' attribute_designator { $$ = $1; $$.text = nullptr; }
    | name '\'' '(' association_list ')' { $$ = $1; $$.text = nullptr; }
    ;

attribute_designator
    : identifier
    | K_ACCESS
    | K_DELTA
    | K_DIGITS
    | K_RANGE
    ;

association_list
    : association
    | association_list ',' association
    ;

association
    : discrete_item
    | choice_list T_ARROW expression
    | choice_list T_ARROW T_BOX
    | expression K_WITH association_list
    | K_NULL K_RECORD
    | T_BOX
    | error
    ;

choice_list
    : discrete_item
    | choice_list '|' discrete_item
    ;

discrete_item
    : expression
    | simple_expression T_DOTDOT simple_expression
    | name K_RANGE range
    | name K_RANGE T_BOX
    | K_OTHERS
    ;

discrete_range
    : simple_expression T_DOTDOT simple_expression
    | subtype_indication
    ;

expression
    : relation
    | expression K_AND relation
    | expression K_AND K_THEN relation
    | expression K_OR relation
    | expression K_OR K_ELSE relation
    | expression K_XOR relation
    ;

relation
    : simple_expression
    | simple_expression relational_operator simple_expression
    | simple_expression K_IN membership_range
    | simple_expression K_NOT K_IN membership_range
    ;

membership_range
    : simple_expression
    | simple_expression T_DOTDOT simple_expression
    ;

relational_operator
    : '=' | T_NE | '<' | T_LE | '>' | T_GE
    ;

simple_expression
    : term
    | '+' term
    | '-' term
    | simple_expression '+' term
    | simple_expression '-' term
    | simple_expression '&' term
    ;

term
    : factor
    | term '*' factor
    | term '/' factor
    | term K_MOD factor
    | term K_REM factor
    ;

factor
    : primary
    | primary T_EXPON primary
    | K_ABS primary
    | K_NOT primary
    ;

primary
    : T_NUMBER
    | T_CHARACTER
    | K_NULL
    | name
    | '(' association_list ')'
    | K_NEW name
    ;

/* ---- statements ---- */

handled_statements
    : statements
    | statements K_EXCEPTION handlers
    ;

statements
    : statement
    | statements statement
    ;

statement
    : T_LTLT identifier T_GTGT statement
    | simple_statement
    | compound_statement
    | identifier ':' loop_statement
    | identifier ':' block_statement
    | pragma
    | error ';'
    ;

simple_statement
    : K_NULL ';'
    | name ';'
    | name T_ASSIGN expression ';'
    | K_EXIT exit_name_opt ';'
    | K_EXIT exit_name_opt K_WHEN expression ';'
    | K_GOTO name ';'
    | K_RETURN ';'
    | K_RETURN expression ';'
    | K_REQUEUE name ';'
    | K_REQUEUE name K_WITH K_ABORT ';'
    | K_DELAY expression ';'
    | K_DELAY K_UNTIL expression ';'
    | K_ABORT name_list ';'
    | K_RAISE ';'
    | K_RAISE name ';'
    | K_TERMINATE ';'
    ;

exit_name_opt
    : %empty
    | name
    ;

compound_statement
    : if_statement
    | case_statement
    | loop_statement
    | block_statement
    | accept_statement
    | select_statement
    ;

if_statement
    : K_IF expression K_THEN statements elsif_parts else_part_opt K_END K_IF ';'
    ;

elsif_parts
    : %empty
    | elsif_parts K_ELSIF expression K_THEN statements
    ;

else_part_opt
    : %empty
    | K_ELSE statements
    ;

case_statement
    : K_CASE expression K_IS case_alternatives K_END K_CASE ';'
    ;

case_alternatives
    : case_alternative
    | case_alternatives case_alternative
    ;

case_alternative
    : K_WHEN choice_list T_ARROW statements
    ;

loop_statement
    : iteration_scheme_opt K_LOOP statements K_END K_LOOP end_name_opt ';'
    ;

iteration_scheme_opt
    : %empty
    | K_WHILE expression
    | K_FOR identifier K_IN discrete_range
    | K_FOR identifier K_IN K_REVERSE discrete_range
    ;

block_statement
    : K_DECLARE declarative_part K_BEGIN handled_statements K_END end_name_opt ';'
    | K_BEGIN handled_statements K_END end_name_opt ';'
    ;

accept_statement
    : K_ACCEPT identifier formal_part_opt accept_body_opt ';'
    | K_ACCEPT identifier '(' expression ')' formal_part_opt accept_body_opt ';'
    ;

accept_body_opt
    : %empty
    | K_DO handled_statements K_END end_name_opt
    ;

select_statement
    : K_SELECT select_alternatives select_tail_opt K_END K_SELECT ';'
    ;

select_alternatives
    : select_alternative
    | select_alternatives K_OR select_alternative
    ;

select_alternative
    : statements
    | K_WHEN expression T_ARROW statements
    ;

select_tail_opt
    : %empty
    | K_ELSE statements
    | K_THEN K_ABORT statements
    ;

handlers
    : handler
    | handlers handler
    ;

handler
    : K_WHEN choice_list T_ARROW statements
    | K_WHEN identifier ':' choice_list T_ARROW statements
    ;

%%

void reset_scope_stack()
{
    while (scope_top)
        pop_scope();
    scope_depth = 0;
}

void ac_yyerror(const char *)
{
    print_message(stderr, "Warning", "%1:%2:%3: Warning, this file may not be Ada 95 compilable.\n",
                  "%1 is a file name, %2 and %3 line and column numbers",
                  {std::string(current_file), std::to_string(ac_yylval.line),
                   std::to_string(ac_yylval.column)});
}

ada_unit *parse_ada_file(const char *file_name)
{
    FILE *file = open_regular_file(file_name);
    if (!file) {
        print_message(stderr, "Error", "Error : can't open file \"%1\"\n", "%1 is a file name",
                      {std::string(file_name)});
        read_failed = true;
        return nullptr;
    }
    current_file = file_name;
    scanner_start(file);
    nesting_level = 0;
    xfree(separate_prefix);
    separate_prefix = nullptr;
    unit_head = unit_tail = nullptr;
    ac_yyparse();
    fclose(file);
    ada_unit *units = unit_head;
    unit_head = unit_tail = nullptr;
    return units;
}
