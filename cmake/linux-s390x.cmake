# Cross-builds for s390x Linux, 64-bit and big-endian (Debian: g++-s390x-linux-gnu).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(cross_triplet s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
