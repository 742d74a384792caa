// The two-way count that every kernel falls back on: linear in the text for
// every pattern, with no extra memory.
#pragma once

#include <cstddef>
#include <cstring>

// Counts the positions of text[0, n) where pattern[0, m) begins, m >= 1, by
// Crochemore and Perrin's two-way matching: linear in n whatever the
// pattern, with no extra memory.
namespace txtsearch {
namespace two_way {

// The start (minus one) and period of the maximal suffix of pattern under the
// byte order, or under its reverse when reversed is set.
inline std::ptrdiff_t maximal_suffix(const unsigned char *pattern, std::ptrdiff_t m, bool reversed,
                                     std::ptrdiff_t &period) {
    std::ptrdiff_t start = -1;
    std::ptrdiff_t j = 0;
    std::ptrdiff_t k = 1;
    period = 1;
    while (j + k < m) {
        const unsigned char a = pattern[j + k];
        const unsigned char b = pattern[start + k];
        if (reversed ? a > b : a < b) {
            j += k;
            k = 1;
            period = j - start;
        } else if (a == b) {
            if (k != period) {
                ++k;
            } else {
                j += period;
                k = 1;
            }
        } else {
            start = j;
            j = start + 1;
            k = period = 1;
        }
    }
    return start;
}

// The excluded next byte of a plain count: none.
const int no_excluded_next = -1;

inline std::size_t count_not_followed_by(const unsigned char *text, std::size_t n,
                                         const unsigned char *pattern, std::size_t pattern_length,
                                         int excluded_next) {
    // The bytes a position must have in the text.
    const std::size_t window = pattern_length + (excluded_next == no_excluded_next ? 0 : 1);
    if (window > n) {
        return 0;
    }
    const auto m = static_cast<std::ptrdiff_t>(pattern_length);
    const auto last = static_cast<std::ptrdiff_t>(n - window);
    const auto followed_well = [&](std::ptrdiff_t at) {
        return excluded_next == no_excluded_next || text[at + m] != excluded_next;
    };
    std::ptrdiff_t period_forward = 0;
    std::ptrdiff_t period_reversed = 0;
    const std::ptrdiff_t forward = maximal_suffix(pattern, m, false, period_forward);
    const std::ptrdiff_t reversed = maximal_suffix(pattern, m, true, period_reversed);
    const std::ptrdiff_t split = forward > reversed ? forward : reversed;
    std::ptrdiff_t period = forward > reversed ? period_forward : period_reversed;

    std::size_t found = 0;
    std::ptrdiff_t j = 0;
    if (std::memcmp(pattern, pattern + period, static_cast<std::size_t>(split + 1)) == 0) {
        // Periodic pattern: after a shift by the period, the first
        // m - period bytes are known to match already.
        std::ptrdiff_t memory = -1;
        while (j <= last) {
            std::ptrdiff_t i = (split > memory ? split : memory) + 1;
            while (i < m && pattern[i] == text[i + j]) {
                ++i;
            }
            if (i >= m) {
                i = split;
                while (i > memory && pattern[i] == text[i + j]) {
                    --i;
                }
                if (i <= memory && followed_well(j)) {
                    ++found;
                }
                j += period;
                memory = m - period - 1;
            } else {
                j += i - split;
                memory = -1;
            }
        }
        return found;
    }
    period = (split + 1 > m - split - 1 ? split + 1 : m - split - 1) + 1;
    while (j <= last) {
        std::ptrdiff_t i = split + 1;
        while (i < m && pattern[i] == text[i + j]) {
            ++i;
        }
        if (i >= m) {
            i = split;
            while (i >= 0 && pattern[i] == text[i + j]) {
                --i;
            }
            if (i < 0 && followed_well(j)) {
                ++found;
            }
            j += period;
        } else {
            j += i - split;
        }
    }
    return found;
}

inline std::size_t count(const unsigned char *text, std::size_t n, const unsigned char *pattern,
                         std::size_t m) {
    return count_not_followed_by(text, n, pattern, m, no_excluded_next);
}

} // namespace two_way

} // namespace txtsearch
