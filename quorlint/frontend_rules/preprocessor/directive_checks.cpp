// The checks of preprocessing directives (see directive_checks.h).
#include "directive_checks.h"

#include "check_registry.h"
#include "name_checks.h"
#include "registries.h"
#include "report.h"
#include "rule_ids.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Whether a text is the word (compared with the word's size known).
template <size_t N> bool is_word(const std::string &s, const char (&word)[N])
{
    // N counts the literal's terminating null, so "if" has N of 3 and matches texts of two
    // characters. The size test comes first, so memcmp never reads past the end of a shorter text.
    return s.size() == N - 1 && std::memcmp(s.data(), word, N - 1) == 0;
}

// The directive names the front end recognises; the null directive (an
// empty name) and line markers (digits) are directives too.
bool known_directive(const std::string &name)
{
    if (name.empty())
        return true;
    bool digits = true;
    // The flag starts true and would stay so for an empty name, which has already returned above.
    // "12" passes as a line marker, while "1a" goes on to the switch and is unknown.
    for (char c : name)
        digits = digits && std::isdigit((unsigned char)c);
    if (digits)
        return true;
    // Names are grouped by length, so a new one must go under the case of its own length or it can
    // never match.
    switch (name.size()) {
    case 2: return is_word(name, "if");
    case 4: return is_word(name, "elif") || is_word(name, "else") || is_word(name, "line") || is_word(name, "sccs");
    case 5: return is_word(name, "ifdef") || is_word(name, "endif") || is_word(name, "undef") || is_word(name, "error") ||
                   is_word(name, "ident");
    case 6: return is_word(name, "ifndef") || is_word(name, "define") || is_word(name, "pragma") ||
                   is_word(name, "assert") || is_word(name, "import");
    case 7: return is_word(name, "elifdef") || is_word(name, "include") || is_word(name, "warning");
    case 8: return is_word(name, "elifndef") || is_word(name, "unassert");
    case 12: return is_word(name, "include_next");
    default: return false;
    }
}

bool is_identifier(const std::string &s)
{
    if (s.empty() || std::isdigit((unsigned char)s[0]))
        return false;
    for (char c : s)
        if (!(std::isalnum((unsigned char)c) || c == '_' || c == '$'))
            return false;
    return true;
}

void directive(const fe_event &e)
{
    // An unknown directive in a group that is processed gets no report from this handler; the
    // second test needs a known name.
    std::string name = fe_pp_directive_name(e.pp);
    bool known = known_directive(name);
    if (fe_pp_directive_skipped(e.pp)) {
        // a line of a skipped group: only an unknown directive is reported
        if (!known) {
            source_position at = fe_pp_directive_name_position(e.pp);
            report_rule_at(QVR_190_160, &at);
        }
        return;
    }
    if (known && fe_pp_directive_in_macro_arguments(e.pp)) {
        source_position at = fe_pp_directive_name_position(e.pp);
        report_rule_names(QVR_190_90, &at, name.c_str());
    }
}

void pragma(const fe_event &e)
{
    std::string word = fe_pp_name(e.pp);
    if (!is_identifier(word) || word == "orlim")
        return;
    source_position hash = fe_pp_hash_position(e.pp);
    report_rule_names(QVR_30_40, &hash, word.c_str());
}

void conditional(const fe_event &e)
{
    if (e.detail != fe_dir_if && e.detail != fe_dir_elif)
        return;
    // These two loops run before the value is looked at, so a condition whose value comes back
    // negative still has its defined operators checked and its extra operands noted as macro uses.
    for (const source_position &p : fe_pp_condition_defined_faults(e.pp))
        report_rule_at(QVR_190_140, &p);
    for (const std::string &name : fe_pp_condition_extra_operands(e.pp))
        note_macro_use(name.c_str());
    int value = fe_pp_condition_value(e.pp);
    if (value < 0)
        return;
    for (const source_position &p : fe_pp_condition_undefined_names(e.pp))
        report_rule_at(QVR_190_110, &p);
    // Values 0 and 1 end here without a report. For 2, both rules are disabled before the report
    // and the disabling is cleared right after it, so it does not reach later checks.
    if (value == 2) {
        // the expression parser's Boolean-operand and suffix rules are
        // silent on preprocessing expressions
        disable_rule(QVR_120_60);
        disable_rule(QVR_100_60);
        source_position end = fe_pp_condition_line_end(e.pp);
        report_rule_at(QVR_190_180, &end);
        clear_disabled_rules();
    }
}

} // namespace

void register_directive_checks(check_registry &r)
{
    r.on(fe_ev_directive, directive);
    r.on(fe_ev_pragma, pragma);
    r.on(fe_ev_conditional, conditional);
}
