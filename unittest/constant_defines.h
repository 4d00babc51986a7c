// The script constants as macros of the program, for the target languages
// whose declarations are not analysed: written once, at the first service.
#pragma once

#include <cstdint>

// "// declaration des constantes ", one "#define NAME value" per constant
// whose value converts to C++, and "// fin de la declaration des
// constantes" (or "// aucune constante" when none was written), to the
// constants file and the current section.
void gen_constant_defines();
// The same block with the values converted for the language and its own
// first line, last line and line for no constant (the C build's comments).
void gen_constant_defines_for(int32_t language, const char *first, const char *last, const char *none);
