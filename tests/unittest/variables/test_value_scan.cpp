// The variable reference scanner: names and index ranges of references, the
// character classes and every state of the automaton, the parenthesis
// simplifier, and the array declarators of the system's Linux headers.
#include "ribbon.h"
#include "value_scan.h"
#include "var_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A function-local static pointer, null until the first scan that receives it creates the ribbon.
// It is returned by reference because value_list_scan sets the caller's pointer. The tests that
// use it share one ribbon, so descriptors from earlier scans are still in it.
ribbon *&test_ribbon()
{
    static ribbon *store = nullptr;
    return store;
}

// One range as a short text: "1..3", "'a'..'c'" for characters, "?" when
// not bounded; then "@" and the index text when there is one.
std::string range_image(const index_range *r)
{
    std::string s;
    // The bounded flag is tested first, so a half character range such as T['a'..N] prints as "?"
    // plus its text and its low and high are never shown.
    if (!r->bounded)
        s = "?";
    else if (r->character)
        s = std::string("'") + char(r->low) + "'..'" + char(r->high) + "'";
    else
        s = std::to_string(r->low) + ".." + std::to_string(r->high);
    // The text is independent of the bounds: T[U[1]] has both and gives "1..1@U[]", while T[7] has
    // bounds only and gives "7..7".
    if (r->text)
        s += "@" + ribbon_text(r->text, test_ribbon());
    return s;
}

// Holds copies, not pointers, so a result stays usable after scan() has freed the entry it came
// from.
struct scanned {
    std::string name;
    std::vector<std::string> ranges;
};

// Runs one reference through the scanner, copies name and ranges out as text, then frees the
// entry. It also checks on each call that the entry's other counters stay zero and that freeing
// resets the pointer.
scanned scan(const std::string &reference)
{
    // The scanner rewrites its text in place, so it gets a copy and the const reference stays as
    // the case wrote it.
    std::string text = reference;
    index_entry *entry = nullptr;
    value_list_scan(text, &entry, test_ribbon());
    scanned out;
    EXPECT_NE(entry, nullptr);
    // The ASSERT macros need a function returning void, so a null entry is reported by EXPECT
    // above and then left here with an empty result, which keeps the reads below from going
    // through null.
    if (entry == nullptr)
        return out;
    out.name = ribbon_text(entry->name, test_ribbon());
    for (const index_range *r = entry->ranges; r; r = r->next)
        out.ranges.push_back(range_image(r));
    EXPECT_EQ(entry->in_flag, 0);
    EXPECT_EQ(entry->value_count, 0);
    EXPECT_EQ(entry->loop_a, 0);
    EXPECT_EQ(entry->loop_b, 0);
    // Takes the address of the pointer and leaves it null, which lets the same variable be passed
    // to another scan or freed again.
    value_list_free(&entry);
    EXPECT_EQ(entry, nullptr);
    return out;
}

// One expected result: the name keeps the brackets and commas but loses the index contents, and
// the ranges are written in the form range_image produces, in the order of the list.
struct scan_case {
    const char *reference;
    const char *name;
    std::vector<std::string> ranges;
};

