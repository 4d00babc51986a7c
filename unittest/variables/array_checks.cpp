// The walk of a variable reference's chain for the checks (gen_var_checks)
// and for the V records (gen_list_checks): array dimensions with constant
// bounds become run-time loops or, over element lists, unrolled elements.
// The recursion follows the dimensions of the reference, which the reference
// parser bounds.
#include "array_checks.h"

#include "build_variant.h"
#include "check_calls.h"
#include "constants.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "expr_arrays.h"
#include "expr_parse.h"
#include "expr_tree.h"
#include "messages.h"
#include "name_lists.h"
#include "output.h"
#include "quoting.h"
#include "statements.h"
#include "textutil.h"
#include "type_analysis.h"
#include "ut_library.h"
#include "value_checks.h"
#include "value_tables.h"
#include "var_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Whether messages and kind names are in English (else French).
bool english() { return language_index == 2; }

// A bound of an index range as the walk reads it: its kind, its value for
// an integer or a single character, and the text the program writes.
struct bound_value {
    operand_kind kind = ERROR;
    int64_t value = 0;
    std::string text;   // image or converted text
    bool out_of_range = false;  // a floating constant beyond 32 bits
};

// A floating constant (its sign folded in or written before it) whose whole
// part does not fit in 32 bits: the loop variable of an index cannot take it.
bool real_beyond_int32(const expr_node *node)
{
    for (int32_t depth = 0; node && depth < TYPE_WALK_LIMIT; ++depth) {
        if (node->kind == EXPR_FLOAT) {
            pint whole;
            return !preal_to_pint(whole, node->real) || !pint_fits_bits(whole, 31, 0);
        }
        if (node->kind != EXPR_PAREN && node->kind != EXPR_UNARY)
            return false;
        node = node->a;
    }
    return false;
}

// A bound analysed: through the analyser in the analysed languages (a
// floating constant beyond 32 bits marked), as a script expression
// otherwise (an integer beyond 32 bits no constant bound).
bound_value evaluate_bound(const std::string &text, int32_t language, int32_t dialect)
{
    bound_value b;
    b.text = text;
    if (language_analysed(language)) {
        std::string pre;
        if (prepro_value(text, pre) && !pre.empty())
            b.text = pre;
        expr_node *node = analyse_value(b.text);
        if (!node)
            return b;
        b.kind = type_operand_kind(node);
        b.text = expr_image(node);
        if (b.kind == REAL_CST)
            b.out_of_range = real_beyond_int32(node);
        if (b.kind == INTEGER_CST) {
            int32_t v = 0;
            decl_ops().eval_const_expr(node, &v);
            b.value = v;
        } else if (b.kind == STRING_CST) {
            // A character constant: its first character.
            const std::string &t = b.text;
            const size_t open = t.find('\'');
            const size_t close = t.rfind('\'');
            if (open != std::string::npos && close > open + 1) {
                const std::string inner = t.substr(open + 1, close - open - 1);
                b.value = static_cast<unsigned char>(inner[0]);
                if (inner.size() != 1)
                    b.kind = STRING_CST, b.value = -1;
            }
        }
        decl_free_expr(&node);
        return b;
    }
    operand op;
    if (!analyse_expression(text.c_str(), op, language, dialect, 0, INCONNU, 0))
        return b;
    b.kind = op.kind;
    if (op.kind == INTEGER_CST) {
        int32_t v = 0;
        if (!pint_to_int_clamped(v, op.integer))
            b.kind = IRREDUCTIBLE_EXPRESSION;   // beyond 32 bits: no constant bound
        b.value = v;
        std::string t = text;
        if (convert_value_text(op, ut_writers().quoting_language, dialect, ENTIER, 6, 0, t, text.c_str()))
            b.text = t;
    } else if (op.kind == STRING_CST) {
        b.value = op.text.size() == 1 ? static_cast<unsigned char>(op.text[0]) : -1;
        b.text = "'" + op.text + "'";
    } else if (!op.text.empty()) {
        b.text = op.text;
    }
    return b;
}

// The number of elements of the array an element access opens (the text
// up to its '['), 0 when it is not known as a decimal dimension.
int64_t declared_length(const std::string &access)
{
    if (access.empty() || access.back() != '[')
        return 0;
    expr_node *node = analyse_value(access.substr(0, access.size() - 1));
    const type_node *type = node ? ut_writers().expr_type(node, 1) : nullptr;
    int64_t length = 0;
    if (type) {
        scenario_type_class cls = CLASS_UNKNOWN;
        std::string text, suffix;
        decl_type_text(type, cls, text, suffix);
        length = decl_suffix_size(suffix);
    }
    decl_free_expr(&node);
    return length;
}

