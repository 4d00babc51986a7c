// Array initial-value selection, subscript range checks and struct value
// expansion. All three image trees and analyse the texts again, so that
// folding does the arithmetic.
#include "expr_arrays.h"

#include "decl_services.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// A brace list that initialises an array is rewritten as one conditional expression over index
// names I0, I1 and so on, one per nesting level. select_list replaces nested lists first, then
// selection_writer writes the text of the outer list, which CPP_exp_analyse turns back into a
// tree. Subscripts are checked by folding the index and its distance from the dimension, and a
// value for a class is spread into a list with one place per field. Functions taking a slot own
// the tree in it and may replace it. The language set here decides which word is read as the
// catch-all designator.
static uint32_t others_language = 2;

void CPP_set_others_language(uint32_t language) { others_language = language; }

// Any language number other than 2 selects "autres".
const char *CPP_others_word() { return others_language == 2 ? "others" : "autres"; }

namespace {

// Bounds the recursion over nested trees: past it write copies the image, select_list leaves the
// list as it is, and check_indexes stops.
constexpr int32_t SELECTION_DEPTH_LIMIT = 1000;
// Passing this count only causes a report; the list is still processed.
constexpr int32_t MAX_LIST_VALUES = 100;

std::string image(const expr_node *node)
{
    std::string out;
    C_CPP_expr_image_cat(node, out, nullptr, 0);
    return out;
}

// On failure *value is left untouched, so callers set it to 0 beforehand.
bool int_value(const expr_node *node, int32_t *value)
{
    if (!node)
        return false;
    if (node->kind == EXPR_INT) {
        pint_to_int_clamped(*value, node->value);
        return true;
    }
    if (node->kind == EXPR_FLOAT) {
        pint whole;
        preal_to_pint(whole, node->real);
        // The correction counts on preal_to_pint rounding down: -2.5 would give -3, and adding 1
        // makes it -2, which is truncation toward zero as in a C conversion. An exact negative
        // value is left alone.
        if (node->real.negative) {
            preal back;
            pint_to_preal(back, whole);
            if (preal_compare(back, node->real) != 0)
                pint_add_small(whole, whole, 1);
        }
        pint_to_int_clamped(*value, whole);
        return true;
    }
    return false;
}

bool is_expression_designator(const expr_node *node)
{
    return node && (node->kind == EXPR_UNARY || node->kind == EXPR_BINARY || node->kind == EXPR_CONDITIONAL ||
                    node->kind == EXPR_CAST);
}

bool is_others(const char *name)
{
    const char *word = CPP_others_word();
    // Only the length of the word is compared, so blanks after it do not matter.
    return name && std::strncmp(name, word, std::strlen(word)) == 0;
}

void report(int32_t level, const char *code, const std::string &argument, const char *file, int32_t line)
{
    C_CPP_report(level, code, argument.c_str(), file, line);
}

// The number of elements of a dimension whatever its direction, its lowest
// and highest index, and whether it runs downwards (its first index above
// its last): the positions of a list then count down from the first index.
int32_t dimension_extent(const dimension_range *range, int32_t *low, int32_t *high, bool *downward)
{
    *downward = false;
    int32_t f = 0;
    int32_t l = 0;
    const int32_t count = range ? C_CPP_range_count(range->first, range->last, &f, &l) : 0;
    // Two zero bounds also stand for bounds that are not numbers, where the count is 0; callers
    // then treat the size as unknown. Otherwise a count below 1 means a downward range: 5 to 3
    // counts -1 and ends up as low 3, high 5 and 3 elements.
    if (count >= 1 || (f == 0 && l == 0)) {
        *low = f;
        *high = l;
        return count;
    }
    *downward = true;
    *low = l;
    *high = f;
    const int64_t down = int64_t(f) - int64_t(l) + 1;
    return down > INT32_MAX ? INT32_MAX : int32_t(down);
}

// Lists longer than this are selected by halves (selection_writer::halves).
constexpr int32_t BALANCED_SELECTION_FROM = 16;

// Writes the selection text of a list: {a,b,c} at level 0 becomes (I0 == (0)?a:(I0 == (1)?b:c)).
// write and value_text call each other, going one level and one dimension further for each nested
// list. The last value has no test of its own and so also answers for indexes that match nothing.
struct selection_writer {
    const char *file;
    int32_t line;

