// Expression trees: construction, deep copy, release, image, root name and
// brace-list element images.
#include "expr_tree.h"
#include "expr_internal.h"

#include "messages.h"
#include "sysio.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// Builds, copies, releases and prints expression trees whose nodes own their operands through a,
// b, c, an element array and two argument chains. The builders start from a zeroed node and take
// over the operands linked into it. Copying duplicates those owning links, so both trees can be
// released independently. Releasing follows the same links with a work list and hands nodes to a
// spare list that node creation draws from first. Printing recurses by node kind into one string
// and stops at the first failure. A new owning field must be added to the copy, the release loop
// and its lone-node test.
int32_t expr_comma_mode = 0;
int32_t exp_range_mode = 0;

void CPP_exp_set_mode(int32_t flag) { exp_range_mode = flag; }

// Read by CPP_exp_int_literal for each integer literal. With 0 the suffix alone gives the width;
// otherwise the first listed type that holds the value is taken, and 2 also keeps a value beyond
// that list whole if it fits 64 bits. With a 32-bit int, 0xFFFFFFFF is sign-extended at width -32
// under 0, but stays 4294967295 at width 32 under 1.
int32_t exp_literal_lists = 0;

void CPP_exp_set_literal_lists(int32_t flag) { exp_literal_lists = flag; }

// Trees come from the parser, whose stack is bounded, so their depth is
// small; the walks that recurse still stop at this depth rather than run out
// of stack on a tree built some other way.
static constexpr int32_t EXPR_DEPTH_LIMIT = 1000;

// ---- Node reserve ----

// Nodes are made and released by the hundred thousand, all of one size
// (trees given again as copies, trees of every value a script checks): a
// released node is kept for the next one, up to NODE_RESERVE of them, the
// others going back to the heap. In the sanitizer build every node is a heap
// block of its own, so that its uses are checked.
namespace {

constexpr size_t NODE_RESERVE = 4096;
#if !defined(__SANITIZE_ADDRESS__)
// The field a of a spare node is the link to the next spare one, so its earlier content is lost
// once the node is given back. No lock guards the list, so nodes must not be made or released by
// two threads at once.
expr_node *spare_nodes = nullptr; // linked through a
size_t spare_count = 0;
bool spare_closed = false;        // the process is ending: nodes go back

struct spare_release {
    ~spare_release()
    {
        // Set before the list is drained: a tree released later, by a static object destroyed
        // after this one, then goes straight to the heap instead of onto a list that nobody would
        // empty.
        spare_closed = true;
        while (expr_node *node = spare_nodes) {
            // The link is read before the node goes, since it lives inside the memory being freed.
            spare_nodes = node->a;
            mem_free(node);
        }
        spare_count = 0;
    }
} spare_release_at_exit;
#endif

// A node whose fields the caller sets, every one of them.
expr_node *take_node()
{
#if !defined(__SANITIZE_ADDRESS__)
    // A reused node still holds its old fields, and a heap node holds indeterminate bytes. Callers
    // must therefore overwrite the whole node, as C_CPP_expr_new does by clearing it and copy_node
    // by assigning it.
    if (expr_node *node = spare_nodes) {
        spare_nodes = node->a;
        --spare_count;
        return node;
    }
#endif
    return static_cast<expr_node *>(mem_malloc(sizeof(expr_node)));
}

// Takes one node and nothing below it: operands and the element array must already have been
// queued or freed. The node must not be null.
void give_back(expr_node *node)
{
#if !defined(__SANITIZE_ADDRESS__)
    if (spare_count < NODE_RESERVE && !spare_closed) {
        node->a = spare_nodes;
        spare_nodes = node;
        ++spare_count;
        return;
    }
#endif
    mem_free(node);
}

} // namespace

// ---- Construction ----

expr_node *C_CPP_expr_new(int32_t kind)
{
    expr_node *node = take_node();
    // Zeroing makes every link null and every count zero, which the release and the image read as
    // "no operand". The builders below thus set only the fields their kind uses.
    memset(static_cast<void *>(node), 0, sizeof(expr_node));
    node->kind = kind;
    return node;
}

