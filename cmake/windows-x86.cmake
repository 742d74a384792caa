# Cross-builds 32-bit x86 Windows console programs with MinGW-w64
# (Debian: g++-mingw-w64-i686), linked statically (windows-mingw.cmake).
set(BYTEVIEW_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/windows-mingw.cmake)
