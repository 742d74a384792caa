// The layout engine in process: one row per rule that tells the ABIs apart,
// each with where the rule comes from and the compiler that shows it; the
// reader's refusals, one row per kind, each with its line and column; and
// memlayout's own Student record, read from memlayout.cpp and laid out by
// the engine, against each build's layout as its own compiler wrote it
// (web/layouts/).

#include "layout/abi.hpp"
#include "layout/lay_out.hpp"
#include "layout/parse.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string file_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The record named name of text as laid out on target, or a failure.
layout::RecordLayout laid_out(const std::string &text, const std::string &target,
                              const std::string &name) {
    auto parsed = layout::parse(text);
    if (auto *r = std::get_if<layout::Refusal>(&parsed)) {
        ADD_FAILURE() << "refused at " << r->where.line << ":" << r->where.column << ": "
                      << r->why;
        return {};
    }
    const layout::Abi *abi = layout::find_abi(target);
    if (!abi) {
        ADD_FAILURE() << "no ABI " << target;
        return {};
    }
    auto laid = layout::lay_out(std::get<layout::Declaration>(parsed), *abi);
    if (auto *r = std::get_if<layout::Refusal>(&laid)) {
        ADD_FAILURE() << "refused on " << target << ": " << r->why;
        return {};
    }
    for (const auto &record : std::get<std::vector<layout::RecordLayout>>(laid)) {
        if (record.name == name) {
            return record;
        }
    }
    ADD_FAILURE() << "no record " << name;
    return {};
}

std::string hex(unsigned char b) {
    static const char digits[] = "0123456789abcdef";
    return std::string{digits[b >> 4], digits[b & 15]};
}

// A record in short: "size/align", then each member as path@offset, a
// bit-field as path@first byte[its mask there], a base as :Base@offset.
std::string summary(const layout::RecordLayout &r, const std::string &target) {
    std::string out = std::to_string(r.size) + "/" + std::to_string(r.align);
    const layout::Abi &abi = *layout::find_abi(target);
    for (const auto &m : r.members) {
        if (m.base) {
            out += " :" + m.path + "@" + std::to_string(m.offset);
        } else if (m.bit_field) {
            std::vector<unsigned char> mask = layout::mask_of(r, m, abi);
            std::size_t first = static_cast<std::size_t>(m.bit / 8);
            std::size_t last = static_cast<std::size_t>((m.bit + m.width - 1) / 8);
            out += " " + (m.path.empty() ? std::string("_") : m.path) + "@" +
                   std::to_string(first) + "[";
            for (std::size_t i = first; i <= last; ++i) {
                out += (i == first ? "" : " ") + hex(mask[i]);
            }
            out += "]";
        } else {
            out += " " + m.path + "@" + std::to_string(m.offset);
        }
    }
    return out;
}

struct Rule {
    const char *name;
    const char *source; // where the rule comes from, and the compiler that shows it
    const char *declaration;
    const char *target;
    const char *expected; // summary() of the record S
};

const char *const char_double = "struct S { char c; double d; };";
const char *const char_long_long = "struct S { char c; long long x; };";
const char *const char_long = "struct S { char c; long x; };";
const char *const char_long_double = "struct S { char c; long double x; };";
const char *const type_change = "struct S { char a : 3; int b : 4; };";
const char *const unnamed_field = "struct S { char c; int : 4; };";
const char *const zero_width = "#pragma pack(1)\nstruct S { char c; int : 0; char d; };";
const char *const three_bits = "struct S { unsigned char a : 3; unsigned char b : 2; };";
const char *const packed_cross = "#pragma pack(1)\nstruct S { char c; int b : 30; int d : 4; };";
const char *const alignas_in_pack = "#pragma pack(1)\nstruct S { char c; alignas(8) int x; };";
const char *const union_bits = "#pragma pack(2)\nunion S { char c; long long b : 3; };";
const char *const non_pod_base =
    "struct A { int x; char c; private: char p; };\nstruct S : A { char d; };";
