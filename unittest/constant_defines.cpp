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
    std::string text;
    if (!constant_value_text(value, name, text))
        return;
    constants_file_write_both(("#define " + std::string(name) + " " + text).c_str());
    ++*static_cast<int32_t *>(data);
}

} // namespace

int32_t constant_value_text(const operand &value, const char *name, std::string &text)
{
    text = name ? name : "";
    if (!convert_value_text(value, LANG_CPP, library_target_dialect(), INCONNU, 6, 8, text, name))
        return 0;
    text = str_trimmed(text);
    return 1;
}

void gen_constant_defines()
{
    constants_file_write_both("// declaration des constantes ");
    int32_t written = 0;
    constants_for_each(gen_constant_define, &written);
    constants_file_write_both(written ? "// fin de la declaration des constantes" : "// aucune constante");
}
