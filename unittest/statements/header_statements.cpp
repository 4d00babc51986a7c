// Statements that describe the script: FAMILY and its end, COMMENT,
// REQUIREMENT, CONST, HEADER, SERVICE_TYPE, SYSTEM and EXCEPTION.
#include "analyser_setup.h"
#include "blocks.h"
#include "constant_defines.h"
#include "constants.h"
#include "decl_iface.h"
#include "dispatch.h"
#include "environments.h"
#include "expr_lex.h"
#include "expr_parse.h"
#include "filenames.h"
#include "generation.h"
#include "messages.h"
#include "operand.h"
#include "options.h"
#include "output.h"
#include "quoting.h"
#include "sysio.h"
#include "textutil.h"
#include "trace_records.h"
#include "ut_library.h"
#include "var_text.h"

#include <cstring>
#include <vector>

namespace {

ut_statement_state &st() { return ut_statements(); }
ut_block_state &blk() { return ut_lib().block; }

// A name as the expression lexer reads one: a letter, '$' or '_', then
// letters, digits, '$' and '_'.
bool is_identifier(const std::string &name)
{
    // Plain ASCII ranges are compared, so the answer does not depend on the locale and an accented
    // letter is refused.
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_'; };
    if (name.empty() || !letter(name[0]))
        return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

// The comma-separated names of a family text, trimmed and upper-cased.
std::vector<std::string> family_names(const std::string &text)
{
    std::vector<std::string> names;
    const std::string all = str_trimmed(text);
    // The loop also runs when start equals the length, so "A," gives "A" and an empty name, and an
    // empty text gives one empty name. After the last name start is the length plus 1, which ends
    // it.
    for (size_t start = 0; start <= all.size();) {
        const size_t comma = all.find(',', start);
        const size_t end = comma == std::string::npos ? all.size() : comma;
        names.push_back(text_upper(str_trimmed(all.substr(start, end - start))));
        start = end + 1;
    }
    return names;
}

// A header field: blanks outside quotes removed, "$NAME" the variable's value.
std::string header_field(const std::string &text)
{
    std::vector<char> out(text.size() + 8);
    str_compress_unquoted(text.c_str(), out.data(), 6);
    std::string field = out.data();
    // The '$' is tested after the blanks are removed, so a blank before it does no harm. All that
    // follows it is the variable's name, and the value replaces the whole field.
    if (!field.empty() && field[0] == '$') {
        std::vector<char> value(PATH_BUFFER_SIZE);
        logical_name_value(field.substr(1).c_str(), "", value.data(), value.size());
        field = value.data();
    }
    return field;
}

// The elements of a bracketed list, cut at ',' outside quotes and brackets;
// false when the brackets do not match.
bool list_elements(const std::string &text, std::vector<std::string> &elements)
{
    // One counter serves parentheses and square brackets alike. In "f(1,2),3" the first comma is
    // at depth 1 and stays in the text, so the elements are "f(1,2)" and "3".
    int32_t depth = 0;
    char quote = 0;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            current += c;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal.
            if (c == '\\' && i + 1 < text.size())
                current += text[++i];
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            // A closer without an opener is refused at once; in "a)(b" the final depth would be 0
            // again and hide it.
            if (--depth < 0)
                return false;
        } else if (c == ',' && depth == 0) {
            elements.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    if (depth != 0 || quote)
        return false;
    // The last element has no comma after it and is added here, even when empty: "a," gives "a"
    // and an empty element, and an empty text gives one empty element.
    elements.push_back(current);
    return true;
}

// The body a CONST's macro gets: an expression in parentheses, so that a
// check or a native line using the name in a larger expression computes
// the constant's own value (`E1*2` with `E1 = N1 + 1`); a single name,
// number or literal and a brace list as written. A trailing // comment
// stays after the closing parenthesis.
std::string constant_macro_body(const std::string &value)
{
    size_t code_end = value.size();
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Literals are stepped over so that a // inside one, as in "a//b", is not taken for the
        // start of a comment. A backslash counts for two characters, which keeps an escaped quote
        // from ending the literal.
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < value.size() && value[j] != c)
                j += value[j] == '\\' ? 2 : 1;
            i = j;
        } else if (c == '/' && i + 1 < value.size() && value[i + 1] == '/') {
            code_end = i;
            break;
        }
    }
    const std::string code = str_trimmed(value.substr(0, code_end));
    // A brace list in parentheses would no longer be an initialiser, and a value holding nothing
    // but a comment has no code to enclose.
    if (code.empty() || code.front() == '{')
        return value;
    // Letters, digits, '_', '$' and '.' alone form one token such as N1 or 3.5, which binds the
    // same with or without parentheses. A sign is not in the set, so -1 becomes (-1).
    const bool word = code.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$.") ==
                      std::string::npos;
    bool literal = false;
    if (code.front() == '"' || code.front() == '\'') {
        size_t j = 1;
        while (j < code.size() && code[j] != code.front())
            j += code[j] == '\\' ? 2 : 1;
        // The quote that ends the literal must be the last character. In "a" "b" the first literal
        // ends at index 2 of 7 characters, so the text is not a single literal and gets
        // parentheses.
        literal = j + 1 == code.size();
    }
    if (word || literal)
        return value;
    const std::string tail = str_trimmed(value.substr(code_end));
    // The comment is put back behind the parenthesis, since inside it would hide the closer: N1 +
    // 1 // next becomes (N1 + 1) // next.
    return "(" + code + ")" + (tail.empty() ? "" : " " + tail);
}

