# Builds the programs again for every other processor and system a learner
# may run them on and, with the tests, runs the same end-to-end cases against
# each build, and the in-process tests, built for it too, under the same
# launcher:
#
#   run              build               launcher
#   x86-32           linux-x86-32        (runs on an x86-64 kernel)
#   x86-32-pentium3  linux-x86-32        qemu-i386 -cpu pentium3 (no SSE2)
#   x86-64-nehalem   the native build    qemu-x86_64 -cpu Nehalem (SSE4.2, no AVX)
#   windows-x86      windows-x86         Wine
#   windows-x86_64   windows-x86_64      wine64
#   aarch64          linux-aarch64       qemu-aarch64
#   armhf            linux-armhf         qemu-arm
#   armhf-cortex-r5f linux-armhf         qemu-arm -cpu cortex-r5f (no NEON)
#   s390x            linux-s390x         qemu-s390x (big-endian)
#   web              web                 the web page in headless Chromium (web/tests/launch.js)
#   web-firefox      web                 the web page in headless Firefox ESR
#   web-webkit       web                 the web page in WebKitGTK's MiniBrowser, under Xvfb
#
# Each build is a sub-build of this one, in build/<build>/, from the toolchain
# file cmake/<build>.cmake, made by the target programs-<build> wherever its
# compiler is installed, tests or no tests; where it is not, configuring says
# so in one line. Where a run's build or launcher is missing, one test, named
# <run>.unavailable.install.<Debian packages>, stands for the run and is
# reported as skipped.
#
# Each run's in-process tests are told the kernel its CPU model should get
# (TXTSEARCH_EXPECTED_KERNEL), so that a wrong CPU check or a wrong order of
# kernels fails there.
#
# The root CMakeLists.txt calls add_other_builds(<with tests>);
# tests/CMakeLists.txt then calls
# add_other_target_runs(<folder of the native programs> <end-to-end runner target>).

include(ExternalProject)

# The builds: the name of each, its compilers (the first is named when none
# is found) and its Debian package.
set(BYTEVIEW_OTHER_BUILDS linux-x86-32 windows-x86 windows-x86_64 linux-aarch64 linux-armhf linux-s390x web)
set(BYTEVIEW_linux-x86-32_COMPILERS i686-linux-gnu-g++)
set(BYTEVIEW_linux-x86-32_PACKAGE g++-i686-linux-gnu)
set(BYTEVIEW_windows-x86_COMPILERS i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++)
set(BYTEVIEW_windows-x86_PACKAGE g++-mingw-w64-i686)
set(BYTEVIEW_windows-x86_64_COMPILERS x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++)
set(BYTEVIEW_windows-x86_64_PACKAGE g++-mingw-w64-x86-64)
set(BYTEVIEW_linux-aarch64_COMPILERS aarch64-linux-gnu-g++)
set(BYTEVIEW_linux-aarch64_PACKAGE g++-aarch64-linux-gnu)
set(BYTEVIEW_linux-armhf_COMPILERS arm-linux-gnueabihf-g++)
set(BYTEVIEW_linux-armhf_PACKAGE g++-arm-linux-gnueabihf)
set(BYTEVIEW_linux-s390x_COMPILERS s390x-linux-gnu-g++)
set(BYTEVIEW_linux-s390x_PACKAGE g++-s390x-linux-gnu)
set(BYTEVIEW_web_COMPILERS em++)
set(BYTEVIEW_web_PACKAGE emscripten)
# What a build needs besides its compiler, and its Debian package: the web
# page's scripts are bundled by esbuild.
set(BYTEVIEW_web_TOOL esbuild)
set(BYTEVIEW_web_TOOL_PACKAGE esbuild)
# What each build makes: the programs, and for the web build its page.
set(BYTEVIEW_BUILD_TARGETS bitcalc memlayout txtsearch structlayout memlayout-layout)
set(BYTEVIEW_web_TARGETS ${BYTEVIEW_BUILD_TARGETS} web-page)

# programs-<build>, the sub-build of the programs with one toolchain, or a
# line saying what to install for it. With with_tests it also makes, in a
# step of its own (programs-<build>-tests), the build's in-process tests
# where in_process, which the target's BYTEVIEW_IN_PROCESS property then
# says, and the Windows build's console helper.
# Finds the first of names as out, or says that build is skipped for want
# of it and which Debian package gives it.
function(find_build_program out build names package)
  list(GET names 0 first)
  find_program(${out} NAMES ${names})
  if(NOT ${out})
    message(STATUS "Programs for ${build} skipped: no ${first} (Debian: apt-get install ${package})")
  endif()
