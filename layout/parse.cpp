// The declaration reader: a lexer that keeps what the preprocessor would
// leave of the text (#include lines, #pragma once and an include guard
// dropped, object-like macros expanded, #pragma pack kept as a token), and a
// recursive descent over the tokens for records, enums and aliases. What it
// does not take it refuses at once, with the place and the reason; nothing
// is guessed.

#include "layout/parse.hpp"

#include "layout/refuse.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace layout {
namespace {

// A token owns its text, so the parser can work on tokens after the lexer is gone. For a number,
// text keeps the source's spelling for refusals while value holds what it comes to; a character
// literal arrives as a number too, 'a' with value 97 in ASCII. The default kind is end, which lets
// run() close its list with a plain Token.
struct Token {
    enum class Kind { identifier, number, punctuator, string, pragma_pack, end };
    Kind kind = Kind::end;
    std::string text;
    std::int64_t value = 0;  // number; pragma_pack: its n, 0 for none
    std::string pack_action; // pragma_pack: "set", "push", "pop", "reset"
    Where where;
};

// The line of text at where, for a refusal's quote.
std::string line_at(std::string_view text, int line) {
    std::size_t at = 0;
    for (int i = 1; i < line && at < text.size(); ++i) {
        at = text.find('\n', at);
        at = at == std::string_view::npos ? text.size() : at + 1;
    }
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
        end = text.size();
    }
    std::string out(text.substr(at, end - at));
    // The quote goes into a one-line message, so trailing blanks go, along with the \r that a CRLF
    // text leaves before its \n.
    while (!out.empty() && (out.back() == '\r' || out.back() == ' ' || out.back() == '\t')) {
        out.pop_back();
    }
    return out;
}

// The cast matters: the <cctype> functions are undefined for negative values, and a char above 127
// is negative where char is signed. The same holds for the other calls to them here.
bool is_identifier_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool is_identifier_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The most tokens a declaration may stand for, its macros expanded.
const std::size_t most_tokens = 1000000;

// Splits text into tokens, line by line, carrying out the preprocessor's
// part as far as a declaration needs it.
class Lexer {
  public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // Blanks go first, so an indented # still opens a directive, while a # after another token on
    // its line is lexed as punctuation. Macros are expanded as each token is read, so a name means
    // what was defined above it, not below. The list is moved out at the end, so a Lexer runs
    // once.
    std::vector<Token> run() {
        while (at_ < text_.size()) {
            skip_blank();
            if (at_ >= text_.size()) {
                break;
            }
            if (text_[at_] == '#' && at_line_start_) {
                directive();
                continue;
            }
            at_line_start_ = false;
            Token token = next();
            emit(token, 0);
        }
        if (!guards_.empty()) {
            refuse(guard_where_, "#ifndef", "this #ifndef has no #endif");
        }
        // The closing end token means the list is never empty. The parser relies on that when it
        // clamps its position to the last token, and it takes the place of this token for refusals
        // about missing text.
        Token end;
        end.where = here();
        out_.push_back(end);
        return std::move(out_);
    }

  private:
    // Columns count bytes from 1, so a tab is one column and a multi-byte character is several.
    Where here() const { return Where{line_, static_cast<int>(at_ - line_start_) + 1}; }

    // The caller must have moved at_ past the line break already, since line_start_ is taken from
    // it; calling this first would put each column on the new line off by one.
    void newline() {
        ++line_;
        line_start_ = at_;
        at_line_start_ = true;
    }

    // Skips spaces and comments, and line breaks where across_lines; a
    // directive's line ends at its first line break.
    void skip_blank(bool across_lines = true) {
        while (at_ < text_.size()) {
            char c = text_[at_];
            if (c == '\n') {
                if (!across_lines) {
                    return;
                }
                ++at_;
                newline();
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++at_;
            } else if (c == '\\' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') {
                // A backslash before a line break joins two lines. The position moves on to the
                // next line, but at_line_start_ stays as it was and across_lines is not asked, so
                // a #define whose line ends in a backslash goes on reading its body from the line
                // below.
                at_ += 2;
                ++line_;
                line_start_ = at_;
            } else if (text_.compare(at_, 2, "//") == 0) {
                // Stops at the line break without taking it, so the loop's own branch counts the
                // line, or ends the directive there.
                while (at_ < text_.size() && text_[at_] != '\n') {
                    ++at_;
                }
            } else if (text_.compare(at_, 2, "/*") == 0) {
                Where start = here();
                at_ += 2;
                // Line breaks inside the comment advance the line count but do not end a directive
                // or start a new line for one: a block comment stands for a space, so a #define
                // may continue after a comment that spans lines.
                while (at_ < text_.size() && text_.compare(at_, 2, "*/") != 0) {
                    if (text_[at_++] == '\n') {
                        ++line_;
                        line_start_ = at_;
                    }
                }
                if (at_ >= text_.size()) {
                    refuse(start, "/*", "this comment is never closed");
                }
                at_ += 2;
            } else {
                return;
            }
        }
    }

