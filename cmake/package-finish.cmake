# Run by CPack after it has made a package: makes a .tar.gz, .zip or .deb
# again from what CPack packed, in a form that depends on the source alone
# (members sorted by name, owned by root, of the modes set before packing,
# of the source's time, no time in a gzip header), copies it to the
# packages' folder, which so holds the packages alone, and writes the
# folder's SHA256SUMS. Where the tools for that are missing (GNU tar, zip,
# ar), CPack's own package is kept and said not to be reproducible.
#
# The source's time comes two ways, both set from BYTEVIEW_SOURCE_DATE_EPOCH
# (cmake/packaging.cmake): as CPACK_BYTEVIEW_SOURCE_DATE_EPOCH, for tar's
# --mtime; and as the environment's SOURCE_DATE_EPOCH, which
# cmake/package-project.cmake sets before each package and which
# string(TIMESTAMP) reads in place of the clock, for the zip's times.

set(epoch ${CPACK_BYTEVIEW_SOURCE_DATE_EPOCH})
set(staged ${CPACK_TEMPORARY_DIRECTORY})
get_filename_component(parent ${staged} DIRECTORY)
get_filename_component(top ${staged} NAME)

# Runs a command; where it fails, the packages' folder goes too, so that no
# package of a failed build is left behind, or listed in SHA256SUMS.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    file(REMOVE_RECURSE ${CPACK_BYTEVIEW_PACKAGE_DIRECTORY})
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${failed}; no package is left in "
                        "${CPACK_BYTEVIEW_PACKAGE_DIRECTORY}")
  endif()
endfunction()

# The staged paths under parent, top included, sorted bytewise.
function(sorted_entries out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${parent} ${staged}/*)
  list(APPEND entries ${top})
  list(SORT entries)
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

function(remake_tgz package)
  find_program(tar NAMES gtar tar)
  execute_process(COMMAND ${tar} --version OUTPUT_VARIABLE version ERROR_QUIET)
  find_program(gzip NAMES gzip)
  if(NOT version MATCHES "GNU tar" OR NOT gzip)
    message(WARNING "${package} is CPack's own, not reproducible: it needs GNU tar and gzip")
    return()
  endif()
  run(${CMAKE_COMMAND} -E env LC_ALL=C ${tar} --sort=name --format=gnu --owner=0 --group=0
      --numeric-owner --mtime=@${epoch} -C ${parent} -cf ${package}.tar ${top})
  run(${gzip} -9nf ${package}.tar)
  file(RENAME ${package}.tar.gz ${package})
endfunction()

function(remake_zip package)
  find_program(zip NAMES zip)
  find_program(touch NAMES touch)
  if(NOT zip OR NOT touch)
    message(WARNING "${package} is CPack's own, not reproducible: it needs zip and touch "
                    "(Debian: zip, coreutils)")
    return()
  endif()
  # A zip's times are local times: set and read in UTC. With
  # SOURCE_DATE_EPOCH set, as it is here, this is the source's time.
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "${epoch}")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not the source's time: cmake/package-project.cmake sets it")
  endif()
  string(TIMESTAMP stamp "%Y%m%d%H%M.%S" UTC)
  sorted_entries(entries)
  list(TRANSFORM entries PREPEND ${parent}/ OUTPUT_VARIABLE paths)
  run(${CMAKE_COMMAND} -E env TZ=UTC ${touch} -t ${stamp} ${paths})
  list(JOIN entries "\n" listing)
  file(WRITE ${parent}/zip-members "${listing}\n")
  file(REMOVE ${package})
  run(${CMAKE_COMMAND} -E chdir ${parent} ${CMAKE_COMMAND} -E env TZ=UTC ${zip} -X -9 -q ${package}
      -@ INPUT_FILE ${parent}/zip-members)
endfunction()

# A .deb is an ar archive of debian-binary, control.tar.gz and data.tar.gz:
# CPack's members, whose tar archives are made as wanted, go into an ar
# archive with no owner, time or mode of the builder's.
function(remake_deb package)
  find_program(ar NAMES ar)
  if(NOT ar)
    message(WARNING "${package} is CPack's own, not reproducible: it needs ar (Debian: binutils)")
    return()
  endif()
  set(members ${parent}/deb-members)
  file(REMOVE_RECURSE ${members})
  file(MAKE_DIRECTORY ${members})
  run(${CMAKE_COMMAND} -E chdir ${members} ${ar} x ${package})
  file(REMOVE ${package})
  run(${CMAKE_COMMAND} -E chdir ${members} ${ar} rcD ${package} debian-binary control.tar.gz
      data.tar.gz)
endfunction()

file(MAKE_DIRECTORY ${CPACK_BYTEVIEW_PACKAGE_DIRECTORY})
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.tar\\.gz$")
    remake_tgz(${package})
  elseif(package MATCHES "\\.zip$")
    remake_zip(${package})
  elseif(package MATCHES "\\.deb$")
    remake_deb(${package})
  endif()
  # CPack copies it there itself after this script, if it differs.
  file(COPY ${package} DESTINATION ${CPACK_BYTEVIEW_PACKAGE_DIRECTORY})
endforeach()

file(GLOB packages RELATIVE ${CPACK_BYTEVIEW_PACKAGE_DIRECTORY}
     ${CPACK_BYTEVIEW_PACKAGE_DIRECTORY}/byteview*)
list(SORT packages)
set(sums "")
foreach(name IN LISTS packages)
  file(SHA256 ${CPACK_BYTEVIEW_PACKAGE_DIRECTORY}/${name} sum)
  string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${CPACK_BYTEVIEW_PACKAGE_DIRECTORY}/SHA256SUMS "${sums}")
if(NOT CPACK_BYTEVIEW_SUB_BUILD)
  message(STATUS "The packages, in ${CPACK_BYTEVIEW_PACKAGE_DIRECTORY}, and their SHA-256 "
                 "(SHA256SUMS there):\n${sums}")
endif()
