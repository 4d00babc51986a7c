// Value macros of the C program and the usage counters of its run-time
// macros.
#include "usage_c.h"

#include "c_build.h"
#include "check_calls.h"
#include "constant_defines.h"
#include "constants.h"
#include "messages.h"
#include "operand.h"
#include "output.h"
#include "generation.h"
#include "textutil.h"
#include "trace_records.h"
#include "type_analysis_c.h"
#include "var_text.h"

#include <cstring>
#include <vector>

namespace {

// Indexed by the USE_ enumeration of usage_c.h, so a name added or moved here must be added or
// moved there too. The first eight entries are the check families and must stay first: usage_count
// and usage_defines_write treat indexes 0 to 7 as families that also have array and constant
// counters. The blank ending the last two names only widens the gap before the number in the
// "#define" line.
const char *const usage_names[USE_COUNT] = {
    "ZARNUSE_EDV_BOOLEAN_C", "ZARNUSE_EDV_CHAR_C", "ZARNUSE_EDV_DOUBLE_C", "ZARNUSE_EDV_FLOAT_C",
    "ZARNUSE_EDV_INTEGER_C", "ZARNUSE_EDV_POINTER_C", "ZARNUSE_EDV_STR_C", "ZARNUSE_EDV_UNSIGNED_C",
    "ZARNUSE_PTU_BOOLEAN_C", "ZARNUSE_PTU_CHAR_C", "ZARNUSE_PTU_DOUBLE_C", "ZARNUSE_PTU_FLOAT_C",
    "ZARNUSE_PTU_INTEGER_C", "ZARNUSE_PTU_UNSIGNED_C", "ZARNUSE_INI_STR_C", "ZARNUSE_CHRONO_MUET_C",
    "ZARNUSE_COMP_STR_C", "ZARNUSE_DCL_FAC_REP_C", "ZARNUSE_MUET_CHECK", "ZARNUSE_OPEN_BRA_C",
    "ZARNUSE_RUPT ", "ZARNUSE_CONCAT_STR_C ",
};
// Same order as the first eight usage names, since one index serves both tables: 4 is EDV_INTEGER
// there and INTEGER here.
const char *const family_words[8] = {"BOOLEAN", "CHAR", "DOUBLE", "FLOAT", "INTEGER", "POINTER", "STR", "UNSIGNED"};

// The two marks are pending flags, not counts: they wait for the next check of a family, which
// takes them into its arrays or constants entry.
struct usage_state {
    int32_t calls[USE_COUNT] = {};
    int32_t arrays[8] = {};
    int32_t constants[8] = {};
    int32_t array_mark = 0;
    int32_t constant_mark = 0;
};

// One state shared by all generators, built on first use and kept until usage_counters_reset.
usage_state &usage()
{
    static usage_state state;
    return state;
}

// The display-base words by display format; formats of 10 or more take
// the word of format 6.
const char *display_base(value_format format)
{
    // The comma is part of the word, so callers append it directly after the index argument:
    // format 0 gives ",16", format 2 ",2", the others ",10".
    static const char *const words[10] = {",16", ",10", ",2", ",10", ",10", ",10", ",10", ",10", ",10", ",10"};
    return words[format < 10 ? format : 6];
}

bool starts_with(const char *text, char c) { return text && text[0] == c; }

// The items of a list at its top-level commas (outside C literals and
// brackets).
std::vector<std::string> top_level_items(const std::string &text)
{
    // Starts with one empty item, so an empty text yields one empty item, and "a,,b" yields three.
    std::vector<std::string> items(1);
    char quote = 0;
    int32_t depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            items.back() += c;
            // The character after a backslash is taken along with it, so an escaped quote does not
            // close the literal: "a\",b",c gives two items, not three.
            if (c == '\\' && i + 1 < text.size())
                items.back() += text[++i];
            else if (c == quote)
                quote = 0;
            continue;
        }
        // An opening quote or a bracket only changes the state here and is appended below; a
        // separating comma skips that append. A closing bracket without its opening one leaves the
        // depth at 0, so later commas still separate.
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if ((c == ')' || c == ']' || c == '}') && depth > 0)
            --depth;
        else if (c == ',' && depth == 0) {
            items.emplace_back();
            continue;
        }
        items.back() += c;
    }
    return items;
}

