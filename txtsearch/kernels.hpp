// txtsearch's speed kernels and the choice between them. Every kernel has the
// same functions, the counts and the line-end fold, and each agrees with
// the portable one on every input. The table below lists those compiled into
// this build, widest first; the one that runs is the first whose CPU check
// says yes, and the portable kernel, last, runs on every CPU. Adding an
// instruction set takes a kernel file, its row here, its pragmas and CPU
// check in compiler_and_cpu.hpp, and a run in cmake/other-targets.cmake for a
// CPU model that has it (docs/speed.md).
#pragma once

#include "compiler_and_cpu.hpp"
#include "fold.hpp"
#include "kernels_avx2.hpp"
#include "kernels_neon.hpp"
#include "kernels_portable.hpp"
#include "kernels_sse2.hpp"
#include "kernels_wasm_simd.hpp"

#include <cstddef>

namespace txtsearch {

struct Kernels {
    const char *name;
    // Whether this CPU can run the kernel.
    bool (*runs_here)();
    // The occurrences of pattern[0, m), m >= 1, in text[0, n).
    std::size_t (*count)(const unsigned char *text, std::size_t n, const unsigned char *pattern,
                         std::size_t m);
    // The same up to the first NUL of text[0, n), found in the same pass;
    // sets ended when there is one. The pattern holds no NUL.
    std::size_t (*count_to_nul)(const unsigned char *text, std::size_t n,
                                const unsigned char *pattern, std::size_t m, bool &ended);
    // The same, of the matches that a byte other than excluded_next follows; the
    // byte after a match may be that NUL.
    std::size_t (*count_to_nul_not_followed_by)(const unsigned char *text, std::size_t n,
                                                const unsigned char *pattern, std::size_t m,
                                                unsigned char excluded_next, bool &ended);
    // Folds the CR LF pairs of text from fold on: the CR of every pair that
    // starts before end is dropped and the text up to end moved into place,
    // reading text[end] at the most. Returns how far it came, with
    // read >= end: a pair across end is either folded whole (read == end + 1)
    // or has its LF left unread (read == end), and the next call goes on
    // from there either way.
    Fold (*fold)(char *text, Fold fold, std::size_t end);
};

inline bool runs_on_every_cpu() {
    return true;
}

// Every kernel compiled into this build, widest first, the portable one last.
inline const Kernels compiled_kernels[] = {
#if defined(TXTSEARCH_X86)
    {"avx2", compiler::cpu_has_avx2, avx2::count_matches, avx2::count_to_nul,
     avx2::count_to_nul_not_followed_by, avx2::fold_span},
    {"sse2", compiler::cpu_has_sse2, sse2::count_matches, sse2::count_to_nul,
     sse2::count_to_nul_not_followed_by, sse2::fold_span},
#endif
#if defined(TXTSEARCH_NEON)
    {"neon", compiler::cpu_has_neon, neon::count_matches, neon::count_to_nul,
     neon::count_to_nul_not_followed_by, neon::fold_span},
#endif
#if defined(TXTSEARCH_WASM_SIMD)
    {"wasm-simd128", compiler::engine_has_wasm_simd, wasm_simd::count_matches,
     wasm_simd::count_to_nul, wasm_simd::count_to_nul_not_followed_by, wasm_simd::fold_span},
#endif
    {"portable", runs_on_every_cpu, portable::count_matches, portable::count_to_nul,
     portable::count_to_nul_not_followed_by, portable::fold_span},
};

// The widest kernel this CPU can run.
inline const Kernels &fastest_kernels() {
    for (const Kernels &kernels : compiled_kernels) {
        if (kernels.runs_here()) {
            return kernels;
        }
    }
    return compiled_kernels[sizeof compiled_kernels / sizeof compiled_kernels[0] - 1];
}

} // namespace txtsearch
