// The scope stack, using-directives and namespace aliases, the temporary-type
// lists and the template instantiation state.
#include "analyser_callback.h"
#include "decl_model.h"
#include "model_internal.h"

#include "sysio.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Keeps the working state of a declaration analysis: a stack of open scopes, using-directives and
// aliases, four lists of temporary types, and the bindings and frames of template instantiations.
// The state hangs on shared file-level pointers. A scope is pushed first and then filled in by the
// setters, and lookups walk from the innermost scope outwards. An instantiation brackets its work
// with CPP_save_scope_state and CPP_restore_scope_state, which set the outer state aside and bring
// it back, while the stack of frames stays visible across the nesting.
scope_rec *current_scope = nullptr;

// The number of times each type is on one temporary-type list: open
// addressing over the type addresses, without a block per entry. An entry
// whose count falls to zero stays (as a zero) until the table grows, when
// only the entries still counted are kept, or until the list empties.
class type_counts {
public:
    // The type must not be null, because a null type marks an empty slot; CPP_level_push checks
    // this before it calls.
    void add(const type_node *type)
    {
        // Keeps the table at most half full, so that a probe in find meets an empty slot. With 64
        // slots the 32nd type still fits (2 * 32 = 64), and the 33rd makes the table grow first.
        if (2 * (used + 1) > entries.size())
            grow();
        entry &e = find(type);
        // A type whose count fell to zero still has its slot, so adding it again only raises the
        // count and leaves used alone.
        if (!e.type) {
            e.type = type;
            ++used;
        }
        ++e.count;
    }
    void remove(const type_node *type)
    {
        if (entries.empty())
            return;
        // The slot keeps its type even at count zero. Emptying it would cut the probe run of
        // another type stored behind it, and find would then miss that type.
        entry &e = find(type);
        if (e.type && e.count)
            --e.count;
    }
    bool contains(const type_node *type) const
    {
        // A table that has not grown yet has no slots, and the mask in find would be computed from
        // size 0.
        if (entries.empty())
            return false;
        const entry &e = const_cast<type_counts *>(this)->find(type);
        return e.type && e.count;
    }
    void clear()
    {
        // Keeps the allocated size for the next use of the list, and skips the fill when no slot
        // was taken.
        if (used) {
            std::fill(entries.begin(), entries.end(), entry{});
            used = 0;
        }
    }

private:
    struct entry {
        const type_node *type = nullptr;
        uint32_t count = 0;
    };
    std::vector<entry> entries; // a power of two in size, at most half used
    // Counts the occupied slots, those with a zero count included, since these lengthen the probes
    // too.
    size_t used = 0;

    // Gives the slot of the type, or the empty slot where it would go. The caller tells the two
    // apart by the slot's type. The loop ends only because the table has at least one empty slot.
    entry &find(const type_node *type)
    {
        uint64_t h = reinterpret_cast<uintptr_t>(type);
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 32;
        // The size is a power of two, so the mask both reduces the hash and wraps the probe from
        // the last slot to the first.
        const size_t mask = entries.size() - 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask)
            if (entries[i].type == type || !entries[i].type)
                return entries[i];
    }
    void grow()
    {
        std::vector<entry> old;
        old.swap(entries);
        // Only types still counted decide the new size, so a table filled by zero entries can be
        // rebuilt without becoming larger.
        size_t live = 0;
        for (const entry &e : old)
            live += e.type && e.count;
        size_t size = 64;
        // Leaves the new table at most about a quarter full. With 10 live types 4 * 11 = 44 fits
        // in 64 slots; with 32 live types 4 * 33 = 132 leads to 256.
        while (size < 4 * (live + 1))
            size *= 2;
        entries.assign(size, entry{});
        used = 0;
        for (const entry &e : old)
            if (e.type && e.count) {
                // Each type occurs once in the old table, so find gives an empty slot here and the
                // whole entry, count included, can be copied.
                find(e.type) = e;
                ++used;
            }
    }
};