    // Whether every element is a value or a nested list, without omitted
    // places or designations.
    static bool positional_only(const expr_node *value)
    {
        // Halving works on positions alone, so a single omitted or designated element sends the
        // list to the chain of tests instead.
        for (int32_t i = 0; i < value->count; ++i) {
            const expr_node *e = value->elements ? value->elements[i] : nullptr;
            if (!e || e->kind == EXPR_OMITTED || e->kind == EXPR_DESIGNATED)
                return false;
        }
        return true;
    }

    // The selection of the positions first..last: the first half where the
    // index stands before the middle position, the second otherwise
    // (indexes run downward from the first one in a downward range).
    static std::string halves(const std::vector<std::string> &texts, int32_t first, int32_t last, int32_t level,
                              bool downward, const std::string &offset)
    {
        if (first >= last)
            return texts[size_t(first)];
        // With first below last, middle lies above first and at most at last, so neither half is
        // empty and the recursion ends. Positions 0 to 16 split at 8, into 0 to 7 and 8 to 16.
        const int32_t middle = first + (last - first + 1) / 2;
        char head[200];
        // In a downward range position 8 has the index first-8, and earlier positions have higher
        // ones, hence the reversed test: from 20 down it reads I0 > (-8+20).
        snprintf(head, sizeof head, downward ? "(I%d > (-%d%s)?" : "(I%d < (%d%s)?", level, middle, offset.c_str());
        return head + halves(texts, first, middle - 1, level, downward, offset) + ":" +
               halves(texts, middle, last, level, downward, offset) + ")";
    }

    // The text of an element's value: a nested list's own selection at the
    // next level, else its image.
    std::string value_text(const expr_node *value, const dimension_range *ranges, int32_t level, int32_t depth)
    {
        std::string out;
        if (value && value->kind == EXPR_LIST) {
            int32_t inner = level + 1;
            write(value, ranges ? ranges->next : nullptr, out, inner, depth + 1);
        } else {
            out = image(value);
        }
        return out;
    }

