// The actions of the declaration grammar: specifiers, declarators,
// declarations, classes, enumerations, namespaces and templates built into
// the declaration model and entered into the current symbol table.
#include "decl_actions.h"

#include "analyser_callback.h"
#include "decl_gram.tab.hpp"
#include "decl_services.h"
#include "model_internal.h"
#include "prepro.h"
#include "sysio.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A list under construction: its first and last cells.
struct chain {
    // The cells are init_cell, base_cell, enumerator_rec or param_cell, depending on the action
    // that built the chain. Nothing records which, so a user must cast to the type its list action
    // linked.
    void *first;
    void *last;
};

// The list actions test last right after this call, so the allocation has to arrive with both
// pointers null.
chain *new_chain() { return static_cast<chain *>(CPP_model_alloc(sizeof(chain))); }

// One open class, union or namespace body. It is pushed together with a scope and popped together
// with it; the entries and the scope stack must stay in step, because add_member and the closing
// actions combine the back of the vector with the current scope.
struct class_context {
    uint32_t key;            // 0 class, 1 struct, 2 union, 3 namespace
    atom name;
    base_cell *bases;
    // Only the members read in this body. For a reopened namespace they are joined to the earlier
    // members when the body closes.
    member_cell *first;
    member_cell *last;
    // The member cell the closing brace of a nested class, union or
    // enumeration made: it stands for the specifier only when no declarator
    // follows.
    member_cell *specifier_cell;
    type_node *reentered;    // an existing namespace reopened
    type_node *instance;     // the instance class a template body fills
    // The scanner's bracket count just inside the body's "{", and the
    // serial number of the scanner that counted it.
    int32_t body_depth;
    uint64_t scan;
    bool inline_namespace;   // its names are seen from the enclosing namespace
};

// An extern "C" { block: its linkage, and where its body began as above.
struct linkage_block {
    atom linkage;
    int32_t body_depth;
    uint64_t scan;
};

struct template_context {
    param_cell *params;
    param_cell *last_param;
    // Set to null as soon as the template's scope has been popped by the action that handled the
    // declaration. act_template_end pops the scope only while this is still set, so each path that
    // pops early must clear it.
    type_node *scope_type;
    decl_node *tree;         // words of the declaration as a list node
    decl_node *last_word;
    // Taken only while words is 0, so a class key later in the declaration does not turn it into a
    // class template.
    uint32_t key;            // class key of the first word, or 9
    // Counts the calls of act_template_word, not the nodes in the tree: the class key is taken at
    // 0 and the class name at 1.
    int words;
    int has_params;
    atom name;               // the name after the class key
    int32_t line;
    int32_t body_depth;      // as for a class: the bracket count at "template"
    uint64_t scan;
};

// What one analysis has open or waiting. act_save_state puts a fresh one in its place for a nested
// analysis, so an instance text read in the middle of a class sees no open classes, templates or
// queued declarations of the outer text.
struct action_state {
    std::vector<class_context> classes;
    std::vector<template_context> templates;
    std::vector<linkage_block> linkage_blocks;
    // The linkage string of a prefix that has not met its end yet; act_linkage_open moves it into
    // a block, act_linkage_done drops it.
    atom pending_linkage = nullptr;
    // Declarators of the declaration being read, queued in source order until flush_pending enters
    // them as one list.
    decl_entry *pending_first = nullptr;
    decl_entry *pending_last = nullptr;
    // The class that the next unnamed class at the outermost level will fill. act_class_open takes
    // it once and clears it.
    type_node *instance_target = nullptr;
    uint32_t last_storage = 0;
    // Parameter declarations between the head and the body of an old-style definition;
    // apply_old_parameters uses them up.
    std::vector<symbol_rec *> old_parameters;
};

action_state *state = new action_state;
// Counted up and never set back, not even by act_reset_state, so that unnamed namespaces of
// successive analyses get different names.
int32_t unnamed_namespaces = 0;

const char *file_now() { return CPP_scan_file() ? CPP_scan_file() : ""; }
int32_t line_now() { return CPP_scan_line(); }

// A prefix on the declaration itself wins over the enclosing block, so a declaration marked extern
// "C++" inside an extern "C" block gets its own linkage. Null means that neither is present.
atom linkage_now()
{
    if (state->pending_linkage)
        return state->pending_linkage;
    return state->linkage_blocks.empty() ? nullptr : state->linkage_blocks.back().linkage;
}

// Stamps a block body just opened with the scanner's bracket count.
template <class Block> void mark_body(Block &block)
{
    block.body_depth = CPP_scan_bracket_depth();
    block.scan = CPP_scan_serial();
}

// Looks at the innermost body only: a class inside a namespace counts, a namespace body does not,
// because its declarations go to the table and not to a member list.
bool in_class() { return !state->classes.empty() && state->classes.back().key != 3; }

// The slot of the innermost empty link of a partial declarator type.
type_node **innermost_slot(type_node **slot)
{
    // Walks through the links already filled until one is empty. For a pointer with no pointee yet
    // the result is the address of its pointee field. The guard ends the walk should the links
    // form a cycle.
    for (int guard = 0; *slot && guard < 100000; ++guard) {
        type_node *t = *slot;
        switch (t->kind) {
        case TYPE_POINTER: slot = &CPP_ptr_of(t)->pointee; break;
        case TYPE_ARRAY: slot = &CPP_array_of(t)->element; break;
        case TYPE_FUNCTION: slot = &CPP_func_of(t)->result; break;
        case TYPE_REFERENCE: slot = &CPP_ref_of(t)->referenced; break;
        case TYPE_QUALIFIED:
            // A qualifier with nothing under it is not treated as an open end, so the caller gets
            // null and leaves the declarator as it is.
            if (CPP_qual_of(t)->type) {
                slot = &CPP_qual_of(t)->type;
                break;
            }
            return nullptr;
        default: return nullptr;
        }
    }
    return slot;
}

// A private copy of the specifier for one declarator of a list.
type_node *specifier_copy(type_node *specifier)
{
    if (!specifier)
        return nullptr;
    return CPP_copy_type(nullptr, specifier, current_symbol_table, 0, nullptr, nullptr);
}

// For "int *p" the specifier is int and the declarator holds a pointer whose pointee is still
// empty; composing joins the two. A plain "int i" has no declarator type, and the copied specifier
// alone is the type.
type_node *composed_type(type_node *specifier, symbol_rec *declarator)
{
    type_node *spec = specifier_copy(specifier);
    if (!declarator->type)
        return spec;
    return CPP_compose_type(spec, declarator->type, file_now(), line_now());
}

// The owner a new symbol gets. Outside any class, namespace or other scope it is the empty
// qualifier, which marks a global name.
class_qualifier owner_now()
{
    if (!state->classes.empty() || CPP_in_scope())
        return {CPP_scope_in_class(), CPP_scope_type()};
    return {0, nullptr};
}

void append_pending(symbol_rec *symbol)
{
    decl_entry *entry = CPP_make_decl_entry(symbol, nullptr, state->pending_last);
    if (state->pending_last)
        state->pending_last->next = entry;
    else
        state->pending_first = entry;
    state->pending_last = entry;
}

void flush_pending()
{
    // The queue is emptied before the entries are handed over, so no entry can be declared twice.
    // Without a current table the entries are simply dropped.
    decl_entry *list = state->pending_first;
    state->pending_first = state->pending_last = nullptr;
    if (list && current_symbol_table)
        CPP_declare(list, current_symbol_table, file_now(), line_now(), 0);
}

member_cell *add_member(symbol_rec *symbol, uint32_t access_decl)
{
    // Needs an open body: the back of the vector is used without a test. symbol may be null, as it
    // is for an access label.
    class_context &cls = state->classes.back();
    member_cell *cell = CPP_make_member_cell(symbol, CPP_scope_access(), access_decl, nullptr, cls.last);
    if (cls.last)
        cls.last->next = cell;
    else {
        cls.first = cell;
        // The scope learns the head of the list with the first member, while the body is still
        // open. Whoever removes that first cell again has to undo this, as drop_specifier_cell
        // does.
        CPP_set_first_member(cell);
    }
    cls.last = cell;
    return cell;
}

// A nested specifier followed by declarators is no member of its own: the
// first declarator carries its body. (The cell lives in the table's arena.)
void drop_specifier_cell()
{
    class_context &cls = state->classes.back();
    member_cell *cell = cls.specifier_cell;
    // Cleared at once, so that in "struct { int x; } a, b;" the cell goes when a is read and b
    // finds nothing left to remove.
    cls.specifier_cell = nullptr;
    // A cell that is no longer the last one has members after it and stays.
    if (!cell || cell != cls.last)
        return;
    cls.last = cell->prev;
    if (cls.last) {
        cls.last->next = nullptr;
    } else {
        cls.first = nullptr;
        CPP_forget_first_member(cell);
    }
}

symbol_rec *as_symbol(void *declarator) { return static_cast<symbol_rec *>(declarator); }

// Whether a declarator names a member of another scope than the current one.
bool foreign_qualified(const symbol_rec *declarator)
{
    if (!declarator->owner.scope_type)
        return false;
    return declarator->owner.scope_type != CPP_scope_type();
}

type_node *wrap_typedef(type_node *type, atom name, const class_qualifier &owner)
{
    return CPP_make_type(TYPE_TYPEDEF, CPP_make_typedef_payload(type, name), owner.in_class, owner.scope_type);
}

void declare_now(symbol_rec *symbol)
{
    // Bypasses the queue: the name is in the table when this returns, before the next declarator
    // of the same list is handled.
    decl_entry *entry = CPP_make_decl_entry(symbol, nullptr, nullptr);
    if (current_symbol_table)
        CPP_declare(entry, current_symbol_table, file_now(), line_now(), 0);
}

} // namespace

// The arguments of the last constructed declarator, until a declarator takes them.
static atom constructed_arguments = nullptr;
static void constructed_arguments_clear() { constructed_arguments = nullptr; }

// ---- Declarations and linkage ----

void act_end_external()
{
    // Each queued symbol already holds its own copy of the storage bits, so the specifiers can be
    // cleared once the queue is out.
    flush_pending();
    CPP_clear_specifiers();
    CPP_registers.specifier = nullptr;
}