// Each constant index of an element access is an integer and, with
// lengths, lies within its declared array; else the error INDICEINC with
// the access, and false. (A floating index would be written as it is, and
// no C or C++ compiler takes it.)
bool constant_indexes_within(const std::string &access, int32_t language, int32_t dialect, bool lengths)
{
    int32_t depth = 0;
    std::vector<size_t> opened;
    for (size_t i = 0; i < access.size(); ++i) {
        const char ch = access[i];
        if (ch == '\'' || ch == '"') {
            const size_t close = access.find(ch, i + 1);
            if (close == std::string::npos)
                return true;
            i = close;
        } else if (ch == '[') {
            opened.push_back(i);
            ++depth;
        } else if (ch == ']' && depth > 0) {
            const size_t open = opened.back();
            opened.pop_back();
            --depth;
            const bound_value index = evaluate_bound(access.substr(open + 1, i - open - 1), language, dialect);
            if (index.kind == REAL_CST) {
                emit_error_c("INDICEINC", access.c_str());
                return false;
            }
            if (index.kind != INTEGER_CST || !lengths)
                continue;
            const int64_t length = declared_length(access.substr(0, open + 1));
            if (length > 0 && (index.value < 0 || index.value >= length)) {
                emit_error_c("INDICEINC", access.c_str());
                return false;
            }
        }
    }
    return true;
}

// The integer operand of an index value (within 32 bits by the limits).
operand integer_operand(int64_t value)
{
    pint p;
    pint_from_int(p, int32_t(value));
    return operand_integer(p);
}

// The kind names of a TYPESMISM between character bounds.
const char *kinds_text() { return english() ? "CHAR , STRING" : "CAR , CHAINE"; }

// Makes a script name stand for an identifier of the program (loop and
// index variables).
void define_identifier(const std::string &name, const std::string &identifier, int32_t language)
{
    constant_define(name.c_str(), 1, operand_text(IDENTIFIER, identifier), language);
}

// The element lists of a statement's values (non-analysed languages), split
// once for the dimension.
struct element_lists {
    value_list_elements *init = nullptr, *ev = nullptr, *min = nullptr, *max = nullptr, *delta = nullptr;
    ~element_lists()
    {
        for (value_list_elements **l : {&init, &ev, &min, &max, &delta})
            free_and_clear(*l);
    }
    bool any() const { return init || ev || min || max || delta; }
};

// A value text that names a script constant takes its value; a text that
// then begins with '[' is an element list.
value_list_elements *element_list_of(std::string &text, int32_t language, int32_t dialect)
{
    if (text.empty())
        return nullptr;
    operand op;
    if (constant_lookup(str_trimmed(text).c_str(), op, language)) {
        std::string converted = text;
        if (convert_value_text(op, ut_writers().quoting_language, dialect, INCONNU, 6, 8, converted, text.c_str()))
            text = converted;
    }
    const std::string t = str_trimmed(text);
    if (t.empty() || t[0] != '[')
        return nullptr;
    value_list_elements *list = list_elements_split(t.c_str(), language);
    if (list && list->count < 0)
        free_and_clear(list);
    return list;
}

// The program's loop variable of an index at depth: I<depth> in the analysed
// languages, the library's own integer or character loop variable otherwise.
std::string loop_variable_name(int32_t language, int32_t depth, bool character)
{
    if (language_analysed(language))
        return "I" + std::to_string(depth);
    return (character ? "CPBOYER" : "IPBOYER") + std::to_string(depth);
}

// The element number of the current element of a dimension of count
// elements, from the outer dimensions' number and the index's distance to
// the first bound (ORLIM_INT around an Ada integer index).
std::string element_index_text(const std::string &outer, int64_t count, const std::string &index, int64_t low,
                               bool downward, bool ada_integer)
{
    const std::string i = ada_integer ? "ORLIM_INT(" + index + ")" : index;
    const std::string head = "((" + outer + ")*" + std::to_string(count) + ")";
    return downward ? head + "-" + i + "+(" + std::to_string(low) + ")"
                    : head + "+" + i + "-(" + std::to_string(low) + ")";
}

// Copies of a statement share its chain: the copy only moves its pointer.
var_statement shallow_copy(const var_statement &s, qualified_name_part *part)
{
    var_statement copy;
    copy.options = s.options;
    copy.reference = part;
    return copy;
}

struct chain_guard {
    var_statement &s;
    ~chain_guard() { s.reference = nullptr; }
};

// The bound pairs of the dimensions from the current part on, as the ranges
// of the analyser's index selection, each in the direction the statement
// gives it: the positions of a brace list follow the range from its first
// index, as they do where an environment's list is cut to the elements a
// test leaves it.
struct selection_ranges {
    bound_pair *pairs = nullptr;
    std::vector<dimension_range> ranges;
    explicit selection_ranges(const qualified_name_part *part)
    {
        analyser_bornes(part, pairs, decl_symbol_table());
        for (const bound_pair *p = pairs; p; p = p->next)
            ranges.push_back({p->low, p->high, nullptr});
        for (size_t i = 0; i + 1 < ranges.size(); ++i)
            ranges[i].next = &ranges[i + 1];
    }
    ~selection_ranges() { free_bound_pairs(pairs); }
    selection_ranges(const selection_ranges &) = delete;
    selection_ranges &operator=(const selection_ranges &) = delete;
    const dimension_range *first() const { return ranges.empty() ? nullptr : &ranges.front(); }
};

