// Composition of C type chains: the parser joins every pair of specifiers
// and every declarator step through C_compose_type. Nodes left over are
// queued on level list 0, which the end of an analysis empties.
#include "c_typeops.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Carries the report position and the depth flag through one composition. compose picks a rule
// from the kinds of the two heads; integral and under carry out some of those rules and call
// compose again for the parts below, one level deeper. Nodes are relinked in place, so an input
// may end up as the head of the result, inside it, or on the discard list.
struct composer {
    const char *file;
    int32_t line;
    // Set at the first overrun, so one composition reports excessive depth once however many
    // nested calls run into it.
    bool too_deep = false;

    // Queues the node rather than freeing it at once, which is why the merging code can still read
    // next from a node it has already discarded.
    void discard(c_type_node *type)
    {
        if (type)
            C_level_push(type, 0);
    }

    // Refuses a pair: both heads are discarded, argument goes into the diagnostic, and the null
    // result travels up, where a nested caller stores it as an empty link.
    c_type_node *construct(c_type_node *a, c_type_node *b, const std::string &argument)
    {
        discard(a);
        discard(b);
        C_CPP_report(3, "CONSTRUCT", argument.c_str(), file, line);
        return nullptr;
    }

    // Same cleanup as construct, for pairs of kinds that the switch in compose has no rule for.
    c_type_node *internal(c_type_node *a, c_type_node *b)
    {
        discard(a);
        discard(b);
        C_CPP_report(0, "ERRINTERN", "C_compose_type", file, line);
        return nullptr;
    }

    // Falls back to the empty text when there is no base payload or no name, so callers can join
    // and scan the result without a null test.
    static const char *base_name(const c_type_node *t)
    {
        const base_payload *b = C_base_of(t);
        return b && b->name ? b->name : "";
    }

    // Word roles of an integral name, whatever their order.
    struct words {
        // Counts rather than flags, because C accepts "long" twice but "short" once. "unsigned
        // long int" gives 1 for unsigned_count, long_count and int_count; a word outside the six
        // known ones goes to other_count.
        int unsigned_count = 0, signed_count = 0, short_count = 0, long_count = 0;
        int char_count = 0, int_count = 0, other_count = 0;
    };

    // Adds to w without clearing it, so the caller must pass fresh counts.
    static void count_words(const char *name, words &w)
    {
        const char *p = name;
        while (*p) {
            while (*p == ' ')
                ++p;
            const char *start = p;
            while (*p && *p != ' ')
                ++p;
            const size_t length = size_t(p - start);
            // Reached when only blanks were left, as when the second of two joined names is empty.
            if (length == 0)
                break;
            // Comparing the length first keeps "int" from matching a longer word that starts with
            // it, and keeps memcmp inside both texts.
            auto is = [start, length](const char *word, size_t word_length) {
                return length == word_length && std::memcmp(start, word, length) == 0;
            };
            if (is("unsigned", 8))
                ++w.unsigned_count;
            else if (is("signed", 6))
                ++w.signed_count;
            else if (is("short", 5))
                ++w.short_count;
            else if (is("long", 4))
                ++w.long_count;
            else if (is("char", 4))
                ++w.char_count;
            else if (is("int", 3))
                ++w.int_count;
            else
                ++w.other_count;
        }
    }

    // The atom of the two names joined by a blank, and the word roles of
    // that text. The same pairs come back again and again ("unsigned" and
    // "int", "long" and "long"): the last answer for each of a few slots,
    // picked by the two atoms, is reused when both are the same.
    struct joined_words {
        atom first = nullptr;
        atom second = nullptr;
        // Null marks a slot not filled yet; join tests it before trusting the two keys.
        atom joined = nullptr;
        words roles;
    };

    // Keys are compared by address, not by text. The returned reference points into a table shared
    // by all calls, and a later join on the same slot overwrites it, so integral must be done with
    // it before it calls compose again.
    static const joined_words &join(atom first, atom second)
    {
        static joined_words recent[64];
        const auto a = reinterpret_cast<uintptr_t>(first);
        const auto b = reinterpret_cast<uintptr_t>(second);
        // The mask keeps the index within 0 to 63, so it must change together with the size of
        // recent. Two pairs that land on one slot just replace each other.
        joined_words &slot = recent[((a >> 3) ^ (b >> 3) ^ (b >> 9)) & 63u];
        if (slot.joined && slot.first == first && slot.second == second)
            return slot;
        const std::string text = std::string(first) + " " + second;
        slot.first = first;
        slot.second = second;
        slot.joined = atom_intern(text.c_str());
        // count_words accumulates, so the roles of the replaced pair have to be cleared first.
        slot.roles = words();
        count_words(slot.joined, slot.roles);
        return slot;
    }

