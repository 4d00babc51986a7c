// Trees of expression texts analysed before, given again as copies: the
// unit-test library analyses the same few values and references (a
// structure's value list, once for each of its members) many times over.
#include "c_expr.h"

#include "c_analyser.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// The bounds of what is kept; the table starts again when full.
constexpr size_t KEPT_TEXTS = 1024;
constexpr size_t KEPT_TEXT_LENGTH = 256;

struct kept_trees {
    std::unordered_map<std::string, expr_node *> trees;
    type_size_table sizes{};

    void clear()
    {
        for (auto &entry : trees)
            C_CPP_expr_free(&entry.second);
        trees.clear();
    }
    ~kept_trees() { clear(); }
};

kept_trees &kept()
{
    static kept_trees table;
    return table;
}

bool same_sizes(const type_size_table &a, const type_size_table &b)
{
    return a.char_bits == b.char_bits && a.short_bits == b.short_bits && a.int_bits == b.int_bits &&
           a.long_bits == b.long_bits && a.long_long_bits == b.long_long_bits && a.char_unsigned == b.char_unsigned;
}

bool word_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }

// A tree depends on the symbol table only through sizeof (alignof is left
// out with it) and the scanner's cast test, which reads the word right after
// a "(": a text where no "(" is followed by a word (or a backslash, which the
// scanner skips) reads no table.
bool independent_of_table(const char *text)
{
    if (std::strstr(text, "sizeof") || std::strstr(text, "alignof"))
        return false;
    for (const char *p = std::strchr(text, '('); p; p = std::strchr(p + 1, '(')) {
        const char *q = p + 1;
        while (*q == ' ' || *q == '\t' || (*q >= 8 && *q <= 13))
            ++q;
        if (word_start(*q) || *q == '\\')
            return false;
    }
    return true;
}

// The callback of an analysis whose tree may be kept: it notes that a
// message came and passes it on.
analyser_callback forward_to = nullptr;
bool reported = false;

void note_and_forward(int32_t level, const char *code, const QString &argument, const char *file, int32_t line)
{
    reported = true;
    if (forward_to)
        forward_to(level, code, argument, file, line);
}

} // namespace

expr_node *C_exp_analyse_kept(const char *text, const char *file, int32_t line, analyser_callback callback)
{
    if (!text || !*text || std::strlen(text) > KEPT_TEXT_LENGTH)
        return C_exp_analyse(text, file, line, callback);
    kept_trees &k = kept();
    if (!same_sizes(k.sizes, CPP_type_sizes)) {
        k.clear();
        k.sizes = CPP_type_sizes;
    }
    // The range forms and the "." of a range are read only in range mode.
    std::string key(1, exp_range_mode ? 'r' : '-');
    key += text;
    // (Only a text independent of the table is ever kept.)
    const auto found = k.trees.find(key);
    if (found != k.trees.end()) {
        // What the analysis itself leaves behind: the callback, file and line.
        C_CPP_current_callback = callback;
        C_state.callback = callback;
        C_state.file = C_file_atom(file);
        C_state.line = line;
        expr_node *copy = nullptr;
        C_CPP_expr_copy(&copy, found->second);
        return copy;
    }
    if (!independent_of_table(text))
        return C_exp_analyse(text, file, line, callback);
    const analyser_callback outer_forward = forward_to;
    const bool outer_reported = reported;
    forward_to = callback;
    reported = false;
    expr_node *tree = C_exp_analyse(text, file, line, note_and_forward);
    const bool quiet = !reported;
    forward_to = outer_forward;
    reported = outer_reported;
    C_CPP_current_callback = callback;
    C_state.callback = callback;
    // A text that drew a message is analysed again each time, so that the
    // message comes each time.
    if (quiet && tree) {
        if (k.trees.size() >= KEPT_TEXTS)
            k.clear();
        expr_node *copy = nullptr;
        C_CPP_expr_copy(&copy, tree);
        k.trees.emplace(std::move(key), copy);
    }
    return tree;
}

void C_exp_forget_kept() { kept().clear(); }

size_t C_exp_kept_count() { return kept().trees.size(); }