const char *const private_only_base = "class A { int x; char c; };\nstruct S : A { char d; };";
const char *const empty_twice = "struct E {};\nstruct S : E { E e; int x; };";
const char *const two_empty_bases = "struct E1 {};\nstruct E2 {};\nstruct S : E1, E2 { int x; };";
const char *const fast16 = "struct S { char c; int_fast16_t f; };";
const char *const wide = "struct S { char c; wchar_t w; };";
const char *const record_alignas = "struct alignas(16) S { char c; };";

const Rule rules[] = {
    {"double_aligned_to_8_on_x86_64_linux", "System V x86-64 psABI; g++ 12", char_double,
     "x86_64-linux-gnu", "16/8 c@0 d@8"},
    {"double_aligned_to_4_in_a_record_on_32_bit_x86_linux",
     "System V i386 psABI: double is 4-aligned as a member; i686-linux-gnu-g++ 12", char_double,
     "i686-linux-gnu", "12/4 c@0 d@4"},
    {"double_aligned_to_8_on_32_bit_windows", "MinGW i686 g++ 12, as Visual Studio",
     char_double, "i686-w64-mingw32", "16/8 c@0 d@8"},
    {"long_long_aligned_to_4_in_a_record_on_32_bit_x86_linux", "System V i386 psABI; g++ 12",
     char_long_long, "i686-linux-gnu", "12/4 c@0 x@4"},
    {"long_long_aligned_to_8_on_armhf", "AAPCS: 8-byte types are 8-aligned; g++ 12",
     char_long_long, "arm-linux-gnueabihf", "16/8 c@0 x@8"},
    {"long_is_4_bytes_on_64_bit_windows", "LLP64; clang 14 for x86_64-pc-windows-msvc",
     char_long, "x86_64-pc-windows-msvc", "8/4 c@0 x@4"},
    {"long_is_8_bytes_on_64_bit_linux", "LP64; g++ 12", char_long, "aarch64-linux-gnu",
     "16/8 c@0 x@8"},
    {"long_double_is_16_aligned_to_16_on_x86_64_linux", "x87 80-bit in 16 bytes; g++ 12",
     char_long_double, "x86_64-linux-gnu", "32/16 c@0 x@16"},
    {"long_double_is_12_aligned_to_4_on_32_bit_x86_linux", "System V i386 psABI; g++ 12",
     char_long_double, "i686-linux-gnu", "16/4 c@0 x@4"},
    {"long_double_is_16_aligned_to_8_on_s390x", "s390x ELF ABI: 128-bit long double; g++ 12",
     char_long_double, "s390x-linux-gnu", "24/8 c@0 x@8"},
    {"long_double_is_a_double_on_visual_studio", "MSVC; clang 14 for i686-pc-windows-msvc",
     char_long_double, "i686-pc-windows-msvc", "16/8 c@0 x@8"},
    {"bit_field_of_another_size_starts_a_new_unit_on_msvc",
     "MSVC's bit-field runs; clang 14 for x86_64-pc-windows-msvc", type_change,
     "x86_64-pc-windows-msvc", "8/4 a@0[07] b@4[0f]"},
    {"bit_field_of_another_size_starts_a_new_unit_on_mingw",
     "-mms-bitfields, MinGW's default; i686-w64-mingw32-g++ 12", type_change, "i686-w64-mingw32",
     "8/4 a@0[07] b@4[0f]"},
    {"bit_field_continues_where_the_one_before_ended_on_linux", "Itanium C++ ABI; g++ 12",
     type_change, "x86_64-linux-gnu", "4/4 a@0[07] b@0[78]"},
    {"s390x_numbers_bits_from_the_top", "s390x ELF ABI, big-endian bit order; g++ 12",
     three_bits, "s390x-linux-gnu", "1/1 a@0[e0] b@0[18]"},
    {"little_endian_numbers_bits_from_the_bottom", "System V; g++ 12", three_bits,
     "x86_64-linux-gnu", "1/1 a@0[07] b@0[18]"},
    {"unnamed_bit_field_aligns_the_record_on_arm",
     "AAPCS: unnamed bit-fields count toward alignment; aarch64-linux-gnu-g++ 12", unnamed_field,
     "aarch64-linux-gnu", "4/4 c@0 _@1[0f]"},
    {"unnamed_bit_field_does_not_align_the_record_on_x86", "System V x86-64 psABI; g++ 12",
     unnamed_field, "x86_64-linux-gnu", "2/1 c@0 _@1[0f]"},
    {"zero_width_bit_field_aligns_whatever_the_pack_in_gcc",
     "GCC: #pragma pack does not lower a :0's alignment; g++ 12", zero_width, "x86_64-linux-gnu",
     "5/1 c@0 d@4"},
    {"zero_width_bit_field_after_a_member_is_ignored_on_msvc",
     "MSVC: a :0 ends a run of bit-fields only; clang 14 for i686-pc-windows-msvc", zero_width,
     "i686-pc-windows-msvc", "2/1 c@0 d@1"},
    {"under_pack_gcc_lets_a_bit_field_cross_its_unit",
     "GCC: no unit boundary under #pragma pack; g++ 12", packed_cross, "x86_64-linux-gnu",
     "6/1 c@0 b@1[ff ff ff 3f] d@4[c0 03]"},
    {"under_pack_msvc_keeps_a_bit_field_in_its_unit",
     "MSVC: a bit-field that does not fit opens a unit; clang 14 for i686-pc-windows-msvc",
     packed_cross, "i686-pc-windows-msvc", "9/1 c@0 b@1[ff ff ff 3f] d@5[0f]"},
    {"pack_lowers_alignas_in_gcc", "GCC: #pragma pack caps an alignas; g++ 12", alignas_in_pack,
     "x86_64-linux-gnu", "5/1 c@0 x@1"},
    {"alignas_wins_over_pack_on_msvc",
     "MSVC: a required alignment beats #pragma pack; clang 14 for x86_64-pc-windows-msvc",
     alignas_in_pack, "x86_64-pc-windows-msvc", "16/8 c@0 x@8"},
    {"union_bit_field_takes_its_type_size_and_no_alignment_on_msvc",
     "MSVC; clang 14 for i686-pc-windows-msvc", union_bits, "i686-pc-windows-msvc",
     "8/1 c@0 b@0[07]"},
    {"union_bit_field_takes_its_bits_and_its_alignment_on_mingw", "i686-w64-mingw32-g++ 12",
     union_bits, "i686-w64-mingw32", "2/2 c@0 b@0[07]"},
    {"tail_padding_of_a_base_that_is_no_pod_is_reused_by_itanium",
     "Itanium C++ ABI: dsize of a non-POD base; g++ 12", non_pod_base, "x86_64-linux-gnu",
     "8/4 :A@0 x@0 c@4 p@5 d@6"},
    {"tail_padding_of_a_base_is_never_reused_on_msvc", "MSVC; clang 14 for x86_64-pc-windows-msvc",
     non_pod_base, "x86_64-pc-windows-msvc", "12/4 :A@0 x@0 c@4 p@5 d@8"},
    {"gcc_takes_a_base_with_private_members_for_no_pod",
     "GCC: C++03 POD; g++ 12 for x86_64-linux-gnu", private_only_base, "x86_64-linux-gnu",
     "8/4 :A@0 x@0 c@4 d@5"},
    {"clang_takes_a_base_with_private_members_only_for_a_pod",
     "Clang: C++11 POD, standard-layout and trivial; em++ for wasm32", private_only_base,
     "wasm32-unknown-emscripten", "12/4 :A@0 x@0 c@4 d@8"},
    {"two_empty_subobjects_of_one_class_never_share_an_address_on_itanium",
     "Itanium C++ ABI: empty bases; g++ 12", empty_twice, "x86_64-linux-gnu",
     "8/4 :E@0 e@1 x@4"},
    {"an_empty_base_and_member_share_an_address_on_msvc",
     "MSVC; clang 14 for x86_64-pc-windows-msvc", empty_twice, "x86_64-pc-windows-msvc",
     "8/4 :E@0 e@0 x@4"},
    {"a_byte_between_two_empty_bases_on_msvc", "MSVC; clang 14 for i686-pc-windows-msvc",
     two_empty_bases, "i686-pc-windows-msvc", "8/4 :E1@0 :E2@1 x@4"},
    {"empty_bases_take_no_room_on_itanium", "Itanium C++ ABI; g++ 12", two_empty_bases,
     "x86_64-linux-gnu", "4/4 :E1@0 :E2@0 x@0"},
    {"int_fast16_t_is_a_long_in_glibc_on_64_bit", "glibc's <stdint.h>; g++ 12", fast16,
     "x86_64-linux-gnu", "16/8 c@0 f@8"},
    {"int_fast16_t_is_an_int_in_glibc_on_32_bit", "glibc's <stdint.h>; i686-linux-gnu-g++ 12",
     fast16, "i686-linux-gnu", "8/4 c@0 f@4"},
    {"int_fast16_t_is_a_short_in_mingw", "MinGW-w64's <stdint.h>; i686-w64-mingw32-g++ 12", fast16,
     "i686-w64-mingw32", "4/2 c@0 f@2"},
    {"wchar_t_is_2_bytes_on_windows", "Windows: UTF-16; i686-w64-mingw32-g++ 12", wide,
     "i686-w64-mingw32", "4/2 c@0 w@2"},
    {"wchar_t_is_4_bytes_elsewhere", "g++ 12 for aarch64-linux-gnu", wide, "aarch64-linux-gnu",
     "8/4 c@0 w@4"},
    {"alignas_on_a_record_rounds_its_size", "C++ [dcl.align]; g++ 12", record_alignas,
     "x86_64-linux-gnu", "16/16 c@0"},
};