    // Expects at_ on a character that is not blank and lies inside the text; the callers run
    // skip_blank() and test the end first. On return at_ is just past the token.
    Token next() {
        Token token;
        token.where = here();
        char c = text_[at_];
        if (is_identifier_start(c)) {
            std::size_t start = at_;
            while (at_ < text_.size() && is_identifier_char(text_[at_])) {
                ++at_;
            }
            token.kind = Token::Kind::identifier;
            token.text = std::string(text_.substr(start, at_ - start));
            // An encoding prefix makes a string or character literal.
            if (at_ < text_.size() && (text_[at_] == '"' || text_[at_] == '\'') &&
                (token.text == "L" || token.text == "u" || token.text == "U" ||
                 token.text == "u8")) {
                // at_ now stands on the quote, so this call goes straight to quoted(). The place
                // is set back to the prefix so a later refusal points at the literal's start. The
                // prefix does not affect the value: L'a' and 'a' give the same number.
                Token quoted = next();
                quoted.where = token.where;
                return quoted;
            }
            return token;
        }
        // A point followed by a digit goes to number() as well, so .5 is refused there as not
        // being a whole number rather than splitting into a point and a 5.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && at_ + 1 < text_.size() &&
             std::isdigit(static_cast<unsigned char>(text_[at_ + 1])))) {
            return number(token);
        }
        if (c == '"' || c == '\'') {
            return quoted(token, c);
        }
        // The first match wins, so longer spellings must come before their own beginnings: with <<
        // ahead of <<=, the text <<= would split into << and =. The single characters are tried
        // after this whole table for the same reason.
        static const char *const longest_first[] = {
            "<<=", ">>=", "...", "::", "->", "<<", ">>", "<=", ">=", "==", "!=", "&&",
            "||",  "++",  "--",  "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "##"};
        for (const char *p : longest_first) {
            if (text_.compare(at_, std::char_traits<char>::length(p), p) == 0) {
                token.kind = Token::Kind::punctuator;
                token.text = p;
                at_ += token.text.size();
                return token;
            }
        }
        // A character outside this set, such as @, a stray backslash or a byte above 127, falls
        // through to the refusal. In comments and literals such bytes do not come this way, since
        // those are read whole elsewhere.
        if (std::string_view("{}()[];:,*&<>=+-/%~!^|?.#").find(c) != std::string_view::npos) {
            token.kind = Token::Kind::punctuator;
            token.text = std::string(1, c);
            ++at_;
            return token;
        }
        refuse(token.where, std::string(1, c), "this character is not C++");
    }

    // Takes the whole run of letters, digits and points first and judges it afterwards, so 1.5 or
    // 12abc is refused in one piece. An apostrophe belongs to the run only when a hexadecimal
    // digit follows, so 1'000 reads as 1000.
    Token number(Token token) {
        std::size_t start = at_;
        while (at_ < text_.size() &&
               (is_identifier_char(text_[at_]) || text_[at_] == '.' ||
                (text_[at_] == '\'' && at_ + 1 < text_.size() &&
                 std::isxdigit(static_cast<unsigned char>(text_[at_ + 1]))))) {
            ++at_;
        }
        token.text = std::string(text_.substr(start, at_ - start));
        token.kind = Token::Kind::number;
        std::string digits;
        for (char d : token.text) {
            if (d != '\'') {
                digits += static_cast<char>(std::tolower(static_cast<unsigned char>(d)));
            }
        }
        int base = 10;
        std::size_t i = 0;
        // The digits are in lower case by now, so 0X and 0B match too. Both have to be tested
        // before the plain leading 0 that means octal. A lone 0 has size 1 and stays decimal.
        if (digits.size() > 1 && digits[0] == '0' && digits[1] == 'x') {
            base = 16;
            i = 2;
        } else if (digits.size() > 1 && digits[0] == '0' && digits[1] == 'b') {
            base = 2;
            i = 2;
        } else if (digits.size() > 1 && digits[0] == '0') {
            base = 8;
            i = 1;
        }
        std::uint64_t value = 0;
        std::size_t first = i;
        for (; i < digits.size(); ++i) {
            char d = digits[i];
            int v = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                    : (d >= 'a' && d <= 'f')                    ? d - 'a' + 10
                                                                : 99;
            // The first character that is no digit in this base ends the value and begins the
            // suffix. In 010u the value is 8 and the suffix u; in 09 the 9 is no octal digit,
            // becomes the suffix and is refused.
            if (v >= base) {
                break;
            }
            // Tests before multiplying, because unsigned arithmetic would wrap without a sign. For
            // 18446744073709551616 the last step has value 1844674407370955161 and v 6; the bound
            // is 1844674407370955160, so it is refused. With a last digit of 5 it would just fit.
            if (value >
                (UINT64_MAX - static_cast<std::uint64_t>(v)) / static_cast<unsigned>(base)) {
                refuse(token.where, token.text, "this number is too large");
            }
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(v);
        }
        std::string suffix = digits.substr(i);
        static const std::set<std::string> suffixes = {"",   "u",   "l",   "ul", "lu",
                                                       "ll", "ull", "llu", "uz", "z"};
        // Where i never moved no digit was read, as in a bare 0x, and that is refused. Octal is
        // excepted because its leading 0 was itself a digit: 0u stops at once with suffix u and is
        // a proper zero.
        if ((i == first && base != 8) || suffixes.count(suffix) == 0) {
            refuse(token.where, token.text,
                   "only whole numbers are read here: a length or width is an integer");
        }
        // Token keeps a signed 64-bit value, so the upper half of the unsigned range is refused
        // here, even with a u suffix, rather than turning negative in the cast.
        if (value > static_cast<std::uint64_t>(INT64_MAX)) {
            refuse(token.where, token.text, "this number is too large");
        }
        token.value = static_cast<std::int64_t>(value);
        return token;
    }

    // Expects at_ on the opening quote. A line break ends the search, so a forgotten quote is
    // reported on its own line instead of swallowing the text below it.
    Token quoted(Token token, char quote) {
        std::size_t start = at_++;
        std::int64_t value = 0;
        int count = 0;
        while (at_ < text_.size() && text_[at_] != quote && text_[at_] != '\n') {
            char c = text_[at_++];
            if (c == '\\' && at_ < text_.size()) {
                char e = text_[at_++];
                // The two tables run in parallel: the position of the escape letter in plain is
                // the position of its character in values, so an entry added to one needs its
                // partner at the same place in the other. Numeric escapes such as \x41 are not in
                // the table and are refused.
                static const std::string plain = "ntrabfv0\\'\"?";
                static const char values[] = {'\n', '\t', '\r', '\a', '\b', '\f',
                                              '\v', '\0', '\\', '\'', '"',  '?'};
                std::size_t k = plain.find(e);
                if (k == std::string::npos) {
                    refuse(token.where, std::string(text_.substr(start, at_ - start)),
                           "this escape is not read here");
                }
                c = values[k];
            }
            // Going through unsigned char keeps the value between 0 and 255 whether or not char is
            // signed.
            value = static_cast<unsigned char>(c);
            ++count;
        }
        if (at_ >= text_.size() || text_[at_] != quote) {
            refuse(token.where, std::string(text_.substr(start, at_ - start)),
                   "this literal is never closed");
        }
        ++at_;
        token.text = std::string(text_.substr(start, at_ - start));
        if (quote == '"') {
            token.kind = Token::Kind::string;
            return token;
        }
        // Strings have returned by now. An empty '' has count 0 and 'ab' has 2, and both are
        // refused; '\n' counts as one, since an escape is folded into a single character above.
        if (count != 1) {
            refuse(token.where, token.text, "a character literal holds one character here");
        }
        token.kind = Token::Kind::number;
        token.value = value;
        return token;
    }

    // The rest of a directive's line as tokens.
    std::vector<Token> rest_of_line() {
        std::vector<Token> tokens;
        for (;;) {
            // Passing false leaves the line break unread, which is how the end of the directive is
            // seen. The tokens come from next() and not emit(), so macros on a directive's line
            // stay unexpanded: a macro's body is stored as written and expanded where it is used.
            skip_blank(false);
            if (at_ >= text_.size() || text_[at_] == '\n') {
                return tokens;
            }
            tokens.push_back(next());
        }
    }

    void skip_line() {
        while (at_ < text_.size() && text_[at_] != '\n') {
            ++at_;
        }
    }

    void directive() {
        Where where = here();
        ++at_;
        skip_blank(false);
        if (at_ >= text_.size() || text_[at_] == '\n') {
            return; // a null directive
        }
        Token name = next();
        if (name.kind != Token::Kind::identifier) {
            refuse(where, line_at(text_, where.line), "this is no directive");
        }
        const std::string &d = name.text;
        if (d == "include") {
            skip_line();
            return;
        }
        if (d == "pragma") {
            pragma(where);
            return;
        }
        if (d == "ifndef") {
            std::vector<Token> tokens = rest_of_line();
            // An #ifndef is only provisionally taken: guard_expected_ holds its name until the
            // matching #define turns up. guards_ records that it is open, which lets an #endif be
            // matched and a missing one be reported at the end.
            if (tokens.size() == 1 && tokens[0].kind == Token::Kind::identifier &&
                guard_expected_.empty()) {
                guard_expected_ = tokens[0].text;
                guard_where_ = where;
                guards_.push_back(tokens[0].text);
                return;
            }
            refuse(where, line_at(text_, where.line),
                   "#if and its kin are read only as an include guard");
        }
        if (d == "define") {
            std::vector<Token> tokens = rest_of_line();
            if (tokens.empty() || tokens[0].kind != Token::Kind::identifier) {
                refuse(where, line_at(text_, where.line), "#define needs a name");
            }
            // The guard's own #define must be the next one, with the same name and no body. It
            // clears the expectation and is not stored as a macro. The refusal points at the
            // #ifndef, since that is the line that turned out not to be a guard.
            if (!guard_expected_.empty()) {
                if (tokens.size() == 1 && tokens[0].text == guard_expected_) {
                    guard_expected_.clear();
                    return;
                }
                refuse(guard_where_, line_at(text_, guard_where_.line),
                       "#if and its kin are read only as an include guard");
            }
            // A function-like macro has its ( right after the name.
            std::size_t after =
                static_cast<std::size_t>(tokens[0].where.column - 1) + tokens[0].text.size();
            // Both sides are columns counted from 0. In "#define F(x)" the F is at column 9, so
            // after is 9, and the ( at column 10 gives 9: function-like. In "#define N (4)" the (
            // is at column 11 and gives 10, so the parentheses belong to the body.
            if (tokens.size() > 1 && tokens[1].text == "(" &&
                static_cast<std::size_t>(tokens[1].where.column - 1) == after &&
                tokens[1].where.line == tokens[0].where.line) {
                refuse(where, line_at(text_, where.line),
                       "a function-like macro is not expanded here");
            }
            // An empty body is kept too, and makes the name vanish where it is used. A second
            // #define of a name replaces the first for the text below it.
            macros_[tokens[0].text] = std::vector<Token>(tokens.begin() + 1, tokens.end());
            return;
        }
        if (!guard_expected_.empty()) {
            refuse(guard_where_, line_at(text_, guard_where_.line),
                   "#if and its kin are read only as an include guard");
        }
        if (d == "undef") {
            std::vector<Token> tokens = rest_of_line();
            // Text above this line has been expanded already, so only later uses change. Erasing a
            // name that was never defined does nothing.
            if (tokens.size() == 1) {
                macros_.erase(tokens[0].text);
            }
            return;
        }
        if (d == "endif") {
            if (guards_.empty()) {
                refuse(where, line_at(text_, where.line), "this #endif closes no #ifndef");
            }
            guards_.pop_back();
            // Reads the line as tokens instead of skipping characters, so a block comment that
            // begins after the #endif and ends on a later line is passed whole.
            rest_of_line();
            return;
        }
        refuse(where, line_at(text_, where.line),
               d == "if" || d == "ifdef" || d == "elif" || d == "else"
                   ? "#if and its kin are read only as an include guard"
                   : "#" + d + " is not read here");
    }

    // Turns a pack directive into one token in the output, at its place among the declarations.
    // Order is what matters: the parser changes its packing when it reaches the token, so records
    // above keep the earlier one.
    void pragma(Where where) {
        std::vector<Token> tokens = rest_of_line();
        if (tokens.size() == 1 && tokens[0].text == "once") {
            return;
        }
        std::string quote = line_at(text_, where.line);
        std::string usage = "#pragma pack reads (n), (push), (push, n), (pop) or ()";
        if (tokens.empty() || tokens[0].text != "pack") {
            refuse(where, quote, "only #pragma pack and #pragma once are read");
        }
        Token pack;
        pack.kind = Token::Kind::pragma_pack;
        pack.where = where;
        // The parser no longer has the source text, so the whole line travels with the token for
        // it to quote when a pop has no push.
        pack.text = quote;
        std::vector<std::string> words;
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            words.push_back(tokens[i].text);
        }
        // The index is one into tokens, which still has the word pack in front, while words starts
        // after it: in pack(push, 4) the 4 is words[3] but tokens[4].
        auto value_at = [&](std::size_t i) {
            if (tokens[i].kind != Token::Kind::number) {
                refuse(where, quote, usage);
            }
            std::int64_t n = tokens[i].value;
            if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16) {
                refuse(where, quote, "#pragma pack takes 1, 2, 4, 8 or 16");
            }
            return n;
        };
        if (words == std::vector<std::string>{"(", ")"}) {
            pack.pack_action = "reset";
        } else if (words.size() == 3 && words[0] == "(" && words[2] == ")" &&
                   tokens[2].kind == Token::Kind::number) {
            pack.pack_action = "set";
            pack.value = value_at(2);
        } else if (words == std::vector<std::string>{"(", "push", ")"}) {
            pack.pack_action = "push";
        } else if (words.size() == 5 && words[0] == "(" && words[1] == "push" && words[2] == "," &&
                   words[4] == ")") {
            pack.pack_action = "push";
            pack.value = value_at(4);
        } else if (words == std::vector<std::string>{"(", "pop", ")"}) {
            pack.pack_action = "pop";
        } else {
            refuse(where, quote, usage);
        }
        out_.push_back(pack);
    }

    // Puts token out, a macro's name as what it stands for.
    void emit(const Token &token, int depth) {
        if (token.kind == Token::Kind::identifier) {
            auto found = macros_.find(token.text);
            if (found != macros_.end()) {
                // expanding_ holds the macros whose bodies are being put out right now. Meeting
                // one of them again would never finish: with A standing for B and B for A, the
                // second A is caught here and refused at the place of the first use.
                if (expanding_.count(token.text)) {
                    refuse(token.where, token.text, "this macro names itself");
                }
                if (depth > 32) {
                    refuse(token.where, token.text, "the macros here nest deeper than 32 levels");
                }
                expanding_.insert(token.text);
                // Checked before the body is put out, since macros that each name the previous one
                // twice double at every level, and a few short lines could stand for an enormous
                // list.
                if (out_.size() + found->second.size() > most_tokens) {
                    refuse(token.where, token.text,
                           "the macros here stand for more than a million tokens");
                }
                // Works on a copy of each token, so the stored body keeps its own places. The copy
                // gets the place of the use, which is where a refusal about the expanded text
                // should point.
                for (Token inner : found->second) {
                    inner.where = token.where;
                    emit(inner, depth + 1);
                }
                // Taken out again once the body is finished, so a macro may be used any number of
                // times one after another, just not inside itself.
                expanding_.erase(token.text);
                return;
            }
        }
        out_.push_back(token);
    }

    // A view, not a copy: the text has to outlive the Lexer.
    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    // Where the current line begins in text_; columns are measured from it.
    std::size_t line_start_ = 0;
    // True while nothing but blanks and comments has been read since the last line break, the only
    // state in which a # opens a directive.
    bool at_line_start_ = true;
    std::vector<Token> out_;
    // Each body as written, without expansion, so a macro may name another that is defined further
    // down, as long as both are defined before the use.
    std::map<std::string, std::vector<Token>> macros_;
    std::set<std::string> expanding_;
    std::vector<std::string> guards_;
    // The name an #ifndef has announced and whose #define has not come yet, or empty when none is
    // awaited.
    std::string guard_expected_;
    Where guard_where_;
};

