// The one buffer txtsearch places on the heap itself, the loaded file's:
// where it comes from and how it goes back. Buffers from 128 KiB up start on
// a page of their own, since a read into an address part way into a page was
// measured several times slower; on Linux, those from 2 MiB up are mapped on
// their own, 2 MiB aligned, and offered to the kernel for huge pages, for
// fewer page faults while the file is read in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#if !defined(_WIN32)
#include <sys/mman.h>
#endif
// Huge pages are Linux's, and a build for plain POSIX has neither
// MAP_ANONYMOUS nor madvise's MADV_HUGEPAGE.
#if defined(__linux__) && defined(MAP_ANONYMOUS) && defined(MADV_HUGEPAGE)
#define TXTSEARCH_HUGE_PAGES 1
#endif

namespace txtsearch {

const std::size_t page = 4096;
const std::size_t page_aligned_from = std::size_t{128} << 10;

#if defined(TXTSEARCH_HUGE_PAGES)
const std::size_t huge_page = std::size_t{2} << 20;

inline std::size_t mapped_length(std::size_t bytes) {
    return (bytes + huge_page - 1) / huge_page * huge_page;
}

inline char *allocate_mapped(std::size_t bytes) {
    const std::size_t length = mapped_length(bytes);
    void *area = mmap(nullptr, length + huge_page, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) {
        return nullptr;
    }
    char *start = static_cast<char *>(area);
    const std::size_t skip =
        (huge_page - reinterpret_cast<std::uintptr_t>(start) % huge_page) % huge_page;
    if (skip != 0) {
        munmap(start, skip);
    }
    munmap(start + skip + length, huge_page - skip);
    madvise(start + skip, length, MADV_HUGEPAGE);
    return start + skip;
}
#endif

// A buffer of bytes chars, or nullptr when there is no memory for it;
// released with release_text_buffer and the same size.
inline char *allocate_text_buffer(std::size_t bytes) {
    if (bytes < page_aligned_from) {
        return new (std::nothrow) char[bytes];
    }
#if defined(TXTSEARCH_HUGE_PAGES)
    if (bytes >= huge_page) {
        return allocate_mapped(bytes);
    }
#endif
    return static_cast<char *>(::operator new[](bytes, std::align_val_t{page}, std::nothrow));
}

// Releases what allocate_text_buffer gave for bytes; nullptr is no buffer.
inline void release_text_buffer(char *buffer, std::size_t bytes) {
    if (buffer == nullptr) {
        return;
    }
    if (bytes < page_aligned_from) {
        delete[] buffer;
        return;
    }
#if defined(TXTSEARCH_HUGE_PAGES)
    if (bytes >= huge_page) {
        munmap(buffer, mapped_length(bytes));
        return;
    }
#endif
    ::operator delete[](buffer, std::align_val_t{page});
}

} // namespace txtsearch
