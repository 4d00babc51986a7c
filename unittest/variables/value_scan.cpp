// The variable reference scanner and the parenthesis simplifier of access
// expressions.
#include "value_scan.h"

#include "quoting.h"
#include "ribbon.h"
#include "sysio.h"
#include "textutil.h"

#include <climits>
#include <cstring>

namespace {

constexpr uint8_t E = SCAN_ERROR_STATE;

// Actions of the transition table (c is the character read).
enum : uint8_t {
    ACT_NOTHING = 0,
    ACT_OUT = 1,            // append c to the out text
    ACT_NEW_ITEM = 2,       // new range; append c to the item text
    ACT_ITEM = 3,           // append c to the item text
    ACT_LOW_FIRST = 4,      // new bounded range; c starts its low bound
    ACT_LOW_DIGIT = 5,      // one more digit of the low bound
    ACT_INNER_LOW = 6,      // an inner index starts with a number
    ACT_HIGH_FIRST = 7,     // c starts the upper bound
    ACT_HIGH_DIGIT = 8,     // one more digit of the upper bound
    ACT_CHAR_NEW = 9,       // new range of the character c
    ACT_CHAR_CURRENT = 10,  // the current range becomes the character c
    ACT_CHAR_HIGH = 11,     // the upper bound is the character c
    ACT_HIGH_TEXT = 12,     // the upper bound is no number: the range becomes text
    ACT_OUT_OPEN = 13,      // append c to the out text; one bracket deeper
    ACT_ITEM_OPEN = 14,     // append c to the item text; one bracket deeper
    ACT_CLOSE = 15,         // a closing ']'
    ACT_ITEM_CLOSE = 16,    // one bracket less; append c to the item text
    ACT_NEW_ITEM_OPEN = 17, // new range; append c to the item text; one bracket deeper
    ACT_OUT_STORE = 18,     // append c to the out text; the item text goes to its range
    // A number followed by what no number holds (an operator, a name, a
    // blank kept between two words): the index is an expression, kept as it
    // is written, and the range is not bounded. Without it 2*N or 20-X
    // would stop the scan and leave the name without its closing bracket.
    ACT_NUMBER_TEXT = 19,
};

} // namespace

namespace {

constexpr std::array<uint8_t, 256> make_classes()
{
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        uint8_t k = SCAN_OTHER;
        if ((c >= '0' && c <= '9') || c == '-')
            k = SCAN_DIGIT;
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            k = SCAN_NAME;
        else
            switch (c) {
            case '_': case '$': case '^': case '@': case '+': case '/': case '&':
            case ':': case '>': case '(': case ')': case '*':
                k = SCAN_NAME;
                break;
            case '"': k = SCAN_DQUOTE; break;
            case '\'': k = SCAN_QUOTE; break;
            case '[': k = SCAN_OPEN; break;
            case ']': k = SCAN_CLOSE; break;
            case '.': k = SCAN_DOT; break;
            case ',': k = SCAN_COMMA; break;
            default: break;
            }
        classes[size_t(c)] = k;
    }
    return classes;
}

} // namespace

const std::array<uint8_t, 256> scan_char_class = make_classes();

