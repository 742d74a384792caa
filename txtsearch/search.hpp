// The search of a loaded text as its CR LF pairs read as LF, in one pass over
// memory: the work is done one stretch of the buffer at a time, so that what
// a stretch needs is still in the cache while it is done.
//
// Folding a CR LF pair to LF drops the CR of every CR that an LF follows, and
// nothing else. So a pattern without LF occurs in the folded text exactly
// where it occurs in the text as read, except where the pattern ends in a CR
// that an LF follows there, which the fold drops: a CR inside the pattern is
// followed by the pattern's next byte, not by an LF, and no byte the fold
// drops can lie inside an occurrence, since an LF would follow it. The count
// in the folded text is therefore the count of the pattern in the text as
// read, less, for a pattern ending in CR, the count of the pattern followed
// by an LF; the text up to its first NUL is the same either way. Only a
// pattern holding an LF, which no typed line holds, needs the text folded.
#pragma once

#include "fold.hpp"
#include "kernels.hpp"

#include <cstddef>
#include <cstring>

namespace txtsearch {

// How much of the text is taken at a time.
const std::size_t search_stretch = std::size_t{1} << 17;

// The occurrences, up to the text's first NUL, of the patterns of a search:
// the first counted in, the second (if m is not 0) counted out.
struct Patterns {
    const unsigned char *counted;
    std::size_t counted_m;
    const unsigned char *subtracted;
    std::size_t subtracted_m;
};

// Counts patterns.counted, less patterns.subtracted, in text[0, size) up to
// its first NUL, where text[size] is a NUL, as it was read. Each stretch is
// brought in from memory by the first count, which also finds a NUL in it,
// and the second count finds it in the cache. A pattern's length must be at
// least 1 (the subtracted one's may be 0 for none).
inline std::size_t count_as_read(const char *text, std::size_t size, const Patterns &patterns,
                                 const Kernels &kernels) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    std::size_t occurrences = 0;
    std::size_t less = 0;
    // Matches starting before these were counted.
    std::size_t counted = 0;
    std::size_t subtracted = 0;
    // Counts pattern[0, m) from `from` up to limit or the first NUL, and
    // moves `from` on; true at the NUL.
    const auto count_up_to = [&](const unsigned char *pattern, std::size_t m, std::size_t limit,
                                 std::size_t &from, std::size_t &total) {
        bool ended = false;
        total += kernels.count_to_nul(bytes + from, limit - from, pattern, m, ended);
        if (limit - from >= m) {
            from = limit - m + 1;
        }
        return ended;
    };
    for (std::size_t limit = 0; limit <= size;) {
        // The last stretch takes the NUL that ends the text.
        limit = size - limit > search_stretch ? limit + search_stretch : size + 1;
        const bool ended =
            count_up_to(patterns.counted, patterns.counted_m, limit, counted, occurrences);
        if (patterns.subtracted_m != 0) {
            count_up_to(patterns.subtracted, patterns.subtracted_m, limit, subtracted, less);
        }
        if (ended) {
            break;
        }
    }
    return occurrences - less;
}

// Counts pattern[0, m), m >= 1, in text[0, size) up to its first NUL, where
// text[size] is a NUL, in the text folded in place as the fold of CR LF
// pairs to LF folds it, up to where the count stops.
inline std::size_t count_folding(char *text, std::size_t size, const unsigned char *pattern,
                                 std::size_t m, const Kernels &kernels) {
    const auto *folded = reinterpret_cast<const unsigned char *>(text);
    Fold fold = {0, 0};
    std::size_t searched = 0; // the text before this holds no NUL
    std::size_t counted = 0;  // matches starting before this were counted
    std::size_t occurrences = 0;
    for (bool ended = false; !ended;) {
        const std::size_t end =
            size - fold.read > search_stretch ? fold.read + search_stretch : size;
        fold = kernels.fold(text, fold, end);
        const bool whole = fold.read >= size;
        if (whole) {
            text[fold.written] = '\0';
        }
        // The last stretch takes the NUL that ends the text.
        const std::size_t limit = whole ? fold.written + 1 : fold.written;
        const void *nul = std::memchr(folded + searched, 0, limit - searched);
        ended = nul != nullptr;
        searched = ended
                       ? static_cast<std::size_t>(static_cast<const unsigned char *>(nul) - folded)
                       : limit;
        occurrences += kernels.count(folded + counted, searched - counted, pattern, m);
        if (searched - counted >= m) {
            counted = searched - m + 1;
        }
    }
    return occurrences;
}

// The longest pattern count_as_folded takes, in bytes.
const std::size_t longest_pattern = 255;

// The occurrences of pattern[0, m), 1 <= m <= longest_pattern, in text[0,
// size) as folded, up to its first NUL, where text[size] is a NUL. The text
// is folded in place only for a pattern holding an LF; otherwise it is left
// as it was read.
inline std::size_t count_as_folded(char *text, std::size_t size, const unsigned char *pattern,
                                   std::size_t m, const Kernels &kernels) {
    if (std::memchr(pattern, '\n', m) != nullptr) {
        return count_folding(text, size, pattern, m, kernels);
    }
    if (pattern[m - 1] != '\r') {
        return count_as_read(text, size, {pattern, m, nullptr, 0}, kernels);
    }
    unsigned char with_lf[longest_pattern + 1];
    std::memcpy(with_lf, pattern, m);
    with_lf[m] = '\n';
    return count_as_read(text, size, {pattern, m, with_lf, m + 1}, kernels);
}

} // namespace txtsearch
