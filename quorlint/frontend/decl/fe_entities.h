// What the replay tells of entities, members and declaration specifiers
// (included by frontend.h): the records behind the events fe_ev_specifiers
// to fe_ev_initializing_conversion and the facts the checks ask of
// variables, labels and members. Nothing of Clang shows through.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct fe_type_t;
struct fe_decl_t;

// The base type specifier of a specifier sequence.
enum fe_spec_base : uint8_t {
    fe_base_none = 0,         // only storage classes, qualifiers, modifiers, attributes, or nothing
    fe_base_void,
    fe_base_basic,            // char, wchar_t, char8/16/32_t, _Bool, bool, int, float, double
    fe_base_sized,            // __int8 .. __int128
    fe_base_other,            // a typedef name, typeof, decltype, a placeholder, ...
    fe_base_class,            // a class, struct or union specifier
    fe_base_enum,
    fe_base_special_member,   // a constructor, destructor or conversion function (C++)
};

enum fe_spec_length : uint8_t { fe_length_none = 0, fe_length_short, fe_length_long, fe_length_long_long };
enum fe_spec_sign : uint8_t { fe_sign_none = 0, fe_sign_signed, fe_sign_unsigned };

// One sequence of declaration specifiers (of a declaration, member,
// parameter, or the type name of a cast, sizeof, compound literal, new);
// the declarators sharing it share the record.
struct fe_spec_record {
    std::vector<uint32_t> tokens;        // its tokens, in order (fe_token indices)
    fe_spec_base base = fe_base_none;
    fe_spec_length length = fe_length_none;
    fe_spec_sign sign = fe_sign_none;
    int storage = 0;                     // the storage class written: 0 none, 1 extern, 2 static, 3 auto,
                                         // 4 typedef, 5 register
    bool qualifier_only = false;         // a qualifier list inside a declarator
    source_position after;               // the first token after the sequence
};

// Facts of a reference to a variable (fe_event::detail of fe_ev_reference).
enum fe_reference_fact : uint8_t {
    fe_ref_uses_value = 1,               // the value is used (not only the target of '=')
    fe_ref_reads = 2,                    // the value is read (converted from the lvalue)
    fe_ref_modifies = 4,                 // target of an assignment, '++' or '--'
    fe_ref_in_for_increment = 8,         // inside the third clause of a for statement
};

// fe_event::detail of fe_ev_initializing_conversion: the operand is bound to
// a reference to a type that is not const (a call's argument, a reference
// variable's initializer), so the object it names may be written through it.
constexpr uint8_t fe_init_writable_reference = 1;

// True when the keyword token with this index stands in a specifier sequence
// after the keyword "typedef" of the same sequence.
bool fe_token_after_typedef_in_sequence(uint32_t index);

// --- variables -------------------------------------------------------------------

bool fe_variable_is_parameter(const fe_decl_t *d);
// Declared while a function definition was processed (parameters included).
bool fe_variable_is_function_local(const fe_decl_t *d);
// Automatic storage (parameters excluded): a value must be given before use.
bool fe_variable_is_automatic(const fe_decl_t *d);
bool fe_variable_has_initializer(const fe_decl_t *d);
// Declared in C++ inside an unnamed namespace.
bool fe_variable_in_unnamed_namespace(const fe_decl_t *d);
// The declared type is va_list, __gnuc_va_list or __builtin_va_list itself
// (not some other typedef name of it).
bool fe_variable_declared_va_list(const fe_decl_t *d);
// Declared inside a template (what its operations do is not known before
// instantiation).
bool fe_variable_in_template(const fe_decl_t *d);
// The declared type is const at its top level.
bool fe_variable_top_level_const(const fe_decl_t *d);
// The variable was referenced anywhere in the unit.
bool fe_decl_is_referenced(const fe_decl_t *d);
// Declared with the attribute unused or maybe_unused.
bool fe_decl_has_unused_attribute(const fe_decl_t *d);

// A pointer (not a reference), typedefs looked through, to a type that is
// not const (in C++ not an array of const elements either).
bool fe_type_points_to_non_const(const fe_type_t *t);
// The first declaration of the entity.
const fe_decl_t *fe_decl_canonical(const fe_decl_t *d);
// The code of a keyword spelling in the front end's token table (0 for none).
int fe_keyword_token_code(std::string_view spelling);

// --- labels ----------------------------------------------------------------------------

bool fe_label_is_defined(const fe_decl_t *d);

// --- members and enumerators -------------------------------------------------------------

bool fe_field_is_bit_field(const fe_decl_t *d);
// A bit-field's width in bits; -1 for another field or a width not known.
int fe_field_bit_width(const fe_decl_t *d);
// The integer type of the member (typedefs looked through) was written with
// the keyword "signed".
bool fe_field_written_signed(const fe_decl_t *d);
// The member's type, typedefs and qualifiers looked through, is an array
// without a bound.
bool fe_field_is_flexible_array(const fe_decl_t *d);
bool fe_enumerator_has_value(const fe_decl_t *e);

// --- the language -------------------------------------------------------------------------

bool fe_language_is_cplusplus();
// The value of __STDC_VERSION__ (0 for C90 without it, and for C++).
long fe_c_standard_version();
