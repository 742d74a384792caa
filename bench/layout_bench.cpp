// layout_bench: the layout engine's own time, natively, on a declaration
// of 500 lines laid out on the twelve ABIs and written as the page's JSON
// (everywhere_json), for bench/layout.js to set the page's time beside.
//
//   layout_bench --write FILE    writes the 500-line declaration to FILE
//   layout_bench FILE [ROUNDS]   the median of ROUNDS layouts of FILE, in ms
#include "layout/everywhere.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fifty records of ten lines each, of every kind of member the engine
// reads: fundamental types, aliases, arrays, bit-field runs, every tenth
// a record before it, pointers.
std::string declaration() {
    static const char *const types[] = {"char",   "short",         "int",   "long",   "long long",
                                        "double", "std::uint16_t", "float", "void *", "bool"};
    std::ostringstream out;
    for (int r = 0; r < 50; ++r) {
        out << "struct R" << r << " {\n";
        for (int m = 0; m < 8; ++m) {
            int k = (r * 7 + m * 3) % 10;
            out << "    ";
            if (m == 3 || m == 4) {
                out << "unsigned int b" << m << " : " << 1 + (r + m) % 9 << ";\n";
            } else if (m == 5 && r % 10 == 9) {
                out << "R" << r - 9 << " inner;\n";
            } else if (m == 6) {
                out << types[k] << " a" << m << "[" << 1 + r % 5 << "];\n";
            } else {
                out << types[k] << " m" << m << ";\n";
            }
        }
        out << "};\n";
    }
    return out.str();
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--write") {
        std::ofstream(argv[2]) << declaration();
        return 0;
    }
    if (argc < 2) {
        std::cerr << "usage: layout_bench --write FILE | FILE [ROUNDS]\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::ostringstream text;
    text << in.rdbuf();
    int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
    std::vector<double> ms;
    std::size_t length = 0;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        length += layout::everywhere_json(text.str(), "").size();
        auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::cout << "native: " << ms[ms.size() / 2] << " ms (median of " << rounds << ", "
              << length / rounds << " bytes of JSON)\n";
    return length == 0 ? 1 : 0;
}