endfunction()

function(add_other_build build in_process with_tests)
  find_build_program(BYTEVIEW_${build}_CXX ${build} "${BYTEVIEW_${build}_COMPILERS}" ${BYTEVIEW_${build}_PACKAGE})
  if(NOT BYTEVIEW_${build}_CXX)
    return()
  endif()
  if(DEFINED BYTEVIEW_${build}_TOOL)
    find_build_program(BYTEVIEW_${build}_TOOL_PROGRAM ${build} ${BYTEVIEW_${build}_TOOL}
                       ${BYTEVIEW_${build}_TOOL_PACKAGE})
    if(NOT BYTEVIEW_${build}_TOOL_PROGRAM)
      return()
    endif()
  endif()
  set(targets ${BYTEVIEW_BUILD_TARGETS})
  if(DEFINED BYTEVIEW_${build}_TARGETS)
    set(targets ${BYTEVIEW_${build}_TARGETS})
  endif()
  ExternalProject_Add(programs-${build}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${build}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${build}.cmake
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
               -DBYTEVIEW_TESTS=OFF
               -DBYTEVIEW_OTHER_TARGETS=OFF
               -DBYTEVIEW_IN_PROCESS_TESTS_ONLY=${in_process}
               -DBYTEVIEW_CONSOLE_KEYS=${with_tests}
               -DBYTEVIEW_GTEST_SOURCE=${BYTEVIEW_GTEST_SOURCE}
               -DBYTEVIEW_BENCH=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${targets}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  set_target_properties(programs-${build} PROPERTIES BYTEVIEW_IN_PROCESS ${in_process})
  if(with_tests)
    ExternalProject_Add_Step(programs-${build} tests
      COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
      DEPENDEES build
      ALWAYS ON
      EXCLUDE_FROM_MAIN ON)
    ExternalProject_Add_StepTargets(programs-${build} tests)
  endif()
endfunction()

# Every other build whose compiler is installed. With with_tests, each Linux
# build makes its in-process tests too, with GoogleTest built from its
# source; the Windows one cannot, since MinGW's win32 thread model has no
# std::mutex, which GoogleTest needs: it is checked end to end only.
function(add_other_builds with_tests)
  set(gtest_source OFF)
  if(with_tests AND EXISTS ${BYTEVIEW_GTEST_SOURCE}/CMakeLists.txt)
    set(gtest_source ON)
  endif()
  foreach(build ${BYTEVIEW_OTHER_BUILDS})
    set(in_process ${gtest_source})
    if(build MATCHES "^windows-")
      set(in_process OFF)
    endif()
    add_other_build(${build} ${in_process} ${with_tests})
  endforeach()
endfunction()

# One test that stands for a run that cannot be made, skipped, with the
# reason; said when configuring too, unless say is OFF.
function(skip_run run missing packages say)
  set(reason "no ${missing} (Debian: apt-get install ${packages})")
  if(say)
    message(STATUS "End-to-end run ${run} skipped: ${reason}")
  endif()
  string(REPLACE " " "+" names "${packages}")
  add_test(NAME ${run}.unavailable.install.${names} COMMAND ${CMAKE_COMMAND} -E echo "${run}: ${reason}")
  set_tests_properties(${run}.unavailable.install.${names} PROPERTIES SKIP_REGULAR_EXPRESSION
                                                                      "${run}: no ")
endfunction()

# Every end-to-end case run by runner against the programs in bin_dir, as
# built for target (an E2E_TARGET value), each started through the given
# launcher; and the in-process tests of the same build, where it has them in
# tests_dir, under the same launcher, one test per test program, told the
# kernel the CPU should get ("" where the CPU is this machine's own). build
# is the sub-build, or "" for the native programs, whose tests are this
# build's own.
function(add_e2e_run runner run build bin_dir tests_dir target launcher kernel)
  # A runner of this run's own, which registers the cases its build can hold.
  set(own ${runner}-${run})
  byteview_e2e_runner(${own} "${bin_dir}" "${target}" "${launcher}")
  get_property(programs TARGET ${runner} PROPERTY MANUALLY_ADDED_DEPENDENCIES)
  if(programs)
    add_dependencies(${own} ${programs})
  endif()
  gtest_discover_tests(${own} TEST_PREFIX "${run}." DISCOVERY_MODE PRE_TEST
    EXTRA_ARGS --e2e-bin-dir=${bin_dir} --e2e-target=${target} "--e2e-launcher=${launcher}"
    ${ARGN})
  set(in_process ON)
  if(build)
    add_dependencies(${own} programs-${build}-tests)
    get_target_property(in_process programs-${build} BYTEVIEW_IN_PROCESS)
    if(NOT in_process)
      return()
    endif()
  endif()
  if(target STREQUAL "web")
    return() # its in-process tests run under Node.js, once (add_other_target_runs)
  endif()
  separate_arguments(command UNIX_COMMAND "${launcher}")
  set(properties ${ARGN})
  list(FILTER properties EXCLUDE REGEX "^PROPERTIES$")
  # Time-outs of about twice the slowest run measured (txtsearch_test: 60-90 s
  # under qemu's pentium3 and Nehalem models; the others: under 4 s), with a
  # floor of a minute. Each test's name is printed as it starts, so the
  # output of one that hangs ends with the case that hung.
  foreach(test bitcalc_test memlayout_test txtsearch_test)
    set(name ${run}.in-process.${test})
    set(timeout 60)
    if(test STREQUAL txtsearch_test)
      set(timeout 180)
    endif()
    add_test(NAME ${name} COMMAND ${command} ${tests_dir}/${test})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} ${properties})
    if(kernel)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT TXTSEARCH_EXPECTED_KERNEL=${kernel})
    endif()
  endforeach()
