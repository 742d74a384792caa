// The few compiler- and platform-specific constructs txtsearch's kernels
// need, in one place: bit counting, prefetching, the pragmas that compile a
// stretch of code for a wider instruction set than the build's baseline, and
// the run time checks of what the CPU has. Written for GCC and Clang; a port
// to another compiler starts here, and without these the portable kernel
// alone is built.
#pragma once

#include <cstdint>

// TXTSEARCH_PORTABLE builds the portable kernel alone, to measure or test it.
#if !defined(TXTSEARCH_PORTABLE) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TXTSEARCH_X86 1
#include <immintrin.h>
#if defined(__APPLE__)
#include <cstddef>
#include <sys/sysctl.h>
#endif
#endif

#if !defined(TXTSEARCH_PORTABLE) && defined(__GNUC__) && defined(__aarch64__)
#define TXTSEARCH_NEON 1
#include <arm_neon.h>
#elif !defined(TXTSEARCH_PORTABLE) && defined(__GNUC__) && defined(__arm__) &&                     \
    defined(__linux__) && !defined(__clang__)
// 32-bit ARM: NEON is optional, checked at run time.
#define TXTSEARCH_NEON 1
#define TXTSEARCH_NEON_OPTIONAL 1
#include <arm_neon.h>
#include <sys/auxv.h>
#endif

// WebAssembly's 128-bit vectors, where the module is built with -msimd128:
// the web page loads that module only where the browser validates SIMD, and
// the portable one elsewhere.
#if !defined(TXTSEARCH_PORTABLE) && defined(__wasm_simd128__)
#define TXTSEARCH_WASM_SIMD 1
#include <wasm_simd128.h>
#endif

namespace txtsearch {
namespace compiler {

// The index of the lowest set bit; bits must not be 0.
inline unsigned lowest_bit(std::uint64_t bits) {
#if defined(__GNUC__)
    return static_cast<unsigned>(__builtin_ctzll(bits));
#else
    unsigned index = 0;
    for (; (bits & 1) == 0; bits >>= 1) {
        ++index;
    }
    return index;
#endif
}

// A word loaded from memory, with its first byte made the lowest, whatever
// the target's byte order.
inline std::uint64_t first_byte_lowest(std::uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap64(word);
#else
    return word;
#endif
}

// Asks for the cache line at p to be fetched for reading, where the compiler
// can; p need not be in any buffer, since a fetch never faults.
inline void prefetch(const void *p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    static_cast<void>(p);
#endif
}

#if defined(TXTSEARCH_X86) && defined(__APPLE__)
// Apple's toolchains may lack the runtime part of __builtin_cpu_supports;
// the system says what the CPU has, and every Intel Mac has SSE2.
inline bool cpu_has_sse2() {
    return true;
}
inline bool cpu_has_avx2() {
    int has = 0;
    std::size_t size = sizeof has;
    return sysctlbyname("hw.optional.avx2_0", &has, &size, nullptr, 0) == 0 && has != 0;
}
#elif defined(TXTSEARCH_X86)
inline bool cpu_has_sse2() {
    return __builtin_cpu_supports("sse2");
}
inline bool cpu_has_avx2() {
    return __builtin_cpu_supports("avx2");
}
#endif

#if defined(TXTSEARCH_NEON_OPTIONAL)
inline bool cpu_has_neon() {
    const unsigned long hwcap_neon = 1ul << 12; // HWCAP_NEON of <asm/hwcap.h>
    return (getauxval(AT_HWCAP) & hwcap_neon) != 0;
}
#elif defined(TXTSEARCH_NEON)
inline bool cpu_has_neon() {
    return true; // part of every aarch64 CPU
}
#endif

#if defined(TXTSEARCH_WASM_SIMD)
inline bool engine_has_wasm_simd() {
    return true; // a module with vector instructions runs only where they validate
}
#endif

} // namespace compiler
} // namespace txtsearch

// The code between a BEGIN and TXTSEARCH_TARGET_END is compiled for that
// instruction set, whatever the build's baseline; it must only run once the
// matching cpu_has_ check said yes.
#if defined(__clang__)
#define TXTSEARCH_TARGET_SSE2_BEGIN                                                                \
    _Pragma("clang attribute push(__attribute__((target(\"sse2\"))), apply_to = function)")
#define TXTSEARCH_TARGET_AVX2_BEGIN                                                                \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define TXTSEARCH_TARGET_NEON_BEGIN
#define TXTSEARCH_TARGET_END _Pragma("clang attribute pop")
#define TXTSEARCH_TARGET_NEON_END
#else
#define TXTSEARCH_TARGET_SSE2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"sse2\")")
#define TXTSEARCH_TARGET_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define TXTSEARCH_TARGET_END _Pragma("GCC pop_options")
#if defined(TXTSEARCH_NEON_OPTIONAL)
#define TXTSEARCH_TARGET_NEON_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"fpu=neon\")")
#define TXTSEARCH_TARGET_NEON_END _Pragma("GCC pop_options")
#else
#define TXTSEARCH_TARGET_NEON_BEGIN
#define TXTSEARCH_TARGET_NEON_END
#endif
#endif
