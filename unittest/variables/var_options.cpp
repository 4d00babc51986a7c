// The VAR statement parser: name, type, options and value forms.
#include "var_options.h"

#include "build_variant.h"
#include "constants.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "environments.h"
#include "expr_parse.h"
#include "generation.h"
#include "index_trees.h"
#include "messages.h"
#include "name_lists.h"
#include "options.h"
#include "prepro.h"
#include "quoting.h"
#include "ribbon.h"
#include "statements.h"
#include "structures.h"
#include "textutil.h"
#include "type_analysis.h"
#include "ut_library.h"
#include "value_scan.h"
#include "var_text.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace {

// The variable statements' state of the current compilation.
ut_var_state &vs() { return ut_lib().variables; }

// Whether the option words and messages are in English (else French).
bool english() { return language_index == 2; }

using option_handler = int32_t (*)(const char *, value_options &, int32_t, const char *);
struct option_row {
    const char *keyword;
    option_handler handler;
};
const option_row var_option_table[] = {
    {"DELTA", var_option_delta}, {"INIT", var_option_init}, {"MAX", var_option_max},
    {"MIN", var_option_min},     {"VA", var_option_ev},     {"EV", var_option_ev},
};

// Whether the text starts with the prefix.
bool starts_with(const std::string &text, const char *prefix)
{
    return text.compare(0, strlen(prefix), prefix) == 0;
}

// Analysed languages preprocess a value text (the text is kept when the
// preprocessor gives nothing).
void preprocess_value(std::string &text, int32_t language)
{
    if (!language_analysed(language))
        return;
    std::string out;
    if (prepro_value(text, out))
        text = out;
}

// A list word at the start of the upper-cased text: its length, else 0.
size_t list_word_at(const std::string &upper)
{
    if (starts_with(upper, "DANS"))
        return 4;
    if (starts_with(upper, "IN"))
        return 2;
    return 0;
}

// The length of the link word (AVEC, WITH) that starts the upper-cased
// text, 0 when none does.
size_t link_word_at(const std::string &upper)
{
    if (starts_with(upper, "AVEC"))
        return 4;
    if (starts_with(upper, "WITH"))
        return 4;
    return 0;
}

// Checks and counts the elements of a list (steps 1 to 4 of the lists);
// with enclosing the enclosing characters are checked first.
int32_t list_count(const std::string &list, int32_t language, const char *code, int32_t &count, bool enclosing)
{
    const std::string t = str_trimmed(list);
    if (enclosing) {
        bool accepted = t.size() >= 2 && t.front() == '[' && t.back() == ']';
        if (!accepted && t.size() >= 2) {
            if (language == 3 || language == 6)
                accepted = t.front() == '{' && t.back() == '}';
            else if (language == 0)
                accepted = t.front() == '(' && t.back() == ')';
            else
                accepted = true;
        }
        if (!accepted) {
            emit_error_c(code, t.c_str());
            return 0;
        }
    }
    if (t.size() < 2) {
        emit_error_c(code, t.c_str());
        return 0;
    }
    std::vector<std::string> elements;
    text_split_elements(t.substr(1, t.size() - 2), elements, language);
    int32_t result = 1;
    if (!language_analysed(language))
        for (const std::string &e : elements)
            if (e.size() >= 2 && e.front() == '[' && e.back() == ']') {
                const QString text = QCoreApplication::translate("Error Parameter", ": array are forbidden in list: %1",
                                                                 "%1 is an expression string")
                                         .arg(QString::fromLocal8Bit(e.c_str()));
                emit_error(code, text);
                result = 0;
            }
    count = int32_t(elements.size());
    return result;
}

// Non-analysed languages: a list named by a script constant becomes the
// constant's value text.
void constant_list(std::string &copy, int32_t language)
{
    if (language_analysed(language))
        return;
    operand value;
    if (constant_lookup(copy.c_str(), value, language)) {
        std::string text = copy;
        if (convert_value_text(value, language, 0, CHAINE, 6, 8, text, copy.c_str()))
            copy = text;
    }
}

// The link form "(link) IN list" or "(link) WITH list": link and list out.
int32_t link_form(const std::string &v, std::string &link, std::string &list)
{
    const char *start = v.c_str();
    const char *stop = str_find_stop(start + 1, ")", 1);
    if (!stop || *stop != ')') {
        emit_error_c("STX_ERRRA", v.c_str());
        return 0;
    }
    link = v.substr(1, size_t(stop - start) - 1);
    const std::string after = str_trimmed(std::string(stop + 1));
    const std::string upper = text_upper(after);
    size_t word = list_word_at(upper);
    if (!word)
        word = link_word_at(upper);
    if (!word) {
        emit_error_c("STX_ERRRA", after.c_str());
        return 0;
    }
    list = str_trimmed(after.substr(word));
    return 1;
}

// Stores the name of the variable a list is linked to: compressed in the
// script languages, preprocessed and compressed with one index range per
// array level in the analysed ones.
void store_link(std::string &target, std::string link, int32_t language)
{
    if (!language_analysed(language)) {
        target = text_compress_unquoted(link, language);
        return;
    }
    preprocess_value(link, language);
    ut_writers().array_size_text(link.c_str(), target);
}

