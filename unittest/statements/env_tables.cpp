// Stored TABLE statements of environments.
#include "env_tables.h"

#include "environments.h"
#include "messages.h"
#include "name_lists.h"
#include "sysio.h"
#include "textutil.h"

#include <cstring>
#include <vector>

namespace {

// An empty text takes no room in the ribbon: it becomes a null descriptor, which text_of turns
// back into an empty text, so storing and reading back agree.
ribbon_desc *stored(const std::string &text, ribbon *&store)
{
    return text.empty() ? nullptr : ribbon_store(text, store);
}

std::string text_of(const ribbon_desc *desc, const ribbon *store)
{
    return desc ? ribbon_text(desc, store) : std::string();
}

// Every whole-word occurrence of each formal parameter replaced by its
// argument.
void arguments_applied(std::string &text, const environment *source, const use_entry &use)
{
    // Parameters and arguments pair up by position, and the shorter list ends the walk. Each pass
    // works on the result of the one before, so an argument that contains the name of a later
    // parameter is itself replaced in turn.
    const name_node *parameter = source->parameters;
    const name_node *argument = use.arguments;
    for (; parameter && argument && !text.empty(); parameter = parameter->next, argument = argument->next) {
        const std::string word = ribbon_text(parameter->text, *source->store);
        const std::string replacement = ribbon_text(argument->text, *use.argument_store);
        // An empty word must be skipped here, since its size is a divisor in the buffer
        // computation below.
        if (word.empty())
            continue;
        // Sizes are unsigned, so a shorter replacement must give 0 rather than wrap round.
        const size_t grow = replacement.size() > word.size() ? replacement.size() - word.size() : 0;
        // Room for the worst case, the word filling the whole text: for "a,a" with a replaced by
        // xyz, grow is 2 and the buffer 3 + 1 + (3 + 1) * 2 = 12 bytes, where "xyz,xyz" needs 8.
        std::vector<char> buffer(text.size() + 1 + (text.size() / word.size() + 1) * grow);
        memcpy(buffer.data(), text.c_str(), text.size() + 1);
        str_replace_word(buffer.data(), word.c_str(), replacement.c_str(), buffer.size());
        text = buffer.data();
    }
}

} // namespace

void env_table_add(const sgbd_table_statement &s, environment *env)
{
    if (!env)
        emit_internal_cleanup("ERRINTFCT", "AJOUTE_TABLE_BD");
    ribbon *&store = *env->store;
    // The zeroed block leaves next null, so the entry can end the list as it is.
    auto *e = static_cast<env_table_entry *>(mem_calloc(1, sizeof(env_table_entry)));
    e->table = stored(s.table, store);
    e->init = stored(s.init, store);
    e->va = stored(s.va, store);
    e->fields = stored(s.fields, store);
    e->limitation = s.limitation;
    e->output = stored(s.output, store);
    e->init_list = s.init_list;
    e->init_in = s.init_in;
    e->init_link = s.init_link;
    e->init_none = s.init_none;
    e->va_list = s.va_list;
    e->va_in = s.va_in;
    e->va_none = s.va_none;
    e->va_capture = s.va_capture;
    e->init_link_name = stored(s.init_link_name, store);
    e->va_link_name = stored(s.va_link_name, store);
    e->init_count = s.init_count;
    e->va_count = s.va_count;
    e->init_link_number = s.init_link_number;
    e->va_link_number = s.va_link_number;
    e->init_link_second = s.init_link_second;
    e->va_link_second = s.va_link_second;
    // Appending keeps the entries in the order they were stored. The test relies on tables_last
    // being null whenever the list is empty; table_entries_free clears only the head it is given,
    // so its caller has to reset tables_last.
    if (env->tables_last)
        env->tables_last->next = e;
    else
        env->tables_first = e;
    env->tables_last = e;
}

void env_table_entry_get(const env_table_entry *e, const ribbon *store, sgbd_table_statement &s)
{
    // A field added to the statement has to be copied both here and in env_table_add, or it falls
    // back to its default after a round trip.
    s = sgbd_table_statement{};
    s.table = text_of(e->table, store);
    s.init = text_of(e->init, store);
    s.va = text_of(e->va, store);
    s.fields = text_of(e->fields, store);
    s.limitation = e->limitation;
    s.output = text_of(e->output, store);
    s.init_list = e->init_list;
    s.init_in = e->init_in;
    s.init_link = e->init_link;
    s.init_none = e->init_none;
    s.va_list = e->va_list;
    s.va_in = e->va_in;
    s.va_none = e->va_none;
    s.va_capture = e->va_capture;
    s.init_link_name = text_of(e->init_link_name, store);
    s.va_link_name = text_of(e->va_link_name, store);
    s.init_count = e->init_count;
    s.va_count = e->va_count;
    s.init_link_number = e->init_link_number;
    s.va_link_number = e->va_link_number;
    s.init_link_second = e->init_link_second;
    s.va_link_second = e->va_link_second;
}

// The entry passes through plain strings because its descriptors refer to the source environment's
// ribbon; env_table_add then stores the replaced texts in the copy's own. The numbers and flags go
// over unchanged.
void env_table_entry_copy(const env_table_entry *entry, const use_entry &use, environment *copy)
{
    const environment *source = use.env;
    sgbd_table_statement s;
    env_table_entry_get(entry, *source->store, s);
    for (std::string *text : {&s.table, &s.init, &s.va, &s.fields, &s.output, &s.init_link_name, &s.va_link_name})
        arguments_applied(*text, source, use);
    env_table_add(s, copy);
}

// Frees the entry blocks only, as their texts lie in the ribbon, and leaves the head null.
void table_entries_free(env_table_entry *&head)
{
    while (head) {
        env_table_entry *next = head->next;
        mem_free(head);
        head = next;
    }
}
