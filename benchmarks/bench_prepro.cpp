// The analyser's preprocessor on a generated header: object-like and
// function-like macro definitions, conditionals and declarations that use
// them, as the scenario compiler passes it (one text, language 2).
#include "prepro.h"
#include "sysio.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>
#include <string>

namespace {

int64_t messages_seen = 0;

void count_message(int32_t, const char *, const QString &, const char *, int32_t)
{
    ++messages_seen;
}

// count definitions, each followed by a few lines that use it.
std::string generated_header(int64_t count)
{
    std::string text;
    char line[512];
    for (int64_t i = 0; i < count; ++i) {
        snprintf(line, sizeof line,
                 "#define REG_%lld_BASE (0x4000u + %lldu)\n"
                 "#define REG_%lld_FIELD(x, s) (((x) << (s)) & REG_%lld_BASE)\n"
                 "#if REG_%lld_BASE > 0x4010u\n"
                 "unsigned int reg_%lld[REG_%lld_FIELD(2, 1) + 1];\n"
                 "#else\n"
                 "int reg_%lld = REG_%lld_BASE;\n"
                 "#endif\n",
                 (long long)i, (long long)i, (long long)i, (long long)i, (long long)i, (long long)i,
                 (long long)i, (long long)i, (long long)i);
        text += line;
    }
    return text;
}

void BM_prepro_header(benchmark::State &state)
{
    const std::string text = generated_header(state.range(0));
    static macro_table table = {};
    const char *const none[] = {nullptr};
    C_CPP_current_callback = count_message;
    messages_seen = 0;
    for (auto _ : state) {
        prepro_file(0, 0, 2, none, none, nullptr, &table, 1);
        char *output = nullptr;
        prepro_text(text.c_str(), 1, "generated.h", 1, &output, &table, count_message);
        benchmark::DoNotOptimize(output);
        mem_free(output);
        prepro_reset(&table, 1);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
    state.counters["lines"] = double(state.range(0) * 7);
    state.counters["messages"] = double(messages_seen);
}
BENCHMARK(BM_prepro_header)->Arg(500)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace
