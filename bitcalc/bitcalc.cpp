// bitcalc: applies one bitwise operation (AND, OR or exclusive OR) to two
// 16-bit unsigned words and shows both operands and the result as hex bytes
// and as binary digits, the high byte first.
//
// It asks for the first operand, the operation character and the second
// operand on standard input, read as whitespace-separated tokens, so
// "12 & 10" or "12&10" on one line answers all three questions.
//
// Exit status: 0 after a calculation; 1 when an operand is not a decimal
// number from 0 to 65535, the operation is not one of &, | and ^, input ends
// before an answer, or standard output cannot be written.

#include <bitset>
#include <cstdint>
#include <iomanip>
#include <ios>
#include <iostream>
#include <istream>
#include <stdexcept>
#include <string>

namespace {
const char *const invalid_operand_message = "Invalid operand: expected a number from 0 to 65535";
const char *const invalid_operation_message = "Invalid operation";
const char *const write_error_message = "Failed to write output.";
const unsigned long max_operand = 65535;
} // namespace

// Returns operand1 combined with operand2 by operation, one of '&', '|' and
// '^'; throws std::invalid_argument for any other character.
uint16_t calculate(uint16_t operand1, char operation, uint16_t operand2) {
    switch (operation) {
    case '&':
        return static_cast<uint16_t>(operand1 & operand2);
    case '|':
        return static_cast<uint16_t>(operand1 | operand2);
    case '^':
        return static_cast<uint16_t>(operand1 ^ operand2);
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

void print_in_hex(uint16_t value) {
    print_hex_byte(std::cout, value >> 8);
    std::cout << ' ';
    print_hex_byte(std::cout, value & 0xffu);
}

void print_in_binary(uint16_t value) {
    std::cout << std::bitset<8>(value >> 8) << ' ' << std::bitset<8>(value & 0xffu);
}

bool is_ascii_digit(int c) {
    return c >= '0' && c <= '9';
}

// True when c may follow the digits of an operand: the end of input, a blank
// or an ASCII punctuation character such as an operation. Letters, a full
// stop and bytes outside ASCII mean the token is not a whole number.
bool ends_number(int c) {
    if (c == std::char_traits<char>::eof()) {
        return true;
    }
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
        return true;
    }
    const bool punctuation = (c >= '!' && c <= '/') || (c >= ':' && c <= '@') ||
                             (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
    return punctuation && c != '.';
}

// Reads one operand token: blanks, then decimal digits only, with a value of
// at most 65535, ended by a character that cannot continue a number. Returns
// false, leaving value untouched, for anything else.
bool read_operand(std::istream &in, uint16_t &value) {
    in >> std::ws;
    if (!is_ascii_digit(in.peek())) {
        return false;
    }
    unsigned long number = 0;
    if (!(in >> number) || number > max_operand || !ends_number(in.peek())) {
        return false;
    }
    value = static_cast<uint16_t>(number);
    return true;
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

#ifndef BITCALC_NO_MAIN
int main() {
    uint16_t operand1 = 0;
    uint16_t operand2 = 0;
    char operation = 0;

    std::cout << "Enter the first operand (uint16_t): ";
    if (!read_operand(std::cin, operand1)) {
        return fail(invalid_operand_message);
    }
    std::cout << "Enter the operation (&, |, ^): ";
    if (!(std::cin >> operation)) {
        return fail(invalid_operation_message);
    }
    std::cout << "Enter the second operand (uint16_t): ";
    if (!read_operand(std::cin, operand2)) {
        return fail(invalid_operand_message);
    }

    uint16_t result = 0;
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
#endif
