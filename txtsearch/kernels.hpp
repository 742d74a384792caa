// txtsearch's speed kernels and the choice between them. Every kernel has the
// same two functions, the count and the line-end fold; which one runs is
// decided at run time from what the CPU has: on x86 AVX2, else SSE2, else the
// portable kernel; on ARM NEON where there is NEON; elsewhere the portable
// kernel. Each agrees with the portable one on every input.
#pragma once

#include "compiler.hpp"
#include "two_way.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

// How far a fold has come: bytes before `read` are folded into the bytes
// before `written`, and written <= read.
struct Fold {
    std::size_t read;
    std::size_t written;
};

// One file per instruction set, each a namespace with Lanes, count_matches
// and fold_span; AVX2 uses SSE2's fold, NEON the portable one.
// clang-format off
#include "kernels_portable.hpp"
#include "kernels_sse2.hpp"
#include "kernels_avx2.hpp"
#include "kernels_neon.hpp"
// clang-format on

enum class Isa { portable, sse2, avx2, neon };

struct Kernels {
    // The occurrences of pattern[0, m), m >= 1, in text[0, n).
    std::size_t (*count)(const unsigned char *text, std::size_t n, const unsigned char *pattern,
                         std::size_t m);
    // Folds the CR LF pairs of text from fold on until at least end, reading
    // text[end] at the most; a pair across end is folded whole.
    Fold (*fold)(char *text, Fold fold, std::size_t end);
    const char *name;
};

inline bool cpu_has(Isa isa) {
    switch (isa) {
    case Isa::portable:
        return true;
#if defined(TXTSEARCH_X86)
    case Isa::sse2:
        return txtsearch_compiler::cpu_has_sse2();
    case Isa::avx2:
        return txtsearch_compiler::cpu_has_avx2();
#endif
#if defined(TXTSEARCH_NEON)
    case Isa::neon:
        return txtsearch_compiler::cpu_has_neon();
#endif
    default:
        return false;
    }
}

// The kernel of isa, which the CPU must have.
inline Kernels kernels_of(Isa isa) {
    switch (isa) {
#if defined(TXTSEARCH_X86)
    case Isa::sse2:
        return {sse2::count_matches, sse2::fold_span, "sse2"};
    case Isa::avx2:
        return {avx2::count_matches, avx2::fold_span, "avx2"};
#endif
#if defined(TXTSEARCH_NEON)
    case Isa::neon:
        return {neon::count_matches, neon::fold_span, "neon"};
#endif
    default:
        return {portable::count_matches, portable::fold_span, "portable"};
    }
}

// The widest kernel this CPU can run.
inline Kernels fastest_kernels() {
    for (Isa isa : {Isa::avx2, Isa::sse2, Isa::neon}) {
        if (cpu_has(isa)) {
            return kernels_of(isa);
        }
    }
    return kernels_of(Isa::portable);
}
