// The AVX2 kernel: thirty-two positions at a time, where the CPU reports
// AVX2. The fold is SSE2's.

#pragma once

#include "compiler_and_cpu.hpp"
#include "fold.hpp"
#include "kernels_sse2.hpp"
#include "two_way.hpp"

#include <cstddef>
#include <cstdint>

#if defined(TXTSEARCH_X86)
namespace txtsearch {
// Opened after the includes, so the inline functions of those headers keep the build's baseline;
// scan.inc comes inside and is compiled for AVX2.
TXTSEARCH_TARGET_AVX2_BEGIN
namespace avx2 {

struct Lanes {
    using vector = __m256i;
    static const std::size_t width = 32;
    static const unsigned bits = 1;
    // The mask of a vector whose 32 lanes all hit, at one bit a lane.
    static const std::uint64_t full = 0xffffffffull;
    static const bool arithmetic_bound = false;
    static vector load(const unsigned char *p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    }
    static vector splat(unsigned char b) { return _mm256_set1_epi8(static_cast<char>(b)); }
    static vector equal(vector a, vector b) { return _mm256_cmpeq_epi8(a, b); }
    static vector both(vector a, vector b) { return _mm256_and_si256(a, b); }
    static vector either(vector a, vector b) { return _mm256_or_si256(a, b); }
    // a & ~b: the intrinsic complements its first operand, hence the swapped order.
    static vector but_not(vector a, vector b) { return _mm256_andnot_si256(b, a); }
    static vector equal3(vector a, vector x, vector b, vector y, vector c, vector z) {
        return both(both(equal(a, x), equal(b, y)), equal(c, z));
    }
    static vector zero_in(vector v) { return equal(v, _mm256_setzero_si256()); }
    // Lane 31 lands in the int's sign bit; without the cast to unsigned, widening would set the
    // upper 32 bits too.
    static std::uint64_t mask(vector v) { return static_cast<unsigned>(_mm256_movemask_epi8(v)); }
    // Hits summed per lane: a hit is -1 in its lane.
    using tally = __m256i;
    static tally no_hits() { return _mm256_setzero_si256(); }
    // Subtracting -1 adds one. A lane wraps at 256, so take the total after at most 255 adds.
    static tally add(tally t, vector hits) { return _mm256_sub_epi8(t, hits); }
    // Sums each group of eight lanes into a 64-bit element, then adds the four sums; full lanes
    // give 32 * 255 = 8160.
    static std::size_t total(tally t) {
        const __m256i sums = _mm256_sad_epu8(t, _mm256_setzero_si256());
        const __m128i both =
            _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        return static_cast<std::size_t>(_mm_cvtsi128_si32(both)) +
               static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(both, 8)));
    }
};

#include "scan.inc"

inline Fold fold_span(char *text, Fold fold, std::size_t end) {
    return sse2::fold_span(text, fold, end);
}

} // namespace avx2
TXTSEARCH_TARGET_END
} // namespace txtsearch
#endif
