// memlayout's report, end to end: every line's text, the addresses and sizes
// that must agree with each other, and both dumps byte for byte against the
// record layout of the target the build was made for.

#include "runner.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

struct Layout {
    std::size_t pointer_size;
    std::size_t record_size;
};

// Where the group_leader pointer sits; everything before it is the same on
// every target: name 0-16, gap 17, year 18-19, score 20-23, gender unit
// 24-27, completed courses 28-31.
const std::size_t pointer_offset = 32;

Layout target_layout() {
    if (e2e::pointers_are_64_bit()) {
        return {8, 40};
    }
    return {4, 36};
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The address a report line gives after prefix, or fails the test.
std::uintptr_t address_after(const std::string &line, const std::string &prefix) {
    static const std::regex pointer("(0x)?([0-9a-fA-F]+)");
    std::smatch m;
    const std::string rest = line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : "";
    if (!std::regex_match(rest, m, pointer)) {
        ADD_FAILURE() << "no address after '" << prefix << "' in: " << line;
        return 0;
    }
    return static_cast<std::uintptr_t>(std::stoull(m[2].str(), nullptr, 16));
}

// The bytes of a dump line, which must be pairs of lowercase hex digits each
// followed by a space.
std::vector<unsigned> dump_bytes(const std::string &line) {
    EXPECT_TRUE(std::regex_match(line, std::regex("([0-9a-f]{2} )*"))) << line;
    std::vector<unsigned> bytes;
    for (std::size_t i = 0; i + 2 < line.size() + 1; i += 3) {
        bytes.push_back(static_cast<unsigned>(std::stoul(line.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

void append(std::vector<unsigned> &to, std::initializer_list<unsigned> bytes) {
    to.insert(to.end(), bytes);
}

// One record's bytes up to its pointer, as the target lays them out.
std::vector<unsigned> record_head(const std::string &name, std::initializer_list<unsigned> year,
                                  std::initializer_list<unsigned> score, unsigned gender,
                                  unsigned courses) {
    std::vector<unsigned> bytes(name.begin(), name.end());
    bytes.resize(17, 0);
    bytes.push_back(0); // alignment gap before the 16-bit year
    append(bytes, year);
    append(bytes, score);
    append(bytes, {gender, 0, 0, 0});
    append(bytes, {courses, 0, 0, 0});
    return bytes;
}

TEST(Memlayout, Report) {
    const Layout layout = target_layout();
    e2e::TempDir dir;
    const e2e::Outcome got = e2e::run("memlayout", "", dir.path);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.status, 0);
    ASSERT_FALSE(got.out.empty());
    EXPECT_EQ(got.out.back(), '\n');

    const std::vector<std::string> lines = lines_of(got.out);
    ASSERT_EQ(lines.size(), 17u) << got.out;
    const std::string record = std::to_string(layout.record_size);
    const std::uintptr_t array = address_after(lines[0], "Address of array: ");
    EXPECT_EQ(lines[1], "Size of array: " + std::to_string(3 * layout.record_size) + " bytes");
    EXPECT_EQ(lines[2], "");
    for (int i = 0; i < 3; ++i) {
        const std::string index = std::to_string(i);
        const std::uintptr_t element =
            address_after(lines[3 + 2 * i], "Address of students[" + index + "]: ");
        EXPECT_EQ(element, array + static_cast<std::uintptr_t>(i) * layout.record_size) << i;
        EXPECT_EQ(lines[4 + 2 * i], "Size of students[" + index + "]: " + record + " bytes");
    }
    EXPECT_EQ(lines[9], "");
    EXPECT_NE(address_after(lines[10], "Address of student1.name: "), 0u);
    EXPECT_EQ(lines[11], "Offset of name: 0");
    EXPECT_EQ(lines[12], "Size of name: 17");
    EXPECT_EQ(lines[13], "56 65 73 6e 61 20 4b 6f 72 6c 75 70 00 00 00 00 00 ");
    EXPECT_EQ(lines[14], "");
    EXPECT_EQ(lines[15], "Hex representation of all array elements:");

    const std::vector<std::vector<unsigned>> heads = {
        record_head("Oren Talbrik", {0xe3, 0x07}, {0x9a, 0x99, 0x59, 0x40}, 1, 20),
        record_head("Vesna Korlup", {0xe5, 0x07}, {0xcd, 0xcc, 0x6c, 0x40}, 0, 10),
        record_head("Ivo Brantel", {0xe5, 0x07}, {0x9a, 0x99, 0x79, 0x40}, 0, 8),
    };
    const std::vector<unsigned> dump = dump_bytes(lines[16]);
    ASSERT_EQ(dump.size(), 3 * layout.record_size);
    std::vector<std::vector<unsigned>> pointers;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto start = dump.begin() + static_cast<std::ptrdiff_t>(i * layout.record_size);
        EXPECT_EQ(std::vector<unsigned>(start, start + pointer_offset), heads[i]) << "record " << i;
        pointers.emplace_back(
            start + pointer_offset,
            start + static_cast<std::ptrdiff_t>(pointer_offset + layout.pointer_size));
        EXPECT_EQ(pointer_offset + layout.pointer_size, layout.record_size);
    }
    EXPECT_EQ(pointers[0], std::vector<unsigned>(layout.pointer_size, 0)) << "leader's own pointer";
    EXPECT_EQ(pointers[1], pointers[2]) << "both point at the same leader";
    EXPECT_NE(pointers[1], std::vector<unsigned>(layout.pointer_size, 0));
}

class MemlayoutOutput : public testing::TestWithParam<e2e::Case> {};

TEST_P(MemlayoutOutput, IsAnErrorWhenNotDelivered) {
    e2e::check("memlayout", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, MemlayoutOutput,
                         testing::ValuesIn(e2e::undeliverable_output("", {})),
                         [](const testing::TestParamInfo<e2e::Case> &info) {
                             return info.param.name;
                         });

} // namespace
