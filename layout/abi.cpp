// The ABI table. Every row was read off its compiler (sizeof and alignof of
// each type, compiled for the target) and is checked again by the random
// proof in tests/layout_proof: g++ 12 for the GNU targets, em++ for the
// page's wasm32, clang 14 for Visual Studio's and Apple's.

#include "layout/abi.hpp"

namespace layout {
namespace {

using F = Fundamental;

// The sizes that differ among the ABIs here; the rest are alike on all
// twelve: char 1, short 2, int 4, bool 1, char16_t 2, char32_t 4, float 4,
// double and long long 8 bytes.
struct Varying {
    // Also long's alignment. The value 8 does more than set a size: make reads it as the sign that
    // int64_t, and with 8-byte pointers size_t and ptrdiff_t, are built on long.
    unsigned long_size;
    unsigned long_long_align; // and double's: 4 in a record on 32-bit x86 Linux
    unsigned wchar_size;
    unsigned long_double_size;
    unsigned long_double_align;
};

// Sets all eighteen entries of abi.fundamental, each at its enumerator's own number, where
// facts_of looks it up. A new Fundamental needs a line here and a longer array.
void fill(Abi &abi, Varying v) {
    auto set = [&](F f, unsigned size, unsigned align) {
        abi.fundamental[static_cast<int>(f)] = TypeFacts{size, align};
    };
    for (F f : {F::char_, F::signed_char, F::unsigned_char, F::bool_}) {
        set(f, 1, 1);
    }
    set(F::short_, 2, 2);
    set(F::unsigned_short, 2, 2);
    set(F::char16, 2, 2);
    set(F::int_, 4, 4);
    set(F::unsigned_int, 4, 4);
    set(F::char32, 4, 4);
    set(F::float_, 4, 4);
    set(F::long_, v.long_size, v.long_size);
    set(F::unsigned_long, v.long_size, v.long_size);
    set(F::long_long, 8, v.long_long_align);
    set(F::unsigned_long_long, 8, v.long_long_align);
    set(F::double_, 8, v.long_long_align);
    set(F::wchar, v.wchar_size, v.wchar_size);
    set(F::long_double, v.long_double_size, v.long_double_align);
}

// Fills in what the ABIs have in common; table then overrides the fields that differ.
// Value-initialising leaves big_endian, bits_from_top, unnamed_bit_fields_align and cxx11_pod
// false, so a row sets them only where they hold.
Abi make(const char *target, const char *words, const char *checked_by, Family family,
         unsigned pointer, Varying v) {
    Abi abi{};
    abi.target = target;
    abi.words = words;
    abi.checked_by = checked_by;
    abi.family = family;
    abi.pointer = pointer;
    abi.char_signed = true;
    fill(abi, v);
    const bool lp64 = v.long_size == 8;
    // It takes both sizes to choose: x86_64-w64-mingw32 has 8-byte pointers but a 4-byte long, so
    // it gets unsigned long long here and long long for ptrdiff_t.
    abi.size_type = pointer == 4 ? F::unsigned_int
                    : lp64       ? F::unsigned_long
                                 : F::unsigned_long_long;
    abi.ptrdiff_type = pointer == 4 ? F::int_ : lp64 ? F::long_ : F::long_long;
    abi.int64_type = lp64 ? F::long_ : F::long_long;
    abi.fast16 = F::short_;
    abi.fast32 = F::int_;
    abi.fast64 = F::long_long;
    abi.max_align = TypeFacts{8, 8};
    return abi;
}

const char *const gcc = "g++ 12 for this target, compile-only";
const char *const clang_msvc =
    "as clang 14 lays it out for MSVC, compile-only; Visual Studio itself "
    "is not run here";

// Each make call replaces the whole of a, so no override carries over to the next row, but an
// override must come before its push_back, which copies a. The order matters too:
// lay_out_everywhere numbers its groups by position in this list.
std::vector<Abi> table() {
    std::vector<Abi> all;
    // 32-bit x86 Windows, the stated target: MinGW's.
    Abi a = make("i686-w64-mingw32", "32-bit x86 Windows (MinGW), the stated target", gcc,
                 Family::mingw, 4, Varying{4, 8, 2, 12, 4});
    a.max_align = TypeFacts{24, 8};
    all.push_back(a);

    a = make("x86_64-w64-mingw32", "64-bit x86 Windows (MinGW)", gcc, Family::mingw, 8,
             Varying{4, 8, 2, 16, 16});
    a.max_align = TypeFacts{32, 16};
    all.push_back(a);

    // glibc's int_fastN_t wider than N: int on 32-bit, long on 64-bit.
    a = make("i686-linux-gnu", "32-bit x86 Linux", gcc, Family::itanium, 4,
             Varying{4, 4, 4, 12, 4});
    a.max_align = TypeFacts{48, 16};
    a.fast16 = F::int_;
    all.push_back(a);

    a = make("x86_64-linux-gnu", "x86-64 Linux", gcc, Family::itanium, 8, Varying{8, 8, 4, 16, 16});
    a.max_align = TypeFacts{32, 16};
    // Replaces make's short, int and long long: the fast types from 16 bits up are an 8-byte long
    // here, so an int_fast16_t takes 8 bytes, not 2.
    a.fast16 = a.fast32 = a.fast64 = F::long_;
    all.push_back(a);

    a = make("aarch64-linux-gnu", "aarch64 Linux", gcc, Family::itanium, 8,
             Varying{8, 8, 4, 16, 16});
    a.max_align = TypeFacts{32, 16};
    a.char_signed = false;
    a.unnamed_bit_fields_align = true;
    a.fast16 = a.fast32 = a.fast64 = F::long_;
    all.push_back(a);

    a = make("arm-linux-gnueabihf", "32-bit ARM Linux (armhf)", gcc, Family::itanium, 4,
             Varying{4, 8, 4, 8, 8});
    a.max_align = TypeFacts{16, 8};
    a.char_signed = false;
    a.unnamed_bit_fields_align = true;
    a.fast16 = F::int_;
    all.push_back(a);

    a = make("s390x-linux-gnu", "s390x Linux (big-endian)", gcc, Family::itanium, 8,
             Varying{8, 8, 4, 16, 8});
    a.max_align = TypeFacts{24, 8};
    // Byte order and bit order are separate flags, and both are turned here. alike reads
    // bits_from_top, so a record with bit-fields is grouped apart from the ABIs that leave it
    // false, even at equal offsets.
    a.big_endian = true;
    a.bits_from_top = true;
    a.char_signed = false;
    a.fast16 = a.fast32 = a.fast64 = F::long_;
    all.push_back(a);

    a = make("wasm32-unknown-emscripten", "wasm32, the web page",
             "em++ (Emscripten 3.1) for this target, compile-only", Family::itanium, 4,
             Varying{4, 8, 4, 16, 8});
    a.max_align = TypeFacts{24, 8};
    a.fast16 = F::int_;
    a.cxx11_pod = true;
    all.push_back(a);

    // Visual Studio's <stdint.h> makes int_fast16_t an int; clang's own
    // header, which its check reads, a short: that one row is not checked.
    a = make("i686-pc-windows-msvc", "32-bit x86 Windows (Visual Studio)", clang_msvc, Family::msvc,
             4, Varying{4, 8, 2, 8, 8});
    a.fast16 = F::int_;
    all.push_back(a);

    a = make("x86_64-pc-windows-msvc", "64-bit x86 Windows (Visual Studio's default)", clang_msvc,
             Family::msvc, 8, Varying{4, 8, 2, 8, 8});
    a.fast16 = F::int_;
    all.push_back(a);

    a = make("aarch64-pc-windows-msvc", "64-bit ARM Windows (Visual Studio)", clang_msvc,
             Family::msvc, 8, Varying{4, 8, 2, 8, 8});
    a.fast16 = F::int_;
    all.push_back(a);

    a = make("arm64-apple-macos", "a Mac with Apple silicon",
             "as clang 14 lays it out for macOS, compile-only; Apple's own compiler is not run "
             "here",
             Family::itanium, 8, Varying{8, 8, 4, 8, 8});
    a.max_align = TypeFacts{8, 8};
    // make chose long because long is 8 bytes; long long is a distinct type of the same size.
    // size_t and ptrdiff_t keep their long types.
    a.int64_type = F::long_long;
    a.cxx11_pod = true;
    all.push_back(a);
    return all;
}

} // namespace

// Built on the first call and kept until the program ends, so this reference and the pointers
// find_abi returns stay valid, and an index means the same ABI in every call.
const std::vector<Abi> &abis() {
    static const std::vector<Abi> all = table();
    return all;
}

const Abi *find_abi(const std::string &target) {
    for (const Abi &abi : abis()) {
        if (target == abi.target) {
            return &abi;
        }
    }
    return nullptr;
}

// Looks the name up without its leading u and puts the sign back through pick: uint_fast16_t is
// found as int_fast16_t. The name must be a standard alias, since one that matches no test reaches
// the last line and is answered as a 64-bit fast type.
Fundamental alias_type(const Abi &abi, const std::string &name) {
    std::string n = name;
    bool is_unsigned = n[0] == 'u';
    if (is_unsigned) {
        n = n.substr(1);
    }
    auto pick = [&](F s, F u) { return is_unsigned ? u : s; };
    auto sign_of = [&](F f) {
        switch (f) {
        case F::short_:
            return pick(F::short_, F::unsigned_short);
        case F::int_:
            return pick(F::int_, F::unsigned_int);
        case F::long_:
            return pick(F::long_, F::unsigned_long);
        default:
            return pick(F::long_long, F::unsigned_long_long);
        }
    };
    // Answered without sign_of, which knows only the signed types: given size_type's unsigned int,
    // it would fall to its default and return long long.
    if (name == "size_t") {
        return abi.size_type;
    }
    if (name == "ptrdiff_t" || name == "intptr_t" || name == "uintptr_t") {
        F p = name == "size_t" ? abi.size_type : abi.ptrdiff_type;
        return sign_of(p);
    }
    if (n == "intmax_t") {
        return sign_of(abi.int64_type);
    }
    if (n == "int8_t" || n == "int_least8_t" || n == "int_fast8_t") {
        return pick(F::signed_char, F::unsigned_char);
    }
    if (n == "int16_t" || n == "int_least16_t") {
        return pick(F::short_, F::unsigned_short);
    }
    if (n == "int32_t" || n == "int_least32_t") {
        return pick(F::int_, F::unsigned_int);
    }
    if (n == "int64_t" || n == "int_least64_t") {
        return sign_of(abi.int64_type);
    }
    if (n == "int_fast16_t") {
        return sign_of(abi.fast16);
    }
    if (n == "int_fast32_t") {
        return sign_of(abi.fast32);
    }
    return sign_of(abi.fast64);
}

TypeFacts facts_of(const Abi &abi, Fundamental f) {
    return abi.fundamental[static_cast<int>(f)];
}

// The strings stand in the order of Fundamental's enumerators, whose number is the index; an
// enumerator inserted without its string would shift the names after it.
const char *spelling(Fundamental f) {
    static const char *const names[] = {
        "char",           "signed char", "unsigned char",      "short",
        "unsigned short", "int",         "unsigned int",       "long",
        "unsigned long",  "long long",   "unsigned long long", "bool",
        "wchar_t",        "char16_t",    "char32_t",           "float",
        "double",         "long double"};
    return names[static_cast<int>(f)];
}

} // namespace layout
