// What every family shares: the sizes of types on an ABI, the declaration's
// constant expressions evaluated there, each record's members handed to its
// family's rules (rules_itanium.cpp, rules_windows.cpp), and the rules'
// answer turned into members by path and gaps with their reasons.

#include "layout/lay_out.hpp"

#include "layout/refuse.hpp"
#include "layout/rules.hpp"

#include <algorithm>
#include <map>
#include <string>

namespace layout {
namespace {

// The largest object abi's compilers take: half its address space on a
// 32-bit ABI; far more than any declaration holds on a 64-bit one.
std::uint64_t largest_object(const Abi &abi) {
    // The 64-bit bound is 2^47 bytes, so the bit offsets of an accepted record, its bytes times 8,
    // reach at most 2^50 and fit a 64-bit count.
    return abi.pointer == 4 ? 0x7fffffffu : std::uint64_t{1} << 47;
}

// What info() answers for one type on one ABI. required is 0 unless the type is a record, or an
// array of one, whose rules set it; item_of hands it on to the family's rules.
struct TypeInfo {
    std::uint64_t size = 0;
    std::uint64_t align = 1;
    std::uint64_t required = 0;
    bool integral = false; // may hold a bit-field
    std::string spelled;
};

// One declaration seen on one ABI. The methods call each other in a ring: laying out a record
// sizes its members, an array's size evaluates its length, and a sizeof in that length lays out
// another record. Whatever cannot be laid out leaves through refuse, which lay_out catches as
// Refused.
class Context {
  public:
    Context(const Declaration &d, const Abi &abi) : d_(d), abi_(abi) {}

    const Abi &abi() const { return abi_; }
    const Declaration &declaration() const { return d_; }

    // Computes in signed 64-bit integers whatever the ABI's own int is. sizeof and alignof ask
    // this ABI, so one expression can differ between ABIs: sizeof(void *) * 2 is 8 where
    // abi.pointer is 4 and 16 where it is 8.
    std::int64_t evaluate(const ExprPtr &e) {
        switch (e->kind) {
        case Expr::Kind::number:
            return e->number;
        case Expr::Kind::name:
            return constant(e);
        case Expr::Kind::size_of:
            return static_cast<std::int64_t>(info(e->type, e->where).size);
        case Expr::Kind::align_of:
            return static_cast<std::int64_t>(info(e->type, e->where).align);
        case Expr::Kind::unary: {
            std::int64_t a = evaluate(e->a);
            if (e->name == "-") {
                return -a;
            }
            if (e->name == "~") {
                return ~a;
            }
            if (e->name == "!") {
                return !a;
            }
            return a;
        }
        case Expr::Kind::conditional:
            // The branch not taken is left unevaluated, so a division by zero or an unknown name
            // there refuses nothing.
            return evaluate(e->a) ? evaluate(e->b) : evaluate(e->c);
        case Expr::Kind::binary:
            break;
        }
        std::int64_t a = evaluate(e->a);
        std::int64_t b = evaluate(e->b);
        const std::string &op = e->name;
        const std::int64_t big = std::int64_t{1} << 62;
        auto too_large = [&]() -> std::int64_t { refuse(e->where, op, "this value is too large"); };
        if (op == "+" || op == "-") {
            if (a > big || a < -big || b > big || b < -big) {
                too_large();
            }
            return op == "+" ? a + b : a - b;
        }
        if (op == "*") {
            if (a != 0 && (b > big / std::max<std::int64_t>(a < 0 ? -a : a, 1) || b < -big)) {
                too_large();
            }
            return a * b;
        }
        if (op == "/" || op == "%") {
            if (b == 0) {
                refuse(e->where, op, "a division by zero");
            }
            return op == "/" ? a / b : a % b;
        }
        if (op == "<<") {
            // Results must stay below 2^62: a may have no bit at position 62 - b or above. 1 << 61
            // passes because 1 >> 1 is 0; 1 << 62 is refused because 1 >> 0 is 1.
            if (b < 0 || b > 62 || a < 0 || (a >> (62 - b)) != 0) {
                too_large();
            }
            return a << b;
        }
        if (op == ">>") {
            // C++ leaves a 64-bit shift by a count outside 0 to 63 undefined, so such a count
            // gives 0 without shifting.
            return b < 0 || b > 63 ? 0 : a >> b;
        }
        if (op == "&")
            return a & b;
        if (op == "|")
            return a | b;
        if (op == "^")
            return a ^ b;
        if (op == "&&")
            return a && b;
        if (op == "||")
            return a || b;
        if (op == "==")
            return a == b;
        if (op == "!=")
            return a != b;
        if (op == "<")
            return a < b;
        if (op == ">")
            return a > b;
        if (op == "<=")
            return a <= b;
        // The one operator left is >=. An operator added to the parser has to be tested above this
        // line, or it would be computed as >=.
        return a >= b;
    }

