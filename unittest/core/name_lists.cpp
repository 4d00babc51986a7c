// Name lists, enumeration literal tables, the included-file list and
// qualified-name chains.
#include "name_lists.h"

#include "sysio.h"
#include "ut_library.h"

namespace {

// The node borrows the descriptor, whose start is an offset into one particular ribbon. Later
// reads and comparisons of the node must therefore be given that same ribbon.
name_node *new_node(ribbon_desc *text, name_node *next)
{
    auto *node = static_cast<name_node *>(mem_malloc(sizeof(name_node)));
    node->text = text;
    node->used = 0;
    node->next = next;
    return node;
}

// Walks the links rather than the nodes, so an empty list needs no special case: the tail is then
// the head pointer itself. Each append costs the length of the list.
void append_node(name_node **head, ribbon_desc *text)
{
    name_node **tail = head;
    while (*tail)
        tail = &(*tail)->next;
    *tail = new_node(text, nullptr);
}

// The last node whose name is not after the text (comparison 0 or 1 walking
// from the head), or none: where a sorted insertion or lookup stops.
name_node *sorted_position(const char *text, name_node *list, const ribbon *store)
{
    name_node *remembered = nullptr;
    for (name_node *n = list; n && ribbon_compare(n->text, text, store) >= 0; n = n->next)
        remembered = n;
    return remembered;
}

// Takes the head by address and keeps the list strictly increasing. With A and C in the list, B
// stops after A and is linked between them; a second B compares 0 with the node found and changes
// nothing.
void insert_sorted(const char *text, name_node **head, ribbon *&reference)
{
    name_node *at = sorted_position(text, *head, reference);
    if (at && ribbon_compare(at->text, text, reference) == 0)
        return;
    ribbon_desc *desc = ribbon_store(text, reference);
    // No position means that the list is empty or that its first name is already after the text,
    // so the new node becomes the head in both cases.
    if (!at)
        *head = new_node(desc, *head);
    else
        at->next = new_node(desc, at->next);
}

} // namespace

void names_append(const char *text, name_node **head)
{
    names_append_ribbon(text, head, default_ribbon());
}

// A null text is stored as an empty name. The ribbon pointer is passed by reference because
// ribbon_store creates the ribbon on first use and writes it back.
void names_append_ribbon(const char *text, name_node **head, ribbon *&reference)
{
    append_node(head, ribbon_store(text ? text : "", reference));
}

// The descriptor returned is the interned one, so prepending the same text twice gives two nodes
// that share one descriptor.
ribbon_desc *names_prepend(const char *text, name_node **head)
{
    ribbon_desc *desc = ribbon_store_default(text ? text : "");
    *head = new_node(desc, *head);
    return desc;
}

void names_insert_sorted(const char *text, name_node **head)
{
    insert_sorted(text ? text : "", head, default_ribbon());
}

void names_insert_sorted_ribbon(const char *text, name_node **head, ribbon *&reference)
{
    insert_sorted(text ? text : "", head, reference);
}

// The list must be in sorted order: the search stops at the first name after the text, so a match
// further on in an unsorted list would be missed. An empty list or a null text gives false.
bool names_mark_used(const char *text, name_node *list, const ribbon *store)
{
    if (!list || !text)
        return false;
    name_node *at = sorted_position(text, list, store);
    // The position found is only the last name not after the text. Looking for B among A and C
    // stops at A, so equality still has to be tested.
    if (!at || ribbon_compare(at->text, text, store) != 0)
        return false;
    at->used = 1;
    return true;
}

int32_t names_mark_used_default(const char *text, name_node *list)
{
    return names_mark_used(text, list, default_ribbon()) ? 1 : 0;
}

void names_for_each_ribbon(const name_node *list, void (*action)(const char *text), const ribbon *store)
{
    // The action gets a pointer into a temporary string, valid only until it returns, so it must
    // copy what it wants to keep. The next link is read after the action, which therefore must not
    // free the current node.
    for (const name_node *n = list; n; n = n->next)
        action(ribbon_text(n->text, store).c_str());
}

void names_for_each(const name_node *list, void (*action)(const char *text))
{
    names_for_each_ribbon(list, action, default_ribbon());
}

int32_t names_for_each_unused(const name_node *list, int32_t (*action)(void *context, const char *text),
                              void *context)
{
    int32_t result = 1;
    for (const name_node *n = list; n; n = n->next)
        if (!n->used) {
            (void)action(context, ribbon_text(n->text, default_ribbon()).c_str());
            result = 0;
        }
    return result;
}

int32_t names_for_each_unused_ribbon(const name_node *list, int32_t (*action)(int32_t value, const char *text),
                                     int32_t value, const ribbon *store)
{
    int32_t result = 1;
    for (const name_node *n = list; n; n = n->next)
        if (!n->used) {
            (void)action(value, ribbon_text(n->text, store).c_str());
            result = 0;
        }
    return result;
}

