# Shared part of the Linux cross toolchains: the including file sets
# CMAKE_SYSTEM_PROCESSOR and cross_triplet first. The programs are linked
# statically, so that qemu-user runs them without the target's libraries.
set(CMAKE_SYSTEM_NAME Linux)
find_program(CMAKE_CXX_COMPILER NAMES ${cross_triplet}-g++ ${cross_triplet}-g++-12 REQUIRED)
# GoogleTest, built for the in-process tests, asks for C as well.
find_program(CMAKE_C_COMPILER NAMES ${cross_triplet}-gcc ${cross_triplet}-gcc-12)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
