// What the three programs ask of the system about their standard streams
// and the window they run in. console_windows.inc and console_posix.inc each
// implement the same functions:
//
//   void read_standard_input_as_bytes()
//       Standard input, where it is a pipe or a file, hands the program its
//       bytes unchanged (on Windows the runtime would otherwise end it at a
//       0x1A byte and fold its CR LF pairs); a console is left as it is.
//   bool piped_lines_may_end_in_cr_lf()
//       Whether a line from a pipe or a file, read as bytes, may end in CR LF
//       by the system's own convention: true on Windows.
//   void hold_own_window()
//       Where the program has a console window of its own, which closes as
//       soon as it ends (a Windows program started from Explorer, a shortcut
//       or a file manager), writes "Press Enter to close this window." on a
//       line of its own and waits for one line typed at the console. Where a
//       shell or another program shares the console, or standard input or
//       output is a pipe or a file, it does nothing; so it does on Linux.
#pragma once

#if defined(_WIN32)
#include "console_windows.inc"
#else
#include "console_posix.inc"
#endif
