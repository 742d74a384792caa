// txtsearch's name rules, counting, line-end folding and line reading, called
// in process; the fast paths are checked against plain references.

#include "tests/reference.hpp"
#include "tests/runnable_kernels.hpp"
#include "txtsearch/txtsearch.cpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#if !defined(_WIN32)
#include "tests/temp_dir.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace txtsearch;

namespace {

TEST(IsValidFilename, AppliesTheFourRulesInOrder) {
    const struct {
        const char *name;
        bool valid;
    } table[] = {
        {"C:\\docs\\page.txt", true},
        {"d:\\docs\\A.TXT", true},
        {"readme", true},
        {"", true},
        {"docs\\summary.Txt", true},
        {"what?.txt", false},
        {"a|b.txt", false},
        {"a*b.txt", false},
        {"a\"b.txt", false},
        {"a<b.txt", false},
        {"a>b.txt", false},
        {"ab:\\page.txt", false},
        {"C:page.txt", false},
        {"1:\\page.txt", false},
        {":\\page.txt", false},
        {"C:", false},
        {"C:\\docs:old.txt", true},
        // Every ASCII letter is a drive, the first and the last of each case.
        {"a:\\notes.txt", true},
        {"z:\\notes.txt", true},
        {"A:\\notes.txt", true},
        {"Z:\\notes.txt", true},
        {"[:\\notes.txt", false},
        {"`:\\notes.txt", false},
        {"{:\\notes.txt", false},
        {"@:\\notes.txt", false},
        {"a.txt.bak", false},
        // The last full stop decides, not the first.
        {"my.notes.txt", true},
        {"report.txt.old.bak", false},
        {"./readme", false},
        {"C:\\dir.old\\data", false},
        {"notes.", false},
        {"notes.tx", false},
        {"notes.txtx", false},
        {".txt", true},
        {"a.tXt", true},
        // Only ASCII letters fold: a dotless capital I or a Kelvin sign is
        // not an ASCII letter in any locale.
        {"a.\xc4\xb0xt", false},
        {"\xc3\x89:\\a.txt", false},
    };
    for (const auto &row : table) {
        EXPECT_EQ(is_valid_filename(row.name), row.valid) << '"' << row.name << '"';
    }
}

// The rule that refuses a name is the first it fails, in the order applied,
// however many it fails.
TEST(IsValidFilename, TheFirstRuleFailedRefuses) {
    const struct {
        const char *name;
        int rule; // -1: none
    } table[] = {
        {"C:\\docs\\page.txt", -1}, {"what?.txt", 0},  {"what?.md", 0},  {"C:?page.md", 0},
        {"C:page.txt", 1},          {"C:page.md", 1},  {"ab:\\x.md", 1}, {"report.md", 2},
        {"C:\\x:y.txt", -1},        {"C:\\x:y.md", 2},
    };
    for (const auto &row : table) {
        const NameRule *failed = failed_name_rule(row.name);
        EXPECT_EQ(failed == nullptr ? -1 : static_cast<int>(failed - name_rules), row.rule)
            << '"' << row.name << '"';
    }
}

TEST(CountOccurrences, CountsOverlappingOccurrencesUpToTheNul) {
    const struct {
        std::string text;
        const char *substring;
        int count;
    } table[] = {
        {"aaaa", "aa", 3},
        {"abcabc", "abc", 2},
        {"abc", "abcd", 0},
        {"", "a", 0},
        {std::string("a\0a", 3), "a", 1},
        {"abab", "ab", 2},
        {"abc", "", 0},
        {"", "", 0},
        {"aaaa", "aaaa", 1},
        {"xabababax", "aba", 3},
    };
    for (const auto &row : table) {
        EXPECT_EQ(count_occurrences(row.text.c_str(), row.substring), row.count)
            << '"' << row.text << "\" / \"" << row.substring << '"';
    }
}

std::string random_text(std::mt19937 &random, const std::string &alphabet, std::size_t length) {
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += alphabet[pick(random)];
    }
    return text;
}

std::size_t count_in(const std::string &text, const std::string &pattern,
                     std::size_t (*counter)(const unsigned char *, std::size_t,
                                            const unsigned char *, std::size_t)) {
    return counter(reinterpret_cast<const unsigned char *>(text.data()), text.size(),
                   reinterpret_cast<const unsigned char *>(pattern.data()), pattern.size());
}

TEST(CountOccurrences, AgreesWithThePlainCountOnVariedInput) {
    std::mt19937 random(12345);
    // The last pairs differ in bit 7 alone: a kernel must tell them apart.
    const std::string alphabets[] = {
        "a", "ab", "abc", "ab\r\n", "\x01\xff", "a\xe1", "\x7f\xff\x01\x81"};
    for (const std::string &alphabet : alphabets) {
        for (int round = 0; round < 400; ++round) {
            const std::string text = random_text(random, alphabet, random() % 300);
            std::string pattern = random_text(random, alphabet, 1 + random() % 12);
            if (round % 3 == 0 && text.size() > 8) {
                // A pattern taken from the text, so that it surely occurs.
                const std::size_t at = random() % (text.size() - 4);
                pattern = text.substr(at, 1 + random() % (text.size() - at));
            }
            const auto expected = reference::count(text, pattern);
            ASSERT_EQ(count_in(text, pattern, two_way::count), expected)
                << text << " / " << pattern;
            for (const Kernels &kernels : runnable_kernels()) {
                ASSERT_EQ(count_in(text, pattern, kernels.count), expected)
                    << kernels.name << ": " << text << " / " << pattern;
            }
            ASSERT_EQ(count_occurrences(text.c_str(), pattern.c_str()), int(expected));
        }
    }
}

