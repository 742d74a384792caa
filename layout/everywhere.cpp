// What structlayout and the web page share: a declaration laid out on
// every ABI, grouped, and written as JSON.

#include "layout/everywhere.hpp"

#include "layout/parse.hpp"

#include <sstream>
#include <variant>

namespace layout {
namespace {

// b as two lowercase hex digits.
std::string hex_byte(unsigned char b) {
    static const char digits[] = "0123456789abcdef";
    return std::string{digits[b >> 4], digits[b & 15]};
}

// Everything a table shows of a layout but its reasons' words: two ABIs
// whose keys are equal lay the record out alike.
std::string layout_key(const RecordLayout &r, const Abi &abi) {
    std::ostringstream key;
    key << r.size << ' ' << r.align;
    for (const auto &m : r.members) {
        key << '|' << m.path << ' ' << m.offset << ' ' << m.size << ' ' << m.align;
        if (m.bit_field) {
            key << ' ' << hex_bytes(mask_of(r, m, abi), 0, r.size);
        }
    }
    for (const auto &g : r.gaps) {
        key << "|gap " << g.offset << ' ' << g.size;
    }
    return key.str();
}

} // namespace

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
        const auto &list = std::get<std::vector<RecordLayout>>(laid);
        if (records.empty()) {
            for (const auto &r : list) {
                records.push_back(RecordOnAbis{r.kind, r.name, {}, {}});
            }
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            records[i].layouts.push_back(list[i]);
        }
    }
    if (records.empty()) {
        refused = Refusal{Where{}, "", "The declaration defines no named struct, class or union."};
        return false;
    }
    for (RecordOnAbis &r : records) {
        std::vector<std::string> keys;
        for (std::size_t a = 0; a < r.layouts.size(); ++a) {
            keys.push_back(layout_key(r.layouts[a], abis()[a]));
            std::size_t first = 0;
            while (keys[first] != keys[a]) {
                ++first;
            }
            r.group.push_back(first);
        }
    }
    return true;
}

std::string records_json(const std::vector<RecordOnAbis> &records) {
    const auto &all = abis();
    std::ostringstream out;
    out << "{\"records\": [";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RecordOnAbis &rec = records[i];
        out << (i == 0 ? "" : ", ") << "{\"name\": " << json_string(rec.name)
            << ", \"kind\": " << json_string(rec.kind) << ", \"abis\": [";
        for (std::size_t a = 0; a < all.size(); ++a) {
            const RecordLayout &r = rec.layouts[a];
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
                        << json_string(hex_bytes(mask_of(r, m, all[a]), 0, r.size));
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

std::string everywhere_json(const std::string &text) {
    std::vector<RecordOnAbis> records;
    Refusal refused;
    if (lay_out_everywhere(text, records, refused)) {
        return records_json(records);
    }
    return "{\"refused\": {\"line\": " + std::to_string(refused.where.line) +
           ", \"column\": " + std::to_string(refused.where.column) +
           ", \"text\": " + json_string(refused.text) + ", \"why\": " + json_string(refused.why) +
           ", \"message\": " + json_string(refusal_line(refused)) + "}}";
}

} // namespace layout
