// txtsearch: counts how often a string occurs in a text file, overlapping
// occurrences included.
//
// It asks for a file name, checks it against fixed rules (no * " < > ? |,
// a colon only as in "C:\", an extension, if any, of ".txt" in any case),
// loads the whole file in binary mode with its CR LF pairs folded to LF,
// asks for a search string and writes the count. The text is searched up to
// its first NUL byte. Names of at most 259 characters and search strings of
// at most 99 are taken.
//
// Exit status: 0 after a search; 1 when the name is rejected, the file cannot
// be opened or read, is 2 GiB or larger, the search string is too long or not
// given, or standard output cannot be written.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iostream>
#include <istream>
#include <new>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
const std::size_t filename_capacity = 260;      // 259 characters and a NUL
const std::size_t search_string_capacity = 100; // 99 characters and a NUL
// The length must fit a signed 32-bit long, as on the 32-bit target.
const long long max_file_size = 2147483647LL;
} // namespace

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

// Counts the positions of text[0, n) where pattern[0, m) begins, m >= 1, by
// Crochemore and Perrin's two-way matching: linear in n whatever the
// pattern, with no extra memory.
namespace two_way {

// The start (minus one) and period of the maximal suffix of pattern under the
// byte order, or under its reverse when reversed is set.
std::ptrdiff_t maximal_suffix(const unsigned char *pattern, std::ptrdiff_t m, bool reversed,
                              std::ptrdiff_t &period) {
    std::ptrdiff_t start = -1;
    std::ptrdiff_t j = 0;
    std::ptrdiff_t k = 1;
    period = 1;
    while (j + k < m) {
        const unsigned char a = pattern[j + k];
        const unsigned char b = pattern[start + k];
        if (reversed ? a > b : a < b) {
            j += k;
            k = 1;
            period = j - start;
        } else if (a == b) {
            if (k != period) {
                ++k;
            } else {
                j += period;
                k = 1;
            }
        } else {
            start = j;
            j = start + 1;
            k = period = 1;
        }
    }
    return start;
}

std::size_t count(const unsigned char *text, std::size_t n, const unsigned char *pattern,
                  std::size_t pattern_length) {
    if (pattern_length > n) {
        return 0;
    }
    const auto m = static_cast<std::ptrdiff_t>(pattern_length);
    const auto last = static_cast<std::ptrdiff_t>(n - pattern_length);
    std::ptrdiff_t period_forward = 0;
    std::ptrdiff_t period_reversed = 0;
    const std::ptrdiff_t forward = maximal_suffix(pattern, m, false, period_forward);
    const std::ptrdiff_t reversed = maximal_suffix(pattern, m, true, period_reversed);
    const std::ptrdiff_t split = forward > reversed ? forward : reversed;
    std::ptrdiff_t period = forward > reversed ? period_forward : period_reversed;

    std::size_t found = 0;
    std::ptrdiff_t j = 0;
    if (std::memcmp(pattern, pattern + period, static_cast<std::size_t>(split + 1)) == 0) {
        // Periodic pattern: after a shift by the period, the first
        // m - period bytes are known to match already.
        std::ptrdiff_t memory = -1;
        while (j <= last) {
            std::ptrdiff_t i = (split > memory ? split : memory) + 1;
            while (i < m && pattern[i] == text[i + j]) {
                ++i;
            }
            if (i >= m) {
                i = split;
                while (i > memory && pattern[i] == text[i + j]) {
                    --i;
                }
                if (i <= memory) {
                    ++found;
                }
                j += period;
                memory = m - period - 1;
            } else {
                j += i - split;
                memory = -1;
            }
        }
        return found;
    }
    period = (split + 1 > m - split - 1 ? split + 1 : m - split - 1) + 1;
    while (j <= last) {
        std::ptrdiff_t i = split + 1;
        while (i < m && pattern[i] == text[i + j]) {
            ++i;
        }
        if (i >= m) {
            i = split;
            while (i >= 0 && pattern[i] == text[i + j]) {
                --i;
            }
            if (i < 0) {
                ++found;
            }
            j += period;
        } else {
            j += i - split;
        }
    }
    return found;
}

} // namespace two_way