// The sign of width carries the signedness: -32 is a signed 32-bit constant, 32 an unsigned one
// that the image ends with U. long_count is 0, 1 or 2 and gives the image no suffix, L or LL;
// is_char selects the quoted form instead.
expr_node *C_CPP_expr_int(const pint &value, int32_t width, uint32_t is_char, uint16_t long_count)
{
    expr_node *node = C_CPP_expr_new(EXPR_INT);
    node->value = value;
    node->width = width;
    node->is_char = is_char;
    node->long_count = long_count;
    return node;
}

expr_node *C_CPP_expr_int_value(int32_t value, int32_t width)
{
    pint v;
    pint_from_int(v, value);
    return C_CPP_expr_int(v, width, 0, 0);
}

// The suffix is the character itself, or 0 for none. The literal evaluator stores 'f' or 'L'
// whichever case was written, so 1.5l is printed with an L.
expr_node *C_CPP_expr_float(const preal &value, uint32_t suffix)
{
    expr_node *node = C_CPP_expr_new(EXPR_FLOAT);
    node->real = value;
    node->suffix = suffix;
    return node;
}

expr_node *C_CPP_expr_name(const char *text)
{
    expr_node *node = C_CPP_expr_new(EXPR_NAME);
    node->name = atom_intern(text);
    return node;
}

expr_node *C_CPP_expr_string(const std::string &text, uint32_t wide)
{
    expr_node *node = C_CPP_expr_new(EXPR_STRING);
    node->wide = wide;
    // The interned text ends at its first NUL: a decoded "\0" ends the string.
    node->name = atom_intern(text.c_str());
    return node;
}

// The new node becomes the owner of the operands: releasing it releases them, so the same operand
// must not be given to two parents.
expr_node *C_CPP_expr_make(int32_t kind, expr_node *a, expr_node *b, expr_node *c)
{
    expr_node *node = C_CPP_expr_new(kind);
    node->a = a;
    node->b = b;
    node->c = c;
    return node;
}

// Appends to the element array, which the list owns along with the element. Growth moves the
// array, so a pointer into elements does not survive a call.
void C_CPP_expr_list_append(expr_node *list, expr_node *element)
{
    if (!list)
        return;
    if (list->count >= list->capacity) {
        // Doubling: a list of n elements is copied O(n) times in all, not
        // once for every ten elements.
        const int64_t wanted = list->capacity < 10 ? 10 : int64_t(list->capacity) * 2;
        const int32_t capacity = int32_t(std::min<int64_t>(wanted, INT32_MAX));
        auto **grown = static_cast<expr_node **>(mem_calloc(size_t(capacity), sizeof(expr_node *)));
        if (list->elements)
            memcpy(grown, list->elements, sizeof(expr_node *) * size_t(list->count));
        mem_free(list->elements);
        list->elements = grown;
        list->capacity = capacity;
    }
    list->elements[list->count++] = element;
}

// Wraps the argument in a cell, links it at the end of the chain and returns the cell. Only the
// chain is updated: the owner's last_arg and arg_count are left to the caller.
expr_node *C_CPP_expr_arg_append(expr_node **first, expr_node *argument)
{
    expr_node *cell = C_CPP_expr_make(EXPR_ARGUMENT, argument);
    if (!*first) {
        *first = cell;
        return cell;
    }
    // The end is found by walking from the head, so the cost of an append grows with the length of
    // the chain.
    expr_node *last = *first;
    while (last->next)
        last = last->next;
    last->next = cell;
    cell->prev = last;
    return cell;
}

// ---- Release ----

namespace {

// The work list of a release: a last-in first-out stack whose first cells
// are on the machine stack, so that the release of a small tree allocates
// nothing; the cells beyond go to the heap (only while the fixed part is full).
class release_stack {
public:
    // Null is ignored, which lets the release loop push every link of a node without testing it.
    void push(expr_node *node)
    {
        if (!node)
            return;
        if (used < FIXED && spilled.empty())
            fixed[used++] = node;
        else
            spilled.push_back(node);
    }
    bool empty() const { return used == 0 && spilled.empty(); }
    expr_node *pop()
    {
        // Spilled nodes are the newest and go first. With 70 nodes queued, 64 lie in the fixed
        // cells and 6 in the vector; those 6 are popped before fixed[63]. The caller must check
        // empty() beforehand, as used would otherwise wrap below zero.
        if (!spilled.empty()) {
            expr_node *node = spilled.back();
            spilled.pop_back();
            return node;
        }
        return fixed[--used];
    }

private:
    static constexpr size_t FIXED = 64;
    expr_node *fixed[FIXED];
    size_t used = 0;
    std::vector<expr_node *> spilled;
};

} // namespace

