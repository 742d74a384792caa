// The NEON kernel: sixteen positions at a time, on every aarch64 CPU and on
// 32-bit ARM where the CPU reports NEON. The fold is the portable one.

#pragma once

#include "compiler_and_cpu.hpp"
#include "fold.hpp"
#include "kernels_portable.hpp"
#include "two_way.hpp"

#include <cstddef>
#include <cstdint>

#if defined(TXTSEARCH_NEON)
namespace txtsearch {
TXTSEARCH_TARGET_NEON_BEGIN
namespace neon {

struct Lanes {
    using vector = uint8x16_t;
    static const std::size_t width = 16;
    static const unsigned bits = 4;
    static const std::uint64_t full = 0x8888888888888888ull;
    static const bool arithmetic_bound = false;
    static vector load(const unsigned char *p) { return vld1q_u8(p); }
    static vector splat(unsigned char b) { return vdupq_n_u8(b); }
    static vector equal(vector a, vector b) { return vceqq_u8(a, b); }
    static vector both(vector a, vector b) { return vandq_u8(a, b); }
    static vector either(vector a, vector b) { return vorrq_u8(a, b); }
    static vector but_not(vector a, vector b) { return vbicq_u8(a, b); }
    static vector equal3(vector a, vector x, vector b, vector y, vector c, vector z) {
        return both(both(equal(a, x), equal(b, y)), equal(c, z));
    }
    static vector zero_in(vector v) { return equal(v, vdupq_n_u8(0)); }
    // Narrows each 0xff or 0 byte to four bits, and keeps one of them.
    static std::uint64_t mask(vector v) {
        const uint8x8_t nibbles = vshrn_n_u16(vreinterpretq_u16_u8(v), 4);
        return vget_lane_u64(vreinterpret_u64_u8(nibbles), 0) & full;
    }
    // Hits summed per lane: a hit is 255, that is -1, in its lane.
    using tally = uint8x16_t;
    static tally no_hits() { return vdupq_n_u8(0); }
    static tally add(tally t, vector hits) { return vsubq_u8(t, hits); }
    static std::size_t total(tally t) {
        const uint64x2_t sums = vpaddlq_u32(vpaddlq_u16(vpaddlq_u8(t)));
        return static_cast<std::size_t>(vgetq_lane_u64(sums, 0) + vgetq_lane_u64(sums, 1));
    }
};

#include "scan.inc"

inline Fold fold_span(char *text, Fold fold, std::size_t end) {
    return portable::fold_span(text, fold, end);
}

} // namespace neon
TXTSEARCH_TARGET_NEON_END
} // namespace txtsearch
#endif