// The INIT FROM forms after the range-start word.
int32_t init_from_form(const std::string &after_word, value_options &o, int32_t language)
{
    const std::string text = str_trimmed(after_word);
    std::string upper = text_upper(text);
    for (char &c : upper)
        if (c == '\t')
            c = ' ';
    const char *to_word = var_form_word_text(VW_TO);
    const int32_t to_at = str_find_unquoted(upper.c_str(), to_word, 6);
    if (to_at < 0) {
        emit_error_c("TOATTENDU", "");
        return 0;
    }
    o.init_text = str_trimmed(text.substr(0, size_t(to_at)));
    const std::string rest = str_trimmed(text.substr(size_t(to_at) + strlen(to_word)));
    o.init_from = 1;
    o.init_given = 1;
    o.init_keep = 0;
    o.init_in = 0;
    o.init_count = 0;
    // The rest is searched with a blank before it, so that the kind word
    // right after the end value is found.
    const std::string padded = " " + rest + " ";
    std::string padded_upper = text_upper(padded);
    for (char &c : padded_upper)
        if (c == '\t')
            c = ' ';
    struct kind_word {
        var_form_word word;
        int32_t kind;
    };
    const kind_word kinds[] = {{VW_STEP, 0}, {VW_NB_VALUE, 1}, {VW_NB_TIMES, 1}, {VW_NB_RANDOM, 2}};
    int32_t found = -1;
    size_t at = 0, length = 0;
    for (const kind_word &k : kinds) {
        const int32_t p = str_find_unquoted(padded_upper.c_str(), var_form_word_text(k.word), 6);
        if (p >= 0) {
            found = k.kind;
            at = size_t(p);
            length = strlen(var_form_word_text(k.word));
            break;
        }
    }
    if (found < 0) {
        emit_error_c("STIMDOMAT", "");
        return 0;
    }
    o.from_kind = found;
    const std::string end_value = str_trimmed(padded.substr(0, at));
    std::string third = str_trimmed(padded.substr(at + length));
    o.init_text += "," + end_value;
    if (found == 2) {
        const std::string bounds = var_form_word_text(VW_BOUNDS);
        std::string third_upper = text_upper(third);
        if (third_upper.size() >= bounds.size() &&
            third_upper.compare(third_upper.size() - bounds.size(), bounds.size(), bounds) == 0) {
            third = str_trimmed(third.substr(0, third.size() - bounds.size()));
            if (third.empty() || third.back() != '+') {
                emit_error_c("PLUSBOUND", "");
                return 0;
            }
            third = str_trimmed(third.substr(0, third.size() - 1));
            o.from_kind = 3;
            if (third.empty()) {
                emit_error_c("VALHASARD", "");
                return 0;
            }
        }
    }
    o.init_text += "," + third;
    o.init_count = var_from_value_count(o, o.from_kind, language);
    if (o.from_kind >= 2) {
        // The count with the two bounds of form 3 must fit the table as well.
        if (o.init_count > RANDOM_COUNT_LIMIT) {
            emit_error_c("VALUEINCO", "(1<nb_random<256)");
            o.init_count = RANDOM_COUNT_FALLBACK;
        }
    }
    return 1;
}

// The text upper-cased outside quotes where the dialect upper-cases the
// language's names.
std::string case_adjusted(std::string text, int32_t case_mode, int32_t language)
{
    if (case_rule_upper(case_mode, language))
        text_upper_unquoted(text, language);
    return text;
}

} // namespace

int32_t predefined_type(std::string &type_text, std::string &french, int32_t &kind, value_format &format,
                        int32_t list, int32_t &size)
{
    // The predefined words are lower-case; the languages whose names are
    // upper-cased write them in capitals.
    std::string copy = type_text;
    if (ut_predefined_type(copy, french, kind, format, list, size)) {
        type_text = copy;
        return 1;
    }
    copy = type_text;
    for (char &c : copy)
        c = char(tolower(static_cast<unsigned char>(c)));
    if (copy == type_text || !ut_predefined_type(copy, french, kind, format, list, size))
        return 0;
    type_text = copy;
    return 1;
}

const char *var_form_word_text(var_form_word word)
{
    static const char *const words[VW_COUNT][2] = {
        {"VA", "EV"},
        {"DANS", "IN"},
        {"AVEC", "WITH"},
        {"DE", "FROM"},
        {" A ", " TO "},
        {" INCREMENT ", " STEP "},
        {" NB_VALEUR ", " NB_VALUE "},
        {" NB_VALEURS ", " NB_TIMES "},
        {" NB_HASARD ", " NB_RANDOM "},
        {"BORNES", "BOUNDS"},
    };
    if (word < 0 || word >= VW_COUNT)
        return "";
    return words[word][english() ? 1 : 0];
}

void var_statement_clear(var_statement &statement)
{
    qualified_name_free(&statement.reference);
    statement.options = value_options();
    statement.options.display_format = 6;
}

// The value text of the current statement (a structure aggregate's name)
// and the INIT keep mode of the statement, as the rounds leave them.
const std::string &current_value_text() { return vs().current_value_text; }
void current_value_text_set(const char *text)
{
    if (text)
        vs().current_value_text = text;
}
int32_t var_statement_mode() { return vs().statement_mode; }
void var_statement_mode_set(int32_t mode) { vs().statement_mode = mode; }

// REGISTER (REGISTRE) is no longer an option: warned of, ignored.
int32_t registre_warning()
{
    emit_warning_c("STXMETAIN", english() ? "REGISTER" : "REGISTRE");
    return 0;
}

// Whether the statement's first item is an INIT or EV option (the variable
// name is missing: VARNAMMSG).
int32_t var_name_is_option(const char *text)
{
    const std::string c = text_upper(text ? text : "");
    size_t position;
    if (c.compare(0, 4, "INIT") == 0)
        position = 4;
    else if (c.compare(0, 2, var_form_word_text(VW_EV)) == 0)
        position = 2;
    else
        return 0;
    if (position >= c.size())
        return 0;
    const char d = c[position];
    return d == ' ' || d == '=' || d == '[' || d == '(' ? 1 : 0;
}

