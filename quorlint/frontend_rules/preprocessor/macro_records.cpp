// The result-file records of the preprocessor.
#include "macro_records.h"

#include "check_registry.h"
#include "name_checks.h"
#include "xob.h"

#include <string>
#include <vector>

namespace {

void macro_defined(const fe_event &e)
{
    std::string name = fe_pp_name(e.pp);
    // A nameless definition leaves no record and gets no reserved-name check.
    if (name.empty())
        return;
    check_macro_name_reserved(name.c_str(), &e.pos);
    if (fe_pp_function_like(e.pp)) {
        // "..." stands as __VA_ARGS__ among the parameters
        std::vector<std::string> params = fe_pp_parameters(e.pp);
        // The count includes the "..." entry: "F(a, ...)" gives 2, and "F()" gives 0 with an empty
        // list.
        xob_macro(name.c_str(), &params, &e.pos, int(params.size()), name.c_str());
    } else {
        // A count of -1 with no list marks an object-like macro, since 0 already stands for a
        // function-like one without parameters.
        xob_macro(name.c_str(), nullptr, &e.pos, -1, name.c_str());
    }
}

void macro_undefined(const fe_event &e)
{
    // only a name that was a macro
    if (fe_pp_value(e.pp) != 1)
        return;
    std::string name = fe_pp_name(e.pp);
    check_macro_name_reserved(name.c_str(), &e.pos);
    // The #undef itself counts as a use of the name.
    note_macro_use(name.c_str());
}

void macro_name_used(const fe_event &e) { note_macro_use(fe_pp_name(e.pp).c_str()); }

// Accepts ASCII letters, digits, '_' and '$', with no leading digit: "_x1" passes, "1x" and the
// empty string fail.
bool is_identifier(const std::string &s)
{
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'))
            return false;
    return true;
}

void conditional(const fe_event &e)
{
    // Names in other conditionals come through the expansion and defined events instead.
    if (e.detail != fe_dir_ifdef && e.detail != fe_dir_ifndef)
        return;
    // the tested name, whether or not it names a macro
    std::string name = fe_pp_text(e.pp);
    if (is_identifier(name))
        note_macro_use(name.c_str());
}

} // namespace

void register_macro_records(check_registry &r)
{
    r.on(fe_ev_macro_defined, macro_defined);
    r.on(fe_ev_macro_undefined, macro_undefined);
    r.on(fe_ev_macro_expanded, macro_name_used);
    r.on(fe_ev_defined_use, macro_name_used);
    r.on(fe_ev_conditional, conditional);
}
