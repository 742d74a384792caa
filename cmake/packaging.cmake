# The release packages, made with CPack from a build with BYTEVIEW_PACKAGE:
#
#   byteview-<version>-<system>-<processor>.tar.gz  README, LICENSE, bin/ and share/
#                                                 (linux, macos, freebsd: the build's own)
#   byteview_<version>_<arch>.deb                 /usr/bin, the manual pages, copyright, changelog
#   byteview-<version>-windows-x86.zip            the .exe files, notes.txt, README.txt, LICENSE.txt
#   byteview-<version>-web.zip                    index.html, the page, README.txt, LICENSE.txt
#   SHA256SUMS                                    the packages' SHA-256, for sha256sum -c
#
# `cmake --workflow --preset package` makes them all in build-package/packages,
# and nothing else there, and ends by listing them with their SHA-256. On
# Linux this build makes the .deb; the .tar.gz comes from a sub-build of its
# own (build-package/linux-static), whose programs are linked statically,
# the Windows .zip from a MinGW sub-build
# (build-package/windows-x86) and the web page's from an Emscripten one
# (build-package/web); each sub-build runs CPack itself. Elsewhere this
# build makes the .tar.gz.
#
# The same source gives the same bytes, whoever builds it, wherever and
# whenever: every time in a package is the source's (SOURCE_DATE_EPOCH when
# set, else the release day's), and
# cmake/package-finish.cmake makes each archive again from what CPack packed
# with its members sorted, owned by root and of fixed modes.

set(BYTEVIEW_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages CACHE PATH
    "Where the release packages are put")
option(BYTEVIEW_PACKAGE_SUB_BUILD "A sub-build that makes one package for another" OFF)
# The folder holds this build's packages alone: those of an earlier build,
# of another version perhaps, go when the build is configured, before any
# sub-build makes its package there.
if(NOT BYTEVIEW_PACKAGE_SUB_BUILD)
  file(REMOVE_RECURSE ${BYTEVIEW_PACKAGE_DIRECTORY})
endif()

# The time every file in the packages has, in seconds since 1970: the
# source tree's own, midnight UTC of the release day set beside the version,
# so that a clone, an export without .git, a tree inside another repository
# and one built without git all give the same bytes; or SOURCE_DATE_EPOCH,
# where the builder sets it.
include(${CMAKE_CURRENT_LIST_DIR}/day-epoch.cmake)
if(NOT DEFINED BYTEVIEW_SOURCE_DATE_EPOCH)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(BYTEVIEW_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
  else()
    byteview_day_epoch(BYTEVIEW_SOURCE_DATE_EPOCH ${BYTEVIEW_RELEASE_DATE})
  endif()
endif()
byteview_package_time_error(time_error "${BYTEVIEW_SOURCE_DATE_EPOCH}")
if(time_error)
  message(FATAL_ERROR "${time_error}")
endif()

# Read by the scripts below when CPack runs them.
set(CPACK_BYTEVIEW_PACKAGE_DIRECTORY ${BYTEVIEW_PACKAGE_DIRECTORY})
set(CPACK_BYTEVIEW_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_BYTEVIEW_BINARY_DIR ${CMAKE_BINARY_DIR})
set(CPACK_BYTEVIEW_SOURCE_DATE_EPOCH ${BYTEVIEW_SOURCE_DATE_EPOCH})
set(CPACK_BYTEVIEW_SUB_BUILD ${BYTEVIEW_PACKAGE_SUB_BUILD})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package-project.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-top-files.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-finish.cmake)
set(CPACK_PACKAGE_NAME byteview)
set(CPACK_PACKAGE_VENDOR "the byteview authors")
set(CPACK_PACKAGE_CONTACT "byteview authors <byteview@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console programs that show data at the byte level")
# CPack works in cpack/ and puts its packages in the packages' folder, so
# that the line it ends on names that.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
set(CPACK_OUTPUT_FILE_PREFIX ${BYTEVIEW_PACKAGE_DIRECTORY})
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# A sub-build of the same source for one package, made by CPack there with
# generator and given to the same packages' folder and time.
function(byteview_package_build name generator)
  include(ExternalProject)
  ExternalProject_Add(package-${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
               -DBYTEVIEW_PACKAGE=ON
               -DBYTEVIEW_PACKAGE_SUB_BUILD=ON
               -DBYTEVIEW_PACKAGE_DIRECTORY=${BYTEVIEW_PACKAGE_DIRECTORY}
               -DBYTEVIEW_SOURCE_DATE_EPOCH=${BYTEVIEW_SOURCE_DATE_EPOCH}
               -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
               -DBYTEVIEW_TESTS=OFF
               -DBYTEVIEW_BENCH=OFF
               -DBYTEVIEW_OTHER_TARGETS=OFF
               ${ARGN}
    INSTALL_COMMAND ${CMAKE_COMMAND} -E chdir <BINARY_DIR> ${CMAKE_CPACK_COMMAND} -G ${generator}
    BUILD_ALWAYS ON)
endfunction()

string(TOLOWER "${CMAKE_SYSTEM_NAME}" system)
string(REPLACE "darwin" "macos" system "${system}")
if(EMSCRIPTEN)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME byteview-${PROJECT_VERSION}-web)
  # Read on Windows too, in Notepad or with type: CR LF.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README-web.txt.in ${CMAKE_BINARY_DIR}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY
                 NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/web/index.html ${CMAKE_BINARY_DIR}/README.txt
                ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME byteview-${PROJECT_VERSION}-windows-x86)
  # Notepad and the console both want CR LF.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt.in
                 ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY
                 NEWLINE_STYLE CRLF)
  # A sample for txtsearch, with the CR LF line ends a Windows editor writes.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/notes.txt ${CMAKE_BINARY_DIR}/notes.txt @ONLY
                 NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt
                ${CMAKE_BINARY_DIR}/notes.txt DESTINATION .)
