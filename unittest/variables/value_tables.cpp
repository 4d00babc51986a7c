// Selection tables, value loops, their preparation and the trace fragments
// of the value forms.
#include "value_tables.h"

#include "blocks.h"
#include "build_variant.h"
#include "codetext.h"
#include "constant_fit.h"
#include "constants.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "expr_parse.h"
#include "messages.h"
#include "output.h"
#include "statements.h"
#include "sysio.h"
#include "textutil.h"
#include "type_analysis.h"
#include "ut_library.h"
#include "var_text.h"

#include <cstdlib>
#include <vector>

namespace {

// The two accessors below reach shared state: this one holds the loop depth, the loop variable and
// the counter of the tables that open a loop, the next one the other table counter and the loop
// names by depth. Every generator here numbers its output from them, so the order of calls decides
// the names that are written.
ut_statement_state &st() { return ut_statements(); }
ut_var_state &vs() { return ut_lib().variables; }
std::string num(int64_t n) { return std::to_string(n); }

// Writes a table text into the tables file and lets the preprocessor see it.
void table_write(const std::string &text)
{
    out_write_folded(text.c_str(), 6);
    prepro_line(text);
}

// Builds one macro that picks a value by loop index through nested conditionals. With number 1,
// loop 2 and the values 3,5,7 the head word tab_vain gives "#define tab_vain1(J2) (J2 == 1 ? 3
// :(J2 == 2 ? 5 :7))". The index counts from 1, and the last value has no test of its own: an
// index matching none of the others yields it.
void selection_table(const char *head_word, int32_t number, int32_t loop, const std::string &cast,
                     const std::string &values, int32_t kind)
{
    const std::string j = "J" + num(loop);
    std::string head = std::string("#define ") + head_word + num(number) + "(" + j + ") ";
    std::vector<std::string> items;
    text_split_elements(values, items, 6);
    // An empty list still gets one empty entry, because the code below reads items[n - 1] and
    // appends n - 1 parentheses; with n at 0 that unsigned subtraction would wrap round.
    if (items.empty())
        items.push_back("");
    // Only the two pointer kinds use the cast, and it is put on each branch so that all arms of
    // the conditional have the same pointer type.
    const bool cast_form = kind == POINTEUR || kind == FUNCPOINTEUR;
    // The null keywords have a separate spelling for function pointers; the comparison ignores
    // case, and any other text is left as written.
    if (kind == FUNCPOINTEUR)
        for (std::string &v : items) {
            const std::string upper = text_upper(v);
            if (upper == "NIL")
                v = "NILFUNC";
            else if (upper == "NONIL")
                v = "NONILFUNC";
        }
    std::string body;
    const size_t n = items.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        if (cast_form)
            body += "(" + j + " == " + num(int64_t(i + 1)) + " ? (" + cast + ")(" + items[i] + ") :";
        else
            body += "(" + j + " == " + num(int64_t(i + 1)) + " ? " + items[i] + " :";
    }
    if (cast_form)
        body += (n > 1 ? " (" : "(") + cast + ")(" + items[n - 1] + ")";
    else
        body += items[n - 1];
    // One closing parenthesis for each conditional opened in the loop, thus none when the list has
    // a single value.
    body.append(n - 1, ')');
    // The size check only reports: the macro is written in either case, so the name handed back by
    // the callers is always defined.
    if (!init_table_size_ok(int32_t(n)))
        emit_error_c("NBVALLIST", values.c_str());
    table_write(head + body);
}

// Converts one value of a non-analysed language; 0 when it does not.
int32_t convert_script_value(std::string &value, int32_t language, int32_t case_mode, int32_t kind,
                             value_format format, int32_t size, int32_t percent = 0, int32_t target_language = -1)
{
    // The conversion works on a copy and the value is replaced at the end only, so after a result
    // of 0 the caller still has its original text. A negative target language means the source
    // language.
    operand op;
    if (!analyse_expression(value.c_str(), op, language, case_mode, percent, kind, size))
        return 0;
    std::string text = value;
    if (!convert_value_text(op, target_language < 0 ? language : target_language, case_mode, kind, format, size, text,
                            value.c_str()))
        return 0;
    value = text;
    return 1;
}

