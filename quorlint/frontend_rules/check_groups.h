// The rule groups of the front end's checks.
#pragma once

// Registers the handlers of every rule group, in the order of the list, in
// the checker's registry and makes the registry the front end's event sink.
// Called once, before the first translation unit.
void install_rule_checks();
