// layout_proof: proves the layout engine against a real compiler without
// running anything the compiler makes.
//
//   layout_proof generate TARGET SEED COUNT [RULES] > proof.cpp
//   <TARGET's compiler> -c proof.cpp -o proof.o
//   layout_proof check TARGET SEED COUNT proof.o [RULES]
//   layout_proof shrink TARGET SEED COUNT proof.o RULES WORK COMPILER...
//
// generate writes the rule table's declarations (RULES,
// tests/layout_rules.txt) and COUNT random ones (a seeded generator's, so
// the same seed gives the same text), each as a learner might write it
// and as nastily as the rules allow, followed by one constant object that
// holds, for each declaration's record, its sizeof, alignof and each
// member's offsetof, and an image of the record with each bit-field set to
// a pattern whose ends show (its lowest, second and highest bits). check
// writes the same declarations again, lays each out with the engine and
// compares the engine's answers with the compiler's, found in the object
// file by the object's leading marker, and writes each record that differs
// with both answers. shrink takes the first three that differ and drops
// their lines one at a time, compiling each smaller form alone in WORK,
// while the engine still differs, and writes what is left as rules for the
// table.
//
// Exit status: 0 when every record agrees; 1 when one differs; 2 on a
// wrong command line or an object file without the marker.

#include "layout/abi.hpp"
#include "layout/lay_out.hpp"
#include "layout/parse.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char marker[] = "byteview layout proof v1";

// A small generator whose sequence is the same on every platform.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }
};

struct IntegerType {
    const char *name;
    unsigned bits; // the fewest it has on any ABI here, the most a bit-field may take
};

const IntegerType integer_types[] = {
    {"char", 8},
    {"signed char", 8},
    {"unsigned char", 8},
    {"short", 16},
    {"unsigned short", 16},
    {"int", 32},
    {"unsigned int", 32},
    {"unsigned", 32},
    {"long", 32},
    {"unsigned long", 32},
    {"long long", 64},
    {"unsigned long long", 64},
    {"bool", 8},
    {"wchar_t", 16},
    {"char16_t", 16},
    {"char32_t", 32},
    {"uint8_t", 8},
    {"int16_t", 16},
    {"std::uint32_t", 32},
    {"int64_t", 64},
    {"size_t", 32},
    {"std::ptrdiff_t", 32},
    {"uintptr_t", 32},
    {"int_least16_t", 16},
    {"uint_fast8_t", 8},
    {"int_fast16_t", 16},
    {"int_fast32_t", 32},
    {"uint_fast64_t", 64},
    {"intmax_t", 64},
};

const char *const other_types[] = {"float",  "double",      "long double",      "void *",
                                   "char *", "max_align_t", "std::max_align_t", "int (*)(int)"};

// Writes one random declaration; its top record is named name.
class Writer {
  public:
    Writer(Random &random, const std::string &prefix, bool msvc_headers)
        : r_(random), p_(prefix), msvc_headers_(msvc_headers) {}

    std::string declaration() {
        out_.str("");
        names_ = 0;
        enums_.clear();
        records_.clear();
        empties_.clear();
        if (r_.chance(25)) {
            // Enums for members and bit-fields to use.
            int count = 1 + static_cast<int>(r_.below(2));
            for (int i = 0; i < count; ++i) {
                enum_type();
            }
        }
        if (r_.chance(20)) {
            out_ << "#define " << p_ << "N " << 1 + r_.below(5) << "\n";
            has_macro_ = true;
        } else {
            has_macro_ = false;
        }
        if (r_.chance(30)) {
            // A record defined first, for the top one to hold.
            out_ << record(p_ + "In", 1, false);
            records_.push_back(p_ + "In");
        }
        std::string bases;
        if (r_.chance(25)) {
            // Bases: empty ones, one derived from another, and ones with
            // data, some of them no C++03 POD (a private member, a base).
            int count = 1 + static_cast<int>(r_.below(3));
            for (int k = 0; k < count; ++k) {
                std::string b = p_ + "B" + std::to_string(k);
                unsigned kind = r_.below(4);
                if (kind == 0) {
                    out_ << "struct " << b << " {};\n";
                    empties_.push_back(b);
                } else if (kind == 1 && k > 0 && !empties_.empty() &&
                           empties_.back() == p_ + "B" + std::to_string(k - 1)) {
                    // Derived from the empty one before: two subobjects of
                    // one empty class, which may not share an address.
                    out_ << "struct " << b << " : " << p_ << "B" << k - 1
                         << " {\n    friend struct " << p_ << "Facts;\n};\n";
                } else {
                    out_ << record(b, 1, false, true);
                }
                bases += (bases.empty() ? " : " : ", ") +
                         std::string(r_.chance(30) ? "public " : "") + b;
            }
        }
        bool pack = r_.chance(20) && bases.empty();
        if (pack) {
            static const char *const forms[] = {"#pragma pack(1)",       "#pragma pack(2)",
                                                "#pragma pack(4)",       "#pragma pack(push, 1)",
                                                "#pragma pack(push, 2)", "#pragma pack(8)",
                                                "#pragma pack(push, 4)"};
            std::string form = forms[r_.below(7)];
            out_ << form << "\n" << record(p_ + "S", 0, true, false, bases);
            out_ << (form.find("push") != std::string::npos ? "#pragma pack(pop)\n"
                                                            : "#pragma pack()\n");
        } else {
            out_ << record(p_ + "S", 0, true, false, bases);
        }
        return out_.str();
    }

