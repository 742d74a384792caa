// The portable kernel, for every processor: eight positions at a time in a
// 64-bit word, and a fold that lets memchr find each CR.
#pragma once

#include "compiler_and_cpu.hpp"
#include "fold.hpp"
#include "two_way.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace txtsearch {
namespace portable {

struct Lanes {
    using vector = std::uint64_t;
    static const std::size_t width = 8;
    static const unsigned bits = 8;
    static const std::uint64_t full = 0x8080808080808080ull;
    static const bool arithmetic_bound = true;
    static vector load(const unsigned char *p) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return compiler::first_byte_lowest(word);
    }
    static vector splat(unsigned char b) { return 0x0101010101010101ull * b; }
    // 0x80 in each byte where a and b agree, 0 elsewhere, exactly: no carry
    // crosses from one byte into the next.
    static vector equal(vector a, vector b) {
        const std::uint64_t low7 = 0x7f7f7f7f7f7f7f7full;
        const std::uint64_t x = a ^ b;
        return ~(((x & low7) + low7) | x | low7);
    }
    static vector either(vector a, vector b) { return a | b; }
    static vector but_not(vector a, vector b) { return a & ~b; }
    // The three comparisons at the cost of one: a byte of every pair agrees
    // exactly where the bytes of their differences, or-ed, are 0.
    static vector equal3(vector a, vector x, vector b, vector y, vector c, vector z) {
        return equal((a ^ x) | (b ^ y) | (c ^ z), 0);
    }
    // Not exact per byte (a zero byte may mark the one above it too), but
    // not 0 exactly when some byte is.
    static vector zero_in(vector v) {
        return (v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull;
    }
    static std::uint64_t mask(vector v) { return v; }
    // Hits summed per byte: each adds 1 to the bytes where it matched.
    using tally = std::uint64_t;
    static tally no_hits() { return 0; }
    static tally add(tally t, vector hits) { return t + (hits >> 7); }
    static std::size_t total(tally t) {
        const std::uint64_t pairs =
            (t & 0x00ff00ff00ff00ffull) + ((t >> 8) & 0x00ff00ff00ff00ffull);
        return static_cast<std::size_t>((pairs * 0x0001000100010001ull) >> 48);
    }
};

#include "scan.inc"

// Folds each CR LF pair to LF, in place, from fold.read on until at least
// end, reading text[end] at the most; a pair that straddles end is folded
// whole. A CR not followed by LF stays, so CR CR LF becomes CR LF. The text
// between two CRs moves in one piece.
inline Fold fold_span(char *text, Fold fold, std::size_t end) {
    std::size_t r = fold.read;
    std::size_t w = fold.written;
    while (r < end) {
        const void *cr = std::memchr(text + r, '\r', end - r);
        const std::size_t stop =
            cr != nullptr ? static_cast<std::size_t>(static_cast<const char *>(cr) - text) : end;
        if (w != r) {
            std::memmove(text + w, text + r, stop - r);
        }
        w += stop - r;
        r = stop;
        if (r == end) {
            break;
        }
        const bool pair = text[r + 1] == '\n';
        text[w++] = pair ? '\n' : '\r';
        r += pair ? 2 : 1;
    }
    return {r, w};
}

} // namespace portable
} // namespace txtsearch
