// The LIST statement: its operand read in one pass (the list name, the INIT
// and expected-value keywords at brace depth 0 and their values), the
// initialisation lines, the item checks inside the TAB mode bracket and the
// records of the statement.
#include "list_statement.h"

#include "list_items.h"

#include "analyser_setup.h"
#include "check_calls.h"
#include "decl_iface.h"
#include "expr_tree.h"
#include "generation.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "statements.h"
#include "trace_records.h"
#include "ut_library.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Blanks of the statement: tabs, line feeds and carriage returns count too.
bool list_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string trimmed(const std::string &text)
{
    size_t first = 0, last = text.size();
    while (first < last && list_blank(text[first]))
        ++first;
    while (last > first && list_blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Trimmed, then without one final comma, then trimmed again.
std::string without_final_comma(const std::string &text)
{
    std::string out = trimmed(text);
    if (!out.empty() && out.back() == ',')
        out = trimmed(out.substr(0, out.size() - 1));
    return out;
}

void syntax_error(const char *expected) { emit_error_c("SYNTAXERO", expected); }

const char *expected_value_word() { return language_index == 2 ? "EV" : "VA"; }

// A keyword at position i of the text: 1 for INIT, 2 for the expected
// value (V or E, then A or V), each followed by a blank or "="; 0 for none.
int32_t keyword_at(const std::string &text, size_t i)
{
    const auto upper = [&](size_t k) { return char(std::toupper(static_cast<unsigned char>(text[k]))); };
    const auto ends = [&](size_t k) { return k < text.size() && (list_blank(text[k]) || text[k] == '='); };
    if (i + 4 < text.size() && upper(i) == 'I' && upper(i + 1) == 'N' && upper(i + 2) == 'I' && upper(i + 3) == 'T' &&
        ends(i + 4))
        return 1;
    if (i + 2 < text.size() && (upper(i) == 'V' || upper(i) == 'E') && (upper(i + 1) == 'A' || upper(i + 1) == 'V') &&
        ends(i + 2))
        return 2;
    return 0;
}

struct list_operand {
    std::string name;
    std::string init, ev;              // the values, depth-0 braces blanked
    bool init_untouched = false;       // INIT ==
    bool ev_unchecked = false;         // EV ==
};

// Where a keyword stands in the operand. Its value runs from after its "="
// to the next keyword (then without its final comma) or to the end.
struct keyword_place {
    size_t at = std::string::npos;     // the keyword's first character
    size_t length = 0;
};

// Reads the operand; every fault is a SYNTAXERO error and the result false.
bool parse_operand(const std::string &operand, list_operand &out)
{
    if (trimmed(operand).empty()) {
        syntax_error("INIT");
        return false;
    }
    std::string blanked = operand;
    keyword_place init, ev;
    int32_t depth = 0;
    char quote = 0;
    for (size_t i = 0; i < operand.size(); ++i) {
        const char c = operand[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        if (c == '{') {
            if (depth == 0)
                blanked[i] = ' ';
            ++depth;
            continue;
        }
        if (c == '}') {
            if (depth == 0) {
                syntax_error("{");
                return false;
            }
            if (--depth == 0)
                blanked[i] = ' ';
            continue;
        }
        if (depth != 0 || (init.at != std::string::npos && ev.at != std::string::npos))
            continue;
        if (i > 0 && !list_blank(operand[i - 1]) && operand[i - 1] != ',')
            continue;
        // Only the first keyword of each kind counts; a later one is text of
        // a value.
        const int32_t kind = keyword_at(operand, i);
        if (kind == 1 && init.at == std::string::npos) {
            init = {i, 4};
            i += 3;
        } else if (kind == 2 && ev.at == std::string::npos) {
            ev = {i, 2};
            i += 1;
        }
    }
    if (quote) {
        syntax_error(quote == '"' ? "\"" : "'");
        return false;
    }
    if (depth > 0) {
        syntax_error("}");
        return false;
    }
    const size_t first = std::min(init.at, ev.at);
    if (first != std::string::npos) {
        const std::string head = trimmed(blanked.substr(0, first));
        if (!head.empty() && head.back() != ',') {
            syntax_error(",");
            return false;
        }
    }
    if (init.at == std::string::npos) {
        syntax_error("INIT");
        return false;
    }
    if (ev.at == std::string::npos) {
        syntax_error(expected_value_word());
        return false;
    }
    // Each keyword needs its "=", blanks allowed before it.
    size_t value_start[2];
    const keyword_place *places[2] = {&init, &ev};
    for (int k = 0; k < 2; ++k) {
        size_t p = places[k]->at + places[k]->length;
        while (p < operand.size() && list_blank(operand[p]))
            ++p;
        if (p >= operand.size() || operand[p] != '=') {
            syntax_error("=");
            return false;
        }
        value_start[k] = p + 1;
    }
    out.name = without_final_comma(blanked.substr(0, first));
    if (out.name.empty()) {
        syntax_error("identifier");
        return false;
    }
    std::string *values[2] = {&out.init, &out.ev};
    bool *untouched[2] = {&out.init_untouched, &out.ev_unchecked};
    for (int k = 0; k < 2; ++k) {
        const keyword_place &other = *places[1 - k];
        const bool before_other = other.at > places[k]->at;
        const size_t end = before_other ? other.at : operand.size();
        const std::string raw = operand.substr(value_start[k], end - value_start[k]);
        const std::string value = blanked.substr(value_start[k], end - value_start[k]);
        // A value that is missing altogether is a fault; "{}" is the empty list.
        const char lead = liste_first_char(before_other ? without_final_comma(raw) : trimmed(raw));
        if (lead == 0)
            return false;
        *untouched[k] = lead == '=';
        *values[k] = before_other ? without_final_comma(value) : trimmed(value);
    }
    return true;
}

std::string description_of(const std::string &item)
{
    std::string out = item;
    for (char &c : out)
        if (c == '\t' || c == '\n' || c == '\r' || c == '\'' || c == '"' || c == '\\')
            c = ' ';
    return out;
}

void check_line(const std::string &line, int32_t language) { out_write_block_folded(line.c_str(), language); }

// How a value's quotes and brackets end: the quote left open (0 for none),
// brackets left open, closing brackets too many.
struct value_ends {
    char open_quote = 0;
    bool bracket_open = false;
    bool closed_too_often = false;
    bool balanced() const { return !open_quote && !bracket_open && !closed_too_often; }
};

std::vector<std::string> value_items(const std::string &value, value_ends &ends)
{
    std::vector<std::string> items;
    ends = value_ends{};
    if (trimmed(value).empty())
        return items;
    int32_t depth = 0;
    char quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            continue;
        }
        switch (c) {
        case '"': case '\'': quote = c; break;
        case '(': case '[': case '{': ++depth; break;
        case ')': case ']': case '}':
            if (depth == 0)
                ends.closed_too_often = true;
            else
                --depth;
            break;
        case ',':
            if (depth == 0) {
                items.push_back(trimmed(value.substr(start, i - start)));
                start = i + 1;
            }
            break;
        default: break;
        }
    }
    items.push_back(trimmed(value.substr(start)));
    ends.open_quote = quote;
    ends.bracket_open = depth > 0;
    return items;
}

// What a text is to the analyser as one expression: refused (it read no
// expression, or said why), or the kind of its tree. With `typed` the
// expression must have a type the analyser knows (every name in it
// declared); a brace list has none of its own, and each of its elements,
// at any depth, must have one.
constexpr int32_t TEXT_REFUSED = -100;

bool every_value_typed(expr_node *tree)
{
    std::vector<expr_node *> pending{tree};
    while (!pending.empty()) {
        expr_node *node = pending.back();
        pending.pop_back();
        if (node && node->kind == EXPR_DESIGNATED)
            node = node->c;
        if (!node || node->kind == EXPR_OMITTED)
            continue;
        if (node->kind != EXPR_LIST) {
            if (!decl_expr_type(node))
                return false;
            continue;
        }
        for (int32_t k = node->count; k-- > 0;)
            if (node->elements)
                pending.push_back(node->elements[k]);
    }
    return true;
}

int32_t expression_kind(const std::string &text, bool typed)
{
    const message_position_kept position;
    const int32_t errors = msg_error_count(), warnings = msg_warning_count();
    expr_node *tree = decl_analyse_expr(text.c_str(), current_service_scope());
    int32_t kind = tree ? tree->kind : TEXT_REFUSED;
    if (tree && typed && !every_value_typed(tree))
        kind = TEXT_REFUSED;
    decl_free_expr(&tree);
    if (msg_error_count() != errors || msg_warning_count() != warnings)
        return TEXT_REFUSED;
    if (kind == TEXT_REFUSED)
        syntax_error("expression");
    return kind;
}

// The forms that may designate a list object.
bool designates_object(int32_t kind)
{
    switch (kind) {
    case EXPR_NAME: case EXPR_PAREN: case EXPR_SUBSCRIPT: case EXPR_CALL: case EXPR_MEMBER: case EXPR_INDIRECT:
    case EXPR_QUALIFIED: case EXPR_GLOBAL: case EXPR_MEMBER_PTR:
        return true;
    default:
        return false;
    }
}

// Whether the analyser gives the list's name a type: the program's line
// would not compile otherwise. An unknown name in it is an error here (the
// analyser's message); a name that has no type for another reason is
// reported as unknown.
bool list_known(const std::string &name)
{
    const message_position_kept position;
    const int32_t errors = msg_error_count();
    decl_unknown_names_refused refused;
    expr_node *tree = decl_analyse_expr(name.c_str(), current_service_scope());
    const type_node *type = tree ? decl_expr_type(tree) : nullptr;
    decl_free_expr(&tree);
    if (type)
        return true;
    if (msg_error_count() == errors)
        emit_error_c("IDENTIINC", name.c_str());
    return false;
}

// The list's name and items are written into the program as they stand:
// the name must read as an expression that may designate an object that
// the analyser knows, each
// item as an expression of declared names, and each item must be one the
// generated line can take for the list's item type (when the analyser
// knows the list). The analyser's messages (or SYNTAXERO, or the item's
// error) say what was refused; the statement is then left out.
bool operand_accepted(const list_operand &o)
{
    const int32_t name_kind = expression_kind(o.name, false);
    if (name_kind == TEXT_REFUSED)
        return false;
    if (!designates_object(name_kind)) {
        syntax_error("identifier");
        return false;
    }
    if (!list_known(o.name))
        return false;
    const type_node *item_type = list_item_type(o.name);
    for (int k = 0; k < 2; ++k) {
        if (k == 0 ? o.init_untouched : o.ev_unchecked)
            continue;
        // A value whose quotes or brackets do not pair is reported (an
        // error) when it is written.
        value_ends ends;
        const std::vector<std::string> items = value_items(k == 0 ? o.init : o.ev, ends);
        if (!ends.balanced())
            continue;
        for (const std::string &item : items)
            if (item.find_first_not_of(" \t\r\n") != std::string::npos &&
                (expression_kind(item, true) == TEXT_REFUSED || !list_item_accepted(o.name, item, item_type, k == 0)))
                return false;
    }
    return true;
}

} // namespace

