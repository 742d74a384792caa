// Reads a C++17 declaration of records (struct, class, union), enums and
// aliases into a Declaration, or refuses it at the first thing it does not
// take, with its line and column.
#pragma once

#include "layout/declaration.hpp"

#include <string_view>
#include <variant>

namespace layout {

// The declaration text reads as, or the first reason it cannot be read.
std::variant<Declaration, Refusal> parse(std::string_view text);

} // namespace layout