// A value given as a brace list for the whole array becomes the selection
// of the current element over the loop variables I<depth>, I<depth+1>, ...
// (analysed languages). Other values stay as they are. 0 when the analyser
// refused the list (it said why): the list cannot stand for an element.
int32_t select_current_element(std::string &text, const selection_ranges &ranges, int32_t depth)
{
    const std::string value = str_trimmed(text);
    if (value.empty() || value.front() != '{')
        return 1;
    expr_node *node = analyse_value(value);
    if (!node)
        return 0;
    int32_t ok = 1;
    if (node->kind == EXPR_LIST) {
        int32_t level = depth;
        // A list the analyser refused with an error (more values than a
        // list may hold) is refused whole, before any element is written:
        // each element's record would read the whole list again.
        const int32_t errors = msg_error_count();
        index_select_list(&node, ranges.first(), &level);
        // A selection the analyser could not read leaves no value.
        const std::string selected =
            node && node->kind != EXPR_LIST && msg_error_count() == errors ? expr_image(node) : std::string();
        if (!str_trimmed(selected).empty())
            text = selected;
        else
            ok = 0;
    }
    decl_free_expr(&node);
    return ok;
}

// The element a brace list gives each element of one dimension, as the
// index selection of the check does (positions from the range's first index
// in its direction, integer designators, "others", the last element for
// every index left), so that each element's record carries its own value
// and not the whole list. Built once per dimension from one analysis of the
// list.
struct dimension_values {
    std::vector<std::string> texts;   // per position along the range
};

bool is_others_word(const char *name)
{
    const char *word = CPP_others_word();
    return name && std::strncmp(name, word, std::strlen(word)) == 0;
}

bool integer_of(const expr_node *node, int64_t &value)
{
    if (!node || node->kind != EXPR_INT)
        return false;
    int32_t v = 0;
    pint_to_int_clamped(v, node->value);
    value = v;
    return true;
}

// False when the list's elements cannot be told apart before the run (a
// designator that is an expression or another name) or the text is no
// brace list: the records then take the value as it is written.
bool dimension_values_of(const std::string &text, int64_t first, int64_t last, dimension_values &out)
{
    const std::string value = str_trimmed(text);
    if (value.empty() || value.front() != '{' || value.find("IORLIM") != std::string::npos)
        return false;
    std::string pre;
    if (!prepro_value(value, pre) || str_trimmed(pre).empty() || str_trimmed(pre).front() != '{')
        return false;
    expr_node *list = analyse_value(pre);
    if (!list || list->kind != EXPR_LIST || list->count < 1) {
        decl_free_expr(&list);
        return false;
    }
    const int64_t step = last < first ? -1 : 1;
    const int64_t low = std::min(first, last), high = std::max(first, last);
    const size_t dimension = size_t(high - low + 1);
    std::vector<const expr_node *> chosen(dimension, nullptr);
    std::vector<bool> taken(dimension, false);
    size_t left = dimension;
    const auto take = [&](int64_t index, const expr_node *v) {
        if (index < low || index > high)
            return;
        const size_t p = size_t((index - first) * step);
        if (!taken[p]) {
            taken[p] = true;
            chosen[p] = v;
            --left;
        }
    };
    const auto take_rest = [&](const expr_node *v) {
        for (size_t p = 0; p < dimension; ++p)
            if (!taken[p]) {
                taken[p] = true;
                chosen[p] = v;
            }
        left = 0;
    };
    bool known = true, finished = false;
    size_t alternatives = 0;
    const int32_t n = list->count;
    for (int32_t i = 0; i < n && !finished && known; ++i) {
        const expr_node *e = list->elements ? list->elements[i] : nullptr;
        const bool last_element = i == n - 1;
        if (!e)
            continue;
        const expr_node *v = e;
        if (e->kind == EXPR_OMITTED) {
            if (last_element) {
                take_rest(nullptr);
                finished = true;
            }
            continue;
        }
        if (e->kind == EXPR_DESIGNATED) {
            const expr_node *designator = e->a;
            v = e->c;
            int64_t f = 0, l = 0;
            if (designator && designator->kind == EXPR_NAME && is_others_word(designator->name)) {
                take_rest(v);
                finished = true;
                continue;
            }
            if (!integer_of(designator, f)) {
                known = false;
                continue;
            }
            l = f;
            if (e->b && !integer_of(e->b, l)) {
                known = false;
                continue;
            }
            if (f < low || l < low || f > high || l > high)
                continue;   // skipped by the selection (INDICEINC)
            if (last_element) {
                take_rest(v);
                finished = true;
                continue;
            }
            for (int64_t index = f; index <= l && left; ++index)
                take(index, v);
            ++alternatives;
            continue;
        }
        if (last_element) {
            take_rest(v);
            finished = true;
            continue;
        }
        take(first + step * i, v);
        ++alternatives;
    }
    if (known && !finished && alternatives)
        take_rest(nullptr);   // the selection's final alternative 0
    known = known && !left;
    if (known) {
        out.texts.assign(dimension, std::string());
        for (size_t p = 0; p < dimension; ++p) {
            if (!chosen[p]) {
                out.texts[p] = "0";
                continue;
            }
            // Elements chosen for several positions are imaged once.
            if (p > 0 && chosen[p] == chosen[p - 1]) {
                out.texts[p] = out.texts[p - 1];
                continue;
            }
            out.texts[p] = expr_image(chosen[p]);
        }
    }
    decl_free_expr(&list);
    return known;
}