void act_recover()
{
    constructed_arguments_clear();
    // Declarators queued before the error are dropped along with the bad one; none of them is
    // declared. Open classes and templates are left to act_abandon_unread.
    state->pending_first = state->pending_last = nullptr;
    state->pending_linkage = nullptr;
    CPP_clear_specifiers();
}

int32_t act_abandon_classes(const void *outer)
{
    int32_t bodies = 0;
    // outer is the scope marker to get back to. Classes above it are popped without being closed,
    // so what they had collected is neither made into a type nor declared. A namespace stops the
    // loop. The result tells the caller how many bodies were given up.
    while (CPP_scope_marker() != outer && !state->classes.empty() && state->classes.back().key != 3) {
        state->classes.pop_back();
        CPP_pop_scope();
        ++bodies;
    }
    return bodies;
}

void act_linkage_prefix(atom text) { state->pending_linkage = text; }
void act_linkage_done() { state->pending_linkage = nullptr; }

void act_linkage_open()
{
    // The linkage moves from the pending slot into the block, which frees the slot for a prefix on
    // a single declaration inside the block.
    linkage_block block{state->pending_linkage, 0, 0};
    mark_body(block);
    state->linkage_blocks.push_back(block);
    state->pending_linkage = nullptr;
}

void act_abandon_unread(int32_t depth)
{
    // The templates the declaration began (at the block's depth or deeper)
    // and the classes it opened without closing them, innermost first, as
    // they stand on the scope stack.
    const uint64_t scan = CPP_scan_serial();
    for (;;) {
        // The two tests differ on purpose. A template stores the depth at its keyword, a class the
        // depth inside its brace. For a declaration starting at depth 1 in an enclosing class, its
        // template holds 1 and passes >=, a class it opened holds 2 and passes >, and the
        // enclosing class, holding 1, stays. The serial keeps entries of another text out.
        const bool open_template = !state->templates.empty() && state->templates.back().scan == scan &&
                                   state->templates.back().body_depth >= depth;
        const bool open_class = !state->classes.empty() && state->classes.back().scan == scan &&
                                state->classes.back().body_depth > depth;
        // When both are open, the one whose scope is current is the inner one and must go first;
        // popping in the other order would take the wrong scope off the stack.
        if (open_template && (!open_class || state->templates.back().scope_type == CPP_scope_type())) {
            act_template_end();
        } else if (open_class) {
            state->classes.pop_back();
            CPP_pop_scope();
        } else {
            break;
        }
    }
    while (!state->linkage_blocks.empty() && state->linkage_blocks.back().scan == scan &&
           state->linkage_blocks.back().body_depth > depth)
        state->linkage_blocks.pop_back();
}

int32_t act_block_depth()
{
    // Blocks opened in an earlier text (a linkage block another file
    // closes) count as the text's own outer level.
    int32_t depth = 0;
    if (!state->classes.empty() && state->classes.back().scan == CPP_scan_serial())
        depth = state->classes.back().body_depth;
    // The deeper of the two wins: with a namespace body at depth 1 and an extern "C" block inside
    // it at depth 2, the result is 2.
    if (!state->linkage_blocks.empty() && state->linkage_blocks.back().scan == CPP_scan_serial() &&
        state->linkage_blocks.back().body_depth > depth)
        depth = state->linkage_blocks.back().body_depth;
    return depth;
}

void act_linkage_close()
{
    // A closing brace whose block is no longer on the stack is ignored.
    if (!state->linkage_blocks.empty())
        state->linkage_blocks.pop_back();
}

void act_specifier_only()
{
    CPP_registers.specifier = nullptr;
}

void act_end_declaration() { flush_pending(); }

void act_set_specifier(type_node *type) { CPP_registers.specifier = type; }

// An empty argument list is kept as an empty text, because null already means that no arguments
// were given.
void act_constructed(atom arguments) { constructed_arguments = arguments ? arguments : atom_intern(""); }

void act_declarator(type_node *specifier, void *declarator, void *init, int typed)
{
    (void)typed;
    // The arguments of "T x(3)" become an initialiser leaf with the text "(3)". A written
    // initialiser takes precedence.
    if (constructed_arguments && !init)
        init = init_value_make(0, atom_intern((std::string("(") + constructed_arguments + ")").c_str()));
    // Cleared before the early returns below, otherwise the arguments of a refused declarator
    // would go to the next one.
    constructed_arguments = nullptr;
    symbol_rec *d = as_symbol(declarator);
    if (!d || !d->name) {
        // The initialiser belongs to this action until a symbol takes it, so the returns before
        // that point have to release it.
        act_init_drop(init);
        return;
    }
    const uint32_t storage = CPP_scope_specifiers();
    // Two cases declare nothing: a name owned by another scope, as in "int A::x = 1;", and the
    // mark left by act_unknown_scope_name, in_class set without a scope type.
    if ((foreign_qualified(d) || (d->owner.in_class && !d->owner.scope_type)) && !(storage & STORAGE_TYPEDEF)) {
        act_init_drop(init); // a member of another scope defined here declares nothing
        return;
    }
    type_node *type = composed_type(specifier, d);
    const class_qualifier owner = owner_now();
    symbol_rec *symbol = CPP_make_symbol(d->name, type, owner.in_class, owner.scope_type,
                                         CPP_analysis_file);
    symbol->storage = storage;
    symbol->linkage = linkage_now();
    symbol->init = static_cast<init_value_tree *>(init);
    // An array whose payload has no dimension value yet gets the initialiser there as well. It is
    // a copy, so the symbol and the array payload each have a tree of their own.
    if (type && type->kind == TYPE_ARRAY && symbol->init) {
        array_payload *array = CPP_array_of(type);
        if (array && !array->dimension_value)
            array->dimension_value = init_value_copy(symbol->init);
    }
    // The type is wrapped in a node that carries the new name, and the symbol is entered at once
    // instead of being queued with the variables of the declaration.
    if (storage & STORAGE_TYPEDEF) {
        symbol->type = wrap_typedef(type, d->name, owner);
        declare_now(symbol);
        return;
    }
    append_pending(symbol);
}

void act_old_parameter(type_node *specifier, void *declarator)
{
    symbol_rec *d = as_symbol(declarator);
    if (!d || !d->name)
        return;
    // For "int f(a) char *a; { ... }" this records a with type char *. No owner and no file are
    // given, since only its name and type are read later.
    symbol_rec *parameter = CPP_make_symbol(d->name, composed_type(specifier, d), 0, nullptr, nullptr);
    state->old_parameters.push_back(parameter);
}

// The parameters of an old-style definition take the types declared for them.
static void apply_old_parameters(func_payload *function)
{
    if (state->old_parameters.empty())
        return;
    // Matches by name. A parameter without a declaration of its own keeps the type it had in the
    // list, and a declaration that matches no parameter has no effect.
    for (param_cell *p = function->signature ? function->signature->first_param : nullptr; p; p = p->next)
        for (symbol_rec *declared : state->old_parameters)
            if (p->symbol && p->symbol->name && declared->name && strcmp(p->symbol->name, declared->name) == 0)
                p->symbol->type = declared->type;
    state->old_parameters.clear();
}

// A function a namespace declares: its members stand in the table with the
// namespace as owner, not in a member list.
static symbol_rec *namespace_function(atom name, const type_node *function, type_node *scope)
{
    const class_payload *payload = CPP_class_of(scope);
    if (!payload || payload->key != 3 || !current_symbol_table || !name)
        return nullptr;
    // Overloads share a name, so the signature comparison, where 0 means equal, selects the
    // declared one. The owner test keeps functions of the same name in other scopes out.
    for (decl_entry *e = CPP_first_named(current_symbol_table, REGION_ORDINARY, name); e; e = e->name_next) {
        symbol_rec *symbol = e->symbol;
        if (symbol && symbol->name && strcmp(symbol->name, name) == 0 && symbol->owner.scope_type == scope &&
            symbol->type && symbol->type->kind == TYPE_FUNCTION &&
            CPP_compare_signatures(symbol->type, function, definitions_mode) == 0)
            return symbol;
    }
    return nullptr;
}

// The constructor initialiser cells of the definition being entered.
static init_cell *pending_inits = nullptr;

static void attach_inits(signature_rec *signature)
{
    if (!signature || !pending_inits)
        return;
    // Hands the whole list over and empties the pending slot, so the same cells cannot end up in
    // two signatures. Only the head was passed on, so the last cell is found by walking.
    signature->first_init = pending_inits;
    init_cell *last = pending_inits;
    for (int guard = 0; last->next && guard < 1000000; ++guard)
        last = last->next;
    signature->last_init = last;
    pending_inits = nullptr;
}

