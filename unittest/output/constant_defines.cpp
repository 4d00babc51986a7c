// The block of the script constants' macros.
#include "constant_defines.h"

#include "constants.h"
#include "expr_lex.h"
#include "messages.h"
#include "output.h"
#include "textutil.h"

#include <string>

namespace {

struct define_pass {
    int32_t language;
    int32_t written;
};

void gen_constant_define(const char *name, const operand &value, void *data)
{
    define_pass &pass = *static_cast<define_pass *>(data);
    std::string text;
    if (!constant_value_text(value, name, text, pass.language))
        return;
    constants_file_write_both(("#define " + std::string(name) + " " + text).c_str());
    ++pass.written;
}

} // namespace

int32_t constant_value_text(const operand &value, const char *name, std::string &text, int32_t language)
{
    // A script constant is a 64-bit one (its size is 8 bytes): an integer
    // keeps its value from -2^63 to 2^64-1 and is refused beyond.
    bool unsigned_only = false, lowest = false;
    if (value.kind == INTEGER_CST) {
        pint wrapped = value.integer;
        pint_truncate_bits(wrapped, 64);
        unsigned_only = !pint_fits_bits(value.integer, 63, 0) && pint_compare(wrapped, value.integer) == 0;
        if (!unsigned_only && !pint_fits_bits(value.integer, 63, 0)) {
            emit_error_c("CSTHORS64", name ? name : "");
            return 0;
        }
        pint smallest;
        pint_power_of_two(smallest, 63);
        pint_sub(smallest, pint_zero, smallest);
        lowest = pint_compare(value.integer, smallest) == 0;
    }
    text = name ? name : "";
    if (!convert_value_text(value, language, library_target_dialect(), INCONNU, 6, 0, text, name))
        return 0;
    text = str_trimmed(text);
    // Written so that C reads the value in a 64-bit type without a warning:
    // 2^63 and above unsigned, -2^63 as an expression of constants it holds.
    if (unsigned_only)
        text += "U";
    else if (lowest)
        text = "(-9223372036854775807-1)";
    return 1;
}

void gen_constant_defines_for(int32_t language, const char *first, const char *last, const char *none)
{
    constants_file_write_both(first);
    define_pass pass{language, 0};
    constants_for_each(gen_constant_define, &pass);
    constants_file_write_both(pass.written ? last : none);
}

void gen_constant_defines()
{
    gen_constant_defines_for(LANG_CPP, "// declaration des constantes ", "// fin de la declaration des constantes",
                             "// aucune constante");
}