// Analysed languages: preprocessed, analysed, image and kind check.
int32_t analysed_value(std::string &value, int32_t kind)
{
    // Both counts are taken before preprocessing, so that a message from the preprocessing or from
    // the analysis marks the value as reported in the test further down.
    const int32_t errors = msg_error_count(), warnings = msg_warning_count();
    std::string pre;
    if (!prepro_value(value, pre) || pre.empty())
        return 0;
    expr_node *node = analyse_value(pre);
    if (!node)
        return 0;
    const std::string image = expr_image(node);
    // A brace list stands for a whole array or structure: no scalar kind.
    const bool list = str_trimmed(image).compare(0, 1, "{") == 0;
    // The analyser keeps a tree for a value it could not read (an operator
    // without its operand, an operation on operands it refuses): such a tree
    // has no image, or no type and a message of the analyser, and no check
    // can be written with it. A value the analyser read without a message
    // but left without a type (a comparison of the C analyser) is checked,
    // with the warning on its unknown kind.
    const type_node *type = list ? nullptr : ut_writers().expr_type(node, 0);
    const bool reported = msg_error_count() != errors || msg_warning_count() != warnings;
    if (str_trimmed(image).empty() || (!list && !type && reported)) {
        decl_free_expr(&node);
        return 0;
    }
    // From here on the caller's text is the image, even when one of the checks below refuses the
    // value; their messages therefore quote the image. The tree has to be released on each way
    // out.
    value = image;
    const type_kind value_kind = type ? ut_writers().type_kind_of(type) : INCONNU;
    // A structure or union (a class that cannot convert) for a variable of
    // another kind: neither assignment nor check can be written with it.
    if (!list && value_kind == INCONNU && type_kind(kind) != INCONNU && ut_writers().record_value &&
        ut_writers().record_value(type)) {
        emit_error_c("TYPEINCOM", value.c_str());
        decl_free_expr(&node);
        return 0;
    }
    // A value no assignment or check of the variable can be written with
    // (a text for a number) is refused with the statement.
    if (!list && !check_kind_compatible(value_kind, type_kind(kind), value.c_str()) &&
        kind_pair_unwritable(value_kind, type_kind(kind))) {
        decl_free_expr(&node);
        return 0;
    }
    decl_free_expr(&node);
    return 1;
}

// Strips the enclosing characters of a list as the language allows; 0
// when they are not those of the language.
int32_t list_inside(const std::string &list, int32_t language, std::string &inside)
{
    // Fewer than three characters cannot hold two enclosing characters and a content. Square
    // brackets are accepted for every language; an analysed language also takes its own pair,
    // parentheses for language 0 and braces for the others. "[1, 2]" gives "1, 2". On failure the
    // output text is not touched.
    const std::string t = str_trimmed(list);
    if (t.size() < 3)
        return 0;
    const char a = t.front(), b = t.back();
    bool ok = a == '[' && b == ']';
    if (!ok && language_analysed(language))
        ok = language == 0 ? a == '(' && b == ')' : a == '{' && b == '}';
    else if (!ok)
        ok = false;
    if (!ok)
        return 0;
    inside = str_trimmed(t.substr(1, t.size() - 2));
    return 1;
}

// The value of an analysed integer or real constant; false when the text
// is no such constant (reals are read from their image).
bool constant_value_known(const std::string &text, double &value)
{
    // The text is preprocessed first, so a macro name that stands for a constant counts as one.
    // The callers may use the value only when the result is true: the real branch can store a
    // number and still answer false.
    std::string pre;
    expr_node *node = prepro_value(text, pre) && !pre.empty() ? analyse_value(pre) : nullptr;
    if (!node)
        return false;
    const operand_kind kind = type_operand_kind(node);
    bool known = false;
    if (kind == INTEGER_CST) {
        int32_t v = 0;
        decl_ops().eval_const_expr(node, &v);
        value = v;
        known = true;
    } else if (kind == REAL_CST) {
        const std::string image = expr_image(node);
        char *end = nullptr;
        value = strtod(image.c_str(), &end);
        // The whole image has to be a number: "1.5" is known, while "1.5f" leaves the "f" unread
        // and is not.
        known = end && end != image.c_str() && str_trimmed(end).empty();
    }
    decl_free_expr(&node);
    return known;
}

// Whether a loop from first to last by step runs: a rising range needs a
// positive step, a falling one a negative step, equal bounds a step that is
// not zero.
bool step_fits_range(double first, double last, double step)
{
    // The direction is the sign of last - first and the step must have the same sign. From 10 to 1
    // the direction is -1, so a step of -3 fits and a step of 3 does not. With equal bounds either
    // sign will do, since the first round already reaches the end.
    const int direction = last > first ? 1 : last < first ? -1 : 0;
    return !((direction > 0 && step <= 0) || (direction < 0 && step >= 0) || (direction == 0 && step == 0));
}