    void write(const expr_node *value, const dimension_range *ranges, std::string &out, int32_t level, int32_t depth)
    {
        // A value that is no list is copied as text, and so is a list nested beyond the limit.
        if (!value || value->kind != EXPR_LIST || depth > SELECTION_DEPTH_LIMIT) {
            out += image(value);
            return;
        }
        int32_t lo = 0;
        int32_t hi = 0;
        int32_t count = 0;
        bool downward = false;
        std::string offset;
        if (ranges) {
            count = dimension_extent(ranges, &lo, &hi, &downward);
            // The first bound is added as text rather than as a number, so a bound that does not
            // fold still takes part in the comparison, as in (I0 == (1+n)?.
            if (ranges->first)
                offset = "+" + image(ranges->first);
        }
        // A long list of plain positional values (or lists) is selected by
        // halves: the text nests as deep as the logarithm of its length, so
        // that the analyser reads it back whatever the length (a chain of
        // equality tests nests as deep as the list is long).
        if (value->count > BALANCED_SELECTION_FROM && positional_only(value)) {
            std::vector<std::string> texts;
            texts.reserve(size_t(value->count));
            for (int32_t i = 0; i < value->count; ++i)
                texts.push_back(value_text(value->elements[i], ranges, level, depth));
            out += halves(texts, 0, int32_t(texts.size()) - 1, level, downward, offset);
            return;
        }
        // The index of the element at position i, from the first index.
        const char *const position_head = downward ? "(I%d == (-%d%s)?" : "(I%d == (%d%s)?";
        // Gathers one bracket for each alternative opened; they are all written after the value
        // that ends the chain.
        std::string closers;
        char head[200];
        bool finished = false;
        const int32_t n = value->count;
        for (int32_t i = 0; i < n && !finished; ++i) {
            const expr_node *e = value->elements ? value->elements[i] : nullptr;
            const bool last = i == n - 1;
            if (!e)
                continue;
            if (e->kind == EXPR_LIST) {
                const std::string v = value_text(e, ranges, level, depth);
                if (last) {
                    out += v + closers;
                    finished = true;
                } else {
                    snprintf(head, sizeof head, position_head, level, i, offset.c_str());
                    out += head + v + ":";
                    closers += ')';
                }
                continue;
            }
            // An omitted place opens no alternative, but it still counts as a position for the
            // elements after it. When it comes last, the value 0 closes the chain.
            if (e->kind == EXPR_OMITTED) {
                report(3, "OMIVALTAB", "", file, line);
                if (last) {
                    out += "0" + closers;
                    finished = true;
                }
                continue;
            }
            if (e->kind == EXPR_DESIGNATED) {
                const expr_node *designator = e->a;
                // A computed designator is compared through its text and gets no range check,
                // since its value is not worked out here.
                if (is_expression_designator(designator)) {
                    const std::string v = value_text(e->c, ranges, level, depth);
                    if (last) {
                        out += v + closers;
                        finished = true;
                    } else {
                        out += "(I" + std::to_string(level) + " == (" + image(designator) + ")?" + v + ":";
                        closers += ')';
                    }
                } else if (designator && designator->kind == EXPR_NAME) {
                    // The catch-all ends the chain at once, so elements listed after it are not
                    // written.
                    if (is_others(designator->name)) {
                        out += value_text(e->c, ranges, level, depth) + closers;
                    } else {
                        report(3, "TABEXPINC", image(e), file, line);
                        // The alternatives opened so far still need their last one.
                        out += (closers.empty() ? "" : "0") + closers;
                    }
                    finished = true;
                } else if (designator && designator->kind == EXPR_INT) {
                    int32_t f = 0;
                    int32_t l = 0;
                    int_value(designator, &f);
                    l = f;
                    if (e->b)
                        int_value(e->b, &l);
                    // Both ends are tested against the lowest and highest index, which serves
                    // downward ranges too. With an unknown size count is 0 and nothing is refused.
                    // A refused element opens no alternative.
                    if (count > 0 && (f < lo || l < lo || f > hi || l > hi)) {
                        report(3, "INDICEINC", image(e), file, line);
                        continue;
                    }
                    const std::string v = value_text(e->c, ranges, level, depth);
                    if (last) {
                        out += v + closers;
                        finished = true;
                    } else {
                        // Designators hold real indexes, so the first bound is not added as it is
                        // for positions. Index 3 gives (I0 == 3?, and 2 to 4 gives (((I0>=2) &&
                        // (I0<=(4)))?. Both forms leave exactly one bracket open, matching the
                        // single closer.
                        if (f == l)
                            snprintf(head, sizeof head, "(I%d == %d?", level, f);
                        else
                            snprintf(head, sizeof head, "(((I%d>=%d) && (I%d<=(%d)))?", level, f, level, l);
                        out += head + v + ":";
                        closers += ')';
                    }
                }
                continue;
            }
            const std::string v = image(e);
            if (last) {
                out += v + closers;
                finished = true;
            } else {
                snprintf(head, sizeof head, position_head, level, i, offset.c_str());
                out += head + v + ":";
                closers += ')';
            }
        }
        // A selection whose last element was skipped ends with the
        // alternative 0, so that the text stays an expression.
        if (!finished && !closers.empty())
            out += "0" + closers;
    }
};

} // namespace

// Counts upward from first to last, both included: 0 to 0 gives 1, while 5 to 3 gives -1, which
// dimension_extent reads as a downward range. If either bound is not a number, the count and both
// outputs are 0.
int32_t C_CPP_range_count(const expr_node *first, const expr_node *last, int32_t *out_first, int32_t *out_last)
{
    int32_t f = 0;
    int32_t l = 0;
    if (!int_value(first, &f) || !int_value(last, &l)) {
        *out_first = 0;
        *out_last = 0;
        return 0;
    }
    *out_first = f;
    *out_last = l;
    // Bounds at both ends of 32 bits count beyond it: the count is formed in
    // 64 bits and held at the 32-bit limits.
    const int64_t count = int64_t(l) - int64_t(f) + 1;
    return count > INT32_MAX ? INT32_MAX : count < INT32_MIN ? INT32_MIN : int32_t(count);
}