void act_function_def(type_node *specifier, void *declarator, atom body)
{
    symbol_rec *d = as_symbol(declarator);
    if (!d || !d->name || !d->type || d->type->kind != TYPE_FUNCTION) {
        // Cleared here because otherwise the next function definition would take these parameter
        // declarations.
        state->old_parameters.clear();
        return;
    }
    if (d->owner.in_class && !d->owner.scope_type) {
        // qualified by a name that is no class
        C_CPP_report(3, "FUNCT_DEF", d->name, file_now(), line_now());
        state->old_parameters.clear();
        return;
    }
    type_node *type = composed_type(specifier, d);
    func_payload *function = CPP_func_of(type);
    if (!function)
        return;
    apply_old_parameters(function);
    // state->classes holds namespaces too, so a body inside either one is kept even when
    // keep_bodies is off. A global function then records only has_body, with a null body.
    const bool keep = keep_bodies || in_class() || (!state->classes.empty());
    atom kept_body = keep ? body : nullptr;
    // A member defined outside its scope makes no new symbol: the earlier declaration is looked up
    // and completed. The qualifier is a copy passed by address, and the steps after the search
    // read that copy rather than d->owner.
    if (d->owner.scope_type && d->owner.scope_type != CPP_scope_type()) {
        class_qualifier qualifier = d->owner;
        symbol_rec *found =
            current_symbol_table ? CPP_find_method(d->name, current_symbol_table, type, &qualifier, definitions_mode)
                                 : nullptr;
        if (!found)
            found = namespace_function(d->name, type, qualifier.scope_type);
        // A definition without a matching declaration is reported with its full qualified name and
        // otherwise ignored.
        if (!found) {
            std::string text;
            CPP_qualified_name(text, d->name, &qualifier, "::", 1);
            C_CPP_report(3, "FUNCT_DEF", text.c_str(), file_now(), line_now());
            return;
        }
        found->file = CPP_analysis_file;
        if (func_payload *existing = CPP_func_of(found->type)) {
            CPP_modify_param_name(found->type, type, file_now(), line_now());
            if (existing->signature) {
                if (pending_inits && existing->signature->has_body && !collection_name)
                    C_CPP_report(3, "REDEFSYMB", d->name, file_now(), line_now());
                existing->signature->has_body = 1;
                // Stores the text itself and not kept_body, so the body of a member defined out of
                // its class is there whatever keep_bodies says.
                existing->signature->body = body;
                // Initialisers from an earlier definition stay; new ones are attached only where
                // there are none.
                if (pending_inits && !existing->signature->first_init)
                    attach_inits(existing->signature);
            }
        }
        pending_inits = nullptr;
        if (collect_declared)
            CPP_mark_declared(found);
        return;
    }
    if (function->signature) {
        function->signature->has_body = 1;
        function->signature->body = kept_body;
        attach_inits(function->signature);
    }
    // Cells that found no signature must not wait for the next function.
    pending_inits = nullptr;
    const class_qualifier owner = owner_now();
    symbol_rec *symbol = CPP_make_symbol(d->name, type, owner.in_class, owner.scope_type, CPP_analysis_file);
    symbol->storage = CPP_scope_specifiers();
    symbol->linkage = linkage_now();
    // A function defined inside a class is marked inline and goes into the member list only; the
    // table gets it as part of the class when the class is closed.
    if (in_class()) {
        symbol->storage |= STORAGE_INLINE;
        add_member(symbol, 0);
        return;
    }
    if (collect_declared)
        CPP_collect_function(symbol);
    // The definition is entered now, after whatever is still queued, and does not wait for the end
    // of the declaration.
    append_pending(symbol);
    flush_pending();
}

void act_initialised_def(type_node *specifier, void *declarator, void *inits, atom body)
{
    chain *c = static_cast<chain *>(inits);
    // act_function_def has no parameter for the initialisers and reads them from this static. It
    // is cleared again afterwards, so a definition refused on the way leaves nothing behind.
    pending_inits = c ? static_cast<init_cell *>(c->first) : nullptr;
    act_function_def(specifier, declarator, body);
    pending_inits = nullptr;
}

void *act_init_cells(void *list, void *cell)
{
    // The list actions for initialisers, bases, enumerators and parameters share this contract: a
    // null list starts a new chain, a null item leaves the chain as it is, and the chain is the
    // result in either case.
    chain *c = static_cast<chain *>(list);
    if (!c)
        c = new_chain();
    auto *item = static_cast<init_cell *>(cell);
    if (!item)
        return c;
    if (c->last)
        static_cast<init_cell *>(c->last)->next = item;
    else
        c->first = item;
    c->last = item;
    return c;
}

void *act_init_cell(atom name, type_node *qualifier, atom arguments)
{
    std::string text;
    // For "B::b(1, 2)" the cell is named "B::b", and the argument text "1, 2" becomes the name of
    // one untyped parameter symbol. The arguments are not split, and empty ones make no parameter
    // cell.
    if (qualifier) {
        class_qualifier q{1, qualifier};
        CPP_qualified_name(text, name, &q, "::", 1);
    } else {
        text = name ? name : "";
    }
    param_cell *argument = nullptr;
    if (arguments && *arguments)
        argument = CPP_make_member_entry(CPP_make_symbol(arguments, nullptr, 0, nullptr, CPP_analysis_file), nullptr,
                                         nullptr);
    return CPP_make_init_cell(atom_intern(text.c_str()), argument, argument, nullptr, nullptr);
}

// The class a constructor's leading name stands for, through typedefs and
// qualifiers; none when it names no class.
static type_node *constructed_class(type_node *type)
{
    for (int guard = 0; type && guard < 1000; ++guard) {
        if (type->kind == TYPE_CLASS || type->kind == TYPE_UNION)
            return type;
        if (type->kind == TYPE_TYPEDEF)
            type = CPP_typedef_of(type) ? CPP_typedef_of(type)->aliased : nullptr;
        else if (type->kind == TYPE_QUALIFIED)
            type = CPP_qual_of(type) ? CPP_qual_of(type)->type : nullptr;
        else
            return nullptr;
    }
    return nullptr;
}

void act_constructor(type_node *specifier, type_node *function, void *inits, atom body, int has_body)
{
    type_node *cls = constructed_class(specifier);
    atom name = cls ? CPP_payload_name(cls) : nullptr;
    // While the body is open the payload may have no name yet; the name then comes from the
    // context that act_class_open pushed.
    if (cls && !name && in_class() && cls == CPP_scope_type())
        name = state->classes.back().name;
    if (!cls && in_class() && specifier) {
        // the class being defined: its scope type is no class yet
        type_node *inner = specifier;
        while (inner && inner->kind == TYPE_QUALIFIED && CPP_qual_of(inner))
            inner = CPP_qual_of(inner)->type;
        // The scope type turns into a class only in close_scope_type, so constructed_class cannot
        // recognise it before the closing brace, and it is compared with the current scope
        // instead.
        if (inner == CPP_scope_type()) {
            cls = inner;
            name = state->classes.back().name;
        }
    }
    // The leading name was the class itself and not a return type. The actions below therefore get
    // a null specifier.
    CPP_registers.specifier = nullptr;
    if (!name || !function) {
        // «T (int);»: a parameter list after a type that names no class
        // declares nothing
        return;
    }
    // Inside its own class the constructor is a plain member name without qualifier. For
    // "A::A(int) {}" the class is passed as qualifier, which sends act_function_def to the earlier
    // declaration. The comparison by name also accepts a type node that differs from the scope
    // type.
    const bool own = in_class() && (cls == CPP_scope_type() || (state->classes.back().name && strcmp(name, state->classes.back().name) == 0));
    void *declarator = act_postfix(act_name(name, own ? nullptr : cls), function);
    if (!has_body) {
        act_member(nullptr, declarator, nullptr);
        return;
    }
    act_initialised_def(nullptr, declarator, inits, body);
}

atom act_operator_conversion(type_node *type, atom pointers)
{
    return atom_intern((std::string("operator ") + act_type_text(type) + " " + (pointers ? pointers : "")).c_str());
}

atom act_cast(atom word, type_node *type, atom operand)
{
    if (!operand)
        return nullptr;
    // With the word static_cast, the type int and the operand x the text is "static_cast <int>
    // (x)". A missing type prints as nothing, a missing operand gives no text at all.
    return atom_intern((std::string(word) + " <" + act_type_text(type) + "> (" + operand + ")").c_str());
}

void *act_init_list(void *list, void *item)
{
    auto *tree = static_cast<init_value_tree *>(list);
    if (!tree) {
        tree = init_value_make(1, nullptr);
        // The node is stripped of its children and its count set to 0 before anything is appended,
        // so "{}" stays an empty list and the first real item is also the first child.
        init_value_free(&tree->first_child);
        tree->count = 0;
    }
    if (item)
        init_value_append(tree, static_cast<init_value_tree *>(item));
    return tree;
}

void *act_init_leaf(atom text) { return text ? init_value_make(0, text) : nullptr; }

void act_init_drop(void *tree)
{
    // Releases through a local pointer: the caller's own pointer is not cleared and must not be
    // used again.
    auto *value = static_cast<init_value_tree *>(tree);
    init_value_free(&value);
}

// ---- Specifiers ----

type_node *act_compose(type_node *left, type_node *right)
{
    return CPP_compose_type(left, right, file_now(), line_now());
}

void act_storage(uint32_t bit)
{
    // Remembers this one bit next to the set collected for the scope, so that act_last_storage can
    // print just the last word read.
    state->last_storage = bit;
    CPP_add_specifier(bit);
}

type_node *act_qualifier(atom word, int after_at)
{
    // The node starts without a type under it; act_pointer relies on that when it hangs a pointer
    // below the innermost qualifier.
    qual_payload *payload = CPP_make_qual_payload(word);
    payload->after_at = after_at ? 1 : 0;
    return CPP_make_type(TYPE_QUALIFIED, payload, 0, nullptr);
}

type_node *act_basic(int token)
{
    const type_size_table &sizes = CPP_type_sizes;
    // The sign of a width tells signedness: with 8-bit characters a plain char is -8, or 8 when
    // the table says that char is unsigned. The same rule gives int a negative width and unsigned
    // a positive one.
    const int32_t char_bits = sizes.char_unsigned ? sizes.char_bits : -sizes.char_bits;
    // the names of the basic types, interned once (atoms are never released)
    static const atom float_name = atom_intern("float"), double_name = atom_intern("double"),
                      char_name = atom_intern("char"), wchar_name = atom_intern("wchar_t"),
                      short_name = atom_intern("short"), long_name = atom_intern("long"),
                      signed_name = atom_intern("signed"), unsigned_name = atom_intern("unsigned"),
                      bool_name = atom_intern("bool"), int_name = atom_intern("int");
    switch (token) {
    case VOID: return CPP_make_type(TYPE_VOID, nullptr, 0, nullptr);
    case FLOAT: return CPP_make_type(TYPE_FLOAT, CPP_make_float_payload(float_name), 0, nullptr);
    case DOUBLE: return CPP_make_type(TYPE_FLOAT, CPP_make_float_payload(double_name), 0, nullptr);
    case CHAR: return CPP_make_type(TYPE_BASE, CPP_make_base_payload(char_name, char_bits, 1), 0, nullptr);
    case WCHAR_T:
        return CPP_make_type(TYPE_BASE, CPP_make_base_payload(wchar_name, char_bits, 1), 0, nullptr);
    case SHORT:
        return CPP_make_type(TYPE_BASE, CPP_make_base_payload(short_name, -sizes.short_bits, 0), 0, nullptr);
    case LONG:
        return CPP_make_type(TYPE_BASE, CPP_make_base_payload(long_name, -sizes.long_bits, 0), 0, nullptr);
    // Standing alone, signed and unsigned take the width of int.
    case SIGNED:
        return CPP_make_type(TYPE_BASE, CPP_make_base_payload(signed_name, -sizes.int_bits, 0), 0, nullptr);
    case UNSIGNED:
        return CPP_make_type(TYPE_BASE, CPP_make_base_payload(unsigned_name, sizes.int_bits, 0), 0, nullptr);
    case BOOL:
        return CPP_make_type(TYPE_BASE, CPP_make_base_payload(bool_name, -sizes.char_bits, 0), 0, nullptr);
    // Tokens not listed above, int among them, give a signed int.
    default:
        return CPP_make_type(TYPE_BASE, CPP_make_base_payload(int_name, -sizes.int_bits, 0), 0, nullptr);
    }
}