// Every start of pattern in text up to its NUL, one place at a time.
std::vector<std::size_t> plain_starts(const std::string &text, const std::string &pattern) {
    std::vector<std::size_t> starts;
    const std::size_t n = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
    for (std::size_t at = 0; !pattern.empty() && at + pattern.size() <= n; ++at) {
        if (text.compare(at, pattern.size(), pattern) == 0) {
            starts.push_back(at);
        }
    }
    return starts;
}

TEST(FindOccurrences, GivesTheFirstStartsAndCountsThemAll) {
    const std::string long_text = std::string(4094, 'x') + "anana" + std::string(5000, 'x') + "ana";
    const struct {
        std::string text;
        const char *pattern;
        std::size_t bound;
        std::vector<std::size_t> starts;
        std::size_t total;
    } table[] = {
        {"banana bandana", "ana", 10, {1, 3, 11}, 3},
        {"banana bandana", "ana", 2, {1, 3}, 3},
        {"banana bandana", "ana", 0, {}, 3},
        {std::string("ana\0ana", 7), "ana", 10, {0}, 1},
        {"aaaa", "aa", 10, {0, 1, 2}, 3},
        {"abc", "", 10, {}, 0},
        {"ab", "abc", 10, {}, 0},
        // Across the boundary of the stretches the count takes at a time.
        {long_text, "ana", 10, {4094, 4096, 4094 + 5 + 5000}, 3},
        {std::string(4096 * 2 + 3, 'a'), "aaa", 2, {0, 1}, 4096 * 2 + 1},
    };
    for (const auto &row : table) {
        std::vector<std::size_t> starts(row.bound + 1, 12345);
        const std::size_t total =
            find_occurrences(row.text.c_str(), row.pattern, starts.data(), row.bound);
        EXPECT_EQ(total, row.total) << row.text.substr(0, 20) << " / " << row.pattern;
        starts.resize(std::min(row.total, row.bound) + 1);
        EXPECT_EQ(starts.back(), 12345u) << "a start stored past the bound";
        starts.pop_back();
        EXPECT_EQ(starts, row.starts) << row.text.substr(0, 20) << " / " << row.pattern;
    }
}

TEST(FindOccurrences, AgreesWithTheCountAndWithEveryPlaceLookedAt) {
    std::mt19937 random(2027);
    for (const std::string alphabet : {"a", "ab", "ab\r\n"}) {
        for (int round = 0; round < 200; ++round) {
            const std::string text = random_text(random, alphabet, random() % 9000);
            const std::string pattern = random_text(random, alphabet, 1 + random() % 6);
            std::vector<std::size_t> starts(text.size() + 1);
            const std::size_t total =
                find_occurrences(text.c_str(), pattern.c_str(), starts.data(), starts.size());
            ASSERT_EQ(int(total), count_occurrences(text.c_str(), pattern.c_str())) << pattern;
            starts.resize(total);
            ASSERT_EQ(starts, plain_starts(text, pattern)) << pattern;
        }
    }
}

TEST(CountToNul, EveryKernelCountsUpToTheFirstNulInTheSamePass) {
    std::mt19937 random(4242);
    // Texts over many of the blocks the filter sums at a time, with a NUL
    // anywhere or none, and short, long and periodic patterns; the count of
    // matches not followed by a byte, that byte being one the text is made
    // of, one it holds nowhere, and the NUL.
    for (int round = 0; round < 300; ++round) {
        std::string text = random_text(random, round % 2 ? "ab" : "a", random() % 20000);
        if (round % 4 != 0 && !text.empty()) {
            text[random() % text.size()] = '\0';
        }
        const std::string pattern =
            round % 3 == 0 ? std::string(1 + random() % 5, 'a')
                           : random_text(random, "ab", 1 + random() % (round % 5 == 0 ? 12 : 3));
        const bool has_nul = text.find('\0') != std::string::npos;
        const auto *t = reinterpret_cast<const unsigned char *>(text.data());
        const auto *p = reinterpret_cast<const unsigned char *>(pattern.data());
        for (const Kernels &kernels : runnable_kernels()) {
            bool ended = !has_nul;
            ASSERT_EQ(kernels.count_to_nul(t, text.size(), p, pattern.size(), ended),
                      reference::count(text, pattern))
                << kernels.name << ": " << pattern << " in " << text.size() << " bytes";
            ASSERT_EQ(ended, has_nul) << kernels.name;
            for (const char excluded_next : {'a', 'b', 'c', '\0'}) {
                ended = !has_nul;
                ASSERT_EQ(kernels.count_to_nul_not_followed_by(
                              t, text.size(), p, pattern.size(),
                              static_cast<unsigned char>(excluded_next), ended),
                          reference::count_not_followed_by(text, pattern, excluded_next))
                    << kernels.name << ": " << pattern << " not followed by " << int(excluded_next)
                    << " in " << text.size() << " bytes";
                ASSERT_EQ(ended, has_nul) << kernels.name;
            }
        }
    }
}