// The names a declaration may use without declaring them, whose types each
// ABI gives (abi.cpp): the standard library's aliases of integer types.
bool is_standard_alias(const std::string &name) {
    static const std::set<std::string> names = {
        "size_t",         "ptrdiff_t",      "intptr_t",      "uintptr_t",     "intmax_t",
        "uintmax_t",      "int8_t",         "int16_t",       "int32_t",       "int64_t",
        "uint8_t",        "uint16_t",       "uint32_t",      "uint64_t",      "int_least8_t",
        "int_least16_t",  "int_least32_t",  "int_least64_t", "uint_least8_t", "uint_least16_t",
        "uint_least32_t", "uint_least64_t", "int_fast8_t",   "int_fast16_t",  "int_fast32_t",
        "int_fast64_t",   "uint_fast8_t",   "uint_fast16_t", "uint_fast32_t", "uint_fast64_t"};
    return names.count(name) != 0;
}

const std::set<std::string> &fundamental_words() {
    static const std::set<std::string> words = {
        "signed",  "unsigned", "short",    "long",  "int",    "char", "bool",
        "wchar_t", "char16_t", "char32_t", "float", "double", "void"};
    return words;
}

// How deep brackets, records and expressions may nest, and how many
// dimensions an array may have: enough for any declaration a learner
// writes, few enough that reading and laying out never run out of stack.
const int deepest = 200;
const std::size_t most_dimensions = 32;

// Reads the tokens once from front to back, looking ahead but never going back. Types, records and
// enums live in lists inside decl_ and refer to each other by index, because the lists grow while
// they are being read. A refusal leaves by exception and ends the whole parse, so counters and
// saved state need no undoing on that path.
class Parser {
  public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    // A record's braces are consumed inside declaration(), so what can still be open here is a
    // namespace or an extern block. The declaration is moved out, so a Parser runs once.
    Declaration run() {
        while (!at_end()) {
            top_level();
        }
        if (!scopes_.empty()) {
            refuse(peek().where, "", "a { is never closed");
        }
        return std::move(decl_);
    }

  private:
    // -- tokens --
    const Token &peek(std::size_t ahead = 0) const {
        // Looking past the end gives the end token again, so callers may look ahead freely without
        // checking the length.
        std::size_t i = std::min(at_ + ahead, tokens_.size() - 1);
        return tokens_[i];
    }
    bool at_end() const { return peek().kind == Token::Kind::end; }
    // Strings and numbers are excluded by kind, so a literal cannot be mistaken for punctuation or
    // a keyword that has the same text.
    bool is(const char *text, std::size_t ahead = 0) const {
        const Token &t = peek(ahead);
        return (t.kind == Token::Kind::punctuator || t.kind == Token::Kind::identifier) &&
               t.text == text;
    }
    // At the end token the position stays put. A loop that takes tokens must therefore test
    // at_end() itself, or it would go on forever. The reference stays good after later calls,
    // because tokens_ is not changed once the parser has it.
    const Token &take() {
        const Token &t = peek();
        if (at_ < tokens_.size() - 1) {
            ++at_;
        }
        return t;
    }
    bool accept(const char *text) {
        if (is(text)) {
            take();
            return true;
        }
        return false;
    }
    [[noreturn]] void refuse_here(const std::string &why) {
        const Token &t = peek();
        // The end token has no text, so its quote is put into words.
        refuse(t.where, t.kind == Token::Kind::end ? std::string("the end") : t.text, why);
    }
    void expect(const char *text) {
        if (!accept(text)) {
            refuse_here(std::string("a ") + text + " was expected here");
        }
    }
    // Refuses a keyword where a name belongs, so a declaration with its name left out is reported
    // at that word rather than going on with a keyword as a name.
    std::string identifier(const char *what) {
        if (peek().kind != Token::Kind::identifier || keywords().count(peek().text)) {
            refuse_here(std::string(what) + " was expected here");
        }
        return take().text;
    }
    // Words that cannot be a name. final and override are left out, since C++ gives them meaning
    // only in certain places, and record_specifier() and skip_function_tail() test for them there.
    static const std::set<std::string> &keywords() {
        static const std::set<std::string> words = {
            "struct",   "class",         "union",    "enum",      "typedef",   "using",
            "static",   "const",         "volatile", "signed",    "unsigned",  "short",
            "long",     "int",           "char",     "bool",      "wchar_t",   "char16_t",
            "char32_t", "float",         "double",   "void",      "alignas",   "template",
            "virtual",  "public",        "private",  "protected", "friend",    "sizeof",
            "alignof",  "operator",      "mutable",  "inline",    "constexpr", "namespace",
            "extern",   "static_assert", "explicit", "typename",  "auto",      "register",
            "decltype"};
        return words;
    }

