# Run by CPack before it packs what was installed: the .tar.gz gets README
# and LICENSE at its top, beside bin/ and share/, where a user unpacking it
# looks first; lintian's notes are for the .deb alone.
if(CPACK_GENERATOR STREQUAL "TGZ")
  file(REMOVE_RECURSE ${CPACK_TEMPORARY_DIRECTORY}/share/lintian)
  file(COPY_FILE ${CPACK_BYTEVIEW_SOURCE_DIR}/README.md ${CPACK_TEMPORARY_DIRECTORY}/README)
  file(COPY_FILE ${CPACK_BYTEVIEW_SOURCE_DIR}/LICENSE ${CPACK_TEMPORARY_DIRECTORY}/LICENSE)
endif()