// A pattern that opens with a run of one byte is filtered by its first byte
// unlike that one: every kernel, on runs of 'a' broken by a 'b' now and then,
// and on near misses of such a pattern, against the plain count.
TEST(CountOccurrences, EveryKernelCountsPatternsOpeningWithARun) {
    std::mt19937 random(77);
    std::string text(70000, 'a');
    for (int k = 0; k < 40; ++k) {
        text[random() % text.size()] = 'b';
    }
    const auto *t = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t run = 1; run <= 60; run += 7) {
        for (const std::string &pattern :
             {std::string(run, 'a') + "b", std::string(run, 'a') + "b" + std::string(run, 'a'),
              std::string(run, 'a') + "ba", "b" + std::string(run, 'a')}) {
            const auto *p = reinterpret_cast<const unsigned char *>(pattern.data());
            for (const Kernels &kernels : runnable_kernels()) {
                bool ended = false;
                ASSERT_EQ(kernels.count_to_nul(t, text.size(), p, pattern.size(), ended),
                          reference::count(text, pattern))
                    << kernels.name << ": " << pattern;
            }
        }
    }
    // A candidate that passes such a filter still has the second byte,
    // which the filter skipped, compared.
    std::string near_misses;
    for (int k = 0; k < 2000; ++k) {
        near_misses += k % 3 == 0 ? "aabcd " : "axbcd ";
    }
    const auto *misses = reinterpret_cast<const unsigned char *>(near_misses.data());
    for (const Kernels &kernels : runnable_kernels()) {
        bool ended = false;
        EXPECT_EQ(kernels.count_to_nul(misses, near_misses.size(),
                                       reinterpret_cast<const unsigned char *>("aabcd"), 5, ended),
                  reference::count(near_misses, "aabcd"))
            << kernels.name;
    }
}

// Each runnable kernel's scan that stops where it would leave the rest of
// the text to the two-way count (or at a NUL), by the kernel's name.
using DirectScan = std::size_t (*)(const unsigned char *, std::size_t, const unsigned char *,
                                   std::size_t, unsigned char, std::size_t &);
std::vector<std::pair<std::string, DirectScan>> direct_scans() {
    std::vector<std::pair<std::string, DirectScan>> scans;
    for (const Kernels &kernels : runnable_kernels()) {
        const std::string name = kernels.name;
#if defined(TXTSEARCH_X86)
        if (name == "avx2") {
            scans.push_back({name, avx2::scan_matches<true, false>});
        }
        if (name == "sse2") {
            scans.push_back({name, sse2::scan_matches<true, false>});
        }
#endif
#if defined(TXTSEARCH_NEON)
        if (name == "neon") {
            scans.push_back({name, neon::scan_matches<true, false>});
        }
#endif
        if (name == "portable") {
            scans.push_back({name, portable::scan_matches<true, false>});
        }
    }
    return scans;
}

// The direct scan keeps going where its filter passes no position, and hands
// the text to the two-way count where its comparisons pass their budget, so
// that neither a run of one byte nor a late mismatch costs more than linear
// time: 49 'a', a 'b' and 49 'a' in 1 MiB of 'a' is scanned to its end; in
// 64 KiB of "abab...", a pattern that passes the filter at every other
// position and differs only at its 51st byte is handed over before half.
TEST(CountOccurrences, EveryKernelsDirectScanStopsOnlyWhereItsBudgetIsSpent) {
    std::string run_pattern = std::string(49, 'a') + "b" + std::string(49, 'a');
    std::string late = "";
    for (int k = 0; k < 25; ++k) {
        late += "ab";
    }
    late += "b";
    for (int k = 0; k < 23; ++k) {
        late += "ab";
    }
    late += "b";
    std::string abab;
    while (abab.size() < (std::size_t{64} << 10)) {
        abab += "ab";
    }
    const struct {
        const char *what;
        std::string text;
        std::string pattern;
        bool to_the_end;
    } rows[] = {
        {"a run of 'a'", std::string(std::size_t{1} << 20, 'a'), run_pattern, true},
        {"a late mismatch", abab, late, false},
    };
    for (const auto &row : rows) {
        const auto *t = reinterpret_cast<const unsigned char *>(row.text.data());
        const auto *p = reinterpret_cast<const unsigned char *>(row.pattern.data());
        for (const auto &scan : direct_scans()) {
            SCOPED_TRACE(std::string(row.what) + ", " + scan.first);
            std::size_t stop = 0;
            EXPECT_EQ(scan.second(t, row.text.size(), p, row.pattern.size(), 0, stop), 0u);
            if (row.to_the_end) {
                EXPECT_GE(stop, row.text.size() - 4096);
            } else {
                EXPECT_LT(stop, row.text.size() / 2);
            }
        }
    }
}

// The portable kernel sums its hits in runs of 255 words and looks for the
// NUL in each run it has summed: a NUL at each place around the ends of the
// first runs, in a text of one letter, for every kernel.
TEST(CountToNul, EveryKernelStopsAtANulAroundEachEndOfASummedRun) {
    const unsigned char a = 'a';
    for (std::size_t run_end : {std::size_t{255} * 8, std::size_t{510} * 8}) {
        for (std::size_t nul_at = run_end - 12; nul_at <= run_end + 12; ++nul_at) {
            std::string text(nul_at + 3000, 'a');
            text[nul_at] = '\0';
            const auto *t = reinterpret_cast<const unsigned char *>(text.data());
            for (const Kernels &kernels : runnable_kernels()) {
                bool ended = false;
                ASSERT_EQ(kernels.count_to_nul(t, text.size(), &a, 1, ended), nul_at)
                    << kernels.name << ": the NUL at " << nul_at;
                ASSERT_TRUE(ended) << kernels.name;
            }
        }
    }
}

