# Builds the programs again for every other processor and system a learner
# may run them on, and runs the same end-to-end cases against each build, and
# the in-process tests, built for it too, under the same launcher:
#
#   run              build               launcher
#   x86-32           linux-x86-32        (runs on an x86-64 kernel)
#   x86-32-pentium3  linux-x86-32        qemu-i386 -cpu pentium3 (no SSE2)
#   x86-64-nehalem   the native build    qemu-x86_64 -cpu Nehalem (SSE4.2, no AVX)
#   windows-x86      windows-x86         Wine
#   aarch64          linux-aarch64       qemu-aarch64
#   armhf            linux-armhf         qemu-arm
#   armhf-cortex-r5f linux-armhf         qemu-arm -cpu cortex-r5f (no NEON)
#   s390x            linux-s390x         qemu-s390x (big-endian)
#
# Each build is a sub-build of this one, in build/<build>/, from the toolchain
# file cmake/<build>.cmake. Where a run's compiler or launcher is missing, one
# test, named <run>.unavailable.install.<Debian packages>, stands for the run
# and is reported as skipped; the reason is also shown when this is configured.
#
# Each run's in-process tests are told the kernel its CPU model should get
# (TXTSEARCH_EXPECTED_KERNEL), so that a wrong CPU check or a wrong order of
# kernels fails there.
#
# Included by tests/CMakeLists.txt, which then calls
# add_other_target_runs(<folder of the native programs> <end-to-end runner target>).

include(ExternalProject)

# The sub-build of the programs with one toolchain, built before the
# end-to-end runner; does nothing if it exists already.
function(add_other_build build)
  if(TARGET programs-${build})
    return()
  endif()
  # MinGW's win32 thread model has no std::mutex, which GoogleTest needs:
  # the Windows build is checked end to end only.
  set(in_process OFF)
  if(EXISTS ${BYTEVIEW_GTEST_SOURCE}/CMakeLists.txt AND NOT build STREQUAL windows-x86)
    set(in_process ON)
  endif()
  ExternalProject_Add(programs-${build}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${build}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${build}.cmake
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
               -DBYTEVIEW_TESTS=OFF
               -DBYTEVIEW_IN_PROCESS_TESTS_ONLY=${in_process}
               -DBYTEVIEW_GTEST_SOURCE=${BYTEVIEW_GTEST_SOURCE}
               -DBYTEVIEW_BENCH=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target bitcalc memlayout txtsearch
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  # programs-<build> makes the programs alone; the runs need the in-process
  # tests too, made by a step of their own.
  ExternalProject_Add_Step(programs-${build} tests
    COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
    DEPENDEES build
    ALWAYS ON
    EXCLUDE_FROM_MAIN ON)
  ExternalProject_Add_StepTargets(programs-${build} tests)
  add_dependencies(${runner} programs-${build}-tests)
endfunction()

# Every end-to-end case, against the programs in bin_dir, as built for target
# (an E2E_TARGET value), each started through the given launcher; and the
# in-process tests of the same build, where it has them in tests_dir, under
# the same launcher, one test per test program, told the kernel the CPU
# should get ("" where the CPU is this machine's own).
function(add_e2e_run run bin_dir tests_dir target launcher kernel)
  gtest_discover_tests(${runner} TEST_PREFIX "${run}." DISCOVERY_MODE PRE_TEST
    EXTRA_ARGS --e2e-bin-dir=${bin_dir} --e2e-target=${target} "--e2e-launcher=${launcher}"
    ${ARGN})
  if(NOT tests_dir STREQUAL CMAKE_CURRENT_BINARY_DIR
     AND (NOT EXISTS ${BYTEVIEW_GTEST_SOURCE}/CMakeLists.txt OR target STREQUAL windows-x86))
    return()
  endif()
  separate_arguments(command UNIX_COMMAND "${launcher}")
  set(properties ${ARGN})
  list(FILTER properties EXCLUDE REGEX "^PROPERTIES$")
  foreach(test bitcalc_test memlayout_test txtsearch_test)
    set(name ${run}.in-process.${test})
    add_test(NAME ${name} COMMAND ${command} ${tests_dir}/${test} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 ${properties})
    if(kernel)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT TXTSEARCH_EXPECTED_KERNEL=${kernel})
    endif()
  endforeach()
endfunction()

