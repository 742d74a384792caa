// The WebAssembly SIMD kernel: sixteen positions at a time, in the web
// page's module built with -msimd128, which the page loads only where the
// browser has WebAssembly's 128-bit vectors. The fold is the portable one.

#pragma once

#include "compiler_and_cpu.hpp"
#include "fold.hpp"
#include "kernels_portable.hpp"
#include "two_way.hpp"

#include <cstddef>
#include <cstdint>

#if defined(TXTSEARCH_WASM_SIMD)
namespace txtsearch {
namespace wasm_simd {

struct Lanes {
    using vector = v128_t;
    static const std::size_t width = 16;
    static const unsigned bits = 1;
    static const std::uint64_t full = 0xffff;
    static const bool arithmetic_bound = false;
    static vector load(const unsigned char *p) { return wasm_v128_load(p); }
    static vector splat(unsigned char b) { return wasm_u8x16_splat(b); }
    static vector equal(vector a, vector b) { return wasm_i8x16_eq(a, b); }
    static vector both(vector a, vector b) { return wasm_v128_and(a, b); }
    static vector either(vector a, vector b) { return wasm_v128_or(a, b); }
    static vector but_not(vector a, vector b) { return wasm_v128_andnot(a, b); }
    static vector equal3(vector a, vector x, vector b, vector y, vector c, vector z) {
        return both(both(equal(a, x), equal(b, y)), equal(c, z));
    }
    static vector zero_in(vector v) { return equal(v, wasm_u8x16_splat(0)); }
    static std::uint64_t mask(vector v) { return wasm_i8x16_bitmask(v); }
    // Hits summed per lane: a hit is -1 in its lane.
    using tally = v128_t;
    static tally no_hits() { return wasm_u8x16_splat(0); }
    static tally add(tally t, vector hits) { return wasm_i8x16_sub(t, hits); }
    static std::size_t total(tally t) {
        const v128_t sums = wasm_u32x4_extadd_pairwise_u16x8(wasm_u16x8_extadd_pairwise_u8x16(t));
        return static_cast<std::size_t>(wasm_u32x4_extract_lane(sums, 0)) +
               wasm_u32x4_extract_lane(sums, 1) + wasm_u32x4_extract_lane(sums, 2) +
               wasm_u32x4_extract_lane(sums, 3);
    }
};

#include "scan.inc"

inline Fold fold_span(char *text, Fold fold, std::size_t end) {
    return portable::fold_span(text, fold, end);
}

} // namespace wasm_simd
} // namespace txtsearch
#endif
