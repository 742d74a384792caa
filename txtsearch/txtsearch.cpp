// txtsearch: counts how often a string occurs in a text file, overlapping
// occurrences included.
//
// It asks for a file name, checks it against fixed rules (name_rules: no
// * " < > ? |, the first colon, if any, only as in "C:\", and from the last
// full stop, if there is one, ".txt" in any case), loads the whole of a
// regular file in binary mode, asks for a search string and writes the count
// in the text with its CR LF pairs read as LF. The text is searched up to
// its first NUL byte. Names of at most 259 bytes and search strings of at
// most 99 are taken; the rest of a longer answer's line is read and dropped.
// A file is opened without waiting and looked at before it is read, so no
// FIFO or device can make the program wait. At a Windows console the answers
// are read as the characters typed, held as UTF-8, and a piped name is taken
// as UTF-8 where it is valid UTF-8, else read in the ANSI code page and held
// as UTF-8 too (see platform.hpp); piped answers there are read a line at a
// time, UTF-16LE after its byte order mark as its characters
// (common/piped_text.hpp); a window of its own waits for Enter at the end
// (see common/console.hpp).
//
// Exit status: 0 after a search; 1 when the name is rejected, the file cannot
// be opened, is not a regular file or cannot be read, is 2 GiB or larger, the
// search string is too long, not given or has no UTF-8 form, or standard
// output cannot be written.

// A file's length and offsets in 64 bits on 32-bit POSIX systems too, however
// the source is compiled, so that a file of 2 GiB or more is opened and
// measured, and refused as too large, not failed by the system.
#if !defined(_WIN32) && !defined(_FILE_OFFSET_BITS)
#define _FILE_OFFSET_BITS 64
#endif

#include "common/console.hpp"
#include "kernels.hpp"
#include "load.hpp"
#include "platform.hpp"
#include "search.hpp"

#include <climits>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <istream>
#include <limits>
#include <sstream>
#include <string>