    // Skips a balanced run from an opening bracket to its match.
    void skip_balanced() {
        // Expects to stand on (, [ or {. Only brackets of that same kind are counted: for f(a[1],
        // (b)) the depth goes 1, 2, 1, 0 and the square brackets pass as ordinary tokens.
        const Token &open = take();
        std::string close = open.text == "(" ? ")" : open.text == "[" ? "]" : "}";
        int depth = 1;
        while (depth > 0) {
            if (at_end()) {
                refuse(open.where, open.text, "this " + open.text + " is never closed");
            }
            const Token &t = take();
            if (t.text == open.text && t.kind == Token::Kind::punctuator) {
                ++depth;
            } else if (t.text == close && t.kind == Token::Kind::punctuator) {
                --depth;
            }
        }
    }
    // Skips to the ; that ends a declaration, over anything bracketed.
    void skip_declaration() {
        // Stops at a } as well, because that one belongs to the enclosing record or namespace: a
        // missing ; is reported there instead of reading on through what follows.
        while (!is(";")) {
            if (at_end() || is("}")) {
                refuse_here("a ; was expected here");
            }
            if (is("(") || is("[") || is("{")) {
                skip_balanced();
            } else {
                take();
            }
        }
        take();
    }

    // -- names --
    int new_type(Type type) {
        // Hands out an index and not a reference, which a later addition could leave dangling.
        // Types are not shared: two members written int get two entries, so equal types cannot be
        // recognised by equal indexes.
        decl_.types.push_back(std::move(type));
        return static_cast<int>(decl_.types.size()) - 1;
    }
    int fundamental(Fundamental f, const std::string &spelled) {
        Type t;
        t.kind = Type::Kind::fundamental;
        t.fundamental = f;
        t.spelled = spelled;
        return new_type(t);
    }

    // -- top level --
    void top_level() {
        if (peek().kind == Token::Kind::pragma_pack) {
            pragma_pack(take());
            return;
        }
        if (accept(";")) {
            return;
        }
        if (is("}")) {
            if (scopes_.empty()) {
                refuse_here("this } closes nothing");
            }
            take();
            scopes_.pop_back();
            accept(";");
            return;
        }
        // With a {, the block is opened and its } is matched above like a namespace's. Without
        // one, as in extern "C" struct S {...};, the linkage has no bearing on layout and is
        // dropped; the declaration itself is read by the next call.
        if (is("extern") && peek(1).kind == Token::Kind::string) {
            take();
            take();
            if (accept("{")) {
                scopes_.push_back("extern");
            }
            return;
        }
        if (is("namespace")) {
            take();
            if (peek().kind == Token::Kind::identifier) {
                take();
            }
            expect("{");
            // The scope is only counted, so that its } can be matched. Names are not recorded per
            // namespace: everything declared inside goes into the same tables as at the top level.
            scopes_.push_back("namespace");
            return;
        }
        if (is("using") && is("namespace", 1)) {
            skip_declaration();
            return;
        }
        // -1 stands for no enclosing record, and the functions that take a record test for it with
        // record < 0.
        declaration(-1);
    }

    void pragma_pack(const Token &t) {
        if (t.pack_action == "set") {
            pack_ = static_cast<int>(t.value);
        } else if (t.pack_action == "reset") {
            pack_ = 0;
        } else if (t.pack_action == "push") {
            // The current value is saved before the new one is set. From no packing, pack(push, 1)
            // saves 0 and sets 1, and pack(pop) brings back the 0. A push without a number carries
            // value 0 and leaves the current packing in force.
            pack_stack_.push_back(pack_);
            if (t.value != 0) {
                pack_ = static_cast<int>(t.value);
            }
        } else if (pack_stack_.empty()) {
            refuse(t.where, t.text, "this #pragma pack(pop) has no push before it");
        } else {
            pack_ = pack_stack_.back();
            pack_stack_.pop_back();
        }
    }

    // A declaration at the top level (record -1) or a member of record.
    void declaration(int record) {
        Where where = peek().where;
        if (is("template")) {
            refuse_here("a template is not laid out here: its layout depends on its arguments");
        }
        if (is("static_assert")) {
            take();
            skip_declaration();
            passed(record, "a static_assert takes no room");
            return;
        }
        if (is("typedef")) {
            take();
            typedef_declaration(record);
            return;
        }
        if (is("using")) {
            take();
            using_declaration(record);
            return;
        }
        if (is("friend")) {
            take();
            skip_declaration();
            passed(record, "a friend declaration takes no room");
            return;
        }
        if (is("virtual")) {
            refuse_here("virtual functions and bases are not laid out here: each ABI adds hidden "
                        "pointers of its own");
        }
        if (peek().kind == Token::Kind::pragma_pack) {
            refuse(peek().where, peek().text,
                   "#pragma pack is read between records here, not inside one");
        }
        // The colon is required, so only a real access label gets here. It changes access_ for the
        // members that follow and adds none itself.
        if (record >= 0 && (is("public") || is("private") || is("protected")) && is(":", 1)) {
            access_ = take().text;
            take();
            return;
        }
        // A constructor is known by the record's own name directly before a (. It has no return
        // type, so it has to be caught before type_specifiers(), which would take the name as a
        // type. An unnamed record has an empty name, which matches no token.
        if (record >= 0 && (is("~") || (is(decl_.records[record].name.c_str()) && is("(", 1)))) {
            if (is("~")) {
                take();
            }
            take();
            function_rest(record, decl_.records[record].name + "()", where);
            decl_.records[record].user_special_members = true;
            return;
        }
        // alignas may stand before or after words such as static and also after the type, so the
        // same two lists are handed to three calls and gather whatever each finds. Expressions and
        // types are kept apart, as alignas(8) and alignas(double) are worked out differently.
        std::vector<ExprPtr> alignas_values;
        std::vector<int> alignas_types;
        alignas_specifiers(alignas_values, alignas_types);
        bool is_static = false;
        for (;;) {
            if (is("static")) {
                is_static = true;
                take();
            } else if (is("inline") || is("constexpr") || is("explicit") || is("mutable") ||
                       is("extern") || is("register")) {
                take();
            } else {
                break;
            }
        }
        alignas_specifiers(alignas_values, alignas_types);
        if (record >= 0 && is("operator")) {
            take();
            bool assignment = is("=");
            function_rest_from_operator(record, where);
            if (assignment) {
                decl_.records[record].user_special_members = true;
            }
            return;
        }
        bool defines = false;
        // The type before the declarators is read once and shared by all of them. defines tells
        // whether a record or enum body was read on the way, which separates a definition from a
        // mere mention of a name.
        int base = type_specifiers(record, defines);
        alignas_specifiers(alignas_values, alignas_types);
        if (accept(";")) {
            // A record or enum defined alone; in a record, an unnamed one is
            // an anonymous member.
            const Type &t = decl_.types[base];
            // All three conditions count: struct { int a; }; inside a record makes a member, while
            // struct T { int a; }; there only declares a type, and an enum, named or not, takes no
            // room.
            if (record >= 0 && t.kind == Type::Kind::record && defines &&
                decl_.records[t.index].name.empty()) {
                Member m;
                m.type = base;
                m.anonymous_record = true;
                m.where = where;
                add_member(record, m);
            }
            return;
        }
        // One round for each declarator: in int a, *b, c[3]; each starts again from base, so the *
        // and the [3] stay with their own name. A function ends the declaration and returns from
        // inside the loop.
        for (;;) {
            Declarator d = declarator(base, true);
            if (d.function) {
                if (record < 0) {
                    skip_function_tail();
                    return;
                }
                function_tail(record, d.name + "()", where);
                return;
            }
            if (is_static || record < 0) {
                // A static member takes no room, but its value may be needed: after static const
                // int n = 4; a later member may be char text[n]. The expression is therefore kept
                // as a constant under the member's name, while the member itself is only noted as
                // passed over.
                if (is_static && record >= 0 && accept("=")) {
                    ExprPtr value = expression();
                    decl_.constants.emplace_back(d.name, value);
                } else if (accept("=")) {
                    skip_initializer();
                } else if (is("{")) {
                    skip_balanced();
                }
                if (record >= 0) {
                    passed(record, "the static member " + d.name + " takes no room");
                }
            } else {
                Member m;
                m.name = d.name;
                m.type = d.type;
                m.where = d.where;
                // Copied and not moved, because an alignas at the front applies to each declarator
                // of the list.
                m.alignas_values = alignas_values;
                m.alignas_types = alignas_types;
                if (accept(":")) {
                    // The width is read without assignment, so in int x : 3 = 1 it stops after the
                    // 3 and the = 1 is left for the initializer below.
                    m.width = conditional();
                }
                if (accept("=")) {
                    skip_initializer();
                } else if (is("{")) {
                    skip_balanced();
                }
                // Only a bit-field may go without a name, as in int : 0, so the test has to come
                // after the width has been looked for.
                if (m.name.empty() && !m.width) {
                    refuse(d.where, peek().text, "a member needs a name here");
                }
                // Runs for members only; static members and functions may name a record that has
                // no body yet, since they take no room here.
                check_complete(m.type, d.where);
                add_member(record, m);
            }
            if (accept(",")) {
                continue;
            }
            expect(";");
            return;
        }
    }

