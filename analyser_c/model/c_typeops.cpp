// Copy, comparison and queries of C type chains, and the preparation of
// constant texts.
#include "c_typeops.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// A null on either side counts as different, even when both are null, so callers must settle the
// case of two missing names themselves before or after the call.
bool same_text(const char *a, const char *b) { return a && b && (a == b || std::strcmp(a, b) == 0); }

// State of one copy run: the table that typedef names are resolved against, and the pair that
// redirects references from one structure, union or enumeration node to another.
struct copier {
    c_symbol_table *table;
    const c_type_node *replaced;
    c_type_node *replacement;

    // Field types are copied with deep off, so a member that refers to a structure keeps pointing
    // at the shared node, or at the replacement, and a self-referring structure does not recurse
    // without end. The initialiser is carried over by pointer, not copied. An empty list gives
    // null for both head and tail.
    c_field_entry *copy_fields(const c_field_entry *first, c_field_entry **last_out, int depth)
    {
        c_field_entry *head = nullptr, *tail = nullptr;
        int32_t guard = 0;
        // The guard bounds the walk should a list be linked into a ring; the same bound protects
        // the parameter list and the comparison loops below.
        for (const c_field_entry *f = first; f && guard < 10000000; f = f->next, ++guard) {
            c_symbol_rec *s = nullptr;
            if (f->symbol) {
                s = C_make_symbol(f->symbol->name, copy(nullptr, f->symbol->type, false, depth + 1),
                                  f->symbol->owner);
                s->storage = f->symbol->storage;
                s->file = f->symbol->file;
                s->init = f->symbol->init;
            }
            c_field_entry *e = C_make_field_entry(s, nullptr, tail);
            e->flags = f->flags;
            e->width = f->width;
            if (tail)
                tail->next = e;
            else
                head = e;
            tail = e;
        }
        *last_out = tail;
        return head;
    }

    // Sets only kind and payload on a reused node. The cases of copy that return this result
    // directly leave the words and the next link of a given destination as they were; the others
    // fill them in after the switch.
    c_type_node *target(c_type_node *destination, uint32_t kind, void *payload)
    {
        if (destination) {
            destination->kind = kind;
            destination->payload = payload;
            return destination;
        }
        return C_make_type(kind, payload);
    }

