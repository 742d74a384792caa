// Writes English-like text to standard output: lines of common words, of
// lengths from 0 to about 130 bytes, ended with CR LF (or LF alone with --lf), until the given
// number of MiB is reached. Used by the benchmarks to make their files.
//
//   make_text MIB [--lf]
//   make_text MIB --repeat CHAR   (MIB of one character, no line ends)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_text MIB [--lf | --repeat CHAR]\n");
        return 2;
    }
    const long long total = std::atoll(argv[1]) << 20;
    const bool repeat = argc > 3 && std::strcmp(argv[2], "--repeat") == 0;
    const char *line_end = argc > 2 && std::strcmp(argv[2], "--lf") == 0 ? "\n" : "\r\n";
    std::string out;
    if (repeat) {
        out.assign(static_cast<std::size_t>(total), argv[3][0]);
        std::fwrite(out.data(), 1, out.size(), stdout);
        return 0;
    }
    static const char *const words[] = {
        "the",   "of",      "and",    "to",     "a",     "in",      "is",      "it",     "you",
        "that",  "he",      "was",    "for",    "on",    "are",     "with",    "as",     "his",
        "they",  "be",      "at",     "one",    "have",  "this",    "from",    "or",     "had",
        "by",    "word",    "but",    "what",   "some",  "we",      "can",     "out",    "other",
        "were",  "all",     "there",  "when",   "up",    "use",     "your",    "how",    "said",
        "an",    "each",    "she",    "which",  "do",    "their",   "time",    "if",     "will",
        "way",   "about",   "many",   "then",   "them",  "write",   "would",   "like",   "so",
        "these", "her",     "long",   "make",   "thing", "see",     "him",     "two",    "has",
        "look",  "more",    "day",    "could",  "go",    "come",    "did",     "number", "sound",
        "no",    "most",    "people", "my",     "over",  "know",    "water",   "than",   "call",
        "first", "who",     "may",    "down",   "side",  "been",    "now",     "find",   "other",
        "Theme", "weather", "mother", "gather", "lathe", "breathe", "thermal", "athlete"};
    const std::size_t word_count = sizeof words / sizeof words[0];
    std::mt19937 random(2026);
    std::string line;
    out.reserve(1 << 20);
    long long written = 0;
    while (written < total) {
        line.clear();
        // Lines of 1 to about 130 bytes, so that where the line ends fall
        // cannot be predicted.
        const std::size_t length = random() % 128;
        while (line.size() < length) {
            line += words[random() % word_count];
            line += random() % 12 == 0 ? ", " : " ";
        }
        if (!line.empty()) {
            line.back() = '.';
        }
        line += line_end;
        out += line;
        if (out.size() >= (1 << 20) || written + static_cast<long long>(out.size()) >= total) {
            const std::size_t n = static_cast<std::size_t>(
                std::min<long long>(static_cast<long long>(out.size()), total - written));
            std::fwrite(out.data(), 1, n, stdout);
            written += static_cast<long long>(n);
            out.clear();
        }
    }
    return 0;
}
