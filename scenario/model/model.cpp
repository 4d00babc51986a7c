// The scenario model: creation, lookups, the block chain and release of its
// scopes, entries and descriptors.
#include "model.h"

#include "messages.h"
#include "script.h"

#include <QString>

#include <cstdlib>
#include <unordered_map>
#include <vector>

// Lookups by kind and name, kept per scope once a lookup has been asked of
// it, so that a search costs the same however long the scope grows. For each
// kind and name: how many entries the scope holds and the first of them in
// list order; after an insertion in the middle of the list the first one is
// found again by one walk of the list when it is next asked for.
struct model_name_index {
    struct bucket {
        model_entry *first = nullptr;
        size_t count = 0;
        bool stale = false;
    };
    std::unordered_map<std::string, bucket> buckets;
};

namespace {

[[noreturn]] void internal_error(const char *code, const QString &argument, const char *file, uint32_t line)
{
    msg_emit(MSG_INTERNAL, code, argument, file, int32_t(line));
    std::abort(); // msg_emit ends the run on an internal error
}

[[noreturn]] void entry_kind_error(uint32_t kind, const char *file, uint32_t line)
{
    internal_error("ENTCODUNK", QString::number(kind), file, line);
}

[[noreturn]] void descriptor_code_error(uint32_t code, const model_entry *entry)
{
    internal_error("DSCCODUNK", QString::number(code), entry ? entry->file_name : nullptr,
                   entry ? entry->line : 0);
}

model_text copy_text(const char *text)
{
    return text ? model_text(text) : model_text();
}

std::string index_key(uint32_t kind, const std::string &name)
{
    std::string key(1, char(kind));
    key += name;
    return key;
}

// ---- Name index ----

void index_build(model_scope *scope)
{
    scope->index = new model_name_index;
    for (model_entry *e = scope->first; e; e = e->next) {
        if (!e->name)
            continue;
        auto &b = scope->index->buckets[index_key(e->kind, *e->name)];
        if (b.count++ == 0)
            b.first = e;
    }
}

// After the entry has been linked into its scope's list.
void index_insert(model_entry *entry)
{
    model_scope *scope = entry->scope;
    if (!scope->index || !entry->name)
        return;
    auto &b = scope->index->buckets[index_key(entry->kind, *entry->name)];
    if (b.count++ == 0 || !entry->previous) {
        b.first = entry;
        b.stale = false;
    } else if (entry->next) {
        b.stale = true; // somewhere in the middle: it may come before the first
    }
}

// Before the entry is taken out of its scope's list.
void index_remove(model_entry *entry)
{
    model_scope *scope = entry->scope;
    if (!scope->index || !entry->name)
        return;
    auto it = scope->index->buckets.find(index_key(entry->kind, *entry->name));
    if (it == scope->index->buckets.end())
        return;
    auto &b = it->second;
    if (--b.count == 0) {
        scope->index->buckets.erase(it);
    } else if (b.first == entry) {
        b.first = nullptr;
        b.stale = true;
    }
}

model_entry *index_find(model_scope *scope, uint32_t kind, const char *name)
{
    if (!scope->index)
        index_build(scope);
    const std::string key = index_key(kind, name);
    auto it = scope->index->buckets.find(key);
    if (it == scope->index->buckets.end())
        return nullptr;
    auto &b = it->second;
    if (b.stale) {
        for (model_entry *e = scope->first; e; e = e->next)
            if (e->kind == kind && e->name && *e->name == name) {
                b.first = e;
                break;
            }
        b.stale = false;
    }
    return b.first;
}

// ---- Lists ----

model_entry *new_entry(model_scope *scope, uint32_t kind, const char *name, const char *file_name,
                       uint32_t file_number, uint32_t line, const char *extra)
{
    if (!scope)
        internal_error("SCPBADPTR", QString(), file_name, line);
    if (kind > ENTRY_KIND_LAST)
        entry_kind_error(kind, file_name, line);
    auto *entry = new model_entry;
    entry->scope = scope;
    entry->kind = kind;
    entry->name = copy_text(name);
    entry->extra = copy_text(extra);
    entry->line = line;
    entry->file_name = file_name;
    entry->file_number = file_number;
    return entry;
}

// Links the entry after `after`, or at the head when `after` is none.
model_entry *link_after(model_entry *entry, model_entry *after)
{
    model_scope *scope = entry->scope;
    entry->previous = after;
    entry->next = after ? after->next : scope->first;
    if (entry->next)
        entry->next->previous = entry;
    else
        scope->last = entry;
    if (after)
        after->next = entry;
    else
        scope->first = entry;
    index_insert(entry);
    return entry;
}

void unlink_entry(model_entry *entry)
{
    model_scope *scope = entry->scope;
    index_remove(entry);
    if (entry->previous)
        entry->previous->next = entry->next;
    else
        scope->first = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    else
        scope->last = entry->previous;
    entry->next = entry->previous = nullptr;
}

bool owns_a_block(const model_descriptor *owner)
{
    switch (owner->code) {
    case DESC_SCENARIO:
    case DESC_PROCEDURE:
    case DESC_CALLBACK:
    case DESC_PROCSEND:
    case DESC_INITIALIZATION:
    case DESC_TERMINATION:
    case DESC_EXCEPTION:
        return true;
    default:
        return owner->entry && owner->entry->kind == ENTRY_INSTANCE_DECL_BEGIN;
    }
}

bool chain_kind(uint32_t kind)
{
    switch (kind) {
    case ENTRY_SCENARIO:
    case ENTRY_PROCEDURE:
    case ENTRY_INITIALIZATION:
    case ENTRY_TERMINATION:
    case ENTRY_EXCEPTION:
    case ENTRY_CALLBACK:
    case ENTRY_WAITTIL_ITEM:
    case ENTRY_SEND:
    case ENTRY_PROCSEND:
    case ENTRY_INTERSEND:
    case ENTRY_INTERRECV:
        return true;
    default:
        return false;
    }
}

// ---- Descriptor fields ----

void emplace_fields(desc_fields &fields, uint32_t code)
{
    switch (code) {
    case DESC_SCENARIO: fields.emplace<desc_scenario>(); break;
    case DESC_HEADER: fields.emplace<desc_header>(); break;
    case DESC_PROCEDURE: fields.emplace<desc_procedure>(); break;
    case DESC_CALL: fields.emplace<desc_call>(); break;
    case DESC_CALL_ARGUMENT: fields.emplace<desc_call_argument>(); break;
    case DESC_WAITTIL: fields.emplace<desc_waittil>(); break;
    case DESC_IF: fields.emplace<desc_if>(); break;
    case DESC_CASE:
    case DESC_WHILE: fields.emplace<desc_plain>(); break;
    case DESC_WHEN_BRANCH: fields.emplace<desc_when_branch>(); break;
    case DESC_VALUE_INIT:
    case DESC_VALUE_CHECK:
    case DESC_VALUE_COMPARE: fields.emplace<desc_value_node>(); break;
    case DESC_INITIALIZATION:
    case DESC_TERMINATION:
    case DESC_EXCEPTION: fields.emplace<desc_block>(); break;
    case DESC_ENABLE_CLEANUP:
    case DESC_DISABLE_CLEANUP: fields.emplace<desc_cleanup>(); break;
    case DESC_API_FUNCTION: fields.emplace<desc_api_function>(); break;
    case DESC_API_PARAMETER: fields.emplace<desc_api_parameter>(); break;
    case DESC_ARGUMENT_VARIABLE: fields.emplace<desc_argument_variable>(); break;
    case DESC_PROC_PARAMETER: fields.emplace<desc_proc_parameter>(); break;
    case DESC_DEF_MESSAGE: fields.emplace<desc_def_message>(); break;
    case DESC_EXPECTATION: fields.emplace<desc_expectation>(); break;
    case DESC_MESSAGE_VARIABLE: fields.emplace<desc_message_variable>(); break;
    case DESC_MESSAGE_TYPE: fields.emplace<desc_message_type>(); break;
    case DESC_CHANNEL: fields.emplace<desc_channel>(); break;
    case DESC_COMM_TYPE: fields.emplace<desc_comm_type>(); break;
    case DESC_CALLBACK:
    case DESC_PROCSEND: fields.emplace<desc_callback>(); break;
    case DESC_RECEPTION: fields.emplace<desc_reception>(); break;
    case DESC_ADD_ID:
    case DESC_CLEAR_ID: fields.emplace<desc_channel_ref>(); break;
    case DESC_MATCHING: fields.emplace<desc_matching>(); break;
    case DESC_TIMER: fields.emplace<desc_timer>(); break;
    case DESC_PRINT: fields.emplace<desc_print>(); break;
    case DESC_HANDLER: fields.emplace<desc_handler>(); break;
    case DESC_SEND: fields.emplace<desc_send>(); break;
    case DESC_INSTANCE: fields.emplace<desc_instance>(); break;
    case DESC_INSTANCE_REF: fields.emplace<desc_instance_ref>(); break;
    case DESC_INTERSEND: fields.emplace<desc_intersend>(); break;
    case DESC_INTERRECV: fields.emplace<desc_interrecv>(); break;
    case DESC_RENDEZVOUS: fields.emplace<desc_rendezvous>(); break;
    default: break; // no fields: refused when the model is released
    }
}

// The scope fields of a descriptor: its own scope and at most one more.
struct scope_slots {
    model_scope **held[2] = {nullptr, nullptr};
    size_t count = 0;
    model_scope ***begin() { return held; }
    model_scope ***end() { return held + count; }
};

// The fields of a descriptor that hold scopes it owns, the primary scope
// first. A code without fields has no release rule: DSCCODUNK.
scope_slots owned_scope_slots(model_descriptor *d)
{
    if (std::holds_alternative<std::monostate>(d->fields))
        descriptor_code_error(d->code, d->entry);
    scope_slots found;
    found.held[found.count++] = &d->scope;
    model_scope **other = nullptr;
    if (auto *f = std::get_if<desc_scenario>(&d->fields))
        other = &f->family;
    else if (auto *f = std::get_if<desc_procedure>(&d->fields))
        other = &f->parameters;
    else if (auto *f = std::get_if<desc_waittil>(&d->fields))
        other = &f->receptions;
    else if (auto *f = std::get_if<desc_if>(&d->fields))
        other = &f->else_scope;
    else if (auto *f = std::get_if<desc_when_branch>(&d->fields))
        other = &f->statements;
    else if (auto *f = std::get_if<desc_expectation>(&d->fields))
        other = &f->tree;
    else if (auto *f = std::get_if<desc_message_type>(&d->fields))
        other = &f->check_tree;
    if (other)
        found.held[found.count++] = other;
    return found;
}

// ---- Release ----

// Every record below the starting scopes and entries, each once: the walk
// keeps its own list of scopes still to visit, so a deep model costs no
// stack, and a scope that two fields name is still visited once. A record
// is marked as it joins the set (no table of addresses: a long call makes
// two entries and two descriptors an argument, and the release of the
// model comes when every other record is still held); every marked record
// is released with the set.
struct release_set {
    std::vector<model_scope *> scopes;
    std::vector<model_entry *> entries;
    std::vector<model_descriptor *> descriptors;
    std::vector<model_scope *> pending;

