// The index trees and the table-variable tree: insertion, search, overlap of
// index ranges and freeing, all by loops over explicit links or stacks.
#include "index_trees.h"

#include "messages.h"
#include "ribbon.h"
#include "sysio.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

std::string text_of(const ribbon_desc *desc, const ribbon *store)
{
    return desc && store ? ribbon_text(desc, store) : std::string();
}

index_range *range_copy(const index_range *r, const ribbon *from, ribbon *&to)
{
    auto *c = static_cast<index_range *>(mem_calloc(1, sizeof(index_range)));
    *c = *r;
    c->next = nullptr;
    if (r->text && from != to)
        c->text = ribbon_store(text_of(r->text, from), to);
    return c;
}

// Compares two texts with '(' and '[' alike and ')' and ']' alike.
bool texts_equal_brackets(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x == '(') x = '[';
        if (y == '(') y = '[';
        if (x == ')') x = ']';
        if (y == ')') y = ']';
        if (x != y)
            return false;
    }
    return true;
}

// Whether the new range list must come before the chain node's (see
// env_array_index_add); continues when the comparison of this node ends
// without a decision.
bool goes_before(const index_entry *added, const index_entry *chain, const char *name)
{
    const index_range *r = added ? added->ranges : nullptr;
    const index_range *q = chain ? chain->ranges : nullptr;
    for (; r && q; r = r->next, q = q->next) {
        if (!r->bounded || !q->bounded) {
            emit_warning_c("ARRINDENV", name);
            return true;
        }
        const int32_t r_low = std::min(r->low, r->high), r_high = std::max(r->low, r->high);
        const int32_t q_low = std::min(q->low, q->high), q_high = std::max(q->low, q->high);
        if (q_low > r_high)
            return true;
        if (r_low != q_low || r_high != q_high)
            return false;
    }
    return false;
}

// The trees are binary search trees by name whose shape follows a priority
// drawn from each node's address (a treap): sorted runs of names, common in
// scripts, then cost a logarithmic depth instead of a list as long as the
// run. The order of the names, and of the chains, is that of a plain search
// tree, so every walk of the trees sees the same nodes in the same order.
uint64_t priority(const void *node)
{
    uint64_t x = reinterpret_cast<uintptr_t>(node);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// Lifts the node just linked at the end of the path while its priority
// beats its parent's (path: the links from the root down to it).
template <typename node_type>
void lift(std::vector<node_type **> &path)
{
    while (path.size() >= 2) {
        node_type **child_link = path.back();
        node_type **parent_link = path[path.size() - 2];
        node_type *child = *child_link;
        node_type *parent = *parent_link;
        if (priority(child) <= priority(parent))
            return;
        if (parent->before == child) {
            parent->before = child->after;
            child->after = parent;
        } else {
            parent->after = child->before;
            child->before = parent;
        }
        *parent_link = child;
        path.pop_back();
    }
}


// The index of a chain for overlap searches by ranges. A search walks the
// chain in order and stops at the first node whose ranges meet the searched
// ones; on the way, a node whose index texts differ from the searched
// entry's may warn (INDTABDIF, ARRINDENV). When every node of the chain and
// the searched entry have the same index texts (brackets alike) no node
// warns, and the answer only depends on the bounds: the index gives it
// without the walk for a searched element (every index a single number)
// when no node covers a range; any other case walks the chain as before.
struct chain_key {
    std::vector<std::string> texts;   // per dimension, brackets made alike
    std::vector<int32_t> point;       // the single indexes, when every one is
    bool unbounded = false;           // some index is no number
    bool is_point = true;
};

struct point_hash {
    size_t operator()(const std::vector<int32_t> &p) const
    {
        uint64_t h = 0x9e3779b97f4a7c15ULL;
        for (int32_t v : p)
            h = (h ^ uint32_t(v)) * 0x100000001b3ULL;
        return size_t(h);
    }
};

} // namespace

struct index_chain_summary {
    bool usable = true;                 // every node has the same texts
    std::vector<std::string> texts;     // those texts
    index_tree_node *tail = nullptr;    // the chain's last node
    size_t unbounded = 0;               // nodes with an index that is no number
    size_t ranges = 0;                  // nodes covering more than one element
    // Per dimension, the elements covered by the nodes of ranges, as
    // disjoint intervals (low to high): a searched element outside them in
    // some dimension meets none of those nodes.
    std::vector<std::map<int32_t, int32_t>> covered;
    // Per single element, the first node of the chain that states it.
    std::unordered_map<std::vector<int32_t>, index_tree_node *, point_hash> points;
};