// Only tests whether one more level fits and reports when it does not; nothing is counted here.
// The callers run it before they write any table or loop, and raise the depth with
// loop_level_opened afterwards.
int32_t take_loop_level()
{
    if (st().loop_depth + 1 > VALUE_LOOP_DEPTH_LIMIT) {
        emit_error_c("NBINITDYN", "");
        return 0;
    }
    return 1;
}

// The name is stored at the depth the loop is about to have: at depth 1 the new loop goes into
// slot 2, then the depth becomes 2. The slot must be within the limit, which is why
// take_loop_level comes first. The maximum keeps the deepest nesting reached.
void loop_level_opened(const std::string &loop_name)
{
    ut_statement_state &s = st();
    vs().loop_slots[s.loop_depth + 1] = loop_name;
    ++s.loop_depth;
    if (s.loop_depth > s.loop_depth_max)
        s.loop_depth_max = s.loop_depth;
}

// A prepared list (analysed: image; other languages: a constant's value).
int32_t list_prepared(std::string &list, int32_t language, int32_t case_mode)
{
    if (language_analysed(language)) {
        std::string pre;
        if (!prepro_value(list, pre) || pre.empty())
            return 0;
        expr_node *node = analyse_value(pre);
        // A text the analyser gives no tree for is not refused here; its preprocessed form is used
        // instead.
        list = node ? expr_image(node) : pre;
        decl_free_expr(&node);
        return 1;
    }
    // Only a constant operand is rewritten. A list that cannot be analysed, an identifier or an
    // irreducible expression keeps its text and still counts as prepared; 0 means that a constant
    // could not be converted.
    operand op;
    if (analyse_expression(list.c_str(), op, language, case_mode, 0, INCONNU, 0) && op.kind != IDENTIFIER &&
        op.kind != IRREDUCTIBLE_EXPRESSION) {
        std::string text = list;
        if (!convert_value_text(op, language, case_mode, INCONNU, 6, 0, text, list.c_str()))
            return 0;
        list = text;
    }
    return 1;
}

} // namespace

// The same test as take_loop_level without the message, for callers that only want to know.
int32_t value_loop_depth_exceeded() { return st().loop_depth + 1 > VALUE_LOOP_DEPTH_LIMIT ? 1 : 0; }

// Writes a table indexed by a loop the caller names; it opens none itself. The result is the macro
// call, for example tab_init_avec3(J2) for the third number and loop 2. The count is not used,
// since the table derives its size from the values.
void gen_tab_init_avec(int32_t, const std::string &cast, const std::string &values, std::string &out_name,
                       int32_t loop, int32_t kind)
{
    const int32_t number = ++vs().table_counter_a;
    selection_table("tab_init_avec", number, loop, cast, values, kind);
    out_name = "tab_init_avec" + num(number) + "(J" + num(loop) + ")";
}

// Works as gen_tab_init_avec does and draws from the same counter, so a number is used once across
// both kinds of table.
void gen_tab_vain(int32_t, const std::string &cast, const std::string &values, std::string &out_name, int32_t loop,
                  int32_t kind)
{
    const int32_t number = ++vs().table_counter_a;
    selection_table("tab_vain", number, loop, cast, values, kind);
    out_name = "tab_vain" + num(number) + "(J" + num(loop) + ")";
}

// Unlike the two generators above, this one takes a new loop variable for its table. The variable
// is raised before the table is written because the macro parameter bears its name. The loop
// itself is not written here: gen_loop_open has to follow before another loop variable is taken.
void gen_tab_initin(int32_t, const std::string &cast, const std::string &values, std::string &out_name, int32_t kind,
                    std::string &loop_name)
{
    ut_statement_state &s = st();
    const int32_t number = ++s.table_counter_b;
    const int32_t loop = ++s.loop_variable;
    ++s.loop_count;
    if (ut_writers().loop_variable_taken)
        ut_writers().loop_variable_taken(loop);
    selection_table("tab_initin", number, loop, cast, values, kind);
    out_name = "tab_initin" + num(number) + "(J" + num(loop) + ")";
    loop_name = "J" + num(loop);
}

// Writes the loop for the variable taken last, so it belongs directly after gen_tab_initin; a loop
// variable taken in between would give the loop the wrong index.
void gen_loop_open(int32_t count)
{
    gen_loop_lines("J" + num(st().loop_variable), num(count));
}