// The INIT option in its forms (=, ==, an IN list, a FROM range, a linked
// list); DEFMULTIP for a second INIT, EGALABSEN without a value.
int32_t var_option_init(const char *, value_options &o, int32_t language, const char *value)
{
    if (o.init_given) {
        emit_error_c("DEFMULTIP", "INIT");
        return 0;
    }
    o.init_in = 0;
    o.init_written.clear();
    const std::string v = value ? value : "";
    const std::string t = str_trimmed(v);
    if (t.empty()) {
        emit_error_c("EGALABSEN", "INIT");
        return 0;
    }
    if (starts_with(t, "==")) {
        o.init_text = str_trimmed(t.substr(2));
        o.init_written = o.init_text;
        o.init_given = 1;
        o.init_keep = 1;
        preprocess_value(o.init_text, language);
        return 1;
    }
    if (t[0] == '=') {
        o.init_text = str_trimmed(t.substr(1));
        o.init_written = o.init_text;
        o.init_given = 1;
        o.init_keep = 0;
        if (o.init_text.empty()) {
            emit_error_c("INITABSEN", v.c_str());
            return 0;
        }
        preprocess_value(o.init_text, language);
        return 1;
    }
    const std::string upper = text_upper(t);
    if (const size_t word = list_word_at(upper)) {
        o.init_text = t.substr(word);
        o.init_written = str_trimmed(o.init_text);
        o.init_given = 1;
        o.init_in = 1;
        o.init_keep = 0;
        std::string copy = str_trimmed(o.init_text);
        if (!language_analysed(language)) {
            constant_list(copy, language);
            o.init_text = copy;
        } else {
            preprocess_value(copy, language);
            o.init_text = copy;
        }
        int32_t count = 0;
        const int32_t ok = list_count(copy, language, "LISTEINIT", count, true);
        o.init_count = count;
        return ok;
    }
    if (t[0] == '(') {
        std::string link, list;
        if (!link_form(t, link, list))
            return 0;
        o.init_text = list;
        o.init_written = str_trimmed(list);
        preprocess_value(o.init_text, language);
        const int32_t ok = var_init_link_list("", o, language);
        if (ok)
            store_link(o.init_link_text, link, language);
        return ok;
    }
    const std::string from = var_form_word_text(VW_FROM);
    if (upper.compare(0, from.size(), from) != 0) {
        emit_error_c("EGALABSEN", "INIT");
        return 0;
    }
    return init_from_form(t.substr(from.size()), o, language);
}

// An INIT IN list: its text prepared (script constants replaced, or
// preprocessed) and its values counted (LISTEINIT).
int32_t var_init_link_list(const char *, value_options &o, int32_t language)
{
    o.init_given = 1;
    o.init_in = 1;
    o.init_keep = 0;
    std::string copy = str_trimmed(o.init_text);
    if (!language_analysed(language)) {
        constant_list(copy, language);
        o.init_text = copy;
    } else {
        preprocess_value(copy, language);
        o.init_text = copy;
    }
    int32_t count = 0;
    const int32_t ok = list_count(copy, language, "LISTEINIT", count, false);
    o.init_count = count;
    return ok;
}

// An EV IN list, prepared and counted as an INIT IN list is (LISTEVAIN).
int32_t var_ev_in_list(const char *, value_options &o, int32_t language)
{
    o.ev_given = 1;
    o.ev_same = 0;
    o.ev_in = 1;
    std::string copy = str_trimmed(o.ev_text);
    if (!language_analysed(language)) {
        constant_list(copy, language);
    } else {
        preprocess_value(copy, language);
    }
    o.ev_text = copy;
    int32_t count = 0;
    const int32_t ok = list_count(copy, language, "LISTEVAIN", count, true);
    o.ev_in_count = count;
    return ok;
}

// The EV (VA) option in its forms (=, ==, =>, an IN list, a linked list);
// DEFMULTIP for a second EV, EGALABSEN without a value.
int32_t var_option_ev(const char *, value_options &o, int32_t language, const char *value)
{
    const char *word = var_form_word_text(VW_EV);
    const std::string t = str_trimmed(value ? value : "");
    if (o.ev_given) {
        emit_error_c("DEFMULTIP", word);
        return 0;
    }
    if (t.empty()) {
        emit_error_c("EGALABSEN", word);
        return 0;
    }
    o.ev_written.clear();
    if (starts_with(t, "==")) {
        o.ev_text = t.substr(2);
        o.ev_same = 1;
        if (!str_trimmed(o.ev_text).empty())
            emit_info_c("IGNEXPRES", str_trimmed(o.ev_text).c_str());
        o.ev_text = str_trimmed(o.ev_text);
        preprocess_value(o.ev_text, language);
        o.ev_given = 1;
        return 1;
    }
    if (starts_with(t, "=>")) {
        o.ev_text = str_trimmed(t.substr(2));
        if (o.ev_text.empty()) {
            emit_error_c("STX_ERRRA", t.c_str());
            return 0;
        }
        o.ev_arrow_text = o.ev_text;
        preprocess_value(o.ev_text, language);
        o.ev_same = 0;
        o.ev_given = 1;
        return 1;
    }
    if (t[0] == '=') {
        o.ev_text = str_trimmed(t.substr(1));
        o.ev_written = o.ev_text;
        o.ev_same = 0;
        o.ev_given = 1;
        if (o.ev_text.empty()) {
            emit_error_c("STX_ERRRA", t.c_str());
            return 0;
        }
        preprocess_value(o.ev_text, language);
        return 1;
    }
    const std::string upper = text_upper(t);
    if (const size_t list_word = list_word_at(upper)) {
        o.ev_text = t.substr(list_word);
        preprocess_value(o.ev_text, language);
        return var_ev_in_list("", o, language);
    }
    if (t[0] == '(') {
        std::string link, list;
        if (!link_form(t, link, list))
            return 0;
        o.ev_text = list;
        preprocess_value(o.ev_text, language);
        const int32_t ok = var_ev_in_list("", o, language);
        if (ok)
            store_link(o.ev_link_text, link, language);
        return ok;
    }
    emit_error_c("STX_ERRRA", t.c_str());
    return 0;
}