    // A type's size, alignment and whether it holds a bit-field, on this ABI.
    TypeInfo info(int index, Where where) {
        const Type &t = d_.types[index];
        TypeInfo out;
        out.spelled = t.spelled;
        switch (t.kind) {
        case Type::Kind::fundamental: {
            // void arrives as a fundamental type whose index is -2; it has to be caught before
            // facts_of is asked for its size.
            if (t.index == -2) {
                refuse(where, "void", "void has no size");
            }
            TypeFacts f = facts_of(abi_, t.fundamental);
            out.size = f.size;
            out.align = f.align;
            // Floating types stay non-integral, which is what makes item_of refuse them as
            // bit-fields.
            out.integral = t.fundamental != Fundamental::float_ &&
                           t.fundamental != Fundamental::double_ &&
                           t.fundamental != Fundamental::long_double;
            return out;
        }
        case Type::Kind::standard_alias: {
            // An alias can stand for a different fundamental type on each ABI, so it is resolved
            // for this one first and then sized like any other.
            TypeFacts f = facts_of(abi_, alias_type(abi_, t.alias));
            out.size = f.size;
            out.align = f.align;
            out.integral = true;
            return out;
        }
        case Type::Kind::max_align:
            out.size = abi_.max_align.size;
            out.align = abi_.max_align.align;
            return out;
        case Type::Kind::pointer:
            // integral stays false here, so a pointer cannot be a bit-field.
            out.size = out.align = abi_.pointer;
            return out;
        case Type::Kind::enumeration: {
            TypeInfo u = enum_underlying(t.index, where);
            // With an underlying type given, u carries that type's spelling, and with none it
            // carries an empty one; the enum's own is put back for messages and the member list.
            u.spelled = t.spelled;
            return u;
        }
        case Type::Kind::array: {
            TypeInfo element = info(t.element, where);
            std::int64_t length = evaluate(t.length);
            if (length <= 0) {
                refuse(t.length->where, std::to_string(length),
                       "an array's length must be 1 or more: this one is " +
                           std::to_string(length) + " on " + abi_.words);
            }
            const std::uint64_t most = largest_object(abi_);
            // Divides instead of multiplying, so that the test itself cannot overflow. With 4-byte
            // elements on a 32-bit ABI, 0x7fffffff / 4 allows 536870911 elements and refuses one
            // more. A size of 0 is let past because it cannot be a divisor.
            if (element.size != 0 && static_cast<std::uint64_t>(length) > most / element.size) {
                refuse(t.length->where, std::to_string(length),
                       "this array is larger than " + std::string(abi_.words) + " allows");
            }
            out.size = element.size * static_cast<std::uint64_t>(length);
            out.align = element.align;
            out.required = element.required;
            return out;
        }
        case Type::Kind::record: {
            const Shape &shape = record_shape(t.index, where);
            out.size = shape.size;
            out.align = shape.align;
            out.required = shape.required;
            return out;
        }
        }
        return out;
    }