// Writes the loop header and returns the expression for the value of each round. Form 0 goes from
// a to b by step s, form 1 takes s evenly spaced values, form 2 takes n random values, and form 3
// does the same with both bounds included. The loop variable starts at 1, hence the "-1" in the
// expressions.
void gene_loop_values(const std::string &t, int32_t form, int32_t n, const std::string &a, const std::string &b,
                      const std::string &s, std::string &value, std::string &loop_name)
{
    ut_statement_state &state = st();
    const int32_t l = ++state.loop_variable;
    ++state.loop_count;
    const int32_t r = ++state.table_counter_b;
    const std::string j = "J" + num(l);
    loop_name = j;
    if (form == 2 || form == 3) {
        std::string values = "{ ";
        // Gives the random factor as text. A draw of -3248 becomes 3248, its remainder by 1999 is
        // 1249, and adding 1 makes 1250, written as "1.250". The number is widened before its sign
        // is changed because the smallest 32-bit integer has no positive counterpart.
        const auto random_value = []() {
            const int32_t x = random_number();
            const int64_t v = (x < 0 ? -int64_t(x) : int64_t(x)) % 1999 + 1;
            return std::string(v > 999 ? "1." : "0.") + num(v % 1000);
        };
        // In form 3 two entries are reserved for the bounds: the factor 0.0 in the first makes the
        // expression equal to b, and -10.0 in the last is a marker that selects a. With a single
        // value only b is produced.
        for (int32_t i = 0; i < n; ++i) {
            std::string item;
            if (form == 3 && i == 0)
                item = "0.0";
            else if (form == 3 && i == n - 1 && n >= 2)
                item = "-10.0";
            else
                item = random_value();
            values += (i ? ", " : "") + item;
        }
        const std::string table = "float rand" + num(r) + "[] = " + values + "};";
        // The array goes to the tables file and the preprocessor, then to the declaration
        // analyser, so that the value expression naming it refers to a declared variable when it
        // is analysed.
        table_write(table);
        ut_writers().declaration_analyse(table);
    }
    std::string header;
    switch (form) {
    case 0:
        // The two halves of the condition serve a rising and a falling step. With a = 1, b = 10
        // and s = 4 the rounds give 1, 5 and 9, and 13 ends the loop. A step of 0 satisfies
        // neither half, so the body would not run.
        header = " for ( " + j + " = 1;((" + s + ">0)&&(" + a + "+(" + s + "*(" + j + "-1))<=" + b + ")) || ((" + s +
                 "<0)&&(" + a + "+(" + s + "*(" + j + "-1))>=" + b + "));" + j + "++ ) {";
        value = "( " + t + " ) ( " + a + " + ( (" + s + ") * (" + j + "-1)) )";
        break;
    case 1:
        header = " for ( " + j + " = 1; (" + j + "-1) < " + s + "; " + j + "++ ) {";
        // The span is divided by s - 1 so that the last round lands on b: from 0 to 10 with s = 5
        // the values are 0, 2.5, 5, 7.5 and 10 before the cast. A count of 1 would divide by zero,
        // which is why init_from_loop_prepare asks for at least 2. The cast to double avoids an
        // integer division.
        value = "( " + t + " ) ( " + a + " + ( ( (double)( " + b + " - (" + a + ") ) / ( " + s + " - 1 ) ) * (" + j +
                "-1) ) )";
        break;
    case 2:
    case 3:
        // b + (a - b)/2 * r with r in 0.001..1.999 lies between a and b:
        // the halves are taken in floating point (integer halves would
        // round the span to an even number and run past a).
        header = " for ( " + j + " = 1; (" + j + "-1) < " + num(n) + " ; " + j + "++ ) {";
        // With a = 0, b = 10 and a factor of 1.250 this gives 10 + (0 - 5) * 1.25 = 3.75. The cast
        // is applied to the final result only.
        if (form == 2)
            value = "( " + t + " ) (  ( (" + b + " + ( ( ((double)(" + a + ")/2) - ((double)(" + b + ")/2) ) * rand" +
                    num(r) + "[" + j + "-1] )) ))";
        else
            value = "( " + t + " ) ( (rand" + num(r) + "[" + j + "-1] < -1.0) ? (" + a + " ):( (" + t + ")(" + b +
                    " + ( ( ((double)(" + a + ")/2) - ((double)(" + b + ")/2) ) * rand" + num(r) + "[" + j +
                    "-1] )) ))";
        break;
    default: return;
    }
    out_write_folded_current(header.c_str(), 6);
    // The closing brace is handed over together with the header through a separate writer, so each
    // loop opened here has its end.
    out_write_kind0_second("}");
}

