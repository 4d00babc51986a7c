// 168-bit integers: multiply, divide and the text forms, on small values and
// on values near the top of the range (the long paths).
#include "pint.h"

#include <benchmark/benchmark.h>

namespace {

// A value of about bits binary digits: 3^k grows by 1.58 bits a step.
pint value_of_bits(int bits)
{
    pint v = pint_small_values[0];
    for (int b = 0; b + 2 <= bits; b += 2)
        pint_mul_small(v, v, 3);
    return v;
}

void BM_pint_mul(benchmark::State &state)
{
    const pint a = value_of_bits(int(state.range(0)));
    const pint b = value_of_bits(int(state.range(0)) - 2);
    pint out;
    for (auto _ : state) {
        pint_mul(out, a, b);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_pint_mul)->Arg(16)->Arg(80);

void BM_pint_divide(benchmark::State &state)
{
    const pint a = value_of_bits(int(state.range(0)));
    const pint b = value_of_bits(int(state.range(1)));
    pint q, r;
    for (auto _ : state) {
        pint_divide(q, a, b, r);
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_pint_divide)->Args({30, 10})->Args({160, 8})->Args({160, 80});

void BM_pint_image(benchmark::State &state)
{
    pint a = value_of_bits(160);
    if (state.range(1))
        pint_sub(a, pint_zero, a);
    char text[PINT_IMAGE_SIZE];
    for (auto _ : state) {
        pint_image(a, value_format(state.range(0)), 0, text);
        benchmark::DoNotOptimize(text);
    }
}
// Formats: 0 hexadecimal, 1 signed decimal, 2 binary, 3 unsigned decimal; positive and negative.
BENCHMARK(BM_pint_image)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

} // namespace