// Rows by state, columns by class: digit, name, '"', '\'', '[', ']', '.',
// ',', other; X is the error state. A number followed by what no number
// holds turns its index into a text (action 19, in states 6, 13, 22 and
// 29), and an index text takes any other character too (state 7, last
// column), so that indexes such as 2*N, 20-K or sizeof(unsigned long) keep
// their text and the reference its closing bracket.
#define X {E, ACT_NOTHING}
const scan_step scan_transitions[SCAN_STATES][SCAN_CLASSES] = {
    /*  0 */ {{1, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 1}, X, {1, 1}, X, X},
    /*  1 */ {{1, 1}, {1, 1}, {2, 1}, {1, 1}, {4, 13}, {1, 1}, {1, 1}, X, X},
    /*  2 */ {{2, 1}, {2, 1}, {1, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}},
    /*  3 */ {{3, 1}, {3, 1}, {3, 1}, {1, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}},
    /*  4 */ {{6, 4}, {7, 2}, {30, 0}, {5, 0}, {17, 17}, {1, 15}, X, X, X},
    /*  5 */ {{9, 9}, {9, 9}, {9, 9}, {8, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}},
    /*  6 */ {{6, 5}, {7, 19}, X, X, X, {1, 15}, {11, 0}, {4, 18}, {7, 19}},
    /*  7 */ {{7, 3}, {7, 3}, X, {7, 3}, {17, 14}, {1, 15}, {7, 3}, {4, 18}, {7, 3}},
    /*  8 */ {X, X, X, {9, 0}, X, X, X, X, X},
    /*  9 */ {X, X, X, {10, 0}, X, X, X, X, X},
    /* 10 */ {X, X, X, X, X, {1, 15}, {11, 0}, {4, 18}, X},
    /* 11 */ {X, X, X, X, X, X, {12, 0}, X, X},
    /* 12 */ {{13, 7}, {7, 12}, {36, 0}, {14, 0}, X, X, X, X, X},
    /* 13 */ {{13, 8}, {7, 19}, X, X, X, {1, 15}, X, {4, 18}, {7, 19}},
    /* 14 */ {{16, 11}, {16, 11}, {16, 11}, {15, 11}, {16, 11}, {16, 11}, {16, 11}, {16, 11}, {16, 11}},
    /* 15 */ {X, X, X, {16, 0}, X, X, X, X, X},
    /* 16 */ {X, X, X, {42, 0}, X, X, X, X, X},
    /* 17 */ {{22, 6}, {7, 3}, {33, 0}, {18, 0}, {17, 14}, {7, 16}, X, X, X},
    /* 18 */ {{20, 10}, {20, 10}, {20, 10}, {19, 10}, {20, 10}, {20, 10}, {20, 10}, {20, 10}, {20, 10}},
    /* 19 */ {X, X, X, {20, 0}, X, X, X, X, X},
    /* 20 */ {X, X, X, {21, 0}, X, X, X, X, X},
    /* 21 */ {X, X, X, X, X, {7, 16}, {23, 0}, {17, 3}, X},
    /* 22 */ {{22, 5}, {7, 19}, X, X, X, {7, 16}, {23, 0}, {17, 3}, {7, 19}},
    /* 23 */ {X, X, X, X, X, X, {24, 0}, X, X},
    /* 24 */ {{29, 7}, {7, 12}, {39, 0}, {25, 0}, X, X, X, X, X},
    /* 25 */ {{27, 11}, {27, 11}, {27, 11}, {26, 11}, {27, 11}, {27, 11}, {27, 11}, {27, 11}, {27, 11}},
    /* 26 */ {X, X, X, {27, 0}, X, X, X, X, X},
    /* 27 */ {X, X, X, {28, 0}, X, X, X, X, X},
    /* 28 */ {X, X, X, X, X, {7, 16}, X, {17, 3}, X},
    /* 29 */ {{29, 8}, {7, 19}, X, X, X, {7, 16}, X, {17, 3}, {7, 19}},
    /* 30 */ {{32, 9}, {32, 9}, {31, 9}, {32, 9}, {32, 9}, {32, 9}, {32, 9}, {32, 9}, {32, 9}},
    /* 31 */ {X, X, {32, 0}, X, X, X, X, X, X},
    /* 32 */ {X, X, {10, 0}, X, X, X, X, X, X},
    /* 33 */ {{35, 10}, {35, 10}, {34, 10}, {35, 10}, {35, 10}, {35, 10}, {35, 10}, {35, 10}, {35, 10}},
    /* 34 */ {X, X, {35, 0}, X, X, X, X, X, X},
    /* 35 */ {X, X, {21, 0}, X, X, X, X, X, X},
    /* 36 */ {{38, 11}, {38, 11}, {37, 11}, {38, 11}, {38, 11}, {38, 11}, {38, 11}, {38, 11}, {38, 11}},
    /* 37 */ {X, X, {38, 0}, X, X, X, X, X, X},
    /* 38 */ {X, X, {42, 0}, X, X, X, X, X, X},
    /* 39 */ {{41, 11}, {41, 11}, {40, 11}, {41, 11}, {41, 11}, {41, 11}, {41, 11}, {41, 11}, {41, 11}},
    /* 40 */ {X, X, {41, 0}, X, X, X, X, X, X},
    /* 41 */ {X, X, {28, 0}, X, X, X, X, X, X},
    /* 42 */ {X, X, X, X, X, {1, 15}, X, {4, 18}, X},
    /* 43 */ {X, X, X, X, X, X, X, X, X},
};
#undef X

