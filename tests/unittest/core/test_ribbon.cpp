// The character ribbon and the lists built on it.
#include "name_lists.h"
#include "ribbon.h"
#include "sysio.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// The texts of a length class in its order.
std::vector<std::string> class_texts(ribbon *store, int32_t k)
{
    std::vector<std::string> out;
    // A class is a chain linked through next. An empty class has a null head and gives an empty
    // vector.
    for (ribbon_desc *d = ribbon_class_head(store, k); d; d = d->next)
        out.push_back(ribbon_text(d, store));
    return out;
}

} // namespace

TEST(Ribbon, SameTextStoredOnce)
{
    ribbon *r = nullptr;
    // The ribbon pointer starts null, and the first store creates the ribbon through it.
    ribbon_desc *a = ribbon_store("alpha", r);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->total_length, 5);
    EXPECT_EQ(ribbon_store("alpha", r), a);
    EXPECT_EQ(r->total_length, 5);
    ribbon_desc *b = ribbon_store("beta", r);
    EXPECT_NE(a, b);
    // Texts lie end to end: "alpha" takes positions 0 to 4, so "beta" starts at 5. The repeated
    // store of "alpha" in between added nothing.
    EXPECT_EQ(b->start, 5);
    EXPECT_EQ(ribbon_lookup("beta", r), b);
    EXPECT_EQ(ribbon_lookup("gamma", r), nullptr);
}

TEST(Ribbon, EmptyTextInClassZero)
{
    ribbon *r = nullptr;
    ribbon_store("abc", r);
    ribbon_desc *e = ribbon_store("", r);
    EXPECT_EQ(e->length, 0);
    // An empty text takes no room but still gets a descriptor, whose start is the length reached
    // so far, 3 after "abc". A second empty store returns that same descriptor.
    EXPECT_EQ(e->start, 3);
    EXPECT_EQ(ribbon_class_head(r, 0), e);
    EXPECT_EQ(ribbon_store("", r), e);
    EXPECT_EQ(r->total_length, 3);
}

TEST(Ribbon, ClassOrder)
{
    ribbon *r = nullptr;
    const std::string t50(50, 'a'), t51(51, 'a'), t80(80, 'a');
    ribbon_store(t50, r);
    ribbon_store(t51, r);
    ribbon_store(t80, r);
    // Class 50 gathers the texts of 50 characters and more, longest first, so texts stored
    // shortest first come back in reverse.
    EXPECT_EQ(class_texts(r, 50), (std::vector<std::string>{t80, t51, t50}));
    // Two texts of 60 characters by text order, whatever their order of
    // arrival; a byte above 127 sorts before ASCII (signed bytes).
    const std::string b60(60, 'b'), a60(60, 'a');
    ribbon_store(b60, r);
    ribbon_store(a60, r);
    EXPECT_EQ(class_texts(r, 50), (std::vector<std::string>{t80, a60, b60, t51, t50}));
    ribbon_store("xb", r);
    // As a signed byte 0xE9 is -23, which is below 'a' at 97.
    ribbon_store("x\xe9", r);
    ribbon_store("xa", r);
    EXPECT_EQ(class_texts(r, 2), (std::vector<std::string>{"x\xe9", "xa", "xb"}));
    // Stores in order keep the class in order as they come.
    ribbon_store("abc", r);
    ribbon_store("abd", r);
    EXPECT_EQ(class_texts(r, 3), (std::vector<std::string>{"abc", "abd"}));
}

TEST(Ribbon, LengthClassLimit)
{
    ribbon *r = nullptr;
    ribbon_desc *d49 = ribbon_store(std::string(49, 'k'), r);
    ribbon_desc *d50 = ribbon_store(std::string(50, 'k'), r);
    // Length 49 is the last with a class of its own. Length 50 goes into the shared class, and an
    // index outside the classes, 51 or -1, gives null.
    EXPECT_EQ(ribbon_class_head(r, 49), d49);
    EXPECT_EQ(d49->next, nullptr);
    EXPECT_EQ(ribbon_class_head(r, 50), d50);
    EXPECT_EQ(ribbon_class_head(r, 51), nullptr);
    EXPECT_EQ(ribbon_class_head(r, -1), nullptr);
}