// Adds up the indexes the elements stand for: one plain value and one designated 3 to 5 give 1 + 3
// = 4. Special answers are -1 for an empty list and -2 for a range that ends below its start; 0
// comes from a missing list, or from one that ends with the catch-all word, and select_list then
// reports no gap.
int32_t C_CPP_covered_count(const expr_node *list)
{
    if (!list || list->kind != EXPR_LIST)
        return 0;
    if (list->count == 0)
        return -1;
    int32_t total = 0;
    for (int32_t i = 0; i < list->count; ++i) {
        const expr_node *e = list->elements ? list->elements[i] : nullptr;
        if (!e || e->kind != EXPR_DESIGNATED) {
            ++total;
            continue;
        }
        const expr_node *designator = e->a;
        if (designator && designator->kind == EXPR_INT) {
            int32_t f = 0;
            int32_t l = 0;
            int_value(designator, &f);
            if (!e->b || (int_value(e->b, &l) && l == 0)) {
                ++total;
                continue;
            }
            if (l < f)
                return -2;
            total += l - f + 1;
        } else if (is_expression_designator(designator)) {
            ++total;
        } else if (designator && designator->kind == EXPR_NAME) {
            total = designator->name && std::strcmp(designator->name, CPP_others_word()) == 0 ? 0 : -1;
        }
    }
    return total;
}

void C_CPP_index_select_expr(const expr_node *value, const dimension_range *ranges, std::string &out, int32_t *level,
                             const char *file, int32_t line)
{
    // The text is appended to out, and the caller's level is read but not changed; a null level
    // means 0.
    selection_writer writer{file, line};
    writer.write(value, ranges, out, level ? *level : 0, 0);
}

static void select_list(expr_node **slot, const dimension_range *ranges, int32_t *level, const char *scope,
                        const char *file, int32_t line, int32_t depth);

// Processes a value at the next level with the next range.
static void select_inner(expr_node **slot, const dimension_range *ranges, int32_t *level, const char *scope,
                         const char *file, int32_t line, int32_t depth)
{
    // The level is raised only around the inner call, so neighbouring lists share one index name
    // and the caller finds its level unchanged, even when the inner list is refused.
    ++*level;
    select_list(slot, ranges ? ranges->next : nullptr, level, scope, file, line, depth + 1);
    --*level;
}

static void select_list(expr_node **slot, const dimension_range *ranges, int32_t *level, const char *scope,
                        const char *file, int32_t line, int32_t depth)
{
    // Works from the inside out: nested lists are replaced in place first, so by the time the
    // outer text is written they are mostly conditionals on deeper index names. On a refusal the
    // slot keeps its list.
    expr_node *list = slot ? *slot : nullptr;
    if (!list || list->kind != EXPR_LIST || depth > SELECTION_DEPTH_LIMIT)
        return;
    const int32_t c = list->count;
    int32_t lo = 0;
    int32_t hi = 0;
    bool downward = false;
    const int32_t r = ranges ? dimension_extent(ranges, &lo, &hi, &downward) : 0;
    // A single value needs no test on the index, so it takes the place of the list itself.
    if (c == 1) {
        expr_node *e = list->elements ? list->elements[0] : nullptr;
        expr_node *result = nullptr;
        if (!e) {
            result = C_CPP_expr_new(EXPR_OMITTED);
        } else if (e->kind != EXPR_DESIGNATED) {
            select_inner(&list->elements[0], ranges, level, scope, file, line, depth);
            C_CPP_expr_copy(&result, list->elements[0]);
        } else {
            const expr_node *designator = e->a;
            bool inner = true;
            if (designator && designator->kind == EXPR_NAME) {
                // With a dimension of one element any name is accepted; otherwise it has to be the
                // catch-all word.
                if (r != 1 && !is_others(designator->name)) {
                    report(2, "LISTEINVA", image(list), file, line);
                    return;
                }
            } else if (r == 1) {
                int32_t f = 0;
                if (designator && designator->kind == EXPR_INT) {
                    int_value(designator, &f);
                    // A literal designator for a one-element dimension has to be 0; a computed one
                    // passes unchecked.
                    if (f != 0) {
                        report(2, "INDICEINC", image(list), file, line);
                        return;
                    }
                } else if (!is_expression_designator(designator)) {
                    report(2, "INDICEINC", image(list), file, line);
                    return;
                }
            } else {
                // The value is still taken over, but lists nested in it are left unprocessed.
                report(3, "OMIVALTAB", image(list), file, line);
                inner = false;
            }
            if (inner)
                select_inner(&e->c, ranges, level, scope, file, line, depth);
            // Copied because the value belongs to the list, which is freed just below.
            C_CPP_expr_copy(&result, e->c);
        }
        C_CPP_expr_free(slot);
        *slot = result;
        return;
    }
    if (c > MAX_LIST_VALUES)
        report(2, "NBVALINCO", image(list), file, line);
    if (r != c) {
        // More values than elements is refused outright, provided the size is known. The tests on
        // the covered count only report, and the selection is still built: two plain values for
        // five elements are reported, but not when the catch-all follows them.
        if (r != 0 && r < c) {
            report(2, "NBVALINCO", image(list), file, line);
            return;
        }
        const int32_t k = C_CPP_covered_count(list);
        if (k == -2)
            report(3, "TABEXPINC", image(list), file, line);
        else if (k != 0 && k < r)
            report(3, "OMIVALTAB", image(list), file, line);
    }
    for (int32_t i = 0; i < c; ++i) {
        expr_node *e = list->elements ? list->elements[i] : nullptr;
        if (!e)
            continue;
        if (e->kind == EXPR_DESIGNATED)
            select_inner(&e->c, ranges, level, scope, file, line, depth);
        else
            select_inner(&list->elements[i], ranges, level, scope, file, line, depth);
    }
    // An empty list gives an empty text, for which CPP_exp_analyse answers null, so the slot then
    // holds null.
    std::string text;
    C_CPP_index_select_expr(list, ranges, text, level, file, line);
    expr_node *result = CPP_exp_analyse(text.c_str(), scope, file, line, C_CPP_current_callback);
    C_CPP_expr_free(slot);
    *slot = result;
}