    // Two integral words or word groups: the type C gives to the words
    // present, in any order; the name keeps the words as written.
    c_type_node *integral(c_type_node *first, c_type_node *second, int depth)
    {
        // base names are atoms (or the empty text): they key the joined names
        const joined_words &pair = join(base_name(first), base_name(second));
        const atom joined = pair.joined;
        const words &w = pair.roles;
        const int sign_words = w.unsigned_count + w.signed_count;
        const int base_words = w.char_count + w.int_count + w.other_count;
        // Refuses two sign words, short with long, a second short, a third long, two base words,
        // and char with a length word. "long long" with "int" passes with long_count 2 and
        // base_words 1; "short" with "char" fails.
        if (sign_words > 1 || (w.short_count && w.long_count) || w.short_count > 1 || w.long_count > 2 ||
            base_words > 1 || (w.char_count && (w.short_count || w.long_count)))
            return construct(first, second, joined);
        int32_t magnitude;
        int32_t char_flag = 0;
        bool is_signed;
        // Length words are tested before base words, so "short int" takes the short size. The
        // negation turns a negative signed size into a magnitude: -16 from C_short_bits() becomes
        // 16.
        if (w.short_count)
            magnitude = -C_short_bits();
        else if (w.long_count == 2)
            magnitude = -C_long_long_bits();
        else if (w.long_count == 1)
            magnitude = -C_long_bits();
        else if (w.char_count) {
            // The sign of C_char_bits() tells whether plain char is signed. It is dropped here and
            // read again below when no sign word is present: -8 gives magnitude 8 and a signed
            // char.
            magnitude = C_char_bits() < 0 ? -C_char_bits() : C_char_bits();
            char_flag = 1;
        } else if (w.other_count) {
            // a word of another base node: that node's own size
            words ws;
            count_words(base_name(second), ws);
            // The joined roles do not tell which side held the other word, so the second name is
            // counted alone. base_words is at most 1 here, so exactly one side has it, and that
            // side has a payload because its name came from there.
            const base_payload *pick = ws.other_count ? C_base_of(second) : C_base_of(first);
            magnitude = pick->bits < 0 ? -pick->bits : pick->bits;
            char_flag = pick->char_flag;
        } else
            magnitude = -C_int_bits();
        if (w.unsigned_count)
            is_signed = false;
        else if (w.signed_count)
            is_signed = true;
        else if (w.char_count)
            is_signed = C_char_bits() < 0;
        else
            is_signed = true;
        discard(first);
        discard(second);
        // Signed types are stored with negative bits and unsigned ones with positive bits: at
        // magnitude 16, "unsigned short" gets 16 and "short int" gets -16. The symbol listing
        // reads this sign.
        c_type_node *merged =
            C_make_type(C_INTEGRAL, C_make_base_payload(joined, is_signed ? -magnitude : magnitude, char_flag));
        // Qualifiers written after a type hang on next, so both tails are joined behind the merged
        // node. Clearing next detaches the discarded heads from nodes the result now uses.
        c_type_node *a = first->next;
        c_type_node *b = second->next;
        first->next = second->next = nullptr;
        merged->next = compose(a, b, depth + 1);
        return merged;
    }

    // Puts a type under a qualifier.
    c_type_node *under(c_type_node *qualifier, c_type_node *type, int depth)
    {
        c_qualifier_payload *q = C_qualifier_of(qualifier);
        // Composes with what the qualifier already holds, so "const" over "unsigned" followed by
        // "int" ends as one integral under "const".
        q->type = compose(q->type, type, depth + 1);
        return qualifier;
    }

