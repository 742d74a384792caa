// The line-end fold on arbitrary bytes, against the pass that moves the rest
// of the text one place left for every pair it folds: the same bytes and the
// same length, whole or in pieces. The first byte of the input sets the
// size of the pieces.

#include "tests/reference.hpp"
#include "tests/runnable_kernels.hpp"
#include "txtsearch/txtsearch.cpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace txtsearch;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = 1 + data[0];
    ++data;
    --size;
    const std::string expected =
        reference::shifting_fold(std::string(reinterpret_cast<const char *>(data), size));

    std::vector<char> whole(data, data + size);
    whole.push_back('\0');
    const std::size_t length = fold_line_ends(whole.data(), size);
    if (length != expected.size() || std::memcmp(whole.data(), expected.data(), length) != 0 ||
        whole[length] != '\0') {
        std::abort();
    }

    for (const Kernels &kernels : runnable_kernels()) {
        const auto span = kernels.fold;
        std::vector<char> buffer(data, data + size);
        buffer.push_back('\0');
        Fold fold = {0, 0};
        while (fold.read < size) {
            fold = span(buffer.data(), fold, std::min(size, fold.read + piece));
        }
        if (fold.written != expected.size() ||
            std::memcmp(buffer.data(), expected.data(), fold.written) != 0) {
            std::abort();
        }
    }
    return 0;
}