// Whether a macro value can stand for a value in the native code. A macro
// may hold any tokens (an identifier may be a macro for an operator), so
// only what no expression can be is refused: brackets that do not pair, a
// literal that does not end, an operator that only joins two operands at
// the start ("= 4", which CONST N == 4 gives), an operator at the end.
bool could_be_expression(const std::string &value)
{
    // Serves as a stack: each opener pushes the closer it needs and each closer must equal the
    // top, so "(]" is refused although the counts agree.
    std::string closers;            // the closing brackets awaited
    std::string first, last;        // first and last punctuators, "" after an operand or a closer
    bool any = false;
    const size_t n = value.size();
    for (size_t i = 0; i < n;) {
        const char c = value[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // A block comment is skipped like a blank and becomes neither first nor last token; one
        // that does not end is refused.
        if (c == '/' && i + 1 < n && value[i + 1] == '*') {
            const size_t end = value.find("*/", i + 2);
            if (end == std::string::npos)
                return false;
            i = end + 2;
            continue;
        }
        if (c == '/' && i + 1 < n && value[i + 1] == '/')
            break;
        // Stays empty for an operand or a closer, so that these pass both the test of the first
        // and that of the last token.
        std::string token;
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < n && value[j] != c)
                j += value[j] == '\\' ? 2 : 1;
            if (j >= n)
                return false;
            i = j + 1;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '$' || (c == '.' && i + 1 < n && value[i + 1] >= '0' && value[i + 1] <= '9')) {
            size_t j = i + 1;
            while (j < n) {
                const char d = value[j];
                // A sign right after an exponent letter belongs to a number, so 1e+5 is one token.
                // The token must begin with a digit: in e+5 the name ends at e and the plus is an
                // operator.
                if ((d == '+' || d == '-') && (value[j - 1] == 'e' || value[j - 1] == 'E' || value[j - 1] == 'p' ||
                                               value[j - 1] == 'P') && value[i] >= '0' && value[i] <= '9') {
                    ++j;
                    continue;
                }
                if (!((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z') || (d >= '0' && d <= '9') || d == '_' ||
                      d == '$' || d == '.'))
                    break;
                ++j;
            }
            i = j;
        } else if (c == '(' || c == '[' || c == '{') {
            closers.push_back(c == '(' ? ')' : c == '[' ? ']' : '}');
            token = std::string(1, c);
            ++i;
        } else if (c == ')' || c == ']' || c == '}') {
            if (closers.empty() || closers.back() != c)
                return false;
            closers.pop_back();
            ++i;
        } else {
            // The longest operator of three, two or one characters.
            static const char *const operators[] = {"<<=", ">>=", "->*", "...", "->", "++", "--", "<<", ">>", "<=",
                                                    ">=", "==", "!=", "&&", "||", "+=", "-=", "*=", "/=", "%=",
                                                    "&=", "|=", "^=", "::", ".*", "##"};
            token = std::string(1, c);
            for (const char *op : operators)
                if (value.compare(i, strlen(op), op) == 0) {
                    token = op;
                    break;
                }
            i += token.size();
        }
        // A separate flag marks the first token, because an empty text in first also stands for an
        // operand.
        if (!any)
            first = token;
        any = true;
        last = token;
    }
    // Operators that never begin an expression, and operators after which
    // an operand must come.
    static const char *const joining[] = {"=", "==", "!=", "<", ">", "<=", ">=", "&&", "||", "|", "^", "/", "%",
                                          "<<", ">>", "?", ":", ",", ".", "->", "+=", "-=", "*=", "/=", "%=",
                                          "&=", "|=", "^=", "<<=", ">>=", ".*", "->*", ";"};
    const auto among = [](const std::string &token, const auto &list) {
        for (const char *op : list)
            if (token == op)
                return true;
        return false;
    };
    // These may begin an expression but not end one: -1 passes and "1 -" is refused. They are
    // therefore tested against the last token alone; ++ and -- are in neither list, so i++ passes.
    static const char *const prefix[] = {"+", "-", "*", "&", "!", "~", "(", "[", "{"};
    // A bracket still awaited means that an opener had no closer.
    if (!closers.empty())
        return false;
    if (among(first, joining))
        return false;
    return !(among(last, joining) || among(last, prefix));
}

} // namespace

