// Environment links: stored variables to and from statement records, index
// names with their values, and value lists cut to a piece of an array.
#include "env_links.h"

#include "expr_arrays.h"
#include "expr_parse.h"
#include "index_trees.h"
#include "messages.h"
#include "name_lists.h"
#include "quoting.h"
#include "ribbon.h"
#include "sysio.h"
#include "textutil.h"

#include <algorithm>
#include <vector>

namespace {

std::string text_of(const ribbon_desc *desc, const ribbon *store) { return desc ? ribbon_text(desc, store) : ""; }

ribbon_desc *stored(const std::string &text, ribbon *&store) { return text.empty() ? nullptr : ribbon_store(text, store); }

// The value of one range: a number, a character between quotes, or the two
// bounds joined by "..".
std::string range_value(const index_range *range)
{
    const auto bound = [range](int32_t value) {
        if (range->character)
            return std::string("'") + char(value) + "'";
        return std::to_string(value);
    };
    if (range->low == range->high)
        return bound(range->low);
    return bound(range->low) + ".." + bound(range->high);
}

// Puts the value into the first empty slot of the text: the first of "[]",
// "()", "(,", ",)", "[,", ",]" gets it after its first character. false
// when the text has no slot.
bool fill_slot(std::string &text, const std::string &value)
{
    static const char *const slot_marks[] = {"[]", "()", "(,", ",)", "[,", ",]"};
    size_t best = std::string::npos;
    for (const char *slot : slot_marks) {
        const size_t at = text.find(slot);
        if (at < best)
            best = at;
    }
    if (best == std::string::npos)
        return false;
    text.insert(best + 1, value);
    return true;
}

// The top-level elements of a value between its outer brackets, each
// trimmed; cut once at the commas outside quotes and brackets.
std::vector<std::string> elements_of(const std::string &value)
{
    std::vector<std::string> out;
    std::string rest = value.substr(1, value.size() - 2);
    std::vector<char> word(rest.size() + 16), tail(rest.size() + 16);
    while (!str_trimmed(rest).empty()) {
        if (!str_next_word(rest.c_str(), ",", word.data(), tail.data(), 6)) {
            out.push_back(str_trimmed(rest));
            break;
        }
        out.push_back(word.data());
        rest = tail.data();
    }
    return out;
}

// The value of an element "others => value", in the others word of the
// script's language.
bool others_value(const std::string &element, std::string &value)
{
    const std::string e = str_trimmed(element);
    const std::string word = CPP_others_word();
    if (e.compare(0, word.size(), word) != 0)
        return false;
    const std::string rest = str_trimmed(e.substr(word.size()));
    if (rest.compare(0, 2, "=>") != 0)
        return false;
    value = str_trimmed(rest.substr(2));
    return !value.empty();
}

bool enclosed(const std::string &value)
{
    if (value.size() < 3)
        return false;
    const char open = value.front(), close = value.back();
    return (open == '[' && close == ']') || (open == '{' && close == '}') || (open == '(' && close == ')');
}

[[noreturn]] void reindex_failure(const char *text)
{
    emit_internal_cleanup("ERRINTERN", text);
    std::abort();
}

constexpr const char *COUNT_DIFFERS = "Proc VALEUR_ATTENDUE : nombre de bornes de la variable complementaire et de la "
                                      "variable origine different";
constexpr const char *KIND_DIFFERS = "Proc VALEUR ATTENDUE : bornes de la variable complementaire et de la variable "
                                     "origine de caracteristiques differentes";
constexpr const char *NOT_INCLUDED = "Proc VALEUR ATTENDUE : bornes de la variable complementaire non includes dans "
                                     "celles de la variable origine";

// Position (from 1) of an index within the source range, in the range's
// own direction; 0 outside it.
int64_t position_in(const index_range *source, int32_t index)
{
    const int64_t low = source->low, high = source->high;
    if (low <= high)
        return index >= low && index <= high ? index - low + 1 : 0;
    return index <= low && index >= high ? low - index + 1 : 0;
}

} // namespace