#if defined(__SSE2__)
// The same count as two_way::count, faster on ordinary text: sixteen
// positions at a time are filtered by the pattern's first and last byte and
// the candidates compared in full. When the comparisons cost more than a few
// bytes per byte scanned (a periodic pattern in a periodic text), the rest is
// left to the two-way count, so the time stays linear.
std::size_t count_matches_sse2(const unsigned char *text, std::size_t n,
                               const unsigned char *pattern, std::size_t m) {
    const __m128i first = _mm_set1_epi8(static_cast<char>(pattern[0]));
    const __m128i last = _mm_set1_epi8(static_cast<char>(pattern[m - 1]));
    std::size_t found = 0;
    std::size_t compared = 0;
    std::size_t i = 0;
    while (m - 1 + 16 <= n && i <= n - (m - 1 + 16)) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + m - 1));
        auto candidates = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
        while (candidates != 0) {
            const auto k = static_cast<std::size_t>(__builtin_ctz(candidates));
            if (m <= 2 || std::memcmp(text + i + k + 1, pattern + 1, m - 2) == 0) {
                ++found;
            }
            compared += m;
            candidates &= candidates - 1;
        }
        i += 16;
        if (compared > 4 * i + 4096) {
            break;
        }
    }
    return found + two_way::count(text + i, n - i, pattern, m);
}
#endif

// Counts the occurrences of pattern[0, m) in text[0, n), m >= 1.
std::size_t count_matches(const unsigned char *text, std::size_t n, const unsigned char *pattern,
                          std::size_t m) {
#if defined(__SSE2__)
    return count_matches_sse2(text, n, pattern, m);
#else
    return two_way::count(text, n, pattern, m);
#endif
}

// Returns the number of positions in text, up to its NUL, where substring
// begins; 0 for an empty substring; INT_MAX at the most.
int count_occurrences(const char *text, const char *substring) {
    const std::size_t m = std::strlen(substring);
    if (m == 0) {
        return 0;
    }
    const std::size_t found =
        count_matches(reinterpret_cast<const unsigned char *>(text), std::strlen(text),
                      reinterpret_cast<const unsigned char *>(substring), m);
    return found > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(found);
}

// --- Loading ---

// Folds each CR LF pair of text[0, size) to LF in one pass, in place, and
// returns the new length; text[size] must be the NUL that ends the text, and
// the NUL ends the folded text too. A CR not followed by LF stays, so CR CR
// LF becomes CR LF.
std::size_t fold_line_ends_portable(char *text, std::size_t size) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < size; ++r) {
        if (text[r] == '\r' && text[r + 1] == '\n') {
            text[w++] = '\n';
            ++r;
        } else {
            text[w++] = text[r];
        }
    }
    text[w] = '\0';
    return w;
}

#if defined(__SSE2__)
// fold_line_ends_portable, sixteen bytes at a time where a block holds no CR.
// Each block is loaded before anything is stored over it, and a store at the
// write position, never past the read position, only covers bytes already
// loaded.
std::size_t fold_line_ends_sse2(char *text, std::size_t size) {
    const __m128i cr = _mm_set1_epi8('\r');
    std::size_t r = 0;
    std::size_t w = 0;
    while (size >= 16 && r <= size - 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + r));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(text + w), block);
        const int crs = _mm_movemask_epi8(_mm_cmpeq_epi8(block, cr));
        if (crs == 0) {
            r += 16;
            w += 16;
            continue;
        }
        alignas(16) char saved[16];
        _mm_store_si128(reinterpret_cast<__m128i *>(saved), block);
        std::size_t j = static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(crs)));
        w += j;
        for (; j < 16; ++j) {
            const char next = j + 1 < 16 ? saved[j + 1] : text[r + 16];
            if (saved[j] == '\r' && next == '\n') {
                text[w++] = '\n';
                ++j;
            } else {
                text[w++] = saved[j];
            }
        }
        r += j;
    }
    for (; r < size; ++r) {
        if (text[r] == '\r' && text[r + 1] == '\n') {
            text[w++] = '\n';
            ++r;
        } else {
            text[w++] = text[r];
        }
    }
    text[w] = '\0';
    return w;
}
#endif