namespace {

// MIN or MAX = value: the text preprocessed where analysed (DEFMULTIP for a
// second one, EGALABSEN without '=', STX_ERRRA without a value).
int32_t bound_option(value_options &o, int32_t language, const char *value, const char *keyword, int32_t &given,
                     std::string &text)
{
    if (given) {
        emit_error_c("DEFMULTIP", keyword);
        return 0;
    }
    const std::string t = str_trimmed(value ? value : "");
    if (t.empty() || t[0] != '=') {
        emit_error_c("EGALABSEN", keyword);
        return 0;
    }
    text = str_trimmed(t.substr(1));
    given = 1;
    if (text.empty()) {
        emit_error_c("STX_ERRRA", t.c_str());
        return 0;
    }
    (void)o;
    preprocess_value(text, language);
    return 1;
}

} // namespace

// The MIN, MAX and DELTA options.
int32_t var_option_min(const char *, value_options &o, int32_t language, const char *value)
{
    return bound_option(o, language, value, "MIN", o.min_given, o.min_text);
}

int32_t var_option_max(const char *, value_options &o, int32_t language, const char *value)
{
    return bound_option(o, language, value, "MAX", o.max_given, o.max_text);
}

int32_t var_option_delta(const char *, value_options &o, int32_t language, const char *value)
{
    if (o.delta_kind != 0) {
        emit_error_c("DEFMULTIP", "DELTA");
        return 0;
    }
    const std::string t = str_trimmed(value ? value : "");
    if (t.empty() || t[0] != '=') {
        emit_error_c("EGALABSEN", "DELTA");
        return 0;
    }
    o.delta_text = str_trimmed(t.substr(1));
    if (!o.delta_text.empty() && o.delta_text.back() == '%') {
        o.delta_text.pop_back();
        o.delta_text = str_trimmed(o.delta_text);
        o.delta_kind = 1;
    } else {
        o.delta_kind = 2;
    }
    if (o.delta_text.empty()) {
        emit_error_c("STX_ERRRA", t.c_str());
        return 0;
    }
    preprocess_value(o.delta_text, language);
    return 1;
}

// The number of values of an INIT FROM range of the given form, from the
// constant of its third part.
int32_t var_from_value_count(value_options &o, int32_t from_kind, int32_t language)
{
    if (from_kind == 0)
        return 0;
    std::string a, rest, b, c;
    text_next_word(o.init_text, ",", a, rest, 6);
    text_next_word(rest, ",", b, c, 6);
    int64_t n = 0;
    bool known = false;
    if (language_analysed(language)) {
        std::string pre;
        if (prepro_value(c, pre)) {
            expr_node *node = analyse_value(pre);
            if (node) {
                const operand_kind kind = type_operand_kind(node);
                if (kind == INTEGER_CST || kind == REAL_CST) {
                    int32_t value = 0;
                    decl_ops().eval_const_expr(node, &value);
                    n = value;
                    known = true;
                }
                decl_free_expr(&node);
            }
        }
    } else {
        operand value;
        if (analyse_expression(c.c_str(), value, language, 0, 0, ENTIER, 8) && value.kind == INTEGER_CST) {
            int32_t v = 0;
            pint_to_int(v, value.integer);
            n = v;
            known = true;
        }
    }
    if (!known)
        return 0;
    if (from_kind == 1)
        return n >= 2 && n <= INT32_MAX ? int32_t(n) : 0;
    if (from_kind == 2)
        return n > 0 && n <= INT32_MAX ? int32_t(n) : 0;
    return n > 0 && n <= INT32_MAX - 2 ? int32_t(n + 2) : 0;
}

// The option list of a round: the options' fields cleared, then each option
// word handed to its row of the option table (INVMOTCLE for an unknown
// word); 0 on a fault (said why).
int32_t var_parse_option_list(const char *text, value_options &o, int32_t language)
{
    o.init_text.clear();
    o.ev_text.clear();
    o.max_text.clear();
    o.min_text.clear();
    o.delta_text.clear();
    o.ev_link_text.clear();
    o.ev_arrow_text.clear();
    o.init_link_text.clear();
    o.init_given = o.ev_given = o.max_given = o.min_given = 0;
    o.init_keep = o.init_in = o.delta_kind = o.init_from = o.from_kind = o.ev_same = o.ev_in = 0;
    o.ev_in_count = 0;
    o.ev_link_loop[0] = 0;
    o.init_count = 0;
    o.init_link_loop[0] = o.init_link_loop[1] = 0;
    int32_t result = 1;
    std::string rest = text ? text : "";
    const auto blank_only = [](const std::string &t) {
        for (const char c : t)
            if (!is_blank(c))
                return false;
        return true;
    };
    while (!blank_only(rest)) {
        std::string word, after;
        text_split_word(rest, word, after);
        std::string value, tail;
        if (!text_next_word(after, ",", value, tail, language)) {
            result = 0;
            rest = tail;
            if (after == tail)
                break;
            continue;
        }
        rest = tail;
        const option_row *row = nullptr;
        for (const option_row &r : var_option_table)
            if (word == r.keyword) {
                row = &r;
                break;
            }
        if (!row) {
            emit_error_c("INVMOTCLE", word.empty() ? value.c_str() : word.c_str());
            result = 0;
            continue;
        }
        if (!row->handler(tail.c_str(), o, language, value.c_str()))
            result = 0;
    }
    return result;
}

