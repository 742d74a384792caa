// The SSE2 kernel: sixteen positions at a time. Every x86-64 CPU has SSE2;
// a 32-bit x86 build runs it only where the CPU reports it.

#pragma once

#include "compiler_and_cpu.hpp"
#include "fold.hpp"
#include "kernels_portable.hpp"
#include "two_way.hpp"

#include <cstddef>
#include <cstdint>

#if defined(TXTSEARCH_X86)
namespace txtsearch {
TXTSEARCH_TARGET_SSE2_BEGIN
namespace sse2 {

struct Lanes {
    using vector = __m128i;
    static const std::size_t width = 16;
    static const unsigned bits = 1;
    static const std::uint64_t full = 0xffff;
    static const bool arithmetic_bound = false;
    static vector load(const unsigned char *p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    }
    static vector splat(unsigned char b) { return _mm_set1_epi8(static_cast<char>(b)); }
    static vector equal(vector a, vector b) { return _mm_cmpeq_epi8(a, b); }
    static vector both(vector a, vector b) { return _mm_and_si128(a, b); }
    static vector either(vector a, vector b) { return _mm_or_si128(a, b); }
    static vector but_not(vector a, vector b) { return _mm_andnot_si128(b, a); }
    static vector equal3(vector a, vector x, vector b, vector y, vector c, vector z) {
        return both(both(equal(a, x), equal(b, y)), equal(c, z));
    }
    static vector zero_in(vector v) { return equal(v, _mm_setzero_si128()); }
    static std::uint64_t mask(vector v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
    // Hits summed per lane: a hit is -1 in its lane.
    using tally = __m128i;
    static tally no_hits() { return _mm_setzero_si128(); }
    static tally add(tally t, vector hits) { return _mm_sub_epi8(t, hits); }
    static std::size_t total(tally t) {
        const __m128i sums = _mm_sad_epu8(t, _mm_setzero_si128());
        return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
               static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
};

#include "scan.inc"

// Keeps the bytes of a block before position k; bytes at and after k move one
// place to the left, so byte k is dropped and the last byte is zero. With k
// 16 the block stays as it is.
inline __m128i drop_byte(__m128i block, unsigned k) {
    const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i keep = _mm_cmplt_epi8(lane, _mm_set1_epi8(static_cast<char>(k)));
    return _mm_or_si128(_mm_and_si128(keep, block),
                        _mm_andnot_si128(keep, _mm_srli_si128(block, 1)));
}

// portable::fold_span, sixteen bytes at a time. Folding a pair drops its CR,
// so each block is stored at the write position with the CR of every pair
// that starts in it dropped. The write position never passes the read
// position, so a store only covers bytes already loaded.
inline Fold fold_span(char *text, Fold fold, std::size_t end) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    std::size_t r = fold.read;
    std::size_t w = fold.written;
    // The block at r and the byte after it, at most text[end].
    while (end >= 16 && r <= end - 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + r));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + r + 1));
        auto pairs = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(next, lf))));
        if ((pairs & (pairs - 1)) == 0) {
            // No pair or one, the common case, without a branch on which:
            // dropping byte 16 keeps the block as it is.
            block = drop_byte(block, compiler::lowest_bit(pairs | 0x10000u));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(text + w), block);
            r += 16;
            w += pairs != 0 ? 15 : 16;
            continue;
        }
        std::size_t kept = 16;
        // Each drop moves the later pairs one place down.
        for (; pairs != 0; pairs = (pairs & (pairs - 1)) >> 1) {
            block = drop_byte(block, compiler::lowest_bit(pairs));
            --kept;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(text + w), block);
        r += 16;
        w += kept;
    }
    return portable::fold_span(text, {r, w}, end);
}

} // namespace sse2
TXTSEARCH_TARGET_END
} // namespace txtsearch
#endif