// Inputs whose states together cover the whole automaton (checked below).
const std::vector<scan_case> &scan_cases()
{
    // Built once on first use and handed out by reference, since two tests walk it: one compares
    // the results, the other collects the states these inputs pass through. Removing a row can
    // therefore break the coverage test even when the results still match.
    static const std::vector<scan_case> cases = {
        // plain names and the quoted starts of states 2 and 3
        {"X", "X", {}},
        {"a.b->c", "a.b->c", {}},
        {"\"s\"", "\"s\"", {}},
        {"'s'", "'s'", {}},
        {"  T [ 1 .. 3 ]  ", "T[]", {"1..3"}},
        // numeric ranges (states 4, 6, 11, 12, 13)
        {"T[1..3]", "T[]", {"1..3"}},
        {"T[-2..2]", "T[]", {"-2..2"}},
        {"T[3..-1]", "T[]", {"3..-1"}},
        {"T[7]", "T[]", {"7..7"}},
        {"T[10L]", "T[]", {"10..10"}},
        {"T[10lL]", "T[]", {"10..10"}},
        {"T[x1L]", "T[]", {"?@x1L"}},
        {"T[]", "T[]", {}},
        {"T[1,2]", "T[,]", {"1..1", "2..2"}},
        {"T[1..2,'a']", "T[,]", {"1..2", "'a'..'a'"}},
        {"T[i][2]", "T[][]", {"?@i", "2..2"}},
        {"T[i]", "T[]", {"?@i"}},
        {"T[1..N]", "T[]", {"?@1..N"}},
        {"T['a'..N]", "T[]", {"?@'a'..N"}},
        {"T[''''..N]", "T[]", {"?@''''..N"}},
        // character ranges in single quotes (states 5, 8, 9, 10, 14, 15, 16, 42)
        {"T['a'..'c']", "T[]", {"'a'..'c'"}},
        {"T['a']", "T[]", {"'a'..'a'"}},
        {"T['''']", "T[]", {"'\''..'\''"}},
        {"T['a'..'''']", "T[]", {"'a'..'\''"}},
        {"T['a'..'c',1]", "T[,]", {"'a'..'c'", "1..1"}},
        {"T['a'..5]", "T[]", {"97..5"}},
        // character ranges in double quotes (states 30 to 32, 36 to 38)
        {"T[\"a\"..\"c\"]", "T[]", {"'a'..'c'"}},
        {"T[\"\"\"\"]", "T[]", {"'\"'..'\"'"}},
        {"T[\"a\"..\"\"\"\"]", "T[]", {"'a'..'\"'"}},
        // inner indexes (states 17 to 29, 33 to 35, 39 to 41)
        {"T[U[1]]", "T[]", {"1..1@U[]"}},
        {"T[U[x]]", "T[]", {"?@U[x]"}},
        {"T[[1]]", "T[]", {"1..1@[]"}},
        {"T[U[1..3]]", "T[]", {"1..3@U[]"}},
        {"T[U[-3..-1]]", "T[]", {"-3..-1@U[]"}},
        {"T[U[1..N]]", "T[]", {"?@U[1..N]"}},
        {"T[U[1,2]]", "T[]", {"1..1@U[,]", "2..2"}},
        {"T[U['a']]", "T[]", {"'a'..'a'@U[]"}},
        {"T[U['''']]", "T[]", {"'\''..'\''@U[]"}},
        {"T[U['a'..'c']]", "T[]", {"'a'..'c'@U[]"}},
        {"T[U['a'..'''']]", "T[]", {"'a'..'\''@U[]"}},
        {"T[U['a',2]]", "T[]", {"'a'..'a'@U[,]", "2..2"}},
        {"T[U[\"a\"]]", "T[]", {"'a'..'a'@U[]"}},
        {"T[U[\"\"\"\"]]", "T[]", {"'\"'..'\"'@U[]"}},
        {"T[U[\"a\"..\"c\"]]", "T[]", {"'a'..'c'@U[]"}},
        {"T[U[\"a\"..\"\"\"\"]]", "T[]", {"'a'..'\"'@U[]"}},
        {"T[U[V[2]]]", "T[]", {"2..2@U[V[]]"}},
        // access expressions through the parenthesis simplifier
        {"(*p).x", "p->x", {}},
        {"(*p).x[3]", "p->x[]", {"3..3"}},
        {"((a)).b", "a.b", {}},
        {"*(q)", "*q", {}},
        // a bracket or a quote never closed keeps the rest in the name
        {"[abc", "[abc", {}},
        {"\"ab[1]", "\"ab[1]", {}},
        {"'ab[1]", "'ab[1]", {}},
        {"T[1", "T[", {"1..1"}},
        {"T[i", "T[", {"?@i"}},
        // texts the table does not take: the scan stops there (state 43)
        {"T[1.5]", "T[", {"1..1"}},
        {"a,b", "a", {}},
        {"T[1]x y", "T[]x", {"1..1"}},
        {"T[\"ab\"]", "T[", {"'a'..'a'"}},
        // indexes that are expressions: kept as written, not bounded
        {"T[2*N]", "T[]", {"?@2*N"}},
        {"T[116 * 8]", "T[]", {"?@116*8"}},
        {"T[20-2*sizeof(long)]", "T[]", {"?@20-2*sizeof(long)"}},
        {"T[-N]", "T[]", {"?@-N"}},
        {"T[1..2+N]", "T[]", {"?@1..2+N"}},
        {"T[0x10]", "T[]", {"?@0x10"}},
        {"T[1..N-1]", "T[]", {"?@1..N-1"}},
        {"T[sizeof(unsigned short)]", "T[]", {"?@sizeof(unsigned short)"}},
        {"T[N << 2]", "T[]", {"?@N<<2"}},
        {"T[ISODCL(16, 2048)]", "T[]", {"?@ISODCL(16,2048)"}},
        {"T[F(1,2),3]", "T[,]", {"?@F(1,2)", "3..3"}},
        {"T[U[1+i]]", "T[]", {"?@U[1+i]"}},
        {"T[U[1..2*i]]", "T[]", {"?@U[1..2*i]"}},
        {"T[U[f(1,2)]]", "T[]", {"?@U[f(1,2)]"}},
        {"T[p->n]", "T[]", {"?@p->n"}},
        // bounds at the edge of 32 bits, and past it
        {"T[2147483647]", "T[]", {"2147483647..2147483647"}},
        {"T[2147483648]", "T[]", {"?@2147483648"}},
        {"T[-2147483648]", "T[]", {"-2147483648..-2147483648"}},
        {"T[-2147483649]", "T[]", {"?@-2147483649"}},
        {"T[99999999999]", "T[]", {"?@99999999999"}},
        {"T[0..2147483647]", "T[]", {"0..2147483647"}},
        {"T[0..2147483648]", "T[]", {"?@0..2147483648"}},
        {"T[-1..-2147483649]", "T[]", {"?@-1..-2147483649"}},
        {"T[U[2147483647]]", "T[]", {"2147483647..2147483647@U[]"}},
        {"T[U[2147483648]]", "T[]", {"?@U[2147483648]"}},
        {"T[U[0..2147483648]]", "T[]", {"?@U[0..2147483648]"}},
    };
    return cases;
}

} // namespace