TEST(CountOccurrences, EveryKernelHandlesPeriodicPatternsInPeriodicText) {
    const std::string as(100000, 'a');
    std::string abs;
    for (int i = 0; i < 50000; ++i) {
        abs += "ab";
    }
    const struct {
        const std::string &text;
        std::string pattern;
        std::size_t count;
    } table[] = {
        {as, std::string(99, 'a'), 100000 - 98},
        {as, "aa", 99999},
        {as, std::string(49, 'a') + "b" + std::string(49, 'a'), 0},
        {abs, "abababab", 50000 - 3},
        {abs, "ababababb", 0},
    };
    for (const auto &row : table) {
        EXPECT_EQ(count_occurrences(row.text.c_str(), row.pattern.c_str()), int(row.count))
            << row.pattern;
        for (const Kernels &kernels : runnable_kernels()) {
            EXPECT_EQ(count_in(row.text, row.pattern, kernels.count), row.count)
                << kernels.name << ": " << row.pattern;
        }
    }
}

// Folds bytes with span in pieces of at most piece bytes and returns the text
// up to the NUL that ends it.
std::string folded_by(Fold (*span)(char *, Fold, std::size_t), const std::string &bytes,
                      std::size_t piece = std::string::npos) {
    std::vector<char> buffer(bytes.begin(), bytes.end());
    buffer.push_back('\0');
    Fold fold = {0, 0};
    while (fold.read < bytes.size()) {
        const std::size_t end = std::min(bytes.size(), fold.read + std::min(piece, bytes.size()));
        fold = span(buffer.data(), fold, end);
        // The contract every kernel's fold keeps: it comes at least to end,
        // at most one byte past it, and writes no more than it read.
        EXPECT_GE(fold.read, end);
        EXPECT_LE(fold.read, end + 1);
        EXPECT_LE(fold.written, fold.read);
    }
    buffer[fold.written] = '\0';
    return std::string(buffer.data(), fold.written);
}

std::string folded(const std::string &bytes) {
    std::vector<char> buffer(bytes.begin(), bytes.end());
    buffer.push_back('\0');
    const std::size_t size = fold_line_ends(buffer.data(), bytes.size());
    EXPECT_EQ(buffer[size], '\0');
    return std::string(buffer.data(), size);
}

TEST(FoldLineEnds, FoldsEachCrLfPairAndKeepsLoneCrAndLf) {
    const struct {
        std::string bytes;
        std::string folded;
    } table[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"\r\r\n", "\r\n"},
        {"a\rb", "a\rb"},
        {"a\nb", "a\nb"},
        {"", ""},
        {"\r", "\r"},
        {"\r\n\r\n\r\n", "\n\n\n"},
        {"\n\r", "\n\r"},
        {std::string("a\r\n\0b\r\n", 7), std::string("a\n\0b\n", 5)},
        {"0123456789abcde\r\nx", "0123456789abcde\nx"},
    };
    for (const auto &row : table) {
        EXPECT_EQ(reference::shifting_fold(row.bytes), row.folded);
        for (const Kernels &kernels : runnable_kernels()) {
            EXPECT_EQ(folded_by(kernels.fold, row.bytes), row.folded) << kernels.name;
        }
        EXPECT_EQ(folded(row.bytes), row.folded);
    }
}

TEST(FoldLineEnds, AgreesWithTheShiftingPassOnVariedInput) {
    std::mt19937 random(777);
    const std::string alphabets[] = {"\r\n", "\r\na", "abcdefghijklmno\r\n",
                                     std::string("\r\n\0x", 4)};
    for (const std::string &alphabet : alphabets) {
        for (int round = 0; round < 300; ++round) {
            const std::string bytes = random_text(random, alphabet, random() % 200);
            const std::string expected = reference::shifting_fold(bytes);
            ASSERT_EQ(folded(bytes), expected);
            for (const Kernels &kernels : runnable_kernels()) {
                ASSERT_EQ(folded_by(kernels.fold, bytes), expected) << kernels.name;
                ASSERT_EQ(folded_by(kernels.fold, bytes, 1 + random() % 40), expected)
                    << kernels.name;
            }
        }
    }
    // CR LF at every place relative to a 16- and a 32-byte block.
    for (std::size_t at = 0; at < 72; ++at) {
        std::string bytes(80, 'x');
        bytes[at] = '\r';
        bytes[at + 1] = '\n';
        bytes[79] = '\r';
        for (const Kernels &kernels : runnable_kernels()) {
            ASSERT_EQ(folded_by(kernels.fold, bytes), reference::shifting_fold(bytes))
                << kernels.name << " " << at;
        }
    }
}

// Searches bytes as the dialogue does, on either route, with kernels; with
// text_after, what the buffer holds up to its first NUL afterwards.
std::size_t searched(const std::string &bytes, const std::string &pattern, bool fold_first,
                     const Kernels &kernels, std::string *text_after = nullptr) {
    std::vector<char> buffer(bytes.begin(), bytes.end());
    buffer.push_back('\0');
    const auto *p = reinterpret_cast<const unsigned char *>(pattern.data());
    const std::size_t got =
        fold_first
            ? count_folding(buffer.data(), bytes.size(), p, pattern.size(), kernels)
            : count_as_read(buffer.data(), bytes.size(), {p, pattern.size(), false, 0}, kernels);
    if (text_after != nullptr) {
        *text_after = std::string(buffer.data());
    }
    return got;
}

