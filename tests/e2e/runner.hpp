// Runs a built program as a user would: given standard input, in a folder of
// its own, and collects what it wrote and how it ended.
//
// Which build is checked comes from the environment, with the values each
// runner executable was built with as defaults (tests/e2e/main.cpp):
//   E2E_BIN_DIR   folder holding the executables (name or name.exe)
//   E2E_LAUNCHER  command put before the executable, split on blanks (wine, qemu-arm,
//                 valgrind ...)
//   E2E_TARGET    what the build was made for: linux-x86-64, linux-x86-32, windows-x86,
//                 windows-x86_64, linux-aarch64, linux-armhf, linux-s390x or web (the web
//                 page, run by web/tests/launch.js as the launcher)
// Relative paths, of the folder and of the launcher, are taken from the
// folder the runner starts in.
#pragma once

#include "tests/temp_dir.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct Target {
    std::string bin_dir;
    std::vector<std::string> launcher;
    std::string name;
};

// The build under test, read once from the environment.
const Target &target();

bool on_windows();
bool in_browser();
bool pointers_are_64_bit();
bool big_endian();

// terminal: standard input is a pseudo-terminal in canonical mode (echo
// off), as when a user types at a shell; the input is typed on it.
// console: standard input and output are one terminal, as a user's window,
// where a Windows build under Wine gets a real console (see run_at_console).
// prompted: a pipe whose writer sends each line of the input only once the
// program has shown its prompt for it, as Git Bash's terminal or a script
// driving the program does: line k once standard output holds k prompts
// (": "); a line ends after a line feed, and a NUL right after it, as
// UTF-16LE's line feed has, is the line's too.
enum class Stream { pipe, closed, dev_full, terminal, console, prompted };

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;
    // With a terminal: what the next reader of the terminal, the shell, gets
    // after the program has ended, up to a line feed.
    std::string next_line;
};

const int default_time_limit = 300;

// Runs program (a file name in the target's bin folder) with input on standard
// input and cwd as working folder. Output written as CR LF by a Windows build
// is folded to LF. A run that has not ended after time_limit seconds is
// killed and reported with status -1. environment adds variables to the
// program's environment, before the runner's own.
using Variables = std::vector<std::pair<std::string, std::string>>;
// arguments follow the program's name on its command line.
Outcome run(const std::string &program, const std::string &input, const std::string &cwd,
            Stream in = Stream::pipe, Stream out = Stream::pipe,
            int time_limit = default_time_limit, const Variables &environment = {},
            const std::vector<std::string> &arguments = {});

// The line a Windows program writes last in a console window of its own,
// before it waits for Enter.
const char *const window_pause_line = "Press Enter to close this window.\n";

// What a console window of the program's own shows after the program's
// output: on Windows the pause line and the Enter typed at it, echoed; on
// other systems nothing, since the terminal stays open.
std::string window_pause();

// How a console run starts on Windows. With shared, the program is started
// by the console's shell (cmd /c), which shares the console with it, as when
// a user types its name at a prompt. With a mode or keys, it is started by
// the runner's helper console_keys.exe (built with the Windows programs, in
// the tests folder beside their bin folder), which shares the console too:
// it first sets the console's input mode to mode (hex, as SetConsoleMode
// takes it) and puts keys, UTF-16 units, into its input.
//
// A program tells the two apart by the processes its console lists
// (GetConsoleProcessList), itself alone or more: under Wine, cmd /c and
// console_keys.exe are listed beside it. Real Windows counts alike: a
// program double-clicked in Explorer is listed alone, one started from cmd,
// PowerShell or Windows Terminal is listed with that shell, and the console
// host itself (conhost.exe, OpenConsole.exe) is never listed. So the rule
// stays "alone", a count of 1; these cases check it as Wine reports it.
//
// With input_file (and shared), the shell starts it with that file of the
// folder as its standard input, so that only its output is the console.
struct ConsoleSetup {
    bool shared = false;
    std::string mode = {};
    std::vector<unsigned> keys = {};
    std::string input_file = {};
};

// Whether the helper that sets a console's mode and keys is there.
bool console_keys_helper_built();