// ---- Classes ----

void act_class_open(uint32_t key, atom name, void *bases)
{
    class_context cls{};
    cls.key = key;
    cls.name = name;
    cls.bases = bases ? static_cast<base_cell *>(static_cast<chain *>(bases)->first) : nullptr;
    // Only the first unnamed class at the outermost level takes the target; classes nested in the
    // instance's body are opened as ordinary new ones. Clearing the target keeps a later unnamed
    // class from being poured into the same instance.
    if (state->instance_target && state->classes.empty() && !name) {
        cls.instance = state->instance_target;
        cls.name = CPP_payload_name(state->instance_target);
        state->instance_target = nullptr;
    }
    // Members start private only for key 0. The mode is 2 when the scope continues an existing
    // type, which is then passed along, and 1 when the scope makes its own.
    CPP_push_scope(key == 0 ? ACCESS_PRIVATE : ACCESS_PUBLIC, cls.instance ? 2 : 1, cls.name, cls.instance,
                   key == 2 ? TYPE_UNION : TYPE_CLASS);
    CPP_set_scope_name(cls.name);
    if (cls.bases)
        CPP_set_first_base(cls.bases);
    mark_body(cls);
    state->classes.push_back(cls);
}

static type_node *close_scope_type(const class_context &cls)
{
    // Reads the current scope's type, so it has to run before CPP_pop_scope, and its callers do
    // so. The type node keeps its address and only changes kind and payload, which keeps
    // references made inside the body valid.
    type_node *type = cls.instance ? cls.instance : CPP_scope_type();
    if (!type)
        return nullptr;
    if (cls.key == 2) {
        // A union cannot have bases: this is reported, and the null result makes act_class_close
        // declare nothing.
        if (cls.bases) {
            C_CPP_report(3, "SYNTAXERR", "<union>::<type>", file_now(), line_now());
            return nullptr;
        }
        type->kind = TYPE_UNION;
        union_payload *payload = CPP_make_union_payload(nullptr, cls.name, cls.first);
        payload->defined = 1;
        type->payload = payload;
    } else {
        type->kind = TYPE_CLASS;
        // The payload the type already has is passed on to the new one; it exists, for example,
        // when an instance is being filled.
        class_payload *existing = CPP_class_of(type);
        class_payload *payload = CPP_make_class_payload(existing, cls.name, cls.first, cls.bases, cls.key);
        payload->defined = 1;
        type->payload = payload;
    }
    return type;
}

static decl_entry *declare_function_template(type_node *scope_type, atom name, param_cell *params,
                                             param_cell *last_param, decl_node *tree, int defined, int32_t line);

// A friend of a template instance becomes a function template over the
// template parameters its type uses; one whose type uses none, or whose
// template already exists with the same declarator, declares nothing.
static void declare_instance_friend(const symbol_rec *member)
{
    // A template type made in advance, to own the parameters that CPP_template_declarator finds in
    // the member's type. When it finds none, the holder is released and the friend is left alone.
    type_node *holder = CPP_make_type(TYPE_TEMPLATE, nullptr, 0, nullptr);
    param_cell *bound = nullptr;
    decl_node *tree = nullptr;
    const int32_t line = line_now();
    if (!CPP_template_declarator(member->name, member->type, &bound, &tree, holder, file_now(), line)) {
        CPP_free_type(&holder, current_symbol_table, 0, 0, 1);
        return;
    }
    param_cell *last = bound;
    while (last && last->next)
        last = last->next;
    // A null result means that the bound cells, the tree and the holder were not taken over, so
    // they are still ours to release.
    if (!declare_function_template(holder, member->name, bound, last, tree, 0, line)) {
        // The classes that stand for its parameters were entered for the
        // new template; they leave with it.
        CPP_remove_scope_tags(current_symbol_table, 1, holder, 1, 0, 1, nullptr);
        for (param_cell *cell = bound; cell;) {
            // The link is read before the cell is marked as released.
            param_cell *next = cell->next;
            model_mark_released(cell->symbol);
            model_mark_released(cell);
            cell = next;
        }
        CPP_decl_tree_free(&tree);
        CPP_free_type(&holder, current_symbol_table, 0, 0, 1);
    }
}

// The friend functions of a class (and of the classes nested in it) are
// declared at namespace level as well: a copy of each function type,
// without the friend bit and without owner; those of a template instance
// as function templates.
static void declare_friends(type_node *type, int depth, bool instance)
{
    const class_payload *payload = CPP_class_of(type);
    if (!payload || depth > 64 || !current_symbol_table)
        return;
    for (member_cell *cell = payload->first_member; cell; cell = cell->next) {
        symbol_rec *member = cell->symbol;
        if (!member || !member->type)
            continue;
        // Goes down only into classes that this class itself owns. A cell for a befriended or
        // otherwise outside class fails the owner test or carries the friend bit, so its friends
        // are not declared from here.
        if (member->type->kind == TYPE_CLASS && member->type != type && member->type->owner.scope_type == type &&
            !(member->storage & STORAGE_FRIEND)) {
            declare_friends(member->type, depth + 1, instance);
            continue;
        }
        if (!(member->storage & STORAGE_FRIEND) || member->type->kind != TYPE_FUNCTION || !member->name)
            continue;
        if (instance) {
            declare_instance_friend(member);
            continue;
        }
        type_node *copy = CPP_copy_type(nullptr, member->type, current_symbol_table, 0, nullptr, nullptr);
        symbol_rec *symbol = CPP_make_symbol(member->name, copy, 0, nullptr, member->file);
        symbol->storage = member->storage & ~STORAGE_FRIEND;
        symbol->linkage = member->linkage;
        CPP_declare(CPP_make_decl_entry(symbol, nullptr, nullptr), current_symbol_table, file_now(), line_now(), 0);
    }
}

type_node *act_class_close()
{
    if (state->classes.empty())
        return nullptr;
    // Copied because the entry is popped next, while its data is still needed. From then on
    // in_class refers to the enclosing body.
    class_context cls = state->classes.back();
    state->classes.pop_back();
    type_node *type = close_scope_type(cls);
    CPP_pop_scope();
    if (!type)
        return nullptr;
    // An instance, or a class opened through act_class_open_qualified, has been filled in place.
    // It already stands where it was declared, so it is neither entered again nor added as a
    // member.
    if (cls.instance) {
        declare_friends(type, 0, true);
        CPP_analyse_instantiate_nested(type, file_now(), line_now());
        return type;
    }
    symbol_rec *symbol = CPP_make_symbol(nullptr, type, type->owner.in_class, type->owner.scope_type,
                                         CPP_analysis_file);
    decl_entry *entry = CPP_make_decl_entry(symbol, nullptr, nullptr);
    decl_entry *result =
        current_symbol_table ? CPP_declare(entry, current_symbol_table, file_now(), line_now(), 0) : nullptr;
    // The table may answer with an entry whose type is not the node just built. The steps after
    // this must use the table's type, otherwise the member cell and the result would refer to a
    // second node.
    type_node *declared = result && result->symbol ? result->symbol->type : type;
    if (in_class()) {
        symbol_rec *member = CPP_make_symbol(nullptr, declared, 1, CPP_scope_type(), CPP_analysis_file);
        // Provisional: this cell stands for "struct S { ... };" and is taken away again by
        // drop_specifier_cell when a declarator follows.
        state->classes.back().specifier_cell = add_member(member, 0);
    }
    declare_friends(declared, 0, false);
    return declared;
}

type_node *act_class_reference(uint32_t key, atom name, type_node *found)
{
    const uint32_t kind = key == 2 ? TYPE_UNION : TYPE_CLASS;
    // A name already classified as the right kind needs no search. One of another kind is searched
    // again as a tag, since a class and a variable or typedef may share a name.
    if (found && found->kind == kind)
        return found;
    class_qualifier qualifier = owner_now();
    if (in_class() && (CPP_scope_specifiers() & STORAGE_FRIEND)) {
        // «friend class B;» names a class of the scope around the class
        type_node *scope = CPP_scope_type();
        qualifier = scope ? scope->owner : class_qualifier{0, nullptr};
        // A template's own scope is no owner for the befriended class; it then counts as a global
        // name.
        if (qualifier.scope_type && qualifier.scope_type->kind == TYPE_TEMPLATE)
            qualifier = {0, nullptr};
    }
    if (current_symbol_table) {
        if (decl_entry *entry = CPP_find_tag(name, current_symbol_table, kind, &qualifier))
            if (entry->symbol && entry->symbol->type)
                return entry->symbol->type;
    }
    // The first mention of "struct Node" declares it: a class without members and without the
    // defined flag is entered, and later mentions find that entry.
    type_node *type = CPP_make_type(kind, nullptr, qualifier.in_class, qualifier.scope_type);
    if (kind == TYPE_UNION)
        type->payload = CPP_make_union_payload(nullptr, name, nullptr);
    else
        type->payload = CPP_make_class_payload(nullptr, name, nullptr, nullptr, key);
    symbol_rec *symbol = CPP_make_symbol(nullptr, type, qualifier.in_class, qualifier.scope_type, CPP_analysis_file);
    decl_entry *result = current_symbol_table
                             ? CPP_declare(CPP_make_decl_entry(symbol, nullptr, nullptr), current_symbol_table,
                                           file_now(), line_now(), 0)
                             : nullptr;
    return result && result->symbol ? result->symbol->type : type;
}

// The class a qualified class head names, when the scope declares it.
static type_node *qualified_class(uint32_t key, type_node *scope, atom name, type_node *found)
{
    const uint32_t kind = key == 2 ? TYPE_UNION : TYPE_CLASS;
    if (found && found->kind == kind)
        return found;
    if (!scope || !name || !current_symbol_table)
        return nullptr;
    class_qualifier qualifier{1, scope};
    decl_entry *entry = CPP_find_tag(name, current_symbol_table, kind, &qualifier);
    return entry && entry->symbol ? entry->symbol->type : nullptr;
}