// A string value normalised through the C analyser item by item: the
// analyser keeps only the first item of a list "a","b", and the later ones
// would be lost.
void normalise_items(std::string &text)
{
    std::string joined;
    bool first = true;
    for (std::string &item : top_level_items(text)) {
        expression_normalise_c(item);
        joined += (first ? "" : ",") + item;
        first = false;
    }
    text = joined;
}

// A bound of a string check: a text holding a ',' is a list of texts to join.
std::string string_bound(const std::string &bound, bool &joined)
{
    // The search sees every comma, also one inside a literal, so the single text "a,b" goes
    // through CONCAT_STR_C too, as its only item. The null xvu_charstring closes the argument
    // list. The flag is only set here, never cleared, so that one flag can serve both bounds.
    if (bound.find(',') != std::string::npos) {
        joined = true;
        return ",CONCAT_STR_C(" + bound + ",(xvu_charstring)0)";
    }
    return ",(xvu_charstring)" + bound;
}

} // namespace

// Also drops a mark still waiting, so it cannot be credited to a check of the next program.
void usage_counters_reset() { usage() = usage_state(); }

// An index outside the table is returned uncounted. A mark survives the counting of other macros:
// after usage_mark_array, counting USE_OPEN_BRA leaves it set, and the next USE_EDV_INTEGER raises
// calls[4] and arrays[4] and clears it. One check can consume both marks.
int32_t usage_count(int32_t index)
{
    usage_state &u = usage();
    if (index < 0 || index >= USE_COUNT)
        return index;
    ++u.calls[index];
    if (index <= 7) {
        if (u.array_mark) {
            ++u.arrays[index];
            u.array_mark = 0;
        }
        if (u.constant_mark) {
            ++u.constants[index];
            u.constant_mark = 0;
        }
    }
    return index;
}

void usage_mark_array() { usage().array_mark = 1; }
void usage_mark_constant() { usage().constant_mark = 1; }
int32_t usage_value(int32_t index) { return index >= 0 && index < USE_COUNT ? usage().calls[index] : 0; }

// Writes the counters as they stand, zeros included, so it has to run after the last generator
// that counts. Each of the eight families gives three lines, the other fourteen names one: 24 + 14
// = 38.
void usage_defines_write()
{
    const usage_state &u = usage();
    for (int32_t i = 0; i < USE_COUNT; ++i) {
        program_write_line(("#define " + std::string(usage_names[i]) + " " + std::to_string(u.calls[i])).c_str());
        if (i > 7)
            continue;
        program_write_line(("#define ZARNUSE_ARRAY_" + std::string(family_words[i]) + "_C " +
                            std::to_string(u.arrays[i]))
                               .c_str());
        program_write_line(("#define ZARNUSE_CONSTANT_" + std::string(family_words[i]) + "_C " +
                            std::to_string(u.constants[i]))
                               .c_str());
    }
}

