// Type comparison with conversion grades, signature comparison, call
// matching and the search of the function that best matches a signature.
#include "decl_model.h"
#include "decl_services.h"
#include "model_internal.h"

#include <string>

// Compares declaration types by structure, then signatures, calls and named functions on top of
// that. The recursive comparison removes typedefs, asks the scope stack about classes still being
// defined, and descends through wrappers such as references and qualifiers. Its result tells
// whether the types match, while this shared grade keeps the worst conversion met on the way. The
// comparison does not start the grade afresh, so a caller that wants the grade of one comparison
// must set it to zero beforehand. Signature comparison and type comparison call each other, since
// function types contain parameter types.
int32_t conversion_grade = 0;

namespace {

// Bounds recursion and walks over type chains that may be cyclic; a type comparison nested deeper
// than this counts as a mismatch.
constexpr int MAX_DEPTH = 400;

// Keeps the maximum, so the order of the parts compared does not matter. The grades are 1 for a
// reference, 2 for a qualifier, 3 among base, floating and enum types, 4 for a base class, 5 for a
// base type against a floating one, and 6 where pointers are involved.
void raise_grade(int32_t grade)
{
    if (conversion_grade < grade)
        conversion_grade = grade;
}

// A result 2 stays 2; anything else becomes 1 with the grade.
int converted(int result, int32_t grade)
{
    // The wrapper's own grade is not added to a mismatch, though the inner comparison may already
    // have raised the grade.
    if (result == 2)
        return 2;
    raise_grade(grade);
    return 1;
}

// Two missing names count as equal here, unlike in text_equal, where a missing name equals
// nothing. Unnamed types depend on this.
bool same_name(const char *a, const char *b)
{
    return a == b || (a && b && std::strcmp(a, b) == 0);
}

bool is_function_with_payload(const type_node *type)
{
    return type && type->kind == TYPE_FUNCTION && type->payload;
}

// The typedefs are removed first, so a parameter whose type is an alias of void counts as well.
bool is_unnamed_void(const param_cell *cell)
{
    if (!cell || !cell->symbol || cell->symbol->name)
        return false;
    const type_node *type = strip_typedefs(cell->symbol->type);
    return type && type->kind == TYPE_VOID;
}

// Gives 0 for the same type, 1 for types that convert, and 2 for types that do not match.
int compare(const type_node *a, const type_node *b, int depth);

// Member lists of two unnamed aggregates: the same names pairwise and member
// types that compare as the same.
int same_members(const member_cell *a, const member_cell *b, int depth)
{
    for (; a && b; a = a->next, b = b->next) {
        const symbol_rec *sa = a->symbol;
        const symbol_rec *sb = b->symbol;
        if (!sa || !sb) {
            // Cells without a symbol match only each other, and only with the same low three
            // access bits.
            if (sa != sb || (a->access & 7) != (b->access & 7))
                return 2;
            continue;
        }
        // Convertible member types are not enough: an int member against a long member of the same
        // name makes the aggregates differ.
        if (!same_name(sa->name, sb->name) || compare(sa->type, sb->type, depth + 1) != 0)
            return 2;
    }
    // A list that ends early is a mismatch, so a body is not taken as equal to a longer one that
    // starts the same way.
    return a || b ? 2 : 0;
}

// The test of unions and classes of the same name: their qualified names,
// or, for two unnamed aggregates, their bodies.
int qualified_name_test(const type_node *a, const type_node *b, int depth)
{
    std::string qa;
    std::string qb;
    CPP_qualified_name(qa, CPP_payload_name(a), &a->owner, "::", 1);
    CPP_qualified_name(qb, CPP_payload_name(b), &b->owner, "::", 1);
    if (!qa.empty() && !qb.empty())
        return qa == qb ? 0 : 2;
    // One empty and one filled name means that an unnamed aggregate meets a named one.
    if (!qa.empty() || !qb.empty())
        return 2;
    // Comparing bodies leads back into compare for the members, so the depth is checked before
    // going further in.
    if (depth >= MAX_DEPTH)
        return 2;
    const member_cell *ma = nullptr;
    const member_cell *mb = nullptr;
    if (a->kind == TYPE_UNION) {
        // The payloads are used without a test, so callers must have made sure that both exist.
        ma = CPP_union_of(a)->first_member;
        mb = CPP_union_of(b)->first_member;
    } else {
        const class_payload *ca = CPP_class_of(a);
        const class_payload *cb = CPP_class_of(b);
        if (ca->key != cb->key)
            return 2;
        ma = ca->first_member;
        mb = cb->first_member;
    }
    // Two unnamed aggregates without members offer nothing to tell them by, and count as
    // different.
    if (!ma && !mb)
        return 2;
    return same_members(ma, mb, depth);
}

// Compares a type with a missing one. Wrappers pass the question on to their inner type: for a
// const pointer the pointer raises grade 6 and gives 1, and the qualifier's grade 2 then changes
// nothing. Classes, arrays and void do not match.
int compare_missing_b(const type_node *a, int depth)
{
    switch (a->kind) {
    case TYPE_BASE:
    case TYPE_FLOAT:
    case TYPE_ENUM:
        raise_grade(3);
        return 1;
    case TYPE_POINTER:
        raise_grade(6);
        return 1;
    case TYPE_FUNCTION:
        return a->payload ? compare(CPP_func_of(a)->result, nullptr, depth + 1) : 2;
    case TYPE_QUALIFIED:
        return converted(compare(a->payload ? CPP_qual_of(a)->type : nullptr, nullptr, depth + 1), 2);
    case TYPE_REFERENCE:
        return converted(compare(a->payload ? CPP_ref_of(a)->referenced : nullptr, nullptr, depth + 1), 1);
    default:
        return 2;
    }
}

// The counterpart for a missing first type, with the same grades for the same kinds.
int compare_missing_a(const type_node *b, int depth)
{
    switch (b->kind) {
    case TYPE_BASE:
    case TYPE_FLOAT:
    case TYPE_ENUM:
        raise_grade(3);
        return 1;
    case TYPE_POINTER:
        raise_grade(6);
        return 1;
    case TYPE_FUNCTION:
        return compare(nullptr, b->payload ? CPP_func_of(b)->result : nullptr, depth + 1);
    case TYPE_QUALIFIED:
        return converted(compare(nullptr, b->payload ? CPP_qual_of(b)->type : nullptr, depth + 1), 2);
    case TYPE_REFERENCE:
        return converted(compare(nullptr, b->payload ? CPP_ref_of(b)->referenced : nullptr, depth + 1), 1);
    default:
        return 2;
    }
}

// A pointer without payload gives null, which compare then treats as a missing type.
const type_node *pointee_of(const type_node *type)
{
    const ptr_payload *payload = CPP_ptr_of(type);
    return payload ? payload->pointee : nullptr;
}

const type_node *element_of(const type_node *type)
{
    const array_payload *payload = CPP_array_of(type);
    return payload ? payload->element : nullptr;
}

// Gives only 0 or 2. Two unnamed enums are the same if their enumerators have the same names in
// the same order; the values are not looked at.
int compare_enums(const type_node *a, const type_node *b)
{
    const enum_payload *ea = CPP_enum_of(a);
    const enum_payload *eb = CPP_enum_of(b);
    if (!ea || !eb)
        return 2;
    if (!ea->name && !eb->name) {
        const enumerator_rec *x = ea->first;
        const enumerator_rec *y = eb->first;
        for (; x && y; x = x->next, y = y->next)
            if (!same_name(x->name, y->name))
                return 2;
        return x || y ? 2 : 0;
    }
    // The plain names are compared first, which spares building the qualified names when they
    // already differ.
    if (!ea->name || !eb->name || !same_name(ea->name, eb->name))
        return 2;
    std::string qa;
    std::string qb;
    CPP_qualified_name(qa, ea->name, &a->owner, "::", 1);
    CPP_qualified_name(qb, eb->name, &b->owner, "::", 1);
    return !qa.empty() && qa == qb ? 0 : 2;
}

int compare_classes(const type_node *a, const type_node *b, int depth)
{
    const class_payload *ca = CPP_class_of(a);
    const class_payload *cb = CPP_class_of(b);
    if (!ca || !cb)
        return 2;
    // Classes of the same name are settled by the qualified name test alone; their bases are not
    // tried, even when the test says they differ.
    if (same_name(ca->name, cb->name))
        return qualified_name_test(a, b, depth);
    // The recursion reaches indirect bases too: for D derived from C derived from B, comparing D
    // with B tries C, which in turn finds B and gives 1, so D gives 1 with grade 4.
    for (const base_cell *base = ca->first_base; base; base = base->next)
        if (base->type && compare(base->type, b, depth + 1) != 2) {
            raise_grade(4);
            return 1;
        }
    // The reverse direction is accepted with the same grade, so a base against its derived class
    // also gives 1.
    for (const base_cell *base = cb->first_base; base; base = base->next)
        if (base->type && compare(a, base->type, depth + 1) != 2) {
            raise_grade(4);
            return 1;
        }
    return 2;
}

int compare(const type_node *a, const type_node *b, int depth)
{
    if (depth > MAX_DEPTH)
        return 2;
    a = strip_typedefs(a);
    b = strip_typedefs(b);
    // Covers two missing types as well, so the two tests below deal with exactly one missing side.
    if (a == b)
        return 0;
    if (!b)
        return compare_missing_b(a, depth);
    if (!a)
        return compare_missing_a(b, depth);

    // An open class scope stands for the class being defined.
    atom name_a = nullptr;
    // A scope without a name does not count as open here, because CPP_open_scope_name passes over
    // it when it is given a name slot.
    atom name_b = nullptr;
    bool open_a = CPP_open_scope_name(a, &name_a) != 0;
    bool open_b = CPP_open_scope_name(b, &name_b) != 0;
    // Both are open but are different nodes, so they match only by the same scope name within the
    // same owner.
    if (open_a && open_b)
        return same_name(name_a, name_b) && a->owner.scope_type == b->owner.scope_type ? 0 : 2;
    // With one side open, the other must be a class whose payload has the scope's name. The answer
    // is final: no base class or other conversion is tried.
    if (open_a || open_b) {
        const type_node *other = open_a ? b : a;
        atom scope_name = open_a ? name_a : name_b;
        const class_payload *payload = CPP_class_of(other);
        return payload && same_name(payload->name, scope_name) ? 0 : 2;
    }

    switch (a->kind) {
    case TYPE_TYPEDEF: // left only without payload
    case 2:
    case TYPE_INSTANCE:
        return 2;
    case TYPE_FUNCTION:
        if (b->kind == TYPE_FUNCTION) {
            // Two function types are judged by their signatures, not by their result types. A
            // difference in the trailing part alone (1) still counts as the same type.
            switch (CPP_compare_signatures(a, b, 0)) {
            case 0:
            case 1:
                return 0;
            case 2:
                raise_grade(0);
                return 1;
            default:
                return 2;
            }
        }
        // Against anything that is not a function, a function stands for what it returns: one
        // returning int compared with int gives 0.
        return a->payload ? compare(CPP_func_of(a)->result, b, depth + 1) : 2;
    case TYPE_QUALIFIED: {
        const qual_payload *qa = CPP_qual_of(a);
        const type_node *inner = qa ? qa->type : nullptr;
        if (b->kind == TYPE_QUALIFIED) {
            const qual_payload *qb = CPP_qual_of(b);
            int result = compare(inner, qb ? qb->type : nullptr, depth + 1);
            // Equal qualifiers cancel out: const int against const int gives the result of int
            // against int. A different qualifier, or one on a single side, turns even a 0 into 1
            // with grade 2.
            if (qa && qb && same_name(qa->name, qb->name))
                return result;
            return converted(result, 2);
        }
        return converted(compare(inner, b, depth + 1), 2);
    }
    case TYPE_REFERENCE: {
        const type_node *inner = a->payload ? CPP_ref_of(a)->referenced : nullptr;
        // Two references compare as the types they refer to, without a grade. A reference on one
        // side costs grade 1, so int& against int gives 1.
        if (b->kind == TYPE_REFERENCE)
            return compare(inner, b->payload ? CPP_ref_of(b)->referenced : nullptr, depth + 1);
        return converted(compare(inner, b, depth + 1), 1);
    }
    // An ellipsis as the first type accepts what reaches this point; as the second type it has no
    // case of its own.
    case TYPE_ELLIPSIS:
        return 0;
    default:
        break;
    }
    if (a->kind >= 16)
        return 2;

    // A class facing a qualified type has a rule of its own.
    if (a->kind == TYPE_CLASS && b->kind == TYPE_QUALIFIED) {
        int result = compare(a, b->payload ? CPP_qual_of(b)->type : nullptr, depth + 1);
        if (result == 2)
            return 2;
        raise_grade(2);
        // The grade is raised in both cases. While collection_name is set, the inner result is
        // kept, so a class against its own qualified form gives 0 instead of 1.
        return collection_name ? result : 1;
    }
    // The rules common to every other kind of a.
    switch (b->kind) {
    case TYPE_TYPEDEF:
        return 2;
    case TYPE_FUNCTION:
        // The first type is no wrapper at this point, so these cases mirror the ones above for
        // wrappers on the second side only.
        return compare(a, b->payload ? CPP_func_of(b)->result : nullptr, depth + 1);
    case TYPE_QUALIFIED:
        return converted(compare(a, b->payload ? CPP_qual_of(b)->type : nullptr, depth + 1), 2);
    case TYPE_REFERENCE:
        return converted(compare(a, b->payload ? CPP_ref_of(b)->referenced : nullptr, depth + 1), 1);
    default:
        break;
    }

    switch (a->kind) {
    case TYPE_BASE:
        switch (b->kind) {
        case TYPE_BASE: {
            const base_payload *pa = CPP_base_of(a);
            const base_payload *pb = CPP_base_of(b);
            // A missing name on either side matches any name, provided the character flags agree.
            // Two different names, such as int and long, give 1 with grade 3.
            if (pa && pb && pa->char_flag == pb->char_flag &&
                (!pa->name || !pb->name || same_name(pa->name, pb->name)))
                return 0;
            raise_grade(3);
            return 1;
        }
        case TYPE_FLOAT:
            // The grade depends on the direction: a base type against a floating one costs 5, a
            // floating type against a base one only 3.
            raise_grade(5);
            return 1;
        case TYPE_POINTER:
            raise_grade(6);
            return 1;
        case TYPE_ENUM:
            raise_grade(3);
            return 1;
        default:
            return 2;
        }
    case TYPE_FLOAT:
        if (b->kind == TYPE_BASE) {
            raise_grade(3);
            return 1;
        }
        if (b->kind == TYPE_FLOAT) {
            const float_payload *pa = CPP_float_of(a);
            const float_payload *pb = CPP_float_of(b);
            if (pa && pb && same_name(pa->name, pb->name))
                return 0;
            raise_grade(3);
            return 1;
        }
        return 2;
    case TYPE_POINTER:
        switch (b->kind) {
        case TYPE_BASE:
            raise_grade(6);
            return 1;
        case TYPE_POINTER: {
            // Pointers to types that differ (pointees that do not convert,
            // or convert only as arithmetic or class types) are a pointer
            // conversion; pointees that differ by a qualifier or a reference
            // keep their own grade.
            int32_t outer_grade = conversion_grade;
            // Starts from zero so that the grade read back belongs to the pointees alone. With
            // int* against char* the pointees reach grade 3, so the pointers get 6; with const
            // int* against int* they reach 2, and that stays.
            conversion_grade = 0;
            int result = compare(pointee_of(a), pointee_of(b), depth + 1);
            int32_t pointee_grade = conversion_grade;
            conversion_grade = outer_grade;
            // The outer grade is back in place, so conversions found earlier are not lost.
            raise_grade(pointee_grade);
            if (result == 2 || (result == 1 && pointee_grade >= 3)) {
                raise_grade(6);
                return 1;
            }
            return result;
        }
        case TYPE_ARRAY:
            // An array stands for a pointer to its element, so result and grade are those of the
            // pointee against the element. The array's extent plays no part.
            return compare(pointee_of(a), element_of(b), depth + 1);
        default:
            return 2;
        }
    case TYPE_ARRAY:
        if (b->kind == TYPE_POINTER)
            return compare(element_of(a), pointee_of(b), depth + 1);
        if (b->kind == TYPE_ARRAY)
            return compare(element_of(a), element_of(b), depth + 1);
        return 2;
    case TYPE_ENUM:
        switch (b->kind) {
        case TYPE_BASE:
            raise_grade(3);
            return 1;
        case TYPE_POINTER:
            return compare(a, pointee_of(b), depth + 1);
        case TYPE_ENUM:
            return compare_enums(a, b);
        default:
            return 2;
        }
    case TYPE_UNION:
    case TYPE_CLASS:
    case TYPE_TEMPLATE:
        if (b->kind == TYPE_POINTER)
            return converted(compare(a, pointee_of(b), depth + 1), 6);
        if (a->kind == TYPE_UNION && b->kind == TYPE_UNION) {
            const union_payload *pa = CPP_union_of(a);
            const union_payload *pb = CPP_union_of(b);
            // Besides the names, this checks the payloads, which qualified_name_test reads without
            // a test of its own.
            if (!pa || !pb || !same_name(pa->name, pb->name))
                return 2;
            return qualified_name_test(a, b, depth);
        }
        if (a->kind == TYPE_CLASS && b->kind == TYPE_CLASS)
            return compare_classes(a, b, depth);
        if (a->kind == TYPE_TEMPLATE && b->kind == TYPE_TEMPLATE) {
            const template_payload *pa = CPP_template_of(a);
            const template_payload *pb = CPP_template_of(b);
            // Templates are told apart by their plain name; their owners are not compared.
            return pa && pb && same_name(pa->name, pb->name) ? 0 : 2;
        }
        return 2;
    case TYPE_VOID:
        return b->kind == TYPE_VOID ? 0 : 2;
    default:
        return 2;
    }
}

} // namespace