void act_class_open_qualified(uint32_t key, type_node *scope, atom name, type_node *found, void *bases)
{
    type_node *existing = qualified_class(key, scope, name, found);
    // When the class is not found the body is still opened as a class of the current scope, so
    // that its members have a scope and act_class_close finds an entry to close.
    if (!existing) {
        std::string text;
        class_qualifier qualifier{1, scope};
        CPP_qualified_name(text, name, &qualifier, "::", 1);
        C_CPP_report(3, "CHAMPINCO", text.c_str(), file_now(), line_now());
        act_class_open(key, name, bases);
        return;
    }
    // The body fills the class that the scope declared.
    class_context cls{};
    cls.key = key;
    cls.name = CPP_payload_name(existing) ? CPP_payload_name(existing) : name;
    cls.bases = bases ? static_cast<base_cell *>(static_cast<chain *>(bases)->first) : nullptr;
    // Handled like an instance from here on: act_class_close fills this type and does not declare
    // it a second time.
    cls.instance = existing;
    CPP_push_scope(key == 0 ? ACCESS_PRIVATE : ACCESS_PUBLIC, 2, cls.name, existing,
                   key == 2 ? TYPE_UNION : TYPE_CLASS);
    CPP_set_scope_name(cls.name);
    if (cls.bases)
        CPP_set_first_base(cls.bases);
    mark_body(cls);
    state->classes.push_back(cls);
}

type_node *act_class_reference_qualified(uint32_t key, type_node *scope, atom name, type_node *found)
{
    if (type_node *existing = qualified_class(key, scope, name, found))
        return existing;
    std::string text;
    class_qualifier qualifier{1, scope};
    CPP_qualified_name(text, name, &qualifier, "::", 1);
    C_CPP_report(3, "CHAMPINCO", text.c_str(), file_now(), line_now());
    return nullptr;
}

void *act_base_list(void *list, void *cell)
{
    chain *c = static_cast<chain *>(list);
    if (!c)
        c = new_chain();
    auto *base = static_cast<base_cell *>(cell);
    if (!base)
        return c;
    if (c->last)
        static_cast<base_cell *>(c->last)->next = base;
    else
        c->first = base;
    c->last = base;
    return c;
}

void *act_base(type_node *type, uint32_t is_virtual, uint32_t access)
{
    if (!type)
        return nullptr;
    // A base named through typedefs is stored as the type at the end of the chain; the bounded
    // count ends a chain that runs in a circle.
    for (int guard = 0; type && type->kind == TYPE_TYPEDEF && guard < 1000; ++guard)
        type = CPP_typedef_of(type)->aliased;
    if (!type)
        return nullptr;
    // the access kept is the base's own key's default (what the analyser
    // prints); the cell notes that none was written, so that the derived
    // class's key can give the access the compilers apply
    uint32_t word = 0;
    if (!access) {
        class_payload *payload = CPP_class_of(type);
        // For "class D : B" with B a struct the access kept is public, and private when B is a
        // class. In either case the word says that it was defaulted.
        access = payload && payload->key == 1 ? ACCESS_PUBLIC : ACCESS_PRIVATE;
        word = BASE_ACCESS_DEFAULTED;
    }
    return CPP_make_base_cell(type, is_virtual, access, word, nullptr);
}

void act_end_member()
{
    // The member declaration is complete, so a cell left by a nested specifier is no longer
    // provisional and remains in the list.
    if (in_class() && !state->classes.empty())
        state->classes.back().specifier_cell = nullptr;
    CPP_clear_specifiers();
    CPP_registers.specifier = nullptr;
}

void act_member_specifier_only()
{
    type_node *specifier = CPP_registers.specifier;
    CPP_registers.specifier = nullptr;
    const uint32_t storage = CPP_scope_specifiers();
    // Without the friend bit there is nothing to add: a class or enumeration defined here has
    // already put its own cell in the list.
    if (!in_class() || !(storage & STORAGE_FRIEND) || !specifier)
        return;
    // «friend class B;»: a member cell that names the befriended class
    symbol_rec *member = CPP_make_symbol(nullptr, specifier, 1, CPP_scope_type(), CPP_analysis_file);
    member->storage = storage;
    add_member(member, 0);
}

void act_member(type_node *specifier, void *declarator, void *init)
{
    // Outside a class a member is an ordinary declaration, entered straight away.
    if (!in_class()) {
        act_declarator(specifier, declarator, init, 1);
        flush_pending();
        return;
    }
    symbol_rec *d = as_symbol(declarator);
    if (!d || !d->name) {
        act_init_drop(init);
        return;
    }
    type_node *type = composed_type(specifier, d);
    symbol_rec *symbol = CPP_make_symbol(d->name, type, 1, CPP_scope_type(), CPP_analysis_file);
    symbol->storage = CPP_scope_specifiers();
    symbol->linkage = linkage_now();
    symbol->init = static_cast<init_value_tree *>(init);
    if (symbol->storage & STORAGE_TYPEDEF) {
        // A typedef in a class needs two symbols: one is entered in the table, so that the name
        // can be looked up while the body is still being read, the other stands in the member list
        // in source order.
        symbol->type = wrap_typedef(type, d->name, {1, CPP_scope_type()});
        declare_now(symbol);
        symbol_rec *member = CPP_make_symbol(d->name, symbol->type, 1, CPP_scope_type(), CPP_analysis_file);
        member->storage = STORAGE_TYPEDEF;
        add_member(member, 0);
        return;
    }
    // A friend is listed with the members but belongs to no class. When the class is closed,
    // declare_friends looks for the bit and declares friend functions outside it.
    if (symbol->storage & STORAGE_FRIEND) {
        symbol->owner = {0, nullptr};
    }
    // «B::x;» declares B's member x anew in this class: the symbol keeps B
    // as its owner, which names the inherited member it stands for.
    const bool access_declaration = d->owner.scope_type && d->owner.scope_type != CPP_scope_type();
    if (access_declaration && !(symbol->storage & STORAGE_FRIEND))
        symbol->owner = d->owner;
    // Must come before add_member: the specifier's cell is removed only while it is the last one.
    drop_specifier_cell();
    add_member(symbol, access_declaration ? 1 : 0);
}

void act_bit_field(type_node *specifier, void *declarator, atom width)
{
    if (!in_class())
        return;
    // An unnamed field such as "int : 3" is allowed and gives a member without a name. The width
    // takes the place of the initialiser, so "int a : 3" has a leaf with the text "3" there.
    symbol_rec *d = as_symbol(declarator);
    type_node *type = specifier_copy(specifier);
    if (d && d->type)
        type = CPP_compose_type(type, d->type, file_now(), line_now());
    symbol_rec *symbol = CPP_make_symbol(d ? d->name : nullptr, type, 1, CPP_scope_type(), CPP_analysis_file);
    symbol->storage = CPP_scope_specifiers();
    symbol->init = width ? init_value_make(0, width) : nullptr;
    add_member(symbol, 0);
}

void act_access(uint32_t access)
{
    CPP_set_access(access);
    // A cell without a symbol marks the place of the label, so code that walks the members has to
    // accept a null symbol, as declare_friends does.
    if (in_class())
        add_member(nullptr, 0);
}

// ---- Enumerations ----

// Set while a scoped enumeration is made (act_scoped_enum).
static bool enum_scoped_next = false;

type_node *act_enum(atom name, type_node *found, void *list)
{
    // A typedef or union of this name is refused. A class is let through, and an enumeration is
    // then made under the same name.
    if (found && found->kind != TYPE_ENUM && name && found->kind != TYPE_CLASS) {
        // a name known as another kind of type than an enumeration
        if (found->kind == TYPE_TYPEDEF || found->kind == TYPE_UNION) {
            C_CPP_report(3, "SYNTAXERR", "", file_now(), line_now());
            return nullptr;
        }
    }
    chain *c = static_cast<chain *>(list);
    enumerator_rec *first = c ? static_cast<enumerator_rec *>(c->first) : nullptr;
    enumerator_rec *last = c ? static_cast<enumerator_rec *>(c->last) : nullptr;
    uint32_t count = 0;
    for (enumerator_rec *e = first; e; e = e->next)
        ++count;
    const class_qualifier owner = owner_now();
    enum_payload *payload = CPP_make_enum_payload(name, count, first, last);
    payload->scoped = enum_scoped_next ? 1 : 0;
    type_node *type = CPP_make_type(TYPE_ENUM, payload, owner.in_class, owner.scope_type);
    symbol_rec *symbol = CPP_make_symbol(nullptr, type, owner.in_class, owner.scope_type, CPP_analysis_file);
    decl_entry *result = current_symbol_table
                             ? CPP_declare(CPP_make_decl_entry(symbol, nullptr, nullptr), current_symbol_table,
                                           file_now(), line_now(), 0)
                             : nullptr;
    type_node *declared = result && result->symbol ? result->symbol->type : type;
    // Provisional as for a nested class: in "enum E { a } e;" the declarator e removes this cell
    // again.
    if (in_class()) {
        symbol_rec *member = CPP_make_symbol(nullptr, declared, 1, CPP_scope_type(), CPP_analysis_file);
        state->classes.back().specifier_cell = add_member(member, 0);
    }
    return declared;
}

type_node *act_scoped_enum(atom name, type_node *found, void *list)
{
    // The payload is made scoped before the type is entered, so that its
    // constants are not entered as plain names.
    enum_scoped_next = true;
    type_node *type = act_enum(name, found, list);
    enum_scoped_next = false;
    return type;
}

type_node *act_enum_reference(atom name, type_node *found)
{
    if (found && found->kind == TYPE_ENUM)
        return found;
    if (found && found->kind != TYPE_ENUM) {
        C_CPP_report(3, "SYNTAXERR", "", file_now(), line_now());
        return nullptr;
    }
    class_qualifier qualifier = owner_now();
    if (current_symbol_table)
        if (decl_entry *entry = CPP_find_tag(name, current_symbol_table, TYPE_ENUM, &qualifier))
            if (entry->symbol && entry->symbol->type)
                return entry->symbol->type;
    // An enumeration that nobody has declared yet is entered with no constants, so that the
    // reference has a type to name.
    return act_enum(name, nullptr, nullptr);
}

