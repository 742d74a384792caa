// bitcalc's word operations, renderings and operand reading, called in process.

#include "bitcalc/bitcalc.cpp"
#include "capture.hpp"
#include "common/piped_text.hpp"

#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(Calculate, AppliesTheThreeOperations) {
    EXPECT_EQ(calculate(240, '&', 15), 0);
    EXPECT_EQ(calculate(240, '|', 15), 255);
    EXPECT_EQ(calculate(240, '^', 15), 255);
    // These operands reach into the high byte. Working on the low byte alone would give 0xf0 &
    // 0x00 = 0 here, not 0xf000.
    EXPECT_EQ(calculate(0xf0f0, '&', 0xff00), 0xf000);
    EXPECT_EQ(calculate(0xf0f0, '|', 0x0f00), 0xfff0);
    EXPECT_EQ(calculate(0xffff, '^', 0x00ff), 0xff00);
    // Operands that share bits tell OR from exclusive OR.
    EXPECT_EQ(calculate(0x0ff0, '|', 0x00ff), 0x0fff);
    // The shared bits are 0x00f0. OR keeps them and gives 0x0fff, while exclusive OR clears them
    // from that and gives 0x0f0f.
    EXPECT_EQ(calculate(0x0ff0, '^', 0x00ff), 0x0f0f);
}

TEST(Calculate, KeepsItsIdentitiesOverEveryWord) {
    // The counter is wider than the 16-bit word under test: a uint16_t would wrap from 65535 to 0
    // and the loop would never end. The checks are ASSERTs, so a broken identity stops the test at
    // its first word instead of reporting up to 65536 of them.
    for (unsigned v = 0; v <= 0xffff; ++v) {
        const auto w = static_cast<uint16_t>(v);
        ASSERT_EQ(calculate(w, '^', w), 0) << v;
        ASSERT_EQ(calculate(w, '|', 0), w) << v;
        ASSERT_EQ(calculate(w, '&', 65535), w) << v;
    }
}

TEST(Calculate, RejectsEveryOtherCharacter) {
    // Counting in int lets the loop pass 127 and stop, and the cast then yields each 8-bit
    // character value once, '\0' included. That one matters because read_operation stores '\0' for
    // a token it cannot take as an operation.
    for (int c = -128; c <= 127; ++c) {
        const char operation = static_cast<char>(c);
        if (operation == '&' || operation == '|' || operation == '^') {
            continue;
        }
        // The try block checks the exception's type and its text together. ADD_FAILURE does not
        // leave the loop, so each accepted character is listed, and it is shown by number because
        // many of them do not print.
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

// The expected texts have a blank between the two bytes but none after them and no line feed, so
// any separator after a rendering is left to the caller.
struct Rendering {
    uint16_t value;
    const char *hex;
    const char *binary;
};

TEST(Renderings, ShowHighByteFirstInLowercaseHexAndBinary) {
    // 513 is 2 * 256 + 1, so it must come out as 02 01, and a rendering in little-endian memory
    // order would show 01 02. Small values such as 15 check that each byte is padded with zeros to
    // two hex digits and eight binary digits.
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
        // Output left in hex would show 10 as "a", and a fill character left at '0' would show 7
        // as "007". The expected tail has 10, a blank, and 7 padded with two blanks to a width of
        // three.
        std::cout << ' ' << 10 << ' ' << std::setw(3) << 7;
    });
    EXPECT_EQ(text, "0a 0b 10   7");
}

// The fields value and left count for accepted rows alone. A refused row is checked for leaving
// the caller's variable as it was, and what it consumed is not compared.
struct OperandRead {
    const char *input;
    Follower follower;
    bool accepted;
    uint16_t value;
    const char *left; // what remains for the next read
};

