// Trees of expression texts analysed before, given again as copies: the
// unit-test library analyses the same few values and references (a
// structure's value list, once for each of its members) many times over.
#include "c_expr.h"

#include "c_analyser.h"

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// The bounds of what is kept; the table starts again when full.
constexpr size_t KEPT_TEXTS = 1024;
constexpr size_t KEPT_TEXT_LENGTH = 256;

// Texts are looked up as they come, without a key made of them.
struct text_hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using tree_table = std::unordered_map<std::string, expr_node *, text_hash, std::equal_to<>>;

struct kept_trees {
    // The range forms and the "." of a range are read only in range mode:
    // one table outside it, one in it.
    tree_table trees[2];
    type_size_table sizes{};

    size_t size() const { return trees[0].size() + trees[1].size(); }
    void clear()
    {
        for (tree_table &table : trees) {
            for (auto &entry : table)
                C_CPP_expr_free(&entry.second);
            table.clear();
        }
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
    const size_t length = text ? std::strlen(text) : 0;
    if (!length || length > KEPT_TEXT_LENGTH)
        return C_exp_analyse(text, file, line, callback);
    kept_trees &k = kept();
    if (!same_sizes(k.sizes, CPP_type_sizes)) {
        k.clear();
        k.sizes = CPP_type_sizes;
    }
    tree_table &table = k.trees[exp_range_mode ? 1 : 0];
    // (Only a text independent of the table is ever kept.)
    const auto found = table.find(std::string_view(text, length));
    if (found != table.end()) {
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
        if (k.size() >= KEPT_TEXTS)
            k.clear();
        expr_node *copy = nullptr;
        C_CPP_expr_copy(&copy, tree);
        table.emplace(std::string(text, length), copy);
    }
    return tree;
}

void C_exp_forget_kept() { kept().clear(); }

size_t C_exp_kept_count() { return kept().size(); }