    // False for none, or a record in the set already.
    template <class Record> static bool take(Record *record)
    {
        if (!record || record->releasing)
            return false;
        record->releasing = true;
        return true;
    }

    void add_entry(model_entry *e)
    {
        if (!take(e))
            return;
        entries.push_back(e);
        model_descriptor *d = e->descriptor;
        if (!d || e->shares_descriptor || !take(d))
            return;
        descriptors.push_back(d);
        for (model_scope **slot : owned_scope_slots(d))
            if (*slot)
                pending.push_back(*slot);
    }

    void add_scope(model_scope *s) { pending.push_back(s); }

    void walk()
    {
        while (!pending.empty()) {
            model_scope *s = pending.back();
            pending.pop_back();
            if (!take(s))
                continue;
            scopes.push_back(s);
            for (model_entry *e = s->first; e; e = e->next)
                add_entry(e);
        }
    }

    template <class Record> static bool holds(const Record *record) { return record && record->releasing; }

    void destroy()
    {
        for (model_descriptor *d : descriptors)
            delete d;
        for (model_entry *e : entries)
            delete e;
        for (model_scope *s : scopes) {
            delete s->index;
            delete s;
        }
    }
};

model_scope *top_scope(model_scope *s)
{
    while (s && s->parent)
        s = s->parent;
    return s;
}

// A release of part of a model: WAITTIL items of the root that share a
// released descriptor go with it, and the root's block chain is relinked
// without the released entries.
void detach_from_root(release_set &set, model_scope *root)
{
    if (!root || set.holds(root))
        return;
    std::vector<model_entry *> items;
    for (model_entry *e = root->first; e; e = e->next)
        if (e->shares_descriptor && set.holds(e->descriptor) && !set.holds(e))
            items.push_back(e);
    for (model_entry *item : items) {
        unlink_entry(item);
        set.add_entry(item);
    }
    model_entry *kept_after = nullptr; // the newer neighbour of the link being mended
    for (model_entry *e = root->chain_head; e;) {
        model_entry *older = e->chain_link;
        if (set.holds(e)) {
            if (kept_after)
                kept_after->chain_link = older;
            else
                root->chain_head = older;
        } else {
            kept_after = e;
        }
        e = older;
    }
}

} // namespace

