// How far a line-end fold has come, the one type every kernel's fold takes
// and returns.
#pragma once

#include <cstddef>

namespace txtsearch {

// Bytes before `read` are folded into the bytes before `written`, and
// written <= read.
struct Fold {
    std::size_t read;
    std::size_t written;
};

} // namespace txtsearch
