# Cross-builds for 32-bit x86 Linux at the compiler's i686 baseline, with no SSE2
# assumed (Debian: g++-i686-linux-gnu).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_triplet i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
