// The declaration model of the C/C++ analyser: type nodes and their payloads,
// symbols, the symbol table, the scope stack, lookups, type comparison,
// type queries and type composition.
//
// Ownership: every record of the model is allocated in the arena of a symbol
// table (the table most recently initialised or selected with
// CPP_select_table) and lives until CPP_table_free of that table releases the
// whole arena at once. The release operations (CPP_free_type, CPP_unlink_entry,
// CPP_remove_scope_tags, ...) unlink records from the model and clear the
// caller's slots, but never return memory on their own, so a record that is
// reached twice, shared between two types or released by two owners is never
// freed twice, and nothing allocated for a table outlives its CPP_table_free.
// The initial-value trees and name lists that records hold (a symbol's init,
// an array's dimension value, an enumerator's value text, a template's text
// lists) come from the general heap; they belong to the record that holds
// them and are released with it, or with the arena. Records made while no
// table was ever initialised go to a process-wide arena that lives until the
// end of the run. Types handed to a caller (a composed type, a type of a
// text) belong to the arena of the table they were made for: releasing them
// early is allowed and harmless, using them after that table's
// CPP_table_free is not.
#pragma once

#include "atoms.h"
#include "decl_tree.h"
#include "name_chains.h"
#include "named_items.h"
#include "pint.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct type_node;
struct symbol_rec;

// Type kinds.
enum : uint32_t {
    TYPE_BASE = 0,
    TYPE_FLOAT = 1,
    TYPE_POINTER = 3,
    TYPE_ARRAY = 4,
    TYPE_ENUM = 5,
    TYPE_UNION = 6,
    TYPE_TYPEDEF = 7,
    TYPE_FUNCTION = 8,
    TYPE_VOID = 9,
    TYPE_CLASS = 10,
    TYPE_QUALIFIED = 11,
    TYPE_REFERENCE = 12,
    TYPE_ELLIPSIS = 13,
    TYPE_TEMPLATE = 14,
    TYPE_INSTANCE = 15,
};

// Specifier bits of a symbol's storage.
enum : uint32_t {
    STORAGE_TYPEDEF = 1,
    STORAGE_EXTERN = 2,
    STORAGE_STATIC = 4,
    STORAGE_AUTO = 8,
    STORAGE_REGISTER = 16,
    STORAGE_FRIEND = 32,
    STORAGE_OVERLOAD = 64,
    STORAGE_INLINE = 128,
    STORAGE_VIRTUAL = 0x100,
    STORAGE_EXPORT = 0x200,
    STORAGE_EXPLICIT = 0x400,
    STORAGE_MUTABLE = 0x800,
};

// Access bits of scopes, member cells and base cells.
enum : uint32_t { ACCESS_PUBLIC = 1, ACCESS_PRIVATE = 2, ACCESS_PROTECTED = 4 };

// The owner pair of types and symbols, and the filter of every lookup.
struct class_qualifier {
    uint32_t in_class;
    type_node *scope_type;
};

struct using_cell {
    using_cell *next;
    type_node *target;
};

struct alias_cell {
    alias_cell *next;
    atom alias_name;
    type_node *target;
};

struct type_node {
    uint32_t kind;
    int32_t word1; // 6 at creation
    int32_t word2; // 0 at creation
    int32_t word3; // -1 at creation
    void *payload;
    class_qualifier owner;
    type_node *next_spec;
    type_node *template_of;
    uint32_t busy;
    using_cell *using_list;
    alias_cell *alias_list;
    type_node *next_extension;
    uint32_t unnamed_namespace;
};

struct base_payload {
    atom name;
    int32_t bits; // negative for a signed type
    int32_t char_flag;
};

struct float_payload {
    atom name;
};

struct ptr_payload {
    type_node *member_class;
    type_node *pointee;
};

struct array_payload {
    type_node *element;
    atom dimension;
    init_value_tree *dimension_value;
};

struct enumerator_rec {
    atom name;
    init_value_tree *value_text;
    pint value;
    uint32_t value_known;
    enumerator_rec *next;
    enumerator_rec *prev;
};