namespace {

chain_key key_of(const index_entry *entry, const ribbon *store)
{
    chain_key k;
    for (const index_range *r = entry ? entry->ranges : nullptr; r; r = r->next) {
        std::string t = text_of(r->text, store);
        for (char &c : t)
            c = c == '(' ? '[' : c == ')' ? ']' : c;
        k.texts.push_back(std::move(t));
        if (!r->bounded) {
            k.unbounded = true;
            k.is_point = false;
        } else if (r->low != r->high) {
            k.is_point = false;
        }
        k.point.push_back(r->low);
    }
    return k;
}

void cover(std::map<int32_t, int32_t> &intervals, int32_t low, int32_t high)
{
    auto it = intervals.upper_bound(low);
    if (it != intervals.begin() && std::prev(it)->second >= low - int64_t(1)) {
        --it;
        low = it->first;
        high = std::max(high, it->second);
        it = intervals.erase(it);
    }
    while (it != intervals.end() && it->first <= high + int64_t(1)) {
        high = std::max(high, it->second);
        it = intervals.erase(it);
    }
    intervals.emplace(low, high);
}

bool meets(const std::map<int32_t, int32_t> &intervals, int32_t low, int32_t high)
{
    auto it = intervals.upper_bound(high);
    return it != intervals.begin() && std::prev(it)->second >= low;
}

// Takes a node into the summary: first says whether it comes before every
// node already taken in the chain's order.
void summary_take(index_chain_summary &s, index_tree_node *node, const ribbon *store, bool first)
{
    if (!s.usable)
        return;
    const chain_key k = key_of(node->entry, store);
    if (k.texts != s.texts) {
        s.usable = false;
        s.points.clear();
        s.covered.clear();
        return;
    }
    if (k.unbounded) {
        ++s.unbounded;
        return;
    }
    if (!k.is_point) {
        ++s.ranges;
        size_t d = 0;
        for (const index_range *r = node->entry->ranges; r; r = r->next, ++d)
            cover(s.covered[d], std::min(r->low, r->high), std::max(r->low, r->high));
        return;
    }
    if (first)
        s.points[k.point] = node;
    else
        s.points.emplace(k.point, node);
}

void summary_free(index_chain_summary *&s)
{
    delete s;
    s = nullptr;
}

// The summary of the chain headed by head, made from the chain when it has
// none.
index_chain_summary &summary_of(index_tree_node *head, const ribbon *store)
{
    if (!head->summary) {
        auto *s = new index_chain_summary;
        s->texts = key_of(head->entry, store).texts;
        s->covered.resize(s->texts.size());
        for (index_tree_node *c = head; c; c = c->same) {
            summary_take(*s, c, store, false);
            s->tail = c;
        }
        head->summary = s;
    }
    return *head->summary;
}

// The node added right after the head of its chain.
void summary_after_head(index_tree_node *head, index_tree_node *node, const ribbon *store)
{
    index_chain_summary *s = head->summary;
    if (!s)
        return;
    if (!node->same)
        s->tail = node;
    if (!s->usable)
        return;
    // The head stays first in the chain's order for its own element.
    const chain_key head_key = key_of(head->entry, store);
    const chain_key k = key_of(node->entry, store);
    summary_take(*s, node, store, !(head_key.is_point && k.is_point && head_key.point == k.point));
}

// The answer of a search by ranges from the summary: 1 found, 0 not found,
// -1 when the chain must be walked.
int32_t summary_lookup(index_tree_node *head, const index_entry *searched, const ribbon *searched_ribbon,
                       const ribbon *tree_ribbon, index_tree_node *&found)
{
    index_chain_summary &s = summary_of(head, tree_ribbon);
    if (!s.usable || s.unbounded)
        return -1;
    const chain_key k = key_of(searched, searched_ribbon);
    if (k.texts != s.texts || !k.is_point)
        return -1;
    if (s.ranges) {
        bool all_met = true;
        for (size_t d = 0; d < k.point.size() && all_met; ++d)
            all_met = meets(s.covered[d], k.point[d], k.point[d]);
        if (all_met)
            return -1;
    }
    const auto it = s.points.find(k.point);
    if (it == s.points.end()) {
        found = s.tail;
        return 0;
    }
    found = it->second;
    return 1;
}

} // namespace

index_entry *index_entry_copy(const index_entry *entry, const ribbon *from, ribbon *&to)
{
    auto *c = static_cast<index_entry *>(mem_calloc(1, sizeof(index_entry)));
    *c = *entry;
    c->ranges = nullptr;
    if (entry->name && from != to)
        c->name = ribbon_store(text_of(entry->name, from), to);
    index_range **tail = &c->ranges;
    for (const index_range *r = entry->ranges; r; r = r->next) {
        *tail = range_copy(r, from, to);
        tail = &(*tail)->next;
    }
    return c;
}

