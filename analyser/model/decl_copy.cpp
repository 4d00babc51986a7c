// Value semantics of the declaration model: copies of type trees, class
// payloads with the members inherited from their bases, the binding of
// template arguments, the rewriting of member types and function
// declarators for template instances, and the stack of saved analysis
// states that lets one declaration analysis run inside another.
#include "analyser_callback.h"
#include "decl_services.h"
#include "model_internal.h"

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Nesting bound of the copy walks; only a corrupt model is nested deeper.
constexpr int MAX_LEVEL = 400;

// These kinds are named declarations with an identity of their own. A shallow copy hands back the
// same node for them, and a deep copy rebuilds the node. CPP_find_binding also uses this test to
// tell whether a copy is a fresh node it may modify.
bool is_tag_kind(uint32_t kind)
{
    return kind == TYPE_ENUM || kind == TYPE_UNION || kind == TYPE_TYPEDEF || kind == TYPE_CLASS ||
           kind == TYPE_TEMPLATE;
}

// One engine serves one CPP_copy_type call. It carries the table through the recursion and
// remembers whether the nesting error was reported, so a tree with many branches that are too deep
// still gives a single message.
struct copier {
    symbol_table *table;
    bool overflow_reported = false;

    // `deep` matters only for the node passed in, because every recursive call passes 0, so tag
    // types met further down are shared. `target` is used only by a deep copy of a tag type. While
    // a class or union is rebuilt, `old_owner` is the source node and `new_owner` its copy.
    type_node *copy(type_node *target, type_node *source, int deep, type_node *new_owner, type_node *old_owner,
                    int level);
    // The owner is a separate argument so that copy_members can substitute the copied class, while
    // parameters and nested entries pass the owner of the source symbol. The type is copied
    // shallowly, so a symbol of some other class type still points to that class's one node.
    symbol_rec *copy_symbol(const symbol_rec *symbol, const class_qualifier &owner, type_node *new_owner,
                            type_node *old_owner, int level)
    {
        symbol_rec *copy = CPP_make_symbol(symbol->name, nullptr, owner.in_class, owner.scope_type, symbol->file);
        copy->type = this->copy(nullptr, symbol->type, 0, new_owner, old_owner, level + 1);
        copy->init = init_value_copy(symbol->init);
        copy->storage = symbol->storage;
        copy->linkage = symbol->linkage;
        return copy;
    }
    // A cell without a symbol is kept as an empty cell, so positions in the copy match those in
    // the source. The step limit ends the walk if the `next` chain loops, and the copy then simply
    // stops there. `last_out` may be null.
    param_cell *copy_params(const param_cell *first, param_cell **last_out, type_node *new_owner,
                            type_node *old_owner, int level)
    {
        param_cell *head = nullptr;
        param_cell *last = nullptr;
        int steps = 0;
        for (const param_cell *cell = first; cell && steps < 1000000; cell = cell->next, ++steps) {
            symbol_rec *symbol =
                cell->symbol ? copy_symbol(cell->symbol, cell->symbol->owner, new_owner, old_owner, level) : nullptr;
            param_cell *copy = CPP_make_member_entry(symbol, nullptr, last);
            copy->flag = cell->flag;
            copy->default_type = this->copy(nullptr, cell->default_type, 0, new_owner, old_owner, level + 1);
            if (last)
                last->next = copy;
            else
                head = copy;
            last = copy;
        }
        if (last_out)
            *last_out = last;
        return head;
    }
    // Member cells of a deep copy of an aggregate: each symbol copied, a
    // symbol owned by the source becoming owned by the copy, member types
    // declared inside the source moved to the copy.
    member_cell *copy_members(const member_cell *first, member_cell **last_out, type_node *copy_type,
                              type_node *source, int level)
    {
        member_cell *head = nullptr;
        member_cell *last = nullptr;
        int steps = 0;
        for (const member_cell *cell = first; cell && steps < 10000000; cell = cell->next, ++steps) {
            symbol_rec *symbol = nullptr;
            if (cell->symbol) {
                class_qualifier owner = cell->symbol->owner;
                if (owner.in_class == 1 && owner.scope_type == source)
                    owner.scope_type = copy_type;
                symbol = copy_symbol(cell->symbol, owner, copy_type, source, level);
                CPP_reown_type(symbol->type, 1, source, 1, copy_type, table);
            }
            member_cell *copy = CPP_make_member_cell(symbol, cell->access, cell->access_decl, nullptr, last);
            copy->word = cell->word;
            copy->forward = cell->forward;
            if (last)
                last->next = copy;
            else
                head = copy;
            last = copy;
        }
        if (last_out)
            *last_out = last;
        return head;
    }
    // The parameter count and the body are taken over from the source as they are, while
    // parameters, exception types, initializer arguments and the trailing type are all copied.
    // Throw and init cells are appended through a tail pointer, which keeps their order.
    signature_rec *copy_signature(const signature_rec *source, type_node *new_owner, type_node *old_owner,
                                  int level)
    {
        param_cell *last_param = nullptr;
        param_cell *first_param = copy_params(source->first_param, &last_param, new_owner, old_owner, level);
        throw_cell *first_throw = nullptr;
        throw_cell *last_throw = nullptr;
        for (const throw_cell *cell = source->first_throw; cell; cell = cell->next) {
            throw_cell *copy =
                CPP_make_throw_cell(this->copy(nullptr, cell->type, 0, new_owner, old_owner, level + 1), nullptr,
                                    cell->word);
            if (last_throw)
                last_throw->next = copy;
            else
                first_throw = copy;
            last_throw = copy;
        }
        init_cell *first_init = nullptr;
        init_cell *last_init = nullptr;
        for (const init_cell *cell = source->first_init; cell; cell = cell->next) {
            param_cell *last_arg = nullptr;
            param_cell *first_arg = copy_params(cell->first_arg, &last_arg, new_owner, old_owner, level);
            init_cell *copy = CPP_make_init_cell(cell->name, first_arg, last_arg, nullptr, cell->word);
            if (last_init)
                last_init->next = copy;
            else
                first_init = copy;
            last_init = copy;
        }
        return CPP_make_signature(source->param_count, first_param, last_param,
                                  this->copy(nullptr, source->trailing, 0, new_owner, old_owner, level + 1),
                                  first_throw, last_throw, first_init, last_init, source->has_body, source->body);
    }
};

