// In-process figures for txtsearch's hot loops, each beside a baseline
// measured in the same run: the fold against memcpy of the same buffer, the
// count against memchr over it.

#include "txtsearch/txtsearch.cpp"

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace txtsearch;

namespace {

// 64 MiB, that is 67,108,864 bytes: the exact length of the text, and what report() counts for
// each iteration.
const std::size_t text_size = std::size_t{64} << 20;

// English-like lines of 0 to about 130 bytes with CR LF line ends.
const std::string &crlf_text() {
    // Built once, on the first call, which each benchmark makes before its timed loop; later calls
    // return the same string.
    static const std::string text = [] {
        static const char *const words[] = {"the",  "of",    "and",   "to",      "a",     "in",
                                            "is",   "it",    "you",   "that",    "he",    "was",
                                            "for",  "on",    "are",   "with",    "as",    "his",
                                            "they", "water", "other", "weather", "their", "there"};
        // The fixed seed gives the same text on every run, so figures can be compared between
        // runs.
        std::mt19937 random(1);
        std::string t;
        t.reserve(text_size + 128);
        while (t.size() < text_size) {
            std::string line;
            const std::size_t length = random() % 128;
            // The last word may overshoot: with length 127, a line of 126 bytes still takes
            // "weather " and ends at 134. Length 0 leaves a bare CR LF.
            while (line.size() < length) {
                line += words[random() % (sizeof words / sizeof words[0])];
                line += ' ';
            }
            t += line + "\r\n";
        }
        // Cuts the overshoot of the last line, perhaps inside a word or between CR and LF.
        t.resize(text_size);
        return t;
    }();
    return text;
}

void report(benchmark::State &state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text_size));
}

void BM_memcpy_baseline(benchmark::State &state) {
    const std::string &text = crlf_text();
    std::vector<char> buffer(text_size + 1);
    for (auto _ : state) {
        std::memcpy(buffer.data(), text.data(), text_size);
        // These two make the copy count as observed; without them the compiler could drop it.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    report(state);
}

// Each round restores the text, untimed, and folds it.
template <std::size_t (*fold)(char *, std::size_t)> void BM_fold(benchmark::State &state) {
    const std::string &text = crlf_text();
    std::vector<char> buffer(text_size + 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buffer.data(), text.data(), text_size);
        // Uses the buffer's one extra byte, set again each round because fold may write to the
        // buffer.
        buffer[text_size] = '\0';
        state.ResumeTiming();
        benchmark::DoNotOptimize(fold(buffer.data(), text_size));
        benchmark::ClobberMemory();
    }
    report(state);
}

void BM_memchr_baseline(benchmark::State &state) {
    const std::string &text = crlf_text();
    for (auto _ : state) {
        // The text holds no zero byte, so memchr finds nothing and scans all of it; an early hit
        // would end the scan and inflate the rate.
        benchmark::DoNotOptimize(std::memchr(text.data(), '\0', text_size));
    }
    report(state);
}

void BM_count_the(benchmark::State &state) {
    const std::string &text = crlf_text();
    for (auto _ : state) {
        // Matches are frequent: 6 of the 24 words contain "the", such as "other" and "weather".
        benchmark::DoNotOptimize(count_occurrences(text.c_str(), "the"));
    }
    report(state);
}

void BM_two_way_count_the(benchmark::State &state) {
    const std::string &text = crlf_text();
    const auto *t = reinterpret_cast<const unsigned char *>(text.data());
    for (auto _ : state) {
        // Same text and needle as BM_count_the, but with both lengths passed; 3 leaves out the
        // literal's NUL.
        benchmark::DoNotOptimize(
            two_way::count(t, text_size, reinterpret_cast<const unsigned char *>("the"), 3));
    }
    report(state);
}

BENCHMARK(BM_memcpy_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_fold, fold_line_ends)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_memchr_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_count_the)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_two_way_count_the)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
