// Lays a parsed declaration's records out on one ABI: each record's size and
// alignment, each member's offset, size and alignment (a nested record's
// members named by path, "inner.x"), each bit-field's bits, and each gap
// with the reason it is there.
#pragma once

#include "layout/abi.hpp"
#include "layout/declaration.hpp"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace layout {

struct MemberLayout {
    std::string path; // "" for an unnamed bit-field
    std::string type; // as the declaration spells it, "char[17]", "unsigned int : 1"
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t align = 0;
    bool bit_field = false;
    // A bit-field's first bit and its width, its bits counted from the
    // record's first byte in the order the ABI fills them (from each byte's
    // lowest bit, or from its highest where bits_from_top).
    std::uint64_t bit = 0;
    std::uint64_t width = 0;
    int depth = 0; // 0 for the record's own members, 1 for a nested record's, ...
    // It lies in a union's member other than the first, and so shares its
    // bytes with that first member.
    bool shares_storage = false;
    // A base class, or a member of a record type: the members inside it
    // follow it, at their offsets in the outermost record.
    bool base = false;
    bool holds_members = false;
};

struct Gap {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::string reason;
};

struct RecordLayout {
    std::string kind; // "struct", "class" or "union"
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t align = 0;
    std::vector<MemberLayout> members;
    std::vector<Gap> gaps;
    std::vector<std::string> passed_over;
};

// Each named record of declaration, in the order they are defined, on abi;
// or why one cannot be laid out there (an array too large for it, say).
std::variant<std::vector<RecordLayout>, Refusal> lay_out(const Declaration &declaration,
                                                         const Abi &abi);

// The bytes a bit-field's bits touch, from its first byte (member.bit / 8)
// to its last, in memory order, with its bits ones and every other zero.
std::vector<unsigned char> mask_span(const MemberLayout &member, const Abi &abi);

// The record's bytes, in memory order, with member (a bit-field) all ones
// and every other bit zero.
std::vector<unsigned char> mask_of(const RecordLayout &record, const MemberLayout &member,
                                   const Abi &abi);

// The record's bytes with the bit-field member holding value, its other
// bits zero: value's lowest bit is the field's lowest.
std::vector<unsigned char> image_of(const RecordLayout &record, const MemberLayout &member,
                                    std::uint64_t value, const Abi &abi);

} // namespace layout