TEST(ValueScan, NamesAndRanges)
{
    for (const scan_case &c : scan_cases()) {
        // Adds the reference to any failure reported inside scan() as well, where the checks don't
        // know which case they serve.
        SCOPED_TRACE(c.reference);
        const scanned got = scan(c.reference);
        EXPECT_EQ(got.name, c.name);
        EXPECT_EQ(got.ranges, c.ranges);
    }
}

TEST(ValueScan, CasesReachEveryState)
{
    // State 0 counts as reached from the outset, without needing a case that reports it.
    std::set<int32_t> seen = {0};
    for (const scan_case &c : scan_cases())
        for (int32_t s : value_scan_states(c.reference))
            seen.insert(s);
    // Goes by SCAN_STATES rather than by a fixed number, so a state added to the table fails here
    // until scan_cases() has an input that enters it.
    for (int32_t s = 0; s < SCAN_STATES; ++s)
        EXPECT_TRUE(seen.count(s)) << "state " << s << " is reached by no case";
}

TEST(ValueScan, TextChangedInPlace)
{
    std::string text = "  T [ 10L ] ";
    index_entry *entry = nullptr;
    value_list_scan(text, &entry, test_ribbon());
    // Both the blanks and the L suffix are gone from the caller's string, not just from the stored
    // name and range.
    EXPECT_EQ(text, "T[10]");
    value_list_free(&entry);

    // Blanks inside quotes stay.
    text = " T[ ' ' ] ";
    // The entry can be reused without a new assignment because value_list_free has set it back to
    // null.
    value_list_scan(text, &entry, test_ribbon());
    EXPECT_EQ(text, "T[' ']");
    ASSERT_NE(entry->ranges, nullptr);
    EXPECT_EQ(entry->ranges->low, ' ');
    value_list_free(&entry);
}

TEST(ValueScan, NoneRibbonIsCreated)
{
    // A local null pointer instead of test_ribbon(), which an earlier test may already have
    // filled, so that the creation itself is observed.
    ribbon *store = nullptr;
    std::string text = "T[i]";
    index_entry *entry = nullptr;
    value_list_scan(text, &entry, store);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(ribbon_text(entry->name, store), "T[]");
    EXPECT_EQ(ribbon_text(entry->ranges->text, store), "i");
    // Equal texts share one descriptor.
    index_entry *again = nullptr;
    text = "T[i]";
    value_list_scan(text, &again, store);
    // Compares descriptor addresses, not texts: scanning the same text twice into one ribbon must
    // yield the very same descriptor.
    EXPECT_EQ(again->name, entry->name);
    EXPECT_EQ(again->ranges->text, entry->ranges->text);
    // The two entries share descriptors yet are freed one after the other, so freeing an entry
    // must leave the ribbon's descriptors usable.
    value_list_free(&entry);
    value_list_free(&again);
    value_list_free(&again);   // none: nothing happens
}

