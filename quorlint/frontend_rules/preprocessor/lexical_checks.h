// The lexical checks: trigraphs, comment forms, numeric literals' suffixes
// and octal constants, escape sequences.
#pragma once

class check_registry;
void register_lexical_checks(check_registry &r);