TEST(ReadOperand, TakesOnlyWholeDecimalNumbersInRange) {
    const Follower first = Follower::blank_or_operation;
    const Follower second = Follower::blank;
    // What follows the digits decides a row. "12&10" is a first operand that leaves "&10" unread,
    // but as a second operand it is refused. A comma refuses the number when a digit comes after
    // it, as in "65,535"; in "12," and "12,&3" the operand 12 stands and the comma is left for the
    // operation read. Signs, hex, exponents and fractions are refused whole, not cut to their
    // leading digits.
    const OperandRead table[] = {
        {"0", first, true, 0, ""},
        {"65535", first, true, 65535, ""},
        {"  \n\t 12 rest", first, true, 12, " rest"},
        {"12&10", first, true, 12, "&10"},
        {"007", first, true, 7, ""},
        {"65536", first, false, 0, ""},
        {"99999999999999999999999", first, false, 0, ""},
        {"-1", first, false, 0, ""},
        {"+5", first, false, 0, ""},
        {"abc", first, false, 0, ""},
        {"0x10", first, false, 0, ""},
        {"1e3", first, false, 0, ""},
        {"1.5", first, false, 0, ""},
        {"12\xd9\xa3", first, false, 0, ""},
        {"\xd9\xa3", first, false, 0, ""},
        {"", first, false, 0, ""},
        {"   \n", first, false, 0, ""},
        // A digit group goes on with the number: the mark is no operation.
        {"65,535", first, false, 0, ""},
        {"1,000|5", first, false, 0, ""},
        {"1'000", first, false, 0, ""},
        {"1_000", first, false, 0, ""},
        {"12,&3", first, true, 12, ",&3"},
        {"12,", first, true, 12, ","},
        {"12+10", first, true, 12, "+10"},
        // The second operand is the last token: only a blank or the end may follow.
        {"15\n", second, true, 15, "\n"},
        {"15", second, true, 15, ""},
        {"65,535", second, false, 0, ""},
        {"1/2", second, false, 0, ""},
        {"12&10", second, false, 0, ""},
    };
    for (const OperandRead &r : table) {
        std::istringstream in(r.input);
        // 4321 is the value of no accepted row, so finding it afterwards shows that a refused read
        // wrote nothing.
        uint16_t value = 4321;
        const bool accepted = read_operand(in, value, r.follower);
        EXPECT_EQ(accepted, r.accepted) << r.input;
        EXPECT_EQ(value, r.accepted ? r.value : 4321) << r.input;
        if (r.accepted) {
            // istreambuf_iterator takes raw characters, so leading blanks and line feeds show up
            // in rest, where operator>> would skip them.
            std::string rest((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(rest, r.left) << r.input;
        }
    }
}

TEST(ReadOperation, TakesOneTokenAndOnlyAOneCharacterTokenIsAnOperation) {
    // The return value tells whether a token was there, not whether it is valid: '+' and '2' pass
    // here and are left for calculate to reject. A longer token gives '\0', which calculate
    // rejects too. A digit ends a token begun by another character, so "^^2" leaves "2" unread.
    // Where there are only blanks, operation keeps its starting 'x'.
    const struct {
        const char *input;
        bool read;
        char operation;
        const char *left;
    } table[] = {
        {"^ 15", true, '^', " 15"},
        {"  \n &10", true, '&', "10"},
        {"+2", true, '+', "2"},
        {"2 3", true, '2', " 3"},
        {"&& 2", true, '\0', " 2"},
        {"^^2", true, '\0', "2"},
        {"\xe2\x88\xa7 2", true, '\0', " 2"}, // U+2227, logical and
        {"", false, 'x', ""},
        {" \n\t", false, 'x', ""},
    };
    for (const auto &row : table) {
        std::istringstream in(row.input);
        char operation = 'x';
        EXPECT_EQ(read_operation(in, operation), row.read) << row.input;
        EXPECT_EQ(operation, row.operation) << row.input;
        in.clear();
        std::string rest((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(rest, row.left) << row.input;
    }
}

TEST(DropRestOfLine, ReadsUpToTheLineFeedAndNothingOnceInputHasEnded) {
    const struct {
        const char *input;
        int taken; // characters read before the drop
        const char *left;
    } table[] = {
        {"240 ^ 15   more\nnext\n", 8, "next\n"},
        {"15\nnext\n", 2, "next\n"},
        {"15", 2, ""},
    };
    for (const auto &row : table) {
        std::istringstream in(row.input);
        // This stands in for the reads that come before the drop: 8 characters are "240 ^ 15", so
        // the drop starts at the blanks before "more". In the last row nothing is left after "15",
        // and the drop must cope with finding no line feed.
        in.ignore(row.taken);
        drop_rest_of_line(in);
        std::string rest((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(rest, row.left) << row.input;
    }
    // A failed read (an operand out of range) leaves the stream failed; the
    // rest of its line is dropped all the same.
    std::istringstream in("99999999999999999999999 & 1\nnext");
    // 23 nines exceed even a 64-bit unsigned long, whose largest value is about 1.8e19, so the
    // extraction uses up the digits and sets failbit. " & 1" and the line feed are still unread at
    // that point.
    unsigned long number = 0;
    in >> number;
    // Without the failed state the case below would only repeat the table, so the test stops here
    // if the extraction succeeded.
    ASSERT_TRUE(in.fail());
    drop_rest_of_line(in);
    std::string rest((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(rest, "next");
}

// A line typed at a Windows console, from the units it hands over in the
// reads given, as the dialogue's answers get it.
TEST(TypedLine, IsTheUtf8OfTheUnitsUpToEnterAndAtMostTheUnitsKept) {
    using byteview::Typed;
    // Exactly as many units as are kept. Followed by Enter this is still a line, so CR LF does not
    // count towards the limit; with one more unit before Enter it is too long.
    const std::wstring longest(byteview::console_line_units, L' ');
    // Each entry of reads is one delivery from the console, and the result must not depend on
    // where they split: a CR ending one read and an LF opening the next still make one Enter,
    // which becomes a single line feed. The pair 0xd83d 0xde00 joins to U+1F600, four bytes in
    // UTF-8.
    const struct {
        const char *what;
        std::vector<std::wstring> reads;
        Typed typed;
        std::string text;
    } table[] = {
        {"a line over two reads, Enter split",
         {L"240 ^ 1", L"5\r", L"\n"},
         Typed::line,
         "240 ^ 15\n"},
        {"Enter alone", {L"\r\n"}, Typed::line, "\n"},
        {"a CR that Enter does not follow", {L"1\r5\r\n"}, Typed::line, "1\r5\n"},
        {"Ctrl+Z first ends the input", {L"\x1a\r\n"}, Typed::ended, ""},
        {"Ctrl+Z later is a character", {L"1\x1a\r\n"}, Typed::line, "1\x1a\n"},
        {"the console gone at once", {}, Typed::ended, ""},
        {"the console gone inside a line", {L"24"}, Typed::line, "24"},
        {"a lone surrogate kept as its three bytes",
         {std::wstring{L'1', 0xd800} + L"\r\n"},
         Typed::line,
         "1\xed\xa0\x80\n"},
        {"a pair of surrogates",
         {std::wstring{0xd83d, 0xde00} + L"\r\n"},
         Typed::line,
         "\xf0\x9f\x98\x80\n"},
        {"the most units kept",
         {longest + L"\r\n"},
         Typed::line,
         std::string(longest.size(), ' ') + "\n"},
        {"one unit more", {longest, L"1\r\n"}, Typed::too_long, ""},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        // One line gathers all reads of a row, so a CR or half a pair can wait for the next read.
        // It starts zeroed, and a row without reads hands it on untouched, which must count as
        // ended input.
        byteview::ConsoleLine line{};
        for (const std::wstring &read : row.reads) {
            take_console_units(line, read.data(), read.size());
        }
        // The old content must go in each outcome: ended and too_long leave text empty, not as it
        // was.
        std::string text = "left over";
        EXPECT_EQ(byteview::typed_line_text(line, text), row.typed);
        EXPECT_EQ(text, row.text);
    }
}

// A line too long to keep is refused as the answer it was typed for: an
// operand, or the operation, which then is none.
TEST(TypedLine, ALineTooLongToKeepIsNoAnswer) {
    // The length is passed with the array so that its whole content goes into the stream; a bare
    // pointer would stop at the first NUL.
    std::istringstream in(std::string(over_long_line, sizeof over_long_line));
    std::uint16_t value = 7;
    EXPECT_FALSE(read_operand(in, value, Follower::blank_or_operation));
    EXPECT_EQ(value, 7);
    // The flags go first, because seekg does nothing on a stream that has failed. After the rewind
    // read_operation sees the same bytes that read_operand refused.
    in.clear();
    in.seekg(0);
    // Starting from a valid operation makes the last check count: if read_operation left '&' in
    // place, calculate would not throw.
    char operation = '&';
    ASSERT_TRUE(read_operation(in, operation));
    EXPECT_THROW(calculate(1, operation, 2), std::invalid_argument);
}

// What an answers file may open with: the mark read and dropped, or left
// unread, or its first two bytes handed back where the third differs.
TEST(PipedText, AByteOrderMarkIsReadAndEverythingElseLeft) {
    using byteview::PipedText;
    // Where no mark is found, taken followed by left is the whole input, so a caller loses nothing
    // if it puts taken in front of what it reads next. Only the row with EF BB and a different
    // third byte has anything in taken; a lone EF or FF stays in the stream.
    const struct {
        const char *what;
        // UTF-16LE text holds NUL bytes, so those rows give their length explicitly. The UTF-8
        // mark and "240" are separate literals because a hex escape would otherwise run on into
        // the digits.
        std::string input;
        PipedText piped;
        std::string taken;
        std::string left;
    } table[] = {
        {"no mark", "240 ^ 15\n", PipedText::as_is, "", "240 ^ 15\n"},
        {"nothing at all", "", PipedText::as_is, "", ""},
        {"a UTF-8 mark",
         "\xef\xbb\xbf"
         "240\n",
         PipedText::as_is, "", "240\n"},
        {"a UTF-8 mark alone", "\xef\xbb\xbf", PipedText::as_is, "", ""},
        {"a UTF-16LE mark", std::string("\xff\xfe\x32\0", 4), PipedText::utf16le, "",
         std::string("2\0", 2)},
        {"EF and no more", "\xef", PipedText::as_is, "", "\xef"},
        {"EF, then not BB", "\xef\xbc\x86", PipedText::as_is, "", "\xef\xbc\x86"},
        {"EF BB, then not BF", "\xef\xbb\x80x", PipedText::as_is, "\xef\xbb", "\x80x"},
        {"FF, then not FE", "\xffx", PipedText::as_is, "", "\xffx"},
        {"a UTF-16BE mark, bytes like any others", "\xfe\xff", PipedText::as_is, "", "\xfe\xff"},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        std::istringstream in(row.input);
        std::string taken = "left over";
        EXPECT_EQ(byteview::skip_byte_order_mark(in, taken), row.piped);
        EXPECT_EQ(taken, row.taken);
        in.clear();
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), row.left);
    }
}

// Piped answers a line at a time, the mark looked for at the first read:
// each line whole with its line feed, UTF-16LE as its characters in UTF-8,
// a line longer than is kept cut there and the rest of it dropped.
TEST(PipedText, AnswersAreReadALineAtATime) {
    const std::size_t none = std::string::npos;
    // A small limit passed to read_piped_line keeps the long rows short. For UTF-16LE it counts
    // units, not the UTF-8 bytes they become: the row of 50 accented letters and a surrogate is 51
    // units but 103 bytes, and is not too long.
    const std::size_t kept = 64;
    const std::string longest(kept, 'a');
    // Writes the mark and then each unit low byte first, so a line feed becomes 0a 00.
    const auto utf16le = [](const std::u16string &units) {
        std::string bytes = "\xff\xfe";
        for (char16_t unit : units) {
            bytes += static_cast<char>(unit & 0xff);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    const std::u16string longest_units(kept, u'b');
    const std::string longest_b(kept, 'b');
    // Fifty units of U+00E9 and then a lone surrogate. Each letter takes two bytes in UTF-8, so
    // the surrogate is reported at byte 100 and not at unit 50.
    std::string e_acutes_then_lone = "\xff\xfe";
    for (int i = 0; i < 50; ++i) {
        e_acutes_then_lone += std::string("\xe9\0", 2);
    }
    // The explicit length is needed because this unit's first byte is NUL; appended as a plain C
    // string it would add nothing.
    e_acutes_then_lone += std::string("\x00\xd8", 2);
    std::string e_acutes;
    for (int i = 0; i < 50; ++i) {
        e_acutes += "\xc3\xa9";
    }
    // The line end does not count towards the limit. A CR right after 64 kept characters is
    // therefore kept too, as an LF may follow; if something else follows, the line is too long and
    // its text still ends in that CR. A line cut short has no line feed in its text, yet its own
    // is consumed, so the next line read is "2".
    const struct {
        const char *what;
        std::string input;
        std::vector<std::string> lines;
        std::size_t lone_surrogate_at; // of the first line
        bool too_long;                 // the first line
    } table[] = {
        {"bytes, a line each", "240\n^\n15", {"240\n", "^\n", "15"}, none, false},
        {"nothing at all", "", {}, none, false},
        {"a UTF-8 mark dropped", "\xef\xbb\xbf\x32\n", {"2\n"}, none, false},
        {"EF BB, then not BF: the two bytes open the first line",
         "\xef\xbb\x32\n3\n",
         {"\xef\xbb\x32\n", "3\n"},
         none,
         false},
        {"UTF-16LE with CR LF",
         std::string("\xff\xfe\x32\0\r\0\n\0^\0", 10),
         {"2\r\n", "^"},
         none,
         false},
        {"a letter of two UTF-8 bytes",
         std::string("\xff\xfe\xe9\0", 4),
         {"\xc3\xa9"},
         none,
         false},
        {"a pair of surrogates",
         std::string("\xff\xfe\x3d\xd8\x00\xde", 6),
         {"\xf0\x9f\x98\x80"},
         none,
         false},
        {"a lone surrogate, kept as its three bytes, and where",
         std::string("\xff\xfe\x61\0\x00\xd8\n\0", 8),
         {"a\xed\xa0\x80\n"},
         1,
         false},
        {"a lone surrogate after 50 letters of two bytes: where, in bytes",
         e_acutes_then_lone,
         {e_acutes + "\xed\xa0\x80"},
         100,
         false},
        {"an odd last byte, a unit of its own",
         std::string("\xff\xfe\x61\0\x62", 5),
         {"ab"},
         none,
         false},
        {"a UTF-16LE mark alone", "\xff\xfe", {}, none, false},
        {"the longest line kept, whole", longest + "\n2", {longest + "\n", "2"}, none, false},
        {"a longer line: what is kept, the rest dropped",
         longest + "aaa\n2",
         {longest, "2"},
         none,
         true},
        {"the longest line kept, whole, with CR LF",
         longest + "\r\n2",
         {longest + "\r\n", "2"},
         none,
         false},
        {"the longest line kept, then a CR and more: too long",
         longest + "\rb\n2",
         {longest + "\r", "2"},
         none,
         true},
        {"a longer line of UTF-16LE units",
         utf16le(longest_units + u"bbb\n2"),
         {longest_b, "2"},
         none,
         true},
        {"the longest line of UTF-16LE units kept, whole",
         utf16le(longest_units + u"\n2"),
         {longest_b + "\n", "2"},
         none,
         false},
        {"the longest line of UTF-16LE units, then a CR and more: too long",
         utf16le(longest_units + u"\rb\n2"),
         {longest_b + "\r", "2"},
         none,
         true},
        {"the longest line of UTF-16LE units kept, whole, with CR LF",
         utf16le(longest_units + u"\r\n2"),
         {longest_b + "\r\n", "2"},
         none,
         false},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        std::istringstream in(row.input);
        // The same object goes to each read of a row: the first call replaces unknown with what
        // the mark says, and later lines, which have no mark, are decoded by it.
        byteview::PipedInput piped{byteview::PipedText::unknown, {}};
        // Stale values in all three fields show that a read sets each of them anew, also for a
        // line with no surrogate and no excess.
        byteview::PipedLine line{"left over", 7, true};
        std::vector<std::string> lines;
        std::size_t first_lone = none;
        bool first_too_long = false;
        while (byteview::read_piped_line(in, piped, line, kept)) {
            // The table describes the first line alone. If no line is read, the starting values
            // none and false stand, as the rows without lines expect.
            if (lines.empty()) {
                first_lone = line.lone_surrogate_at;
                first_too_long = line.too_long;
            }
            lines.push_back(line.text);
        }
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(first_lone, row.lone_surrogate_at);
        EXPECT_EQ(first_too_long, row.too_long);
        // The read that returns false must also clear the text, so that the last line cannot be
        // taken for another answer.
        EXPECT_EQ(line.text, "");
    }
}

} // namespace

namespace {

// Piped answers on Windows are gathered a line at a time: blank lines that
// are used up are let go, so that what is held stays a line's worth
// however many blank lines come first; a line of 16 MiB before its line
// end is kept, and a longer one is no answer, not even the part of it kept.
TEST(GatheredAnswers, HoldOnlyWhatIsNotUsedUp) {
    const std::size_t mib = std::size_t{1} << 20;
    std::string blank_lines;
    for (int i = 0; i < 2000; ++i) {
        // Each line is 1000 bytes, 2,000,000 in all. With at most 1000 allowed to be held, the row
        // fails if even two of them are kept together.
        blank_lines += std::string(999, ' ') + "\n";
    }
    // The zeros and "240" make exactly 16 MiB before the line end, still accepted, and the bound
    // of 16 MiB + 2 leaves room for CR LF. The last two rows are 3 bytes longer and are refused.
    // In the final one "240" lies within the part that fits, so reading that part would wrongly
    // give an operand.
    const struct {
        const char *what;
        std::string input;
        bool read;
        std::uint16_t operand;
        std::size_t held;
    } table[] = {
        {"2000 blank lines, then the operand", blank_lines + "240 ^ 15\n", true, 240, 1000},
        {"an operand after 16 MiB less 3 of zeros, with CR LF",
         std::string(16 * mib - 3, '0') + "240\r\n", true, 240, 16 * mib + 2},
        {"an operand after 16 MiB of blanks", std::string(16 * mib, ' ') + "240\n", false, 0, 1000},
        {"an operand, then blanks past 16 MiB", "240" + std::string(16 * mib, ' ') + "\n", false, 0,
         1000},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        std::istringstream piped(row.input);
        // std::cin reads from this row's text until the old buffer is put back below. That must
        // happen before piped is destroyed at the end of the pass, or std::cin would be left
        // pointing at a dead buffer.
        std::streambuf *const saved = std::cin.rdbuf(piped.rdbuf());
        std::ostringstream shown;
        CoutRedirect prompts(shown);
        Answers answers;
        answers.source = Source::piped;
        std::uint16_t operand = 0;
        const bool read = read_operand(next_answer(answers), operand, Follower::blank_or_operation);
        std::cin.rdbuf(saved);
        EXPECT_EQ(read, row.read);
        EXPECT_EQ(operand, row.operand);
        // held is an upper bound and not an exact size, so the gathering may keep less.
        EXPECT_LE(answers.text.str().size(), row.held) << "held";
    }
}

} // namespace