namespace txtsearch {
namespace {
const std::size_t filename_capacity = 260;      // 259 bytes and a NUL
const std::size_t search_string_capacity = 100; // 99 bytes and a NUL
// The most of a piped line kept, in bytes or UTF-16 units, each a byte or
// more of UTF-8: more than either answer holds, so that a line cut there is
// too long to take.
const std::size_t piped_line_kept = 1024;
static_assert(filename_capacity < piped_line_kept && search_string_capacity < piped_line_kept,
              "a piped line keeps less than an answer holds");
// A typed line, and a piped name turned into UTF-8, are looked at in
// console_line_units UTF-16 units (common/console_line.hpp): room for one unit for each
// byte of the longest answer, and so for every unit of one that fits.
static_assert(console_line_units >= filename_capacity &&
                  console_line_units >= search_string_capacity,
              "a console line must hold as many units as an answer holds bytes");

// --- Name rules ---

bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares two strings with the case of ASCII letters ignored, the same in
// every locale and on every platform.
bool equals_ignoring_ascii_case(const char *a, const char *b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (ascii_lower(*a) != ascii_lower(*b)) {
            return false;
        }
    }
    return *a == *b;
}

// The name rules, applied in order; the first that fails refuses the name.
// Each is written once, beside the words that say it, which the web page
// shows (names_web.inc).

// No character of * " < > ? |.
bool has_no_forbidden_character(const char *filename) {
    return std::strpbrk(filename, "*\"<>?|") == nullptr;
}

// The first colon, if there is one, is a drive's: the second character,
// after an ASCII letter and before a backslash. Later colons are not looked at.
bool has_drive_colon_in_place(const char *filename) {
    const char *colon = std::strchr(filename, ':');
    return colon == nullptr ||
           (colon == filename + 1 && is_ascii_letter(filename[0]) && colon[1] == '\\');
}

// From the last full stop, if there is one, .txt in any case.
bool ends_in_txt_if_it_has_a_full_stop(const char *filename) {
    const char *dot = std::strrchr(filename, '.');
    return dot == nullptr || equals_ignoring_ascii_case(dot, ".txt");
}

struct NameRule {
    bool (*passes)(const char *filename);
    const char *words;
};

const NameRule name_rules[] = {
    {has_no_forbidden_character, "no * \" < > ? |"},
    {has_drive_colon_in_place, "its first colon, if it has one, only as in C:\\ (a letter, the "
                               "colon, a backslash; later colons are not looked at)"},
    {ends_in_txt_if_it_has_a_full_stop,
     "where it has a full stop, the text from its last one is .txt, in any case"},
};

// The first rule that filename fails, or nullptr where it passes them all.
const NameRule *failed_name_rule(const char *filename) {
    for (const NameRule &rule : name_rules) {
        if (!rule.passes(filename)) {
            return &rule;
        }
    }
    return nullptr;
}

bool is_valid_filename(const char *filename) {
    return failed_name_rule(filename) == nullptr;
}

// Whether a typed name of length bytes names a file that may be opened: no
// file name holds a NUL, so a name with one names none.
bool names_a_file(const char *filename, std::size_t length) {
    return std::strlen(filename) == length && is_valid_filename(filename);
}

// --- Counting ---

int as_int(std::size_t count) {
    return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

// Returns the number of positions in text, up to its NUL, where substring
// begins; 0 for an empty substring; INT_MAX at the most.
[[maybe_unused]] int count_occurrences(const char *text, const char *substring) {
    const std::size_t m = std::strlen(substring);
    if (m == 0) {
        return 0;
    }
    return as_int(fastest_kernels().count(reinterpret_cast<const unsigned char *>(text),
                                          std::strlen(text),
                                          reinterpret_cast<const unsigned char *>(substring), m));
}

// How much of the text find_occurrences counts before it looks closer.
const std::size_t find_stretch = 4096;

// Where substring begins in text, up to its NUL: stores the first bound
// starts, in order, in starts and returns how many there are in all, as
// count_occurrences counts them (0 for an empty substring). The count
// decides each start: a stretch with none is passed over whole.
[[maybe_unused]] std::size_t find_occurrences(const char *text, const char *substring,
                                              std::size_t *starts, std::size_t bound) {
    const std::size_t m = std::strlen(substring);
    const std::size_t n = std::strlen(text);
    if (m == 0 || m > n) {
        return 0;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    const auto *pattern = reinterpret_cast<const unsigned char *>(substring);
    const Kernels &kernels = fastest_kernels();
    const std::size_t last = n - m; // the last place a match may start
    std::size_t total = 0;
    std::size_t stored = 0;
    for (std::size_t from = 0; from <= last; from += find_stretch) {
        // The starts from here to `to`, both included.
        const std::size_t to = last - from >= find_stretch ? from + find_stretch - 1 : last;
        const std::size_t here = kernels.count(bytes + from, to - from + m, pattern, m);
        total += here;
        for (std::size_t at = from; here > 0 && stored < bound && at <= to; ++at) {
            if (kernels.count(bytes + at, m, pattern, m) == 1) {
                starts[stored++] = at;
            }
        }
    }
    return total;
}

// --- Loading ---

// Folds the CR LF pairs of text[0, size) to LF in one pass, in place, and
// returns the new length; text[size] must be the NUL that ends the text, and
// a NUL ends the folded text too.
[[maybe_unused]] std::size_t fold_line_ends(char *text, std::size_t size) {
    const Fold fold = fastest_kernels().fold(text, {0, 0}, size);
    text[fold.written] = '\0';
    return fold.written;
}

// --- Dialogue ---

// The count of search_string in the loaded text[0, size): the count that
// fold_line_ends and then count_occurrences give, found without folding the
// text (see search.hpp).
int count_in_loaded_text(char *text, std::size_t size, const char *search_string) {
    const std::size_t m = std::strlen(search_string);
    if (m == 0) {
        return 0;
    }
    return as_int(count_as_folded(
        text, size, reinterpret_cast<const unsigned char *>(search_string), m, fastest_kernels()));
}

// Reads one line into buffer, at most capacity - 1 characters and a NUL; the
// line feed is consumed and not stored, and so is a CR right before it where
// cr_lf_ends_line. A longer line is too_long; input that ends before any
// character or line feed is missing.
Answer read_line(std::istream &in, char *buffer, std::size_t capacity, bool cr_lf_ends_line) {
    std::size_t length = 0;
    buffer[0] = '\0';
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            return {length == 0 ? Line::missing : Line::read, length};
        }
        if (c == '\n') {
            return {Line::read, length};
        }
        if (c == '\r' && cr_lf_ends_line && in.peek() == '\n') {
            in.get();
            return {Line::read, length};
        }
        if (length + 1 == capacity) {
            return {Line::too_long, length};
        }
        buffer[length++] = static_cast<char>(c);
        buffer[length] = '\0';
    }
}

// Reads and drops what is left of a line that was too long to take, up to
// and including its line feed, so that the rest is not left behind for the
// shell. The line feed has not been read yet, so this never waits for a
// line not yet typed.
void drop_rest_of_line(std::istream &in) {
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

// Where the answers come from (answer_source, console.hpp): the console, as
// typed; on Windows a pipe or a file, a line at a time; else std::cin, as
// bytes.
using Source = byteview::AnswerSource;

struct Answers {
    Source source;
    byteview::PipedInput piped;
};

// One piped line's answer, as read_line reads it, in buffer, the CR of a
// CR LF no part of it, as Windows ends a line: unreadable
// where a lone UTF-16 surrogate comes before the answer is too long to
// take, as at a console.
Answer piped_answer(const byteview::PipedLine &line, char *buffer, std::size_t capacity) {
    std::istringstream in(line.text);
    const Answer answer = read_line(in, buffer, capacity, true);
    if (line.lone_surrogate_at < capacity) {
        buffer[0] = '\0';
        return {Line::unreadable, 0};
    }
    return answer;
}

// One answer, read as Answers says; the rest of a line too long to take is
// dropped.
Answer read_answer(Answers &answers, char *buffer, std::size_t capacity) {
    if (answers.source == Source::console) {
        return read_console_line(buffer, capacity);
    }
    if (answers.source == Source::piped) {
        byteview::PipedLine line;
        if (!byteview::next_piped_line(answers.piped, line, piped_line_kept)) {
            buffer[0] = '\0';
            return {Line::missing, 0};
        }
        return piped_answer(line, buffer, capacity);
    }
    const Answer answer = read_line(std::cin, buffer, capacity, false);
    if (answer.line == Line::too_long) {
        drop_rest_of_line(std::cin);
    }
    return answer;
}

// The name, read as read_answer reads it and held as UTF-8.
Answer read_name(Answers &answers, char *buffer, std::size_t capacity) {
    const Answer answer = read_answer(answers, buffer, capacity);
    return answers.source == Source::console ? answer
                                             : piped_name_in_utf8(buffer, capacity, answer);
}

int fail(const char *message) {
    std::cerr << message << '\n';
    return 1;
}

// Writes the result line, the search string as it was given, to a console
// as its characters whatever standard input is; false when it cannot be
// delivered.
bool write_result(const char *search_string, int occurrences) {
    const std::string line = "Occurrences of '" + std::string(search_string) +
                             "': " + std::to_string(occurrences) + "\n";
    return write_console(line.data(), line.size());
}

// The second half of the dialogue, on the loaded text: asks for the search
// string, counts it and writes the result; returns the exit status.
int ask_and_count(Text &text, Answers &answers) {
    char search_string[search_string_capacity];
    std::cout << "Enter string to search: ";
    const Answer answer = read_answer(answers, search_string, sizeof search_string);
    if (answer.line == Line::too_long) {
        return fail("Search string too long.");
    }
    if (answer.line == Line::missing) {
        return fail("No search string given.");
    }
    if (answer.line == Line::unreadable) {
        return fail("Invalid search string.");
    }
    // Counted in the text as its CR LF pairs read, as LF.
    const int occurrences = count_in_loaded_text(text.buffer, text.size, search_string);
    if (!write_result(search_string, occurrences)) {
        return fail("Failed to write output.");
    }
    return 0;
}

} // namespace
} // namespace txtsearch