// A temporary-type list with the count of each type on it, so that the
// membership test stays cheap on lists of many thousand types.
struct level_list {
    // The list and its counts must change together: a cell linked or unlinked without the matching
    // add or remove would make CPP_level_contains give a wrong answer.
    level_cell *head = nullptr;
    type_counts counts;
};
// Indexed by the list number that callers pass. Lists 1 and 3 are treated differently from the
// others when CPP_level_pop releases a type.
level_list levels[4];
template_binding *bindings = nullptr;
// The newest instantiation frame. Frames are linked through older and newer, and lookups go from
// the newest to the oldest.
instance_frame *top_frame = nullptr;
// This pointer and the next are only stored and handed back as a pair; nothing here reads through
// them or frees them.
void *pending_a = nullptr;
void *pending_b = nullptr;

// The chains built from these records rely on zeroed memory: a new record is expected to have null
// links and cleared flags without further assignment.
template <typename T> T *heap_record()
{
    return static_cast<T *>(mem_calloc(1, sizeof(T)));
}

// Reads the link before the cell is freed, and clears the caller's head so that a second call
// finds an empty list.
void free_instance_cells(instance_cell **head)
{
    for (instance_cell *cell = *head; cell;) {
        instance_cell *next = cell->next;
        mem_free(cell);
        cell = next;
    }
    *head = nullptr;
}

} // namespace

// Holds the directives added while no open scope has a type. The cells are arena records, so the
// head has to be dropped when the arena goes.
using_cell *CPP_global_using = nullptr;
alias_cell *CPP_global_aliases = nullptr;
// Its value is not interpreted here; it is set aside, zeroed for the instantiation and put back
// afterwards.
uint32_t CPP_scope_state_word = 0;

// Owns the outer scopes, bindings and list cells from CPP_save_scope_state until
// CPP_restore_scope_state takes them back. The frames are not part of it, because lookups of
// instances must still reach the outer ones.
struct scope_save {
    level_list levels[4];
    scope_rec *scope;
    uint32_t state_word;
    template_binding *bindings;
    void *pending_a;
    void *pending_b;
};

// ---- Scope stack ----

class_qualifier CPP_current_owner()
{
    return current_scope ? current_scope->owner : class_qualifier{0, nullptr};
}

// Mode 1 gives the scope a type found or made here, mode 2 adopts the type passed in, and with
// other modes the scope has no owner. The name serves only to find the type of an outermost scope
// in mode 1; it is not stored in the scope, which is what CPP_set_scope_name is for.
void CPP_push_scope(uint32_t access, int mode, atom name, type_node *type, uint32_t kind)
{
    class_qualifier owner{0, nullptr};
    if (mode == 1) {
        type_node *scope_type;
        // Inside an open scope the new type is owned by that scope's own owner, which builds the
        // chain of outer types that later lookups follow.
        if (current_scope)
            scope_type = CPP_make_type(kind, nullptr, current_scope->owner.in_class, current_scope->owner.scope_type);
        else if (name && *name && model_current_table()) {
            // The name is entered before the search, so that a scope name seen for the first time
            // can be found as well.
            CPP_add_scope_name(name, model_current_table());
            scope_type = CPP_find_scope_type(name, model_current_table());
        } else
            scope_type = CPP_make_type(kind, nullptr, 0, nullptr);
        owner = {1, scope_type};
    } else if (mode == 2) {
        owner = type ? class_qualifier{1, type} : class_qualifier{0, nullptr};
    }
    auto *scope = heap_record<scope_rec>();
    scope->access = access;
    scope->owner = owner;
    scope->parent = current_scope;
    current_scope = scope;
}

// Frees only the stack record. The owner type and the member, base and parameter cells it pointed
// to are not touched.
void CPP_pop_scope()
{
    if (!current_scope)
        return;
    scope_rec *parent = current_scope->parent;
    mem_free(current_scope);
    current_scope = parent;
}

