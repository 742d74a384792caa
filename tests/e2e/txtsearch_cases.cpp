// txtsearch's whole dialogue: loading, folding and counting on real files,
// and the message and status for every name, file and answer it cannot use.

#include "runner.hpp"
#include "tests/reference.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using e2e::operator+;

using e2e::Case;

const std::string name_prompt = "Enter filename: ";
const std::string prompts = "Enter filename: Enter string to search: ";

std::string found(const std::string &search, int count) {
    return prompts + "Occurrences of '" + search + "': " + std::to_string(count) + "\n";
}

// A relative name of exactly length characters, in a folder, so that no part
// of it is longer than a file system allows.
std::string long_name(std::size_t length) {
    return "sub/" + std::string(length - 8, 'n') + ".txt";
}

int make_sub(const std::string &dir) {
    mkdir((dir + "/sub").c_str(), 0700);
    return -1;
}

int make_long_named_file(const std::string &dir) {
    make_sub(dir);
    e2e::write_file(dir + "/" + long_name(259), "xyxyx");
    return -1;
}

// A FIFO with a writer already holding it open, so opening it never waits.
int make_fifo(const std::string &dir) {
    const std::string path = dir + "/pipe.txt";
    mkfifo(path.c_str(), 0600);
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK);
    const char bytes[] = "some text";
    if (write(fd, bytes, sizeof bytes - 1) < 0) {
        ADD_FAILURE() << "cannot write to the FIFO";
    }
    return fd;
}

const std::string search_99(99, 's');

// Why a search for a CR cannot be piped on Windows.
const char *const cr_search = "a piped line may end in CR LF there, as Windows' own lines do, "
                              "so a search string cannot end in a CR";
const char *const windows_only = "what a Windows build alone does";

const Case cases[] = {
    {"counts_overlapping_occurrences", "a.txt\naa\n", {{"a.txt", "aaaa"}}, found("aa", 3), "", 0},
    {"quotes_the_search_string_as_typed",
     "a.txt\nab\n",
     {{"a.txt", "abab"}},
     found("ab", 2),
     "",
     0},
    {"counts_in_a_file_with_crlf_line_ends",
     "a.txt\nb\n",
     {{"a.txt", "a\r\nb\r\n"}},
     found("b", 1),
     "",
     0},
    {"crlf_pairs_are_folded_before_counting",
     "a.txt\n\r\n",
     {{"a.txt", "a\r\nb\r\n"}},
     found("\r", 0),
     "",
     0,
     cr_search},
    {"lone_cr_stays", "a.txt\n\r\n", {{"a.txt", "a\rb"}}, found("\r", 1), "", 0, cr_search},
    {"cr_before_a_crlf_pair_stays",
     "a.txt\n\r\n",
     {{"a.txt", "\r\r\n"}},
     found("\r", 1),
     "",
     0,
     cr_search},
    // In binary mode a Ctrl-Z is a byte like any other; in text mode on
    // Windows it would end the file.
    {"ctrl_z_does_not_end_the_text", "a.txt\na\n", {{"a.txt", "a\x1a\r\na"}}, found("a", 2), "", 0},
    // Nor does a Ctrl-Z byte end standard input.
    {"ctrl_z_byte_in_the_search_string",
     "z.txt\nth\x1a"
     "e\n",
     {{"z.txt", "the cat\r\nth\x1a"
                "e hat\r\n"}},
     found("th\x1a"
           "e",
           1),
     "",
     0},

    {"text_ends_at_a_nul_byte",
     "a.txt\nab\n",
     {{"a.txt", std::string("ab\0ab", 5)}},
     found("ab", 1),
     "",
     0},
    {"empty_file", "a.txt\nx\n", {{"a.txt", ""}}, found("x", 0), "", 0},
    {"empty_search_line_counts_nothing", "a.txt\n\n", {{"a.txt", "abc"}}, found("", 0), "", 0},
    {"search_string_without_a_final_line_feed",
     "a.txt\nb",
     {{"a.txt", "abcb"}},
     found("b", 2),
     "",
     0},
    {"extension_in_capitals", "DATA.TXT\nd\n", {{"DATA.TXT", "dd"}}, found("d", 2), "", 0},
    {"name_without_extension", "notes\no\n", {{"notes", "foo"}}, found("o", 2), "", 0},
    {"longest_search_string",
     "a.txt\n" + search_99 + "\n",
     {{"a.txt", search_99 + "s"}},
     found(search_99, 2),
     "",
     0},
    {"longest_name",
     long_name(259) + "\nxyx\n",
     {},
     found("xyx", 2),
     "",
     0,
     "",
     make_long_named_file},

    {"forbidden_character_in_name", "what?.txt\nx\n", {}, name_prompt, "Invalid filename.\n", 1},
    {"colon_not_after_a_drive_letter",
     "ab:\\page.txt\n",
     {},
     name_prompt,
     "Invalid filename.\n",
     1},
    {"extension_other_than_txt",
     "a.txt.bak\nx\n",
     {{"a.txt.bak", "x"}},
     name_prompt,
     "Invalid filename.\n",
     1},
    {"name_one_character_too_long",
     long_name(260) + "\nx\n",
     {},
     name_prompt,
     "Invalid filename.\n",
     1},
    {"name_of_a_megabyte",
     std::string(1 << 20, 'n') + "\nx\n",
     {},
     name_prompt,
     "Invalid filename.\n",
     1},
    // No file name holds a NUL: what was typed names no file.
    {"name_with_a_nul_before_forbidden_characters",
     std::string("one.txt\0*?|<>\nx\n", 16),
     {{"one.txt", "x"}},
     name_prompt,
     "Invalid filename.\n",
     1},
    {"name_with_a_nul_before_its_extension",
     std::string("one\0.txt\nx\n", 11),
     {{"one", "x"}},
     name_prompt,
     "Invalid filename.\n",
     1},
    {"missing_file", "missing.txt\nx\n", {}, name_prompt, "Failed to open file.\n", 1},
    {"input_ends_before_the_name", "", {}, name_prompt, "Failed to open file.\n", 1},
    {"empty_name_line_opens_nothing", "\nx\n", {}, name_prompt, "Failed to open file.\n", 1},
    {"name_of_a_directory", "sub\nx\n", {}, name_prompt, "Failed to open file.\n", 1, "", make_sub},
    {"name_of_a_fifo",
     "pipe.txt\nx\n",
     {},
     name_prompt,
     "Failed to read file.\n",
     1,
     "a FIFO has no counterpart on Windows",
     make_fifo},
    // One byte more than a signed 32-bit length holds.
    {"file_of_2_gib",
     "big.txt\nx\n",
     {},
     name_prompt,
     "File too large.\n",
     1,
     "",
     e2e::SparseFile{"big.txt", 2147483648LL}},
    {"file_of_4_gib_and_3_bytes",
     "big.txt\nx\n",
     {},
     name_prompt,
     "File too large.\n",
     1,
     "",
     e2e::SparseFile{"big.txt", 4294967299LL}}, // cut to 32 bits, a length of 3
    {"search_string_one_character_too_long",
     "a.txt\n" + search_99 + "s\n",
     {{"a.txt", "s"}},
     prompts,
     "Search string too long.\n",
     1},
    {"input_ends_before_the_search_string",
     "a.txt\n",
     {{"a.txt", "abc"}},
     prompts,
     "No search string given.\n",
     1},
};