    // Deep concerns the outermost node alone, since each nested call passes false. Pointer, array,
    // function and base nodes are rebuilt whatever deep says, while a structure, union or
    // enumeration gets a new payload only when it is the outermost node of a deep copy.
    c_type_node *copy(c_type_node *destination, c_type_node *source, bool deep, int depth)
    {
        if (!source)
            return nullptr;
        // Past the depth limit the source node itself is returned, so the tail of a very deep copy
        // is shared with the original.
        if (depth > C_TYPE_DEPTH_LIMIT)
            return source;
        c_type_node *result = nullptr;
        switch (source->kind) {
        case C_STRUCT:
        case C_UNION: {
            // Identity of the node decides, not the tag. Copying struct list { struct list *next;
            // } deep, with that node as replaced and the destination as replacement, yields a
            // member whose pointer leads to the new structure rather than back to the old one.
            if (!deep)
                return source == replaced ? replacement : source;
            c_field_entry *last = nullptr;
            c_field_entry *first = copy_fields(C_fields_of(source), &last, depth);
            if (source->kind == C_STRUCT) {
                const c_struct_payload *s = C_struct_of(source);
                c_struct_payload *p = C_make_struct_payload(s->tag, s->count, first, last);
                p->word1 = s->word1;
                p->word2 = s->word2;
                p->defined = s->defined;
                return target(destination, C_STRUCT, p);
            }
            const c_union_payload *u = C_union_of(source);
            c_union_payload *p = C_make_union_payload(u->tag, u->count, first, last);
            p->selected = u->selected;
            p->word1 = u->word1;
            p->word2 = u->word2;
            p->defined = u->defined;
            return target(destination, C_UNION, p);
        }
        case C_ENUM: {
            if (!deep)
                return source == replaced ? replacement : source;
            const c_enum_payload *e = C_enum_of(source);
            c_enumerator *head = nullptr, *tail = nullptr;
            int32_t guard = 0;
            // The bound comes from the recorded count: with a count of 3 at most four enumerators
            // are copied, even if the links run on.
            for (const c_enumerator *item = e->first; item && guard <= e->count; item = item->next, ++guard) {
                // The value tree is duplicated for the copy; the already computed value and its
                // flag are then carried over, so nothing has to be evaluated again.
                c_enumerator *n = C_make_enumerator(item->name, init_value_copy(item->value_tree));
                n->value = item->value;
                n->computed = item->computed;
                n->prev = tail;
                if (tail)
                    tail->next = n;
                else
                    head = n;
                tail = n;
            }
            auto *p = static_cast<c_enum_payload *>(C_alloc(sizeof(c_enum_payload)));
            p->tag = e->tag;
            p->count = e->count;
            p->computed = e->computed;
            p->first = head;
            p->last = tail;
            p->word = e->word;
            return target(destination, C_ENUM, p);
        }
        case C_TYPEDEF: {
            const c_typedef_payload *t = C_typedef_of(source);
            if (!deep) {
                // A nested typedef name is not duplicated but looked up again in the target table,
                // so the copy refers to the definition found there; when the lookup finds none,
                // the source node is kept.
                c_type_node *current = C_resolve_named_type(source, table);
                return current ? current : source;
            }
            // Only a typedef that is itself the subject of a deep copy gets a new payload; its
            // name is shared and the aliased type goes through the shallow rules.
            return target(destination, C_TYPEDEF,
                          C_make_typedef_payload(t->name, copy(nullptr, t->aliased, false, depth + 1)));
        }
        case C_INTEGRAL: {
            const base_payload *b = C_base_of(source);
            result = target(destination, C_INTEGRAL, C_make_base_payload(b->name, b->bits, b->char_flag));
            break;
        }
        case C_FLOATING:
            result = target(destination, C_FLOATING, C_make_float_payload(C_float_of(source)->name));
            break;
        case C_POINTER:
            result = target(destination, C_POINTER,
                            C_make_pointer_payload(copy(nullptr, C_pointer_of(source)->pointee, false, depth + 1)));
            break;
        case C_ARRAY: {
            const c_array_payload *a = C_array_of(source);
            auto *p = static_cast<c_array_payload *>(C_alloc(sizeof(c_array_payload)));
            p->element = copy(nullptr, a->element, false, depth + 1);
            p->dimension = a->dimension;
            p->value = C_own_tree(init_value_copy(a->value));
            p->word1 = a->word1;
            p->word2 = a->word2;
            result = target(destination, C_ARRAY, p);
            break;
        }
        case C_FUNCTION: {
            const c_function_payload *f = C_function_of(source);
            c_param_entry *head = nullptr, *tail = nullptr;
            int32_t guard = 0;
            for (const c_param_entry *e = f->first; e && guard < 10000000; e = e->next, ++guard) {
                c_symbol_rec *s = nullptr;
                if (e->symbol) {
                    s = C_make_symbol(e->symbol->name, copy(nullptr, e->symbol->type, false, depth + 1),
                                      e->symbol->owner);
                    s->storage = e->symbol->storage;
                    s->file = e->symbol->file;
                }
                c_param_entry *n = C_make_member_entry(s, nullptr, tail);
                // The entry's own type and words are taken over as they stand; only the type
                // reached through the symbol was copied above.
                n->type = e->type;
                n->word1 = e->word1;
                n->word2 = e->word2;
                n->word3 = e->word3;
                if (tail)
                    tail->next = n;
                else
                    head = n;
                tail = n;
            }
            c_function_payload *p =
                C_make_function_payload(copy(nullptr, f->result, false, depth + 1), f->count, head, tail);
            // The body pointer is shared between the source function and its copy, so a change to
            // the body through one is seen through the other.
            p->body = f->body;
            p->defined = f->defined;
            p->word1 = f->word1;
            p->word2 = f->word2;
            result = target(destination, C_FUNCTION, p);
            break;
        }
        case C_QUALIFIER: {
            const c_qualifier_payload *q = C_qualifier_of(source);
            c_qualifier_payload *p = C_make_qualifier_payload(q->word);
            p->wraps = q->wraps;
            p->prefixed = q->prefixed;
            p->type = copy(nullptr, q->type, false, depth + 1);
            return target(destination, C_QUALIFIER, p);
        }
        case C_VOID:
            result = target(destination, C_VOID, nullptr);
            break;
        case C_ELLIPSIS:
            return target(destination, C_ELLIPSIS, nullptr);
        default:
            return source;
        }
        // Reached by the integral, floating, pointer, array, function and void cases, whose nodes
        // may carry words and a chain of following nodes.
        result->word1 = source->word1;
        result->word2 = source->word2;
        result->word3 = source->word3;
        // Each link of the chain uses up one level of depth, so a long chain counts against the
        // same limit as deep nesting.
        result->next = copy(nullptr, source->next, false, depth + 1);
        return result;
    }
};

// Typedef names and qualifiers looked through, two typedef names of the
// same name counting as the same.
const c_type_node *through(const c_type_node *t)
{
    // The guard ends a typedef that leads back to itself; the node returned then may still be a
    // typedef or qualifier. A typedef without an aliased type gives null, which callers have to
    // expect.
    for (int guard = 0; t && guard < C_TYPE_DEPTH_LIMIT; ++guard) {
        if (const c_typedef_payload *p = C_typedef_of(t))
            t = p->aliased;
        else if (const c_qualifier_payload *q = C_qualifier_of(t))
            t = q->type;
        else
            break;
    }
    return t;
}

// Results form a scale: 0 the same, 1 different but convertible, 2 unrelated. Callers below pass
// on the worst result or soften a 2 to 1, so the numeric values matter. Declared ahead because the
// aggregate comparison and this function call each other.
int compare(const c_type_node *a, const c_type_node *b, int depth);

// Same-kind structures, unions: by identity, tags, then members.
int compare_aggregates(const c_type_node *a, const c_type_node *b, int depth)
{
    // Copies made shallowly share nodes or payloads, so this settles the frequent case without
    // walking members.
    if (a == b || a->payload == b->payload)
        return 0;
    const atom ta = C_tag_of(a);
    const atom tb = C_tag_of(b);
    // Once the first type has a tag, tags alone decide and the members are never looked at. This
    // also stops the recursion for structures that point to themselves. A tag on only one side
    // means 2.
    if (ta)
        return same_text(ta, tb) ? 0 : 2;
    if (tb)
        return 2;
    const c_field_entry *x = C_fields_of(a);
    const c_field_entry *y = C_fields_of(b);
    int result = 0;
    int32_t guard = 0;
    for (; x && y && guard < 10000000; x = x->next, y = y->next, ++guard) {
        const atom nx = x->symbol ? x->symbol->name : nullptr;
        const atom ny = y->symbol ? y->symbol->name : nullptr;
        // Member names are compared as pointers, unlike tags, which are compared by text; two
        // missing names therefore match here.
        if (nx != ny)
            return 2;
        const int r = compare(x->symbol ? x->symbol->type : nullptr, y->symbol ? y->symbol->type : nullptr,
                              depth + 1);
        // A 2 ends the comparison at once, while a 1 is remembered and the loop goes on, because a
        // later member may still give 2.
        if (r == 2)
            return 2;
        if (r == 1)
            result = 1;
    }
    // Entries left over on one side mean different member counts, hence 2.
    return x || y ? 2 : result;
}

