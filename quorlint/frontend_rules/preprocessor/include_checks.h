// The checks of source files and #include: forbidden headers, the form,
// place and characters of #include directives, headers without protection
// against a second inclusion.
#pragma once

class check_registry;
void register_include_checks(check_registry &r);
