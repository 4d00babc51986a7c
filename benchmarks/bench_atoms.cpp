// Interning: many new identifiers (table growth, text blocks), then lookups of
// identifiers already stored.
#include "atoms.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Identifier-like names, distinct for each run of a benchmark (prefix).
std::vector<std::string> make_names(const char *prefix, int64_t count)
{
    std::vector<std::string> names;
    names.reserve(size_t(count));
    // The longest prefix passed in, never_interned, with a five-digit index gives 14 + 8 + 5 + 6 =
    // 33 characters, so no name is cut. A cut could drop the index and make names equal.
    char text[64];
    for (int64_t i = 0; i < count; ++i) {
        snprintf(text, sizeof text, "%s_signal_%lld_value", prefix, static_cast<long long>(i));
        names.emplace_back(text);
    }
    return names;
}

void BM_atom_intern_new(benchmark::State &state)
{
    atom_init();
    // Kept across calls so that no prefix returns: the first size takes r0 to r2 and the second r3
    // to r5. A repeated prefix would turn new names into lookups.
    static int run = 0;
    for (auto _ : state) {
        // Building the strings stays outside the timing; only the atom_intern calls count.
        state.PauseTiming();
        char prefix[32];
        snprintf(prefix, sizeof prefix, "r%d", run++);
        const std::vector<std::string> names = make_names(prefix, state.range(0));
        state.ResumeTiming();
        for (const std::string &n : names)
            benchmark::DoNotOptimize(atom_intern(n.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The iteration count is fixed because each pass brings in names not used before: 3 x 10000 + 3 x
// 50000 = 180000 in all.
BENCHMARK(BM_atom_intern_new)->Arg(10000)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_atom_intern_existing(benchmark::State &state)
{
    atom_init();
    const std::vector<std::string> names = make_names("known", state.range(0));
    // This untimed pass stores every name, so the timed loop meets only known ones.
    for (const std::string &n : names)
        atom_intern(n.c_str());
    for (auto _ : state)
        for (const std::string &n : names)
            benchmark::DoNotOptimize(atom_intern(n.c_str()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_atom_intern_existing)->Arg(100000)->Unit(benchmark::kMillisecond);

// Nothing here passes these names to atom_intern, only to atom_find; interning one would change a
// miss into a hit.
void BM_atom_find_missing(benchmark::State &state)
{
    atom_init();
    const std::vector<std::string> names = make_names("never_interned", state.range(0));
    for (auto _ : state)
        for (const std::string &n : names)
            benchmark::DoNotOptimize(atom_find(n.c_str()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_atom_find_missing)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