class LayoutRule : public testing::TestWithParam<Rule> {};

TEST_P(LayoutRule, HoldsOnItsAbi) {
    const Rule &rule = GetParam();
    EXPECT_EQ(summary(laid_out(rule.declaration, rule.target, "S"), rule.target), rule.expected)
        << rule.source << "\n"
        << rule.declaration;
}

INSTANTIATE_TEST_SUITE_P(Rules, LayoutRule, testing::ValuesIn(rules),
                         [](const testing::TestParamInfo<Rule> &info) {
                             return std::string(info.param.name);
                         });

struct Refused {
    const char *name;
    const char *declaration;
    int line;
    int column;
    const char *why; // a part of the reason
};

const Refused refusals[] = {
    {"template", "struct A { int x; };\ntemplate <class T> struct S { T t; };", 2, 1, "template"},
    {"virtual_function", "struct S {\n  virtual void f();\n};", 2, 3, "virtual"},
    {"virtual_base", "struct A {};\nstruct S : virtual A {};", 2, 12, "virtual base"},
    {"reference", "struct S { int &r; };", 1, 16, "reference"},
    {"flexible_array_member", "struct S { int n; char data[]; };", 1, 28, "flexible array"},
    {"if_other_than_an_include_guard", "#if 1\nstruct S { int x; };\n#endif", 1, 1, "#if"},
    {"function_like_macro", "#define N(x) x\nstruct S { int a[N(2)]; };", 1, 1, "function-like"},
    {"type_not_declared", "struct S {\n  Widget w;\n};", 2, 3, "not declared"},
    {"attribute", "struct S { [[no_unique_address]] int x; };", 1, 12, "attributes"},
    {"comment_never_closed", "struct S { int x; }; /* and", 1, 22, "never closed"},
    {"pack_inside_a_record", "struct S {\n#pragma pack(1)\n  int x;\n};", 2, 1, "#pragma pack"},
    {"other_pragma", "#pragma warning(disable: 4996)\nstruct S {};", 1, 1, "#pragma pack"},
    {"named_zero_width_bit_field", "struct S { int x : 0; };", 1, 16, "width 0"},
    {"width_beyond_its_type", "struct S { char c : 9; };", 1, 21, "more than the 8 bits"},
    {"array_of_length_0", "struct S { int a[2 - 2]; };", 1, 18, "1 or more"},
    {"alignas_weaker_than_its_type", "struct S { alignas(1) int x; };", 1, 20, "cannot lower"},
    {"member_of_a_record_not_yet_defined", "struct A;\nstruct S { A a; };", 2, 14,
     "not defined yet"},
    {"pop_without_push", "#pragma pack(pop)\nstruct S {};", 1, 1, "no push"},
    {"void_member", "struct S { void v; };", 1, 17, "void"},
    {"bit_field_of_a_float", "struct S { float f : 3; };", 1, 18, "integer"},
    {"array_too_large_for_32_bits", "struct S { char a[1LL << 40]; };", 1, 19, "larger than"},
};

