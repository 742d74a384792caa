// The System V and Itanium C++ rules, as GCC and Clang lay records out on
// Linux, Emscripten and macOS: the bases first, an empty one at offset 0
// where no other subobject of its class lies there, another after the data
// of the bases before it (in the tail padding of one that is no C++03 POD);
// then each member at the next offset its alignment allows (#pragma pack
// lowering that alignment, alignas included); a bit-field where the one
// before ended, unless it would span more units of its type's alignment
// than its type holds (never checked under pack); a named bit-field's type
// aligning the record, an unnamed one's only where the ABI says so (ARM),
// and there an empty record's :0 only as a whole object, not as a base; a
// :0 moving the next member to its type's alignment, whatever the pack; the
// size rounded up to the alignment.

#include "layout/rules.hpp"

#include <algorithm>
#include <string>

namespace layout {
namespace {

// Whether a bit-field of width bits starting at bit would span more of its
// type's alignment units than the type's size holds.
bool spans_too_many_units(std::uint64_t bit, std::uint64_t width, std::uint64_t align_bits,
                          std::uint64_t size_bits) {
    std::uint64_t into = bit % align_bits;
    return (into + width + align_bits - 1) / align_bits > size_bits / align_bits;
}

} // namespace

// The bases, placed as the Itanium ABI places them; MinGW's too. Returns
// the data size they take, in bytes; the least size they need is in least.
std::uint64_t itanium_bases(const RecordRules &record, Shape &shape, std::uint64_t &least) {
    std::uint64_t data = 0;
    least = 0;
    for (const BaseItem &b : record.bases) {
        std::uint64_t a = record.pack ? std::min(b.align, std::uint64_t{record.pack}) : b.align;
        std::uint64_t offset = 0;
        if (b.empty) {
            if (collides(shape.empties, b.empties, 0)) {
                offset = round_up(data, a);
                while (collides(shape.empties, b.empties, offset)) {
                    offset += a;
                }
            }
            least = std::max(least, offset + b.size);
        } else {
            offset = round_up(data, a);
            while (collides(shape.empties, b.empties, offset)) {
                offset += a;
            }
            data = offset + b.data_size;
            least = std::max(least, offset + b.size);
        }
        take(shape.empties, b.empties, offset);
        shape.base_offsets.push_back(offset);
        shape.align = std::max(shape.align, a);
    }
    return data;
}

Shape itanium_rules(const std::vector<Item> &items, const RecordRules &record, const Abi &abi) {
    Shape shape;
    std::uint64_t least = 0;
    const std::uint64_t base_data = itanium_bases(record, shape, least);
    bool empty = true;
    for (const BaseItem &b : record.bases) {
        empty = empty && b.empty;
    }
    std::uint64_t pos = base_data * 8;  // bits
    std::uint64_t extent = 0;           // bits: a union's largest member
    std::uint64_t zero_width_align = 1; // what the :0 bit-fields align the record to (ARM)
    const std::uint64_t pack = record.pack;
    for (const Item &item : items) {
        Placed placed;
        const std::uint64_t start = record.is_union ? 0 : pos;
        if (item.bit_field && item.width == 0) {
            // #pragma pack does not lower what a :0 aligns to.
            std::uint64_t a = item.align;
            placed.bit = record.is_union ? 0 : round_up(pos, a * 8);
            placed.listed = false;
            if (placed.bit != pos && !record.is_union) {
                placed.reason = "a :0 bit-field of type " + item.type +
                                " moves the next member to a multiple of " + bytes_word(a);
            }
            if (!record.is_union) {
                pos = placed.bit;
            }
            if (abi.unnamed_bit_fields_align) {
                zero_width_align = std::max(zero_width_align, item.align);
            }
            placed.unit_offset = placed.bit / 8;
            shape.placed.push_back(placed);
            continue;
        }
        empty = false;
        if (item.bit_field) {
            std::uint64_t bit = start;
            if (pack == 0 && spans_too_many_units(bit, item.width, item.align * 8, item.size * 8)) {
                bit = round_up(bit, item.align * 8);
                placed.reason = item.words + " would cross a " + bytes_word(item.align) +
                                " boundary of its type from where the member before ended, so "
                                "it starts at the next one";
            }
            placed.bit = bit;
            placed.align = pack ? std::min(item.align, pack) : item.align;
            placed.unit_offset = bit / (item.align * 8) * item.align;
            placed.unit_size = item.size;
            if (record.is_union) {
                extent = std::max(extent, item.width);
            } else {
                pos = bit + item.width;
            }
            if (item.named || abi.unnamed_bit_fields_align) {
                shape.align = std::max(shape.align, placed.align);
            }
            placed.listed = item.named;
            shape.placed.push_back(placed);
            continue;
        }
        std::uint64_t a = std::max(item.align, item.member_alignas);
        if (pack && a > pack) {
            a = pack;
        }
        std::uint64_t offset = round_up((start + 7) / 8, a);
        while (!record.is_union && !item.empties.empty() &&
               collides(shape.empties, item.empties, offset)) {
            offset += a;
            placed.reason = item.words + " may not share its address with another " + item.type +
                            " in the record";
        }
        if (offset * 8 != start && !record.is_union && placed.reason.empty()) {
            if (pack && std::max(item.align, item.member_alignas) > pack) {
                placed.reason = item.words + " is aligned to " + bytes_word(a) +
                                " under #pragma pack(" + std::to_string(pack) + ")";
            } else if (item.member_alignas > item.align) {
                placed.reason = item.words + " is aligned to " + bytes_word(a) + " by its alignas";
            } else {
                placed.reason = item.words + " is aligned to " + bytes_word(a);
            }
        }
        take(shape.empties, item.empties, offset);
        placed.bit = offset * 8;
        placed.unit_offset = offset;
        placed.unit_size = item.size;
        placed.align = a;
        if (record.is_union) {
            extent = std::max(extent, item.size * 8);
        } else {
            pos = (offset + item.size) * 8;
        }
        shape.align = std::max(shape.align, a);
        shape.placed.push_back(placed);
    }
    shape.align = std::max(shape.align, record.record_alignas);
    if (empty) {
        shape.base_align = shape.align;
    }
    shape.align = std::max(shape.align, zero_width_align);
    std::uint64_t data = ((record.is_union ? extent : pos) + 7) / 8;
    shape.empty = empty;
    if (empty) {
        shape.empties.insert(shape.empties.begin(), EmptyAt{0, record.record});
    }
    finish_size(shape, data, least);
    shape.data_size = record.pod ? shape.size : data;
    return shape;
}

} // namespace layout
