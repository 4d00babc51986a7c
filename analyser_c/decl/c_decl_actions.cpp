// Actions of the C declaration grammar: specifiers, declarators,
// parameters, members, enumerators, initialisers and the entry of each
// external declaration into the table.
#include "c_parse.h"
#include "c_typeops.h"

#include "c_decl_gram.tab.hpp"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Builds types and symbols from the pieces the C grammar recognises and enters them into the
// symbol table. Specifiers are gathered in a list and folded into one type, declarators grow their
// symbol's type piece by piece, and C_declaration or C_function_definition joins the two and calls
// C_declare. Structures, unions and enumerations are entered as soon as their specifier is
// complete. The storage class and last body in C_parse are shared by the actions of one external
// declaration; C_end_external must run after it to clear them and release the temporary records.
std::string trim(const std::string &text)
{
    size_t b = 0;
    while (b < text.size() && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    size_t e = text.size();
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return text.substr(b, e - b);
}

// Prefix and counter of the names given to unnamed members, run-wide.
const std::string &unnamed_prefix()
{
    // The variable is read once, at the first unnamed member; unset or empty, it leaves the
    // default.
    static const std::string prefix = [] {
        const char *v = std::getenv("XVL_UNAMESTRUCT");
        return std::string(v && *v ? v : "_unamedStruct");
    }();
    return prefix;
}
// Raised before use and not reset between analyses, so the first name with the default prefix is
// "_unamedStruct1" and no number comes twice in a run.
int32_t unnamed_counter = 0;

c_type_node *compose(c_type_node *a, c_type_node *b) { return C_compose_type(a, b, C_state.file, C_state.line); }

c_type_node *copy_of(c_type_node *type) { return C_copy_type(nullptr, type, C_state.table, 0, nullptr, nullptr); }

// Adds the item at the end and overwrites both its links, so it must not be in another list. A
// null list or item is ignored.
template <typename T> void append(c_list *list, T *item)
{
    if (!list || !item)
        return;
    item->prev = static_cast<T *>(list->tail);
    item->next = nullptr;
    if (list->tail)
        static_cast<T *>(list->tail)->next = item;
    else
        list->head = item;
    list->tail = item;
    ++list->count;
}

} // namespace

// ---- Lists ----

// The table's arena places records at multiples of 8 bytes.
static_assert(alignof(c_list) <= 8 && alignof(c_specs) <= 8 && alignof(c_spec_cell) <= 8 &&
                  alignof(c_declarator) <= 8 && alignof(c_abstract) <= 8,
              "a parser record needs a wider alignment than the arena gives");

// The list starts empty only if C_temporary gives a cleared record. It must not be used after
// C_end_external has released the temporaries.
c_list *C_list_new() { return C_temporary<c_list>(); }

// A null symbol is left out, which is how a declarator refused by C_init_declarator disappears
// from its declaration.
void C_list_add_decl(c_list *list, c_symbol_rec *symbol)
{
    if (symbol)
        append(list, C_make_decl_cell(symbol, nullptr, nullptr));
}

// The width is the text of a bit-field's size; C_member_alone passes null, as its members have
// none.
void C_list_add_field(c_list *list, c_symbol_rec *symbol, atom width)
{
    if (!symbol)
        return;
    c_field_entry *entry = C_make_field_entry(symbol, nullptr, nullptr);
    entry->width = width;
    append(list, entry);
}

// These cells are the ones C_function_suffix later hands to the function type as its parameters.
void C_list_add_param(c_list *list, c_symbol_rec *symbol)
{
    if (symbol)
        append(list, C_make_member_entry(symbol, nullptr, nullptr));
}

// C_enumerator_value gives null for an empty value, and such an enumerator is left out here.
void C_list_add_enumerator(c_list *list, c_enumerator *item)
{
    if (item)
        append(list, item);
}