TEST(ValueScan, CharacterClasses)
{
    const struct {
        int32_t cls;
        const char *members;
    } rows[] = {
        {SCAN_DIGIT, "0123456789-"},
        {SCAN_NAME, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$^@+/&:>()*"},
        {SCAN_DQUOTE, "\""},
        {SCAN_QUOTE, "'"},
        {SCAN_OPEN, "["},
        {SCAN_CLOSE, "]"},
        {SCAN_DOT, "."},
        {SCAN_COMMA, ","},
    };
    int32_t expected[256];
    // Each byte starts as SCAN_OTHER and only the listed ones are overwritten, so blanks, control
    // characters, the zero byte and the bytes from 128 up are checked too.
    std::fill(std::begin(expected), std::end(expected), int32_t(SCAN_OTHER));
    for (const auto &row : rows)
        for (const char *p = row.members; *p; ++p)
            expected[static_cast<unsigned char>(*p)] = row.cls;
    // The counter is an int because a byte-sized one would wrap before reaching 256 and the loop
    // would not end.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(scan_char_class[size_t(c)], expected[c]) << "byte " << c;
    // '-' before '>' is a name character, elsewhere a digit.
    EXPECT_EQ(scan_class_at("p->x", 1), SCAN_NAME);
    EXPECT_EQ(scan_class_at("-1", 0), SCAN_DIGIT);
    EXPECT_EQ(scan_class_at("a-", 1), SCAN_DIGIT);
    // Only a '>' directly after the '-' makes it a name character; with a blank between them it
    // stays a digit.
    EXPECT_EQ(scan_class_at("a- >", 1), SCAN_DIGIT);
}

TEST(ValueScan, TableLeadsOnlyToStates)
{
    for (int32_t s = 0; s < SCAN_STATES; ++s)
        for (int32_t k = 0; k < SCAN_CLASSES; ++k) {
            // The next state serves as a row index into the same table, so a value of SCAN_STATES
            // or more would read past its end.
            EXPECT_LT(scan_transitions[s][k].next, SCAN_STATES);
            EXPECT_LE(scan_transitions[s][k].action, 19);
        }
    // The error state keeps itself whatever comes.
    for (int32_t k = 0; k < SCAN_CLASSES; ++k) {
        // Each class leads back to the same state with action 0, so once a scan is in error the
        // rest of the text cannot change what was gathered before.
        EXPECT_EQ(scan_transitions[SCAN_ERROR_STATE][k].next, SCAN_ERROR_STATE);
        EXPECT_EQ(scan_transitions[SCAN_ERROR_STATE][k].action, 0);
    }
}

TEST(ValueScan, LongAndDeepTexts)
{
    // No length limit on names and index texts.
    std::string index(100000, 'i');
    // The whole index is a single name, so it is not bounded and comes back complete as the
    // range's text.
    const scanned got = scan("T[" + index + "]");
    EXPECT_EQ(got.name, "T[]");
    ASSERT_EQ(got.ranges.size(), 1u);
    EXPECT_EQ(got.ranges[0], "?@" + index);

    // Deep inner brackets: one pass, no recursion.
    const int depth = 50000;
    // Only the outermost pair shows in the name, as "T[]"; the 49999 inner pairs belong to the
    // index text.
    std::string deep = "T" + std::string(depth, '[') + "i" + std::string(depth, ']');
    index_entry *entry = nullptr;
    value_list_scan(deep, &entry, test_ribbon());
    EXPECT_EQ(ribbon_text(entry->name, test_ribbon()), "T[]");
    value_list_free(&entry);

    // Many dimensions.
    std::string many = "T";
    for (int i = 0; i < 10000; ++i)
        many += "[" + std::to_string(i) + "]";
    value_list_scan(many, &entry, test_ribbon());
    // The count starts at 0 and last at -1, a value no index here has. Each index equals its
    // position, so a final low of 9999 with a count of 10000 shows that no dimension was lost and
    // that the list ends with the last one written.
    int32_t count = 0, last = -1;
    for (const index_range *r = entry->ranges; r; r = r->next, ++count)
        last = r->low;
    EXPECT_EQ(count, 10000);
    EXPECT_EQ(last, 9999);
    value_list_free(&entry);
}

TEST(SimplifyParentheses, Rules)
{
    const struct {
        const char *text, *result;
    } cases[] = {
        {"(*p).x", "p->x"},
        {"((a)).b", "a.b"},
        {"*(q)", "*q"},
        {"(a)", "a"},
        {"((a))", "a"},
        {"((*p)).x", "p->x"},
        {"(a).b.c", "a.b.c"},
        {"(*(*p).q).r", "(*p).q->r"},
        {"f((x))", "f(x)"},
        {"a.(b)", "a.(b)"},
        {"(a)[]", "(a)[]"},
        {"()", ""},
        {"", ""},
        {"x", "x"},
        // a ')' without its '(' and groups left open are dropped
        {"a)b", "ab"},
        {"a(b", "a"},
        {"a(b(c", "a"},
        {"(a", ""},
        // the outer pair goes only when the two match; a first group
        // followed by '.' goes whatever ends the text
        {"(a)+(b)", "(a)+(b)"},
        {"*(a)+(b)", "*(a)+(b)"},
        {"(*p).f(x)", "p->f(x)"},
        {"(a).f(x)", "a.f(x)"},
    };
    for (const auto &c : cases) {
        // A non-empty start value shows that the result replaces the old content instead of being
        // appended, which matters for the cases whose result is empty.
        std::string out = "old";
        simplify_parentheses(c.text, out);
        EXPECT_EQ(out, c.result) << c.text;
    }
}

TEST(SimplifyParentheses, DeepNesting)
{
    // Deep enough that one stack frame per level would be likely to exhaust the stack.
    const size_t depth = 200000;
    std::string out;
    simplify_parentheses(std::string(depth, '(') + "x" + std::string(depth, ')'), out);
    EXPECT_EQ(out, "x");
    simplify_parentheses(std::string(depth, '(') + "x", out);
    EXPECT_EQ(out, "");
    simplify_parentheses(std::string(depth, '(') + "*p" + std::string(depth, ')') + ".x", out);
    EXPECT_EQ(out, "p->x");
}

// ---- Real input: the array declarators of /usr/include/linux ----

namespace {

// The file without comments, preprocessor lines and line splices.
std::string code_of(const std::string &path)
{
    // A file that cannot be opened gives an empty text and so no declarators, rather than an
    // error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string raw = buffer.str();
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw.compare(i, 2, "/*") == 0) {
            const size_t end = raw.find("*/", i + 2);
            // The loop's own increment steps past the '/', hence end + 1. A comment never closed
            // sets i to the end of the text, which stops the loop.
            i = end == std::string::npos ? raw.size() : end + 1;
            text += ' ';
        } else if (raw.compare(i, 2, "//") == 0) {
            while (i < raw.size() && raw[i] != '\n')
                ++i;
            // The skipping loop stops on the line end, which the outer increment then passes over,
            // so it is put back here to keep the next line separate.
            text += '\n';
        } else if (raw.compare(i, 2, "\\\n") == 0)
            ++i;
        else
            text += raw[i];
    }
    // Directives are dropped in a second pass because the first has joined the spliced lines: a
    // #define continued over several lines is by now one line and goes as a whole.
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '#')
            continue;
        out += line + "\n";
    }
    return out;
}

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct declarator {
    std::string text;                 // name, blanks and the bracket groups
    std::string name;
    std::vector<std::string> indexes; // the text between each pair
};