int32_t scan_class_at(std::string_view text, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '-' && i + 1 < text.size() && text[i + 1] == '>')
        return SCAN_NAME;
    return scan_char_class[c];
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$'; }

// Step 1: an 'L' or 'l' right after the digits of a number (not of a name
// such as x1L), or after such a letter already blanked, becomes a blank.
void blank_long_suffixes(std::string &text)
{
    bool in_word = false, in_number = false;
    for (char &c : text) {
        if (in_number) {
            if (is_digit(c))
                continue;
            if (c == 'L' || c == 'l') {
                c = ' ';
                continue;
            }
            in_number = false;
        }
        if (is_word_start(c))
            in_word = true;
        else if (is_digit(c))
            in_number = !in_word;
        else
            in_word = false;
    }
}

// Steps 1 and 2: suffixes blanked, the text trimmed and its blanks outside
// quotes dropped.
void prepare_text(std::string &text)
{
    blank_long_suffixes(text);
    // Both passes write over their input and never lengthen it.
    str_trim(text.data(), text.data());
    str_compress_unquoted(text.data(), text.data(), 6);
    text.resize(std::strlen(text.c_str()));
}

struct scan_run {
    std::string_view text;
    ribbon **store;                // none: texts are not stored (state traces)
    int32_t state = 0;
    int32_t depth = 0;             // bracket depth
    int32_t parens = 0;            // parentheses open inside the brackets
    int32_t sign = 1;
    std::string out, item;
    index_range *first = nullptr, *last = nullptr;
    index_range *current = nullptr, *pending = nullptr;
    size_t bound_start = 0;        // where the index being read starts

    scan_run(std::string_view scanned, ribbon **ribbon_ref) : text(scanned), store(ribbon_ref) {}

    ribbon_desc *stored(std::string_view t) { return store ? ribbon_store(t, *store) : nullptr; }

    index_range *new_range()
    {
        index_range *range = static_cast<index_range *>(mem_calloc(1, sizeof(index_range)));
        if (last)
            last->next = range;
        else
            first = range;
        last = range;
        current = range;
        if (pending == nullptr)
            pending = range;
        return range;
    }

    index_range *current_range() { return current ? current : new_range(); }

    void store_item()
    {
        if (!item.empty()) {
            if (index_range *target = pending ? pending : current)
                target->text = stored(item);
            item.clear();
        }
        pending = nullptr;
    }

    // The low bound as it is written back into a text: its decimal value,
    // or the character between single quotes ("''''" for the quote).
    void append_low(const index_range *range)
    {
        if (range->character) {
            if (range->low == '\'')
                item += "''''";
            else {
                item += '\'';
                item += char(range->low);
                item += '\'';
            }
        } else
            item += std::to_string(range->low);
    }

    // The index read so far is an expression: it goes to the item text as it
    // is written, followed by c, and its range is not bounded.
    void number_as_text(size_t pos)
    {
        item.append(text.substr(bound_start, pos + 1 - bound_start));
        index_range *range = current_range();
        range->bounded = 0;
        range->character = 0;
        range->low = range->high = 0;
        state = 7;
    }

    // One more digit of a bound; false when c is no digit or the bound
    // leaves 32 bits.
    bool add_digit(int32_t &bound, char c) const
    {
        if (!is_digit(c))
            return false;
        const int64_t value = int64_t(bound) * 10 + int64_t(c - '0') * sign;
        if (value > INT32_MAX || value < INT32_MIN)
            return false;
        bound = int32_t(value);
        return true;
    }

    void start_low(index_range *range, char c)
    {
        if (c == '-') {
            sign = -1;
            range->low = 0;
        } else {
            sign = 1;
            range->low = c - '0';
        }
        range->high = range->low;
    }

