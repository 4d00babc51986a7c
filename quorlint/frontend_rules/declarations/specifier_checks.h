// The checks of declaration specifiers: every "union" (QVR_180_40), every
// "restrict" or "__restrict" (QVR_80_140), every basic arithmetic type
// keyword outside a typedef declaration (QVR_60_30 with the keyword), and at
// the end of a sequence without a type specifier its modifier (QVR_60_30)
// or the implicit int (QVR_60_31).
#pragma once

class check_registry;

void register_specifier_checks(check_registry &r);