// Every identifier followed by bracket groups (none holding a line end, a
// ';' or a brace) and then by ';', ',', '=' or ')'.
std::vector<declarator> declarators_of(const std::string &code)
{
    // Walks the code once. From each identifier start, p marks the end of the name and q the end
    // of the last complete bracket group, while r looks ahead over blanks.
    std::vector<declarator> found;
    for (size_t i = 0; i < code.size(); ++i) {
        // Accepts only the first character of a word, so "abc[2]" is not found again as "bc[2]",
        // and a word starting with a digit is passed over.
        if (!ident_char(code[i]) || (i > 0 && ident_char(code[i - 1])) ||
            std::isdigit(static_cast<unsigned char>(code[i])))
            continue;
        size_t p = i;
        while (p < code.size() && ident_char(code[p]))
            ++p;
        declarator d;
        d.name = code.substr(i, p - i);
        size_t q = p;
        for (;;) {
            size_t r = q;
            while (r < code.size() && (code[r] == ' ' || code[r] == '\t'))
                ++r;
            if (r >= code.size() || code[r] != '[')
                break;
            // Finds the nearest closing bracket or forbidden character. A '[' counts as forbidden,
            // so a nested index such as a[b[1]] ends the groups of a before any is taken.
            const size_t close = code.find_first_of("]\n;{}[", r + 1);
            if (close == std::string::npos || code[close] != ']')
                break;
            d.indexes.push_back(code.substr(r + 1, close - r - 1));
            q = close + 1;
        }
        if (d.indexes.empty())
            continue;
        size_t r = q;
        while (r < code.size() && (code[r] == ' ' || code[r] == '\t'))
            ++r;
        if (r < code.size() && std::strchr(";,=)", code[r])) {
            d.text = code.substr(i, q - i);
            found.push_back(d);
        }
        // Resumes right after the last group, so identifiers inside the brackets are not taken as
        // declarators. In "a[2][3];" q is 6, i becomes 5 and the loop goes on at the ';'.
        i = q - 1;
    }
    return found;
}