// Turns an initial value list into a selection table on an existing loop and replaces the text by
// the macro call. The result is 0 only when an analysed list cannot be preprocessed or comes out
// empty.
int32_t init_list_table_prepare(std::string &init, int32_t language, int32_t case_mode, int32_t kind, int32_t size,
                                const std::string &cast, int32_t loop, int32_t string_flag)
{
    std::string values;
    int32_t count = 0;
    if (!string_flag && language_analysed(language)) {
        std::string pre;
        if (!prepro_value(init, pre) || pre.empty())
            return 0;
        expr_node *node = analyse_value(pre);
        std::string image = node ? expr_image(node) : pre;
        decl_free_expr(&node);
        image = str_trimmed(image);
        // The enclosing characters are cut off the image without looking at them: "{1,2}" gives
        // "1,2". An image too short to have both gives an empty list, for which selection_table
        // writes one empty entry.
        values = image.size() >= 2 ? image.substr(1, image.size() - 2) : std::string();
    } else {
        const std::string t = str_trimmed(init);
        std::vector<std::string> items;
        // A list of strings comes without enclosing characters and is split as it stands; the
        // other lists lose their first and last character.
        text_split_elements(string_flag ? t : (t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string()), items,
                            language);
        for (std::string &item : items) {
            if (string_flag) {
                item = "\"" + gen_c_string(item.c_str()) + "\"";
            } else {
                std::string converted = item;
                // An element that does not convert stays in the table with its own text instead of
                // refusing the whole list.
                if (convert_script_value(converted, language, case_mode, kind, 6, size))
                    item = converted;
            }
            values += (values.empty() ? "" : ",") + item;
        }
        count = int32_t(items.size());
    }
    std::string name;
    gen_tab_init_avec(count, cast, values, name, loop, kind);
    init = name;
    return 1;
}

// Turns a list of initial values into a table with a loop of its own. A malformed list is reported
// and gives 1 with the text unchanged and no loop opened; 0 means that the preparation failed, the
// loops are too deep or a constant does not fit.
int32_t init_in_table_prepare(std::string &init, int32_t language, int32_t case_mode, int32_t kind, int32_t size,
                              const std::string &cast, const std::string &variable)
{
    std::string list = str_trimmed(init);
    if (list.size() < 3) {
        emit_error_c("LISTEINIT", list.c_str());
        return 1;
    }
    std::string inside;
    if (language_analysed(language) && !list_inside(list, language, inside)) {
        emit_error_c("LISTEINIT", list.c_str());
        return 1;
    }
    if (!list_prepared(list, language, case_mode))
        return 0;
    // The brackets are checked a second time because the preparation may have replaced the text,
    // for instance by the image of the analysed list.
    if (!list_inside(list, language, inside)) {
        if (language_analysed(language)) {
            emit_error_c("LISTEINIT", list.c_str());
            return 1;
        }
        inside = str_trimmed(list.size() >= 2 ? list.substr(1, list.size() - 2) : list);
    }
    if (!take_loop_level())
        return 0;
    std::vector<std::string> items;
    text_split_elements(inside, items, language);
    if (language_analysed(language) && (kind == ENTIER || kind == CARACTERE) && size != 0) {
        // The width is the size without its sign, or 64 when the cast contains "long"; the sign of
        // the size is passed on separately. The first constant beyond the width refuses the list
        // before any table is written.
        const int bits = cast.find("long") != std::string::npos ? 64 : std::abs(size);
        for (const std::string &item : items)
            if (constant_beyond_width(str_trimmed(item), bits, size > 0)) {
                emit_error_c("INIOUTRAN", variable.c_str());
                return 0;
            }
    }
    const int32_t count = int32_t(items.size());
    std::string name, loop_name;
    // The order matters: gen_tab_initin takes the loop variable and writes the table,
    // gen_loop_open writes the loop for that variable, and only then is the level recorded under
    // its name.
    gen_tab_initin(count, cast, inside, name, kind, loop_name);
    init = name;
    gen_loop_open(count);
    loop_level_opened(loop_name);
    return 1;
}