// Releases the type but leaves the scope on the stack with in_class still 1, so afterwards
// CPP_scope_in_class gives 1 while CPP_scope_type gives null.
void CPP_discard_scope_type()
{
    if (current_scope && current_scope->owner.in_class == 1 && current_scope->owner.scope_type) {
        CPP_free_type(&current_scope->owner.scope_type, model_current_table(), 1, 0, 1);
        current_scope->owner.scope_type = nullptr;
    }
}

void CPP_set_access(uint32_t value)
{
    if (current_scope)
        current_scope->access = value;
}

void CPP_set_scope_name(atom name)
{
    if (current_scope)
        current_scope->scope_name = name;
}

void CPP_add_specifier(uint32_t bit)
{
    if (current_scope)
        current_scope->specifiers |= bit;
}

void CPP_clear_specifiers()
{
    if (current_scope)
        current_scope->specifiers = 0;
}

void CPP_set_reentered(uint32_t value)
{
    if (current_scope)
        current_scope->reentered = value;
}

// Only the first cell counts; later calls change nothing until CPP_forget_first_member clears it.
void CPP_set_first_member(member_cell *cell)
{
    if (current_scope && !current_scope->first_member)
        current_scope->first_member = cell;
}

// Must be called before the recorded cell goes away, as the scope would otherwise keep pointing to
// it. A cell other than the recorded one is ignored.
void CPP_forget_first_member(const member_cell *cell)
{
    if (current_scope && current_scope->first_member == cell)
        current_scope->first_member = nullptr;
}

void CPP_set_first_base(base_cell *cell)
{
    if (current_scope && !current_scope->first_base)
        current_scope->first_base = cell;
}

void CPP_set_first_template_param(param_cell *cell)
{
    if (current_scope && !current_scope->first_template_param)
        current_scope->first_template_param = cell;
}

uint32_t CPP_scope_access()
{
    return current_scope ? current_scope->access : ACCESS_PUBLIC;
}

uint32_t CPP_scope_in_class()
{
    return current_scope ? current_scope->owner.in_class : 0;
}

type_node *CPP_scope_type()
{
    return current_scope ? current_scope->owner.scope_type : nullptr;
}

atom CPP_scope_name()
{
    return current_scope ? current_scope->scope_name : nullptr;
}

uint32_t CPP_scope_specifiers()
{
    return current_scope ? current_scope->specifiers : 0;
}

uint32_t CPP_scope_reentered()
{
    return current_scope ? current_scope->reentered : 0;
}

// Reads the enclosing record on the stack, unlike the CPP_scope_owner functions below, which
// follow the ownership of the types.
uint32_t CPP_parent_specifiers()
{
    return current_scope && current_scope->parent ? current_scope->parent->specifiers : 0;
}

// Gives the address of the innermost record as an identity to compare; it is valid only while that
// scope stays open.
const void *CPP_scope_marker() { return current_scope; }

int CPP_in_scope()
{
    return current_scope ? 1 : 0;
}

// Goes one step out from the scope's type through the type's own owner, so the result does not
// depend on which scopes are still open.
uint32_t CPP_scope_owner_in_class()
{
    type_node *type = CPP_scope_type();
    return type ? type->owner.in_class : 0;
}

type_node *CPP_scope_owner_type()
{
    type_node *type = CPP_scope_type();
    return type ? type->owner.scope_type : nullptr;
}

uint32_t CPP_scope_owner_owner_in_class()
{
    type_node *type = CPP_scope_owner_type();
    return type ? type->owner.in_class : 0;
}

type_node *CPP_scope_owner_owner_type()
{
    type_node *type = CPP_scope_owner_type();
    return type ? type->owner.scope_type : nullptr;
}

// Tells whether the type belongs to an open scope. Without a name slot any matching scope is
// enough. With one, unnamed matches are passed over and the search goes on outwards; when it
// fails, *name keeps its old value, so callers set it to null first.
int CPP_open_scope_name(const type_node *type, atom *name)
{
    for (scope_rec *scope = current_scope; scope; scope = scope->parent) {
        if (scope->owner.in_class != 1 || scope->owner.scope_type != type)
            continue;
        if (!name)
            return 1;
        if (scope->scope_name) {
            *name = scope->scope_name;
            return 1;
        }
    }
    return 0;
}