  private:
    std::string name() { return "m" + std::to_string(names_++); }

    void enum_type() {
        std::string e = p_ + "E" + std::to_string(enums_.size());
        static const char *const underlying[] = {"unsigned char", "short",     "int",
                                                 "unsigned",      "long long", "std::uint16_t"};
        static const unsigned bits[] = {8, 16, 32, 32, 64, 16};
        unsigned k = r_.below(6);
        bool scoped = r_.chance(50);
        out_ << "enum " << (scoped ? "class " : "") << e << " : " << underlying[k] << " { " << e
             << "_a, " << e << "_b = " << 1 + r_.below(3) << " };\n";
        enums_.push_back({e, bits[k], scoped});
    }

    std::string member_type() {
        unsigned pick = r_.below(100);
        if (pick < 50) {
            return integer_type().name;
        }
        if (pick < 70) {
            return other_types[r_.below(sizeof other_types / sizeof other_types[0] - 1)];
        }
        if (pick < 80 && !enums_.empty()) {
            return enums_[r_.below(static_cast<unsigned>(enums_.size()))].name;
        }
        if (pick < 90 && !records_.empty()) {
            return p_ + "In";
        }
        if (pick < 93 && !empties_.empty()) {
            return empties_[r_.below(static_cast<unsigned>(empties_.size()))];
        }
        return integer_type().name;
    }

    IntegerType integer_type() {
        for (;;) {
            const IntegerType &t =
                integer_types[r_.below(sizeof integer_types / sizeof integer_types[0])];
            if (msvc_headers_ && std::string(t.name).find("fast16") != std::string::npos) {
                continue; // Visual Studio's own header differs from what its check reads
            }
            return t;
        }
    }

    std::string array_length() {
        unsigned pick = r_.below(10);
        if (pick == 0 && has_macro_) {
            return p_ + "N";
        }
        if (pick == 1) {
            return "sizeof(long) / 2";
        }
        if (pick == 2) {
            return "(1 << 2) - 1";
        }
        if (pick == 3 && !enums_.empty() && !enums_[0].scoped) {
            return enums_[0].name + "_b + 1";
        }
        if (pick == 4) {
            return "alignof(double)";
        }
        return std::to_string(1 + r_.below(7));
    }

