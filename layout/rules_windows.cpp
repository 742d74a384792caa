// Visual Studio's rules and MinGW's. Both put bit-fields in runs: a
// bit-field goes into the unit the one before it opened when its type has
// the same size and the unit has room, and otherwise opens a unit of its
// type's size at the next offset its alignment allows; a :0 ends a run and
// is passed over where no run is open. They differ where MinGW keeps GCC's
// ways: #pragma pack lowers an alignas there, where Visual Studio keeps the
// alignas; a union's bit-fields align it there and not in Visual Studio.

#include "layout/rules.hpp"

#include <algorithm>
#include <string>

namespace layout {
Shape windows_rules(const std::vector<Item> &items, const RecordRules &record, const Abi &abi) {
    const bool msvc = abi.family == Family::msvc;
    Shape shape;
    const std::uint64_t pack = record.pack;
    std::uint64_t size = 0; // bytes laid out so far; a union's largest member
    std::uint64_t least = 0;
    bool empty = true;
    if (msvc) {
        // Each base after the one before, an empty one taking no room but
        // a byte between two empty ones.
        const BaseItem *before = nullptr;
        for (const BaseItem &b : record.bases) {
            if (before && before->ends_with_empty && b.leads_with_empty) {
                ++size;
            }
            std::uint64_t a = pack ? std::min(b.align, pack) : b.align;
            shape.align = std::max(shape.align, a);
            shape.required = std::max(shape.required, b.required);
            a = std::max(a, b.required);
            std::uint64_t offset = round_up(size, a);
            shape.base_offsets.push_back(offset);
            size = offset + b.data_size;
            shape.ends_with_empty = b.ends_with_empty;
            if (!before) {
                shape.leads_with_empty = b.leads_with_empty;
            }
            before = &b;
            empty = empty && b.empty;
        }
    } else {
        size = itanium_bases(record, shape, least);
        for (const BaseItem &b : record.bases) {
            empty = empty && b.empty;
        }
    }
    bool in_run = false;
    std::uint64_t run_unit = 0;  // the open unit's size
    std::uint64_t remaining = 0; // its bits still free
    std::uint64_t run_type_size = 0;
    for (const Item &item : items) {
        Placed placed;
        std::uint64_t a = pack ? std::min(item.align, pack) : item.align;
        if (!(item.bit_field && item.width == 0)) {
            empty = false;
        }
        if (item.record_type) {
            // Only a record's members and bases say whether it ends with
            // an empty one; a member of another type leaves that be.
            shape.ends_with_empty = item.ends_with_empty;
        }
        if (item.bit_field && item.width == 0) {
            placed.listed = false;
            if (!in_run) {
                placed.bit = record.is_union ? 0 : size * 8;
                shape.placed.push_back(placed);
                continue;
            }
            in_run = false;
            if (record.is_union) {
                size = std::max(size, item.size);
            } else {
                std::uint64_t offset = round_up(size, a);
                if (offset != size) {
                    placed.reason = "a :0 bit-field of type " + item.type +
                                    " ends the run of bit-fields and moves the next member to a "
                                    "multiple of " +
                                    bytes_word(a);
                }
                size = offset;
                shape.align = std::max(shape.align, a);
            }
            placed.bit = record.is_union ? 0 : size * 8;
            shape.placed.push_back(placed);
            continue;
        }
        if (item.bit_field) {
            placed.listed = item.named;
            placed.unit_size = item.size;
            placed.align = a;
            if (!record.is_union && in_run && run_type_size == item.size &&
                item.width <= remaining) {
                placed.bit = size * 8 - remaining;
                placed.unit_offset = size - run_unit;
                remaining -= item.width;
                shape.placed.push_back(placed);
                continue;
            }
            std::string why;
            if (in_run && run_type_size != item.size) {
                why = item.words + " has a type of another size than the bit-field before it, "
                                   "which starts a new unit in Visual Studio's and MinGW's rules";
            } else if (in_run) {
                why = item.words + " does not fit in the bits left in the unit before it, so it "
                                   "starts a new one";
            }
            in_run = true;
            run_type_size = item.size;
            if (record.is_union) {
                // In a union, Visual Studio gives a bit-field its type's
                // size and no alignment; MinGW, as GCC, the bytes its bits
                // need and its type's alignment.
                placed.bit = 0;
                placed.unit_offset = 0;
                if (msvc) {
                    size = std::max(size, item.size);
                } else {
                    size = std::max(size, (item.width + 7) / 8);
                    shape.align = std::max(shape.align, a);
                }
            } else {
                std::uint64_t offset = round_up(size, a);
                if (offset != size) {
                    placed.reason = why.empty() ? item.words +
                                                      " opens a unit of its type, aligned "
                                                      "to " +
                                                      bytes_word(a)
                                                : why;
                }
                placed.bit = offset * 8;
                placed.unit_offset = offset;
                size = offset + item.size;
                run_unit = item.size;
                remaining = item.size * 8 - item.width;
                shape.align = std::max(shape.align, a);
            }
            shape.placed.push_back(placed);
            continue;
        }
        in_run = false;
        std::uint64_t natural = std::max(item.align, item.member_alignas);
        if (msvc) {
            a = std::max(a, item.required);
            shape.required = std::max(shape.required, item.required);
        } else {
            a = pack ? std::min(natural, pack) : natural;
        }
        std::uint64_t offset = record.is_union ? 0 : round_up(size, a);
        bool moved_apart = false;
        while (!msvc && !record.is_union && !item.empties.empty() &&
               collides(shape.empties, item.empties, offset)) {
            offset += a; // MinGW keeps GCC's rule: one empty class, one address
            moved_apart = true;
        }
        take(shape.empties, item.empties, offset);
        if (moved_apart) {
            placed.reason = item.words + " may not share its address with another " + item.type +
                            " in the record";
        } else if (offset != size && !record.is_union) {
            if (pack && natural > a) {
                placed.reason = item.words + " is aligned to " + bytes_word(a) +
                                " under #pragma pack(" + std::to_string(pack) + ")";
            } else if (item.required >= a && item.required > 0) {
                placed.reason = item.words + " is aligned to " + bytes_word(a) + " by an alignas";
            } else {
                placed.reason = item.words + " is aligned to " + bytes_word(a);
            }
        }
        placed.bit = offset * 8;
        placed.unit_offset = offset;
        placed.unit_size = item.size;
        placed.align = a;
        size = record.is_union ? std::max(size, item.size) : offset + item.size;
        shape.align = std::max(shape.align, a);
        shape.placed.push_back(placed);
    }
    std::uint64_t data = size;
    shape.empty = empty;
    if (msvc) {
        // What a derived class's next base or member starts after: the
        // data rounded up to the alignment the members and bases give,
        // not to the record's own alignas.
        shape.data_size = data == 0 ? 0 : round_up(data, shape.align);
        shape.required = std::max(shape.required, record.record_alignas);
        shape.align = std::max({shape.align, shape.required, record.record_alignas});
        if (data == 0) {
            shape.leads_with_empty = shape.ends_with_empty = true;
        }
    } else {
        shape.align = std::max(shape.align, record.record_alignas);
        if (empty) {
            shape.empties.insert(shape.empties.begin(), EmptyAt{0, record.record});
        }
    }
    finish_size(shape, data, least);
    if (!msvc) {
        shape.data_size = record.pod ? shape.size : data;
    }
    return shape;
}

} // namespace layout