// The elements of one item of a value list, cut once: a bracketed item's
// elements as the list element operation takes them one after the other,
// or the item itself.
struct item_elements {
    bool list = false;          // the item is a bracketed list
    bool cut = false;           // its elements were cut without a message
    bool final_comma = false;   // its inside ends with a comma
    std::vector<std::string> elements;
};

item_elements item_elements_of(const std::string &item, int32_t language)
{
    item_elements out;
    const std::string t = str_trimmed(item);
    const auto opener = [](char c) { return c == '(' || c == '[' || c == '{'; };
    const auto closer = [](char c) { return c == ')' || c == ']' || c == '}'; };
    if (t.size() < 2 || !opener(t.front()) || !closer(t.back()))
        return out;
    out.list = true;
    const std::string inside = str_trimmed(t.substr(1, t.size() - 2));
    out.final_comma = !inside.empty() && inside.back() == ',';
    // A cut that gives a message is left to the element operation, which
    // says it for the elements it reaches.
    std::vector<std::string> words;
    if (!inside.empty() && !str_split_words(inside.c_str(), ",", words, language))
        return out;
    for (std::string &w : words)
        out.elements.push_back(str_trimmed(w));
    out.cut = true;
    return out;
}

// The n-th element of the item (from 1), as text_list_element gives it.
int32_t item_element(const item_elements &cut, const std::string &item, int32_t n, std::string &out,
                     int32_t language)
{
    if (!cut.list) {
        out = str_trimmed(item);
        return 1;
    }
    if (!cut.cut)
        return text_list_element(item, n, out, language);
    if (n >= 1 && size_t(n) <= cut.elements.size()) {
        out = cut.elements[size_t(n - 1)];
        return 1;
    }
    if (n >= 1 && size_t(n) == cut.elements.size() + 1 && cut.final_comma) {
        out.clear();
        return 1;
    }
    // Too short: the element operation says so.
    return text_list_element(item, n, out, language);
}

// Whether an INIT IN (ev 0) or EV IN (ev 1) value is a list the records
// can cut: in brackets, or in the language's own aggregate form (braces in
// C and C++ for INIT, in the analysed languages for EV; parentheses in Ada
// for INIT).
bool list_enclosed(const std::string &text, bool ev, bool analysed, int32_t language)
{
    const std::string t = str_trimmed(text);
    if (t.size() < 2)
        return false;
    if (t.front() == '[' && t.back() == ']')
        return true;
    if (ev)
        return analysed && t.front() == '{' && t.back() == '}';
    if ((language == LANG_C || language == LANG_CPP) && t.front() == '{' && t.back() == '}')
        return true;
    return language == LANG_ADA && t.front() == '(' && t.back() == ')';
}

// The items of an INIT IN or EV IN list, cut once for the dimension: each
// element's record takes the element at its position of every item.
struct cut_items {
    bool made = false;
    std::vector<std::string> items;
    std::vector<item_elements> elements;
};

// The list text of the element at position: the list of every item's
// element there (ELEMLISTE for an item too short; false then).
bool cut_list(cut_items &cut, std::string &text, int64_t position, int32_t language)
{
    if (!cut.made) {
        const std::string t = str_trimmed(text);
        text_split_elements(t.substr(1, t.size() - 2), cut.items, language);
        for (const std::string &item : cut.items)
            cut.elements.push_back(item_elements_of(item, language));
        cut.made = true;
    }
    std::string out = "[";
    bool found = true;
    for (size_t k = 0; k < cut.items.size(); ++k) {
        std::string element;
        if (!item_element(cut.elements[k], cut.items[k], int32_t(position), element, language)) {
            emit_error_c("ELEMLISTE", cut.items[k].c_str());
            found = false;
        }
        out += (k ? "," : "") + element;
    }
    text = out + "]";
    return found;
}

// The check numbers of the scalar elements of unrolled element lists that
// the current top-level gen_var_checks could not generate.
std::vector<int32_t> &failed_elements()
{
    static std::vector<int32_t> numbers;
    return numbers;
}

// The selection tables and value loops of a scalar's INIT IN, INIT FROM and
// EV IN lists, written before its check; the lists' texts become the
// tables' names applied to their loop variables (the tables flags tell the
// check which). 1 when every list was prepared.
int32_t scalar_tables_prepare(value_options &o, const std::string &element, int32_t language, int32_t dialect,
                              int32_t &tables)
{
    int32_t ok = 1;
    const std::string &cast = o.type_text;
    if (o.init_in) {
        ok = o.init_link_text.empty()
                 ? init_in_table_prepare(o.init_text, language, dialect, o.type_kind, o.size, cast, element)
                 : init_list_table_prepare(o.init_text, language, dialect, o.type_kind, o.size, cast,
                                           o.init_link_loop[1], 0);
        o.init_in = 0;
        tables |= ok && !language_analysed(language) ? INIT_TABLE : 0;
    } else if (o.init_from) {
        ok = init_from_loop_prepare(o.init_text, o.from_kind, language, dialect, o.type_kind, o.size, cast,
                                    o.init_count);
        o.init_from = 0;
    }
    if (o.ev_in) {
        const int32_t prepared =
            ev_in_table_prepare(o.ev_text, language, dialect, o.type_kind, o.size, cast, o.ev_link_loop[1]);
        ok &= prepared;
        o.ev_in = 0;
        tables |= prepared && !language_analysed(language) ? EV_TABLE : 0;
    }
    return ok;
}