// The combination of the options: INIT missing (INITABSEN, the value kept),
// EV missing without both MIN and MAX, DELTA beside MIN and MAX, and the
// like; 0 when it is refused.
int32_t var_check_options(value_options &o, const char *variable)
{
    const char *n = variable ? variable : "";
    int32_t result = 1;
    if (!o.init_given) {
        if (!o.not_assignable && !o.init_keep)
            emit_warning_c("INITABSEN", n);
        o.init_keep = 1;
    } else if (o.not_assignable) {
        if (!o.init_keep)
            emit_warning_c("NOMVARINC", n);
        o.init_keep = 1;
        o.init_given = 0;
    }
    if (!o.ev_given) {
        if (!o.min_given && !o.max_given) {
            emit_error_c("VAMIMAABS", n);
            result = 0;
        } else if (!o.min_given) {
            emit_error_c("VAMINABSE", n);
            result = 0;
        } else if (!o.max_given) {
            emit_error_c("VAMAXABSE", n);
            result = 0;
        }
    }
    if (o.min_given) {
        if (o.max_given && o.delta_kind) {
            emit_error_c("DELMINMAX", n);
            result = 0;
        }
        if (o.ev_given) {
            emit_error_c("VA_MINMAX", n);
            result = 0;
        }
    }
    if (o.max_given && o.ev_given) {
        emit_error_c("VA_MINMAX", n);
        result = 0;
    }
    const int32_t k = o.type_kind;
    if ((k == FUNCPOINTEUR || k == POINTEUR) && (o.min_given || o.max_given || o.delta_kind)) {
        emit_error_c("MINMAXDEL", n);
        result = 0;
    }
    if ((k == CARACTERE || k == CHAINE || k == ENUM || k == PTR_CHAINE) && o.delta_kind) {
        emit_error_c("MINMAXDEL", n);
        result = 0;
    }
    if (o.init_from && k != ENTIER && k != REEL) {
        emit_error_c("TYPEIFROM", n);
        result = 0;
    }
    return result;
}

namespace {

// A pointer cannot be initialised with NONIL (any non-null address): an
// INIT IN list of a pointer that names it, as the script wrote it, is
// refused.
bool pointer_list_sound(const value_options &o, int32_t language)
{
    if (!language_analysed(language) || !o.init_in || (o.type_kind != POINTEUR && o.type_kind != FUNCPOINTEUR) ||
        o.init_written.size() < 2)
        return true;
    std::vector<std::string> items;
    text_split_elements(o.init_written.substr(1, o.init_written.size() - 2), items, language);
    for (const std::string &item : items) {
        const std::string upper = text_upper(item);
        if (upper == "NONIL" || upper == "NONILFUNC") {
            emit_error_c("POINTINIT", "INIT");
            return false;
        }
    }
    return true;
}

} // namespace

// The variable's type kind, name, display format and size: from a
// predefined type word, and in the analysed languages from the analyser's
// type of the variable; 0 when the type is unknown or does not fit.
int32_t var_resolve_type(var_statement &r, const char *variable, int32_t language)
{
    value_options &o = r.options;
    const std::string n = variable ? variable : "";
    int32_t kind = o.type_kind;
    value_format format = o.display_format;
    int32_t size = o.size;
    std::string type_text = o.type_text, french = o.type_french_name;
    int32_t found = 0;
    if (!str_trimmed(type_text).empty())
        found = predefined_type(type_text, french, kind, format, o.init_in || o.ev_in, size);
    int32_t resolved = found;
    if (found) {
        o.type_kind = kind;
        o.type_french_name = french;
        o.display_format = format;
        o.size = size;
        o.type_text = type_text;
    }
    if (!language_analysed(language)) {
        if (!found)
            emit_error_c("TYPEINCON", o.type_text.c_str());
    } else {
        expr_node *node = analyse_value(n);
        // A statement an environment with parameters stores names them
        // where values go (`table[IDX]`): its copies, the arguments in their
        // place, are typed with their messages at each USE.
        const type_node *type = ut_writers().expr_type(node, env_block_with_parameters() ? 1 : 0);
        type_kind analysed_kind = INCONNU;
        std::string analysed_french, c_text;
        int32_t size_word = 0;
        ut_writers().type_split(type, analysed_kind, analysed_french, c_text, size_word);
        value_format analysed_format = 6;
        int32_t analysed_size = 0, third = -1;
        if (type)
            decl_ops().base_type_info(type, analysed_format, analysed_size, third);
        if (o.size == 0)
            o.size = analysed_size;
        if (o.display_format == 6)
            o.display_format = analysed_format;
        if (o.size == 0 && analysed_format == 6)
            o.size = size_word;
        if (!found) {
            if (analysed_kind == INCONNU) {
                emit_error_c("TYPEINCON", c_text.c_str());
            } else {
                static const char *const kind_words[] = {"ENTIER", "BOOLEEN", "CARACTERE", "REEL"};
                if (third >= 0 && third <= 3) {
                    o.type_kind = third;
                    o.type_french_name = kind_words[third];
                } else {
                    o.type_kind = analysed_kind;
                    o.type_french_name = analysed_french;
                }
                o.type_text = c_text;
                resolved = 1;
            }
        } else if (o.type_kind != analysed_kind) {
            const int32_t k = o.type_kind;
            const bool silent = k == BOOLEEN || k == PTR_CHAINE || k == CARACTERE || k == ENTIER ||
                                analysed_kind == ENTIER || analysed_kind == CARACTERE || analysed_kind == CHAINE ||
                                k == FUNCPOINTEUR || k == POINTEUR;
            if (!silent)
                emit_warning_c("TYPENATIF", r.reference ? r.reference->name.c_str() : n.c_str());
        }
        decl_free_expr(&node);
    }
    const int32_t options_ok = var_check_options(o, n.c_str()) && pointer_list_sound(o, language);
    if (n.empty())
        emit_error_c("NOMVARINC", "");
    return !n.empty() && resolved && options_ok ? 1 : 0;
}

