// The AVX2 kernel: thirty-two positions at a time, where the CPU reports
// AVX2. The fold is SSE2's: it runs only for a search string with a CR.

#if defined(TXTSEARCH_X86)
TXTSEARCH_TARGET_AVX2_BEGIN
namespace avx2 {

struct Lanes {
    using vector = __m256i;
    static const std::size_t width = 32;
    static const unsigned bits = 1;
    static const std::uint64_t full = 0xffffffffull;
    static vector load(const unsigned char *p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    }
    static vector splat(unsigned char b) { return _mm256_set1_epi8(static_cast<char>(b)); }
    static vector equal(vector a, vector b) { return _mm256_cmpeq_epi8(a, b); }
    static vector both(vector a, vector b) { return _mm256_and_si256(a, b); }
    static std::uint64_t mask(vector v) { return static_cast<unsigned>(_mm256_movemask_epi8(v)); }
    static unsigned count(std::uint64_t mask) { return txtsearch_compiler::bit_count(mask); }
};

#include "scan.inc"

inline Fold fold_span(char *text, Fold fold, std::size_t end) {
    return sse2::fold_span(text, fold, end);
}

} // namespace avx2
TXTSEARCH_TARGET_END
#endif
