// The front end's table of line starts against the source manager's own
// making of it: the same starts for line feeds, carriage returns and their
// pairs, wherever they fall against the 64-byte blocks the scan compares at
// once, with each way of comparing.
#include "fe_line_starts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::vector<unsigned> scanned(const std::string &text, fe_scan_width width)
{
    fe_line_starts t;
    fe_scan_line_starts(text.data(), text.size(), t, width);
    EXPECT_GE(t.used, size_t(2));
    EXPECT_EQ(size_t(t.cells[0]), t.used - 1) << "the count of starts in cell 0";
    return std::vector<unsigned>(t.cells.get() + 1, t.cells.get() + t.used);
}

std::string printable(const std::string &text)
{
    std::string s;
    for (char c : text)
        s += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return s;
}

const fe_scan_width widths[] = {fe_scan_widest, fe_scan_sse2, fe_scan_bytes};

void expect_same_starts(const std::string &text, const std::string &what)
{
    const std::vector<unsigned> want = fe_source_manager_line_starts(text.data(), text.size());
    for (fe_scan_width w : widths)
        EXPECT_EQ(scanned(text, w), want) << what << " (way " << int(w) << "): \"" << printable(text.substr(0, 80))
                                          << "\" of " << text.size() << " bytes";
}

// A text of n bytes of 'x' with the given bytes put at the given offsets.
std::string with_at(size_t n, std::vector<std::pair<size_t, char>> at)
{
    std::string s(n, 'x');
    for (auto [i, c] : at)
        s[i] = c;
    return s;
}

} // namespace

TEST(LineStarts, ShortTextsOfEachKindOfBreak)
{
    const char *rows[] = {
        "", "a", "\n", "a\n", "\n\n\n", "\r", "a\r", "\r\n", "a\r\nb", "\n\r", "\r\r", "\r\r\n", "\r\n\r\n",
        "\n\r\n\r", "a\rb\nc\r\nd", "\v\f\t", "a\vb\fc\n", "int a;\nint b;\r\nint c;\rint d;",
    };
    for (const char *r : rows)
        expect_same_starts(r, "short text");
    // a null byte and bytes above 127 are not breaks
    expect_same_starts(std::string("a\0b\n\xff\x80\n\xe9", 9), "null and high bytes");
}

TEST(LineStarts, BreaksAtTheEdgesOfTheBlocks)
{
    // the blocks are 64 bytes; sizes around one and two blocks, and breaks
    // on either side of a block's end, a pair split by it included
    for (size_t n : {63u, 64u, 65u, 127u, 128u, 129u, 192u, 200u}) {
        expect_same_starts(std::string(n, '\n'), "line feeds only");
        expect_same_starts(std::string(n, '\r'), "carriage returns only");
        expect_same_starts(std::string(n, 'x'), "no break");
        for (size_t at : {size_t(0), size_t(62), size_t(63), size_t(64), size_t(65), n - 2, n - 1}) {
            if (at + 1 >= n)
                continue;
            expect_same_starts(with_at(n, {{at, '\n'}}), "a line feed");
            expect_same_starts(with_at(n, {{at, '\r'}}), "a carriage return");
            expect_same_starts(with_at(n, {{at, '\r'}, {at + 1, '\n'}}), "a pair");
            expect_same_starts(with_at(n, {{at, '\n'}, {at + 1, '\r'}}), "a feed then a return");
        }
        expect_same_starts(with_at(n, {{n - 1, '\r'}}), "a return as the last byte");
        expect_same_starts(with_at(n, {{n - 1, '\n'}}), "a feed as the last byte");
    }
}

TEST(LineStarts, MixedTextsOfManySizes)
{
    std::mt19937 random(7);
    const char alphabet[] = {'a', ' ', '\n', '\n', '\r', '\v', '\f', '\0', char(0x8d), char(0x8a)};
    for (int round = 0; round < 400; ++round) {
        std::string text(size_t(random() % 400), 'a');
        for (char &c : text)
            c = alphabet[random() % sizeof alphabet];
        expect_same_starts(text, "mixed text " + std::to_string(round));
    }
    // a long text of lines of all lengths, with and without returns
    std::string lines, crlf;
    for (int i = 0; i < 3000; ++i) {
        lines += std::string(size_t(i % 97), 'q') + "\n";
        crlf += std::string(size_t(i % 89), 'q') + (i % 3 ? "\r\n" : "\r");
    }
    expect_same_starts(lines, "long text");
    expect_same_starts(crlf, "long text with returns");
}

TEST(LineStarts, TablesLargerThanTheirFirstRoom)
{
    // lines shorter than the first allocation assumes: the table grows and
    // keeps what it holds
    const std::vector<unsigned> want = fe_source_manager_line_starts(std::string(5000, '\n').data(), 5000);
    ASSERT_EQ(want.size(), 5001u);
    for (fe_scan_width w : widths)
        EXPECT_EQ(scanned(std::string(5000, '\n'), w), want);
}