TEST(Ribbon, SystemHeaderIdentifiers)
{
    // Every identifier of headers nobody here wrote: one descriptor per
    // distinct text, each read back whole.
    ribbon *r = nullptr;
    std::map<std::string, ribbon_desc *> seen;
    size_t words = 0;
    for (const char *header : {"/usr/include/stdio.h", "/usr/include/stdlib.h", "/usr/include/string.h"}) {
        std::ifstream in(header, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << header;
        for (size_t i = 0; i < text.size();) {
            // The isalpha family is defined only for unsigned char values and EOF, so a plain char
            // above 127 must be converted first.
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // Skips one character at a time until a word can start. A digit cannot start one, so
            // "0x10" yields the word "x10".
            if (!(isalpha(c) || c == '_')) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < text.size() && (isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
            const std::string word = text.substr(i, end - i);
            ribbon_desc *d = ribbon_store(word, r);
            // emplace keeps the first descriptor seen for a word. On a repeat, at->second is that
            // earlier descriptor, and the check shows that the store returned it again.
            auto [at, added] = seen.emplace(word, d);
            EXPECT_EQ(at->second, d) << word;
            ++words;
            i = end;
        }
    }
    // Makes sure the scan really found words, since the checks below would also pass on very few.
    EXPECT_GT(words, 1000u);
    EXPECT_EQ(size_t(r->index_count), seen.size());
    int64_t total = 0;
    // The lengths of the distinct words have to add up to the ribbon's total length, which would
    // be larger if a repeat had been stored again.
    for (const auto &[word, d] : seen) {
        EXPECT_EQ(ribbon_text(d, r), word);
        total += d->length;
    }
    EXPECT_EQ(total, r->total_length);
    // Each class in its order.
    for (int32_t k = 0; k < RIBBON_CLASSES; ++k)
        for (ribbon_desc *d = ribbon_class_head(r, k); d && d->next; d = d->next) {
            // std::string compares bytes as unsigned while the ribbon orders them as signed. The
            // two agree here because the words hold only ASCII letters, digits and underscores.
            const std::string a = ribbon_text(d, r), b = ribbon_text(d->next, r);
            EXPECT_TRUE(a.size() > b.size() || (a.size() == b.size() && a < b)) << a << " " << b;
        }
}

TEST(Ribbon, TextAcrossDirectories)
{
    ribbon *r = nullptr;
    // Fills positions 0 to 999,989, so that the next ten characters end exactly at the boundary
    // and the text after them begins in the second directory.
    ribbon_store(std::string(999'990, 'p'), r);
    ribbon_desc *before = ribbon_store("0123456789", r);   // ends at 999,999
    ribbon_desc *after = ribbon_store("abcdefghij", r);    // starts at 1,000,000
    ribbon_desc *across = ribbon_store(std::string(1500, 'q') + "end", r);
    EXPECT_EQ(before->start + before->length, 1'000'000);
    EXPECT_EQ(after->start, 1'000'000);
    EXPECT_EQ(ribbon_text(before, r), "0123456789");
    EXPECT_EQ(ribbon_text(after, r), "abcdefghij");
    EXPECT_EQ(ribbon_text(across, r), std::string(1500, 'q') + "end");
    EXPECT_EQ(ribbon_char_at(999'999, r), '9');
    EXPECT_EQ(ribbon_char_at(1'000'000, r), 'a');
    ASSERT_NE(r->directory, nullptr);
    EXPECT_NE(r->directory->next, nullptr);
    // A text held in the second directory is found again like any other and is not stored twice.
    EXPECT_EQ(ribbon_store("abcdefghij", r), after);
}

TEST(Ribbon, LongNameKeptWhole)
{
    ribbon *r = nullptr;
    std::string name;
    for (int i = 0; i < 100'000; ++i)
        name += char('a' + i % 26);
    ribbon_desc *d = ribbon_store(name, r);
    EXPECT_EQ(d->length, 100'000);
    EXPECT_EQ(ribbon_text(d, r), name);
    // One place more than the name, for the closing null. The 'x' filling means that a missing
    // null would show up as a longer string.
    std::vector<char> buffer(100'001, 'x');
    EXPECT_EQ(ribbon_extract(d, buffer.data(), r), 100'000);
    EXPECT_EQ(std::string(buffer.data()), name);
    char *block = nullptr;
    int32_t end = 0;
    // The function allocates the block, and the caller releases it with mem_free. The length comes
    // back both as the result and through end.
    EXPECT_EQ(ribbon_text_alloc(d, &block, r, &end), 100'000);
    EXPECT_EQ(end, 100'000);
    EXPECT_EQ(std::string(block), name);
    mem_free(block);
    std::string other = name;
    // Only the last character differs, 'd' before and '!' now, so a comparison that stopped early
    // would wrongly return the first name's descriptor.
    other.back() = '!';
    EXPECT_NE(ribbon_store(other, r), d);
}

TEST(Ribbon, Compare)
{
    ribbon *r = nullptr;
    ribbon_desc *d = ribbon_store("abc", r);
    struct row {
        const char *text;
        int32_t expected;
    };
    // The sign tells where the given text lies relative to the stored one: "abb" sorts before
    // "abc" and gives -1, "abd" gives 1. A prefix sorts before the longer text, and 0xE9 counts as
    // a negative byte.
    for (const row &c : {row{"abc", 0}, row{"abb", -1}, row{"abd", 1}, row{"ab", -1}, row{"abcd", 1},
                         row{"", -1}, row{"\xe9", -1}}) {
        EXPECT_EQ(ribbon_compare(d, c.text, r), c.expected) << c.text;
    }
    // Without a descriptor or a ribbon the result is 1, so a missing text never passes for an
    // equal one.
    EXPECT_EQ(ribbon_compare(nullptr, "abc", r), 1);
    EXPECT_EQ(ribbon_compare(d, "abc", nullptr), 1);
}

TEST(Ribbon, CompareBrackets)
{
    ribbon *r = nullptr;
    ribbon_desc *d = ribbon_store("T[1]", r);
    // Round and square brackets count as the same character, opening with opening and closing with
    // closing, so even the mixed "T(1]" matches. The plain compare below tells them apart.
    EXPECT_EQ(ribbon_compare_brackets(d, "T(1)", r), 0);
    EXPECT_EQ(ribbon_compare_brackets(d, "T[1]", r), 0);
    EXPECT_EQ(ribbon_compare_brackets(d, "T(1]", r), 0);
    EXPECT_EQ(ribbon_compare(d, "T(1)", r), -1);
    EXPECT_EQ(ribbon_compare_brackets(d, "T)1)", r), -1);  // raw bytes: ')' before '['
    // An empty text gives 1 here, where ribbon_compare gives -1. Even an empty stored text against
    // an empty argument is 1, so a caller cannot use this function to test for emptiness.
    EXPECT_EQ(ribbon_compare_brackets(d, "", r), 1);
    ribbon_desc *e = ribbon_store("", r);
    EXPECT_EQ(ribbon_compare_brackets(e, "", r), 1);
    EXPECT_EQ(ribbon_compare_brackets(e, "x", r), 1);
}

TEST(Ribbon, ClearStartsAgain)
{
    ribbon *r = nullptr;
    ribbon_store("one", r);
    ribbon_store("two", r);
    // The ribbon stays usable after clearing: positions start again at 0 and the old texts are no
    // longer found, so descriptors from before must not be used. Clearing a null ribbon is
    // allowed.
    ribbon_clear(r);
    EXPECT_EQ(r->total_length, 0);
    EXPECT_EQ(ribbon_class_head(r, 3), nullptr);
    ribbon_desc *d = ribbon_store("three", r);
    EXPECT_EQ(d->start, 0);
    EXPECT_EQ(ribbon_text(d, r), "three");
    EXPECT_EQ(ribbon_lookup("one", r), nullptr);
    ribbon_clear(nullptr);
}

TEST(NameLists, SortedInsertAndMarks)
{
    ribbon *r = nullptr;
    name_node *list = nullptr;
    for (const char *n : {"M", "B", "Z", "B", "A"})
        names_insert_sorted_ribbon(n, &list, r);
    std::vector<std::string> seen;
    for (name_node *n = list; n; n = n->next)
        seen.push_back(ribbon_text(n->text, r));
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "M", "Z"}));
    const int32_t length = r->total_length;
    // Neither the list nor the ribbon grows when a name is inserted again: the second B gave no
    // second node, and M adds no characters.
    names_insert_sorted_ribbon("M", &list, r);
    EXPECT_EQ(r->total_length, length);
    EXPECT_TRUE(names_mark_used("M", list, r));
    EXPECT_FALSE(names_mark_used("N", list, r));
    EXPECT_FALSE(names_mark_used("M", nullptr, r));
    // Static, so that the lambda can reach it without a capture. It is cleared first because it
    // keeps its contents if the test runs again in the same process.
    static std::vector<std::string> unused;
    unused.clear();
    auto collect = [](int32_t value, const char *text) -> int32_t {
        unused.push_back(std::to_string(value) + text);
        return 7;
    };
    // Returns 0 because unused names were found. The 4 is handed on to each call, M is left out
    // because it was marked, and the callback's own result, 7, has no effect.
    EXPECT_EQ(names_for_each_unused_ribbon(list, collect, 4, r), 0);
    EXPECT_EQ(unused, (std::vector<std::string>{"4A", "4B", "4Z"}));
    for (const char *n : {"A", "B", "Z"})
        names_mark_used(n, list, r);
    unused.clear();
    // Once every name is marked the callback is not called and the result is 1, the same as for an
    // empty list.
    EXPECT_EQ(names_for_each_unused_ribbon(list, collect, 4, r), 1);
    EXPECT_TRUE(unused.empty());
    EXPECT_EQ(names_for_each_unused_ribbon(nullptr, collect, 4, r), 1);
    names_free(&list);
    EXPECT_EQ(list, nullptr);
}

TEST(NameLists, PlainListsOnTheDefaultRibbon)
{
    name_node *list = nullptr;
    names_append("second", &list);
    names_append("third", &list);
    names_prepend("first", &list);
    // Unlike the sorted insert, append and prepend keep duplicates and the order of the calls.
    names_append("second", &list);
    static std::string joined;
    joined.clear();
    names_for_each(list, [](const char *text) { joined += std::string(text) + ","; });
    EXPECT_EQ(joined, "first,second,third,second,");
    static int calls;
    calls = 0;
    EXPECT_EQ(names_for_each_unused(nullptr, [](void *, const char *) { return ++calls; }, nullptr), 1);
    EXPECT_EQ(calls, 0);
    names_free(&list);
}

TEST(NameLists, EnumerationTables)
{
    enum_table_define(901, "colour");
    enum_literal_add(901, 0, "RED");
    enum_literal_add(901, 2, "BLUE");
    enum_table_define(902, "size");
    enum_literal_add(901, 5, "LOST");   // not the last table: ignored
    enum_literal_add(902, -1, "NONE");
    std::string text;
    enum_value_text(901, 2, text);
    EXPECT_EQ(text, "BLUE");
    // Literal 5 was not added, so the value itself is written as a decimal number. An unknown
    // table, such as 903 below, is treated the same way.
    enum_value_text(901, 5, text);
    EXPECT_EQ(text, "5");
    enum_value_text(902, -1, text);
    EXPECT_EQ(text, "NONE");
    enum_value_text(903, -12, text);
    EXPECT_EQ(text, "-12");
    ASSERT_NE(enum_table_find(901), nullptr);
    EXPECT_EQ(ribbon_text_default(enum_table_find(901)->name), "colour");
    EXPECT_EQ(enum_literal_find(enum_table_find(901), 1), nullptr);
    EXPECT_EQ(enum_literal_find(nullptr, 1), nullptr);
}

TEST(NameLists, IncludedFiles)
{
    // The list is shared by the whole process, so entries left by earlier tests are dropped first.
    include_list_free();
    include_list_entry *a = include_list_add("a.h");
    include_list_entry *b = include_list_add("b.h");
    EXPECT_EQ(a->status, 1);
    EXPECT_EQ(include_list_contains("b.h"), 1);
    EXPECT_EQ(include_list_contains("B.h"), 0);
    include_list_rewind();
    EXPECT_EQ(include_list_next(), a);
    EXPECT_EQ(include_list_next(), b);
    // The end is reported once with null, and the call after it starts again at the first entry
    // without a rewind.
    EXPECT_EQ(include_list_next(), nullptr);
    EXPECT_EQ(include_list_next(), a);
    include_list_free();
    EXPECT_EQ(include_list_contains("a.h"), 0);
    include_list_rewind();
    EXPECT_EQ(include_list_next(), nullptr);
}

TEST(NameLists, QualifiedNames)
{
    // The second part is made first because the first one links to it. P has its range flag set,
    // so its bounds follow the name as "1..5"; Q has none. The parts are joined without a
    // separator, and the old content of the text is replaced.
    auto *second = new qualified_name_part{"Q", 0, "", "", nullptr};
    auto *first = new qualified_name_part{"P", 1, "1", "5", second};
    std::string text = "old";
    qualified_name_join(first, text);
    EXPECT_EQ(text, "P1..5Q");
    qualified_name_join(nullptr, text);
    EXPECT_EQ(text, "");
    // Takes the address of the head so that it can set it to null, which leaves no pointer to the
    // freed parts in first.
    qualified_name_free(&first);
    EXPECT_EQ(first, nullptr);
}
