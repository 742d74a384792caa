// txtsearch: counts how often a string occurs in a text file, overlapping
// occurrences included.
//
// It asks for a file name, checks it against fixed rules (no * " < > ? |,
// a colon only as in "C:\", and from the last full stop, if there is one,
// ".txt" in any case), loads the whole of a regular file in binary mode, asks
// for a search string and writes the count in the text with its CR LF pairs
// read as LF. The text is searched up to its first NUL byte. Names of at most
// 259 characters and search strings of at most 99 are taken; the rest of a
// longer answer's line is read and dropped.
//
// Exit status: 0 after a search; 1 when the name is rejected, the file cannot
// be opened, is not a regular file or cannot be read, is 2 GiB or larger, the
// search string is too long or not given, or standard output cannot be
// written.

#include "kernels.hpp"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iostream>
#include <istream>
#include <limits>
#include <new>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
const std::size_t filename_capacity = 260;      // 259 characters and a NUL
const std::size_t search_string_capacity = 100; // 99 characters and a NUL
// The length must fit a signed 32-bit long, as on the 32-bit target.
const long long max_file_size = 2147483647LL;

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

bool is_valid_filename(const char *filename) {
    if (std::strpbrk(filename, "*\"<>?|") != nullptr) {
        return false;
    }
    const char *colon = std::strchr(filename, ':');
    if (colon != nullptr &&
        (colon != filename + 1 || !is_ascii_letter(filename[0]) || colon[1] != '\\')) {
        return false;
    }
    const char *dot = std::strrchr(filename, '.');
    return dot == nullptr || equals_ignoring_ascii_case(dot, ".txt");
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

// --- Loading ---

// Folds the CR LF pairs of text[0, size) to LF in one pass, in place, and
// returns the new length; text[size] must be the NUL that ends the text, and
// a NUL ends the folded text too.
[[maybe_unused]] std::size_t fold_line_ends(char *text, std::size_t size) {
    const Fold fold = fastest_kernels().fold(text, {0, 0}, size);
    text[fold.written] = '\0';
    return fold.written;
}

// What a search of the loaded text comes to.
struct Search {
    std::size_t size;        // the text's length, after the fold if there was one
    std::size_t occurrences; // of the pattern, up to the text's first NUL
};

// Counts pattern[0, m), m >= 1, in text[0, size) up to its first NUL; with
// fold set, in the text folded as fold_line_ends folds it, in place. Both
// work on one stretch of the buffer at a time, so the count reads what the
// fold has just written while it is still in the cache: one pass over
// memory instead of three.
Search search_text(char *text, std::size_t size, const unsigned char *pattern, std::size_t m,
                   bool fold_first, const Kernels &kernels) {
    const std::size_t stretch = std::size_t{1} << 17;
    const auto *folded = reinterpret_cast<const unsigned char *>(text);
    Fold fold = {0, 0};
    std::size_t counted = 0;  // matches starting before this were counted
    std::size_t searched = 0; // the text before this holds no NUL
    bool ended = false;
    std::size_t occurrences = 0;
    while (fold.read < size || !ended) {
        const std::size_t end = size - fold.read > stretch ? fold.read + stretch : size;
        fold = fold_first ? kernels.fold(text, fold, end) : Fold{end, end};
        if (fold.read >= size) {
            text[fold.written] = '\0';
        }
        if (ended) {
            continue;
        }
        const std::size_t limit = fold.read >= size ? fold.written + 1 : fold.written;
        const void *nul = std::memchr(folded + searched, 0, limit - searched);
        searched = nul != nullptr
                       ? static_cast<std::size_t>(static_cast<const unsigned char *>(nul) - folded)
                       : limit;
        ended = nul != nullptr;
        occurrences += kernels.count(folded + counted, searched - counted, pattern, m);
        if (searched - counted >= m) {
            counted = searched - m + 1;
        }
    }
    return {fold.written, occurrences};
}

// Buffers from 128 KiB up start on a page of their own: a read into an
// address part way into a page was measured several times slower.
const std::size_t page = 4096;
const std::size_t page_aligned_from = std::size_t{128} << 10;

char *allocate_aligned(std::size_t bytes) {
    return static_cast<char *>(::operator new[](bytes, std::align_val_t{page}, std::nothrow));
}

void release_aligned(char *buffer) {
    ::operator delete[](buffer, std::align_val_t{page});
}

#if defined(__linux__)
// Buffers from 2 MiB up are mapped on their own, 2 MiB aligned, and offered
// to the kernel for huge pages: fewer page faults while the file is read in.
const std::size_t huge_page = std::size_t{2} << 20;

std::size_t mapped_length(std::size_t bytes) {
    return (bytes + huge_page - 1) / huge_page * huge_page;
}

char *allocate_mapped(std::size_t bytes) {
    const std::size_t length = mapped_length(bytes);
    void *area = mmap(nullptr, length + huge_page, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) {
        return nullptr;
    }
    char *start = static_cast<char *>(area);
    const std::size_t skip =
        (huge_page - reinterpret_cast<std::uintptr_t>(start) % huge_page) % huge_page;
    if (skip != 0) {
        munmap(start, skip);
    }
    munmap(start + skip + length, huge_page - skip);
    madvise(start + skip, length, MADV_HUGEPAGE);
    return start + skip;
}
#endif

// A buffer of bytes chars, or nullptr when there is no memory for it;
// released with release_text_buffer and the same size.
char *allocate_text_buffer(std::size_t bytes) {
    if (bytes < page_aligned_from) {
        return new (std::nothrow) char[bytes];
    }
#if defined(__linux__)
    if (bytes >= huge_page) {
        return allocate_mapped(bytes);
    }
#endif
    return allocate_aligned(bytes);
}

void release_text_buffer(char *buffer, std::size_t bytes) {
    if (buffer == nullptr) {
        return;
    }
    if (bytes < page_aligned_from) {
        delete[] buffer;
        return;
    }
#if defined(__linux__)
    if (bytes >= huge_page) {
        munmap(buffer, mapped_length(bytes));
        return;
    }
#endif
    release_aligned(buffer);
}

// --- Dialogue ---

// The count of search_string in the loaded text[0, size): the count that
// fold_line_ends and then count_occurrences give. The fold runs only where
// it can change the count: a string with neither CR nor LF (a typed line
// holds no LF) occurs in the folded text exactly where it occurs in the text
// as read, and both end at the same first NUL. Only a string with a CR is
// counted in the folded text.
int count_in_loaded_text(char *text, std::size_t size, const char *search_string) {
    const std::size_t m = std::strlen(search_string);
    if (m == 0) {
        return 0;
    }
    const bool fold_first = std::strpbrk(search_string, "\r\n") != nullptr;
    return as_int(search_text(text, size, reinterpret_cast<const unsigned char *>(search_string), m,
                              fold_first, fastest_kernels())
                      .occurrences);
}

enum class Line { read, too_long, missing };

// Reads one line into buffer, at most capacity - 1 characters and a NUL; the
// line feed is consumed and not stored. A longer line is too_long; input that
// ends before any character or line feed is missing.
Line read_line(std::istream &in, char *buffer, std::size_t capacity) {
    std::size_t length = 0;
    buffer[0] = '\0';
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            return length == 0 ? Line::missing : Line::read;
        }
        if (c == '\n') {
            return Line::read;
        }
        if (length + 1 == capacity) {
            return Line::too_long;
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

// What a name stands for, looked at before it is opened: only a regular file
// is loaded, and a FIFO or a device must be refused before an open or a read
// can wait on it for ever.
enum class FileKind { regular, directory, special, unknown };

FileKind file_kind(const char *filename) {
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(std::filesystem::path(filename), error);
    switch (status.type()) {
    case std::filesystem::file_type::regular:
        return FileKind::regular;
    case std::filesystem::file_type::directory:
        return FileKind::directory;
    case std::filesystem::file_type::fifo:
    case std::filesystem::file_type::socket:
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        return FileKind::special;
    default:
        return FileKind::unknown; // missing, or not to be looked at: the open tells
    }
}

// The file's length from its end position, with the read position put back
// at the start; 0 when the file states none (the files under /proc).
long long stated_length(std::ifstream &file) {
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    const bool stated = static_cast<bool>(file) && end > 0;
    file.clear();
    file.seekg(0, std::ios::beg);
    file.clear();
    return stated ? static_cast<long long>(end) : 0;
}

enum class Load { done, unreadable, too_large };

// The loaded text: size bytes and a NUL, in a buffer of capacity bytes.
struct Text {
    char *buffer;
    std::size_t capacity;
    std::size_t size;
};

// Reads exactly length bytes, which the file states it has, and a NUL.
Load read_stated(std::ifstream &file, long long length, Text &text) {
    text.capacity = static_cast<std::size_t>(length) + 1;
    text.buffer = allocate_text_buffer(text.capacity);
    if (text.buffer == nullptr) {
        return Load::unreadable;
    }
    file.read(text.buffer, static_cast<std::streamsize>(length));
    if (file.gcount() != static_cast<std::streamsize>(length)) {
        return Load::unreadable;
    }
    text.size = static_cast<std::size_t>(length);
    text.buffer[text.size] = '\0';
    return Load::done;
}

// Reads a file that states no length to its end, into a buffer that doubles
// when full, and a NUL; more than max_file_size bytes is too large.
Load read_to_end(std::ifstream &file, Text &text) {
    const std::size_t limit = static_cast<std::size_t>(max_file_size) + 2;
    text.capacity = std::size_t{1} << 16;
    text.buffer = allocate_text_buffer(text.capacity);
    text.size = 0;
    for (;;) {
        if (text.buffer == nullptr) {
            return Load::unreadable;
        }
        const std::size_t room = text.capacity - 1 - text.size;
        file.read(text.buffer + text.size, static_cast<std::streamsize>(room));
        text.size += static_cast<std::size_t>(file.gcount());
        if (text.size > static_cast<std::size_t>(max_file_size)) {
            return Load::too_large;
        }
        if (file.bad() || (!file && !file.eof())) {
            return Load::unreadable;
        }
        if (file.eof()) {
            text.buffer[text.size] = '\0';
            return Load::done;
        }
        const std::size_t grown = text.capacity > limit / 2 ? limit : 2 * text.capacity;
        char *larger = allocate_text_buffer(grown);
        if (larger != nullptr) {
            std::memcpy(larger, text.buffer, text.size);
        }
        release_text_buffer(text.buffer, text.capacity);
        text.buffer = larger;
        text.capacity = grown;
    }
}

int fail(const char *message) {
    std::cerr << message << '\n';
    return 1;
}

} // namespace

#ifndef TXTSEARCH_NO_MAIN
int main() {
    char filename[filename_capacity];
    std::cout << "Enter filename: ";
    const Line name_line = read_line(std::cin, filename, sizeof filename);
    if (name_line == Line::too_long) {
        drop_rest_of_line(std::cin);
        return fail("Invalid filename.");
    }
    if (!is_valid_filename(filename)) {
        return fail("Invalid filename.");
    }

    const FileKind kind = file_kind(filename);
    if (kind == FileKind::directory) {
        return fail("Failed to open file.");
    }
    if (kind == FileKind::special) {
        return fail("Failed to read file.");
    }
    std::ifstream file(filename, std::ios::binary);
    if (!file) {
        return fail("Failed to open file.");
    }
    const long long length = stated_length(file);
    if (length > max_file_size) {
        return fail("File too large.");
    }
    Text text = {nullptr, 0, 0};
    const Load load = length > 0 ? read_stated(file, length, text) : read_to_end(file, text);
    if (load != Load::done) {
        release_text_buffer(text.buffer, text.capacity);
        return fail(load == Load::too_large ? "File too large." : "Failed to read file.");
    }

    // The fold, where it can change the count, is done with the count.
    char search_string[search_string_capacity];
    std::cout << "Enter string to search: ";
    const Line search_line = read_line(std::cin, search_string, sizeof search_string);
    if (search_line != Line::read) {
        release_text_buffer(text.buffer, text.capacity);
        if (search_line == Line::too_long) {
            drop_rest_of_line(std::cin);
            return fail("Search string too long.");
        }
        return fail("No search string given.");
    }
    const int occurrences = count_in_loaded_text(text.buffer, text.size, search_string);
    release_text_buffer(text.buffer, text.capacity);

    std::cout << "Occurrences of '" << search_string << "': " << occurrences << "\n";
    if (!std::cout.flush()) {
        return fail("Failed to write output.");
    }
    return 0;
}
#endif
