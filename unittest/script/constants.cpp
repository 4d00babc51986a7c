// The constants table of the library state: definitions by whole name.
#include "constants.h"

#include "expr_lex.h"
#include "ut_library.h"

#include <map>
#include <vector>

namespace {

// Keeps script constants in the library state as one stack of definitions per case-adjusted name.
// Defining pushes, lookup reads the newest, and removal pops a temporary one, uncovering what it
// hid. Define, lookup and remove must be given the same language, or the adjusted keys may differ.
constants_table &table() { return ut_lib().constants; }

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
    std::vector<constant_definition> &stack = table()[key];
    // A permanent definition is refused even when only a temporary one stands. On a fresh name the
    // push below always follows, so no empty stack is left behind.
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
    // The callback must not define or remove constants, since that could invalidate the iterators
    // in use.
    for (const auto &[name, stack] : table())
        for (auto d = stack.rbegin(); d != stack.rend(); ++d)
            callback(name.c_str(), d->value, data);
}

void constants_clear() { table().clear(); }