// Both routes, the fold and the count of the text as read, against the
// shifting fold followed by a plain count. The folding route leaves the text
// folded up to the first NUL, where the count ends.
void expect_both_routes_agree(const std::string &bytes, const std::string &pattern) {
    const std::string folded_text = reference::shifting_fold(bytes);
    const std::size_t expected = reference::count(folded_text, pattern);
    for (const Kernels &kernels : runnable_kernels()) {
        std::string text_after;
        ASSERT_EQ(searched(bytes, pattern, true, kernels, &text_after), expected)
            << kernels.name << ": " << pattern;
        ASSERT_EQ(text_after, folded_text.substr(0, folded_text.find('\0'))) << kernels.name;
        if (pattern.find_first_of("\r\n") == std::string::npos) {
            ASSERT_EQ(searched(bytes, pattern, false, kernels), expected)
                << kernels.name << ": " << pattern;
        }
        // The count that leaves the text as it was read.
        std::vector<char> buffer(bytes.begin(), bytes.end());
        buffer.push_back('\0');
        ASSERT_EQ(count_as_folded(buffer.data(), bytes.size(),
                                  reinterpret_cast<const unsigned char *>(pattern.data()),
                                  pattern.size(), kernels),
                  expected)
            << kernels.name << ": " << pattern;
    }
}

const std::size_t stretch = search_stretch;

TEST(SearchText, BothRoutesGiveTheCountOfFoldingThenCounting) {
    std::mt19937 random(99);
    // Texts over several of the stretches the pass works on, with pairs and
    // matches across their borders, with and without a NUL.
    for (int round = 0; round < 8; ++round) {
        std::string bytes =
            random_text(random, round % 2 ? "ab\r\n" : "a\r\n", 300000 + random() % 100000);
        if (round % 3 == 0) {
            bytes[150000 + random() % 200000] = '\0';
        }
        expect_both_routes_agree(bytes, random_text(random, "ab\r\n", 1 + random() % 6));
        expect_both_routes_agree(bytes, random_text(random, "ab", 1 + random() % 6));
    }
}

TEST(SearchText, PairsNulsAndMatchesOnEveryStretchBoundary) {
    // Each of them placed at every offset around the first and second border.
    for (std::size_t border : {stretch, 2 * stretch}) {
        for (std::size_t offset = border - 6; offset <= border + 6; ++offset) {
            std::string bytes(2 * stretch + 64, 'x');
            bytes.replace(offset, 2, "\r\n");
            expect_both_routes_agree(bytes, "x\nx");
            expect_both_routes_agree(bytes, "xx\r");
            expect_both_routes_agree(bytes, "\r");
            expect_both_routes_agree(bytes, "xxxxx");

            // A lone CR whose next byte, an x, lies past the stretch's end.
            bytes.assign(2 * stretch + 64, 'x');
            bytes[offset] = '\r';
            expect_both_routes_agree(bytes, "\r");
            expect_both_routes_agree(bytes, "x\r");

            bytes.assign(2 * stretch + 64, 'y');
            bytes.replace(offset, 4, "abca");
            expect_both_routes_agree(bytes, "abca");
            expect_both_routes_agree(bytes, "a");
            bytes[offset + 2] = '\0';
            expect_both_routes_agree(bytes, "abca");
            expect_both_routes_agree(bytes, "yab");
        }
    }
}

TEST(CountInLoadedText, EmptyTextAndEmptySearchStringCountNothing) {
    std::string empty;
    EXPECT_EQ(count_in_loaded_text(&empty[0], 0, "a"), 0);
    std::string text = "a\r\na";
    EXPECT_EQ(count_in_loaded_text(&text[0], text.size(), ""), 0);
    text = "a\r\r\na\r";
    EXPECT_EQ(count_in_loaded_text(&text[0], text.size(), "\r"), 2);
}