function(skip_run run missing packages)
  set(reason "no ${missing} (Debian: apt-get install ${packages})")
  message(STATUS "End-to-end run ${run} skipped: ${reason}")
  string(REPLACE " " "+" names "${packages}")
  add_test(NAME ${run}.unavailable.install.${names}
           COMMAND sh -c "echo '${run}: ${reason}'; exit 77")
  set_tests_properties(${run}.unavailable.install.${names} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# A Linux build run under qemu-user, or skipped with the package it lacks.
function(add_qemu_run run build compiler compiler_package qemu target kernel)
  find_program(BYTEVIEW_${run}_CXX NAMES ${compiler})
  find_program(BYTEVIEW_${run}_QEMU NAMES ${qemu})
  if(NOT BYTEVIEW_${run}_CXX)
    skip_run(${run} ${compiler} ${compiler_package})
  elseif(NOT BYTEVIEW_${run}_QEMU)
    skip_run(${run} ${qemu} qemu-user)
  else()
    add_other_build(${build})
    string(JOIN " " launcher ${BYTEVIEW_${run}_QEMU} ${ARGN})
    add_e2e_run(${run} ${CMAKE_BINARY_DIR}/${build}/bin ${CMAKE_BINARY_DIR}/${build}/tests
                ${target} "${launcher}" "${kernel}")
  endif()
endfunction()

# Every run above, for the native programs in programs_dir and the
# end-to-end runner target runner.
function(add_other_target_runs programs_dir runner)
  # 32-bit x86 Linux, run directly and on a CPU without SSE2.
  find_program(BYTEVIEW_I686_CXX NAMES i686-linux-gnu-g++)
  if(BYTEVIEW_I686_CXX)
    add_other_build(linux-x86-32)
    add_e2e_run(x86-32 ${CMAKE_BINARY_DIR}/linux-x86-32/bin ${CMAKE_BINARY_DIR}/linux-x86-32/tests
                linux-x86-32 "" "")
  else()
    skip_run(x86-32 i686-linux-gnu-g++ g++-i686-linux-gnu)
  endif()
  add_qemu_run(x86-32-pentium3 linux-x86-32 i686-linux-gnu-g++ g++-i686-linux-gnu qemu-i386
               linux-x86-32 portable -cpu pentium3)

  # The native build on an x86-64 CPU without AVX.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    find_program(BYTEVIEW_QEMU_X86_64 NAMES qemu-x86_64)
    if(BYTEVIEW_QEMU_X86_64)
      add_e2e_run(x86-64-nehalem ${programs_dir} ${CMAKE_CURRENT_BINARY_DIR} linux-x86-64
                  "${BYTEVIEW_QEMU_X86_64} -cpu Nehalem" sse2)
    else()
      skip_run(x86-64-nehalem qemu-x86_64 qemu-user)
    endif()
  endif()

  # 32-bit x86 Windows, run under Wine.
  find_program(BYTEVIEW_MINGW NAMES i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++)
  find_program(BYTEVIEW_WINE NAMES wine)
  if(BYTEVIEW_MINGW AND BYTEVIEW_WINE)
    add_other_build(windows-x86)
    set(default_prefix ${CMAKE_BINARY_DIR}/wineprefix)
    set(wine ${BYTEVIEW_WINE})
    configure_file(${PROJECT_SOURCE_DIR}/tests/e2e/wine-launch.sh.in
                   ${CMAKE_BINARY_DIR}/wine-launch.sh @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    # Makes the prefix once, before any case runs, so that parallel cases do not race to make it.
    add_test(NAME windows-x86.wineprefix COMMAND ${CMAKE_BINARY_DIR}/wine-launch.sh wineboot -i)
    set_tests_properties(windows-x86.wineprefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
    add_e2e_run(windows-x86 ${CMAKE_BINARY_DIR}/windows-x86/bin ${CMAKE_BINARY_DIR}/windows-x86/tests
                windows-x86 ${CMAKE_BINARY_DIR}/wine-launch.sh "" PROPERTIES FIXTURES_REQUIRED wine)
  elseif(NOT BYTEVIEW_MINGW)
    skip_run(windows-x86 "MinGW-w64 cross compiler" g++-mingw-w64-i686)
  else()
    # wine32:i386 needs the i386 architecture first: dpkg --add-architecture i386; apt-get update.
    skip_run(windows-x86 Wine "wine wine32:i386")
  endif()

  # ARM, 64- and 32-bit, and big-endian s390x.
  add_qemu_run(aarch64 linux-aarch64 aarch64-linux-gnu-g++ g++-aarch64-linux-gnu qemu-aarch64
               linux-aarch64 neon)
  add_qemu_run(armhf linux-armhf arm-linux-gnueabihf-g++ g++-arm-linux-gnueabihf qemu-arm
               linux-armhf neon)
  add_qemu_run(armhf-cortex-r5f linux-armhf arm-linux-gnueabihf-g++ g++-arm-linux-gnueabihf qemu-arm
               linux-armhf portable -cpu cortex-r5f)
  add_qemu_run(s390x linux-s390x s390x-linux-gnu-g++ g++-s390x-linux-gnu qemu-s390x linux-s390x
               portable)
endfunction()