// Computes independently the blank removal expected of the scanner, so the header test can compare
// index texts exactly.
std::string without_blanks(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            // A blank survives only between two identifier characters: "unsigned short" keeps it,
            // "16 * 8" becomes "16*8". In a run of blanks only the last one sees the next word, so
            // a single blank remains.
            if (!out.empty() && ident_char(out.back()) && i + 1 < text.size() && ident_char(text[i + 1]))
                out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

TEST(ValueScan, LinuxHeaderArrayDeclarators)
{
    const std::filesystem::path dir = "/usr/include/linux";
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no " << dir;
    std::vector<std::string> files;
    for (const auto &item : std::filesystem::directory_iterator(dir))
        if (item.is_regular_file() && item.path().extension() == ".h")
            files.push_back(item.path().string());
    // The directory iterator gives no fixed order; sorting makes failures appear in the same order
    // on each run.
    std::sort(files.begin(), files.end());
    size_t count = 0, bounded = 0;
    for (const std::string &file : files)
        for (const declarator &d : declarators_of(code_of(file))) {
            SCOPED_TRACE(file + ": " + d.text);
            ++count;
            std::string text = d.text;
            index_entry *entry = nullptr;
            value_list_scan(text, &entry, test_ribbon());
            ASSERT_NE(entry, nullptr);
            std::string expected_name = d.name;
            for (size_t k = 0; k < d.indexes.size(); ++k)
                expected_name += "[]";
            EXPECT_EQ(ribbon_text(entry->name, test_ribbon()), expected_name);
            // One range per non-empty index; a decimal index is its bounds,
            // any other is its own text.
            const index_range *r = entry->ranges;
            for (const std::string &index : d.indexes) {
                const std::string written = without_blanks(index);
                // An empty index, as in "a[]", adds a pair of brackets to the name but no range,
                // so r must stay where it is for the next index.
                if (written.empty())
                    continue;
                ASSERT_NE(r, nullptr);
                // At most nine digits, so the value fits in 32 bits and std::stoi cannot overflow.
                const bool decimal = written.size() < 10 &&
                                     written.find_first_not_of("0123456789") == std::string::npos;
                if (decimal) {
                    EXPECT_EQ(r->bounded, 1);
                    EXPECT_EQ(r->low, std::stoi(written));
                    ++bounded;
                } else {
                    EXPECT_EQ(r->bounded, 0);
                    ASSERT_NE(r->text, nullptr);
                    EXPECT_EQ(ribbon_text(r->text, test_ribbon()), written);
                }
                r = r->next;
            }
            // The list must end exactly with the last non-empty index; anything left over is a
            // range that no index accounts for.
            EXPECT_EQ(r, nullptr);
            value_list_free(&entry);
        }
    // The headers hold well over a thousand of them.
    EXPECT_GT(count, 1000u);
    // Together with the count above, this keeps the test from passing when the extraction finds
    // nothing or the decimal branch is hardly used.
    EXPECT_GT(bounded, 100u);
}
