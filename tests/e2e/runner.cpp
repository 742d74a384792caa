// Process plumbing of the end-to-end cases: spawning a program with pipes,
// feeding its input and collecting its output without deadlock or hang.

#include "runner.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace e2e {
namespace {

// A variable that is set but empty counts as unset, so an empty E2E_TARGET still gives the
// fallback.
std::string env_or(const char *name, const std::string &fallback) {
    const char *value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// Runs of blanks count as one separator and blank text gives an empty list. There is no quoting,
// so a launcher path that holds a space is cut in two.
std::vector<std::string> split_blanks(const std::string &text) {
    std::istringstream words(text);
    std::vector<std::string> parts;
    for (std::string word; words >> word;) {
        parts.push_back(word);
    }
    return parts;
}

// Each case runs in a folder of its own, so a relative path given for the
// build is taken from the folder the runner started in.
std::string absolute(const std::string &path) {
    return std::filesystem::absolute(path).lexically_normal().string();
}

Target read_target() {
    Target t;
    t.bin_dir = absolute(env_or("E2E_BIN_DIR", "."));
    t.launcher = split_blanks(env_or("E2E_LAUNCHER", ""));
    // A launcher with a slash is a path and must be made absolute, because the child changes
    // folder before execvp. A bare name such as wine stays as it is, for execvp to look up in
    // PATH.
    if (!t.launcher.empty() && t.launcher[0].find('/') != std::string::npos) {
        t.launcher[0] = absolute(t.launcher[0]);
    }
    t.name = env_or("E2E_TARGET", sizeof(void *) == 8 ? "linux-x86-64" : "linux-x86-32");
    return t;
}

// The .exe name is returned without a check, so without a launcher a missing program shows up as
// status 127, from the child's failed execvp.
std::string executable(const std::string &program) {
    const std::string plain = target().bin_dir + "/" + program;
    if (access(plain.c_str(), X_OK) == 0) {
        return plain;
    }
    return plain + ".exe";
}

// Drops a CR only directly before an LF: "a\r\r\nb\r" becomes "a\r\nb\r".
std::string fold_crlf(const std::string &text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            folded += text[i];
        }
    }
    return folded;
}

// Where each line of a prompted input ends (see Stream::prompted): the
// offset just past it.
std::vector<std::size_t> prompted_line_ends(const std::string &input) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '\n') {
            // In UTF-16LE the line "a" is the bytes 61 00 0A 00: the LF is at offset 2 and the
            // line ends at 4, so the NUL is not left to begin the next line.
            ends.push_back(i + 1 < input.size() && input[i + 1] == '\0' ? i + 2 : i + 1);
        }
    }
    // A last line without a line feed counts too: "1\n2" gives {2, 3}. Empty input gives {0}, so
    // the result is never empty.
    if (ends.empty() || ends.back() < input.size()) {
        ends.push_back(input.size());
    }
    return ends;
}

// How many prompts text shows.
std::size_t prompts_in(const std::string &text) {
    std::size_t count = 0;
    for (std::size_t at = text.find(": "); at != std::string::npos; at = text.find(": ", at + 2)) {
        ++count;
    }
    return count;
}

void set_nonblocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// A pseudo-terminal in canonical mode without echo: its master end, where
// input is typed, and its terminal end, which the program reads.
struct Terminal {
    int master = -1;
    int terminal = -1;
};

Terminal open_terminal() {
    Terminal t;
    t.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    t.terminal = open(ptsname(t.master), O_RDWR | O_NOCTTY);
    termios mode{};
    if (t.terminal < 0 || tcgetattr(t.terminal, &mode) != 0) {
        throw std::runtime_error("cannot open the pseudo-terminal");
    }
    // Canonical mode hands out at most one line per read, which next_line_of relies on. Echo is
    // off because run() never reads the master, so echoed input would only pile up there.
    mode.c_lflag |= ICANON;
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    tcsetattr(t.terminal, TCSANOW, &mode);
    return t;
}