TEST(ReadLine, StoresOneLineAndTellsTooLongFromMissing) {
    const struct {
        std::string input;
        Line result;
        std::size_t length;
        std::string stored;
        const char *left;
        bool cr_lf_ends_line = false;
    } table[] = {
        // Where a pipe's lines may end in CR LF (Windows), the pair ends the
        // line, also right at the capacity; a CR elsewhere is a byte.
        {"name\r\nrest", Line::read, 4, "name", "rest", true},
        {"12345\r\n", Line::read, 5, "12345", "", true},
        {"a\rb\r\r\n", Line::read, 4, "a\rb\r", "", true},
        {"last\r", Line::read, 5, "last\r", "", true},
        {"name\r\nrest", Line::read, 5, "name\r", "rest", false},
        {"a\x1a"
         "b\n",
         Line::read, 3,
         "a\x1a"
         "b",
         "", true},
        {"name\nrest", Line::read, 4, "name", "rest"},
        {"\nrest", Line::read, 0, "", "rest"},
        {"last", Line::read, 4, "last", ""},
        {"", Line::missing, 0, "", ""},
        {"12345\n", Line::read, 5, "12345", ""},
        {"123456\n", Line::too_long, 5, "12345", "\n"},
        {"a b\tc\n", Line::read, 5, "a b\tc", ""},
        {std::string("a\0b\n", 4), Line::read, 3, std::string("a\0b", 3), ""},
    };
    for (const auto &row : table) {
        std::istringstream in(row.input);
        char buffer[6];
        const Answer got = read_line(in, buffer, sizeof buffer, row.cr_lf_ends_line);
        EXPECT_EQ(got.line, row.result) << row.input;
        EXPECT_EQ(got.length, row.length) << row.input;
        EXPECT_EQ(std::string(buffer, got.length), row.stored) << row.input;
        EXPECT_EQ(buffer[got.length], '\0') << row.input;
        std::string rest((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(rest, row.left) << row.input;
    }
}

// A piped line's answer (Windows): its CR LF ends it, and a lone UTF-16
// surrogate makes it unreadable, as at a console, unless the answer is too
// long to take before it comes.
TEST(PipedAnswer, ALoneSurrogateIsUnreadableAsAtAConsole) {
    const std::size_t none = std::string::npos;
    const struct {
        const char *what;
        std::string text;
        std::size_t lone_surrogate_at;
        Line result;
        std::string stored;
    } table[] = {
        {"a line ended by CR LF", "abc\r\n", none, Line::read, "abc"},
        {"a lone surrogate first", "\xed\xa0\x80.txt\r\n", 0, Line::unreadable, ""},
        {"a lone surrogate right after the most that fits", "abcde\xed\xa0\x80\r\n", 5,
         Line::unreadable, ""},
        {"too long before the surrogate", "abcdef\xed\xa0\x80\r\n", 6, Line::too_long, "abcde"},
        {"the three bytes of a surrogate that came as UTF-8 bytes", "\xed\xa0\x80\n", none,
         Line::read, "\xed\xa0\x80"},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        char buffer[6];
        const Answer got =
            piped_answer({row.text, row.lone_surrogate_at, false}, buffer, sizeof buffer);
        EXPECT_EQ(got.line, row.result);
        EXPECT_EQ(std::string(buffer), row.stored);
    }
}

// A line longer than the units looked at keeps as many as there is room
// for, and no more, and counts every unit it saw.
TEST(ConsoleLine, KeepsAtMostTheUnitsItHasRoomFor) {
    ConsoleLine line{};
    const std::wstring units(600, L'a');
    take_console_units(line, units.data(), units.size());
    EXPECT_EQ(line.kept, console_line_units);
    EXPECT_EQ(line.seen, units.size());
    EXPECT_FALSE(line.whole);
}

// A console line from the units a console hands over, in the reads given.
Answer console_line_of(const std::vector<std::wstring> &reads, char *buffer, std::size_t capacity,
                       bool &whole) {
    ConsoleLine line{};
    for (const std::wstring &read : reads) {
        if (line.whole) {
            ADD_FAILURE() << "a unit read after the line was whole";
        }
        take_console_units(line, read.data(), read.size());
    }
    whole = line.whole;
    return console_answer(line, buffer, capacity);
}

TEST(ConsoleLine, EndsAtEntersCrLfAndKeepsEveryOtherUnit) {
    const std::wstring e_acutes(128, L'\u00e9'); // 2 bytes each in UTF-8
    const struct {
        const char *what;
        std::vector<std::wstring> reads;
        Line result;
        std::string stored;
        bool whole;
    } table[] = {
        {"a line", {L"abc\r\n"}, Line::read, "abc", true},
        {"over three reads, Enter split", {L"ab", L"c\r", L"\n"}, Line::read, "abc", true},
        {"a typed line feed", {L"a\nb\r\n"}, Line::read, "a\nb", true},
        {"a CR that Enter does not follow", {L"a\rb\r\r\n"}, Line::read, "a\rb\r", true},
        {"Enter alone", {L"\r\n"}, Line::read, "", true},
        {"Ctrl+Z first ends the input",
         {L"\x1a"
          L"abc\r\n"},
         Line::missing,
         "",
         true},
        {"Ctrl+Z later is a unit", {L"a\x1a\r\n"}, Line::read, "a\x1a", true},
        {"Ctrl+Z in a later read", {L"a", L"\x1a\r\n"}, Line::read, "a\x1a", true},
        {"the console gone at once", {}, Line::missing, "", false},
        {"the console gone after a CR", {L"a\r"}, Line::read, "a\r", false},
        {"longer than the units looked at, read to Enter",
         {std::wstring(300, L'a'), std::wstring(300, L'a'), L"\r\n"},
         Line::too_long,
         "",
         true},
        {"127 two-byte letters and .txt: 258 bytes",
         {e_acutes.substr(1) + L".txt\r\n"},
         Line::read,
         std::string(),
         true},
        {"127 two-byte letters and a.txt: 259 bytes, the most that fits",
         {e_acutes.substr(1) + L"a.txt\r\n"},
         Line::read,
         std::string(),
         true},
        {"128 two-byte letters and .txt: 260 bytes",
         {e_acutes + L".txt\r\n"},
         Line::too_long,
         "",
         true},
        {"a pair of surrogates",
         {std::wstring{0xd83d, 0xde00} + L"\r\n"},
         Line::read,
         "\xf0\x9f\x98\x80",
         true},
        {"the first pair of surrogates",
         {std::wstring{0xd800, 0xdc00} + L"\r\n"},
         Line::read,
         "\xf0\x90\x80\x80",
         true},
        {"a lone high surrogate",
         {std::wstring{L'a', 0xd800, L'b'} + L"\r\n"},
         Line::unreadable,
         "",
         true},
        {"a lone low surrogate", {std::wstring{0xdc00} + L"\r\n"}, Line::unreadable, "", true},
        {"the last lone low surrogate",
         {std::wstring{0xdfff} + L"\r\n"},
         Line::unreadable,
         "",
         true},
        {"a high surrogate last", {std::wstring{0xd800} + L"\r\n"}, Line::unreadable, "", true},
        {"a high surrogate before a unit above the low ones",
         {std::wstring{0xd800, 0xe000} + L"\r\n"},
         Line::unreadable,
         "",
         true},
        {"U+07FF, the last of two bytes", {L"\u07ff\r\n"}, Line::read, "\xdf\xbf", true},
        {"U+0800, the first of three bytes", {L"\u0800\r\n"}, Line::read, "\xe0\xa0\x80", true},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        char buffer[260];
        bool whole = false;
        const Answer got = console_line_of(row.reads, buffer, sizeof buffer, whole);
        EXPECT_EQ(got.line, row.result);
        EXPECT_EQ(whole, row.whole);
        if (row.result == Line::read && !row.stored.empty()) {
            EXPECT_EQ(std::string(buffer, got.length), row.stored);
        }
        EXPECT_EQ(buffer[got.line == Line::read ? got.length : 0], '\0');
    }
    char buffer[260];
    bool whole = false;
    const Answer name = console_line_of({e_acutes.substr(1) + L".txt\r\n"}, buffer, 260, whole);
    std::string expected;
    for (int i = 0; i < 127; ++i) {
        expected += "\xc3\xa9";
    }
    EXPECT_EQ(std::string(buffer, name.length), expected + ".txt");
}

TEST(NamesAFile, ANameWithANulNamesNone) {
    const struct {
        std::string typed;
        bool names;
    } table[] = {
        {"one.txt", true},
        {std::string("one.txt\0*?|<>", 13), false},
        {std::string("one\0.txt", 8), false},
        {std::string("\0", 1), false},
        {"", true},
        {"what?.txt", false},
    };
    for (const auto &row : table) {
        EXPECT_EQ(names_a_file(row.typed.c_str(), row.typed.size()), row.names)
            << '"' << row.typed << '"';
    }
}

TEST(NamesADevice, ReservedNamesInAnyFolderCaseOrExtension) {
    const struct {
        const char *name;
        bool device;
    } table[] = {
        {"CON", true},
        {"prn", true},
        {"Aux", true},
        {"nul.txt", true},
        {"NUL.TXT.txt", true},
        {"com1", true},
        {"COM9.txt", true},
        {"lpt1.txt", true},
        {"C:\\docs\\aux.txt", true},
        {"d:nul", true},
        {"sub/con.txt", true},
        {"com1 .txt", true},
        {"C:\\com1:", true},
        {"C:\\nul:", true},
        {"C:\\nul:.txt", true},
        {"C:\\con:", true},
        {"C:\\docs:old.txt", false},
        {"COM\xc2\xb9.txt", true}, // COM and a superscript 1
        {"lpt\xc2\xb3", true},
        {"LPT\xc2\xb2 .txt", true},
        {"COM\xc2\xb4.txt", false}, // an acute accent, no superscript
        {"COM\xc2\xb9\xc2\xb9", false},
        {"com0", false},
        {"COM10.txt", false},
        {"lpt", false},
        {"console.txt", false},
        {"nul1.txt", false},
        {"anul.txt", false},
        {"aux\\notes.txt", false},
        {"", false},
        {"a.txt", false},
    };
    for (const auto &row : table) {
        EXPECT_EQ(names_a_device(row.name), row.device) << row.name;
    }
}

TEST(TextBuffer, HoldsAsManyBytesAsAsked) {
    for (std::size_t bytes : {std::size_t{1}, std::size_t{4096}, std::size_t{128} << 10,
                              (std::size_t{1} << 20) + 1, (std::size_t{5} << 20) + 1}) {
        char *buffer = allocate_text_buffer(bytes);
        ASSERT_NE(buffer, nullptr);
        if (bytes >= page_aligned_from) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer) % page, 0u) << bytes;
        }
        std::memset(buffer, 'x', bytes);
        EXPECT_EQ(buffer[bytes - 1], 'x');
        release_text_buffer(buffer, bytes);
    }
}

