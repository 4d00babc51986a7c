// The TABLE statement of the C build: its parsing, the checks of its files,
// link variables and names against the base's description, and its place
// among the element's variables; the tables of the environments in use.
#include "sgbd.h"

#include "blocks.h"
#include "c_build.h"
#include "checked_files.h"
#include "environments.h"
#include "generation.h"
#include "includes.h"
#include "index_trees.h"
#include "messages.h"
#include "options.h"
#include "quoting.h"
#include "ribbon.h"
#include "sgbd_blocks.h"
#include "statement_state.h"
#include "textutil.h"
#include "ut_library.h"
#include "value_scan.h"
#include "var_text.h"

#include <cstdio>
#include <vector>

namespace {

const char *const usage_texts[3] = {
    "TABLE <nom_table>, <initialisation>, <valeur attendue> [,<limitation>]",
    "TABLE <nom_table>, <initialisation>, <valeur attendue> [,<limitation>]",
    "TABLE <table_name>, <initialisation>, <expected value> [,<limitation>]"};
const char *const access_words[3] = {"ACCES", "ACCES", "ACCESS"};

int32_t column() { return language_index >= 0 && language_index <= 2 ? language_index : 2; }
const char *usage_text() { return usage_texts[column()]; }

// Has to fold exactly as the helper's records were folded, since names are compared byte for byte
// with the description.
std::string lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

bool begins_with(const std::string &text, const char *word) { return text.compare(0, strlen(word), word) == 0; }

// Cuts the text at its first "," outside quotes and brackets.
void next_part(const std::string &text, std::string &word, std::string &rest)
{
    std::vector<char> w(text.size() + 2), r(text.size() + 2);
    str_next_word(text.c_str(), ",", w.data(), r.data(), 3);
    word = w.data();
    rest = r.data();
}

std::string without_brackets(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != '[' && c != ']')
            out += c;
    return out;
}

bool bracketed(const std::string &text) { return text.size() >= 2 && text.front() == '[' && text.back() == ']'; }

// The list word that begins the upper-cased text ("IN" tried first), its
// length, 0 when none.
size_t list_word(const std::string &upper_text, bool with_link_words)
{
    // The length lets the caller cut the word off: DANS [a,b] gives 4, which leaves [a,b] once
    // trimmed.
    for (const char *word : {"IN", "DANS"})
        if (begins_with(upper_text, word))
            return strlen(word);
    if (with_link_words)
        for (const char *word : {"AVEC", "WITH"})
            if (begins_with(upper_text, word))
                return strlen(word);
    return 0;
}

// One INIT or VA part as parsed. At most one flag is set. link_name is filled only by the
// parenthesised form, which sets link for INIT but in for VA.
struct value_form {
    bool link = false, list = false, in = false, none = false, capture = false;
    std::string text, link_name;
};