endfunction()

# A test, <run>.layout, that the build's memlayout-layout, started by the
# command before it in ARGN, writes the layout web/layouts/<build>.json holds,
# which the page shows as that build's record.
function(add_layout_check run build)
  add_test(NAME ${run}.layout
           COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${ARGN}"
                   -DEXPECTED=${PROJECT_SOURCE_DIR}/web/layouts/${build}.json
                   -P ${PROJECT_SOURCE_DIR}/tests/cmake/layout-check.cmake)
  set_tests_properties(${run}.layout PROPERTIES TIMEOUT 180)
endfunction()

# A run of a sub-build, under launcher (a program to find, and its
# arguments, or "" for none), or a skipped test naming what it lacks.
function(add_build_run runner run build target kernel launcher launcher_package)
  if(NOT TARGET programs-${build})
    list(GET BYTEVIEW_${build}_COMPILERS 0 compiler)
    skip_run(${run} ${compiler} ${BYTEVIEW_${build}_PACKAGE} OFF) # said already
    return()
  endif()
  set(command "")
  if(launcher)
    find_program(BYTEVIEW_${launcher}_PROGRAM NAMES ${launcher})
    if(NOT BYTEVIEW_${launcher}_PROGRAM)
      skip_run(${run} ${launcher} "${launcher_package}" ON)
      return()
    endif()
    string(JOIN " " command ${BYTEVIEW_${launcher}_PROGRAM} ${ARGN})
  endif()
  add_e2e_run(${runner} ${run} ${build} ${CMAKE_BINARY_DIR}/${build}/bin
              ${CMAKE_BINARY_DIR}/${build}/tests ${target} "${command}" "${kernel}")
  # A CPU model of its own lays nothing out otherwise: the build's plain run
  # checks its layout.
  if(run STREQUAL target OR "linux-${run}" STREQUAL target)
    separate_arguments(launch UNIX_COMMAND "${command}")
    add_layout_check(${run} ${build} ${launch} ${CMAKE_BINARY_DIR}/${build}/bin/memlayout-layout)
  endif()
endfunction()