std::string bytes_from_1_to_255() {
    std::string bytes;
    for (int c = 1; c <= 255; ++c) {
        bytes += static_cast<char>(c);
    }
    return bytes;
}

std::string crlf_pairs(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "\r\n";
    }
    return text;
}

std::string forbidden_in_name(char c) {
    return std::string("forbidden_") + (c == '*'   ? "asterisk"
                                        : c == '"' ? "double_quote"
                                        : c == '<' ? "less_than"
                                        : c == '>' ? "greater_than"
                                        : c == '?' ? "question_mark"
                                                   : "vertical_bar");
}

// Names with every forbidden and control character, files that are not
// text, and output that cannot be delivered.
std::vector<Case> sweep() {
    std::vector<Case> rows = e2e::undeliverable_output("a.txt\nx\n", {{"a.txt", "x"}});
    for (char c : std::string("*\"<>?|")) {
        const std::string name = std::string("a") + c + "b.txt";
        rows.push_back({forbidden_in_name(c),
                        name + "\nx\n",
                        {{"ab.txt", "x"}},
                        name_prompt,
                        "Invalid filename.\n",
                        1});
    }
    const std::string binary = bytes_from_1_to_255();
    const std::string megabyte(1 << 20, 's');
    const std::vector<Case> more = {
        {"control_characters_in_name",
         "a\x01\x1f\x7f.txt\nx\n",
         {{"a\x01\x1f\x7f.txt", "xx"}},
         found("x", 2),
         "",
         0,
         "Windows forbids control characters in file names"},
        {"name_ending_in_a_cr",
         "a.txt\r\nx\n",
         {{"a.txt", "x"}},
         name_prompt,
         "Invalid filename.\n",
         1,
         cr_search},
        {"file_of_every_byte_value",
         "a.txt\n\xfe\xff\n",
         {{"a.txt", binary + '\0' + binary}},
         found("\xfe\xff", 1),
         "",
         0},
        {"file_of_one_cr", "a.txt\n\r\n", {{"a.txt", "\r"}}, found("\r", 1), "", 0, cr_search},
        {"file_of_only_crlf_pairs",
         "a.txt\n\r\n",
         {{"a.txt", crlf_pairs(1000)}},
         found("\r", 0),
         "",
         0,
         cr_search},
        // 2 MiB with the NUL after it: the size from which the buffer is
        // mapped on its own, and must be given back the same way.
        {"file_of_2_mib_less_one_byte",
         "a.txt\nxx\n",
         {{"a.txt", std::string((2 << 20) - 1, 'x')}},
         found("xx", (2 << 20) - 2),
         "",
         0},
        {"longest_search_string_in_a_megabyte_of_it",
         "a.txt\n" + search_99 + "\n",
         {{"a.txt", megabyte}},
         found(search_99, (1 << 20) - 98),
         "",
         0},
        {"closed_standard_input",
         "",
         {},
         name_prompt,
         "Failed to open file.\n",
         1,
         "",
         nullptr,
         e2e::Stream::closed},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// Names of what is not a regular file: each is refused before an open or a
// read could wait on it, or read to its end when its length is not stated.
std::vector<Case> special_files() {
    const char *const no_such_files = "the Windows build has no FIFOs, devices or /proc";
    std::vector<Case> rows;
    Case fifo{"fifo_that_nobody_writes_to",
              "lonely.txt\nx\n",
              {},
              name_prompt,
              "Failed to read file.\n",
              1,
              no_such_files,
              [](const std::string &dir) {
                  mkfifo((dir + "/lonely.txt").c_str(), 0600);
                  return -1;
              }};
    fifo.time_limit = 60;
    rows.push_back(fifo);
    // A UNIX socket, which open refuses with ENXIO: no file that failed to
    // open, but one that cannot be read.
    rows.push_back(
        {"unix_socket",
         "sock.txt\nx\n",
         {},
         name_prompt,
         "Failed to read file.\n",
         1,
         no_such_files,
         [](const std::string &dir) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = dir + "/sock.txt";
             if (fd < 0 || path.size() >= sizeof address.sun_path) {
                 ADD_FAILURE() << "cannot make a socket at " << path;
                 return fd;
             }
             path.copy(address.sun_path, path.size());
             if (bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
                 ADD_FAILURE() << "cannot bind a socket at " << path;
             }
             return fd;
         }});
    for (const char *device : {"/dev/null", "/dev/zero", "/dev/urandom"}) {
        std::string name = std::string("character_device_") + (device + 5);
        rows.push_back({name,
                        std::string(device) + "\nx\n",
                        {},
                        name_prompt,
                        "Failed to read file.\n",
                        1,
                        no_such_files});
    }
    // Files under /proc state a length of 0 but have text; the count is
    // that of the text as read here.
    std::ifstream version("/proc/version", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(version)), {});
    rows.push_back({"file_that_states_no_length",
                    "/proc/version\nLinux\n",
                    {},
                    found("Linux", static_cast<int>(reference::count(text, "Linux"))),
                    "",
                    0,
                    no_such_files});
    return rows;
}

