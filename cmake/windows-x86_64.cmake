# Cross-builds 64-bit x86 Windows console programs with MinGW-w64
# (Debian: g++-mingw-w64-x86-64), linked statically (windows-mingw.cmake).
set(BYTEVIEW_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/windows-mingw.cmake)