class LayoutRefusal : public testing::TestWithParam<Refused> {};

TEST_P(LayoutRefusal, SaysWhereAndWhy) {
    const Refused &r = GetParam();
    auto parsed = layout::parse(r.declaration);
    layout::Refusal refusal;
    if (auto *p = std::get_if<layout::Refusal>(&parsed)) {
        refusal = *p;
    } else {
        bool refused = false;
        for (const layout::Abi &abi : layout::abis()) {
            auto laid = layout::lay_out(std::get<layout::Declaration>(parsed), abi);
            if (auto *l = std::get_if<layout::Refusal>(&laid)) {
                refusal = *l;
                refused = true;
                break;
            }
        }
        ASSERT_TRUE(refused) << r.declaration << "\nwas laid out";
    }
    EXPECT_EQ(refusal.where.line, r.line) << refusal.why;
    EXPECT_EQ(refusal.where.column, r.column) << refusal.why;
    EXPECT_NE(refusal.why.find(r.why), std::string::npos) << refusal.why;
}

INSTANTIATE_TEST_SUITE_P(Refusals, LayoutRefusal, testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<Refused> &info) {
                             return std::string(info.param.name);
                         });

TEST(LayoutReader, PassesOverWhatTakesNoRoomAndSaysSo) {
    const char *text = "#ifndef S_H\n#define S_H\n#include <cstdint>\n// a comment\n"
                       "struct S {\n  static const int n = 3;\n  int get() const { return x; }\n"
                       "  static_assert(sizeof(int) == 4, \"\");\n  S() : x(0) {}\n"
                       "  int x;\n  std::uint8_t bytes[n + 1];\n};\n#endif\n";
    layout::RecordLayout r = laid_out(text, "x86_64-linux-gnu", "S");
    EXPECT_EQ(summary(r, "x86_64-linux-gnu"), "8/4 x@0 bytes@4");
    std::string passed;
    for (const std::string &p : r.passed_over) {
        passed += p + "; ";
    }
    EXPECT_EQ(passed, "the static member n takes no room; the member function get() takes no "
                      "room; a static_assert takes no room; the member function S() takes no "
                      "room; ");
}

