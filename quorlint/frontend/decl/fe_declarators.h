// What the replay tells of declarators, declarations and initializers
// (included by frontend.h): a declarator's own tokens as the declarator
// parser reads them, the facts of object and function declarations the
// declaration checks need, and the arrays of an initializer. Nothing of
// Clang shows through.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct fe_type_t;
struct fe_decl_t;
struct fe_expr_t;

// A pointer operator of a declarator.
enum fe_pointer_op_kind : uint8_t { fe_ptr_plain, fe_ptr_reference, fe_ptr_member, fe_ptr_block };

struct fe_pointer_op {
    fe_pointer_op_kind kind = fe_ptr_plain;
    source_position pos;                  // its '*', '&', '&&' or '^' (the last token of "C::*")
    source_position after;                // the token after it (type names only)
};

struct fe_declarator_info;

// One parameter of a prototype list.
struct fe_parameter_info {
    const fe_decl_t *decl = nullptr;
    std::string name;                     // empty: no name
    source_position name_pos;
    bool has_type_specifier = true;       // its specifiers name a type
    bool has_declarator = false;          // anything follows its specifiers (a name, '*', '(' or '[')
    source_position after;                // the token after its declarator (or after its specifiers)
    std::unique_ptr<fe_declarator_info> declarator;
    // where the front end places its own diagnostics of the parameter (its
    // first and last tokens, its name's place); filled only for a parameter
    // whose specifiers name no type (the only one it diagnoses)
    std::vector<source_position> diagnostic_positions;
};

// An array or function suffix.
struct fe_suffix_info {
    bool function = false;
    source_position open;                 // '[' or '('
    source_position close;                // ']' or ')'
    // a function suffix's list
    enum list_kind : uint8_t { empty, identifiers, prototype, no_parameters } list = empty;
    std::vector<std::pair<std::string, source_position>> identifiers_list;   // an identifier list
    std::vector<fe_parameter_info> parameters;
    bool ellipsis = false;
    source_position after_ellipsis;       // the token after "..."
    source_position after_close;          // the token after an array suffix's ']' (type names only)
};

// One declarator: its pointer operators, its name or a nested declarator,
// then its suffixes in source order.
struct fe_declarator_info {
    bool has_name = false;
    std::string name;
    source_position name_pos;
    source_position first;                // its first token (none: the declarator has no token)
    bool has_tokens = false;              // not an absent declarator (specifiers alone)
    std::vector<fe_pointer_op> pointers;  // in source order
    // the type its own pointer operators give: the specifiers' type with them
    // for the outermost declarator; null for a nested one (its operators
    // stand around nothing, so only they count)
    const fe_type_t *pointer_type = nullptr;
    bool nested_level = false;            // a declarator nested in parentheses
    std::unique_ptr<fe_declarator_info> nested;
    std::vector<fe_suffix_info> suffixes;
    bool type_name = false;               // the declarator of a type name (no end position kept)
};

// The declarator of a variable, field, function, typedef or parameter; false
// for one without type source (made by the front end itself) or from a
// macro's replacement alone. The name of an outer declarator (a pointer to
// function's name, inside the parentheses) is given to every level, so that
// a parameter list finds the name of the declarator it belongs to.
bool fe_declarator_describe(const fe_decl_t *d, fe_declarator_info &out);

// The declaration's specifiers name a type (a type keyword, a signedness or
// length, a type name, a tag), read from its tokens up to its declarator.
bool fe_decl_specifiers_have_type(const fe_decl_t *d);

// A pointer type (typedefs looked through) that is neither a reference, a
// block pointer nor a pointer to member.
bool fe_type_is_object_pointer(const fe_type_t *t);
// A constructor, destructor, conversion function or deduction guide (they
// have no type specifier of their own).
bool fe_decl_is_special_member(const fe_decl_t *d);

// --- object and function declarations ---------------------------------------------