// The value lists of a script language's round: a structure's field takes
// its element of each list (AUTOSTRUC for the options a structure cannot
// have, INITAGREG for an aggregate without INIT); 0 when refused.
int32_t var_check_value_lists(value_options &o, int32_t &generate, int32_t language, const char *option_text,
                              int32_t field_counter, int32_t aggregate, int32_t structure, int32_t indexed)
{
    const char *text = option_text ? option_text : "";
    const auto element_of = [&](std::string &value) {
        if (value.empty())
            return 1;
        constant_list(value, language);
        value = str_trimmed(value);
        if (!value.empty() && value[0] == '[') {
            std::string element;
            if (!text_list_element(value, field_counter, element, language)) {
                emit_error_c("LISTEINVA", text);
                return 0;
            }
            value = element;
        }
        return 1;
    };
    if (structure) {
        if (o.max_given || o.min_given || o.delta_kind || o.init_in || o.init_from || o.ev_in) {
            emit_error_c("AUTOSTRUC", "");
            return 0;
        }
        if (!element_of(o.init_text))
            return 0;
        if (o.init_text.empty() && aggregate && !o.init_keep) {
            emit_error_c("INITAGREG", "");
            return 0;
        }
        if (!element_of(o.ev_text))
            return 0;
        const bool i = !o.init_text.empty(), e = !o.ev_text.empty();
        generate = 0;
        if (!o.init_keep && o.ev_same) {
            generate = 1;
            if (!i)
                o.init_keep = 1;
        } else if (!o.init_keep) {
            if (i && e) {
                generate = 1;
            } else if (i != e && o.ev_text != "INIT" && o.ev_text != "init") {
                emit_warning_c("INVAOMISE", text);
            }
        } else {
            if (!e)
                o.ev_same = 1;
            generate = 1;
        }
        return 1;
    }
    if (!indexed && !o.init_from) {
        const auto list_like = [](const std::string &v) {
            const std::string t = str_trimmed(v);
            return !t.empty() && (t[0] == '{' || t[0] == '[');
        };
        if (!o.init_in && list_like(o.init_text)) {
            generate = 0;
            emit_error_c("LISTEINIT", o.init_text.c_str());
            return 0;
        }
        if (!o.ev_in && list_like(o.ev_text)) {
            generate = 0;
            emit_error_c("LISTEINIT", o.ev_text.c_str());
            return 0;
        }
    }
    generate = 1;
    return 1;
}

namespace {

structure_view_reader view_reader = structure_view_read;

// The structures one statement walks, read once for all its rounds (the
// definitions cannot change while a statement is handled): each one's
// fields, the structure of each field and the leaves before each field, so
// that a round finds its field by a search instead of a walk from the start.
struct walked_structure {
    structure_view view;
    std::vector<const struct_name_entry *> subs;   // per field: its structure, or none
    std::vector<int64_t> before;                   // leaves before each field; the total last
    int64_t leaves = 0;                            // -1: the structure holds itself
    bool in_progress = false;
};

struct walk_cache {
    // A deque: the entries stay in place while nested ones are added.
    std::deque<std::pair<const struct_name_entry *, walked_structure>> entries;
    walked_structure *find(const struct_name_entry *entry)
    {
        for (auto &e : entries)
            if (e.first == entry)
                return &e.second;
        return nullptr;
    }
};

walk_cache &walked()
{
    static walk_cache cache;
    return cache;
}

// Nested structures are read depth first; the depth is bounded as the
// structures' own nesting is.
const walked_structure &walk_of(const struct_name_entry *entry, int32_t depth = 0)
{
    walk_cache &cache = walked();
    if (walked_structure *known = cache.find(entry)) {
        if (known->in_progress)
            known->leaves = -1;   // met again on its own path
        return *known;
    }
    cache.entries.emplace_back(entry, walked_structure());
    const size_t at = cache.entries.size() - 1;
    walked_structure w;
    w.in_progress = true;
    cache.entries[at].second.in_progress = true;
    structure_view_of(entry, w.view);
    w.before.push_back(0);
    bool recursive = w.view.recursive != 0 || depth >= 256;
    for (const structure_field_view &f : w.view.fields) {
        const struct_name_entry *sub = recursive ? nullptr : struct_name_find(f.type_name.c_str());
        int64_t n = 1;
        if (sub) {
            const int64_t sub_leaves = walk_of(sub, depth + 1).leaves;
            recursive = recursive || sub_leaves < 0 || cache.entries[at].second.leaves < 0;
            n = sub_leaves < 0 ? 0 : sub_leaves;
        }
        w.subs.push_back(sub);
        w.before.push_back(w.before.back() + n);
    }
    w.leaves = recursive ? -1 : w.before.back();
    w.in_progress = false;
    cache.entries[at].second = std::move(w);
    return cache.entries[at].second;
}

std::string cut_at_bracket(const std::string &name)
{
    const size_t at = name.find('[');
    return at == std::string::npos ? name : name.substr(0, at);
}

} // namespace

void structure_view_reader_set(structure_view_reader reader) { view_reader = reader; }

void structure_view_of(const struct_name_entry *entry, structure_view &out)
{
    out = structure_view();
    if (entry && view_reader)
        view_reader(entry, out);
}

int64_t structure_leaf_count(const struct_name_entry *entry)
{
    walked().entries.clear();
    const int64_t n = entry ? walk_of(entry).leaves : 0;
    walked().entries.clear();
    if (n < 0)
        emit_error_c("STRRECURS", "");
    return n;
}

