// What the three programs ask of the system about their standard streams
// and the window they run in. console_windows.inc and console_posix.inc each
// implement the same functions:
//
//   void read_standard_input_as_bytes()
//       Standard input, where it is a pipe or a file, hands the program its
//       bytes unchanged (on Windows the runtime would otherwise end it at a
//       0x1A byte and fold its CR LF pairs); a console is left as it is.
//   bool decode_piped_input(std::stringstream &text)
//       On Windows, where standard input is a pipe or a file (after
//       read_standard_input_as_bytes): a UTF-8 byte order mark at its start
//       is dropped; input that opens with a UTF-16LE one is read to its end
//       and put in text as UTF-8 (see piped_text.hpp), and so is the rest
//       of an input whose first bytes had to be read to tell; true where
//       the answers are then to be read from text. Elsewhere, and at a
//       console, it reads nothing and returns false: a byte order mark is
//       bytes like any other.
//   bool piped_lines_may_end_in_cr_lf()
//       Whether a line from a pipe or a file, read as bytes, may end in CR LF
//       by the system's own convention: true on Windows.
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
#pragma once

#if defined(_WIN32)
#include "console_windows.inc"
#else
#include "console_posix.inc"
#endif
