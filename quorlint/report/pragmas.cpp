// The checker's pragma interpreter. The directive forms are matched by hand
// (each form is a fixed sequence of blanks, words and punctuation), so that
// a line of any length costs one pass and no recursion.
#include "pragmas.h"

#include "registries.h"
#include "report.h"

#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace {

// One row of the keyword table. The length is kept beside the text so that a prefix comparison
// needs no strlen.
struct keyword_row {
    const char *text;
    size_t length;
};

#define ROW(t) {t, sizeof(t) - 1}
// Indexed by the CPK_ values: parse_checker_pragma stores the row number as the keyword, so the
// rows must stay in the order of that enumeration. A row inserted or moved here alone would make
// directives act as other ones.
const keyword_row keyword_table[CPK_COUNT] = {
    ROW("stop_analyse"),        ROW("start_analyse"),         ROW("stop_analyze"),
    ROW("start_analyze"),       ROW("pragma"),                ROW("type_modifier"),
    ROW("sizeof"),              ROW("signof"),                ROW("type_boolean"),
    ROW("incl_std"),            ROW("qvr_justify"),           ROW("qvr_justify_all"),
    ROW("qvr_justify_everywhere"), ROW("stop_analyze_pragma"), ROW("start_analyze_pragma"),
    ROW("stop_analyse_pragma"), ROW("start_analyse_pragma"),  ROW("fctreduce"),
    ROW("exit_instr"),          ROW("ex_call"),               ROW("xvo_generated"),
    ROW("xvo_stub"),            ROW("insert"),                ROW("xvc_insert"),
    ROW("xvt_insert"),          ROW("xvp_insert"),            ROW("xvq_insert"),
    ROW("nothing_before_pragma"), ROW("as_implementation"),   ROW("testing_tool_call_place"),
    ROW("prefix_call"),         ROW("rename_local_var"),      ROW("class_friend"),
    ROW("entry_point"),         ROW("cov_justify"),           ROW("mnt_insert"),
};
#undef ROW

// The marker table: names of stop and start markers, for the whole run.
std::map<std::string, int, std::less<>> &markers()
{
    // Built on first use. The transparent comparison std::less<> lets marker_kind look up a
    // string_view without building a std::string for each word tested.
    static std::map<std::string, int, std::less<>> table;
    return table;
}

// A line feed or carriage return is not a blank here, so directive_words has to strip the line end
// before a form can pass finish().
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_ident_start(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}
bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

// A cursor over the text of one directive form.
struct cursor {
    // A view into the caller's text. Positions in it are also used to index that text directly, so
    // the cursor must start on the whole text and not on a part of it.
    std::string_view s;
    // Never runs past s.size(), since each advance follows a bounds test or a successful
    // comparison. substr(i, ...) relies on this: it throws when i is greater than the size.
    size_t i = 0;

    bool at_end() const { return i >= s.size(); }
    char peek() const { return at_end() ? '\0' : s[i]; }
    void blanks()
    {
        while (!at_end() && is_blank(s[i]))
            ++i;
    }
    bool one_or_more_blanks()
    {
        size_t from = i;
        blanks();
        return i > from;
    }
    bool literal(std::string_view word)
    {
        if (s.substr(i, word.size()) != word)
            return false;
        i += word.size();
        return true;
    }
    bool character(char c)
    {
        // peek() gives '\0' at the end of the text, so at_end() is tested too: otherwise a search
        // for '\0' would succeed there and move the cursor past the end.
        if (peek() != c || at_end())
            return false;
        ++i;
        return true;
    }
    bool identifier(std::string *out)
    {
        if (at_end() || !is_ident_start(s[i]))
            return false;
        size_t from = i;
        while (!at_end() && is_ident_char(s[i]))
            ++i;
        *out = std::string(s.substr(from, i - from));
        return true;
    }
    // blanks, then the end of the text
    bool finish()
    {
        blanks();
        return at_end();
    }
};

// "KEYWORD = identifier"
bool match_assignment(std::string_view text, std::string_view keyword, checker_pragma *out)
{
    cursor c{text};
    c.blanks();
    // The comma operators skip blanks before each test, and && stops at the first part that fails.
    // "type_boolean = BOOL" stores "BOOL"; "type_boolean = BOOL x" fails in finish(), although the
    // name has been stored by then.
    return c.literal(keyword) && (c.blanks(), c.character('=')) && (c.blanks(), c.identifier(&out->name)) &&
           c.finish();
}