// The script languages' walk of a structure variable's fields: the next
// leaf field's name, type and aggregate brackets; the done flag (1 for a
// variable of no structure type, or after the last leaf).
int32_t var_structure_field_next(const char *variable, std::string &type_text, std::string &field_name,
                                 int32_t &field_counter, int32_t &structure, int32_t &aggregate, int32_t &first,
                                 int32_t &last, std::string &prefix, std::string &suffix, int32_t)
{
    field_name = variable ? variable : "";
    prefix.clear();
    suffix.clear();
    structure = aggregate = first = last = 0;
    // The first round of a statement reads its structures afresh.
    if (field_counter == 0)
        walked().entries.clear();
    ++field_counter;
    const struct_name_entry *top = struct_name_find(type_text.c_str());
    if (!top)
        return 1;
    structure = 1;
    const walked_structure *view = &walk_of(top);
    const int64_t count = view->leaves;
    if (count < 0)
        emit_error_c("STRRECURS", "");
    // A structure that holds itself or has no leaves is done at once.
    if (count <= 0)
        return 1;
    const int64_t counter = field_counter;
    aggregate = view->view.aggregate;
    if (aggregate && counter == 1) {
        first = 1;
        prefix = "(";
    }
    last = aggregate && counter == count ? 1 : 0;
    if (last)
        current_value_text_set(field_name.c_str());
    const int32_t result = counter >= count ? 1 : 0;
    int64_t p = 1;   // the leaf number of the current structure's first leaf
    for (;;) {
        // The field holding leaf number counter: the first whose leaves do
        // not all lie before it (fields without leaves are passed over).
        const std::vector<int64_t> &before = view->before;
        const auto holder = std::upper_bound(before.begin() + 1, before.end(), counter - p);
        if (holder == before.end())
            return result;
        const size_t k = size_t(holder - before.begin()) - 1;
        if (k > 0)
            prefix.clear();
        p += before[k];
        const structure_field_view &f = view->view.fields[k];
        const bool last_of_its = k + 1 == view->view.fields.size();
        const struct_name_entry *sub = view->subs[k];
        if (sub) {
            suffix = last_of_its && aggregate ? ")" : "";
            const walked_structure &inner = walk_of(sub);
            field_name += "." + f.name;
            prefix += cut_at_bracket(f.name) + "=>(";
            if (!aggregate) {
                prefix = "(";
                aggregate = inner.view.aggregate;
                first = aggregate && counter == p ? 1 : 0;
                last = aggregate && counter == p + inner.leaves - 1 ? 1 : 0;
                if (last)
                    current_value_text_set(field_name.c_str());
            } else {
                for (int32_t d = 0; d < f.dimensions; ++d) {
                    prefix += "OTHERS=>(";
                    suffix += ")";
                }
            }
            view = &inner;
            continue;
        }
        suffix = last_of_its && aggregate ? ")" : "";
        field_name += "." + f.name;
        prefix += cut_at_bracket(f.name) + "=>";
        type_text = f.type_name;
        if (aggregate)
            for (int32_t d = 0; d < f.dimensions; ++d) {
                prefix += "(OTHERS=>";
                suffix += ")";
            }
        return result;
    }
}

namespace {

std::string current_file_name()
{
    char file[CURRENT_FILE_SIZE];
    get_current_file(file);
    return file;
}

// A later round of the statement the memo holds, preprocessed in the state
// the first round saw: the same text at the same place, and none of the
// value checks' names known (they removed what they defined).
bool memo_applies(const var_parse_memo *memo, const std::string &text, int32_t language, int32_t case_mode)
{
    return memo && memo->valid && memo->text == text && memo->language == language &&
           memo->case_mode == case_mode && memo->line == get_current_line() && memo->file == current_file_name() &&
           !value_names_known();
}

} // namespace

namespace {

// The variable's name as the rounds read it: in the analysed languages
// preprocessed and analysed (its image; the first round's when the memo
// applies), elsewhere compressed outside quotes.
void statement_name(std::string &name, int32_t language, bool reuse, const var_parse_memo *memo)
{
    if (!language_analysed(language)) {
        name = text_compress_unquoted(name, language);
    } else if (reuse) {
        name = memo->name;
    } else {
        std::string pre;
        if (prepro_value(name, pre) && !pre.empty()) {
            expr_node *node = analyse_value(pre);
            if (node) {
                name = expr_image(node);
                decl_free_expr(&node);
            } else {
                name = pre;
            }
        }
    }
}

// A statement without a type item (its first item after the name is an
// option): the options start there, and the type is the one DECLARE gave
// the name at the innermost block level, up from environment_level, that
// knows it (none when no level does).
void declared_type(const std::string &name, const std::string &first_item, const std::string &rest,
                   int32_t environment_level, value_options &o, std::string &option_text)
{
    std::string word, after;
    text_split_word(first_item, word, after);
    bool is_option = false;
    for (const option_row &r : var_option_table)
        if (word == r.keyword)
            is_option = true;
    if (!is_option)
        return;
    option_text = rest;
    o.type_text.clear();
    ut_var_state &v = vs();
    const int32_t top = environment_level < 0 ? 0 : environment_level > 3 ? 3 : environment_level;
    std::string scan = name;
    index_entry *entry = nullptr;
    value_list_scan(scan, &entry, v.level_ribbons[top]);
    const std::string entry_name = entry && entry->name ? ribbon_text(entry->name, v.level_ribbons[top]) : "";
    for (int32_t level = top; level >= 0; --level) {
        index_entry *found = nullptr;
        ribbon_desc *type = nullptr;
        if (v.level_trees[level] && env_var_lookup(entry, entry_name.c_str(), v.level_ribbons[top],
                                                   v.level_trees[level], v.level_ribbons[level], &found, &type, 0)) {
            if (type)
                o.type_text = ribbon_text(type, v.level_ribbons[level]);
            break;
        }
    }
    value_list_free(&entry);
}

// The option list of an analysed language's round: the first round's when
// the memo applies, else parsed (done set when it does not parse) and kept
// in the memo when the first round's parse said nothing.
int32_t analysed_options(value_options &o, const std::string &option_text, int32_t &done, int32_t language,
                         int32_t case_mode, bool reuse, bool keep, uint64_t shown, var_parse_memo *memo,
                         const std::string &statement_text, const std::string &analysed_name)
{
    if (reuse && memo->options.type_text == o.type_text) {
        o = memo->options;
        return 1;
    }
    if (!var_parse_option_list(option_text.c_str(), o, language)) {
        done = 1;
        return 0;
    }
    // Kept when nothing was said on the way: a message is said again by each
    // round's own parse.
    if (keep && msg_shown_count() == shown) {
        memo->text = statement_text;
        memo->name = analysed_name;
        memo->file = current_file_name();
        memo->language = language;
        memo->case_mode = case_mode;
        memo->line = get_current_line();
        memo->options = o;
        memo->valid = true;
    }
    return 1;
}

// The type questions of an analysed language's round, in one place: the
// analyser's step of the field walk (the done flag), the field's
// reference, its values against its structure, and its type.
int32_t typed_round(var_statement &statement, const std::string &name, const std::string &option_text,
                    std::string &variable, int32_t &field_counter, int32_t &structure, int32_t &generate,
                    int32_t &done, int32_t language)
{
    value_options &o = statement.options;
    int32_t is_const = 0;
    done = ut_writers().check_variable_type(name.c_str(), variable, field_counter, statement, structure, generate,
                                            is_const);
    o.field_aggregate = 0;
    qualified_name_free(&statement.reference);
    if (!parse_variable_reference(variable.c_str(), statement.reference))
        return 0;
    const int32_t indexed = statement.reference ? statement.reference->indexed : 0;
    if (generate) {
        if (!var_check_structure_values(o, generate, option_text.c_str(), structure, indexed, is_const))
            return 0;
        if (generate && !var_resolve_type(statement, variable.c_str(), language))
            return 0;
    }
    return 1;
}

// A round of a script language: the library's own walk of the structure's
// fields (the done flag; nothing to check for a structure whose walk
// reaches no leaf, VARNOTEST), the field's reference (ASMTABERR for an
// indexed one in assembler), the option list and its value lists, and the
// variable's type.
int32_t script_round(var_statement &statement, const std::string &name, const std::string &option_text,
                     std::string &variable, int32_t &field_counter, int32_t &structure, int32_t &generate,
                     int32_t &done, int32_t language)
{
    value_options &o = statement.options;
    int32_t aggregate = 0, first = 0, last = 0;
    done = var_structure_field_next(name.c_str(), o.type_text, variable, field_counter, structure, aggregate, first,
                                    last, o.field_prefix_text, o.field_suffix_text, language);
    o.field_aggregate = aggregate;
    o.field_first = first;
    o.field_last = last;
    o.first_call = field_counter == 1 ? 1 : 0;
    o.fields_done = done;
    // A structure whose walk reached no leaf (it holds itself: STRRECURS
    // said so; or it has no fields) has nothing to check.
    if (const struct_name_entry *unreached = structure ? struct_name_find(o.type_text.c_str()) : nullptr) {
        if (walk_of(unreached).leaves == 0)
            emit_warning_c("VARNOTEST", variable.c_str());
        done = 1;
        return 0;
    }
    qualified_name_free(&statement.reference);
    if (!parse_variable_reference(variable.c_str(), statement.reference))
        return 0;
    const int32_t indexed = statement.reference ? statement.reference->indexed : 0;
    if (language == LANG_ASSEMBLER && indexed) {
        emit_error_c("ASMTABERR", variable.c_str());
        return 0;
    }
    if (!var_parse_option_list(option_text.c_str(), o, language))
        return 0;
    if (!var_check_value_lists(o, generate, language, option_text.c_str(), field_counter, aggregate, structure,
                               indexed))
        return 0;
    if (generate && !var_resolve_type(statement, variable.c_str(), language))
        return 0;
    return 1;
}

// The variable of a script language's round as the program writes it
// (OFFSET kept before it); 0 when it does not analyse or convert.
int32_t script_variable_text(std::string &variable, int32_t language, int32_t case_mode)
{
    std::string word, tail, kept;
    text_split_word(variable, word, tail);
    std::string expression = variable;
    if (word == "OFFSET") {
        kept = word;
        expression = tail;
    }
    operand value;
    std::string converted = expression;
    const bool ok = analyse_expression(expression.c_str(), value, language, case_mode, 0, INCONNU, 0) &&
                    convert_value_text(value, language, case_mode, INCONNU, 6, 0, converted, expression.c_str());
    variable = kept.empty() ? converted : kept + " " + converted;
    return ok ? 1 : 0;
}

} // namespace

