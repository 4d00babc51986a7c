// The C declaration model of velkan: type nodes and their payloads, symbols,
// the symbol table of three bucket regions (identifiers, tags, enumerators)
// whose lookups are filtered by an owner text, and the analysis state that
// the declaration parser, the expression analyser and the printers share.
//
// Ownership: every record of the model (nodes, payloads, symbols, cells,
// entries and the initial-value trees they hold) is allocated in the arena
// of a C symbol table, the table current when it was made, and lives until
// C_table_free of that table releases the whole arena at once. C_free_type,
// C_remove_symbol and the level lists only unlink records and clear the
// caller's slots, so a node shared by two types, or reached twice, is never
// released twice. Records made while no table is current belong to a
// process-wide arena released at the end of the run.
#pragma once

#include "analyser_callback.h"
#include "atoms.h"
#include "decl_model.h"
#include "named_items.h"
#include "pint.h"

#include <cstdint>
#include <string>
#include <vector>

// Kinds of c_type_node.
enum : uint32_t {
    C_INTEGRAL = 0,
    C_FLOATING = 1,
    C_STRUCT = 2,
    C_POINTER = 3,
    C_ARRAY = 4,
    C_ENUM = 5,
    C_UNION = 6,
    C_TYPEDEF = 7,
    C_FUNCTION = 8,
    C_VOID = 9,
    C_ELLIPSIS = 10,
    C_QUALIFIER = 11,
};

// Storage flags of a symbol (typedef only while parsing).
enum : uint32_t {
    C_STORAGE_TYPEDEF = 1,
    C_STORAGE_EXTERN = 2,
    C_STORAGE_STATIC = 4,
    C_STORAGE_AUTO = 8,
    C_STORAGE_REGISTER = 16,
};

struct c_type_node {
    uint32_t kind;
    int32_t word1; // -1 at creation
    int32_t word2; // 6 at creation (3 for the specifier unsigned)
    int32_t word3; // 0 at creation
    void *payload;
    c_type_node *next;
};

struct c_symbol_rec;

// Kinds 0 and 1 use base_payload and float_payload of the C/C++ model.

struct c_field_entry {
    c_symbol_rec *symbol;
    c_field_entry *next;
    c_field_entry *prev;
    uint32_t flags;
    atom width; // bit-field width text, none for a plain member
};

struct c_struct_payload {
    atom tag;
    int32_t count;
    c_field_entry *first;
    c_field_entry *last;
    int32_t word1;
    int32_t word2;
    int32_t defined; // 1 once a body in braces was given (it may be empty)
};

struct c_pointer_payload {
    c_type_node *pointee;
};

struct c_array_payload {
    c_type_node *element;
    atom dimension;
    init_value_tree *value; // initialiser of an array declared without size
    int32_t word1;
    int32_t word2;
};

struct c_enumerator {
    atom name;
    init_value_tree *value_tree;
    pint value;
    int16_t computed;
    c_enumerator *next;
    c_enumerator *prev;
};

struct c_enum_payload {
    atom tag;
    int32_t count;
    int32_t computed;
    c_enumerator *first;
    c_enumerator *last;
    int32_t word;
};

struct c_union_payload {
    atom tag;
    int32_t count;
    c_field_entry *first;
    c_field_entry *last;
    int32_t selected; // 1-based, 0 none
    int32_t word1;
    int32_t word2;
    int32_t defined; // 1 once a body in braces was given (it may be empty)
};

struct c_typedef_payload {
    atom name;
    c_type_node *aliased;
};

struct c_param_entry {
    c_symbol_rec *symbol;
    c_param_entry *next;
    c_param_entry *prev;
    c_type_node *type;
    uint8_t word1;
    uint8_t word2;
    int32_t word3;
};

struct c_function_payload {
    c_type_node *result;
    atom body;
    int32_t defined;
    int32_t count; // the ellipsis entry counts
    int32_t word1;
    int32_t word2;
    c_param_entry *first;
    c_param_entry *last;
};

struct c_qualifier_payload {
    atom word;
    c_type_node *type;
    int32_t wraps;    // composition put a type under the word
    int32_t prefixed; // written after an at-sign or a percent sign
};

