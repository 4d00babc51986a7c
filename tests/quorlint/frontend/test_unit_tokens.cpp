// The token index of a replay unit: for every raw location, the first
// token of the unit at it, whether the unit's locations grow (found by a
// search from the token found last) or not (a table). Each question is
// checked against a scan of the unit's tokens, asked in order, backwards
// and in a scattered order, for locations that are and are not there.
#include "fe_state.h"
#include "fe_unit_tokens.h"

#include <clang/Frontend/CompilerInstance.h>
#include <clang/Frontend/FrontendAction.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// A state holding only recorded tokens at the given raw locations, the
// last an end-of-file token: a unit whose end is that token needs no
// source manager (fewer than 32 tokens are read before it).
struct token_state {
    fe_front_end_state state;
    fe_front_end_state *saved = fe_st;
    explicit token_state(const std::vector<uint32_t> &raws)
    {
        for (size_t i = 0; i < raws.size(); ++i) {
            fe_tok_rec t;
            t.loc = clang::SourceLocation::getFromRawEncoding(raws[i]);
            t.kind = uint16_t(i + 1 == raws.size() ? clang::tok::eof : clang::tok::identifier);
            state.tokens.push_back(t);
        }
        fe_st = &state;
    }
    ~token_state() { fe_st = saved; }
};

uint32_t scanned(const std::vector<uint32_t> &raws, uint32_t first, uint32_t end, uint32_t raw)
{
    for (uint32_t j = first; j < end; ++j)
        if (raws[j] == raw)
            return j;
    return UINT32_MAX;
}

} // namespace

TEST(UnitTokens, EveryLocationFindsTheUnitsFirstTokenAtIt)
{
    struct row {
        const char *name;
        std::vector<uint32_t> raws;
        uint32_t first;
    };
    std::vector<uint32_t> growing, gaps, repeated, falling;
    for (uint32_t i = 0; i < 31; ++i) {
        growing.push_back(100 + i);
        gaps.push_back(100 + 7 * i * i);
        repeated.push_back(100 + i / 3);           // several tokens at one location: the first counts
        falling.push_back(i < 15 ? 500 + i : 100 + i);   // back to earlier locations (an inclusion's end)
    }
    const std::vector<row> rows = {
        {"growing", growing, 0}, {"growing, from a later first token", growing, 9}, {"gaps", gaps, 0},
        {"repeated locations", repeated, 0}, {"falling back", falling, 0}, {"one token", {42}, 0},
    };
    unsigned unit_number = 100;
    for (const row &w : rows) {
        SCOPED_TRACE(w.name);
        token_state st(w.raws);
        // each pass a unit of its own: the index is built anew
        std::vector<uint32_t> asked;
        for (uint32_t raw : w.raws)
            asked.push_back(raw);
        for (uint32_t raw : w.raws)
            for (uint32_t d : {1u, 3u, 1000u})
                asked.push_back(raw + d), asked.push_back(raw > d ? raw - d : 1);
        std::vector<std::vector<uint32_t>> orders = {asked, std::vector<uint32_t>(asked.rbegin(), asked.rend())};
        std::vector<uint32_t> scattered = asked;
        std::shuffle(scattered.begin(), scattered.end(), std::mt19937(7));
        orders.push_back(scattered);
        for (const std::vector<uint32_t> &order : orders) {
            fe_unit u;
            u.end = clang::SourceLocation::getFromRawEncoding(w.raws.back());
            st.state.unit_number = ++unit_number;
            const fe_unit_tokens &index = fe_unit_tokens::of(u, w.first);
            const uint32_t end = uint32_t(w.raws.size());
            ASSERT_EQ(index.end(), end);
            for (uint32_t raw : order)
                EXPECT_EQ(index.find(raw), scanned(w.raws, w.first, end, raw)) << "at " << raw;
        }
    }
}