// Without tags, the enumerator names must agree in number and order; their values play no part in
// the result.
int compare_enums(const c_type_node *a, const c_type_node *b)
{
    if (a == b || a->payload == b->payload)
        return 0;
    const atom ta = C_tag_of(a);
    const atom tb = C_tag_of(b);
    if (ta)
        return same_text(ta, tb) ? 0 : 2;
    if (tb)
        return 2;
    const c_enumerator *x = C_enum_of(a)->first;
    const c_enumerator *y = C_enum_of(b)->first;
    int32_t guard = 0;
    for (; x && y && guard < 10000000; x = x->next, y = y->next, ++guard)
        if (x->name != y->name)
            return 2;
    return x || y ? 2 : 0;
}

int compare(const c_type_node *a, const c_type_node *b, int depth)
{
    // Too deep to decide counts as unrelated here, the opposite of the choice made by the
    // compatibility check further down.
    if (depth > C_TYPE_DEPTH_LIMIT)
        return 2;
    // two typedef names of one name are the same before looking through
    if (a && b && a->kind == C_TYPEDEF && b->kind == C_TYPEDEF &&
        (a == b || same_text(C_typedef_of(a)->name, C_typedef_of(b)->name)))
        return 0;
    // Qualifiers disappear at this step, so const int against int compares as 0. Code that cares
    // about const has to ask separately.
    a = through(a);
    b = through(b);
    // Functions are compared by result type alone and their parameters are ignored. A function
    // against any other type stands for its result, so a function returning int against int gives
    // 0.
    if (a && b && a->kind == C_FUNCTION && b->kind == C_FUNCTION)
        return compare(C_function_of(a)->result, C_function_of(b)->result, depth + 1);
    if (a && a->kind == C_FUNCTION)
        return compare(C_function_of(a)->result, b, depth + 1);
    if (b && b->kind == C_FUNCTION)
        return compare(a, C_function_of(b)->result, depth + 1);
    // A missing type is convertible to or from an integral type and unrelated to everything else;
    // two missing types give 2 as well.
    if (!a || !b) {
        const c_type_node *other = a ? a : b;
        return other && other->kind == C_INTEGRAL ? 1 : 2;
    }
    // An ellipsis on either side accepts any type that gets this far.
    if (a->kind == C_ELLIPSIS || b->kind == C_ELLIPSIS)
        return 0;
    // The first type selects the case and the cases are not mirror images: a structure against a
    // pointer to that structure gives 1, the same pair with the pointer first gives 2. Swapping
    // the arguments can change the answer.
    switch (a->kind) {
    case C_INTEGRAL:
        // Width, signedness and name are not compared, so char against unsigned long gives 0.
        if (b->kind == C_INTEGRAL)
            return 0;
        return b->kind == C_FLOATING || b->kind == C_POINTER || b->kind == C_ENUM ? 1 : 2;
    case C_FLOATING:
        return b->kind == C_FLOATING ? 0 : b->kind == C_INTEGRAL ? 1 : 2;
    case C_STRUCT:
    case C_UNION:
        if (b->kind == a->kind)
            return compare_aggregates(a, b, depth);
        if (b->kind == C_POINTER) {
            // A structure against a pointer never gives 0: a pointee that matches or is
            // convertible yields 1, anything else 2.
            const int r = compare(a, C_pointer_of(b)->pointee, depth + 1);
            return r == 2 ? 2 : 1;
        }
        return 2;
    case C_POINTER:
        if (b->kind == C_INTEGRAL)
            return 1;
        // Two pointers never give 2. For int * against float * the pointees give 1 and so does the
        // result; for int * against a structure pointer the pointees give 2 and the result is
        // still 1.
        if (b->kind == C_POINTER)
            return compare(C_pointer_of(a)->pointee, C_pointer_of(b)->pointee, depth + 1) == 0 ? 0 : 1;
        if (b->kind == C_ARRAY) {
            const int r = compare(C_pointer_of(a)->pointee, C_array_of(b)->element, depth + 1);
            // A pointer and an array with unrelated elements remain convertible, so 2 is softened
            // to 1 while 0 and 1 pass through.
            return r == 2 ? 1 : r;
        }
        return 2;
    case C_ARRAY:
        if (b->kind == C_POINTER) {
            const int r = compare(C_array_of(a)->element, C_pointer_of(b)->pointee, depth + 1);
            return r == 2 ? 1 : r;
        }
        // Only the elements count; int[3] against int[5] gives 0. Unrelated elements give 2 here,
        // without the softening used against a pointer.
        if (b->kind == C_ARRAY)
            return compare(C_array_of(a)->element, C_array_of(b)->element, depth + 1);
        return 2;
    case C_ENUM:
        if (b->kind == C_INTEGRAL)
            return 1;
        if (b->kind == C_POINTER)
            return compare(a, C_pointer_of(b)->pointee, depth + 1);
        if (b->kind == C_ENUM)
            return compare_enums(a, b);
        return 2;
    case C_VOID:
        return b->kind == C_VOID ? 0 : 2;
    default:
        return 2;
    }
}