    // The shape of record index, laid out once.
    const Shape &record_shape(int index, Where where) {
        // A shape is computed at the first request and kept. Bases and record members are laid out
        // by recursion before the record itself, since the rules need their finished sizes.
        auto found = shapes_.find(index);
        if (found != shapes_.end()) {
            return found->second;
        }
        const Record &r = d_.records[index];
        if (!r.complete) {
            refuse(where, r.name, r.name + " is not defined: its size is not known");
        }
        RecordRules rules;
        for (const Base &b : r.bases) {
            const Shape &base = record_shape(b.record, b.where);
            BaseItem item;
            item.record = b.record;
            item.name = d_.records[b.record].name;
            item.size = base.size;
            item.data_size = base.data_size;
            // A base_align of 0 means that the record is aligned as a base just as it is on its
            // own.
            item.align = base.base_align ? base.base_align : base.align;
            item.required = base.required;
            item.empty = base.empty;
            item.leads_with_empty = base.leads_with_empty;
            item.ends_with_empty = base.ends_with_empty;
            item.empties = base.empties;
            rules.bases.push_back(item);
        }
        // One item per member, in declaration order, unnamed ones included. flatten and reasons
        // later read shape.placed[i] by the member's index, so the rules must answer with one
        // entry per item in this same order; base_offsets follows r.bases in the same way.
        std::vector<Item> items;
        for (const Member &m : r.members) {
            items.push_back(item_of(m));
        }
        rules.record = index;
        Shape kinds = kinds_of(r);
        // The ABI decides which definition of POD its rules go by: C++11's or C++03's.
        rules.pod = abi_.cxx11_pod ? kinds.pod : kinds.pod03;
        rules.is_union = r.kind == Record::Kind::union_;
        rules.pack = static_cast<unsigned>(r.pack);
        const std::uint64_t record_alignas = alignas_of(r.alignas_values, r.alignas_types, r.where);
        auto rules_of = [&](const RecordRules &given) {
            return abi_.family == Family::itanium ? itanium_rules(items, given, abi_)
                                                  : windows_rules(items, given, abi_);
        };
        // The first pass runs without the record's alignas, to learn the alignment it would have
        // by itself. That is what alignas may not lower: with a natural alignment of 8, alignas(4)
        // is refused, while alignas(16) is stored in rules and the record is laid out a second
        // time.
        Shape shape = rules_of(rules);
        if (record_alignas != 0) {
            if (record_alignas < shape.align) {
                refuse(r.where, r.name.empty() ? std::string("alignas") : r.name,
                       "alignas cannot lower the record's alignment below " +
                           std::to_string(shape.align) + " on " + abi_.words);
            }
            rules.record_alignas = record_alignas;
            shape = rules_of(rules);
        }
        if (shape.size > largest_object(abi_)) {
            refuse(r.where, r.name.empty() ? std::string("struct") : r.name,
                   "this record is larger than " + std::string(abi_.words) + " allows");
        }
        // The rules' answer is replaced in the second pass, so these facts are filled in after the
        // last one. They must be there before the shape is stored, because kinds_of reads them for
        // each record that has this one as a base or member.
        shape.pod = rules.pod;
        shape.pod03 = kinds.pod03;
        shape.trivial = kinds.trivial;
        shape.standard_layout = kinds.standard_layout;
        shape.has_data = kinds.has_data;
        shape.all_bases = kinds.all_bases;
        // Stored at the very end, so a refused record leaves no half-made shape behind. Inserting
        // into a std::map does not move its other elements, which is why callers may hold a
        // returned reference while more records are laid out.
        return shapes_.emplace(index, std::move(shape)).first->second;
    }

  private:
    // Whether r is a POD by C++03's rules (pod03) and by C++11's (pod:
    // trivial and standard-layout), from its own parts and those of its
    // bases and record members, laid out before it.
    Shape kinds_of(const Record &r) {
        Shape k;
        bool own_data = false;
        std::vector<const Shape *> members;
        for (const Member &m : r.members) {
            // An unnamed bit-field is not data of the record; an anonymous struct or union is.
            own_data = own_data || !m.name.empty() || m.anonymous_record;
            int element = m.type;
            while (d_.types[element].kind == Type::Kind::array) {
                element = d_.types[element].element;
            }
            if (d_.types[element].kind == Type::Kind::record) {
                // An array counts as its element type, however many dimensions it has. The pointer
                // stays good because shapes_ does not move what it holds.
                members.push_back(&record_shape(d_.types[element].index, m.where));
            }
        }
        // These three start from the record's own parts; the loops over bases and members below
        // can turn them false but not true again.
        k.pod03 = r.bases.empty() && !r.non_public_members && !r.user_special_members;
        k.trivial = !r.user_special_members;
        k.standard_layout = !r.mixed_access;
        int bases_with_data = 0;
        for (const Base &b : r.bases) {
            const Shape &base = record_shape(b.record, b.where);
            k.trivial = k.trivial && base.trivial;
            k.standard_layout = k.standard_layout && base.standard_layout;
            bases_with_data += base.has_data ? 1 : 0;
            // Each direct base is followed by all of its own bases, and repeats are kept on
            // purpose. If B and C both derive from A, a record deriving from B and C gets B, A, C,
            // A, and the pairwise search below finds A twice.
            k.all_bases.push_back(b.record);
            k.all_bases.insert(k.all_bases.end(), base.all_bases.begin(), base.all_bases.end());
        }
        // One class of the hierarchy holds the data; no base twice.
        if ((own_data && bases_with_data > 0) || bases_with_data > 1) {
            k.standard_layout = false;
        }
        for (std::size_t i = 0; i < k.all_bases.size(); ++i) {
            for (std::size_t j = i + 1; j < k.all_bases.size(); ++j) {
                if (k.all_bases[i] == k.all_bases[j]) {
                    k.standard_layout = false;
                }
            }
        }
        // Includes data held by bases, so that a record deriving from this one counts the whole
        // branch as one base with data.
        k.has_data = own_data || bases_with_data > 0;
        bool members_pod = true;
        for (const Shape *m : members) {
            k.pod03 = k.pod03 && m->pod03;
            k.trivial = k.trivial && m->trivial;
            k.standard_layout = k.standard_layout && m->standard_layout;
            members_pod = members_pod && m->trivial && m->standard_layout;
        }
        k.pod = k.trivial && k.standard_layout && members_pod;
        return k;
    }

