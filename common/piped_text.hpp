// What a Windows answers file may open with: Notepad saves "UTF-8 with BOM"
// with the byte order mark EF BB BF, and PowerShell 5.1's > writes UTF-16LE
// after FF FE. Plain code on an input stream, so that it is tested on every
// build; the programs apply it on Windows alone, to piped input, where
// piped_answers_by_line (console.hpp) says so, and Linux takes every byte as
// it comes.
//
// The answers are read a line at a time, and the mark looked for at the
// first read, once the first prompt is shown: a writer that waits for each
// prompt before it sends the answer (Git Bash's terminal, an IDE's run pane,
// a script) sees each one. A line is kept up to the bound its reader gives,
// and the rest read and dropped as it comes, so that no line, however long,
// is held whole.
#pragma once

#include "common/console_line.hpp"

#include <cstddef>
#include <cstdio>
#include <istream>
#include <limits>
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

// One line of piped answers, as UTF-8 for UTF-16LE input, at most the
// bytes or UTF-16LE units of it its reader keeps. lone_surrogate_at is where in text
// the three bytes of the first lone surrogate begin, which are its value's
// and not UTF-8; std::string::npos where there is none. too_long where
// more of the line came than was kept, which was read and dropped.
struct PipedLine {
    std::string text;
    std::size_t lone_surrogate_at;
    bool too_long;
};

// The next UTF-16LE unit of in, an odd last byte a unit of its own, in
// unit; false once input has ended.
inline bool read_utf16le_unit(std::istream &in, wchar_t &unit) {
    const int low = in.get();
    if (low == std::char_traits<char>::eof()) {
        return false;
    }
    const int high = in.get();
    unit = static_cast<wchar_t>(static_cast<unsigned>(low) |
                                (high == std::char_traits<char>::eof() ? 0u : unsigned(high) << 8));
    return true;
}

// Reads the next line of piped answers from in, up to and including its
// line feed (the last line may have none), into line, keeping at most keep
// bytes as they come, or UTF-16LE units, each a byte or more of UTF-8; at
// the first read it looks for a byte order mark first. The line's end, LF
// or CR LF, counts against no bound, in either encoding: only a line with
// more than keep before it is too long. Returns false when input has ended
// before any byte of the line.
inline bool read_piped_line(std::istream &in, PipedInput &piped, PipedLine &line,
                            std::size_t keep) {
    line.text.clear();
    line.lone_surrogate_at = std::string::npos;
    line.too_long = false;
    if (piped.text == PipedText::unknown) {
        piped.text = skip_byte_order_mark(in, piped.taken);
    }
    if (piped.text == PipedText::as_is) {
        line.text.swap(piped.taken);
        for (int c = 0; line.text.size() < keep && (c = in.get()) != EOF;) {
            line.text += static_cast<char>(c);
            if (c == '\n') {
                return true;
            }
        }
        int next = in.peek();
        if (next == '\r') {
            line.text += static_cast<char>(in.get());
            next = in.peek();
        }
        if (next == '\n') {
            line.text += static_cast<char>(in.get());
        } else if (next != EOF) {
            line.too_long = true;
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        }
        return !line.text.empty();
    }
    std::wstring units;
    bool any = false;
    for (wchar_t unit = 0; read_utf16le_unit(in, unit);) {
        any = true;
        const bool ends_at_bound =
            !line.too_long && (unit == L'\n' || (unit == L'\r' && units.size() == keep));
        if (units.size() < keep || ends_at_bound) {
            units += unit;
        } else {
            line.too_long = true;
        }
        if (unit == L'\n') {
            break;
        }
    }
    line.lone_surrogate_at = append_utf8(line.text, units.data(), units.size());
    return any;
}

} // namespace byteview
