// UTF-16 units read as code points, and code points written as UTF-8: plain
// code, shared by what reads a Windows console (console_line.hpp, and
// txtsearch's piped names), and tested on every build through both
// programs' console line tests.
#pragma once

#include <cstddef>

namespace byteview {

inline bool is_surrogate(unsigned long code) {
    return code >= 0xd800 && code <= 0xdfff;
}

// The code point at units[i] of units[0, n): a high and a low surrogate
// taken together, anything else alone, a lone surrogate as its own value
// (which is_surrogate tells). Sets used to the units taken, 1 or 2.
inline unsigned long code_point_at(const wchar_t *units, std::size_t n, std::size_t i,
                                   std::size_t &used) {
    const unsigned long code = static_cast<unsigned long>(units[i]) & 0xffffu;
    const unsigned long low = i + 1 < n ? static_cast<unsigned long>(units[i + 1]) & 0xffffu : 0;
    used = 1;
    if (code >= 0xd800 && code <= 0xdbff && low >= 0xdc00 && low <= 0xdfff) {
        used = 2;
        return 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
    }
    return code;
}

// Writes the UTF-8 form of code to out, and returns its length, 1 to 4; a
// surrogate's value gets the three bytes it would take, which are not UTF-8.
inline std::size_t utf8_bytes(unsigned long code, char out[4]) {
    const std::size_t bytes = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (bytes == 1) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    const unsigned char lead[] = {0, 0, 0xc0, 0xe0, 0xf0};
    out[0] = static_cast<char>(lead[bytes] | (code >> (6 * (bytes - 1))));
    for (std::size_t k = 1; k < bytes; ++k) {
        out[k] = static_cast<char>(0x80 | ((code >> (6 * (bytes - 1 - k))) & 0x3f));
    }
    return bytes;
}

} // namespace byteview
