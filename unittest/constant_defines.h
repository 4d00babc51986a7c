// The script constants as macros of the program, for the target languages
// whose declarations are not analysed: written once, at the first service.
#pragma once

// "// declaration des constantes ", one "#define NAME value" per constant
// whose value converts to C++, and "// fin de la declaration des
// constantes" (or "// aucune constante" when none was written), to the
// constants file and the current section.
void gen_constant_defines();
