// Type composition: joins the partial types of declaration specifiers and
// declarators into one type.
#include "analyser_callback.h"
#include "decl_model.h"
#include "model_internal.h"

#include <string>
#include <string_view>
#include <vector>

type_size_table CPP_type_sizes = {8, 16, 32, 32, 64, 0};

namespace {

constexpr int MAX_DEPTH = 1000;

void discard(type_node *type)
{
    if (type && !CPP_level_contains(type, 0))
        CPP_level_push(type, 0);
}

type_node *conflict(type_node *left, type_node *right, const std::string &argument, const char *file,
                    int32_t line)
{
    discard(left);
    discard(right);
    C_CPP_report(3, "CONSTRUCT", argument.c_str(), file, line);
    return nullptr;
}

type_node *internal_error(type_node *left, type_node *right, const char *file, int32_t line)
{
    discard(left);
    discard(right);
    C_CPP_report(0, "ERRINTERN", "CPP_compose_type", file, line);
    return nullptr;
}

const char *base_name(const type_node *type)
{
    const base_payload *payload = CPP_base_of(type);
    return payload && payload->name ? payload->name : "";
}

const char *float_name(const type_node *type)
{
    const float_payload *payload = CPP_float_of(type);
    return payload && payload->name ? payload->name : "";
}

int32_t magnitude(int32_t bits)
{
    return bits < 0 ? -bits : bits;
}

// Words of a name, in order, viewed in the name's text (which outlives
// them): a few kept in place, more on the heap.
struct word_list {
    static constexpr size_t LOCAL = 4;
    std::string_view local[LOCAL];
    std::vector<std::string_view> more;
    size_t count = 0;
    void push_back(std::string_view word)
    {
        if (count < LOCAL)
            local[count] = word;
        else
            more.push_back(word);
        ++count;
    }
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    template <typename F> void each(F f) const
    {
        for (size_t i = 0; i < count; ++i)
            f(i < LOCAL ? local[i] : more[i - LOCAL]);
    }
};

// The words of a base-type name, by role.
struct word_roles {
    word_list sign;  // signed, unsigned
    word_list size;  // short, long
    word_list other; // char, int, wchar_t, bool, ...
    int unsigned_count = 0;
    int signed_count = 0;
    int short_count = 0;
    int long_count = 0;
};

void split_words(const char *name, word_roles &roles)
{
    const char *p = name;
    while (*p) {
        while (*p == ' ')
            ++p;
        const char *start = p;
        while (*p && *p != ' ')
            ++p;
        if (p == start)
            break;
        const std::string_view word(start, size_t(p - start));
        if (word == "unsigned") {
            roles.sign.push_back(word);
            ++roles.unsigned_count;
        } else if (word == "signed") {
            roles.sign.push_back(word);
            ++roles.signed_count;
        } else if (word == "short") {
            roles.size.push_back(word);
            ++roles.short_count;
        } else if (word == "long") {
            roles.size.push_back(word);
            ++roles.long_count;
        } else {
            roles.other.push_back(word);
        }
    }
}

bool has_modifier(const word_roles &roles)
{
    return !roles.sign.empty() || !roles.size.empty();
}

// Merges two integral words or word groups. The result does not depend on
// the order of the words: the name is written in the usual order (sign,
// size, then the base word), the size and signedness come from the words
// present, whichever operand holds them.
// What the words of two base names decide, whatever the type sizes: the
// joined text (for a conflict's message), whether they conflict, the merged
// name, which operand holds a base word and the counts of the size and sign
// words. Base names are atoms (or the empty text), so a pair is known by
// their addresses: the answer for each of a few slots is kept for the pairs
// met lately (atoms are never released).
struct merged_words {
    const char *left = nullptr;
    const char *right = nullptr;
    atom joined = nullptr;
    atom name = nullptr; // when they do not conflict
    bool conflict = false;
    bool left_other = false;
    bool right_other = false;
    int unsigned_count = 0;
    int short_count = 0;
    int long_count = 0;
};

const merged_words &merge_words(const char *left_name, const char *right_name)
{
    static merged_words recent[64];
    const auto a = reinterpret_cast<uintptr_t>(left_name);
    const auto b = reinterpret_cast<uintptr_t>(right_name);
    merged_words &slot = recent[((a >> 3) ^ (b >> 3) ^ (b >> 9)) & 63u];
    if (slot.joined && slot.left == left_name && slot.right == right_name)
        return slot;
    const std::string joined = std::string(left_name) + " " + right_name;
    word_roles left_roles;
    word_roles right_roles;
    split_words(left_name, left_roles);
    split_words(right_name, right_roles);
    word_roles all;
    split_words(joined.c_str(), all);

    const bool sign_conflict = (all.unsigned_count && all.signed_count) || all.unsigned_count > 1;
    const bool size_conflict = all.short_count && all.long_count;
    const bool base_conflict =
        all.other.size() > 1 || (!has_modifier(left_roles) && !has_modifier(right_roles));
    slot.left = left_name;
    slot.right = right_name;
    slot.joined = atom_intern(joined.c_str());
    slot.conflict = sign_conflict || size_conflict || base_conflict;
    slot.left_other = !left_roles.other.empty();
    slot.right_other = !right_roles.other.empty();
    slot.unsigned_count = all.unsigned_count;
    slot.short_count = all.short_count;
    slot.long_count = all.long_count;
    slot.name = nullptr;
    if (!slot.conflict) {
        std::string name;
        for (const word_list *group : {&all.sign, &all.size, &all.other})
            group->each([&name](std::string_view word) {
                if (!name.empty())
                    name += ' ';
                name += word;
            });
        slot.name = atom_intern(name.c_str());
    }
    return slot;
}

type_node *integral_merge(type_node *left, type_node *right, const char *file, int32_t line)
{
    discard(left);
    discard(right);
    const merged_words &words = merge_words(base_name(left), base_name(right));
    if (words.conflict)
        return conflict(left, right, words.joined, file, line);

    // The operand that holds the base word gives its width and character
    // flag when no size word decides.
    const type_node *base_operand = words.right_other ? right : words.left_other ? left : right;
    const base_payload *base = CPP_base_of(base_operand);
    int32_t width = base ? magnitude(base->bits) : 0;
    int32_t char_flag = base ? base->char_flag : 0;
    if (words.short_count) {
        width = magnitude(CPP_type_sizes.short_bits);
        char_flag = 0;
    } else if (words.long_count > 1) {
        width = magnitude(CPP_type_sizes.long_long_bits);
        char_flag = 0;
    } else if (words.long_count == 1) {
        width = magnitude(CPP_type_sizes.long_bits);
        char_flag = 0;
    }
    int32_t bits = words.unsigned_count ? width : -width;

    type_node *merged = CPP_make_type(TYPE_BASE, CPP_make_base_payload(words.name, bits, char_flag),
                                      right->owner.in_class, right->owner.scope_type);
    type_node *left_chain = left->next_spec;
    type_node *right_chain = right->next_spec;
    left->next_spec = nullptr;
    right->next_spec = nullptr;
    merged->next_spec = CPP_compose_type(left_chain, right_chain, file, line);
    return merged;
}

// "long" with "double" in either order gives "long double".
type_node *floating_merge(type_node *long_word, type_node *floating, type_node *left, type_node *right,
                          const char *file, int32_t line)
{
    discard(left);
    discard(right);
    std::string name = std::string(base_name(long_word)) + " " + float_name(floating);
    type_node *merged = CPP_make_type(TYPE_FLOAT, CPP_make_float_payload(atom_intern(name.c_str())),
                                      right->owner.in_class, right->owner.scope_type);
    type_node *left_chain = left->next_spec;
    type_node *right_chain = right->next_spec;
    left->next_spec = nullptr;
    right->next_spec = nullptr;
    merged->next_spec = CPP_compose_type(left_chain, right_chain, file, line);
    return merged;
}

bool in(uint32_t kind, std::initializer_list<uint32_t> kinds)
{
    for (uint32_t k : kinds)
        if (k == kind)
            return true;
    return false;
}

bool is_mode_word(const char *word)
{
    static const char *const words[8] = {"_in", "_IN", "_out", "_OUT", "_inout", "_INOUT", "_no", "_NO"};
    if (!word)
        return false;
    for (const char *w : words)
        if (std::strcmp(w, word) == 0)
            return true;
    return false;
}

// The composition still to make after one step: its operands and the
// field that takes its result.
struct next_step {
    type_node **field = nullptr;
    type_node *left = nullptr;
    type_node *right = nullptr;
};

// The step the composition at hand leaves to the loop of compose_all (one
// at a time: a step sets it at most once, as its last act).
thread_local next_step *pending_step = nullptr;

type_node *compose(type_node *left, type_node *right, const char *file, int32_t line, int depth);

// Composes left and right: each step of the composition goes one type
// layer down, in a loop, so that a declarator of many levels (a thousand
// array dimensions) costs no call stack and has no depth bound.
type_node *compose_all(type_node *left, type_node *right, const char *file, int32_t line)
{
    next_step *outer = pending_step;
    type_node *result = nullptr;
    type_node **field = &result;
    // each step goes one layer down a type the analyser built, so the
    // steps are bounded by its size; a type that loops back is damaged
    constexpr long most_steps = 100000000;
    for (long steps = 0;; ++steps) {
        if (steps > most_steps)
            return internal_error(left, right, file, line);
        next_step step;
        pending_step = &step;
        type_node *made = compose(left, right, file, line, 0);
        pending_step = outer;
        *field = made;
        if (!step.field)
            break;
        field = step.field;
        left = step.left;
        right = step.right;
    }
    return result;
}

// "into X: field = composition": the field is replaced, X is the result.
// The composition of the field is the loop's next step.
template <typename Payload>
type_node *into(type_node *holder, Payload *payload, type_node *Payload::*field, type_node *a, type_node *b,
                const char *file, int32_t line, int depth, type_node *left, type_node *right)
{
    (void)depth;
    if (!payload)
        return internal_error(left, right, file, line);
    if (!pending_step || pending_step->field) {
        payload->*field = compose_all(a, b, file, line);
        return holder;
    }
    pending_step->field = &(payload->*field);
    pending_step->left = a;
    pending_step->right = b;
    return holder;
}

type_node *compose(type_node *left, type_node *right, const char *file, int32_t line, int depth)
{
    if (!right)
        return left;
    if (!left)
        return right;
    if (depth > MAX_DEPTH)
        return internal_error(left, right, file, line);
    const uint32_t r = right->kind;
    const uint32_t l = left->kind;
    ptr_payload *left_ptr = CPP_ptr_of(left);
    qual_payload *left_qual = CPP_qual_of(left);

    if (r == 2 || r > TYPE_TEMPLATE)
        return nullptr;

    switch (r) {
    case TYPE_BASE:
    case TYPE_FLOAT:
        if (l == TYPE_POINTER)
            return into(left, left_ptr, &ptr_payload::pointee, right, left_ptr ? left_ptr->pointee : nullptr, file,
                        line, depth, left, right);
        if (l == TYPE_QUALIFIED)
            return into(left, left_qual, &qual_payload::type, left_qual ? left_qual->type : nullptr, right, file,
                        line, depth, left, right);
        if (r == TYPE_BASE && l == TYPE_BASE)
            return integral_merge(left, right, file, line);
        if (r == TYPE_FLOAT && l == TYPE_BASE) {
            if (std::strstr(base_name(left), "long"))
                return floating_merge(left, right, left, right, file, line);
            return conflict(left, right, "", file, line);
        }
        if (r == TYPE_BASE && l == TYPE_FLOAT && std::strstr(base_name(right), "long") &&
            std::strcmp(float_name(left), "double") == 0)
            return floating_merge(right, left, left, right, file, line);
        if (in(l, {1, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14}))
            return conflict(left, right, "", file, line);
        return internal_error(left, right, file, line);

    case TYPE_POINTER: {
        if (l == TYPE_REFERENCE) {
            ref_payload *payload = CPP_ref_of(left);
            return into(left, payload, &ref_payload::referenced, payload ? payload->referenced : nullptr, right,
                        file, line, depth, left, right);
        }
        if (in(l, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14})) {
            ptr_payload *payload = CPP_ptr_of(right);
            return into(right, payload, &ptr_payload::pointee, left, payload ? payload->pointee : nullptr, file,
                        line, depth, left, right);
        }
        return internal_error(left, right, file, line);
    }

    case TYPE_ARRAY: {
        if (l == TYPE_ARRAY) {
            array_payload *payload = CPP_array_of(left);
            return into(left, payload, &array_payload::element, payload ? payload->element : nullptr, right, file,
                        line, depth, left, right);
        }
        if (in(l, {0, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 14})) {
            array_payload *payload = CPP_array_of(right);
            return into(right, payload, &array_payload::element, left, payload ? payload->element : nullptr, file,
                        line, depth, left, right);
        }
        return internal_error(left, right, file, line);
    }

    case TYPE_ENUM:
    case TYPE_UNION:
    case TYPE_TYPEDEF:
    case TYPE_VOID:
    case TYPE_CLASS:
    case TYPE_TEMPLATE:
        if (left == right)
            return left;
        if (l == TYPE_QUALIFIED)
            return into(left, left_qual, &qual_payload::type, left_qual ? left_qual->type : nullptr, right, file,
                        line, depth, left, right);
        if (l == TYPE_POINTER)
            return into(left, left_ptr, &ptr_payload::pointee, right, left_ptr ? left_ptr->pointee : nullptr, file,
                        line, depth, left, right);
        if (in(l, {0, 1, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14}))
            return conflict(left, right, "", file, line);
        return internal_error(left, right, file, line);

    case TYPE_FUNCTION:
        if (in(l, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14})) {
            func_payload *payload = CPP_func_of(right);
            return into(right, payload, &func_payload::result, left, payload ? payload->result : nullptr, file,
                        line, depth, left, right);
        }
        return internal_error(left, right, file, line);