// The INIT or VA part after its word; false after the message.
bool parse_value_part(const std::string &part, const char *word, bool expected, value_form &form)
{
    // The cut relies on the caller having checked that the part begins with the word. The first
    // character after it then selects the form.
    const std::string t = str_trimmed(part.substr(strlen(word)));
    const char first = t.empty() ? '\0' : t[0];
    if (first == '(') {
        // INIT (x) WITH [a,b] gives the name x, the rest WITH [a,b], w equal to 4 and the text
        // a,b. A missing closing parenthesis, an empty name and an unknown list word all leave w
        // at 0 and end in the same message.
        const std::string after = t.substr(1);
        const size_t close = after.find(')');
        const std::string name = str_trimmed(close == std::string::npos ? after : after.substr(0, close));
        const std::string rest = close == std::string::npos ? std::string() : str_trimmed(after.substr(close + 1));
        const size_t w = name.empty() || rest.empty() ? 0 : list_word(text_upper(rest), true);
        const std::string list = w ? str_trimmed(rest.substr(w)) : std::string();
        if (!w) {
            emit_error_c("LISTEINVA", t.c_str());
            return false;
        }
        if (!bracketed(list)) {
            emit_error_c("LISTEINVA", list.c_str());
            return false;
        }
        (expected ? form.in : form.link) = true;
        form.text = without_brackets(list);
        form.link_name = name;
        return true;
    }
    if (first == '=') {
        // Tested before the single =, which would otherwise take the second = as the start of a
        // file name. Text after == is warned about and dropped.
        if (t.compare(0, 2, "==") == 0) {
            form.none = true;
            if (t.size() > 2)
                emit_warning_c("LISTEINVA", t.substr(2).c_str());
            return true;
        }
        // A list written in brackets keeps its files only.
        if (expected && t.compare(0, 2, "=>") == 0) {
            (sgbd().capture ? form.capture : form.list) = true;
            // VA => out.txt keeps the text out.txt in both cases; only the flag differs, capture
            // when the switch is on and list when it is off.
            form.text = str_trimmed(without_brackets(t.substr(2)));
            return true;
        }
        form.list = true;
        form.text = str_trimmed(without_brackets(t.substr(1)));
        return true;
    }
    // The letter only opens this branch; list_word then insists on IN or DANS. Brackets are
    // compulsory here, unlike after a single =.
    if (first == 'D' || first == 'd' || first == 'I' || first == 'i') {
        const std::string u = text_upper(t);
        const size_t w = list_word(u, false);
        if (!w) {
            emit_error_c("INVMOTCLE", u.c_str());
            return false;
        }
        const std::string list = str_trimmed(t.substr(w));
        if (!bracketed(list)) {
            emit_error_c("LISTEINVA", list.c_str());
            return false;
        }
        form.in = true;
        form.text = without_brackets(list);
        return true;
    }
    emit_error_c("LISTEINIT", t.c_str());
    return false;
}

bool parse_init(const std::string &text, sgbd_table_statement &s)
{
    const std::string part = str_trimmed(text);
    if (part.empty()) {
        emit_error_c("SYNTAXERO", usage_text());
        return false;
    }
    if (!begins_with(text_upper(part), "INIT")) {
        emit_error_c("INITABSEN", part.c_str());
        return false;
    }
    value_form f;
    if (!parse_value_part(part, "INIT", false, f))
        return false;
    s.init_link = f.link;
    s.init_list = f.list;
    s.init_in = f.in;
    s.init_none = f.none;
    s.init = f.text;
    s.init_link_name = f.link_name;
    return true;
}

// No link flag is copied, because a VA link shows as va_in with a nonempty va_link_name.
// gene_table_c relies on that to tell it from a plain IN list.
bool parse_expected(const std::string &text, sgbd_table_statement &s)
{
    const std::string part = str_trimmed(text);
    if (part.empty()) {
        emit_error_c("SYNTAXERO", usage_text());
        return false;
    }
    if (!begins_with(text_upper(part), "VA")) {
        emit_error_c("INVMOTCLE", text_upper(part).c_str());
        return false;
    }
    value_form f;
    if (!parse_value_part(part, "VA", true, f))
        return false;
    s.va_list = f.list;
    s.va_in = f.in;
    s.va_none = f.none;
    s.va_capture = f.capture;
    s.va = f.text;
    s.va_link_name = f.link_name;
    return true;
}

// An absent limitation is valid, and one written after VA == is dropped with a warning while the
// statement goes on. INCLUS=[ID,NAME] gives limitation 1 and fields id,name; EXCLUS gives 2. The
// fields are lower-cased to match the description.
bool parse_limitation(const std::string &text, sgbd_table_statement &s)
{
    const std::string part = str_trimmed(text);
    if (part.empty())
        return true;
    if (s.va_none) {
        emit_warning_c("NONAUTORI", part.c_str());
        return true;
    }
    const size_t equal = part.find('=');
    const std::string keyword = equal == std::string::npos ? std::string() : str_trimmed(part.substr(0, equal));
    const std::string value = equal == std::string::npos ? std::string() : str_trimmed(part.substr(equal + 1));
    const std::string u = text_upper(keyword);
    int32_t kind = 0;
    if (equal != std::string::npos) {
        if (begins_with(u, "INCLUS") || begins_with(u, "INCLUDED"))
            kind = 1;
        else if (begins_with(u, "EXCLUS") || begins_with(u, "EXCLUDED"))
            kind = 2;
    }
    if (!kind) {
        emit_error_c("INVMOTCLE", keyword.c_str());
        return false;
    }
    if (!value.empty() && value[0] == '[' && value.back() != ']') {
        emit_error_c("SYNTAXERO", "]");
        return false;
    }
    s.limitation = kind;
    s.fields = lower(without_brackets(value));
    return true;
}