    // The value of a name used in an expression: an enumerator, or else a constant of the
    // declaration, evaluated afresh at each use because its value may depend on the ABI.
    std::int64_t constant(const ExprPtr &e) {
        const std::string &name = e->name;
        // An enumerator is named by two indexes: "enumerator 2 5" is entry 5 of d_.enums[2]. The
        // prefix is 11 characters long, so the first number starts at position 11 and ends at the
        // next blank. The blanks keep such a name apart from any C++ identifier.
        if (name.rfind("enumerator ", 0) == 0) {
            std::size_t space = name.find(' ', 11);
            int which = std::stoi(name.substr(11, space - 11));
            int at = std::stoi(name.substr(space + 1));
            return enumerator_value(which, at);
        }
        // Searched from the back, so of two constants with the same name the one declared last is
        // found.
        for (auto c = d_.constants.rbegin(); c != d_.constants.rend(); ++c) {
            if (c->first == name) {
                // A constant that refers to itself would recurse without end; the count of nested
                // definitions stops it once depth_ passes 64.
                if (depth_ > 64) {
                    refuse(e->where, name, "this constant is defined by itself");
                }
                ++depth_;
                std::int64_t v = evaluate(c->second);
                --depth_;
                return v;
            }
        }
        refuse(e->where, name, name + " is not a constant declared above");
    }

    // Walks from the first enumerator up to at, since one without a value is one more than its
    // predecessor. In {A, B = 5, C} the value goes 0, 5, 6, so C is 6.
    std::int64_t enumerator_value(int which, int at) {
        const Enum &e = d_.enums[which];
        std::int64_t value = 0;
        for (int i = 0; i <= at; ++i) {
            const Enumerator &n = e.enumerators[i];
            if (n.value) {
                ++depth_;
                if (depth_ > 64) {
                    refuse(e.where, n.name, "this enumerator is defined by itself");
                }
                value = evaluate(n.value);
                --depth_;
            } else {
                value = i == 0 ? 0 : value + 1;
            }
        }
        return value;
    }

    // An enum's size and alignment: its underlying type's, given or chosen
    // to hold its values (int wherever they fit; Visual Studio's always int).
    TypeInfo enum_underlying(int which, Where where) {
        const Enum &e = d_.enums[which];
        if (e.underlying >= 0) {
            TypeInfo u = info(e.underlying, where);
            u.integral = true;
            return u;
        }
        TypeInfo out;
        out.integral = true;
        TypeFacts i = facts_of(abi_, Fundamental::int_);
        out.size = i.size;
        out.align = i.align;
        // A scoped enum without a given type is int by the language, so its values need not be
        // looked at.
        if (e.scoped || abi_.family == Family::msvc) {
            return out;
        }
        // Both bounds start at 0, so an enum without enumerators keeps the size of int.
        std::int64_t least = 0;
        std::int64_t most = 0;
        for (std::size_t k = 0; k < e.enumerators.size(); ++k) {
            std::int64_t v = enumerator_value(which, static_cast<int>(k));
            least = std::min(least, v);
            most = std::max(most, v);
        }
        // True where all values fit int or all fit unsigned int; the two have the same size, so
        // which one is chosen does not matter. {0, 0xffffffff} stays at int's size. {-1,
        // 0x80000000} fits neither, as least is negative and most is above INT32_MAX, so it goes
        // on to a wider type.
        if (least >= INT32_MIN && most <= 0xffffffffLL && (least >= 0 || most <= INT32_MAX)) {
            return out;
        }
        TypeFacts ll = facts_of(abi_, Fundamental::long_long);
        TypeFacts l = facts_of(abi_, Fundamental::long_);
        // long where it has 8 bytes on this ABI, long long elsewhere.
        TypeFacts pick = l.size == 8 ? l : ll;
        out.size = pick.size;
        out.align = pick.align;
        return out;
    }

