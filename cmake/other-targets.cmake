# Builds the programs again for the suite's other targets, 32-bit x86 Linux
# and 32-bit x86 Windows, and runs the same end-to-end cases against them.
# Where a target's toolchain (or Wine, for Windows) is missing, one test says
# so and is reported as skipped.

include(CheckCXXSourceCompiles)
include(ExternalProject)

function(add_other_build name toolchain)
  ExternalProject_Add(programs-${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain}
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
               -DBYTEVIEW_TESTS=OFF
               -DBYTEVIEW_BENCH=OFF
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
  add_dependencies(e2e programs-${name})
endfunction()

function(add_skipped_target name reason)
  add_test(NAME ${name}.unavailable COMMAND sh -c "echo '${reason}'; exit 77")
  set_tests_properties(${name}.unavailable PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# 32-bit x86 Linux
set(CMAKE_REQUIRED_FLAGS -m32)
set(CMAKE_REQUIRED_LINK_OPTIONS -m32)
check_cxx_source_compiles("#include <iostream>\nint main() { std::cout << sizeof(void *); }"
                          BYTEVIEW_HAVE_M32)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(BYTEVIEW_HAVE_M32)
  add_other_build(x86-32 ${PROJECT_SOURCE_DIR}/cmake/x86-32.cmake)
  gtest_discover_tests(e2e TEST_PREFIX "x86-32." DISCOVERY_MODE PRE_TEST
    EXTRA_ARGS --e2e-bin-dir=${CMAKE_BINARY_DIR}/x86-32/bin --e2e-target=linux-x86-32)
else()
  add_skipped_target(x86-32
    "no 32-bit x86 toolchain: g++ -m32 cannot link (Debian: apt-get install g++-multilib)")
endif()

# 32-bit x86 Windows, run under Wine
find_program(BYTEVIEW_MINGW NAMES i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++)
find_program(BYTEVIEW_WINE NAMES wine)
if(BYTEVIEW_MINGW AND BYTEVIEW_WINE)
  add_other_build(windows-x86 ${PROJECT_SOURCE_DIR}/cmake/windows-x86.cmake)
  set(default_prefix ${CMAKE_BINARY_DIR}/wineprefix)
  set(wine ${BYTEVIEW_WINE})
  configure_file(${PROJECT_SOURCE_DIR}/tests/e2e/wine-launch.sh.in
                 ${CMAKE_BINARY_DIR}/wine-launch.sh @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  # Makes the prefix once, before any case runs, so that parallel cases do not race to make it.
  add_test(NAME windows-x86.wineprefix
           COMMAND ${CMAKE_BINARY_DIR}/wine-launch.sh wineboot -i)
  set_tests_properties(windows-x86.wineprefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
  gtest_discover_tests(e2e TEST_PREFIX "windows-x86." DISCOVERY_MODE PRE_TEST
    EXTRA_ARGS --e2e-bin-dir=${CMAKE_BINARY_DIR}/windows-x86/bin --e2e-target=windows-x86
               --e2e-launcher=${CMAKE_BINARY_DIR}/wine-launch.sh
    PROPERTIES FIXTURES_REQUIRED wine)
elseif(NOT BYTEVIEW_MINGW)
  add_skipped_target(windows-x86
    "no MinGW-w64 cross compiler (Debian: apt-get install g++-mingw-w64-i686)")
else()
  add_skipped_target(windows-x86
    "no Wine to run the Windows build (Debian: dpkg --add-architecture i386; apt-get install wine wine32:i386)")
endif()