struct c_extern_cell {
    c_extern_cell *next;
    c_type_node *type;
};

struct c_symbol_rec {
    atom name;
    c_type_node *type;
    atom owner;
    uint32_t storage;
    atom file;
    c_extern_cell *externs; // newest first
    atom init;
};

struct c_decl_entry {
    c_symbol_rec *symbol;
    c_decl_entry *next;
    c_decl_entry *prev;
    // The table's index by name (name_chains.h).
    c_decl_entry *name_next;
    c_decl_entry *name_prev;
    uint32_t name_hash;
};

// appends counts the entries appended at the tail; edits counts every other
// change of the bucket's entries (one unlinked, a symbol's type replaced or
// changed in place), so that what is built over a bucket can tell whether
// it only grew.
struct c_bucket {
    c_decl_entry *head;
    c_decl_entry *tail;
    uint64_t appends;
    uint64_t edits;
};

constexpr int C_BUCKETS = 100;
enum : int32_t { C_REGION_IDENT = 0, C_REGION_TAG = 1, C_REGION_ENUM = 2 };

struct c_symbol_table {
    c_bucket regions[3][C_BUCKETS];
    // The entries of each region by name, for the lookups: the buckets keep
    // the order of the table, the chains make a lookup short.
    name_chains<c_decl_entry> by_name[3];
    // A number of its own for every initialisation and release of the table,
    // and the count of changes to types of its entries that no bucket's
    // counts tell (C_table_edited without a key).
    uint64_t serial;
    uint64_t edits;
};

// ---- Analysis state shared by the analyser's parts ----
struct c_analysis_state {
    c_symbol_table *table = nullptr;
    atom file = nullptr;
    atom owner = nullptr;
    int32_t line = 1;
    analyser_callback callback = nullptr;
};
extern c_analysis_state C_state;

// One entry of the enumerator-constant list (newest first, run-wide).
struct c_enum_constant {
    atom name;
    init_value_tree *value;
    c_enum_constant *next;
};
extern c_enum_constant *C_enum_constants;

// Reports through the installed callback at the current file and line.
void C_report(int32_t level, const char *code, const char *argument);
void C_report_at(int32_t level, const char *code, const char *argument, int32_t line);

// ---- Arena ----
// Zeroed storage in the arena of the current table, aligned for any record
// of the model (8 bytes: no record needs more).
void *C_alloc(size_t size);
// Copies a text into the current arena.
char *C_alloc_text(const char *text, size_t length);
// Hands a value tree to the current arena, which releases it with the table.
init_value_tree *C_own_tree(init_value_tree *tree);
// Number of records held by a table's arena.
uint64_t C_table_record_count(const c_symbol_table *table);

// ---- Constructors ----
c_type_node *C_make_type(uint32_t kind, void *payload);
c_symbol_rec *C_make_symbol(atom name, c_type_node *type, atom owner);
c_decl_entry *C_make_decl_cell(c_symbol_rec *symbol, c_decl_entry *next, c_decl_entry *prev);
c_field_entry *C_make_field_entry(c_symbol_rec *symbol, c_field_entry *next, c_field_entry *prev);
c_param_entry *C_make_member_entry(c_symbol_rec *symbol, c_param_entry *next, c_param_entry *prev);
c_qualifier_payload *C_make_qualifier_payload(atom word);
base_payload *C_make_base_payload(atom name, int32_t bits, int32_t char_flag);
float_payload *C_make_float_payload(atom name);
c_pointer_payload *C_make_pointer_payload(c_type_node *pointee);
c_typedef_payload *C_make_typedef_payload(atom name, c_type_node *aliased);
c_struct_payload *C_make_struct_payload(atom tag, int32_t count, c_field_entry *first, c_field_entry *last);
c_union_payload *C_make_union_payload(atom tag, int32_t count, c_field_entry *first, c_field_entry *last);
c_function_payload *C_make_function_payload(c_type_node *result, int32_t count, c_param_entry *first,
                                            c_param_entry *last);
