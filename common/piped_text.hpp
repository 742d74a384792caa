// What a Windows answers file may open with: Notepad saves "UTF-8 with BOM"
// with the byte order mark EF BB BF, and PowerShell 5.1's > writes UTF-16LE
// after FF FE. Plain code on an input stream, so that it is tested on every
// build; only the Windows build applies it (console_windows.inc), to piped
// input, where Linux takes every byte as it comes.
#pragma once

#include "common/console_line.hpp"

#include <istream>
#include <string>

namespace byteview {

enum class PipedText { as_is, utf16le };

// Reads the byte order mark that in opens with, if any: a UTF-8 one is
// dropped (as_is); a UTF-16LE one is dropped and the rest is UTF-16LE
// (utf16le); anything else is left unread (as_is), but where it opens as a
// UTF-8 mark does and then differs (EF BB, then not BF), the two bytes read
// are put in taken, to be read before the rest.
inline PipedText skip_byte_order_mark(std::istream &in, std::string &taken) {
    taken.clear();
    const int first = in.peek();
    if (first != 0xef && first != 0xff) {
        return PipedText::as_is;
    }
    in.get();
    const int second = in.peek();
    if ((first == 0xff && second != 0xfe) || (first == 0xef && second != 0xbb)) {
        in.clear(); // the input may have ended after the first byte
        in.unget();
        return PipedText::as_is;
    }
    in.get();
    if (first == 0xff) {
        return PipedText::utf16le;
    }
    if (in.peek() == 0xbf) {
        in.get();
        return PipedText::as_is;
    }
    in.clear();
    taken = "\xef\xbb";
    return PipedText::as_is;
}

// The UTF-8 form of UTF-16LE bytes, a lone surrogate kept as the three bytes
// its value would take, as a console's is (no answer takes them); an odd
// last byte is a unit of its own.
inline std::string utf8_of_utf16le(const std::string &bytes) {
    std::wstring units;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const unsigned low = static_cast<unsigned char>(bytes[i]);
        const unsigned high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        units += static_cast<wchar_t>(low | high << 8);
    }
    std::string text;
    append_utf8(text, units.data(), units.size());
    return text;
}

} // namespace byteview
