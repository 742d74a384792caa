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
// read, or, for a pattern ending in CR, of its occurrences that a byte other
// than LF follows (the NUL that ends the text among them); the text up to
// its first NUL is the same either way. Only a pattern holding an LF (at a
// Windows console, a line feed typed inside the line with Ctrl+J) needs the
// text folded.
#pragma once

#include "fold.hpp"
#include "kernels.hpp"

#include <cstddef>
#include <cstring>

namespace txtsearch {

// How much of the text is taken at a time.
const std::size_t search_stretch = std::size_t{1} << 17;

// A pattern to count in a text up to its first NUL: when excludes_next is set, only
// where the byte after it, which may be that NUL, is not `excluded_next`.
struct Search {
    const unsigned char *pattern;
    std::size_t m;
    bool excludes_next;
    unsigned char excluded_next;
};

// Counts search in text[0, size) up to its first NUL, where text[size] is a
// NUL, as it was read: one stretch at a time, each brought in from memory by
// the count, which also finds a NUL in it. The pattern's length must be at
// least 1.
inline std::size_t count_as_read(const char *text, std::size_t size, const Search &search,
                                 const Kernels &kernels) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    // The bytes a match takes in the text.
    const std::size_t window = search.m + (search.excludes_next ? 1 : 0);
    std::size_t occurrences = 0;
    std::size_t from = 0; // matches starting before this were counted
    for (std::size_t limit = 0; limit <= size;) {
        // The last stretch takes the NUL that ends the text.
        limit = size - limit > search_stretch ? limit + search_stretch : size + 1;
        bool ended = false;
        occurrences +=
            search.excludes_next
                ? kernels.count_to_nul_not_followed_by(bytes + from, limit - from, search.pattern,
                                                       search.m, search.excluded_next, ended)
                : kernels.count_to_nul(bytes + from, limit - from, search.pattern, search.m, ended);
        if (ended) {
            break;
        }
        if (limit - from >= window) {
            from = limit - window + 1;
        }
    }
    return occurrences;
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

// The occurrences of pattern[0, m), m >= 1, in text[0, size) as folded, up
// to its first NUL, where text[size] is a NUL. The text is folded in place
// only for a pattern holding an LF; otherwise it is left as it was read.
inline std::size_t count_as_folded(char *text, std::size_t size, const unsigned char *pattern,
                                   std::size_t m, const Kernels &kernels) {
    if (std::memchr(pattern, '\n', m) != nullptr) {
        return count_folding(text, size, pattern, m, kernels);
    }
    const bool ends_in_cr = pattern[m - 1] == '\r';
    return count_as_read(text, size, {pattern, m, ends_in_cr, '\n'}, kernels);
}

} // namespace txtsearch