// The loop variables of the open value loops (J<n>, and J for J1) named as
// script constants for the values of a script language's top-level walk,
// and removed when the walk ends (Ada's stay known). The loop depth is read
// again at the end: the walk may have opened loops of its own.
struct loop_names {
    bool named;
    int32_t language;
    loop_names(bool name, int32_t lang) : named(name), language(lang)
    {
        if (!named)
            return;
        const ut_var_state &v = ut_lib().variables;
        for (int32_t level = ut_statements().loop_depth; level >= 1; --level) {
            define_identifier("J" + std::to_string(level), v.loop_slots[level], language);
            if (level == 1)
                define_identifier("J", v.loop_slots[1], language);
        }
    }
    ~loop_names()
    {
        if (!named || language == LANG_ADA)
            return;
        for (int32_t level = ut_statements().loop_depth; level >= 1; --level) {
            constant_remove(("J" + std::to_string(level)).c_str(), language);
            if (level == 1)
                constant_remove("J", language);
        }
    }
    loop_names(const loop_names &) = delete;
    loop_names &operator=(const loop_names &) = delete;
};

// The values of a dimension's elements: in the analysed languages the value
// texts preprocessed once (the lists of INIT IN and EV IN left alone), in
// the script languages split into element lists where they are lists.
void dimension_values_prepare(value_options &o, element_lists &lists, int32_t language, int32_t dialect)
{
    if (language_analysed(language)) {
        for (std::string *t : {&o.init_text, &o.ev_text, &o.delta_text, &o.min_text, &o.max_text}) {
            if ((t == &o.init_text && o.init_in) || (t == &o.ev_text && o.ev_in) || t->empty())
                continue;
            std::string pre;
            if (prepro_value(*t, pre))
                *t = pre;
        }
        return;
    }
    if (!o.init_in)
        lists.init = element_list_of(o.init_text, language, dialect);
    if (!o.ev_in)
        lists.ev = element_list_of(o.ev_text, language, dialect);
    lists.delta = element_list_of(o.delta_text, language, dialect);
    lists.min = element_list_of(o.min_text, language, dialect);
    lists.max = element_list_of(o.max_text, language, dialect);
}

// A dimension of the checks' walk as its bounds give it.
struct walk_dimension {
    int64_t first = 0, last = 0, count = 0;
    bool constant_bounds = false, character = false;
};

// The dimension of a range part: constant bounds (integers or characters of
// one kind) give its elements; other bounds are taken at run time by a loop
// over the whole range, which element lists, a statement checked element by
// element and the Pascal and Modula-2 forms without a constant bound
// refuse (TAITABINC), as they refuse a mix of integer and character
// (TYPESMISM), a dimension past ELEMENT_COUNT_LIMIT and, in C++, constant
// bounds outside the declared array (INDICEINC). False when refused.
bool dimension_of(const bound_value &low, const bound_value &high, const qualified_name_part *part,
                  const std::string &prefix, bool lists, int32_t range_flag, int32_t ok, int32_t language,
                  walk_dimension &d)
{
    if (low.kind == high.kind && (low.kind == INTEGER_CST || low.kind == STRING_CST)) {
        if (low.kind == STRING_CST && (low.value < 0 || high.value < 0)) {
            emit_error_c("TYPESMISM", kinds_text());
            return false;
        }
        d.first = low.value;
        d.last = high.value;
        d.constant_bounds = true;
        d.character = low.kind == STRING_CST;
    } else {
        const bool constant_either = low.kind == INTEGER_CST || low.kind == STRING_CST || high.kind == INTEGER_CST ||
                                     high.kind == STRING_CST;
        if (lists || !range_flag || !ok ||
            ((language == LANG_PASCAL || language == LANG_MODULA2) && !constant_either)) {
            emit_error_c("TAITABINC", (part->name + "..]").c_str());
            return false;
        }
        if ((low.kind == INTEGER_CST && high.kind == STRING_CST) ||
            (low.kind == STRING_CST && high.kind == INTEGER_CST)) {
            const std::string text = std::string(operand_kind_name(low.kind)) + " , " + operand_kind_name(high.kind);
            emit_error_c("TYPESMISM", text.c_str());
            return false;
        }
        d.first = d.last = 1;
    }
    d.count = (d.last >= d.first ? d.last - d.first : d.first - d.last) + 1;
    if (d.count > ELEMENT_COUNT_LIMIT) {
        emit_error_c("TAITABINC", (part->name + "..]").c_str());
        return false;
    }
    // Constant bounds outside the declared array would have the program
    // read and write beyond it: the statement's dimension is refused.
    if (d.constant_bounds && !d.character && language == LANG_CPP) {
        const int64_t length = declared_length(prefix + part->name);
        if (length > 0 && (std::min(d.first, d.last) < 0 || std::max(d.first, d.last) >= length)) {
            emit_error_c("INDICEINC", (prefix + part->name + low.text + ".." + high.text + "]").c_str());
            return false;
        }
    }
    return true;
}

} // namespace