int CPP_compare_types(const type_node *a, const type_node *b)
{
    return compare(a, b, 0);
}

// Gives 0 for the same parameters and trailing part, 1 if only the trailing part differs, 2 if
// some parameter needs a conversion, and 3 if the signatures do not match. A needed conversion is
// reported before the trailing part is looked at. Result types are not compared.
int CPP_compare_signatures(const type_node *f, const type_node *g, int with_modes)
{
    if (!is_function_with_payload(f) || !is_function_with_payload(g))
        return 3;
    const signature_rec *sf = CPP_func_of(f)->signature;
    const signature_rec *sg = CPP_func_of(g)->signature;
    if (!sf && !sg)
        return 0;
    if (!sf || !sg)
        return 3;
    bool skip_walk = false;
    // A "(void)" list counts one parameter, held as a single unnamed void
    // cell or as no cell at all.
    const auto void_list = [](const signature_rec *s) {
        return s->param_count == 1 && (!s->first_param || is_unnamed_void(s->first_param));
    };
    if (void_list(sf) && void_list(sg)) {
        // Both lists mean no parameters, though one may hold a void cell and the other none, so
        // walking them side by side would find a false difference.
        skip_walk = true;
    } else if (sf->param_count != sg->param_count) {
        // An empty list also equals a "(void)" list although their counts are 0 and 1; the check
        // of the counts would otherwise reject the pair.
        if (sf->param_count == 0 && void_list(sg))
            skip_walk = true;
        else if (sg->param_count == 0 && void_list(sf))
            skip_walk = true;
        else
            return 3;
    } else if (!sf->first_param != !sg->first_param) {
        return 3;
    }
    if (!skip_walk) {
        bool compatible = false;
        const param_cell *p = sf->first_param;
        const param_cell *q = sg->first_param;
        for (; p && q; p = p->next, q = q->next) {
            if (!p->symbol || !q->symbol)
                return 3;
            const type_node *tf = p->symbol->type;
            const type_node *tg = q->symbol->type;
            // A parameter whose type is missing on either side is passed over and does not affect
            // the result.
            if (!tf || !tg)
                continue;
            int result;
            // The mode comes from the second signature's parameter, so the order of the arguments
            // matters when modes are used. The value 8 selects the plain comparison.
            int mode = with_modes ? CPP_param_mode(const_cast<type_node *>(tg), 0) : 8;
            if (mode >= 8)
                result = CPP_compare_types(tf, tg);
            else
                result = CPP_compare_with_mode(tf, tg, mode & ~1);
            if (result == 2)
                return 3;
            if (result == 1)
                compatible = true;
        }
        if (compatible)
            return 2;
        if (p || q)
            return 3;
    }
    if (!sf->trailing)
        return sg->trailing ? 1 : 0;
    if (!sg->trailing)
        return 1;
    // Only an exact match gives 0 here; a trailing type that merely converts is still a
    // difference.
    return CPP_compare_types(sf->trailing, sg->trailing) == 0 ? 0 : 1;
}