// Turns a list of expected values into a table on the loop given by the caller, with no loop of
// its own and thus no change of depth. As with the initial values, a malformed list is reported
// and gives 1 with the text unchanged.
int32_t ev_in_table_prepare(std::string &ev, int32_t language, int32_t case_mode, int32_t kind, int32_t,
                            const std::string &cast, int32_t loop)
{
    std::string list = str_trimmed(ev);
    std::string inside;
    if (list.size() < 3 || (language_analysed(language) && !list_inside(list, language, inside))) {
        emit_error_c("LISTEVAIN", list.c_str());
        return 1;
    }
    if (!list_prepared(list, language, case_mode))
        return 0;
    if (!list_inside(list, language, inside)) {
        if (language_analysed(language)) {
            emit_error_c("LISTEVAIN", list.c_str());
            return 1;
        }
        inside = str_trimmed(list.size() >= 2 ? list.substr(1, list.size() - 2) : list);
    }
    std::vector<std::string> items;
    text_split_elements(inside, items, language);
    std::string name;
    gen_tab_vain(int32_t(items.size()), cast, inside, name, loop, kind);
    ev = name;
    // The number of loops taken so far is tested after the table has been written, so on a result
    // of 0 the text already holds the macro call.
    if (st().loop_count > TEST_LOOP_COUNT_LIMIT) {
        emit_error_c("NBVAINOVE", "");
        return 0;
    }
    return 1;
}

// Prepares "first, last, third", where the third part is a step for form 0 and a number of values
// for the other forms. The parts are converted, checked, and passed to the loop writer; the text
// then becomes the value expression of the loop. A step is converted with the kind of the
// variable, a number of values as an integer.
int32_t init_from_loop_prepare(std::string &init, int32_t from_kind, int32_t language, int32_t case_mode, int32_t kind,
                               int32_t size, const std::string &cast, int32_t count)
{
    std::string a, rest, b, c;
    text_next_word(init, ",", a, rest, 6);
    text_next_word(rest, ",", b, c, 6);
    a = str_trimmed(a);
    b = str_trimmed(b);
    c = str_trimmed(c);
    operand third;
    bool third_known = false;
    int64_t third_value = 0;
    if (language_analysed(language)) {
        for (std::string *v : {&a, &b, &c})
            if (!analysed_value(*v, v == &c && from_kind != 0 ? ENTIER : kind))
                return 0;
        // analysed_value releases its tree and leaves only text, so the third part is analysed
        // again to see whether it is an integer constant.
        std::string pre;
        expr_node *node = prepro_value(c, pre) ? analyse_value(pre) : nullptr;
        if (node && type_operand_kind(node) == INTEGER_CST) {
            int32_t v = 0;
            decl_ops().eval_const_expr(node, &v);
            third_value = v;
            third_known = true;
        }
        decl_free_expr(&node);
        // Constant bounds and step whose loop would run no time: the
        // element and its checks would never run (a step 0 is refused
        // where the count of values is written).
        if (from_kind == 0) {
            double first = 0, last = 0, step = 0;
            // Nothing is said unless all three parts are constants. For 1, 10, -1 the message is
            // given, yet the preparation goes on and the loop is still written.
            if (constant_value_known(a, first) && constant_value_known(b, last) && constant_value_known(c, step) &&
                step != 0 && !step_fits_range(first, last, step))
                emit_error_c("INCREMENT", c.c_str());
        }
    } else {
        operand first, second;
        if (!analyse_expression(a.c_str(), first, language, case_mode, 0, kind, size) ||
            !analyse_expression(b.c_str(), second, language, case_mode, 0, kind, size) ||
            !analyse_expression(c.c_str(), third, language, case_mode, 0, from_kind ? ENTIER : kind, size))
            return 0;
        if (third.kind == INTEGER_CST) {
            int32_t v = 0;
            pint_to_int(v, third.integer);
            third_value = v;
            third_known = true;
        }
        if (from_kind == 0 && first.kind == second.kind && (first.kind == INTEGER_CST || first.kind == REAL_CST) &&
            (third.kind == INTEGER_CST || third.kind == REAL_CST)) {
            // Only the sign matters here, so an integer too large for 32 bits is clamped and not
            // refused. A real has no direct number to compare and is read back from its converted
            // text.
            const auto sign = [](const operand &op) {
                if (op.kind == INTEGER_CST) {
                    int32_t v = 0;
                    pint_to_int_clamped(v, op.integer);
                    return v > 0 ? 1 : v < 0 ? -1 : 0;
                }
                operand zero = operand_integer(pint{});
                (void)zero;
                std::string text;
                convert_value_text(op, 5, 0, REEL, 6, 8, text, "");
                const double d = strtod(text.c_str(), nullptr);
                return d > 0 ? 1 : d < 0 ? -1 : 0;
            };
            operand difference;
            // The direction is the sign of last minus first, computed by the operand arithmetic of
            // the language. When that fails the direction counts as 0, and then only a step of 0
            // is reported.
            apply_binary_operator(difference, second, first, "-", language, kind, size);
            const int32_t direction = difference.kind == ERROR ? 0 : sign(difference);
            const int32_t step = sign(third);
            if ((direction > 0 && step <= 0) || (direction < 0 && step >= 0) || (direction == 0 && step == 0))
                emit_error_c("INCREMENT", c.c_str());
        }
        for (std::pair<std::string *, operand *> v : {std::pair{&a, &first}, std::pair{&b, &second},
                                                       std::pair{&c, &third}}) {
            std::string text = *v.first;
            if (!convert_value_text(*v.second, language, case_mode, v.first == &c && from_kind ? ENTIER : kind, 6, size,
                                    text, v.first->c_str()))
                return 0;
            *v.first = str_trimmed(text);
        }
    }
    if (from_kind >= 1 && from_kind <= 3) {
        // Form 1 divides by the number of values less one and so needs two; the random forms need
        // one. A number that is not a known constant is refused as well.
        const int64_t minimum = from_kind == 1 ? 2 : 1;
        if (!third_known || third_value < minimum) {
            emit_error_c("INTSUPEUN", c.c_str());
            return 0;
        }
    }
    if (!take_loop_level())
        return 0;
    std::string value, loop_name;
    // The level was tested just before, so nothing is written for a loop that is too deep. The
    // caller's count is passed for the number of values; third_value serves the check above only.
    ut_writers().loop_values(cast, from_kind, count, a, b, c, value, loop_name);
    init = value;
    loop_level_opened(loop_name);
    return 1;
}