// What a reader of the terminal gets next, as a shell's read of one line.
std::string next_line_of(int terminal) {
    // The runner still holds both ends open, so a blocking read would wait forever when the
    // program has taken all the input. Without blocking, that case gives "".
    set_nonblocking(terminal);
    char line[8192];
    const ssize_t n = read(terminal, line, sizeof line);
    return n > 0 ? std::string(line, static_cast<std::size_t>(n)) : "";
}

// The text a terminal shows for what a program wrote to it: control
// sequences left out but for a move right, which Wine's console writes for a
// blank, and CRs left out.
std::string shown(const std::string &written) {
    std::string text;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c == '\x1b' && i + 1 < written.size() && written[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < written.size() && !(written[end] >= '@' && written[end] <= '~')) {
                ++end;
            }
            // ESC [ 3 C adds three blanks and ESC [ C adds one. Other sequences add nothing.
            if (end < written.size() && written[end] == 'C') {
                const std::string count = written.substr(i + 2, end - i - 2);
                text.append(count.empty() ? 1 : std::stoul(count), ' ');
            }
            // The index is left on the final byte and the loop steps past it. A sequence cut off
            // at the end of the data is dropped; run_at_console converts the whole text again each
            // round, so it is seen complete once the rest has arrived.
            i = end;
        } else if (c == '\x1b' && i + 1 < written.size() && written[i + 1] == ']') {
            const std::size_t bell = written.find('\a', i);
            i = bell == std::string::npos ? written.size() : bell;
        } else if (c != '\r') {
            text += c;
        }
    }
    return text;
}

// Whether keys typed on the terminal now reach the program as it means to
// read them: on Windows once Wine's console has put the terminal in raw
// mode, as it does after the first prompt, for Enter to be seen as Enter.
bool reads_keys(int master) {
    termios mode{};
    return !on_windows() || (tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) == 0);
}

// Gives the child the stream it is meant to have as descriptor fd.
void child_stream(Stream kind, int pipe_end, int fd) {
    // Runs in the child between fork and exec. For closed and dev_full the pipe end is not used,
    // and the caller closes it afterwards with the other pipe descriptors.
    if (kind == Stream::closed) {
        close(fd);
    } else if (kind == Stream::dev_full) {
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, fd);
        close(full);
    } else {
        dup2(pipe_end, fd);
    }
}