// Counts the fields left after nested structures are flattened. An array counts as one element
// whatever its dimension, and a union as its selected member. For struct { int a; struct { int x,
// y; } b; int c[5]; } the sum is 1 + 2 + 1 = 4. A missing type counts 0.
int32_t count_fields(const c_type_node *type, int depth)
{
    type = through(type);
    if (!type)
        return 0;
    if (depth > C_TYPE_DEPTH_LIMIT)
        return 1;
    switch (type->kind) {
    case C_STRUCT: {
        int64_t sum = 0;
        int32_t guard = 0;
        for (const c_field_entry *f = C_struct_of(type)->first; f && guard < 10000000; f = f->next, ++guard) {
            sum += count_fields(f->symbol ? f->symbol->type : nullptr, depth + 1);
            // Nested structures can multiply the count quickly; clamping after each addition keeps
            // the sum within the int32_t returned.
            if (sum > 0x3fffffff)
                sum = 0x3fffffff;
        }
        return int32_t(sum);
    }
    case C_ARRAY:
        return count_fields(C_array_of(type)->element, depth + 1);
    case C_UNION: {
        const c_union_payload *u = C_union_of(type);
        // The selected member is numbered from 1. With none selected, or a number past the last
        // member, the union counts as a single field.
        const int32_t wanted = u->selected > 0 ? u->selected : 0;
        if (!wanted)
            return 1;
        int32_t n = 1;
        for (const c_field_entry *f = u->first; f; f = f->next, ++n)
            if (n == wanted)
                return count_fields(f->symbol ? f->symbol->type : nullptr, depth + 1);
        return 1;
    }
    default:
        return 1;
    }
}

// Looks at the given node only, so callers pass a type already taken through typedef names and
// qualifiers.
const c_type_node *element_or_pointee(const c_type_node *t)
{
    if (const c_pointer_payload *p = C_pointer_of(t))
        return p->pointee;
    if (const c_array_payload *a = C_array_of(t))
        return a->element;
    return nullptr;
}

} // namespace

// With a null destination the copy gets a node of its own; otherwise the destination node is
// overwritten in place, so existing references to it see the new type. The result can also be a
// shared node and not the destination, as for a structure copied without deep.
c_type_node *C_copy_type(c_type_node *destination, c_type_node *source, c_symbol_table *table, int deep,
                         const c_type_node *replaced, c_type_node *replacement)
{
    copier c{table, replaced, replacement};
    return c.copy(destination, source, deep != 0, 0);
}

int C_compare_types(const c_type_node *first, const c_type_node *second) { return compare(first, second, 0); }

int32_t C_count_fields(const c_type_node *type) { return count_fields(type, 0); }

// Counting starts at the caller's position, or at 0 without one, and n is on the same scale. Flat,
// from 0, with n = 2 in struct { int a; struct { int x, y; } b; }: a covers 0, b covers 1 and 2,
// so ".b" is appended and the search enters it; x covers 1, y covers 2, and the path ends as
// ".b.y".
c_field_entry *C_field_path(const c_type_node *type, int32_t n, int32_t *position, std::string &path, int flat)
{
    int32_t local = 0;
    int32_t *pos = position ? position : &local;
    const c_type_node *t = through(type);
    for (int depth = 0; t && depth < C_TYPE_DEPTH_LIMIT; ++depth) {
        if (t->kind == C_UNION) {
            // Union members count one each, also in flat mode, and on a local counter, so the
            // caller's position is not moved here.
            int32_t i = *pos;
            for (c_field_entry *f = C_union_of(t)->first; f; f = f->next, ++i)
                if (i == n) {
                    path += ".";
                    path += f->symbol && f->symbol->name ? f->symbol->name : "";
                    return f;
                }
            return nullptr;
        }
        if (t->kind != C_STRUCT)
            return nullptr;
        const c_type_node *descend = nullptr;
        for (c_field_entry *f = C_struct_of(t)->first; f; f = f->next) {
            const c_type_node *ft = f->symbol ? f->symbol->type : nullptr;
            const int32_t width = flat ? C_count_fields(ft) : 1;
            // The field covers the numbers from the position up to, but not including, position
            // plus width. A field of width 0 is passed over.
            if (n < *pos + width) {
                path += ".";
                path += f->symbol && f->symbol->name ? f->symbol->name : "";
                const c_type_node *inner = through(ft);
                // Only a directly nested structure is entered. An array or union whose width
                // covers several numbers is itself the answer for each of them.
                if (flat && inner && inner->kind == C_STRUCT) {
                    descend = inner;
                    break;
                }
                return f;
            }
            *pos += width;
        }
        // No field reached n. The position has by now moved past the fields of this structure, so
        // a caller that keeps it can go on counting in the next type.
        if (!descend)
            return nullptr;
        t = descend;
    }
    return nullptr;
}

// Numbers members and enumerators from 1. What an unknown name gives depends on the type: 0 for a
// structure or union, one past the count for an enumeration. Types without members, and a missing
// type, give 1 whatever the name.
int32_t C_field_index(const c_type_node *type, const char *name)
{
    const c_type_node *t = through(type);
    if (!t)
        return 1;
    if (t->kind == C_STRUCT || t->kind == C_UNION) {
        int32_t i = 1;
        for (const c_field_entry *f = C_fields_of(t); f; f = f->next, ++i)
            if (f->symbol && same_text(f->symbol->name, name))
                return i;
        return 0;
    }
    if (const c_enum_payload *e = C_enum_of(t)) {
        int32_t i = 1;
        for (const c_enumerator *item = e->first; item; item = item->next, ++i)
            if (same_text(item->name, name))
                return i;
        return e->count + 1;
    }
    return 1;
}

