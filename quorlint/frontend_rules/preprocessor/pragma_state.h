// The state the checker's pragmas leave for the rest of the unit.
#pragma once

class check_registry;

// At the end of the unit's top-level declarations (before the unit's own
// checks): the Boolean type names and the entry points, given by pragmas or
// options, stop counting.
void fe_reset_pragma_state();

// Registers the reset at the unit's end; it must come before every other
// group's handler of that event.
void register_pragma_state(check_registry &r);