void gene_famille(const char *operand, const ut_selection &included, const ut_selection &excluded,
                  const ut_selection &services_excluded)
{
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    // Stored before the placement test, so the excluded services are known even when the statement
    // is refused.
    s.excluded_services = services_excluded.list;
    close_environment_and_definition(6);
    // One FAMILY is accepted in a test, outside its elements. family_given is tested besides
    // in_family because gene_ffam clears the latter, and a second FAMILY after the end of the
    // first is still misplaced.
    if (!b.in_test || b.in_element || b.in_family || s.family_given) {
        emit_warning_c("MAL_PLACE", language_word(W_FAMILY));
        // Even a misplaced FAMILY leaves a record pending, and gene_comment then collects the
        // following comments for it.
        if (generation_enabled())
            s.family_record_pending = 1;
        return;
    }
    const std::string text = operand ? operand : "";
    s.family_text = text;
    if (included.count) {
        bool any = false;
        for (const std::string &name : family_names(text)) {
            s.program_families.insert(name);
            // The lookup stands to the left of || so that it runs for each name, even after one
            // has matched. One included name is enough: the family "A, B" is kept when only A is
            // selected.
            any = selection_contains(name.c_str(), included.list) || any;
        }
        if (!any)
            generation_suppress(GEN_FAMILY_UNSELECTED);
    }
    if (excluded.count) {
        bool all = true;
        for (const std::string &name : family_names(text)) {
            s.program_families.insert(name);
            // Exclusion needs every name: the family "A, B" is suppressed when A and B are both
            // excluded, but not for A alone. The lookup again comes first, so no name is passed
            // over.
            all = selection_contains(name.c_str(), excluded.list) && all;
        }
        if (all)
            generation_suppress(GEN_FAMILY_UNSELECTED);
    }
    b.in_family = 1;
    s.family_given = 1;
    // Asked again only now, after the two selections may have suppressed generation.
    if (generation_enabled())
        s.family_record_pending = 1;
}

