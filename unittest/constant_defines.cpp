// The block of the script constants' macros.
#include "constant_defines.h"

#include "constants.h"
#include "expr_lex.h"
#include "output.h"
#include "textutil.h"

#include <string>

namespace {

void gen_constant_define(const char *name, const operand &value, void *data)
{
    std::string text = name;
    if (!convert_value_text(value, LANG_CPP, library_target_dialect(), INCONNU, 6, 8, text, name))
        return;
    constants_file_write_both(("#define " + std::string(name) + " " + str_trimmed(text)).c_str());
    ++*static_cast<int32_t *>(data);
}

} // namespace

void gen_constant_defines()
{
    constants_file_write_both("// declaration des constantes ");
    int32_t written = 0;
    constants_for_each(gen_constant_define, &written);
    constants_file_write_both(written ? "// fin de la declaration des constantes" : "// aucune constante");
}