    case TYPE_QUALIFIED: {
        qual_payload *payload = CPP_qual_of(right);
        if (!payload)
            return internal_error(left, right, file, line);
        payload->after = 1;
        if (in(l, {0, 1, 3, 4, 5, 6, 7, 9, 10, 14}))
            return into(right, payload, &qual_payload::type, left, payload->type, file, line, depth, left, right);
        if (l == TYPE_FUNCTION) {
            func_payload *function = CPP_func_of(left);
            if (!function)
                return nullptr;
            return into(right, payload, &qual_payload::type, function->result, payload->type, file, line, depth,
                        left, right);
        }
        if (l == TYPE_QUALIFIED) {
            if (is_mode_word(payload->name))
                return into(right, payload, &qual_payload::type, left, payload->type, file, line, depth, left,
                            right);
            if (left_qual && !left_qual->type && !payload->type) {
                // Bare qualifiers chain: the new one goes to the end of the
                // left chain, so that none already chained is lost.
                type_node **link = &left->next_spec;
                for (int steps = 0; *link && *link != right && steps < MAX_DEPTH; ++steps)
                    link = &(*link)->next_spec;
                if (!*link)
                    *link = right;
                return left;
            }
            return into(right, payload, &qual_payload::type, left, payload->type, file, line, depth, left, right);
        }
        if (l == TYPE_REFERENCE) {
            type_node *inner = payload->type;
            type_node *composed = compose_all(left, inner, file, line);
            if (!composed)
                return nullptr;
            payload->type = nullptr;
            composed->next_spec = compose_all(composed->next_spec, right, file, line);
            return composed;
        }
        return internal_error(left, right, file, line);
    }

    case TYPE_REFERENCE: {
        if (l == TYPE_REFERENCE) {
            ref_payload *payload = CPP_ref_of(left);
            return into(left, payload, &ref_payload::referenced, payload ? payload->referenced : nullptr, right,
                        file, line, depth, left, right);
        }
        if (in(l, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14})) {
            ref_payload *payload = CPP_ref_of(right);
            return into(right, payload, &ref_payload::referenced, left, payload ? payload->referenced : nullptr,
                        file, line, depth, left, right);
        }
        return internal_error(left, right, file, line);
    }

    default:
        return internal_error(left, right, file, line);
    }
}

} // namespace

type_node *CPP_compose_type(type_node *left, type_node *right, const char *file, int32_t line)
{
    return compose_all(left, right, file, line);
}