// "pragma NAME = stop_analyse|stop_analyze|start_analyse|start_analyze"
bool match_marker_declaration(std::string_view text, checker_pragma *out)
{
    cursor c{text};
    c.blanks();
    if (!c.literal("pragma") || !c.one_or_more_blanks() || !c.identifier(&out->name))
        return false;
    c.blanks();
    if (!c.character('='))
        return false;
    c.blanks();
    std::string word;
    if (!c.identifier(&word))
        return false;
    // The identifier is read whole before it is compared, so a longer word such as "stop_analyse2"
    // is refused and not taken for its beginning.
    if (word != "stop_analyse" && word != "stop_analyze" && word != "start_analyse" && word != "start_analyze")
        return false;
    out->target = word;
    return c.finish();
}

// "incl_std = item, item ...": the list runs from its first to its last
// character other than a blank (at least two of them); its items are found
// from the left, each of at least two characters that begins and ends with
// neither a blank nor a comma and holds no comma.
bool match_include_list(std::string_view text, checker_pragma *out)
{
    // With the list 'a,bc, "d e"', the single character a is dropped, bc is stored, and the last
    // item loses its quotes and is stored as d e. The result is true even when no item qualifies,
    // as with ",,"; the directories are then empty.
    cursor c{text};
    c.blanks();
    if (!c.literal("incl_std"))
        return false;
    c.blanks();
    if (!c.character('='))
        return false;
    c.blanks();
    std::string_view list = text.substr(c.i);
    while (!list.empty() && is_blank(list.back()))
        list.remove_suffix(1);
    if (list.size() < 2)
        return false;
    size_t pos = 0;
    while (pos < list.size()) {
        size_t i = pos;
        while (i < list.size() && is_blank(list[i]))
            ++i;
        if (i >= list.size() || list[i] == ',') {
            pos = i + 1;
            continue;
        }
        size_t run_end = i;
        while (run_end < list.size() && list[run_end] != ',')
            ++run_end;
        size_t last = run_end;
        while (last > i && is_blank(list[last - 1]))
            --last;
        // Moving on by one character lets the next pass meet the comma, or the blanks before it,
        // and continue from there.
        if (last - i < 2) {
            // no item of two characters starts here
            pos = i + 1;
            continue;
        }
        std::string item(list.substr(i, last - i));
        // Quotes are taken off only as a pair around the whole item. The blanks outside them were
        // trimmed above, while blanks inside them stay part of the directory name.
        if (item.size() >= 2 && item.front() == '"' && item.back() == '"')
            item = item.substr(1, item.size() - 2);
        out->directories.push_back(item);
        pos = run_end < list.size() ? run_end + 1 : run_end;
    }
    return true;
}

// "KEYWORD ( rule , count , "comment" )" and, when allowed, the same without
// the count.
bool match_justification(std::string_view text, std::string_view keyword, bool with_count, bool without_count,
                         checker_pragma *out)
{
    cursor c{text};
    c.blanks();
    if (!c.literal(keyword))
        return false;
    c.blanks();
    if (!c.character('('))
        return false;
    c.blanks();
    // The result is ignored because the quote before the rule name is optional.
    c.character('"');
    // the rule name: no comma, no quote; neither begins nor ends with a blank
    size_t from = c.i;
    // Guarantees that the name has at least one character and that it is not a blank, so text[last
    // - 1] below stays inside the name.
    if (c.at_end() || is_blank(c.peek()) || c.peek() == ',' || c.peek() == '"')
        return false;
    while (!c.at_end() && c.peek() != ',' && c.peek() != '"')
        ++c.i;
    if (c.at_end())
        return false;
    size_t last = c.i;
    // A name ended by a quote may not have a blank before that quote, whereas one ended by a comma
    // has its trailing blanks trimmed: (M1.2 , 3, "why") gives the name M1.2.
    if (c.peek() == '"') {
        if (is_blank(text[last - 1]))
            return false;
        ++c.i;
    } else {
        while (last > from && is_blank(text[last - 1]))
            --last;
    }
    if (last - from < 2)
        return false;
    out->name = std::string(text.substr(from, last - from));
    c.blanks();
    if (!c.character(','))
        return false;
    c.blanks();
    // A quote straight after the first comma means the count was left out. The count then becomes
    // the text "1", and has_count tells it from a written 1.
    if (c.peek() == '"') {
        if (!without_count)
            return false;
        out->has_count = false;
        out->count.assign(1, '1');
    } else {
        if (!with_count)
            return false;
        size_t digits = c.i;
        while (!c.at_end() && c.peek() >= '0' && c.peek() <= '9')
            ++c.i;
        out->has_count = true;
        // The digits are kept as text and not converted, so no number can overflow here. The run
        // may also be empty.
        out->count = std::string(text.substr(digits, c.i - digits));
        c.blanks();
        if (!c.character(','))
            return false;
        c.blanks();
    }
    if (!c.character('"'))
        return false;
    size_t comment = c.i;
    while (!c.at_end() && c.peek() != '"')
        ++c.i;
    if (!c.character('"'))
        return false;
    // The closing quote has already been stepped over, hence the minus one. The comment may be
    // empty, but it cannot contain a quote, as the first one ends it.
    out->comment = std::string(text.substr(comment, c.i - 1 - comment));
    c.blanks();
    if (!c.character(')'))
        return false;
    return c.finish();
}

