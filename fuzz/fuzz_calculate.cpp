// calculate on every operation byte, against the language's own operators;
// every other byte must be refused with "Invalid operation".

#include "bitcalc/bitcalc.cpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Takes the first five bytes as a 16-bit operand, low byte first, an operation and a second
// operand, and aborts when calculate's result or its refusal is not the expected one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 5) {
        return 0;
    }
    const auto operand1 = static_cast<uint16_t>(data[0] | data[1] << 8);
    const auto operation = static_cast<char>(data[2]);
    const auto operand2 = static_cast<uint16_t>(data[3] | data[4] << 8);
    try {
        const uint16_t result = calculate(operand1, operation, operand2);
        // -1 stands for no valid result: a uint16_t promoted to int is 0 to 65535, so if calculate
        // returns at all on another operation, the comparison fails.
        const int expected = operation == '&'   ? (operand1 & operand2)
                             : operation == '|' ? (operand1 | operand2)
                             : operation == '^' ? (operand1 ^ operand2)
                                                : -1;
        if (expected != result) {
            std::abort();
        }
    } catch (const std::invalid_argument &error) {
        if (operation == '&' || operation == '|' || operation == '^' ||
            std::strcmp(error.what(), "Invalid operation") != 0) {
            std::abort();
        }
    }
    return 0;
}