member_cell *CPP_scope_first_member(const type_node *type)
{
    for (scope_rec *scope = current_scope; scope; scope = scope->parent)
        if (scope->owner.scope_type == type && scope->first_member)
            return scope->first_member;
    return nullptr;
}

// A base recorded on an open scope of the type comes before the list in the class payload, which
// serves when no such scope has one.
base_cell *CPP_scope_first_base(const type_node *type)
{
    for (scope_rec *scope = current_scope; scope; scope = scope->parent)
        if (scope->owner.scope_type == type && scope->first_base)
            return scope->first_base;
    if (class_payload *payload = CPP_class_of(type))
        return payload->first_base;
    return nullptr;
}

// Stops at the innermost scope of that name and gives its type, which can be null, so null does
// not prove that no scope has the name.
type_node *CPP_find_open_scope(const char *name, int include_current)
{
    scope_rec *scope = current_scope;
    if (scope && !include_current)
        scope = scope->parent;
    for (; scope; scope = scope->parent)
        if (text_equal(scope->scope_name, name))
            return scope->owner.scope_type;
    return nullptr;
}

// Looks at the parameters of the innermost scope only and not at those of enclosing scopes. The
// name is written only when a symbol's name matches.
param_cell *CPP_find_template_param(const char *name, atom *out_name)
{
    if (!current_scope)
        return nullptr;
    for (param_cell *cell = current_scope->first_template_param; cell; cell = cell->next) {
        if (!cell->symbol)
            return cell;
        if (text_equal(cell->symbol->name, name)) {
            if (out_name)
                *out_name = cell->symbol->name;
            return cell;
        }
    }
    return nullptr;
}

// Finds the named open scope of the type, then the nearest template scope from there outwards,
// that scope itself included.
type_node *CPP_template_scope_of(const type_node *type)
{
    scope_rec *named = current_scope;
    for (; named; named = named->parent)
        if (named->owner.scope_type == type && named->scope_name)
            break;
    if (!named)
        return nullptr;
    for (scope_rec *scope = named; scope; scope = scope->parent) {
        type_node *scope_type = scope->owner.scope_type;
        if (scope_type && scope_type->kind == TYPE_TEMPLATE) {
            // The lookup has a side effect: an unnamed template scope takes the name of the scope
            // found inside it, so later searches by name can find it.
            if (!scope->scope_name)
                scope->scope_name = named->scope_name;
            return scope_type;
        }
    }
    return nullptr;
}

// ---- Using-directives and aliases ----

void CPP_add_using(type_node *target)
{
    auto *cell = static_cast<using_cell *>(model_alloc_tagged(sizeof(using_cell), REC_PLAIN));
    cell->target = target;
    // New cells go to the front, so the latest directive is met first. A scope that has no type
    // counts as global here.
    if (type_node *scope_type = CPP_scope_type()) {
        cell->next = scope_type->using_list;
        scope_type->using_list = cell;
    } else {
        cell->next = CPP_global_using;
        CPP_global_using = cell;
    }
}

void CPP_add_alias(atom alias_name, type_node *target)
{
    if (!alias_name || !target)
        return;
    auto *cell = static_cast<alias_cell *>(model_alloc_tagged(sizeof(alias_cell), REC_PLAIN));
    cell->alias_name = alias_name;
    cell->target = target;
    if (type_node *scope_type = CPP_scope_type()) {
        cell->next = scope_type->alias_list;
        scope_type->alias_list = cell;
    } else {
        cell->next = CPP_global_aliases;
        CPP_global_aliases = cell;
    }
}

// ---- Temporary-type lists ----