void gene_ffam()
{
    ut_block_state &b = blk();
    close_environment_and_definition(6);
    // Clears in_family but leaves family_given, which gene_famille still needs.
    if (b.in_test && !b.in_element && b.in_family)
        b.in_family = 0;
    else
        emit_warning_c("MAL_PLACE", language_word(W_END_FAMILY));
}

void gene_comment(const char *operand)
{
    if (!generation_enabled())
        return;
    ut_statement_state &s = st();
    const std::string text = operand ? operand : "";
    // A comment that comes while a record is pending is held back in that record's list. The
    // family is asked before the test and the test before the service, so the innermost pending
    // one gets it.
    if (s.family_record_pending)
        s.family_comments.push_back(text);
    else if (s.test_header_pending)
        s.test_comments.push_back(text);
    else if (s.service_record_pending)
        s.service_comments.push_back(text);
    else
        tdc_write_numbered(!blk().in_test && !s.service_body_pending ? 'X' : 'C', text);
}

void gene_requirement(const char *operand)
{
    if (!generation_enabled())
        return;
    ut_statement_state &s = st();
    const std::string text = operand ? operand : "";
    // Works like gene_comment but has no family list: while a family record is pending, the text
    // still goes to the test, to the service or straight to a Q record.
    if (s.test_header_pending)
        s.test_requirements.push_back(text);
    else if (s.service_record_pending)
        s.service_requirements.push_back(text);
    else
        tdc_write_numbered('Q', text);
}

void gene_const(const char *statement, int32_t language, int32_t dialect, const char *context)
{
    ut_statement_state &s = st();
    const std::string text = statement ? statement : "";
    if (!blk().program_begun) {
        gene_debut(language, context);
        emit_warning_c("MOTCLEABS", language_word(W_BEGIN));
    }
    // Constants must come before the first service. This is tested before generation, so a late
    // CONST is reported even when generation is disabled.
    if (s.service_seen) {
        emit_error_c("FORWCONST", text.c_str());
        return;
    }
    if (!generation_enabled())
        return;
    // The first '=' separates the two parts, so "N = A == B" has the name N and the value "A ==
    // B".
    const size_t equal = text.find('=');
    if (equal == std::string::npos) {
        emit_error_c("EGALABSEN", text.c_str());
        emit_info_c("LIGNERRON", ("CONST " + text).c_str());
        return;
    }
    std::string name = str_trimmed(text.substr(0, equal));
    const std::string value = str_trimmed(text.substr(equal + 1));
    const bool english = language_index == 2;
    // Errors are gathered here instead of returning at once, so a bad name and an absent value in
    // one statement are both reported.
    bool valid = true;
    // A name that is no identifier would define another macro than the one
    // named (N-1, A B) or none at all (1N): refused as an empty one.
    if (!is_identifier(name)) {
        emit_error_c("SYNTAXERO", english ? "Constant NAME" : "NOM constante");
        valid = false;
    }
    if (value.empty()) {
        emit_error_c("SYNTAXERO", english ? "Constant VALUE" : "VALEUR constante");
        valid = false;
    }
    if (names_upper_cased(language))
        name = text_upper(name);
    if (language_analysed(language)) {
        // Asked only while the statement is still valid, so an empty value does not get the same
        // message twice.
        if (valid && !could_be_expression(value)) {
            emit_error_c("SYNTAXERO", english ? "Constant VALUE" : "VALEUR constante");
            valid = false;
        }
        if (!valid)
            return;
        constants_file_write(text.c_str());
        // The same define line goes to the preprocessor, so that later analysis knows the name,
        // and to the output, so both use one body. The constants file gets the statement as
        // written.
        const std::string define = "#define " + name + " " + constant_macro_body(value);
        char *out = nullptr;
        // The text handed back through out is not used; the call is made for its effect on the
        // preprocessor, and the buffer is freed here.
        decl_prepro_text(define.c_str(), 1, ut_lib().input.path.c_str(), diag_current_line(), &out);
        mem_free(out);
        out_write_line(define);
        return;
    }
    operand result;
    // A statement already found invalid also comes here, for the further errors its value may
    // give. The value can thus be empty, and the length test must precede front() and back().
    if (value.size() >= 2 && value.front() == '[' && value.back() == ']') {
        std::vector<std::string> elements;
        std::string list;
        if (!list_elements(value.substr(1, value.size() - 2), elements)) {
            emit_error_c("STXERRTYP", value.c_str());
        } else {
            for (const std::string &element : elements) {
                operand item;
                std::string converted;
                if (!analyse_expression(element.c_str(), item, language, dialect, 0, type_kind(0), 8) ||
                    !constant_value_text(item, name.c_str(), converted)) {
                    // The loop goes on after a bad element so that the remaining ones are analysed
                    // and reported too.
                    valid = false;
                    continue;
                }
                list += (list.empty() ? "" : ",") + converted;
            }
        }
        result.kind = IRREDUCTIBLE_EXPRESSION;
        // The converted elements are joined again into one text, such as "[a,b]", which stands for
        // the whole list as a single operand.
        result.text = "[" + list + "]";
    } else if (!analyse_expression(value.c_str(), result, language, dialect, 0, type_kind(0), 8)) {
        return;
    }
    if (!valid)
        return;
    if (!constant_define(name.c_str(), 0, result, language)) {
        emit_error_c("DUPLCONST", name.c_str());
        emit_info_c("LIGNERRON", ("CONST " + text).c_str());
    }
}