#if defined(__EMSCRIPTEN__)
#include "names_web.inc"
#include "occurrences_web.inc"
#endif

#ifndef TXTSEARCH_NO_MAIN
// The whole dialogue: the name, the file, the search string and the count,
// or the message that ends the run; returns the exit status.
int dialogue() {
    using namespace txtsearch;
    Answers answers{byteview::answer_source(), {}};
    char filename[filename_capacity];
    std::cout << "Enter filename: ";
    const Answer name = read_name(answers, filename, sizeof filename);
    if (name.line == Line::too_long || name.line == Line::unreadable ||
        !names_a_file(filename, name.length)) {
        return fail("Invalid filename.");
    }

    File file;
    const Opened opened = open_file(filename, file);
    if (opened != Opened::file) {
        return fail(opened == Opened::device_or_socket ? "Failed to read file."
                                                       : "Failed to open file.");
    }
    const FileKind kind = kind_of(file);
    if (kind != FileKind::regular) {
        close_file(file);
        return fail(kind == FileKind::directory ? "Failed to open file." : "Failed to read file.");
    }
    Text text = {nullptr, 0, 0};
    const Load load = load_file(file, text);
    close_file(file);
    const int status = load == Load::done ? ask_and_count(text, answers)
                                          : fail(load == Load::too_large ? "File too large."
                                                                         : "Failed to read file.");
    release_text_buffer(text.buffer, text.capacity);
    return status;
}

int main() {
    byteview::read_standard_input_as_bytes();
    const int status = dialogue();
    byteview::hold_own_window();
    return status;
}
#endif
