// Plain references for txtsearch's fast code, shared by the in-process
// tests, the end-to-end cases and the fuzz harnesses: each computes its
// result the slow, obvious way.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace reference {

// The positions of text, up to its first NUL, where pattern begins; 0 for
// an empty pattern.
inline std::size_t count(const std::string &text, const std::string &pattern) {
    const std::string searched = text.substr(0, text.find('\0'));
    if (pattern.empty()) {
        return 0;
    }
    std::size_t found = 0;
    for (std::size_t i = 0; i + pattern.size() <= searched.size(); ++i) {
        found += searched.compare(i, pattern.size(), pattern) == 0 ? 1 : 0;
    }
    return found;
}

// The positions of text where pattern begins, up to its first NUL, and the
// byte after it, which may be that NUL but must lie in text, is not excluded_next.
inline std::size_t count_not_followed_by(const std::string &text, const std::string &pattern,
                                         char excluded_next) {
    const std::size_t nul = text.find('\0');
    const std::size_t end = nul == std::string::npos ? text.size() : nul + 1;
    std::size_t found = 0;
    for (std::size_t i = 0; i + pattern.size() < end; ++i) {
        found += text.compare(i, pattern.size(), pattern) == 0 &&
                         text[i + pattern.size()] != excluded_next
                     ? 1
                     : 0;
    }
    return found;
}

// The line-end fold as a pass that moves the rest of the text and its NUL
// one place left for every CR LF pair it folds to LF; returns the folded
// text, NULs in it included.
inline std::string shifting_fold(const std::string &bytes) {
    std::vector<char> buffer(bytes.begin(), bytes.end());
    buffer.push_back('\0');
    std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) {
        if (buffer[i] == '\r' && buffer[i + 1] == '\n') {
            buffer[i] = '\n';
            std::memmove(&buffer[i + 1], &buffer[i + 2], size - i - 1);
            --size;
        }
    }
    return std::string(buffer.data(), size);
}

} // namespace reference