void *act_enumerator_list(void *list, void *enumerator)
{
    chain *c = static_cast<chain *>(list);
    if (!c)
        c = new_chain();
    auto *e = static_cast<enumerator_rec *>(enumerator);
    if (!e)
        return c;
    e->prev = static_cast<enumerator_rec *>(c->last);
    if (c->last)
        static_cast<enumerator_rec *>(c->last)->next = e;
    else
        c->first = e;
    c->last = e;
    return c;
}

void *act_enumerator(atom name, atom value)
{
    return CPP_make_enumerator(name, value ? init_value_make(0, value) : nullptr, nullptr, nullptr);
}

// ---- Namespaces and using ----

void act_namespace_open(atom name)
{
    class_context cls{};
    cls.key = 3;
    if (!name) {
        ++unnamed_namespaces;
        cls.name = atom_intern(("orlim_unnamed_namespace_" + std::to_string(unnamed_namespaces)).c_str());
    } else {
        cls.name = name;
        class_qualifier qualifier = owner_now();
        // Only an entry whose class key is 3 counts as the same namespace; a class of that name
        // does not reopen.
        if (current_symbol_table)
            if (decl_entry *entry = CPP_find_tag(name, current_symbol_table, TYPE_CLASS, &qualifier))
                if (entry->symbol && CPP_class_of(entry->symbol->type) &&
                    CPP_class_of(entry->symbol->type)->key == 3)
                    cls.reentered = entry->symbol->type;
    }
    CPP_push_scope(ACCESS_PUBLIC, cls.reentered ? 2 : 1, cls.name, cls.reentered, TYPE_CLASS);
    CPP_set_scope_name(cls.name);
    // Marked on the type, not in the context, and read by act_namespace_close, which then makes
    // the names visible in the enclosing scope.
    if (!cls.reentered && !name && CPP_scope_type())
        CPP_scope_type()->unnamed_namespace = 1;
    mark_body(cls);
    state->classes.push_back(cls);
}

void act_namespace_close()
{
    if (state->classes.empty())
        return;
    class_context cls = state->classes.back();
    state->classes.pop_back();
    // Reopened: the members of this body are linked behind those the namespace already has, and
    // the count is taken again over the whole list. With members a and b there and c read now, it
    // becomes 3. Nothing is declared, since the namespace is in the table already.
    if (cls.reentered) {
        class_payload *payload = CPP_class_of(cls.reentered);
        if (payload && cls.first) {
            cls.first->prev = payload->last_member;
            if (payload->last_member)
                payload->last_member->next = cls.first;
            else
                payload->first_member = cls.first;
            payload->last_member = cls.last;
            uint32_t count = 0;
            for (member_cell *m = payload->first_member; m; m = m->next)
                ++count;
            payload->member_count = count;
        }
        CPP_pop_scope();
        return;
    }
    // The type is completed while its scope is current, then the scope is popped, and only then
    // are the using entries added: CPP_add_using has to act on the enclosing scope.
    type_node *type = close_scope_type(cls);
    const bool unnamed = type && type->unnamed_namespace;
    CPP_pop_scope();
    if (!type)
        return;
    symbol_rec *symbol = CPP_make_symbol(nullptr, type, type->owner.in_class, type->owner.scope_type,
                                         CPP_analysis_file);
    decl_entry *result = current_symbol_table
                             ? CPP_declare(CPP_make_decl_entry(symbol, nullptr, nullptr), current_symbol_table,
                                           file_now(), line_now(), 0)
                             : nullptr;
    type_node *declared = result && result->symbol ? result->symbol->type : type;
    if (unnamed || cls.inline_namespace)
        CPP_add_using(declared);
}

void act_namespace_inline()
{
    // The mark takes effect when the body closes, so it has to be set on the namespace just
    // opened, before anything else is opened inside it.
    if (!state->classes.empty() && state->classes.back().key == 3)
        state->classes.back().inline_namespace = true;
}

void act_namespace_alias(atom name, type_node *target)
{
    if (!name || !target)
        return;
    const class_qualifier owner = owner_now();
    type_node *type = CPP_make_type(TYPE_CLASS, nullptr, owner.in_class, owner.scope_type);
    // The alias is a namespace-keyed class with no members, whose single public base is the
    // target; what it stands for is reached through that base.
    type->payload = CPP_make_class_payload(nullptr, name, nullptr, CPP_make_base_cell(target, 0, ACCESS_PUBLIC, 0, nullptr), 3);
    symbol_rec *symbol = CPP_make_symbol(nullptr, type, owner.in_class, owner.scope_type, CPP_analysis_file);
    if (current_symbol_table)
        CPP_declare(CPP_make_decl_entry(symbol, nullptr, nullptr), current_symbol_table, file_now(), line_now(), 0);
}

void act_using_namespace(type_node *target)
{
    if (target)
        CPP_add_using(target);
}

int act_using_tail(decl_value *lookahead, int *parser_token)
{
    std::string text;
    atom last = nullptr;
    decl_value value{};
    int token;
    // The parser may already hold the next token. That one has to be used first, since the scanner
    // is past it; without one, reading starts at the scanner.
    if (lookahead) {
        token = *parser_token;
        value = *lookahead;
    } else {
        token = CPP_analyse_lex(&value, CPP_scan ? CPP_scan->scanner : nullptr);
    }
    for (;;) {
        // The end of the text came before the semicolon. Nothing is recorded, and 0 tells the
        // caller so.
        if (token <= 0) {
            C_CPP_report(3, "SYNTAXERR", "'using' without ';'", file_now(), line_now());
            return 0;
        }
        if (token == ';')
            break;
        // Tokens without a text are left out, the others are joined with blanks: names N and f
        // give the text "N f", and last is f.
        if (value.name) {
            if (!text.empty())
                text += ' ';
            text += value.name;
            last = value.name;
        }
        value = decl_value{};
        token = CPP_analyse_lex(&value, CPP_scan ? CPP_scan->scanner : nullptr);
    }
    *parser_token = ';';
    // The semicolon is left as the parser's token for the grammar to read, and the value of the
    // token it replaces is wiped.
    if (lookahead)
        *lookahead = decl_value{};
    if (!text.empty() && last) {
        // The pair is kept as the whole text and a name-only typedef node
        // carrying the last token.
        type_node *target = CPP_make_type(TYPE_TYPEDEF, CPP_make_typedef_payload(nullptr, last), 0, nullptr);
        CPP_add_alias(atom_intern(text.c_str()), target);
    }
    return 1;
}

// ---- Declarators ----

void *act_unknown_scope_name(atom scope, atom name)
{
    const std::string text = std::string(scope ? scope : "") + "::" + (name ? name : "");
    // in_class set without a scope type is a combination that act_name never makes. act_declarator
    // and act_function_def recognise an unknown qualifier by it.
    return CPP_make_symbol(atom_intern(text.c_str()), nullptr, 1, nullptr, nullptr);
}

void *act_name(atom name, type_node *qualifier)
{
    // This symbol serves only as the declarator under construction: the declarator actions hang a
    // type on it, and the declaring action then makes the symbol that is entered.
    symbol_rec *symbol = CPP_make_symbol(name, nullptr, qualifier ? 1 : 0, qualifier, nullptr);
    return symbol;
}

// Puts a pointer or postfix node at the innermost open end of the
// declarator's type (or makes it the type when there is none yet).
static void *attach_innermost(void *declarator, type_node *node)
{
    symbol_rec *d = as_symbol(declarator);
    if (!d || !node)
        return d;
    if (!d->type) {
        d->type = node;
        return d;
    }
    // The order of calls gives the nesting. If the array of "*a[3]" comes first, the pointer lands
    // in its element: an array of pointers. In "(*a)[3]" the pointer comes first and the array
    // lands in its pointee: a pointer to an array.
    type_node **slot = innermost_slot(&d->type);
    if (slot)
        *slot = node;
    return d;
}

void *act_pointer_declarator(type_node *pointer, void *declarator) { return attach_innermost(declarator, pointer); }

void *act_postfix(void *declarator, type_node *node) { return attach_innermost(declarator, node); }

atom act_tilde(atom name) { return atom_intern((std::string("~") + (name ? name : "")).c_str()); }

// The blank is part of the name: plus gives "operator +", and a search has to spell it the same
// way.
atom act_operator_name(const char *symbol) { return atom_intern((std::string("operator ") + symbol).c_str()); }

atom act_operator_type(type_node *type)
{
    return atom_intern((std::string("operator ") + act_type_text(type)).c_str());
}

type_node *act_array(atom dimension)
{
    return CPP_make_type(TYPE_ARRAY, CPP_make_array_payload(nullptr, dimension, nullptr), 0, nullptr);
}

type_node *act_trailing(type_node *function, type_node *qualifiers)
{
    func_payload *payload = CPP_func_of(function);
    // The qualifiers after the parameter list belong to the signature, not to the result type;
    // without a signature they are dropped.
    if (payload && payload->signature)
        payload->signature->trailing = qualifiers;
    return function;
}

type_node *act_pure(type_node *function) { return function; }

type_node *act_function(void *parameters, int ellipsis)
{
    chain *c = static_cast<chain *>(parameters);
    param_cell *first = c ? static_cast<param_cell *>(c->first) : nullptr;
    param_cell *last = c ? static_cast<param_cell *>(c->last) : nullptr;
    // "(void)" is an empty list that still counts one parameter, so that a
    // prototype without parameters stays apart from a declaration without
    // prototype "()".
    bool void_list = false;
    if (first && first == last && first->symbol && !first->symbol->name && first->symbol->type &&
        first->symbol->type->kind == TYPE_VOID) {
        first = last = nullptr;
        void_list = true;
    }
    if (ellipsis) {
        // The payload's word tells the printer the ellipsis follows other
        // parameters, so "(int a, ...)" prints with its comma.
        type_node *e = CPP_make_type(TYPE_ELLIPSIS, CPP_make_ellipsis_payload(first ? 1 : 0), 0, nullptr);
        param_cell *cell = CPP_make_member_entry(CPP_make_symbol(nullptr, e, 0, nullptr, nullptr), nullptr, last);
        if (last)
            last->next = cell;
        else
            first = cell;
        last = cell;
    }
    // The counts are 0 for "()", 1 for "(void)", 1 for "(...)" and 2 for "(int a, ...)", because
    // the ellipsis is a cell like any other.
    uint32_t count = void_list && !ellipsis ? 1 : 0;
    for (param_cell *p = first; p; p = p->next)
        ++count;
    signature_rec *signature = CPP_make_signature(count, first, last, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                                  nullptr);
    return CPP_make_type(TYPE_FUNCTION, CPP_make_func_payload(nullptr, signature), 0, nullptr);
}