// Releases the whole tree under *slot and leaves the slot null, so a second call on the same slot
// does nothing. A node must be reachable by one owning link only, or it would be given back twice.
void C_CPP_expr_free(expr_node **slot)
{
    if (!slot || !*slot)
        return;
    expr_node *root = *slot;
    *slot = nullptr;
    // A lone node (a name, a constant: most trees) goes at once.
    if (!root->a && !root->b && !root->c && !root->first_arg && !root->first_init && !root->elements &&
        !(root->kind == EXPR_ARGUMENT && root->next)) {
        // The test above names the same links as the loop below. An empty list that still has an
        // element array fails it, because that array has to be freed as well.
        give_back(root);
        return;
    }
    // Iterative: every node reached is put on a work list and released once
    // its operands have been queued.
    release_stack work;
    work.push(root);
    while (!work.empty()) {
        expr_node *node = work.pop();
        work.push(node->a);
        work.push(node->b);
        work.push(node->c);
        // last_arg and last_init are not queued: they point at cells already reached through
        // first_arg and first_init, as prev does for its neighbour.
        work.push(node->first_arg);
        work.push(node->first_init);
        // Only in an argument cell is next an owning link. Releasing a cell from the middle of a
        // chain therefore releases the cells after it too, but not those before it.
        if (node->kind == EXPR_ARGUMENT)
            work.push(node->next);
        if (node->elements) {
            for (int32_t i = 0; i < node->count; ++i)
                work.push(node->elements[i]);
            mem_free(node->elements);
        }
        // Comes last, since giving the node back overwrites a with the spare-list link or frees
        // the memory, and the links above must have been read by then.
        give_back(node);
    }
}

// ---- Copy ----

static expr_node *copy_node(const expr_node *node, int32_t depth);

// Copies an argument chain; *last receives the copy's last cell.
static expr_node *copy_chain(const expr_node *first, expr_node **last, int32_t depth)
{
    expr_node *head = nullptr;
    expr_node *tail = nullptr;
    // The chain is walked in a loop, so a long argument list uses no nesting depth; only the
    // operand of a cell goes one level down. Each new cell starts zeroed and receives just its
    // kind, operand and neighbours.
    for (const expr_node *cell = first; cell; cell = cell->next) {
        expr_node *copy = C_CPP_expr_new(cell->kind);
        copy->a = copy_node(cell->a, depth + 1);
        copy->prev = tail;
        if (tail)
            tail->next = copy;
        else
            head = copy;
        tail = copy;
        // A first node that is not an argument cell stands alone, so its next is not followed.
        if (cell->kind != EXPR_ARGUMENT)
            break;
    }
    if (last)
        *last = tail;
    return head;
}

// Recursive deep copy. At depth 1001 it reports and answers null, so the result can be a tree that
// lacks the operand below the limit while the rest is complete.
static expr_node *copy_node(const expr_node *node, int32_t depth)
{
    if (!node)
        return nullptr;
    if (depth > EXPR_DEPTH_LIMIT) {
        C_CPP_report(0, "ERRINTERN", "expression nesting too deep", nullptr, 0);
        return nullptr;
    }
    // The assignment brings over the plain values, such as the constant, width, operator and name,
    // but also the source's links. Each owning link must be replaced below, or both trees would
    // release the same nodes.
    expr_node *copy = take_node();
    *copy = *node;
    // The copy starts without a symbol entry, whatever the source node had.
    copy->symbol_entry = nullptr;
    // (Most operands are none: they are tested here rather than by a call.)
    copy->a = node->a ? copy_node(node->a, depth + 1) : nullptr;
    copy->b = node->b ? copy_node(node->b, depth + 1) : nullptr;
    copy->c = node->c ? copy_node(node->c, depth + 1) : nullptr;
    if (node->first_arg)
        copy->first_arg = copy_chain(node->first_arg, &copy->last_arg, depth);
    else
        copy->first_arg = copy->last_arg = nullptr;
    if (node->first_init)
        copy->first_init = copy_chain(node->first_init, &copy->last_init, depth);
    else
        copy->first_init = copy->last_init = nullptr;
    // The copy is detached from the source's neighbours: it heads its own chain even when the
    // source cell stood in the middle of one.
    copy->next = nullptr;
    copy->prev = nullptr;
    if (node->kind == EXPR_ARGUMENT) {
        // A cell copied alone brings the cells that follow it.
        expr_node *tail = nullptr;
        copy->next = copy_chain(node->next, &tail, depth);
        if (copy->next)
            copy->next->prev = copy;
    }
    copy->elements = nullptr;
    copy->capacity = 0;
    if (node->elements) {
        // At least one slot is allocated even for a count of 0, because the image tells a null
        // array, printed as nothing, from an empty one, printed as {}.
        copy->capacity = node->count > 0 ? node->count : 1;
        copy->elements = static_cast<expr_node **>(mem_calloc(size_t(copy->capacity), sizeof(expr_node *)));
        for (int32_t i = 0; i < node->count; ++i)
            copy->elements[i] = copy_node(node->elements[i], depth + 1);
    }
    return copy;
}