else()
  set(CPACK_PACKAGE_FILE_NAME byteview-${PROJECT_VERSION}-${system}-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_GENERATOR TGZ)
  if(system STREQUAL "linux" AND NOT BYTEVIEW_PACKAGE_STATIC)
    set(CPACK_GENERATOR DEB)
    byteview_package_build(linux-static TGZ -DBYTEVIEW_PACKAGE_STATIC=ON)
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the rest.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "bitcalc applies AND, OR or exclusive OR to two 16-bit words and shows
them as hex bytes and in binary. memlayout shows where an array of records
lies in memory and what its bytes are. txtsearch counts how often a string
occurs in a text file, overlapping occurrences included. structlayout shows
how twelve ABIs lay out the records of a C++ declaration of your own.")
  # The .tar.gz's README, for what was unpacked.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README-tarball.in ${CMAKE_BINARY_DIR}/README @ONLY)
  # Debian's copyright file and changelog, the latter in Debian's format,
  # made from CHANGELOG.md, and compressed. The package is Debian's own
  # (its version has no Debian revision), so the changelog is changelog.gz.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
  set(changelog ${CMAKE_BINARY_DIR}/doc/changelog)
  add_custom_command(OUTPUT ${changelog}.gz
                     COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
                             -DOUTPUT=${changelog} -DVERSION=${PROJECT_VERSION}
                             -DDATE=${BYTEVIEW_RELEASE_DATE} "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}"
                             -P ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.cmake
                     COMMAND gzip -9nf ${changelog}
                     DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md
                             ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.cmake
                     VERBATIM)
  add_custom_target(compressed-changelog ALL DEPENDS ${changelog}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # What lintian cannot see from the binaries, said where it looks for it.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME byteview)

  # The Windows package, from a sub-build with the MinGW toolchain.
  find_program(BYTEVIEW_PACKAGE_MINGW NAMES i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++)
  # And the web page's, from a sub-build with Emscripten.
  find_program(BYTEVIEW_PACKAGE_EMCC NAMES emcc)
  if(BYTEVIEW_PACKAGE_STATIC)
    # The .tar.gz's sub-build makes that alone.
  else()
    if(BYTEVIEW_PACKAGE_MINGW)
      byteview_package_build(windows-x86 ZIP
                             -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/windows-x86.cmake)
    else()
      message(STATUS "Windows package skipped: no MinGW-w64 cross compiler "
                     "(Debian: apt-get install g++-mingw-w64-i686)")
    endif()
    find_program(BYTEVIEW_PACKAGE_ESBUILD NAMES esbuild)
    if(BYTEVIEW_PACKAGE_EMCC AND BYTEVIEW_PACKAGE_ESBUILD)
      byteview_package_build(web ZIP -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/web.cmake)
    elseif(BYTEVIEW_PACKAGE_EMCC)
      message(STATUS "Web package skipped: no esbuild (Debian: apt-get install esbuild)")
    else()
      message(STATUS "Web package skipped: no Emscripten (Debian: apt-get install emscripten)")
    endif()
  endif()
endif()

include(CPack)
