// A declaration as the parser reads it: its records, enums and aliases, with
// every size that depends on the ABI (an array's length, a bit-field's
// width, an alignas) kept as an expression, evaluated when each ABI lays the
// records out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace layout {

// The fundamental types, and the standard library's aliases of them whose
// meaning differs by ABI (size_t, int_fast16_t, ...), which stay names here.
enum class Fundamental {
    char_,
    signed_char,
    unsigned_char,
    short_,
    unsigned_short,
    int_,
    unsigned_int,
    long_,
    unsigned_long,
    long_long,
    unsigned_long_long,
    bool_,
    wchar,
    char16,
    char32,
    float_,
    double_,
    long_double,
};

struct Expr;
using ExprPtr = std::shared_ptr<const Expr>;

// A place in the declaration's text, 1-based.
struct Where {
    int line = 0;
    int column = 0;
};

// One type of the declaration, held in Declaration::types by index.
struct Type {
    enum class Kind { fundamental, standard_alias, max_align, pointer, array, record, enumeration };
    Kind kind = Kind::fundamental;
    Fundamental fundamental = Fundamental::int_; // fundamental
    std::string alias;                           // standard_alias: "size_t", "int_fast16_t", ...
    int element = -1;                            // pointer: what it points to (-1: function, void)
    ExprPtr length;                              // array: its length
    int index = -1;                              // record or enumeration: which
    std::string spelled;                         // as the declaration writes it, for a learner
};

struct Expr {
    enum class Kind { number, name, size_of, align_of, unary, binary, conditional };
    Kind kind = Kind::number;
    std::int64_t number = 0;
    std::string name; // name; or the operator, for unary and binary
    int type = -1;    // size_of, align_of
    ExprPtr a, b, c;  // operands
    int depth = 1;    // of its tree of operands
    Where where;
};

struct Member {
    std::string name; // empty: an unnamed bit-field, or an anonymous record
    int type = -1;
    ExprPtr width; // a bit-field's; null for any other member
    std::vector<ExprPtr> alignas_values;
    std::vector<int> alignas_types;
    bool anonymous_record = false; // its members are the enclosing record's
    Where where;
};

struct Base {
    int record = -1;
    Where where;
};

struct Record {
    enum class Kind { struct_, class_, union_ };
    Kind kind = Kind::struct_;
    std::string name; // empty for an anonymous one
    std::vector<Base> bases;
    std::vector<Member> members;
    std::vector<ExprPtr> alignas_values;
    std::vector<int> alignas_types;
    int pack = 0; // #pragma pack in effect where it is defined; 0 for none
    // What makes a record no POD, which the Itanium ABI lets a derived
    // class reuse the tail padding of: GCC takes C++03's POD (no base, no
    // member but public ones), Clang C++11's (trivial and standard-layout:
    // its members all of one access). lay_out.cpp decides from these.
    bool user_special_members = false; // a constructor, destructor or operator=
    bool non_public_members = false;
    bool mixed_access = false;
    std::string first_access; // the access of the data members read so far
    bool complete = false;
    bool top_level = true;                // false for one defined inside another
    std::vector<std::string> passed_over; // "f() takes no room", ...
    Where where;
};

struct Enumerator {
    std::string name;
    ExprPtr value; // null: one more than the one before
};

struct Enum {
    std::string name;
    bool scoped = false;
    int underlying = -1; // -1: none given
    std::vector<Enumerator> enumerators;
    Where where;
};

struct Declaration {
    std::vector<Type> types;
    std::vector<Record> records;
    std::vector<Enum> enums;
    // Object-like macros and constants an array length may name.
    std::vector<std::pair<std::string, ExprPtr>> constants;
};

// Why a declaration cannot be laid out: where, the text there and why.
struct Refusal {
    Where where;
    std::string text;
    std::string why;
};

} // namespace layout
