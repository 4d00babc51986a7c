// The run-time calls of the checks, and the value macros of one scalar.
#include "check_calls.h"

#include "build_variant.h"
#include "constants.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "expr_parse.h"
#include "statements.h"
#include "type_analysis.h"
#include "ut_library.h"
#include "messages.h"
#include "output.h"
#include "textutil.h"
#include "trace_records.h"
#include "var_text.h"

#include <cstdlib>
#include <cstring>

namespace {

std::string num(int32_t n) { return std::to_string(n); }

void block(const std::string &line, int32_t language) { out_write_block_folded(line.c_str(), language); }

// Ends the try block that open_try began. The closing call is written inside that try, so when a
// statement throws at run time the closing call is skipped and only ERV_CPP runs, with the same
// number. For CLOSE_BRA_CPP and 12 the catch part holds orlim_run.ERV_CPP(12);.
void close_try(const char *call, int32_t n, int32_t language)
{
    block(std::string("orlim_run.") + call + "(" + num(n) + ");", language);
    block("} catch (...) {", 6);
    block("orlim_run.ERV_CPP(" + num(n) + ");", language);
    block("}", 6);
}

// Leaves the generated try block open, so each call needs a later close_try, properly nested with
// the others, or the braces of the test program do not balance. The opening run-time call itself
// is already covered by the try.
void open_try(const char *call, int32_t n, int32_t language)
{
    block("try {", language);
    block(std::string("orlim_run.") + call + "(" + num(n) + ");", language);
}

// The result carries its leading comma because it is appended straight after the record number as
// one more argument; format 1, like any value but 0 and 2, gives base 10.
const char *display_base(int32_t format)
{
    switch (format) {
    case 0: return ",16";
    case 2: return ",2";
    default: return ",10";
    }
}

// A string value as the declaration analyser writes it.
std::string normalised_string(const std::string &value)
{
    std::string text = value;
    // The analyser works on a copy, so a value it cannot analyse is passed on exactly as it was
    // written.
    if (!analysed_image(text))
        return value;
    return text;
}

// Whether the checked expression is a character pointer (not an array): a
// string value is then assigned to it, never copied to where it points.
bool string_pointer(const std::string &variable)
{
    expr_node *node = analyse_value(variable);
    const type_node *type = node ? ut_writers().expr_type(node, 1) : nullptr;
    // Stays unknown when the expression cannot be analysed or has no type; the answer is then
    // false and the caller copies the string instead of assigning a pointer.
    scenario_type_class cls = CLASS_UNKNOWN;
    if (type) {
        std::string text, suffix;
        decl_type_text(type, cls, text, suffix);
    }
    decl_free_expr(&node);
    return cls == CLASS_STRING_PTR;
}

// The language of a statement's values: what the record was parsed for.
int32_t language_of_record(const var_statement &) { return ut_lib().variables.statement_language; }

// True only for a step proved to be a constant zero. A variable step, or one that cannot be
// analysed, gives false and its division is left to run time.
bool step_is_zero(const std::string &step, int32_t language)
{
    if (language_analysed(language)) {
        std::string pre;
        if (!prepro_value(step, pre) || pre.empty())
            return false;
        expr_node *node = analyse_value(pre);
        if (!node)
            return false;
        bool zero = false;
        const operand_kind kind = type_operand_kind(node);
        if (kind == INTEGER_CST) {
            // Starts at 1 so that an evaluation that stores nothing is not taken for a zero step.
            int32_t v = 1;
            decl_ops().eval_const_expr(node, &v);
            zero = v == 0;
        } else if (kind == REAL_CST) {
            // A real constant is judged by its written image: 0.00 reads as 0.0 and counts as
            // zero.
            zero = strtod(expr_image(node).c_str(), nullptr) == 0.0;
        }
        decl_free_expr(&node);
        return zero;
    }
    operand op;
    if (!analyse_expression(step.c_str(), op, language, 0, 0, ENTIER, 8))
        return false;
    if (op.kind == INTEGER_CST)
        return pint_compare(op.integer, pint_zero) == 0;
    if (op.kind == REAL_CST) {
        std::string text;
        // The real operand is turned into text first so that strtod can compare it with zero, as
        // for an analysed language.
        convert_value_text(op, 5, 0, REEL, 6, 8, text, "");
        return strtod(text.c_str(), nullptr) == 0.0;
    }
    return false;
}

} // namespace