// Whatever the slot held is overwritten, not released, so a tree already there must be released
// first. A null node stores null.
void C_CPP_expr_copy(expr_node **slot, const expr_node *node)
{
    if (slot)
        *slot = copy_node(node, 0);
}

// ---- Image ----

const char *expr_binary_text(uint32_t op)
{
    switch (op) {
    case BOP_ADD: return "+";
    case BOP_SUB: return "-";
    case BOP_MUL: return "*";
    case BOP_DIV: return "/";
    case BOP_MOD: return "%";
    case BOP_LT: return "<";
    case BOP_GT: return ">";
    case BOP_LE: return "<=";
    case BOP_GE: return ">=";
    case BOP_NE: return "!=";
    case BOP_EQ: return "==";
    case BOP_AND_AND: return "&&";
    case BOP_OR_OR: return "||";
    case BOP_OR: return "|";
    case BOP_AND: return "&";
    case BOP_XOR: return "^";
    // The one operator whose text depends on a global: the same tree prints a,b with
    // expr_comma_mode set and a+b without it.
    case BOP_CONCAT: return expr_comma_mode ? "," : "+";
    case BOP_SHL: return "<<";
    case BOP_SHR: return ">>";
    default: return "";
    }
}

// Looks at the top node only: a<b and !a count, but (a<b) does not, since its top node is a
// parenthesis.
bool expr_truth_test(const expr_node *node)
{
    if (node && node->kind == EXPR_UNARY && node->op == UOP_NOT)
        return true;
    if (node && node->kind == EXPR_BINARY)
        switch (node->op) {
        case BOP_LT:
        case BOP_GT:
        case BOP_LE:
        case BOP_GE:
        case BOP_NE:
        case BOP_EQ:
        case BOP_AND_AND:
        case BOP_OR_OR:
            return true;
        default:
            break;
        }
    return false;
}

// The octal digits of the low 8 bits.
static void put_octal(std::string &out, unsigned byte, bool three_digits)
{
    char text[8];
    // Builds a decimal number whose digits are the octal ones, so that %u prints them. Byte 200
    // gives 3, 1 and 0, thus 310 and the text \310. Byte 7 gives 7, printed \07, or \007 when
    // three digits are asked for.
    const unsigned d = 100 * ((byte >> 6) & 3) + 10 * ((byte >> 3) & 7) + (byte & 7);
    if (three_digits || d > 99)
        snprintf(text, sizeof text, "\\%03u", d);
    else
        snprintf(text, sizeof text, "\\0%u", d);
    out += text;
}

static void image_char(const expr_node *node, std::string &out)
{
    int32_t v = 0;
    // The clamped value chooses the form, while the octal fallback uses the lowest byte of the
    // constant, held in bytes[1].
    pint_to_int_clamped(v, node->value);
    const unsigned low = node->value.bytes[1];
    out += '\'';
    // The double quote is printable but excluded here, so that it reaches its own case below and
    // is written with a backslash.
    if (v >= 32 && v <= 126 && v != '"') {
        if (v == '\'' || v == '\\')
            out += '\\';
        out += char(v);
    } else {
        switch (v) {
        case 0: out += "\\0"; break;
        case 8: out += "\\b"; break;
        case 9: out += "\\t"; break;
        case 10: out += "\\n"; break;
        case 11: out += "\\v"; break;
        case 12: out += "\\f"; break;
        case 13: out += "\\r"; break;
        case '"': out += "\\\""; break;
        default: put_octal(out, low, false); break;
        }
    }
    out += '\'';
}