char liste_first_char(const std::string &text)
{
    for (char c : text)
        if (!list_blank(c))
            return c;
    syntax_error("expression");
    return 0;
}

std::vector<std::string> liste_items(const std::string &value)
{
    value_ends ends;
    std::vector<std::string> items = value_items(value, ends);
    if (ends.open_quote)
        syntax_error(ends.open_quote == '"' ? "\"" : "'");
    if (ends.bracket_open)
        syntax_error("},],)");
    if (ends.closed_too_often)
        syntax_error("{,[,(");
    return items;
}

void gene_liste_insert(int32_t language, const std::string &name, const std::string &value)
{
    const std::vector<std::string> items = liste_items(value);
    for (size_t k = items.size(); k-- > 0;)
        if (!items[k].empty())
            out_write_text_folded(("   XVW_LST_INSERT_BEGIN(" + name + ", " + items[k] + ");").c_str(), language);
}

int32_t gene_liste_item_check(int32_t language, const std::string &name, const std::string &item,
                              const std::string &number)
{
    if (!liste_first_char(item))
        return 0;
    const std::string description = description_of(item);
    check_line(" if (XVW_LST_EMPTY(" + name + ")) {", language);
    check_line("  orlim_run.EDV_LST_ITEM_NOT_FOUND_CPP(\"" + description + "\" ," + number + ");", language);
    check_line(" }", language);
    check_line(" else {", language);
    check_line("   orlim_run.EDV_LST_TEST_ITEM_CPP(\"" + description + "\",", language);
    check_line("     XVW_LST_COMPARE(XVW_LST_FRONT(" + name + "), (" + item + "))," + number + ") ;", language);
    check_line("   XVW_LST_ERASE_BEGIN(" + name + ");", language);
    check_line(" }", language);
    return 1;
}

