// structlayout: reads a C++ declaration of records (struct, class, union,
// with their enums and aliases) on standard input and writes, for each
// named record, how each of twelve ABIs lays it out: its size and
// alignment, each member's offset, size and alignment, each bit-field's
// bytes and mask, each gap with its reason. ABIs that lay a record out
// alike share one table. With --json it writes the same as one JSON object.
//
// The layouts come from the engine in layout/, which tests/layout_proof
// checks against each ABI's own compiler.
//
// At a Windows console it reads the lines typed up to Ctrl+Z, and where the
// window is its own, keeps it open at the end until Enter.
//
// Exit status: 0 after the layouts; 1 after a one-line message on standard
// error for a declaration the engine does not take (its line, column and
// why), an unknown argument, or output that cannot be written.

#include "common/console.hpp"
#include "layout/abi.hpp"
#include "layout/everywhere.hpp"
#include "layout/lay_out.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

using layout::hex_bytes;
using layout::RecordOnAbis;

// A member's name as a table shows it.
std::string shown_name(const layout::MemberLayout &m) {
    std::string indent(static_cast<std::size_t>(m.depth) * 2, ' ');
    if (m.base) {
        return indent + "base " + m.path;
    }
    return indent + (m.path.empty() ? "(unnamed)" : m.path) + " (" + m.type + ")";
}

// Where a bit-field's bits lie: the bytes they touch and the mask there.
std::string bit_field_place(const layout::RecordLayout &r, const layout::MemberLayout &m,
                            const layout::Abi &abi) {
    std::size_t first = static_cast<std::size_t>(m.bit / 8);
    std::size_t last = static_cast<std::size_t>((m.bit + m.width - 1) / 8);
    std::string where = first == last
                            ? "byte " + std::to_string(first)
                            : "bytes " + std::to_string(first) + "-" + std::to_string(last);
    (void)r;
    return where + ", mask " + hex_bytes(layout::mask_span(m, abi), 0, last - first);
}

std::string right(const std::string &text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The table of one layout: members and gaps in the order of their offsets.
void write_table(std::ostream &out, const layout::RecordLayout &r, const layout::Abi &abi) {
    out << "  size " << r.size << ", alignment " << r.align << "\n";
    out << "  offset   size  align  member\n";
    std::size_t gap = 0;
    auto gaps_before = [&](std::uint64_t offset) {
        while (gap < r.gaps.size() && r.gaps[gap].offset < offset) {
            const auto &g = r.gaps[gap++];
            out << "  " << right(std::to_string(g.offset), 6) << ' '
                << right(std::to_string(g.size), 6) << "         gap: " << g.reason << "\n";
        }
    };
    for (const auto &m : r.members) {
        gaps_before(m.bit_field ? m.bit / 8 + 1 : m.offset + 1);
        out << "  " << right(std::to_string(m.offset), 6) << ' ' << right(std::to_string(m.size), 6)
            << ' ' << right(std::to_string(m.align), 6) << "  " << shown_name(m);
        if (m.bit_field) {
            out << ": " << bit_field_place(r, m, abi);
        }
        out << "\n";
    }
    gaps_before(r.size + 1);
}

// The ABIs a group holds, a line each: its target and its words.
std::string abi_names(const std::vector<std::size_t> &group) {
    std::string out;
    for (std::size_t k : group) {
        const layout::Abi &abi = layout::abis()[k];
        std::string target = abi.target;
        out += "    " + target + std::string(target.size() < 27 ? 27 - target.size() : 1, ' ') +
               abi.words + "\n";
    }
    return out;
}

void write_tables(std::ostream &out, const std::vector<RecordOnAbis> &records) {
    const auto &abis = layout::abis();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RecordOnAbis &rec = records[i];
        out << (i == 0 ? "" : "\n") << rec.kind << " " << rec.name << "\n";
        for (const std::string &passed : rec.layouts[0].passed_over) {
            out << "  (" << passed << ")\n";
        }
        for (std::size_t a = 0; a < abis.size(); ++a) {
            if (rec.group[a] != a) {
                continue; // drawn with the first ABI that lays it out so
            }
            std::vector<std::size_t> group;
            for (std::size_t b = a; b < abis.size(); ++b) {
                if (rec.group[b] == a) {
                    group.push_back(b);
                }
            }
            out << "\n  "
                << (group.size() == abis.size() ? "Laid out alike on all twelve ABIs:"
                                                : "Laid out alike on:")
                << "\n"
                << abi_names(group);
            write_table(out, rec.layouts[a], abis[a]);
        }
    }
}

// The lines typed at a Windows console, up to one that Ctrl+Z opens, each
// ended by a line feed; false where one is longer than a console line is
// read (console_line_units).
bool read_typed(std::string &all) {
    for (std::string line;;) {
        const byteview::Typed typed = byteview::read_typed_line(line);
        if (typed == byteview::Typed::ended) {
            return true;
        }
        if (typed == byteview::Typed::too_long) {
            return false;
        }
        all += line;
    }
}

// All of standard input, or the declaration typed at a Windows console; a
// UTF-8 byte order mark at its start dropped.
bool read_all(std::istream &in, std::string &all) {
    if (byteview::typed_at_console()) {
        if (!read_typed(all)) {
            return false;
        }
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        all = text.str();
    }
    if (all.compare(0, 3, "\xef\xbb\xbf") == 0) {
        all.erase(0, 3);
    }
    return true;
}

// The dialogue, apart from main, which catches what it cannot hold.
int run(int argc, char **argv) {
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--json") {
            json = true;
        } else {
            std::cerr << "Unknown argument '" << argv[i] << "': the only one is --json.\n";
            return 1;
        }
    }
    // At a window of its own (a double click on Windows), what to do, and
    // the window kept open at the end until Enter.
    if (byteview::typed_at_console()) {
        std::cout << "Type or paste a declaration, then press Ctrl+Z and Enter on a line of its "
                     "own.\n";
    }
    std::string text;
    const bool read = read_all(std::cin, text);
    if (!read || std::cin.bad()) {
        std::cerr << (read ? "Failed to read input.\n"
                           : "A line of more than " + std::to_string(byteview::console_line_units) +
                                 " characters cannot be typed here: pipe the declaration in.\n");
        byteview::hold_own_window();
        return 1;
    }
    std::vector<RecordOnAbis> records;
    layout::Refusal refused;
    if (!layout::lay_out_everywhere(text, records, refused)) {
        std::cerr << layout::refusal_line(refused) << "\n";
        byteview::hold_own_window();
        return 1;
    }
    if (json) {
        std::cout << layout::records_json(records) << "\n";
    } else {
        write_tables(std::cout, records);
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "Failed to write output.\n";
        return 1;
    }
    byteview::hold_own_window();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        std::cerr << "Out of memory: the declaration's layouts are too large to write here.\n";
    } catch (const std::exception &e) {
        std::cerr << "Failed: " << e.what() << "\n";
    }
    return 1;
}