    // access_ must still be that of the record being read, so this is called while its body is
    // open. Members are stored in source order, the order layout needs.
    void add_member(int record, Member m) {
        Record &r = decl_.records[record];
        // GCC counts an unnamed bit-field's access toward POD; for C++11's
        // standard layout, as Clang has it, it is no member.
        if (access_ != "public") {
            r.non_public_members = true;
        }
        if (!m.name.empty() || m.anonymous_record) {
            // first_access follows along with the latest counted member, and comparing neighbours
            // is enough: any change of access shows up between two of them. public, public,
            // private sets mixed_access at the third, and nothing clears it again.
            if (!r.first_access.empty() && r.first_access != access_) {
                r.mixed_access = true;
            }
            r.first_access = access_;
        }
        r.members.push_back(std::move(m));
    }

    void passed(int record, const std::string &what) {
        if (record >= 0) {
            decl_.records[record].passed_over.push_back(what);
        }
    }

    void skip_initializer() {
        // A comma inside brackets is skipped with them, so in int a = f(1, 2), b; the list goes on
        // at the comma before b. The stopping token is left for the caller.
        while (!is(",") && !is(";")) {
            if (at_end() || is("}")) {
                refuse_here("a ; was expected here");
            }
            if (is("(") || is("[") || is("{")) {
                skip_balanced();
            } else {
                take();
            }
        }
    }

    // After a member function's name: its parameters, qualifiers and body.
    void function_rest(int record, const std::string &name, Where where) {
        if (!is("(")) {
            refuse_here("a ( was expected here");
        }
        // Parameters are skipped unread, so types that are not declared in the text do no harm
        // there.
        skip_balanced();
        function_tail(record, name, where);
    }
    void function_rest_from_operator(int record, Where where) {
        while (!is("(") || is("(", 1)) {
            if (at_end() || is(";")) {
                refuse_here("a ( was expected here");
            }
            take();
        }
        function_rest(record, "an operator", where);
    }
    // After a function's parameters.
    void function_tail(int record, const std::string &name, Where where) {
        (void)where;
        skip_function_tail();
        passed(record, "the member function " + name + " takes no room");
    }
    // Starts after the parameters and takes everything up to a ; or through a body's closing
    // brace. Words such as const are passed one by one, and brackets, as in noexcept(...), as a
    // whole.
    void skip_function_tail() {
        for (;;) {
            if (is("override") || is("final")) {
                refuse_here("override and final are for virtual functions, which are not laid "
                            "out here");
            }
            if (is(";")) {
                take();
                return;
            }
            if (is("{")) {
                skip_balanced();
                return;
            }
            if (is("=")) {
                take();
                if (is("0")) {
                    refuse_here("a pure virtual function is not laid out here");
                }
                take();
                continue;
            }
            if (is(":")) {
                // A constructor's member initializers, up to its body.
                while (!is("{")) {
                    if (at_end() || is(";")) {
                        refuse_here("a { was expected here");
                    }
                    if (is("(")) {
                        skip_balanced();
                    } else {
                        take();
                    }
                }
                continue;
            }
            if (at_end() || is("}")) {
                refuse_here("a ; was expected here");
            }
            if (is("(") || is("[")) {
                skip_balanced();
            } else {
                take();
            }
        }
    }

    void alignas_specifiers(std::vector<ExprPtr> &values, std::vector<int> &types) {
        // Loops because a declaration may carry several alignas, and none of them is judged here.
        // The two refusals below also run where there was no alignas at all, which is what makes
        // this the place that catches attributes in front of a type or a name.
        while (is("alignas")) {
            take();
            expect("(");
            // A word that can begin a type decides the reading, so a typedef's name counts as a
            // type and an enumerator's as a value.
            if (starts_type()) {
                types.push_back(type_id());
            } else {
                values.push_back(expression());
            }
            expect(")");
        }
        if (is("[") && is("[", 1)) {
            refuse_here("attributes are not read here: some, as [[no_unique_address]], change a "
                        "layout");
        }
        if (is("__attribute__") || is("__declspec")) {
            refuse_here("a compiler's own attributes are not read here");
        }
    }

    void typedef_declaration(int record) {
        bool defines = false;
        int base = type_specifiers(record, defines);
        for (;;) {
            // The * and [ ] belong to a single name, so typedef struct S {...} S, *P; names the
            // record S and a pointer to it P. Functions are not expected in a typedef, hence
            // false.
            Declarator d = declarator(base, false);
            if (d.name.empty()) {
                refuse(d.where, peek().text, "a typedef needs a name");
            }
            if (d.function) {
                refuse(d.where, d.name, "a typedef of a function type is not read here");
            }
            name_type(d.name, d.type);
            if (!accept(",")) {
                break;
            }
        }
        expect(";");
        passed(record, "");
    }

    void using_declaration(int record) {
        // With a = this is an alias and names a type. Any other using, such as using Base::f;,
        // brings in a name without storage and is skipped up to its ;.
        if (peek().kind == Token::Kind::identifier && is("=", 1)) {
            std::string name = take().text;
            take();
            name_type(name, type_id());
            expect(";");
            return;
        }
        skip_declaration();
        passed(record, "a using-declaration takes no room");
    }

    // Gives type a name (a typedef or using alias), keeping its spelling.
    void name_type(const std::string &name, int type) {
        // Copies the entry and changes only its spelling. The kind and index stay, so an alias of
        // a record leads to the same record, and earlier uses keep the spelling they were written
        // with.
        Type named = decl_.types[type];
        named.spelled = name;
        names_[name] = new_type(named);
    }

    // Answers from the next token alone, without taking it, and only knows names declared so far.
    // alignas, sizeof and an opening parenthesis in an expression use it to tell a type from a
    // value.
    bool starts_type() const {
        const Token &t = peek();
        if (t.kind != Token::Kind::identifier) {
            return t.text == "::";
        }
        return fundamental_words().count(t.text) || t.text == "struct" || t.text == "class" ||
               t.text == "union" || t.text == "enum" || t.text == "const" || t.text == "volatile" ||
               t.text == "std" || names_.count(t.text) || tags_.count(t.text) ||
               is_standard_alias(t.text) || t.text == "max_align_t";
    }

    // A type-id: specifiers and an abstract declarator.
    int type_id() {
        bool defines = false;
        // -1 because a type written inside alignas, sizeof or an alias is no member of the record
        // around it.
        int base = type_specifiers(-1, defines);
        Declarator d = declarator(base, false);
        if (!d.name.empty()) {
            refuse(d.where, d.name, "a type was expected here, without a name");
        }
        return d.type;
    }

    // -- type specifiers --
    int type_specifiers(int record, bool &defines) {
        Where where = peek().where;
        std::map<std::string, int> words;
        std::string spelled;
        int named = -1;
        // Words may come in any order, so they are gathered first and judged together. words holds
        // the fundamental ones with their counts and named a record, enum or declared type; at
        // most one of the two may be in use.
        for (;;) {
            // Neither qualifier changes a size or an alignment, so both are dropped wherever they
            // stand, before or after the type.
            if (is("const") || is("volatile")) {
                take();
                continue;
            }
            if (is("struct") || is("class") || is("union")) {
                if (named >= 0 || !words.empty()) {
                    refuse_here("a second type was not expected here");
                }
                named = record_specifier(record, defines);
                continue;
            }
            if (is("enum")) {
                if (named >= 0 || !words.empty()) {
                    refuse_here("a second type was not expected here");
                }
                named = enum_specifier(record, defines);
                continue;
            }
            if (peek().kind == Token::Kind::identifier && fundamental_words().count(peek().text)) {
                if (named >= 0) {
                    refuse_here("a second type was not expected here");
                }
                const std::string &w = take().text;
                ++words[w];
                spelled += (spelled.empty() ? "" : " ") + w;
                continue;
            }
            // An identifier is taken as the type only while there is none yet. In unsigned flags
            // the words already hold a type, so flags is left for the declarator; in S s the
            // second name stops the loop in the same way.
            if (named < 0 && words.empty() &&
                (peek().kind == Token::Kind::identifier || is("::"))) {
                if (is("typename")) {
                    take();
                }
                named = type_name(where);
                continue;
            }
            break;
        }
        if (named >= 0) {
            return named;
        }
        if (words.empty()) {
            refuse_here("a type was expected here");
        }
        return fundamental_type(words, spelled, where);
    }

