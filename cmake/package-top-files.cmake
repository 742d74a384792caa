# Run by CPack before it packs what was installed: the .tar.gz gets README
# and LICENSE at its top, beside bin/ and share/, where a user unpacking it
# looks first; lintian's notes are for the .deb alone.
if(CPACK_GENERATOR STREQUAL "TGZ")
  file(REMOVE_RECURSE ${CPACK_TEMPORARY_DIRECTORY}/share/lintian)
  file(COPY_FILE ${CPACK_BYTEVIEW_BINARY_DIR}/README ${CPACK_TEMPORARY_DIRECTORY}/README)
  file(COPY_FILE ${CPACK_BYTEVIEW_SOURCE_DIR}/LICENSE ${CPACK_TEMPORARY_DIRECTORY}/LICENSE)
endif()
# Whatever the builder's umask: directories and programs 0755, the rest 0644.
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${CPACK_TEMPORARY_DIRECTORY}
     ${CPACK_TEMPORARY_DIRECTORY}/*)
foreach(entry IN ITEMS . LISTS entries)
  set(path ${CPACK_TEMPORARY_DIRECTORY}/${entry})
  if(IS_DIRECTORY ${path} OR entry MATCHES "(^|/)bin/[^/]+$|\\.exe$")
    file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