void *act_param_list(void *list, void *cell)
{
    chain *c = static_cast<chain *>(list);
    if (!c)
        c = new_chain();
    auto *p = static_cast<param_cell *>(cell);
    if (!p)
        return c;
    p->prev = static_cast<param_cell *>(c->last);
    // Cuts any link the cell brought with it, so the new last cell also ends the list.
    p->next = nullptr;
    if (c->last)
        static_cast<param_cell *>(c->last)->next = p;
    else
        c->first = p;
    c->last = p;
    return c;
}

void *act_param(type_node *specifier, void *declarator, void *init)
{
    symbol_rec *d = as_symbol(declarator);
    // The specifier is used as it is, without the copy that composed_type makes: a parameter has
    // one declarator, so no second one shares the node. An unnamed parameter keeps a null name,
    // which is what the test for "(void)" in act_function looks at.
    type_node *type = specifier;
    atom name = nullptr;
    if (d) {
        name = d->name;
        if (d->type)
            type = CPP_compose_type(type, d->type, file_now(), line_now());
    }
    symbol_rec *symbol = CPP_make_symbol(name, type, 0, nullptr, CPP_analysis_file);
    symbol->init = static_cast<init_value_tree *>(init);
    return CPP_make_member_entry(symbol, nullptr, nullptr);
}

void act_clear_parameter_storage() {}

type_node *act_type_id(type_node *specifier, void *declarator)
{
    symbol_rec *d = as_symbol(declarator);
    if (!d || !d->type)
        return specifier;
    return CPP_compose_type(specifier, d->type, file_now(), line_now());
}

type_node *act_pointer(int kind, type_node *qualifiers, type_node *member_class)
{
    type_node *node = kind == '&' ? CPP_make_type(TYPE_REFERENCE, CPP_make_ref_payload(nullptr), 0, nullptr)
                                  : CPP_make_type(TYPE_POINTER, CPP_make_ptr_payload(nullptr, member_class), 0, nullptr);
    if (!qualifiers)
        return node;
    // "* const": the qualifier wraps the pointer.
    qual_payload *q = CPP_qual_of(qualifiers);
    if (!q)
        return node;
    // With several qualifiers, as in "* const volatile", the pointer goes below the innermost one
    // and the outermost is returned. after marks the qualifier directly above the pointer as one
    // written behind it.
    type_node *outer = qualifiers;
    while (CPP_qual_of(outer) && CPP_qual_of(outer)->type)
        outer = CPP_qual_of(outer)->type;
    CPP_qual_of(outer)->type = node;
    CPP_qual_of(outer)->after = 1;
    return qualifiers;
}

// ---- Templates ----

void act_template_open()
{
    template_context t{};
    t.key = 9;
    t.line = line_now();
    // The template has a scope of its own, which must be pushed before its type can be read; that
    // type later becomes the template itself.
    CPP_push_scope(ACCESS_PUBLIC, 1, nullptr, nullptr, TYPE_TEMPLATE);
    t.scope_type = CPP_scope_type();
    t.tree = CPP_decl_node_make(DECL_LIST, uint32_t(t.line));
    mark_body(t);
    state->templates.push_back(t);
}

void act_template_parameters(void *list)
{
    if (state->templates.empty())
        return;
    chain *c = static_cast<chain *>(list);
    state->templates.back().params = c ? static_cast<param_cell *>(c->first) : nullptr;
    state->templates.back().last_param = c ? static_cast<param_cell *>(c->last) : nullptr;
    // The scope is given the head of the finished parameter list, so this belongs between the
    // parameters and the declaration they apply to.
    CPP_set_first_template_param(state->templates.back().params);
}

void *act_template_param(atom name, type_node *default_type, void *)
{
    // A type parameter stands for a class marked as such.
    type_node *stand_in = CPP_make_type(TYPE_CLASS, nullptr, 0, nullptr);
    class_payload *payload = CPP_make_class_payload(nullptr, name, nullptr, nullptr, 0);
    payload->instance_state = 3;
    stand_in->payload = payload;
    symbol_rec *symbol = CPP_make_symbol(name, stand_in, 0, nullptr, CPP_analysis_file);
    param_cell *cell = CPP_make_member_entry(symbol, nullptr, nullptr);
    // Here a default is a type, whereas act_template_value_param keeps one as an initialiser text.
    cell->default_type = default_type;
    return cell;
}

void *act_template_value_param(type_node *type, atom name, atom default_text)
{
    symbol_rec *symbol = CPP_make_symbol(name, type, 0, nullptr, CPP_analysis_file);
    // For "template <int N = 4>" the symbol is N with type int, and its initialiser is a leaf with
    // the text "4".
    symbol->init = default_text ? init_value_make(0, default_text) : nullptr;
    return CPP_make_member_entry(symbol, nullptr, nullptr);
}

void act_template_word()
{
    if (!state->templates.empty())
        ++state->templates.back().words;
}

static void append_word(template_context &t, decl_node *node)
{
    node->parent = t.tree;
    if (t.last_word)
        t.last_word->next = node;
    else
        t.tree->child = node;
    t.last_word = node;
}

void act_template_text(atom text, int kind)
{
    if (state->templates.empty())
        return;
    template_context &t = state->templates.back();
    // In "template <class T> class V" the key is set at word 0, so the text that arrives while
    // words is 1, V, becomes the class name. With the key still 9 no name is taken here, and
    // act_template_tail finds a function's name in the tree.
    if (kind == 0 && t.words == 1 && t.key != 9 && !t.name)
        t.name = text;
    decl_node *node = CPP_decl_node_make(kind == 1 ? DECL_PARAMS : kind == 2 ? DECL_ARRAY
                                                                 : kind == 3 ? DECL_THROW
                                                                             : DECL_NAME,
                                         uint32_t(line_now()));
    node->text = text ? text : atom_intern("");
    // Tells act_template_tail that the declaration has a parameter list, which rules out a class
    // template.
    if (kind == 1)
        t.has_params = 1;
    append_word(t, node);
}

void act_template_key(uint32_t key)
{
    if (state->templates.empty())
        return;
    template_context &t = state->templates.back();
    // Only a key at the very start decides the kind. The word joins the tree in any case, so that
    // the declaration can be read back in full.
    if (t.words == 0)
        t.key = key;
    act_template_text(key == 0 ? "class" : key == 1 ? "struct" : "union", 0);
    if (t.words == 0)
        t.name = nullptr;
}

namespace {
// One out-of-class member definition of a class template.
struct member_definition {
    decl_node *tree;
    member_definition *next;
};
} // namespace

// «template <class T> int V<T>::f() ...»: the words name a member of a class
// template through a "::" path before any parameter list; the tree joins
// the template's list of out-of-class member definitions. A path that
// reaches no class template declares nothing.
static bool attach_member_definition(template_context &t)
{
    atom owner = nullptr;
    bool qualified = false;
    int depth = 0;
    // In "int V<T>::f()" owner is first int, then V; T stands at depth 1 and is ignored, and the
    // "::" back at depth 0 ends the search with V. Only the name before the first such "::" is
    // looked up.
    for (decl_node *n = t.tree->child; n; n = n->next) {
        if (n->kind == DECL_PARAMS)
            break;
        if (n->kind != DECL_NAME || !n->text)
            continue;
        if (strcmp(n->text, "<") == 0)
            ++depth;
        else if (strcmp(n->text, ">") == 0)
            depth = depth > 0 ? depth - 1 : 0;
        else if (depth == 0 && strcmp(n->text, "::") == 0) {
            qualified = true;
            break;
        } else if (depth == 0)
            owner = n->text;
    }
    // No path, so this is not a member definition: the scope is left untouched and
    // act_template_tail goes on.
    if (!qualified)
        return false;
    // The scope goes first, because the owner and the tag search below must see the scope around
    // the template. From here on the result is true, even when no template is found, since the
    // declaration has been dealt with.
    CPP_pop_scope();
    t.scope_type = nullptr;
    if (!owner || !current_symbol_table)
        return true;
    class_qualifier qualifier = owner_now();
    decl_entry *entry = CPP_find_tag(owner, current_symbol_table, TYPE_TEMPLATE, &qualifier);
    template_payload *payload = entry && entry->symbol ? CPP_template_of(entry->symbol->type) : nullptr;
    // Only a function template has a declarator, and it can have no members defined outside it.
    if (!payload || payload->declarator)
        return true;
    auto *cell = static_cast<member_definition *>(CPP_model_alloc(sizeof(member_definition)));
    cell->tree = t.tree;
    // word2 holds the first definition, word3 the last
    if (auto *last = static_cast<member_definition *>(payload->word3))
        last->next = cell;
    else
        payload->word2 = cell;
    payload->word3 = cell;
    return true;
}

// Declares a function template held by scope_type (a template scope type)
// in the current scope; a template of that name whose declarator prints
// the same takes the definition flag instead, and then nothing is declared
// (none is the result, the caller keeps the records).
static decl_entry *declare_function_template(type_node *scope_type, atom name, param_cell *params,
                                             param_cell *last_param, decl_node *tree, int defined, int32_t line)
{
    if (!current_symbol_table)
        return nullptr;
    // The match takes the declarator tree into account, so templates of one name with different
    // parameters can stand side by side.
    if (decl_entry *existing = CPP_find_template_instance(name, tree, current_symbol_table)) {
        if (defined && existing->symbol && CPP_template_of(existing->symbol->type))
            CPP_template_of(existing->symbol->type)->defined = 1;
        return nullptr;
    }
    // The type that served as the template's scope now becomes the template. The owner is read
    // from the current scope, so a caller must have popped the template's scope before.
    scope_type->kind = TYPE_TEMPLATE;
    scope_type->payload = CPP_make_template_payload(name, params, last_param, 0, nullptr, nullptr, 0, tree);
    if (template_payload *payload = CPP_template_of(scope_type)) {
        payload->defined = defined ? 1 : 0;
        payload->word4 = uint32_t(line);
    }
    const class_qualifier owner = owner_now();
    scope_type->owner = owner;
    symbol_rec *symbol = CPP_make_symbol(nullptr, scope_type, owner.in_class, owner.scope_type, CPP_analysis_file);
    return CPP_declare(CPP_make_decl_entry(symbol, nullptr, nullptr), current_symbol_table, file_now(), line_now(),
                       0);
}

