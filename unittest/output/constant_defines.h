// The script constants as macros of the program, for the target languages
// whose declarations are not analysed: written once, at the first service.
#pragma once

#include "operand.h"

#include <cstdint>
#include <string>

// "// declaration des constantes ", one "#define NAME value" per constant
// whose value converts to C++, and "// fin de la declaration des
// constantes" (or "// aucune constante" when none was written), to the
// constants file and the current section.
void gen_constant_defines();
// The value of a script constant as the program's text in the language (C++
// unless said; decimal for an integer, whatever the script language's
// notation); 1 on success, 0 after a conversion error. The elements of a
// constant list are written so too.
int32_t constant_value_text(const operand &value, const char *name, std::string &text,
                            int32_t language = LANG_CPP);
// The same block with the values converted for the language and its own
// first line, last line and line for no constant (the C build's comments).
void gen_constant_defines_for(int32_t language, const char *first, const char *last, const char *none);