// The work falls into three stages: unusable kinds and excessive depth give null, tag types are
// either shared or rebuilt, and all other kinds always get a new node whose inner types are copied
// recursively. `target` plays no part in the last stage.
type_node *copier::copy(type_node *target, type_node *source, int deep, type_node *new_owner,
                        type_node *old_owner, int level)
{
    // Callers must expect null here, and the recursive calls store it as a null inner type. A new
    // kind numbered above TYPE_INSTANCE would copy as null until this bound is moved.
    if (!source || source->kind == 2 || source->kind > TYPE_INSTANCE)
        return nullptr;
    // The outermost call has level 0, so levels 0 to 400 are copied and level 401 yields null. The
    // part of the tree above the cut survives with a null inner type at that place.
    if (level > MAX_LEVEL) {
        if (!overflow_reported) {
            overflow_reported = true;
            C_CPP_report(0, "ERRINTERN", "CPP_copy_type", "", 0);
        }
        return nullptr;
    }
    uint32_t kind = source->kind;
    if (is_tag_kind(kind) && !deep) {
        // This redirects self-references. When a class S with a member `S *next` is copied deeply,
        // the member's pointer is rebuilt and its pointee equals `old_owner`, so it becomes the
        // new class. Otherwise the copy's member would still point to the original S. Since inner
        // tag types are never entered, a recursive class also cannot cause endless recursion.
        if ((kind == TYPE_UNION || kind == TYPE_CLASS) && old_owner && source == old_owner)
            return new_owner;
        if (kind == TYPE_TEMPLATE && !CPP_payload_name(source))
            return nullptr;
        return source;
    }
    if (is_tag_kind(kind)) {
        // Filling an existing target keeps its address, so everything that already points to that
        // node sees the new content. Only the kind and payload are replaced; the target's owner
        // and `template_of` stay as they were.
        type_node *node = target;
        if (node) {
            node->kind = kind;
        } else {
            node = CPP_make_type(kind, nullptr, source->owner.in_class, source->owner.scope_type);
            node->template_of = source->template_of;
        }
        // If the source has no payload, the cases below add nothing and the result is a tag node
        // with a null payload. Clearing the field first keeps a reused target from holding on to
        // its earlier payload.
        node->payload = nullptr;
        switch (kind) {
        case TYPE_ENUM:
            if (const enum_payload *from = CPP_enum_of(source)) {
                enumerator_rec *first = nullptr;
                enumerator_rec *last = nullptr;
                for (const enumerator_rec *e = from->first; e; e = e->next) {
                    enumerator_rec *copy = CPP_make_enumerator(e->name, init_value_copy(e->value_text), nullptr, last);
                    if (last)
                        last->next = copy;
                    else
                        first = copy;
                    last = copy;
                }
                enum_payload *made = CPP_make_enum_payload(from->name, from->count, first, last);
                made->scoped = from->scoped;
                node->payload = made;
            }
            break;
        case TYPE_TYPEDEF:
            if (const typedef_payload *from = CPP_typedef_of(source))
                node->payload =
                    CPP_make_typedef_payload(copy(nullptr, from->aliased, 0, nullptr, nullptr, level + 1), from->name);
            break;
        case TYPE_UNION:
            if (const union_payload *from = CPP_union_of(source)) {
                member_cell *first = copy_members(from->first_member, nullptr, node, source, level);
                union_payload *payload = CPP_make_union_payload(nullptr, from->name, first);
                payload->member_count = from->member_count;
                payload->selected_member = from->selected_member;
                payload->defined = from->defined;
                node->payload = payload;
            }
            break;
        case TYPE_CLASS:
            if (const class_payload *from = CPP_class_of(source)) {
                // The payload is filled by hand instead of through CPP_make_class_payload, which
                // would collect the inherited members again from the bases. Here the finished
                // inherited list is copied as it stands, with its access bits and its names
                // already qualified. Fields not assigned below, such as `first_base` for a class
                // without bases, rely on the allocator returning zeroed memory.
                auto *payload = static_cast<class_payload *>(CPP_model_alloc(sizeof(class_payload)));
                payload->name = from->name;
                payload->key = from->key;
                payload->member_count = from->member_count;
                payload->befriends_unit = from->befriends_unit;
                payload->instance_state = from->instance_state;
                payload->defined = from->defined;
                payload->first_member = copy_members(from->first_member, &payload->last_member, node, source, level);
                payload->first_inherited =
                    copy_members(from->first_inherited, &payload->last_inherited, node, source, level);
                base_cell *last_base = nullptr;
                for (const base_cell *cell = from->first_base; cell; cell = cell->next) {
                    // The base type is copied shallowly, so the copied class derives from the same
                    // base class nodes as the source. Only the base cells, with their access and
                    // virtual flags, are new.
                    base_cell *copy = CPP_make_base_cell(this->copy(nullptr, cell->type, 0, node, source, level + 1),
                                                         cell->is_virtual, cell->access, cell->word, nullptr);
                    if (last_base)
                        last_base->next = copy;
                    else
                        payload->first_base = copy;
                    last_base = copy;
                }
                payload->last_base = last_base;
                // `link` points to the pointer that must receive the next cell: first the list
                // head, then the `next` field of the latest cell. This appends in order without a
                // special case for the first one. The end of the list again depends on zeroed
                // memory, because `next` is never set to null here.
                nested_cell **link = &payload->nested_list;
                for (const nested_cell *cell = from->nested_list; cell; cell = cell->next) {
                    auto *copy = static_cast<nested_cell *>(CPP_model_alloc(sizeof(nested_cell)));
                    if (cell->symbol)
                        copy->symbol = copy_symbol(cell->symbol, cell->symbol->owner, node, source, level);
                    copy->type = this->copy(nullptr, cell->type, 0, node, source, level + 1);
                    *link = copy;
                    link = &copy->next;
                }
                node->payload = payload;
            }
            break;
        case TYPE_TEMPLATE:
            if (const template_payload *from = CPP_template_of(source)) {
                param_cell *last = nullptr;
                // Template parameters use the caller's owners rather than this node and its
                // source, so a parameter type that names the caller's old class is redirected to
                // the new one. The body text is shared, whereas the declarator tree is duplicated.
                param_cell *first = copy_params(from->first_param, &last, new_owner, old_owner, level);
                template_payload *payload =
                    CPP_make_template_payload(from->name, first, last, from->key, from->body_text, from->word1,
                                              from->word4, CPP_decl_tree_copy(from->declarator));
                for (const named_item *item = from->text_list1; item; item = item->next)
                    named_list_append(item->name, item->flag, &payload->text_list1, nullptr);
                for (const named_item *item = from->text_list2; item; item = item->next)
                    named_list_append(item->name, item->flag, &payload->text_list2, nullptr);
                payload->word2 = from->word2;
                payload->word3 = from->word3;
                payload->defined = from->defined;
                node->payload = payload;
            }
            break;
        default:
            break;
        }
        return node;
    }

    type_node *node = CPP_make_type(kind, nullptr, source->owner.in_class, source->owner.scope_type);
    // Keeping `template_of` lets a copied type still be traced to the template or template
    // parameter it came from. CPP_instantiate_type depends on this link to recognise types it has
    // to replace.
    node->template_of = source->template_of;
    switch (kind) {
    case TYPE_BASE:
        if (const base_payload *from = CPP_base_of(source))
            node->payload = CPP_make_base_payload(from->name, from->bits, from->char_flag);
        break;
    case TYPE_FLOAT:
        if (const float_payload *from = CPP_float_of(source))
            node->payload = CPP_make_float_payload(from->name);
        break;
    case TYPE_POINTER:
        if (const ptr_payload *from = CPP_ptr_of(source))
            node->payload =
                CPP_make_ptr_payload(copy(nullptr, from->pointee, 0, new_owner, old_owner, level + 1), from->member_class);
        break;
    case TYPE_ARRAY:
        if (const array_payload *from = CPP_array_of(source))
            node->payload = CPP_make_array_payload(copy(nullptr, from->element, 0, new_owner, old_owner, level + 1),
                                                   from->dimension, init_value_copy(from->dimension_value));
        break;
    case TYPE_QUALIFIED:
        if (const qual_payload *from = CPP_qual_of(source)) {
            qual_payload *payload = CPP_make_qual_payload(from->name);
            payload->type = copy(nullptr, from->type, 0, new_owner, old_owner, level + 1);
            payload->after = from->after;
            payload->after_at = from->after_at;
            node->payload = payload;
        }
        break;
    case TYPE_REFERENCE:
        if (const ref_payload *from = CPP_ref_of(source))
            node->payload = CPP_make_ref_payload(copy(nullptr, from->referenced, 0, new_owner, old_owner, level + 1));
        break;
    case TYPE_ELLIPSIS:
        if (source->payload)
            node->payload = CPP_make_ellipsis_payload(static_cast<const ellipsis_payload *>(source->payload)->word);
        break;
    case TYPE_FUNCTION:
        if (const func_payload *from = CPP_func_of(source))
            node->payload = CPP_make_func_payload(copy(nullptr, from->result, 0, new_owner, old_owner, level + 1),
                                                  from->signature
                                                      ? copy_signature(from->signature, new_owner, old_owner, level)
                                                      : nullptr);
        break;
    case TYPE_INSTANCE:
        // An instance keeps its arguments: a copied class or an inherited
        // member still names the same instance.
        if (const instance_payload *from = CPP_instance_of(source)) {
            auto *payload = static_cast<instance_payload *>(CPP_model_alloc(sizeof(instance_payload)));
            payload->first_arg = copy_params(from->first_arg, nullptr, new_owner, old_owner, level);
            node->payload = payload;
        }
        break;
    default:
        break;
    }
    // The chain of further specifiers is copied one link per recursion, so a long chain uses up
    // the nesting limit just as deep nesting does. It is copied without owners, and instances do
    // not get their chain copied at all.
    if (source->next_spec && kind != TYPE_INSTANCE)
        node->next_spec = copy(nullptr, source->next_spec, 0, nullptr, nullptr, level + 1);
    return node;
}

} // namespace

