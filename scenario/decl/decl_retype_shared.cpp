// Reading a re-typing request, the same for both declaration analysers.
#include "decl_retype_shared.h"

#include "messages.h"
#include "numtext.h"
#include "sysio.h"

#include <cstring>

namespace retype {

// Reads the two texts of a re-typing request into a `request`, with helpers the shared templates
// use too. The type name is cut off before its '#' suffix but left unexpanded, since new_type_of
// expands it; the variable text is expanded here and loses its element marks. Warnings take the
// current file and line, so the context must be set before a request is read.
void warn(const char *code, const std::string &argument)
{
    msg_emit(MSG_WARNING, code, QString::fromLocal8Bit(argument.c_str()), decl_current_file(),
             int32_t(decl_current_line()));
}

std::string trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool expanded(const char *text, std::string &out)
{
    char *result = nullptr;
    decl_prepro_text(text, 1, "", 0, &result);
    if (!result)
        return false;
    strip_line_directives(result, out);
    mem_free(result);
    return !out.empty();
}

bool read_request(const char *variable, const char *type_text, request &out)
{
    if (type_text && *type_text) {
        if (!parse_format_suffix(type_text, out.format, out.size)) {
            out.format = 6;
            out.size = 0;
        }
        const char *hash = std::strchr(type_text, '#');
        out.type_name = hash ? trimmed(std::string(type_text, size_t(hash - type_text))) : std::string(type_text);
    }

    std::string &work = out.work;
    if (!expanded(variable ? variable : "", work))
        return false;
    out.variable_text = variable ? variable : "";

    // Element marks: "v[]" (any number of empty pairs) re-types the elements.
    work = trimmed(work);
    // Pairs are taken off from the right: "v[ ][]" becomes "v" with the mark set. For "v[3]" the
    // character before the bracket is '3', so it warns and stops with the mark unset.
    while (!work.empty() && work.back() == ']') {
        work = trimmed(work.substr(0, work.size() - 1));
        if (work.empty() || work.back() != '[') {
            warn("NOMVARINC", out.variable_text);
            break;
        }
        work = trimmed(work.substr(0, work.size() - 1));
        out.element_mark = true;
    }
    return true;
}

} // namespace retype