    // A record: name empty for an anonymous one.
    std::string record(const std::string &name, int depth, bool top, bool base = false,
                       const std::string &bases = "") {
        std::ostringstream s;
        bool is_union = !base && bases.empty() && r_.chance(top ? 12 : 25);
        bool is_class = !is_union && r_.chance(15);
        s << (is_union ? "union" : is_class ? "class" : "struct");
        if (r_.chance(7)) {
            s << " alignas(64)"; // more than any member's: an alignas may not weaken
        }
        if (!name.empty()) {
            s << " " << name << bases;
        }
        s << " {\n";
        if (is_class) {
            s << "public:\n";
        }
        if (!name.empty()) {
            s << "    friend struct " << p_ << "Facts;\n";
        }
        int count = 1 + static_cast<int>(r_.below(depth == 0 ? 7 : 4));
        bool union_bit_field = false;
        for (int i = 0; i < count; ++i) {
            if (!name.empty() && (is_class || r_.chance(3)) && r_.chance(10)) {
                s << (r_.chance(50) ? "private:\n" : "protected:\n");
            }
            if (!name.empty() && r_.chance(4)) {
                s << "    int get" << i << "() const { return 0; }\n";
            }
            if (!name.empty() && r_.chance(3)) {
                s << "    static const int k" << i << " = 2;\n";
            }
            unsigned pick = r_.below(100);
            if (pick < 40 && !(is_union && union_bit_field)) {
                bit_fields(s, is_union);
                union_bit_field = union_bit_field || is_union;
            } else if (pick < 47 && depth < 2) {
                // A nested record, named or anonymous.
                // Inside an anonymous record only unnamed types may be
                // defined: there, a member of an unnamed struct.
                bool anonymous = r_.chance(50);
                std::string inner = anonymous || name.empty() || r_.chance(30)
                                        ? ""
                                        : p_ + "R" + std::to_string(nested_++);
                std::string text = record(inner, depth + 1, false);
                s << text.substr(0, text.size() - 2);
                if (anonymous) {
                    s << ";\n";
                } else {
                    s << " " << this->name() << ";\n";
                }
            } else {
                s << "    ";
                std::string type = member_type();
                if (r_.chance(5) && type != p_ + "In") {
                    // No type here but a record is aligned to more than 16
                    // on any ABI: an alignas may not weaken a member's
                    // alignment.
                    s << "alignas(" << (r_.chance(50) ? 16 : 32) << ") ";
                }
                std::string n = this->name();
                if (type == "int (*)(int)") {
                    s << "int (*" << n << ")(int);\n";
                    continue;
                }
                s << type << " " << n;
                if (r_.chance(20)) {
                    s << "[" << array_length() << "]";
                    if (r_.chance(20)) {
                        s << "[" << 1 + r_.below(3) << "]";
                    }
                }
                s << ";\n";
            }
        }
        if (!name.empty() && r_.chance(5)) {
            s << "    static_assert(sizeof(int) >= 2, \"\");\n";
        }
        s << "};\n";
        return s.str();
    }

    void bit_fields(std::ostringstream &s, bool is_union) {
        int run = is_union ? 1 : 1 + static_cast<int>(r_.below(4));
        for (int k = 0; k < run; ++k) {
            std::string type;
            unsigned bits;
            if (!enums_.empty() && r_.chance(10)) {
                const auto &e = enums_[r_.below(static_cast<unsigned>(enums_.size()))];
                type = e.name;
                bits = e.bits;
            } else {
                IntegerType t = integer_type();
                type = t.name;
                bits = t.bits;
            }
            unsigned width = r_.chance(50) ? 1 + r_.below(std::min(bits, 8u)) : 1 + r_.below(bits);
            if (r_.chance(8) && !is_union) {
                s << "    " << type << " : 0;\n";
                continue;
            }
            if (r_.chance(10)) {
                s << "    " << type << " : " << width << ";\n";
                continue;
            }
            s << "    " << type << " " << name() << " : " << width << ";\n";
        }
    }

    struct EnumType {
        std::string name;
        unsigned bits;
        bool scoped;
    };

    Random &r_;
    std::string p_;
    bool msvc_headers_;
    std::ostringstream out_;
    int names_ = 0;
    int nested_ = 0;
    std::vector<EnumType> enums_;
    std::vector<std::string> records_;
    std::vector<std::string> empties_;
    bool has_macro_ = false;
};

bool uses_msvc_headers(const std::string &target) {
    return target.find("msvc") != std::string::npos;
}

// One record the proof asks the compiler about: the declaration that holds
// it, the record's name as the engine reports it and as C++ names it from
// outside, and the name of the struct that reads its facts.
struct Entry {
    std::string text;
    std::string record;
    std::string qualified;
    std::string facts;
    std::string origin; // "record 17 of seed 3", "the rule a_byte_between_..."
};

