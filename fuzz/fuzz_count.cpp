// count_occurrences and the count made while folding, on arbitrary text and
// substring, against a count of the positions where the substring begins.
// The first byte of the input gives the substring's length.

#include "tests/reference.hpp"
#include "txtsearch/txtsearch.cpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
    // Counted while folding: the same as counting in the folded text.
    std::vector<char> folded(buffer);
    const std::size_t folded_size = fold_line_ends(folded.data(), text.size());
    std::vector<char> both(buffer);
    const FoldedSearch got =
        fold_and_count(both.data(), text.size(),
                       reinterpret_cast<const unsigned char *>(pattern.data()), pattern.size());
    const std::string folded_text(folded.data(), folded_size);
    if (got.size != folded_size || got.occurrences != reference::count(folded_text, pattern)) {
        std::abort();
    }
    return 0;
}
