// A fresh, empty folder under the system's temporary folder, for the files a
// test makes, removed with everything in it when the value goes out of
// scope; and a file written there. Shared by the in-process and end-to-end
// tests (POSIX only: it makes the folder with mkdtemp).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tests {

struct TempDir {
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "byteview-test-XXXXXX").string();
        if (mkdtemp(&pattern[0]) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    std::string path;
};

// Writes contents to the file at path, whole; throws where it cannot.
inline void write_file(const std::string &path, const std::string &contents) {
    std::ofstream file(path, std::ios::binary);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace tests