    // The strictest of all the alignas given, or 0 when there are none or all are 0; callers take
    // 0 to mean no alignas. A type counts with its alignment on this ABI.
    std::uint64_t alignas_of(const std::vector<ExprPtr> &values, const std::vector<int> &types,
                             Where where) {
        std::uint64_t most = 0;
        for (const ExprPtr &v : values) {
            std::int64_t a = evaluate(v);
            // A power of two has no bit in common with the number below it: 16 & 15 is 0, but 12 &
            // 11 is 8 and is refused. 0 passes as well. The sign is tested first, so a - 1 cannot
            // overflow.
            if (a < 0 || (a & (a - 1)) != 0 || a > 8192) {
                refuse(v->where, std::to_string(a),
                       "alignas takes a power of two (0 for none), here up to 8192");
            }
            most = std::max(most, static_cast<std::uint64_t>(a));
        }
        for (int t : types) {
            most = std::max(most, info(t, where).align);
        }
        return most;
    }

    // Turns a member into what the family's rules take, evaluating its type, alignas and width on
    // this ABI, and refuses what a bit-field or an alignas may not be.
    Item item_of(const Member &m) {
        TypeInfo t = info(m.type, m.where);
        Item item;
        item.size = t.size;
        item.align = t.align;
        item.named = !m.name.empty() || m.anonymous_record;
        item.type = t.spelled;
        // How reasons name the member, built up in steps: "x (int" here, " : 3" added for a
        // bit-field, and the closing bracket at the end, giving "x (int : 3)".
        item.words =
            (m.name.empty() ? std::string("an unnamed member") : m.name) + " (" + t.spelled;
        item.member_alignas = alignas_of(m.alignas_values, m.alignas_types, m.where);
        // The stricter of what a record type demands from within and what the member's own alignas
        // asks.
        item.required = std::max(t.required, item.member_alignas);
        // A member of a record type, or an array of one, brings that
        // record's empty subobjects, each element's.
        int element = m.type;
        // The number of elements over all dimensions. Lengths below 1 were already refused when
        // info sized the member's type above.
        std::uint64_t count = 1;
        while (d_.types[element].kind == Type::Kind::array) {
            count *= static_cast<std::uint64_t>(evaluate(d_.types[element].length));
            element = d_.types[element].element;
        }
        if (d_.types[element].kind == Type::Kind::record) {
            const Shape &inner = record_shape(d_.types[element].index, m.where);
            item.record_type = true;
            item.ends_with_empty = inner.ends_with_empty;
            // Each element repeats the empty subobjects one element size further on: with an inner
            // size of 8 and an empty one at offset 0, an array of 3 gives 0, 8 and 16. The first
            // 64 elements are listed, which keeps a long array from making an equally long list.
            for (std::uint64_t k = 0; k < count && k < 64 && !inner.empties.empty(); ++k) {
                for (const EmptyAt &e : inner.empties) {
                    item.empties.push_back(EmptyAt{k * inner.size + e.offset, e.record});
                }
            }
        }
        // 0 means that no alignas was given and is not compared.
        if (item.member_alignas != 0 && item.member_alignas < t.align) {
            refuse(m.alignas_values.empty() ? m.where : m.alignas_values[0]->where, m.name,
                   "alignas cannot lower " + m.name + "'s alignment below " +
                       std::to_string(t.align) + " on " + abi_.words);
        }
        if (m.width) {
            if (!t.integral) {
                refuse(m.where, m.name.empty() ? t.spelled : m.name,
                       "a bit-field must have an integer, bool or enum type");
            }
            if (!m.alignas_values.empty() || !m.alignas_types.empty()) {
                refuse(m.where, m.name, "alignas cannot be given to a bit-field");
            }
            std::int64_t w = evaluate(m.width);
            if (w < 0) {
                refuse(m.width->where, std::to_string(w), "a bit-field's width cannot be negative");
            }
            // Width 0 stores nothing, so there would be nothing for a name to refer to.
            if (w == 0 && !m.name.empty()) {
                refuse(m.where, m.name, "a bit-field of width 0 must be unnamed");
            }
            // The limit follows the type's size on this ABI: long x : 40 is accepted where long
            // has 8 bytes and refused where it has 4, at 32 bits.
            std::uint64_t bits = t.size * 8;
            if (static_cast<std::uint64_t>(w) > bits) {
                refuse(m.width->where, std::to_string(w),
                       "this width is more than the " + std::to_string(bits) + " bits of " +
                           t.spelled + " on " + abi_.words);
            }
            item.bit_field = true;
            item.width = static_cast<std::uint64_t>(w);
            item.words += " : " + std::to_string(w);
        }
        item.words += ")";
        return item;
    }