void tdc_write_d_record(const std::string &text)
{
    tdc_write_numbered('D', std::to_string(ut_statements().test_record_number) + " " + text);
}

void gene_liste(const char *operand_text, int32_t language, int32_t, const char *)
{
    ut_library &lib = ut_lib();
    if (lib.block.in_environment) {
        // An environment's statements are kept by the environment; a list
        // is not among the ones it keeps.
        statement_not_built("LIST");
        return;
    }
    if (!lib.block.in_element) {
        if (generation_enabled())
            emit_warning_c("MOTCLEABS", language_word(W_ELEMENT));
        return;
    }
    if (!generation_enabled())
        return;
    list_operand o;
    if (!parse_operand(operand_text ? operand_text : "", o))
        return;
    if (language_analysed(language) && !operand_accepted(o))
        return;
    const int32_t n = tdc_record_number();
    const std::string number = std::to_string(n);
    ut_statements().element_not_empty = 1;
    if (!o.init_untouched) {
        out_write_text_folded(("   XVW_LST_CLEAR(" + o.name + ");").c_str(), language);
        gene_liste_insert(language, o.name, o.init);
    }
    gen_set_mode_tab(n, language);
    size_t checked = 0;
    if (!o.ev_unchecked) {
        for (const std::string &item : liste_items(o.ev))
            checked += size_t(gene_liste_item_check(language, o.name, item, number));
        check_line(" if (!XVW_LST_EMPTY(" + o.name + ")) {", language);
        check_line("  orlim_run.EDV_LST_ITEM_NOT_EXPECTED_CPP(" + number + ");", language);
        check_line(" }", language);
        check_line("   XVW_LST_CLEAR(" + o.name + ");", language);
    }
    gen_unset_mode_tab(n, language);
    const input_file_frame *frame = lib.input.frame;
    tdc_write_record("E12 " + std::to_string(frame ? frame->file_number : 0) + " " +
                     std::to_string(get_current_line()));
    tdc_write_numbered('N', o.name + "[1.." + std::to_string(checked) + "] RA=FORM=CD32, INIT=" +
                                (o.init_untouched ? std::string(" ") : "{" + o.init + "}") + ", VA=" +
                                (o.ev_unchecked ? std::string(" ") : "{" + o.ev + "}"));
}
