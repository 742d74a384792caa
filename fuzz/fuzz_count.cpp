// count_occurrences, every kernel's counts and the dialogue's search on both
// routes, on arbitrary text and substring, against a count of the positions
// where the substring begins.
// The first byte of the input gives the substring's length.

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
    const std::size_t length = std::min<std::size_t>(data[0], size - 1);
    std::string pattern(reinterpret_cast<const char *>(data + 1), length);
    pattern = pattern.substr(0, pattern.find('\0'));
    const std::string text(reinterpret_cast<const char *>(data + 1 + length), size - 1 - length);

    // The text in a buffer of its own length and a NUL, so that any read past
    // the NUL is caught.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    const std::size_t expected = reference::count(text, pattern);
    if (count_occurrences(buffer.data(), pattern.c_str()) != static_cast<int>(expected)) {
        std::abort();
    }
    if (pattern.empty()) {
        return 0;
    }
    // Every kernel, alone and on both routes of the dialogue: with the fold,
    // the count in the folded text; without it, for a pattern with neither
    // CR nor LF, the same count.
    const auto *p = reinterpret_cast<const unsigned char *>(pattern.data());
    const std::string folded_text = reference::shifting_fold(text);
    const std::size_t expected_folded = reference::count(folded_text, pattern);
    const bool may_change_by_folding = pattern.find_first_of("\r\n") != std::string::npos;
    const std::size_t searched = std::strlen(buffer.data());
    for (const Kernels &kernels : runnable_kernels()) {
        if (kernels.count(reinterpret_cast<const unsigned char *>(buffer.data()), searched, p,
                          pattern.size()) != expected) {
            std::abort();
        }
        bool ended = false;
        if (kernels.count_to_nul(reinterpret_cast<const unsigned char *>(buffer.data()),
                                 text.size(), p, pattern.size(), ended) != expected ||
            ended != (searched < text.size())) {
            std::abort();
        }
        // The count of matches not followed by a byte, the length byte.
        const char excluded_next = static_cast<char>(data[0]);
        if (kernels.count_to_nul_not_followed_by(
                reinterpret_cast<const unsigned char *>(buffer.data()), text.size(), p,
                pattern.size(), static_cast<unsigned char>(excluded_next),
                ended) != reference::count_not_followed_by(text, pattern, excluded_next) ||
            ended != (searched < text.size())) {
            std::abort();
        }
        std::vector<char> both(buffer);
        // The text is left folded up to its first NUL, where the count ends.
        const std::size_t folding =
            count_folding(both.data(), text.size(), p, pattern.size(), kernels);
        if (folding != expected_folded ||
            std::string(both.data()) != folded_text.substr(0, folded_text.find('\0'))) {
            std::abort();
        }
        std::vector<char> raw(buffer);
        if (!may_change_by_folding &&
            count_as_read(raw.data(), text.size(), {p, pattern.size(), false, 0}, kernels) !=
                expected_folded) {
            std::abort();
        }
        // The count that leaves the text as it was read, on every pattern.
        std::vector<char> kept(buffer);
        if (count_as_folded(kept.data(), text.size(), p, pattern.size(), kernels) !=
            expected_folded) {
            std::abort();
        }
    }
    return 0;
}
