// Real input: the constant expressions of the system headers' object-like
// macros (limits, error numbers, flags, sizes, ...) go through the scanner
// and the grammar without a false error and without a crash, and texts cut
// short or run together from them never crash the analyser.
#include "expr_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

namespace {

// The bodies of "#define NAME body" lines that read as C constant
// expressions: numbers, character constants, names joined by operators and
// parentheses (no two names side by side, which would be a declaration or
// a keyword sequence, not an expression).
bool expression_like(const std::string &body)
{
    // The length cap also bounds the work of the cut test below, which analyses a text again at
    // each of its positions.
    if (body.empty() || body.size() > 150)
        return false;
    int depth = 0;
    // Set after a name, number or character constant and cleared only by an operator or
    // parenthesis. Spaces leave it alone, so "A B" is refused at B while "A | B" passes.
    bool last_was_word = false;
    bool any_operand = false;
    for (size_t i = 0; i < body.size();) {
        // The cast matters because std::isspace and std::isalnum are undefined for negative
        // values, which a plain char holding a non-ASCII byte can have.
        const unsigned char c = static_cast<unsigned char>(body[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (std::isalnum(c) || c == '_') {
            if (last_was_word)
                return false;
            const size_t start = i;
            // A dot continues the word only if the word began with a digit: "1.5" is one word, but
            // "a.b" stops after "a" and the dot is then refused as an unknown operator.
            while (i < body.size() && (std::isalnum(static_cast<unsigned char>(body[i])) || body[i] == '_' ||
                                       (body[i] == '.' && std::isdigit(static_cast<unsigned char>(body[start])))))
                ++i;
            const std::string word = body.substr(start, i - start);
            // Compiler words and keywords make no constant expression.
            static const std::set<std::string> keywords = {
                "auto", "double", "int", "struct", "break", "else", "long", "switch", "case", "enum", "register",
                "typedef", "char", "extern", "return", "union", "const", "float", "short", "unsigned", "continue",
                "for", "signed", "void", "default", "goto", "sizeof", "volatile", "do", "if", "static", "while",
                "new", "delete", "this", "operator", "class", "public", "protected", "private", "virtual",
                "friend", "inline", "overload", "explicit", "export", "mutable", "typeid", "typename",
                "namespace", "using", "bool", "wchar_t", "dynamic_cast", "static_cast", "const_cast",
                "reinterpret_cast", "asm", "catch", "template", "throw", "try", "restrict", "_Bool"};
            // rfind with position 0 tests only the start of the word, so "__x" is refused but
            // "a__x" is not.
            if (word.rfind("__", 0) == 0 || keywords.count(word))
                return false;
            last_was_word = true;
            any_operand = true;
            continue;
        }
        // The distance between the quotes is 2 for 'a', 3 for '\n' and 4 for '\x1'; longer ones
        // are refused. The previous word is not checked here, so a prefixed constant such as L'a'
        // passes.
        if (c == '\'') {
            const size_t close = body.find('\'', i + 1);
            if (close == std::string::npos || close - i > 4)
                return false;
            i = close + 1;
            last_was_word = true;
            any_operand = true;
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return false;
        else if (!std::strchr("+-*/%<>&|^~!?:", c))
            return false;
        last_was_word = false;
        ++i;
    }
    // Without any_operand, a body made of operators alone, such as "-", would count as an
    // expression.
    return depth == 0 && any_operand;
}

std::vector<std::string> header_expressions()
{
    std::vector<std::string> out;
    // Remembers the bodies already taken, while the vector keeps them in the order they were
    // found.
    std::set<std::string> seen;
    // White space is required right after the name, which leaves out function-like macros such as
    // "F(x) x". The lazy group lets the final \s* take trailing blanks, so equal bodies compare
    // equal.
    const std::regex define(R"(^\s*#\s*define\s+[A-Za-z_][A-Za-z0-9_]*\s+(.*?)\s*$)");
    for (const char *dir : {"/usr/include", "/usr/include/x86_64-linux-gnu/bits", "/usr/include/linux",
                            "/usr/include/asm-generic"}) {
        // The error_code overload makes an absent directory a plain false instead of an exception.
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec))
            continue;
        for (const auto &entry : std::filesystem::directory_iterator(dir, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".h")
                continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                // Lines with a comment or a continuation are dropped because their body would hold
                // comment text or only a part of the macro. The regex runs last, on the lines that
                // are left.
                if (line.find("/*") != std::string::npos || line.find("//") != std::string::npos ||
                    (!line.empty() && line.back() == '\\') || !std::regex_match(line, m, define))
                    continue;
                const std::string body = m[1];
                if (expression_like(body) && seen.insert(body).second)
                    out.push_back(body);
            }
        }
    }
    return out;
}

using real_input = expr_fixture;

TEST_F(real_input, HeaderConstantExpressionsParseWithoutFalseErrors)
{
    const std::vector<std::string> texts = header_expressions();
    // With too few texts, the share of folded constants checked at the end would say little.
    if (texts.size() < 100)
        GTEST_SKIP() << "the system headers are not installed";
    size_t folded = 0;
    std::vector<std::string> refused;
    for (const std::string &text : texts) {
        // Clearing first ties the messages read below to this text alone.
        reported().clear();
        tree_owner tree(analyse(text.c_str()));
        for (const reported_message &m : reported())
            if (m.code == "EXPERRONE" || m.code == "UNEXP_EOF" || m.code == "ERRINTERN")
                refused.push_back(text + " (" + m.code + ")");
        if (tree.node && tree->kind == EXPR_INT)
            ++folded;
        // Every tree images and folds again to the same constant.
        if (tree.node && tree->kind == EXPR_INT) {
            // The refusal check has already run, so messages from this second analysis are not
            // counted; only the value is compared.
            std::string image = image_of(tree.node);
            tree_owner again(analyse(image.c_str()));
            EXPECT_EQ(value_of(again.node), value_of(tree.node)) << text << " imaged as " << image;
        }
    }
    std::string all;
    for (const std::string &r : refused)
        all += r + "\n";
    EXPECT_TRUE(refused.empty()) << refused.size() << " refused:\n" << all;
    // Integer division: 101 texts need at least 51 folded ones.
    EXPECT_GT(folded, texts.size() / 2) << "of " << texts.size();
    std::printf("real input: %zu header expressions, %zu folded to constants\n", texts.size(), folded);
    RecordProperty("expressions", int(texts.size()));
    RecordProperty("folded", int(folded));
}

TEST_F(real_input, CutAndJoinedTextsNeverCrash)
{
    std::vector<std::string> texts = header_expressions();
    if (texts.size() > 400)
        texts.resize(400);
    // These are added after the cut to 400, so they always take part, even when no headers are
    // found. They bring in braces, strings, casts and templates, which expression_like filters
    // out.
    texts.push_back("{1, {2, [3..4]}, x => 'a', 0x1FLh, L\"s\\x\" \"t\"}");
    texts.push_back("(struct S { int a; } *) p->q[1..2](a, b)");
    texts.push_back("typeid(int (*)(char, ...)) + new ::T<int, A<B>>(1)[2]");
    for (const std::string &text : texts) {
        // Both ends are included, so the empty text and the whole text are tried too.
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            const std::string head = text.substr(0, cut);
            C_CPP_current_callback = nullptr;
            expr_node *tree = CPP_exp_analyse(head.c_str(), nullptr, "t.pts", 1, nullptr);
            // The tree is passed on unchecked, so typing and folding must cope with whatever a
            // broken text yields.
            CPP_exp_type(tree, "t.pts", 1, nullptr, nullptr);
            expr_node *folded = CPP_fold_expr(tree, nullptr, "t.pts", 1);
            C_CPP_expr_free(&folded);
            C_CPP_expr_free(&tree);
            // Swapping the two parts puts the end of the text against its start: "A | B" cut at 2
            // becomes "| BA ".
            const std::string joined = text.substr(cut) + text.substr(0, cut);
            tree = CPP_exp_analyse(joined.c_str(), nullptr, "t.pts", 1, nullptr);
            C_CPP_expr_free(&tree);
        }
    }
    // Nothing is asserted about results; reaching this line is the test.
    SUCCEED();
}

} // namespace
