// The text helpers of the variable statements: text cuts, value round
// trips through the analyser, preprocessor-state questions and the names of
// unnamed structures.
#include "var_text.h"

#include "decl_iface.h"
#include "decl_ops.h"
#include "expr_lex.h"
#include "expr_tree.h"
#include "messages.h"
#include "prepro.h"
#include "quoting.h"
#include "sysio.h"
#include "textutil.h"
#include "ut_library.h"

#include <cstdlib>
#include <vector>

int32_t text_next_word(const std::string &text, const char *separators, std::string &word, std::string &rest,
                       int32_t language)
{
    return str_next_word(text, separators, word, rest, language);
}

void text_split_word(const std::string &text, std::string &word, std::string &rest)
{
    split_word_text(text, word, rest);
}

void text_upper_unquoted(std::string &text, int32_t language)
{
    std::vector<char> t(text.begin(), text.end());
    t.push_back(0);
    str_upper_unquoted(t.data(), language);
    text = t.data();
}

std::string text_compress_unquoted(const std::string &text, int32_t language)
{
    std::vector<char> out(text.size() + 16);
    str_compress_unquoted(text.c_str(), out.data(), language);
    return out.data();
}

std::string text_upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

int32_t text_list_element(const std::string &text, int32_t n, std::string &out, int32_t language)
{
    std::vector<char> o(text.size() + 16);
    const int32_t ok = list_element(text.c_str(), n, o.data(), language);
    out = o.data();
    return ok;
}

void text_split_elements(const std::string &inside, std::vector<std::string> &out, int32_t language)
{
    // One pass over the list (a long list is not copied once per element);
    // the cut stops at the first element whose brackets do not match.
    out.clear();
    str_split_words(inside.c_str(), ",", out, language, true);
    for (std::string &word : out)
        word = str_trimmed(word);
}

namespace {

// The preprocessor makes its line the messages' current line: it gets the
// statement's own file and line, and the statement's line comes back after.
struct statement_place {
    char file[CURRENT_FILE_SIZE];
    int32_t line;
    statement_place() : line(get_current_line()) { get_current_file(file); }
    ~statement_place() { set_current_line(line); }
};

} // namespace

int32_t prepro_value(const std::string &text, std::string &out)
{
    const statement_place at;
    // (The preprocessor reads a text up to its first NUL.)
    if (text.find('\0') == std::string::npos && decl_prepro_text_as_is(text.c_str(), 1, at.file, uint32_t(at.line))) {
        // The text as the preprocessor gives it back: only its blanks and
        // tabs at both ends go, as strip_line_directives drops them.
        const size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos) {
            out.clear();
        } else {
            const size_t end = text.find_last_not_of(" \t") + 1;
            if (&out == &text) {
                out.erase(end);
                out.erase(0, first);
            } else {
                out.assign(text, first, end - first);
            }
        }
        return 1;
    }
    char *raw = nullptr;
    decl_prepro_text(text.c_str(), 1, at.file, uint32_t(at.line), &raw);
    if (!raw) {
        out.clear();
        return 0;
    }
    strip_line_directives(raw, out);
    mem_free(raw);
    return 1;
}

void prepro_line(const std::string &line)
{
    const statement_place at;
    decl_prepro_text_unused(line.c_str(), 1, at.file, uint32_t(at.line));
}

expr_node *analyse_value(const std::string &text)
{
    if (str_trimmed(text).empty())
        return nullptr;
    // The analyser reports at its context line: the statement's.
    const int32_t line = get_current_line();
    decl_set_line(uint32_t(line));
    // Each integer constant takes the type the program's compiler gives it,
    // so that its image keeps the value whole (18446744073709551615 an
    // unsigned long long), not the one type its suffixes alone select.
    const int32_t lists = exp_literal_lists;
    CPP_exp_set_literal_lists(2);
    expr_node *node = decl_ops().analyse_expr(text.c_str(), decl_current_scope());
    CPP_exp_set_literal_lists(lists);
    set_current_line(line);
    return node;
}

std::string expr_image(const expr_node *node)
{
    std::string out;
    if (node)
        decl_expr_image(node, out);
    return out;
}

int32_t analysed_image(std::string &text)
{
    std::string pre;
    if (!prepro_value(text, pre) || pre.empty())
        return 0;
    expr_node *node = analyse_value(pre);
    if (!node)
        return 0;
    text = expr_image(node);
    decl_free_expr(&node);
    return 1;
}

bool case_rule_upper(int32_t dialect, int32_t language)
{
    if (dialect < 0 || dialect > 5 || language < 0 || language > 7)
        return false;
    return case_fold_table[dialect][language] != 0;
}

bool text_may_define(const std::string &text)
{
    return text.find('#') != std::string::npos || text.find("%:") != std::string::npos ||
           text.find("?\?=") != std::string::npos;
}

bool value_names_known()
{
    for (const char *name : {"VA", "va", "INIT", "init"})
        if (prepro_name_known(name))
            return true;
    return false;
}

const std::string &unnamed_prefix()
{
    ut_var_state &v = ut_lib().variables;
    if (!v.unnamed_prefix_read) {
        const char *env = getenv("XVL_UNAMESTRUCT");
        v.unnamed_prefix = env && *env ? env : "_unamedStruct";
        v.unnamed_prefix_read = 1;
    }
    return v.unnamed_prefix;
}

std::string unnamed_removed(const std::string &name)
{
    const std::string &prefix = unnamed_prefix();
    std::string out;
    size_t i = 0;
    while (i < name.size()) {
        if (name.compare(i, prefix.size(), prefix) == 0) {
            size_t k = i + prefix.size();
            while (k < name.size() && name[k] >= '0' && name[k] <= '9')
                ++k;
            if (k < name.size() && name[k] == '.')
                ++k;
            i = k;
            continue;
        }
        out += name[i++];
    }
    return out;
}

void blank_unnamed(std::string &name)
{
    const std::string &prefix = unnamed_prefix();
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '.' && name[i] != '>')
            continue;
        size_t k = i + 1;
        while (k < name.size() && name[k] == ' ')
            ++k;
        if (name.compare(k, prefix.size(), prefix) != 0)
            continue;
        size_t end = k + prefix.size();
        while (end < name.size() && name[end] >= '0' && name[end] <= '9')
            ++end;
        if (end < name.size() && name[end] == '.')
            ++end;
        for (size_t p = k; p < end; ++p)
            name[p] = ' ';
        i = end - 1;
    }
}