static void image_string(const expr_node *node, std::string &out)
{
    if (node->wide)
        out += 'L';
    out += '"';
    // Works byte by byte on the decoded text, so escapes are written afresh and may differ from
    // the source spelling. A null name gives an empty pair of quotes.
    for (const char *p = str_or_empty(node->name); *p; ++p) {
        const unsigned c = static_cast<unsigned char>(*p);
        switch (c) {
        case 8: out += "\\b"; break;
        case 9: out += "\\t"; break;
        case 10: out += "\\n"; break;
        case 11: out += "\\v"; break;
        case 12: out += "\\f"; break;
        case 13: out += "\\r"; break;
        case '"':
        case '\'':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c >= 32 && c <= 126)
                out += char(c);
            else
                // Three digits always, so that a digit after the escape is
                // not read as part of it.
                put_octal(out, c, true);
            break;
        }
    }
    out += '"';
}

// The location used when the image reports an error; it has no effect on the text.
struct image_context {
    const char *file;
    int32_t line;
};

static bool image_node(const expr_node *node, std::string &out, const image_context &ctx, int32_t depth);

// Prints the operands separated by commas; an empty chain gives no text and succeeds. An omitted
// argument prints nothing but keeps its comma, so a, omitted, b becomes a,,b.
static bool image_chain(const expr_node *first, std::string &out, const image_context &ctx, int32_t depth)
{
    bool ok = true;
    bool separate = false;
    for (const expr_node *cell = first; cell && ok; cell = cell->next) {
        if (separate)
            out += ',';
        separate = true;
        ok = image_node(cell->kind == EXPR_ARGUMENT ? cell->a : cell, out, ctx, depth + 1);
        if (cell->kind != EXPR_ARGUMENT)
            break;
    }
    return ok;
}

// Whether a value of a signed width is past the largest signed 64-bit
// value (a fold that overflowed): only an unsigned constant holds it.
static bool past_signed_64(const expr_node *node)
{
    // 63 bits hold up to 9223372036854775807. The value 9223372036854775808 with width -128 is one
    // past that, so the image adds a U although the width is signed.
    return node->width < 0 && pint_compare(node->value, pint_zero) > 0 && !pint_fits_bits(node->value, 63, 0);
}

// Whether the value is -2^63.
static bool is_lowest_64(const pint &value)
{
    // Computed once, on the first call, as 0 minus 2^63.
    static const pint lowest = [] {
        pint bit;
        pint_power_of_two(bit, 63);
        pint negated;
        pint_sub(negated, pint_zero, bit);
        return negated;
    }();
    return pint_compare(value, lowest) == 0;
}