void act_template_tail(atom text, int kind)
{
    if (state->templates.empty())
        return;
    template_context &t = state->templates.back();
    type_node *scope_type = t.scope_type;
    // An earlier tail has already popped the scope of this template and used its type, so a second
    // one is an error.
    if (!scope_type) {
        C_CPP_report(3, "TEMPLADEC", "", file_now(), line_now());
        return;
    }
    // Class or struct with a name and no parameter list. A union, with key 2, and a declaration
    // without a leading key, with 9, do not come in here. A kind other than 1 means a forward
    // declaration, whose body stays null.
    if (t.key <= 1 && t.name && !t.has_params) {
        // A class template, with its body or forward.
        atom body = kind == 1 ? text : nullptr;
        scope_type->kind = TYPE_TEMPLATE;
        scope_type->payload = CPP_make_template_payload(t.name, t.params, t.last_param, t.key, body,
                                                        nullptr, 0, nullptr);
        template_payload *payload = CPP_template_of(scope_type);
        if (payload) {
            // The template keeps the file and the line where it began, next to the text of its
            // body.
            payload->word1 = const_cast<char *>(CPP_analysis_file);
            payload->word4 = uint32_t(t.line);
        }
        CPP_pop_scope();
        // Cleared in the stored context as well, so act_template_end will not pop a second scope.
        // The owner is taken after the pop, and so is the scope around the template.
        state->templates.back().scope_type = nullptr;
        const class_qualifier owner = owner_now();
        scope_type->owner = owner;
        symbol_rec *symbol = CPP_make_symbol(nullptr, scope_type, owner.in_class, owner.scope_type, CPP_analysis_file);
        if (current_symbol_table)
            CPP_declare(CPP_make_decl_entry(symbol, nullptr, nullptr), current_symbol_table, file_now(), line_now(), 0);
        return;
    }
    if (attach_member_definition(t))
        return;
    if (t.has_params) {
        // A function template: its name is the word before the parameter list.
        atom name = nullptr;
        // The last name before the parameter list wins: for "T max(T a, T b)" the names are T and
        // max, and max is the template's name.
        for (decl_node *n = t.tree->child; n; n = n->next) {
            if (n->kind == DECL_PARAMS)
                break;
            if (n->kind == DECL_NAME)
                name = n->text;
        }
        if (!name) {
            C_CPP_report(3, "TEMPLADEC", "", file_now(), line_now());
            return;
        }
        CPP_pop_scope();
        state->templates.back().scope_type = nullptr;
        // The tail's kind is passed on as the definition flag, so any kind other than 0 marks the
        // function template as defined.
        declare_function_template(scope_type, name, t.params, t.last_param, t.tree, kind, t.line);
        return;
    }
    // An out-of-class member of a class template: nothing to declare here.
}

void act_template_end()
{
    if (state->templates.empty())
        return;
    // Pops only a scope that no tail has popped yet; the context itself goes in either case.
    if (state->templates.back().scope_type)
        CPP_pop_scope();
    state->templates.pop_back();
}

void act_template_abort()
{
    if (state->templates.empty())
        return;
    act_template_end();
}

void act_explicit_instance(type_node *template_type, atom name, void *arguments)
{
    act_template_id(template_type, name, arguments);
}

void act_instantiate_function(type_node *specifier, void *declarator)
{
    symbol_rec *d = as_symbol(declarator);
    CPP_registers.specifier = nullptr;
    if (!d || !d->name || !current_symbol_table)
        return;
    class_qualifier qualifier = owner_now();
    decl_entry *entry = CPP_find_tag(d->name, current_symbol_table, TYPE_TEMPLATE, &qualifier);
    type_node *template_type = entry && entry->symbol ? entry->symbol->type : nullptr;
    const template_payload *payload = CPP_template_of(template_type);
    // A class template has no declarator, so its name is refused here just like an unknown one.
    if (!payload || !payload->declarator) {
        C_CPP_report(3, "TEMINSINC", d->name, file_now(), line_now());
        return;
    }
    type_node *type = composed_type(specifier, d);
    if (!type || type->kind != TYPE_FUNCTION)
        return;
    // The same signature has been declared before: the type just composed is released and the
    // existing function stays.
    if (CPP_find_method(d->name, current_symbol_table, type, &qualifier, 0)) {
        CPP_free_type(&type, current_symbol_table, 0, 0, 0);
        return;
    }
    // Links the instance to the template it comes from; this is set before the symbol is entered.
    type->template_of = template_type;
    symbol_rec *symbol = CPP_make_symbol(d->name, type, qualifier.in_class, qualifier.scope_type, CPP_analysis_file);
    symbol->linkage = linkage_now();
    declare_now(symbol);
}

void *act_template_argument(type_node *type, atom text)
{
    // An argument is either a type or a text: in "V<int, 3>" the first cell has the type int and
    // no name, the second the name "3" and no type.
    symbol_rec *symbol = CPP_make_symbol(type ? nullptr : text, type, 0, nullptr, CPP_analysis_file);
    return CPP_make_member_entry(symbol, nullptr, nullptr);
}

// ---- Texts ----

atom act_type_text(type_node *type)
{
    if (!type)
        return atom_intern("");
    std::string prefix, middle, suffix;
    CPP_print_decl(type, prefix, middle, suffix, 0, "", 1, 0, PRINT_TEMPLATE_ARG, nullptr);
    std::string text = prefix;
    // A prefix "int" with the middle "*" gives "int *". The blank is put in only when both sides
    // have text, and trailing blanks are cut so that equal types give equal atoms.
    if (!middle.empty() || !suffix.empty())
        text += (text.empty() ? "" : " ") + middle + suffix;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return atom_intern(text.c_str());
}

atom act_last_storage()
{
    std::string words;
    CPP_storage_words(state->last_storage, words);
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return atom_intern(words.c_str());
}

namespace {

// Joined texts past this length grow outside the atom table.
constexpr size_t GROWING_TEXT_MIN = 256;

// The growing texts, by the address of their characters. Each one is the
// value of exactly one parser-stack slot: the reduction that takes it as
// an operand consumes it, so it may be extended or released there.
std::unordered_map<const char *, std::unique_ptr<std::string>> &growing_texts()
{
    static std::unordered_map<const char *, std::unique_ptr<std::string>> texts;
    return texts;
}

std::unique_ptr<std::string> take_growing(const char *text)
{
    auto &texts = growing_texts();
    auto found = text ? texts.find(text) : texts.end();
    if (found == texts.end())
        return nullptr;
    // The string is moved out before its entry is erased, so its characters keep their address and
    // the pointer stays valid for as long as the caller holds the result.
    std::unique_ptr<std::string> owned = std::move(found->second);
    texts.erase(found);
    return owned;
}

atom joined(std::initializer_list<const char *> parts)
{
    auto part = parts.begin();
    // When the left operand is already growing, the new parts are appended to it instead of
    // copying everything again, so a long chain of joins does not copy its whole text at each
    // step.
    std::unique_ptr<std::string> text = take_growing(*part);
    if (!text) {
        size_t length = 0;
        for (const char *p : parts)
            length += p ? std::strlen(p) : 0;
        // Parts of 255 characters together become an ordinary atom; from 256 on they start a
        // growing text with twice the room it needs.
        if (length < GROWING_TEXT_MIN) {
            std::string small;
            for (const char *p : parts)
                small += p ? p : "";
            return atom_intern(small.c_str());
        }
        text = std::make_unique<std::string>();
        text->reserve(2 * length);
    } else {
        ++part; // the left operand's own text goes on growing
    }
    for (; part != parts.end(); ++part) {
        if (std::unique_ptr<std::string> operand = take_growing(*part))
            *text += *operand; // consumed here: released with this step
        else if (*part)
            *text += *part;
    }
    // Read after the last append, since growing may move the characters. The map entry takes over
    // the string itself, so the address used as key stays right. The result is not interned and
    // must go through act_text before it is kept.
    const char *characters = text->c_str();
    growing_texts().emplace(characters, std::move(text));
    return characters;
}

} // namespace

atom act_join3(atom a, const char *b, atom c)
{
    // With both operands missing there is no expression, and the operator text alone is not
    // returned. One missing operand just adds nothing.
    if (!a && !c)
        return nullptr;
    return joined({a, b, c});
}

atom act_join5(atom a, const char *b, atom c, const char *d, atom e)
{
    return joined({a, b, c, d, e});
}

atom act_text(atom text)
{
    // Turns a growing text into a lasting atom and releases it; the pointer passed in is dead
    // afterwards, so use the result. Any other text comes back unchanged.
    std::unique_ptr<std::string> growing = take_growing(text);
    return growing ? atom_intern(growing->c_str()) : text;
}

// A growing text that no join or act_text has taken remains in this count.
size_t act_growing_text_count() { return growing_texts().size(); }

atom act_scope_text(type_node *type)
{
    atom name = type ? CPP_payload_name(type) : nullptr;
    return name ? name : atom_intern("");
}

void *act_save_state()
{
    // The caller owns the returned state and has to give it back to act_restore_state, which
    // deletes the one used in between.
    action_state *saved = state;
    state = new action_state;
    return saved;
}

void act_restore_state(void *saved)
{
    // Null leaves the current state in place, so a save that never took place can be undone
    // without harm.
    if (!saved)
        return;
    delete state;
    state = static_cast<action_state *>(saved);
}

void act_reset_state()
{
    // The statics beside the state object are cleared too, because replacing the object does not
    // reach them.
    delete state;
    state = new action_state;
    pending_inits = nullptr;
    constructed_arguments_clear();
}

// Set by the instantiation before it analyses an instance text.
void act_set_instance_target(type_node *type) { state->instance_target = type; }
