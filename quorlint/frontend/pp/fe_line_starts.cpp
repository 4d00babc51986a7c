// The line starts of a file buffer. The source manager makes its table of a
// file by reading the bytes a word at a time; here 64 bytes are compared at
// once (two AVX2 or four SSE2 registers), each line break found from a bit
// mask, with the same starts as the result.
#include "fe_line_starts.h"

#include <clang/Basic/SourceManager.h>
#include <llvm/Support/Allocator.h>
#include <llvm/Support/MemoryBuffer.h>

#include <cstdint>
#include <cstring>
#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#endif

void fe_line_starts::grow(size_t need)
{
    if (need <= capacity)
        return;
    const size_t c = capacity * 2 > need ? capacity * 2 : need;
    std::unique_ptr<unsigned[]> more(new unsigned[c]);
    if (used)
        std::memcpy(more.get(), cells.get(), used * sizeof(unsigned));
    cells = std::move(more);
    capacity = c;
}

namespace {

// A break at p: where the next line starts, or 0 when the break is a
// carriage return that a line feed ends (the feed ends the line).
inline size_t start_after(const char *data, size_t size, size_t p)
{
    return data[p] == '\r' && p + 1 < size && data[p + 1] == '\n' ? 0 : p + 1;
}

#if defined(__x86_64__) && defined(__SSE2__)
// The starts after the breaks of the block of 64 bytes at i, from a bit per
// byte that is a line feed and one per carriage return (none in most
// files). Room for 64 more cells is there.
inline void add_block_starts(const char *data, size_t size, size_t i, uint64_t lf_bits, uint64_t cr_bits,
                             fe_line_starts &out)
{
    unsigned *w = out.cells.get() + out.used;
    if (cr_bits == 0) {
        const unsigned next = unsigned(i + 1);
        for (; lf_bits; lf_bits &= lf_bits - 1)
            *w++ = next + unsigned(__builtin_ctzll(lf_bits));
    } else {
        for (uint64_t bits = lf_bits | cr_bits; bits; bits &= bits - 1)
            if (size_t n = start_after(data, size, i + unsigned(__builtin_ctzll(bits))))
                *w++ = unsigned(n);
    }
    out.used = size_t(w - out.cells.get());
}

// The whole blocks of 64 bytes from the start: where they end.
size_t scan_blocks_sse2(const char *data, size_t size, fe_line_starts &out)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        if (out.capacity - out.used < 64)
            out.grow(out.used + 64);
        const __m128i *at = reinterpret_cast<const __m128i *>(data + i);
        const __m128i a = _mm_loadu_si128(at), b = _mm_loadu_si128(at + 1);
        const __m128i c = _mm_loadu_si128(at + 2), d = _mm_loadu_si128(at + 3);
        const uint64_t lf_bits = uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, lf)))) |
                                 uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(b, lf)))) << 16 |
                                 uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(c, lf)))) << 32 |
                                 uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(d, lf)))) << 48;
        const __m128i a_cr = _mm_cmpeq_epi8(a, cr), b_cr = _mm_cmpeq_epi8(b, cr);
        const __m128i c_cr = _mm_cmpeq_epi8(c, cr), d_cr = _mm_cmpeq_epi8(d, cr);
        uint64_t cr_bits = 0;
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a_cr, b_cr), _mm_or_si128(c_cr, d_cr))) != 0)
            cr_bits = uint64_t(unsigned(_mm_movemask_epi8(a_cr))) | uint64_t(unsigned(_mm_movemask_epi8(b_cr))) << 16 |
                      uint64_t(unsigned(_mm_movemask_epi8(c_cr))) << 32 |
                      uint64_t(unsigned(_mm_movemask_epi8(d_cr))) << 48;
        add_block_starts(data, size, i, lf_bits, cr_bits, out);
    }
    return i;
}

__attribute__((target("avx2"))) size_t scan_blocks_avx2(const char *data, size_t size, fe_line_starts &out)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        if (out.capacity - out.used < 64)
            out.grow(out.used + 64);
        const __m256i *at = reinterpret_cast<const __m256i *>(data + i);
        const __m256i a = _mm256_loadu_si256(at), b = _mm256_loadu_si256(at + 1);
        const uint64_t lf_bits = uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf)))) |
                                 uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf)))) << 32;
        const __m256i a_cr = _mm256_cmpeq_epi8(a, cr), b_cr = _mm256_cmpeq_epi8(b, cr);
        const __m256i any_cr = _mm256_or_si256(a_cr, b_cr);
        uint64_t cr_bits = 0;
        if (!_mm256_testz_si256(any_cr, any_cr))
            cr_bits = uint64_t(unsigned(_mm256_movemask_epi8(a_cr))) |
                      uint64_t(unsigned(_mm256_movemask_epi8(b_cr))) << 32;
        add_block_starts(data, size, i, lf_bits, cr_bits, out);
    }
    return i;
}
#endif

} // namespace

void fe_scan_line_starts(const char *data, size_t size, fe_line_starts &out, fe_scan_width width)
{
    // most lines are longer than 24 bytes: the first allocation mostly
    // serves (what is not written of it is not touched)
    out.used = 0;
    out.grow(size / 24 + 80);
    out.cells[1] = 0;
    out.used = 2;
    size_t i = 0;
#if defined(__x86_64__) && defined(__SSE2__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (width == fe_scan_widest && avx2)
        i = scan_blocks_avx2(data, size, out);
    else if (width != fe_scan_bytes)
        i = scan_blocks_sse2(data, size, out);
#else
    (void)width;
#endif
    for (; i < size; ++i)
        if (data[i] == '\n' || data[i] == '\r')
            if (size_t n = start_after(data, size, i)) {
                if (out.used == out.capacity)
                    out.grow(out.used + 1);
                out.cells[out.used++] = unsigned(n);
            }
    out.cells[0] = unsigned(out.used - 1);
}

std::vector<unsigned> fe_source_manager_line_starts(const char *data, size_t size)
{
    // the source manager reads a buffer that ends with a null byte
    std::unique_ptr<llvm::MemoryBuffer> buffer =
        llvm::MemoryBuffer::getMemBufferCopy(llvm::StringRef(data, size), "lines");
    llvm::BumpPtrAllocator alloc;
    clang::SrcMgr::LineOffsetMapping m = clang::SrcMgr::LineOffsetMapping::get(buffer->getMemBufferRef(), alloc);
    return std::vector<unsigned>(m.begin(), m.end());
}