// The checks of a statement round from the current part of its reference
// chain on: a scalar element's selection tables and check; a range part
// walked as a run-time loop over its index (the inner parts checked inside
// it), or over element lists unrolled element by element with the index a
// script constant. count is the number of scalar checks the part stands
// for; 1 when every check was written.
int32_t gen_var_checks(const var_statement &statement, const std::string &prefix, const std::string &closing,
                       int32_t number, const std::string &index_text, int32_t &count, int32_t language,
                       int32_t dialect, int32_t depth, int32_t range_flag)
{
    var_statement copy = shallow_copy(statement, statement.reference);
    chain_guard guard{copy};
    value_options &o = copy.options;
    qualified_name_part *part = copy.reference;
    int32_t ok = 1;
    if (depth == 1)
        failed_elements().clear();
    int32_t tables = 0;
    if (!part || !part->range)
        ok = scalar_tables_prepare(o, prefix + (part ? part->name : std::string()), language, dialect, tables);
    const loop_names names(depth == 1 && language != LANG_C && language != LANG_CPP, language);
    if (!part || !part->range) {
        count = 1;
        if (ok && (language == LANG_CPP || language == LANG_C) &&
            !constant_indexes_within(prefix + (part ? part->name : std::string()), language, dialect,
                                     language == LANG_CPP))
            return 0;
        return ok ? gen_value_check(prefix + (part ? part->name : std::string()), copy, number, index_text, language,
                                    dialect, range_flag, tables)
                  : 0;
    }
    const std::string index = "I" + std::to_string(depth);
    // The index variable is known to the analyser before the bounds that
    // may name it are analysed.
    if (language_analysed(language) && ut_writers().index_variable_declare)
        ut_writers().index_variable_declare(depth);
    const bound_value low = evaluate_bound(part->low, language, dialect);
    const bound_value high = evaluate_bound(part->high, language, dialect);
    for (const bound_value *bound : {&low, &high})
        if (bound->out_of_range) {
            emit_error_c("INDICEINC", bound->text.c_str());
            return 0;
        }
    element_lists lists;
    dimension_values_prepare(o, lists, language, dialect);
    walk_dimension d;
    if (!dimension_of(low, high, part, prefix, lists.any(), range_flag, ok, language, d))
        return 0;
    const int64_t first = d.first, last = d.last, dimension = d.count;
    const bool constant_bounds = d.constant_bounds, character = d.character;
    const bool downward = last < first;
    int64_t total = 0;
    if (!lists.any()) {
        // Values that denote the whole array are rewritten to stand for the
        // current element before the loop is written: a list the analyser
        // refuses generates nothing of the statement's dimension.
        if (language_analysed(language)) {
            const selection_ranges ranges(part);
            int32_t selected = 1;
            if (!o.init_in)
                selected &= select_current_element(o.init_text, ranges, depth);
            if (!o.ev_in)
                selected &= select_current_element(o.ev_text, ranges, depth);
            for (std::string *t : {&o.min_text, &o.max_text, &o.delta_text})
                selected &= select_current_element(*t, ranges, depth);
            if (!selected)
                return 0;
        }
        const std::string variable_name = loop_variable_name(language, depth, character);
        gen_index_loop_open(low.text, high.text, downward ? -1 : 1, variable_name, o.init_keep);
        if (!language_analysed(language)) {
            define_identifier(index, variable_name, language);
            if (depth == 1)
                define_identifier("I", variable_name, language);
        }
        const std::string element_index =
            range_flag ? std::string("0")
                       : element_index_text(index_text, dimension, index, first, downward,
                                            language == LANG_ADA && !character && constant_bounds);
        var_statement inner = shallow_copy(copy, part->next);
        chain_guard inner_guard{inner};
        int32_t inner_count = 0;
        ok &= gen_var_checks(inner, prefix + part->name + index, closing, number, element_index, inner_count, language,
                             dialect, depth + 1, range_flag);
        total = int64_t(inner_count) * dimension;
        if (!language_analysed(language)) {
            constant_remove(index.c_str(), language);
            if (depth == 1)
                constant_remove("I", language);
        }
        gen_index_loop_close(low.text, high.text, downward ? -1 : 1, variable_name, o.init_keep);
        if (range_flag && depth > 1)
            ut_writers().rupt_call(depth);
    } else {
        const int64_t step = downward ? -1 : 1;
        int64_t position = 1;
        for (int64_t value = first;; value += step, ++position) {
            const operand index_value =
                character ? operand_text(STRING_CST, std::string(1, char(value))) : integer_operand(value);
            constant_define(index.c_str(), 1, index_value, language);
            if (depth == 1)
                constant_define("I", 1, index_value, language);
            var_statement element = shallow_copy(copy, part->next);
            chain_guard element_guard{element};
            bool found = true;
            const struct {
                value_list_elements *list;
                std::string *text;
            } values[] = {{lists.init, &element.options.init_text}, {lists.ev, &element.options.ev_text},
                          {lists.min, &element.options.min_text},   {lists.max, &element.options.max_text},
                          {lists.delta, &element.options.delta_text}};
            for (const auto &v : values)
                if (v.list && !NEW_ELEMENT(v.list, int32_t(position), *v.text))
                    found = false;
            if (found) {
                int32_t inner_count = 0;
                const int32_t element_ok =
                    gen_var_checks(element, prefix + part->name + index, closing, number + int32_t(total),
                                   index_text, inner_count, language, dialect, depth + 1, range_flag);
                if (!element_ok && (!part->next || !part->next->range))
                    failed_elements().push_back(number + int32_t(total));
                ok &= element_ok;
                total += inner_count;
            } else {
                ok = 0;
                // A list too short here is too short for the elements after:
                // each scalar element left keeps its number, unused, so that
                // the next statement's numbers follow those already taken.
                if (!part->next || !part->next->range)
                    for (int64_t left = value;; left += step) {
                        failed_elements().push_back(number + int32_t(total));
                        ++total;
                        if (left == last)
                            break;
                    }
            }
            constant_remove(index.c_str(), language);
            if (depth == 1)
                constant_remove("I", language);
            // A list too short here is too short for the elements after.
            if (value == last || !found)
                break;
        }
    }
    if (total > ELEMENT_COUNT_LIMIT) {
        failed_elements().clear();
        emit_error_c("TAITABINC", (part->name + "..]").c_str());
        ok = 0;
        total = 0;
    }
    count = int32_t(total);
    return ok;
}