TEST(LayoutReader, LengthsAreConstantExpressionsOnEachAbi) {
    const char *text = "#define BASE 2\nenum { K = BASE * 3 };\n"
                       "struct S { char a[sizeof(long) << 1]; char b[K % 4 + alignof(double)]; "
                       "char c[(1 ? 3 : 9) - (K > 5)]; };";
    EXPECT_EQ(summary(laid_out(text, "x86_64-linux-gnu", "S"), "x86_64-linux-gnu"),
              "28/1 a@0 b@16 c@26");
    EXPECT_EQ(summary(laid_out(text, "i686-linux-gnu", "S"), "i686-linux-gnu"),
              "16/1 a@0 b@8 c@14");
}

TEST(LayoutReader, NestedRecordsAreNamedByPathAndAnonymousOnesAreTheirs) {
    const char *text = "struct S {\n  char c;\n  struct Inner { short x; int y; } inner;\n"
                       "  union { char u; double v; };\n};";
    EXPECT_EQ(summary(laid_out(text, "i686-linux-gnu", "S"), "i686-linux-gnu"),
              "20/4 c@0 inner@4 inner.x@4 inner.y@8 u@12 v@12");
}

TEST(LayoutGaps, EachGapHasItsReason) {
    layout::RecordLayout r = laid_out(char_double, "i686-linux-gnu", "S");
    ASSERT_EQ(r.gaps.size(), 1u);
    EXPECT_EQ(r.gaps[0].offset, 1u);
    EXPECT_EQ(r.gaps[0].size, 3u);
    EXPECT_EQ(r.gaps[0].reason, "d (double) is aligned to 4 bytes");
    r = laid_out("struct S { double d; char c; };", "x86_64-linux-gnu", "S");
    ASSERT_EQ(r.gaps.size(), 1u);
    EXPECT_EQ(r.gaps[0].offset, 9u);
    EXPECT_EQ(r.gaps[0].reason,
              "the record's size is rounded up to a multiple of its alignment, 8 bytes, so that "
              "each element of an array of it is aligned");
    r = laid_out(type_change, "i686-w64-mingw32", "S");
    ASSERT_EQ(r.gaps.size(), 2u);
    EXPECT_EQ(r.gaps[0].reason, "b (int : 4) has a type of another size than the bit-field "
                                "before it, which starts a new unit in Visual Studio's and "
                                "MinGW's rules");
    EXPECT_EQ(r.gaps[1].reason,
              "the rest of the 4-byte unit b (int : 4) lies in, which no other member uses");
}