// The random declarations of seed.
std::vector<Entry> random_entries(const std::string &target, std::uint64_t seed, int count) {
    Random random{seed * 0x9e3779b97f4a7c15ULL + 1};
    for (int i = 0; i < 8; ++i) {
        random.next();
    }
    std::vector<Entry> out;
    for (int i = 0; i < count; ++i) {
        std::string p = "P" + std::to_string(i) + "_";
        Writer writer(random, p, uses_msvc_headers(target));
        out.push_back(Entry{writer.declaration(), p + "S", p + "S", p + "Facts",
                            "record " + std::to_string(i) + " of seed " + std::to_string(seed)});
    }
    return out;
}

// Lets the struct Facts read each named record's members, private ones
// too, as a friend, which changes no layout.
std::string befriended(const std::string &text) {
    static const std::regex named("((struct|class|union)\\s+\\w+[^{;()]*)\\{");
    return std::regex_replace(text, named, "$1{ friend struct Facts;");
}

// The rule table's declarations (tests/layout_rules.txt), each record S of
// its own in a namespace of its own; on Visual Studio's targets, not those
// that name int_fast16_t.
std::vector<Entry> rule_entries(const std::string &path, const std::string &target,
                                std::string &error) {
    std::ifstream in(path);
    if (!in) {
        error = "layout_proof: cannot read " + path;
        return {};
    }
    std::vector<Entry> out;
    std::string line, name, text;
    bool in_declaration = false;
    while (std::getline(in, line)) {
        if (line.rfind("rule ", 0) == 0) {
            name = line.substr(5);
        } else if (line == "declaration") {
            in_declaration = true;
            text.clear();
        } else if (line == "end" && in_declaration) {
            in_declaration = false;
            if (uses_msvc_headers(target) && text.find("int_fast16_t") != std::string::npos) {
                continue; // Visual Studio's own header differs from what its check reads
            }
            std::string ns = "F" + std::to_string(out.size());
            out.push_back(Entry{"namespace " + ns + " {\n" + befriended(text) + "}\n", "S",
                                ns + "::S", ns + "::Facts", "the rule " + name});
        } else if (in_declaration) {
            text += line + "\n";
        }
    }
    return out;
}

std::vector<Entry> entries(const std::string &target, std::uint64_t seed, int count,
                           const std::string &rules, std::string &error) {
    std::vector<Entry> all;
    if (!rules.empty()) {
        all = rule_entries(rules, target, error);
    }
    std::vector<Entry> random = random_entries(target, seed, count);
    all.insert(all.end(), random.begin(), random.end());
    return all;
}

// The pattern a bit-field of width bits is set to: its ends and its second
// bit, so that a field placed a bit off, or reversed, shows.
std::uint64_t pattern(std::uint64_t width) {
    std::uint64_t v = 1;
    if (width == 0) {
        return 0;
    }
    if (width >= 2) {
        v |= std::uint64_t{1} << (width - 1);
    }
    if (width >= 4) {
        v |= 2;
    }
    return v;
}

struct Laid {
    layout::RecordLayout record;
    bool ok = false;
    std::string why;
};

// The top record of declaration text, laid out on abi.
Laid lay_out_top(const std::string &text, const std::string &name, const layout::Abi &abi) {
    Laid laid;
    auto parsed = layout::parse(text);
    if (auto *refusal = std::get_if<layout::Refusal>(&parsed)) {
        laid.why = "refused at " + std::to_string(refusal->where.line) + ":" +
                   std::to_string(refusal->where.column) + ": " + refusal->why;
        return laid;
    }
    auto records = layout::lay_out(std::get<layout::Declaration>(parsed), abi);
    if (auto *refusal = std::get_if<layout::Refusal>(&records)) {
        laid.why = "refused: " + refusal->why;
        return laid;
    }
    for (const auto &r : std::get<std::vector<layout::RecordLayout>>(records)) {
        if (r.name == name) {
            laid.record = r;
            laid.ok = true;
        }
    }
    if (!laid.ok) {
        laid.why = "no record " + name;
    }
    return laid;
}

// Whether a member's offset can be asked of the compiler with offsetof:
// a named member that is no bit-field and lies in no array.
bool asks_offset(const layout::MemberLayout &m) {
    return !m.bit_field && !m.path.empty() && !m.base;
}

// Whether the proof sets this bit-field: not one under a union's member
// other than the first, which constant evaluation could not switch to.
bool sets(const layout::MemberLayout &m, const std::string &text) {
    (void)text;
    return m.bit_field && !m.path.empty() && !m.shares_storage;
}

