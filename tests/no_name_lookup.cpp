// Linked into the in-process tests where they are linked statically against
// glibc (the Linux cross builds). GoogleTest can stream its results to a
// host named by --gtest_stream_result_to, which these tests never ask for;
// glibc's own getaddrinfo, linked statically, would need the shared
// libraries of the build machine's glibc at run time, and the linker warns
// of it for every test program. These take its place: no name is ever found.

#include <netdb.h>

extern "C" {

int getaddrinfo(const char *, const char *, const addrinfo *, addrinfo **result) {
    *result = nullptr;
    return EAI_FAIL;
}

void freeaddrinfo(addrinfo *) {}

const char *gai_strerror(int) {
    return "name lookup is not linked into these tests";
}
}