// Runs program with standard input and output on one terminal in its usual
// modes (echo on), standard error a pipe, as a user runs it in a console
// window. Each line of input is typed, with Enter, once what the program has
// shown ends in a prompt (": "); Enter alone is typed once it shows the
// window's pause line; ^J in an answer is typed as Ctrl+J, a line feed
// inside the line. out is what the window shows: the prompts, the
// answers echoed and the output, with terminal control sequences and CRs
// left out. setup says how a Windows program is started (see ConsoleSetup).
Outcome run_at_console(const std::string &program, const std::string &input, const std::string &cwd,
                       int time_limit, const ConsoleSetup &setup = {});

// The UTF-16 units of an ASCII text, to press as keys; and two such lists
// one after the other.
std::vector<unsigned> keys_of(const std::string &ascii);
std::vector<unsigned> operator+(std::vector<unsigned> a, const std::vector<unsigned> &b);

// Runs program at a Windows console set up by the runner's helper (a mode,
// keys put into its input: see ConsoleSetup), in a folder holding files,
// and checks that what the window shows ends with out_ends_with, and the
// error and status exactly. Skips the test elsewhere.
void expect_at_console(const std::string &program,
                       const std::vector<std::pair<std::string, std::string>> &files,
                       const ConsoleSetup &setup, const std::string &out_ends_with,
                       const std::string &err, int status);

// The UTF-16LE bytes of text, with the byte order mark FF FE before them, as
// PowerShell 5.1's > writes a file.
std::string utf16le_with_mark(const std::u16string &text);

using tests::TempDir;
using tests::write_file;

// The Windows form of an absolute path, as Wine's drive Z: maps the root:
// Z: and the path with backslashes.
std::string windows_path(const std::string &path);

// A setup (Case::setup) that makes name in the case's folder a sparse file of
// size bytes, which read as NULs: a regular file, so a page can be given it
// through its file picker too.
struct SparseFile {
    std::string name;
    long long size;
    int operator()(const std::string &dir) const;
};

// One end-to-end case: the name says what it asserts.
struct Case {
    std::string name;
    std::string input;
    std::vector<std::pair<std::string, std::string>> files; // name in the folder, contents
    std::string out;
    std::string err;
    int status = 0;
    // Non-empty: the case cannot hold on a Windows build, for this reason.
    std::string skip_on_windows = {};
    // Extra preparation of the folder the program runs in; returns a
    // descriptor to close once the run is over, or -1.
    std::function<int(const std::string &dir)> setup = nullptr;
    Stream in = Stream::pipe;
    Stream out_to = Stream::pipe;
    // With in == Stream::terminal: the line the shell must read next.
    std::string next_line = {};
    // With in == Stream::console: how a Windows program is started there.
    ConsoleSetup console = {};
    // Non-empty: the case holds on a Windows build alone, for this reason.
    std::string only_on_windows = {};
    int time_limit = default_time_limit;
    // The program's command-line arguments.
    std::vector<std::string> arguments = {};
};

// The run of input with files, once with standard output on a full device
// and once with it closed: either way the output is not delivered, which
// must be an error.
std::vector<Case>
undeliverable_output(const std::string &input,
                     const std::vector<std::pair<std::string, std::string>> &files);

// Whether the case can hold on the build under test: it is not one that
// cannot hold on Windows, or holds on Windows alone, or needs what a
// browser's page has no place for, there.
bool applies(const Case &c);

// The cases that apply to the build under test, in order: only they are
// registered, so a case that can never hold on a build is no test of it.
template <typename Cases> std::vector<Case> applicable(const Cases &cases) {
    std::vector<Case> kept;
    for (const Case &c : cases) {
        if (applies(c)) {
            kept.push_back(c);
        }
    }
    return kept;
}

// Runs one case in a fresh folder and checks output, error and status exactly.
void check(const std::string &program, const Case &c);

// For gtest's parameter names: the case's own name.
std::string case_name(const testing::TestParamInfo<Case> &info);
void PrintTo(const Case &c, std::ostream *os);

} // namespace e2e
