// Every txtsearch kernel this CPU can run, the portable one always, for the
// tests and fuzz harnesses that check each of them; included after
// txtsearch/txtsearch.cpp.
#pragma once

#include <vector>

inline std::vector<Kernels> runnable_kernels() {
    std::vector<Kernels> all;
    for (Isa isa : {Isa::portable, Isa::sse2, Isa::avx2, Isa::neon}) {
        if (cpu_has(isa)) {
            all.push_back(kernels_of(isa));
        }
    }
    return all;
}
