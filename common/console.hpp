// What the three programs ask of the system about their standard streams
// and the window they run in. console_windows.inc and console_posix.inc each
// implement the same functions:
//
//   void read_standard_input_as_bytes()
//       Standard input, where it is a pipe or a file, hands the program its
//       bytes unchanged (on Windows the runtime would otherwise end it at a
//       0x1A byte and fold its CR LF pairs); a console is left as it is.
//   bool piped_answers_by_line()
//       On Windows, where standard input is a pipe or a file: its answers
//       may open with a byte order mark, and are read a line at a time with
//       read_piped_line (piped_text.hpp), which drops the mark and reads
//       UTF-16LE as UTF-16, each line once its prompt is shown. Elsewhere,
//       and at a console, false: a byte order mark is bytes like any other.
//   bool typed_at_console()
//       Whether standard input is a Windows console, whose lines are read
//       with read_typed_line rather than through the C runtime, which would
//       hand over the console's code page, best-fit conversions and all.
//   Typed read_typed_line(std::string &text)
//       At a Windows console, reads one line up to Enter, whatever mode an
//       earlier program left the console in, by the rules of
//       console_line.hpp: Typed::line with text its UTF-8 form and Enter's
//       line feed (a lone UTF-16 surrogate kept as its own three bytes,
//       which no answer takes: no character is replaced); Typed::too_long,
//       text empty, for a line of more than console_line_units units, read
//       to its end; Typed::ended once the console cannot be read or a Ctrl+Z
//       opens the line, which ends the input. Never called elsewhere.
//   void hold_own_window()
//       Where the program has a console window of its own, which closes as
//       soon as it ends (a Windows program started from Explorer, a shortcut
//       or a file manager), writes "Press Enter to close this window." on a
//       line of its own and waits for one line typed at the console. Where a
//       shell or another program shares the console, or standard input or
//       output is a pipe or a file, it does nothing; so it does on Linux.
//
// console_windows.inc also gives txtsearch's Windows code what it shares
// with these: is_console_handle, write_to_console and
// read_console_line_units.
//
// Below them, what both programs' dialogues do with them: where the answers
// come from (answer_source), and a piped line read once every prompt is
// shown (next_piped_line).
#pragma once

#include "common/piped_text.hpp"

#if defined(_WIN32)
#include "console_windows.inc"
#else
#include "console_posix.inc"
#endif

#include <iostream>

namespace byteview {

// Where the answers come from: standard input as the C runtime reads it
// (stream); a Windows console, its lines read with read_typed_line
// (console); or, on Windows, a pipe or a file, a line at a time with
// read_piped_line (piped).
enum class AnswerSource { stream, console, piped };

inline AnswerSource answer_source() {
    return typed_at_console()        ? AnswerSource::console
           : piped_answers_by_line() ? AnswerSource::piped
                                     : AnswerSource::stream;
}

// Shows every prompt written so far, then reads the next piped line of
// standard input into line, keeping at most keep of it, as read_piped_line
// does.
inline bool next_piped_line(PipedInput &piped, PipedLine &line, std::size_t keep) {
    std::cout.flush();
    return read_piped_line(std::cin, piped, line, keep);
}

} // namespace byteview