#if !defined(_WIN32)
// The loader on POSIX files, pipes and FIFOs.

// A folder of its own for the loader's files, removed with what it holds.
struct Scratch {
    std::string file(const std::string &name, const std::string &bytes) const {
        const std::string at = folder.path + "/" + name;
        tests::write_file(at, bytes);
        return at;
    }
    tests::TempDir folder;
    const std::string &path = folder.path;
};

// What the loader made of file, or the Load it failed with, as "!<n>".
std::string loaded(Load (*load)(File &, Text &), File file) {
    Text text = {nullptr, 0, 0};
    const Load got = load(file, text);
    std::string result = got == Load::done ? std::string(text.buffer, text.size)
                                           : "!" + std::to_string(static_cast<int>(got));
    if (got == Load::done) {
        EXPECT_EQ(text.buffer[text.size], '\0');
        EXPECT_LT(text.size, text.capacity);
    }
    release_text_buffer(text.buffer, text.capacity);
    close_file(file);
    return result;
}

File opened(const std::string &path) {
    File file;
    EXPECT_EQ(open_file(path.c_str(), file), Opened::file) << path;
    return file;
}

std::string bytes_of_length(std::size_t length) {
    std::mt19937 random(length);
    return random_text(random, "ab\r\n", length);
}

TEST(LoadFile, ReadsAStatedLengthWhole) {
    Scratch scratch;
    for (std::size_t length : {std::size_t{1}, std::size_t{5000}, std::size_t{300000}}) {
        const std::string bytes = bytes_of_length(length);
        EXPECT_EQ(loaded(load_file, opened(scratch.file("a.txt", bytes))), bytes) << length;
    }
    EXPECT_EQ(loaded(load_file, opened(scratch.file("empty.txt", ""))), "");
}

