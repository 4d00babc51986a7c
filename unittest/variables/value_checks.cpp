// Scalar checks and the A record of a variable statement.
#include "value_checks.h"

#include "build_variant.h"
#include "check_calls.h"
#include "codetext.h"
#include "constant_fit.h"
#include "constants.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "environments.h"
#include "expr_parse.h"
#include "messages.h"
#include "prepro.h"
#include "statements.h"
#include "textutil.h"
#include "trace_records.h"
#include "type_analysis.h"
#include "ut_library.h"
#include "value_tables.h"
#include "var_text.h"

#include <cstdlib>
#include <cstring>

namespace {

// Whether an operand kind is a constant the check can compare at compile
// time (its bound needs no run-time value).
bool is_constant_kind(operand_kind kind) { return kind == INTEGER_CST || kind == REAL_CST || kind == STRING_CST; }

// Whether one integer constant (signs and parentheses around it) lies
// outside the range of an integral type of `bits` bits: the bound of a
// check is compared as the type holds it, so a constant the type changes
// would be checked against another value.
bool bound_outside_type(const std::string &value, int bits, bool is_unsigned)
{
    if (constant_beyond_width(value, bits, is_unsigned))
        return true;
    std::string text;
    for (char c : value)
        if (c != ' ' && c != '\t' && c != '(' && c != ')')
            text += c;
    bool negative = false;
    size_t i = 0;
    for (; i < text.size() && (text[i] == '-' || text[i] == '+'); ++i)
        negative ^= text[i] == '-';
    const std::string number = text.substr(i);
    const bool hex = number.size() > 1 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X');
    if (number.empty() || number.find_first_of(hex ? ".pP" : ".eE") != std::string::npos)
        return false; // no integer constant, or a floating one (judged whole above)
    if (is_unsigned)
        return negative && number.find_first_not_of("0uUlL") != std::string::npos;
    // within both signednesses' limits: a positive one past the signed half
    return !negative && bits > 1 && constant_beyond_width(value, bits - 1, false);
}

// Whether the checked expression is a character pointer (not an array).
bool checked_string_pointer(const std::string &variable)
{
    scenario_type_class cls = CLASS_UNKNOWN;
    int32_t size = 0;
    decl_ops().expr_type_class(variable.c_str(), decl_current_scope(), "", 0, cls, size);
    return cls == CLASS_STRING_PTR;
}

// Removes the names VA and INIT (both cases) the value texts defined: from
// the preprocessor in the analysed languages (in the order the check or the
// record defined them), from the constant table in the script languages.
void remove_definitions(int32_t language, bool va_first)
{
    if (language_analysed(language)) {
        const char *const va[] = {"VA", "va", "INIT", "init"};
        const char *const init[] = {"INIT", "init", "VA", "va"};
        for (const char *name : va_first ? va : init)
            prepro_line(std::string("#undef ") + name);
    } else {
        constant_remove("VA", language);
        constant_remove("INIT", language);
    }
}

// The values of the last scalar check, kept for the V record of the same
// item (kept_values_begin). The record's analyses would give the same texts:
// it analyses the same texts in the same order, and the preprocessor state
// it sees is the check's once the check has removed its definitions, that is
// when none of the names it defines was known before it.
struct kept_trace {
    bool armed = false;
    bool valid = false;
    std::string element, image, file;
    int32_t line = 0, language = 0, dialect = 0;
    value_options given;                     // the options the check received
    std::string init, ev, delta, min, max;   // the values as traced
};

// The kept values of the current compilation's last scalar check.
kept_trace &kept()
{
    static kept_trace k;
    return k;
}

// The option fields the traces of the values read.
bool same_trace_inputs(const value_options &a, const value_options &b)
{
    return a.init_text == b.init_text && a.ev_text == b.ev_text && a.delta_text == b.delta_text &&
           a.min_text == b.min_text && a.max_text == b.max_text && a.init_keep == b.init_keep &&
           a.init_in == b.init_in && a.init_from == b.init_from && a.ev_in == b.ev_in && a.ev_same == b.ev_same &&
           a.delta_kind == b.delta_kind && a.min_given == b.min_given && a.max_given == b.max_given &&
           a.type_kind == b.type_kind && a.display_format == b.display_format && a.size == b.size;
}

// The current script file's name, as the kept values note their place.
std::string current_file_text()
{
    char file[CURRENT_FILE_SIZE];
    get_current_file(file);
    return file;
}

// Starts keeping a check's values when the check qualifies.
void kept_start(const std::string &checked, const value_options &o, int32_t language, int32_t dialect)
{
    kept_trace &k = kept();
    const bool armed = k.armed;
    k.armed = false;
    k.valid = false;
    if (!armed || !language_analysed(language) || o.init_in || o.init_from || o.ev_in)
        return;
    if (value_names_known())
        return;
    for (const std::string *t : {&checked, &o.init_text, &o.ev_text, &o.delta_text, &o.min_text, &o.max_text})
        if (text_may_define(*t))
            return;
    k.element = checked;
    k.given = o;
    k.language = language;
    k.dialect = dialect;
    k.line = get_current_line();
    k.file = current_file_text();
    k.armed = true;   // until the values are traced
}

// The kept values for the record of element, none when they do not apply;
// forgotten either way.
const kept_trace *kept_take(const std::string &element, const value_options &o, int32_t language, int32_t dialect)
{
    kept_trace &k = kept();
    const bool valid = k.valid;
    k.valid = false;
    k.armed = false;
    if (!valid || k.element != element || k.language != language || k.dialect != dialect ||
        k.line != get_current_line() || !same_trace_inputs(k.given, o) || k.file != current_file_text())
        return nullptr;
    return &k;
}

// "NIL" or "NONIL" when the text is one of these words (in any case), else
// empty.
std::string pointer_word(const std::string &text)
{
    const std::string upper = text_upper(str_trimmed(text));
    return upper == "NIL" || upper == "NONIL" ? upper : std::string();
}

// value_trace_text, or its result known beforehand: the value becomes the
// traced text and the trace gets its part.
int32_t trace_value(const std::string *known, int32_t given, std::string &value, int32_t language,
                    int32_t case_mode, int32_t kind, value_format format, int32_t size, int32_t define,
                    const char *label, std::string &trace, int32_t analyse, int32_t delta_relative = 0)
{
    if (!known)
        return value_trace_text(given, value, language, case_mode, kind, format, size, define, label, trace, analyse,
                                delta_relative);
    if (!given)
        return 1;
    value = *known;
    trace += " " + std::string(label) + "=" + value + ",";
    return 1;
}

// The number of characters of the char array the expression denotes, -1
// when it is no array of known size.
int64_t char_array_size(const std::string &expression)
{
    expr_node *node = analyse_value(expression);
    if (!node)
        return -1;
    const ut_generators &w = ut_writers();
    const int64_t size = w.char_array_size(w.expr_type(node, 1));
    decl_free_expr(&node);
    return size;
}

// The FORM= part of the A and V records: N for an EV ==, C otherwise, then
// the display format's letter and the size (list_classes: pointers display
// as integers too, as in the V records).
std::string format_text(const value_options &o, bool list_classes)
{
    std::string f = std::string("FORM=") + (o.ev_same ? 'N' : 'C');
    const int32_t size = o.size;
    const std::string unsigned_size = std::to_string(size < 0 ? -int64_t(size) : int64_t(size));
    const bool integer_like = list_classes ? o.type_kind == ENTIER || o.type_kind == POINTEUR ||
                                                 o.type_kind == FUNCPOINTEUR
                                           : o.type_kind == ENTIER;
    if (integer_like) {
        switch (o.display_format) {
        case 0: f += "H" + unsigned_size; break;
        case 1: f += "D" + unsigned_size; break;
        case 2: f += "B" + unsigned_size; break;
        case 3: f += "U" + unsigned_size; break;
        case 6: f += (size < 0 ? "D" : "U") + unsigned_size; break;
        case 9: f += "Y" + std::to_string(size); break;
        default: break;
        }
    } else if (o.type_kind == REEL) {
        if (o.display_format == 4)
            f += "F" + unsigned_size;
        else if (o.display_format == 5)
            f += "E" + unsigned_size;
    }
    return f;
}

// INIT part of the A and V records.
int32_t init_part(value_options &o, int32_t language, int32_t dialect, std::string &part, bool list_record,
                  const kept_trace *known = nullptr)
{
    if (o.init_in)
        return in_list_trace_text(1, o.init_text, language, dialect, o.type_kind, o.display_format, o.size, 1, "INIT",
                                  part);
    if (o.init_from)
        return gene_init_values(1, o.init_text, o.from_kind, language, dialect, o.type_kind, o.display_format, o.size, 1,
                                "INIT=FROM", part);
    if (o.init_keep && o.init_text.empty()) {
        part += "INIT=? ,";
        return 1;
    }
    std::string piece;
    const int32_t ok = trace_value(known ? &known->init : nullptr, !o.init_text.empty(), o.init_text, language,
                                   dialect, o.type_kind, o.display_format, o.size, 1, "INIT", piece, 1);
    if (o.init_keep) {
        const size_t equal = piece.find('=');
        if (equal != std::string::npos) {
            piece.insert(equal + 1, "? ");
            if (list_record && equal + 3 >= piece.size())
                piece += ",";
        }
    }
    part += piece;
    return ok;
}

// EV, DELTA, MIN and MAX of the records, and the EV part.
int32_t ev_part(value_options &o, int32_t language, int32_t dialect, std::string &part,
                const kept_trace *known = nullptr)
{
    std::string scratch;
    int32_t ok = 1;
    if (o.ev_in) {
        ok = in_list_trace_text(1, o.ev_text, language, dialect, o.type_kind, o.display_format, o.size, 1, "VA",
                                scratch);
    } else if (o.ev_same && o.ev_text.empty()) {
        o.ev_text = "? ";
        if (o.aux_flag_1)
            o.ev_text += o.ev_arrow_text;
    } else {
        ok = trace_value(known ? &known->ev : nullptr, !o.ev_text.empty(), o.ev_text, language, dialect, o.type_kind,
                         o.display_format, o.size, 1, "VA", scratch, 1);
        if (o.ev_same)
            o.ev_text = "? " + o.ev_text;
    }
    ok &= trace_value(known ? &known->delta : nullptr, o.delta_kind != 0, o.delta_text, language, dialect,
                      o.type_kind, o.display_format, o.size, 0, "DELTA", scratch, 1, o.delta_kind == 1);
    ok &= trace_value(known ? &known->min : nullptr, o.min_given, o.min_text, language, dialect, o.type_kind,
                      o.display_format, o.size, 0, "MIN", scratch, 1);
    ok &= trace_value(known ? &known->max : nullptr, o.max_given, o.max_text, language, dialect, o.type_kind,
                      o.display_format, o.size, 0, "MAX", scratch, 1);
    if (o.ev_in)
        part += " VA IN (" + std::to_string(o.ev_link_loop[1]) + ") " + o.ev_text;
    else if (o.ev_given)
        part += " VA=" + o.ev_text + (o.delta_kind ? " +/- " + o.delta_text : std::string());
    else
        part += " VA=" + o.min_text + "<=VA<=" + o.max_text;
    return ok;
}

} // namespace