// Builds the line in out without writing it, but counts it at once, so call it once per line
// really written. low and high are also outputs: they may come back holding default, parenthesised
// or normalised text. For a "long" x with number 3, no index text, bounds 0 and 5, ev_same 0,
// first argument "1" and a base 10 format, the result is
// EDV_INTEGER_C(1,0,(xvu_integer)(x),+3,10,(xvu_integer)(0),(xvu_integer)(5));
void gen_scalar_check_c(std::string &out, int32_t number, int32_t type_kind, int32_t ev_same, const char *variable,
                        std::string &low, std::string &high, const char *first_argument, const char *index_text,
                        const char *french_name, const char *type_text, value_format display_format)
{
    const std::string v = variable ? variable : "";
    const std::string a = first_argument ? first_argument : "0";
    // An empty index text gives "+3", still a valid C expression; "I1" gives "I1+3".
    const std::string b = std::string(index_text ? index_text : "") + "+" + std::to_string(number);
    const std::string m = ev_same ? ",1," : ",0,";
    const std::string d = display_base(display_format);
    const std::string type = type_text ? type_text : "";
    // Filler bounds are used only under ev_same with both bounds empty; they keep the macro's
    // argument list complete.
    const bool defaults = ev_same && low.empty() && high.empty();
    switch (type_kind) {
    case ENTIER: {
        if (defaults)
            low = high = "0";
        // Bounds pass through the variable's own type before being widened, so they convert as the
        // variable's value did: -1 for an unsigned char becomes 255. The cast stands directly
        // before the bound, so a bound a+b needs its parentheses, or the cast would apply to a
        // alone.
        std::string cast;
        if (!type.empty() && type != "long" && type.rfind("enum ", 0) != 0) {
            cast = "(" + type + ")";
            low = parenthesize_if_operator(low);
            high = parenthesize_if_operator(high);
        }
        // Signedness comes from the first letter of the French type name; a null name counts as
        // signed.
        const bool is_unsigned = starts_with(french_name, 'u');
        const std::string to = is_unsigned ? "(xvu_unsigned)(" : "(xvu_integer)(";
        out = std::string(is_unsigned ? "EDV_UNSIGNED_C(" : "EDV_INTEGER_C(") + a + m + to + v + ")," + b + d + "," +
              to + cast + low + ")" + "," + to + cast + high + ")" + ");";
        usage_count(is_unsigned ? USE_EDV_UNSIGNED : USE_EDV_INTEGER);
        break;
    }
    case CARACTERE:
        if (defaults)
            low = high = "' '";
        out = "EDV_CHAR_C(" + a + m + "(char)(" + v + ")," + b + ",(char)(" + low + "),(char)(" + high + "));";
        usage_count(USE_EDV_CHAR);
        break;
    case REEL: {
        if (defaults)
            low = high = "0.0";
        const bool is_double = starts_with(french_name, 'd');
        const std::string cast = is_double ? "(double)(" : "(float)(";
        out = std::string(is_double ? "EDV_DOUBLE_C(" : "EDV_FLOAT_C(") + a + m + cast + v + ")," + b + "," + cast +
              low + ")" + "," + cast + high + ")" + ");";
        usage_count(is_double ? USE_EDV_DOUBLE : USE_EDV_FLOAT);
        break;
    }
    case CHAINE:
    case PTR_CHAINE: {
        if (defaults) {
            low = high = "\"\"";
        } else {
            // Must precede string_bound, which looks for the commas in the normalised text.
            normalise_items(low);
            normalise_items(high);
        }
        // Shared by both bounds: a line with two joined bounds counts one CONCAT_STR use.
        bool joined = false;
        out = "EDV_STR_C(" + a + (ev_same ? ",1" : ",0") + ",(xvu_charstring)(" + v + ")," + b +
              string_bound(low, joined) + string_bound(high, joined) + ");";
        usage_count(USE_EDV_STR);
        if (joined)
            usage_count(USE_CONCAT_STR);
        break;
    }
    // A pointer has a single expected value, taken from low; high is not read except to decide the
    // defaults.
    case POINTEUR: {
        if (defaults)
            low = "NIL";
        const std::string value = pointer_check_value(low);
        out = "EDV_POINTER_C(" + a + (ev_same ? ",1,(xvu_pointer)(" : ",0,(xvu_pointer)(") + v + ")," + b +
              ",(xvu_pointer)(" + value + "));";
        usage_count(USE_EDV_POINTER);
        break;
    }
    case FUNCPOINTEUR: {
        if (defaults)
            low = "NIL";
        // The keywords are recognised in either case, while another function name keeps its
        // spelling, as C is case-sensitive. These checks count as pointer checks, the table having
        // no family of their own.
        const std::string word = text_upper(low);
        std::string function = "EDV_FUNCPOINTER_C(", value = low;
        if (word == "NIL") {
            function = "EDV_NILFUNCPOINTER_C(";
            value = "NILFUNC";
        } else if (word == "NONIL") {
            function = "EDV_NONILFUNCPOINTER_C(";
            value = "NONILFUNC";
        }
        out = function + a + m + v + "," + b + "," + value + ");";
        usage_count(USE_EDV_POINTER);
        break;
    }
    // Kinds without a case, BOOLEEN among them, are checked as signed integers, with no cast to
    // the declared type.
    default:
        if (defaults)
            low = high = "0";
        out = "EDV_INTEGER_C(" + a + (ev_same ? ",1,(xvu_integer)(" : ",0,(xvu_integer)(") + v + ")," + b + d + "," +
              "(xvu_integer)(" + low + ")" + "," + "(xvu_integer)(" + high + ")" + ");";
        usage_count(USE_EDV_INTEGER);
        break;
    }
}