// A null table stands for the current one. With `deep` 0 a class, union, enum, typedef or named
// template comes back as the same node, so the caller must not treat that result as a private
// copy.
type_node *CPP_copy_type(type_node *target, type_node *source, symbol_table *table, int deep,
                         type_node *new_owner, type_node *old_owner)
{
    copier engine{table ? table : model_current_table()};
    return engine.copy(target, source, deep, new_owner, old_owner, 0);
}

// ---- Class payloads and inherited members ----

namespace {

// This is true for the member that declares a typedef, not for one that merely uses it. With
// `typedef int T; T x;` in a class, member T has a typedef type named T and matches, while x has
// the same type under another name and does not. Such declaring members are left out of the clash
// and hiding rules.
bool is_own_typedef(const symbol_rec *symbol)
{
    const typedef_payload *payload = symbol && symbol->type ? CPP_typedef_of(symbol->type) : nullptr;
    return payload && payload->name && text_equal(payload->name, symbol->name);
}

// Whether some member of a list declares the named class a friend.
bool befriends_class(const member_cell *first, atom class_name)
{
    if (!class_name)
        return false;
    for (const member_cell *cell = first; cell; cell = cell->next) {
        const symbol_rec *symbol = cell->symbol;
        if (!symbol || !(symbol->storage & STORAGE_FRIEND) || !symbol->type)
            continue;
        uint32_t kind = symbol->type->kind;
        if ((kind == TYPE_CLASS || kind == TYPE_TEMPLATE || kind == TYPE_TYPEDEF) &&
            text_equal(CPP_payload_name(symbol->type), class_name))
            return true;
    }
    return false;
}

// The printed text serves as the type's identity in the inheritance code: two members count as
// having the same type when their types print alike, even if the nodes differ.
std::string printed_type(type_node *type)
{
    std::string p, m, s;
    CPP_print_type(type, p, m, s, 0, "", 1, 0, PRINT_PLAIN, nullptr, 1);
    return p + m + s;
}

// The type and the initializer are released before the record itself is marked, since they are
// reached through it. A null symbol is accepted, which lets callers pass empty cells.
void release_symbol_record(symbol_rec *symbol, symbol_table *table)
{
    if (!symbol)
        return;
    CPP_free_type(&symbol->type, table, 0, 0, 0);
    symbol->type = nullptr;
    init_value_free(&symbol->init);
    model_mark_released(symbol);
}

// One inherited member while the list is built.
struct inherited_member {
    member_cell *cell;
    // This is the name of the class whose member list the member was read from, even when that
    // class is several levels up. It becomes the prefix when the name has to be qualified.
    atom base_name;
    // The plain name is kept here because `symbol->name` may be replaced by a qualified one.
    // Lookups by name and any later qualification always start from this plain form.
    atom member_name;
    // The printed type is computed on first need and then kept, because a member may be compared
    // with many others of the same name and most members never clash.
    std::string printed;
    bool printed_done = false;
    bool removed = false;
};

// For each class, `collect` reads the bases, `merge` puts their members into one list while
// settling clashes between bases, and `apply_members` then lets the class's own members act on
// that list. `collect` calls itself for the bases of a base, each time with a list of its own.
struct inheritance {
    symbol_table *table;

