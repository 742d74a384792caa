// memlayout's record text form, byte dump and record filling, called in process.

#include "capture.hpp"
#include "memlayout/memlayout.cpp"

#include <gtest/gtest.h>
#include <new>
#include <sstream>

namespace {

std::string pointer_text(const void *p) {
    std::ostringstream text;
    text << p;
    return text.str();
}

struct Samples {
    Student group_leader;
    Student student1;
    Student student2;
    Samples() {
        fill_student(group_leader, "Oren Talbrik", 2019, 3.4f, 1, 20, nullptr);
        fill_student(student1, "Vesna Korlup", 2021, 3.7f, 0, 10, &group_leader);
        fill_student(student2, "Ivo Brantel", 2021, 3.9f, 0, 8, &group_leader);
    }
};

TEST(PrintStudent, WritesSixLinesAndAnEmptyLine) {
    const Samples s;
    const std::string leader = pointer_text(&s.group_leader);
    const struct {
        const Student &student;
        std::string text;
    } table[] = {
        {s.group_leader, "Name: Oren Talbrik\nYear of Admission: 2019\nAverage Score: 3.4\n"
                         "Gender: 1\nCompleted Courses: 20\nGroup Leader: " +
                             pointer_text(nullptr) + "\n\n"},
        {s.student1, "Name: Vesna Korlup\nYear of Admission: 2021\nAverage Score: 3.7\n"
                     "Gender: 0\nCompleted Courses: 10\nGroup Leader: " +
                         leader + "\n\n"},
        {s.student2, "Name: Ivo Brantel\nYear of Admission: 2021\nAverage Score: 3.9\n"
                     "Gender: 0\nCompleted Courses: 8\nGroup Leader: " +
                         leader + "\n\n"},
    };
    for (const auto &row : table) {
        EXPECT_EQ(stdout_of([&] { print_student(row.student); }), row.text);
    }
}

TEST(PrintInHex, WritesEachByteAndASpaceThenALineFeed) {
    const unsigned char bytes[] = {0x00, 0x0f, 0xa0, 0xff, 0x7e};
    EXPECT_EQ(stdout_of([&] { print_in_hex(bytes, sizeof bytes); }), "00 0f a0 ff 7e \n");
    EXPECT_EQ(stdout_of([&] { print_in_hex(bytes, 0); }), "\n");
    EXPECT_EQ(stdout_of([&] { print_in_hex(bytes, 1); }), "00 \n");
}

TEST(PrintInHex, LeavesTheStreamInDecimal) {
    const unsigned char byte = 0x1f;
    EXPECT_EQ(stdout_of([&] {
                  print_in_hex(&byte, 1);
                  std::cout << 31 << std::setw(3) << 5;
              }),
              "1f \n31  5");
}

TEST(FillStudent, ZeroesPaddingAndSpareBitsOfReusedMemory) {
    alignas(Student) unsigned char storage[sizeof(Student)];
    std::memset(storage, 0xa5, sizeof storage);
    auto *student = new (storage) Student;
    fill_student(*student, "Oren Talbrik", 2019, 3.4f, 1, 20, nullptr);

    // The gap after the name and the 31 bits beside gender.
    const size_t gap = offsetof(Student, name) + sizeof student->name;
    for (size_t i = gap; i < offsetof(Student, year_of_admission); ++i) {
        EXPECT_EQ(storage[i], 0) << "gap byte " << i;
    }
    // GCC puts gender in the unit's lowest bit on a little-endian target
    // and in its highest on a big-endian one: the first byte either way.
    const size_t unit = offsetof(Student, average_score) + sizeof(float);
    const uint16_t one = 1;
    const bool little_endian = *reinterpret_cast<const unsigned char *>(&one) == 1;
    const unsigned char unit_bytes[4] = {static_cast<unsigned char>(little_endian ? 0x01 : 0x80), 0,
                                         0, 0};
    EXPECT_EQ(std::memcmp(storage + unit, unit_bytes, 4), 0);
    EXPECT_EQ(std::string(student->name, sizeof student->name),
              std::string("Oren Talbrik\0\0\0\0\0", 17));
}

TEST(FillStudent, CutsANameTooLongForTheField) {
    Student student;
    fill_student(student, "Maximilian Oberholzer", 2020, 1.0f, 0, 0, nullptr);
    EXPECT_STREQ(student.name, "Maximilian Oberh");
}

} // namespace

namespace {

// The web page's words on where the group leader lies name the record of
// the array that is its copy, byte for byte, and no other.
TEST(GroupLeaderTarget, NamesTheRecordThatIsItsCopy) {
    Student group_leader;
    Student student1;
    Student student2;
    fill_samples(group_leader, student1, student2);
    Student students[record_count];
    fill_array(students, group_leader, student1, student2);
    const std::string words = group_leader_target;
    const std::string::size_type at = words.find("students[");
    ASSERT_NE(at, std::string::npos) << words;
    const int named = words.at(at + 9) - '0';
    ASSERT_TRUE(named >= 0 && named < record_count) << words;
    EXPECT_EQ(words.at(at + 10), ']') << words;
    for (int i = 0; i < record_count; ++i) {
        EXPECT_EQ(std::memcmp(&students[i], &group_leader, sizeof(Student)) == 0, i == named)
            << "students[" << i << "]";
    }
}

} // namespace