namespace {

// Cells of the level lists come and go by the hundred in one analysis: a
// released cell is kept for the next push (outside the sanitizer build,
// where every cell is a heap block of its own so that its uses are checked).
#if !defined(__SANITIZE_ADDRESS__)
level_cell *spare_cells = nullptr;
#endif

level_cell *take_cell()
{
#if !defined(__SANITIZE_ADDRESS__)
    if (level_cell *cell = spare_cells) {
        // The link is read before the cell is reset, because the reset wipes it. Without the reset
        // the next user would see the old type and link.
        spare_cells = cell->next;
        *cell = level_cell{};
        return cell;
    }
#endif
    return heap_record<level_cell>();
}

void give_back(level_cell *cell)
{
#if defined(__SANITIZE_ADDRESS__)
    mem_free(cell);
#else
    cell->next = spare_cells;
    spare_cells = cell;
#endif
}

} // namespace

// A null type gets a cell but no count. With a list number above 3 the cell is returned without
// being on any list.
level_cell *CPP_level_push(type_node *type, uint32_t list)
{
    auto *cell = take_cell();
    cell->type = type;
    if (list <= 3) {
        cell->next = levels[list].head;
        levels[list].head = cell;
        if (type)
            levels[list].counts.add(type);
    }
    return cell;
}

void CPP_level_pop(uint32_t list, int release, symbol_table *table)
{
    if (list > 3 || !levels[list].head)
        return;
    level_cell *cell = levels[list].head;
    levels[list].head = cell->next;
    if (cell->type)
        levels[list].counts.remove(cell->type);
    // An empty list has no type left to count, so this is the cheap moment to drop the zero
    // entries.
    if (!levels[list].head)
        levels[list].counts.clear();
    // Types on list 3 are unlinked but not released, even when a release is asked for.
    if (release && list == 1)
        model_free_temporary_type(&cell->type, table);
    else if (release && list != 3)
        CPP_free_type(&cell->type, table, 0, 0, 0);
    // Comes last because the release calls above work on the slot inside the cell.
    give_back(cell);
}

void CPP_level_free_all(uint32_t list, symbol_table *table, int release)
{
    if (list > 3)
        return;
    while (levels[list].head)
        CPP_level_pop(list, release, table);
}

// Answers from the counts without walking the list, and gives back the item itself or null.
type_node *CPP_level_contains(const type_node *item, uint32_t list)
{
    if (list > 3 || !item)
        return nullptr;
    return levels[list].counts.contains(item) ? const_cast<type_node *>(item) : nullptr;
}

// ---- Template instantiation ----

scope_save *CPP_save_scope_state()
{
    // Swapping with the new empty lists moves heads and counts together, and leaves the
    // instantiation with four empty lists.
    auto *save = new scope_save{};
    for (int i = 0; i < 4; ++i)
        std::swap(save->levels[i], levels[i]);
    save->scope = current_scope;
    save->state_word = CPP_scope_state_word;
    save->bindings = bindings;
    save->pending_a = pending_a;
    save->pending_b = pending_b;
    current_scope = nullptr;
    CPP_scope_state_word = 0;
    bindings = nullptr;
    pending_a = pending_b = nullptr;

    // The new frame starts without key and instances; CPP_bind_template_args fills them in.
    auto *frame = heap_record<instance_frame>();
    frame->older = top_frame;
    if (top_frame)
        top_frame->newer = frame;
    top_frame = frame;
    return save;
}

// Saves must be restored in reverse order, because the frame removed is simply the newest one.
void CPP_restore_scope_state(scope_save *save)
{
    if (!save)
        return;
    // What the instantiation left open goes before the outer state returns.
    for (int i = 0; i < 4; ++i) {
        // Drops the cells of the inner lists but does not release their types. The swap then
        // leaves the save with empty lists, so deleting it loses no cells.
        CPP_level_free_all(uint32_t(i), nullptr, 0);
        std::swap(levels[i], save->levels[i]);
    }
    while (current_scope)
        CPP_pop_scope();
    // Has to run before the saved chain is put back, or it would free the outer bindings.
    CPP_free_bindings();
    current_scope = save->scope;
    CPP_scope_state_word = save->state_word;
    bindings = save->bindings;
    pending_a = save->pending_a;
    pending_b = save->pending_b;
    if (instance_frame *frame = top_frame) {
        top_frame = frame->older;
        if (top_frame)
            top_frame->newer = nullptr;
        free_instance_cells(&frame->instances);
        mem_free(frame);
    }
    delete save;
}

