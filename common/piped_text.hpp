// What a Windows answers file may open with: Notepad saves "UTF-8 with BOM"
// with the byte order mark EF BB BF, and PowerShell 5.1's > writes UTF-16LE
// after FF FE. Plain code on an input stream, so that it is tested on every
// build; only the Windows build applies it (console_windows.inc), to piped
// input, where Linux takes every byte as it comes.
//
// The answers are read a line at a time, and the mark looked for at the
// first read, once the first prompt is shown: a writer that waits for each
// prompt before it sends the answer (Git Bash's terminal, an IDE's run pane,
// a script) sees each one.
#pragma once

#include "common/console_line.hpp"

#include <cstddef>
#include <istream>
#include <string>

namespace byteview {

enum class PipedText { unknown, as_is, utf16le };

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
        // Where input ended after the first byte, the peek set eofbit, which
        // C++11's unget clears itself; not every library's does.
        in.clear();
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

// Piped answers as read so far: what they turned out to be at the first
// read, and the bytes read to tell, which open the first line.
struct PipedInput {
    PipedText text = PipedText::unknown;
    std::string taken;
};

// One line of piped answers, as UTF-8 for UTF-16LE input. lone_surrogate_at
// is where in text the three bytes of the first lone surrogate begin, which
// are its value's and not UTF-8; std::string::npos where there is none.
struct PipedLine {
    std::string text;
    std::size_t lone_surrogate_at;
};

// Appends the UTF-8 form of units to line's text, a lone surrogate as the
// three bytes its value would take, as a console's is, with where the first
// one begins.
inline void append_piped_units(PipedLine &line, const std::wstring &units) {
    for (std::size_t i = 0, used = 0; i < units.size(); i += used) {
        const unsigned long code = code_point_at(units.data(), units.size(), i, used);
        if (is_surrogate(code) && line.lone_surrogate_at == std::string::npos) {
            line.lone_surrogate_at = line.text.size();
        }
        char bytes[4];
        line.text.append(bytes, utf8_bytes(code, bytes));
    }
}

// Reads the next line of piped answers from in, up to and including its
// line feed (the last line may have none), into line; at the first read it
// looks for a byte order mark first. UTF-16LE is read unit by unit, an odd
// last byte a unit of its own. Returns false when input has ended before
// any byte of the line.
inline bool read_piped_line(std::istream &in, PipedInput &piped, PipedLine &line) {
    line.text.clear();
    line.lone_surrogate_at = std::string::npos;
    if (piped.text == PipedText::unknown) {
        piped.text = skip_byte_order_mark(in, piped.taken);
    }
    if (piped.text == PipedText::as_is) {
        line.text.swap(piped.taken);
        std::string rest;
        if (std::getline(in, rest)) {
            line.text += rest;
            if (!in.eof()) {
                line.text += '\n';
            }
        }
        return !line.text.empty();
    }
    std::wstring units;
    for (int low = in.get(); low != std::char_traits<char>::eof(); low = in.get()) {
        const int high = in.get();
        const unsigned unit = static_cast<unsigned>(low) |
                              (high == std::char_traits<char>::eof() ? 0u : unsigned(high) << 8);
        units += static_cast<wchar_t>(unit);
        if (unit == '\n') {
            break;
        }
    }
    append_piped_units(line, units);
    return !units.empty();
}

} // namespace byteview