// Answers for the object itself, not for what it points to: a pointer is followed along its next
// chain and never to its pointee, so const char * is not const. Arrays pass the question to their
// element, functions to their result. A typedef name ends the search with 0, even if const stands
// behind it.
int C_is_const(const c_type_node *type)
{
    const c_type_node *t = type;
    for (int guard = 0; t && guard < C_TYPE_DEPTH_LIMIT; ++guard) {
        switch (t->kind) {
        case C_QUALIFIER: {
            const c_qualifier_payload *q = C_qualifier_of(t);
            // A substring test, because one word text may hold several words, such as "const _in".
            if (q->word && std::strstr(q->word, "const"))
                return 1;
            t = q->type;
            break;
        }
        case C_ARRAY:
            t = C_array_of(t)->element;
            break;
        case C_FUNCTION:
            t = C_function_of(t)->result;
            break;
        case C_INTEGRAL:
        case C_FLOATING:
        case C_POINTER:
        case C_VOID:
            t = t->next;
            break;
        default:
            return 0;
        }
    }
    return 0;
}

// Both levels must be free of const, the pointer and its target, and the target must be a known
// type other than void or a function. The const tests run on the types as given, before typedef
// names and qualifiers are looked through, since that step drops the qualifiers.
int C_is_data_pointer(const c_type_node *type)
{
    if (C_is_const(type))
        return 0;
    const c_type_node *t = through(type);
    if (!t || t->kind != C_POINTER)
        return 0;
    const c_type_node *pointee = C_pointer_of(t)->pointee;
    if (C_is_const(pointee))
        return 0;
    const c_type_node *p = through(pointee);
    return p && p->kind != C_VOID && p->kind != C_FUNCTION ? 1 : 0;
}

// Holds for a pointer to or an array of a base type that has the char flag and a negative bits
// value. Qualifiers on both levels are looked through, so const char * qualifies too.
int C_is_char_string(const c_type_node *type)
{
    const c_type_node *t = through(type);
    const c_type_node *inner = through(element_or_pointee(t));
    const base_payload *b = C_base_of(inner);
    return b && b->char_flag && b->bits < 0 ? 1 : 0;
}

namespace {

// C's compatible-type rules for two declarations of one function. Where the
// model cannot tell (a parameter without a type, an enumeration against an
// integer type, whose compatible type the compiler picks, two structures
// without tags), the types count as compatible, so that only a pair the
// compiler refuses for sure is reported.
struct compatibility {
    // One bit for each qualifier, so that words spread over several nodes can be merged and two
    // levels compared with a single test, regardless of order or repetition.
    enum : uint32_t { CONST = 1, VOLATILE = 2, RESTRICT = 4 };

    // The qualifier words of a word text ("const _in"); the parameter-mode
    // words and any other word count for nothing.
    static uint32_t qualifier_bits(const char *words)
    {
        uint32_t bits = 0;
        for (const char *p = words; p && *p;) {
            while (*p == ' ' || *p == '\t')
                ++p;
            const char *end = p;
            while (*end && *end != ' ' && *end != '\t')
                ++end;
            const std::string word(p, size_t(end - p));
            if (word == "const" || word == "__const")
                bits |= CONST;
            else if (word == "volatile" || word == "__volatile__")
                bits |= VOLATILE;
            else if (word == "restrict" || word == "__restrict" || word == "__restrict__")
                bits |= RESTRICT;
            p = end;
        }
        return bits;
    }

    // Through typedef names and qualifiers, gathering the qualifiers of the
    // level (those that follow a base or pointer node too). A typedef name
    // without its type stays as it is.
    static const c_type_node *level(const c_type_node *t, uint32_t &bits)
    {
        // The caller's value is overwritten, not added to; each call reports the qualifiers of one
        // level only.
        bits = 0;
        for (int guard = 0; t && guard < C_TYPE_DEPTH_LIMIT; ++guard) {
            if (const c_qualifier_payload *q = C_qualifier_of(t)) {
                bits |= qualifier_bits(q->word);
                t = q->type;
            } else if (const c_typedef_payload *d = C_typedef_of(t)) {
                if (!d->aliased)
                    break;
                t = d->aliased;
            } else {
                break;
            }
        }
        // A qualifier hanging on the next chain of a pointer node belongs to the pointer itself,
        // as in char *const, and not to its target.
        if (t && (t->kind == C_INTEGRAL || t->kind == C_FLOATING || t->kind == C_POINTER || t->kind == C_VOID)) {
            int guard = 0;
            for (const c_type_node *n = t->next; n && guard < C_TYPE_DEPTH_LIMIT; n = n->next, ++guard)
                if (const c_qualifier_payload *q = C_qualifier_of(n))
                    bits |= qualifier_bits(q->word);
        }
        return t;
    }