struct enum_payload {
    atom name;
    uint32_t count;
    uint32_t values_done;
    enumerator_rec *first;
    enumerator_rec *last;
    uint32_t word;
    uint32_t scoped;    // 1 for «enum class»: its enumerators are named through it
};

struct member_cell {
    symbol_rec *symbol; // none for an access label
    uint32_t access;
    uint32_t access_decl;
    uint32_t word;
    uint32_t forward;
    member_cell *next;
    member_cell *prev;
};

struct union_payload {
    atom name;
    uint32_t member_count;
    member_cell *first_member;
    member_cell *last_member;
    uint32_t selected_member;
    uint32_t befriends_unit;
    uint32_t defined; // 1 once a body in braces was given (it may be empty)
};

struct base_cell {
    type_node *type;
    uint32_t is_virtual;
    uint32_t access; // as written, or when none was the default of the base's own key
    uint32_t word;   // BASE_ACCESS_DEFAULTED when no access word was written
    base_cell *next;
};

// A base cell's word: the base was named without an access word.
enum : uint32_t { BASE_ACCESS_DEFAULTED = 1 };

struct nested_cell {
    symbol_rec *symbol;
    type_node *type;
    nested_cell *next;
};

struct class_payload {
    atom name;
    uint32_t member_count;
    member_cell *first_member;
    member_cell *last_member;
    member_cell *first_inherited;
    member_cell *last_inherited;
    base_cell *first_base;
    base_cell *last_base;
    uint32_t befriends_unit;
    uint32_t instance_state; // 1: instance, 2: instance filled late, 3: stands for a template type parameter
    uint32_t key;            // 0 class, 1 struct, 3 namespace
    nested_cell *nested_list;
    struct param_cell *arguments; // a template instance's argument list
    uint32_t defined;             // 1 once a body in braces was given (it may be empty)
};

struct typedef_payload {
    atom name;
    type_node *aliased;
};

// Parameter cell, also the template-parameter and template-argument cell.
struct param_cell {
    symbol_rec *symbol;
    type_node *default_type;
    param_cell *next;
    param_cell *prev;
    uint8_t flag;
};

struct throw_cell {
    type_node *type;
    throw_cell *next;
    void *word;
};

// Constructor initialiser: member name and its argument cells.
struct init_cell {
    atom name;
    param_cell *first_arg;
    param_cell *last_arg;
    init_cell *next;
    void *word;
};

struct signature_rec {
    uint32_t param_count;
    param_cell *first_param;
    param_cell *last_param;
    type_node *trailing;
    throw_cell *first_throw;
    throw_cell *last_throw;
    init_cell *first_init;
    init_cell *last_init;
    uint32_t has_body;
    atom body;
};

struct func_payload {
    type_node *result;
    signature_rec *signature;
};

struct qual_payload {
    atom name;
    type_node *type;
    uint32_t after;
    uint32_t after_at;
};

struct ref_payload {
    type_node *referenced;
};

struct ellipsis_payload {
    uint32_t word;
};

struct template_payload {
    atom name;
    param_cell *first_param;
    param_cell *last_param;
    uint32_t key;
    atom body_text;
    named_item *text_list1;
    void *word1;
    named_item *text_list2;
    void *word2;
    void *word3;
    uint32_t word4;
    decl_node *declarator;
    uint32_t defined;
};

struct instance_payload {
    param_cell *first_arg;
};

struct symbol_rec {
    atom name;
    type_node *type;
    class_qualifier owner;
    uint32_t storage;
    atom file;
    atom linkage;
    init_value_tree *init;
    uint8_t marked;
};

struct decl_entry {
    symbol_rec *symbol;
    uint64_t declared_seq;
    uint64_t defined_seq;
    decl_entry *next;
    decl_entry *prev;
    // The table's index by name (name_chains.h).
    decl_entry *name_next;
    decl_entry *name_prev;
    uint32_t name_hash;
};

struct decl_bucket {
    decl_entry *head;
    decl_entry *tail;
};