// Joins two lists of declaration cells or of field entries: both records
// begin with {symbol, next, previous}, so the links sit at the same offsets.
static_assert(offsetof(c_field_entry, symbol) == offsetof(c_decl_entry, symbol) &&
              offsetof(c_field_entry, next) == offsetof(c_decl_entry, next) &&
              offsetof(c_field_entry, prev) == offsetof(c_decl_entry, prev));

// Links b's cells behind a's without copying, so 2 and 3 cells give a list of 5. The result may be
// either record, so callers must go on with the returned one and not use b by itself.
c_list *C_list_join(c_list *a, c_list *b)
{
    if (!b || !b->head)
        return a;
    if (!a || !a->head)
        return b;
    auto *tail = static_cast<c_decl_entry *>(a->tail);
    auto *head = static_cast<c_decl_entry *>(b->head);
    tail->next = head;
    head->prev = tail;
    a->tail = b->tail;
    a->count += b->count;
    return a;
}

// ---- Specifiers ----

c_specs *C_specs_new(c_type_node *type)
{
    auto *specs = C_temporary<c_specs>();
    return C_specs_append(specs, type);
}

// Puts a specifier in front, for words read before the list existed. It must come before the first
// C_specs_type, whose result is kept and would not include it.
c_specs *C_specs_prepend(c_type_node *type, c_specs *rest)
{
    if (!type)
        return rest;
    auto *cell = C_temporary<c_spec_cell>();
    cell->type = type;
    cell->next = rest->head;
    rest->head = cell;
    if (!rest->tail)
        rest->tail = cell;
    return rest;
}

c_specs *C_specs_append(c_specs *specs, c_type_node *type)
{
    if (!type)
        return specs;
    // The cell's next is not set here, so the chain ends properly only because the record comes
    // cleared.
    auto *cell = C_temporary<c_spec_cell>();
    cell->type = type;
    if (specs->tail)
        specs->tail->next = cell;
    else
        specs->head = cell;
    specs->tail = cell;
    return specs;
}

// Folds the list from left to right: "unsigned long int" becomes compose(compose(unsigned, long),
// int). The result is kept, and later calls return the same node, so callers with several
// declarators must copy it for each.
c_type_node *C_specs_type(const c_specs *specs)
{
    if (!specs)
        return nullptr;
    auto *s = const_cast<c_specs *>(specs);
    if (!s->done) {
        c_type_node *type = nullptr;
        for (c_spec_cell *cell = s->head; cell; cell = cell->next)
            type = type ? compose(type, cell->type) : cell->type;
        s->folded = type;
        s->done = 1;
    }
    return s->folded;
}

namespace {

// The names of the base types and qualifier words, interned once (atoms are never released).
struct base_names {
    atom char_name = atom_intern("char");
    atom short_name = atom_intern("short");
    atom int_name = atom_intern("int");
    atom signed_name = atom_intern("signed");
    atom long_name = atom_intern("long");
    atom unsigned_name = atom_intern("unsigned");
    atom float_name = atom_intern("float");
    atom double_name = atom_intern("double");
    atom bool_name = atom_intern("_Bool");
    atom inline_name = atom_intern("inline");
    atom volatile_name = atom_intern("volatile");
    atom const_name = atom_intern("const");
};

const base_names &names()
{
    static const base_names n;
    return n;
}

} // namespace