void env_var_to_statement(env_variable *s, const ribbon *store, int32_t free_stored, var_statement &statement)
{
    ref_cells_to_chain(s->reference_cells, store, statement.reference, free_stored);
    value_options &o = statement.options;
    o.init_text = text_of(s->init_text, store);
    o.ev_text = text_of(s->ev_text, store);
    o.max_text = text_of(s->max_text, store);
    o.min_text = text_of(s->min_text, store);
    o.delta_text = text_of(s->delta_text, store);
    o.init_given = s->init_given;
    o.ev_given = s->ev_given;
    o.max_given = s->max_given;
    o.min_given = s->min_given;
    o.init_keep = s->init_keep;
    o.init_in = s->init_in;
    o.delta_kind = s->delta_kind;
    o.init_from = s->init_from;
    o.from_kind = s->from_kind;
    o.ev_same = s->ev_same;
    o.ev_in = s->ev_in;
    o.ev_in_count = s->ev_in_count;
    o.ev_link_text = text_of(s->ev_link_text, store);
    o.ev_link_loop[0] = s->ev_link_loop[0];
    o.ev_link_loop[1] = s->ev_link_loop[1];
    o.type_french_name = text_of(s->type_french_name, store);
    o.type_text = text_of(s->type_text, store);
    o.type_kind = s->type_kind;
    o.display_format = value_format(s->display_format);
    o.size = s->size;
    o.field_aggregate = s->field_aggregate;
    o.field_first = s->field_first;
    o.field_last = s->field_last;
    o.aux_flag_1 = s->aux_flag_1;
    o.aux_word_1 = s->field_aggregate ? 0 : s->aggregate.aux_word_1;
    o.field_prefix_text = text_of(s->field_prefix_text, store);
    o.field_suffix_text = text_of(s->field_suffix_text, store);
    o.ev_arrow_text = text_of(s->ev_arrow_text, store);
    o.ev_arrow_constant = s->ev_arrow_constant;
    o.ev_arrow_loop = s->ev_arrow_loop;
    o.first_call = s->first_call;
    o.fields_done = s->fields_done;
    o.init_link_text = text_of(s->init_link_text, store);
    o.init_count = s->init_count;
    o.init_link_loop[0] = s->init_link_loop[0];
    o.init_link_loop[1] = s->init_link_loop[1];
    o.aux_flag_2 = s->aux_flag_2;
    o.aux_word_2 = s->aux_word_2;
    o.bracket_counts[0] = s->bracket_counts[0];
    o.bracket_counts[1] = s->bracket_counts[1];
    o.not_assignable = 0;
    if (free_stored)
        value_list_free(&s->entry);
}

std::string env_var_aggregate_name(const env_variable *s, const ribbon *store)
{
    return s && s->field_aggregate ? text_of(s->aggregate.aggregate_name, store) : "";
}

void ref_cells_to_chain(stored_reference_cell *&first, const ribbon *store, qualified_name_part *&chain,
                        int32_t free_cells)
{
    qualified_name_part **link = &chain;
    while (*link)
        link = &(*link)->next;
    for (const stored_reference_cell *cell = first; cell; cell = cell->next) {
        auto *part = new qualified_name_part;
        part->name = text_of(cell->name, store);
        part->low = text_of(cell->low_bound, store);
        part->high = text_of(cell->high_bound, store);
        part->range = cell->index_flags[0];
        part->indexed = cell->index_flags[1];
        *link = part;
        link = &part->next;
    }
    if (free_cells)
        ref_cells_free(first);
}

void ref_chain_to_cells(qualified_name_part *&chain, stored_reference_cell *&first, int32_t free_chain,
                        ribbon *&store)
{
    stored_reference_cell **link = &first;
    while (*link)
        link = &(*link)->next;
    for (const qualified_name_part *part = chain; part; part = part->next) {
        auto *cell = static_cast<stored_reference_cell *>(mem_calloc(1, sizeof(stored_reference_cell)));
        cell->name = ribbon_store(part->name, store);
        cell->low_bound = stored(part->low, store);
        cell->high_bound = stored(part->high, store);
        cell->index_flags[0] = part->range;
        cell->index_flags[1] = part->indexed;
        *link = cell;
        link = &cell->next;
    }
    if (free_chain)
        qualified_name_free(&chain);
}

void ref_cells_free(stored_reference_cell *&first)
{
    for (stored_reference_cell *cell = first; cell;) {
        stored_reference_cell *next = cell->next;
        mem_free(cell);
        cell = next;
    }
    first = nullptr;
}

void env_vars_free(env_variable *&head)
{
    for (env_variable *v = head; v;) {
        env_variable *next = v->next;
        ref_cells_free(v->reference_cells);
        value_list_free(&v->entry);
        delete v;
        v = next;
    }
    head = nullptr;
}

namespace {

// The entry's name with its index values; 0 when a value finds no slot.
int32_t index_name(const index_entry *entry, const ribbon *store, std::string &out, bool warn)
{
    out = entry ? text_of(entry->name, store) : "";
    for (const index_range *range = entry ? entry->ranges : nullptr; range; range = range->next) {
        std::string value;
        std::string range_text = text_of(range->text, store);
        if (range->bounded) {
            value = range_value(range);
        } else {
            // An index of no known value keeps its text as written.
            if (warn)
                emit_warning_c("ARRINDENV", (out + " " + range_text).c_str());
            if (!fill_slot(out, range_text))
                return 0;
            continue;
        }
        if (!fill_slot(range_text, value)) {
            if (!range_text.empty())
                return 0;
            range_text = value;
        }
        if (!fill_slot(out, range_text))
            return 0;
    }
    return 1;
}

} // namespace

