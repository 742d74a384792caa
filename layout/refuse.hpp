// How the reader and the layout stop at what they cannot take: refuse()
// throws a Refused, which parse() and lay_out() catch and return as their
// Refusal; it never leaves them.
#pragma once

#include "layout/declaration.hpp"

#include <string>
#include <utility>

namespace layout {

struct Refused {
    Refusal refusal;
};

[[noreturn]] inline void refuse(Where where, std::string text, std::string why) {
    throw Refused{Refusal{where, std::move(text), std::move(why)}};
}

} // namespace layout
