// bitcalc's whole dialogue: prompts, result lines, messages and statuses for
// good answers and for every way an answer can be unusable.

#include "runner.hpp"

#include <gtest/gtest.h>

namespace {

using e2e::Case;

const std::string prompts = "Enter the first operand (uint16_t): "
                            "Enter the operation (&, |, ^): "
                            "Enter the second operand (uint16_t): ";
const std::string first_prompt = "Enter the first operand (uint16_t): ";
const std::string two_prompts = first_prompt + "Enter the operation (&, |, ^): ";
const std::string bad_operand =
    "Invalid operand: expected a decimal number, digits only, from 0 to 65535\n";
const std::string bad_operation = "Invalid operation\n";

const std::string xor_240_15 = prompts + "Result in hexadecimal: 00 f0 ^ 00 0f = 00 ff\n"
                                         "Result in binary: \n"
                                         "00000000 11110000 ^\n"
                                         "00000000 00001111 =\n"
                                         "00000000 11111111\n";

const Case cases[] = {
    {"xor_of_240_and_15_one_answer_a_line", "240\n^\n15\n", {}, xor_240_15, "", 0},
    {"all_three_answers_on_one_line", "240 ^ 15\n", {}, xor_240_15, "", 0},
    {"answers_without_blanks", "240^15", {}, xor_240_15, "", 0},
    // A line ended by CR LF, as a file saved on Windows and piped in: the CR is a blank.
    {"answers_on_a_line_ending_in_cr_lf", "240 ^ 15\r\n", {}, xor_240_15, "", 0},
    {"answers_with_vertical_tab_and_form_feed", "240\v^\f15\n", {}, xor_240_15, "", 0},
    {"blanks_and_line_feeds_skipped_before_each_answer",
     "\n  240\n\n  ^\n\t15",
     {},
     xor_240_15,
     "",
     0},
    {"and_of_0_and_65535",
     "0 & 65535\n",
     {},
     prompts + "Result in hexadecimal: 00 00 & ff ff = 00 00\n"
               "Result in binary: \n"
               "00000000 00000000 &\n"
               "11111111 11111111 =\n"
               "00000000 00000000\n",
     "",
     0},
    {"or_of_513_and_700",
     "513 | 700\n",
     {},
     prompts + "Result in hexadecimal: 02 01 | 02 bc = 02 bd\n"
               "Result in binary: \n"
               "00000010 00000001 |\n"
               "00000010 10111100 =\n"
               "00000010 10111101\n",
     "",
     0},
    {"xor_of_65535_with_itself",
     "65535 ^ 65535\n",
     {},
     prompts + "Result in hexadecimal: ff ff ^ ff ff = 00 00\n"
               "Result in binary: \n"
               "11111111 11111111 ^\n"
               "11111111 11111111 =\n"
               "00000000 00000000\n",
     "",
     0},
    {"unknown_operation_shows_all_prompts_then_fails", "1 + 2\n", {}, prompts, bad_operation, 1},
    // The last ASCII punctuation mark ends the first operand as the others do.
    {"tilde_right_after_the_first_operand", "12~3\n", {}, prompts, bad_operation, 1},
    {"letter_as_operation_fails", "1 a 2\n", {}, prompts, bad_operation, 1},
    {"input_ends_before_the_operation", "12\n", {}, two_prompts, bad_operation, 1},
    {"no_input_at_all", "", {}, first_prompt, bad_operand, 1},
    {"letters_as_first_operand", "abc\n", {}, first_prompt, bad_operand, 1},
    {"first_operand_above_range", "65536 & 1\n", {}, first_prompt, bad_operand, 1},
    {"negative_first_operand", "-1 & 1\n", {}, first_prompt, bad_operand, 1},
    // A digit group is part of the number typed, not an operation after it.
    {"first_operand_with_a_thousands_comma", "65,535 & 1\n", {}, first_prompt, bad_operand, 1},
    {"first_operand_of_digit_groups_before_or", "1,000 | 5\n", {}, first_prompt, bad_operand, 1},
    {"second_operand_above_range", "1 & 70000\n", {}, prompts, bad_operand, 1},
    {"negative_second_operand", "1 & -1\n", {}, prompts, bad_operand, 1},
    {"input_ends_before_the_second_operand", "1 &", {}, prompts, bad_operand, 1},
    // Only the first operand may be followed directly by the operation.
    {"second_operand_with_a_thousands_comma", "255 & 65,535\n", {}, prompts, bad_operand, 1},
    {"second_operand_as_a_fraction", "255 & 1/2\n", {}, prompts, bad_operand, 1},
    {"second_operand_followed_by_an_operation", "1 & 2&3\n", {}, prompts, bad_operand, 1},
    // The operation is one token, and only a token of one character can be one.
    {"doubled_and_is_no_operation", "1 && 2\n", {}, prompts, bad_operation, 1},
    {"doubled_xor_is_no_operation", "1 ^^ 2\n", {}, prompts, bad_operation, 1},
    {"logical_and_sign_is_no_operation", "1 \xe2\x88\xa7 2\n", {}, prompts, bad_operation, 1},
    {"operation_token_ended_by_the_second_operand", "1 &&2\n", {}, prompts, bad_operation, 1},
    // A signed second operand right after the operation is an invalid
    // operand, as it is after a blank.
    {"negative_second_operand_after_the_operation", "42&-3\n", {}, prompts, bad_operand, 1},
    {"plus_signed_second_operand_after_the_operation", "42&+3\n", {}, prompts, bad_operand, 1},
    // A Ctrl-Z byte from a pipe is a byte like any other, on Windows too.
    {"ctrl_z_byte_inside_the_second_operand",
     "5 & 3\x1a"
     "7\n",
     {},
     prompts,
     bad_operand,
     1},
    {"ctrl_z_byte_after_the_answers",
     "5 & 3\n\x1a",
     {},
     prompts + "Result in hexadecimal: 00 05 & 00 03 = 00 01\n"
               "Result in binary: \n"
               "00000000 00000101 &\n"
               "00000000 00000011 =\n"
               "00000000 00000001\n",
     "",
     0},
};

const std::string megabyte_of_ones(1 << 20, '1');
const std::string megabyte_of_zeros(1 << 20, '0');

const std::string or_7_8 = prompts + "Result in hexadecimal: 00 07 | 00 08 = 00 0f\n"
                                     "Result in binary: \n"
                                     "00000000 00000111 |\n"
                                     "00000000 00001000 =\n"
                                     "00000000 00001111\n";

// Operands as users mistype them, input that is not text, and output that
// cannot be delivered.
std::vector<Case> sweep() {
    std::vector<Case> rows = e2e::undeliverable_output("7 | 8\n", {});
    const Case mistakes[] = {
        {"hexadecimal_operand", "0x10 & 1\n", {}, first_prompt, bad_operand, 1},
        {"exponent_operand", "1e3 & 1\n", {}, first_prompt, bad_operand, 1},
        {"fraction_operand", "1.5 & 1\n", {}, first_prompt, bad_operand, 1},
        {"letters_after_digits", "12abc & 1\n", {}, first_prompt, bad_operand, 1},
        {"plus_sign", "+5 & 1\n", {}, first_prompt, bad_operand, 1},
        {"arabic_indic_digit", "\xd9\xa3 & 1\n", {}, first_prompt, bad_operand, 1},
        {"operands_padded_with_blanks", " 7 \n | \n 8 \n", {}, or_7_8, "", 0},
        {"megabyte_line_of_digits", megabyte_of_ones + "\n", {}, first_prompt, bad_operand, 1},
        {"megabyte_of_leading_zeros_is_still_a_number",
         megabyte_of_zeros + "7 | 8\n",
         {},
         or_7_8,
         "",
         0},
        {"bytes_that_are_not_text", "\xff\xfe\x01\x02\n", {}, first_prompt, bad_operand, 1},
        {"nul_as_operation", std::string("1 \0 2\n", 6), {}, prompts, bad_operation, 1},
        {"closed_standard_input",
         "",
         {},
         first_prompt,
         bad_operand,
         1,
         "",
         nullptr,
         e2e::Stream::closed},
    };
    rows.insert(rows.end(), std::begin(mistakes), std::end(mistakes));
    return rows;
}

// Answers typed at a terminal: the rest of the line the dialogue ends on is
// read, however long, and the next line is left for the shell.
std::vector<Case> at_a_terminal() {
    const std::string padding(1500, ' ');
    const std::string next = "echo NEXT\n";
    const char *const no_terminal = "the Windows build reads a console, not a terminal";
    const struct {
        const char *name;
        std::string typed;
        std::string out;
        std::string err;
        int status;
    } rows[] = {
        {"long_line_after_a_result", "240 ^ 15" + padding + "echo LEAKED\n", xor_240_15, "", 0},
        {"long_line_after_a_rejected_first_operand", "abc" + padding + "echo LEAKED\n",
         first_prompt, bad_operand, 1},
        {"long_line_after_a_rejected_second_operand", "240 ^ 70000" + padding + "echo LEAKED\n",
         prompts, bad_operand, 1},
        {"long_line_after_a_rejected_operation", "240 + 15" + padding + "echo LEAKED\n", prompts,
         bad_operation, 1},
        {"answers_one_a_line_leave_the_next_line", "240\n^\n15\n", xor_240_15, "", 0},
    };
    std::vector<Case> cases;
    for (const auto &row : rows) {
        Case c{row.name, row.typed + next, {}, row.out, row.err, row.status, no_terminal};
        c.in = e2e::Stream::terminal;
        c.next_line = next;
        cases.push_back(c);
    }
    return cases;
}

// Answers typed in a console window: the window shows the answers echoed
// and, where it is the program's own, stays open after the result or the
// message until Enter, and the run ends with the status it had.
std::vector<Case> at_a_console() {
    const std::string after_first = "Enter the operation (&, |, ^): "
                                    "Enter the second operand (uint16_t): "
                                    "Result in hexadecimal: 00 f0 ^ 00 0f = 00 ff\n"
                                    "Result in binary: \n"
                                    "00000000 11110000 ^\n"
                                    "00000000 00001111 =\n"
                                    "00000000 11111111\n";
    const std::string result = first_prompt + "240 ^ 15\n" + after_first;
    std::vector<Case> rows = {
        {"result_then_the_window_waits_for_enter",
         "240 ^ 15\n",
         {},
         result + e2e::window_pause(),
         "",
         0},
        {"rejected_operand_then_the_window_waits_for_enter",
         "abc\n",
         {},
         first_prompt + "abc\n" + e2e::window_pause(),
         bad_operand,
         1},
        {"started_from_a_shell_the_window_does_not_wait", "240 ^ 15\n", {}, result, "", 0},
    };
    rows.back().console.shared = true;
    for (Case &c : rows) {
        c.in = e2e::Stream::console;
        c.time_limit = 60;
    }
    return rows;
}

// At a Windows console the answers are the characters typed, read whole
// lines at a time whatever mode the console was left in, and split into
// tokens as piped ones are: line input off or echo off changes nothing the
// learner sees; a character that only looks like an operation or a digit
// is refused; a Ctrl+Z inside a line is a character, not the end of input.
TEST(BitcalcOnWindows, AnswersAtAConsoleAreTheCharactersTyped) {
    using e2e::operator+;
    const std::string answered =
        "(uint16_t): 240 ^ 15\n" + std::string("Enter the operation (&, |, ^): ") +
        "Enter the second operand (uint16_t): " + "Result in hexadecimal: 00 f0 ^ 00 0f = 00 ff\n" +
        "Result in binary: \n00000000 11110000 ^\n" + "00000000 00001111 =\n00000000 11111111\n";
    const struct {
        const char *what;
        std::string mode;
        std::vector<unsigned> keys;
        std::string out_ends_with;
        std::string err;
        int status;
    } rows[] = {
        {"line input off", "1", e2e::keys_of("240 ^ 15\r"), answered, "", 0},
        {"echo off", "3", e2e::keys_of("240 ^ 15\r"), answered, "", 0},
        {"a fullwidth ampersand", "",
         e2e::keys_of("240 ") + std::vector<unsigned>{0xff06} + e2e::keys_of(" 15\r"),
         "Enter the second operand (uint16_t): ", bad_operation, 1},
        {"a modifier circumflex", "",
         e2e::keys_of("240 ") + std::vector<unsigned>{0x02c6} + e2e::keys_of(" 15\r"),
         "Enter the second operand (uint16_t): ", bad_operation, 1},
        {"fullwidth digits", "",
         std::vector<unsigned>{0xff12, 0xff15, 0xff15} + e2e::keys_of(" | 256\r"), " | 256\n",
         bad_operand, 1},
        {"a Ctrl+Z inside a line", "",
         e2e::keys_of("240 ^ 1") + std::vector<unsigned>{0x1a} + e2e::keys_of("5\r"),
         "Enter the second operand (uint16_t): ", bad_operand, 1},
        {"a Ctrl+Z opening a later line ends the input", "",
         e2e::keys_of("240\r") + std::vector<unsigned>{0x1a} + e2e::keys_of("\r"),
         "Enter the operation (&, |, ^): ^Z\n", bad_operation, 1},
        {"an empty line is read past", "", e2e::keys_of("\r240 ^ 15\r"),
         "(uint16_t): \n" + answered.substr(std::string("(uint16_t): ").size()), "", 0},
        {"a line of more than 512 units is no answer", "",
         e2e::keys_of(std::string(513, ' ') + "240 ^ 15\r"), " 240 ^ 15\n", bad_operand, 1},
        {"a line of 512 units is read", "", e2e::keys_of(std::string(504, ' ') + "240 ^ 15\r"),
         "00000000 11111111\n", "", 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        e2e::expect_at_console("bitcalc", {}, {false, row.mode, row.keys}, row.out_ends_with,
                               row.err, row.status);
    }
}

// Answers piped all at once, and sent each only once its prompt shows, as
// Git Bash's terminal, an IDE's run pane or a script sends them: as plain
// bytes, and as an answers file that opens with a byte order mark (see
// Txtsearch's case of the same name). On Windows each gives the answers
// after the mark; elsewhere the mark's bytes open the first answer, which
// so is no operand. Every prompt is shown before its answer is waited for,
// or the prompted run waits for good. (An answers file's own bytes, which no
// one types into a page.)
TEST(BitcalcOutsideBrowser, AnswersFilesWithAByteOrderMark) {
    const struct {
        const char *what;
        std::string answers;
        bool marked;
    } rows[] = {
        {"plain bytes", "240\r\n^\r\n15\r\n", false},
        {"UTF-8 with its mark",
         "\xef\xbb\xbf"
         "240\r\n^\r\n15\r\n",
         true},
        {"UTF-16LE with its mark", e2e::utf16le_with_mark(u"240\r\n^\r\n15\r\n"), true},
    };
    for (const auto &row : rows) {
        for (const e2e::Stream in : {e2e::Stream::pipe, e2e::Stream::prompted}) {
            SCOPED_TRACE(std::string(row.what) +
                         (in == e2e::Stream::pipe ? ", all at once" : ", each after its prompt"));
            e2e::TempDir dir;
            const e2e::Outcome got =
                e2e::run("bitcalc", row.answers, dir.path, in, e2e::Stream::pipe, 30);
            if (e2e::on_windows() || !row.marked) {
                EXPECT_EQ(got.out, xor_240_15);
                EXPECT_EQ(got.err, "");
                EXPECT_EQ(got.status, 0);
            } else {
                EXPECT_EQ(got.out, first_prompt);
                EXPECT_EQ(got.err, bad_operand);
                EXPECT_EQ(got.status, 1);
            }
        }
    }
}

class Bitcalc : public testing::TestWithParam<Case> {};

TEST_P(Bitcalc, Dialogue) {
    e2e::check("bitcalc", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, Bitcalc, testing::ValuesIn(e2e::applicable(cases)), e2e::case_name);
INSTANTIATE_TEST_SUITE_P(Sweep, Bitcalc, testing::ValuesIn(e2e::applicable(sweep())),
                         e2e::case_name);
INSTANTIATE_TEST_SUITE_P(Terminal, Bitcalc, testing::ValuesIn(e2e::applicable(at_a_terminal())),
                         e2e::case_name);
INSTANTIATE_TEST_SUITE_P(Console, Bitcalc, testing::ValuesIn(e2e::applicable(at_a_console())),
                         e2e::case_name);

} // namespace