void gen_open_bracket(int32_t n, int32_t language) { open_try("OPEN_BRA_CPP", n, language); }
void gen_close_bracket(int32_t n, int32_t language) { close_try("CLOSE_BRA_CPP", n, language); }
void gen_set_mode_cst(int32_t n, int32_t language) { open_try("SET_MODE_CST_CPP", n, language); }
void gen_unset_mode_cst(int32_t n, int32_t language) { close_try("UNSET_MODE_CST_CPP", n, language); }
void gen_set_mode_tab(int32_t n, int32_t language) { open_try("SET_MODE_TAB_CPP", n, language); }
void gen_unset_mode_tab(int32_t n, int32_t language) { close_try("UNSET_MODE_TAB_CPP", n, language); }

std::string pointer_check_value(const std::string &low)
{
    const std::string upper = text_upper(low);
    return upper == "NIL" || upper == "NONIL" ? upper : low;
}

// Handles two kinds of repetition: a list of values (init_in), whose count is known, and a range
// (init_from), whose count may have to be computed at run time. A statement with neither writes
// nothing and leaves r as it was.
void gen_dcl_fac_rep(const var_statement &statement, int32_t &r)
{
    const value_options &o = statement.options;
    if (o.init_in) {
        // A linked list writes R0 and takes no correspondence number, so r is not advanced.
        if (!o.init_link_text.empty()) {
            tdc_write_record("R0 " + num(o.init_link_loop[0]));
            return;
        }
        tdc_write_record("R" + num(r) + " " + num(o.init_count));
        ++r;
        return;
    }
    if (!o.init_from)
        return;
    // Kept before r advances, because the run-time count must bear the number of the R record
    // written next.
    const int32_t number = r;
    // A count of 0 stands for one not known yet and is written as a question mark.
    tdc_write_record("R" + num(r) + (o.init_count ? " " + num(o.init_count) : std::string(" ?")));
    ++r;
    if (o.from_kind != 0 || o.init_count != 0)
        return;
    // The text is first, last, step. With 0, 10, 2 the generated count is (int)((10 - (0))/2 + 1),
    // which is 6. The first bound is put in parentheses so that a bound such as a-b is subtracted
    // whole.
    std::string first, rest, last, step;
    text_next_word(o.init_text, ",", first, rest, 6);
    text_next_word(rest, ",", last, step, 6);
    // The count divides by the step: a constant step 0 is refused here.
    if (step_is_zero(str_trimmed(step), language_of_record(statement))) {
        // The R record is already written and r already advanced at this point; only the run-time
        // count is left out.
        if (language_analysed(language_of_record(statement)))
            emit_error_c("INCREMENT", str_trimmed(step).c_str());
        return;
    }
    ut_writers().fac_rep_line(number, ("(int)((" + str_trimmed(last) + " - (" + str_trimmed(first) + "))/" +
                                       str_trimmed(step) + " + 1)")
                                          .c_str());
}

std::string parenthesize_if_operator(const std::string &text)
{
    // Every character that begins or makes up a unary or binary operator of
    // C and C++: a cast binds tighter than all of them.
    return text.find_first_of("!%&*+-/:<=>?^|~") != std::string::npos ? "(" + text + ")" : text;
}