// Converts one value, appends it to the trace as " LABEL=value," and on request defines the label
// as a constant that later expressions can use. A value that is not given is a success and changes
// nothing.
int32_t value_trace_text(int32_t given, std::string &value, int32_t language, int32_t case_mode, int32_t kind,
                         value_format format, int32_t size, int32_t define, const char *label, std::string &trace,
                         int32_t analyse, int32_t delta_relative)
{
    if (!given)
        return 1;
    const std::string l = label ? label : "";
    operand op;
    bool have_operand = false;
    if (language_analysed(language)) {
        // A relative delta is a percentage of VA: "5" becomes "5*(VA)/100", or "5*(VA)/100.0" for
        // a real variable. The other languages get the same meaning through the percent argument
        // of the analysis.
        if (l == "DELTA" && delta_relative)
            value += std::string("*(VA)/100") + (kind == REEL ? ".0" : "");
        if (analyse && !analysed_value(value, kind))
            return 0;
    } else {
        if (!analyse_expression(value.c_str(), op, language, case_mode, l == "DELTA" && delta_relative ? 1 : 0, kind,
                                size))
            return 0;
        std::string text = value;
        if (!convert_value_text(op, language, case_mode, kind, format, size, text, value.c_str()))
            return 0;
        value = text;
        have_operand = true;
    }
    trace += " " + l + "=" + value + ",";
    if (define) {
        if (language_analysed(language)) {
            // A bracketed list is no single value and gets no macro. Otherwise the label is
            // defined in lower case and as given, so INIT can be written as init too.
            if (!(str_trimmed(value).size() && str_trimmed(value)[0] == '[')) {
                std::string lower = l;
                for (char &ch : lower)
                    ch = char(tolower(static_cast<unsigned char>(ch)));
                prepro_line("#define " + lower + " " + value);
                prepro_line("#define " + l + " " + value);
            }
        } else if (have_operand) {
            constant_define(l.c_str(), 1, op, language);
        }
    }
    return 1;
}

// Converts the elements one by one and rebuilds the list in square brackets, whatever characters
// enclosed it before; the same elements go to the trace after " LABEL IN ".
int32_t in_list_trace_text(int32_t given, std::string &list, int32_t language, int32_t case_mode, int32_t kind,
                           value_format format, int32_t size, int32_t, const char *label, std::string &trace)
{
    if (!given)
        return 1;
    const std::string l = label ? label : "";
    const std::string t = str_trimmed(list);
    if (t.size() < 3) {
        emit_error_c("LISTEINVA", t.c_str());
        return 0;
    }
    std::vector<std::string> items;
    text_split_elements(t.substr(1, t.size() - 2), items, language);
    list = "[";
    trace += " " + l + " IN [";
    int32_t result = 1;
    for (std::string item : items) {
        // "Not null" can be expected of a pointer but names no value to assign, so it is refused
        // in an initial list. An analysed language goes on with the remaining elements and returns
        // 0 at the end; the others stop here, with the list only partly rebuilt.
        if ((kind == POINTEUR || kind == FUNCPOINTEUR) && l == "INIT") {
            const std::string upper = text_upper(item);
            if (upper == "NONIL" || upper == "NONILFUNC") {
                emit_error_c("POINTINIT", l.c_str());
                if (!language_analysed(language))
                    return 0;
                result = 0;
            }
        }
        if (language_analysed(language)) {
            if (!analysed_value(item, kind))
                result = 0;
        } else if (!convert_script_value(item, language, case_mode, kind, format, size, 0, 5)) {
            result = 0;
        }
        list += item + ",";
        trace += item + ",";
    }
    // Each element leaves a comma behind it, and the last one becomes the closing bracket: "[1,2,"
    // turns into "[1,2]". Without elements the text ends in "[" and the bracket is appended.
    if (list.back() == ',')
        list.back() = ']';
    else
        list += "]";
    if (trace.back() == ',')
        trace.back() = ']';
    else
        trace += "]";
    trace += ",";
    return result;
}

