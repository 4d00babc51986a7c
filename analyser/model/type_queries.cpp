// Questions about types: character strings, parameter modes, constness,
// storage words, field counting and field paths, and a few walks that the
// declaration parser and the generators share.
#include "analyser_callback.h"
#include "decl_model.h"
#include "model_internal.h"

#include <string>

namespace {

// Answers questions about the type_node graph by following payload and next_spec links from a node
// until a kind settles the answer. The walks written here stop at MAX_DEPTH, so a cyclic chain
// ends with a default answer instead of hanging. Field counting and field paths share one filter,
// CPP_member_is_visible, and one list order, own members before inherited ones, which keeps their
// numbering in step. Nodes are written to in two places: CPP_param_mode when asked to remove a
// mode, and CPP_modify_param_name. The interned mode words are shared state, filled on first use.
constexpr int MAX_DEPTH = 1000;

// The position in this table is the mode number that param_mode returns, so the order must stay:
// "_in" is 0, "_IN" is 1, "_OUT" is 3. An insertion would renumber the words after it.
const char *const mode_texts[10] = {"_in", "_IN", "_out", "_OUT", "_inout", "_INOUT",
                                    "_no", "_NO", "_nocheck", "_NOCHECK"};

// Fills the shared word table once. Slot 0 doubles as the "already done" mark, so repeated calls
// cost one test and param_mode can call this each time it meets a qualified type.
void intern_mode_words()
{
    if (CPP_param_mode_words[0])
        return;
    for (int i = 0; i < 10; ++i)
        CPP_param_mode_words[i] = atom_intern(mode_texts[i]);
}

// Peels typedefs and qualifiers, and references too when asked, in whatever order they are nested.
// A node without a payload ends the walk and is itself returned, so the result can still be a
// typedef or qualified node; it is null only if a link was null.
const type_node *strip_typedef_qualified(const type_node *type, bool references)
{
    for (int depth = 0; type && depth < MAX_DEPTH; ++depth) {
        if (type->kind == TYPE_TYPEDEF && type->payload)
            type = CPP_typedef_of(type)->aliased;
        else if (type->kind == TYPE_QUALIFIED && type->payload)
            type = CPP_qual_of(type)->type;
        else if (references && type->kind == TYPE_REFERENCE && type->payload)
            type = CPP_ref_of(type)->referenced;
        else
            break;
    }
    return type;
}

// Whether the type is the scope type of the symbol's owner or of one of the
// scopes enclosing it.
bool is_enclosing_scope(const symbol_rec *symbol, const type_node *type)
{
    const type_node *scope = symbol->owner.scope_type;
    for (int depth = 0; scope && depth < MAX_DEPTH; ++depth) {
        if (scope == type)
            return true;
        // A scope that names itself as its owner is the top of the chain; going on would only
        // revisit it until the depth limit.
        if (scope->owner.scope_type == scope)
            break;
        scope = scope->owner.scope_type;
    }
    return false;
}

// Returns the index of the mode word found, 0 to 7, or 8 for none. With remove set, the matching
// name is cleared in the node itself, so a second call on the same type no longer finds that word.
int param_mode(type_node *type, int remove, int depth)
{
    if (!type || depth > MAX_DEPTH)
        return 8;
    // The next specifier is asked before this node, so a mode found further along the chain wins,
    // and with remove set only that one is cleared.
    if (type->next_spec) {
        int mode = param_mode(type->next_spec, remove, depth + 1);
        if (mode != 8)
            return mode;
    }
    switch (type->kind) {
    case TYPE_POINTER:
        return type->payload ? param_mode(CPP_ptr_of(type)->pointee, remove, depth + 1) : 8;
    case TYPE_ARRAY:
        return type->payload ? param_mode(CPP_array_of(type)->element, remove, depth + 1) : 8;
    case TYPE_FUNCTION:
        return type->payload ? param_mode(CPP_func_of(type)->result, remove, depth + 1) : 8;
    case TYPE_REFERENCE:
        return type->payload ? param_mode(CPP_ref_of(type)->referenced, remove, depth + 1) : 8;
    case TYPE_QUALIFIED: {
        qual_payload *payload = CPP_qual_of(type);
        if (!payload)
            return 8;
        intern_mode_words();
        // Only the first eight words count as modes. The two "_nocheck" spellings are interned as
        // well but give 8 here, the same as no mode at all.
        for (int i = 0; i < 8; ++i)
            if (text_equal(payload->name, CPP_param_mode_words[i])) {
                if (remove)
                    payload->name = nullptr;
                return i;
            }
        return 8;
    }
    default:
        return 8;
    }
}

// Tells whether the object itself is const, not what it points to. A pointer therefore looks only
// at its own specifiers, while arrays, functions and references pass the question on to the
// element, result or referenced type. Typedefs are not looked through and give 0.
int is_const(const type_node *type, int depth)
{
    if (!type || depth > MAX_DEPTH)
        return 0;
    switch (type->kind) {
    case TYPE_BASE:
    case TYPE_FLOAT:
    case TYPE_POINTER:
    case TYPE_VOID:
    case TYPE_ELLIPSIS:
        return is_const(type->next_spec, depth + 1);
    case TYPE_ARRAY:
        return type->payload ? is_const(CPP_array_of(type)->element, depth + 1) : 0;
    case TYPE_FUNCTION:
        return type->payload ? is_const(CPP_func_of(type)->result, depth + 1) : 0;
    case TYPE_QUALIFIED: {
        const qual_payload *payload = CPP_qual_of(type);
        // This is a substring test, so a combined qualifier such as "const volatile" matches too.
        if (payload && payload->name && std::strstr(payload->name, "const"))
            return 1;
        if (payload && is_const(payload->type, depth + 1))
            return 1;
        return is_const(type->next_spec, depth + 1);
    }
    case TYPE_REFERENCE:
        if (is_const(type->next_spec, depth + 1))
            return 1;
        return type->payload ? is_const(CPP_ref_of(type)->referenced, depth + 1) : 0;
    default:
        return 0;
    }
}

int32_t count_fields(const type_node *type, int recurse, int fields_only, int depth);

// The number of positions one member takes up: 1 when not recursing, otherwise the count of its
// type, which can be 0 for an empty class. The cell must have a symbol; both callers make sure of
// that by asking CPP_member_is_visible first.
int32_t member_weight(const member_cell *cell, int recurse, int fields_only, int depth)
{
    return recurse ? count_fields(cell->symbol->type, recurse, fields_only, depth + 1) : 1;
}

// Counts the leaves below a type. Arrays, references, typedefs and qualifiers are transparent, so
// an array of a two-field class counts 2 whatever its bound, whereas a pointer falls to the
// default and counts 1.
int32_t count_fields(const type_node *type, int recurse, int fields_only, int depth)
{
    if (!type || depth >= MAX_DEPTH)
        return 0;
    switch (type->kind) {
    case TYPE_ARRAY:
        return type->payload ? count_fields(CPP_array_of(type)->element, recurse, fields_only, depth + 1) : 0;
    case TYPE_REFERENCE:
        return type->payload ? count_fields(CPP_ref_of(type)->referenced, recurse, fields_only, depth + 1) : 0;
    case TYPE_TYPEDEF:
        return type->payload ? count_fields(CPP_typedef_of(type)->aliased, recurse, fields_only, depth + 1) : 0;
    case TYPE_QUALIFIED:
        return type->payload ? count_fields(CPP_qual_of(type)->type, recurse, fields_only, depth + 1) : 0;
    case TYPE_UNION: {
        const union_payload *payload = CPP_union_of(type);
        // selected_member numbers the union's members from 1, and 0 means none is chosen. Only a
        // chosen member is counted through its type; without one, or with a number past the end of
        // the list, the union counts as a single field.
        if (payload && payload->selected_member) {
            uint32_t position = 0;
            for (const member_cell *cell = payload->first_member; cell; cell = cell->next)
                if (++position == payload->selected_member)
                    return cell->symbol ? count_fields(cell->symbol->type, recurse, fields_only, depth + 1) : 0;
        }
        return 1;
    }
    case TYPE_CLASS: {
        const class_payload *payload = CPP_class_of(type);
        if (!payload)
            return 0;
        int32_t total = 0;
        // Own members come first, then inherited ones. field_path walks the lists in the same
        // order, so changing one without the other would make its field numbers disagree with the
        // counts.
        for (int list = 0; list < 2; ++list)
            for (const member_cell *cell = list ? payload->first_inherited : payload->first_member; cell;
                 cell = cell->next)
                if (CPP_member_is_visible(cell, fields_only, int(payload->befriends_unit)))
                    total += member_weight(cell, recurse, fields_only, depth);
        return total;
    }
    case TYPE_TEMPLATE:
        return 0;
    default:
        return 1;
    }
}

void append_member_name(std::string &path, const member_cell *cell)
{
    // An unnamed member (an anonymous union) adds no level to the path.
    if (cell->symbol && cell->symbol->name) {
        path += '.';
        path += cell->symbol->name;
    }
}

// Fields that a path counts: members, not member functions.
constexpr int PATH_FIELDS_ONLY = 1;

// Finds field number n, counting from 1, and appends the names that lead to it, outermost first,
// each with a leading dot. The path is added to and never cleared, and a failed search can leave
// names already appended. The counter holds how many fields have been passed and carries over into
// nested levels.
member_cell *field_path(const type_node *type, int32_t n, int32_t *counter, std::string &path, int recurse,
                        int depth)
{
    if (depth > MAX_DEPTH)
        return nullptr;
    type = strip_typedef_qualified(type, true);
    if (!type)
        return nullptr;
    if (type->kind == TYPE_UNION) {
        const union_payload *payload = CPP_union_of(type);
        // Inside a union the remaining distance picks the member directly: with n 5 and a counter
        // of 3, the second member is taken. Members are not filtered or weighed here.
        int32_t position = n - *counter;
        if (!payload || position < 1)
            return nullptr;
        int32_t k = 0;
        for (member_cell *cell = payload->first_member; cell; cell = cell->next)
            if (++k == position) {
                append_member_name(path, cell);
                *counter = n;
                return cell;
            }
        return nullptr;
    }
    const class_payload *payload = CPP_class_of(type);
    if (!payload)
        return nullptr;
    for (int list = 0; list < 2; ++list)
        for (member_cell *cell = list ? payload->first_inherited : payload->first_member; cell; cell = cell->next) {
            if (!CPP_member_is_visible(cell, PATH_FIELDS_ONLY, int(payload->befriends_unit)))
                continue;
            int32_t weight = member_weight(cell, recurse, PATH_FIELDS_ONLY, depth);
            // Skips a member whose fields all lie before n. Take a plain field a and then a class
            // member b with fields x and y, recursing, with n 3: a moves the counter to 1; b
            // weighs 2, and 1 + 2 is not below 3, so b is entered. There x moves the counter to 2
            // and y is the match, giving ".b.y".
            if (weight <= 0 || *counter + weight < n) {
                *counter += weight > 0 ? weight : 0;
                continue;
            }
            append_member_name(path, cell);
            // References and arrays are left in place, so a member of such a type ends the path
            // instead of being entered.
            const type_node *member_type = strip_typedef_qualified(cell->symbol->type, false);
            if (recurse && member_type && (member_type->kind == TYPE_CLASS || member_type->kind == TYPE_UNION))
                return field_path(member_type, n, counter, path, recurse, depth + 1);
            *counter += weight;
            return cell;
        }
    return nullptr;
}

// Through pointers, qualified types, arrays and references.
const type_node *aggregate_reached(const type_node *type)
{
    for (int depth = 0; type && depth < MAX_DEPTH; ++depth) {
        switch (type->kind) {
        case TYPE_POINTER:
            type = type->payload ? CPP_ptr_of(type)->pointee : nullptr;
            break;
        case TYPE_QUALIFIED:
            type = type->payload ? CPP_qual_of(type)->type : nullptr;
            break;
        case TYPE_ARRAY:
            type = type->payload ? CPP_array_of(type)->element : nullptr;
            break;
        case TYPE_REFERENCE:
            type = type->payload ? CPP_ref_of(type)->referenced : nullptr;
            break;
        case TYPE_ENUM:
        case TYPE_UNION:
        case TYPE_CLASS:
            return type;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

// Follows pointers, typedefs, arrays and function results down to the last node that can be
// reached. Qualified and reference types stop the walk and are returned themselves, and so is a
// node whose link is missing, so the result is null only for a null argument.
const type_node *innermost(const type_node *type)
{
    for (int depth = 0; type && depth < MAX_DEPTH; ++depth) {
        const type_node *next = nullptr;
        switch (type->kind) {
        case TYPE_POINTER:
            next = type->payload ? CPP_ptr_of(type)->pointee : nullptr;
            break;
        case TYPE_TYPEDEF:
            next = type->payload ? CPP_typedef_of(type)->aliased : nullptr;
            break;
        case TYPE_ARRAY:
            next = type->payload ? CPP_array_of(type)->element : nullptr;
            break;
        case TYPE_FUNCTION:
            next = type->payload ? CPP_func_of(type)->result : nullptr;
            break;
        default:
            return type;
        }
        if (!next)
            return type;
        type = next;
    }
    return type;
}

// A type counts as using a template parameter when the walk reaches a class whose instance_state
// is 3. For functions the result and then each parameter type are tried. Typedefs are not opened
// and give 0.
int uses_template_param(const type_node *type, int depth)
{
    if (!type || depth > MAX_DEPTH)
        return 0;
    switch (type->kind) {
    case TYPE_POINTER:
        return type->payload ? uses_template_param(CPP_ptr_of(type)->pointee, depth + 1) : 0;
    case TYPE_QUALIFIED:
        return type->payload ? uses_template_param(CPP_qual_of(type)->type, depth + 1) : 0;
    case TYPE_ARRAY:
        return type->payload ? uses_template_param(CPP_array_of(type)->element, depth + 1) : 0;
    case TYPE_REFERENCE:
        return type->payload ? uses_template_param(CPP_ref_of(type)->referenced, depth + 1) : 0;
    case TYPE_FUNCTION: {
        const func_payload *payload = CPP_func_of(type);
        if (!payload)
            return 0;
        if (uses_template_param(payload->result, depth + 1))
            return 1;
        if (payload->signature)
            for (const param_cell *cell = payload->signature->first_param; cell; cell = cell->next)
                if (cell->symbol && uses_template_param(cell->symbol->type, depth + 1))
                    return 1;
        return 0;
    }
    case TYPE_CLASS: {
        const class_payload *payload = CPP_class_of(type);
        return payload && payload->instance_state == 3 ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Searches the bases depth first: a base's own members, its inherited ones, then its own bases,
// before the next base in the list. With the same name in two bases the earlier branch wins. The
// class passed in is not searched itself.
member_cell *member_in_bases(const type_node *cls, const char *name, type_node **base_out, int depth)
{
    const class_payload *payload = CPP_class_of(cls);
    if (!payload || depth > MAX_DEPTH)
        return nullptr;
    for (base_cell *base = payload->first_base; base; base = base->next) {
        const class_payload *base_payload = CPP_class_of(base->type);
        if (!base_payload)
            continue;
        for (int list = 0; list < 2; ++list)
            for (member_cell *cell = list ? base_payload->first_inherited : base_payload->first_member; cell;
                 cell = cell->next)
                if (cell->symbol && text_equal(cell->symbol->name, name) &&
                    !(cell->symbol->storage & STORAGE_FRIEND)) {
                    // Reports the base whose lists held the member, which may be several levels
                    // above the class first asked about. It is written only on success, so the
                    // caller's variable keeps its old value otherwise.
                    if (base_out)
                        *base_out = base->type;
                    return cell;
                }
        if (member_cell *found = member_in_bases(base->type, name, base_out, depth + 1))
            return found;
    }
    return nullptr;
}

} // namespace

atom CPP_param_mode_words[10] = {};

// Looks through typedefs, qualifiers and references to a pointer or array, then through typedefs
// and qualifiers on the element, so a typedef of a const char pointer still qualifies. The element
// must have both the character flag and a negative bits value.
int CPP_is_char_string(const type_node *type)
{
    type = strip_typedef_qualified(type, true);
    const type_node *element = nullptr;
    if (const ptr_payload *payload = CPP_ptr_of(type))
        element = payload->pointee;
    else if (const array_payload *payload = CPP_array_of(type))
        element = payload->element;
    else
        return 0;
    element = strip_typedef_qualified(element, false);
    const base_payload *base = CPP_base_of(element);
    return base && base->char_flag && base->bits < 0 ? 1 : 0;
}

int CPP_param_mode(type_node *type, int remove)
{
    return param_mode(type, remove, 0);
}

void CPP_intern_param_mode_words() { intern_mode_words(); }

int CPP_is_const(const type_node *type)
{
    return is_const(type, 0);
}

// Looks through arrays, references, typedefs and qualifiers. An array with no bound at any level
// is incomplete at once; a bounded one depends on its element, so an array of three undefined
// structs is incomplete. A pointer to an undefined struct is not, because pointers are not
// followed.
int CPP_is_incomplete_object(const type_node *type)
{
    for (int depth = 0; type && depth < MAX_DEPTH; ++depth) {
        type = strip_typedef_qualified(type, true);
        if (!type || type->kind != TYPE_ARRAY)
            break;
        const array_payload *array = type->payload ? CPP_array_of(type) : nullptr;
        // an array declared without its bound (`extern int arr[];`)
        if (array && (!array->dimension || !*array->dimension) && !array->dimension_value)
            return 1;
        type = array ? array->element : nullptr;
    }
    if (!type || !type->payload || type->template_of)
        return 0;
    // A class without the defined flag still passes as complete once it has any member, inherited
    // member or base.
    if (const class_payload *payload = CPP_class_of(type)) {
        // A class made from a template gets its body with the instance.
        if (payload->instance_state || payload->arguments)
            return 0;
        return !payload->defined && !payload->first_member && !payload->first_inherited && !payload->first_base;
    }
    if (const union_payload *payload = CPP_union_of(type))
        return !payload->defined && !payload->first_member;
    return 0;
}

// Rewrites out with the storage words for the bits, each followed by a space so a declaration can
// be appended directly. With none of these bits set, out ends up empty.
void CPP_storage_words(uint32_t bits, std::string &out)
{
    out.clear();
    static const struct {
        uint32_t bit;
        const char *word;
    } appended[] = {{STORAGE_TYPEDEF, "typedef "}, {STORAGE_FRIEND, "friend "},     {STORAGE_EXTERN, "extern "},
                    {STORAGE_STATIC, "static "},   {STORAGE_AUTO, "auto "},         {STORAGE_REGISTER, "register "},
                    {STORAGE_OVERLOAD, "overload "}, {STORAGE_INLINE, "inline "}},
      replacing[] = {{STORAGE_VIRTUAL, "virtual "},
                     {STORAGE_EXPORT, "export "},
                     {STORAGE_EXPLICIT, "explicit "},
                     {STORAGE_MUTABLE, "mutable "}};
    // most members and declarations carry none of these words
    constexpr uint32_t any_word = STORAGE_TYPEDEF | STORAGE_FRIEND | STORAGE_EXTERN | STORAGE_STATIC |
                                  STORAGE_AUTO | STORAGE_REGISTER | STORAGE_OVERLOAD | STORAGE_INLINE |
                                  STORAGE_VIRTUAL | STORAGE_EXPORT | STORAGE_EXPLICIT | STORAGE_MUTABLE;
    // The mask must contain each bit used in the two tables. A word added to a table but not here
    // would be lost whenever it is the only one set.
    if (!(bits & any_word))
        return;
    for (const auto &row : appended)
        if (bits & row.bit)
            out += row.word;
    // These words assign instead of appending, so they drop what was collected and the last match
    // wins: static with inline gives "static inline ", static with virtual gives "virtual ", and
    // virtual with explicit gives "explicit ".
    for (const auto &row : replacing)
        if (bits & row.bit)
            out = row.word;
}

// Decides whether a member takes part in counting and paths: first access, then friendship, then a
// test by the kind of its type. A null cell or symbol gives 0, which lets callers use cell->symbol
// after a positive answer.
int CPP_member_is_visible(const member_cell *member, int fields_only, int befriends)
{
    if (!member || !member->symbol)
        return 0;
    const uint32_t access = member->access;
    if (!(access & ACCESS_PUBLIC)) {
        // Without public access, bit 8 needs 16 or 32 beside it: 24 is granted, 8 alone is refused
        // even when befriends is set. With bit 8 clear, befriends alone decides.
        bool granted = ((access & 8) && (access & (16 | 32))) || (befriends && !(access & 8));
        if (!granted)
            return 0;
    }
    const symbol_rec *symbol = member->symbol;
    // A friend declaration names another class or function: never a field.
    if (symbol->storage & STORAGE_FRIEND)
        return 0;
    const type_node *type = symbol->type;
    if (!type)
        return 1;
    switch (type->kind) {
    case TYPE_TYPEDEF: {
        const typedef_payload *payload = CPP_typedef_of(type);
        // A member bearing the typedef's own name is the typedef declaration inside the class, not
        // a field of that type.
        return symbol->name && !(payload && text_equal(payload->name, symbol->name)) ? 1 : 0;
    }
    case TYPE_FUNCTION:
        // Only the exact value 1 hides member functions; any other fields_only value lets named
        // ones through.
        return symbol->name && fields_only != 1 ? 1 : 0;
    case TYPE_UNION:
        // An unnamed union still counts, since its members are reachable without a name. A union
        // that encloses the member is refused, which also keeps recursive counting from entering
        // it again.
        return is_enclosing_scope(symbol, type) ? 0 : 1;
    case TYPE_CLASS:
        // A member of a named class type needs no name of its own, but one whose class is unnamed
        // does.
        if (CPP_payload_name(type))
            return is_enclosing_scope(symbol, type) ? 0 : 1;
        return symbol->name ? 1 : 0;
    case TYPE_QUALIFIED: {
        const type_node *inner = type;
        for (int depth = 0; inner && inner->kind == TYPE_QUALIFIED && depth < MAX_DEPTH; ++depth)
            inner = inner->payload ? CPP_qual_of(inner)->type : nullptr;
        return symbol->name && !(inner && is_enclosing_scope(symbol, inner)) ? 1 : 0;
    }
    default:
        return symbol->name ? 1 : 0;
    }
}

int32_t CPP_count_fields(const type_node *type, int recurse, int fields_only)
{
    return count_fields(type, recurse, fields_only, 0);
}

// Passing a null counter starts from zero. A caller's counter is used as it stands, so it must be
// set beforehand and can carry the count across several calls.
member_cell *CPP_field_path(const type_node *type, int32_t n, int32_t *counter, std::string &path, int recurse)
{
    int32_t local = 0;
    return field_path(type, n, counter ? counter : &local, path, recurse, 0);
}

// Returns the aggregate behind the type only if it was declared inside exactly the given scope;
// one nested a level deeper gives null. The result is the shared node itself, with const removed,
// so changes made through it are seen everywhere.
type_node *CPP_nested_aggregate_of(const type_node *type, const type_node *scope_type)
{
    const type_node *found = aggregate_reached(type);
    if (found && found->owner.in_class == 1 && found->owner.scope_type == scope_type)
        return const_cast<type_node *>(found);
    return nullptr;
}

// Compares nodes by address, so two separate nodes with equal names are different aggregates.
int CPP_aggregate_is(const type_node *type, const type_node *aggregate)
{
    const type_node *found = aggregate_reached(type);
    return found && found == aggregate ? 1 : 0;
}

const type_node *CPP_innermost_type(const type_node *type)
{
    return innermost(type);
}

// Levels of pointer, array, typedef and function result are ignored: an int node and a pointer to
// that same node match. Two null types do not count as equal.
int CPP_same_innermost(const type_node *a, const type_node *b)
{
    const type_node *x = innermost(a);
    return x && x == innermost(b) ? 1 : 0;
}

member_cell *CPP_first_member_of(const type_node *type)
{
    type = strip_typedefs(type);
    if (const class_payload *payload = CPP_class_of(type))
        return payload->first_member;
    if (const union_payload *payload = CPP_union_of(type))
        return payload->first_member;
    return nullptr;
}

int CPP_uses_template_param(const type_node *type)
{
    return uses_template_param(type, 0);
}

// Walks parameters and arguments side by side. Too few arguments give 0, while surplus ones are
// ignored. A parameter with a type gives 0 if it is named or its type uses a template parameter;
// one without a type gives 0 if its argument has the same name, as when T is passed for T.
int CPP_template_args_concrete(const param_cell *params, const param_cell *args)
{
    const param_cell *a = args;
    for (const param_cell *p = params; p; p = p->next, a = a->next) {
        if (!a)
            return 0;
        const symbol_rec *symbol = p->symbol;
        if (!symbol)
            continue;
        if (symbol->type) {
            if (CPP_uses_template_param(symbol->type) || symbol->name)
                return 0;
        } else if (a->symbol && text_equal(symbol->name, a->symbol->name)) {
            return 0;
        }
    }
    return 1;
}

member_cell *CPP_find_member_in_bases(const type_node *cls, atom name, type_node **base)
{
    return member_in_bases(cls, name, base, 0);
}

// Instances are told apart by the printed text of their declarators, not by node identity, so two
// separately built trees match if they print alike. The wanted text is made once, before the walk
// over the tags that share the name.
decl_entry *CPP_find_template_instance(const char *name, const decl_node *declarator, symbol_table *table)
{
    if (!table || !name)
        return nullptr;
    std::string wanted;
    CPP_decl_tree_image(declarator, wanted);
    for (decl_entry *entry = CPP_first_named(table, REGION_TAGS, name); entry; entry = entry->name_next) {
        const template_payload *payload = entry->symbol ? CPP_template_of(entry->symbol->type) : nullptr;
        if (!payload || !text_equal(payload->name, name))
            continue;
        std::string text;
        CPP_decl_tree_image(payload->declarator, text);
        if (text == wanted)
            return entry;
    }
    return nullptr;
}

// Copies the parameter names of g onto f by position and returns 1 on success. Where both cells
// have symbols, a nameless parameter in g also erases the name in f.
int CPP_modify_param_name(type_node *f, const type_node *g, const char *file, int32_t line)
{
    const func_payload *pf = CPP_func_of(f);
    const func_payload *pg = CPP_func_of(g);
    if (!pf || !pg || !pf->signature || !pg->signature)
        return 0;
    param_cell *p = pf->signature->first_param;
    const param_cell *q = pg->signature->first_param;
    auto single_unnamed_void = [](const param_cell *cell) {
        if (!cell || cell->next || !cell->symbol || cell->symbol->name)
            return false;
        const type_node *type = strip_typedefs(cell->symbol->type);
        return type && type->kind == TYPE_VOID;
    };
    // An empty list and a lone unnamed void, even through a typedef, mean the same, so they match
    // with nothing to copy and must be accepted before the counts are compared.
    if ((!p && !q) || (!p && single_unnamed_void(q)) || (!q && single_unnamed_void(p)))
        return 1;
    int32_t count_p = 0;
    int32_t count_q = 0;
    for (const param_cell *cell = p; cell; cell = cell->next)
        ++count_p;
    for (const param_cell *cell = q; cell; cell = cell->next)
        ++count_q;
    // Comparing the counts before any copying leaves f unchanged on a mismatch, instead of half
    // renamed.
    if (count_p != count_q) {
        C_CPP_report(0, "ERRINTERN", "CPP_modify_param_name", file, line);
        return 0;
    }
    for (; p && q; p = p->next, q = q->next)
        if (p->symbol && q->symbol)
            p->symbol->name = q->symbol->name;
    return 1;
}

// Copies the text with an indent before each line, preferring name to text when both are given.
// Since out is cleared before the source is read, neither pointer may refer to its buffer.
void CPP_indent_text(atom name, const char *text, const char *prefix, int32_t depth, int final_newline,
                     std::string &out)
{
    const char *source = name ? name : text;
    out.clear();
    if (!source)
        source = "";
    std::string indent = prefix ? prefix : "";
    // Starts at 1, so depth 1 adds no tab and depth 3 adds two, after the prefix.
    for (int32_t i = 1; i < depth; ++i)
        indent += '\t';
    bool in_string = false;
    bool in_char = false;
    bool escape = false;
    bool line_start = true;
    for (const char *p = source; *p; ++p) {
        char c = *p;
        // A newline inside a string or character literal is copied as it is, with no indent after
        // it, because added tabs would become part of the literal.
        if (c == '\n' && !in_string && !in_char) {
            // Blank lines after this newline are dropped: only the last
            // newline of the run is kept.
            const char *q = p + 1;
            const char *last = p;
            while (*q == ' ' || *q == '\t' || *q == '\r' || *q == '\n') {
                if (*q == '\n')
                    last = q;
                ++q;
            }
            out += '\n';
            if (!*q)
                break;
            // Resumes just after the last newline of the run, which keeps the next line's own
            // leading blanks: "a", three newlines and "  b" give "a", one newline, the indent and
            // "  b".
            p = last;
            line_start = true;
            escape = false;
            continue;
        }
        if (line_start) {
            if (!in_string && !in_char && !escape)
                out += indent;
            line_start = false;
        }
        out += c;
        // An escaped character is never tested as a quote, so \" inside a string does not end it.
        if (escape)
            escape = false;
        else if (c == '\\' && (in_string || in_char))
            escape = true;
        else if (c == '"' && !in_char)
            in_string = !in_string;
        else if (c == '\'' && !in_string)
            in_char = !in_char;
    }
    // Adds a newline only if one is missing, so text that ends in one does not get a second; empty
    // output becomes a single newline.
    if (final_newline && (out.empty() || out.back() != '\n'))
        out += '\n';
}

void write_symbol_listing(FILE *, const char *, symbol_table *, const expr_node *, const char *, const char *,
                          const char *, const char *)
{
}