void gene_entete(const char *operand)
{
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    if (b.header_seen) {
        emit_warning_c("MOTDOUBLE", language_word(W_HEADER));
        return;
    }
    // Set before the fields are read, so a malformed header also counts and a second HEADER is
    // refused.
    b.header_seen = 1;
    const std::string text = operand ? operand : "";
    std::string field[4];
    const size_t c1 = text.find(',');
    // A comma not found is passed on as such: adding 1 to npos would give 0 and start the search
    // again from the beginning.
    const size_t c2 = c1 == std::string::npos ? c1 : text.find(',', c1 + 1);
    const size_t c3 = c2 == std::string::npos ? c2 : text.find(',', c2 + 1);
    if (c2 == std::string::npos) {
        emit_warning_c("FORMENTET", text.c_str());
        // Fewer than two commas bring a warning, but the records are still written, with the
        // absent fields empty. Without a comma c1 is npos and the whole text becomes the first
        // field.
        field[0] = text.substr(0, c1);
        if (c1 != std::string::npos)
            field[1] = text.substr(c1 + 1);
    } else if (c3 == std::string::npos) {
        field[0] = text.substr(0, c1);
        field[1] = text.substr(c1 + 1, c2 - c1 - 1);
        // With two commas the last part goes to field 3 and field 2 stays empty: "M,1,2" gives E1
        // M, E2 1 and E10 2, and the E0 record then lists three parts.
        field[3] = text.substr(c2 + 1);
    } else {
        field[0] = text.substr(0, c1);
        field[1] = text.substr(c1 + 1, c2 - c1 - 1);
        field[2] = text.substr(c2 + 1, c3 - c2 - 1);
        // Everything after the third comma belongs to the last field, further commas included.
        field[3] = text.substr(c3 + 1);
    }
    for (std::string &f : field)
        f = header_field(f);
    tdc_write_record("E1 " + field[0]);
    if (s.run.expected_version.empty()) {
        tdc_write_record("E2 " + field[1]);
    } else {
        // A version expected by the run takes the place of the header's in the E2 record. A
        // differing version in the header brings a warning and an empty one does not; the E0
        // record below keeps the header's text.
        const std::string expected = str_trimmed(s.run.expected_version);
        const std::string version = str_trimmed(field[1]);
        tdc_write_record("E2 " + expected);
        if (!version.empty() && version != expected)
            emit_warning_c("MISMNUVER",
                           (std::string(language_word(W_SOURCE)) + expected + " / PTU : " + version).c_str());
    }
    tdc_write_record("E10 " + field[3]);
    if (field[2].empty())
        tdc_write_record("E0 " + field[0] + " , " + field[1] + " , " + field[3]);
    else
        tdc_write_record("E0 " + field[0] + " , " + field[1] + " , " + field[2] + " , " + field[3]);
}