    // Counts decide, not order: long unsigned int long has two longs and an unsigned, and so is
    // unsigned long long. The type gets the usual spelling, so a plain unsigned becomes unsigned
    // int; the spelling as written serves for the refusal.
    int fundamental_type(std::map<std::string, int> words, const std::string &spelled,
                         Where where) {
        auto count = [&](const char *w) {
            auto f = words.find(w);
            return f == words.end() ? 0 : f->second;
        };
        bool is_unsigned = count("unsigned") > 0;
        bool is_signed = count("signed") > 0;
        int longs = count("long");
        int total = 0;
        for (auto &w : words) {
            total += w.second;
        }
        // True when the allowed words account for the whole total. For short char the total is 2
        // but char, signed and unsigned come to 1, so the combination is refused.
        auto only = [&](std::initializer_list<const char *> allowed) {
            int n = 0;
            for (const char *w : allowed) {
                n += count(w);
            }
            return n == total;
        };
        auto bad = [&]() -> int { refuse(where, spelled, "this is not a type C++ has"); };
        if (count("unsigned") > 1 || count("signed") > 1 || (is_unsigned && is_signed) ||
            count("short") > 1 || longs > 2 || count("int") > 1 || count("char") > 1) {
            bad();
        }
        if (count("void")) {
            if (total != 1) {
                bad();
            }
            Type t;
            t.kind = Type::Kind::fundamental;
            t.fundamental = Fundamental::char_;
            t.spelled = "void";
            // void has no kind of its own: it is an entry with index -2, and whoever needs to know
            // tests for that. A pointer to it is a fresh entry without the mark, so void * passes
            // where void is refused.
            t.index = -2; // void: only behind a pointer
            return new_type(t);
        }
        for (const char *w : {"bool", "wchar_t", "char16_t", "char32_t", "float"}) {
            if (count(w)) {
                if (total != 1) {
                    bad();
                }
                std::string s = w;
                Fundamental f = s == "bool"       ? Fundamental::bool_
                                : s == "wchar_t"  ? Fundamental::wchar
                                : s == "char16_t" ? Fundamental::char16
                                : s == "char32_t" ? Fundamental::char32
                                                  : Fundamental::float_;
                return fundamental(f, s);
            }
        }
        if (count("double")) {
            if (!only({"double", "long"}) || longs > 1) {
                bad();
            }
            return longs ? fundamental(Fundamental::long_double, "long double")
                         : fundamental(Fundamental::double_, "double");
        }
        if (count("char")) {
            if (!only({"char", "signed", "unsigned"})) {
                bad();
            }
            // Plain char stays a type apart from both the signed and the unsigned one, as in C++,
            // so whether it has a sign is left to the ABI.
            return is_unsigned ? fundamental(Fundamental::unsigned_char, "unsigned char")
                   : is_signed ? fundamental(Fundamental::signed_char, "signed char")
                               : fundamental(Fundamental::char_, "char");
        }
        if (!only({"short", "long", "int", "signed", "unsigned"})) {
            bad();
        }
        if (count("short")) {
            if (longs) {
                bad();
            }
            return is_unsigned ? fundamental(Fundamental::unsigned_short, "unsigned short")
                               : fundamental(Fundamental::short_, "short");
        }
        if (longs == 2) {
            return is_unsigned ? fundamental(Fundamental::unsigned_long_long, "unsigned long long")
                               : fundamental(Fundamental::long_long, "long long");
        }
        if (longs == 1) {
            return is_unsigned ? fundamental(Fundamental::unsigned_long, "unsigned long")
                               : fundamental(Fundamental::long_, "long");
        }
        return is_unsigned ? fundamental(Fundamental::unsigned_int, "unsigned int")
                           : fundamental(Fundamental::int_, "int");
    }

    // A type named by an identifier: a typedef, a record or enum, or one of
    // the standard library's, with or without std:: or ::.
    int type_name(Where where) {
        std::string spelled;
        bool from_std = false;
        if (accept("::")) {
            spelled = "::";
        }
        std::string name = identifier("a type");
        // Only the last name is looked up; the qualifiers before it are kept for the refusal's
        // quote and otherwise dropped. a::S and S therefore find the same entry.
        while (is("::")) {
            take();
            if (name == "std") {
                from_std = true;
            }
            spelled += name + "::";
            name = identifier("a name");
        }
        (void)from_std;
        spelled += name;
        // Names from the text come before the standard ones, so a declaration's own typedef
        // unsigned int uint32_t; is what uint32_t means below it.
        auto found = names_.find(name);
        if (found != names_.end()) {
            return found->second;
        }
        auto tag = tags_.find(name);
        if (tag != tags_.end()) {
            return tag->second;
        }
        if (is_standard_alias(name)) {
            Type t;
            t.kind = Type::Kind::standard_alias;
            t.alias = name;
            t.spelled = name;
            return new_type(t);
        }
        if (name == "max_align_t") {
            Type t;
            t.kind = Type::Kind::max_align;
            t.spelled = name;
            return new_type(t);
        }
        if (is("<")) {
            refuse(where, spelled,
                   "a template is not laid out here: its layout depends on its "
                   "arguments");
        }
        refuse(where, spelled, "this type is not declared above");
    }

    // Covers three forms: a mention of a known record, a declaration without a body, and a
    // definition. It returns the index of a type, not of a record, and sets defines only when a
    // body was read.
    int record_specifier(int enclosing, bool &defines) {
        Where where = peek().where;
        std::string key = take().text;
        std::vector<ExprPtr> alignas_values;
        std::vector<int> alignas_types;
        alignas_specifiers(alignas_values, alignas_types);
        std::string name;
        if (peek().kind == Token::Kind::identifier && !keywords().count(peek().text) &&
            !is("final")) {
            name = take().text;
        }
        accept("final");
        // Neither a body nor a base list means the record is just named. A known name gives its
        // existing type; a new one is entered as incomplete, so struct Node *next can refer to it
        // before or without a definition.
        if (!is("{") && !is(":")) {
            if (name.empty()) {
                refuse_here("a record needs a name or a body");
            }
            auto tag = tags_.find(name);
            if (tag != tags_.end()) {
                return tag->second;
            }
            // Declared here, defined later, if at all: fine behind a pointer.
            Record r;
            r.name = name;
            r.kind = key == "union"   ? Record::Kind::union_
                     : key == "class" ? Record::Kind::class_
                                      : Record::Kind::struct_;
            r.where = where;
            return declare_record(r);
        }
        int index = -1;
        auto tag = name.empty() ? tags_.end() : tags_.find(name);
        if (tag != tags_.end()) {
            // A name declared earlier is completed in its existing entry, so pointers made to it
            // before the definition see the finished record.
            index = decl_.types[tag->second].index;
            if (decl_.records[index].complete) {
                refuse(where, name, name + " is defined twice");
            }
        } else {
            Record r;
            r.name = name;
            r.where = where;
            index = decl_.types[declare_record(r)].index;
        }
        Record &r = decl_.records[index];
        r.kind = key == "union"   ? Record::Kind::union_
                 : key == "class" ? Record::Kind::class_
                                  : Record::Kind::struct_;
        r.where = where;
        // The packing in force where the definition begins is stored with the record. Since a pack
        // directive inside a body is refused, records nested in it get the same value.
        r.pack = pack_;
        r.top_level = enclosing < 0;
        r.alignas_values = alignas_values;
        r.alignas_types = alignas_types;
        if (accept(":")) {
            bases(index);
        }
        expect("{");
        defines = true;
        if (++nesting_ > deepest) {
            refuse(where, key,
                   "records nest deeper than " + std::to_string(deepest) + " levels here");
        }
        // A nested record brings its own default access, private for class and public otherwise.
        // The outer value is put back after the body, so members that follow a nested class keep
        // the access they had.
        std::string outer_access = access_;
        access_ = r.kind == Record::Kind::class_ ? "private" : "public";
        while (!accept("}")) {
            if (at_end()) {
                refuse(where, key, "this record's { is never closed");
            }
            declaration(index);
        }
        access_ = outer_access;
        --nesting_;
        // Fetched again by its index, because records nested in the body were added to the same
        // list in the meantime and a reference from before need not have survived that.
        Record &done = decl_.records[index];
        // Set only after the body, so a record that contains itself is refused as not defined yet,
        // while a pointer to itself is accepted.
        done.complete = true;
        if (done.kind == Record::Kind::union_ && !done.bases.empty()) {
            refuse(where, key, "a union has no bases");
        }
        // tag was looked up before the body was read and still holds: adding names to a std::map
        // leaves its iterators in place. For a new record it is the end, and the type is found
        // under the name declare_record() gave it.
        return tag != tags_.end() ? tag->second
                                  : tags_[name.empty() ? anonymous_name(index) : name];
    }

