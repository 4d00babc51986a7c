// The one registry of the rule checks' handlers. Each rule group registers
// its handlers per event kind (its register function is called from the one
// list in check_groups.cpp); the front end's replay hands every event to the
// registry, which calls each handler of its kind, in registration order, in
// one pass.
#pragma once

#include "frontend.h"

#include <vector>

using check_handler = void (*)(const fe_event &e);

class check_registry : public fe_event_sink {
public:
    void on(fe_event_kind kind, check_handler handler);
    bool wants(fe_event_kind kind) const override;
    void event(const fe_event &e) override;
    // Forgets every handler (tests).
    void clear();

private:
    std::vector<check_handler> handlers_[fe_ev_count];
};

// The registry the checker runs with.
check_registry &rule_check_registry();