// Writes the trace form of a value loop, without opening a loop or checking the direction of the
// step. The parts 1, 10 and 2 with label INIT give " INIT 1 TO 10 STEP 2," for form 0 and " INIT 1
// TO 10 TIMES 2," for form 1.
int32_t gene_init_values(int32_t given, std::string &init, int32_t from_kind, int32_t language, int32_t case_mode,
                         int32_t kind, value_format, int32_t size, int32_t, const char *label, std::string &trace)
{
    if (!given)
        return 1;
    std::string a, rest, b, c;
    text_next_word(init, ",", a, rest, 6);
    text_next_word(rest, ",", b, c, 6);
    a = str_trimmed(a);
    b = str_trimmed(b);
    c = str_trimmed(c);
    const int32_t third_kind = from_kind ? ENTIER : kind;
    if (language_analysed(language)) {
        if (!analysed_value(a, kind) || !analysed_value(b, kind) || !analysed_value(c, CARACTERE))
            return 0;
    } else if (!convert_script_value(a, language, case_mode, kind, 6, size) ||
               !convert_script_value(b, language, case_mode, kind, 6, size) ||
               !convert_script_value(c, language, case_mode, third_kind, 6, size)) {
        return 0;
    }
    std::string part = std::string(label ? label : "") + " " + a + " TO " + b;
    switch (from_kind) {
    case 0: part += " STEP " + c; break;
    case 1: part += " TIMES " + c; break;
    case 2: part += " RANDOM " + c; break;
    default: part += " RANDOM " + c + " +BOUNDS"; break;
    }
    trace += " " + part + ",";
    // The text receives the whole trace gathered so far, including what the caller had in it
    // before this part.
    init = trace;
    return 1;
}

// ---- The file lists of the database tables (C build) ----

namespace {

// The list's elements, each between double quotes, joined by ",".
std::string quoted_elements(const std::string &list, int32_t language, int32_t &count)
{
    // The elements a and b become "a","b", each passed through gen_c_string first so that it can
    // stand in a C string literal.
    std::vector<std::string> items;
    text_split_elements(str_trimmed(list), items, language);
    std::string joined;
    for (const std::string &item : items)
        joined += (joined.empty() ? "\"" : ",\"") + gen_c_string(item.c_str()) + "\"";
    count = int32_t(items.size());
    return joined;
}

} // namespace

// Builds the table of expected strings on the given loop. In contrast to ev_in_table_prepare it
// raises the depth, and it does so before testing the limit: after a result of 0 the table is
// written and the depth stays raised.
int32_t ev_in_string_table_prepare(std::string &list, int32_t language, const std::string &cast, int32_t loop)
{
    int32_t count = 0;
    const std::string joined = quoted_elements(list, language, count);
    gen_tab_vain(count, cast, joined, list, loop, 4);
    ut_statement_state &s = st();
    ++s.loop_depth;
    if (s.loop_depth > s.loop_depth_max)
        s.loop_depth_max = s.loop_depth;
    if (s.loop_depth > VALUE_LOOP_DEPTH_LIMIT) {
        emit_error_c("NBINITDYN", "");
        return 0;
    }
    return 1;
}

int32_t init_in_string_table_prepare(std::string &list, int32_t language, int32_t kind, const std::string &cast)
{
    int32_t count = 0;
    const std::string joined = quoted_elements(list, language, count);
    std::string loop_name;
    gen_tab_initin(count, cast, joined, list, kind, loop_name);
    // The loop name goes into the slot of the next depth, but the depth itself is not raised here;
    // ev_in_string_table_prepare does that for the string tables.
    vs().loop_slots[st().loop_depth + 1] = loop_name;
    gen_loop_open(count);
    if (st().loop_count > TEST_LOOP_COUNT_LIMIT) {
        emit_error_c("NBVAINOVE", "");
        return 0;
    }
    return 1;
}