// Each item of the list resolved and opened; the resolved texts joined.
bool check_file_list(std::string &text, bool single, const char *comma_code, bool expected, int32_t &count)
{
    if (text.empty())
        return true;
    bool ok = true;
    // A comma in a form that takes one file is reported but does not fail the check: the first
    // file alone goes on.
    if (single && text.find(',') != std::string::npos) {
        emit_error_c(comma_code, text.c_str());
        text = text.substr(0, text.find(','));
    }
    std::vector<std::string> items;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        items.push_back(str_trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::string joined;
    for (const std::string &item : items) {
        // For an expected value the word init, all lower or all upper case, is an item in its own
        // right: it is counted, but neither resolved nor opened.
        const bool initial_content = expected && (item == "init" || item == "INIT");
        std::string resolved = initial_content ? item : resolve_include_name(item.c_str());
        if (resolved.empty())
            resolved = item;
        joined += (joined.empty() ? "" : ",") + resolved;
        // Adds to the caller's count, which must therefore start at 0. check_link later compares
        // the total with the number of values of the link variable.
        ++count;
        // With capture on, expected files need not exist, so they are not opened.
        if (initial_content || (expected && sgbd().capture))
            continue;
        FILE *f = nullptr;
        if (!file_open_read_silent(resolved.c_str(), &f)) {
            emit_error_c("FICINCINC", item.c_str());
            ok = false;
            break;
        }
        fclose(f);
    }
    text = joined;
    return ok;
}

// A link variable among the element's environment variables, else among
// its variables: 1 with its list flag, count and numbers.
bool check_link(std::string &name, int32_t count, int32_t &number, int32_t &second)
{
    // The scan replaces the written name by the one in its entry, copied out before the entry is
    // freed. An environment variable is preferred to a table variable of the same name.
    ut_var_state &v = ut_lib().variables;
    std::string scan = name;
    index_entry *entry = nullptr;
    value_list_scan(scan, &entry, v.test_ribbon);
    if (entry && entry->name)
        name = ribbon_text(entry->name, v.test_ribbon);
    int32_t list_flag = 0, values = 0, a = 0, b = 0;
    bool found = false;
    index_entry *env_entry = nullptr;
    if (entry && env_var_lookup(entry, name.c_str(), v.test_ribbon, v.test_tree, v.test_ribbon, &env_entry, nullptr,
                                0) &&
        env_entry) {
        found = true;
        list_flag = env_entry->in_flag;
        values = env_entry->value_count;
        a = env_entry->loop_a;
        b = env_entry->loop_b;
    } else {
        table_variable *table = nullptr;
        if (interval_list_find(name.c_str(), v.table_tree, v.table_ribbon, &table) && table) {
            found = true;
            list_flag = table->list_flag;
            values = table->value_count;
            a = table->number;
            b = table->second_number;
        }
    }
    // Freed ahead of the error returns so that each path releases it; what is needed from the
    // look-ups is already in local variables.
    value_list_free(&entry);
    if (!found) {
        emit_error_c("NOMVARINC", name.c_str());
        return false;
    }
    // A link needs a list variable with exactly as many values as there are files: three files
    // linked to a list of two values are refused. The caller's numbers are set only when both
    // tests pass.
    if (!list_flag) {
        emit_error_c("VARLIEINC", name.c_str());
        return false;
    }
    if (values != count) {
        emit_error_c("VARLIENNB", name.c_str());
        return false;
    }
    number = a;
    second = b;
    return true;
}

// Finds the table by its name alone, whichever base it came from, then looks for each limitation
// field in that description. The first unknown name ends the check.
bool check_table_names(const sgbd_table_statement &s)
{
    const auto at = sgbd().description_of_table.find(s.table);
    if (at == sgbd().description_of_table.end()) {
        emit_error_c("TABLEINCO", s.table.c_str());
        return false;
    }
    if (s.fields.empty())
        return true;
    const std::vector<std::string> &fields = sgbd().descriptions[at->second].fields;
    for (size_t start = 0;;) {
        const size_t comma = s.fields.find(',', start);
        const std::string name =
            str_trimmed(s.fields.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        bool known = false;
        for (const std::string &f : fields)
            if (f == name) {
                known = true;
                break;
            }
        if (!known) {
            emit_error_c("CHAMPINCO", name.c_str());
            return false;
        }
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

bool any_access()
{
    for (const std::vector<sgbd_access_entry> &level : sgbd().accesses)
        if (!level.empty())
            return true;
    return false;
}

// gene_table_c enters the tables it accepts in this same tree, so the test also catches a table
// named twice.
bool element_has_variable(const std::string &name)
{
    ut_var_state &v = ut_lib().variables;
    table_variable *found = nullptr;
    return interval_list_find(name.c_str(), v.table_tree, v.table_ribbon, &found) != 0;
}

// The first TABLE of an element (or the first environment in use) declares
// the element's accesses and writes the connection lines.
void element_accesses_open()
{
    // Declarations are requested on each call and come before the connection; element_connected
    // keeps the connection lines from being written again while it is set.
    sgbd_declare_level_accesses(2);
    sgbd_declare_level_accesses(3);
    if (!ut_c().element_connected) {
        sgbd_element_connect();
        ut_c().element_connected = 1;
    }
}

void table_generate(sgbd_table_statement &s, int32_t &record, int32_t language)
{
    sgbd_table_declare(s.table);
    sgbd_field_checks(s, record, language, 1);
    sgbd_field_trace_text(s, record);
    // From here on guard refuses ACCESS and INIT_BASE in this element.
    ut_c().table_seen = 1;
}

} // namespace

// Only parses; no file, link or description is consulted. EMP, INIT=a.txt, VA=b.txt,
// INCLUS=[ID,NAME] gives table emp, and the rest is cut twice. The limitation takes all that
// remains, so INCLUS=ID,NAME works without brackets too. The first bad part ends the parsing with
// 0 and may leave s partly filled.
int32_t sgbd_parse_table_statement(const char *text, sgbd_table_statement &s)
{
    const std::string all = text ? text : "";
    const size_t comma = all.find(',');
    const std::string table = comma == std::string::npos ? std::string() : str_trimmed(all.substr(0, comma));
    const std::string rest = comma == std::string::npos ? std::string() : str_trimmed(all.substr(comma + 1));
    if (table.empty() || rest.empty()) {
        emit_error_c("SYNTAXERO", usage_text());
        return 0;
    }
    s.table = lower(table);
    std::string init, expected, limitation, tail;
    next_part(rest, init, tail);
    next_part(tail, expected, limitation);
    if (!parse_init(init, s) || !parse_expected(expected, s) || !parse_limitation(limitation, s))
        return 0;
    return 1;
}

// Completes a parsed statement in place: file names become resolved ones, and counts and link
// numbers are filled in. The files must be counted before the links, which are checked against
// those counts. A bad INIT list ends the check before the VA list is read.
int32_t sgbd_check_value_lists(sgbd_table_statement &s)
{
    const bool init_form = s.init_list || s.init_in || s.init_link || s.init_none;
    const bool va_form = s.va_list || s.va_in || s.va_none || s.va_capture;
    if (!init_form || !va_form) {
        emit_error_c("LISTEINVA", "");
        return 0;
    }
    if (!check_file_list(s.init, s.init_list != 0, "LISTEINIT", false, s.init_count) ||
        !check_file_list(s.va, s.va_list || s.va_capture, "LISTEINVA", true, s.va_count))
        return 0;
    bool ok = true;
    if (!s.init_link_name.empty())
        ok = check_link(s.init_link_name, s.init_count, s.init_link_number, s.init_link_second);
    // check_link stands to the left of && so that it runs, and reports, even when the INIT link
    // has failed.
    if (!s.va_link_name.empty())
        ok = check_link(s.va_link_name, s.va_count, s.va_link_number, s.va_link_second) && ok;
    if (!ok)
        return 0;
    // Without a usable description there is nothing to compare with, so table and field names are
    // accepted as written.
    return sgbd().description_usable ? (check_table_names(s) ? 1 : 0) : 1;
}

void gene_table_c(int32_t language, const char *text)
{
    ut_block_state &b = ut_lib().block;
    if (!b.in_element && !b.in_environment) {
        emit_warning_c("MAL_PLACE", "TABLE");
        return;
    }
    if (!ut_statements().database_language) {
        emit_error_c("OPSGBDIMP", "TABLE");
        return;
    }
    sgbd_table_statement s;
    // Parsing comes first, so syntax errors are reported even when generation is off.
    if (!sgbd_parse_table_statement(text, s) || !generation_enabled())
        return;
    if (!any_access() && !b.in_environment) {
        emit_error_c("MOTCLEABS", access_words[column()]);
        return;
    }
    if (b.in_environment) {
        // Stored for the elements that use the environment, which declare
        // and connect when they instantiate it; a duplicate environment has
        // none and its content is dropped.
        if (environment *env = env_state().current)
            env_table_add(s, env);
        return;
    }
    element_accesses_open();
    if (!sgbd_check_value_lists(s))
        return;
    // Tested before a number is requested and the variable inserted, so a repeated table leaves
    // the tree unchanged.
    if (element_has_variable(s.table)) {
        emit_warning_c("NOMVARDBL", s.table.c_str());
        return;
    }
    ut_var_state &v = ut_lib().variables;
    ut_statement_state &st = ut_statements();
    table_variable variable{};
    // These two fields let a later TABLE link to this one by name: check_link wants the list flag
    // set and value_count equal to its own number of files.
    variable.list_flag = s.init_in || s.init_link ? 1 : 0;
    variable.value_count = s.init_count;
    // A linked table takes over the numbers of the variable it names. Otherwise it gets a number
    // of its own and a second number one above loop_count, so 1 when that is 0.
    if (s.init_link) {
        variable.number = s.init_link_number;
        variable.second_number = s.init_link_second;
    } else {
        variable.number = test_var_number_next();
        variable.second_number = st.loop_count + 1;
    }
    // A VA IN list without a link name takes the table's own numbers, as if it were linked to the
    // INIT side.
    if (s.va_in && s.va_link_name.empty()) {
        s.va_link_number = variable.number;
        s.va_link_second = variable.second_number;
    }
    interval_insert(v.table_tree, v.table_ribbon, variable, s.table.c_str());
    table_generate(s, ut_lib().trace.record_counter, language);
}

// Generates, for the element that uses an environment, the tables gene_table_c stored there. Their
// files, links and names are checked only now, since storing them involved parsing alone. The
// accesses are opened even when the environment holds no table.
void sgbd_env_tables(environment *env, int32_t &record_counter, int32_t language)
{
    if (!ut_statements().database_language || !env)
        return;
    element_accesses_open();
    for (const env_table_entry *entry = env->tables_first; entry; entry = entry->next) {
        sgbd_table_statement s;
        env_table_entry_get(entry, *env->store, s);
        // A variable already known under the table's name wins without a message, whereas
        // gene_table_c warns.
        if (element_has_variable(s.table))
            continue;
        // A table that fails its checks is left out alone; the ones after it are still generated.
        if (!sgbd_check_value_lists(s))
            continue;
        table_generate(s, record_counter, language);
    }
}