void sem_descriptor_mismatch(const model_descriptor *descriptor)
{
    descriptor_code_error(descriptor->code, descriptor->entry);
}

model_scope *sem_new_scope(model_descriptor *owner, model_scope *parent)
{
    auto *scope = new model_scope;
    scope->owner = owner;
    scope->parent = parent;
    if (owner)
        owner->scope = scope;
    return scope;
}

model_entry *sem_add_entry(model_scope *scope, uint32_t kind, const char *name, const char *file_name,
                           uint32_t file_number, uint32_t line, const char *extra)
{
    model_entry *entry = new_entry(scope, kind, name, file_name, file_number, line, extra);
    return link_after(entry, scope->last);
}

model_entry *sem_prepend_entry(model_scope *scope, uint32_t kind, const char *name, const char *file_name,
                               uint32_t file_number, uint32_t line, const char *extra)
{
    model_entry *entry = new_entry(scope, kind, name, file_name, file_number, line, extra);
    return link_after(entry, nullptr);
}

model_entry *sem_insert_before_scenarios(model_scope *scope, uint32_t kind, const char *name,
                                         const char *file_name, uint32_t file_number, uint32_t line)
{
    model_entry *entry = new_entry(scope, kind, name, file_name, file_number, line, nullptr);
    model_entry *scenario = scope->first;
    while (scenario && scenario->kind != ENTRY_SCENARIO)
        scenario = scenario->next;
    return link_after(entry, scenario ? scenario->previous : scope->last);
}

