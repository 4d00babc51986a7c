// The checks of declaration specifiers (see specifier_checks.h).
#include "specifier_checks.h"

#include "check_registry.h"
#include "frontend.h"
#include "report.h"
#include "rule_ids.h"

#include <string>

namespace {

struct keyword_codes {
    int union_code = fe_keyword_token_code("union");
    int restrict_code = fe_keyword_token_code("restrict");
    int restrict2_code = fe_keyword_token_code("__restrict");
    int basic[10] = {
        fe_keyword_token_code("char"),     fe_keyword_token_code("wchar_t"), fe_keyword_token_code("char8_t"),
        fe_keyword_token_code("char16_t"), fe_keyword_token_code("char32_t"), fe_keyword_token_code("_Bool"),
        fe_keyword_token_code("bool"),     fe_keyword_token_code("int"),     fe_keyword_token_code("float"),
        fe_keyword_token_code("double"),
    };
};

const keyword_codes &codes()
{
    static const keyword_codes c;
    return c;
}

// Hooks 1 to 3, at each keyword in token order.
void token(const fe_event &e)
{
    const fe_token *t = e.token;
    if (!t || t->code < 71)
        return;
    const keyword_codes &c = codes();
    source_position pos = t->pos;
    if (t->code == c.union_code) {
        report_rule_at(QVR_180_40, &pos);
        return;
    }
    if (t->code == c.restrict_code || t->code == c.restrict2_code) {
        report_rule_at(QVR_80_140, &pos);
        return;
    }
    for (int code : c.basic) {
        if (t->code != code)
            continue;
        if (fe_token_after_typedef_in_sequence(t->index))
            return;
        std::string name(t->text);
        report_rule_names(QVR_60_30, &pos, name.c_str());
        return;
    }
}

// Hook 4: the end of a sequence without a type specifier.
void specifiers(const fe_event &e)
{
    const fe_spec_record *s = e.spec;
    if (!s || s->after.sequence == 0)
        return;
    // a constructor, a destructor or a conversion function of C++ has no
    // type specifier by the language: no implicit int there
    bool run = !s->qualifier_only && s->base == fe_base_none;
    if (!run)
        return;
    bool in_typedef = s->storage == 4;
    source_position pos = s->after;
    const char *name = nullptr;
    if (s->length != fe_length_none)
        name = in_typedef ? nullptr : s->length == fe_length_short ? "short" : "long";
    else if (s->sign != fe_sign_none)
        name = in_typedef ? nullptr : s->sign == fe_sign_signed ? "signed" : "unsigned";
    if (name)
        report_rule_names(QVR_60_30, &pos, name);
    else
        report_rule_at(QVR_60_31, &pos);
}

} // namespace

void register_specifier_checks(check_registry &r)
{
    r.on(fe_ev_token, token);
    r.on(fe_ev_specifiers, specifiers);
}