// The count of the failed elements the last top-level walk noted.
int32_t unrolled_check_failures() { return int32_t(failed_elements().size()); }

// The V records of a statement round from the current part of its reference
// chain on, one per scalar element in the order of the checks: each range
// part is unrolled over its constant bounds, every element's values taken
// from element lists, brace lists of the whole array or the items of INIT
// IN and EV IN lists. The record budget (NBVRECORD) bounds what is written;
// elements whose check failed keep their numbers unused.
void gen_list_checks(const var_statement &statement, const std::string &prefix, const std::string &closing,
                     int32_t &r, int32_t language, int32_t dialect, int32_t depth)
{
    qualified_name_part *part = statement.reference;
    if (!part || !part->range) {
        const std::vector<int32_t> &failed = failed_elements();
        // (The numbers were noted in increasing order.)
        if (std::binary_search(failed.begin(), failed.end(), r)) {
            // Its check said why it could not be generated.
            int64_t &budget = ut_lib().variables.record_budget;
            if (budget > 0)
                --budget;
            ++r;
            return;
        }
        gene_list_trace_text(prefix + (part ? part->name : std::string()), statement.options, r, language, dialect);
        return;
    }
    const bool analysed = language_analysed(language) != 0;
    const std::string index = (analysed ? "IORLIM" : "I") + std::to_string(depth);
    const bound_value low = evaluate_bound(part->low, language, dialect);
    const bound_value high = evaluate_bound(part->high, language, dialect);
    if (low.kind != high.kind) {
        emit_error_c("TAITABINC", (part->name + "..]").c_str());
        return;
    }
    if (low.kind == STRING_CST && (low.value < 0 || high.value < 0)) {
        emit_error_c("TYPESMISM", kinds_text());
        return;
    }
    if (low.kind != INTEGER_CST && low.kind != STRING_CST) {
        emit_error_c("TYPEBORNE", operand_kind_name(low.kind));
        return;
    }
    const bool character = low.kind == STRING_CST;
    const int64_t first = low.value, last = high.value;
    const int64_t dimension = (last >= first ? last - first : first - last) + 1;
    if (dimension > ELEMENT_COUNT_LIMIT) {
        emit_error_c("TAITABINC", (part->name + "..]").c_str());
        return;
    }
    // Every element of this dimension gets at least one record.
    int64_t &budget = ut_lib().variables.record_budget;
    if (budget >= 0 && dimension > budget) {
        emit_error_c("NBVRECORD", (part->name + "..]").c_str());
        budget = -1;
    }
    if (budget < 0)
        return;
    const value_options &o = statement.options;
    struct split_list {
        value_list_elements *list = nullptr;
        ~split_list() { free_and_clear(list); }
    } init_list, ev_list, min_list, max_list, delta_list;
    if (!analysed) {
        init_list.list = list_elements_split(o.init_text.c_str(), language);
        ev_list.list = list_elements_split(o.ev_text.c_str(), language);
        min_list.list = list_elements_split(o.min_text.c_str(), language);
        max_list.list = list_elements_split(o.max_text.c_str(), language);
        delta_list.list = list_elements_split(o.delta_text.c_str(), language);
    }
    // Analysed languages: a brace list of the whole array gives each element
    // of the dimension its own value.
    struct whole_list {
        std::string value_options::*field;
        bool given = false;
        dimension_values values;
    } whole[] = {{&value_options::init_text, false, {}}, {&value_options::ev_text, false, {}},
                 {&value_options::min_text, false, {}}, {&value_options::max_text, false, {}},
                 {&value_options::delta_text, false, {}}};
    if (analysed)
        for (whole_list &w : whole) {
            if ((w.field == &value_options::init_text && (o.init_in || o.init_from)) ||
                (w.field == &value_options::ev_text && o.ev_in))
                continue;
            w.given = dimension_values_of(o.*w.field, first, last, w.values);
        }
    cut_items init_items, ev_items;
    const int64_t step = last < first ? -1 : 1;
    int64_t position = 1;
    for (int64_t value = first;; value += step, ++position) {
        const std::string value_text = character ? "'" + std::string(1, char(value)) + "'" : std::to_string(value);
        const operand index_value =
            character ? operand_text(STRING_CST, std::string(1, char(value))) : integer_operand(value);
        if (analysed) {
            if (depth == 1)
                prepro_line("#define IORLIM " + value_text);
            prepro_line("#define " + index + " " + value_text);
        } else {
            if (depth == 1)
                constant_define("I", 1, index_value, language);
            constant_define(index.c_str(), 1, index_value, language);
        }
        var_statement element = shallow_copy(statement, part->next);
        chain_guard element_guard{element};
        value_options &e = element.options;
        for (const whole_list &w : whole)
            if (w.given)
                e.*w.field = w.values.texts[size_t(position - 1)];
        bool found = true;
        // An element whose check could not be generated (its list too short
        // there, said by the check) keeps its number unused, without a
        // second report.
        const std::vector<int32_t> &failed = failed_elements();
        const bool noted = (!part->next || !part->next->range) && std::binary_search(failed.begin(), failed.end(), r);
        if (noted) {
        } else if (o.init_in) {
            if (!list_enclosed(e.init_text, false, analysed, language)) {
                emit_error_c("LISTEINIT", e.init_text.c_str());
                found = false;
            } else {
                found &= cut_list(init_items, e.init_text, position, language);
            }
        } else if (!analysed && !o.init_from && init_list.list && init_list.list->count >= 0) {
            found &= NEW_ELEMENT(init_list.list, int32_t(position), e.init_text) != 0;
        }
        if (noted) {
        } else if (o.ev_in) {
            if (!list_enclosed(e.ev_text, true, analysed, language)) {
                emit_error_c("LISTEVAIN", e.ev_text.c_str());
                found = false;
            } else {
                found &= cut_list(ev_items, e.ev_text, position, language);
            }
        } else if (!analysed) {
            for (std::pair<value_list_elements *, std::string *> l :
                 {std::pair{ev_list.list, &e.ev_text}, std::pair{min_list.list, &e.min_text},
                  std::pair{max_list.list, &e.max_text}, std::pair{delta_list.list, &e.delta_text}})
                if (l.first && l.first->count >= 0)
                    found &= NEW_ELEMENT(l.first, int32_t(position), *l.second) != 0;
        }
        if (found)
            gen_list_checks(element, prefix + part->name + index, closing, r, language, dialect, depth + 1);
        else
            budget = -1;   // the lists are too short for every further element as well
        if (analysed) {
            if (depth == 1)
                prepro_line("#undef IORLIM");
            prepro_line("#undef " + index);
        } else {
            if (depth == 1)
                constant_remove("I", language);
            constant_remove(index.c_str(), language);
        }
        if (value == last || budget < 0)
            break;
    }
}