// 0 none, 1 internal, 2 external.
int fe_decl_linkage(const fe_decl_t *d);
// The storage class written (0 none, 1 extern, 2 static, 3 auto, 4 typedef, 5 register).
int fe_decl_written_storage_class(const fe_decl_t *d);
// The earlier declaration the front end merged this one with (for an object
// only one with linkage); null without one.
const fe_decl_t *fe_decl_earlier(const fe_decl_t *d);
// A declaration of a function or variable made implicitly (a call of an
// undeclared function).
bool fe_decl_is_implicit_declaration(const fe_decl_t *d);
// The object's definition (an initializer, or a definition of a block, or
// a tentative definition), as fe_decl_is_definition, with a tentative
// definition of an object already defined with an initializer counted as a
// declaration.
bool fe_object_is_definition(const fe_decl_t *d);
// This declaration of the object has an initializer of its own ('=', braces
// or parentheses; an implicit construction is none).
bool fe_object_has_own_initializer(const fe_decl_t *d);
// This declaration of the object was written with "=" and an initializer
// that the front end dropped for an error in it (it keeps none).
bool fe_object_initializer_dropped(const fe_decl_t *d);
// The current source file was entered by #include or as a preinclude.
bool fe_decl_in_included_file(const fe_decl_t *d);
// The object's type is an incomplete type (an array of unknown size too).
bool fe_object_type_incomplete(const fe_decl_t *d);
// The object's type as written, through typedef names, is an array of unknown size.
bool fe_object_written_unknown_size_array(const fe_decl_t *d);
// The declared type, through typedef names, is an array / function type.
bool fe_decl_type_is_array(const fe_decl_t *d);
bool fe_decl_type_is_function(const fe_decl_t *d);
// The declared object is in a block (level > 0, not an extern of a block).
bool fe_decl_in_block(const fe_decl_t *d);
bool fe_decl_is_inline(const fe_decl_t *d);
// The front end marked the declaration erroneous.
bool fe_decl_invalid(const fe_decl_t *d);
// The function's declarator has a parameter list of its own (its type is
// not given through a typedef name).
bool fe_routine_has_own_list(const fe_decl_t *d);
// The parameter names written in the function's declarator (empty: unnamed).
std::vector<std::string> fe_routine_parameter_names(const fe_decl_t *d);
// The function type's return type and parameter types as written.
const fe_type_t *fe_routine_written_return_type(const fe_decl_t *d);
std::vector<const fe_type_t *> fe_routine_parameter_types(const fe_decl_t *d);
// The function has a prototype with parameters.
bool fe_routine_has_parameters(const fe_decl_t *d);
// The two types are one type of the front end (typedef names kept).
bool fe_types_same_as_written(const fe_type_t *a, const fe_type_t *b);
// The walk of "alike": step by step the same construct (pointers of the same
// kind, arrays, typedef names with the same qualifiers, arithmetic types of
// the same kind).
bool fe_types_alike(const fe_type_t *a, const fe_type_t *b);
// An earlier typedef declaration of the same name in the same scope; null
// without one.
const fe_decl_t *fe_typedef_earlier(const fe_decl_t *d);
// The C++ class declared with the keyword "class".
bool fe_type_is_class_keyword(const fe_type_t *t);
// The object was declared in a block scope in the first clause of a for
// statement or as a statement.
bool fe_decl_is_block_function_declaration(const fe_decl_t *d);

// --- initializers ---------------------------------------------------------------------

// One array met in an initializer (in the front end's order: outer arrays
// before their elements).
struct fe_array_init_info {
    long long elements = -1;              // fixed element count, -1 when not fixed
    long long reached = 0;                // highest element position reached, plus one
    bool braces_elided = false;           // its values came from an enclosing list
    bool error = false;
    source_position at;                   // its list's '{', or its first value when elided
};
// The arrays of a braced initializer (the semantic form the front end made),
// and whether it is braced at all.
void fe_initializer_arrays(const fe_decl_t *d, const fe_expr_t *init, std::vector<fe_array_init_info> &out);
// The initializer of the object starts with '{'.
bool fe_initializer_is_braced(const fe_decl_t *d);
// The position of the '=' before the object's initializer (none when absent).
source_position fe_initializer_equal_position(const fe_decl_t *d);
// The declared type, through typedef names, is a union / an aggregate.
bool fe_decl_type_is_union(const fe_decl_t *d);

// --- members of an unnamed struct or union declared without declarator -------------

// With the anonymous-union option, a C declaration of an unnamed struct or
// union without declarator (the tag's declaration): its named members, in
// member order, those of unnamed struct or union members among them walked
// through (unnamed bit-fields left out), and the storage class written
// before it (0 none, 1 extern, 2 static, 3 auto, 4 typedef, 5 register).
// False for any other declaration.
bool fe_anonymous_union_members(const fe_decl_t *tag, std::vector<const fe_decl_t *> &members, int &storage);
// The member's type, through typedef names, is an array of unknown size.
bool fe_member_unknown_size_array(const fe_decl_t *member);

// --- type names ----------------------------------------------------------------------

// The declarator of the type name of a cast, a compound literal, a sizeof or
// _Alignof, or a va_arg (abstract: no name); false for any other expression
// or one without type source. The positions of its type-name tokens are in
// after (the token after each pointer operator) and after_close (after each
// ']').
bool fe_type_name_describe(const fe_expr_t *e, fe_declarator_info &out);

// A library function the front end declared by itself (no declaration of
// the program): its type is the front end's, typedef names left out.
bool fe_routine_is_predeclared_builtin(const fe_decl_t *d);

// The declaration is written inside a class, struct or union (a static data
// member declared in its class).
bool fe_decl_declared_in_class(const fe_decl_t *d);