// Answers typed at a terminal: an answer too long to take is read to the end
// of its line, and the next line is left for the shell.
std::vector<Case> at_a_terminal() {
    const std::string next = "echo NEXT\n";
    const char *const no_terminal = "the Windows build reads a console, not a terminal";
    std::vector<Case> rows = {
        {"long_name",
         std::string(1024, 'a') + "echo LEAKED\n" + next,
         {},
         name_prompt,
         "Invalid filename.\n",
         1,
         no_terminal},
        {"long_search_string",
         "a.txt\n" + std::string(1100, 's') + "echo LEAKED\n" + next,
         {{"a.txt", "s"}},
         prompts,
         "Search string too long.\n",
         1,
         no_terminal},
        {"answers_leave_the_next_line",
         "a.txt\nx\n" + next,
         {{"a.txt", "xx"}},
         found("x", 2),
         "",
         0,
         no_terminal},
    };
    for (Case &c : rows) {
        c.in = e2e::Stream::terminal;
        c.next_line = next;
    }
    return rows;
}

// Answers typed in a console window, in any script: on Windows the console
// hands a program that reads bytes its code page, not what was typed.
std::vector<Case> at_a_console() {
    const std::string e_acute = "\xc3\xa9";
    const std::string cafe = "caf" + e_acute;
    const std::string report = "\xd0\x9e\xd1\x82\xd1\x87\xd1\x91\xd1\x82"; // Отчёт
    const std::string homework = "\xe4\xbd\x9c\xe4\xb8\x9a";               // 作业
    std::string too_long;
    for (int i = 0; i < 130; ++i) {
        too_long += e_acute;
    }
    too_long += ".txt"; // 130 letters, 264 bytes
    const auto typed = [](const std::string &name, const std::string &search) {
        return "Enter filename: " + name + "\nEnter string to search: " + search + "\n";
    };
    std::vector<Case> rows = {
        {"name_and_search_string_with_an_accent",
         cafe + ".txt\n" + cafe + "\n",
         {{cafe + ".txt", cafe + ", " + cafe + "\r\n"}},
         typed(cafe + ".txt", cafe) + "Occurrences of '" + cafe + "': 2\n",
         "",
         0},
        {"cyrillic_name",
         report + ".txt\n" + report + "\n",
         {{report + ".txt", report + " " + report + " " + report}},
         typed(report + ".txt", report) + "Occurrences of '" + report + "': 3\n",
         "",
         0},
        {"chinese_name",
         homework + ".txt\n" + homework + "\n",
         {{homework + ".txt", homework + homework}},
         typed(homework + ".txt", homework) + "Occurrences of '" + homework + "': 2\n",
         "",
         0},
        {"name_longer_than_259_bytes",
         too_long + "\nx\n",
         {},
         "Enter filename: " + too_long + "\n",
         "Invalid filename.\n",
         1},
        {"missing_file",
         "missing.txt\nx\n",
         {},
         "Enter filename: missing.txt\n",
         "Failed to open file.\n",
         1},
    };
    // 128 letters of two bytes each and .txt: 260 bytes, one more than a name
    // holds with its NUL.
    std::string name_of_260;
    for (int i = 0; i < 128; ++i) {
        name_of_260 += e_acute;
    }
    name_of_260 += ".txt";
    rows.push_back({"name_of_260_bytes",
                    name_of_260 + "\nx\n",
                    {},
                    "Enter filename: " + name_of_260 + "\n",
                    "Invalid filename.\n",
                    1});
    // A line feed typed inside an answer (Ctrl+J, which the console echoes
    // as ^J) is part of it: the line ends at Enter. A terminal in canonical
    // mode ends the line there.
    const Case typed_line_feeds[] = {
        {"search_string_holding_a_typed_line_feed",
         "notes.txt\ncat^Jthe\n",
         {{"notes.txt", "the cat\r\nthe hat\r\n"}},
         typed("notes.txt", "cat^Jthe") + "Occurrences of 'cat\nthe': 1\n",
         "",
         0},
        {"name_holding_a_typed_line_feed",
         "notes^J*?|\nx\n",
         {{"notes", "x"}},
         "Enter filename: notes^J*?|\n",
         "Invalid filename.\n",
         1},
    };
    // The console's own input, opened by name: no disk file, so refused
    // at once rather than read from.
    Case console_input{"name_of_the_console_input",
                       "CONIN$\nx\n",
                       {},
                       "Enter filename: CONIN$\n",
                       "Failed to read file.\n",
                       1};
    console_input.only_on_windows = "CONIN$ names the console on Windows alone";
    rows.push_back(console_input);
    for (Case c : typed_line_feeds) {
        c.only_on_windows = "a terminal in canonical mode ends a line at a typed line feed";
        rows.push_back(c);
    }
    for (Case &c : rows) {
        c.out += e2e::window_pause();
    }
    Case shared = rows.front();
    shared.name = "started_from_a_shell_the_window_does_not_wait";
    shared.out = typed(cafe + ".txt", cafe) + "Occurrences of '" + cafe + "': 2\n";
    shared.console.shared = true;
    rows.push_back(shared);
    for (Case &c : rows) {
        c.in = e2e::Stream::console;
        c.time_limit = 60;
    }
    return rows;
}