    // Held by reference: the declaration and the ABI must outlive the Context.
    const Declaration &d_;
    const Abi &abi_;
    std::map<int, Shape> shapes_;
    // How many constant and enumerator definitions are being evaluated inside one another, counted
    // together so that a cycle through both is caught too. A refusal skips the decrement, which
    // does no harm since lay_out drops the Context with it.
    int depth_ = 0;
};

// A type as the member list shows it, with array lengths as numbers, outermost first: int [2][N]
// with N equal to 3 becomes "int[2][3]".
std::string type_text(const Declaration &d, int index, Context &context) {
    const Type &t = d.types[index];
    if (t.kind != Type::Kind::array) {
        return t.spelled;
    }
    std::string dims;
    int at = index;
    while (d.types[at].kind == Type::Kind::array) {
        dims += "[" + std::to_string(context.evaluate(d.types[at].length)) + "]";
        at = d.types[at].element;
    }
    return d.types[at].spelled + dims;
}

// Adds record's members, at base bytes into the outermost record, to out.
void flatten(Context &context, int record, std::uint64_t base, const std::string &prefix, int depth,
             bool shares, std::vector<MemberLayout> &out) {
    // A base or nested record is added before its own members, which follow one level deeper.
    // Members of a base keep the prefix as it is, so they read like the record's own; those of a
    // named record member get its path and a dot.
    const Declaration &d = context.declaration();
    const Record &r = d.records[record];
    const Shape &shape = context.record_shape(record, r.where);
    for (std::size_t i = 0; i < r.bases.size(); ++i) {
        const Record &b = d.records[r.bases[i].record];
        const Shape &inner = context.record_shape(r.bases[i].record, r.where);
        MemberLayout member;
        member.path = prefix + b.name;
        member.type = "base " + b.name;
        member.offset = base + shape.base_offsets[i];
        // An empty base is listed with size 0, so it does not mark a byte as taken when gaps are
        // sought.
        member.size = inner.empty ? 0 : inner.size;
        member.align = inner.align;
        member.depth = depth;
        member.base = true;
        member.holds_members = !inner.empty;
        out.push_back(member);
        flatten(context, r.bases[i].record, member.offset, prefix, depth + 1, shares, out);
    }
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        const Member &m = r.members[i];
        const Placed &p = shape.placed[i];
        const Type &t = d.types[m.type];
        // The first member of a union counts as the owner of the storage and the others as sharing
        // it; in union { int i; float f; } that is f. The flag is passed down, so everything
        // nested inside a sharing member shares as well.
        const bool later = shares || (r.kind == Record::Kind::union_ && i > 0);
        if (m.anonymous_record) {
            // Members of an anonymous struct or union are reached through the enclosing record, so
            // they keep its prefix and depth and the anonymous one gets no entry of its own.
            flatten(context, t.index, base + p.unit_offset, prefix, depth, later, out);
            continue;
        }
        // A bit-field of width 0 has no bits to show. It still has its entry in shape.placed,
        // which keeps the index i in step.
        if (m.width && context.evaluate(m.width) == 0) {
            continue;
        }
        MemberLayout member;
        // An empty path marks an unnamed bit-field; record_layout treats its bits as padding.
        member.path = m.name.empty() ? "" : prefix + m.name;
        member.type = type_text(d, m.type, context);
        member.offset = base + p.unit_offset;
        member.size = p.unit_size;
        member.align = p.align;
        member.depth = depth;
        member.shares_storage = later;
        if (m.width) {
            member.bit_field = true;
            // Counted in bits from the start of the outermost record: a field at bit 3 of a record
            // nested at byte 4 gets 4 * 8 + 3 = 35.
            member.bit = base * 8 + p.bit;
            member.width = static_cast<std::uint64_t>(context.evaluate(m.width));
            member.type += " : " + std::to_string(member.width);
        }
        out.push_back(member);
        int at = m.type;
        while (d.types[at].kind == Type::Kind::array) {
            at = d.types[at].element;
        }
        // Only a member that is itself a record is opened up; an array of records stays one entry.
        // holds_members has to be set before the recursive call, which appends to out and so
        // changes what out.back() is.
        if (d.types[at].kind == Type::Kind::record && at == m.type) {
            out.back().holds_members = !context.record_shape(d.types[at].index, m.where).empty;
            flatten(context, d.types[at].index, member.offset, member.path + ".", depth + 1, later,
                    out);
        }
    }
}

// The reasons rules gave, by the byte where the member they moved starts,
// the nested records' included.
void reasons(Context &context, int record, std::uint64_t base,
             std::map<std::uint64_t, std::string> &out) {
    const Declaration &d = context.declaration();
    const Record &r = d.records[record];
    const Shape &shape = context.record_shape(record, r.where);
    for (std::size_t i = 0; i < r.bases.size(); ++i) {
        reasons(context, r.bases[i].record, base + shape.base_offsets[i], out);
    }
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        const Placed &p = shape.placed[i];
        if (!p.reason.empty()) {
            // Rounded up to a whole byte: bit 32 gives byte 4, bit 33 gives byte 5. emplace keeps
            // the first reason recorded for a byte, so a base's reason wins over a later one at
            // the same place.
            out.emplace(base + (p.bit + 7) / 8, p.reason);
        }
        const Type &t = d.types[r.members[i].type];
        if (t.kind == Type::Kind::record) {
            const Shape &inner = context.record_shape(t.index, r.where);
            reasons(context, t.index, base + p.unit_offset, out);
            if (!inner.tail_reason.empty()) {
                std::string name = d.records[t.index].name.empty() ? std::string("a nested record")
                                                                   : d.records[t.index].name;
                // Padding at the end of a nested record is filed under the byte just past that
                // record, since a gap is matched up to and including its end. An inner record of
                // size 8 at offset 4 files it under 12.
                out.emplace(base + p.unit_offset + inner.size,
                            "the end of " + name + ": " + inner.tail_reason);
            }
        }
    }
}