// Appends the text of the node and answers false once something failed. Text appended before the
// failure stays in out. A null node prints nothing and succeeds, so optional operands need no test
// of their own.
static bool image_node(const expr_node *node, std::string &out, const image_context &ctx, int32_t depth)
{
    if (!node)
        return true;
    if (depth > EXPR_DEPTH_LIMIT) {
        C_CPP_report(0, "ERRINTERN", "expression nesting too deep", ctx.file, ctx.line);
        return false;
    }
    auto sub = [&](const expr_node *child) { return image_node(child, out, ctx, depth + 1); };
    switch (node->kind) {
    case EXPR_EMPTY:
    case EXPR_OMITTED:
        return true;
    case EXPR_INT:
        if (node->is_char) {
            image_char(node, out);
        } else {
            // The most negative 64-bit value has no literal of its own: its
            // magnitude is no signed constant, and compilers give the
            // negated literal an unsigned type with a warning. It is written
            // as the largest magnitude that is one, less one.
            const bool lowest = is_lowest_64(node->value);
            pint shown = node->value;
            // The value -9223372036854775808 with long_count 2 is shown as
            // (-9223372036854775807LL-1): one is added before printing, and the suffixes go on the
            // literal, ahead of the "-1)".
            if (lowest) {
                pint_add_small(shown, node->value, 1);
                out += '(';
            }
            char text[PINT_IMAGE_SIZE];
            pint_image(shown, 1, node->width, text);
            out += text;
            if (node->width > 0 || past_signed_64(node))
                out += 'U';
            if (node->long_count == 1)
                out += 'L';
            else if (node->long_count == 2)
                out += "LL";
            if (lowest)
                out += "-1)";
        }
        return true;
    case EXPR_FLOAT: {
        char text[PREAL_IMAGE_SIZE];
        preal_image(node->real, text, 19);
        out += text;
        if (node->suffix)
            out += char(node->suffix);
        return true;
    }
    case EXPR_NAME:
        out += str_or_empty(node->name);
        return true;
    case EXPR_PAREN:
        out += '(';
        if (!sub(node->a))
            return false;
        out += ')';
        return true;
    case EXPR_SUBSCRIPT:
        if (!sub(node->a))
            return false;
        out += '[';
        if (!sub(node->b))
            return false;
        out += ']';
        return true;
    case EXPR_SLICE:
        if (!sub(node->a))
            return false;
        out += '[';
        if (!sub(node->b))
            return false;
        out += "..";
        if (!sub(node->c))
            return false;
        out += ']';
        return true;
    case EXPR_CALL:
    case EXPR_CONSTRUCT:
        if (!sub(node->a))
            return false;
        out += '(';
        if (!image_chain(node->first_arg, out, ctx, depth))
            return false;
        out += ')';
        return true;
    case EXPR_MEMBER:
    case EXPR_MEMBER_PTR:
        if (!sub(node->a))
            return false;
        if (node->kind == EXPR_MEMBER)
            out += node->arrow ? "->" : ".";
        else
            out += node->arrow ? "->*" : ".*";
        return sub(node->b);
    case EXPR_UNARY:
        switch (node->op) {
        case UOP_MINUS: out += '-'; return sub(node->a);
        case UOP_NOT: out += '!'; return sub(node->a);
        case UOP_COMPLEMENT: out += '~'; return sub(node->a);
        case UOP_SIZEOF:
            out += "sizeof(";
            if (!sub(node->a))
                return false;
            out += ')';
            return true;
        default: return true;
        }
    // No parentheses are added around operands. Grouping appears only where the tree holds an
    // EXPR_PAREN node: a product whose left operand is a bare sum prints as a+b*c.
    case EXPR_BINARY:
        if (!sub(node->a))
            return false;
        out += expr_binary_text(node->op);
        return sub(node->b);
    // The optional b is the upper bound of a range: 1=>x without it, 1..3=>x with it.
    case EXPR_DESIGNATED:
        if (!sub(node->a))
            return false;
        if (node->b) {
            out += "..";
            if (!sub(node->b))
                return false;
        }
        out += "=>";
        return sub(node->c);
    case EXPR_LIST:
        if (!node->elements)
            return true;
        out += '{';
        for (int32_t i = 0; i < node->count; ++i) {
            if (i)
                out += ',';
            if (!sub(node->elements[i]))
                return false;
        }
        out += '}';
        return true;
    // Unlike a binary operator, a conditional brings its own parentheses, so it keeps its grouping
    // inside a larger expression.
    case EXPR_CONDITIONAL:
        out += '(';
        if (!sub(node->a))
            return false;
        out += '?';
        if (!sub(node->b))
            return false;
        out += ':';
        if (!sub(node->c))
            return false;
        out += ')';
        return true;
    case EXPR_ADDRESS:
        out += '&';
        return sub(node->a);
    case EXPR_INDIRECT:
        out += '*';
        return sub(node->a);
    case EXPR_STRING:
        image_string(node, out);
        return true;
    case EXPR_CAST:
        out += '(';
        if (!sub(node->a))
            return false;
        out += ')';
        return sub(node->b);
    case EXPR_TEMPLATE:
        if (!sub(node->a))
            return false;
        // The arguments are printed only when word is 1; otherwise the text is that of a alone.
        // The space after the closing ">" keeps it from joining a following ">" into a shift
        // operator.
        if (node->word == 1 && node->b) {
            // a function template's explicit arguments
            out += '<';
            if (!sub(node->b))
                return false;
            out += "> ";
        }
        return true;
    // Prints this cell's operand only; the cells after it are the work of image_chain.
    case EXPR_ARGUMENT:
        return sub(node->a);
    case EXPR_NEW: {
        if (!sub(node->a))
            return false;
        out += ' ';
        // A single argument of kind EXPR_OMITTED counts as no placement, so no empty parentheses
        // are printed for it. With placement p, type operand T and initialiser 1, the text after a
        // is " (p) (T) (1)".
        const bool placement = node->first_arg && !(node->arg_count == 1 && node->first_arg->a &&
                                                    node->first_arg->a->kind == EXPR_OMITTED);
        if (placement) {
            out += '(';
            if (!image_chain(node->first_arg, out, ctx, depth))
                return false;
            out += ')';
        }
        out += " (";
        if (!sub(node->b))
            return false;
        out += ')';
        if (node->first_init) {
            out += " (";
            if (!image_chain(node->first_init, out, ctx, depth))
                return false;
            out += ')';
        }
        return true;
    }
    case EXPR_QUALIFIED:
        if (!sub(node->a))
            return false;
        out += "::";
        return sub(node->b);
    case EXPR_GLOBAL:
        out += "::";
        return sub(node->a);
    case EXPR_THIS:
        out += "this";
        return true;
    case EXPR_RANGE:
        out += '[';
        if (!sub(node->a))
            return false;
        out += "..";
        if (!sub(node->b))
            return false;
        out += ']';
        return true;
    // A kind with no case above ends the whole image, not just this node, because each caller
    // passes the false upwards.
    default: {
        const QString argument = msg_translate("Error Parameter", "expression image search",
                                               "Used as a parameter for 'ERRINTERN' erro message");
        C_CPP_callback(0, "ERRINTERN", argument, ctx.file, ctx.line);
        return false;
    }
    }
}