// Compares t with u under a parameter mode. For mode classes 2 and 4, t is the pointer or
// reference and u the type behind it, so int* against int gives 0. Other modes end in the plain
// comparison, except where t is missing or an ellipsis, or u is missing.
int CPP_compare_with_mode(const type_node *t, const type_node *u, int mode_class)
{
    bool out_mode = mode_class == 2 || mode_class == 4;
    enum { SCALAR, AGGREGATE, POINTER, REFERENCE, ELLIPSIS, OTHER } reached = OTHER;
    for (int depth = 0; depth < MAX_DEPTH; ++depth) {
        if (!t)
            return u ? 2 : 0;
        // Qualifiers are removed for good: the comparisons below see the inner type, so a const on
        // t costs no grade.
        if (t->kind == TYPE_QUALIFIED) {
            t = t->payload ? CPP_qual_of(t)->type : nullptr;
            continue;
        }
        // Without one of the two special mode classes the typedef stays and is classed as an
        // aggregate, which leads to the plain comparison at the end.
        if (t->kind == TYPE_TYPEDEF && out_mode && t->payload) {
            t = CPP_typedef_of(t)->aliased;
            continue;
        }
        switch (t->kind) {
        case TYPE_BASE:
        case TYPE_FLOAT:
        case TYPE_ENUM:
        case TYPE_VOID:
            reached = SCALAR;
            break;
        case TYPE_POINTER:
            reached = POINTER;
            break;
        case TYPE_ARRAY:
        case TYPE_UNION:
        case TYPE_CLASS:
        case TYPE_TEMPLATE:
        case TYPE_TYPEDEF:
            reached = AGGREGATE;
            break;
        case TYPE_REFERENCE:
            reached = REFERENCE;
            break;
        case TYPE_ELLIPSIS:
            reached = ELLIPSIS;
            break;
        default:
            reached = OTHER;
            break;
        }
        // Leaves the loop with t at the type just classified; the breaks above leave only the
        // switch.
        break;
    }
    // Tested before the check for a missing u, so an ellipsis gives 1 even against no type at all.
    if (reached == ELLIPSIS)
        return u && u->kind == TYPE_ELLIPSIS ? 0 : 1;
    if (!u)
        return 2;
    if (out_mode) {
        // A plain scalar offers no place to pass a value back through, so it does not fit these
        // modes.
        if (reached == SCALAR)
            return 2;
        // Looks straight at the referenced type, which avoids the grade 1 that a reference on one
        // side costs in compare.
        if (reached == REFERENCE)
            return CPP_compare_types(t->payload ? CPP_ref_of(t)->referenced : nullptr, u);
        // A character string is not compared with the pointee; it goes to the plain comparison
        // below with the pointer itself.
        if (reached == POINTER && !CPP_is_char_string(u)) {
            int result = CPP_compare_types(pointee_of(t), u);
            if (result == 2 || collect_declared)
                return 2;
            return result;
        }
    }
    return CPP_compare_types(t, u);
}