// Makes a fresh node for each call, with the width taken from the current type sizes.
c_type_node *C_base_specifier(int token)
{
    const base_names &n = names();
    switch (token) {
    case CD_CHAR:
        return C_make_type(C_INTEGRAL, C_make_base_payload(n.char_name, C_char_bits(), 1));
    case CD_SHORT:
        return C_make_type(C_INTEGRAL, C_make_base_payload(n.short_name, C_short_bits(), 0));
    case CD_INT:
        return C_make_type(C_INTEGRAL, C_make_base_payload(n.int_name, C_int_bits(), 0));
    case CD_SIGNED:
        return C_make_type(C_INTEGRAL, C_make_base_payload(n.signed_name, C_int_bits(), 0));
    case CD_LONG:
        return C_make_type(C_INTEGRAL, C_make_base_payload(n.long_name, C_long_bits(), 0));
    case CD_UNSIGNED: {
        // An unsigned width is passed as a negative number: -32 where int has 32 bits.
        c_type_node *node = C_make_type(C_INTEGRAL, C_make_base_payload(n.unsigned_name, -C_int_bits(), 0));
        node->word2 = 3;
        return node;
    }
    case CD_BOOL: {
        // C99's truth type: an unsigned integral type of the size of a char
        // that holds 0 and 1.
        const int32_t bits = C_char_bits() < 0 ? -C_char_bits() : C_char_bits();
        // C_char_bits can be negative, so its magnitude is used: both 8 and -8 give 8.
        c_type_node *node = C_make_type(C_INTEGRAL, C_make_base_payload(n.bool_name, bits, 0));
        node->word2 = 3;
        return node;
    }
    case CD_FLOAT:
        return C_make_type(C_FLOATING, C_make_float_payload(n.float_name));
    case CD_DOUBLE:
        return C_make_type(C_FLOATING, C_make_float_payload(n.double_name));
    default:
        // CD_VOID has no case of its own and arrives here, as would any other token.
        return C_make_type(C_VOID, nullptr);
    }
}

// Any token other than CD_INLINE and CD_VOLATILE gives "const".
atom C_qualifier_word(int token)
{
    const base_names &n = names();
    return token == CD_INLINE ? n.inline_name : token == CD_VOLATILE ? n.volatile_name : n.const_name;
}

c_type_node *C_modifier(atom word, int prefixed)
{
    c_qualifier_payload *q = C_make_qualifier_payload(word);
    q->prefixed = prefixed;
    return C_make_type(C_QUALIFIER, q);
}

c_type_node *C_struct_specifier(uint32_t kind, atom tag, c_list *members, int with_body)
{
    // Members count only with a body, so a mere "struct s" carries none.
    c_field_entry *first = with_body && members ? static_cast<c_field_entry *>(members->head) : nullptr;
    c_field_entry *last = with_body && members ? static_cast<c_field_entry *>(members->tail) : nullptr;
    const int32_t count = with_body && members ? members->count : 0;
    c_type_node *type = kind == C_UNION ? C_make_type(C_UNION, C_make_union_payload(tag, count, first, last))
                                        : C_make_type(C_STRUCT, C_make_struct_payload(tag, count, first, last));
    // Set even when the body has no members, which keeps "struct s {}" apart from the reference
    // "struct s".
    if (with_body) {
        if (c_struct_payload *s = C_struct_of(type))
            s->defined = 1;
        else if (c_union_payload *u = C_union_of(type))
            u->defined = 1;
    }
    // The symbol has no name of its own; the tag sits in the type's payload.
    c_decl_entry *cell = C_make_decl_cell(C_make_symbol(nullptr, type, C_state.owner), nullptr, nullptr);
    c_decl_entry *entered = C_declare(cell, C_state.table, C_state.file, C_state.line);
    // The entry C_declare returns may hold another node than the one made here, so later pieces
    // must build on that node.
    return entered && entered->symbol ? entered->symbol->type : type;
}

// Enters the enumeration in the same way as C_struct_specifier does, and likewise returns the type
// held by the table entry.
c_type_node *C_enum_specifier(atom tag, c_list *enumerators, int with_body)
{
    c_enumerator *first = with_body && enumerators ? static_cast<c_enumerator *>(enumerators->head) : nullptr;
    c_enumerator *last = with_body && enumerators ? static_cast<c_enumerator *>(enumerators->tail) : nullptr;
    const int32_t count = with_body && enumerators ? enumerators->count : 0;
    c_type_node *type = C_make_type(C_ENUM, C_make_enum_payload(tag, count, first, last));
    c_decl_entry *cell = C_make_decl_cell(C_make_symbol(nullptr, type, C_state.owner), nullptr, nullptr);
    c_decl_entry *entered = C_declare(cell, C_state.table, C_state.file, C_state.line);
    return entered && entered->symbol ? entered->symbol->type : type;
}