    void act(uint8_t action, char c, size_t pos)
    {
        switch (action) {
        case ACT_NOTHING:
            break;
        case ACT_OUT:
            out += c;
            break;
        case ACT_NEW_ITEM:
            new_range();
            item += c;
            break;
        case ACT_ITEM:
            item += c;
            break;
        case ACT_LOW_FIRST: {
            index_range *range = new_range();
            range->bounded = 1;
            start_low(range, c);
            break;
        }
        case ACT_LOW_DIGIT: {
            index_range *range = current_range();
            if (!add_digit(range->low, c)) {
                number_as_text(pos);
                break;
            }
            range->high = range->low;
            range->bounded = 1;
            break;
        }
        case ACT_INNER_LOW: {
            index_range *range = current && current->bounded ? new_range() : current_range();
            if (pending == nullptr)
                pending = range;
            range->character = 0;
            range->bounded = 1;
            start_low(range, c);
            break;
        }
        case ACT_HIGH_FIRST: {
            index_range *range = current_range();
            range->high = 0;
            range->character = 0;
            if (c == '-')
                sign = -1;
            else {
                sign = 1;
                range->high = c - '0';
            }
            break;
        }
        case ACT_HIGH_DIGIT: {
            index_range *range = current_range();
            if (!add_digit(range->high, c))
                number_as_text(pos);
            break;
        }
        case ACT_CHAR_NEW: {
            index_range *range = new_range();
            range->low = range->high = static_cast<unsigned char>(c);
            range->bounded = 1;
            range->character = 1;
            break;
        }
        case ACT_CHAR_CURRENT: {
            index_range *range = current_range();
            range->character = 1;
            range->low = range->high = static_cast<unsigned char>(c);
            range->bounded = 1;
            break;
        }
        case ACT_CHAR_HIGH:
            current_range()->high = static_cast<unsigned char>(c);
            break;
        case ACT_HIGH_TEXT: {
            index_range *range = current_range();
            append_low(range);
            item += "..";
            item += c;
            range->bounded = 0;
            break;
        }
        case ACT_OUT_OPEN:
            out += c;
            ++depth;
            break;
        case ACT_ITEM_OPEN:
            item += c;
            ++depth;
            break;
        case ACT_CLOSE:
            if (depth > 1) {
                --depth;
                item += c;
                state = 7;
            } else if (depth == 1) {
                depth = 0;
                parens = 0;
                store_item();
                out += c;
            } else
                out += c;
            break;
        case ACT_ITEM_CLOSE:
            --depth;
            item += c;
            break;
        case ACT_NEW_ITEM_OPEN:
            new_range();
            item += c;
            ++depth;
            break;
        case ACT_OUT_STORE:
            out += c;
            store_item();
            break;
        case ACT_NUMBER_TEXT:
            number_as_text(pos);
            break;
        default:
            break;
        }
    }

    void run(std::vector<int32_t> *trace)
    {
        for (size_t pos = 0; pos < text.size() && state != SCAN_ERROR_STATE; ++pos) {
            const char c = text[pos];
            int32_t cls = scan_class_at(text, pos);
            if (depth >= 1) {
                // A comma between parentheses of an index, as in F(1,2),
                // belongs to the index text.
                if (c == '(')
                    ++parens;
                else if (c == ')' && parens > 0)
                    --parens;
                else if (cls == SCAN_COMMA && parens > 0)
                    cls = SCAN_NAME;
            }
            if (state == 4 || state == 17)
                bound_start = pos;
            const scan_step step = scan_transitions[state][cls];
            state = step.next;
            act(step.action, c, pos);
            if (trace)
                trace->push_back(state);
        }
        store_item();
    }
};

} // namespace

void value_list_scan(std::string &text, index_entry **out, ribbon *&store)
{
    prepare_text(text);
    scan_run scan(text, &store);
    scan.run(nullptr);
    index_entry *entry = static_cast<index_entry *>(mem_calloc(1, sizeof(index_entry)));
    std::string name;
    simplify_parentheses(scan.out, name);
    entry->name = ribbon_store(name, store);
    entry->ranges = scan.first;
    *out = entry;
}

std::vector<int32_t> value_scan_states(std::string text)
{
    prepare_text(text);
    scan_run scan(text, nullptr);
    std::vector<int32_t> trace;
    scan.run(&trace);
    for (index_range *range = scan.first; range;) {
        index_range *next = range->next;
        mem_free(range);
        range = next;
    }
    return trace;
}

// ---- Parenthesis simplification ----
//
// The characters are kept in one linked list per open group, so that a
// group's simplified text joins its parent's without being copied and each
// of the final rules changes a few links: the work is linear in the text
// whatever the nesting.