int generate(const std::vector<Entry> &all, const layout::Abi &abi, std::ostream &out) {
    out << "#include <stddef.h>\n#include <stdint.h>\n"
           "namespace std { using ::size_t; using ::ptrdiff_t; using ::max_align_t; "
           "using ::uint16_t; using ::uint32_t; }\n";
    std::vector<std::string> facts;
    std::ostringstream makers;
    for (const Entry &e : all) {
        // A #pragma pack a declaration leaves set ends with it.
        out << e.text << "#pragma pack()\n";
        Laid laid = lay_out_top(e.text, e.record, abi);
        const std::string &s = e.qualified;
        std::string ns;
        std::string facts_name = e.facts;
        if (e.facts.find("::") != std::string::npos) {
            ns = e.facts.substr(0, e.facts.find("::"));
            facts_name = "Facts";
            makers << "namespace " << ns << " {\n";
        }
        makers << "struct " << facts_name << " {\n    static constexpr " << s
               << " make() {\n        " << s << " r{};\n";
        std::vector<std::string> own = {"sizeof(" + s + ")", "alignof(" + s + ")"};
        if (laid.ok) {
            // Only a union's first member is active after r{}: a bit-field
            // sharing its bytes is not set.
            for (const auto &m : laid.record.members) {
                if (asks_offset(m)) {
                    own.push_back("offsetof(" + s + ", " + m.path + ")");
                }
            }
            for (const auto &m : laid.record.members) {
                if (sets(m, e.text)) {
                    makers << "        r." << m.path << " = static_cast<decltype(r." << m.path
                           << ")>(" << pattern(m.width) << "ull);\n";
                }
            }
        }
        makers << "        return r;\n    }\n    static constexpr unsigned long long at[] = {";
        for (std::size_t k = 0; k < own.size(); ++k) {
            makers << own[k] << ",";
            facts.push_back(e.facts + "::at[" + std::to_string(k) + "]");
        }
        makers << "};\n};\n" << (ns.empty() ? "" : "}\n");
    }
    out << makers.str();
    out << "struct Proof {\n    unsigned char head[" << sizeof marker + 4 * facts.size() << "];\n";
    for (std::size_t i = 0; i < all.size(); ++i) {
        out << "    " << all[i].qualified << " i" << i << ";\n";
    }
    out << "};\n#define B4(x) (unsigned char)((x) & 255), (unsigned char)(((x) >> 8) & "
           "255), (unsigned char)(((x) >> 16) & 255), (unsigned char)(((x) >> 24) & 255)\n";
    out << "extern const Proof proof;\nconst Proof proof = {{";
    for (char c : std::string(marker, sizeof marker)) {
        out << static_cast<int>(static_cast<unsigned char>(c)) << ",";
    }
    for (const std::string &f : facts) {
        out << "\nB4(" << f << "),";
    }
    out << "},\n";
    for (const Entry &e : all) {
        out << e.facts << "::make(),\n";
    }
    out << "};\n";
    // Where each image lies, after the head.
    out << "extern const unsigned char proof_offsets[];\nconst unsigned char "
           "proof_offsets[] = {";
    for (char c : std::string(marker, sizeof marker)) {
        out << static_cast<int>(static_cast<unsigned char>(c)) + 1 << ",";
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        out << "\nB4(offsetof(Proof, i" << i << ")),";
    }
    out << "};\n";
    return out ? 0 : 2;
}

// Where the bytes of marker (each plus bias) start in object, or npos.
std::size_t find_marker(const std::string &object, int bias) {
    std::string m;
    for (char c : std::string(marker, sizeof marker)) {
        m += static_cast<char>(static_cast<unsigned char>(c) + bias);
    }
    return object.find(m);
}

std::uint64_t read4(const std::string &object, std::size_t at) {
    std::uint64_t v = 0;
    for (int k = 3; k >= 0; --k) {
        v = v << 8 | static_cast<unsigned char>(object.at(at + static_cast<std::size_t>(k)));
    }
    return v;
}