    // An integer type by its words: the signedness and rank C gives them,
    // char and its signed and unsigned forms apart; a word of no standard
    // type keeps its name.
    static std::string integer_identity(const base_payload *b)
    {
        // Counting the words makes their order irrelevant: "long unsigned int" and "unsigned long"
        // both end as "unsigned long".
        int unsigned_count = 0, signed_count = 0, char_count = 0, short_count = 0, long_count = 0, other = 0;
        const char *name = b && b->name ? b->name : "";
        std::string others;
        for (const char *p = name; *p;) {
            while (*p == ' ' || *p == '\t')
                ++p;
            const char *end = p;
            while (*end && *end != ' ' && *end != '\t')
                ++end;
            const std::string word(p, size_t(end - p));
            if (word == "unsigned")
                ++unsigned_count;
            else if (word == "signed" || word == "__signed__")
                ++signed_count;
            else if (word == "char")
                ++char_count;
            else if (word == "short")
                ++short_count;
            else if (word == "long")
                ++long_count;
            else if (word != "int" && !word.empty()) {
                ++other;
                others += word + " ";
            }
            p = end;
        }
        // One unknown word makes the whole type nonstandard: the unknown words in their order and
        // the bit count form the identity, and the standard words beside them are dropped.
        if (other)
            return "other " + others + std::to_string(b ? b->bits : 0);
        if (!*name)
            return "bits " + std::to_string(b ? b->bits : 0) + (b && b->char_flag ? " char" : "");
        if (char_count)
            return unsigned_count ? "unsigned char" : signed_count ? "signed char" : "char";
        // Signed is left out outside the char types, so "signed int" and "int" agree, and a lone
        // "unsigned" becomes "unsigned int".
        const char *rank = short_count ? "short" : long_count >= 2 ? "long long" : long_count ? "long" : "int";
        return std::string(unsigned_count ? "unsigned " : "") + rank;
    }

    static std::string floating_identity(const float_payload *f)
    {
        const char *name = f && f->name ? f->name : "";
        const bool is_long = std::strstr(name, "long") != nullptr;
        if (std::strstr(name, "double"))
            return is_long ? "long double" : "double";
        // A name that contains float together with further words stays as written and matches only
        // the same text.
        if (std::strstr(name, "float") && !std::strchr(name, ' '))
            return "float";
        return name;
    }

    // Types at one level; top: a parameter's own type, whose qualifiers do
    // not count and whose array or function type stands for a pointer.
    static bool same(const c_type_node *a, const c_type_node *b, bool top, int depth)
    {
        // Running out of depth leaves the question open, and an open question counts as
        // compatible; the same holds for a missing type below.
        if (depth > C_TYPE_DEPTH_LIMIT)
            return true;
        uint32_t qa = 0, qb = 0;
        a = level(a, qa);
        b = level(b, qb);
        if (!a || !b)
            return true;
        // After level, a typedef name remains mainly where its type is unknown. Two such names are
        // compared by name; one against any other type cannot be decided and passes.
        if (const c_typedef_payload *d = C_typedef_of(a))
            return !C_typedef_of(b) || same_text(d->name, C_typedef_of(b)->name);
        if (C_typedef_of(b))
            return true;
        if (top) {
            // Array, pointer and function all become pointers as parameters, so int a[10] agrees
            // with int *a, and void cb(int) with void (*cb)(int). The targets are then compared as
            // ordinary types, where qualifiers count again.
            const bool la = a->kind == C_ARRAY || a->kind == C_POINTER || a->kind == C_FUNCTION;
            const bool lb = b->kind == C_ARRAY || b->kind == C_POINTER || b->kind == C_FUNCTION;
            if (la || lb)
                return la && lb && same(pointed(a), pointed(b), false, depth + 1);
        } else if (qa != qb) {
            // Below the top level qualifiers are part of the type, so the parameters const char *p
            // and char *p conflict, while char *const p and char *p do not.
            return false;
        }
        const bool ia = a->kind == C_INTEGRAL || a->kind == C_ENUM;
        const bool ib = b->kind == C_INTEGRAL || b->kind == C_ENUM;
        if (ia && ib && a->kind != b->kind)
            return true;
        if (a->kind != b->kind)
            return false;
        switch (a->kind) {
        case C_INTEGRAL:
            return integer_identity(C_base_of(a)) == integer_identity(C_base_of(b));
        case C_FLOATING:
            return floating_identity(C_float_of(a)) == floating_identity(C_float_of(b));
        case C_VOID:
        case C_ELLIPSIS:
            return true;
        case C_STRUCT:
        case C_UNION:
        case C_ENUM: {
            const atom ta = C_tag_of(a);
            const atom tb = C_tag_of(b);
            // Two untagged types pass because nothing tells them apart for certain; a tag on only
            // one side fails, since a null text never matches.
            return a == b || (!ta && !tb) || same_text(ta, tb);
        }
        case C_POINTER:
            return same(C_pointer_of(a)->pointee, C_pointer_of(b)->pointee, false, depth + 1);
        case C_ARRAY: {
            const c_array_payload *x = C_array_of(a);
            const c_array_payload *y = C_array_of(b);
            if (!same(x->element, y->element, false, depth + 1))
                return false;
            // Dimensions are compared only when both are plain decimal numbers. A missing bound, a
            // name or an expression is taken to agree with anything.
            return !is_number(x->dimension) || !is_number(y->dimension) ||
                   std::strtoull(x->dimension, nullptr, 10) == std::strtoull(y->dimension, nullptr, 10);
        }
        case C_FUNCTION:
            return functions(a, b, depth);
        default:
            return true;
        }
    }

    // Accepts decimal digits with optional blanks around them. A leading 0 followed by more text
    // is refused, because 010 and 0x10 would be misread by the base 10 conversion that follows; a
    // suffix such as in 10u is refused too.
    static bool is_number(const char *text)
    {
        if (!text)
            return false;
        while (*text == ' ')
            ++text;
        if (*text < '0' || *text > '9' || (*text == '0' && text[1]))
            return false;
        for (; *text >= '0' && *text <= '9'; ++text) {
        }
        while (*text == ' ')
            ++text;
        return *text == 0;
    }