    const std::string &printed(inherited_member &member)
    {
        if (!member.printed_done) {
            member.printed = printed_type(member.cell->symbol->type);
            member.printed_done = true;
        }
        return member.printed;
    }

    static void qualify(inherited_member &member)
    {
        // The name is rebuilt from `base_name` and `member_name`, so calling this repeatedly is
        // harmless: member x of B becomes `B::x` and stays so, never `B::B::x`.
        std::string name = member.base_name ? member.base_name : "";
        name += "::";
        name += member.member_name ? member.member_name : "";
        member.cell->symbol->name = atom_intern(name.c_str());
    }

    void release(inherited_member &member)
    {
        // The item itself stays in the vector with `removed` set, because `by_name` refers to
        // items by index and erasing one would shift the others. After this call its cell and
        // symbol must not be used, so each loop has to test `removed` first.
        release_symbol_record(member.cell->symbol, table);
        model_mark_released(member.cell);
        member.removed = true;
    }

    // The list of one class: its members inherited from every base, in
    // order, with clashing names qualified and virtual duplicates dropped.
    struct member_list {
        std::vector<inherited_member> items;
        // Maps the plain member name to positions in `items`. Positions stay valid while the
        // vector grows, which pointers to its elements would not. Members without a name are filed
        // under the empty string.
        std::unordered_map<std::string, std::vector<size_t>> by_name;
    };

    // The new member is compared with every live member of the same plain name. Either it is
    // dropped as a repeated virtual member, or it joins the list, with both sides qualified for
    // each clash. Typedef declarations and unnamed members skip the comparison but are still
    // added.
    void merge(member_list &list, inherited_member member)
    {
        bool own_typedef = is_own_typedef(member.cell->symbol);
        std::string key = member.member_name ? member.member_name : "";
        if (!own_typedef && member.member_name) {
            auto found = list.by_name.find(key);
            if (found != list.by_name.end())
                for (size_t index : found->second) {
                    inherited_member &other = list.items[index];
                    if (other.removed || is_own_typedef(other.cell->symbol))
                        continue;
                    // Same name but different types: both stay under qualified names. If B1 has
                    // `int x` and B2 has `long x`, the list ends up with `B1::x` and `B2::x`. The
                    // loop goes on, since further members of that name may need qualifying too.
                    if (printed(other) != printed(member)) {
                        qualify(other);
                        qualify(member);
                        continue;
                    }
                    // Take L and R, both derived virtually from A with `int a`, and D derived from
                    // L and R. The `a` reached through L is in the list with `word` 1, and the one
                    // reached through R has the same type and `word` 1, so the second is released
                    // and the first keeps its plain name. Without virtual derivation both would be
                    // kept and qualified.
                    if (other.cell->word && member.cell->word) {
                        // The member of a virtual base met a second time.
                        release(member);
                        return;
                    }
                    qualify(other);
                    qualify(member);
                }
        }
        // The index is recorded before the push, when the current size is exactly the position the
        // new item will take. Swapping these two lines would make every entry point one past its
        // member.
        list.by_name[key].push_back(list.items.size());
        list.items.push_back(std::move(member));
    }

    // `class_name` is the class the whole list is built for and is passed down unchanged, so
    // friendship is tested against that class at every level. `depth` counts the further levels to
    // climb: 0 takes the direct bases only.
    void collect(atom class_name, member_cell *members, base_cell *first_base, int via_virtual, int32_t depth,
                 member_list &list)
    {
        int bases = 0;
        for (base_cell *base = first_base; base && bases < 100000; base = base->next, ++bases) {
            const class_payload *payload = CPP_class_of(base->type);
            if (!payload)
                continue;
            std::vector<inherited_member> collected;
            bool friend_of_derived = befriends_class(payload->first_member, class_name);
            for (member_cell *cell = payload->first_member; cell; cell = cell->next) {
                symbol_rec *symbol = cell->symbol;
                // A friend declared in a base is not a member of it, so it is not inherited.
                if (!symbol || (symbol->storage & STORAGE_FRIEND))
                    continue;
                // The copy keeps the owner of the base's symbol, and the matching of access
                // declarations in `apply_members` depends on that. Storage and initializer are not
                // carried over to the inherited symbol.
                symbol_rec *copy = CPP_make_symbol(symbol->name, nullptr, symbol->owner.in_class,
                                                   symbol->owner.scope_type, symbol->file);
                copy->type = CPP_copy_type(nullptr, symbol->type, table, 0, nullptr, nullptr);
                uint32_t access;
                // The stricter side wins. A private base or a private member gives private;
                // otherwise a protected base gives protected; otherwise the member's own access
                // stands. So a public member of a private base becomes private, and a protected
                // member of a public base stays protected.
                if ((base->access & ACCESS_PRIVATE) || (cell->access & ACCESS_PRIVATE))
                    access = ACCESS_PRIVATE;
                else if (base->access & ACCESS_PROTECTED)
                    access = ACCESS_PROTECTED;
                else
                    access = cell->access;
                // Every inherited cell carries bit 0x08 on top of its access. As that bit is
                // already set, the 0x18 below adds only 0x10, for a base that declares the derived
                // class a friend, and 0x20 is added for a base that befriends the unit.
                access |= 0x08;
                if (friend_of_derived)
                    access |= 0x18;
                if (payload->befriends_unit)
                    access |= 0x20;
                member_cell *inherited = CPP_make_member_cell(copy, access, cell->access_decl, nullptr, nullptr);
                // The condition covers both operands, as `||` binds tighter than `?:`. The cell is
                // marked 1 if this base is virtual or if the caller came here through a virtual
                // one, and `merge` reads the mark to recognise repeated members.
                inherited->word = via_virtual || base->is_virtual ? 1 : 0;
                collected.push_back({inherited, payload->name, symbol->name, std::string(), false, false});
            }
            if (depth != 0 && payload->first_base) {
                member_list deeper;
                // The recursive call passes the base's own members, so the hiding and access
                // declarations inside the base are settled before its inherited members reach this
                // class. Its survivors are moved behind the base's direct members; the removed
                // ones were already released and are left behind with the temporary list.
                collect(class_name, payload->first_member, payload->first_base, int(base->is_virtual), depth - 1,
                        deeper);
                for (inherited_member &member : deeper.items)
                    if (!member.removed)
                        collected.push_back(std::move(member));
            }
            for (inherited_member &member : collected)
                merge(list, std::move(member));
        }
        // This must wait until all bases are merged, because one member of the class can hide
        // members that come from several bases.
        apply_members(members, list);
    }