atom C_typedef_tag(c_decl_entry *cell) { return cell && cell->symbol ? cell->symbol->name : nullptr; }

// Returns the table's own node and no copy, so the typedef is shared until C_declaration or
// another action copies the folded type.
c_type_node *C_typedef_specifier(c_decl_entry *cell) { return cell && cell->symbol ? cell->symbol->type : nullptr; }

// ---- Declarators ----

c_declarator *C_declarator_name(atom name)
{
    // The symbol starts without a type; pointers and suffixes are composed onto it as the parser
    // works outwards from the name.
    auto *d = C_temporary<c_declarator>();
    d->symbol = C_make_symbol(name, nullptr, C_state.owner);
    return d;
}

// The mark tells the next suffix that the type so far was enclosed in parentheses. It holds for
// one step, since pointer and suffix both clear it.
c_declarator *C_declarator_paren(c_declarator *inner)
{
    inner->mark = 1;
    return inner;
}

c_declarator *C_declarator_pointer(c_type_node *pointer, c_declarator *inner)
{
    inner->symbol->type = compose(pointer, inner->symbol->type);
    inner->mark = 0;
    return inner;
}

// The mark decides the order of composition. In "(*p)[3]" the pointer is already there and marked,
// so the call is compose(array, pointer). In "*p[3]" the suffix comes while p has no type yet, and
// the pointer is added afterwards.
c_declarator *C_declarator_suffix(c_declarator *inner, c_type_node *suffix)
{
    c_symbol_rec *s = inner->symbol;
    s->type = inner->mark ? compose(suffix, s->type) : compose(s->type, suffix);
    inner->mark = 0;
    return inner;
}

// Stands for a declarator without a name, as in a cast or an unnamed parameter, and so holds the
// type directly instead of a symbol.
c_abstract *C_abstract_new(c_type_node *type, int32_t mark)
{
    auto *a = C_temporary<c_abstract>();
    a->type = type;
    a->mark = mark;
    return a;
}

// Follows the same rule as C_declarator_suffix: a marked type takes the suffix as the first
// argument, an unmarked one as the second.
c_abstract *C_abstract_suffix(c_abstract *inner, c_type_node *suffix)
{
    inner->type = inner->mark ? compose(suffix, inner->type) : compose(inner->type, suffix);
    inner->mark = 0;
    return inner;
}

// A dimension of blanks only, as in "[ ]", becomes null. Any other text is passed on with its
// blanks.
c_type_node *C_array_suffix(const std::string &dimension)
{
    const std::string d = trim(dimension);
    return C_make_type(C_ARRAY, C_make_array_payload(nullptr, d.empty() ? nullptr : dimension.c_str(), nullptr));
}

c_type_node *C_function_suffix(c_list *params)
{
    // Empty parentheses arrive as a null list and give a function type with count 0 and no
    // parameter cells.
    if (!params)
        return C_make_type(C_FUNCTION, C_make_function_payload(nullptr, 0, nullptr, nullptr));
    return C_make_type(C_FUNCTION,
                       C_make_function_payload(nullptr, params->count, static_cast<c_param_entry *>(params->head),
                                               static_cast<c_param_entry *>(params->tail)));
}

// The specifiers are the qualifiers behind the star, as in "* const"; null means there are none.
c_type_node *C_pointer_node(c_specs *specs)
{
    c_type_node *pointer = C_make_type(C_POINTER, C_make_pointer_payload(nullptr));
    if (specs)
        pointer = compose(pointer, C_specs_type(specs));
    return pointer;
}

c_type_node *C_pointer_over(c_type_node *pointer, c_type_node *inner) { return compose(pointer, inner); }

// ---- Parameters ----

c_symbol_rec *C_parameter(c_specs *specs, c_declarator *declarator, uint32_t storage)
{
    c_symbol_rec *s = declarator->symbol;
    // The folded type is used without a copy, because a parameter's specifiers serve one
    // declarator only.
    s->type = compose(C_specs_type(specs), s->type);
    s->storage |= storage;
    return s;
}