// Adds to what the buffer already holds. The outcome is not passed on: after an error, which has
// been reported by then, the buffer keeps the part printed so far.
void C_CPP_expr_image_cat(const expr_node *node, std::string &buffer, const char *file, int32_t line)
{
    image_node(node, buffer, image_context{file, line}, 0);
}

// The callback is installed before printing, so that errors met on the way go to it, and it
// remains the current one after the return.
void C_CPP_expr_image(const expr_node *node, std::string &buffer, const char *file, int32_t line,
                      analyser_callback callback)
{
    C_CPP_current_callback = callback;
    buffer.clear();
    C_CPP_expr_image_cat(node, buffer, file, line);
}

// ---- Root name and element images ----

atom C_CPP_expr_root_name(const expr_node *node)
{
    // Follows one link per step towards the name that the expression ends in: (*s.m)(1) goes
    // through the call, parenthesis, indirection and member to m. A subscript, cast, constant or
    // other kind gives null, as does a path longer than the depth limit.
    for (int32_t depth = 0; node && depth <= EXPR_DEPTH_LIMIT; ++depth) {
        switch (node->kind) {
        case EXPR_NAME:
            return node->name;
        case EXPR_PAREN:
        case EXPR_CALL:
        case EXPR_ADDRESS:
        case EXPR_INDIRECT:
        case EXPR_GLOBAL:
        case EXPR_TEMPLATE:
            node = node->a;
            break;
        case EXPR_MEMBER:
        case EXPR_QUALIFIED:
        case EXPR_MEMBER_PTR:
            // The right-hand side names the thing meant, so both a.b and A::b give b.
            node = node->b;
            break;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

// Prints element n, counted from 0, of a brace list. For {1,2,3}, n = 1 gives "2" and answers 1; n
// = 3 reports ELEMENTLS with the whole list, leaves the buffer empty and answers 0.
int32_t C_CPP_value_element_image(int32_t n, const expr_node *node, std::string &buffer, const char *file,
                                  int32_t line)
{
    // Returns before the clearing, so with no node the buffer keeps its earlier text although the
    // answer is 1.
    if (!node)
        return 1;
    buffer.clear();
    // A value that is not a list stands for every element: n is not looked at, and the whole
    // expression is printed.
    if (node->kind != EXPR_LIST) {
        C_CPP_expr_image_cat(node, buffer, file, line);
        return 1;
    }
    if (n < 0 || node->count <= n) {
        std::string whole;
        C_CPP_expr_image_cat(node, whole, file, line);
        C_CPP_report(2, "ELEMENTLS", whole.c_str(), file, line);
        return 0;
    }
    // A null element, or a list without an array, prints as empty text and still counts as
    // success.
    C_CPP_expr_image_cat(node->elements ? node->elements[n] : nullptr, buffer, file, line);
    return 1;
}