    // The derived class's own members: access declarations take their
    // inherited member out, other members hide the inherited ones.
    void apply_members(member_cell *members, member_list &list)
    {
        for (member_cell *cell = members; cell; cell = cell->next) {
            symbol_rec *symbol = cell->symbol;
            if (!symbol)
                continue;
            std::string key = symbol->name ? symbol->name : "";
            auto found = list.by_name.find(key);
            if (cell->access_decl) {
                bool removed = false;
                if (found != list.by_name.end())
                    for (size_t index : found->second) {
                        inherited_member &other = list.items[index];
                        // The name alone is not enough, as several bases may supply it: the owning
                        // class must match too. At most one inherited member is taken out per
                        // access declaration, and if none fits, the declaration is reported.
                        if (!other.removed &&
                            other.cell->symbol->owner.scope_type == symbol->owner.scope_type) {
                            release(other);
                            removed = true;
                            break;
                        }
                    }
                if (!removed)
                    C_CPP_report(3, "MODACCINC", symbol->name ? symbol->name : "", "", 0);
                continue;
            }
            // An unnamed member, or one whose name no base supplies, hides nothing.
            if (!symbol->name || found == list.by_name.end())
                continue;
            bool function = symbol->type && symbol->type->kind == TYPE_FUNCTION;
            std::string own_print;
            bool own_printed = false;
            for (size_t index : found->second) {
                inherited_member &other = list.items[index];
                if (other.removed || is_own_typedef(other.cell->symbol))
                    continue;
                const type_node *other_type = other.cell->symbol->type;
                // With two functions, only an equal printed type hides. If the class declares
                // `f(int)` and base B has `f(int)` and `f(long)`, the first becomes `B::f` and the
                // second stays plain `f`. If either side is not a function, the name alone is
                // enough to hide.
                if (function && other_type && other_type->kind == TYPE_FUNCTION) {
                    if (!own_printed) {
                        own_print = printed_type(symbol->type);
                        own_printed = true;
                    }
                    if (own_print != printed(other))
                        continue; // an overload stays visible
                }
                // Hidden members are not removed, only renamed, so they can still be found under
                // the qualified name.
                qualify(other);
            }
        }
    }
};

} // namespace

void CPP_collect_inherited(atom class_name, member_cell *members, base_cell *first_base, int via_virtual,
                           member_cell **head, member_cell **tail, int32_t depth)
{
    // The members are gathered in a vector and turned into a linked list only at the end, when it
    // is known which survive. The links of a cell have no meaning before this loop. With nothing
    // inherited, `head` and `tail` receive null, and either may itself be null if the caller does
    // not need it.
    inheritance walk{model_current_table()};
    inheritance::member_list list;
    walk.collect(class_name, members, first_base, via_virtual, depth, list);
    member_cell *first = nullptr;
    member_cell *last = nullptr;
    for (inherited_member &member : list.items) {
        if (member.removed)
            continue;
        member.cell->prev = last;
        member.cell->next = nullptr;
        if (last)
            last->next = member.cell;
        else
            first = member.cell;
        last = member.cell;
    }
    if (head)
        *head = first;
    if (tail)
        *tail = last;
}

// An existing payload can be passed in to be refilled in place. Its lists, count and state are
// then all reset, but `defined` is not touched here. The caller gives only the list heads; the
// tails and the member count come from walking the lists.
class_payload *CPP_make_class_payload(class_payload *payload, atom name, member_cell *first_member,
                                      base_cell *first_base, uint32_t key)
{
    if (!payload)
        payload = static_cast<class_payload *>(CPP_model_alloc(sizeof(class_payload)));
    payload->name = name;
    payload->key = key;
    payload->instance_state = 0;
    payload->nested_list = nullptr;
    payload->member_count = 0;
    payload->first_member = first_member;
    payload->last_member = nullptr;
    for (member_cell *cell = first_member; cell; cell = cell->next) {
        ++payload->member_count;
        payload->last_member = cell;
    }
    payload->befriends_unit = first_member ? CPP_befriends_unit(first_member) : 0;
    payload->first_base = first_base;
    payload->last_base = nullptr;
    for (base_cell *cell = first_base; cell; cell = cell->next)
        payload->last_base = cell;
    // The bases are read through their payloads at this moment and their members copied, so they
    // must be complete by now. Members added to a base later do not reach this list. The 100
    // limits how many levels of bases are climbed.
    CPP_collect_inherited(name, first_member, first_base, 0, &payload->first_inherited, &payload->last_inherited,
                          100);
    return payload;
}

// ---- Template support ----

void CPP_apply_template_args(param_cell *params, param_cell *args, atom name, int32_t max_count)
{
    symbol_table *table = model_current_table();
    int32_t count = 0;
    for (const param_cell *cell = args; cell; cell = cell->next)
        ++count;
    // Too many arguments are reported but do not stop the work: the loop below runs over the
    // parameters, so the surplus arguments are ignored and then released with the rest.
    if (count > max_count)
        C_CPP_report(3, "FUNCT_DEF", name ? name : "0", "", 0);
    const param_cell *arg = args;
    // Arguments are assigned by position. A parameter beyond the last argument, or one whose
    // argument has no symbol, ends up with a null type, because its former type has been freed by
    // then.
    for (param_cell *param = params; param; param = param->next) {
        if (symbol_rec *symbol = param->symbol) {
            CPP_free_type(&symbol->type, table, 0, 0, 0);
            symbol->type = arg && arg->symbol ? CPP_copy_type(nullptr, arg->symbol->type, table, 0, nullptr, nullptr)
                                              : nullptr;
        }
        if (arg)
            arg = arg->next;
    }
    // The argument list is used up by this call, so the caller must not touch it again. Releasing
    // has to come after the loop above, which still copies from the arguments' types.
    for (param_cell *cell = args; cell; cell = cell->next) {
        release_symbol_record(cell->symbol, table);
        model_mark_released(cell);
    }
}

namespace {

// Rewrites a type for a template instance and records on the way which template parameters it
// uses. The bound list is reached through pointers to its head and tail, so several walks can
// share one list and a parameter used repeatedly gets one cell.
struct instantiation {
    symbol_table *table;
    param_cell **bound_first;
    param_cell **bound_last;
    type_node *owner_class;
    const char *file;
    int32_t line;

    // The new cell takes the passed node itself, not a copy, so the caller must give it a node of
    // its own. The symbol starts without a name; for a value parameter the caller sets the name on
    // the returned cell.
    param_cell *bind(type_node *copy)
    {
        symbol_rec *symbol = CPP_make_symbol(nullptr, copy, 1, owner_class, file ? atom_intern(file) : nullptr);
        param_cell *cell = CPP_make_member_entry(symbol, nullptr, *bound_last);
        if (*bound_last)
            (*bound_last)->next = cell;
        else
            *bound_first = cell;
        *bound_last = cell;
        return cell;
    }

