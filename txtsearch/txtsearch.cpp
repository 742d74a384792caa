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
#include <limits>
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
// The smallest period of a short pattern, or m when it has none shorter.
std::size_t smallest_period(const unsigned char *pattern, std::size_t m) {
    for (std::size_t period = 1; period < m; ++period) {
        if (std::memcmp(pattern, pattern + period, m - period) == 0) {
            return period;
        }
    }
    return m;
}

// The first index from `from` on where text stops repeating itself with the
// given period (text[e] != text[e - period]), or n.
std::size_t end_of_repetition(const unsigned char *text, std::size_t n, std::size_t from,
                              std::size_t period) {
    std::size_t e = from;
    while (e + 16 <= n) {
        const __m128i ahead = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + e));
        const __m128i behind =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + e - period));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(ahead, behind)));
        if (same != 0xffffu) {
            return e + static_cast<std::size_t>(__builtin_ctz(~same));
        }
        e += 16;
    }
    while (e < n && text[e] == text[e - period]) {
        ++e;
    }
    return e;
}

// The pattern's first, second and last byte in every lane, for filtering
// sixteen positions at a time.
struct Filter {
    __m128i first;
    __m128i second;
    __m128i last;
    std::size_t m;
};

Filter filter_for(const unsigned char *pattern, std::size_t m) {
    return {_mm_set1_epi8(static_cast<char>(pattern[0])),
            _mm_set1_epi8(static_cast<char>(pattern[m > 1 ? 1 : 0])),
            _mm_set1_epi8(static_cast<char>(pattern[m - 1])), m};
}

// The positions i to i + 15 whose first, second and last byte match the
// pattern's, as 0xff lanes. It reads text[i, i + 16) and, for patterns longer
// than one byte, text[i + 1, i + 17) and text[i + m - 1, i + m + 15).
__m128i filter_hits(const unsigned char *text, std::size_t i, const Filter &filter) {
    const auto *at = reinterpret_cast<const __m128i *>(text + i);
    __m128i hits = _mm_cmpeq_epi8(_mm_loadu_si128(at), filter.first);
    if (filter.m > 1) {
        const auto *next = reinterpret_cast<const __m128i *>(text + i + 1);
        const auto *tail = reinterpret_cast<const __m128i *>(text + i + filter.m - 1);
        hits = _mm_and_si128(hits, _mm_cmpeq_epi8(_mm_loadu_si128(next), filter.second));
        hits = _mm_and_si128(hits, _mm_cmpeq_epi8(_mm_loadu_si128(tail), filter.last));
    }
    return hits;
}

// Hits of a pattern of at most three bytes in the blocks of sixteen
// positions from i on, which the first, second and last byte settle. The
// hits are summed per lane, and the lanes added up before a lane can
// overflow.
std::size_t count_short_sse2(const unsigned char *text, std::size_t n, const unsigned char *pattern,
                             const Filter &filter, std::size_t span) {
    std::size_t found = 0;
    std::size_t i = 0;
    while (i + span <= n) {
        __m128i lanes = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + span <= n; ++round, i += 16) {
            const __m128i hits = filter_hits(text, i, filter);
            lanes = _mm_sub_epi8(lanes, hits); // a hit is -1 in its lane
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        found += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    return found + two_way::count(text + i, n - i, pattern, filter.m);
}

// The same count as two_way::count, faster on ordinary text. Sixteen
// positions at a time are filtered by the pattern's first, second and last
// byte, which settles patterns of up to three bytes; longer candidates are
// compared in full. After a match of a pattern with period p < m, every
// further match up to where the text stops repeating with period p lies a
// multiple of p further on, and no other position in that stretch can match,
// so the stretch is counted at once. When the comparisons cost more than a
// few bytes per byte scanned, the rest is left to the two-way count, so the
// time stays linear.
std::size_t count_matches_sse2(const unsigned char *text, std::size_t n,
                               const unsigned char *pattern, std::size_t m) {
    if (m > n) {
        return 0;
    }
    const Filter filter = filter_for(pattern, m);
    // A block of candidates at i reads up to text[i + span).
    const std::size_t span = m == 1 ? 16 : m + 15;
    if (m <= 3) {
        return count_short_sse2(text, n, pattern, filter, span);
    }
    const std::size_t period = m <= 256 ? smallest_period(pattern, m) : m;
    std::size_t found = 0;
    std::size_t compared = 0;
    std::size_t i = 0;
    while (i + span <= n && compared <= 4 * i + 4096) {
        const __m128i hits = filter_hits(text, i, filter);
        auto candidates = static_cast<unsigned>(_mm_movemask_epi8(hits));
        std::size_t resume = i + 16;
        while (candidates != 0) {
            const std::size_t j = i + static_cast<std::size_t>(__builtin_ctz(candidates));
            candidates &= candidates - 1;
            std::size_t q = 2;
            while (q < m - 1 && text[j + q] == pattern[q]) {
                ++q;
            }
            compared += q;
            if (q < m - 1) {
                continue;
            }
            ++found;
            if (period < m) {
                const std::size_t e = end_of_repetition(text, n, j + m, period);
                const std::size_t more = (e - m - j) / period;
                found += more;
                resume = j + more * period + 1;
                break;
            }
        }
        i = resume;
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
    return as_int(count_matches(reinterpret_cast<const unsigned char *>(text), std::strlen(text),
                                reinterpret_cast<const unsigned char *>(substring), m));
}

// --- Loading ---

// How far a fold has come: bytes before `read` are folded into the bytes
// before `written`, and written <= read.
struct Fold {
    std::size_t read;
    std::size_t written;
};

// Folds each CR LF pair to LF, in place, from fold.read on until at least
// end, reading text[end] at the most; a pair that straddles end is folded
// whole. A CR not followed by LF stays, so CR CR LF becomes CR LF.
Fold fold_span_portable(char *text, Fold fold, std::size_t end) {
    std::size_t r = fold.read;
    std::size_t w = fold.written;
    for (; r < end; ++r) {
        if (text[r] == '\r' && text[r + 1] == '\n') {
            text[w++] = '\n';
            ++r;
        } else {
            text[w++] = text[r];
        }
    }
    return {r, w};
}

#if defined(__SSE2__)
// Keeps the bytes of a block before position k; bytes at and after k move one
// place to the left, so byte k is dropped and the last byte is zero.
__m128i drop_byte(__m128i block, unsigned k) {
    alignas(16) static const unsigned char below[17][16] = {
        {0},
        {255},
        {255, 255},
        {255, 255, 255},
        {255, 255, 255, 255},
        {255, 255, 255, 255, 255},
        {255, 255, 255, 255, 255, 255},
        {255, 255, 255, 255, 255, 255, 255},
        {255, 255, 255, 255, 255, 255, 255, 255},
        {255, 255, 255, 255, 255, 255, 255, 255, 255},
        {255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
    };
    const __m128i keep = _mm_load_si128(reinterpret_cast<const __m128i *>(below[k]));
    return _mm_or_si128(_mm_and_si128(keep, block),
                        _mm_andnot_si128(keep, _mm_srli_si128(block, 1)));
}

// fold_span_portable, sixteen bytes at a time. Folding a pair drops its CR,
// so each block is stored at the write position with the CR of every pair
// that starts in it dropped. The write position never passes the read
// position, so a store only covers bytes already loaded.
Fold fold_span_sse2(char *text, Fold fold, std::size_t end) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    std::size_t r = fold.read;
    std::size_t w = fold.written;
    // The block at r and the byte after it, at most text[end].
    while (end >= 16 && r <= end - 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + r));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + r + 1));
        auto pairs = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(next, lf))));
        if (pairs == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(text + w), block);
            r += 16;
            w += 16;
            continue;
        }
        std::size_t kept = 16;
        // Each drop moves the later pairs one place down.
        for (; pairs != 0; pairs = (pairs & (pairs - 1)) >> 1) {
            block = drop_byte(block, static_cast<unsigned>(__builtin_ctz(pairs)));
            --kept;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(text + w), block);
        r += 16;
        w += kept;
    }
    return fold_span_portable(text, {r, w}, end);
}
#endif

