// What the three programs ask of the system about the window they run in.
// window_windows.inc and window_posix.inc each implement the same function:
//
//   void hold_own_window()
//       Where the program has a console window of its own, which closes as
//       soon as it ends (a Windows program started from Explorer, a shortcut
//       or a file manager), writes "Press Enter to close this window." on a
//       line of its own and waits for one line typed at the console. Where a
//       shell or another program shares the console, or standard input or
//       output is a pipe or a file, it does nothing; so it does on Linux.
#pragma once

#if defined(_WIN32)
#include "window_windows.inc"
#else
#include "window_posix.inc"
#endif