struct scope_name_cell {
    atom name;
    type_node *scope_type;
    scope_name_cell *next;
    // The table's index of scope names (name_chains.h).
    scope_name_cell *name_next;
    scope_name_cell *name_prev;
    uint32_t name_hash;
};

constexpr int CPP_BUCKETS = 100;

struct symbol_table {
    uint64_t seq_counter;
    scope_name_cell *scope_names[CPP_BUCKETS];
    decl_bucket ordinary[CPP_BUCKETS];
    decl_bucket tags[CPP_BUCKETS];
    decl_bucket enumerators[CPP_BUCKETS];
    // The entries of each region by name, for the lookups: the buckets keep
    // the order of the table, the chains make a lookup short.
    name_chains<decl_entry> by_name[3];
    // The scope names by text: thousands of scopes (a service each) share
    // few buckets of a character sum.
    name_chains<scope_name_cell> scope_by_name;
};

// Regions of a symbol table.
enum : int32_t { REGION_ORDINARY = 0, REGION_TAGS = 1, REGION_ENUMERATORS = 2 };

// ---- Payload access (none for a missing type or another kind) ----
base_payload *CPP_base_of(const type_node *type);
float_payload *CPP_float_of(const type_node *type);
ptr_payload *CPP_ptr_of(const type_node *type);
array_payload *CPP_array_of(const type_node *type);
enum_payload *CPP_enum_of(const type_node *type);
union_payload *CPP_union_of(const type_node *type);
typedef_payload *CPP_typedef_of(const type_node *type);
func_payload *CPP_func_of(const type_node *type);
class_payload *CPP_class_of(const type_node *type);
qual_payload *CPP_qual_of(const type_node *type);
ref_payload *CPP_ref_of(const type_node *type);
template_payload *CPP_template_of(const type_node *type);
instance_payload *CPP_instance_of(const type_node *type);
// The name of an enumeration, union, class, typedef or template payload.
atom CPP_payload_name(const type_node *type);

// ---- Arena ----
// Makes the table's arena the one new records are allocated in.
void CPP_select_table(symbol_table *table);
// Zeroed storage in the current arena.
void *CPP_model_alloc(size_t size);
// Number of records currently held by the table's arena.
uint64_t CPP_table_record_count(const symbol_table *table);

// ---- Constructors ----
type_node *CPP_make_type(uint32_t kind, void *payload, uint32_t in_class, type_node *owner);
symbol_rec *CPP_make_symbol(atom name, type_node *type, uint32_t member, type_node *owner, atom file);
decl_entry *CPP_make_decl_entry(symbol_rec *symbol, decl_entry *next, decl_entry *prev);
base_payload *CPP_make_base_payload(atom name, int32_t bits, int32_t char_flag);
float_payload *CPP_make_float_payload(atom name);
ptr_payload *CPP_make_ptr_payload(type_node *pointee, type_node *member_class);
array_payload *CPP_make_array_payload(type_node *element, atom dimension, init_value_tree *dimension_value);
enum_payload *CPP_make_enum_payload(atom name, uint32_t count, enumerator_rec *first, enumerator_rec *last);
enumerator_rec *CPP_make_enumerator(atom name, init_value_tree *value_text, enumerator_rec *next,
                                    enumerator_rec *prev);
union_payload *CPP_make_union_payload(union_payload *existing, atom name, member_cell *first);
typedef_payload *CPP_make_typedef_payload(type_node *aliased, atom name);
func_payload *CPP_make_func_payload(type_node *result, signature_rec *signature);
signature_rec *CPP_make_signature(uint32_t param_count, param_cell *first_param, param_cell *last_param,
                                  type_node *trailing, throw_cell *first_throw, throw_cell *last_throw,
                                  init_cell *first_init, init_cell *last_init, uint32_t has_body, atom body);
init_cell *CPP_make_init_cell(atom name, param_cell *first_arg, param_cell *last_arg, init_cell *next,
                              void *word);
throw_cell *CPP_make_throw_cell(type_node *type, throw_cell *next, void *word);
param_cell *CPP_make_member_entry(symbol_rec *symbol, param_cell *next, param_cell *prev);
member_cell *CPP_make_member_cell(symbol_rec *symbol, uint32_t access, uint32_t access_decl,
                                  member_cell *next, member_cell *prev);
