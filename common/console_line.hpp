// A line typed at a Windows console, put together from the UTF-16 units the
// console hands over: plain code, so that both programs read a console by
// the same rules and those rules are tested on every build.
//
// A console in line mode hands a line over as the UTF-16 units typed, in as
// many reads as it takes, ended by Enter's CR LF; a line feed typed inside
// the line (Ctrl+J) is a unit of it like any other, and so is a CR that no
// LF follows. A Ctrl+Z that opens a line ends the input; one later in the
// line is a unit. The reader (read_console_line_units, on Windows) feeds
// every unit it reads to take_console_units until the line is whole; the
// program then makes its answer with end_console_line, or typed_line_text.
#pragma once

#include "common/utf8.hpp"

#include <cstddef>
#include <string>

namespace byteview {

// The longest line, in UTF-16 units, that is kept: more than any answer of
// either program holds in bytes, since every unit is a byte or more of
// UTF-8. A longer line is read to its end and is too long.
const std::size_t console_line_units = 512;

struct ConsoleLine {
    wchar_t units[console_line_units]; // the units kept, UTF-16 units each
    std::size_t kept;                  // how many, at most console_line_units
    std::size_t seen;                  // the units of the line so far, kept or not
    bool cr_pending;                   // the last unit was a CR, perhaps Enter's
    bool whole;                        // Enter's CR LF has been read
    bool ends_input;                   // the line began with Ctrl+Z
};

inline void keep_console_unit(ConsoleLine &line, wchar_t unit) {
    if (unit == L'\x1a' && line.seen == 0) {
        line.ends_input = true;
    }
    ++line.seen;
    if (line.kept < console_line_units) {
        line.units[line.kept++] = unit;
    }
}

// Takes units[0, n), as one read handed them over, into line; stops once the
// line is whole.
inline void take_console_units(ConsoleLine &line, const wchar_t *units, std::size_t n) {
    for (std::size_t i = 0; i < n && !line.whole; ++i) {
        if (line.cr_pending && units[i] == L'\n') {
            line.whole = true;
            break;
        }
        if (line.cr_pending) {
            keep_console_unit(line, L'\r');
        }
        line.cr_pending = units[i] == L'\r';
        if (!line.cr_pending) {
            keep_console_unit(line, units[i]);
        }
    }
}

// How a line ended: with its units kept, too long to keep, or as the end of
// the input (Ctrl+Z opened it, or the console was gone before anything was
// typed on it).
enum class Typed { line, too_long, ended };

// Ends the line once no more units come, whole or not (the console was
// closed): a CR still pending is a unit of it.
inline Typed end_console_line(ConsoleLine &line) {
    if (line.cr_pending && !line.whole) {
        keep_console_unit(line, L'\r');
        line.cr_pending = false;
    }
    if (line.ends_input || (line.seen == 0 && !line.whole)) {
        return Typed::ended;
    }
    return line.kept < line.seen ? Typed::too_long : Typed::line;
}

// Appends the UTF-8 form of the UTF-16 units[0, n) to text; a lone
// surrogate is written as the three bytes its value would take, which are
// not UTF-8 and so no answer's characters. Returns where in text the first
// lone surrogate's bytes begin, or std::string::npos where there is none.
inline std::size_t append_utf8(std::string &text, const wchar_t *units, std::size_t n) {
    std::size_t lone_surrogate_at = std::string::npos;
    for (std::size_t i = 0, used = 0; i < n; i += used) {
        const unsigned long code = code_point_at(units, n, i, used);
        if (is_surrogate(code) && lone_surrogate_at == std::string::npos) {
            lone_surrogate_at = text.size();
        }
        char bytes[4];
        text.append(bytes, utf8_bytes(code, bytes));
    }
    return lone_surrogate_at;
}

// Ends the line and sets text to its UTF-8 form, with a line feed for
// Enter where it was whole; text is empty unless the line is Typed::line.
inline Typed typed_line_text(ConsoleLine &line, std::string &text) {
    text.clear();
    const Typed typed = end_console_line(line);
    if (typed == Typed::line) {
        // A lone surrogate's bytes are no answer's: the reader finds them.
        static_cast<void>(append_utf8(text, line.units, line.kept));
        if (line.whole) {
            text += '\n';
        }
    }
    return typed;
}

} // namespace byteview
