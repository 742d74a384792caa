# What both Windows toolchain files (windows-x86.cmake, windows-x86_64.cmake)
# set alike, for MinGW-w64's BYTEVIEW_MINGW_TRIPLE, which each sets first:
# its compilers, with the win32 thread model's named first, and the runtime
# linked in statically, so the .exe files need no DLLs.
set(CMAKE_SYSTEM_NAME Windows)
find_program(CMAKE_CXX_COMPILER NAMES ${BYTEVIEW_MINGW_TRIPLE}-g++-win32 ${BYTEVIEW_MINGW_TRIPLE}-g++ REQUIRED)
# Its C compiler too, where CMake asks for one; the Windows build makes no
# in-process tests (MinGW's win32 threads have no std::mutex for GoogleTest).
find_program(CMAKE_C_COMPILER NAMES ${BYTEVIEW_MINGW_TRIPLE}-gcc-win32 ${BYTEVIEW_MINGW_TRIPLE}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${BYTEVIEW_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${BYTEVIEW_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
