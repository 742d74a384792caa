// The search of a loaded text, with its line ends folded or not, in one pass
// over memory: the fold and the count work on one stretch of the buffer at a
// time, so the count reads what the fold has just written while it is still
// in the cache.
#pragma once

#include "fold.hpp"
#include "kernels.hpp"

#include <cstddef>
#include <cstring>

namespace txtsearch {

// How much of the text the fold and the count take at a time.
const std::size_t search_stretch = std::size_t{1} << 17;

// Counts pattern[0, m), m >= 1, in text[0, size) up to its first NUL, where
// text[size] is a NUL; with fold_first set, in the text folded in place as
// the fold of CR LF pairs to LF folds it, up to where the count stops.
inline std::size_t search_text(char *text, std::size_t size, const unsigned char *pattern,
                               std::size_t m, bool fold_first, const Kernels &kernels) {
    const auto *folded = reinterpret_cast<const unsigned char *>(text);
    Fold fold = {0, 0};
    std::size_t counted = 0;  // matches starting before this were counted
    std::size_t searched = 0; // the text before this holds no NUL
    std::size_t occurrences = 0;
    for (bool ended = false; !ended;) {
        const std::size_t end =
            size - fold.read > search_stretch ? fold.read + search_stretch : size;
        fold = fold_first ? kernels.fold(text, fold, end) : Fold{end, end};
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

} // namespace txtsearch