    // A class among the bound types moves into the instance and is entered
    // there; the result is the type that stands for it afterwards.
    type_node *declare_class(type_node *type)
    {
        // The previous owner is read from the type for this call, so the assignment below must
        // come second. In the other order, old and new owner would be the same.
        CPP_reown_type(type, type->owner.in_class, type->owner.scope_type, 1, owner_class, table);
        type->owner = {1, owner_class};
        symbol_rec *symbol = CPP_make_symbol(nullptr, type, 1, owner_class, file ? atom_intern(file) : nullptr);
        decl_entry *entry = CPP_declare(CPP_make_decl_entry(symbol, nullptr, nullptr), table, file, line, 0);
        return entry && entry->symbol && entry->symbol->type ? entry->symbol->type : type;
    }

    // The caller has made sure that `template_of` is set. A class made from a template turns into
    // an instance node with one argument per template parameter; any other type is looked up in,
    // or added to, the bound list through the parameter type it stands for.
    type_node *bound(type_node *type, int level)
    {
        type_node *of = type->template_of;
        if (type->kind == TYPE_CLASS && of && of->kind == TYPE_TEMPLATE) {
            auto *payload = static_cast<instance_payload *>(CPP_model_alloc(sizeof(instance_payload)));
            type_node *instance = CPP_make_type(TYPE_INSTANCE, payload, 1, owner_class);
            instance->template_of = of;
            const template_payload *templ = CPP_template_of(of);
            param_cell *last = nullptr;
            for (param_cell *param = templ ? templ->first_param : nullptr; param; param = param->next) {
                // A type parameter's argument carries the parameter's type
                // only (named as well, it would print as «B<T T>»); a value
                // parameter's argument is its name, and its bound cell is
                // the parameter itself, found again by that name.
                symbol_rec *parameter = param->symbol;
                symbol_rec *symbol = CPP_make_symbol(nullptr, nullptr, 1, owner_class,
                                                     file ? atom_intern(file) : nullptr);
                type_node *parameter_type = parameter ? parameter->type : nullptr;
                const class_payload *stand_in = parameter_type && parameter_type->kind == TYPE_CLASS
                                                    ? CPP_class_of(parameter_type)
                                                    : nullptr;
                // A class with `instance_state` 3 stands for a type parameter, and any other named
                // and typed parameter is a value parameter. For `template<class T, int N>`, T goes
                // to the branches below and is matched by type, while N comes in here and its
                // argument is just the name.
                if (parameter && parameter->name && parameter_type && !(stand_in && stand_in->instance_state == 3)) {
                    symbol->name = parameter->name;
                    param_cell *found = *bound_first;
                    // Both name and type must agree, where a zero from CPP_compare_types means
                    // equal. A cell without a symbol is passed over before its name is read.
                    while (found && !(found->symbol && text_equal(found->symbol->name, parameter->name) &&
                                      !CPP_compare_types(found->symbol->type, parameter_type)))
                        found = found->next;
                    if (!found) {
                        param_cell *cell = bind(CPP_copy_type(nullptr, parameter_type, table, 1, nullptr, nullptr));
                        cell->symbol->name = parameter->name;
                    }
                } else if (param_cell *found = CPP_find_in_list_by_type(parameter_type, *bound_first)) {
                    symbol->type = CPP_copy_type(nullptr, found->symbol->type, table, 0, nullptr, nullptr);
                } else if (parameter_type) {
                    // The copy is deep because the bound list needs its own class node: a shallow
                    // copy would return the shared parameter class, and `declare_class` would then
                    // change the owner of the template's own type. The argument gets a shallow
                    // copy afterwards, so for a class it refers to the very node that was
                    // declared.
                    type_node *copy = CPP_copy_type(nullptr, parameter_type, table, 1, nullptr, nullptr);
                    bind(copy);
                    if (copy && copy->kind == TYPE_CLASS)
                        copy = declare_class(copy);
                    symbol->type = CPP_copy_type(nullptr, copy, table, 0, nullptr, nullptr);
                }
                param_cell *cell = CPP_make_member_entry(symbol, nullptr, last);
                if (last)
                    last->next = cell;
                else
                    payload->first_arg = cell;
                last = cell;
            }
            (void)level;
            return instance;
        }
        // Any other bound type stands for the template parameter it was
        // bound to (its template_of): the parameter's type is what joins
        // the bound list, so that every use of one parameter shares a cell.
        if (param_cell *found = CPP_find_in_list_by_type(of, *bound_first))
            return CPP_copy_type(nullptr, found->symbol->type, table, 0, nullptr, nullptr);
        // The deep copy is needed for the same reason as above: `declare_class` changes the node's
        // owner, which must not happen to the parameter type that the template still uses.
        type_node *copy = CPP_copy_type(nullptr, of, table, 1, nullptr, nullptr);
        bind(copy);
        if (copy && copy->kind == TYPE_CLASS)
            return declare_class(copy);
        return nullptr;
    }