void C_CPP_index_select_list(expr_node **slot, const dimension_range *ranges, int32_t *level, const char *scope,
                             const char *file, int32_t line, int32_t)
{
    int32_t own_level = 0;
    // Without a level from the caller the outermost index is I0.
    select_list(slot, ranges, level ? level : &own_level, scope, file, line, 0);
}

// ---- Subscript range checks ----

void CPP_check_subscript(const expr_node *index, const type_node *array_type, const char *scope, const char *file,
                         int32_t line, analyser_callback callback)
{
    const type_node *type = array_type;
    // The step limit ends the search if a chain of typedefs leads back to itself.
    for (int depth = 0; type && type->kind == TYPE_TYPEDEF && depth < 1000; ++depth)
        type = CPP_typedef_of(type) ? CPP_typedef_of(type)->aliased : nullptr;
    const array_payload *payload = CPP_array_of(type);
    if (!index || !payload)
        return;
    C_CPP_current_callback = callback;
    const std::string index_image = image(index);
    expr_node *value = CPP_exp_analyse(index_image.c_str(), scope, file, line, callback);
    // An index that does not fold to an integer is not judged here and goes on to the second
    // check.
    const bool negative = C_CPP_expr_is_int(value) && pint_compare(value->value, pint_zero) < 0;
    C_CPP_expr_free(&value);
    if (negative) {
        report(3, "INDICEINC", index_image, file, line);
        return;
    }
    std::string dimension;
    // A declared dimension is preferred; otherwise the size comes from the initial value. With
    // neither, or with an omitted value, the size is unknown and there is no upper check.
    if (payload->dimension) {
        dimension = payload->dimension;
    } else if (payload->dimension_value) {
        std::string buffer;
        init_value_text(payload->dimension_value, buffer);
        expr_node *initial = CPP_exp_analyse(buffer.c_str(), scope, file, line, callback);
        if (initial && initial->kind == EXPR_LIST)
            dimension = std::to_string(initial->count);
        else if (initial && initial->kind == EXPR_STRING)
            // A string initialises its characters and the terminating NUL.
            dimension = std::to_string(std::strlen(str_or_empty(initial->name)) + 1);
        else if (initial && initial->kind != EXPR_OMITTED)
            dimension = "1";
        C_CPP_expr_free(&initial);
    } else {
        return;
    }
    if (dimension.empty())
        return;
    // The brackets keep operators in either text from mixing with the subtraction. With dimension
    // 10, index 9 leaves 1 and passes, while index 10 leaves 0 and is reported. If a name keeps
    // the difference from folding, nothing is reported.
    const std::string text = "(" + dimension + ")-(" + index_image + ")";
    expr_node *room = CPP_exp_analyse(text.c_str(), scope, file, line, callback);
    const bool beyond = C_CPP_expr_is_int(room) && pint_compare(room->value, pint_zero) <= 0;
    C_CPP_expr_free(&room);
    if (beyond)
        report(3, "INDICEINC", index_image, file, line);
}