std::string hex(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        unsigned char b = static_cast<unsigned char>(c);
        out += out.empty() ? "" : " ";
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// What the compiler said about one record, from the object file.
struct Answer {
    std::vector<std::uint64_t> facts;
    std::string image;
};

// The engine's facts and image for record, in the order generate wrote them.
Answer predict(const Laid &laid, const layout::Abi &abi) {
    Answer a;
    a.facts.push_back(laid.record.size);
    a.facts.push_back(laid.record.align);
    for (const auto &m : laid.record.members) {
        if (asks_offset(m)) {
            a.facts.push_back(m.offset);
        }
    }
    std::vector<unsigned char> image(static_cast<std::size_t>(laid.record.size), 0);
    for (const auto &m : laid.record.members) {
        if (sets(m, "")) {
            // A bool holds what it is set to as 1.
            std::uint64_t value = m.type.rfind("bool ", 0) == 0 ? 1 : pattern(m.width);
            std::vector<unsigned char> one = layout::image_of(laid.record, m, value, abi);
            for (std::size_t k = 0; k < image.size(); ++k) {
                image[k] |= one[k];
            }
        }
    }
    a.image.assign(image.begin(), image.end());
    return a;
}

// Checks the engine against the object file at path: 0 where every record
// agrees, 1 where one differs, each such record's index added to failures
// (and, unless quiet, written out with both answers); 2 where the file
// holds no proof.
int check(const std::vector<Entry> &all, const layout::Abi &abi, const std::string &path,
          std::vector<std::size_t> &failures, bool quiet) {
    std::ifstream in(path, std::ios::binary);
    std::string object((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::cerr << "layout_proof: cannot read " << path << "\n";
        return 2;
    }
    std::size_t head = find_marker(object, 0);
    std::size_t offsets = find_marker(object, 1);
    if (head == std::string::npos || offsets == std::string::npos) {
        std::cerr << "layout_proof: " << path << " holds no proof object\n";
        return 2;
    }
    std::size_t fact_at = head + sizeof marker;
    int failed = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Entry &e = all[i];
        Laid laid = lay_out_top(e.text, e.record, abi);
        Answer theirs;
        theirs.facts.push_back(read4(object, fact_at));
        theirs.facts.push_back(read4(object, fact_at + 4));
        fact_at += 8;
        if (!laid.ok) {
            failures.push_back(i);
            if (quiet) {
                return 1;
            }
            std::cerr << e.origin << ": the engine " << laid.why << "\n"
                      << e.text << "the records after it are not checked\n";
            return 1; // the facts after it cannot be told apart
        }
        Answer ours = predict(laid, abi);
        for (std::size_t k = 2; k < ours.facts.size(); ++k) {
            theirs.facts.push_back(read4(object, fact_at));
            fact_at += 4;
        }
        std::uint64_t image_at = read4(object, offsets + sizeof marker + 4 * i);
        theirs.image = object.substr(
            head + image_at,
            static_cast<std::size_t>(std::min<std::uint64_t>(theirs.facts[0], 1u << 20)));
        if (ours.facts != theirs.facts || ours.image != theirs.image) {
            ++failed;
            failures.push_back(i);
            if (failed <= 5 && !quiet) {
                std::cerr << e.origin << " on " << abi.target << " differs:\n"
                          << e.text << "  compiler: size " << theirs.facts[0] << ", align "
                          << theirs.facts[1] << ", offsets";
                for (std::size_t k = 2; k < theirs.facts.size(); ++k) {
                    std::cerr << " " << theirs.facts[k];
                }
                std::cerr << "\n    image " << hex(theirs.image) << "\n  engine:   size "
                          << ours.facts[0] << ", align " << ours.facts[1] << ", offsets";
                for (std::size_t k = 2; k < ours.facts.size(); ++k) {
                    std::cerr << " " << ours.facts[k];
                }
                std::cerr << "\n    image " << hex(ours.image) << "\n";
            }
        }
    }
    if (!quiet) {
        std::cout << abi.target << ": " << all.size() - static_cast<std::size_t>(failed) << " of "
                  << all.size() << " records laid out as the compiler lays them out\n";
    }
    return failed == 0 ? 0 : 1;
}

// The declaration of entry e as a rule of the table, its names without the
// prefix its seed gave them.
std::string as_rule(const Entry &e, const std::string &name, const std::string &target) {
    std::string text = e.text;
    const std::string prefix = e.record.substr(0, e.record.size() - 1); // "P17_"
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
        text.erase(at, prefix.size());
    }
    return "rule " + name + "\ntarget " + target +
           "\nsource the random proof, shrunk\ndeclaration\n" + text + "end\n";
}