// Writes the check through the block output, then the initialisation and the value print through
// the text output. low and high are references and may come back changed: parenthesised,
// normalised, or replaced by a placeholder.
void gen_scalar_value_calls(const std::string &variable, const std::string &init_value, std::string &low, int32_t,
                            std::string &high, int32_t, const value_options &o, int32_t number,
                            const std::string &index_text, int32_t init_print, int32_t runtime)
{
    // With no expected value at all the first argument is forced to 0 even if runtime is 1, and
    // each case below puts in a placeholder, since an empty cast such as (long)() would not
    // compile.
    const bool same_empty = o.ev_same && low.empty() && high.empty();
    const std::string a = runtime == 1 && !same_empty ? "1" : "0";
    const bool real = o.type_kind == REEL;
    const std::string m = o.ev_same ? ",1," : real ? ",0, " : ",0,";
    // With index text i and number 5 this gives i+5; with no index text it gives +5, still a valid
    // expression.
    const std::string b = index_text + "+" + num(number);
    const std::string base = display_base(o.display_format);
    std::string c;
    switch (o.type_kind) {
    case ENTIER: {
        std::string t;
        // The operands need parentheses before the cast is put in front: for type int and low a+1
        // the argument becomes (long)((int)(a+1)), where (int)a+1 would convert a alone.
        if (!o.type_text.empty() && o.type_text != "long") {
            t = "(" + o.type_text + ")";
            low = parenthesize_if_operator(low);
            high = parenthesize_if_operator(high);
        }
        if (same_empty)
            low = high = "0";
        // The first letter of the type name alone selects the unsigned call and cast; an empty
        // name means signed.
        const bool is_unsigned = !o.type_french_name.empty() && o.type_french_name[0] == 'u';
        const std::string cast = is_unsigned ? "(unsigned long)(" : "(long)(";
        c = std::string(is_unsigned ? "orlim_run.EDV_UNSIGNED_CPP(" : "orlim_run.EDV_INTEGER_CPP(") + a + m + cast +
            variable + ")," + b + base + ", " + cast + t + low + ")" + ", " + cast + t + high + ")" + ");";
        break;
    }
    case CARACTERE:
        if (same_empty)
            low = high = "' '";
        c = "orlim_run.EDV_CHAR_CPP(" + a + m + "(char)(" + variable + ")," + b + ",(char)(" + low + "),(char)(" +
            high + "));";
        break;
    case REEL: {
        if (same_empty)
            low = high = "0.0";
        const char first = o.type_french_name.empty() ? 0 : o.type_french_name[0];
        // Only d and l select double and long double; any other first letter, or an empty name, is
        // checked as float.
        const char *function = first == 'd'   ? "orlim_run.EDV_DOUBLE_CPP("
                               : first == 'l' ? "orlim_run.EDV_LONG_DOUBLE_CPP("
                                              : "orlim_run.EDV_FLOAT_CPP(";
        const std::string cast = first == 'd' ? "(double)(" : first == 'l' ? "(long double)(" : "(float)(";
        c = function + a + m + cast + variable + ")," + b + "," + cast + low + ")" + "," + cast + high + ")" + ");";
        break;
    }
    case CHAINE:
    case PTR_CHAINE:
        if (same_empty) {
            low = high = "\"\"";
        } else {
            low = normalised_string(low);
            high = normalised_string(high);
        }
        c = "orlim_run.EDV_STR_CPP(" + a + m + "(const char *)(" + variable + ")," + b + ",orlim_run.CONCAT_STR_CPP(" +
            low + ",(char *)0),orlim_run.CONCAT_STR_CPP(" + high + ",(char *)0));";
        break;
    // A pointer check has one expected value: high never enters the call.
    case POINTEUR: {
        if (same_empty)
            low = "NIL";
        const std::string value = pointer_check_value(low);
        c = "orlim_run.EDV_POINTER_CPP(" + a + m + "(void*)(" + variable + ")," + b + ",(void*)(" + value + "));";
        break;
    }
    // Booleans have no case of their own and come here, so they are checked as long integers
    // although they are printed by PTU_BOOLEAN_CPP below.
    default:
        if (same_empty)
            low = high = "0";
        c = "orlim_run.EDV_INTEGER_CPP(" + a + m + "(long)(" + variable + ")," + b + base + ", " + "(long)(" + low +
            ")" + ", " + "(long)(" + high + ")" + ");";
        break;
    }
    // Each scalar has its own try with an empty catch, so an exception while evaluating one does
    // not reach the surrounding try and skip the checks that follow.
    block("try {", 6);
    block(c, 6);
    block(" } catch (...) { }", 6);
    if (!o.init_keep) {
        std::string line;
        // NIL can be assigned once cast to the pointer's type, but NONIL names no particular
        // address: it gives a warning, and line stays empty so that no assignment is written.
        if (o.type_kind == POINTEUR || o.type_kind == PTR_CHAINE) {
            const std::string upper = text_upper(init_value);
            if (upper == "NIL")
                line = variable + " = (" + o.type_text + ")NIL;";
            else if (upper == "NONIL")
                emit_warning_c("POINOINIT", variable.c_str());
            else
                line = variable + " = (" + o.type_text + ")(" + init_value + ");";
        } else if (o.type_kind == CHAINE && string_pointer(variable)) {
            line = variable + " = (char *)(" + normalised_string(init_value) + ");";
        } else if (o.type_kind == CHAINE) {
            // A character array cannot be assigned in C++, so its contents are set by a run-time
            // call, which also receives init_print as 1 or 0.
            line = "orlim_run.INI_STR_CPP((char *)(" + variable + (init_print ? "), 1, " : "), 0, ") + b +
                   " , orlim_run.CONCAT_STR_CPP(" + normalised_string(init_value) + ",(char *)0));";
        } else {
            line = variable + " = " + init_value + ";";
        }
        if (!line.empty())
            out_write_text_folded(line.c_str(), 6);
    }
    if (init_print) {
        // The print follows the assignment in the same output, so it shows the value after
        // initialisation.
        std::string line;
        const char first = o.type_french_name.empty() ? 0 : o.type_french_name[0];
        switch (o.type_kind) {
        case ENTIER:
            if (first == 'u') {
                line = "orlim_run.PTU_UNSIGNED_CPP((unsigned long)(" + variable + ")," + b + base + ");";
                break;
            }
            line = "orlim_run.PTU_INTEGER_CPP((long)(" + variable + ")," + b + base + ");";
            break;
        case BOOLEEN: line = "orlim_run.PTU_BOOLEAN_CPP(" + variable + "," + b + ");"; break;
        case CARACTERE: line = "orlim_run.PTU_CHAR_CPP((char)(" + variable + ")," + b + ");"; break;
        case REEL:
            line = std::string(first == 'd'   ? "orlim_run.PTU_DOUBLE_CPP((double)("
                               : first == 'l' ? "orlim_run.PTU_LONG_DOUBLE_CPP((long double)("
                                              : "orlim_run.PTU_FLOAT_CPP((float)(") +
                   variable + ")," + b + ");";
            break;
        case CHAINE:
        case POINTEUR:
        case PTR_CHAINE: break;
        default: line = "orlim_run.PTU_INTEGER_CPP((long)(" + variable + ")," + b + base + ");"; break;
        }
        out_write_text_folded(line.c_str(), 6);
    }
}

// Both bounds are included and a direction of 0 counts upwards. From 0 to 9 on i gives for( i=0;i
// <= 9;++i){, while a negative direction from 9 to 0 gives for( i=9;i >= 0;--i){.
void gen_index_loop_open(const std::string &from, const std::string &to, int32_t direction, const std::string &index,
                         int32_t flag)
{
    const std::string line = "for( " + index + "=" + from + ";" + index +
                             (direction >= 0 ? " <= " + to + ";++" + index : " >= " + to + ";--" + index) + "){";
    const int32_t quoting = ut_writers().quoting_language;
    // The loop always goes to the block output, which holds the checks; flag 0 repeats it in the
    // text output, so that the initialisations and prints run over the same indexes.
    if (flag == 0)
        out_write_text_folded(line.c_str(), quoting);
    out_write_block_folded(line.c_str(), quoting);
}

// Needs the same flag as the matching gen_index_loop_open, or the text output gets a brace too
// many or too few.
void gen_index_loop_close(const std::string &, const std::string &, int32_t, const std::string &, int32_t flag)
{
    const int32_t quoting = ut_writers().quoting_language;
    if (flag == 0)
        out_write_text_folded("}", quoting);
    out_write_block_folded("}", quoting);
}