model_entry *sem_add_entry_in_block(model_scope *scope, uint32_t kind, const char *name,
                                    const char *file_name, uint32_t line)
{
    if (!scope)
        internal_error("SCPBADPTR", QString(), file_name, line);
    // An ELSE scope has no owner but a parent: the block lies above it.
    model_scope *block = scope;
    while (block->parent && !(block->owner && owns_a_block(block->owner)))
        block = block->parent;
    model_entry *entry = new_entry(block, kind, name, file_name, 0, line, nullptr);
    return link_after(entry, nullptr);
}

model_entry *sem_add_entry_by_index(model_scope *scope, uint32_t kind, int32_t index, const char *file_name,
                                    uint32_t line)
{
    model_entry *entry = new_entry(scope, kind, nullptr, file_name, 0, line, nullptr);
    // From the tail: values come mostly in increasing order.
    model_entry *after = scope->last;
    while (after) {
        const desc_value_node *node =
            after->descriptor ? std::get_if<desc_value_node>(&after->descriptor->fields) : nullptr;
        if (!node || node->low_index <= index)
            break;
        after = after->previous;
    }
    return link_after(entry, after);
}

model_descriptor *sem_attach_descriptor(model_entry *entry, uint32_t code)
{
    if (!entry)
        internal_error("DSCCODUNK", QString::number(code), nullptr, 0);
    if (code < DESC_CODE_FIRST || code > DESC_CODE_LAST || entry->descriptor)
        descriptor_code_error(code, entry);
    auto *descriptor = new model_descriptor;
    descriptor->code = code;
    descriptor->entry = entry;
    emplace_fields(descriptor->fields, code);
    entry->descriptor = descriptor;
    return descriptor;
}

void sem_share_descriptor(model_entry *item, model_descriptor *descriptor)
{
    if (!item)
        internal_error("DSCCODUNK", QString::number(descriptor ? descriptor->code : 0), nullptr, 0);
    if (!descriptor || item->descriptor)
        descriptor_code_error(descriptor ? descriptor->code : 0, item);
    item->descriptor = descriptor;
    item->shares_descriptor = true;
}

