// Every txtsearch kernel this CPU can run, the portable one always, for the
// tests and fuzz harnesses that check each of them.
#pragma once

#include "txtsearch/kernels.hpp"

#include <vector>

inline std::vector<txtsearch::Kernels> runnable_kernels() {
    std::vector<txtsearch::Kernels> all;
    for (const txtsearch::Kernels &kernels : txtsearch::compiled_kernels) {
        if (kernels.runs_here()) {
            all.push_back(kernels);
        }
    }
    return all;
}
