// memlayout: builds three sample Student records, copies them into an array
// and reports where the array, its elements and the name field lie in memory,
// how large they are, and their bytes in hex, in memory order.
//
// Every size and offset comes from the compiled types, so the report shows
// the layout of the build that runs it (40-byte records on x86-64 Linux,
// 36-byte records on 32-bit x86, where a pointer takes 4 bytes). It reads no
// input.
//
// Exit status: 0 after the report; 1 when standard output cannot be written.

#include "common/console.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <ios>
#include <iostream>
#include <ostream>

namespace {

struct Student {
    char name[17];
    std::uint16_t year_of_admission;
    float average_score;
    unsigned int gender : 1;
    unsigned int completed_courses;
    Student *group_leader;
};

// Sets every byte of student, padding and the spare bits of the gender unit
// included, to zero and then the fields to the values given; name is cut to
// what the field holds with its NUL.
void fill_student(Student &student, const char *name, std::uint16_t year_of_admission,
                  float average_score, unsigned gender, unsigned completed_courses,
                  Student *group_leader) {
    std::memset(&student, 0, sizeof student);
    for (std::size_t i = 0; i + 1 < sizeof student.name && name[i] != '\0'; ++i) {
        student.name[i] = name[i];
    }
    student.year_of_admission = year_of_admission;
    student.average_score = average_score;
    student.gender = gender & 1u;
    student.completed_courses = completed_courses;
    student.group_leader = group_leader;
}

// student filled as memlayout fills its records (fill_student), from
// values as a learner may give them: each number converted to its field's
// type as C++ converts it (70000 to a uint16_t is 4464, -1 to an unsigned
// int 4294967295, gender 3 to a 1-bit field 1), the score read by
// std::strtof, the name cut to what the field holds with its NUL; no group
// leader.
[[maybe_unused]] void fill_from_values(Student &student, const char *name, long long year,
                                       const char *score, long long gender, long long courses) {
    fill_student(student, name, static_cast<std::uint16_t>(year), std::strtof(score, nullptr),
                 static_cast<unsigned>(gender), static_cast<unsigned>(courses), nullptr);
}

// The three sample records: group_leader, who has none, and two students
// whose group_leader it is.
void fill_samples(Student &group_leader, Student &student1, Student &student2) {
    fill_student(group_leader, "Oren Talbrik", 2019, 3.4f, 1, 20, nullptr);
    fill_student(student1, "Vesna Korlup", 2021, 3.7f, 0, 10, &group_leader);
    fill_student(student2, "Ivo Brantel", 2021, 3.9f, 0, 8, &group_leader);
}

// The array the report shows: byte-for-byte copies of the samples, in this
// order (a member-wise copy may leave the padding unset).
constexpr int record_count = 3;
void fill_array(Student (&students)[record_count], const Student &group_leader,
                const Student &student1, const Student &student2) {
    std::memcpy(&students[0], &group_leader, sizeof(Student));
    std::memcpy(&students[1], &student1, sizeof(Student));
    std::memcpy(&students[2], &student2, sizeof(Student));
}

// The record in text form, one field a line and an empty line after them.
[[maybe_unused]] void print_student(const Student &student) {
    std::cout << "Name: " << student.name << "\n"
              << "Year of Admission: " << student.year_of_admission << "\n"
              << "Average Score: " << student.average_score << "\n"
              << "Gender: " << student.gender << "\n"
              << "Completed Courses: " << student.completed_courses << "\n"
              << "Group Leader: " << static_cast<const void *>(student.group_leader) << "\n\n";
}

// Writes size bytes from data as two lowercase hex digits and a space each,
// in memory order, then a line feed; the stream is left in decimal.
void print_in_hex(const void *data, std::size_t size) {
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    const char fill = std::cout.fill();
    for (std::size_t i = 0; i < size; ++i) {
        std::cout << std::hex << std::setw(2) << std::setfill('0')
                  << static_cast<unsigned>(bytes[i]) << ' ';
    }
    std::cout << std::dec << std::setfill(fill) << "\n";
}

// Where the sample's pointers outside the array point, which the report
// prints no line of: said beside the records report() builds, for the web
// page's map (layout_web.inc).
[[maybe_unused]] const char *const group_leader_target =
    "the standalone group_leader record, which students[0] is a byte-for-byte copy of";

} // namespace

#if defined(__EMSCRIPTEN__)
#include "layout_web.inc"
#endif

#ifndef MEMLAYOUT_NO_MAIN
// The whole report; returns the exit status.
int report() {
    Student group_leader;
    Student student1;
    Student student2;
    fill_samples(group_leader, student1, student2);

    Student students[record_count];
    fill_array(students, group_leader, student1, student2);

    std::cout << "Address of array: " << static_cast<const void *>(students) << "\n";
    std::cout << "Size of array: " << sizeof students << " bytes\n\n";
    for (int i = 0; i < record_count; ++i) {
        std::cout << "Address of students[" << i << "]: " << static_cast<const void *>(&students[i])
                  << "\n";
        std::cout << "Size of students[" << i << "]: " << sizeof students[i] << " bytes\n";
    }
    std::cout << "\n";

    std::cout << "Address of student1.name: " << static_cast<const void *>(student1.name) << "\n";
    std::cout << "Offset of name: " << offsetof(Student, name) << "\n";
    std::cout << "Size of name: " << sizeof student1.name << "\n";
    print_in_hex(student1.name, sizeof student1.name);

    std::cout << "\nHex representation of all array elements:\n";
    print_in_hex(students, sizeof students);

    if (!std::cout.flush()) {
        std::cerr << "Failed to write output.\n";
        return 1;
    }
    return 0;
}

int main() {
    const int status = report();
    byteview::hold_own_window();
    return status;
}
#endif