void sem_link_in_chain(model_scope *root, model_entry *entry)
{
    if (!root)
        internal_error("SCPBADPTR", QString(), entry ? entry->file_name : nullptr, entry ? entry->line : 0);
    if (!entry)
        internal_error("ENTCODUNK", QString(), nullptr, 0);
    if (!chain_kind(entry->kind))
        entry_kind_error(entry->kind, entry->file_name, entry->line);
    if (entry->in_chain)
        return;
    entry->chain_link = root->chain_head;
    entry->in_chain = true;
    root->chain_head = entry;
}

// ---- Lookups ----

model_entry *sem_find_entry(model_scope *scope, uint32_t kind, const char *name)
{
    if (!scope)
        internal_error("SCPBADPTR", QString(), nullptr, 0);
    if (!name)
        return nullptr;
    return index_find(scope, kind, name);
}

namespace {

template <class T> void mark_used(model_entry *entry)
{
    if (entry && entry->descriptor)
        if (T *f = std::get_if<T>(&entry->descriptor->fields))
            f->used = 1;
}

bool callback_of(const model_entry *e, const model_entry *message_type, const model_entry *comm_type)
{
    if (e->kind != ENTRY_CALLBACK || !e->descriptor)
        return false;
    const desc_callback *f = std::get_if<desc_callback>(&e->descriptor->fields);
    return f && f->message_type == message_type && f->comm_type == comm_type;
}

} // namespace

model_entry *sem_find_comm_type(model_scope *root, const char *name)
{
    model_entry *e = sem_find_entry(root, ENTRY_COMM_TYPE, name);
    mark_used<desc_comm_type>(e);
    return e;
}

model_entry *sem_find_message_type(model_scope *root, const char *name)
{
    return sem_find_entry(root, ENTRY_MESSAGE_TYPE, name);
}

model_entry *sem_find_event_variable(model_scope *root, const char *name)
{
    return sem_find_entry(root, ENTRY_MESSAGE_VARIABLE, name);
}

model_entry *sem_find_event_variable_by_name(const char *name, model_scope *root)
{
    return sem_find_event_variable(root, name);
}

model_entry *sem_find_channel(model_scope *root, const char *name)
{
    model_entry *e = sem_find_entry(root, ENTRY_CHANNEL, name);
    mark_used<desc_channel>(e);
    return e;
}

model_entry *sem_find_procedure(model_scope *root, const char *name)
{
    return sem_find_entry(root, ENTRY_PROCEDURE, name);
}

model_entry *sem_find_callback(model_scope *root, const char *message_type, const char *comm_type)
{
    model_entry *type = sem_find_message_type(root, message_type);
    model_entry *comm = sem_find_comm_type(root, comm_type);
    if (!type || !comm)
        return nullptr;
    // Callbacks are named after their pair; another callback of the same
    // name (names can meet: "A_ON_B" on C and A on "B_ON_C") sends the
    // search through the whole list.
    model_entry *found = sem_find_entry(root, ENTRY_CALLBACK, (*type->name + "_ON_" + *comm->name).c_str());
    if (!found || !callback_of(found, type, comm)) {
        found = root->first;
        while (found && !callback_of(found, type, comm))
            found = found->next;
    }
    mark_used<desc_callback>(found);
    return found;
}

script_node *sem_expect_node(script_node *node, uint32_t kind)
{
    if (!node)
        emit_internal("STXNODNIL", QString());
    if (node->kind != kind)
        internal_error("STXNODNWT", QString::number(kind), node->file_name, node->line);
    return node;
}

// ---- Release ----

void sem_free_scope(model_scope *scope)
{
    if (!scope)
        return;
    release_set set;
    set.add_scope(scope);
    set.walk();
    if (scope->parent || scope->owner) {
        if (scope->owner && !set.holds(scope->owner))
            for (model_scope **slot : owned_scope_slots(scope->owner))
                if (*slot == scope)
                    *slot = nullptr;
        detach_from_root(set, top_scope(scope->parent));
        set.walk();
    }
    set.destroy();
}

void sem_free_entry(model_entry *entry)
{
    if (!entry)
        return;
    release_set set;
    model_scope *root = top_scope(entry->scope);
    if (entry->scope)
        unlink_entry(entry);
    set.add_entry(entry);
    set.walk();
    detach_from_root(set, root);
    set.walk();
    set.destroy();
}
