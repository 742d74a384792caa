// memlayout's report, end to end: every line's text, the addresses and sizes
// that must agree with each other, and both dumps byte for byte against the
// record layout of the target the build was made for.

#include "runner.hpp"

#include <algorithm>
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

// The bytes of value in the target's byte order.
std::vector<unsigned> in_target_order(std::uint64_t value, std::size_t size) {
    std::vector<unsigned> bytes;
    for (std::size_t i = 0; i < size; ++i) {
        bytes.push_back(static_cast<unsigned>(value >> (8 * i)) & 0xffu);
    }
    if (e2e::big_endian()) {
        std::reverse(bytes.begin(), bytes.end());
    }
    return bytes;
}

std::uint64_t from_target_order(std::vector<unsigned> bytes) {
    if (!e2e::big_endian()) {
        std::reverse(bytes.begin(), bytes.end());
    }
    std::uint64_t value = 0;
    for (unsigned byte : bytes) {
        value = value << 8 | byte;
    }
    return value;
}

void append(std::vector<unsigned> &to, const std::vector<unsigned> &bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// One record's bytes up to its pointer, as the target lays them out. GCC
// puts the first bit-field in the lowest bit of its unit on little-endian
// targets and in the highest on big-endian ones.
std::vector<unsigned> record_head(const std::string &name, std::uint16_t year,
                                  std::uint32_t score_bits, unsigned gender, unsigned courses) {
    std::vector<unsigned> bytes(name.begin(), name.end());
    bytes.resize(17, 0);
    bytes.push_back(0); // alignment gap before the 16-bit year
    append(bytes, in_target_order(year, 2));
    append(bytes, in_target_order(score_bits, 4));
    append(bytes, in_target_order(e2e::big_endian() ? std::uint32_t{gender} << 31 : gender, 4));
    append(bytes, in_target_order(courses, 4));
    return bytes;
}

// Checks a whole report, line by line and byte by byte.
void check_report(const std::string &out) {
    const Layout layout = target_layout();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');

    const std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), 17u) << out;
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
    // The standalone record, not element 1 of the array.
    const std::uintptr_t name = address_after(lines[10], "Address of student1.name: ");
    EXPECT_NE(name, 0u);
    EXPECT_TRUE(name + 17 <= array || name >= array + 3 * layout.record_size)
        << "student1.name lies inside the array";
    EXPECT_EQ(lines[11], "Offset of name: 0");
    EXPECT_EQ(lines[12], "Size of name: 17");
    EXPECT_EQ(lines[13], "56 65 73 6e 61 20 4b 6f 72 6c 75 70 00 00 00 00 00 ");
    EXPECT_EQ(lines[14], "");
    EXPECT_EQ(lines[15], "Hex representation of all array elements:");

    const std::vector<std::vector<unsigned>> heads = {
        record_head("Oren Talbrik", 2019, 0x4059999a, 1, 20), // 3.4f
        record_head("Vesna Korlup", 2021, 0x406ccccd, 0, 10), // 3.7f
        record_head("Ivo Brantel", 2021, 0x4079999a, 0, 8),   // 3.9f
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
    // The standalone leader lies beside the standalone student1 in main's
    // storage, apart from the array's element 0.
    const std::uint64_t leader = from_target_order(pointers[1]);
    EXPECT_NE(leader, array) << "points at element 0 of the array";
    EXPECT_LT(leader > name ? leader - name : name - leader, 4096u)
        << "the pointer, read in the target's byte order, is not near student1";
}

TEST(Memlayout, Report) {
    e2e::TempDir dir;
    const e2e::Outcome got = e2e::run("memlayout", "", dir.path);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.status, 0);
    check_report(got.out);
}

// Started in a window of its own, the report stays shown until Enter; from
// a shell that shares the console it ends at once.
// (The page is the console window.)
TEST(MemlayoutOutsideBrowser, ReportAtAConsoleThenTheWindowWaitsForEnter) {
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "started from a shell" : "a window of its own");
        e2e::TempDir dir;
        const e2e::Outcome got = e2e::run_at_console("memlayout", "", dir.path, 60, {shared});
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.status, 0);
        const std::string pause = shared ? "" : e2e::window_pause();
        ASSERT_GE(got.out.size(), pause.size()) << got.out;
        EXPECT_EQ(got.out.substr(got.out.size() - pause.size()), pause) << got.out;
        check_report(got.out.substr(0, got.out.size() - pause.size()));
    }
}

class MemlayoutOutput : public testing::TestWithParam<e2e::Case> {};

TEST_P(MemlayoutOutput, IsAnErrorWhenNotDelivered) {
    e2e::check("memlayout", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, MemlayoutOutput,
                         testing::ValuesIn(e2e::applicable(e2e::undeliverable_output("", {}))),
                         e2e::case_name);
// In the web page, which has no full device or closed stream, it has none.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MemlayoutOutput);

} // namespace