// What holds on Windows alone: a piped CR LF ends a line; a device's name
// with a colon after it, or with a superscript digit, which current Windows
// keeps for devices as it keeps COM1, is refused before anything is opened;
// a name is read in the ANSI code page (Windows-1252 under Wine's default
// locale) and checked as the characters it stands for.
std::vector<Case> on_windows_only() {
    std::vector<Case> rows = {
        {"answers_on_lines_ending_in_cr_lf",
         "a.txt\r\nb\r\n",
         {{"a.txt", "abcb"}},
         found("b", 2),
         "",
         0},
    };
    for (const char *device :
         {"C:\\com1:", "C:\\nul:", "C:\\nul:.txt", "C:\\con:", "COM\xb9.txt", "lpt\xb3"}) {
        std::string name = "device_";
        for (const char *c = device; *c != '\0'; ++c) {
            const bool word =
                (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
            name += word ? *c : '_';
        }
        rows.push_back(
            {name, std::string(device) + "\nx\n", {}, name_prompt, "Failed to read file.\n", 1});
    }
    for (Case &c : rows) {
        c.only_on_windows = windows_only;
    }
    return rows;
}

class Txtsearch : public testing::TestWithParam<Case> {};

TEST_P(Txtsearch, Dialogue) {
    e2e::check("txtsearch", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, Txtsearch, testing::ValuesIn(e2e::applicable(cases)),
                         e2e::case_name);
INSTANTIATE_TEST_SUITE_P(Sweep, Txtsearch, testing::ValuesIn(e2e::applicable(sweep())),
                         e2e::case_name);
INSTANTIATE_TEST_SUITE_P(SpecialFiles, Txtsearch,
                         testing::ValuesIn(e2e::applicable(special_files())), e2e::case_name);
INSTANTIATE_TEST_SUITE_P(Terminal, Txtsearch, testing::ValuesIn(e2e::applicable(at_a_terminal())),
                         e2e::case_name);
INSTANTIATE_TEST_SUITE_P(Console, Txtsearch, testing::ValuesIn(e2e::applicable(at_a_console())),
                         e2e::case_name);
INSTANTIATE_TEST_SUITE_P(Windows, Txtsearch, testing::ValuesIn(e2e::applicable(on_windows_only())),
                         e2e::case_name);

// A file picked in a page has no permissions; root may read any file, so
// run as root this case is left out, and a test in its place says so
// (tests/e2e/main.cpp).
TEST(TxtsearchOutsideBrowser, FileWithoutReadPermissionCannotBeOpened) {
    e2e::TempDir dir;
    e2e::write_file(dir.path + "/secret.txt", "x");
    chmod((dir.path + "/secret.txt").c_str(), 0);
    const e2e::Outcome got = e2e::run("txtsearch", "secret.txt\nx\n", dir.path);
    EXPECT_EQ(got.out, name_prompt);
    EXPECT_EQ(got.err, "Failed to open file.\n");
    EXPECT_EQ(got.status, 1);
}

// A drive letter and backslashes make a file name on Windows alone.
TEST(TxtsearchOnWindows, TakesANameWithADriveLetterAndBackslashes) {
    e2e::TempDir dir;
    e2e::write_file(dir.path + "/notes.txt", "x\r\nx\r\n");
    mkdir((dir.path + "/sub.txt").c_str(), 0700);

    const e2e::Outcome file =
        e2e::run("txtsearch", e2e::windows_path(dir.path + "/notes.txt") + "\nx\n", dir.path);
    EXPECT_EQ(file.out, found("x", 2));
    EXPECT_EQ(file.err, "");
    EXPECT_EQ(file.status, 0);

    const e2e::Outcome folder =
        e2e::run("txtsearch", e2e::windows_path(dir.path + "/sub.txt") + "\nx\n", dir.path);
    EXPECT_EQ(folder.out, name_prompt);
    EXPECT_EQ(folder.err, "Failed to open file.\n");
    EXPECT_EQ(folder.status, 1);
}

// A name swapped between a regular file and a FIFO with no writer while the
// program runs on it, again and again: whichever the program opens, it must
// not wait. Looking up the kind by name and then opening the name would
// open a FIFO swapped in between and wait there for a writer. (Neither
// Windows nor a browser's file system has FIFOs.)
TEST(TxtsearchOnPosix, NeverWaitsOnANameSwappedBetweenAFileAndAFifo) {
    e2e::TempDir dir;
    const std::string file = dir.path + "/file";
    const std::string fifo = dir.path + "/fifo";
    const std::string next = dir.path + "/next";
    const std::string target = dir.path + "/target.txt";
    e2e::write_file(file, "xx");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(link(file.c_str(), target.c_str()), 0);
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        for (bool to_fifo = true; !done; to_fifo = !to_fifo) {
            if (link((to_fifo ? fifo : file).c_str(), next.c_str()) == 0) {
                rename(next.c_str(), target.c_str());
            }
        }
    });
    const int runs = 300;
    int counted = 0;
    int refused = 0;
    for (int i = 0; i < runs; ++i) {
        const e2e::Outcome got = e2e::run("txtsearch", "target.txt\nx\n", dir.path,
                                          e2e::Stream::pipe, e2e::Stream::pipe, 20);
        ASSERT_NE(got.status, -1) << "run " << i << " waited";
        if (got.status == 0) {
            EXPECT_EQ(got.out, found("x", 2));
            ++counted;
        } else {
            EXPECT_EQ(got.err, "Failed to read file.\n") << "run " << i;
            ++refused;
        }
    }
    done = true;
    swapper.join();
    EXPECT_EQ(counted + refused, runs);
}

