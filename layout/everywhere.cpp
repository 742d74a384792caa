// What structlayout and the web page share: a declaration laid out on
// every ABI, grouped, and written as JSON.

#include "layout/everywhere.hpp"

#include "layout/parse.hpp"

#include <sstream>
#include <utility>
#include <variant>

namespace layout {
namespace {

// Parses a declaration once, lays it out on each ABI of abis(), and turns the result into JSON.
// The layouts are gathered by record, each at its ABI's position in that list, and ABIs that lay a
// record out alike share a group number. A refusal from the parser or from one ABI's layout stops
// the whole run, and everywhere_json then writes the refusal in place of the records. Bit-field
// masks are written over the whole record only on request and up to this many bytes, this size
// included.
const std::uint64_t whole_mask_limit = 65536;

// b as two lowercase hex digits.
std::string hex_byte(unsigned char b) {
    static const char digits[] = "0123456789abcdef";
    return std::string{digits[b >> 4], digits[b & 15]};
}

// Whether two ABIs lay a record out alike: everything a table shows of it
// but its reasons' words, a bit-field's mask told by its bits and the ABI's
// order of bits.
bool alike(const RecordLayout &a, const Abi &abi_a, const RecordLayout &b, const Abi &abi_b) {
    // The counts are compared first, because the loops below index b's members and gaps by a's
    // positions.
    if (a.size != b.size || a.align != b.align || a.members.size() != b.members.size() ||
        a.gaps.size() != b.gaps.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        const MemberLayout &m = a.members[i];
        const MemberLayout &n = b.members[i];
        // The order of bits counts only for bit-fields: the same bit and width give different
        // masks when one ABI numbers bits from the top.
        if (m.path != n.path || m.offset != n.offset || m.size != n.size || m.align != n.align ||
            m.bit_field != n.bit_field ||
            (m.bit_field && (m.bit != n.bit || m.width != n.width ||
                             abi_a.bits_from_top != abi_b.bits_from_top))) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.gaps.size(); ++i) {
        if (a.gaps[i].offset != b.gaps[i].offset || a.gaps[i].size != b.gaps[i].size) {
            return false;
        }
    }
    return true;
}

} // namespace

// last is inclusive but cut off at the end of bytes, so a caller may pass a loose bound: for the
// bytes 0x0f and 0xa0, first 0 and last 2 give "0f a0".
std::string hex_bytes(const std::vector<unsigned char> &bytes, std::size_t first,
                      std::size_t last) {
    std::string out;
    for (std::size_t i = first; i <= last && i < bytes.size(); ++i) {
        out += (out.empty() ? "" : " ") + hex_byte(bytes[i]);
    }
    return out;
}

std::string json_string(const std::string &text) {
    std::string out = "\"";
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00" + hex_byte(u);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string refusal_line(const Refusal &r) {
    if (r.where.line == 0) {
        return r.why;
    }
    std::string line =
        "Line " + std::to_string(r.where.line) + ", column " + std::to_string(r.where.column);
    if (!r.text.empty()) {
        line += ", at '" + r.text + "'";
    }
    return line + ": " + r.why;
}

// records must be empty on entry, since only an empty list takes its names and kinds from the
// first ABI. After a false return it may hold the layouts of the ABIs done before the refusal, so
// use it only after true.
bool lay_out_everywhere(const std::string &text, std::vector<RecordOnAbis> &records,
                        Refusal &refused) {
    auto parsed = parse(text);
    if (const auto *refusal = std::get_if<Refusal>(&parsed)) {
        refused = *refusal;
        return false;
    }
    const auto &declaration = std::get<Declaration>(parsed);
    for (const Abi &abi : abis()) {
        auto laid = lay_out(declaration, abi);
        if (const auto *refusal = std::get_if<Refusal>(&laid)) {
            refused = *refusal;
            return false;
        }
        auto &list = std::get<std::vector<RecordLayout>>(laid);
        if (records.empty()) {
            for (const auto &r : list) {
                records.push_back(RecordOnAbis{r.kind, r.name, {}, {}});
            }
        }
        // Layouts are matched to records by position, so lay_out has to give the same records in
        // the same order on every ABI.
        for (std::size_t i = 0; i < list.size(); ++i) {
            records[i].layouts.push_back(std::move(list[i]));
        }
    }
    if (records.empty()) {
        refused = Refusal{Where{}, "", "The declaration defines no named struct, class or union."};
        return false;
    }
    for (RecordOnAbis &r : records) {
        for (std::size_t a = 0; a < r.layouts.size(); ++a) {
            std::size_t first = 0;
            // Stops at first == a at the latest, as a layout is alike to itself. The group is thus
            // the lowest index of an alike ABI: if 0 and 2 agree and 1 differs, the groups are 0,
            // 1, 0.
            while (!alike(r.layouts[first], abis()[first], r.layouts[a], abis()[a])) {
                ++first;
            }
            r.group.push_back(first);
        }
    }
    return true;
}

std::string records_json(const std::vector<RecordOnAbis> &records, bool whole_masks, int only) {
    const auto &all = abis();
    std::ostringstream out;
    out << "{\"records\": [";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RecordOnAbis &rec = records[i];
        out << (i == 0 ? "" : ", ") << "{\"name\": " << json_string(rec.name)
            << ", \"kind\": " << json_string(rec.kind);
        // A negative only writes every record in full; otherwise the records not chosen get just
        // their name and kind.
        if (only >= 0 && static_cast<std::size_t>(only) != i) {
            out << "}";
            continue;
        }
        out << ", \"passed_over\": [";
        for (std::size_t k = 0; k < rec.layouts[0].passed_over.size(); ++k) {
            out << (k == 0 ? "" : ", ") << json_string(rec.layouts[0].passed_over[k]);
        }
        out << "], \"abis\": [";
        for (std::size_t a = 0; a < all.size(); ++a) {
            const RecordLayout &r = rec.layouts[a];
            // A record's whole bytes for each mask, up to a size a reader
            // takes in; past it, the bytes the field touches.
            const bool whole = whole_masks && r.size <= whole_mask_limit;
            out << (a == 0 ? "" : ", ") << "{\"target\": " << json_string(all[a].target)
                << ", \"words\": " << json_string(all[a].words)
                << ", \"checked_by\": " << json_string(all[a].checked_by)
                << ", \"group\": " << rec.group[a] << ", \"size\": " << r.size
                << ", \"align\": " << r.align << ", \"members\": [";
            for (std::size_t k = 0; k < r.members.size(); ++k) {
                const auto &m = r.members[k];
                out << (k == 0 ? "" : ", ") << "{\"name\": " << json_string(m.path)
                    << ", \"type\": " << json_string(m.type) << ", \"offset\": " << m.offset
                    << ", \"size\": " << m.size << ", \"align\": " << m.align;
                if (m.base) {
                    out << ", \"base\": true";
                }
                if (m.bit_field) {
                    out << ", \"bit\": " << m.bit << ", \"width\": " << m.width << ", \"mask\": "
                        << json_string(whole ? hex_bytes(mask_of(r, m, all[a]), 0, r.size)
                                             : hex_bytes(mask_span(m, all[a]), 0,
                                                         static_cast<std::size_t>(m.width)));
                    if (!whole) {
                        // The byte of the record where the shortened mask starts: bit 13 gives
                        // byte 1.
                        out << ", \"mask_from\": " << m.bit / 8;
                    }
                }
                out << "}";
            }
            out << "], \"gaps\": [";
            for (std::size_t k = 0; k < r.gaps.size(); ++k) {
                const auto &g = r.gaps[k];
                out << (k == 0 ? "" : ", ") << "{\"offset\": " << g.offset
                    << ", \"size\": " << g.size << ", \"reason\": " << json_string(g.reason) << "}";
            }
            out << "]}";
        }
        out << "]}";
    }
    out << "]}";
    return out.str();
}

std::string everywhere_json(const std::string &text, const std::string &chosen) {
    std::vector<RecordOnAbis> records;
    Refusal refused;
    if (lay_out_everywhere(text, records, refused)) {
        // Stays 0, the first record, when no name matches chosen; among equal names the last wins.
        // Index 0 exists, because success means at least one record.
        int only = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (records[i].name == chosen) {
                only = static_cast<int>(i);
            }
        }
        return records_json(records, false, only);
    }
    return "{\"refused\": {\"line\": " + std::to_string(refused.where.line) +
           ", \"column\": " + std::to_string(refused.where.column) +
           ", \"text\": " + json_string(refused.text) + ", \"why\": " + json_string(refused.why) +
           ", \"message\": " + json_string(refusal_line(refused)) + "}}";
}

} // namespace layout