// Writes up to three pieces in order: check, initialisation, value print. The two unnamed
// parameters are unused.
void gen_scalar_value_calls_c(const char *variable, const char *init_value, std::string &low, int32_t,
                              std::string &high, int32_t, const value_options &options, int32_t number,
                              const char *index_text, int32_t init_print, int32_t runtime)
{
    const std::string v = variable ? variable : "";
    // Must be worked out before gen_scalar_check_c, which fills empty bounds; afterwards the test
    // would fail.
    const bool defaults = options.ev_same && low.empty() && high.empty();
    const char *a = runtime == 1 && !defaults ? "1" : "0";
    const char *french = options.type_french_name.c_str();
    std::string check;
    gen_scalar_check_c(check, number, options.type_kind, options.ev_same, v.c_str(), low, high, a, index_text,
                       french, options.type_text.c_str(), options.display_format);
    out_write_block_folded(check.c_str(), 3);
    const std::string b = std::string(index_text ? index_text : "") + "+" + std::to_string(number);
    const bool print = init_print && tdc_enabled();
    // With init_keep the variable keeps its value: no assignment is written, but the check and the
    // print still are.
    if (!options.init_keep) {
        std::string value = init_value ? init_value : "";
        std::string line;
        switch (options.type_kind) {
        // The print request travels as the macro's second argument, 1 or 0, which is why strings
        // have no print line further down.
        case CHAINE: {
            normalise_items(value);
            const std::string middle = print ? "), 1, " : "), 0, ";
            if (value.find(',') != std::string::npos) {
                line = "INI_STR_C((char *)(" + v + middle + b + ", CONCAT_STR_C(" + value + ",(xvu_charstring)0));";
                usage_count(USE_CONCAT_STR);
            } else {
                line = "INI_STR_C((char *)(" + v + middle + b + ", (xvu_charstring)" + value + ");";
            }
            usage_count(USE_INI_STR);
            break;
        }
        case POINTEUR:
        case PTR_CHAINE:
        case FUNCPOINTEUR: {
            std::string word = text_upper(str_trimmed(value));
            // A function pointer takes NILFUNC instead of NIL, cast like the other to the declared
            // type.
            if (options.type_kind == FUNCPOINTEUR && word == "NIL")
                word = "NILFUNC";
            const std::string &type = options.type_text;
            if (word == "NIL" || word == "NILFUNC") {
                line = v + " = (" + type + ")" + word + ";";
            } else if ((word == "NONIL" || word == "NONILFUNC") && !ut_c().stub_statement) {
                // NONIL names no value to assign, so outside a stub statement only the warning is
                // given and line stays empty, which skips the write below.
                emit_warning_c("POINOINIT", v.c_str());
            } else if (!type.empty()) {
                line = v + " = (" + type + ")(" + value + ");";
            } else {
                line = v + " = " + value + ";";
            }
            break;
        }
        default:
            line = v + " = " + value + ";";
            break;
        }
        if (!line.empty())
            out_write_text_folded(line.c_str(), 3);
    }
    if (!print)
        return;
    std::string line;
    const std::string d = display_base(options.display_format);
    switch (options.type_kind) {
    case ENTIER:
        if (starts_with(french, 'u')) {
            line = "PTU_UNSIGNED_C((xvu_unsigned)(" + v + ")," + b + d + ");";
            usage_count(USE_PTU_UNSIGNED);
        } else {
            line = "PTU_INTEGER_C((xvu_integer)(" + v + ")," + b + d + ");";
            usage_count(USE_PTU_INTEGER);
        }
        break;
    case BOOLEEN:
        line = "PTU_BOOLEAN_C(" + v + "," + b + ");";
        usage_count(USE_PTU_BOOLEAN);
        break;
    case CARACTERE:
        line = "PTU_CHAR_C((char)(" + v + ")," + b + ");";
        usage_count(USE_PTU_CHAR);
        break;
    case REEL:
        if (starts_with(french, 'd')) {
            line = "PTU_DOUBLE_C((double)(" + v + ")," + b + ");";
            usage_count(USE_PTU_DOUBLE);
        } else {
            line = "PTU_FLOAT_C((float)(" + v + ")," + b + ");";
            usage_count(USE_PTU_FLOAT);
        }
        break;
    // No PTU macro is written for these kinds, and line stays empty.
    case CHAINE:
    case POINTEUR:
    case PTR_CHAINE:
    case FUNCPOINTEUR:
        break;
    default:
        line = "PTU_INTEGER_C((xvu_integer)(" + v + ")," + b + d + ");";
        usage_count(USE_PTU_INTEGER);
        break;
    }
    out_write_text_folded(line.c_str(), 3);
}

void gen_constant_defines_c()
{
    gen_constant_defines_for(LANG_C, "/* declaration des constantes */", "/* fin de la declaration des constantes */",
                             "/* aucune constante */");
}