base_cell *CPP_make_base_cell(type_node *type, uint32_t is_virtual, uint32_t access, uint32_t word,
                              base_cell *next);
qual_payload *CPP_make_qual_payload(atom word);
ref_payload *CPP_make_ref_payload(type_node *referenced);
ellipsis_payload *CPP_make_ellipsis_payload(uint32_t word);
template_payload *CPP_make_template_payload(atom name, param_cell *first_param, param_cell *last_param,
                                            uint32_t key, atom body_text, void *word, uint32_t word32,
                                            decl_node *declarator);
void CPP_add_scope_name(atom name, symbol_table *table);
type_node *CPP_find_scope_type(atom name, const symbol_table *table);

// Whether a member list declares the analysed unit as a friend.
uint32_t CPP_befriends_unit(const member_cell *first);
// The analysed unit name (the empty text before CPP_table_init).
const char *CPP_unit_name();

// ---- Table and release ----
void CPP_table_init(symbol_table *table, const char *unit_name);
void CPP_table_free(symbol_table *table);
void CPP_free_type(type_node **slot, symbol_table *table, int members, int forwarded, int record);
void CPP_detach_shared(type_node **slot, atom name, int nested);
void CPP_remove_scope_tags(symbol_table *table, uint32_t in_class, type_node *scope_type, int members,
                           int forwarded, int record, type_node *kept);
void CPP_unlink_entry(decl_entry **slot, symbol_table *table, int32_t region, int32_t s, int32_t l);
void CPP_free_nested_list(nested_cell **head);
// Appends an entry at the tail of the name's bucket of a region.
decl_entry *CPP_table_append(symbol_table *table, int32_t region, symbol_rec *symbol);
// Links an entry at the tail of the bucket of key (the name it is entered
// under) in a region, and on the region's chain of that name.
void CPP_table_link(symbol_table *table, int32_t region, atom key, decl_entry *entry);
// The first entry on the chain of a name in a region: walked by name_next,
// it holds every entry of the region entered under that name, in bucket
// order, among a few others (the caller compares the names).
decl_entry *CPP_first_named(const symbol_table *table, int32_t region, const char *name);
decl_bucket *CPP_region(symbol_table *table, int32_t region);

// ---- Name hashing ----
void CPP_name_hash(const char *name, int32_t *s, int32_t *l);
int32_t CPP_name_bucket(const char *name);

// ---- Scope stack ----
struct scope_rec {
    uint32_t access;
    class_qualifier owner;
    atom scope_name;
    uint32_t specifiers;
    uint32_t reentered;
    member_cell *first_member;
    base_cell *first_base;
    scope_rec *parent;
    param_cell *first_template_param;
};

void CPP_push_scope(uint32_t access, int mode, atom name, type_node *type, uint32_t kind);
void CPP_pop_scope();
void CPP_discard_scope_type();
void CPP_set_access(uint32_t value);
void CPP_set_scope_name(atom name);
void CPP_add_specifier(uint32_t bit);
void CPP_clear_specifiers();
void CPP_set_reentered(uint32_t value);
void CPP_set_first_member(member_cell *cell);
// Forgets the scope's first member cell when it is `cell` (taken back out).
void CPP_forget_first_member(const member_cell *cell);
void CPP_set_first_base(base_cell *cell);
void CPP_set_first_template_param(param_cell *cell);
uint32_t CPP_scope_access();
uint32_t CPP_scope_in_class();
type_node *CPP_scope_type();
atom CPP_scope_name();
uint32_t CPP_scope_specifiers();
uint32_t CPP_scope_reentered();
uint32_t CPP_parent_specifiers();
int CPP_in_scope();
// The innermost scope, as a mark to compare (none at the outermost level).
const void *CPP_scope_marker();
uint32_t CPP_scope_owner_in_class();
type_node *CPP_scope_owner_type();
uint32_t CPP_scope_owner_owner_in_class();
type_node *CPP_scope_owner_owner_type();
// The current scope's owner pair ({0, none} at the global level).
class_qualifier CPP_current_owner();
int CPP_open_scope_name(const type_node *type, atom *name);
member_cell *CPP_scope_first_member(const type_node *type);
base_cell *CPP_scope_first_base(const type_node *type);
type_node *CPP_find_open_scope(const char *name, int include_current);
param_cell *CPP_find_template_param(const char *name, atom *out_name);
type_node *CPP_template_scope_of(const type_node *type);