void env_array_index_add(index_tree_node *&root, ribbon *&tree_ribbon, index_entry *entry, const char *name,
                         const char *type_text, ribbon *source_ribbon, int32_t copy, int32_t ordered)
{
    const std::string name_text = name ? name : "";
    auto *node = static_cast<index_tree_node *>(mem_calloc(1, sizeof(index_tree_node)));
    if (type_text && *type_text)
        node->type = ribbon_store(type_text, tree_ribbon);
    if (copy) {
        node->entry = index_entry_copy(entry, source_ribbon, tree_ribbon);
        if (entry->name || !name_text.empty())
            node->entry->name = ribbon_store(name_text, tree_ribbon);
    } else {
        node->entry = entry;
        entry->name = ribbon_store(name_text, tree_ribbon);
        if (source_ribbon != tree_ribbon)
            for (index_range *r = entry->ranges; r; r = r->next)
                if (r->text)
                    r->text = ribbon_store(text_of(r->text, source_ribbon), tree_ribbon);
    }
    std::vector<index_tree_node **> path{&root};
    index_tree_node **link = &root;
    while (*link) {
        const int32_t order = ribbon_compare((*link)->entry->name, name_text, tree_ribbon);
        if (order < 0) {
            link = &(*link)->before;
            path.push_back(link);
            continue;
        }
        if (order > 0) {
            link = &(*link)->after;
            path.push_back(link);
            continue;
        }
        index_tree_node *head = *link;
        if (!ordered) {
            node->same = head->same;
            head->same = node;
            summary_after_head(head, node, tree_ribbon);
            return;
        }
        // The summary is made again from the chain by the next search.
        summary_free(head->summary);
        if (goes_before(node->entry, head->entry, name_text.c_str())) {
            // The new node heads the chain and takes over its subtrees.
            node->before = head->before;
            node->after = head->after;
            head->before = head->after = nullptr;
            node->same = head;
            *link = node;
            return;
        }
        index_tree_node *previous = head;
        while (previous->same && !goes_before(node->entry, previous->same->entry, name_text.c_str()))
            previous = previous->same;
        node->same = previous->same;
        previous->same = node;
        return;
    }
    *link = node;
    lift(path);
}

int32_t env_var_lookup(const index_entry *searched, const char *name, const ribbon *searched_ribbon,
                       index_tree_node *root, const ribbon *tree_ribbon, index_entry **found, ribbon_desc **type,
                       int32_t range_flag)
{
    const std::string name_text = name ? name : "";
    if (found)
        *found = nullptr;
    if (type)
        *type = nullptr;
    index_tree_node *node = root;
    while (node) {
        const int32_t order = ribbon_compare(node->entry->name, name_text, tree_ribbon);
        if (order == 0)
            break;
        node = order < 0 ? node->before : node->after;
    }
    if (!node)
        return 0;
    if (!range_flag || !searched) {
        if (found)
            *found = node->entry;
        if (type)
            *type = node->type;
        return 1;
    }
    index_tree_node *known = nullptr;
    const int32_t answer = summary_lookup(node, searched, searched_ribbon, tree_ribbon, known);
    if (answer >= 0) {
        if (found)
            *found = known ? known->entry : nullptr;
        if (type)
            *type = known ? known->type : nullptr;
        return answer;
    }
    for (index_tree_node *c = node; c; c = c->same) {
        if (found)
            *found = c->entry;
        if (type)
            *type = c->type;
        ribbon *scratch = const_cast<ribbon *>(searched_ribbon);
        index_entry *a = index_entry_copy(searched, searched_ribbon, scratch);
        const int32_t overlap = env_index_intersect(a, name, scratch, c->entry, tree_ribbon, nullptr, nullptr, 0);
        value_list_free(&a);
        if (overlap)
            return 1;
    }
    return 0;
}

