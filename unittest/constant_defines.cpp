// The block of the script constants' macros.
#include "constant_defines.h"

#include "constants.h"
#include "expr_lex.h"
#include "output.h"
#include "textutil.h"

#include <string>

namespace {

struct define_pass {
    int32_t language;
    // Counts the macros written, not the constants visited; zero selects the block's "none" line.
    int32_t written;
};

void gen_constant_define(const char *name, const operand &value, void *data)
{
    define_pass &pass = *static_cast<define_pass *>(data);
    std::string text;
    // A constant whose value does not convert gets no line and is not counted.
    if (!constant_value_text(value, name, text, pass.language))
        return;
    constants_file_write_both(("#define " + std::string(name) + " " + text).c_str());
    ++pass.written;
}

} // namespace

// Returns 1 with the trimmed value in text, or 0 when the conversion fails; text is overwritten
// either way, so the caller's earlier content is lost.
int32_t constant_value_text(const operand &value, const char *name, std::string &text, int32_t language)
{
    text = name ? name : "";
    if (!convert_value_text(value, language, library_target_dialect(), INCONNU, 6, 8, text, name))
        return 0;
    text = str_trimmed(text);
    return 1;
}

void gen_constant_defines_for(int32_t language, const char *first, const char *last, const char *none)
{
    constants_file_write_both(first);
    define_pass pass{language, 0};
    constants_for_each(gen_constant_define, &pass);
    // The first line is already out by now, so with no macro written the block is first followed
    // by none, without last.
    constants_file_write_both(pass.written ? last : none);
}

void gen_constant_defines()
{
    gen_constant_defines_for(LANG_CPP, "// declaration des constantes ", "// fin de la declaration des constantes",
                             "// aucune constante");
}
