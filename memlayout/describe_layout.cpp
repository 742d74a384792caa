// memlayout-layout: writes, as one JSON object, the Student record as this
// build's compiler lays it out: the build it is, its byte order and pointer
// width, the record's size and alignment, each field's offset, size,
// alignment, kind and type (layout_facts.inc), the gender bit's place, and
// the bytes of the sample group_leader record, which points nowhere and so
// is the same at every run, and the bytes its compiler stores for a table
// of values a learner may give the record (stored_values). The web page shows each build's record
// from what this wrote there (web/layouts/), and a test checks each build against its file. Not
// installed; reads no input.
//
// Exit status: 0 after the object; 1 when standard output cannot be written.

// The record first, then its account, which reads it.
// clang-format off
#include "memlayout/memlayout.cpp"
#include "memlayout/layout_facts.inc"
// clang-format on

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

namespace {

// The build this is, from what its compiler defines.
const char *build_name() {
#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
    return "32-bit x86 Windows";
#elif defined(_WIN32) && (defined(__x86_64__) || defined(_M_X64))
    return "64-bit x86 Windows";
#elif defined(__linux__) && defined(__x86_64__)
    return "x86-64 Linux";
#elif defined(__linux__) && defined(__i386__)
    return "32-bit x86 Linux";
#elif defined(__linux__) && defined(__aarch64__)
    return "aarch64 Linux";
#elif defined(__linux__) && defined(__arm__)
    return "32-bit ARM Linux (armhf)";
#elif defined(__linux__) && defined(__s390x__)
    return "s390x Linux";
#elif defined(__EMSCRIPTEN__) && defined(__wasm32__)
    return "wasm32, the web page";
#else
    return "an unnamed build";
#endif
}

// text as a JSON string; every text here is printable ASCII or UTF-8.
std::string quoted(const char *text) {
    std::string out = "\"";
    for (; *text != '\0'; ++text) {
        if (*text == '"' || *text == '\\') {
            out += '\\';
        }
        out += *text;
    }
    return out + "\"";
}

// size bytes from data as two lowercase hex digits each, spaced, in memory
// order, as the report writes them.
std::string hex_bytes(const void *data, std::size_t size) {
    const char *digits = "0123456789abcdef";
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += i == 0 ? "" : " ";
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xf];
    }
    return out;
}

void write_field(const char *name, const FieldFacts &facts) {
    std::cout << "    {\"name\": " << quoted(name) << ", \"offset\": " << facts.offset
              << ", \"size\": " << facts.size << ", \"align\": " << facts.align
              << ", \"kind\": " << quoted(facts.kind) << ", \"type\": " << quoted(facts.type)
              << "}";
}

// Values a learner may give the record, each a conversion to look at: a
// year past a uint16_t's range, a negative count, a score no float holds
// exactly, -0, the smallest subnormal and infinity, a name longer than the
// field and one of two UTF-8 bytes, and a gender past one bit; and NaNs
// with a sign and payloads, which each C library's strtof reads its own
// way.
struct Values {
    const char *name;
    long long year;
    const char *score;
    long long gender;
    long long courses;
};
const Values stored_values[] = {
    {"Ada", 70000, "0.1", 3, -1},                // past uint16_t, one bit, unsigned
    {"abcdefghijklmnopqrst", 65535, "-0", 0, 0}, // a name past its field
    {"\xc3\xa9", 2019, "1e-45", 1, 20},          // two UTF-8 bytes, a subnormal
    {"", -1, "inf", 2, 4294967296},              // past each range
    {"Ada", 2019, "-nan", 1, 20},                // a NaN's sign
    {"Ada", 2019, "nan(0x123)", 1, 20},          // a payload in hex
    {"Ada", 2019, "nan(123)", 1, 20},            // in decimal, or hex
    {"Ada", 2019, "-nan(0x3fffff)", 1, 20},      // every payload bit
};

// Each row of stored_values and the bytes of the record this build's
// compiler fills from it (fill_from_values), as a JSON list.
void write_stored() {
    std::cout << "  \"stored\": [\n";
    bool first = true;
    for (const Values &row : stored_values) {
        Student student;
        fill_from_values(student, row.name, row.year, row.score, row.gender, row.courses);
        std::cout << (first ? "" : ",\n") << "    {\"name\": " << quoted(row.name)
                  << ", \"year_of_admission\": " << row.year
                  << ", \"average_score\": " << quoted(row.score) << ", \"gender\": " << row.gender
                  << ", \"completed_courses\": " << row.courses
                  << ", \"bytes\": " << quoted(hex_bytes(&student, sizeof student).c_str()) << "}";
        first = false;
    }
    std::cout << "\n  ],\n";
}

void write_layout() {
    Student group_leader;
    Student student1;
    Student student2;
    fill_samples(group_leader, student1, student2);
    unsigned bit = 0;
    gender_unit_offset(bit);
    std::cout << "{\n  \"build\": " << quoted(build_name())
              << ",\n  \"little_endian\": " << (little_endian() ? "true" : "false")
              << ",\n  \"pointer_size\": " << sizeof(Student *)
              << ",\n  \"size\": " << sizeof(Student) << ",\n  \"align\": " << alignof(Student)
              << ",\n  \"gender_bit\": " << bit << ",\n  \"gender_width\": " << gender_width()
              << ",\n  \"fields\": [\n";
    FieldFacts facts{0, 0, 0, "", ""};
    for (int field = 0; const char *name = student_field(field, facts); ++field) {
        std::cout << (field == 0 ? "" : ",\n");
        write_field(name, facts);
    }
    std::cout << "\n  ],\n";
    write_stored();
    std::cout << "  \"group_leader_bytes\": "
              << quoted(hex_bytes(&group_leader, sizeof group_leader).c_str()) << "\n}\n";
}

} // namespace

int main() {
    write_layout();
    if (!std::cout.flush()) {
        std::cerr << "Failed to write output.\n";
        return 1;
    }
    return 0;
}