c_symbol_rec *C_parameter_type(c_type_node *type, uint32_t storage)
{
    c_symbol_rec *s = C_make_symbol(nullptr, type, C_state.owner);
    s->storage = storage;
    return s;
}

// The "..." becomes an unnamed last parameter of kind C_ELLIPSIS, so it is included in the
// function's parameter count.
c_list *C_ellipsis_param(c_list *params)
{
    C_list_add_param(params, C_make_symbol(nullptr, C_make_type(C_ELLIPSIS, nullptr), C_state.owner));
    return params;
}

// Parameters of an old-style definition such as "f(a, b)" have names but no types yet;
// C_function_definition fills these in. A null list is started here.
c_list *C_identifier_params(c_list *list, atom name)
{
    if (!list)
        list = C_list_new();
    C_list_add_param(list, C_make_symbol(name, nullptr, C_state.owner));
    return list;
}

// ---- Members ----

c_list *C_members_with_specs(c_specs *specs, c_list *members)
{
    if (specs) {
        c_type_node *type = C_specs_type(specs);
        // In "int *a, b;" both members share the specifiers, so each composes onto its own copy
        // and the pointer of a does not reach b.
        for (auto *f = static_cast<c_field_entry *>(members->head); f; f = f->next)
            f->symbol->type = compose(copy_of(type), f->symbol->type);
    }
    return members;
}

// A structure or union placed in another without a member name gets a generated one, so that it
// can be listed like other members.
c_list *C_member_alone(c_type_node *specifier)
{
    c_list *list = C_list_new();
    const std::string name = unnamed_prefix() + std::to_string(++unnamed_counter);
    C_list_add_field(list, C_make_symbol(atom_intern(name.c_str()), copy_of(specifier), C_state.owner), nullptr);
    return list;
}

// Reads raw text up to ";", "}" or ",", which stays for the scanner. Newlines and other control
// characters become blanks only after C_skip has counted the lines, so the line number stays
// right.
std::string C_skip_width()
{
    std::string text = C_skip(";},");
    for (char &c : text)
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    return text;
}

atom C_width_text(const std::string &text) { return atom_intern(trim(text).c_str()); }

c_enumerator *C_enumerator_value(atom name, const std::string &value)
{
    const std::string text = trim(value);
    // A value of blanks only gives no enumerator at all, not one without a value.
    if (text.empty())
        return nullptr;
    return C_make_enumerator(name, init_value_make(0, text.c_str()));
}

// ---- Initialisers and declarations ----

c_symbol_rec *C_init_declarator(c_declarator *declarator, int with_value)
{
    c_symbol_rec *s = declarator->symbol;
    if (!with_value)
        return s;
    int32_t start_line = C_state.line;
    // The stops count only outside brackets, so in "a = {1, 2}, b" the skip ends at the comma
    // before b.
    const std::string text = trim(C_skip(",;", &start_line));
    // The null result makes C_list_add_decl drop the declarator. If the input ended, C_skip has
    // already sent the message.
    if (C_parse->scan.ended || text.empty())
        return nullptr;
    // The scanner takes a single "=", so "a == 3" leaves "= 3" here and is refused.
    if (text[0] == '<' || text[0] == '=' || text[0] == '>') {
        C_report(3, "SYNTAXERR", "=");
        return nullptr;
    }
    s->init = atom_intern(text.c_str());
    C_parse->pending_init = C_own_tree(init_value_make(0, text.c_str()));
    // An array also gets the value tree, unless it already has one.
    if (c_array_payload *a = C_array_of(s->type)) {
        if (!a->value)
            a->value = C_parse->pending_init;
    }
    C_parse->pending_init = nullptr;
    return s;
}