void env_index_name_text(const index_entry *entry, const ribbon *store, std::string &out)
{
    if (!index_name(entry, store, out, true)) {
        out.clear();
        emit_internal_cleanup("ERRINTERN", "env_index_name_text");
    }
}

int32_t env_index_name_fits(const index_entry *entry, const ribbon *store)
{
    std::string out;
    return index_name(entry, store, out, false);
}

int32_t env_values_reindex(const index_range *source, const ribbon *source_store, const index_range *piece,
                           const ribbon *piece_store, const std::string &value, std::string &out)
{
    // One dimension per step; the elements of a list are cut once per
    // dimension and each taken element goes down to the next one.
    out.clear();
    // Made iterative: each item is either a value to cut at its (source,
    // piece) dimension or a literal piece of the output.
    struct item {
        const index_range *source, *piece;
        std::string text;
        bool literal;
    };
    std::vector<item> stack{{source, piece, value, false}};
    while (!stack.empty()) {
        item it = std::move(stack.back());
        stack.pop_back();
        if (it.literal) {
            out += it.text;
            continue;
        }
        if (!it.source && !it.piece) {
            out += it.text;
            continue;
        }
        if (!it.source || !it.piece)
            reindex_failure(COUNT_DIFFERS);
        if (text_of(it.source->text, source_store) != text_of(it.piece->text, piece_store) ||
            it.source->character != it.piece->character)
            reindex_failure(KIND_DIFFERS);
        if (it.source->low == it.source->high) {
            if (it.piece->low != it.piece->high || it.piece->low != it.source->low)
                reindex_failure(NOT_INCLUDED);
            stack.push_back({it.source->next, it.piece->next, std::move(it.text), false});
            continue;
        }
        const std::string v = str_trimmed(it.text);
        if (!enclosed(v)) {
            stack.push_back({it.source->next, it.piece->next, v, false});
            continue;
        }
        const int64_t first = position_in(it.source, it.piece->low);
        const int64_t last = position_in(it.source, it.piece->high);
        if (!first || !last)
            reindex_failure(NOT_INCLUDED);
        const std::vector<std::string> elements = elements_of(v);
        // A list of the one "others" element gives every element its value:
        // a piece of one element takes that value, a piece of several the
        // list itself.
        std::string every;
        if (elements.size() == 1 && others_value(elements[0], every)) {
            stack.push_back({it.source->next, it.piece->next, first == last ? every : v, false});
            continue;
        }
        const auto element = [&](int64_t position) -> std::string {
            return position >= 1 && size_t(position) <= elements.size() ? elements[size_t(position - 1)] : "";
        };
        if (first == last) {
            stack.push_back({it.source->next, it.piece->next, element(first), false});
            continue;
        }
        // "{" e1 "," e2 ... "}": pushed in reverse so that they come out in order.
        const int64_t step_by = first <= last ? 1 : -1;
        stack.push_back({nullptr, nullptr, "}", true});
        for (int64_t p = last;; p -= step_by) {
            stack.push_back({it.source->next, it.piece->next, element(p), false});
            if (p == first)
                break;
            stack.push_back({nullptr, nullptr, ",", true});
        }
        stack.push_back({nullptr, nullptr, "{", true});
    }
    return 1;
}

int32_t env_value_reindex_store(const index_entry *source, const ribbon *source_store, const index_entry *piece,
                                const ribbon *piece_store, const ribbon_desc *value, ribbon_desc *&out,
                                ribbon *&target)
{
    out = nullptr;
    if (!value)
        return 1;
    const std::string text = ribbon_text(value, source_store);
    if (text.empty()) {
        out = ribbon_store("", target);
        return 1;
    }
    std::string result;
    if (!env_values_reindex(source ? source->ranges : nullptr, source_store, piece ? piece->ranges : nullptr,
                            piece_store, text, result))
        return 0;
    out = ribbon_store(result, target);
    return 1;
}