// Cut into lines of 132 characters, each continuation led by '&'.
void tdc_write_long_record(const std::string &record)
{
    std::string rest = record;
    while (rest.size() > 132) {
        tdc_write_record(rest.substr(0, 132));
        rest = "&" + rest.substr(132);
    }
    tdc_write_record(rest);
}

namespace {

// The text of an item or a value in a script language as the program writes
// it: analysed and converted for the variable's type; false when it does
// not analyse or convert (the text is left alone).
bool script_value_text(std::string &text, const value_options &o, int32_t language, int32_t dialect)
{
    operand op;
    std::string converted = text;
    if (!analyse_expression(text.c_str(), op, language, dialect, 0, o.type_kind, o.size) ||
        !convert_value_text(op, language, dialect, o.type_kind, o.display_format, o.size, converted, text.c_str()))
        return false;
    text = converted;
    return true;
}

// Traces the check's values (INIT, EV, DELTA, MIN, MAX) as value_trace_text
// makes them, the selection tables' names restored afterwards, and keeps
// them for the V record when nothing was said since shown; 1 when every
// value traced.
int32_t trace_check_values(value_options &o, const std::string &variable, int32_t tables, uint64_t shown,
                           int32_t language, int32_t dialect)
{
    std::string scratch;
    int32_t ok = 1;
    // The names of the library's selection tables are used as they are
    // defined, whatever the script language's case rule.
    const std::string init_table = o.init_text, ev_table = o.ev_text;
    if (!(o.init_keep && o.init_text.empty()))
        ok = value_trace_text(!o.init_text.empty(), o.init_text, language, dialect, o.type_kind, o.display_format,
                              o.size, 1, "INIT", scratch, 1);
    if (!(o.ev_same && o.ev_text.empty()))
        ok &= value_trace_text(!o.ev_text.empty(), o.ev_text, language, dialect, o.type_kind, o.display_format, o.size,
                               1, "VA", scratch, 1);
    if (tables & INIT_TABLE)
        o.init_text = init_table;
    if (tables & EV_TABLE)
        o.ev_text = ev_table;
    ok &= value_trace_text(o.delta_kind != 0, o.delta_text, language, dialect, o.type_kind, o.display_format, o.size,
                           0, "DELTA", scratch, 1, o.delta_kind == 1);
    ok &= value_trace_text(o.min_given, o.min_text, language, dialect, o.type_kind, o.display_format, o.size, 0, "MIN",
                           scratch, 1);
    ok &= value_trace_text(o.max_given, o.max_text, language, dialect, o.type_kind, o.display_format, o.size, 0, "MAX",
                           scratch, 1);
    if (kept_trace &k = kept(); k.armed) {
        k.armed = false;
        if (ok && msg_shown_count() == shown) {
            k.image = variable;
            k.init = o.init_text;
            k.ev = o.ev_text;
            k.delta = o.delta_text;
            k.min = o.min_text;
            k.max = o.max_text;
            k.valid = true;
        }
    }
    return ok;
}

// A bound EV - DELTA or EV + DELTA of a script language folded into the
// constant it makes (result: the caller's scratch operand), left as it is
// when the operation or the conversion fails.
void fold_delta_bound(std::string &bound, operand &result, const operand &ev, const operand &delta, const char *op,
                      const value_options &o, int32_t language, int32_t dialect)
{
    apply_binary_operator(result, ev, delta, op, language, o.type_kind, o.size);
    std::string text = bound;
    if (result.kind != ERROR &&
        convert_value_text(result, language, dialect, o.type_kind, 6, o.size, text, bound.c_str()))
        bound = text;
}

// The bounds of the check: MIN and MAX where given, else EV, widened by a
// DELTA made absolute.
void delta_bounds(value_options &o, std::string &low, std::string &high, int32_t language, int32_t dialect,
                  bool analysed)
{
    low = o.min_text;
    high = o.max_text;
    if (!o.delta_kind) {
        if (!o.min_given)
            low = o.ev_text;
        if (!o.max_given)
            high = o.ev_text;
        return;
    }
    if (analysed) {
        std::string absolute = o.delta_text + ">=0?" + o.delta_text + ":-(" + o.delta_text + ")";
        if (analysed_image(absolute))
            o.delta_text = absolute;
    }
    if (!o.min_given) {
        low = "(" + o.ev_text + ") - (" + o.delta_text + ")";
        if (analysed)
            analysed_image(low);
    }
    if (!o.max_given) {
        high = "(" + o.ev_text + ") + (" + o.delta_text + ")";
        if (analysed)
            analysed_image(high);
    }
    if (analysed)
        return;
    operand ev, delta, result;
    if (analyse_expression(o.ev_text.c_str(), ev, language, dialect, 0, o.type_kind, o.size) &&
        analyse_expression(o.delta_text.c_str(), delta, language, dialect, 0, o.type_kind, o.size) &&
        operand_absolute(delta, language)) {
        if (!o.min_given)
            fold_delta_bound(low, result, ev, delta, "-", o, language, dialect);
        if (!o.max_given)
            fold_delta_bound(high, result, ev, delta, "+", o, language, dialect);
    }
}

// Whether the variable's type is a truth value (bool, _Bool): it holds 0
// and 1 only, whatever its size.
bool truth_type(const value_options &o)
{
    std::string rest = o.type_text;
    for (const char *qualifier : {"const ", "volatile "})
        for (size_t at; (at = rest.find(qualifier)) != std::string::npos;)
            rest.erase(at, std::strlen(qualifier));
    rest = str_trimmed(rest);
    return rest == "bool" || rest == "_Bool";
}

// The width of the values the variable's integral type holds, and whether
// they are unsigned: one unsigned bit for a truth value.
int value_width(const value_options &o, bool &is_unsigned)
{
    if (truth_type(o)) {
        is_unsigned = true;
        return 1;
    }
    is_unsigned = o.size > 0;
    return o.type_text.find("long") != std::string::npos ? 64 : std::abs(o.size);
}

// Whether a constant EV, MIN or MAX is one the variable's integral type
// cannot hold: the check would compare with the value the type makes of it.
bool bound_beyond_type(const value_options &o, int32_t tables)
{
    bool is_unsigned = false;
    const int bits = value_width(o, is_unsigned);
    const bool ev_bound = !(o.ev_same && o.ev_text.empty()) && !(tables & EV_TABLE);
    return (ev_bound && bound_outside_type(o.ev_text, bits, is_unsigned)) ||
           (o.min_given && bound_outside_type(o.min_text, bits, is_unsigned)) ||
           (o.max_given && bound_outside_type(o.max_text, bits, is_unsigned));
}

// The bounds analysed (their images, and whether each is known at run time
// only) and, where the analyser has their types, checked against the
// variable's kind; in the script languages converted, unless a selection
// table stands for them, and a MIN above the MAX warned of (MINMAXVAL).
void analyse_bounds(const value_options &o, std::string &low, int32_t &low_runtime, std::string &high,
                    int32_t &high_runtime, int32_t tables, int32_t language, int32_t dialect, bool analysed)
{
    if (o.ev_same && o.ev_text.empty()) {
        low.clear();
        high.clear();
        return;
    }
    if (analysed) {
        // Equal bounds (an EV without DELTA) analyse alike: the high one
        // takes the low one's result when that said nothing.
        const bool same = low == high;
        const uint64_t before = msg_shown_count();
        for (std::pair<std::string *, int32_t *> bound : {std::pair{&low, &low_runtime}, std::pair{&high, &high_runtime}}) {
            if (bound.first == &high && same && msg_shown_count() == before) {
                high = low;
                high_runtime = low_runtime;
                break;
            }
            expr_node *node = analyse_value(*bound.first);
            if (node) {
                *bound.first = expr_image(node);
                *bound.second = is_constant_kind(type_operand_kind(node)) ? 0 : 1;
                if (const type_node *type = ut_writers().expr_type(node, 1))
                    check_kind_compatible(ut_writers().type_kind_of(type), o.type_kind, bound.first->c_str());
                decl_free_expr(&node);
            }
        }
        return;
    }
    operand min_op, max_op;
    const bool have_min = analyse_expression(low.c_str(), min_op, language, dialect, 0, o.type_kind, o.size);
    const bool have_max = analyse_expression(high.c_str(), max_op, language, dialect, 0, o.type_kind, o.size);
    const bool low_table = (tables & EV_TABLE) && !o.min_given;
    const bool high_table = (tables & EV_TABLE) && !o.max_given;
    // A bound the script analysed: converted for the variable's type unless
    // a selection table stands for it, and known at run time only unless a
    // constant.
    const auto take_bound = [&](const operand &op, bool table, std::string &bound, int32_t &runtime) {
        std::string text = bound;
        if (!table && convert_value_text(op, language, dialect, o.type_kind, o.display_format, o.size, text,
                                         bound.c_str()))
            bound = text;
        runtime = is_constant_kind(op.kind) ? 0 : 1;
    };
    if (have_min)
        take_bound(min_op, low_table, low, low_runtime);
    if (have_max)
        take_bound(max_op, high_table, high, high_runtime);
    if (have_min && have_max && min_op.kind == max_op.kind) {
        bool wrong = false;
        if (min_op.kind == INTEGER_CST)
            wrong = pint_compare(min_op.integer, max_op.integer) > 0;
        else if (min_op.kind == REAL_CST)
            wrong = preal_compare(min_op.real, max_op.real) > 0;
        else if (min_op.kind == STRING_CST)
            wrong = min_op.text > max_op.text;
        if (wrong)
            emit_warning_c("MINMAXVAL", "");
    }
}

// The INIT text of the check and whether its value is printed (a value
// known at run time only, where the check has its INIT checked); false when
// the constant is refused: INIOUTRAN for one the variable's integral type
// cannot hold, INISTRLNG for a string longer than its char array.
bool init_value(const value_options &o, const std::string &variable, int32_t no_init_check, std::string &init,
                int32_t &init_print, int32_t language, int32_t dialect, bool analysed)
{
    if (o.init_keep && o.init_text.empty())
        return true;
    init = o.init_text;
    operand_kind init_kind = IRREDUCTIBLE_EXPRESSION;
    if (analysed) {
        expr_node *node = analyse_value(init);
        if (node) {
            init = expr_image(node);
            init_kind = type_operand_kind(node);
            decl_free_expr(&node);
        }
    } else {
        operand op;
        if (analyse_expression(init.c_str(), op, language, dialect, 0, o.type_kind, o.size))
            init_kind = op.kind;
    }
    init_print = !is_constant_kind(init_kind) && !no_init_check ? 1 : 0;
    // A constant the variable's integral type cannot hold would be changed
    // by the assignment (and the compiler warns of it).
    if (analysed && !o.init_keep && (init_kind == INTEGER_CST || init_kind == REAL_CST) &&
        (o.type_kind == ENTIER || o.type_kind == CARACTERE) && (o.size != 0 || truth_type(o))) {
        bool is_unsigned = false;
        const int bits = value_width(o, is_unsigned);
        if (truth_type(o) ? bound_outside_type(init, bits, true) : constant_beyond_width(init, bits, is_unsigned)) {
            emit_error_c("INIOUTRAN", variable.c_str());
            return false;
        }
    }
    // A constant string longer than the char array it initialises would
    // overrun the array at run time.
    if (analysed && !o.init_keep && o.type_kind == CHAINE && init_kind == STRING_CST) {
        const int64_t length = c_string_literal_length(init);
        const int64_t size = char_array_size(variable);
        if (length >= 0 && size >= 0 && length + 1 > size) {
            emit_error_c("INISTRLNG", variable.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

// One scalar's check: the item and its values analysed and traced, the
// bounds made of EV, DELTA, MIN and MAX, the INIT value, and the calls the
// build writes for them; the preprocessor names the values defined are
// removed on every way out. 0 when the check cannot be written (said why).
int32_t gen_value_check(const std::string &checked, const var_statement &statement, int32_t number,
                        const std::string &index_text, int32_t language, int32_t dialect, int32_t no_init_check,
                        int32_t tables)
{
    value_options o = statement.options;
    std::string variable = checked;
    kept_start(checked, o, language, dialect);
    const uint64_t shown = msg_shown_count();
    if (language_analysed(language)) {
        if (!analysed_image(variable)) {
            kept().armed = false;
            return 0;
        }
    } else if (!script_value_text(variable, o, language, dialect)) {
        return 0;
    }
    if (!trace_check_values(o, variable, tables, shown, language, dialect)) {
        remove_definitions(language, true);
        return 0;
    }
    const bool analysed = language_analysed(language) != 0;
    std::string low, high;
    delta_bounds(o, low, high, language, dialect, analysed);
    if (analysed && (o.type_kind == ENTIER || o.type_kind == CARACTERE) && (o.size != 0 || truth_type(o)) &&
        !o.ev_in && bound_beyond_type(o, tables)) {
        emit_error_c("INIOUTRAN", variable.c_str());
        remove_definitions(language, true);
        return 0;
    }
    int32_t low_runtime = 1, high_runtime = 1;
    analyse_bounds(o, low, low_runtime, high, high_runtime, tables, language, dialect, analysed);
    std::string init;
    int32_t init_print = 0;
    if (!init_value(o, variable, no_init_check, init, init_print, language, dialect, analysed)) {
        remove_definitions(language, true);
        return 0;
    }
    // NIL and NONIL as the script wrote them: the preprocessor has made
    // them the run time's addresses, and NONIL is no value to assign.
    // A string pointer against NIL or NONIL is a check of the pointer: its
    // characters are no value to compare with them (in C they would be
    // read through the address).
    const bool string_address = analysed && (o.type_kind == PTR_CHAINE || o.type_kind == CHAINE) &&
                                !pointer_word(statement.options.ev_written).empty() && !o.ev_in && !o.min_given &&
                                !o.max_given && !o.delta_kind && checked_string_pointer(variable);
    if (string_address)
        o.type_kind = POINTEUR;
    if (analysed && (o.type_kind == POINTEUR || o.type_kind == PTR_CHAINE)) {
        const std::string init_word = pointer_word(statement.options.init_written);
        if (!init.empty() && !init_word.empty())
            init = init_word;
        const std::string ev_word = pointer_word(statement.options.ev_written);
        if (!ev_word.empty() && !o.ev_in && !o.min_given && !o.max_given && !o.delta_kind)
            low = high = ev_word;
    }
    ut_writers().scalar_value_calls(variable, init, low, low_runtime, high, high_runtime, o, number, index_text,
                                    init_print, low_runtime || high_runtime ? 1 : 0);
    remove_definitions(language, true);
    return 1;
}

// The A record of a statement checked over a range as a whole: its name
// without unnamed-structure prefixes, its format and its INIT and EV parts.
void gene_var_trace_text(var_statement &statement, int32_t &r, int32_t language, int32_t dialect,
                         const std::string &name)
{
    value_options &o = statement.options;
    std::string record = "A" + std::to_string(r);
    ++r;
    std::string init;
    init_part(o, language, dialect, init, false);
    record += " " + unnamed_removed(name) + " RA=" + format_text(o, false) + "," + init;
    ev_part(o, language, dialect, record);
    tdc_write_long_record(record);
    remove_definitions(language, false);
}

// The E12 and V records of one element: its image and values taken from
// its check where it kept them, analysed again otherwise. An element that
// does not analyse writes nothing and takes no number; one whose values do
// not trace leaves its number unused. The statement's record budget shrinks
// by one either way.
void gene_list_trace_text(const std::string &element, const value_options &options, int32_t &r, int32_t language,
                          int32_t dialect)
{
    int64_t &budget = ut_lib().variables.record_budget;
    if (budget > 0)
        --budget;
    value_options o = options;
    std::string expression = element;
    const kept_trace *known = kept_take(element, options, language, dialect);
    if (known) {
        expression = known->image;
    } else if (language_analysed(language)) {
        if (!analysed_image(expression))
            return;
    } else if (!script_value_text(expression, o, language, dialect)) {
        return;
    }
    std::string init;
    int32_t ok = init_part(o, language, dialect, init, true, known);
    std::string record = format_text(o, true) + "," + init;
    ok &= ev_part(o, language, dialect, record, known);
    if (ok) {
        // An environment variable being instantiated has written its own.
        if (!env_state().instantiation_mark) {
            const input_file_frame *frame = ut_lib().input.frame;
            tdc_write_record("E12 " + std::to_string(frame ? frame->file_number : 0) + " " +
                             std::to_string(get_current_line()));
        }
        tdc_write_long_record("V" + std::to_string(r) + " " + expression + " RA=" + record + ",");
    }
    // With the values known nothing was defined: the check removed its own.
    if (!known)
        remove_definitions(language, false);
    ++r;
}

// Arms the keeping of the next scalar check's values.
void kept_values_begin()
{
    kept().armed = true;
    kept().valid = false;
}

// Forgets kept values the records did not take.
void kept_values_end()
{
    kept().armed = false;
    kept().valid = false;
}