    // What a parameter of pointer type points at once adjusted: the element
    // of an array, the function itself, a pointer's target; none for
    // another type.
    static const c_type_node *pointed(const c_type_node *t)
    {
        // Expects a node that has been through level and is not null, as the kind is read at once.
        if (t->kind == C_ARRAY)
            return C_array_of(t)->element;
        if (t->kind == C_POINTER)
            return C_pointer_of(t)->pointee;
        if (t->kind == C_FUNCTION)
            return t;
        return nullptr;
    }

    // Whether the default argument promotions change a parameter's type:
    // the integer types of lower rank than int, and float.
    static bool promoted(const c_type_node *t)
    {
        uint32_t bits = 0;
        t = level(t, bits);
        if (!t)
            return false;
        if (t->kind == C_FLOATING)
            return floating_identity(C_float_of(t)) == "float";
        if (t->kind != C_INTEGRAL)
            return false;
        const std::string id = integer_identity(C_base_of(t));
        // The identity of _Bool ends in its bit count, so only the beginning is matched; searching
        // back from position 0 can find the text only at the very start.
        return id == "char" || id == "signed char" || id == "unsigned char" || id == "short" ||
               id == "unsigned short" || id.rfind("other _Bool ", 0) == 0;
    }

    static bool functions(const c_type_node *a, const c_type_node *b, int depth)
    {
        const c_function_payload *f = C_function_of(a);
        const c_function_payload *g = C_function_of(b);
        if (!f || !g)
            return true;
        // The result is compared under the top-level rules, so a qualifier on the result type
        // itself causes no conflict.
        if (!same(f->result, g->result, true, depth + 1))
            return false;
        // a declaration without a list agrees with a list of parameters
        // that the default promotions leave as they are, without ellipsis
        if (!f->first || !g->first) {
            // When both lists are empty, listed is null and the loop is skipped. Otherwise int f()
            // agrees with int f(int) but not with int f(char), because an argument passed without
            // a prototype would arrive as int.
            const c_param_entry *listed = f->first ? f->first : g->first;
            for (int32_t guard = 0; listed && guard < 1000000; listed = listed->next, ++guard) {
                const c_type_node *t = listed->symbol ? listed->symbol->type : nullptr;
                if (t && (t->kind == C_ELLIPSIS || promoted(t)))
                    return false;
            }
            return true;
        }
        const c_param_entry *x = f->first;
        const c_param_entry *y = g->first;
        for (int32_t guard = 0; x && y && guard < 1000000; x = x->next, y = y->next, ++guard) {
            const c_type_node *tx = x->symbol ? x->symbol->type : nullptr;
            const c_type_node *ty = y->symbol ? y->symbol->type : nullptr;
            if (!tx || !ty)
                continue;
            // Checked before the general comparison because that one accepts any type against a
            // typedef name of unknown type, and would let an ellipsis pass there.
            if ((tx->kind == C_ELLIPSIS) != (ty->kind == C_ELLIPSIS))
                return false;
            if (!same(tx, ty, true, depth + 1))
                return false;
        }
        // Both lists must end together; a parameter left over on one side is a conflict.
        return !x && !y;
    }
};

} // namespace

// An answer of 1 means that no certain conflict was found, not that the types are proven equal; it
// is also the answer when one side has no function payload.
int C_compatible_functions(const c_type_node *f, const c_type_node *g)
{
    return compatibility::functions(f, g, 0) ? 1 : 0;
}

// A structure with members counts as defined even without the flag; the flag is what tells struct
// s {} from a mere struct s. Enumerations give 0 here and need their own test.
int C_is_defined_in_braces(const c_type_node *type)
{
    if (const c_struct_payload *s = C_struct_of(type))
        return s->defined || s->first;
    if (const c_union_payload *u = C_union_of(type))
        return u->defined || u->first;
    return 0;
}

// The flag lives in the payload, so all nodes that share the payload become defined together.
// Types other than structures and unions are left unchanged.
void C_mark_defined(c_type_node *type)
{
    if (c_struct_payload *s = C_struct_of(type))
        s->defined = 1;
    else if (c_union_payload *u = C_union_of(type))
        u->defined = 1;
}

// Works inward through arrays: for struct s a[4] the bound is known, so the answer depends on
// whether struct s has been defined. An array without a bound but with an initialiser also passes
// on to its element. A missing type and void both give 0.
int C_is_incomplete_object(const c_type_node *type)
{
    for (int depth = 0; type && depth < C_TYPE_DEPTH_LIMIT; ++depth) {
        type = C_strip(type);
        const c_array_payload *a = type && type->kind == C_ARRAY ? C_array_of(type) : nullptr;
        if (!a)
            break;
        // an array declared without its bound (`extern int arr[];`) and
        // without an initialiser that would give it one
        if ((!a->dimension || !*a->dimension) && !a->value)
            return 1;
        type = a->element;
    }
    if (!type)
        return 0;
    if (type->kind == C_STRUCT || type->kind == C_UNION)
        return !C_is_defined_in_braces(type);
    // An enumeration has no flag for its braces here; having no enumerators is what marks it as
    // incomplete.
    if (const c_enum_payload *e = C_enum_of(type))
        return !e->first;
    return 0;
}

// ---- Constant texts ----

