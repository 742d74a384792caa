// The rule families' common ground: a record's members as the rules see
// them, and where the rules put each one. One file per family beside this.
#pragma once

#include "layout/abi.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace layout {

struct Item {
    std::uint64_t size = 0;     // bytes
    std::uint64_t align = 0;    // the type's own alignment, as a member
    std::uint64_t required = 0; // from an alignas on the member or inside its record type
    std::uint64_t member_alignas = 0; // an alignas on the member itself; 0 for none
    bool bit_field = false;
    std::uint64_t width = 0;
    bool named = true;
    std::string words; // the member, for a reason: "d (double)"
    std::string type;  // its type alone: "double"
};

struct Placed {
    std::uint64_t bit = 0; // where it starts, in bits from the record's start
    std::uint64_t unit_offset = 0; // bytes: a bit-field's unit, else where it starts
    std::uint64_t unit_size = 0;
    std::uint64_t align = 0;   // the alignment it was given
    std::string reason;        // why it starts past where the one before ended
    bool listed = true;        // false for a :0 and for what the rules pass over
};

struct Shape {
    std::uint64_t size = 0;
    std::uint64_t align = 1;
    std::uint64_t required = 0; // what a pack around a record holding this one cannot lower (MSVC)
    std::vector<Placed> placed;
    std::string tail_reason;
};

struct RecordRules {
    bool is_union = false;
    unsigned pack = 0;                 // #pragma pack in effect; 0 for none
    std::uint64_t record_alignas = 0;  // the largest alignas on the record; 0 for none
};

Shape itanium_rules(const std::vector<Item> &items, const RecordRules &record, const Abi &abi);
Shape windows_rules(const std::vector<Item> &items, const RecordRules &record, const Abi &abi);

inline std::uint64_t round_up(std::uint64_t value, std::uint64_t to) {
    return to == 0 ? value : (value + to - 1) / to * to;
}

} // namespace layout
