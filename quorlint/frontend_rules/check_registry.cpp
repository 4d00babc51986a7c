// The registry of the rule checks' handlers.
#include "check_registry.h"

// The event kind indexes an array of handler lists, so registration, query and delivery each check
// its range first.
void check_registry::on(fe_event_kind kind, check_handler handler)
{
    if (kind < fe_ev_count && handler)
        handlers_[kind].push_back(handler);
}

bool check_registry::wants(fe_event_kind kind) const { return kind < fe_ev_count && !handlers_[kind].empty(); }

void check_registry::event(const fe_event &e)
{
    if (e.kind >= fe_ev_count)
        return;
    // A handler must not register another for this same kind, since push_back could invalidate the
    // loop's iterators.
    for (check_handler h : handlers_[e.kind])
        h(e);
}

void check_registry::clear()
{
    for (std::vector<check_handler> &list : handlers_)
        list.clear();
}

check_registry &rule_check_registry()
{
    // Constructed on the first call, so use during static initialization is possible.
    static check_registry registry;
    return registry;
}