// Using-directives and namespace aliases.
extern using_cell *CPP_global_using;
extern alias_cell *CPP_global_aliases;
void CPP_add_using(type_node *target);
void CPP_add_alias(atom alias_name, type_node *target);

// Temporary-type lists 0 to 3.
struct level_cell {
    type_node *type;
    level_cell *next;
};
level_cell *CPP_level_push(type_node *type, uint32_t list);
void CPP_level_pop(uint32_t list, int release, symbol_table *table);
void CPP_level_free_all(uint32_t list, symbol_table *table, int release);
type_node *CPP_level_contains(const type_node *item, uint32_t list);

// Template instantiation state.
struct instance_cell {
    type_node *scope_type;
    atom scope_name;
    instance_cell *next;
};
struct instance_frame {
    instance_cell *instances;
    void *key;
    instance_frame *newer;
    instance_frame *older;
};
struct template_binding {
    atom name;
    param_cell *param;
    param_cell *argument;
    uint32_t owns_argument;
    template_binding *next;
};
struct scope_save;
scope_save *CPP_save_scope_state();
void CPP_restore_scope_state(scope_save *save);
void CPP_set_pending_template(void *a, void *b);
void *CPP_pending_template_a();
void *CPP_pending_template_b();
extern uint32_t CPP_scope_state_word;
int CPP_bind_template_args(void *key, param_cell *params, param_cell *args, instance_cell *instances,
                           const char *file, int32_t line);
int CPP_has_bindings();
param_cell *CPP_first_binding_argument();
template_binding *CPP_find_binding_record(const char *name);
void CPP_free_bindings();
instance_cell *CPP_open_scopes_of(const decl_entry *declarations);
instance_frame *CPP_find_frame(const void *key);
void CPP_free_frame_instances();
// Frees the instance lists of every instantiation frame, the outermost
// included, and forgets their keys: what a finished analysis leaves behind.
void CPP_free_instances();
int CPP_instance_name_of(const type_node *type, atom *name);
int CPP_find_instance(const char *name, type_node **owner, atom *out_name);

// ---- Lookup ----
extern int lookup_first_match;
extern int collect_declared;
extern atom collection_name;
struct collection_cell {
    symbol_rec *symbol;
    collection_cell *next;
};
extern collection_cell *CPP_collection_head;
extern collection_cell *CPP_collection_tail;

int CPP_is_visible(const decl_entry *entry, const class_qualifier *qualifier);
decl_entry *CPP_find_symbol(const char *name, symbol_table *table, const class_qualifier *qualifier);
decl_entry *CPP_find_tag(const char *name, symbol_table *table, uint32_t kind, const class_qualifier *qualifier);
decl_entry *CPP_find_type_name(const char *name, symbol_table *table, const class_qualifier *qualifier);
// The same; *templates_named (when given) tells whether the table holds a
// template of the name at all, visible or not (where it holds none, a
// template tag lookup of the name finds nothing).
decl_entry *CPP_find_type_name(const char *name, symbol_table *table, const class_qualifier *qualifier,
                               bool *templates_named);
// The same (the scanner's entry point).
decl_entry *CPP_find_type_name_in(const char *name, symbol_table *table, const class_qualifier *qualifier,
                                  bool *templates_named);
decl_entry *CPP_find_type_in_bases(const char *name, base_cell *bases, symbol_table *table);
enumerator_rec *CPP_find_enumerator(const char *name, symbol_table *table, type_node **enum_type,
                                    decl_entry **entry, const class_qualifier *qualifier, int search_bases);
