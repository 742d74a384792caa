// bitcalc's word operations, renderings and operand reading, called in process.

#include "bitcalc/bitcalc.cpp"
#include "capture.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(Calculate, AppliesTheThreeOperations) {
    EXPECT_EQ(calculate(240, '&', 15), 0);
    EXPECT_EQ(calculate(240, '|', 15), 255);
    EXPECT_EQ(calculate(240, '^', 15), 255);
    EXPECT_EQ(calculate(0xf0f0, '&', 0xff00), 0xf000);
    EXPECT_EQ(calculate(0xf0f0, '|', 0x0f00), 0xfff0);
    EXPECT_EQ(calculate(0xffff, '^', 0x00ff), 0xff00);
}

TEST(Calculate, KeepsItsIdentitiesOverEveryWord) {
    for (unsigned v = 0; v <= 0xffff; ++v) {
        const auto w = static_cast<uint16_t>(v);
        ASSERT_EQ(calculate(w, '^', w), 0) << v;
        ASSERT_EQ(calculate(w, '|', 0), w) << v;
        ASSERT_EQ(calculate(w, '&', 65535), w) << v;
    }
}

TEST(Calculate, RejectsEveryOtherCharacter) {
    for (int c = -128; c <= 127; ++c) {
        const char operation = static_cast<char>(c);
        if (operation == '&' || operation == '|' || operation == '^') {
            continue;
        }
        try {
            calculate(1, operation, 2);
            ADD_FAILURE() << "accepted character " << c;
        } catch (const std::invalid_argument &error) {
            EXPECT_STREQ(error.what(), "Invalid operation") << c;
        }
    }
}

TEST(Calculate, WritesNothing) {
    EXPECT_EQ(stdout_of([] { calculate(1, '&', 2); }), "");
}

struct Rendering {
    uint16_t value;
    const char *hex;
    const char *binary;
};

TEST(Renderings, ShowHighByteFirstInLowercaseHexAndBinary) {
    const Rendering table[] = {
        {0, "00 00", "00000000 00000000"},      {15, "00 0f", "00000000 00001111"},
        {240, "00 f0", "00000000 11110000"},    {513, "02 01", "00000010 00000001"},
        {700, "02 bc", "00000010 10111100"},    {65535, "ff ff", "11111111 11111111"},
        {0x8001, "80 01", "10000000 00000001"},
    };
    for (const Rendering &r : table) {
        EXPECT_EQ(stdout_of([&] { print_in_hex(r.value); }), r.hex) << r.value;
        EXPECT_EQ(stdout_of([&] { print_in_binary(r.value); }), r.binary) << r.value;
    }
}

TEST(Renderings, LeaveTheStreamFormatAsTheyFoundIt) {
    const std::string text = stdout_of([] {
        print_in_hex(0x0a0b);
        std::cout << ' ' << 10 << ' ' << std::setw(3) << 7;
    });
    EXPECT_EQ(text, "0a 0b 10   7");
}

struct OperandRead {
    const char *input;
    bool accepted;
    uint16_t value;
    const char *left; // what remains for the next read
};

TEST(ReadOperand, TakesOnlyWholeDecimalNumbersInRange) {
    const OperandRead table[] = {
        {"0", true, 0, ""},
        {"65535", true, 65535, ""},
        {"  \n\t 12 rest", true, 12, " rest"},
        {"12&10", true, 12, "&10"},
        {"007", true, 7, ""},
        {"65536", false, 0, ""},
        {"99999999999999999999999", false, 0, ""},
        {"-1", false, 0, ""},
        {"+5", false, 0, ""},
        {"abc", false, 0, ""},
        {"0x10", false, 0, ""},
        {"1e3", false, 0, ""},
        {"1.5", false, 0, ""},
        {"12\xd9\xa3", false, 0, ""},
        {"\xd9\xa3", false, 0, ""},
        {"", false, 0, ""},
        {"   \n", false, 0, ""},
    };
    for (const OperandRead &r : table) {
        std::istringstream in(r.input);
        uint16_t value = 4321;
        const bool accepted = read_operand(in, value);
        EXPECT_EQ(accepted, r.accepted) << r.input;
        EXPECT_EQ(value, r.accepted ? r.value : 4321) << r.input;
        if (r.accepted) {
            std::string rest((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(rest, r.left) << r.input;
        }
    }
}

} // namespace
