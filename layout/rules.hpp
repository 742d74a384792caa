// The rule families' common ground: a record's members as the rules see
// them, and where the rules put each one. One file per family beside this.
#pragma once

#include "layout/abi.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace layout {

// Where a subobject of an empty class lies in a record, and which class:
// two of one class may not share an address (Itanium).
struct EmptyAt {
    std::uint64_t offset = 0;
    int record = -1;
};

struct Item {
    std::vector<EmptyAt> empties;     // a record-typed member's empty subobjects, itself included
    std::uint64_t size = 0;           // bytes
    std::uint64_t align = 0;          // the type's own alignment, as a member
    std::uint64_t required = 0;       // from an alignas on the member or inside its record type
    std::uint64_t member_alignas = 0; // an alignas on the member itself; 0 for none
    bool bit_field = false;
    std::uint64_t width = 0;
    bool named = true;
    bool record_type = false;     // a record, or an array of one
    bool ends_with_empty = false; // Visual Studio's: a record-typed member that ends so
    std::string words;            // the member, for a reason: "d (double)"
    std::string type;             // its type alone: "double"
};

struct Placed {
    std::uint64_t bit = 0;         // where it starts, in bits from the record's start
    std::uint64_t unit_offset = 0; // bytes: a bit-field's unit, else where it starts
    std::uint64_t unit_size = 0;
    std::uint64_t align = 0; // the alignment it was given
    std::string reason;      // why it starts past where the one before ended
    bool listed = true;      // false for a :0 and for what the rules pass over
};

// A base class as the rules see it: the shape of its class.
struct BaseItem {
    int record = -1;
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t data_size = 0; // what a derived class may not reuse (Itanium)
    std::uint64_t align = 1;
    std::uint64_t required = 0;
    bool empty = false;
    bool leads_with_empty = false; // Visual Studio's: its first base is empty, or it is
    bool ends_with_empty = false;
    std::vector<EmptyAt> empties;
};

struct Shape {
    std::vector<std::uint64_t> base_offsets;
    std::uint64_t data_size = 0; // its size without tail padding a derived class may reuse
    bool empty = false;          // no data members but :0 bit-fields, and no bases but empty ones
    bool pod = true;             // as RecordRules::pod, by the ABI's compiler's meaning
    // What the two meanings of POD rest on, for a record that holds or
    // derives from this one.
    bool pod03 = true;
    bool trivial = true;
    bool standard_layout = true;
    bool has_data = false;      // it or a base has a data member
    std::vector<int> all_bases; // every base, the bases' bases included
    bool leads_with_empty = false;
    bool ends_with_empty = false;
    std::vector<EmptyAt> empties; // its empty subobjects, itself included
    std::uint64_t size = 0;
    std::uint64_t align = 1;
    // Its alignment where it is a base, where not 0 and not align: on ARM
    // an empty record's :0 bit-fields align it as a whole object, not as a
    // base (GCC).
    std::uint64_t base_align = 0;
    std::uint64_t required = 0; // what a pack around a record holding this one cannot lower (MSVC)
    std::vector<Placed> placed;
    std::string tail_reason;
};

struct RecordRules {
    int record = -1;
    bool pod = true; // a POD as C++03 has one: a derived class may not reuse its tail padding
    std::vector<BaseItem> bases;
    bool is_union = false;
    unsigned pack = 0;                // #pragma pack in effect; 0 for none
    std::uint64_t record_alignas = 0; // the largest alignas on the record; 0 for none
};

// The bases, placed as the Itanium ABI places them (MinGW's too): returns
// the data size they take; least is the size they need.
std::uint64_t itanium_bases(const RecordRules &record, Shape &shape, std::uint64_t &least);

Shape itanium_rules(const std::vector<Item> &items, const RecordRules &record, const Abi &abi);
Shape windows_rules(const std::vector<Item> &items, const RecordRules &record, const Abi &abi);

// Whether empties placed at offset would share an address with another
// subobject of the same empty class among taken.
inline bool collides(const std::vector<EmptyAt> &taken, const std::vector<EmptyAt> &empties,
                     std::uint64_t offset) {
    for (const EmptyAt &e : empties) {
        for (const EmptyAt &t : taken) {
            if (t.record == e.record && t.offset == offset + e.offset) {
                return true;
            }
        }
    }
    return false;
}

inline void take(std::vector<EmptyAt> &taken, const std::vector<EmptyAt> &empties,
                 std::uint64_t offset) {
    for (const EmptyAt &e : empties) {
        taken.push_back(EmptyAt{offset + e.offset, e.record});
    }
}

inline std::uint64_t round_up(std::uint64_t value, std::uint64_t to) {
    return to == 0 ? value : (value + to - 1) / to * to;
}

// "1 byte", "8 bytes", for a reason's words.
inline std::string bytes_word(std::uint64_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// Sets shape's size from the bytes its members take, or the more its bases
// need (least), a byte at least, rounded up to its alignment; and the
// reason for the tail that rounding adds.
inline void finish_size(Shape &shape, std::uint64_t data, std::uint64_t least) {
    const std::uint64_t needed = std::max({data, least, std::uint64_t{1}});
    shape.size = round_up(needed, shape.align);
    if (shape.size != needed) {
        shape.tail_reason = "the record's size is rounded up to a multiple of its alignment, " +
                            bytes_word(shape.align) +
                            ", so that each element of an array of it is aligned";
    }
}

} // namespace layout
