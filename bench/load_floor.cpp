// The load floor: what every txtsearch run costs before its own work. It
// opens the file named by its argument as txtsearch does, reads it whole
// into one fresh buffer of the kind txtsearch uses, ends it with a NUL and
// releases it, nothing else. bench/run.sh measures txtsearch against it.
//
//   load_floor FILE    exit status 0 when the file was loaded, else 1

#include "txtsearch/load.hpp"
#include "txtsearch/platform.hpp"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: load_floor FILE\n");
        return 2;
    }
    txtsearch::File file;
    if (txtsearch::open_file(argv[1], file) != txtsearch::Opened::file) {
        return 1;
    }
    txtsearch::Text text = {nullptr, 0, 0};
    const txtsearch::Load load = txtsearch::load_file(file, text);
    txtsearch::close_file(file);
    // What was read is looked at, so that no compiler can leave the read out.
    const int last = text.size > 0 ? text.buffer[text.size - 1] : 0;
    txtsearch::release_text_buffer(text.buffer, text.capacity);
    return load == txtsearch::Load::done && last != 256 ? 0 : 1;
}