// "fctreduce "name""
bool match_fctreduce(std::string_view text, checker_pragma *out)
{
    cursor c{text};
    c.blanks();
    if (!c.literal("fctreduce") || !c.one_or_more_blanks() || !c.character('"'))
        return false;
    size_t from = c.i;
    // Digits are accepted in first place too, unlike in cursor::identifier.
    while (!c.at_end() && is_ident_char(c.peek()))
        ++c.i;
    if (c.i == from)
        return false;
    out->name = std::string(text.substr(from, c.i - from));
    return c.character('"') && c.finish();
}

// Tells a keyword from a longer one that begins with it: in "qvr_justify_all(" the row
// "qvr_justify" is followed by '_', so the search goes on to the right row. '\0' stands for the
// end of the text.
bool ends_keyword(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '(' || c == '=';
}

// Whether the directive's text has the form its keyword asks for; fills the
// captured parts.
bool form_matches(int keyword, std::string_view text, checker_pragma *out)
{
    switch (keyword) {
    case CPK_PRAGMA: return match_marker_declaration(text, out);
    case CPK_TYPE_MODIFIER: return match_assignment(text, "type_modifier", out);
    case CPK_TYPE_BOOLEAN: return match_assignment(text, "type_boolean", out);
    case CPK_ENTRY_POINT: return match_assignment(text, "entry_point", out);
    case CPK_INCL_STD: return match_include_list(text, out);
    case CPK_QVR_JUSTIFY: return match_justification(text, "qvr_justify", true, true, out);
    case CPK_QVR_JUSTIFY_ALL: return match_justification(text, "qvr_justify_all", true, false, out);
    case CPK_QVR_JUSTIFY_EVERYWHERE: return match_justification(text, "qvr_justify_everywhere", true, true, out);
    case CPK_FCTREDUCE: return match_fctreduce(text, out);
    // What follows such a keyword is not examined here. For the four stop and start "_pragma"
    // keywords, parse_checker_pragma keeps that rest as the target.
    default: return true;   // the keyword alone decides
    }
}

// The text that follows the first "orlim", without its leading blanks and
// without the line end; false without "orlim".
bool directive_words(const char *text, std::string_view *out)
{
    if (!text)
        return false;
    // The first occurrence counts wherever it stands, even inside a longer word. The view handed
    // back points into the caller's text and is valid only as long as that text.
    const char *at = std::strstr(text, "orlim");
    if (!at)
        return false;
    std::string_view rest(at + 5);
    while (!rest.empty() && is_blank(rest.front()))
        rest.remove_prefix(1);
    // a line read from a file with CR LF line ends keeps its CR
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
        rest.remove_suffix(1);
    *out = rest;
    return true;
}

} // namespace

const char *checker_pragma_keyword_text(int keyword)
{
    return keyword >= 0 && keyword < CPK_COUNT ? keyword_table[keyword].text : nullptr;
}

// Finds the keyword at the start of the directive's words, then checks its form. Without "orlim",
// a known keyword or a matching form, the default-constructed result is returned.
checker_pragma parse_checker_pragma(const char *text)
{
    checker_pragma result;
    std::string_view words;
    if (!directive_words(text, &words))
        return result;
    for (int k = 0; k < CPK_COUNT; ++k) {
        const keyword_row &row = keyword_table[k];
        if (words.substr(0, row.length) != std::string_view(row.text, row.length))
            continue;
        char next = words.size() > row.length ? words[row.length] : '\0';
        if (!ends_keyword(next))
            continue;
        // A new candidate for each attempt, so that parts captured by a form that fails halfway
        // never reach the caller.
        checker_pragma candidate;
        if (form_matches(k, words, &candidate)) {
            candidate.keyword = k;
            if (k == CPK_STOP_ANALYZE_PRAGMA || k == CPK_START_ANALYZE_PRAGMA || k == CPK_STOP_ANALYSE_PRAGMA ||
                k == CPK_START_ANALYSE_PRAGMA)
                candidate.target = std::string(words.substr(row.length));
            return candidate;
        }
        // No later row could match in any case: the keywords differ and none contains a character
        // that ends_keyword accepts.
        if (k == CPK_TYPE_BOOLEAN || k == CPK_ENTRY_POINT || k == CPK_FCTREDUCE)
            return result;
    }
    return result;
}