static void check_indexes(expr_node *node, const char *scope, const char *file, int32_t line,
                          analyser_callback callback, int32_t depth)
{
    // Follows one operand in the loop and recurses for the other, so depth counts only the
    // recursive calls. Kinds not listed, such as binary operators, end the walk.
    while (node && depth <= SELECTION_DEPTH_LIMIT) {
        switch (node->kind) {
        case EXPR_PAREN:
        case EXPR_ADDRESS:
        case EXPR_INDIRECT:
        case EXPR_GLOBAL:
            node = node->a;
            break;
        case EXPR_CAST:
            node = node->b;
            break;
        case EXPR_MEMBER:
        case EXPR_QUALIFIED:
        case EXPR_MEMBER_PTR:
            check_indexes(node->a, scope, file, line, callback, depth + 1);
            node = node->b;
            break;
        case EXPR_SUBSCRIPT:
        case EXPR_SLICE: {
            // The array operand goes first: in m[i][j] the call checks i against m, then the type
            // of m[i] supplies the dimension for j.
            check_indexes(node->a, scope, file, line, callback, depth + 1);
            const type_node *type = CPP_exp_type(node->a, file, line, scope, callback);
            CPP_check_subscript(node->b, type, scope, file, line, callback);
            if (node->kind == EXPR_SLICE)
                CPP_check_subscript(node->c, type, scope, file, line, callback);
            return;
        }
        default:
            return;
        }
    }
}

void CPP_check_indexes(expr_node *node, const char *scope, const char *file, int32_t line,
                       analyser_callback callback)
{
    C_CPP_current_callback = callback;
    check_indexes(node, scope, file, line, callback, 0);
}

// ---- Struct value expansion ----

