// The script constants as macros of the program, for the target languages
// whose declarations are not analysed: written once, at the first service.
#pragma once

#include "operand.h"

#include <string>

// "// declaration des constantes ", one "#define NAME value" per constant
// whose value converts to C++, and "// fin de la declaration des
// constantes" (or "// aucune constante" when none was written), to the
// constants file and the current section.
void gen_constant_defines();
// The value of a script constant as the program's C++ text (decimal for an
// integer, whatever the script language's notation); 1 on success, 0 after
// a conversion error. The elements of a constant list are written so too.
int32_t constant_value_text(const operand &value, const char *name, std::string &text);