// Lists the members first, then finds the gaps from the bytes those members leave free, and last
// looks up a reason for each gap.
RecordLayout record_layout(Context &context, int index) {
    const Declaration &d = context.declaration();
    const Record &r = d.records[index];
    const Shape &shape = context.record_shape(index, r.where);
    RecordLayout out;
    out.kind = r.kind == Record::Kind::union_   ? "union"
               : r.kind == Record::Kind::class_ ? "class"
                                                : "struct";
    out.name = r.name;
    out.size = shape.size;
    out.align = shape.align;
    for (const std::string &p : r.passed_over) {
        if (!p.empty()) {
            out.passed_over.push_back(p);
        }
    }
    flatten(context, index, 0, "", 0, false, out.members);
    // A byte no member's bits touch is a gap: what lies between the bytes
    // members take, sorted and merged.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> taken;
    for (const MemberLayout &m : out.members) {
        if ((m.bit_field && m.path.empty()) || m.holds_members) {
            continue; // an unnamed bit-field is padding too; a record is its members
        }
        // Half-open byte ranges. A bit-field takes the bytes its bits touch and not its whole
        // unit: bit 3 with width 7 ends at bit 10, giving bytes 0 up to (10 + 7) / 8 = 2.
        taken.emplace_back(m.bit_field ? m.bit / 8 : m.offset,
                           m.bit_field ? (m.bit + m.width + 7) / 8 : m.offset + m.size);
    }
    std::sort(taken.begin(), taken.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> holes;
    // reached is the furthest end seen so far; taking the maximum lets ranges overlap, as in a
    // union. With {0, 1} and {4, 8} taken in a record of 12 bytes, the holes are {1, 4} and {8,
    // 12}.
    std::uint64_t reached = 0;
    for (const auto &t : taken) {
        if (t.first > reached) {
            holes.emplace_back(reached, t.first);
        }
        reached = std::max(reached, t.second);
    }
    if (reached < shape.size) {
        holes.emplace_back(reached, shape.size);
    }
    std::map<std::uint64_t, std::string> why;
    reasons(context, index, 0, why);
    for (const auto &hole : holes) {
        const std::uint64_t b = hole.first;
        const std::uint64_t end = hole.second;
        Gap gap;
        gap.offset = b;
        gap.size = end - b;
        // The first reason at or after the start of the hole, accepted up to its end inclusive,
        // because the member that was moved starts where the hole ends. For a char followed by an
        // int aligned to 4, the hole is {1, 4} and the reason is filed under 4.
        auto found = why.lower_bound(b);
        if (found != why.end() && found->first <= end) {
            gap.reason = found->second;
        } else if (end == shape.size && !shape.tail_reason.empty()) {
            gap.reason = shape.tail_reason;
        } else {
            gap.reason = "bytes no member uses";
            for (const MemberLayout &m : out.members) {
                // The hole must lie wholly within the unit. For int x : 3 in a 4-byte unit at
                // offset 0, byte 0 is taken and the hole {1, 4} is put down to x's unit. If
                // several fields fit, the last one listed is named.
                if (m.bit_field && !m.path.empty() && m.offset <= b && end <= m.offset + m.size) {
                    gap.reason = "the rest of the " + std::to_string(m.size) + "-byte unit " +
                                 m.path + " (" + m.type + ") lies in, which no other member uses";
                }
            }
        }
        out.gaps.push_back(gap);
    }
    return out;
}

} // namespace

