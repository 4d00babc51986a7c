// The unit-test library's expression evaluator against the declaration
// analyser's expression parser and folder, over the same texts: every
// #define value of the system headers that both take without a message.
#include "decl_iface.h"
#include "expr_analyse.h"
#include "expr_parse.h"
#include "expr_tree.h"
#include "messages.h"
#include "ut_expr_defines.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <string>
#include <vector>

namespace {

// Drops what CPP_exp_analyse reports through its callback, so texts tried and rejected while the
// list is built print nothing here.
void silent(int32_t, const char *, const QString &, const char *, int32_t) {}

// The texts both sides analyse without a message (the evaluator's messages
// would otherwise be timed).
const std::vector<std::string> &texts()
{
    // Filled on the first call and kept, so both benchmarks time the same texts. Each calls this
    // before its timed loop, which keeps the filtering out of the measurement.
    static std::vector<std::string> kept;
    static bool made = false;
    if (made)
        return kept;
    made = true;
    decl_init_analyser(2, nullptr, nullptr, nullptr);
    for (const define_value &d : system_defines()) {
        // The counters run on from text to text, so each text is judged by the change. If 5 errors
        // stand before a text and 6 after it, that text is dropped and the next one is compared
        // with 6.
        const int32_t errors = msg_error_count(), warnings = msg_warning_count();
        operand value;
        const int32_t parsed = analyse_expression(d.value.c_str(), value, 3, 5, 0, INCONNU, 0);
        expr_node *tree = CPP_exp_analyse(d.value.c_str(), "", "bench", 1, silent);
        // Decided before the free below, since it reads the tree. A null result and an
        // EXPR_OMITTED node both count as not analysed.
        const bool analysed = tree && tree->kind != EXPR_OMITTED;
        C_CPP_expr_free(&tree);
        if (parsed && analysed && msg_error_count() == errors && msg_warning_count() == warnings)
            kept.push_back(d.value);
    }
    return kept;
}

void BM_analyse_expression(benchmark::State &state)
{
    const std::vector<std::string> &all = texts();
    int64_t bytes = 0;
    for (auto _ : state)
        for (const std::string &text : all) {
            operand value;
            // The arguments are the same as in texts(); with others, the selection of texts that
            // give no message would no longer apply.
            benchmark::DoNotOptimize(analyse_expression(text.c_str(), value, 3, 5, 0, INCONNU, 0));
            bytes += int64_t(text.size());
        }
    // bytes already adds up over all iterations, so it is not multiplied by the iteration count.
    state.SetBytesProcessed(bytes);
    state.counters["texts"] = double(all.size());
}

void BM_analyser_parse_and_fold(benchmark::State &state)
{
    const std::vector<std::string> &all = texts();
    int64_t bytes = 0;
    for (auto _ : state)
        for (const std::string &text : all) {
            expr_node *tree = CPP_exp_analyse(text.c_str(), "", "bench", 1, silent);
            // The folded result and the parsed tree are each released in every pass, so the time
            // covers parsing, folding and both frees.
            expr_node *folded = CPP_fold_expr(tree, "", "bench", 1);
            benchmark::DoNotOptimize(folded);
            C_CPP_expr_free(&folded);
            C_CPP_expr_free(&tree);
            bytes += int64_t(text.size());
        }
    state.SetBytesProcessed(bytes);
    state.counters["texts"] = double(all.size());
}

} // namespace

BENCHMARK(BM_analyse_expression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_analyser_parse_and_fold)->Unit(benchmark::kMillisecond);
