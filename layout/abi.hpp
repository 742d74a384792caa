// The ABIs a declaration is laid out on: each one's fundamental types, byte
// and bit order, and the family of rules its compiler lays records out by.
#pragma once

#include "layout/declaration.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace layout {

// The three ways of laying out a record among the ABIs here: the System V
// and Itanium C++ rules GCC and Clang follow on Linux, Emscripten and macOS;
// Visual Studio's; and MinGW's, which is GCC's with Visual Studio's runs of
// bit-fields.
enum class Family { itanium, msvc, mingw };

struct TypeFacts {
    unsigned size = 0;
    unsigned align = 0; // as a member, and as alignof gives it
};

struct Abi {
    const char *target; // its target triple
    const char *words;  // in words, for a learner
    // How the engine's answers for it are checked: which compiler, and
    // what is not run.
    const char *checked_by;
    Family family;
    bool big_endian;
    // A bit-field's first bit is its unit's most significant (s390x).
    bool bits_from_top;
    bool char_signed;
    // Unnamed bit-fields, :0 ones included, count toward the record's
    // alignment (the ARM procedure call standard).
    bool unnamed_bit_fields_align;
    // A derived class may not reuse the tail padding of a C++11 POD
    // (Clang's rule), rather than of a C++03 one (GCC's).
    bool cxx11_pod;
    TypeFacts fundamental[18]; // by Fundamental
    unsigned pointer;          // size and alignment
    TypeFacts max_align;
    // The fundamental type each of <cstdint>'s and <cstddef>'s aliases is
    // on this ABI: size_t, ptrdiff_t, intptr_t, intmax_t and the
    // int_fastN_t (the exact and least widths are the same everywhere).
    Fundamental size_type;
    Fundamental ptrdiff_type;
    Fundamental int64_type;
    Fundamental fast16;
    Fundamental fast32;
    Fundamental fast64;
};

// The twelve, the stated target first.
const std::vector<Abi> &abis();

// The ABI whose target is target, or null.
const Abi *find_abi(const std::string &target);

// What the standard alias name is on abi: a fundamental type.
Fundamental alias_type(const Abi &abi, const std::string &name);

// The size and alignment of f on abi.
TypeFacts facts_of(const Abi &abi, Fundamental f);

// f as C++ spells it.
const char *spelling(Fundamental f);

} // namespace layout
