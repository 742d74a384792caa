// bitcalc: applies one bitwise operation (AND, OR or exclusive OR) to two
// 16-bit unsigned words and shows both operands and the result as hex bytes
// and as binary digits, the high byte first.
//
// It asks for the first operand, the operation character and the second
// operand on standard input, read as whitespace-separated tokens, so
// "12 & 10" or "12&10" on one line answers all three questions. At a Windows
// console the lines typed are read as the characters typed (see
// common/console_line.hpp); one of more than 512 UTF-16 units is no answer.
//
// Exit status: 0 after a calculation; 1 when an operand is not a decimal
// number from 0 to 65535, the operation is not one of &, | and ^, input ends
// before an answer, or standard output cannot be written.

#include "common/console.hpp"

#include <bitset>
#include <cstdint>
#include <iomanip>
#include <ios>
#include <iostream>
#include <istream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {
const char *const invalid_operand_message =
    "Invalid operand: expected a decimal number, digits only, from 0 to 65535";
const char *const invalid_operation_message = "Invalid operation";
const char *const write_error_message = "Failed to write output.";
const unsigned long max_operand = 65535;

// Returns operand1 combined with operand2 by operation, one of '&', '|' and
// '^'; throws std::invalid_argument for any other character.
std::uint16_t calculate(std::uint16_t operand1, char operation, std::uint16_t operand2) {
    switch (operation) {
    case '&':
        return static_cast<std::uint16_t>(operand1 & operand2);
    case '|':
        return static_cast<std::uint16_t>(operand1 | operand2);
    case '^':
        return static_cast<std::uint16_t>(operand1 ^ operand2);
    default:
        throw std::invalid_argument(invalid_operation_message);
    }
}

// Writes one byte as two lowercase hex digits, leaving the stream's format as
// it found it.
void print_hex_byte(std::ostream &out, unsigned value) {
    const std::ios_base::fmtflags flags = out.flags();
    const char fill = out.fill();
    out << std::hex << std::setw(2) << std::setfill('0') << value;
    out.flags(flags);
    out.fill(fill);
}

void print_in_hex(std::uint16_t value) {
    print_hex_byte(std::cout, value >> 8);
    std::cout << ' ';
    print_hex_byte(std::cout, value & 0xffu);
}

void print_in_binary(std::uint16_t value) {
    std::cout << std::bitset<8>(value >> 8) << ' ' << std::bitset<8>(value & 0xffu);
}

bool is_ascii_digit(int c) {
    return c >= '0' && c <= '9';
}

