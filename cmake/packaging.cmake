# The release packages, made with CPack from a build with BYTEVIEW_PACKAGE:
#
#   byteview-<version>-<system>-<processor>.tar.gz  README, LICENSE, bin/ and share/
#                                                 (linux, macos, freebsd: the build's own)
#   byteview_<version>_<arch>.deb                 /usr/bin, the manual pages, copyright, changelog
#   byteview-<version>-windows-x86.zip            the .exe files, README.txt, LICENSE.txt
#
# `cmake --workflow --preset package` makes all three in build-package/packages,
# and nothing else there: the Linux ones from this build, the Windows one from
# a MinGW sub-build of its own (build-package/windows-x86), which runs CPack
# itself. CPack works in build-package/cpack and copies each package made.

set(BYTEVIEW_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages CACHE PATH
    "Where the release packages are put")
# Read by the scripts below when CPack runs them.
set(CPACK_BYTEVIEW_PACKAGE_DIRECTORY ${BYTEVIEW_PACKAGE_DIRECTORY})
set(CPACK_BYTEVIEW_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-top-files.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-copy.cmake)
set(CPACK_PACKAGE_NAME byteview)
set(CPACK_PACKAGE_VENDOR "the byteview authors")
set(CPACK_PACKAGE_CONTACT "byteview authors <byteview@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console programs that show data at the byte level")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME byteview-${PROJECT_VERSION}-windows-x86)
  # Notepad and the console both want CR LF.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt.in
                 ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY
                 NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)
else()
  # Named for the system the build is for; the .deb on Linux alone.
  string(TOLOWER "${CMAKE_SYSTEM_NAME}" system)
  string(REPLACE "darwin" "macos" system "${system}")
  set(CPACK_GENERATOR TGZ)
  if(system STREQUAL "linux")
    list(APPEND CPACK_GENERATOR DEB)
  endif()
  set(CPACK_PACKAGE_FILE_NAME byteview-${PROJECT_VERSION}-${system}-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the rest.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "bitcalc applies AND, OR or exclusive OR to two 16-bit words and shows
them as hex bytes and in binary. memlayout shows where an array of records
lies in memory and what its bytes are. txtsearch counts how often a string
occurs in a text file, overlapping occurrences included.")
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
  if(BYTEVIEW_PACKAGE_MINGW)
    include(ExternalProject)
    ExternalProject_Add(package-windows-x86
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/windows-x86
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/windows-x86.cmake
                 -DCMAKE_BUILD_TYPE=Release
                 -DBYTEVIEW_PACKAGE=ON
                 -DBYTEVIEW_PACKAGE_DIRECTORY=${BYTEVIEW_PACKAGE_DIRECTORY}
                 -DBYTEVIEW_TESTS=OFF
                 -DBYTEVIEW_BENCH=OFF
                 -DBYTEVIEW_OTHER_TARGETS=OFF
      INSTALL_COMMAND ${CMAKE_COMMAND} -E chdir <BINARY_DIR> ${CMAKE_CPACK_COMMAND} -G ZIP
      BUILD_ALWAYS ON)
  else()
    message(STATUS "Windows package skipped: no MinGW-w64 cross compiler "
                   "(Debian: apt-get install g++-mingw-w64-i686)")
  endif()
endif()

include(CPack)