namespace {

struct paren_node {
    char c;
    int32_t prev, next;
};

struct paren_group {
    int32_t head = -1, tail = -1;
    int32_t opener = -1;                    // the '(' of this group in its parent
    int32_t first_open = -1, first_close = -1; // the group the text starts with
    int32_t last_open = -1, last_close = -1;   // the last group closed
};

struct paren_work {
    std::vector<paren_node> nodes;

    int32_t append(paren_group &g, char c)
    {
        const int32_t n = int32_t(nodes.size());
        nodes.push_back({c, g.tail, -1});
        if (g.tail >= 0)
            nodes[size_t(g.tail)].next = n;
        else
            g.head = n;
        g.tail = n;
        return n;
    }

    void unlink(paren_group &g, int32_t n)
    {
        paren_node &node = nodes[size_t(n)];
        if (node.prev >= 0)
            nodes[size_t(node.prev)].next = node.next;
        else
            g.head = node.next;
        if (node.next >= 0)
            nodes[size_t(node.next)].prev = node.prev;
        else
            g.tail = node.prev;
    }

    // Appends the child's list to the parent (whose tail is the child's '(').
    void join(paren_group &parent, const paren_group &child)
    {
        if (child.head < 0)
            return;
        nodes[size_t(child.head)].prev = parent.tail;
        nodes[size_t(parent.tail)].next = child.head;
        parent.tail = child.tail;
    }

    char at(int32_t n) const { return n >= 0 ? nodes[size_t(n)].c : '\0'; }

    // The final rules on a group's rebuilt text.
    void finish(paren_group &g)
    {
        if (at(g.head) == '(' && g.first_close >= 0) {
            if (g.first_close == g.tail) {
                // (x): the pair goes.
                unlink(g, g.head);
                unlink(g, g.tail);
                return;
            }
            const int32_t after = nodes[size_t(g.first_close)].next;
            if (at(after) != '.')
                return;
            const int32_t second = nodes[size_t(g.head)].next;
            if (at(second) == '*') {
                // (*p).x: p->x
                unlink(g, g.head);
                unlink(g, second);
                nodes[size_t(g.first_close)].c = '-';
                nodes[size_t(after)].c = '>';
            } else {
                // (a).b: a.b
                unlink(g, g.head);
                unlink(g, g.first_close);
            }
            return;
        }
        if (at(g.head) == '*' && g.last_open >= 0 && nodes[size_t(g.head)].next == g.last_open &&
            g.last_close == g.tail) {
            // *(q): *q
            unlink(g, g.last_open);
            unlink(g, g.tail);
        }
    }
};

} // namespace

void simplify_parentheses(std::string_view text, std::string &out)
{
    if (text.find_first_of("()") == std::string_view::npos) {
        out.assign(text);   // no rule applies
        return;
    }
    paren_work work;
    work.nodes.reserve(text.size());
    std::vector<paren_group> groups(1);
    for (const char c : text) {
        if (c == '(') {
            paren_group &parent = groups.back();
            const bool starts = parent.head < 0;
            const int32_t opener = work.append(parent, c);
            if (starts)
                parent.first_open = opener;
            paren_group child;
            child.opener = opener;
            groups.push_back(child);
        } else if (c == ')') {
            if (groups.size() == 1)
                continue;   // no '(' of its own
            paren_group child = groups.back();
            groups.pop_back();
            work.finish(child);
            paren_group &parent = groups.back();
            work.join(parent, child);
            const int32_t closer = work.append(parent, c);
            if (parent.first_open == child.opener)
                parent.first_close = closer;
            parent.last_open = child.opener;
            parent.last_close = closer;
        } else
            work.append(groups.back(), c);
    }
    // Groups left open are dropped with their '('.
    while (groups.size() > 1) {
        const int32_t opener = groups.back().opener;
        groups.pop_back();
        paren_group &parent = groups.back();
        work.unlink(parent, opener);
        if (parent.first_open == opener)
            parent.first_open = -1;
    }
    work.finish(groups[0]);
    out.clear();
    out.reserve(text.size());
    for (int32_t n = groups[0].head; n >= 0; n = work.nodes[size_t(n)].next)
        out += work.nodes[size_t(n)].c;
}