Fold fold_span(char *text, Fold fold, std::size_t end) {
#if defined(__SSE2__)
    return fold_span_sse2(text, fold, end);
#else
    return fold_span_portable(text, fold, end);
#endif
}

// Folds the CR LF pairs of text[0, size) to LF in one pass, in place, and
// returns the new length; text[size] must be the NUL that ends the text, and
// a NUL ends the folded text too.
std::size_t fold_line_ends(char *text, std::size_t size) {
    const Fold fold = fold_span(text, {0, 0}, size);
    text[fold.written] = '\0';
    return fold.written;
}

// What a search of a text that is folded at the same time comes to.
struct FoldedSearch {
    std::size_t size;        // the folded text's length
    std::size_t occurrences; // of the pattern, up to the folded text's first NUL
};

// Folds text[0, size) as fold_line_ends does and counts pattern[0, m), m >= 1,
// in the folded text up to its first NUL. Both work on one stretch of the
// buffer at a time, so the count reads what the fold has just written while
// it is still in the cache: one pass over memory instead of three.
FoldedSearch fold_and_count(char *text, std::size_t size, const unsigned char *pattern,
                            std::size_t m) {
    const std::size_t stretch = std::size_t{1} << 17;
    const auto *folded = reinterpret_cast<const unsigned char *>(text);
    Fold fold = {0, 0};
    std::size_t counted = 0;  // matches starting before this were counted
    std::size_t searched = 0; // the folded text before this holds no NUL
    bool ended = false;
    std::size_t occurrences = 0;
    while (fold.read < size || !ended) {
        fold = fold_span(text, fold, size - fold.read > stretch ? fold.read + stretch : size);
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
        occurrences += count_matches(folded + counted, searched - counted, pattern, m);
        if (searched - counted >= m) {
            counted = searched - m + 1;
        }
    }
    return {fold.written, occurrences};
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

// Folds the loaded text[0, size) and counts search_string in it: the same
// text and the same count as fold_line_ends and then count_occurrences.
int fold_and_count_occurrences(char *text, std::size_t size, const char *search_string) {
    const std::size_t m = std::strlen(search_string);
    if (m == 0) {
        fold_line_ends(text, size);
        return 0;
    }
    return as_int(
        fold_and_count(text, size, reinterpret_cast<const unsigned char *>(search_string), m)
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

    // The fold of the text is done with the count, in one pass over it.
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
    const int occurrences = fold_and_count_occurrences(text.buffer, text.size, search_string);
    release_text_buffer(text.buffer, text.capacity);

    std::cout << "Occurrences of '" << search_string << "': " << occurrences << "\n";
    if (!std::cout.flush()) {
        return fail("Failed to write output.");
    }
    return 0;
}
#endif
