// The reset of the pragmas' registries at the end of the unit.
#include "pragma_state.h"

#include "check_registry.h"
#include "registries.h"

void fe_reset_pragma_state()
{
    clear_boolean_type_names();
    clear_entry_points();
}

namespace {

void unit_end(const fe_event &) { fe_reset_pragma_state(); }

} // namespace

void register_pragma_state(check_registry &r) { r.on(fe_ev_unit_end, unit_end); }