std::size_t fold_line_ends(char *text, std::size_t size) {
#if defined(__SSE2__)
    return fold_line_ends_sse2(text, size);
#else
    return fold_line_ends_portable(text, size);
#endif
}

#if defined(__linux__)
// Large buffers are mapped on their own, 2 MiB aligned, and offered to the
// kernel for huge pages: fewer page faults while the file is read in.
const std::size_t huge_page = std::size_t{2} << 20;

std::size_t mapped_length(std::size_t bytes) {
    return (bytes + huge_page - 1) / huge_page * huge_page;
}

char *allocate_text_buffer(std::size_t bytes) {
    if (bytes < huge_page) {
        return new (std::nothrow) char[bytes];
    }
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

void release_text_buffer(char *buffer, std::size_t bytes) {
    if (bytes < huge_page) {
        delete[] buffer;
    } else if (buffer != nullptr) {
        munmap(buffer, mapped_length(bytes));
    }
}
#else
char *allocate_text_buffer(std::size_t bytes) {
    return new (std::nothrow) char[bytes];
}

void release_text_buffer(char *buffer, std::size_t) {
    delete[] buffer;
}
#endif

// --- Dialogue ---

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

bool is_directory(const char *filename) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(filename), error);
}

// The file's length from its end position; -1 when it has none (a pipe).
long long file_length(std::ifstream &file) {
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    file.seekg(0, std::ios::beg);
    return file ? static_cast<long long>(end) : -1;
}

int fail(const char *message) {
    std::cerr << message << '\n';
    return 1;
}

#ifndef TXTSEARCH_NO_MAIN
int main() {
    char filename[filename_capacity];
    std::cout << "Enter filename: ";
    const Line name_line = read_line(std::cin, filename, sizeof filename);
    if (name_line == Line::too_long || !is_valid_filename(filename)) {
        return fail("Invalid filename.");
    }

    std::ifstream file(filename, std::ios::binary);
    if (!file || is_directory(filename)) {
        return fail("Failed to open file.");
    }
    const long long length = file_length(file);
    if (length < 0) {
        return fail("Failed to read file.");
    }
    if (length > max_file_size) {
        return fail("File too large.");
    }
    auto size = static_cast<long>(length);
    const std::size_t buffer_size = static_cast<std::size_t>(size) + 1;
    char *buffer = allocate_text_buffer(buffer_size);
    if (buffer == nullptr) {
        return fail("Failed to read file.");
    }
    file.read(buffer, size);
    if (file.gcount() != size) {
        release_text_buffer(buffer, buffer_size);
        return fail("Failed to read file.");
    }
    buffer[size] = '\0';
    size = static_cast<long>(fold_line_ends(buffer, static_cast<std::size_t>(size)));

    char search_string[search_string_capacity];
    std::cout << "Enter string to search: ";
    const Line search_line = read_line(std::cin, search_string, sizeof search_string);
    if (search_line != Line::read) {
        release_text_buffer(buffer, buffer_size);
        return fail(search_line == Line::too_long ? "Search string too long."
                                                  : "No search string given.");
    }
    const int occurrences = count_occurrences(buffer, search_string);
    release_text_buffer(buffer, buffer_size);

    std::cout << "Occurrences of '" << search_string << "': " << occurrences << "\n";
    if (!std::cout.flush()) {
        return fail("Failed to write output.");
    }
    return 0;
}
#endif