namespace {

// Takes the entries out of an index tree (in its order: before, the chain,
// after) and frees the tree.
void take_entries(index_tree_node *&root, std::vector<index_entry *> &out)
{
    std::vector<index_tree_node *> stack;
    for (index_tree_node *n = root; n || !stack.empty();) {
        if (n) {
            stack.push_back(n);
            n = n->before;
            continue;
        }
        n = stack.back();
        stack.pop_back();
        for (index_tree_node *c = n; c; c = c->same) {
            out.push_back(c->entry);
            c->entry = nullptr;
        }
        n = n->after;
    }
    free_value_lists(root);
}

ribbon_desc *stored_again(const ribbon_desc *desc, const ribbon *from, ribbon *&to)
{
    if (!desc || from == to)
        return const_cast<ribbon_desc *>(desc);
    return ribbon_store(ribbon_text(desc, from), to);
}

// The stored variable of one piece: the variable's record with its texts in
// the target ribbon, its name and reference those of the piece, its value
// texts cut to the piece's elements. None when the piece's name does not
// parse as a reference (reported by the parser).
env_variable *piece_variable(const env_variable *stored, ribbon *store, index_entry *piece, ribbon *&target)
{
    std::string name;
    env_index_name_text(piece, target, name);
    if (stored->type_kind == 7) {
        // A bit field's entry carries its type in parentheses.
        const size_t open = name.rfind('(');
        if (open != std::string::npos)
            name.erase(open);
    }
    qualified_name_part *chain = nullptr;
    if (name.empty() || !parse_variable_reference(name.c_str(), chain)) {
        qualified_name_free(&chain);
        return nullptr;
    }
    auto *v = new env_variable(*stored);
    v->next = nullptr;
    v->reference_cells = nullptr;
    v->entry = piece;
    ref_chain_to_cells(chain, v->reference_cells, 1, target);
    for (ribbon_desc **text : {&v->type_french_name, &v->type_text, &v->field_prefix_text, &v->field_suffix_text,
                               &v->ev_link_text, &v->init_link_text, &v->ev_arrow_text})
        *text = stored_again(*text, store, target);
    if (v->field_aggregate)
        v->aggregate.aggregate_name = stored_again(v->aggregate.aggregate_name, store, target);
    const auto cut = [&](const ribbon_desc *value, ribbon_desc *&out, bool keep) {
        if (keep)
            out = stored_again(value, store, target);
        else
            env_value_reindex_store(stored->entry, store, piece, target, value, out, target);
    };
    cut(stored->init_text, v->init_text, stored->init_in || stored->init_from);
    cut(stored->ev_text, v->ev_text, stored->ev_in != 0);
    cut(stored->min_text, v->min_text, false);
    cut(stored->max_text, v->max_text, false);
    cut(stored->delta_text, v->delta_text, false);
    return v;
}

} // namespace

namespace {

// True when two entries of numeric indexes only (no index text) are apart
// in some dimension: their intersection would leave the piece as it is and
// say nothing, so it need not be made.
bool apart_by_numbers(const index_entry *a, const index_entry *b)
{
    const index_range *ra = a->ranges, *rb = b->ranges;
    for (; ra && rb; ra = ra->next, rb = rb->next) {
        if (!ra->bounded || !rb->bounded || ra->text || rb->text)
            return false;
        const int32_t lo = std::min(ra->low, ra->high), hi = std::max(ra->low, ra->high);
        const int32_t b_lo = std::min(rb->low, rb->high), b_hi = std::max(rb->low, rb->high);
        if (hi < b_lo || lo > b_hi)
            return true;
    }
    return false;
}

} // namespace

int32_t env_var_split_by_tests(env_variable *stored, ribbon *store, index_tree_node *&test_root,
                               ribbon *&test_ribbon, env_variable *&pieces, ribbon *&target)
{
    if (!stored || !stored->entry)
        return 0;
    const std::string name = text_of(stored->entry->name, store);
    const auto join_tree = [&]() {
        env_array_index_add(test_root, test_ribbon, stored->entry, name.c_str(), "", store, 1, 0);
    };
    index_tree_node *node = index_tree_find(test_root, name.c_str(), test_ribbon);
    if (!node) {
        join_tree();
        return 0;
    }
    std::vector<index_entry *> current{index_entry_copy(stored->entry, store, target)};
    bool replaced = false;
    for (const index_tree_node *c = node; c; c = c->same) {
        // Most statements of a long chain are apart from every piece.
        if (std::all_of(current.begin(), current.end(),
                        [c](const index_entry *piece) { return apart_by_numbers(piece, c->entry); }))
            continue;
        std::vector<index_entry *> next;
        for (index_entry *piece : current) {
            if (apart_by_numbers(piece, c->entry)) {
                next.push_back(piece);
                continue;
            }
            index_tree_node *rest = nullptr;
            if (env_index_intersect(piece, name.c_str(), target, c->entry, test_ribbon, &rest, &target, 1)) {
                replaced = true;
                take_entries(rest, next);
                value_list_free(&piece);
            } else {
                free_value_lists(rest);
                next.push_back(piece);
            }
        }
        current.swap(next);
    }
    if (!replaced) {
        for (index_entry *&piece : current)
            value_list_free(&piece);
        join_tree();
        return 0;
    }
    env_variable **tail = &pieces;
    while (*tail)
        tail = &(*tail)->next;
    for (index_entry *piece : current) {
        env_variable *v = piece_variable(stored, store, piece, target);
        if (!v) {
            value_list_free(&piece);
            continue;
        }
        *tail = v;
        tail = &v->next;
    }
    join_tree();
    return 1;
}