// Whether the declaration of rule, alone in a translation unit compiled by
// compiler in work, still has the engine differ from the compiler; false
// where the engine or the compiler refuses it.
bool still_fails(const std::string &rule, const layout::Abi &abi, const std::string &compiler,
                 const std::string &work) {
    const std::string rules = work + "/shrink-rules.txt";
    std::ofstream(rules) << rule;
    std::string error;
    std::vector<Entry> one = rule_entries(rules, abi.target, error);
    // A form the engine refuses is no smaller form of a difference.
    if (one.empty() || !lay_out_top(one[0].text, one[0].record, abi).ok) {
        return false;
    }
    {
        std::ofstream source(work + "/shrink.cpp");
        generate(one, abi, source);
    }
    const std::string command = compiler + " -std=c++20 -w -c " + work + "/shrink.cpp -o " + work +
                                "/shrink.o >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return false;
    }
    std::vector<std::size_t> failures;
    return check(one, abi, work + "/shrink.o", failures, true) == 1;
}

// The declaration's lines, and it without line k.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The smallest form of failing, a rule of the table, found by dropping one
// line of its declaration at a time while the engine still differs.
std::string shrunk(const std::string &failing, const layout::Abi &abi, const std::string &compiler,
                   const std::string &work) {
    std::vector<std::string> lines = lines_of(failing);
    const std::size_t opening = 4; // rule, target, source, declaration
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (std::size_t k = opening; k + 1 < lines.size(); ++k) {
            std::vector<std::string> fewer = lines;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(k));
            std::string candidate;
            for (const std::string &line : fewer) {
                candidate += line + "\n";
            }
            if (still_fails(candidate, abi, compiler, work)) {
                lines = fewer;
                dropped = true;
                break;
            }
        }
    }
    std::string out;
    for (const std::string &line : lines) {
        out += line + "\n";
    }
    return out;
}

// The first few records of object that differ, each shrunk and written as
// a rule for tests/layout_rules.txt.
int shrink(const std::vector<Entry> &all, const layout::Abi &abi, const std::string &object,
           const std::string &work, const std::string &compiler) {
    std::vector<std::size_t> failures;
    if (check(all, abi, object, failures, true) != 1) {
        std::cerr << "layout_proof: no record of " << object << " differs\n";
        return 2;
    }
    for (std::size_t k = 0; k < failures.size() && k < 3; ++k) {
        const Entry &e = all[failures[k]];
        std::string rule = as_rule(e, "shrunk_from_" + std::to_string(failures[k]), abi.target);
        std::cout << "# " << e.origin << " on " << abi.target << ", shrunk:\n"
                  << (still_fails(rule, abi, compiler, work) ? shrunk(rule, abi, compiler, work)
                                                             : rule)
                  << "\n";
    }
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    const char *usage =
        "usage: layout_proof generate TARGET SEED COUNT [RULES]\n"
        "       layout_proof check TARGET SEED COUNT OBJECT [RULES]\n"
        "       layout_proof shrink TARGET SEED COUNT OBJECT RULES WORK COMPILER...\n";
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string verb = args.empty() ? "" : args[0];
    const std::size_t fixed = verb == "generate" ? 4 : 5;
    const bool fits = verb == "generate" || verb == "check"
                          ? args.size() >= fixed && args.size() <= fixed + 1
                          : verb == "shrink" && args.size() >= 8;
    if (!fits || !layout::find_abi(args[1])) {
        std::cerr << usage;
        return 2;
    }
    const layout::Abi &abi = *layout::find_abi(args[1]);
    std::uint64_t seed = std::strtoull(args[2].c_str(), nullptr, 10);
    int count = std::atoi(args[3].c_str());
    std::string error;
    std::vector<Entry> all =
        entries(args[1], seed, count, args.size() > fixed ? args[fixed] : "", error);
    if (!error.empty()) {
        std::cerr << error << "\n";
        return 2;
    }
    if (verb == "generate") {
        return generate(all, abi, std::cout);
    }
    if (verb == "check") {
        std::vector<std::size_t> failures;
        return check(all, abi, args[4], failures, false);
    }
    std::string compiler;
    for (std::size_t i = 7; i < args.size(); ++i) {
        compiler += (i == 7 ? "" : " ") + args[i];
    }
    return shrink(all, abi, args[4], args[6], compiler);
}