// One round of a VAR statement: the name, the type item or the type DECLARE
// gave, the options and the round's field and reference, with the checks
// of their combination; 0 when the round generates nothing (said why).
int32_t var_parse_options(const char *text, int32_t language, int32_t case_mode, var_statement &statement,
                          std::string &variable, int32_t &field_counter, int32_t &structure, int32_t &generate,
                          int32_t &done, int32_t environment_level, var_parse_memo *memo)
{
    value_options &o = statement.options;
    const std::string statement_text = text ? text : "";
    // The first round may leave its results for the later ones.
    const bool reuse = field_counter > 0 && language_analysed(language) &&
                       memo_applies(memo, statement_text, language, case_mode);
    const bool keep = memo && field_counter == 0 && language_analysed(language) &&
                      !text_may_define(statement_text) && !value_names_known();
    if (memo && !reuse)
        memo->valid = false;
    const uint64_t shown = msg_shown_count();
    std::string name, rest;
    if (!text_next_word(statement_text, ",", name, rest, language)) {
        emit_error_c("STXERRTYP", statement_text.c_str());
        done = 1;
        return 0;
    }
    name = str_trimmed(name);
    if (name.empty() || var_name_is_option(name.c_str())) {
        emit_error_c("VARNAMMSG", statement_text.c_str());
        done = 1;
        return 0;
    }
    statement_name(name, language, reuse, memo);
    const std::string analysed_name = name;
    const size_t comma = rest.find(',');
    const std::string first_item = rest.substr(0, comma);
    const std::string remainder = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    o.type_text = first_item.size() < TYPE_ITEM_LIMIT ? first_item : std::string();
    name = case_adjusted(name, case_mode, language);
    std::string option_text = remainder;
    declared_type(name, first_item, rest, environment_level, o, option_text);
    o.type_text = case_adjusted(str_trimmed(o.type_text), case_mode, language);
    name = str_trimmed(name);
    if (language_analysed(language)) {
        if (!analysed_options(o, option_text, done, language, case_mode, reuse, keep, shown, memo, statement_text,
                              analysed_name) ||
            !typed_round(statement, name, option_text, variable, field_counter, structure, generate, done, language))
            return 0;
    } else if (!script_round(statement, name, option_text, variable, field_counter, structure, generate, done,
                             language)) {
        return 0;
    }
    if (o.field_aggregate)
        var_statement_mode_set(o.init_keep);
    if (!language_analysed(language) && !script_variable_text(variable, language, case_mode))
        return 0;
    return 1;
}