namespace {

// Lets a designator written with blanks between its parts match the same name written without
// them.
std::string without_blanks(const std::string &text)
{
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

} // namespace

void CPP_expand_struct_values(expr_node **slot, const type_node *type, const char *file, int32_t line)
{
    const type_node *cls = type;
    for (int depth = 0; cls && cls->kind == TYPE_TYPEDEF && depth < 1000; ++depth)
        cls = CPP_typedef_of(cls) ? CPP_typedef_of(cls)->aliased : nullptr;
    // Only TYPE_CLASS is expanded; for any other type, unions included, the value stays as it is.
    if (!slot || !*slot || !cls || cls->kind != TYPE_CLASS)
        return;
    const expr_node *value = *slot;
    const int32_t n = CPP_count_fields(cls, 0, 1);
    const bool is_list = value->kind == EXPR_LIST;
    // Surplus values are reported but do not stop the expansion; their positions lie beyond the
    // last field, so they are not chosen.
    if (is_list && value->count > n)
        report(2, "NBVALINCO", image(value), file, line);
    expr_node *expanded = C_CPP_expr_new(EXPR_LIST);
    // Null places are appended first so that elements[k - 1] can be filled directly; a field that
    // no element covers stays null.
    for (int32_t k = 0; k < n; ++k)
        C_CPP_expr_list_append(expanded, nullptr);
    // Each refused element is reported once.
    std::vector<bool> refused(is_list ? size_t(value->count) : 0, false);
    // Fields are numbered from 1. For each one the list is searched from its start and the first
    // element that covers it wins, so the catch-all word takes just the fields no earlier element
    // covers. A value that is not a list goes to every field.
    for (int32_t k = 1; k <= n; ++k) {
        const expr_node *chosen = nullptr;
        if (!is_list) {
            chosen = value;
        } else {
            for (int32_t e = 0; e < value->count && !chosen; ++e) {
                const expr_node *element = value->elements ? value->elements[e] : nullptr;
                if (!element || element->kind == EXPR_OMITTED || refused[size_t(e)])
                    continue;
                if (element->kind != EXPR_DESIGNATED || !element->a) {
                    // A positional element at index e belongs to field e + 1, whatever
                    // designations come before it.
                    if (k == e + 1)
                        chosen = element->kind == EXPR_DESIGNATED ? element->c : element;
                    continue;
                }
                const expr_node *index = element->a;
                int32_t first = 0;
                int32_t last = 0;
                std::string bad_last;
                bool covers_all = false;
                if (index->kind == EXPR_NAME) {
                    const std::string name = without_blanks(str_or_empty(index->name));
                    if (is_others(name.c_str())) {
                        covers_all = true;
                    } else {
                        // A name stands for one field, so both ends are equal. The bounds test
                        // below relies on CPP_field_index answering a number outside 1 to n for an
                        // unknown name.
                        first = last = CPP_field_index(cls, name.c_str(), 1);
                        bad_last = image(index);
                    }
                } else if (index->kind == EXPR_QUALIFIED) {
                    const std::string name = without_blanks(image(index));
                    first = last = CPP_field_index(cls, name.c_str(), 1);
                    bad_last = image(index);
                } else if (index->kind == EXPR_INT) {
                    int_value(index, &first);
                    last = first;
                    if (element->b)
                        int_value(element->b, &last);
                } else {
                    continue;
                }
                if (!covers_all) {
                    std::string argument;
                    // The report carries the offending number for a numeric designator and the
                    // written text for a name.
                    if (first < 1 || first > n)
                        argument = index->kind == EXPR_INT ? std::to_string(first) : bad_last;
                    else if (last < 1 || last > n)
                        argument = bad_last.empty() ? std::to_string(last) : bad_last;
                    if (!argument.empty()) {
                        report(3, "NUMCHAINC", argument, file, line);
                        refused[size_t(e)] = true;
                        continue;
                    }
                }
                // A range whose end lies below its start covers no field.
                if (covers_all || (k >= first && k <= last))
                    chosen = element->c;
            }
        }
        if (!chosen)
            continue;
        // A copy for each field, since one value may serve several and the original still belongs
        // to the tree in the slot.
        C_CPP_expr_copy(&expanded->elements[k - 1], chosen);
        int32_t counter = 0;
        std::string path;
        const member_cell *member = CPP_field_path(cls, k, &counter, path, 0);
        const type_node *member_type = member && member->symbol ? member->symbol->type : nullptr;
        // Reached only for fields that received a value. The path is reported with a leading point
        // replaced by a blank.
        if (CPP_count_fields(member_type, 0, 1) == 0) {
            if (!path.empty() && path[0] == '.')
                path[0] = ' ';
            report(3, "CHANOTEST", path, file, line);
        }
    }
    // The old tree is freed only after the loop, because value and chosen point into it.
    C_CPP_expr_free(slot);
    *slot = expanded;
}

// ---- The dimension of an array from its initial value ----

// The print engine's dimension of an array declared without one: the
// initial value's image is analysed; a brace list gives its element count,
// a string its length and the terminating NUL, any other value 1, an
// omitted value nothing.
static void analysed_dimension(const init_value_tree *value, std::string &out)
{
    if (!value)
        return;
    std::string buffer;
    init_value_text(value, buffer);
    const analyser_callback callback = C_CPP_current_callback;
    expr_node *tree = CPP_exp_analyse(buffer.c_str(), nullptr, nullptr, 0, callback);
    // CPP_exp_analyse writes this global, so the value saved before the call is put back, in case
    // the analysis left another one there.
    C_CPP_current_callback = callback;
    if (tree && tree->kind == EXPR_LIST)
        out += std::to_string(tree->count);
    else if (tree && tree->kind == EXPR_STRING)
        out += std::to_string(std::strlen(str_or_empty(tree->name)) + 1);
    else if (tree && tree->kind != EXPR_OMITTED)
        out += '1';
    C_CPP_expr_free(&tree);
}

// May be called again at any time: it installs the same function.
void CPP_exp_install_services() { CPP_set_dimension_function(analysed_dimension); }

namespace {
// Installed as soon as the analyser is part of the program.
struct services_installer {
    // Runs during static initialisation, whose order between source files C++ leaves open, so the
    // call must not depend on objects that another file constructs at start-up.
    services_installer() { CPP_exp_install_services(); }
} installer;
} // namespace
