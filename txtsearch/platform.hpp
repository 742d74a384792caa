// What txtsearch asks of the system it runs on: to read an answer typed at a
// console as the characters typed, to write text back to it the same way, and
// to open a file by name without ever waiting, tell what kind of file it is
// and read it. platform_posix.inc and platform_windows.inc each implement the
// same functions:
//
//   Answer read_console_line(char *buffer, std::size_t capacity)
//       Where byteview::typed_at_console() (common/console.hpp): one line
//       typed at the console, held as UTF-8 in buffer, at most
//       capacity - 1 bytes and a NUL; the rest of a longer line is read and
//       dropped.
//   bool write_console(const char *text, std::size_t n)
//       Writes the UTF-8 text[0, n) to standard output, to a console as the
//       characters they stand for (bytes that are no UTF-8, as a piped
//       answer's may be, as they are); false when it cannot be delivered.
//   Answer piped_name_in_utf8(char *buffer, std::size_t capacity, Answer answer)
//       A name read as bytes from a pipe or a file, held as UTF-8 in place
//       (Windows: from the ANSI code page; elsewhere the bytes as they are).
//   Opened open_file(const char *name, File &file)
//       Opens the UTF-8 name for reading without waiting; on Windows a
//       device's name is refused before anything is opened.
//   FileKind kind_of(const File &file)
//   long long stated_length(const File &file)
//       The length the opened file states, 0 when it states none.
//   long read_some(File &file, char *buffer, std::size_t n)
//       Reads at most n bytes: how many, 0 at the end, -1 on a failure or
//       where the read would wait.
//   void close_file(File &file)
#pragma once

#include "common/console_line.hpp"
#include "common/utf8.hpp"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>

namespace txtsearch {

enum class Line { read, too_long, missing, unreadable };

// One line read: too_long, missing (input ended before any character or
// line feed), unreadable (what was typed has no UTF-8 form, as a lone
// UTF-16 surrogate has none, or a piped name's bytes are no text in the ANSI
// code page), or read with the length of what was stored, NULs included.
struct Answer {
    Line line;
    std::size_t length;
};

// How opening a name ended: a file, nothing that can be opened, or a device
// or socket (refused without being opened where its name alone tells).
enum class Opened { file, failed, device_or_socket };

// --- A line typed at a console ---
//
// read_console_line (on Windows) puts the line together as
// common/console_line.hpp does for both programs, then makes its answer
// with console_answer, plain code that is tested on every build.

using byteview::console_line_units;
using byteview::ConsoleLine;

// The UTF-8 form of the UTF-16 units[0, n) in buffer, at most capacity - 1
// bytes and a NUL: too_long where it does not fit, unreadable where it has
// none (a lone surrogate), never with a character replaced.
inline Answer utf8_of(const wchar_t *units, std::size_t n, char *buffer, std::size_t capacity) {
    buffer[0] = '\0';
    std::size_t length = 0;
    for (std::size_t i = 0, used = 0; i < n; i += used) {
        const unsigned long code = byteview::code_point_at(units, n, i, used);
        if (byteview::is_surrogate(code)) {
            buffer[0] = '\0';
            return {Line::unreadable, 0};
        }
        char bytes[4];
        const std::size_t count = byteview::utf8_bytes(code, bytes);
        if (length + count > capacity - 1) {
            buffer[0] = '\0';
            return {Line::too_long, 0};
        }
        std::memcpy(buffer + length, bytes, count);
        length += count;
    }
    buffer[length] = '\0';
    return {Line::read, length};
}

// The answer of a line once no more units come, whole or not (the console
// was closed), in buffer as UTF-8, at most capacity - 1 bytes and a NUL.
inline Answer console_answer(ConsoleLine &line, char *buffer, std::size_t capacity) {
    buffer[0] = '\0';
    switch (byteview::end_console_line(line)) {
    case byteview::Typed::ended:
        return {Line::missing, 0};
    case byteview::Typed::too_long:
        return {Line::too_long, 0};
    case byteview::Typed::line:
        break;
    }
    return utf8_of(line.units, line.kept, buffer, capacity);
}

// What an opened file is: only a regular file is loaded.
enum class FileKind { regular, directory, special };

// Whether the UTF-8 name ends in a name that Windows keeps for a device in
// every folder: CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9, and COM or
// LPT with a superscript 1, 2 or 3, in any case, with or without blanks, a
// colon or an extension after it ("nul.txt", "C:\\a\\Com1 .txt", "C:\\com1:").
inline bool names_a_device(const char *name) {
    const char *base = name;
    if (name[0] != '\0' && name[1] == ':') {
        base = name + 2; // the drive, as in "d:nul"
    }
    for (const char *p = base; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') {
            base = p + 1;
        }
    }
    std::size_t length = 0;
    while (base[length] != '\0' && base[length] != '.' && base[length] != ':') {
        ++length;
    }
    while (length > 0 && base[length - 1] == ' ') {
        --length;
    }
    if (length < 3) {
        return false;
    }
    char upper[4] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = base[i];
        upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    const std::string rest(base + 3, length - 3);
    if (std::strcmp(upper, "COM") == 0 || std::strcmp(upper, "LPT") == 0) {
        const bool digit = rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9';
        return digit || rest == "\xc2\xb9" || rest == "\xc2\xb2" || rest == "\xc2\xb3";
    }
    for (const char *device : {"CON", "PRN", "AUX", "NUL"}) {
        if (rest.empty() && std::strcmp(upper, device) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace txtsearch

#if defined(_WIN32)
#include "platform_windows.inc"
#else
#include "platform_posix.inc"
#endif