    c_type_node *compose(c_type_node *first, c_type_node *second, int depth)
    {
        if (!first)
            return second;
        if (!second)
            return first;
        // Bounds the recursion on very long or circular chains.
        if (depth > C_TYPE_DEPTH_LIMIT) {
            if (!too_deep)
                C_CPP_report(3, "CONSTRUCT", "C_compose_type", file, line);
            too_deep = true;
            return nullptr;
        }
        const uint32_t k1 = first->kind;
        switch (second->kind) {
        case C_INTEGRAL:
            if (k1 == C_INTEGRAL)
                return integral(first, second, depth);
            if (k1 == C_QUALIFIER)
                return under(first, second, depth);
            return construct(first, second, "");
        case C_FLOATING:
            // "long" followed by "double" becomes a single floating node named "long double", with
            // the tails joined as in integral.
            if (k1 == C_INTEGRAL && std::strstr(base_name(first), "long")) {
                const float_payload *f = C_float_of(second);
                const std::string name = std::string(base_name(first)) + " " + (f && f->name ? f->name : "");
                discard(first);
                discard(second);
                c_type_node *merged = C_make_type(C_FLOATING, C_make_float_payload(atom_intern(name.c_str())));
                c_type_node *a = first->next;
                c_type_node *b = second->next;
                first->next = second->next = nullptr;
                merged->next = compose(a, b, depth + 1);
                return merged;
            }
            if (k1 == C_QUALIFIER)
                return under(first, second, depth);
            return construct(first, second, "");
        case C_POINTER:
        case C_FUNCTION:
            if (k1 == C_ELLIPSIS)
                return internal(first, second);
            // The declarator step stays outside and first sinks to the end of its chain: int with
            // a pointer to an empty pointer gives pointer to pointer to int, headed by second.
            if (second->kind == C_POINTER) {
                c_pointer_payload *p = C_pointer_of(second);
                p->pointee = compose(first, p->pointee, depth + 1);
            } else {
                c_function_payload *f = C_function_of(second);
                f->result = compose(first, f->result, depth + 1);
            }
            return second;
        case C_ARRAY: {
            // A further dimension goes innermost, which keeps the written order: array [2] of int
            // with [3] gives array [2] of array [3] of int.
            if (k1 == C_ARRAY) {
                c_array_payload *a = C_array_of(first);
                a->element = compose(a->element, second, depth + 1);
                return first;
            }
            if (k1 == C_POINTER) {
                c_type_node *t = first;
                // Looks through the pointers for an array that should take the new dimension. If
                // there is none, the pointer becomes the element below: pointer to int with [4]
                // gives array [4] of pointer to int.
                for (int guard = 0; t && t->kind == C_POINTER && guard < C_TYPE_DEPTH_LIMIT; ++guard)
                    t = C_pointer_of(t)->pointee;
                if (t && t->kind == C_ARRAY) {
                    c_array_payload *a = C_array_of(t);
                    a->element = compose(a->element, second, depth + 1);
                    return first;
                }
            }
            if (k1 == C_ELLIPSIS)
                return internal(first, second);
            c_array_payload *a = C_array_of(second);
            a->element = compose(first, a->element, depth + 1);
            return second;
        }
        case C_TYPEDEF:
            if (k1 == C_QUALIFIER)
                return under(first, second, depth);
            // This null comes without a diagnostic, unlike the one from construct or internal.
            discard(first);
            discard(second);
            return nullptr;
        case C_ELLIPSIS:
            return construct(first, second, "C_compose_type");
        case C_QUALIFIER: {
            // the word is written after the type it wraps when composition
            // puts a type under it here
            c_qualifier_payload *q = C_qualifier_of(second);
            switch (k1) {
            case C_STRUCT:
            case C_ENUM:
            case C_UNION:
            case C_TYPEDEF:
                q->wraps = 1;
                q->type = compose(first, q->type, depth + 1);
                return second;
            case C_FUNCTION: {
                c_function_payload *f = C_function_of(first);
                q->wraps = 1;
                q->type = compose(f->result, q->type, depth + 1);
                discard(first);
                return second;
            }
            case C_QUALIFIER: {
                c_qualifier_payload *p = C_qualifier_of(first);
                c_type_node *result = second;
                // With a type already under the first qualifier, the second is composed with that
                // type. If a non-qualifier comes back, as for int with the new word on its next,
                // it stays under first; otherwise the two words are merged.
                if (p->type) {
                    result = compose(p->type, second, depth + 1);
                    if (!result || result->kind != C_QUALIFIER) {
                        p->type = result;
                        return first;
                    }
                }
                c_qualifier_payload *r = C_qualifier_of(result);
                // The earlier word comes first, so "const" then "volatile" reads "const volatile".
                r->word = atom_intern((std::string(p->word ? p->word : "") + " " + (r->word ? r->word : "")).c_str());
                r->prefixed |= p->prefixed;
                discard(first);
                return result;
            }
            case C_ELLIPSIS:
                return internal(first, second);
            case C_INTEGRAL:
            case C_FLOATING:
            case C_POINTER:
            case C_ARRAY:
            case C_VOID: {
                // These kinds stay at the head and the qualifier is appended to their next chain
                // instead of wrapping them. Its own type is emptied because that part now belongs
                // to result.
                c_type_node *result = compose(first, q->type, depth + 1);
                q->type = nullptr;
                if (!result)
                    return second;
                c_type_node *tail = result;
                for (int guard = 0; tail->next && guard < C_TYPE_DEPTH_LIMIT; ++guard)
                    tail = tail->next;
                // Without this test a chain that already ends in second would be linked to itself.
                if (tail != second)
                    tail->next = second;
                return result;
            }
            default:
                return internal(first, second);
            }
        }
        case C_STRUCT:
        case C_ENUM:
        case C_UNION:
        case C_VOID:
            if (k1 == C_QUALIFIER)
                return under(first, second, depth);
            return construct(first, second, "");
        default:
            return internal(first, second);
        }
    }
};

} // namespace

// Callers must go on with the returned head and drop both arguments, since either may have been
// discarded or moved deeper. If one side is null the other comes back unchanged; if both are, the
// result is null.
c_type_node *C_compose_type(c_type_node *first, c_type_node *second, const char *file, int32_t line)
{
    composer c{file, line};
    return c.compose(first, second, 0);
}