// Tests whether the declared function f can take the arguments of the call c: 0 if they fit as
// they are, 1 if some need a conversion, 2 if the call does not fit.
int CPP_compare_call(const type_node *f, const type_node *c)
{
    if (!is_function_with_payload(f) || !is_function_with_payload(c))
        return 2;
    const signature_rec *sf = CPP_func_of(f)->signature;
    const signature_rec *sc = CPP_func_of(c)->signature;
    if (!sf || !sc)
        return 2;
    // Parameters left without an argument: each needs a default or is the
    // ellipsis.
    auto rest_callable = [](const param_cell *p) {
        for (; p; p = p->next) {
            const type_node *type = p->symbol ? p->symbol->type : nullptr;
            if (type && type->kind == TYPE_ELLIPSIS)
                return true;
            if (!p->symbol || !p->symbol->init)
                return false;
        }
        return true;
    };
    if (!sc->first_param) {
        // A single unnamed void parameter means none, so a call without arguments fits it.
        if (!sf->first_param || (sf->param_count == 1 && is_unnamed_void(sf->first_param)))
            return 0;
        return rest_callable(sf->first_param) ? 0 : 2;
    }
    if (!sf->first_param)
        return 2;
    bool compatible = false;
    const param_cell *p = sf->first_param;
    const param_cell *q = sc->first_param;
    for (; p && q; p = p->next, q = q->next) {
        // The ellipsis takes all remaining arguments whatever their types, so the result depends
        // only on the parameters before it.
        if (p->symbol && p->symbol->type && p->symbol->type->kind == TYPE_ELLIPSIS)
            return compatible ? 1 : 0;
        if (!p->symbol || !q->symbol)
            return 2;
        // The declared parameter goes first and the argument second; some grades differ by
        // direction, so the order matters.
        int result = CPP_compare_types(p->symbol->type, q->symbol->type);
        if (result == 2)
            return 2;
        if (result == 1)
            compatible = true;
    }
    // Arguments left over without a parameter, and with no ellipsis met, make the call fail.
    if (q)
        return 2;
    if (!rest_callable(p))
        return 2;
    return compatible ? 1 : 0;
}