    // The parenthesis and the space keep this key from matching an identifier in the text, and the
    // index keeps two unnamed records apart.
    std::string anonymous_name(int index) { return "(anonymous " + std::to_string(index) + ")"; }

    // Enters the record and its type together and makes the name known before a body is read,
    // which is what lets members point back to their own record.
    int declare_record(const Record &r) {
        decl_.records.push_back(r);
        int index = static_cast<int>(decl_.records.size()) - 1;
        Type t;
        t.kind = Type::Kind::record;
        t.index = index;
        t.spelled = r.name.empty() ? "(anonymous)" : r.name;
        int type = new_type(t);
        tags_[r.name.empty() ? anonymous_name(index) : r.name] = type;
        return type;
    }

    void bases(int record) {
        for (;;) {
            Where where = peek().where;
            // Asked again after the access word, since C++ allows virtual public B as well as
            // public virtual B.
            if (is("virtual")) {
                refuse_here("a virtual base is not laid out here: each ABI adds hidden pointers "
                            "of its own");
            }
            if (is("public") || is("private") || is("protected")) {
                take();
            }
            if (is("virtual")) {
                refuse_here("a virtual base is not laid out here: each ABI adds hidden pointers "
                            "of its own");
            }
            int type = type_name(where);
            const Type &t = decl_.types[type];
            // The record being defined is not complete yet, so it cannot name itself as a base
            // either. A typedef of a record is accepted, as its entry has the same kind and index.
            if (t.kind != Type::Kind::record || !decl_.records[t.index].complete) {
                refuse(where, t.spelled, "a base must be a record defined above");
            }
            if (decl_.records[t.index].kind == Record::Kind::union_) {
                refuse(where, t.spelled, "a union cannot be a base");
            }
            decl_.records[record].bases.push_back(Base{t.index, where});
            if (!accept(",")) {
                return;
            }
        }
    }

    int enum_specifier(int record, bool &defines) {
        (void)record;
        Where where = take().where;
        Enum e;
        e.where = where;
        if (is("class") || is("struct")) {
            take();
            e.scoped = true;
        }
        if (peek().kind == Token::Kind::identifier && !keywords().count(peek().text)) {
            e.name = take().text;
        }
        if (accept(":")) {
            e.underlying = type_id();
            const Type &u = decl_.types[e.underlying];
            // A standard alias such as uint8_t is let through unseen, since those all name integer
            // types. void needs its own test by index, because its entry otherwise looks like a
            // char.
            if (u.kind != Type::Kind::standard_alias &&
                (u.kind != Type::Kind::fundamental || u.index == -2 ||
                 u.fundamental == Fundamental::float_ || u.fundamental == Fundamental::double_ ||
                 u.fundamental == Fundamental::long_double)) {
                refuse(where, u.spelled, "an enum's underlying type must be an integer type");
            }
        }
        if (!is("{")) {
            // Without a body this is a mention, and a known enum is returned as it is. An unknown
            // one can be declared here only if its size is settled, by a written underlying type
            // or by being scoped, for which C++ takes int.
            auto found = enum_tags_.find(e.name);
            if (found != enum_tags_.end()) {
                return found->second;
            }
            if (e.underlying < 0 && !e.scoped) {
                refuse(where, e.name, "this enum is not defined above");
            }
            // An opaque declaration: its size is its underlying type's.
            return add_enum(e);
        }
        take();
        defines = true;
        while (!accept("}")) {
            Enumerator n;
            n.name = identifier("an enumerator");
            if (accept("=")) {
                n.value = conditional();
            }
            e.enumerators.push_back(n);
            // A comma before the } is allowed: the loop's own test then finds the brace. Without a
            // comma, the brace has to be next.
            if (!accept(",")) {
                expect("}");
                break;
            }
        }
        int type = add_enum(e);
        // Each enumerator as a constant an array length may name.
        const Enum &added = decl_.enums.back();
        for (std::size_t i = 0; i < added.enumerators.size(); ++i) {
            // The constant's value is not worked out here but written as a name with two
            // positions: the third enumerator of the second enum becomes "enumerator 1 2". The
            // spaces keep it from matching a name in the text. This applies to scoped enums too,
            // since expressions drop the qualifier and keep only the last name.
            auto value = std::make_shared<Expr>();
            value->kind = Expr::Kind::name;
            value->name =
                "enumerator " + std::to_string(decl_.enums.size() - 1) + " " + std::to_string(i);
            decl_.constants.emplace_back(added.enumerators[i].name, value);
        }
        return type;
    }

    int add_enum(const Enum &e) {
        decl_.enums.push_back(e);
        Type t;
        t.kind = Type::Kind::enumeration;
        t.index = static_cast<int>(decl_.enums.size()) - 1;
        t.spelled = e.name.empty() ? "(anonymous enum)" : e.name;
        int type = new_type(t);
        if (!e.name.empty()) {
            // Entered in both tables: enum_tags_ answers enum E, and tags_ a plain E. An unnamed
            // enum is entered in neither and is reached through its type alone.
            enum_tags_[e.name] = type;
            tags_[e.name] = type;
        }
        return type;
    }

    // -- declarators --
    struct Declarator {
        std::string name;
        // Stays -1 when function is set, so a caller has to test function before using the type.
        int type = -1;
        bool function = false;
        Where where;
    };

    // What it points to may be incomplete, since only the pointer itself takes room in a record.
    int pointer_to(int type) {
        Type t;
        t.kind = Type::Kind::pointer;
        t.element = type;
        t.spelled = decl_.types[type].spelled + " *";
        return new_type(t);
    }

    // The arrays after a name, outermost first, around element.
    int arrays(int element, std::vector<ExprPtr> lengths) {
        int type = element;
        // Built from the last length inwards out: for int a[2][3], the 3 first wraps int, then the
        // 2 wraps that, giving 2 arrays of 3. Without lengths the loop does not run and the
        // element comes back unchanged.
        for (auto l = lengths.rbegin(); l != lengths.rend(); ++l) {
            Type t;
            t.kind = Type::Kind::array;
            t.element = type;
            t.length = *l;
            t.spelled = decl_.types[element].spelled;
            type = new_type(t);
        }
        return type;
    }

    std::vector<ExprPtr> array_suffixes() {
        std::vector<ExprPtr> lengths;
        while (is("[")) {
            Where where = take().where;
            if (is("]")) {
                refuse(where, "[]",
                       "an array needs a length here: a flexible array member has "
                       "none, and C++ has no such member");
            }
            // The length is kept as an expression and not evaluated here; it may name an
            // enumerator or a static constant.
            lengths.push_back(expression());
            expect("]");
            if (lengths.size() > most_dimensions) {
                refuse(where, "[",
                       "an array has at most " + std::to_string(most_dimensions) +
                           " dimensions here");
            }
        }
        return lengths;
    }

    Declarator declarator(int base, bool may_be_function) {
        Declarator d;
        d.where = peek().where;
        int type = base;
        while (is("*") || is("&") || is("&&")) {
            if (!is("*")) {
                refuse_here("a reference is not laid out here: the standard leaves its storage "
                            "to each compiler");
            }
            take();
            // Each * wraps what was read so far, so int **p is a pointer to a pointer. A const
            // after the star qualifies the pointer and changes nothing in its size.
            type = pointer_to(type);
            while (is("const") || is("volatile")) {
                take();
            }
        }
        // The token after the ( tells this form from an ordinary parameter list. In int
        // (*table[4])(int) the name and the [4] lie inside the parentheses, so the result is an
        // array of 4 function pointers.
        if (is("(") && (is("*", 1) || is("&", 1))) {
            // A pointer to a function, or an array of them.
            take();
            if (is("&")) {
                refuse_here("a reference is not laid out here: the standard leaves its storage "
                            "to each compiler");
            }
            take();
            while (is("const") || is("volatile")) {
                take();
            }
            d.where = peek().where;
            if (peek().kind == Token::Kind::identifier && !keywords().count(peek().text)) {
                d.name = take().text;
            }
            std::vector<ExprPtr> lengths = array_suffixes();
            expect(")");
            if (!is("(")) {
                refuse_here("a ( was expected here");
            }
            skip_balanced();
            Type t;
            t.kind = Type::Kind::pointer;
            // There is no entry for the function pointed to, so code that follows element must
            // expect -1.
            t.element = -1;
            t.spelled = decl_.types[type].spelled + " (*)()";
            d.type = arrays(new_type(t), lengths);
            return d;
        }
        // The test type == base lets void * through, since a star has moved type on to a new
        // entry. void by itself passes only when a name and a ( follow, as in void f();.
        if (decl_.types[type].index == -2 && decl_.types[type].kind == Type::Kind::fundamental &&
            type == base && !is("(")) {
            // void alone: only a function returns it.
            if (peek().kind == Token::Kind::identifier && is("(", 1)) {
            } else {
                refuse(d.where, "void", "void has no size: a member cannot be void");
            }
        }
        if (peek().kind == Token::Kind::identifier && !keywords().count(peek().text)) {
            d.where = peek().where;
            d.name = take().text;
        } else if (is("operator")) {
            refuse_here("an operator was not expected here");
        }
        if (is("(")) {
            // Typedefs and type-ids pass false, so a function is refused there. In a declaration
            // it also needs a name, which catches a ( that follows the type directly.
            if (!may_be_function || d.name.empty()) {
                refuse_here("a function was not expected here");
            }
            skip_balanced();
            d.function = true;
            return d;
        }
        // Without brackets this is the plain type. The name may be empty here; whether that is
        // allowed differs between members, typedefs and type-ids, so each caller decides.
        d.type = arrays(type, array_suffixes());
        return d;
    }