namespace {

// Digits are included, so numbers are scanned as words too and told apart later by their first
// character.
bool word_char(char c)
{
    return c == '$' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Recognises only the integer words listed and typedef names, so a cast such as (double) or (const
// int) stays in the text. Without a current symbol table, typedef names are not recognised either.
bool cast_word(const std::string &w)
{
    static const char *const words[] = {"unsigned", "signed", "short", "char", "long", "int"};
    for (const char *x : words)
        if (w == x)
            return true;
    if (!C_state.table)
        return false;
    c_decl_entry *cell = C_find_symbol(w.c_str(), C_state.table, "");
    return cell && cell->symbol && !cell->symbol->owner && cell->symbol->type &&
           cell->symbol->type->kind == C_TYPEDEF;
}

// Texts longer than this are not expanded further: a name whose value
// would make the text grow past it is left as written.
constexpr size_t EXPANSION_LIMIT = 4000000;

} // namespace

// Rewrites the text in place: integer casts and integer suffixes are blanked, enumeration
// constants are replaced by their values, and the blanks are squeezed out at the end. With FOO
// standing for 3, "(int)FOO + 10UL" becomes "3+10".
void C_expand_constants(std::string &text)
{
    if (text.empty())
        return;
    // Later steps know only the space as a blank, so tabs and line ends are turned into spaces
    // first.
    for (char &c : text)
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    // Each frame scans one text: the original, or the value of a name being
    // replaced; a name is never replaced inside its own value.
    struct frame {
        std::string text;
        size_t pos;
        atom name;
    };
    std::vector<frame> stack;
    stack.push_back({text, 0, nullptr});
    std::string out;
    std::unordered_set<atom> active;
    bool sizeof_pending = false;
    while (!stack.empty()) {
        frame &f = stack.back();
        if (f.pos >= f.text.size()) {
            // Once its value is fully scanned, a name may be replaced again, so both uses in
            // "FOO+FOO" are expanded. The name has to be read before the frame is popped.
            if (f.name)
                active.erase(f.name);
            stack.pop_back();
            continue;
        }
        const std::string &s = f.text;
        const char c = s[f.pos];
        if (c == '(') {
            // The parenthesis after sizeof opens an operand, not a cast; without this flag
            // sizeof(int) would lose its (int).
            if (sizeof_pending) {
                sizeof_pending = false;
                out += c;
                ++f.pos;
                continue;
            }
            // Looks ahead without moving the scan position, so a parenthesis that turns out not to
            // be a cast is written out and its contents are scanned normally.
            size_t p = f.pos + 1;
            int words = 0;
            for (;;) {
                while (p < s.size() && s[p] == ' ')
                    ++p;
                size_t e = p;
                while (e < s.size() && word_char(s[e]))
                    ++e;
                if (e == p || !cast_word(s.substr(p, e - p)))
                    break;
                ++words;
                p = e;
            }
            // Nothing but cast words may stand before the closing parenthesis: (unsigned long) is
            // dropped, while (int *) stops at the star and is kept.
            if (words && p < s.size() && s[p] == ')') {
                // The cast is overwritten by as many blanks as it had characters, five for (int),
                // so that words on either side do not run together.
                out.append(p + 1 - f.pos, ' ');
                f.pos = p + 1;
                continue;
            }
            out += c;
            ++f.pos;
            continue;
        }
        if (!word_char(c)) {
            out += c;
            ++f.pos;
            continue;
        }
        size_t e = f.pos;
        while (e < s.size() && word_char(s[e]))
            ++e;
        std::string word = s.substr(f.pos, e - f.pos);
        // The position is moved on before any push, so the scan resumes behind the name once its
        // value has been dealt with.
        f.pos = e;
        if (word[0] >= '0' && word[0] <= '9') {
            // Integer suffixes become blanks, so 10UL leaves 10; none of these letters is a
            // hexadecimal digit, so values such as 0xFF are unharmed.
            for (char &w : word)
                if (w == 'L' || w == 'U' || w == 'l' || w == 'u')
                    w = ' ';
            out += word;
            continue;
        }
        if (word == "sizeof") {
            sizeof_pending = true;
            out += word;
            continue;
        }
        const atom name = atom_find(word.c_str());
        c_enum_constant *constant = name && !active.count(name) ? C_find_enum_constant(name) : nullptr;
        // Unknown names, names already being expanded and ordinary identifiers pass through
        // unchanged. The size test looks at the output written so far, so once it is past the
        // limit no further name is expanded.
        if (!constant || out.size() > EXPANSION_LIMIT) {
            out += word;
            continue;
        }
        std::string value;
        init_value_text(constant->value, value);
        for (char &v : value)
            if (static_cast<unsigned char>(v) < 32)
                v = ' ';
        // Marking the name ends circular definitions: with A defined as B and B as A, scanning A
        // leads to B, then back to A, which is written out as it is.
        active.insert(name);
        // The push may move the stack's storage, so f and s must not be used after it in this
        // round; the next round fetches the top frame afresh.
        stack.push_back({value, 0, name});
    }
    // blanks go, except one between two word characters
    std::string result;
    result.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != ' ') {
            result += out[i];
            continue;
        }
        size_t j = i;
        while (j < out.size() && out[j] == ' ')
            ++j;
        if (!result.empty() && word_char(result.back()) && j < out.size() && word_char(out[j]))
            result += ' ';
        // Leaves i on the last blank of the run, since the loop's own increment then steps to the
        // next character.
        i = j - 1;
    }
    text = result;
}
