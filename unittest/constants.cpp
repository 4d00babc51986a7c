// The constants table: one ordered map from the whole case-adjusted name to
// the stack of its definitions, the newest last.
#include "constants.h"

#include "expr_lex.h"

#include <map>
#include <vector>

namespace {

struct definition {
    int32_t temporary;
    operand value;
};

// std::string orders its bytes as unsigned values, as the C library's string
// comparison does: the map's order is the first byte, then byte order.
std::map<std::string, std::vector<definition>> &table()
{
    static std::map<std::string, std::vector<definition>> constants;
    return constants;
}

std::string adjusted(const char *name, int32_t language)
{
    std::string key = name ? name : "";
    if (names_upper_cased(language))
        for (char &c : key)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
    return key;
}

} // namespace

int32_t constant_define(const char *name, int32_t temporary, const operand &value, int32_t language)
{
    const std::string key = adjusted(name, language);
    if (key.empty())
        return 0;
    std::vector<definition> &stack = table()[key];
    if (!stack.empty() && temporary == 0)
        return 0;
    stack.push_back({temporary ? 1 : 0, value});
    return 1;
}

int32_t constant_lookup(const char *name, operand &out, int32_t language)
{
    const auto found = table().find(adjusted(name, language));
    if (found == table().end() || found->second.empty())
        return 0;
    out = found->second.back().value;
    return 1;
}

void constant_remove(const char *name, int32_t language)
{
    const auto found = table().find(adjusted(name, language));
    if (found == table().end() || found->second.empty() || found->second.back().temporary != 1)
        return;
    found->second.pop_back();
    if (found->second.empty())
        table().erase(found);
}

void constants_for_each(constant_visitor callback, void *data)
{
    for (const auto &[name, stack] : table())
        for (auto d = stack.rbegin(); d != stack.rend(); ++d)
            callback(name.c_str(), d->value, data);
}

void constants_clear() { table().clear(); }