void register_stop_start_pragma(const char *text, int kind)
{
    // text starts at the character that follows the keyword
    std::string_view s = text ? std::string_view(text) : std::string_view();
    // Steps over the character that ended the keyword, whatever it is, then over blanks. For " FOO
    // bar", i is 1 and j is 4, which registers "FOO". A name registered again takes the new kind.
    size_t i = s.empty() ? 0 : 1;
    while (i < s.size() && is_blank(s[i]))
        ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\n' && s[j] != '\r')
        ++j;
    markers()[std::string(s.substr(i, j - i))] = kind;
}

// The word needs no terminating null, since its length is given. A null word counts as no marker.
int marker_kind(const char *word, size_t length)
{
    if (!word)
        return MARKER_NONE;
    auto it = markers().find(std::string_view(word, length));
    return it == markers().end() ? MARKER_NONE : it->second;
}

void clear_marker_table() { markers().clear(); }

namespace {

// The test handed to fe_skip_to_start_marker. It reads the marker table at each call, so the start
// markers must be registered before a skip begins.
bool is_start_marker(const char *word, size_t length) { return marker_kind(word, length) == MARKER_START; }

} // namespace

// Carries out the directives that steer the front end: skipping, marker names, macros, include
// directories and keywords. The justifications, boolean type names and entry points are left to
// handle_checker_pragma, which parses the text again; no keyword is acted on by both.
void checker_pragma_read(const char *text)
{
    checker_pragma p = parse_checker_pragma(text);
    switch (p.keyword) {
    case CPK_STOP_ANALYSE:
    case CPK_STOP_ANALYZE:
        // Both spellings are registered before the skip starts, so that either one ends it,
        // whichever spelling stopped the analysis.
        markers()["start_analyse"] = MARKER_START;
        markers()["start_analyze"] = MARKER_START;
        fe_skip_to_start_marker(is_start_marker);
        break;
    case CPK_PRAGMA:
        // rfind with position 0 tests for the prefix alone. The form admits just four words, so
        // one that does not begin with "stop" is a start word.
        markers()[p.name] = p.target.rfind("stop", 0) == 0 ? MARKER_STOP : MARKER_START;
        break;
    case CPK_STOP_ANALYZE_PRAGMA:
    case CPK_STOP_ANALYSE_PRAGMA:
        register_stop_start_pragma(p.target.c_str(), MARKER_STOP);
        break;
    case CPK_START_ANALYZE_PRAGMA:
    case CPK_START_ANALYSE_PRAGMA:
        register_stop_start_pragma(p.target.c_str(), MARKER_START);
        break;
    case CPK_TYPE_MODIFIER:
        fe_define_empty_macro(p.name);
        break;
    case CPK_INCL_STD:
        for (const std::string &dir : p.directories)
            fe_add_system_include_directory(dir);
        break;
    case CPK_FCTREDUCE:
        fe_make_asm_keyword(p.name);
        break;
    default:
        break;
    }
}

// Only names in the marker table trigger the skip; the directive keywords themselves are handled
// in checker_pragma_read.
void test_stop_pragma(const source_position *, const char *word, size_t length)
{
    if (marker_kind(word, length) == MARKER_STOP)
        fe_skip_to_start_marker(is_start_marker);
}

// Records what a directive declares for the report. The pointers passed on point into p, which
// ends with this call.
void handle_checker_pragma(const source_position *position, const char *text)
{
    checker_pragma p = parse_checker_pragma(text);
    switch (p.keyword) {
    case CPK_QVR_JUSTIFY:
        add_justification(p.name.c_str(), position, p.count.c_str(), 0, p.comment.c_str());
        break;
    case CPK_QVR_JUSTIFY_ALL:
        add_justification(p.name.c_str(), position, p.count.c_str(), 1, p.comment.c_str());
        break;
    case CPK_QVR_JUSTIFY_EVERYWHERE:
        // The word "everywhere" takes the place of the count, so a count written in the directive
        // is accepted by the form but has no effect.
        add_justification(p.name.c_str(), position, "everywhere", 1, p.comment.c_str());
        break;
    case CPK_TYPE_BOOLEAN:
        add_boolean_type_name(p.name.c_str());
        break;
    case CPK_ENTRY_POINT:
        add_entry_point(p.name.c_str());
        break;
    default:
        break;
    }
}