    // `template_of` is tested before the kind, so even a pointer or reference that stands for a
    // parameter is replaced as a whole. Otherwise wrappers are rebuilt around their rewritten
    // inner type, and a kind that wraps nothing is copied.
    type_node *walk(type_node *type, int level)
    {
        if (!type || level > MAX_LEVEL)
            return nullptr;
        if (type->template_of)
            return bound(type, level);
        type_node *node = nullptr;
        switch (type->kind) {
        case TYPE_POINTER:
            if (const ptr_payload *from = CPP_ptr_of(type))
                node = CPP_make_type(TYPE_POINTER,
                                     CPP_make_ptr_payload(walk(from->pointee, level + 1), from->member_class), 1,
                                     owner_class);
            break;
        case TYPE_ARRAY:
            if (const array_payload *from = CPP_array_of(type))
                node = CPP_make_type(TYPE_ARRAY, CPP_make_array_payload(walk(from->element, level + 1), nullptr, nullptr),
                                     1, owner_class);
            break;
        case TYPE_QUALIFIED:
            if (const qual_payload *from = CPP_qual_of(type)) {
                qual_payload *payload = CPP_make_qual_payload(from->name);
                payload->type = walk(from->type, level + 1);
                payload->after = from->after;
                payload->after_at = from->after_at;
                node = CPP_make_type(TYPE_QUALIFIED, payload, 1, owner_class);
            }
            break;
        case TYPE_REFERENCE:
            if (const ref_payload *from = CPP_ref_of(type))
                node = CPP_make_type(TYPE_REFERENCE, CPP_make_ref_payload(walk(from->referenced, level + 1)), 1,
                                     owner_class);
            break;
        case TYPE_FUNCTION:
            // Walked only to register the template parameters it uses.
            if (const func_payload *from = CPP_func_of(type)) {
                type_node *result = walk(from->result, level + 1);
                // The rewritten result and parameters are thrown away at once, because what counts
                // is the cells the walk added to the bound list. The function type itself is
                // returned as a plain copy of the original, and leaving by this return also avoids
                // handling `next_spec` twice, since the copy already includes it.
                CPP_free_type(&result, table, 0, 0, 0);
                if (from->signature)
                    for (const param_cell *cell = from->signature->first_param; cell; cell = cell->next)
                        if (cell->symbol) {
                            type_node *param = walk(cell->symbol->type, level + 1);
                            CPP_free_type(&param, table, 0, 0, 0);
                        }
            }
            return CPP_copy_type(nullptr, type, table, 0, nullptr, nullptr);
        default:
            return CPP_copy_type(nullptr, type, table, 0, nullptr, nullptr);
        }
        if (node && type->next_spec)
            node->next_spec = walk(type->next_spec, level + 1);
        return node;
    }
};

bool is_word_char(char c)
{
    // The cast matters: `isalnum` has undefined behaviour for negative values, which a plain
    // `char` can hold for characters outside ASCII.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool is_tight(char c)
{
    return c == '&' || c == '(' || c == ')' || c == '*' || c == ',' || c == '[' || c == ']';
}

// The parameter text of a function's printed suffix: without its opening
// parenthesis, cut at the word "throw" and at its last ")", blanks
// compacted.
std::string parameter_text(const std::string &suffix)
{
    // For the suffix `(int a, char * b) throw(X)` the result is `int a,char*b`. The empty case is
    // tested first because `substr(1)` on an empty string throws.
    std::string text = suffix.empty() ? suffix : suffix.substr(1);
    for (size_t at = text.find("throw"); at != std::string::npos; at = text.find("throw", at + 1)) {
        // Only the whole word counts, so a parameter type such as `rethrow_t` is not cut. This cut
        // must come before the search for the last parenthesis, which would otherwise find the one
        // that closes the exception list.
        bool starts = at == 0 || !is_word_char(text[at - 1]);
        bool ends = at + 5 >= text.size() || !is_word_char(text[at + 5]);
        if (starts && ends) {
            text.erase(at);
            break;
        }
    }
    size_t close = text.rfind(')');
    if (close != std::string::npos)
        text.erase(close);
    std::string out;
    bool pending = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            // A run of blanks is only remembered, and one blank is written when the next character
            // arrives. Leading blanks are dropped because `out` is still empty, and trailing ones
            // because no character follows. Beside a tight character the blank is left out
            // entirely.
            pending = !out.empty();
            continue;
        }
        if (pending && !is_tight(out.back()) && !is_tight(c))
            out += ' ';
        pending = false;
        out += c;
    }
    return out;
}

decl_node *text_node(uint32_t kind, const std::string &text, int32_t line)
{
    decl_node *node = CPP_decl_node_make(kind, uint32_t(line));
    node->text = atom_intern(text.c_str());
    return node;
}

decl_node *list_of(decl_node *first, decl_node *second, int32_t line)
{
    // Both nodes must not be linked anywhere yet, as their parent and the `next` of the first are
    // overwritten. Further parts are added by wrapping the earlier list as the first child, which
    // gives nesting to the left: name and parameters, then the trailing type, then the exception
    // list.
    decl_node *list = CPP_decl_node_make(DECL_LIST, uint32_t(line));
    list->child = first;
    first->next = second;
    first->parent = list;
    second->parent = list;
    return list;
}

} // namespace

type_node *CPP_instantiate_type(type_node *type, param_cell **bound_first, param_cell **bound_last,
                                type_node *owner_class, const char *file, int32_t line)
{
    param_cell *first = nullptr;
    param_cell *last = nullptr;
    if (!bound_first)
        bound_first = &first;
    // Without a tail pointer the end is found from the head, so new cells go behind the existing
    // ones. The caller then sees the longer list through its head. If the head pointer is missing
    // as well, the list stays local to this call.
    if (!bound_last) {
        last = *bound_first;
        while (last && last->next)
            last = last->next;
        bound_last = &last;
    }
    instantiation walk{model_current_table(), bound_first, bound_last, owner_class, file, line};
    return walk.walk(type, 0);
}