// The strings' characters as an argv or environ array, ended by nullptr.
std::vector<char *> pointers_to(std::vector<std::string> &strings) {
    // The pointers lead into the strings themselves, so the vector must outlive the result and
    // must not be changed while it is in use.
    std::vector<char *> pointers;
    for (std::string &s : strings) {
        pointers.push_back(&s[0]);
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Appends what fd has to sink; once it has ended or failed, closes it and
// sets it to -1.
void read_available(int &fd, std::string &sink) {
    char chunk[65536];
    // One read per call; the caller's poll comes back for the rest. EAGAIN leaves fd open. A
    // terminal's master reports its end on Linux as a failed read (EIO), not as 0 bytes, so other
    // errors count as the end too.
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
        sink.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EAGAIN) {
        close(fd);
        fd = -1;
    }
}

// A run's status as the runner reports it: -1 when it was killed for time.
int exit_status(int wait_status, bool timed_out) {
    if (timed_out) {
        return -1;
    }
    // Follows the shell's convention: exit code 3 gives 3, death by SIGSEGV (11) gives 139.
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

// The environment with the given variables put first, in their order,
// before the others, which keep theirs; its strings are kept in storage.
std::vector<char *> with_variables_first(const Variables &given,
                                         std::vector<std::string> &storage) {
    // All strings are stored before any pointer is taken, since growing the vector may move them.
    // A name that is also in the runner's environment appears twice, and a search from the front
    // meets the given value first.
    for (const auto &variable : given) {
        storage.push_back(variable.first + "=" + variable.second);
    }
    for (char **at = environ; *at != nullptr; ++at) {
        storage.emplace_back(*at);
    }
    return pointers_to(storage);
}

} // namespace

std::string windows_path(const std::string &path) {
    // "/tmp/a" becomes "Z:\tmp\a". The path must be absolute: without the leading slash the result
    // would be relative to the drive's current folder.
    std::string windows = "Z:" + path;
    for (char &c : windows) {
        c = c == '/' ? '\\' : c;
    }
    return windows;
}

const Target &target() {
    // Read at the first call and kept, so later changes to the E2E_ variables have no effect, and
    // relative paths are resolved against the folder current at that call.
    static const Target t = read_target();
    return t;
}

bool on_windows() {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that covers both Windows targets.
    return target().name.rfind("windows", 0) == 0;
}
bool in_browser() {
    return target().name == "web";
}
bool pointers_are_64_bit() {
    // Names are compared whole, so a name not listed here, web included, counts as 32-bit.
    const std::string &name = target().name;
    return name == "linux-x86-64" || name == "windows-x86_64" || name == "linux-aarch64" ||
           name == "linux-s390x";
}
bool big_endian() {
    return target().name == "linux-s390x";
}

// One poll loop both feeds the input and drains the two outputs, so a full pipe on one side cannot
// block the other. It normally ends when both outputs have reached end of file, which takes every
// process holding their write ends to be gone, and the child is waited for after that.
Outcome run(const std::string &program, const std::string &input, const std::string &cwd, Stream in,
            Stream out, int time_limit, const Variables &environment,
            const std::vector<std::string> &arguments) {
    Terminal terminal;
    if (in == Stream::terminal) {
        terminal = open_terminal();
    }
    int to_child[2];
    int from_out[2];
    int from_err[2];
    if (pipe(to_child) != 0 || pipe(from_out) != 0 || pipe(from_err) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // The command line and environment are put together before the fork, so the child has no
    // strings left to build before exec.
    std::vector<std::string> words = target().launcher;
    words.push_back(executable(program));
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv = pointers_to(words);
    std::vector<std::string> variables;
    std::vector<char *> child_environment = with_variables_first(environment, variables);

    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // A process group of its own, numbered like the child, lets kill(-pid) reach the launcher
        // together with what it started in that group.
        setpgid(0, 0);
        child_stream(in, in == Stream::terminal ? terminal.terminal : to_child[0], 0);
        if (in == Stream::terminal) {
            close(terminal.master);
            close(terminal.terminal);
        }
        child_stream(out, from_out[1], 1);
        dup2(from_err[1], 2);
        // The copies made by dup2 stay. The originals must go: a child holding the write end of
        // its own input pipe would never see that input end.
        for (int fd :
             {to_child[0], to_child[1], from_out[0], from_out[1], from_err[0], from_err[1]}) {
            close(fd);
        }
        // Status 126 means the folder could not be entered, 127 below that the command could not
        // be started.
        if (chdir(cwd.c_str()) != 0) {
            _exit(126);
        }
        // execvp takes no environment argument and passes on environ, so it is replaced first.
        environ = child_environment.data();
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // As long as the runner held its own copies of the write ends, reading the outputs would never
    // reach end of file and the loop would run into the time limit.
    close(to_child[0]);
    close(from_out[1]);
    close(from_err[1]);
    // The master takes the place of the pipe's write end, so the feeding code below serves both.
    if (in == Stream::terminal) {
        close(to_child[1]);
        to_child[1] = terminal.master;
    }
    // poll reports room for some bytes, not for all. A blocking write of a long input could stall
    // here while the program is itself stalled on output nobody drains.
    set_nonblocking(to_child[1]);

    Outcome outcome;
    std::size_t written = 0;
    int feed = to_child[1];
    // With nothing to write, the loop would never watch the feed and so never close it. Closing it
    // here gives the program its end of input.
    if (input.empty() && in != Stream::terminal) {
        close(feed);
        feed = -1;
    }
    int readers[2] = {from_out[0], from_err[0]};
    std::string *sinks[2] = {&outcome.out, &outcome.err};
    // Any other kind of input is treated as a single line that ends at input.size().
    const std::vector<std::size_t> line_ends =
        in == Stream::prompted ? prompted_line_ends(input) : std::vector<std::size_t>{input.size()};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit);
    bool timed_out = false;
    // A program may end without reading all its input. The write then fails with EPIPE, which the
    // loop handles, instead of a signal killing the runner.
    signal(SIGPIPE, SIG_IGN);
    while (readers[0] >= 0 || readers[1] >= 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            timed_out = true;
            kill(-pid, SIGKILL);
            break;
        }
        // What may be written by now: every line of a prompted input whose
        // prompt has been shown, else all of it.
        const std::size_t lines = in == Stream::prompted
                                      ? std::min(prompts_in(outcome.out), line_ends.size())
                                      : line_ends.size();
        // For "1\n2\n" the ends are {2, 4}: no prompt allows 0 bytes, one allows 2, two or more
        // allow 4.
        const std::size_t may_write = lines == 0 ? 0 : line_ends[lines - 1];
        // poll skips negative descriptors. That covers finished outputs, and also a feed with
        // nothing to write yet, which would otherwise be reported writable at once and make the
        // loop spin.
        pollfd fds[3] = {{readers[0], POLLIN, 0},
                         {readers[1], POLLIN, 0},
                         {written < may_write ? feed : -1, POLLOUT, 0}};
        // The timeout of one second makes the loop look at the deadline even while the program is
        // silent, so a run can pass its limit by about that much.
        if (poll(fds, 3, 1000) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up may come without data. It still needs a read, since that is what finds the
            // end and sets the descriptor to -1.
            if (readers[i] >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                read_available(readers[i], *sinks[i]);
            }
        }
        if (feed >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            // A short write just moves the offset on. A failed one ends the feeding but not the
            // run, whose output is still collected.
            const ssize_t n = write(feed, input.data() + written, may_write - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            }
            // The terminal stays open: a program reading on waits, as it would at a shell.
            if (n < 0 || written == input.size()) {
                if (in != Stream::terminal) {
                    close(feed);
                }
                feed = -1;
            }
        }
    }
    // The terminal's master is left out here because next_line_of still needs the terminal alive;
    // it is closed below.
    for (int fd : {readers[0], readers[1], in == Stream::terminal ? -1 : feed}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    if (in == Stream::terminal) {
        // Read after waitpid, so the program can no longer take the line itself, and before the
        // master is closed, which would hang up the terminal.
        outcome.next_line = next_line_of(terminal.terminal);
        close(terminal.terminal);
        close(terminal.master);
    }
    outcome.status = exit_status(wait_status, timed_out);
    if (on_windows()) {
        outcome.out = fold_crlf(outcome.out);
        outcome.err = fold_crlf(outcome.err);
    }
    return outcome;
}

// The helper that sets a console's mode and keys, beside the Windows programs.
std::string console_keys_helper() {
    return target().bin_dir + "/../tests/console_keys.exe";
}

bool console_keys_helper_built() {
    return access(console_keys_helper().c_str(), R_OK) == 0;
}

// The keys as console_keys.exe takes them: hex units, comma-separated.
std::string hex_units(const std::vector<unsigned> &keys) {
    // The helper takes its arguments by position, so "-" holds the place of an empty list. {0x41,
    // 0xd} gives "41,d".
    if (keys.empty()) {
        return "-";
    }
    std::ostringstream text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        text << (i > 0 ? "," : "") << std::hex << keys[i];
    }
    return text.str();
}