bool is_blank(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_end_of_input(int c) {
    return c == std::char_traits<char>::eof();
}

// What may directly follow an operand's digits: for either operand a blank
// or the end of input; for the first also the operation, as in "12&10",
// which is any ASCII punctuation but a full stop.
enum class Follower { blank, blank_or_operation };

bool ends_operand(int c, Follower follower) {
    if (is_end_of_input(c) || is_blank(c)) {
        return true;
    }
    const bool punctuation = (c >= '!' && c <= '/') || (c >= ':' && c <= '@') ||
                             (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
    return follower == Follower::blank_or_operation && punctuation && c != '.';
}

bool is_digit_group_mark(int c) {
    return c == ',' || c == '\'' || c == '_';
}

// Whether the next two characters are a digit-group mark and a digit, as in
// "65,535": the number goes on, so what was read so far is not the operand.
// Only the mark is taken and put back, so the stream is as it was.
bool digit_group_follows(std::istream &in) {
    if (!is_digit_group_mark(in.peek())) {
        return false;
    }
    in.get();
    const bool digit = is_ascii_digit(in.peek());
    in.unget();
    return digit;
}

// Reads one operand token: blanks, then decimal digits only, with a value of
// at most 65535, followed by what ends_operand allows and not by a digit
// group. Returns false, leaving value untouched, for anything else.
bool read_operand(std::istream &in, std::uint16_t &value, Follower follower) {
    in >> std::ws;
    if (!is_ascii_digit(in.peek())) {
        return false;
    }
    unsigned long number = 0;
    if (!(in >> number) || number > max_operand || !ends_operand(in.peek(), follower) ||
        digit_group_follows(in)) {
        return false;
    }
    value = static_cast<std::uint16_t>(number);
    return true;
}

// Reads the operation token: blanks, then its first character, whatever it
// is, and every further character up to a blank, a digit or a sign (the
// second operand, or what looks like one, may follow directly: "12&-3" is an
// invalid operand, as "12 & -3" is) or the end of input. A one-character
// token gives that character; a longer one, such as "&&" or the bytes of a
// multi-byte character, gives '\0', which is no operation either. Returns
// false when input ends before the token.
bool read_operation(std::istream &in, char &operation) {
    in >> std::ws;
    if (is_end_of_input(in.peek())) {
        return false;
    }
    operation = static_cast<char>(in.get());
    for (int c = in.peek();
         !is_end_of_input(c) && !is_blank(c) && !is_ascii_digit(c) && c != '+' && c != '-';
         c = in.peek()) {
        in.get();
        operation = '\0';
    }
    return true;
}

// Reads and drops what is left of the line the dialogue stopped on, up to
// and including its line feed, so that nothing typed on it is left behind
// for the shell. Every read above stops before the line feed that ends its
// answer, so this never waits for a line not yet typed; once input has
// ended it reads nothing.
void drop_rest_of_line(std::istream &in) {
    if (in.eof()) {
        return;
    }
    in.clear();
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

// Where the answers come from (answer_source, console.hpp): standard input
// as the C runtime reads it; or lines gathered in text as UTF-8, so that the
// same token rules apply: at a Windows console the lines typed there, so
// that a character is what was typed and not the console code page's best
// fit for it, or on Windows piped lines. Only the lines not yet used up are
// held.
using Source = byteview::AnswerSource;

struct Answers {
    Source source = Source::stream;
    bool ended = false;
    byteview::PipedInput piped;
    std::stringstream text;
};

// The most of a piped line kept, in bytes or UTF-16 units: room for an
// operand after a megabyte of leading zeros and more, and still a small
// part of what a 32-bit process may hold. A longer line is no answer.
const std::size_t piped_line_kept = std::size_t{16} << 20;

// What a line too long to keep, typed or piped, reads as: one character that neither
// an operand nor the operation is, so the answer it was typed for is refused
// as that answer's message says, as a piped answer of no use is.
const char over_long_line[] = {'\0', '\n'};

// The stream the answers are read from.
std::istream &answer_stream(Answers &answers) {
    return answers.source == Source::stream ? static_cast<std::istream &>(std::cin) : answers.text;
}

// Puts the next line, typed or piped, in text, once every prompt is shown;
// false once input has ended.
bool gather_line(Answers &answers) {
    std::stringstream &in = answers.text;
    if (answers.source == Source::piped) {
        byteview::PipedLine line;
        if (!byteview::next_piped_line(answers.piped, line, piped_line_kept)) {
            return false;
        }
        if (line.too_long) {
            in.write(over_long_line, sizeof over_long_line);
        } else {
            in << line.text;
        }
        return true;
    }
    std::cout.flush();
    std::string line;
    const byteview::Typed typed = byteview::read_typed_line(line);
    if (typed == byteview::Typed::ended) {
        return false;
    }
    if (typed == byteview::Typed::too_long) {
        in.write(over_long_line, sizeof over_long_line);
    } else {
        in << line;
    }
    return true;
}

// The stream the next answer is read from; gathered lines are first taken
// until what is left holds more than blanks or input has ended.
std::istream &next_answer(Answers &answers) {
    if (answers.source == Source::stream) {
        return std::cin;
    }
    std::stringstream &in = answers.text;
    while (!answers.ended) {
        in.clear();
        if (!is_end_of_input((in >> std::ws).peek())) {
            break;
        }
        // All gathered is used up: let it go before the next line.
        in.str(std::string());
        in.clear();
        answers.ended = !gather_line(answers);
    }
    return in;
}

// Reports a failure that ends the run and returns its exit status.
int fail(const char *message) {
    std::cerr << message << '\n';
    return 1;
}

// A run is complete only once its output has been delivered.
int finish() {
    if (!std::cout.flush()) {
        return fail(write_error_message);
    }
    return 0;
}

} // namespace

#if defined(__EMSCRIPTEN__)
#include "words_web.inc"
#endif

#ifndef BITCALC_NO_MAIN
// The whole dialogue: three answers, then the result or the message that
// ends the run; returns the exit status.
int dialogue() {
    std::uint16_t operand1 = 0;
    std::uint16_t operand2 = 0;
    char operation = 0;
    Answers answers;
    answers.source = byteview::answer_source();

    std::cout << "Enter the first operand (uint16_t): ";
    if (!read_operand(next_answer(answers), operand1, Follower::blank_or_operation)) {
        drop_rest_of_line(answer_stream(answers));
        return fail(invalid_operand_message);
    }
    std::cout << "Enter the operation (&, |, ^): ";
    if (!read_operation(next_answer(answers), operation)) {
        return fail(invalid_operation_message);
    }
    std::cout << "Enter the second operand (uint16_t): ";
    const bool operand2_read = read_operand(next_answer(answers), operand2, Follower::blank);
    drop_rest_of_line(answer_stream(answers));
    if (!operand2_read) {
        return fail(invalid_operand_message);
    }

    std::uint16_t result = 0;
    try {
        result = calculate(operand1, operation, operand2);
    } catch (const std::invalid_argument &error) {
        return fail(error.what());
    }

    std::cout << "Result in hexadecimal: ";
    print_in_hex(operand1);
    std::cout << ' ' << operation << ' ';
    print_in_hex(operand2);
    std::cout << " = ";
    print_in_hex(result);
    std::cout << std::endl;

    std::cout << "Result in binary: " << std::endl;
    print_in_binary(operand1);
    std::cout << ' ' << operation << std::endl;
    print_in_binary(operand2);
    std::cout << " =" << std::endl;
    print_in_binary(result);
    std::cout << std::endl;

    return finish();
}

int main() {
    byteview::read_standard_input_as_bytes();
    const int status = dialogue();
    byteview::hold_own_window();
    return status;
}
#endif
