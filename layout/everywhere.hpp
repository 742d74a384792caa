// A declaration laid out on every ABI at once, as structlayout and the web
// page show it: each record's layouts in the order of abis(), the ABIs that
// lay it out alike told apart by a group number, and all of it as JSON.
#pragma once

#include "layout/abi.hpp"
#include "layout/lay_out.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace layout {

// One record on every ABI, in the order of abis(); group[i] is the index of
// the first ABI that lays it out as abis()[i] does.
struct RecordOnAbis {
    std::string kind;
    std::string name;
    std::vector<RecordLayout> layouts;
    std::vector<std::size_t> group;
};

// Lays text out on every ABI into records; false, with refused set to
// where and what stops it, when it cannot be (line 0 where the
// declaration as a whole is refused: it names no record).
bool lay_out_everywhere(const std::string &text, std::vector<RecordOnAbis> &records,
                        Refusal &refused);

// A refusal as its one line: "Line 2, column 1, at 'template': ...".
std::string refusal_line(const Refusal &r);

// What the web page asks: text laid out as records_json writes it, in
// full for the record named chosen (or the first), or {"refused": {"line",
// "column", "text", "why", "message"}}.
std::string everywhere_json(const std::string &text, const std::string &chosen);

// The bytes from first to last, in hex, separated by blanks.
std::string hex_bytes(const std::vector<unsigned char> &bytes, std::size_t first, std::size_t last);

// text as a JSON string.
std::string json_string(const std::string &text);

// records as one JSON object: {"records": [{"name", "kind", "passed_over"
// (what takes no room: "a static_assert takes no room"), "abis": [{"target",
// "words", "checked_by", "group", "size", "align", "members": [{"name", "type",
// "offset", "size", "align", a base's "base", a bit-field's "bit", "width"
// and "mask"}], "gaps": [{"offset", "size", "reason"}]}]}]}. A mask is the
// record's bytes with the field all ones; or, where whole_masks is false
// or the record is larger than 64 KiB, only the bytes the field touches,
// from "mask_from", so that a large record with a bit-field stays a small
// answer (the page's). Where only is
// an index, the other records are given by name and kind alone.
std::string records_json(const std::vector<RecordOnAbis> &records, bool whole_masks = true,
                         int only = -1);

} // namespace layout