TEST(LoadFile, AFileShorterThanItsStatedLengthIsUnreadable) {
    Scratch scratch;
    const auto stated_twenty = [](File &file, Text &text) { return read_stated(file, 20, text); };
    EXPECT_EQ(loaded(stated_twenty, opened(scratch.file("a.txt", "ten bytes!"))),
              "!" + std::to_string(static_cast<int>(Load::unreadable)));
}

TEST(LoadFile, ReadsAFileOfNoStatedLengthToItsEndAcrossEveryGrowth) {
    Scratch scratch;
    // From the loader's own first buffer, and from one so small that it
    // grows many times; each growth must keep all that was read.
    const std::size_t lengths[] = {0, 1, unstated_first_capacity - 1, unstated_first_capacity,
                                   3 * unstated_first_capacity + 7};
    for (std::size_t length : lengths) {
        const std::string bytes = bytes_of_length(length);
        const std::string path = scratch.file("a.txt", bytes);
        const auto from_the_first = [](File &file, Text &text) {
            return read_to_end(file, unstated_first_capacity, text);
        };
        const auto from_16 = [](File &file, Text &text) { return read_to_end(file, 16, text); };
        EXPECT_EQ(loaded(from_the_first, opened(path)), bytes) << length;
        EXPECT_EQ(loaded(from_16, opened(path)), bytes) << length;
    }
}

TEST(LoadFile, AReadThatWouldWaitEndsTheLoadAtOnce) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    ASSERT_EQ(write(ends[1], "some", 4), 4);
    const auto from_16 = [](File &file, Text &text) { return read_to_end(file, 16, text); };
    // The writer is still there, with nothing more to say.
    EXPECT_EQ(loaded(from_16, File{ends[0]}),
              "!" + std::to_string(static_cast<int>(Load::unreadable)));
    close(ends[1]);
}

TEST(OpenFile, NeverWaitsAndTellsTheKindOfWhatItOpened) {
    Scratch scratch;
    const std::string fifo = scratch.path + "/pipe.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        Opened opened;
        FileKind kind;
    } table[] = {
        {scratch.file("a.txt", "x"), Opened::file, FileKind::regular},
        {scratch.path, Opened::file, FileKind::directory},
        {fifo, Opened::file, FileKind::special}, // no writer: a blocking open would wait
        {"/dev/null", Opened::file, FileKind::special},
        {scratch.path + "/missing.txt", Opened::failed, FileKind::special},
        {"", Opened::failed, FileKind::special},
    };
    for (const auto &row : table) {
        File file;
        ASSERT_EQ(open_file(row.path.c_str(), file), row.opened) << row.path;
        if (row.opened == Opened::file) {
            EXPECT_EQ(kind_of(file), row.kind) << row.path;
            close_file(file);
        }
    }
}
#endif

// The kernel this run's CPU should get: what the run says, where it runs
// under a CPU model, or else, on x86, the widest that /proc/cpuinfo reports;
// "" where neither tells.
std::string expected_kernel() {
    const char *set = std::getenv("TXTSEARCH_EXPECTED_KERNEL");
    if (set != nullptr && *set != '\0') {
        return set;
    }
#if defined(TXTSEARCH_X86)
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("flags", 0) == 0) {
            const std::string flags = line + " ";
            return flags.find(" avx2 ") != std::string::npos   ? "avx2"
                   : flags.find(" sse2 ") != std::string::npos ? "sse2"
                                                               : "portable";
        }
    }
#endif
    return "";
}

TEST(FastestKernels, IsTheWidestThisCpuHas) {
    const std::string expected = expected_kernel();
    if (expected.empty()) {
        GTEST_SKIP() << "nothing tells which kernel this CPU should get";
    }
    EXPECT_STREQ(fastest_kernels().name, expected.c_str());
    // The widest first: each kernel the CPU runs comes before the narrower.
    EXPECT_STREQ(runnable_kernels().front().name, expected.c_str());
    EXPECT_STREQ(compiled_kernels[sizeof compiled_kernels / sizeof compiled_kernels[0] - 1].name,
                 "portable");
}

TEST(LoadFile, TheLengthMustFitASigned32BitLong) {
    EXPECT_TRUE(within_file_size_limit(0));
    EXPECT_TRUE(within_file_size_limit(2147483647LL));
    EXPECT_FALSE(within_file_size_limit(2147483648LL));
#if !defined(_WIN32)
    // A file that states 2 GiB is refused before any buffer is sought.
    Scratch scratch;
    const std::string path = scratch.file("big.txt", "x");
    ASSERT_EQ(truncate(path.c_str(), 2147483648LL), 0);
    EXPECT_EQ(loaded(load_file, opened(path)),
              "!" + std::to_string(static_cast<int>(Load::too_large)));
#endif
}

} // namespace