void gene_type_service(const char *operand, int32_t language, const char *)
{
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    const std::string text = operand ? operand : "";
    const char *word = language_index == 2 ? "SERVICE_TYPE" : "TYPE_SERVICE";
    if (b.in_environment) {
        gene_fenvir();
        // gene_fenvir returns without closing while generation is disabled, so the flag is cleared
        // here in either case.
        b.in_environment = 0;
        emit_warning_c("MOTCLEABS", language_word(W_END_ENVIRONMENT));
    }
    if (b.in_define_structure || b.in_define_stub) {
        emit_warning_c("MOTCLEABS", language_word(W_END_DEFINE));
        gene_fdefinir(language);
        b.in_define_structure = 0;
        b.in_define_stub = 0;
    }
    if (b.in_segment)
        emit_warning_c("MAL_PLACE", word);
    if (!b.in_service) {
        // Outside a service the type describes the program: it is accepted once, before the first
        // service, and written at once as an E3 record.
        if (!s.service_seen && !s.program_type_given) {
            s.program_type_given = 1;
            tdc_write_record("E3 " + text);
        } else {
            emit_warning_c("MAL_PLACE", word);
        }
        return;
    }
    if (s.service_type_given) {
        emit_warning_c("MAL_PLACE", word);
        return;
    }
    // While the service's record is pending the text waits in service_type_text; otherwise it is
    // written as a numbered S record.
    if (s.service_record_pending)
        s.service_type_text = text;
    else if (generation_enabled())
        tdc_write_numbered('S', text);
    // Set even when generation is disabled and nothing is written, so a second type in the service
    // is still reported.
    s.service_type_given = 1;
}

void gene_systeme(const char *, int32_t, const char *)
{
    ut_block_state &b = blk();
    // Outside segment mode the statement brings a warning but is still counted, so a repeated one
    // is reported as a duplicate as well.
    if (!st().run.segment_mode)
        emit_warning_c("STXMETAIN", language_word(W_SYSTEM));
    if (b.system_seen)
        emit_warning_c("MOTDOUBLE", language_word(W_SYSTEM));
    else
        b.system_seen = 1;
}

void gene_exception(const char *operand, int32_t language)
{
    if (!generation_enabled())
        return;
    ut_statement_state &s = st();
    const std::string text = str_trimmed(operand ? operand : "");
    if (blk().in_element) {
        // The first exception of the element is kept, and a further one is not even analysed.
        if (!s.expected_exception.empty()) {
            emit_warning_c("DBL_EXCEP", text.c_str());
            return;
        }
        // A type the analyser refuses would stand in the program's class and
        // its catch lines: the element is written without the exception.
        // So would a constructor call whose brackets do not pair or whose
        // arguments are no expressions.
        if (language_analysed(language)) {
            if (!exception_declare(text.c_str())) {
                emit_error_c("TYPEINCON", text.c_str());
                return;
            }
            // The type is declared before the arguments are checked, so a refusal here must take
            // the declaration back. Only a verdict of 1 accepts; any other value is passed on to
            // exception_refused.
            if (const int32_t verdict = exception_arguments_accepted(text.c_str()); verdict != 1) {
                exception_undeclare();
                exception_refused(text, verdict);
                return;
            }
        }
        // Reached once both checks have passed or when the language is not analysed, so
        // env_instantiate finds a text here and leaves it in place.
        s.expected_exception = text;
    } else if (blk().in_environment) {
        // Stored without the checks made for an element. After a duplicate environment name
        // current is null, and env_exception_set then does nothing.
        env_exception_set(text.c_str(), env_state().current);
    } else {
        emit_warning_c("MOTCLEABS", language_word(W_ELEMENT));
    }
}
