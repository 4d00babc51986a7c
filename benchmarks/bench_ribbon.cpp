// Interning in the unit-test library's ribbon against a hash set of strings:
// every identifier of the system headers (/usr/include/**/*.h), in file
// order, stored into both in the same run.
#include "ribbon.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// Words are held as offsets, not pointers, so they stay valid wherever the text's buffer lies. At
// 32 bits they reach 4 GiB of text.
struct identifier_list {
    std::string text;                                  // every header, one after the other
    std::vector<std::pair<uint32_t, uint32_t>> words;  // offset and length of each identifier
};

// Tests plain ASCII ranges, independent of the locale; a byte above 127 ends an identifier. The
// unsigned parameter is why callers cast from char.
bool starts_identifier(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool continues_identifier(unsigned char c) { return starts_identifier(c) || (c >= '0' && c <= '9'); }

const identifier_list &system_identifiers()
{
    // Built once by whichever benchmark runs first, before its timed loop; the other reuses the
    // same words in the same order.
    static const identifier_list list = [] {
        identifier_list l;
        std::vector<std::string> paths;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 "/usr/include", std::filesystem::directory_options::skip_permission_denied, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            // Only a failure of the walk itself ends it. is_regular_file writes to the same
            // variable, but increment sets it anew before this test is reached again.
            if (error)
                break;
            if (it->is_regular_file(error) && it->path().extension() == ".h")
                paths.push_back(it->path().string());
        }
        // Directory order is unspecified; sorting gives the same word sequence on each run over
        // the same headers.
        std::sort(paths.begin(), paths.end());
        for (const std::string &p : paths) {
            std::ifstream in(p, std::ios::binary);
            l.text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // Keeps the last word of one header from joining the first of the next, as END and int
            // would become ENDint.
            l.text += '\n';
        }
        const std::string &t = l.text;
        // Each round consumes one identifier, one number or one other byte. In "0x1Fu + a_1" the
        // digit run swallows 0x1Fu whole, three single bytes follow, and a_1 is stored as offset
        // 8, length 3. Words inside comments and string literals are taken too, as nothing here
        // recognises either.
        for (size_t i = 0; i < t.size();) {
            if (!starts_identifier(static_cast<unsigned char>(t[i]))) {
                // A digit run (a number's suffix is no identifier).
                if (t[i] >= '0' && t[i] <= '9')
                    while (i < t.size() && continues_identifier(static_cast<unsigned char>(t[i])))
                        ++i;
                else
                    ++i;
                continue;
            }
            const size_t start = i;
            while (i < t.size() && continues_identifier(static_cast<unsigned char>(t[i])))
                ++i;
            l.words.emplace_back(uint32_t(start), uint32_t(i - start));
        }
        return l;
    }();
    return list;
}

// With is_transparent here and in std::equal_to<>, find accepts a string_view without building a
// std::string. This relies on the standard's guarantee that a string and a view of the same
// characters hash alike.
struct view_hash {
    using is_transparent = void;
    size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
};

void BM_ribbon_intern_system_identifiers(benchmark::State &state)
{
    const identifier_list &ids = system_identifiers();
    ribbon *r = nullptr;
    for (auto _ : state) {
        for (const auto &[start, length] : ids.words)
            benchmark::DoNotOptimize(ribbon_store(std::string_view(ids.text.data() + start, length), r));
        // Each pass must start from an empty ribbon, or later passes would only find words already
        // stored. The count is read before the clear, and both steps are untimed.
        state.PauseTiming();
        state.counters["distinct"] = double(r->index_count);
        ribbon_clear(r);
        state.ResumeTiming();
    }
    // Counts every occurrence, repeats included, so the rate is per word offered and not per
    // distinct word.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ids.words.size()));
}
BENCHMARK(BM_ribbon_intern_system_identifiers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_unordered_set_system_identifiers(benchmark::State &state)
{
    const identifier_list &ids = system_identifiers();
    std::unordered_set<std::string, view_hash, std::equal_to<>> set;
    for (auto _ : state) {
        for (const auto &[start, length] : ids.words) {
            const std::string_view word(ids.text.data() + start, length);
            // Looking up first means a std::string is built only for a word not yet in the set; a
            // repeat costs one lookup.
            auto found = set.find(word);
            if (found == set.end())
                found = set.emplace(word).first;
            benchmark::DoNotOptimize(&*found);
        }
        state.PauseTiming();
        // Reported under the same name as in the ribbon benchmark, so the two distinct counts can
        // be compared over the same input.
        state.counters["distinct"] = double(set.size());
        set.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ids.words.size()));
}
BENCHMARK(BM_unordered_set_system_identifiers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