void CPP_set_pending_template(void *a, void *b)
{
    pending_a = a;
    pending_b = b;
}

void *CPP_pending_template_a()
{
    return pending_a;
}

void *CPP_pending_template_b()
{
    return pending_b;
}

void CPP_free_bindings()
{
    for (template_binding *binding = bindings; binding;) {
        template_binding *next = binding->next;
        // Only an argument made from a default belongs to the binding; one taken from the caller's
        // list is left alone.
        if (binding->owns_argument && binding->argument) {
            // The owned cell and its symbol are arena records.
            model_mark_released(binding->argument->symbol);
            // The cell goes after its symbol, since the symbol's address is read from the cell.
            model_mark_released(binding->argument);
        }
        mem_free(binding);
        binding = next;
    }
    bindings = nullptr;
}

// Pairs parameters and arguments by position. For parameters T and U = int with one argument, T is
// bound to that argument and U to a new cell holding the default type. Arguments beyond the last
// parameter are ignored. Gives 0, with no bindings left, if a parameter can't be filled.
int CPP_bind_template_args(void *key, param_cell *params, param_cell *args, instance_cell *instances,
                           const char *file, int32_t line)
{
    CPP_free_bindings();
    if (top_frame) {
        top_frame->instances = instances;
        top_frame->key = key;
    }
    // Appending through the link keeps the bindings in parameter order, which
    // CPP_first_binding_argument relies on.
    template_binding **link = &bindings;
    param_cell *arg = args;
    for (param_cell *param = params; param; param = param->next) {
        symbol_rec *symbol = param->symbol;
        atom name = symbol ? symbol->name : nullptr;
        if (symbol && symbol->type) {
            class_payload *payload = CPP_class_of(symbol->type);
            if (payload && payload->instance_state == 3 && payload->name)
                name = payload->name;
        }
        auto *binding = heap_record<template_binding>();
        binding->name = name;
        binding->param = param;
        // An argument named by a single space is a placeholder: it takes up its position but asks
        // for the default, just as a missing argument does.
        bool wants_default = !arg || (arg->symbol && text_equal(arg->symbol->name, " "));
        if (!wants_default) {
            binding->argument = arg;
        } else if (param->default_type) {
            symbol_rec *default_symbol =
                CPP_make_symbol(nullptr, param->default_type, symbol ? symbol->owner.in_class : 0,
                                symbol ? symbol->owner.scope_type : nullptr, symbol ? symbol->file : nullptr);
            binding->argument = CPP_make_member_entry(default_symbol, nullptr, nullptr);
            binding->owns_argument = 1;
        } else if (!symbol || !symbol->init) {
            // This binding is not linked yet, so it is freed by itself, and CPP_free_bindings then
            // takes those already in the chain. A parameter whose symbol has an init does not come
            // here: it stays bound with a null argument.
            mem_free(binding);
            C_CPP_report(3, "TEMINSINC", "", file, line);
            CPP_free_bindings();
            return 0;
        }
        *link = binding;
        link = &binding->next;
        if (arg)
            arg = arg->next;
    }
    return 1;
}

int CPP_has_bindings()
{
    return bindings ? 1 : 0;
}

param_cell *CPP_first_binding_argument()
{
    return bindings ? bindings->argument : nullptr;
}

template_binding *CPP_find_binding_record(const char *name)
{
    for (template_binding *binding = bindings; binding; binding = binding->next)
        if (text_equal(binding->name, name))
            return binding;
    return nullptr;
}

// Lists each type once and keeps the name it was first added with. Appending preserves the order
// in which the scopes were found.
static void add_instance(instance_cell **head, type_node *type, atom name)
{
    for (instance_cell *cell = *head; cell; cell = cell->next)
        if (cell->scope_type == type)
            return;
    auto *cell = heap_record<instance_cell>();
    cell->scope_type = type;
    cell->scope_name = name;
    instance_cell **link = head;
    while (*link)
        link = &(*link)->next;
    *link = cell;
}

