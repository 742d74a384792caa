// Captures what a function writes to std::cout, for in-process tests of the
// programs' writers.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

struct CoutRedirect {
    explicit CoutRedirect(std::ostream &to) : saved(std::cout.rdbuf(to.rdbuf())) {}
    ~CoutRedirect() { std::cout.rdbuf(saved); }
    CoutRedirect(const CoutRedirect &) = delete;
    CoutRedirect &operator=(const CoutRedirect &) = delete;
    std::streambuf *saved;
};

template <typename Writer> std::string stdout_of(Writer write) {
    std::ostringstream text;
    CoutRedirect redirect(text);
    write();
    return text.str();
}
