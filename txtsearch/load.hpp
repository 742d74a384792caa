// Loading a whole file into one buffer with a NUL after it: a file that
// states its length is read to exactly that length, one that states none
// (those under /proc) to its end. The file has been opened and found to be a
// regular file (platform.hpp); the buffer comes from text_buffer.hpp.
#pragma once

#include "platform.hpp"
#include "text_buffer.hpp"

#include <cstddef>
#include <cstring>

namespace txtsearch {

// The length must fit a signed 32-bit long, as on the 32-bit target.
const long long max_file_size = 2147483647LL;

inline bool within_file_size_limit(long long length) {
    return length <= max_file_size;
}

enum class Load { done, unreadable, too_large };

// The loaded text: size bytes and a NUL, in a buffer of capacity bytes.
struct Text {
    char *buffer;
    std::size_t capacity;
    std::size_t size;
};

// Reads exactly length bytes, which the file states it has, and a NUL; a
// file that ends or fails before them is unreadable.
inline Load read_stated(File &file, long long length, Text &text) {
    text.capacity = static_cast<std::size_t>(length) + 1;
    text.buffer = allocate_text_buffer(text.capacity);
    text.size = 0;
    if (text.buffer == nullptr) {
        return Load::unreadable;
    }
    while (text.size < static_cast<std::size_t>(length)) {
        const long got =
            read_some(file, text.buffer + text.size, static_cast<std::size_t>(length) - text.size);
        if (got <= 0) {
            return Load::unreadable;
        }
        text.size += static_cast<std::size_t>(got);
    }
    text.buffer[text.size] = '\0';
    return Load::done;
}

// The first buffer of a file that states no length; it doubles when full.
const std::size_t unstated_first_capacity = std::size_t{1} << 16;

// Reads a file that states no length to its end, into a buffer of
// first_capacity bytes that doubles when full, and a NUL; more than
// max_file_size bytes is too large, and a read that would wait ends it as
// unreadable.
inline Load read_to_end(File &file, std::size_t first_capacity, Text &text) {
    const std::size_t limit = static_cast<std::size_t>(max_file_size) + 2;
    text.capacity = first_capacity;
    text.buffer = allocate_text_buffer(text.capacity);
    text.size = 0;
    for (;;) {
        if (text.buffer == nullptr) {
            return Load::unreadable;
        }
        const std::size_t room = text.capacity - 1 - text.size;
        const long got = read_some(file, text.buffer + text.size, room);
        if (got < 0) {
            return Load::unreadable;
        }
        text.size += static_cast<std::size_t>(got);
        if (!within_file_size_limit(static_cast<long long>(text.size))) {
            return Load::too_large;
        }
        if (got == 0) {
            text.buffer[text.size] = '\0';
            return Load::done;
        }
        if (text.size + 1 < text.capacity) {
            continue;
        }
        const std::size_t grown = text.capacity > limit / 2 ? limit : 2 * text.capacity;
        char *larger = allocate_text_buffer(grown);
        if (larger != nullptr) {
            std::memcpy(larger, text.buffer, text.size);
        }
        release_text_buffer(text.buffer, text.capacity);
        text.buffer = larger;
        text.capacity = grown;
    }
}

// Loads the opened regular file whole into text, with a NUL after it.
inline Load load_file(File &file, Text &text) {
    const long long length = stated_length(file);
    if (!within_file_size_limit(length)) {
        return Load::too_large;
    }
    return length > 0 ? read_stated(file, length, text)
                      : read_to_end(file, unstated_first_capacity, text);
}

} // namespace txtsearch