std::string window_pause() {
    return on_windows() ? std::string(window_pause_line) + "\n" : "";
}

// Here the input depends on the screen: each round reads what has arrived, turns all of it into
// shown text, and types an answer or Enter if that text ends in a prompt or the pause line. The
// loop also watches the child itself, because the terminal may stay open after the program has
// ended.
Outcome run_at_console(const std::string &program, const std::string &input, const std::string &cwd,
                       int time_limit, const ConsoleSetup &setup) {
    std::vector<std::string> answers;
    std::istringstream lines(input);
    // The line feeds are dropped, as Enter is typed in their place. Empty input gives no answers
    // at all, while an empty line gives an answer of Enter alone.
    for (std::string line; std::getline(lines, line);) {
        answers.push_back(line);
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    int from_err[2];
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || pipe(from_err) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    // Copied because ptsname returns a buffer that a later call may overwrite. The terminal end is
    // opened in the child alone.
    const std::string terminal_name = ptsname(master);
    // A window wide enough that no answer wraps, which a console redraws.
    winsize window{};
    window.ws_row = 50;
    window.ws_col = 1000;
    ioctl(master, TIOCSWINSZ, &window);
    std::vector<std::string> words = target().launcher;
    // A mode or keys take precedence over shared. Without either, or on other systems, the program
    // is started directly and input_file plays no part.
    if (on_windows() && (!setup.mode.empty() || !setup.keys.empty())) {
        words.insert(words.end(), {console_keys_helper(), setup.mode.empty() ? "-" : setup.mode,
                                   hex_units(setup.keys), windows_path(executable(program))});
    } else if (on_windows() && setup.shared) {
        words.insert(words.end(), {"cmd", "/c", windows_path(executable(program))});
        if (!setup.input_file.empty()) {
            words.insert(words.end(), {"<", setup.input_file});
        }
    } else {
        words.push_back(executable(program));
    }
    std::vector<char *> argv = pointers_to(words);
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // A new session has no controlling terminal, so on Linux the open below, made without
        // O_NOCTTY, makes this one the program's own. The session also starts a process group
        // numbered like the child, which kill(-pid) needs.
        setsid();
        const int terminal = open(terminal_name.c_str(), O_RDWR);
        termios mode{};
        tcgetattr(terminal, &mode);
        mode.c_lflag |= ICANON | ECHO;
        tcsetattr(terminal, TCSANOW, &mode);
        dup2(terminal, 0);
        dup2(terminal, 1);
        dup2(from_err[1], 2);
        for (int fd : {terminal, master, from_err[0], from_err[1]}) {
            close(fd);
        }
        if (chdir(cwd.c_str()) != 0) {
            _exit(126);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(from_err[1]);
    set_nonblocking(from_err[0]);
    Outcome outcome;
    std::string written;
    std::size_t typed = 0;
    // Keeps one prompt from getting two answers. Until the echo arrives, the screen still ends in
    // the same ": ", so the next answer waits for the screen to have grown: after "Name: " (6
    // characters) it needs more than 6.
    std::size_t shown_when_typed = 0;
    bool enter_typed = false;
    int readers[2] = {master, from_err[0]};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit);
    bool ended = false;
    bool timed_out = false;
    int wait_status = 0;
    // After the program has ended, what it wrote last is still read.
    auto drain_until = std::chrono::steady_clock::time_point::max();
    // A process left behind by the launcher may keep the terminal open, so end of file alone
    // cannot be relied on to stop the loop. The drain time sets a bound once the program has
    // ended.
    while ((readers[0] >= 0 || readers[1] >= 0) && std::chrono::steady_clock::now() < drain_until) {
        if (std::chrono::steady_clock::now() > deadline) {
            timed_out = true;
            kill(-pid, SIGKILL);
            break;
        }
        pollfd fds[2] = {{readers[0], POLLIN, 0}, {readers[1], POLLIN, 0}};
        // The short timeout matters even without output: the terminal's switch to raw mode and the
        // program's end are noticed only by coming round again.
        if (poll(fds, 2, 100) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (readers[i] >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                read_available(readers[i], i == 0 ? written : outcome.err);
            }
        }
        const std::string screen = shown(written);
        if (typed < answers.size() && screen.size() > shown_when_typed && screen.size() >= 2 &&
            screen.compare(screen.size() - 2, 2, ": ") == 0 && reads_keys(master)) {
            // Enter sends CR, which a terminal in its usual modes turns into a line feed. The
            // answer "a^Jb" is sent as "a\nb\r".
            std::string keys = answers[typed++] + "\r";
            for (std::size_t at = keys.find("^J"); at != std::string::npos;
                 at = keys.find("^J", at)) {
                keys.replace(at, 2, "\n");
            }
            if (write(master, keys.data(), keys.size()) < 0) {
                break;
            }
            shown_when_typed = screen.size();
        }
        const std::string pause = window_pause_line;
        // Typed once at most, since the screen goes on ending in the pause line until the Enter is
        // echoed. The comparison works because shown() has already taken the CRs out of the
        // terminal's line ends.
        if (!enter_typed && screen.size() >= pause.size() && reads_keys(master) &&
            screen.compare(screen.size() - pause.size(), pause.size(), pause) == 0) {
            if (write(master, "\r", 1) < 0) {
                break;
            }
            enter_typed = true;
        }
        // WNOHANG keeps the loop going while the program runs. Once the child is reaped, ended
        // prevents a second waitpid, and output still on its way gets 300 ms more.
        if (!ended && waitpid(pid, &wait_status, WNOHANG) == pid) {
            ended = true;
            drain_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        }
    }
    // Closing the master hangs up the terminal, so after an early break a program waiting for keys
    // is released before the blocking waitpid below.
    for (int fd : readers) {
        if (fd >= 0) {
            close(fd);
        }
    }
    if (!ended) {
        waitpid(pid, &wait_status, 0);
    }
    outcome.status = exit_status(wait_status, timed_out);
    outcome.out = shown(written);
    if (on_windows()) {
        outcome.err = fold_crlf(outcome.err);
    }
    return outcome;
}

std::vector<Case>
undeliverable_output(const std::string &input,
                     const std::vector<std::pair<std::string, std::string>> &files) {
    std::vector<Case> rows;
    for (Stream out : {Stream::dev_full, Stream::closed}) {
        // The expected standard output stays empty: with either stream the child keeps no copy of
        // the pipe's write end, so the runner reads nothing from it.
        Case c;
        c.name = out == Stream::dev_full ? "output_to_a_full_device" : "closed_standard_output";
        c.input = input;
        c.files = files;
        c.err = "Failed to write output.\n";
        c.status = 1;
        c.out_to = out;
        rows.push_back(c);
    }
    return rows;
}

std::string utf16le_with_mark(const std::u16string &text) {
    std::string bytes = "\xff\xfe";
    for (const char16_t unit : text) {
        // Low byte first: u"A" gives FF FE 41 00. A character beyond U+FFFF is already two units
        // in the text and comes out as four bytes.
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::vector<unsigned> keys_of(const std::string &ascii) {
    // The text must be ASCII: where char is signed, a byte from 0x80 up would become a huge
    // number, not a unit.
    return std::vector<unsigned>(ascii.begin(), ascii.end());
}

// Both operands are standard library types, so argument-dependent lookup does not find this
// operator; callers must be inside e2e or bring it in with a using.
std::vector<unsigned> operator+(std::vector<unsigned> a, const std::vector<unsigned> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void expect_at_console(const std::string &program,
                       const std::vector<std::pair<std::string, std::string>> &files,
                       const ConsoleSetup &setup, const std::string &out_ends_with,
                       const std::string &err, int status) {
    // GTEST_SKIP returns from this function alone, so statements after the call in the test body
    // still run.
    if (!on_windows()) {
        GTEST_SKIP() << "a Windows console's modes and UTF-16 keys";
    }
    if (!console_keys_helper_built()) {
        GTEST_SKIP() << "no console_keys.exe beside the programs";
    }
    TempDir dir;
    for (const auto &file : files) {
        write_file(dir.path + "/" + file.first, file.second);
    }
    const Outcome got = run_at_console(program, "", dir.path, 30, setup);
    EXPECT_GE(got.out.size(), out_ends_with.size()) << got.out;
    // The min keeps the offset from going below zero: with 3 characters shown and 5 expected, the
    // whole output is compared and the check fails normally.
    EXPECT_EQ(got.out.substr(got.out.size() - std::min(got.out.size(), out_ends_with.size())),
              out_ends_with);
    EXPECT_EQ(got.err, err);
    EXPECT_EQ(got.status, status);
}

namespace {

// Whether text is what a learner can type into a page's input line: valid
// UTF-8, with no control character but the line feeds that end the lines
// and tabs.
bool typeable(const std::string &text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if ((lead < 0x20 && lead != '\n' && lead != '\t') || lead == 0x7f) {
                return false;
            }
            ++i;
            continue;
        }
        // Bytes 80 to BF only continue a character, and C0 and C1 could only begin an overlong
        // form, so these get length 0 and are refused.
        const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
        if (length == 0 || lead > 0xf4 || i + length > text.size()) {
            return false;
        }
        // The mask keeps the lead byte's payload: 0x1f for two bytes, 0x0f for three, 0x07 for
        // four. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        unsigned code = lead & (0xff >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3f);
        }
        // Indexed by length, the smallest code that needs that many bytes. E0 80 80 decodes to 0,
        // below 0x800, and is refused as overlong; the surrogate range is refused too.
        const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Why a case cannot hold on the web page's build, or "" where it can: the
// page has a terminal of its own, files that the learner puts in one
// folder, and what can be typed.
std::string why_not_in_browser(const Case &c) {
    // target gives a pointer only when the stored callable is itself a SparseFile, so a lambda
    // that calls one is still ruled out.
    if (c.setup && c.setup.target<SparseFile>() == nullptr) {
        return "a browser's file system has no FIFOs, devices or sockets";
    }
    if (c.in != Stream::pipe || c.out_to != Stream::pipe) {
        return "the page is the terminal: it has no pseudo-terminal, full device or closed stream";
    }
    if (c.input.rfind('/', 0) == 0) {
        return "a browser has none of the system's own files (/dev, /proc): the page's file "
               "system holds what is put into it";
    }
    if (!typeable(c.input)) {
        return "the input holds bytes no one can type into a page (a NUL, a CR, a control "
               "character, or bytes that are not UTF-8)";
    }
    for (const auto &file : c.files) {
        if (file.first.find('/') != std::string::npos || !typeable(file.first)) {
            return "a file picker gives the page a file's own name alone";
        }
    }
    return "";
}

} // namespace

int SparseFile::operator()(const std::string &dir) const {
    const int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT, 0600);
    // ftruncate sets the length without writing the bytes, so a huge size costs hardly any disk
    // space where the file system supports holes. A failure is recorded against the test, but the
    // run goes on.
    if (fd < 0 || ftruncate(fd, size) != 0) {
        ADD_FAILURE() << "cannot make a sparse file of " << size << " bytes";
    }
    if (fd >= 0) {
        close(fd);
    }
    return -1;
}

bool applies(const Case &c) {
    // On Windows skip_on_windows alone decides. Elsewhere a non-empty only_on_windows rules the
    // case out, and the page's limits are looked at just for the web target.
    if (on_windows()) {
        return c.skip_on_windows.empty();
    }
    return c.only_on_windows.empty() && (!in_browser() || why_not_in_browser(c).empty());
}

void check(const std::string &program, const Case &c) {
    TempDir dir;
    for (const auto &file : c.files) {
        write_file(dir.path + "/" + file.first, file.second);
    }
    // Setup runs after the files are written, so it can build on them. The descriptor it returns
    // stays open for the whole run and is closed once the program has ended.
    const int held = c.setup ? c.setup(dir.path) : -1;
    // A console run is given neither out_to nor arguments, so these fields have no effect there.
    const Outcome got =
        c.in == Stream::console
            ? run_at_console(program, c.input, dir.path, c.time_limit, c.console)
            : run(program, c.input, dir.path, c.in, c.out_to, c.time_limit, {}, c.arguments);
    if (held >= 0) {
        close(held);
    }
    // EXPECT rather than ASSERT, so a failing case reports output, error and status together.
    EXPECT_EQ(got.out, c.out) << "standard output";
    EXPECT_EQ(got.err, c.err) << "standard error";
    EXPECT_EQ(got.status, c.status) << "exit status";
    if (c.in == Stream::terminal) {
        EXPECT_EQ(got.next_line, c.next_line) << "what the shell reads next from the terminal";
    }
}

// gtest requires parameter names to be unique within a suite and made of letters, digits and
// underscores, so Case::name has to keep to that.
std::string case_name(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

// gtest finds this through Case's namespace and prints the name in its messages instead of a dump
// of the object's bytes.
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

} // namespace e2e