// Collects the open scopes around the declarations as heap cells. For a function type owned by
// class B inside N, with B open, it lists B and then N.
instance_cell *CPP_open_scopes_of(const decl_entry *declarations)
{
    instance_cell *list = nullptr;
    for (const decl_entry *entry = declarations; entry; entry = entry->next) {
        const symbol_rec *symbol = entry->symbol;
        if (!symbol || !symbol->type)
            continue;
        type_node *found = nullptr;
        atom name = nullptr;
        if (CPP_open_scope_name(symbol->type, &name))
            found = symbol->type;
        else if (symbol->type->owner.scope_type && CPP_open_scope_name(symbol->type->owner.scope_type, &name))
            found = symbol->type->owner.scope_type;
        for (int depth = 0; found && depth < 1000; ++depth) {
            add_instance(&list, found, name);
            type_node *outer = found->owner.scope_type;
            // A type that owns itself ends the chain; the depth bound covers longer cycles.
            if (!outer || outer == found)
                break;
            found = outer;
            // Cleared first because CPP_open_scope_name leaves it alone on failure, and the outer
            // type would otherwise inherit the inner name.
            name = nullptr;
            CPP_open_scope_name(found, &name);
        }
    }
    return list;
}

instance_frame *CPP_find_frame(const void *key)
{
    for (instance_frame *frame = top_frame; frame; frame = frame->older)
        if (frame->key == key)
            return frame;
    return nullptr;
}

void CPP_free_frame_instances()
{
    if (top_frame)
        free_instance_cells(&top_frame->instances);
}

// Empties the frames of the whole stack and clears their keys, so that CPP_find_frame no longer
// finds them by key. The frames themselves stay, as each is removed by its own restore.
void CPP_free_instances()
{
    for (instance_frame *frame = top_frame; frame; frame = frame->older) {
        free_instance_cells(&frame->instances);
        frame->key = nullptr;
    }
}

// The result 1 means that the type is listed; the name can still be null for an outer type that
// had no named open scope.
int CPP_instance_name_of(const type_node *type, atom *name)
{
    for (instance_frame *frame = top_frame; frame; frame = frame->older)
        for (instance_cell *cell = frame->instances; cell; cell = cell->next)
            if (cell->scope_type == type) {
                if (name)
                    *name = cell->scope_name;
                return 1;
            }
    return 0;
}

// The owner is both input and output, so a qualified name can be resolved step by step: starting
// from a null owner, "N" sets it to N, and "B" then finds the B owned by N. Passing no owner finds
// only scopes without one.
int CPP_find_instance(const char *name, type_node **owner, atom *out_name)
{
    for (instance_frame *frame = top_frame; frame; frame = frame->older)
        for (instance_cell *cell = frame->instances; cell; cell = cell->next)
            if (text_equal(cell->scope_name, name) && cell->scope_type &&
                cell->scope_type->owner.scope_type == (owner ? *owner : nullptr)) {
                if (owner)
                    *owner = cell->scope_type;
                if (out_name)
                    *out_name = cell->scope_name;
                return 1;
            }
    return 0;
}

// The listed types are not released one by one, because they go with the arena. The frames remain
// on their stack with empty instance lists.
void scope_forget_all()
{
    while (current_scope)
        CPP_pop_scope();
    CPP_global_using = nullptr;
    CPP_global_aliases = nullptr;
    for (uint32_t i = 0; i < 4; ++i)
        CPP_level_free_all(i, nullptr, 0);
    // Bindings' owned cells are arena records: the chain is dropped.
    for (template_binding *binding = bindings; binding;) {
        template_binding *next = binding->next;
        mem_free(binding);
        binding = next;
    }
    bindings = nullptr;
    for (instance_frame *frame = top_frame; frame; frame = frame->older)
        free_instance_cells(&frame->instances);
}