    // Follows arrays to their element, because an array needs its element's size, but stops at a
    // pointer, whose size does not depend on what it points to. That is what allows struct T *next
    // and refuses struct T next[2] while T is open.
    void check_complete(int type, Where where) {
        const Type *t = &decl_.types[type];
        while (t->kind == Type::Kind::array) {
            t = &decl_.types[t->element];
        }
        if (t->kind == Type::Kind::record && !decl_.records[t->index].complete) {
            refuse(where, t->spelled,
                   t->spelled + " is not defined yet: its size is not known here");
        }
        if (t->kind == Type::Kind::enumeration && decl_.enums[t->index].enumerators.empty() &&
            decl_.enums[t->index].underlying < 0 && !decl_.enums[t->index].scoped) {
            refuse(where, t->spelled, t->spelled + " is not defined yet");
        }
        if (t->kind == Type::Kind::fundamental && t->index == -2) {
            refuse(where, "void", "void has no size: a member cannot be void");
        }
    }

    // -- expressions, as C++'s precedence orders them --
    std::shared_ptr<Expr> make(Expr::Kind kind, Where where) {
        auto e = std::make_shared<Expr>();
        e->kind = kind;
        e->where = where;
        return e;
    }

    ExprPtr expression() { return conditional(); }

    ExprPtr conditional() {
        ExprPtr condition = binary(0);
        if (is("?")) {
            Where where = take().where;
            auto e = make(Expr::Kind::conditional, where);
            e->a = condition;
            // Both branches are read by recursion, so they are counted in nesting_, which records,
            // parentheses and unary operators share. One limit thus holds for all of them together
            // and bounds the parser's use of the stack.
            if (++nesting_ > deepest) {
                refuse(where, "?", "this nests deeper than " + std::to_string(deepest) + " levels");
            }
            e->b = conditional();
            expect(":");
            e->c = conditional();
            --nesting_;
            e->depth = std::max({e->a->depth, e->b->depth, e->c->depth}) + 1;
            return e;
        }
        return condition;
    }

    static int precedence(const std::string &op) {
        // A higher number binds tighter. The lowest is 1, so binary(0) accepts every operator
        // here, and -1 for anything else ends the expression at a ), ], comma or ;.
        static const std::map<std::string, int> levels = {
            {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},
            {"!=", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8},
            {">>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
        auto found = levels.find(op);
        return found == levels.end() ? -1 : found->second;
    }

    // Reads operators that bind tighter than least. In 2 + 3 * 4 the right side of + is read with
    // least 9, and * with 10 is taken into it.
    ExprPtr binary(int least) {
        ExprPtr left = unary();
        for (;;) {
            const Token &t = peek();
            if (t.kind != Token::Kind::punctuator) {
                return left;
            }
            int level = precedence(t.text);
            // In a bit-field's width, a > would end a template, which this
            // reader does not take; > is an operator everywhere here.
            if (level < 0 || level <= least) {
                return left;
            }
            std::string op = take().text;
            auto e = make(Expr::Kind::binary, left->where); // where the expression starts
            e->name = op;
            e->a = left;
            e->b = binary(level);
            e->depth = std::max(e->a->depth, e->b->depth) + 1;
            // A long chain such as 1 + 1 + 1 ... does not deepen the parser's recursion, since the
            // loop handles it, but the tree grows one level with each operator. nesting_ would not
            // notice that, so depth is tested too, for the sake of whatever walks the tree later.
            if (e->depth > deepest) {
                refuse(e->where, op,
                       "this expression nests deeper than " + std::to_string(deepest) + " levels");
            }
            left = e;
        }
    }

    // Reads one operand with its signs. Signs recurse, so - ~ 1 applies the ~ first; they bind
    // tighter than any binary operator, because binary() gets its operands from here.
    ExprPtr unary() {
        Where where = peek().where;
        if (is("-") || is("+") || is("~") || is("!")) {
            auto e = make(Expr::Kind::unary, where);
            e->name = take().text;
            if (++nesting_ > deepest) {
                refuse(where, e->name,
                       "this nests deeper than " + std::to_string(deepest) + " levels");
            }
            e->a = unary();
            --nesting_;
            e->depth = e->a->depth + 1;
            return e;
        }
        if (is("sizeof") || is("alignof")) {
            bool size = take().text == "sizeof";
            if (!is("(")) {
                refuse_here("sizeof and alignof take a type in parentheses here");
            }
            take();
            if (!starts_type()) {
                refuse_here("sizeof and alignof take a type here, not an expression");
            }
            auto e = make(size ? Expr::Kind::size_of : Expr::Kind::align_of, where);
            e->type = type_id();
            // The size is not worked out here, but it has to be knowable, so sizeof of a record is
            // refused until its closing brace has been read. Inside its own body it does not count
            // as complete.
            check_complete(e->type, where);
            expect(")");
            return e;
        }
        if (accept("(")) {
            // A type after the ( would make this a cast, so (int)3 is refused here rather than
            // failing at the word int.
            if (starts_type()) {
                refuse(where, "(", "a cast is not read here");
            }
            if (++nesting_ > deepest) {
                refuse(where, "(", "this nests deeper than " + std::to_string(deepest) + " levels");
            }
            ExprPtr inner = expression();
            --nesting_;
            expect(")");
            // Parentheses leave no node of their own: the grouping is already in the shape of the
            // tree, as the inner expression becomes a single operand.
            return inner;
        }
        const Token &t = peek();
        if (t.kind == Token::Kind::number) {
            auto e = make(Expr::Kind::number, where);
            e->number = take().value;
            return e;
        }
        // These two are not among the keywords above, so they must be tested before the general
        // case for names, which would otherwise take them as constants to look up.
        if (is("true") || is("false")) {
            auto e = make(Expr::Kind::number, where);
            e->number = take().text == "true" ? 1 : 0;
            return e;
        }
        if (t.kind == Token::Kind::identifier && !keywords().count(t.text)) {
            // As with types, only the last part of a qualified name is kept: Color::red is looked
            // for as red. The name is not checked here against the known constants; it goes into
            // the tree as it is.
            std::string name = take().text;
            while (accept("::")) {
                name = identifier("a name");
            }
            if (is("(")) {
                refuse(where, name, "a function call is not read here");
            }
            auto e = make(Expr::Kind::name, where);
            e->name = name;
            return e;
        }
        refuse_here("a number was expected here");
    }

    std::vector<Token> tokens_;
    // The next token to read. take() is what moves it, forward by one and not past the end token.
    std::size_t at_ = 0;
    Declaration decl_;
    // Searched before tags_ when a type is named, so in typedef struct S {...} S; a later S finds
    // the typedef, which leads to the same record.
    std::map<std::string, int> names_;     // typedef and using names
    // Unnamed records are in here too, under keys that no source text can spell.
    std::map<std::string, int> tags_;      // records and enums by name
    std::map<std::string, int> enum_tags_; // enums by name
    std::vector<std::string> scopes_;      // open namespace and extern "C" braces
    // The packing in force, 0 for none. record_specifier() copies it into each record it begins to
    // define.
    int pack_ = 0;
    // What each open push saved, the latest at the back. A push left without a pop at the end of
    // the text is accepted.
    std::vector<int> pack_stack_;
    int nesting_ = 0; // brackets and records open
    // The access of the next member, meaningful only while a record's body is being read;
    // record_specifier() sets it on entry and restores it on leaving.
    std::string access_ = "public";
};

} // namespace

// The whole text becomes tokens before any declaration is read, so a bad character on the last
// line is reported ahead of a wrong declaration on the first. Refusals travel up as a Refused from
// any depth and become the returned value here; other exceptions, such as running out of memory,
// pass through to the caller.
std::variant<Declaration, Refusal> parse(std::string_view text) {
    try {
        std::vector<Token> tokens = Lexer(text).run();
        Declaration d = Parser(std::move(tokens)).run();
        return d;
    } catch (const Refused &r) {
        return r.refusal;
    }
}

} // namespace layout
