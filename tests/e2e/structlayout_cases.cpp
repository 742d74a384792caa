// structlayout end to end: the tables a learner reads, the JSON, and a
// declaration it refuses, with its line and column, on every build that
// runs at a console.

#include "runner.hpp"

#include <gtest/gtest.h>

namespace {

using e2e::Case;

// Feeds structlayout short declarations and holds its output, error text and exit status against
// strings spelled out here. The expected tables are constants and the JSON is assembled by a loop.
// One function gathers these into rows of input, files, output, error and status, and a
// parameterized test runs once for each row. The console tests at the end stand apart from the
// rows, since they send key presses instead of piped text.
const std::string char_double = "struct S { char c; double d; };\n";

// Targets with the same layout share one table, and the tables follow the order in which their
// first target is listed. With double aligned to 8, c ends at 1, 7 bytes of gap follow, and 8 + 8
// gives size 16. On i686-linux-gnu a double member is aligned to 4, so the gap is 3 and the size 4
// + 8 = 12. Two rows expect this text, so a change here affects both.
const std::string char_double_tables =
    "struct S\n"
    "\n"
    "  Laid out alike on:\n"
    "    i686-w64-mingw32           32-bit x86 Windows (MinGW), the stated target\n"
    "    x86_64-w64-mingw32         64-bit x86 Windows (MinGW)\n"
    "    x86_64-linux-gnu           x86-64 Linux\n"
    "    aarch64-linux-gnu          aarch64 Linux\n"
    "    arm-linux-gnueabihf        32-bit ARM Linux (armhf)\n"
    "    s390x-linux-gnu            s390x Linux (big-endian)\n"
    "    wasm32-unknown-emscripten  wasm32, the web page\n"
    "    i686-pc-windows-msvc       32-bit x86 Windows (Visual Studio)\n"
    "    x86_64-pc-windows-msvc     64-bit x86 Windows (Visual Studio's default)\n"
    "    aarch64-pc-windows-msvc    64-bit ARM Windows (Visual Studio)\n"
    "    arm64-apple-macos          a Mac with Apple silicon\n"
    "  size 16, alignment 8\n"
    "  offset   size  align  member\n"
    "       0      1      1  c (char)\n"
    "       1      7         gap: d (double) is aligned to 8 bytes\n"
    "       8      8      8  d (double)\n"
    "\n"
    "  Laid out alike on:\n"
    "    i686-linux-gnu             32-bit x86 Linux\n"
    "  size 12, alignment 4\n"
    "  offset   size  align  member\n"
    "       0      1      1  c (char)\n"
    "       1      3         gap: d (double) is aligned to 4 bytes\n"
    "       4      8      4  d (double)\n";

// Each bit-field's bytes and mask, in each ABI's bit order.
const std::string bit_fields_tables =
    "struct B\n"
    "\n"
    "  Laid out alike on:\n"
    "    i686-w64-mingw32           32-bit x86 Windows (MinGW), the stated target\n"
    "    x86_64-w64-mingw32         64-bit x86 Windows (MinGW)\n"
    "    i686-pc-windows-msvc       32-bit x86 Windows (Visual Studio)\n"
    "    x86_64-pc-windows-msvc     64-bit x86 Windows (Visual Studio's default)\n"
    "    aarch64-pc-windows-msvc    64-bit ARM Windows (Visual Studio)\n"
    "  size 8, alignment 4\n"
    "  offset   size  align  member\n"
    "       0      1      1  a (char : 3): byte 0, mask 07\n"
    "       1      3         gap: b (int : 4) has a type of another size than the bit-field "
    "before it, which starts a new unit in Visual Studio's and MinGW's rules\n"
    "       4      4      4  b (int : 4): byte 4, mask 0f\n"
    "       5      3         gap: the rest of the 4-byte unit b (int : 4) lies in, which no other "
    "member uses\n"
    "\n"
    "  Laid out alike on:\n"
    "    i686-linux-gnu             32-bit x86 Linux\n"
    "    x86_64-linux-gnu           x86-64 Linux\n"
    "    aarch64-linux-gnu          aarch64 Linux\n"
    "    arm-linux-gnueabihf        32-bit ARM Linux (armhf)\n"
    "    wasm32-unknown-emscripten  wasm32, the web page\n"
    "    arm64-apple-macos          a Mac with Apple silicon\n"
    "  size 4, alignment 4\n"
    "  offset   size  align  member\n"
    "       0      1      1  a (char : 3): byte 0, mask 07\n"
    "       0      4      4  b (int : 4): byte 0, mask 78\n"
    "       1      3         gap: the record's size is rounded up to a multiple of its "
    "alignment, 4 bytes, so that each element of an array of it is aligned\n"
    "\n"
    "  Laid out alike on:\n"
    "    s390x-linux-gnu            s390x Linux (big-endian)\n"
    "  size 4, alignment 4\n"
    "  offset   size  align  member\n"
    "       0      1      1  a (char : 3): byte 0, mask e0\n"
    "       0      4      4  b (int : 4): byte 0, mask 1e\n"
    "       1      3         gap: the record's size is rounded up to a multiple of its "
    "alignment, 4 bytes, so that each element of an array of it is aligned\n";

// The JSON of a one-byte record: the same on all twelve but each ABI's names.
std::string one_byte_json() {
    // Each row holds the target, its description and what its layout was checked with. The order
    // matters twice: it is the order expected in the JSON, and the loop below picks out s390x by
    // its index, 6. A row put in before it means changing that index too.
    const char *const abis[][3] = {
        {"i686-w64-mingw32", "32-bit x86 Windows (MinGW), the stated target",
         "g++ 12 for this target, compile-only"},
        {"x86_64-w64-mingw32", "64-bit x86 Windows (MinGW)",
         "g++ 12 for this target, compile-only"},
        {"i686-linux-gnu", "32-bit x86 Linux", "g++ 12 for this target, compile-only"},
        {"x86_64-linux-gnu", "x86-64 Linux", "g++ 12 for this target, compile-only"},
        {"aarch64-linux-gnu", "aarch64 Linux", "g++ 12 for this target, compile-only"},
        {"arm-linux-gnueabihf", "32-bit ARM Linux (armhf)", "g++ 12 for this target, compile-only"},
        {"s390x-linux-gnu", "s390x Linux (big-endian)", "g++ 12 for this target, compile-only"},
        {"wasm32-unknown-emscripten", "wasm32, the web page",
         "em++ (Emscripten 3.1) for this target, compile-only"},
        {"i686-pc-windows-msvc", "32-bit x86 Windows (Visual Studio)",
         "as clang 14 lays it out for MSVC, compile-only; Visual Studio itself is not run here"},
        {"x86_64-pc-windows-msvc", "64-bit x86 Windows (Visual Studio's default)",
         "as clang 14 lays it out for MSVC, compile-only; Visual Studio itself is not run here"},
        {"aarch64-pc-windows-msvc", "64-bit ARM Windows (Visual Studio)",
         "as clang 14 lays it out for MSVC, compile-only; Visual Studio itself is not run here"},
        {"arm64-apple-macos", "a Mac with Apple silicon",
         "as clang 14 lays it out for macOS, compile-only; Apple's own compiler is not run here"},
    };
    // Leaves the outer object, the records list, the record and its abis list open; the return
    // closes them.
    std::string out =
        "{\"records\": [{\"name\": \"F\", \"kind\": \"struct\", \"passed_over\": [], \"abis\": [";
    // The bound comes from the array itself, so an added row is counted without a number to
    // update.
    for (std::size_t i = 0; i < sizeof abis / sizeof abis[0]; ++i) {
        // The std::string around the separator makes every + a string concatenation; two bare
        // literals could not be added. Only s390x differs in layout: its 3-bit field fills the
        // byte from the top, 11100000 or e0, where the others fill it from the bottom, 00000111 or
        // 07. Its group is therefore its own index, 6, while the rest share group 0, that of the
        // first row.
        out += std::string(i == 0 ? "" : ", ") + "{\"target\": \"" + abis[i][0] +
               "\", \"words\": \"" + abis[i][1] + "\", \"checked_by\": \"" + abis[i][2] +
               "\", \"group\": " + (i == 6 ? "6" : "0") +
               ", \"size\": 1, \"align\": 1, \"members\": [{\"name\": \"f\", \"type\": "
               "\"unsigned char : 3\", \"offset\": 0, \"size\": 1, \"align\": 1, \"bit\": 0, "
               "\"width\": 3, \"mask\": \"" +
               (i == 6 ? "e0" : "07") + "\"}], \"gaps\": []}";
    }
    return out + "]}]}\n";
}

// In a browser the list comes back empty, so no row runs there; elsewhere it passes through
// e2e::applicable first.
std::vector<Case> cases() {
    // Accepted input expects tables, no error and status 0; refused input expects no output, one
    // message and status 1. In the template row struct A is valid, yet no table for it may appear.
    // In struct B, a takes 3 bits and b the next 4: masks 07 and 78 counted from the low bit, e0
    // and 1e from the high one.
    std::vector<Case> rows = {
        {"char_then_double_on_every_abi", char_double, {}, char_double_tables, "", 0},
        {"a_byte_order_mark_and_cr_lf_line_ends_are_read_through",
         "\xef\xbb\xbfstruct S {\r\n  char c;\r\n  double d;\r\n};\r\n",
         {},
         char_double_tables,
         "",
         0},
        {"bit_fields_drawn_in_each_abis_bit_order",
         "struct B { char a : 3; int b : 4; };\n",
         {},
         bit_fields_tables,
         "",
         0},
        {"a_template_is_refused_with_its_line_and_column",
         "struct A { int x; };\ntemplate <class T> struct S { T t; };\n",
         {},
         "",
         "Line 2, column 1, at 'template': a template is not laid out here: its layout depends "
         "on its arguments\n",
         1},
        {"a_type_not_declared_is_refused",
         "struct S {\n    Widget w;\n};\n",
         {},
         "",
         "Line 2, column 5, at 'Widget': this type is not declared above\n",
         1},
        {"nothing_to_lay_out_is_said",
         "",
         {},
         "",
         "The declaration defines no named struct, class or union.\n",
         1},
    };
    // This input has no final line feed, so the declaration must also be accepted when the input
    // stops right after its semicolon.
    Case json{"json_one_object_with_each_bit_fields_mask",
              "struct F { unsigned char f : 3; };",
              {},
              one_byte_json(),
              "",
              0};
    // Set before the push_back, which stores a copy: a later change to json would not reach the
    // row.
    json.arguments = {"--json"};
    rows.push_back(json);
    // The declaration is one that lays out well, so the argument alone can cause the refusal, and
    // no table may come before it.
    Case unknown{"an_unknown_argument_is_refused",
                 char_double,
                 {},
                 "",
                 "Unknown argument '--table': the only one is --json.\n",
                 1};
    unknown.arguments = {"--table"};
    rows.push_back(unknown);
    // These rows cover output that cannot be delivered; the declaration is valid, so there is
    // output to lose.
    for (Case c : e2e::undeliverable_output(char_double, {})) {
        rows.push_back(c);
    }
    // structlayout is not one of the page's programs.
    return e2e::in_browser() ? std::vector<Case>{} : e2e::applicable(rows);
}

// Adds no state of its own; it gives the suite its name and makes GetParam return a Case.
class Structlayout : public testing::TestWithParam<Case> {};

TEST_P(Structlayout, Runs) {
    e2e::check("structlayout", GetParam());
}

// Google Test calls cases() when it registers the tests, after the strings above are built. Names
// from e2e::case_name must be unique in the suite and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Structlayout, testing::ValuesIn(cases()), e2e::case_name);
// Without this, Google Test reports a failure for a suite left with no rows, as this one is in a
// browser.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Structlayout);

} // namespace

namespace {

// At a Windows console the declaration is the lines typed up to a Ctrl+Z
// that opens one; a Ctrl+Z inside a line is a character of it.
TEST(StructlayoutOnWindows, ReadsTheLinesTypedUpToCtrlZ) {
    using e2e::operator+;
    const std::vector<unsigned> ctrl_z_enter{0x1a, '\r'};
    // The last Enter ends the line of the closing brace, so the Ctrl+Z opens a new line and ends
    // the input. The expected text is the last line of the tables, from the i686-linux-gnu group.
    e2e::expect_at_console(
        "structlayout", {},
        {false, "", e2e::keys_of("struct S {\rchar c; double d;\r};\r") + ctrl_z_enter},
        "       4      8      4  d (double)\n", "", 0);
    // The declaration takes 21 columns with no Enter after it, so the first Ctrl+Z is the
    // character at column 22 and is refused. The second opens the next line and ends the input.
    e2e::expect_at_console(
        "structlayout", {},
        {false, "", e2e::keys_of("struct S { char c; };") + ctrl_z_enter + ctrl_z_enter}, "",
        "Line 1, column 22, at '\x1a': this character is not C++\n", 1);
}

} // namespace