int32_t env_index_intersect(index_entry *a, const char *name, ribbon *a_ribbon, const index_entry *b,
                            const ribbon *b_ribbon, index_tree_node **remainder, ribbon **remainder_ribbon,
                            int32_t remainder_flag)
{
    // a's ranges are changed while the remainders are cut off; they are put
    // back at the end.
    std::vector<index_range> saved;
    for (index_range *r = a->ranges; r; r = r->next)
        saved.push_back(*r);
    const auto drop_remainder = [&]() {
        if (remainder_flag && remainder)
            free_value_lists(*remainder);
    };
    const std::string a_name = a->name ? text_of(a->name, a_ribbon) : std::string(name ? name : "");
    const auto add_piece = [&]() {
        if (remainder_flag && remainder && remainder_ribbon)
            env_array_index_add(*remainder, *remainder_ribbon, a, a_name.c_str(), "", a_ribbon, 1, 1);
    };
    int32_t result = 1;
    index_range *ra = a->ranges;
    const index_range *rb = b->ranges;
    for (; ra && rb; ra = ra->next, rb = rb->next) {
        const std::string ta = text_of(ra->text, a_ribbon), tb = text_of(rb->text, b_ribbon);
        const bool differ = !texts_equal_brackets(ta, tb);
        if (differ) {
            const std::string both = ta + tb;
            if (both.find('[') != std::string::npos && both.find('(') != std::string::npos)
                emit_warning_c("INDTABDIF", ("\"" + tb + "\" et \"" + ta + "\"").c_str());
        }
        if (!ra->bounded || !rb->bounded) {
            if (differ) {
                drop_remainder();
                emit_warning_c("ARRINDENV", name ? name : "");
                result = 1;
                break;
            }
            continue;
        }
        const int32_t lo = std::min(ra->low, ra->high), hi = std::max(ra->low, ra->high);
        const int32_t b_lo = std::min(rb->low, rb->high), b_hi = std::max(rb->low, rb->high);
        const bool meet = !(hi < b_lo || lo > b_hi);
        if (lo < b_lo) {
            ra->low = lo;
            ra->high = meet ? b_lo - 1 : hi;
            add_piece();
        }
        if (hi > b_hi) {
            ra->low = meet ? b_hi + 1 : lo;
            ra->high = hi;
            add_piece();
        }
        if (!meet) {
            drop_remainder();
            result = 0;
            break;
        }
        ra->low = std::max(lo, b_lo);
        ra->high = std::min(hi, b_hi);
    }
    size_t k = 0;
    for (index_range *r = a->ranges; r; r = r->next, ++k) {
        index_range *next = r->next;
        *r = saved[k];
        r->next = next;
    }
    return result;
}

index_tree_node *index_tree_find(index_tree_node *root, const char *name, const ribbon *tree_ribbon)
{
    const std::string name_text = name ? name : "";
    index_tree_node *node = root;
    while (node) {
        const int32_t order = ribbon_compare(node->entry->name, name_text, tree_ribbon);
        if (order == 0)
            return node;
        node = order < 0 ? node->before : node->after;
    }
    return nullptr;
}

void free_value_lists(index_tree_node *&root)
{
    std::vector<index_tree_node *> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        index_tree_node *n = stack.back();
        stack.pop_back();
        for (index_tree_node *next : {n->before, n->same, n->after})
            if (next)
                stack.push_back(next);
        value_list_free(&n->entry);
        summary_free(n->summary);
        mem_free(n);
    }
    root = nullptr;
}

void free_value_tree(table_tree_node *&root)
{
    std::vector<table_tree_node *> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        table_tree_node *n = stack.back();
        stack.pop_back();
        for (table_tree_node *next : {n->before, n->same, n->after})
            if (next)
                stack.push_back(next);
        mem_free(n->entry);
        mem_free(n);
    }
    root = nullptr;
}

table_variable *interval_insert(table_tree_node *&root, ribbon *&tree_ribbon, const table_variable &source,
                                const char *name)
{
    const std::string name_text = name ? name : "";
    auto *node = static_cast<table_tree_node *>(mem_calloc(1, sizeof(table_tree_node)));
    auto *record = static_cast<table_variable *>(mem_calloc(1, sizeof(table_variable)));
    *record = source;
    record->name = ribbon_store(name_text, tree_ribbon);
    node->entry = record;
    std::vector<table_tree_node **> path{&root};
    table_tree_node **link = &root;
    while (*link) {
        const int32_t order = ribbon_compare_brackets((*link)->entry->name, name_text, tree_ribbon);
        if (order == 0) {
            node->same = (*link)->same;
            (*link)->same = node;
            return record;
        }
        link = order < 0 ? &(*link)->before : &(*link)->after;
        path.push_back(link);
    }
    *link = node;
    lift(path);
    return record;
}

int32_t interval_list_find(const char *name, table_tree_node *root, const ribbon *tree_ribbon, table_variable **out)
{
    const std::string name_text = name ? name : "";
    if (out)
        *out = nullptr;
    for (table_tree_node *n = root; n;) {
        const int32_t order = ribbon_compare_brackets(n->entry->name, name_text, tree_ribbon);
        if (order == 0) {
            if (out)
                *out = n->entry;
            return 1;
        }
        n = order < 0 ? n->before : n->after;
    }
    return 0;
}
