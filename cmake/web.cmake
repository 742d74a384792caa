# Builds the three programs for a web page, as WebAssembly (wasm32, a 32-bit
# target) with Emscripten (Debian: emscripten), through its own toolchain
# file. Emscripten's link runs Node.js scripts that need the acorn module,
# which Debian keeps in /usr/share/nodejs, where a Node.js not Debian's own
# does not look: the configure step and every link are given NODE_PATH.
find_program(BYTEVIEW_EMCC NAMES emcc REQUIRED)
get_filename_component(emcc ${BYTEVIEW_EMCC} REALPATH)
get_filename_component(emscripten_root ${emcc} DIRECTORY)
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

set(node_path /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
  set(node_path "$ENV{NODE_PATH}:${node_path}")
endif()
set(ENV{NODE_PATH} "${node_path}")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=${node_path}")

# The page holds each module as text, and each run's worker parses it
# again: debug information (DWARF, some 3 MB a module where the build asks
# for it) would give each run the start and the memory of a page no
# learner gets. Every link leaves it out, as the web preset's Release
# build does. (CMake reads this file more than once.)
if(NOT CMAKE_EXE_LINKER_FLAGS_INIT MATCHES "-g0")
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -g0")
endif()