void names_free(name_node **head)
{
    name_node *n = *head;
    while (n) {
        // The link is read before the node is freed, since the node cannot be read afterwards.
        name_node *next = n->next;
        mem_free(n);
        n = next;
    }
    *head = nullptr;
}

// ---- Enumeration literal tables ----

void enum_table_define(int32_t identifier, const char *name)
{
    ut_name_state &s = ut_lib().names;
    auto *table = static_cast<enum_table *>(mem_malloc(sizeof(enum_table)));
    table->next = nullptr;
    table->identifier = identifier;
    table->name = ribbon_store_default(name ? name : "");
    table->literals = nullptr;
    if (s.enum_tail)
        s.enum_tail->next = table;
    else
        s.enum_tables = table;
    s.enum_tail = table;
    // Restarts the literal chain. Without this the first literal of the new table would be linked
    // behind the last literal of the previous table.
    s.enum_tail_literal = nullptr;
}

// All literals of a table must be added before the next table is defined, because only the tail
// table is tried, not the whole list.
void enum_literal_add(int32_t identifier, int32_t value, const char *name)
{
    ut_name_state &s = ut_lib().names;
    if (!s.enum_tail || s.enum_tail->identifier != identifier)
        return;
    auto *literal = static_cast<enum_literal *>(mem_malloc(sizeof(enum_literal)));
    literal->next = nullptr;
    literal->value = value;
    literal->name = ribbon_store_default(name ? name : "");
    if (s.enum_tail_literal)
        s.enum_tail_literal->next = literal;
    else
        s.enum_tail->literals = literal;
    s.enum_tail_literal = literal;
}

enum_table *enum_table_find(int32_t identifier)
{
    for (enum_table *t = ut_lib().names.enum_tables; t; t = t->next)
        if (t->identifier == identifier)
            return t;
    return nullptr;
}

enum_literal *enum_literal_find(const enum_table *table, int32_t value)
{
    // Accepts a null table, so the result of enum_table_find can be passed in unchecked. When a
    // value was added twice, the first literal wins.
    for (enum_literal *l = table ? table->literals : nullptr; l; l = l->next)
        if (l->value == value)
            return l;
    return nullptr;
}

void enum_value_text(int32_t identifier, int32_t value, std::string &out)
{
    // The decimal text is the fallback, replaced only when a literal is found. Value 3 gives "3"
    // when the table is unknown or has no literal for 3.
    out = std::to_string(value);
    if (const enum_literal *literal = enum_literal_find(enum_table_find(identifier), value))
        out = ribbon_text_default(literal->name);
}

// ---- Included file names ----

include_list_entry *include_list_add(const char *name)
{
    ut_name_state &s = ut_lib().names;
    // Created with new because the entry holds a std::string, so include_list_free must use delete
    // and not mem_free. Names already present are added again; a caller wanting single entries
    // asks include_list_contains first.
    auto *entry = new include_list_entry{name ? name : "", 1, nullptr};
    if (s.include_tail)
        s.include_tail->next = entry;
    else
        s.include_head = entry;
    s.include_tail = entry;
    return entry;
}

int32_t include_list_contains(const char *name)
{
    const std::string_view wanted(name ? name : "");
    for (const include_list_entry *e = ut_lib().names.include_head; e; e = e->next)
        if (e->name == wanted)
            return 1;
    return 0;
}

void include_list_rewind()
{
    ut_lib().names.include_cursor = nullptr;
}

include_list_entry *include_list_next()
{
    ut_name_state &s = ut_lib().names;
    // A null cursor means both rewound and finished, which is why the call after the end returns
    // the head again. There is one shared cursor, so two walks cannot be nested.
    s.include_cursor = s.include_cursor ? s.include_cursor->next : s.include_head;
    return s.include_cursor;
}

void include_list_free()
{
    ut_name_state &s = ut_lib().names;
    include_list_entry *e = s.include_head;
    while (e) {
        include_list_entry *next = e->next;
        delete e;
        e = next;
    }
    // The cursor is cleared with the list, otherwise the next include_list_next would read a
    // deleted entry.
    s.include_head = s.include_tail = s.include_cursor = nullptr;
}

// ---- Qualified names ----

void qualified_name_join(const qualified_name_part *chain, std::string &out)
{
    out.clear();
    for (const qualified_name_part *p = chain; p; p = p->next) {
        out += p->name;
        // The bounds are added with no brackets of their own: name X with low 1 and high 5 gives
        // "X1..5".
        if (p->range) {
            out += p->low;
            out += "..";
            out += p->high;
        }
    }
}

void qualified_name_free(qualified_name_part **head)
{
    qualified_name_part *p = *head;
    while (p) {
        qualified_name_part *next = p->next;
        delete p;
        p = next;
    }
    *head = nullptr;
}