// Windows keeps these names for devices in every folder, whatever the case
// or extension; opening some of them waits for ever. Elsewhere they are
// file names like any other. (A file picker gives a page a file's own name
// alone, not its folder.)
TEST(TxtsearchOutsideBrowser, ReservedDeviceNamesAreRefusedOnWindowsWithoutAWait) {
    const char *const names[] = {"AUX",     "aux.txt", "COM1", "com1.txt", "NUL",         "nul.txt",
                                 "Prn.Txt", "LPT9",    "CON",  "con.txt",  "sub\\Con.txt"};
    e2e::TempDir dir;
    mkdir((dir.path + "/sub").c_str(), 0700);
    for (const char *name : names) {
        SCOPED_TRACE(name);
        std::string path = name;
        if (!e2e::on_windows()) {
            std::replace(path.begin(), path.end(), '\\', '/');
        }
        e2e::write_file(dir.path + "/" + path, "x");
        const e2e::Outcome got = e2e::run("txtsearch", path + "\nx\n", dir.path, e2e::Stream::pipe,
                                          e2e::Stream::pipe, 60);
        if (e2e::on_windows()) {
            EXPECT_EQ(got.out, name_prompt);
            EXPECT_EQ(got.err, "Failed to read file.\n");
            EXPECT_EQ(got.status, 1);
        } else {
            EXPECT_EQ(got.out, found("x", 1));
            EXPECT_EQ(got.status, 0);
        }
    }
}