void CPP_remove_symbol(const char *name, symbol_table *table, const class_qualifier *qualifier);
int32_t CPP_field_index(const type_node *type, const char *name, int fields_only);
void CPP_reown_type(type_node *type, uint32_t old_in_class, type_node *old_scope, uint32_t new_in_class,
                    type_node *new_scope, symbol_table *table);
void CPP_collect_function(symbol_rec *symbol);
void CPP_mark_declared(symbol_rec *symbol);
void CPP_free_collection();
param_cell *CPP_find_in_list_by_type(const type_node *type, param_cell *head);
member_cell *CPP_find_member_by_type(const type_node *type, member_cell *head);
// The qualifier of the scope enclosing a scope type, as the lookups walk outwards.
class_qualifier CPP_enclosing_qualifier(const class_qualifier *qualifier);

// ---- Type comparison ----
extern int32_t conversion_grade;
int CPP_compare_types(const type_node *a, const type_node *b);
int CPP_compare_signatures(const type_node *f, const type_node *g, int with_modes);
int CPP_compare_with_mode(const type_node *t, const type_node *u, int mode_class);
int CPP_compare_call(const type_node *f, const type_node *c);
symbol_rec *CPP_find_method(const char *name, symbol_table *table, const type_node *f,
                            const class_qualifier *qualifier, int with_modes);

// ---- Type queries ----
// "_in", "_IN", "_out", "_OUT", "_inout", "_INOUT", "_no", "_NO", "_nocheck",
// "_NOCHECK", interned on first use (CPP_intern_param_mode_words).
extern atom CPP_param_mode_words[10];
void CPP_intern_param_mode_words();
int CPP_is_char_string(const type_node *type);
int CPP_param_mode(type_node *type, int remove);
int CPP_is_const(const type_node *type);
// Whether an object of the type has no size the compilers know: a class or
// union declared without a body, reached through typedefs, qualifiers,
// references and array elements, or an array declared without its bound.
int CPP_is_incomplete_object(const type_node *type);
void CPP_storage_words(uint32_t bits, std::string &out);
int CPP_member_is_visible(const member_cell *member, int fields_only, int befriends);
int32_t CPP_count_fields(const type_node *type, int recurse, int fields_only);
member_cell *CPP_field_path(const type_node *type, int32_t n, int32_t *counter, std::string &path, int recurse);
type_node *CPP_nested_aggregate_of(const type_node *type, const type_node *scope_type);
int CPP_aggregate_is(const type_node *type, const type_node *aggregate);
int CPP_same_innermost(const type_node *a, const type_node *b);
// The node reached by removing pointer, typedef, array and function-result levels.
const type_node *CPP_innermost_type(const type_node *type);
member_cell *CPP_first_member_of(const type_node *type);
int CPP_uses_template_param(const type_node *type);
int CPP_template_args_concrete(const param_cell *params, const param_cell *args);
member_cell *CPP_find_member_in_bases(const type_node *cls, atom name, type_node **base);
decl_entry *CPP_find_template_instance(const char *name, const decl_node *declarator, symbol_table *table);
int CPP_modify_param_name(type_node *f, const type_node *g, const char *file, int32_t line);
void CPP_indent_text(atom name, const char *text, const char *prefix, int32_t depth, int final_newline,
                     std::string &out);
struct expr_node;
// The listing of the analysed declarations into an open file, with the
// services' brace list; the C++ analyser's listing holds nothing.
void write_symbol_listing(FILE *file, const char *file_name, symbol_table *table, const expr_node *services,
                          const char *title, const char *version, const char *title_word, const char *date);

// ---- Type composition ----
// The size table in bits (char 8, short 16, int 32, long 32, long long 64 by
// default) and the sign of plain char and wchar_t; the sizeof and signof
// pragmas change them. The composition reads short, long and long long.
struct type_size_table {
    int32_t char_bits;
    int32_t short_bits;
    int32_t int_bits;
    int32_t long_bits;
    int32_t long_long_bits;
    uint32_t char_unsigned;
};
extern type_size_table CPP_type_sizes;
type_node *CPP_compose_type(type_node *left, type_node *right, const char *file, int32_t line);
