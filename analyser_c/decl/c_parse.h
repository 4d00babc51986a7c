// Internals of the C declaration analysis: the scanner state, the values the
// grammar passes around and the actions it calls.
#pragma once

#include "c_model.h"

#include <cstring>
#include <string>

// A declarator: its symbol (name, type built so far) and whether it was
// parenthesised, which decides how a following suffix binds.
struct c_declarator {
    c_symbol_rec *symbol;
    int32_t mark;
    atom width; // bit-field width of a member declarator
};

// An abstract declarator: a type and the same mark.
struct c_abstract {
    c_type_node *type;
    int32_t mark;
};

// A list of records of one kind, in order.
struct c_list {
    void *head;
    void *tail;
    int32_t count;
};

// Specifiers in the order written; composed left to right when used.
struct c_spec_cell {
    c_type_node *type;
    c_spec_cell *next;
};
struct c_specs {
    c_spec_cell *head;
    c_spec_cell *tail;
    c_type_node *folded; // the composition, once made
    int32_t done;
};

struct c_scanner {
    const char *text = nullptr;   // the whole text
    const char *pos = nullptr;    // read position
    const char *token_start = nullptr;
    std::string token;
    bool ended = false;           // a skip ran off the end: nothing more is read
    bool xv_ext = false;          // XV_EXT found set once
};

// The parser's records of one external declaration (c_specs, c_spec_cell,
// c_list, c_declarator, c_abstract) live in an arena of their own, released
// at the end of each external declaration to the mark taken when the
// analysis began (an analysis nested in another takes its mark above the
// records of the enclosing one). Outside an analysis they are table records.
struct c_temporary_mark {
    size_t chunks;
    size_t used;
};
void *C_alloc_temporary(size_t size);
c_temporary_mark C_temporary_mark();
void C_temporary_release(const c_temporary_mark &mark);

// The free part [next, end) of the current chunk of the parser's records.
struct c_temporary_room {
    char *next;
    char *end;
};
extern c_temporary_room C_temporary_room;

struct c_parse_state;
extern c_parse_state *C_parse;

// A zeroed parser record: taken in place while the chunk has room, else as
// C_alloc_temporary gives it.
template <typename T> T *C_temporary()
{
    constexpr size_t size = (sizeof(T) + 7) & ~size_t(7);
    static_assert(alignof(T) <= 8, "a parser record needs a wider alignment than the arena gives");
    if (__builtin_expect(C_parse && size_t(C_temporary_room.end - C_temporary_room.next) >= size, 1)) {
        void *record = C_temporary_room.next;
        C_temporary_room.next += size;
        return static_cast<T *>(std::memset(record, 0, size));
    }
    return static_cast<T *>(C_alloc_temporary(sizeof(T)));
}

struct c_parse_state {
    c_scanner scan;
    c_temporary_mark temporaries{};
    int32_t keep_bodies = 0;
    uint32_t storage = 0;
    atom last_body = nullptr;
    init_value_tree *pending_init = nullptr;
};
extern c_parse_state *C_parse;

// The scanner: one token per call (token codes of the grammar).
union C_DECL_STYPE;
int C_decl_lex(C_DECL_STYPE *value);
// Handles the "#" line starting at the read position, if any.
void C_hash_line();
// Skips to the first stop character at nesting level 0 (the stop is read
// next); answers the skipped text, or reports UNEXP_EOF and ends the input.
std::string C_skip(const char *stops, int32_t *start_line = nullptr);
// Reports a syntax error with the text of the current token.
void C_syntax_error();

// ---- Actions ----
c_list *C_list_new();
void C_list_add_decl(c_list *list, c_symbol_rec *symbol);
void C_list_add_field(c_list *list, c_symbol_rec *symbol, atom width);
void C_list_add_param(c_list *list, c_symbol_rec *symbol);
void C_list_add_enumerator(c_list *list, c_enumerator *item);
c_list *C_list_join(c_list *a, c_list *b);

c_specs *C_specs_new(c_type_node *type);
c_specs *C_specs_prepend(c_type_node *type, c_specs *rest);
c_specs *C_specs_append(c_specs *specs, c_type_node *type);
c_type_node *C_specs_type(const c_specs *specs);

c_type_node *C_base_specifier(int token);
c_type_node *C_modifier(atom word, int prefixed);
// The word of the qualifier token CD_CONST, CD_VOLATILE or CD_INLINE.
atom C_qualifier_word(int token);
c_type_node *C_struct_specifier(uint32_t kind, atom tag, c_list *members, int with_body);
c_type_node *C_enum_specifier(atom tag, c_list *enumerators, int with_body);
atom C_typedef_tag(c_decl_entry *cell);
c_type_node *C_typedef_specifier(c_decl_entry *cell);

c_declarator *C_declarator_name(atom name);
c_declarator *C_declarator_paren(c_declarator *inner);
c_declarator *C_declarator_pointer(c_type_node *pointer, c_declarator *inner);
c_declarator *C_declarator_suffix(c_declarator *inner, c_type_node *suffix);
c_abstract *C_abstract_new(c_type_node *type, int32_t mark);
c_abstract *C_abstract_suffix(c_abstract *inner, c_type_node *suffix);
c_type_node *C_array_suffix(const std::string &dimension);
c_type_node *C_function_suffix(c_list *params);
c_type_node *C_pointer_node(c_specs *specs);
c_type_node *C_pointer_over(c_type_node *pointer, c_type_node *inner);

c_symbol_rec *C_parameter(c_specs *specs, c_declarator *declarator, uint32_t storage);
c_symbol_rec *C_parameter_type(c_type_node *type, uint32_t storage);
c_list *C_ellipsis_param(c_list *params);
c_list *C_identifier_params(c_list *list, atom name);

c_list *C_members_with_specs(c_specs *specs, c_list *members);
c_list *C_member_alone(c_type_node *specifier);
std::string C_skip_width();
atom C_width_text(const std::string &text);

c_enumerator *C_enumerator_value(atom name, const std::string &value);

c_symbol_rec *C_init_declarator(c_declarator *declarator, int with_value);

void C_declaration(c_specs *specs, c_list *declarators);
void C_function_definition(c_specs *specs, c_declarator *declarator, c_list *kr);
c_list *C_kr_declaration(c_specs *specs, c_list *declarators, uint32_t storage);
void C_end_external();
atom C_body_text(const std::string &text);