# A run of the Windows build under Wine's program wine (looked for in the
# PATH, then in wine_dir), each case started by build/<build>-launch.sh in one
# Wine prefix, which the first test makes; or a skipped test naming what it
# lacks.
function(add_windows_run runner build wine wine_dir packages)
  find_program(BYTEVIEW_${wine}_PROGRAM NAMES ${wine} PATHS ${wine_dir})
  if(NOT TARGET programs-${build})
    list(GET BYTEVIEW_${build}_COMPILERS 0 compiler)
    skip_run(${build} ${compiler} ${BYTEVIEW_${build}_PACKAGE} OFF) # said already
    return()
  elseif(NOT BYTEVIEW_${wine}_PROGRAM)
    # wine32:i386 needs the i386 architecture first: dpkg --add-architecture i386; apt-get update.
    skip_run(${build} ${wine} "${packages}" ON)
    return()
  endif()
  set(default_prefix ${CMAKE_BINARY_DIR}/wineprefix)
  set(wine ${BYTEVIEW_${wine}_PROGRAM})
  set(launch ${CMAKE_BINARY_DIR}/${build}-launch.sh)
  configure_file(${PROJECT_SOURCE_DIR}/tests/e2e/wine-launch.sh.in ${launch} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  # Makes the prefix once, before any case runs, so that parallel cases do
  # not race to make it. Both builds share the prefix, so every Windows case
  # waits for both builds' setups, which run one at a time.
  add_test(NAME ${build}.wineprefix COMMAND ${launch} wineboot -i)
  set_tests_properties(${build}.wineprefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 600
                                                      RESOURCE_LOCK wineprefix)
  set(bin ${CMAKE_BINARY_DIR}/${build}/bin)
  add_e2e_run(${runner} ${build} ${build} ${bin} ${CMAKE_BINARY_DIR}/${build}/tests ${build} ${launch}
              "" PROPERTIES FIXTURES_REQUIRED wine)
  add_layout_check(${build} ${build} ${launch} ${bin}/memlayout-layout.exe)
  set_tests_properties(${build}.layout PROPERTIES FIXTURES_REQUIRED wine)
endfunction()

# Every run above, for the native programs in programs_dir and the
# end-to-end runner target runner.
function(add_other_target_runs programs_dir runner)
  # 32-bit x86 Linux, run directly and on a CPU without SSE2.
  add_build_run(${runner} x86-32 linux-x86-32 linux-x86-32 "" "" "")
  add_build_run(${runner} x86-32-pentium3 linux-x86-32 linux-x86-32 portable qemu-i386 qemu-user
                -cpu pentium3)

  # The native build on an x86-64 CPU without AVX.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    find_program(BYTEVIEW_QEMU_X86_64 NAMES qemu-x86_64)
    if(BYTEVIEW_QEMU_X86_64)
      add_e2e_run(${runner} x86-64-nehalem "" ${programs_dir} ${CMAKE_CURRENT_BINARY_DIR}
                  linux-x86-64 "${BYTEVIEW_QEMU_X86_64} -cpu Nehalem" sse2)
    else()
      skip_run(x86-64-nehalem qemu-x86_64 qemu-user ON)
    endif()
  endif()

  # 32-bit x86 Windows under Wine, and 64-bit x86 Windows under wine64
  # itself: Debian's wine starts a 64-bit program through start.exe, which
  # shares its console with it.
  add_windows_run(${runner} windows-x86 wine "" "wine wine32:i386")
  add_windows_run(${runner} windows-x86_64 wine64 /usr/lib/wine wine64)

  # ARM, 64- and 32-bit, and big-endian s390x.
  add_build_run(${runner} aarch64 linux-aarch64 linux-aarch64 neon qemu-aarch64 qemu-user)
  add_build_run(${runner} armhf linux-armhf linux-armhf neon qemu-arm qemu-user)
  add_build_run(${runner} armhf-cortex-r5f linux-armhf linux-armhf portable qemu-arm qemu-user
                -cpu cortex-r5f)
  add_build_run(${runner} s390x linux-s390x linux-s390x portable qemu-s390x qemu-user)

  # The web page, each case typed into it in each browser engine a learner
  # may have, driven by web/tests/engines.js, which npm installs the
  # drivers for into web/tests.
  find_program(BYTEVIEW_NODE NAMES node nodejs)
  set(drivers ${PROJECT_SOURCE_DIR}/web/tests/node_modules)
  if(NOT TARGET programs-web)
    skip_run(web "em++ or esbuild" "emscripten esbuild" OFF) # said already
    return()
  elseif(NOT BYTEVIEW_NODE)
    skip_run(web node nodejs ON)
    return()
  endif()
  add_layout_check(web web ${BYTEVIEW_NODE} ${CMAKE_BINARY_DIR}/web/bin/memlayout-layout.js)
  # txtsearch's tests built for WebAssembly, under Node.js, once, whichever
  # browser engines are here; but for two that need a system's file system:
  # a FIFO, and a sparse file of 2 GiB, which a browser's holds every byte of.
  get_target_property(in_process programs-web BYTEVIEW_IN_PROCESS)
  if(in_process)
    add_custom_target(web-in-process-tests ALL)
    add_dependencies(web-in-process-tests programs-web-tests)
    add_test(NAME web.in-process.txtsearch_test
             COMMAND ${BYTEVIEW_NODE} ${CMAKE_BINARY_DIR}/web/tests/txtsearch_test.js
                     --gtest_filter=-OpenFile.NeverWaitsAndTellsTheKindOfWhatItOpened:LoadFile.TheLengthMustFitASigned32BitLong)
    # (Beside three browsers' end-to-end cases on two cores it took over 300 s.)
    set_tests_properties(web.in-process.txtsearch_test PROPERTIES TIMEOUT 900
                         ENVIRONMENT TXTSEARCH_EXPECTED_KERNEL=wasm-simd128)
  else()
    skip_run(web.in-process "GoogleTest's source" googletest ON)
  endif()
  find_program(BYTEVIEW_CHROMIUM NAMES chromium chromium-browser)
  find_program(BYTEVIEW_FIREFOX NAMES firefox-esr firefox)
  find_program(BYTEVIEW_WEBKITWEBDRIVER NAMES WebKitWebDriver)
  find_program(BYTEVIEW_MINIBROWSER NAMES MiniBrowser
               PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/webkit2gtk-4.1 /usr/libexec/webkit2gtk-4.1 NO_DEFAULT_PATH)
  find_program(BYTEVIEW_XVFB NAMES Xvfb)
  # Each engine: its run, the programs it needs and their Debian packages,
  # the driver it is driven through, and the settings that name its programs.
  set(engines chromium firefox webkit)
  set(chromium_run web)
  set(chromium_needs CHROMIUM)
  set(chromium_packages chromium)
  set(chromium_driver playwright-core)
  set(firefox_run web-firefox)
  set(firefox_needs FIREFOX)
  set(firefox_packages firefox-esr)
  set(firefox_driver puppeteer-core)
  set(webkit_run web-webkit)
  set(webkit_needs WEBKITWEBDRIVER MINIBROWSER XVFB)
  set(webkit_packages webkit2gtk-driver xvfb)
  set(webkit_driver selenium-webdriver)
  set(CHROMIUM_name chromium)
  set(FIREFOX_name firefox-esr)
  set(WEBKITWEBDRIVER_name WebKitWebDriver)
  set(MINIBROWSER_name MiniBrowser)
  set(XVFB_name Xvfb)
  foreach(engine ${engines})
    set(run ${${engine}_run})
    set(environment BYTEVIEW_ENGINE=${engine})
    set(missing "")
    foreach(program ${${engine}_needs})
      if(NOT BYTEVIEW_${program})
        set(missing ${${program}_name})
      endif()
      list(APPEND environment BYTEVIEW_${program}=${BYTEVIEW_${program}})
    endforeach()
    if(missing)
      string(JOIN " " packages ${${engine}_packages})
      skip_run(${run} ${missing} "${packages}" ON)
      continue()
    endif()
    if(NOT EXISTS ${drivers}/${${engine}_driver}/package.json)
      set(reason "no ${${engine}_driver} (npm ci --prefix web/tests)")
      message(STATUS "End-to-end run ${run} skipped: ${reason}")
      add_test(NAME ${run}.unavailable.npm-ci-in-web-tests COMMAND ${CMAKE_COMMAND} -E echo "${run}: ${reason}")
      set_tests_properties(${run}.unavailable.npm-ci-in-web-tests PROPERTIES SKIP_REGULAR_EXPRESSION "${run}: no ")
      continue()
    endif()
    add_e2e_run(${runner} ${run} web ${CMAKE_BINARY_DIR}/web/bin ${CMAKE_BINARY_DIR}/web/tests web
                "${BYTEVIEW_NODE} ${PROJECT_SOURCE_DIR}/web/tests/launch.js" ""
                PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 120)
    # What only the page shows, against the native programs: a test of each
    # part of the page, <run>.page.<part>, from web/tests/<part>-tests.js;
    # each alone, since their files of hundreds of MiB and GiB, read in a
    # browser beside seven other tests on two cores, took them past a quarter
    # of an hour.
    foreach(part page terminal reads bitcalc map float record builds txtsearch address)
      add_test(NAME ${run}.page.${part}
               COMMAND ${BYTEVIEW_NODE} --test ${PROJECT_SOURCE_DIR}/web/tests/${part}-tests.js)
      set_tests_properties(${run}.page.${part} PROPERTIES RUN_SERIAL ON TIMEOUT 1200 ENVIRONMENT
        "BYTEVIEW_PAGE=${CMAKE_BINARY_DIR}/web/web/index.html;BYTEVIEW_NATIVE_BIN=${programs_dir};${environment}")
    endforeach()
    # "Your own struct", laid out by the layout engine's web build.
    add_test(NAME ${run}.own-struct
             COMMAND ${BYTEVIEW_NODE} --test ${PROJECT_SOURCE_DIR}/web/tests/own-struct-tests.js)
    set_tests_properties(${run}.own-struct PROPERTIES TIMEOUT 600 ENVIRONMENT
      "BYTEVIEW_PAGE=${CMAKE_BINARY_DIR}/web/web/index.html;${environment}")
  endforeach()
endfunction()
