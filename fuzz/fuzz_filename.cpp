// is_valid_filename on arbitrary bytes, against the rules written out again
// the long way.

#include "txtsearch/txtsearch.cpp"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace txtsearch;

namespace {

// States the filename rules a second time, as plain loops and searches, and aborts on a name where
// is_valid_filename answers differently.
bool rules_the_long_way(const std::string &name) {
    for (char c : name) {
        if (c == '*' || c == '"' || c == '<' || c == '>' || c == '?' || c == '|') {
            return false;
        }
    }
    const std::size_t colon = name.find(':');
    if (colon != std::string::npos) {
        const char drive = name[0];
        const bool letter = (drive >= 'a' && drive <= 'z') || (drive >= 'A' && drive <= 'Z');
        if (colon != 1 || !letter || name.size() < 3 || name[2] != '\\') {
            return false;
        }
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return true;
    }
    // The last dot alone decides: "a.b.TXT" passes, while "a.b\c" is refused, its extension being
    // ".b\c".
    std::string extension = name.substr(dot);
    for (char &c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension == ".txt";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    // is_valid_filename is handed a C string, so the rules here must judge the same bytes, those
    // before the first NUL.
    const std::string name = bytes.substr(0, bytes.find('\0'));
    if (is_valid_filename(name.c_str()) != rules_the_long_way(name)) {
        std::abort();
    }
    return 0;
}