// The dimension text is prepared with C_expand_constants.
c_array_payload *C_make_array_payload(c_type_node *element, const char *dimension, init_value_tree *value);
// Also registers the enumerators' values in the enumerator-constant list.
c_enum_payload *C_make_enum_payload(atom tag, int32_t count, c_enumerator *first, c_enumerator *last);
c_enumerator *C_make_enumerator(atom name, init_value_tree *value);

// ---- Payload access (none for a missing type or another kind) ----
base_payload *C_base_of(const c_type_node *type);
float_payload *C_float_of(const c_type_node *type);
c_struct_payload *C_struct_of(const c_type_node *type);
c_pointer_payload *C_pointer_of(const c_type_node *type);
c_array_payload *C_array_of(const c_type_node *type);
c_enum_payload *C_enum_of(const c_type_node *type);
c_union_payload *C_union_of(const c_type_node *type);
c_typedef_payload *C_typedef_of(const c_type_node *type);
c_function_payload *C_function_of(const c_type_node *type);
c_qualifier_payload *C_qualifier_of(const c_type_node *type);
// Tag of a structure, union or enumeration.
atom C_tag_of(const c_type_node *type);
// First member of a structure or union.
c_field_entry *C_fields_of(const c_type_node *type);
// Follows typedef names and qualifiers (bounded).
const c_type_node *C_strip(const c_type_node *type);
c_type_node *C_strip(c_type_node *type);

// ---- Table ----
void C_table_init(c_symbol_table *table);
void C_table_free(c_symbol_table *table);
// Makes a table current (its arena receives new records); none: the process arena.
void C_select_table(c_symbol_table *table);
c_decl_entry *C_table_append(c_symbol_table *table, int32_t region, c_symbol_rec *symbol);
int32_t C_name_bucket(const char *name);
// Code that changes the type of an entry in place says so: the entry's
// key (its name, or its tag in the tag region) counts an edit of its bucket;
// none counts an edit of the whole table.
void C_table_edited(c_symbol_table *table, int32_t region, const char *key);

// ---- Lookups ----
c_decl_entry *C_find_symbol(const char *name, c_symbol_table *table, const char *owner);
// The same lookup for a non-empty name whose C_name_bucket is known, in an existing table.
c_decl_entry *C_find_symbol_in(const char *name, c_symbol_table *table, const char *owner);
c_decl_entry *C_find_tag(const char *name, c_symbol_table *table, uint32_t kind);
c_enumerator *C_find_enumerator(const char *name, c_symbol_table *table, c_type_node **enum_type);
c_type_node *C_resolve_named_type(const c_type_node *type, c_symbol_table *table);
void C_remove_symbol(const char *name, c_symbol_table *table, const char *owner);

// ---- Insertion ----
// Enters a chain of declaration cells; answers the table cell standing for
// the last tag entered (none when none was).
c_decl_entry *C_declare(c_decl_entry *cells, c_symbol_table *table, const char *file, int32_t line);
void C_check_redeclaration(c_type_node *surviving, c_type_node *other, const char *name, const char *file,
                           int32_t line);
// While set, a function declared again without a storage class with a
// prototype C does not take with the earlier one (results or parameters of
// incompatible types, lists of other lengths) is an error (REDEFSYMB): the function's name is appended here before the
// new declaration replaces the earlier one. Callers that write both
// declarations into one program set it; none by default.
extern std::vector<std::string> *C_changed_parameter_lists;

// ---- Release (unlinks; the arena releases the records) ----
void C_free_type(c_type_node **slot, c_symbol_table *table, int members, int typedefs, int node);

// ---- Deferred-release level lists 0 to 3 ----
void C_level_push(c_type_node *type, uint32_t level);
void C_level_pop_free(uint32_t level, int release, c_symbol_table *table);
void C_level_free_all(uint32_t level);
bool C_level_contains(const c_type_node *type, uint32_t level);

// ---- Base-type sizes (the preprocessor's size table) ----
int32_t C_char_bits();   // negative unless char is unsigned
int32_t C_short_bits();  // negative
int32_t C_int_bits();    // negative
int32_t C_long_bits();   // negative
int32_t C_long_long_bits();
// Installs the model's handler of the sizeof and signof pragmas for typedef names.
void C_install_pragma_hook();
