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
        ADD_FAILURE() << "refused at " << r->where.line << ":" << r->where.column << ": " << r->why;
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
    std::string name;
    std::string source; // where the rule comes from, and the compiler that shows it
    std::string target;
    std::string expected; // summary() of the record S
    std::string declaration;
};

// The rule table, tests/layout_rules.txt, which the proof also compiles.
std::vector<Rule> rules() {
    std::istringstream in(file_text(std::string(BYTEVIEW_SOURCE_DIR) + "/tests/layout_rules.txt"));
    std::vector<Rule> out;
    Rule rule;
    bool in_declaration = false;
    for (std::string line; std::getline(in, line);) {
        if (in_declaration) {
            if (line == "end") {
                out.push_back(rule);
                rule = Rule{};
                in_declaration = false;
            } else {
                rule.declaration += line + "\n";
            }
        } else if (line.rfind("rule ", 0) == 0) {
            rule.name = line.substr(5);
        } else if (line.rfind("target ", 0) == 0) {
            rule.target = line.substr(7);
        } else if (line.rfind("expect ", 0) == 0) {
            rule.expected = line.substr(7);
        } else if (line.rfind("source ", 0) == 0) {
            rule.source = line.substr(7);
        } else if (line == "declaration") {
            in_declaration = true;
        }
    }
    EXPECT_FALSE(out.empty());
    return out;
}

class LayoutRule : public testing::TestWithParam<Rule> {};

TEST_P(LayoutRule, HoldsOnItsAbi) {
    const Rule &rule = GetParam();
    EXPECT_EQ(summary(laid_out(rule.declaration, rule.target, "S"), rule.target), rule.expected)
        << rule.source << "\n"
        << rule.declaration;
}

INSTANTIATE_TEST_SUITE_P(Rules, LayoutRule, testing::ValuesIn(rules()),
                         [](const testing::TestParamInfo<Rule> &info) { return info.param.name; });

struct Refused {
    const char *name;
    std::string declaration;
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
    {"record_too_large_for_32_bits", "struct S { char a[1 << 30]; char b[1 << 30]; };", 1, 1,
     "record is larger than"},
    {"a_macro_that_names_itself", "#define A B\n#define B A\nstruct S { int x[A]; };", 3, 18,
     "names itself"},
    {"brackets_nested_too_deep",
     "struct S { char a[" + std::string(300, '(') + "1" + std::string(300, ')') + "]; };", 1, 218,
     "nests deeper"},
    {"more_dimensions_than_32",
     "struct S { char a[1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1]"
     "[1][1][1][1][1][1][1][1]; };",
     1, 114, "at most 32 dimensions"},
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
    layout::RecordLayout r = laid_out("struct S { char c; double d; };", "i686-linux-gnu", "S");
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
    r = laid_out("struct S { char a : 3; int b : 4; };", "i686-w64-mingw32", "S");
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
    {"windows-x86", "i686-w64-mingw32"},    {"windows-x86_64", "x86_64-w64-mingw32"},
    {"linux-x86-32", "i686-linux-gnu"},     {"linux-x86-64", "x86_64-linux-gnu"},
    {"linux-aarch64", "aarch64-linux-gnu"}, {"linux-armhf", "arm-linux-gnueabihf"},
    {"linux-s390x", "s390x-linux-gnu"},     {"web", "wasm32-unknown-emscripten"},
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
    std::regex field(
        "\\{\"name\": \"(\\w+)\", \"offset\": (\\d+), \"size\": (\\d+), \"align\": (\\d+)");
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
            gender_bit =
                static_cast<unsigned>(abi.bits_from_top ? member.size * 8 - 1 - in_unit : in_unit);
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