// The answer is either every named, complete record in declaration order or the first refusal;
// records finished before a refusal are dropped. Each call makes its own Context, so shapes from
// one ABI are not reused on another.
std::variant<std::vector<RecordLayout>, Refusal> lay_out(const Declaration &declaration,
                                                         const Abi &abi) {
    try {
        Context context(declaration, abi);
        std::vector<RecordLayout> out;
        for (std::size_t i = 0; i < declaration.records.size(); ++i) {
            const Record &r = declaration.records[i];
            // Unnamed records show up through the members that use them, and an undefined one is
            // refused only if something needs its size.
            if (!r.name.empty() && r.complete) {
                out.push_back(record_layout(context, static_cast<int>(i)));
            }
        }
        // Every array and width is checked on this ABI, whether or not a
        // record holds it.
        return out;
    } catch (const Refused &r) {
        return r.refusal;
    }
}

// The record's bytes with value in the field and zeros elsewhere; bits of value above the field's
// width are ignored. For bit 3, width 3 and value 5, counting from the low end sets bits 3 and 5,
// which is 0x28; with bits_from_top the lowest bit goes to position 5 and the highest to 3, which
// is 0x14.
std::vector<unsigned char> image_of(const RecordLayout &record, const MemberLayout &member,
                                    std::uint64_t value, const Abi &abi) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(record.size), 0);
    for (std::uint64_t j = 0; j < member.width; ++j) {
        if (((value >> j) & 1u) == 0) {
            continue;
        }
        // The field's lowest bit is its first in the ABI's order of bits.
        std::uint64_t at = abi.bits_from_top ? member.bit + member.width - 1 - j : member.bit + j;
        std::uint64_t byte = at / 8;
        unsigned in_byte = static_cast<unsigned>(at % 8);
        // A bit that falls beyond the record's size is left out instead of written past the end of
        // bytes.
        if (byte < bytes.size()) {
            bytes[byte] |=
                static_cast<unsigned char>(abi.bits_from_top ? 0x80u >> in_byte : 1u << in_byte);
        }
    }
    return bytes;
}

std::vector<unsigned char> mask_span(const MemberLayout &member, const Abi &abi) {
    const std::uint64_t first = member.bit / 8;
    const std::uint64_t last = (member.bit + member.width - 1) / 8;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(last - first + 1), 0);
    for (std::uint64_t at = member.bit; at < member.bit + member.width; ++at) {
        const unsigned in_byte = static_cast<unsigned>(at % 8);
        bytes[static_cast<std::size_t>(at / 8 - first)] |=
            static_cast<unsigned char>(abi.bits_from_top ? 0x80u >> in_byte : 1u << in_byte);
    }
    return bytes;
}

std::vector<unsigned char> mask_of(const RecordLayout &record, const MemberLayout &member,
                                   const Abi &abi) {
    // Width 3 gives 8 - 1 = 7. A width of 64 is handled apart because shifting a 64-bit value by
    // 64 is undefined.
    std::uint64_t all =
        member.width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << member.width) - 1;
    return image_of(record, member, all, abi);
}

} // namespace layout
