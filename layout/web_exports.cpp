// The engine as the web page calls it: layout_json(text, chosen) lays a
// declaration out on every ABI (everywhere.hpp) and returns the JSON, the
// record named chosen in full, in a buffer the caller frees with free().

#include "layout/everywhere.hpp"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

extern "C" char *layout_json(const char *text, const char *chosen) {
    std::string json;
    try {
        json = layout::everywhere_json(text, chosen);
    } catch (const std::exception &) {
        json = "{\"refused\": {\"line\": 0, \"column\": 0, \"text\": \"\", \"why\": \"\", "
               "\"message\": \"This declaration's layouts are too large to show here.\"}}";
    }
    char *out = static_cast<char *>(std::malloc(json.size() + 1));
    if (out != nullptr) {
        std::memcpy(out, json.c_str(), json.size() + 1);
    }
    return out;
}