// Returns 1 only if the function uses at least one template parameter. Only then are
// `bound_params` and a declarator tree handed out, and the caller takes them over. On 0, `tree`
// has been set to null but `bound_params` is left unwritten.
int CPP_template_declarator(atom name, type_node *function_type, param_cell **bound_params, decl_node **tree,
                            type_node *owner, const char *file, int32_t line)
{
    if (tree)
        *tree = nullptr;
    const func_payload *source = CPP_func_of(function_type);
    if (!source || !source->signature)
        return 0;
    symbol_table *table = model_current_table();
    param_cell *bound_first = nullptr;
    param_cell *bound_last = nullptr;
    instantiation walk{table, &bound_first, &bound_last, owner, file, line};
    const signature_rec *signature = source->signature;

    // Walking the result first fixes the order of the bound list. For `T f(U a, T b)` it holds T
    // and then U, and the second T finds the existing cell.
    type_node *result = walk.walk(source->result, 0);
    param_cell *first = nullptr;
    param_cell *last = nullptr;
    for (const param_cell *cell = signature->first_param; cell; cell = cell->next) {
        // Unnamed parameters are kept too, so that the parameter text
        // still lists every parameter.
        const symbol_rec *symbol = cell->symbol;
        symbol_rec *copy = CPP_make_symbol(symbol ? symbol->name : nullptr, nullptr, 1, owner,
                                           symbol ? symbol->file : nullptr);
        if (symbol)
            copy->type = walk.walk(symbol->type, 0);
        param_cell *param = CPP_make_member_entry(copy, nullptr, last);
        if (last)
            last->next = param;
        else
            first = param;
        last = param;
    }
    // The trailing type and exception list are left out of this temporary signature, since they
    // get tree nodes of their own below, printed from the original signature.
    signature_rec *new_signature = CPP_make_signature(signature->param_count, first, last, nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, signature->has_body, signature->body);
    type_node *function = CPP_make_type(TYPE_FUNCTION, CPP_make_func_payload(result, new_signature), 1, owner);

    std::string p, m, s;
    // Only the suffix `s` is used, as it holds the parameter text. The result type in `p` and `m`
    // is dropped because its pointers and references become nodes of the tree.
    CPP_print_type(function, p, m, s, 0, "", 1, 0, PRINT_PLAIN, nullptr, 1);
    decl_node *core = list_of(text_node(DECL_NAME, name ? name : "", line),
                              text_node(DECL_PARAMS, parameter_text(s), line), line);
    if (signature->trailing) {
        std::string text;
        std::string tp, tm, ts;
        CPP_print_type(signature->trailing, tp, tm, ts, 0, "", 1, 0, PRINT_PLAIN, nullptr, 1);
        text = tp + tm + ts;
        size_t first_char = text.find_first_not_of(' ');
        size_t last_char = text.find_last_not_of(' ');
        // When the text has no character other than blanks, both searches return npos, and the
        // test avoids calling `substr` with it.
        text = first_char == std::string::npos ? std::string() : text.substr(first_char, last_char - first_char + 1);
        core = list_of(core, text_node(DECL_TRAILING, text, line), line);
    }
    if (signature->first_throw) {
        std::string text;
        for (const throw_cell *cell = signature->first_throw; cell; cell = cell->next) {
            std::string tp, tm, ts;
            CPP_print_type(cell->type, tp, tm, ts, 0, "", 1, 0, PRINT_PLAIN, nullptr, 1);
            text += tp + tm + ts;
            if (cell->next)
                text += ',';
        }
        core = list_of(core, text_node(DECL_THROW, text, line), line);
    }
    // One pointer or reference node per level of the result, outermost
    // first, the declarator under the innermost.
    decl_node *top = nullptr;
    decl_node *innermost = nullptr;
    // For a result `T *&` the loop makes a reference node, then a pointer node under it, and the
    // core goes under the pointer. It stops at the first level that is neither pointer nor
    // reference, or at one without a payload.
    const type_node *level = source->result;
    for (int steps = 0; level && steps < MAX_LEVEL; ++steps) {
        uint32_t kind;
        if (level->kind == TYPE_POINTER)
            kind = DECL_POINTER;
        else if (level->kind == TYPE_REFERENCE)
            kind = DECL_REFERENCE;
        else
            break;
        decl_node *node = CPP_decl_node_make(kind, uint32_t(line));
        if (innermost) {
            innermost->child = node;
            node->parent = innermost;
        } else {
            top = node;
        }
        innermost = node;
        level = level->kind == TYPE_POINTER ? (level->payload ? CPP_ptr_of(level)->pointee : nullptr)
                                            : (level->payload ? CPP_ref_of(level)->referenced : nullptr);
    }
    if (innermost) {
        innermost->child = core;
        core->parent = innermost;
    } else {
        top = core;
    }
    // The temporary function was needed only for printing. It can go now because the tree holds
    // its own interned text.
    CPP_free_type(&function, table, 0, 0, 0);
    // An empty bound list means that no template parameter occurs in the signature, so there is
    // nothing to instantiate and the tree is discarded.
    if (!bound_first) {
        CPP_decl_tree_free(&top);
        return 0;
    }
    if (bound_params)
        *bound_params = bound_first;
    if (tree)
        *tree = top;
    else
        CPP_decl_tree_free(&top);
    return 1;
}

// The return value says only whether a binding of that name exists. With 1, both outputs may still
// be null, so callers have to check them. Either output pointer may be null.
int CPP_find_binding(const char *name, atom *text, type_node **type)
{
    if (text)
        *text = nullptr;
    if (type)
        *type = nullptr;
    template_binding *binding = CPP_find_binding_record(name);
    if (!binding)
        return 0;
    // Without an argument the parameter's default applies, and it is given as the text of its
    // initializer. No type is set in this case.
    if (!binding->argument) {
        const symbol_rec *parameter = binding->param ? binding->param->symbol : nullptr;
        if (parameter && parameter->init && text) {
            std::string image;
            init_value_text(parameter->init, image);
            *text = atom_intern(image.c_str());
        }
        return 1;
    }
    const symbol_rec *argument = binding->argument->symbol;
    if (!argument)
        return 1;
    if (text)
        *text = argument->name;
    if (argument->type && type) {
        type_node *copy = CPP_copy_type(nullptr, argument->type, model_current_table(), 0, nullptr, nullptr);
        // For a tag kind the shallow copy is the shared declaration itself, so writing
        // `template_of` or the owner would change it for everyone. The other kinds are fresh nodes
        // and get the parameter's type as `template_of`, which is what `instantiation::walk` looks
        // for when it replaces the type by its parameter.
        if (copy && !is_tag_kind(copy->kind)) {
            copy->template_of = binding->param && binding->param->symbol ? binding->param->symbol->type : nullptr;
            if (copy->owner.scope_type)
                copy->owner.scope_type = CPP_scope_type();
        }
        *type = copy;
    }
    return 1;
}

// ---- Saved analysis states ----

namespace {

// One saved level. The lexer and parser states are opaque here: they come from the save hooks and
// go back unchanged to the restore hooks.
struct saved_analysis {
    scope_save *scopes;
    void *lexer;
    void *parser;
};

analysis_state_hooks state_hooks{};
std::vector<saved_analysis> saved_states;

} // namespace

void CPP_set_analysis_state_hooks(const analysis_state_hooks *hooks)
{
    // The hooks are copied, so the caller's structure need not stay alive, and null clears them
    // all. They should not change between a push and its pop, because the restore hook gets
    // whatever the save hook of that push returned.
    state_hooks = hooks ? *hooks : analysis_state_hooks{};
}

void CPP_push_analysis_state()
{
    saved_analysis state{};
    state.scopes = CPP_save_scope_state();
    // Without a save hook the stored state is null, and a restore hook set on its own will be
    // called with that null.
    state.lexer = state_hooks.save_lexer ? state_hooks.save_lexer() : nullptr;
    state.parser = state_hooks.save_parser ? state_hooks.save_parser() : nullptr;
    saved_states.push_back(state);
}

void CPP_pop_analysis_state()
{
    // A pop without a matching push does nothing, so the current analysis keeps running on its
    // present state.
    if (saved_states.empty())
        return;
    saved_analysis state = saved_states.back();
    // The entry leaves the stack before anything is restored, so a restore hook that looks at the
    // depth, or pushes again, already sees the outer level.
    saved_states.pop_back();
    CPP_restore_scope_state(state.scopes);
    if (state_hooks.restore_lexer)
        state_hooks.restore_lexer(state.lexer);
    if (state_hooks.restore_parser)
        state_hooks.restore_parser(state.parser);
}

int32_t CPP_analysis_state_depth()
{
    return int32_t(saved_states.size());
}