// Searches the qualifier's class first, then its enclosing scopes one by one, and last the names
// of the global table. An exact signature found in a class ends the search at once.
symbol_rec *CPP_find_method(const char *name, symbol_table *table, const type_node *f,
                            const class_qualifier *qualifier, int with_modes)
{
    if (!table || !name)
        return nullptr;
    class_qualifier current = qualifier ? *qualifier : class_qualifier{0, nullptr};
    for (int depth = 0; current.in_class != 0 && depth < MAX_DEPTH; ++depth) {
        const type_node *scope = current.scope_type;
        if (!scope)
            break; // a class qualifier without a scope type: the global search
        // Scopes without a class payload are not searched for members but only passed through on
        // the way out.
        if (current.in_class == 1)
            if (const class_payload *payload = CPP_class_of(scope)) {
                symbol_rec *candidate = nullptr;
                for (member_cell *cell = payload->first_member; cell; cell = cell->next) {
                    symbol_rec *symbol = cell->symbol;
                    if (!symbol || !text_equal(symbol->name, name) || !symbol->type ||
                        symbol->type->kind != TYPE_FUNCTION)
                        continue;
                    // The wanted signature goes second, because that is the side whose parameter
                    // modes are read.
                    int result = CPP_compare_signatures(symbol->type, f, with_modes);
                    if (result == 0)
                        return symbol;
                    // Remembered in case no exact match follows; of several compatible methods the
                    // last one in the list stays.
                    if (result == 1 || result == 2)
                        candidate = symbol;
                }
                // A compatible method in an inner class wins over an exact match further out,
                // because the walk stops here.
                if (candidate)
                    return candidate;
            }
        // A scope that owns itself ends the walk as an outermost one would, instead of repeating
        // until the depth limit.
        if (scope->owner.scope_type == scope)
            current = {0, nullptr};
        else
            current = {scope->owner.in_class, scope->owner.scope_type};
    }
    if (!is_function_with_payload(f))
        return nullptr;
    // Stays true only if the walk stopped before it reached the outermost level, for instance at a
    // qualifier without a scope type.
    bool class_active = current.in_class != 0;
    symbol_rec *candidate = nullptr;
    for (decl_entry *entry = CPP_first_named(table, REGION_ORDINARY, name); entry; entry = entry->name_next) {
        symbol_rec *symbol = entry->symbol;
        if (!symbol || !text_equal(symbol->name, name) || !is_function_with_payload(symbol->type))
            continue;
        int result = CPP_compare_signatures(symbol->type, f, with_modes);
        if (result == 0) {
            // An exact match is taken only for a symbol outside any class; a class member in the
            // chain is passed over.
            if (symbol->owner.in_class == 0 && !class_active)
                return symbol;
        } else if ((result == 1 || result == 2) && with_modes) {
            // Outside classes a merely compatible function counts only when modes are in use, and
            // the last one found stays. Without modes the global search gives an exact match or
            // null.
            candidate = symbol;
        }
    }
    return candidate;
}