void C_declaration(c_specs *specs, c_list *declarators)
{
    // A declaration without declarators, such as "struct s { int a; };", needs nothing more, as
    // C_struct_specifier has already entered the type.
    if (!declarators || !declarators->head)
        return;
    c_type_node *type = specs ? C_specs_type(specs) : nullptr;
    const uint32_t storage = C_parse->storage;
    for (auto *cell = static_cast<c_decl_entry *>(declarators->head); cell; cell = cell->next) {
        c_symbol_rec *s = cell->symbol;
        if (storage == C_STORAGE_TYPEDEF) {
            c_type_node *aliased = compose(specs ? copy_of(type) : nullptr, s->type);
            // The typedef node carries the symbol's own name, which C_decl_lex compares to tell a
            // typedef name from a variable of that type. In "typedef int T, *P;" T and P each get
            // a node over their own copy of int.
            s->type = C_make_type(C_TYPEDEF, C_make_typedef_payload(s->name, aliased));
            s->owner = nullptr;
            s->storage = 0;
        } else {
            if (specs)
                s->type = compose(copy_of(type), s->type);
            s->storage = storage;
        }
    }
    // The head cell stands for the whole chain, so all declarators go to C_declare in one call,
    // after their types are complete.
    C_declare(static_cast<c_decl_entry *>(declarators->head), C_state.table, C_state.file, C_state.line);
}

// Completes the parameter declarations between an old-style function header and its body. They are
// returned and not entered into the table. The storage is an argument because C_parse->storage is
// what C_function_definition reads for the function itself.
c_list *C_kr_declaration(c_specs *specs, c_list *declarators, uint32_t storage)
{
    c_type_node *type = specs ? C_specs_type(specs) : nullptr;
    for (auto *cell = static_cast<c_decl_entry *>(declarators->head); cell; cell = cell->next) {
        c_symbol_rec *s = cell->symbol;
        if (specs)
            s->type = compose(copy_of(type), s->type);
        s->storage |= storage;
    }
    return declarators;
}

void C_function_definition(c_specs *specs, c_declarator *declarator, c_list *kr)
{
    c_symbol_rec *s = declarator->symbol;
    if (specs)
        s->type = compose(C_specs_type(specs), s->type);
    // A typedef storage class makes no sense on a definition with a body and is dropped.
    s->storage = C_parse->storage == C_STORAGE_TYPEDEF ? 0 : C_parse->storage;
    c_function_payload *f = C_function_of(s->type);
    if (f) {
        if (C_parse->keep_bodies)
            f->body = C_parse->last_body;
        f->defined = 1;
    }
    if (kr && kr->head) {
        const char *name = s->name ? s->name : "0";
        const int32_t params = f ? f->count : 0;
        // Three declarations for a function with two parameters draw a message, while fewer
        // declarations than parameters do not.
        if (kr->count > params)
            C_report(3, "FUNCT_DEF", name);
        c_param_entry *p = f ? f->first : nullptr;
        for (auto *cell = static_cast<c_decl_entry *>(kr->head); cell && p; cell = cell->next, p = p->next) {
            if (!p->symbol)
                continue;
            // A parameter that already has a type came from a prototype, and mixing this with
            // old-style declarations draws a message and clears the type.
            if (p->symbol->type) {
                C_report(3, "FUNCT_DEF", name);
                p->symbol->type = nullptr;
                continue;
            }
            p->symbol->type = copy_of(cell->symbol->type);
        }
        // Parameters beyond the declarations lose any type they had, except "...", which keeps its
        // kind.
        for (; p; p = p->next)
            if (p->symbol && p->symbol->type && p->symbol->type->kind != C_ELLIPSIS)
                p->symbol->type = nullptr;
    }
    C_declare(C_make_decl_cell(s, nullptr, nullptr), C_state.table, C_state.file, C_state.line);
}

// Must run after the declaration is entered. Without the reset, the "static" of one declaration
// would carry over to the next. Releasing back to the mark taken by C_analyse_text ends the life
// of the lists, specifiers and declarators built since.
void C_end_external()
{
    C_parse->storage = 0;
    C_parse->last_body = nullptr;
    C_temporary_release(C_parse->temporaries);
}

// A null result when bodies are not wanted keeps their text out of the atoms, which are never
// released.
atom C_body_text(const std::string &text) { return C_parse->keep_bodies ? atom_intern(text.c_str()) : nullptr; }