// In a double-byte ANSI code page (932, Japanese) the second byte of a
// character may be that of a \ or a |: the rules look at the characters the
// name's bytes stand for. Neither of the first two names is a device's or
// breaks a rule, and neither file exists (Wine's default code page would
// show them as other names), so each fails to open; a lead byte with no
// second byte is no character of the code page, and no name.
TEST(TxtsearchOnWindows, PipedNamesAreReadInADoubleByteCodePage) {
    const struct {
        const char *name;
        const char *err;
    } rows[] = {
        // a kanji, table, whose second byte is that of a backslash
        {"\x95\x5c"
         "con.txt",
         "Failed to open file.\n"},
        // a katakana, po, whose second byte is that of a vertical bar
        {"\x83\x7c.txt", "Failed to open file.\n"},
        {"\x95.txt", "Invalid filename.\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        e2e::TempDir dir;
        const e2e::Outcome got =
            e2e::run("txtsearch", std::string(row.name) + "\nx\n", dir.path, e2e::Stream::pipe,
                     e2e::Stream::pipe, 60, {{"LC_ALL", "ja_JP.UTF-8"}});
        EXPECT_EQ(got.out, name_prompt);
        EXPECT_EQ(got.err, row.err);
        EXPECT_EQ(got.status, 1);
    }
}

// A piped name that is valid UTF-8 is read as UTF-8, so that one answers
// file saved as UTF-8 opens café.txt and finds café in it; one in the ANSI
// code page (1252 here) still names the same file.
TEST(TxtsearchOnWindows, PipedNamesAreUtf8WhereValidElseInTheAnsiCodePage) {
    const struct {
        const char *answers;
        const char *out;
    } rows[] = {
        {"caf\xc3\xa9.txt\r\ncaf\xc3\xa9\r\n", "Occurrences of 'caf\xc3\xa9': 2\n"},
        {"caf\xe9.txt\nx\n", "Occurrences of 'x': 1\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.answers);
        e2e::TempDir dir;
        e2e::write_file(dir.path + "/caf\xc3\xa9.txt", "caf\xc3\xa9 x caf\xc3\xa9\r\n");
        const e2e::Outcome got = e2e::run("txtsearch", row.answers, dir.path, e2e::Stream::pipe,
                                          e2e::Stream::pipe, 60, {{"LC_ALL", "C.UTF-8"}});
        EXPECT_EQ(got.out, name_prompt + "Enter string to search: " + row.out);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.status, 0);
    }
}

// Piped answers and the output on a console: the console shows a UTF-8
// search string as the characters it stands for, not its UTF-8 bytes in the
// console's code page; one that is no UTF-8 (a cp1252 e acute) as the bytes
// it is, as the code page shows them, never with U+FFFD in its place.
TEST(TxtsearchOnWindows, AConsoleShowsAPipedSearchStringAsItsCharactersOrItsBytes) {
    const struct {
        const char *what;
        std::string name;
        std::string search;
    } rows[] = {
        {"UTF-8", "caf\xc3\xa9.txt", "caf\xc3\xa9"},
        {"no UTF-8", "notes.txt", "caf\xe9"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        e2e::TempDir dir;
        e2e::write_file(dir.path + "/" + row.name, row.search + " x " + row.search + "\r\n");
        e2e::write_file(dir.path + "/answers.txt", row.name + "\r\n" + row.search + "\r\n");
        e2e::ConsoleSetup setup;
        setup.shared = true;
        setup.input_file = "answers.txt";
        const e2e::Outcome got = e2e::run_at_console("txtsearch", "", dir.path, 60, setup);
        EXPECT_EQ(got.out,
                  name_prompt + "Enter string to search: Occurrences of 'caf\xc3\xa9': 2\n");
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.status, 0);
    }
}

// An answers file that opens with a byte order mark, as Notepad's "UTF-8
// with BOM" and PowerShell 5.1's > save it, piped all at once and sent a
// line only once its prompt shows (as Git Bash's terminal or a script
// does), beside plain bytes: on Windows the mark is no part of the name,
// and UTF-16 is read as UTF-16, so each opens and counts as the UTF-8 file
// does; elsewhere the mark's bytes are the name's, as Linux tools take
// them, and with the CR before its LF (and, in UTF-16, its NULs) the name
// is no name. Every prompt is shown before its answer is waited for, or the
// prompted run waits for good. (An answers file's own bytes, which no one
// types into a page.)
TEST(TxtsearchOutsideBrowser, AnswersFilesWithAByteOrderMark) {
    const struct {
        const char *what;
        std::string answers;
        bool marked;
    } rows[] = {
        {"plain bytes", "caf\xc3\xa9.txt\ncaf\xc3\xa9\n", false},
        {"UTF-8 with its mark",
         "\xef\xbb\xbf"
         "caf\xc3\xa9.txt\r\ncaf\xc3\xa9\r\n",
         true},
        {"UTF-16LE with its mark", e2e::utf16le_with_mark(u"caf\u00e9.txt\r\ncaf\u00e9\r\n"), true},
    };
    for (const auto &row : rows) {
        for (const e2e::Stream in : {e2e::Stream::pipe, e2e::Stream::prompted}) {
            SCOPED_TRACE(std::string(row.what) +
                         (in == e2e::Stream::pipe ? ", all at once" : ", each after its prompt"));
            e2e::TempDir dir;
            e2e::write_file(dir.path + "/caf\xc3\xa9.txt", "caf\xc3\xa9 x caf\xc3\xa9\r\n");
            const e2e::Outcome got = e2e::run("txtsearch", row.answers, dir.path, in,
                                              e2e::Stream::pipe, 30, {{"LC_ALL", "C.UTF-8"}});
            if (e2e::on_windows() || !row.marked) {
                EXPECT_EQ(got.out, name_prompt +
                                       "Enter string to search: Occurrences of 'caf\xc3\xa9': 2\n");
                EXPECT_EQ(got.err, "");
                EXPECT_EQ(got.status, 0);
            } else {
                EXPECT_EQ(got.out, name_prompt);
                EXPECT_EQ(got.err, "Invalid filename.\n");
                EXPECT_EQ(got.status, 1);
            }
        }
    }
}

// A lone UTF-16 surrogate in a UTF-16LE answers file has no UTF-8 form, as
// one typed at a console has none: the answer is refused, never read as the
// ANSI code page's characters for its three bytes (a file named i acute,
// no-break space, euro sign) nor counted as those bytes.
TEST(TxtsearchOnWindows, ALoneSurrogateInAUtf16AnswersFileIsRefused) {
    const std::string ansi_name = "\xc3\xad\xc2\xa0\xe2\x82\xac"; // í, no-break space, €
    const struct {
        const char *what;
        std::u16string answers;
        const char *out;
        const char *err;
    } rows[] = {
        {"as the name", u"\xd800\r\nx\r\n", "Enter filename: ", "Invalid filename.\n"},
        {"as the search string", u"notes.txt\r\n\xd800\r\n",
         "Enter filename: Enter string to search: ", "Invalid search string.\n"},
        // 100 bytes of UTF-8 before it: too long before the surrogate comes.
        {"after 50 e acutes in the search string",
         u"notes.txt\r\n" + std::u16string(50, u'\u00e9') + u"\xd800\r\n",
         "Enter filename: Enter string to search: ", "Search string too long.\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        e2e::TempDir dir;
        e2e::write_file(dir.path + "/" + ansi_name, "x");
        e2e::write_file(dir.path + "/notes.txt", "\xed\xa0\x80 \xed\xa0\x80");
        const e2e::Outcome got = e2e::run("txtsearch", e2e::utf16le_with_mark(row.answers),
                                          dir.path, e2e::Stream::pipe, e2e::Stream::pipe, 60);
        EXPECT_EQ(got.out, row.out);
        EXPECT_EQ(got.err, row.err);
        EXPECT_EQ(got.status, 1);
    }
}

// A console whose line input an earlier program switched off (processed
// input alone) still hands over each answer at Enter.
TEST(TxtsearchOnWindows, AnswersAtAConsoleLeftWithoutLineInput) {
    e2e::expect_at_console("txtsearch", {{"notes.txt", "the cat\r\nthe hat\r\n"}},
                           {false, "1", e2e::keys_of("notes.txt\rthe\r")},
                           "Occurrences of 'the': 2\n", "", 0);
}

// The console line's rules, which bitcalc's answers follow too
// (common/console_line.hpp), as txtsearch's answers meet them: a Ctrl+Z
// inside a line is a character of it, one that opens a line ends the
// input, and an empty line is an empty answer, as a piped one is.
TEST(TxtsearchOnWindows, AConsoleLineByTheRulesBothProgramsRead) {
    using e2e::operator+;
    const std::vector<unsigned> ctrl_z{0x1a};
    const struct {
        const char *what;
        std::vector<unsigned> keys;
        const char *out_ends_with;
        const char *err;
        int status;
    } rows[] = {
        {"a Ctrl+Z inside the search string",
         e2e::keys_of("notes.txt\ra") + ctrl_z + e2e::keys_of("b\r"), "': 1\n", "", 0},
        {"a Ctrl+Z opening the search string's line",
         e2e::keys_of("notes.txt\r") + ctrl_z + e2e::keys_of("\r"), "", "No search string given.\n",
         1},
        {"an empty line for the name", e2e::keys_of("\rx\r"), "", "Failed to open file.\n", 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        e2e::expect_at_console("txtsearch",
                               {{"notes.txt", "a\x1a"
                                              "b a\r\n"}},
                               {false, "", row.keys}, row.out_ends_with, row.err, row.status);
    }
}

// A lone UTF-16 surrogate has no UTF-8 form: the answer is refused, never
// taken with U+FFFD in its place, which would open the file a\ufffd.txt or
// count the U+FFFD in the text.
TEST(TxtsearchOnWindows, ALoneSurrogateIsNeverReplaced) {
    const std::string replaced = "a\xef\xbf\xbd";
    const std::vector<unsigned> lone = e2e::keys_of("a") + std::vector<unsigned>{0xd800};
    e2e::expect_at_console("txtsearch", {{replaced + ".txt", "x"}},
                           {false, "", lone + e2e::keys_of(".txt\rx\r")}, "", "Invalid filename.\n",
                           1);
    e2e::expect_at_console("txtsearch", {{"notes.txt", replaced}},
                           {false, "", e2e::keys_of("notes.txt\r") + lone + e2e::keys_of("\r")}, "",
                           "Invalid search string.\n", 1);
}

// A 32-bit Windows process has room for one buffer of a GiB only when it is
// large-address-aware.
TEST(TxtsearchOnWindows, LoadsAFileOf1GiB) {
    e2e::TempDir dir;
    const std::string path = dir.path + "/big.txt";
    e2e::write_file(path, "x\r\nx\r\n");
    ASSERT_EQ(truncate(path.c_str(), 1LL << 30), 0); // the rest reads as NULs
    const e2e::Outcome got = e2e::run("txtsearch", "big.txt\nx\n", dir.path);
    EXPECT_EQ(got.out, found("x", 2));
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.status, 0);
}

// A file that states no length and is larger than the loader's first
// buffer, which must grow and keep every byte: the program's own
// environment, with a long variable first, up to its first NUL.
// (Windows and a browser's file system have no /proc.)
TEST(TxtsearchOnPosix, ReadsAFileThatStatesNoLengthBeyondTheFirstBuffer) {
    const std::vector<std::string> &launcher = e2e::target().launcher;
    if (!launcher.empty() && launcher[0].find("valgrind") != std::string::npos) {
        GTEST_SKIP() << "valgrind puts a variable of its own first in the environment";
    }
    std::string fill;
    for (int i = 0; i < 17000; ++i) {
        fill += "xyzzy-";
    }
    e2e::TempDir dir;
    const e2e::Outcome got =
        e2e::run("txtsearch", "/proc/self/environ\nxyzzy\n", dir.path, e2e::Stream::pipe,
                 e2e::Stream::pipe, e2e::default_time_limit, {{"TXTSEARCH_FILL", fill}});
    EXPECT_EQ(got.out, found("xyzzy", static_cast<int>(reference::count(fill, "xyzzy"))));
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.status, 0);
}

} // namespace