// memlayout's Student, as its source declares it.
std::string student_declaration() {
    std::string source = file_text(std::string(BYTEVIEW_SOURCE_DIR) + "/memlayout/memlayout.cpp");
    std::size_t from = source.find("struct Student {");
    std::size_t to = source.find("};", from);
    EXPECT_NE(from, std::string::npos);
    return source.substr(from, to + 2 - from);
}

struct Build {
    const char *file; // in web/layouts/
    const char *target;
};

const Build builds[] = {
    {"windows-x86", "i686-w64-mingw32"},         {"windows-x86_64", "x86_64-w64-mingw32"},
    {"linux-x86-32", "i686-linux-gnu"},          {"linux-x86-64", "x86_64-linux-gnu"},
    {"linux-aarch64", "aarch64-linux-gnu"},      {"linux-armhf", "arm-linux-gnueabihf"},
    {"linux-s390x", "s390x-linux-gnu"},          {"web", "wasm32-unknown-emscripten"},
};

class StudentOnEachBuild : public testing::TestWithParam<Build> {};

// The engine and each build's compiler agree on the record the page shows.
TEST_P(StudentOnEachBuild, IsLaidOutAsItsCompilerLaysItOut) {
    const Build &build = GetParam();
    const std::string json =
        file_text(std::string(BYTEVIEW_SOURCE_DIR) + "/web/layouts/" + build.file + ".json");
    layout::RecordLayout r = laid_out(student_declaration(), build.target, "Student");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(json, m, std::regex("\"size\": (\\d+),\\s*\"align\": (\\d+)")));
    EXPECT_EQ(std::to_string(r.size), m[1].str());
    EXPECT_EQ(std::to_string(r.align), m[2].str());
    std::string theirs;
    std::regex field("\\{\"name\": \"(\\w+)\", \"offset\": (\\d+), \"size\": (\\d+), \"align\": (\\d+)");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), field);
         it != std::sregex_iterator(); ++it) {
        theirs += (*it)[1].str() + "@" + (*it)[2].str() + "+" + (*it)[3].str() + "/" +
                  (*it)[4].str() + " ";
    }
    std::string ours;
    unsigned gender_bit = 99;
    const layout::Abi &abi = *layout::find_abi(build.target);
    for (const auto &member : r.members) {
        ours += member.path + "@" + std::to_string(member.offset) + "+" +
                std::to_string(member.size) + "/" + std::to_string(member.align) + " ";
        if (member.path == "gender") {
            // The bit's place in the unit's value, 0 for its lowest.
            std::uint64_t in_unit = member.bit - member.offset * 8;
            gender_bit = static_cast<unsigned>(abi.bits_from_top ? member.size * 8 - 1 - in_unit
                                                                 : in_unit);
        }
    }
    EXPECT_EQ(ours, theirs);
    ASSERT_TRUE(std::regex_search(json, m, std::regex("\"gender_bit\": (\\d+)")));
    EXPECT_EQ(std::to_string(gender_bit), m[1].str());
}

INSTANTIATE_TEST_SUITE_P(Builds, StudentOnEachBuild, testing::ValuesIn(builds),
                         [](const testing::TestParamInfo<Build> &info) {
                             std::string name = info.param.file;
                             for (char &c : name) {
                                 if (c == '-') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