void gen_round_checks(var_statement &record, int32_t &counter, int32_t array, int32_t &count, int32_t language,
                      int32_t dialect, const std::string &name)
{
    value_options &o = record.options;
    const int32_t kept = o.init_keep;
    if (o.field_aggregate)
        o.init_keep = 1;
    const bool ranged = array && record.reference && record.reference->range;
    if (ranged) {
        const int32_t number = counter;
        ut_writers().set_mode_tab(number, language);
        if (gen_var_checks(record, "", "", number, "0", count, language, dialect, 1, 1)) {
            if (o.field_aggregate)
                o.init_keep = kept;
            ut_writers().unset_mode_tab(number, language);
            gene_var_trace_text(record, counter, language, dialect, name);
        } else {
            ut_writers().unset_mode_tab(number, language);
        }
        return;
    }
    // A scalar item: its check and its V record trace the same values, the
    // record takes them from the check.
    if (!record.reference || !record.reference->range)
        kept_values_begin();
    const int32_t checked = gen_var_checks(record, "", "", counter, "0", count, language, dialect, 1, 0);
    // Unrolled element lists write the checks of the elements that could be
    // generated around one that could not: those get their records, and the
    // failed element leaves its number unused, so that the next statement's
    // numbers follow the checks already written.
    const bool unrolled_part = !checked && count > unrolled_check_failures() && unrolled_check_failures() > 0 &&
                               !language_analysed(language);
    if (checked || unrolled_part) {
        if (o.field_aggregate)
            o.init_keep = kept;
        ut_lib().variables.record_budget = ELEMENT_RECORD_LIMIT;
        gen_list_checks(record, "", "", counter, language, dialect, 1);
    }
    kept_values_end();
}
